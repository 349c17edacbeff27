// The explorer against plain QStandardItemModels in QTreeViews, in the same
// run: a root with 20,000 parts, each with one line under it, and a list of
// the 20,000 parts with 8 columns in details view, then one repaint of both
// views. The explorer fills in one batch, as the windows do; the plain models
// are filled the cheapest way a hand would (the items built apart, appended
// in one call, the model given to its view afterwards). Both end with the
// root expanded. The contents are compared before timing. Seven alternating
// runs; each ratio is the plain time over the explorer's (1.0 = as fast,
// above 1.0 = the explorer is faster), min / median / max. Exits non-zero
// when the median is below 1.0. Not part of the test run.
#include "widgets/Explorer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kParts = 20000;
constexpr int kCols = 8;
constexpr int kRuns = 7;

struct Texts {
    QStringList parts;             // a part's node text
    QStringList lines;             // its line's node text
    std::vector<QStringList> rows; // the part's list row: the text, then the other columns
};

Texts makeTexts()
{
    Texts t;
    for (int i = 0; i < kParts; ++i) {
        t.parts << QStringLiteral("PART-%1").arg(i, 5, 10, QChar('0'));
        t.lines << QStringLiteral("%1-Replace the filter of unit %2").arg(1000 + i).arg(i);
        QStringList row{t.parts.last(), QStringLiteral("Filter, pleated, %1 mm").arg(i % 600)};
        for (int c = 2; c < kCols; ++c)
            row << QString::number((i * (c + 3)) % 977);
        t.rows.push_back(row);
    }
    return t;
}

QList<Explorer::Column> columns()
{
    QList<Explorer::Column> cols{{"Part ID", 0, Qt::AlignLeft}, {"Description", 2800, Qt::AlignLeft}};
    for (int c = 2; c < kCols; ++c)
        cols.append({QStringLiteral("Qty %1").arg(c), 0, Qt::AlignRight});
    return cols;
}

double fillExplorer(const Texts& t, Explorer& e)
{
    QElapsedTimer timer;
    timer.start();
    e.SetColumnSet("parts", columns());
    e.BeginUpdate();
    const qint32 root = e.AddNode(0, "", "Parts", "open", 1);
    for (int i = 0; i < kParts; ++i) {
        const qint32 part = e.AddNode(root, "", t.parts.at(i), "pm", 2 + 2 * i);
        e.AddNode(part, "", t.lines.at(i), "step", 3 + 2 * i);
        const QStringList& row = t.rows[size_t(i)];
        e.AddItem(QStringLiteral("PT %1").arg(i), row.first(), "eq", "eqsml", row.mid(1));
    }
    e.SetExpanded(root, true);
    e.EndUpdate();
    e.TreeView()->viewport()->repaint();
    e.ListView()->viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Plain {
    QWidget window;
    QTreeView* tree;
    QTreeView* list;
    Plain()
    {
        auto* h = new QHBoxLayout(&window);
        tree = new QTreeView;
        list = new QTreeView;
        tree->setHeaderHidden(true);
        tree->setUniformRowHeights(true);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        h->addWidget(tree);
        h->addWidget(list, 1);
    }
};

double fillPlain(const Texts& t, Plain& p)
{
    QElapsedTimer timer;
    timer.start();
    auto* treeModel = new QStandardItemModel(p.tree);
    auto* root = new QStandardItem(QStringLiteral("Parts"));
    QList<QStandardItem*> parts;
    parts.reserve(kParts);
    for (int i = 0; i < kParts; ++i) {
        auto* part = new QStandardItem(t.parts.at(i));
        part->appendRow(new QStandardItem(t.lines.at(i)));
        parts << part;
    }
    root->appendRows(parts);
    treeModel->appendRow(root);
    auto* listModel = new QStandardItemModel(kParts, kCols, p.list);
    QStringList heads;
    for (const Explorer::Column& c : columns())
        heads << c.caption;
    listModel->setHorizontalHeaderLabels(heads);
    for (int i = 0; i < kParts; ++i) {
        const QStringList& row = t.rows[size_t(i)];
        for (int c = 0; c < kCols; ++c) {
            auto* item = new QStandardItem(row.at(c));
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            listModel->setItem(i, c, item);
        }
    }
    p.tree->setModel(treeModel);
    p.list->setModel(listModel);
    p.tree->expand(treeModel->index(0, 0));
    p.tree->viewport()->repaint();
    p.list->viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Both show the same: the first and last parts, their lines and list rows.
bool sameContents(const Explorer& e, const Plain& p)
{
    QAbstractItemModel* et = e.TreeView()->model();
    QAbstractItemModel* pt = p.tree->model();
    const QModelIndex er = et->index(0, 0), pr = pt->index(0, 0);
    if (et->rowCount(er) != kParts || pt->rowCount(pr) != kParts)
        return false;
    for (const int i : {0, kParts / 2, kParts - 1}) {
        const QModelIndex ep = et->index(i, 0, er), pp = pt->index(i, 0, pr);
        if (ep.data() != pp.data() || et->index(0, 0, ep).data() != pt->index(0, 0, pp).data())
            return false;
        for (int c = 0; c < kCols; ++c)
            if (e.ListView()->model()->index(i, c).data() != p.list->model()->index(i, c).data())
                return false;
    }
    return e.ListView()->model()->rowCount() == kParts && p.list->model()->rowCount() == kParts &&
           e.TreeView()->isExpanded(er) && p.tree->isExpanded(pr);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Texts texts = makeTexts();
    std::vector<double> ratios, times;
    for (int i = 0; i < kRuns; ++i) {
        Explorer e;
        e.SetListViewMode(Explorer::View::Details);
        e.resize(1000, 600);
        e.show();
        Plain p;
        p.window.resize(1000, 600);
        p.window.show();
        QApplication::processEvents();
        const double plain = fillPlain(texts, p);
        const double ours = fillExplorer(texts, e);
        if (i == 0 && !sameContents(e, p)) {
            std::fprintf(stderr, "the explorer and the plain models show different contents\n");
            return 2;
        }
        times.push_back(ours);
        ratios.push_back(plain / ours);
    }
    std::sort(times.begin(), times.end());
    std::sort(ratios.begin(), ratios.end());
    std::printf("explorer fill %d parts with a line each, %d list rows of %d columns, one repaint: "
                "explorer median %.1f ms\n",
                kParts, kParts, kCols, times[kRuns / 2]);
    std::printf("ratio plain QStandardItemModels / explorer: min %.2f  median %.2f  max %.2f\n", ratios.front(),
                ratios[kRuns / 2], ratios.back());
    return ratios[kRuns / 2] >= 1.0 ? 0 : 1;
}

// The spread grid against a plain QStandardItemModel in a QTableView, in the
// same run: 10,000 rows of 12 columns filled with the same texts, then one
// repaint of the view. The grid fills with painting suspended, as the windows
// do; the plain model is filled twice, once while its view shows it and once
// before the view is given it (its cheapest use). Seven alternating runs; each
// ratio is the plain model's time over the grid's (1.0 = as fast, above 1.0 =
// the grid is faster), given as min / median / max. Exits non-zero when the
// median against the cheaper baseline is below 1.0. Not part of the test run.
#include "widgets/SpreadGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 12;
constexpr int kRuns = 7;

QStringList makeTexts()
{
    QStringList texts;
    texts.reserve(kRows * kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            texts << QStringLiteral("R%1 C%2 text").arg(r + 1).arg(c + 1);
    return texts;
}

double fillGrid(const QStringList& texts)
{
    SpreadGrid grid;
    grid.resize(1000, 600);
    grid.show();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    grid.SetRedraw(false);
    grid.SetMaxCols(kCols);
    grid.SetMaxRows(kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            grid.SetText(c + 1, r + 1, texts.at(r * kCols + c));
    grid.SetRedraw(true);
    grid.viewport()->repaint();
    return double(t.nsecsElapsed()) / 1e6;
}

// The plain model filled while its view shows it (as a window would fill it).
double fillPlain(const QStringList& texts)
{
    QStandardItemModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(1000, 600);
    view.show();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    model.setColumnCount(kCols);
    model.setRowCount(kRows);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            model.setItem(r, c, new QStandardItem(texts.at(r * kCols + c)));
    view.viewport()->repaint();
    return double(t.nsecsElapsed()) / 1e6;
}

// The plain model filled before its view is given it: the cheapest use of it.
double fillPlainDetached(const QStringList& texts)
{
    QTableView view;
    view.resize(1000, 600);
    view.show();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    auto* model = new QStandardItemModel(kRows, kCols, &view);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            model->setItem(r, c, new QStandardItem(texts.at(r * kCols + c)));
    view.setModel(model);
    view.viewport()->repaint();
    return double(t.nsecsElapsed()) / 1e6;
}

void report(const char* what, std::vector<double> ratios)
{
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio %s / grid: min %.2f  median %.2f  max %.2f\n", what, ratios.front(), ratios[kRuns / 2],
                ratios.back());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList texts = makeTexts();
    std::vector<double> shown, detached, grids;
    for (int i = 0; i < kRuns; ++i) {
        const double g = fillGrid(texts);
        grids.push_back(g);
        shown.push_back(fillPlain(texts) / g);
        detached.push_back(fillPlainDetached(texts) / g);
    }
    std::sort(grids.begin(), grids.end());
    std::printf("grid fill %d x %d + one repaint: grid median %.1f ms\n", kRows, kCols, grids[kRuns / 2]);
    report("QStandardItemModel filled in its view", shown);
    report("QStandardItemModel filled, then shown", detached);
    std::sort(detached.begin(), detached.end());
    return detached[kRuns / 2] >= 1.0 ? 0 : 1;
}

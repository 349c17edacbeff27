// The spread grid against a table model over a vector of the same texts,
// reset once and shown by a QTableView, in the same run: 10,000 rows of 12
// columns filled, then the window brought up to date. The grid fills as the
// windows fill it from a query: painting suspended, the rows' texts in one
// block. Both are compared cell by cell first, and both windows must show the
// same cells with the same scroll range. At least seven interleaved pairs
// (TAVRIN_BENCH_PAIRS); each ratio is the grid's time over the model's (above
// 1 slower), min, median and max. Beside it, for comparison only, the grid
// filled one cell at a time (the path of edits). Exits non-zero when the
// median of the block fill is above 1.0. Not part of the test run.
//
// The timed run ends when the event loop has nothing left to do for either
// window (settle()), not after a repaint of the cells alone: a view lays
// itself out (scroll range, headings) later than its model changes, and a
// repaint of the cells alone would end one side's timer before that layout
// and the other's after it, depending on what else happened to be waiting.
#include "bench/BenchSupport.h"
#include "widgets/SpreadGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 12;

QStringList makeTexts()
{
    QStringList texts;
    texts.reserve(kRows * kCols);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            texts << QStringLiteral("R%1 C%2 text").arg(r + 1).arg(c + 1);
    return texts;
}

// Counts every event the application delivers.
class EventCount : public QObject {
public:
    long long n = 0;
    bool eventFilter(QObject*, QEvent*) override
    {
        ++n;
        return false;
    }
};
EventCount* g_events = nullptr;

// Runs the event loop until a round of it delivers no event: the delayed
// layout, the scroll bars shown, every part of the window painted.
void settle()
{
    for (int round = 0; round < 50; ++round) {
        const long long before = g_events->n;
        QApplication::processEvents();
        if (g_events->n == before)
            return;
    }
    std::fprintf(stderr, "the event loop did not come to rest\n");
}

// The baseline: the texts in a vector, the model reset once over them.
class VectorModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = QModelIndex()) const override { return int(m_texts.size() / kCols); }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return kCols; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        return m_texts[size_t(index.row()) * kCols + size_t(index.column())];
    }
    void fill(const QStringList& texts)
    {
        beginResetModel();
        m_texts.assign(texts.begin(), texts.end());
        endResetModel();
    }
    QString text(int row, int col) const { return m_texts[size_t(row) * kCols + size_t(col)]; }

private:
    std::vector<QString> m_texts;
};

// The grid as a window sets it up once (its columns), filled afresh by
// every query.
struct Grid {
    SpreadGrid grid;
    Grid()
    {
        grid.SetMaxCols(kCols);
        grid.resize(1000, 600);
        grid.show();
        QApplication::processEvents();
    }
    void fill(const QStringList& texts)
    {
        grid.SetRedraw(false);
        grid.SetTexts(1, 1, kCols, texts);
        grid.SetRedraw(true);
        settle();
    }
    void fillByCells(const QStringList& texts)
    {
        grid.SetRedraw(false);
        grid.SetMaxRows(kRows);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                grid.SetText(c + 1, r + 1, texts.at(r * kCols + c));
        grid.SetRedraw(true);
        settle();
    }
};

// The view shows as many cells as the grid: its columns as wide, its rows as
// high and its row headings as wide.
struct Plain {
    VectorModel model;
    QTableView view;
    explicit Plain(const SpreadGrid& like)
    {
        view.setModel(&model);
        // The grid's columns are all as wide (their headings are short); a
        // reset keeps the view's default width.
        view.horizontalHeader()->setDefaultSectionSize(like.columnWidth(0));
        view.verticalHeader()->setDefaultSectionSize(like.verticalHeader()->defaultSectionSize());
        view.verticalHeader()->setFixedWidth(like.verticalHeader()->width());
        view.resize(1000, 600);
        view.show();
        QApplication::processEvents();
    }
    void fill(const QStringList& texts)
    {
        model.fill(texts);
        settle();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    EventCount events;
    g_events = &events;
    app.installEventFilter(&events);
    const QStringList texts = makeTexts();
    const int pairs = std::max(7, bench::envInt("TAVRIN_BENCH_PAIRS", 7));

    // The same texts in both first, by either way of filling.
    {
        Grid g, cells;
        Plain p(g.grid);
        g.fill(texts);
        cells.fillByCells(texts);
        p.fill(texts);
        for (const Grid* filled : {&g, &cells}) {
            if (filled->grid.MaxRows() != kRows) {
                std::fprintf(stderr, "%d rows against %d\n", filled->grid.MaxRows(), kRows);
                return 1;
            }
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kCols; ++c)
                    if (filled->grid.Text(c + 1, r + 1) != p.model.text(r, c)) {
                        std::fprintf(stderr, "row %d column %d: \"%s\" against \"%s\"\n", r + 1, c + 1,
                                     qPrintable(filled->grid.Text(c + 1, r + 1)), qPrintable(p.model.text(r, c)));
                        return 1;
                    }
        }
        // The same cells on screen, and the same scroll range.
        const auto shown = [](const QTableView& v) {
            const QWidget* port = v.viewport();
            return QStringLiteral("viewport %1x%2, rows %3..%4, columns %5..%6, scroll range %7")
                .arg(port->width()).arg(port->height())
                .arg(v.rowAt(0)).arg(v.rowAt(port->height() - 1))
                .arg(v.columnAt(0)).arg(v.columnAt(port->width() - 1))
                .arg(v.verticalScrollBar()->maximum());
        };
        for (const Grid* filled : {&g, &cells})
            if (shown(filled->grid) != shown(p.view)) {
                std::fprintf(stderr, "the grid shows %s, the view %s\n", qPrintable(shown(filled->grid)),
                             qPrintable(shown(p.view)));
                return 1;
            }
    }
    // Each run fills a fresh grid and a fresh view, made untimed. The window
    // made last paints a little faster (about a tenth here), so the two are
    // made in turns: first one, then the other last.
    std::unique_ptr<Grid> grid;
    std::unique_ptr<Plain> plain;
    bool gridLast = false;
    const auto prepare = [&] {
        grid.reset();
        plain.reset();
        gridLast = !gridLast;
        SpreadGrid like;
        like.SetMaxCols(kCols);
        if (gridLast)
            plain = std::make_unique<Plain>(like);
        grid = std::make_unique<Grid>();
        if (!gridLast)
            plain = std::make_unique<Plain>(like);
    };
    const bench::PairResult r = bench::interleaved(
        pairs, prepare, [&] { grid->fill(texts); }, [&] { plain->fill(texts); });
    const double median = bench::report(QStringLiteral("spread grid fill 10,000 x 12 + shown"), r,
                                        QStringLiteral("table model over a vector of the texts, reset once"),
                                        QStringLiteral("<= 1.0"));
    const bench::PairResult byCells = bench::interleaved(
        pairs, prepare, [&] { grid->fillByCells(texts); }, [&] { plain->fill(texts); });
    bench::report(QStringLiteral("  the same one cell at a time"), byCells,
                  QStringLiteral("table model over a vector of the texts, reset once"),
                  QStringLiteral("none (the path of edits)"));
    return median <= 1.0 ? 0 : 1;
}

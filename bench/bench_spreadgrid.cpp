// The spread grid against a table model over a vector of the same texts,
// reset once and shown by a QTableView, in the same run: 10,000 rows of 12
// columns filled, then one repaint of the view. The grid fills with painting
// suspended, as the windows do. Both are compared cell by cell first. At
// least seven interleaved pairs (TAVRIN_BENCH_PAIRS); each ratio is the
// grid's time over the model's (above 1 slower), min, median and max.
// Exits non-zero when the median is above 1.0. Not part of the test run.
#include "bench/BenchSupport.h"
#include "widgets/SpreadGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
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

struct Grid {
    SpreadGrid grid;
    Grid()
    {
        grid.resize(1000, 600);
        grid.show();
        QApplication::processEvents();
    }
    void fill(const QStringList& texts)
    {
        grid.SetRedraw(false);
        grid.SetMaxCols(kCols);
        grid.SetMaxRows(kRows);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                grid.SetText(c + 1, r + 1, texts.at(r * kCols + c));
        grid.SetRedraw(true);
        grid.viewport()->repaint();
    }
};

struct Plain {
    VectorModel model;
    QTableView view;
    Plain()
    {
        view.setModel(&model);
        view.resize(1000, 600);
        view.show();
        QApplication::processEvents();
    }
    void fill(const QStringList& texts)
    {
        model.fill(texts);
        view.viewport()->repaint();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList texts = makeTexts();
    const int pairs = std::max(7, bench::envInt("TAVRIN_BENCH_PAIRS", 7));

    // The same texts in both first.
    {
        Grid g;
        Plain p;
        g.fill(texts);
        p.fill(texts);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                if (g.grid.Text(c + 1, r + 1) != p.model.text(r, c)) {
                    std::fprintf(stderr, "row %d column %d: \"%s\" against \"%s\"\n", r + 1, c + 1,
                                 qPrintable(g.grid.Text(c + 1, r + 1)), qPrintable(p.model.text(r, c)));
                    return 1;
                }
    }
    // Each run fills a fresh grid and a fresh view, made untimed.
    std::unique_ptr<Grid> grid;
    std::unique_ptr<Plain> plain;
    const bench::PairResult r = bench::interleaved(
        pairs,
        [&] {
            grid = std::make_unique<Grid>();
            plain = std::make_unique<Plain>();
        },
        [&] { grid->fill(texts); }, [&] { plain->fill(texts); });
    const double median = bench::report(QStringLiteral("spread grid fill 10,000 x 12 + repaint"), r,
                                        QStringLiteral("table model over a vector of the texts, reset once"),
                                        QStringLiteral("<= 1.0"));
    return median <= 1.0 ? 0 : 1;
}

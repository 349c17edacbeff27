// The result grid's sorting and grouping against a lean program doing the
// same in memory: 10,000 result rows grouped by one column and sorted by
// another in the grid (the rows read through its row source, as the search
// window's grid reads gaResults), against a table model over the same rows
// that a competent hand would write: a stable sort of the rows by the group
// column and then the sort column (texts compared without regard to case, as
// the grid compares them), one header row before each run of one value
// ("Status: AA (1250)", spanning the row), one model reset, and a view of the
// same size repainted, as the grid's view is. The rows, headers and their
// order of both are compared first; both start each run from the rows in item
// order. SQLite and, when the test script's private server runs, PostgreSQL
// hold the rows that both read once before timing. At least five interleaved
// pairs (TAVRIN_BENCH_PAIRS); the figure is the grid's time over the lean
// program's (above 1 slower; target at most 1.2), min, median and max. Exits
// non-zero when a median is above 1.2. Not part of the test run.
#include "bench/Baseline.h"
#include "bench/BenchSupport.h"
#include "tests/platform/OdbcTestDb.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ResultGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
const QStringList kStatuses = {"AA", "I", "Com", "HA", "R", "Rej", "Can", "HP"};
const char* const kCaptions[] = {"Type", "Work Request", "Status", "Bldg.", "Date Requested", "Description"};
constexpr int kGroupColumn = 3;  // Status
constexpr int kSortColumn = 4;   // Bldg., descending

// One result row's texts: id, status, building, date requested, description.
QStringList rowTexts(int i)
{
    return {QString::number(i), kStatuses.at(i % kStatuses.size()), QStringLiteral("BL%1").arg(i % 37, 2, 10, QChar('0')),
            QStringLiteral("%1/%2/2026").arg(1 + i % 12).arg(1 + i % 28), QStringLiteral("Request number %1").arg(i)};
}

// The lean program: the rows in memory (rows[1..n], as the grid's owner
// keeps them), a view row list of items (> 0) and headers (-(h + 1)).
class LeanGroupedModel : public QAbstractTableModel {
public:
    LeanGroupedModel(const std::vector<QStringList>& rows, const QFont& font) : m_rows(rows)
    {
        QFont bold = font;
        bold.setBold(true);
        m_bold = bold;
        showInItemOrder();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_order.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const qint32 entry = m_order[size_t(index.row())];
        if (entry <= 0) {
            if (role == Qt::DisplayRole)
                return index.column() == 0 ? QVariant(m_headers[size_t(-entry - 1)]) : QVariant();
            if (role == Qt::FontRole)
                return m_bold;
            return {};
        }
        if (role != Qt::DisplayRole)
            return {};
        const QStringList& r = m_rows[size_t(entry)];
        return index.column() < r.size() ? r.at(index.column()) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QString::fromLatin1(kCaptions[section]);
        return {};
    }

    void showInItemOrder()
    {
        beginResetModel();
        m_order.resize(m_rows.size() - 1);
        std::iota(m_order.begin(), m_order.end(), 1);
        m_headers.clear();
        endResetModel();
    }

    // Grouped by column `group` ascending, then sorted by `sort` descending:
    // the two texts of every row folded once, the rows' numbers sorted by them.
    void groupAndSort(int group, int sort, QTableView& view)
    {
        const int g = group - 1, s = sort - 1;
        const size_t n = m_rows.size() - 1;
        std::vector<QString> keys(2 * n);
        for (size_t i = 0; i < n; ++i) {
            keys[2 * i] = m_rows[i + 1].at(g).toCaseFolded();
            keys[2 * i + 1] = m_rows[i + 1].at(s).toCaseFolded();
        }
        std::vector<qint32> items(n);
        std::iota(items.begin(), items.end(), 1);
        std::stable_sort(items.begin(), items.end(), [&keys](qint32 a, qint32 b) {
            const int c = QString::compare(keys[size_t(2 * a - 2)], keys[size_t(2 * b - 2)]);
            if (c != 0)
                return c < 0;
            return QString::compare(keys[size_t(2 * b - 1)], keys[size_t(2 * a - 1)]) < 0;
        });
        beginResetModel();
        m_order.clear();
        m_order.reserve(items.size() + 64);
        m_headers.clear();
        const QString caption = QString::fromLatin1(kCaptions[g]);
        for (size_t i = 0; i < items.size();) {
            const QString& key = keys[size_t(2 * items[i] - 2)];
            size_t end = i + 1;
            while (end < items.size() && keys[size_t(2 * items[end] - 2)] == key)
                ++end;
            m_headers.push_back(caption + QStringLiteral(": ") + m_rows[size_t(items[i])].at(g) + QStringLiteral(" (") +
                                QString::number(end - i) + QLatin1Char(')'));
            m_order.push_back(-qint32(m_headers.size()));
            m_order.insert(m_order.end(), items.begin() + qsizetype(i), items.begin() + qsizetype(end));
            i = end;
        }
        endResetModel();
        view.clearSpans();
        for (size_t r = 0; r < m_order.size(); ++r)
            if (m_order[r] <= 0)
                view.setSpan(int(r), 0, 1, 6);
        view.viewport()->repaint();
    }

    qint32 entry(int row) const { return m_order[size_t(row)]; }
    QString header(qint32 entry) const { return m_headers[size_t(-entry - 1)]; }

private:
    const std::vector<QStringList>& m_rows;
    std::vector<qint32> m_order;
    std::vector<QString> m_headers;
    QVariant m_bold;  // the header rows' font
};

bool run(const QString& engine, const QString& folder, int pairs)
{
    odbctest::EngineDb db(engine, folder);
    if (!db.ok()) {
        std::fprintf(stderr, "%s: no database: %s\n", qPrintable(engine), qPrintable(db.error()));
        return false;
    }
    QStringList statements{"create table br (id integer primary key, status varchar(8), bl_id varchar(8), "
                           "date_requested varchar(10), description varchar(60))"};
    QString insert;
    for (int i = 1; i <= kRows; ++i) {
        const QStringList t = rowTexts(i);
        insert += QStringLiteral("%1(%2,'%3','%4','%5','%6')")
                      .arg(insert.isEmpty() ? QStringLiteral("insert into br values ") : QStringLiteral(","))
                      .arg(t[0], t[1], t[2], t[3], t[4]);
        if (i % 1000 == 0) {
            statements << insert;
            insert.clear();
        }
    }
    if (!db.run(statements))
        return false;
    bench::FairOdbc fair(db.connectString());
    if (!fair.ok())
        return false;

    // The search window's table: the rows' texts in memory, read once, the Type column first.
    std::vector<QStringList> rows(kRows + 1);
    {
        bench::Table fetched;
        if (!fair.read(QStringLiteral("select id, status, bl_id, date_requested, description from br order by id"),
                       fetched) || fetched.rows() != kRows) {
            std::fprintf(stderr, "%s: the rows could not be read\n", qPrintable(engine));
            return false;
        }
        for (qint64 r = 0; r < fetched.rows(); ++r)
            rows[size_t(r + 1)] = QStringList{QStringLiteral("WR")} + fetched.row(r);
    }
    ResultGrid grid;
    grid.resize(900, 600);
    grid.SetRowSource([&rows](qint32 item, ResultGrid::RowData& row) {
        if (item < 1 || item > kRows)
            return false;
        row.values = rows[size_t(item)];
        row.styleKey = row.values.at(2);
        return true;
    });
    for (const char* caption : kCaptions) {
        ResultGrid::Column c;
        c.caption = QString::fromLatin1(caption);
        c.key = QString::number(grid.ColumnCount() + 1);
        grid.AddColumn(c);
    }
    grid.SetItemCount(kRows);
    grid.show();
    QApplication::processEvents();

    // The lean program's view: as large as the grid's, the same columns and row height.
    LeanGroupedModel lean(rows, grid.font());
    QTableView leanView;
    leanView.setModel(&lean);
    leanView.setSelectionBehavior(QAbstractItemView::SelectRows);
    leanView.setEditTriggers(QAbstractItemView::NoEditTriggers);
    leanView.setWordWrap(false);
    leanView.verticalHeader()->setDefaultSectionSize(grid.view()->verticalHeader()->defaultSectionSize());
    leanView.verticalHeader()->hide();
    for (int c = 0; c < 6; ++c)
        leanView.setColumnWidth(c, grid.view()->columnWidth(c));
    leanView.resize(grid.view()->size());
    leanView.show();
    QApplication::processEvents();

    const auto ungroup = [&] {
        grid.ClearGroups();
        grid.ClearSortKeys();
        grid.RowCount();
        lean.showInItemOrder();
        QApplication::processEvents();
    };
    // Group by status, sort by building descending; the view shows the result.
    const auto arrange = [&] {
        grid.AddGroup(kGroupColumn, 1);
        grid.AddSortKey(kSortColumn, -1);
        grid.RowCount();
        grid.view()->viewport()->repaint();
    };
    const auto leanArrange = [&] { lean.groupAndSort(kGroupColumn, kSortColumn, leanView); };

    // The same rows first: every view row's item, or its header's text, in turn.
    ungroup();
    arrange();
    leanArrange();
    QList<QStringList> byGrid, byLean;
    for (qint32 row = 1; row <= grid.RowCount(); ++row)
        byGrid << (grid.RowIndex(row) > 0 ? QStringList{QString::number(grid.RowIndex(row)), grid.CellText(row, 3),
                                                         grid.CellText(row, 4)}
                                           : QStringList{grid.GroupHeaderText(row)});
    for (int row = 0; row < lean.rowCount(); ++row) {
        const qint32 e = lean.entry(row);
        byLean << (e > 0 ? QStringList{QString::number(e), rows[size_t(e)].at(2), rows[size_t(e)].at(3)}
                         : QStringList{lean.header(e)});
    }
    QString difference;
    if (grid.RowCount() != kRows + kStatuses.size() || !bench::sameValues(byGrid, byLean, &difference)) {
        std::fprintf(stderr, "%s: the grid's rows differ from the lean program's: %s\n", qPrintable(engine),
                     qPrintable(difference));
        return false;
    }
    const bench::PairResult r = bench::interleaved(pairs, ungroup, arrange, leanArrange);
    return bench::report(engine + QStringLiteral(" group+sort 10,000 rows"), r,
                         QStringLiteral("in-memory stable sort, a header row per group, one model reset, the same view "
                                        "repainted"),
                         QStringLiteral("<= 1.2"))
        <= 1.2;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testsupport::TestEnvironment env;
    bool ok = false;
    const int pairs = std::max(5, qEnvironmentVariableIntValue("TAVRIN_BENCH_PAIRS", &ok));
    ok = run(QStringLiteral("SQLITE"), env.root() + QStringLiteral("/bench"), pairs);
    if (odbctest::pgAvailable())
        ok = run(QStringLiteral("PGSQL"), QString(), pairs) && ok;
    else
        std::printf("PGSQL   skipped: no server (TAVRIN_TEST_PGHOST/PORT unset)\n");
    return ok ? 0 : 1;
}

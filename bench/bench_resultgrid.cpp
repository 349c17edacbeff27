// The result grid's sorting and grouping against the database doing it:
// 10,000 result rows grouped by one column and sorted by another in the
// grid (the rows read once through its row source, as the search window's
// grid reads gaResults), against fetching the same rows so ordered through
// plain ODBC (ORDER BY both columns, narrow columns in blocks of 256,
// bench::FairOdbc). SQLite on disk always, PostgreSQL when the test script's
// private server runs. The order of both is compared first. At least five
// interleaved pairs (TAVRIN_BENCH_PAIRS); the figure is the grid's time over
// the fetch's (above 1 slower; target at most 1.0), min, median and max.
// Exits non-zero when a median is above 1.0. Not part of the test run.
#include "bench/Baseline.h"
#include "bench/BenchSupport.h"
#include "tests/platform/OdbcTestDb.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ResultGrid.h"

#include <QApplication>
#include <QTableView>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
const QStringList kStatuses = {"AA", "I", "Com", "HA", "R", "Rej", "Can", "HP"};

// One result row's texts: id, status, building, date requested, description.
QStringList rowTexts(int i)
{
    return {QString::number(i), kStatuses.at(i % kStatuses.size()), QStringLiteral("BL%1").arg(i % 37, 2, 10, QChar('0')),
            QStringLiteral("%1/%2/2026").arg(1 + i % 12).arg(1 + i % 28), QStringLiteral("Request number %1").arg(i)};
}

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

    // The search window's table: the rows' texts in memory, the Type column first.
    std::vector<QStringList> rows(kRows + 1);
    for (int i = 1; i <= kRows; ++i)
        rows[i] = QStringList{QStringLiteral("WR")} + rowTexts(i);
    ResultGrid grid;
    grid.resize(900, 600);
    grid.SetRowSource([&rows](qint32 item, ResultGrid::RowData& row) {
        if (item < 1 || item > kRows)
            return false;
        row.values = rows[size_t(item)];
        row.styleKey = row.values.at(2);
        return true;
    });
    for (const char* caption : {"Type", "Work Request", "Status", "Bldg.", "Date Requested", "Description"}) {
        ResultGrid::Column c;
        c.caption = QString::fromLatin1(caption);
        c.key = QString::number(grid.ColumnCount() + 1);
        grid.AddColumn(c);
    }
    grid.SetItemCount(kRows);
    grid.show();
    QApplication::processEvents();

    const QString ordered = QStringLiteral("select id, status, bl_id, date_requested, description from br "
                                           "order by status, bl_id desc");
    bench::Table fetched;
    const auto ungroup = [&] {
        grid.ClearGroups();
        grid.ClearSortKeys();
        grid.RowCount();
        QApplication::processEvents();
    };
    // Group by status, sort by building descending; the view shows the result.
    const auto arrange = [&] {
        grid.AddGroup(3, 1);
        grid.AddSortKey(4, -1);
        grid.RowCount();
        grid.view()->viewport()->repaint();
    };
    // The same order first: status and building of every row in turn.
    ungroup();
    arrange();
    fair.read(ordered, fetched);
    QList<QStringList> byGrid, byFetch;
    for (qint32 row = 1; row <= grid.RowCount(); ++row)
        if (grid.RowIndex(row) > 0)
            byGrid << QStringList{grid.CellText(row, 3), grid.CellText(row, 4)};
    for (qint64 r = 0; r < fetched.rows(); ++r)
        byFetch << QStringList{fetched.text(r, 1), fetched.text(r, 2)};
    QString difference;
    if (grid.RowCount() != kRows + kStatuses.size() || !bench::sameValues(byGrid, byFetch, &difference)) {
        std::fprintf(stderr, "%s: the grid's order differs from the database's: %s\n", qPrintable(engine),
                     qPrintable(difference));
        return false;
    }
    const bench::PairResult r = bench::interleaved(pairs, ungroup, arrange, [&] { fair.read(ordered, fetched); });
    return bench::report(engine + QStringLiteral(" group+sort 10,000 rows"), r,
                         QStringLiteral("ORDER BY through plain ODBC, narrow columns in blocks"), QStringLiteral("<= 1.0"))
        <= 1.0;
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

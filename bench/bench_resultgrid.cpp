// The result grid's sorting and grouping against the database doing it:
// 10,000 result rows grouped by one column and sorted by another in the
// grid (the rows read once through its row source, as the search window's
// grid reads gaResults), against fetching the same rows so ordered through
// plain ODBC (ORDER BY both columns, columns bound as wide characters and
// fetched in blocks of 256). SQLite on disk always, PostgreSQL when the test
// script's private server runs. At least five interleaved pairs
// (TAVRIN_BENCH_PAIRS); the figure is the fetch's time over the grid's per
// pair (1.0 = as fast, target >= 1.0), min, median and max. Exits non-zero
// when a median is below 1.0. Not part of the test run.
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
    bench::Plain plain(db.connectString());
    if (!plain.ok()) {
        std::fprintf(stderr, "%s: plain ODBC cannot connect\n", qPrintable(engine));
        return false;
    }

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

    qint64 fetched = 0;
    std::u16string text;
    std::vector<qint64> ends;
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
    const bench::PairResult r = bench::interleaved(
        pairs, ungroup, arrange,
        [&] {
            fetched = plain.fetch(QStringLiteral("select id, status, bl_id, date_requested, description from br "
                                                 "order by status, bl_id desc"),
                                  -1, text, ends);
        });
    ungroup();
    arrange();
    if (fetched != kRows || grid.RowCount() != kRows + kStatuses.size()) {
        std::fprintf(stderr, "%s: row counts wrong: fetched %lld, grid rows %d\n", qPrintable(engine),
                     qlonglong(fetched), grid.RowCount());
        return false;
    }
    bench::PairResult inverted = r;
    for (double& x : inverted.ratios)
        x = x > 0 ? 1.0 / x : 0;
    std::swap(inverted.measuredMs, inverted.baselineMs);
    bench::report(engine + QStringLiteral(" group+sort 10,000 rows"), inverted, "fetch / grid, target >= 1.0");
    return bench::Figures::of(inverted.ratios).median >= 1.0;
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

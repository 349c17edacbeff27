// A printed view of 10,000 work requests built in memory (the view file read,
// its field records from the dictionary, the query run through the query
// layer, every row laid out on the pages; no rendering), against the plain
// ODBC fetch of the same query (columns bound, rows in blocks) in the same
// run; on SQLite and, when the test script's private server runs,
// PostgreSQL. Interleaved pairs (TAVRIN_BENCH_PAIRS, 5 by default); the
// figure is build time / fetch time per pair, min, median and max (target: at
// most 3). The row counts of both are compared before timing. Beside it: the
// query through the layer alone. Not part of the test run.
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "reports/ViewReport.h"
#include "tests/support/FixtureDb.h"
#include "widgets/PrintSurface.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kRows = 10000;

// The rows: 10,000 open requests with the fields the view prints.
QString fixtureSql(testsupport::DbEngine engine)
{
    const QString select =
        "select 100000 + n, 'A', 'HQ-' || (n % 7), 'HVAC', '2026-03-04', (n % 500) * 1.25, 'Leaking valve in room ' || n";
    const QString cols = "insert into wr (wr_id, status, bl_id, prob_type, date_requested, cost_est_total, description) ";
    if (engine == testsupport::DbEngine::PostgreSQL)
        return cols + select + " from generate_series(1, " + QString::number(kRows) + ") as n;";
    return "with recursive s(n) as (select 1 union all select n + 1 from s where n < " + QString::number(kRows) +
           ") " + cols + select + " from s;";
}

bool runEngine(testsupport::DbEngine engine, int pairs, int)
{
    const QString name = testsupport::FixtureDb::engineName(engine);
    testsupport::FixtureDb db(engine);
    if (!db.isValid() || !db.exec(fixtureSql(engine))) {
        std::printf("%s: fixture failed: %s\n", qPrintable(name), qPrintable(db.errorText()));
        return false;
    }
    ReleaseDB();
    SetDbEngine(db.engineCode());
    gsConnect = QStringLiteral("ODBC;") + db.dsn();
    gsDSN = gsConnect;
    modDbLogin::SetUserName(db.user());
    gsEqUseField = QStringLiteral("use1");
    const QString view = QStringLiteral(TAVRIN_TEST_DATA "/../demo/views/Common/wr.avw");

    qint64 built = 0;
    int pages = 0;
    auto buildView = [&] {
        PrintSurface surface;
        ViewReport report(&surface);
        report.ReadView(view);
        report.BuildDocument();
        pages = surface.PageCount();
        built = 0;
        for (const PrintPage& p : surface.Pages())
            for (const PrintItem& it : p.items)
                built += it.column == 0 && it.text.size() == 6 && it.text.toInt() > 100000 ? 1 : 0;
    };
    // The query exactly as the view sends it.
    PrintSurface probe;
    ViewReport report(&probe);
    report.ReadView(view);
    report.model.CountFields(*report.dictionary);
    const QString sql = report.ViewQuery();

    bench::Plain plain(db.odbcConnectString());
    std::u16string text;
    std::vector<qint64> ends;
    qint64 fetched = 0;
    auto fetch = [&] { fetched = plain.fetch(sql, -1, text, ends); };

    buildView();
    fetch();
    if (built != kRows || fetched != kRows) {
        std::printf("%s: the view printed %lld rows, the plain fetch read %lld (of %d)\n", qPrintable(name),
                    qint64(built), qint64(fetched), kRows);
        return false;
    }
    const bench::PairResult document = bench::interleaved(pairs, [] {}, buildView, fetch);
    const bench::PairResult query = bench::interleaved(
        pairs, [] {},
        [&] {
            DbViewRows rows(sql);
            qint64 n = 0;
            while (rows.AtRow()) {
                ++n;
                rows.Next();
            }
        },
        fetch);
    std::printf("%s: %d rows, %d pages\n", qPrintable(name), kRows, pages);
    bench::report(name + QStringLiteral(" view built in memory"), document, "build / plain ODBC fetch, target <= 3");
    bench::report(name + QStringLiteral("   of it, the query alone"), query, "query layer / plain ODBC fetch");
    ReleaseDB();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine);
}

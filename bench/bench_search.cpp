// The search window's fetch and the word index rebuild against plain SQL in
// the same process, on a database of 100,000 requests (a SQLite file, and
// PostgreSQL when the test script's private server is running):
//   the request search (every request, 16 columns, the result grid attached
//   and shown) against a plain ODBC fetch of the same SELECT;
//   the rebuild over about 2.4 million characters (20,000 distinct words and
//   more) against reading the same texts through plain ODBC and inserting as
//   many rows in one transaction.
// Figures are speeds: baseline time / measured time (1.0 = as fast), min,
// median and max over the interleaved pairs. The time until the first rows
// are on screen is set against the whole fetch.
//
//   TAVRIN_BENCH_PAIRS (default 5), TAVRIN_BENCH_SCALE (default 1; N divides
//   the request count by N).
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "search/SearchQuery.h"
#include "search/SearchResults.h"
#include "search/WordIndex.h"
#include "search/frmSearch.h"
#include "search/frmSearchBuild.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ResultGrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>

#include <cstdio>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

void reportSpeed(const QString& label, const bench::PairResult& r, const char* meaning)
{
    std::vector<double> speeds;
    for (double x : r.ratios)
        speeds.push_back(x > 0 ? 1.0 / x : 0);
    const bench::Figures f = bench::Figures::of(speeds);
    std::printf("%-40s speed min %5.2f  median %5.2f  max %5.2f   (median %8.1f ms vs %8.1f ms; %s)\n",
                qPrintable(label), f.min, f.median, f.max, r.measuredMs, r.baselineMs, meaning);
    std::fflush(stdout);
}

QString bulkRequests(bool pg, int n)
{
    // Two words from 20,000 each, two common ones, and the default columns' values.
    const QString values = pg ? QStringLiteral(
                                    "select g, 'R', 'zq' || (g % 20000) || ' zx' || ((g * 7) % 20000) || ' pump valve', "
                                    "'EMP' || (g % 50), 'BL' || (g % 9), '1', '2024-03-01', 'PLUMB' from generate_series(1, %1) g")
                              : QStringLiteral(
                                    "with recursive n(g) as (select 1 union all select g + 1 from n where g < %1) "
                                    "select g, 'R', 'zq' || (g % 20000) || ' zx' || ((g * 7) % 20000) || ' pump valve', "
                                    "'EMP' || (g % 50), 'BL' || (g % 9), '1', '2024-03-01', 'PLUMB' from n");
    return QStringLiteral("insert into WR (wr_id, status, description, requestor, bl_id, fl_id, date_requested, "
                          "prob_type) ")
           + values.arg(n);
}

void defaultColumns()
{
    FieldDef type;
    type.heading = QStringLiteral("Type");
    gaSearchColumns = {FieldDef{}, type};
    for (const char* f : {"wr_id", "description", "status", "date_requested", "prob_type", "requestor", "bl_id",
                          "fl_id", "rm_id", "eq_id", "phone", "wo_id", "tr_id", "vn_id", "priority"}) {
        FieldDef d;
        d.table = QStringLiteral("wr");
        d.field = QString::fromLatin1(f);
        d.heading = d.field;
        d.width = 1500;
        gaSearchColumns << d;
    }
    giSearchColumns = qint16(gaSearchColumns.size() - 1);
}

bool runEngine(DbEngine engine, int pairs, int scale)
{
    const QString label = FixtureDb::engineName(engine);
    FixtureDb db(engine);
    if (!db.isValid()) {
        std::fprintf(stderr, "%s: no database: %s\n", qPrintable(label), qPrintable(db.errorText()));
        return false;
    }
    const bool pg = engine == DbEngine::PostgreSQL;
    const int n = 100000 / scale;
    QString error;
    if (!db.exec(bulkRequests(pg, n), &error)) {
        std::fprintf(stderr, "%s: filling failed: %s\n", qPrintable(label), qPrintable(error));
        return false;
    }
    std::printf("%s: %s requests, %s characters of description\n", qPrintable(label),
                qPrintable(db.value("select count(*) from wr")),
                qPrintable(db.value("select sum(length(description)) from wr")));

    modTavrin::ResetGlobals();
    modTavrin::ResetOptionGlobals();
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gsDbEngine = db.engineCode();
    gsConnect = db.connectString();
    modDbLogin::SetUserName(db.user());
    ReleaseDB();
    goDB();
    if (!gbConnected) {
        std::fprintf(stderr, "%s: cannot connect: %s\n", qPrintable(label), qPrintable(goDB().sError));
        return false;
    }
    modTavrin::LoadCodeLookups();
    bench::Plain plain(db.odbcConnectString());
    if (!plain.ok()) {
        std::fprintf(stderr, "%s: plain ODBC cannot connect\n", qPrintable(label));
        return false;
    }
    bool ok = true;

    // The fetch.
    {
        defaultColumns();
        gsOptSearchThreshold = QStringLiteral("100000000");
        frmSearch s;
        s.iWRTypeMode = 2;
        s.resize(1200, 700);
        s.show();
        QCoreApplication::processEvents();
        SearchQuery::Criteria c;
        c.typeMode = 2;
        const QString select = SearchQuery::FetchStatement(SearchQuery::WRStatement(c, nullptr), QStringLiteral("WR"));
        std::u16string text;
        std::vector<qint64> ends;
        qint64 plainRows = 0;
        QElapsedTimer clock;
        double firstMs = -1;
        QObject::connect(s.spdResults->view()->model(), &QAbstractItemModel::rowsInserted, &s, [&]() {
            if (firstMs < 0)
                firstMs = double(clock.nsecsElapsed()) / 1e6;
        });
        std::vector<double> firstShare;
        const bench::PairResult r = bench::interleaved(
            pairs, [&] { s.ClearSearchResults(); },
            [&] {
                firstMs = -1;
                clock.start();
                s.cmdSearch_Click();
                const double all = double(clock.nsecsElapsed()) / 1e6;
                firstShare.push_back(all > 0 && firstMs >= 0 ? firstMs / all : 1);
            },
            [&] { plainRows = plain.fetch(select, -1, text, ends); });
        reportSpeed(label + QStringLiteral(" request search fetch"), r, "plain ODBC time / ours, target >= 0.7");
        const bench::Figures f = bench::Figures::of(firstShare);
        std::printf("%-40s first rows on screen after %.3f%% (min) %.3f%% (median) %.3f%% (max) of the fetch\n",
                    qPrintable(label + QStringLiteral(" first batch")), f.min * 100, f.median * 100, f.max * 100);
        s.ClearSearchResults();
        s.cmdSearch_Click();
        if (glResultCount != plainRows || glResultCount != n) {
            std::fprintf(stderr, "%s fetch: %d rows against %lld by plain ODBC\n", qPrintable(label), glResultCount,
                         qlonglong(plainRows));
            ok = false;
        }
        s.ClearSearchResults();
    }

    // The rebuild.
    {
        frmSearchBuild b;
        if (!b.RebuildIndex()) {
            std::fprintf(stderr, "%s: the rebuild failed\n", qPrintable(label));
            return false;
        }
        QStringList inserts{QStringLiteral("delete from TVN_SEARCH")};
        for (const WordIndex::WordIndexEntry& e : b.aWordIndex.entries())
            if (!e.word.isEmpty())
                inserts << WordIndex::InsertStatement(e);
        std::printf("%s: %d index words\n", qPrintable(label), int(inserts.size() - 1));
        const QStringList reads = {
            QStringLiteral("SELECT wr_id, description, location, tvn_notes FROM WR"),
            QStringLiteral("SELECT wr_id, comments FROM WRTR"),
            QStringLiteral("SELECT wr_id, comments FROM WRTL"),
            QStringLiteral("SELECT wr_id, comments FROM WRPT"),
            QStringLiteral("SELECT wr_id, comments FROM WRCF"),
            QStringLiteral("SELECT WO.wo_id, WO.description, WR.wr_id FROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id"),
            QStringLiteral("SELECT wr_id, comments FROM WRTT"),
            QStringLiteral("SELECT wr_id, comments FROM TVN_WRPT")};
        std::u16string text;
        std::vector<qint64> ends;
        const bench::PairResult r = bench::interleaved(
            pairs, [] {}, [&] { b.RebuildIndex(); },
            [&] {
                for (const QString& sql : reads)
                    plain.fetch(sql, -1, text, ends);
                plain.transaction(inserts);
            });
        reportSpeed(label + QStringLiteral(" word index rebuild"), r, "plain SQL time / ours, target >= 0.5");
        const QString rows = db.value(QStringLiteral("select count(*) from TVN_SEARCH"));
        if (rows.toInt() != inserts.size() - 1) {
            std::fprintf(stderr, "%s rebuild: %s rows, %d expected\n", qPrintable(label), qPrintable(rows),
                         int(inserts.size() - 1));
            ok = false;
        }
    }
    modTavrin::ReleaseCodeLookups();
    ReleaseDB();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine);
}

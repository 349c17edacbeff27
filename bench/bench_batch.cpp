// The three batch helpers against set-based SQL doing the same work, on a
// database grown by bench/grow-db (a SQLite file on disk, and PostgreSQL when
// the test script's private server is running):
//   UpdateWOCosts(0)        against one UPDATE ... FROM (SELECT ... GROUP BY)
//   UpdateAssignedCF("")    against one UPDATE ... FROM (group_concat/string_agg)
//   DebitParts("All")       against one stock UPDATE ... FROM (... GROUP BY) and one marking UPDATE
// The set-based SQL (bench::setwise) runs through plain ODBC in one
// transaction. Before timing both run once and their results are compared
// row by row. Then at least five interleaved pairs; each figure is our time
// over the baseline's (above 1 slower), min, median and max of the per-pair
// ratios. Beside each, the helper's own writes, read from its statement log,
// replayed through plain ODBC in one transaction (100 to a round trip on a
// server) against the same set-based SQL: while the helper sends them, it
// cannot do better. The lookup dialog over every request is set against
// plain ODBC reading the same rows' shown and returned columns, and the
// peak memory of the cost roll-up and of the lookup's first page is
// measured in fresh processes (the page's after a first short list on both
// sides, which stays open).
//
//   TAVRIN_BENCH_PAIRS (default 5), TAVRIN_BENCH_SCALE (default 1: full size;
//   N divides every row count by N).
#include "bench/Baseline.h"
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinCommon.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "dialogs/frmLookup.h"
#include "platform/odbcmodel.h"
#include "platform/regional.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

QString growSql(const QString& engine, int scale)
{
    QProcess p;
    p.start(QStringLiteral(TAVRIN_SOURCE_DIR "/bench/grow-db"),
            {QStringLiteral("--engine"), engine, QStringLiteral("--scale"), QString::number(scale)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "grow-db failed: %s\n", p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The lookup dialog over every request, or over the few that `whereExt` leaves.
void setUpLookup(frmLookup& dlg, const QString& whereExt = QString())
{
    dlg.sMode = QStringLiteral("2");
    dlg.sTable = QStringLiteral("WR");
    dlg.sKey = QStringLiteral("wr_id");
    dlg.sDesc = QStringLiteral("description;Description");
    dlg.sDesc2 = QStringLiteral("status;Status");
    dlg.sWhereExt = whereExt;
}

// The query of that lookup dialog.
QString lookupSource(const QString& whereExt = QString())
{
    frmLookup probe;
    setUpLookup(probe, whereExt);
    probe.Form_Activate();
    return probe.RecordSource();
}

// The few requests the memory steps list first, so that what any program
// has in use once it has shown a list (the code it runs, the fonts' glyphs,
// the connection a list reads on) is not counted as the page's.
const QString kFewRequests = QStringLiteral("wr_id <= 3");

// What that lookup shows and returns of each row: its two shown columns and
// the key OK returns, in that order. Plain ODBC reads only these columns of
// the lookup's query, as the lookup does.
const char* const kLookupShown[] = {"description", "status", "wr_id"};
const QStringList kLookupKept = [] {
    QStringList names;
    for (const char* name : kLookupShown)
        names << QString::fromLatin1(name);
    return names;
}();

// Appends those of each row of `block` to `shown`.
void keepShown(const bench::Table& block, bench::Table& shown)
{
    int columns[std::size(kLookupShown)];
    for (size_t i = 0; i < std::size(kLookupShown); ++i)
        columns[i] = block.column(kLookupShown[i]);
    for (qint64 r = 0; r < block.rows(); ++r)
        for (int c : columns) {
            const std::string_view v = c >= 0 ? block.at(r, c) : std::string_view();
            shown.append(v.data(), v.size());
        }
}

struct Case {
    QString name;
    std::function<void()> reset;
    std::function<void()> helper;
    QStringList hand;
    std::function<QStringList()> result;
};

// The statements one run of the helper writes, read back from its statement
// log ("<error number><tab><statement>" entries).
QStringList loggedStatements(const Case& c)
{
    QTemporaryDir dir;
    gsTransLogFile = dir.filePath(QStringLiteral("statements.log"));
    c.reset();
    c.helper();
    QFile f(gsTransLogFile);
    gsTransLogFile.clear();
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString& entry : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        if (tab > 0 && entry.left(tab) == QLatin1String("0"))
            out << entry.mid(tab + 1);
    }
    return out;
}

bool runEngine(DbEngine engine, int pairs, int scale)
{
    const QString label = FixtureDb::engineName(engine) + (engine == DbEngine::SQLite ? QStringLiteral(" file") : QString());
    FixtureDb db(engine);
    if (!db.isValid()) {
        std::fprintf(stderr, "%s: no database: %s\n", qPrintable(label), qPrintable(db.errorText()));
        return false;
    }
    const bool pg = engine == DbEngine::PostgreSQL;
    const QString grow = growSql(pg ? QStringLiteral("pgsql") : QStringLiteral("sqlite"), scale);
    QString error;
    if (grow.isEmpty() || !db.exec(grow, &error)) {
        std::fprintf(stderr, "%s: growing failed: %s\n", qPrintable(label), qPrintable(error));
        return false;
    }
    std::printf("%s: %s requests, %s orders, %s parts, %s craftsperson rows, %s part lines (%s to debit)\n",
                qPrintable(label), qPrintable(db.value("select count(*) from wr")),
                qPrintable(db.value("select count(*) from wo")), qPrintable(db.value("select count(*) from pt")),
                qPrintable(db.value("select count(*) from wrcf")), qPrintable(db.value("select count(*) from wrpt")),
                qPrintable(db.value("select count(*) from wrpt, wr where wr.status in ('S','Can','Com') and "
                                    "wrpt.debited <> 1 and wr.wr_id = wrpt.wr_id")));

    if (!bench::connectProgram(db.engineCode(), db.connectString(), db.user()))
        return false;
    gsOptPartsMode = QStringLiteral("S");
    platform::setShortDateFormat(QStringLiteral("yyyy-MM-dd"));  // dates as plain ODBC reads them
    bench::FairOdbc plain(db.odbcConnectString());
    if (!plain.ok())
        return false;
    // A first page of a long list by hand.
    bench::FairOdbc paged(bench::pagedConnectString(db));
    if (!paged.ok())
        return false;
    const QString costs = QStringLiteral("cost_estimated, cost_labor, cost_other, cost_parts, cost_tools, cost_total");
    QList<Case> cases;
    cases << Case{QStringLiteral("UpdateWOCosts(0)"),
                  [&] { plain.exec(QStringLiteral("update wo set ") + QString(costs).replace(QStringLiteral(","), QStringLiteral(" = 0,")) + QStringLiteral(" = 0")); },
                  [] { modTavrin::UpdateWOCosts(nullptr, 0); }, bench::setwise::woCosts(pg),
                  [&] {
                      return db.query(QStringLiteral("select wo_id, round(cost_estimated, 2), round(cost_labor, 2), "
                                                     "round(cost_other, 2), round(cost_parts, 2), round(cost_tools, 2), "
                                                     "round(cost_total, 2) from wo order by wo_id"));
                  }};
    cases << Case{QStringLiteral("UpdateAssignedCF(\"\")"),
                  [&] { plain.exec(QStringLiteral("update wr set tvn_assigned_cf = null")); },
                  [] {
                      qint16 len = 75;
                      modTavrinCommon::UpdateAssignedCF(nullptr, QString(), len);
                  },
                  bench::setwise::assignedCF(pg),
                  [&] {
                      return bench::sortedLists(db.query(QStringLiteral(
                          "select wr_id, tvn_assigned_cf from wr where tvn_assigned_cf is not null order by wr_id")));
                  }};
    cases << Case{QStringLiteral("DebitParts(\"All\")"),
                  [&] {
                      plain.transaction({QStringLiteral("delete from wrpt"), QStringLiteral("insert into wrpt select * from bench_wrpt"),
                                         QStringLiteral("delete from pt"), QStringLiteral("insert into pt select * from bench_pt")});
                  },
                  [] { modTavrin::DebitParts(QStringLiteral("All"), false); }, bench::setwise::debitParts(pg),
                  [&] {
                      return db.query(QStringLiteral("select part_id, qty_on_hand, qty_on_reserve from pt order by part_id"))
                          + db.query(QStringLiteral("select wr_id, part_id, status, debited, qty_running_reserved from wrpt "
                                                    "order by wr_id, part_id"));
                  }};

    bool ok = true;
    for (const Case& c : cases) {
        // The same work: both results, row by row.
        c.reset();
        c.helper();
        const QStringList byHelper = c.result();
        c.reset();
        const bool handOk = plain.transaction(c.hand);
        const QStringList byHand = c.result();
        if (!handOk || byHelper != byHand || byHelper.isEmpty()) {
            int i = 0;
            while (i < byHelper.size() && i < byHand.size() && byHelper[i] == byHand[i])
                ++i;
            std::fprintf(stderr, "%s %s: results differ (%lld rows against %lld; first difference: %s / %s)\n",
                         qPrintable(label), qPrintable(c.name), qlonglong(byHelper.size()), qlonglong(byHand.size()),
                         qPrintable(byHelper.value(i)), qPrintable(byHand.value(i)));
            ok = false;
            continue;
        }
        const bench::PairResult r = bench::interleaved(pairs, c.reset, c.helper, [&] { plain.transaction(c.hand); });
        bench::report(label + QStringLiteral(" ") + c.name, r, QStringLiteral("set-based SQL in one transaction"),
                      QStringLiteral("<= 2"));

        // The floor under that figure: the helper's own writes, as its
        // statement log has them, replayed through plain ODBC in one
        // transaction (on a server 100 to a round trip), nothing read.
        const QStringList written = loggedStatements(c);
        QStringList trips;
        for (qsizetype i = 0; i < written.size(); i += pg ? 100 : 1)
            trips << (pg ? QStringList(written.mid(i, 100)).join(QStringLiteral(";\n")) : written.at(i));
        const bench::PairResult floor =
            bench::interleaved(pairs, c.reset, [&] { plain.transaction(trips); }, [&] { plain.transaction(c.hand); });
        bench::report(label + QStringLiteral("   its ") + QString::number(written.size()) + QStringLiteral(" writes alone"),
                      floor, QStringLiteral("set-based SQL (ours: its writes replayed by plain ODBC)"));
    }

    // The lookup dialog over every request: its first page against reading
    // 256 rows of the same query through plain ODBC (only the columns the
    // lookup shows and returns), and the whole list (as
    // scrolling to its end fetches it) against reading every row; the shown
    // texts and the returned key of every row compared first.
    {
        const QString sql = lookupSource();
        bench::Table kept;
        {
            frmLookup dlg;
            setUpLookup(dlg);
            dlg.Form_Activate();
            dlg.datLookup->fetchAll();
            QList<QStringList> shown;
            for (int r = 1; r <= dlg.RowCount(); ++r)
                shown << QStringList{dlg.CellText(r, 1), dlg.CellText(r, 2), dlg.CellText(r, 5)};
            bench::Table plainShown(int(std::size(kLookupShown)));
            QString difference;
            const bool read = plain.read(sql, kept, -1, kLookupKept);
            keepShown(kept, plainShown);
            if (!read || !bench::sameValues(shown, bench::rowsOf(plainShown), &difference)) {
                std::fprintf(stderr, "%s lookup: the list differs from plain ODBC: %s\n", qPrintable(label),
                             qPrintable(difference));
                ok = false;
            }
        }
        int firstRows = 0;
        const bench::PairResult first = bench::interleaved(
            pairs, [] {},
            [&] {
                frmLookup dlg;
                setUpLookup(dlg);
                dlg.Form_Activate();
                firstRows = dlg.RowCount();
            },
            [&] {
                bench::Table shown(int(std::size(kLookupShown)));
                paged.read(sql, [&shown](const bench::Table& block) { keepShown(block, shown); }, 256, kLookupKept);
            });
        bench::report(label + QStringLiteral(" lookup first page"), first,
                      pg ? QStringLiteral("256 rows by plain ODBC through the driver's cursor, the shown and returned "
                                          "columns bound narrow in blocks")
                         : QStringLiteral("256 rows by plain ODBC, the shown and returned columns bound narrow in blocks"),
                      QStringLiteral("<= 1.5"));
        const bench::PairResult all = bench::interleaved(
            pairs, [] {},
            [&] {
                frmLookup dlg;
                setUpLookup(dlg);
                dlg.Form_Activate();
                dlg.datLookup->fetchAll();
            },
            [&] {
                bench::Table shown(int(std::size(kLookupShown)));
                plain.read(sql, [&shown](const bench::Table& block) { keepShown(block, shown); }, -1, kLookupKept);
            });
        bench::report(label + QStringLiteral(" lookup to the end"), all,
                      QStringLiteral("all rows by plain ODBC, the shown and returned columns bound narrow in blocks"),
                      QStringLiteral("<= 1.5"));
        if (firstRows < 256)
            std::fprintf(stderr, "%s lookup: %d rows on the first page\n", qPrintable(label), firstRows);
    }

    // Peak memory, each in a fresh process: the roll-up against the same
    // set-based SQL by plain ODBC (and beside it the size of the data it
    // sums), and the lookup's first page against a lean list program: plain
    // ODBC reading the same 256 rows and keeping what the lookup shows and
    // returns of them.
    cases[0].reset();
    const qint64 raw = db.value(QStringLiteral(
        "select sum(length(cast(wo.wo_id as varchar(20))) + length(cast(coalesce(wr.cost_est_total, 0) as varchar(40))) "
        "+ length(cast(coalesce(wr.cost_labor, 0) as varchar(40))) + length(cast(coalesce(wr.cost_other, 0) as varchar(40))) "
        "+ length(cast(coalesce(wr.cost_parts, 0) as varchar(40))) + length(cast(coalesce(wr.cost_tools, 0) as varchar(40))) "
        "+ length(cast(coalesce(wr.cost_total, 0) as varchar(40)))) from wo inner join wr on wo.wo_id = wr.wo_id")).toLongLong();
    ReleaseDB();
    const QStringList connect = bench::connectArguments(db) << db.odbcConnectString();
    const bench::Growth roll = bench::growthInFreshProcess(connect + QStringList{QStringLiteral("wocosts")});
    const bench::Growth rollPlain = bench::growthInFreshProcess(connect + QStringList{QStringLiteral("wocosts-plain")});
    // Where the server sums the data, both sides grow by a few pages of the
    // allocator's; a ratio of such figures says nothing about the roll-up.
    const qint64 kComparable = 256 * 1024;
    const QString rollRatio = std::max(roll.bytes, rollPlain.bytes) < kComparable
        ? QStringLiteral("both under 0.25 MB, too small to compare")
        : QStringLiteral("ours/baseline %1 (target <= 2)")
              .arg(double(std::max<qint64>(roll.bytes, 1)) / double(std::max<qint64>(rollPlain.bytes, 1)), 0, 'f', 2);
    std::printf("%-40s peak grew %.2f MB against %.2f MB: %s; baseline: the set-based "
                "SQL by plain ODBC; %.1f MB of data summed\n",
                qPrintable(label + QStringLiteral(" UpdateWOCosts memory")), roll.bytes / 1e6, rollPlain.bytes / 1e6,
                qPrintable(rollRatio), raw / 1e6);
    const bench::Growth page = bench::growthInFreshProcess(connect + QStringList{QStringLiteral("lookup")});
    const bench::Growth pagePlain = bench::growthInFreshProcess(
        connect + QStringList{QStringLiteral("lookup-plain"), bench::pagedConnectString(db)});
    std::printf("%-40s peak grew %.2f MB against %.2f MB (%lld and %lld rows): ours/baseline %.2f (target <= 1.2); "
                "baseline: 256 rows by plain ODBC, only the shown and returned columns read\n",
                qPrintable(label + QStringLiteral(" lookup first page memory")), page.bytes / 1e6, pagePlain.bytes / 1e6,
                qlonglong(page.units), qlonglong(pagePlain.units),
                pagePlain.bytes > 0 ? double(page.bytes) / double(pagePlain.bytes) : 0.0);
    ok = ok && roll.ok && rollPlain.ok && page.ok && pagePlain.ok;
    return ok;
}

// One memory step: <engine code> <connect string> <user> <plain ODBC connect string> <step>
// [<plain ODBC connect string for a long list read a part at a time>].
int memoryStep(const QStringList& a)
{
    if (a.size() < 5 || !bench::connectProgram(a[0], a[1], a[2]))
        return 1;
    gsOptPartsMode = QStringLiteral("S");
    const QString step = a[4];
    if (step == QLatin1String("wocosts")) {
        const qint64 before = bench::residentBytes();
        modTavrin::UpdateWOCosts(nullptr, 0);
        bench::printGrowth(before, 0);
    } else if (step == QLatin1String("wocosts-plain")) {
        bench::FairOdbc plain(a[3]);
        const qint64 before = bench::residentBytes();
        plain.transaction(bench::setwise::woCosts(a[0] == QLatin1String("PGSQL")));
        bench::printGrowth(before, 0);
    } else if (step == QLatin1String("lookup")) {
        // The first list stays open: nothing it freed is there to be reused.
        frmLookup first;
        setUpLookup(first, kFewRequests);
        first.Form_Activate();
        frmLookup dlg;
        setUpLookup(dlg);
        const qint64 before = bench::residentBytes();
        dlg.Form_Activate();
        bench::printGrowth(before, dlg.RowCount());
    } else if (step == QLatin1String("lookup-plain")) {
        const QString sql = lookupSource();
        bench::FairOdbc plain(a.value(5, a[3]));
        bench::Table first(int(std::size(kLookupShown)));
        plain.read(lookupSource(kFewRequests), [&first](const bench::Table& block) { keepShown(block, first); }, 256,
                   kLookupKept);
        bench::Table shown(int(std::size(kLookupShown)));
        const qint64 before = bench::residentBytes();
        plain.read(sql, [&shown](const bench::Table& block) { keepShown(block, shown); }, 256, kLookupKept);
        bench::printGrowth(before, shown.rows());
    } else {
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine, memoryStep);
}

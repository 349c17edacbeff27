// The query layer against plain ODBC as a competent hand writes it, and the
// native client library as the floor, on a SQLite file on disk and (when the
// test script's private server is running, TAVRIN_TEST_PGHOST/PORT/USER)
// PostgreSQL, through the data source the program registers:
//   fetch:  a 100,000-row result of six columns read through clsDBINST and
//           GetField, every value kept, against columns bound as narrow
//           characters and fetched in blocks of 256 rows (bench::FairOdbc),
//           and against sqlite3 / libpq reading the same query;
//   update: 10,000 single-row updates through sSqlDirect, against one
//           prepared statement with the key as a bound parameter.
// The values of both sides are compared first (the fetch row by row, the
// updates by the values they leave). At least five interleaved pairs
// (TAVRIN_BENCH_PAIRS); each figure is our time over the baseline's, min,
// median and max (target: the fetch at most 1.11, i.e. at least 0.9 of the
// baseline's speed). Not part of the test run.
#include "bench/Baseline.h"
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modOdbcDsnRegEntry.h"
#include "core/modTavrin.h"
#include "platform/regional.h"
#include "tests/platform/OdbcTestDb.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

namespace {

constexpr int kRows = 100000;
// TAVRIN_BENCH_UPDATES: the number of single-row updates (10,000; 0 leaves
// them out). On a SQLite file each commits to disk on its own, on both sides.
const int kUpdates = qEnvironmentVariableIsSet("TAVRIN_BENCH_UPDATES")
    ? qEnvironmentVariableIntValue("TAVRIN_BENCH_UPDATES")
    : 10000;
const char* const kQuery = "select id, code, amt, d, hrs, descr from bt order by id";
const QStringList kFields = {"id", "code", "amt", "d", "hrs", "descr"};

// Every row of the query through the layer, every value read by GetField.
QList<QStringList> layerRows(const QString& sql, int columns)
{
    QList<QStringList> rows;
    clsDBINST q;
    q.sSql(sql);
    while (goDB().SnapshotOK(q.inst)) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << goDB().GetField(QString(), q.inst, c);
        rows << row;
        goDB().MoveNext(q.inst);
    }
    return rows;
}

void fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

bool run(const QString& engine, const QString& folder, int pairs)
{
    odbctest::EngineDb db(engine, folder);
    if (!db.ok()) {
        std::fprintf(stderr, "%s: no database: %s\n", qPrintable(engine), qPrintable(db.error()));
        return false;
    }
    const bool sqlite = engine == QLatin1String("SQLITE");
    const QString fill = sqlite
        ? QStringLiteral("insert into bt with recursive c(i) as (select 1 union all select i + 1 from c where i < %1) "
                         "select i, 'CODE' || i, i * 0.25, date('2000-01-01', '+' || (i % 3000) || ' days'), i * 0.5, "
                         "'Description of row ' || i from c").arg(kRows)
        : QStringLiteral("insert into bt select i, 'CODE' || i, i * 0.25, date '2000-01-01' + (i % 3000), i * 0.5, "
                         "'Description of row ' || i from generate_series(1, %1) i").arg(kRows);
    if (!db.run({"create table bt (id integer primary key, code varchar(32), amt numeric(12,2), d date, "
                 "hrs real, descr varchar(60))", fill}))
        return false;

    // The data source as the program registers it, and the layer on it.
    const QString dsn = QStringLiteral("Bench_") + engine;
    modOdbcDsnRegEntry::RegisterDsn({gsAfmVersion, dsn, db.folder(), db.engineType(),
                                     sqlite ? "Single-User" : "Multi-User", QString(), db.server(), db.name()});
    modDbLogin::SetUserName(db.user());
    gsDbEngine = engine;
    gsConnect = QStringLiteral("ODBC;") + dsn;
    ReleaseDB();
    goDB().Init();
    if (!gbConnected) {
        std::fprintf(stderr, "%s: cannot connect: %s\n", qPrintable(engine), qPrintable(goDB().sError));
        return false;
    }
    bench::FairOdbc fair(QStringLiteral("DSN=%1;UID=%2").arg(dsn, db.user()));
    if (!fair.ok())
        return false;
    std::unique_ptr<bench::NativeSqlite> lite;
    std::unique_ptr<bench::NativePq> pq;
    if (sqlite)
        lite = std::make_unique<bench::NativeSqlite>(db.file());
    else
        pq = std::make_unique<bench::NativePq>(odbctest::pgHost(), odbctest::pgPort(), db.user(), db.name());
    const QString label = sqlite ? QStringLiteral("SQLite file") : QStringLiteral("PostgreSQL");
    const QString nativeName = sqlite ? QStringLiteral("sqlite3 library") : QStringLiteral("libpq");
    auto native = [&](bench::Table& t) { return sqlite ? lite->read(QString::fromLatin1(kQuery), t) : pq->read(QString::fromLatin1(kQuery), t); };

    // The same values first.
    {
        const QList<QStringList> ours = layerRows(QString::fromLatin1(kQuery), int(kFields.size()));
        bench::Table t;
        QString difference;
        if (!fair.read(QString::fromLatin1(kQuery), t) || !bench::sameValues(ours, bench::rowsOf(t), &difference))
            fail(label + QStringLiteral(" fetch: values differ from plain ODBC: ") + difference);
        bench::Table n;
        if (!native(n) || !bench::sameValues(ours, bench::rowsOf(n), &difference))
            fail(label + QStringLiteral(" fetch: values differ from ") + nativeName + QStringLiteral(": ") + difference);
    }

    auto layerFetch = [&] {
        clsDBINST q;
        q.sSql(QString::fromLatin1(kQuery));
        qint64 rows = 0;
        QString kept;  // every value read out as the program reads it
        while (goDB().SnapshotOK(q.inst)) {
            for (int c = 0; c < kFields.size(); ++c)
                kept = goDB().GetField(QString(), q.inst, c);
            goDB().MoveNext(q.inst);
            ++rows;
        }
        if (rows != kRows)
            fail(label + QStringLiteral(" layer fetch: wrong row count"));
    };
    bench::Table kept;
    bench::report(label + QStringLiteral(" fetch 100,000 rows"),
                  bench::interleaved(pairs, [&] { kept.clear(0); }, layerFetch,
                                     [&] { fair.read(QString::fromLatin1(kQuery), kept); }),
                  QStringLiteral("plain ODBC, narrow columns in blocks of 256"), QStringLiteral("<= 1.11"));
    bench::report(label + QStringLiteral(" fetch 100,000 rows"),
                  bench::interleaved(pairs, [&] { kept.clear(0); }, layerFetch, [&] { native(kept); }), nativeName);

    if (kUpdates <= 0) {
        ReleaseDB();
        return true;
    }
    // Updates: the same values left by both.
    const QString amounts = QStringLiteral("select id, amt from bt where id <= %1 order by id").arg(kUpdates);
    auto layerUpdates = [&] {
        qint64 changed = 0;
        for (int i = 1; i <= kUpdates; ++i) {
            goDB().sSqlDirect(QStringLiteral("update bt set amt = amt + 1 where id = %1").arg(i));
            changed += goDB().lLastDirectRows;
        }
        if (changed != kUpdates)
            fail(label + QStringLiteral(" layer updates: wrong row count"));
    };
    bench::FairOdbc::Prepared update(fair, QStringLiteral("update bt set amt = amt + 1 where id = ?"));
    auto fairUpdates = [&] {
        qint64 changed = 0;
        for (int i = 1; i <= kUpdates; ++i) {
            update.run({std::to_string(i)});
            changed += update.rowsChanged();
        }
        if (changed != kUpdates)
            fail(label + QStringLiteral(" plain updates: wrong row count"));
    };
    {
        const QList<QStringList> before = bench::rowsOf(fair.read(amounts));
        layerUpdates();
        const QList<QStringList> byLayer = bench::rowsOf(fair.read(amounts));
        fairUpdates();
        const QList<QStringList> byPlain = bench::rowsOf(fair.read(amounts));
        for (qsizetype i = 0; i < before.size(); ++i)
            if (byLayer[i][1].toDouble() != before[i][1].toDouble() + 1
                || byPlain[i][1].toDouble() != before[i][1].toDouble() + 2)
                fail(label + QStringLiteral(" updates: row %1 holds %2, %3 after %4").arg(before[i][0], byLayer[i][1], byPlain[i][1], before[i][1]));
    }
    bench::report(label + QStringLiteral(" update %1 rows").arg(QLocale(QLocale::English).toString(kUpdates)), bench::interleaved(pairs, [] {}, layerUpdates, fairUpdates),
                  QStringLiteral("plain ODBC, one prepared statement with a bound key"));
    ReleaseDB();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testsupport::TestEnvironment env;  // private HOME, ODBC ini and settings
    bench::PrintedBoxes boxes;
    modTavrin::ResetGlobals();
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gsAfmVersion = QStringLiteral("12");
    platform::setShortDateFormat(QStringLiteral("yyyy-MM-dd"));  // dates compare as the baselines read them
    const int pairs = std::max(5, bench::envInt("TAVRIN_BENCH_PAIRS", 5));
    // The SQLite file lies on disk, in the private environment's folder: the
    // commits cost what they cost a user.
    bool ok = run(QStringLiteral("SQLITE"), env.root() + QStringLiteral("/bench"), pairs);
    if (odbctest::pgAvailable())
        ok = run(QStringLiteral("PGSQL"), QString(), pairs) && ok;
    else
        std::printf("PostgreSQL skipped: no server (TAVRIN_TEST_PGHOST/PORT unset)\n");
    return ok ? 0 : 1;
}

// The query layer against the fastest natural plain ODBC loop, on a SQLite
// file on disk and (when the test script's private server is running,
// TAVRIN_TEST_PGHOST/PORT/USER) PostgreSQL:
//   fetch:  a 100,000-row result read through clsDBINST and GetField, against
//           columns bound as wide characters and fetched in blocks of 256 rows
//           (SQL_ATTR_ROW_ARRAY_SIZE), every value kept in memory as the
//           layer keeps it (bench::Plain::fetch);
//   update: 10,000 single-row updates through sSqlDirect, against one
//           prepared statement with a bound parameter, executed 10,000 times.
// Both sides check their row counts. Layer and baseline run interleaved, at
// least five pairs (TAVRIN_BENCH_PAIRS); the figure is baseline time / layer
// time per pair (1.0 = as fast, target >= 0.9), min, median and max.
// Not part of the test run.
#include "bench/BenchSupport.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modOdbcDsnRegEntry.h"
#include "core/modTavrin.h"
#include "platform/odbc.h"
#include "tests/platform/OdbcTestDb.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kUpdates = 10000;
const char* const kQuery = "select id, code, amt, d, hrs, descr from bt";
const QStringList kFields = {"id", "code", "amt", "d", "hrs", "descr"};

// The baseline's updates: one prepared statement, the key as a bound
// parameter. Gives the rows changed in all.
qint64 plainUpdates(SQLHDBC dbc)
{
    SQLHSTMT st = SQL_NULL_HANDLE;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLPrepare(st, (SQLCHAR*)"update bt set amt = amt + 1 where id = ?", SQL_NTS);
    SQLINTEGER id = 0;
    SQLLEN ind = 0;
    SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &ind);
    qint64 changed = 0;
    for (int i = 1; i <= kUpdates; ++i) {
        id = i;
        if (SQL_SUCCEEDED(SQLExecute(st))) {
            SQLLEN n = 0;
            SQLRowCount(st, &n);
            changed += n;
        }
        SQLFreeStmt(st, SQL_CLOSE);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return changed;
}

void check(bool ok, const QString& what)
{
    if (!ok) {
        std::fprintf(stderr, "row count wrong: %s\n", qPrintable(what));
        std::exit(1);
    }
}

bool run(const QString& engine, const QString& folder, int pairs)
{
    odbctest::EngineDb db(engine, folder);
    if (!db.ok()) {
        std::fprintf(stderr, "%s: no database: %s\n", qPrintable(engine), qPrintable(db.error()));
        return false;
    }
    const QString fill = engine == QLatin1String("SQLITE")
        ? QStringLiteral("insert into bt with recursive c(i) as (select 1 union all select i + 1 from c where i < %1) "
                         "select i, 'CODE' || i, i * 0.25, date('2000-01-01', '+' || (i % 3000) || ' days'), i * 0.5, "
                         "'Description of row ' || i from c").arg(kRows)
        : QStringLiteral("insert into bt select i, 'CODE' || i, i * 0.25, date '2000-01-01' + (i % 3000), i * 0.5, "
                         "'Description of row ' || i from generate_series(1, %1) i").arg(kRows);
    if (!db.run({"create table bt (id integer primary key, code varchar(32), amt numeric(12,2), d date, "
                 "hrs real, descr varchar(60))", fill}))
        return false;

    const QString dsn = QStringLiteral("Bench_") + engine;
    modOdbcDsnRegEntry::RegisterDsn(dsn, db.folder(), db.engineType(),
                                    engine == "SQLITE" ? "Single-User" : "Multi-User", QString(), db.server(), db.name());
    modDbLogin::SetUserName(db.user());
    gsDbEngine = engine;
    gsConnect = QStringLiteral("ODBC;") + dsn;
    ReleaseDB();
    goDB().Init();
    if (!gbConnected) {
        std::fprintf(stderr, "%s: cannot connect: %s\n", qPrintable(engine), qPrintable(goDB().sError));
        return false;
    }
    bench::Plain plain(QStringLiteral("DSN=%1;UID=%2").arg(dsn, db.user()));
    if (!plain.ok()) {
        std::fprintf(stderr, "%s: plain ODBC cannot connect\n", qPrintable(engine));
        return false;
    }
    const QString label = engine == QLatin1String("SQLITE") ? QStringLiteral("SQLite file") : QStringLiteral("PostgreSQL");

    std::u16string kept;
    std::vector<qint64> ends;
    auto invert = [](bench::PairResult r) {
        for (double& x : r.ratios)
            x = x > 0 ? 1.0 / x : 0;
        return r;
    };
    const bench::PairResult fetch = invert(bench::interleaved(
        pairs, [&] { kept.clear(); ends.clear(); },
        [&] {
            clsDBINST q;
            q.sSql(QString::fromLatin1(kQuery));
            qint64 rows = 0;
            qsizetype chars = 0;
            while (goDB().SnapshotOK(q.inst)) {
                for (const QString& f : kFields)
                    chars += goDB().GetField(f, q.inst).size();
                goDB().MoveNext(q.inst);
                ++rows;
            }
            check(rows == kRows && chars > 0, QStringLiteral("layer fetch"));
        },
        [&] { check(plain.fetch(QString::fromLatin1(kQuery), -1, kept, ends) == kRows, QStringLiteral("plain fetch")); }));
    bench::report(label + QStringLiteral(" fetch 100,000 rows"), fetch, "baseline / layer, target >= 0.9");

    const bench::PairResult update = invert(bench::interleaved(
        pairs, [] {},
        [&] {
            qint64 changed = 0;
            for (int i = 1; i <= kUpdates; ++i) {
                goDB().sSqlDirect(QStringLiteral("update bt set amt = amt + 1 where id = %1").arg(i));
                changed += goDB().lLastDirectRows;
            }
            check(changed == kUpdates, QStringLiteral("layer updates"));
        },
        [&] { check(plainUpdates(plain.dbc()) == kUpdates, QStringLiteral("plain updates")); }));
    bench::report(label + QStringLiteral(" update 10,000 rows"), update, "baseline / layer, target >= 0.9");
    ReleaseDB();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testsupport::TestEnvironment env;  // private HOME, ODBC ini and settings
    modTavrin::ResetGlobals();
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gsAfmVersion = QStringLiteral("12");
    bool ok = false;
    const int pairs = std::max(5, qEnvironmentVariableIntValue("TAVRIN_BENCH_PAIRS", &ok));
    // The SQLite file lies on disk, in the private environment's folder: the
    // commits cost what they cost a user.
    ok = run(QStringLiteral("SQLITE"), env.root() + QStringLiteral("/bench"), pairs);
    if (odbctest::pgAvailable())
        ok = run(QStringLiteral("PGSQL"), QString(), pairs) && ok;
    else
        std::printf("PGSQL   skipped: no server (TAVRIN_TEST_PGHOST/PORT unset)\n");
    return ok ? 0 : 1;
}

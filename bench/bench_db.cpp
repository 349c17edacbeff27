// The query layer against plain ODBC, on SQLite and (when the test script's
// private server is running, TAVRIN_TEST_PGHOST/PORT/USER) PostgreSQL:
//   fetch:  a 100,000-row result read through clsDBINST and GetField, against
//           SQLExecDirect + SQLFetch + SQLGetData into a character buffer;
//   update: 10,000 single-row updates through sSqlDirect, against
//           SQLExecDirect on one statement handle.
// Each figure is the best of three runs; the ratio is the layer's throughput
// over the plain loop's (1.0 = as fast). Not part of the test run.
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modOdbcDsnRegEntry.h"
#include "core/modTavrin.h"
#include "platform/odbc.h"
#include "tests/platform/OdbcTestDb.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRows = 100000;
constexpr int kUpdates = 10000;
const char* const kQuery = "select id, code, amt, d, hrs, descr from bt";
const QStringList kFields = {"id", "code", "amt", "d", "hrs", "descr"};

double bestOf3(const std::function<void()>& run)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

struct PlainOdbc {
    SQLHENV env = SQL_NULL_HANDLE;
    SQLHDBC dbc = SQL_NULL_HANDLE;
    explicit PlainOdbc(const QString& connect)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        const QByteArray cs = connect.toUtf8();
        SQLDriverConnect(dbc, nullptr, (SQLCHAR*)cs.constData(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    }
    ~PlainOdbc()
    {
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    long fetchAll()
    {
        SQLHSTMT st;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        SQLExecDirect(st, (SQLCHAR*)kQuery, SQL_NTS);
        SQLSMALLINT cols = 0;
        SQLNumResultCols(st, &cols);
        char buf[512];
        SQLLEN ind;
        long bytes = 0;
        while (SQL_SUCCEEDED(SQLFetch(st)))
            for (SQLUSMALLINT c = 1; c <= cols; ++c)
                if (SQL_SUCCEEDED(SQLGetData(st, c, SQL_C_CHAR, buf, sizeof(buf), &ind)) && ind > 0)
                    bytes += long(ind);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return bytes;
    }
    void updates()
    {
        SQLHSTMT st;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        for (int i = 1; i <= kUpdates; ++i) {
            const QByteArray sql = QStringLiteral("update bt set amt = amt + 1 where id = %1").arg(i).toUtf8();
            SQLExecDirect(st, (SQLCHAR*)sql.constData(), SQL_NTS);
            SQLFreeStmt(st, SQL_CLOSE);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    }
};

bool run(const QString& engine, const QString& folder)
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
    PlainOdbc plain(QStringLiteral("DSN=%1;UID=%2").arg(dsn, db.user()));

    long layerRows = 0;
    const double layerFetch = bestOf3([&] {
        clsDBINST q;
        q.sSql(QString::fromLatin1(kQuery));
        layerRows = 0;
        qsizetype chars = 0;
        while (goDB().SnapshotOK(q.inst)) {
            for (const QString& f : kFields)
                chars += goDB().GetField(f, q.inst).size();
            goDB().MoveNext(q.inst);
            ++layerRows;
        }
        Q_UNUSED(chars);
    });
    const double plainFetch = bestOf3([&] { plain.fetchAll(); });

    const double layerUpdate = bestOf3([&] {
        for (int i = 1; i <= kUpdates; ++i)
            goDB().sSqlDirect(QStringLiteral("update bt set amt = amt + 1 where id = %1").arg(i));
    });
    const double plainUpdate = bestOf3([&] { plain.updates(); });
    ReleaseDB();

    std::printf("%-7s fetch  %6ld rows: layer %8.1f ms, plain %8.1f ms, ratio %.2f\n", qPrintable(engine), layerRows,
                layerFetch, plainFetch, plainFetch / layerFetch);
    std::printf("%-7s update %6d rows: layer %8.1f ms, plain %8.1f ms, ratio %.2f\n", qPrintable(engine), kUpdates,
                layerUpdate, plainUpdate, plainUpdate / layerUpdate);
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
    // The SQLite file lives in memory-backed storage when there is some, so
    // that the updates measure the layers rather than the disk's syncs.
    QTemporaryDir shm(QStringLiteral("/dev/shm/tavrin-bench-XXXXXX"));
    const QString folder = shm.isValid() ? shm.path() : env.root() + QStringLiteral("/bench");
    bool ok = run(QStringLiteral("SQLITE"), folder);
    if (odbctest::pgAvailable())
        ok = run(QStringLiteral("PGSQL"), QString()) && ok;
    else
        std::printf("PGSQL   skipped: no server (TAVRIN_TEST_PGHOST/PORT unset)\n");
    return ok ? 0 : 1;
}

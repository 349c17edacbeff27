// The printed work order's document for 200 selected requests with their
// resources, built in memory (no rendering), against the same selection,
// lookup and resource queries through plain ODBC (SQLExecDirect, SQLFetch,
// SQLGetData of every column) in the same run; on SQLite and, when the test
// script's private server runs (TAVRIN_TEST_PGHOST/PORT/USER), PostgreSQL.
// Interleaved pairs (TAVRIN_BENCH_PAIRS, 7 by default, at least 5); the figure
// is layer time / plain time per pair, min, median and max (target: at most
// 1.5). Beside it: the six resource
// queries per request alone, through the layer against plain ODBC, and the
// time to render the built document into a PDF file. Not part of the test run.
#include "bench/BenchSupport.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "reports/frmPrintWO.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/PrintSurface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRequests = 200;
const int kPairs = std::max(5, bench::envInt("TAVRIN_BENCH_PAIRS", 7));

// The fixture: 200 requests in 20 work orders, every one with a row of each
// resource kind, every second one with equipment and a PM procedure.
QString fixtureSql()
{
    QStringList s;
    s << "insert into tr (tr_id, description) values ('PLUMB', 'Plumbing')"
      << "insert into tl (tool_id, tool_type) values ('WRENCH-1', 'WRENCH')"
      << "insert into tt (tool_type, description) values ('WRENCH', 'Pipe wrench')"
      << "insert into pt (part_id, description) values ('VALVE-12', 'Gate valve')"
      << "insert into cf (cf_id, name) values ('SMITH', 'Pat Smith')"
      << "insert into eq (eq_id, eq_std, num_serial, use1) values ('AHU-1', 'AHU', 'SN-1', 'Cooling')"
      << "insert into pmp (pmp_id, description) values ('PM-AHU', 'Quarterly service')"
      << "insert into em (em_id, phone) values ('JONES', '555-0142')"
      << "insert into dp (dv_id, dp_id, name) values ('OPS', 'FAC', 'Facilities')";
    for (int i = 1; i <= kRequests; ++i) {
        const QString id = QString::number(10000 + i);
        const bool eq = i % 2 == 0;
        s << QStringLiteral("insert into wr (wr_id, wo_id, status, requestor, priority, pmp_id, eq_id, bl_id, dp_id, "
                            "description, tvn_notes, cf_notes, date_requested, time_requested) values (%1, %2, 'AA', "
                            "'JONES', 2, %3, %4, 'HQ', 'FAC', 'Leaking valve in room %1', 'Key at desk', 'Shut water', "
                            "'2026-03-04', '14:05:09')")
                 .arg(id, QString::number(20000 + i / 10), eq ? "'PM-AHU'" : "null", eq ? "'AHU-1'" : "null");
        s << QStringLiteral("insert into wrtr (wr_id, tr_id, date_assigned, time_assigned, hours_est) values (%1, 'PLUMB', '2026-03-05', '08:30:00', 2)").arg(id)
          << QStringLiteral("insert into wrtl (wr_id, tool_id, date_assigned, time_assigned, hours_est) values (%1, 'WRENCH-1', '2026-03-05', '09:00:00', 1)").arg(id)
          << QStringLiteral("insert into wrpt (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_running_reserved) values (%1, 'VALVE-12', '2026-03-05', '10:00:00', 2, 1)").arg(id)
          << QStringLiteral("insert into tvn_wrpt (wrpt_id, wr_id, tvn_type, ni_type, part_code, qty_estimated, comments) values (%1, %1, 'NI', 'RENT', 'LIFT', 1, 'Lift')").arg(id)
          << QStringLiteral("insert into wrcf (wr_id, cf_id, date_assigned, time_assigned, hours_est, comments) values (%1, 'SMITH', '2026-03-05', '13:15:00', 3, 'Seized')").arg(id)
          << QStringLiteral("insert into wrtt (wr_id, tool_type, date_assigned, time_assigned, hours_est) values (%1, 'WRENCH', '2026-03-05', '11:00:00', 1)").arg(id);
    }
    return s.join(";\n") + ";";
}

QString idList()
{
    QStringList ids;
    for (int i = 1; i <= kRequests; ++i)
        ids << QString::number(10000 + i);
    return ids.join(',');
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
    // Every row of the query, every column as text.
    QList<QStringList> rows(const QString& sql)
    {
        QList<QStringList> out;
        SQLHSTMT st;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        const QByteArray q = sql.toUtf8();
        SQLExecDirect(st, (SQLCHAR*)q.constData(), SQL_NTS);
        SQLSMALLINT cols = 0;
        SQLNumResultCols(st, &cols);
        char buf[4096];
        SQLLEN ind;
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            QStringList r;
            for (SQLUSMALLINT c = 1; c <= cols; ++c)
                r << (SQL_SUCCEEDED(SQLGetData(st, c, SQL_C_CHAR, buf, sizeof(buf), &ind)) && ind > 0
                          ? QString::fromUtf8(buf, int(ind))
                          : QString());
            out << r;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return out;
    }
};

// The six resource queries of one request.
QStringList resourceQueries(const QString& id)
{
    return {
        "SELECT WRTR.*, TR.description FROM WRTR INNER JOIN TR ON WRTR.tr_id = TR.tr_id where wr_id = " + id,
        "SELECT WRTL.*, WRTL.wr_id, TL.tool_id, TL.tool_type FROM WRTL INNER JOIN TL ON WRTL.tool_id = TL.tool_id where WRTL.wr_id = " + id,
        "SELECT WRPT.*, PT.description FROM WRPT INNER JOIN PT ON WRPT.part_id = PT.part_id where wr_id = " + id,
        "SELECT * FROM TVN_WRPT where wr_id = " + id + " and tvn_type = 'NI'",
        "SELECT WRCF.*, CF.name FROM WRCF INNER JOIN CF ON WRCF.cf_id = CF.cf_id where wr_id = " + id,
        "SELECT WRTT.*, TT.description FROM WRTT INNER JOIN TT ON WRTT.tool_type = TT.tool_type where wr_id = " + id,
    };
}

// The queries of one print run, in the program's order.
long plainRun(PlainOdbc& db)
{
    long cells = 0;
    const QList<QStringList> wr = db.rows("select * FROM WR where wr_id in (" + idList() + ")");
    for (const QStringList& r : wr) {
        const QString id = r.value(0);
        for (const QString& q : resourceQueries(id))
            for (const QStringList& row : db.rows(q))
                cells += row.size();
        // The lookups the page makes: PM description, the requestor's phone
        // (the request has none), the department, and three of the equipment.
        QStringList lookups = {"select description from PMP where pmp_id = 'PM-AHU'",
                               "select phone from EM where em_id = 'JONES'",
                               "select dp_id from DP where dp_id = 'FAC'"};
        if (r.contains("AHU-1"))
            lookups << "select num_serial from EQ where eq_id = 'AHU-1'" << "select use1 from EQ where eq_id = 'AHU-1'"
                    << "select eq_std from EQ where eq_id = 'AHU-1'";
        else
            lookups.removeFirst();
        for (const QString& q : lookups)
            cells += db.rows(q).size();
    }
    cells += db.rows("select * FROM TVN_LINKS where wr_id in ( " + idList() + ") and to_attach = 1").size();
    return cells;
}

void runEngine(testsupport::DbEngine engine)
{
    testsupport::FixtureDb db(engine);
    if (!db.isValid()) {
        std::printf("%s: fixture failed: %s\n", qPrintable(testsupport::FixtureDb::engineName(engine)),
                    qPrintable(db.errorText()));
        return;
    }
    if (!db.exec(fixtureSql())) {
        std::printf("fixture rows failed\n");
        return;
    }
    ReleaseDB();
    gsDbEngine = db.engineCode();
    gsConnect = QStringLiteral("ODBC;") + db.dsn();
    gsDSN = gsConnect;
    modDbLogin::SetUserName(db.user());
    goStatusLookup.reset();
    goPriorityLookup.reset();
    modTavrin::LoadCodeLookups();
    gsOptPartsMode = "S";
    giOptPrintNotes = 1;
    giOptPrintCFNotes = 1;
    gsOptSig1 = "Signed: ____________";
    giPrintWO = 1;
    giPrintAttach = 1;

    int pages = 0;
    std::unique_ptr<frmPrintWO> last;
    PlainOdbc plain(db.odbcConnectString());
    long cells = 0;
    const QString name = testsupport::FixtureDb::engineName(engine);
    const auto none = [] {};
    const bench::PairResult document = bench::interleaved(
        kPairs, none,
        [&] {
            auto f = std::make_unique<frmPrintWO>();
            f->sKeyListSelected = "WR;" + idList();
            f->ProcessReport();
            pages = f->vsP->PageCount();
            last = std::move(f);
        },
        [&] { cells = plainRun(plain); });
    // Where the time goes: the six resource queries per request through the
    // query layer alone, without the page, against the same queries plain.
    frmPrintWO rows;
    const bench::PairResult resources = bench::interleaved(
        kPairs, none,
        [&] {
            for (int i = 1; i <= kRequests; ++i)
                rows.BuildResourceRows(QString::number(10000 + i));
        },
        [&] {
            long n = 0;
            for (int i = 1; i <= kRequests; ++i)
                for (const QString& q : resourceQueries(QString::number(10000 + i)))
                    n += plain.rows(q).size();
        });
    QTemporaryDir out;
    int n = 0;
    std::vector<double> pdf;
    for (int i = 0; i < kPairs; ++i)
        pdf.push_back(bench::timeMs([&] { last->vsP->PrintToPdf(out.filePath(QStringLiteral("wo%1.pdf").arg(++n))); }));
    const bench::Figures pdfMs = bench::Figures::of(pdf);

    std::printf("%s: %d requests, %d pages, %ld cells read by plain ODBC\n", qPrintable(name), kRequests, pages, cells);
    bench::report(name + QStringLiteral(" document in memory"), document,
                  "layer / plain ODBC queries, target <= 1.5");
    bench::report(name + QStringLiteral("   of it, resource queries"), resources, "layer / plain ODBC");
    std::printf("%-44s min %8.1f  median %8.1f  max %8.1f ms\n", qPrintable(name + QStringLiteral(" PDF rendering")),
                pdfMs.min, pdfMs.median, pdfMs.max);
    last.reset();
    ReleaseDB();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::TestEnvironment env;
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    runEngine(testsupport::DbEngine::SQLite);
    if (testsupport::FixtureDb::postgresAvailable())
        runEngine(testsupport::DbEngine::PostgreSQL);
    return 0;
}

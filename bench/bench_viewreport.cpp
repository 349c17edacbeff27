// A printed view of 10,000 work requests built in memory (the view file read,
// its field records from the dictionary, the query run through the query
// layer, every row laid out on the pages; no rendering), against the plain
// ODBC fetch of the same query (columns bound, rows in blocks) in the same
// run; on SQLite and, when the test script's private server runs,
// PostgreSQL. Interleaved pairs (TAVRIN_BENCH_PAIRS, 5 by default); the
// figure is build time / fetch time per pair, min, median and max (target: at
// most 3). The row counts of both are compared before timing. Beside it: the
// query through the layer alone. Not part of the test run.
#include "bench/Baseline.h"
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "platform/regional.h"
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

// The result's column names (lower case), as the driver describes them.
QStringList columnNames(SQLHDBC dbc, const QString& sql)
{
    QStringList names;
    SQLHSTMT st = SQL_NULL_HANDLE;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    const QByteArray q = sql.toUtf8();
    SQLPrepare(st, (SQLCHAR*)q.constData(), SQL_NTS);
    SQLSMALLINT n = 0;
    SQLNumResultCols(st, &n);
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(n); ++c) {
        SQLCHAR name[256];
        SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(st, c, name, sizeof(name), &len, &type, &size, &digits, &nullable);
        names << QString::fromUtf8(reinterpret_cast<const char*>(name), len).toLower();
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return names;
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

    bench::FairOdbc plain(db.odbcConnectString());
    bench::Table table;
    auto fetch = [&] { plain.read(sql, table); };

    // Before timing: the view prints every row, and the values it reads
    // through the query layer are the plain fetch's.
    buildView();
    fetch();
    QList<QStringList> ours;
    {
        DbViewRows rows(sql);
        while (rows.AtRow()) {
            QStringList r;
            for (const ViewField& f : report.model.aFields)
                if (!f.sName.isEmpty()) {
                    // Dates come in the program's short date format, the baseline's as stored.
                    const QString v = rows.Value(report.model.ValueColumn(f));
                    const QDate d = platform::parseShortDate(v);
                    r << (d.isValid() ? d.toString(Qt::ISODate) : v);
                }
            ours << r;
            rows.Next();
        }
    }
    const QStringList names = columnNames(plain.dbc(), sql);
    QList<int> columns;
    for (const ViewField& f : report.model.aFields)
        if (!f.sName.isEmpty())
            columns << int(names.indexOf(f.sName.toLower()));
    QList<QStringList> theirs;
    for (qint64 r = 0; r < table.rows(); ++r) {
        QStringList row;
        for (const int c : columns)
            row << (c < 0 ? QStringLiteral("(no column)") : table.text(r, c));
        theirs << row;
    }
    QString difference;
    if (built != kRows || table.rows() != kRows || !bench::sameValues(ours, theirs, &difference)) {
        std::printf("%s: the view printed %lld rows, the plain fetch read %lld (of %d) %s\n", qPrintable(name),
                    qint64(built), qint64(table.rows()), kRows, qPrintable(difference));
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

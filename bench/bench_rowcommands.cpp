// The search rows' commands against a fair baseline in the same run (a
// SQLite file on disk, and PostgreSQL when the test script's private server
// is running):
//   the close-out of 100 orders of 20 requests, each request with a row in
//   every resource table, one transaction per order, against the same
//   statements (the same reads, copies, sync marks and deletes) as a
//   competent hand sends them through plain ODBC: lists read in blocks of
//   narrow columns, the conflict lookup through one kept prepared statement,
//   every statement through one kept handle;
//   "WO_Calc" (UpdateWOCosts over 100,000 requests) and "CF_Names"
//   (UpdateAssignedCF over 250,000 labour rows) against the set-based SQL
//   that does the same work.
// Before timing both sides run once and what they leave is compared row by
// row. Each figure is our time over the baseline's (above 1 slower), min,
// median and max of the per-pair ratios.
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
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"
#include "workorder/CloseOut.h"

#include <QApplication>
#include <QHash>

#include <cstdio>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

// "insert into <table> select <select> from 1..n" (the number is i).
QString generate(bool pg, const QString& table, const QString& select, int n)
{
    if (pg)
        return QStringLiteral("insert into %1 select %2 from generate_series(1, %3) as n(i)").arg(table, select).arg(n);
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %3) "
                          "insert into %1 select %2 from n")
        .arg(table, select)
        .arg(n);
}

const QStringList kResourceTables = {"WRCF", "WRPT", "TVN_WRPT", "TVN_LINKS", "WRTL", "WRTR", "WRTT"};
const QStringList kHistoryTables = {"HWRCF", "HWRPT", "TVN_HWRPT", "TVN_HLINKS", "HWRTL", "HWRTR", "HWRTT"};

QStringList clearStatements()
{
    QStringList s;
    for (const char* t : {"WR", "WO", "HWO", "HWR", "TVN_CONFLICTS"})
        s << QStringLiteral("delete from ") + QLatin1String(t);
    for (const QString& t : kResourceTables + kHistoryTables)
        s << QStringLiteral("delete from ") + t;
    return s;
}

// Orders 1001.. with `per` requests each, a row in every resource table per request.
QStringList closeOutData(bool pg, int orders, int per)
{
    const int n = orders * per;
    const QString order = QStringLiteral("(1001 + (i - 1) / %1)").arg(per);
    QStringList s = clearStatements();
    s << generate(pg, "WO (wo_id, description, tvn_instance)", "1000 + i, 'order', 'tag'", orders);
    s << generate(pg, "WR (wr_id, wo_id, status, description, tvn_syncrecno)",
                  "i, " + order + ", 'Com', 'request', 500000 + i", n);
    s << generate(pg, "WRCF (wr_id, cf_id, date_assigned, time_assigned, hours_est)",
                  "i, 'CF', '2024-03-05', '10:00:00', 2", n);
    s << generate(pg, "WRPT (wr_id, part_id, date_assigned, time_assigned, qty_estimated, debited)",
                  "i, 'P1', '2024-03-05', '10:00:00', 1, 1", n);
    s << generate(pg, "TVN_WRPT (wrpt_id, wr_id, tvn_type, part_code, debited)", "i, i, 'NI', 'X', 1", n);
    s << generate(pg, "TVN_LINKS (link_id, wr_id, link_code, filename)", "i, i, 'L', '/tmp/f.jpg'", n);
    s << generate(pg, "WRTL (wr_id, tool_id, date_assigned, time_assigned)", "i, 'T', '2024-03-05', '10:00:00'", n);
    s << generate(pg, "WRTR (wr_id, tr_id, hours_est)", "i, 'TR', 1", n);
    s << generate(pg, "WRTT (wr_id, tool_type, hours_est)", "i, 'TT', 1", n);
    return s;
}

// The close-out of one order as a competent hand writes the same
// statements: the request list and the sync numbers read in blocks, each
// conflict looked up through one kept prepared statement, every statement
// through one kept handle, one transaction.
bool fairCloseOut(bench::FairOdbc& fair, bench::FairOdbc::Prepared& conflict, int wo,
                  const QHash<QString, QStringList>& columns)
{
    const bench::Table requests = fair.read(QStringLiteral("select wr_id from WR where wo_id = %1").arg(wo));
    QStringList ids;
    for (qint64 r = 0; r < requests.rows(); ++r)
        ids << requests.text(r, 0);
    const QString L = ids.join(QLatin1Char(','));
    const QString byOrder = QStringLiteral("(wo_id = %1)").arg(wo);
    const QString byRequests = QStringLiteral("(wr_id in (") + L + QStringLiteral("))");
    auto copy = [&](const QString& live, const QString& history, const QString& where) {
        const QString list = columns.value(live).join(QStringLiteral(", "));
        return QStringLiteral("INSERT INTO ") + history + QStringLiteral(" (") + list + QStringLiteral(") SELECT ")
               + list + QStringLiteral(" FROM ") + live + QStringLiteral(" WHERE ") + where;
    };
    fair.begin();
    bool ok = fair.exec(QStringLiteral("update WO set tvn_instance = null where ") + byOrder)
              && fair.exec(copy("WO", "HWO", byOrder));
    if (ok && !ids.isEmpty()) {
        std::vector<std::string> found;
        for (const char* t : {"WR", "WRCF", "WRTL", "WRTT", "WRTR", "WRPT", "TVN_WRPT"}) {
            const bench::Table numbers = fair.read(QStringLiteral("SELECT tvn_syncrecno From ") + QLatin1String(t)
                                                   + QStringLiteral(" WHERE ") + byRequests);
            for (qint64 r = 0; ok && r < numbers.rows(); ++r) {
                const QString n = numbers.text(r, 0);
                if (n.isEmpty())
                    continue;
                ok = conflict.run({n.toStdString()});
                ok = ok
                     && fair.exec(conflict.firstRow(found)
                                      ? QStringLiteral("update TVN_CONFLICTS set syncdecision = 'DEL' where SyncRecNo = ") + n
                                      : QStringLiteral("insert into TVN_CONFLICTS (syncrecno,syncdecision) values (") + n
                                            + QStringLiteral(",'DEL')"));
            }
        }
        ok = ok && fair.exec(QStringLiteral("delete From TVN_CONFLICTS WHERE ") + byRequests)
             && fair.exec(QStringLiteral("update WR set date_stat_chg = '2024-03-05', time_stat_chg = '10:00:00', "
                                         "status = 'Clo' WHERE ")
                          + byRequests)
             && fair.exec(copy("WR", "HWR", byRequests));
        for (int i = 0; ok && i < kResourceTables.size(); ++i)
            ok = fair.exec(copy(kResourceTables[i], kHistoryTables[i], byRequests))
                 && fair.exec(QStringLiteral("delete from ") + kResourceTables[i] + QStringLiteral(" WHERE ") + byRequests);
        ok = ok && fair.exec(QStringLiteral("delete from WR WHERE ") + byRequests);
    }
    ok = ok && fair.exec(QStringLiteral("delete from WO WHERE ") + byOrder)
         && fair.exec(QStringLiteral("update HWO set date_closed = '2024-03-05', time_closed = '10:00:00' where "
                                     "wo_id = %1 and date_closed is null")
                          .arg(wo));
    if (!ok) {
        SQLEndTran(SQL_HANDLE_DBC, fair.dbc(), SQL_ROLLBACK);
        fair.commit();
        return false;
    }
    return fair.commit();
}

// Where the two sides' results differ (empty when they agree).
QString difference(const QStringList& ours, const QStringList& theirs)
{
    qsizetype i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i])
        ++i;
    if (i == ours.size() && i == theirs.size())
        return QString();
    return QStringLiteral("%1 rows against %2; first difference: %3 / %4")
        .arg(ours.size())
        .arg(theirs.size())
        .arg(ours.value(i), theirs.value(i));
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
    bench::FairOdbc fair(db.odbcConnectString());
    if (!fair.ok())
        return false;
    bool ok = true;

    // --- close-out -------------------------------------------------------------------
    const int orders = std::max(2, 100 / scale);
    const int per = 20;
    QHash<QString, QStringList> columns;
    for (const QString& t : QStringList{"WO", "WR"} + kResourceTables)
        columns.insert(t, modCloseOut::TableColumns(t));  // read once, before timing
    const QStringList data = closeOutData(pg, orders, per);
    bench::FairOdbc::Prepared conflict(fair, QStringLiteral("select * from TVN_CONFLICTS where SyncRecNo = ?"));
    auto prepare = [&] { fair.transaction(data); };
    auto ours = [&] {
        for (int wo = 1001; wo <= 1000 + orders; ++wo)
            ok = modCloseOut::CloseOutOrder(QString::number(wo)).isEmpty() && ok;
    };
    auto theirs = [&] {
        for (int wo = 1001; wo <= 1000 + orders; ++wo)
            ok = fairCloseOut(fair, conflict, wo, columns) && ok;
    };
    // What the close-out leaves: every live and history table's rows (the
    // closing dates and times aside, which are the moment's).
    auto closedRows = [&] {
        QStringList rows;
        for (const QString& t : QStringList{"WO", "WR"} + kResourceTables)
            rows << t + QStringLiteral(": ") + db.value(QStringLiteral("select count(*) from ") + t);
        rows << db.query(QStringLiteral("select wo_id, description, tvn_instance from HWO order by wo_id"));
        rows << db.query(QStringLiteral("select wr_id, wo_id, status, description, tvn_syncrecno from HWR order by wr_id"));
        for (const QString& t : kHistoryTables)
            rows << t << db.query(QStringLiteral("select * from ") + t + QStringLiteral(" order by wr_id"));
        rows << db.query(QStringLiteral("select syncrecno, syncdecision from TVN_CONFLICTS order by syncrecno"));
        return rows;
    };
    prepare();
    ours();
    const QStringList byUs = closedRows();
    prepare();
    theirs();
    const QString differs = difference(byUs, closedRows());
    if (!differs.isEmpty() || !ok) {
        std::fprintf(stderr, "%s close-out: results differ: %s\n", qPrintable(label), qPrintable(differs));
        return false;
    }
    std::printf("%s: close-out of %d orders of %d requests, %lld rows compared\n", qPrintable(label), orders, per,
                qlonglong(byUs.size()));
    bench::report(label + QStringLiteral(" close-out"), bench::interleaved(pairs, prepare, ours, theirs),
                  QStringLiteral("the same statements by plain ODBC, one kept handle, a prepared lookup"),
                  QStringLiteral("<= 1.1"));

    // --- the two rebuilds against set-based SQL ----------------------------------------
    const int requests = 100000 / scale;
    const int labour = 250000 / scale;
    QStringList grow = clearStatements();
    grow << generate(pg, "WO (wo_id)", "i", requests / 10);
    grow << generate(pg, "WR (wr_id, wo_id, status, cost_est_total, cost_labor, cost_other, cost_parts, cost_tools, "
                         "cost_total)",
                     "i, 1 + (i - 1) / 10, 'I', i % 7, 1.25, 2.5, i % 3, 0.75, 10", requests);
    grow << generate(pg, "WRCF (wr_id, cf_id, date_assigned, time_assigned)",
                     QStringLiteral("1 + (i - 1) %% %1, 'CF' || i, '2024-03-05', '10:00:00'").arg(requests).replace("%%", "%"),
                     labour);
    fair.transaction(grow);
    std::printf("%s: %s requests, %s orders, %s labour rows\n", qPrintable(label),
                qPrintable(db.value("select count(*) from WR")), qPrintable(db.value("select count(*) from WO")),
                qPrintable(db.value("select count(*) from WRCF")));
    struct Rebuild {
        QString name;
        QString reset;
        std::function<void()> ours;
        QStringList setwise;
        QString result;
        bool lists = false;  // the results are lists whose order is the engine's
    };
    const QList<Rebuild> rebuilds = {
        {QStringLiteral("WO_Calc"),
         QStringLiteral("update WO set cost_estimated = 0, cost_labor = 0, cost_other = 0, cost_parts = 0, "
                        "cost_tools = 0, cost_total = 0"),
         [] { modTavrin::UpdateWOCosts(nullptr, 0); }, bench::setwise::woCosts(pg),
         QStringLiteral("select wo_id, round(cost_estimated, 2), round(cost_labor, 2), round(cost_other, 2), "
                        "round(cost_parts, 2), round(cost_tools, 2), round(cost_total, 2) from WO order by wo_id")},
        {QStringLiteral("CF_Names"), QStringLiteral("update WR set tvn_assigned_cf = null"),
         [] {
             qint16 len = 75;
             modTavrinCommon::UpdateAssignedCF(nullptr, QString(), len);
         },
         bench::setwise::assignedCF(pg), QStringLiteral("select wr_id, tvn_assigned_cf from WR order by wr_id"), true},
    };
    for (const Rebuild& r : rebuilds) {
        auto reset = [&] { fair.exec(r.reset); };
        auto result = [&] { return r.lists ? bench::sortedLists(db.query(r.result)) : db.query(r.result); };
        reset();
        r.ours();
        const QStringList byOurs = result();
        reset();
        fair.transaction(r.setwise);
        const QString differs = difference(byOurs, result());
        if (!differs.isEmpty()) {
            std::fprintf(stderr, "%s %s: results differ: %s\n", qPrintable(label), qPrintable(r.name), qPrintable(differs));
            ok = false;
            continue;
        }
        bench::report(label + QStringLiteral(" ") + r.name,
                      bench::interleaved(pairs, reset, r.ours, [&] { fair.transaction(r.setwise); }),
                      QStringLiteral("set-based SQL in one transaction"), QStringLiteral("<= 2"));
    }
    ReleaseDB();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine);
}

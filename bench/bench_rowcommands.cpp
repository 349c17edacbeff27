// The search rows' commands against plain SQL doing the same work through
// plain ODBC in the same run (a SQLite file on disk, and PostgreSQL when the
// test script's private server is running):
//   close-out of 100 orders of 20 requests, each request with a row in every
//   resource table, one transaction per order, against the same statements
//   (the same reads, copies, sync marks and deletes) sent by plain ODBC;
//   "WO_Calc" (UpdateWOCosts over 100,000 requests) and "CF_Names"
//   (UpdateAssignedCF over 250,000 labour rows) against plain ODBC reading
//   the same rows and sending the same updates, committed every 1000.
// Before timing, each pair runs once and both results are compared. The
// figure printed is baseline time / our time (1.0 = as fast; the targets are
// at least 0.67 for the close-out and 0.5 for the two rebuilds), min, median
// and max of the per-pair figures.
//
//   TAVRIN_BENCH_PAIRS (default 5), TAVRIN_BENCH_SCALE (default 1: full size;
//   N divides every row count by N).
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinCommon.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"
#include "workorder/frmCloseOut.h"

#include <QApplication>
#include <QHash>

#include <cstdio>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

using bench::generate;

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

// The close-out of one order by plain ODBC: the same statements, one transaction.
bool plainCloseOut(bench::Plain& plain, int wo, const QHash<QString, QStringList>& columns)
{
    std::u16string text;
    std::vector<qint64> ends;
    plain.fetch(QStringLiteral("select wr_id from WR where wo_id = %1").arg(wo), -1, text, ends);
    QStringList ids;
    qint64 start = 0;
    for (qint64 e : ends) {
        ids << QString::fromStdU16String(text.substr(size_t(start), size_t(e - start)));
        start = e;
    }
    const QString L = ids.join(QLatin1Char(','));
    const QString byOrder = QStringLiteral("(wo_id = %1)").arg(wo);
    const QString byRequests = QStringLiteral("(wr_id in (") + L + QStringLiteral("))");
    auto copy = [&](const QString& live, const QString& history, const QString& where) {
        const QString list = columns.value(live).join(QStringLiteral(", "));
        return QStringLiteral("INSERT INTO ") + history + QStringLiteral(" (") + list + QStringLiteral(") SELECT ")
               + list + QStringLiteral(" FROM ") + live + QStringLiteral(" WHERE ") + where;
    };
    SQLSetConnectAttr(plain.dbc(), SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0);
    bool ok = plain.exec(QStringLiteral("update WO set tvn_instance = null where ") + byOrder)
              && plain.exec(copy("WO", "HWO", byOrder));
    if (ok && !ids.isEmpty()) {
        for (const char* t : {"WR", "WRCF", "WRTL", "WRTT", "WRTR", "WRPT", "TVN_WRPT"}) {
            plain.fetch(QStringLiteral("SELECT tvn_syncrecno From ") + QLatin1String(t) + QStringLiteral(" WHERE ")
                            + byRequests,
                        -1, text, ends);
            start = 0;
            for (qint64 e : ends) {
                const QString n = QString::fromStdU16String(text.substr(size_t(start), size_t(e - start)));
                start = e;
                if (n.isEmpty())
                    continue;
                std::u16string found;
                std::vector<qint64> foundEnds;
                plain.fetch(QStringLiteral("select * from TVN_CONFLICTS where SyncRecNo = ") + n, -1, found, foundEnds);
                ok = ok
                     && plain.exec(foundEnds.empty()
                                       ? QStringLiteral("insert into TVN_CONFLICTS (syncrecno,syncdecision) values (")
                                             + n + QStringLiteral(",'DEL')")
                                       : QStringLiteral("update TVN_CONFLICTS set syncdecision = 'DEL' where SyncRecNo = ")
                                             + n);
            }
        }
        ok = ok && plain.exec(QStringLiteral("delete From TVN_CONFLICTS WHERE ") + byRequests)
             && plain.exec(QStringLiteral("update WR set date_stat_chg = '2024-03-05', time_stat_chg = '10:00:00', "
                                          "status = 'Clo' WHERE ")
                           + byRequests)
             && plain.exec(copy("WR", "HWR", byRequests));
        for (int i = 0; ok && i < kResourceTables.size(); ++i)
            ok = plain.exec(copy(kResourceTables[i], kHistoryTables[i], byRequests))
                 && plain.exec(QStringLiteral("delete from ") + kResourceTables[i] + QStringLiteral(" WHERE ")
                               + byRequests);
        ok = ok && plain.exec(QStringLiteral("delete from WR WHERE ") + byRequests);
    }
    ok = ok && plain.exec(QStringLiteral("delete from WO WHERE ") + byOrder)
         && plain.exec(QStringLiteral("update HWO set date_closed = '2024-03-05', time_closed = '10:00:00' where "
                                      "wo_id = %1 and date_closed is null")
                           .arg(wo));
    SQLEndTran(SQL_HANDLE_DBC, plain.dbc(), ok ? SQL_COMMIT : SQL_ROLLBACK);
    SQLSetConnectAttr(plain.dbc(), SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
    return ok;
}

// Reads rows of two columns by plain ODBC.
QVector<QPair<QString, QStringList>> plainRows(bench::Plain& plain, const QString& sql, int columns)
{
    std::u16string text;
    std::vector<qint64> ends;
    plain.fetch(sql, -1, text, ends);
    QVector<QPair<QString, QStringList>> rows;
    qint64 start = 0;
    QStringList current;
    for (qint64 e : ends) {
        current << QString::fromStdU16String(text.substr(size_t(start), size_t(e - start)));
        start = e;
        if (current.size() == columns) {
            rows.append({current.first(), current.mid(1)});
            current.clear();
        }
    }
    return rows;
}

// Statements in transactions of 1000, by plain ODBC.
void plainBatches(bench::Plain& plain, const QStringList& statements)
{
    for (qsizetype i = 0; i < statements.size(); i += 1000)
        plain.transaction(statements.mid(i, 1000));
}

void plainWOCosts(bench::Plain& plain)
{
    const auto rows = plainRows(plain,
                                QStringLiteral("SELECT WO.wo_id, SUM(WR.cost_est_total), SUM(WR.cost_labor), "
                                               "SUM(WR.cost_other), SUM(WR.cost_parts), SUM(WR.cost_tools), "
                                               "SUM(WR.cost_total) FROM WO INNER JOIN WR ON WO.wo_id = WR.wo_id "
                                               "GROUP BY WO.wo_id ORDER BY WO.wo_id"),
                                7);
    QStringList updates;
    for (const auto& r : rows) {
        auto n = [&r](int i) { return QString::number(r.second.at(i).toDouble(), 'g', 15); };
        updates << QStringLiteral("update WO set cost_estimated = %1, cost_labor = %2, cost_other = %3, cost_parts = "
                                  "%4, cost_tools = %5, cost_total = %6 where wo_id = %7")
                       .arg(n(0), n(1), n(2), n(3), n(4), n(5), r.first);
    }
    plainBatches(plain, updates);
}

void plainAssignedCF(bench::Plain& plain)
{
    const auto rows = plainRows(plain, QStringLiteral("SELECT wr_id, cf_id from WRCF order by wr_id"), 2);
    QStringList updates;
    QString current, list;
    auto write = [&]() {
        QString cut = list.left(75);
        if (cut.endsWith(QLatin1String(", ")))
            cut.chop(2);
        updates << QStringLiteral("update WR set tvn_assigned_cf = '") + cut.replace(QLatin1String("'"), QLatin1String("''"))
                       + QStringLiteral("' where wr_id = ") + current;
    };
    for (const auto& r : rows) {
        if (r.first != current) {
            if (!current.isEmpty())
                write();
            current = r.first;
            list.clear();
        }
        list += r.second.first() + QStringLiteral(", ");
    }
    if (!current.isEmpty())
        write();
    plainBatches(plain, updates);
}

void reportInverse(const QString& label, const bench::PairResult& r, const char* meaning)
{
    // Printed as baseline / ours: the inverse of each pair's ratio.
    bench::PairResult inverse = r;
    for (double& v : inverse.ratios)
        v = v > 0 ? 1.0 / v : 0;
    std::swap(inverse.measuredMs, inverse.baselineMs);
    bench::report(label, inverse, meaning);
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
    bench::Plain plain(db.odbcConnectString());
    if (!plain.ok()) {
        std::fprintf(stderr, "%s: plain ODBC cannot connect\n", qPrintable(label));
        return false;
    }
    bool ok = true;

    // --- close-out -------------------------------------------------------------------
    const int orders = std::max(2, 100 / scale);
    const int per = 20;
    QHash<QString, QStringList> columns;
    for (const QString& t : QStringList{"WO", "WR"} + kResourceTables)
        columns.insert(t, modCloseOut::TableColumns(t));  // read once, before timing
    const QStringList data = closeOutData(pg, orders, per);
    auto prepare = [&] { plain.transaction(data); };
    auto ours = [&] {
        for (int wo = 1001; wo <= 1000 + orders; ++wo)
            ok = modCloseOut::CloseOutOrder(QString::number(wo)).isEmpty() && ok;
    };
    auto theirs = [&] {
        for (int wo = 1001; wo <= 1000 + orders; ++wo)
            ok = plainCloseOut(plain, wo, columns) && ok;
    };
    auto historyCounts = [&] {
        QStringList counts;
        for (const QString& t : QStringList{"WO", "WR", "HWO", "HWR", "TVN_CONFLICTS"} + kHistoryTables)
            counts << t + QStringLiteral("=") + db.value(QStringLiteral("select count(*) from ") + t);
        return counts;
    };
    prepare();
    ours();
    const QStringList byUs = historyCounts();
    prepare();
    theirs();
    const QStringList byPlain = historyCounts();
    if (byUs != byPlain || !ok) {
        std::fprintf(stderr, "%s close-out: results differ: %s / %s\n", qPrintable(label), qPrintable(byUs.join(' ')),
                     qPrintable(byPlain.join(' ')));
        return false;
    }
    std::printf("%s: close-out of %d orders of %d requests (%s)\n", qPrintable(label), orders, per,
                qPrintable(byUs.join(' ')));
    reportInverse(label + QStringLiteral(" close-out"), bench::interleaved(pairs, prepare, ours, theirs),
           "plain script time / ours, target >= 0.67");

    // --- the two rebuilds ------------------------------------------------------------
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
    plain.transaction(grow);
    std::printf("%s: %s requests, %s orders, %s labour rows\n", qPrintable(label),
                qPrintable(db.value("select count(*) from WR")), qPrintable(db.value("select count(*) from WO")),
                qPrintable(db.value("select count(*) from WRCF")));
    auto resetCosts = [&] { plain.exec(QStringLiteral("update WO set cost_estimated = 0, cost_labor = 0, cost_other = 0, "
                                                      "cost_parts = 0, cost_tools = 0, cost_total = 0")); };
    auto costs = [&] { return db.query(QStringLiteral("select wo_id, round(cost_total, 2), round(cost_parts, 2) from WO order by wo_id")); };
    resetCosts();
    modTavrin::UpdateWOCosts(nullptr, 0);
    const QStringList costsUs = costs();
    resetCosts();
    plainWOCosts(plain);
    if (costs() != costsUs) {
        std::fprintf(stderr, "%s WO_Calc: results differ\n", qPrintable(label));
        ok = false;
    } else {
        reportInverse(label + QStringLiteral(" WO_Calc"),
               bench::interleaved(pairs, resetCosts, [] { modTavrin::UpdateWOCosts(nullptr, 0); },
                                  [&] { plainWOCosts(plain); }),
               "plain reads and updates / ours, target >= 0.5");
    }
    auto resetCF = [&] { plain.exec(QStringLiteral("update WR set tvn_assigned_cf = null")); };
    auto assigned = [&] { return db.query(QStringLiteral("select wr_id, tvn_assigned_cf from WR order by wr_id")); };
    auto oursCF = [] {
        qint16 len = 75;
        modTavrinCommon::UpdateAssignedCF(nullptr, QString(), len);
    };
    resetCF();
    oursCF();
    const QStringList cfUs = assigned();
    resetCF();
    plainAssignedCF(plain);
    if (assigned() != cfUs) {
        std::fprintf(stderr, "%s CF_Names: results differ\n", qPrintable(label));
        ok = false;
    } else {
        reportInverse(label + QStringLiteral(" CF_Names"),
               bench::interleaved(pairs, resetCF, oursCF, [&] { plainAssignedCF(plain); }),
               "plain reads and updates / ours, target >= 0.5");
    }
    ReleaseDB();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine);
}

// The craftsperson's work list against a fair baseline in the same run (a
// SQLite file on disk, and PostgreSQL when the test script's private server
// is running):
//   the re-costing of 5,000 and of 1,000 flagged requests of 10 lines each (two trades,
//   two labour rows, two tools, two parts, an other line, a tool type),
//   every line's costs reset before each run so that every line is written,
//   against set-shaped SQL as a competent hand sends it through plain ODBC in
//   one transaction: each line table updated in one statement with its rates
//   as correlated subqueries (a line written only where its cost changed),
//   then one update of the requests' totals from one grouped read of the
//   lines, which clears their flags;
//   loading a list of 300 requests into the window against plain ODBC
//   reading the same query, with the descriptions expanded (rows grown to
//   their word-wrapped descriptions) and not; for information, the expanded
//   list also against the read plus one layout of each description, the
//   least a hand sizing the rows with Qt does.
// Before timing both sides run once and what they leave (or read) is
// compared; expanded, every row's height is checked against the layout of
// its description. Each figure is our time over the baseline's (above 1 slower),
// min, median and max of the per-pair ratios.
//
//   TAVRIN_BENCH_PAIRS (default 5), TAVRIN_BENCH_SCALE (default 1: full size;
//   N divides every row count by N).
#include "bench/Baseline.h"
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "craft/frmFenrow.h"
#include "craft/modCalcs.h"
#include "platform/odbc.h"
#include "tests/support/FixtureDb.h"
#include "widgets/SpreadGrid.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>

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

QString text(bool pg, const char* prefix, const char* expr)
{
    return pg ? QStringLiteral("'%1' || (%2)::text").arg(QLatin1String(prefix), QLatin1String(expr))
              : QStringLiteral("'%1' || (%2)").arg(QLatin1String(prefix), QLatin1String(expr));
}

QStringList seedStatements(bool pg, int requests)
{
    QStringList s;
    for (const char* t : {"WR", "WRTR", "WRCF", "WRTL", "WRTT", "WRPT", "TVN_WRPT", "TR", "CF", "TT", "TL", "PT", "PMS"})
        s << QStringLiteral("delete from ") + QLatin1String(t);
    s << generate(pg, "TR (tr_id, rate_hourly, rate_over, rate_double)", text(pg, "TR", "i") + ", 30 + i, 45 + i, 60 + i", 20);
    s << generate(pg, "CF (cf_id, name, rate_hourly, rate_over, rate_double)",
                  text(pg, "CF", "i") + ", " + text(pg, "Name ", "i") + ", 20.5 + i, 30.75 + i, 41 + i", 20);
    s << generate(pg, "TT (tool_type, rate_hourly, rate_over)", text(pg, "TT", "i") + ", 5 + i, 7.5 + i", 10);
    s << generate(pg, "TL (tool_id, tool_type)", text(pg, "TL", "i") + ", " + text(pg, "TT", "1 + i % 10"), 20);
    s << generate(pg, "PT (part_id, cost_unit_std, qty_on_reserve)", text(pg, "PT", "i") + ", 1.25 * i, i % 4", 50);
    s << generate(pg, "WR (wr_id, status, requestor, description, date_requested, bl_id, fl_id, rm_id)",
                  "i, 'I', 'REQ', " + text(pg, "Request number ", "i") + ", '2024-03-01', 'HQ', '01', '101'", requests);
    const QString cf = text(pg, "CF", "1 + i % 20"), tr = text(pg, "TR", "1 + i % 20"), tl = text(pg, "TL", "1 + i % 20");
    for (int k = 0; k < 2; ++k) {
        const QString time = k == 0 ? "'08:00:00'" : "'09:00:00'";
        s << generate(pg, "WRCF (wr_id, cf_id, date_assigned, time_assigned, hours_est, hours_straight, hours_over, "
                          "hours_double, hours_total)",
                      "i, " + (k == 0 ? cf : text(pg, "CF", "1 + (i + 7) % 20")) + ", '2024-03-05', " + time
                          + ", 2, 1.5, 0.5, 0.25, 2.25",
                      requests);
        s << generate(pg, "WRTR (wr_id, tr_id, hours_est, hours_straight, hours_over, hours_double)",
                      "i, " + (k == 0 ? tr : text(pg, "TR", "1 + (i + 5) % 20")) + ", 3, 2, 1, 0.5", requests);
        s << generate(pg, "WRTL (wr_id, tool_id, date_assigned, time_assigned, hours_est, hours_straight, hours_over)",
                      "i, " + (k == 0 ? tl : text(pg, "TL", "1 + (i + 3) % 20")) + ", '2024-03-05', " + time
                          + ", 1, 2, 0.5",
                      requests);
        s << generate(pg, "WRPT (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_actual)",
                      "i, " + text(pg, "PT", k == 0 ? "1 + i % 50" : "1 + (i + 9) % 50") + ", '2024-03-05', " + time
                          + ", 2, 3",
                      requests);
    }
    s << generate(pg, "WRTT (wr_id, tool_type, hours_est, hours_straight, hours_over)",
                  "i, " + text(pg, "TT", "1 + i % 10") + ", 1, 1, 0.5", requests);
    s << generate(pg, "TVN_WRPT (wr_id, tvn_type, part_code, ni_type, qty_estimated, qty_actual, rate)",
                  "i, 'NI', 'X', 'S', 2, 3, 12.5", requests);
    return s;
}

// Every line's costs back to 0 and every request flagged.
QStringList resetStatements()
{
    return {QStringLiteral("update WR set tvn_instance = 'UC', cost_est_labor = 0, cost_est_parts = 0, cost_est_tools = 0, "
                           "cost_est_other = 0, cost_est_total = 0, cost_labor = 0, cost_parts = 0, cost_tools = 0, "
                           "cost_other = 0, cost_total = 0, est_labor_hours = 0, act_labor_hours = 0"),
            QStringLiteral("update WRTR set cost_estimated = 0, cost_double = 0, cost_over = 0, cost_straight = 0, cost_total = 0"),
            QStringLiteral("update WRCF set cost_estimated = 0, cost_double = 0, cost_over = 0, cost_straight = 0, cost_total = 0"),
            QStringLiteral("update WRTL set cost_estimated = 0, cost_over = 0, cost_straight = 0, cost_total = 0"),
            QStringLiteral("update WRTT set cost_estimated = 0, cost_over = 0, cost_straight = 0, cost_total = 0"),
            QStringLiteral("update WRPT set cost_estimated = 0, cost_actual = 0"),
            QStringLiteral("update TVN_WRPT set cost_estimated = 0, cost_actual = 0, tvn_syncflag = null")};
}

// What a run leaves: the totals of every request and the costs of every line.
QList<QStringList> costs(bench::FairOdbc& fair)
{
    QList<QStringList> rows;
    for (const char* sql :
         {"select wr_id, cost_est_labor, cost_est_parts, cost_est_tools, cost_est_other, cost_est_total, cost_labor, "
          "cost_parts, cost_tools, cost_other, cost_total, est_labor_hours, act_labor_hours, tvn_instance from WR order by wr_id",
          "select wr_id, tr_id, cost_estimated, cost_double, cost_over, cost_straight, cost_total from WRTR order by wr_id, tr_id",
          "select wr_id, cf_id, cost_estimated, cost_double, cost_over, cost_straight, cost_total from WRCF order by wr_id, cf_id",
          "select wr_id, tool_id, cost_estimated, cost_over, cost_straight, cost_total from WRTL order by wr_id, tool_id",
          "select wr_id, tool_type, cost_estimated, cost_over, cost_straight, cost_total from WRTT order by wr_id",
          "select wr_id, part_id, cost_estimated, cost_actual from WRPT order by wr_id, part_id",
          "select wr_id, cost_estimated, cost_actual, tvn_syncflag from TVN_WRPT order by wr_id"})
        rows << bench::rowsOf(fair.read(QString::fromLatin1(sql)));
    return rows;
}

// The re-costing by hand, set-shaped, in one transaction: each line table
// updated in one statement, its rates as correlated subqueries, a line
// written only where its rounded cost or its estimate changed; then one
// update of the flagged requests' totals (clearing the flag), summed per
// request from the same rates in one grouped read of every line. Parts
// mode "S" (part lines in WRPT), as the benchmark runs.
QStringList handRecost()
{
    const QString flagged = QStringLiteral("wr_id in (select wr_id from WR where tvn_instance = 'UC')");
    auto rate = [](const char* table, const char* key, const char* column, const QString& code) {
        return QStringLiteral("coalesce((select %1.%2 from %1 where %1.%3 = %4), 0)")
            .arg(QLatin1String(table), QLatin1String(column), QLatin1String(key), code);
    };
    auto z = [](const QString& column) { return QStringLiteral("coalesce(%1, 0)").arg(column); };
    // set ..., where the line is flagged and its rounded cost or its estimate changed.
    auto lines = [&](const QString& table, const QString& r1, const QString& r2, const QString& r3,
                     const QString& straight, const QString& estimate, const QString& total, const QString& where,
                     const QString& extra = QString()) {
        const QString cs = r1 + " * " + straight;
        const QString co = r2.isEmpty() ? QString() : r2 + " * " + z("hours_over");
        const QString cd = r3.isEmpty() ? QString() : r3 + " * " + z("hours_double");
        QString sum = cs;
        for (const QString& c : {co, cd})
            if (!c.isEmpty())
                sum += " + " + c;
        const QString est = r1 + " * " + estimate;
        QString set = "update " + table + " set cost_estimated = " + est + ", " + total + " = " + sum;
        if (!co.isEmpty())
            set += ", cost_straight = " + cs + ", cost_over = " + co;
        if (!cd.isEmpty())
            set += ", cost_double = " + cd;
        return set + extra + " where " + flagged + where + " and not (floor((" + sum + " + 0.005) * 100) / 100 = " + z(total)
               + " and " + est + " = " + z("cost_estimated") + ")";
    };
    QStringList s;
    s << lines("WRTR", rate("TR", "tr_id", "rate_hourly", "WRTR.tr_id"), rate("TR", "tr_id", "rate_over", "WRTR.tr_id"),
               rate("TR", "tr_id", "rate_double", "WRTR.tr_id"), z("hours_straight"), z("hours_est"), "cost_total", QString());
    const QString toolType = "(select TL.tool_type from TL where TL.tool_id = WRTL.tool_id)";
    s << lines("WRTL", rate("TT", "tool_type", "rate_hourly", toolType), rate("TT", "tool_type", "rate_over", toolType),
               QString(), z("hours_straight"), z("hours_est"), "cost_total",
               " and tool_id in (select tool_id from TL)");
    s << lines("WRPT", rate("PT", "part_id", "cost_unit_std", "WRPT.part_id"), QString(), QString(), z("qty_actual"),
               z("qty_estimated"), "cost_actual", " and part_id <> ''");
    s << lines("TVN_WRPT", z("rate"), QString(), QString(), z("qty_actual"), z("qty_estimated"), "cost_actual",
               " and tvn_type = 'NI' and coalesce(rate, 0) <> 0", ", tvn_syncflag = 'U'");
    s << lines("WRCF", rate("CF", "cf_id", "rate_hourly", "WRCF.cf_id"), rate("CF", "cf_id", "rate_over", "WRCF.cf_id"),
               rate("CF", "cf_id", "rate_double", "WRCF.cf_id"), z("hours_straight"), z("hours_est"), "cost_total", QString());
    s << lines("WRTT", rate("TT", "tool_type", "rate_hourly", "WRTT.tool_type"),
               rate("TT", "tool_type", "rate_over", "WRTT.tool_type"), QString(), z("hours_straight"), z("hours_est"),
               "cost_total", QString());

    // Every line of the flagged requests once: its kind, estimated and actual
    // cost, estimated hours and (labour) hours worked.
    const QString c = "coalesce(%1, 0)";
    const QString each =
        "select l.wr_id, 'R' as k, " + c.arg("t.rate_hourly") + " * " + c.arg("l.hours_est") + " as e, "
        + c.arg("t.rate_hourly") + " * " + c.arg("l.hours_straight") + " + " + c.arg("t.rate_over") + " * "
        + c.arg("l.hours_over") + " + " + c.arg("t.rate_double") + " * " + c.arg("l.hours_double") + " as a, "
        + c.arg("l.hours_est") + " as h, 0 as w from WRTR l left join TR t on t.tr_id = l.tr_id"
        + " union all select l.wr_id, 'L', " + c.arg("t.rate_hourly") + " * " + c.arg("l.hours_est") + ", "
        + c.arg("t.rate_hourly") + " * " + c.arg("l.hours_straight") + " + " + c.arg("t.rate_over") + " * "
        + c.arg("l.hours_over") + ", 0, 0 from WRTL l join TL on TL.tool_id = l.tool_id left join TT t on t.tool_type = TL.tool_type"
        + " union all select l.wr_id, 'P', " + c.arg("t.cost_unit_std") + " * " + c.arg("l.qty_estimated") + ", "
        + c.arg("t.cost_unit_std") + " * " + c.arg("l.qty_actual")
        + ", 0, 0 from WRPT l left join PT t on t.part_id = l.part_id where l.part_id <> ''"
        + " union all select l.wr_id, 'O', case when " + c.arg("l.rate") + " <> 0 then l.rate * " + c.arg("l.qty_estimated")
        + " else " + c.arg("l.cost_estimated") + " end, case when " + c.arg("l.rate") + " <> 0 then l.rate * "
        + c.arg("l.qty_actual") + " else " + c.arg("l.cost_actual") + " end, 0, 0 from TVN_WRPT l where l.tvn_type = 'NI'"
        + " union all select l.wr_id, 'C', " + c.arg("t.rate_hourly") + " * " + c.arg("l.hours_est") + ", "
        + c.arg("t.rate_hourly") + " * " + c.arg("l.hours_straight") + " + " + c.arg("t.rate_over") + " * "
        + c.arg("l.hours_over") + " + " + c.arg("t.rate_double") + " * " + c.arg("l.hours_double") + ", "
        + c.arg("l.hours_est") + ", " + c.arg("l.hours_total") + " from WRCF l left join CF t on t.cf_id = l.cf_id"
        + " union all select l.wr_id, 'Y', " + c.arg("t.rate_hourly") + " * " + c.arg("l.hours_est") + ", "
        + c.arg("t.rate_hourly") + " * " + c.arg("l.hours_straight") + " + " + c.arg("t.rate_over") + " * "
        + c.arg("l.hours_over") + ", 0, 0 from WRTT l left join TT t on t.tool_type = l.tool_type";
    auto sum = [](const char* kind, const char* v) {
        return QStringLiteral("coalesce(sum(case when x.k = '%1' then x.%2 end), 0)").arg(QLatin1String(kind), QLatin1String(v));
    };
    // Grouped by request before they meet WR (a request without lines by its
    // row of zeros): the planner never knows how many requests are flagged
    // and, joining WR first, read every line again for each request.
    auto has = [](const char* kind) { return QStringLiteral("count(case when x.k = '%1' then 1 end)").arg(QLatin1String(kind)); };
    const QString totals =
        "select x.wr_id as id, " + sum("R", "e") + " as er, " + sum("R", "a") + " as ar, " + sum("R", "h") + " as hr, "
        + has("R") + " as nr, " + sum("C", "e") + " as ec, " + sum("C", "a") + " as ac, " + sum("C", "h") + " as hc, "
        + sum("C", "w") + " as wc, " + has("C") + " as nc, " + sum("L", "e") + " as el, " + sum("L", "a") + " as al, "
        + has("L") + " as nl, " + sum("Y", "e") + " as ey, " + sum("Y", "a") + " as ay, " + has("Y") + " as ny, "
        + sum("P", "e") + " as ep, " + sum("P", "a") + " as ap, " + sum("O", "e") + " as eo, " + sum("O", "a")
        + " as ao from (" + each + " union all select wr_id, '-', 0, 0, 0, 0 from WR where tvn_instance = 'UC') x"
        + " where x.wr_id in (select wr_id from WR where tvn_instance = 'UC') group by x.wr_id";
    const QString eLabor = "case when s.nr > 0 then s.er else s.ec end";
    const QString aLabor = "case when s.nc > 0 then s.ac else s.ar end";
    const QString eTools = "case when s.ny > 0 then s.ey else s.el end";
    const QString aTools = "case when s.nl > 0 then s.al else s.ay end";
    s << "update WR set cost_est_labor = " + eLabor + ", cost_est_parts = s.ep, cost_est_tools = " + eTools
             + ", cost_est_other = s.eo, cost_est_total = s.ep + " + eLabor + " + " + eTools + " + s.eo, cost_labor = "
             + aLabor + ", cost_parts = s.ap, cost_tools = " + aTools + ", cost_other = s.ao, cost_total = s.ap + "
             + aLabor + " + " + aTools + " + s.ao, est_labor_hours = case when s.nr > 0 then s.hr else s.hc end, "
             + "act_labor_hours = s.wc, tvn_instance = null from (" + totals + ") s where WR.wr_id = s.id";
    return s;
}

bool runEngine(DbEngine engine, int pairs, int scale)
{
    const bool pg = engine == DbEngine::PostgreSQL;
    const QString label = FixtureDb::engineName(engine) + (pg ? QString() : QStringLiteral(" file"));
    FixtureDb db(engine);
    if (!db.isValid()) {
        std::fprintf(stderr, "%s: no database: %s\n", qPrintable(label), qPrintable(db.errorText()));
        return false;
    }
    if (!bench::connectProgram(db.engineCode(), db.connectString(), db.user()))
        return false;
    bench::FairOdbc fair(db.odbcConnectString());
    if (!fair.ok())
        return false;
    gsOptPartsMode = QStringLiteral("S");

    // --- re-costing, at 1,000 and 5,000 requests -----------------------------------------
    const QStringList hand = handRecost();
    bool ok = true, met = true;
    std::vector<std::pair<int, double>> perRequest;   // requests, our ms per 1,000 requests
    for (const int size : {5000, 1000}) {
        const int requests = std::max(10, size / scale);
        if (!fair.transaction(seedStatements(pg, requests)))
            return false;
        // The statistics a served project has (the server's autovacuum takes
        // them at its own time, which made runs differ).
        if (pg && !fair.transaction({QStringLiteral("analyze")}))
            return false;
        auto reset = [&] { fair.transaction(resetStatements()); };
        auto ours = [&] {
            const modCalcs::RunResult r = modCalcs::RecalcFlaggedRequests();
            ok = ok && r.failed.isEmpty() && r.recosted == requests;
        };
        auto theirs = [&] { ok = fair.transaction(hand) && ok; };
        reset();
        ours();
        const QList<QStringList> byUs = costs(fair);
        reset();
        theirs();
        QString difference;
        if (!ok || !bench::sameValues(byUs, costs(fair), &difference)) {
            std::fprintf(stderr, "%s re-costing: results differ: %s\n", qPrintable(label), qPrintable(difference));
            return false;
        }
        std::printf("%s: re-costing of %d requests of 10 lines, %lld rows compared\n", qPrintable(label), requests,
                    qlonglong(byUs.size()));
        const bench::PairResult r = bench::interleaved(pairs, reset, ours, theirs);
        const double median = bench::report(
            label + QStringLiteral(" re-costing, %1 requests").arg(requests), r,
            QStringLiteral("set-shaped SQL by plain ODBC: each line table in one update, rates as correlated "
                           "subqueries, one update of the totals, one transaction"),
            QStringLiteral("<= 2"));
        met = median <= 2.0 && met;
        perRequest.emplace_back(requests, r.oursMs * 1000.0 / requests);
    }
    std::printf("%s re-costing, ours per 1,000 requests:", qPrintable(label));
    for (const auto& [n, ms] : perRequest)
        std::printf("  %.1f ms at %d", ms, n);
    std::printf("\n");

    // --- the list -----------------------------------------------------------------------
    const int listed = std::max(10, 300 / scale);
    fair.transaction({QStringLiteral("delete from WRCF where cf_id = 'JB'"),
                      generate(pg, "WRCF (wr_id, cf_id, date_assigned, time_assigned)", "i, 'JB', '2024-03-05', '10:00:00'",
                               listed),
                      QStringLiteral("insert into CF (cf_id, name) values ('JB', 'Jo Baker')")});
    frmFenrow window;
    window.sCFID = QStringLiteral("JB");
    const QString query = QStringLiteral(
        "SELECT WR.wr_id, WR.status, WR.pms_id, WR.date_requested, WR.date_completed, WR.time_completed, WR.priority, "
        "WR.requestor, WR.prob_type, WR.bl_id, WR.fl_id, WR.rm_id, WR.eq_id, WR.phone, WR.wo_id, WR.tr_id, WR.vn_id, "
        "WR.completed_by, WR.location, WR.description, PMS.pmp_id FROM WR LEFT OUTER JOIN PMS ON WR.pms_id = PMS.pms_id "
        "WHERE WR.wr_id IN (SELECT WRCF.wr_id FROM WRCF WHERE WRCF.cf_id = 'JB') order by WR.wr_id desc");
    bench::Table read;
    auto load = [&] { window.LoadRequestList(); };
    auto plain = [&] {
        read.clear(0);
        fair.read(query, read);
        fair.read(QStringLiteral("SELECT name FROM CF where cf_id = 'JB'"));
    };
    load();
    plain();
    bool same = window.iListRows == listed && read.rows() == listed;
    for (int r = 1; same && r <= listed; ++r)
        same = window.CellText(r, frmFenrow::colID) == QStringLiteral("WR-") + read.text(r - 1, 0)
               && window.CellText(r, frmFenrow::colDescription) == read.text(r - 1, 19);
    if (!same) {
        std::fprintf(stderr, "%s list: the rows differ\n", qPrintable(label));
        return false;
    }
    // Expanded, every row has the height the full word-wrap layout of its
    // description gives (as the grid fits a row: the cell's width less 8,
    // 6 more than the text, at least the standard height).
    SpreadGrid& grid = *window.spdResults;
    const QFontMetrics metrics(grid.font());
    const int wrapWidth = std::max(1, grid.columnWidth(frmFenrow::colDescription - 1) - 8);
    const int standard = grid.verticalHeader()->defaultSectionSize();
    auto laidOut = [&](const QString& text) {
        return text.isEmpty() ? standard
                              : std::max(standard, metrics.boundingRect(QRect(0, 0, wrapWidth, 100000), Qt::TextWordWrap,
                                                                        text).height() + 6);
    };
    window.chkExpandDesc->setChecked(true);
    load();
    for (int r = 1; same && r <= listed; ++r)
        same = grid.RowHeight(r) == laidOut(read.text(r - 1, 19));
    if (!same) {
        std::fprintf(stderr, "%s expanded list: a row's height differs from its description's layout\n", qPrintable(label));
        return false;
    }
    for (bool expand : {true, false}) {
        window.chkExpandDesc->setChecked(expand);
        bench::report(label + QStringLiteral(" list of %1 requests%2").arg(listed).arg(expand ? ", expanded" : ""),
                      bench::interleaved(pairs, [] {}, load, plain), QStringLiteral("the same query read by plain ODBC"),
                      QStringLiteral("<= 2"));
    }
    // For information: the expanded list against the read plus the least a
    // hand sizing the rows with Qt does, one layout of each description.
    window.chkExpandDesc->setChecked(true);
    volatile int sink = 0;
    auto plainSized = [&] {
        plain();
        for (qint64 r = 0; r < read.rows(); ++r)
            sink = sink + laidOut(read.text(r, 19));
    };
    bench::report(label + QStringLiteral(" list of %1 requests, expanded").arg(listed),
                  bench::interleaved(pairs, [] {}, load, plainSized),
                  QStringLiteral("the same query read by plain ODBC, each description laid out (for information)"));
    return ok && met;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine);
}

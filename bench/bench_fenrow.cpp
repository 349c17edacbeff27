// The craftsperson's work list against a fair baseline in the same run (a
// SQLite file on disk, and PostgreSQL when the test script's private server
// is running):
//   the re-costing of 1,000 flagged requests of 10 lines each (two trades,
//   two labour rows, two tools, two parts, an other line, a tool type),
//   every line's costs reset before each run so that every line is written,
//   against the same reads and writes as a competent hand sends them through
//   plain ODBC: the lines read in blocks of narrow columns, each rate once
//   through kept prepared lookups, one transaction per request;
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
#include <QHash>

#include <cmath>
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

QString num(double v)
{
    return platform::odbc::formatDouble(v);
}

double toDouble(std::string_view v)
{
    return v.empty() ? 0 : std::stod(std::string(v));
}

// The re-costing by hand: the same queries, lookups and statements.
struct HandRecost {
    explicit HandRecost(bench::FairOdbc& connection) : db(connection) {}
    bench::FairOdbc& db;
    bench::FairOdbc::Prepared tr{db, QStringLiteral("SELECT rate_hourly, rate_over, rate_double FROM TR where tr_id = ?")};
    bench::FairOdbc::Prepared cf{db, QStringLiteral("SELECT rate_hourly, rate_over, rate_double FROM CF where cf_id = ?")};
    bench::FairOdbc::Prepared tt{db, QStringLiteral("SELECT rate_hourly, rate_over FROM TT where tool_type = ?")};
    bench::FairOdbc::Prepared pt{db, QStringLiteral("SELECT cost_unit_std FROM PT where part_id = ?")};

    struct Line {
        char kind;
        std::string code, date, time;
        double straight = 0, over = 0, dbl = 0, est = 0, costEst = 0, costTotal = 0, rate = 0, hoursTotal = 0;
        long long wrpt = 0;
    };

    // The rates read in this run, by lookup and code.
    QHash<QString, std::vector<double>> cache;

    std::vector<double> rates(bench::FairOdbc::Prepared& q, const std::string& code, size_t n)
    {
        const QString key = QString::number(quintptr(&q)) + QLatin1Char('\t') + QString::fromStdString(code);
        const auto hit = cache.constFind(key);
        if (hit != cache.constEnd())
            return *hit;
        std::vector<double> r(3, 0.0);
        std::vector<std::string> v;
        if (q.run({code}) && q.firstRow(v))
            for (size_t i = 0; i < n && i < v.size(); ++i)
                r[i] = v[i].empty() ? 0 : std::stod(v[i]);
        cache.insert(key, r);
        return r;
    }

    bool run()
    {
        cache.clear();
        const bench::Table ids = db.read(QStringLiteral("SELECT wr_id FROM WR where tvn_instance = 'UC' order by wr_id"));
        bool ok = true;
        for (qint64 r = 0; r < ids.rows(); ++r)
            ok = request(ids.text(r, 0)) && ok;
        return ok;
    }

    bool request(const QString& id)
    {
        std::vector<Line> lines;
        auto each = [&](const QString& sql, const std::function<void(const bench::Table&, qint64)>& take) {
            const bench::Table t = db.read(sql);
            for (qint64 r = 0; r < t.rows(); ++r)
                take(t, r);
        };
        auto d = [](const bench::Table& t, qint64 r, int c) { return toDouble(t.at(r, c)); };
        auto s = [](const bench::Table& t, qint64 r, int c) { return std::string(t.at(r, c)); };
        each("SELECT tr_id, hours_est, cost_estimated, cost_total, hours_straight, hours_over, hours_double FROM WRTR where wr_id = " + id,
             [&](const bench::Table& t, qint64 r) {
                 lines.push_back({'R', s(t, r, 0), {}, {}, d(t, r, 4), d(t, r, 5), d(t, r, 6), d(t, r, 1), d(t, r, 2), d(t, r, 3)});
             });
        each("SELECT TL.tool_type, WRTL.hours_est, WRTL.cost_estimated, WRTL.cost_total, WRTL.hours_straight, WRTL.hours_over, "
             "WRTL.date_assigned, WRTL.time_assigned, WRTL.tool_id FROM WRTL INNER JOIN TL ON WRTL.tool_id = TL.tool_id where WRTL.wr_id = " + id,
             [&](const bench::Table& t, qint64 r) {
                 // The tool, a tab and its tool type, by which it is rated.
                 lines.push_back({'L', s(t, r, 8) + '\t' + s(t, r, 0), s(t, r, 6), s(t, r, 7), d(t, r, 4), d(t, r, 5), 0,
                                  d(t, r, 1), d(t, r, 2), d(t, r, 3)});
             });
        each("SELECT part_id, qty_estimated, cost_estimated, cost_actual, qty_actual, date_assigned, time_assigned FROM WRPT where wr_id = " + id,
             [&](const bench::Table& t, qint64 r) {
                 if (!t.at(r, 0).empty())
                     lines.push_back({'P', s(t, r, 0), s(t, r, 5), s(t, r, 6), d(t, r, 4), 0, 0, d(t, r, 1), d(t, r, 2), d(t, r, 3)});
             });
        each("SELECT qty_estimated, cost_estimated, cost_actual, rate, qty_actual, wrpt_id FROM TVN_WRPT where wr_id = " + id
                 + " and tvn_type = 'NI'",
             [&](const bench::Table& t, qint64 r) {
                 Line l{'O', {}, {}, {}, d(t, r, 4), 0, 0, d(t, r, 0), d(t, r, 1), d(t, r, 2)};
                 l.rate = d(t, r, 3);
                 l.wrpt = std::stoll(s(t, r, 5));
                 lines.push_back(l);
             });
        each("SELECT cf_id, hours_est, cost_estimated, cost_total, hours_total, hours_straight, hours_over, hours_double, "
             "date_assigned, time_assigned FROM WRCF where wr_id = " + id,
             [&](const bench::Table& t, qint64 r) {
                 Line l{'C', s(t, r, 0), s(t, r, 8), s(t, r, 9), d(t, r, 5), d(t, r, 6), d(t, r, 7), d(t, r, 1), d(t, r, 2), d(t, r, 3)};
                 l.hoursTotal = d(t, r, 4);
                 lines.push_back(l);
             });
        each("SELECT tool_type, hours_est, cost_estimated, cost_total, hours_straight, hours_over FROM WRTT where wr_id = " + id,
             [&](const bench::Table& t, qint64 r) {
                 lines.push_back({'Y', s(t, r, 0), {}, {}, d(t, r, 4), d(t, r, 5), 0, d(t, r, 1), d(t, r, 2), d(t, r, 3)});
             });

        db.begin();
        bool ok = true;
        double estLab = 0, lab = 0, estHoursLab = 0, actHours = 0, estTrade = 0, trade = 0, estHoursTrade = 0;
        double estTool = 0, tool = 0, estTType = 0, tType = 0, estPart = 0, part = 0, estOther = 0, other = 0;
        bool hasTrade = false, hasLabor = false, hasTool = false, hasTT = false;
        const QString q = QStringLiteral("'");
        for (Line& l : lines) {
            std::vector<double> r(3, 0.0);
            std::string code = l.code;
            if (l.kind == 'L') {
                const size_t tab = code.find('\t');
                r = rates(tt, code.substr(tab + 1), 2);
                code = code.substr(0, tab);
            } else if (l.kind == 'R') {
                r = rates(tr, code, 3);
            } else if (l.kind == 'C') {
                r = rates(cf, code, 3);
            } else if (l.kind == 'Y') {
                r = rates(tt, code, 2);
            } else if (l.kind == 'P') {
                r = rates(pt, code, 1);
            }
            bool write = true;
            double cs = 0, co = 0, cd = 0;
            if (l.kind == 'O') {
                if (l.rate == 0)
                    write = false;
                r[0] = l.rate;
            }
            if (write) {
                cs = r[0] * l.straight;
                co = r[1] * l.over;
                cd = r[2] * l.dbl;
                const double rounded = std::floor((cs + co + cd + 0.005) * 100) / 100;
                const double est = r[0] * l.est;
                write = !(rounded == l.costTotal && est == l.costEst);
                if (write) {
                    l.costEst = est;
                    l.costTotal = cs + co + cd;
                }
            }
            const QString c = QString::fromStdString(code);
            const QString key = QStringLiteral(" and date_assigned = '") + QString::fromStdString(l.date)
                                + QStringLiteral("' and time_assigned = '") + QString::fromStdString(l.time) + q;
            if (write) {
                QString sql;
                switch (l.kind) {
                case 'R':
                    sql = "update WRTR set cost_estimated = " + num(l.costEst) + ", cost_double = " + num(cd) + ", cost_over = "
                          + num(co) + ", cost_straight = " + num(cs) + ", cost_total = " + num(l.costTotal)
                          + " where wr_id = " + id + " and tr_id = '" + c + q;
                    break;
                case 'L':
                    sql = "update WRTL set cost_estimated = " + num(l.costEst) + ", cost_over = " + num(co) + ", cost_straight = "
                          + num(cs) + ", cost_total = " + num(l.costTotal) + " where wr_id = " + id + " and tool_id = '" + c + q + key;
                    break;
                case 'P':
                    sql = "update WRPT set cost_estimated = " + num(l.costEst) + ", cost_actual = " + num(l.costTotal)
                          + " where wr_id = " + id + " and part_id = '" + c + q + key;
                    break;
                case 'C':
                    sql = "update WRCF set cost_estimated = " + num(l.costEst) + ", cost_double = " + num(cd) + ", cost_over = "
                          + num(co) + ", cost_straight = " + num(cs) + ", cost_total = " + num(l.costTotal)
                          + " where wr_id = " + id + " and cf_id = '" + c + q + key;
                    break;
                case 'Y':
                    sql = "update WRTT set cost_estimated = " + num(l.costEst) + ", cost_over = " + num(co) + ", cost_straight = "
                          + num(cs) + ", cost_total = " + num(l.costTotal) + " where wr_id = " + id + " and tool_type = '" + c + q;
                    break;
                case 'O':
                    sql = "update TVN_WRPT set cost_estimated = " + num(l.costEst) + ", cost_actual = " + num(l.costTotal)
                          + ", tvn_syncflag = 'U' where wrpt_id = " + QString::number(l.wrpt);
                    break;
                }
                ok = db.exec(sql) && ok;
            }
            switch (l.kind) {
            case 'C': estLab += l.costEst; lab += l.costTotal; estHoursLab += l.est; actHours += l.hoursTotal; hasLabor = true; break;
            case 'P': estPart += l.costEst; part += l.costTotal; break;
            case 'O': estOther += l.costEst; other += l.costTotal; break;
            case 'L': estTool += l.costEst; tool += l.costTotal; hasTool = true; break;
            case 'Y': estTType += l.costEst; tType += l.costTotal; hasTT = true; break;
            case 'R': estTrade += l.costEst; trade += l.costTotal; estHoursTrade += l.est; hasTrade = true; break;
            }
        }
        const double eLabor = hasTrade ? estTrade : estLab, eHours = hasTrade ? estHoursTrade : estHoursLab;
        const double aLabor = hasLabor ? lab : trade, eTools = hasTT ? estTType : estTool, aTools = hasTool ? tool : tType;
        ok = db.exec("update WR set cost_est_labor = " + num(eLabor) + ", cost_est_parts = " + num(estPart) + ", cost_est_tools = "
                     + num(eTools) + ", cost_est_other = " + num(estOther) + ", cost_est_total = "
                     + num(estPart + eLabor + eTools + estOther) + ", cost_labor = " + num(aLabor) + ", cost_parts = " + num(part)
                     + ", cost_tools = " + num(aTools) + ", cost_other = " + num(other) + ", cost_total = "
                     + num(part + aLabor + aTools + other) + ", est_labor_hours = " + num(eHours) + ", act_labor_hours = "
                     + num(actHours) + ", tvn_instance = Null WHERE wr_id = " + id)
             && ok;
        return db.commit() && ok;
    }
};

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
    const int requests = std::max(10, 1000 / scale);
    if (!fair.transaction(seedStatements(pg, requests)))
        return false;

    // --- re-costing ---------------------------------------------------------------------
    HandRecost hand(fair);
    bool ok = true;
    auto reset = [&] { fair.transaction(resetStatements()); };
    auto ours = [&] {
        const modCalcs::RunResult r = modCalcs::RecalcFlaggedRequests();
        ok = ok && r.failed.isEmpty() && r.recosted == requests;
    };
    auto theirs = [&] { ok = hand.run() && ok; };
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
    bench::report(label + QStringLiteral(" re-costing"), bench::interleaved(pairs, reset, ours, theirs),
                  QStringLiteral("the same reads and writes by plain ODBC, prepared rate lookups"), QStringLiteral("<= 1.5"));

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
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine);
}

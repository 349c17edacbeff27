// The PM explorer against a plain ODBC read of its two result sets, in the
// same run (a SQLite file on disk, and PostgreSQL when the test script's
// private server is running), over 2,000 procedures of 10 steps and 20,000
// PM equipment items of 2 schedules:
//   opening the window (both loaders and the tree build),
//   a rebuild of the tree from the node table,
//   listing all equipment in the details view,
// each timed beside the plain read of the same two queries (columns bound,
// rows fetched in blocks). Before timing the window's node table is compared
// with the rows the plain read gives. The figure printed is our time / the
// plain read's (targets: at most 3 for the opening, at most 1 for the
// rebuild and the listing), min, median and max of the per-pair figures.
//
//   TAVRIN_BENCH_PAIRS (default 5), TAVRIN_BENCH_SCALE (default 1: full size;
//   N divides every row count by N).
#include "bench/Baseline.h"
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "core/modZTQSql.h"
#include "pm/CorvikSql.h"
#include "pm/frmCorvik.h"
#include "tests/support/FixtureDb.h"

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

// The text of a numbered id, "P00012".
QString code(bool pg, const char* prefix, const QString& number)
{
    return pg ? QStringLiteral("'%1' || lpad((%2)::text, 5, '0')").arg(QLatin1String(prefix), number)
              : QStringLiteral("printf('%1%05d', %2)").arg(QLatin1String(prefix), number);
}

bool run(DbEngine engine, int pairs, int scale)
{
    const bool pg = engine == DbEngine::PostgreSQL;
    const int procedures = 2000 / scale, equipment = 20000 / scale;
    FixtureDb db(engine);
    if (!db.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.errorText()));
        return false;
    }
    SetDbEngine(db.engineCode());
    gsConnect = db.connectString();
    if (pg)
        modDbLogin::SetUserName(db.user());
    gsEqUseField = QStringLiteral("use1");
    gsEqDeptFilter.clear();
    bench::FairOdbc plain(db.odbcConnectString());
    const QStringList data = {
        QStringLiteral("insert into eqstd (eq_std, description, category) values ('FAN', 'Supply fan', 'HVAC')"),
        generate(pg, "pmp (pmp_id, description, pmp_type, tr_id, units, units_hour, ac_id)",
                 code(pg, "P", "i") + ", 'Procedure ' || i, 'EQ', 'HVAC', 'EA', 1.5, 'AC1'", procedures),
        generate(pg, "pmps (pmp_id, pmps_id, instructions)",
                 code(pg, "P", "(i - 1) / 10 + 1") + ", (i - 1) % 10 + 1, 'Check the unit and write down reading ' || i",
                 procedures * 10),
        generate(pg, "eq (eq_id, eq_std, bl_id, fl_id, rm_id, status, condition, use1, tvn_eq_pm)",
                 code(pg, "E", "i") + ", 'FAN', 'HQ', '01', '101', 'in', 'good', 'Main', 1", equipment),
        generate(pg, "pms (pms_id, eq_id, pmp_id, interval_type, date_first_todo)",
                 "i, " + code(pg, "E", "(i - 1) / 2 + 1") + ", " + code(pg, "P", "(i - 1) % " + QString::number(procedures) + " + 1")
                     + ", 'm', '2026-01-01'",
                 equipment * 2),
    };
    if (!plain.ok() || !plain.transaction(data))
        return false;

    const QString procQuery = CorvikSql::ProceduresQuery();
    const QString eqQuery = CorvikSql::EquipmentQuery(gsEqUseField, gsEqDeptFilter);
    bench::Table rows;
    auto plainRead = [&] {
        plain.read(procQuery, rows);
        plain.read(eqQuery, rows);
    };

    // The same contents before timing: the counts, and every step and
    // schedule of the node table beside the plain read's rows.
    {
        // The rows' values of the named columns, one text a row, sorted.
        auto values = [&rows](std::initializer_list<const char*> names) {
            QStringList out;
            std::vector<int> cols;
            for (const char* n : names)
                cols.push_back(rows.column(n));
            for (qint64 r = 0; r < rows.rows(); ++r) {
                QStringList v;
                for (int c : cols)
                    v << (c < 0 ? QStringLiteral("?") : rows.text(r, c).trimmed());
                out << v.join(QLatin1Char('|'));
            }
            out.sort();
            return out;
        };
        plain.read(procQuery, rows);
        const qint64 procRows = rows.rows();
        const QStringList plainSteps = values({"pmp_id", "pmps_id", "instructions"});
        plain.read(eqQuery, rows);
        const qint64 eqRows = rows.rows();
        const QStringList plainSchedules = values({"eq_id", "pmp_id", "pms_id"});
        frmCorvik w;
        const qint64 expected = 2 + procedures + procRows + equipment + eqRows;
        if (w.aNodes.lNodeCount() != expected || w.explorer->NodeCount() != expected) {
            std::fprintf(stderr, "%s: %d nodes, %d tree nodes; the plain read gives %lld\n", qPrintable(db.engineCode()),
                         w.aNodes.lNodeCount(), w.explorer->NodeCount(), expected);
            return false;
        }
        QStringList steps, schedules;
        for (qint32 i = 1; i <= w.aNodes.lNodeCount(); ++i) {
            const PmNode& n = w.aNodes[i];
            if (n.sKind == CorvikKind::Step)
                steps << n.sParentKey + QLatin1Char('|') + n.sKey + QLatin1Char('|') + n.sDesc;
            else if (n.sKind == CorvikKind::EPM)
                schedules << n.sParentKey + QLatin1Char('|') + n.sKey + QLatin1Char('|') + QString::number(n.lPmsID);
        }
        steps.sort();
        schedules.sort();
        if (steps != plainSteps || schedules != plainSchedules) {
            std::fprintf(stderr, "%s: the node table's steps or schedules differ from the plain read's rows\n",
                         qPrintable(db.engineCode()));
            return false;
        }
        w.tvwPM_NodeClick(2);
        if (w.explorer->ItemCount() != equipment) {
            std::fprintf(stderr, "%d equipment items listed, %d expected\n", w.explorer->ItemCount(), equipment);
            return false;
        }
    }
    std::printf("%s: %d procedures of 10 steps, %d PM equipment of 2 schedules\n", qPrintable(db.engineCode()),
                procedures, equipment);

    bool ok = true;
    auto check = [&ok](const char* label, const bench::PairResult& r, double target) {
        if (bench::report(QString::fromLatin1(label), r, QStringLiteral("plain ODBC read of both queries"),
                          QStringLiteral("at most %1").arg(target))
            > target)
            ok = false;
    };
    check("open the window", bench::interleaved(pairs, [] {}, [] { frmCorvik w; }, plainRead), 3.0);
    frmCorvik w;
    w.explorer->SetListViewMode(Explorer::View::Details);
    check("rebuild the tree", bench::interleaved(pairs, [] {}, [&w] { w.BuildTree(); }, plainRead), 1.0);
    check("list all equipment in details", bench::interleaved(pairs, [] {}, [&w] {
        w.tvwPM_NodeClick(2);
    }, plainRead), 1.0);
    ReleaseDB();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, run);
}

// The re-costing of flagged requests on a real database, in both parts
// modes: every line re-rated from the rate tables, the totals written with
// the flag cleared, an unflagged request left alone; a failing statement
// leaves its whole request as it was and flagged; a run started during a run
// does nothing, and a request flagged meanwhile is taken by the run going.
#include "core/clsDB.h"
#include "core/modTavrinOptions.h"
#include "craft/modCalcs.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/craft/FenrowFixture.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using namespace testsupport;

namespace {

using fenrowtest::exec;
using fenrowtest::value;

// Rates, and request `wr` with one line of every kind.
void seedRequest(int wr, bool single, const char* instance)
{
    const QString id = QString::number(wr);
    exec("insert into WR (wr_id, status, tvn_instance) values (" + id + ", 'I', "
         + (instance ? QString("'") + instance + "'" : QString("NULL")) + ")");
    exec("insert into WRTR (wr_id, tr_id, hours_est, hours_straight, hours_over, hours_double) values (" + id
         + ", 'EL''EC', 3, 2, 1, 0)");
    exec("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned, hours_est, hours_straight, hours_over, "
         "hours_double, hours_total) values (" + id + ", 'C1', '2024-03-05', '08:15:00', 2, 1, 0, 0.5, 1.5)");
    exec("insert into WRTL (wr_id, tool_id, date_assigned, time_assigned, hours_est, hours_straight, hours_over) "
         "values (" + id + ", 'T1', '2024-03-05', '08:15:00', 1, 2, 1)");
    exec("insert into WRTT (wr_id, tool_type, hours_est, hours_straight) values (" + id + ", 'TT1', 2, 1)");
    if (single)
        exec("insert into WRPT (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_actual) values ("
             + id + ", 'P1', '2024-03-05', '08:15:00', 2, 4)");
    else
        exec("insert into TVN_WRPT (wr_id, tvn_type, part_id, loc_id, date_assigned, time_assigned, qty_estimated, "
             "qty_actual) values (" + id + ", 'M', 'P1', 'L1', '2024-03-05', '08:15:00', 2, 4)");
    exec("insert into TVN_WRPT (wr_id, tvn_type, part_code, qty_estimated, qty_actual, rate) values (" + id
         + ", 'NI', 'X', 2, 3, 12.5)");
}

} // namespace

class tst_db_recosting : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

    void clear()
    {
        for (const char* t : {"WR", "WRTR", "WRCF", "WRTL", "WRTT", "WRPT", "TVN_WRPT", "TR", "CF", "TT", "TL", "PT"})
            exec(QString("delete from ") + t);
        exec("insert into TR (tr_id, rate_hourly, rate_over, rate_double) values ('EL''EC', 10, 15, 20)");
        exec("insert into CF (cf_id, rate_hourly, rate_over, rate_double) values ('C1', 20, 30, 40)");
        exec("insert into TT (tool_type, rate_hourly, rate_over) values ('TT1', 5, 7)");
        exec("insert into TL (tool_id, tool_type) values ('T1', 'TT1')");
        exec("insert into PT (part_id, cost_unit_std) values ('P1', 2.5)");
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }
    void init() { ResetProgramState(); }
    void cleanupTestCase()
    {
        dbsupport::closeAll();
        env.reset();
    }

    void run_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("single");
        for (const QString& e : dbsupport::engines())
            for (bool single : {true, false})
                QTest::newRow(qPrintable(e + (single ? " single" : " by location"))) << e << single;
    }
    // Three flagged requests (one with every kind of line, one without lines,
    // one whose costs are right already) and one unflagged request.
    void run()
    {
        QFETCH(QString, engine);
        QFETCH(bool, single);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = single ? QStringLiteral("S") : QStringLiteral("M");
        clear();
        seedRequest(1, single, "UC");
        exec("insert into WR (wr_id, status, tvn_instance, cost_total, act_labor_hours) values (2, 'R', 'UC', 9, 9)");
        exec("insert into WR (wr_id, status, tvn_instance) values (3, 'R', 'UC')");
        exec("insert into WRTR (wr_id, tr_id, hours_est, hours_straight, cost_estimated, cost_total) values "
             "(3, 'EL''EC', 1, 1, 10, 10)");
        seedRequest(4, single, "X");

        const modCalcs::RunResult r = modCalcs::RecalcFlaggedRequests();
        QVERIFY2(r.failed.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.recosted, 3);
        QVERIFY(boxes.texts().isEmpty());

        const QString totals = "select cost_est_labor, cost_est_parts, cost_est_tools, cost_est_other, cost_est_total, "
                               "cost_labor, cost_parts, cost_tools, cost_other, cost_total, est_labor_hours, "
                               "act_labor_hours, coalesce(tvn_instance, 'null') from WR where wr_id = ";
        // Estimated labour from the trade, actual from the labour line; estimated
        // tools from the tool type, actual from the tool.
        QCOMPARE(value(totals + "1"), QString("30|5|10|25|70|40|10|17|37.5|104.5|3|1.5|null"));
        QCOMPARE(value(totals + "2"), QString("0|0|0|0|0|0|0|0|0|0|0|0|null"));
        QCOMPARE(value(totals + "3"), QString("10|0|0|0|10|10|0|0|0|10|1|0|null"));
        QCOMPARE(value(totals + "4"), QString("0|0|0|0|0|0|0|0|0|0|0|0|X"));

        QCOMPARE(value("select cost_estimated, cost_straight, cost_over, cost_double, cost_total from WRTR where wr_id = 1"),
                 QString("30|20|15|0|35"));
        QCOMPARE(value("select cost_estimated, cost_double, cost_total from WRCF where wr_id = 1"),
                 QString("40|20|40"));
        QCOMPARE(value("select cost_estimated, cost_total from WRTL where wr_id = 1"), QString("5|17"));
        QCOMPARE(value("select cost_estimated, cost_total from WRTT where wr_id = 1"), QString("10|5"));
        const QString parts = single ? "WRPT where wr_id = 1" : "TVN_WRPT where wr_id = 1 and tvn_type = 'M'";
        QCOMPARE(value("select cost_estimated, cost_actual from " + parts), QString("5|10"));
        QCOMPARE(value("select cost_estimated, cost_actual, tvn_syncflag from TVN_WRPT where "
                       "wr_id = 1 and tvn_type = 'NI'"),
                 QString("25|37.5|U"));
        QCOMPARE(value("select count(*) from WRCF where wr_id = 4 and cost_total <> 0"), QString("0"));
    }

    // Without the transaction the line costs stayed written while the request
    // kept its old totals; without keeping the mark the failure went unseen.
    void failingStatement_data() { dbsupport::engineColumn(); }
    void failingStatement()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = QStringLiteral("S");
        clear();
        seedRequest(5, true, "UC");
        seedRequest(6, true, "UC");
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.contains(QLatin1String("WHERE wr_id = 5")) ? QStringLiteral("update no_such_table set x = 1")
                                                                 : sql;
        });
        const modCalcs::RunResult r = modCalcs::RecalcFlaggedRequests();
        clsDB::SetStatementFilter(nullptr);
        QCOMPARE(r.failed, QStringList{"5"});
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(value("select tvn_instance from WR where wr_id = 5"), QString("UC"));
        QCOMPARE(value("select cost_total from WRTR where wr_id = 5"), QString("0"));
        QCOMPARE(value("select coalesce(tvn_instance, 'null'), cost_total from WR where wr_id = 6"),
                 QString("null|104.5"));
        // The next run takes the request again.
        const modCalcs::RunResult again = modCalcs::RecalcFlaggedRequests();
        QCOMPARE(again.recosted, 1);
        QCOMPARE(value("select coalesce(tvn_instance, 'null') from WR where wr_id = 5"), QString("null"));
    }

    void nestedRun_data() { dbsupport::engineColumn(); }
    void nestedRun()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = QStringLiteral("S");
        clear();
        seedRequest(7, true, "UC");
        seedRequest(8, true, nullptr);
        bool nested = false;
        bool flagged = false;
        clsDB::SetStatementFilter([&](const QString& sql) {
            if (!flagged) {
                flagged = true;
                // A save of another window flags a request while the run goes.
                goDB().sSqlDirect("update WR set tvn_instance = 'UC' where wr_id = 8");
                nested = modCalcs::RecalcFlaggedRequests().nested;
            }
            return sql;
        });
        const modCalcs::RunResult r = modCalcs::RecalcFlaggedRequests();
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(nested);
        QCOMPARE(r.recosted, 2);
        QCOMPARE(value("select count(*) from WR where tvn_instance = 'UC'"), QString("0"));
        QCOMPARE(value("select cost_total from WR where wr_id = 8"), QString("104.5"));
    }
};

QTEST_MAIN(tst_db_recosting)
#include "tst_db_recosting.moc"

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

#include <QTemporaryDir>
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

// Requests 21 to 24 with lines that touch every edge of the re-costing:
// amounts that are no binary fractions (a real of 2.3 is no double of 2.3),
// codes without a rate row, NULL rates and hours, a tool without a tool
// type (rated by the tool type ''), a tool missing from TL, a part line
// without a part, other lines with a rate of 0 or none, NULL amounts, lines
// whose stored costs are right already (one with a straight cost of
// 10.004 against a stored 10), a request without lines, and an unflagged one.
void seedEdges(bool single)
{
    exec("insert into TR (tr_id, rate_hourly, rate_over, rate_double) values ('PL', 10.1, 15.3, 20.7)");
    exec("insert into CF (cf_id, rate_hourly, rate_over, rate_double) values ('C2', 20.33, 30.49, null)");
    exec("insert into TT (tool_type, rate_hourly, rate_over) values ('', 3.1, 4.2), ('TT2', 25.01, 0)");
    exec("insert into TL (tool_id, tool_type) values ('T2', null), ('T3', 'TT2')");
    exec("insert into PT (part_id, cost_unit_std) values ('P2', null), ('P3', 2.35)");
    for (int wr : {21, 22, 23, 24})
        exec(QString("insert into WR (wr_id, status, tvn_instance, cost_total, est_labor_hours) values (%1, 'I', %2, 5, 5)")
                 .arg(wr)
                 .arg(wr == 24 ? "'X'" : "'UC'"));
    exec("insert into WRTR (wr_id, tr_id, hours_est, hours_straight, hours_over, hours_double) values "
         "(21, 'PL', 3.3, 2.3, 1.1, 0.7), (21, 'GONE', 1, 1, 1, 1), (21, 'NULLS', null, 0.1, null, 0.2), "
         "(24, 'PL', 1, 1, 1, 1)");
    exec("insert into TR (tr_id, rate_hourly, rate_over, rate_double) values ('NULLS', 10.1, null, 20.7)");
    exec("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned, hours_est, hours_straight, hours_over, "
         "hours_double, hours_total) values (21, 'C2', '2024-03-05', '08:15:00', 1.7, 1.3, 0.7, 2, 2.9), "
         "(21, 'C2', '2024-03-05', '09:00:00', 0.3, 0.3, 0, 0, 0.3), "
         "(22, 'NOBODY', '2024-03-05', '08:15:00', 2, 2, 0, 0, 2)");
    exec("insert into WRTL (wr_id, tool_id, date_assigned, time_assigned, hours_est, hours_straight, hours_over) values "
         "(21, 'T2', '2024-03-05', '08:15:00', 1.5, 2.5, 0.5), (21, 'T9', '2024-03-05', '08:15:00', 9, 9, 9)");
    exec("update WRTL set cost_total = 99, cost_estimated = 99 where tool_id = 'T9'");
    // Right already: 25.01 x 0.4 = 10.004 rounds to the stored 10; the estimate is 0.
    exec("insert into WRTT (wr_id, tool_type, hours_est, hours_straight, hours_over, cost_estimated, cost_total) values "
         "(22, 'TT2', 0, 0.4, 0, 0, 10), (21, 'TT1', 0.6, 1.9, 0.2, 0, 0)");
    exec("insert into WRTR (wr_id, tr_id, hours_est, hours_straight, cost_estimated, cost_total) values "
         "(22, 'PL', 1, 1, 10.1, 10.1)");
    const QString parts = single ? "WRPT (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_actual)"
                                 : "TVN_WRPT (wr_id, tvn_type, loc_id, part_id, date_assigned, time_assigned, "
                                   "qty_estimated, qty_actual)";
    const QString m = single ? QString() : QString("'M', 'L1', ");
    exec("insert into " + parts + " values (21, " + m + "'P3', '2024-03-05', '08:15:00', 2.3, 4.1), (21, " + m
         + "'P2', '2024-03-05', '08:15:00', 1, 1), (21, " + m + "'', '2024-03-05', '08:15:00', 5, 5), (21, " + m
         + "'P1', '2024-03-05', '08:15:00', null, 0.7)");
    exec("insert into TVN_WRPT (wr_id, tvn_type, part_code, qty_estimated, qty_actual, rate, cost_estimated, cost_actual) "
         "values (21, 'NI', 'A', 2.2, 3.3, 12.35, 0, 0), (21, 'NI', 'B', 1, 1, 0, 7, 8), "
         "(21, 'NI', 'C', 1, 1, null, 1.5, 2.5), (22, 'NI', 'D', null, 2, 0.15, 0, 0)");
}

// What a run leaves, as the engine's own client shows it.
QStringList endState()
{
    QStringList out;
    for (const char* sql :
         {"select wr_id, cost_est_labor, cost_est_parts, cost_est_tools, cost_est_other, cost_est_total, cost_labor, "
          "cost_parts, cost_tools, cost_other, cost_total, est_labor_hours, act_labor_hours, tvn_instance from WR "
          "where wr_id between 21 and 24 order by wr_id",
          "select wr_id, tr_id, cost_estimated, cost_straight, cost_over, cost_double, cost_total from WRTR order by wr_id, tr_id",
          "select wr_id, cf_id, cost_estimated, cost_straight, cost_over, cost_double, cost_total from WRCF order by wr_id, cf_id",
          "select wr_id, tool_id, cost_estimated, cost_straight, cost_over, cost_total from WRTL order by wr_id, tool_id",
          "select wr_id, tool_type, cost_estimated, cost_straight, cost_over, cost_total from WRTT order by wr_id, tool_type",
          "select wr_id, part_id, cost_estimated, cost_actual from WRPT order by wr_id, part_id",
          "select wr_id, tvn_type, part_id, part_code, cost_estimated, cost_actual, tvn_syncflag, date_assigned, "
          "time_assigned from TVN_WRPT order by wr_id, tvn_type, part_id, part_code"})
        out << dbsupport::current()->query(QString::fromLatin1(sql));
    return out;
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
        QVERIFY(r.setWise);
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

    // When the set-shaped statements fail, the run goes row by row, which
    // isolates a failing request. Without the transaction the line costs
    // stayed written while the request kept its old totals; without keeping
    // the mark the failure went unseen; without the fallback one failing
    // set-shaped statement left every request unre-costed.
    void failingStatement_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("requestFails");
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": a request's statement fails")) << e << true;
            QTest::newRow(qPrintable(e + ": only the set-shaped form fails")) << e << false;
        }
    }
    void failingStatement()
    {
        QFETCH(QString, engine);
        QFETCH(bool, requestFails);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = QStringLiteral("S");
        clear();
        seedRequest(5, true, "UC");
        seedRequest(6, true, "UC");
        int setWiseStatements = 0;
        clsDB::SetStatementFilter([&](const QString& sql) {
            const bool setWise = sql.contains(QLatin1String("UC:RUN"));
            setWiseStatements += setWise ? 1 : 0;
            return (setWise && setWiseStatements == 3) || (requestFails && sql.contains(QLatin1String("WHERE wr_id = 5")))
                       ? QStringLiteral("update no_such_table set x = 1")
                       : sql;
        });
        const modCalcs::RunResult r = modCalcs::RecalcFlaggedRequests();
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(setWiseStatements >= 3);
        QVERIFY(!r.setWise);
        QVERIFY2(boxes.texts().size() == (requestFails ? 1 : 0), qPrintable(boxes.texts().join('\n')));
        // Nothing of the set-shaped statements stays: the row form found both flagged.
        QCOMPARE(value("select count(*) from WR where tvn_instance = 'UC:RUN'"), QString("0"));
        QCOMPARE(value("select coalesce(tvn_instance, 'null'), cost_total from WR where wr_id = 6"),
                 QString("null|104.5"));
        if (!requestFails) {
            QVERIFY(r.failed.isEmpty());
            QCOMPARE(r.recosted, 2);
            QCOMPARE(value("select coalesce(tvn_instance, 'null'), cost_total from WR where wr_id = 5"),
                     QString("null|104.5"));
            return;
        }
        QCOMPARE(r.failed, QStringList{"5"});
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(value("select tvn_instance from WR where wr_id = 5"), QString("UC"));
        QCOMPARE(value("select cost_total from WRTR where wr_id = 5"), QString("0"));
        // The next run takes the request again.
        const modCalcs::RunResult again = modCalcs::RecalcFlaggedRequests();
        QCOMPARE(again.recosted, 1);
        QCOMPARE(value("select coalesce(tvn_instance, 'null') from WR where wr_id = 5"), QString("null"));
    }

    // The set-shaped statements leave what the row-by-row run leaves, value
    // for value as stored, on lines with every edge. Without reading values
    // as the program reads them, a real of 2.3 entered the costs as
    // 2.29999995 on PostgreSQL (a cent off); with the totals summed after the
    // lines were written, a line's rounded stored cost replaced its
    // unrounded one (a cent off again).
    void setWiseAsRowByRow_data() { run_data(); }
    void setWiseAsRowByRow()
    {
        QFETCH(QString, engine);
        QFETCH(bool, single);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = single ? QStringLiteral("S") : QStringLiteral("M");
        clear();
        seedEdges(single);
        {
            // Inside a transaction of the caller's the run goes row by row.
            clsDBTransaction outer;
            const modCalcs::RunResult r = modCalcs::RecalcFlaggedRequests();
            QVERIFY(!r.setWise);
            QCOMPARE(r.recosted, 3);
            QVERIFY(outer.commit());
        }
        const QStringList byRows = endState();
        clear();
        seedEdges(single);
        const modCalcs::RunResult r = modCalcs::RecalcFlaggedRequests();
        QVERIFY2(r.failed.isEmpty(), qPrintable(r.error));
        QVERIFY(r.setWise);
        QCOMPARE(r.recosted, 3);
        QCOMPARE(endState(), byRows);
        QVERIFY(boxes.texts().isEmpty());
        // The edges did what they are for.
        QCOMPARE(value("select cost_total, cost_estimated from WRTL where tool_id = 'T9'"), QString("99|99"));
        QCOMPARE(value("select cost_total from WRTT where wr_id = 22"), QString("10"));
        QCOMPARE(value("select cost_actual, coalesce(tvn_syncflag, 'null') from TVN_WRPT where part_code = 'B'"),
                 QString("8|null"));
        QCOMPARE(value("select coalesce(tvn_instance, 'null'), cost_total from WR where wr_id = 24"), QString("X|5"));
    }

    // Where the two forms differ, the set-shaped one writes each line by its
    // key as stored: two trades whose codes differ by a trailing blank each
    // get their own costs (the row-by-row run, which reads the code
    // right-trimmed, wrote the second one's over the first), a labour line
    // whose time holds a fraction of a second is written (the row-by-row run
    // found no row for it), and a by-location part line keeps its date and
    // time as stored (the row-by-row run writes them back without fractions).
    void setWiseWritesLinesByStoredKey_data() { run_data(); }
    void setWiseWritesLinesByStoredKey()
    {
        QFETCH(QString, engine);
        QFETCH(bool, single);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = single ? QStringLiteral("S") : QStringLiteral("M");
        clear();
        exec("insert into TR (tr_id, rate_hourly) values ('PL', 10.1)");
        exec("insert into CF (cf_id, rate_hourly) values ('C2', 20.33)");
        exec("insert into PT (part_id, cost_unit_std) values ('P3', 2.35)");
        exec("insert into WR (wr_id, status, tvn_instance) values (31, 'I', 'UC')");
        exec("insert into WRTR (wr_id, tr_id, hours_straight) values (31, 'PL', 1), (31, 'PL ', 2)");
        exec("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned, hours_straight) values "
             "(31, 'C2', '2024-03-05', '08:15:00.5', 1)");
        exec("insert into TVN_WRPT (wr_id, tvn_type, loc_id, part_id, date_assigned, time_assigned, qty_actual) values "
             "(31, 'M', 'L1', 'P3', '2024-03-05', '08:15:00.5', 2)");
        const modCalcs::RunResult r = modCalcs::RecalcFlaggedRequests();
        QVERIFY(r.setWise);
        QCOMPARE(r.recosted, 1);
        QCOMPARE(value("select cost_total from WRTR where tr_id = 'PL'"), QString("10.1"));
        QCOMPARE(value("select cost_total from WRTR where tr_id = 'PL '"), QString("20.2"));
        QCOMPARE(value("select cost_straight from WRCF where wr_id = 31"), QString("20.33"));
        if (!single) {
            QCOMPARE(value("select cost_actual from TVN_WRPT where wr_id = 31"), QString("4.7"));
            QVERIFY(dbsupport::current()->value("select time_assigned from TVN_WRPT where wr_id = 31").startsWith("08:15:00.5"));
        }
        QCOMPARE(value("select cost_labor, cost_parts from WR where wr_id = 31"),
                 single ? QString("20.33|0") : QString("20.33|4.7"));
    }

    // Another user has changed a flagged request's labour hours and flagged
    // it again in a transaction still open when the run starts: the run
    // waits for it and costs the hours that user wrote. Row by row the run
    // read the old hours before it waited, then wrote their costs and
    // cleared the flag: the other user's change was never costed.
    void anotherUsersOpenChangeIsCosted_data() { dbsupport::engineColumn(); }
    void anotherUsersOpenChangeIsCosted()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = QStringLiteral("S");
        clear();
        exec("insert into CF (cf_id, rate_hourly) values ('C2', 20.33)");
        exec("insert into WR (wr_id, status, tvn_instance) values (41, 'I', 'UC')");
        exec("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned, hours_straight) values "
             "(41, 'C2', '2024-03-05', '08:15:00', 1)");
        QTemporaryDir dir;
        const QString holding = dir.filePath("holding");
        const bool pg = engine == QLatin1String("PGSQL");
        // The other user's transaction: its writes, then a pause with the
        // transaction open (the file says it has begun), then the commit.
        const QString pause = (pg ? QString("\\! ") : QString(".shell ")) + "touch '" + holding + "'; sleep 3";
        std::unique_ptr<QProcess> other = dbsupport::current()->startClient(
            "begin;\nupdate WRCF set hours_straight = 3 where wr_id = 41;\n"
            "update WR set tvn_instance = 'UC' where wr_id = 41;\n" + pause + "\ncommit;");
        QVERIFY(other);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(holding), 30000);
        const modCalcs::RunResult r = modCalcs::RecalcFlaggedRequests();
        QVERIFY(other->waitForFinished(30000));
        QCOMPARE(other->exitCode(), 0);
        QVERIFY2(r.failed.isEmpty(), qPrintable(r.error));
        QVERIFY(r.setWise);
        QCOMPARE(value("select cost_straight, cost_total from WRCF where wr_id = 41"), QString("60.99|60.99"));
        QCOMPARE(value("select cost_labor, coalesce(tvn_instance, 'null') from WR where wr_id = 41"),
                 QString("60.99|null"));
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

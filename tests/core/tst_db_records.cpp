// The bookkeeping procedures on a real database: the work order cost roll-up,
// the parts debit in both parts modes, the assigned-craftsperson lists, sync
// decisions, web-request count, and the record helpers of the edit windows.
// Runs on every engine the fixture offers.
#include "core/BatchWriter.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinCommon.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "platform/odbc.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RecordingProgress.h"

#include <QLineEdit>
#include <QtTest>

using namespace testsupport;

namespace {

using dbsupport::exec;

// Texts that end in the first half of a surrogate pair, and in a second half alone.
const QString kHalf = QStringLiteral("X") + QChar(0xDBFF);
// Neither text is valid UTF-16. The two characters sit at the border between the ranges: 0xDBFF is
// the last first half and 0xDC00 the first second half.
const QString kLowHalf = QStringLiteral("X") + QChar(0xDC00);

// Reads over the fixture's own current connection, so a check looks at what is in the database and
// not at what the tested code returns.
QString value(const QString& sql)
{
    return dbsupport::current()->value(sql);
}

// Text that is not a number, an empty result included, comes back as 0. A check against 0 alone
// therefore does not prove that the row exists.
double number(const QString& sql)
{
    return value(sql).toDouble();
}

// Tables are emptied in the order given, without any condition. A test lists each table whose
// leftover rows could enter its counts or sums.
void clearTables(const QStringList& tables)
{
    for (const QString& t : tables)
        exec("delete from " + t);
}

// A trigger that makes every update of `table` whose row matches `condition`
// fail, on the current engine.
void failUpdates(const QString& table, const QString& condition)
{
    // PostgreSQL needs a function for the trigger to call. The function outlives the trigger, so
    // it is created with "or replace" for the next test. SQLite holds the body in the trigger
    // itself, and raise(abort) undoes only the failing statement and leaves an open transaction
    // open.
    if (gsDbEngine == "PGSQL") {
        exec("create or replace function tst_fail() returns trigger as $$ begin raise exception 'refused'; end $$ "
             "language plpgsql");
        exec("create trigger tst_fail_" + table + " before update on " + table + " for each row when (" + condition
             + ") execute function tst_fail()");
    } else {
        exec("create trigger tst_fail_" + table + " before update on " + table + " when " + condition
             + " begin select raise(abort, 'refused'); end");
    }
}

// Also works when no trigger was made, which debitPartsFindsTheLine relies on. PostgreSQL needs
// the table in the statement because its trigger names belong to a table; in SQLite the name alone
// is enough.
void dropFailure(const QString& table)
{
    if (gsDbEngine == "PGSQL")
        exec("drop trigger if exists tst_fail_" + table + " on " + table);
    else
        exec("drop trigger if exists tst_fail_" + table);
}

// Work orders 9001 (two requests), 9002 (one request) and 9003 (none).
void seedOrders()
{
    // Each cost of each order starts at 7, a value that no sum below produces, so a 7 read later
    // means that the order was not written.
    clearTables({"WR", "WO"});
    for (int wo : {9001, 9002, 9003})
        exec(QString("insert into WO (wo_id, cost_estimated, cost_labor, cost_other, cost_parts, cost_tools, "
                     "cost_total) values (%1, 7, 7, 7, 7, 7, 7)").arg(wo));
    // The text in costs is pasted as six values and must follow the column order: estimate, labor,
    // other, parts, tools, total.
    auto wr = [](int id, int wo, const QString& costs) {
        exec(QString("insert into WR (wr_id, wo_id, status, cost_est_total, cost_labor, cost_other, cost_parts, "
                     "cost_tools, cost_total) values (%1, %2, 'AA', %3)").arg(id).arg(wo).arg(costs));
    };
    // Requests 101 and 102 add up to the costs expected for order 9001: 20 + 5 = 25, 10.5 + 4.25 =
    // 14.75, 1.1 + 2.2 = 3.3, 2 + null = 2, 3 + 0.5 = 3.5 and 1234567.89 + 0.01 = 1234567.9.
    wr(101, 9001, "20, 10.5, 1.1, 2, 3, 1234567.89");
    wr(102, 9001, "5, 4.25, 2.2, 0, 0.5, 0.01");
    wr(103, 9002, "1, 1, 1, 1, 1, 1");
    exec("update WR set cost_parts = null where wr_id = 102");  // null counts as 0
}

QList<double> woCosts(int wo)
{
    QList<double> r;
    // The same order as the columns in seedOrders, and the order in which the expected lists are
    // written.
    for (const char* c : {"cost_estimated", "cost_labor", "cost_other", "cost_parts", "cost_tools", "cost_total"})
        r << number(QString("select %1 from WO where wo_id = %2").arg(c).arg(wo));
    return r;
}

// Stock and part lines for the debit, in the tables of the parts mode.
struct PartsTables {
    // Picks the pair of tables: WRPT with PT when true, TVN_WRPT with TVN_PT when false. It must
    // agree with gsOptPartsMode, which the tests set to "S" or "M" from the same flag.
    bool single;
    QString lines() const { return single ? "WRPT" : "TVN_WRPT"; }
    QString stock() const { return single ? "PT" : "TVN_PT"; }
    QString stockKey(const QString& part) const
    {
        // With several locations a part has one stock row per location, so the key needs loc_id
        // too. The helpers work on L1 alone.
        return " where part_id = '" + part + "'" + (single ? QString() : QString(" and loc_id = 'L1'"));
    }
    void stockRow(const QString& part, double hand, double reserve) const
    {
        if (single)
            exec(QString("insert into PT (part_id, qty_on_hand, qty_on_reserve) values ('%1', %2, %3)")
                     .arg(part).arg(hand).arg(reserve));
        else
            exec(QString("insert into TVN_PT (part_id, loc_id, qty_on_hand, qty_on_reserve) values ('%1', 'L1', %2, %3)")
                     .arg(part).arg(hand).arg(reserve));
    }
    // qty_estimated, qty_actual, qty_running_reserved; status; method; debited
    void line(int wr, const QString& part, const QString& qty, const QString& status, const QString& method,
              int debited = 0, int minute = 0) const
    {
        // A null method is stored as SQL NULL and an empty one as '', so a test can have either
        // kind of line without a method.
        const QString m = method.isNull() ? QString("null") : "'" + method + "'";
        // Pads the minute to two digits, so 5 gives '10:05:00'. Lines of one request that share a
        // part need different minutes to stay distinct.
        const QString time = QString("'10:%1:00'").arg(minute, 2, 10, QChar('0'));
        // The text in qty fills three columns at once, in the order given above. The arg() call
        // with several texts replaces its markers in one pass, so a percent sign inside one text
        // is not taken for a marker.
        if (single)
            exec(QString("insert into WRPT (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_actual, "
                         "qty_running_reserved, status, tvn_method, debited) values (%1, '%2', '2024-03-05', %3, %4, "
                         "'%5', %6, %7)").arg(wr).arg(part, time, qty, status, m).arg(debited));
        else
            exec(QString("insert into TVN_WRPT (wr_id, tvn_type, part_id, loc_id, date_assigned, time_assigned, "
                         "qty_estimated, qty_actual, qty_running_reserved, status, tvn_method, debited) values "
                         "(%1, 'M', '%2', 'L1', '2024-03-05', %3, %4, '%5', %6, %7)")
                     .arg(wr).arg(part, time, qty, status, m).arg(debited));
    }
    double hand(const QString& part) const { return number("select qty_on_hand from " + stock() + stockKey(part)); }
    double reserve(const QString& part) const { return number("select qty_on_reserve from " + stock() + stockKey(part)); }
    QString lineState(int wr, const QString& part) const
    {
        // Part and request pick the line, so this suits tests in which a request has a part only
        // once.
        const QString key = QString(" from %1 where wr_id = %2 and part_id = '%3'").arg(lines()).arg(wr).arg(part);
        // Joins status, debited flag and running reservation, so "C|1|0" is a finished line. The
        // reservation goes through a double first, which gives "0" whether an engine returns 0 or
        // 0.00.
        return value("select status" + key) + "|" + value("select debited" + key) + "|"
            + QString::number(number("select qty_running_reserved" + key));
    }
};

} // namespace

class TestDbRecords : public QObject {
    Q_OBJECT
    TestEnvironment env;
    dbsupport::StatusRecorder status;
    ScriptedPresenter boxes;
    EndProgramTrap trap;

    // Shared by the debit tests that must hold in both parts modes. Each engine gets two rows, and
    // the flag selects both the tables and the option.
    void addEngineModeRows()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("single");
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": single location")) << e << true;
            QTest::newRow(qPrintable(e + ": multi-location")) << e << false;
        }
    }

private slots:
    void initTestCase()
    {
        testsupport::ResetProgramState();
    }
    void cleanupTestCase() { dbsupport::closeAll(); }
    // QtTest calls this before every data row. Boxes left by one row would fail the empty-list
    // checks of the next, and the filter that requestsAndConflicts sets would narrow later counts.
    void init()
    {
        boxes.clear();
        gsDeptFilter.clear();
    }

    void updateWOCosts_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("wo");
        for (const QString& e : dbsupport::engines()) {
            // Order number 0 stands for all orders; any other number limits the roll-up to that
            // one.
            QTest::newRow(qPrintable(e + ": all orders")) << e << 0;
            QTest::newRow(qPrintable(e + ": one order")) << e << 9001;
        }
    }
    void updateWOCosts()
    {
        QFETCH(QString, engine);
        QFETCH(int, wo);
        if (!dbsupport::useEngine(engine))
            return;
        seedOrders();
        RecordingProgress bar;
        TRY_LOAD(modTavrin::UpdateWOCosts(&bar, wo));

        // A 32-bit running total would write 1234567.875 for the large cost.
        QCOMPARE(woCosts(9001), (QList<double>{25, 14.75, 3.3, 2, 3.5, 1234567.9}));
        // The 7s are the seeded values, and the 1s are what the single request of 9002 adds up to.
        // With 9001 chosen, 9002 must stay at 7 although it has a request to roll up.
        const QList<double> untouched{7, 7, 7, 7, 7, 7};
        const QList<double> rolled{1, 1, 1, 1, 1, 1};
        QCOMPARE(woCosts(9002), wo == 0 ? rolled : untouched);
        QCOMPARE(woCosts(9003), untouched);  // an order without requests keeps its costs
        // The bar has to end at 100 in both cases, also when a single order is rolled up.
        QCOMPARE(bar.value(), 100);
        // Saving a group before the first row wrote "where wo_id = " and failed.
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
    }

    void debitParts_data() { addEngineModeRows(); }
    void debitParts()
    {
        QFETCH(QString, engine);
        QFETCH(bool, single);
        if (!dbsupport::useEngine(engine))
            return;
        // The option tells the tested code which tables to use, and t below tells the helpers.
        // Both come from one flag so that they cannot disagree.
        gsOptPartsMode = single ? "S" : "M";
        const PartsTables t{single};
        // The tables of both modes are emptied, since rows are left behind by the other mode's
        // pass and "All" looks at every request.
        clearTables({"WR", "WO", "WRPT", "PT", "TVN_WRPT", "TVN_PT"});
        exec("insert into WO (wo_id) values (9005)");
        exec("insert into WR (wr_id, status) values (201, 'Com')");
        exec("insert into WR (wr_id, status) values (202, 'I')");
        exec("insert into WR (wr_id, status, wo_id) values (203, 'A', 9005)");
        // Each part starts with 10 on hand and 9 reserved, so each line's effect can be read from
        // its own part.
        for (const char* p : {"P1", "P2", "P3", "P4", "P5", "P6"})
            t.stockRow(p, 10, 9);
        if (!single)  // the same part at another location is not touched
            exec("insert into TVN_PT (part_id, loc_id, qty_on_hand, qty_on_reserve) values ('P1', 'L2', 10, 9)");
        t.line(201, "P1", "9, 3, 5", "R", "F");     // running reservation 5, used 3
        t.line(201, "P2", "4, 3, 0", "R", "A");     // reservation is the estimate 4
        t.line(201, "P3", "4, 3, 2", "N", QString());  // no reservation
        // The debited flag alone excludes this line: its request is finished, and its status is
        // the same as that of P3, which is debited.
        t.line(201, "P6", "1, 1, 0", "N", "", 1);   // already debited
        t.line(202, "P4", "2, 2, 0", "N", "");      // request not finished
        t.line(203, "P5", "1, 1, 0", "N", "");      // request of work order 9005

        RecordingProgress bar;
        TRY_LOAD(modTavrin::DebitParts("All", true, &bar));
        QCOMPARE(bar.value(), 100);
        // A reserved quantity leaves the reserve and returns to the hand before the used one is
        // taken. P1: reserve 9 - 5 = 4, hand 10 + 5 - 3 = 12. P2: reserve 9 - 4 = 5, hand 10 + 4 -
        // 3 = 11. P3 has no reservation, so its running quantity of 2 is ignored: reserve 9, hand
        // 10 - 3 = 7.
        QCOMPARE(t.reserve("P1"), 4.0);
        QCOMPARE(t.hand("P1"), 12.0);
        QCOMPARE(t.reserve("P2"), 5.0);
        QCOMPARE(t.hand("P2"), 11.0);
        QCOMPARE(t.reserve("P3"), 9.0);
        QCOMPARE(t.hand("P3"), 7.0);
        QCOMPARE(t.hand("P6"), 10.0);
        for (const char* p : {"P1", "P2", "P3"})
            QCOMPARE(t.lineState(201, p), QString("C|1|0"));
        // "All" takes only finished requests, and 202 has status I, so neither its line nor its
        // stock may change.
        QCOMPARE(t.lineState(202, "P4"), QString("N|0|0"));
        QCOMPARE(t.hand("P4"), 10.0);
        if (!single)
            QCOMPARE(number("select qty_on_hand from TVN_PT where part_id = 'P1' and loc_id = 'L2'"), 10.0);

        // Running the same debit again changes nothing.
        TRY_LOAD(modTavrin::DebitParts("All", false));
        // The first run set debited to 1 on these lines, which keeps them out of the second.
        // Without that P1 would move on from 12 and P3 would drop from 7 to 4.
        QCOMPARE(t.hand("P1"), 12.0);
        QCOMPARE(t.reserve("P1"), 4.0);
        QCOMPARE(t.hand("P3"), 7.0);

        // One request whatever its status; the requests of one work order.
        TRY_LOAD(modTavrin::DebitParts("202", false));
        // Naming the request overrides the status test that kept it out of "All": the 2 used parts
        // are taken now, 10 - 2 = 8.
        QCOMPARE(t.hand("P4"), 8.0);
        QCOMPARE(t.lineState(202, "P4"), QString("C|1|0"));
        TRY_LOAD(modTavrin::DebitParts("WO9005", false));
        // The prefix WO turns the number into a work order, which leads to request 203: 10 - 1 =
        // 9.
        QCOMPARE(t.hand("P5"), 9.0);
        // An id that is not a number is never pasted into the query.
        TRY_LOAD(modTavrin::DebitParts("203 or 1=1", false));
        TRY_LOAD(modTavrin::DebitParts("WO9005; delete from PT", false));
        // In single mode this also shows that PT still has its rows, because a missing row would
        // read as 0.
        QCOMPARE(t.hand("P5"), 9.0);
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
    }

    void debitPartsFailures_data() { addEngineModeRows(); }
    void debitPartsFailures()
    {
        QFETCH(QString, engine);
        QFETCH(bool, single);
        if (!dbsupport::useEngine(engine))
            return;
        gsOptPartsMode = single ? "S" : "M";
        const PartsTables t{single};
        clearTables({"WR", "WRPT", "PT", "TVN_WRPT", "TVN_PT"});
        exec("insert into WR (wr_id, status) values (211, 'Com')");
        // Each part breaks at a different step: for PSTOCK the stock update is refused, for PMARK
        // the stock update goes through and the marking of the line is refused.
        t.stockRow("PSTOCK", 10, 0);
        t.stockRow("PMARK", 10, 6);
        t.line(211, "PSTOCK", "3, 3, 0", "N", "");
        t.line(211, "PMARK", "6, 2, 0", "R", "A");
        failUpdates(t.stock(), "old.part_id = 'PSTOCK'");
        failUpdates(t.lines(), "old.part_id = 'PMARK'");
        // Called without TRY_LOAD because both updates are meant to fail here; what counts is the
        // state that they leave in the tables.
        modTavrin::DebitParts("211", false);
        // The triggers go before the first check, since a failing QCOMPARE leaves the function at
        // once and would leave them in place for the tests that follow.
        dropFailure(t.stock());
        dropFailure(t.lines());

        // Marking a line whose stock did not move lost the debit for good.
        QCOMPARE(t.lineState(211, "PSTOCK"), QString("N|0|0"));
        QCOMPARE(t.hand("PSTOCK"), 10.0);
        // A line that could not be marked kept its stock debited, and the next run debited it again.
        QCOMPARE(t.lineState(211, "PMARK"), QString("R|0|0"));
        QCOMPARE(t.hand("PMARK"), 10.0);
        QCOMPARE(t.reserve("PMARK"), 6.0);

        // With the faults gone, the next run debits both once.
        boxes.clear();
        TRY_LOAD(modTavrin::DebitParts("211", false));
        // PSTOCK had no reservation: 10 - 3 = 7. PMARK gives back its estimate of 6 and uses 2, so
        // the hand is 10 + 6 - 2 = 14 and the reserve 6 - 6 = 0. A leftover from the failed run
        // would show up as a different number.
        QCOMPARE(t.hand("PSTOCK"), 7.0);
        QCOMPARE(t.hand("PMARK"), 14.0);
        QCOMPARE(t.reserve("PMARK"), 0.0);
    }

    // Issue 9: the marking found the line by its time rebuilt as whole-second
    // text, so a line with fractions of a second or without seconds was never
    // marked and every run took its stock again; a marking that changes no
    // row must keep the stock as it was.
    void debitPartsFindsTheLine_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("markFindsNothing");
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": time with fractions")) << e << "10:15:30.25" << false;
            QTest::newRow(qPrintable(e + ": time without seconds")) << e << "10:15" << false;
            QTest::newRow(qPrintable(e + ": marking finds no row")) << e << "10:15:00" << true;
        }
    }
    void debitPartsFindsTheLine()
    {
        QFETCH(QString, engine);
        QFETCH(QString, time);
        QFETCH(bool, markFindsNothing);
        if (!dbsupport::useEngine(engine))
            return;
        gsOptPartsMode = "S";
        const PartsTables t{true};
        clearTables({"WR", "WRPT", "PT"});
        exec("insert into WR (wr_id, status) values (221, 'Com')");
        t.stockRow("PK", 10, 0);
        // Written out here because the line() helper can only store times of the form 10:mm:00,
        // and the format of the time is what this test varies.
        exec("insert into WRPT (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_actual, "
             "qty_running_reserved, status, debited) values (221, 'PK', '2024-03-05', '" + time + "', 3, 3, 0, 'N', 0)");
        if (markFindsNothing) {  // the row is skipped, without an error
            if (gsDbEngine == "PGSQL") {
                // A before-row trigger that returns null makes PostgreSQL skip the row, as
                // raise(ignore) does in SQLite: the update succeeds and changes no row. The
                // trigger takes the name used by failUpdates so that dropFailure can remove it.
                exec("create or replace function tst_skip() returns trigger as $$ begin return null; end $$ "
                     "language plpgsql");
                exec("create trigger tst_fail_WRPT before update on WRPT for each row execute function tst_skip()");
            } else {
                exec("create trigger tst_fail_WRPT before update on WRPT begin select raise(ignore); end");
            }
        }
        // Run twice on purpose: a line that was debited but not marked would be taken again,
        // giving 10 - 3 - 3 = 4 instead of 7.
        TRY_LOAD(modTavrin::DebitParts("All", false));
        TRY_LOAD(modTavrin::DebitParts("All", false));
        dropFailure("WRPT");
        // When the marking changes no row, the stock movement has to be undone with it, so the
        // line stays open and the hand stays at 10.
        QCOMPARE(t.lineState(221, "PK"), markFindsNothing ? QString("N|0|0") : QString("C|1|0"));
        QCOMPARE(t.hand("PK"), markFindsNothing ? 10.0 : 7.0);
        // A marking that finds no row must not bring up a box either, since the database reported
        // no error.
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
    }

    // A failure in the middle of a long debit: without one transaction per
    // line a line could keep its stock taken and stay unmarked; the batches
    // before and after the failing one stay written.
    void debitPartsFailureMidBatch_data() { addEngineModeRows(); }
    void debitPartsFailureMidBatch()
    {
        QFETCH(QString, engine);
        QFETCH(bool, single);
        if (!dbsupport::useEngine(engine))
            return;
        gsOptPartsMode = single ? "S" : "M";
        const PartsTables t{single};
        clearTables({"WR", "WRPT", "PT", "TVN_WRPT", "TVN_PT"});
        exec("insert into WR (wr_id, status) values (231, 'Com')");
        // Three batches' worth of lines, so that a failure in the middle has complete batches on
        // both sides.
        const int lines = 3 * BatchWriter::kUnitsPerBatch;
        // A source of the numbers 1 to lines, with the same alias s and column i on both engines,
        // so the insert statements below can share their text.
        const QString rows = gsDbEngine == "PGSQL"
            ? QString("generate_series(1, %1) s(i)").arg(lines)
            : QString("(with recursive c(i) as (select 1 union all select i + 1 from c where i < %1) select i from c) s")
                  .arg(lines);
        // Both forms pad to four digits, so 7 gives Q0007. SQLite does it by taking the last four
        // characters of '00007'. The parts then sort by number, and the names are unique up to
        // 9999 lines.
        const QString part = gsDbEngine == "PGSQL" ? "'Q' || lpad(i::text, 4, '0')" : "'Q' || substr('0000' || i, -4)";
        const QString time = gsDbEngine == "PGSQL" ? "time '08:00:00'" : "'08:00:00'";
        // Each part gets one stock row of 100 and one line that uses 1, so a debited line is one
        // whose stock reads exactly 99.
        if (single) {
            exec("insert into PT (part_id, qty_on_hand, qty_on_reserve) select " + part + ", 100, 0 from " + rows);
            exec("insert into WRPT (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_actual, "
                 "qty_running_reserved, status, debited) select 231, " + part + ", '2024-03-05', " + time
                 + ", 1, 1, 0, 'N', 0 from " + rows);
        } else {
            exec("insert into TVN_PT (part_id, loc_id, qty_on_hand, qty_on_reserve) select " + part + ", 'L1', 100, 0 from "
                 + rows);
            exec("insert into TVN_WRPT (wr_id, tvn_type, part_id, loc_id, date_assigned, time_assigned, qty_estimated, "
                 "qty_actual, qty_running_reserved, status, debited) select 231, 'M', " + part + ", 'L1', '2024-03-05', "
                 + time + ", 1, 1, 0, 'N', 0 from " + rows);
        }
        // Padded like the names made in SQL, so the trigger condition matches exactly one line,
        // halfway through the list.
        const QString failing = QString("Q%1").arg(lines / 2, 4, 10, QChar('0'));
        failUpdates(t.lines(), "old.part_id = '" + failing + "'");
        modTavrin::DebitParts("All", false);
        dropFailure(t.lines());

        // Joining on the part alone is enough, because each part has a single stock row here, in
        // multi-location mode too.
        const QString join = " from " + t.lines() + " l, " + t.stock() + " s where s.part_id = l.part_id";
        // Counts the lines whose mark and stock disagree: marked with the stock untouched, or
        // stock taken without the mark. Either kind breaks the rule that the two change together,
        // so the count must be 0.
        QCOMPARE(value("select count(*)" + join + " and (l.debited = 1) <> (s.qty_on_hand = 99)"), QString("0"));
        // The failing line at least stays open, and at most the lines that share its batch. More
        // than one batch left open would mean that the debit stopped at the failure or undid work
        // already written.
        const int undebited = value("select count(*)" + join + " and l.debited = 0").toInt();
        QVERIFY2(undebited >= 1 && undebited <= BatchWriter::kUnitsPerBatch, qPrintable(QString::number(undebited)));
        QCOMPARE(t.lineState(231, failing), QString("N|0|0"));
        QCOMPARE(t.hand(failing), 100.0);
        QCOMPARE(boxes.texts().size(), 1);  // the failing statement, reported once
    }

    // A long loop inside a transaction of the caller's: a turn of the message
    // loop there would run whatever the user did inside the open transaction.
    void batchInsideOuterTransactionDoesNotYield_data() { dbsupport::engineColumn(); }
    void batchInsideOuterTransactionDoesNotYield()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        clearTables({"WR"});
        exec("insert into WR (wr_id, status) values (241, 'AA')");
        bool ranInside = false;
        {
            // The braces end the outer transaction before the second half of the test, which needs
            // a batch without one around it.
            clsDBTransaction outer;
            // A zero timer fires only when the message loop gets a turn, so the flag becomes true
            // just when the batch yields with the transaction open. A timer still pending after
            // the block can fire later, hence the check comes before the second batch.
            QTimer::singleShot(0, [&] { ranInside = goDB().DataConnection()->inTransaction(); });
            BatchWriter batch(nullptr, 2);
            for (int row = 1; row <= 2; ++row) {
                // The order a unit needs: beginUnit, its statements, endUnit, and then rowDone
                // with the number of rows handled so far.
                batch.beginUnit();
                batch.statement("update WR set description = 'pass " + QString::number(row) + "' where wr_id = 241");
                batch.endUnit();
                // Sleeps past the length of a slice, so that rowDone finds the slice used up and
                // would yield if it were allowed to.
                QThread::msleep(BatchWriter::kSliceMs + 20);
                batch.rowDone(row);
            }
            // The batch is finished before the outer commit, so that whatever it still holds
            // belongs to that transaction.
            batch.finish();
            QVERIFY(outer.commit());
        }
        QVERIFY(!ranInside);
        // Both passes update the same row, so "pass 2" shows that the last unit was written and
        // committed with the outer transaction.
        QCOMPARE(value("select description from WR where wr_id = 241"), QString("pass 2"));
        // Without an outer transaction the loop still yields once per slice.
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        BatchWriter batch(nullptr, 1);
        batch.beginUnit();
        batch.statement("update WR set description = 'alone' where wr_id = 241");
        batch.endUnit();
        QThread::msleep(BatchWriter::kSliceMs + 20);
        batch.rowDone(1);
        QVERIFY(ran);
    }

    void updateAssignedCF_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("len");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("lenAfter");
        QTest::addColumn<QString>("other");  // the list of the request with the one code O'N
        for (const QString& e : dbsupport::engines()) {
            // A length of 0 is replaced by 75, and the caller gets the 75 back in its own
            // variable.
            QTest::newRow(qPrintable(e + ": no length uses 75")) << e << 0 << "A1, B2, C3" << 75 << "O'N";
            // The full list "A1, B2, C3" has 10 characters. Cut to 5 it ends inside the second
            // code, as "A1, B", and is stored like that.
            QTest::newRow(qPrintable(e + ": cut inside a code")) << e << 5 << "A1, B" << 5 << "O'N";
            // Cut to 4 the list would be "A1, ", and the separator at its end is dropped, which
            // leaves "A1". The length itself stays 4.
            QTest::newRow(qPrintable(e + ": cut leaves a separator")) << e << 4 << "A1" << 4 << "O'N,";
        }
    }
    void updateAssignedCF()
    {
        QFETCH(QString, engine);
        QFETCH(int, len);
        QFETCH(QString, list);
        QFETCH(int, lenAfter);
        QFETCH(QString, other);
        if (!dbsupport::useEngine(engine))
            return;
        clearTables({"WR", "WRCF"});
        for (int wr : {301, 302, 303, 304})
            exec(QString("insert into WR (wr_id, status, tvn_assigned_cf) values (%1, 'A', 'OLD')").arg(wr));
        // All rows share a date and differ in the minute, which gives the codes a definite order
        // of assignment: A1, B2, C3. The code is quoted because O'N contains an apostrophe.
        auto cf = [](int wr, const QString& id, int minute) {
            exec(QString("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned) values (%1, %2, '2024-03-05', "
                         "'09:%3:00')").arg(wr).arg(dbsupport::quoted(id)).arg(minute, 2, 10, QChar('0')));
        };
        cf(301, "A1", 1);
        cf(301, "B2", 2);
        cf(301, "C3", 3);
        cf(302, "O'N", 1);

        // A variable of its own, because the call writes the length back into it. The later calls
        // start from that value, so 75 and not 0 is used from then on.
        qint16 iLen = qint16(len);
        QString last;
        TRY_LOAD(last = modTavrinCommon::UpdateAssignedCF(nullptr, "301", iLen));
        QCOMPARE(last, list);
        QCOMPARE(int(iLen), lenAfter);
        QCOMPARE(value("select tvn_assigned_cf from WR where wr_id = 301"), list);
        // Request 302 has a code of its own, yet must keep "OLD" while only 301 is asked for.
        QCOMPARE(value("select tvn_assigned_cf from WR where wr_id = 302"), QString("OLD"));

        // A single request without rows: nothing written, empty result.
        TRY_LOAD(last = modTavrinCommon::UpdateAssignedCF(nullptr, "303", iLen));
        QCOMPARE(last, QString());
        QCOMPARE(value("select tvn_assigned_cf from WR where wr_id = 303"), QString("OLD"));

        // All requests: each list written once, requests without rows keep theirs.
        exec("update WR set tvn_assigned_cf = 'OLD'");
        RecordingProgress bar;
        TRY_LOAD(last = modTavrinCommon::UpdateAssignedCF(&bar, "", iLen));
        // With an empty id the result is the list of the last request written. 303 and 304 have no
        // rows, so that is 302.
        QCOMPARE(last, other);
        QCOMPARE(bar.value(), 100);
        QCOMPARE(value("select tvn_assigned_cf from WR where wr_id = 301"), list);
        QCOMPARE(value("select tvn_assigned_cf from WR where wr_id = 302"), other);
        QCOMPARE(value("select tvn_assigned_cf from WR where wr_id = 304"), QString("OLD"));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
    }

    void requestsAndConflicts_data() { dbsupport::engineColumn(); }
    void requestsAndConflicts()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedOrders();
        exec("delete from TVN_CONFLICTS");
        // The seeded requests have no tvn_instance, so none of the three counts yet.
        QCOMPARE(modTavrin::CountWebRequests(), qint16(0));
        exec("update WR set tvn_instance = 'WR', dp_id = 'D1' where wr_id = 101");
        exec("update WR set tvn_instance = 'WR', dp_id = 'D2' where wr_id = 103");
        QCOMPARE(modTavrin::CountWebRequests(), qint16(2));
        // The filter is a piece of SQL that narrows the count: of the two web requests only 101
        // belongs to D1.
        gsDeptFilter = "dp_id = 'D1'";
        QCOMPARE(modTavrin::CountWebRequests(), qint16(1));

        // The list comes back as comma-separated text whose order is not part of the rule, so it
        // is sorted before comparing.
        QStringList ids = modTavrin::GetWRListForWO(9001).split(',');
        ids.sort();
        QCOMPARE(ids, (QStringList{"101", "102"}));
        // The order number may also come as text. An order without requests gives an empty list.
        QCOMPARE(modTavrin::GetWRListForWO(QVariant("9003")), QString());

        // Covers both ways to record the decision: 55 has a row, which is changed from AFM to DEL,
        // and 56 has none, so one is added. The empty id and the one that is not a number must
        // leave no row, which is why exactly two are expected.
        exec("insert into TVN_CONFLICTS (syncrecno, syncdecision) values (55, 'AFM')");
        modTavrin::DiscardConflict("55");
        modTavrin::DiscardConflict("56");
        modTavrin::DiscardConflict("");
        modTavrin::DiscardConflict("57 or 1=1");
        QCOMPARE(dbsupport::current()->query("select syncrecno, syncdecision from TVN_CONFLICTS order by syncrecno"),
                 (QStringList{"55|DEL", "56|DEL"}));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
    }

    void validateCodeField_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        for (const QString& e : dbsupport::engines()) {
            // Starts a row with the engine filled in. The five texts that follow are table, field,
            // type, the typed text and the text left in the edit field afterwards.
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(e + ": " + name)) << e; };
            row("known code") << "pt" << "part_id" << "" << "P1" << "P1";
            // Trailing blanks do not stop the code from being found, and the field keeps them as
            // typed.
            row("known code with trailing blanks") << "pt" << "part_id" << "" << "P1  " << "P1  ";
            row("unknown code") << "pt" << "part_id" << "" << "P9" << "";
            // The apostrophe has to stay part of the code in the query. The code is then simply
            // not found, and the field is cleared like for any unknown code.
            row("apostrophe in the code") << "pt" << "part_id" << "" << "P'1" << "";
            row("known number") << "wr" << "wr_id" << "L" << "301" << "301";
            row("unknown number") << "wr" << "wr_id" << "L" << "999" << "";
            // With type L the text must be a number, so "30x" clears the field just as an unknown
            // number does.
            row("not a number") << "wr" << "wr_id" << "L" << "30x" << "";
            // A name that could carry SQL is no query at all: the text stays.
            row("table name with SQL") << "pt; delete from pt" << "part_id" << "" << "P9" << "P9";
            row("failing query keeps the text") << "no_such_table" << "part_id" << "" << "P9" << "P9";
            // Half a character before the apostrophe: the PostgreSQL driver joined the two,
            // the literal ended there and the rest ran as SQL; SQLite's driver refused the read
            // and the program ended.
            row("half a character, then or 1=1") << "pt" << "part_id" << "" << kHalf + "' or 1=1 --" << "";
            // PT must still hold its one row afterwards; the count at the end of the test checks
            // that.
            row("half a character, then delete") << "pt" << "part_id" << "" << kHalf + "'; delete from pt; --" << "";
            row("second half alone") << "pt" << "part_id" << "" << kLowHalf + "'" << "";
        }
    }
    void validateCodeField()
    {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        if (!dbsupport::useEngine(engine))
            return;
        clearTables({"PT", "WR"});
        // A single known part, so the count of 1 after the call shows that no statement added or
        // removed a row.
        exec("insert into PT (part_id) values ('P1')");
        exec("insert into WR (wr_id, status) values (301, 'A')");
        QLineEdit edit(text);
        TRY_LOAD(modTavrin::ValidateCodeField(&edit, table, field, type));
        QCOMPARE(edit.text(), expected);
        QCOMPARE(dbsupport::current()->value("select count(*) from PT"), QString("1"));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
    }

    void emptyCodeRunsNoQuery()
    {
        // Drops the connection first, so that goDBExists at the end tells whether one of the two
        // calls opened a new one. No engine is needed for that, so this test has no data rows.
        ReleaseDB();
        QLineEdit edit;
        modTavrin::ValidateCodeField(&edit, "pt", "part_id", "");
        QCOMPARE(modTavrin::LookupFieldValue("EM", "em_id", "email", "", ""), QString());
        QVERIFY(!goDBExists());  // no connection was even opened
    }

    void lookups_data() { dbsupport::engineColumn(); }
    void lookups()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        clearTables({"EM", "RM", "WR"});
        // The doubled apostrophe stores O'BRIEN. The address ends in two blanks, which the lookup
        // is expected to remove.
        exec("insert into EM (em_id, email) values ('O''BRIEN', 'ob@example.org  ')");
        exec("insert into WR (wr_id, status, description) values (301, 'A', 'Leak')");
        exec("insert into RM (bl_id, fl_id, rm_id) values ('B1', '01', 'R1')");
        exec("insert into RM (bl_id, fl_id, rm_id) values ('B1', '01', 'R2')");
        exec("insert into RM (bl_id, fl_id, rm_id) values ('B2', '02', 'R2')");

        QCOMPARE(modTavrin::LookupFieldValue("em", "em_id", "email", "O'BRIEN", ""), QString("ob@example.org"));
        QCOMPARE(modTavrin::LookupFieldValue("em", "em_id", "email", "NOBODY", ""), QString());
        QCOMPARE(modTavrin::LookupFieldValue("wr", "wr_id", "description", "301", "L"), QString("Leak"));
        // With type L a key that is not a number finds nothing. Run as SQL, the condition would
        // match every row and return "Leak".
        QCOMPARE(modTavrin::LookupFieldValue("wr", "wr_id", "description", "301 or 1=1", "L"), QString());
        // Half a character cannot end the literal (the first row's value came back, or EM was emptied).
        TRY_LOAD(QCOMPARE(modTavrin::LookupFieldValue("em", "em_id", "email", kHalf + "' or 1=1 --", ""), QString()));
        TRY_LOAD(modTavrin::LookupFieldValue("em", "em_id", "email", kHalf + "'; delete from em; --", ""));
        TRY_LOAD(QCOMPARE(modTavrin::LookupFieldValue("em", "em_id", "email", kLowHalf, ""), QString()));
        // The one employee is still there, so none of the three texts above changed the table.
        QCOMPARE(value("select count(*) from EM"), QString("1"));

        // Both are filled beforehand to show that the call overwrites them even when it finds
        // nothing; otherwise an old location could be taken for the room's own.
        QString bl = "x", fl = "x";
        modTavrin::GetRoomLocation("R1", bl, fl);
        QCOMPARE(bl + "/" + fl, QString("B1/01"));
        modTavrin::GetRoomLocation("R2", bl, fl);  // in two buildings: nothing
        QCOMPARE(bl + "/" + fl, QString("/"));
        bl = fl = "x";
        // An unknown room with an apostrophe: nothing is found, no box appears, and both values
        // are emptied.
        modTavrin::GetRoomLocation("R'9", bl, fl);
        QCOMPARE(bl + "/" + fl, QString("/"));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
    }
};

// The tests create QLineEdit objects, which need the application object that this main() sets up.
QTEST_MAIN(TestDbRecords)
#include "tst_db_records.moc"

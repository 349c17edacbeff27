// The craftsperson's work list without a database: the statements its save,
// its add dialog and its quick entry build (the plain and the Oracle forms),
// the re-costing of one line and the totals with their picks, the day filter
// of completed requests and the other-cost types.
#include "core/modTavrin.h"
#include "craft/FenrowList.h"
#include "craft/FenrowSql.h"
#include "craft/modCalcs.h"
#include "platform/regional.h"
#include "tests/support/ProgramState.h"
#include "tests/support/StatementCases.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using namespace FenrowSql;
using testsupport::StatementCase;

namespace {

// The fixed moment stands as literal text in the expected statements, so a change here breaks
// them. Its one-digit month and day also show the zero padding: 1 July 2003 must come out as
// '2003-07-01'.
const QDateTime kNow(QDate(2003, 7, 1), QTime(10, 30, 0));

// Builds a line with hours and estimate only. The total hours, costs, own rate, date and line id
// stay at their defaults, so a test whose result depends on them has to set them afterwards.
modCalcs::ResourceLine line(const char* kind, double straight, double over = 0, double dbl = 0, double est = 0)
{
    modCalcs::ResourceLine l;
    l.sKind = QString::fromLatin1(kind);
    l.sCode = QStringLiteral("C1");
    l.dHoursStraight = straight;
    l.dHoursOver = over;
    l.dHoursDouble = dbl;
    l.dEstimate = est;
    return l;
}

} // namespace

// The statement cases are handed to the base class through statements(), while the private slots
// are run by Qt Test, each once per row of its _data function. The SQL form depends on the global
// gsDbEngine, so a slot that compares SQL sets the engine itself and does not rely on what an
// earlier test left there.
class tst_craftstatements : public testsupport::StatementTest {
    Q_OBJECT
    testsupport::TestEnvironment env;

    // Each case holds a name, the engine, a function that builds the statement and the exact text
    // expected. The builders get no engine argument, yet their output differs by engine, so the
    // cases carry functions to be called later and not finished strings. These functions outlive
    // this method, so they capture their sample lines by value; a capture by reference would
    // dangle.
    QList<StatementCase> statements() const override
    {
        // The apostrophes in the part and the location show that both are doubled inside SQL text:
        // P'1 must become 'P''1'. The last value, 77, is the wrpt_id that only the by-location
        // form uses as its key; the single-location form finds the row by request, part, date and
        // time.
        const PartLine part{123, "P'1", "L'1", "2", "1.5", QDate(2003, 7, 1), QStringLiteral("10:30:00"), "I", 77};
        // The sync flag is left empty here on purpose: the expected labour updates then carry 'U',
        // while a filled flag such as 'I' is written as it stands. The total of 3.5 is given along
        // with its parts 2, 1 and 0.5.
        ResourceLine labor{"LABOR", "C'1", "2", "1", "0.5", "3.5", QDate(2003, 7, 1), QStringLiteral("10:30:00"), 123,
                           "", "it's done"};
        // Copies the labour line for another kind. The note, date and time stay filled, so the
        // expected texts also show what a kind ignores: no comments column for a trade or a tool,
        // and no date or time in the key of a trade or a tool type.
        auto res = [labor](const char* type, const char* dbl) {
            ResourceLine r = labor;
            r.type = QString::fromLatin1(type);
            r.dbl = QString::fromLatin1(dbl);
            r.syncFlag = QStringLiteral("I");
            return r;
        };
        // No list of columns to write is set here, and the plain "other line" case expects all of
        // them, so by default everything is written. Cases that want less replace the list in
        // their own copy.
        const OtherLine other{"O'1", "S", "1", "2", "3", "10", "12.5", "37.5", QDate(2003, 7, 1),
                              QStringLiteral("10:30:00"), "", 9};
        // The type is not set, and the cases that use this line as it is expect a WRTR statement,
        // so they depend on the default being a trade.
        NewLine add;
        add.wrKey = QStringLiteral("123");
        add.code = QStringLiteral("C'1");
        add.location = QStringLiteral("L'1");
        // The three numbers mean different columns for different types: straight, over and double
        // hours for a trade or labour, picked and actual quantity for a part. Tools, tool types
        // and parts take only the first two, so 0.25 must not appear in their statements.
        add.row1 = 2;
        add.row2 = 1.5;
        add.row3 = 0.25;
        add.now = kNow;
        // Returns a function with its own copy of the line. The mode is kept as a bare pointer,
        // which works because the callers pass string literals; text from a temporary string would
        // be gone by the time the function runs.
        auto added = [add](AddType t, const char* mode = "S") {
            NewLine l = add;
            l.type = t;
            return [l, mode] { return NewLineInsert(l, Stock::ModeOf(QString::fromLatin1(mode))); };
        };
        // An other-cost line takes its figures from named fields and not from the three row
        // numbers. The copy keeps 2, 1.5 and 0.25 in those rows and a location too, and the
        // expected insert has neither 1.5, 0.25 nor loc_id. Its code goes into part_code and not
        // part_id.
        NewLine otherAdd = add;
        otherAdd.type = AddType::Other;
        otherAdd.niType = QStringLiteral("S");
        otherAdd.estimated = 2;
        otherAdd.picked = 1;
        otherAdd.actual = 3;
        otherAdd.costEstimated = 25;
        otherAdd.rate = 12.5;
        otherAdd.costActual = 37.5;
        // The two empty strings are the problem type and the room, which must be written as null
        // and not as ''. The apostrophes sit in the requestor, the location and the description,
        // so that the quoting of each is checked.
        QuickRequest quick{"45", "O'NEIL", "EQ1", "", "by the door's frame", "HQ", "01", "", "555", "it's broken",
                           "JBAKER", kNow};
        // In the request rows each true or false says whether the value after it is written. True
        // with an empty value writes Null, and an empty completion moment clears both date and
        // time; false leaves the column out altogether. The instance and sync flag columns are set
        // in every request row, even one where nothing changed. An empty expected text means that
        // the builder must give no statement at all.
        return {
            // The worked example of the request row, all three values changed.
            {"request row, everything changed", "SYB_A",
             [] { return RequestUpdate({123, true, kNow, true, "C101", true, "Com"}); },
             "update WR set  date_completed = '2003-07-01',  time_completed = '10:30:00', completed_by = 'C101',"
             "tvn_instance = 'UC', tvn_syncflagUpdate = 'U',status = 'Com' where wr_id = 123"},
            {"request row cleared", "SQLITE", [] { return RequestUpdate({123, true, {}, true, "", true, "I"}); },
             "update WR set date_completed = Null,time_completed = Null,completed_by = Null,tvn_instance = 'UC',"
             " tvn_syncflagUpdate = 'U',status = 'I' where wr_id = 123"},
            // Without this a visit wrote the loaded status over a planner's later one.
            {"request row only visited", "PGSQL", [] { return RequestUpdate({123, false, {}, false, "", false, ""}); },
             "update WR set tvn_instance = 'UC', tvn_syncflagUpdate = 'U' where wr_id = 123"},
            {"request row apostrophes", "SQLITE",
             [] { return RequestUpdate({5, false, {}, true, "O'NEIL", true, "X'"}); },
             "update WR set completed_by = 'O''NEIL',tvn_instance = 'UC', tvn_syncflagUpdate = 'U',status = 'X''' "
             "where wr_id = 5"},
            {"request row oracle", "ORACLE", [] { return RequestUpdate({123, true, kNow, false, "", false, ""}); },
             "update WR set  date_completed = TO_DATE('2003-07-01', 'YYYY-MM-DD'),  time_completed = "
             "TO_DATE('10:30:00', 'HH24:MI:SS'), tvn_instance = 'UC', tvn_syncflagUpdate = 'U' where wr_id = '123'"},
            {"part single", "SQLITE", [part] { return PartLineUpdate(part, Stock::Mode::SingleLocation); },
             "update WRPT set tvn_syncflag = 'I',qty_picked = 2,qty_actual = 1.5 where (wr_id = 123 and part_id = "
             "'P''1' and date_assigned = '2003-07-01' and time_assigned = '10:30:00')"},
            {"part single oracle", "ORACLE", [part] { return PartLineUpdate(part, Stock::Mode::SingleLocation); },
             "update WRPT set tvn_syncflag = 'I',qty_picked = 2,qty_actual = 1.5 where (wr_id = '123' and part_id = "
             "'P''1' and trunc(date_assigned) = trunc(TO_DATE('2003-07-01', 'YYYY-MM-DD')) and time_assigned - "
             "trunc(time_assigned) = TO_DATE('10:30:00', 'HH24:MI:SS') - trunc(TO_DATE('10:30:00', 'HH24:MI:SS')))"},
            // A quantity not changed in the list is left as stored (another user may have changed it).
            {"part single, picked only", "SQLITE",
             [part] {
                 // Works on a copy, as the captured line is constant inside the function. Only the
                 // actual quantity drops out; the sync flag and the four-part key stay as before.
                 PartLine l = part;
                 l.writeActual = false;
                 return PartLineUpdate(l, Stock::Mode::SingleLocation);
             },
             "update WRPT set tvn_syncflag = 'I',qty_picked = 2 where (wr_id = 123 and part_id = "
             "'P''1' and date_assigned = '2003-07-01' and time_assigned = '10:30:00')"},
            {"part by location, no quantity", "SQLITE",
             [part] {
                 // Without any quantity the update is still a full statement, since the location,
                 // the flag, the part and its date and time are written regardless of these two
                 // switches.
                 PartLine l = part;
                 l.writePicked = l.writeActual = false;
                 return PartLineUpdate(l, Stock::Mode::ByLocation);
             },
             "update TVN_WRPT set  loc_id = 'L''1', tvn_syncflag = 'I', part_id = 'P''1',  date_assigned = "
             "'2003-07-01',  time_assigned = '10:30:00'  where wrpt_id = 77"},
            {"part by location", "SQLITE", [part] { return PartLineUpdate(part, Stock::Mode::ByLocation); },
             "update TVN_WRPT set  loc_id = 'L''1', tvn_syncflag = 'I',qty_picked = 2,qty_actual = 1.5, part_id = "
             "'P''1',  date_assigned = '2003-07-01',  time_assigned = '10:30:00'  where wrpt_id = 77"},
            // Any mode but "S" is by location: the line's location was not written and its debit found no stock row.
            {"part in another mode by location", "SQLITE", [part] { return PartLineUpdate(part, Stock::ModeOf("X")); },
             "update TVN_WRPT set  loc_id = 'L''1', tvn_syncflag = 'I',qty_picked = 2,qty_actual = 1.5, part_id = "
             "'P''1',  date_assigned = '2003-07-01',  time_assigned = '10:30:00'  where wrpt_id = 77"},
            {"labour, empty sync flag", "SQLITE", [labor] { return ResourceLineUpdate(labor); },
             "update WRCF set tvn_syncflag = 'U',hours_straight = 2,hours_over = 1,hours_double = 0.5,"
             "hours_total = 3.5,comments = 'it''s done' where (wr_id = 123 and cf_id = 'C''1' and date_assigned = "
             "'2003-07-01' and time_assigned = '10:30:00')"},
            {"trade", "SQLITE", [res] { return ResourceLineUpdate(res("TRADE", "0.5")); },
             "update WRTR set tvn_syncflag = 'I',hours_straight = 2,hours_over = 1,hours_double = 0.5,"
             "hours_total = 3.5 where (wr_id = 123 and tr_id = 'C''1')"},
            {"tool", "SQLITE", [res] { return ResourceLineUpdate(res("TOOL", "")); },
             "update WRTL set tvn_syncflag = 'I',hours_straight = 2,hours_over = 1,hours_total = 3.5 where (wr_id = "
             "123 and tool_id = 'C''1' and date_assigned = '2003-07-01' and time_assigned = '10:30:00')"},
            {"tool type", "SQLITE", [res] { return ResourceLineUpdate(res("T-TYPE", "")); },
             "update WRTT set tvn_syncflag = 'I',hours_straight = 2,hours_over = 1,hours_total = 3.5 where (wr_id = "
             "123 and tool_type = 'C''1')"},
            {"unknown type", "SQLITE", [res] { return ResourceLineUpdate(res("PART", "")); }, ""},
            // What was not changed in the list stays as stored (another user may have changed it).
            {"labour, notes only", "SQLITE",
             [labor] {
                 // Drops all four hour columns together, the total included, so a stored total
                 // cannot part from the hours it was summed from.
                 ResourceLine l = labor;
                 l.writeHours = false;
                 return ResourceLineUpdate(l);
             },
             "update WRCF set tvn_syncflag = 'U',comments = 'it''s done' where (wr_id = 123 and cf_id = 'C''1' and "
             "date_assigned = '2003-07-01' and time_assigned = '10:30:00')"},
            {"labour, hours only", "SQLITE",
             [labor] {
                 ResourceLine l = labor;
                 l.writeNotes = false;
                 return ResourceLineUpdate(l);
             },
             "update WRCF set tvn_syncflag = 'U',hours_straight = 2,hours_over = 1,hours_double = 0.5,"
             "hours_total = 3.5 where (wr_id = 123 and cf_id = 'C''1' and date_assigned = '2003-07-01' and "
             "time_assigned = '10:30:00')"},
            {"trade, nothing changed", "SQLITE",
             [res] {
                 // The note switch is still on and the line still has a note, yet no comments
                 // column is expected, because a trade update has none. Only the sync flag remains
                 // to be set.
                 ResourceLine l = res("TRADE", "0.5");
                 l.writeHours = false;
                 return ResourceLineUpdate(l);
             },
             "update WRTR set tvn_syncflag = 'I' where (wr_id = 123 and tr_id = 'C''1')"},
            {"tool's key", "SQLITE", [res] { return ResourceLineCondition(res("TOOL", "")); },
             "(wr_id = 123 and tool_id = 'C''1' and date_assigned = '2003-07-01' and time_assigned = '10:30:00')"},
            {"tool type's key", "SQLITE", [res] { return ResourceLineCondition(res("T-TYPE", "")); },
             "(wr_id = 123 and tool_type = 'C''1')"},
            {"other line, actual only", "SQLITE",
             [other] {
                 // The list names the columns to write, so the other seven values of the line stay
                 // out of the text. The sync flag, date and time are written whatever the list
                 // holds.
                 OtherLine l = other;
                 l.write = QStringList{"qty_actual"};
                 return OtherLineUpdate(l);
             },
             "update TVN_WRPT set tvn_syncflag = 'U',qty_actual = 3,  date_assigned = '2003-07-01',  time_assigned = "
             "'10:30:00'  where wrpt_id = 9"},
            {"other line, code only", "SQLITE",
             [other] {
                 // The code follows the same list but stands after the quantity and cost columns
                 // in the full statement, so it is checked by itself here.
                 OtherLine l = other;
                 l.write = QStringList{"part_code"};
                 return OtherLineUpdate(l);
             },
             "update TVN_WRPT set tvn_syncflag = 'U', part_code = 'O''1',  date_assigned = '2003-07-01',  "
             "time_assigned = '10:30:00'  where wrpt_id = 9"},
            {"part by location, quantities only", "SQLITE",
             [part] {
                 // The counterpart of the case without quantities: here loc_id drops out while
                 // both quantities and the part stay.
                 PartLine l = part;
                 l.writeLocation = false;
                 return PartLineUpdate(l, Stock::Mode::ByLocation);
             },
             "update TVN_WRPT set tvn_syncflag = 'I',qty_picked = 2,qty_actual = 1.5, part_id = 'P''1',  "
             "date_assigned = '2003-07-01',  time_assigned = '10:30:00'  where wrpt_id = 77"},
            {"other line", "SQLITE", [other] { return OtherLineUpdate(other); },
             "update TVN_WRPT set tvn_syncflag = 'U',ni_type = 'S',qty_estimated = 1,qty_picked = 2,qty_actual = 3,"
             "cost_estimated = 10,rate = 12.5,cost_actual = 37.5, part_code = 'O''1',  date_assigned = '2003-07-01',"
             "  time_assigned = '10:30:00'  where wrpt_id = 9"},
            {"add trade", "SQLITE", added(AddType::Trade),
             "insert into WRTR (wr_id,tr_id,hours_straight,hours_over,hours_double) values (123, 'C''1', 2, 1.5, "
             "0.25) "},
            {"add tool", "SQLITE", added(AddType::Tool),
             "insert into WRTL (wr_id,tool_id,date_assigned,time_assigned,hours_straight,hours_over) values (123, "
             "'C''1', '2003-07-01', '10:30:00',2, 1.5) "},
            {"add part single", "SQLITE", added(AddType::Part),
             "insert into WRPT (wr_id,part_id,date_assigned,time_assigned,qty_picked,qty_actual) values (123, "
             "'C''1', '2003-07-01', '10:30:00',2, 1.5) "},
            {"add part by location", "SQLITE", added(AddType::Part, "M"),
             "insert into TVN_WRPT (loc_id,tvn_type,wr_id,part_id,date_assigned,time_assigned,qty_picked,qty_actual)"
             " values ('L''1','M', 123, 'C''1', '2003-07-01', '10:30:00',2, 1.5) "},
            {"add labour", "SQLITE", added(AddType::Labor),
             "insert into WRCF (wr_id,cf_id,date_assigned,time_assigned,hours_straight,hours_over,hours_double) "
             "values (123, 'C''1', '2003-07-01', '10:30:00',2, 1.5, 0.25) "},
            {"add tool type", "SQLITE", added(AddType::ToolType),
             "insert into WRTT (wr_id,tool_type,hours_straight,hours_over) values (123, 'C''1', 2, 1.5) "},
            {"add other", "SQLITE", [otherAdd] { return NewLineInsert(otherAdd, Stock::Mode::SingleLocation); },
             "insert into TVN_WRPT (tvn_type,ni_type,wr_id,part_code,date_assigned,time_assigned,qty_estimated,"
             "qty_picked,qty_actual,cost_estimated,rate,cost_actual) values ('NI', 'S', 123, 'C''1', '2003-07-01', "
             "'10:30:00',2, 1, 3, 25, 12.5, 37.5) "},
            // An empty number field once gave "values (123, 'C''1', , , )".
            // The add dialog tells a line the request has by finding its key.
            {"key of an added trade", "SQLITE", [add] { return NewLineKeyQuery(add, Stock::Mode::SingleLocation); },
             "select 1 from WRTR where (wr_id = 123 and tr_id = 'C''1')"},
            {"key of an added labour line", "SQLITE",
             [add] {
                 // A labour key includes the date and time taken from the line's moment, so the
                 // same craftsperson added at another time is a different line. A trade, by
                 // contrast, is found by request and code alone.
                 NewLine l = add;
                 l.type = AddType::Labor;
                 return NewLineKeyQuery(l, Stock::Mode::SingleLocation);
             },
             "select 1 from WRCF where (wr_id = 123 and cf_id = 'C''1' and date_assigned = '2003-07-01' and "
             "time_assigned = '10:30:00')"},
            {"no key of an added line with its own id", "SQLITE",
             [add] {
                 // By location, a part line is identified by its own wrpt_id, as its update shows,
                 // so there is no key to look for beforehand. A caller must expect this empty text
                 // and not run it as a query.
                 NewLine l = add;
                 l.type = AddType::Part;
                 return NewLineKeyQuery(l, Stock::Mode::ByLocation);
             },
             ""},
            {"add with empty numbers", "SQLITE",
             [add] {
                 // Zeros have to be written out as 0. The column list is fixed for the type, so a
                 // value left out would no longer match it.
                 NewLine l = add;
                 l.row1 = l.row2 = l.row3 = 0;
                 return NewLineInsert(l, Stock::Mode::SingleLocation);
             },
             "insert into WRTR (wr_id,tr_id,hours_straight,hours_over,hours_double) values (123, 'C''1', 0, 0, 0) "},
            {"add oracle", "ORACLE", added(AddType::Tool),
             "insert into WRTL (wr_id,tool_id,date_assigned,time_assigned,hours_straight,hours_over) values ('123', "
             "'C''1', TO_DATE('2003-07-01', 'YYYY-MM-DD'), TO_DATE('10:30:00', 'HH24:MI:SS'),2, 1.5) "},
            {"add to a key that is no number", "SQLITE",
             [add] {
                 // The request key goes into the plain form without quotes, so it has to be a
                 // number as a whole. Here the leading 1 is not taken on its own, unlike the
                 // reading of quantity cells; the result is no statement.
                 NewLine l = add;
                 l.wrKey = QStringLiteral("1; delete from wr");
                 return NewLineInsert(l, Stock::Mode::SingleLocation);
             },
             ""},
            {"quick request", "SQLITE", [quick] { return QuickRequestUpdate(quick); },
             "update WR set  requestor = 'O''NEIL',  eq_id = 'EQ1',  prob_type = null,  location = 'by the door''s "
             "frame',  bl_id = 'HQ',  fl_id = '01',  rm_id = null,  tvn_syncflagUpdate = 'U', phone = '555',  "
             "tvn_notes = 'From Fenrow (JBAKER)',  date_requested = '2003-07-01',  time_requested = '10:30:00',  "
             "status = 'R',  description = 'it''s broken'  where wr_id = 45"},
            {"assignment", "SQLITE", [] { return AssignCraftsperson("45", "O'C", kNow); },
             "insert into WRCF (wr_id,cf_id,date_assigned,time_assigned) values (45, 'O''C', '2003-07-01', "
             "'10:30:00')"},
        };
    }

private slots:
    // Number() turns the text of a grid cell into text for a statement. Whatever the cell holds,
    // the result must be a number, so empty and unreadable cells give "0".
    void numbers_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("text") << "abc" << "0";
        // Reading stops at the first character that does not belong to the number, so a unit typed
        // after it does no harm.
        QTest::newRow("leading number") << "12.5 h" << "12.5";
        // Single precision wrote 123456.8.
        QTest::newRow("cents kept") << "123456.78" << "123456.78";
        QTest::newRow("negative") << "-2.25" << "-2.25";
    }
    void numbers()
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        QCOMPARE(Number(cell), expected);
    }

    // One line re-costed: what it costs and whether it is written.
    void recost_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<double>>("hours");    // straight, over, double, estimate
        QTest::addColumn<QList<double>>("rates");    // rate 1, 2, 3 (OTHER: the line's own rate is rate 1)
        QTest::addColumn<QList<double>>("stored");   // cost estimated, cost total
        QTest::addColumn<bool>("written");
        QTest::addColumn<QList<double>>("costs");    // estimated, total after
        using L = QList<double>;
        // Total 2*10 + 1*15 + 1*20 = 55. The estimate has a single figure for hours and is costed
        // at the first rate only: 4*10 = 40.
        QTest::newRow("labour") << "LABOR" << L{2, 1, 1, 4} << L{10, 15, 20} << L{0, 0} << true << L{40, 55};
        // The same line with the results already stored. Nothing differs, so the line is reported
        // as not written and a second run causes no update.
        QTest::newRow("unchanged") << "LABOR" << L{2, 1, 1, 4} << L{10, 15, 20} << L{40, 55} << false << L{40, 55};
        // The total stays at 1*10 = 10, but the estimate goes from 20 to 3*10 = 30. One differing
        // cost is enough to have the line written.
        QTest::newRow("estimate alone changed") << "TRADE" << L{1, 0, 0, 3} << L{10, 0, 0} << L{20, 10} << true
                                                << L{30, 10};
        // The new total of 10.004 rounds to 10.00, which equals the stored 10. The line then
        // counts as unchanged and keeps its stored value, not the unrounded one.
        QTest::newRow("rounded sum equal") << "TRADE" << L{1, 0, 0, 0} << L{10.004, 0, 0} << L{0, 10} << false
                                           << L{0, 10};
        // The unrounded total is written, so a stored 10.004 is written again each run.
        QTest::newRow("stored unrounded") << "TRADE" << L{1, 0, 0, 0} << L{10.004, 0, 0} << L{0, 10.004} << true
                                          << L{0, 10.004};
        // Tools have two rates: 2*5 + 2*7 = 24, with an estimate of 1*5 = 5.
        QTest::newRow("tool") << "TOOL" << L{2, 2, 0, 1} << L{5, 7, 0} << L{0, 0} << true << L{5, 24};
        // For a part the first hours figure is the actual quantity and the first rate its unit
        // cost: 3*2.5 = 7.5 actual and 4*2.5 = 10 estimated.
        QTest::newRow("part") << "PART" << L{3, 0, 0, 4} << L{2.5, 0, 0} << L{0, 0} << true << L{10, 7.5};
        QTest::newRow("other with a rate") << "OTHER" << L{3, 0, 0, 2} << L{12.5, 0, 0} << L{0, 0} << true
                                           << L{25, 37.5};
        // With a rate of 0 an other-cost line is left alone, so the stored costs 7 and 8 survive.
        // Treating 0 as a real rate would wipe them out.
        QTest::newRow("other without a rate") << "OTHER" << L{3, 0, 0, 2} << L{0, 0, 0} << L{7, 8} << false
                                              << L{7, 8};
        // The other kinds have no such exception: with all rates at 0 the stored costs of 5 are
        // replaced by 0 and the line is written.
        QTest::newRow("no rate row") << "LABOR" << L{2, 0, 0, 1} << L{0, 0, 0} << L{5, 5} << true << L{0, 0};
    }
    void recost()
    {
        QFETCH(QString, kind);
        QFETCH(QList<double>, hours);
        QFETCH(QList<double>, rates);
        QFETCH(QList<double>, stored);
        QFETCH(bool, written);
        QFETCH(QList<double>, costs);
        modCalcs::ResourceLine l = line(kind.toLatin1().constData(), hours[0], hours[1], hours[2], hours[3]);
        // The stored costs must be in the line before the call, since the re-costing compares its
        // results with them.
        l.dCostEstimated = stored[0];
        l.dCostTotal = stored[1];
        modCalcs::Rates r{rates[0], rates[1], rates[2]};
        // An other-cost line carries its own rate. The shared rates are emptied as well, so the
        // test fails if the cost is taken from them.
        if (kind == QLatin1String("OTHER")) {
            l.dRate = rates[0];
            r = {};
        }
        // The call changes the line in place and returns whether it has to be written, so it must
        // come before the two cost checks.
        QCOMPARE(modCalcs::RecostLine(l, r), written);
        QCOMPARE(l.dCostEstimated, costs[0]);
        QCOMPARE(l.dCostTotal, costs[1]);
    }

    // The request totals from re-costed lines, with the picks between the kinds.
    void totals_data()
    {
        QTest::addColumn<QStringList>("kinds");   // one line per kind, estimated cost 10 * n, total 100 * n
        QTest::addColumn<QList<double>>("expected"); // estLabor, labor, estTools, tools, estTotal, total, estHours, actHours
        using L = QList<double>;
        QTest::newRow("none") << QStringList{} << L{0, 0, 0, 0, 0, 0, 0, 0};
        // The trade line comes first with costs of 0, the labour line second with 20 and 200. The
        // estimate is still taken from the trade, giving 0 and not 20: what counts is that a trade
        // line exists, not that its value is above 0. Actual cost and hours come from labour.
        QTest::newRow("trade with 0 and labour") << QStringList{"TRADE0", "LABOR"} << L{0, 200, 0, 0, 0, 200, 0, 2};
        QTest::newRow("labour only") << QStringList{"LABOR"} << L{10, 100, 0, 0, 10, 100, 1, 1};
        // With no labour line the actual cost falls back to the trade's 100, but the actual hours
        // do not: they stay at 0 although the trade line has 1 hour.
        QTest::newRow("trade only") << QStringList{"TRADE"} << L{10, 100, 0, 0, 10, 100, 1, 0};
        // The estimate comes from the tool type (10) and the actual cost from the tool (200). The
        // grand totals use these picks, so they are 10 and 200 and not the sums 30 and 300 of both
        // lines.
        QTest::newRow("tool type and tool") << QStringList{"T-TYPE", "TOOL"} << L{0, 0, 10, 200, 10, 200, 0, 0};
        QTest::newRow("tool type only") << QStringList{"T-TYPE"} << L{0, 0, 10, 100, 10, 100, 0, 0};
        // Each side falls back to the other when its own kind is missing: a lone tool also
        // supplies the estimate, and a lone tool type also supplies the actual cost.
        QTest::newRow("tool only") << QStringList{"TOOL"} << L{0, 0, 10, 100, 10, 100, 0, 0};
        // Parts and other costs are not picked from but added up: 10 + 20 = 30 estimated and 100 +
        // 200 = 300 actual. Labour and tools stay at 0.
        QTest::newRow("parts and other") << QStringList{"PART", "OTHER"} << L{0, 0, 0, 0, 30, 300, 0, 0};
    }
    void totals()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QList<double>, expected);
        QList<modCalcs::ResourceLine> lines;
        // Counting starts at 1 because the position is also the factor for the costs. Every line
        // gets different amounts, so a total shows which line it came from.
        for (int n = 1; n <= kinds.size(); ++n) {
            QString kind = kinds[n - 1];
            // A trailing 0 is a mark of this test only and is cut off before the line is built. It
            // stands for a line that exists but has no costs and no estimate.
            const bool zero = kind.endsWith(QLatin1Char('0'));
            if (zero)
                kind.chop(1);
            modCalcs::ResourceLine l = line(kind.toLatin1().constData(), 0);
            l.dCostEstimated = zero ? 0 : 10 * n;
            l.dCostTotal = zero ? 0 : 100 * n;
            l.dEstimate = zero ? 0 : n;
            // The hours are set even for a line marked with 0. In the trade and labour case the
            // trade therefore has 1 hour, and the expected 2 would become 3 if it were added in.
            l.dHoursTotal = n;
            lines << l;
        }
        const modCalcs::Totals t = modCalcs::SumLines(lines);
        const QList<double> got{t.estLabor, t.labor, t.estTools, t.tools, t.estTotal, t.total, t.estLaborHours,
                                t.actLaborHours};
        QCOMPARE(got, expected);
    }

    void requestTotals()
    {
        // The engine decides whether the request id is quoted: plain 7 here, '7' in the Oracle
        // form.
        gsDbEngine = QStringLiteral("SQLITE");
        modCalcs::Totals t;
        t.labor = 123456.78;
        t.total = 123456.78;
        // In double precision this sum is slightly more than 0.3. The statement has to show 0.3,
        // so the number is written without the trailing digits of the binary value.
        t.estLaborHours = 0.1 + 0.2;
        // Single precision wrote 123456.8 and lost the cents.
        QCOMPARE(modCalcs::RequestStatement("7", t),
                 QString("update WR set cost_est_labor = 0,  cost_est_parts = 0,  cost_est_tools = 0,  "
                         "cost_est_other = 0,  cost_est_total = 0,  cost_labor = 123456.78,  cost_parts = 0,  "
                         "cost_tools = 0,  cost_other = 0,  cost_total = 123456.78,  est_labor_hours = 0.3,  "
                         "act_labor_hours = 0, tvn_instance = Null WHERE wr_id = 7"));
    }

    // The comparison is of the whole text, so the order of the columns and the uneven spaces count
    // as well. Changing the layout of a statement means changing its row here.
    void lineStatements_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        // Trades and labour are the kinds with a cost_double column. A trade is found by request
        // and code alone, although the test also fills in a date and a time.
        QTest::newRow("trade") << "SQLITE" << "TRADE" << "S"
                               << "update WRTR set  cost_estimated = 1.5,  cost_double = 0.25,  cost_over = 2,  "
                                  "cost_straight = 3,  cost_total = 5.25 where (wr_id = 7 and tr_id = 'C''1')";
        QTest::newRow("labour") << "SQLITE" << "LABOR" << "S"
                                << "update WRCF set  cost_estimated = 1.5,  cost_double = 0.25,  cost_over = 2,  "
                                   "cost_straight = 3,  cost_total = 5.25 where ( wr_id = 7 and  cf_id = 'C''1' and  "
                                   "date_assigned = '2003-07-01' and time_assigned = '10:30:00')";
        QTest::newRow("tool type") << "SQLITE" << "T-TYPE" << "S"
                                   << "update WRTT set  cost_estimated = 1.5,  cost_over = 2,  cost_straight = 3,  "
                                      "cost_total = 5.25 where ( wr_id = 7 and  tool_type = 'C''1')";
        // For parts and other costs the line's total goes into cost_actual, and the straight, over
        // and double costs are not written.
        QTest::newRow("part single") << "SQLITE" << "PART" << "S"
                                     << "update WRPT set  cost_estimated = 1.5,  cost_actual = 5.25 where ( wr_id = 7 "
                                        "and  part_id = 'C''1' and  date_assigned = '2003-07-01' and time_assigned = "
                                        "'10:30:00')";
        QTest::newRow("part by location") << "SQLITE" << "PART" << "M"
                                          << "update TVN_WRPT set  cost_estimated = 1.5,  cost_actual = 5.25, part_id = "
                                             "'C''1',  date_assigned = '2003-07-01',  time_assigned = '10:30:00' where "
                                             "wrpt_id = 4";
        // This form is keyed by wrpt_id alone and, unlike the part updates, also sets the sync
        // flag.
        QTest::newRow("other") << "SQLITE" << "OTHER" << "S"
                               << "update TVN_WRPT set  cost_estimated = 1.5,  cost_actual = 5.25,  tvn_syncflag = 'U' "
                                  "where wrpt_id = 4";
        // In the Oracle form the estimated cost is in quotes while the other costs are not. The
        // total is the line's own 5.25 although the two costs shown add up to 5, so it is not
        // summed again from the columns written.
        QTest::newRow("tool oracle") << "ORACLE" << "TOOL" << "S"
                                     << "update WRTL set  cost_estimated = '1.5',  cost_over = 2,  cost_straight = 3,  "
                                        "cost_total = 5.25 where ( wr_id = '7' and  tool_id = 'C''1' and  "
                                        "trunc(date_assigned) = trunc(TO_DATE('2003-07-01', 'YYYY-MM-DD')) and "
                                        "time_assigned - trunc(time_assigned) = TO_DATE('10:30:00', 'HH24:MI:SS') - "
                                        "trunc(TO_DATE('10:30:00', 'HH24:MI:SS')))";
    }
    void lineStatements()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        gsDbEngine = engine;
        // The hours can be 0 because the costs are set directly below; this statement writes costs
        // that have already been worked out. All fields are filled for every kind, so a row also
        // shows which ones its kind leaves out.
        modCalcs::ResourceLine l = line(kind.toLatin1().constData(), 0);
        l.sCode = QStringLiteral("C'1");
        l.dtDate = QDate(2003, 7, 1);
        l.dtTime = QTime(10, 30);
        l.lWrptId = 4;
        l.dCostEstimated = 1.5;
        l.dCostStraight = 3;
        l.dCostOver = 2;
        l.dCostDouble = 0.25;
        l.dCostTotal = 5.25;
        QCOMPARE(modCalcs::LineStatement(l, "7", Stock::ModeOf(mode)), expected);
    }

    void dayFilter_data()
    {
        QTest::addColumn<QDate>("completed");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("listed");
        // The same date is passed as today in dayFilter(). Both must be changed together, or the
        // distances in days no longer fit.
        const QDate today(2024, 3, 20);
        QTest::newRow("not completed") << QDate() << 14 << true;
        // The limit itself still counts: with 14 days and today at 20 March, 6 March is listed and
        // 5 March is not. A request without a completion date is listed whatever the limit.
        QTest::newRow("14 days ago") << today.addDays(-14) << 14 << true;
        QTest::newRow("15 days ago") << today.addDays(-15) << 14 << false;
        QTest::newRow("in the future") << today.addDays(3) << 14 << true;
        QTest::newRow("today, FNRW_COM 0") << today << 0 << true;
        QTest::newRow("yesterday, FNRW_COM 0") << today.addDays(-1) << 0 << false;
    }
    void dayFilter()
    {
        QFETCH(QDate, completed);
        QFETCH(int, days);
        QFETCH(bool, listed);
        QCOMPARE(FenrowList::ListedByCompletion(completed, QDate(2024, 3, 20), days), listed);
    }

    void otherTypes_data()
    {
        QTest::addColumn<QString>("enumeration");
        QTest::addColumn<QString>("typeList");
        QTest::addColumn<QString>("textOfS");
        QTest::addColumn<QString>("codeOfServices");
        // The enumeration is one flat row of codes and texts in turn, split at semicolons. The
        // type list holds the texts only, each followed by a tab, the last one included.
        QTest::newRow("pairs") << "M;Materials;S;Services;" << "Materials\tServices\t" << "Services" << "S";
        QTest::newRow("empty") << "" << "" << "" << "";
        // A code at the end without its text is dropped, so S can be found neither by code nor by
        // text.
        QTest::newRow("code without text") << "M;Materials;S" << "Materials\t" << "" << "";
        // An item of a single space counts as blank and stops the reading. The complete pair after
        // it is lost, while the pairs before it are kept.
        QTest::newRow("blank item ends it") << "M;Materials; ;S;Services;" << "Materials\t" << "" << "";
        // Codes are compared with case, so S does not find s. The search by text returns the code
        // just as it was written.
        QTest::newRow("case counts") << "s;Services;" << "Services\t" << "" << "s";
    }
    void otherTypes()
    {
        QFETCH(QString, enumeration);
        QFETCH(QString, typeList);
        QFETCH(QString, textOfS);
        QFETCH(QString, codeOfServices);
        const auto types = FenrowList::ParseOtherTypes(enumeration);
        QCOMPARE(FenrowList::TypeList(types), typeList);
        QCOMPARE(FenrowList::TypeText(types, "S"), textOfS);
        QCOMPARE(FenrowList::TypeCode(types, "Services"), codeOfServices);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include that follows is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_craftstatements)
#include "tst_craftstatements.moc"

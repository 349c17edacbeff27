// The work request window's statements as text, on the plain engines and in
// the Oracle form: the reads of the request and its resource rows by parts
// mode, the fills and checks of the header fields, the rate of each resource
// type, the work order header the save fills, the request row's update of the
// changed columns, and the commands' writes to the work order.
#include "core/Dialect.h"
#include "platform/regional.h"
#include "tests/support/ProgramState.h"
#include "tests/support/StatementCases.h"
#include "tests/support/TestEnvironment.h"
#include "workrequest/RequestSql.h"

#include <QtTest>

#include <functional>

using namespace RequestSql;
using testsupport::StatementCase;

namespace {

// One fixed moment feeds the cases that write a date or time, so their expected texts can be
// spelled out: the date part becomes '2003-07-01' and the time part '10:30:00'. Changing it means
// changing those literals too.
const QDateTime kNow(QDate(2003, 7, 1), QTime(10, 30, 0));

// Builds the header fill for order 7. The status decides whether name_authorized is written: "I"
// and "HP" write it, "A" does not. The second argument says whether the order's own header fields
// are still empty.
WorkOrderFill fill(const char* status, bool empty)
{
    WorkOrderFill f;
    f.woText = QStringLiteral("7");
    f.status = QString::fromLatin1(status);
    // The apostrophe is deliberate. This one value reaches both name_authorized and
    // name_of_contact, and each has to come out as 'O''NEIL'.
    f.requestor = QStringLiteral("O'NEIL");
    f.building = QStringLiteral("HQ");
    // The problem type has no column of its own in the update. It becomes the order's description,
    // 'LEAK', when the order has none.
    f.probType = QStringLiteral("LEAK");
    f.woType = QStringLiteral("MAINT");
    // The three flags move together here. With true, the contact and description are filled, and
    // the authorizer too if the status allows it; with false, the update shrinks to bl_id and
    // wo_type, which are written either way.
    f.emptyAuthorized = f.emptyContact = f.emptyDescription = empty;
    return f;
}

// A request row with more values than one update writes. RequestColumns turns it into columns and
// the case then names the changed ones, so a value set here but not named, such as the status,
// stays out of the expected text. Fields left unset matter as well: down_time comes out as null.
RequestValues values()
{
    RequestValues v;
    v.requestor = QStringLiteral("O'NEIL");
    // The blanks around the number are there to be trimmed: the update writes wo_id = '12'.
    v.woText = QStringLiteral(" 12 ");
    v.requested = kNow;
    v.status = QStringLiteral("I");
    v.curMeter = 12.5;
    v.option1Column = QStringLiteral("option1");
    // The name of an option column is data, not a fixed part of the statement. The update
    // therefore has to write tvn_extra = 'x''y', using this name and the value set below.
    v.option2Column = QStringLiteral("tvn_extra");
    v.option2 = QStringLiteral("x'y");
    return v;
}

} // namespace

// Lets the enum travel through a QVariant, which the test table's addColumn and QFETCH need. It
// stands outside the unnamed namespace because it specializes a Qt template.
Q_DECLARE_METATYPE(Stock::Mode)

class tst_requeststatements : public testsupport::StatementTest {
    Q_OBJECT
    testsupport::TestEnvironment env;

    // Each case gives a name, an engine, a builder and the expected text. The builder is a lambda,
    // so no statement is built while the table is being made; the text depends on the engine, as
    // 12 against '12' shows in the first two cases. An empty expected text means that no statement
    // may be built at all.
    QList<StatementCase> statements() const override
    {
        // Builders that return a list are joined with "; ", so the number and order of the
        // statements are compared along with their text. ProjectUpdates gives five updates, one
        // per resource table. NewOrderFill gives four when every name is filled, and just the date
        // and time stamp when the names are empty. The double blanks in the stamps belong to the
        // expected text.
        return {
            {"request", "SQLITE", [] { return RequestQuery("12"); }, "select * from WR where wr_id = 12"},
            {"request oracle", "ORACLE", [] { return RequestQuery("12"); }, "select * from WR where wr_id = '12'"},
            // An id that is no whole number goes into no SQL.
            {"request of no number", "SQLITE", [] { return RequestQuery("12; delete from wr"); }, ""},
            {"craftspersons' notes", "PGSQL", [] { return CraftspersonNotesQuery("12"); },
             "SELECT cf_id, comments FROM WRCF where wr_id = 12"},
            {"equipment", "SQLITE", [] { return EquipmentQuery("EQ'1"); }, "select * from EQ where eq_id = 'EQ''1'"},
            {"site of a building", "PGSQL", [] { return BuildingSiteQuery("O'B"); },
             "select site_id from BL where bl_id = 'O''B'"},
            {"departments of a division", "SQLITE", [] { return DepartmentsOfDivision("D'1"); }, "dv_id = 'D''1'"},
            {"trade rate", "SQLITE", [] { return RateQuery("TRADE", "EL'1"); },
             "SELECT rate_hourly FROM TR where tr_id = 'EL''1'"},
            {"labour rate", "SQLITE", [] { return RateQuery("LABOR", "CF1"); },
             "SELECT rate_hourly FROM CF where cf_id = 'CF1'"},
            {"part cost", "SQLITE", [] { return RateQuery("PART", "P1"); },
             "SELECT cost_unit_std FROM PT where part_id = 'P1'"},
            {"tool type rate", "SQLITE", [] { return RateQuery("T-TYPE", "TT1"); },
             "SELECT rate_hourly FROM TT where tool_type = 'TT1'"},
            // A tool costs its tool type's rate.
            {"tool rate", "SQLITE", [] { return RateQuery("TOOL", "TT1"); },
             "SELECT rate_hourly FROM TT where tool_type = 'TT1'"},
            {"other has no rate", "SQLITE", [] { return RateQuery("OTHER", "X"); }, ""},
            {"order header read", "ORACLE", [] { return WorkOrderHeaderQuery("7"); },
             "select name_authorized, bl_id, name_of_contact, description from WO where wo_id = '7'"},
            {"order header of an issued request", "SQLITE", [] { return WorkOrderHeaderUpdate(fill("I", true)); },
             "update WO set name_authorized = 'O''NEIL', bl_id = 'HQ', name_of_contact = 'O''NEIL', description = "
             "'LEAK', wo_type = 'MAINT' where wo_id = 7"},
            {"order header of a held request", "SQLITE", [] { return WorkOrderHeaderUpdate(fill("HP", true)); },
             "update WO set name_authorized = 'O''NEIL', bl_id = 'HQ', name_of_contact = 'O''NEIL', description = "
             "'LEAK', wo_type = 'MAINT' where wo_id = 7"},
            // Only an issued or held request authorizes the order; what the order has stays.
            {"order header, approved request", "PGSQL", [] { return WorkOrderHeaderUpdate(fill("A", true)); },
             "update WO set bl_id = 'HQ', name_of_contact = 'O''NEIL', description = 'LEAK', wo_type = 'MAINT' "
             "where wo_id = 7"},
            {"order header already filled", "ORACLE", [] { return WorkOrderHeaderUpdate(fill("I", false)); },
             "update WO set bl_id = 'HQ', wo_type = 'MAINT' where wo_id = '7'"},
            {"project codes", "SQLITE", [] { return ProjectUpdates("12", "PR'1").join("; "); },
             "update WRTR set project_id = 'PR''1' where wr_id = 12; update WRTL set project_id = 'PR''1' where "
             "wr_id = 12; update WRPT set project_id = 'PR''1' where wr_id = 12; update WRCF set project_id = "
             "'PR''1' where wr_id = 12; update WRTT set project_id = 'PR''1' where wr_id = 12"},
            {"issue stamp", "SQLITE", [] { return IssueStamp("7", kNow); },
             "update WO set  date_issued = '2003-07-01',  time_issued = '10:30:00' where wo_id = 7"},
            {"issue stamp oracle", "ORACLE", [] { return IssueStamp("7", kNow); },
             "update WO set  date_issued = TO_DATE('2003-07-01', 'YYYY-MM-DD'),  time_issued = TO_DATE('10:30:00', "
             "'HH24:MI:SS') where wo_id = '7'"},
            {"new order fill", "SQLITE", [] { return NewOrderFill("7", "O'NEIL", "DV", "DP", kNow).join("; "); },
             "update WO set name_of_contact = 'O''NEIL' where wo_id = 7; update WO set dv_id = 'DV' where wo_id = 7; "
             "update WO set dp_id = 'DP' where wo_id = 7; update WO set  date_assigned = '2003-07-01',  "
             "time_assigned = '10:30:00' where wo_id = 7"},
            {"new order fill, time alone", "PGSQL", [] { return NewOrderFill("7", "", "", "", kNow).join("; "); },
             "update WO set  date_assigned = '2003-07-01',  time_assigned = '10:30:00' where wo_id = 7"},
            // The changed columns and the two that every save writes, in the row's order.
            {"request row, changed columns", "SQLITE",
             [] {
                 // Five names go in and seven assignments come out. The sync flag lands between
                 // time_requested and curr_meter_val, not at the end, because the order comes from
                 // RequestColumns. The meter reading is written as quoted text, '12.5'.
                 return RequestUpdate("12", RequestColumns(values()),
                                      {"requestor", "wo_id", "time_requested", "curr_meter_val", "tvn_extra"});
             },
             "update WR set requestor = 'O''NEIL', wo_id = '12', time_requested = '10:30:00', tvn_syncflagUpdate = "
             "'U', curr_meter_val = '12.5', tvn_extra = 'x''y', tvn_instance = Null where wr_id = 12"},
            {"request row oracle", "ORACLE",
             [] { return RequestUpdate("12", RequestColumns(values()), {"date_requested", "down_time"}); },
             "update WR set date_requested = TO_DATE('2003-07-01', 'YYYY-MM-DD'), tvn_syncflagUpdate = 'U', "
             "down_time = null, tvn_instance = Null where wr_id = '12'"},
        };
    }

private Q_SLOTS:
    // Only the third of the six queries depends on the parts mode, so it alone is a column of the
    // table. The others vary just by how the engine writes the key and are spelled out in the test
    // itself.
    void resourceQueries_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Stock::Mode>("mode");
        QTest::addColumn<QString>("parts");   // the third query
        QTest::newRow("single location") << "SQLITE" << Stock::Mode::SingleLocation
                                         << "SELECT WRPT.*, PT.description FROM WRPT INNER JOIN PT ON WRPT.part_id = "
                                            "PT.part_id where wr_id = 12";
        // By location the parts come from TVN_WRPT, a table that also holds the 'NI' lines of the
        // fourth query. The tvn_type = 'M' condition keeps the two apart; WRPT, read in single
        // location mode, needs no such condition.
        QTest::newRow("by location") << "PGSQL" << Stock::Mode::ByLocation
                                     << "SELECT TVN_WRPT.*, PT.description FROM TVN_WRPT INNER JOIN PT ON "
                                        "TVN_WRPT.part_id = PT.part_id where wr_id = 12 and tvn_type = 'M'";
        QTest::newRow("by location, oracle") << "ORACLE" << Stock::Mode::ByLocation
                                             << "SELECT TVN_WRPT.*, PT.description FROM TVN_WRPT INNER JOIN PT ON "
                                                "TVN_WRPT.part_id = PT.part_id where wr_id = '12' and tvn_type = 'M'";
    }
    void resourceQueries()
    {
        QFETCH(QString, engine);
        QFETCH(Stock::Mode, mode);
        QFETCH(QString, parts);
        // The engine has to be set before the queries are built, since the form of the key is
        // fixed in their text at that point.
        SetDbEngine(engine);
        const QStringList q = ResourceQueries("12", mode);
        // Oracle gets the request id as quoted text, the other engines as a bare number.
        const QString key = engine == "ORACLE" ? "'12'" : "12";
        // The count comes first because a failed QCOMPARE leaves the function, so the at() calls
        // below cannot run past the end of a shorter list.
        QCOMPARE(q.size(), 6);
        QCOMPARE(q.at(0), "SELECT WRTR.*, TR.description FROM WRTR INNER JOIN TR ON WRTR.tr_id = TR.tr_id where "
                          "wr_id = " + key);
        // Here the where clause names its table, WRTL.wr_id, while the other joined queries use a
        // bare wr_id.
        QCOMPARE(q.at(1), "SELECT WRTL.*, WRTL.wr_id, TL.tool_id, TL.tool_type FROM WRTL INNER JOIN TL ON "
                          "WRTL.tool_id = TL.tool_id where WRTL.wr_id = " + key);
        QCOMPARE(q.at(2), parts);
        // These lines are read from TVN_WRPT in both modes, even when the parts themselves come
        // from WRPT.
        QCOMPARE(q.at(3), "SELECT * FROM TVN_WRPT where wr_id = " + key + " and tvn_type = 'NI'");
        QCOMPARE(q.at(4), "SELECT WRCF.*, CF.name FROM WRCF INNER JOIN CF ON WRCF.cf_id = CF.cf_id where wr_id = "
                          + key);
        QCOMPARE(q.at(5), "SELECT WRTT.*, TT.description FROM WRTT INNER JOIN TT ON WRTT.tool_type = TT.tool_type "
                          "where wr_id = " + key);
        // An id that is no whole number gives an empty list, not six entries with blanks among
        // them. A caller can test the list as a whole.
        QVERIFY(ResourceQueries("1.5", mode).isEmpty());
    }

    // The column named here has to agree with the one RateQuery selects for the same word: a part
    // is priced by unit cost, while trades, labour, tools and tool types are priced by the hour.
    void rateColumns()
    {
        QCOMPARE(RateColumn("PART"), QString("cost_unit_std"));
        for (const char* word : {"TRADE", "LABOR", "TOOL", "T-TYPE"})
            QCOMPARE(RateColumn(word), QString("rate_hourly"));
    }
};

// The moc include after this line is needed because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(tst_requeststatements)
#include "tst_requeststatements.moc"

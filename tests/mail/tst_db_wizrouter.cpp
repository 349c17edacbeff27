// The rule wizard's code checks on a fixture database, on both engines: the
// condition's code against the table of the selected condition, and the four
// location codes (the room upper-cased and followed by its building and
// floor), each by Enter and by leaving the field.
#include "core/modTavrin.h"
#include "mail/frmWizRouter.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"

#include <QRadioButton>
#include <QtTest>

using namespace testsupport;
using dbsupport::exec;

namespace {

// Types one code into a new rule wizard window per row, fires the Enter or leave signal, and
// compares the field texts and rule values that result. The data function crosses one table of
// cases with the engines; the check function seeds the database when the engine changes, then
// plays the row. Rows of one engine share the seeded tables but no window, so a row starts from
// what the check function sets before showing it.
struct CheckCase {
    const char* name;
    int condition;        // the condition option selected; -1 for a location field
    const char* field;    // the field typed into
    const char* typed;
    const char* action;   // "enter" or "leave"
    QMap<QString, QString> fields;   // field texts afterwards
    QMap<QString, QString> values;   // rule values afterwards
};

// Rows that name others go before the rows they name (RM, FL, BL, then SITE), and the inserts run
// the other way round. Deleting first lets it run on a database that already holds the fixture.
void seed()
{
    for (const char* t : {"EQ", "RM", "FL", "BL", "SITE", "EM", "DP", "DV", "PROBTYPE"})
        exec(QString("delete from ") + t);
    // Other urgencies stay in the table, so the U0 row counts on that code being absent.
    exec("delete from TVN_URGENCY where urgency_id = 'U9'");
    exec("insert into PROBTYPE (prob_type, description) values ('LEAK', 'Water leak')");
    exec("insert into TVN_URGENCY (urgency_id, description) values ('U9', 'Whenever')");
    exec("insert into EQ (eq_id, eq_std) values ('PUMP-1', 'PUMP')");
    exec("insert into DV (dv_id) values ('ENG')");
    // ENG is a dv_id and MECH a dp_id, so the unknown department row can type ENG to show that a
    // division code does not pass.
    exec("insert into DP (dv_id, dp_id) values ('ENG', 'MECH')");
    exec("insert into EM (em_id) values ('O''NEIL')");
    exec("insert into SITE (site_id) values ('NORTH')");
    exec("insert into BL (bl_id, site_id) values ('HQ', 'NORTH')");
    exec("insert into BL (bl_id, site_id) values ('LAB', 'NORTH')");
    exec("insert into FL (bl_id, fl_id) values ('HQ', '01')");
    exec("insert into FL (bl_id, fl_id) values ('LAB', '02')");
    exec("insert into RM (bl_id, fl_id, rm_id) values ('HQ', '01', 'A1')");
    exec("insert into RM (bl_id, fl_id, rm_id) values ('HQ', '01', '202')");
    // Room 202 is now in both HQ and LAB, so the code alone does not settle a building.
    exec("insert into RM (bl_id, fl_id, rm_id) values ('LAB', '02', '202')");
}

} // namespace

Q_DECLARE_METATYPE(CheckCase)

class TestDbWizRouter : public QObject {
    Q_OBJECT
    TestEnvironment env;
    ScriptedPresenter boxes;
    EndProgramTrap trap;

private slots:
    void initTestCase() { modTavrin::ResetGlobals(); }
    // Runs while the members still exist, so the databases close before env is destroyed.
    void cleanupTestCase() { dbsupport::closeAll(); }

    void checks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<CheckCase>("c");
        // Only the fields and values listed in a row are compared. Where a room row expects LAB,
        // that is the building the window started with: 202 matches two rooms, so LAB stays and
        // the floor stays empty, while a1 matches one and LAB gives way to HQ and 01.
        const QList<CheckCase> cases = {
            {"problem type found", 2, "fptReq", "LEAK", "enter", {{"fptReq", "LEAK"}}, {{"problemType", "LEAK"}}},
            {"problem type unknown", 2, "fptReq", "DRIP", "leave", {{"fptReq", ""}}, {{"problemType", ""}}},
            {"urgency found", 4, "fptReq", "U9", "leave", {{"fptReq", "U9"}}, {{"urgency", "U9"}}},
            {"urgency unknown", 4, "fptReq", "U0", "enter", {{"fptReq", ""}}, {{"urgency", ""}}},
            {"equipment found", 1, "fptReq", "PUMP-1", "enter", {{"fptReq", "PUMP-1"}}, {{"equipmentCode", "PUMP-1"}}},
            {"equipment unknown", 1, "fptReq", "PUMP-2", "leave", {{"fptReq", ""}}, {{"equipmentCode", ""}}},
            {"department found", 3, "fptReq", "MECH", "leave", {{"fptReq", "MECH"}}, {{"department", "MECH"}}},
            {"department unknown", 3, "fptReq", "ENG", "enter", {{"fptReq", ""}}, {{"department", ""}}},
            {"requestor with an apostrophe", 5, "fptReq", "O'NEIL", "enter", {{"fptReq", "O'NEIL"}},
             {{"requestor", "O'NEIL"}}},
            {"requestor unknown", 5, "fptReq", "O'BRIEN", "leave", {{"fptReq", ""}}, {{"requestor", ""}}},
            {"site found", -1, "fptSite", "NORTH", "leave", {{"fptSite", "NORTH"}}, {{"siteCode", "NORTH"}}},
            {"site unknown", -1, "fptSite", "SOUTH", "enter", {{"fptSite", ""}}, {{"siteCode", ""}}},
            {"building unknown", -1, "fptBldg", "HQ2", "leave", {{"fptBldg", ""}}, {{"buildingCode", ""}}},
            {"floor found", -1, "fptFloor", "02", "enter", {{"fptFloor", "02"}}, {{"floorCode", "02"}}},
            {"room left: upper case, then its building and floor", -1, "fptRoom", "a1", "leave",
             {{"fptRoom", "A1"}, {"fptBldg", "HQ"}, {"fptFloor", "01"}},
             {{"roomCode", "A1"}, {"buildingCode", "HQ"}, {"floorCode", "01"}}},
            {"room in two buildings leaves them", -1, "fptRoom", "202", "leave",
             {{"fptRoom", "202"}, {"fptBldg", "LAB"}, {"fptFloor", ""}},
             {{"roomCode", "202"}, {"buildingCode", "LAB"}, {"floorCode", ""}}},
            {"room unknown", -1, "fptRoom", "zz", "leave", {{"fptRoom", ""}, {"fptBldg", "LAB"}},
             {{"roomCode", ""}, {"buildingCode", "LAB"}}},
            {"room on Enter is only checked", -1, "fptRoom", "A1", "enter", {{"fptRoom", "A1"}, {"fptBldg", "LAB"}},
             {{"roomCode", "A1"}, {"buildingCode", "LAB"}}},
        };
        // The engine is the outer loop, which keeps its rows together and lets one seeding serve
        // them all.
        for (const QString& e : dbsupport::engines())
            for (const CheckCase& c : cases)
                QTest::newRow(qPrintable(e + ": " + c.name)) << e << c;
    }
    void checks()
    {
        QFETCH(QString, engine);
        QFETCH(CheckCase, c);
        if (!dbsupport::useEngine(engine))
            return;
        // Static, because it must outlast the row: it names the engine seeded last. The rows must
        // therefore leave the seeded tables as they found them.
        static QString seeded;
        if (seeded != engine) {
            seed();
            seeded = engine;
        }
        frmWizRouter w;
        w.sAnyCondition = "False";
        w.sBuildingCode = "LAB";   // a location, so that the location fields are on
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Location rows carry -1, which is no index into optCondition, and leave the options
        // alone.
        if (c.condition >= 0)
            w.optCondition[c.condition]->setChecked(true);
        auto* field = w.findChild<fpText*>(c.field);
        QVERIFY(field);
        field->SetText(c.typed);
        if (QLatin1String(c.action) == QLatin1String("enter")) {
            // The key goes by reference, so a handler can change it; the comparison after the emit
            // reads what the handler left there.
            int key = 13;
            emit field->KeyPress(key);
            QCOMPARE(key, 0);   // Enter is consumed
        } else {
            // Emitting the signal directly spares the test from moving real keyboard focus between
            // widgets.
            emit field->LostFocus();
        }
        for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
            QCOMPARE(w.findChild<fpText*>(it.key())->Text(), it.value());
        // Pointers into the window, read after the action. A key used in a row's values must be
        // listed here, since the lookup result is dereferenced without a check.
        const QMap<QString, const QString*> values = {
            {"problemType", &w.sProblemType}, {"urgency", &w.sUrgency},     {"equipmentCode", &w.sEquipmentCode},
            {"department", &w.sDepartment},   {"requestor", &w.sRequestor}, {"siteCode", &w.sSiteCode},
            {"buildingCode", &w.sBuildingCode}, {"floorCode", &w.sFloorCode}, {"roomCode", &w.sRoomCode}};
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
            QCOMPARE(*values.value(it.key()), it.value());
        // An unknown code is turned down silently: the field and its value are emptied and no box
        // appears.
        QVERIFY(boxes.shown.isEmpty());
    }
};

// Creates the application object before the test object, which the wizard window needs.
QTEST_MAIN(TestDbWizRouter)
#include "tst_db_wizrouter.moc"

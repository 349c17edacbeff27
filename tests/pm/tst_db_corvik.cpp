// What the PM explorer reads and writes, on SQLite and PostgreSQL: the two
// loaders (order, empty sections, units per hour, the department filter),
// the save pass (a rename, a refused row keeps its flag, an id another user
// stored meanwhile), the usage test, new equipment, the swap of two steps
// with their resources, a renumbered step with its resources, the deletes of
// a step's resources, the cascade delete (also when it fails half-way) and
// the schedule rows.

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "pm/CorvikData.h"
#include "pm/frmPPmPMS.h"
#include "pm/frmPPmProc.h"
#include "pm/frmPPmStep.h"
#include "tests/pm/CorvikSeed.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PastedText.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>
#include <map>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

class tst_db_corvik : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void init()
    {
        testsupport::ResetProgramState();
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
    }
    void cleanup()
    {
        clsDB::SetStatementFilter(nullptr);
        presenter.reset();
        ReleaseDB();
    }
    void cleanupTestCase()
    {
        dbs.clear();
        env.reset();
    }

    void loaders_data() { testsupport::addEngineColumn(); }
    void loaders()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec("delete from pmps; delete from pms; delete from pmp; delete from eq;"));
        CorvikNodes empty;
        CorvikData::LoadProcedures(empty);
        CorvikData::LoadEquipment(empty);
        QCOMPARE(empty.lNodeCount(), 2);
        QCOMPARE(empty.lProcFirst, 3);
        QCOMPARE(empty.lProcLast, 2);
        QCOMPARE(empty.lEqFirst, 3);
        QCOMPARE(empty.lEqLast, 2);

        seed(db);
        gsEqDeptFilter = "((EQ.tvn_eq_maintdept = '') or (EQ.tvn_eq_maintdept is null) or (EQ.tvn_eq_maintdept = 'HVAC'))";
        CorvikNodes t;
        CorvikData::LoadProcedures(t);
        CorvikData::LoadEquipment(t);
        QStringList got;
        for (qint32 r = 3; r <= t.lNodeCount(); ++r)
            got << t[r].sKind + ":" + t[r].sKey + ":" + t[r].sParentKey;
        QCOMPARE(got, (QStringList{"PM:A:", "STEP:1:A", "STEP:2:A", "STEP:10:A", "PM:B:",
                                   "EQ:E1:E1", "EPM:B:E1", "EPM:A:E1", "EQ:E2:E2"}));
        QCOMPARE(t.lProcFirst, 3);
        QCOMPARE(t.lProcLast, 7);
        QCOMPARE(t.lEqFirst, 8);
        QCOMPARE(t.lEqLast, 11);
        QCOMPARE(t[3].sDesc, QString("Air 'unit'"));
        QCOMPARE(t[3].fUnitsHour, 1.5f);
        QCOMPARE(t[7].fUnitsHour, 0.0f);   // NULL units per hour
        QCOMPARE(t[4].sDesc, QString("Lock out"));   // its trailing line break is gone
        QCOMPARE(t[8].sDesc, QString("Standard one"));
        QCOMPARE(t[8].sUse, QString("Main"));
        QCOMPARE(t[8].sBlID, QString("HQ"));   // the equipment's location, not the schedule's
        QCOMPARE(t[9].lPmsID, 512);
        QCOMPARE(t[9].lParentRow, 8);
        QCOMPARE(t[4].lParentRow, 3);

        // Without a use column the equipment is read all the same.
        gsEqUseField.clear();
        CorvikNodes noUse;
        CorvikData::LoadEquipment(noUse);
        QCOMPARE(noUse.lNodeCount(), 2 + 4);
        QVERIFY(noUse[3].sUse.isEmpty());
        QVERIFY(presenter->shown.isEmpty());
    }

    void failingLoadShowsItsTextOnce_data() { testsupport::addEngineColumn(); }
    void failingLoadShowsItsTextOnce()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        gsEqUseField = "no_such_column";
        CorvikNodes t;
        CorvikData::LoadProcedures(t);
        CorvikData::LoadEquipment(t);
        QCOMPARE(presenter->shown.size(), 1);
        QVERIFY(presenter->texts().first().contains("cannot be read"));
        QCOMPARE(t.lNodeCount(), 7);   // the procedures are there
        QCOMPARE(t.lEqFirst, 8);
        QCOMPARE(t.lEqLast, 7);
    }

    // A statement the database refuses in a write of the explorer is told
    // once, with its reason. Without the mend the connection's box came
    // first and the explorer's own second.
    // A NUL pasted into the PM editors: the checks of a procedure, trade,
    // account, group or step number on leaving failed at the driver and ended
    // the program, and a step text was stored cut at the NUL on PostgreSQL.
    // Now no field keeps it, nothing ends, and a step text is stored whole.
    void pastedNulNeitherEndsNorStays_data() { testsupport::addEngineColumn(); }
    void pastedNulNeitherEndsNorStays()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        testsupport::EndProgramTrap trap;
        testsupport::ModalAnswers closeLookups;   // any lookup a leave opens is closed
        CorvikNodes t = loaded();
        {
            frmPPmProc d;
            d.nodes = &t;
            d.lRow = -1;
            QCOMPARE(testsupport::pasteIntoEveryLine(&d, testsupport::textWithNul()), QStringList());
        }
        {
            frmPPmStep d;
            d.nodes = &t;
            QCOMPARE(testsupport::pasteIntoEveryLine(&d, testsupport::textWithNul()), QStringList());
        }
        {
            frmPPmPMS d;
            QCOMPARE(testsupport::pasteIntoEveryLine(&d, testsupport::textWithNul()), QStringList());
        }
        t[5].sDesc = QStringLiteral("Grease") + QChar(0) + QStringLiteral(" the fan");
        t[5].sFlag = "U";
        QVERIFY(CorvikData::SaveChanges(t));
        QCOMPARE(db->value("select instructions from pmps where pmp_id = 'A' and pmps_id = 2"), QString("Grease the fan"));
    }

    void failedWriteToldOnce_data() { testsupport::addEngineColumn(); }
    void failedWriteToldOnce()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        CorvikNodes t = loaded();
        t[7].sKey = "B3";
        t[7].sFlag = "U";
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith("update PMP") || sql.startsWith("delete from PMPSTT") ? QString("update PMP set no_such_column = 1")
                                                                                       : sql;
        });
        QVERIFY(!CorvikData::SaveChanges(t));
        QVERIFY(!CorvikData::DeleteStepResources("A", "2"));
        clsDB::SetStatementFilter(nullptr);
        const QStringList texts = presenter->texts();
        QCOMPARE(texts.size(), 2);   // one for each write
        for (const QString& text : texts) {
            QVERIFY2(text.startsWith("Cannot update the database."), qPrintable(text));
            QVERIFY2(text.contains("no_such_column"), qPrintable(text));
        }
        QCOMPARE(db->value("select count(*) from pmp where pmp_id = 'B'"), QString("1"));
        QCOMPARE(db->value("select count(*) from pmpstr where pmp_id = 'A' and pmps_id = 2"), QString("1"));
    }

    // An edited procedure or step another user deleted meanwhile: before, the
    // update changed no row and the row was marked written without a word.
    void goneRowIsTold_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("count");
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": procedure")) << e << 7 << "delete from pmp where pmp_id = 'B'"
                                                         << "select count(*) from pmp where pmp_id like 'B%'";
            QTest::newRow(qPrintable(e + ": step")) << e << 5 << "delete from pmps where pmp_id = 'A' and pmps_id = 2"
                                                    << "select count(*) from pmps where pmp_id = 'A' and pmps_id in (2, 20)";
        }
    }
    void goneRowIsTold()
    {
        QFETCH(QString, engine);
        QFETCH(int, node);
        QFETCH(QString, other);
        QFETCH(QString, count);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        CorvikNodes t = loaded();
        t[node].sKey = node == 7 ? "B2" : "20";
        t[node].sDesc = "Edited";
        t[node].sFlag = "U";
        QVERIFY(db->exec(other));
        QVERIFY(!CorvikData::SaveChanges(t));
        const QStringList texts = presenter->texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith("Cannot update the database."), qPrintable(texts.first()));
        QVERIFY2(texts.first().contains("Another user deleted"), qPrintable(texts.first()));
        QCOMPARE(t[node].sFlag, QString("U"));
        QCOMPARE(db->value(count), QString("0"));
    }

    void savePass_data() { testsupport::addEngineColumn(); }
    void savePass()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        CorvikNodes t = loaded();
        // B renamed and described; step 2 renumbered to 20 and edited.
        t[7].sKey = "B2";
        t[7].sDesc = "It's new";
        t[7].sPmpType = "EQ";
        t[7].sFlag = "U";
        t[5].sKey = "20";
        t[5].sDesc = "Two 'quoted'";
        t[5].sFlag = "U";
        QVERIFY(CorvikData::SaveChanges(t));
        QCOMPARE(db->query("select pmp_id, description, pmp_type from pmp where pmp_id like 'B%'"),
                 QStringList{"B2|It's new|EQ"});
        QCOMPARE(db->value("select instructions from pmps where pmp_id = 'A' and pmps_id = 20"), QString("Two 'quoted'"));
        QCOMPARE(t[7].sFlag, QString("UX"));
        QCOMPARE(t[7].sOrigKey, QString("B2"));
        QCOMPARE(t[5].sOrigKey, QString("20"));
        // A second pass right after writes nothing.
        int statements = 0;
        clsDB::SetStatementFilter([&statements](const QString& sql) { ++statements; return sql; });
        QVERIFY(CorvikData::SaveChanges(t));
        QCOMPARE(statements, 0);

        // A refused statement: the row keeps its flag and its old stored key.
        t[7].sKey = "B3";
        t[7].sFlag = "U";
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith("update PMP") ? QString("update PMP set no_such_column = 1") : sql;
        });
        QVERIFY(!CorvikData::SaveChanges(t));
        QCOMPARE(t[7].sFlag, QString("U"));
        QCOMPARE(t[7].sOrigKey, QString("B2"));
        QCOMPARE(db->value("select count(*) from pmp where pmp_id = 'B2'"), QString("1"));
        QVERIFY(!presenter->shown.isEmpty());
        clsDB::SetStatementFilter(nullptr);
        presenter->clear();
        QVERIFY(CorvikData::SaveChanges(t));   // tried again by the next pass
        QCOMPARE(db->value("select count(*) from pmp where pmp_id = 'B3'"), QString("1"));
    }

    void newProcedureIdTakenMeanwhile_data() { testsupport::addEngineColumn(); }
    void newProcedureIdTakenMeanwhile()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        CorvikNodes t = loaded();
        // Another user stores the id after this window read the procedures.
        QVERIFY(db->exec("insert into pmp (pmp_id, description) values ('NEWP', 'theirs')"));
        PmNode n;
        n.sKind = "PM";
        n.sFlag = "I";
        n.sKey = n.sOrigKey = "NEWP";
        n.sDesc = "mine";
        const qint32 r = t.Append(n);
        PmNode m = n;
        m.sKey = m.sOrigKey = "O'NEIL";
        const qint32 r2 = t.Append(m);
        QVERIFY(!CorvikData::SaveChanges(t));
        QCOMPARE(presenter->texts().first().left(37), QString("The procedure name is already in use."));
        QCOMPARE(t[r].sFlag, QString("DX"));
        QCOMPARE(db->value("select description from pmp where pmp_id = 'NEWP'"), QString("theirs"));
        QCOMPARE(t[r2].sFlag, QString("IX"));
        QCOMPARE(db->value("select description from pmp where pmp_id = 'O''NEIL'"), QString("mine"));
    }

    void deletedStepTakesItsResources_data() { testsupport::addEngineColumn(); }
    void deletedStepTakesItsResources()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        CorvikNodes t = loaded();
        t[5].sFlag = "D";   // step 2 of A
        QVERIFY(CorvikData::SaveChanges(t));
        QCOMPARE(t[5].sFlag, QString("DX"));
        QCOMPARE(db->value("select count(*) from pmps where pmp_id = 'A' and pmps_id = 2"), QString("0"));
        QCOMPARE(db->value("select count(*) from pmpstr where pmp_id = 'A' and pmps_id = 2"), QString("0"));
        QCOMPARE(db->value("select count(*) from pmpspt where pmp_id = 'A' and pmps_id = 2"), QString("0"));
        QCOMPARE(db->value("select count(*) from pmpstr where pmp_id = 'A' and pmps_id = 10"), QString("1"));
    }

    // Without the resource updates the trade and the part of step 2 stayed
    // on number 2 when the step became 5.
    void renumberedStepKeepsItsResources_data() { testsupport::addEngineColumn(); }
    void renumberedStepKeepsItsResources()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        CorvikNodes t = loaded();
        t[5].sKey = "5";   // step 2 of A
        t[5].sFlag = "U";
        // A refused resource update leaves the step and all its resources where they were.
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith("update PMPSPT") ? QString("update PMPSPT set no_such_column = 1") : sql;
        });
        QVERIFY(!CorvikData::SaveChanges(t));
        QCOMPARE(t[5].sFlag, QString("U"));
        QVERIFY(!presenter->shown.isEmpty());
        QCOMPARE(db->query("select pmps_id from pmps where pmp_id = 'A' order by pmps_id"), (QStringList{"1", "2", "10"}));
        QCOMPARE(db->value("select count(*) from pmpstr where pmp_id = 'A' and pmps_id = 2"), QString("1"));
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(CorvikData::SaveChanges(t));
        QCOMPARE(db->query("select pmps_id, instructions from pmps where pmp_id = 'A' and pmps_id > 1 order by pmps_id"),
                 (QStringList{"5|Grease", "10|Restore"}));
        QCOMPARE(db->query("select pmps_id, tr_id from pmpstr where pmp_id = 'A' order by pmps_id"),
                 (QStringList{"5|HVAC", "10|ELEC"}));
        QCOMPARE(db->query("select pmps_id, part_id from pmpspt where pmp_id = 'A'"), QStringList{"5|BELT"});
    }

    void stepResourcesDeleted_data() { testsupport::addEngineColumn(); }
    void stepResourcesDeleted()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        QVERIFY(db->exec("insert into pmpstt (pmp_id, pmps_id, tool_type, hours_req) values ('A', 2, 'LIFT', 1)"));
        auto countOf = [db](const char* table, int step) {
            return db->value(QString("select count(*) from %1 where pmp_id = 'A' and pmps_id = %2").arg(table).arg(step));
        };
        // The three deletes are one: a refused last one keeps the first two's rows.
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith("delete from PMPSTT") ? QString("delete from no_such_table") : sql;
        });
        QVERIFY(!CorvikData::DeleteStepResources("A", "2"));
        QVERIFY(!presenter->shown.isEmpty());
        QCOMPARE(countOf("pmpstr", 2), QString("1"));
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(CorvikData::DeleteStepResources("A", "2"));
        for (const char* table : {"pmpstr", "pmpspt", "pmpstt"})
            QCOMPARE(countOf(table, 2), QString("0"));
        QCOMPARE(countOf("pmpstr", 10), QString("1"));
        QCOMPARE(countOf("pmps", 2), QString("1"));
    }

    void usageTest_data() { testsupport::addEngineColumn(); }
    void usageTest()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        QVERIFY(db->exec("insert into pmp (pmp_id) values ('SUMONLY'); insert into pmp (pmp_id) values ('FREE');"
                         "insert into pmpsum (pmp_id, tr_id, hours_req) values ('SUMONLY', 'HVAC', 1)"));
        QVERIFY(!CorvikData::ProcedureNotInUse("SUMONLY"));
        QVERIFY(!CorvikData::ProcedureNotInUse("A"));
        QVERIFY(CorvikData::ProcedureNotInUse("FREE"));
        QVERIFY(CorvikData::ProcedureNotInUse("NOT'THERE"));
    }

    void newEquipment_data() { testsupport::addEngineColumn(); }
    void newEquipment()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        gsLoginFilter = "HVAC";
        // E3 is not a PM item: the window does not show it, and it is refused all the same.
        QCOMPARE(CorvikData::InsertEquipment("E3", "x"), CorvikData::NewEquipmentResult::Exists);
        QCOMPARE(presenter->texts().first(),
                 QString("This equipment code (E3) already exists in the database.\r\r"
                         "It may be not designated to be a PM type of equipment or it may be assigned already to "
                         "another maintenance department which makes it not visable in your equipment list.\r"));
        QCOMPARE(db->value("select count(*) from eq where eq_id = 'E3'"), QString("1"));
        QCOMPARE(CorvikData::InsertEquipment("E'9", "Roof's"), CorvikData::NewEquipmentResult::Inserted);
        QCOMPARE(db->query("select tvn_eq_pm, tvn_eq_maintdept, use1 from eq where eq_id = 'E''9'"),
                 QStringList{"1|HVAC|Roof's"});
        // A refused insert adds nothing.
        clsDB::SetStatementFilter([](const QString&) { return QString("insert into no_such_table values (1)"); });
        QCOMPARE(CorvikData::InsertEquipment("E10", ""), CorvikData::NewEquipmentResult::Failed);
    }

    void swapWithResources_data() { testsupport::addEngineColumn(); }
    void swapWithResources()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        // A step numbered 9999 must not be mixed into the swap.
        QVERIFY(db->exec("insert into pmps (pmp_id, pmps_id, instructions) values ('A', 9999, 'last')"));
        CorvikNodes t = loaded();
        QCOMPARE(t[8].sKey, QString("B"));
        // Drag step 10 (row 6) onto step 2 (row 5) of A (row 3).
        QVERIFY(CorvikData::SwapSteps(t, 3, 6, 5));
        QCOMPARE(db->query("select pmps_id, instructions from pmps where pmp_id = 'A' and pmps_id > 1 order by pmps_id"),
                 (QStringList{"2|Restore", "10|Grease", "9999|last"}));
        QCOMPARE(db->query("select pmps_id, tr_id from pmpstr where pmp_id = 'A' order by pmps_id"),
                 (QStringList{"2|ELEC", "10|HVAC"}));
        QCOMPARE(db->query("select pmps_id, part_id from pmpspt where pmp_id = 'A' order by pmps_id"),
                 (QStringList{"10|BELT"}));
        QCOMPARE(t[5].sKey, QString("10"));
        QCOMPARE(t[6].sKey, QString("2"));
        QCOMPARE(t[6].sOrigKey, QString("2"));
        // Not two steps of the listed procedure: nothing is written.
        int statements = 0;
        clsDB::SetStatementFilter([&statements](const QString& sql) { ++statements; return sql; });
        QVERIFY(!CorvikData::SwapSteps(t, 3, 5, 5));
        QVERIFY(!CorvikData::SwapSteps(t, 8, 5, 6));    // B (row 8) is listed, the steps are A's
        QVERIFY(!CorvikData::SwapSteps(t, 3, 8, 5));    // a procedure is no step
        QCOMPARE(statements, 0);
        // A statement that fails half-way leaves both steps as they were.
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.contains("pmps_id = 1 where") ? QString("update PMPS set no_such_column = 1") : sql;
        });
        QVERIFY(!CorvikData::SwapSteps(t, 3, 4, 5));
        QCOMPARE(db->query("select pmps_id from pmps where pmp_id = 'A' order by pmps_id"),
                 (QStringList{"1", "2", "10", "9999"}));
        QCOMPARE(t[4].sKey, QString("1"));
        clsDB::SetStatementFilter(nullptr);
        // Another user removed a step after this window read it: the swap writes nothing.
        QVERIFY(db->exec("delete from pmps where pmp_id = 'A' and pmps_id = 1"));
        presenter->clear();
        QVERIFY(!CorvikData::SwapSteps(t, 3, 4, 5));
        QCOMPARE(db->query("select pmps_id, instructions from pmps where pmp_id = 'A' order by pmps_id"),
                 (QStringList{"2|Restore", "10|Grease", "9999|last"}));
        QCOMPARE(presenter->shown.size(), 1);
    }

    void cascadeDelete_data() { testsupport::addEngineColumn(); }
    void cascadeDelete()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        QVERIFY(db->exec("insert into pms (pms_id, eq_id, pmp_id) values (509, 'E3', 'A');"
                         "insert into pmsd (pms_id, date_todo) values (509, '2024-03-01');"
                         "insert into pmsd (pms_id, date_todo) values (500, '2024-03-01');"
                         "insert into pmpsum (pmp_id, tr_id, hours_req) values ('A', 'HVAC', 2);"
                         "insert into wr (wr_id, pms_id, pmp_id, status) values (9001, 509, 'A', 'R')"));
        CorvikNodes t = loaded();
        // A failing delete leaves everything, and the nodes stay shown.
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith("delete from PMP ") ? QString("delete from no_such_table") : sql;
        });
        QVERIFY(!CorvikData::CascadeDelete(t, "A", 0));
        QCOMPARE(t[3].sFlag, QString());
        QCOMPARE(db->value("select count(*) from pms where pmp_id = 'A'"), QString("2"));
        QCOMPARE(db->value("select count(*) from pmps where pmp_id = 'A'"), QString("3"));
        clsDB::SetStatementFilter(nullptr);

        QVERIFY(CorvikData::CascadeDelete(t, "A", 0));
        for (const char* table : {"pmp", "pmps", "pms", "pmpstr", "pmpspt", "pmpsum"})
            QCOMPARE(db->value(QString("select count(*) from %1 where pmp_id = 'A'").arg(table)), QString("0"));
        QCOMPARE(db->value("select count(*) from pmsd"), QString("0"));
        QCOMPARE(db->query("select pms_id, pmp_id from wr where wr_id = 9001"), QStringList{"|"});
        QCOMPARE(t[3].sFlag, QString("DX"));   // the procedure
        QCOMPARE(t[4].sFlag, QString("DX"));   // its step
        QCOMPARE(t[10].sFlag, QString("DX"));  // its schedule on E1
        QCOMPARE(t[9].sFlag, QString());       // B's schedule stays
        // One schedule alone.
        QVERIFY(CorvikData::CascadeDelete(t, "0", 512));
        QCOMPARE(t[9].sFlag, QString("DX"));
        QCOMPARE(db->value("select count(*) from pms"), QString("0"));
        QCOMPARE(db->value("select count(*) from pmp where pmp_id = 'B'"), QString("1"));
    }

    void scheduleRoundTrip_data() { testsupport::addEngineColumn(); }
    void scheduleRoundTrip()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        CorvikSql::ScheduleFields f;
        f.hoursEst = "2.5";
        f.freq[0] = "3";
        f.totalUnits = "";
        f.intervalFreq = "1";
        f.intervalType = "Months";
        f.first = QDate(2031, 5, 6);   // shown as 05/06/31; stored whole
        f.fixed = false;
        f.priority = "7";
        f.comments = "Roof's unit";
        const qint32 id = CorvikData::NewSchedule("B", "E2", f);
        QVERIFY(id > 0);
        const QString row = db->query(QString("select eq_id, pmp_id, hours_est, interval_1, total_unit, interval_type,"
                                              " date_first_todo, fixed, priority, comments from pms where pms_id = %1")
                                          .arg(id))
                                .value(0);
        QCOMPARE(row.section('|', 0, 5), QString("E2|B|2.5|3||m"));
        QVERIFY2(row.section('|', 6, 6).startsWith("2031-05-06"), qPrintable(row));
        QCOMPARE(row.section('|', 7), QString("0|7|Roof's unit"));
        f.hoursEst.clear();   // left out: the stored value stays
        f.comments = "edited";
        QVERIFY(CorvikData::UpdateSchedule(f, id));
        QCOMPARE(db->query(QString("select hours_est, comments from pms where pms_id = %1").arg(id)),
                 QStringList{"2.5|edited"});
        // A refused update of the new row leaves no row behind.
        const QString before = db->value("select count(*) from pms");
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith("update PMS") ? QString("update PMS set no_such_column = 1") : sql;
        });
        QCOMPARE(CorvikData::NewSchedule("B", "E2", f), 0);
        QCOMPARE(db->value("select count(*) from pms"), before);
    }

private:
    FixtureDb* use(const QString& code)
    {
        const DbEngine engine = testsupport::engineOfCode(code);
        auto it = dbs.find(engine);
        if (it == dbs.end())
            it = dbs.emplace(engine, std::make_unique<FixtureDb>(engine)).first;
        FixtureDb* db = it->second.get();
        if (!db->isValid())
            qFatal("%s", qPrintable(db->errorText()));
        SetDbEngine(db->engineCode());
        gsConnect = db->connectString();
        if (engine == DbEngine::PostgreSQL)
            modDbLogin::SetUserName(db->user());
        gsEqUseField = "use1";
        return db;
    }

    void seed(FixtureDb* db) { QVERIFY(corviktest::Seed(*db)); }

    // The table as the window loads it, without a department filter:
    // 3 A, 4-6 its steps, 7 B, 8 E1, 9 its schedule 512, 10 its 500, 11 E2, 12 E4.
    CorvikNodes loaded()
    {
        gsEqDeptFilter.clear();
        CorvikNodes t;
        CorvikData::LoadProcedures(t);
        CorvikData::LoadEquipment(t);
        return t;
    }

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::map<DbEngine, std::unique_ptr<FixtureDb>> dbs;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
};

QTEST_MAIN(tst_db_corvik)
#include "tst_db_corvik.moc"

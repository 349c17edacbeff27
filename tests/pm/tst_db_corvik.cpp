// What the PM explorer reads and writes, on SQLite and PostgreSQL: the two
// loaders (order, empty sections, units per hour, the department filter),
// the save pass (a rename, a refused row keeps its flag, an id another user
// stored meanwhile), the usage test, new equipment, the swap of two steps
// with their resources, a renumbered step with its resources, the deletes of
// a step's resources, the cascade delete (also when it fails half-way) and
// the schedule rows.

#include "core/LoadedRow.h"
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
#include "tests/support/ProgramTest.h"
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

class tst_db_corvik : public testsupport::PresenterTest {
    Q_OBJECT
private Q_SLOTS:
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
    // Told, it leaves the table's views, so that no later pass tries it again.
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
        QCOMPARE(t[node].sFlag, QString("DX"));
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
        QCOMPARE(corviktest::StatementsOfAPass(t), 0);

        // A refused statement: the row shows what is stored again, so that
        // the next pass does not try it (and tell of it) once more.
        t[7].sKey = "B3";
        t[7].sFlag = "U";
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith("update PMP") ? QString("update PMP set no_such_column = 1") : sql;
        });
        QVERIFY(!CorvikData::SaveChanges(t));
        QCOMPARE(t[7].sFlag, QString());
        QCOMPARE(t[7].sKey, QString("B2"));
        QCOMPARE(t[7].sOrigKey, QString("B2"));
        QCOMPARE(db->value("select count(*) from pmp where pmp_id = 'B2'"), QString("1"));
        QCOMPARE(presenter->shown.size(), 1);
        clsDB::SetStatementFilter(nullptr);
        presenter->clear();
        QVERIFY(CorvikData::SaveChanges(t));
        QVERIFY(presenter->shown.isEmpty());
        t[7].sKey = "B3";   // the user renames it again
        t[7].sFlag = "U";
        QVERIFY(CorvikData::SaveChanges(t));
        QCOMPARE(db->value("select count(*) from pmp where pmp_id = 'B3'"), QString("1"));
    }

    // Another user writes the procedure B or the step 2 of A after this
    // window read them. Without the mend every column was written from the
    // window's copy: the other user's description and units went back to what
    // this window had read, and nobody was told.
    void anotherUsersChangeIsKept_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("edit");      // what this window changes: "trade", "description", "text"
        QTest::addColumn<QString>("title");     // the box, empty when the save goes through
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("stored");    // what the query reads afterwards
        QTest::addColumn<QString>("shown");     // the node's description or text afterwards
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": other fields of the procedure"))
                << e << 7 << "update pmp set description = 'Theirs', units_hour = 2.5 where pmp_id = 'B'" << "trade"
                << "" << "select description, units_hour, tr_id from pmp where pmp_id = 'B'" << "Theirs|2.5|HVAC"
                << "Theirs";
            QTest::newRow(qPrintable(e + ": the same field of the procedure"))
                << e << 7 << "update pmp set description = 'Theirs' where pmp_id = 'B'" << "description"
                << "This procedure was changed by another user after you opened it."
                << "select description, tr_id from pmp where pmp_id = 'B'" << "Theirs|" << "Theirs";
            QTest::newRow(qPrintable(e + ": the same step"))
                << e << 5 << "update pmps set instructions = 'Their grease' where pmp_id = 'A' and pmps_id = 2"
                << "text" << "This step was changed by another user after you opened it."
                << "select instructions from pmps where pmp_id = 'A' and pmps_id = 2" << "Their grease"
                << "Their grease";
        }
    }
    void anotherUsersChangeIsKept()
    {
        QFETCH(QString, engine);
        QFETCH(int, node);
        QFETCH(QString, other);
        QFETCH(QString, edit);
        QFETCH(QString, title);
        QFETCH(QString, query);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        CorvikNodes t = loaded();
        QVERIFY(db->exec(other));
        PmNode& n = t[node];
        if (edit == "trade")
            n.sTrID = "HVAC";
        else
            n.sDesc = "Mine";
        n.sFlag = "U";
        QCOMPARE(CorvikData::SaveChanges(t), title.isEmpty());
        QCOMPARE(db->query(query), QStringList{stored});
        // The window shows what is stored now.
        QCOMPARE(t[node].sDesc, shown);
        QCOMPARE(t[node].sFlag, QString(title.isEmpty() ? "UX" : ""));
        if (title.isEmpty()) {
            QVERIFY(presenter->shown.isEmpty());
        } else {
            QCOMPARE(presenter->shown.size(), 1);
            const QString text = presenter->texts().first();
            QVERIFY2(text.startsWith(title), qPrintable(text));
            QVERIFY2(text.contains(edit == "text" ? "instructions" : "description", Qt::CaseInsensitive), qPrintable(text));
        }
        // Nothing is left to write, and nothing is told again.
        presenter->clear();
        QCOMPARE(corviktest::StatementsOfAPass(t), 0);
        QVERIFY(presenter->shown.isEmpty());
    }

    // One pass with three refused rows: a step another user deleted, a rename
    // of a procedure another user deleted, a new step on a number another
    // user stored. Without the mend each had a box of its own that named no
    // row, the rows kept their flags, and every later pass tried (and told
    // of) them again.
    void refusedRowsToldOnceAndNotTriedAgain_data() { testsupport::addEngineColumn(); }
    void refusedRowsToldOnceAndNotTriedAgain()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        CorvikNodes t = loaded();
        QVERIFY(db->exec("delete from pmps where pmp_id = 'A' and pmps_id = 10;"
                         "delete from pms where pmp_id = 'B'; delete from pmp where pmp_id = 'B';"
                         "insert into pmps (pmp_id, pmps_id, instructions) values ('A', 4, 'Their step 4')"));
        t[6].sDesc = "Restore it";   // step 10 of A
        t[6].sFlag = "U";
        t[7].sKey = "B2";            // procedure B
        t[7].sFlag = "U";
        const qint32 r = corviktest::AppendNewStep(t, 3, "4", "My step 4");
        QList<qint32> changed;
        QVERIFY(!CorvikData::SaveChanges(t, &changed));
        QCOMPARE(presenter->shown.size(), 1);
        const QString text = presenter->texts().first();
        for (const char* named : {"Step 10 of procedure A", "Procedure B", "Step 4 of procedure A"})
            QVERIFY2(text.contains(named), qPrintable(text));
        QVERIFY2(text.contains("Step 4 is already used in this procedure."), qPrintable(text));
        // Gone rows leave the views; the new step shows the other user's step 4, which stays.
        QCOMPARE(t[6].sFlag, QString("DX"));
        QCOMPARE(t[7].sFlag, QString("DX"));
        QCOMPARE(t[r].sFlag, QString());
        QCOMPARE(t[r].sDesc, QString("Their step 4"));
        QCOMPARE(db->value("select instructions from pmps where pmp_id = 'A' and pmps_id = 4"), QString("Their step 4"));
        std::sort(changed.begin(), changed.end());
        QCOMPARE(changed, (QList<qint32>{6, 7, r}));
        presenter->clear();
        QCOMPARE(corviktest::StatementsOfAPass(t), 0);
        QVERIFY(presenter->shown.isEmpty());
    }

    // A duplicate step in the program's words, the server's text as the
    // reason. Without the mend the box held only the server's text.
    void duplicateStepSaidInOurWords_data() { testsupport::addEngineColumn(); }
    void duplicateStepSaidInOurWords()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        CorvikNodes t = loaded();
        // Another user stores step 3 of A; this window renumbers step 2 to 3.
        QVERIFY(db->exec("insert into pmps (pmp_id, pmps_id, instructions) values ('A', 3, 'Theirs')"));
        t[5].sKey = "3";
        t[5].sFlag = "U";
        QVERIFY(!CorvikData::SaveChanges(t));
        const QStringList texts = presenter->texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith("Step 3 is already used in this procedure.\r\rStep 2 of procedure A: "),
                 qPrintable(texts.first()));
        QVERIFY2(texts.first().size() > 80, qPrintable(texts.first()));   // the server's reason follows
        QCOMPARE(db->query("select pmps_id, instructions from pmps where pmp_id = 'A' and pmps_id in (2, 3) order by 1"),
                 (QStringList{"2|Grease", "3|Theirs"}));
        QCOMPARE(t[5].sKey, QString("2"));
        QCOMPARE(t[5].sFlag, QString());
    }

    // Another user deletes procedure A (and with it its steps) while this
    // window adds step 9 to it. Without the mend the pass reported success
    // and PMPS held a step of a procedure that no longer exists.
    void newStepOfADeletedProcedure_data() { testsupport::addEngineColumn(); }
    void newStepOfADeletedProcedure()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        CorvikNodes t = loaded();
        const qint32 r = corviktest::AppendNewStep(t, 3, "9", "Ninth");
        QVERIFY(db->exec("delete from pmpstr where pmp_id = 'A'; delete from pmpspt where pmp_id = 'A';"
                         "update wr set pms_id = null, pmp_id = null where pmp_id = 'A';"
                         "delete from pmsd where pms_id in (select pms_id from pms where pmp_id = 'A');"
                         "delete from pms where pmp_id = 'A'; delete from pmps where pmp_id = 'A';"
                         "delete from pmp where pmp_id = 'A'"));
        QVERIFY(!CorvikData::SaveChanges(t));
        QCOMPARE(db->value("select count(*) from pmps where pmp_id = 'A'"), QString("0"));
        const QStringList texts = presenter->texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().contains("Step 9 of procedure A: Another user deleted or renamed its procedure"),
                 qPrintable(texts.first()));
        // The step and its procedure, with the steps read before, leave the views.
        for (qint32 row : {3, 4, 5, 6, r})
            QCOMPARE(t[row].sFlag, QString("DX"));
        presenter->clear();
        QCOMPARE(corviktest::StatementsOfAPass(t), 0);
        QVERIFY(presenter->shown.isEmpty());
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
        QCOMPARE(t[5].sFlag, QString());   // shown as stored
        QCOMPARE(t[5].sKey, QString("2"));
        QVERIFY(!presenter->shown.isEmpty());
        QCOMPARE(db->query("select pmps_id from pmps where pmp_id = 'A' order by pmps_id"), (QStringList{"1", "2", "10"}));
        QCOMPARE(db->value("select count(*) from pmpstr where pmp_id = 'A' and pmps_id = 2"), QString("1"));
        clsDB::SetStatementFilter(nullptr);
        t[5].sKey = "5";
        t[5].sFlag = "U";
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

    // Another user stores the new code between the test and the insert.
    // Without the mend the failed insert's read found that user's row and
    // the code counted as this user's new equipment.
    void newEquipmentTakenMeanwhile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<bool>("listed");
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": one of this user's list"))
                << e << "insert into eq (eq_id, tvn_eq_pm, tvn_eq_maintdept, use1) values ('E9', 1, 'HVAC', 'Theirs')"
                << true;
            QTest::newRow(qPrintable(e + ": not for PM"))
                << e << "insert into eq (eq_id, tvn_eq_pm) values ('E9', 0)" << false;
            QTest::newRow(qPrintable(e + ": of another department"))
                << e << "insert into eq (eq_id, tvn_eq_pm, tvn_eq_maintdept) values ('E9', 1, 'PLMB')" << false;
        }
    }
    void newEquipmentTakenMeanwhile()
    {
        QFETCH(QString, engine);
        QFETCH(QString, theirs);
        QFETCH(bool, listed);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        gsLoginFilter = "HVAC";
        gsEqDeptFilter = "((EQ.tvn_eq_maintdept = '') or (EQ.tvn_eq_maintdept is null) or (EQ.tvn_eq_maintdept = 'HVAC'))";
        bool wrote = false;
        clsDB::SetStatementFilter([db, theirs, &wrote](const QString& sql) -> QString {
            if (sql.startsWith("insert into EQ"))
                wrote = db->exec(theirs);
            return sql;
        });
        QCOMPARE(CorvikData::InsertEquipment("E9", "Mine"), CorvikData::NewEquipmentResult::Taken);
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(wrote);
        QCOMPARE(presenter->texts().size(), 1);
        QVERIFY2(presenter->texts().first().startsWith("This equipment code (E9) was just taken by another user."),
                 qPrintable(presenter->texts().first()));
        QVERIFY(db->value("select use1 from eq where eq_id = 'E9'") != "Mine");
        CorvikNodes t = loaded();
        gsEqDeptFilter = "((EQ.tvn_eq_maintdept = '') or (EQ.tvn_eq_maintdept is null) or (EQ.tvn_eq_maintdept = 'HVAC'))";
        const qint32 count = t.lNodeCount();
        const qint32 row = CorvikData::AppendEquipment(t, "E9");
        QCOMPARE(row > 0, listed);
        QCOMPARE(t.lNodeCount(), count + (listed ? 1 : 0));
        if (listed) {
            QCOMPARE(t[row].sKey, QString("E9"));
            QCOMPARE(t[row].sUse, QString("Theirs"));
        }
    }

    // Another user deletes the schedule, or changes it, while its dialog is
    // open. Without the mend the update changed no row (or wrote the whole
    // row from the dialog) and the dialog closed as if it had saved.
    void scheduleChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("edit");     // "comments" or "hours"
        QTest::addColumn<int>("outcome");      // CorvikData::ScheduleWrite
        QTest::addColumn<QString>("stored");   // hours_est|comments afterwards
        using W = CorvikData::ScheduleWrite;
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": deleted")) << e << "delete from pms where pms_id = 500" << "comments"
                                                       << int(W::Gone) << "";
            QTest::newRow(qPrintable(e + ": the same field changed"))
                << e << "update pms set comments = 'theirs' where pms_id = 500" << "comments" << int(W::Conflict)
                << "1.234|theirs";
            QTest::newRow(qPrintable(e + ": another field changed"))
                << e << "update pms set comments = 'theirs' where pms_id = 500" << "hours" << int(W::Written)
                << "4.5|theirs";
        }
    }
    void scheduleChangedMeanwhile()
    {
        QFETCH(QString, engine);
        QFETCH(QString, other);
        QFETCH(QString, edit);
        QFETCH(int, outcome);
        QFETCH(QString, stored);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        seed(db);
        QVERIFY(db->exec("update pms set hours_est = 1.234, comments = 'mine', date_first_todo = '2030-01-02' "
                         "where pms_id = 500"));
        // What the dialog holds: the row as read.
        LoadedRow row(QStringLiteral("PMS"), QStringLiteral("pms_id"));
        CorvikSql::ScheduleFields f;
        {
            clsDBINST q;
            q.sSql(CorvikSql::ScheduleQuery(500));
            QVERIFY(goDB().SnapshotOK(q.inst));
            row.Take(q.inst);
            f.hoursEst = "1.23";   // shown with two decimals
            f.comments = goDB().GetField("comments", q.inst);
            f.first = QDate(2030, 1, 2);
            f.intervalType = "Days";
        }
        row.SetBaseline(CorvikSql::ScheduleColumns(f));
        QVERIFY(db->exec(other));
        if (edit == "comments")
            f.comments = "edited";
        else
            f.hoursEst = "4.5";
        CorvikData::ScheduleWrite got = CorvikData::ScheduleWrite::Failed;
        QCOMPARE(CorvikData::UpdateSchedule(row, f, 500, &got), outcome == int(CorvikData::ScheduleWrite::Written));
        QCOMPARE(int(got), outcome);
        QCOMPARE(db->query("select hours_est, comments from pms where pms_id = 500").value(0), stored);
        QCOMPARE(presenter->shown.size(), outcome == int(CorvikData::ScheduleWrite::Written) ? 0 : 1);
        if (outcome == int(CorvikData::ScheduleWrite::Conflict))
            QVERIFY2(presenter->texts().first().startsWith("This schedule was changed by another user after you "
                                                           "opened it."),
                     qPrintable(presenter->texts().first()));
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
    FixtureDb* use(const QString& code) { return dbs.use(code); }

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

    void dropDatabases() override { dbs.clear(); }
    corviktest::EngineDbs dbs;
};

QTEST_MAIN(tst_db_corvik)
#include "tst_db_corvik.moc"

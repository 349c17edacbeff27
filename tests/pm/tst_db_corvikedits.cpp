// The PM explorer's editors driven through its window on SQLite and
// PostgreSQL, with another user writing through a second connection: the
// first PM date judged as typed when Enter presses OK, numbers the dialogs
// show rounded kept when the user leaves them alone, another user's
// procedure change kept (or told), a schedule deleted while its dialog is
// open, a refused rename told once, the title over the list, and the node
// shown selected after the tree is rebuilt.

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "dialogs/frmLookupNew.h"
#include "pm/frmCorvik.h"
#include "pm/frmPPmPMS.h"
#include "pm/frmPPmProc.h"
#include "pm/frmPPmStep.h"
#include "tests/pm/CorvikSeed.h"
#include "tests/pm/CorvikViews.h"
#include "tests/support/Engines.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/ToolBarHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>
#include <map>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;
using namespace corviktest;

class tst_db_corvikedits : public testsupport::PresenterTest {
    Q_OBJECT
private Q_SLOTS:
    // The first PM date erased and Enter pressed in the field, in a new and
    // in a stored schedule. Without the mend Enter closed the dialog and
    // wrote no first date, as the field took its text only when left; with
    // the mouse, leaving the field empty greyed OK without a word.
    void enterOnAnEmptyFirstDate_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("stored");
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": new schedule")) << e << false;
            QTest::newRow(qPrintable(e + ": stored schedule")) << e << true;
        }
    }
    void enterOnAnEmptyFirstDate()
    {
        QFETCH(QString, engine);
        QFETCH(bool, stored);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec("update pms set date_first_todo = '2030-01-02' where pms_id = 500"));
        frmCorvik w;
        Explorer* e = w.explorer;
        const qint32 e1 = nodeNamed(e, 2, "E1");
        w.tvwPM_NodeClick(stored ? nodeNamed(e, e1, "A") : e1);
        QStringList seen;
        testsupport::ModalAnswers answers;
        answers.on<frmPPmPMS>([&](frmPPmPMS* d) {
            d->fptProcedure->SetText("A");
            d->fptProcedure_LostFocus();
            QLineEdit* field = d->fpdFirst->edit();
            field->setFocus();
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClick(field, Qt::Key_Return);
            seen << (d->isVisible() ? "open" : "closed") << presenter->texts().value(0).section('\r', 0, 0);
            // With the mouse: the field left empty turns OK off, so no click can close the dialog.
            d->fptGroup->edit()->setFocus();
            seen << (d->cmdOK->isEnabled() ? "OK on" : "OK off");
            d->cmdOK->click();
            seen << (d->isVisible() ? "open" : "closed") << QString::number(presenter->shown.size());
            d->cmdCancel->click();
        });
        w.atbCorvik->Click(stored ? "mnuRtcEdit" : "mnuRtcNew");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(seen, (QStringList{"open", "You must supply the date of first PM.", "OK off", "open", "1"}));
        QCOMPARE(db->value("select count(*) from pms"), QString("2"));
        QVERIFY(db->value("select date_first_todo from pms where pms_id = 500").startsWith("2030-01-02"));
    }

    // OK after changing one field leaves the numbers the dialogs show
    // rounded as they are stored. Without the mend 1.234 came back as 1.23,
    // 1.125 units per hour as 1.13, and an empty procedure type as "EQ".
    void untouchedValuesAreNotRewritten_data() { testsupport::addEngineColumn(); }
    void untouchedValuesAreNotRewritten()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec("update pms set hours_est = 1.234, hours_calc = 0.125, total_unit = 2.345, "
                         "date_first_todo = '2030-01-02' where pms_id = 500;"
                         "update pmp set units_hour = 1.125, pmp_type = null where pmp_id = 'A'"));
        frmCorvik w;
        Explorer* e = w.explorer;
        w.tvwPM_NodeClick(nodeNamed(e, nodeNamed(e, 2, "E1"), "A"));
        testsupport::ModalAnswers schedule;
        schedule.on<frmPPmPMS>([](frmPPmPMS* d) {
            d->fpmComments->setPlainText("Checked");
            d->cmdOK->click();
        });
        w.atbCorvik->Click("mnuRtcEdit");
        QVERIFY2(schedule.done(), qPrintable(schedule.missed().join(", ")));
        QCOMPARE(db->query("select hours_est, hours_calc, total_unit, comments from pms where pms_id = 500"),
                 QStringList{"1.234|0.125|2.345|Checked"});

        w.tvwPM_NodeClick(nodeNamed(e, 1, "A"));
        testsupport::ModalAnswers procedure;
        procedure.on<frmPPmProc>([](frmPPmProc* d) {
            d->fptDescription->SetText("Air handling unit");
            d->cmdOK->click();
        });
        w.atbCorvik->Click("mnuRtcEdit");
        QVERIFY2(procedure.done(), qPrintable(procedure.missed().join(", ")));
        QCOMPARE(db->query("select description, units_hour, pmp_type from pmp where pmp_id = 'A'"),
                 QStringList{"Air handling unit|1.125|"});
        // The title over the procedure's steps follows its description.
        QCOMPARE(e->Title(Explorer::Pane::List)->text(), QString("Air handling unit"));
        QVERIFY(presenter->shown.isEmpty());
    }

    // Another user changes procedure A while this window shows it. Without
    // the mend this window's edit wrote its stale description and units back.
    void anotherUsersProcedureChange_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("sameField");
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": another field")) << e << false;
            QTest::newRow(qPrintable(e + ": the same field")) << e << true;
        }
    }
    void anotherUsersProcedureChange()
    {
        QFETCH(QString, engine);
        QFETCH(bool, sameField);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        frmCorvik w;
        Explorer* e = w.explorer;
        w.tvwPM_NodeClick(nodeNamed(e, 1, "A"));
        QVERIFY(db->exec("update pmp set description = 'Theirs', units_hour = 9.5 where pmp_id = 'A'"));
        testsupport::ModalAnswers answers;
        answers.on<frmPPmProc>([sameField](frmPPmProc* d) {
            if (sameField)
                d->fptDescription->SetText("Mine");
            else
                d->fptStd->SetText("HR");
            d->cmdOK->click();
        });
        w.atbCorvik->Click("mnuRtcEdit");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(db->query("select description, units_hour, units from pmp where pmp_id = 'A'"),
                 QStringList{QString("Theirs|9.5|") + (sameField ? "EA" : "HR")});
        if (sameField) {
            QCOMPARE(presenter->shown.size(), 1);
            const QString text = presenter->texts().first();
            QVERIFY2(text.startsWith("This procedure was changed by another user after you opened it.\r\r"
                                     "Procedure A: Changed: Description"),
                     qPrintable(text));
        } else {
            QVERIFY(presenter->shown.isEmpty());
        }
        // The window shows what is stored.
        QCOMPARE(e->Title(Explorer::Pane::List)->text(), QString("Theirs"));
        w.tvwPM_NodeClick(1);
        QCOMPARE(itemTexts(e).first(), QString("A - Theirs"));
    }

    // Another user deletes schedule 512 while its dialog is open. Without the
    // mend OK changed no row and the dialog closed as if it had saved.
    void scheduleDeletedWhileOpen_data() { testsupport::addEngineColumn(); }
    void scheduleDeletedWhileOpen()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec("update pms set date_first_todo = '2030-01-02' where pms_id = 512"));
        frmCorvik w;
        Explorer* e = w.explorer;
        const qint32 e1 = nodeNamed(e, 2, "E1");
        w.tvwPM_NodeClick(nodeNamed(e, e1, "B"));
        testsupport::ModalAnswers answers;
        answers.on<frmPPmPMS>([db](frmPPmPMS* d) {
            QVERIFY(db->exec("delete from pms where pms_id = 512"));
            d->fpmComments->setPlainText("Checked");
            d->cmdOK->click();
        });
        w.atbCorvik->Click("mnuRtcEdit");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(presenter->shown.size(), 1);
        QVERIFY2(presenter->texts().first().contains("Schedule 512: Another user deleted it"),
                 qPrintable(presenter->texts().first()));
        QCOMPARE(db->value("select count(*) from pms where pms_id = 512"), QString("0"));
        QCOMPARE(childTexts(e, nodeNamed(e, 2, "E1")), QStringList{"A"});
    }

    // A rename of procedure C that another user deletes meanwhile. Without the
    // mend one OK gave a box for every save pass it ran (and later commands
    // more), none naming the row, and the tree kept the new name.
    void refusedRenameToldOnce_data() { testsupport::addEngineColumn(); }
    void refusedRenameToldOnce()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec("insert into pmp (pmp_id, description) values ('C', 'Chiller')"));
        frmCorvik w;
        Explorer* e = w.explorer;
        w.tvwPM_NodeClick(nodeNamed(e, 1, "C"));
        testsupport::ModalAnswers answers;
        answers.on<frmPPmProc>([db](frmPPmProc* d) {
            QVERIFY(d->fptProcedure->isEnabled());
            QVERIFY(db->exec("delete from pmp where pmp_id = 'C'"));
            d->fptProcedure->SetText("C2");
            d->cmdOK->click();
        });
        w.atbCorvik->Click("mnuRtcEdit");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(presenter->shown.size(), 1);
        QVERIFY2(presenter->texts().first().contains("Procedure C: Another user deleted or renamed this row"),
                 qPrintable(presenter->texts().first()));
        QCOMPARE(childTexts(e, 1), (QStringList{"A", "B"}));
        // Later saves have nothing of it to tell.
        w.tvwPM_NodeClick(e->NodeChildren(nodeNamed(e, 1, "A")).first());
        w.txtProc->setPlainText("Lock out and tag");
        w.txtProc_LostFocus();
        QCOMPARE(presenter->shown.size(), 1);
        QCOMPARE(db->value("select count(*) from pmp where pmp_id like 'C%'"), QString("0"));
    }

    // After a command that rebuilds the tree, the tree shows selected the
    // node the commands act on, with that node's commands, or nothing at all
    // when the node is gone. Without the mend the rebuild dropped the
    // highlight (to the root) and offered the root's commands, while Edit and
    // New went on acting on the node clicked last, also a deleted one.
    void rebuildShowsTheChosenNode_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("shown");   // the path of the node shown selected, "" none
        QTest::addColumn<QString>("edit");    // the dialog Edit opens afterwards, "" none
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": procedure edited"))
                << e << "edit procedure" << "PM Procedures/A" << "A Air handling unit";
            QTest::newRow(qPrintable(e + ": new step"))
                << e << "new step" << "PM Procedures/A" << "A Air 'unit'";
            QTest::newRow(qPrintable(e + ": schedule chosen, new equipment"))
                << e << "new equipment" << "Equipment Schedules/E1/A" << "Schedule for: E1    (A)";
            QTest::newRow(qPrintable(e + ": step chosen in the list, edited"))
                << e << "edit listed step" << "PM Procedures/A" << "PM Instructions and Step for: A";
            QTest::newRow(qPrintable(e + ": step deleted")) << e << "delete step" << "" << "";
            QTest::newRow(qPrintable(e + ": procedure another user deleted"))
                << e << "rename deleted procedure" << "" << "";
        }
    }
    void rebuildShowsTheChosenNode()
    {
        QFETCH(QString, engine);
        QFETCH(QString, command);
        QFETCH(QString, shown);
        QFETCH(QString, edit);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec("insert into pmp (pmp_id, description) values ('C', 'Chiller')"));
        frmCorvik w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Explorer* e = w.explorer;
        const auto click = [&](qint32 node) {
            e->SetSelectedNode(node);
            w.tvwPM_NodeClick(node);
        };
        const qint32 a = nodeNamed(e, 1, "A");
        testsupport::ModalAnswers answers;
        if (command == "edit procedure") {
            click(a);
            answers.on<frmPPmProc>([](frmPPmProc* d) {
                d->fptDescription->SetText("Air handling unit");
                d->cmdOK->click();
            });
            w.atbCorvik->Click("mnuRtcEdit");
        } else if (command == "new step") {
            click(a);
            answers.on<frmPPmStep>([](frmPPmStep* d) {
                d->fpmInstructions->setPlainText("Check the belt");
                d->cmdOK->click();
            });
            w.atbCorvik->Click("mnuRtcNewStep");
        } else if (command == "new equipment") {
            click(nodeNamed(e, nodeNamed(e, 2, "E1"), "A"));
            answers.on<frmLookupNew>([](frmLookupNew* d) {
                d->txtTop->setText("E9");
                d->cmdOK->click();
            });
            w.atbCorvik->Click("mnuNewEquipment");
        } else if (command == "edit listed step") {
            click(a);
            e->SetSelectedItem(2);
            w.lstvPM_MouseDown(Qt::LeftButton);
            w.lstvPM_ItemClick(2);
            answers.on<frmPPmStep>([](frmPPmStep* d) {
                d->fpmInstructions->setPlainText("Grease the bearings");
                d->cmdOK->click();
            });
            w.atbCorvik->Click("mnuRtcEdit");
        } else if (command == "delete step") {
            click(nodeNamed(e, a, "Grease"));
            presenter->answer(6);
            w.atbCorvik->Click("mnuRtcDelete");
        } else {
            click(nodeNamed(e, 1, "C"));
            answers.on<frmPPmProc>([db](frmPPmProc* d) {
                QVERIFY(db->exec("delete from pmp where pmp_id = 'C'"));
                d->fptProcedure->SetText("C2");
                d->cmdOK->click();
            });
            w.atbCorvik->Click("mnuRtcEdit");
        }
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(presenter->shown.size(), command.startsWith("delete") || command.startsWith("rename") ? 1 : 0);

        qint32 node = 0;
        for (const QString& text : shown.split('/', Qt::SkipEmptyParts))
            node = node == 0 ? (text == "PM Procedures" ? 1 : 2) : nodeNamed(e, node, text);
        QVERIFY(shown.isEmpty() || node > 0);
        QCOMPARE(e->SelectedNode(), node);
        const QModelIndexList highlighted = e->TreeView()->selectionModel()->selectedIndexes();
        QCOMPARE(highlighted.isEmpty() ? QString() : highlighted.first().data().toString(),
                 node ? e->NodeText(node) : QString());
        if (command == "edit listed step")   // and the list its item
            QCOMPARE(e->ItemText(e->SelectedItem()), QString("2 - Grease the bearings"));
        else if (node > 0)
            QCOMPARE(w.aNodes.lClickRow[1], rowOf(e, node));
        if (node > 0)
            QVERIFY(w.atbCorvik->IsEnabled("mnuRtcEdit"));
        if (node == 0)
            QCOMPARE(w.aNodes.lClickRow[1], 0);
        // Edit and New act on what is shown: a gone node opens nothing.
        QCOMPARE(modalOpenedBy([&] { w.EditNode(); }), edit);
        if (node == 0)
            QCOMPARE(modalOpenedBy([&] { w.NewNode(QString()); }), QString());
    }

private:
    FixtureDb* use(const QString& code)
    {
        FixtureDb* db = dbs.use(code);
        if (!Seed(*db))
            qFatal("the PM data cannot be seeded");
        return db;
    }

    void dropDatabases() override { dbs.clear(); }
    corviktest::EngineDbs dbs;
};

QTEST_MAIN(tst_db_corvikedits)
#include "tst_db_corvikedits.moc"

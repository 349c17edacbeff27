// The PM explorer window offscreen on a SQLite project: the tree and the list
// after opening and after clicks, the drop of one step on another, the kept
// placement, splitter and view mode, the two dialogs' checks, a new
// procedure made through its dialog, the delete question answered No and Yes,
// the step dialog's number rules, new, edited, copied and dropped steps, the
// step resource commands, and Copy, Cut and Paste.

#include "core/clsDB.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "pm/frmCorvik.h"
#include "pm/frmPPmPMS.h"
#include "pm/frmPPmProc.h"
#include "pm/frmPPmRes.h"
#include "pm/frmPPmStep.h"
#include "tests/pm/CorvikSeed.h"
#include "tests/pm/CorvikViews.h"
#include "tests/support/DragEvents.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;
using namespace corviktest;

namespace {

// Procedure P with steps 1 "One", 2 "Two", 3 "Three" and 5 without instructions.
CorvikNodes stepTable()
{
    CorvikNodes t;
    PmNode p;
    p.sKind = "PM";
    p.sKey = "P";
    const qint32 row = t.Append(p);
    for (const auto& [number, text] : QList<QPair<QString, QString>>{{"1", "One"}, {"2", "Two"}, {"3", "Three"}, {"5", ""}}) {
        PmNode n;
        n.sKind = "STEP";
        n.sKey = number;
        n.sDesc = text;
        n.sParentKey = "P";
        n.lParentRow = row;
        t.Append(n);
    }
    StepIndex::Reset(t, row);
    return t;
}

// The step dialog's answer: the number typed (empty: kept), the instructions, OK.
std::function<void(frmPPmStep*)> answerStep(const QString& number, const QString& text, QStringList* seen = nullptr)
{
    return [=](frmPPmStep* d) {
        if (seen)
            *seen << d->windowTitle() << d->fptStep->Text() << d->fpmInstructions->toPlainText();
        if (!number.isEmpty())
            d->fptStep->SetText(number);
        d->fpmInstructions->setPlainText(text);
        d->cmdOK->click();
    };
}

} // namespace

class tst_widget_corvik : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        db = std::make_unique<FixtureDb>(DbEngine::SQLite);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
    }
    void init()
    {
        testsupport::ResetProgramState();
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        SetDbEngine(db->engineCode());
        gsConnect = db->connectString();
        gsEqUseField = "use1";
        QVERIFY(corviktest::Seed(*db));
    }
    void cleanup()
    {
        presenter.reset();
        ReleaseDB();
    }
    void cleanupTestCase()
    {
        db.reset();
        env.reset();
    }

    void treeAndListAfterOpening()
    {
        frmCorvik w;
        Explorer* e = w.explorer;
        QCOMPARE(w.windowTitle(), QString("Corvik"));
        QCOMPARE(e->NodeText(1), QString("PM Procedures"));
        QCOMPARE(e->NodeText(2), QString("Equipment Schedules"));
        QVERIFY(e->IsExpanded(1) && e->IsExpanded(2));
        QCOMPARE(childTexts(e, 1), (QStringList{"A", "B"}));
        QCOMPARE(childTexts(e, nodeNamed(e, 1, "A")), (QStringList{"Lock out", "Grease", "Restore"}));
        QCOMPARE(childTexts(e, 2), (QStringList{"E1", "E2", "E4"}));
        QCOMPARE(childTexts(e, nodeNamed(e, 2, "E1")), (QStringList{"B", "A"}));   // newest schedule first
        QCOMPARE(e->ItemCount(), 0);

        // The procedure root lists every procedure in its columns; Details is
        // shown pressed while the list keeps its view.
        const Explorer::View before = e->ListViewMode();
        w.tvwPM_NodeClick(1);
        QCOMPARE(itemTexts(e), (QStringList{"A - Air 'unit'", "B - Boiler"}));
        QCOMPARE(e->ColumnSet(), QString("TOPMOSTPM"));
        QCOMPARE(e->ItemColumnText(1, 5), QString("1.5"));
        QVERIFY(w.atbCorvik->State("mnuIconsDetails"));
        QCOMPARE(e->ListViewMode(), before);
        QVERIFY(!w.atbCorvik->IsEnabled("mnuRtcEdit"));
        QVERIFY(!w.atbCorvik->IsVisible("mnuRtcNewStep"));

        w.tvwPM_NodeClick(nodeNamed(e, 1, "A"));
        QCOMPARE(itemTexts(e), (QStringList{"1 - Lock out", "2 - Grease", "10 - Restore"}));
        QCOMPARE(e->ColumnSet(), QString("PM"));
        QCOMPARE(e->Title(Explorer::Pane::List)->text(), QString("Air 'unit'"));
        QVERIFY(w.atbCorvik->IsVisible("mnuRtcNewStep"));
        QVERIFY(w.bStepsShown);

        // An equipment node leaves the list as it was; a schedule empties it.
        w.tvwPM_NodeClick(nodeNamed(e, 2, "E1"));
        QCOMPARE(e->ItemCount(), 3);
        QVERIFY(e->Title(Explorer::Pane::List)->text().isEmpty());
        w.tvwPM_NodeClick(e->NodeChildren(nodeNamed(e, 2, "E1")).first());
        QCOMPARE(e->ItemCount(), 0);
        QCOMPARE(e->ColumnSet(), QString());
        w.tvwPM_NodeClick(2);
        QCOMPARE(itemTexts(e), (QStringList{"E1 - Standard one", "E2", "E4"}));
        QCOMPARE(e->ItemColumnText(1, 5), QString("Main"));

        // A step shows its text in the list's place.
        w.tvwPM_NodeClick(e->NodeChildren(nodeNamed(e, 1, "A")).at(1));
        QVERIFY(!e->IsListShown());
        QCOMPARE(w.txtProc->toPlainText(), QString("Grease"));
        QCOMPARE(e->Title(Explorer::Pane::List)->text(), QString("Edit Step: 2"));
    }

    void stepTextIsStoredOnLeaving()
    {
        frmCorvik w;
        const qint32 stepNode = w.explorer->NodeChildren(nodeNamed(w.explorer, 1, "A")).at(1);
        w.tvwPM_NodeClick(stepNode);
        w.txtProc->setPlainText("Grease the bearings of the fan and of the motor\r\n");
        w.txtProc_LostFocus();
        QCOMPARE(db->value("select instructions from pmps where pmp_id = 'A' and pmps_id = 2"),
                 QString("Grease the bearings of the fan and of the motor"));
        QCOMPARE(w.explorer->NodeText(stepNode), QString("Grease the bearings of the fan..."));
    }

    void dropOfAStepOnAnotherSwapsThem()
    {
        frmCorvik w;
        w.tvwPM_NodeClick(nodeNamed(w.explorer, 1, "A"));
        const qint32 dragged = w.RowOfItem(3);   // step 10
        const qint32 target = w.RowOfItem(2);    // step 2
        w.DropOnList(dragged, target);
        QCOMPARE(itemTexts(w.explorer), (QStringList{"1 - Lock out", "10 - Grease", "2 - Restore"}));
        QCOMPARE(db->value("select instructions from pmps where pmp_id = 'A' and pmps_id = 2"), QString("Restore"));
        // Dropped on itself: nothing.
        w.DropOnList(dragged, dragged);
        QCOMPARE(db->value("select instructions from pmps where pmp_id = 'A' and pmps_id = 2"), QString("Restore"));
        // A drop while the list shows no steps writes nothing.
        w.tvwPM_NodeClick(1);
        w.DropOnList(dragged, target);
        QCOMPARE(db->value("select instructions from pmps where pmp_id = 'A' and pmps_id = 2"), QString("Restore"));
        QVERIFY(presenter->shown.isEmpty());
    }

    void settingsSurviveAReopen()
    {
        const QString key = frmCorvik::SettingsKey();
        modRegfunctions::SetRegValue(key, "Splitter", "200");
        modRegfunctions::SetRegValue(key, "ViewMode", "3");
        {
            frmCorvik w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.explorer->ListViewMode(), Explorer::View::Details);
            QVERIFY(w.atbCorvik->State("mnuIconsDetails"));
            QVERIFY(!w.atbCorvik->IsEnabled("mnuEditPaste"));
            QCOMPARE(w.explorer->SplitterPosition(), 1500);   // 200 is raised
            w.atbCorvik->Click("mnuIconsSmall");
            int x = 2400;
            w.LayoutPanes(x);
            w.resize(700, 400);
            w.move(40, 30);
            w.atbCorvik->Click("mnuExit");
        }
        QCOMPARE(modRegfunctions::GetRegValue(key, "ViewMode", "").toString(), QString("1"));
        QCOMPARE(modRegfunctions::GetRegValue(key, "Splitter", "").toString(), QString("2400"));
        frmCorvik again;
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.explorer->ListViewMode(), Explorer::View::SmallIcons);
        QCOMPARE(again.explorer->SplitterPosition(), 2400);
        QCOMPARE(again.size(), QSize(700, 400));
    }

    void procedureDialogChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("another procedure's id, typed lower") << "b" << -1 << "The procedure name is already in use.";
        QTest::newRow("its own id") << "a" << 3 << "";
        QTest::newRow("an equipment id") << "e2" << -1 << "You cannot have a procedure with the same name of an equipment item.";
        QTest::newRow("an apostrophe") << "o'neil" << -1 << "";
    }
    void procedureDialogChecks()
    {
        QFETCH(QString, typed);
        QFETCH(int, row);
        QFETCH(QString, message);
        frmCorvik w;
        frmPPmProc d;
        d.nodes = &w.aNodes;
        d.lRow = row;
        d.fptProcedure->SetText(typed);
        d.fptTrade->SetText("NO SUCH TRADE");
        d.show();
        d.cmdOK_Click();
        QCOMPARE(d.fptProcedure->Text(), typed.toUpper());
        QCOMPARE(d.bCancel, !message.isEmpty());
        QCOMPARE(d.isVisible(), !message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(presenter->last().text.section('\r', 0, 0), message);
        QVERIFY(d.fptTrade->Text().isEmpty());   // a code not in its table is emptied at OK too
    }

    void scheduleDialogChecks_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("message");
        QTest::newRow("no first date") << "A" << false << "" << "You must supply the date of first PM.";
        QTest::newRow("no procedure") << "" << true << "" << "You must supply a PM procedure that is in the list.";
        QTest::newRow("procedure not stored") << "GONE" << true << "" << "You must supply a PM procedure that is in the list.";
        QTest::newRow("a frequency that is no number") << "A" << true << "2 weeks" << "The value of Frequency 1 is not a number.";
        QTest::newRow("accepted") << "A" << true << "2" << "";
    }
    void scheduleDialogChecks()
    {
        QFETCH(QString, procedure);
        QFETCH(bool, dated);
        QFETCH(QString, frequency);
        QFETCH(QString, message);
        frmPPmPMS d;
        d.fptProcedure->SetText(procedure);
        if (dated)
            d.fpdFirst->SetDate(QDate(2030, 1, 2));
        d.fptFreq[0]->SetText(frequency);
        d.show();
        d.cmdOK_Click();
        QCOMPARE(d.bCancel, !message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(presenter->last().text.section('\r', 0, 0), message);
        QCOMPARE(d.fptPri->Text(), QString("0"));   // an empty priority becomes 0
    }

    void scheduleDialogFields()
    {
        frmPPmPMS d;
        // The priority spin stops at 99 and at 0.
        d.fptPri->SetText("98");
        d.SpinPriority(1);
        d.SpinPriority(1);
        QCOMPARE(d.fptPri->Text(), QString("99"));
        d.fptPri->SetText("0");
        d.SpinPriority(-1);
        QCOMPARE(d.fptPri->Text(), QString("0"));
        // A date shows two digits of its year and keeps all four.
        d.fpdFirst->SetDate(QDate(1961, 3, 4));
        QCOMPARE(d.fpdFirst->Text(), QString("03/04/61"));
        QCOMPARE(d.Fields().first, QDate(1961, 3, 4));
        QCOMPARE(fpScheduleDate::ParseTyped("03/04/49"), QDate(2049, 3, 4));
        QCOMPARE(fpScheduleDate::ParseTyped("3/4/1961"), QDate(1961, 3, 4));
        QVERIFY(!fpScheduleDate::ParseTyped("tomorrow").isValid());
        // A schedule row fills the dialog; an interval code outside the list leaves it empty.
        QVERIFY(db->exec("update pms set interval_type = 'ww', fixed = 1, interval_freq = 3, date_first_todo = "
                         "'2031-12-01' where pms_id = 500; update pms set interval_type = 'zz', fixed = 0, "
                         "interval_freq = NULL where pms_id = 512"));
        struct Row { int id; QString type; QString freq; bool fixed; };
        for (const Row& r : {Row{500, "Weeks", "3", true}, Row{512, "", "", false}}) {
            frmPPmPMS f;
            clsDBINST q;
            q.sSql("select * from PMS where pms_id = " + QString::number(r.id));
            f.FillFromRow(q.inst);
            QCOMPARE(f.cmbIntvType->currentText(), r.type);
            QCOMPARE(f.cmbIntvFreq->currentText(), r.freq);
            QCOMPARE(f.optType[0]->isChecked(), r.fixed);
            if (r.id == 500)
                QCOMPARE(f.fpdFirst->Date(), QDate(2031, 12, 1));
        }
    }

    void newProcedureThroughItsDialog()
    {
        frmCorvik w;
        w.tvwPM_NodeClick(1);
        testsupport::ModalAnswers answers;
        answers.on<frmPPmProc>([](frmPPmProc* d) {
            d->fptProcedure->SetText("n'ew");
            d->fptDescription->SetText("Roof's drains");
            d->cmbProType->setCurrentIndex(1);
            d->cmdOK->click();
        });
        w.atbCorvik->Click("mnuRtcNew");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(db->query("select pmp_id, description, pmp_type from pmp where pmp_id = 'N''EW'"),
                 QStringList{"N'EW|Roof's drains|HK"});
        QVERIFY(nodeNamed(w.explorer, 1, "N'EW") > 0);
        QVERIFY(w.explorer->ItemCount() == 3);   // the procedure list shows it
        // Cancel leaves everything as it was.
        testsupport::ModalAnswers cancel;
        cancel.on<frmPPmProc>([](frmPPmProc* d) {
            d->fptProcedure->SetText("NOT");
            d->cmdCancel->click();
        });
        w.atbCorvik->Click("mnuRtcNew");
        QVERIFY(cancel.done());
        QCOMPARE(db->value("select count(*) from pmp"), QString("3"));
    }

    // Reports opens the report explorer over the window; the inert tools do nothing.
    void viewAndInertTools()
    {
        frmCorvik w;
        testsupport::ModalAnswers answers;
        answers.titled("Tavrin Reports", [](QWidget* d) { d->close(); });
        w.atbCorvik->Click("mnuReports");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        for (const char* id : {"mnuPrintSetup", "mnuPrint", "mnuPrintPreview", "mnuToolsCreateWO"})
            QVERIFY(w.atbCorvik->Click(id));
        QVERIFY(presenter->shown.isEmpty());
        QCOMPARE(db->value("select count(*) from pmp"), QString("2"));
        // The view tools are one group: one pressed at a time.
        w.atbCorvik->Click("mnuIconsList");
        QCOMPARE(w.explorer->ListViewMode(), Explorer::View::List);
        QVERIFY(w.atbCorvik->State("mnuIconsList") && !w.atbCorvik->State("mnuIconsLarge"));
    }

    // After a press on the list the selected item is a step while the current
    // selection is the procedure: without the kind check, Delete asked the
    // procedure question and deleted the procedure whose id is the step's number.
    void deleteActsOnItsKindOnly()
    {
        QVERIFY(db->exec("insert into pmp (pmp_id, description) values ('2', 'Number two')"));
        frmCorvik w;
        w.tvwPM_NodeClick(nodeNamed(w.explorer, 1, "A"));
        w.explorer->SetSelectedItem(2);          // the step numbered 2
        w.lstvPM_MouseDown(Qt::RightButton);     // the list was pressed last
        presenter->answer(6);
        w.atbCorvik->Click("mnuRtcDelete");
        QVERIFY(presenter->shown.isEmpty());
        QCOMPARE(db->value("select count(*) from pmp where pmp_id = '2'"), QString("1"));
        QCOMPARE(db->value("select count(*) from pmps where pmp_id = 'A'"), QString("3"));
    }

    void deleteAsksFirst()
    {
        frmCorvik w;
        Explorer* e = w.explorer;
        const qint32 e1 = nodeNamed(e, 2, "E1");
        w.tvwPM_NodeClick(e->NodeChildren(e1).first());   // the schedule 512 of B
        presenter->answer(7);   // No
        w.atbCorvik->Click("mnuRtcDelete");
        QCOMPARE(presenter->last().text, QString("Are you sure you want to delete a Preventive Maintenance schedule?"));
        QCOMPARE(db->value("select count(*) from pms where pms_id = 512"), QString("1"));
        QCOMPARE(childTexts(e, e1), (QStringList{"B", "A"}));
        presenter->answer(6);   // Yes
        w.atbCorvik->Click("mnuRtcDelete");
        QCOMPARE(db->value("select count(*) from pms where pms_id = 512"), QString("0"));
        QCOMPARE(childTexts(e, nodeNamed(e, 2, "E1")), (QStringList{"A"}));

        w.tvwPM_NodeClick(nodeNamed(e, 1, "A"));
        presenter->answer(6);
        w.atbCorvik->Click("mnuRtcDelete");
        QVERIFY(presenter->last().text.startsWith("Are you sure you want to delete a Preventive Maintenance procedure?"));
        QCOMPARE(db->value("select count(*) from pms"), QString("0"));
        QCOMPARE(db->value("select count(*) from pmps"), QString("0"));
        QCOMPARE(childTexts(e, 1), (QStringList{"B"}));
        QVERIFY(childTexts(e, nodeNamed(e, 2, "E1")).isEmpty());
    }

    // Editing step 2 of steps 1, 2, 3 and 5: the hint and OK follow the
    // number at the moments the dialog refreshes them.
    void stepDialogEditMode()
    {
        CorvikNodes t = stepTable();
        frmPPmStep d;
        d.nodes = &t;
        d.fptStep->SetText("2");
        d.iOrigStep = 2;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QLineEdit* field = d.fptStep->edit();
        auto type = [&](const QString& text) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, text);
        };
        struct Move {
            const char* what;
            std::function<void()> act;
            QString number;
            QString hint;
            bool ok;
        };
        const QList<Move> moves = {
            {"activation", [] {}, "2", "Two", true},
            {"3 and Enter", [&] { type("3"); QTest::keyClick(field, Qt::Key_Return); }, "3", "Three", false},
            {"typing alone changes nothing", [&] { type("4"); }, "4", "Three", false},
            {"leaving shows the hint only", [&] { d.fpmInstructions->setFocus(); }, "4", "", false},
            {"its own number and Enter", [&] { type("2"); QTest::keyClick(field, Qt::Key_Return); }, "2", "Two", true},
            {"spin up does not skip 3", [&] { QTest::keyClick(field, Qt::Key_Up); }, "3", "Three", false},
            {"spin up to a free number", [&] { QTest::keyClick(field, Qt::Key_Up); }, "4", "", true},
            {"a step without instructions blocks nothing", [&] { QTest::keyClick(field, Qt::Key_Up); }, "5", "", true},
            {"letters are not taken", [&] { type("1x"); }, "1", "", true},
            {"no number beyond 32767", [&] { type("99999"); }, "32767", "", true},
        };
        for (const Move& m : moves) {
            m.act();
            QVERIFY2(d.fptStep->Text() == m.number, m.what);
            QVERIFY2(d.lblStep->text() == m.hint, m.what);
            QVERIFY2(d.cmdOK->isEnabled() == m.ok, m.what);
        }
        // A used number confirmed with OK alone: without the check at OK the
        // dialog closed, and the write failed on the step's key.
        type("1");
        d.cmdOK->click();
        QVERIFY(d.isVisible());
        QVERIFY(d.bCancel);
        QCOMPARE(d.lblStep->text(), QString("One"));
        QVERIFY(!d.cmdOK->isEnabled());
        // A used number whose step has no instructions says so.
        type("5");
        QTest::keyClick(field, Qt::Key_Return);
        d.cmdOK->click();
        QVERIFY(d.isVisible());
        QCOMPARE(presenter->last().text.section('\r', 0, 0), QString("Step 5 is already used in this procedure."));
        // An empty field is step zero.
        type("");
        field->clear();
        QTest::keyClick(field, Qt::Key_Return);
        d.cmdOK->click();
        QVERIFY(d.isVisible());
        QCOMPARE(presenter->last().text.section('\r', 0, 0), QString("You cannot have a step zero."));
        type("7");
        d.cmdOK->click();
        QVERIFY(!d.isVisible());
        QVERIFY(!d.bCancel);
    }

    // A new step among 1, 2, 3 and 5: Init proposes 4, the spin skips used numbers.
    void stepDialogNewMode()
    {
        CorvikNodes t = stepTable();
        frmPPmStep d;
        d.nodes = &t;
        d.bNew = true;
        d.Init();
        QCOMPARE(d.fptStep->Text(), QString("4"));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QLineEdit* field = d.fptStep->edit();
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(d.fptStep->Text(), QString("6"));
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(d.fptStep->Text(), QString("0"));
        d.cmdOK->click();
        QCOMPARE(presenter->last().text.section('\r', 0, 0), QString("You cannot have a step zero."));
        QVERIFY(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(d.bCancel);
        QVERIFY(d.cmdHelp->isHidden());
    }

    void newStepOnAProcedureAndOnAStep()
    {
        frmCorvik w;
        Explorer* e = w.explorer;
        w.tvwPM_NodeClick(nodeNamed(e, 1, "A"));
        QStringList seen;
        testsupport::ModalAnswers answers;
        answers.on<frmPPmStep>(answerStep(QString(), "Check the belt's tension\n", &seen));
        w.atbCorvik->Click("mnuRtcNewStep");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(seen, (QStringList{"New PM Instructions and Step for: A", "3", ""}));
        QCOMPARE(db->value("select instructions from pmps where pmp_id = 'A' and pmps_id = 3"),
                 QString("Check the belt's tension"));
        const qint32 a = nodeNamed(e, 1, "A");
        QCOMPARE(childTexts(e, a), (QStringList{"Lock out", "Grease", "Restore", "Check the belt's tension"}));
        QCOMPARE(itemTexts(e).last(), QString("3 - Check the belt's tension"));

        // On a step, New and New PM Step make another step of its procedure.
        w.tvwPM_NodeClick(e->NodeChildren(a).at(1));
        seen.clear();
        testsupport::ModalAnswers more;
        more.on<frmPPmStep>(answerStep(QString(), "Fourth", &seen));
        more.on<frmPPmStep>([](frmPPmStep* d) { d->cmdCancel->click(); });
        w.atbCorvik->Click("mnuRtcNew");
        w.atbCorvik->Click("mnuRtcNewStep");
        QVERIFY2(more.done(), qPrintable(more.missed().join(", ")));
        QCOMPARE(seen, (QStringList{"New PM Instructions and Step for: A", "4", ""}));
        QCOMPARE(db->query("select pmps_id from pmps where pmp_id = 'A' order by pmps_id"),
                 (QStringList{"1", "2", "3", "4", "10"}));
        QCOMPARE(childTexts(e, nodeNamed(e, 1, "A")).size(), 5);
        QVERIFY(presenter->shown.isEmpty());
    }

    // A new step whose insert is refused is told once and leaves the tree and
    // the list: it was never stored. Without the mend it stayed shown as if
    // stored, and every later save tried it again and told of it again.
    void refusedNewStepLeavesTheViews()
    {
        frmCorvik w;
        Explorer* e = w.explorer;
        w.tvwPM_NodeClick(nodeNamed(e, 1, "A"));
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith("insert into PMPS") ? QString("insert into PMPS (no_such_column) values (1)") : sql;
        });
        testsupport::ModalAnswers answers;
        answers.on<frmPPmStep>(answerStep(QString(), "First text"));
        w.atbCorvik->Click("mnuRtcNewStep");
        clsDB::SetStatementFilter(nullptr);
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(presenter->shown.size(), 1);
        QVERIFY(presenter->last().text.startsWith("Cannot update the database."));
        QVERIFY2(presenter->last().text.contains("Step 3 of procedure A: "), qPrintable(presenter->last().text));
        QCOMPARE(db->value("select count(*) from pmps where pmp_id = 'A' and pmps_id = 3"), QString("0"));
        QCOMPARE(childTexts(e, nodeNamed(e, 1, "A")), (QStringList{"Lock out", "Grease", "Restore"}));
        QCOMPARE(itemTexts(e), (QStringList{"1 - Lock out", "2 - Grease", "10 - Restore"}));

        // The next step is stored as any other, and nothing of the first is told again.
        w.tvwPM_NodeClick(nodeNamed(e, 1, "A"));   // A again, as the user clicks it
        testsupport::ModalAnswers again;
        again.on<frmPPmStep>(answerStep(QString(), "Second text"));
        w.atbCorvik->Click("mnuRtcNewStep");
        QVERIFY2(again.done(), qPrintable(again.missed().join(", ")));
        QCOMPARE(presenter->shown.size(), 1);
        QCOMPARE(db->value("select instructions from pmps where pmp_id = 'A' and pmps_id = 3"), QString("Second text"));
        QCOMPARE(childTexts(e, nodeNamed(e, 1, "A")).last(), QString("Second text"));
    }

    // A click on a node's arrow acts on that node and shows it selected.
    // Without the mend the highlight stayed on the node clicked before, and
    // New made a schedule for the expanded equipment while another one's
    // schedule looked chosen.
    void expandSelectsTheNode()
    {
        QVERIFY(db->exec("insert into pms (pms_id, eq_id, pmp_id) values (520, 'E2', 'A')"));
        frmCorvik w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Explorer* e = w.explorer;
        const qint32 schedule = e->NodeChildren(nodeNamed(e, 2, "E1")).first();
        e->SetSelectedNode(schedule);
        w.tvwPM_NodeClick(schedule);
        const qint32 e2 = nodeNamed(e, 2, "E2");
        QVERIFY(!e->IsExpanded(e2));
        // The arrow: the view expands the node, as a click on it does.
        QTreeView* tree = e->TreeView();
        QModelIndex index;
        for (int row = 0; row < tree->model()->rowCount(tree->model()->index(1, 0)); ++row) {
            const QModelIndex i = tree->model()->index(row, 0, tree->model()->index(1, 0));
            if (i.data().toString() == "E2")
                index = i;
        }
        QVERIFY(index.isValid());
        tree->expand(index);
        QCOMPARE(e->SelectedNode(), e2);
        QCOMPARE(tree->currentIndex(), index);
        QCOMPARE(w.aNodes.lClickRow[1], rowOf(e, e2));
        QCOMPARE(modalOpenedBy([&] { w.atbCorvik->Click("mnuRtcNew"); }), QString("New Schedule for: E2"));
    }

    // The step is edited against its own procedure's numbers even when
    // another procedure was listed last; the new number and text are
    // written, the resources move with the number, the views follow.
    void editStepNumberAndInstructions()
    {
        frmCorvik w;
        Explorer* e = w.explorer;
        w.tvwPM_NodeClick(nodeNamed(e, 1, "B"));   // the index now describes B, which has no steps
        const qint32 grease = e->NodeChildren(nodeNamed(e, 1, "A")).at(1);
        w.tvwPM_NodeClick(grease);
        QStringList hint;
        testsupport::ModalAnswers answers;
        answers.on<frmPPmStep>([&hint](frmPPmStep* d) {
            QCOMPARE(d->windowTitle(), QString("PM Instructions and Step for: A"));
            d->fptStep->SetText("10");
            QTest::keyClick(d->fptStep->edit(), Qt::Key_Return);
            hint << d->lblStep->text() << (d->cmdOK->isEnabled() ? "on" : "off");
            d->fptStep->SetText("12");
            QTest::keyClick(d->fptStep->edit(), Qt::Key_Return);
            d->fpmInstructions->setPlainText("Grease 'em twice");
            d->cmdOK->click();
        });
        w.atbCorvik->Click("mnuRtcEdit");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        // Judged against B's numbers the hint stayed empty and OK on.
        QCOMPARE(hint, (QStringList{"Restore", "off"}));
        QCOMPARE(db->query("select pmps_id, instructions from pmps where pmp_id = 'A' and pmps_id > 1 order by pmps_id"),
                 (QStringList{"10|Restore", "12|Grease 'em twice"}));
        QCOMPARE(db->value("select count(*) from pmpstr where pmp_id = 'A' and pmps_id = 12"), QString("1"));
        QCOMPARE(db->value("select count(*) from pmpspt where pmp_id = 'A' and pmps_id = 12"), QString("1"));
        QCOMPARE(e->NodeText(grease), QString("Grease 'em twice"));
        // The text box shows the new text, so that leaving it writes no old one back.
        QCOMPARE(w.txtProc->toPlainText(), QString("Grease 'em twice"));
        QCOMPARE(e->Title(Explorer::Pane::List)->text(), QString("Edit Step: 12"));
        w.txtProc_LostFocus();
        QCOMPARE(db->value("select instructions from pmps where pmp_id = 'A' and pmps_id = 12"),
                 QString("Grease 'em twice"));
        // Cancel changes nothing.
        testsupport::ModalAnswers cancel;
        cancel.on<frmPPmStep>([](frmPPmStep* d) {
            d->fptStep->SetText("13");
            d->cmdCancel->click();
        });
        w.atbCorvik->Click("mnuRtcEdit");
        QVERIFY(cancel.done());
        QCOMPARE(db->value("select count(*) from pmps where pmp_id = 'A' and pmps_id = 12"), QString("1"));
        QCOMPARE(giStepIndex, 3);   // rebuilt for A all the same
    }

    // A procedure dragged from the list's first column onto equipment, in
    // the details view and among large icons: the pointer comes into the tree
    // over a procedure (which takes nothing) and goes on to the equipment.
    // Without the mend the tree refused the drag from then on.
    void dragOfAProcedureOntoEquipment_data()
    {
        QTest::addColumn<int>("view");
        QTest::newRow("details") << int(Explorer::View::Details);
        QTest::newRow("large icons") << int(Explorer::View::LargeIcons);
    }
    void dragOfAProcedureOntoEquipment()
    {
        QFETCH(int, view);
        frmCorvik w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Explorer* e = w.explorer;
        w.tvwPM_NodeClick(1);
        w.SetViewMode(view);
        QAbstractItemView* list = e->ListView();
        std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->model()->index(0, 0)}));   // A
        QTreeView* tree = e->TreeView();
        auto pointOf = [&](qint32 node) {
            const QModelIndex root = tree->model()->index(node == nodeNamed(e, 1, "B") ? 0 : 1, 0);
            for (int r = 0; r < tree->model()->rowCount(root); ++r)
                if (tree->model()->index(r, 0, root).data().toString() == e->NodeText(node))
                    return tree->visualRect(tree->model()->index(r, 0, root)).center();
            return QPoint();
        };
        const QPoint overB = pointOf(nodeNamed(e, 1, "B"));
        const QPoint overE2 = pointOf(nodeNamed(e, 2, "E2"));
        QString opened;
        testsupport::ModalAnswers answers;
        answers.then([&opened](QWidget* d) {
            opened = d->windowTitle();
            d->close();
        });
        QVERIFY(testsupport::dragAlong(tree, mime.get(), {overB, overE2}));
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(opened, QString("New Schedule for: E2"));
    }

    void dropOfAStepOnTheTree()
    {
        frmCorvik w;
        Explorer* e = w.explorer;
        w.tvwPM_NodeClick(nodeNamed(e, 1, "A"));
        const qint32 greaseRow = w.RowOfItem(2);
        const qint32 restoreRow = w.RowOfItem(3);
        QStringList seen;
        testsupport::ModalAnswers answers;
        answers.on<frmPPmStep>(answerStep(QString(), "Grease", &seen));
        answers.on<frmPPmStep>(answerStep(QString(), "Restore", &seen));
        // On a procedure node: into that procedure.
        w.DropOnTree(greaseRow, rowOf(e, nodeNamed(e, 1, "B")));
        // On a step node: into that step's procedure.
        w.DropOnTree(restoreRow, rowOf(e, e->NodeChildren(nodeNamed(e, 1, "A")).first()));
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(seen, (QStringList{"Copy PM Instructions and Step for: B", "1", "Grease",
                                    "Copy PM Instructions and Step for: A", "3", "Restore"}));
        QCOMPARE(db->query("select pmp_id, pmps_id from pmps where instructions in ('Grease', 'Restore') order by 1, 2"),
                 (QStringList{"A|2", "A|3", "A|10", "B|1"}));
        // A copy carries only its instructions.
        QCOMPARE(db->value("select count(*) from pmpstr where pmp_id = 'B'"), QString("0"));
        QCOMPARE(childTexts(e, nodeNamed(e, 1, "B")), QStringList{"Grease"});
        QCOMPARE(childTexts(e, nodeNamed(e, 1, "A")).last(), QString("Restore"));
        // The selection is the one from before the drops.
        QCOMPARE(w.aNodes.sClickKind[1], QString("PM"));
    }

    void stepResourceCommands()
    {
        frmCorvik w;
        Explorer* e = w.explorer;
        const qint32 grease = e->NodeChildren(nodeNamed(e, 1, "A")).at(1);
        w.tvwPM_NodeClick(grease);
        QVERIFY(w.atbCorvik->IsEnabled("mnuRtcResAE") && w.atbCorvik->IsEnabled("mnuRtcResDel"));
        QStringList seen;
        testsupport::ModalAnswers answers;
        answers.on<frmPPmRes>([&seen](frmPPmRes* d) {
            seen << d->windowTitle() << d->spdResources->Text(2, 1) << d->spdResources->Text(2, 2);
            d->cmdClose->click();
        });
        w.atbCorvik->Click("mnuRtcResAE");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(seen, (QStringList{"Resources: A (2) Grease", "HVAC", "BELT"}));

        presenter->answer(7);
        w.atbCorvik->Click("mnuRtcResDel");
        QCOMPARE(presenter->last().text,
                 QString("Are you sure you want to delete ALL of the resources associated with this task?\r\r"));
        QCOMPARE(db->value("select count(*) from pmpstr where pmp_id = 'A' and pmps_id = 2"), QString("1"));
        presenter->answer(6);
        w.atbCorvik->Click("mnuRtcResDel");
        QCOMPARE(db->value("select count(*) from pmpstr where pmp_id = 'A' and pmps_id = 2"), QString("0"));
        QCOMPARE(db->value("select count(*) from pmpspt where pmp_id = 'A' and pmps_id = 2"), QString("0"));
        QCOMPARE(db->value("select count(*) from pmpstr where pmp_id = 'A' and pmps_id = 10"), QString("1"));
        QCOMPARE(db->value("select count(*) from pmps where pmp_id = 'A'"), QString("3"));
        // The resource dialog on a step with a long text shows its first 30 characters.
        w.aNodes[rowOf(e, grease)].sDesc = "Grease the bearings of the fan and of the motor";
        testsupport::ModalAnswers longer;
        longer.on<frmPPmRes>([](frmPPmRes* d) {
            QCOMPARE(d->windowTitle(), QString("Resources: A (2) Grease the bearings of the fan"));
            d->cmdClose->click();
        });
        w.atbCorvik->Click("mnuRtcResAE");
        QVERIFY(longer.done());
    }

    void copyCutAndPaste()
    {
        frmCorvik w;
        Explorer* e = w.explorer;
        ToolBarHost* t = w.atbCorvik;
        QVERIFY(!t->IsEnabled("mnuEditPaste"));
        auto click = [&](qint32 parent, const QString& text) { w.tvwPM_NodeClick(nodeNamed(e, parent, text)); };

        // A step onto a procedure: the copy dialog, again on a second Paste.
        w.tvwPM_NodeClick(e->NodeChildren(nodeNamed(e, 1, "A")).at(1));
        t->Click("mnuEditCopy");
        QVERIFY(t->IsEnabled("mnuEditPaste"));
        click(1, "B");
        QStringList seen;
        testsupport::ModalAnswers answers;
        answers.on<frmPPmStep>(answerStep(QString(), "Grease", &seen));
        answers.on<frmPPmStep>([&seen](frmPPmStep* d) {
            seen << d->windowTitle() << d->fptStep->Text();
            d->cmdCancel->click();
        });
        t->Click("mnuEditPaste");
        t->Click("mnuEditPaste");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(seen, (QStringList{"Copy PM Instructions and Step for: B", "1", "Grease",
                                    "Copy PM Instructions and Step for: B", "2"}));
        QCOMPARE(db->query("select pmps_id, instructions from pmps where pmp_id = 'B'"), QStringList{"1|Grease"});
        QCOMPARE(w.aNodes.sClickKind[1], QString("PM"));   // the selection is restored

        // Pairs outside the table do nothing.
        t->Click("mnuEditCopy");   // procedure B
        click(1, "A");
        QCOMPARE(modalOpenedBy([&] { t->Click("mnuEditPaste"); }), QString());

        // A procedure onto equipment, equipment onto a procedure: a schedule.
        click(2, "E2");
        QCOMPARE(modalOpenedBy([&] { t->Click("mnuEditPaste"); }), QString("New Schedule for: E2"));
        t->Click("mnuEditCopy");   // equipment E2
        click(1, "A");
        QCOMPARE(modalOpenedBy([&] { t->Click("mnuEditPaste"); }), QString("New Schedule for: E2"));

        // Cut on equipment deletes nothing and asks nothing.
        click(2, "E4");
        t->Click("mnuEditCut");
        QVERIFY(presenter->shown.isEmpty());
        QCOMPARE(childTexts(e, 2), (QStringList{"E1", "E2", "E4"}));

        // Cut of a procedure asks, deletes it, and the clipboard still names it;
        // a Paste of it onto equipment makes no schedule of a procedure that is gone.
        click(1, "B");
        presenter->answer(6);
        t->Click("mnuEditCut");
        QVERIFY(presenter->last().text.startsWith("Are you sure you want to delete a Preventive Maintenance procedure?"));
        QCOMPARE(db->value("select count(*) from pmp where pmp_id = 'B'"), QString("0"));
        QCOMPARE(w.aNodes.sClickKind[4], QString("PM"));
        click(2, "E2");
        QVERIFY(t->IsEnabled("mnuEditPaste"));
        QCOMPARE(modalOpenedBy([&] { t->Click("mnuEditPaste"); }), QString());
    }

private:
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<FixtureDb> db;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
};

QTEST_MAIN(tst_widget_corvik)
#include "tst_widget_corvik.moc"

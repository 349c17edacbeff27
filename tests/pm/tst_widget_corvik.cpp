// The PM explorer window offscreen on a SQLite project: the tree and the list
// after opening and after clicks, the drop of one step on another, the kept
// placement, splitter and view mode, the two dialogs' checks, a new
// procedure made through its dialog, and the delete question answered No and Yes.

#include "core/clsDB.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "pm/frmCorvik.h"
#include "pm/frmPPmPMS.h"
#include "pm/frmPPmProc.h"
#include "tests/pm/CorvikSeed.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/ToolBarHost.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QtTest>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

QStringList childTexts(const Explorer* e, qint32 node)
{
    QStringList out;
    for (qint32 c : e->NodeChildren(node))
        out << e->NodeText(c);
    return out;
}

QStringList itemTexts(const Explorer* e)
{
    QStringList out;
    for (qint32 i = 1; i <= e->ItemCount(); ++i)
        out << e->ItemText(i);
    return out;
}

// The tree node whose text is `text` under `parent`.
qint32 nodeNamed(const Explorer* e, qint32 parent, const QString& text)
{
    for (qint32 c : e->NodeChildren(parent))
        if (e->NodeText(c) == text)
            return c;
    return 0;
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

private:
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<FixtureDb> db;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
};

QTEST_MAIN(tst_widget_corvik)
#include "tst_widget_corvik.moc"

// The work request window's commands and grid editing on the demo database
// (SQLite and PostgreSQL), with a recording preview, the mail caught at
// its sender, a scripted code lookup and location picker: Issue and Print with
// and without a work order and after a refused save, Save's one notice,
// Next New's arguments, and the grid's type rule, stock give-backs and
// popup enabling.
#include "core/Dialect.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinOptions.h"
#include "dialogs/frmLookup.h"
#include "mail/modEmail.h"
#include "parts/frmPartLocLookup.h"
#include "shell/frmMain.h"
#include "workorder/frmDocumentWO.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/MailCapture.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/workrequest/DemoDb.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <map>
#include <memory>

using testsupport::FixtureDb;

class tst_db_wrcommands : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    requestdb::DemoDbs demo;
    FixtureDb*& db = demo.db;
    QStringList printed;
    testsupport::MailCapture mail;
    QList<testsupport::MailCapture::Sent>& notices = mail.sent;

    bool use(const QString& engine)
    {
        if (!demo.use(engine))
            return false;
        gsOptPartsMode = "M";
        gsOptDefWOType = "OD";
        gsOptEmailMgr = "1";
        gsOptEmailType = "S";
        db->exec("delete from WR where wr_id >= 9000; delete from WRTR where wr_id >= 9000");
        db->exec("insert into WR (wr_id, status) values (9002, 'A')");
        return true;
    }

    std::unique_ptr<frmDocument> window()
    {
        auto w = std::make_unique<frmDocument>();
        w->sKey = "9002";
        w->sStatus = "A";
        w->sOldStatus = "A";
        w->fptReq->SetText("JONES");
        w->fptDivision->SetText("DV1");
        w->fptDepartment->SetText("DP1");
        return w;
    }

    void partRow(frmDocument& w, int row)
    {
        SpreadGrid* g = w.spdResources;
        g->SetText(1, row, "PART");
        g->SetText(2, row, "FLT-20202-MERV8");
        g->SetText(3, row, "WHSE-STORES");
        g->SetText(24, row, "5");
        g->SetText(11, row, "X");
    }

    QString reserved(const QString& loc)
    {
        return db->value("select qty_on_reserve from TVN_PT where part_id = 'FLT-20202-MERV8' and loc_id = '" + loc + "'");
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void init()
    {
        testsupport::ResetProgramState();
        printed.clear();
        notices.clear();
        frmDocument::PrintRequest = [this](bool p, bool d, const QString& keys) {
            printed << QString("%1 %2 [%3] %4 %5").arg(p).arg(d).arg(keys, gsPrintType, gsPrintKey);
        };
        // A message for the change into "I" (Issued).
        gaStatusEmail = {{1, "I", "Issued", "Request (WR#) is issued."}};
    }
    void cleanup()
    {
        frmDocument::PrintRequest = nullptr;
        frmDocument::NextNewRequest = nullptr;
        frmDocument::RunLookup = nullptr;
        frmDocument::RunLocationPicker = nullptr;
        ReleaseDB();
    }
    void cleanupTestCase()
    {
        demo.closeAll();
        env.reset();
    }

    void issueAndPrintWithoutOrder_data() { testsupport::addEngineColumn(); }
    void issueAndPrintWithoutOrder()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        auto w = window();
        glCurWRID = 9002;
        w->cmdIssuePrint_Click();
        QVERIFY2(w->bSaveOK, qPrintable(boxes.texts().join('\n')));
        const QString wo = w->fptWO->Text();
        QVERIFY(!wo.isEmpty());
        QCOMPARE(db->query("select name_of_contact, dv_id, dp_id, wo_type, name_authorized from WO where wo_id = " + wo),
                 QStringList{"JONES|DV1|DP1|OD|JONES"});
        QCOMPARE(db->value("select count(*) from WO where date_assigned is not null and date_issued is not null and "
                           "time_issued is not null and wo_id = " + wo),
                 QString("1"));
        QCOMPARE(db->query("select status, wo_id from WR where wr_id = 9002"), QStringList{"I|" + wo});
        QCOMPARE(printed, QStringList{"0 0 [] WR 9002"});
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().subject, QString("Status of work request#: 9002"));
        QVERIFY(!w->cmdWONew->isEnabled());
        QVERIFY(w->cmdOpen->isEnabled());
    }

    void issueAndPrintRefused_data() { testsupport::addEngineColumn(); }
    void issueAndPrintRefused()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        auto w = window();
        w->lblPriDesc->SetText("* INVALID *");
        w->cmdIssuePrint_Click();
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().first().contains("Invalid Priority code."));
        QVERIFY2(printed.isEmpty(), "a refused save still printed");
        QVERIFY2(notices.isEmpty(), "a refused save still sent the notice");
        const QString wo = w->fptWO->Text();
        QVERIFY(!wo.isEmpty());   // the order made first stays
        QCOMPARE(db->value("select count(*) from WO where date_issued is null and wo_id = " + wo), QString("1"));
        QCOMPARE(db->value("select status from WR where wr_id = 9002"), QString("A"));
        QCOMPARE(w->sStatus, QString("AA"));
        QVERIFY(w->bFormDirty);
    }

    // The new order takes the request's contact, division, department and
    // time assigned together: when the last of the four updates failed, the
    // first three stayed written, half a copy of the request.
    void newOrderFieldsAllOrNone_data() { testsupport::addEngineColumn(); }
    void newOrderFieldsAllOrNone()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        if (engine == "PGSQL") {
            db->exec("create or replace function tst_refuse() returns trigger as $$ begin raise exception 'refused'; "
                     "end $$ language plpgsql");
            db->exec("create trigger tst_refuse_wo before update on WO for each row when (new.date_assigned is not "
                     "null) execute function tst_refuse()");
        } else {
            db->exec("create trigger tst_refuse_wo before update on WO when new.date_assigned is not null begin "
                     "select raise(abort, 'refused'); end");
        }
        auto w = window();
        w->cmdWONew_Click();
        db->exec(engine == "PGSQL" ? "drop trigger tst_refuse_wo on WO" : "drop trigger tst_refuse_wo");
        const QString wo = w->fptWO->Text();
        QVERIFY(!wo.isEmpty());
        QCOMPARE(db->query("select name_of_contact, dv_id, dp_id from WO where wo_id = " + wo), QStringList{"||"});
        QCOMPARE(boxes.texts().size(), 1);   // the refused statement, reported once
    }

    // A status change and Save send one notice; the window sends no second one.
    void oneNoticePerWindow_data() { testsupport::addEngineColumn(); }
    void oneNoticePerWindow()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        frmDocument* w = window().release();   // Save unloads it; it deletes itself later
        w->SaveData();   // no change yet: no notice, and the window keeps its one notice
        w->SendEmail();
        QVERIFY(notices.isEmpty());
        QVERIFY(!w->bEmailSent);
        w->sStatus = "I";
        w->cmdSave_Click();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().oldStatus + ">" + notices.first().newStatus, QString("A>I"));
        w->SaveData();
        w->SendEmail();
        QCOMPARE(notices.size(), 1);
    }

    // Yes to the close question saves and sends the notice, as Save does.
    void closeAnsweredYesSendsTheNotice_data() { testsupport::addEngineColumn(); }
    void closeAnsweredYesSendsTheNotice()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        boxes.answer(platform::IDYES);
        frmDocument* w = window().release();   // it deletes itself once unloaded
        w->sStatus = "I";
        w->bFormDirty = true;
        QVERIFY(w->Unload());
        QCOMPARE(db->value("select status from WR where wr_id = 9002"), QString("I"));
        // Without it the status changed and the requestor was never told.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().oldStatus + ">" + notices.first().newStatus, QString("A>I"));
    }

    void nextNewArguments_data() { testsupport::addEngineColumn(); }
    void nextNewArguments()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        boxes.answer(platform::IDNO);
        QStringList calls;
        frmDocument::NextNewRequest = [&](qint16 mode, QString& wo, bool issue, bool completed) {
            calls << QString("%1 [%2] %3 %4").arg(mode).arg(wo).arg(issue).arg(completed);
            wo = "777";   // the new order's id comes back here
        };
        giLastNewMode = 2;
        gsLastNewWO = "";
        gbLastNewIssue = true;
        gbLastNewCompleted = false;
        auto* w = window().release();
        w->lblPriDesc->SetText("* INVALID *");
        w->mpDocNextNew();   // the save is refused, the next document still comes
        QCOMPARE(calls, QStringList{"2 [] 1 0"});
        QCOMPARE(gsLastNewWO, QString());
        QVERIFY(notices.isEmpty());
        // The window unloaded itself and is deleted later.
    }

    // Open brings the order's window forward, or opens it when none is open.
    // Which window opens does not depend on the engine: SQLite only.
    void openBringsForwardOrOpens()
    {
        if (!use("SQLITE"))
            return;
        testsupport::ScriptedPresenter boxes;
        testsupport::EndProgramTrap trap;
        db->exec("delete from WO where wo_id = 9600; insert into WO (wo_id, wo_type) values (9600, 'OD')");
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
        auto main = std::make_unique<frmMain>();
        main->bFirstActivation = false;
        main->show();
        {
            auto w = window();
            w->cmdOpen_Click();   // no order yet: nothing
            QVERIFY(main->findChildren<frmDocumentWO*>().isEmpty());
            w->fptWO->SetText("9600");
            try {
                w->cmdOpen_Click();
            } catch (const platform::ProgramEnded&) {
                QFAIL(qPrintable("the program ended: " + boxes.texts().join('\n')));
            }
            QApplication::processEvents();
            QCOMPARE(main->findChildren<frmDocumentWO*>().size(), 1);
            w->cmdOpen_Click();
            QApplication::processEvents();
            QCOMPARE(main->findChildren<frmDocumentWO*>().size(), 1);
        }
        main.reset();
        QApplication::processEvents();
        frmMain::SetProjectSteps({}, {});
    }

    void typeRule_data() { testsupport::addEngineColumn(); }
    void typeRule()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        auto w = window();
        SpreadGrid* g = w->spdResources;
        // A stored row keeps its kind and its code.
        ResourceTable::Entry e;
        e.sType = "T";
        e.sCode = "ELEC";
        g->SetText(9, 1, QString::number(w->Resources.Append(e)));
        g->SetText(1, 1, "TOOL");
        g->SetText(2, 1, "ELEC");
        w->spdResources_Change(1, 1);
        QCOMPARE(g->Text(1, 1), QString("TRADE"));
        QCOMPARE(g->Text(2, 1), QString("ELEC"));

        // A new part row turned into a trade gives its reserved stock back and
        // loses the part's cells.
        partRow(*w, 2);
        g->SetText(7, 2, "31");
        g->SetText(25, 2, "A");
        const double before = reserved("WHSE-STORES").toDouble();
        w->spdResources_Click(1, 2);
        g->SetText(1, 2, "TRADE");
        w->spdResources_Change(1, 2);
        QCOMPARE(reserved("WHSE-STORES").toDouble(), before - 5);
        QCOMPARE(w->Journal.iCount(), 1);
        for (int c : {2, 3, 8, 24, 25})
            QVERIFY2(g->Text(c, 2).isEmpty(), qPrintable(QString("column %1 kept the part's value").arg(c)));
        // The estimated cost starts again from the row's default.
        QCOMPARE(g->Text(7, 2), QString("0.000"));
    }

    void partGiveBacks_data() { testsupport::addEngineColumn(); }
    void partGiveBacks()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        auto w = window();
        SpreadGrid* g = w->spdResources;
        QString chosen = "FLT-20202-MERV8";
        frmDocument::RunLookup = [&](frmLookup& dlg) {
            QCOMPARE(dlg.windowTitle(), QString("Select Part"));
            dlg.bCancel = false;
            dlg.sReturn = chosen;
            dlg.sReturnS2 = "a filter";
        };
        partRow(*w, 1);
        const double store = reserved("WHSE-STORES").toDouble();
        w->spdResources_Click(2, 1);   // the same part: nothing goes back
        QCOMPARE(w->Journal.iCount(), 0);
        QCOMPARE(g->Text(24, 1), QString("5"));
        QCOMPARE(g->Text(8, 1), QString("a filter"));

        g->SetText(3, 1, "WHSE-STORES");
        chosen = "FLT-24242-MERV13";
        w->spdResources_Click(2, 1);   // another part: its stock goes back at the old location
        QCOMPARE(w->Journal.iCount(), 1);
        QCOMPARE(reserved("WHSE-STORES").toDouble(), store - 5);
        QCOMPARE(g->Text(24, 1), QString("0"));

        // Another location: the reservation goes back at the old one.
        partRow(*w, 2);
        frmDocument::RunLocationPicker = [](frmPartLocLookup& dlg) {
            QCOMPARE(dlg.sMode, QString("SELECT"));
            QCOMPARE(dlg.sLocid, QString("WHSE-STORES"));
            dlg.sLocid = "PLANT-CRIB";
            dlg.bCancel = false;
        };
        w->spdResources_Click(3, 2);
        QCOMPARE(g->Text(3, 2), QString("PLANT-CRIB"));
        QCOMPARE(w->Journal.iCount(), 2);
        QCOMPARE(reserved("WHSE-STORES").toDouble(), store - 10);
        QCOMPARE(g->Text(24, 2), QString("0"));
        frmDocument::RunLocationPicker = [](frmPartLocLookup& dlg) { dlg.bCancel = true; };
        w->spdResources_Click(3, 2);
        QCOMPARE(g->Text(3, 2), QString("PLANT-CRIB"));

        // Closing unsaved takes the stock again.
        w->Journal.Undo();
        QCOMPARE(reserved("WHSE-STORES").toDouble(), store);
    }

    // Without it, the estimate and cost of a new row stood left-aligned ("2",
    // "50.00") until the window was opened again.
    void aNewRowsNumbersStandRightAligned()
    {
        frmDocument w;
        SpreadGrid* g = w.spdResources;
        const auto rightAligned = [g](int col, int row) {
            return bool(g->model()->index(row - 1, col - 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                        Qt::AlignRight);
        };
        g->SetText(1, 1, "TRADE");
        w.spdResources_Change(1, 1);   // the row's first change writes its defaults
        QCOMPARE(g->Text(6, 1), QString("0.000"));
        QVERIFY(rightAligned(6, 1) && rightAligned(7, 1));
        g->SetText(6, 1, "2");       // as a detail dialog writes it back
        g->SetText(7, 1, "50.00");   // as the row's cost is worked out
        QVERIFY(rightAligned(6, 1));
        QVERIFY(rightAligned(7, 1));
        QCOMPARE(g->Text(6, 1) + "|" + g->Text(7, 1), QString("2|50.00"));
        // The other cells keep to the left.
        QVERIFY(!rightAligned(2, 1) && !rightAligned(8, 1));
    }

    // Typing replaces the cell's content in the estimate and cost cells being entered.
    void replaceOnTypeByTheCellEntered()
    {
        frmDocument w;
        w.spdResources_LeaveCell(2, 1, 6, 1);
        QVERIFY2(w.spdResources->EditModeReplace(), "typing into the estimate appended to 0.000");
        w.spdResources_LeaveCell(6, 1, 7, 1);
        QVERIFY(w.spdResources->EditModeReplace());
        w.spdResources_LeaveCell(7, 1, 12, 1);
        QVERIFY(!w.spdResources->EditModeReplace());
    }

    void popupEnabling_data()
    {
        QTest::addColumn<QStringList>("cells");   // columns 1, 2, 4
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("del");
        QTest::newRow("empty row") << QStringList{"", "", ""} << false << false;
        QTest::newRow("only a date") << QStringList{"", "", "07/01/2003"} << false << true;
        QTest::newRow("a type without code") << QStringList{"TRADE", "", ""} << false << true;
        QTest::newRow("type and code") << QStringList{"TRADE", "ELEC", ""} << true << true;
    }
    void popupEnabling()
    {
        QFETCH(QStringList, cells);
        QFETCH(bool, edit);
        QFETCH(bool, del);
        frmDocument w;
        w.atbWR->SetVisible("mnuEdit", false);   // as the link grid leaves it
        w.spdResources->SetText(1, 3, cells[0]);
        w.spdResources->SetText(2, 3, cells[1]);
        w.spdResources->SetText(4, 3, cells[2]);
        w.spdResources_RightClick(4, 3, QPoint(10, 10));
        QCOMPARE(w.lMenuRow, 3);
        QCOMPARE(w.sMenuGrid, QString("R"));
        QVERIFY(w.atbWR->IsVisible("mnuEdit"));
        QVERIFY(!w.atbWR->IsVisible("mnuView"));
        QCOMPARE(w.atbWR->IsEnabled("mnuEdit"), edit);
        QCOMPARE(w.atbWR->IsEnabled("mnuDelete"), del);
        if (QMenu* m = w.atbWR->Menu("rtcWR"))
            m->hide();
        w.sMenuGrid = "L";
        w.spdResources_RightClick(1, 0, QPoint(10, 10));   // the heading row has no popup
        QCOMPARE(w.lMenuRow, 0);
        QCOMPARE(w.sMenuGrid, QString("L"));
    }
};

QTEST_MAIN(tst_db_wrcommands)
#include "tst_db_wrcommands.moc"

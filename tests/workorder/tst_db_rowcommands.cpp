// The commands that act on the search list's requests, on a real database and
// on every engine: linking requests to work orders through the chooser, the
// craftsperson assignment, and the parts debit of the Tools menu.
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinOptions.h"
#include "shell/frmUpdateWRPTcosts.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "workorder/frmAssignResources.h"
#include "workorder/frmNewWR.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;
using dbsupport::exec;

namespace {

// Reads through the engine that useEngine made current, so a test selects one first. A row with
// several columns comes back as one string joined with "|", and a null column leaves its place
// empty: request 2 without order or flag reads "2||I|".
QStringList rows(const QString& sql)
{
    return dbsupport::current()->query(sql);
}

QString value(const QString& sql)
{
    return dbsupport::current()->value(sql);
}

// Requests 1 to 7 in the given statuses, without order; order 40 exists.
void seedRequests(const QStringList& statuses)
{
    // Rows that refer to others go first: WRCF names requests and WR names orders. Order 40 is the
    // one existing order that tests can link to.
    QStringList sql = {"delete from WRCF", "delete from WR", "delete from WO", "insert into WO (wo_id) values (40)"};
    // arg(i + 1) fills both places of %1, so {"R", "I"} gives request 1 with requestor 'E1' and
    // request 2 with requestor 'E2'. The position in the list thus fixes the id.
    for (int i = 0; i < statuses.size(); ++i)
        sql << QString("insert into WR (wr_id, status, requestor) values (%1, '%2', 'E%1')").arg(i + 1).arg(statuses.at(i));
    exec(sql.join(";\n"));
}

} // namespace

// Each engine test picks its engine, seeds the tables afresh, calls the window's click handlers
// directly and then compares table rows and recorded message boxes. The program's globals and the
// box recorder are shared by all tests, so they are put back before each run.
class TestDbRowCommands : public QObject {
    Q_OBJECT
    TestEnvironment env;
    // Records the text of each message box instead of waiting for a user. Its onShow hook runs
    // while a box counts as open, which is how chooserFaces gets inside a running press.
    ScriptedPresenter boxes;
    EndProgramTrap trap;

private slots:
    void initTestCase()
    {
        modTavrin::ResetGlobals();
        modTavrin::ResetOptionGlobals();
    }
    void cleanupTestCase() { dbsupport::closeAll(); }
    // Qt Test calls this before each data row as well, so the box counts start from zero for every
    // engine. The reset of the document globals matters because assignment leaves an open-document
    // entry behind.
    void init()
    {
        boxes.clear();
        modTavrin::ResetDocGlobals();
        // Linking changes request statuses, so the mail option goes back to "0" before each run
        // and none starts with it on.
        gsOptEmailMgr = "0";
    }

    // Only "R", "Rev", "A" and "Rej" qualify, exactly as written.
    void linksOnlyQualifyingRequests_data() { dbsupport::engineColumn(); }
    // Of the five seeded statuses only "R" (1) and "Rej" (5) match. "REV" in capitals is not
    // "Rev", so request 4 stays as it was.
    void linksOnlyQualifyingRequests()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedRequests({"R", "I", "Com", "REV", "Rej"});
        frmNewWR dlg;
        // The selection is a table code, a semicolon and then the ids separated by commas.
        dlg.sSelected = "WR;1,2,3,4,5";
        QString linked;
        TRY_LOAD(linked = dlg.LinkRequests("40"));
        // LinkRequests returns the linked ids with a comma after each one, the last included.
        QCOMPARE(linked, QString("1,5,"));
        // A linked request gets the order, status "I" and the update flag "U". The other three
        // keep an empty order and no flag.
        QCOMPARE(rows("select wr_id, wo_id, status, tvn_syncflagupdate from WR order by wr_id"),
                 (QStringList{"1|40|I|U", "2||I|", "3||Com|", "4||REV|", "5|40|I|U"}));
        // Requests 2 and 3 stand in "I" and "Com", so this call finds nothing to link and has to
        // return an empty list.
        dlg.chkIssueWO->setChecked(false);
        dlg.sSelected = "WR;2,3";
        TRY_LOAD(linked = dlg.LinkRequests("40"));
        QVERIFY(linked.isEmpty());
        // The count covers both calls. The first one skipped three of its five requests without
        // saying so; a message comes only when none qualifies.
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().first().startsWith("None of these Work Request(s) met the criteria"));
        // An id that is not a number never reaches the query.
        dlg.sSelected = "WR;1) or (1=1,2";
        // Cut at the comma, the text gives "1) or (1=1" and "2". The first part is not a number
        // and is dropped, the second is kept.
        QCOMPARE(dlg.SelectedIdList(), QString("2"));
    }

    // Existing with a typed order: an order that WO does not hold is refused
    // and the dialog stays ready; without the check the requests were linked
    // to no order, or a text failed silently while notices went out.
    void typedOrderIsChecked_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        // An empty message marks the row where the link is expected to succeed; the test derives
        // all its other expectations from that.
        QTest::addColumn<QString>("message");
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": empty")) << e << "" << "Please select a Work Order";
            QTest::newRow(qPrintable(e + ": unknown")) << e << "977" << "Work Order 977 does not exist.";
            QTest::newRow(qPrintable(e + ": text")) << e << "4x0" << "Work Order 4x0 does not exist.";
            // The message repeats the typed text as it stands, quotes included. Placed unescaped
            // into a condition, this text would have matched every order.
            QTest::newRow(qPrintable(e + ": injection")) << e << "40' or '1'='1"
                                                        << "Work Order 40' or '1'='1 does not exist.";
            // The number is above 2147483647, the largest 32-bit integer, and must still end in
            // the plain "does not exist" message rather than a database error.
            QTest::newRow(qPrintable(e + ": too large")) << e << "99999999999"
                                                        << "Work Order 99999999999 does not exist.";
            QTest::newRow(qPrintable(e + ": existing")) << e << "40" << "";
        }
    }
    // Presses button 2, link to an existing order, with one qualifying request. Refusal means an
    // empty wo_id and exactly one box; success means order 40 and no box.
    void typedOrderIsChecked()
    {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        if (!dbsupport::useEngine(engine))
            return;
        seedRequests({"R"});
        frmNewWR dlg;
        dlg.sSelected = "WR;1";
        dlg.fptWO->SetText(typed);
        TRY_LOAD(dlg.cmdNew_Click(2));
        QCOMPARE(rows("select wo_id from WR"), QStringList{message.isEmpty() ? "40" : ""});
        QCOMPARE(boxes.texts().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QVERIFY2(boxes.texts().first().startsWith(message), qPrintable(boxes.texts().first()));
            // The busy flag has to be down again after a refusal, or the next press would be
            // ignored. result() is 0 as long as the dialog has not been accepted.
            QVERIFY(!dlg.Busy());
            QCOMPARE(dlg.result(), 0);
        }
    }

    // One order per request: each request its own, distinct order; without
    // unique creation tags two orders could read back one id.
    void oneOrderPerRequest_data() { dbsupport::engineColumn(); }
    // Button 3 creates an order for each selected request, whether or not that request can then be
    // linked to it.
    void oneOrderPerRequest()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedRequests({"R", "A", "Rev", "Com"});
        frmNewWR dlg;
        dlg.sSelected = "WR;1,2,3,4";
        // With the assign box on and the issue box off, linked requests end in "AA";
        // linksOnlyQualifyingRequests shows the "I" that issuing gives.
        dlg.chkAssignWO->setChecked(true);
        dlg.chkIssueWO->setChecked(false);
        TRY_LOAD(dlg.cmdNew_Click(3));
        const QStringList linked = rows("select wo_id from WR where wr_id in (1,2,3) order by wr_id");
        QCOMPARE(linked.size(), 3);
        // Three ids put in a set leave three only if no two requests share an order.
        QCOMPARE(QSet<QString>(linked.begin(), linked.end()).size(), 3);
        // Rules out a request left unlinked and one hung on the seeded order 40.
        QVERIFY(!linked.contains("") && !linked.contains("40"));
        QCOMPARE(rows("select status from WR where wr_id in (1,2,3)"), (QStringList{"AA", "AA", "AA"}));
        // Request 4 does not qualify: its order stays without requests.
        QCOMPARE(value("select wo_id from WR where wr_id = 4"), QString());
        // Order 40 plus one new order for each of the four selected requests makes 5.
        QCOMPARE(value("select count(*) from WO").toInt(), 5);
        // The button index is remembered as the last mode used.
        QCOMPARE(giLastNewMode, qint16(3));
    }

    // The two faces: what each shows, and the busy flag that keeps a second
    // press from starting while a message box of the first is open.
    void chooserFaces()
    {
        // Without a selection the window shows its create face: the mode frame and the assign box
        // are hidden, and buttons 0 and 1 can be pressed.
        frmNewWR create;
        create.show();
        QCOMPARE(create.windowTitle(), QString("New Work Request/Work Order"));
        QCOMPARE(create.lblExisting->text(), QString("Create a NEW Work Request assigned to an EXISTING Work Order."));
        QCOMPARE(create.lblOrder->text(), QString("Create a NEW Work Order."));
        QVERIFY(create.frameSelectMode->isHidden());
        QVERIFY(create.chkAssignWO->isHidden());
        QVERIFY(create.cmdNew.at(0)->isEnabled() && create.cmdNew.at(1)->isEnabled());
        QVERIFY(create.chkIssue->isChecked() && !create.chkCompleted->isChecked());

        // A filled sSelected turns the same window to its link face, where buttons 0 and 1 and the
        // two status boxes are switched off.
        frmNewWR link;
        link.sSelected = "WR;1,2";
        link.show();
        QCOMPARE(link.windowTitle(), QString("Issue/Assign Work Request(s) to Work Order"));
        QCOMPARE(link.lblExisting->text(), QString("Link the Work Request(s) to an EXISTING Single Work Order."));
        QCOMPARE(link.lblOrder->text(), QString("Link the Work Request(s) to a New Work Order."));
        QVERIFY(!link.frameSelectMode->isHidden());
        QVERIFY(!link.chkAssignWO->isHidden() && link.chkAssignWO->isChecked());
        QVERIFY(!link.cmdNew.at(0)->isEnabled() && !link.cmdNew.at(1)->isEnabled());
        QVERIFY(!link.chkIssue->isEnabled() && !link.chkCompleted->isEnabled());

        // Only the first box triggers another press. If the busy flag failed, the test would then
        // see a second box instead of pressing without end.
        int presses = 0;
        boxes.onShow = [&](const platform::MessageRequest&) {
            if (presses++ == 0)
                link.cmdNew_Click(2);  // pressed again while the message is open
        };
        // No order was typed, so this press ends in the message that asks for one, and the nested
        // press happens while that message is open.
        link.cmdNew_Click(2);
        // The hook holds references to link and presses, which die with this function, while boxes
        // lives on with the class.
        boxes.onShow = nullptr;
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(!link.Busy());
        QCOMPARE(link.result(), 0);
    }

    void assignment_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("doNotAssign");
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": keep assigned")) << e << true;
            QTest::newRow(qPrintable(e + ": assign to all")) << e << false;
        }
    }
    // Requests 1 and 2 have no craftsperson and request 3 already has O'BRIEN. The quote in the
    // code checks that the lookup, the insert and the update all escape it.
    void assignment()
    {
        QFETCH(QString, engine);
        QFETCH(bool, doNotAssign);
        if (!dbsupport::useEngine(engine))
            return;
        seedRequests({"I", "I", "AA"});
        // The existing assignment is stored twice, as a WRCF row and as text in tvn_assigned_cf.
        // Its row carries no sync flag, which tells it from rows the window inserts.
        exec("delete from CF; insert into CF (cf_id, name) values ('CF1', 'One'); "
             "insert into CF (cf_id, name) values ('O''BRIEN', 'Two'); "
             "insert into WRCF (wr_id, cf_id, date_assigned, time_assigned) values (3, 'O''BRIEN', '2024-01-01', "
             "'08:00:00'); update WR set tvn_assigned_cf = 'O''BRIEN' where wr_id = 3");
        auto* w = new frmAssignResources;
        w->sSelected = "WR;1,2,3";
        TRY_LOAD(w->RefreshRequests());
        QCOMPARE(w->RequestCount(), 3);
        QVERIFY(w->RefusalMarker().isEmpty());
        // An unknown code is emptied and Assign stays off.
        w->fptCF->SetText("NOBODY");
        TRY_LOAD(w->fptCF_Confirm("ready"));
        QVERIFY(w->fptCF->Text().isEmpty());
        QVERIFY(!w->cmdProcess->isEnabled());
        w->fptCF->SetText("O'BRIEN");
        // Confirming runs the check of the typed code. Only a code found in CF switches Assign on.
        TRY_LOAD(w->fptCF_Confirm("ready"));
        QVERIFY(w->cmdProcess->isEnabled());
        w->chkDoNotAssign->setChecked(doNotAssign);
        TRY_LOAD(w->cmdProcess_Click());
        // With "do not assign" on, request 3 is passed over because it has someone already. With
        // it off, it gets a second O'BRIEN row flagged "I".
        QStringList expected = {"1|O'BRIEN|I", "2|O'BRIEN|I"};
        if (!doNotAssign)
            expected << "3|O'BRIEN|I";
        QCOMPARE(rows("select wr_id, cf_id, tvn_syncflag from WRCF where tvn_syncflag = 'I' order by wr_id"), expected);
        // Assigning to all appends to the text even when the name is already there, hence
        // "O'BRIEN, O'BRIEN".
        QCOMPARE(value("select tvn_assigned_cf from WR where wr_id = 3"),
                 doNotAssign ? QString("O'BRIEN") : QString("O'BRIEN, O'BRIEN"));
        QCOMPARE(w->spdWR->Text(3, 1), QString("O'BRIEN"));
        QCOMPARE(w->pbOverall->value(), 100);
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));

        // A second press while Assign runs (its rebuild yields) does nothing,
        // and the window refuses to close meanwhile.
        exec("delete from WRCF where tvn_syncflag = 'I'");
        w->chkDoNotAssign->setChecked(false);
        TRY_LOAD(w->RefreshRequests());
        w->fptCF->SetText("CF1");
        TRY_LOAD(w->fptCF_Confirm("ready"));
        bool refusedClose = false;
        // The bar changes in the middle of cmdProcess_Click, so this handler runs inside the first
        // press. It presses again and tries to close at each step. A QVERIFY that fails here
        // leaves only the handler, but the test is still marked failed.
        QObject::connect(w->pbOverall, &QProgressBar::valueChanged, w, [w, &refusedClose](int) {
            w->cmdProcess_Click();
            refusedClose = !w->close() || refusedClose;
            QVERIFY(!w->cmdClose->isEnabled());
        });
        TRY_LOAD(w->cmdProcess_Click());
        QVERIFY(refusedClose);
        // One row for each of the three requests; a nested press that got through would have added
        // more.
        QCOMPARE(value("select count(*) from WRCF where cf_id = 'CF1'").toInt(), 3);
        QVERIFY(w->cmdClose->isEnabled());

        // A listed request open in its window: refused, nothing written.
        const qint16 slot = modTavrin::AddOpenDoc();
        // The entry stands for request 2 being open in its own window, found through its key "WR2"
        // and its id.
        modTavrin::OpenDoc(slot)->sDocKey = "WR2";
        modTavrin::OpenDoc(slot)->lWRID = 2;
        TRY_LOAD(w->RefreshRequests());
        QCOMPARE(w->RefusalMarker(), QString("WR"));
        QVERIFY(w->lblStatus->text().startsWith("It appears that one of the Work Request(s)"));
        QVERIFY(w->fptCF->isHidden());
        QVERIFY(!w->cmdProcess->isEnabled());
        delete w;
    }

    // The debit of the Tools menu: "All" leaves an issued request's lines,
    // its id debits them, and never twice.
    void debitTool_data() { dbsupport::engineColumn(); }
    // Stock starts at 10. Request 1 used 1 and request 2 used 2, so debiting each once leaves 10 -
    // 1 - 2 = 7.
    void debitTool()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        gsOptPartsMode = "S";
        seedRequests({"Com", "I"});
        exec("delete from WRPT; delete from PT; insert into PT (part_id, qty_on_hand, qty_on_reserve) values ('P1', 10, "
             "5); insert into WRPT (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_actual, "
             "qty_running_reserved, status, debited) values (1, 'P1', '2024-03-05', '10:00:00', 1, 1, 0, 'N', 0); "
             "insert into WRPT (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_actual, "
             "qty_running_reserved, status, debited) values (2, 'P1', '2024-03-05', '10:00:00', 2, 2, 0, 'N', 0)");
        frmUpdateWRPTcosts dlg;
        QVERIFY(dlg.chkAll->isChecked());
        QVERIFY(!dlg.fptWR->isEnabled());
        TRY_LOAD(dlg.cmdOK_Click());
        // "All" takes the completed request 1 and passes over request 2, which is only issued.
        QCOMPARE(rows("select wr_id, debited from WRPT order by wr_id"), (QStringList{"1|1", "2|0"}));
        QCOMPARE(dlg.pbUpdate->value(), 100);
        // click() also sends the clicked signal, which setChecked would not.
        dlg.chkAll->click();
        QVERIFY(dlg.fptWR->isEnabled());
        // The second run meets a line already marked as debited. If it were taken again, stock
        // would fall to 5 instead of staying at 7.
        for (int run = 0; run < 2; ++run) {
            dlg.fptWR->SetText("2");
            TRY_LOAD(dlg.cmdOK_Click());
        }
        QCOMPARE(rows("select wr_id, debited from WRPT order by wr_id"), (QStringList{"1|1", "2|1"}));
        QCOMPARE(value("select qty_on_hand from PT").toDouble(), 7.0);
        QVERIFY(boxes.texts().isEmpty());

        // Bad ids are emptied, then the empty-key message.
        for (const char* bad : {"2147483648", "55"}) {
            boxes.clear();
            // 2147483648 is one more than a 32-bit integer holds; 55 is a proper number for which
            // no request was seeded. Both must end the same way.
            dlg.fptWR->SetText(bad);
            TRY_LOAD(dlg.cmdOK_Click());
            QVERIFY(dlg.fptWR->Text().isEmpty());
            QCOMPARE(boxes.texts().size(), 1);
            QVERIFY(boxes.texts().first().startsWith("You must select a Work Request or select 'All'"));
        }
    }
};

QTEST_MAIN(TestDbRowCommands)
#include "tst_db_rowcommands.moc"

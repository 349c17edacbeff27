// The life of a work request window on a project database: a request that
// is not there, the close question and its answers, the column widths kept
// per user, the values handed over through the open-documents table, and the
// window's fixed frame.

#include "core/clsLookup.h"
#include "core/modRegfunctions.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "shell/frmMain.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/workrequest/RequestWindowDb.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using dbsupport::exec;

// Drives real request windows against each engine and checks what is left afterwards in the
// database, the registry values, the shell's menu and toolbar, and the open-documents table. Every
// test first calls useEngine, which seeds requests 801 (with order 6001) and 802 (without one),
// then opens windows through the fixture and acts on them as a user or the order window would. The
// program is started once for the class, while each data row gets its own startTest and endTest.
// Message boxes go to the scripted presenter, so an answer has to be queued before the action that
// asks.
class TestRequestWindowLife : public QObject {
    Q_OBJECT

    requestdb::Fixture fx;
    // These are references to the fixture's own pointers, so they follow whatever the fixture puts
    // there between tests. They must stay declared after fx, because members are initialised in
    // order of declaration.
    std::unique_ptr<testsupport::ScriptedPresenter>& presenter = fx.presenter;
    std::unique_ptr<frmMain>& main = fx.main;

    QString value(const QString& sql) { return fx.value(sql); }
    QString formsKey(const QString& window) { return gsRegKey + "\\Forms\\" + window; }

    // Returns false when the engine cannot be used, and the calling test must then return at once.
    // The old rows are deleted first because an earlier test may have left its own, and the fixed
    // keys 801 and 802 would collide.
    bool useEngine(const QString& engine)
    {
        if (!dbsupport::useEngine(engine))
            return false;
        exec("delete from wr where wr_id in (801, 802)");
        exec("delete from tvn_pt");
        exec("insert into wr (wr_id, wo_id, status, requestor, bl_id, description) values "
             "(801, 6001, 'I', 'JOE', 'B1', 'Leak'), (802, null, 'R', 'ANN', 'B2', 'Door')");
        gsOptPartsMode = "M";
        return true;
    }

    frmDocument* open(const QString& key) { return fx.open(key); }

    // Activation handlers may queue further work, so the events are run here before the caller
    // looks at the result.
    void activate(frmDocument* f)
    {
        main->mdiArea->setActiveSubWindow(f->SubWindow());
        QApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { fx.startProgram(); }
    void init() { fx.startTest(); }
    void cleanup() { fx.endTest(); }
    void cleanupTestCase()
    {
        // The code lookups are released while the program is still up, before endProgram takes it
        // down.
        modTavrin::ReleaseCodeLookups();
        fx.endProgram();
    }

    void aMissingRequestLeavesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("key");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s missing", qPrintable(e)) << e << "999";
            // The middle character is the letter O, not a zero. A lenient parse would stop there
            // and look for request 8; the whole key has to be refused and quoted unchanged in the
            // message.
            QTest::addRow("%s no whole number", qPrintable(e)) << e << "8O1";
        }
    }
    void aMissingRequestLeavesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, key);
        if (!useEngine(engine))
            return;
        QVERIFY(!open(key));
        // Comparing the whole list proves that there was one box and no second one.
        QCOMPARE(presenter->texts(), QStringList{"Unable to find " + key + " in the system.\r\rLoadData\r"});
        // Queued events run first, so that the checks below see the final state: no form, no extra
        // Window menu entry and no counted document.
        QApplication::processEvents();
        QVERIFY(modTavrin::OpenForms().isEmpty());
        QCOMPARE(main->atbMain->MenuCount("mnuWindow"), 4);
        QCOMPARE(int(giOpenDocCount), 0);
    }

    void theCloseQuestion_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("answer");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s yes", qPrintable(e)) << e << int(platform::IDYES);
            QTest::addRow("%s no", qPrintable(e)) << e << int(platform::IDNO);
            QTest::addRow("%s cancel", qPrintable(e)) << e << int(platform::IDCANCEL);
        }
    }
    void theCloseQuestion()
    {
        QFETCH(QString, engine);
        QFETCH(int, answer);
        if (!useEngine(engine))
            return;
        // Ten on hand and five reserved. Giving back 2 makes 12 on hand, and undoing that makes 10
        // again, so the on-hand figure alone tells whether the movement was kept.
        exec("insert into tvn_pt (part_id, loc_id, qty_on_hand, qty_on_reserve) values ('P1', 'L1', 10, 5)");
        frmDocument* f = open("801");
        QVERIFY(f);
        // A give-back made in the window, then an edit.
        QVERIFY(f->ReleaseReservation("P1", "", 2, "L1", false));
        f->txtNotes->setPlainText("more");
        // Queued before Unload, since the question is asked inside that call.
        presenter->answer(answer);
        const bool closed = f->Unload();
        QCOMPARE(presenter->texts(), QStringList{"Do you want to save the changes you made to 801?"});
        // Compared as a number, so that the way an engine formats the quantity does not matter.
        const double onHand = modZTQ::Val(value("select qty_on_hand from tvn_pt"));
        // Only after Cancel does the window live on, so only this branch may still use f. The
        // edit, the dirty flag and the one journal entry must all remain, because a later No still
        // needs the journal to undo the give-back.
        if (answer == platform::IDCANCEL) {
            QVERIFY(!closed);
            QCOMPARE(f->txtNotes->toPlainText(), QString("more"));
            QVERIFY(f->bFormDirty);
            QCOMPARE(f->Journal.iCount(), 1);
            QCOMPARE(onHand, 12.0);
            QVERIFY(main->atbMain->IsEnabled("mnuSave"));
        } else {
            QVERIFY(closed);
            // No gives the stock back to reserve; Yes keeps the movement.
            QCOMPARE(onHand, answer == platform::IDNO ? 10.0 : 12.0);
            QVERIFY(!main->atbMain->IsEnabled("mnuSave"));
            QVERIFY(!main->atbMain->IsEnabled("mnuPrint"));
            QCOMPARE(glCurWRID, 0);
        }
        // Holds for all three answers: only the notes were edited, so even Yes must leave the
        // description alone.
        QCOMPARE(value("select description from wr where wr_id = 801"), QString("Leak"));
    }

    void anUnchangedWindowClosesUnasked_data() { dbsupport::engineColumn(); }
    void anUnchangedWindowClosesUnasked()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        frmDocument* f = open("801");
        QVERIFY(f);
        QVERIFY(!f->bFormDirty);
        // Escape runs Close.
        QPointer<frmDocument> alive = f;
        QTest::keyClick(f, Qt::Key_Escape);
        // The window is destroyed through the event loop, some time after the key press, so the
        // test waits on the guarded pointer.
        QTRY_VERIFY(!alive);
        QCOMPARE(presenter->texts(), QStringList());
        // The table entry itself still exists after the close; it is its key that has been
        // emptied.
        QVERIFY(modTavrin::OpenDoc(1)->sDocKey.isEmpty());
    }

    void widthsAreKeptOnlyAfterAChange_data() { dbsupport::engineColumn(); }
    void widthsAreKeptOnlyAfterAChange()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        // Stored before the window opens, since the widths are read during loading. One unreadable
        // value must fall back to that column's default, 14.3.
        modRegfunctions::SetRegValue(formsKey("WR"), "C3", "abc");
        frmDocument* a = open("801");
        QVERIFY(a);
        QCOMPARE(a->spdResources->ColWidth(3), 14.3);   // no number: the default
        QCOMPARE(a->spdLinks->ColWidth(6), 15.1);
        a->spdResources->SetColWidth(2, 30);
        a->spdLinks->SetColWidth(2, 9);
        // Set by hand here, as it is this flag that makes Unload store the widths.
        a->bColWidthChanged = true;
        QVERIFY(a->Unload());
        QCOMPARE(modRegfunctions::GetRegValue(formsKey("WR"), "c2", "").toString(), QString("30"));
        // The links grid stores its widths under column names, the resources grid under column
        // numbers. Value names are also matched without regard to case: "C2" and "c2" are the same
        // value.
        QCOMPARE(modRegfunctions::GetRegValue(formsKey("WR_Links"), "C_iLink_LinkCode", "").toString(), QString("9"));
        QVERIFY(!modRegfunctions::GetRegValue(formsKey("WR"), "MainLeft", "").toString().isEmpty());

        frmDocument* b = open("802");
        QVERIFY(b);
        QCOMPARE(b->spdResources->ColWidth(2), 30.0);
        QCOMPARE(b->spdLinks->ColWidth(2), 9.0);
        // A window that changed no width leaves what another stored meanwhile.
        modRegfunctions::SetRegValue(formsKey("WR"), "C2", "77");
        QVERIFY(b->Unload());
        QCOMPARE(modRegfunctions::GetRegValue(formsKey("WR"), "c2", "").toString(), QString("77"));
    }

    void valuesHandedOverOnActivation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("differs");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s new values", qPrintable(e)) << e << true;
            QTest::addRow("%s the same values", qPrintable(e)) << e << false;
        }
    }
    void valuesHandedOverOnActivation()
    {
        QFETCH(QString, engine);
        QFETCH(bool, differs);
        if (!useEngine(engine))
            return;
        frmDocument* a = open("801");
        frmDocument* b = open("802");
        QVERIFY(a && b);
        // The window opened last is the active one, so opening b has already deactivated a.
        QCOMPARE(main->mdiArea->activeSubWindow(), b->SubWindow());
        // a's deactivation passed its requestor and building to its order's entry (its own).
        OpenDocEntry* e = modTavrin::OpenDoc(a->lComPtr);
        QCOMPARE(e->sAuthorized, QString("JOE"));
        QCOMPARE(e->sContact, QString("JOE"));
        QCOMPARE(e->sBlID, QString("B1"));
        QVERIFY(e->bRefresh);
        // The order window completes its order into the entry.
        const QDateTime done(QDate(2026, 4, 5), QTime(6, 7, 8));
        // Without new values the entry still holds what a itself passed on, and taking those back
        // must not count as an edit.
        if (differs) {
            e->dtCompletedDate = done.date();
            e->dtCompletedTime = done.time();
            e->sCompletedBy = "BOB";
            e->sStatus = "Com";
        }
        // Cleared so that only the hand-over during activation can set it again.
        a->bFormDirty = false;
        activate(a);
        QCOMPARE(a->bFormDirty, differs);
        if (differs) {
            // The entry carries date and time separately; the window has to join them into one
            // value.
            QCOMPARE(a->fpdCompleted->Value(), done);
            QCOMPARE(a->fptCompletedBy->Text(), QString("BOB"));
            QCOMPARE(a->sStatus, QString("Com"));
            QVERIFY(!a->cmdIssuePrint->isEnabled());
        } else {
            QCOMPARE(a->sStatus, QString("I"));
        }
        QCOMPARE(glCurWRID, 801);
        QCOMPARE(glCurWOID, 6001);
        // A request without an order hands nothing over.
        activate(b);
        // Going to b and back deactivates b, which is the moment it would pass its values on if it
        // had an order.
        activate(a);
        QVERIFY(b->fptWO->Text().isEmpty());
        QCOMPARE(modTavrin::OpenDoc(b->lComPtr)->sAuthorized, QString());
        // With no unsaved edit, closing either window later asks nothing.
        a->bFormDirty = false;
        b->bFormDirty = false;
    }

    void theUnloadOverwritesTheOrdersContact_data() { dbsupport::engineColumn(); }
    void theUnloadOverwritesTheOrdersContact()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        // Stands in for an order window that is already open on 6001, the order of request 801. It
        // is found by its order number, not by being the request's own entry.
        const qint16 other = modTavrin::AddOpenDoc();
        OpenDocEntry* order = modTavrin::OpenDoc(other);
        order->lWOID = 6001;
        order->sContact = "OLD";
        frmDocument* a = open("801");
        QVERIFY(a);
        a->fptReq->SetText("NEW");
        // The typed requestor is no longer an unsaved change, so Unload neither asks nor needs an
        // answer. The value still reaches the order's entry, because it is read from the field.
        a->bFormDirty = false;
        QVERIFY(a->Unload());
        // Fetched again by its index, as a window was added to the table and removed since the
        // first pointer was taken.
        order = modTavrin::OpenDoc(other);
        QCOMPARE(order->sContact, QString("NEW"));
        QCOMPARE(order->sAuthorized, QString("NEW"));
        QCOMPARE(order->sBlID, QString("B1"));
        QVERIFY(order->bRefresh);
    }

    void theFrameKeepsItsSizeAndPlace_data() { dbsupport::engineColumn(); }
    void theFrameKeepsItsSizeAndPlace()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        frmDocument* a = open("801");
        QVERIFY(a);
        const QSize size = a->SubWindow()->size();
        // The form's size is given in twips; at 96 dpi, 15 twips make a pixel, which gives 613 by
        // 378.
        QCOMPARE(a->size(), QSize(modZTQ::TwipsToPixels(9195), modZTQ::TwipsToPixels(5670)));
        QCOMPARE(a->SubWindow()->pos(), QPoint(modZTQ::TwipsToPixels(200), modZTQ::TwipsToPixels(200)));
        // The larger size must be refused within the call itself, so the next line does not wait.
        // Maximising is undone later through the event loop, so those checks do.
        a->SubWindow()->resize(size + QSize(50, 40));
        QCOMPARE(a->SubWindow()->size(), size);
        a->SubWindow()->showMaximized();
        QTRY_VERIFY(!a->SubWindow()->isMaximized());
        QTRY_COMPARE(a->SubWindow()->size(), size);
        // Tiling moves it but keeps its size.
        QVERIFY(open("802"));
        main->mdiArea->tileSubWindows();
        QCOMPARE(a->SubWindow()->size(), size);
    }
};

QTEST_MAIN(TestRequestWindowLife)
#include "tst_db_requestwindowlife.moc"

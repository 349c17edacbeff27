// The work order window in the main window, on a fixture database: a click in
// its request list brings the request's open window forward or opens one,
// the values a request window hands over at the next activation, the close
// question's three answers, Save closing while the main window's Save keeps
// the window, the list widths written only after a change, and the priority
// description kept to its own box.

#include "core/DocumentOpeners.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/clsLookup.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinWindows.h"
#include "shell/frmMain.h"
#include "tests/support/DocumentRows.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "workorder/frmDocumentWO.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScopeGuard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// The fixture holds order 7 with the requests 101 and 102. Each test gets a new main window, and
// the windows are reached through the program's own open functions.
class tst_widget_workorder : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    std::unique_ptr<frmMain> main;
    // What order 7 holds now.
    static QString stored(const char* column)
    {
        // Reads the database anew at each call, so the answer is what was written and not what a
        // window shows. The column name goes into the SQL as it is, which suits the literals used
        // here.
        return dbsupport::current()->value(QStringLiteral("select %1 from wo where wo_id = 7").arg(column));
    }

    QList<ChildForm*> documents() const
    {
        // Keeps the order of OpenForms(), on which handedValuesAtTheNextActivation() depends when
        // it takes the second entry. The main window, other child windows and those already
        // unloading are left out.
        QList<ChildForm*> out;
        for (QWidget* w : modTavrin::OpenForms())
            if (auto* c = qobject_cast<ChildForm*>(w); c && !c->IsUnloading() && c->isDocumentWindow())
                out << c;
        return out;
    }
    frmDocumentWO* openOrder()
    {
        // Opens the order and then looks it up among the documents. Null means that no order
        // window is open, so the callers check before using it.
        modTavrin::OpenWODocument("7");
        for (ChildForm* c : documents())
            if (auto* wo = qobject_cast<frmDocumentWO*>(c))
                return wo;
        return nullptr;
    }
    void activate(ChildForm* f) { main->mdiArea->setActiveSubWindow(f->SubWindow()); }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        testsupport::ResetProgramState();
        // Set after the reset, so that the reset can't overwrite it. The width test builds its key
        // from this value.
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
        // The rows have to be there before the main window and any document read them. A failure
        // here ends the setup.
        QVERIFY(testsupport::UseDocumentRows());
        main = std::make_unique<frmMain>();
        main->bFirstActivation = false;
        main->showNormal();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }
    void cleanup()
    {
        // The windows go first, while the program state, the presenter and the database
        // environment they may use are still in place.
        main.reset();
        QApplication::processEvents();
        testsupport::ResetProgramState();
        presenter.reset();
        env.reset();
    }
    // Runs once after the last test; between tests the connections are left to the environment.
    void cleanupTestCase() { dbsupport::closeAll(); }

    void listShowsTheRequests()
    {
        frmDocumentWO* wo = openOrder();
        QVERIFY(wo);
        QCOMPARE(wo->windowTitle(), QString("Work Order 7"));
        // The grid's arguments are column first, then row. Data rows count from 1 and row 0 holds
        // the headings, as the "Priority" check shows.
        QCOMPARE(wo->spdWR->MaxRows(), 2);
        QCOMPARE(wo->spdWR->Text(1, 1), QString("WR-101"));
        QCOMPARE(wo->spdWR->Text(7, 1), QString("HQ-1-101"));
        // The second request lacks the two later parts of this text, and the dashes between them
        // stay.
        QCOMPARE(wo->spdWR->Text(7, 2), QString("HQ--"));
        QCOMPARE(wo->spdWR->Text(13, 0), QString("Priority"));
        QCOMPARE(wo->RowKey(2), QString("102"));
        QCOMPARE(wo->RowKey(0), QString());
        // Filling the fields while loading must not count as a change, or closing an untouched
        // order would ask to save.
        QVERIFY(!wo->bFormDirty);
        QCOMPARE(gsCurDocType, QString("WO"));
        QCOMPARE(glCurWOID, 7);
    }

    void aListClickBringsTheRequestForward()
    {
        // The request is opened before the order, so the order is in front and the click has
        // something to change.
        modTavrin::OpenWRDocument("101");
        frmDocumentWO* wo = openOrder();
        QVERIFY(wo);
        QCOMPARE(documents().size(), 2);
        wo->spdWR_Click(1, 1);
        QCOMPARE(main->ActiveChild()->windowTitle(), QString("Work Request 101"));
        QCOMPARE(documents().size(), 2);
        // The heading row and rows past the list do nothing.
        activate(wo);
        wo->spdWR_Click(1, 0);
        // The list has two rows, so row 3 is the first one past its end.
        wo->spdWR_Click(1, 3);
        QCOMPARE(documents().size(), 2);
        // QCOMPARE wants both sides to have the same type, hence the cast to the base class.
        QCOMPARE(main->ActiveChild(), static_cast<ChildForm*>(wo));
        // A request without an open window opens one.
        wo->spdWR_Click(2, 2);
        QCOMPARE(documents().size(), 3);
        QCOMPARE(main->ActiveChild()->windowTitle(), QString("Work Request 102"));
    }

    void handedValuesAtTheNextActivation()
    {
        frmDocumentWO* wo = openOrder();
        QVERIFY(wo);
        modTavrin::OpenWRDocument("101");
        // Entry 2 belongs to the request, which was opened second. Its lWOID of 7 is what ties it
        // to the order window.
        OpenDocEntry* e = modTavrin::OpenDoc(2);
        QVERIFY(e && e->lWOID == 7);
        e->bRefresh = true;
        // Date and time are handed over in two fields and must arrive as one value in the order's
        // issued field.
        e->dtIssuedDate = QDate(2026, 4, 5);
        e->dtIssuedTime = QTime(10, 20, 30);
        e->sContact = "BOB";
        e->sAuthorized = "ANN";
        // Nothing reaches the order until this activation; the values wait in the entry.
        activate(wo);
        QCOMPARE(wo->fpdIssued->Value(), QDateTime(QDate(2026, 4, 5), QTime(10, 20, 30)));
        QCOMPARE(wo->fptContact->Text(), QString("BOB"));
        QCOMPARE(wo->fptAuthorized->Text(), QString("ANN"));
        // Values handed over count as changes, so the order will ask about them or save them like
        // typed ones.
        QVERIFY(wo->bFormDirty);
        QVERIFY(e->bRefresh);   // no window clears it
        // Its own entry carries the issue date out when it is left.
        main->mdiArea->setActiveSubWindow(documents().at(1)->SubWindow());
        // lComPtr is the window's own index in gaOpenDocs, a different entry from the one filled
        // above.
        QCOMPARE(gaOpenDocs.at(wo->lComPtr).dtIssuedDate, QDate(2026, 4, 5));
    }

    void closeQuestion_data()
    {
        // "writes" is 1 where the new description has to reach the database and 0 where the
        // fixture's "Roof" must stay.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("writes");
        QTest::newRow("Cancel keeps it") << int(platform::IDCANCEL) << true << 0;
        QTest::newRow("No closes unsaved") << int(platform::IDNO) << false << 0;
        QTest::newRow("Yes saves and closes") << int(platform::IDYES) << false << 1;
    }
    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, open);
        QFETCH(int, writes);
        frmDocumentWO* wo = openOrder();
        QVERIFY(wo);
        wo->txtDesc->setPlainText("Roof, north side");
        // The answer is put in before the click, because the question is asked while the click is
        // still being handled.
        presenter->answer(answer);
        wo->cmdClose->click();
        QApplication::processEvents();
        // Comparing the whole list also proves that the question came once and that no other
        // message followed.
        QCOMPARE(presenter->texts(), QStringList{"Do you want to save the changes you made to 7?"});
        QCOMPARE(documents().size(), open ? 1 : 0);
        QCOMPARE(stored("description"), QString(writes ? "Roof, north side" : "Roof"));
        if (open)
            QVERIFY(wo->bFormDirty);
    }

    void saveButtonClosesTheMainSaveKeeps()
    {
        frmDocumentWO* wo = openOrder();
        QVERIFY(wo);
        wo->fptTrade->SetText("HVAC");
        // The main window's way of saving: the row is written and the dirty flag cleared, but the
        // window stays.
        wo->SaveData();
        QCOMPARE(stored("tr_id"), QString("HVAC"));
        QCOMPARE(documents().size(), 1);
        QVERIFY(!wo->bFormDirty);
        wo->fptTrade->SetText("ELEC");
        // The window's own button writes and then closes. No question may appear, as there is
        // nothing unsaved left by then.
        wo->cmdSave->click();
        QApplication::processEvents();
        QCOMPARE(stored("tr_id"), QString("ELEC"));
        QCOMPARE(documents().size(), 0);
        QVERIFY(presenter->shown.isEmpty());
    }

    // Without it, "* INVALID *" broke over three lines and a long description
    // over four, and the row grew and pushed the fields below it down.
    void thePriorityDescriptionMovesNoField()
    {
        dbsupport::exec("delete from tvn_priority; insert into tvn_priority (priority_id, description) values "
                        "(1, 'Emergency'), (2, 'Urgent - same day'), (5, 'Scheduled - when convenient')");
        // The code lists are held in memory, so the new rows would go unseen without releasing and
        // loading them again.
        modTavrin::ReleaseCodeLookups();
        modTavrin::LoadCodeLookups();
        // A failed comparison returns early, and the guard still removes the rows and the loaded
        // lists, which later tests would otherwise meet.
        const auto cleanUp = qScopeGuard([] {
            dbsupport::exec("delete from tvn_priority");
            modTavrin::ReleaseCodeLookups();
        });
        frmDocumentWO* wo = openOrder();
        QVERIFY(wo);
        // Where every field and frame of the first tab stands.
        const auto places = [wo] {
            // Gives one line for each visible field or frame, with its name, position and size, so
            // a difference between two lists names the widget that moved. Hidden widgets are
            // skipped.
            QStringList out;
            for (QWidget* w : wo->SSTab1->widget(0)->findChildren<QWidget*>())
                if ((qobject_cast<fpField*>(w) || qobject_cast<QGroupBox*>(w)) && w->isVisible())
                    out << w->objectName() + ":" + QString("%1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
            return out;
        };
        wo->fptPri->SetText("1");
        QApplication::processEvents();
        const QStringList before = places();
        // The field is one line high, which makes it the measure for the label: a second line of
        // text would make the label taller.
        const int lineHeight = wo->fptPri->height();
        // Codes 2 and 5 have longer descriptions than the "Emergency" measured first, 9 is not in
        // the table, and the last one is empty.
        for (const char* code : {"2", "5", "9", ""}) {
            wo->fptPri->SetText(code);
            QApplication::processEvents();
            QCOMPARE(places(), before);
            QCOMPARE(wo->lblPriDesc->height(), lineHeight);
            QVERIFY(!wo->lblPriDesc->wordWrap());
            // Beside the field, inside the row: the whole text stays for the save's check.
            QCOMPARE(wo->lblPriDesc->y(), wo->fptPri->y());
            QVERIFY(wo->lblPriDesc->geometry().right() <= wo->fptBldg->geometry().right() + 30);
        }
        // The loop ended with the empty code, so an empty priority is shown as invalid too.
        QCOMPARE(wo->lblPriDesc->text(), QString("* INVALID *"));
        wo->fptPri->SetText("5");
        QCOMPARE(wo->lblPriDesc->text(), QString("Scheduled - when convenient"));
        // The tooltip carries the full description, for when the label has too little room to show
        // it.
        QCOMPARE(wo->lblPriDesc->toolTip(), QString("Scheduled - when convenient"));
    }

    void widthsWrittenOnlyAfterAChange()
    {
        const QString key = gsRegKey + "\\Forms\\WO";
        frmDocumentWO* wo = openOrder();
        QVERIFY(wo);
        QCOMPARE(wo->spdWR->ColWidth(8), 14.3);
        QVERIFY(wo->Unload());
        QApplication::processEvents();
        // The third argument comes back when the value is absent, so "none" proves that closing
        // wrote nothing. Each column's width is stored under C and its number.
        QCOMPARE(modRegfunctions::GetRegValue(key, "C8", "none").toString(), QString("none"));
        wo = openOrder();
        wo->spdWR->SetColWidth(3, 30);
        // Setting a width from code is not enough to have it stored; this flag is what the window
        // looks at when it closes.
        wo->spdWR->SetUserChangedWidths(true);   // as a drag of the column border does
        QVERIFY(wo->Unload());
        QApplication::processEvents();
        // Compared as a number, so the way the width is written as text doesn't matter.
        QCOMPARE(modRegfunctions::GetRegValue(key, "C3", "none").toString().toDouble(), 30.0);
        wo = openOrder();
        QCOMPARE(wo->spdWR->ColWidth(3), 30.0);
    }
};

QTEST_MAIN(tst_widget_workorder)
#include "tst_widget_workorder.moc"

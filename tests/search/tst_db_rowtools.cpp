// The search window's row popup commands with a main window and a real
// database, on every engine: Close Out refuses a request without order and
// opens the close-out window on an order; Assign and the chooser receive the
// selected request rows only; a closed-out order's rows leave the grid and
// the count line; a request window closed leaves the print tools on its row.
#include "core/ChildForm.h"
#include "core/MainWindowLink.h"
#include "core/ProjectWindows.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "search/SearchResults.h"
#include "search/frmSearch.h"
#include "shell/frmMain.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ResultGrid.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "workorder/frmAssignResources.h"
#include "workorder/frmCloseOut.h"
#include "workorder/frmNewWR.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

using dbsupport::exec;

class TestDbRowTools : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;
    std::unique_ptr<testsupport::ScriptedPresenter> boxes;
    std::unique_ptr<frmMain> main;

    frmSearch* openSearch()
    {
        frmSearch* search = frmSearch::Load();
        if (!search->Show())
            return nullptr;
        // Order 40 and its request 1, a request without order, request 2 of order 41.
        modSearchResults::ResetResultGlobals();
        modSearchResults::AppendResult(SearchResultRow{"40", "40", "WO", {}, {}, {}, {}});
        modSearchResults::AppendResult(SearchResultRow{"1", "40", "WR", "Completed", "Com", {}, {}});
        modSearchResults::AppendResult(SearchResultRow{"3", "", "WR", "Requested", "R", {}, {}});
        modSearchResults::AppendResult(SearchResultRow{"2", "41", "WR", "Completed", "Com", {}, {}});
        search->spdResults->SetItemCount(glResultCount);
        return search;
    }

    // Orders 40 (request 1), 41 (request 2) and 99, the latest (request 100,
    // the latest); request 3 has no order.
    bool seedOrders(const QString& engine)
    {
        if (!dbsupport::useEngine(engine))
            return false;
        exec("delete from WRCF; delete from WR; delete from WO; delete from HWO; delete from HWR; "
             "insert into WO (wo_id) values (40); insert into WO (wo_id) values (41); "
             "insert into WO (wo_id) values (99); "
             "insert into WR (wr_id, wo_id, status) values (1, 40, 'Com'); "
             "insert into WR (wr_id, wo_id, status) values (2, 41, 'Com'); "
             "insert into WR (wr_id, status) values (3, 'R'); "
             "insert into WR (wr_id, wo_id, status) values (100, 99, 'R')");
        return true;
    }

private slots:
    void cleanupTestCase() { dbsupport::closeAll(); }
    void init()
    {
        boxes = std::make_unique<testsupport::ScriptedPresenter>();
        testsupport::ResetProgramState();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
        main = std::make_unique<frmMain>();
        main->bFirstActivation = false;
        main->showNormal();
    }
    void cleanup()
    {
        ProjectWindows::CloseAll();
        main.reset();
        QApplication::processEvents();
        frmMain::SetProjectSteps({}, {});
        boxes.reset();
    }

    void rowCommands_data() { dbsupport::engineColumn(); }
    void rowCommands()
    {
        QFETCH(QString, engine);
        if (!seedOrders(engine))
            return;
        frmSearch* search = openSearch();
        QVERIFY(search);
        boxes->clear();

        // Close Out on a request without order: the two-line message, no window.
        glClickedRow = 3;
        search->atbWR_ToolClick("mnuCloseOut");
        QCOMPARE(boxes->texts().size(), 1);  // only the refusal
        QVERIFY2(boxes->texts().first().startsWith(
            "The Work Request must have a Work Order assigned to it to be closed-out."),
                 qPrintable(boxes->texts().join("\n")));
        QVERIFY(!frmCloseOut::Instance());

        // On the order row: the window on order 40, the flag set while it is open.
        glClickedRow = 1;
        search->atbWR_ToolClick("mnuCloseOut");
        frmCloseOut* w = frmCloseOut::Instance();
        QVERIFY(w);
        QCOMPARE(w->sKey, QString("40"));
        QVERIFY(gbCloseOutFromSearch);
        QTRY_COMPARE(w->windowTitle(), QString("Close Out Work Order 40"));
        QCOMPARE(w->BlockingState(), QString());
        w->cmdCloseOut->click();
        // The order's rows leave the grid; the others stay.
        QTRY_COMPARE(search->spdResults->ItemCount(), 2);
        QCOMPARE(gaResults.at(1).sID + gaResults.at(2).sID, QString("32"));
        QCOMPARE(dbsupport::current()->value("select wo_id from HWO"), QString("40"));
        QVERIFY(w->Unload());
        QApplication::processEvents();
        QVERIFY(!gbCloseOutFromSearch);

        // Assign with an order row selected first: the request rows only.
        modSearchResults::ResetResultGlobals();
        for (const auto& r : {SearchResultRow{"41", "41", "WO", {}, {}, {}, {}},
                              SearchResultRow{"3", "", "WR", {}, {}, {}, {}},
                              SearchResultRow{"2", "41", "WR", {}, {}, {}, {}}})
            modSearchResults::AppendResult(r);
        search->spdResults->SetItemCount(glResultCount);
        search->spdResults->SelectItem(1);
        search->spdResults->SelectItem(2, true);
        search->spdResults->SelectItem(3, true);
        glClickedRow = 1;
        search->atbWR_ToolClick("mnuAssignResources");
        frmAssignResources* assign = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<frmAssignResources*>(top))
                assign = a;
        QVERIFY(assign);
        QCOMPARE(assign->sSelected, QString("WR;3,2"));
        QTRY_COMPARE(assign->RequestCount(), 2);
        assign->close();

        // The chooser in its linking face on the same rows.
        testsupport::ModalAnswers answers;
        QString handed;
        answers.on<frmNewWR>([&handed](frmNewWR* d) {
            handed = d->sSelected;
            d->cmdCancel->click();
        });
        search->atbWR_ToolClick("mnuCreateWO");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(handed, QString("WR;3,2"));

        // No request row selected: neither opens.
        search->spdResults->SelectItem(1);
        search->atbWR_ToolClick("mnuCreateWO");
        search->atbWR_ToolClick("mnuAssignResources");
        QApplication::processEvents();
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frmAssignResources*>(top) || !top->isVisible());
    }

    // What the list shows after the windows it opened have done their work.
    void theListAfterARequestWindowAndACloseOut_data() { dbsupport::engineColumn(); }
    void theListAfterARequestWindowAndACloseOut()
    {
        QFETCH(QString, engine);
        if (!seedOrders(engine))
            return;
        exec("insert into WR (wr_id, wo_id, status) values (4, 40, 'Com')");
        frmSearch* search = frmSearch::Load();
        QVERIFY(search->Show());
        QApplication::processEvents();
        // The same search twice: the second one's rows follow the first's.
        search->ClearSearchResults();
        search->cmdSearch_Click();
        search->cmdSearch_Click();
        QCOMPARE(search->txtProgressResults->text(), QString("New search items: 5  (Total: 10)"));
        qint32 row1 = 0;
        for (qint32 r = 1; r <= glResultCount; ++r)
            if (gaResults.at(r).sID == "1")
                row1 = r;   // the second search's row of request 1
        QVERIFY(row1 > 5);

        // Without it, closing the request window left the print tools off
        // while its row stayed selected, and clicking the row again changed nothing.
        const QStringList printTools = {"mnuPrint", "mnuPrintPreview", "mnuPrintAttach", "mnuPrintPreviewAttach"};
        const auto toolsOn = [&] {
            int on = 0;
            for (const QString& t : printTools)
                on += main->atbMain->IsEnabled(t) ? 1 : 0;
            return on;
        };
        search->spdResults->SelectItem(row1);
        QCOMPARE(toolsOn(), 4);
        search->cmdOpen_Click();
        QApplication::processEvents();
        auto* request = qobject_cast<frmDocument*>(MainLink::ActiveChild());
        QVERIFY(request);
        QCOMPARE(request->sKey, QString("1"));
        QVERIFY(request->Unload());
        QApplication::processEvents();
        QCOMPARE(MainLink::ActiveChild(), static_cast<ChildForm*>(search));
        QCOMPARE(search->spdResults->CurrentItem(), row1);
        QCOMPARE(toolsOn(), 4);
        QCOMPARE(gsCurDocType, QString("WR"));
        QCOMPARE(glCurWRID, 1);

        // Without it, the count line still said 10 rows after the close-out
        // had taken order 40's four rows out of the list.
        glClickedRow = row1;
        search->atbWR_ToolClick("mnuCloseOut");
        frmCloseOut* w = frmCloseOut::Instance();
        QVERIFY(w);
        QTRY_COMPARE(w->windowTitle(), QString("Close Out Work Order 40"));
        QCOMPARE(w->BlockingState(), QString());
        w->cmdCloseOut->click();
        QTRY_COMPARE(search->spdResults->ItemCount(), 6);
        QCOMPARE(search->txtProgressResults->text(), QString("New search items: 3  (Total: 6)"));
        QVERIFY(w->Unload());
    }
};

QTEST_MAIN(TestDbRowTools)
#include "tst_db_rowtools.moc"

// The view report window on screen (offscreen): the control bar, the zoom
// after each activation, Setup, and a view file that closes the window; the
// reports command opening the explorer.

#include "core/CommandTable.h"
#include "core/modTavrin.h"
#include "platform/printers.h"
#include "reports/PrintControlBar.h"
#include "reports/ViewReport.h"
#include "reports/frmReportExplorer.h"
#include "reports/frmReportView.h"
#include "reports/modMenusReports.h"
#include "tests/reports/ViewTestSupport.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/PrintPreview.h"
#include "widgets/PrintSurface.h"
#include "widgets/Twips.h"

#include <QPushButton>
#include <QLabel>
#include <QtTest>

// Shows the report window over view files written to a test folder, with the dictionary and rows
// served from memory. initTestCase() writes the files and points gsAfmPath at them once for all
// tests; window() then builds a fresh window for each test that needs one. The report is built
// after the window is shown, so tests wait for pages or the control bar before checking anything.
// One test feeds a broken view file and expects the window to close itself.
class TestWidgetReportView : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;

    // A window over a view of `rows` rows read from memory.
    std::unique_ptr<frmReportView> window(int rows)
    {
        auto w = std::make_unique<frmReportView>();
        w->sViewPath = "list";
        viewtest::FakeDictionary d;
        d.field("wr.wr_id", "Code", 9, 25, "4", 0, 0, 1).field("wr.status", "Status", 20);
        // The dictionary and the row source must be in place before the window is shown, since
        // that is when the report starts to use them.
        w->report->dictionary = std::make_unique<viewtest::FakeDictionary>(d);
        viewtest::FakeRows r;
        for (int i = 0; i < rows; ++i)
            r.row({{"wr_id", QString::number(i)}, {"status", "A"}});
        // Captures the rows by value, so they outlive this method, and hands out a new copy per
        // call, so a repeated query starts again at the first row.
        w->report->rowsFor = [r](const QString&) { return std::make_unique<viewtest::FakeRows>(r); };
        return w;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        testsupport::ResetProgramState();
        env->writeFile("AFM/Schema/Common/list.avw", "Avw.StartDef \"wr\"\r\nAvw.AddOwner \"wr\", 0\r\n"
                                                      "Avw.FldOn \"wr.wr_id\"\r\nAvw.FldOn \"wr.status\"\r\n");
        // Has no StartDef line and no fields; the window must refuse it.
        env->writeFile("AFM/Schema/Common/bad.avw", "Avw.AddOwner \"wr\"\r\n");
        gsAfmPath = env->root() + "/AFM/";
    }

    void controlBarAndZoom()
    {
        // Enough rows to run over more than one page, which the page button checks need; the wait
        // below relies on it too.
        auto w = window(200);
        int setups = 0;
        // Counts each call but accepts only the title "Page Setup", so another title would act
        // like a cancelled set-up.
        platform::printers::setPageSetupHook([&](QWidget*, const QString& title, int&) {
            ++setups;
            return title == QLatin1String("Page Setup");
        });
        w->show();
        QTRY_VERIFY(w->vsP->PageCount() > 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("Print Preview"));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        PrintControlBar& bar = *w->picPrinterControlBar;
        QTRY_VERIFY(bar.isVisible());
        QCOMPARE(w->vsP->Zoom(), 100);
        QVERIFY(w->preview->isVisible());
        // This window's places.
        QCOMPARE(bar.cmdPage[0]->x(), widgets::TwipsToPixels(1080));
        QCOMPARE(bar.cmdSetup->x(), widgets::TwipsToPixels(5280));
        QCOMPARE(bar.cmdClose->x(), widgets::TwipsToPixels(6360));
        QCOMPARE(bar.cmdSetup->text(), QStringLiteral("Setup"));
        // Page 1 of several.
        QVERIFY(!bar.cmdPage[0]->isEnabled() && !bar.cmdPage[1]->isEnabled());
        QVERIFY(bar.cmdPage[2]->isEnabled() && bar.cmdPage[3]->isEnabled());
        // Moves the zoom off 100, so that the return to 100 after Setup proves something; the same
        // is done again before the activation below.
        bar.cmdZoom_Click(1);
        QCOMPARE(w->vsP->Zoom(), 90);
        // Kept to show that a later activation doesn't append the report a second time to the
        // pages already there.
        const int pages = w->vsP->PageCount();
        // Setup: the dialog, then the window activated again at zoom 100 with
        // the document as built.
        bar.cmdSetup->click();
        QCOMPARE(setups, 1);
        QCOMPARE(w->vsP->Zoom(), 100);
        QCOMPARE(w->vsP->PageCount(), pages);
        bar.cmdZoom_Click(1);
        QEvent activate(QEvent::WindowActivate);
        // sendEvent() delivers at once, so the results can be checked on the next line without
        // waiting.
        QApplication::sendEvent(w.get(), &activate);
        QCOMPARE(w->vsP->Zoom(), 100);
        QCOMPARE(w->vsP->PageCount(), pages);
        QCOMPARE(bar.lblZoom->text(), QStringLiteral("100"));
        // The hook refers to the local counter, so it is taken out before the test returns.
        platform::printers::setPageSetupHook({});
        bar.cmdClose->click();
        QVERIFY(!w->isVisible());
    }

    void onePageDisablesEveryPageButton()
    {
        auto w = window(1);
        w->show();
        QTRY_VERIFY(w->picPrinterControlBar->isVisible());
        for (QPushButton* b : w->picPrinterControlBar->cmdPage)
            QVERIFY(!b->isEnabled());
        w->reject();
    }

    void anInvalidFileClosesTheWindow()
    {
        testsupport::ScriptedPresenter boxes;
        auto w = window(3);
        w->sViewPath = "bad";
        // Ends exec() if the window fails to close itself; bClosedByReport then shows the
        // difference. With the window as context, the timer is dropped when the window is
        // destroyed early.
        QTimer::singleShot(5000, w.get(), [&] { w->reject(); });   // a window that stayed: the test fails below
        w->exec();
        QVERIFY(w->bClosedByReport);
        // Exactly one message: the refused file must not be reported again while the window
        // closes.
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.last().text.contains("Invalid View File."));
        // The three rows on offer must not reach the page, because the view is refused before
        // anything is printed.
        QCOMPARE(w->vsP->PageCount(), 0);
    }

    void reportsCommandIsRegistered()
    {
        CommandTable table;
        modMenus::RegisterReportCommands(table);
        QVERIFY(table.Has("mnuReports"));
    }
};

QTEST_MAIN(TestWidgetReportView)
#include "tst_widget_reportview.moc"

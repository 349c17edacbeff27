// The print windows as a user drives them: the preview's control bar on one-
// and three-page documents, its zoom steps, Print that leaves the preview open,
// the print dialog's captions by mode, what its buttons store, Setup with a
// scripted printer set-up, the default printer on a first run, and the print
// commands of the shell (the save question, the attachment-only prints).

#include "core/ChildForm.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "platform/printers.h"
#include "reports/PrintControlBar.h"
#include "reports/frmPrintDialog.h"
#include "reports/frmPrintWO.h"
#include "reports/modMenusPrint.h"
#include "shell/frmMain.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/PrintSurface.h"
#include "tests/support/ProgramState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

QString printerValue(const QString& name)
{
    return modRegfunctions::GetRegValue(gsRegKey + "\\Printer", name, "<none>").toString();
}

// The folder is shared by all tests of the class and isn't emptied between them, so callers
// compare the count before and after a print instead of expecting a fixed number.
QStringList pdfFiles(const QString& dir)
{
    return QDir(dir).entryList({"*.pdf"}, QDir::Files);
}

// A changed document window for the save question.
class DirtyForm : public ChildForm {
public:
    DirtyForm() : ChildForm("DirtyForm") { setWindowTitle("Work Request 12"); }
    // Stays dirty even after SaveData(), so a second print command asks the save question again;
    // the saves counter then tells a Yes from a No.
    bool FormDirty() const override { return true; }
    void SaveData() override { ++saves; }
    int saves = 0;
};

} // namespace

class TestPrintWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> boxes;
    // Lives as long as the test object, so the path put into the environment once in
    // initTestCase() stays valid for each test.
    QTemporaryDir pdfDir;

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("TAVRIN_PDF_DIR", pdfDir.path().toLocal8Bit());
    }

    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        boxes = std::make_unique<testsupport::ScriptedPresenter>();
        testsupport::ResetProgramState();
        modTavrin::ResetOptions();
        gsPrinterDevice.clear();
        giPrintOrientation = 1;
        giPrintWO = 1;
        giPrintAttach = 1;
        // printerValue() builds its path from this key, so the dialog and the checks read the same
        // place.
        gsRegKey = "Software\\Halvern\\Tavrin";
        platform::printers::setCatalogue({});
        platform::printers::setPageSetupHook({});
    }

    // Runs after a failed test too. The scripted page set-up and report printer capture locals of
    // their test by reference, so they must be gone before another test can reach them.
    void cleanup()
    {
        platform::printers::setCatalogue({});
        platform::printers::setPageSetupHook({});
        modMenusPrint::SetCustomReportPrinter({});
        boxes.reset();
        env.reset();
    }

    void controlBarStates_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("page");
        // One flag per page button, in the order of cmdPage[0] to cmdPage[3]. A single page is
        // first and last at once, which is why its row has all four off.
        QTest::addColumn<QList<bool>>("enabled"); // |< < > >|
        QTest::newRow("one page") << 1 << 1 << QList<bool>{false, false, false, false};
        QTest::newRow("three, first") << 3 << 1 << QList<bool>{false, false, true, true};
        QTest::newRow("three, middle") << 3 << 2 << QList<bool>{true, true, true, true};
        QTest::newRow("three, last") << 3 << 3 << QList<bool>{true, true, false, false};
    }
    void controlBarStates()
    {
        QFETCH(int, pages);
        QFETCH(int, page);
        QFETCH(QList<bool>, enabled);
        PrintSurface s;
        s.StartDoc();
        // StartDoc() already gives page 1, so the loop adds one page fewer than asked: for pages =
        // 3 it runs with i = 1 and 2.
        for (int i = 1; i < pages; ++i)
            s.NewPage();
        s.EndDoc();
        PrintControlBar bar;
        bar.setSurface(&s);
        s.setPreviewPage(page);
        // The page was set on the surface and not through the bar, so the bar is refreshed before
        // its buttons and label are read.
        bar.UpdateControlBar();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(bar.cmdPage[i]->isEnabled(), enabled[i]);
        QCOMPARE(bar.lblPage->text(), QString::number(page));
        // The page buttons move as their labels say.
        bar.cmdPage[3]->setEnabled(true);
        // click() does nothing on a disabled button, and this one is off on the last page; it is
        // enabled first so that the jump is tried in every row.
        bar.cmdPage[3]->click();
        QCOMPARE(s.PreviewPage(), pages);
        bar.cmdPage[0]->setEnabled(true);
        bar.cmdPage[0]->click();
        QCOMPARE(s.PreviewPage(), 1);
    }

    void zoomSteps_data()
    {
        QTest::addColumn<int>("from");
        // Index into cmdZoom: 0 goes to the smallest zoom, 1 a step down, 2 a step up, 3 to the
        // largest.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("to");
        QTest::newRow("80 up") << 80 << 2 << 90;
        QTest::newRow("80 down") << 80 << 1 << 70;
        QTest::newRow("50 down") << 50 << 1 << 40;
        // A step from an in-between zoom lands on the next ten: 45 goes to 50, not 55.
        QTest::newRow("45 up") << 45 << 2 << 50;
        // A full step would give 5, below the lowest zoom of 10.
        QTest::newRow("15 down stops at 10") << 15 << 1 << 10;
        QTest::newRow("smallest") << 80 << 0 << 10;
        QTest::newRow("largest") << 80 << 3 << 400;
    }
    void zoomSteps()
    {
        QFETCH(int, from);
        QFETCH(int, button);
        QFETCH(int, to);
        PrintSurface s;
        s.StartDoc();
        s.EndDoc();
        PrintControlBar bar;
        bar.setSurface(&s);
        s.setZoom(from);
        bar.UpdateControlBar();
        // Calls the handler directly, so the step doesn't depend on whether the button is enabled.
        bar.cmdZoom_Click(button);
        QCOMPARE(s.Zoom(), to);
        QCOMPARE(bar.lblZoom->text(), QString::number(to));
        // The end buttons go off at their own limit: at 10 the smallest button is off and the
        // largest on, at 400 the other way round.
        QCOMPARE(bar.cmdZoom[0]->isEnabled(), to > 10);
        QCOMPARE(bar.cmdZoom[3]->isEnabled(), to < 400);
    }

    void thePreviewOpensAt80OnPage1AndPrintKeepsItOpen()
    {
        // No document named: the preview holds the heading page alone.
        const QStringList before = pdfFiles(pdfDir.path());
        testsupport::ModalAnswers answers;
        int zoom = 0, page = 0, pages = 0;
        bool firstOff = true, stillOpen = false;
        // Runs while mpPrint() is still waiting on the window. The values go into locals because
        // the window can't be relied on once the call has returned.
        answers.on<frmPrintWO>([&](frmPrintWO* f) {
            zoom = f->vsP->Zoom();
            page = f->vsP->PreviewPage();
            pages = f->vsP->PageCount();
            firstOff = !f->picPrinterControlBar->cmdPage[0]->isEnabled() && !f->picPrinterControlBar->cmdPage[1]->isEnabled();
            QCOMPARE(f->windowTitle(), QString("Print Work Order"));
            QVERIFY(f->windowState() & Qt::WindowMaximized);
            f->picPrinterControlBar->cmdPrint->click();
            // Read straight after the click and before Escape, so a print that closed the preview
            // would show up as false.
            stillOpen = f->isVisible();
            // Closes the preview; without it mpPrint() would go on waiting.
            QTest::keyClick(f, Qt::Key_Escape);
        });
        modMenusPrint::mpPrint(false, false, QString());
        // Fails with the names of the windows that never appeared, which would otherwise show up
        // as puzzling zeros in the checks below.
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(zoom, 80);
        QCOMPARE(page, 1);
        QCOMPARE(pages, 1);
        QVERIFY(firstOff);
        QVERIFY(stillOpen);
        // No printer is installed: the print went into one new PDF file.
        QCOMPARE(pdfFiles(pdfDir.path()).size(), before.size() + 1);
    }

    void dialogCaptionsByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("printMode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("button");
        QTest::newRow("print") << 0 << true << "Print" << "Print";
        QTest::newRow("preview") << 0 << false << "Preview" << "&Preview";
        // Mode 1 outranks bPrintMode: both set-up rows expect the same caption and button.
        QTest::newRow("set-up") << 1 << true << "Print Setup" << "OK";
        QTest::newRow("set-up over preview") << 1 << false << "Print Setup" << "OK";
    }
    void dialogCaptionsByMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, printMode);
        QFETCH(QString, caption);
        QFETCH(QString, button);
        frmPrintDialog dlg;
        // Both fields are set after construction, so the dialog can settle its captions no earlier
        // than exec(); the handler therefore reads them while it is open.
        dlg.iMode = qint16(mode);
        dlg.bPrintMode = printMode;
        QString seenCaption, seenButton;
        testsupport::ModalAnswers answers;
        answers.on<frmPrintDialog>([&](frmPrintDialog* d) {
            seenCaption = d->windowTitle();
            seenButton = d->cmdPrint->text();
            d->cmdClose->click();
        });
        dlg.exec();
        QVERIFY(answers.done());
        QCOMPARE(seenCaption, caption);
        QCOMPARE(seenButton, button);
        QVERIFY(dlg.bCancel);
    }

    void printStoresTheFourStringsCloseNothing()
    {
        // Each printer is a name with its port, and the last string names the default one.
        platform::printers::setCatalogue([] {
            return platform::printers::Catalogue{{{"Shop", "Basement"}, {"Office", "Room 201"}}, "Office"};
        });
        // Close: nothing stored, nothing changed.
        {
            // The inner block destroys this dialog before the second is built, so the second
            // starts from what was really kept.
            frmPrintDialog dlg;
            QCOMPARE(dlg.cmbCurPrinter->currentText(), QString("Office")); // a first run takes the default
            QCOMPARE(dlg.lblDefaultPrinter->text(), QString("Office"));
            QCOMPARE(dlg.lblDefaultPort->text(), QString("Room 201"));
            dlg.chkAttach->click();
            // The buttons work without exec(): their handlers run on a dialog that was never
            // shown.
            dlg.cmdClose->click();
            QVERIFY(dlg.bCancel);
        }
        // The untick above reached neither the registry nor giPrintAttach, so the ticks take
        // effect with Print alone.
        QCOMPARE(printerValue("DeviceName"), QString("<none>"));
        QCOMPARE(giPrintAttach, qint16(1));
        // Print: the four values as strings.
        frmPrintDialog dlg;
        dlg.cmbCurPrinter->setCurrentText("Shop");
        dlg.chkPWO->click();
        dlg.cmdPrint->click();
        QVERIFY(!dlg.bCancel);
        QCOMPARE(printerValue("DeviceName"), QString("Shop"));
        QCOMPARE(printerValue("Orientation"), QString("1"));
        QCOMPARE(printerValue("PrintAttach"), QString("1"));
        // One click unticked chkPWO, so it is stored as "0", while the untouched attachment flag
        // stays "1".
        QCOMPARE(printerValue("PrintWO"), QString("0"));
        QCOMPARE(gsPrinterDevice, QString("Shop"));
        QCOMPARE(giPrintWO, qint16(0));
    }

    void noPrinterGivesEmptyDefaults()
    {
        platform::printers::setCatalogue([] { return platform::printers::Catalogue{}; });
        frmPrintDialog dlg;
        QVERIFY(dlg.lblDefaultPrinter->text().isEmpty());
        QVERIFY(dlg.lblDefaultPort->text().isEmpty());
        QCOMPARE(dlg.cmbCurPrinter->count(), 0);
        dlg.cmdPrint->click();
        QCOMPARE(printerValue("DeviceName"), QString(""));
    }

    void setupShowsTheStoredFlagsAgain_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("orientation");
        QTest::newRow("OK landscape") << true << "Landscape";
        QTest::newRow("Cancel leaves it") << false << "Portrait";
    }
    void setupShowsTheStoredFlagsAgain()
    {
        QFETCH(bool, ok);
        QFETCH(QString, orientation);
        QString title;
        // The hook gets the orientation by reference and returns whether the user accepted. It
        // changes o to 2 just for OK, so a cancelled set-up leaves 1, shown as Portrait.
        platform::printers::setPageSetupHook([&](QWidget*, const QString& t, int& o) {
            title = t;
            if (ok)
                o = 2;
            return ok;
        });
        frmPrintDialog dlg;
        QCOMPARE(dlg.lblOrientation->text(), QString("Portrait"));
        dlg.chkAttach->click();
        QVERIFY(!dlg.chkAttach->isChecked());
        // The untick above was never stored. Setup loads the stored flags again, so the tick is
        // back afterwards and Print writes PrintAttach as "1".
        dlg.cmdSetup->click();
        QCOMPARE(title, QString("Print Setup"));
        QVERIFY(dlg.chkAttach->isChecked());
        QCOMPARE(dlg.lblOrientation->text(), orientation);
        dlg.cmdPrint->click();
        QCOMPARE(printerValue("PrintAttach"), QString("1"));
        QCOMPARE(printerValue("Orientation"), ok ? QString("2") : QString("1"));
    }

    void printCommandsOfTheShell()
    {
        // Empty steps keep the main window from running real project steps in this test.
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
        frmMain main;
        main.bFirstActivation = false;
        main.show();
        auto* doc = new DirtyForm;
        QVERIFY(doc->Show());
        main.mdiArea->setActiveSubWindow(doc->SubWindow());
        // The type picks which id becomes the print key: with "WR" it is glCurWRID, so gsPrintKey
        // ends as "12" and the 30 of the work order isn't used.
        gsCurDocType = "WR";
        glCurWRID = 12;
        glCurWOID = 30;
        boxes->answer(6); // Yes, save
        testsupport::ModalAnswers answers;
        // Closing the dialog cancels the print, yet the save has already happened and gsPrintType
        // and gsPrintKey are already set.
        answers.on<frmPrintDialog>([](frmPrintDialog* d) { d->cmdClose->click(); });
        giPrintWO = 1;
        main.atbMain_ToolClick("mnuPrintPreviewAttach");
        QVERIFY(answers.done());
        QCOMPARE(boxes->texts().value(0), QString("Would you like to save before previewing?"));
        QCOMPARE(doc->saves, 1);
        QCOMPARE(gsPrintType, QString("WR"));
        QCOMPARE(gsPrintKey, QString("12"));
        QCOMPARE(giPrintWO, qint16(1));

        // The attachment prints give giPrintWO back also when the print fails.
        gsOptCustomWO = "C";
        // Neither 0 nor 1, so a report printer that was never called can't pass the check on this
        // value.
        qint16 during = -1;
        // Stands in for the report, notes giPrintWO while the print is under way, then fails. The
        // flag must be 0 at that moment and 1 again after the exception has passed through
        // mpPrintCurrent().
        modMenusPrint::SetCustomReportPrinter([&](bool, const QString&) {
            during = giPrintWO;
            throw std::runtime_error("report failed");
        });
        // Answers No: the print goes on, and the save count stays at the 1 from the preview.
        boxes->answer(7);
        try {
            modMenusPrint::mpPrintCurrent(true, true);
            QFAIL("the report's failure was lost");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(boxes->texts().value(1), QString("Would you like to save before printing?"));
        QCOMPARE(during, qint16(0));
        QCOMPARE(giPrintWO, qint16(1));
        QCOMPARE(doc->saves, 1);
        doc->Unload(false);
        // cleanup() doesn't touch the project steps, so the test takes its own out.
        frmMain::SetProjectSteps({}, {});
    }
};

QTEST_MAIN(TestPrintWindows)
#include "tst_widget_printwindows.moc"

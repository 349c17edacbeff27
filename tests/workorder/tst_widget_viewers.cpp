// The memo dialog and the linked-image window: the memo's two modes and the
// ways it closes, the image window's identity by caption, its zoom steps, a
// missing file, pan mode at activation, the rubber-band zoom, and printing the
// shown part on exactly one page.

#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinWindows.h"
#include "platform/printers.h"
#include "reports/modMenusPrint.h"
#include "shell/frmMain.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ImageView.h"
#include "widgets/ToolBarHost.h"
#include "workorder/frmDocumentImage.h"
#include "workorder/frmViewMemo.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The number of pages in a PDF file written by Qt.
int pdfPageCount(const QString& path)
{
    // Counts page objects by searching the raw file, so it relies on page dictionaries standing
    // there as plain text. Latin-1 turns each byte into one character, which keeps binary streams
    // from upsetting the decoding. The lookahead leaves out "/Type /Pages", the page tree's own
    // node, which would otherwise add one to a one-page file. A file that can't be opened gives
    // -1, which no expected count matches.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// Ways to end the memo. Close means a click on cmdClose, whose caption changes with the mode,
// while CloseBox goes through the widget's close().
enum class MemoClose { OK, Close, Escape, CloseBox };

} // namespace

// Lets QTest keep the enum in a data column and fetch it back through QVariant. The macro has to
// stand at global scope, so it can't move into the namespace above.
Q_DECLARE_METATYPE(MemoClose)

class TestViewers : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    // Members are destroyed in reverse order, so the main window goes before the presenter and the
    // presenter before the environment. cleanup() keeps the same order by hand.
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    std::unique_ptr<frmMain> main;
    // Lives as long as the test object, so the picture made once in initTestCase() serves all
    // tests. The directory and what was written there go with it.
    QTemporaryDir files;
    QString imagePath;

    QList<frmDocumentImage*> imageWindows() const
    {
        // Windows that are already unloading can still be in OpenForms(), so they are left out.
        // Otherwise a count taken soon after a close could be too high.
        QList<frmDocumentImage*> out;
        for (QWidget* w : modTavrin::OpenForms())
            if (auto* f = qobject_cast<frmDocumentImage*>(w); f && !f->IsUnloading())
                out << f;
        return out;
    }

    frmDocumentImage* openImage(const QString& key, const QString& path, const QString& link)
    {
        // Runs the pending events before returning, so that the callers look at a window whose
        // opening has settled. The result may also be a window that was open before, when the link
        // is the same.
        frmDocumentImage* f = frmDocumentImage::LoadImageDoc(key, path, link);
        QApplication::processEvents();
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A 400 x 200 picture, left half red, right half blue.
        QImage img(400, 200, QImage::Format_RGB32);
        // Fills the whole picture red first; the loops then overwrite columns 200 to 399 with
        // blue. Column 199 is therefore the last red one, which the rubber-band test uses as its
        // limit.
        img.fill(Qt::red);
        for (int y = 0; y < 200; ++y)
            for (int x = 200; x < 400; ++x)
                img.setPixel(x, y, qRgb(0, 0, 255));
        imagePath = files.filePath(QStringLiteral("pump room.png"));
        QVERIFY(img.save(imagePath));
    }

    void init()
    {
        // The environment and the presenter come first and the program state is reset before the
        // main window is built, so the window starts from the same globals in each test.
        env = std::make_unique<testsupport::TestEnvironment>();
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        testsupport::ResetProgramState();
        qputenv("TAVRIN_PDF_DIR", files.filePath(QStringLiteral("pdf")).toLocal8Bit());
        // An empty catalogue keeps the printers of the machine out of the tests. The print test
        // finds its output through lastPdfFile() instead.
        platform::printers::setCatalogue([] { return platform::printers::Catalogue{}; });
        // Replaces both project steps with ones that do nothing. This is done before the main
        // window exists, so its start can't run the real ones.
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
        main = std::make_unique<frmMain>();
        // Cleared before the window is shown, because showing and activating it is what brings the
        // first activation.
        main->bFirstActivation = false;
        main->showNormal();
        main->activateWindow();
        // The tests ask the MDI area for its active sub-window, and that depends on the top-level
        // window being active. Without the wait they would race the window system.
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }

    void cleanup()
    {
        // The main window goes while the presenter and the environment still exist, since closing
        // its children may need both. The events left over from that are run before anything else
        // is taken down.
        main.reset();
        QApplication::processEvents();
        // The project steps and the printer catalogue are held outside the test object, so both
        // are emptied here and init() sets them again for the next test.
        frmMain::SetProjectSteps({}, {});
        platform::printers::setCatalogue({});
        presenter.reset();
        env.reset();
    }

    void memoModes_data()
    {
        // Mode 0 edits and mode 1 views. Of the six rows, the OK row alone expects bCancel to be
        // false; leaving a memo that was merely viewed counts as cancelled too.
        QTest::addColumn<int>("mode");
        QTest::addColumn<MemoClose>("how");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("closeCaption");
        QTest::newRow("edit, OK") << 0 << MemoClose::OK << false << "Cancel";
        QTest::newRow("edit, Cancel") << 0 << MemoClose::Close << true << "Cancel";
        QTest::newRow("edit, close box") << 0 << MemoClose::CloseBox << true << "Cancel";
        QTest::newRow("view, Close") << 1 << MemoClose::Close << true << "Close";
        QTest::newRow("view, Esc") << 1 << MemoClose::Escape << true << "Close";
        QTest::newRow("view, close box") << 1 << MemoClose::CloseBox << true << "Close";
    }

    void memoModes()
    {
        QFETCH(int, mode);
        QFETCH(MemoClose, how);
        QFETCH(bool, cancelled);
        QFETCH(QString, closeCaption);

        frmViewMemo memo;
        memo.setWindowTitle(QStringLiteral("Edit Description"));
        // The mode is set before exec(), and its effects are read while the dialog is open, not
        // here.
        memo.iMode = qint16(mode);
        memo.fpmMain->setPlainText(QStringLiteral("Valve's seal"));
        bool readOnly = false, okShown = false;
        QString caption;
        testsupport::ModalAnswers answers;
        // This runs inside the modal loop of exec(). It records values rather than checking them,
        // because a failed QCOMPARE would return from the lambda before a button was pressed and
        // leave the dialog open.
        answers.on<frmViewMemo>([&](frmViewMemo* d) {
            readOnly = d->fpmMain->isReadOnly();
            // isVisible() is true only while the dialog itself is shown, so this has to be read
            // before the switch closes it.
            okShown = d->cmdOK->isVisible();
            caption = d->cmdClose->text();
            if (!readOnly)
                d->fpmMain->setPlainText(QStringLiteral("Valve's new seal"));
            switch (how) {
            case MemoClose::OK: d->cmdOK->click(); break;
            case MemoClose::Close: d->cmdClose->click(); break;
            case MemoClose::Escape: QTest::keyClick(d, Qt::Key_Escape); break;
            case MemoClose::CloseBox: d->close(); break;
            }
        });
        memo.exec();
        // Checked before the recorded values. If no memo had come up, readOnly, okShown and
        // caption would still hold their initial values and the comparisons below would mislead.
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(',')));
        QCOMPARE(readOnly, mode == 1);
        QCOMPARE(okShown, mode == 0);
        QCOMPARE(caption, closeCaption);
        QCOMPARE(memo.bCancel, cancelled);
    }

    void sameLinkComesForwardOtherLinkOpensAnother()
    {
        frmDocumentImage* a = openImage(QStringLiteral("1042"), imagePath, QStringLiteral("PH1"));
        QVERIFY(a);
        QCOMPARE(a->windowTitle(), QString("Linked Image PH1 for Work Request: 1042"));
        // The caption is also the window's identity. It is built from the link and the request
        // number but not from the file, so PH1 and PH2 below get two windows although both show
        // the same picture.
        QCOMPARE(a->WindowToolId(), a->windowTitle());
        frmDocumentImage* b = openImage(QStringLiteral("1042"), imagePath, QStringLiteral("PH2"));
        QVERIFY(b && b != a);
        QCOMPARE(main->mdiArea->activeSubWindow(), b->SubWindow());
        // Opening the first link again brings its window forward, no third window.
        QCOMPARE(openImage(QStringLiteral("1042"), imagePath, QStringLiteral("PH1")), a);
        QCOMPARE(main->mdiArea->activeSubWindow(), a->SubWindow());
        QCOMPARE(imageWindows().size(), 2);
        // Neither opening a second link nor coming back to the first shows a message.
        QVERIFY(presenter->shown.isEmpty());
    }

    void zoomSteps()
    {
        frmDocumentImage* f = openImage(QStringLiteral("7"), imagePath, QStringLiteral("A"));
        QVERIFY(f && f->leadMain->HasImage());
        QVERIFY(f->leadMain->IsFitMode());
        // Zoom In after the fit starts from the held factor, whatever the fit showed.
        f->ZoomIn();
        QVERIFY(!f->leadMain->IsFitMode());
        // The held factor is a percentage that starts at 100 and moves in steps of 10, so one Zoom
        // In gives 110. The view's transform is that number divided by 100, which is the 1.1 on
        // the next line.
        QCOMPARE(f->leadMain->ZoomFactor(), 110);
        QCOMPARE(f->leadMain->transform().m11(), 1.1);
        // Extents fits again and keeps the factor.
        f->ZoomExtents();
        QVERIFY(f->leadMain->IsFitMode());
        QCOMPARE(f->leadMain->ZoomFactor(), 110);
        // Starts one step above the lower limit: the first Zoom Out goes from 20 to 10, and the
        // second has to stay there instead of reaching 0, which would make the transform unusable.
        f->leadMain->SetZoomFactor(20);
        f->ZoomOut();
        QCOMPARE(f->leadMain->ZoomFactor(), 10);
        f->ZoomOut();   // at 10 nothing changes
        QCOMPARE(f->leadMain->ZoomFactor(), 10);
        QCOMPARE(f->leadMain->transform().m11(), 0.1);
    }

    void loadsTheLinkedFormats_data()
    {
        QTest::addColumn<QString>("suffix");
        // Scanned drawings come as TIFF (through the image-formats plugins).
        for (const char* s : {"tif", "jpg", "bmp", "png"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }

    void loadsTheLinkedFormats()
    {
        QFETCH(QString, suffix);
        // Only the size is compared after loading, because JPEG is lossy and the colours need not
        // come back exactly.
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString path = files.filePath(QStringLiteral("plan.") + suffix);
        // Saving needs a writer for the format, so a missing image plugin already shows here and
        // not first at the load.
        QVERIFY(img.save(path));
        // The view is used on its own, without a document window, so a failure points at the
        // loading itself.
        ImageView view;
        QString error;
        QVERIFY2(view.Load(path, &error), qPrintable(error));
        QCOMPARE(view.ImageSize(), QSize(64, 48));
    }

    void missingImageGivesItsMessage()
    {
        const QString gone = files.filePath(QStringLiteral("deleted.tif"));
        frmDocumentImage* f = openImage(QStringLiteral("9"), gone, QStringLiteral("X"));
        QVERIFY(f);
        // A missing file doesn't stop the window from opening: openImage() still returns one, with
        // an empty viewer, and one message is shown.
        QCOMPARE(presenter->shown.size(), 1);
        // The text separates its lines with \r alone. The comparison is exact, so changing these
        // to \n in the message would fail here.
        QCOMPARE(presenter->last().text, "The image " + gone + " cannot be found.\r\rCheck the image file name associated with this work request.\r");
        QVERIFY(!f->leadMain->HasImage());
        // The commands stay available and do nothing harmful on an empty viewer.
        for (const char* id : {"mnuZoomIn", "mnuZoomOut", "mnuZoomExtents", "mnuPan", "mnuZoomWindow"})
            QVERIFY(f->atbImage->Click(QString::fromLatin1(id)));
        // The count is still 1, so none of the five commands raised another message on the empty
        // viewer.
        QCOMPARE(presenter->shown.size(), 1);
    }

    void activationSwitchesPanOff()
    {
        frmDocumentImage* a = openImage(QStringLiteral("1"), imagePath, QStringLiteral("A"));
        frmDocumentImage* b = openImage(QStringLiteral("2"), imagePath, QStringLiteral("B"));
        // The second window was opened last and is the active one, so the first must be brought
        // forward before its Pan button is used.
        main->mdiArea->setActiveSubWindow(a->SubWindow());
        QVERIFY(a->atbImage->Click(QStringLiteral("mnuPan")));
        QVERIFY(a->leadMain->PanMode());
        QVERIFY(a->atbImage->State(QStringLiteral("mnuPan")));
        // Leaves the window and comes back, because pan mode is dropped at an activation and a
        // window that stays active gets none.
        main->mdiArea->setActiveSubWindow(b->SubWindow());
        main->mdiArea->setActiveSubWindow(a->SubWindow());
        QApplication::processEvents();
        QVERIFY(!a->leadMain->PanMode());
        // The view's mode and the button's pressed state are two separate things. If just one were
        // reset, the tool bar would show the wrong mode.
        QVERIFY(!a->atbImage->State(QStringLiteral("mnuPan")));
        // Pan toggles; Zoom Window turns it off.
        QVERIFY(a->atbImage->Click(QStringLiteral("mnuPan")));
        QVERIFY(a->atbImage->Click(QStringLiteral("mnuZoomWindow")));
        QVERIFY(!a->leadMain->PanMode());
    }

    void fitCentred_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("placed");
        // The smaller of the two ratios decides: 2550/400 = 6.375 against 3300/200 = 16.5. The
        // picture becomes 2550 x 1275, and half of the 2025 left over, 1012.5, is rounded up to
        // 1013.
        QTest::newRow("wide picture: width bounds") << QSize(2550, 3300) << QSize(400, 200) << QRect(0, 1013, 2550, 1275);
        // Here the height decides: 3300/400 = 8.25 gives a width of 825, and half of the remaining
        // 1725 is 862.5, rounded up to 863.
        QTest::newRow("tall picture: height bounds") << QSize(2550, 3300) << QSize(100, 400) << QRect(863, 0, 825, 3300);
        QTest::newRow("same shape fills the page") << QSize(3300, 2550) << QSize(660, 510) << QRect(0, 0, 3300, 2550);
        QTest::newRow("tiny picture grows") << QSize(2550, 3300) << QSize(3, 3) << QRect(0, 375, 2550, 2550);
        // A size of zero has no ratio to scale by, so the expected answer is a null rectangle.
        QTest::newRow("no picture: nothing") << QSize(2550, 3300) << QSize(0, 0) << QRect();
    }

    void fitCentred()
    {
        QFETCH(QSize, page);
        QFETCH(QSize, picture);
        QFETCH(QRect, placed);
        QCOMPARE(ImageView::FitCentred(page, picture), placed);
    }

    void rubberBandZoomAndPrintOfShownPart()
    {
        frmDocumentImage* f = openImage(QStringLiteral("5"), imagePath, QStringLiteral("P"));
        QVERIFY(f && f->leadMain->HasImage());
        ImageView* v = f->leadMain;
        // A band over the left (red) half's middle.
        const QPoint from = v->mapFromScene(QPointF(40, 60));
        const QPoint to = v->mapFromScene(QPointF(160, 140));
        // The events go to the viewport, which is where a graphics view receives the mouse.
        // mapFromScene() has already turned picture coordinates into viewport pixels under the
        // current fit.
        QTest::mousePress(v->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(v->viewport(), to);
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, to);
        QVERIFY(!v->IsFitMode());
        const QRect shown = v->ShownRect();
        // QRect::right() is the last column inside the rectangle, so anything below 200 is still
        // red.
        QVERIFY2(shown.right() < 200, "the zoom shows only the red half");
        // The band runs from (40, 60) to (160, 140). The rectangle checked here lies about 5
        // picture pixels inside it on each side, which leaves room for rounding to whole viewport
        // pixels.
        QVERIFY(shown.contains(QRect(45, 65, 110, 70)));

        // The transform and the two scroll bars together decide what part is seen, so all of them
        // are kept for comparison after the print.
        const QTransform before = v->transform();
        const QPoint scroll(v->horizontalScrollBar()->value(), v->verticalScrollBar()->value());
        giPrintOrientation = 2;
        QVERIFY(f->atbImage->Click(QStringLiteral("mnuPrint")));
        const QString pdf = platform::printers::lastPdfFile();
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(pdfPageCount(pdf), 1);
        // The view looks the same after printing.
        QCOMPARE(v->transform(), before);
        QCOMPARE(QPoint(v->horizontalScrollBar()->value(), v->verticalScrollBar()->value()), scroll);
        QCOMPARE(v->ShownRect(), shown);
    }

    void previewAttachmentsWithoutWorkOrderPages_data()
    {
        QTest::addColumn<QString>("docType");
        QTest::addColumn<QString>("printType");
        QTest::addColumn<QString>("printKey");
        QTest::newRow("request") << "WR" << "WR" << "5";
        QTest::newRow("order") << "WO" << "WO" << "12";
    }

    void previewAttachmentsWithoutWorkOrderPages()
    {
        QFETCH(QString, docType);
        QFETCH(QString, printType);
        QFETCH(QString, printKey);
        frmDocumentImage* f = openImage(QStringLiteral("5"), imagePath, QStringLiteral("P"));
        QVERIFY(f);
        // Both ids are set in both rows, so the key that comes out, 5 or 12, shows which one
        // gsCurDocType selected.
        gsCurDocType = docType;
        glCurWRID = 5;
        glCurWOID = 12;
        // Starts at 1 so that the switch to 0 during the preview and the return afterwards can
        // both be seen.
        giPrintWO = 1;
        // The custom report hook stands in for the printout and sees its settings.
        gsOptCustomWO = QStringLiteral("C");
        QList<std::tuple<bool, QString, qint16>> calls;
        // giPrintWO is copied at the moment of the call, since it has its old value again once the
        // click returns.
        modMenusPrint::SetCustomReportPrinter([&](bool print, const QString& keys) { calls.append({print, keys, giPrintWO}); });
        QVERIFY(f->atbImage->Click(QStringLiteral("mnuPrintPreviewAttach")));
        // The hook refers to the local list, so it must be gone before this function ends.
        modMenusPrint::SetCustomReportPrinter({});
        QCOMPARE(calls.size(), 1);
        QCOMPARE(std::get<0>(calls[0]), false);              // preview
        QCOMPARE(std::get<1>(calls[0]), QString());          // no key list
        QCOMPARE(std::get<2>(calls[0]), qint16(0));          // work-order pages off
        QCOMPARE(gsPrintType, printType);
        QCOMPARE(gsPrintKey, printKey);
        QCOMPARE(giPrintWO, qint16(1));                      // and back afterwards
    }
};

QTEST_MAIN(TestViewers)
#include "tst_widget_viewers.moc"

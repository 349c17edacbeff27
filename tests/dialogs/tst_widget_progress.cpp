// The progress dialog: its make-up, Stop by button, Esc and close box, the
// caller's loop that sees the stop flag, and the arrow pointer over it.
#include "dialogs/frmProgress.h"

#include "dialogs/WidgetProgress.h"

#include "core/modTavrin.h"
#include "platform/ui.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

class tst_widget_progress : public QObject {
    Q_OBJECT
private slots:
    void init() { gbStopRequested = false; }
    void cleanup()
    {
        platform::setWaitCursor(false);
        gbStopRequested = false;
    }

    void makeUp();
    void stopStaysOpen_data();
    void stopStaysOpen();
    void stopDisabledByCaller_data();
    void stopDisabledByCaller();
    void closeHides_data();
    void closeHides();
    void callerLoopSeesStop();
    void adapterShowsAndStops();
    void mouseMoveShowsArrow();
    void picture();
};

void tst_widget_progress::makeUp()
{
    frmProgress d;
    QCOMPARE(d.windowTitle(), QString("Search Progress"));
    QCOMPARE(d.size(), QSize(327, 112));   // 4905 by 1680 twips
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!d.isModal());
    QCOMPARE(d.pbProg->minimum(), 0);
    QCOMPARE(d.pbProg->maximum(), 100);
    QVERIFY(d.lblProgress->alignment() & Qt::AlignHCenter);
    QCOMPARE(d.cmdStop->text(), QString("&Stop"));
    QVERIFY(d.cmdStop->isEnabled());
    QVERIFY(!gbStopRequested);
}

// How the user asks to stop: the button or Esc. Each sets the flag once and
// leaves the dialog open for its caller to close.
void tst_widget_progress::stopStaysOpen_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Stop button") << "button";
    QTest::newRow("Esc") << "esc";
}

void tst_widget_progress::stopStaysOpen()
{
    QFETCH(QString, how);
    frmProgress d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    if (how == "button")
        QTest::mouseClick(d.cmdStop, Qt::LeftButton);
    else
        QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(gbStopRequested);
    QVERIFY(!d.cmdStop->isEnabled());
    QVERIFY2(d.isVisible(), "the dialog went away under its running operation");

    // A second press is not possible, and the flag stays set until the next operation.
    gbStopRequested = false;
    QTest::mouseClick(d.cmdStop, Qt::LeftButton);
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!gbStopRequested);
    QVERIFY(d.isVisible());
}

// While the caller runs a step that cannot be interrupted, nothing stops it.
void tst_widget_progress::stopDisabledByCaller_data() { stopStaysOpen_data(); }

void tst_widget_progress::stopDisabledByCaller()
{
    QFETCH(QString, how);
    frmProgress d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.cmdStop->setEnabled(false);
    if (how == "button")
        QTest::mouseClick(d.cmdStop, Qt::LeftButton);
    else
        QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!gbStopRequested);
    QVERIFY(d.isVisible());
    d.cmdStop->setEnabled(true);
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(gbStopRequested);
}

// The caller's close and the close box hide the dialog without a Stop.
void tst_widget_progress::closeHides_data()
{
    QTest::addColumn<bool>("byWindow");
    QTest::newRow("caller's close") << false;
    QTest::newRow("close box") << true;
}

void tst_widget_progress::closeHides()
{
    QFETCH(bool, byWindow);
    frmProgress d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    if (byWindow)
        d.windowHandle()->close();
    else
        QVERIFY(d.close());
    QVERIFY2(!d.isVisible(), "a close was taken for a Stop and kept the dialog open");
    QVERIFY(!gbStopRequested);
}

// A search as the callers run it: the flag tested before each record, the
// dialog updated and the loop yielding every 20 rows, when Stop is taken.
void tst_widget_progress::callerLoopSeesStop()
{
    const int total = 1000;
    gbStopRequested = false;
    auto* d = new frmProgress;
    d->show();
    platform::yield();
    int seen = 0;
    int stopAfter = 3;   // the user presses Stop during the third update
    for (int row = 1; row <= total; ++row) {
        if (gbStopRequested)
            break;
        seen = row;
        if (row % 20 == 0) {
            d->pbProg->setValue(row * 100 / total);
            d->lblProgress->setText(QString::number(row) + " of " + QString::number(total)
                                    + " records retrieved so far...");
            if (--stopAfter == 0)
                QTimer::singleShot(0, d->cmdStop, [d] { d->cmdStop->click(); });
            platform::yield();
        }
    }
    QCOMPARE(seen, 60);
    QCOMPARE(d->pbProg->value(), 6);
    QCOMPARE(d->lblProgress->text(), QString("60 of 1000 records retrieved so far..."));
    delete d;
    QVERIFY(gbStopRequested);
}

// An operation that reports through the widget adapter: its maximum, values
// and text land on the dialog, and the dialog's Stop reaches it as
// StopAsked(). A window's own bar has no Stop and never asks one.
void tst_widget_progress::adapterShowsAndStops()
{
    frmProgress d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    WidgetProgress shown(&d);
    shown.SetMaximum(200);
    shown.SetValue(50);
    shown.SetText("50 of 200 records retrieved so far...");
    QCOMPARE(d.pbProg->maximum(), 200);
    QCOMPARE(d.pbProg->value(), 50);
    QCOMPARE(d.lblProgress->text(), QString("50 of 200 records retrieved so far..."));
    QVERIFY(!shown.StopAsked());
    QTest::mouseClick(d.cmdStop, Qt::LeftButton);
    QVERIFY(shown.StopAsked());

    QProgressBar bar;
    QLabel label;
    WidgetProgress own(&bar, &label);
    QVERIFY2(!own.StopAsked(), "a stop flag left by a search stopped a batch that offers no Stop");
    // The one question an operation asks: the progress's answer, or without one the flag.
    QVERIFY(gbStopRequested);
    QVERIFY(Progress::Stopping(&shown));
    QVERIFY(!Progress::Stopping(&own));
    QVERIFY(Progress::Stopping(nullptr));
    gbStopRequested = false;
    QVERIFY(!Progress::Stopping(nullptr) && !Progress::Stopping(&shown));
    own.SetValue(30);
    own.SetText("Debiting");
    QCOMPARE(bar.value(), 30);
    QCOMPARE(label.text(), QString("Debiting"));
    // A bar gone before the operation reports is passed over.
    auto* gone = new QProgressBar;
    WidgetProgress late(gone);
    delete gone;
    late.SetValue(5);
    late.SetMaximum(10);
}

void tst_widget_progress::mouseMoveShowsArrow()
{
    frmProgress d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    platform::setWaitCursor(true);
    QVERIFY(QApplication::overrideCursor());
    const QPoint at(10, d.height() - 10);   // the dialog itself, below the bar
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(d.mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&d, &move);
    QVERIFY2(!QApplication::overrideCursor(), "the wait cursor hid that Stop can be pressed");
}

void tst_widget_progress::picture()
{
    frmProgress d;
    d.setWindowTitle("Multiple Parts Roll-Up");
    d.pbProg->setValue(40);
    d.lblProgress->setText("400 of 1000 records retrieved so far...");
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QPixmap shot = d.grab();
    QCOMPARE(shot.size(), d.size());
    // TAVRIN_GRAB_DIR keeps the picture for a look.
    const QString dir = qEnvironmentVariable("TAVRIN_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath("frmProgress.png")));
}

QTEST_MAIN(tst_widget_progress)
#include "tst_widget_progress.moc"

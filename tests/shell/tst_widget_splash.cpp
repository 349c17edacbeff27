// The splash: its texts, its version label, and its two ways of closing.
#include "shell/frmSplash.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QtTest>

// The splash reads its static interval when it is constructed, so a test sets it first and then
// builds the splash. Closing is tested through exec(), by the timer or by a click.
class TestSplash : public QObject {
    Q_OBJECT
private slots:
    // Restores the shared interval after each test, even one that failed before its end.
    void cleanup() { frmSplash::iTimerInterval = 2500; }

    void content()
    {
        frmSplash s;
        QCOMPARE(s.lblTitle->text(), QString("Maintenance Management"));
        QCOMPARE(s.lblSubTitle->text(), QString("Companion to ARCHIBUS/FM"));
        QCOMPARE(s.lblRegistered->text(), QString(QChar(0x00AE)));
        QCOMPARE(s.lblVersion->text(), QString("Version %1.%2.%3")
                                           .arg(TAVRIN_VERSION_MAJOR).arg(TAVRIN_VERSION_MINOR)
                                           .arg(TAVRIN_VERSION_PATCH));
        // Pins the numbers the line above takes from the macros, so a new version number needs a
        // change here.
        QCOMPARE(s.lblVersion->text(), QString("Version 2.7.2"));
        QVERIFY(s.lblBuildTitle->text().isEmpty());
        QVERIFY(s.lblVersion->alignment() & Qt::AlignHCenter);
        QVERIFY(s.lblTitle->font().bold());
        QCOMPARE(s.lblTitle->font().pointSizeF(), 13.5);
        QCOMPARE(s.lblVersion->font().pointSizeF(), 12.0);
        QVERIFY(s.windowFlags() & Qt::FramelessWindowHint);
        // Window types share bits, so the type is masked out and compared as a whole; testing
        // single bits could match another type.
        QCOMPARE(s.windowFlags() & Qt::WindowType_Mask, Qt::SplashScreen); // no task bar entry
    }

    void timerStartsAtLoad()
    {
        frmSplash s;
        QVERIFY(s.Timer1->isActive());
        QCOMPARE(s.Timer1->interval(), 2500);
        QVERIFY(s.Timer1->isSingleShot());
    }

    void timerCloses()
    {
        frmSplash::iTimerInterval = 50;
        frmSplash s;
        QElapsedTimer t;
        t.start();
        QCOMPARE(s.exec(), int(QDialog::Accepted));
        // The timer already runs when the clock starts, so slightly less than 50 ms may be
        // measured.
        QVERIFY(t.elapsed() >= 40);
        QVERIFY(!s.isVisible());
    }

    void clickCloses_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("frame") << "frame";
        QTest::newRow("a label on the frame") << "label";
    }
    void clickCloses()
    {
        QFETCH(QString, where);
        frmSplash::iTimerInterval = 3600 * 1000;   // only the click can close it
        frmSplash s;
        frmSplash::iTimerInterval = 2500;
        // Queued before exec() blocks and run once its loop turns.
        QTimer::singleShot(0, this, [&] {   // runs in the splash's own loop
            QWidget* target = where == "frame" ? static_cast<QWidget*>(s.fraMainFrame) : s.lblTitle;
            QTest::mouseClick(target, Qt::LeftButton);
        });
        QCOMPARE(s.exec(), int(QDialog::Accepted));
        // The click must also stop the timer, which otherwise had an hour left.
        QVERIFY(!s.Timer1->isActive());
    }
};

QTEST_MAIN(TestSplash)
#include "tst_widget_splash.moc"

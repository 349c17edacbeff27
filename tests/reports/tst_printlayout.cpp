// The pure parts of the printed work order: the picture scale that fits the
// rest of the page, and the footer's generation time.

#include "reports/frmPrintWO.h"
#include "widgets/PrintSurface.h"

#include <QtTest>

class TestPrintLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fitPictureZoom_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("fit");
        QTest::addColumn<int>("x2");   // the rectangle left behind
        // Printable right edge 12240 - 1440 = 10800, bottom 15840 - 1440 = 14400; x from 1200.
        QTest::newRow("width decides") << QSize(100, 50) << 1440 << 96 << 1200 + 97 * 100;
        QTest::newRow("height decides") << QSize(10, 100) << 4400 << 100 << 1200 + 101 * 10;
        QTest::newRow("too large at 1") << QSize(20000, 10) << 1440 << 0 << 1200 + 20000;
        QTest::newRow("still fitting at 1000") << QSize(1, 1) << 1440 << 1000 << 1200 + 1000;
    }
    void fitPictureZoom()
    {
        QFETCH(QSize, picture);
        QFETCH(int, y);
        QFETCH(int, fit);
        QFETCH(int, x2);
        PrintSurface s;
        s.MarginLeft = 1200;
        s.CurrentX = 1200;
        s.CurrentY = y;
        QCOMPARE(frmPrintWO::FitPictureZoom(s, picture), fit);
        QCOMPARE(s.x1, 1200);
        QCOMPARE(s.Y1, y);
        QCOMPARE(s.x2, x2);
    }

    void footerText_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        QTest::newRow("single-digit day, afternoon")
            << QDateTime(QDate(2026, 3, 4), QTime(14, 5, 9)) << "Generated: March 4, 2026  14:05:09||%d";
        QTest::newRow("December, midnight")
            << QDateTime(QDate(2025, 12, 31), QTime(0, 0, 7)) << "Generated: December 31, 2025  00:00:07||%d";
    }
    void footerText()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        // English month names whatever the user's locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(frmPrintWO::FooterText(when), text);
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"

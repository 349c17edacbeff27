// Telling that a text fits a width without laying it out: never a fit for a
// text wider than the width, whatever it holds (kerned pairs, ligatures,
// characters outside ASCII), and a fit found for plain texts in every font
// tried.
#include "widgets/TextFit.h"

#include <QFontMetrics>
#include <QRandomGenerator>
#include <QtTest>

class TestTextFit : public QObject {
    Q_OBJECT

private slots:
    void neverFitsAWiderText_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        QTest::newRow("application font") << QString() << 0;
        QTest::newRow("DejaVu Sans 9") << QString("DejaVu Sans") << 9;
        QTest::newRow("DejaVu Sans 14") << QString("DejaVu Sans") << 14;
        QTest::newRow("DejaVu Serif 10") << QString("DejaVu Serif") << 10;
        QTest::newRow("DejaVu Sans Mono 9") << QString("DejaVu Sans Mono") << 9;
    }

    void neverFitsAWiderText()
    {
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        QFont font = QGuiApplication::font();
        if (!family.isEmpty())
            font = QFont(family, pointSize);
        TextFit fit(font);
        const QFontMetrics fm(font);
        QStringList texts{"", "Building 7000", "AVATAR To Ty Wo", "office affix", "staff.", "ffi ffl ff",
                          "Buildiñg Ünïcødé", "tab\there", "two\nlines", "Request 99999", "L'Été", "1111 iiii WWWW",
                          // A ligature kerned against its neighbour as one glyph, not as its letters.
                          "Afi", "Afl", "Afield"};
        // And random texts of every printable ASCII character.
        QRandomGenerator random(7);
        for (int i = 0; i < 3000; ++i) {
            QString t;
            for (int n = 1 + int(random.bounded(30)); n > 0; --n)
                t += QChar(char16_t(0x20 + random.bounded(0x5f)));
            texts << t;
        }
        int judged = 0;
        for (const QString& t : texts) {
            const int width = fm.horizontalAdvance(t);
            // Without it a column would be left narrower than a text that needs more.
            QVERIFY2(!fit.fits(t, width - 1), qPrintable(QString("\"%1\" is %2 pixels wide").arg(t).arg(width)));
            bool plain = !t.contains("ff") && !t.contains("fi") && !t.contains("fl");
            for (QChar c : t)
                plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f && fm.inFont(c);
            if (plain) {
                QVERIFY2(fit.fits(t, width + 1), qPrintable(QString("\"%1\" is %2 pixels wide").arg(t).arg(width)));
                ++judged;
            }
        }
        QVERIFY(judged > 2000);
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_widget_textfit.moc"

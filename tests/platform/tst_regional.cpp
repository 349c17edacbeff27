// The program's own short date and long time formats, kept in the HKCU hive.
#include "platform/regional.h"
#include "platform/registry.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QtTest>

using namespace testsupport;
namespace reg = platform::registry;

// Checks the date and time formats through the platform functions and through the registry values
// behind them. Each test starts from an absent hive, so it sees the defaults until it stores
// something itself. A stored value is written either by the setter or straight into the registry,
// and a reload then shows what is taken from the hive.
class TestRegional : public QObject {
    Q_OBJECT
    TestEnvironment env;
    const QString key = "Control Panel\\International";

private slots:
    void init()
    {
        // Qt Test calls this before every test function and every data row. The reload comes last:
        // run before the file and the registry cache are gone, it could pick up the formats of the
        // previous test.
        QFile::remove(reg::hiveFile(reg::Root::CurrentUser));
        reg::resetCache();
        platform::reloadRegionalSettings();
    }

    void defaults()
    {
        QCOMPARE(platform::shortDateFormat(), QString("M/d/yyyy"));
        QCOMPARE(platform::longTimeFormat(), QString("h:mm:ss AP"));
        QCOMPARE(platform::formatShortDate(QDate(2024, 1, 5)), QString("1/5/2024"));
        QCOMPARE(platform::formatLongTime(QTime(13, 4, 9)), QString("1:04:09 PM"));
        // On the 12-hour clock hour 0 is shown as 12, just as 13 above becomes 1.
        QCOMPARE(platform::formatLongTime(QTime(0, 0, 0)), QString("12:00:00 AM"));
        // A null date gives empty text.
        QCOMPARE(platform::formatShortDate(QDate()), QString(""));
        QCOMPARE(platform::parseShortDate("12/31/2023"), QDate(2023, 12, 31));
    }

    void usablePictures_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("usable");
        QTest::newRow("default") << "M/d/yyyy" << true;
        QTest::newRow("german") << "dd.MM.yyyy" << true;
        QTest::newRow("iso") << "yyyy-MM-dd" << true;
        QTest::newRow("two-digit year") << "M/d/yy" << true;
        QTest::newRow("month name and literal") << "d MMM yyyy 'r.'" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no year") << "dd/MM" << false;
        // Four d's stand for the weekday name, so this picture has a month and a year but no day
        // of the month.
        QTest::newRow("weekday is no day") << "dddd MM yyyy" << false;
        QTest::newRow("single y") << "d/M/y" << false;
        // Without the gg this is the accepted iso row, so the era alone makes it unusable.
        QTest::newRow("era") << "gg yyyy-MM-dd" << false;
        QTest::newRow("time letters") << "d/M/yyyy hh" << false;
        QTest::newRow("five d") << "ddddd/M/yyyy" << false;
        QTest::newRow("open literal") << "d/M/yyyy 'x" << false;
        // 8 characters plus 80 dashes make 88; the picture at its start is complete.
        QTest::newRow("too long") << "d/M/yyyy" + QString(80, '-') << false;
    }
    void usablePictures()
    {
        QFETCH(QString, picture);
        QTEST(platform::isUsableShortDatePicture(picture), "usable");
    }

    void settingIsStoredInTheHive()
    {
        QVERIFY(platform::setShortDateFormat("dd.MM.yyyy"));
        QCOMPARE(platform::formatShortDate(QDate(2024, 1, 5)), QString("05.01.2024"));
        QCOMPARE(reg::textValue(reg::Root::CurrentUser, key, "sShortDate"), QString("dd.MM.yyyy"));
        platform::reloadRegionalSettings();
        QCOMPARE(platform::shortDateFormat(), QString("dd.MM.yyyy"));   // read back from the hive

        // A refused picture leaves both the format in use and the stored value as they were.
        QVERIFY(!platform::setShortDateFormat("dd/MM"));
        QCOMPARE(platform::shortDateFormat(), QString("dd.MM.yyyy"));   // nothing changed
        QCOMPARE(reg::textValue(reg::Root::CurrentUser, key, "sShortDate"), QString("dd.MM.yyyy"));
    }

    void storedValues()
    {
        // Written straight to the registry, since the setter refuses a picture without day, month
        // and year.
        reg::setValue(reg::Root::CurrentUser, key, "sShortDate", reg::TypeSz, reg::stringData("hh:mm"));
        reg::setValue(reg::Root::CurrentUser, key, "sTimeFormat", reg::TypeSz, reg::stringData("HH:mm:ss"));
        platform::reloadRegionalSettings();
        QCOMPARE(platform::shortDateFormat(), QString("M/d/yyyy"));   // an unusable stored picture is passed over
        QCOMPARE(platform::longTimeFormat(), QString("HH:mm:ss"));
        QCOMPARE(platform::formatLongTime(QTime(13, 4, 9)), QString("13:04:09"));
    }
};

QTEST_MAIN(TestRegional)
#include "tst_regional.moc"

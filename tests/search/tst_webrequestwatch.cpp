// The web-request watch driven by hand-made ticks: the first check on tick
// NOTIF_CHECK and every tick after, Watching -> Waiting -> Quiet, the icon
// swap, the notice each reminder interval, and the web import view's restart.

#include "search/WebRequestWatch.h"
#include "core/modTavrinOptions.h"
#include "search/SearchResults.h"
#include "tests/support/ProgramState.h"

#include <QtTest>

class TestWebRequestWatch : public QObject {
    Q_OBJECT

    struct Fixture {
        WebRequestWatch watch;
        int waiting = 0;
        int counts = 0;
        int notices = 0;
        int noticeAnswer = 0;  // what the notice's button sets giRemindMinutes to
        QList<int> icons;
        WebRequestWatch::WebView bar{2, 5, 6};  // the web import view: item 2, icons 5 and 6
        Fixture(int check, int reminder)
        {
            giOptNotifyEnable = 1;
            giOptNotifyCheck = qint16(check);
            giOptNotifyReminder = qint16(reminder);
            watch.countWebRequests = [this] { ++counts; return waiting; };
            watch.showNotice = [this] { ++notices; giRemindMinutes = qint16(noticeAnswer); };
            watch.setWebViewIcon = [this](int icon) { icons << icon; };
            watch.webView = [this] { return bar; };
            watch.Start();
        }
    };

private Q_SLOTS:
    void init() { testsupport::ResetProgramState(); }

    void firstCheckOnTheCheckTickThenEveryTick_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<int>("firstCheck");
        QTest::newRow("NOTIF_CHECK 1") << 1 << 1;
        QTest::newRow("NOTIF_CHECK 5") << 5 << 5;
    }
    void firstCheckOnTheCheckTickThenEveryTick()
    {
        QFETCH(int, check);
        QFETCH(int, firstCheck);
        Fixture f(check, 3);
        QVERIFY(f.watch.CheckRunning());
        QVERIFY(!f.watch.ReminderRunning());
        for (int tick = 1; tick < firstCheck; ++tick)
            f.watch.CheckTick();
        QCOMPARE(f.counts, 0);
        f.watch.CheckTick();
        QCOMPARE(f.counts, 1);
        f.watch.CheckTick();
        f.watch.CheckTick();
        QCOMPARE(f.counts, 3);  // the counter is not reset: every later tick checks
        QCOMPARE(f.icons, (QList<int>{5, 5, 5}));  // nothing waits: the normal icon
        QVERIFY(f.watch.CheckRunning());
    }

    void watchingWaitingQuiet()
    {
        Fixture f(1, 2);
        f.waiting = 3;
        f.noticeAnswer = 0;  // Dismiss
        f.watch.CheckTick();
        // Waiting: check stopped, reminder running, web icon shown.
        QVERIFY(!f.watch.CheckRunning());
        QVERIFY(f.watch.ReminderRunning());
        QCOMPARE(f.icons, QList<int>{6});
        QCOMPARE(giRemindMinutes, qint16(2));
        f.watch.ReminderTick();
        QCOMPARE(f.notices, 0);
        f.watch.ReminderTick();
        QCOMPARE(f.notices, 1);
        QCOMPARE(giReminderTicks, 0);
        // Quiet after Dismiss: no timer runs, later ticks show nothing, the web icon stays.
        f.watch.ReminderTick();
        QVERIFY(!f.watch.ReminderRunning());
        QVERIFY(!f.watch.CheckRunning());
        QCOMPARE(f.notices, 1);
        QCOMPARE(f.icons, QList<int>{6});

        // Opening the web import view: reminder off, then the check again, at once checking.
        f.watch.BeginWebImportView();
        f.watch.EndWebImportView();
        QVERIFY(f.watch.CheckRunning());
        f.waiting = 0;
        f.watch.CheckTick();
        QCOMPARE(f.icons, (QList<int>{6, 5}));
    }

    void reminderEveryTickUntilDismissed()
    {
        Fixture f(1, 1);
        f.waiting = 1;
        f.noticeAnswer = 1;  // OK: NOTIF_REM again
        f.watch.CheckTick();
        for (int tick = 0; tick < 3; ++tick)
            f.watch.ReminderTick();
        QCOMPARE(f.notices, 3);
        QVERIFY(f.watch.ReminderRunning());
        f.noticeAnswer = 0;
        f.watch.ReminderTick();
        QCOMPARE(f.notices, 4);
        QVERIFY(!f.watch.ReminderRunning());
    }

    void noWebIconKeepsTheNormalOneAndNotificationsOffStopTimers()
    {
        Fixture f(1, 1);
        f.bar.iconWeb = 0;
        f.waiting = 2;
        f.watch.CheckTick();
        QVERIFY(f.icons.isEmpty());          // no web icon: the item keeps its picture
        QVERIFY(f.watch.ReminderRunning());  // the timers behave as usual

        giOptNotifyEnable = 0;
        f.watch.ReminderTick();
        QVERIFY(!f.watch.ReminderRunning());
        QCOMPARE(f.notices, 0);
        f.watch.EndWebImportView();  // notices off: the check stays stopped
        QVERIFY(!f.watch.CheckRunning());

        Fixture off(0, 1);  // no check interval: nothing runs at load
        QVERIFY(!off.watch.CheckRunning());
    }
};

QTEST_GUILESS_MAIN(TestWebRequestWatch)
#include "tst_webrequestwatch.moc"

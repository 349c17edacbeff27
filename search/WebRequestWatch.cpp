/*
 * Drives two timers in alternation: a check that polls for waiting web requests, and a reminder
 * that repeats a notice once some are found. The options and tick counters are globals shared with
 * the rest of the program, so each tick tests them afresh and stops its own timer when notices are
 * off. A hook that is not set is skipped, and a missing count reads as 0.
 */
#include "search/WebRequestWatch.h"

#include "core/modTavrinOptions.h"
#include "search/SearchResults.h"

WebRequestWatch::WebRequestWatch(QTimer* check, QTimer* reminder, QObject* parent)
    : QObject(parent), m_check(check), m_reminder(reminder)
{
    // Only a timer made here is connected here; connecting a passed-in one as well would run its
    // handler twice per tick.
    if (!m_check) {
        m_check = new QTimer(this);
        connect(m_check, &QTimer::timeout, this, &WebRequestWatch::CheckTick);
    }
    if (!m_reminder) {
        m_reminder = new QTimer(this);
        connect(m_reminder, &QTimer::timeout, this, &WebRequestWatch::ReminderTick);
    }
    m_check->setInterval(kTickMs);
    m_reminder->setInterval(kTickMs);
}

void WebRequestWatch::Start()
{
    giWebCheckTicks = 0;
    if (giOptNotifyEnable == 1 && giOptNotifyCheck > 0)
        m_check->start();
    else
        m_check->stop();
    m_reminder->stop();
}

void WebRequestWatch::Stop()
{
    m_check->stop();
    m_reminder->stop();
}

void WebRequestWatch::showIcon(int icon)
{
    if (setWebViewIcon)
        setWebViewIcon(icon);
}

void WebRequestWatch::CheckTick()
{
    if (giOptNotifyEnable != 1 || giOptNotifyCheck <= 0) {
        m_check->stop();
        return;
    }
    // The counter is never reset, so after the first check every tick checks.
    if (giOptNotifyCheck - 1 > giWebCheckTicks) {
        // With a check interval of 3, two ticks raise the counter to 2 and the third goes on to
        // count.
        ++giWebCheckTicks;
        return;
    }
    const int n = countWebRequests ? countWebRequests() : 0;
    if (n <= 0) {
        m_reminder->stop();
        const WebView v = view();
        if (v.item > 0 && v.icon > 0)
            showIcon(v.icon);
        return;
    }
    const WebView v = view();
    if (v.item > 0 && v.iconWeb > 0)
        showIcon(v.iconWeb);
    m_check->stop();
    giRemindMinutes = giOptNotifyReminder;
    m_reminder->start();
}

void WebRequestWatch::ReminderTick()
{
    if (giOptNotifyEnable != 1 || giRemindMinutes <= 0) {
        m_reminder->stop();
        return;
    }
    if (giRemindMinutes - 1 > giReminderTicks) {
        ++giReminderTicks;
        return;
    }
    // The notice is modal: no further reminder tick may run while it shows.
    m_reminder->stop();
    if (showNotice)
        showNotice();
    // The count restarts after the notice closes, so the next interval is a full one.
    giReminderTicks = 0;
    // The notice may have set giRemindMinutes to 0, hence the second test.
    if (giOptNotifyEnable == 1 && giRemindMinutes > 0)
        m_reminder->start();
}

void WebRequestWatch::BeginWebImportView()
{
    m_reminder->stop();
}

void WebRequestWatch::EndWebImportView()
{
    if (giOptNotifyEnable != 0)
        m_check->start();
}

void WebRequestWatch::WebImportFoundNothing()
{
    const WebView v = view();
    if (v.icon > 0)
        showIcon(v.icon);
}

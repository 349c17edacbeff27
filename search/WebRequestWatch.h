#pragma once
// The watch over requests entered on the web: a check timer that counts the
// waiting web requests and marks the web import work view on the bar, and a
// reminder timer that then shows the web-request notice until the user acts.
//
// Both timers tick every 65535 ms; the settings count those ticks (the notice
// settings NOTIF_ENBL, NOTIF_CHECK, NOTIF_REM and giRemindMinutes, which the
// notice's buttons set). The cycle, with notices on:
//   Watching: check running, reminder stopped; a check that finds requests -> Waiting.
//   Waiting:  check stopped, reminder running, the web icon shown; each
//             reminder interval ends with the notice; dismissing it -> Quiet.
//   Quiet:    both stopped (the reminder stops itself at its next tick).
// Opening the web import work view stops the reminder and, after its search,
// starts the check again.
//
// The ticks are counted in giWebCheckTicks and giReminderTicks. The tick
// handlers are public so that tests drive time themselves; the count, the
// notice and the icon change are hooks.

#include <QObject>
#include <QTimer>
#include <functional>

class WebRequestWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 65535;

    // The two timers to drive: a window passes its own (and connects their
    // ticks to the handlers below); without them the watch makes its own.
    explicit WebRequestWatch(QTimer* check = nullptr, QTimer* reminder = nullptr, QObject* parent = nullptr);

    // The number of waiting web requests.
    std::function<int()> countWebRequests;
    // Shows the notice modally (it sets giRemindMinutes).
    std::function<void()> showNotice;
    // Gives the web import work view's bar item the picture `icon`.
    std::function<void(int icon)> setWebViewIcon;

    // Where the web import work view sits on the bar (item 0: none) and its
    // two pictures, as the bar's last build left them.
    struct WebView {
        int item = 0;
        int icon = 0;
        int iconWeb = 0;
    };
    std::function<WebView()> webView;

    // The window's load: counter 0, the check running when notices are on
    // and a check interval is set, the reminder stopped.
    void Start();
    void CheckTick();
    void ReminderTick();
    // Around the web import work view's search.
    void BeginWebImportView();
    void EndWebImportView();
    // The web import work view's search found nothing: its normal picture back.
    void WebImportFoundNothing();
    void Stop();

    bool CheckRunning() const { return m_check->isActive(); }
    bool ReminderRunning() const { return m_reminder->isActive(); }

private:
    void showIcon(int icon);
    WebView view() const { return webView ? webView() : WebView{}; }

    QTimer* m_check;
    QTimer* m_reminder;
};

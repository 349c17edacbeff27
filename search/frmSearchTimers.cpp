// The web-request timers of the search window and the two requests it can
// leave for the work server. The cycle itself is WebRequestWatch's; the
// window gives it its timers, the count, the notice and the bar's icon.
#include "search/frmSearch.h"

#include "core/clsDB.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "dialogs/frmNotify.h"
#include "platform/ui.h"
#include "search/WebRequestWatch.h"
#include "widgets/ButtonBar.h"

#include <QTimer>

namespace {

// Creates the watch on first use and finds the same one afterwards, so the timer handlers and the
// import view share one state. It is a child of the window, which owns it.
WebRequestWatch* watchOf(frmSearch& w)
{
    if (auto* watch = w.findChild<WebRequestWatch*>(QStringLiteral("webRequestWatch"), Qt::FindDirectChildrenOnly))
        return watch;
    auto* watch = new WebRequestWatch(w.TimerWebReqCheck, w.TimerReminder, &w);
    // The lookup above goes by this name; without it each call would make another watch on the
    // same timers.
    watch->setObjectName(QStringLiteral("webRequestWatch"));
    watch->countWebRequests = [] { return int(modTavrin::CountWebRequests()); };
    watch->showNotice = [&w] {
        frmNotify notice(&w);
        notice.exec();
    };
    // Read anew at each call, because BuildWorkViewBar changes these numbers whenever it rebuilds
    // the bar.
    watch->webView = [&w] {
        return WebRequestWatch::WebView{w.iWebViewItem, w.iWebViewIcon, w.iWebViewIconWeb};
    };
    watch->setWebViewIcon = [&w](int icon) {
        // The bar is made on first use and may not exist yet when an icon change is asked for.
        if (w.jbbWorkView)
            w.jbbWorkView->SetItemIcons(w.iWebViewGroup, w.iWebViewItem, icon, icon);
    };
    return watch;
}

} // namespace

void frmSearch::StartTimers()
{
    watchOf(*this)->Start();
}

void frmSearch::TimerWebReqCheck_Timer()
{
    watchOf(*this)->CheckTick();
}

void frmSearch::TimerReminder_Timer()
{
    watchOf(*this)->ReminderTick();
}

// OpenWorkView calls this after loading the view's strings and before the search, so the filter is
// in place when the search runs.
void frmSearch::BeginWebImportView()
{
    watchOf(*this)->BeginWebImportView();
    sWorkViewFilter = QStringLiteral("tvn_instance = 'WR'");
}

// Leaves sWorkViewFilter set; OpenWorkView clears it when the next view is opened.
void frmSearch::EndWebImportView()
{
    watchOf(*this)->EndWebImportView();
}

void frmSearch::mpWebReqRefresh()
{
    // 0 means that the last build of the bar found no web import view.
    if (iWebViewItem != 0) {
        // SetServerOption has already told the user why it failed, so nothing more is shown here.
        if (!SetServerOption(QStringLiteral("WEBREQ-R")))
            return;
        modZTQ::ShowInfo(QStringLiteral("The Tavrin Server will process your request within one minute."), QString());
        return;
    }
    modZTQ::ShowMessage(QStringLiteral("There is no Web Import WorkView set."),
                        QStringLiteral("Please use the WorkView Manager to establish a Web Import WorkView."), 1);
}

void frmSearch::mpWebReqImport()
{
    // Same path as mpWebReqRefresh with another option, so the two requests can stand side by side
    // in TVN_OPTIONS.
    if (iWebViewItem != 0) {
        if (!SetServerOption(QStringLiteral("WEBREQ-I")))
            return;
        modZTQ::ShowInfo(QStringLiteral("The Tavrin Server will process your request within one minute."),
                         QStringLiteral("Please check your web import WorkView for indication that the requests are "
                                        "ready to be imported."));
        return;
    }
    modZTQ::ShowMessage(QStringLiteral("There is no Web Import WorkView set."),
                        QStringLiteral("Please use the WorkView Manager to establish a Web Import WorkView."), 1);
}

// Leaves a request by setting the option's value to '1', in the existing row or in a new one.
// Returns false after showing the database's reason.
bool frmSearch::SetServerOption(const QString& sOptionId)
{
    platform::WaitCursor wait;
    const QString id = modZTQ::SqlEscape(sOptionId);
    bool exists = false;
    {
        clsDBINST q;
        q.sSql(QStringLiteral("select * from TVN_OPTIONS where option_id = '") + id + QLatin1Char('\''));
        exists = goDB().SnapshotOK(q.inst);
    }
    if (exists)
        goDB().sSqlDirect(QStringLiteral("update TVN_OPTIONS set option_value = '1' where option_id = '") + id
                          + QLatin1Char('\''));
    else
        goDB().sSqlDirect(QStringLiteral("insert into TVN_OPTIONS (option_id, option_value) values ('") + id
                          + QStringLiteral("','1')"));
    // Holds the result of whichever of the two statements ran.
    if (goDB().bLastDirectOK)
        return true;
    // The server would never see the request: say so rather than promise it.
    const QString why = goDB().sLastDirectError;
    // The message waits for the user, so the wait cursor has to go first.
    platform::setWaitCursor(false);
    modZTQ::ShowMessage(QStringLiteral("The request was not passed to the Tavrin Server."), why, 1);
    return false;
}

// The web-request timers of the search window and the two requests it can
// leave for the work server.
#include "search/frmSearch.h"

#include "core/modZTQ.h"

#include <QTimer>

void frmSearch::StartTimers()
{
    TimerWebReqCheck->setInterval(65535);
    TimerReminder->setInterval(65535);
    TimerReminder->stop();
}

void frmSearch::TimerWebReqCheck_Timer()
{
}

void frmSearch::TimerReminder_Timer()
{
}

void frmSearch::BeginWebImportView()
{
}

void frmSearch::EndWebImportView()
{
}

void frmSearch::mpWebReqRefresh()
{
    // No work view exists yet, so none imports web requests.
    modZTQ::ShowInfo(QStringLiteral("There is no Web Import WorkView set."),
                     QStringLiteral("Please use the WorkView Manager to establish a Web Import WorkView."));
}

void frmSearch::mpWebReqImport()
{
    mpWebReqRefresh();
}

void frmSearch::SetServerOption(const QString& sOptionId)
{
    Q_UNUSED(sOptionId);
}

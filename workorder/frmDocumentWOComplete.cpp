// Complete Order: the work order and every request of it completed in one
// pass. The requestors' notices go first (they depend on each request's
// status before the change); then the requests and the order are updated in
// one transaction, the parts of the order's requests are debited, the first
// open window of the order is told, and the cached search rows and the list
// show the new status.

#include "workorder/frmDocumentWO.h"

#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "mail/StatusMail.h"
#include "mail/modEmail.h"
#include "platform/mapisession.h"
#include "platform/ui.h"
#include "search/SearchResults.h"
#include "widgets/InputFields.h"

#include <QDate>

namespace {

// The status code that completing gives. It goes into the window's status text, the order's
// open-documents entry, the cached rows and the notices, so these agree.
const QString kCom = QStringLiteral("Com");

} // namespace

// The notices are gathered before storeCompletion, because they need the old status, and sent
// after it, because a failed write ends the method. Mail, the debit of parts, the table entry and
// the cached rows therefore follow a committed transaction.
void frmDocumentWO::cmdComplete_Click()
{
    qint32 buttons = platform::MB_YESNO;
    if (modZTQ::AskUser(QStringLiteral("Completing this Work Order will also completed all Work Requests associated "
                                       "with this Work Order.  Are you sure you would like to continue?"),
                        buttons) != platform::IDYES)
        return;
    // A completion time already in the field is kept. An empty field gets the current time without
    // its milliseconds, so 14:05:09.730 is stored as 14:05:09.
    if (fpdCompleted->IsEmpty()) {
        const QDateTime now = QDateTime::currentDateTime();
        fpdCompleted->SetValue(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
    }
    platform::yield();
    // The requestors hear of the completion only once it is written.
    const QList<CompletionNotice> notices = CompletionNotices();

    platform::WaitCursor wait;
    m_statusText = kCom;
    const QDateTime done = fpdCompleted->Value();
    if (!storeCompletion(done))
        return;
    SendNotices(notices);
    // The key goes through a number, so " 42 " gives "WO42". The debit runs after the commit,
    // outside that transaction.
    modTavrin::DebitParts(QStringLiteral("WO") + QString::number(sKey.trimmed().toLongLong()), false, nullptr);

    const qint32 id = sKey.trimmed().toInt();
    // Slots count from 1, and a slot without an entry is passed over.
    for (int slot = 1; slot <= giOpenDocCount; ++slot) {
        OpenDocEntry* e = modTavrin::OpenDoc(slot);
        if (!e || e->lWOID != id)
            continue;
        e->bRefresh = true;
        e->dtCompletedDate = done.date();
        e->dtCompletedTime = done.time();
        e->sCompletedBy = fptCompletedBy->Text();
        e->sStatus = kCom;
        break;
    }

    const QString description = goStatusLookup ? goStatusLookup->FindDescription(kCom) : QString();
    for (qint32 r = 1; r <= glResultCount && r < gaResults.size(); ++r) {
        // Request rows are matched by their order, compared as text with sKey. The order's own
        // "WO" row is not touched by this loop.
        if (gaResults.woId(r) != sKey || gaResults.type(r) != QLatin1String("WR"))
            continue;
        gaResults.update(r, [&](SearchResultRow& row) {
            row.sStatusCode = kCom;
            row.sStatusDesc = description;
            for (int j = 1; j <= giSearchColumns && j < gaSearchColumns.size(); ++j) {
                const FieldDef& c = gaSearchColumns.at(j);
                if (c.table == QLatin1String("wr") && c.field == QLatin1String("status")) {
                    // vValues is indexed by search column and may be shorter than that: with 3
                    // values and j = 5 the row grows to 6 before index 5 is written. The cell
                    // takes the description, while sStatusCode holds the code.
                    while (row.vValues.size() <= j)
                        row.vValues.append(QString());
                    row.vValues[j] = description;
                }
            }
        });
    }
    ClearSpreadWO();
    LoadDataWR();
    bFormDirty = true;
}

// Runs the statements in order and stops at the first that fails, in which case commit is not
// reached. The inner braces end the transaction before the message opens, so it is not held while
// the user reads.
bool frmDocumentWO::storeCompletion(const QDateTime& done)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty())
        return false;
    const QStringList statements = WorkOrderSql::CompletionStatements(sKey, done, fptCompletedBy->Text());
    QString error;
    {
        clsDBTransaction t;
        for (const QString& sql : statements) {
            goDB().sSqlDirect(sql);
            if (!goDB().bLastDirectOK) {
                error = goDB().sLastDirectError;
                break;
            }
        }
        // The window's own write of the order's completion is no other
        // user's change that its next save must refuse.
        if (error.isEmpty())
            LoadedOrder.Written(key, {QStringLiteral("date_completed"), QStringLiteral("time_completed"),
                                      QStringLiteral("completed_by")});
        if (error.isEmpty() && !t.commit())
            error = t.error();
    }
    // Written was called ahead of the commit, so its outcome is settled here: Keep after a commit,
    // Drop after a failed statement or a failed commit.
    if (error.isEmpty()) {
        LoadedOrder.Keep();
        return true;
    }
    LoadedOrder.Drop();
    // The caller's WaitCursor is still in scope, so the cursor is reset by hand before the message
    // shows.
    platform::setWaitCursor(false);
    modZTQ::ShowMessage(QStringLiteral("Unable to complete work order ") + sKey +
                            QStringLiteral(". Nothing was changed."),
                        error, 0);
    return false;
}

// Reads and sends in one go, so the requests must still hold their old status when this is called.
void frmDocumentWO::SendEmail()
{
    SendNotices(CompletionNotices());
}

// With the mail option off, no query is run and the list is empty. The rows are copied out so that
// mail goes out after the query object is gone.
QList<frmDocumentWO::CompletionNotice> frmDocumentWO::CompletionNotices() const
{
    QList<CompletionNotice> notices;
    if (gsOptEmailMgr != QLatin1String("1"))
        return notices;
    const QString sql = WorkOrderSql::RequestsOfOrderQuery(sKey);
    if (sql.isEmpty())
        return notices;
    clsDBINST q;
    q.sSql(sql);
    while (goDB().SnapshotOK(q.inst)) {
        notices.append({goDB().GetField(QStringLiteral("wr_id"), q.inst),
                        goDB().GetField(QStringLiteral("status"), q.inst),
                        goDB().GetField(QStringLiteral("requestor"), q.inst)});
        goDB().MoveNext(q.inst);
    }
    return notices;
}

void frmDocumentWO::SendNotices(const QList<CompletionNotice>& notices)
{
    if (notices.isEmpty() || gsOptEmailMgr != QLatin1String("1"))
        return;
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    for (const CompletionNotice& n : notices) {
        const QString message = modEmail::GetStatusMessage(n.status, kCom, n.wr_id, sKey, n.requestor, today);
        // An empty message means there is nothing to tell for this change of status, and the
        // request is skipped.
        if (!message.isEmpty())
            StatusMail::Send(StatusMail::Notice(n.status, kCom, n.wr_id, message, n.requestor), *MAPIM);
    }
}

#include "mail/modEmail.h"

#include "core/clsDB.h"
#include "platform/ui.h"

namespace modEmail {

void LoadEmailOptions()
{
    platform::setWaitCursor(true);
    platform::yield();

    gaStatusEmail.clear();

    clsDBINST q;
    q.sSql(QStringLiteral("SELECT * FROM TVN_STATUS ORDER BY TVN_STATUS.status_id"));
    while (goDB().SnapshotOK(q.inst)) {
        const QString statusId = goDB().GetField(QStringLiteral("status_id"), q.inst);
        if (!statusId.trimmed().isEmpty()) {
            StatusEmailEntry e;
            // An empty enable_email counts as 0.
            e.enableEmail = goDB().GetField(QStringLiteral("enable_email"), q.inst).trimmed().toShort();
            e.status_id = statusId;
            e.description = goDB().GetField(QStringLiteral("description"), q.inst);
            e.default_message = goDB().GetField(QStringLiteral("default_message"), q.inst);
            gaStatusEmail.append(e);
        }
        goDB().MoveNext(q.inst);
    }
}

void ResetEmailGlobals()
{
    gaStatusEmail.clear();
}

} // namespace modEmail

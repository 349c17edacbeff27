/*
 * Turns a mode into a new record and its window: the id is obtained first, then handed directly to
 * the opener for requests or orders.
 */
#include "workrequest/modTavrinDocWindows.h"

#include "core/modTavrinDocs.h"
#include "workorder/frmDocumentWO.h"
#include "workrequest/frmDocument.h"

namespace modTavrin {

void NewDocument(qint16 iMode, QString& sWO, bool bIssue, bool bCompleted)
{
    switch (iMode) {
    case 0: {
        QString none = QStringLiteral("-1");
        OpenWRDocument(GetNewWRID(none, bIssue, bCompleted));
        break;
    }
    case 1: {
        // A local string takes the order id, leaving the caller's sWO untouched.
        QString fresh;
        OpenWRDocument(GetNewWRID(fresh, bIssue, bCompleted));
        break;
    }
    case 2:
        OpenWRDocument(GetNewWRID(sWO, bIssue, bCompleted));
        break;
    case 3:
        OpenWODocument(GetNewWOID());
        break;
    default:
        break;
    }
}

} // namespace modTavrin

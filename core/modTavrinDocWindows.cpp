/*
 * Maps a creation mode to the routine that makes the records, then opens the window of the
 * returned id; an empty id opens nothing.
 */
#include "core/modTavrinDocWindows.h"

#include "core/DocumentOpeners.h"
#include "core/modTavrinDocs.h"

namespace modTavrin {

namespace {

// A creation that failed has shown its box and left nothing to open.
void openRequest(const QString& id)
{
    if (!id.isEmpty())
        OpenWRDocument(id);
}

} // namespace

void NewDocument(qint16 iMode, QString& sWO, bool bIssue, bool bCompleted)
{
    switch (iMode) {
    case 0: {
        // GetNewWRID takes the order by reference, so modes 0 and 1 pass a local variable; the
        // order id mode 1 receives is dropped, and the caller's sWO stays unchanged.
        QString none = QStringLiteral("-1");
        openRequest(GetNewWRID(none, bIssue, bCompleted));
        break;
    }
    case 1: {
        QString fresh;
        openRequest(GetNewWRID(fresh, bIssue, bCompleted));
        break;
    }
    case 2:
        openRequest(GetNewWRID(sWO, bIssue, bCompleted));
        break;
    case 3:
        if (const QString id = GetNewWOID(); !id.isEmpty())
            OpenWODocument(id);
        break;
    default:
        break;
    }
}

} // namespace modTavrin

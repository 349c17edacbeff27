/*
 * Keeps a table of opener functions by window name and, on top of it, finds or opens the document
 * windows. OpenResultDocument first asks BringDocumentForward for a window already on the id, and
 * otherwise goes through Open, which does nothing unless Set has registered the name.
 */
#include "core/DocumentOpeners.h"

#include "core/modTavrinDocs.h"
#include "core/modTavrinWindows.h"

#include <QHash>

namespace DocumentOpeners {

namespace {

QHash<QString, Opener>& table()
{
    // Created at the first call, so openers can be registered during static initialization without
    // depending on its order.
    static QHash<QString, Opener> openers;
    return openers;
}

} // namespace

void Set(const QString& sName, Opener opener)
{
    if (opener)
        table().insert(sName, std::move(opener));
    else
        table().remove(sName);
}

bool Has(const QString& sName)
{
    return table().contains(sName);
}

bool Open(const QString& sName, const Request& request)
{
    // A copy: the opener may register openers itself.
    const Opener opener = table().value(sName);
    if (!opener)
        return false;
    opener(request);
    return true;
}

} // namespace DocumentOpeners

namespace modTavrin {

void OpenWRDocument(const QString& sKey)
{
    DocumentOpeners::Request r;
    r.sKey = sKey;
    DocumentOpeners::Open(DocumentOpeners::kWorkRequest, r);
}

void OpenWODocument(const QString& sKey)
{
    DocumentOpeners::Request r;
    r.sKey = sKey;
    DocumentOpeners::Open(DocumentOpeners::kWorkOrder, r);
}

bool BringDocumentForward(const QString& id, bool byRequest)
{
    // "0042" gives 42, while "WR42" fails to convert and gives 0.
    const qint32 n = id.trimmed().toInt();
    if (n == 0)  // not a number: closed windows' entries hold 0
        return false;
    for (qint32 slot = 1; slot <= giOpenDocCount; ++slot) {
        const OpenDocEntry* e = OpenDoc(slot);
        if (!e || (byRequest ? e->lWRID : e->lWOID) != n)
            continue;
        // An entry whose caption matches no window is passed over and the search goes on.
        if (QWidget* form = FindFormByCaption(e->sCaption)) {
            BringForward(form);
            return true;
        }
    }
    return false;
}

void OpenResultDocument(const QString& id, bool byRequest)
{
    if (id.isEmpty() || BringDocumentForward(id, byRequest))
        return;
    if (byRequest)
        OpenWRDocument(id);
    else
        OpenWODocument(id);
}

} // namespace modTavrin

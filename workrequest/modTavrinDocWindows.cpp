#include "workrequest/modTavrinDocWindows.h"

#include "core/MainWindowLink.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinWindows.h"
#include "platform/ui.h"
#include "search/SearchResults.h"
#include "workorder/frmDocumentWO.h"
#include "workrequest/frmDocument.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

template <typename Form>
void openDocument(const QString& sKey)
{
    auto* f = new Form;
    f->sKey = sKey;
    platform::yield();
    // A window that unloaded itself deletes itself; one that never loaded
    // (no main window) is ours to free.
    if (!f->Show() && !f->IsLoaded())
        delete f;
}

// Brings forward the first open window whose entry holds the id; false when
// no entry leads to a window.
bool bringForward(const QString& id, bool byRequest)
{
    const qint32 n = id.trimmed().toInt();
    if (n == 0)  // not a number: closed windows' entries hold 0
        return false;
    for (qint32 slot = 1; slot <= giOpenDocCount; ++slot) {
        const OpenDocEntry* e = modTavrin::OpenDoc(slot);
        if (!e || (byRequest ? e->lWRID : e->lWOID) != n)
            continue;
        for (QWidget* form : modTavrin::OpenForms()) {
            if (form->windowTitle() != e->sCaption)
                continue;
            auto* child = qobject_cast<ChildForm*>(form);
            QMdiArea* area = MainLink::MdiArea();
            if (child && child->SubWindow() && area)
                area->setActiveSubWindow(child->SubWindow());
            else
                form->activateWindow();
            form->setFocus();
            return true;
        }
    }
    return false;
}

} // namespace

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

void OpenWRDocument(const QString& sKey) { openDocument<frmDocument>(sKey); }
void OpenWODocument(const QString& sKey) { openDocument<frmDocumentWO>(sKey); }

void OpenResultWR(qint32 lRow)
{
    const QString id = modSearchResults::RowID(lRow);
    if (id.isEmpty() || bringForward(id, true))
        return;
    openDocument<frmDocument>(id);
}

void OpenResultWO(qint32 lRow)
{
    const QString id = modSearchResults::RowID(lRow);
    if (id.isEmpty() || bringForward(id, false))
        return;
    openDocument<frmDocumentWO>(id);
}

} // namespace modTavrin

#pragma once
// The windows that one module opens of another's, by the window's name. The
// module that owns a window registers its opener (a RegisterOpeners function
// beside the window) and callers open the window through this table, so that
// no window folder needs another's headers to open its windows. The main
// window registers every module's openers when it is created, as it registers
// their commands; a name without an opener opens nothing.
//
// The work request and work order windows are opened through the
// conveniences of modTavrin below.

#include "platform/ui.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

namespace DocumentOpeners {

// The names of the windows opened through the table.
inline const QString kWorkRequest = QStringLiteral("frmDocument");      // on sKey
inline const QString kWorkOrder = QStringLiteral("frmDocumentWO");      // on sKey
inline const QString kCloseOut = QStringLiteral("frmCloseOut");         // sKey, sSelected, lRow
inline const QString kAssignResources = QStringLiteral("frmAssignResources");  // sSelected, lRow
inline const QString kNewWorkOrder = QStringLiteral("frmNewWR");        // modal: owner, sSelected

// What the caller hands the opener; each window takes what it needs.
struct Request {
    QString sKey;               // the record the window opens on
    QString sSelected;          // the selected result rows' keys: "WR" or "WO", ";", comma-joined ids
    qint32 lRow = 0;            // the search result row the window is opened from
    QWidget* owner = nullptr;   // the owner of a modal window
};
using Opener = std::function<void(const Request&)>;

// Registers (or replaces) the opener of a window; an empty opener removes it.
void Set(const QString& sName, Opener opener);
bool Has(const QString& sName);
// Runs the window's opener; false (nothing opened) when none is registered.
bool Open(const QString& sName, const Request& request);

} // namespace DocumentOpeners

namespace modTavrin {

// A new work request window on the id, shown modeless in the main window;
// the window loads its record when it is shown.
void OpenWRDocument(const QString& sKey);
// A new work order window on the id, shown modeless in the main window.
void OpenWODocument(const QString& sKey);

// Brings forward the first open window whose open-documents entry holds the
// request (byRequest) or order id; false when no entry leads to a window.
bool BringDocumentForward(const QString& id, bool byRequest);
// The window of a search result's id: the first open window whose
// open-documents entry holds that request (byRequest) or order comes forward
// (a request window's entry also holds its order, so the order's may be a
// request window), else a new window of the kind opens on it. An empty id
// does nothing.
void OpenResultDocument(const QString& id, bool byRequest);

// Opens a new document window of type Form on the key; one that never
// loaded (no main window) is freed. The openers of the document windows.
template <typename Form>
void OpenDocumentWindow(const QString& sKey)
{
    auto* f = new Form;
    f->sKey = sKey;
    platform::yield();
    // A window that unloaded itself deletes itself; one that never loaded
    // (no main window) is ours to free.
    if (!f->Show() && !f->IsLoaded())
        delete f;
}

} // namespace modTavrin

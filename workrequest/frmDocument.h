#pragma once
// The work request window: one instance per open request (a request may be
// open in several windows), captioned "Work Request " and the request id.
// The opener (OpenWRDocument, below) sets sKey on a new instance and calls Show().

#include "core/DocumentForm.h"
#include "platform/ui.h"

#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

class frmDocument : public DocumentForm {
    Q_OBJECT
public:
    explicit frmDocument(QWidget* parent = nullptr);
    ~frmDocument() override;

    // --- public members (sKey, lComPtr, bFormDirty, txtDesc, cmdSave and
    // cmdClose come from DocumentForm) -----------------------------------------
    QString sStatus;           // the request's status code
    QLineEdit* fptWO = nullptr;         // the request's work order

    // --- members the main window calls ---------------------------------------
    // Saves the request; clears bFormDirty when it was written.
    void SaveData() override;
    // Saves the request and closes the window, ready for the next new one.
    void mpDocNextNew() override;

    // Reads the WR row into the window; false (after telling the user) when
    // the request is not in the database.
    bool LoadDataWR();

    // The request's columns that the window shows.
    struct Record {
        QString wo_id;
        QString status;
        QString description;
    };
    // The window's access to the database, replaceable by tests. `read` gives
    // nothing for a request that is not there; `write` stores the shown values
    // and tells whether it was written.
    struct Store {
        std::function<std::optional<Record>(const QString& sKey)> read;
        std::function<bool(const QString& sKey, const Record& record)> write;
    };
    static Store& DataStore();
    static void ResetDataStore();   // the shared connection again

    // The tools of the main tool bar that the window enables while it is active.
    static const QStringList& DocumentTools();

protected:
    void DocumentLoading() override;
    bool LoadDocument() override { return LoadDataWR(); }
    bool WriteDocument() override;
    void FillOpenDocEntry(OpenDocEntry& entry) override;
    void DocumentActivated(bool first) override;
    void DocumentClosing() override;
};

namespace modTavrin {

// A new work request window on the id, shown modeless in the main window;
// the window loads its record when it is shown.
void OpenWRDocument(const QString& sKey);
// The request of search result row lRow (gaResults): the first open window
// whose open-documents entry holds that request comes forward, else a new
// window opens on it. A row without id does nothing.
void OpenResultWR(qint32 lRow);

// Opens a new document window of type Form on the key; one that never
// loaded (no main window) is freed.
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

// Brings forward the first open window whose open-documents entry holds the
// request (byRequest) or order id; false when no entry leads to a window.
bool BringDocumentForward(const QString& id, bool byRequest);

// The id of search result row lRow: an open window on it comes forward,
// else a new window of type Form opens on it. A row without id does nothing.
QString ResultRowID(qint32 lRow);
template <typename Form>
void OpenResultWindow(qint32 lRow, bool byRequest)
{
    const QString id = ResultRowID(lRow);
    if (id.isEmpty() || BringDocumentForward(id, byRequest))
        return;
    OpenDocumentWindow<Form>(id);
}

} // namespace modTavrin

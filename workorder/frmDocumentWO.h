#pragma once
// The work order window: one instance per opening, captioned "Work Order "
// and the order id. The opener sets sKey on a new instance and calls Show().
// It saves through its own Save button; it offers the main window no save
// and no next-new.

#include "core/DocumentForm.h"

#include <QString>
#include <functional>
#include <optional>

class frmDocumentWO : public DocumentForm {
    Q_OBJECT
public:
    explicit frmDocumentWO(QWidget* parent = nullptr);
    ~frmDocumentWO() override;

    // Reads the WO row; false (after telling the user) when it is not there.
    bool LoadData();

    struct Record {
        QString description;
    };
    // The window's access to the database, replaceable by tests.
    struct Store {
        std::function<std::optional<Record>(const QString& sKey)> read;
        std::function<bool(const QString& sKey, const Record& record)> write;
    };
    static Store& DataStore();
    static void ResetDataStore();

    // The Save button: stores the order; true when it was written.
    bool cmdSave_Click() { return SaveDocument(); }

protected:
    void DocumentLoading() override;
    bool LoadDocument() override { return LoadData(); }
    bool WriteDocument() override;
    void FillOpenDocEntry(OpenDocEntry& entry) override;
    void DocumentActivated(bool first) override;
};

namespace modTavrin {

// A new work order window on the id, shown modeless in the main window.
void OpenWODocument(const QString& sKey);
// The order of search result row lRow: the first open window whose
// open-documents entry holds that order comes forward (a request window's
// entry also holds its order, so this may be a request window), else a new
// work order window opens on it. A row without id does nothing.
void OpenResultWO(qint32 lRow);

} // namespace modTavrin

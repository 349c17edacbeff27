#pragma once
// The work order window: one instance per opening, captioned "Work Order "
// and the order id. The opener sets sKey on a new instance and calls Show().
// It saves through its own Save button; it offers the main window no save
// and no next-new.

#include "core/ChildForm.h"

#include <QString>
#include <functional>
#include <optional>

class QPlainTextEdit;
class QPushButton;

class frmDocumentWO : public ChildForm {
    Q_OBJECT
public:
    explicit frmDocumentWO(QWidget* parent = nullptr);
    ~frmDocumentWO() override;

    QString sKey;              // the wo_id to show; set by the opener
    qint16 lComPtr = 0;        // this window's slot in the open-documents table
    bool bFormDirty = false;   // changes not yet saved
    QPlainTextEdit* txtDesc = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

    bool FormDirty() const override { return bFormDirty; }
    QPlainTextEdit* DescBox() override { return txtDesc; }

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;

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
    bool cmdSave_Click();
    void cmdClose_Click();
};

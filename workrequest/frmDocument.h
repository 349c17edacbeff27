#pragma once
// The work request window: one instance per open request (a request may be
// open in several windows), captioned "Work Request " and the request id.
// The opener sets sKey on a new instance and calls Show().

#include "core/ChildForm.h"

#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmDocument : public ChildForm {
    Q_OBJECT
public:
    explicit frmDocument(QWidget* parent = nullptr);
    ~frmDocument() override;

    // --- public members -------------------------------------------------------
    QString sKey;              // the wr_id to show; set by the opener
    qint16 lComPtr = 0;        // this window's slot in the open-documents table
    bool bFormDirty = false;   // changes not yet saved
    QString sStatus;           // the request's status code
    QPlainTextEdit* txtDesc = nullptr;  // the description
    QLineEdit* fptWO = nullptr;         // the request's work order
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

    // --- members the main window calls ---------------------------------------
    bool FormDirty() const override { return bFormDirty; }
    QPlainTextEdit* DescBox() override { return txtDesc; }
    // Saves the request; clears bFormDirty when it was written.
    void SaveData() override;
    // Saves the request and closes the window, ready for the next new one.
    void mpDocNextNew() override;

    // --- events ---------------------------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;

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

private:
    void cmdSave_Click();
    void cmdClose_Click();
};

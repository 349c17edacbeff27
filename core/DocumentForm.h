#pragma once
// The base of the document windows (work request, work order): a window on
// one record, named by its key, that the user edits and saves. It owns what
// every document window shares:
// - the key, the record state (dirty flag and save question, RecordState)
//   and the description box with the Save and Close buttons under it;
// - the close that asks "Do you want to save the changes...?" when there are
//   changes, and stays open when the user cancels or the save does not go
//   through;
// - the window's entry in the open-documents table (added when it has
//   loaded, its key written again at each deactivation, its caption at each
//   activation, cleared when it unloads);
// - the caption "<prefix><key>" and gsCurDocType at activation;
// - switching a set of main tool-bar tools on or off.
// A document window supplies its record's reading (LoadDocument) and
// writing (WriteDocument) and what it does at activation and closing.

#include "core/ChildForm.h"
#include "core/RecordState.h"

#include <QString>
#include <QStringList>

class QBoxLayout;
class QPushButton;
struct OpenDocEntry;

class DocumentForm : public ChildForm {
    Q_OBJECT
    RecordState m_record;   // before bFormDirty, which names its flag

public:
    // `sDocType` is "WR" or "WO": the open-documents key prefix and gsCurDocType;
    // `sCaptionPrefix` comes before the key in the caption.
    DocumentForm(const QString& sFormName, const QString& sDocType, const QString& sCaptionPrefix,
                 QWidget* parent = nullptr);
    ~DocumentForm() override;

    bool isDocumentWindow() const override { return true; }
    QString DocType() const { return m_docType; }

    QString sKey;              // the id to show; set by the opener
    qint16 lComPtr = 0;        // this window's slot in the open-documents table
    bool& bFormDirty = m_record.bDirty;   // changes not yet saved
    RecordState& Record() { return m_record; }
    QPlainTextEdit* txtDesc = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

    bool FormDirty() const override { return bFormDirty; }
    QPlainTextEdit* DescBox() override { return txtDesc; }

    // Reads the record (LoadDocument) and adds the open-documents entry; a
    // record that is not there unloads the window.
    void Form_Load() override;
    // Caption on the first activation, the window-list tool, the entry's
    // caption, gsCurDocType, then DocumentActivated.
    void Form_Activate() override;
    void Form_Deactivate() override;
    // The save question; then DocumentClosing.
    bool Form_QueryUnload() override;
    void Form_Unload() override;

    // Writes the record; true (and the window no longer dirty) when it was written.
    bool SaveDocument();

protected:
    // Reads the record into the window; false (after ShowNotFound) when it is not there.
    virtual bool LoadDocument() = 0;
    // Writes what the window shows; true when it was written.
    virtual bool WriteDocument() = 0;
    // Before the record is read (the window's own preparations).
    virtual void DocumentLoading() {}
    // Fills the window's open-documents entry after it was added.
    virtual void FillOpenDocEntry(OpenDocEntry& entry) { Q_UNUSED(entry); }
    // After the shared part of an activation; `first` on the first one.
    virtual void DocumentActivated(bool first) { Q_UNUSED(first); }
    // Once the close is allowed (after the save question).
    virtual void DocumentClosing() {}
    // The save question's Yes: true when the window may close (by default
    // when SaveDocument wrote the record).
    virtual bool SaveForClose() { return SaveDocument(); }
    // The save question's No: what the window undoes of its unsaved work.
    virtual void DiscardForClose() {}

    // The description box, and the Save and Close buttons at the bottom right, in `layout`.
    void AddDescriptionAndButtons(QBoxLayout* layout);
    // "Unable to find <id> in the system." with "LoadData" as second line.
    static void ShowNotFound(const QString& id);
    // Switches the main tool bar's tools `ids` on or off.
    static void SetTools(const QStringList& ids, bool enabled);
    QString DocKey() const { return (m_docType + sKey).trimmed(); }

private:
    QString m_docType;
    QString m_captionPrefix;
};

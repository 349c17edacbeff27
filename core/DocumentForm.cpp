/*
 * Runs a document window from load to close, calling the derived class's hooks at fixed points.
 * Form_Load reads the record and then takes a slot in the open-documents table; the activate and
 * deactivate handlers refresh that slot through lComPtr, and Form_Unload clears it. Edits in the
 * description box set the dirty flag in m_record, which SaveDocument resets and Form_QueryUnload
 * consults before it allows the close.
 */
#include "core/DocumentForm.h"

#include "core/MainWindowLink.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "widgets/ToolBarHost.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

DocumentForm::DocumentForm(const QString& sFormName, const QString& sDocType, const QString& sCaptionPrefix,
                           QWidget* parent)
    : ChildForm(sFormName, parent), m_docType(sDocType), m_captionPrefix(sCaptionPrefix)
{
}

DocumentForm::~DocumentForm() = default;

void DocumentForm::AddDescriptionAndButtons(QBoxLayout* layout)
{
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    layout->addWidget(txtDesc, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, [this]() { Unload(); });
    connect(txtDesc, &QPlainTextEdit::textChanged, this, [this]() { m_record.MarkDirty(); });
}

void DocumentForm::Form_Load()
{
    DocumentLoading();
    if (!LoadDocument()) {
        UnloadSelf();
        return;
    }
    // The slot is taken after a successful read, so a missing record leaves no entry behind.
    lComPtr = modTavrin::AddOpenDoc();
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr)) {
        e->sDocKey = DocKey();
        FillOpenDocEntry(*e);
    }
    // If the load filled txtDesc, textChanged has marked the record dirty, so the flag is cleared
    // last.
    m_record.MarkClean();
}

void DocumentForm::Form_Activate()
{
    // Kept in a local because ChildForm::Form_Activate runs before DocumentActivated needs the
    // answer.
    const bool first = !FirstActivationDone();
    if (first)
        setWindowTitle(m_captionPrefix + sKey);
    ChildForm::Form_Activate();
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr))
        e->sCaption = windowTitle();
    gsCurDocType = m_docType;
    DocumentActivated(first);
}

void DocumentForm::Form_Deactivate()
{
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr))
        e->sDocKey = DocKey();
}

void DocumentForm::Form_Unload()
{
    modTavrin::ClearOpenDoc(lComPtr);
}

bool DocumentForm::Form_QueryUnload()
{
    switch (m_record.AskToSave(sKey, [this]() { return SaveForClose(); })) {
    case RecordState::Answer::Cancelled:
    case RecordState::Answer::NotSaved:
        // A save that did not go through keeps the window, and its changes, open.
        return false;
    case RecordState::Answer::Discarded:
        DiscardForClose();
        break;
    case RecordState::Answer::Saved:
    case RecordState::Answer::Unchanged:
        break;
    }
    platform::yield();
    // Reached after Saved, Unchanged or Discarded; a refused close has returned above and skips
    // it.
    DocumentClosing();
    return true;
}

bool DocumentForm::SaveDocument()
{
    if (!WriteDocument())
        return false;
    // A failed write returns before this and leaves the changes flagged, so the next close asks
    // again.
    m_record.MarkSaved();
    return true;
}

void DocumentForm::ShowNotFound(const QString& id)
{
    platform::setWaitCursor(false);
    modZTQ::ShowMessage(QStringLiteral("Unable to find ") + id + QStringLiteral(" in the system."),
                        QStringLiteral("LoadData"), 0);
}

void DocumentForm::SetTools(const QStringList& ids, bool enabled)
{
    if (ToolBarHost* t = MainLink::atbMain())
        for (const QString& id : ids)
            t->SetEnabled(id, enabled);
}

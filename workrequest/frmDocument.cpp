#include "workrequest/frmDocument.h"

#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "widgets/ToolBarHost.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::optional<frmDocument::Record> readFromDatabase(const QString& sKey)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty())
        return std::nullopt;
    clsDBINST q;
    q.sSql(QStringLiteral("select * from WR where wr_id = ") + key);
    if (!goDB().SnapshotOK(q.inst))
        return std::nullopt;
    frmDocument::Record r;
    r.wo_id = goDB().GetField(QStringLiteral("wo_id"), q.inst);
    r.status = goDB().GetField(QStringLiteral("status"), q.inst);
    r.description = goDB().GetField(QStringLiteral("description"), q.inst);
    return r;
}

bool writeToDatabase(const QString& sKey, const frmDocument::Record& r)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty())
        return false;
    goDB().sSqlDirect(QStringLiteral("update WR set description = ") + modZTQ::SqlText(r.description) +
                      QStringLiteral(" where wr_id = ") + key);
    return goDB().bLastDirectOK;
}

ToolBarHost* atb() { return MainLink::atbMain(); }

} // namespace

frmDocument::Store& frmDocument::DataStore()
{
    static Store store{readFromDatabase, writeToDatabase};
    return store;
}

void frmDocument::ResetDataStore()
{
    DataStore() = Store{readFromDatabase, writeToDatabase};
}

const QStringList& frmDocument::DocumentTools()
{
    static const QStringList tools = {
        "mnuSave", "mnuPrint", "mnuPrintPreview", "mnuPrintAttach", "mnuPrintPreviewAttach",
        "mnuListOpen", "mnuViewProblemType", "mnuNextNew"};
    return tools;
}

frmDocument::frmDocument(QWidget* parent)
    : ChildForm(QStringLiteral("WR"), parent)
{
    setObjectName(QStringLiteral("frmDocument"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    fptWO = new QLineEdit(this);
    fptWO->setObjectName(QStringLiteral("fptWO"));
    fptWO->setReadOnly(true);
    form->addRow(QStringLiteral("Work Order:"), fptWO);
    layout->addLayout(form);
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
    resize(modZTQ::TwipsToPixels(9195), modZTQ::TwipsToPixels(5670));

    connect(cmdSave, &QPushButton::clicked, this, &frmDocument::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDocument::cmdClose_Click);
    connect(txtDesc, &QPlainTextEdit::textChanged, this, [this]() { bFormDirty = true; });
}

frmDocument::~frmDocument() = default;

void frmDocument::Form_Load()
{
    platform::yield();
    if (ToolBarHost* t = atb())
        for (const QString& id : DocumentTools())
            if (id != QLatin1String("mnuSave"))
                t->SetEnabled(id, false);
    if (!LoadDataWR()) {
        UnloadSelf();
        return;
    }
    // The window's entry in the open-documents table.
    lComPtr = modTavrin::AddOpenDoc();
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr)) {
        e->sDocKey = (QStringLiteral("WR") + sKey).trimmed();
        e->lWRID = sKey.trimmed().toInt();
        e->lWOID = fptWO->text().trimmed().toInt();
        e->sStatus = sStatus;
    }
    bFormDirty = false;
}

bool frmDocument::LoadDataWR()
{
    platform::WaitCursor wait;
    const std::optional<Record> r = DataStore().read ? DataStore().read(sKey) : std::nullopt;
    if (!r) {
        ShowNotFound(sKey);
        return false;
    }
    sStatus = r->status;
    fptWO->setText(r->wo_id);
    // A description of just a blank and a line feed shows empty.
    txtDesc->setPlainText(r->description == QLatin1String(" \n") ? QString() : r->description);
    glCurWRID = sKey.trimmed().toInt();
    glCurWOID = fptWO->text().trimmed().toInt();
    return true;
}

void frmDocument::Form_Activate()
{
    platform::yield();
    if (!FirstActivationDone()) {
        setWindowTitle(QStringLiteral("Work Request ") + sKey);
    } else {
        glCurWRID = sKey.trimmed().toInt();
        glCurWOID = fptWO->text().trimmed().toInt();
    }
    ChildForm::Form_Activate();
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr))
        e->sCaption = windowTitle();
    gsCurDocType = QStringLiteral("WR");
    if (ToolBarHost* t = atb())
        for (const QString& id : DocumentTools())
            t->SetEnabled(id, true);
}

void frmDocument::Form_Deactivate()
{
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr))
        e->sDocKey = (QStringLiteral("WR") + sKey).trimmed();
}

void frmDocument::Form_Unload()
{
    modTavrin::ClearOpenDoc(lComPtr);
}

bool frmDocument::Form_QueryUnload()
{
    if (bFormDirty) {
        const int answer = AskSaveChanges(sKey);
        if (answer == platform::IDCANCEL)
            return false;
        if (answer == platform::IDYES) {
            SaveData();
            // A save that did not go through keeps the window, and its changes, open.
            if (bFormDirty)
                return false;
        }
    }
    platform::yield();
    glCurWRID = 0;
    glCurWOID = 0;
    if (ToolBarHost* t = atb())
        for (const QString& id : DocumentTools())
            t->SetEnabled(id, false);
    platform::yield();
    return true;
}

void frmDocument::SaveData()
{
    Record r;
    r.wo_id = fptWO->text();
    r.status = sStatus;
    r.description = txtDesc->toPlainText();
    if (DataStore().write && DataStore().write(sKey, r))
        bFormDirty = false;
}

void frmDocument::mpDocNextNew()
{
    SaveData();
    platform::yield();
    Unload();
}

void frmDocument::cmdSave_Click()
{
    SaveData();
}

void frmDocument::cmdClose_Click()
{
    Unload();
}

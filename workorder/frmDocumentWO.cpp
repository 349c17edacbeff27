#include "workorder/frmDocumentWO.h"

#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "widgets/ToolBarHost.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::optional<frmDocumentWO::Record> readFromDatabase(const QString& sKey)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty())
        return std::nullopt;
    clsDBINST q;
    q.sSql(QStringLiteral("select * from WO where wo_id = ") + key);
    if (!goDB().SnapshotOK(q.inst))
        return std::nullopt;
    frmDocumentWO::Record r;
    r.description = goDB().GetField(QStringLiteral("description"), q.inst);
    return r;
}

bool writeToDatabase(const QString& sKey, const frmDocumentWO::Record& r)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty())
        return false;
    goDB().sSqlDirect(QStringLiteral("update WO set description = ") + modZTQ::SqlText(r.description) +
                      QStringLiteral(" where wo_id = ") + key);
    return goDB().bLastDirectOK;
}

} // namespace

frmDocumentWO::Store& frmDocumentWO::DataStore()
{
    static Store store{readFromDatabase, writeToDatabase};
    return store;
}

void frmDocumentWO::ResetDataStore()
{
    DataStore() = Store{readFromDatabase, writeToDatabase};
}

frmDocumentWO::frmDocumentWO(QWidget* parent)
    : ChildForm(QStringLiteral("WO"), parent)
{
    setObjectName(QStringLiteral("frmDocumentWO"));
    auto* layout = new QVBoxLayout(this);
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
    resize(modZTQ::TwipsToPixels(8100), modZTQ::TwipsToPixels(5670));

    connect(cmdSave, &QPushButton::clicked, this, [this]() {
        // Save closes the window.
        if (cmdSave_Click())
            Unload();
    });
    connect(cmdClose, &QPushButton::clicked, this, &frmDocumentWO::cmdClose_Click);
    connect(txtDesc, &QPlainTextEdit::textChanged, this, [this]() { bFormDirty = true; });
}

frmDocumentWO::~frmDocumentWO() = default;

void frmDocumentWO::Form_Load()
{
    setWindowTitle(QStringLiteral("Work Order ") + sKey);
    platform::yield();
    if (!LoadData()) {
        UnloadSelf();
        return;
    }
    // The window's entry in the open-documents table.
    lComPtr = modTavrin::AddOpenDoc();
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr)) {
        e->sDocKey = (QStringLiteral("WO") + sKey).trimmed();
        e->lWOID = sKey.trimmed().toInt();
    }
    bFormDirty = false;
}

bool frmDocumentWO::LoadData()
{
    platform::WaitCursor wait;
    const std::optional<Record> r = DataStore().read ? DataStore().read(sKey) : std::nullopt;
    if (!r) {
        ShowNotFound(sKey);
        return false;
    }
    txtDesc->setPlainText(r->description);
    return true;
}

void frmDocumentWO::Form_Activate()
{
    if (!FirstActivationDone())
        setWindowTitle(QStringLiteral("Work Order ") + sKey);
    ChildForm::Form_Activate();
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr))
        e->sCaption = windowTitle();
    gsCurDocType = QStringLiteral("WO");
    glCurWOID = sKey.trimmed().toInt();
    if (ToolBarHost* t = MainLink::atbMain()) {
        t->SetEnabled(QStringLiteral("mnuSave"), true);
        t->SetEnabled(QStringLiteral("mnuListOpen"), false);
        t->SetEnabled(QStringLiteral("mnuNextNew"), false);
    }
}

void frmDocumentWO::Form_Deactivate()
{
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr))
        e->sDocKey = (QStringLiteral("WO") + sKey).trimmed();
}

void frmDocumentWO::Form_Unload()
{
    modTavrin::ClearOpenDoc(lComPtr);
}

bool frmDocumentWO::Form_QueryUnload()
{
    if (bFormDirty) {
        const int answer = AskSaveChanges(sKey);
        if (answer == platform::IDCANCEL)
            return false;
        // A save that did not go through keeps the window, and its changes, open.
        if (answer == platform::IDYES && !cmdSave_Click())
            return false;
    }
    platform::yield();
    return true;
}

bool frmDocumentWO::cmdSave_Click()
{
    Record r;
    r.description = txtDesc->toPlainText();
    if (!DataStore().write || !DataStore().write(sKey, r))
        return false;
    bFormDirty = false;
    return true;
}

void frmDocumentWO::cmdClose_Click()
{
    Unload();
}

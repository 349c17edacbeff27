#include "workrequest/frmDocument.h"

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "search/SearchResults.h"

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
    : DocumentForm(QStringLiteral("WR"), QStringLiteral("WR"), QStringLiteral("Work Request "), parent)
{
    setObjectName(QStringLiteral("frmDocument"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    fptWO = new QLineEdit(this);
    fptWO->setObjectName(QStringLiteral("fptWO"));
    fptWO->setReadOnly(true);
    form->addRow(QStringLiteral("Work Order:"), fptWO);
    layout->addLayout(form);
    AddDescriptionAndButtons(layout);
    resize(modZTQ::TwipsToPixels(9195), modZTQ::TwipsToPixels(5670));
    connect(cmdSave, &QPushButton::clicked, this, &frmDocument::SaveData);
}

frmDocument::~frmDocument() = default;

void frmDocument::DocumentLoading()
{
    platform::yield();
    QStringList tools = DocumentTools();
    tools.removeAll(QStringLiteral("mnuSave"));
    SetTools(tools, false);
}

void frmDocument::FillOpenDocEntry(OpenDocEntry& e)
{
    e.lWRID = sKey.trimmed().toInt();
    e.lWOID = fptWO->text().trimmed().toInt();
    e.sStatus = sStatus;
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

void frmDocument::DocumentActivated(bool first)
{
    platform::yield();
    if (!first) {
        glCurWRID = sKey.trimmed().toInt();
        glCurWOID = fptWO->text().trimmed().toInt();
    }
    SetTools(DocumentTools(), true);
}

void frmDocument::DocumentClosing()
{
    glCurWRID = 0;
    glCurWOID = 0;
    SetTools(DocumentTools(), false);
    platform::yield();
}

bool frmDocument::WriteDocument()
{
    Record r;
    r.wo_id = fptWO->text();
    r.status = sStatus;
    r.description = txtDesc->toPlainText();
    return DataStore().write && DataStore().write(sKey, r);
}

void frmDocument::SaveData()
{
    SaveDocument();
}

void frmDocument::mpDocNextNew()
{
    SaveData();
    platform::yield();
    Unload();
}

// ---------------------------------------------------------------------------
// Opening request windows.

namespace modTavrin {

bool BringDocumentForward(const QString& id, bool byRequest)
{
    const qint32 n = id.trimmed().toInt();
    if (n == 0)  // not a number: closed windows' entries hold 0
        return false;
    for (qint32 slot = 1; slot <= giOpenDocCount; ++slot) {
        const OpenDocEntry* e = OpenDoc(slot);
        if (!e || (byRequest ? e->lWRID : e->lWOID) != n)
            continue;
        if (QWidget* form = FindFormByCaption(e->sCaption)) {
            BringForward(form);
            return true;
        }
    }
    return false;
}

void OpenWRDocument(const QString& sKey)
{
    OpenDocumentWindow<frmDocument>(sKey);
}

QString ResultRowID(qint32 lRow)
{
    return modSearchResults::RowID(lRow);
}

void OpenResultWR(qint32 lRow)
{
    OpenResultWindow<frmDocument>(lRow, true);
}

} // namespace modTavrin

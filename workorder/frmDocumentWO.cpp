#include "workorder/frmDocumentWO.h"

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "workrequest/frmDocument.h"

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
    : DocumentForm(QStringLiteral("WO"), QStringLiteral("WO"), QStringLiteral("Work Order "), parent)
{
    setObjectName(QStringLiteral("frmDocumentWO"));
    auto* layout = new QVBoxLayout(this);
    AddDescriptionAndButtons(layout);
    resize(modZTQ::TwipsToPixels(8100), modZTQ::TwipsToPixels(5670));
    connect(cmdSave, &QPushButton::clicked, this, [this]() {
        // Save closes the window.
        if (cmdSave_Click())
            Unload();
    });
}

frmDocumentWO::~frmDocumentWO() = default;

void frmDocumentWO::DocumentLoading()
{
    setWindowTitle(QStringLiteral("Work Order ") + sKey);
    platform::yield();
}

void frmDocumentWO::FillOpenDocEntry(OpenDocEntry& e)
{
    e.lWOID = sKey.trimmed().toInt();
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

void frmDocumentWO::DocumentActivated(bool)
{
    glCurWOID = sKey.trimmed().toInt();
    SetTools({QStringLiteral("mnuSave")}, true);
    SetTools({QStringLiteral("mnuListOpen"), QStringLiteral("mnuNextNew")}, false);
}

bool frmDocumentWO::WriteDocument()
{
    Record r;
    r.description = txtDesc->toPlainText();
    return DataStore().write && DataStore().write(sKey, r);
}

namespace modTavrin {

void OpenWODocument(const QString& sKey)
{
    OpenDocumentWindow<frmDocumentWO>(sKey);
}

void OpenResultWO(qint32 lRow)
{
    OpenResultWindow<frmDocumentWO>(lRow, false);
}

} // namespace modTavrin

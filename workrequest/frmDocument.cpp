#include "workrequest/frmDocument.h"

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "search/SearchResults.h"

#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The window's fixed size, in twips.
constexpr int kWidthTwips = 9195;
constexpr int kHeightTwips = 5670;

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

bool frmDocument::UsesDatabase()
{
    const Store& s = DataStore();
    const auto* r = s.read.target<std::optional<Record> (*)(const QString&)>();
    return r && *r == &readFromDatabase;
}

QString frmDocument::Tag(const QWidget* w)
{
    return w ? w->property("tag").toString() : QString();
}

void frmDocument::SetTag(QWidget* w, const QString& tag)
{
    if (w)
        w->setProperty("tag", tag);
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
    buildLayout();
    // Typing in the description or either notes box is a change. (Completion
    // notes count too: left out, typed notes were lost on Close unasked.)
    for (QPlainTextEdit* box : {txtDesc, txtNotes, txtCFnotes})
        connect(box, &QPlainTextEdit::textChanged, this, [this]() { bFormDirty = true; });
    resize(modZTQ::TwipsToPixels(kWidthTwips), modZTQ::TwipsToPixels(kHeightTwips));
    ConnectCommands();
    ConnectGridEditing();
    ConnectFieldEditors();
    ConnectLinkGrid();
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
    e.lWOID = fptWO->Text().trimmed().toInt();
    e.sStatus = sStatus;
}

bool frmDocument::LoadData()
{
    return LoadDataWR();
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
    fptWO->SetText(r->wo_id);
    // A description of just a blank and a line feed shows empty.
    txtDesc->setPlainText(r->description == QLatin1String(" \n") ? QString() : r->description);
    glCurWRID = sKey.trimmed().toInt();
    glCurWOID = fptWO->Text().trimmed().toInt();
    return true;
}

void frmDocument::DocumentActivated(bool first)
{
    platform::yield();
    if (!first) {
        glCurWRID = sKey.trimmed().toInt();
        glCurWOID = fptWO->Text().trimmed().toInt();
    }
    SetTools(DocumentTools(), true);
}

void frmDocument::Form_Deactivate()
{
    DocumentForm::Form_Deactivate();
}

bool frmDocument::Form_QueryUnload()
{
    return DocumentForm::Form_QueryUnload();
}

void frmDocument::Form_Unload()
{
    DocumentForm::Form_Unload();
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
    r.wo_id = fptWO->Text();
    r.status = sStatus;
    r.description = txtDesc->toPlainText();
    return DataStore().write && DataStore().write(sKey, r);
}


void frmDocument::resizeEvent(QResizeEvent* event)
{
    DocumentForm::resizeEvent(event);
}

void frmDocument::keyPressEvent(QKeyEvent* event)
{
    // Escape runs Close, as the window's cancel button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdClose->click();
        return;
    }
    DocumentForm::keyPressEvent(event);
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

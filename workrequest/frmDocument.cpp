/*
 * Runs the window of one work request from loading to closing. Loading reads the request row into
 * the fields, then the resource and link grids, and finally takes the result as the baseline for
 * later saves. While the window is open it trades completion data, status and requestor details
 * with other windows through the shared open-documents list: leaving or closing writes to entries
 * there, and coming back takes in entries marked for refresh. bFormDirty carries the unsaved state
 * throughout, so code that fills fields has to reset or restore it afterwards.
 */
#include "workrequest/frmDocument.h"

#include "core/DocumentOpeners.h"
#include "core/HelpPages.h"
#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/cRegistry.h"
#include "core/clsLookup.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/ui.h"
#include "search/frmListOpen.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "workrequest/RequestSql.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

namespace {

// The window's fixed size and place, in twips.
constexpr int kWidthTwips = 9195;
constexpr int kHeightTwips = 5670;
constexpr int kInsetTwips = 200;

// The stored widths of both grids: value read, default, value written.
struct WidthSetting {
    int col;
    const char* read;
    double def;
    const char* written;
};
// Reading and writing use names that differ only in case, which the Windows registry treats as the
// same value.
constexpr WidthSetting kResourceWidths[] = {
    {0, "C0", 5, "c0"},     {1, "C1", 11.25, "c1"}, {2, "C2", 14.2, "c2"}, {3, "C3", 14.3, "c3"},
    {4, "C4", 15, "c4"},    {5, "C5", 7.5, "c5"},   {6, "C6", 18, "c6"},   {7, "C7", 20, "c7"},
    {8, "C8", 10, "c8"},    {9, "C9", 14.3, "c9"},
};
// Columns 8 and 9 have no line here, so their widths are neither read nor stored.
constexpr WidthSetting kLinkWidths[] = {
    {0, "C0", 4, "c0"},
    {1, "C_iLink_ToAttach", 8, "C_iLink_ToAttach"},
    {2, "C_iLink_LinkCode", 4, "C_iLink_LinkCode"},
    {3, "C_iLink_Description", 15.75, "C_iLink_Description"},
    {4, "C_iLink_Browse_Desc", 2.5, "C_iLink_Browse_Desc"},
    {5, "C_iLink_Type", 10.5, "C_iLink_Type"},
    {6, "C_iLink_FileName", 15.1, "C_iLink_FileName"},
    {7, "C_iLink_Browse", 2.5, "C_iLink_Browse"},
    {10, "C_iLink_Date", 13.5, "C_iLink_Date"},
    {11, "C_iLink_Time", 10.75, "C_iLink_Time"},
};

// Each grid has its own key below Forms: WR for the resource grid, WR_Links for the link grid.
QString formsKey(const QString& window)
{
    return gsRegKey + QStringLiteral("\\Forms\\") + window;
}

template <size_t N>
void readWidths(SpreadGrid* grid, const QString& window, const WidthSetting (&table)[N])
{
    const QString key = formsKey(window);
    for (const WidthSetting& w : table) {
        bool ok = false;
        const double stored =
            modRegfunctions::GetRegValue(key, QString::fromLatin1(w.read), QVariant()).toString().trimmed().toDouble(&ok);
        grid->SetColWidth(w.col, ok && stored > 0 && std::isfinite(stored) ? stored : w.def);
    }
}

template <size_t N>
void saveWidths(SpreadGrid* grid, const QString& window, const WidthSetting (&table)[N])
{
    const QString key = formsKey(window);
    for (const WidthSetting& w : table) {
        try {
            modRegfunctions::SetRegValue(key, QString::fromLatin1(w.written), QString::number(grid->ColWidth(w.col)));
        } catch (const cRegistry::Error&) {
            // A width that cannot be stored is left; the next one is tried.
        }
    }
}

// The request's date and time columns as one value: invalid without a date.
QDateTime dateTimeOf(const QString& date, const QString& time)
{
    return ReadDbDateTime(date, time);
}

} // namespace

// Tags are kept as a dynamic property of the widget. The option fields hold the name of their
// request column there, and the priority field its highest code.
QString frmDocument::Tag(const QWidget* w)
{
    return w ? w->property("tag").toString() : QString();
}

void frmDocument::SetTag(QWidget* w, const QString& tag)
{
    if (w)
        w->setProperty("tag", tag);
}

// The cast drops any fraction. FirstOrderEntry takes a result of 0 to mean that there is no work
// order.
qint32 frmDocument::WholeNumber(const QString& text)
{
    return qint32(modZTQ::Val(text));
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
    HelpPages::SetPage(this, QStringLiteral("work-request.html"));
    // Has to run before the connections below, which need the fields and buttons to exist.
    buildLayout();
    // Typing in the description or either notes box is a change. (Completion
    // notes count too: without it, typed notes were lost on Close unasked.)
    for (QPlainTextEdit* box : {txtDesc, txtNotes, txtCFnotes})
        connect(box, &QPlainTextEdit::textChanged, this, [this]() { bFormDirty = true; });
    // The priority description cannot be typed into.
    connect(lblPriDesc, &fpField::KeyPress, this, [](int& c) { c = 0; });
    // Delete and Backspace change the text without typing a character, so they are cancelled by
    // key code as well.
    connect(lblPriDesc, &fpField::KeyDown, this, [](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
            key = 0;
    });
    // Dropped text would get in without any key being pressed.
    lblPriDesc->edit()->setAcceptDrops(false);
    connect(cmdCFNotes, &QPushButton::clicked, this, &frmDocument::cmdCFNotes_Click);
    resize(modZTQ::TwipsToPixels(kWidthTwips), modZTQ::TwipsToPixels(kHeightTwips));
    ConnectCommands();
    ConnectGridEditing();
    ConnectFieldEditors();
    ConnectLinkGrid();
}

frmDocument::~frmDocument() = default;

// ---------------------------------------------------------------------------
// Loading.

void frmDocument::Form_Load()
{
    ReadColumnWidths();
    bEmailSent = false;
    bFirstActivate = true;
    platform::yield();
    DocumentForm::Form_Load();   // DocumentLoading, then LoadData
    // A load can end with the window on its way out; then there is nothing to compare a later save
    // with, and no baseline is taken.
    if (!IsUnloading()) {
        // What the loaded window would write: a save writes what differs from it.
        CalcTotals();
        // Taken after CalcTotals, so that whatever the recalculation changes belongs to the loaded
        // state and does not count as an edit.
        LoadedRequest.SetBaseline(RequestColumns(), sLoadDefaults);
        // Filling the description and notes boxes fires textChanged, which sets this flag, so it
        // can be cleared only once loading is over.
        bFormDirty = false;
        bColWidthChanged = false;
        spdResources->SetUserChangedWidths(false);
        spdLinks->SetUserChangedWidths(false);
    }
}

void frmDocument::DocumentLoading()
{
    QStringList tools = DocumentTools();
    // Save is left as it stands here. DocumentActivated sets it to true, and DocumentClosing sets
    // the whole list, Save included, to false.
    tools.removeAll(QStringLiteral("mnuSave"));
    SetTools(tools, false);
    ApplyFieldSettings();
    // The priority's upper bound: the highest code of the priority table.
    const bool priorities = goPriorityLookup && goPriorityLookup->iCnt >= 0;
    // iCnt serves as the index of the last key, so 0 still means one priority, and only a negative
    // value hides the button and the description.
    cmdBrowsePri->setVisible(priorities);
    lblPriDesc->setVisible(priorities);
    if (priorities)
        SetTag(fptPri, goPriorityLookup->FetchKey(goPriorityLookup->iCnt).toString());
}

void frmDocument::FillOpenDocEntry(OpenDocEntry& e)
{
    e.sDocKey = DocKey();
    e.lWRID = WholeNumber(sKey);
    e.lWOID = WholeNumber(fptWO->Text());
    if (!fpdCompleted->IsEmpty()) {
        e.dtCompletedDate = fpdCompleted->Value().date();
        e.dtCompletedTime = fpdCompleted->Value().time();
    }
    e.sCompletedBy = fptCompletedBy->Text();
    e.sStatus = sStatus;
}

bool frmDocument::LoadData()
{
    // The words must be ones that ResourceGridKindByWord knows, since any other word finds no
    // kind.
    sResTypeList = QStringList{"TRADE", "TOOL", "PART", "LABOR", "T-TYPE", "OTHER"}.join(QLatin1Char('\t'));
    sLinkTypeList = QStringList{"JPEG", "Bitmap"}.join(QLatin1Char('\t'));
    sPictureFilter = QStringLiteral("Pictures (*.jpg;*.bmp)|*.jpg;*.bmp");
    sZoomMethodList = QStringList{"Actual", "Factor", "Full Page"}.join(QLatin1Char('\t'));
    // Form_Load hands this to the baseline, so nothing from an earlier load may be left in it.
    sLoadDefaults.clear();
    // The request row comes first: the steps below work with its fields, and without a row the
    // load stops before the grids are touched.
    if (!LoadDataWR())
        return false;
    EnforceRules();
    ShowStatus();
    platform::yield();
    LoadDataRES();
    LoadDataLinks();
    ApplyDefaultMaintDept();
    DisplaySpdRES();
    DisplaySpdLINK();
    platform::yield();
    EnablePMLabels(!fptPMP->Text().isEmpty());
    return true;
}

void frmDocument::ShowStatus()
{
    fptStatus->SetText(goStatusLookup ? goStatusLookup->FindDescription(sStatus) : QString());
}

bool frmDocument::LoadDataWR()
{
    platform::WaitCursor wait;
    if (!ReadRequestRow()) {
        ShowNotFound(sKey);
        return false;
    }
    // Set only after the row was found, so a failed load leaves the current ids alone. The order
    // id is taken from the field that ReadRequestRow has just filled.
    glCurWRID = WholeNumber(sKey);
    glCurWOID = WholeNumber(fptWO->Text());
    SSTab1->setCurrentIndex(0);
    return true;
}

bool frmDocument::ReadRequestRow()
{
    // An id that is no whole number finds nothing (and goes into no SQL).
    const QString sql = RequestSql::RequestQuery(sKey);
    if (sql.isEmpty())
        return false;
    clsDBINST q;
    q.sSql(sql);
    if (!goDB().SnapshotOK(q.inst))
        return false;
    // The row is kept as it was read, beside the editable fields. Form_Load adds the baseline to
    // it, and PullHandedOverValues refreshes single columns of it.
    LoadedRequest.Take(q.inst);
    auto f = [&q](const QString& column) { return goDB().GetField(column, q.inst); };
    auto em = [](const QString& column, const QString& emID) {
        return modTavrin::LookupFieldValue(QStringLiteral("EM"), QStringLiteral("em_id"), column, emID, QString());
    };

    fptReq->SetText(f(QStringLiteral("requestor")));
    fptReqAlt->SetText(f(QStringLiteral("tvn_requestor_alt")));
    fptPhone->SetText(f(QStringLiteral("phone")));
    // A phone number stored with the request wins; the one in the requestor's EM record is only
    // the fallback.
    if (fptPhone->Text().isEmpty())
        fptPhone->SetText(em(QStringLiteral("phone"), fptReq->Text()));
    // No e-mail column is read from the request. The address comes from the EM record and goes
    // only into an empty field, so one already there is kept.
    if (fptEmail->Text().isEmpty())
        fptEmail->SetText(em(QStringLiteral("email"), fptReq->Text()));
    if (!fptReqAlt->Text().isEmpty()) {
        if (fptPhoneAlt->Text().isEmpty())
            fptPhoneAlt->SetText(em(QStringLiteral("phone"), fptReqAlt->Text()));
        if (fptEmailAlt->Text().isEmpty())
            fptEmailAlt->SetText(em(QStringLiteral("email"), fptReqAlt->Text()));
    }
    fptEq->SetText(f(QStringLiteral("eq_id")));
    if (!fptEq->Text().isEmpty()) {
        auto eq = [this](const QString& column) {
            return modTavrin::LookupFieldValue(QStringLiteral("EQ"), QStringLiteral("eq_id"), column, fptEq->Text(),
                                               QString());
        };
        // Without a use column the description is the standard alone.
        QString desc = QStringLiteral("(") + eq(QStringLiteral("eq_std")) + QStringLiteral(") ");
        // With the standard PUMP and the use text Basement, the field reads "(PUMP) Basement".
        if (!gsEqUseField.isEmpty())
            desc += eq(gsEqUseField);
        fptEqDesc->SetText(desc);
    }
    fptProbType->SetText(f(QStringLiteral("prob_type")));
    if (!fptProbType->Text().isEmpty())
        fptProblemDesc->SetText(modTavrin::LookupFieldValue(QStringLiteral("PROBTYPE"), QStringLiteral("prob_type"),
                                                            QStringLiteral("description"), fptProbType->Text(),
                                                            QString()));
    fptLocation->SetText(f(QStringLiteral("location")));
    fptSite->SetText(f(QStringLiteral("site_id")));
    fptBldg->SetText(f(QStringLiteral("bl_id")));
    fptFloor->SetText(f(QStringLiteral("fl_id")));
    fptRoom->SetText(f(QStringLiteral("rm_id")));
    // The date fields hold the full stored values, never a two-digit year.
    fpdRequested->SetValue(dateTimeOf(f(QStringLiteral("date_requested")), f(QStringLiteral("time_requested"))));
    fpdAssigned->SetValue(dateTimeOf(f(QStringLiteral("date_assigned")), f(QStringLiteral("time_assigned"))));
    const QDate est = ReadDbDate(f(QStringLiteral("date_est_completion")));
    // Only a date is stored for the estimate, so midnight fills the time part; an unreadable or
    // missing date leaves the field empty.
    fpdEstCompletion->SetValue(est.isValid() ? QDateTime(est, QTime(0, 0)) : QDateTime());
    fpdCompleted->SetValue(dateTimeOf(f(QStringLiteral("date_completed")), f(QStringLiteral("time_completed"))));
    // Both start out equal, so a later difference between them means that the status changed while
    // the window was open.
    sStatus = sOldStatus = f(QStringLiteral("status"));
    fptCompletedBy->SetText(f(QStringLiteral("completed_by")));
    fptTrade->SetText(f(QStringLiteral("tr_id")));
    fptVendor->SetText(f(QStringLiteral("vn_id")));
    fptMaintDept->SetText(f(QStringLiteral("tvn_eq_maintdept")));
    fptCause->SetText(f(QStringLiteral("cause_type")));
    fptRepair->SetText(f(QStringLiteral("repair_type")));
    fptPO->SetText(f(QStringLiteral("po_number")));
    fptPri->SetText(f(QStringLiteral("priority")));
    fpddCurMeter->SetText(f(QStringLiteral("curr_meter_val")));
    fpdsDownTime->SetText(f(QStringLiteral("down_time")));
    // The tag of an option field names the column to read, so it has to be set before the row is
    // loaded.
    fptOption1->SetText(f(Tag(fptOption1)));
    fptOption2->SetText(f(Tag(fptOption2)));
    fptDivision->SetText(f(QStringLiteral("dv_id")));
    fptDepartment->SetText(f(QStringLiteral("dp_id")));
    fptAccountCode->SetText(f(QStringLiteral("ac_id")));
    txtNotes->setPlainText(f(QStringLiteral("tvn_notes")));
    txtCFnotes->setPlainText(f(QStringLiteral("cf_notes")));
    fptWO->SetText(f(QStringLiteral("wo_id")));
    fptProject->SetText(f(QStringLiteral("project_id")));
    fptPMP->SetText(f(QStringLiteral("pmp_id")));
    fptPMS->SetText(f(QStringLiteral("pms_id")));
    sInstance = f(QStringLiteral("tvn_instance"));
    // A description of just a blank and a line feed shows empty; one that goes
    // on after them shows whole, so nothing of it is lost on saving.
    const QString desc = f(QStringLiteral("description"));
    txtDesc->setPlainText(desc == QLatin1String(" \n") ? QString() : desc);
    return true;
}

// ---------------------------------------------------------------------------
// Activation and deactivation.

void frmDocument::Form_Activate()
{
    platform::yield();
    // Copied and cleared before the frame is set up, so an activation arriving in the meantime
    // counts as a later one and does not repeat the setup.
    const bool first = bFirstActivate;
    bFirstActivate = false;
    if (first && SubWindow()) {
        // A fixed frame at a fixed place; the placement is never read back.
        QMdiSubWindow* sub = SubWindow();
        sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowMaximizeButtonHint);
        // From here on eventFilter sees the frame's resize and state events and holds it at its
        // fixed size.
        sub->installEventFilter(this);
        sub->move(modZTQ::TwipsToPixels(kInsetTwips), modZTQ::TwipsToPixels(kInsetTwips));
        snapBack();
    }
    DocumentForm::Form_Activate();   // caption, window list, entry caption, gsCurDocType, DocumentActivated
}

void frmDocument::DocumentActivated(bool first)
{
    // The first activation follows the load, which has already set the ids and read fresh values.
    // Later ones must set the ids again, because another request window may have changed them.
    if (!first) {
        glCurWRID = WholeNumber(sKey);
        glCurWOID = WholeNumber(fptWO->Text());
        PullHandedOverValues();
    }
    EnforceRules();
    SetTools({QStringLiteral("mnuSave")}, true);
}

void frmDocument::PullHandedOverValues()
{
    const qint32 wr = WholeNumber(sKey);
    // Only a difference marks the window changed, not the writing itself.
    bool dirty = bFormDirty;
    // Slots count from 1, and giOpenDocCount itself is the last one to look at.
    for (qint32 slot = 1; slot <= giOpenDocCount; ++slot) {
        const OpenDocEntry* e = modTavrin::OpenDoc(slot);
        if (!e || e->lWRID != wr || !e->bRefresh)
            continue;
        // The order's window wrote these into the row: they are no other
        // user's change that a save of this window must refuse.
        LoadedRequest.Refresh(modZTQ::SqlKeyFromText(sKey),
                              {QStringLiteral("status"), QStringLiteral("date_completed"),
                               QStringLiteral("time_completed"), QStringLiteral("completed_by"),
                               QStringLiteral("date_stat_chg"), QStringLiteral("time_stat_chg")});
        // The old values are noted before the fields are overwritten. The comparison below uses
        // the displayed texts, so receiving the same date, name and status again does not count as
        // a change.
        const QString completed = fpdCompleted->Text();
        const QString completedBy = fptCompletedBy->Text();
        const QString status = sStatus;
        // An entry without a date leaves the field as it is, and a date without a time is set to
        // midnight.
        if (e->dtCompletedDate.isValid())
            fpdCompleted->SetValue(QDateTime(e->dtCompletedDate, e->dtCompletedTime.isValid() ? e->dtCompletedTime
                                                                                               : QTime(0, 0)));
        fptCompletedBy->SetText(e->sCompletedBy);
        sStatus = e->sStatus;
        ShowStatus();
        if (sStatus != status || fptCompletedBy->Text() != completedBy || fpdCompleted->Text() != completed)
            dirty = true;
    }
    // Overwrites whatever the fields' change handlers did to the flag in the loop: it ends up set
    // only if it was set before or a value really differed.
    bFormDirty = dirty;
}

// Finds the lowest slot that carries this request's order number. Request windows enter that
// number too (FillOpenDocEntry), so the slot need not belong to an order window. The pointer leads
// into the shared list, so changes made through it are seen by other windows.
OpenDocEntry* frmDocument::FirstOrderEntry() const
{
    const qint32 wo = WholeNumber(fptWO->Text());
    // Without a work order there is no order window to hand values to.
    if (wo == 0)
        return nullptr;
    for (qint32 slot = 1; slot <= giOpenDocCount; ++slot)
        if (OpenDocEntry* e = modTavrin::OpenDoc(slot); e && e->lWOID == wo)
            return e;
    return nullptr;
}

void frmDocument::Form_Deactivate()
{
    // lComPtr is this window's own slot; the lookup can give null, and then there is nothing to
    // update.
    if (OpenDocEntry* e = modTavrin::OpenDoc(lComPtr)) {
        e->sDocKey = DocKey();
        if (!fpdCompleted->IsEmpty()) {
            e->dtCompletedDate = fpdCompleted->Value().date();
            e->dtCompletedTime = fpdCompleted->Value().time();
        }
        e->sCompletedBy = fptCompletedBy->Text();
        e->sStatus = sStatus;
    }
    if (OpenDocEntry* e = FirstOrderEntry()) {
        // Only blanks are filled here, so values already in the entry stand. Form_Unload, in
        // contrast, overwrites them.
        if (e->sAuthorized.isEmpty())
            e->sAuthorized = fptReq->Text();
        if (e->sBlID.isEmpty())
            e->sBlID = fptBldg->Text();
        if (e->sContact.isEmpty())
            e->sContact = fptReq->Text();
        e->bRefresh = true;
    }
}

// ---------------------------------------------------------------------------
// Closing.

bool frmDocument::SaveForClose()
{
    // Yes to the close question is the Save command: the save, then the
    // status notice.
    SaveData();
    SendEmail();
    // A save refused by its checks keeps the window, its edits and its
    // reservations open.
    return !bFormDirty;
}

void frmDocument::DiscardForClose()
{
    // Reservations made for edits that are now dropped have to go with them; after a refused save
    // they stay, because the window does too.
    UndoReservations();
}

void frmDocument::DocumentClosing()
{
    // With the window gone, its request and order must no longer pass for the current ones.
    glCurWRID = 0;
    glCurWOID = 0;
    SetTools(DocumentTools(), false);
    platform::yield();
}

void frmDocument::Form_Unload()
{
    platform::yield();
    // Nothing is written unless a width was changed, either by the window's own flag or by that of
    // one of the grids.
    if (bColWidthChanged || spdResources->UserChangedWidths() || spdLinks->UserChangedWidths()) {
        if (SubWindow())
            modZTQ::SaveFormPosition(SubWindow(), QStringLiteral("WR"));
        SaveColumnWidths();
    }
    // Must come before the search below: this window's own entry carries the same order number,
    // and once it is cleared the search can no longer stop at it.
    DocumentForm::Form_Unload();   // the open-documents entry cleared
    platform::yield();
    if (OpenDocEntry* e = FirstOrderEntry()) {
        e->bRefresh = true;
        e->sAuthorized = fptReq->Text();
        e->sContact = fptReq->Text();
        e->sBlID = fptBldg->Text();
    }
    platform::yield();
}

// ---------------------------------------------------------------------------
// Size and widths.

void frmDocument::ReadColumnWidths()
{
    readWidths(spdResources, QStringLiteral("WR"), kResourceWidths);
    readWidths(spdLinks, QStringLiteral("WR_Links"), kLinkWidths);
}

void frmDocument::SaveColumnWidths()
{
    saveWidths(spdResources, QStringLiteral("WR"), kResourceWidths);
    saveWidths(spdLinks, QStringLiteral("WR_Links"), kLinkWidths);
}

void frmDocument::snapBack()
{
    QMdiSubWindow* sub = SubWindow();
    // A minimized or maximized window has a size of its own, and forcing the fixed one on it would
    // disturb that state.
    if (!sub || sub->isMinimized() || sub->isMaximized())
        return;
    // The fixed size is for the contents, so the frame is added on top. At 96 dpi, with 15 twips
    // to a pixel, the contents are 613 by 378 pixels; a frame taking 16 by 39 makes the window 629
    // by 417.
    const QSize frame = sub->size() - sub->contentsRect().size();
    const QSize wanted = QSize(modZTQ::TwipsToPixels(kWidthTwips), modZTQ::TwipsToPixels(kHeightTwips)) + frame;
    // The resize raises another Resize event, which leads back here through eventFilter. The
    // second call finds the size right, and this test ends the loop.
    if (sub->size() != wanted)
        sub->resize(wanted);
}

bool frmDocument::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SubWindow()) {
        if (event->type() == QEvent::Resize)
            snapBack();
        // The window has no maximized state: it goes back to its fixed frame.
        if (event->type() == QEvent::WindowStateChange && SubWindow()->isMaximized()) {
            // The state change is still being delivered at this point, so the restore waits for
            // the next turn of the event loop. By then the window may be gone, hence the guarded
            // pointer and its use as the timer's context.
            QPointer<QMdiSubWindow> sub = SubWindow();
            QTimer::singleShot(0, sub, [sub]() {
                if (sub)
                    sub->showNormal();
            });
        }
    }
    // The events are only watched, not consumed, so the frame still handles them itself unless the
    // base class stops them.
    return DocumentForm::eventFilter(watched, event);
}

void frmDocument::keyPressEvent(QKeyEvent* event)
{
    // Escape runs Close, as the window's cancel button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Going through the button gives Escape the same path as a mouse click, and a disabled
        // button ignores it.
        cmdClose->click();
        return;
    }
    DocumentForm::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Saving: the whole save of frmDocumentSave.cpp.

bool frmDocument::WriteDocument()
{
    SaveData();
    // Both flags have to agree: if edits are still marked as unsaved, the save counts as failed
    // even with bSaveOK set.
    return bSaveOK && !bFormDirty;
}


// ---------------------------------------------------------------------------
// Opening request windows.

void frmDocument::RegisterOpeners()
{
    // Registered as a callback, so code that opens a request by its key needs only DocumentOpeners
    // and not this class.
    DocumentOpeners::Set(DocumentOpeners::kWorkRequest, [](const DocumentOpeners::Request& r) {
        modTavrin::OpenDocumentWindow<frmDocument>(r.sKey);
    });
    frmListOpen::SetRequestValuesReader([](ChildForm* active) {
        frmListOpen::MatchValues v;
        // With no active window, or one of another type, the cast gives null and the search values
        // go back empty.
        if (auto* wr = qobject_cast<frmDocument*>(active)) {
            v.building = wr->fptBldg ? wr->fptBldg->Text() : QString();
            v.equipment = wr->fptEq ? wr->fptEq->Text() : QString();
            v.room = wr->fptRoom ? wr->fptRoom->Text() : QString();
            v.requestor = wr->fptReq ? wr->fptReq->Text() : QString();
        }
        return v;
    });
}

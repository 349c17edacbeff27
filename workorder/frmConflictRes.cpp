/*
 * Lists the web-sync conflicts of TVN_CONFLICTS in a grid and lets the user pick a winner per row.
 * Form_Load sets up the columns and then has LoadConflicts fill them, turning stored codes into
 * shown words. An edit marks its row in a hidden column; OK makes SaveDecisions turn the words
 * back into codes and update the marked rows by their hidden record number. The row last clicked
 * is kept in m_lastRow, from which the right-button menu opens the work request. A file-level
 * pointer, set by the constructor and cleared on unload, lets Open reuse the window.
 */
#include "workorder/frmConflictRes.h"

#include "core/CommandTable.h"
#include "core/DisplayDates.h"
#include "core/DocumentOpeners.h"
#include "core/MainWindowLink.h"
#include "core/ResourceKinds.h"
#include "core/clsDB.h"
#include "core/modAppIdentity.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/ui.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "core/HelpPages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// Sizes and positions below are given in twips (1/1440 inch) and turned into pixels here.
int tw(int twips) { return modZTQ::TwipsToPixels(twips); }

// Goes null by itself if the window is destroyed without passing through Form_Unload.
QPointer<frmConflictRes> gInstance;

// A function rather than a constant, so that gsRegKey is read when the widths are loaded or saved
// and not during static initialization.
QString widthsKey() { return gsRegKey + QStringLiteral("\\Forms\\ConflictRes"); }

struct Pair {
    const char* code;
    const char* shown;
};
// Searched in both directions, so codes and shown words must both be unique: the first match wins,
// and a second row with the same word would not be reached by DecisionCode.
const Pair kDecisions[] = {{"AFM", "TAVRIN"}, {"WEB", "WEB"}, {"HLD", "HOLD"}};

// The outer height below which the window is not made.
constexpr int kMinHeight = 4860;

} // namespace

// The comparison is exact, case included. A code without a match comes back unchanged, so an empty
// one leaves the cell blank.
QString frmConflictRes::DecisionShown(const QString& code)
{
    for (const Pair& p : kDecisions)
        if (code == QLatin1String(p.code))
            return QString::fromLatin1(p.shown);
    return code;
}

// The reverse lookup: "TAVRIN" gives "AFM". A word missing from the table passes through and would
// be stored as it stands.
QString frmConflictRes::DecisionCode(const QString& shown)
{
    for (const Pair& p : kDecisions)
        if (shown == QLatin1String(p.shown))
            return QString::fromLatin1(p.code);
    return shown;
}

// Looks for the resource kind whose single-location line table has the name stored in the
// conflict.
QString frmConflictRes::TypeName(const QString& conflictType)
{
    // A conflict names the line table of the row; a TVN_WRPT row is an other cost.
    for (const ResourceKinds::Kind& k : ResourceKinds::All())
        if (conflictType == ResourceKinds::LineTable(k, Stock::Mode::SingleLocation))
            return k.name;
    return conflictType;
}

frmConflictRes::frmConflictRes(QWidget* parent) : ChildForm(QStringLiteral("ConflictRes"), parent)
{
    HelpPages::SetPage(this, QStringLiteral("conflicts.html"));
    setObjectName(QStringLiteral("frmConflictRes"));
    setWindowTitle(QStringLiteral("Conflict Resolution"));
    lblTitle = new QLabel(
        QStringLiteral("The following resource records are in conflict between ARCHIBUS and the WEB database:"), this);
    spdResults = new SpreadGrid(this);
    spdResults->setObjectName(QStringLiteral("spdResults"));
    lblNotes = new QLabel(QStringLiteral("Notes:"), this);
    lblNote1 = new QLabel(QStringLiteral("The Sync Decision indicates which record \"wins\" the conflict."), this);
    lblNote2 = new QLabel(
        QStringLiteral("Resolved conflicts will be processed during the next scheduled update in Tavrin Server."), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter acts as OK; Escape is handled in keyPressEvent.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    atbWR = new ToolBarHost(this);
    atbWR->AddTool(QStringLiteral("rtcWR"), ToolBarHost::ToolType::Menu, QStringLiteral("Work Requests"));
    atbWR->AddTool(QStringLiteral("mnuOpen"), ToolBarHost::ToolType::Button, QStringLiteral("Open"));
    atbWR->MenuAppend(QStringLiteral("rtcWR"), QStringLiteral("mnuOpen"));
    connect(atbWR, &ToolBarHost::ToolClick, this, &frmConflictRes::atbWR_ToolClick);

    connect(cmdOK, &QPushButton::clicked, this, &frmConflictRes::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmConflictRes::cmdCancel_Click);
    // The mark left here is what makes SaveDecisions write the row.
    connect(spdResults, &SpreadGrid::Change, this, [this](int, int row) { MarkChanged(row); });
    connect(spdResults, &SpreadGrid::Click, this, [this](int, int row) { m_lastRow = row; });
    connect(spdResults, &SpreadGrid::DblClick, this, [this](int, int row) { m_lastRow = row; });
    connect(spdResults, &SpreadGrid::RightClick, this, &frmConflictRes::spdResults_RightClick);
    resize(tw(11400), tw(kMinHeight));
    gInstance = this;
}

frmConflictRes::~frmConflictRes() = default;

// A window that is already unloading counts as absent, so Open makes a new one instead of raising
// one about to go.
frmConflictRes* frmConflictRes::Instance()
{
    return gInstance && !gInstance->IsUnloading() ? gInstance.data() : nullptr;
}

frmConflictRes* frmConflictRes::Open()
{
    if (frmConflictRes* open = Instance()) {
        modTavrin::BringForward(open);
        return open;
    }
    auto* frm = new frmConflictRes;
    if (!frm->Show())
        return nullptr;
    return frm;
}

void frmConflictRes::RegisterCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuConflictResolve"), []() { Open(); });
}

void frmConflictRes::Form_Activate()
{
    // Read before the base activation runs, so that the placement below is tied to the first
    // activation.
    const bool first = !FirstActivationDone();
    ChildForm::Form_Activate();   // the window list: added on the first activation
    // At the top left of the document area when it first shows, with a
    // fixed border (no maximize, no resizing by the frame).
    if (first && SubWindow()) {
        QMdiSubWindow* sub = SubWindow();
        sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowMaximizeButtonHint);
        sub->show();   // a change of flags hides the frame
        sub->move(0, 0);
        // Equal minimum and maximum sizes stop the resizing. This comes last, when the new flags
        // are in force and the frame is shown again.
        sub->setFixedSize(sub->size());
    }
}

void frmConflictRes::Form_Load()
{
    // ColMark is the last column, so this makes eight: six shown, then the record number and the
    // change mark, both hidden below.
    spdResults->SetMaxCols(ColMark);
    // Seven default widths for columns 0 to 6, the row header included. Form_Unload saves the same
    // range under the same key, so the two must be changed together.
    spdResults->ReadColWidths(widthsKey(), 0, 6, {5, 11.25, 12, 12.6, 42, 9.5, 12.25});
    const char* headings[] = {"Sync Decision", "Type", "Resource", "Description", "Date", "Work Request"};
    for (int c = ColDecision; c <= ColWR; ++c)
        spdResults->SetText(c, 0, QString::fromLatin1(headings[c - 1]));
    spdResults->SetColHidden(ColSyncRecNo, true);
    spdResults->SetColHidden(ColMark, true);
    // These words must match the shown words of kDecisions. One that differs would find no code in
    // DecisionCode and be stored as the word itself.
    spdResults->SetColCellType(ColDecision, SpreadGrid::CellType::ComboBox(QStringLiteral("TAVRIN\tWEB\tHOLD")));
    // Only the decision is chosen here; the other cells are shown.
    for (int c = ColType; c <= ColWR; ++c)
        spdResults->SetColCellType(c, SpreadGrid::CellType::Static(true));
    LoadConflicts();
}

void frmConflictRes::LoadConflicts()
{
    platform::WaitCursor wait;
    clsDBINST q;
    // In SQL a comparison with NULL is not true, so without the second test the conflicts that
    // have no decision yet would be left out.
    q.sSql(QStringLiteral("SELECT * FROM TVN_CONFLICTS where syncdecision <> 'DEL' or syncdecision is null "
                          "order by wr_id DESC"));
    // The rows' texts are gathered and written as one block.
    QStringList cells;
    int n = 0;
    // The count is tested first, so reading stops at kMaxRows. With the descending order, the rows
    // cut off are those with the lowest wr_id.
    while (n < kMaxRows && goDB().SnapshotOK(q.inst)) {
        ++n;
        auto field = [&](const char* name) { return goDB().GetField(QString::fromLatin1(name), q.inst); };
        // Seven texts per conflict, in the column order from ColDecision to ColSyncRecNo, because
        // SetTexts lays the flat list out by position: 3 conflicts give 21 texts. A new column
        // needs its text at the same place here.
        cells << DecisionShown(field("syncdecision")) << TypeName(field("conflict_type")) << field("resource_id")
              << field("description") << modTavrin::DateTextMDY(field("date_assigned")) << field("wr_id")
              << field("syncrecno");
        goDB().MoveNext(q.inst);
    }
    // Redrawing is held back until the rows, texts and heights are all set.
    spdResults->SetRedraw(false);
    spdResults->SetMaxRows(n);
    spdResults->SetTexts(ColDecision, 1, ColSyncRecNo, cells);
    spdResults->FitRowHeights(1, n);
    spdResults->SetRedraw(true);
}

// Row 0 holds the headings and is ignored. The mark stays even if the user returns to the earlier
// choice; such a row is simply written again with the same value.
void frmConflictRes::MarkChanged(int row)
{
    if (row >= 1 && row <= spdResults->MaxRows())
        spdResults->SetText(ColMark, row, QStringLiteral("X"));
}

// Runs one update per marked row inside a single transaction. The loop condition ends the run at
// the first error, and the commit is tried only when there was none, so a failed update and a
// failed commit share the same rollback and message.
bool frmConflictRes::SaveDecisions()
{
    platform::WaitCursor wait;
    const QString d = modZTQ::SqlDelim(QStringLiteral("L"));
    clsDBTransaction t;
    QString error;
    for (int row = 1; row <= spdResults->MaxRows() && error.isEmpty(); ++row) {
        const QString code = DecisionCode(spdResults->Text(ColDecision, row));
        const QString recNo = spdResults->Text(ColSyncRecNo, row).trimmed();
        // A blank decision is skipped even on a marked row, so an undecided conflict is not
        // overwritten with an empty code.
        if (spdResults->Text(ColMark, row).isEmpty() || code.isEmpty())
            continue;
        // The number read back from the table; anything else is not sent.
        bool isNumber = false;
        recNo.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        goDB().sSqlDirect(QStringLiteral("update TVN_CONFLICTS set syncdecision = '") + modZTQ::SqlEscape(code)
                          + QStringLiteral("' where syncrecno = ") + d + recNo + d);
        if (!goDB().bLastDirectOK)
            error = goDB().sLastDirectError;
    }
    if (error.isEmpty() && !t.commit())
        error = t.error();
    if (!error.isEmpty()) {
        t.rollback();
        // The wait cursor would otherwise stay on behind the message, as its guard lives until the
        // method returns.
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(QStringLiteral("The sync decisions were not saved."), error, 1);
        return false;
    }
    return true;
}

void frmConflictRes::cmdOK_Click()
{
    // After a failed save the window stays open with its marks intact, so OK can be tried again.
    if (SaveDecisions())
        Unload();
}

void frmConflictRes::cmdCancel_Click()
{
    Unload();
}

void frmConflictRes::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    ChildForm::keyPressEvent(event);
}

void frmConflictRes::Form_Unload()
{
    // Cleared first, so that Instance no longer finds this window while it closes.
    gInstance = nullptr;
    spdResults->SaveColWidths(widthsKey(), 0, 6);
}

void frmConflictRes::spdResults_RightClick(int, int row, const QPoint& globalPos)
{
    // Kept for atbWR_ToolClick, which gets the tool's id but no row.
    m_lastRow = row;
    if (row < 1)
        return;
    spdResults->SetActiveCell(ColWR, row);
    // A conflict without a work request still gets the menu, with Open disabled.
    atbWR->SetEnabled(QStringLiteral("mnuOpen"), !spdResults->Text(ColWR, row).trimmed().isEmpty());
    atbWR->PopupMenu(QStringLiteral("rtcWR"), globalPos);
}

void frmConflictRes::atbWR_ToolClick(const QString& sToolId)
{
    if (sToolId != QLatin1String("mnuOpen"))
        return;
    const QString id = spdResults->Text(ColWR, m_lastRow).trimmed();
    if (!id.isEmpty())
        OpenRequest(id);
}

void frmConflictRes::OpenRequest(const QString& sWRID)
{
    platform::WaitCursor wait;
    // A request that is already open is raised and not loaded a second time.
    if (modTavrin::BringDocumentForward(sWRID, true))
        return;
    platform::yield();
    modTavrin::OpenWRDocument(sWRID);
    platform::yield();
}

void frmConflictRes::resizeEvent(QResizeEvent* event)
{
    ChildForm::resizeEvent(event);
    layoutBottomRight();
}

void frmConflictRes::layoutBottomRight()
{
    // Anchored to the bottom-right corner of the outer size (twips).
    QWidget* outer = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
    // Maximized and minimized windows are left out, since their height is not the user's choice
    // and must not be forced.
    if (SubWindow() && !SubWindow()->isMaximized() && !SubWindow()->isMinimized()
        && SubWindow()->height() < tw(kMinHeight)) {
        SubWindow()->resize(SubWindow()->width(), tw(kMinHeight));
        return;   // the resize comes back here
    }
    // What the frame adds around this window, so that the outer edges count.
    const QSize frame = outer->size() - size();
    const int w = width() + frame.width();
    const int h = height() + frame.height();
    // Distances run from the right and bottom edges. The full frame height is taken off in y, so
    // y(805) is height() - tw(805); x takes off only half the frame width, for the left border.
    auto x = [&](int twFromRight) { return w - tw(twFromRight) - frame.width() / 2; };
    auto y = [&](int twFromBottom) { return h - tw(twFromBottom) - frame.height(); };
    lblTitle->setGeometry(tw(120), tw(60), std::max(0, width() - tw(240)), tw(300));
    // 250 narrower than the window; its height ends above the notes.
    spdResults->setGeometry(tw(60), tw(400), std::max(tw(600), std::min(w - tw(250), width() - tw(120))),
                            std::max(tw(600), y(1005) - tw(60) - tw(400)));
    const QSize button(tw(1215), tw(375));
    // OK starts 2685 from the right and is 1215 wide, so it ends at 1470, leaving 105 twips before
    // Cancel at 1365.
    cmdOK->setGeometry(QRect(QPoint(x(2685), y(805)), button));
    cmdCancel->setGeometry(QRect(QPoint(x(1365), y(805)), button));
    lblNotes->setGeometry(tw(120), y(1005), tw(700), tw(255));
    // The second note stands above the first: 1005 less its height of 255 gives the 750 used for
    // lblNote1. Both end 60 twips before the OK button, and the width is held at zero or more in a
    // narrow window.
    lblNote2->setGeometry(tw(840), y(1005), std::max(0, x(2685) - tw(900)), tw(255));
    lblNote1->setGeometry(tw(840), y(750), std::max(0, x(2685) - tw(900)), tw(255));
}

// The work list's controls, its loading and its settings.
#include "craft/frmFenrow.h"

#include "core/DisplayDates.h"
#include "core/HelpPages.h"
#include "core/MainWindowLink.h"
#include "core/ResourceKinds.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/cRegistry.h"
#include "core/modAppIdentity.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "dialogs/CodeFields.h"
#include "platform/mapisession.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/TextLimits.h"
#include "widgets/ToolBarHost.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Background of cells the user cannot edit; it is set together with the lock so that the two
// agree.
const QColor kLocked(192, 192, 192);

// Form_Load reads the column widths below this key and done() writes them there, so both must go
// through this function.
QString formsKey()
{
    return gsRegKey + QStringLiteral("\\Forms\\FNRW");
}

QString defaultsKey()
{
    return gsRegKey + QStringLiteral("\\Defaults");
}

// Two decimals and a range symmetric around zero: the default accepts -999999.99 to 999999.99, so
// negative corrections fit. The cost columns of the other-cost grid pass a wider range.
SpreadGrid::CellType numberCell(double range = 999999.99)
{
    return SpreadGrid::CellType::Number(2, -range, range);
}

// The date of a stored date text (the query layer's short date format).
QDate storedDate(const QString& text)
{
    // Text that cannot be read as an ISO date gives an invalid QDate. LoadRequestList relies on
    // that: a row without a valid date gets no completion.
    return QDate::fromString(modZTQ::IsoDateText(text), Qt::ISODate);
}

QLabel* label(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

frmFenrow::frmFenrow(QWidget* parent)
    : QDialog(parent), MAPIM(std::make_unique<platform::mail::MapiMessages>())
{
    setObjectName(QStringLiteral("frmFenrow"));
    HelpPages::SetPage(this, QStringLiteral("craftsperson.html"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The order counts: the connections and the settings both need the widgets made here. The
    // requests themselves are not read yet, which gives the caller time to set sCFID before the
    // window is first shown.
    buildLayout();
    connectEvents();
    Form_Load();
}

frmFenrow::~frmFenrow() = default;

// The order is the column order: entry 0 goes to column 1 and entry 16, "Completed By", to column
// 17. A heading added here moves the ones after it, so the column constants, the default widths
// and the first hidden column have to move with it.
QStringList frmFenrow::ListHeadings()
{
    return {QStringLiteral("ID"), QStringLiteral("Status"), QStringLiteral("Description"),
            QStringLiteral("Date"), QStringLiteral("Complete Date"), QStringLiteral("Problem Type"),
            QStringLiteral("Requestor"), QStringLiteral("Bldg/Flr/Rm"), QStringLiteral("Location"),
            QStringLiteral("Equip"), QStringLiteral("Phone"), QStringLiteral("Work Order"),
            QStringLiteral("Trade"), QStringLiteral("Vendor"), QStringLiteral("PM Code"),
            QStringLiteral("Priority"), QStringLiteral("Completed By")};
}

// One entry more than there are headings, because the first width is for the row header in column
// 0. Entry 1 (11.25) belongs to "ID" and entry 17 (25) to "Completed By".
QList<double> frmFenrow::DefaultWidths()
{
    return {5, 11.25, 16.5, 15, 7.5, 15, 20, 10, 14.3, 10, 10, 15, 15, 12, 12, 12, 4.75, 25};
}

void frmFenrow::buildLayout()
{
    auto* lblList = label("My Work Requests:", this);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setStyleSheet(QStringLiteral("color: red;"));

    spdResults = new SpreadGrid(this);
    spdResults->setObjectName(QStringLiteral("spdResults"));
    spdResults->SetOperationMode(SpreadGrid::OperationMode::SingleSelect);

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, Enter pressed in the dialog could trigger one of the buttons, as QDialog
        // makes its push buttons auto-default.
        b->setAutoDefault(false);
        return b;
    };
    cmdOK = button("cmdOK", "Close");
    cmdHelp = button("cmdHelp", "Help");
    cmdNew = button("cmdNew", "New Req.");
    cmdRefresh = button("cmdRefresh", "Refresh");
    cmdPrintSetup = button("cmdPrintSetup", "Print Setup...");
    cmdCancel = button("cmdCancel", "Cancel");
    cmdCancel->setVisible(false);

    auto* frStatus = new QGroupBox(QStringLiteral("Status / Complete"), this);
    fptStatus = new fpText(frStatus);
    fptStatus->setObjectName(QStringLiteral("fptStatus"));
    fptStatus->SetButtonStyle(fpField::LookupButton);
    fptStatus->SetReadOnly(true);
    // The index names the purpose, not the position: 0 adds parts, 1 resources, 2 completes the
    // request and 3 adds other costs. Other methods reach the buttons by these numbers.
    cmdAdd[2] = button("cmdAdd2", "Complete Request...");
    auto* stLay = new QVBoxLayout(frStatus);
    stLay->addWidget(fptStatus);
    stLay->addWidget(cmdAdd[2]);

    chkExpandDesc = new QCheckBox(QStringLiteral("Expand Description Field"), this);
    chkExpandDesc->setObjectName(QStringLiteral("chkExpandDesc"));

    SSActiveTabs1 = new QTabWidget(this);
    SSActiveTabs1->setObjectName(QStringLiteral("SSActiveTabs1"));
    auto* general = new QWidget(SSActiveTabs1);
    spdParts = new SpreadGrid(general);
    spdParts->setObjectName(QStringLiteral("spdParts"));
    spdResources = new SpreadGrid(general);
    spdResources->setObjectName(QStringLiteral("spdResources"));
    cmdAdd[0] = button("cmdAdd0", "Add Parts...");
    cmdAdd[1] = button("cmdAdd1", "Add...");
    auto* gLay = new QGridLayout(general);
    gLay->addWidget(label("Parts:", general), 0, 0);
    gLay->addWidget(spdParts, 1, 0);
    // The button was created as a child of the dialog. Adding it to the page's layout makes the
    // page its parent, so it shows and hides with the tab.
    gLay->addWidget(cmdAdd[0], 1, 1, Qt::AlignTop);
    gLay->addWidget(label("Tools, Labor, Trades:", general), 2, 0);
    gLay->addWidget(spdResources, 3, 0);
    gLay->addWidget(cmdAdd[1], 3, 1, Qt::AlignTop);
    SSActiveTabs1->addTab(general, QStringLiteral("General"));

    auto* other = new QWidget(SSActiveTabs1);
    spdOther = new SpreadGrid(other);
    spdOther->setObjectName(QStringLiteral("spdOther"));
    cmdAdd[3] = button("cmdAdd3", "Add...");
    auto* oLay = new QGridLayout(other);
    oLay->addWidget(label("Other:", other), 0, 0);
    oLay->addWidget(spdOther, 1, 0);
    oLay->addWidget(cmdAdd[3], 1, 1, Qt::AlignTop);
    SSActiveTabs1->addTab(other, QStringLiteral("Other"));

    auto* notes = new QWidget(SSActiveTabs1);
    lblCFnotes = new QLabel(QStringLiteral("Craftsperson Notes:"), notes);
    lblCFnotes->setObjectName(QStringLiteral("lblCFnotes"));
    fpmNotes = new QPlainTextEdit(notes);
    fpmNotes->setObjectName(QStringLiteral("fpmNotes"));
    fpmNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character into the notes.
    fpmNotes->setTabChangesFocus(true);
    SetMemoLimit(fpmNotes, 5000);
    auto* nLay = new QVBoxLayout(notes);
    nLay->addWidget(lblCFnotes);
    nLay->addWidget(fpmNotes, 1);
    SSActiveTabs1->addTab(notes, QStringLiteral("Notes"));

    sbStatus = new QStatusBar(this);
    sbStatus->setSizeGripEnabled(false);
    sbStatus->showMessage(QStringLiteral("Ready..."));

    atbWR = new ToolBarHost(this);
    atbWR->AddTool(QStringLiteral("rtcWR"), ToolBarHost::ToolType::Menu, QStringLiteral("Work Requests"));
    for (const auto& [id, caption] : {std::pair{"mnuComplete", "Complete"}, std::pair{"mnuPrintPreview", "Print Pre&view"},
                                      std::pair{"mnuPrint", "Print"}, std::pair{"mnuSendEmail", "Send Email"}}) {
        atbWR->AddTool(QString::fromLatin1(id), ToolBarHost::ToolType::Button, QString::fromLatin1(caption));
        atbWR->MenuAppend(QStringLiteral("rtcWR"), QString::fromLatin1(id));
    }

    auto* head = new QHBoxLayout;
    head->addWidget(lblList);
    head->addWidget(lblMsg, 1);

    auto* right = new QVBoxLayout;
    for (QPushButton* b : {cmdOK, cmdHelp, cmdNew, cmdRefresh, cmdPrintSetup})
        right->addWidget(b);
    right->addSpacing(12);
    right->addWidget(frStatus);
    right->addWidget(chkExpandDesc);
    right->addStretch(1);
    right->addWidget(cmdCancel);

    auto* left = new QVBoxLayout;
    left->addLayout(head);
    left->addWidget(spdResults, 3);
    left->addWidget(SSActiveTabs1, 2);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right);

    auto* top = new QVBoxLayout(this);
    top->addLayout(body, 1);
    top->addWidget(sbStatus);

    resize(1000, 680);
    // Fixes the window at the size just set, so showEvent can compute its place from size().
    setFixedSize(size());
}

// Sets up headings, widths and stored settings on empty grids. It reads no request; it only arms
// bFirstActivate, and the first showEvent then starts the loading. bFormLoading is raised for the
// whole of it.
void frmFenrow::Form_Load()
{
    bFormLoading = true;
    bListEmpty = false;
    HideWorkColumns();
    // Columns 0 to 17 are the same range done() writes, and DefaultWidths has exactly one entry
    // for each of them.
    spdResults->ReadColWidths(formsKey(), 0, 17, DefaultWidths());
    // With nothing stored the default "1" ticks the box. The state must be set before the list is
    // loaded, because LoadRequestList reads it to choose the description's cell type and row
    // heights.
    chkExpandDesc->setChecked(
        modRegfunctions::GetRegValue(defaultsKey(), QStringLiteral("FNRW-Expand"), QStringLiteral("1")).toString().toInt()
        != 0);
    SetListHeadings();
    // The resource grids' design widths (not stored).
    const QList<std::pair<int, double>> parts = {{0, 2.87}, {1, 13.37}, {3, 9.62}, {4, 9.87}, {5, 8.87}};
    // The other-cost grid shares these widths column by column. Column 2 is not in the list, so it
    // keeps the width it has in both grids.
    for (const auto& [c, w] : parts) {
        spdParts->SetColWidth(c, w);
        spdOther->SetColWidth(c, w);
    }
    const QList<std::pair<int, double>> res = {{0, 2.87}, {1, 11.75}, {2, 11.75}, {3, 9.25},
                                               {4, 9.37}, {5, 8.87}, {6, 9.75}, {7, 10.12}};
    for (const auto& [c, w] : res)
        spdResources->SetColWidth(c, w);
    // Row 0 holds the headings and column 0 the row headers, so the texts start at column 1 and
    // the list index is one less.
    const QStringList partHeads = {"Part", "Location", "Reserved", "Picked", "Actual"};
    for (int c = 1; c <= partHeads.size(); ++c)
        spdParts->SetText(c, 0, partHeads[c - 1]);
    const QStringList resHeads = {"Type", "Code", "Estimated", "Straight", "Overtime", "Double Time", "Total"};
    for (int c = 1; c <= resHeads.size(); ++c)
        spdResources->SetText(c, 0, resHeads[c - 1]);
    const QStringList otherHeads = {"Code", "Type", "Estimated", "Picked", "Actual", "Estimated Cost", "Rate",
                                    "Actual Cost"};
    for (int c = 1; c <= otherHeads.size(); ++c)
        spdOther->SetText(c, 0, otherHeads[c - 1]);
    spdResults->SetMaxRows(0);
    spdParts->SetMaxRows(0);
    spdResources->SetMaxRows(0);
    spdOther->SetMaxRows(0);
    // With a single location there is nothing to choose or show, and LoadRequest leaves the column
    // empty in that mode.
    if (Stock::CurrentMode() == Stock::Mode::SingleLocation)
        spdParts->SetColHidden(2, true);
    bFirstActivate = true;
    bSkipRowSave = true;
    // These act on a selected request, and there is none yet. LoadRequest enables them once its
    // grids are filled.
    for (QWidget* w : {static_cast<QWidget*>(cmdAdd[0]), static_cast<QWidget*>(cmdAdd[1]),
                       static_cast<QWidget*>(cmdAdd[2]), static_cast<QWidget*>(fptStatus)})
        w->setEnabled(false);
    bFormLoading = false;
}

void frmFenrow::SetListHeadings()
{
    spdResults->SetMaxCols(colCount);
    const QStringList headings = ListHeadings();
    for (int c = 1; c <= headings.size(); ++c)
        spdResults->SetText(c, 0, headings[c - 1]);
}

// Sets each grid's full column count and hides the columns behind the visible ones. These hold
// what a line needs besides its shown cells: in the resources grid, for example, 8 and 9 hold the
// assigned date and time, 12 the request id and 13 the sync flag. The counts 11, 13 and 15 appear
// again in ClearResourceGrids and must stay equal to these.
void frmFenrow::HideWorkColumns()
{
    struct Grid {
        SpreadGrid* grid;
        int cols;
        int firstHidden;
    };
    for (const Grid& g : {Grid{spdResults, 21, 18}, Grid{spdParts, 11, 6}, Grid{spdResources, 13, 8},
                          Grid{spdOther, 15, 9}}) {
        g.grid->SetRedraw(false);
        g.grid->SetMaxCols(g.cols);
        for (int c = g.firstHidden; c <= g.cols; ++c)
            g.grid->SetColHidden(c, true);
        g.grid->SetRedraw(true);
    }
}

// Covers only what needs a request on show. Close, New Req. and Refresh are left out, so they stay
// usable when the list is empty.
void frmFenrow::EnableWorkArea(bool enabled)
{
    spdResults->setEnabled(enabled);
    fptStatus->setEnabled(enabled);
    SSActiveTabs1->setEnabled(enabled);
}

void frmFenrow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the list as Close does, after its save; one that does
    // not go through (or is asked for while a save is going) keeps the
    // window open with its marks.
    if (event->key() == Qt::Key_Escape) {
        // The event must not reach QDialog, whose own handling of Escape is reject(), which would
        // close the window without the save.
        event->accept();
        cmdOK_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmFenrow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on its owner, and wholly on the owner's screen.
    if (QWidget* owner = parentWidget()) {
        const QPoint c = owner->mapToGlobal(owner->rect().center());
        QRect r(c - QPoint(width() / 2, height() / 2), size());
        if (QScreen* screen = owner->screen()) {
            const QRect avail = screen->availableGeometry();
            // QRect::right() is left plus width minus 1, hence the + 1. On a screen from 0 to
            // 1919, a window 1000 wide may start at 920 at most, so an owner centred at 1800 gives
            // 1300, cut to 920. The qMax keeps the upper bound from falling below the lower one
            // when the window is larger than the screen; it then starts at the left or top edge.
            r.moveLeft(qBound(avail.left(), r.left(), qMax(avail.left(), avail.right() - r.width() + 1)));
            r.moveTop(qBound(avail.top(), r.top(), qMax(avail.top(), avail.bottom() - r.height() + 1)));
        }
        move(r.topLeft());
    }
    // The zero timer lets the show event finish first, so the window can appear before the queries
    // run.
    if (bFirstActivate)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmFenrow::Form_Activate()
{
    // Several shows before the timer fires queue several calls. The first one clears the flag, and
    // does so before LoadWindow yields, so the window loads only once.
    if (!bFirstActivate)
        return;
    bFirstActivate = false;
    LoadWindow();
}

// The other-cost types are loaded before the requests, because selecting the first request fills
// combo boxes from sTypeList and translates codes with aOtherTypes. An empty list ends with the
// work area disabled and no request selected.
void frmFenrow::LoadWindow()
{
    sbStatus->showMessage(QStringLiteral("Loading..."));
    ClearResourceGrids();
    platform::yield();
    bLoading = true;
    sTypeList = LoadOtherTypes();
    LoadRequestList();
    if (bListEmpty) {
        EnableWorkArea(false);
    } else {
        EnableWorkArea(true);
        SelectRequest(1);
        bLoading = false;
        if (ToolBarHost* main = MainLink::atbMain()) {
            for (const char* id : {"mnuFile", "mnuTools", "mnuHelp"})
                main->SetEnabled(QString::fromLatin1(id), false);
            // Remembers that this window turned the menus off, so restoreMenus gives back only
            // what was taken here.
            m_menusOff = true;
        }
    }
    sbStatus->showMessage(QStringLiteral("Ready."));
}

QString frmFenrow::CraftspersonName() const
{
    return modTavrin::LookupFieldValue(QStringLiteral("CF"), QStringLiteral("cf_id"), QStringLiteral("name"), sCFID,
                                       QString());
}

void frmFenrow::ClearRequestList()
{
    spdResults->SetRedraw(false);
    spdResults->SetMaxCols(colCount);
    spdResults->ClearRange(1, 1, colCount, iListRows);
    spdResults->SetRedraw(true);
}

// Fills the list and aRequests side by side: grid row r belongs to aRequests[r - 1]. Requests
// filtered out by their completion enter neither of them, which keeps the two in step.
// SelectRequest depends on this pairing.
void frmFenrow::LoadRequestList()
{
    platform::WaitCursor wait;
    bListEmpty = false;
    lblMsg->clear();
    const QString name = CraftspersonName();
    setWindowTitle(QStringLiteral("Requests for Craftsperson: ") + name);

    // One row per request however many labour rows the craftsperson has on
    // it, newest first; the description and the procedure code come with it.
    const QString sql =
        QStringLiteral("SELECT WR.wr_id, WR.status, WR.pms_id, WR.date_requested, WR.date_completed,"
                       " WR.time_completed, WR.priority, WR.requestor, WR.prob_type, WR.bl_id, WR.fl_id, WR.rm_id,"
                       " WR.eq_id, WR.phone, WR.wo_id, WR.tr_id, WR.vn_id, WR.completed_by, WR.location,"
                       " WR.description, PMS.pmp_id"
                       " FROM WR LEFT OUTER JOIN PMS ON WR.pms_id = PMS.pms_id"
                       " WHERE WR.wr_id IN (SELECT WRCF.wr_id FROM WRCF WHERE WRCF.cf_id = '")
        + modZTQ::SqlEscape(sCFID) + QStringLiteral("') order by WR.wr_id desc");

    // Taken once, so that every row is judged against the same day even when the loading runs past
    // midnight.
    const QDate today = FenrowList::Today();
    const bool expand = chkExpandDesc->isChecked();
    aRequests.clear();
    spdResults->SetRedraw(false);
    spdResults->SetMaxRows(0);   // every row starts at the standard height
    spdResults->SetColCellType(colDescription, SpreadGrid::CellType::Static(expand));
    int i = 0;
    // The rows' texts are gathered and written as one block.
    QStringList cells;
    {
        clsDBINST q;
        q.sSql(sql);
        clsDB& db = goDB();
        // This is an upper bound, as the loop may skip requests. With 5 records of which 2 are
        // skipped, the grid is cut from 5 rows to 3 after the loop.
        spdResults->SetMaxRows(db.RecordCount(q.inst));
        // The fields by their place in the select list.
        enum { WrId, Status, PmsId, DateRequested, DateCompleted, TimeCompleted, Priority, Requestor, ProbType,
               BlId, FlId, RmId, EqId, Phone, WoId, TrId, VnId, CompletedBy, Location, Description, PmpId };
        while (db.SnapshotOK(q.inst)) {
            // The fields are fetched by position with an empty name, so the enum and the select
            // list must be changed together. WrId is 0 and PmpId is 20; a column put in between
            // shifts all that follow it.
            auto f = [&](int field) { return db.GetField(QString(), q.inst, field); };
            const QString completedText = f(DateCompleted);
            const QDate completed = storedDate(completedText);
            if (!FenrowList::ListedByCompletion(completed, today, giOptFenrowCom)) {
                // A skipped record must still be stepped over, or the loop would stay on it for
                // good.
                db.MoveNext(q.inst);
                continue;
            }
            ++i;
            const QString status = f(Status);
            // The array is new for each request, so a column that gets no text, such as the
            // complete date of an open request, stays empty instead of showing the previous row's
            // value.
            QString texts[colStatusCode];
            auto put = [&texts](int col, const QString& text) { texts[col - 1] = text; };
            // SelectRequest gets the number back by cutting off these three characters, so the
            // prefix cannot change in one place alone.
            put(colID, QStringLiteral("WR-") + f(WrId));
            put(colStatusCode, status);
            // Both forms are kept: the code goes into its own column for later use, the
            // description is what the user sees. Without a lookup object the description is empty.
            put(colStatus, goStatusLookup ? goStatusLookup->FindDescription(status) : QString());
            put(colDescription, f(Description));
            put(colDate, modTavrin::DateTextMDY(f(DateRequested)));
            RequestState st;
            st.wrId = f(WrId).toInt();
            st.loadedStatus = status;
            if (completed.isValid()) {
                const QString time = modZTQ::TimePart(f(TimeCompleted), true);
                st.completion = QDateTime(completed, QTime::fromString(modZTQ::TimeText(time), QStringLiteral("HH:mm:ss")));
                // A completion date whose time cannot be read counts from midnight, so the
                // completion stays a valid date and time.
                if (!st.completion.time().isValid())
                    st.completion.setTime(QTime(0, 0));
                put(colCompleteDate,
                    modTavrin::BlankTime(completed.toString(QStringLiteral("MM/dd/yy")) + QLatin1Char(' ') + time));
            }
            // The copy is taken after the midnight correction. Taken earlier, it could differ from
            // the current value on a row nobody has touched.
            st.loadedCompletion = st.completion;
            put(colProblemType, f(ProbType));
            put(colRequestor, f(Requestor));
            put(colLocationIds, f(BlId) + QLatin1Char('-') + f(FlId) + QLatin1Char('-') + f(RmId));
            put(colLocation, f(Location));
            put(colEquip, f(EqId));
            put(colPhone, f(Phone));
            put(colWorkOrder, f(WoId));
            put(colTrade, f(TrId));
            put(colVendor, f(VnId));
            // The procedure code is shown only for a pms_id above 0; any other request gets an
            // empty cell.
            put(colPMCode, modZTQ::Val(f(PmsId)) > 0 ? f(PmpId) : QString());
            put(colPriority, f(Priority));
            const QString by = f(CompletedBy);
            put(colCompletedBy, by);
            st.loadedCompletedBy = by;
            st.loadedDateText = completedText;
            st.loadedTimeText = f(TimeCompleted);
            // Every request adds exactly colStatusCode texts, empty ones included. SetTexts
            // receives the cells as one flat list and that width, so a missing entry would push
            // all later cells one column on.
            for (QString& t : texts)
                cells << std::move(t);
            aRequests.append(st);
            db.MoveNext(q.inst);
        }
    }
    spdResults->SetMaxRows(i);
    spdResults->SetTexts(colID, 1, colStatusCode, cells);
    // Expanded, every row grows to its wrapped description before the list shows.
    if (expand)
        spdResults->FitRowHeights(1, i);
    spdResults->SetRedraw(true);
    iListRows = i;
    HideWorkColumns();
    if (i == 0) {
        const QString msg = QStringLiteral("No Work Requests/Orders for ") + name;
        lblMsg->setText(msg);
        modZTQ::ShowInfo(msg, QString());
        // LoadWindow reads this flag to decide between selecting the first request and disabling
        // the work area.
        bListEmpty = true;
    }
}

// Makes the request of a list row the current one, saving the lines of the previous request first.
// A row of 0 or less counts as the first; a row past the end changes nothing and gives false.
// False also means the previous request could not be saved and is still the current one.
bool frmFenrow::SelectRequest(qint32 row)
{
    platform::WaitCursor wait;
    if (row <= 0)
        row = 1;
    if (row > iListRows)
        return false;
    // The lines of the request on show go first; a line that cannot be
    // written keeps its request on show, with its mark, for another try.
    if (lCurrentWR != 0 && !SaveResourceRows()) {
        // Moves the active cell back to the request still on show. If the user goes from row 2 to
        // row 5 and the save fails, the cell returns to row 2. The row is found by its id, and
        // value() yields a default entry for an index outside the list.
        for (int r = 1; r <= iListRows; ++r)
            if (aRequests.value(r - 1).wrId == lCurrentWR)
                spdResults->SetActiveCell(1, r);
        return false;
    }
    // "WR-1234" becomes 1234. The id may change only after the save above, as that save is for the
    // lines of the request lCurrentWR still names.
    lCurrentWR = CellText(row, colID).mid(3).toInt();
    fptStatus->SetText(CellText(row, colStatus));
    sStatusTag = CellText(row, colStatusCode);
    // The controls stay off while the grids change over to the new request; LoadRequest turns them
    // on again at its end.
    for (QWidget* w : {static_cast<QWidget*>(cmdAdd[0]), static_cast<QWidget*>(cmdAdd[1]),
                       static_cast<QWidget*>(cmdAdd[2]), static_cast<QWidget*>(fptStatus)})
        w->setEnabled(false);
    if (spdResults->ActiveRow() != row)
        spdResults->SetActiveCell(1, row);
    spdResults->SelectRow(row);
    bLoading = true;
    LoadRequest();
    bLoading = false;
    return true;
}

// Empties the three lower grids and sets their row counts and loaded-line lists back with them.
// These belong together: a line list left over from the previous request would be matched with the
// rows of the next one by position. The counts from the last load tell how many rows to clear, so
// they are set to 0 only afterwards.
void frmFenrow::ClearResourceGrids()
{
    struct Grid {
        SpreadGrid* grid;
        int cols;
        int rows;
    };
    for (const Grid& g : {Grid{spdParts, 11, iPartRows}, Grid{spdResources, 13, iResourceRows},
                          Grid{spdOther, 15, iOtherRows}}) {
        g.grid->SetRedraw(false);
        g.grid->SetMaxCols(g.cols);
        if (g.rows > 0)
            g.grid->ClearRange(1, 1, g.cols, g.rows);
        g.grid->SetMaxRows(0);
        g.grid->SetRedraw(true);
    }
    iPartRows = iResourceRows = iOtherRows = 0;
    aPartLines.clear();
    aResourceLines.clear();
    aOtherLines.clear();
    if (Stock::CurrentMode() == Stock::Mode::SingleLocation)
        spdParts->SetColHidden(2, true);
}

// Prepares one resource row before its values are written. Type, code, estimate and total are
// locked, which leaves straight and overtime hours to edit, and double time where the kind has it.
void frmFenrow::fillResourceRow(int a, const QString& type, bool dbl)
{
    SpreadGrid* g = spdResources;
    auto lock = [g, a](int c) {
        g->SetLock(c, a, true);
        g->SetBackColor(c, a, kLocked);
    };
    g->SetText(1, a, type);
    for (int c : {1, 2})
        lock(c);
    for (int c = 3; c <= 7; ++c)
        g->SetCellType(c, a, numberCell());
    lock(3);
    lock(7);
    // A kind without double time gets an empty locked cell in column 6 instead of a number cell,
    // so no hours can be entered that its table has no place for.
    if (!dbl) {
        g->SetText(6, a, QString());
        g->SetCellType(6, a, SpreadGrid::CellType::Static());
        lock(6);
    }
}

// Reads the lines of lCurrentWR into the three grids, resources first, then parts, then other
// costs. For each row it also appends a LoadedRow with the stored texts and a baseline, so row n
// belongs to entry n - 1 of its list. The grids are emptied first, and the action buttons come
// back on only when all three are complete.
void frmFenrow::LoadRequest()
{
    platform::WaitCursor wait;
    ClearResourceGrids();
    asNotes.clear();
    clearNotes();
    const QString id = modZTQ::SqlLong(lCurrentWR);
    clsDB& db = goDB();

    // Resource rows: labour first, then tools, trades and tool types.
    using ResourceKinds::Id;
    int a = 0;
    spdResources->SetRedraw(false);
    // All four kinds share one grid and one running row number a. With two labour lines and one
    // tool line, the tool gets row 3.
    for (const Id kind : {Id::Labor, Id::Tool, Id::Trade, Id::ToolType}) {
        const ResourceKinds::Kind& p = ResourceKinds::Of(kind);
        const bool dbl = ResourceKinds::HasDoubleTime(p);
        const QString table = ResourceKinds::LineTable(p);
        clsDBINST q;
        q.sSql(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" where wr_id = ") + id);
        const bool labor = kind == Id::Labor;
        while (db.SnapshotOK(q.inst)) {
            auto f = [&](const QString& field) { return db.GetField(field, q.inst); };
            ++a;
            spdResources->SetMaxRows(a);
            fillResourceRow(a, p.word, dbl);
            spdResources->SetText(2, a, f(p.codeColumn));
            spdResources->SetText(3, a, f(QStringLiteral("hours_est")));
            spdResources->SetText(4, a, f(QStringLiteral("hours_straight")));
            spdResources->SetText(5, a, f(QStringLiteral("hours_over")));
            if (dbl)
                spdResources->SetText(6, a, f(QStringLiteral("hours_double")));
            spdResources->SetText(7, a, f(QStringLiteral("hours_total")));
            spdResources->SetText(8, a, f(QStringLiteral("date_assigned")));
            spdResources->SetText(9, a, modZTQ::TimePart(f(QStringLiteral("time_assigned")), false));
            spdResources->SetText(10, a, QString());
            spdResources->SetText(12, a, f(QStringLiteral("wr_id")));
            spdResources->SetText(13, a, f(QStringLiteral("tvn_syncflag")));
            // Rows other than labour add an empty text, so that asNotes[a - 1] is the entry of row
            // a for every kind.
            asNotes.append(labor ? f(QStringLiteral("comments")) : QString());
            // The stored texts are kept just as they were read. hours_double and comments are
            // added only for kinds that have them, matching the columns FenrowSql writes for those
            // kinds.
            QHash<QString, QString> stored{{QStringLiteral("hours_straight"), f(QStringLiteral("hours_straight"))},
                                           {QStringLiteral("hours_over"), f(QStringLiteral("hours_over"))},
                                           {QStringLiteral("hours_total"), f(QStringLiteral("hours_total"))}};
            if (dbl)
                stored.insert(QStringLiteral("hours_double"), f(QStringLiteral("hours_double")));
            if (labor)
                stored.insert(QStringLiteral("comments"), f(QStringLiteral("comments")));
            LoadedRow line(table, QString());
            line.Take(stored);
            // ResourceLineOf gets only the row number, so the row's cells and its notes entry must
            // be in place before this call. The baseline then stands for the row as first shown,
            // and a later comparison tells what was changed in the window.
            line.SetBaseline(FenrowSql::ResourceLineColumns(ResourceLineOf(a)));
            aResourceLines.append(line);
            if (labor) {
                spdResources->SetEditModeReplace(true);
                // Rows count from 1, so 0 means that no labour line has been put into the notes
                // box yet. Only the first one is; the notes of the others wait in asNotes.
                if (iNotesRow == 0) {
                    // The former value is put back rather than false, because SelectRequest holds
                    // bLoading true for the whole load and clearing it here would end that early.
                    const bool was = bLoading;
                    bLoading = true;
                    fpmNotes->setPlainText(asNotes.last());
                    bLoading = was;
                    iNotesRow = a;
                    lblCFnotes->setText(QStringLiteral("Craftsperson Notes: ") + f(QStringLiteral("cf_id")));
                }
            }
            db.MoveNext(q.inst);
        }
    }
    spdResources->SetMaxRows(a);
    spdResources->SetRedraw(true);
    iResourceRows = a;

    // Part lines, with the stock reserved for the part as a whole.
    const bool single = Stock::CurrentMode() == Stock::Mode::SingleLocation;
    const QString t = Stock::LineTable();
    int i = 0;
    aPartLines.clear();
    spdParts->SetRedraw(false);
    {
        clsDBINST q;
        // The outer join keeps a line whose part has no PT row; its reserved quantity is then
        // empty. Outside single-location mode the same table also holds the other-cost lines, so
        // the condition on 'M' keeps those out of the parts grid.
        q.sSql(QStringLiteral("SELECT ") + t + QStringLiteral(".*, PT.description, PT.qty_on_reserve FROM ") + t
               + QStringLiteral(" LEFT OUTER JOIN PT ON ") + t + QStringLiteral(".part_id = PT.part_id where ") + t
               + QStringLiteral(".wr_id = ") + id + (single ? QString() : QStringLiteral(" and tvn_type = 'M'")));
        while (db.SnapshotOK(q.inst)) {
            auto f = [&](const char* field) { return db.GetField(QString::fromLatin1(field), q.inst); };
            ++i;
            spdParts->SetMaxRows(i);
            spdParts->SetCellType(1, i, SpreadGrid::CellType::Static());
            spdParts->SetCellType(2, i, SpreadGrid::CellType::Static());
            for (int c = 3; c <= 5; ++c)
                spdParts->SetCellType(c, i, numberCell());
            // The part code and the reserved quantity are for reading only. The reserve belongs to
            // the part as a whole, not to this line.
            for (int c : {1, 3}) {
                spdParts->SetLock(c, i, true);
                spdParts->SetBackColor(c, i, kLocked);
            }
            spdParts->SetText(1, i, f("part_id"));
            spdParts->SetText(3, i, f("qty_on_reserve"));
            spdParts->SetText(4, i, f("qty_picked"));
            spdParts->SetText(5, i, f("qty_actual"));
            spdParts->SetText(6, i, f("date_assigned"));
            spdParts->SetText(7, i, modZTQ::TimePart(f("time_assigned"), false));
            spdParts->SetText(8, i, QString());
            spdParts->SetText(9, i, f("wr_id"));
            spdParts->SetText(10, i, f("tvn_syncflag"));
            // Only lines stored by location have a location and a line id of their own. A
            // single-location line is found again by request, part, date and time, which is why
            // columns 6, 7 and 9 are filled in either mode.
            if (!single) {
                spdParts->SetText(2, i, f("loc_id"));
                spdParts->SetText(11, i, f("wrpt_id"));
            }
            LoadedRow line(t, QString());
            QHash<QString, QString> stored{{QStringLiteral("qty_picked"), f("qty_picked")},
                                           {QStringLiteral("qty_actual"), f("qty_actual")}};
            if (!single)
                stored.insert(QStringLiteral("loc_id"), f("loc_id"));
            line.Take(stored);
            // As with the resources, the row's cells must be complete here, because PartLineOf is
            // given nothing but the row number.
            line.SetBaseline(FenrowSql::PartLineColumns(PartLineOf(i), Stock::CurrentMode()));
            aPartLines.append(line);
            db.MoveNext(q.inst);
        }
    }
    spdParts->SetMaxRows(i);
    spdParts->SetRedraw(true);
    iPartRows = i;

    // Other cost lines.
    int j = 0;
    spdOther->SetRedraw(false);
    {
        clsDBINST q;
        // The counterpart of the parts query: 'NI' picks the other-cost lines of the request.
        q.sSql(QStringLiteral("SELECT * FROM tvn_wrpt where wr_id = ") + id + QStringLiteral(" and tvn_type = 'NI'"));
        while (db.SnapshotOK(q.inst)) {
            auto f = [&](const char* field) { return db.GetField(QString::fromLatin1(field), q.inst); };
            ++j;
            spdOther->SetMaxRows(j);
            spdOther->SetCellType(1, j, SpreadGrid::CellType::Edit(32));
            spdOther->SetCellType(2, j, SpreadGrid::CellType::ComboBox(sTypeList));
            // Columns 3 to 5 are quantities with the default range; 6 to 8 are estimated cost,
            // rate and actual cost and accept up to 99999999.99.
            for (int c = 3; c <= 8; ++c)
                spdOther->SetCellType(c, j, numberCell(c >= 6 ? 99999999.99 : 999999.99));
            spdOther->SetText(1, j, f("part_code"));
            // The cell shows the type's text, while the stored map below keeps the code as it was
            // read. PutNIPartType leads from the text back to the code.
            spdOther->SetText(2, j, GetNIPartType(f("ni_type")));
            spdOther->SetText(3, j, f("qty_estimated"));
            spdOther->SetText(4, j, f("qty_picked"));
            spdOther->SetText(5, j, f("qty_actual"));
            spdOther->SetText(6, j, f("cost_estimated"));
            spdOther->SetText(7, j, f("rate"));
            spdOther->SetText(8, j, f("cost_actual"));
            spdOther->SetText(10, j, f("date_assigned"));
            spdOther->SetText(11, j, modZTQ::TimePart(f("time_assigned"), false));
            spdOther->SetText(12, j, QString());
            spdOther->SetText(13, j, f("wr_id"));
            spdOther->SetText(14, j, f("tvn_syncflag"));
            spdOther->SetText(15, j, f("wrpt_id"));
            QHash<QString, QString> stored;
            for (const char* column : {"part_code", "ni_type", "qty_estimated", "qty_picked", "qty_actual",
                                       "cost_estimated", "rate", "cost_actual"})
                stored.insert(QString::fromLatin1(column), f(column));
            LoadedRow line(QStringLiteral("TVN_WRPT"), QString());
            line.Take(stored);
            line.SetBaseline(FenrowSql::OtherLineColumns(OtherLineOf(j)));
            aOtherLines.append(line);
            db.MoveNext(q.inst);
        }
    }
    spdOther->SetMaxRows(j);
    spdOther->SetRedraw(true);
    iOtherRows = j;

    for (QWidget* w : {static_cast<QWidget*>(cmdAdd[0]), static_cast<QWidget*>(cmdAdd[1]),
                       static_cast<QWidget*>(cmdAdd[2]), static_cast<QWidget*>(fptStatus)})
        w->setEnabled(true);
    CheckCompleteLevel();
}

// Fills aOtherTypes from the schema's value list for ni_type and returns the texts in the form the
// combo boxes take. An empty value list gives an empty result and leaves aOtherTypes as it was.
QString frmFenrow::LoadOtherTypes()
{
    const QString list = modTavrin::GetFieldInfo(QStringLiteral("enum"), QStringLiteral("tvn_wrpt"),
                                                 QStringLiteral("ni_type"), QString())
                             .toString();
    if (list.isEmpty())
        return QString();
    aOtherTypes = FenrowList::ParseOtherTypes(list);
    return FenrowList::TypeList(aOtherTypes);
}

QString frmFenrow::GetNIPartType(const QString& code) const
{
    return FenrowList::TypeText(aOtherTypes, code);
}

QString frmFenrow::PutNIPartType(const QString& text) const
{
    return FenrowList::TypeCode(aOtherTypes, text);
}

// Takes row before column, the reverse of the grid's own order; calls that mix the two compile
// without complaint.
QString frmFenrow::CellText(int row, int col) const
{
    return spdResults->Text(col, row);
}

// Does nothing unless LoadWindow switched the menus off, and clears the flag so that a second call
// has no effect. A main toolbar that is no longer there is passed over.
void frmFenrow::restoreMenus()
{
    if (m_menusOff) {
        if (ToolBarHost* main = MainLink::atbMain())
            for (const char* id : {"mnuFile", "mnuTools", "mnuHelp"})
                main->SetEnabled(QString::fromLatin1(id), true);
        m_menusOff = false;
    }
}

void frmFenrow::done(int result)
{
    // Every way out (Close or Escape after its save, the close box, the
    // invisible cancel button) ends here; none is refused.
    if (!m_closed) {
        // Set before anything is written, so that a second call, even one arriving while the
        // message below is open, does not store the settings again.
        m_closed = true;
        restoreMenus();
        // A registry error is reported but does not hold the window open: the handler ends and
        // QDialog::done still runs. Widths written before the error stay written.
        try {
            for (int n = 0; n <= 17; ++n)
                modRegfunctions::SetRegValue(formsKey(), QStringLiteral("c") + QString::number(n),
                                             QString::number(spdResults->ColWidth(n)));
            modRegfunctions::SetRegValue(defaultsKey(), QStringLiteral("FNRW-Expand"),
                                         chkExpandDesc->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        } catch (const cRegistry::Error& e) {
            modZTQ::ShowMessage(QStringLiteral("The window's settings could not be saved."), e.description, 0);
        }
    }
    QDialog::done(result);
}

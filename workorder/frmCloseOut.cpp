/*
 * Closes out one work order, or several in a row, and takes the finished ones out of the search
 * results. The opener sets sKey and sSelected before Show, and Form_Activate picks the mode from
 * them: one order shows its requests in a grid, several write a log into a list. CheckWorkOrder
 * fills m_requests and m_blocks for the order in sKey, and the state text from m_blocks decides
 * messages and buttons. Both modes end in CloseOutOne, which works on sKey, while m_running blocks
 * a second start, a refresh and closing.
 */
#include "workorder/frmCloseOut.h"

#include "core/DocumentOpeners.h"
#include "core/HelpPages.h"
#include "core/MainWindowLink.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "dialogs/WidgetProgress.h"
#include "platform/ui.h"
#include "search/SearchResults.h"
#include "search/frmSearch.h"
#include "widgets/InputFields.h"
#include "widgets/ResultGrid.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returned by reference so that Load can assign to it. As a QPointer it becomes null by itself
// when the window is destroyed.
QPointer<frmCloseOut>& instance()
{
    static QPointer<frmCloseOut> p;
    return p;
}

const QString kFormKey = QStringLiteral("WOCO");
// Fifteen widths for the grid columns 0 to 14, the range read in Form_Load and saved in
// Form_Unload.
const QList<double> kDefaultWidths = {5, 11.25, 16.5, 15, 7.5, 18, 20, 10, 14.3, 10, 10, 15, 15, 15, 12};
// Heading c stands over grid column c + 1. CheckWorkOrder copies as many cells per request as
// there are headings, so the cells of a request have to follow this order.
const QStringList kHeadings = {"ID", "Status", "Description", "Date", "Problem Type", "Requestor", "Bldg/Flr/Rm",
                               "Equip", "Phone", "Work Order", "Trade", "Service Contact", "Priority"};

QString formsKey() { return gsRegKey + QStringLiteral("\\Forms\\") + kFormKey; }

} // namespace

// Builds the controls of both modes, the grid and the list in the same box; the first activation
// hides what its mode does not use.
frmCloseOut::frmCloseOut(QWidget* parent)
    : ChildForm(kFormKey, parent)
{
    HelpPages::SetPage(this, QStringLiteral("close-out.html"));
    setObjectName(QStringLiteral("frmCloseOut"));
    setWindowTitle(QStringLiteral("Close Out Work Order"));
    auto* layout = new QVBoxLayout(this);

    auto* fraStatus = new QGroupBox(QStringLiteral("Work Order Status"), this);
    auto* statusLayout = new QGridLayout(fraStatus);
    lblStatus = new QLabel(fraStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    chkCloseWR = new QCheckBox(QStringLiteral("Auto-complete any open Work Requests"), fraStatus);
    chkCloseWR->setObjectName(QStringLiteral("chkCloseWR"));
    // Read by CloseOutSelected. With a single order the box is hidden and the user decides with
    // Complete All instead.
    chkCloseWR->setChecked(true);
    lblCompletedBy = new QLabel(QStringLiteral("Completed By:"), fraStatus);
    fptCompletedBy = new fpText(fraStatus);
    fptCompletedBy->setObjectName(QStringLiteral("fptCompletedBy"));
    fptCompletedBy->SetButtonStyle(fpField::LookupButton);
    statusLayout->addWidget(lblStatus, 0, 0, 1, 2);
    statusLayout->addWidget(chkCloseWR, 1, 0, 1, 2);
    statusLayout->addWidget(lblCompletedBy, 2, 0);
    statusLayout->addWidget(fptCompletedBy, 2, 1);

    auto* buttons = new QVBoxLayout;
    cmdCloseOut = new QPushButton(QStringLiteral("&Close Out"), this);
    cmdCloseOut->setObjectName(QStringLiteral("cmdCloseOut"));
    cmdCompleteAll = new QPushButton(QStringLiteral("Complete &All"), this);
    cmdCompleteAll->setObjectName(QStringLiteral("cmdCompleteAll"));
    cmdClose = new QPushButton(QStringLiteral("Exit"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdCloseOut);
    buttons->addWidget(cmdCompleteAll);
    buttons->addWidget(cmdClose);
    buttons->addStretch();

    auto* fraProgress = new QGroupBox(QStringLiteral("Progress"), this);
    auto* progressLayout = new QGridLayout(fraProgress);
    pbOverall = new QProgressBar(fraProgress);
    pbOverall->setObjectName(QStringLiteral("pbOverall"));
    pbUpdate = new QProgressBar(fraProgress);
    pbUpdate->setObjectName(QStringLiteral("pbUpdate"));
    for (QProgressBar* bar : {pbOverall, pbUpdate}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    progressLayout->addWidget(new QLabel(QStringLiteral("Close Out:"), fraProgress), 0, 0);
    progressLayout->addWidget(pbOverall, 0, 1);
    progressLayout->addWidget(new QLabel(QStringLiteral("Calculate Costs:"), fraProgress), 1, 0);
    progressLayout->addWidget(pbUpdate, 1, 1);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(fraStatus);
    left->addWidget(fraProgress);
    top->addLayout(left, 1);
    top->addLayout(buttons);
    layout->addLayout(top);

    auto* fraWR = new QGroupBox(QStringLiteral("Work Requests"), this);
    auto* wrLayout = new QVBoxLayout(fraWR);
    spdWR = new SpreadGrid(fraWR);
    spdWR->setObjectName(QStringLiteral("spdWR"));
    spdWR->SetMaxCols(14);
    spdWR->SetMaxRows(0);
    spdWR->SetOperationMode(SpreadGrid::OperationMode::SingleSelect);
    lstWO = new QListWidget(fraWR);
    lstWO->setObjectName(QStringLiteral("lstWO"));
    lstWO->hide();
    wrLayout->addWidget(spdWR);
    wrLayout->addWidget(lstWO);
    layout->addWidget(fraWR, 1);

    connect(cmdCloseOut, &QPushButton::clicked, this, [this]() { cmdCloseOut_Click(); });
    connect(cmdCompleteAll, &QPushButton::clicked, this, [this]() { cmdCompleteAll_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this]() { cmdClose_Click(); });
    CodeFieldDef completedBy;
    completedBy.field = fptCompletedBy;
    completedBy.lookup = [](CodeLookup& l) { l = CodeLookup::Employees(); };
    completedBy.marksDirty = false;
    (new CodeFieldEditors(this))->Add(completedBy);
    connect(spdWR, &SpreadGrid::Click, this, [this](int col, int row) { spdWR_Click(col, row); });
    // Widths applied by Form_Load are not a change by the user, so they do not count as one.
    connect(spdWR, &SpreadGrid::ColWidthChange, this, [this](int) {
        if (!m_loading)
            m_layoutChanged = true;
    });
}

frmCloseOut::~frmCloseOut()
{
    // The pointer may already belong to a newer window, because Form_Unload releases it before
    // this object is destroyed. Only the window's own entry is cleared.
    if (instance() == this)
        instance() = nullptr;
}

// A window that is being unloaded counts as none, so the opener does not try to unload it a second
// time.
frmCloseOut* frmCloseOut::Instance()
{
    frmCloseOut* p = instance().data();
    return p && !p->IsUnloading() ? p : nullptr;
}

void frmCloseOut::RegisterOpener()
{
    DocumentOpeners::Set(DocumentOpeners::kCloseOut, [](const DocumentOpeners::Request& r) {
        if (frmCloseOut* open = frmCloseOut::Instance()) {
            // A window that is running or refuses to unload is brought forward, and the new
            // request is dropped.
            if (open->Running() || !open->Unload(false)) {
                modTavrin::BringForward(open);
                return;
            }
        }
        // Set after the old window is unloaded, since its Form_Unload sets the flag to false.
        gbCloseOutFromSearch = true;
        frmCloseOut* w = frmCloseOut::Load();
        // The key and the selection have to be in place before Show, because the first activation
        // chooses the mode and the title from them.
        w->sKey = r.sKey;
        w->sSelected = r.sSelected;
        w->lClickedRowFromSearch = r.lRow;
        w->Show();
    });
}

// Creates the window only if there is none, so there is at most one registered at a time.
frmCloseOut* frmCloseOut::Load()
{
    if (!instance())
        instance() = new frmCloseOut;
    return instance().data();
}

// m_loading keeps the width and resize handlers from noting a change while the layout is restored.
// m_layoutChanged is reset last, so that Form_Unload saves only what changes after this point.
void frmCloseOut::Form_Load()
{
    m_loading = true;
    platform::yield();
    m_firstActivation = true;
    spdWR->ReadColWidths(formsKey(), 0, 14, kDefaultWidths);
    InitSpreadWR();
    m_loading = false;
    m_layoutChanged = false;
}

void frmCloseOut::resizeEvent(QResizeEvent* event)
{
    ChildForm::resizeEvent(event);
    if (!m_loading)
        m_layoutChanged = true;
}

// Runs at each activation. The mode's controls and title are set the first time only, while the
// state of a single order is checked again each time, as its requests may have been edited in
// between.
void frmCloseOut::Form_Activate()
{
    if (QMdiSubWindow* sub = SubWindow()) {
        sub->move(0, 0);
        sub->resize(modZTQ::TwipsToPixels(8100), modZTQ::TwipsToPixels(5895));
    }
    // A selection of one order is closed out in single-order mode on sKey.
    if (!sSelected.contains(QLatin1Char(',')))
        sSelected.clear();
    if (m_firstActivation) {
        m_firstActivation = false;
        if (SeveralOrders()) {
            chkCloseWR->show();
            spdWR->hide();
            lstWO->show();
            setWindowTitle(QStringLiteral("Close Out Multiple Work Order(s)"));
            platform::yield();
        } else {
            chkCloseWR->hide();
            lstWO->hide();
            spdWR->show();
            setWindowTitle(QStringLiteral("Close Out Work Order ") + sKey);
        }
    }
    ChildForm::Form_Activate();
    // Several orders are not checked here; each one is checked when its turn comes. Close Out is
    // disabled after the run, so the enabled test also keeps the final "Completed." from being
    // overwritten.
    if (SeveralOrders()) {
        if (!m_running && cmdCloseOut->isEnabled())
            lblStatus->setText(QStringLiteral("Click 'Close-Out' to close-out the muliple Work Orders."));
        cmdCompleteAll->setEnabled(false);
        lblCompletedBy->hide();
        fptCompletedBy->hide();
    } else if (!m_running) {
        // Not done during a run, because it would reload m_requests and could enable buttons that
        // SetRunning has disabled.
        RefreshStatus();
    }
    if (ToolBarHost* atb = MainLink::atbMain())
        atb->SetEnabled(QStringLiteral("mnuSave"), false);
}

void frmCloseOut::InitSpreadWR()
{
    spdWR->SetMaxRows(0);
    for (int c = 0; c < kHeadings.size(); ++c)
        spdWR->SetText(c + 1, 0, kHeadings.at(c));
}

// Checks the order in sKey and replaces m_blocks and m_requests in both modes. The grid is filled
// for a single order only; grid row n then shows m_requests.at(n - 1), which spdWR_Click relies
// on.
void frmCloseOut::CheckWorkOrder()
{
    m_blocks = modCloseOut::CheckOrder(sKey, m_requests);
    if (SeveralOrders())
        return;
    spdWR->SetMaxRows(int(m_requests.size()));
    QStringList cells;
    cells.reserve(m_requests.size() * kHeadings.size());
    for (const auto& request : m_requests)
        for (int c = 0; c < kHeadings.size(); ++c)
            cells << request.cells.value(c);
    spdWR->SetTexts(1, 1, int(kHeadings.size()), cells);
}

// An empty state means that nothing blocks the close-out. A code without a branch of its own gets
// the last message, so a new code needs a branch here and in ListLine.
QString frmCloseOut::StatusMessage(const QString& sState)
{
    if (sState.isEmpty())
        return QStringLiteral("All requests linked to this work order are closed. Click 'Close Out' to close out the "
                              "work order.");
    if (sState == QLatin1String("A"))
        return QStringLiteral("At least one work request is not completed.  Click 'Complete All' to complete all the "
                              "work request(s) or double click each work request to set the proper status for each.");
    if (sState == QLatin1String("X"))
        return QStringLiteral("At least one work request is still open in an Tavrin window.  You cannot close-out a "
                              "work order if at least one of the associated work request(s) is open.  Please exit "
                              "this screen and close any associated work request(s).");
    if (sState == QLatin1String("WO"))
        return QStringLiteral("The work order being closed out is still open in an Tavrin window.  You cannot close "
                              "out a work order if the work order is open.  Please exit this screen and close the "
                              "work order.");
    if (sState == QLatin1String("MWO"))
        return QStringLiteral("This work order is currently the latest one entered.  You cannot close-out this work "
                              "order at this time.");
    if (sState == QLatin1String("MWR"))
        return QStringLiteral("This work order has a work request that is currently the latest one entered.  You "
                              "cannot close-out this work order at this time.");
    return QStringLiteral("This work order is already closed out or does not exist.");
}

// The counterpart of StatusMessage for the list, with the same codes. The leading blank sets the
// line off below its "Processing Work Order" line.
QString frmCloseOut::ListLine(const QString& sState)
{
    if (sState.isEmpty())
        return QStringLiteral(" Closing out the Work Order...");
    if (sState == QLatin1String("A"))
        return QStringLiteral(" Cannot close-out the Work Order because of uncompleted Work Request(s).");
    if (sState == QLatin1String("X"))
        return QStringLiteral(" At least one Work Request for this Work Order is still open in an Tavrin window.  "
                              "Cannot Process.");
    if (sState == QLatin1String("WO"))
        return QStringLiteral(" The Work Order being closed out is still open in an Tavrin window.  Cannot Process.");
    if (sState == QLatin1String("MWO"))
        return QStringLiteral(" This Work Order is currently the latest one entered.  You cannot close-out this Work "
                              "Order at this time.");
    if (sState == QLatin1String("MWR"))
        return QStringLiteral(" This Work Order has a Work Request that is currently the latest one entered.  You "
                              "cannot close-out this Work Order at this time.");
    return QStringLiteral(" This Work Order is already closed out or does not exist.  Cannot Process.");
}

// Lets the state choose the one step that is possible: empty enables Close Out, "A" enables
// Complete All and shows the name field, and any other code enables neither.
void frmCloseOut::RefreshStatus()
{
    InitSpreadWR();
    CheckWorkOrder();
    const QString state = m_blocks.State();
    lblStatus->setText(StatusMessage(state));
    cmdCloseOut->setEnabled(state.isEmpty());
    const bool incomplete = state == QLatin1String("A");
    cmdCompleteAll->setEnabled(incomplete);
    lblCompletedBy->setVisible(incomplete);
    // The field is hidden but not emptied, so a name entered for Complete All is still there when
    // CloseOutOne passes it on.
    fptCompletedBy->setVisible(incomplete);
}

// Ending a run enables Exit again but not the other two buttons; the caller or the next
// RefreshStatus decides about those.
void frmCloseOut::SetRunning(bool running)
{
    m_running = running;
    cmdClose->setEnabled(!running);
    if (running) {
        cmdCloseOut->setEnabled(false);
        cmdCompleteAll->setEnabled(false);
    }
}

// Completes the requests found by the last check. The refresh follows after a failure too, so the
// grid and buttons show what is really stored; after a success the order may now be ready for
// Close Out.
void frmCloseOut::cmdCompleteAll_Click()
{
    if (m_running)
        return;
    const QString failure = modCloseOut::CompleteRequests(m_requests, fptCompletedBy->Text());
    if (!failure.isEmpty())
        modZTQ::ShowMessage(QStringLiteral("The Work Requests were not completed; nothing was changed."), failure, 0);
    if (!SeveralOrders())
        RefreshStatus();
}

// Works on the order in sKey, which the caller has checked as closable. Costs, parts and the
// completion of the order are handled before CloseOutOrder runs. `reason` is written only when the
// result is false.
bool frmCloseOut::CloseOutOne(QString* reason)
{
    pbOverall->setValue(10);
    {
        WidgetProgress progress(pbUpdate);
        // The cost step reports to the second bar, while the first one stays at 10 until it is
        // done.
        modTavrin::UpdateWOCosts(&progress, qint32(modZTQ::Val(sKey)));
    }
    pbOverall->setValue(20);
    modTavrin::DebitParts(QStringLiteral("All"), false, nullptr);
    pbOverall->setValue(22);
    modCloseOut::SetWOCompletion(sKey, fptCompletedBy->Text());
    QString failure;
    {
        // This step drives the overall bar itself. The block ends the progress object before the
        // bar is set to 90 below.
        WidgetProgress progress(pbOverall);
        failure = modCloseOut::CloseOutOrder(sKey, &progress);
    }
    if (!failure.isEmpty()) {
        *reason = failure;
        return false;
    }
    pbOverall->setValue(90);
    // Reached only after a successful close-out, so an order that failed stays in the search
    // results.
    RemoveFromSearch(sKey);
    pbOverall->setValue(100);
    return true;
}

// With several orders the work goes to CloseOutSelected, which checks each one itself. A single
// order is checked again here before anything is written.
void frmCloseOut::cmdCloseOut_Click()
{
    if (m_running)
        return;
    if (SeveralOrders()) {
        if (cmdCloseOut->isEnabled())
            CloseOutSelected();
        return;
    }
    // The state may have changed since the window was last activated.
    CheckWorkOrder();
    if (!m_blocks.Closable()) {
        // Shows the reason that now blocks the order and sets the buttons to match.
        RefreshStatus();
        return;
    }
    SetRunning(true);
    QString reason;
    const bool ok = CloseOutOne(&reason);
    SetRunning(false);
    // Stays disabled after success and failure alike, until the next RefreshStatus has checked the
    // order again.
    cmdCloseOut->setEnabled(false);
    if (!ok)
        modZTQ::ShowMessage(QStringLiteral("Work Order ") + sKey
                                + QStringLiteral(" was not closed out; nothing was changed."),
                            reason, 0);
}

// Takes the selected orders one after another and writes the outcome of each into the list. An
// order that is blocked or fails is logged and the loop goes on with the next.
void frmCloseOut::CloseOutSelected()
{
    lblStatus->setText(QStringLiteral("Processing..."));
    lblCompletedBy->hide();
    fptCompletedBy->hide();
    SetRunning(true);
    // Drops the three-character prefix and adds a comma, so that the last id is ended like the
    // others. A rest of "12,,15" becomes "12,,15," and gives 12 and 15; the empty item between
    // them is skipped.
    QString list = sSelected.mid(3) + QStringLiteral(",");
    QString id;
    for (const QChar c : list) {
        if (c != QLatin1Char(',')) {
            id += c;
            continue;
        }
        if (id.trimmed().isEmpty()) {
            id.clear();
            continue;
        }
        lstWO->addItem(QStringLiteral("Processing Work Order: ") + id);
        // CheckWorkOrder and CloseOutOne take the order from sKey, so it is replaced at each turn
        // and holds the last id afterwards.
        sKey = id;
        // Lets the new list line appear before the check starts. m_running is already set, so
        // clicks handled here cannot start another run.
        platform::yield();
        CheckWorkOrder();
        // Taken before the requests may be completed below; both values are replaced there after
        // the second check.
        QString line = ListLine(m_blocks.State());
        bool close = m_blocks.Closable();
        // Completing the requests helps only if they are the sole obstacle. An order blocked for
        // another reason as well is left untouched.
        if (m_blocks.OnlyNotCompleted() && chkCloseWR->isChecked()) {
            const QString failure = modCloseOut::CompleteRequests(m_requests, fptCompletedBy->Text());
            if (!failure.isEmpty())
                lstWO->addItem(QStringLiteral(" The Work Requests were not completed; nothing was changed: ")
                               + failure);
            // Closed only when every request is now finished.
            CheckWorkOrder();
            close = m_blocks.Closable();
            line = close ? QStringLiteral(" Closing out the Work Order... Completing all Work Requests.")
                         : ListLine(m_blocks.State());
        }
        lstWO->addItem(line);
        if (close) {
            QString reason;
            if (!CloseOutOne(&reason))
                lstWO->addItem(QStringLiteral(" The Work Order was not closed out; nothing was changed: ") + reason);
        }
        // Emptied for the next id; without this the ids would run together.
        id.clear();
    }
    lstWO->addItem(QStringLiteral("Completed."));
    lblStatus->setText(QStringLiteral("Completed."));
    SetRunning(false);
    cmdCloseOut->setEnabled(false);
    cmdCompleteAll->setEnabled(false);
}

void frmCloseOut::cmdClose_Click()
{
    if (!m_running)
        Unload();
}

void frmCloseOut::spdWR_Click(int col, int row)
{
    Q_UNUSED(col);
    // Row 0 is the heading row, and data row 1 belongs to m_requests.at(0). Clicks during a run
    // are ignored, so no request is opened while its order is being closed out.
    if (m_running || row < 1 || row > m_requests.size() || m_requests.at(row - 1).wr_id.isEmpty())
        return;
    platform::yield();
    modTavrin::OpenWRDocument(m_requests.at(row - 1).wr_id);
}

bool frmCloseOut::Form_QueryUnload()
{
    // A close-out under way runs to its end.
    return !m_running;
}

void frmCloseOut::Form_Unload()
{
    // Released here and not only in the destructor, so that Load can already make a new window
    // while this one still waits to be destroyed.
    if (instance() == this)
        instance() = nullptr;
    gbCloseOutFromSearch = false;
    // Without a change after loading, the stored position and widths are left as they are.
    if (m_layoutChanged) {
        if (SubWindow())
            modZTQ::SaveFormPosition(SubWindow(), kFormKey);
        spdWR->SaveColWidths(formsKey(), 0, 14);
    }
}

// Takes a comma list of order ids, read from item 1 up to the first empty one, and removes each
// result row that belongs to one of them. An order can have several rows, so the whole table is
// searched for each id.
void frmCloseOut::RemoveFromSearch(const QString& sList)
{
    frmSearch* search = frmSearch::Instance();
    QString list = sList;
    for (qint32 i = 1;; ++i) {
        const QString item = modZTQ::GetToken(list, QLatin1Char(','), i).trimmed();
        if (item.isEmpty())
            break;
        qint32 row = 1;
        // The row number goes up only when nothing was deleted, since the next row moves into the
        // gap. With the orders 12, 15, 15, 20 and the item 15, row 2 is deleted twice before 20 is
        // looked at. The count is read again at each pass because it shrinks.
        while (row <= glResultCount) {
            if (gaResults.woId(row) != item) {
                ++row;
                continue;
            }
            // The grid drops the row and its owner the table entry.
            if (search && search->spdResults)
                search->spdResults->DeleteItem(row);
            else
                modSearchResults::DeleteResult(row);
            platform::yield();
        }
    }
}

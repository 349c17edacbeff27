/*
 * Builds the search window from a table of criteria fields, lays it out, and opens, clears or
 * prints what its result grid holds. One window is registered at a time: Load creates it, Instance
 * hands it to commands unless it is unloading, and Form_Unload releases it. Form_Load restores the
 * toolbar switches, columns and colours, and the first Form_Activate then loads the work views
 * step by step. Buttons and toolbar commands work on shared globals for the range, the advanced
 * search and the current work view. Positions are worked out in twips and turned into pixels on
 * placing, with iGridLeft deciding whether the grid leaves room for the criteria panel.
 */
#include "search/frmSearch.h"

#include "core/CommandTable.h"
#include "core/HelpPages.h"
#include "core/MainWindowLink.h"
#include "core/StatusColors.h"
#include "core/modRegfunctions.h"
#include "core/modSearchRange.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "platform/ui.h"
#include "platform/regional.h"
#include "search/SearchResults.h"
#include "search/SearchRules.h"
#include "search/frmPrintSearch.h"
#include "search/frmRange.h"
#include "search/frmSearchBuild.h"
#include "widgets/ButtonBar.h"
#include "widgets/InputFields.h"
#include "widgets/ResultGrid.h"
#include "widgets/ToolBarHost.h"

#include <QFrame>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

namespace {

// Returned by reference so that callers can register or release the window. The QPointer turns
// null by itself if the window is destroyed.
QPointer<frmSearch>& instance()
{
    static QPointer<frmSearch> p;
    return p;
}

// State 1 of this tool means the colours are off; cmdPrintResults_Click therefore reads it
// negated.
const QString kColorsOn = QStringLiteral("mnuStatusCodeColorsOn");
// State 1 of this tool means the criteria panel is hidden, as mpWorkViewWCOnOff reads it.
const QString kCriteriaTool = QStringLiteral("mnuWorkViewWC");

// Built on each call so that it follows the current gsRegKey; a constant at this level would be
// fixed during static initialisation.
QString defaultsKey() { return gsRegKey + QStringLiteral("\\Defaults"); }

int px(double twips) { return modZTQ::TwipsToPixels(twips); }
double tw(int pixels) { return modZTQ::PixelsToTwips(pixels); }

// Geometry in twips, as the window's design gives it.
constexpr int kMinWidth = 11895;
constexpr int kMinHeight = 4905;
constexpr int kTop = 300;            // below the work view's title strip
constexpr int kBarWidth = 1380;      // the work-view bar
constexpr int kPanelLeft = 1440;     // the criteria panel
constexpr int kPanelWidth = 4380;
constexpr int kPanelTop = 900;       // below "WorkView Criteria:" and "Show:"
constexpr int kButtonWidth = 1140;
constexpr int kButtonHeight = 375;
constexpr int kRowHeight = 345;      // one criteria row
constexpr int kLabelWidth = 1740;
constexpr int kFieldWidth = 2130;
constexpr int kSummaryHeight = 285;

// The pointer to member lets one table both create the fields and find them again later.
struct CriteriaRow {
    fpText* frmSearch::*field;
    const char* name;
    const char* caption;
    bool lookup;
};

// The order here is the order on the panel, the basis of the tab order and the index into
// m_captions. A new row also makes the panel taller, so nothing else needs renumbering.
const CriteriaRow kCriteria[] = {
    {&frmSearch::fptWR, "fptWR", "Work Request #:", true},
    {&frmSearch::fptWO, "fptWO", "Work Order #:", true},
    {&frmSearch::fptSite, "fptSite", "Site:", true},
    {&frmSearch::fptBldg, "fptBldg", "Bldg.", true},
    {&frmSearch::fptFloor, "fptFloor", "Floor:", true},
    {&frmSearch::fptRoom, "fptRoom", "Room:", true},
    {&frmSearch::fptReq, "fptReq", "Requestor:", true},
    {&frmSearch::fptEq, "fptEq", "Equipment:", true},
    {&frmSearch::fptPhone, "fptPhone", "Phone:", false},
    {&frmSearch::fptProbType, "fptProbType", "Problem Type:", true},
    {&frmSearch::fptStatus, "fptStatus", "Status:", true},
    {&frmSearch::fptTrade, "fptTrade", "Trade Assigned to:", true},
    {&frmSearch::fptVendor, "fptVendor", "Vendor:", true},
    {&frmSearch::fptPO, "fptPO", "Vendor PO:", false},
    {&frmSearch::fptProject, "fptProject", "Project:", true},
    {&frmSearch::fptPMP, "fptPMP", "Prevent. Maint.:", true},
    {&frmSearch::fptDiv, "fptDiv", "Division:", true},
    {&frmSearch::fptDept, "fptDept", "Department:", true},
    {&frmSearch::fptAcct, "fptAcct", "Account Code:", true},
    {&frmSearch::fptPri, "fptPri", "Priority:", false},
    {&frmSearch::fptCF, "fptCF", "Craftsperson:", true},
    {&frmSearch::fptMD, "fptMD", "Maint. Dept.", true},
};

// Takes twips and skips a null widget. Each value is converted on its own, so an edge can differ
// by a pixel from the converted sum of position and size.
void place(QWidget* w, double left, double top, double width, double height)
{
    if (w)
        w->setGeometry(px(left), px(top), px(width), px(height));
}

} // namespace

// Form_Load enables this list and Form_Unload disables it, so a tool added here gets both.
const QStringList& frmSearch::SearchTools()
{
    static const QStringList tools = {
        "mnuClearSelection", "mnuClearResults", "mnuClearAll", "mnuRange",
        "mnuWorkView", "mnuWorkViewGP", "mnuWorkViewAdd", "mnuWorkViewSave", "mnuWorkViewSelect",
        "mnuWorkViewWC", "mnuStatusCodeColors", "mnuStatusCodeColorsOn"};
    return tools;
}

frmSearch::frmSearch(QWidget* parent)
    : ChildForm(QStringLiteral("Search"), parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    HelpPages::SetPage(this, QStringLiteral("search.html"));
    setWindowTitle(QStringLiteral("Ludrane"));
    setMinimumSize(px(kMinWidth), px(kMinHeight));
    // Without tracking, mouseMoveEvent would arrive only while a button is held and the wait
    // cursor would not follow a running search.
    setMouseTracking(true);
    buildControls();
    // Has to follow buildControls, which creates the fields.
    ConnectCriteriaFields();
    // Covers a window constructed directly; a window that is already registered keeps its place.
    if (!instance())
        instance() = this;
}

frmSearch::~frmSearch()
{
    // Form_Unload may have released this window and Load registered another since, so only its own
    // entry is cleared. Clearing it here also keeps Instance from handing out a window that is
    // partly destroyed.
    if (instance() == this)
        instance() = nullptr;
}

void frmSearch::buildControls()
{
    lblWorkView = new QLabel(this);
    lblWorkView->setObjectName(QStringLiteral("lblWorkView"));
    lblWorkView->setAutoFillBackground(true);
    QFont titleFont = lblWorkView->font();
    titleFont.setBold(true);
    lblWorkView->setFont(titleFont);
    lblRange = new QLabel(this);
    lblRange->setObjectName(QStringLiteral("lblRange"));
    lblRange->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    fraWorkView = new QWidget(this);
    fraWorkView->setObjectName(QStringLiteral("fraWorkView"));

    Label1_1 = new QLabel(QStringLiteral("WorkView Criteria:"), this);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    Label1_3 = new QLabel(QStringLiteral("Show:"), this);
    Label1_3->setObjectName(QStringLiteral("Label1_3"));
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    static const char* const filters[3] = {"On Demand Only", "PM Only", "Show Both"};
    for (int i = 0; i < 3; ++i) {
        optFilter[i] = new QRadioButton(QString::fromLatin1(filters[i]), this);
        optFilter[i]->setObjectName(QStringLiteral("optFilter_%1").arg(i));
        // clicked does not fire on setChecked, so the default below and the reset in
        // ClearSearchCriteria do not run the handler.
        connect(optFilter[i], &QRadioButton::clicked, this, [this, i]() { optFilter_Click(i); });
    }
    optFilter[0]->setChecked(true);

    vsv1 = new QScrollArea(this);
    vsv1->setObjectName(QStringLiteral("vsv1"));
    vsv1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vsv1->setFrameShape(QFrame::StyledPanel);
    // Created without a parent; the scroll area takes ownership in setWidget further down.
    fraCriteria = new QWidget;
    fraCriteria->setObjectName(QStringLiteral("fraCriteria"));
    const int rows = int(std::size(kCriteria));
    // 22 rows of 345 twips plus 120 make 7710 twips, usually more than the window shows, hence the
    // scroll area. The width leaves 300 twips for the scroll bar and frame.
    fraCriteria->setFixedSize(px(kPanelWidth - 300), px(rows * kRowHeight + 120));
    int top = 60;
    for (const CriteriaRow& row : kCriteria) {
        auto* label = new QLabel(QString::fromLatin1(row.caption), fraCriteria);
        // Drops the "fpt" prefix: "fptWR" gives "lblWR".
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(row.name).mid(3));
        auto* field = new fpText(fraCriteria);
        field->setObjectName(QString::fromLatin1(row.name));
        if (row.lookup)
            field->SetButtonStyle(fpField::LookupButton);
        label->setBuddy(field->edit());
        // Stores the widget in the member the table names; CriteriaFields reads it back the same
        // way.
        this->*row.field = field;
        // Appended in table order, which CaptionOf relies on to match a caption to its field by
        // index.
        m_captions.append(label);
        place(label, 60, top + 30, kLabelWidth, kRowHeight - 60);
        // The 330 twips taken off make room for the small buttons to the right. A field runs from
        // 1800 to 3600, and a button 45 further on and 300 wide ends near 3945, inside the panel's
        // 4080.
        place(field, 60 + kLabelWidth, top, kFieldWidth - 330, kRowHeight - 30);
        top += kRowHeight;
    }
    // The table marks the priority as having no lookup button, because it gets spin buttons here
    // and a separate browse button below.
    fptPri->SetButtonStyle(fpField::SpinButtons);
    lblReq = CaptionOf(fptReq);
    // The mode buttons beside the two numbers, the browse button beside the priority.
    for (int i = 0; i < 2; ++i) {
        // Radio buttons are exclusive among siblings. These sit in fraCriteria and the filter
        // buttons in the window itself, so the two choices do not switch each other off.
        optSelect[i] = new QRadioButton(fraCriteria);
        optSelect[i]->setObjectName(QStringLiteral("optSelect_%1").arg(i));
        optSelect[i]->setToolTip(i == 0 ? QStringLiteral("Search Work Requests") : QStringLiteral("Search Work Orders"));
        const fpText* beside = i == 0 ? fptWR : fptWO;
        optSelect[i]->setGeometry(beside->geometry().right() + px(45), beside->y(), px(300), beside->height());
        connect(optSelect[i], &QRadioButton::clicked, this, [this, i]() { optSelect_Click(i); });
    }
    optSelect[0]->setChecked(true);
    cmdBrowsePri = new QPushButton(QStringLiteral("..."), fraCriteria);
    cmdBrowsePri->setObjectName(QStringLiteral("cmdBrowsePri"));
    // Focus by Tab only, so a mouse click leaves it in the field where it was.
    cmdBrowsePri->setFocusPolicy(Qt::TabFocus);
    cmdBrowsePri->setGeometry(fptPri->geometry().right() + px(45), fptPri->y(), px(300), fptPri->height());
    connect(cmdBrowsePri, &QPushButton::clicked, this, [this]() { cmdBrowsePri_Click(); });
    vsv1->setWidget(fraCriteria);

    spdResults = new ResultGrid(this);
    spdResults->setObjectName(QStringLiteral("spdResults"));
    spdResults->SetAllowDelete(true);
    // The grid asks for a row by its number. Returning false for a number that is no longer a
    // result row keeps spdResults_UnboundReadData from reading it.
    spdResults->SetRowSource([this](qint32 item, ResultGrid::RowData& row) {
        if (!modSearchResults::IsResultRow(item))
            return false;
        spdResults_UnboundReadData(item, row.values, row.styleKey);
        return true;
    });
    connect(spdResults, &ResultGrid::UnboundDelete, this, [this](qint32 item) { spdResults_UnboundDelete(item); });
    connect(spdResults, &ResultGrid::SelectionChange, this, [this]() { spdResults_SelectionChange(); });
    connect(spdResults, &ResultGrid::DblClick, this, [this](qint32) { spdResults_DblClick(); });
    connect(spdResults, &ResultGrid::MouseUp, this, [this](int button, const QPoint&) {
        // Translates Qt's buttons into the handler's numbers: 1 left, 2 right, 4 for any other.
        spdResults_MouseUp(button == int(Qt::RightButton) ? 2 : button == int(Qt::LeftButton) ? 1 : 4);
    });
    connect(spdResults, &ResultGrid::MouseMove, this, [this]() { spdResults_MouseMove(); });
    connect(spdResults, &ResultGrid::ColumnHeaderClick, this, [this](int col) { spdResults_ColumnHeaderClick(col); });
    connect(spdResults, &ResultGrid::GroupHeaderClick, this, [this](int group) { spdResults_GroupHeaderClick(group); });

    txtProgressResults = new QLabel(this);
    txtProgressResults->setObjectName(QStringLiteral("txtProgressResults"));

    static const char* const clears[3] = {"&Reset", "&Clear", "&Clear All"};
    for (int i = 0; i < 3; ++i) {
        cmdClear[i] = new QPushButton(QString::fromLatin1(clears[i]), this);
        cmdClear[i]->setObjectName(QStringLiteral("cmdClear_%1").arg(i));
        // The index picks the action in cmdClear_Click: 0 the criteria, 1 the results, 2 both
        // together with the range and the work view.
        connect(cmdClear[i], &QPushButton::clicked, this, [this, i]() { cmdClear_Click(i); });
    }
    cmdSearch = new QPushButton(QStringLiteral("&Search"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setDefault(true);
    cmdSearch->setAutoDefault(true);
    connect(cmdSearch, &QPushButton::clicked, this, [this]() { cmdSearch_Click(); });
    cmdAdv = new QPushButton(QStringLiteral("&Advanced"), this);
    cmdAdv->setObjectName(QStringLiteral("cmdAdv"));
    connect(cmdAdv, &QPushButton::clicked, this, [this]() { cmdAdv_Click(); });
    cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    connect(cmdOpen, &QPushButton::clicked, this, [this]() { cmdOpen_Click(); });
    cmdPrintResults = new QPushButton(QStringLiteral("Print Results"), this);
    cmdPrintResults->setObjectName(QStringLiteral("cmdPrintResults"));
    connect(cmdPrintResults, &QPushButton::clicked, this, [this]() { cmdPrintResults_Click(); });
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, [this]() { cmdClose_Click(); });

    // Both timers are only created and connected here; Form_Load calls StartTimers.
    TimerWebReqCheck = new QTimer(this);
    TimerWebReqCheck->setObjectName(QStringLiteral("TimerWebReqCheck"));
    connect(TimerWebReqCheck, &QTimer::timeout, this, [this]() { TimerWebReqCheck_Timer(); });
    TimerReminder = new QTimer(this);
    TimerReminder->setObjectName(QStringLiteral("TimerReminder"));
    connect(TimerReminder, &QTimer::timeout, this, [this]() { TimerReminder_Timer(); });

    atbWR = new ToolBarHost(this);
    atbWR->setObjectName(QStringLiteral("atbWR"));
    connect(atbWR, &ToolBarHost::ToolClick, this, [this](const QString& id) { atbWR_ToolClick(id); });

    // Tab order: the fields top to bottom, then the buttons left to right.
    QList<QWidget*> order;
    order << fptWR << optSelect[0] << fptWO << optSelect[1];
    for (fpText* f : CriteriaFields()) {
        // These two are already at the front of the list, each followed by its mode button.
        if (f == fptWR || f == fptWO)
            continue;
        order << f;
        if (f == fptPri)
            order << cmdBrowsePri;
    }
    order << cmdClear[0] << cmdSearch << cmdAdv << cmdOpen << cmdClear[1] << cmdClear[2] << cmdPrintResults
          << cmdClose;
    // setTabOrder links one pair at a time, so the pairs must be set from front to back for the
    // chain to hold.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));

    resize(px(15400), px(9285));
}

QVector<fpText*> frmSearch::CriteriaFields() const
{
    QVector<fpText*> fields;
    for (const CriteriaRow& row : kCriteria)
        fields.append(this->*row.field);
    return fields;
}

// Gives null for a field that is not in the table. The const_cast only matches the element type
// for the search; the field is not changed.
QLabel* frmSearch::CaptionOf(const fpText* field) const
{
    const QVector<fpText*> fields = CriteriaFields();
    const qsizetype i = fields.indexOf(const_cast<fpText*>(field));
    return i >= 0 && i < m_captions.size() ? m_captions.at(i) : nullptr;
}

// Commands go through here and so get null during unloading, although the pointer may still be
// set.
frmSearch* frmSearch::Instance()
{
    frmSearch* p = instance().data();
    return p && !p->IsUnloading() ? p : nullptr;
}

// Creates the window on the first call and returns the registered one after that. It neither shows
// the window nor calls Form_Load.
frmSearch* frmSearch::Load()
{
    if (!instance())
        instance() = new frmSearch;
    return instance().data();
}

void frmSearch::Form_Load()
{
    bFirstActivate = true;
    // Size and state from the registry; the window always starts at the top left.
    const QWidget* main = MainLink::MainWidget();
    // Leaves 2000 twips of the main window free but stops at the design width: a main window of
    // 16000 gives 14000, one of 20000 gives 15400. The height below works the same way with 3200
    // and 9285.
    const double w = main ? qMin(tw(main->width()) - 2000, 15400.0) : 15400;
    const double h = main ? qMin(tw(main->height()) - 3200, 9285.0) : 9285;
    SetDefaultPlacement(0, QStringLiteral("0"), QStringLiteral("0"), QString::number(qRound(w)),
                        QString::number(qRound(h)));
    BuildGridColumns();
    bResized = false;
    if (ToolBarHost* atb = MainLink::atbMain()) {
        for (const QString& id : SearchTools())
            atb->SetEnabled(id, true);
        // Compares as text, so a stored number 1 and a stored "1" both count as on. A missing
        // value falls back to 0, which is off.
        const auto state = [](const QString& name) {
            return modRegfunctions::GetRegValue(defaultsKey(), name, 0).toString().trimmed() == QLatin1String("1");
        };
        atb->SetState(kColorsOn, state(QStringLiteral("Colors")));
        atb->SetState(kCriteriaTool, state(QStringLiteral("WVCriteria")));
    }
    // Follows the restoring of the switches, because it takes the panel's visibility from the
    // toolbar state.
    mpWorkViewWCOnOff();
    glResultCount = 0;
    bFormDirty = false;
    lblRange->setText(modTavrin::LoginFilterNote());
    // Must come before ApplyGridStyles, which copies the loaded status styles into the grid.
    modTavrin::LoadStatusColors();
    ApplyGridStyles();
    // The colour commands recolour the styles; the grid takes them after them.
    if (ToolBarHost* atb = MainLink::atbMain())
        connect(atb, &ToolBarHost::ToolClick, this, [this](const QString& id) {
            if (id == kColorsOn || id == QLatin1String("mnuStatusCodeColors"))
                ApplyGridStyles();
        });
    StartTimers();
    bFirstActivate = true;
}

void frmSearch::Form_Activate()
{
    ChildForm::Form_Activate();
    // The long start-up runs once per window; later activations only reset the open documents. The
    // toolbar part after it runs each time.
    if (bFirstActivate) {
        // Cleared before the loading starts, so an activation that arrives while it is still going
        // on takes the short branch.
        bFirstActivate = false;
        if (QMdiSubWindow* sub = SubWindow()) {
            sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowMaximizeButtonHint);
            sub->move(0, 0);
        }
        iWRTypeMode = 0;
        giWorkViewCount = 0;
        giWorkViewIconCount = 0;
        LoadWorkViewIcons();
        LoadWorkViews();
        platform::yield();
        // The default groups are created when nothing was loaded, and also when the two counts are
        // equal: 4 and 4 creates them, 5 and 4 does not.
        if (giWorkViewCount == 0 || giWorkViewCount == giWorkViewIconCount)
            CreateDefaultGroups();
        platform::yield();
        // Comes after the default groups, so that the bar is built with them in place.
        BuildWorkViewBar();
        platform::yield();
        ApplySearchMode();
        SetupPriorityBrowse();
        platform::yield();
        LoadWorkViewGrid(0);
        platform::yield();
        OpenDefaultWorkView();
        MainLink::SetPanel(QStringLiteral("Status"), QStringLiteral("Ready."));
    } else {
        modTavrin::ResetOpenDocs();
    }
    if (ToolBarHost* atb = MainLink::atbMain()) {
        atb->SetEnabled(QStringLiteral("mnuSave"), false);
        atb->SetEnabled(QStringLiteral("mnuNew"), true);
    }
    // The print tools are the active window's: a request window closing
    // turned them off, and the row still selected here has not changed.
    ShowPrintTools(GetCurrentRowIndex());
}

void frmSearch::Form_Unload()
{
    // Gone from now on: the next Load makes a new window.
    if (instance() == this)
        instance() = nullptr;
    // Stopped by hand so that neither handler runs between unloading and the deletion of the
    // window.
    TimerWebReqCheck->stop();
    TimerReminder->stop();
    StatusStyles::Clear();  // the result grid's styles end with the window
    // The toolbar belongs to the main window and outlasts this one, so its tools must be switched
    // off here. Without a toolbar the two switch states are not saved.
    if (ToolBarHost* atb = MainLink::atbMain()) {
        for (const QString& id : SearchTools())
            atb->SetEnabled(id, false);
        atb->SetEnabled(QStringLiteral("mnuNew"), false);
        for (const char* id : {"mnuWebReqRefresh", "mnuWebReqImport", "mnuConflictResolve"})
            atb->SetVisible(QString::fromLatin1(id), false);
        // Written as "1" or "0", the form Form_Load compares with when it restores the switches.
        modRegfunctions::SetRegValue(defaultsKey(), QStringLiteral("Colors"),
                                     atb->State(kColorsOn) ? QStringLiteral("1") : QStringLiteral("0"));
        modRegfunctions::SetRegValue(defaultsKey(), QStringLiteral("WVCriteria"),
                                     atb->State(kCriteriaTool) ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

void frmSearch::resizeEvent(QResizeEvent* event)
{
    ChildForm::resizeEvent(event);
    Form_Resize();
}

void frmSearch::mouseMoveEvent(QMouseEvent* event)
{
    ChildForm::mouseMoveEvent(event);
    ToolBarHost* atb = MainLink::atbMain();
    // An enabled Stop tool is taken as the sign that a search is running.
    if (atb && atb->IsEnabled(QStringLiteral("mnuStopSearch")))
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// Twips the work-view bar needs beyond its 1380: a bar asking for 1600 gives 220, and everything
// to its right moves over by that much. It is 0 while there is no bar.
double frmSearch::BarExtra() const
{
    if (!jbbWorkView)
        return 0;
    return qMax(0.0, tw(jbbWorkView->minimumSizeHint().width()) - kBarWidth);
}

void frmSearch::Form_Resize()
{
    const double extra = BarExtra();
    // A window smaller than the minimum is laid out as if it had the minimum size, which keeps the
    // widths and heights computed below positive.
    const double w = qMax(tw(width()), kMinWidth + extra);
    const double h = qMax(tw(height()), double(kMinHeight));
    const double panelLeft = kPanelLeft + extra;
    place(lblWorkView, 0, 0, w, kTop - 15);
    // Starts 3695 twips before the right edge and is 3600 wide, so the right-aligned text ends 95
    // short of it.
    place(lblRange, w - 2135 - 1560, 0, 3600, kTop - 15);
    place(fraWorkView, 0, kTop, kBarWidth + extra, h - 950);
    place(Label1_1, panelLeft, kTop, 2000, 285);
    place(Label1_3, panelLeft + 2000, kTop, 700, 285);
    // Each button starts where the one before ends (1900, then 1900 + 1150 = 3050), and the last
    // ends at 3050 + 1330 = 4380, the panel width.
    static const int filterLeft[3] = {0, 1900, 3050};
    static const int filterWidth[3] = {1900, 1150, 1330};
    for (int i = 0; i < 3; ++i)
        place(optFilter[i], panelLeft + filterLeft[i], kTop + 285, filterWidth[i], 300);
    place(Line1, panelLeft, kPanelTop - 60, kPanelWidth, 30);
    // Subtracts the 600 twips between kTop and kPanelTop, so the bottom edge stays at h - 1340,
    // above the buttons. At the minimum height of 4905 the panel ends at 3565 and the buttons
    // start at 4100.
    place(vsv1, panelLeft, kPanelTop, kPanelWidth, h - 1640 - (kPanelTop - kTop));
    const double buttonsTop = h - 805;
    place(cmdClear[0], panelLeft, buttonsTop, kButtonWidth, kButtonHeight);
    place(cmdSearch, panelLeft + 1200, buttonsTop, kButtonWidth, kButtonHeight);
    place(cmdAdv, panelLeft + 2400, buttonsTop, kButtonWidth, kButtonHeight);
    // The grid, its summary and the buttons under it follow the panel switch.
    spdResults->setGeometry(px(iGridLeft + extra), px(kTop), px((iGridLeft == 5880 ? w - 6000 : w - 1580) - extra),
                            px(h - 1550));
    // The buttons share the grid's left edge, so they move with it when the panel is shown or
    // hidden.
    const double buttonsLeft = iGridLeft + extra;
    place(cmdOpen, buttonsLeft, buttonsTop, kButtonWidth, kButtonHeight);
    place(cmdClear[1], buttonsLeft + 1200, buttonsTop, kButtonWidth, kButtonHeight);
    place(cmdClear[2], buttonsLeft + 2400, buttonsTop, kButtonWidth, kButtonHeight);
    place(cmdPrintResults, buttonsLeft + 3600, buttonsTop, kButtonWidth, kButtonHeight);
    place(cmdClose, buttonsLeft + 4800, buttonsTop, kButtonWidth, kButtonHeight);
    PlaceProgressText();
    bResized = true;
}

// Applies the switch as it stands and does not flip it, so Form_Load can call it as well as the
// command. Without a toolbar the panel is shown. The caption names what the next click will do.
void frmSearch::mpWorkViewWCOnOff()
{
    ToolBarHost* atb = MainLink::atbMain();
    const bool hide = atb && atb->State(kCriteriaTool);
    if (atb)
        atb->SetCaption(kCriteriaTool, hide ? QStringLiteral("Show WorkView Criteria")
                                            : QStringLiteral("Hide WorkView Criteria"));
    // 5880 leaves the panel its place (1440 + 4380 = 5820) and a gap of 60; 1440 is the panel's
    // own left edge. Form_Resize compares with 5880 to choose the grid's width, so both places
    // must change together.
    iGridLeft = hide ? 1440 : 5880;
    LayoutCriteriaPanel();
    PlaceProgressText();
}

void frmSearch::ClearSearchCriteria()
{
    platform::WaitCursor wait;
    for (fpText* f : CriteriaFields())
        f->SetText(QString());
    sStatusCode.clear();
    optFilter[0]->setChecked(true);
    // Set by hand because checking the button from code does not run optFilter_Click.
    iWRTypeMode = 0;
    gsAdvWRList.clear();
    gsAdvPhrase.clear();
    gdRangeFrom = QDate();
    gdRangeTo = QDate();
    glRangeNumFrom = 0;
    glRangeNumTo = 0;
    // The bold type of the Advanced button goes together with the advanced criteria emptied above.
    QFont f = cmdAdv->font();
    f.setBold(false);
    cmdAdv->setFont(f);
}

void frmSearch::cmdClear_Click(int index)
{
    switch (index) {
    case 0:
        ClearSearchCriteria();
        break;
    case 1:
        ClearSearchResults();
        break;
    case 2: {
        ClearSearchCriteria();
        ClearSearchResults();
        // ClearSearchCriteria has emptied the bounds by now; this drops the flag and the label
        // text that go with them.
        mpClearRange();
        spdResults->ClearGroups();
        giCurWorkView = 0;
        sWorkViewFilter.clear();
        lblWorkView->clear();
        SelectWRMode();
        QString columns;
        // Starts from an empty column text. BuildGridColumns has to come after it, as it reads the
        // column definitions and would otherwise show the earlier set.
        ParseColumnData(columns);
        BuildGridColumns();
        break;
    }
    default:
        // An unknown index returns before the status panel is set.
        return;
    }
    MainLink::SetPanel(QStringLiteral("Status"), QStringLiteral("Ready."));
}

void frmSearch::cmdClose_Click()
{
    Unload();
}

void frmSearch::cmdOpen_Click()
{
    // A list of its own, so the loop does not depend on the grid's selection while documents are
    // opening.
    const QList<qint32> selected = spdResults->SelectedItems();
    const auto open = [](qint32 row) {
        // Only "WR" opens as a request; any other row type goes to the order path.
        if (modSearchResults::RowType(row) == QLatin1String("WR"))
            modTavrin::OpenResultWR(row);
        else
            modTavrin::OpenResultWO(row);
    };
    // With one row selected, glClickedRow is opened and not the list's entry, so it must already
    // name the clicked row. With several, the loop sets it for each row in turn, and it ends on
    // the last one. With none, nothing happens.
    if (selected.size() == 1) {
        open(glClickedRow);
        return;
    }
    for (qint32 row : selected) {
        glClickedRow = row;
        open(row);
    }
}

void frmSearch::cmdBrowsePri_Click()
{
    // The window can be destroyed while the dialog runs or events are handled, so members are used
    // afterwards only if this pointer is still set.
    QPointer<frmSearch> self(this);
    bInLookup = true;
    {
        // The inner block ends the dialog's life before bInLookup is cleared.
        frmLookup dlg(this);
        CodeLookup::Priorities().ApplyTo(dlg);
        dlg.SetReturnFocus(fptPri);
        dlg.exec();
        platform::yield();
        if (!self)
            return;
        if (!dlg.bCancel)
            fptPri->SetText(dlg.sReturn);
        platform::yield();
    }
    if (self)
        bInLookup = false;
}

QString frmSearch::PrintTitleDefault() const
{
    // Work view 0 stands for none chosen. The upper bound keeps at() from failing if the number no
    // longer fits the list.
    if (giCurWorkView > 0 && giCurWorkView < gaWorkViews.size())
        return gaWorkViews.at(giCurWorkView).description;
    return QStringLiteral("Search Results");
}

void frmSearch::cmdPrintResults_Click()
{
    ToolBarHost* atb = MainLink::atbMain();
    // Colours are printed while status colours are on (the switch's state 0).
    const bool colors = !(atb && atb->State(kColorsOn));
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("PrintResultsTitle"));
    ask.setWindowTitle(QStringLiteral("Print Results Title"));
    ask.setLabelText(QStringLiteral("Enter a report title or click OK to use the default: "));
    ask.setTextValue(PrintTitleDefault());
    // Cancel and an emptied title both end without printing. The default title works by being
    // filled in beforehand.
    if (ask.exec() != QDialog::Accepted || ask.textValue().isEmpty())
        return;
    frmPrintSearch::Job job = frmPrintSearch::JobFromGrid(*spdResults, ask.textValue(), colors);
    // The title, colours and rows come from JobFromGrid; the two foot texts are added here.
    job.product = QStringLiteral("Tavrin");
    job.date = platform::formatShortDate(QDate::currentDate());
    frmPrintSearch dlg(this);
    // The preview is a window of its own and needs screen coordinates to cover this one exactly.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    dlg.setGeometry(QRect(origin, size()));
    dlg.SetJob(job);
    dlg.exec();
}

void frmSearch::BuildGridColumns()
{
    spdResults->ClearColumns();
    ResultGrid::Column type;
    type.caption = QStringLiteral("Type");
    type.key = QStringLiteral("TYPE");
    type.width = 510;
    spdResults->AddColumn(type);
    // The fixed Type column stands in front, and the definitions are read from index 2. With
    // giSearchColumns at 5, entries 2 to 5 follow it. The array size is checked too, in case the
    // count is larger.
    for (int i = 2; i <= giSearchColumns && i < gaSearchColumns.size(); ++i) {
        const FieldDef& d = gaSearchColumns.at(i);
        ResultGrid::Column c;
        c.caption = d.heading;
        // The key is the definition's index, so a grid column can be traced back to its entry even
        // if its position differs.
        c.key = QString::number(i);
        c.width = d.width > 0 ? d.width : 0;
        c.sortOrder = d.sort;
        const SearchRules::ColumnKind kind = SearchRules::ColumnKindOfDataType(d.dataType);
        c.sortKind = kind.sort;
        if (kind.rightAligned)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        spdResults->AddColumn(c);
    }
}

void frmSearch::ApplyGridStyles()
{
    // Emptied first, so that a status that no longer has a style does not keep its old colours.
    spdResults->ClearStyles();
    for (const QString& key : StatusStyles::Keys())
        if (const auto s = StatusStyles::Find(key))
            spdResults->SetStyle(key, WinColorToQColor(s->back), WinColorToQColor(s->fore));
}

void frmSearch::mpClearRange()
{
    gbRangeOn = false;
    if (frmSearch* search = Instance())
        search->lblRange->setText(modTavrin::LoginFilterNote());
}

// The handlers ask for the window when they run instead of capturing it, so a command stays valid
// after the window has closed and another has been made.
void frmSearch::RegisterCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuStopSearch"), []() {
        if (frmSearch* search = Instance())
            search->mpStopSearch();
        else
            gbStopRequested = true;  // a long operation without the search window
    });
    // The web-request tools act on the loaded search window only.
    table.Set(QStringLiteral("mnuWebReqRefresh"), []() {
        if (frmSearch* search = Instance())
            search->mpWebReqRefresh();
    });
    table.Set(QStringLiteral("mnuWorkViewWC"), []() {
        if (frmSearch* search = Instance())
            search->mpWorkViewWCOnOff();
    });
    table.Set(QStringLiteral("mnuWebReqImport"), []() {
        if (frmSearch* search = Instance())
            search->mpWebReqImport();
    });
    // The Range command is added here too, so one call registers both windows' commands.
    frmRange::RegisterCommands(table);
    table.Set(QStringLiteral("mnuRebuildWordIndex"), []() {
        frmSearchBuild dlg(MainLink::MainWidget());
        dlg.exec();
    });
}

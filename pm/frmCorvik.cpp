/*
 * Shows PM procedures with their steps and equipment with its schedules, as a tree beside a list
 * or a step's text box, and handles their editing. The node table aNodes is the shared state: tree
 * tags and list keys carry its row numbers, and rows 1 and 2 are the roots. Clicks fill its slots:
 * 1 is what commands act on, 2 the last tree click, 3 the last list click, 4 the copied node, 5 a
 * saved slot 1. Commands change or flag rows, SaveChanges writes them, and BuildTree and
 * refreshList redraw the views.
 */
#include "pm/frmCorvik.h"

#include "core/CommandTable.h"
#include "core/HelpPages.h"
#include "core/LoadedRow.h"
#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "dialogs/frmAbout.h"
#include "dialogs/frmLookupNew.h"
#include "dialogs/modHelp.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "pm/CorvikData.h"
#include "pm/CorvikRules.h"
#include "pm/frmPPmPMS.h"
#include "pm/frmPPmProc.h"
#include "pm/frmPPmRes.h"
#include "pm/frmPPmStep.h"
#include "reports/modMenusReports.h"
#include "widgets/InputFields.h"
#include "widgets/ToolBarHost.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>

using namespace CorvikKind;

namespace {

const QString kTitle = QStringLiteral("Corvik");

// buildTools skips an empty tip or description. The ids are compared again in the click handlers,
// so a changed id must be changed there and in the menus and bars too.
struct ToolDef {
    const char* id;
    const char* caption;
    const char* tip;
    const char* description;
};

// Every tool of the window, with its caption, tooltip and status text.
constexpr ToolDef kTools[] = {
    {"mnuPrintSetup", "Print Set&up", "", ""},
    {"mnuPrint", "Print", "Print", ""},
    {"mnuPrintPreview", "Print Pre&view", "Print Preview", ""},
    {"mnuExit", "E&xit", "", ""},
    {"mnuEditCopy", "&Copy", "Copy", "Copies the selection and puts it on the Clipboard"},
    {"mnuEditCut", "Cu&t", "Cut", "Cuts the selection and puts it on the Clipboard"},
    {"mnuEditPaste", "&Paste", "Paste", "Inserts the Clipboard contents at the insertion point"},
    {"mnuRtcNew", "New", "", ""},
    {"mnuRtcNewStep", "New PM Step", "New PM Step", ""},
    {"mnuRtcEdit", "Edit", "", ""},
    {"mnuRtcDelete", "Delete", "", ""},
    {"mnuRtcResAE", "Resource Add/Edit", "", ""},
    {"mnuRtcResDel", "Resource Delete", "", ""},
    {"mnuNewEquipment", "Add New Equipment", "", ""},
    {"mnuReports", "Reports...", "", ""},
    {"mnuToolsCreateWO", "Create PM Work Orders", "", ""},
    {"mnuHelpCRVK", "Help with Corvik", "", ""},
    {"mnuHelpContents", "&Contents", "", ""},
    {"mnuHelpSearch", "&Search For Help On...", "", ""},
    {"mnuAbout", "&About", "", ""},
    {"mnuLeft", "Left", "Go Back", ""},
    {"mnuRight", "Right", "Go Forward", ""},
};

// The view tools, in the order of their modes.
constexpr ToolDef kViewTools[] = {
    {"mnuIconsLarge", "Large Icons", "Large Icons", ""},
    {"mnuIconsSmall", "Small Icons", "Small Icons", ""},
    {"mnuIconsList", "List Icons", "List View", ""},
    {"mnuIconsDetails", "Details", "Details", ""},
};

struct MenuDef {
    const char* id;
    const char* caption;
    std::initializer_list<const char*> entries;   // "-" a separator
};

// The entries name tools of kTools and kViewTools by id, and the order here is the order in the
// menu bar. The Edit menu also serves as the context menu of both panes.
const MenuDef kMenus[] = {
    {"mnuFile", "&File", {"mnuPrintSetup", "mnuPrint", "mnuPrintPreview", "-", "mnuExit"}},
    {"mnuEdit", "&Edit", {"mnuEditCopy", "mnuEditCut", "mnuEditPaste", "-", "mnuRtcNew", "mnuRtcNewStep",
                          "mnuRtcEdit", "mnuRtcDelete", "-", "mnuRtcResAE", "mnuRtcResDel", "-", "mnuNewEquipment"}},
    {"mnuView", "&View", {"mnuReports", "-", "mnuIconsLarge", "mnuIconsSmall", "mnuIconsList", "mnuIconsDetails"}},
    {"mnuTools", "&Tools", {"mnuToolsCreateWO"}},
    {"mnuHelp", "&Help", {"mnuHelpCRVK", "-", "mnuHelpContents", "mnuHelpSearch", "-", "mnuAbout"}},
};

// Settings come back as text, so callers convert them and must cope with text that is no number,
// for which toInt gives 0.
QString regText(const QString& name, const QString& fallback)
{
    return modRegfunctions::GetRegValue(frmCorvik::SettingsKey(), name, fallback).toString();
}

} // namespace

QString frmCorvik::SettingsKey()
{
    return gsRegKey + QStringLiteral("\\Forms\\corvik");
}

// Form_Load comes last because it lays out the panes, sets tool states and fills the tree, for
// which the toolbar, explorer and text box must exist. The signals are connected before it, so
// whatever the explorer emits during loading reaches the handlers.
frmCorvik::frmCorvik(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("corvik.html"));
    setObjectName(QStringLiteral("frmCorvik"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setMinimumWidth(widgets::TwipsToPixels(CorvikRules::kMinimumWidth));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    atbCorvik = new ToolBarHost(this);
    buildTools();

    explorer = new Explorer(this);
    explorer->setObjectName(QStringLiteral("explorer"));
    explorer->SetTitlesVisible(true);
    explorer->Title(Explorer::Pane::Tree)->setText(QStringLiteral("Procedures and Equipment"));
    explorer->SetSplitterLimits(1500, 1500);
    explorer->SetDragEnabled(Explorer::Pane::List, true);
    explorer->SetDropCheck([this](Explorer::Pane from, qint32 source, Explorer::Pane to, qint32 target) {
        return acceptsDrop(from, source, to, target);
    });
    layout->addWidget(explorer, 1);
    buildImages();

    txtProc = new QPlainTextEdit(this);
    txtProc->setObjectName(QStringLiteral("txtProc"));
    txtProc->hide();
    // The filter is how text typed into a step gets saved without a command: eventFilter sees the
    // box lose its focus and calls txtProc_LostFocus.
    txtProc->installEventFilter(this);

    connect(explorer, &Explorer::NodeClick, this, &frmCorvik::tvwPM_NodeClick);
    connect(explorer, &Explorer::NodeExpanded, this, &frmCorvik::tvwPM_Expand);
    connect(explorer, &Explorer::NodeCollapsed, this, &frmCorvik::tvwPM_Collapse);
    connect(explorer, &Explorer::ItemClick, this, &frmCorvik::lstvPM_ItemClick);
    connect(explorer, &Explorer::ItemDoubleClick, this, [this](qint32) { lstvPM_DblClick(); });
    connect(explorer, &Explorer::Pressed, this, [this](Explorer::Pane pane, Qt::MouseButton button) {
        if (pane == Explorer::Pane::List)
            lstvPM_MouseDown(button);
    });
    connect(explorer, &Explorer::ContextMenu, this,
            [this](Explorer::Pane, const QPoint& at) { atbCorvik->PopupMenu(QStringLiteral("mnuEdit"), at); });
    // Only drags begun in the list are handled. The target is a node number or an item number,
    // depending on the pane, so the matching function turns it into a table row first.
    connect(explorer, &Explorer::Dropped, this,
            [this](Explorer::Pane from, qint32 source, Explorer::Pane to, qint32 target) {
                if (from != Explorer::Pane::List)
                    return;
                if (to == Explorer::Pane::Tree)
                    DropOnTree(RowOfItem(source), rowOfNode(target));
                else
                    DropOnList(RowOfItem(source), RowOfItem(target));
            });
    connect(explorer, &Explorer::SplitterMoved, this, [this](int twips) { LayoutPanes(twips); });
    connect(atbCorvik, &ToolBarHost::ToolClick, this, &frmCorvik::atbCorvik_ToolClick);
    Form_Load();
}

frmCorvik::~frmCorvik() = default;

// The tools are added first, since the menus and bars name them by id. Menus are tools themselves,
// added before they are put on the menu bar.
void frmCorvik::buildTools()
{
    ToolBarHost& t = *atbCorvik;
    for (const ToolDef& d : kTools) {
        t.AddTool(QLatin1String(d.id), ToolBarHost::ToolType::Button, QString::fromUtf8(d.caption));
        if (*d.tip)
            t.SetToolTip(QLatin1String(d.id), QString::fromUtf8(d.tip));
        if (*d.description)
            t.SetDescription(QLatin1String(d.id), QString::fromUtf8(d.description));
    }
    for (const ToolDef& d : kViewTools) {
        t.AddTool(QLatin1String(d.id), ToolBarHost::ToolType::StateButton, QString::fromUtf8(d.caption));
        t.SetToolTip(QLatin1String(d.id), QString::fromUtf8(d.tip));
        t.SetGroup(QLatin1String(d.id), QStringLiteral("ViewMode"));
    }
    for (const MenuDef& m : kMenus) {
        t.AddTool(QLatin1String(m.id), ToolBarHost::ToolType::Menu, QString::fromUtf8(m.caption));
        for (const char* e : m.entries) {
            if (QLatin1String(e) == QLatin1String("-"))
                t.MenuAppendSeparator(QLatin1String(m.id));
            else
                t.MenuAppend(QLatin1String(m.id), QLatin1String(e));
        }
    }
    t.AddMenuBar(QStringLiteral("Corvik Menu"), this);
    for (const MenuDef& m : kMenus)
        t.BarAppend(QStringLiteral("Corvik Menu"), QLatin1String(m.id));
    t.AddToolBar(QStringLiteral("Corvik Toolbar"), this);
    for (const char* id : {"mnuLeft", "mnuRight", "-", "mnuIconsLarge", "mnuIconsSmall", "mnuIconsList",
                           "mnuIconsDetails", "-", "mnuNewEquipment"}) {
        if (QLatin1String(id) == QLatin1String("-"))
            t.BarAppendSeparator(QStringLiteral("Corvik Toolbar"));
        else
            t.BarAppend(QStringLiteral("Corvik Toolbar"), QLatin1String(id));
    }
    QStyle* s = style();
    auto icon = [&t](const char* id, const QIcon& i) { t.Action(QLatin1String(id))->setIcon(i); };
    // Left and Right show up and down arrows because their clicks send the Up and Down keys to the
    // focused widget.
    icon("mnuLeft", s->standardIcon(QStyle::SP_ArrowUp));
    icon("mnuRight", s->standardIcon(QStyle::SP_ArrowDown));
    icon("mnuIconsLarge", s->standardIcon(QStyle::SP_FileDialogContentsView));
    icon("mnuIconsSmall", s->standardIcon(QStyle::SP_FileDialogInfoView));
    icon("mnuIconsList", s->standardIcon(QStyle::SP_FileDialogListView));
    icon("mnuIconsDetails", s->standardIcon(QStyle::SP_FileDialogDetailedView));
    icon("mnuNewEquipment", s->standardIcon(QStyle::SP_FileDialogNewFolder));
}

// These names are the ones passed when tree nodes and list items are added, so both sides must
// change together. A list item names a large and a small image, hence the pairs eq/eqsml and
// write/writesml.
void frmCorvik::buildImages()
{
    QStyle* s = style();
    using IL = Explorer::ImageList;
    explorer->SetImage(IL::Tree, QStringLiteral("open"), s->standardIcon(QStyle::SP_DirOpenIcon));
    explorer->SetImage(IL::Tree, QStringLiteral("closed"), s->standardIcon(QStyle::SP_DirClosedIcon));
    explorer->SetImage(IL::Tree, QStringLiteral("pm"), s->standardIcon(QStyle::SP_FileDialogDetailedView));
    explorer->SetImage(IL::Tree, QStringLiteral("step"), s->standardIcon(QStyle::SP_FileIcon));
    explorer->SetImage(IL::Tree, QStringLiteral("leaf"), s->standardIcon(QStyle::SP_DriveHDIcon));
    explorer->SetImage(IL::LargeIcons, QStringLiteral("eq"), s->standardIcon(QStyle::SP_DriveHDIcon));
    explorer->SetImage(IL::LargeIcons, QStringLiteral("write"), s->standardIcon(QStyle::SP_FileIcon));
    explorer->SetImage(IL::SmallIcons, QStringLiteral("eqsml"), s->standardIcon(QStyle::SP_DriveHDIcon));
    explorer->SetImage(IL::SmallIcons, QStringLiteral("writesml"), s->standardIcon(QStyle::SP_FileIcon));
}

// exec returns once the window is closed. The window and its node table then go out of scope, so
// each opening loads the data anew.
void frmCorvik::mpCorvik()
{
    frmCorvik window(MainLink::MainWidget());
    window.exec();
}

void frmCorvik::RegisterCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuCorvik"), mpCorvik);
}

// --- load, unload, layout -------------------------------------------------------------

void frmCorvik::Form_Load()
{
    modZTQ::RestoreFormPosition(this, QStringLiteral("corvik"), 0, QStringLiteral("0"), QStringLiteral("0"),
                                QStringLiteral("8160"), QStringLiteral("4905"));
    // A stored text that is no number reads as 0 and, like a negative value, falls back to 2200.
    // LayoutPanes may still change the value to fit the window.
    int splitter = regText(QStringLiteral("Splitter"), QStringLiteral("2200")).toInt();
    if (splitter <= 0)
        splitter = 2200;
    LayoutPanes(splitter);
    RestoreViewMode();
    // The table is set up and filled before BuildTree walks its sections. ResetTree reads the kind
    // of row 1, so the root rows must be there even when nothing was loaded.
    aNodes.InitNodes();
    CorvikData::LoadProcedures(aNodes);
    CorvikData::LoadEquipment(aNodes);
    BuildTree();
}

void frmCorvik::Form_Unload()
{
    // done can be called more than once for a window; the flag keeps the settings and pending text
    // from being written again.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // A write the box's focus change would have made still happens.
    if (txtProc->isVisible())
        txtProc_LostFocus();
    modZTQ::SaveFormPosition(this, QStringLiteral("corvik"));
    modRegfunctions::SetRegValue(SettingsKey(), QStringLiteral("Splitter"),
                                 QString::number(explorer->SplitterPosition()));
    modRegfunctions::SetRegValue(SettingsKey(), QStringLiteral("ViewMode"),
                                 QString::number(int(explorer->ListViewMode())));
}

// Closing, accepting and rejecting a QDialog come through done, so each of these ways out keeps
// the settings. Form_Unload must run before QDialog::done, which hides the window: afterwards
// txtProc would not count as visible and its pending text would be skipped.
void frmCorvik::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

// A narrower window may not allow the present splitter position, so it is clamped again after a
// resize.
void frmCorvik::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    int x = explorer->SplitterPosition();
    LayoutPanes(x);
}

// Leaves in x the position that fits the window's width in twips; while the window is minimised, x
// and the splitter stay as they are. SplitterMoved also leads here, so the splitter is set only
// when the clamped value differs, which keeps the same position from being set again.
void frmCorvik::LayoutPanes(int& x)
{
    if (isMinimized())
        return;
    x = CorvikRules::ClampSplitter(x, int(widgets::PixelsToTwips(width())));
    if (x != explorer->SplitterPosition())
        explorer->SetSplitterPosition(x);
}

// --- the tree ----------------------------------------------------------------------------

qint32 frmCorvik::rowOfNode(qint32 node) const
{
    // Tree nodes carry their table row as the tag given to AddNode. Node 0, meaning none, gives
    // row 0.
    return node > 0 ? explorer->NodeTag(node).toInt() : 0;
}

// List items carry the row inside the key that ListKey built. Item 0, meaning none, gives row 0.
qint32 frmCorvik::RowOfItem(qint32 item) const
{
    return item > 0 ? CorvikRules::RowOfListKey(explorer->ItemKey(item)) : 0;
}

// The roots must be added first and in this order: BuildTree hangs its nodes under parents 1 and
// 2, and nodeOfRow takes rows 1 and 2 as node numbers. The lTreeIndex values in the table still
// describe the old tree until BuildTree sets them anew.
void frmCorvik::ResetTree()
{
    explorer->ClearTree();
    const qint32 pm = explorer->AddNode(0, QString(), QStringLiteral("PM Procedures"), QStringLiteral("open"), 1);
    const qint32 eq = explorer->AddNode(0, QString(), QStringLiteral("Equipment Schedules"), QStringLiteral("open"), 2);
    explorer->SetExpanded(pm, true);
    explorer->SetExpanded(eq, true);
    SetMenuState(aNodes[1].sKind);
}

// Rebuilds the tree from the table: it notes the open rows, clears down to the roots, adds the
// rows that are not deleted, reopens the noted ones and selects the chosen node. Node numbers are
// given out anew, so none may be held across this call; table row numbers stay good.
void frmCorvik::BuildTree()
{
    platform::WaitCursor wait;
    // The nodes the user had open stay open.
    QSet<qint32> open;
    for (qint32 r = 3; r <= aNodes.lNodeCount(); ++r) {
        const qint32 n = aNodes[r].lTreeIndex;
        // Expansion is remembered by row because node numbers change: a row shown as node 9 may
        // come back as node 8 after a deletion. The tag must lead back to the same row, since an
        // old lTreeIndex may now belong to another one.
        if (n > 0 && explorer->HasNode(n) && rowOfNode(n) == r && explorer->IsExpanded(n))
            open.insert(r);
    }
    explorer->BeginUpdate();
    ResetTree();
    for (qint32 i = aNodes.lProcFirst; i <= aNodes.lProcLast; ++i) {
        PmNode& n = aNodes[i];
        if (IsDeletedFlag(n.sFlag) || n.sKind != PM)
            continue;
        n.lTreeIndex = explorer->AddNode(1, QString(), n.sKey, QStringLiteral("pm"), i);
        for (qint32 j : aNodes.Children(i, aNodes.lProcFirst, aNodes.lProcLast))
            aNodes[j].lTreeIndex = explorer->AddNode(n.lTreeIndex, QString(), modTavrin::ShortCaption(aNodes[j].sDesc),
                                                     QStringLiteral("step"), j);
    }
    for (qint32 i = aNodes.lEqFirst; i <= aNodes.lEqLast; ++i) {
        PmNode& n = aNodes[i];
        if (IsDeletedFlag(n.sFlag) || n.sKind != EQ)
            continue;
        // Equipment is its own group and its schedules get the same node as theirs, so NewSchedule
        // can hang a new node under the equipment whichever of the two was clicked.
        n.lTreeIndex = n.lGroupIndex = explorer->AddNode(2, QString(), n.sKey, QStringLiteral("leaf"), i);
        for (qint32 j : aNodes.Children(i, aNodes.lEqFirst, aNodes.lEqLast)) {
            aNodes[j].lTreeIndex = explorer->AddNode(n.lTreeIndex, QString(), aNodes[j].sKey, QStringLiteral("pm"), j);
            aNodes[j].lGroupIndex = n.lTreeIndex;
        }
    }
    for (qint32 r : open)
        if (!IsDeletedFlag(aNodes[r].sFlag) && aNodes[r].lTreeIndex > 0)
            explorer->SetExpanded(aNodes[r].lTreeIndex, true);
    explorer->EndUpdate();
    showChosenNode();
}

// Gives 0 for a row outside the table, a deleted row, or an lTreeIndex that no longer leads back
// to the row. Callers can so use the result without testing for leftovers of an earlier tree.
qint32 frmCorvik::nodeOfRow(qint32 r) const
{
    if (!aNodes.IsRow(r) || IsDeletedFlag(aNodes[r].sFlag))
        return 0;
    // The roots are the tree's first two nodes.
    const qint32 n = r <= 2 ? r : aNodes[r].lTreeIndex;
    return n > 0 && explorer->HasNode(n) && rowOfNode(n) == r ? n : 0;
}

// Brings the tree selection, the list selection and the menu state back in line with slot 1 after
// a rebuild or refill. It changes slot 1 itself when the row named there is gone.
void frmCorvik::showChosenNode()
{
    // The node the commands act on is the node shown selected. Chosen in the
    // list, it is the list's item, and the tree shows the node whose
    // contents the list holds (the last tree click); chosen in the tree, the
    // tree shows it.
    if (aNodes.sClickSource[1] == QLatin1Char('L')) {
        const qint32 r = aNodes.lClickRow[1];
        if (!aNodes.IsRow(r) || IsDeletedFlag(aNodes[r].sFlag)) {
            // The item is gone: the tree's node is chosen again.
            aNodes.CopySlot(1, 2);
        } else if (explorer->SelectedItem() == 0) {
            // The list was filled anew.
            explorer->SetSelectedItem(explorer->FindItem(CorvikRules::ListKey(aNodes[r].sKind, r)));
        }
    }
    // Worked out after the block above, because CopySlot may have changed the source. For a step
    // chosen in the list, slot 2 gives its procedure's row, and that node is shown selected.
    const bool fromList = aNodes.sClickSource[1] == QLatin1Char('L');
    const qint32 node = nodeOfRow(aNodes.lClickRow[fromList ? 2 : 1]);
    // A node that is gone (deleted, or refused and dropped) is chosen no
    // more: nothing is, until the user clicks a node.
    if (node == 0 && !fromList && aNodes.lClickRow[1] != 0)
        aNodes.SetSlot(1, 0, QString(), QLatin1Char('T'));
    explorer->SetSelectedNode(node);
    if (node > 0)
        explorer->EnsureNodeVisible(node);
    // The commands offered are those of the node shown (the tree's reset
    // offered the root's).
    SetMenuState(aNodes.sClickKind[1]);
}

// refreshList reads the set's name back to learn what the list shows. The first column takes the
// item's caption, so the functions that fill the list pass one value fewer than there are columns:
// five for the six procedure columns. Another kind leaves the present set in place.
void frmCorvik::MakeColumns(const QString& sKind)
{
    using C = Explorer::Column;
    if (sKind == PM)
        explorer->SetColumnSet(PM, {C{QString(), 255}, C{QStringLiteral("PM Step Code")},
                                    C{QStringLiteral("Instructions"), 4000}});
    else if (sKind == TopPM)
        explorer->SetColumnSet(TopPM, {C{QStringLiteral("PM Procedure"), 2800}, C{QStringLiteral("PM Description")},
                                       C{QStringLiteral("Primary Trade")}, C{QStringLiteral("Std. Units")},
                                       C{QStringLiteral("Unit Hours")}, C{QStringLiteral("Account Code")}});
    else if (sKind == TopEQ)
        explorer->SetColumnSet(
            TopEQ, {C{QStringLiteral("Equip. Code")}, C{QStringLiteral("Equip. Standard")},
                    C{QStringLiteral("Equip. Category")}, C{QStringLiteral("Equip. Description")},
                    C{QStringLiteral("Equip. Use")}, C{QStringLiteral("Building Code")}, C{QStringLiteral("Floor Code")},
                    C{QStringLiteral("Room Code")}, C{QStringLiteral("In-Service Date")},
                    C{QStringLiteral("Equip. Status")}, C{QStringLiteral("Equip. Condition")}});
}

void frmCorvik::ListAllProcedures()
{
    explorer->BeginUpdate();
    explorer->ClearItems();
    // The loop covers the whole table, not the procedure section, so a row just appended is listed
    // whether or not WidenSections has run.
    for (qint32 r = 1; r <= aNodes.lNodeCount(); ++r) {
        const PmNode& n = aNodes[r];
        if (IsDeletedFlag(n.sFlag) || n.sKind != PM)
            continue;
        // RowOfItem gets the row back from this key. Seven digits show the single-precision hours
        // as typed: 1.1, not 1.10000002.
        explorer->AddItem(CorvikRules::ListKey(n.sKind, r),
                          n.sKey + QStringLiteral(" - ") + modTavrin::ShortCaption(n.sDesc), QStringLiteral("eq"),
                          QStringLiteral("eqsml"),
                          {n.sDesc, n.sTrID, n.sUnits, QString::number(n.fUnitsHour, 'g', 7), n.sAcID});
    }
    explorer->EndUpdate();
}

// Lists the steps of the procedure in lRow and then rebuilds the step index for it, so that the
// list and the index speak of the same procedure.
void frmCorvik::ListSteps(qint32 lRow)
{
    explorer->BeginUpdate();
    explorer->ClearItems();
    for (qint32 r : aNodes.Children(lRow)) {
        const PmNode& n = aNodes[r];
        const QString caption = modTavrin::ShortCaption(n.sDesc);
        explorer->AddItem(CorvikRules::ListKey(n.sKind, r), n.sKey + QStringLiteral(" - ") + caption,
                          QStringLiteral("write"), QStringLiteral("writesml"), {n.sKey, caption});
    }
    explorer->EndUpdate();
    ResetStepIndex(lRow);
}

void frmCorvik::ListAllEquipment()
{
    explorer->BeginUpdate();
    explorer->ClearItems();
    for (qint32 r = 1; r <= aNodes.lNodeCount(); ++r) {
        const PmNode& n = aNodes[r];
        if (IsDeletedFlag(n.sFlag) || n.sKind != EQ)
            continue;
        const QString caption = modTavrin::ShortCaption(n.sDesc);
        // An item without a description, as NewEquipment leaves it, shows its code alone, without
        // a dash after it.
        explorer->AddItem(CorvikRules::ListKey(n.sKind, r),
                          caption.isEmpty() ? n.sKey : n.sKey + QStringLiteral(" - ") + caption, QStringLiteral("eq"),
                          QStringLiteral("eqsml"),
                          {n.sEqStd, n.sCategory, n.sDesc, n.sUse, n.sBlID, n.sFlID, n.sRmID, n.sDateInService,
                           n.sStatus, n.sCondition});
    }
    explorer->EndUpdate();
}

// The list again after a command changed what it shows.
void frmCorvik::refreshList()
{
    // The column set, not slot 1, tells what the list holds, since slot 1 may by now name a node
    // elsewhere. The steps shown belong to the row in slot 2, the last node clicked in the tree.
    const QString set = explorer->ColumnSet();
    if (set == TopPM)
        ListAllProcedures();
    else if (set == TopEQ)
        ListAllEquipment();
    else if (set == PM && bStepsShown && aNodes[aNodes.lClickRow[2]].sKind == PM
             && !IsDeletedFlag(aNodes[aNodes.lClickRow[2]].sFlag)) {
        // The title over the steps is their procedure's description as it is now.
        explorer->Title(Explorer::Pane::List)->setText(aNodes[aNodes.lClickRow[2]].sDesc);
        ListSteps(aNodes.lClickRow[2]);
    }
    else if (set == PM) {
        // The listed procedure is gone.
        explorer->ClearItems();
        explorer->Title(Explorer::Pane::List)->setText(QString());
    }
    // Refilling the list dropped its selection, so the chosen item is looked up again by its key
    // and selected.
    showChosenNode();
}

void frmCorvik::EndDrag()
{
    // The explorer ends its own drag and clears its drop highlights; the state is ours.
    bDragging = false;
}

// For a choice made in the list the item selected there now counts, not slot 1, because a mouse
// press sets the source to L before a click fills the slot. The row can therefore be of another
// kind than sClickKind[1], or 0 when no item is selected, and callers must check it.
qint32 frmCorvik::SelectedRow() const
{
    if (aNodes.sClickSource[1] == QLatin1Char('L'))
        return RowOfItem(explorer->SelectedItem());
    return aNodes.lClickRow[1];
}

// --- events ------------------------------------------------------------------------------

void frmCorvik::tvwPM_NodeClick(qint32 node)
{
    const qint32 r = rowOfNode(node);
    const QString k = aNodes[r].sKind;
    explorer->Title(Explorer::Pane::List)->setText(QString());
    aNodes.SetSlot(1, r, k, QLatin1Char('T'));
    // Slot 2 keeps this node as the owner of the list's contents while later list clicks overwrite
    // slot 1. refreshList, DropOnList and showChosenNode rely on it.
    aNodes.CopySlot(2, 1);
    SetMenuState(k);
    // Turned off for each tree click and on again for a procedure, as swapping steps by a drop and
    // relisting after a step edit need a list of steps.
    bStepsShown = false;
    if (k == PM) {
        explorer->ShowList();
        txtProc->hide();
        bStepsShown = true;
        explorer->Title(Explorer::Pane::List)->setText(aNodes[r].sDesc);
        MakeColumns(PM);
        ListSteps(r);
    } else if (k == Step) {
        explorer->Title(Explorer::Pane::List)->setText(QStringLiteral("Edit Step: ") + aNodes[r].sKey);
        // The text and the row property must be set together: txtProc_LostFocus writes the box's
        // text into the row named there, so a mismatch would put one step's text into another.
        txtProc->setPlainText(aNodes[r].sDesc);
        txtProc->setProperty("row", r);
        explorer->ShowInListPlace(txtProc);
        txtProc->show();
    } else if (k == TopPM || k == TopEQ) {
        txtProc->hide();
        explorer->ShowList();
        MakeColumns(k);
        if (k == TopPM)
            ListAllProcedures();
        else
            ListAllEquipment();
        atbCorvik->SetState(QStringLiteral("mnuIconsDetails"), true);
        explorer->ShowList();
    } else if (k == EPM) {
        txtProc->clear();
        txtProc->hide();
        explorer->ShowList();
        explorer->ClearItems();
        // Without a column set refreshList finds nothing to refill, so the list stays empty while
        // a schedule is chosen.
        explorer->ClearColumnSet();
    }
}

// Nodes whose kind begins with TOP switch to the open folder here and to the closed one in
// tvwPM_Collapse; others keep their image. Expanding then counts as a click on the node, so the
// list follows it.
void frmCorvik::tvwPM_Expand(qint32 node)
{
    const qint32 r = rowOfNode(node);
    if (aNodes[r].sKind.startsWith(QLatin1String("TOP")))
        explorer->SetNodeImage(node, QStringLiteral("open"));
    // The node the expand acts on is the node shown selected, so that the
    // commands after it act on what the user sees chosen.
    explorer->SetSelectedNode(node);
    tvwPM_NodeClick(node);
}

// Collapsing touches no slot, so the commands go on acting on the node chosen before.
void frmCorvik::tvwPM_Collapse(qint32 node)
{
    if (aNodes[rowOfNode(node)].sKind.startsWith(QLatin1String("TOP")))
        explorer->SetNodeImage(node, QStringLiteral("closed"));
}

// A press makes the list the source even when it hits no item, so from here on SelectedRow reads
// the list. The drag state is set only for the left button and while an item is selected.
void frmCorvik::lstvPM_MouseDown(Qt::MouseButton button)
{
    aNodes.sClickSource[1] = QLatin1Char('L');
    if (button == Qt::LeftButton) {
        const qint32 r = RowOfItem(explorer->SelectedItem());
        if (r == 0)
            return;
        sDragKind = aNodes[r].sKind;
        bDragging = true;
    }
}

// Slot 1 serves the commands and slot 3 keeps the last list click. Slot 2 is left alone, because
// the tree node whose contents are listed has not changed.
void frmCorvik::lstvPM_ItemClick(qint32 item)
{
    const qint32 r = RowOfItem(item);
    aNodes.SetSlot(1, r, aNodes[r].sKind, QLatin1Char('L'));
    aNodes.CopySlot(3, 1);
    bDragging = false;
}

void frmCorvik::lstvPM_DblClick()
{
    EditNode();
}

// Over the tree the rules name an icon for the two kinds, and just Drag_EQ and Drag_Step permit
// the drop. In the list a drop needs a target item and steps on show, since it swaps two step
// numbers.
bool frmCorvik::acceptsDrop(Explorer::Pane from, qint32 source, Explorer::Pane to, qint32 target) const
{
    if (from != Explorer::Pane::List)
        return false;
    const QString sk = aNodes[RowOfItem(source)].sKind;
    if (to == Explorer::Pane::Tree) {
        const QString icon = CorvikRules::DragIconOverTree(sk, aNodes[rowOfNode(target)].sKind);
        return icon == QLatin1String("Drag_EQ") || icon == QLatin1String("Drag_Step");
    }
    return CorvikRules::DragIconOverList(sk) == QLatin1String("Drag_StepStep") && bStepsShown && target > 0;
}

// A procedure on equipment, or equipment on a procedure, opens a new schedule; a step on a
// procedure or a step opens a copy of it; other pairs add nothing. NewSchedule finds its equipment
// through slot 1, so the slot is saved, pointed at the wanted row and restored at the end.
void frmCorvik::DropOnTree(qint32 s, qint32 t)
{
    if (!aNodes.IsRow(s) || !aNodes.IsRow(t))
        return;
    const QString sk = aNodes[s].sKind;
    const QString tk = aNodes[t].sKind;
    SaveClickValues();
    EndDrag();
    if (sk == PM) {
        aNodes.SetSlot(1, t, tk, QLatin1Char('T'));
        ResetStepIndex(t);
        if (tk == EQ)
            NewSchedule(aNodes[s].sKey);
    } else if (sk == Step) {
        aNodes.SetSlot(1, t, tk, QLatin1Char('T'));
        ResetStepIndex(t);
        if (tk == PM || tk == Step) {
            if (tk == Step)
                ResetStepIndex(aNodes[t].lParentRow);
            // With step row 12 under procedure row 5 as the target, NewStep gets 12 and 5 and adds
            // the copy to the procedure in row 5. When the target is a procedure, the last
            // argument is not used.
            NewStep(aNodes[s].sDesc, aNodes.lClickRow[1], tk, aNodes[t].lParentRow);
        }
    } else if (sk == EQ) {
        // Slot 1 gets the dragged row here, not the target, because NewSchedule wants the
        // equipment in the slot and the procedure's id as its argument.
        aNodes.SetSlot(1, s, EQ, QLatin1Char('T'));
        if (tk == PM)
            NewSchedule(aNodes[t].sKey);
    }
    RestoreClickValues();
}

// Slot 2 names the procedure whose steps are listed. The list is filled again only when SwapSteps
// reports success; a step dropped on itself or on no item just ends the drag.
void frmCorvik::DropOnList(qint32 draggedRow, qint32 targetRow)
{
    if (bStepsShown && targetRow > 0 && targetRow != draggedRow
        && CorvikData::SwapSteps(aNodes, aNodes.lClickRow[2], draggedRow, targetRow)) {
        ListSteps(aNodes.lClickRow[2]);
    }
    EndDrag();
}

bool frmCorvik::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtProc && event->type() == QEvent::FocusOut)
        txtProc_LostFocus();
    return QDialog::eventFilter(watched, event);
}

// Runs when the box loses its focus, and is called directly by Form_Unload and EditStep while the
// box is visible. The row property reads as 0 until a step has been shown, and a row that is no
// step is left alone.
void frmCorvik::txtProc_LostFocus()
{
    const qint32 r = txtProc->property("row").toInt();
    if (!aNodes.IsRow(r) || aNodes[r].sKind != Step)
        return;
    QString text = txtProc->toPlainText();
    modZTQ::TrimTrailingCrLf(text);
    // The box gets the trimmed text too, so that it shows what is stored.
    if (text != txtProc->toPlainText())
        txtProc->setPlainText(text);
    if (text == aNodes[r].sDesc)
        return;   // nothing changed: nothing to write
    // The row takes the text before SaveChanges runs, so another loss of focus during the save
    // compares equal and returns at the test above.
    aNodes[r].sDesc = text;
    aNodes[r].sFlag = ChangedFlag(aNodes[r].sFlag);
    if (aNodes[r].lTreeIndex > 0)
        explorer->SetNodeText(aNodes[r].lTreeIndex, modTavrin::ShortCaption(text));
    SaveChanges();
}

// --- commands ----------------------------------------------------------------------------

void frmCorvik::atbCorvik_ToolClick(const QString& id)
{
    // Tools are sorted by the start of their id: mnuRtc goes to NodeCommand and mnuEdit to
    // EditCommand, the rest are compared in full. A new id with one of these prefixes lands in
    // that handler and must be dealt with there.
    if (id.left(6) == QLatin1String("mnuRtc")) {
        NodeCommand(id);
        return;
    }
    if (id.left(7) == QLatin1String("mnuEdit")) {
        EditCommand(id);
        return;
    }
    if (id == QLatin1String("mnuHelpContents"))
        modHelp::mpHelpContents(this);
    else if (id == QLatin1String("mnuHelpSearch"))
        modHelp::mpHelpSearch(this);
    else if (id == QLatin1String("mnuHelpCRVK"))
        modHelp::mpHelpContext(this, 11);
    else if (id == QLatin1String("mnuPrintSetup"))
        mpPrintSetup();
    else if (id == QLatin1String("mnuExit"))
        close();
    else if (id == QLatin1String("mnuAbout")) {
        frmAbout about;
        about.exec();
    } else if (id == QLatin1String("mnuLeft") || id == QLatin1String("mnuRight")) {
        if (QWidget* w = QApplication::focusWidget()) {
            const int key = id == QLatin1String("mnuLeft") ? Qt::Key_Up : Qt::Key_Down;
            // postEvent takes over the events and deletes them after delivery, so they must be
            // allocated with new. Press and release go out as a pair, like a key struck by the
            // user.
            QApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            QApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        }
    } else if (id == QLatin1String("mnuIconsLarge"))
        SetViewMode(0);
    else if (id == QLatin1String("mnuIconsSmall"))
        SetViewMode(1);
    else if (id == QLatin1String("mnuIconsList"))
        SetViewMode(2);
    else if (id == QLatin1String("mnuIconsDetails"))
        SetViewMode(3);
    else if (id == QLatin1String("mnuNewEquipment"))
        NewEquipment();
    else if (id == QLatin1String("mnuReports"))
        modMenus::mpReports(this);
    // mnuToolsCreateWO has no command: it is shown and does nothing.
}

// Modes 0 to 3 follow the order of kViewTools, and another number is forced into that range. The
// text box gives way to the list, as the mode applies to the list alone.
void frmCorvik::SetViewMode(int mode)
{
    txtProc->hide();
    explorer->ShowList();
    explorer->SetListViewMode(Explorer::View(qBound(0, mode, 3)));
}

// The rules decide from the kind, the source of the click and the row in the copy slot. Paste is
// changed only when they say so, and for a kind they do not know the node commands keep their
// present state.
void frmCorvik::SetMenuState(const QString& sKind)
{
    const CorvikRules::MenuState s = CorvikRules::MenuStateFor(sKind, aNodes.sClickSource[1], aNodes.lClickRow[4]);
    ToolBarHost& t = *atbCorvik;
    t.SetEnabled(QStringLiteral("mnuEditCopy"), s.copyOn);
    t.SetEnabled(QStringLiteral("mnuEditCut"), s.cutOn);
    if (s.pasteTouched)
        t.SetEnabled(QStringLiteral("mnuEditPaste"), s.pasteOn);
    if (!s.known)
        return;
    t.SetEnabled(QStringLiteral("mnuRtcNew"), s.newOn);
    t.SetVisible(QStringLiteral("mnuRtcNewStep"), s.newStepShown);
    t.SetEnabled(QStringLiteral("mnuRtcEdit"), s.editOn);
    t.SetEnabled(QStringLiteral("mnuRtcDelete"), s.deleteOn);
    t.SetEnabled(QStringLiteral("mnuRtcResAE"), s.resourcesOn);
    t.SetEnabled(QStringLiteral("mnuRtcResDel"), s.resourcesOn);
}

// New PM Step on anything but a step passes the kind Step, and NewNode takes the chosen row as the
// procedure. On a step it passes no kind, and the procedure is found through that step's parent.
void frmCorvik::NodeCommand(const QString& id)
{
    EndDrag();
    if (id == QLatin1String("mnuRtcNew"))
        NewNode(QString());
    else if (id == QLatin1String("mnuRtcNewStep"))
        NewNode(aNodes.sClickKind[1] != Step ? Step : QString());
    else if (id == QLatin1String("mnuRtcEdit"))
        EditNode();
    else if (id == QLatin1String("mnuRtcDelete"))
        mpPMdelete();
    else if (id == QLatin1String("mnuRtcResAE"))
        EditStepResources();
    else if (id == QLatin1String("mnuRtcResDel"))
        DeleteStepResources();
}

// With the kind Step the row in slot 1 must be the procedure itself. Without a kind the chosen
// node decides: a procedure or its root gives a procedure, equipment or a schedule gives a
// schedule, and a step gives another step beside it. The row 0 passed then makes NewStep look up
// the parent.
void frmCorvik::NewNode(const QString& sKind)
{
    if (sKind == Step) {
        NewStep(QString(), aNodes.lClickRow[1], QString());
        BuildTree();
        return;
    }
    const QString k = aNodes.sClickKind[1];
    if (k == PM || k == TopPM)
        NewProcedure();
    else if (k == EQ || k == EPM)
        NewSchedule(QString());
    else if (k == Step)
        NewStep(QString(), 0, QString());
}

// The kind comes from slot 1 and the row from SelectedRow, and the two can differ; the edit
// functions test the row's own kind and do nothing then. SaveChanges runs after a cancelled dialog
// as well.
void frmCorvik::EditNode()
{
    const QString k = aNodes.sClickKind[1];
    if (k != PM && k != EPM && k != Step)
        return;
    const qint32 r = SelectedRow();
    if (k == PM)
        EditProcedure(r);
    else if (k == EPM)
        EditSchedule(r);
    else
        EditStep(r);
    SaveChanges();
}

// Procedures and schedules are deleted through CascadeDelete, while a step is flagged and left to
// the save pass. An answer other than 6 returns before a row is touched.
void frmCorvik::mpPMdelete()
{
    const qint32 r = SelectedRow();
    const QString k = aNodes.sClickKind[1];
    // The row must be of the kind the question names: after a press on the
    // list the list's selected item may be a step while a procedure was clicked.
    if ((k == PM || k == Step || k == EPM) && aNodes[r].sKind != k) {
        SaveChanges();
        return;
    }
    auto ask = [](const QString& prompt) {
        qint32 buttons = 0;
        return modZTQ::AskUser(prompt, buttons) == 6;
    };
    if (k == PM) {
        if (!ask(QStringLiteral("Are you sure you want to delete a Preventive Maintenance procedure?") + modZTQ::CR
                 + modZTQ::CR
                 + QStringLiteral("By doing so, the procedure will be removed from everywhere it is used and scheduled.")))
            return;
        CorvikData::CascadeDelete(aNodes, aNodes[r].sKey, 0);
        BuildTree();
    } else if (k == Step) {
        if (!ask(QStringLiteral("Are you sure you want to delete a Preventive Maintenance step?")))
            return;
        TreeDeleteSTEP(r);
    } else if (k == EPM) {
        if (!ask(QStringLiteral("Are you sure you want to delete a Preventive Maintenance schedule?")))
            return;
        // One call serves both deletions: a procedure goes in with schedule id 0, a single
        // schedule with "0" in the procedure's place and its own lPmsID.
        CorvikData::CascadeDelete(aNodes, QStringLiteral("0"), aNodes[r].lPmsID);
        BuildTree();
    }
    SaveChanges();
    refreshList();
}

// The row is flagged, not taken out of the table, so the row numbers held by slots, tree tags and
// list keys keep their meaning. The save pass turns the flag into the deletes.
void frmCorvik::TreeDeleteSTEP(qint32 lRow)
{
    if (!aNodes.IsRow(lRow))
        return;
    aNodes[lRow].sFlag = QStringLiteral("D");
    SaveChanges();
    BuildTree();
}

// A schedule row's sKey holds its procedure's id, so one comparison finds the procedure and its
// schedules.
void frmCorvik::TreeDeletePM(const QString& sPmpId)
{
    for (qint32 r = 1; r <= aNodes.lNodeCount(); ++r)
        if ((aNodes[r].sKind == PM || aNodes[r].sKind == EPM) && aNodes[r].sKey == sPmpId)
            aNodes[r].sFlag = QStringLiteral("D");
    SaveChanges();
    BuildTree();
}

// Copying keeps the row and kind, not the content, so a paste uses the row as it is by then. A cut
// copies first because CutDelete takes its target from slot 4; if the user refuses the deletion,
// the copy remains.
void frmCorvik::EditCommand(const QString& sToolId)
{
    EndDrag();
    if (sToolId == QLatin1String("mnuEditCopy") || sToolId == QLatin1String("mnuEditCut")) {
        aNodes.CopySlot(4, 1);
        atbCorvik->SetEnabled(QStringLiteral("mnuEditPaste"), true);
        if (sToolId == QLatin1String("mnuEditCut"))
            CutDelete();
    } else if (sToolId == QLatin1String("mnuEditPaste")) {
        PasteNode();
    }
}

void frmCorvik::CutDelete()
{
    SaveClickValues();
    // The source T makes SelectedRow return the row put into the slot; with L it would return
    // whatever the list has selected.
    aNodes.SetSlot(1, aNodes.lClickRow[4], aNodes.sClickKind[4], QLatin1Char('T'));
    mpPMdelete();
    RestoreClickValues();
}

void frmCorvik::PasteNode()
{
    // Both nodes are read before a command runs, since the commands below move slot 1 and can add
    // rows. clipRow is the copied node, curRow the one pasted onto.
    const qint32 clipRow = aNodes.lClickRow[4];
    const QString clipKind = aNodes.sClickKind[4];
    const QString clipKey = aNodes[clipRow].sKey;
    const qint32 curRow = aNodes.lClickRow[1];
    const QString curKind = aNodes.sClickKind[1];
    const QString curKey = aNodes[curRow].sKey;
    SaveClickValues();
    using CorvikRules::PasteAction;
    // The flags go in beside the kinds because either row may have been deleted since it was
    // copied or clicked.
    switch (CorvikRules::PasteActionFor(clipKind, aNodes[clipRow].sFlag, curKind, aNodes[curRow].sFlag)) {
    case PasteAction::ScheduleOfCopiedProcedure:
        aNodes.sClickSource[1] = QLatin1Char('T');
        NewSchedule(clipKey);
        break;
    case PasteAction::CopyOfStep:
        aNodes.sClickSource[1] = QLatin1Char('T');
        NewStep(aNodes[clipRow].sDesc, curRow, QString());
        break;
    case PasteAction::ScheduleForCopiedEquipment:
        // Copied equipment pasted onto a procedure turns the roles round: the copied row must
        // stand in slot 1, and the current row gives the procedure's id.
        aNodes.SetSlot(1, clipRow, EQ, QLatin1Char('T'));
        NewSchedule(curKey);
        break;
    case PasteAction::None:
        break;
    }
    RestoreClickValues();
}

// There is one place to save to, so a command run before RestoreClickValues must not save again,
// or the first values are lost.
void frmCorvik::SaveClickValues()
{
    aNodes.CopySlot(5, 1);
}

void frmCorvik::RestoreClickValues()
{
    aNodes.CopySlot(1, 5);
    // The command in between may have built the shared step index for another procedure, so it is
    // built again for the restored row.
    ResetStepIndex(aNodes.lClickRow[1]);
    // The command in between may have rebuilt the tree on another node, or
    // deleted this one.
    showChosenNode();
}

void frmCorvik::RestoreViewMode()
{
    // Text that is no number and values outside 0 to 3 become 0, which keeps the index into
    // kViewTools within the array.
    int mode = regText(QStringLiteral("ViewMode"), QStringLiteral("0")).toInt();
    if (mode < 0 || mode > 3)
        mode = 0;
    explorer->SetListViewMode(Explorer::View(mode));
    atbCorvik->SetState(QLatin1String(kViewTools[mode].id), true);
    // Nothing has been copied when the window opens; EditCommand turns Paste on with the first
    // copy or cut.
    atbCorvik->SetEnabled(QStringLiteral("mnuEditPaste"), false);
}

// --- editing -----------------------------------------------------------------------------

bool frmCorvik::SaveChanges()
{
    QList<qint32> changed;
    // The result and the changed rows are treated apart: the views are redrawn whenever rows
    // changed, whatever ok says, and ok goes back to the caller unaltered.
    const bool ok = CorvikData::SaveChanges(aNodes, &changed);
    if (changed.isEmpty())
        return ok;
    // The views follow what the pass wrote, reloaded or dropped.
    BuildTree();
    refreshList();
    // The box is refreshed only when its own step is among the changed rows. When that step is
    // deleted the box is hidden, so its text cannot be written back.
    const qint32 shownStep = txtProc->property("row").toInt();
    if (txtProc->isVisible() && changed.contains(shownStep)) {
        if (IsDeletedFlag(aNodes[shownStep].sFlag)) {
            txtProc->hide();
            explorer->Title(Explorer::Pane::List)->setText(QString());
        } else {
            showEditedStep(shownStep);
        }
    }
    return ok;
}

void frmCorvik::NewEquipment()
{
    frmLookupNew dlg(this);
    dlg.txtBottom->setEnabled(true);
    dlg.lblTop->setText(QStringLiteral("Equipment ID"));
    dlg.lblBottom->setText(QStringLiteral("Use"));
    dlg.exec();
    // Turned to upper case once, so that the insert, the lookup of a taken code and the new row
    // use the same spelling.
    const QString code = dlg.txtTop->text().toUpper();
    const QString use = dlg.txtBottom->text();
    if (code.isEmpty() || dlg.bCancel)
        return;
    const CorvikData::NewEquipmentResult result = CorvikData::InsertEquipment(code, use);
    if (result == CorvikData::NewEquipmentResult::Taken) {
        // Another user's new item is shown as it is stored, when this list shows such items.
        if (CorvikData::AppendEquipment(aNodes, code) > 0) {
            BuildTree();
            refreshList();
        }
        return;
    }
    if (result != CorvikData::NewEquipmentResult::Inserted)
        return;
    PmNode n;
    n.sKind = EQ;
    // Equipment is its own parent key, so NewSchedule can read the equipment code from sParentKey
    // for equipment and schedule rows alike. No flag is set, because InsertEquipment has already
    // stored the item.
    n.sKey = n.sParentKey = code;
    n.sUse = use;
    const qint32 r = aNodes.Append(n);
    aNodes[r].lTreeIndex = explorer->AddNode(2, QString(), code, QStringLiteral("leaf"), r);
    // Must come before BuildTree, which walks only from lEqFirst to lEqLast and would miss a row
    // appended behind them.
    aNodes.WidenSections();
    BuildTree();
    refreshList();
}

void frmCorvik::EditProcedure(qint32 r)
{
    if (!aNodes.IsRow(r) || aNodes[r].sKind != PM)
        return;
    PmNode& n = aNodes[r];
    frmPPmProc dlg(this);
    dlg.setWindowTitle(n.sKey + QStringLiteral(" ") + n.sDesc);
    dlg.lRow = r;
    dlg.nodes = &aNodes;
    dlg.fptProcedure->SetText(n.sKey);
    dlg.fptDescription->SetText(n.sDesc);
    dlg.fptTrade->SetText(n.sTrID);
    dlg.fptStd->SetText(n.sUnits);
    dlg.fpddHours->SetValue(n.fUnitsHour);
    dlg.ShowType(n.sPmpType);
    dlg.fptAccount->SetText(n.sAcID);
    // What the dialog shows rounded or by default is kept unless the user changes it.
    const QString shownHours = dlg.fpddHours->Text();
    const int shownType = dlg.cmbProType->currentIndex();
    const QString oldId = n.sKey;
    // The id can change only while nothing refers to it; a procedure not yet
    // stored has no rows that could.
    dlg.fptProcedure->setEnabled(CorvikData::ProcedureNotInUse(oldId));
    dlg.exec();
    if (dlg.bCancel)
        return;
    // Fetched from the table again after the dialog, which held a pointer to the same table; a
    // reference to a row does not outlast the table's growth.
    PmNode& e = aNodes[r];
    e.sFlag = ChangedFlag(e.sFlag);
    e.sKey = dlg.fptProcedure->Text();
    e.sDesc = dlg.fptDescription->Text();
    e.sTrID = dlg.fptTrade->Text();
    e.sUnits = dlg.fptStd->Text();
    if (dlg.fpddHours->Text() != shownHours)
        e.fUnitsHour = float(dlg.fpddHours->Value());
    if (dlg.cmbProType->currentIndex() != shownType)
        e.sPmpType = dlg.TypeCode(e.sPmpType);
    e.sAcID = dlg.fptAccount->Text();
    // Renaming A to B puts A back into the row first, because RenameProcedure finds its rows by
    // the old id. It then gives B to the procedure and its schedules alike.
    if (e.sKey != oldId) {
        // The rename flags the procedure's schedules too; the key stays the old
        // one there until the procedure row itself is written.
        e.sKey = oldId;
        RenameProcedure(oldId, dlg.fptProcedure->Text());
    }
    SaveChanges();
    BuildTree();
    refreshList();
}

void frmCorvik::NewProcedure()
{
    frmPPmProc dlg(this);
    dlg.setWindowTitle(QStringLiteral("PM Procedure"));
    dlg.ShowType(QStringLiteral("EQ"));
    dlg.lRow = -1;
    dlg.nodes = &aNodes;
    dlg.exec();
    if (dlg.bCancel || dlg.fptProcedure->Text().isEmpty())
        return;
    PmNode n;
    n.sFlag = QStringLiteral("I");
    n.sDesc = dlg.fptDescription->Text();
    n.sKey = n.sOrigKey = dlg.fptProcedure->Text();
    n.sTrID = dlg.fptTrade->Text();
    n.sUnits = dlg.fptStd->Text();
    n.fUnitsHour = float(dlg.fpddHours->Value());
    n.sPmpType = dlg.TypeCode(QString());
    n.sAcID = dlg.fptAccount->Text();
    n.sKind = PM;
    const qint32 r = aNodes.Append(n);
    aNodes[r].lTreeIndex = explorer->AddNode(1, QString(), n.sKey, QStringLiteral("pm"), r);
    aNodes.WidenSections();
    SaveChanges();
    refreshList();
}

// The matching rows are flagged and renamed first and then saved in one pass. Deleted rows keep
// the old id, as they are no longer shown or edited.
void frmCorvik::RenameProcedure(const QString& sOld, const QString& sNew)
{
    for (qint32 r = 1; r <= aNodes.lNodeCount(); ++r) {
        PmNode& n = aNodes[r];
        if (IsDeletedFlag(n.sFlag) || (n.sKind != PM && n.sKind != EPM) || n.sKey != sOld)
            continue;
        n.sFlag = ChangedFlag(n.sFlag);
        n.sKey = sNew;
        if (n.lTreeIndex > 0)
            explorer->SetNodeText(n.lTreeIndex, sNew);
    }
    SaveChanges();
}

void frmCorvik::EditSchedule(qint32 r)
{
    if (!aNodes.IsRow(r) || aNodes[r].sKind != EPM)
        return;
    frmPPmPMS dlg(this);
    // Holds the schedule as it was read, against which the update is judged. The block below fills
    // it while the query stands on the row, and ends the query before the dialog opens, so no
    // result stays open while the user types.
    LoadedRow stored(QStringLiteral("PMS"), QStringLiteral("pms_id"));
    {
        clsDBINST q;
        q.sSql(CorvikSql::ScheduleQuery(aNodes[r].lPmsID));
        if (!goDB().SnapshotOK(q.inst)) {
            // Another user deleted it: it leaves the tree.
            dropSchedule(r);
            return;
        }
        dlg.FillFromRow(q.inst);
        stored.Take(q.inst);
    }
    dlg.fptProcedure->setEnabled(false);
    dlg.setWindowTitle(QStringLiteral("Schedule for: ") + aNodes[r].sParentKey + QStringLiteral("    (")
                       + aNodes[r].sKey + QStringLiteral(")"));
    dlg.fptProcedure->SetText(aNodes[r].sKey);
    // Only what the user changes in the dialog is written.
    stored.SetBaseline(CorvikSql::ScheduleColumns(dlg.Fields()));
    dlg.exec();
    if (dlg.bCancel)
        return;
    CorvikData::ScheduleWrite outcome = CorvikData::ScheduleWrite::Written;
    // Only the outcome Gone takes the row out of the tree. Otherwise the node needs no redraw,
    // since it shows the procedure's id, and that field is disabled in the dialog.
    CorvikData::UpdateSchedule(stored, dlg.Fields(), aNodes[r].lPmsID, &outcome);
    if (outcome == CorvikData::ScheduleWrite::Gone)
        dropSchedule(r);
}

// Used when the stored schedule is already gone, so the row is just flagged and the views redrawn;
// nothing is left to delete.
void frmCorvik::dropSchedule(qint32 r)
{
    aNodes[r].sFlag = QStringLiteral("DX");
    BuildTree();
    refreshList();
}

// Slot 1 must name equipment or one of its schedules; sParentKey is the equipment code for both.
// An empty sPmpId leaves the procedure for the user to fill in.
void frmCorvik::NewSchedule(const QString& sPmpId)
{
    const qint32 c = aNodes.lClickRow[1];
    if (!aNodes.IsRow(c) || (aNodes[c].sKind != EQ && aNodes[c].sKind != EPM))
        return;
    frmPPmPMS dlg(this);
    dlg.setWindowTitle(QStringLiteral("New Schedule for: ") + aNodes[c].sParentKey);
    dlg.fptProcedure->SetText(sPmpId);
    dlg.fpdFirst->SetDate(QDate::currentDate());
    dlg.cmbIntvType->setCurrentIndex(dlg.cmbIntvType->findText(QStringLiteral("Days")));
    dlg.exec();
    if (dlg.bCancel)
        return;
    const QString pmp = dlg.fptProcedure->Text();
    const QString eq = aNodes[c].sParentKey;
    // The schedule is stored at once, so its new table row needs no flag for the save pass. An id
    // of 0 means there is no new schedule, and the table and tree stay as they are.
    const qint32 pmsId = CorvikData::NewSchedule(pmp, eq, dlg.Fields());
    if (pmsId == 0)
        return;
    PmNode n;
    n.sKey = n.sDesc = pmp;
    // With schedule row 20 in slot 1 and equipment row 14 as its parent, the new row gets parent
    // 14, not 20, and so stands beside the other schedules.
    n.lParentRow = aNodes[c].sKind == EQ ? c : aNodes[c].lParentRow;
    n.sParentKey = eq;
    n.lPmsID = pmsId;
    n.sKind = EPM;
    const qint32 group = aNodes[c].lGroupIndex;
    const qint32 r = aNodes.Append(n);
    aNodes[r].lTreeIndex = explorer->AddNode(group, QString(), pmp, QStringLiteral("pm"), r);
    aNodes[r].lGroupIndex = group;
    aNodes.WidenSections();
}

// --- steps -------------------------------------------------------------------------------

void frmCorvik::ResetStepIndex(qint32 lRow)
{
    // The index is one set of globals shared with the step dialog, so callers rebuild it for the
    // procedure they are about to work on, and again after a step was added or renumbered.
    StepIndex::Reset(aNodes, lRow);
}

QString frmCorvik::GetDesc(const StepIndexEntry& entry) const
{
    return StepIndex::Desc(aNodes, entry);
}

// Touches the box only while it belongs to lRow, so that another step's text on show is not
// replaced.
void frmCorvik::showEditedStep(qint32 lRow)
{
    if (txtProc->property("row").toInt() != lRow)
        return;
    txtProc->setPlainText(aNodes[lRow].sDesc);
    explorer->Title(Explorer::Pane::List)->setText(QStringLiteral("Edit Step: ") + aNodes[lRow].sKey);
}

void frmCorvik::EditStep(qint32 lRow)
{
    if (!aNodes.IsRow(lRow) || aNodes[lRow].sKind != Step || IsDeletedFlag(aNodes[lRow].sFlag))
        return;
    // What was typed into the text box is stored before the dialog shows the step.
    if (txtProc->isVisible() && txtProc->property("row").toInt() == lRow)
        txtProc_LostFocus();
    const qint32 proc = aNodes[lRow].lParentRow;
    // The dialog judges numbers against this step's own procedure.
    ResetStepIndex(proc);
    {
        const PmNode& s = aNodes[lRow];
        frmPPmStep dlg(this);
        dlg.nodes = &aNodes;
        dlg.setWindowTitle(QStringLiteral("PM Instructions and Step for: ") + s.sParentKey);
        dlg.fptStep->SetText(s.sKey);
        dlg.iOrigStep = qint16(StepIndex::ValueOf(s.sKey));
        dlg.fpmInstructions->setPlainText(s.sDesc);
        dlg.bNew = false;
        dlg.exec();
        if (!dlg.bCancel) {
            PmNode& n = aNodes[lRow];
            n.sFlag = ChangedFlag(n.sFlag);
            // Only the number parsed from the field is stored; an untouched one keeps its key.
            const qint32 number = dlg.StepValue();
            // A key of "05" gives iOrigStep 5; left alone, the field gives 5 again and the key
            // stays "05". Entering 7 makes the key "7".
            if (number != dlg.iOrigStep)
                n.sKey = QString::number(number);
            QString text = dlg.fpmInstructions->toPlainText();
            n.sDesc = modZTQ::TrimTrailingCrLf(text);
            if (n.lTreeIndex > 0 && explorer->HasNode(n.lTreeIndex))
                explorer->SetNodeText(n.lTreeIndex, modTavrin::ShortCaption(n.sDesc));
            // n must not be used after this call, which may reload rows and rebuild the views;
            // showEditedStep fetches the row again by its number.
            SaveChanges();
            showEditedStep(lRow);
            if (bStepsShown)
                refreshList();
        }
    }
    // The edit may have changed which numbers are taken, so the index is rebuilt even though it
    // was fresh before the dialog.
    ResetStepIndex(proc);
}

// The procedure is lRow itself, or lParentRow when sTargetKind is Step, or, with no text and no
// lRow, the parent of the row in slot 1. With step row 12 under procedure row 5, a plain new step
// sets r and proc to 5, while a drop on that step keeps r at 12 and sets proc to 5.
void frmCorvik::NewStep(const QString& sInstructionsIn, qint32 lRow, const QString& sTargetKind, qint32 lParentRow)
{
    // A copy: the text may be a row's, and rows move when the table grows.
    const QString sInstructions = sInstructionsIn;
    qint32 r = lRow;
    if (sInstructions.isEmpty() && lRow <= 0)
        r = aNodes[aNodes.lClickRow[1]].lParentRow;
    // With a step as the target the new step goes into that step's procedure.
    const bool intoStepsProcedure = sTargetKind == Step;
    const qint32 proc = intoStepsProcedure ? lParentRow : r;
    // Only a procedure that is shown receives a step.
    if (!aNodes.IsRow(r) || !aNodes.IsRow(proc) || aNodes[proc].sKind != PM || IsDeletedFlag(aNodes[proc].sFlag))
        return;
    const QString pmp = aNodes[proc].sKey;
    // The target step must belong to the procedure in lParentRow; a pair that does not match adds
    // nothing.
    if (intoStepsProcedure && (aNodes[r].sKind != Step || aNodes[r].sParentKey != pmp))
        return;
    ResetStepIndex(proc);
    {
        frmPPmStep dlg(this);
        dlg.nodes = &aNodes;
        dlg.setWindowTitle((sInstructions.isEmpty() ? QStringLiteral("New PM Instructions and Step for: ")
                                                    : QStringLiteral("Copy PM Instructions and Step for: "))
                           + pmp);
        dlg.fpmInstructions->setPlainText(sInstructions);
        dlg.fptStep->SetText(QString());
        dlg.bNew = true;
        dlg.Init();
        dlg.exec();
        if (!dlg.bCancel) {
            QString text = dlg.fpmInstructions->toPlainText();
            modZTQ::TrimTrailingCrLf(text);
            dlg.fpmInstructions->setPlainText(text);
            PmNode n;
            n.sFlag = QStringLiteral("I");
            n.sKey = QString::number(dlg.StepValue());
            n.sDesc = text;
            n.lParentRow = proc;
            n.sParentKey = pmp;
            n.lGroupIndex = aNodes[proc].lTreeIndex;
            n.sKind = Step;
            const qint32 row = aNodes.Append(n);
            aNodes[row].lTreeIndex = explorer->AddNode(aNodes[proc].lTreeIndex, QString(),
                                                       modTavrin::ShortCaption(text), QStringLiteral("step"), row);
            SaveChanges();
            aNodes.WidenSections();
            if (bStepsShown)
                refreshList();
        }
    }
    // Runs after a cancelled dialog too, and counts the new step's number as used for the next
    // proposal.
    ResetStepIndex(proc);
}

// Both the kind noted at the click and the row's present kind must be Step, as sParentKey and sKey
// are handed over as procedure id and step number. Nothing in the node table is changed here.
void frmCorvik::EditStepResources()
{
    const qint32 r = aNodes.lClickRow[1];
    if (aNodes.sClickKind[1] != Step || aNodes[r].sKind != Step)
        return;
    const PmNode& s = aNodes[r];
    frmPPmRes dlg(this);
    dlg.setWindowTitle(QStringLiteral("Resources: ") + s.sParentKey + QStringLiteral(" (") + s.sKey
                       + QStringLiteral(") ") + platform::leftCharacters(s.sDesc, 30));
    dlg.sPmp_ID = s.sParentKey;
    dlg.iPmps_ID = s.sKey;
    dlg.exec();
}

void frmCorvik::DeleteStepResources()
{
    qint32 buttons = 0;
    if (modZTQ::AskUser(QStringLiteral("Are you sure you want to delete ALL of the resources associated with this task?")
                            + modZTQ::CR + modZTQ::CR,
                        buttons)
        != 6)
        return;
    // Only a step's own number and procedure go into the deletes: a procedure
    // row's key in the number's place could widen them to other steps.
    const qint32 r = aNodes.lClickRow[1];
    if (aNodes[r].sKind != Step)
        return;
    // The step's row, the tree and the list need no update, since none of them shows resources.
    CorvikData::DeleteStepResources(aNodes[r].sParentKey, aNodes[r].sKey);
}

/*
 * Shows parts and their request lines as a tree beside a list and runs the commands on them.
 * Form_Load reads the parts into the table aNodes, and the first Form_Activate builds both panes
 * from it. Tree nodes carry their row number as a tag and list items carry it in their key, so a
 * click leads back to a row; lCurRow, sCurKind and sCurSource remember that row, its kind and the
 * pane. ToolClick turns a tool and the current kind into an action, and the editing commands find
 * their part through SelectedRow. What the part editor returns is written into aNodes, from which
 * the panes are then rebuilt.
 */
#include "parts/frmStelmar.h"

#include "core/CommandTable.h"
#include "core/DocumentOpeners.h"
#include "core/HelpPages.h"
#include "core/MainWindowLink.h"
#include "core/Stock.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "dialogs/WidgetProgress.h"
#include "dialogs/frmAbout.h"
#include "dialogs/modHelp.h"
#include "dialogs/frmProgress.h"
#include "parts/StelmarRules.h"
#include "parts/frmPartsDetail.h"
#include "parts/frmPartsManual.h"
#include "parts/modMultRollUp.h"
#include "platform/ui.h"
#include "widgets/Explorer.h"
#include "widgets/InputFields.h"
#include "widgets/ToolBarHost.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using StelmarRules::Action;

// One replacement for the manual transactions window, shared by all windows of this class and made
// on first use. While it is empty, OpenPartsManual calls ShowPartsManualMoved.
frmStelmar::PartsManual& partsManualHook()
{
    static frmStelmar::PartsManual hook;
    return hook;
}

// The same arrangement for the roll-up of several parts; while empty, ToolClick calls
// mpMultRollUp.
frmStelmar::RollUpAll& rollUpAllHook()
{
    static frmStelmar::RollUpAll hook;
    return hook;
}

// Put together at each call, so it follows the value gsRegKey has at that moment. Form_Load and
// Form_Unload must use the same key for the splitter to be found again.
QString formKey() { return gsRegKey + QStringLiteral("\\Forms\\Stelmar"); }

// The window's own images: a box for a part, a tick for a request line,
// a tag for a list item.
QIcon glyph(int size, const QColor& color, const QString& letter)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(color.darker(140));
    // The inset of 1.5 leaves room for the outline, which would otherwise be cut at the edge: size
    // 16 gives a box of 13 by 13.
    p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), size / 6.0, size / 6.0);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    // The letter takes two thirds of the height in whole pixels: 10 for size 16, 21 for size 32.
    f.setPixelSize(size * 2 / 3);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, letter);
    return QIcon(pm);
}

// The list's column sets are named by the kind they list: all parts
// ("TOPMOSTPT") and one part ("PT") are two sets of the same columns, so that
// switching between them builds the columns afresh; the lines are "WR".
const QString kSetLines = PartNodes::kLine;

} // namespace

// Builds the controls and connections only. The data comes with Form_Load and is shown at the
// first Form_Activate.
frmStelmar::frmStelmar(QWidget* parent) : ChildForm(QStringLiteral("Stelmar"), parent)
{
    HelpPages::SetPage(this, QStringLiteral("stelmar.html"));
    setObjectName(QStringLiteral("frmStelmar"));
    setWindowTitle(QStringLiteral("Stelmar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tvwPM = new Explorer(this);
    tvwPM->setObjectName(QStringLiteral("tvwPM"));
    layout->addWidget(tvwPM, 1);
    tvwPM->SetTitlesVisible(true);
    tvwPM->SetSplitterLimits(StelmarRules::kPaneMinimum, StelmarRules::kPaneMinimum);
    // The splitter is dragged as a bar; the panes follow when it is let go.
    tvwPM->Splitter()->setOpaqueResize(false);
    // The limit is kept in twips and Qt measures in pixels, hence the conversion.
    setMinimumWidth(modZTQ::TwipsToPixels(StelmarRules::kWindowMinimum));

    QStyle* st = style();
    // Nodes and items refer to images by these names: open and closed for the root, pm for a part,
    // step for a request line, eq and eqsml for list items. A renamed key must be changed where
    // the nodes and items are added too.
    tvwPM->SetImage(Explorer::ImageList::Tree, QStringLiteral("open"), st->standardIcon(QStyle::SP_DirOpenIcon));
    tvwPM->SetImage(Explorer::ImageList::Tree, QStringLiteral("closed"), st->standardIcon(QStyle::SP_DirClosedIcon));
    tvwPM->SetImage(Explorer::ImageList::Tree, QStringLiteral("pm"), glyph(16, QColor(0, 96, 160), QStringLiteral("P")));
    tvwPM->SetImage(Explorer::ImageList::Tree, QStringLiteral("step"), glyph(16, QColor(176, 96, 0), QStringLiteral("W")));
    tvwPM->SetImage(Explorer::ImageList::LargeIcons, QStringLiteral("eq"), glyph(32, QColor(0, 120, 80), QStringLiteral("P")));
    tvwPM->SetImage(Explorer::ImageList::SmallIcons, QStringLiteral("eqsml"), glyph(16, QColor(0, 120, 80), QStringLiteral("P")));

    buildTools();

    connect(tvwPM, &Explorer::NodeClick, this, &frmStelmar::tvwPM_NodeClick);
    connect(tvwPM, &Explorer::NodeDoubleClick, this, &frmStelmar::tvwPM_NodeDoubleClick);
    // The tag is the row in aNodes. Only the top node, whose kind begins with TOP, swaps its
    // folder image; part nodes keep their own.
    connect(tvwPM, &Explorer::NodeExpanded, this, [this](qint32 node) {
        if (aNodes.Row(tvwPM->NodeTag(node).toInt()).kind.startsWith(QLatin1String("TOP")))
            tvwPM->SetNodeImage(node, QStringLiteral("open"));
    });
    connect(tvwPM, &Explorer::NodeCollapsed, this, [this](qint32 node) {
        if (aNodes.Row(tvwPM->NodeTag(node).toInt()).kind.startsWith(QLatin1String("TOP")))
            tvwPM->SetNodeImage(node, QStringLiteral("closed"));
    });
    // A press in the list makes it the source of commands without touching lCurRow. SelectedRow
    // then goes by the list's selection and gives 0 if there is none.
    connect(tvwPM, &Explorer::Pressed, this, [this](Explorer::Pane pane, Qt::MouseButton) {
        if (pane == Explorer::Pane::List)
            sCurSource = QStringLiteral("L");
    });
    connect(tvwPM, &Explorer::ContextMenu, this, [this](Explorer::Pane, const QPoint& at) {
        atbPTexplorer->PopupMenu(QStringLiteral("mnuEdit"), at);
    });
    connect(tvwPM, &Explorer::ItemClick, this, &frmStelmar::lstvPM_ItemClick);
    // The item number is not needed, because EditSelectedPart finds the row itself. On a request
    // line it does nothing, since sCurKind is then not a part.
    connect(tvwPM, &Explorer::ItemDoubleClick, this, [this](qint32) { EditSelectedPart(); });
    // A dragged position is brought back within the pane limits once the bar is let go.
    connect(tvwPM, &Explorer::SplitterMoved, this, [this](int twips) { ArrangePanes(twips); });
}

frmStelmar::~frmStelmar() = default;

// Index 0 is the title over the tree; any other index gives the one over the list.
QLabel* frmStelmar::lblTitle(int index) const
{
    return tvwPM->Title(index == 0 ? Explorer::Pane::Tree : Explorer::Pane::List);
}

// Static, so it applies to windows already open as well; an empty function restores the built-in
// window.
void frmStelmar::SetPartsManual(PartsManual manual) { partsManualHook() = std::move(manual); }
void frmStelmar::SetRollUpAll(RollUpAll rollUp) { rollUpAllHook() = std::move(rollUp); }

// Defines the tools first, then the menus and bars that name them by id, and last connects the one
// signal through which every tool arrives in ToolClick.
void frmStelmar::buildTools()
{
    using Type = ToolBarHost::ToolType;
    atbPTexplorer = new ToolBarHost(this);
    ToolBarHost* t = atbPTexplorer;
    struct Tool {
        const char* id;
        Type type;
        const char* caption;
    };
    const Tool tools[] = {
        {"mnuFile", Type::Menu, "&File"},
        {"mnuPrintSetup", Type::Button, "Print Set&up"},
        {"mnuPrint", Type::Button, "Print"},
        {"mnuPrintPreview", Type::Button, "Print Pre&view"},
        {"mnuExit", Type::Button, "E&xit"},
        {"mnuEdit", Type::Menu, "&Edit"},
        {"mnuEditCopy", Type::Button, "&Copy"},
        {"mnuEditCut", Type::Button, "Cu&t"},
        {"mnuEditPaste", Type::Button, "&Paste"},
        {"mnuPartsManual", Type::Button, "Manual Parts Inventory Transactions"},
        {"mnuMultRollUp", Type::Button, "Multiple Parts Roll-Up"},
        {"mnuRtcNew", Type::Button, "New"},
        {"mnuRtcEdit", Type::Button, "Edit"},
        {"mnuRtcDelete", Type::Button, "Delete"},
        {"mnuView", Type::Menu, "&View"},
        {"mnuIconsLarge", Type::Button, "Large Icons"},
        {"mnuIconsSmall", Type::Button, "Small Icons"},
        {"mnuIconsList", Type::Button, "List Icons"},
        {"mnuIconsDetails", Type::Button, "Details"},
        {"mnuRefresh", Type::Button, "Refresh"},
        {"mnuHelp", Type::Menu, "&Help"},
        {"mnuHelpSTLM", Type::Button, "Help with Stelmar"},
        {"mnuHelpContents", Type::Button, "&Contents"},
        {"mnuHelpSearch", Type::Button, "&Search For Help On..."},
        {"mnuAbout", Type::Button, "&About"},
        {"mnuLeft", Type::Button, "Go Back"},
        {"mnuRight", Type::Button, "Go Forward"},
    };
    for (const Tool& tool : tools)
        t->AddTool(QLatin1String(tool.id), tool.type, QLatin1String(tool.caption));
    // Fills one menu from a list of tool ids, in which "-" stands for a separator.
    auto menu = [t](const char* id, std::initializer_list<const char*> entries) {
        for (const char* e : entries) {
            if (qstrcmp(e, "-") == 0)
                t->MenuAppendSeparator(QLatin1String(id));
            else
                t->MenuAppend(QLatin1String(id), QLatin1String(e));
        }
    };
    menu("mnuFile", {"mnuPrintSetup", "mnuPrint", "mnuPrintPreview", "-", "mnuExit"});
    menu("mnuEdit", {"mnuEditCopy", "mnuEditCut", "mnuEditPaste", "-", "mnuPartsManual", "mnuMultRollUp", "-",
                     "mnuRtcNew", "mnuRtcEdit", "mnuRtcDelete"});
    menu("mnuView", {"mnuIconsLarge", "mnuIconsSmall", "mnuIconsList", "mnuIconsDetails", "-", "mnuRefresh"});
    menu("mnuHelp", {"mnuHelpSTLM", "-", "mnuHelpContents", "mnuHelpSearch", "-", "mnuAbout"});
    t->SetToolTip(QStringLiteral("mnuLeft"), QStringLiteral("Go Back"));
    t->SetToolTip(QStringLiteral("mnuRight"), QStringLiteral("Go Forward"));
    t->SetToolTip(QStringLiteral("mnuIconsList"), QStringLiteral("List View"));

    QStyle* st = style();
    // The arrows point up and down because these two tools act as the Up and Down keys, as
    // ToolClick shows.
    t->Action(QStringLiteral("mnuLeft"))->setIcon(st->standardIcon(QStyle::SP_ArrowUp));
    t->Action(QStringLiteral("mnuRight"))->setIcon(st->standardIcon(QStyle::SP_ArrowDown));
    t->Action(QStringLiteral("mnuIconsLarge"))->setIcon(glyph(16, QColor(0, 120, 80), QStringLiteral("L")));
    t->Action(QStringLiteral("mnuIconsSmall"))->setIcon(glyph(16, QColor(0, 120, 80), QStringLiteral("S")));
    t->Action(QStringLiteral("mnuIconsList"))->setIcon(st->standardIcon(QStyle::SP_FileDialogListView));
    t->Action(QStringLiteral("mnuIconsDetails"))->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
    t->Action(QStringLiteral("mnuRtcNew"))->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    t->Action(QStringLiteral("mnuPartsManual"))->setIcon(glyph(16, QColor(176, 96, 0), QStringLiteral("M")));
    t->Action(QStringLiteral("mnuPartsManual"))->setShortcut(QKeySequence());

    t->AddMenuBar(QStringLiteral("Menu"), this);
    for (const char* m : {"mnuFile", "mnuEdit", "mnuView", "mnuHelp"})
        t->BarAppend(QStringLiteral("Menu"), QLatin1String(m));
    QToolBar* bar = t->AddToolBar(QStringLiteral("Tools"), this);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 16));
    for (const char* id : {"mnuLeft", "mnuRight", "-", "mnuIconsLarge", "mnuIconsSmall", "mnuIconsList",
                           "mnuIconsDetails", "-", "mnuRtcNew", "mnuPartsManual"}) {
        if (qstrcmp(id, "-") == 0)
            t->BarAppendSeparator(QStringLiteral("Tools"));
        else
            t->BarAppend(QStringLiteral("Tools"), QLatin1String(id));
    }
    // The starting state. EnableCommands can change Delete later but does not touch Paste.
    t->SetEnabled(QStringLiteral("mnuEditPaste"), false);
    t->SetEnabled(QStringLiteral("mnuRtcDelete"), false);
    connect(t, &ToolBarHost::ToolClick, this, &frmStelmar::ToolClick);
}

// --- life -------------------------------------------------------------------------------------

void frmStelmar::Form_Load()
{
    SetDefaultPlacement(0, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("8160"), QStringLiteral("4905"));
    bool ok = false;
    // The stored value is text. If it does not read as a whole number, ok is false and 2200 twips
    // is used, the same as when nothing was stored.
    const int splitter =
        modRegfunctions::GetRegValue(formKey(), QStringLiteral("Splitter"), QStringLiteral("2200")).toString().toInt(&ok);
    tvwPM->SetSplitterPosition(ok ? splitter : 2200);
    bFirstActivate = true;
    gbStopRequested = false;
    aNodes.InitNodeTable();

    platform::WaitCursor wait;
    // The yields below let other events run, which could destroy the dialog. The guarded pointer
    // is then null, and deleting null does nothing.
    QPointer<frmProgress> progress = new frmProgress(MainLink::MainWidget());
    progress->setWindowTitle(QStringLiteral("Loading Stelmar"));
    progress->pbProg->setValue(5);
    progress->show();
    // Gives the dialog a chance to be drawn before the long read begins.
    platform::yield();
    QString failure;
    bool loaded = false;
    {
        // The block ends the adapter's life before the dialog it points to is deleted.
        WidgetProgress shown(progress.data());
        loaded = aNodes.LoadParts(&shown, &failure);
    }
    delete progress.data();
    platform::yield();
    // A failed read is reported, but the window still opens with whatever the table holds.
    if (!loaded)
        modZTQ::ShowMessage(QStringLiteral("The parts could not be read."), failure, 0);
    tvwPM->SetListViewMode(Explorer::View::Details);
}

void frmStelmar::Form_Activate()
{
    platform::yield();
    ChildForm::Form_Activate();
    if (!bFirstActivate)
        return;
    // Lowered before the work starts: BuildTree yields to other events, and an activation arriving
    // then must not begin a second build.
    bFirstActivate = false;
    platform::WaitCursor wait;
    setWindowTitle(QStringLiteral("Stelmar"));
    // EnableCommands does not set this tool, so it stays off for as long as the window is open.
    if (Stock::CurrentMode() == Stock::Mode::SingleLocation)
        atbPTexplorer->SetEnabled(QStringLiteral("mnuMultRollUp"), false);
    // Needs no clearing afterwards, because above the limit ListAllParts puts its own message in
    // the same title.
    if (aNodes.lPartsRead > kListLimit)
        lblTitle(1)->setText(QStringLiteral("Please wait..."));
    BuildTree();
    tvwPM->ClearColumnSet();
    MakeColumnsPT(PartNodes::kRoot);
    ListAllParts();
    // Lets the part commands work before anything has been clicked: EditSelectedPart and
    // OpenPartsManual return at once for any other kind.
    sCurKind = PartNodes::kPart;
}

void frmStelmar::Form_Unload()
{
    // Errors are ignored: the window always closes.
    try {
        // Stored as decimal text in twips, the form in which Form_Load reads it back.
        modRegfunctions::SetRegValue(formKey(), QStringLiteral("Splitter"),
                                     QString::number(tvwPM->SplitterPosition()), 1);
    } catch (const std::exception& e) {
        modZTQ::ShowMessage(QStringLiteral("The splitter position could not be kept."), QString::fromUtf8(e.what()), 0);
    }
}

void frmStelmar::resizeEvent(QResizeEvent* event)
{
    ChildForm::resizeEvent(event);
    // A narrower window can leave the splitter outside its limits, so the position is checked
    // again after each resize.
    if (!isMinimized())
        ArrangePanes(tvwPM->SplitterPosition());
}

// Keeps the splitter where both panes have their minimum width. The position and the width are
// both in twips, so the widget's pixels are converted first.
void frmStelmar::ArrangePanes(int x)
{
    if (isMinimized())
        return;
    const int width = int(modZTQ::PixelsToTwips(tvwPM->width()));
    if (width < 2 * StelmarRules::kPaneMinimum)
        return;   // not laid out yet
    const int at = StelmarRules::PanePosition(x, width);
    // A position that already fits is left alone, so no needless move is made.
    if (at != tvwPM->SplitterPosition())
        tvwPM->SetSplitterPosition(at);
}

// --- the tree -------------------------------------------------------------------------------

void frmStelmar::ClearTree()
{
    tvwPM->ClearTree();
    const qint32 root = tvwPM->AddNode(0, QString(), QStringLiteral("Parts"), QStringLiteral("open"), 1);
    tvwPM->SetExpanded(root, true);
    EnableCommands(PartNodes::kRoot);
}

// Builds the tree anew from aNodes without reading the database. Nodes get new numbers and the
// tree's selection is lost, while the tags still lead to the right rows.
void frmStelmar::BuildTree()
{
    platform::WaitCursor wait;
    platform::yield();
    tvwPM->BeginUpdate();
    ClearTree();
    // The root is the first node ClearTree adds, so its number is 1.
    const qint32 root = 1;
    // Any value but "0", an empty one included, shows the request lines.
    const bool withLines = gsOptStelmarWR != QLatin1String("0");
    for (qint32 r = 2; r <= aNodes.lNodes(); ++r) {
        const PartNodeEntry& e = aNodes.Row(r);
        // Request lines stand in the same table; they are passed over here and added below their
        // part through LinesOf.
        if (e.kind != PartNodes::kPart || e.key.isEmpty())
            continue;
        const qint32 node = tvwPM->AddNode(root, QString(), e.key, QStringLiteral("pm"), r);
        if (!withLines)
            continue;
        for (qint32 line : aNodes.LinesOf(e.key))
            tvwPM->AddNode(node, QString(), aNodes.Row(line).text, QStringLiteral("step"), line);
    }
    tvwPM->EndUpdate();
}

// --- the list --------------------------------------------------------------------------------

void frmStelmar::MakeColumnsPT(const QString& kind)
{
    if (kind != PartNodes::kRoot && kind != PartNodes::kPart)
        return;
    const Qt::Alignment right = Qt::AlignRight;
    tvwPM->SetColumnSet(kind, {{QStringLiteral("Part ID")},
                               {QStringLiteral("Description"), 2800},
                               {QStringLiteral("Qty On Hand"), 0, right},
                               {QStringLiteral("Qty On Order"), 0, right},
                               {QStringLiteral("Qty On Reserve"), 0, right},
                               {QStringLiteral("Physical Count"), 0, right},
                               {QStringLiteral("Location")},
                               {QStringLiteral("Avg Cost"), 0, right}});
}

// Goes with addLineItem in the same way: the request's key fills the first column and eight texts
// follow.
void frmStelmar::MakeColumnsWR(const QString& kind)
{
    if (kind != PartNodes::kLine)
        return;
    tvwPM->SetColumnSet(kSetLines, {{QStringLiteral("Work Request")},
                                    {QStringLiteral("Status")},
                                    {QStringLiteral("Description"), 2800},
                                    {QStringLiteral("Part ID")},
                                    {QStringLiteral("Qty Actual")},
                                    {QStringLiteral("Qty Estimated")},
                                    {QStringLiteral("Qty Picked")},
                                    {QStringLiteral("Part Status")},
                                    {QStringLiteral("Comments"), 2800}});
}

void frmStelmar::addPartItem(qint32 row)
{
    using namespace PartNodes;
    const PartNodeEntry& e = aNodes.Row(row);
    // The item key is a three-character prefix and the row, such as "PT 17". lstvPM_ItemClick and
    // SelectedRow cut off three characters to get 17, so the prefix must keep that length.
    tvwPM->AddItem(QStringLiteral("PT ") + QString::number(row), e.key, QStringLiteral("eq"), QStringLiteral("eqsml"),
                   {e.text, QuantityText(e.onHand), QuantityText(e.onOrder), QuantityText(e.onReserve),
                    QuantityText(e.physicalCount), e.location, CostText(e.averageCost)});
}

void frmStelmar::addLineItem(qint32 row)
{
    using namespace PartNodes;
    const PartNodeEntry& e = aNodes.Row(row);
    // "WR " has the same three characters as "PT ", so both kinds of item are read back alike.
    tvwPM->AddItem(QStringLiteral("WR ") + QString::number(row), e.key, QStringLiteral("eq"), QStringLiteral("eqsml"),
                   {e.statusText, e.requestDescription, e.ownerPart, QuantityText(e.qtyActual),
                    QuantityText(e.qtyEstimated), QuantityText(e.qtyPicked), e.partStatus, e.comments});
}

void frmStelmar::ListAllParts()
{
    tvwPM->ClearItems();
    // A count equal to the limit is still listed; one more empties the list and shows the message.
    // bTooManyParts then keeps NewPart and EditPart from rebuilding the tree.
    if (aNodes.lPartsRead > kListLimit) {
        bTooManyParts = true;
        lblTitle(1)->setText(
            QStringLiteral("Too many records to display at once.  You may click on individual parts in the tree."));
        return;
    }
    tvwPM->BeginUpdate();
    // Row 1 is the root, so the parts are looked for from row 2 on.
    for (qint32 r = 2; r <= aNodes.lNodes(); ++r)
        if (aNodes.Row(r).kind == PartNodes::kPart)
            addPartItem(r);
    tvwPM->EndUpdate();
}

// Starts at the row FindPart gives for the key and runs to the end of the table. If that row is 0,
// the loop does not start and the list stays empty.
void frmStelmar::ListPart(qint32 row)
{
    tvwPM->ClearItems();
    const qint32 part = aNodes.FindPart(aNodes.Row(row).key);
    // Every part row with that key (a part appended twice lists twice).
    for (qint32 r = part; r > 0 && r <= aNodes.lNodes(); ++r) {
        const PartNodeEntry& e = aNodes.Row(r);
        if (e.kind == PartNodes::kPart && e.key == aNodes.Row(row).key)
            addPartItem(r);
    }
}

// Lists all lines of the request that the clicked line belongs to, which is why the list has a
// Part ID column.
void frmStelmar::ListPartWRs(qint32 row)
{
    tvwPM->ClearItems();
    tvwPM->BeginUpdate();
    for (qint32 r : aNodes.RowsOfRequest(aNodes.Row(row).key))
        addLineItem(r);
    tvwPM->EndUpdate();
}

// The rules depend on the pane as well as the kind, so sCurSource must be set before this is
// called.
void frmStelmar::EnableCommands(const QString& kind)
{
    const StelmarRules::CommandStates s = StelmarRules::EnableCommands(kind, sCurSource);
    ToolBarHost* t = atbPTexplorer;
    t->SetEnabled(QStringLiteral("mnuEditCopy"), s.copy);
    t->SetEnabled(QStringLiteral("mnuEditCut"), s.cut);
    // For some kinds the rules leave New, Edit and Delete open; these tools then keep the state
    // they had.
    if (!s.setsRowTools)
        return;
    t->SetEnabled(QStringLiteral("mnuRtcNew"), s.rtcNew);
    t->SetEnabled(QStringLiteral("mnuRtcEdit"), s.rtcEdit);
    t->SetEnabled(QStringLiteral("mnuRtcDelete"), s.rtcDelete);
}

// --- events ------------------------------------------------------------------------------------

void frmStelmar::tvwPM_NodeClick(qint32 node)
{
    // Emptied first, so that an old description or message does not stay; ListAllParts may write
    // its own message afterwards.
    lblTitle(1)->setText(QString());
    lCurRow = tvwPM->NodeTag(node).toInt();
    sCurKind = aNodes.Row(lCurRow).kind;
    sCurSource = QStringLiteral("T");
    EnableCommands(sCurKind);
    if (sCurKind == PartNodes::kPart) {
        lblTitle(1)->setText(aNodes.Row(lCurRow).text);
        MakeColumnsPT(sCurKind);
        ListPart(lCurRow);
    } else if (sCurKind == PartNodes::kLine) {
        MakeColumnsWR(sCurKind);
        ListPartWRs(lCurRow);
    } else if (sCurKind == PartNodes::kRoot) {
        MakeColumnsPT(sCurKind);
        ListAllParts();
    }
}

// Works on lCurRow, so it relies on the click having been handled before the double-click. On
// parts and the root it does nothing.
void frmStelmar::tvwPM_NodeDoubleClick(qint32)
{
    if (aNodes.Row(lCurRow).kind == PartNodes::kLine)
        OpenRequest();
}

void frmStelmar::lstvPM_ItemClick(qint32 item)
{
    bool ok = false;
    const qint32 row = tvwPM->ItemKey(item).mid(3).toInt(&ok);
    // A key without a number, or with a row the table lacks, leaves the current row and kind as
    // they were.
    if (!ok || !aNodes.HasRow(row))
        return;
    lCurRow = row;
    sCurKind = aNodes.Row(row).kind;
    sCurSource = QStringLiteral("L");
    EnableCommands(sCurKind);
}

void frmStelmar::OpenRequest()
{
    platform::WaitCursor wait;
    const QString key = aNodes.Row(lCurRow).key;
    if (key.isEmpty())
        return;
    // A request that is already open is brought to the front instead of being opened a second
    // time.
    if (modTavrin::BringDocumentForward(key, true))
        return;
    modTavrin::OpenWRDocument(key);
}

// --- commands ----------------------------------------------------------------------------------

void frmStelmar::ToolClick(const QString& id)
{
    switch (StelmarRules::ActionOf(id, sCurKind)) {
    case Action::Nothing:
    case Action::PrintSetup:
        break;
    case Action::NewPart:
        NewPart();
        break;
    case Action::EditSelected:
        EditSelectedPart();
        break;
    case Action::HelpContents:
        modHelp::mpHelpContents(this);
        break;
    case Action::HelpSearch:
        modHelp::mpHelpSearch(this);
        break;
    case Action::HelpTopic:
        modHelp::mpHelpContext(this, 10);
        break;
    case Action::Exit:
        // The window may be gone after this, so nothing that uses its members should follow.
        Unload();
        break;
    case Action::About:
        {
            frmAbout about(this);
            about.exec();
        }
        break;
    case Action::KeyUp:
    case Action::KeyDown:
        // The key goes to whichever widget has the focus, which moves its selection as if the user
        // had pressed it. Without a focus nothing is sent.
        if (QWidget* focus = QApplication::focusWidget()) {
            const int key = id == QLatin1String("mnuLeft") ? Qt::Key_Up : Qt::Key_Down;
            // Posted events belong to Qt, which deletes them after delivery; they must therefore
            // be created with new.
            QApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            QApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        }
        break;
    case Action::ViewLargeIcons:
    case Action::ViewSmallIcons:
    case Action::ViewList:
    case Action::ViewDetails: {
        const Action a = StelmarRules::ActionOf(id, sCurKind);
        tvwPM->ShowList();
        tvwPM->SetListViewMode(a == Action::ViewLargeIcons   ? Explorer::View::LargeIcons
                               : a == Action::ViewSmallIcons ? Explorer::View::SmallIcons
                               : a == Action::ViewList       ? Explorer::View::List
                                                             : Explorer::View::Details);
        break;
    }
    case Action::Refresh:
        RefreshView();
        break;
    case Action::PartsManual:
        OpenPartsManual();
        break;
    case Action::RollUpAll:
        if (rollUpAllHook())
            rollUpAllHook()(this);
        else
            mpMultRollUp(this, QString());
        break;
    }
}

// Gives the row a command should act on, or 0 for none. The list's selection counts if the list
// was used last, otherwise the current row.
qint32 frmStelmar::SelectedRow() const
{
    qint32 row = 0;
    if (sCurSource == QLatin1String("L")) {
        const qint32 item = tvwPM->SelectedItem();
        if (item == 0)
            return 0;   // nothing selected in the list: nothing to act on
        row = tvwPM->ItemKey(item).mid(3).toInt();
    } else {
        row = lCurRow;
    }
    // Without a usable row the first part stands in, if row 2 holds one. The row count is tested
    // first, so Row(2) is not asked for in a shorter table.
    if (!aNodes.HasRow(row) || row == 0)
        row = aNodes.lNodes() >= 2 && aNodes.Row(2).kind == PartNodes::kPart ? 2 : 0;
    return row;
}

// Copies the dialog's fields into the table row, so the panes can show them without reading the
// database again. The key is not copied: NewPart sets it itself, and an edited part keeps its own.
void frmStelmar::takeOver(PartNodeEntry& e, const frmPartsDetail& dlg)
{
    e.text = dlg.fptDescription->Text();
    e.onHand = float(dlg.fpdOnHand->Value());
    e.onOrder = float(dlg.fpdOnOrder->Value());
    e.onReserve = float(dlg.fpdReserve->Value());
    e.physicalCount = float(dlg.fpdPhyCount->Value());
    e.averageCost = float(dlg.fpddUnitAvg->Value());
    e.location = PartNodes::LocationText(dlg.fptBldg->Text(), dlg.fptFloor->Text(), dlg.fptRoom->Text(),
                                         dlg.fptLocation->Text());
}

void frmStelmar::NewPart()
{
    frmPartsDetail dlg(this);
    dlg.setWindowTitle(QStringLiteral("New Part"));
    dlg.bNew = true;
    dlg.fptID->setEnabled(true);
    dlg.exec();
    // A part without a code could not be found again in the table, so it is not added.
    if (dlg.bCancel || dlg.fptID->Text().isEmpty())
        return;
    PartNodeEntry e;
    e.kind = PartNodes::kPart;
    e.key = dlg.fptID->Text();
    takeOver(e, dlg);
    aNodes.Append(std::move(e));
    // Above the list limit the tree is left as it is, and the new part appears there at the next
    // Refresh, which rebuilds it in any case.
    if (!bTooManyParts)
        BuildTree();
}

// Checks the kind again, because the row is handed in by number. The code field is filled and
// locked, so the dialog edits this part and no other.
void frmStelmar::EditPart(qint32 row)
{
    if (aNodes.Row(row).kind != PartNodes::kPart)
        return;
    frmPartsDetail dlg(this);
    dlg.fptID->SetText(aNodes.Row(row).key);
    dlg.fptID->setEnabled(false);
    dlg.exec();
    if (dlg.bCancel)
        return;
    takeOver(aNodes.Row(row), dlg);
    if (!bTooManyParts) {
        BuildTree();
        ListAllParts();
    }
}

void frmStelmar::EditSelectedPart()
{
    if (sCurKind != PartNodes::kPart)
        return;
    const qint32 row = SelectedRow();
    if (row > 0)
        EditPart(row);
}

// Opens the manual transactions for the selected part, then brings the table and the list up to
// date for the parts that moved.
void frmStelmar::OpenPartsManual()
{
    if (sCurKind != PartNodes::kPart)
        return;
    const qint32 row = SelectedRow();
    if (row == 0)
        return;
    // Copied out of the row, so the text does not depend on the table while the window is open.
    const QString part = aNodes.Row(row).key;
    QString moved = partsManualHook() ? partsManualHook()(this, part) : ShowPartsManualMoved(this, part);
    // ShowPartsManualMoved has already cut its last comma, but a replacement function may hand
    // over 'A','B', with one.
    if (moved.endsWith(QLatin1Char(',')))
        moved.chop(1);
    // Must come before the listing, so that the list shows the table as this call leaves it.
    LoadPTRefresh(moved);
    ListAllParts();
}

// Redraws both panes from aNodes and does not read the parts again; changes made elsewhere do not
// appear through it.
void frmStelmar::RefreshView()
{
    if (!bTooManyParts)
        lblTitle(1)->setText(QStringLiteral("Please wait..."));
    BuildTree();
    // Cleared before the listing, because ListAllParts may put a message there that has to stay.
    if (!bTooManyParts)
        lblTitle(1)->setText(QString());
    ListAllParts();
}

// Each call makes another window, without a parent.
void frmStelmar::mpStelmar()
{
    auto* f = new frmStelmar;
    // A window that never loaded (no main window) is ours to free.
    if (!f->Show() && !f->IsLoaded())
        delete f;
}

void frmStelmar::RegisterCommands(CommandTable& table)
{
    // The table keeps the function and runs it when the command is chosen. It can do so because
    // mpStelmar is static and needs no window to exist.
    table.Set(QStringLiteral("mnuStelmar"), mpStelmar);
}

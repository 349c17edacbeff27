// The controls at work, a page each, with every signal they raise written
// to the log below in the order it arrives:
// - one spread grid with a column of every cell type, and the input fields:
//   type, tab through, pick from the lists, tick the boxes, press the buttons;
// - the explorer: a tree of stores and bins beside a list of parts in its four
//   views, chosen from a tool bar on the page; drag a part onto a bin (other
//   nodes refuse it), drag the splitter, right-click, use the keys;
// - tool bars and a menu bar on a plain widget, with a two-state tool;
// - a small record dialog on the record state: change a field, then Close,
//   the close box or Escape ask whether to save.
#include "core/RecordState.h"
#include "core/modTavrin.h"
#include "widgets/Explorer.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

using CellType = SpreadGrid::CellType;
using Say = std::function<void(const QString&)>;

QString at(int col, int row) { return QStringLiteral("(%1, %2)").arg(col).arg(row); }

// Sets up ten data columns and fills rows 1 to 8 of 20. Row 0 holds the headings, and column 0
// stands outside the data but has a width too, which is why widths has 11 entries and heads only
// 10.
void fillGrid(SpreadGrid* g)
{
    g->SetRedraw(false);
    g->SetMaxCols(10);
    g->SetMaxRows(20);
    const QStringList heads{"Edit (10, upper)", "Static", "Date", "Time", "Number", "Check", "Button",
                            "List", "Editable list", "Hidden"};
    const QList<double> widths{5, 15, 14, 13, 13, 11, 7, 6, 11, 13, 8};
    for (int c = 1; c <= heads.size(); ++c)
        g->SetText(c, 0, heads[c - 1]);
    for (int c = 0; c < widths.size(); ++c)
        g->SetColWidth(c, widths[c]);
    g->SetColCellType(1, CellType::Edit(10, true));
    g->SetColCellType(2, CellType::Static());
    g->SetColCellType(3, CellType::Date());
    g->SetColCellType(4, CellType::Time());
    g->SetColCellType(5, CellType::Number(2, -999999, 999999));
    g->SetColCellType(6, CellType::CheckBox());
    g->SetColCellType(7, CellType::Button("..."));
    g->SetColCellType(8, CellType::ComboBox("TRADE\tTOOL\tPART\tLABOR\tT-TYPE\tOTHER"));
    g->SetColCellType(9, CellType::ComboBox("JPEG\tBitmap", true));
    const QStringList kinds{"TRADE", "TOOL", "PART", "LABOR"};
    // The values are derived from the row number. Row 3 reads CODE-3, 12/3/26, 10:30, 3.75,
    // checked, LABOR and JPEG; row 4 wraps round to TRADE, since 4 % 4 is 0.
    for (int r = 1; r <= 8; ++r) {
        g->SetText(1, r, QStringLiteral("CODE-%1").arg(r));
        g->SetText(2, r, QStringLiteral("Description %1").arg(r));
        g->SetForeColor(2, r, QColor(128, 128, 128));
        g->SetText(3, r, QStringLiteral("12/%1/26").arg(r));
        g->SetText(4, r, QStringLiteral("%1:30").arg(7 + r));
        g->SetText(5, r, QString::number(r * 1.25));
        g->SetChecked(6, r, r % 2);
        g->SetText(8, r, kinds[r % kinds.size()]);
        g->SetText(9, r, r % 2 ? "JPEG" : "Bitmap");
        g->SetText(10, r, QStringLiteral("hidden %1").arg(r));
    }
    // This has to follow the loop, which would otherwise write CODE-3 back over the marker text.
    g->SetLock(1, 3, true);
    g->SetBackColor(1, 3, QColor(192, 192, 192));
    g->SetText(1, 3, "LOCKED");
    g->SetColHidden(10, true);
    g->SetRedraw(true);
    g->SetActiveCell(1, 1);
}

// Puts the grid beside the input fields and logs what they raise. The handlers capture by value,
// so each keeps its own copy of say and stays valid after this function returns; the widget given
// as context ends the connection when it is destroyed. The grid is filled before its signals are
// connected, so filling it logs nothing.
QWidget* gridAndFieldsPage(const Say& say)
{
    auto* grid = new SpreadGrid;
    fillGrid(grid);
    QObject::connect(grid, &SpreadGrid::Change, grid, [=](int c, int r) {
        say("grid Change " + at(c, r) + " = \"" + grid->Text(c, r) + "\"");
    });
    QObject::connect(grid, &SpreadGrid::Click, grid, [=](int c, int r) { say("grid Click " + at(c, r)); });
    QObject::connect(grid, &SpreadGrid::DblClick, grid, [=](int c, int r) { say("grid DblClick " + at(c, r)); });
    QObject::connect(grid, &SpreadGrid::RightClick, grid,
                     [=](int c, int r, const QPoint&) { say("grid RightClick " + at(c, r)); });
    QObject::connect(grid, &SpreadGrid::LeaveCell, grid, [=](int c, int r, int nc, int nr, bool&) {
        say("grid LeaveCell " + at(c, r) + " -> " + at(nc, nr));
    });
    QObject::connect(grid, &SpreadGrid::ButtonClicked, grid,
                     [=](int c, int r) { say("grid ButtonClicked " + at(c, r)); });
    QObject::connect(grid, &SpreadGrid::CheckToggled, grid, [=](int c, int r, bool on) {
        say("grid CheckToggled " + at(c, r) + (on ? " on" : " off"));
    });
    QObject::connect(grid, &SpreadGrid::ColWidthChange, grid, [=](int c) {
        say(QStringLiteral("grid ColWidthChange %1 = %2 units").arg(c).arg(grid->ColWidth(c)));
    });
    QObject::connect(grid, &SpreadGrid::InvalidInput, grid, [=](int c, int r, const QString& t) {
        say("grid InvalidInput " + at(c, r) + " \"" + t + "\" (old text kept)");
    });

    auto* fptCode = new fpText;
    fptCode->SetMaxLength(12);
    fptCode->SetUpperCase(true);
    fptCode->SetButtonStyle(fpField::LookupButton);
    auto* fptPri = new fpText;
    fptPri->SetDigitsOnly(true);
    fptPri->SetButtonStyle(fpField::SpinButtons);
    auto* lblPriDesc = new fpLabel;
    auto* fpdAssigned = new fpDateTime;
    auto* fpdDate = new fpDateTime;
    fpdDate->SetMode(fpDateTime::Mode::Date);
    auto* fpddCost = new fpDoubleSingle;
    fpddCost->SetDecimals(2);
    fpddCost->SetRange(-999999, 999999);
    fpddCost->SetSpinStep(0.5);
    fpddCost->SetButtonStyle(fpField::SpinButtons);
    auto* fptDisabled = new fpText;
    fptDisabled->SetText("disabled");
    fptDisabled->setEnabled(false);

    const QList<std::pair<QString, fpField*>> fields{{"fptCode", fptCode},       {"fptPri", fptPri},
                                                     {"lblPriDesc", lblPriDesc}, {"fpdAssigned", fpdAssigned},
                                                     {"fpdDate", fpdDate},       {"fpddCost", fpddCost}};
    for (const auto& [name, f] : fields) {
        // A plain local, because a lambda cannot capture a structured binding before C++20.
        const QString n = name;
        QObject::connect(f, &fpField::Change, f, [=] { say(n + " Change"); });
        QObject::connect(f, &fpField::ButtonHit, f, [=](int b) { say(n + QStringLiteral(" ButtonHit %1").arg(b)); });
        QObject::connect(f, &fpField::LostFocus, f, [=] { say(n + " LostFocus"); });
        QObject::connect(f, &fpField::InvalidInput, f,
                         [=](const QString& t) { say(n + " InvalidInput \"" + t + "\" (old value kept)"); });
    }
    // The key code arrives by reference: setting it to 0 marks Enter (13) as dealt with, while
    // other keys pass through unchanged.
    QObject::connect(fptCode, &fpField::KeyPress, fptCode, [=](int& code) {
        if (code == 13) {
            say("fptCode Enter consumed");
            code = 0;
        }
    });
    // Works out the new priority from the text: the up button adds 1, another button code takes 1
    // off, and the result is held to 0..99. From "3", down gives 2; an empty text reads as 0, so
    // down gives 0 and up gives 1. The log line for the press comes first, because that connection
    // was made earlier. fpddCost has no such handler: its step and range are given to the field
    // itself.
    QObject::connect(fptPri, &fpField::ButtonHit, fptPri, [=](int b) {
        const int v = qBound(0, fptPri->Text().toInt() + (b == fpField::kButtonUp ? 1 : -1), 99);
        fptPri->SetText(QString::number(v));
    });
    // An empty priority gives an empty label rather than the bare word "Priority".
    QObject::connect(fptPri, &fpField::Change, fptPri,
                     [=] { lblPriDesc->SetText(fptPri->Text().isEmpty() ? "" : "Priority " + fptPri->Text()); });

    // The starting values come after the connections, so a Change raised by them reaches the
    // handlers and can fill lblPriDesc; main() clears the log lines this may leave.
    fptCode->SetText("ADMIN");
    fptPri->SetText("3");
    fpdAssigned->SetValue(QDateTime(QDate(2026, 12, 26), QTime(8, 0)));
    fpdDate->SetValue(QDateTime(QDate(2026, 12, 31), QTime()));
    fpddCost->SetValue(12.5);

    auto* form = new QFormLayout;
    form->addRow("Code (lookup, Enter consumed):", fptCode);
    form->addRow("Priority (digits, spin):", fptPri);
    form->addRow("Description (label):", lblPriDesc);
    form->addRow("Assigned (date-time):", fpdAssigned);
    form->addRow("Due (short date):", fpdDate);
    form->addRow("Cost (2 decimals, spin 0.5):", fpddCost);
    form->addRow("Disabled:", fptDisabled);
    auto* fieldsBox = new QGroupBox("Fields");
    fieldsBox->setLayout(form);

    auto* page = new QWidget;
    auto* top = new QHBoxLayout(page);
    top->addWidget(grid, 3);
    top->addWidget(fieldsBox, 2);
    return page;
}

// A square of one colour with a letter, for the demo's images.
QIcon swatch(const QColor& colour, int size, QChar letter)
{
    QPixmap p(size, size);
    // A new pixmap's contents are undefined until it is filled.
    p.fill(colour);
    QPainter painter(&p);
    painter.setPen(Qt::white);
    painter.drawText(p.rect(), Qt::AlignCenter, QString(letter));
    return QIcon(p);
}

const char* paneName(Explorer::Pane pane) { return pane == Explorer::Pane::Tree ? "tree" : "list"; }

// Stores with their bins in the tree; the list shows the parts of the node
// clicked. A part dragged onto a bin moves there; the other nodes refuse it.
QWidget* explorerPage(const Say& say)
{
    // The layout must be in place before AddToolBar() below, because the host puts the bar in the
    // menu-bar place of the page's existing layout.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* explorer = new Explorer;
    layout->addWidget(explorer, 1);

    // The view tools, a tool bar of the page itself.
    auto* tools = new ToolBarHost(page);
    // The order is part of the logic: the click handler casts the index in this list to
    // Explorer::View, so an entry moved here would switch to another view.
    const QList<std::pair<QString, QString>> views{{"mnuIconsLarge", "Large Icons"},
                                                   {"mnuIconsSmall", "Small Icons"},
                                                   {"mnuIconsList", "List"},
                                                   {"mnuIconsDetails", "Details"}};
    tools->AddToolBar(QStringLiteral("View"), page);
    for (const auto& [id, caption] : views) {
        tools->AddTool(id, ToolBarHost::ToolType::StateButton, caption);
        tools->SetGroup(id, QStringLiteral("views"));
        // Without this, a click on the button that is down could release it and leave no view
        // marked.
        tools->SetGroupAllowAllUp(id, false);
        tools->BarAppend(QStringLiteral("View"), id);
    }
    // SetState() raises no ToolClick, so this only presses the button; the explorer is set to the
    // same view separately, further down.
    tools->SetState(QStringLiteral("mnuIconsDetails"), true);
    QObject::connect(tools, &ToolBarHost::ToolClick, explorer, [=](const QString& id) {
        for (int v = 0; v < views.size(); ++v)
            if (views[v].first == id)
                explorer->SetListViewMode(Explorer::View(v));
        say("tool bar ToolClick " + id);
    });

    explorer->SetImage(Explorer::ImageList::Tree, "store", swatch(QColor(0, 90, 160), 16, 'S'));
    explorer->SetImage(Explorer::ImageList::Tree, "bin", swatch(QColor(0, 140, 70), 16, 'B'));
    explorer->SetImage(Explorer::ImageList::LargeIcons, "part", swatch(QColor(170, 90, 0), 32, 'P'));
    explorer->SetImage(Explorer::ImageList::SmallIcons, "part", swatch(QColor(170, 90, 0), 16, 'P'));
    explorer->SetTitlesVisible(true);
    explorer->Title(Explorer::Pane::Tree)->setText(QStringLiteral("Stores"));
    explorer->SetSplitterPosition(3000);
    explorer->SetDragEnabled(Explorer::Pane::List, true);
    explorer->SetColumnSet("parts", {{"Part ID", 1400}, {"Description", 2800}, {"On Hand", 1100, Qt::AlignRight}});
    explorer->SetListViewMode(Explorer::View::Details);

    // The parts of each bin: id, description, on hand.
    struct Part {
        QString id, description, onHand;
        qint32 bin;
    };
    // Shared by the lambdas below: each captures the pointer by value, so they see the same list,
    // a drop can change it, and it lives as long as the last of them.
    auto parts = std::make_shared<QList<Part>>();
    explorer->BeginUpdate();
    // Builds 3 stores of 4 bins with 5 parts each, 60 parts in all. Store 2, bin 3, part 4 becomes
    // P-234, "Filter 430 mm", with 12 on hand. Each part keeps the number AddNode() returned for
    // its bin, and that number alone says where the part lies.
    for (int s = 1; s <= 3; ++s) {
        const qint32 store = explorer->AddNode(0, QStringLiteral("ST%1").arg(s), QStringLiteral("Store %1").arg(s),
                                               "store", QStringLiteral("store"));
        for (int b = 1; b <= 4; ++b) {
            const qint32 bin = explorer->AddNode(store, QString(), QStringLiteral("Bin %1-%2").arg(s).arg(b), "bin",
                                                 QStringLiteral("bin"));
            for (int p = 1; p <= 5; ++p)
                parts->append({QStringLiteral("P-%1%2%3").arg(s).arg(b).arg(p),
                               QStringLiteral("Filter %1 mm").arg(100 * p + 10 * b), QString::number(p * b), bin});
        }
        explorer->SetExpanded(store, s == 1);
    }
    explorer->EndUpdate();

    // The list: the parts in the clicked bin, or in every bin of the clicked store.
    auto list = [=](qint32 node) {
        explorer->ClearItems();
        explorer->BeginUpdate();
        // The item key carries the index into parts, as in "PT 17", so that a drop can find the
        // record again. This holds because parts are never removed or reordered once the page is
        // built.
        for (int i = 0; i < parts->size(); ++i) {
            const Part& p = parts->at(i);
            // A bin matches by its own number, a store through the parent of the part's bin, so a
            // click on a store gathers the parts of its four bins, 20 at the start.
            if (p.bin == node || explorer->NodeParent(p.bin) == node)
                explorer->AddItem(QStringLiteral("PT %1").arg(i), p.id, "part", "part", {p.description, p.onHand});
        }
        explorer->EndUpdate();
        explorer->Title(Explorer::Pane::List)->setText(explorer->NodeText(node));
    };
    // Accepts a drag only from the list onto a tree node tagged "bin"; stores, and drops within
    // the list, are refused. The Dropped handler relies on this when it records the target node as
    // the part's new bin.
    explorer->SetDropCheck([=](Explorer::Pane from, qint32, Explorer::Pane to, qint32 target) {
        return from == Explorer::Pane::List && to == Explorer::Pane::Tree &&
               explorer->NodeTag(target).toString() == QLatin1String("bin");
    });
    QObject::connect(explorer, &Explorer::Dropped, explorer, [=](Explorer::Pane, qint32 item, Explorer::Pane, qint32 bin) {
        // mid(3) skips "PT ", so "PT 17" gives index 17.
        const int index = explorer->ItemKey(item).mid(3).toInt();
        (*parts)[index].bin = bin;
        say(QStringLiteral("explorer Dropped item %1 (%2) on node %3 (%4)")
                .arg(item).arg(explorer->ItemText(item)).arg(bin).arg(explorer->NodeText(bin)));
        // Comes last because refilling clears the items, and the log line above still needs the
        // item's text. A part moved out of the bin being shown disappears from the list.
        list(explorer->SelectedNode());
    });
    QObject::connect(explorer, &Explorer::NodeClick, explorer, [=](qint32 n) {
        say(QStringLiteral("explorer NodeClick %1 (%2)").arg(n).arg(explorer->NodeText(n)));
        list(n);
    });
    QObject::connect(explorer, &Explorer::NodeDoubleClick, explorer,
                     [=](qint32 n) { say(QStringLiteral("explorer NodeDoubleClick %1").arg(n)); });
    QObject::connect(explorer, &Explorer::NodeExpanded, explorer,
                     [=](qint32 n) { say(QStringLiteral("explorer NodeExpanded %1").arg(n)); });
    QObject::connect(explorer, &Explorer::NodeCollapsed, explorer,
                     [=](qint32 n) { say(QStringLiteral("explorer NodeCollapsed %1").arg(n)); });
    QObject::connect(explorer, &Explorer::ItemClick, explorer, [=](qint32 i) {
        say(QStringLiteral("explorer ItemClick %1 (%2)").arg(i).arg(explorer->ItemText(i)));
    });
    QObject::connect(explorer, &Explorer::ItemDoubleClick, explorer,
                     [=](qint32 i) { say(QStringLiteral("explorer ItemDoubleClick %1").arg(i)); });
    QObject::connect(explorer, &Explorer::ColumnClick, explorer,
                     [=](int c) { say(QStringLiteral("explorer ColumnClick %1 (nothing sorts)").arg(c)); });
    QObject::connect(explorer, &Explorer::ContextMenu, explorer, [=](Explorer::Pane pane, const QPoint& at) {
        say(QStringLiteral("explorer ContextMenu in the %1 at %2, %3").arg(paneName(pane)).arg(at.x()).arg(at.y()));
    });
    QObject::connect(explorer, &Explorer::SplitterMoved, explorer,
                     [=](int twips) { say(QStringLiteral("explorer SplitterMoved to %1 twips").arg(twips)); });
    return page;
}

// A plain widget with a menu bar and two tool bars of one tool bar host.
QWidget* toolBarPage(const Say& say)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* text = new QPlainTextEdit(QStringLiteral("The bars above belong to this page, not to a main window."));
    layout->addWidget(text, 1);
    auto* host = new ToolBarHost(page);
    using Type = ToolBarHost::ToolType;
    // Tools come first, then menus and bars: MenuAppend() and BarAppend() fail for an unknown id,
    // and their results are ignored here, so a wrong order would only show as a missing entry.
    host->AddTool("mnuFile", Type::Menu, "&File");
    host->AddTool("mnuView", Type::Menu, "&View");
    host->AddTool("mnuPrint", Type::Button, "&Print");
    host->AddTool("mnuExit", Type::Button, "E&xit");
    host->AddTool("mnuPan", Type::StateButton, "Pan");
    host->AddTool("mnuZoomIn", Type::Button, "Zoom In");
    host->AddTool("mnuZoomOut", Type::Button, "Zoom Out");
    host->SetToolTip("mnuPan", "Pan (two-state)");
    host->MenuAppend("mnuFile", "mnuPrint");
    host->MenuAppendSeparator("mnuFile");
    host->MenuAppend("mnuFile", "mnuExit");
    host->MenuAppend("mnuView", "mnuPan");
    host->MenuAppend("mnuView", "mnuZoomIn");
    host->MenuAppend("mnuView", "mnuZoomOut");
    // A bar has to be added before BarAppend() can name it. mnuPrint, mnuPan and the zoom tools
    // stand in both a menu and a tool bar, through one shared action each.
    host->AddMenuBar("Menu", page);
    host->BarAppend("Menu", "mnuFile");
    host->BarAppend("Menu", "mnuView");
    host->AddToolBar("Main", page);
    host->BarAppend("Main", "mnuPrint");
    host->AddToolBar("Image", page);
    host->BarAppend("Image", "mnuPan");
    host->BarAppendSeparator("Image");
    host->BarAppend("Image", "mnuZoomIn");
    host->BarAppend("Image", "mnuZoomOut");
    QObject::connect(host, &ToolBarHost::ToolClick, page, [=](const QString& id) {
        say("tool bar ToolClick " + id + (host->Type(id) == Type::StateButton ? (host->State(id) ? " (down)" : " (up)") : ""));
        // The state has already changed when the click arrives, so Pan down switches Zoom In off
        // and Pan up switches it on again. One call is enough for the View menu and the Image bar,
        // as both show the same action.
        if (id == QLatin1String("mnuPan"))
            host->SetEnabled("mnuZoomIn", !host->State(id));
    });
    return page;
}

// A part as it is stored; the example dialog edits a copy.
struct StoredPart {
    QString description = QStringLiteral("Filter, pleated");
    QString onHand = QStringLiteral("12");
};

// A modal record dialog on the record state: Save writes and stays open,
// Close (and the close box, and Escape) asks when something changed.
class PartDialog : public QDialog {
public:
    // Fills the fields, marks the record clean and only then connects Change, so that loading does
    // not count as an edit. stored is held by reference and must outlive the dialog; it stays
    // untouched until SavePart() runs.
    PartDialog(StoredPart& stored, Say say, QWidget* parent) : QDialog(parent), m_stored(stored), m_say(std::move(say))
    {
        setWindowTitle(QStringLiteral("Part P-100"));
        auto* form = new QFormLayout;
        fptDescription = new fpText;
        fpdOnHand = new fpDoubleSingle;
        fpdOnHand->SetDecimals(2);
        form->addRow(QStringLiteral("Description:"), fptDescription);
        form->addRow(QStringLiteral("On Hand:"), fpdOnHand);
        auto* cmdOK = new QPushButton(QStringLiteral("Save"));
        auto* cmdCancel = new QPushButton(QStringLiteral("Close"));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cmdOK);
        buttons->addWidget(cmdCancel);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addLayout(buttons);
        fptDescription->SetText(m_stored.description);
        fpdOnHand->SetText(m_stored.onHand);
        record.MarkClean();
        connect(fptDescription, &fpField::Change, this, [this] { record.MarkDirty(); });
        connect(fpdOnHand, &fpField::Change, this, [this] { record.MarkDirty(); });
        connect(cmdOK, &QPushButton::clicked, this, [this] {
            // MarkSaved() depends on the result, so a save that reported failure would not be
            // marked as done.
            if (SavePart())
                record.MarkSaved();
        });
        connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
        RecordState::RouteClose(this, [this] { cmdCancel_Click(); });
    }

    RecordState record;

private:
    // Copies the fields into the stored part. The Save button calls it directly, and AskToSave()
    // receives it as a callback; both go by the result, which is true in each case here because a
    // copy in memory has nothing to report.
    bool SavePart()
    {
        m_stored.description = fptDescription->Text();
        m_stored.onHand = fpdOnHand->Text();
        m_say("record dialog: saved \"" + m_stored.description + "\", " + m_stored.onHand);
        return true;
    }
    void cmdCancel_Click()
    {
        // Indexed by the numeric value of the answer, so the order must follow
        // RecordState::Answer, and a new answer needs a text here or the index runs past the end.
        static const char* names[] = {"unchanged", "saved", "not saved", "discarded", "cancelled: the dialog stays"};
        const RecordState::Answer a = record.AskToSave(QStringLiteral("P-100"), [this] { return SavePart(); });
        m_say(QStringLiteral("record dialog Close: ") + names[int(a)]);
        // Each answer but Cancelled ends the exec() in recordPage(), even when the edits are
        // discarded. The result code is not looked at there; record.bSaved is.
        if (a != RecordState::Answer::Cancelled)
            accept();
    }

    StoredPart& m_stored;
    Say m_say;
    fpText* fptDescription = nullptr;
    fpDoubleSingle* fpdOnHand = nullptr;
};

// Shows the stored part and opens the dialog on it. The part lives in a shared pointer captured by
// show and by the click handler, so it lasts as long as the connection and longer than a dialog
// that refers to it.
QWidget* recordPage(const Say& say)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto stored = std::make_shared<StoredPart>();
    auto* shown = new QLabel;
    auto show = [=] { shown->setText("Stored: \"" + stored->description + "\", on hand " + stored->onHand); };
    auto* open = new QPushButton(QStringLiteral("Edit part P-100..."));
    layout->addWidget(open);
    layout->addWidget(shown);
    layout->addStretch(1);
    show();
    QObject::connect(open, &QPushButton::clicked, page, [=] {
        // Each click makes a new dialog on the stack: exec() blocks until it closes, and its
        // record can still be asked afterwards whether something was written.
        PartDialog dlg(*stored, say, page);
        dlg.exec();
        say(dlg.record.bSaved ? "record dialog closed: written from it" : "record dialog closed: nothing written");
        show();
    });
    return page;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before a widget or pixmap is made; being declared before window, it is also
    // destroyed after it.
    QApplication app(argc, argv);
    gsAppTitle = QStringLiteral("Tavrin ");
    QWidget window;
    window.setWindowTitle(QStringLiteral("Controls"));
    auto* log = new QPlainTextEdit;
    log->setReadOnly(true);
    log->setMaximumBlockCount(500);
    // Captures the pointer to the log, not the widget, so the copies held by the handlers on the
    // pages write to the same log.
    const Say say = [log](const QString& line) { log->appendPlainText(line); };

    auto* pages = new QTabWidget;
    pages->addTab(gridAndFieldsPage(say), QStringLiteral("Grid and fields"));
    pages->addTab(explorerPage(say), QStringLiteral("Explorer"));
    pages->addTab(toolBarPage(say), QStringLiteral("Tool bars"));
    pages->addTab(recordPage(say), QStringLiteral("Record dialog"));
    // Drops what the pages may have logged while they set their starting values.
    log->clear();

    // The pages and the log were made without a parent; adding them to this layout hands them to
    // window, which then owns them.
    auto* all = new QVBoxLayout(&window);
    all->addWidget(pages, 3);
    all->addWidget(new QLabel("Signals, in the order they arrive:"));
    all->addWidget(log, 1);
    window.resize(1280, 720);
    window.show();
    return app.exec();
}

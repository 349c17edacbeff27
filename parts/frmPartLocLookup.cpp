/*
 * Shows stock locations in a grid and hands the ticked one, or a FROM and TO pair, back through
 * the dialog's public members. The caller sets sMode and the ids before showing it; the first
 * showing queues Form_Activate, which sets the captions, lays out the columns, fills the rows and
 * then ticks the locations passed in. Clicks copy the id and description from two hidden columns
 * into the results, and OK or Cancel sets bCancel and closes. Since sMode decides the query, the
 * visible columns and the checks, it must not change while the dialog is open.
 */
#include "parts/frmPartLocLookup.h"

#include "core/HelpPages.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCols = 12;
// Columns 11 and 12 are hidden in every mode; they carry the plain location id and description
// that a click reads back, so the visible text need not be taken apart.
constexpr int kColLocId = 11;
constexpr int kColLocDesc = 12;

const char* const kHeadings[kCols] = {"Select", "", "Location", "Site-Bldg-Floor-Room", "Qty on Hand",
                                      "Qty on Reserve", "Stock", "Bin No.", "Storage", "Commodity Code", "", ""};

QString field(const QString& name, qint16 inst) { return goDB().GetField(name, inst); }

} // namespace

// Only what is the same in every mode is built here, because the caller sets sMode after
// construction; the rest waits for Form_Activate.
frmPartLocLookup::frmPartLocLookup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPartLocLookup"));
    HelpPages::SetPage(this, QStringLiteral("stelmar.html"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    lblMode = new QLabel(this);
    lblComment = new QLabel(this);
    lblComment->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spdMultParts = new SpreadGrid(this);
    spdMultParts->SetMaxCols(kCols);
    spdMultParts->SetMaxRows(0);
    spdMultParts->SetEnterAction(SpreadGrid::EnterAction::None);
    lblQty = new QLabel(QStringLiteral("On-Hand Quantity:"), this);
    fplQty = new fpDoubleSingle(this);
    fplQty->SetDecimals(0);
    fplQty->SetRange(-99999999, 99999999);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lblMode, 1);
    top->addWidget(lblComment);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblQty);
    bottom->addWidget(fplQty);
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(spdMultParts, 1);
    all->addLayout(bottom);
    resize(modZTQ::TwipsToPixels(9600), modZTQ::TwipsToPixels(4800));

    // Row 0 is the heading row. Grid columns count from 1 and the array from 0, hence c - 1.
    for (int c = 1; c <= kCols; ++c)
        spdMultParts->SetText(c, 0, QString::fromLatin1(kHeadings[c - 1]));
    // One entry more than there are columns: index 0 is the width of the row header.
    const double widths[kCols + 1] = {3, 6, 6, 34, 22, 10, 10, 8, 8, 10, 14, 10, 10};
    for (int c = 0; c <= kCols; ++c)
        spdMultParts->SetColWidth(c, widths[c]);
    // Only the check boxes take input; the stock figures are shown.
    for (int c = 3; c <= kCols; ++c)
        spdMultParts->SetColCellType(c, SpreadGrid::CellType::Static());

    connect(spdMultParts, &SpreadGrid::Click, this, &frmPartLocLookup::spdMultParts_Click);
    connect(fplQty, &fpField::Change, this, &frmPartLocLookup::fplQty_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmPartLocLookup::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPartLocLookup::cmdCancel_Click);
}

frmPartLocLookup::~frmPartLocLookup() = default;

void frmPartLocLookup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer runs the fill from the event loop, after this show event has been dealt with.
    // The flag is cleared in Form_Activate, not here, so two quick showings may queue it twice and
    // the second call returns at once.
    if (m_bFirstActivate)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmPartLocLookup::Form_Activate()
{
    if (!m_bFirstActivate)
        return;
    // Cleared before the yield below, which runs the message loop and could otherwise let a second
    // activation start the fill again.
    m_bFirstActivate = false;
    spdMultParts->SetMaxRows(0);
    platform::yield();
    if (sMode == QLatin1String("SELECT")) {
        lblMode->setText(QStringLiteral("What location will the part be picked from?"));
        setWindowTitle(QStringLiteral("Multiple Locations for Part: ") + sPartID);
    } else if (sMode == QLatin1String("MOVE")) {
        lblMode->setText(QStringLiteral("Please select the FROM and TO Location to move the part:"));
        setWindowTitle(QStringLiteral("Move Parts Quantity for Part: ") + sPartID);
    } else if (sMode == QLatin1String("PICKLOC")) {
        lblMode->setText(QStringLiteral("Please select a location:"));
        setWindowTitle(QStringLiteral("Multi-location Parts "));
    } else {
        lblMode->setText(QString());
        setWindowTitle(QStringLiteral("Part Details for: ") + sPartID);
    }
    // The order matters: the layout clears the old cells, the fill creates the rows, and only then
    // are there boxes to tick.
    SetupGrid();
    if (sMode == QLatin1String("MOVE"))
        FillMoveGrid();
    else
        FillGrid();
    MarkFromLocation(true, sLocid);
    MarkToLocation(true, sLocid2);
}

void frmPartLocLookup::SetupGrid()
{
    platform::WaitCursor wait;
    spdMultParts->SetRedraw(false);
    spdMultParts->SetMaxCols(kCols);
    // Clears as many rows as the last fill recorded in m_iRowCount, which is 0 on the first run.
    spdMultParts->ClearRange(1, 1, kCols, m_iRowCount);
    // Every column's visibility is set afresh before the mode hides more, so nothing is left over
    // from an earlier layout. "PICKLOC", for example, ends with columns 1, 3 and 4 showing.
    for (int c = 1; c <= kCols; ++c)
        spdMultParts->SetColHidden(c, c >= kColLocId);
    auto hide = [this](std::initializer_list<int> cols) {
        for (int c : cols)
            spdMultParts->SetColHidden(c, true);
    };
    if (sMode == QLatin1String("SELECT"))
        hide({2});
    else if (sMode == QLatin1String("MVIEW"))
        hide({1, 2});
    else if (sMode == QLatin1String("PICKLOC"))
        hide({2, 5, 6, 7, 8, 9, 10, 11});
    else if (sMode == QLatin1String("VIEW"))
        hide({1, 2, 3, 8});
    else if (sMode == QLatin1String("MOVE")) {
        spdMultParts->SetText(1, 0, QStringLiteral("From"));
        spdMultParts->SetText(2, 0, QStringLiteral("To"));
    }
    const bool move = sMode == QLatin1String("MOVE");
    lblQty->setVisible(move);
    fplQty->setVisible(move);
    spdMultParts->SetRedraw(true);
    platform::yield();
}

// Reads all rows into memory first and writes them to the grid in one block afterwards. The mode
// picks the query; `move` only adds the second check box column and leaves out the description
// column.
void frmPartLocLookup::fillRows(bool move)
{
    platform::WaitCursor wait;
    const QString part = modZTQ::SqlEscape(sPartID);
    QString sql;
    if (sMode == QLatin1String("PICKLOC"))
        sql = QStringLiteral("SELECT * FROM TVN_LOCATIONS order by loc_id");
    else if (sMode == QLatin1String("VIEW"))
        sql = QStringLiteral("SELECT * FROM PT where PART_ID = '") + part + QStringLiteral("'");
    else
        sql = Stock::LocationRowsQuery(sPartID);
    const bool view = sMode == QLatin1String("VIEW");
    const bool pick = sMode == QLatin1String("PICKLOC");
    // Columns 3 to 12 of every row, gathered and written as one block.
    constexpr int kFirst = 3;
    // Row after row, ten cells each (columns 3 to 12). Every row must add all ten, blanks
    // included, or later cells slide out of place: column 4 of row 2 is cell 10 + 1 = 11.
    QStringList cells;
    int row = 0;
    {
        clsDBINST q;
        q.sSql(sql);
        while (goDB().SnapshotOK(q.inst)) {
            ++row;
            QString texts[kCols - kFirst + 1];
            // Takes a grid column from 3 to 12 and turns it into an array index, so column 4 goes
            // to texts[1]; a lower column would fall before the array.
            auto put = [&texts](int col, const QString& text) { texts[col - kFirst] = text; };
            // The PT row of "VIEW" has no location.
            const QString loc = view ? QString() : field(QStringLiteral("loc_id"), q.inst);
            const QString desc = field(QStringLiteral("description"), q.inst);
            if (view) {
                put(4, field(QStringLiteral("bl_id"), q.inst) + QLatin1Char('-') + field(QStringLiteral("fl_id"), q.inst) +
                           QLatin1Char('-') + field(QStringLiteral("rm_id"), q.inst));
            } else {
                put(3, loc + QStringLiteral(" - ") + desc);
                put(4, field(QStringLiteral("site_id"), q.inst) + QLatin1Char('-') + field(QStringLiteral("bl_id"), q.inst) +
                           QLatin1Char('-') + field(QStringLiteral("fl_id"), q.inst) + QLatin1Char('-') +
                           field(QStringLiteral("rm_id"), q.inst));
                put(kColLocId, loc);
            }
            // The location list has no stock figures to show, so these cells stay blank under
            // columns that "PICKLOC" hides.
            if (!pick) {
                put(5, field(QStringLiteral("qty_on_hand"), q.inst));
                put(6, field(QStringLiteral("qty_on_reserve"), q.inst));
                put(7, field(QStringLiteral("stock_no"), q.inst));
                if (!view)
                    put(8, field(QStringLiteral("bin_no"), q.inst));
                put(9, field(QStringLiteral("storage"), q.inst));
                put(10, field(QStringLiteral("com_id"), q.inst));
            }
            if (!move)
                put(kColLocDesc, desc);
            for (QString& t : texts)
                cells << std::move(t);
            // Lets waiting messages be handled between rows, so the window can repaint during a
            // long read.
            platform::yield();
            goDB().MoveNext(q.inst);
        }
    }
    spdMultParts->SetRedraw(false);
    // The rows must exist before their cell types and texts are set. Redrawing is off meanwhile,
    // so the grid is painted once at the end.
    spdMultParts->SetMaxRows(row);
    const auto box = SpreadGrid::CellType::CheckBox();
    for (int r = 1; r <= row; ++r) {
        spdMultParts->SetCellType(1, r, box);
        if (move)
            spdMultParts->SetCellType(2, r, box);
    }
    // The width passed here must equal the number of cells gathered per row, 12 - 3 + 1 = 10.
    spdMultParts->SetTexts(kFirst, 1, kCols - kFirst + 1, cells);
    spdMultParts->SetRedraw(true);
    // "PICKLOC" is left out because its list does not depend on a part, so the message would not
    // fit.
    if (!pick && row == 0) {
        lblComment->setText(QStringLiteral("No inventory found for this part."));
        spdMultParts->SetMaxRows(0);
    }
    m_iRowCount = row;
}

void frmPartLocLookup::FillGrid() { fillRows(false); }
void frmPartLocLookup::FillMoveGrid() { fillRows(true); }

// Makes the boxes of one column act as radio buttons by going through all rows. If row 1 is ticked
// and row 3 is clicked, row 1 is cleared and row 3 keeps what the click gave it; `tick` true is
// for the opening, when no click has set the box. An empty location matches no row, so the whole
// column is cleared.
void frmPartLocLookup::mark(int col, bool tick, const QString& location)
{
    spdMultParts->SetRedraw(false);
    for (int r = 1; r <= spdMultParts->MaxRows(); ++r) {
        const bool match = !location.isEmpty() && spdMultParts->Text(kColLocId, r) == location;
        if (!match)
            spdMultParts->SetChecked(col, r, false);
        else if (tick)
            spdMultParts->SetChecked(col, r, true);
    }
    spdMultParts->SetRedraw(true);
}

void frmPartLocLookup::MarkFromLocation(bool tick, const QString& location) { mark(1, tick, location); }

void frmPartLocLookup::MarkToLocation(bool tick, const QString& location)
{
    // "SELECT" hides column 2, so there is no TO box to keep in step.
    if (sMode != QLatin1String("SELECT"))
        mark(2, tick, location);
}

void frmPartLocLookup::spdMultParts_Click(int col, int row)
{
    // A click on the heading row must not be taken for a location, as its cells hold captions.
    if (row < 1)
        return;
    if (col == 1) {
        sLocid = spdMultParts->Text(kColLocId, row);
        sDesc = spdMultParts->Text(kColLocDesc, row);
        MarkFromLocation(false, sLocid);
    } else if (col == 2) {
        sLocid2 = spdMultParts->Text(kColLocId, row);
        sDesc = spdMultParts->Text(kColLocDesc, row);
        MarkToLocation(false, sLocid2);
    }
}

// The cast cannot overflow: the field's range of 99999999 either way fits a qint32, and the field
// is set to no decimals.
void frmPartLocLookup::fplQty_Change() { lPartQty = qint32(fplQty->Value()); }

void frmPartLocLookup::cmdOK_Click()
{
    // Two empty ids are equal as well, so OK without any choice is also refused here. Returning
    // without accept keeps the dialog open.
    if (sMode == QLatin1String("MOVE") && sLocid == sLocid2) {
        modZTQ::ShowMessage(QStringLiteral("You cannot choose the same location for the FROM and TO locations."),
                            QString(), 0);
        return;
    }
    // Set again on each OK, since the same dialog object may have been cancelled before.
    bCancel = false;
    accept();
}

void frmPartLocLookup::cmdCancel_Click()
{
    bCancel = true;
    // The base class is named on purpose: a plain reject() would reach the override below, which
    // calls this method again without end.
    QDialog::reject();
}

// QDialog sends Escape here, so that way out sets bCancel just as the button does.
void frmPartLocLookup::reject() { cmdCancel_Click(); }

/*
 * Edits the back and text colour of each status code in a grid whose cell backgrounds are the
 * working copy. Loading copies gaStatusColors into it, with entry i in row i + 1, and picking a
 * colour changes only the grid. OK writes all rows to TVN_STATUS in one transaction and only then
 * replaces gaStatusColors and the styles, so a failure leaves the shared state as it was. The menu
 * command applies the status colors again once the dialog is gone.
 */
#include "shell/frmStatusColors.h"

#include "core/CommandTable.h"
#include "core/HelpPages.h"
#include "core/MainWindowLink.h"
#include "core/StatusColors.h"
#include "core/clsDB.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/ui.h"
#include "widgets/DialogButtonRow.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The one holder of the replaceable picker, shared by all dialogs. An empty function means that
// the standard colour dialog is used.
frmStatusColors::ColorPicker& picker()
{
    static frmStatusColors::ColorPicker p;
    return p;
}

// An empty result means the user cancelled, which callers must keep apart from choosing black.
std::optional<QColor> pickColor(const QColor& initial, QWidget* owner)
{
    if (picker())
        return picker()(initial, owner);
    const QColor c = QColorDialog::getColor(initial, owner);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

// The colour of a swatch; a cell without a colour of its own reads as `fallback`.
quint32 swatchColor(const SpreadGrid& grid, int col, int row, quint32 fallback)
{
    const QColor c = grid.BackColor(col, row);
    return c.isValid() ? QColorToWinColor(c) : fallback;
}

} // namespace

// The setting stays in force for later dialogs until it is set again; an empty function brings the
// standard dialog back.
void frmStatusColors::SetColorPicker(ColorPicker p)
{
    picker() = std::move(p);
}

frmStatusColors::frmStatusColors(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatusColors"));
    HelpPages::SetPage(this, QStringLiteral("status-colors.html"));
    setWindowTitle(QStringLiteral("Status Code Colors"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* outer = new QVBoxLayout(this);
    fraEmailMess = new QGroupBox(QStringLiteral("Status Colors"), this);
    fraEmailMess->setObjectName(QStringLiteral("fraEmailMess"));
    auto* v = new QVBoxLayout(fraEmailMess);
    Label2 = new QLabel(QStringLiteral("Status Codes"), fraEmailMess);
    Label2->setObjectName(QStringLiteral("Label2"));
    v->addWidget(Label2);

    spdColors = new SpreadGrid(fraEmailMess);
    spdColors->setObjectName(QStringLiteral("spdColors"));
    spdColors->SetMaxCols(7);
    spdColors->SetMaxRows(0);
    spdColors->SetColCellType(ColEnable, SpreadGrid::CellType::CheckBox());
    for (int c : {ColStatus, ColDesc, ColBack, ColFore})
        spdColors->SetColCellType(c, SpreadGrid::CellType::Static());
    spdColors->SetColCellType(ColBackPick, SpreadGrid::CellType::Button(QStringLiteral("...")));
    spdColors->SetColCellType(ColForePick, SpreadGrid::CellType::Button(QStringLiteral("...")));
    // Row 0 carries the headings, so data rows start at 1. The two button columns get empty
    // headings.
    spdColors->SetText(ColEnable, 0, QStringLiteral("Enable"));
    spdColors->SetText(ColStatus, 0, QStringLiteral("Status ID"));
    spdColors->SetText(ColDesc, 0, QStringLiteral("Description"));
    spdColors->SetText(ColBack, 0, QStringLiteral("Back Color"));
    spdColors->SetText(ColBackPick, 0, QString());
    spdColors->SetText(ColFore, 0, QStringLiteral("Text Color"));
    spdColors->SetText(ColForePick, 0, QString());
    spdColors->SetColWidth(0, 0);
    spdColors->SetColHidden(0, true);
    spdColors->SetColWidth(ColEnable, 6);
    spdColors->SetColWidth(ColStatus, 8);
    spdColors->SetColWidth(ColDesc, 22);
    spdColors->SetColWidth(ColBack, 9);
    spdColors->SetColWidth(ColBackPick, 3);
    spdColors->SetColWidth(ColFore, 9);
    spdColors->SetColWidth(ColForePick, 3);
    spdColors->setMinimumSize(520, 260);
    v->addWidget(spdColors, 1);
    outer->addWidget(fraEmailMess);

    cmdOK = DialogButtonRow::Button(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = DialogButtonRow::Button(this, "cmdCancel", QStringLiteral("Close"));
    auto* buttons = new DialogButtonRow({cmdOK, cmdCancel});
    outer->addLayout(buttons);
    // The dialog follows the size its layout asks for and cannot be resized by the user.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmStatusColors::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStatusColors::cmdCancel_Click);
    // The grid reports (col, row) while ShowColorDialog takes (row, col), so the arguments are
    // swapped here. Both signals fire for cells without a colour too; ShowColorDialog filters
    // those out.
    connect(spdColors, &SpreadGrid::ButtonClicked, this, [this](int col, int row) { ShowColorDialog(row, col); });
    connect(spdColors, &SpreadGrid::DblClick, this, [this](int col, int row) { ShowColorDialog(row, col); });

    platform::yield();
    LoadColorsSpread();
}

// Clears 30 rows, fills one per entry and then cuts or extends the grid to the size of the list.
// With 12 entries 12 rows remain; entry index 30 goes to row 31 and makes the grid grow.
void frmStatusColors::LoadColorsSpread()
{
    spdColors->SetRedraw(false);
    spdColors->SetMaxRows(30);
    spdColors->ClearRange(1, 1, 7, 30, true);
    spdColors->SetRedraw(true);

    spdColors->SetRedraw(false);
    for (int i = 0; i < gaStatusColors.size(); ++i) {
        const StatusColorEntry& e = gaStatusColors.at(i);
        // A blank status leaves its row empty but keeps it in place. Closing the gap would break
        // the link between row and index on which SaveColorsSpread relies.
        if (e.status.trimmed().isEmpty())
            continue;
        const int row = i + 1;
        if (row > spdColors->MaxRows())
            spdColors->SetMaxRows(row);
        spdColors->SetText(ColEnable, row, QString::number(e.enable));
        spdColors->SetText(ColStatus, row, e.status);
        spdColors->SetText(ColDesc, row, e.description);
        spdColors->SetBackColor(ColBack, row, WinColorToQColor(e.backColor));
        spdColors->SetBackColor(ColFore, row, WinColorToQColor(e.foreColor));
    }
    spdColors->SetMaxRows(int(gaStatusColors.size()));
    if (!gaStatusColors.isEmpty())
        spdColors->SetActiveCell(ColEnable, 1);
    spdColors->SetRedraw(true);
}

void frmStatusColors::ShowColorDialog(int row, int col)
{
    // Ignores headings and the columns outside the colour range, such as a double-click on the
    // description.
    if (col < ColBack || col > ColForePick || row < 1 || row > spdColors->MaxRows())
        return;
    // A button cell acts on the swatch to its left.
    const int swatch = (col == ColBackPick || col == ColForePick) ? col - 1 : col;
    if (swatch != ColBack && swatch != ColFore)
        return;
    // A cell without a colour of its own starts from black.
    QColor initial = spdColors->BackColor(swatch, row);
    if (!initial.isValid()) {
        initial = QColor(0, 0, 0);
        // The black is put into the cell before the picker opens, so it remains there even when
        // picking is cancelled.
        spdColors->SetBackColor(swatch, row, initial);
    }
    const std::optional<QColor> chosen = pickColor(initial, this);
    if (!chosen)
        return;
    spdColors->SetBackColor(swatch, row, *chosen);
    // Choosing a colour also ticks the row, since only rows with enable 1 get their colours when
    // saved.
    spdColors->SetChecked(ColEnable, row, true);
}

// Returns true only after the commit and the update of the shared list and styles. On false the
// message has been shown and the grid still holds the user's choices for another try.
bool frmStatusColors::SaveColorsSpread()
{
    // Read the grid first; gaStatusColors and the styles change only once
    // every row is stored.
    QList<StatusColorEntry> rows = gaStatusColors;
    for (int i = 0; i < rows.size(); ++i) {
        StatusColorEntry& e = rows[i];
        const int row = i + 1;
        // An empty or unreadable cell counts as 0, that is, not enabled.
        e.enable = spdColors->Text(ColEnable, row).trimmed().toShort();
        // A swatch without a colour keeps the value the entry already had, so saving does not turn
        // it black.
        e.backColor = swatchColor(*spdColors, ColBack, row, e.backColor);
        e.foreColor = swatchColor(*spdColors, ColFore, row, e.foreColor);
    }

    // Every row is written, changed or not, and they stand or fall together.
    clsDBTransaction t;
    for (const StatusColorEntry& e : std::as_const(rows)) {
        // The status is the only text in the statement, so it alone needs escaping; the other
        // values are formatted numbers.
        goDB().sSqlDirect(QStringLiteral("UPDATE TVN_STATUS set  enable_colors = ") + QString::number(e.enable)
                          + QStringLiteral(", Back_Color = ") + QString::number(e.backColor)
                          + QStringLiteral(", Fore_Color = ") + QString::number(e.foreColor)
                          + QStringLiteral(" WHERE status_id = '") + modZTQ::SqlEscape(e.status)
                          + QStringLiteral("'"));
        if (!goDB().bLastDirectOK) {
            // Copied before the rollback, so that the rollback has no chance to replace the text
            // of the failed statement.
            const QString why = goDB().sLastDirectError;
            t.rollback();
            modZTQ::ShowMessage(QStringLiteral("The status colors were not saved."), why, 1);
            return false;
        }
    }
    // A failed commit returns before the shared list and styles are touched, just like a failed
    // statement.
    if (!t.commit()) {
        modZTQ::ShowMessage(QStringLiteral("The status colors were not saved."), t.error(), 1);
        return false;
    }

    // From here on the database holds the new values, and memory follows it.
    gaStatusColors = rows;
    for (const StatusColorEntry& e : std::as_const(rows)) {
        // Any value other than 1 removes the colours from the style, though the chosen colours
        // remain stored for later.
        if (e.enable == 1)
            StatusStyles::Set(e.status, e.backColor, e.foreColor);
        else
            StatusStyles::SetPlain(e.status);
    }
    if (ToolBarHost* atb = MainLink::atbMain())
        atb->SetState(QStringLiteral("mnuStatusCodeColorsOn"), false);
    return true;
}

void frmStatusColors::cmdOK_Click()
{
    // A failed save keeps the dialog open with the user's choices.
    if (SaveColorsSpread())
        accept();
}

// Nothing has to be undone, because the edits exist only in the grid.
void frmStatusColors::cmdCancel_Click()
{
    reject();
}

namespace modMenus {

void mpStatusCodeColors()
{
    {
        // The inner block destroys the dialog before the colours are applied. That step runs after
        // Close as well as after OK.
        frmStatusColors dlg(MainLink::MainWidget());
        dlg.exec();
    }
    modTavrin::ApplyStatusColors();
}

void RegisterStatusColorCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuStatusCodeColors"), mpStatusCodeColors);
    // This command runs the same function that mpStatusCodeColors calls after its dialog, without
    // opening the dialog.
    table.Set(QStringLiteral("mnuStatusCodeColorsOn"), modTavrin::ApplyStatusColors);
}

} // namespace modMenus

// In-place editing of the resource grid: what a change, click, double-click,
// right-click, key press, leaving a cell and a column width change do in
// spdResources, the code lookup of a row's kind, and the popup "rtcWR".

#include "workrequest/frmDocument.h"

#include "core/ResourceKinds.h"
#include "core/Stock.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "parts/frmPartLocLookup.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "workrequest/ResourceSaver.h"

#include <QColor>

namespace {

// Foreground of cells the user is not meant to fill: a description taken from the lookup and the
// "N/A" location.
const QColor kGrey(128, 128, 128);

// The row's position in Resources, kept in the grid's rcIndex column. 0 marks a row that has not
// been stored yet, which the kind change below relies on.
int indexOf(const SpreadGrid* g, qint32 row)
{
    return int(modZTQ::Val(g->Text(frmDocument::rcIndex, row)));
}

} // namespace


void frmDocument::ConnectGridEditing()
{
    connect(spdResources, &SpreadGrid::Change, this, &frmDocument::spdResources_Change);
    connect(spdResources, &SpreadGrid::Click, this, &frmDocument::spdResources_Click);
    connect(spdResources, &SpreadGrid::DblClick, this, &frmDocument::spdResources_DblClick);
    connect(spdResources, &SpreadGrid::RightClick, this, &frmDocument::spdResources_RightClick);
    // The key and cancel references the grid passes are dropped unchanged, here and for LeaveCell,
    // so neither handler can swallow a key or hold the user in a cell.
    connect(spdResources, &SpreadGrid::KeyDown, this,
            [this](int&, Qt::KeyboardModifiers) { spdResources_KeyDown(); });
    connect(spdResources, &SpreadGrid::LeaveCell, this,
            [this](int col, int row, int newCol, int newRow, bool&) { spdResources_LeaveCell(col, row, newCol, newRow); });
    connect(spdResources, &SpreadGrid::ColWidthChange, this, [this](int) { bColWidthChanged = true; });
}

// Marks the row dirty and refreshes its defaults for a change in any column, then tidies the
// changed cell by column: the cell type is set first and the normalised text written after it.
void frmDocument::spdResources_Change(int col, int row)
{
    SpreadGrid* g = spdResources;
    SetDirty(row);
    UpdateDefaults(row);
    switch (col) {
    case rcType: {
        const int idx = indexOf(g, row);
        // Entry 0 is read too when the row is not stored, so Resources must always hold an element
        // at index 0.
        const QString word = modTavrin::ResourceTypeName(Resources.at(idx).sType);
        if (idx != 0 && g->Text(rcType, row) != word) {
            // A stored row keeps its kind.
            g->SetText(rcType, row, word);
        } else if (idx == 0) {
            // A row not stored yet starts afresh as its new kind: a part's
            // reserved stock goes back first, then the old kind's cells go.
            if (m_typeSeen.value(row) == QLatin1String("PART")) {
                const float reserved = float(modZTQ::Val(g->Text(rcReserved, row)));
                if (reserved > 0)
                    ReleaseReservation(g->Text(rcCode, row), g->Text(rcCode, row), reserved,
                                       g->Text(rcPartLoc, row), true);
            }
            // Clearing comes after the release, which still needs the old code and location from
            // these cells.
            g->SetText(rcCode, row, QString());
            for (int c : {int(rcPartLoc), int(rcEstCost), int(rcDesc)})
                g->SetText(c, row, QString());
            for (int c = rcComments; c <= 28; ++c)
                g->SetText(c, row, QString());
            // The defaults set before the switch may have been wiped by the clearing, so they are
            // applied again for the new kind.
            UpdateDefaults(row);
        }
        // A stored row whose word did not change keeps its code: emptying it
        // would re-key the stored row to no code at the next save.
        m_typeSeen.insert(row, g->Text(rcType, row));
        break;
    }
    case rcDate: {
        g->SetCellType(rcDate, row, SpreadGrid::CellType::Date(QDate(1900, 1, 1), QDate(2099, 12, 31)));
        const QDate d = ResourceSaver::CellDate(g->Text(rcDate, row));
        // Text that does not read as a date is emptied rather than left in the cell.
        g->SetText(rcDate, row, d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString());
        break;
    }
    case rcTime: {
        const QString text = g->Text(rcTime, row);
        QTime t = ResourceSaver::CellTime(text);
        // A text holding a date but no time counts as midnight and shows as 12:00:00 AM. A text
        // that is neither empties the cell. A time of 14:30 is written as 02:30:00 PM.
        if (!t.isValid() && ResourceSaver::CellDate(text).isValid())
            t = QTime(0, 0);
        g->SetCellType(rcTime, row, SpreadGrid::CellType::Time());
        g->SetText(rcTime, row, t.isValid() ? t.toString(QStringLiteral("hh:mm:ss AP")) : QString());
        break;
    }
    case rcEstimate: {
        g->SetCellType(rcEstimate, row, SpreadGrid::CellType::Number(3, -999999, 999999));
        const QString word = g->Text(rcType, row);
        // A new estimate recalculates the cost by the row's kind. A kind not listed, such as
        // OTHER, keeps the cost it has.
        if (word == QLatin1String("TRADE"))
            CalcCostTrade(row);
        else if (word == QLatin1String("TOOL"))
            CalcCostTool(row);
        else if (word == QLatin1String("PART"))
            CalcCostPart(row);
        else if (word == QLatin1String("LABOR"))
            CalcCostLabor(row);
        else if (word == QLatin1String("T-TYPE"))
            CalcCostType(row);
        break;
    }
    case rcEstCost:
        g->SetCellType(rcEstCost, row, SpreadGrid::CellType::Number(2, -999999, 999999));
        g->SetText(rcEstCost, row, g->Text(rcEstCost, row));
        break;
    default:
        break;
    }
}

// Opens whatever editor the clicked cell needs: the kind list, the code lookup or the part
// location picker. lMenuRow is set even for the heading row, before the early return.
void frmDocument::spdResources_Click(int col, int row)
{
    SpreadGrid* g = spdResources;
    lMenuRow = row;
    if (row == 0)
        return;
    // Remembers the kind before the list below can change it; spdResources_Change compares against
    // this.
    m_typeSeen.insert(row, g->Text(rcType, row));
    if (col == rcType) {
        // Only the clicked cell becomes a list; LeaveCell turns it back into a plain edit cell.
        g->SetCellType(rcType, row, SpreadGrid::CellType::ComboBox(sResTypeList));
        return;
    }
    if (col == rcCode) {
        const QString oldCode = g->Text(rcCode, row);
        QString word = g->Text(rcType, row);
        if (word == QLatin1String("OTHER"))
            return;
        QString code;
        QString desc;
        bool cancel = false;
        GetResourceLookup(word, code, desc, cancel);
        // The first trade picked also becomes the request's primary trade if none is set. A
        // cancelled lookup leaves code empty, so the field stays empty.
        if (word == QLatin1String("TRADE") && fptTrade->Text().isEmpty())
            fptTrade->SetText(code);
        if (cancel)
            return;
        g->SetText(rcCode, row, code);
        g->SetText(rcDesc, row, desc);
        g->SetCellType(rcDesc, row, SpreadGrid::CellType::Static());
        g->SetLock(rcDesc, row, true);
        g->SetForeColor(rcDesc, row, kGrey);
        SetDirty(row);
        if (word == QLatin1String("PART")) {
            // Location and reserved quantity are read before the cells are rewritten, because the
            // release needs the old place.
            const QString oldLoc = g->Text(rcPartLoc, row);
            const QString reservedText = g->Text(rcReserved, row);
            if (!reservedText.isEmpty()) {
                const float reserved = float(modZTQ::Val(reservedText));
                ReleaseReservation(oldCode, code, reserved, oldLoc, false);
                // The quantity is reset only when the part really changed: 4 reserved on one part
                // become 0 when another is picked, but remain 4 if the same code is chosen again.
                if (reserved != 0 && code != oldCode)
                    g->SetText(rcReserved, row, QStringLiteral("0"));
            }
            g->SetText(rcPartLoc, row, QString());
            if (Stock::CurrentMode() == Stock::Mode::ByLocation) {
                g->SetText(rcPartLoc, row, GetPartLocation(code));
                SetDirty(row);
            }
        }
        // Where stock is kept by location, only parts have one, so other kinds with a code show a
        // grey "N/A".
        if (Stock::CurrentMode() == Stock::Mode::ByLocation && word != QLatin1String("PART") && !code.isEmpty()) {
            g->SetText(rcPartLoc, row, QStringLiteral("N/A"));
            g->SetForeColor(rcPartLoc, row, kGrey);
        }
        return;
    }
    if (col == rcPartLoc && g->Text(rcType, row) == QLatin1String("PART")) {
        const QString oldLoc = g->Text(rcPartLoc, row);
        frmPartLocLookup dlg(this);
        dlg.sMode = QStringLiteral("SELECT");
        dlg.sPartID = g->Text(rcCode, row);
        dlg.sLocid = oldLoc;
        // RunLocationPicker, when set, stands in for the modal dialog. The result is still read
        // from dlg, so it must leave bCancel and sLocid as the dialog would.
        if (RunLocationPicker)
            RunLocationPicker(dlg);
        else
            dlg.exec();
        modTavrin::BringForward(this);
        if (dlg.bCancel)
            return;
        g->SetText(rcPartLoc, row, dlg.sLocid);
        SetDirty(row);
        // Reserved stock belongs to the old location. With 2 reserved there, picking another place
        // gives the 2 back and shows 0; picking the same place again changes nothing.
        if (g->Text(rcPartLoc, row) != oldLoc) {
            const float reserved = float(modZTQ::Val(g->Text(rcReserved, row)));
            if (reserved > 0 && !oldLoc.isEmpty()) {
                ReleaseReservation(g->Text(rcCode, row), g->Text(rcCode, row), reserved, oldLoc, true);
                g->SetText(rcReserved, row, QStringLiteral("0"));
            }
        }
    }
}

// The popup's Edit and Delete for a row of the resource grid.
void frmDocument::UpdateResourceTools(qint32 row)
{
    atbWR->SetVisible(QStringLiteral("mnuEdit"), true);
    atbWR->SetVisible(QStringLiteral("mnuView"), false);
    // Delete needs only a kind, Edit needs a kind and a code: a row with PART but no code can be
    // deleted, not edited.
    const bool typed = !spdResources->Text(rcType, row).isEmpty();
    atbWR->SetEnabled(QStringLiteral("mnuDelete"), typed);
    atbWR->SetEnabled(QStringLiteral("mnuEdit"), typed && !spdResources->Text(rcCode, row).isEmpty());
}

void frmDocument::spdResources_DblClick(int col, int row)
{
    lMenuRow = row;
    UpdateResourceTools(row);
    // Only the row heading, column 0, opens the row for editing; a double-click elsewhere just
    // refreshes the tools.
    if (col == 0 && row > 0)
        EditRow(QStringLiteral("R"), row);
}

void frmDocument::spdResources_RightClick(int col, int row, const QPoint& globalPos)
{
    Q_UNUSED(col);
    lMenuRow = row;
    // The heading row has no popup.
    if (row < 1)
        return;
    sMenuGrid = QStringLiteral("R");
    UpdateResourceTools(row);
    // A row without a kind can still be deleted if any cell up to the description holds text. This
    // must follow UpdateResourceTools, which would switch Delete off again.
    for (int c = 1; c <= rcDesc; ++c)
        if (!spdResources->Text(c, row).isEmpty()) {
            atbWR->SetEnabled(QStringLiteral("mnuDelete"), true);
            break;
        }
    atbWR->PopupMenu(QStringLiteral("rtcWR"), globalPos);
}

void frmDocument::spdResources_KeyDown()
{
    // Follows the grid's active row rather than lMenuRow, which only the mouse handlers set.
    const int row = spdResources->ActiveRow();
    atbWR->SetEnabled(QStringLiteral("mnuEdit"), row > 0 && !spdResources->Text(rcType, row).isEmpty() &&
                                                     !spdResources->Text(rcCode, row).isEmpty());
}

void frmDocument::spdResources_LeaveCell(int col, int row, int newCol, int newRow)
{
    if (col == rcType && row > 0)
        spdResources->SetCellType(rcType, row, SpreadGrid::CellType::Edit());
    // Typing into the estimate or the estimated cost replaces what the cell
    // holds: the cell being entered decides (by the cell left, a click into
    // "0.000" and typing 3 gave "0.0003").
    spdResources->SetEditModeReplace(newCol == rcEstimate || newCol == rcEstCost);
    // Records the kind of the row being entered, so that a change reached by keyboard, without a
    // click, also knows the former kind.
    if (newRow > 0)
        m_typeSeen.insert(newRow, spdResources->Text(rcType, newRow));
}

// Runs the code lookup for the kind named by sType. The key and description are written only when
// a choice is made, so after a cancel the caller's values stand.
void frmDocument::GetResourceLookup(QString& sType, QString& sLookupKey, QString& sDescription, bool& bCancel)
{
    const ResourceKinds::Kind* kind = ResourceKinds::ByWord(sType);
    if (!kind || kind->codeTable.isEmpty())
        return;
    frmLookup dlg(this);
    CodeLookup::ResourceCodes(*kind).ApplyTo(dlg);
    // RunLookup, when set, replaces the modal dialog and must fill the same dlg members that are
    // read below.
    if (RunLookup)
        RunLookup(dlg);
    else
        dlg.exec();
    // The window stays in front of the other document windows once the dialog is gone.
    modTavrin::BringForward(this);
    if (!dlg.bCancel) {
        sLookupKey = dlg.sReturn;
        sDescription = dlg.sReturnS2;
    }
    bCancel = dlg.bCancel;
}

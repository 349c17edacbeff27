// The resource detail dialogs, window side: which dialog a resource row
// opens, the hand-off of the row's cells to the dialog and back, the part
// dialog's reservations in the window's journal, the recalculation that
// follows, and the code maps of work types and part statuses.

#include "workrequest/frmDocument.h"

#include "core/modZTQ.h"
#include "widgets/FieldFormats.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "workorder/frmXPart.h"
#include "workorder/frmXResource.h"
#include "workorder/frmXother.h"

#include <QComboBox>
#include <QDateTime>

namespace {

// Copies a resource row's cells into a modal detail dialog and, if the user changed something and
// did not cancel, copies them back and marks the row changed. EditRow is the entry: it picks the
// dialog by the row's type word and afterwards recalculates the cost for the kinds that follow a
// rate. The four hour-based kinds share one hand-off driven by a column table, while parts and
// non-inventory items each have their own because they use the same columns for other things. The
// grid holds short codes where the dialogs show texts, and two small tables translate both ways.
struct CodeText {
    const char* code;
    const char* text;
};
// Both directions search the same table and take the first match, so each code and each text has
// to be unique within its table, ignoring case.
constexpr CodeText kWorkTypes[] = {
    {"UnSp", "UnSpecified"},       {"W", "Work"},          {"P", "Material Pickup"},
    {"Prep", "Job Setup or Prep"}, {"Tr", "Travel Time"},  {"WSec", "Wait for Security"},
    {"WCli", "Wait for Client"},
};
constexpr CodeText kPartStatuses[] = {
    {"N", "New Request"}, {"NI", "Not In Stock"}, {"R", "Reserved"}, {"C", "Closed"},
};

// The search ignores case, so "ni" in the part statuses gives "Not In Stock". An unknown or empty
// code gives an empty text. N is deduced from the array, so a table can grow without a separate
// count.
template <size_t N>
QString textOfCode(const CodeText (&map)[N], const QString& code)
{
    for (const CodeText& m : map)
        if (code.compare(QLatin1String(m.code), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.text);
    return QString();
}

// The reverse of textOfCode: "Travel Time" gives "Tr". A text that is not in the table gives an
// empty code, which the callers write into the cell, so the texts offered by a dialog's list must
// match the table.
template <size_t N>
QString codeOfText(const CodeText (&map)[N], const QString& text)
{
    for (const CodeText& m : map)
        if (text.compare(QLatin1String(m.text), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.code);
    return QString();
}

// One date-time of a dialog from its date cell and time cell: empty when the
// date is empty (whatever the time); a date without a time is midnight.
QDateTime cellsDateTime(const QString& date, const QString& time)
{
    const auto d = widgets::formats::parseDate(date);
    if (!d)
        return QDateTime();
    return QDateTime(*d, widgets::formats::parseTime(time).value_or(QTime(0, 0)));
}

// The two cells of a dialog's date-time; both empty for an empty field.
void writeDateTime(SpreadGrid* g, int row, int dateCol, int timeCol, const fpDateTime* f)
{
    const QDateTime v = f->Value();
    g->SetText(dateCol, row, v.isValid() ? widgets::formats::formatDate4(v.date()) : QString());
    g->SetText(timeCol, row, v.isValid() ? widgets::formats::formatTime12(v.time()) : QString());
}

// The cells of an hour-based row and the controls that show them, in the
// order they are filled. Date-times take two cells.
struct HourCell {
    int col;
    int timeCol;   // 0 for a single cell
    // A function without captures keeps the table constexpr and finds the control in whichever
    // dialog is being shown.
    fpField* (*field)(frmXResource&);
    // Such entries are skipped in both directions when the dialog has no double time, so the row's
    // double-time cells keep what they held.
    bool doubleTimeOnly;
};
// One table serves filling and reading back, so an entry added here works both ways. {17, 24}
// means that the end date is in column 17 and its time in column 24. On a part row columns 24 and
// 25 hold the reserved quantity and the value for sCompat, so this table must not be applied to
// parts.
constexpr HourCell kHourCells[] = {
    {13, 0, [](frmXResource& d) -> fpField* { return d.fpddDouble; }, true},
    {14, 0, [](frmXResource& d) -> fpField* { return d.fpddCostOver; }, false},
    {15, 0, [](frmXResource& d) -> fpField* { return d.fpddCostStraight; }, false},
    {16, 0, [](frmXResource& d) -> fpField* { return d.fpddTotal; }, false},
    {17, 24, [](frmXResource& d) -> fpField* { return d.fpdEnd; }, false},
    {18, 25, [](frmXResource& d) -> fpField* { return d.fpdStart; }, false},
    {4, 5, [](frmXResource& d) -> fpField* { return d.fpdAssigned; }, false},
    {19, 0, [](frmXResource& d) -> fpField* { return d.fpddHoursDiff; }, false},
    {20, 0, [](frmXResource& d) -> fpField* { return d.fpddHoursDouble; }, true},
    {21, 0, [](frmXResource& d) -> fpField* { return d.fpddHoursOver; }, false},
    {22, 0, [](frmXResource& d) -> fpField* { return d.fpddHoursStraight; }, false},
    {23, 0, [](frmXResource& d) -> fpField* { return d.fpddHoursTotal; }, false},
    {6, 0, [](frmXResource& d) -> fpField* { return d.fpddHoursEstimated; }, false},
    {7, 0, [](frmXResource& d) -> fpField* { return d.fpddCostEstimated; }, false},
};

// The control's real class decides: a date-time is joined from two cells, a number takes the
// cell's text as it stands. A null pointer or another kind of control fails both casts and is
// passed over.
void fillField(fpField* f, SpreadGrid* g, int row, int col, int timeCol)
{
    if (auto* dt = qobject_cast<fpDateTime*>(f))
        dt->SetValue(cellsDateTime(g->Text(col, row), g->Text(timeCol, row)));
    else if (auto* n = qobject_cast<fpDoubleSingle*>(f))
        n->SetText(g->Text(col, row));
}

// Mirrors fillField. A number goes back as the control's text, so the cell receives it in the
// control's own formatting.
void readField(fpField* f, SpreadGrid* g, int row, int col, int timeCol)
{
    if (auto* dt = qobject_cast<fpDateTime*>(f))
        writeDateTime(g, row, col, timeCol, dt);
    else if (auto* n = qobject_cast<fpDoubleSingle*>(f))
        g->SetText(col, row, n->Text());
}

void fillNumber(fpDoubleSingle* f, SpreadGrid* g, int row, int col)
{
    f->SetText(g->Text(col, row));
}

void readNumber(const fpDoubleSingle* f, SpreadGrid* g, int row, int col)
{
    g->SetText(col, row, f->Text());
}

} // namespace

QString frmDocument::GetWorkType(const QString& sCode)
{
    return textOfCode(kWorkTypes, sCode);
}

QString frmDocument::PutWorkType(const QString& sText)
{
    return codeOfText(kWorkTypes, sText);
}

// Rows of type OTHER use these status codes too, not only parts.
QString frmDocument::GetPartType(const QString& sCode)
{
    return textOfCode(kPartStatuses, sCode);
}

QString frmDocument::PutPartType(const QString& sText)
{
    return codeOfText(kPartStatuses, sText);
}

void frmDocument::EditRow(const QString& sGrid, qint32 lRow)
{
    // Resource rows only; a call for the link grid does nothing.
    if (sGrid != QLatin1String("R"))
        return;
    SpreadGrid* g = spdResources;
    g->SetActiveCell(rcType, lRow);
    // The comparison is exact, including case. A row with an empty or different type word opens no
    // dialog and skips the recalculation as well.
    const QString type = g->Text(rcType, lRow);
    if (type == QLatin1String("TRADE"))
        ShowFormTrade(lRow);
    else if (type == QLatin1String("TOOL"))
        ShowFormTool(lRow);
    else if (type == QLatin1String("PART"))
        ShowFormPart(lRow);
    else if (type == QLatin1String("OTHER"))
        ShowFormOther(lRow);
    else if (type == QLatin1String("LABOR"))
        ShowFormLabor(lRow);
    else if (type == QLatin1String("T-TYPE"))
        ShowFormType(lRow);
    else
        return;
    // The costs follow the rates whatever the dialog gave back, Cancel included.
    const QString after = g->Text(rcType, lRow);
    // TOOL and OTHER have no branch here, so their cost cells stay as the hand-off left them.
    if (after == QLatin1String("TRADE"))
        CalcCostTrade(lRow);
    else if (after == QLatin1String("PART"))
        CalcCostPart(lRow);
    else if (after == QLatin1String("LABOR"))
        CalcCostLabor(lRow);
    else if (after == QLatin1String("T-TYPE"))
        CalcCostType(lRow);
}

// The hand-off of the four hour-based kinds.
static void showHourDialog(frmDocument& w, frmXResource& dlg, qint32 lRow, const QString& captionPrefix,
                           bool clearDirty)
{
    SpreadGrid* g = w.spdResources;
    g->SetActiveCell(frmDocument::rcType, lRow);
    dlg.SetNotesText(g->Text(frmDocument::rcComments, lRow));
    // The cells are filled in table order, and the work type is set along the way, right after
    // column 23 and before the estimates in columns 6 and 7.
    for (const HourCell& c : kHourCells) {
        if (c.doubleTimeOnly && !dlg.HasDoubleTime())
            continue;
        fillField(c.field(dlg), g, lRow, c.col, c.timeCol);
        // The work type hangs on the entry for column 23. Without that entry the list would no
        // longer be set from the row, while the write-back below would still store whatever the
        // list shows. Dialogs without the list have a null cmbWorkType.
        if (c.col == 23 && dlg.cmbWorkType)
            frmXDetail::SetListText(dlg.cmbWorkType, w.GetWorkType(g->Text(26, lRow)));
    }
    const QString code = g->Text(frmDocument::rcCode, lRow);
    dlg.sCode = code;
    dlg.setWindowTitle(captionPrefix + code);
    if (dlg.txtTT)
        dlg.txtTT->SetText(g->Text(frmDocument::rcDesc, lRow));
    // Filling the controls must not count as a user's change. With the flag cleared here, a dialog
    // closed without edits leaves the row untouched.
    if (clearDirty)
        dlg.bFormDirty = false;
    dlg.exec();
    // Both tests are needed: edits followed by Cancel leave the flag raised, and closing without
    // edits need not count as a cancel.
    if (!dlg.bFormDirty || dlg.bCancel)
        return;
    g->SetActiveCell(frmDocument::rcType, lRow);
    g->SetText(frmDocument::rcComments, lRow, dlg.NotesText());
    for (const HourCell& c : kHourCells) {
        if (c.doubleTimeOnly && !dlg.HasDoubleTime())
            continue;
        readField(c.field(dlg), g, lRow, c.col, c.timeCol);
    }
    // The code and the description shown in txtTT are not read back, so these dialogs cannot
    // change what the row refers to; only the work type is added to the table's cells.
    if (dlg.cmbWorkType)
        g->SetText(26, lRow, w.PutWorkType(dlg.cmbWorkType->currentText()));
    w.SetDirty(lRow);
}

void frmDocument::ShowFormTrade(qint32 lRow)
{
    frmXTrade dlg(this);
    showHourDialog(*this, dlg, lRow, QStringLiteral("Trade Detail: "), true);
}

void frmDocument::ShowFormLabor(qint32 lRow)
{
    frmXLabor dlg(this);
    showHourDialog(*this, dlg, lRow, QStringLiteral("Labor Detail: "), true);
}

void frmDocument::ShowFormTool(qint32 lRow)
{
    frmXTool dlg(this);
    // The tool's type shows as grey static text, as the grid shows it.
    spdResources->SetCellType(rcDesc, lRow, SpreadGrid::CellType::Static());
    spdResources->SetForeColor(rcDesc, lRow, QColor(128, 128, 128));
    // The dialog recalculates and clears its changed flag when it is shown.
    showHourDialog(*this, dlg, lRow, QStringLiteral("Tool Detail: "), false);
}

void frmDocument::ShowFormType(qint32 lRow)
{
    frmXType dlg(this);
    showHourDialog(*this, dlg, lRow, QStringLiteral("Tool Type: "), true);
}

void frmDocument::ShowFormPart(qint32 lRow)
{
    SpreadGrid* g = spdResources;
    frmXPart dlg(this);
    g->SetActiveCell(rcType, lRow);
    // The method and the debited flag come first: the dialog's reaction to the
    // estimated quantity depends on them.
    dlg.sDebited = g->Text(21, lRow);
    dlg.sCompat = g->Text(25, lRow);
    dlg.SetNotesText(g->Text(rcComments, lRow));
    fillNumber(dlg.fpddCostActual, g, lRow, rcActCost);
    fillNumber(dlg.fpddQtyPicked, g, lRow, 22);
    fillNumber(dlg.fpddQtyActual, g, lRow, 23);
    fillNumber(dlg.fpdsTotalReserved, g, lRow, rcReserved);
    dlg.fpdAssigned->SetValue(cellsDateTime(g->Text(rcDate, lRow), g->Text(rcTime, lRow)));
    frmXDetail::SetListText(dlg.cmbStatus, GetPartType(g->Text(26, lRow)));
    fillNumber(dlg.fpddQtyEstimated, g, lRow, rcEstimate);
    fillNumber(dlg.fpddCostEstimated, g, lRow, rcEstCost);
    // Location and reserved quantity are kept from before the dialog, because the write-back
    // overwrites both cells and the move to another location needs the old values.
    const QString oldLoc = g->Text(rcPartLoc, lRow);
    const float oldReserved = float(modZTQ::Val(g->Text(rcReserved, lRow)));
    dlg.fptLoc->SetText(oldLoc);
    const QString part = g->Text(rcCode, lRow);
    dlg.sCode = part;
    dlg.setWindowTitle(QStringLiteral("Part Detail: ") + part);
    dlg.sStatus = sStatus;
    // Starts at 0 so that after exec() it holds only what this showing reserved, apart from the
    // total in fpdsTotalReserved.
    dlg.rReservedThisSession = 0;
    dlg.exec();
    if (!dlg.bFormDirty || dlg.bCancel)
        return;

    g->SetActiveCell(rcType, lRow);
    g->SetText(rcComments, lRow, dlg.NotesText());
    readNumber(dlg.fpddCostActual, g, lRow, rcActCost);
    readNumber(dlg.fpddQtyPicked, g, lRow, 22);
    readNumber(dlg.fpddQtyActual, g, lRow, 23);
    // This is the dialog's total; when the location changed and the old reservation was released,
    // the cell is overwritten again below.
    readNumber(dlg.fpdsTotalReserved, g, lRow, rcReserved);
    g->SetText(25, lRow, dlg.sCompat);
    g->SetText(26, lRow, PutPartType(dlg.cmbStatus->currentText()));
    readNumber(dlg.fpddQtyEstimated, g, lRow, rcEstimate);
    readNumber(dlg.fpddCostEstimated, g, lRow, rcEstCost);
    writeDateTime(g, lRow, rcDate, rcTime, dlg.fpdAssigned);
    const QString newLoc = dlg.fptLoc->Text();
    g->SetText(rcPartLoc, lRow, newLoc);

    // A new location: what the row held reserved at the old one goes back
    // there, and the row now holds what this showing reserved at the new one.
    if (newLoc != oldLoc && oldReserved > 0 && ReleaseReservation(part, part, oldReserved, oldLoc, true)) {
        // Example: the row held 5 at location A, and the user moves it to B and reserves 3 there.
        // The 5 go back to A and the cell becomes 3 with two decimals. If the location is the
        // same, nothing was held before, or the release fails, the total from the dialog stays in
        // the cell.
        g->SetText(rcReserved, lRow, widgets::formats::formatNumber(double(dlg.rReservedThisSession), 2));
    }
    // ReleaseReservation journals its own give-back, so only the quantity reserved during this
    // showing is added here, under the location the row now has. The call is made for 0 as well.
    Journal.Append(part, newLoc, dlg.rReservedThisSession);
    SetDirty(lRow);
}

void frmDocument::ShowFormOther(qint32 lRow)
{
    SpreadGrid* g = spdResources;
    frmXother dlg(this);
    g->SetActiveCell(rcType, lRow);
    dlg.SetNotesText(g->Text(rcComments, lRow));
    fillNumber(dlg.fpddCostActual, g, lRow, rcActCost);
    fillNumber(dlg.fpddQtyPicked, g, lRow, 22);
    fillNumber(dlg.fpddQtyActual, g, lRow, 23);
    // On an OTHER row column 24 holds the rate, not a reserved quantity, so rcReserved must be
    // read by the row's type.
    fillNumber(dlg.fpdRate, g, lRow, rcReserved);
    dlg.fpdAssigned->SetValue(cellsDateTime(g->Text(rcDate, lRow), g->Text(rcTime, lRow)));
    // Column 21 is the non-inventory type here, where a part row keeps its debited flag. The
    // dialog itself translates this code, while the status in column 26 goes through the window's
    // table.
    frmXDetail::SetListText(dlg.cmbOtherType, dlg.GetNIPartType(g->Text(21, lRow)));
    frmXDetail::SetListText(dlg.cmbStatus, GetPartType(g->Text(26, lRow)));
    fillNumber(dlg.fpddQtyEstimated, g, lRow, rcEstimate);
    fillNumber(dlg.fpddCostEstimated, g, lRow, rcEstCost);
    const QString code = g->Text(rcCode, lRow);
    dlg.sCode = code;
    dlg.setWindowTitle(QStringLiteral("Non-Inventory Part or Other Detail: ") + code);
    dlg.sStatus = sStatus;
    dlg.exec();
    if (!dlg.bFormDirty || dlg.bCancel)
        return;

    g->SetActiveCell(rcType, lRow);
    g->SetText(rcComments, lRow, dlg.NotesText());
    readNumber(dlg.fpddCostActual, g, lRow, rcActCost);
    readNumber(dlg.fpddQtyPicked, g, lRow, 22);
    readNumber(dlg.fpddQtyActual, g, lRow, 23);
    readNumber(dlg.fpdRate, g, lRow, rcReserved);
    g->SetText(21, lRow, dlg.PutNIPartType(dlg.cmbOtherType->currentText()));
    g->SetText(26, lRow, PutPartType(dlg.cmbStatus->currentText()));
    readNumber(dlg.fpddQtyEstimated, g, lRow, rcEstimate);
    readNumber(dlg.fpddCostEstimated, g, lRow, rcEstCost);
    writeDateTime(g, lRow, rcDate, rcTime, dlg.fpdAssigned);
    // Unlike the other dialogs, this one can change the row's code: it is handed in through sCode
    // and comes back from the dialog's part field.
    g->SetText(rcCode, lRow, dlg.fptPart->Text());
    SetDirty(lRow);
}

// The resource rows of the work request window: reading them into the
// resource table, the grid that shows them, marking, deleting and checking
// rows, the give-back of reserved stock, and the row costs and request totals.

#include "workrequest/frmDocument.h"

#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "workrequest/RequestSql.h"

#include <QColor>

namespace {

// Stands in the part location of rows that are not parts.
const QString kNA = QStringLiteral("N/A");

// Month first, two digits each, then a four-digit year: 7 March starts with 03/07. An invalid date
// gives an empty text.
QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

// The C locale fixes the AM and PM texts whatever language the user's system has; 14:05:09 becomes
// 02:05:09 PM.
QString timeText(const QTime& t)
{
    return QLocale::c().toString(t, QStringLiteral("hh:mm:ss AP"));
}

} // namespace

// ---------------------------------------------------------------------------
// Loading.

void frmDocument::LoadDataRES()
{
    platform::WaitCursor wait;
    // Rebuilds the table from the database, one query per kind of resource. Entries are numbered
    // from 1 across the kinds and stop at kMaxEntries; the grid is not touched until
    // DisplaySpdRES.
    Resources.Clear();
    const bool multi = Stock::CurrentMode() == Stock::Mode::ByLocation;
    // In the kinds' order: TRADE, TOOL, PART, OTHER, LABOR, T-TYPE.
    const QStringList queries = RequestSql::ResourceQueries(sKey, Stock::CurrentMode());
    int index = 0;
    using ResourceKinds::Id;
    // One counter serves both lists, so the queries must come in the same order as
    // ResourceGridKinds().
    for (size_t k = 0; k < ResourceGridKinds().size(); ++k) {
        const ResourceGridKind& kind = ResourceGridKinds()[k];
        const Id id = kind.kind->id;
        if (id == Id::Part) {
            platform::yield();
            // Stands before the skip below, so the journal is emptied even when no parts are read.
            Journal.Clear();
        }
        // An id that is no whole number has no rows (and goes into no SQL).
        if (queries.isEmpty() || index >= ResourceTable::kMaxEntries)
            continue;
        clsDBINST q;
        q.sSql(queries[qsizetype(k)]);
        auto f = [&q](const QString& column) { return goDB().GetField(column, q.inst); };
        for (; goDB().SnapshotOK(q.inst); goDB().MoveNext(q.inst)) {
            // A full table ends the loop in the middle of a result; the remaining kinds are then
            // passed over by the same limit above.
            if (index >= ResourceTable::kMaxEntries)
                break;
            // The counter goes up first, so the first row read becomes entry 1 and index always
            // equals the number of entries filled.
            ResourceTable::Entry& e = Resources.at(++index);
            e.sType = kind.sLetter;
            e.sCode = f(kind.sCodeColumn);
            e.dEstimate = modZTQ::Val(f(kind.sEstimateColumn));
            e.dEstCost = modZTQ::Val(f(QStringLiteral("cost_estimated")));
            e.sDesc = f(kind.sDescColumn);
            for (int col = ResourceTable::kFirstTextCol; col <= ResourceTable::kLastTextCol; ++col) {
                // An empty source means that this kind has no database column for the field, which
                // then stays as Clear left it.
                const QString source = kind.ColSource(col);
                if (source.isEmpty())
                    continue;
                const QString text = f(source);
                // Time columns keep just the time of day from the text read.
                e.SetColText(col, kind.IsTimeColumn(col) ? modZTQ::TimePart(text) : text);
            }
            const QString date = f(QStringLiteral("date_assigned"));
            if (id == Id::Other && date.isEmpty()) {
                const QDateTime now = QDateTime::currentDateTime();
                e.dtDate = now.date();
                // Rebuilding the time from hour, minute and second drops the milliseconds:
                // 14:05:09.731 becomes 14:05:09.
                e.dtTime = QTime(now.time().hour(), now.time().minute(), now.time().second());
            } else {
                // A null date or time stays null in the entry: the savers find
                // the stored row by it.
                e.dtDate = ReadDbDate(date);
                const QString time = f(QStringLiteral("time_assigned"));
                e.dtTime = time.isEmpty() ? QTime() : ReadDbTime(modZTQ::TimePart(time));
            }
            if (id == Id::Part) {
                e.sPartLoc = multi ? f(QStringLiteral("loc_id")) : QString();
                e.lLineID = multi ? qint32(modZTQ::Val(f(QStringLiteral("wrpt_id")))) : 0;
            } else {
                // Rows that are not parts show N/A as location. Among them OTHER alone reads a
                // line id; the rest get 0.
                e.sPartLoc = kNA;
                e.lLineID = id == Id::Other ? qint32(modZTQ::Val(f(QStringLiteral("wrpt_id")))) : 0;
            }
        }
    }
    // Set once reading is over, since other code takes it as the number of valid entries. It is 16
    // bits wide, so kMaxEntries has to stay within that range.
    Resources.iCount = qint16(index);
}

// Answers only when the choice is unambiguous: one location row gives its id, none or several give
// an empty text.
QString frmDocument::GetPartLocation(const QString& sPartID)
{
    clsDBINST q;
    q.sSql(Stock::LocationRowsQuery(sPartID));
    if (!goDB().SnapshotOK(q.inst))
        return QString();
    // Read before MoveNext, which leaves the first row in order to see whether a second one
    // exists.
    const QString loc = goDB().GetField(QStringLiteral("TVN_LOCATIONS.loc_id"), q.inst);
    goDB().MoveNext(q.inst);
    return goDB().SnapshotOK(q.inst) ? QString() : loc;
}

// ---------------------------------------------------------------------------
// Stock given back, and undone.

bool frmDocument::ReleaseReservation(const QString& sPartID, const QString& sCodeNow, float rQty,
                                     const QString& sLocID, bool bForced)
{
    // Goes through the journal instead of changing stock directly; that is what lets
    // UndoReservations take the release back.
    return Journal.Release(sPartID, sCodeNow, rQty, sLocID, bForced);
}

// Reverses the releases made through ReleaseReservation. LoadDataRES empties the journal, so an
// undo has to come before a reload.
void frmDocument::UndoReservations()
{
    Journal.Undo();
}

// ---------------------------------------------------------------------------
// The grid.

void frmDocument::ClearSpreads()
{
    spdResources->SetRedraw(false);
    spdResources->ClearRange(1, 1, kResCols, kResRows);
    // DeleteRow hides rows instead of removing them. Unless they are shown again here, the next
    // request would have invisible rows.
    for (int r = 1; r <= kResRows; ++r)
        spdResources->SetRowHidden(r, false);
    // The location column has a use only when stock is kept in more than one place.
    spdResources->SetColHidden(rcPartLoc, Stock::CurrentMode() == Stock::Mode::SingleLocation);
    // This can hide the cost column but does not bring it back if gbBlockAmounts is turned off
    // later.
    if (gbBlockAmounts)
        spdResources->SetColHidden(rcEstCost, true);
    spdResources->SetMaxRows(kResRows);
    spdResources->SetRedraw(true);

    spdLinks->SetRedraw(false);
    spdLinks->ClearRange(1, 1, kLinkCols, kLinkRows);
    for (int r = 1; r <= kLinkRows; ++r)
        spdLinks->SetRowHidden(r, false);
    // Takes back the extra rows DisplaySpdLINK adds for a request with many links.
    spdLinks->SetMaxRows(kLinkRows);
    spdLinks->SetRedraw(true);
}

// Shows the loaded resources in rows 1 to iCount. ClearSpreads empties the link grid as well, so
// DisplaySpdLINK has to run after this method, not before it.
void frmDocument::DisplaySpdRES()
{
    platform::WaitCursor wait;
    ClearSpreads();
    platform::yield();
    SpreadGrid* g = spdResources;
    g->SetRedraw(false);
    g->SetMaxCols(kResCols);
    static const QStringList headings = {"Type", "Code", "Part Location", "Date Assigned", "Time Assigned",
                                         "Estimated Time/Qty", "Estimated Cost", "Description"};
    for (int c = 1; c <= headings.size(); ++c)
        g->SetText(c, 0, headings[c - 1]);
    // From rcIndex on the columns hold bookkeeping and detail values that the rows carry but the
    // user does not see.
    for (int c = rcIndex; c <= kResCols; ++c)
        g->SetColHidden(c, true);
    g->SetRedraw(true);

    // Read once, so rows without a date or time all show the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    g->SetRedraw(false);
    for (int r = 1; r <= Resources.iCount; ++r) {
        const ResourceTable::Entry& e = Resources.at(r);
        const bool part = e.sType == ResourceKinds::Of(ResourceKinds::Id::Part).letter;
        g->SetText(rcType, r, modTavrin::ResourceTypeName(e.sType));
        g->SetText(rcCode, r, e.sCode);
        g->SetCellType(rcPartLoc, r, SpreadGrid::CellType::Static());
        // The location is black for parts, where it means something, and grey for other kinds.
        g->SetForeColor(rcPartLoc, r, part ? QColor(Qt::black) : QColor(128, 128, 128));
        g->SetText(rcPartLoc, r, e.sPartLoc);
        // The fallback to the present goes to the grid only. The entry keeps its null date and
        // time, by which the stored row is found.
        SetDateCell(r, e.dtDate.isValid() ? e.dtDate : now.date());
        SetTimeCell(r, e.dtTime.isValid() ? e.dtTime : now.time());
        // Estimates show three decimals and costs two: 1.5 becomes 1.500 and 12.5 becomes 12.50.
        SetNumberCell(rcEstimate, r, 3, e.dEstimate);
        SetNumberCell(rcEstCost, r, 2, e.dEstCost);
        g->SetCellType(rcDesc, r, SpreadGrid::CellType::Static());
        g->SetForeColor(rcDesc, r, QColor(128, 128, 128));
        g->SetText(rcDesc, r, e.sDesc);
        // Ties the grid row to its table entry, both counting from 1.
        g->SetText(rcIndex, r, QString::number(r));
        g->SetCellType(rcComments, r, SpreadGrid::CellType::Edit(5000));
        // These fields use the same column number in the table and in the grid, so changing one
        // numbering means changing the other.
        for (int c = ResourceTable::kFirstTextCol; c <= ResourceTable::kLastTextCol; ++c)
            g->SetText(c, r, e.ColText(c));
    }
    g->SetRedraw(true);
}

void frmDocument::SetDateCell(qint32 lRow, const QDate& date)
{
    spdResources->SetCellType(rcDate, lRow, SpreadGrid::CellType::Date(QDate(1900, 1, 1), QDate(2099, 12, 31)));
    spdResources->SetText(rcDate, lRow, dateText(date));
}

void frmDocument::SetTimeCell(qint32 lRow, const QTime& time)
{
    spdResources->SetCellType(rcTime, lRow, SpreadGrid::CellType::Time());
    spdResources->SetText(rcTime, lRow, timeText(time));
}

// Sets type and text with the same number of decimals, so the text matches what the cell accepts.
void frmDocument::SetNumberCell(int col, qint32 lRow, int decimals, double value)
{
    spdResources->SetCellType(col, lRow, SpreadGrid::CellType::Number(decimals, -999999, 999999));
    spdResources->SetText(col, lRow, QString::number(value, 'f', decimals));
}

// Leaves a deleted row's mark in place, so a late change cannot turn the deletion into an update,
// and marks the form as changed in any case.
void frmDocument::SetDirty(qint32 lRow)
{
    if (spdResources->Text(rcState, lRow) != kStateDeleted)
        spdResources->SetText(rcState, lRow, kStateChanged);
    bFormDirty = true;
}

// Marks and hides the row but keeps its texts, since the save still needs to know what to remove.
// "R" means the resource grid, other values the link grid.
void frmDocument::DeleteRow(const QString& sGrid, qint32 lRow)
{
    if (sGrid == QLatin1String("R")) {
        SpreadGrid* g = spdResources;
        g->SetText(rcState, lRow, kStateDeleted);
        g->SetRowHidden(lRow, true);
        const QString code = g->Text(rcCode, lRow);
        const QString word = g->Text(rcType, lRow);
        const QString loc = g->Text(rcPartLoc, lRow);
        const QString reserved = g->Text(rcReserved, lRow);
        // A part row with a reserved quantity gives its stock back at once, not at the save. If
        // the form is then abandoned, UndoReservations has to reverse this.
        if (word == QLatin1String("PART") && !reserved.isEmpty())
            ReleaseReservation(code, QString(), float(modZTQ::Val(reserved)), loc, false);
    } else {
        // Column 13 is lcState, whose enum is local to the links source; SaveAllLinks looks there
        // for rows to store.
        spdLinks->SetText(13, lRow, kStateDeleted);
        spdLinks->SetRowHidden(lRow, true);
    }
    bFormDirty = true;
}

void frmDocument::UpdateDefaults(qint32 lRow)
{
    SpreadGrid* g = spdResources;
    const QDateTime now = QDateTime::currentDateTime();
    if (g->Text(rcDate, lRow).isEmpty())
        SetDateCell(lRow, now.date());
    if (g->Text(rcTime, lRow).isEmpty())
        SetTimeCell(lRow, now.time());
    // A blank cell reads as 0 and gets 0.000, so a row that has been through here passes the two
    // emptiness checks for estimate and cost in ValidateRow.
    for (int col : {int(rcEstimate), int(rcEstCost)})
        if (modZTQ::Val(g->Text(col, lRow)) == 0)
            g->SetText(col, lRow, QStringLiteral("0.000"));
}

// Rows in either state take no part in the checks and the totals.
bool frmDocument::RowGone(qint32 lRow) const
{
    const QString state = spdResources->Text(rcState, lRow);
    return state == kStateDeleted || state == kStateRetired;
}

// Reports the first problem it finds on the row and returns false. Rows that are gone and rows
// without text in the shown columns count as valid, which lets the unused part of the grid pass.
bool frmDocument::ValidateRow(qint32 lRow)
{
    if (RowGone(lRow))
        return true;
    SpreadGrid* g = spdResources;
    bool empty = true;
    // Stops at the first cell with text; one filled cell is enough to make the row subject to the
    // checks below.
    for (int c = rcType; c <= rcDesc && empty; ++c)
        empty = g->Text(c, lRow).isEmpty();
    if (empty)
        return true;
    const QString n = QString::number(lRow) + QStringLiteral(".");
    const QString typeAndCode = QStringLiteral("Enter a resource type and code or delete the row.");
    auto fail = [](const QString& first, const QString& second) {
        modZTQ::ShowMessage(first, second, 0);
        return false;
    };
    if (g->Text(rcCode, lRow).isEmpty())
        return fail(QStringLiteral("You must supply a code on row ") + n, typeAndCode);
    // A code without a type the savers know would be dropped by the save.
    if (!ResourceGridKindByWord(g->Text(rcType, lRow)))
        return fail(QStringLiteral("You must supply a resource type on row ") + n, typeAndCode);
    if (g->Text(rcDate, lRow).isEmpty())
        return fail(QStringLiteral("You must supply a date on row ") + n, typeAndCode);
    if (g->Text(rcTime, lRow).isEmpty())
        return fail(QStringLiteral("You must supply a time on row ") + n, typeAndCode);
    if (g->Text(rcEstimate, lRow).isEmpty())
        return fail(QStringLiteral("You must supply an estimated time or quantity on row ") + n, typeAndCode);
    if (g->Text(rcEstCost, lRow).isEmpty())
        return fail(QStringLiteral("You must supply an estimated cost on row ") + n,
                    QStringLiteral("Enter an estimated cost or delete the row."));
    // A location is demanded of parts alone, and only in the mode that keeps stock by location.
    if (Stock::CurrentMode() == Stock::Mode::ByLocation && g->Text(rcType, lRow) == QLatin1String("PART") &&
        g->Text(rcPartLoc, lRow).isEmpty())
        return fail(QStringLiteral("You must supply a part location on row ") + n,
                    QStringLiteral("Enter a part location or delete the row."));
    return true;
}

bool frmDocument::ValidateRows()
{
    platform::WaitCursor wait;
    bool ok = true;
    for (qint32 r = 1; r <= kResRows; ++r)
        ok = ValidateRow(r) && ok;
    return ok;
}

// ---------------------------------------------------------------------------
// Costs.

void frmDocument::CalcCostRow(qint32 lRow, const QString& sTypeWord, int keyCol, bool hours)
{
    platform::WaitCursor wait;
    SpreadGrid* g = spdResources;
    clsDBINST q;
    // Looks up the rate by the text in keyCol. If nothing is found, the method ends and the row
    // keeps the cost it had.
    q.sSql(RequestSql::RateQuery(sTypeWord, g->Text(keyCol, lRow)));
    if (!goDB().SnapshotOK(q.inst))
        return;
    const double rate = modZTQ::Val(goDB().GetField(RequestSql::RateColumn(sTypeWord), q.inst));
    const QString estimate = g->Text(rcEstimate, lRow);
    // Rate times estimate with two decimals: a rate of 25.5 and an estimate of 2 give 51.00. A
    // blank estimate gives 0.00.
    g->SetText(rcEstCost, lRow, QString::number(rate * modZTQ::Val(estimate), 'f', 2));
    // For kinds measured in hours, a difference that is blank or 0 starts as the negative
    // estimate, so an estimate of 2 gives -2. A value already there is kept.
    if (hours && !estimate.isEmpty() && modZTQ::Val(g->Text(rcHoursDiff, lRow)) == 0)
        g->SetText(rcHoursDiff, lRow, SingleText(-float(modZTQ::Val(estimate))));
}

void frmDocument::CalcCostTrade(qint32 lRow)
{
    CalcCostRow(lRow, QStringLiteral("TRADE"), rcCode, true);
}

// Besides the cost, the first labor row supplies the request's assigned date and time while that
// field is empty; a value already there is never replaced.
void frmDocument::CalcCostLabor(qint32 lRow)
{
    if (fpdAssigned->IsEmpty()) {
        const QString date = spdResources->Text(rcStartDate, lRow);
        const QString time = spdResources->Text(rcStartTime, lRow);
        if (date.isEmpty() && time.isEmpty()) {
            const QDateTime now = QDateTime::currentDateTime();
            // With no start on the row the present moment is used, cut to whole seconds.
            fpdAssigned->SetValue(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(),
                                                                now.time().second())));
        } else {
            // The row's start as far as it reads; a start without a date leaves the field.
            const QDate d = ReadDbDate(date);
            const QTime t = ReadDbTime(time);
            // A start date without a readable time counts from midnight.
            if (d.isValid())
                fpdAssigned->SetValue(QDateTime(d, t.isValid() ? t : QTime(0, 0)));
        }
    }
    CalcCostRow(lRow, QStringLiteral("LABOR"), rcCode, true);
}

void frmDocument::CalcCostPart(qint32 lRow)
{
    // The standard unit cost of PT, in every parts mode.
    CalcCostRow(lRow, QStringLiteral("PART"), rcCode, false);
}

void frmDocument::CalcCostType(qint32 lRow)
{
    CalcCostRow(lRow, QStringLiteral("T-TYPE"), rcCode, true);
}

void frmDocument::CalcCostTool(qint32 lRow)
{
    // A tool costs the rate of its tool type, which the description column holds.
    CalcCostRow(lRow, QStringLiteral("TOOL"), rcDesc, true);
}

void frmDocument::CalcTotals()
{
    // Starts from zero and reads the grid, not the resource table, so edits that have not been
    // saved are included.
    Totals.Clear();
    for (qint32 r = 1; r <= kResRows; ++r) {
        if (RowGone(r))
            continue;
        Totals.AddRow(spdResources->Text(rcType, r), spdResources->Text(rcEstimate, r),
                      spdResources->Text(rcEstCost, r), spdResources->Text(rcActCost, r));
    }
    // Comes after the last row, once the sums are complete.
    Totals.Finish();
}

#pragma once
// Bookkeeping shared by several windows: the work order cost roll-up, the
// debit of the parts used on finished requests, the list of assigned
// craftspersons each request carries (modTavrinCommon::UpdateAssignedCF in
// core/modTavrinCommon.h), sync decisions, the count of new web requests,
// and the small record helpers of the edit windows.
//
// Progress: the batch procedures report the percentage done to a Progress
// (core/Progress.h); the window passes its own bar through an adapter
// (dialogs/WidgetProgress). nullptr shows no progress. They never ask to
// stop and cannot be stopped. Where the engine takes set-shaped updates
// (Dialect::updatesFrom) and no transaction of the caller's is open, a run
// over many rows goes as a few set-shaped statements in one transaction
// (BatchWriter::RunSetWise), logged as those statements; a run they cannot
// finish, and every run elsewhere, goes row by row through BatchWriter, one
// statement per row, yielding to the message loop once per time slice.
//
// Every value placed into SQL goes through the modZTQ helpers; a numeric key
// that arrives as text and is not a whole number makes the call do nothing.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

class QLineEdit;
class Progress;

namespace modTavrin {

// --- Work order cost roll-up --------------------------------------------------

// The six running totals of one work order (summed from its requests).
struct WOCostTotals {
    double cost_estimated = 0; // WR.cost_est_total
    double cost_labor = 0;
    double cost_other = 0;
    double cost_parts = 0;
    double cost_tools = 0;
    double cost_total = 0;
};

// Rolls the costs of the requests of work order lWO (0: of every work order,
// in ascending wo_id) up into the work order: set-wise, else one update per
// order. An order without requests keeps its costs. The percentage done on
// `progress`.
void UpdateWOCosts(Progress* progress, qint32 lWO);

// Writes one work order's totals and sets them back to 0. Nothing is written
// for an id that is not a whole number. True when the update ran.
bool SaveWOCosts(const QString& sWOID, WOCostTotals& totals);

// --- Parts debit ------------------------------------------------------------------

// Takes the parts of the qualifying part lines out of stock and marks the lines
// debited (status "C", debited 1, qty_running_reserved 0). sWhich: "All" (the
// lines of requests in status S, Can or Com), "WO" followed by a work order id,
// or a work request id. Tables by the parts mode (Stock::CurrentMode): WRPT/PT
// single-location, TVN_WRPT/TVN_PT by location. The mark decides: a line is marked only while
// it is not debited, and its stock moves only when that mark changed exactly
// the line, in the same transaction, so two runs at once debit a line once.
// "All" and "WO" runs go set-wise where they can: the lines marked in one
// statement, the stock moved by what exactly those lines used, and the
// marks made final, in one transaction. Row by row, a line whose stock
// update fails stays unmarked (a later run debits it); a line that cannot be
// marked keeps its stock. The percentage done on `progress` when bProgress
// is true.
void DebitParts(const QString& sWhich, bool bProgress, Progress* progress = nullptr);

// --- Requests, sync decisions, web requests --------------------------------------

// The request ids of work order vWO, each framed by the numeric delimiter and
// joined by "," (for the inside of an SQL "in"); empty when there is none.
QString GetWRListForWO(const QVariant& vWO);

// Records the decision "DEL" for the sync record sSyncRecNo (update when its
// TVN_CONFLICTS row exists, else insert). Nothing for an empty or non-numeric number.
void DiscardConflict(const QString& sSyncRecNo);

// The number of new web requests (tvn_instance 'WR') within gsDeptFilter.
qint16 CountWebRequests();

// --- Record helpers -------------------------------------------------------------

// Empties the code text when it is not found in sTable.sField (sType "L": a
// numeric column). Nothing happens for an empty text; errors (a failing query,
// a table or field name that is not a plain name) leave the text unchanged.
// It does not yield to the message loop, so that the click that took the
// focus from a field acts once the check is done.
void ValidateCodeField(QString& sText, const QString& sTable, const QString& sField, const QString& sType);
// The same on a line edit's text (the edit windows' code fields).
void ValidateCodeField(QLineEdit* ctlField, const QString& sTable, const QString& sField, const QString& sType);

// The value of sField in the first row of sTable whose sKeyField is sValue
// (right-trimmed, null as empty); empty for an empty sValue (no query), when
// there is no row, or for a numeric sType ("L") with a value that is no whole number.
QString LookupFieldValue(const QString& sTable, const QString& sKeyField, const QString& sField,
                         const QString& sValue, const QString& sType);
// LookupFieldValue for many values in one read (a few hundred keys a
// query): each value's result, keyed by the value as it was given; a value
// with no row, an empty one, or one that is no whole number for "L" is
// absent (LookupFieldValue's empty result).
QHash<QString, QString> LookupFieldValues(const QString& sTable, const QString& sKeyField, const QString& sField,
                                          const QStringList& values, const QString& sType);

// Empty for " 00:00:00" (no date and a zero time) and for a single blank; else sText.
QString BlankTime(const QString& sText);

// Building and floor of room sRoom; both empty unless exactly one RM row has that id.
void GetRoomLocation(const QString& sRoom, QString& sBl, QString& sFl);

// One item of the column segment of a work view's column definition that opens
// with the "|" at iPos (1-based): "Sort" the two sort characters, "Width" the
// width digits ("0" for a segment without a width), "End" the segment's length
// up to its closing "|" (a missing closing bar counts as one past the end).
// Anything else: empty.
QString ParseColumnSpec(const QString& sSpec, qint16 iPos, const QString& sWhat);

// "TRADE", "TOOL", "PART", "LABOR", "T-TYPE", "OTHER" for T, A, P, C, Y, N; else empty.
QString ResourceTypeName(const QVariant& vCode);

} // namespace modTavrin

#pragma once
// The statements of the craftsperson's work list, its add and completion
// dialog and its quick request entry, built from plain values so that each
// one can be checked as text. Every code and free text is escaped and put
// between apostrophes; numbers are written as decimal text in the C locale
// (leading number of a cell, 0 when it has none); ids are written as whole
// numbers between the numeric delimiters of the engine; dates and times as
// the dialect's literals, from the values the cells hold.
#include "core/Stock.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace FenrowSql {

// A number cell's text as it goes into SQL: its leading number (0 when none).
QString Number(const QString& cellText);
// A number as decimal text (15 significant digits, never single precision).
QString Number(double value);

// A request row of the list as the save writes it. The request is always
// flagged for re-costing; status, completion and completed-by are written
// only when they changed in the window (a planner's later change survives).
struct RequestRow {
    qint64 wrId = 0;
    bool writeCompletion = false;
    QDateTime completion;        // invalid: written as Null
    bool writeCompletedBy = false;
    QString completedBy;         // empty: written as Null
    bool writeStatus = false;
    QString status;
};
QString RequestUpdate(const RequestRow& row);

// A column the list's save may write and the literal of the row's value in
// it, for telling what the window changed since it read the row.
using Columns = QList<QPair<QString, QString>>;
// status, date_completed, time_completed and completed_by.
Columns RequestColumns(const RequestRow& row);

// A part line of the list's request. Single-location mode ("S") keys it by
// request, part, date and time in WRPT; every other mode by its line id in
// TVN_WRPT, and "M" also writes its location.
struct PartLine {
    qint64 wrId = 0;
    QString partId;
    QString locId;
    QString picked;              // the cells' texts
    QString actual;
    QVariant dateAssigned;       // as read: a date value or its text
    QVariant timeAssigned;
    QString syncFlag;            // as loaded; empty is written as "U"
    qint64 wrptId = 0;           // TVN_WRPT lines; 0 when unknown
    bool writePicked = true;     // false: the stored quantity stays
    bool writeActual = true;
};
// Empty when the line cannot be found again (a TVN_WRPT line without its id).
// By location the line's stock location is written with it.
QString PartLineUpdate(const PartLine& line, Stock::Mode mode);
// The condition (after "where") that finds the line again; empty as above.
QString PartLineCondition(const PartLine& line, Stock::Mode mode);
// qty_picked and qty_actual.
Columns PartLineColumns(const PartLine& line);

// A labour, tool, trade or tool-type line. LABOR also writes its notes.
struct ResourceLine {
    QString type;                // "LABOR", "TOOL", "TRADE", "T-TYPE"
    QString code;
    QString straight, over, dbl, total;   // the cells' texts
    QVariant dateAssigned;
    QVariant timeAssigned;
    qint64 wrId = 0;
    QString syncFlag;
    QString notes;               // LABOR
};
// Empty for any other type.
QString ResourceLineUpdate(const ResourceLine& line);

// An other-cost line (TVN_WRPT of type "NI"), keyed by its line id.
struct OtherLine {
    QString code;                // part_code
    QString niType;              // the stored code of the chosen type
    QString estimated, picked, actual, costEstimated, rate, costActual;
    QVariant dateAssigned;
    QVariant timeAssigned;
    QString syncFlag;
    qint64 wrptId = 0;
};
QString OtherLineUpdate(const OtherLine& line);

// --- the add dialog --------------------------------------------------------------

// Resource types of the add dialog, in the order of its type list.
enum class AddType { Trade = 0, Tool = 1, Part = 2, Labor = 3, ToolType = 4, Other = 5 };

struct NewLine {
    AddType type = AddType::Trade;
    QString wrKey;               // the request id as text
    QString code;
    QString location;            // a part in multi-location mode
    double row1 = 0, row2 = 0, row3 = 0;   // hours or quantities
    QString niType;              // Other: the stored type code
    double estimated = 0, picked = 0, actual = 0, costEstimated = 0, rate = 0, costActual = 0;
    QDateTime now;
};
// The insert of a new line; empty when the request id is no whole number.
QString NewLineInsert(const NewLine& line, Stock::Mode mode);

// --- the quick request entry ---------------------------------------------------------

struct QuickRequest {
    QString wrKey;
    QString requestor, eqId, probType, location, blId, flId, rmId, phone, description;
    QString cfId;                // the user's craftsperson id, for the notes
    QDateTime now;
};
// Empty when the request id is no whole number.
QString QuickRequestUpdate(const QuickRequest& request);
QString AssignCraftsperson(const QString& wrKey, const QString& cfId, const QDateTime& now);

} // namespace FenrowSql

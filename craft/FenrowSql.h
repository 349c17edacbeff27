#pragma once
// The statements of the craftsperson's work list, its add and completion
// dialog and its quick request entry, built from plain values so that each
// one can be checked as text. Every code and free text is escaped and put
// between apostrophes; numbers are written as decimal text in the C locale
// (leading number of a cell, 0 when it has none); ids are written as whole
// numbers between the numeric delimiters of the engine; dates and times as
// the dialect's literals, from the values the cells hold.
#include "core/ResourceKinds.h"
#include "core/Stock.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <optional>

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
    bool writeLocation = true;   // by location only; false: the stored location stays
};
// Empty when the line cannot be found again (a TVN_WRPT line without its id).
// By location the line's stock location is written with it.
QString PartLineUpdate(const PartLine& line, Stock::Mode mode);
// The condition (after "where") that finds the line again; empty as above.
QString PartLineCondition(const PartLine& line, Stock::Mode mode);
// qty_picked and qty_actual, and by location loc_id.
Columns PartLineColumns(const PartLine& line, Stock::Mode mode);

// A labour, tool, trade or tool-type line. LABOR also writes its notes.
// The hours (straight, overtime, double where the type has it, and their
// total) go together: the total is their sum.
struct ResourceLine {
    QString type;                // "LABOR", "TOOL", "TRADE", "T-TYPE"
    QString code;
    QString straight, over, dbl, total;   // the cells' texts
    QVariant dateAssigned;
    QVariant timeAssigned;
    qint64 wrId = 0;
    QString syncFlag;
    QString notes;               // LABOR
    bool writeHours = true;      // false: the stored hours stay
    bool writeNotes = true;      // LABOR; false: the stored notes stay
};
// Empty for any other type.
QString ResourceLineUpdate(const ResourceLine& line);
// The table of the line's type; empty for any other type.
QString ResourceLineTable(const ResourceLine& line);
// The condition (after "where") that finds the line again; empty for any other type.
QString ResourceLineCondition(const ResourceLine& line);
// The hours the type has (hours_straight, hours_over, hours_double for
// LABOR and TRADE, hours_total), and for LABOR comments.
Columns ResourceLineColumns(const ResourceLine& line);
// True for hours_straight, hours_over, hours_double and hours_total.
bool IsHoursColumn(const QString& column);

// An other-cost line (TVN_WRPT of type "NI"), keyed by its line id.
struct OtherLine {
    QString code;                // part_code
    QString niType;              // the stored code of the chosen type
    QString estimated, picked, actual, costEstimated, rate, costActual;
    QVariant dateAssigned;
    QVariant timeAssigned;
    QString syncFlag;
    qint64 wrptId = 0;
    // The columns of OtherLineColumns to write; every one when not set.
    std::optional<QStringList> write = std::nullopt;
};
// Empty when the line has no id.
QString OtherLineUpdate(const OtherLine& line);
// part_code, ni_type and the six amounts, in the grid's order.
Columns OtherLineColumns(const OtherLine& line);


// --- the add dialog --------------------------------------------------------------

// Resource types of the add dialog, in the order of its type list.
enum class AddType { Trade = 0, Tool = 1, Part = 2, Labor = 3, ToolType = 4, Other = 5 };
// The resource kind (core/ResourceKinds) of a type.
const ResourceKinds::Kind& KindOf(AddType type);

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
// A query that finds a stored line with the new line's key (request and
// code, and for a labour, tool or single-location part line its date and
// time); empty for the lines of TVN_WRPT, whose key is their own new id.
QString NewLineKeyQuery(const NewLine& line, Stock::Mode mode);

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

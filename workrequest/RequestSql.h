#pragma once
// The statements of the work request window, built as text from plain values
// so that every engine's form is tested as text: the request's reads, the
// header fields' fills and checks, the cost rates of the resource rows, the
// request row's update, the work order header it fills and the commands'
// writes to the work order. The request and work order ids are whole numbers
// between the engine's numeric delimiters (a text's leading number, 0 when it
// has none); codes and free texts are escaped and quoted; dates and times
// are the dialect's literals. The resource rows themselves are written by
// workrequest/ResourceSaver.

#include "core/LoadedRow.h"
#include "core/Stock.h"
#include "workrequest/CostTotals.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace RequestSql {

// --- loading -----------------------------------------------------------------------

// The request's row; empty for a key that is no whole number.
QString RequestQuery(const QString& sKey);
// The resource rows of each kind with the description beside the code, in
// the kinds' order: TRADE, TOOL, PART, OTHER, LABOR, T-TYPE. Parts come from
// WRPT in single-location mode and from the TVN_WRPT lines of type "M" by
// location. Empty for a key that is no whole number.
QStringList ResourceQueries(const QString& sKey, Stock::Mode partsMode);
// The craftspersons' notes of the request's labour rows; empty as above.
QString CraftspersonNotesQuery(const QString& sKey);

// --- the header fields ---------------------------------------------------------------

// The equipment row whose values fill the location and the cost centre.
QString EquipmentQuery(const QString& eqId);
// The site of a building.
QString BuildingSiteQuery(const QString& blId);
// The condition of the department list: the departments of the division.
QString DepartmentsOfDivision(const QString& dvId);

// --- the resource rows' costs --------------------------------------------------------

// The rate of a resource code by its type word: the hourly rate of a trade
// (TR), a craftsperson (CF) or a tool type (TT; a tool is costed at its tool
// type's rate, so its code here is the tool type), the standard unit cost of
// a part (PT). Empty for any other word.
QString RateQuery(const QString& typeWord, const QString& code);
// The column of that rate: rate_hourly, or cost_unit_std for a part; empty
// for any other word.
QString RateColumn(const QString& typeWord);

// --- the save ----------------------------------------------------------------------

// The header fields of the request's work order that the save fills.
QString WorkOrderHeaderQuery(const QString& woText);
struct WorkOrderFill {
    QString woText;
    QString status;           // the request's status code
    QString requestor;
    QString building;
    QString probType;
    QString woType;           // the option of the default work order type
    bool emptyAuthorized = false, emptyContact = false, emptyDescription = false;   // as the order holds them
};
// The requestor authorizes an order of an issued or held request that has
// nobody; becomes its contact when it has none; the problem type describes
// an order without a description; the building and the work order type are
// always written (the building when there is one).
QString WorkOrderHeaderUpdate(const WorkOrderFill& fill);

// The request row's values as the window holds them.
struct RequestValues {
    QString requestor, requestorAlt, eqId, probType, location, siteId, blId, flId, rmId;
    QString woText, projectId, phone, notes, cfNotes;
    double laborHours = 0;                 // the booked hours of the labour rows
    QDateTime requested, assigned, estCompletion, completed;   // invalid: none
    bool statusChanged = false;            // the status change is stamped `now`
    QDateTime now;
    QString trId, completedBy;
    CostTotals totals;
    QString dvId, dpId, acId, vnId, maintDept, cause, repair, priority;
    std::optional<double> curMeter, downTime;   // empty fields: none
    QString po;
    QString option1Column, option1, option2Column, option2;
    QString status, description;
};
// Every column of the request row that the save may write, with the literal
// it is written with, in the statement's order. Division and department go
// in only as a pair, the account only when there is one.
LoadedRow::Columns RequestColumns(const RequestValues& v);
// The "update WR set ..." of `changed` among `columns` (and the sync flag and
// the creation tag, which every save writes).
QString RequestUpdate(const QString& sKey, const LoadedRow::Columns& columns, const QStringList& changed);
// The project code written into the request's resource rows.
QStringList ProjectUpdates(const QString& sKey, const QString& projectId);

// --- the commands ------------------------------------------------------------------

// Issue and Print: the order stamped issued now.
QString IssueStamp(const QString& woText, const QDateTime& now);
// A new order made from the request: its contact, division and department
// where the request has them, and the time it was assigned.
QStringList NewOrderFill(const QString& woText, const QString& contact, const QString& dvId, const QString& dpId,
                         const QDateTime& now);

} // namespace RequestSql

#pragma once
// The statements of the work order window (its header, its list of
// requests, Complete Order) and of the New Work Request/Work Order chooser,
// built as text from plain values so that every engine's form is tested as
// text. Ids are whole numbers between the engine's numeric delimiters (a key
// that is no whole number gives no statement); codes and free texts are
// escaped and quoted; dates and times are the dialect's literals.

#include "core/LoadedRow.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace WorkOrderSql {

// One listed work request.
struct RequestRow {
    QString wr_id, status, description, date_requested, prob_type, requestor;
    QString bl_id, fl_id, rm_id, eq_id, phone, wo_id, tr_id, vn_id, priority;
};

// The order's header as the window shows it.
struct Record {
    QString description;
    QString name_of_contact;
    QString name_authorized;
    QString name_of_planner;
    QString ac_id;
    QString tr_id;
    QString bl_id;
    QString priority;
    QString completed_by;
    QString project_id;
    QDateTime created;     // date_created + time_created; invalid: none
    QDateTime assigned;
    QDateTime issued;
    QDateTime completed;
    QList<RequestRow> requests;   // read with the row: the list at loading
};

// --- the work order window ---------------------------------------------------------

// The order's row; empty for a key that is no whole number.
QString OrderQuery(const QString& sKey);
// Whether WO holds the order (its id alone); empty as above.
QString OrderExistsQuery(const QString& sKey);
// Every request of the order; empty as above.
QString RequestsOfOrderQuery(const QString& sKey);
// Each column of the header with the literal the save writes into it:
// people, account, trade, building and project null when empty; the priority
// quoted, null when empty; the description and completed_by as texts; each
// date-time as its date and time columns, null when empty.
LoadedRow::Columns HeaderColumns(const Record& r);
// The UPDATE that stores `columns` of the header. Empty for a key that is no
// whole number, or no column.
QString HeaderUpdate(const QString& sKey, const Record& r, const QStringList& columns);

// Complete Order, in order: the requests not completed yet stamped completed
// (now `done`, and by `completedBy` when it is not empty), every other request
// of the order set to "Com", and the order stamped completed. Empty for a key
// that is no whole number.
QStringList CompletionStatements(const QString& sKey, const QDateTime& done, const QString& completedBy);

// --- the chooser -------------------------------------------------------------------

// The requests of a comma list of ids that are whole numbers.
QString RequestsQuery(const QString& idList);
// One request; empty for an id that is no whole number.
QString RequestQuery(const QString& id);
// The requests of the list linked to order `wo` in status `status`, marked
// for the web sync.
QString LinkRequests(const QString& wo, const QString& status, const QStringList& ids);

} // namespace WorkOrderSql

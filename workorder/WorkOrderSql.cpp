/*
 * Builds the SQL text that reads, saves, completes and links work orders (table WO) and their
 * requests (table WR); no statement is run here. Except for the order id in LinkRequests, a single
 * key goes through modZTQ::SqlKeyFromText, and one it rejects makes the result empty, so callers
 * test for that before executing. HeaderColumns pairs the header's columns with their literals,
 * and HeaderUpdate picks from those pairs.
 */
#include "workorder/WorkOrderSql.h"

#include "core/modZTQSql.h"

#include <QPair>
#include <QVariant>

namespace WorkOrderSql {

namespace {

// An invalid date-time becomes a null variant here and in timeOf, so the date column and the time
// column of one moment are null together.
QVariant dateOf(const QDateTime& v) { return v.isValid() ? QVariant(v.date()) : QVariant(); }
QVariant timeOf(const QDateTime& v) { return v.isValid() ? QVariant(v.time()) : QVariant(); }

// "<head><key>", or empty for a key that is no whole number.
QString keyed(const QString& head, const QString& sKey)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    return key.isEmpty() ? QString() : head + key;
}

} // namespace

QString OrderQuery(const QString& sKey)
{
    return keyed(QStringLiteral("select * from WO where wo_id = "), sKey);
}

QString OrderExistsQuery(const QString& sKey)
{
    return keyed(QStringLiteral("select wo_id from WO where wo_id = "), sKey);
}

QString RequestsOfOrderQuery(const QString& sKey)
{
    return keyed(QStringLiteral("select * from WR where wo_id = "), sKey);
}

LoadedRow::Columns HeaderColumns(const Record& r)
{
    // Escaping comes before quoting; the other way round the enclosing quotes would be escaped
    // too.
    auto textOrNull = [](const QString& v) { return modZTQ::QuoteOrNull(modZTQ::SqlEscape(v)); };
    const QList<QPair<const char*, QString>> values = {
        {"name_of_contact", textOrNull(r.name_of_contact)},
        {"name_authorized", textOrNull(r.name_authorized)},
        {"name_of_planner", textOrNull(r.name_of_planner)},
        {"ac_id", textOrNull(r.ac_id)},
        {"tr_id", textOrNull(r.tr_id)},
        {"bl_id", textOrNull(r.bl_id)},
        {"project_id", textOrNull(r.project_id)},
        // A numeric column: an empty priority is null (PostgreSQL refuses '').
        {"priority", textOrNull(r.priority.trimmed())},
        {"description", modZTQ::SqlText(r.description)},
        {"date_created", modZTQ::SqlDate(dateOf(r.created))},
        {"time_created", modZTQ::SqlTime(timeOf(r.created))},
        {"date_assigned", modZTQ::SqlDate(dateOf(r.assigned))},
        {"time_assigned", modZTQ::SqlTime(timeOf(r.assigned))},
        {"date_issued", modZTQ::SqlDate(dateOf(r.issued))},
        {"time_issued", modZTQ::SqlTime(timeOf(r.issued))},
        {"date_completed", modZTQ::SqlDate(dateOf(r.completed))},
        {"time_completed", modZTQ::SqlTime(timeOf(r.completed))},
        {"completed_by", modZTQ::SqlText(r.completed_by)},
    };
    LoadedRow::Columns columns;
    for (const auto& [column, value] : values)
        columns.append({QString::fromLatin1(column), value});
    return columns;
}

// Filters the pairs of HeaderColumns by name, so the assignments follow that list's order and not
// the order of `columns`. With key 12, the column bl_id and the building HQ, the text is: update
// WO set bl_id = 'HQ' where wo_id = 12.
QString HeaderUpdate(const QString& sKey, const Record& r, const QStringList& columns)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty() || columns.isEmpty())
        return QString();
    QStringList parts;
    for (const auto& [column, literal] : HeaderColumns(r))
        if (columns.contains(column))
            parts << column + QStringLiteral(" = ") + literal;
    return QStringLiteral("update WO set ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" where wo_id = ") +
           key;
}

// The order of the statements matters. The first stamps the requests without a completion date and
// sets them to 'Com'; the second then finds those still in another status, which already had a
// date, and leaves that date alone. Run the other way round, the second would also touch the
// undated ones.
QStringList CompletionStatements(const QString& sKey, const QDateTime& done, const QString& completedBy)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty())
        return {};
    const QString date = modZTQ::SqlDate(dateOf(done));
    const QString time = modZTQ::SqlTime(timeOf(done));
    QString first = QStringLiteral("update WR set date_completed = ") + date + QStringLiteral(", ") +
                    QStringLiteral(" tvn_syncflagUpdate = 'U',") + QStringLiteral(" time_completed = ") + time +
                    QStringLiteral(", ");
    // An empty name leaves completed_by of the requests as it is, while the order's own
    // completed_by is written either way. The fragments before this one end in a comma and status
    // comes last, so the list is valid with or without it.
    if (!completedBy.isEmpty())
        first += QStringLiteral(" completed_by = ") + modZTQ::SqlText(completedBy) + QStringLiteral(", ");
    first += QStringLiteral(" status = 'Com' where wo_id = ") + key + QStringLiteral(" and date_completed is null");
    return {
        first,
        // Every other request of the order ends completed too, marked for the web sync.
        QStringLiteral("update WR set status = 'Com', tvn_syncflagUpdate = 'U' where wo_id = ") + key +
            QStringLiteral(" and status <> 'Com'"),
        QStringLiteral("update WO set ") + QStringLiteral(" date_completed = ") + date + QStringLiteral(", ") +
            QStringLiteral(" time_completed = ") + time + QStringLiteral(", ") + QStringLiteral(" completed_by = ") +
            modZTQ::SqlText(completedBy) + QStringLiteral(" where wo_id = ") + key,
    };
}

QString RequestsQuery(const QString& idList)
{
    return QStringLiteral("select * from WR where wr_id in (") + modZTQ::OracleQuoteList(idList) +
           QStringLiteral(")");
}

QString RequestQuery(const QString& id)
{
    return keyed(QStringLiteral("select * from WR where wr_id = "), id);
}

// Here the order's id is written as an escaped, quoted text and is not checked for being a whole
// number.
QString LinkRequests(const QString& wo, const QString& status, const QStringList& ids)
{
    return QStringLiteral("update WR set") + QStringLiteral(" wo_id = '") + modZTQ::SqlEscape(wo) +
           QStringLiteral("',") + QStringLiteral(" tvn_syncflagUpdate = 'U',") + QStringLiteral(" status = '") +
           modZTQ::SqlEscape(status) + QStringLiteral("' ") + QStringLiteral(" where wr_id in (") +
           modZTQ::OracleQuoteList(ids.join(QLatin1Char(','))) + QStringLiteral(")");
}

} // namespace WorkOrderSql

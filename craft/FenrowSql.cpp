#include "craft/FenrowSql.h"

#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/odbc.h"

#include <QStringList>

namespace FenrowSql {

namespace {

QString esc(const QString& text)
{
    return modZTQ::SqlEscape(text);
}

// The id between the numeric delimiters.
QString id(qint64 value)
{
    return modZTQ::SqlLong(value);
}

QString dateLit(const QVariant& v)
{
    return modZTQ::SqlDate(v);
}

QString timeLit(const QVariant& v)
{
    return modZTQ::SqlTime(v);
}

QString syncPart(const QString& flag)
{
    return QStringLiteral("tvn_syncflag = '") + esc(flag.isEmpty() ? QStringLiteral("U") : flag)
           + QStringLiteral("',");
}

// The request, code, date and time condition of a line keyed by all four,
// made to ignore the stored time's date part on Oracle.
QString keyedByDateTime(const QString& head, qint64 wrId, const QString& codeFragment, const QString& code,
                        const QVariant& date, const QVariant& time)
{
    const QString d = dateLit(date);
    const QString t = timeLit(time);
    QString sql = head + QStringLiteral(" where (wr_id = ") + id(wrId) + codeFragment + esc(code)
                  + QStringLiteral("' and date_assigned = ") + d + QStringLiteral(" and time_assigned = ") + t
                  + QLatin1Char(')');
    sql = modZTQ::OracleDateWhere(QStringLiteral("date_assigned"), sql, modZTQ::IsoDateText(date));
    return modZTQ::OracleTimeWhere(QStringLiteral("time_assigned"), sql, modZTQ::TimeText(time));
}

} // namespace

QString Number(const QString& cellText)
{
    return Number(modZTQ::Val(cellText));
}

QString Number(double value)
{
    return platform::odbc::formatDouble(value);
}

QString RequestUpdate(const RequestRow& row)
{
    QString sql = QStringLiteral("update WR set ");
    if (row.writeCompletion) {
        if (!row.completion.isValid()) {
            sql += QStringLiteral("date_completed = Null,") + QStringLiteral("time_completed = Null,");
        } else {
            sql += QStringLiteral(" date_completed = ") + dateLit(row.completion.date()) + QStringLiteral(", ")
                   + QStringLiteral(" time_completed = ") + timeLit(row.completion.time()) + QStringLiteral(", ");
        }
    }
    if (row.writeCompletedBy) {
        if (row.completedBy.isEmpty())
            sql += QStringLiteral("completed_by = Null,");
        else
            sql += QStringLiteral("completed_by = '") + esc(row.completedBy) + QStringLiteral("',");
    }
    sql += QStringLiteral("tvn_instance = 'UC',");
    if (row.writeStatus)
        sql += QStringLiteral(" tvn_syncflagUpdate = 'U',") + QStringLiteral("status = '") + esc(row.status)
               + QLatin1Char('\'');
    else
        sql += QStringLiteral(" tvn_syncflagUpdate = 'U'");
    return sql + QStringLiteral(" where wr_id = ") + id(row.wrId);
}

Columns RequestColumns(const RequestRow& row)
{
    const bool done = row.completion.isValid();
    return {{QStringLiteral("status"), QLatin1Char('\'') + esc(row.status) + QLatin1Char('\'')},
            {QStringLiteral("date_completed"), done ? dateLit(row.completion.date()) : QStringLiteral("Null")},
            {QStringLiteral("time_completed"), done ? timeLit(row.completion.time()) : QStringLiteral("Null")},
            {QStringLiteral("completed_by"), row.completedBy.isEmpty()
                                                 ? QStringLiteral("Null")
                                                 : QLatin1Char('\'') + esc(row.completedBy) + QLatin1Char('\'')}};
}

QString PartLineUpdate(const PartLine& line, Stock::Mode mode)
{
    const bool single = mode == Stock::Mode::SingleLocation;
    if (!single && line.wrptId <= 0)
        return QString();
    QString sql = QStringLiteral("update ") + Stock::LineTable(mode) + QStringLiteral(" set ");
    if (!single && line.writeLocation)
        sql += QStringLiteral(" loc_id = '") + esc(line.locId) + QStringLiteral("', ");
    QStringList quantities;
    if (line.writePicked)
        quantities << QStringLiteral("qty_picked = ") + Number(line.picked);
    if (line.writeActual)
        quantities << QStringLiteral("qty_actual = ") + Number(line.actual);
    sql += syncPart(line.syncFlag) + quantities.join(QLatin1Char(','));
    if (quantities.isEmpty())
        sql.chop(1);   // the sync flag's comma
    if (single)
        return keyedByDateTime(sql, line.wrId, QStringLiteral(" and part_id = '"), line.partId, line.dateAssigned,
                               line.timeAssigned);
    return sql + QStringLiteral(", part_id = '") + esc(line.partId) + QStringLiteral("', ")
           + QStringLiteral(" date_assigned = ") + dateLit(line.dateAssigned) + QStringLiteral(", ")
           + QStringLiteral(" time_assigned = ") + timeLit(line.timeAssigned) + QStringLiteral(" ")
           + QStringLiteral(" where wrpt_id = ") + QString::number(line.wrptId);
}

QString PartLineCondition(const PartLine& line, Stock::Mode mode)
{
    if (mode == Stock::Mode::ByLocation) {
        if (line.wrptId <= 0)
            return QString();
        return QStringLiteral("wrpt_id = ") + QString::number(line.wrptId);
    }
    const QString where = QStringLiteral(" where ");
    return keyedByDateTime(QString(), line.wrId, QStringLiteral(" and part_id = '"), line.partId, line.dateAssigned,
                           line.timeAssigned)
        .mid(where.size());
}

Columns PartLineColumns(const PartLine& line, Stock::Mode mode)
{
    Columns c{{QStringLiteral("qty_picked"), Number(line.picked)}, {QStringLiteral("qty_actual"), Number(line.actual)}};
    if (mode == Stock::Mode::ByLocation)
        c.append({QStringLiteral("loc_id"), QLatin1Char('\'') + esc(line.locId) + QLatin1Char('\'')});
    return c;
}

namespace {

bool hasDouble(const ResourceLine& line)
{
    return line.type == QLatin1String("LABOR") || line.type == QLatin1String("TRADE");
}

// The columns a LABOR or TOOL line is found by beside its request: its code,
// date and time; a TRADE or T-TYPE line's code alone; empty for any other type.
QString codeFragment(const ResourceLine& line, bool& byDateTime)
{
    byDateTime = line.type == QLatin1String("LABOR") || line.type == QLatin1String("TOOL");
    if (line.type == QLatin1String("LABOR"))
        return QStringLiteral(" and cf_id = '");
    if (line.type == QLatin1String("TOOL"))
        return QStringLiteral(" and tool_id = '");
    if (line.type == QLatin1String("TRADE"))
        return QStringLiteral(" and tr_id = '");
    if (line.type == QLatin1String("T-TYPE"))
        return QStringLiteral(" and tool_type = '");
    return QString();
}

// The line's update from `head` on, with its key condition.
QString keyedLine(const QString& head, const ResourceLine& line)
{
    bool byDateTime = false;
    const QString fragment = codeFragment(line, byDateTime);
    if (fragment.isEmpty())
        return QString();
    if (byDateTime)
        return keyedByDateTime(head, line.wrId, fragment, line.code, line.dateAssigned, line.timeAssigned);
    return head + QStringLiteral(" where (wr_id = ") + id(line.wrId) + fragment + esc(line.code)
           + QStringLiteral("')");
}

} // namespace

QString ResourceLineUpdate(const ResourceLine& line)
{
    const QString table = ResourceLineTable(line);
    if (table.isEmpty())
        return QString();
    const bool labor = line.type == QLatin1String("LABOR");
    QStringList set;
    if (line.writeHours) {
        QString hours = QStringLiteral("hours_straight = ") + Number(line.straight) + QStringLiteral(",")
                        + QStringLiteral("hours_over = ") + Number(line.over) + QStringLiteral(",");
        if (hasDouble(line))
            hours += QStringLiteral("hours_double = ") + Number(line.dbl) + QStringLiteral(",");
        set << hours + QStringLiteral("hours_total = ") + Number(line.total);
    }
    if (labor && line.writeNotes)
        set << QStringLiteral("comments = '") + esc(line.notes) + QLatin1Char('\'');
    QString sql = QStringLiteral("update ") + table + QStringLiteral(" set ") + syncPart(line.syncFlag)
                  + set.join(QLatin1Char(','));
    if (set.isEmpty())
        sql.chop(1);   // the sync flag's comma
    return keyedLine(sql, line);
}

QString ResourceLineTable(const ResourceLine& line)
{
    if (line.type == QLatin1String("LABOR"))
        return QStringLiteral("WRCF");
    if (line.type == QLatin1String("TOOL"))
        return QStringLiteral("WRTL");
    if (line.type == QLatin1String("TRADE"))
        return QStringLiteral("WRTR");
    if (line.type == QLatin1String("T-TYPE"))
        return QStringLiteral("WRTT");
    return QString();
}

QString ResourceLineCondition(const ResourceLine& line)
{
    const QString where = QStringLiteral(" where ");
    return keyedLine(QString(), line).mid(where.size());
}

Columns ResourceLineColumns(const ResourceLine& line)
{
    Columns c{{QStringLiteral("hours_straight"), Number(line.straight)}, {QStringLiteral("hours_over"), Number(line.over)}};
    if (hasDouble(line))
        c.append({QStringLiteral("hours_double"), Number(line.dbl)});
    c.append({QStringLiteral("hours_total"), Number(line.total)});
    if (line.type == QLatin1String("LABOR"))
        c.append({QStringLiteral("comments"), QLatin1Char('\'') + esc(line.notes) + QLatin1Char('\'')});
    return c;
}

bool IsHoursColumn(const QString& column)
{
    return column.startsWith(QLatin1String("hours_"));
}

QString OtherLineUpdate(const OtherLine& line)
{
    if (line.wrptId <= 0)
        return QString();
    const auto writes = [&line](const QString& column) { return !line.write || line.write->contains(column); };
    QStringList set;
    for (const auto& [column, literal] : OtherLineColumns(line))
        if (column != QLatin1String("part_code") && writes(column))
            set << column + QStringLiteral(" = ") + literal;
    QString sql = QStringLiteral("update ") + QStringLiteral("TVN_WRPT") + QStringLiteral(" set ")
                  + syncPart(line.syncFlag) + set.join(QLatin1Char(','));
    if (set.isEmpty())
        sql.chop(1);   // the sync flag's comma
    if (writes(QStringLiteral("part_code")))
        sql += QStringLiteral(", part_code = '") + esc(line.code) + QStringLiteral("', ");
    else
        sql += QStringLiteral(", ");
    return sql + QStringLiteral(" date_assigned = ") + dateLit(line.dateAssigned) + QStringLiteral(", ")
           + QStringLiteral(" time_assigned = ") + timeLit(line.timeAssigned) + QStringLiteral(" ")
           + QStringLiteral(" where wrpt_id = ") + id(line.wrptId);
}

Columns OtherLineColumns(const OtherLine& line)
{
    return {{QStringLiteral("part_code"), QLatin1Char('\'') + esc(line.code) + QLatin1Char('\'')},
            {QStringLiteral("ni_type"), QLatin1Char('\'') + esc(line.niType) + QLatin1Char('\'')},
            {QStringLiteral("qty_estimated"), Number(line.estimated)},
            {QStringLiteral("qty_picked"), Number(line.picked)},
            {QStringLiteral("qty_actual"), Number(line.actual)},
            {QStringLiteral("cost_estimated"), Number(line.costEstimated)},
            {QStringLiteral("rate"), Number(line.rate)},
            {QStringLiteral("cost_actual"), Number(line.costActual)}};
}

QString NewLineInsert(const NewLine& line, Stock::Mode mode)
{
    const QString key = modZTQ::SqlKeyFromText(line.wrKey.trimmed());
    if (key.isEmpty())
        return QString();
    const QString code = QLatin1Char('\'') + esc(line.code) + QLatin1Char('\'');
    const QString now = dateLit(line.now.date()) + QStringLiteral(", ") + timeLit(line.now.time())
                        + QLatin1Char(',');
    const QString sep = QStringLiteral(", ");
    const QString r1 = Number(line.row1), r2 = Number(line.row2), r3 = Number(line.row3);
    switch (line.type) {
    case AddType::Trade:
        return QStringLiteral("insert into WRTR (wr_id,tr_id,hours_straight,hours_over,hours_double) values (") + key
               + sep + code + sep + r1 + sep + r2 + sep + r3 + QStringLiteral(") ");
    case AddType::Tool:
        return QStringLiteral("insert into WRTL (wr_id,tool_id,date_assigned,time_assigned,hours_straight,hours_over) "
                              "values (")
               + key + sep + code + sep + now + r1 + sep + r2 + QStringLiteral(") ");
    case AddType::Part:
        if (mode == Stock::Mode::SingleLocation)
            return QStringLiteral("insert into WRPT (wr_id,part_id,date_assigned,time_assigned,qty_picked,qty_actual) "
                                  "values (")
                   + key + sep + code + sep + now + r1 + sep + r2 + QStringLiteral(") ");
        return QStringLiteral("insert into TVN_WRPT (loc_id,tvn_type,wr_id,part_id,date_assigned,time_assigned,"
                              "qty_picked,qty_actual) values (")
               + QLatin1Char('\'') + esc(line.location) + QStringLiteral("','M'") + sep + key + sep + code + sep + now
               + r1 + sep + r2 + QStringLiteral(") ");
    case AddType::Labor:
        return QStringLiteral("insert into WRCF (wr_id,cf_id,date_assigned,time_assigned,hours_straight,hours_over,"
                              "hours_double) values (")
               + key + sep + code + sep + now + r1 + sep + r2 + sep + r3 + QStringLiteral(") ");
    case AddType::ToolType:
        return QStringLiteral("insert into WRTT (wr_id,tool_type,hours_straight,hours_over) values (") + key + sep
               + code + sep + r1 + sep + r2 + QStringLiteral(") ");
    case AddType::Other:
        return QStringLiteral("insert into TVN_WRPT (tvn_type,ni_type,wr_id,part_code,date_assigned,time_assigned,"
                              "qty_estimated,qty_picked,qty_actual,cost_estimated,rate,cost_actual) values (")
               + QStringLiteral("'NI'") + sep + QLatin1Char('\'') + esc(line.niType) + QLatin1Char('\'') + sep + key
               + sep + code + sep + now + Number(line.estimated) + sep + Number(line.picked) + sep
               + Number(line.actual) + sep + Number(line.costEstimated) + sep + Number(line.rate) + sep
               + Number(line.costActual) + QStringLiteral(") ");
    }
    return QString();
}

QString NewLineKeyQuery(const NewLine& line, Stock::Mode mode)
{
    if (modZTQ::SqlKeyFromText(line.wrKey.trimmed()).isEmpty())
        return QString();
    const qint64 wrId = line.wrKey.trimmed().toLongLong();
    const QString head = QStringLiteral("select 1 from ");
    auto byCode = [&](const char* table, const char* column) {
        return head + QString::fromLatin1(table) + QStringLiteral(" where (wr_id = ") + id(wrId)
               + QStringLiteral(" and ") + QString::fromLatin1(column) + QStringLiteral(" = '") + esc(line.code)
               + QStringLiteral("')");
    };
    auto byDateTime = [&](const char* table, const char* column) {
        return keyedByDateTime(head + QString::fromLatin1(table), wrId,
                               QStringLiteral(" and ") + QString::fromLatin1(column) + QStringLiteral(" = '"),
                               line.code, line.now.date(), line.now.time());
    };
    switch (line.type) {
    case AddType::Trade:
        return byCode("WRTR", "tr_id");
    case AddType::ToolType:
        return byCode("WRTT", "tool_type");
    case AddType::Tool:
        return byDateTime("WRTL", "tool_id");
    case AddType::Labor:
        return byDateTime("WRCF", "cf_id");
    case AddType::Part:
        return mode == Stock::Mode::SingleLocation ? byDateTime("WRPT", "part_id") : QString();
    case AddType::Other:
        return QString();
    }
    return QString();
}

QString QuickRequestUpdate(const QuickRequest& r)
{
    const QString key = modZTQ::SqlKeyFromText(r.wrKey.trimmed());
    if (key.isEmpty())
        return QString();
    auto code = [](const QString& v) { return modZTQ::QuoteOrNull(esc(v)); };
    return QStringLiteral("update WR set ") + QStringLiteral(" requestor = ") + code(r.requestor)
           + QStringLiteral(", ") + QStringLiteral(" eq_id = ") + code(r.eqId) + QStringLiteral(", ")
           + QStringLiteral(" prob_type = ") + code(r.probType) + QStringLiteral(", ")
           + QStringLiteral(" location = '") + esc(r.location) + QStringLiteral("', ")
           + QStringLiteral(" bl_id = ") + code(r.blId) + QStringLiteral(", ")
           + QStringLiteral(" fl_id = ") + code(r.flId) + QStringLiteral(", ")
           + QStringLiteral(" rm_id = ") + code(r.rmId) + QStringLiteral(", ")
           + QStringLiteral(" tvn_syncflagUpdate = 'U',")
           + QStringLiteral(" phone = '") + esc(r.phone) + QStringLiteral("', ")
           + QStringLiteral(" tvn_notes = 'From Fenrow (") + esc(r.cfId) + QStringLiteral(")', ")
           + QStringLiteral(" date_requested = ") + dateLit(r.now.date()) + QStringLiteral(", ")
           + QStringLiteral(" time_requested = ") + timeLit(r.now.time()) + QStringLiteral(", ")
           + QStringLiteral(" status = 'R', ")
           + QStringLiteral(" description = '") + esc(r.description) + QStringLiteral("' ")
           + QStringLiteral(" where wr_id = ") + key;
}

QString AssignCraftsperson(const QString& wrKey, const QString& cfId, const QDateTime& now)
{
    const QString key = modZTQ::SqlKeyFromText(wrKey.trimmed());
    if (key.isEmpty() || cfId.isEmpty())
        return QString();
    return QStringLiteral("insert into WRCF (wr_id,cf_id,date_assigned,time_assigned) values (") + key
           + QStringLiteral(", ") + QLatin1Char('\'') + esc(cfId) + QLatin1Char('\'') + QStringLiteral(", ")
           + dateLit(now.date()) + QStringLiteral(", ") + timeLit(now.time()) + QStringLiteral(")");
}

} // namespace FenrowSql

/*
 * Builds the SQL text that updates, inserts and looks up requests and their part, labour, tool,
 * trade and other-cost lines; it returns strings and runs nothing. The stock mode and the kind of
 * line decide the table and whether a row is found by its own line id, by request and code, or by
 * request, code, date and time. The Condition and Columns functions give the key and the values of
 * a line apart from its update. Where a needed id or key is unusable or the line type is not
 * handled, the builders return an empty string, which a caller has to test for.
 */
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

// An empty flag is written as 'U'. The part ends in a comma so that more assignments can follow; a
// caller that adds none has to cut that comma off.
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
    // The fragment brings its own opening apostrophe, as in " and part_id = '", and the closing
    // one is added after the escaped code. With code P1 and request 12 the plain dialect gives "
    // where (wr_id = 12 and part_id = 'P1' and date_assigned = ...".
    const QString d = dateLit(date);
    const QString t = timeLit(time);
    QString sql = head + QStringLiteral(" where (wr_id = ") + id(wrId) + codeFragment + esc(code)
                  + QStringLiteral("' and date_assigned = ") + d + QStringLiteral(" and time_assigned = ") + t
                  + QLatin1Char(')');
    // The two rewrites take the plain date and time texts, not the finished literals d and t. They
    // look for the first comparison of the column after "where", so the condition must already be
    // in the text when they run.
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

// Writes just the columns whose write flags are set. The tvn_instance and tvn_syncflagUpdate
// assignments are unconditional, which keeps the set list from being empty and gives the trailing
// commas of the optional parts something to join to. Clearing completion and completer while
// writing status X for request 12 gives, off Oracle, "update WR set date_completed =
// Null,time_completed = Null,completed_by = Null,tvn_instance = 'UC', tvn_syncflagUpdate =
// 'U',status = 'X' where wr_id = 12".
QString RequestUpdate(const RequestRow& row)
{
    QString sql = QStringLiteral("update WR set ");
    if (row.writeCompletion) {
        // An invalid completion clears date and time together, so neither is left behind without
        // the other.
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
    // Whichever branch runs supplies the last assignment, so it must end without a comma: " where"
    // follows directly.
    if (row.writeStatus)
        sql += QStringLiteral(" tvn_syncflagUpdate = 'U',") + QStringLiteral("status = '") + esc(row.status)
               + QLatin1Char('\'');
    else
        sql += QStringLiteral(" tvn_syncflagUpdate = 'U'");
    return sql + QStringLiteral(" where wr_id = ") + id(row.wrId);
}

// Ignores the write flags and gives the four columns as ready SQL literals. As in RequestUpdate,
// an invalid completion or an empty completer becomes Null, not an empty text.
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

// With a single location the row is found by request, part, date and time, so those columns stay
// out of the set list. Otherwise wrpt_id finds the row, and part, date and time are ordinary
// values that are written again each time.
QString PartLineUpdate(const PartLine& line, Stock::Mode mode)
{
    const bool single = mode == Stock::Mode::SingleLocation;
    // Without a positive line id there is no key for this form, so no statement is made.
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
    // With neither quantity to write, the text would end in "tvn_syncflag = 'U',". The cut is
    // needed by both endings below, since one continues with " where" and the other brings its own
    // leading comma.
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

// Gives the bare condition, without "where", for the same row that PartLineUpdate changes. An
// empty result means the line has no usable id, not that every row matches.
QString PartLineCondition(const PartLine& line, Stock::Mode mode)
{
    if (mode == Stock::Mode::ByLocation) {
        if (line.wrptId <= 0)
            return QString();
        return QStringLiteral("wrpt_id = ") + QString::number(line.wrptId);
    }
    // The condition is built with its "where" because the Oracle rewrites search for that word.
    // With an empty head the text starts with exactly these seven characters, so cutting them
    // leaves "(wr_id = ...)".
    const QString where = QStringLiteral(" where ");
    return keyedByDateTime(QString(), line.wrId, QStringLiteral(" and part_id = '"), line.partId, line.dateAssigned,
                           line.timeAssigned)
        .mid(where.size());
}

Columns PartLineColumns(const PartLine& line, Stock::Mode mode)
{
    Columns c{{QStringLiteral("qty_picked"), Number(line.picked)}, {QStringLiteral("qty_actual"), Number(line.actual)}};
    // The location belongs to the values only in this mode; the single-location update does not
    // write loc_id either.
    if (mode == Stock::Mode::ByLocation)
        c.append({QStringLiteral("loc_id"), QLatin1Char('\'') + esc(line.locId) + QLatin1Char('\'')});
    return c;
}

namespace {

// The kind of a labour, tool, trade or tool-type line; nullptr for any other type.
const ResourceKinds::Kind* hourKind(const ResourceLine& line)
{
    using ResourceKinds::Id;
    // The lookup can yield no kind at all, so the pointer is tested before its id is read. Part
    // and other-cost lines also end as nullptr here, and the callers treat both cases alike.
    const ResourceKinds::Kind* k = ResourceKinds::ByWord(line.type);
    return k && (k->id == Id::Labor || k->id == Id::Tool || k->id == Id::Trade || k->id == Id::ToolType) ? k
                                                                                                      : nullptr;
}

bool hasDouble(const ResourceLine& line)
{
    const ResourceKinds::Kind* k = hourKind(line);
    return k && ResourceKinds::HasDoubleTime(*k);
}

// The columns a LABOR or TOOL line is found by beside its request: its code,
// date and time; a TRADE or T-TYPE line's code alone; empty for any other type.
QString codeFragment(const ResourceLine& line, bool& byDateTime)
{
    const ResourceKinds::Kind* k = hourKind(line);
    byDateTime = k && ResourceKinds::KeyedByDate(*k);
    // The fragment ends inside an open apostrophe that the caller closes after the code. Being
    // empty is also the signal for an unhandled type, which keyedLine tests.
    return k ? QStringLiteral(" and ") + k->codeColumn + QStringLiteral(" = '") : QString();
}

// The line's update from `head` on, with its key condition.
QString keyedLine(const QString& head, const ResourceLine& line)
{
    bool byDateTime = false;
    const QString fragment = codeFragment(line, byDateTime);
    if (fragment.isEmpty())
        return QString();
    // The head is passed through as it is: an update up to its set list, or nothing when only the
    // condition is wanted.
    if (byDateTime)
        return keyedByDateTime(head, line.wrId, fragment, line.code, line.dateAssigned, line.timeAssigned);
    return head + QStringLiteral(" where (wr_id = ") + id(line.wrId) + fragment + esc(line.code)
           + QStringLiteral("')");
}

} // namespace

QString ResourceLineUpdate(const ResourceLine& line)
{
    const QString table = ResourceLineTable(line);
    // This test must stay ahead of the next statement, which reads through hourKind without a
    // check. A table name is found only when hourKind returned a kind.
    if (table.isEmpty())
        return QString();
    const bool labor = hourKind(line)->id == ResourceKinds::Id::Labor;
    QStringList set;
    if (line.writeHours) {
        // The hour columns form one item of the list, with their commas inside it. The total is
        // taken from the line as given and is not added up here.
        QString hours = QStringLiteral("hours_straight = ") + Number(line.straight) + QStringLiteral(",")
                        + QStringLiteral("hours_over = ") + Number(line.over) + QStringLiteral(",");
        if (hasDouble(line))
            hours += QStringLiteral("hours_double = ") + Number(line.dbl) + QStringLiteral(",");
        set << hours + QStringLiteral("hours_total = ") + Number(line.total);
    }
    // Notes are written for labour alone. For another type the flag has no effect, and if the
    // hours are not written either, the statement sets just the sync flag.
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
    const ResourceKinds::Kind* k = hourKind(line);
    return k ? ResourceKinds::LineTable(*k) : QString();
}

QString ResourceLineCondition(const ResourceLine& line)
{
    const QString where = QStringLiteral(" where ");
    // For an unhandled type keyedLine returns an empty text, and mid past its end stays empty, so
    // no separate test is needed.
    return keyedLine(QString(), line).mid(where.size());
}

// Lists the values whatever the write flags say. Double time and comments are left out for kinds
// that do not carry them, matching what ResourceLineUpdate would set.
Columns ResourceLineColumns(const ResourceLine& line)
{
    Columns c{{QStringLiteral("hours_straight"), Number(line.straight)}, {QStringLiteral("hours_over"), Number(line.over)}};
    if (hasDouble(line))
        c.append({QStringLiteral("hours_double"), Number(line.dbl)});
    c.append({QStringLiteral("hours_total"), Number(line.total)});
    if (const ResourceKinds::Kind* k = hourKind(line); k && k->id == ResourceKinds::Id::Labor)
        c.append({QStringLiteral("comments"), QLatin1Char('\'') + esc(line.notes) + QLatin1Char('\'')});
    return c;
}

bool IsHoursColumn(const QString& column)
{
    // Matches by prefix and case, so hours_straight, hours_over, hours_double and hours_total
    // qualify, while comments does not.
    return column.startsWith(QLatin1String("hours_"));
}

QString OtherLineUpdate(const OtherLine& line)
{
    if (line.wrptId <= 0)
        return QString();
    // When no set of columns is given, all of them count as wanted; a set that is present but
    // empty selects none.
    const auto writes = [&line](const QString& column) { return !line.write || line.write->contains(column); };
    QStringList set;
    // The literals come from OtherLineColumns, so an update and a comparison use the same text for
    // a value. The code is skipped because it is added separately after the sync flag's comma has
    // been settled.
    for (const auto& [column, literal] : OtherLineColumns(line))
        if (column != QLatin1String("part_code") && writes(column))
            set << column + QStringLiteral(" = ") + literal;
    QString sql = QStringLiteral("update ") + ResourceKinds::LineTable(KindOf(AddType::Other))
                  + QStringLiteral(" set ") + syncPart(line.syncFlag) + set.join(QLatin1Char(','));
    if (set.isEmpty())
        sql.chop(1);   // the sync flag's comma
    // Both branches start with a comma, which relies on the cut above, and end with one for
    // date_assigned. Date and time are written even when the set of columns names neither.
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

const ResourceKinds::Kind& KindOf(AddType type)
{
    using ResourceKinds::Id;
    // The order of this array has to follow the numeric values of AddType, because the type is
    // used as the index. Out-of-range values are clamped: -1 gives Trade and 9 gives Other.
    static const Id ids[] = {Id::Trade, Id::Tool, Id::Part, Id::Labor, Id::ToolType, Id::Other};
    return ResourceKinds::Of(ids[qBound(0, int(type), 5)]);
}

// Column names and values are assembled separately, so any change to one list needs the same
// change at the same place in the other. The meaning of row1 to row3 depends on the type:
// straight, over and double hours for trade and labour, the first two of these for tools, picked
// and actual quantity for parts.
QString NewLineInsert(const NewLine& line, Stock::Mode mode)
{
    // The key is trimmed first, so " 15 " is accepted; a text that is no whole number yields no
    // statement.
    const QString key = modZTQ::SqlKeyFromText(line.wrKey.trimmed());
    if (key.isEmpty())
        return QString();
    const QString code = QLatin1Char('\'') + esc(line.code) + QLatin1Char('\'');
    // Ends with a comma already, so the first number follows it without sep; adding one would
    // leave an empty value in the list.
    const QString now = dateLit(line.now.date()) + QStringLiteral(", ") + timeLit(line.now.time())
                        + QLatin1Char(',');
    const QString sep = QStringLiteral(", ");
    const QString r1 = Number(line.row1), r2 = Number(line.row2), r3 = Number(line.row3);
    const ResourceKinds::Kind& k = KindOf(line.type);
    // "insert into <table> (<head>wr_id,<code column><tail>) values (".
    const auto into = [&k, mode](const QString& head, const QString& tail) {
        return QStringLiteral("insert into ") + ResourceKinds::LineTable(k, mode) + QStringLiteral(" (") + head
               + QStringLiteral("wr_id,") + k.codeColumn + tail + QStringLiteral(") values (");
    };
    const QString lineType = QLatin1Char('\'') + ResourceKinds::LineType(k, mode) + QLatin1Char('\'');
    // Asked once and used for both the column names and the values, which keeps the two lists
    // equally long whether or not the kind is keyed by date.
    const bool dated = ResourceKinds::KeyedByDate(k, mode);
    const QString assigned = QStringLiteral(",date_assigned,time_assigned");
    switch (line.type) {
    case AddType::Trade:
    case AddType::Labor:
        return into(QString(), (dated ? assigned : QString()) + QStringLiteral(",hours_straight,hours_over,hours_double"))
               + key + sep + code + sep + (dated ? now : QString()) + r1 + sep + r2 + sep + r3 + QStringLiteral(") ");
    case AddType::Tool:
    case AddType::ToolType:
        return into(QString(), (dated ? assigned : QString()) + QStringLiteral(",hours_straight,hours_over")) + key
               + sep + code + sep + (dated ? now : QString()) + r1 + sep + r2 + QStringLiteral(") ");
    case AddType::Part:
        // A part line not keyed by its own line id has no location or line type column to fill;
        // the other form puts both ahead of the request.
        if (!ResourceKinds::KeyedByLine(k, mode))
            return into(QString(), assigned + QStringLiteral(",qty_picked,qty_actual")) + key + sep + code + sep + now
                   + r1 + sep + r2 + QStringLiteral(") ");
        return into(QStringLiteral("loc_id,tvn_type,"), assigned + QStringLiteral(",qty_picked,qty_actual"))
               + QLatin1Char('\'') + esc(line.location) + QStringLiteral("',") + lineType + sep + key + sep + code
               + sep + now + r1 + sep + r2 + QStringLiteral(") ");
    // Takes its amounts from its own named fields and leaves row1 to row3 unused.
    case AddType::Other:
        return into(QStringLiteral("tvn_type,ni_type,"),
                    assigned + QStringLiteral(",qty_estimated,qty_picked,qty_actual,cost_estimated,rate,cost_actual"))
               + lineType + sep + QLatin1Char('\'') + esc(line.niType) + QLatin1Char('\'') + sep + key + sep + code
               + sep + now + Number(line.estimated) + sep + Number(line.picked) + sep + Number(line.actual) + sep
               + Number(line.costEstimated) + sep + Number(line.rate) + sep + Number(line.costActual)
               + QStringLiteral(") ");
    }
    // Reached only for a type outside the cases above. KindOf would have clamped such a value, but
    // the switch does not, so nothing is inserted.
    return QString();
}

// Asks whether a row with the key of the planned insert exists already. An empty text means there
// is nothing to ask: the key is no whole number, or the kind is keyed by its own line id, where
// request, code and time do not identify a row.
QString NewLineKeyQuery(const NewLine& line, Stock::Mode mode)
{
    if (modZTQ::SqlKeyFromText(line.wrKey.trimmed()).isEmpty())
        return QString();
    // The check above comes first because toLongLong gives 0 for text it cannot read, which would
    // query request 0.
    const qint64 wrId = line.wrKey.trimmed().toLongLong();
    const QString head = QStringLiteral("select 1 from ");
    const ResourceKinds::Kind& k = KindOf(line.type);
    if (ResourceKinds::KeyedByLine(k, mode))
        return QString();
    const QString from = head + ResourceKinds::LineTable(k, mode);
    const QString code = QStringLiteral(" and ") + k.codeColumn + QStringLiteral(" = '");
    // The date and time come from line.now, as in NewLineInsert. Both calls need the same NewLine
    // value; a fresh time in between would test a different key from the one inserted.
    if (ResourceKinds::KeyedByDate(k, mode))
        return keyedByDateTime(from, wrId, code, line.code, line.now.date(), line.now.time());
    return from + QStringLiteral(" where (wr_id = ") + id(wrId) + code + esc(line.code) + QStringLiteral("')");
}

// Fills in an existing request row, setting its status to 'R' and its request date and time from
// r.now. These columns are written on every call, without flags, so an empty field replaces what
// was stored.
QString QuickRequestUpdate(const QuickRequest& r)
{
    const QString key = modZTQ::SqlKeyFromText(r.wrKey.trimmed());
    if (key.isEmpty())
        return QString();
    // Escaping has to come before quoting, or the framing apostrophes would be doubled too: A'1
    // becomes 'A''1'. Empty codes turn into null, whereas location, phone and description are
    // quoted directly and stay empty texts.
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

// Assigns by inserting a labour line with the code, date and time but no hours. An empty code or a
// key that is no whole number gives no statement. The insert does not look for an existing line
// itself.
QString AssignCraftsperson(const QString& wrKey, const QString& cfId, const QDateTime& now)
{
    const QString key = modZTQ::SqlKeyFromText(wrKey.trimmed());
    if (key.isEmpty() || cfId.isEmpty())
        return QString();
    const ResourceKinds::Kind& labor = ResourceKinds::Of(ResourceKinds::Id::Labor);
    return QStringLiteral("insert into ") + ResourceKinds::LineTable(labor) + QStringLiteral(" (wr_id,")
           + labor.codeColumn + QStringLiteral(",date_assigned,time_assigned) values (") + key
           + QStringLiteral(", ") + QLatin1Char('\'') + esc(cfId) + QLatin1Char('\'') + QStringLiteral(", ")
           + dateLit(now.date()) + QStringLiteral(", ") + timeLit(now.time()) + QStringLiteral(")");
}

} // namespace FenrowSql

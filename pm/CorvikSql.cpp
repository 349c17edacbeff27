/*
 * Builds the SQL text for procedures (PMP), their steps (PMPS), step resources, equipment (EQ) and
 * schedules (PMS); nothing here runs a statement. Column functions turn a node or the schedule
 * fields into pairs of column and SQL literal, and the update functions join those pairs into a
 * set list, optionally limited to the changed columns. SaveStatements ties this together for one
 * node: its flag selects the insert, update or delete texts and the flag the node gets afterwards.
 * Functions that return several statements return them in the order they must run. An empty string
 * or list means there is nothing to send.
 */
#include "pm/CorvikSql.h"

#include "core/Dialect.h"
#include "core/modZTQSql.h"

#include <QLocale>
#include <QSet>

using modZTQ::QuoteOrNull;
using modZTQ::SqlEscape;
using modZTQ::SqlLong;
using modZTQ::SqlNumber;
using modZTQ::SqlText;

namespace CorvikSql {

namespace {

QString nullableText(const QString& text) { return QuoteOrNull(SqlEscape(text)); }

// A single-precision value as the decimal the user typed, between the engine's delimiters.
QString floatNumber(float value) { return SqlNumber(SingleText(value).toDouble()); }

// " c1 = v1,  c2 = v2": the set list of an update, of the columns `only`
// names (every column without it).
QString setList(const LoadedRow::Columns& columns, const QStringList* only)
{
    // A null `only` takes every column, while an empty list takes none. The result is then empty,
    // which the update functions use as the sign to build no statement.
    QStringList pieces;
    for (const auto& [column, literal] : columns)
        if (!only || only->contains(column))
            pieces << QStringLiteral(" ") + column + QStringLiteral(" = ") + literal;
    return pieces.join(QStringLiteral(", "));
}

// The result is empty for a step number that cannot serve as a key. StepUpdate, StepInsert and
// StepDelete paste it in without testing, so SaveStatements tests it before calling them.
QString stepKey(const QString& key) { return modZTQ::SqlKeyFromText(key); }

// `stepNumber` must already be an SQL literal, from stepKey or SqlLong, because it goes into the
// text as it is; `pmpId` is raw text and is quoted here.
QString stepWhere(const QString& pmpId, const QString& stepNumber)
{
    return QStringLiteral(" where pmp_id = ") + SqlText(pmpId) + QStringLiteral(" and pmps_id = ") + stepNumber;
}

struct IntervalEntry {
    const char* code;
    const char* text;
};
// Read in both directions by IntervalCode and IntervalText. The order of the entries is also the
// order in which IntervalTexts lists them.
constexpr IntervalEntry kIntervals[] = {
    {"d", "Days"}, {"ww", "Weeks"}, {"m", "Months"}, {"q", "Quarters"}, {"yyyy", "Years"},
    {"i", "Miles"}, {"h", "Hours"}, {"e", "meter"}, {"a", "manual"},
};

// The C locale makes the decimal separator a point whatever the user's regional settings are.
// Empty text is not a number, so callers that allow an empty field test for that first.
bool isNumber(const QString& text)
{
    bool ok = false;
    QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

// The value must fit 32 bits: "12" passes, while "1.5" and "3000000000" do not.
bool isWholeNumber(const QString& text)
{
    bool ok = false;
    QLocale::c().toInt(text.trimmed(), &ok);
    return ok;
}

// Text that does not convert gives 0 here and in wholeOf, without any sign of failure, so the text
// has to pass isNumber or isWholeNumber beforehand.
double numberOf(const QString& text) { return QLocale::c().toDouble(text.trimmed()); }
qint64 wholeOf(const QString& text) { return QLocale::c().toInt(text.trimmed()); }

} // namespace

// The outer join keeps a procedure without steps as one row whose step columns are null. A
// procedure with three steps comes back as three rows repeating its own columns, and the ordering
// keeps those rows together.
QString ProceduresQuery()
{
    return QStringLiteral("SELECT PMP.*, PMPS.pmps_id, PMPS.instructions")
           + QStringLiteral(" FROM PMP LEFT OUTER JOIN PMPS ON PMP.pmp_id = PMPS.pmp_id ")
           + QStringLiteral(" ORDER BY PMP.pmp_id, PMPS.pmps_id");
}

// `useField` is a column name and `deptFilter` a ready-made condition, so both enter the text
// unquoted; a filter containing OR needs its own parentheses, since AND binds tighter. `eqId` is a
// plain value and is quoted. Equipment without a schedule still gives one row, with null PMS
// columns.
QString EquipmentQuery(const QString& useField, const QString& deptFilter, const QString& eqId)
{
    QString sql = QStringLiteral(
        "SELECT PMS.pms_id, PMS.bl_id AS pms_bl_id, PMS.comments,PMS.date_first_todo, PMS.date_last_completed, "
        "PMS.date_next_alt_todo, PMS.date_next_todo, PMS.dp_id, PMS.dv_id, PMS.fixed, PMS.fl_id AS pms_fl_id, "
        "PMS.hours_calc, PMS.hours_est, PMS.interval_1,");
    sql += QStringLiteral(
        " PMS.interval_2, PMS.interval_3, PMS.interval_4, PMS.interval_freq, PMS.interval_type, PMS.meter_last_pm, "
        "PMS.nactive, PMS.option1, PMS.option2, PMS.pm_group, PMS.pmp_id, PMS.priority, PMS.rm_id AS pms_rm_id, "
        "PMS.total_unit, PMS.units,");
    sql += QStringLiteral(" EQ.eq_id, EQ.eq_std, EQ.bl_id, EQ.fl_id, EQ.rm_id, EQ.date_in_service, EQ.status, "
                          "EQ.condition, ");
    // Without a use field the column is still selected, as null, so readers find `eq_use` in the
    // result either way.
    sql += useField.isEmpty() ? QStringLiteral("NULL AS eq_use") : QStringLiteral("EQ.") + useField + QStringLiteral(" AS eq_use");
    sql += QStringLiteral(", EQSTD.description, EQSTD.category");
    sql += QStringLiteral(" FROM (EQ LEFT OUTER JOIN PMS ON EQ.eq_id = PMS.eq_id) LEFT OUTER JOIN EQSTD ON EQ.eq_std = "
                          "EQSTD.eq_std ");
    sql += deptFilter.isEmpty() ? QStringLiteral(" Where EQ.tvn_eq_pm = 1")
                                : QStringLiteral(" Where EQ.tvn_eq_pm = 1 AND ") + deptFilter;
    if (!eqId.isEmpty())
        sql += QStringLiteral(" AND EQ.eq_id = ") + SqlText(eqId);
    // Keeps the schedules of one equipment item on adjacent rows, the highest pms_id first.
    sql += QStringLiteral(" ORDER BY EQ.eq_id, PMS.pms_id DESC");
    return sql;
}

// Returns one entry per column in the given order, so the two lists can be walked side by side. A
// column without a caption for this table keeps its own name.
QStringList FieldCaptions(const QString& table, const QStringList& columns)
{
    struct Caption {
        const char* table;
        const char* column;
        const char* caption;
    };
    static const Caption kCaptions[] = {
        {"PMP", "pmp_id", "Procedure Name"}, {"PMP", "description", "Description"},
        {"PMP", "tr_id", "Trade Assigned to"}, {"PMP", "units", "Std. Units."},
        {"PMP", "units_hour", "Units Per Hour"}, {"PMP", "pmp_type", "Procedure Type"},
        {"PMP", "ac_id", "Account"}, {"PMPS", "pmps_id", "Step"}, {"PMPS", "instructions", "Instructions"},
        {"PMS", "hours_calc", "Hours (calc)"}, {"PMS", "hours_est", "Hours (est.)"},
        {"PMS", "interval_1", "Frequency 1"}, {"PMS", "interval_2", "Frequency 2"},
        {"PMS", "interval_3", "Frequency 3"}, {"PMS", "interval_4", "Frequency 4"},
        {"PMS", "total_unit", "Total Units"}, {"PMS", "units", "Units Desc"},
        {"PMS", "interval_freq", "Current Freq."}, {"PMS", "interval_type", "Interval Type"},
        {"PMS", "pm_group", "PM Sched. Group"}, {"PMS", "priority", "Priority"},
        {"PMS", "date_first_todo", "First PM"}, {"PMS", "date_last_completed", "Last PM"},
        {"PMS", "date_next_alt_todo", "Next Manual"}, {"PMS", "date_next_todo", "Next Calc"},
        {"PMS", "fixed", "Schedule Type"}, {"PMS", "comments", "Comments"},
    };
    QStringList out;
    for (const QString& column : columns) {
        QString caption = column;
        // Both names must match, as `units` has one caption under PMP and another under PMS.
        for (const Caption& c : kCaptions)
            if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0
                && column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
                caption = QLatin1String(c.caption);
        out << caption;
    }
    return out;
}

// Seven significant digits hide the noise of widening to double: 0.1f widens to about
// 0.10000000149 but reads "0.1" here. floatNumber converts this text back, so the database gets
// 0.1 as well.
QString SingleText(float value)
{
    return QString::number(value, 'g', 7);
}

// SaveStatements passes these pairs to LoadedRow::Changed and ProcedureUpdate builds its set list
// from them, so a column added here takes part in both. The id is among them because a renamed
// procedure is saved as a changed `pmp_id`.
LoadedRow::Columns ProcedureColumns(const PmNode& n)
{
    return {{QStringLiteral("description"), nullableText(n.sDesc)},
            {QStringLiteral("tr_id"), nullableText(n.sTrID)},
            {QStringLiteral("units"), nullableText(n.sUnits)},
            {QStringLiteral("units_hour"), floatNumber(n.fUnitsHour)},
            {QStringLiteral("ac_id"), nullableText(n.sAcID)},
            {QStringLiteral("pmp_type"), nullableText(n.sPmpType)},
            {QStringLiteral("pmp_id"), SqlText(n.sKey)}};
}

LoadedRow::Columns StepColumns(const PmNode& n)
{
    return {{QStringLiteral("pmps_id"), stepKey(n.sKey)}, {QStringLiteral("instructions"), SqlText(n.sDesc)}};
}

// Gives the quoted id alone, whereas StepCondition gives a whole condition; `storedKey` in
// SaveStatements therefore has a different form for each kind.
QString ProcedureKey(const QString& pmpId)
{
    return SqlText(pmpId);
}

QString StepCondition(const QString& pmpId, const QString& stepNumber)
{
    const QString key = stepKey(stepNumber);
    // Cuts the leading " where " off so the bare condition remains. A number that makes no key
    // gives an empty string instead of a condition that would end after the equals sign.
    return key.isEmpty() ? QString() : stepWhere(pmpId, key).mid(QStringLiteral(" where ").size());
}

// `addressKey` is the id the row has in the database at that moment: the original key for an edit,
// because `sKey` may already hold the new id, and `sKey` itself straight after an insert.
QString ProcedureUpdate(const PmNode& n, const QString& addressKey, const QStringList* only)
{
    const QString set = setList(ProcedureColumns(n), only);
    if (set.isEmpty())
        return {};
    return QStringLiteral("update PMP set ") + set + QStringLiteral(" ") + QStringLiteral(" where pmp_id = '")
           + SqlEscape(addressKey) + QStringLiteral("' ");
}

// Writes the key column alone; SaveStatements follows it with a ProcedureUpdate that fills the
// other columns.
QString ProcedureInsert(const PmNode& n)
{
    return QStringLiteral("insert into PMP (pmp_id) values (") + SqlText(n.sKey) + QStringLiteral(")");
}

QString StepUpdate(const PmNode& n, const QStringList* only)
{
    const QString set = setList(StepColumns(n), only);
    if (set.isEmpty())
        return {};
    // The row is found by its original number while the set list may carry the new one, so
    // renumbering 3 to 5 sets pmps_id = 5 where it is still 3.
    return QStringLiteral("update PMPS set ") + set + QStringLiteral(" where pmps_id = ") + stepKey(n.sOrigKey)
           + QStringLiteral(" and pmp_id = '") + SqlEscape(n.sParentKey) + QStringLiteral("' ");
}

QString StepInsert(const PmNode& n)
{
    return QStringLiteral("insert into PMPS (instructions, pmps_id, pmp_id) values ( ") + SqlText(n.sDesc)
           + QStringLiteral(", ") + stepKey(n.sKey) + QStringLiteral(", ") + SqlText(n.sParentKey)
           + QStringLiteral(")");
}

// Resource rows go before the step they refer to, so that no resource row is left pointing at a
// deleted step in between.
QStringList StepDelete(const PmNode& n)
{
    return StepResourceDeletes(n.sParentKey, n.sKey)
           << QStringLiteral("delete from PMPS") + stepWhere(n.sParentKey, stepKey(n.sKey));
}

QStringList StepResourceDeletes(const QString& pmpId, const QString& stepNumber)
{
    const QString key = stepKey(stepNumber);
    // Without a usable number the condition would be incomplete, so no delete is produced.
    if (key.isEmpty())
        return {};
    QStringList out;
    for (const QString& table : StepResourceTables())
        out << QStringLiteral("delete from ") + table + stepWhere(pmpId, key);
    return out;
}

QString ProcedureDelete(const PmNode& n)
{
    return QStringLiteral("delete from PMP where pmp_id = ") + SqlText(n.sKey);
}

QString ScheduleDelete(qint32 pmsId)
{
    return QStringLiteral("delete from PMS where pms_id = ") + SqlLong(pmsId);
}

QString ProcedureExistsQuery(const QString& pmpId)
{
    return QStringLiteral("select pmp_id from PMP where pmp_id = ") + SqlText(pmpId);
}

// Flag "D" leads to deletes, "U" to updates of procedures and steps, "I" to inserts of the same
// two kinds; any other flag does nothing. The node itself is not changed: `newFlag` is what it
// should carry once the statements have gone through, and it is empty when `acts` is false.
SaveStep SaveStatements(const PmNode& n)
{
    SaveStep s;
    const bool pm = n.sKind == CorvikKind::PM;
    const bool step = n.sKind == CorvikKind::Step;
    // A step whose numbers are not whole numbers cannot be addressed; it keeps its flag.
    const bool stepKeysOK = !stepKey(n.sKey).isEmpty()
                            && (n.sFlag != QLatin1String("U") || !stepKey(n.sOrigKey).isEmpty());
    if (step && !stepKeysOK)
        return s;
    if (n.sFlag == QLatin1String("D")) {
        s.newFlag = QStringLiteral("DX");
        if (pm)
            s.statements << ProcedureDelete(n);
        else if (step)
            s.statements << StepDelete(n);
        else if (n.sKind == CorvikKind::EPM)
            s.statements << ScheduleDelete(n.lPmsID);
        // A deleted node of a kind without a branch above, such as EQ, has no statements and so
        // counts as not acting.
        s.acts = !s.statements.isEmpty();
    } else if (n.sFlag == QLatin1String("U") && (pm || step)) {
        // Only what changed here is written; an edit that changed nothing
        // still finds out whether its row is there.
        s.newFlag = QStringLiteral("UX");
        // Set before the statements are known, so an update with an empty statement list still
        // acts.
        s.acts = s.checksStoredRow = true;
        const LoadedRow::Columns columns = pm ? ProcedureColumns(n) : StepColumns(n);
        // With no stored row there is nothing to compare against, so every column counts as
        // changed and is written.
        if (n.stored)
            s.changed = n.stored->Changed(columns);
        else
            for (const auto& c : columns)
                s.changed << c.first;
        if (pm) {
            s.storedKey = ProcedureKey(n.sOrigKey);
            const QString update = ProcedureUpdate(n, n.sOrigKey, &s.changed);
            if (!update.isEmpty())
                s.statements << update;
        } else {
            s.storedKey = StepCondition(n.sParentKey, n.sOrigKey);
            const QString update = StepUpdate(n, &s.changed);
            if (!update.isEmpty())
                s.statements << update;
            // Resource rows carry the step number too and must follow it when it changes. When
            // DetachesResources is true these updates are left out, and DetachStatements and
            // ReattachStatements supply the deletes and inserts for that route.
            if (stepKey(n.sKey) != stepKey(n.sOrigKey) && !DetachesResources())
                for (const QString& table : StepResourceTables())
                    s.statements << QStringLiteral("update ") + table + QStringLiteral(" set pmps_id = ")
                                        + stepKey(n.sKey) + stepWhere(n.sParentKey, stepKey(n.sOrigKey));
        }
    } else if (n.sFlag == QLatin1String("I")) {
        s.newFlag = QStringLiteral("IX");
        if (pm && !n.sKey.isEmpty()) {
            // The insert must run first, because the update addresses the row by the key it has
            // just created. `sKey` is used rather than `sOrigKey` because the new row is stored
            // under it.
            s.statements << ProcedureInsert(n) << ProcedureUpdate(n, n.sKey);
            s.insertsProcedure = true;
        } else if (step) {
            s.statements << StepInsert(n);
            // Hands over the quoted id of the procedure that the new step belongs to.
            s.parentKey = ProcedureKey(n.sParentKey);
        }
        s.acts = !s.statements.isEmpty();
    }
    // Takes back the flag set early in a branch that ended up with nothing to do, such as a new
    // procedure with an empty key.
    if (!s.acts)
        s.newFlag.clear();
    return s;
}

QStringList StepResourceTables()
{
    return {QStringLiteral("PMPSTR"), QStringLiteral("PMPSPT"), QStringLiteral("PMPSTT")};
}

// Changing 3 to 9999 gives "set pmps_id = 9999 where pmp_id = ... and pmps_id = 3" for PMPS and,
// with resources, the same text for the three resource tables. The PMPS row comes first, so the
// new step number exists before resource rows refer to it.
QStringList RenumberStep(const QString& pmpId, qint32 from, qint32 to, bool withResources)
{
    const QString set = QStringLiteral(" set pmps_id = ") + SqlLong(to) + stepWhere(pmpId, SqlLong(from));
    QStringList out{QStringLiteral("update PMPS") + set};
    if (withResources)
        for (const QString& table : StepResourceTables())
            out << QStringLiteral("update ") + table + set;
    return out;
}

// Both steps are parked on spare numbers before either takes its final one, so two steps never
// share a number. With a = 3, b = 5, t1 = 9999 and t2 = 9998 the moves are 3 to 9999, 5 to 9998,
// 9999 to 5 and 9998 to 3. The spare numbers must be unused in this procedure, and the order must
// be kept.
QStringList SwapStatements(const QString& pmpId, qint32 a, qint32 b, qint32 t1, qint32 t2, bool withResources)
{
    return RenumberStep(pmpId, a, t1, withResources) + RenumberStep(pmpId, b, t2, withResources)
           + RenumberStep(pmpId, t1, b, withResources) + RenumberStep(pmpId, t2, a, withResources);
}

// Searches downwards from 9999: with 9999 and 3 in use the result is 9998 and 9997. A slot for
// which no free number is left stays 0, which is outside the searched range.
QPair<qint32, qint32> FreeStepNumbers(const QList<qint32>& used)
{
    const QSet<qint32> taken(used.cbegin(), used.cend());
    qint32 found[2] = {0, 0};
    int n = 0;
    for (qint32 k = 9999; k > 0 && n < 2; --k)
        if (!taken.contains(k))
            found[n++] = k;
    return {found[0], found[1]};
}

// True where the database does not pass a changed key on to dependent rows by itself.
bool DetachesResources()
{
    return !CurrentDialect().updatesCascade();
}

// Covers the same three tables as DetachStatements. The rows must be read before those deletes
// run, or there is nothing left to put back.
QStringList DetachQueries(const QString& pmpId)
{
    const QString where = QStringLiteral(" where pmp_id = ") + SqlText(pmpId);
    return {QStringLiteral("select * from PMPSPT") + where, QStringLiteral("select * from PMPSTR") + where,
            QStringLiteral("select * from PMPSTT") + where};
}

QStringList DetachStatements(const QString& pmpId)
{
    const QString where = QStringLiteral(" where pmp_id = ") + SqlText(pmpId);
    return {QStringLiteral("delete from PMPSPT") + where, QStringLiteral("delete from PMPSTR") + where,
            QStringLiteral("delete from PMPSTT") + where};
}

// Builds one insert per held row, each kind having its own table and column names. The step number
// comes from the held row, so a renumbered step needs its new number there before this call.
QStringList ReattachStatements(const QString& pmpId, const QList<HeldStepResource>& held)
{
    QStringList out;
    for (const HeldStepResource& h : held) {
        QString head;
        if (h.kind == QLatin1String("PT"))
            head = QStringLiteral("insert into PMPSPT (PMP_ID, PMPS_ID, PART_ID, QTY_REQUIRED) values (");
        else if (h.kind == QLatin1String("TR"))
            head = QStringLiteral("insert into PMPSTR (PMP_ID, PMPS_ID, TR_ID, HOURS_REQ) values (");
        else if (h.kind == QLatin1String("TT"))
            head = QStringLiteral("insert into PMPSTT (PMP_ID, PMPS_ID, TOOL_TYPE, HOURS_REQ) values (");
        else
            continue;
        out << head + SqlText(pmpId) + QStringLiteral(", ") + SqlText(QString::number(h.step)) + QStringLiteral(", ")
                   + SqlText(h.code) + QStringLiteral(", ")
                   + SqlText(QString::number(h.amount, 'g', 15)) + QStringLiteral(")");
    }
    return out;
}

// 3 and 8 give "3,8". No ids give an empty string, which CascadeStatements takes as no schedules
// to remove.
QString IdList(const QList<qint32>& ids)
{
    QStringList parts;
    for (qint32 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

QString SchedulesOfProcedureQuery(const QString& pmpId)
{
    return QStringLiteral("select pms_id from PMS where pmp_id = ") + SqlText(pmpId);
}

// Dependent rows go before the rows they refer to: work requests lose their references, then PMSD
// and PMS rows are deleted, and with `procedure` set the procedure's own tables follow, PMP last.
// Without it, just the listed schedules are removed.
QStringList CascadeStatements(const QString& idList, const QString& pmpId, bool procedure)
{
    QStringList out;
    // An empty list would produce "in ()", which is not valid standard SQL.
    if (!idList.isEmpty()) {
        const QString l = modZTQ::OracleQuoteList(idList);
        out << QStringLiteral("update WR set pms_id = null, pmp_id = null where pms_id in (") + l + QStringLiteral(")")
            << QStringLiteral("delete from PMSD where pms_id in (") + l + QStringLiteral(")")
            << QStringLiteral("delete from PMS where pms_id in (") + l + QStringLiteral(")");
    }
    if (procedure)
        for (const char* table : {"PMPSPT", "PMPSTR", "PMPSTT", "PMPSUM", "PMPS", "PMP"})
            out << QStringLiteral("delete from ") + QLatin1String(table) + QStringLiteral(" where pmp_id = ")
                       + SqlText(pmpId);
    return out;
}

// One query per table that can refer to the procedure; a row from any of them means the id is in
// use there. PMP itself is not asked.
QStringList UsageQueries(const QString& pmpId)
{
    QStringList out;
    for (const char* table : {"PMPSPT", "PMPSTR", "PMPSTT", "PMPSUM", "PMPS", "PMS"})
        out << QStringLiteral("select pmp_id from ") + QLatin1String(table) + QStringLiteral(" where pmp_id = ")
                   + SqlText(pmpId);
    return out;
}

QString EquipmentExistsQuery(const QString& code)
{
    return QStringLiteral("select eq_id from EQ where eq_id = ") + SqlText(code);
}

QString EquipmentInsert(const QString& code, const QString& useField, const QString& dept, const QString& use)
{
    QString cols = QStringLiteral("eq_id, tvn_eq_pm, tvn_eq_maintdept");
    // The 1 goes into tvn_eq_pm, the column EquipmentQuery filters on, so the new item shows up
    // when the equipment is read again.
    QString values = SqlText(code) + QStringLiteral(", ") + SqlLong(1) + QStringLiteral(", ") + SqlText(dept);
    // `useField` names a column, so it joins the column list unquoted, and its value is added in
    // the same step to keep both lists equally long.
    if (!useField.isEmpty()) {
        cols += QStringLiteral(", ") + useField;
        values += QStringLiteral(", ") + SqlText(use);
    }
    return QStringLiteral("insert into EQ (") + cols + QStringLiteral(") values (") + values + QStringLiteral(")");
}

// No pms_id is given, so the caller does not know it from the statement. The tag put into
// `comments` lets ScheduleByTagQuery find the row, which requires a tag no other schedule has and
// a lookup before the comments are overwritten.
QString ScheduleInsert(const QString& tag, const QString& pmpId, const QString& eqId)
{
    return QStringLiteral("insert into PMS (comments,pmp_id,eq_id) values ('") + SqlEscape(tag) + QStringLiteral("','")
           + SqlEscape(pmpId) + QStringLiteral("','") + SqlEscape(eqId) + QStringLiteral("')");
}

QString ScheduleByTagQuery(const QString& tag)
{
    return QStringLiteral("select pms_id from PMS where comments = '") + SqlEscape(tag) + QStringLiteral("'");
}

QString ScheduleQuery(qint32 pmsId)
{
    return QStringLiteral("select * from PMS where pms_id = ") + SqlLong(pmsId);
}

// The match is exact, including case: "Weeks" gives "ww", while "weeks" gives an empty string.
QString IntervalCode(const QString& text)
{
    for (const IntervalEntry& e : kIntervals)
        if (text == QLatin1String(e.text))
            return QLatin1String(e.code);
    return {};
}

QString IntervalText(const QString& code)
{
    for (const IntervalEntry& e : kIntervals)
        if (code == QLatin1String(e.code))
            return QLatin1String(e.text);
    return {};
}

QStringList IntervalTexts()
{
    QStringList out;
    for (const IntervalEntry& e : kIntervals)
        out << QLatin1String(e.text);
    return out;
}

// Returns the caption of the first field that does not convert, or an empty string when the
// checked fields are fine. "2.5" is accepted for hours but reported for a frequency, which must be
// whole. Call it before ScheduleColumns, which would turn unreadable text in these fields into 0.
QString ScheduleNumberProblem(const ScheduleFields& f)
{
    struct Check {
        const QString* text;
        const char* caption;
        bool whole;
    };
    const Check checks[] = {
        {&f.hoursCalc, "Hours (calc)", false}, {&f.hoursEst, "Hours (est.)", false},
        {&f.freq[0], "Frequency 1", true},     {&f.freq[1], "Frequency 2", true},
        {&f.freq[2], "Frequency 3", true},     {&f.freq[3], "Frequency 4", true},
        {&f.totalUnits, "Total Units", false}, {&f.priority, "Priority", true},
    };
    for (const Check& c : checks) {
        // Empty fields pass, because ScheduleColumns has its own treatment for each of them.
        if (c.text->trimmed().isEmpty())
            continue;
        if (!(c.whole ? isWholeNumber(*c.text) : isNumber(*c.text)))
            return QLatin1String(c.caption);
    }
    return {};
}

// Empty number fields differ in effect: hours and frequencies are left out, so the stored value
// stays, total_unit becomes null and priority becomes 0.
LoadedRow::Columns ScheduleColumns(const ScheduleFields& f)
{
    // An invalid QDate stands for a date not entered and is passed on as a null QVariant.
    auto date = [](const QDate& d) { return modZTQ::SqlDate(d.isValid() ? QVariant(d) : QVariant()); };
    LoadedRow::Columns c;
    if (!f.hoursCalc.trimmed().isEmpty())
        c.append({QStringLiteral("hours_calc"), SqlNumber(numberOf(f.hoursCalc))});
    if (!f.hoursEst.trimmed().isEmpty())
        c.append({QStringLiteral("hours_est"), SqlNumber(numberOf(f.hoursEst))});
    // The array counts from 0 and the columns from 1, so `freq[0]` goes to interval_1.
    for (int i = 0; i < 4; ++i)
        if (!f.freq[i].trimmed().isEmpty())
            c.append({QStringLiteral("interval_%1").arg(i + 1), SqlLong(wholeOf(f.freq[i]))});
    c.append({QStringLiteral("pm_group"), nullableText(f.group)});
    // An empty Total Units clears the column instead of leaving the statement without a value.
    c.append({QStringLiteral("total_unit"),
              f.totalUnits.trimmed().isEmpty() ? QStringLiteral("null") : SqlNumber(numberOf(f.totalUnits))});
    c.append({QStringLiteral("units"), nullableText(f.unitsDesc)});
    // ScheduleNumberProblem does not look at this field, so it is tested here and left out when it
    // is not a whole number.
    if (!f.intervalFreq.trimmed().isEmpty() && isWholeNumber(f.intervalFreq))
        c.append({QStringLiteral("interval_freq"), SqlLong(wholeOf(f.intervalFreq))});
    // The field holds the display text, and the column stores its code: "Months" is written as
    // 'm'.
    c.append({QStringLiteral("interval_type"), QStringLiteral("'") + SqlEscape(IntervalCode(f.intervalType)) + QStringLiteral("'")});
    c.append({QStringLiteral("date_first_todo"), date(f.first)});
    c.append({QStringLiteral("date_last_completed"), date(f.last)});
    c.append({QStringLiteral("date_next_alt_todo"), date(f.manual)});
    c.append({QStringLiteral("date_next_todo"), date(f.calc)});
    c.append({QStringLiteral("fixed"), SqlLong(f.fixed ? 1 : 0)});
    c.append({QStringLiteral("priority"), SqlLong(f.priority.trimmed().isEmpty() ? 0 : wholeOf(f.priority))});
    c.append({QStringLiteral("comments"), QStringLiteral("'") + SqlEscape(f.comments) + QStringLiteral("'")});
    return c;
}

// With `only` given, columns outside it keep their database values, and if none of the names
// matches a column there is no statement at all.
QString ScheduleUpdate(const ScheduleFields& f, qint32 pmsId, const QStringList* only)
{
    const QString set = setList(ScheduleColumns(f), only);
    if (set.isEmpty())
        return {};
    return QStringLiteral("update PMS set ") + set + QStringLiteral(" ") + QStringLiteral(" where pms_id = ")
           + SqlLong(pmsId);
}

} // namespace CorvikSql

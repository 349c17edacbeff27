/*
 * Composes the SQL text for loading and saving a work request and its work order; it runs no
 * statement itself. Small helpers turn values into literals, and the public functions join these
 * with fixed table and column names. A save goes through two steps: RequestColumns lists each
 * column with its finished literal, and RequestUpdate keeps the ones that changed plus two marks.
 * Queries that cannot be formed come back empty, so the caller has to test for that before running
 * them.
 */
#include "workrequest/RequestSql.h"

#include "core/ResourceKinds.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/odbc.h"

#include <QVariant>

namespace RequestSql {

namespace {

// Written by every save of the request row, changed or not: the mark for the
// web synchronisation and the creation tag cleared.
const QStringList kEverySave = {QStringLiteral("tvn_syncflagUpdate"), QStringLiteral("tvn_instance")};

// Escaping comes first, so that quotes inside the text are doubled before the outer ones are
// added. An empty text is written as null.
QString textOrNull(const QString& text)
{
    return modZTQ::QuoteOrNull(modZTQ::SqlEscape(text));
}

QString quoted(const QString& text)
{
    return modZTQ::SqlText(text);
}

// An id held as text as a whole number between the numeric delimiters.
QString idOf(const QString& text)
{
    return modZTQ::SqlLong(qint64(modZTQ::Val(text)));
}

// An invalid date is passed on as an empty QVariant, which keeps "no date" apart from a real one.
// The database holds date and time in separate columns, so one QDateTime goes through this
// function and through timeOf.
QString dateOf(const QDateTime& dt)
{
    return modZTQ::SqlDate(dt.isValid() ? QVariant(dt.date()) : QVariant());
}

QString timeOf(const QDateTime& dt)
{
    return modZTQ::SqlTime(dt.isValid() ? QVariant(dt.time().toString(QStringLiteral("HH:mm:ss"))) : QVariant());
}

// A number as a quoted literal in the C locale; null when there is none (an
// empty literal fails on engines with typed numeric columns).
QString quotedNumber(const std::optional<double>& v)
{
    if (!v)
        return QStringLiteral("null");
    // formatDouble ignores the user's locale, so a decimal comma cannot get into the statement.
    return QLatin1Char('\'') + platform::odbc::formatDouble(*v) + QLatin1Char('\'');
}

} // namespace

// A key text that yields no key gives an empty string instead of a statement with an open
// condition.
QString RequestQuery(const QString& sKey)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    return key.isEmpty() ? QString() : QStringLiteral("select * from WR where wr_id = ") + key;
}

// Gives one query for each kind, in the order of ResourceKinds::All(), so a result can be matched
// to its kind by position. Without a key the list is empty. partsMode is handed through because
// the parts query depends on how stock is held.
QStringList ResourceQueries(const QString& sKey, Stock::Mode partsMode)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty())
        return {};
    QStringList queries;
    for (const ResourceKinds::Kind& kind : ResourceKinds::All())
        queries << ResourceKinds::LinesQuery(kind, QStringLiteral("= ") + key, partsMode);
    return queries;
}

QString CraftspersonNotesQuery(const QString& sKey)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    return key.isEmpty() ? QString() : QStringLiteral("SELECT cf_id, comments FROM WRCF where wr_id = ") + key;
}

QString EquipmentQuery(const QString& eqId)
{
    return QStringLiteral("select * from EQ where eq_id = ") + quoted(eqId);
}

QString BuildingSiteQuery(const QString& blId)
{
    return QStringLiteral("select site_id from BL where bl_id = ") + quoted(blId);
}

// Returns a bare condition without select or where, to be placed into a larger statement.
QString DepartmentsOfDivision(const QString& dvId)
{
    return QStringLiteral("dv_id = ") + quoted(dvId);
}

QString RateQuery(const QString& typeWord, const QString& code)
{
    // This test also protects the use of k below: a column name comes back only when ByWord knows
    // the type word, so k cannot be null after it.
    const QString column = RateColumn(typeWord);
    if (column.isEmpty())
        return QString();
    const ResourceKinds::Kind* k = ResourceKinds::ByWord(typeWord);
    return QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + k->rateTable + QStringLiteral(" where ") +
           k->rateKey + QStringLiteral(" = ") + quoted(code);
}

// The first rate column stands for the kind. An unknown type word and a kind without rates both
// give an empty string.
QString RateColumn(const QString& typeWord)
{
    const ResourceKinds::Kind* k = ResourceKinds::ByWord(typeWord);
    return k && !k->rateColumns.isEmpty() ? k->rateColumns.first() : QString();
}

// Reads the four columns that WorkOrderHeaderUpdate may fill besides wo_type.
QString WorkOrderHeaderQuery(const QString& woText)
{
    return QStringLiteral("select name_authorized, bl_id, name_of_contact, description from WO where wo_id = ") +
           idOf(woText);
}

// Each optional part ends in a comma and wo_type always closes the list, so the statement stays
// valid when no other part applies. With only the building B1 given, it sets bl_id and wo_type.
// The building replaces what is stored, while the names and the description are filled only where
// the flags say they are empty.
QString WorkOrderHeaderUpdate(const WorkOrderFill& f)
{
    QString sql = QStringLiteral("update WO set ");
    // The requestor is entered as authorizing person only for a status that begins with H or I;
    // the contact name further down has no such condition.
    if (!f.requestor.isEmpty() && (f.status.startsWith(QLatin1Char('H')) || f.status.startsWith(QLatin1Char('I'))) &&
        f.emptyAuthorized)
        sql += QStringLiteral("name_authorized = ") + quoted(f.requestor) + QStringLiteral(", ");
    if (!f.building.isEmpty())
        sql += QStringLiteral("bl_id = ") + quoted(f.building) + QStringLiteral(", ");
    if (!f.requestor.isEmpty() && f.emptyContact)
        sql += QStringLiteral("name_of_contact = ") + quoted(f.requestor) + QStringLiteral(", ");
    if (!f.probType.isEmpty() && f.emptyDescription)
        sql += QStringLiteral("description = ") + quoted(f.probType) + QStringLiteral(", ");
    return sql + QStringLiteral("wo_type = ") + quoted(f.woType) + QStringLiteral(" where wo_id = ") + idOf(f.woText);
}

// Every value is a finished literal, so RequestUpdate can join the pairs without knowing their
// types. Columns left out of this list cannot be written by the save, which is how the conditions
// below keep a stored value untouched.
LoadedRow::Columns RequestColumns(const RequestValues& v)
{
    // Trimmed so that a text of blanks counts as no work order and gives null. " 1204 " becomes
    // '1204'.
    const QString woText = v.woText.trimmed();
    const CostTotals& t = v.totals;
    LoadedRow::Columns s;
    const auto set = [&s](const char* column, const QString& value) { s.append({QString::fromLatin1(column), value}); };
    set("requestor", textOrNull(v.requestor));
    set("tvn_requestor_alt", textOrNull(v.requestorAlt));
    set("eq_id", textOrNull(v.eqId));
    set("prob_type", textOrNull(v.probType));
    set("location", quoted(v.location));
    set("site_id", textOrNull(v.siteId));
    set("bl_id", textOrNull(v.blId));
    set("fl_id", textOrNull(v.flId));
    set("rm_id", textOrNull(v.rmId));
    set("wo_id", woText.isEmpty() ? QStringLiteral("null")
                                  : QLatin1Char('\'') + QString::number(qint64(modZTQ::Val(woText))) + QLatin1Char('\''));
    set("project_id", textOrNull(v.projectId));
    set("phone", quoted(v.phone));
    set("tvn_notes", quoted(v.notes));
    set("cf_notes", quoted(v.cfNotes));
    set("act_labor_hours", platform::odbc::formatDouble(v.laborHours));
    set("date_requested", dateOf(v.requested));
    set("time_requested", timeOf(v.requested));
    set("date_assigned", dateOf(v.assigned));
    set("time_assigned", timeOf(v.assigned));
    set("date_est_completion", dateOf(v.estCompletion));
    set("date_completed", dateOf(v.completed));
    set("time_completed", timeOf(v.completed));
    // Without a change of status both stamp columns are missing from the list, so the time of the
    // last real change survives the save.
    if (v.statusChanged) {
        set("date_stat_chg", dateOf(v.now));
        set("time_stat_chg", timeOf(v.now));
    }
    set("tvn_syncflagUpdate", QStringLiteral("'U'"));
    set("tr_id", textOrNull(v.trId));
    set("completed_by", textOrNull(v.completedBy));
    set("cost_est_labor", SingleText(t.cost_est_labor));
    set("cost_est_parts", SingleText(t.cost_est_parts));
    set("cost_est_tools", SingleText(t.cost_est_tools));
    set("cost_est_other", SingleText(t.cost_est_other));
    set("cost_est_total", SingleText(t.cost_est_total));
    set("cost_labor", SingleText(t.cost_labor));
    set("cost_parts", SingleText(t.cost_parts));
    set("cost_tools", SingleText(t.cost_tools));
    set("cost_other", SingleText(t.cost_other));
    set("cost_total", SingleText(t.cost_total));
    set("est_labor_hours", SingleText(t.est_labor_hours));
    // Division and department are written as a pair or not at all. If one is empty, the row keeps
    // both stored values.
    if (!v.dvId.isEmpty() && !v.dpId.isEmpty()) {
        set("dv_id", quoted(v.dvId));
        set("dp_id", quoted(v.dpId));
    }
    // An empty account leaves the stored one in place, unlike the textOrNull columns, where empty
    // text clears the value.
    if (!v.acId.isEmpty())
        set("ac_id", quoted(v.acId));
    set("vn_id", textOrNull(v.vnId));
    set("tvn_eq_maintdept", textOrNull(v.maintDept));
    set("cause_type", textOrNull(v.cause));
    set("repair_type", textOrNull(v.repair));
    // Priority, meter and down time are numbers: null when empty.
    set("priority", textOrNull(v.priority));
    set("curr_meter_val", quotedNumber(v.curMeter));
    set("down_time", quotedNumber(v.downTime));
    set("po_number", textOrNull(v.po));
    // The names of the two option columns arrive with the values, so they are appended directly;
    // the set helper takes literal names.
    s.append({v.option1Column, quoted(v.option1)});
    s.append({v.option2Column, quoted(v.option2)});
    set("status", quoted(v.status));
    set("tvn_instance", QStringLiteral("Null"));
    set("description", quoted(v.description));
    return s;
}

// Keeps the order of columns, not that of changed. With only "phone" changed, the statement sets
// phone, tvn_syncflagUpdate and tvn_instance. Those two are always in the list from
// RequestColumns, so the set part is never empty for it. A changed name that has no entry in
// columns is passed over. sKey must be the number of an existing request, since it is not tested
// here as in the queries.
QString RequestUpdate(const QString& sKey, const LoadedRow::Columns& columns, const QStringList& changed)
{
    QStringList s;
    for (const auto& [column, literal] : columns)
        if (kEverySave.contains(column) || changed.contains(column))
            s << column + QStringLiteral(" = ") + literal;
    return QStringLiteral("update WR set ") + s.join(QStringLiteral(", ")) + QStringLiteral(" where wr_id = ") +
           idOf(sKey);
}

// Gives one statement for each of the five resource tables, so that the rows carry the same
// project as their request. The caller has to run all of them.
QStringList ProjectUpdates(const QString& sKey, const QString& projectId)
{
    QStringList s;
    for (const char* table : {"WRTR", "WRTL", "WRPT", "WRCF", "WRTT"})
        s << QStringLiteral("update ") + QString::fromLatin1(table) + QStringLiteral(" set project_id = ") +
                 quoted(projectId) + QStringLiteral(" where wr_id = ") + idOf(sKey);
    return s;
}

// Date and time come from the same moment, so the pair cannot fall apart when the clock passes
// midnight between them.
QString IssueStamp(const QString& woText, const QDateTime& now)
{
    return QStringLiteral("update WO set  date_issued = ") + modZTQ::SqlDate(now.date()) +
           QStringLiteral(",  time_issued = ") + modZTQ::SqlTime(now.time().toString(QStringLiteral("HH:mm:ss"))) +
           QStringLiteral(" where wo_id = ") + idOf(woText);
}

// Each value gets its own statement and empty ones are skipped, so nothing already in the order is
// overwritten by an empty text. The assignment stamp is always added, which makes the list one to
// four long: a contact and a division without a department give three.
QStringList NewOrderFill(const QString& woText, const QString& contact, const QString& dvId, const QString& dpId,
                         const QDateTime& now)
{
    const QString wo = idOf(woText);
    QStringList fill;
    if (!contact.isEmpty())
        fill << QStringLiteral("update WO set name_of_contact = ") + quoted(contact) +
                    QStringLiteral(" where wo_id = ") + wo;
    if (!dvId.isEmpty())
        fill << QStringLiteral("update WO set dv_id = ") + quoted(dvId) + QStringLiteral(" where wo_id = ") + wo;
    if (!dpId.isEmpty())
        fill << QStringLiteral("update WO set dp_id = ") + quoted(dpId) + QStringLiteral(" where wo_id = ") + wo;
    fill << QStringLiteral("update WO set  date_assigned = ") + modZTQ::SqlDate(now.date()) +
                QStringLiteral(",  time_assigned = ") +
                modZTQ::SqlTime(now.time().toString(QStringLiteral("HH:mm:ss"))) +
                QStringLiteral(" where wo_id = ") + wo;
    return fill;
}

} // namespace RequestSql

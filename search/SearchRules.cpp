/*
 * Holds decision rules that work only from their arguments and keep no state between calls. One
 * group builds SQL text: a date type and kind select a column, and the bounds given become
 * conditions appended to an existing where text. The others turn row keys, a selection mode or a
 * data type code into command flags, a key list, field states, a caption or a sort kind. Kinds and
 * types are compared as exact, case-sensitive text.
 */
#include "search/SearchRules.h"

#include "core/modZTQSql.h"

#include <QStringList>

namespace SearchRules {

// An empty result means the kind has no such date, and RangeClause then adds no date condition.
// Kinds other than "WR" take the order columns: type 2 gives date_issued for "WO" but nothing for
// "WR".
QString RangeDateColumn(const QString& kind, qint16 dateType)
{
    const bool wr = kind == QLatin1String("WR");
    switch (dateType) {
    case 0: return wr ? QStringLiteral("date_requested") : QStringLiteral("date_created");
    case 1: return QStringLiteral("date_assigned");
    case 2: return wr ? QString() : QStringLiteral("date_issued");
    case 3: return wr ? QStringLiteral("date_est_completion") : QString();
    case 4: return QStringLiteral("date_completed");
    case 5: return wr ? QString() : QStringLiteral("date_closed");
    default: return QString();
    }
}

namespace {

// The condition of one span on column c, bounds already written as SQL (empty:
// no bound). A lone lower bound is written "c>= x"; a lone upper bound takes
// `loneTo` (" <= " for dates, "<= " for numbers), as the stored searches have it.
QString span(const QString& c, const QString& from, const QString& to, const QString& loneTo)
{
    // Each condition ends in " and " so that pieces can be chained. Column WO_ID with bounds 5 and
    // 9 gives "(WO_ID >= 5 and WO_ID <= 9) and ".
    if (!from.isEmpty() && !to.isEmpty())
        return QLatin1Char('(') + c + QStringLiteral(" >= ") + from + QStringLiteral(" and ") + c
               + QStringLiteral(" <= ") + to + QStringLiteral(") and ");
    if (!from.isEmpty())
        return QLatin1Char('(') + c + QStringLiteral(">= ") + from + QStringLiteral(") and ");
    if (!to.isEmpty())
        return QLatin1Char('(') + c + loneTo + to + QStringLiteral(") and ");
    return QString();
}

} // namespace

// Conditions are appended directly to the where text, so a non-empty one must already end in a
// connector, and the result may end in " and ". An invalid date or a number of zero or less leaves
// that side open.
QString RangeClause(const QString& kind, const QString& where, const Range& range)
{
    QString s = where;
    const QString c = RangeDateColumn(kind, range.dateType);
    if (!c.isEmpty())
        s += span(c, range.from.isValid() ? modZTQ::SqlDate(range.from) : QString(),
                  range.to.isValid() ? modZTQ::SqlDate(range.to) : QString(), QStringLiteral(" <= "));
    const bool wr = kind == QLatin1String("WR");
    // The number range applies only when its type matches the kind, 0 with "WR" and 1 with "WO";
    // otherwise it is ignored.
    if ((range.numType == 0 && wr) || (range.numType == 1 && kind == QLatin1String("WO")))
        s += span(wr ? QStringLiteral("WR_ID") : QStringLiteral("WO_ID"),
                  range.numFrom > 0 ? modZTQ::SqlLong(range.numFrom) : QString(),
                  range.numTo > 0 ? modZTQ::SqlLong(range.numTo) : QString(), QStringLiteral("<= "));
    return s;
}

RowTools PopupTools(const QString& id, const QString& type, const QString& woId, const QString& statusDesc,
                    bool closeOutFromSearch, const QString& emailMgrOption)
{
    RowTools t;
    t.print = !id.isEmpty();
    t.open = type == QLatin1String("WR");
    // An order row qualifies whatever its status; other rows depend on the description text, not
    // the status code.
    t.closeOut = type == QLatin1String("WO") || (statusDesc == QLatin1String("Completed") && !closeOutFromSearch);
    t.openWO = !woId.isEmpty();
    t.createWO = woId.isEmpty();
    t.sendEmail = emailMgrOption == QLatin1String("1");
    return t;
}

// The prefix is the rows' type, not the requested kind: "WR" rows 12 and 13, both on order 70,
// give "WR;70" for kind "WO" and "WR;12,13" for kind "WR".
QString SelectedKeys(const QList<KeyRow>& rows, const QString& kind)
{
    QString type;
    QStringList values;
    for (const KeyRow& row : rows) {
        bool ok = false;
        const double id = row.id.trimmed().toDouble(&ok);
        if (!ok || id <= 0)
            continue;
        // The first row with a positive numeric id fixes the type, even if it adds no value for
        // lack of a work order.
        if (type.isEmpty())
            type = row.type;
        else if (row.type != type)
            continue;
        if (kind == QLatin1String("WR"))
            values.append(row.id);
        else if (!row.woId.isEmpty() && !values.contains(row.woId))
            values.append(row.woId);
    }
    if (values.isEmpty())
        return QString();
    return type + QLatin1Char(';') + values.join(QLatin1Char(','));
}

std::optional<bool> CriteriaFieldEnabled(const QString& name, int ioptSelect, const QString& deptFilter)
{
    static const QStringList requestOnly = {
        QStringLiteral("fptSite"), QStringLiteral("fptFloor"), QStringLiteral("fptRoom"),
        QStringLiteral("fptEq"), QStringLiteral("fptPhone"), QStringLiteral("fptProbType"),
        QStringLiteral("fptStatus"), QStringLiteral("fptVendor"), QStringLiteral("fptPO"),
        QStringLiteral("fptProject"), QStringLiteral("fptPMP"), QStringLiteral("fptCF"),
        QStringLiteral("fptWR"), QStringLiteral("cmdAdv")};
    const bool requests = ioptSelect == 0;
    if (requestOnly.contains(name))
        return requests;
    if (name == QLatin1String("fptWO"))
        return !requests;
    if (name == QLatin1String("fptMD"))
        return requests && deptFilter.isEmpty();
    // No value tells the caller that the mode does not govern this field, as distinct from false.
    return std::nullopt;
}

QString RequestorCaption(int ioptSelect)
{
    return ioptSelect == 0 ? QStringLiteral("Requestor:") : QStringLiteral("Contact:");
}

ColumnKind ColumnKindOfDataType(int dataType)
{
    // The dictionary's codes are the ODBC SQL type numbers.
    switch (dataType) {
    case 2:   // numeric
    case 3:   // decimal, floating point
    case 4:   // integer
    case 5:   // small integer
    case 6:   // float
    case 7:   // real
    case 8:   // double
    case -5:  // big integer
    case -6:  // tiny integer
        return {ResultGrid::SortKind::Number, true};
    case 9:   // date
    case 11:  // date and time
        return {ResultGrid::SortKind::Date, false};
    case 10:  // time
        return {ResultGrid::SortKind::Time, false};
    // Unlisted codes get the default ColumnKind.
    default:
        return {};
    }
}

} // namespace SearchRules

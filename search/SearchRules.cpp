#include "search/SearchRules.h"

#include "core/modZTQSql.h"

#include <QStringList>

namespace SearchRules {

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

QString RangeClause(const QString& kind, const QString& where, const Range& range)
{
    QString s = where;
    const QString c = RangeDateColumn(kind, range.dateType);
    if (!c.isEmpty()) {
        const bool from = range.from.isValid();
        const bool to = range.to.isValid();
        if (from && to)
            s += QLatin1Char('(') + c + QStringLiteral(" >= ") + modZTQ::SqlDate(range.from) + QStringLiteral(" and ")
                 + c + QStringLiteral(" <= ") + modZTQ::SqlDate(range.to) + QStringLiteral(") and ");
        else if (from)
            s += QLatin1Char('(') + c + QStringLiteral(">= ") + modZTQ::SqlDate(range.from) + QStringLiteral(") and ");
        else if (to)
            s += QLatin1Char('(') + c + QStringLiteral(" <= ") + modZTQ::SqlDate(range.to) + QStringLiteral(") and ");
    }
    const bool numKind = (range.numType == 0 && kind == QLatin1String("WR"))
                         || (range.numType == 1 && kind == QLatin1String("WO"));
    if (numKind) {
        const QString n = kind == QLatin1String("WR") ? QStringLiteral("WR_ID") : QStringLiteral("WO_ID");
        const bool first = range.numFrom > 0;
        const bool last = range.numTo > 0;
        if (first && last)
            s += QLatin1Char('(') + n + QStringLiteral(" >= ") + modZTQ::SqlLong(range.numFrom) + QStringLiteral(" and ")
                 + n + QStringLiteral(" <= ") + modZTQ::SqlLong(range.numTo) + QStringLiteral(") and ");
        else if (first)
            s += QLatin1Char('(') + n + QStringLiteral(">= ") + modZTQ::SqlLong(range.numFrom) + QStringLiteral(") and ");
        else if (last)
            s += QLatin1Char('(') + n + QStringLiteral("<= ") + modZTQ::SqlLong(range.numTo) + QStringLiteral(") and ");
    }
    return s;
}

RowTools PopupTools(const QString& id, const QString& type, const QString& woId, const QString& statusDesc,
                    bool closeOutFromSearch, const QString& emailMgrOption)
{
    RowTools t;
    t.print = !id.isEmpty();
    t.open = type == QLatin1String("WR");
    t.closeOut = type == QLatin1String("WO") || (statusDesc == QLatin1String("Completed") && !closeOutFromSearch);
    t.openWO = !woId.isEmpty();
    t.createWO = woId.isEmpty();
    t.sendEmail = emailMgrOption == QLatin1String("1");
    return t;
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
    return std::nullopt;
}

QString RequestorCaption(int ioptSelect)
{
    return ioptSelect == 0 ? QStringLiteral("Requestor:") : QStringLiteral("Contact:");
}

} // namespace SearchRules

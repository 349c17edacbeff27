#include "workrequest/ReservationJournal.h"

#include "core/clsDB.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "workrequest/CostTotals.h"

void ReservationJournal::Append(const QString& sPartID, const QString& sLocID, float rQty)
{
    m_entries.append(Entry{sPartID, sLocID, rQty});
}

QString ReservationJournal::StockUpdateStatement(const QString& partsMode, const QString& partID,
                                                 const QString& locID, float q)
{
    const bool single = partsMode == QLatin1String("S");
    const QString n = SingleText(q);
    // The blank after the minus keeps a negative q from making "--", which
    // would start a comment.
    QString sql = single ? QStringLiteral("update PT set ") : QStringLiteral("update TVN_PT set ");
    sql += QStringLiteral(" qty_on_hand = qty_on_hand + ") + n + QStringLiteral(", ");
    sql += QStringLiteral(" qty_on_reserve = qty_on_reserve - ") + n + QStringLiteral(" ");
    sql += QStringLiteral(" where part_id = '") + modZTQ::SqlEscape(partID);
    if (!single)
        sql += QStringLiteral("' and loc_id = '") + modZTQ::SqlEscape(locID);
    sql += QStringLiteral("'");
    return sql;
}

bool ReservationJournal::Release(const QString& partCode, const QString& codeNow, float qty,
                                 const QString& location, bool forced)
{
    if (!forced && (qty == 0 || codeNow == partCode))
        return true;
    goDB().sSqlDirect(StockUpdateStatement(gsOptPartsMode, partCode, location, qty));
    // A give-back that did not reach the stock row must not be undone later.
    if (!goDB().bLastDirectOK)
        return false;
    Append(partCode, location, -qty);
    return true;
}

void ReservationJournal::Undo() const
{
    platform::WaitCursor wait;
    for (const Entry& e : m_entries)
        if (e.rQty != 0)
            goDB().sSqlDirect(StockUpdateStatement(gsOptPartsMode, e.sPartID, e.sLocID, e.rQty));
}

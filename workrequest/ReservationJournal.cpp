/*
 * Sends give-backs of reserved parts to the stock tables at once and remembers those that went
 * through, so that Undo can later replay them the other way.
 */
#include "workrequest/ReservationJournal.h"

#include "core/Stock.h"
#include "core/clsDB.h"
#include "platform/ui.h"

void ReservationJournal::Append(const QString& sPartID, const QString& sLocID, float rQty)
{
    m_entries.append(Entry{sPartID, sLocID, rQty});
}

bool ReservationJournal::Release(const QString& partCode, const QString& codeNow, float qty,
                                 const QString& location, bool forced)
{
    if (!forced && (qty == 0 || codeNow == partCode))
        return true;
    goDB().sSqlDirect(Stock::Release({partCode, location}, qty));
    // A give-back that did not reach the stock row must not be undone later.
    if (!goDB().bLastDirectOK)
        return false;
    // A give-back of 3 is kept as -3, so Undo's Stock::Release with -3 puts 3 back into reserve.
    Append(partCode, location, -qty);
    return true;
}

void ReservationJournal::Undo() const
{
    platform::WaitCursor wait;
    for (const Entry& e : m_entries)
        if (e.rQty != 0)
            goDB().sSqlDirect(Stock::Release({e.sPartID, e.sLocID}, e.rQty));
}

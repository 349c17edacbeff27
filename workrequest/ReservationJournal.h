#pragma once
// The stock movements a work request window made since it loaded its
// resource rows or last saved: reservations made in the part detail dialog
// and give-backs of a part row's reserved quantity (a new code, a new stock
// location, a deleted row). These reach the stock tables at once while the
// rows themselves wait for the save, so closing the window without saving
// replays the opposite movements (Undo). Loading and saving empty it.
//
// The stock rows and their statements are core/Stock's; the parts mode is
// read when a statement is built, not kept in an entry.

#include <QList>
#include <QString>

class ReservationJournal {
public:
    struct Entry {
        QString sPartID;
        QString sLocID;     // the stock location as the grid held it (unused in mode "S")
        float rQty = 0;     // what the undo moves from reserve back to on-hand (negative: the other way)
    };

    // Number of entries, numbered 1..iCount(); the journal grows without a limit.
    qint32 iCount() const { return qint32(m_entries.size()); }
    // Entry i (1..iCount()).
    const Entry& at(qint32 i) const { return m_entries.at(i - 1); }
    void Append(const QString& sPartID, const QString& sLocID, float rQty);
    void Clear() { m_entries.clear(); }

    // Gives `qty` of `partCode` back from reserve to on-hand at `location` and
    // journals it (rQty = -qty). Unless `forced`, nothing happens when qty is 0
    // or `codeNow` (the code the row holds now) equals the part code. Only a
    // statement that went through is journalled; false when it failed (stock
    // unchanged), true otherwise.
    bool Release(const QString& partCode, const QString& codeNow, float qty, const QString& location, bool forced);
    // Replays the entries in order (those with rQty 0 skipped); the journal stays.
    void Undo() const;

private:
    QList<Entry> m_entries;
};

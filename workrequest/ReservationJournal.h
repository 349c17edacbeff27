#pragma once
// The stock movements a work request window made since it loaded its
// resource rows or last saved: reservations made in the part detail dialog
// and give-backs of a part row's reserved quantity (a new code, a new stock
// location, a deleted row). These reach the stock tables at once while the
// rows themselves wait for the save, so closing the window without saving
// replays the opposite movements (Undo). Loading and saving empty it.
//
// The stock tables: PT (one row per part) in parts mode "S", TVN_PT (one row
// per part and location) in every other mode; the mode is read when a
// statement is built.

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

    // The stock statement: adds q to qty_on_hand and takes it from
    // qty_on_reserve of the part's stock row (TVN_PT at the location unless
    // `partsMode` is "S", else PT); q in the C locale.
    static QString StockUpdateStatement(const QString& partsMode, const QString& partID, const QString& locID,
                                        float q);

private:
    QList<Entry> m_entries;
};

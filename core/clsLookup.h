#pragma once
// A code table held in memory: key, description and an optional extra value
// per row, loaded once when the lookup is created. The program keeps two, the
// status codes and the priority codes, for as long as a project is open.

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <memory>

// Parameters a new clsLookup reads when it is created; it clears all six.
inline QString gsLkTable;       // table to read (upper-cased in the query)
inline QString gsLkKeyField;    // key column
inline QString gsLkDescField;   // description column
inline QString gsLkFilter;      // text after the table name (a where clause); empty for none
inline QString gsLkV1Field;     // extra-value column; empty for none
inline QString gsLkOrderField;  // column to order by; empty orders by the key column

class clsLookup {
public:
    clsLookup();  // loads the table named by the gsLk* parameters

    // Index of the last loaded row; -1 when the table gave no rows.
    qint16 iCnt = -1;
    // No effect; kept for callers that touch the instance to create it.
    bool Start = false;

    // Description at the index; "{out of range}" outside 0..iCnt.
    QVariant Fetch(qint32 index) const;
    // Key of the first row whose extra value equals the text; an empty
    // variant when none does.
    QVariant FindV1Key(const QString& v1) const;
    // Key at the index; "{out of range}" outside 0..iCnt.
    QVariant FetchKey(qint32 index) const;
    // Description of the first row with that key; empty text when none.
    QString FindDescription(const QString& key) const;
    // Extra value at the index; "{out of range}" outside 0..iCnt.
    QVariant FetchV1(qint32 index) const;
    // Key of the first row with that description; empty text when none.
    QString FindKey(const QString& description) const;
    // Index of the first row whose key equals the argument; 0 when none does
    // (so 0 also stands for the first row). Only a text can equal a key.
    qint32 FindKeyPosition(const QVariant& key) const;
    // True when some row has that key.
    bool FindKeyExist(const QString& key) const;

    // The query the lookup ran when it was created.
    const QString& sql() const { return m_sql; }

private:
    QList<QString> m_keys;
    QList<QString> m_descriptions;
    QList<QString> m_v1;  // filled only when an extra-value column was named
    bool m_hasV1 = false;
    QString m_sql;
};

// The status codes (TVN_STATUS) and the priority codes (TVN_PRIORITY) of the
// open project; empty while no project is open.
inline std::unique_ptr<clsLookup> goStatusLookup;
inline std::unique_ptr<clsLookup> goPriorityLookup;

namespace modTavrin {

// Creates goStatusLookup and goPriorityLookup (one that exists already is
// kept as it is). Project open.
void LoadCodeLookups();
// Releases both lookups. Project close.
void ReleaseCodeLookups();
// Releases the lookups and clears the six parameters (tests).
void ResetLookupGlobals();

} // namespace modTavrin

#pragma once
// The rows behind the search window's result grid, indexed by result row
// number. A row's first field is its id as text: the wr_id of a request row,
// the wo_id of an order row, empty for a row without id.

#include <QString>
#include <QStringList>
#include <QVector>

struct SearchResultRow {
    QString sID;          // the row's id
    QStringList vFields;  // the other shown values, in column order
};

inline QVector<SearchResultRow> gaResults;

namespace modSearchResults {

// The id of result row lRow; empty for a row outside the table.
inline QString RowID(qint32 lRow)
{
    return lRow >= 0 && lRow < gaResults.size() ? gaResults.at(lRow).sID : QString();
}

// Empties the table (tests).
inline void ResetResultGlobals() { gaResults.clear(); }

} // namespace modSearchResults

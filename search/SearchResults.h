#pragma once
// The state that the search window shares with the windows it hands rows to:
// the result table behind the result grid, the grid's columns, the clicked
// row, the advanced word search's list, and the work views of the bar.
//
// The tables count from 1: entry 0 of gaResults, gaSearchColumns and
// gaWorkViews is an empty entry that stands for "none", and index 0 in
// glClickedRow and giCurWorkView means no row and no work view.

#include "core/modTavrinSchema.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

// One row of the result grid, as callers read and write it.
struct SearchResultRow {
    QString sID;          // wr_id of a request row, wo_id of an order row
    QString sWOID;        // the row's work order (empty when a request has none)
    QString sType;        // "WR" or "WO"; empty for no row
    QString sStatusDesc;  // description of the status code (request rows)
    QString sStatusCode;  // the status code (request rows); names the row's style
    QString sRequestor;   // requestor of a request, contact of an order
    // One text per column of gaSearchColumns, by position: vValues[1] is the
    // type shown in the first column; vValues[0] is unused.
    QStringList vValues;
};

// The result table behind the grid. A search lists many thousand rows, so
// each row is kept packed: its texts one after another in large blocks of
// bytes, each behind a tag of a byte or two, a text of Latin-1 characters (as
// most are) in one byte a character, a text the row holds twice (the id,
// shown in its column as well) kept once, and the type and status texts,
// which few distinct values make up, shared by all rows. A row is read out
// whole (at) or one key at a time (id, woId, type), and written whole (set,
// append, update; from views of its texts: setTexts, appendTexts).
class SearchResultTable {
public:
    SearchResultTable();
    SearchResultTable(std::initializer_list<SearchResultRow> rows);
    SearchResultTable& operator=(std::initializer_list<SearchResultRow> rows);
    ~SearchResultTable();
    SearchResultTable(const SearchResultTable&) = delete;
    SearchResultTable& operator=(const SearchResultTable&) = delete;

    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    // Room for this many rows in all, so that a long list grows its index once.
    void reserve(qsizetype rows) { m_rows.reserve(size_t(std::max<qsizetype>(rows, 0))); }
    // Row i unpacked (an empty row outside the table); a copy: changes go
    // back through set() or update().
    const SearchResultRow at(qsizetype i) const;
    void set(qsizetype i, const SearchResultRow& row);
    void append(const SearchResultRow& row);
    // The same for a row given as views of its texts, read during the call:
    // the six keys in the order of SearchResultRow (sID, sWOID, sType,
    // sStatusDesc, sStatusCode, sRequestor), then its values from vValues[0].
    void setTexts(qsizetype i, const QStringView* texts, qsizetype count);
    void appendTexts(const QStringView* texts, qsizetype count);
    // Row i changed in place by `change`.
    template <typename Change>
    void update(qsizetype i, Change change)
    {
        SearchResultRow row = at(i);
        change(row);
        set(i, row);
    }
    // Removes row i, moving the later rows up; an empty row takes the last place.
    void removeKeepingSize(qsizetype i);
    // Only the empty entry 0 is left.
    void clear();

    // The keys of row i without unpacking the rest.
    QString id(qsizetype i) const { return text(i, kID); }
    QString woId(qsizetype i) const { return text(i, kWOID); }
    QString type(qsizetype i) const { return text(i, kType); }

    // The bytes the table holds for its texts, rows written over included (tests).
    qint64 heldBytes() const;

    static constexpr int kFixed = 6;  // the keys before the values

private:
    enum : int { kID, kWOID, kType, kStatusDesc, kStatusCode, kRequestor };
    QString text(qsizetype i, int n) const;
    quint64 pack(const QStringView* texts, qsizetype count);
    void release(quint64 ref);
    const unsigned char* rowData(quint64 ref) const;
    quint16 shared(QStringView text);
    void compactIfWasteful();
    // The table holds exactly these rows, packed from the first block on.
    template <typename Iterator>
    void repack(Iterator first, Iterator last);

    static constexpr quint64 kEmpty = ~quint64(0);
    static constexpr qsizetype kBlockBytes = qsizetype(1) << 17;
    std::vector<quint64> m_rows;  // per row: block << 32 | offset, or kEmpty
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    qsizetype m_used = 0;         // bytes used in the last block
    qsizetype m_room = 0;         // bytes the last block has
    qint64 m_held = 0;            // bytes of all blocks
    qint64 m_garbage = 0;         // bytes of rows written over or removed
    qint64 m_live = 0;
    std::vector<QString> m_long;  // texts too long to keep in a row
    QStringList m_shared;         // type and status texts
    QHash<QString, quint16> m_sharedIndex;
    // The shared text last written as a row's type, status description and
    // status code: the next row's is mostly the same.
    struct LastShared {
        QString text;
        quint16 index = quint16(~0);
    };
    LastShared m_lastShared[3];
};

// Rows 1 to glResultCount; entry 0 is empty. Rows are appended by every
// search and removed by clearing the results and by row deletion (which keeps
// the table's size, so the count is the bound, not the vector's size).
inline SearchResultTable gaResults;
inline qint32 glResultCount = 0;

// The columns of the result grid in grid order, entries 1 to giSearchColumns;
// entry 1 is the fixed "Type" column without table or field, entry 0 unused.
inline QVector<FieldDef> gaSearchColumns{FieldDef{}};
inline qint16 giSearchColumns = 0;

// The result row the row commands act on (0: none).
inline qint32 glClickedRow = 0;
// True while a close-out or assignment window opened from the search list is open.
inline bool gbCloseOutFromSearch = false;

// The advanced word search: the comma-separated wr_id list (empty: none)
// and the phrase it was made from.
inline QString gsAdvWRList;
inline QString gsAdvPhrase;

// One entry of the work-view bar's table: an icon ("PIC"), a group ("GP") or
// a work view ("WV"); the columns of TVN_WORKVIEW and a changed flag that
// only the work view dialogs use.
struct WorkViewEntry {
    qint32 wv_id = 0;
    QString wv_type;
    qint32 parent = 0;
    QString name;
    qint16 sort_order = 0;
    QString description;
    qint16 icon = 0;
    qint16 icon_web = 0;
    QString search_params;
    QString column_data;
    QString column_groups;
    qint16 wv_default = 0;
    QString wv_options;
    bool bChanged = false;
};

// Positions 1 to giWorkViewCount: first giWorkViewIconCount icon entries,
// then the rows of TVN_WORKVIEW by sort_order. Entry 0 is empty.
inline QVector<WorkViewEntry> gaWorkViews{WorkViewEntry{}};
inline qint16 giWorkViewCount = 0;
inline qint16 giWorkViewIconCount = 0;
// Position of the open work view in gaWorkViews (0: none).
inline qint16 giCurWorkView = 0;

// Ticks counted by the web-request check timer and by the reminder timer.
inline qint32 giWebCheckTicks = 0;
inline qint32 giReminderTicks = 0;

namespace modSearchResults {

// True for a row number 1..glResultCount that the table holds.
bool IsResultRow(qint32 lRow);
// The id of result row lRow; empty for a row outside the table.
QString RowID(qint32 lRow);
// The work order id of result row lRow; empty outside the table.
QString RowWOID(qint32 lRow);
// The type ("WR"/"WO") of result row lRow; empty outside the table.
QString RowType(qint32 lRow);

// Appends a row and returns its number (glResultCount after it).
qint32 AppendResult(const SearchResultRow& row);
// The same for a row given as views of its texts (SearchResultTable::appendTexts).
qint32 AppendResultTexts(const QStringView* texts, qsizetype count);
// Removes row lRow, moving the later rows up; the table keeps its size.
void DeleteResult(qint32 lRow);

// Empties the result table (entry 0 stays) and the clicked row.
void ResetResultGlobals();
// Empties the column table (entry 0 stays).
void ResetColumnGlobals();
// Empties the work-view table, its counts and the open view.
void ResetWorkViewGlobals();
// The advanced list and phrase, the close-out flag and the timer ticks.
void ResetSearchFlags();
// All of the above.
void ResetSearchGlobals();

} // namespace modSearchResults

namespace modTavrin {

// The window of search result row lRow (gaResults), by its request
// (OpenResultWR) or order (OpenResultWO): an open window on it comes
// forward, else a new one opens (modTavrin::OpenResultDocument). A row
// without id does nothing.
void OpenResultWR(qint32 lRow);
void OpenResultWO(qint32 lRow);

} // namespace modTavrin

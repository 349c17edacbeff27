#pragma once
// The state that the search window shares with the windows it hands rows to:
// the result table behind the result grid, the grid's columns, the clicked
// row, the advanced word search's list, and the work views of the bar.
//
// The tables count from 1: entry 0 of gaResults, gaSearchColumns and
// gaWorkViews is an empty entry that stands for "none", and index 0 in
// glClickedRow and giCurWorkView means no row and no work view.

#include "core/modTavrinSchema.h"

#include <QString>
#include <QStringList>
#include <QVector>

// One row of the result grid.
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

// Rows 1 to glResultCount; entry 0 is empty. Rows are appended by every
// search and removed by clearing the results and by row deletion (which keeps
// the table's size, so the count is the bound, not the vector's size).
inline QVector<SearchResultRow> gaResults{SearchResultRow{}};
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
qint32 AppendResult(SearchResultRow row);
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

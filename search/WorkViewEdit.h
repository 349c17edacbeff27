#pragma once
// The working copy of the work-view table through which the work view
// manager and the group manager edit views and groups: copied in from
// gaWorkViews when a dialog first activates, edited in memory, written to
// TVN_WORKVIEW on OK and copied back. Positions never move: a deleted entry
// keeps its place with an empty type, new entries are appended, so the
// positions the search window holds stay valid.

#include "search/SearchResults.h"

#include <QString>
#include <QVector>

// Positions 1 to giWorkViewEditCount; entry 0 is empty.
inline QVector<WorkViewEntry> gaWorkViewEdit{WorkViewEntry{}};
inline qint16 giWorkViewEditCount = 0;

namespace modWorkViewEdit {

// Copy in: every entry of gaWorkViews, the changed flags cleared.
void CopyWorkViews();
// Copy back: gaWorkViews becomes the working copy, the changed flags cleared.
void StoreWorkViews();
void ResetEditGlobals();

// The file of an icon named in the icon list: in the icons folder of the
// installation, its name matched without regard to case.
QString IconFile(const QString& sName);

// Appends an entry (type "WV" or "GP", the name, icon 1 for a view, all else
// 0 or empty) and returns its position.
qint16 AppendEntry(const QString& sType, const QString& sName);

// The highest sort_order among the views whose parent is lGroupId.
qint16 HighestSortOrder(qint32 lGroupId);
// Puts view iPos into group lGroupId after its last view.
void AssignView(qint16 iPos, qint32 lGroupId);
// Takes view iPos out of its group; the group's later views move up one.
void ReleaseView(qint16 iPos);
// Exchanges the places of views iPos and iOther of one group; iPos moves
// up one place when bUp, down otherwise.
void SwapSortOrder(qint16 iPos, qint16 iOther, bool bUp);
// Clears the default flag of every entry that has it (marking them changed).
void ClearDefaults();
// Marks a group deleted; its views (when it was saved) become available.
void DeleteGroup(qint16 iPos);

// The update of one view row, its nine columns in the stored order.
QString ViewUpdateSql(const WorkViewEntry& e);
// The update of one group row.
QString GroupUpdateSql(const WorkViewEntry& e);
QString DeleteSql(const WorkViewEntry& e);

// Writes the working copy's views (bGroups false) or groups (true) in one
// transaction: new rows inserted under a creation tag and read back,
// changed rows updated, deleted entries' rows deleted. On success the
// working copy carries the new keys and no marks, and iNewID the position
// of the last view inserted (0 when none). On failure nothing is kept, the
// working copy is as it was, and `error` tells why.
bool SaveWorkViews(bool bGroups, qint16& iNewID, QString& error);

} // namespace modWorkViewEdit

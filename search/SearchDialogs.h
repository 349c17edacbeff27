#pragma once
// The dialogs of other windows that the search window's result half opens,
// reached through one hook each: the column chooser, the group manager and
// the new-request chooser. Their modules install the real dialogs; tests
// script the answers. An unset hook behaves as a cancelled dialog.

#include <QString>
#include <functional>

class QWidget;

namespace SearchDialogs {

// The column chooser: starts from a column string and gives back the chosen
// one (each column with its sort order and width); false when cancelled.
using ColumnChooser = std::function<bool(QWidget* owner, const QString& columnsOrig, QString& columns)>;
// The group manager, modal; false when cancelled.
using GroupManager = std::function<bool(QWidget* owner)>;
// The new-request chooser, modal, with the key list of the selected rows.
using NewRequestChooser = std::function<void(QWidget* owner, const QString& keyList)>;

inline ColumnChooser gColumnChooser;
inline GroupManager gGroupManager;
inline NewRequestChooser gNewRequestChooser;

inline bool ChooseColumns(QWidget* owner, const QString& columnsOrig, QString& columns)
{
    return gColumnChooser && gColumnChooser(owner, columnsOrig, columns);
}
inline bool ManageGroups(QWidget* owner) { return gGroupManager && gGroupManager(owner); }
inline void ChooseNewRequest(QWidget* owner, const QString& keyList)
{
    if (gNewRequestChooser)
        gNewRequestChooser(owner, keyList);
}

} // namespace SearchDialogs

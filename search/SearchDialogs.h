#pragma once
// The work view dialogs that the search window's result half opens, reached
// through one hook each: the column chooser and the group manager. The
// program installs them (modMenus::InstallWorkViewDialogs); without a hook
// the window opens the dialog itself.

#include <QString>
#include <functional>

class QWidget;

namespace SearchDialogs {

// The column chooser: starts from a column string and gives back the chosen
// one (each column with its sort order and width); false when cancelled.
using ColumnChooser = std::function<bool(QWidget* owner, const QString& columnsOrig, QString& columns)>;
// The group manager, modal; false when cancelled.
using GroupManager = std::function<bool(QWidget* owner)>;

inline ColumnChooser gColumnChooser;
inline GroupManager gGroupManager;

} // namespace SearchDialogs

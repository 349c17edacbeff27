#pragma once
// The main window's commands on work views and similar open requests:
// WorkView Manager, New WorkView..., Save Current WorkView, Select Fields,
// WorkView Groups Manager and List Similar (Open) Work Requests.

class CommandTable;

namespace modMenus {

// The work view manager; bAdd: add mode, after which the new view becomes
// the current one and takes the search window's criteria, columns and
// groups. The work views live in the search window, which opens first when
// it is not open.
void mpWorkView(bool bAdd);
// Stores the search into the current view, or adds one when there is none.
void mpWorkViewSave();
// The column chooser on the search grid (or the current view).
void mpWorkViewSelect();
// The similar open requests of the active work request window.
void mpListOpen();

// Makes the column chooser and the group manager the dialogs that the
// search window opens (program start).
void InstallWorkViewDialogs();

// Registers the commands above and mnuWorkViewGP.
void RegisterViewCommands(CommandTable& table);

} // namespace modMenus

#pragma once
// The main window's commands on work views, web-sync conflicts and similar
// open requests.

class CommandTable;

namespace modMenus {

// The similar open requests of the active work request window.
void mpListOpen();

// Registers Resolve Web Record Conflicts... (mnuConflictResolve) and List
// Similar (Open) Work Requests (mnuListOpen).
void RegisterViewCommands(CommandTable& table);

} // namespace modMenus

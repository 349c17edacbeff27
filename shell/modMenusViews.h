#pragma once
// The main window's commands on work views, web-sync conflicts and similar
// open requests.

class CommandTable;

namespace modMenus {

// Registers Resolve Web Record Conflicts... (mnuConflictResolve).
void RegisterViewCommands(CommandTable& table);

} // namespace modMenus

#pragma once
// Commands of the main window's menus that are not the main window's own:
// the About box, Default Project/Clear and the maker's web site.
// RegisterCommands puts them into the main window's table.

class CommandTable;

namespace modMenus {

// Shows the About box modal, without an owner window.
void mpAbout();
// Forgets the default project and disables Default Project/Clear.
void mpDefaultClear();
// Opens the maker's support page with the shell (failures are ignored).
void mpGoWeb();

void RegisterCommands(CommandTable& table);

} // namespace modMenus

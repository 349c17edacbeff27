#pragma once
// The reports command: the report explorer "Tavrin Reports", shown modally.
// The main window's View/Reports runs it; other windows (the PM explorer's
// Reports command) call mpReports.

class CommandTable;
class QWidget;

namespace modMenus {

// Opens the report explorer modally over `owner` (the main window when none).
void mpReports(QWidget* owner = nullptr);
// Registers mnuReports in the main window's command table.
void RegisterReportCommands(CommandTable& table);

} // namespace modMenus

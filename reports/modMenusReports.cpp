/*
 * Opens the report explorer modally and ties it to its menu command; control returns to the caller
 * once the window is closed.
 */
#include "reports/modMenusReports.h"

#include "core/CommandTable.h"
#include "core/MainWindowLink.h"
#include "reports/frmReportExplorer.h"

namespace modMenus {

void mpReports(QWidget* owner)
{
    frmReportExplorer explorer(owner ? owner : MainLink::MainWidget());
    explorer.exec();
}

void RegisterReportCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuReports"), [] { mpReports(); });
}

} // namespace modMenus

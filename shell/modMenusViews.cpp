#include "shell/modMenusViews.h"

#include "core/CommandTable.h"
#include "workorder/frmConflictRes.h"

namespace modMenus {

void RegisterViewCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuConflictResolve"), []() { frmConflictRes::Open(); });
}

} // namespace modMenus

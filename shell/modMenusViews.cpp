#include "shell/modMenusViews.h"

#include "core/CommandTable.h"
#include "search/frmListOpen.h"
#include "workorder/frmConflictRes.h"

namespace modMenus {

void mpListOpen()
{
    frmListOpen dlg;
    dlg.exec();
}

void RegisterViewCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuConflictResolve"), []() { frmConflictRes::Open(); });
    table.Set(QStringLiteral("mnuListOpen"), []() { mpListOpen(); });
}

} // namespace modMenus

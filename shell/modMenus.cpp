#include "shell/modMenus.h"

#include "core/CommandTable.h"
#include "core/MainWindowLink.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "dialogs/frmAbout.h"
#include "platform/shellopen.h"
#include "platform/ui.h"
#include "widgets/ToolBarHost.h"

namespace modMenus {

void mpAbout()
{
    frmAbout about;
    about.exec();
}

void mpDefaultClear()
{
    modRegfunctions::SetRegValue(gsRegKey + QStringLiteral("\\Database"), QStringLiteral("Default Project"),
                                 QString());
    if (ToolBarHost* t = MainLink::atbMain())
        t->SetEnabled(QStringLiteral("mnuDefaultClear"), false);
}

void mpGoWeb()
{
    platform::WaitCursor wait;
    platform::shellOpen(gsSupportWebPage);
}

void RegisterCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuAbout"), mpAbout);
    table.Set(QStringLiteral("mnuDefaultClear"), mpDefaultClear);
    table.Set(QStringLiteral("mnuGoWeb"), mpGoWeb);
}

} // namespace modMenus

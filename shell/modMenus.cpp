/*
 * Carries out three menu commands that need no state of their own: the About box, clearing the
 * stored default project and opening the support page. RegisterCommands ties each to its menu
 * name, through which the command table reaches it.
 */
#include "shell/modMenus.h"

#include "core/CommandTable.h"
#include "core/MainWindowLink.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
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
    // The value is overwritten with an empty text, not deleted.
    modRegfunctions::SetRegValue(gsRegKey + QStringLiteral("\\Database"), QStringLiteral("Default Project"),
                                 QString());
    // The tool bar can be absent; the stored value is cleared all the same.
    if (ToolBarHost* t = MainLink::atbMain())
        t->SetEnabled(QStringLiteral("mnuDefaultClear"), false);
}

void mpGoWeb()
{
    // A command that cannot work here says why rather than doing nothing.
    if (gsSupportWebPage.trimmed().isEmpty()) {
        modZTQ::ShowInfo(QStringLiteral("No product web site is set up on this machine."),
                         QStringLiteral("Its address is the value SupportWebPage under "
                                        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvern\\Tavrin."));
        return;
    }
    // The result is declared outside the block so that the wait cursor ends with the block, before
    // an error message can appear.
    platform::ShellOpenResult opened;
    {
        platform::WaitCursor wait;
        opened = platform::shellOpen(gsSupportWebPage);
    }
    if (!opened.ok)
        modZTQ::ShowMessage(QStringLiteral("Unable to open ") + gsSupportWebPage,
                            opened.description + QStringLiteral(" (Error ") + QString::number(opened.errorNumber)
                                + QLatin1Char(')'),
                            0);
}

void RegisterCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuAbout"), mpAbout);
    table.Set(QStringLiteral("mnuDefaultClear"), mpDefaultClear);
    table.Set(QStringLiteral("mnuGoWeb"), mpGoWeb);
}

} // namespace modMenus

// The command dispatcher of the main window: every click on a tool of atbMain
// arrives in atbMain_ToolClick and runs the command registered for its id.
// The main window registers its own commands here; the modules that have
// commands of their own register them through their RegisterCommands.

#include "core/ChildForm.h"
#include "core/StatusColors.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocWindows.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "dialogs/modHelp.h"
#include "parts/frmStelmar.h"
#include "platform/ui.h"
#include "pm/frmCorvik.h"
#include "reports/modMenusPrint.h"
#include "reports/modMenusReports.h"
#include "search/frmSearch.h"
#include "shell/frmMain.h"
#include "shell/frmGenericUpdate.h"
#include "shell/frmOptions.h"
#include "shell/frmStatusColors.h"
#include "shell/modMenus.h"
#include "shell/modMenusViews.h"
#include "workorder/frmAssignResources.h"
#include "workorder/frmCloseOut.h"
#include "workorder/frmConflictRes.h"
#include "workorder/frmDocumentWO.h"
#include "workorder/frmNewWR.h"
#include "workrequest/frmDocument.h"

void frmMain::BuildCommandTable()
{
    // The main window's own commands.
    // File
    SetCommand(QStringLiteral("mnuProjectOpen"), [this]() { mpProjectOpen(); });
    SetCommand(QStringLiteral("mnuProjectClose"), [this]() { mpProjectClose(); });
    SetCommand(QStringLiteral("mnuNew"), [this]() { mpNew(); });
    SetCommand(QStringLiteral("mnuSave"), [this]() { mpSave(); });
    SetCommand(QStringLiteral("mnuLogout"), [this]() {
        if (frmSearch* search = frmSearch::Instance())
            search->Unload();
        platform::yield();
        mpLogout();
    });
    SetCommand(QStringLiteral("mnuExit"), [this]() { mpExit(); });
    SetCommand(QStringLiteral("mnuFileSendEmail"), [this]() { SendEmail(); });
    // View
    SetCommand(QStringLiteral("mnuSearchDialog"), [this]() { mpSearch(); });
    SetCommand(QStringLiteral("mnuClearAll"), [this]() {
        mpClearSelection();
        mpClearResults();
        frmSearch::mpClearRange();
    });
    SetCommand(QStringLiteral("mnuClearSelection"), [this]() { mpClearSelection(); });
    SetCommand(QStringLiteral("mnuClearResults"), [this]() { mpClearResults(); });
    // Window
    SetCommand(QStringLiteral("mnuCascade"), [this]() { mpCascade(); });
    SetCommand(QStringLiteral("mnuTileHorizontal"), [this]() { mpTileHorizontal(); });
    SetCommand(QStringLiteral("mnuTileVertical"), [this]() { mpTileVertical(); });
    SetCommand(QStringLiteral("mnuArrangeIcons"), [this]() { mpArrangeIcons(); });
    // Tool bar only
    SetCommand(QStringLiteral("mnuNextNew"), [this]() { mpNextNew(); });
    SetCommand(QStringLiteral("mnuViewProblemType"), [this]() { mpProblemType(); });

    // The commands that live with their modules.
    modTavrin::RegisterEditCommands(m_commands);
    modMenus::RegisterCommands(m_commands);
    modMenusPrint::RegisterPrintCommands(m_commands);
    modMenus::RegisterReportCommands(m_commands);
    modMenus::RegisterStatusColorCommands(m_commands);
    modHelp::RegisterHelpCommands(m_commands);
    modMenus::RegisterViewCommands(m_commands);
    frmSearch::RegisterCommands(m_commands);
    frmOptions::RegisterCommands(m_commands);
    frmGenericUpdate::RegisterCommands(m_commands);
    frmCorvik::RegisterCommands(m_commands);
    frmStelmar::RegisterCommands(m_commands);
    frmConflictRes::RegisterCommands(m_commands);

    // The windows that the modules open of each other's.
    frmDocument::RegisterOpeners();
    frmDocumentWO::RegisterOpeners();
    frmCloseOut::RegisterOpener();
    frmAssignResources::RegisterOpener();
    frmNewWR::RegisterOpener();
}

void frmMain::SetCommand(const QString& sToolId, Command command)
{
    m_commands.Set(sToolId, std::move(command));
}

bool frmMain::HasCommand(const QString& sToolId) const
{
    return m_commands.Has(sToolId);
}

void frmMain::mpSave()
{
    if (ChildForm* child = ActiveChild())
        child->SaveData();
}

void frmMain::mpNextNew()
{
    if (ChildForm* child = ActiveChild())
        child->mpDocNextNew();
}

void frmMain::mpNew()
{
    modTavrin::mpNewChooser();
}

namespace {

// Window-list entries are recognised by the start of their id or by the
// captions of the search and parts windows.
bool isWindowEntry(const QString& id)
{
    static const QStringList prefixes = {"Work", "Close", "Conf", "Link"};
    for (const QString& p : prefixes)
        if (id.startsWith(p))
            return true;
    return id == QLatin1String("Ludrane") || id == QLatin1String("Stelmar");
}

} // namespace

void frmMain::atbMain_ToolClick(const QString& sToolId)
{
    // A click raised while code changes a window-list tool's state.
    if (gbSettingWindowTool)
        return;
    // A command that calls a member the active child window lacks ends
    // silently; every other failure goes on to the application's error box.
    try {
        if (const Command command = m_commands.Find(sToolId)) {  // a copy: the command may replace its entry
            command();
            return;
        }
        if (isWindowEntry(sToolId))
            FocusWindowByCaption(sToolId);
    } catch (const ChildForm::MissingMember&) {
    }
}

bool frmMain::FocusWindowByCaption(const QString& sCaption)
{
    QWidget* w = modTavrin::FindFormByCaption(sCaption);
    if (!w)
        return false;
    modTavrin::BringForward(w);
    platform::yield();
    return true;
}

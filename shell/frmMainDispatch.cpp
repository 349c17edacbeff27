// The command dispatcher of the main window: every click on a tool of atbMain
// arrives in atbMain_ToolClick and runs the command registered for its id.

#include "core/ChildForm.h"
#include "core/modTavrinWindows.h"
#include "platform/ui.h"
#include "search/frmSearch.h"
#include "shell/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <exception>

void frmMain::BuildCommandTable()
{
    // File
    SetCommand(QStringLiteral("mnuProjectOpen"), [this]() { mpProjectOpen(); });
    SetCommand(QStringLiteral("mnuProjectClose"), [this]() { mpProjectClose(); });
    SetCommand(QStringLiteral("mnuLogout"), [this]() {
        if (frmSearch* search = frmSearch::Instance())
            search->Unload();
        platform::yield();
        mpLogout();
    });
    SetCommand(QStringLiteral("mnuExit"), [this]() { mpExit(); });
    // View
    SetCommand(QStringLiteral("mnuSearchDialog"), [this]() { mpSearch(); });
    // Window
    SetCommand(QStringLiteral("mnuCascade"), [this]() { mpCascade(); });
    SetCommand(QStringLiteral("mnuTileHorizontal"), [this]() { mpTileHorizontal(); });
    SetCommand(QStringLiteral("mnuTileVertical"), [this]() { mpTileVertical(); });
    SetCommand(QStringLiteral("mnuArrangeIcons"), [this]() { mpArrangeIcons(); });
}

void frmMain::SetCommand(const QString& sToolId, Command command)
{
    if (command)
        m_commands.insert(sToolId, std::move(command));
    else
        m_commands.remove(sToolId);
}

bool frmMain::HasCommand(const QString& sToolId) const
{
    return m_commands.contains(sToolId);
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
    // Every command runs under a catch-all: a failure (such as a member the
    // active child window lacks) ends the command silently.
    try {
        const auto it = m_commands.constFind(sToolId);
        if (it != m_commands.constEnd()) {
            const Command command = it.value(); // the command may replace the table entry
            command();
            return;
        }
        if (isWindowEntry(sToolId))
            FocusWindowByCaption(sToolId);
    } catch (const std::exception&) {
    } catch (...) {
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

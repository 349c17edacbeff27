#pragma once
// The search window's popup menus on its tool bar host: made the first time
// a right click needs one, unless the window's commands have made it already.

#include "widgets/ToolBarHost.h"

#include <QList>
#include <QPair>
#include <QString>

namespace SearchMenus {

// Makes menu `menuId` from (tool id, caption) pairs, an empty id standing
// for a separator; a tool that exists already is put into the menu as it is.
inline void EnsurePopupMenu(ToolBarHost& atb, const QString& menuId, const QString& caption,
                            const QList<QPair<QString, QString>>& tools)
{
    if (atb.HasTool(menuId))
        return;
    atb.AddTool(menuId, ToolBarHost::ToolType::Menu, caption);
    for (const auto& [id, text] : tools) {
        if (id.isEmpty()) {
            atb.MenuAppendSeparator(menuId);
            continue;
        }
        if (!atb.HasTool(id))
            atb.AddTool(id, ToolBarHost::ToolType::Button, text);
        atb.MenuAppend(menuId, id);
    }
}

} // namespace SearchMenus

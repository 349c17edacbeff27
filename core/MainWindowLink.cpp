#include "core/MainWindowLink.h"

#include "core/ChildForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
MainWindowLink* g_link = nullptr;
}

namespace MainLink {

MainWindowLink* Get() { return g_link; }

void Register(MainWindowLink* link) { g_link = link; }

void Unregister(MainWindowLink* link)
{
    if (g_link == link)
        g_link = nullptr;
}

void SetPanel(const QString& key, const QString& text)
{
    if (g_link)
        g_link->SetPanelText(key, text);
}

QString Panel(const QString& key) { return g_link ? g_link->PanelText(key) : QString(); }

ToolBarHost* atbMain() { return g_link ? g_link->ToolHost() : nullptr; }

QMdiArea* MdiArea() { return g_link ? g_link->MdiArea() : nullptr; }

QWidget* MainWidget() { return g_link ? g_link->MainWidget() : nullptr; }

ChildForm* ActiveChild()
{
    QMdiArea* area = MdiArea();
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    return sub ? qobject_cast<ChildForm*>(sub->widget()) : nullptr;
}

} // namespace MainLink

/*
 * Tracks open windows in two separate places: a static list of guarded pointers, and named tools
 * on the main tool bar. Nothing here updates one from the other, so an opening or closing window
 * needs both its register and its tool call. As a tool carries its window's caption,
 * FindFormByCaption can lead from the tool's name back to the window.
 */
#include "core/modTavrinWindows.h"

#include "core/ChildForm.h"
#include "core/MainWindowLink.h"
#include "widgets/ToolBarHost.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace {

QList<QPointer<QWidget>>& forms()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

ToolBarHost* hostOf(MainWindowLink* frmParent)
{
    MainWindowLink* link = frmParent ? frmParent : MainLink::Get();
    return link ? link->ToolHost() : nullptr;
}

const QString kWindowMenu = QStringLiteral("mnuWindow");
const QString kWindowGroup = QStringLiteral("WindowList");

} // namespace

namespace modTavrin {

void AddWindowTool(MainWindowLink* frmParent, const QString& sName)
{
    ToolBarHost* atb = hostOf(frmParent);
    if (!atb)
        return;
    // Each step goes on whatever the one before did: a tool that exists
    // already is still put down and listed.
    atb->AddTool(sName, ToolBarHost::ToolType::StateButton, sName);
    atb->SetCaption(sName, sName);
    atb->SetGroup(sName, kWindowGroup);
    atb->SetGroupAllowAllUp(sName, false);
    atb->SetState(sName, true);
    // The count is read before the insertion, so with only the four fixed commands the new entry
    // goes in at 5. The separator then goes in at 5 too, which puts it ahead of the entry. A
    // negative count leaves the menu alone.
    const int count = atb->MenuCount(kWindowMenu);
    if (count < 0)
        return;
    // The four fixed commands and the first entry: a separator between them.
    if (atb->MenuInsert(kWindowMenu, count + 1, sName) && count + 1 == 5)
        atb->MenuInsertSeparator(kWindowMenu, 5);
}

void CheckWindowTool(MainWindowLink* frmParent, const QString& sName)
{
    // The flag is cleared outright below, not put back to its earlier value, so these calls must
    // not be nested.
    gbSettingWindowTool = true;
    if (ToolBarHost* atb = hostOf(frmParent))
        atb->SetState(sName, true);
    gbSettingWindowTool = false;
}

void RemoveWindowTool(MainWindowLink* frmParent, const QString& sName)
{
    if (ToolBarHost* atb = hostOf(frmParent))
        atb->RemoveTool(sName);
}

void RegisterForm(QWidget* form)
{
    if (!form)
        return;
    // A window registered twice keeps its first place, which preserves the order of loading.
    for (const QPointer<QWidget>& f : forms())
        if (f == form)
            return;
    forms().append(form);
}

void UnregisterForm(QWidget* form)
{
    // Entries whose window is already gone are swept out in the same pass.
    forms().removeIf([form](const QPointer<QWidget>& f) { return f.isNull() || f == form; });
}

QList<QWidget*> OpenForms()
{
    // The result is a copy, so a caller may close windows while walking it; its plain pointers,
    // however, do not turn null when a window is destroyed.
    QList<QWidget*> out;
    for (const QPointer<QWidget>& f : forms())
        if (f)
            out << f.data();
    return out;
}

void BringForward(QWidget* form)
{
    if (!form)
        return;
    // A ChildForm without a frame, or whose frame is in no document area, is activated like a
    // window of its own.
    auto* child = qobject_cast<ChildForm*>(form);
    QMdiSubWindow* sub = child ? child->SubWindow() : nullptr;
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (sub && area) {
        if (sub->isMinimized())
            sub->showNormal();
        area->setActiveSubWindow(sub);
    } else {
        form->activateWindow();
    }
    form->setFocus();
}

QWidget* FindFormByCaption(const QString& sCaption)
{
    for (QWidget* w : OpenForms())
        if (w->windowTitle() == sCaption)
            return w;
    return nullptr;
}

void ResetWindowGlobals()
{
    gbSettingWindowTool = false;
    forms().clear();
}

} // namespace modTavrin

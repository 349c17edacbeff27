/*
 * Gives core code one registered main window to talk to, held in g_link without ownership, and
 * answers with nothing when there is none. Notices keep the text they replaced in a map by panel
 * key until a timer puts it back.
 */
#include "core/MainWindowLink.h"

#include "core/ChildForm.h"

#include <QCoreApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {
MainWindowLink* g_link = nullptr;

// The notice on show in a panel and the text it stands in front of.
struct Notice {
    QString text;
    QString before;
    quint64 serial = 0;
};
QHash<QString, Notice>& notices()
{
    static QHash<QString, Notice> map;
    return map;
}
} // namespace

namespace MainLink {

MainWindowLink* Get() { return g_link; }

void Register(MainWindowLink* link) { g_link = link; }

void Unregister(MainWindowLink* link)
{
    // A window unregistering after another has registered must not remove the newer one.
    if (g_link == link)
        g_link = nullptr;
}

void SetPanel(const QString& key, const QString& text)
{
    if (g_link)
        g_link->SetPanelText(key, text);
}

QString Panel(const QString& key) { return g_link ? g_link->PanelText(key) : QString(); }

void ShowNotice(const QString& key, const QString& text, int msec)
{
    if (!g_link)
        return;
    Notice& n = notices()[key];
    const QString now = g_link->PanelText(key);
    // A notice given again while it shows keeps the text from before the first.
    if (n.serial == 0 || now != n.text)
        n.before = now;
    n.text = text;
    // A second notice raises the serial from 1 to 2, so the first one's timer finds a mismatch and
    // leaves the panel alone.
    const quint64 serial = ++n.serial;
    g_link->SetPanelText(key, text);
    QTimer::singleShot(msec, qApp, [key, serial]() {
        const auto it = notices().constFind(key);
        if (it == notices().constEnd() || it->serial != serial)
            return;
        // Copied because remove() destroys the entry the iterator points to.
        const Notice n = *it;
        notices().remove(key);
        if (g_link && g_link->PanelText(key) == n.text)
            g_link->SetPanelText(key, n.before);
    });
}

ToolBarHost* atbMain() { return g_link ? g_link->ToolHost() : nullptr; }

QMdiArea* MdiArea() { return g_link ? g_link->MdiArea() : nullptr; }

QWidget* MainWidget() { return g_link ? g_link->MainWidget() : nullptr; }

ChildForm* ActiveChild()
{
    QMdiArea* area = MdiArea();
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    // The cast gives nullptr when the subwindow holds some other kind of widget.
    return sub ? qobject_cast<ChildForm*>(sub->widget()) : nullptr;
}

} // namespace MainLink

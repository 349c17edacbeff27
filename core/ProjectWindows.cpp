/*
 * Keeps one process-wide list of weak window pointers; a destroyed window turns null and is swept
 * out on the next use.
 */
#include "core/ProjectWindows.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

QList<QPointer<QWidget>>& windows()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

void prune()
{
    windows().removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
}

} // namespace

namespace ProjectWindows {

void Join(QWidget* window)
{
    prune();
    if (window && !windows().contains(window))
        windows().append(window);
}

bool CloseAll()
{
    prune();
    bool all = true;
    // Works on a copy, because a closing window can run code that joins or prunes the list.
    const QList<QPointer<QWidget>> copy = windows();
    for (auto it = copy.crbegin(); it != copy.crend(); ++it) {
        QWidget* w = it->data();
        // close() is evaluated before all, so one refusal does not spare the remaining windows.
        if (w && w->isVisible())
            all = w->close() && all;
    }
    prune();
    return all;
}

int OpenCount()
{
    prune();
    int n = 0;
    for (const QPointer<QWidget>& w : std::as_const(windows()))
        n += w && w->isVisible() ? 1 : 0;
    return n;
}

} // namespace ProjectWindows

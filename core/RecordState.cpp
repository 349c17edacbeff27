/*
 * Asks about unsaved changes and redirects a window's own ways of closing to a command. The two
 * parts meet only in the caller: the event filter runs the Close command, and that command calls
 * AskToSave and decides whether the window goes.
 */
#include "core/RecordState.h"

#include "core/modZTQ.h"
#include "platform/ui.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Turns the close box and Escape of its window into the window's Close command.
class CloseRouter : public QObject {
public:
    CloseRouter(QWidget* window, std::function<void()> close) : QObject(window), m_close(std::move(close))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While the Close command runs, m_running lets events through; otherwise the close() it
        // calls would be caught here and start the command again.
        if (watched != parent() || m_running)
            return false;
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
        // A close that the Close command makes itself goes through.
        if (event->type() != QEvent::Close && !escape)
            return false;
        // Ignoring the close event keeps the window open; returning true keeps it from the
        // window's own handlers.
        event->ignore();
        m_running = true;
        m_close();
        m_running = false;
        return true;
    }

private:
    std::function<void()> m_close;
    bool m_running = false;
};

} // namespace

QString RecordState::SaveQuestion(const QString& name)
{
    return QStringLiteral("Do you want to save the changes you made to ") + name + QStringLiteral("?");
}

RecordState::Answer RecordState::AskToSave(const QString& name, const std::function<bool()>& save)
{
    if (!bDirty)
        return Answer::Unchanged;
    qint32 buttons = platform::MB_YESNOCANCEL;
    switch (modZTQ::AskUser(SaveQuestion(name), buttons)) {
    case platform::IDYES:
        // An empty save function counts as a failed save, so bDirty stays set.
        if (!save || !save())
            return Answer::NotSaved;
        MarkSaved();
        return Answer::Saved;
    case platform::IDNO:
        // bDirty stays set after No; a caller that keeps the window must reload or mark it clean,
        // or the question comes again.
        return Answer::Discarded;
    default:
        return Answer::Cancelled;
    }
}

void RecordState::RouteClose(QWidget* window, std::function<void()> close)
{
    // The window is the router's parent and deletes it.
    if (window && close)
        new CloseRouter(window, std::move(close));
}

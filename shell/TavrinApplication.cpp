/*
 * Wraps the delivery of every event so that known exceptions end in a message box, after which the
 * event counts as not handled.
 */
#include "shell/TavrinApplication.h"

#include "core/cRegistry.h"
#include "core/modZTQ.h"
#include "platform/ui.h"

TavrinApplication::TavrinApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TavrinApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const platform::ProgramEnded&) {
        // Passed on instead of shown, so it can leave the event loop.
        throw;
    } catch (const cRegistry::Error& e) {
        cRegistry::ShowError(e);
    } catch (const std::exception& e) {
        modZTQ::ShowAppError(QString::fromLocal8Bit(e.what()), receiver ? receiver->objectName() : QString(),
                             QString(), QStringLiteral("0"), 0);
    }
    return false;
}

// An error that escapes an event handler is shown and the program goes on.
#include "core/cRegistry.h"
#include "core/modTavrin.h"
#include "shell/TavrinApplication.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ProgramState.h"

#include <QtTest>

namespace {
// Sends an object two events whose handler throws, one a registry error and one a plain runtime
// error, and checks that each ends as a shown message. The presenter collects the messages in
// order. The program's own main builds a TavrinApplication, since sendEvent delivers through the
// running application object.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw cRegistry::Error(cRegistry::ErrKey, "tavrin.cRegistry", "Failed to write the value");
        if (e->type() == QEvent::User + 1)
            throw std::runtime_error("something broke");
        return QObject::event(e);
    }
};
} // namespace

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void init() { testsupport::ResetProgramState(); gsAppTitle = "Tavrin "; }

    void errorsFromEventHandlersAreShown()
    {
        testsupport::ScriptedPresenter p;
        Thrower t;
        QEvent registryFailure(QEvent::User);
        QEvent otherFailure(QEvent::Type(QEvent::User + 1));
        // Without the guard the exception leaves the event loop and the process aborts.
        QCoreApplication::sendEvent(&t, &registryFailure);
        QCoreApplication::sendEvent(&t, &otherFailure);
        // Two messages also prove that the first error did not stop the second event from being
        // delivered.
        QCOMPARE(p.shown.size(), 2);
        QVERIFY(p.shown[0].text.contains("Failed to write the value"));
        // The registry error carries a code, and the message must show it along with the text.
        QVERIFY(p.shown[0].text.contains("Code: 26001"));
        QVERIFY(p.shown[1].text.contains("something broke"));
    }
};

int main(int argc, char** argv)
{
    TavrinApplication app(argc, argv);
    TestApplication t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_widget_application.moc"

#pragma once
// Scripted answers to modal windows (dialogs shown with exec()). Each step
// waits, polling from the event loop, until a modal widget that it accepts is
// the active one, then acts on it (types, clicks, closes). Steps run in the
// order they were added; a step that never finds its window within the
// timeout is reported by missed(), and so is a modal window that comes after
// the last step and stays (it is closed, so that the test cannot hang).
//
//     testsupport::ModalAnswers answers;
//     answers.on<frmLogin>([](frmLogin* d) { d->txtUserName->setText("AFM"); d->cmdOK->click(); });
//     frm.exec();   // or the code under test that shows the dialog
//     QVERIFY(answers.done());

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testsupport {

class ModalAnswers : public QObject {
public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    explicit ModalAnswers(int timeoutMs = 15000);
    ~ModalAnswers() override;

    // The next modal widget that `match` accepts (any, without a match).
    ModalAnswers& then(Match match, Act act, const QString& what = QString());
    ModalAnswers& then(Act act) { return then(Match(), std::move(act)); }
    // The next modal widget of class T (through qobject_cast).
    template <class T>
    ModalAnswers& on(std::function<void(T*)> act, const QString& what = QString())
    {
        return then([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                    [act](QWidget* w) { act(qobject_cast<T*>(w)); }, what);
    }
    // The next modal widget whose window title is `title`.
    ModalAnswers& titled(const QString& title, Act act);

    int pending() const { return int(m_steps.size()); }
    bool done() const { return m_steps.isEmpty() && m_missed.isEmpty(); }
    // Steps whose window never came, by their description.
    QStringList missed() const { return m_missed; }
    // The window titles of the modal widgets acted on, in order.
    QStringList seen() const { return m_seen; }

private:
    struct Step {
        Match match;
        Act act;
        QString what;
    };
    void poll();
    void arm();

    QList<Step> m_steps;
    QStringList m_missed;
    QStringList m_seen;
    QTimer* m_timer = nullptr;
    int m_timeoutMs;
    int m_waitedMs = 0;
    int m_activationWaitMs = 0;
};

// Types `text` into a line edit as a user would (focus in, keys, focus out).
void typeInto(QWidget* lineEdit, const QString& text);

} // namespace testsupport

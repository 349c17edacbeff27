#include "tests/support/ModalAnswer.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace testsupport {

namespace {
constexpr int kPollMs = 10;
}

ModalAnswers::ModalAnswers(int timeoutMs) : m_timeoutMs(timeoutMs) {}

ModalAnswers::~ModalAnswers()
{
    if (m_timer)
        m_timer->stop();
}

ModalAnswers& ModalAnswers::then(Match match, Act act, const QString& what)
{
    m_steps << Step{std::move(match), std::move(act),
                    what.isEmpty() ? QStringLiteral("step %1").arg(m_steps.size() + m_seen.size() + 1) : what};
    arm();
    return *this;
}

ModalAnswers& ModalAnswers::titled(const QString& title, Act act)
{
    return then([title](QWidget* w) { return w->windowTitle() == title; }, std::move(act),
                QStringLiteral("window \"%1\"").arg(title));
}

void ModalAnswers::arm()
{
    // A fresh timer for every step: a timer does not fire again while its own
    // slot runs, so a modal window opened by a step's action (a nested loop)
    // is answered by the next step's timer.
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(kPollMs);
    connect(m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_waitedMs = 0;
    m_timer->start();
}

void ModalAnswers::poll()
{
    QWidget* w = QApplication::activeModalWidget();
    if (m_steps.isEmpty()) {
        // Every step is answered. A modal window that comes after them and
        // stays would hang the test: after the timeout it is closed and
        // reported as missed.
        if (!w || !w->isVisible()) {
            m_waitedMs = 0;
            return;
        }
        m_waitedMs += kPollMs;
        if (m_waitedMs >= m_timeoutMs) {
            m_missed << QStringLiteral("unexpected window \"%1\"").arg(w->windowTitle());
            m_waitedMs = 0;
            w->close();
        }
        return;
    }
    const Step& step = m_steps.front();
    if (w && w->isVisible() && (!step.match || step.match(w))) {
        // Act on the window only once it is active, so that focus changes
        // made by the step reach it (a window shown a moment ago may not be
        // active yet); a window that never becomes active is acted on after a
        // second all the same.
        if (QApplication::activeWindow() != w->window() && m_activationWaitMs < 1000) {
            w->activateWindow();
            m_activationWaitMs += kPollMs;
            return;
        }
        m_activationWaitMs = 0;
        Step s = m_steps.takeFirst();
        m_seen << w->windowTitle();
        arm();
        s.act(w);
        return;
    }
    m_waitedMs += kPollMs;
    if (m_waitedMs >= m_timeoutMs) {
        // Give up on every step left: none of them can come now.
        for (const Step& st : m_steps)
            m_missed << st.what;
        m_steps.clear();
        m_waitedMs = 0;
        // A modal window nobody answers would hang the test; close it.
        if (QWidget* stuck = QApplication::activeModalWidget())
            stuck->close();
    }
}

void typeInto(QWidget* lineEdit, const QString& text)
{
    auto* e = qobject_cast<QLineEdit*>(lineEdit);
    if (!e)
        return;
    e->setFocus(Qt::OtherFocusReason);
    e->clear();
    QTest::keyClicks(e, text);
}

} // namespace testsupport

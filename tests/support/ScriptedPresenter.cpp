/*
 * Answers message boxes from a queue while a test runs, and turns the program's end into an
 * exception the test can catch.
 */
#include "tests/support/ScriptedPresenter.h"

namespace testsupport {

ScriptedPresenter::ScriptedPresenter() : m_previous(platform::installedPresenter()) { platform::setPresenter(this); }
ScriptedPresenter::~ScriptedPresenter() { platform::setPresenter(m_previous); }

int ScriptedPresenter::present(const platform::MessageRequest& req)
{
    shown << req;
    // The request is already in shown and no answer is taken yet, so onShow may still queue the
    // answer to this very box.
    if (onShow)
        onShow(req);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    const QList<int> buttons = platform::buttonsOf(req.buttons);
    // A defaultButton outside the list, such as 3 with two buttons, falls back to the first
    // button.
    const int i = (req.defaultButton >= 0 && req.defaultButton < buttons.size()) ? req.defaultButton : 0;
    return buttons[i];
}

QStringList ScriptedPresenter::texts() const
{
    QStringList out;
    for (const auto& r : shown)
        out << r.text;
    return out;
}

EndProgramTrap::EndProgramTrap()
{
    platform::setEndProgramHook([](int code) { throw platform::ProgramEnded(code); });
}

EndProgramTrap::~EndProgramTrap() { platform::setEndProgramHook({}); }

} // namespace testsupport

#pragma once
// A message presenter for tests: records every box and answers from a script.

#include "platform/ui.h"

#include <QList>
#include <functional>

namespace testsupport {

class ScriptedPresenter : public platform::MessagePresenter {
public:
    ScriptedPresenter();   // installs itself
    ~ScriptedPresenter() override; // restores the on-screen presenter

    int present(const platform::MessageRequest& req) override;

    // Answers given in order; when they run out, the default button's answer.
    void answer(int code) { m_answers << code; }
    // Called for every box before it is answered (may be used to act mid-dialog).
    std::function<void(const platform::MessageRequest&)> onShow;

    QList<platform::MessageRequest> shown;
    const platform::MessageRequest& last() const { return shown.back(); }
    // The logical texts of all boxes shown, in order.
    QStringList texts() const;
    void clear() { shown.clear(); m_answers.clear(); }

private:
    QList<int> m_answers;
    platform::MessagePresenter* m_previous = nullptr;
};

// While it lives, endProgram throws platform::ProgramEnded instead of ending the process.
class EndProgramTrap {
public:
    EndProgramTrap();
    ~EndProgramTrap();
};

} // namespace testsupport

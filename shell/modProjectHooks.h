#pragma once
// The steps of the main window that the project and login module carries out
// (shell/frmMainProject): opening a project and the login loop. frmMain's
// members of those names run what is in force here: the module's functions,
// unless a test has put its own in their place.

#include <functional>

class frmMain;

namespace modProjectHooks {

using Step = std::function<void(frmMain&)>;

// The body of frmMain::mpProjectOpen.
void ProjectOpen(frmMain& frm);
// The body of frmMain::LoginLoop.
void LoginLoop(frmMain& frm);

// Tests: replace a step (an empty one restores the module's).
void SetProjectOpen(Step step);
void SetLoginLoop(Step step);
void Reset();

} // namespace modProjectHooks

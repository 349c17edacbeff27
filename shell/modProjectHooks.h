#pragma once
// The steps of the main window that the project and login modules carry out:
// opening a project (project dialog, data source, connection, loads, login),
// the login loop, and the search window's opening after a full-mode login.
// The main window calls these; each does nothing until its module fills it in.

class frmMain;

namespace modProjectHooks {

// The body of frmMain::mpProjectOpen.
void ProjectOpen(frmMain& frm);
// The body of frmMain::LoginLoop.
void LoginLoop(frmMain& frm);
// Creates and shows the search window after a full-mode login and runs its activation.
void ShowSearchAfterLogin(frmMain& frm);

} // namespace modProjectHooks

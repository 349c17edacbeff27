#pragma once
// Modeless windows that work on the open project's database but are not
// child windows of the main window (dialogs on a record, lists of a
// project's rows). A window joins when it is shown; Project Close and Logout
// close every one still open (frmMain::CloseAll), so that none goes on
// working on the next project's database. The close goes through the
// window's own close handling, so a window with a save question may refuse.
//
// Child windows of the main window (ChildForm) need not join: CloseAll closes
// them already.

class QWidget;

namespace ProjectWindows {

// Adds a window (once); it leaves the list when it is destroyed.
void Join(QWidget* window);
// Closes every joined window that is open, last joined first; false when one refused.
bool CloseAll();
// The joined windows still open.
int OpenCount();

} // namespace ProjectWindows

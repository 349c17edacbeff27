#pragma once
// The bookkeeping of open windows: the window list of the main tool bar (the
// tools of the group "WindowList", one per child window, named by its caption,
// also standing in the Window menu) and the registry of loaded windows, first
// loaded first, that the command dispatcher and CloseAll walk.

#include <QList>
#include <QString>

class MainWindowLink;
class QWidget;

// True only while CheckWindowTool changes a window-list tool's state; the
// command dispatcher ignores every tool click meanwhile.
inline bool gbSettingWindowTool = false;

namespace modTavrin {

// Adds a window's tool to the window list and the Window menu ("mnuWindow"),
// down, with one separator between the menu's four fixed commands and the
// first entry. `frmParent` nullptr means the main window in force. Every
// failure (no main window, a tool of that name already there) is ignored.
void AddWindowTool(MainWindowLink* frmParent, const QString& sName);
// Shows a window's tool as the current one (down), raising no click.
void CheckWindowTool(MainWindowLink* frmParent, const QString& sName);
// Removes a window's tool from the tools of the main tool bar (its unload).
void RemoveWindowTool(MainWindowLink* frmParent, const QString& sName);

// The registry of loaded windows. A window registers when it is created and
// unregisters when it is destroyed (the child-window base does both).
void RegisterForm(QWidget* form);
void UnregisterForm(QWidget* form);
// The loaded windows, first loaded first; windows already destroyed are left out.
QList<QWidget*> OpenForms();

// Brings a loaded window forward: a child window's frame restored when
// minimized and made the active one of the document area, another window
// activated; the window takes the focus.
void BringForward(QWidget* form);
// The first loaded window with this caption, or nullptr.
QWidget* FindFormByCaption(const QString& sCaption);

// Resets the globals of this header (tests).
void ResetWindowGlobals();

} // namespace modTavrin

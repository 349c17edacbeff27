#pragma once
// What core code may reach of the main window without knowing the shell: the
// status-bar panels, the tool bar host atbMain and the multiple-document area.
// The main window implements the interface and registers itself while it
// lives; with no main window every call does nothing and returns empty.

#include <QString>

class ChildForm;
class QMdiArea;
class QWidget;
class ToolBarHost;

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    // Panels keyed "Status", "User" and "Connection".
    virtual void SetPanelText(const QString& key, const QString& text) = 0;
    virtual QString PanelText(const QString& key) const = 0;
    virtual ToolBarHost* ToolHost() = 0;      // atbMain
    virtual QMdiArea* MdiArea() = 0;
    virtual QWidget* MainWidget() = 0;        // the main window itself, as a parent
};

namespace MainLink {

// The main window in force, or nullptr.
MainWindowLink* Get();
// Called by the main window when it is created and destroyed.
void Register(MainWindowLink* link);
void Unregister(MainWindowLink* link);

// Conveniences that do nothing without a main window.
void SetPanel(const QString& key, const QString& text);
QString Panel(const QString& key);
// A notice of something that just happened, in panel `key`: like SetPanel,
// and after `msec` milliseconds the panel has back the text it had before,
// unless another text was written there meanwhile (which stands).
void ShowNotice(const QString& key, const QString& text, int msec);
ToolBarHost* atbMain();
QMdiArea* MdiArea();
QWidget* MainWidget();
// The active child window of the document area, or nullptr.
ChildForm* ActiveChild();

} // namespace MainLink

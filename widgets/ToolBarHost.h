#pragma once
// The tool bar host: one set of tools, each addressed by a string id, that
// stands in the menu bar, the tool bars and the popup menus of one window.
//
// Every id owns exactly one QAction, wherever the tool is placed, so a caption,
// an enabled or a visible state set once shows everywhere. Tools of type Menu
// own a QMenu whose entries are other tools, addressed by 1-based position.
// Tools of type StateButton are two-state (checkable); tools sharing a group
// name are mutually exclusive (one down at a time) unless the group allows all
// up.
//
// A click by the user raises ToolClick(id) once; a two-state tool has already
// taken its new state by then. A state set by code raises nothing.
//
// A call naming an id that is not a tool fails: it returns false (or an empty
// value) and changes nothing; LastError() tells what went wrong. Callers that
// follow the "errors ignored" rule simply ignore the result.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

class ToolBarHost : public QObject {
    Q_OBJECT
public:
    enum class ToolType {
        Button = 0,       // a plain command
        StateButton = 1,  // a two-state button
        Menu = 2,         // a menu of other tools (in the menu bar, a tool bar or as a submenu)
        Separator = 8,    // only as a menu or tool bar entry, id "separator"
    };

    // `owner` parents the menus that the host creates.
    explicit ToolBarHost(QWidget* owner);
    ~ToolBarHost() override;

    // --- tools ---------------------------------------------------------
    // Adds a tool; fails when the id is empty, is "separator" or already exists.
    bool AddTool(const QString& id, ToolType type = ToolType::Button, const QString& caption = {});
    // Removes a tool from every menu and bar it stands in and destroys its action.
    bool RemoveTool(const QString& id);
    bool HasTool(const QString& id) const;
    QStringList ToolIds() const;              // in the order they were added
    ToolType Type(const QString& id) const;   // Button for a missing id
    QAction* Action(const QString& id) const; // nullptr for a missing id
    QMenu* Menu(const QString& id) const;     // the menu of a Menu tool, else nullptr
    // The id of an action made by this host (a tool's or a separator's), else empty.
    QString IdOf(const QAction* action) const;

    // --- properties ----------------------------------------------------
    bool SetCaption(const QString& id, const QString& caption); // keeps the "&" mnemonic
    QString Caption(const QString& id) const;
    bool SetToolTip(const QString& id, const QString& tip);
    QString ToolTip(const QString& id) const;                    // empty when never set
    bool SetDescription(const QString& id, const QString& text); // the status-bar text
    QString Description(const QString& id) const;
    bool SetEnabled(const QString& id, bool enabled);            // a Menu tool: its whole menu
    bool IsEnabled(const QString& id) const;
    bool SetVisible(const QString& id, bool visible);
    bool IsVisible(const QString& id) const;
    // The state of a two-state tool (true = down). Setting it raises no click.
    bool SetState(const QString& id, bool down);
    bool State(const QString& id) const;
    bool SetGroup(const QString& id, const QString& group);
    QString Group(const QString& id) const;
    bool SetGroupAllowAllUp(const QString& id, bool allowAllUp);
    bool GroupAllowAllUp(const QString& id) const;

    // --- menus of tools (1-based positions) --------------------------------
    int MenuCount(const QString& menuId) const;             // -1 when menuId is not a menu
    QString MenuToolAt(const QString& menuId, int position) const; // "separator" for one
    QStringList MenuTools(const QString& menuId) const;
    // Inserts the tool at `position` (1..count+1); count+1 appends.
    bool MenuInsert(const QString& menuId, int position, const QString& toolId);
    bool MenuAppend(const QString& menuId, const QString& toolId);
    bool MenuInsertSeparator(const QString& menuId, int position);
    bool MenuAppendSeparator(const QString& menuId);
    bool MenuRemoveAt(const QString& menuId, int position);
    // Shows a Menu tool's menu as a popup at a global position (non-blocking).
    bool PopupMenu(const QString& menuId, const QPoint& globalPos);

    // --- bars ------------------------------------------------------------
    // A bar is the window's menu bar or one of its tool bars; bars keep the
    // order in which they were added. The window can be any widget:
    // - a QMainWindow takes the menu bar as its own and docks the tool bars
    //   in its tool-bar area;
    // - any other widget shows its bars above its contents, the menu bar
    //   first and the tool bars below it in the order added, in the menu-bar
    //   place of its layout (so they keep out of its margins). Give the
    //   widget its layout before its first bar; one without a layout gets a
    //   vertical one without margins.
    // An empty name, a name in use or no window fails (nullptr).
    QMenuBar* AddMenuBar(const QString& name, QWidget* window);
    QToolBar* AddToolBar(const QString& name, QWidget* window);
    // A menu bar that the caller placed itself.
    bool AddMenuBar(const QString& name, QMenuBar* bar);
    bool BarAppend(const QString& barName, const QString& toolId);
    bool BarAppendSeparator(const QString& barName);
    QStringList BarNames() const;
    QStringList BarTools(const QString& barName) const;
    QToolBar* ToolBar(const QString& barName) const; // nullptr for the menu bar

    // --- errors ----------------------------------------------------------
    bool LastFailed() const { return !m_lastError.isEmpty(); }
    QString LastError() const { return m_lastError; }

    // Raises ToolClick as a user click on the tool would (for keyboard
    // shortcuts and tests); a two-state tool changes its state first. Fails
    // for a missing, disabled or hidden tool.
    bool Click(const QString& id);

Q_SIGNALS:
    void ToolClick(const QString& id);

private:
    struct Tool;
    struct Entry { QString id; QAction* action; }; // a separator has id "separator"
    struct Bar { QString name; QPointer<QWidget> widget; QList<Entry> entries; };

    Tool* find(const QString& id) const;
    Tool* need(const QString& id) const;   // sets the error when missing
    Tool* needMenu(const QString& id) const;
    Bar* findBar(const QString& name);
    const Bar* findBar(const QString& name) const;
    void ok() const { m_lastError.clear(); }
    bool fail(const QString& message) const;
    void onTriggered(Tool* tool);
    void applyGroup(Tool* tool);
    QAction* makeSeparator();
    bool canAddBar(const QString& name, const QWidget* window);
    // The strip above a plain widget's contents that holds its bars.
    static QWidget* barArea(QWidget* window);

    QWidget* m_owner;
    std::vector<std::unique_ptr<Tool>> m_tools;   // owned; m_byId and the lambdas observe them
    QHash<QString, Tool*> m_byId;
    QHash<const QAction*, QString> m_idOfAction;
    QList<Bar> m_bars;
    mutable QString m_lastError;
};

/*
 * Keeps a registry of tools by id and places them in menus and bars. A tool has a single QAction,
 * shared by the places it stands in, so a new caption or enabled state shows in all of them at
 * once. Beside the widgets, entry lists record what each menu and bar holds, and both must be
 * changed together. A tool has to be added before it can be placed, and a bar before it can be
 * filled. Triggering a tool that is not a menu settles its group first and then emits ToolClick;
 * failed calls leave a message in m_lastError.
 */
#include "widgets/ToolBarHost.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Marks separators in the entry lists and in m_idOfAction, so no tool may take it as its id.
const QString kSeparator = QStringLiteral("separator");
}

// One registered tool. Entries in menus and bars hold its action as a bare pointer, so they must
// be removed before the action is deleted.
struct ToolBarHost::Tool {
    QString id;
    ToolType type = ToolType::Button;
    QAction* action = nullptr;
    QPointer<QMenu> menu;           // Menu tools only; owns the action then
    QList<Entry> entries;           // Menu tools only: what the menu holds, in order
    QString toolTip;
    QString description;
    QString group;
    bool allowAllUp = true;
};

ToolBarHost::ToolBarHost(QWidget* owner)
    : QObject(owner), m_owner(owner)
{
}

ToolBarHost::~ToolBarHost()
{
    // Menus are parented to the owner and may already be gone with it; the
    // actions of plain tools are children of this object.
    for (const auto& t : m_tools)
        if (t->menu)
            delete t->menu.data();
}

// Returns false so that a caller can record the message and leave in one statement; it is const
// because the getters report errors too.
bool ToolBarHost::fail(const QString& message) const
{
    m_lastError = message;
    return false;
}

ToolBarHost::Tool* ToolBarHost::find(const QString& id) const
{
    return m_byId.value(id, nullptr);
}

// Records success or failure as it looks up, so simple getters and setters need no further call to
// ok().
ToolBarHost::Tool* ToolBarHost::need(const QString& id) const
{
    Tool* t = find(id);
    if (t)
        ok();
    else
        fail(QStringLiteral("There is no tool with the id '%1'.").arg(id));
    return t;
}

// need() has already recorded success when the type is checked, so a tool of another type must
// overwrite that with its own message.
ToolBarHost::Tool* ToolBarHost::needMenu(const QString& id) const
{
    Tool* t = need(id);
    if (t && t->type != ToolType::Menu) {
        fail(QStringLiteral("The tool '%1' is not a menu.").arg(id));
        return nullptr;
    }
    return t;
}

// The pointer leads into m_bars itself and holds only until the list is changed, for instance by
// adding another bar.
ToolBarHost::Bar* ToolBarHost::findBar(const QString& name)
{
    for (Bar& b : m_bars)
        if (b.name == name)
            return &b;
    return nullptr;
}

const ToolBarHost::Bar* ToolBarHost::findBar(const QString& name) const
{
    for (const Bar& b : m_bars)
        if (b.name == name)
            return &b;
    return nullptr;
}

// Each separator gets an action of its own, because one action can stand only once in a widget.
// The host is its parent, so separators still in place are deleted with it.
QAction* ToolBarHost::makeSeparator()
{
    auto* a = new QAction(this);
    a->setSeparator(true);
    m_idOfAction.insert(a, kSeparator);
    return a;
}

// --- tools -------------------------------------------------------------------

bool ToolBarHost::AddTool(const QString& id, ToolType type, const QString& caption)
{
    if (id.isEmpty() || id == kSeparator)
        return fail(QStringLiteral("'%1' cannot be the id of a tool.").arg(id));
    if (m_byId.contains(id))
        return fail(QStringLiteral("A tool with the id '%1' exists already.").arg(id));
    if (type == ToolType::Separator)
        return fail(QStringLiteral("A separator is an entry of a menu or bar, not a tool."));
    // Tools are held by unique_ptr, so their addresses stay the same as the container grows;
    // m_byId and the lambda below rely on that.
    m_tools.push_back(std::make_unique<Tool>());
    Tool* t = m_tools.back().get();
    t->id = id;
    t->type = type;
    if (type == ToolType::Menu) {
        t->menu = new QMenu(caption, m_owner);
        t->menu->setObjectName(id);
        // A menu's action is not connected to onTriggered, so a Menu tool raises no ToolClick.
        t->action = t->menu->menuAction();
    } else {
        t->action = new QAction(caption, this);
        t->action->setCheckable(type == ToolType::StateButton);
        connect(t->action, &QAction::triggered, this, [this, t]() { onTriggered(t); });
    }
    t->action->setObjectName(id);
    t->action->setText(caption);
    m_byId.insert(id, t);
    m_idOfAction.insert(t->action, id);
    ok();
    return true;
}

// Works from the outside in: first the places that refer to the action, then the lookup tables,
// then the action or menu, and the Tool last, since its fields are needed until then. Tools listed
// in a removed menu stay registered.
bool ToolBarHost::RemoveTool(const QString& id)
{
    Tool* t = need(id);
    if (!t)
        return false;
    // Out of every menu and bar it stands in.
    for (const auto& m : m_tools) {
        // Runs backwards so that removeAt does not shift entries still to be looked at.
        for (qsizetype i = m->entries.size() - 1; i >= 0; --i)
            if (m->entries[i].action == t->action) {
                if (m->menu)
                    m->menu->removeAction(t->action);
                m->entries.removeAt(i);
            }
    }
    for (Bar& b : m_bars) {
        for (qsizetype i = b.entries.size() - 1; i >= 0; --i)
            if (b.entries[i].action == t->action) {
                if (b.widget)
                    b.widget->removeAction(t->action);
                b.entries.removeAt(i);
            }
    }
    // The separators of its own menu go with it.
    for (const Entry& e : t->entries)
        if (e.id == kSeparator) {
            m_idOfAction.remove(e.action);
            delete e.action;
        }
    // The table is keyed by address, and a later action could be given the same one, so the key
    // must go before the action does.
    m_idOfAction.remove(t->action);
    m_byId.remove(id);
    if (t->menu)
        delete t->menu.data();
    else
        delete t->action;
    // The connected lambda holds this Tool's pointer; the connection has ended with the action
    // deleted above.
    std::erase_if(m_tools, [t](const std::unique_ptr<Tool>& owned) { return owned.get() == t; });
    ok();
    return true;
}

bool ToolBarHost::HasTool(const QString& id) const
{
    return m_byId.contains(id);
}

// Ids come in the order the tools were added.
QStringList ToolBarHost::ToolIds() const
{
    QStringList ids;
    for (const auto& t : m_tools)
        ids << t->id;
    return ids;
}

// An unknown id also yields Button; only the recorded error tells the two cases apart.
ToolBarHost::ToolType ToolBarHost::Type(const QString& id) const
{
    const Tool* t = need(id);
    return t ? t->type : ToolType::Button;
}

QAction* ToolBarHost::Action(const QString& id) const
{
    const Tool* t = need(id);
    return t ? t->action : nullptr;
}

QMenu* ToolBarHost::Menu(const QString& id) const
{
    const Tool* t = needMenu(id);
    return t ? t->menu.data() : nullptr;
}

// Gives "separator" for a separator and an empty string for an action the host does not know. The
// last error is left as it was.
QString ToolBarHost::IdOf(const QAction* action) const
{
    return m_idOfAction.value(action);
}

// --- properties ------------------------------------------------------------------

bool ToolBarHost::SetCaption(const QString& id, const QString& caption)
{
    Tool* t = need(id);
    if (!t)
        return false;
    t->action->setText(caption);
    return true;
}

QString ToolBarHost::Caption(const QString& id) const
{
    const Tool* t = need(id);
    return t ? t->action->text() : QString();
}

bool ToolBarHost::SetToolTip(const QString& id, const QString& tip)
{
    Tool* t = need(id);
    if (!t)
        return false;
    // Kept apart from the action because QAction::toolTip() falls back to the action's text when
    // no tip is set, while ToolTip() should return just what was stored.
    t->toolTip = tip;
    t->action->setToolTip(tip);
    return true;
}

QString ToolBarHost::ToolTip(const QString& id) const
{
    const Tool* t = need(id);
    return t ? t->toolTip : QString();
}

bool ToolBarHost::SetDescription(const QString& id, const QString& text)
{
    Tool* t = need(id);
    if (!t)
        return false;
    t->description = text;
    // Qt shows the status tip in the main window's status bar while the pointer is over the tool.
    t->action->setStatusTip(text);
    return true;
}

QString ToolBarHost::Description(const QString& id) const
{
    const Tool* t = need(id);
    return t ? t->description : QString();
}

bool ToolBarHost::SetEnabled(const QString& id, bool enabled)
{
    Tool* t = need(id);
    if (!t)
        return false;
    // The action of a Menu tool is its menu's: disabling it disables the
    // menu's title in the menu bar and its entry in a parent menu.
    t->action->setEnabled(enabled);
    return true;
}

bool ToolBarHost::IsEnabled(const QString& id) const
{
    const Tool* t = need(id);
    return t && t->action->isEnabled();
}

bool ToolBarHost::SetVisible(const QString& id, bool visible)
{
    Tool* t = need(id);
    if (!t)
        return false;
    t->action->setVisible(visible);
    return true;
}

// Answers from the action's own flag, which says nothing about whether a bar or menu holding it is
// on screen.
bool ToolBarHost::IsVisible(const QString& id) const
{
    const Tool* t = need(id);
    return t && t->action->isVisible();
}

bool ToolBarHost::SetState(const QString& id, bool down)
{
    Tool* t = need(id);
    if (!t)
        return false;
    if (t->type != ToolType::StateButton)
        return fail(QStringLiteral("The tool '%1' has no state.").arg(id));
    t->action->setChecked(down);
    // setChecked() does not emit triggered, so onTriggered does not run: the group has to be
    // settled here, and no ToolClick is raised.
    if (down)
        applyGroup(t);
    return true;
}

bool ToolBarHost::State(const QString& id) const
{
    const Tool* t = need(id);
    return t && t->action->isChecked();
}

bool ToolBarHost::SetGroup(const QString& id, const QString& group)
{
    Tool* t = need(id);
    if (!t)
        return false;
    t->group = group;
    // A tool that joins a group while down releases the others there, so the newcomer wins.
    if (t->action->isChecked())
        applyGroup(t);
    return true;
}

QString ToolBarHost::Group(const QString& id) const
{
    const Tool* t = need(id);
    return t ? t->group : QString();
}

bool ToolBarHost::SetGroupAllowAllUp(const QString& id, bool allowAllUp)
{
    Tool* t = need(id);
    if (!t)
        return false;
    t->allowAllUp = allowAllUp;
    return true;
}

bool ToolBarHost::GroupAllowAllUp(const QString& id) const
{
    const Tool* t = need(id);
    return t && t->allowAllUp;
}

// Releases the other checked tools of the group, wherever they are placed, as a group is matched
// by name over the whole registry. An empty name means the tool stands alone.
void ToolBarHost::applyGroup(Tool* tool)
{
    if (tool->group.isEmpty())
        return;
    for (const auto& other : m_tools)
        if (other.get() != tool && other->group == tool->group && other->action->isChecked())
            other->action->setChecked(false);
}

// Qt has already flipped the checked state when this runs. With A down in a group, clicking B
// arrives with B checked and A is released; clicking B again arrives with B unchecked, and B is
// checked again if its allowAllUp is false. ToolClick is emitted in either case.
void ToolBarHost::onTriggered(Tool* tool)
{
    if (tool->type == ToolType::StateButton && !tool->group.isEmpty()) {
        // A group that does not allow all up keeps the pressed tool down.
        if (!tool->action->isChecked() && !tool->allowAllUp)
            tool->action->setChecked(true);
        if (tool->action->isChecked())
            applyGroup(tool);
    }
    const QString id = tool->id; // the handler may remove the tool
    Q_EMIT ToolClick(id);
}

bool ToolBarHost::Click(const QString& id)
{
    Tool* t = need(id);
    if (!t)
        return false;
    if (!t->action->isEnabled() || !t->action->isVisible())
        return fail(QStringLiteral("The tool '%1' cannot be clicked now.").arg(id));
    if (t->type == ToolType::Menu) {
        // Opening a menu raises no command.
        return true;
    }
    // Runs onTriggered, and with it any directly connected handler, before returning; t may be
    // gone by then and must not be used afterwards.
    t->action->trigger();
    return true;
}

// --- menus -------------------------------------------------------------------------

int ToolBarHost::MenuCount(const QString& menuId) const
{
    const Tool* m = needMenu(menuId);
    return m ? int(m->entries.size()) : -1;
}

QString ToolBarHost::MenuToolAt(const QString& menuId, int position) const
{
    const Tool* m = needMenu(menuId);
    if (!m)
        return {};
    if (position < 1 || position > m->entries.size()) {
        // The result of fail() is dropped because this method answers with a string; the empty id
        // signals the failure.
        fail(QStringLiteral("The menu '%1' has no position %2.").arg(menuId).arg(position));
        return {};
    }
    return m->entries[position - 1].id;
}

QStringList ToolBarHost::MenuTools(const QString& menuId) const
{
    QStringList ids;
    if (const Tool* m = needMenu(menuId))
        for (const Entry& e : m->entries)
            ids << e.id;
    return ids;
}

// Positions count from 1, and one past the end appends. In a menu of 3, position 2 inserts before
// entries[1], while position 4 leaves `before` null, which makes insertAction append.
bool ToolBarHost::MenuInsert(const QString& menuId, int position, const QString& toolId)
{
    Tool* m = needMenu(menuId);
    if (!m)
        return false;
    Tool* t = need(toolId);
    if (!t)
        return false;
    if (position < 1 || position > m->entries.size() + 1)
        return fail(QStringLiteral("The menu '%1' has no position %2.").arg(menuId).arg(position));
    if (t == m)
        return fail(QStringLiteral("A menu cannot hold itself."));
    // Qt moves an action that is inserted twice instead of showing it twice, so a second entry
    // would put the list out of step with the menu.
    for (const Entry& e : m->entries)
        if (e.action == t->action)
            return fail(QStringLiteral("The menu '%1' holds '%2' already.").arg(menuId, toolId));
    QAction* before = position <= m->entries.size() ? m->entries[position - 1].action : nullptr;
    m->menu->insertAction(before, t->action);
    m->entries.insert(position - 1, Entry{toolId, t->action});
    ok();
    return true;
}

bool ToolBarHost::MenuAppend(const QString& menuId, const QString& toolId)
{
    const int count = MenuCount(menuId);
    if (count < 0)
        return false;
    return MenuInsert(menuId, count + 1, toolId);
}

bool ToolBarHost::MenuInsertSeparator(const QString& menuId, int position)
{
    Tool* m = needMenu(menuId);
    if (!m)
        return false;
    if (position < 1 || position > m->entries.size() + 1)
        return fail(QStringLiteral("The menu '%1' has no position %2.").arg(menuId).arg(position));
    // Created only after the checks, so that a refused call leaves no stray action behind.
    QAction* sep = makeSeparator();
    QAction* before = position <= m->entries.size() ? m->entries[position - 1].action : nullptr;
    m->menu->insertAction(before, sep);
    m->entries.insert(position - 1, Entry{kSeparator, sep});
    ok();
    return true;
}

bool ToolBarHost::MenuAppendSeparator(const QString& menuId)
{
    const int count = MenuCount(menuId);
    if (count < 0)
        return false;
    return MenuInsertSeparator(menuId, count + 1);
}

bool ToolBarHost::MenuRemoveAt(const QString& menuId, int position)
{
    Tool* m = needMenu(menuId);
    if (!m)
        return false;
    if (position < 1 || position > m->entries.size())
        return fail(QStringLiteral("The menu '%1' has no position %2.").arg(menuId).arg(position));
    // Taken by value, since the entry leaves the list before its action is used.
    const Entry e = m->entries.takeAt(position - 1);
    m->menu->removeAction(e.action);
    // A separator belongs to this one place and is deleted with it; a tool stays registered and
    // can be placed again.
    if (e.id == kSeparator) {
        m_idOfAction.remove(e.action);
        delete e.action;
    }
    ok();
    return true;
}

bool ToolBarHost::PopupMenu(const QString& menuId, const QPoint& globalPos)
{
    Tool* m = needMenu(menuId);
    if (!m)
        return false;
    if (!m->action->isEnabled())
        return fail(QStringLiteral("The menu '%1' is disabled.").arg(menuId));
    // popup() returns without waiting for a choice; the chosen tool reports later through
    // ToolClick.
    m->menu->popup(globalPos);
    return true;
}

// --- bars ----------------------------------------------------------------------------

bool ToolBarHost::canAddBar(const QString& name, const QWidget* window)
{
    if (!window || name.isEmpty() || findBar(name))
        return fail(QStringLiteral("The bar '%1' cannot be added.").arg(name));
    return true;
}

// Finds or builds the strip that holds the bars of a window that is not a QMainWindow. It is found
// again by object name among the direct children, so several bars added to one window share one
// strip.
QWidget* ToolBarHost::barArea(QWidget* window)
{
    static const QString kArea = QStringLiteral("toolBarHostBars");
    if (auto* area = window->findChild<QWidget*>(kArea, Qt::FindDirectChildrenOnly))
        return area;
    QLayout* layout = window->layout();
    if (!layout) {
        layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* area = new QWidget(window);
    area->setObjectName(kArea);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout's menu bar slot keeps the strip above the window's contents without taking a
    // place among the layout's items.
    layout->setMenuBar(area);
    return area;
}

// Registers a bar the caller already has, leaving its parent and object name alone. Actions
// already on it are not listed by BarTools.
bool ToolBarHost::AddMenuBar(const QString& name, QMenuBar* bar)
{
    if (!canAddBar(name, bar))
        return false;
    m_bars.append(Bar{name, bar, {}});
    ok();
    return true;
}

QMenuBar* ToolBarHost::AddMenuBar(const QString& name, QWidget* window)
{
    if (!canAddBar(name, window))
        return nullptr;
    QMenuBar* bar = nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        // QMainWindow creates its menu bar on the first request and returns the same one
        // afterwards.
        bar = main->menuBar();
    } else {
        QWidget* area = barArea(window);
        bar = new QMenuBar(area);
        // Index 0 puts the menu bar above toolbars added earlier; AddToolBar appends, so toolbars
        // follow in the order they were added. The cast relies on barArea() giving the strip a
        // QVBoxLayout.
        static_cast<QVBoxLayout*>(area->layout())->insertWidget(0, bar);
    }
    bar->setObjectName(name);
    m_bars.append(Bar{name, bar, {}});
    ok();
    return bar;
}

QToolBar* ToolBarHost::AddToolBar(const QString& name, QWidget* window)
{
    if (!canAddBar(name, window))
        return nullptr;
    QToolBar* tb = nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        tb = main->addToolBar(name);
    } else {
        QWidget* area = barArea(window);
        tb = new QToolBar(name, area);
        area->layout()->addWidget(tb);
    }
    tb->setObjectName(name);
    m_bars.append(Bar{name, tb, {}});
    ok();
    return tb;
}

bool ToolBarHost::BarAppend(const QString& barName, const QString& toolId)
{
    Bar* b = findBar(barName);
    // A bar whose widget has been destroyed keeps its record, so the widget is tested as well as
    // the name.
    if (!b || !b->widget)
        return fail(QStringLiteral("There is no bar named '%1'.").arg(barName));
    Tool* t = need(toolId);
    if (!t)
        return false;
    for (const Entry& e : b->entries)
        if (e.action == t->action)
            return fail(QStringLiteral("The bar '%1' holds '%2' already.").arg(barName, toolId));
    b->widget->addAction(t->action);
    // The toolbar makes its button during addAction, so the button can only be fetched now.
    // InstantPopup makes a press open the menu at once, which suits a Menu tool because it has no
    // command of its own.
    if (auto* tb = qobject_cast<QToolBar*>(b->widget.data()); tb && t->menu) {
        if (auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(t->action)))
            button->setPopupMode(QToolButton::InstantPopup);
    }
    b->entries.append(Entry{toolId, t->action});
    ok();
    return true;
}

bool ToolBarHost::BarAppendSeparator(const QString& barName)
{
    Bar* b = findBar(barName);
    if (!b || !b->widget)
        return fail(QStringLiteral("There is no bar named '%1'.").arg(barName));
    QAction* sep = makeSeparator();
    b->widget->addAction(sep);
    b->entries.append(Entry{kSeparator, sep});
    ok();
    return true;
}

QStringList ToolBarHost::BarNames() const
{
    QStringList names;
    for (const Bar& b : m_bars)
        names << b.name;
    return names;
}

QStringList ToolBarHost::BarTools(const QString& barName) const
{
    QStringList ids;
    const Bar* b = findBar(barName);
    if (!b) {
        fail(QStringLiteral("There is no bar named '%1'.").arg(barName));
        return ids;
    }
    // findBar() does not touch the recorded error, unlike need(), so success is recorded here.
    ok();
    for (const Entry& e : b->entries)
        ids << e.id;
    return ids;
}

// Gives null for a menu bar as well as for an unknown name, and records no error in either case.
QToolBar* ToolBarHost::ToolBar(const QString& barName) const
{
    const Bar* b = findBar(barName);
    return b ? qobject_cast<QToolBar*>(b->widget.data()) : nullptr;
}

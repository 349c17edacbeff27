#pragma once
// The menus and tool bars of the main window as one declarative table: every
// tool with its id, caption, kind, tooltip and description, in menu order,
// and the tool bars in order with their tools. Build() lays them out on the
// tool bar host.

#include "widgets/ToolBarHost.h"

#include <QList>
#include <QString>
#include <QStringList>

class QMainWindow;

namespace MenuTree {

// One row: a tool, or a separator (id "-") in the menu `parent`.
// A row whose parent is empty stands in no menu: a menu of the menu bar or a
// tool of the tool bars only.
struct Row {
    const char* parent;
    const char* id;
    const char* caption;
    ToolBarHost::ToolType kind;
    const char* toolTip;
    const char* description;
};

struct Bar {
    const char* name;
    bool isMenuBar;          // the window's menu bar rather than a tool bar
    bool newRow;             // a tool bar that starts a new row of tool bars
    QStringList tools;
};

const QList<Row>& Rows();
const QList<Bar>& Bars();

// Creates every tool, fills the menus and lays out the bars on `window`.
void Build(ToolBarHost& host, QMainWindow& window);

} // namespace MenuTree

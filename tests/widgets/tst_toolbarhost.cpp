// The tool bar host on its own: tools by id, one action wherever a tool
// stands, states and groups, menus by position, missing ids, bars on a
// main window and on a plain widget.

#include "widgets/ToolBarHost.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using Type = ToolBarHost::ToolType;

// Each test function builds its own Fixture or window, so no tool, menu or state carries over to
// the next. Many checks come in pairs: what the host reports (MenuTools, BarTools, State) and what
// the Qt objects hold (QMenu, QToolBar, QAction), because a change has to reach both.
class TestToolBarHost : public QObject {
    Q_OBJECT

private:
    // A window with a menu bar "Main" holding mnuFile (Open, separator, Exit)
    // and a tool bar "Quick" holding Open.
    struct Fixture {
        QMainWindow window;
        // Members are built in the order they are declared and destroyed in reverse, so the host
        // gets a finished window and is gone before the window is. Keep it below window.
        ToolBarHost host{&window};
        Fixture()
        {
            // The tools come before the menu entries, because inserting an id the host does not
            // know into a menu fails.
            host.AddTool("mnuFile", Type::Menu, "&File");
            host.AddTool("mnuOpen", Type::Button, "&Open...");
            host.AddTool("mnuExit", Type::Button, "E&xit");
            host.MenuAppend("mnuFile", "mnuOpen");
            host.MenuAppendSeparator("mnuFile");
            host.MenuAppend("mnuFile", "mnuExit");
            // QMainWindow::menuBar() makes the bar on its first call, so the host is handed an
            // existing menu bar here; barsOnAPlainWidget passes the window instead.
            host.AddMenuBar("Main", window.menuBar());
            host.BarAppend("Main", "mnuFile");
            host.AddToolBar("Quick", &window);
            host.BarAppend("Quick", "mnuOpen");
        }
    };

private Q_SLOTS:
    void oneActionWhereverTheToolStands()
    {
        Fixture f;
        QAction* open = f.host.Action("mnuOpen");
        QVERIFY(open);
        // contains() compares pointers: the menu and the bar must hold the very same QAction, not
        // two that look alike.
        QVERIFY(f.host.Menu("mnuFile")->actions().contains(open));
        QVERIFY(f.host.ToolBar("Quick")->actions().contains(open));
        // One caption, enabled and visible state, shown in both places.
        f.host.SetCaption("mnuOpen", "&Open Project...");
        f.host.SetEnabled("mnuOpen", false);
        QCOMPARE(f.host.Caption("mnuOpen"), QString("&Open Project..."));
        // QToolBar makes this button for the action and the button follows the action's enabled
        // state, so disabling the tool by its id must show here too.
        auto* button = qobject_cast<QToolButton*>(f.host.ToolBar("Quick")->widgetForAction(open));
        QVERIFY(button);
        QVERIFY(!button->isEnabled());
        QCOMPARE(open->text(), QString("&Open Project..."));
        QCOMPARE(f.host.BarTools("Main"), QStringList{"mnuFile"});
        QCOMPARE(f.host.BarNames(), (QStringList{"Main", "Quick"}));
    }

    void tooltipAndDescription()
    {
        Fixture f;
        // QAction::toolTip() derives a text from the caption when none was set, so the host cannot
        // simply pass on the action's answer.
        QCOMPARE(f.host.ToolTip("mnuOpen"), QString());   // never set: empty, not the caption
        f.host.SetToolTip("mnuOpen", "Open a project");
        f.host.SetDescription("mnuOpen", "Opens an ARCHIBUS project");
        QCOMPARE(f.host.ToolTip("mnuOpen"), QString("Open a project"));
        QCOMPARE(f.host.Action("mnuOpen")->toolTip(), QString("Open a project"));
        QCOMPARE(f.host.Action("mnuOpen")->statusTip(), QString("Opens an ARCHIBUS project"));
        QCOMPARE(f.host.Description("mnuOpen"), QString("Opens an ARCHIBUS project"));
    }

    void missingIdFailsAndChangesNothing_data()
    {
        // The number selects a case of the switch in the test below; a new row needs a new case
        // there.
        QTest::addColumn<int>("call");
        QTest::newRow("SetCaption") << 0;
        QTest::newRow("SetEnabled") << 1;
        QTest::newRow("SetVisible") << 2;
        QTest::newRow("SetState") << 3;
        QTest::newRow("SetGroup") << 4;
        QTest::newRow("RemoveTool") << 5;
        QTest::newRow("MenuInsert into a missing menu") << 6;
        QTest::newRow("MenuInsert of a missing tool") << 7;
        QTest::newRow("MenuRemoveAt past the end") << 8;
        QTest::newRow("BarAppend to a missing bar") << 9;
        QTest::newRow("Click") << 10;
    }
    void missingIdFailsAndChangesNothing()
    {
        QFETCH(int, call);
        Fixture f;
        const QStringList before = f.host.ToolIds();
        // Starts as true so that a row whose number has no case fails at the check below instead
        // of passing untested.
        bool result = true;
        switch (call) {
        case 0: result = f.host.SetCaption("nope", "x"); break;
        case 1: result = f.host.SetEnabled("nope", false); break;
        case 2: result = f.host.SetVisible("nope", false); break;
        case 3: result = f.host.SetState("nope", true); break;
        case 4: result = f.host.SetGroup("nope", "g"); break;
        case 5: result = f.host.RemoveTool("nope"); break;
        case 6: result = f.host.MenuInsert("nope", 1, "mnuOpen"); break;
        case 7: result = f.host.MenuInsert("mnuFile", 1, "nope"); break;
        // Positions count from 1 and mnuFile holds three entries (mnuOpen, separator, mnuExit), so
        // 4 is the first one past the end.
        case 8: result = f.host.MenuRemoveAt("mnuFile", 4); break;
        case 9: result = f.host.BarAppend("nope", "mnuOpen"); break;
        case 10: result = f.host.Click("nope"); break;
        }
        QVERIFY(!result);
        // A caller may ignore the result, so the failure must also be left in LastFailed and
        // LastError. Both are read before the next successful call clears them.
        QVERIFY(f.host.LastFailed());
        QVERIFY(!f.host.LastError().isEmpty());
        QCOMPARE(f.host.ToolIds(), before);
        // Rows 7 and 8 name a menu that exists, so its contents are compared as well as the list
        // of ids.
        QCOMPARE(f.host.MenuTools("mnuFile"), (QStringList{"mnuOpen", "separator", "mnuExit"}));
        // The next call that succeeds clears the error.
        QVERIFY(f.host.SetEnabled("mnuOpen", true));
        QVERIFY(!f.host.LastFailed());
    }

    void addingRejectsDuplicatesAndReservedIds()
    {
        Fixture f;
        QVERIFY(!f.host.AddTool("mnuOpen"));
        QCOMPARE(f.host.Caption("mnuOpen"), QString("&Open..."));   // the first one is kept
        // MenuTools reports a separator under this very name, so a tool with that id could not be
        // told from one.
        QVERIFY(!f.host.AddTool("separator"));
        QVERIFY(!f.host.AddTool(""));
        QVERIFY(f.host.AddTool("mnuNew", Type::Button, "&New"));
        QVERIFY(f.host.HasTool("mnuNew"));
    }

    void clickSignalCarriesTheId()
    {
        Fixture f;
        // The same spy counts to the end of the test: the two refused clicks must leave it at 1.
        QSignalSpy spy(&f.host, &ToolBarHost::ToolClick);
        f.host.Action("mnuExit")->trigger();   // as a menu or tool bar click does
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("mnuExit"));
        // A disabled or hidden tool cannot be clicked.
        f.host.SetEnabled("mnuExit", false);
        QVERIFY(!f.host.Click("mnuExit"));
        // Enabled again first, so that the next refusal can come from the hidden state alone.
        f.host.SetEnabled("mnuExit", true);
        f.host.SetVisible("mnuExit", false);
        QVERIFY(!f.host.Click("mnuExit"));
        QCOMPARE(spy.count(), 1);
    }

    void userClickChangesStateFirstCodeEmitsNothing()
    {
        Fixture f;
        f.host.AddTool("mnuCriteria", Type::StateButton, "Criteria");
        f.host.BarAppend("Quick", "mnuCriteria");
        // Filled inside the handler, while the click is still being carried out. Reading the state
        // after Click returns would not tell whether it changed before the signal or after it.
        QList<bool> stateSeen;
        connect(&f.host, &ToolBarHost::ToolClick, this,
                [&](const QString& id) { stateSeen << f.host.State(id); });
        QVERIFY(f.host.Click("mnuCriteria"));
        QVERIFY(f.host.Click("mnuCriteria"));
        // Without this the handler reads the state from before the click.
        QCOMPARE(stateSeen, (QList<bool>{true, false}));
        // The second click left the tool up, so this is a real change of state and still must not
        // reach the handler.
        QVERIFY(f.host.SetState("mnuCriteria", true));
        QVERIFY(f.host.State("mnuCriteria"));
        QCOMPARE(stateSeen.size(), 2);   // no click from code
        QVERIFY(!f.host.SetState("mnuOpen", true));   // a plain button has no state
    }

    void groupKeepsOneToolDown()
    {
        Fixture f;
        f.host.AddTool("mnuWindow", Type::Menu, "&Window");
        // Each tool is set down as it joins, so each one has to release the one before: Work
        // Request 1 goes down, then 2 goes down and 1 comes up, then Ludrane goes down and 2 comes
        // up.
        for (const QString id : {"Work Request 1", "Work Request 2", "Ludrane"}) {
            f.host.AddTool(id, Type::StateButton, id);
            f.host.SetGroup(id, "WindowList");
            f.host.SetGroupAllowAllUp(id, false);
            f.host.SetState(id, true);
            f.host.MenuAppend("mnuWindow", id);
        }
        // Reads the states afresh on each call and lists the down tools in menu order. Comparing
        // with a list of one name therefore also proves that the other tools are up.
        auto downTools = [&]() {
            QStringList down;
            for (const QString& id : f.host.MenuTools("mnuWindow"))
                if (f.host.State(id))
                    down << id;
            return down;
        };
        QCOMPARE(downTools(), QStringList{"Ludrane"});       // set by code: the last one set
        f.host.Click("Work Request 1");
        QCOMPARE(downTools(), QStringList{"Work Request 1"});
        f.host.Click("Work Request 1");                      // pressing the down tool keeps it down
        QCOMPARE(downTools(), QStringList{"Work Request 1"});
        // A group that allows all up lets the down tool come up.
        f.host.SetGroupAllowAllUp("Work Request 1", true);
        // The permission was given through a single member's id. The click releases the down tool
        // and presses no other, which leaves the group with none down.
        f.host.Click("Work Request 1");
        QCOMPARE(downTools(), QStringList{});
    }

    void menuPositionsAreOneBased()
    {
        Fixture f;
        f.host.AddTool("mnuNew", Type::Button, "&New");
        QCOMPARE(f.host.MenuCount("mnuFile"), 3);
        QVERIFY(f.host.MenuInsert("mnuFile", 1, "mnuNew"));
        QCOMPARE(f.host.MenuToolAt("mnuFile", 1), QString("mnuNew"));
        // Inserting mnuNew at 1 moved the others back by one: mnuOpen is at 2, the separator at 3
        // and mnuExit at 4.
        QCOMPARE(f.host.MenuToolAt("mnuFile", 3), QString("separator"));
        // The menu has four entries now, so 5 would still append and 6 is the first position
        // refused.
        QVERIFY(!f.host.MenuInsert("mnuFile", 6, "mnuNew"));   // past count + 1
        QVERIFY(!f.host.MenuInsert("mnuFile", 0, "mnuNew"));
        QVERIFY(!f.host.MenuInsert("mnuFile", 2, "mnuNew"));   // already there
        // A tool stands in a menu once at most, but separators may repeat, so this succeeds with
        // one already there.
        QVERIFY(f.host.MenuInsertSeparator("mnuFile", 2));
        QCOMPARE(f.host.MenuTools("mnuFile"),
                 (QStringList{"mnuNew", "separator", "mnuOpen", "separator", "mnuExit"}));
        // The menu shows the same order, separators included.
        const QList<QAction*> shown = f.host.Menu("mnuFile")->actions();
        // The QList counts from 0, so shown[1] is the entry at menu position 2.
        QCOMPARE(shown.size(), 5);
        QVERIFY(shown[1]->isSeparator());
        QCOMPARE(shown[2], f.host.Action("mnuOpen"));
        // Two entries are called "separator" here; the position tells which of them goes.
        QVERIFY(f.host.MenuRemoveAt("mnuFile", 2));
        QCOMPARE(f.host.MenuCount("mnuFile"), 4);
        QCOMPARE(f.host.Menu("mnuFile")->actions().size(), 4);
        QCOMPARE(f.host.MenuCount("mnuOpen"), -1);   // not a menu
        // MenuCount has no bool to return, so its -1 must come with the error set like any other
        // failed call.
        QVERIFY(f.host.LastFailed());
    }

    void removingAToolTakesItOutOfEveryMenuAndBar()
    {
        Fixture f;
        QVERIFY(f.host.RemoveTool("mnuOpen"));
        QVERIFY(!f.host.HasTool("mnuOpen"));
        // The separator stays although it is now the first entry: removing a tool does not tidy up
        // around it.
        QCOMPARE(f.host.MenuTools("mnuFile"), (QStringList{"separator", "mnuExit"}));
        QCOMPARE(f.host.Menu("mnuFile")->actions().size(), 2);
        QCOMPARE(f.host.BarTools("Quick"), QStringList{});
        // The bar itself remains, empty, when its last tool goes.
        QVERIFY(f.host.ToolBar("Quick")->actions().isEmpty());
        // The id is free again.
        QVERIFY(f.host.AddTool("mnuOpen", Type::Button, "&Open..."));
    }

    void disablingAMenuHeaderDisablesItsMenu()
    {
        Fixture f;
        f.host.AddTool("mnuProject", Type::Menu, "Project...");
        f.host.AddTool("mnuProjectOpen", Type::Button, "&Open...");
        f.host.MenuAppend("mnuProject", "mnuProjectOpen");
        // This makes mnuProject a submenu, so the test covers both kinds of header: one on the
        // menu bar and one inside another menu.
        f.host.MenuInsert("mnuFile", 1, "mnuProject");
        f.window.show();
        // The title's rectangle and the mouse click below need a menu bar that is laid out and on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));

        f.host.SetEnabled("mnuFile", false);
        QMenuBar* bar = f.window.menuBar();
        const QRect title = bar->actionGeometry(f.host.Action("mnuFile"));
        // With an invalid rectangle the click would miss the title, and a menu that stays closed
        // would prove nothing.
        QVERIFY(title.isValid());
        QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
        // Without the header's state on the menu's own action the menu would open.
        QVERIFY(!f.host.Menu("mnuFile")->isVisible());

        f.host.SetEnabled("mnuFile", true);
        f.host.SetEnabled("mnuProject", false);   // a submenu's header
        // The state is read from the submenu's own action as well as from the host, since the two
        // must agree.
        QVERIFY(!f.host.Menu("mnuProject")->menuAction()->isEnabled());
        QVERIFY(!f.host.IsEnabled("mnuProject"));
        QVERIFY(f.host.IsEnabled("mnuProjectOpen"));   // its tools keep their own state
    }

    void popupMenusUseTheSameTools()
    {
        QMainWindow window;
        ToolBarHost host(&window);
        host.AddTool("rtcOpen", Type::Menu, "Open");
        host.AddTool("mnuOpenProject", Type::Button, "&Open");
        host.AddTool("mnuSetDefault", Type::Button, "Set as &Default");
        // rtcOpen is put on no bar, so the test also shows that a menu needs none to be opened as
        // a pop-up.
        host.MenuAppend("rtcOpen", "mnuOpenProject");
        host.MenuAppend("rtcOpen", "mnuSetDefault");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy spy(&host, &ToolBarHost::ToolClick);
        // The call has to return while the menu is still open, because the click that chooses an
        // entry comes from the lines below.
        QVERIFY(host.PopupMenu("rtcOpen", window.mapToGlobal(QPoint(20, 20))));
        QMenu* menu = host.Menu("rtcOpen");
        QTRY_VERIFY(menu->isVisible());
        // actionGeometry() is in the menu's own coordinates, which is what mouseClick expects for
        // a click on that menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(host.Action("mnuSetDefault")).center());
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("mnuSetDefault"));
        QVERIFY(!host.PopupMenu("mnuOpenProject", QPoint()));   // not a menu
    }

    // A window that is no QMainWindow: its bars stand above its contents,
    // menu bar first, across the whole width whatever the layout's margins.
    void barsOnAPlainWidget_data()
    {
        QTest::addColumn<bool>("ownLayout");
        QTest::newRow("widget with its own layout") << true;
        QTest::newRow("widget without a layout") << false;
    }
    void barsOnAPlainWidget()
    {
        QFETCH(bool, ownLayout);
        QWidget window;
        window.resize(400, 300);
        auto* content = new QLabel("content", &window);
        if (ownLayout) {
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(11, 11, 11, 11);
            layout->addWidget(content);
        }
        ToolBarHost host(&window);
        host.AddTool("mnuFile", Type::Menu, "&File");
        host.AddTool("mnuOpen", Type::Button, "&Open...");
        host.AddTool("mnuZoom", Type::Button, "Zoom");
        host.MenuAppend("mnuFile", "mnuOpen");
        // A plain widget has no menu bar to hand over, so the host makes one and returns it, as it
        // does for the tool bars.
        QMenuBar* menuBar = host.AddMenuBar("Menu", &window);
        QToolBar* first = host.AddToolBar("Quick", &window);
        QToolBar* second = host.AddToolBar("View", &window);
        QVERIFY(menuBar && first && second);
        QVERIFY(host.BarAppend("Menu", "mnuFile"));
        QVERIFY(host.BarAppend("Quick", "mnuOpen"));
        QVERIFY(host.BarAppend("View", "mnuZoom"));
        // The test set no layout in this case, so the one used here came with the bars. The
        // content is added after them and therefore stands below.
        if (!ownLayout)
            window.layout()->addWidget(content);
        // Taken names and no window fail and add nothing.
        QVERIFY(!host.AddToolBar("Quick", &window));
        QVERIFY(host.LastFailed());
        // The cast types the null pointer as a window, the same kind of argument AddMenuBar was
        // given above.
        QVERIFY(!host.AddMenuBar("Other", static_cast<QWidget*>(nullptr)));
        QCOMPARE(host.BarNames(), (QStringList{"Menu", "Quick", "View"}));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // mapTo() gives the position within the window however deeply a bar is nested; pos() would
        // be relative to the direct parent.
        auto top = [&](QWidget* w) { return w->mapTo(&window, QPoint(0, 0)); };
        QVERIFY(menuBar->isVisible() && first->isVisible() && second->isVisible());
        // With layout margins of 11, a bar placed as ordinary layout content would start at x =
        // 11, not 0.
        QCOMPARE(top(menuBar).x(), 0);
        QCOMPARE(top(first).x(), 0);
        // One pixel of slack is allowed. Inside margins of 11 on both sides a bar in a window 400
        // wide would get 378 and fail.
        QVERIFY2(first->width() >= window.width() - 1, "a tool bar squeezed inside the layout's margins");
        QVERIFY(top(menuBar).y() < top(first).y());
        // The lower edge of one bar is compared with the top of the next, so bars that overlap
        // fail even when their order is right.
        QVERIFY(top(first).y() + first->height() <= top(second).y());
        QVERIFY2(top(second).y() + second->height() <= top(content).y(), "the bars cover the window's contents");

        // The same action in the menu and on the bar; a click on the bar's button is the tool's click.
        QCOMPARE(host.ToolBar("Quick"), first);
        QVERIFY(host.Menu("mnuFile")->actions().contains(host.Action("mnuOpen")));
        QSignalSpy spy(&host, &ToolBarHost::ToolClick);
        // The click goes to the button itself rather than to Click or trigger(), which covers the
        // way from the widget to the signal.
        QWidget* button = first->widgetForAction(host.Action("mnuOpen"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The action stands in the menu and on the bar, yet one click must give one signal.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("mnuOpen"));
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The .moc file is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestToolBarHost)
#include "tst_toolbarhost.moc"

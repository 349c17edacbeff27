// The main window: its menus and tool bars, the tool states through load,
// login, logout and project close, the group and option restrictions, the
// window list, the dispatcher's window commands, CloseAll, the exit and the
// placement.

#include "core/ChildForm.h"
#include "core/MainWindowLink.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinWindows.h"
#include "dialogs/frmAbout.h"
#include "parts/frmStelmar.h"
#include "platform/clipboard.h"
#include "search/frmSearch.h"
#include "shell/MenuTree.h"
#include "shell/frmMain.h"
#include "tests/support/DocumentRows.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ToolBarHost.h"
#include "workorder/frmDocumentWO.h"
#include "workrequest/frmDocument.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <memory>

namespace {

// A companion window of the kind that holds a project's ids without being a
// request or order window (close-out, conflicts, linked images, quick entry).
class CompanionWindow : public ChildForm {
public:
    explicit CompanionWindow(const QString& caption) : ChildForm(QStringLiteral("WOCO"))
    {
        // Tests find these windows by caption through openCaptions(), so windows open at the same
        // time need different ones.
        setWindowTitle(caption);
    }
};

// The tools of a full-mode login, as the login loop sets them (with security
// on, so Logout is enabled), without the search window it then opens.
void fullModeLogin(frmMain& m)
{
    // An empty setting counts as security on; just a lower-case "d" can switch the login off.
    gsAfmSecurity.clear();
    m.EnableFullModeTools();
}

// Commands that read or write the project database, by their tool id.
const QStringList kDatabaseTools = {
    "mnuNew", "mnuUpdateAssignedCF", "mnuToolsUpdateWOcalc", "mnuToolsUpdateWRPT",
    "mnuRebuildWordIndex", "mnuSearchDialog", "mnuCorvik", "mnuStelmar", "mnuWorkView",
    "mnuWorkViewAdd", "mnuWorkViewSave", "mnuWorkViewSelect", "mnuWorkViewGP", "mnuStatusCodeColors",
    "mnuClearAll", "mnuClearSelection", "mnuClearResults", "mnuRange", "mnuView", "mnuWindow",
    "mnuProjectClose", "mnuLogout", "mnuFileSendEmail", "mnuWebReqRefresh", "mnuWebReqImport"};

// "caption|id;caption|id;-;..." into (caption, id) pairs; "-" is a separator.
QList<QPair<QString, QString>> parseEntries(const QString& text)
{
    // For example "&Save|mnuSave;-" gives ("&Save", "mnuSave") and then ("", "separator"). A
    // caption can hold neither a semicolon nor a bar, as these divide the text.
    QList<QPair<QString, QString>> out;
    for (const QString& item : text.split(';')) {
        // The word "separator" is the id under which MenuTools() lists a separator, so the parsed
        // ids can be compared with its result as they stand.
        if (item == QLatin1String("-"))
            out.append({QString(), QStringLiteral("separator")});
        else
            out.append({item.section('|', 0, 0), item.section('|', 1, 1)});
    }
    return out;
}

} // namespace

// Each test gets its own environment, presenter and document rows from init(), and builds its main
// window itself through makeMain(). Opening a project and logging in are replaced by counters, so
// a test sees when the window starts them without any dialog. A test that needs a logged-in state
// calls fullModeLogin().
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    // This and loginLoops are raised by the steps installed in init() and count how often the main
    // window asked for a project or a login during one test.
    int projectOpens = 0;
    int loginLoops = 0;
    // Optional work inside the replaced login loop. It lets a test look at the window at that very
    // moment, between the logout and the next login.
    std::function<void(frmMain&)> onLoginLoop;

    // A main window shown and active, its first activation already spent.
    std::unique_ptr<frmMain> makeMain(bool show = true)
    {
        auto m = std::make_unique<frmMain>();
        if (show) {
            // Spent before the window is shown, because the first activation opens the project and
            // would raise projectOpens in tests that are about something else.
            m->bFirstActivation = false;
            m->showNormal();
            m->activateWindow();
            // Only a warning, since many tests don't depend on the focus; one that does will fail
            // at its own check, with this line in the output to explain it.
            if (!QTest::qWaitForWindowActive(m.get()))
                qWarning("main window not active");
        }
        return m;
    }

    // Gives null when the request can't be loaded, and the caller must check that before using the
    // window. The helper keeps no ownership: a shown window lives until it is closed or goes with
    // its main window.
    frmDocument* openWR(const QString& id, bool dirty = false)
    {
        auto* f = new frmDocument;
        // The key has to be set before Show(), which loads the record it names.
        f->sKey = id;
        if (!f->Show())
            return nullptr;
        // Changing the description is an edit like the user's own, so closing the window asks
        // whether to save.
        if (dirty)
            f->txtDesc->setPlainText(QStringLiteral("changed"));
        return f;
    }

    // The work order counterpart of openWR(), likewise null when the order can't be loaded.
    frmDocumentWO* openWO(const QString& id)
    {
        auto* f = new frmDocumentWO;
        f->sKey = id;
        return f->Show() ? f : nullptr;
    }

    // The captions keep the order of OpenForms(), and tests compare the list as a whole, so both
    // the set of windows and their order count.
    QStringList openCaptions() const
    {
        QStringList out;
        for (QWidget* w : modTavrin::OpenForms())
            out << w->windowTitle();
        return out;
    }

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        // The reset comes before the registry key and the other globals below, so that the values
        // set here are the ones the test sees.
        testsupport::ResetProgramState();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        projectOpens = 0;
        loginLoops = 0;
        onLoginLoop = nullptr;
        // The steps are static and so apply to whichever main window a test builds later. They
        // capture this object, which is why cleanup() replaces them with empty ones.
        frmMain::SetProjectSteps([this](frmMain&) { ++projectOpens; },
                                 [this](frmMain& m) {
                                     ++loginLoops;
                                     if (onLoginLoop)
                                         onLoginLoop(m);
                                 });
        // Requests 101, 102 and 103, order 7; and the installation's work-view
        // icon list, which the search window of a connected program reads.
        QVERIFY(testsupport::UseDocumentRows());
        gsAppHome = env->root() + "/install";
        // An empty list is enough: the file only has to exist where the search window looks for
        // it, below the application home set above.
        env->writeFile("install/icons/workviews.txt", QByteArray());
    }

    void cleanup()
    {
        // Windows left open by a test go with their main window.
        QApplication::processEvents();
        // The steps are removed before the presenter and the environment go, so nothing that runs
        // afterwards can reach a finished test through them.
        frmMain::SetProjectSteps({}, {});
        presenter.reset();
        env.reset();
    }

    // The connections are closed once, after the last test; init() only chooses the rows to work
    // on.
    void cleanupTestCase() { dbsupport::closeAll(); }

    // --- menus and tool bars ---------------------------------------------------

    void menuTree_data()
    {
        // Each row gives a menu's id, its caption with the access-key ampersand, and its complete
        // contents in the form parseEntries() reads. Order and separators are part of the
        // expectation, so a tool moved within its menu fails its row.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("entries");
        QTest::newRow("File") << "mnuFile" << "&File"
            << "Project...|mnuProject;-;&New Work Request/Order|mnuNew;New WorkView...|mnuWorkViewAdd;-;"
               "&Save|mnuSave;Save Current WorkView|mnuWorkViewSave;-;Print Set&up...|mnuPrintSetup;"
               "Print...|mnuPrint;Print Attachements...|mnuPrintAttach;Print Pre&view...|mnuPrintPreview;"
               "Preview Attachments...|mnuPrintPreviewAttach;Send Email|mnuFileSendEmail;-;Logout|mnuLogout;-;"
               "E&xit|mnuExit";
        // A submenu is tested like a top menu. Its id and caption appear twice: as an entry of the
        // menu above it and here as a menu of its own.
        QTest::newRow("Project") << "mnuProject" << "Project..."
            << "&Open...|mnuProjectOpen;&Close|mnuProjectClose;Default &Project...|mnu_Default";
        QTest::newRow("Default project") << "mnu_Default" << "Default &Project..." << "Clear|mnuDefaultClear";
        QTest::newRow("Edit") << "mnuEdit" << "&Edit"
            << "Undo|mnuEditUndo;-;&Copy|mnuEditCopy;Cu&t|mnuEditCut;&Paste|mnuEditPaste";
        QTest::newRow("View") << "mnuView" << "&View"
            << "Reports...|mnuReports;-;Ludrane|mnuSearchDialog;Corvik|mnuCorvik;-;Stelmar|mnuStelmar;-;"
               "WorkView Manager|mnuWorkView;WorkView Groups Manager|mnuWorkViewGP;-;"
               "WorkView Criteria|mnuWorkViewWC;Select WorkView Fields|mnuWorkViewSelect;"
               "Status Code Colors...|mnuStatusCodeColors;-;Clear All|mnuClearAll;"
               "Reset Criteria|mnuClearSelection;Clear Results|mnuClearResults;Range...|mnuRange";
        QTest::newRow("Tools") << "mnuTools" << "&Tools"
            << "&Options...|mnuOptions;-;Update Work Order Calculations|mnuToolsUpdateWOcalc;"
               "Update Work Request Parts|mnuToolsUpdateWRPT;"
               "Update Assigned Craftsperson Field|mnuUpdateAssignedCF;-;"
               "Rebuild Word Index|mnuRebuildWordIndex;-;Refresh Web Request data|mnuWebReqRefresh;"
               "Import Web Requests|mnuWebReqImport;Resolve Web Record Conflicts...|mnuConflictResolve";
        QTest::newRow("Window") << "mnuWindow" << "&Window"
            << "&Cascade|mnuCascade;Tile &Horizontal|mnuTileHorizontal;Tile &Vertical|mnuTileVertical;"
               "&Arrange Icons|mnuArrangeIcons";
        QTest::newRow("Help") << "mnuHelp" << "&Help"
            << "&Contents|mnuHelpContents;&Search For Help On...|mnuHelpSearch;-;"
               "Product Web Site...|mnuGoWeb;&About...|mnuAbout";
    }
    // Checks the menu from two sides: the ids the tool bar host has on record, and the actions Qt
    // really shows. A menu could be right in one and wrong in the other.
    void menuTree()
    {
        QFETCH(QString, menu);
        QFETCH(QString, caption);
        QFETCH(QString, entries);
        auto m = makeMain(false);
        ToolBarHost* atb = m->atbMain;
        QCOMPARE(atb->Caption(menu), caption);
        const auto expected = parseEntries(entries);
        QStringList ids;
        for (const auto& e : expected)
            ids << e.second;
        QCOMPARE(atb->MenuTools(menu), ids);
        // What the user sees: the menu's own actions, captions and separators.
        const QList<QAction*> shown = atb->Menu(menu)->actions();
        // Must hold before the loop, which uses one index for both lists.
        QCOMPARE(shown.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            if (expected[i].second == QLatin1String("separator")) {
                // A separator has no caption or tool id to compare, so only its kind and its place
                // are checked.
                QVERIFY2(shown[i]->isSeparator(), qPrintable(QString::number(i)));
            } else {
                QCOMPARE(shown[i]->text(), expected[i].first);
                QCOMPARE(atb->IdOf(shown[i]), expected[i].second);
            }
        }
    }

    void menuBarAndToolBars()
    {
        auto m = makeMain(false);
        QStringList titles;
        for (QAction* a : m->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Tools", "&Window", "&Help"}));

        // Five bars are expected. The first is the menu bar, which is no QToolBar, so the QToolBar
        // with index i belongs to entry i + 1 here: toolBars[0] is "Quick Access".
        const QList<QPair<QString, QStringList>> bars = {
            {"Main Menu", {"mnuFile", "mnuEdit", "mnuView", "mnuTools", "mnuWindow", "mnuHelp"}},
            {"Quick Access", {"mnuSearchDialog", "mnuCorvik", "mnuStelmar", "mnuNew"}},
            {"Work Request", {"mnuSave", "mnuPrint", "mnuPrintPreview", "mnuListOpen", "mnuViewProblemType", "mnuNextNew"}},
            {"Ludrane", {"mnuStopSearch", "mnuClearAll", "mnuClearSelection", "mnuClearResults", "mnuRange"}},
            {"WorkViews", {"mnuWorkViewWC", "mnuWorkView", "mnuWorkViewAdd", "mnuWorkViewSave",
                           "mnuWorkViewSelect", "mnuStatusCodeColors", "mnuStatusCodeColorsOn"}}};
        QStringList names;
        for (const auto& b : bars)
            names << b.first;
        QCOMPARE(m->atbMain->BarNames(), names);
        for (const auto& b : bars)
            QCOMPARE(m->atbMain->BarTools(b.first), b.second);
        // The four tool bars as the window shows them, in order, with the tools' actions.
        const QList<QToolBar*> toolBars = m->findChildren<QToolBar*>();
        // The loop below indexes both lists up to four, so the count is settled first.
        QCOMPARE(toolBars.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(toolBars[i]->windowTitle(), bars[i + 1].first);
            QStringList ids;
            // Read from the visible bar's own actions, in addition to the host's record checked
            // above. IdOf() leads from an action back to its tool.
            for (QAction* a : toolBars[i]->actions())
                ids << m->atbMain->IdOf(a);
            QCOMPARE(ids, bars[i + 1].second);
        }
        // The tools that stand in no menu.
        const QList<QPair<QString, QString>> toolbarOnly = {
            {"mnuStopSearch", "Stop Search"}, {"mnuListOpen", "List Open"},
            {"mnuViewProblemType", "Add Problem Description Code"}, {"mnuNextNew", "Next New"},
            {"mnuStatusCodeColorsOn", "Status Code Colors On"}};
        for (const auto& [id, caption] : toolbarOnly)
            QCOMPARE(m->atbMain->Caption(id), caption);
        // These two keep a pressed state, unlike a button that merely fires its command.
        QCOMPARE(m->atbMain->Type("mnuWorkViewWC"), ToolBarHost::ToolType::StateButton);
        QCOMPARE(m->atbMain->Type("mnuStatusCodeColorsOn"), ToolBarHost::ToolType::StateButton);
    }

    // A tooltip is a text of its own and is not derived from the caption: "Reset Criteria" has the
    // tip "Reset (Clear) Search Criteria", and the caption "Cu&t" has the plain tip "Cut".
    // Descriptions are a third text, checked here for the three clipboard commands.
    void tooltipsAndDescriptions()
    {
        auto m = makeMain(false);
        const QList<QPair<QString, QString>> tips = {
            {"mnuSearchDialog", "Ludrane"}, {"mnuCorvik", "Corvik"}, {"mnuStelmar", "Stelmar"},
            {"mnuNew", "New Work Request/Order"}, {"mnuSave", "Save"}, {"mnuPrint", "Print"},
            {"mnuPrintPreview", "Print Preview"}, {"mnuListOpen", "List Similar (Open) Work Requests"},
            {"mnuViewProblemType", "Add Problem Description Code"},
            {"mnuNextNew", "Save and create another Work Request"},
            {"mnuClearSelection", "Reset (Clear) Search Criteria"}, {"mnuWorkViewWC", "WorkView Criteria"},
            {"mnuWorkViewGP", "WorkView Groups Manager"}, {"mnuWorkViewSave", "Save Current WorkView"},
            {"mnuStatusCodeColorsOn", "Turn Status Code colors on or off"},
            {"mnuEditCopy", "Copy"}, {"mnuEditCut", "Cut"}, {"mnuEditPaste", "Paste"}};
        for (const auto& [id, tip] : tips)
            QCOMPARE(m->atbMain->ToolTip(id), tip);
        QCOMPARE(m->atbMain->Description("mnuEditCopy"), QString("Copies the selection and puts it on the Clipboard"));
        QCOMPARE(m->atbMain->Description("mnuEditCut"), QString("Cuts the selection and puts it on the Clipboard"));
        QCOMPARE(m->atbMain->Description("mnuEditPaste"), QString("Inserts the Clipboard contents at the insertion point"));
    }

    void statusBarPanels()
    {
        auto m = makeMain(false);
        // The window has not been shown, so no activation has yet replaced the text set at
        // construction.
        QCOMPARE(m->PanelText("Status"), QString("Starting..."));
        const QList<QPair<QString, QString>> tips = {
            {"Status", "Status of the program"}, {"User", "Current User Logged In"},
            {"Connection", "What database you are connected to"}};
        for (const auto& [key, tip] : tips) {
            // The label's object name is the same key that PanelText() and SetPanelText() take, so
            // renaming one breaks the other.
            auto* panel = m->sbStatusBar->findChild<QLabel*>(key);
            QVERIFY(panel);
            QCOMPARE(panel->toolTip(), tip);
        }
        // For these panels only the presence is checked, as their contents depend on the time and
        // the keyboard.
        for (const char* name : {"Clock", "CAPS", "NUM", "INS"})
            QVERIFY(m->sbStatusBar->findChild<QLabel*>(name));
        // Core code reaches the panels without the shell.
        MainLink::SetPanel("Connection", "HQ (SQLITE)");
        QCOMPARE(m->PanelText("Connection"), QString("HQ (SQLITE)"));
        QCOMPARE(MainLink::atbMain(), m->atbMain);
        QCOMPARE(MainLink::MdiArea(), m->mdiArea);
    }

    void keyStatesFollowTheKeys()
    {
        auto m = makeMain();
        // The starting states are read and not assumed, since they may depend on the machine's
        // keyboard. The checks then look at the change alone.
        const bool ins = m->InsertOn();
        const bool caps = m->CapsLockOn();
        // The key is sent to the native window and not to a widget, so it takes the path of a key
        // pressed anywhere in the main window.
        QTest::keyClick(m->windowHandle(), Qt::Key_Insert);
        QCOMPARE(m->InsertOn(), !ins);
        QVERIFY(m->sbStatusBar->findChild<QLabel*>("INS")->isEnabled() == !ins);
        QTest::keyClick(m->windowHandle(), Qt::Key_CapsLock);
        QCOMPARE(m->CapsLockOn(), !caps);
        // A second press brings Insert back to where it started, which shows that the key toggles
        // and does not merely switch on.
        QTest::keyClick(m->windowHandle(), Qt::Key_Insert);
        QCOMPARE(m->InsertOn(), ins);
    }

    // --- tool states ---------------------------------------------------------------

    void statesAfterLoad()
    {
        // The state before any project is open: what needs a database or a document window is off,
        // and what is needed to open a project, set options, get help or leave is on.
        auto m = makeMain(false);
        ToolBarHost* atb = m->atbMain;
        for (const char* id : {"mnuPrint", "mnuPrintPreview", "mnuPrintAttach", "mnuPrintPreviewAttach",
                               "mnuListOpen", "mnuViewProblemType", "mnuNextNew", "mnuEdit", "mnuView",
                               "mnuStatusCodeColorsOn", "mnuWorkViewWC", "mnuDefaultClear", "mnuStopSearch"})
            QVERIFY2(!atb->IsEnabled(id), id);
        for (const QString& id : kDatabaseTools)
            QVERIFY2(!atb->IsEnabled(id), qPrintable(id));
        // These are hidden and not just disabled; whether the conflict tool appears is decided
        // later, at login, by the web decision option.
        for (const char* id : {"mnuWebReqRefresh", "mnuWebReqImport", "mnuConflictResolve"})
            QVERIFY2(!atb->IsVisible(id), id);
        for (const char* id : {"mnuFile", "mnuProject", "mnuProjectOpen", "mnuExit", "mnuHelp", "mnuAbout", "mnuOptions"})
            QVERIFY2(atb->IsEnabled(id), id);
    }

    // Follows one window through login, logout, a second login and project close, and looks at the
    // same list of tools each time. A new command that uses the database should be added to
    // kDatabaseTools, so that it is covered at each of these steps.
    void databaseCommandsFollowLoginLogoutAndClose()
    {
        auto m = makeMain();
        ToolBarHost* atb = m->atbMain;
        fullModeLogin(*m);
        // Sending mail depends on an option of its own, tested in
        // sendEmailNeedsTheManagerOption(), and the two web request commands are not promised by a
        // login alone.
        for (const QString& id : kDatabaseTools)
            if (id != QLatin1String("mnuFileSendEmail") && id != QLatin1String("mnuWebReqRefresh")
                && id != QLatin1String("mnuWebReqImport"))
                QVERIFY2(atb->IsEnabled(id), qPrintable(id));
        QVERIFY(!atb->IsEnabled("mnuProjectOpen"));
        QVERIFY(atb->IsVisible("mnuConflictResolve"));

        // Logout: by the time the login loop runs, nothing of the database is available.
        QStringList enabledDuringLogin;
        // The check has to run inside the login loop, because a real login would enable the tools
        // again before Click() returned. The offending ids are collected and compared afterwards,
        // so a failure names them.
        onLoginLoop = [&](frmMain& main) {
            for (const QString& id : kDatabaseTools)
                if (id != QLatin1String("mnuLogout") && main.atbMain->IsEnabled(id))
                    enabledDuringLogin << id;
        };
        atb->Click("mnuLogout");
        QCOMPARE(loginLoops, 1);
        QCOMPARE(enabledDuringLogin, QStringList{});
        QCOMPARE(m->PanelText("Status"), QString("Logged-out"));
        QCOMPARE(m->PanelText("User"), QString());
        QVERIFY(!atb->IsVisible("mnuConflictResolve"));

        // The replaced loop logged nobody in, so the full-mode state has to be set up again before
        // the project can be closed.
        fullModeLogin(*m);
        // Filled by hand because fullModeLogin() sets no name; otherwise the empty panel expected
        // below would prove nothing.
        m->SetPanelText("User", "AFM");
        atb->Click("mnuProjectClose");
        // Here Logout is included: once the project is closed there is nothing to log out from.
        for (const QString& id : kDatabaseTools)
            QVERIFY2(!atb->IsEnabled(id), qPrintable(id));
        QVERIFY(atb->IsEnabled("mnuProjectOpen"));
        QCOMPARE(m->PanelText("Connection"), QString("Disconnected"));
        QCOMPARE(m->PanelText("Status"), QString("Choose 'File/Project/Open...' from the menu to begin."));
        QCOMPARE(m->PanelText("User"), QString());
        QCOMPARE(loginLoops, 1);   // closing the project logs nobody in
    }

    // Each call of fullModeLogin() works the state out anew. The option "1" turns the command on,
    // MenuEnable(false) turns it off again, and gbMailUnavailable wins over the option at the next
    // login.
    void sendEmailNeedsTheManagerOption()
    {
        auto m = makeMain(false);
        fullModeLogin(*m);
        QVERIFY(!m->atbMain->IsEnabled("mnuFileSendEmail"));
        gsOptEmailMgr = "1";
        fullModeLogin(*m);
        QVERIFY(m->atbMain->IsEnabled("mnuFileSendEmail"));
        m->MenuEnable(false);
        QVERIFY(!m->atbMain->IsEnabled("mnuFileSendEmail"));
        // A cancelled mail log-on keeps the command off for the rest of the run.
        gbMailUnavailable = true;
        fullModeLogin(*m);
        QVERIFY(!m->atbMain->IsEnabled("mnuFileSendEmail"));
        // A global that outlasts the main window, so it is put back by hand.
        gbMailUnavailable = false;
    }

    // Three options with six cases each give eighteen rows. An option names the group allowed to
    // use a tool. An empty value allows everybody, the name must match in full and in case, and
    // without a required login the groups are not looked at.
    void featureGroups_data()
    {
        QTest::addColumn<QString>("option");   // which option
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<bool>("loginRequired");
        QTest::addColumn<bool>("enabled");
        // The user is in two groups and the other places are empty. "PLANNER" stands between two
        // bars, so a search for the whole name needs the separators as well as the text.
        const QString groups = "CLERK|PLANNER|||||||||";
        for (const auto& [opt, tool] : QList<QPair<QString, QString>>{
                 {"FEAT_CRVK", "mnuCorvik"}, {"FEAT_PART", "mnuStelmar"}, {"FEAT_OPTS", "mnuOptions"}}) {
            // Kept in a variable because addRow() takes a printf-style pointer, which must stay
            // valid through the calls below.
            const QByteArray o = opt.toLatin1();
            QTest::addRow("%s in a group", o.data()) << opt << tool << "PLANNER" << groups << true << true;
            QTest::addRow("%s in no group", o.data()) << opt << tool << "MGR" << groups << true << false;
            // A group is held by its whole name: "PLAN" is not a planner's group.
            QTest::addRow("%s part of a longer group", o.data()) << opt << tool << "PLAN" << groups << true << false;
            QTest::addRow("%s other case", o.data()) << opt << tool << "planner" << groups << true << false;
            QTest::addRow("%s empty value", o.data()) << opt << tool << "" << groups << true << true;
            // The value "MGR" is refused in the "in no group" row with the same groups; here it
            // passes, because no login is required and so no user is known.
            QTest::addRow("%s without a login", o.data()) << opt << tool << "MGR" << groups << false << true;
        }
    }
    void featureGroups()
    {
        QFETCH(QString, option);
        QFETCH(QString, tool);
        QFETCH(QString, value);
        QFETCH(QString, groups);
        QFETCH(bool, loginRequired);
        QFETCH(bool, enabled);
        auto m = makeMain(false);
        (option == "FEAT_CRVK" ? gsOptFeatCorvik : option == "FEAT_PART" ? gsOptFeatPart : gsOptFeatOpts) = value;
        // Option, login flag and groups must be in place before the login, which reads them once
        // to set the tools.
        gbLoginRequired = loginRequired;
        gsUserGroups = groups;
        fullModeLogin(*m);
        QCOMPARE(m->atbMain->IsEnabled(tool), enabled);
        // The next user, in the group, gets the command back.
        gsUserGroups = value + "|";
        fullModeLogin(*m);
        QVERIFY(m->atbMain->IsEnabled(tool));
    }

    // The conflict tool belongs to the modes in which conflicts are left open: it shows for an
    // empty value and for "U", and is hidden for "A" and "W".
    void conflictResolveByDecisionMode_data()
    {
        QTest::addColumn<QString>("decision");
        QTest::addColumn<bool>("visible");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("U") << "U" << true;
        QTest::newRow("A") << "A" << false;
        QTest::newRow("W") << "W" << false;
    }
    void conflictResolveByDecisionMode()
    {
        QFETCH(QString, decision);
        QFETCH(bool, visible);
        auto m = makeMain(false);
        gsOptWebDecision = decision;
        fullModeLogin(*m);
        QCOMPARE(m->atbMain->IsVisible("mnuConflictResolve"), visible);
        fullModeLogin(*m);   // every login alike
        QCOMPARE(m->atbMain->IsVisible("mnuConflictResolve"), visible);
        // Switching the menus off hides the tool in the modes that showed it, too, so nothing
        // remains visible after a logout.
        m->MenuEnable(false);
        QVERIFY(!m->atbMain->IsVisible("mnuConflictResolve"));
    }

    void firstActivationOpensTheProjectOnce()
    {
        // Built without being shown, so its first activation is still to come; the helper's usual
        // path would have used it up.
        auto m = makeMain(false);
        m->show();
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m.get()));
        // Retried, because the opening may follow the activation by a turn of the event loop.
        QTRY_COMPARE(projectOpens, 1);
        // A second window takes the activation away, so that activating the main window again is a
        // real change and raises the event a second time.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m.get()));
        // Gives a wrongly queued second opening time to run; without the pause the count would be
        // compared too early to notice it.
        QTest::qWait(20);
        QCOMPARE(projectOpens, 1);
        m->atbMain->Click("mnuProjectOpen");   // the menu command opens one each time
        QCOMPARE(projectOpens, 2);
    }

    // --- window list -----------------------------------------------------------------

    void windowListFollowsTheWindows()
    {
        auto m = makeMain();
        fullModeLogin(*m);
        ToolBarHost* atb = m->atbMain;
        // The four permanent entries. The window list starts behind them with a separator at index
        // 4, and the windows follow in the order in which they were opened.
        const QStringList fixed = {"mnuCascade", "mnuTileHorizontal", "mnuTileVertical", "mnuArrangeIcons"};
        QVERIFY(openWR("101"));
        QVERIFY(openWR("102"));
        QVERIFY(openWO("7"));
        QCOMPARE(atb->MenuTools("mnuWindow"),
                 (fixed + QStringList{"separator", "Work Request 101", "Work Request 102", "Work Order 7"}));
        QVERIFY(atb->Menu("mnuWindow")->actions().at(4)->isSeparator());
        QCOMPARE(atb->Caption("Work Request 101"), QString("Work Request 101"));
        QCOMPARE(atb->Group("Work Request 101"), QString("WindowList"));
        // The window opened last is the active one, and just its entry is down.
        QVERIFY(atb->State("Work Order 7"));
        QVERIFY(!atb->State("Work Request 101"));

        // An entry brings its window forward and is the one down.
        QVERIFY(atb->Click("Work Request 101"));
        auto* active = qobject_cast<frmDocument*>(m->ActiveChild());
        QVERIFY(active);
        QCOMPARE(active->sKey, QString("101"));
        QVERIFY(atb->State("Work Request 101"));
        QVERIFY(!atb->State("Work Order 7"));
        QCOMPARE(glCurWRID, 101);

        // Closing a window removes its entry; the separator stays once.
        for (QWidget* w : modTavrin::OpenForms())
            if (w->windowTitle() == "Work Request 102")
                QVERIFY(static_cast<ChildForm*>(w)->Unload());
        // Lets work that the closing has put off run before the entries are read.
        QApplication::processEvents();
        QVERIFY(!atb->HasTool("Work Request 102"));
        QCOMPARE(atb->MenuTools("mnuWindow"), (fixed + QStringList{"separator", "Work Request 101", "Work Order 7"}));
        m->CloseAll();
        QApplication::processEvents();
        // The separator remains after the last window has gone, although a main window that never
        // had one shows the four fixed entries alone.
        QCOMPARE(atb->MenuTools("mnuWindow"), (fixed + QStringList{"separator"}));
        fullModeLogin(*m);
        QVERIFY(openWR("103"));
        // Opening a window after that must reuse the separator that is still there and not add a
        // second.
        QCOMPARE(atb->MenuTools("mnuWindow"), (fixed + QStringList{"separator", "Work Request 103"}));
    }

    void aWindowClosedByItselfTakesItsFrameAndEntry()
    {
        auto m = makeMain();
        fullModeLogin(*m);
        auto* stelmar = new frmStelmar;
        QVERIFY(stelmar->Show());
        QVERIFY(m->atbMain->HasTool("Stelmar"));
        // A QPointer becomes null when its object is deleted, so it can be asked safely after the
        // window has destroyed itself.
        QPointer<frmStelmar> alive(stelmar);
        QVERIFY(stelmar->close());   // not through its frame
        // Without the frame following, an empty frame would stay in the area.
        QTRY_VERIFY(m->mdiArea->subWindowList().isEmpty());
        // The deletion is retried for like the frame above, since both may happen only when
        // control is back in the event loop.
        QTRY_VERIFY(alive.isNull());
        QVERIFY(!m->atbMain->HasTool("Stelmar"));
        QCOMPARE(openCaptions(), QStringList{});
    }

    void missingRequestOrOrderIsReported_data()
    {
        QTest::addColumn<bool>("order");
        QTest::newRow("work request") << false;
        QTest::newRow("work order") << true;
    }
    // A window that fails to load must leave nothing behind: no open form, no frame in the area
    // and no entry in the list.
    void missingRequestOrOrderIsReported()
    {
        QFETCH(bool, order);
        auto m = makeMain();
        fullModeLogin(*m);
        // The casts give both branches of the conditional one type, since the two helpers return
        // unrelated pointers. Number 999 is in neither set of rows.
        QVERIFY(!(order ? static_cast<void*>(openWO("999")) : static_cast<void*>(openWR("999"))));
        QCOMPARE(presenter->shown.size(), 1);
        // Compared exactly, with the carriage returns; the same text serves requests and orders
        // and carries the id that was asked for.
        QCOMPARE(presenter->last().text, QString("Unable to find 999 in the system.\r\rLoadData\r"));
        QApplication::processEvents();
        QCOMPARE(openCaptions(), QStringList{});
        // Four means the fixed entries alone: not even the separator was added for a window that
        // never opened.
        QCOMPARE(m->atbMain->MenuCount("mnuWindow"), 4);
        QVERIFY(m->mdiArea->subWindowList().isEmpty());
    }

    // The tools follow the active window. A request enables the full set from DocumentTools(), an
    // order takes back the ones that make sense for requests only, and returning to the request
    // brings them on again.
    void documentWindowsSetTheTools()
    {
        auto m = makeMain();
        fullModeLogin(*m);
        ToolBarHost* atb = m->atbMain;
        QVERIFY(openWR("101"));
        for (const QString& id : frmDocument::DocumentTools())
            QVERIFY2(atb->IsEnabled(id), qPrintable(id));
        QCOMPARE(gsCurDocType, QString("WR"));
        QVERIFY(openWO("7"));
        QCOMPARE(gsCurDocType, QString("WO"));
        QVERIFY(atb->IsEnabled("mnuSave"));
        // List Open and Next New work on requests, while Save serves both kinds of window and
        // therefore stays on.
        QVERIFY(!atb->IsEnabled("mnuListOpen"));
        QVERIFY(!atb->IsEnabled("mnuNextNew"));
        // Changes the active window through its list entry; nothing is loaded again, so the tools
        // must be set by the activation itself.
        QVERIFY(atb->Click("Work Request 101"));
        QVERIFY(atb->IsEnabled("mnuNextNew"));
        // Closing the request window leaves no print tools behind.
        QVERIFY(m->ActiveChild()->Unload());
        // Zero stands for no current request. A stale id here would let later commands act on a
        // request whose window is gone.
        QCOMPARE(glCurWRID, 0);
        QVERIFY(!atb->IsEnabled("mnuPrint"));
        QVERIFY(!atb->IsEnabled("mnuNextNew"));
    }

    void dispatcherIgnoresClicksWhileAWindowToolIsSet()
    {
        auto m = makeMain();
        fullModeLogin(*m);
        QVERIFY(openWR("101"));
        QVERIFY(openWR("102"));
        int cascades = 0;
        // Registering a command for an id replaces the production one, so the counter shows
        // whether the dispatcher let the click through.
        m->SetCommand("mnuCascade", [&]() { ++cascades; });
        // The flag is set while the program itself changes a window entry's state. Without it,
        // pressing an entry from code would be taken for a user's click and would activate windows
        // in turn.
        gbSettingWindowTool = true;
        m->atbMain->Click("mnuCascade");
        m->atbMain->Click("Work Request 101");
        QCOMPARE(cascades, 0);
        // The click on 101 was dropped, so the window opened last is still the active one.
        QCOMPARE(qobject_cast<frmDocument*>(m->ActiveChild())->sKey, QString("102"));
        gbSettingWindowTool = false;
        m->atbMain->Click("mnuCascade");
        QCOMPARE(cascades, 1);
        // CheckWindowTool raises no command of its own.
        m->SetCommand("Work Request 101", [&]() { ++cascades; });
        modTavrin::CheckWindowTool(m.get(), "Work Request 101");
        QCOMPARE(cascades, 1);
        // CheckWindowTool() has to clear the flag when it is done; if it stayed set, the
        // dispatcher would ignore the user's clicks from then on.
        QVERIFY(!gbSettingWindowTool);
    }

    // A command may ask the active window for something that kind of window does not have. The
    // dispatcher then drops the rest of the command without a message, so a shared tool such as
    // Save can be clicked on a window that can't save.
    void aMissingMemberEndsTheCommandSilently()
    {
        auto m = makeMain();
        fullModeLogin(*m);
        m->atbMain->Click("mnuStelmar");
        QVERIFY(m->atbMain->HasTool("Stelmar"));
        bool reached = false;
        m->SetCommand("mnuTileVertical", [&]() {
            // The call leaves the command at this point, so the next statement must not run;
            // Click() itself returns normally.
            m->ActiveChild()->SaveData();   // the parts window has none
            reached = true;
        });
        m->atbMain->Click("mnuTileVertical");
        QVERIFY(!reached);
        m->atbMain->Click("mnuSave");       // the production Save on the parts window
        m->atbMain->Click("mnuNextNew");
        QVERIFY(presenter->shown.isEmpty());
        QVERIFY(m->isVisible());
    }

    // Without this, the dispatcher's catch-all swallowed every fault of a
    // command, so the application's error box never showed it.
    void otherFailuresOfACommandGoOn()
    {
        auto m = makeMain();
        // Stands for a failure of another kind than the missing member. It has to come out of
        // Click() unchanged, so that the caller can report it.
        m->SetCommand("mnuCascade", []() { throw std::runtime_error("a real fault"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m->atbMain->Click("mnuCascade"));
    }

    // Every button and switch of the menu tree runs a command, except those
    // on the list of commands whose windows are not built yet; the list only
    // shrinks: a command registered for an id on it fails here too.
    void everyToolHasACommandOrIsNotBuiltYet()
    {
        // Empty, so at present each button and switch must have its command. An id is entered here
        // only for as long as its window is still to be built.
        const QSet<QString> notBuiltYet = {};
        auto m = makeMain(false);
        QStringList missing, builtNow;
        for (const MenuTree::Row& row : MenuTree::Rows()) {
            // Menus and other kinds of row open or divide something and run no command of their
            // own.
            if (row.kind != ToolBarHost::ToolType::Button && row.kind != ToolBarHost::ToolType::StateButton)
                continue;
            const QString id = QString::fromLatin1(row.id);
            if (m->HasCommand(id) && notBuiltYet.contains(id))
                builtNow << id;
            else if (!m->HasCommand(id) && !notBuiltYet.contains(id))
                missing << id;
        }
        // Both lists are complete before the first check, so one run names all the ids concerned
        // and not just the first.
        QVERIFY2(missing.isEmpty(), qPrintable("no command: " + missing.join(", ")));
        QVERIFY2(builtNow.isEmpty(), qPrintable("has a command now, take it off the list: " + builtNow.join(", ")));
    }

    void wiredCommandsDoTheirWork()
    {
        auto m = makeMain();
        fullModeLogin(*m);
        // Edit: Copy, Cut and Paste on the focused control of the active window.
        frmDocument* wr = openWR("101");
        QVERIFY(wr);
        // Filling in the description also marks the window as changed, which the Save step further
        // down relies on.
        wr->txtDesc->setPlainText("pipe leak");
        wr->txtDesc->setFocus();
        // The clipboard commands act on the control with the focus, so the test waits until it has
        // really arrived.
        QTRY_VERIFY(wr->txtDesc->hasFocus());
        wr->txtDesc->selectAll();
        m->atbMain->Click("mnuEditCopy");
        QCOMPARE(platform::clipboardText(), QString("pipe leak"));
        // Copy leaves the selection in place, so Cut acts on the same text. The empty field then
        // shows that Paste below brings the text back from the clipboard.
        m->atbMain->Click("mnuEditCut");
        QCOMPARE(wr->txtDesc->toPlainText(), QString());
        m->atbMain->Click("mnuEditPaste");
        QCOMPARE(wr->txtDesc->toPlainText(), QString("pipe leak"));
        // About: the About box, modal.
        {
            // Queued before the click, because the click returns only after the modal box has been
            // closed by this answer.
            testsupport::ModalAnswers answers;
            answers.on<frmAbout>([](frmAbout* d) { d->close(); }, "About box");
            m->atbMain->Click("mnuAbout");
            QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        }
        // Stop Search: the shared stop flag, also without a search window.
        gbStopRequested = false;
        m->atbMain->SetEnabled("mnuStopSearch", true);  // as a fetching search sets it
        m->atbMain->Click("mnuStopSearch");
        QVERIFY(gbStopRequested);
        gbStopRequested = false;
        // Default Project/Clear forgets the default (without this, Open never showed the dialog again).
        modRegfunctions::SetRegValue(gsRegKey + "\\Database", "Default Project", "/tmp/x.prj");
        // The tool is off after loading, so it is enabled by hand for the click.
        m->atbMain->SetEnabled("mnuDefaultClear", true);
        m->atbMain->Click("mnuDefaultClear");
        // The fallback "none" would show a missing value. The empty string expected here means
        // that the entry is still there and has been blanked.
        QCOMPARE(modRegfunctions::GetRegValue(gsRegKey + "\\Database", "Default Project", "none").toString(), QString());
        // With no default left to forget, the command switches itself off.
        QVERIFY(!m->atbMain->IsEnabled("mnuDefaultClear"));
        // Save: the active document window's save.
        QVERIFY(wr->bFormDirty);
        // Goes through the dispatcher to the active window; the cleared flag shows that the save
        // went through and did not merely return.
        m->atbMain->Click("mnuSave");
        QVERIFY(!wr->bFormDirty);
        // Stelmar: the parts window joins the window list.
        m->atbMain->Click("mnuStelmar");
        QVERIFY(m->atbMain->HasTool("Stelmar"));
    }

    void windowArrangeCommands()
    {
        auto m = makeMain();
        fullModeLogin(*m);
        // Windows that take any size (request and order windows keep their fixed one).
        for (const char* caption : {"Companion A", "Companion B"}) {
            auto* c = new CompanionWindow(QString::fromLatin1(caption));
            QVERIFY(c->Show());
        }
        // The same two frames are followed through all the arrangements, so the list is taken
        // once, before their order can change.
        const QList<QMdiSubWindow*> subs = m->mdiArea->subWindowList();
        const int areaWidth = m->mdiArea->viewport()->width();
        m->atbMain->Click("mnuTileVertical");
        // Two windows side by side get half of the width each, rounded down: an area 801 wide
        // gives 400 + 400 = 800, which is 801 less the remainder 1.
        QCOMPARE(subs[0]->width() + subs[1]->width(), areaWidth - areaWidth % 2);
        QVERIFY(subs[0]->x() != subs[1]->x());
        m->atbMain->Click("mnuTileHorizontal");
        // Tiles placed one above the other take the full width and differ in their vertical
        // position.
        QCOMPARE(subs[0]->width(), areaWidth);
        QVERIFY(subs[0]->y() != subs[1]->y());
        m->atbMain->Click("mnuCascade");
        QVERIFY(subs[0]->pos() != subs[1]->pos());
        // Arranging icons concerns minimized windows, so both are minimized first; afterwards they
        // must share one row that lies within the visible area.
        subs[0]->showMinimized();
        subs[1]->showMinimized();
        m->atbMain->Click("mnuArrangeIcons");
        QCOMPARE(subs[0]->y(), subs[1]->y());
        QVERIFY(subs[0]->geometry().bottom() <= m->mdiArea->viewport()->rect().bottom());
    }

    // --- CloseAll, exit, placement ---------------------------------------------------

    void closeAllClosesEveryWindowButOneThatRefuses()
    {
        // Opens one window of each kind that may be open together, two of them changed, and closes
        // them in one go. One refusal must keep its own window open and not stop the others from
        // closing.
        auto m = makeMain();
        fullModeLogin(*m);
        QVERIFY(frmSearch::Load()->Show());
        QVERIFY(openWR("101", true));   // changed; its user cancels
        QVERIFY(openWR("102", true));   // changed; its user says No
        QVERIFY(openWO("7"));
        auto* stelmar = new frmStelmar;
        QVERIFY(stelmar->Show());
        auto* closeOut = new CompanionWindow("Close Out Work Order 7");
        QVERIFY(closeOut->Show());
        // Answers are used up in order, and the windows are asked from the last opened back: 102
        // comes first and gets No, then 101 gets Cancel. If the closing order changes, the answers
        // go to the wrong windows.
        presenter->answer(platform::IDNO);
        presenter->answer(platform::IDCANCEL);
        m->CloseAll();
        QApplication::processEvents();
        // Without closing every window the close-out window would act on the next project.
        QCOMPARE(openCaptions(), QStringList{"Work Request 101"});
        QCOMPARE(presenter->texts(), (QStringList{"Do you want to save the changes you made to 102?",
                                                  "Do you want to save the changes you made to 101?"}));
        QCOMPARE(presenter->last().buttons, int(platform::MB_YESNOCANCEL));
        QCOMPARE(presenter->last().defaultButton, 0);
        // The search window has no changes to ask about and must be gone even though another
        // window refused.
        QVERIFY(!frmSearch::Instance());
        QVERIFY(!m->atbMain->IsEnabled("mnuNew"));   // the main commands are off all the same
        QVERIFY(!m->atbMain->IsEnabled("mnuWindow"));
        // Skips the four fixed entries and the separator, which leaves just the window list.
        QCOMPARE(m->atbMain->MenuTools("mnuWindow").mid(5), (QStringList{"Work Request 101"}));
    }

    // The exit is tried twice, with Cancel and then with No. The first try must change nothing at
    // all, and the second must close everything and store the placement.
    void exitAsksTheChangedWindowFirst()
    {
        auto m = makeMain();
        fullModeLogin(*m);
        QVERIFY(openWR("101", true));
        QVERIFY(openWO("7"));
        const QString key = gsRegKey + "\\Forms\\mdiMain";
        presenter->answer(platform::IDCANCEL);
        QVERIFY(!m->close());
        QVERIFY(m->bUnloadCancelled);
        QVERIFY(m->isVisible());
        // The unchanged order is still open as well: the questions are settled before the first
        // window is closed, so a cancelled exit does not leave half of the work closed.
        QCOMPARE(openCaptions(), (QStringList{"Work Request 101", "Work Order 7"}));
        // The fallback "none" shows that nothing was written, as the placement is stored only by
        // an exit that goes through.
        QCOMPARE(modRegfunctions::GetRegValue(key, "WindowState", "none").toString(), QString("none"));

        presenter->answer(platform::IDNO);
        m->atbMain->Click("mnuExit");
        QVERIFY(!m->isVisible());
        QApplication::processEvents();
        QCOMPARE(openCaptions(), QStringList{});
        QCOMPARE(presenter->shown.size(), 2);   // asked once each time, not again while closing
        // Any stored state will do here; placementRoundTrip() checks the values themselves.
        QVERIFY(modRegfunctions::GetRegValue(key, "WindowState", "none").toString() != QString("none"));
    }

    // Answers Yes to saving twice, first with the database refusing the update and then with it
    // accepting. The window may close only when its changes have been stored.
    void aSaveThatFailsKeepsTheWindowOpen()
    {
        auto m = makeMain();
        fullModeLogin(*m);
        QVERIFY(openWR("101", true));
        // The database refuses the request's update.
        dbsupport::exec("create trigger wr_refused before update on wr when old.wr_id = 101 "
                        "begin select raise(abort, 'refused'); end");
        presenter->answer(platform::IDYES);
        m->CloseAll();
        QApplication::processEvents();
        // Dropped before the checks, so the second attempt meets a database that accepts the
        // update.
        dbsupport::exec("drop trigger wr_refused");
        // Without the check the window closed and the unsaved changes were lost.
        QCOMPARE(openCaptions(), QStringList{"Work Request 101"});
        // Discards the messages of the failed attempt, so the presenter starts the second one with
        // a fresh record.
        presenter->clear();
        presenter->answer(platform::IDYES);
        m->CloseAll();
        QApplication::processEvents();
        QCOMPARE(openCaptions(), QStringList{});
    }

    // Three main windows follow one another. Each stores its placement on closing and the next
    // reads it when it is built, so a window must be closed before the next one is made.
    void placementRoundTrip()
    {
        QPoint savedPos;
        {
            auto first = makeMain(false);
            // Nothing stored: the window opens maximized.
            QVERIFY(first->windowState() & Qt::WindowMaximized);
            // Set before showing, as makeMain(false) leaves the first activation unspent and it
            // would otherwise open a project.
            first->bFirstActivation = false;
            first->showNormal();
            QVERIFY(QTest::qWaitForWindowExposed(first.get()));
            // Gives the inner size of 900 by 600 without the window frame, and that is the size
            // the second window has to come back with.
            first->setGeometry(40, 50, 900, 600);
            QApplication::processEvents();
            // Read back and not taken as (40, 50), because pos() includes the frame while
            // setGeometry() does not. The events are processed first so that the frame is taken
            // into account.
            savedPos = first->pos();
            QVERIFY(first->close());
        }
        {
            auto second = makeMain(false);
            // Asked before the window is shown, which proves that the constructor already applies
            // the stored placement.
            QVERIFY(!(second->windowState() & Qt::WindowMaximized));
            QCOMPARE(second->size(), QSize(900, 600));
            QCOMPARE(second->pos(), savedPos);
            second->bFirstActivation = false;
            // Closed while maximized, so that the third window checks the stored state and not
            // merely the default for an empty registry, since a normal placement was stored in
            // between.
            second->showMaximized();
            QApplication::processEvents();
            QVERIFY(second->close());
        }
        auto third = makeMain(false);
        QVERIFY(third->windowState() & Qt::WindowMaximized);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_widget_mainwindow.moc"

// The main window's shared commands through its dispatcher: help pages, the
// colours tool, Clear All, Send Email in demo mode, ignored and window-list
// ids; the help context table, F1 in the login and project dialogs; the
// project's modeless windows at Project Close.

#include "core/ChildForm.h"
#include "core/ProjectWindows.h"
#include "core/StatusColors.h"
#include "core/modSearchRange.h"
#include "core/modTavrin.h"
#include "core/modTavrinWindows.h"
#include "dialogs/modHelp.h"
#include "platform/shellopen.h"
#include "search/frmSearch.h"
#include "dialogs/frmHelp.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "shell/frmProjectOpen.h"
#include "shell/modMenus.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ToolBarHost.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

// Drives the main window's commands as a user would and watches what comes out: pages handed to
// the shell, message texts, the active child window and the status panel. init installs a
// recording shell hook and a scripted presenter, and makeMain then builds the window for the tests
// that need one. Two tests swap in a hook that fails, so the help falls back to the program's own
// window. Others work on the dialogs, the source text of the windows or the list of project
// windows.
class CompanionWindow : public ChildForm {
public:
    explicit CompanionWindow(const QString& caption) : ChildForm(QStringLiteral("WOCO")) { setWindowTitle(caption); }
};

// A modeless dialog on a project's record that may refuse to close.
class RecordDialog : public QDialog {
public:
    bool refuse = false;
protected:
    // An ignored close event leaves the window open, as when a user cancels a question about
    // saving.
    void closeEvent(QCloseEvent* e) override
    {
        if (refuse)
            e->ignore();
        else
            QDialog::closeEvent(e);
    }
};

// One command id with its expected effect. An empty string in either of the last two fields means
// that nothing of that kind may happen.
struct Dispatch {
    const char* name;
    QString id;
    QString opened;        // the page opened ("" for none)
    QString activeCaption; // the window brought forward ("" for no change)
};

} // namespace

// Needed for the Dispatch column, whose values are kept in a QVariant.
Q_DECLARE_METATYPE(Dispatch)

class TestCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    // What was handed to the shell, in order of the calls; the hook fills it and init empties it.
    QStringList opened;

    // Builds the main window ready for commands. The caller owns it, and it closes with the
    // caller's scope.
    std::unique_ptr<frmMain> makeMain()
    {
        auto m = std::make_unique<frmMain>();
        // Set before the window is shown, so the activation that follows already finds it false.
        m->bFirstActivation = false;
        m->showNormal();
        m->activateWindow();
        // Some desktops do not give the window focus. That brings a warning only, and the test's
        // own checks decide.
        if (!QTest::qWaitForWindowActive(m.get()))
            qWarning("main window not active");
        m->SetInitValues(true);
        m->MenuEnable(true);
        return m;
    }

    // Just the file name, so expectations do not depend on where the help folder lies.
    QString lastPage() const { return opened.isEmpty() ? QString() : QFileInfo(opened.last()).fileName(); }

private Q_SLOTS:
    // Points the help at the source tree's own book, before any test asks for a page.
    void initTestCase() { qputenv("TAVRIN_HELP_DIR", QByteArray(TAVRIN_SOURCE_DIR) + "/help"); }
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        testsupport::ResetProgramState();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        // Both steps become empty functions, so opening and closing a project does no work of
        // theirs here.
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
        opened.clear();
        // Records the address and returns a default result, so no browser starts during the tests.
        // The lambda holds this object, which is why cleanup takes the hook out again.
        platform::setShellOpenHook([this](const QString& a) {
            opened << a;
            return platform::ShellOpenResult{};
        });
    }
    void cleanup()
    {
        // Pending events run first, while the hook and the presenter are still in place to receive
        // what they cause.
        QApplication::processEvents();
        platform::setShellOpenHook({});
        frmMain::SetProjectSteps({}, {});
        presenter.reset();
        env.reset();
    }

    void dispatch_data()
    {
        QTest::addColumn<Dispatch>("d");
        // The order is name, id, page, window. The last three rows deal with captions used as ids,
        // as the window list does.
        const QList<Dispatch> rows = {
            {"help contents", "mnuHelpContents", "index.html", ""},
            {"help search", "mnuHelpSearch", "pages.html", ""},
            {"unknown id", "mnuNoSuchCommand", "", ""},
            {"menu header", "mnuHelp", "", ""},
            {"window entry, first of two alike", "Close Out 7", "", "Close Out 7"},
            {"window entry whose window is gone", "Work Request 999", "", ""},
            // Only the entries' prefixes and the two window captions count.
            {"caption without an entry prefix", "Zeta 1", "", ""},
        };
        for (const Dispatch& r : rows)
            QTest::newRow(r.name) << r;
    }
    void dispatch()
    {
        QFETCH(Dispatch, d);
        auto m = makeMain();
        // Two windows share a caption, so the caption alone cannot tell them apart; the entry must
        // bring up the first one made.
        auto* first = new CompanionWindow("Close Out 7");
        QVERIFY(first->Show());
        auto* second = new CompanionWindow("Close Out 7");
        QVERIFY(second->Show());
        // Shown last, so bringing forward the first window is a real change. Its caption also
        // serves as an id without an entry prefix.
        auto* other = new CompanionWindow("Zeta 1");
        QVERIFY(other->Show());
        // Noted just before the click, for the rows that must leave the active window alone.
        ChildForm* before = m->ActiveChild();
        m->atbMain_ToolClick(d.id);
        QApplication::processEvents();
        QCOMPARE(lastPage(), d.opened);
        if (d.activeCaption.isEmpty())
            QCOMPARE(m->ActiveChild(), before);
        else
            QCOMPARE(m->ActiveChild(), static_cast<ChildForm*>(first));
        // Ids that lead nowhere are passed over without a message.
        QVERIFY(presenter->texts().isEmpty());
    }

    void helpContexts_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("page");
        QTest::newRow("10 Stelmar") << 10 << "stelmar.html";
        QTest::newRow("11 Corvik") << 11 << "corvik.html";
        QTest::newRow("12 craftsperson") << 12 << "craftsperson.html";
        QTest::newRow("58 e-mail templates") << 58 << "email-messages.html";
        QTest::newRow("99 routing wizard") << 99 << "routing-rules.html";
        // A number without a page falls back to the contents, and so does 0.
        QTest::newRow("unknown") << 4711 << "index.html";
        QTest::newRow("zero") << 0 << "index.html";
    }
    void helpContexts()
    {
        QFETCH(int, context);
        QFETCH(QString, page);
        modHelp::mpHelpContext(nullptr, context);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(lastPage(), page);
        // The name alone is not enough; the page must exist as a file in the book.
        QVERIFY(QFileInfo(opened.last()).isFile());
        // A page name never leads out of the help folder.
        QCOMPARE(QFileInfo(modHelp::PagePath("../CMakeLists.txt")).fileName(), QString("index.html"));
    }

    void everyWindowHasAPageInTheBook()
    {
        // Without it, F1 in most windows opened the contents, and Options had no page at all.
        // Every window's constructor names a page of the book (HelpPages::SetPage).
        const QStringList withoutPage = {"frmHelp", "frmSplash"};
        const QDir source(QStringLiteral(TAVRIN_SOURCE_DIR));
        // Group 1 is the class name, and the back reference keeps to constructors. Group 2 is the
        // body, from a brace at the start of a line to the next closing brace at the start of a
        // line. A constructor written on one line, or with a semicolon before its brace, is not
        // matched and so goes unchecked.
        QRegularExpression ctor(QStringLiteral("^(frm\\w+)::\\1\\([^;]*?\\n\\{(.*?)\\n\\}"),
                                QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
        // Matches this exact spelling. A call that passes the page in a variable counts as
        // missing.
        QRegularExpression named(QStringLiteral("HelpPages::SetPage\\(this, QStringLiteral\\(\"([^\"]+)\"\\)\\)"));
        QStringList missing;
        int windows = 0;
        for (const QString& folder : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // These folders are passed over; of the others, just the files directly inside are
            // read, not deeper folders.
            if (folder == "tests" || folder == "schematool" || folder.startsWith("build"))
                continue;
            for (const QString& name : QDir(source.filePath(folder)).entryList({"frm*.cpp"})) {
                QFile file(source.filePath(folder + "/" + name));
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                for (auto it = ctor.globalMatch(text); it.hasNext();) {
                    const auto c = it.next();
                    if (withoutPage.contains(c.captured(1)))
                        continue;
                    ++windows;
                    const auto page = named.match(c.captured(2));
                    // A window fails in two ways: its constructor names no page, or the named page
                    // is not a file in the book.
                    if (!page.hasMatch()
                        || !QFileInfo(QDir(modHelp::HelpFolder()).filePath(page.captured(1))).isFile())
                        missing << c.captured(1);
                }
            }
        }
        // Guards the search itself. If the pattern stopped matching, the list of missing pages
        // would be empty and the test would pass without having looked at anything.
        QVERIFY(windows > 30);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
        // Every page the contents list is in the book.
        QFile index(QDir(modHelp::HelpFolder()).filePath("index.html"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(index.readAll());
        QRegularExpression link("href=\"([^\"]+)\"");
        // Each href must be a plain file name in the help folder. A web address or a target with
        // an anchor, such as page.html#part, would fail here.
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            QVERIFY2(QFileInfo(QDir(modHelp::HelpFolder()).filePath(target)).isFile(), qPrintable(target));
        }
    }

    void f1OpensTheDialogsPage()
    {
        modHelp::InstallF1Help();
        {
            frmLogin login;
            login.show();
            QVERIFY(QTest::qWaitForWindowActive(&login));
            // The key goes to the control with the focus, as a real press would, or to the dialog
            // itself when none has it. The page must therefore be found from a child control too.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &login, Qt::Key_F1);
            QCOMPARE(lastPage(), QString("login.html"));
        }
        {
            frmProjectOpen project;
            project.show();
            QVERIFY(QTest::qWaitForWindowActive(&project));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &project, Qt::Key_F1);
            QCOMPARE(lastPage(), QString("project-open.html"));
        }
        QCOMPARE(opened.size(), 2);   // one page per key press
    }

    void withoutABrowserTheHelpWindowShowsTheBook()
    {
        // Without it, Help/Contents, Help/Search and F1 did nothing and said nothing.
        auto m = makeMain();
        // The address is still recorded, but the result says that the start failed, and this sends
        // the help to its own window.
        platform::setShellOpenHook([this](const QString& a) {
            opened << a;
            return platform::ShellOpenResult{false, 31, QStringLiteral("No program is set up to open this address")};
        });
        // Asks for the window anew on each call, so it may be used only while one is open.
        const auto page = [] { return QFileInfo(frmHelp::Instance()->CurrentPage()).fileName(); };
        m->atbMain_ToolClick("mnuHelpContents");
        QVERIFY(frmHelp::Instance() && frmHelp::Instance()->isVisible());
        QCOMPARE(page(), QString("index.html"));
        // Tab 0 holds the contents and tab 1 the search, as the search command shows further down.
        QCOMPARE(frmHelp::Instance()->tabNav->currentIndex(), 0);
        QVERIFY(m->PanelText("Status").startsWith("No web browser could be started"));
        // The contents list the book's pages; choosing one shows it.
        QList<QListWidgetItem*> items = frmHelp::Instance()->lstContents->findItems("Work orders", Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // Raises the list's signal directly, in place of a double click or Enter on the entry.
        emit frmHelp::Instance()->lstContents->itemActivated(items.first());
        QCOMPARE(page(), QString("work-order.html"));
        // A context number, and the search over every page's words.
        modHelp::mpHelpContext(nullptr, 12);
        QCOMPARE(page(), QString("craftsperson.html"));
        m->atbMain_ToolClick("mnuHelpSearch");
        QCOMPARE(frmHelp::Instance()->tabNav->currentIndex(), 1);
        QStringList found;
        // Capitals and extra blanks in the query must make no difference to finding search.html.
        for (const frmHelp::Hit& h : frmHelp::Instance()->Search("CLEAR   results"))
            found << QFileInfo(h.path).fileName();
        QVERIFY2(found.contains("search.html") && !found.contains("login.html"), qPrintable(found.join(",")));
        QVERIFY(frmHelp::Instance()->Search("nosuchwordanywhere").isEmpty());
        // F1 in a dialog shows that dialog's page in the same window.
        modHelp::InstallF1Help();
        frmHelp* help = frmHelp::Instance();
        {
            frmLogin login;
            login.show();
            QVERIFY(QTest::qWaitForWindowActive(&login));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &login, Qt::Key_F1);
            // The same pointer shows that F1 reused the open window instead of making a second
            // one.
            QCOMPARE(frmHelp::Instance(), help);
            QCOMPARE(page(), QString("login.html"));
        }
        help->close();
        QApplication::processEvents();
        // Once the close has been processed Instance() gives null, so the next request has to
        // build a new window.
        QVERIFY(!frmHelp::Instance());
    }

    // Without it, the notice stayed on the status bar through every close-out
    // and assignment that followed, none of which writes a status text.
    void theNoBrowserNoticeGoesAfterAWhile()
    {
        auto m = makeMain();
        platform::setShellOpenHook([](const QString&) {
            return platform::ShellOpenResult{false, 31, QStringLiteral("No program is set up to open this address")};
        });
        const int kept = modHelp::giHelpNoticeMs;
        // Puts the global delay back on any way out, including a check that fails and returns
        // early.
        const auto restore = qScopeGuard([kept] { modHelp::giHelpNoticeMs = kept; });
        // A short delay of 50 ms, so the test need not wait out the normal one.
        modHelp::giHelpNoticeMs = 50;
        const QString notice = "No web browser could be started; the help is shown in Tavrin's help window.";
        m->SetPanelText("Status", "Ready.");
        // Given twice while it shows, it still gives back the text from before.
        m->atbMain_ToolClick("mnuHelpContents");
        m->atbMain_ToolClick("mnuHelpSearch");
        // The second notice finds the first one still showing. If it saved that as the earlier
        // text, "Ready." would never return.
        QCOMPARE(m->PanelText("Status"), notice);
        // Polls until the text changes, as the exact moment depends on the event loop.
        QTRY_COMPARE(m->PanelText("Status"), QString("Ready."));
        // A status text written while it shows stands.
        m->atbMain_ToolClick("mnuHelpContents");
        QCOMPARE(m->PanelText("Status"), notice);
        m->SetPanelText("Status", "Processing Search...");
        // 150 ms is three times the delay, so the notice's time is up and it had its chance to
        // overwrite the newer text.
        QTest::qWait(150);
        QCOMPARE(m->PanelText("Status"), QString("Processing Search..."));
        if (frmHelp* help = frmHelp::Instance())
            help->close();
    }

    void colorsToolAndClearAll()
    {
        auto m = makeMain();
        // Clear All resets the range label of the search window, so that window must be loaded.
        QVERIFY(frmSearch::Load()->Show());
        // Filled by hand in place of a database load: enabled, background 255, text 0.
        gaStatusColors = {StatusColorEntry{1, "R", "Requested", 255, 0}};
        StatusStyles::Add("R");
        // A known starting state, so the first click turns the state to true and the second back
        // to false.
        m->atbMain->SetState("mnuStatusCodeColorsOn", false);
        m->atbMain->Click("mnuStatusCodeColorsOn");   // down: colours off
        QCOMPARE(m->atbMain->Caption("mnuStatusCodeColorsOn"), QString("Turn Colors ON"));
        QCOMPARE(StatusStyles::Find("R")->back, 0xFFFFFFu);
        // The red comes back from gaStatusColors; turning the colours off changed the style and
        // not the stored entry.
        m->atbMain->Click("mnuStatusCodeColorsOn");
        QCOMPARE(m->atbMain->Caption("mnuStatusCodeColorsOn"), QString("Turn Colors OFF"));
        QCOMPARE(StatusStyles::Find("R")->back, 255u);

        gbRangeOn = true;
        frmSearch::Instance()->lblRange->setText("(Range Applied)");
        m->atbMain->Click("mnuClearAll");
        QVERIFY(!gbRangeOn);
        // The label does not simply go blank: it returns to the note about the login's filter.
        QCOMPARE(frmSearch::Instance()->lblRange->text(), modTavrin::LoginFilterNote());
        gaStatusColors.clear();
    }

    void sendEmailInDemoMode()
    {
        auto m = makeMain();
        gbDemoMode = true;
        // Enabled by hand, so the click reaches the command and the refusal comes from the command
        // itself.
        m->atbMain->SetEnabled("mnuFileSendEmail", true);
        m->atbMain->Click("mnuFileSendEmail");
        QCOMPARE(presenter->texts().size(), 1);
        QVERIFY(presenter->texts().first().startsWith("Sorry.  You cannot send an e-mail in public demo mode."));
    }

    // Without this, a modeless dialog on a record stayed open after Project
    // Close and went on working on the next project's database.
    void projectCloseClosesTheProjectsWindows()
    {
        auto m = makeMain();
        auto* a = new RecordDialog;
        // This dialog frees itself when it closes. The second one does not, so the test can still
        // look at it afterwards and deletes it at the end.
        a->setAttribute(Qt::WA_DeleteOnClose);
        a->show();
        ProjectWindows::Join(a);
        auto* b = new RecordDialog;
        b->refuse = true;   // its user cancels the save question
        b->show();
        ProjectWindows::Join(b);
        QCOMPARE(ProjectWindows::OpenCount(), 2);
        m->mpProjectClose();
        QApplication::processEvents();
        // The first window closed and left the list. The second refused, so it stays both open and
        // counted.
        QCOMPARE(ProjectWindows::OpenCount(), 1);
        QVERIFY(b->isVisible());
        b->refuse = false;
        // Logging out asks the remaining window again; now that it accepts, the list ends empty.
        m->mpLogout();
        QCOMPARE(ProjectWindows::OpenCount(), 0);
        delete b;
    }
};

QTEST_MAIN(TestCommands)
#include "tst_widget_commands.moc"

// The project dialog: the list, the "Schema" rule, "Default" engine types,
// opening by Enter, click, double click and the popup, the default project
// with "-cd" and "-clp", the empty list, version 14's preferences file, and
// the project globals an open sets.

#include "core/MainWindowLink.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "platform/odbcdsn.h"
#include "platform/registry.h"
#include "shell/frmMain.h"
#include "shell/frmProjectOpen.h"
#include "shell/modProjectFile.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ToolBarHost.h"
#include "tests/support/ProgramState.h"

#include <QFile>
#include <QHash>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// A main window stand-in: the status panels and a tool bar host with the
// tool the dialog enables.
class FakeMain : public MainWindowLink {
public:
    // The tool starts disabled, so setAsDefault() can tell that the dialog turned it on.
    // Registering at the end makes this object the main window that MainLink holds until the
    // destructor runs.
    FakeMain() : host(&widget)
    {
        host.AddTool(QStringLiteral("mnuDefaultClear"));
        host.SetEnabled(QStringLiteral("mnuDefaultClear"), false);
        MainLink::Register(this);
    }
    ~FakeMain() override { MainLink::Unregister(this); }
    void SetPanelText(const QString& key, const QString& text) override
    {
        panels[key] = text;
        // The map keeps the last text for a key, the history keeps each one in order. A "Status"
        // text that a later one replaces can thus still be checked.
        history << key + QLatin1Char('=') + text;
    }
    QString PanelText(const QString& key) const override { return panels.value(key); }
    ToolBarHost* ToolHost() override { return &host; }
    QMdiArea* MdiArea() override { return nullptr; }
    QWidget* MainWidget() override { return &widget; }

    // Must stay declared before the host: members are built in this order and destroyed in
    // reverse, and the host is constructed with this widget's address.
    QWidget widget;
    ToolBarHost host;
    QHash<QString, QString> panels;
    QStringList history;
};

const QString kDatabase = QStringLiteral("Software\\Halvern\\Tavrin\\Database");
// The key list() writes to. It carries the version number 12, which matches the gsAfmVersion that
// init() sets.
const QString kProjects12 = QStringLiteral("Software\\Archibus\\ARCHIBUS/FM 12\\Projects");

// Builds a project file with CRLF line ends. A null section leaves out the header and a null title
// leaves out the "Title=" line, while an empty but non-null title would still write "Title=" with
// nothing after it.
QByteArray projectText(const QString& section, const QString& title, const QString& type,
                       const QString& mode = QStringLiteral("Single-User"),
                       const QString& name = QStringLiteral("hq.db"))
{
    QString t;
    if (!section.isNull())
        t += QLatin1Char('[') + section + QStringLiteral("]\r\n");
    if (!title.isNull())
        t += QStringLiteral("Title=") + title + QStringLiteral("\r\n");
    t += QStringLiteral("Database Engine Type=") + type + QStringLiteral("\r\n");
    t += QStringLiteral("Database Engine=") + mode + QStringLiteral("\r\n");
    t += QStringLiteral("Database Server Name=\r\n");
    t += QStringLiteral("Database Directory=C:\\AFM12\\Projects\\") + section + QStringLiteral("\\\r\n");
    t += QStringLiteral("Database Name=") + name + QStringLiteral("\r\n");
    return t.toUtf8();
}

} // namespace

class tst_widget_projectopen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void caption();
    void listing_data();
    void listing();
    void emptyList();
    void enterBeforeClickOpensFirst();
    void clickThenOpen();
    void doubleClickOpens();
    void setAsDefault();
    void clearDefault_data();
    void clearDefault();
    void cmdLineProjectWins();
    void openGlobals_data();
    void openGlobals();
    void dataSourceWritten();
    void missingProjectFile();
    void version14_data();
    void version14();
    void version14WithoutFolder();
    void closeBox();
    void cancel();
    void engineSettings_data();
    void engineSettings();

private:
    // Writes a project file below C:\AFM12\Projects and returns its Windows path.
    QString project(const QString& file, const QByteArray& content);
    void list(const QString& valueName, const QString& path);

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    std::unique_ptr<FakeMain> main;
};

// The order matters. The environment comes first because the drive mapping points into it, the
// registry cache is reset once the environment is in place, and the globals get their values after
// ResetProgramState(), so the reset cannot undo them.
void tst_widget_projectopen::init()
{
    env = std::make_unique<testsupport::TestEnvironment>();
    // Maps drive C: to the folder "c" below the environment's root. C:\AFM12\Projects\a.prj is
    // then the file <root>/c/AFM12/Projects/a.prj, which is where project() writes.
    qputenv("TAVRIN_DRIVES", ("C=" + env->root() + "/c").toLocal8Bit());
    platform::registry::resetCache();
    presenter = std::make_unique<testsupport::ScriptedPresenter>();
    main = std::make_unique<FakeMain>();
    testsupport::ResetProgramState();
    modTavrin::SetCommandLine(QString());
    // The trailing space is part of the title, which is why caption() expects two spaces before
    // the dash.
    gsAppTitle = QStringLiteral("Tavrin ");
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gsAfmVersion = QStringLiteral("12");
    gsAfmPath = QStringLiteral("C:\\AFM12\\");
}

void tst_widget_projectopen::cleanup()
{
    main.reset();
    presenter.reset();
    qunsetenv("TAVRIN_DRIVES");
    env.reset();
    platform::registry::resetCache();
}

// The name is relative to the Projects folder and may hold forward slashes: "HQ/hq.prj" is written
// below the root and returned as C:\AFM12\Projects\HQ\hq.prj. The copy is needed because replace()
// changes the string it is called on.
QString tst_widget_projectopen::project(const QString& file, const QByteArray& content)
{
    env->writeFile(QStringLiteral("c/AFM12/Projects/") + file, content);
    return QStringLiteral("C:\\AFM12\\Projects\\") + QString(file).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// Adds one project to the version 12 registry list. Value names must differ within a test, or the
// second call overwrites the first. A failing QVERIFY here leaves this helper only; the calling
// test runs on, already marked as failed.
void tst_widget_projectopen::list(const QString& valueName, const QString& path)
{
    QVERIFY(platform::registry::setValue(platform::registry::Root::CurrentUser, kProjects12, valueName,
                                         platform::registry::TypeSz, platform::registry::stringData(path)));
}

void tst_widget_projectopen::caption()
{
    // One listed project keeps the constructor off the empty list path, where Open is disabled and
    // a message is shown.
    list("HQ", project("hq.prj", projectText("HQ", "HQ", "SQLite")));
    frmProjectOpen dlg;
    QCOMPARE(dlg.windowTitle(), QString("Tavrin  - Open Project"));
    QCOMPARE(dlg.cmdOpen->text(), QString("&Open"));
    QVERIFY(dlg.cmdOpen->isDefault());
}

void tst_widget_projectopen::listing_data()
{
    QTest::addColumn<QStringList>("files");      // "name|section|title|type", title "-" for none
    QTest::addColumn<QString>("defaultType");    // stored "Default Type"; "-" for none
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("engines of the platform and of ARCHIBUS")
        << QStringList{"a|A|Alpha|SQLite", "b|B|Beta|PostgreSQL", "c|C|Gamma|Oracle", "d|D|Delta|Microsoft SQL Server",
                       "e|E|Eps|Sybase SQL Anywhere", "f|F|Phi|Adaptive Server Anywhere"}
        << "-" << QStringList{"Alpha", "Beta", "Gamma", "Delta", "Eps", "Phi"};
    // Without the rule the ARCHIBUS schema project would be offered as a project.
    QTest::newRow("Schema never, schema yes")
        << QStringList{"a|A|Schema|SQLite", "b|B|schema|SQLite"} << "-" << QStringList{"schema"};
    // The stored type decides whether a "Default" project is listed. With no stored value it
    // appears; the next row stores "DB2" and expects an empty list.
    QTest::newRow("Default with no Default Type is Sybase")
        << QStringList{"a|A|Dflt|Default"} << "-" << QStringList{"Dflt"};
    QTest::newRow("Default with a foreign Default Type")
        << QStringList{"a|A|Dflt|Default"} << "DB2" << QStringList{};
    // Here "-" becomes a null title, so project b has no "Title=" line at all. It is left out
    // although its engine is known.
    QTest::newRow("unknown type and empty title")
        << QStringList{"a|A|Other|DB2", "b|B|-|SQLite", "c|C|Fine|SQLite"} << "-" << QStringList{"Fine"};
    QTest::newRow("missing file skipped")
        << QStringList{"a|A|One|SQLite", "missing", "c|C|Three|SQLite"} << "-" << QStringList{"One", "Three"};
    // Two values naming the same project file list it once.
    QTest::newRow("same file twice")
        << QStringList{"a|A|One|SQLite", "a|A|One|SQLite"} << "-" << QStringList{"One"};
}

// Each entry becomes a file and a registry value, then the constructed dialog's rows are compared
// with the expected titles, including their order.
void tst_widget_projectopen::listing()
{
    QFETCH(QStringList, files);
    QFETCH(QString, defaultType);
    QFETCH(QStringList, titles);
    // With "-" nothing is stored, which differs from storing an empty type.
    if (defaultType != "-")
        modRegfunctions::SetRegValue(kDatabase, "Default Type", defaultType, 1);
    int n = 0;
    for (const QString& f : files) {
        // Counted before the "missing" branch, so each entry gets its own value name. The row with
        // the missing file writes P1, P2 and P3, and only P2 points to a file that does not exist.
        ++n;
        if (f == "missing") {
            list(QString("P%1").arg(n), "C:\\AFM12\\Projects\\nowhere.prj");
            continue;
        }
        const QStringList p = f.split('|');
        const QString path = project(p[0] + ".prj", projectText(p[1], p[2] == "-" ? QString() : p[2], p[3]));
        // For the "same file twice" row, P1 and P2 both hold the path of a.prj, so the repetition
        // is in the registry and not on disk.
        list(QString("P%1").arg(n), path);
    }
    frmProjectOpen dlg;
    QStringList shown;
    for (int i = 0; i < dlg.lstvProjects->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = dlg.lstvProjects->topLevelItem(i);
        shown << it->text(0);
        QCOMPARE(it->text(1), frmProjectOpen::KeyOf(it));   // the "Path" sub-item is the key
    }
    QCOMPARE(shown, titles);
    QCOMPARE(dlg.cmdOpen->isEnabled(), !titles.isEmpty());
}

void tst_widget_projectopen::emptyList()
{
    modRegfunctions::SetRegValue(kDatabase, "Default Project", "", 1);
    // The registry does name a project, but its title is "Schema". The list is therefore empty
    // because of the rule and not for want of entries.
    list("X", project("s.prj", projectText("S", "Schema", "SQLite")));
    frmProjectOpen dlg;
    QCOMPARE(presenter->shown.size(), 1);
    QCOMPARE(presenter->last().text,
             QString("There are no projects defined.\r\rUse ARCHIBUS/FM to define at least one project.\r"));
    QVERIFY(!dlg.cmdOpen->isEnabled());
    QVERIFY(platform::registry::value(platform::registry::Root::CurrentUser, kDatabase, "Default Project"));
    // The fallback "x" separates a stored empty value from a missing one: a missing value would
    // come back as "x".
    QCOMPARE(modRegfunctions::GetRegValue(kDatabase, "Default Project", "x").toString(), QString());
    // With Open disabled, Enter in the list opens nothing.
    QTest::keyClick(dlg.lstvProjects, Qt::Key_Return);
    QVERIFY(!dlg.bOpened);
    QVERIFY(gsDSN.isEmpty());
}

// Enter is pressed with no row chosen, and the first project must open. The dialog then closes
// itself from its timer, so the test runs the real modal loop.
void tst_widget_projectopen::enterBeforeClickOpensFirst()
{
    list("A", project("a.prj", projectText("FIRST", "First", "SQLite")));
    list("B", project("b.prj", projectText("SECOND", "Second", "SQLite")));
    // The static interval is read while the dialog is constructed. It can go back to 1000 straight
    // afterwards without changing this dialog's 50 ms, and later dialogs get the usual value.
    frmProjectOpen::iTimerInterval = 50;   // the tick, shortened
    frmProjectOpen dlg;
    frmProjectOpen::iTimerInterval = 1000;
    QCOMPARE(dlg.Timer1->interval(), 50);
    QVERIFY(!dlg.bFoundDefault);
    testsupport::ModalAnswers answers;
    // Registered before exec(), which blocks. The answer runs inside the modal loop, where the key
    // press can reach the shown dialog.
    answers.on<frmProjectOpen>([](frmProjectOpen* d) { QTest::keyClick(d->lstvProjects, Qt::Key_Return); });
    bool timerFired = false;
    // A second connection to the dialog's own timer. It records that the timer fired, which the
    // return code alone would not show.
    connect(dlg.Timer1, &QTimer::timeout, this, [&] { timerFired = true; });
    const int rc = dlg.exec();
    QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
    QCOMPARE(rc, int(QDialog::Accepted));
    QVERIFY2(timerFired, "the dialog was not closed by its timer");
    QVERIFY(!dlg.bCancel);
    // The name is "Afm", the version, an underscore and the file's section: "12" and "FIRST" give
    // Afm12_FIRST. The title "First" plays no part.
    QCOMPARE(gsDSN, QString("Afm12_FIRST"));
    QCOMPARE(gsDbEngine, QString("SQLITE"));
    // Looked up in the history because "Opening Project..." replaces this text in the same panel.
    QVERIFY(main->history.contains("Status=Choose a project to open."));
    QVERIFY(main->history.contains("Status=Opening Project..."));
}

void tst_widget_projectopen::clickThenOpen()
{
    list("A", project("a.prj", projectText("FIRST", "First", "SQLite")));
    const QString second = project("b.prj", projectText("SECOND", "Second", "SQLite"));
    list("B", second);
    frmProjectOpen dlg;
    // Shown first so that the rows are laid out and visualItemRect() gives a real position. The
    // click goes to the viewport, since that is the widget of an item view that receives mouse
    // events.
    dlg.show();
    QTreeWidgetItem* it = dlg.lstvProjects->topLevelItem(1);
    QTest::mouseClick(dlg.lstvProjects->viewport(), Qt::LeftButton, {},
                      dlg.lstvProjects->visualItemRect(it).center());
    QCOMPARE(dlg.sCurrent, second);
    QVERIFY(!dlg.bOpened);   // a click opens nothing
    dlg.cmdOpen->click();
    QVERIFY(dlg.bOpened);
    QCOMPARE(gsDSN, QString("Afm12_SECOND"));
    // Opening does not close the dialog at once; it starts the timer that does. No event loop runs
    // here, so the timer is still waiting.
    QVERIFY(dlg.Timer1->isActive());
}

void tst_widget_projectopen::doubleClickOpens()
{
    list("A", project("a.prj", projectText("FIRST", "First", "SQLite")));
    list("B", project("b.prj", projectText("SECOND", "Second", "SQLite")));
    frmProjectOpen dlg;
    dlg.lstvProjects->setCurrentItem(dlg.lstvProjects->topLevelItem(1));
    // The slot is called directly, without mouse events. The current item set just above is what
    // makes it open the second project and not the first.
    dlg.lstvProjects_DblClick();
    QCOMPARE(gsDSN, QString("Afm12_SECOND"));
}

// Stores a default from the popup in one dialog, then constructs a second one to see the stored
// value used. The inner block destroys the first dialog before the second is made.
void tst_widget_projectopen::setAsDefault()
{
    list("A", project("a.prj", projectText("FIRST", "First", "SQLite")));
    const QString second = project("b.prj", projectText("SECOND", "Second", "SQLite"));
    list("B", second);
    {
        frmProjectOpen dlg;
        dlg.show();
        QTreeWidgetItem* it = dlg.lstvProjects->topLevelItem(1);
        // A right press on the second row must both make it the current project and bring up the
        // popup, so one event is checked for two effects.
        QTest::mousePress(dlg.lstvProjects->viewport(), Qt::RightButton, {},
                          dlg.lstvProjects->visualItemRect(it).center());
        QCOMPARE(dlg.sCurrent, second);
        QVERIFY(dlg.atbOpen->Menu("rtcOpen")->isVisible());
        QCOMPARE(dlg.atbOpen->Caption("mnuSetDefault"), QString("Set as default"));
        QVERIFY(dlg.atbOpen->Click("mnuSetDefault"));
        // Click() ran the command by its key and not through the visible menu, so the popup is put
        // away by hand before the dialog is left.
        dlg.atbOpen->Menu("rtcOpen")->hide();
        QVERIFY(main->host.IsEnabled("mnuDefaultClear"));
        QCOMPARE(modRegfunctions::GetRegValue(kDatabase, "Default Project", "").toString(), second);
        QVERIFY(!dlg.bOpened);   // "Set as default" opens nothing
    }
    // The next start opens the default project without showing the dialog.
    gsDSN.clear();
    frmProjectOpen next;
    QVERIFY(next.bFoundDefault);
    QVERIFY(next.bOpened);
    QCOMPARE(gsDSN, QString("Afm12_SECOND"));
}

// Both "-cd" and "-CD" count, but the mixed "-Cd" does not, so the match is not simply case-blind.
void tst_widget_projectopen::clearDefault_data()
{
    QTest::addColumn<QString>("cmdLine");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("-cd") << "-dm -cd" << true;
    QTest::newRow("-CD") << "-CD" << true;
    // An option inside a quoted value is part of the value, not an option.
    QTest::newRow("inside a value") << "-tl 'C:\\logs\\a-cd.log'" << false;
    QTest::newRow("-Cd is not it") << "-Cd" << false;
    QTest::newRow("none") << "" << false;
}

void tst_widget_projectopen::clearDefault()
{
    QFETCH(QString, cmdLine);
    QFETCH(bool, cleared);
    list("A", project("a.prj", projectText("FIRST", "First", "SQLite")));
    const QString second = project("b.prj", projectText("SECOND", "Second", "SQLite"));
    list("B", second);
    modRegfunctions::SetRegValue(kDatabase, "Default Project", second, 1);
    modTavrin::SetCommandLine(cmdLine);
    frmProjectOpen dlg;
    QCOMPARE(dlg.bFoundDefault, !cleared);
    QCOMPARE(modRegfunctions::GetRegValue(kDatabase, "Default Project", "").toString(),
             cleared ? QString() : second);
    // The list is filled only when no default is found. With "-dm -cd" the stored path becomes
    // empty and both projects are listed; without the option the default opens and the list stays
    // at 0 rows.
    QCOMPARE(dlg.lstvProjects->topLevelItemCount(), cleared ? 2 : 0);
}

// Two different projects compete, one stored as the default and one given for the command line.
// Neither is in the registry list, so the dialog can reach them by their paths alone.
// bFoundDefault is true for a command line project as well.
void tst_widget_projectopen::cmdLineProjectWins()
{
    const QString first = project("a.prj", projectText("FIRST", "First", "SQLite"));
    const QString second = project("b.prj", projectText("SECOND", "Second", "SQLite"));
    modRegfunctions::SetRegValue(kDatabase, "Default Project", second, 1);
    gsCmdLineProject = first;
    frmProjectOpen dlg;
    QVERIFY(dlg.bFoundDefault);
    QCOMPARE(gsDSN, QString("Afm12_FIRST"));
}

void tst_widget_projectopen::openGlobals_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("engineNumber");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("dsn");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("dbName");

    // Section A holds no keys and B holds them all, giving Afm12_B. The file has no "Database
    // Name" line, so the name is expected to be empty.
    QTest::newRow("two sections: the last names the source")
        << "12" << 0 << QByteArray("[A]\r\n[B]\r\nTitle=T\r\nDatabase Engine Type=SQLite\r\nDatabase Engine=Single-User\r\n")
        << "Afm12_B" << "SQLITE" << "";
    QTest::newRow("no section")
        << "12" << 0 << QByteArray("Title=T\r\nDatabase Engine Type=SQLite\r\nDatabase Engine=Single-User\r\n")
        << "Afm12_" << "SQLITE" << "";
    // The name "hq,old.db" is expected as "hq": the comma and what follows it are dropped.
    QTest::newRow("name cut at a comma")
        << "12" << 0 << projectText("N", "T", "SQLite", "Single-User", "hq,old.db") << "Afm12_N" << "SQLITE" << "hq";
    // The same engine number gives a different code by version: 2 is SYB_RT under 11 and ASA_RT
    // under 12.
    QTest::newRow("Default, ARCHIBUS 11, number 2") << "11" << 2 << projectText("D", "T", "Default")
                                                    << "Afm11_D" << "SYB_RT" << "hq.db";
    QTest::newRow("Default, ARCHIBUS 12, number 2") << "12" << 2 << projectText("D", "T", "Default")
                                                    << "Afm12_D" << "ASA_RT" << "hq.db";
    // No engine code: the code of the project opened before stays.
    QTest::newRow("Default, ARCHIBUS 14 stays") << "14" << 2 << projectText("D", "T", "Default")
                                                << "Afm14_D" << "PREV" << "hq.db";
    // Oracle has a code for multi-user projects only. Single-user sets none, so the seeded "PREV"
    // remains, while the data source name is still set.
    QTest::newRow("Oracle single-user") << "12" << 0 << projectText("O", "T", "Oracle") << "Afm12_O" << "PREV" << "hq.db";
    QTest::newRow("PostgreSQL") << "12" << 0 << projectText("P", "T", "PostgreSQL", "Multi-User", "hq")
                                << "Afm12_P" << "PGSQL" << "hq";
    QTest::newRow("Oracle multi-user") << "12" << 0 << projectText("O", "T", "Oracle", "Multi-User")
                                       << "Afm12_O" << "ORACLE" << "hq.db";
}

// The file is handed over as the command line project, so the constructor opens it and the globals
// can be read at once.
void tst_widget_projectopen::openGlobals()
{
    QFETCH(QString, version);
    QFETCH(int, engineNumber);
    QFETCH(QByteArray, file);
    gsAfmVersion = version;
    giAfmDbEngineType = qint16(engineNumber);
    // Seeded with values no project file contains. "PREV" shows when the engine code was left
    // alone, and "old server" shows when the server was not overwritten.
    gsDbEngine = QStringLiteral("PREV");
    gsDbServer = QStringLiteral("old server");
    gsCmdLineProject = project("x.prj", file);
    frmProjectOpen dlg;
    QVERIFY(dlg.bOpened);
    QTEST(gsDSN, "dsn");
    QTEST(gsDbEngine, "engine");
    QTEST(gsDbName, "dbName");
    QCOMPARE(gsDbServer, QString());   // always overwritten
}

// Follows an open through to the data source on disk, using a project file in a subfolder of
// Projects.
void tst_widget_projectopen::dataSourceWritten()
{
    gsCmdLineProject = project("HQ/hq.prj", projectText("HQ", "HQ", "SQLite"));
    frmProjectOpen dlg;
    QVERIFY(dlg.bOpened);
    QCOMPARE(gsDSN, QString("Afm12_HQ"));
    // The directory lost its trailing backslash and was translated to this machine.
    QCOMPARE(platform::odbc::userDataSourceValue("Afm12_HQ", "Database"),
             env->root() + "/c/AFM12/Projects/HQ/hq.db");
    QFile ini(env->odbcIni());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    QVERIFY(text.contains("[Afm12_HQ]"));
    QVERIFY2(!text.contains("PWD", Qt::CaseInsensitive), qPrintable(text));   // no password in a data source
}

void tst_widget_projectopen::missingProjectFile()
{
    modRegfunctions::SetRegValue(kDatabase, "Default Project", "C:\\AFM12\\Projects\\gone.prj", 1);
    // Set beforehand to show that a failed open leaves the earlier data source name as it was.
    gsDSN = QStringLiteral("Afm12_BEFORE");
    frmProjectOpen dlg;
    QVERIFY(dlg.bFoundDefault);   // the chain goes on all the same
    QVERIFY(!dlg.bOpened);
    QVERIFY(dlg.sCurrent.isEmpty());
    QVERIFY(!dlg.Timer1->isActive());
    QCOMPARE(presenter->shown.size(), 1);
    QCOMPARE(presenter->last().text,
             QString("Application Error:\r\rUnable to find the or default project or database engine.  Use "
                     "File/Project/Default Project/Clear.\rProcedure: Open Project\r\rCode: 0"));
    QCOMPARE(gsDSN, QString("Afm12_BEFORE"));
}

void tst_widget_projectopen::version14_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("preferences file") << true;
    QTest::newRow("folder without the file") << false;
}

// Under version 14 the projects come from the preferences file in the application data folder, so
// list() is not used here. Without that file the folder is still created: a missing folder is a
// different case, which version14WithoutFolder() covers.
void tst_widget_projectopen::version14()
{
    QFETCH(bool, withFile);
    gsAfmVersion = QStringLiteral("14");
    const QString a = project("a.prj", projectText("A", "Alpha", "SQLite"));
    const QString b = project("b.prj", projectText("B", "Beta", "PostgreSQL", "Multi-User"));
    if (withFile)
        env->writeFile("appdata/archibus/afmuserpreferences.ini",
                       ("[Projects]\r\nproject1=" + a + "\r\nproject2=" + b + "\r\n").toUtf8());
    else
        QDir().mkpath(env->appDataDir() + "/archibus");
    frmProjectOpen dlg;
    QCOMPARE(dlg.lstvProjects->topLevelItemCount(), withFile ? 2 : 0);
    if (withFile) {
        QCOMPARE(dlg.lstvProjects->topLevelItem(0)->text(0), QString("Alpha"));
        QVERIFY(presenter->shown.isEmpty());
    } else {
        QCOMPARE(presenter->last().text,
                 QString("There are no projects defined.\r\rUse ARCHIBUS/FM to define at least one project.\r"));
        QVERIFY(!dlg.cmdOpen->isEnabled());
    }
}

void tst_widget_projectopen::version14WithoutFolder()
{
    gsAfmVersion = QStringLiteral("14");
    testsupport::EndProgramTrap trap;
    // The constructor itself ends the program, and the trap turns that into an exception the test
    // can catch. The declaration stands inside the macro because the dialog is never fully
    // constructed.
    QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, frmProjectOpen dlg);
    QCOMPARE(presenter->last().text,
             QString("There are no projects defined.\r\rUse ARCHIBUS/FM 14 (or greater) to define at least one "
                     "project for the user currently logged-in.\r"));
}

// Three dialogs in turn meet the close box in different states. The project is listed only after
// the first block, so the first dialog finds an empty list. The trap stays in force for the whole
// test.
void tst_widget_projectopen::closeBox()
{
    testsupport::EndProgramTrap trap;
    {
        // Nothing to open: the close box ends the program.
        frmProjectOpen dlg;
        dlg.show();
        QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, dlg.close());
    }
    list("A", project("a.prj", projectText("FIRST", "First", "SQLite")));
    {
        // A project clicked but not opened: closing counts as Cancel, so the
        // chain does not connect with the globals of an earlier project.
        frmProjectOpen dlg;
        dlg.show();
        dlg.lstvProjects_Click();
        QVERIFY(!dlg.sCurrent.isEmpty());
        dlg.close();
        QVERIFY(dlg.bCancel);
    }
    {
        // After a successful open the close box just closes.
        frmProjectOpen dlg;
        dlg.show();
        dlg.cmdOpen->click();
        dlg.close();
        QVERIFY(!dlg.bCancel);
        QVERIFY(!dlg.isVisible());
    }
}

// Cancel is clicked inside the modal loop. The project is listed but never opened, so the data
// source name stays empty.
void tst_widget_projectopen::cancel()
{
    list("A", project("a.prj", projectText("FIRST", "First", "SQLite")));
    frmProjectOpen dlg;
    testsupport::ModalAnswers answers;
    answers.on<frmProjectOpen>([](frmProjectOpen* d) { d->cmdCancel->click(); });
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    QVERIFY(answers.done());
    QVERIFY(dlg.bCancel);
    QVERIFY(gsDSN.isEmpty());
}

void tst_widget_projectopen::engineSettings_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("stored");          // a stored ASA_RT value, or empty
    QTest::addColumn<QString>("defaultProject");  // the stored default project, or empty
    QTest::addColumn<QString>("asaRt");
    QTest::addColumn<QString>("asaMu");
    QTest::newRow("11: the 6.0 engines") << "11" << "" << "" << "C:\\AFM12\\Wsql\\rteng6.exe  -c 10M -gp 4096"
                                         << "C:\\AFM12\\Wsql\\dbcli6.exe";
    QTest::newRow("12: the 7.0 engines") << "12" << "" << "" << "C:\\AFM12\\Wsql\\rteng7.exe  -c 10M -gp 4096"
                                         << "C:\\AFM12\\Wsql\\dbcli7.exe";
    QTest::newRow("14: the 7.0 engines") << "14" << "" << "C:\\x.prj" << "C:\\AFM12\\Wsql\\rteng7.exe  -c 10M -gp 4096"
                                         << "C:\\AFM12\\Wsql\\dbcli7.exe";
    // A stored value replaces the built command for its own code only: ASA_RT is taken as stored,
    // and ASA_MU is still built from the path.
    QTest::newRow("a stored value wins") << "12" << "D:\\eng.exe -x" << "C:\\x.prj" << "D:\\eng.exe -x"
                                         << "C:\\AFM12\\Wsql\\dbcli7.exe";
}

void tst_widget_projectopen::engineSettings()
{
    QFETCH(QString, version);
    QFETCH(QString, stored);
    QFETCH(QString, defaultProject);
    gsAfmVersion = version;
    if (!stored.isEmpty())
        modRegfunctions::SetRegValue(gsRegKey + "\\Engines", "ASA_RT", stored, 1);
    // With no default project an empty value is written, not left out, so Clear must stay disabled
    // for a value that exists but is empty.
    modRegfunctions::SetRegValue(kDatabase, "Default Project", defaultProject, 1);
    {
        frmMain m;
        // Without the load turning it off, Clear would be offered with no default project.
        QVERIFY(!m.atbMain->IsEnabled("mnuDefaultClear"));
        m.LoadEngineSettings();
        QTEST(gsEngineCmd.value("ASA_RT"), "asaRt");
        QTEST(gsEngineCmd.value("ASA_MU"), "asaMu");
        // Six commands are loaded in total; the test compares the text of two of them. Adding an
        // engine means changing this number.
        QCOMPARE(gsEngineCmd.size(), 6);
        // A stored default project makes File/Project/Default Project/Clear available at start.
        QCOMPARE(m.atbMain->IsEnabled("mnuDefaultClear"), !defaultProject.isEmpty());
    }
    MainLink::Register(main.get());
}

QTEST_MAIN(tst_widget_projectopen)
#include "tst_widget_projectopen.moc"

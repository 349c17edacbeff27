// The schema tool's project list, data-source chooser, help and log windows,
// and the all-projects run over the project list (versions 12 and 14).
#include "core/cRegistry.h"
#include "core/modRegfunctions.h"
#include "platform/ui.h"
#include "schematool/cDBado.h"
#include "schematool/cFile.h"
#include "schematool/dlgHelp.h"
#include "schematool/frmDSNSelect.h"
#include "schematool/frmProjectOpen.h"
#include "schematool/frmSchemaUpdate.h"
#include "schematool/frmViewLog.h"
#include "schematool/modSchemaUpdate.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/RichTextBox.h"
#include "widgets/ToolBarHost.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QRadioButton>
#include <QtTest>

using namespace rst;
using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

// The tests seed "Default Type" and "Default Project" under this key and read back what the dialog
// wrote there.
const QString kDatabase = "Software\\Halvern\\Tavrin\\Database";

// The values of one project file. The name serves as both the file name and the title, and the
// mode is written under "Database Engine", while the type goes under "Database Engine Type".
struct ProjectFile {
    QString name;
    QString type;
    QString mode;
};

} // namespace

// These members live for the whole class, so init() has to clear what one test leaves for the
// next. env is declared first and is therefore built before the other members and destroyed after
// them.
class TestProjectDialogs : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;
    testsupport::ScriptedPresenter boxes;
    testsupport::EndProgramTrap trap;
    QTemporaryDir programDir;

    // Returns the path of the file written. The extra text follows the last [Global] line, so it
    // must open with its own section header or its keys would fall into [Global].
    QString writeProject(const ProjectFile& p, const QString& extra = QString())
    {
        return env.writeFile("afm/" + p.name + ".apj", ("[Global]\r\nTitle=" + p.name + "\r\nDatabase Engine Type=" + p.type
                                                        + "\r\nDatabase Engine=" + p.mode + "\r\n" + extra)
                                                           .toUtf8());
    }
    // Writes the values Project1, Project2 and so on, in the order of the paths. Root key, section
    // and type are set once; only the value name and the value change in the loop. Higher numbers
    // from an earlier call are not removed, which is left to clearProjects().
    void registerProjects12(const QStringList& paths)
    {
        cRegistry reg;
        reg.setClassKey(HKEY_CURRENT_USER);
        reg.setSectionKey("Software\\Archibus\\ARCHIBUS/FM 12\\Projects");
        reg.setValueType(1);
        for (int i = 0; i < paths.size(); ++i) {
            reg.setValueKey(QString("Project%1").arg(i + 1));
            reg.setValue(paths[i]);
        }
    }
    // Reads the first column from top to bottom, so comparisons with the result check the order of
    // the list as well as its content.
    static QStringList titles(const frmProjectOpen& d)
    {
        QStringList out;
        for (int i = 0; i < d.lstvProjects->topLevelItemCount(); ++i)
            out << d.lstvProjects->topLevelItem(i)->text(0);
        return out;
    }
    // Empties both places a project list comes from: the registry for version 12 and the
    // preferences folder for version 14. removeRecursively() deletes the registry folder itself,
    // so it is made again for the next write.
    void clearProjects()
    {
        QDir(env.registryDir()).removeRecursively();
        QDir().mkpath(env.registryDir());
        QDir(env.appDataDir() + "/archibus").removeRecursively();
    }

private slots:
    void initTestCase()
    {
        // The program looks for its own files in this folder; the compatibility databases and the
        // help text are placed there.
        qputenv("TAVRIN_RST_DIR", programDir.path().toLocal8Bit());
        // System data sources of our own: a copy of the drivers and a test odbc.ini.
        const QString sys = env.root() + "/odbcsys";
        QDir().mkpath(sys);
        QFile::copy("/etc/odbcinst.ini", sys + "/odbcinst.ini");
        QFile drivers(sys + "/odbcinst.ini");
        QVERIFY(drivers.open(QIODevice::Append));
        // Only the names of these drivers matter. The libraries do not exist, so nothing in these
        // tests can connect through them; they serve to classify data sources by driver name.
        drivers.write("\n[ODBC Driver 17 for SQL Server]\nDriver=/nonexistent/libmsodbcsql.so\n"
                      "\n[Oracle 19 ODBC driver]\nDriver=/nonexistent/libsqora.so\n");
        drivers.close();
        QFile sysIni(sys + "/odbc.ini");
        QVERIFY(sysIni.open(QIODevice::WriteOnly));
        // Each entry serves one case: Warehouse is known by its driver, OracleSales only by its
        // own name, Finance has an empty ServerName beside a filled SERVER, and Shared appears
        // again in the user's file.
        sysIni.write("[Warehouse]\nDriver=ODBC Driver 17 for SQL Server\nServer=whsrv\nDatabase=wh\n"
                     "[OracleSales]\nDriver=SQLite3\nDatabase=/tmp/x.db\n"
                     "[Finance]\nDriver=Oracle 19 ODBC driver\nServerName=\nSERVER=finsrv\n"
                     "[Shared]\nDriver=SQLite3\nDatabase=/tmp/y.db\n");
        sysIni.close();
        // unixODBC takes the folder of the system odbc.ini and odbcinst.ini from this variable,
        // which keeps the machine's own data sources out of the tests.
        qputenv("ODBCSYSINI", sys.toLocal8Bit());
        QFile user(env.odbcIni());
        QVERIFY(user.open(QIODevice::WriteOnly));
        user.write("[Shared]\nDriver=SQLite3\nDatabase=/tmp/z.db\n");
        user.close();
        for (const char* name : {"TVNArchibusCompatibility.db", "TVNOrlithCompatibility.db"}) {
            // Where the build folder has no such database to copy, an empty file is made, so that
            // both names exist.
            if (!QFile::copy(QString(TAVRIN_BINARY_DIR) + "/bin/" + name, programDir.filePath(name))) {
                QFile f(programDir.filePath(name));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
    }
    void init()
    {
        // Tests set globals such as gsAfmVersion and gbUpdateAllProjects; without the reset they
        // would reach into the next test.
        modSchemaUpdate::ResetGlobals();
        boxes.clear();
        clearProjects();
    }
    void cleanup()
    {
        // Several tests point this at a window on the stack and set it back to null before they
        // end, so that nothing is deleted twice here. Deleting null does nothing.
        delete gfrmSchemaUpdate;
        gfrmSchemaUpdate = nullptr;
    }

    void version12List()
    {
        gsAfmVersion = "12";
        modRegfunctions::SetRegValue(kDatabase, "Default Type", "Adaptive Server Anywhere");
        registerProjects12({writeProject({"Runtime", "Sybase SQL Anywhere", "Single-User"}),
                            writeProject({"Authoring", "Sybase SQL Anywhere", "Single-User/Authoring"}),
                            writeProject({"Schema", "Oracle", "Multi-User"}),
                            writeProject({"Defaulted", "Default", "Multi-User"}),
                            writeProject({"Local", "SQLite", "Single-User/Authoring"})});
        frmProjectOpen d;
        QCOMPARE(gaProjects.size(), 6);  // entry 0 empty, every project read
        // Runtime is left out for its plain single-user mode. Schema is left out although it is
        // multi-user, and its engine is not the reason: setAsDefault() finds an Oracle multi-user
        // project in the list. The rest keep the order of registration.
        QCOMPARE(titles(d), (QStringList{"Authoring", "Defaulted", "Local"}));
        // Entry 0 is empty, so the fourth registered project, Defaulted, is entry 4. Its type
        // "Default" has been replaced by the "Default Type" set in the registry above.
        QCOMPARE(gaProjects[4].engineType, QString("Adaptive Server Anywhere"));
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(d.cmdOpen->isEnabled());
    }

    void version12Empty()
    {
        gsAfmVersion = "12";
        // A stale default, planted so that the last check can show it is cleared when no project
        // exists.
        modRegfunctions::SetRegValue(kDatabase, "Default Project", "/old/default.apj");
        frmProjectOpen d;
        QCOMPARE(boxes.texts().size(), 2);
        QCOMPARE(boxes.texts()[0], QString("There are no projects defined.\r\rQuick Help: Use ARCHIBUS to define at lease one project.\r"));
        QVERIFY(boxes.texts()[1].contains("Note: This tool can only update single-user/authoring or multi-user projects."));
        QVERIFY(!d.cmdOpen->isEnabled());
        // The fallback "x" would come back if the value were missing, so an empty result means
        // that it is still there but blank.
        QCOMPARE(modRegfunctions::GetRegValue(kDatabase, "Default Project", "x").toString(), QString());
    }

    void version14List()
    {
        gsAfmVersion = "14";
        const QString a = writeProject({"Runtime14", "Sybase SQL Anywhere", "Single-User"});
        const QString b = writeProject({"Schema", "Oracle", "Multi-User"});
        const QString c = writeProject({"Other", "Informix", "Multi-User"});
        // The third line names a file that does not exist and has no key. It must be passed over
        // without a message and without ending the reading, since project3 follows it.
        env.writeFile("appdata/archibus/afmuserpreferences.ini",
                      ("project1=" + a + "\r\nproject2=" + b + "\r\n/no/such/file.apj\r\nproject3=" + c + "\r\n").toUtf8());
        frmProjectOpen d;
        QCOMPARE(titles(d), QStringList{"Runtime14"});  // runtime projects are listed from 14 on
        QVERIFY(boxes.shown.isEmpty());
        // The project table is filled too.
        QCOMPARE(gaProjects.size(), 2);
        // On 14 the table holds only the listed project after the empty entry 0, hence size 2. On
        // 12 it holds every project read, whether listed or not.
        QCOMPARE(gaProjects[1].path, a);
    }

    void version14WithoutPreferences()
    {
        gsAfmVersion = "14";
        // The constructor itself ends the program, so the declaration is the statement under test.
        // init() has removed the preferences folder, which leaves no file to read.
        QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, frmProjectOpen d);
        // value(0) gives an empty string if no message was shown, so the check fails instead of
        // reading past the end of the list.
        QVERIFY(boxes.texts().value(0).contains("for the user currently logged-in."));
    }

    void cancelKeepsTheTarget()
    {
        gsAfmVersion = "12";
        const QString hq = writeProject({"HQ", "Sybase SQL Anywhere", "Multi-User"});
        const QString annex = writeProject({"Annex", "Sybase SQL Anywhere", "Multi-User"});
        registerProjects12({hq, annex});
        frmSchemaUpdate w;
        gfrmSchemaUpdate = &w;
        testsupport::ModalAnswers answers;
        // The answer is registered before the click, because the click opens a modal dialog and
        // returns only once that has closed. done() then confirms that the dialog really came up
        // and was answered.
        answers.on<frmProjectOpen>([](frmProjectOpen* d) {
            d->lstvProjects->setCurrentItem(d->lstvProjects->topLevelItem(0));
            d->cmdOpen->click();
        });
        w.cmdProjectTitle->click();
        QVERIFY(answers.done());
        QCOMPARE(w.txtProjectTitle->text(), hq);
        QCOMPARE(gsTargetLabel, "Project " + hq);
        testsupport::ModalAnswers cancel;
        cancel.on<frmProjectOpen>([](frmProjectOpen* d) {
            d->lstvProjects->setCurrentItem(d->lstvProjects->topLevelItem(1));
            // Setting the current item is not a click, so the handler is called directly. The
            // check on sCurrent makes sure there is a selection for Cancel to discard; otherwise
            // the test would prove nothing.
            d->lstvProjects_Click();
            QVERIFY(!d->sCurrent.isEmpty());
            d->cmdCancel->click();
        });
        w.cmdProjectTitle->click();
        QVERIFY(cancel.done());
        // Guards the fault: Cancel took the project last clicked as the target.
        QCOMPARE(w.txtProjectTitle->text(), hq);
        // The window is on the stack; without this, cleanup() would delete it a second time
        // through the global pointer.
        gfrmSchemaUpdate = nullptr;
    }

    void setAsDefault()
    {
        gsAfmVersion = "12";
        const QString hq = writeProject({"HQ", "Oracle", "Multi-User"});
        registerProjects12({hq});
        frmProjectOpen d;
        // Shown without a modal loop, so the test runs on and isVisible() at the end can tell
        // whether the menu command closed the dialog.
        d.show();
        d.lstvProjects->setCurrentItem(d.lstvProjects->topLevelItem(0));
        d.lstvProjects_MouseDown(Qt::LeftButton);
        d.lstvProjects_Click();
        d.atbOpen->Click("mnuSetDefault");
        QCOMPARE(modRegfunctions::GetRegValue(kDatabase, "Default Project", QString()).toString(), hq);
        QVERIFY(d.isVisible());  // the dialog stays open
    }

    void dataSourceChooser()
    {
        frmDSNSelect d;
        QStringList names;
        for (int i = 0; i < d.lstDSNs->count(); ++i)
            names << d.lstDSNs->item(i)->text();
        // Sorted; "Shared" is also a user data source, so it is not listed.
        QCOMPARE(names, (QStringList{"Finance", "OracleSales", "Warehouse"}));
        struct Pick {
            const char* name;
            const char* engine;
        };
        // Warehouse and Finance are classified by driver, OracleSales by its name, although its
        // driver is SQLite3. Each pick gets a new dialog, so no result can come from the pick
        // before.
        for (const Pick& p : {Pick{"Warehouse", "MSSQL"}, Pick{"OracleSales", "ORACLE"}, Pick{"Finance", "ORACLE"}}) {
            frmDSNSelect c;
            c.lstDSNs->setCurrentItem(c.lstDSNs->findItems(p.name, Qt::MatchExactly).value(0));
            // The signal is emitted directly in place of a real double click; it must choose the
            // entry as the Open button does.
            emit c.lstDSNs->itemDoubleClicked(c.lstDSNs->currentItem());
            QCOMPARE(c.sDSN, QString(p.name));
            QCOMPARE(c.sDSNDriver, QString(p.engine));
        }
        frmDSNSelect none;
        // With no current row, Open has nothing to take and must leave sDSN empty.
        none.lstDSNs->setCurrentRow(-1);
        none.cmdOpen->click();
        QVERIFY(none.sDSN.isEmpty());
    }

    void classification_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("engine");
        QTest::newRow("sql server driver") << "Sales (ODBC Driver 17 for SQL Server)" << "MSSQL";
        // The name and the driver in brackets are searched as one text, so "Oracle" in the name
        // wins over the driver.
        QTest::newRow("oracle in the name only") << "OracleSales (Adaptive Server Anywhere 7.0)" << "ORACLE";
        QTest::newRow("asa") << "HQ (Adaptive Server Anywhere 7.0)" << "SYBASE";
        // The search is case-sensitive, and whatever matches neither "SQL Server" nor "Oracle"
        // counts as SYBASE. That is why "sql server" and "ORACLE" both end there.
        QTest::newRow("case matters") << "x (sql server)" << "SYBASE";
        QTest::newRow("ORACLE upper") << "x (ORACLE)" << "SYBASE";
    }
    void classification()
    {
        QFETCH(QString, entry);
        QFETCH(QString, engine);
        QCOMPARE(frmDSNSelect::ClassifyDriver(entry), engine);
    }

    void dataSourceTarget()
    {
        frmSchemaUpdate w;
        gfrmSchemaUpdate = &w;
        // With this option set, the same button opens the data source chooser instead of the
        // project list.
        w.optDSN->setChecked(true);
        testsupport::ModalAnswers answers;
        answers.on<frmDSNSelect>([](frmDSNSelect* d) {
            d->lstDSNs->setCurrentItem(d->lstDSNs->findItems("Finance", Qt::MatchExactly).value(0));
            d->cmdOpen->click();
        });
        w.cmdProjectTitle->click();
        QVERIFY(answers.done());
        QCOMPARE(w.txtProjectTitle->text(), QString("Finance"));
        QCOMPARE(gsDSNEngine, QString("ORACLE"));
        QCOMPARE(gsTargetLabel, QString("Project Finance"));
        // Reads the server from the entry in odbc.ini. An empty ServerName must not win over
        // SERVER, so Finance gives finsrv.
        w.SetValuesIfDSN();
        QCOMPARE(gsDbServer, QString("finsrv"));  // ServerName empty, SERVER set
        gfrmSchemaUpdate = nullptr;
    }

    void helpAndLogWindows()
    {
        // QFile::copy() does not overwrite, so a copy that fails because the file is already there
        // is accepted too.
        QVERIFY(QFile::copy(QString(TAVRIN_SOURCE_DIR) + "/schematool/SchemaUpdateHelp.rtf",
                            programDir.filePath("SchemaUpdateHelp.rtf"))
                || QFile::exists(programDir.filePath("SchemaUpdateHelp.rtf")));
        dlgHelp help;
        QCOMPARE(help.windowTitle(), QString("Schema Update Help"));
        const QString text = help.rtbHelp->toPlainText();
        QVERIFY(text.contains("-p '<project file>'"));
        // Neither control word may show in the window: the help file has to be read as rich text,
        // not loaded as plain characters.
        QVERIFY(!text.contains("\\par"));
        QVERIFY(!text.contains("fonttbl"));

        QVERIFY(cFile::setFile(cDBado::LogFilePath(), "Create Table Section*****************\r\n\r\n\u00e9"));
        frmViewLog log;
        QCOMPARE(log.windowTitle(), QString("RST View Log"));
        // Each CRLF pair in the file becomes a single line feed in the widget's text, and the
        // accented letter must survive both writing and reading.
        QCOMPARE(log.rtbLog->toPlainText(), QString("Create Table Section*****************\n\n\u00e9"));
        QVERIFY(cFile::setFile(cDBado::LogFilePath(), QString()));
        frmViewLog empty;
        QVERIFY(empty.rtbLog->toPlainText().isEmpty());
    }

    void nothingCarriesOverBetweenTargets()
    {
        // The second project file names no engine: it is skipped, not updated
        // with the engine of the project before it.
        FixtureDb one(DbEngine::SQLite);
        FixtureDb two(DbEngine::SQLite);
        QVERIFY(one.isValid() && two.isValid());
        const QFileInfo f1(one.databaseFile()), f2(two.databaseFile());
        const QString p1 = writeProject({"FIRST", "SQLite", "Single-User/Authoring"},
                                        "[FIRST]\r\nDatabase Directory=" + f1.path() + "\r\nDatabase Name=" + f1.fileName() + "\r\n");
        // Written directly because writeProject() puts a "Database Engine Type" line into every
        // file, and here that line has to be absent.
        const QString p2 = env.writeFile("afm/second.apj", ("[Global]\r\nTitle=SECOND\r\nDatabase Engine=Multi-User\r\n[SECOND]\r\n"
                                                            "Database Directory=" + f2.path() + "\r\nDatabase Name=" + f2.fileName() + "\r\n")
                                                               .toUtf8());
        // Both databases start at 100, so 123 afterwards means updated and 100 means untouched.
        one.exec("update afm_scmpref set tvn_cur_db_ver = '100'");
        two.exec("update afm_scmpref set tvn_cur_db_ver = '100'");
        registerProjects12({p1, p2});
        gsAfmVersion = "12";
        gbUpdateAllProjects = true;
        frmSchemaUpdate w;
        gfrmSchemaUpdate = &w;
        w.ApplyOptions();
        // Neither exit code expected in these tests, so a run that returns without ending the
        // program fails the comparison.
        int status = -1;
        try {
            w.cmdUpdate_Click();
        } catch (const platform::ProgramEnded& e) {
            status = e.code;
        }
        // The run ends with 1 although the first project was updated: one skipped target is enough
        // to report failure, but does not undo the others.
        QCOMPARE(status, 1);
        QCOMPARE(one.value("select tvn_cur_db_ver from afm_scmpref"), QString("123"));
        // Guards the fault: the engine of the first project was used for the second.
        QCOMPARE(two.value("select tvn_cur_db_ver from afm_scmpref"), QString("100"));
        QString log;
        cFile::getFile(cDBado::LogFilePath(), log);
        QVERIFY(log.contains("lacks \"Database Engine Type=\""));
        gfrmSchemaUpdate = nullptr;
    }

    void allProjectsOnVersion14()
    {
        // An Orlith database first, then two ARCHIBUS projects: every listed
        // project is updated, and the later ones as ARCHIBUS databases.
        FixtureDb one(DbEngine::SQLite);
        FixtureDb two(DbEngine::SQLite);
        QVERIFY(one.isValid() && two.isValid());
        QTemporaryDir orlithDir;
        const QString orlithFile = orlithDir.filePath("web.db");
        // The table is created without rows, so the row read at the end must come from the run.
        QVERIFY(QProcess::execute("sqlite3", {orlithFile, "create table tvn_schema_pref (tvn_app_min_version varchar(10), "
                                                          "orlith_cur_db_ver varchar(10))"}) == 0);
        auto sqliteProject = [&](const QString& name, const QString& file, const QString& mode) {
            const QFileInfo f(file);
            return writeProject({name, "SQLite", mode}, "[" + name + "]\r\nDatabase Directory=" + f.path()
                                                             + "\r\nDatabase Name=" + f.fileName() + "\r\n");
        };
        const QString web = sqliteProject("WEB", orlithFile, "Single-User/Authoring");
        const QString p1 = sqliteProject("ONE", one.databaseFile(), "Single-User/Authoring");
        const QString p2 = sqliteProject("TWO", two.databaseFile(), "Single-User/Authoring");
        // This project shares its database file with TWO and stands before it in the preferences,
        // so the four entries cover only three databases.
        const QString runtime = sqliteProject("RUN", two.databaseFile(), "Single-User");
        env.writeFile("appdata/archibus/afmuserpreferences.ini",
                      ("a=" + web + "\r\nb=" + p1 + "\r\nc=" + runtime + "\r\nd=" + p2 + "\r\n").toUtf8());
        one.exec("update afm_scmpref set tvn_cur_db_ver = '100'");
        two.exec("update afm_scmpref set tvn_cur_db_ver = '100'");
        gsAfmVersion = "14";
        gbUpdateAllProjects = true;
        frmSchemaUpdate w;
        gfrmSchemaUpdate = &w;
        w.ApplyOptions();
        // In an all-projects run the update can start without a project having been chosen first.
        QVERIFY(w.cmdUpdate->isEnabled());
        int status = -1;
        try {
            w.cmdUpdate_Click();
        } catch (const platform::ProgramEnded& e) {
            status = e.code;
        }
        QString log;
        // Read before the status is checked, so that a failure prints the log together with the
        // messages shown.
        cFile::getFile(cDBado::LogFilePath(), log);
        QVERIFY2(status == 0, qPrintable(log + boxes.texts().join("\n")));
        // Guards the fault: on 14 the run found no project at all.
        QCOMPARE(one.value("select tvn_cur_db_ver from afm_scmpref"), QString("123"));
        // Guards the fault: the Orlith flag of the first target stayed set.
        QCOMPARE(two.value("select tvn_cur_db_ver from afm_scmpref"), QString("123"));
        QProcess p;
        p.start("sqlite3", {orlithFile, "select * from tvn_schema_pref"});
        QVERIFY(p.waitForFinished());
        // sqlite3 separates columns with a bar, so this is a single row with both version columns
        // at 123.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString("123|123"));
        // The log keeps every target, not only the last.
        QCOMPARE(log.count("Update Table of Fields Section"), 3);
        gfrmSchemaUpdate = nullptr;
    }
};

// These tests create widgets, which need the application object that this macro sets up.
QTEST_MAIN(TestProjectDialogs)
#include "tst_widget_projectdialogs.moc"

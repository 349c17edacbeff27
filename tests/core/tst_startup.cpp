// The start-up chain of modTavrin::Main against a fixture installation: the
// order of its steps, the main window's caption, and the ends of the program
// when ARCHIBUS or its licence cannot be found.
#include "core/modTavrin.h"
#include "platform/registry.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QtTest>

using namespace testsupport;
namespace reg = platform::registry;

// Drives modTavrin::Main through its start-up against a throwaway installation and checks the
// state it leaves behind. Before each test, init empties the folders, the registry hive file and
// the program state, then installs hooks that log the splash and the main window in steps. A test
// lays out its files, creates a ScriptedPresenter to collect messages, and calls run, whose result
// tells a normal return from an ended program. The environment is shared by all tests, so each
// relies on init for a clean start and on cleanup to release the window and the globals.
class TestStartup : public QObject {
    Q_OBJECT
    TestEnvironment env;
    QStringList steps;
    QPointer<QWidget> main;

    // With licence set to false the ini file still points to the afm12 folder, so detection
    // succeeds and only the licence lookup can fail.
    void installation(bool licence = true)
    {
        env.writeFile("windows/afm12.ini", ("[AFM12]\r\nAFM12 Home=" + env.root() + "/afm12\r\n"
                                            "Display Logo Image File=logo.bmp\r\n"
                                            "Default Database Engine Type=2\r\n").toUtf8());
        if (licence)
            env.writeFile("afm12/bin/afm12.lic", "A/FM Use Only=0123456789abcdefghijkdmnop\r\n");
    }
    // Runs Main; true when it ended the program.
    bool run(const QString& cmd)
    {
        modTavrin::SetCommandLine(cmd);
        // The trap has to be in place before Main starts, because the end of the program is
        // observed here as a ProgramEnded exception.
        EndProgramTrap trap;
        try { modTavrin::Main(); } catch (const platform::ProgramEnded&) { return true; }
        return false;
    }

private slots:
    void init()
    {
        testsupport::ResetProgramState();
        // Emptying the folders stops an ini or licence file written by one test from being
        // detected in the next.
        for (const char* d : {"windows", "afm12", "other"}) {
            QDir(env.root() + "/" + d).removeRecursively();
            QDir().mkpath(env.root() + "/" + d);
        }
        QFile::remove(reg::hiveFile(reg::Root::LocalMachine));
        // Follows the removal of the hive file, so that values cached from it cannot outlive it.
        reg::resetCache();
        qputenv("TAVRIN_HOME", (env.root() + "/inst").toLocal8Bit());
        steps.clear();
        modTavrin::SetSplashRunner([this] { steps << "splash"; });
        // The window is kept in a QPointer, which becomes null when the window is destroyed, so
        // cleanup can delete it whether or not a test created one.
        modTavrin::SetMainWindowFactory([this]() -> QWidget* {
            steps << "main window";
            main = new QMainWindow;
            return main;
        });
    }
    void cleanup()
    {
        delete main;
        modTavrin::ResetGlobals();   // also gives up the single-instance lock
        qunsetenv("TAVRIN_HOME");
    }

    void fullChain()
    {
        installation();
        ScriptedPresenter p;
        QVERIFY(!run(""));
        QCOMPARE(p.shown.size(), 0);
        QCOMPARE(steps, QStringList({"splash", "main window"}));
        QVERIFY(main);
        QCOMPARE(main->windowTitle(), QString("Tavrin 2.7.2"));
        QVERIFY(main->isVisible());
        QCOMPARE(gsAppTitle, QString("Tavrin "));
        QCOMPARE(gsRegKey, QString("Software\\Halvern\\Tavrin"));
        QCOMPARE(gsHelpFile, QString("tavrin.hlp"));
        QCOMPARE(modTavrin::AppHelpFile(), QCoreApplication::applicationDirPath() + "/tavrin.hlp");
        QCOMPARE(gsAppHome, env.root() + "/inst");
        QCOMPARE(gsAfmVersion, QString("12"));
        QCOMPARE(gsAfmVersionKey, QString("12"));
        // The ini value has no trailing separator; the stored path gains a backslash.
        QCOMPARE(gsAfmPath, env.root() + "/afm12\\");
        QCOMPARE(gsAfmLogoFile, QString("logo.bmp"));
        QCOMPARE(giAfmDbEngineType, qint16(2));
        // The letter is the 22nd character of the licence value: ten digits, a to k, then d.
        QCOMPARE(gsAfmSecurity, QString("d"));
        QVERIFY(gsTransLogFile.isEmpty());
        QVERIFY(gsCmdLineProject.isEmpty());
        QVERIFY(!QApplication::overrideCursor()); // the normal pointer again
    }

    void bareMainWindowWithoutFactory()
    {
        installation();
        // Replaces the hook from init, so main stays null and this test must find and delete the
        // window itself.
        modTavrin::SetMainWindowFactory(nullptr);
        ScriptedPresenter p;
        QVERIFY(!run("-dm"));
        QMainWindow* bare = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* mw = qobject_cast<QMainWindow*>(w); mw && mw->windowTitle() == "Tavrin 2.7.2")
                bare = mw;
        QVERIFY(bare);
        QVERIFY(qobject_cast<QMdiArea*>(bare->centralWidget()));
        QVERIFY(gbDemoMode);
        delete bare;
    }

    void commandLineSkipsDetection()
    {
        // No ini file and no hive: "-av" and "-al" name version and folder.
        env.writeFile("other/bin/afm12.lic", "A/FM Use Only=0123456789abcdefghijkxmnop\r\n");
        ScriptedPresenter p;
        QVERIFY(!run("-av 12 -al '" + env.root() + "/other'"));
        QCOMPARE(p.shown.size(), 0);
        QCOMPARE(gsAfmPath, env.root() + "/other\\");
        // These stay at their empty or zero defaults because no ini file supplied them, unlike in
        // fullChain.
        QVERIFY(gsAfmVersionKey.isEmpty());
        QVERIFY(gsAfmLogoFile.isEmpty());
        QCOMPARE(giAfmDbEngineType, qint16(0));
        // This licence differs from the one in installation only at the 22nd character, x instead
        // of d, which shows that the letter comes from the folder given by -al.
        QCOMPARE(gsAfmSecurity, QString("x"));
        QVERIFY(main);
    }

    void programEnds_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("message");
        // The fixture "none" matches no branch in programEnds, so Main finds an empty windows
        // folder.
        QTest::newRow("no installation")
            << "none"
            << "Application Error:\r\rUnable to determine the ARCHIBUS version.\r\r"
               "You must have ARCHIBUS/FM (version 11 or greater) installed on this machine or on the network "
               "to use Tavrin.\r\rProcedure: \r0\rCode: ";
        QTest::newRow("afm10 only") << "afm10" << "Tavrin requires ARCHIBUS version 11 or 12.\r\r\r";
        QTest::newRow("licence missing")
            << "no licence"
            << "Application Error:\r\rCannot find security settings.  Possible conflict with different Archibus "
               "versions.\rTry adding -al {path to the networked Archibus} -av {version} to the shortcut path.\r\r"
               " Example:  \"r:\\tavrin\\bin\\tavrin.exe\" -al 'r:\\afm12' -av 12\r\r"
               "Procedure: GetInitialSecurity\r0\rCode: 0";
    }
    void programEnds()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, message);
        // The section header alone is enough: version 10 is recognised and refused with its own
        // message, not reported as undetermined.
        if (fixture == "afm10")
            env.writeFile("windows/afm10.ini", "[AFM10]\r\n");
        if (fixture == "no licence")
            installation(false);
        ScriptedPresenter p;
        QVERIFY(run(""));
        // Comparing the whole list also proves that exactly one message appeared before the end.
        QCOMPARE(p.texts(), QStringList{message});
        QCOMPARE(p.last().title, QString("Tavrin "));
        QCOMPARE(steps, QStringList{"splash"}); // no main window was created
    }
};

// Supplies a main function with a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

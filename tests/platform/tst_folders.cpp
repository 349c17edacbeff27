// The Windows and application-data folders, and the translator of Windows
// paths found in ini, project and settings files.
#include "platform/folders.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QtTest>

#include <memory>

using testsupport::TestEnvironment;

// Runs each case in its own TestEnvironment, built by init and dropped by cleanup, and compares
// what the platform calls return with folders that environment supplies. Process environment
// variables steer the results: two name the Windows and application-data folders, and
// TAVRIN_DRIVES maps drive letters to local folders. The cases change these variables between
// calls, so the calls must read them afresh. Path cases need real files on disk, because letter
// case is matched against what exists.
class TestFolders : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    // Runs even after a failed QCOMPARE has returned from the case early, so the drive table is
    // removed here and not in the cases that set it.
    void cleanup()
    {
        qunsetenv("TAVRIN_DRIVES");
        env.reset();
    }

    void foldersFromTheEnvironmentOrTheConfigFolder()
    {
        QCOMPARE(platform::windowsDir(), env->windowsDir());
        QCOMPARE(platform::appDataDir(), env->appDataDir());
        qputenv("TAVRIN_WINDOWS_DIR", (env->root() + "/win/").toLocal8Bit());
        QCOMPARE(platform::windowsDir(), env->root() + "/win");   // no trailing separator
        // With both variables gone, the folders must come from .config under the environment's
        // home.
        qunsetenv("TAVRIN_WINDOWS_DIR");
        qunsetenv("TAVRIN_APPDATA_DIR");
        QCOMPARE(platform::windowsDir(), env->home() + "/.config/tavrin/windows");
        QCOMPARE(platform::appDataDir(), env->home() + "/.config/tavrin/appdata");
    }

    void translatesWindowsPaths_data()
    {
        QTest::addColumn<QString>("windowsPath");
        QTest::addColumn<QString>("expected");   // "@" stands for the test root
        QTest::newRow("exact case") << "C:\\AFM12\\Projects\\hq.prj" << "@/c/AFM12/Projects/hq.prj";
        QTest::newRow("other case") << "c:\\afm12\\projects\\HQ.PRJ" << "@/c/AFM12/Projects/hq.prj";
        // afm12 exists on disk as AFM12 and takes that spelling; BIN does not exist, so everything
        // from there on stays as written, with only the separators turned.
        QTest::newRow("missing tail keeps its spelling") << "C:\\afm12\\BIN\\afm12.lic" << "@/c/AFM12/BIN/afm12.lic";
        QTest::newRow("trailing backslash") << "C:\\afm12\\" << "@/c/AFM12/";
        QTest::newRow("drive alone") << "C:" << "@/c/";
        // No separate current folder is kept for a drive: c:afm12 is looked up from the folder
        // mapped to C.
        QTest::newRow("drive relative") << "c:afm12" << "@/c/AFM12";
        QTest::newRow("second drive, lower-case letter in table") << "R:\\Tavrin\\Bin" << "@/r/tavrin/bin";
        QTest::newRow("unmounted drive") << "q:\\x\\y" << "Q:/x/y";
        QTest::newRow("local path passes") << "@/c/AFM12/projects" << "@/c/AFM12/Projects";
        QTest::newRow("empty") << "" << "";
    }
    void translatesWindowsPaths()
    {
        QFETCH(QString, windowsPath);
        QFETCH(QString, expected);
        const QString root = env->root();
        env->writeFile("c/AFM12/Projects/hq.prj", "x");
        QDir().mkpath(root + "/r/tavrin/bin");
        // One entry ends in a slash and the other has a lower-case letter, so both ways of writing
        // the table are covered.
        qputenv("TAVRIN_DRIVES", ("C=" + root + "/c/;r=" + root + "/r").toLocal8Bit());
        windowsPath.replace("@", root);
        expected.replace("@", root);
        QCOMPARE(platform::localPath(windowsPath), expected);
        QCOMPARE(platform::localPath(platform::localPath(windowsPath)), expected);   // idempotent
    }

    void driveCIsTheRootByDefault()
    {
        const QString home = env->home();   // an existing folder, reached from C:
        QString windows = "C:" + home;
        windows.replace('/', '\\');
        QCOMPARE(platform::localPath(windows.toUpper()), home);
        QCOMPARE(platform::driveFolder('c'), QString("/"));
        QCOMPARE(platform::driveFolder('D'), QString());
        qputenv("TAVRIN_DRIVES", "D=/mnt/d");
        QCOMPARE(platform::driveFolder('C'), QString("/"));   // still, unless the table names C
        QCOMPARE(platform::driveFolder('d'), QString("/mnt/d"));
    }

    void relativePathsMatchCaseFromTheCurrentFolder()
    {
        env->writeFile("rel/Reports/WO.rpt", "x");
        const QString old = QDir::currentPath();
        QDir::setCurrent(env->root());
        const QString got = platform::localPath("REL\\reports\\wo.RPT");
        // The current folder belongs to the whole process, so it is put back before QCOMPARE,
        // which would leave the function on a mismatch.
        QDir::setCurrent(old);
        QCOMPARE(got, QString("rel/Reports/WO.rpt"));
    }
};

QTEST_MAIN(TestFolders)
#include "tst_folders.moc"

// Finding ARCHIBUS: the version-14 registry key, the afm1x.ini files of the
// Windows folder, the items of the ini file and the licence file's security
// character, with every message and its severity.
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/registry.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace testsupport;
namespace reg = platform::registry;

namespace {
// Each test sets up a small make-believe machine, with ini and licence files under the
// environment's folder and keys in a registry hive file, and then calls one routine of modTavrin.
// The results are read from the program's global variables and from the boxes a ScriptedPresenter
// has recorded. Since both globals and files outlast a test, init clears them before each row.
// Where the program is expected to end, the helper ends turns that into a plain true.
const QString kAfm14 = "SOFTWARE\\Archibus\\ARCHIBUS/FM 14";

// Leaves an existing, empty folder whether or not there was one before; mkpath also creates
// missing parent folders.
void emptyFolder(const QString& path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}
} // namespace

class TestArchibusDetection : public QObject {
    Q_OBJECT
    TestEnvironment env;

    // The default content is a section without items, enough for tests in which the file's name
    // alone decides the version.
    void ini(const QString& name, const QByteArray& content = "[AFM]\r\n")
    {
        env.writeFile("windows/" + name, content);
    }
    // Subkeys and values are written in the order given, and some tests depend on that order. A
    // failing QVERIFY leaves only this helper: the test is marked as failed, but its caller
    // carries on.
    void afm14Subkey(const QString& subkey, const QList<QPair<QString, QString>>& values = {})
    {
        QVERIFY(reg::createKey(reg::Root::LocalMachine, kAfm14 + "\\" + subkey));
        for (const auto& v : values)
            QVERIFY(reg::setValue(reg::Root::LocalMachine, kAfm14 + "\\" + subkey, v.first, reg::TypeSz,
                                  reg::stringData(v.second)));
    }
    // Runs `f`; true when it ended the program.
    template <typename F> bool ends(F f)
    {
        // While the trap lives, ending the program throws ProgramEnded instead of stopping the
        // test run. Other exceptions pass through to the caller.
        EndProgramTrap trap;
        try { f(); } catch (const platform::ProgramEnded&) { return true; }
        return false;
    }

private slots:
    void init()
    {
        // QtTest calls init before every test function and every data row, so no row sees the
        // globals, files or keys of the one before.
        testsupport::ResetProgramState();
        // Set after the reset, so that the reset cannot take it away again.
        gsAppTitle = "Tavrin ";
        emptyFolder(env.windowsDir());
        emptyFolder(env.root() + "/afm");
        QFile::remove(reg::hiveFile(reg::Root::LocalMachine));
        // Needed after the hive file is deleted, since keys held in memory would otherwise still
        // answer for it.
        reg::resetCache();
        // One test below sets this variable, and it would stay in the process for the tests after
        // it.
        qunsetenv("TAVRIN_DRIVES");
    }

    void listItems()
    {
        // Commas and line ends both part items, and blanks around an item are dropped: the second
        // line gives "AFM12 Home=C:\AFM12" and "Second Item". Quotes keep a comma inside one item,
        // and an empty line counts as an empty item, which makes seven in all.
        const QString file = env.writeFile("items.txt",
            "[Section]\r\n"
            "AFM12 Home=C:\\AFM12, Second Item \r\n"
            "\"quoted, with comma\",last\r\n"
            "\r\n"
            "  padded  \n");
        QStringList items;
        QVERIFY(modTavrin::ReadListItems(file, items));
        QCOMPARE(items, QStringList({"[Section]", "AFM12 Home=C:\\AFM12", "Second Item", "quoted, with comma",
                                     "last", "", "padded"}));
        // The third argument limits how many items are read. A size of 3, not 10, also shows that
        // the list is replaced and not added to.
        QVERIFY(modTavrin::ReadListItems(file, items, 3));
        QCOMPARE(items.size(), 3);
        QVERIFY(!modTavrin::ReadListItems(env.root() + "/none.txt", items));
        QVERIFY(!modTavrin::ReadListItems(env.root(), items)); // a folder is no file
    }

    void detectionOrder_data()
    {
        QTest::addColumn<QStringList>("inis");
        QTest::addColumn<QStringList>("subkeys");   // of the version-14 key, in creation order
        QTest::addColumn<QString>("key");            // the result, or empty when the program ends
        QTest::addColumn<QString>("message");

        // The whole text is compared, so the empty procedure and the missing number after "Code: "
        // are part of what is expected.
        const QString none = "Application Error:\r\rUnable to determine the ARCHIBUS version.\r\r"
                             "You must have ARCHIBUS/FM (version 11 or greater) installed on this machine "
                             "or on the network to use Tavrin.\r\rProcedure: \r0\rCode: ";
        QTest::newRow("11 and 12: 12 wins") << QStringList{"afm11.ini", "afm12.ini"} << QStringList{} << "12" << "";
        QTest::newRow("11 only") << QStringList{"afm11.ini"} << QStringList{} << "11" << "";
        QTest::newRow("ini name in capitals") << QStringList{"AFM12.INI"} << QStringList{} << "12" << "";
        // The subkey created last is expected, not the highest: 14.1 wins over 14.3, and afm12.ini
        // does not count beside it.
        QTest::newRow("14 before the ini files") << QStringList{"afm12.ini"} << QStringList{"14.0", "14.3", "14.1"}
                                                 << "14.1" << "";
        // A dash stands for the version-14 key alone. Without a subkey it decides nothing, and the
        // search goes on to the ini files.
        QTest::newRow("14 key without subkeys") << QStringList{"afm12.ini"} << QStringList{"-"} << "12" << "";
        // An old version ends the program with a message of its own, different from the one for
        // finding nothing.
        QTest::newRow("10 only") << QStringList{"afm10.ini"} << QStringList{} << ""
                                 << "Tavrin requires ARCHIBUS version 11 or 12.\r\r\r";
        QTest::newRow("nothing") << QStringList{} << QStringList{} << "" << none;
    }
    void detectionOrder()
    {
        QFETCH(QStringList, inis);
        QFETCH(QStringList, subkeys);
        QFETCH(QString, key);
        QFETCH(QString, message);
        for (const QString& name : inis)
            ini(name);
        for (const QString& s : subkeys) {
            if (s == "-")
                QVERIFY(reg::createKey(reg::Root::LocalMachine, kAfm14));
            else
                afm14Subkey(s);
        }
        ScriptedPresenter p;
        QString got;
        // The result is stored through the captured reference because ends returns only whether
        // the program ended. An empty key in the row means that it should.
        const bool ended = ends([&] { got = modTavrin::DetectArchibusVersion(); });
        QCOMPARE(ended, key.isEmpty());
        if (ended) {
            QCOMPARE(p.texts(), QStringList{message});
        } else {
            QCOMPARE(got, key);
            // A successful detection must also be a silent one.
            QCOMPARE(p.shown.size(), 0);
        }
    }

    void iniItems()
    {
        // Two lines compete for each of two settings. The lower-case home comes later but does not
        // replace the first, while the second engine type does replace the 4 with 3. The home
        // folder has no final backslash and is expected to gain one.
        ini("afm12.ini",
            "[Paths]\r\n"
            "AFM12 Home=C:\\Program Files\\AFM12\r\n"
            "afm12 home=C:\\lower\r\n"                          // keys are case-sensitive
            "Display Logo Image File=C:\\AFM12\\logo.bmp\r\n"
            "Default Database Engine Type=4\r\n"
            "Default Database Engine Type=3\r\n");              // a later item wins
        ScriptedPresenter p;
        modTavrin::FindArchibus();
        QCOMPARE(gsAfmVersionKey, QString("12"));
        QCOMPARE(gsAfmVersion, QString("12"));
        QCOMPARE(gsAfmPath, QString("C:\\Program Files\\AFM12\\"));
        QCOMPARE(gsAfmLogoFile, QString("C:\\AFM12\\logo.bmp"));
        QCOMPARE(giAfmDbEngineType, qint16(3));
        QCOMPARE(p.shown.size(), 0);
    }

    // Numbers of the ini file are range-checked: without this a value a
    // 16-bit integer cannot hold was converted with undefined behaviour.
    void iniNumbersOutOfRangeCountAsAbsent_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<qint16>("engineType");
        QTest::newRow("in range") << "32767" << qint16(32767);
        QTest::newRow("negative in range") << "-32768" << qint16(-32768);
        QTest::newRow("99999") << "99999" << qint16(3);
        // With a result of 3 the value was skipped and the earlier line of the ini file still
        // holds.
        QTest::newRow("below the range") << "-40000" << qint16(3);
        // Fits a double but not 16 bits, while the next row is too large even for a double; both
        // must be skipped alike.
        QTest::newRow("exponent") << "1e300" << qint16(3);
        QTest::newRow("beyond a double") << "1e999" << qint16(3);
        // A text that is no number is not skipped: it counts as 0 and replaces the 3.
        QTest::newRow("no number") << "x" << qint16(0);
    }
    void iniNumbersOutOfRangeCountAsAbsent()
    {
        QFETCH(QString, item);
        // The first line gives 3 and the second the value under test, so the result tells whether
        // the second was taken.
        ini("afm12.ini", ("Default Database Engine Type=3\r\nDefault Database Engine Type=" + item + "\r\n").toUtf8());
        modTavrin::FindArchibus();
        // QTEST compares with the named column of the row directly, which is why engineType is not
        // fetched.
        QTEST(giAfmDbEngineType, "engineType");
    }

    void version14SubkeyOutOfRangeIsVersion14()
    {
        // The subkey's name is too large to read as a number, and the version must still come out
        // as 14. The path is given because version 14 without a folder ends the program.
        afm14Subkey("1e999", {{"Path", "c:\\afm14\\"}});
        modTavrin::FindArchibus();
        QCOMPARE(gsAfmVersion, QString("14"));
    }

    void iniWithoutHomeGivesDriveC()
    {
        ini("afm11.ini", "[Paths]\r\nAFM11 Home=\r\n");   // an empty entry names no folder
        modTavrin::FindArchibus();
        QCOMPARE(gsAfmVersion, QString("11"));
        // The folder is made up from the version when the home entry is empty, and the missing
        // engine type leaves 0.
        QCOMPARE(gsAfmPath, QString("C:\\AFM11\\"));
        QCOMPARE(giAfmDbEngineType, qint16(0));
    }

    void commandLineSkipsDetection()
    {
        // Both sources disagree with the values set below, so reading either of them would show in
        // the results.
        ini("afm12.ini", "AFM12 Home=C:\\ELSEWHERE\r\nDisplay Logo Image File=logo.bmp\r\n");
        afm14Subkey("14.0", {{"Path", "c:\\afm14\\"}});
        gsAfmVersion = "12";
        gsAfmPath = "D:\\AFM12\\";
        ScriptedPresenter p;
        modTavrin::FindArchibus();
        QCOMPARE(gsAfmPath, QString("D:\\AFM12\\"));
        // The key is filled only by detection, so its being empty shows that none took place.
        QVERIFY(gsAfmVersionKey.isEmpty());
        QVERIFY(gsAfmLogoFile.isEmpty());     // the ini file was not read
        QCOMPARE(giAfmDbEngineType, qint16(0));
    }

    void folderOnlyFromCommandLine()
    {
        // "-al" without "-av": the version is detected, nothing else is read.
        ini("afm12.ini", "Display Logo Image File=logo.bmp\r\n");
        // Only the folder is set, so the version still has to be found, but the logo named in the
        // ini file must not be picked up.
        gsAfmPath = "D:\\AFM12\\";
        modTavrin::FindArchibus();
        QCOMPARE(gsAfmVersion, QString("12"));
        QVERIFY(gsAfmLogoFile.isEmpty());
    }

    void version14Folder()
    {
        // This subkey is created first and must lose to 14.3, so its folder may not appear in the
        // result.
        afm14Subkey("14.0", {{"Old", "c:\\old\\"}});
        afm14Subkey("14.3", {{"Install", "c:\\one\\"}, {"Path", "c:\\program files\\afm14"}});
        ScriptedPresenter p;
        modTavrin::FindArchibus();
        QCOMPARE(gsAfmVersionKey, QString("14.3"));
        QCOMPARE(gsAfmVersion, QString("14"));
        // The last value, upper-cased; a folder without its backslash gets one.
        QCOMPARE(gsAfmPath, QString("C:\\PROGRAM FILES\\AFM14\\"));
        QCOMPARE(p.shown.size(), 0);
    }

    void endsWhenFolderIsMissing_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("message");
        QTest::newRow("14 without folder")
            << "14"
            << "Tavrin detected ARCHIBUS/FM 14, but could not determine the location of the installation.\r\r"
               "Check the Archibus installation or use the -al command line option, example: "
               "-al 'c:\\program files\\afm14' \r";
        QTest::newRow("13 without afm13.ini")
            << "13"
            << "Tavrin requires ARCHIBUS/FM to be installed on this machine or available on the network.\r\r"
               "Please run the Tavrin Project Wizard, contact your dealer or refer to the help file for more "
               "assistance.\r";
    }
    void endsWhenFolderIsMissing()
    {
        QFETCH(QString, version);
        QFETCH(QString, message);
        // The subkey has no values, so version 14 is found without a folder. The row for 13 has
        // the same key but no afm13.ini, and must end with the other message.
        afm14Subkey("14.0");
        gsAfmVersion = version;     // as "-av" gives it
        ScriptedPresenter p;
        QVERIFY(ends([] { modTavrin::FindArchibus(); }));
        QCOMPARE(p.texts(), QStringList{message});
    }

    void securityCharacter_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("licence");
        QTest::addColumn<QString>("security");
        // Item positions: "A/FM Use Only=" fills 1..14, so the 34th character is
        // the suffix's 20th ('j') and the 36th its 22nd ('l').
        const QByteArray item = "A/FM Use Only=0123456789abcdefghijklmnop";
        QTest::newRow("11: 34th") << "11" << "first\r\n" + item + "\r\n" << "j";
        // Version 11 takes the 34th character and the later versions the 36th, from the same item
        // text. The item also stands at a different place in each row: second, first and third.
        QTest::newRow("12: 36th") << "12" << item + "\r\n" << "l";
        QTest::newRow("14: 36th") << "14" << "a,b," + item + "\r\n" << "l";
        // Only the first three items are looked at; here a, b and c fill those places.
        QTest::newRow("fourth item is not seen") << "12" << "a\r\nb\r\nc\r\n" + item + "\r\n" << "";
        // The item has just 15 characters, so there is no 36th. The result is empty, and no box is
        // shown.
        QTest::newRow("item too short") << "12" << QByteArray("A/FM Use Only=d\r\n") << "";
        // An empty licence file is accepted with an empty result, whereas a missing one ends the
        // program.
        QTest::newRow("empty file") << "12" << QByteArray() << "";
    }
    void securityCharacter()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, licence);
        env.writeFile("afm/bin/afm" + version.toLatin1() + ".lic", licence);
        gsAfmVersion = version;
        // Ends in a backslash, the form in which FindArchibus leaves the folder.
        gsAfmPath = env.root() + "/afm\\";
        ScriptedPresenter p;
        modTavrin::GetInitialSecurity();
        QTEST(gsAfmSecurity, "security");
        QCOMPARE(p.shown.size(), 0);
    }

    void licenceThroughDriveTable()
    {
        // "C:\AFM12\" as found in an ini file, on a machine where C: is a folder;
        // the names on disk differ in case from the Windows path.
        qputenv("TAVRIN_DRIVES", ("C=" + env.root() + "/afm").toLocal8Bit());
        // The 36th character is d here, where the table above has l: 14 characters come before the
        // suffix, and d is its 22nd.
        env.writeFile("afm/Afm12/BIN/AFM12.LIC", "A/FM Use Only=0123456789abcdefghijkdmnop\r\n");
        gsAfmVersion = "12";
        gsAfmPath = "C:\\AFM12\\";
        modTavrin::GetInitialSecurity();
        QCOMPARE(gsAfmSecurity, QString("d"));
    }

    void licenceMissingEndsTheProgram()
    {
        // No licence file exists at this point, because init has emptied the afm folder.
        gsAfmVersion = "12";
        gsAfmPath = env.root() + "/afm\\";
        ScriptedPresenter p;
        QVERIFY(ends([] { modTavrin::GetInitialSecurity(); }));
        // Exactly one box is expected, so the failure must not be reported a second time on the
        // way out.
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.last().kind, QString("ShowAppError"));
        QCOMPARE(p.last().text,
                 QString("Application Error:\r\r"
                         "Cannot find security settings.  Possible conflict with different Archibus versions.\r"
                         "Try adding -al {path to the networked Archibus} -av {version} to the shortcut path.\r\r"
                         " Example:  \"r:\\tavrin\\bin\\tavrin.exe\" -al 'r:\\afm12' -av 12\r\r"
                         "Procedure: GetInitialSecurity\r0\rCode: 0"));
    }
};

QTEST_MAIN(TestArchibusDetection)
#include "tst_archibus_detection.moc"

// The small utilities of modZTQ and modTavrin: lists, padding, captions,
// paths, units, status codes, the installation root and the file search.
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QCoreApplication>
#include <QtTest>

using namespace testsupport;

// Calls the list, text, path, unit and status helpers with fixed inputs and compares the return
// value and, where a helper also changes its argument, the variable afterwards. Most tests are
// table-driven: Qt Test runs a slot once for each row that the slot of the same name with _data
// has filled. The helpers also read program globals such as gsConnect and gsDeptFilter, which init
// resets before each row, so a test sets what it needs itself. The file search and special folder
// tests compare against the folders that env provides.
class TestTextUtils : public QObject {
    Q_OBJECT
    TestEnvironment env;

private slots:
    // The reset comes first so that it cannot undo the registry key set after it.
    void init() { testsupport::ResetProgramState(); gsRegKey = "Software\\Halvern\\Tavrin"; }

    // Items count from 1. The call also changes the caller's list: it comes back with one more
    // delimiter whatever the index, so "a;b" with index 2 gives "b" and leaves "a;b;".
    void getToken_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("listAfter");
        QTest::newRow("first") << "a;b" << 1 << "a" << "a;b;";
        QTest::newRow("second") << "a;b" << 2 << "b" << "a;b;";
        QTest::newRow("beyond, one call") << "a;b" << 3 << "" << "a;b;";
        QTest::newRow("two beyond") << "a;b" << 4 << "" << "a;b;";
        // Empty items keep their place, so "c" stays item 3 instead of moving up to 2.
        QTest::newRow("empty middle item") << "a;;c" << 2 << "" << "a;;c;";
        QTest::newRow("after empty item") << "a;;c" << 3 << "c" << "a;;c;";
        QTest::newRow("leading delimiter") << ";b" << 1 << "" << ";b;";
        // An index below 1 gives an empty item, yet the delimiter is still appended.
        QTest::newRow("index 0") << "a;b" << 0 << "" << "a;b;";
        QTest::newRow("index negative") << "a;b" << -1 << "" << "a;b;";
        QTest::newRow("empty list") << "" << 1 << "" << ";";
        QTest::newRow("multi-character item") << "alpha;beta" << 2 << "beta" << "alpha;beta;";
    }
    void getToken()
    {
        QFETCH(QString, list);
        QFETCH(int, index);
        // The call has to run before the list is compared, because it is the call that changes the
        // list.
        QTEST(modZTQ::GetToken(list, ';', index), "item");
        QTEST(list, "listAfter");
    }

    void getTokenWalk()
    {
        // Callers walk the same variable; each call appends one delimiter.
        QString list = "a;b";
        QCOMPARE(modZTQ::GetToken(list, ';', 1), QString("a"));
        QCOMPARE(modZTQ::GetToken(list, ';', 2), QString("b"));
        QCOMPARE(modZTQ::GetToken(list, ';', 3), QString(""));
        // Three calls leave three delimiters: "a;b;", "a;b;;", "a;b;;;". They add empty items at
        // the end, so the numbers of the real items do not shift during the walk.
        QCOMPARE(list, QString("a;b;;;"));
    }

    // The result is the last length characters of pad followed by value: "00" and "7" make "007",
    // of which the last two are "07".
    void padLeft_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pad");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("result");
        QTest::newRow("7 padded") << "7" << "00" << 2 << "07";
        // A value longer than the length loses its leading characters: "00123" cut to two is "23".
        QTest::newRow("123 cut to its length") << "123" << "00" << 2 << "23";
        // Right-aligned in blanks, numbers sort as text in numeric order: "   12" comes before "
        // 100".
        QTest::newRow("sort order in blanks") << "12" << "     " << 5 << "   12";
        // The pad is not repeated. "abx" has three characters, so a length of 5 returns all of it
        // and no more.
        QTest::newRow("length above both") << "x" << "ab" << 5 << "abx";
        QTest::newRow("length 0") << "x" << "ab" << 0 << "";
        QTest::newRow("negative length") << "x" << "ab" << -3 << "";
    }
    void padLeft()
    {
        QFETCH(QString, value);
        QFETCH(QString, pad);
        QFETCH(int, length);
        QTEST(modZTQ::PadLeft(value, pad, qint16(length)), "result");
    }

    // The caption is taken from the text before the first carriage return. Up to 30 characters
    // pass unchanged; the longer texts here are cut and get "...".
    void shortCaption_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        const QString thirty = "123456789 123456789 1234567890";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("exactly 30") << thirty << thirty;
        // The cut falls just before the blank, so all 30 characters stay and the dots come on top,
        // 33 in all.
        QTest::newRow("blank is 31st") << thirty + " more words" << thirty + "...";
        QTest::newRow("blank is 30th") << "123456789 123456789 123456789 tail end" << "123456789 123456789 123456789...";
        // With no blank to cut at, 28 characters are kept before the dots.
        QTest::newRow("40 without blanks") << QString(40, 'x') << QString(28, 'x') + "...";
        QTest::newRow("first line only") << "short\rsecond line" << "short";
        // The line is split off first; its 35 characters are still too many and are then shortened
        // like any long text.
        QTest::newRow("long first line") << QString(35, 'y') + "\rx" << QString(28, 'y') + "...";
    }
    void shortCaption()
    {
        QFETCH(QString, text);
        QTEST(modTavrin::ShortCaption(text), "caption");
    }

    // Both kinds of separator count on every platform. The file name is what follows the last one,
    // and a final folder named bin is dropped in upper or lower case.
    void pathParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("withoutBin");
        QTest::newRow("windows file") << "C:\\Tavrin\\Scans\\SCAN0012.TIF" << "SCAN0012.TIF" << "C:\\Tavrin\\Scans\\SCAN0012.TIF";
        QTest::newRow("bin upper") << "C:\\Tavrin\\BIN" << "BIN" << "C:\\Tavrin";
        QTest::newRow("bin lower") << "C:\\Tavrin\\bin" << "bin" << "C:\\Tavrin";
        // Dropping the folder here would leave an empty path, so the path stays as it is.
        QTest::newRow("bin alone") << "\\BIN" << "BIN" << "\\BIN";
        QTest::newRow("no separator") << "file.txt" << "file.txt" << "file.txt";
        QTest::newRow("this machine's path") << "/opt/tavrin/bin" << "bin" << "/opt/tavrin";
        QTest::newRow("trailing separator") << "C:\\x\\" << "" << "C:\\x\\";
    }
    void pathParts()
    {
        QFETCH(QString, path);
        QTEST(modZTQ::FileNameOf(path), "fileName");
        QTEST(modZTQ::StripBinFolder(path), "withoutBin");
    }

    // TrimTrailingCrLf and ReplaceLineBreaks change the caller's string as well as returning a
    // result, so both are compared.
    void lineBreaks()
    {
        QString s = "a\r\nb\r\n";
        QCOMPARE(modZTQ::TrimTrailingCrLf(s), QString("a\r\nb"));
        QCOMPARE(s, QString("a\r\nb"));
        s = "a\r\n\r\n";   // CR LF, then LF, then CR: each once
        QCOMPARE(modZTQ::TrimTrailingCrLf(s), QString("a"));
        // There is no CR LF pair at the end, so the single LF step takes one of the two line feeds
        // and the other remains.
        s = "a\n\n";
        QCOMPARE(modZTQ::TrimTrailingCrLf(s), QString("a\n"));
        s = "";
        QCOMPARE(modZTQ::TrimTrailingCrLf(s), QString(""));

        // Line feeds are replaced in the caller's string, carriage returns only in the returned
        // text. A CR LF pair therefore yields two separators, with nothing between them.
        s = "one\r\ntwo\nthree";
        QCOMPARE(modZTQ::ReplaceLineBreaks(s, " | "), QString("one |  | two | three"));
        QCOMPARE(s, QString("one\r | two | three")); // the caller keeps its carriage returns

        // Nothing takes the place of a removed semicolon, so neighbouring items run together.
        QCOMPARE(modZTQ::StripSemicolons("a;b;;c"), QString("abc"));
    }

    // The path is first cut down to its file name, in the caller's variable too. The number is
    // then read from the first digit on and returned as text without leading zeros: SCAN0012.TIF
    // gives "12".
    void numberInFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("pathAfter");
        QTest::newRow("scan") << "C:\\Scans\\SCAN0012.TIF" << "12" << "SCAN0012.TIF";
        // The 2024 belongs to a folder, which is gone before the search for digits starts.
        QTest::newRow("no digit") << "C:\\2024\\photo.jpg" << "" << "photo.jpg";
        // The first point is the decimal point; the second one ends the number.
        QTest::newRow("decimal") << "D:\\x\\v1.5.doc" << "1.5" << "v1.5.doc";
        QTest::newRow("blanks between digits") << "img 12 34.png" << "1234" << "img 12 34.png";
        // 2E3 is read as 2 times 1000, hence "2000".
        QTest::newRow("exponent") << "a2E3b.txt" << "2000" << "a2E3b.txt";
        // An e with no digits after it is not an exponent and ends the number at 7.
        QTest::newRow("bare exponent letter") << "n7e.txt" << "7" << "n7e.txt";
        QTest::newRow("this machine's path") << "/home/u/2024/SCAN0007.TIF" << "7" << "SCAN0007.TIF";
    }
    void numberInFileName()
    {
        QFETCH(QString, path);
        QTEST(modTavrin::NumberInFileName(path), "number");
        QTEST(path, "pathAfter");
    }

    // Mode "S" puts <HOME> in place of the installation folder for storing, and "L" puts the
    // folder back. Storing turns the path into upper case, so a round trip does not restore the
    // original spelling.
    void homePathMacro()
    {
        // The expected folder is worked out from where the test program runs, so the test does not
        // depend on a fixed path.
        const QString folder = modZTQ::StripBinFolder(QCoreApplication::applicationDirPath());
        QString path = folder + "/Scans/Scan01.tif";
        const QString stored = modTavrin::HomePathMacro("S", path);
        QCOMPARE(stored, QString("<HOME>/SCANS/SCAN01.TIF"));
        QCOMPARE(path, (folder + "/Scans/Scan01.tif").toUpper());
        QString again = stored;
        QCOMPARE(modTavrin::HomePathMacro("L", again), (folder + "/Scans/Scan01.tif").toUpper());
        // A path outside the installation folder gets no macro but is still turned into upper
        // case.
        QString elsewhere = "c:\\other\\x.tif";
        QCOMPARE(modTavrin::HomePathMacro("S", elsewhere), QString("C:\\OTHER\\X.TIF"));
    }

    // Each row is checked in both directions, so an abbreviation and a name may each appear in one
    // row only.
    void units_data()
    {
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("name");
        QTest::newRow("each") << "each" << "each";
        QTest::newRow("kg.") << "kg." << "kilogram";
        QTest::newRow("lbs.") << "lbs." << "pounds";
        QTest::newRow("oz.") << "oz." << "ounce";
        QTest::newRow("doz.") << "doz." << "dozen";
        QTest::newRow("gal.") << "gal." << "gallon";
        QTest::newRow("lit.") << "lit." << "liter";
        QTest::newRow("qt.") << "qt." << "quart";
        QTest::newRow("feet") << "feet" << "feet";
        QTest::newRow("inch") << "inch" << "inch";
        QTest::newRow("other") << "other" << "other";
    }
    void units()
    {
        QFETCH(QString, abbreviation);
        QFETCH(QString, name);
        QCOMPARE(modTavrin::UnitLongName(abbreviation), name);
        QCOMPARE(modTavrin::UnitShortName(name), abbreviation);
    }

    // An empty unit counts as "each", whereas an unknown one gives an empty text and not the input
    // back.
    void unitEdges()
    {
        QCOMPARE(modTavrin::UnitLongName(""), QString("each"));
        QCOMPARE(modTavrin::UnitShortName(""), QString("each"));
        QCOMPARE(modTavrin::UnitLongName("KG."), QString(""));  // the match is exact
        QCOMPARE(modTavrin::UnitShortName("Kilogram"), QString(""));
        QCOMPARE(modTavrin::UnitLongName("box"), QString(""));
    }

    // The upper-case codes listed first change to mixed case. Any other spelling, such as "can" or
    // "AA", comes back untouched.
    void statusCodes()
    {
        QCOMPARE(modTavrin::NormalizeStatusCode("CAN"), QString("Can"));
        QCOMPARE(modTavrin::NormalizeStatusCode("CLO"), QString("Clo"));
        QCOMPARE(modTavrin::NormalizeStatusCode("COM"), QString("Com"));
        QCOMPARE(modTavrin::NormalizeStatusCode("REJ"), QString("Rej"));
        QCOMPARE(modTavrin::NormalizeStatusCode("REV"), QString("Rev"));
        QCOMPARE(modTavrin::NormalizeStatusCode("can"), QString("can"));
        QCOMPARE(modTavrin::NormalizeStatusCode("AA"), QString("AA"));
    }

    // A blank name is replaced by the UID in gsConnect, by the login name when gsConnect has no
    // UID, and by "QZT" when there is neither. A name that is not blank keeps its blanks.
    void userOrDefault()
    {
        gsConnect = "ODBC;DSN=hq;UID=afm;PWD=x";
        QCOMPARE(modTavrin::UserOrDefault("   "), QString("afm"));
        QCOMPARE(modTavrin::UserOrDefault(""), QString("afm"));
        QCOMPARE(modTavrin::UserOrDefault(" X"), QString(" X"));   // untrimmed
        QCOMPARE(modTavrin::UserOrDefault("JONES "), QString("JONES "));

        // An opened project's gsConnect names only the data source: without the
        // login setting as the default, the default user name was empty.
        gsConnect = "ODBC;Afm12_HQ";
        modDbLogin::SetUserName("afmlogin");
        QCOMPARE(modTavrin::UserOrDefault("  "), QString("afmlogin"));

        // No login name (a SQLite project): without the fixed default the
        // default user name, and with it a stock movement's performer, was empty.
        modDbLogin::SetUserName(QString());
        QCOMPARE(modTavrin::UserOrDefault(""), QString("QZT"));
        QCOMPARE(modTavrin::UserOrDefault("   "), QString("QZT"));
    }

    // The note depends on whether gsDeptFilter is empty, so the first comparison relies on the
    // reset in init. NonZero returns its second argument when the first is 0.
    void smallHelpers()
    {
        QCOMPARE(modTavrin::LoginFilterNote(), QString(""));
        gsDeptFilter = "wr.dp_id = 'MAINT'";
        QCOMPARE(modTavrin::LoginFilterNote(), QString("(Login filter set)"));
        QCOMPARE(modTavrin::NonZero(0, 14), 14.0f);
        QCOMPARE(modTavrin::NonZero(2.5f, 14), 2.5f);
    }

    // A final bin folder is removed to get the root, except under a lower-case build folder, where
    // the path is kept whole.
    void appHome_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("root");
        QTest::newRow("installed") << "/opt/tavrin/bin" << "/opt/tavrin";
        QTest::newRow("windows form") << "C:\\Tavrin\\Bin" << "C:\\Tavrin";
        // The trailing separator goes even at a drive root, leaving "C:".
        QTest::newRow("drive root") << "C:\\" << "C:";
        QTest::newRow("build tree") << "/work/main/build-x/bin" << "/work/main/build-x/bin";
        QTest::newRow("marker is case-sensitive") << "/work/Build/bin" << "/work/Build";
    }
    void appHome()
    {
        QFETCH(QString, programFolder);
        QTEST(modTavrin::AppHomeOf(programFolder), "root");
    }

    void appHomeOverride()
    {
        // The slash at the end is deliberate: the override must come back without it.
        qputenv("TAVRIN_HOME", (env.root() + "/inst/").toLocal8Bit());
        QCOMPARE(modTavrin::GetAppHome(), env.root() + "/inst");
        // The environment belongs to the whole process, so the tests that follow would still see
        // this value.
        qunsetenv("TAVRIN_HOME");
    }

    void fileExists()
    {
        env.writeFile("files/Report1.RPT", "x");
        // This also creates the folder sub, which the folder checks below look for.
        env.writeFile("files/sub/a.txt", "x");
        const QString dir = env.root() + "/files";
        QVERIFY(modZTQ::FileExists(dir + "/Report1.RPT"));
        QVERIFY(modZTQ::FileExists(dir + "\\*.rpt"));       // wildcards, any case
        // The question mark stands for the 1 in Report1.
        QVERIFY(modZTQ::FileExists(dir + "/Report?.RPT"));
        QVERIFY(modZTQ::FileExists(dir + "/sub"));           // a folder counts
        QVERIFY(modZTQ::FileExists(dir + "/s*"));
        QVERIFY(!modZTQ::FileExists(dir + "/*.doc"));
        QVERIFY(!modZTQ::FileExists(dir + "/missing.txt"));
        // A search in a folder that does not exist answers false, just as one without a match
        // does.
        QVERIFY(!modZTQ::FileExists(env.root() + "/nowhere/*.txt"));
        QVERIFY(!modZTQ::FileExists(""));
    }

    // A folder number that is not known gives an empty text, and no window is needed for the call.
    void folders()
    {
        QCOMPARE(modZTQ::GetWindowsDir(), env.windowsDir());
        QCOMPARE(modZTQ::GetSpecialFolder(nullptr, 26), env.appDataDir());
        QCOMPARE(modZTQ::GetSpecialFolder(nullptr, 999), QString(""));
    }
};

// The generated main creates the application object that applicationDirPath needs. The moc output
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestTextUtils)
#include "tst_textutils.moc"

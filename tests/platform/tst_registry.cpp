// The file-backed registry: the export format and its value types, names
// without regard to case, enumeration order, environment expansion, damaged
// hive files and atomic rewrites.
#include "platform/registry.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::registry;
using testsupport::TestEnvironment;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray utf16(const char16_t* s)
{
    return stringData(QString::fromUtf16(s));
}

const Root CU = Root::CurrentUser;

unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        resetCache();
    }
    void cleanup()
    {
        resetCache();
        env.reset();
    }

    void hiveFilesLiveInTheRegistryFolder()
    {
        QCOMPARE(hiveFile(CU), env->registryDir() + "/HKEY_CURRENT_USER.reg");
        QCOMPARE(hiveFile(Root::LocalMachine), env->registryDir() + "/HKEY_LOCAL_MACHINE.reg");
        QCOMPARE(hiveFile(Root::ClassesRoot), env->registryDir() + "/HKEY_CLASSES_ROOT.reg");
        qunsetenv("TAVRIN_REGISTRY_DIR");
        const QString user = env->home() + "/.config/tavrin/registry";
        QCOMPARE(hiveFile(CU), user + "/HKEY_CURRENT_USER.reg");
        QCOMPARE(hiveFile(Root::ClassesRoot), user + "/HKEY_CLASSES_ROOT.reg");
        const QString machine = QFileInfo("/etc/tavrin/registry").isDir() ? QString("/etc/tavrin/registry") : user;
        QCOMPARE(hiveFile(Root::LocalMachine), machine + "/HKEY_LOCAL_MACHINE.reg");
        qputenv("TAVRIN_REGISTRY_DIR", env->registryDir().toLocal8Bit());
    }

    // Every form of the export format reads as the type and bytes it stands for.
    void readsTheExportFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("text") << "Text" << quint32(TypeSz) << utf16(u"plain");
        QTest::newRow("escapes") << "Quote \"q\" \\ back" << quint32(TypeSz) << utf16(u"C:\\AFM12\\ \"x\"");
        QTest::newRow("unnamed") << "" << quint32(TypeSz) << utf16(u"default");
        QTest::newRow("empty text") << "Empty" << quint32(TypeSz) << utf16(u"");
        QTest::newRow("non-ascii") << "Ümlaut" << quint32(TypeSz) << utf16(u"Grüße");
        QTest::newRow("dword") << "Count" << quint32(TypeDword) << QByteArray("\x0c\x00\x00\x00", 4);
        QTest::newRow("dword max") << "Neg" << quint32(TypeDword) << QByteArray("\xff\xff\xff\xff", 4);
        QTest::newRow("binary") << "Bin" << quint32(TypeBinary) << QByteArray("\x01\xab\x00\xff", 4);
        QTest::newRow("binary empty") << "BinEmpty" << quint32(TypeBinary) << QByteArray();
        QTest::newRow("binary continued") << "Long" << quint32(TypeBinary) << QByteArray("\x01\x02\x03\x04\x05\x06", 6);
        QTest::newRow("expand") << "Path" << quint32(TypeExpandSz) << utf16(u"%HOME%\\x");
        QTest::newRow("multi") << "Multi" << quint32(TypeMultiSz) << multiStringData({"a", "b"});
        QTest::newRow("big endian") << "BE" << quint32(TypeDwordBigEndian) << QByteArray("\x00\x00\x01\x02", 4);
        QTest::newRow("qword") << "Q" << quint32(TypeQword) << QByteArray("\x01\0\0\0\0\0\0\0", 8);
        QTest::newRow("none") << "None" << quint32(TypeNone) << QByteArray();
    }
    void readsTheExportFormat()
    {
        QFETCH(QString, name);
        QFETCH(quint32, type);
        QFETCH(QByteArray, data);
        writeAll(hiveFile(CU),
                 "Windows Registry Editor Version 5.00\r\n\r\n"
                 "; a comment\r\n"
                 "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
                 "\"Text\"=\"plain\"\r\n"
                 "\"Quote \\\"q\\\" \\\\ back\"=\"C:\\\\AFM12\\\\ \\\"x\\\"\"\r\n"
                 "@=\"default\"\r\n"
                 "\"Empty\"=\"\"\r\n"
                 "\"\xc3\x9cmlaut\"=\"Gr\xc3\xbc\xc3\x9f" "e\"\r\n"
                 "\"Count\"=dword:0000000c\r\n"
                 "\"Neg\"=dword:FFFFFFFF\r\n"
                 "\"Bin\"=hex:01,ab,00,ff\r\n"
                 "\"BinEmpty\"=hex:\r\n"
                 "\"Long\"=hex:01,02,03,\\\r\n"
                 "  04,05,06\r\n"
                 "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,5c,00,78,00,00,00\r\n"
                 "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                 "\"BE\"=hex(5):00,00,01,02\r\n"
                 "\"Q\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                 "\"None\"=hex(0):\r\n");
        const auto v = value(CU, "Software\\Test", name);
        QVERIFY2(v.has_value(), qPrintable(hiveProblem(CU)));
        QCOMPARE(v->type, type);
        QCOMPARE(v->data, data);
        QCOMPARE(hiveProblem(CU), QString());
    }

    // What is written reads back the same from the file, in any type.
    void writesAndReadsBack_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("text") << quint32(TypeSz) << stringData("plain");
        QTest::newRow("quotes and backslashes") << quint32(TypeSz) << stringData("\\\"a\\\\\"\\");
        QTest::newRow("line breaks") << quint32(TypeSz) << stringData("one\r\ntwo");
        QTest::newRow("empty text") << quint32(TypeSz) << stringData("");
        QTest::newRow("unterminated text") << quint32(TypeSz) << QByteArray("a\0", 2);
        QTest::newRow("no data at all") << quint32(TypeSz) << QByteArray();
        QTest::newRow("dword") << quint32(TypeDword) << dwordData(0x80000001u);
        QTest::newRow("short dword") << quint32(TypeDword) << QByteArray("\x01", 1);
        QTest::newRow("binary 300 bytes") << quint32(TypeBinary) << QByteArray(300, '\xa5');
        QTest::newRow("expand") << quint32(TypeExpandSz) << stringData("%PATH%");
        QTest::newRow("multi") << quint32(TypeMultiSz) << multiStringData({"a", "b"});
        QTest::newRow("type 0x4711") << quint32(0x4711) << QByteArray("xyz");
    }
    void writesAndReadsBack()
    {
        QFETCH(quint32, type);
        QFETCH(QByteArray, data);
        QString error;
        QVERIFY2(setValue(CU, "Software\\A\\B", "The \"Name\"", type, data, &error), qPrintable(error));
        resetCache();   // from the file, not the cache
        const auto v = value(CU, "Software\\A\\B", "the \"name\"");
        QVERIFY(v.has_value());
        QCOMPARE(v->type, type);
        QCOMPARE(v->data, data);
        QCOMPARE(v->name, QString("The \"Name\""));
        QCOMPARE(hiveProblem(CU), QString());
        QVERIFY(readAll(hiveFile(CU)).startsWith("Windows Registry Editor Version 5.00\n"));
    }

    void namesIgnoreCaseAndKeepTheirFirstSpelling()
    {
        QVERIFY(setValue(CU, "Software\\Halvern\\Tavrin\\Forms\\frmWO", "c0", TypeSz, stringData("1200")));
        QVERIFY(keyExists(CU, "SOFTWARE\\halvern\\TAVRIN\\forms\\FRMWO"));
        QCOMPARE(textValue(CU, "software\\HALVERN\\tavrin\\FORMS\\frmwo", "C0"), QString("1200"));
        QVERIFY(setValue(CU, "SOFTWARE\\HALVERN\\Tavrin\\Forms\\FRMWO", "C0", TypeSz, stringData("900")));
        resetCache();
        QCOMPARE(subkeyNames(CU, "Software\\Halvern\\Tavrin\\Forms"), QStringList{"frmWO"});
        QCOMPARE(valueNames(CU, "Software\\Halvern\\Tavrin\\Forms\\frmWO"), QStringList{"c0"});
        QCOMPARE(textValue(CU, "Software\\Halvern\\Tavrin\\Forms\\frmWO", "c0"), QString("900"));
        QVERIFY(!keyExists(CU, "Software\\Halvern\\Tavrinx"));
    }

    // The version-14 detection takes the last subkey and the last value: the
    // order must be that of creation, in memory and in the file.
    void enumerationKeepsCreationOrder()
    {
        const QString k = "SOFTWARE\\Archibus\\ARCHIBUS/FM 14";
        for (const char* s : {"15.0", "14.0", "14.5"})
            QVERIFY(createKey(Root::LocalMachine, k + "\\" + s));
        for (const char* n : {"z", "Path", "a"})
            QVERIFY(setValue(Root::LocalMachine, k, n, TypeSz, stringData(n)));
        QVERIFY(setValue(Root::LocalMachine, k, "PATH", TypeSz, stringData("again")));   // keeps its place
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(subkeyNames(Root::LocalMachine, k), (QStringList{"15.0", "14.0", "14.5"}));
            QCOMPARE(valueNames(Root::LocalMachine, k), (QStringList{"z", "Path", "a"}));
            resetCache();
        }
        QCOMPARE(subkeyNames(Root::LocalMachine, "SOFTWARE\\missing"), QStringList());
        QCOMPARE(valueNames(Root::LocalMachine, "SOFTWARE\\missing"), QStringList());
    }

    void keysAndPaths()
    {
        QVERIFY(createKey(CU, "A\\B\\C"));
        resetCache();
        QVERIFY(keyExists(CU, "A\\B\\C"));                 // empty keys survive the file
        QVERIFY(keyExists(CU, "\\A\\B\\"));                // surplus backslashes are ignored
        QVERIFY(keyExists(CU, ""));                        // the root itself
        QString error;
        QVERIFY(!deleteKey(CU, "A\\B", &error));           // it still has a subkey
        QVERIFY(!error.isEmpty());
        QVERIFY(deleteKey(CU, "a\\b\\c"));
        QVERIFY(!keyExists(CU, "A\\B\\C"));
        QVERIFY(!deleteKey(CU, "A\\B\\C"));                // gone already
        QVERIFY(!deleteKey(CU, ""));                       // never the root
        QVERIFY(setValue(CU, "A", "v", TypeSz, stringData("x")));
        QVERIFY(deleteValue(CU, "a", "V"));
        QVERIFY(!deleteValue(CU, "A", "v"));
        QVERIFY(!deleteValue(CU, "Nope", "v"));
        QVERIFY(!value(CU, "A", "v").has_value());
    }

    void deletionLinesOfTheFormat()
    {
        writeAll(hiveFile(CU), "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\K]\n\"a\"=\"1\"\n\"b\"=\"2\"\n"
                               "[HKEY_CURRENT_USER\\K\\Sub]\n"
                               "[HKEY_CURRENT_USER\\K]\n\"a\"=-\n"
                               "[-HKEY_CURRENT_USER\\K\\Sub]\n");
        QCOMPARE(valueNames(CU, "K"), QStringList{"b"});
        QCOMPARE(subkeyNames(CU, "K"), QStringList());
        QCOMPARE(hiveProblem(CU), QString());
    }

    void olderFormatsAndEncodings()
    {
        // REGEDIT4: ANSI text, hex(2) data in single bytes.
        writeAll(hiveFile(CU), "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"t\"=\"caf\xe9\"\n\"e\"=hex(2):41,00\n");
        QCOMPARE(textValue(CU, "K", "t"), QString::fromUtf8("café"));
        QCOMPARE(value(CU, "K", "e")->data, stringData("A"));
        // UTF-16LE with its byte-order mark, as the registry editor exports.
        const QString text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"t\"=\"wide\"\r\n";
        QByteArray wide("\xff\xfe");
        wide += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        writeAll(hiveFile(CU), wide);
        QCOMPARE(textValue(CU, "K", "t"), QString("wide"));
        QCOMPARE(hiveProblem(CU), QString());
    }

    void expandsEnvironmentReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("one") << "%TVN_X%\\bin" << "/opt/x\\bin";
        QTest::newRow("any case") << "%tvn_x%" << "/opt/x";
        QTest::newRow("two") << "%TVN_X%%TVN_Y%" << "/opt/xY";
        QTest::newRow("unknown stays") << "%TVN_NOPE%\\a" << "%TVN_NOPE%\\a";
        QTest::newRow("unknown then known") << "%TVN_NOPE%%TVN_Y%" << "%TVN_NOPE%Y";
        QTest::newRow("lone percent") << "100%" << "100%";
        QTest::newRow("double percent") << "a%%b" << "a%%b";
        QTest::newRow("none") << "plain" << "plain";
    }
    void expandsEnvironmentReferences()
    {
        QFETCH(QString, text);
        QFETCH(QString, expanded);
        qputenv("TVN_X", "/opt/x");
        qputenv("TVN_Y", "Y");
        QCOMPARE(expandEnvironmentStrings(text), expanded);
    }

    // A damaged hive is reported, what parsed is used, and the file is never
    // overwritten: without this a write would drop every key it could not read.
    void damagedHiveIsReportedAndNotOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("goodPartReadable");
        const QByteArray head = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Good]\n\"v\"=\"kept\"\n";
        QTest::newRow("not a registry file") << QByteArray("[HKEY_CURRENT_USER\\Good]\n\"v\"=\"kept\"\n") << false;
        QTest::newRow("binary garbage") << QByteArray("\x00\x01\x02\xff\xfe\x00", 6) << false;
        QTest::newRow("unknown line") << head + "garbage here\n" << true;
        QTest::newRow("bad hex") << head + "\"b\"=hex:zz,01\n" << true;
        QTest::newRow("bad dword") << head + "\"d\"=dword:123456789\n" << true;
        QTest::newRow("open quote") << head + "\"s\"=\"no end\n" << true;
        QTest::newRow("unknown data") << head + "\"s\"=str:x\n" << true;
        QTest::newRow("key of another root") << head + "[HKEY_LOCAL_MACHINE\\X]\n\"a\"=\"1\"\n" << true;
        QTest::newRow("key without bracket") << head + "[HKEY_CURRENT_USER\\X\n" << true;
        QTest::newRow("value before any key")
            << QByteArray("Windows Registry Editor Version 5.00\n\"a\"=\"1\"\n[HKEY_CURRENT_USER\\Good]\n\"v\"=\"kept\"\n")
            << true;
        QTest::newRow("truncated continuation") << head + "\"b\"=hex:01,02,\\\n" << true;
        // Read as Latin-1 and rewritten, every non-ASCII text would be garbled.
        QTest::newRow("one byte that is not UTF-8") << head + "\"city\"=\"Z\xfcrich\"\n\"n\"=\"Z\xc3\xbcrich\"\n" << true;
        // Kept, the first write overflowed the stack.
        QTest::newRow("key nested 50,000 levels")
            << head + "[HKEY_CURRENT_USER" + QByteArray("\\a").repeated(50000) + "]\n\"v\"=\"1\"\n" << true;
    }
    void damagedHiveIsReportedAndNotOverwritten()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, goodPartReadable);
        writeAll(hiveFile(CU), content);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("registry: hive"));
        QCOMPARE(textValue(CU, "Good", "v"), goodPartReadable ? QString("kept") : QString());
        QVERIFY(hiveProblem(CU).contains("HKEY_CURRENT_USER.reg"));
        QString error;
        QVERIFY(!setValue(CU, "Good", "new", TypeSz, stringData("x"), &error));
        QVERIFY(error.contains("could not be read fully"));
        QVERIFY(!createKey(CU, "Brand\\New"));
        QVERIFY(!deleteKey(CU, "Good"));
        QCOMPARE(readAll(hiveFile(CU)), content);

        // Mended on disk, the hive reads and writes again.
        writeAll(hiveFile(CU), "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Good]\n\"v\"=\"mended\"\n");
        QCOMPARE(hiveProblem(CU), QString());
        QVERIFY(setValue(CU, "Good", "new", TypeSz, stringData("x")));
        QCOMPARE(textValue(CU, "Good", "v"), QString("mended"));
    }

    // A key chain is written once, not once per level: without this a 4 KB
    // hive of 400 levels was rewritten as 160 KB (quadratic in the depth).
    void deepKeyChainIsWrittenOnce()
    {
        const QString deep = QString("k\\").repeated(399) + "leaf";
        QVERIFY(setValue(CU, deep, "v", TypeSz, stringData("1")));
        QVERIFY(setValue(CU, "Other", "w", TypeSz, stringData("2")));
        QVERIFY(readAll(hiveFile(CU)).size() < 2 * (deep.size() + 200));
        resetCache();
        QCOMPARE(textValue(CU, deep, "v"), QString("1"));
        QCOMPARE(subkeyNames(CU, ""), QStringList({"k", "Other"}));
        QVERIFY(createKey(CU, "k\\empty"));   // a key without values or subkeys survives
        resetCache();
        QVERIFY(keyExists(CU, "k\\empty"));
        QCOMPARE(subkeyNames(CU, "k"), QStringList({"k", "empty"}));

        // The deepest key allowed is written and read; one level more is refused.
        const QString limit = QString("d\\").repeated(511) + "d";
        QVERIFY(setValue(CU, limit, "v", TypeSz, stringData("3")));
        QString error;
        QVERIFY(!setValue(CU, limit + "\\x", "v", TypeSz, stringData("4"), &error));
        QVERIFY(error.contains("512 levels"));
        QVERIFY(!createKey(CU, limit + "\\x"));
        resetCache();
        QCOMPARE(textValue(CU, limit, "v"), QString("3"));
        QCOMPARE(hiveProblem(CU), QString());
    }

    // A text value that is not valid UTF-16 keeps its bytes: without this a
    // lone surrogate came back as "?" after the next write.
    void loneSurrogateKeepsItsBytes_data()
    {
        QTest::addColumn<QByteArray>("hive");   // written first, or empty
        QTest::addColumn<QByteArray>("data");   // stored through the API when no hive
        const QByteArray cut = stringData(QString::fromUtf16(u"a\xD83D"));   // a pair cut after its first half
        QTest::newRow("cut through the API") << QByteArray() << cut;
        QTest::newRow("hex(1) in the file")
            << QByteArray("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n"
                          "\"s\"=hex(1):61,00,00,dc,00,00\n")
            << QByteArray("a\0\0\xdc\0\0", 6);
    }
    void loneSurrogateKeepsItsBytes()
    {
        QFETCH(QByteArray, hive);
        QFETCH(QByteArray, data);
        if (hive.isEmpty())
            QVERIFY(setValue(CU, "K", "s", TypeSz, data));
        else
            writeAll(hiveFile(CU), hive);
        QVERIFY(setValue(CU, "K", "other", TypeSz, stringData("Z\u00fcrich")));   // rewrites the file
        resetCache();
        QCOMPARE(value(CU, "K", "s")->data, data);
        QCOMPARE(value(CU, "K", "s")->type, quint32(TypeSz));
        QCOMPARE(textValue(CU, "K", "other"), QString("Z\u00fcrich"));
        QCOMPARE(hiveProblem(CU), QString());
    }

    // The user's hives hold settings and logins: without this the folder and
    // a hive rewritten from an existing file stayed readable by every user.
    void hivesAndTheirFolderAreOwnerOnly()
    {
        const QString dir = env->registryDir();
        QDir(dir).removeRecursively();
        QVERIFY(setValue(Root::ClassesRoot, ".prj", "", TypeSz, stringData("x")));
        QCOMPARE(modeOf(dir), 0700u);
        QCOMPARE(modeOf(hiveFile(Root::ClassesRoot)), 0600u);

        // An existing hive and folder open to others are closed at the next write.
        writeAll(hiveFile(CU), "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"v\"=\"1\"\n");
        QCOMPARE(::chmod(QFile::encodeName(hiveFile(CU)).constData(), 0644), 0);
        QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
        QVERIFY(setValue(CU, "K", "w", TypeSz, stringData("2")));
        QCOMPARE(modeOf(hiveFile(CU)), 0600u);
        QCOMPARE(modeOf(dir), 0700u);
    }

    void unreadableHiveIsNotOverwritten()
    {
        const QByteArray content = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"v\"=\"1\"\n";
        const bool asRoot = ::geteuid() == 0;   // root reads any file: use a folder in the hive's place
        if (asRoot) {
            QDir().mkpath(hiveFile(CU));
        } else {
            writeAll(hiveFile(CU), content);
            QFile::setPermissions(hiveFile(CU), QFileDevice::WriteOwner);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be read"));
        QVERIFY(!keyExists(CU, "K"));
        QVERIFY(hiveProblem(CU).contains("cannot be read"));
        QString error;
        QVERIFY(!setValue(CU, "K", "w", TypeSz, stringData("2"), &error));
        QVERIFY(error.contains("could not be read fully"));
        if (!asRoot) {
            QFile::setPermissions(hiveFile(CU), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QCOMPARE(readAll(hiveFile(CU)), content);
        }
    }

    // Each write replaces the file by rename (a new inode, no half-written
    // file) and starts from the file as it is on disk, so another program's
    // change made in between is kept.
    void writesAreAtomicAndKeepOtherProgramsChanges()
    {
        QVERIFY(setValue(CU, "K", "ours1", TypeSz, stringData("1")));
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(hiveFile(CU)).constData(), &before), 0);

        // Another program (the schema tool) rewrites the hive.
        QByteArray other = readAll(hiveFile(CU));
        other.replace("\"ours1\"=\"1\"", "\"ours1\"=\"9\"");
        other += "[HKEY_CURRENT_USER\\Theirs]\n\"t\"=\"x\"\n";
        writeAll(hiveFile(CU), other);
        QCOMPARE(textValue(CU, "K", "ours1"), QString("9"));

        QVERIFY(setValue(CU, "K", "ours2", TypeSz, stringData("2")));
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(hiveFile(CU)).constData(), &after), 0);
        QVERIFY(before.st_ino != after.st_ino);
        resetCache();
        QCOMPARE(textValue(CU, "Theirs", "t"), QString("x"));
        QCOMPARE(textValue(CU, "K", "ours1"), QString("9"));
        QCOMPARE(textValue(CU, "K", "ours2"), QString("2"));
        // Nothing but the hive is left in the folder (no temporary or lock file).
        QCOMPARE(QDir(env->registryDir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"HKEY_CURRENT_USER.reg"});
    }

    // A write the file system refuses is not kept in memory either: without
    // this the program would go on reading a value that was never stored.
    void refusedWriteLeavesCacheAsTheFile()
    {
        // The hive is a link into a folder that does not exist: it reads as
        // empty, and its file cannot be written.
        QVERIFY(QFile::link(env->root() + "/no/such/folder/hive.reg", hiveFile(CU)));
        QString error;
        QVERIFY(!setValue(CU, "K", "b", TypeSz, stringData("2"), &error));
        QVERIFY(error.startsWith("cannot write"));
        QVERIFY(!value(CU, "K", "b").has_value());
        QVERIFY(!keyExists(CU, "K"));
        QCOMPARE(hiveProblem(CU), QString());
    }

    void hivesAreSeparate()
    {
        QVERIFY(setValue(Root::ClassesRoot, ".prj", "", TypeSz, stringData("Tavrin.Project")));
        QVERIFY(!keyExists(CU, ".prj"));
        QVERIFY(!keyExists(Root::LocalMachine, ".prj"));
        QVERIFY(readAll(hiveFile(Root::ClassesRoot)).contains("[HKEY_CLASSES_ROOT\\.prj]\n@=\"Tavrin.Project\"\n"));
    }
};

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"

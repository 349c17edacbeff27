// cRegistry and the per-user settings procedures: reads with defaults, the
// write rules by type, the error numbers and texts, enumeration, and the
// file-class registration.
#include "core/cRegistry.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "platform/registry.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QFile>
#include <QtTest>

#include <functional>
#include <memory>

namespace reg = platform::registry;
using testsupport::TestEnvironment;

namespace {

// The root is a plain number so that tests can also pass 0 or an unknown root. The value type is
// left at that of a fresh object, 0, which a write refuses; writing tests therefore call
// setValueType() first.
cRegistry at(qint32 root, const QString& section, const QString& name = QString())
{
    cRegistry r;
    r.setClassKey(root);
    r.setSectionKey(section);
    r.setValueKey(name);
    return r;
}

// The error thrown by `f`, or number 0 when none was thrown.
cRegistry::Error errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const cRegistry::Error& e) {
        // Only cRegistry::Error is turned into a result. Any other exception passes through and
        // fails the test.
        return e;
    }
    return cRegistry::Error(0, QString(), QString());
}

// A file that cannot be opened gives an empty array, so the comparison in the calling test fails
// rather than the helper.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

using Call = std::function<void()>;
// Lets a data column hold a function, so that each row of errorNumbersAndTexts can carry the call
// it is about.
Q_DECLARE_METATYPE(Call)

class TestCRegistry : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

private slots:
    // The environment is built anew for every data row, and the cache is dropped after that, so
    // the first registry access of a row cannot answer from the hives of the row before.
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        reg::resetCache();
        testsupport::ResetProgramState();
        gsAppTitle = "Tavrin ";
    }
    // Destroying the environment here matters for the order: without it the assignment in init()
    // would construct the new environment before the old one is destroyed.
    void cleanup()
    {
        reg::resetCache();
        env.reset();
    }

    // The roots are compared as signed 32-bit numbers because the error texts print them in that
    // form, such as '-2147483647' for the current user.
    void rootKeyNumbers()
    {
        // The LL suffix makes the literal 64 bits wide before the minus sign is applied, as
        // 2147483648 does not fit a 32-bit integer.
        QCOMPARE(HKEY_CLASSES_ROOT, qint32(-2147483648LL));
        QCOMPARE(HKEY_CURRENT_USER, -2147483647);
        QCOMPARE(HKEY_LOCAL_MACHINE, -2147483646);
        // The unsigned literals lie above the qint32 range, so the casts give the negative numbers
        // that the constants hold.
        QCOMPARE(cRegistry::ErrSetValue, qint32(0x800469A9u));
        QCOMPARE(cRegistry::ErrEnumerate, qint32(0x800469AAu));
        QCOMPARE(cRegistry::ErrAssocParams, qint32(0x800469ACu));
        QCOMPARE(cRegistry::ErrAssocNoClass, qint32(0x800469ADu));
    }

    // Four ways to find nothing: no such value, no such key, no root, and a root number outside
    // those supported. Each must end in the default and not in an exception.
    void missingGivesTheDefaultAndKeepsValueType_data()
    {
        QTest::addColumn<qint32>("root");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::newRow("missing value") << HKEY_CURRENT_USER << "Software\\K" << "nope";
        QTest::newRow("missing key") << HKEY_CURRENT_USER << "Software\\Nope" << "v";
        QTest::newRow("root not set") << qint32(0) << "Software\\K" << "v";
        QTest::newRow("unknown root") << qint32(0x80000003u) << "Software\\K" << "v";
    }
    void missingGivesTheDefaultAndKeepsValueType()
    {
        QFETCH(qint32, root);
        QFETCH(QString, section);
        QFETCH(QString, name);
        // The value "v" really exists under Software\K, so the two rows with a bad root fail
        // because of the root alone.
        QVERIFY(reg::setValue(reg::Root::CurrentUser, "Software\\K", "v", reg::TypeSz, reg::stringData("x")));
        cRegistry r = at(root, section, name);
        QCOMPARE(r.Value(), QVariant());   // Default is empty until set
        r.setDefault(QString("dflt"));
        // A successful read replaces ValueType by the stored type. Setting REG_BINARY before a
        // failing read shows that such a read leaves it alone.
        r.setValueType(REG_BINARY);
        QCOMPARE(r.Value(), QVariant(QString("dflt")));
        QCOMPARE(r.ValueType(), qint32(REG_BINARY));
        // Reads as "if the key exists, it is Software\K", so the reads above must not have created
        // Software\Nope.
        QVERIFY(!at(root, section).KeyExists() || section == "Software\\K");
    }

    // One write to a path five levels deep must create all five keys, and only under the chosen
    // root.
    void writingCreatesEveryMissingKey()
    {
        cRegistry r = at(HKEY_CURRENT_USER, "Software\\Halvern\\Tavrin\\Forms\\mdiMain", "MainLeft");
        r.setValueType(REG_SZ);
        r.setValue(QString("1200"));
        for (const char* k : {"Software", "Software\\Halvern", "Software\\Halvern\\Tavrin",
                              "Software\\Halvern\\Tavrin\\Forms", "Software\\Halvern\\Tavrin\\Forms\\mdiMain"})
            QVERIFY2(at(HKEY_CURRENT_USER, k).KeyExists(), k);
        QVERIFY(!at(HKEY_LOCAL_MACHINE, "Software").KeyExists());
    }

    // Text written with type 1 or 2: stored type by the "%" rule, read back expanded.
    void percentRuleForTexts_data()
    {
        // The type asked for and the type stored are separate columns because the text decides:
        // type 1 becomes 2 for a text with a reference, and type 2 becomes 1 for a text without
        // one.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint32>("writeType");
        QTest::addColumn<quint32>("storedType");
        QTest::addColumn<QString>("storedText");
        QTest::addColumn<QString>("readBack");
        // With TVN_DIR set to /srv/tvn, the text is stored unexpanded as type 2 and only the read
        // puts the folder in, giving "/srv/tvn\Reports".
        QTest::newRow("reference") << QVariant("%TVN_DIR%\\Reports") << qint32(1) << quint32(2)
                                   << "%TVN_DIR%\\Reports" << "/srv/tvn\\Reports";
        QTest::newRow("reference, type 2") << QVariant("x%TVN_DIR%") << qint32(2) << quint32(2) << "x%TVN_DIR%" << "x/srv/tvn";
        QTest::newRow("plain, type 2") << QVariant("plain") << qint32(2) << quint32(1) << "plain" << "plain";
        QTest::newRow("one percent") << QVariant("50% done") << qint32(1) << quint32(1) << "50% done" << "50% done";
        // Two percent signs with no name between them are no reference, so the text stays type 1.
        QTest::newRow("side by side") << QVariant("a%%b") << qint32(1) << quint32(1) << "a%%b" << "a%%b";
        // The stored type depends on the form of the text and not on whether the variable exists;
        // the read then leaves the unknown name as it is.
        QTest::newRow("unknown reference stays") << QVariant("%TVN_NOPE%") << qint32(1) << quint32(2)
                                                 << "%TVN_NOPE%" << "%TVN_NOPE%";
        // From here on the values are not texts. Each is turned into text before it is stored, so
        // it also comes back as a QString.
        QTest::newRow("integer 12 is text") << QVariant(12) << qint32(1) << quint32(1) << "12" << "12";
        QTest::newRow("16-bit integer") << QVariant::fromValue(qint16(-3)) << qint32(1) << quint32(1) << "-3" << "-3";
        QTest::newRow("Boolean") << QVariant(true) << qint32(1) << quint32(1) << "True" << "True";
        QTest::newRow("decimal") << QVariant(2.5) << qint32(1) << quint32(1) << "2.5" << "2.5";
        QTest::newRow("empty value") << QVariant() << qint32(1) << quint32(1) << "" << "";
    }
    void percentRuleForTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(qint32, writeType);
        QFETCH(quint32, storedType);
        QFETCH(QString, storedText);
        QFETCH(QString, readBack);
        // The variable must be set before the read, where the expansion takes place. It stays set
        // for the rest of the process.
        qputenv("TVN_DIR", "/srv/tvn");
        cRegistry w = at(HKEY_CURRENT_USER, "Software\\T", "v");
        w.setValueType(writeType);
        w.setValue(value);
        // This reads below cRegistry, so type and bytes are seen as stored, without expansion.
        const auto stored = reg::value(reg::Root::CurrentUser, "Software\\T", "v");
        QVERIFY(stored.has_value());
        QCOMPARE(stored->type, storedType);
        QCOMPARE(stored->data, reg::stringData(storedText));
        // A second object is used so that ValueType() must come from the read and cannot be left
        // over from the writer.
        cRegistry r = at(HKEY_CURRENT_USER, "Software\\T", "v");
        const QVariant got = r.Value();
        QCOMPARE(got.typeId(), int(QMetaType::QString));
        QCOMPARE(got.toString(), readBack);
        QCOMPARE(r.ValueType(), qint32(storedType));
    }

    // Rows store raw bytes under a type number, and the type alone decides which kind of QVariant
    // comes back. The types without a rule of their own, such as 0 and 11, come back as bytes.
    void readsByStoredType_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("dword") << quint32(4) << reg::dwordData(258) << QVariant(qint32(258));
        // A double word is read as signed: 0xFFFFFFFE becomes -2, not 4294967294.
        QTest::newRow("negative dword") << quint32(4) << reg::dwordData(0xFFFFFFFEu) << QVariant(qint32(-2));
        // With the high byte first, 00 00 01 02 is 1 * 256 + 2 = 258, the same number as in the
        // plain dword row.
        QTest::newRow("big endian 00 00 01 02") << quint32(5) << QByteArray("\0\0\x01\x02", 4) << QVariant(qint32(258));
        // The explicit length 4 is needed because the expected text holds zeros after "a" and "b",
        // and the first would otherwise end it.
        QTest::newRow("multi keeps its zeros") << quint32(7) << reg::multiStringData({"a", "b"})
                                               << QVariant(QString::fromUtf16(u"a\0b\0", 4));
        QTest::newRow("text of size zero") << quint32(1) << QByteArray() << QVariant(QString(""));
        QTest::newRow("binary") << quint32(3) << QByteArray("\x01\x02\x03", 3) << QVariant(QByteArray("\x01\x02\x03", 3));
        QTest::newRow("type 0 as bytes") << quint32(0) << QByteArray("ab") << QVariant(QByteArray("ab"));
        QTest::newRow("type 11 as bytes") << quint32(11) << QByteArray(8, '\x01') << QVariant(QByteArray(8, '\x01'));
    }
    void readsByStoredType()
    {
        QFETCH(quint32, type);
        QFETCH(QByteArray, data);
        QFETCH(QVariant, expected);
        QVERIFY(reg::setValue(reg::Root::LocalMachine, "SOFTWARE\\T", "v", type, data));
        cRegistry r = at(HKEY_LOCAL_MACHINE, "SOFTWARE\\T", "v");
        const QVariant got = r.Value();
        // The type is compared separately because QVariant can treat values of different number
        // types as equal.
        QCOMPARE(got.typeId(), expected.typeId());
        QCOMPARE(got, expected);
        QCOMPARE(r.ValueType(), qint32(type));
    }

    void writesIntegersAndBytes()
    {
        // 16- and 32-bit integers with type 4 or 5 are stored as REG_DWORD.
        for (qint32 t : {4, 5}) {
            // Both passes use the same value name. Type 5 is accepted for writing but is stored as
            // REG_DWORD too, so no big-endian value is ever expected from a write.
            cRegistry w = at(HKEY_CURRENT_USER, "Software\\T", "n");
            w.setValueType(t);
            // The 16-bit number must be widened with its sign: a read of 65529 instead of -7 would
            // mean that the sign was lost.
            w.setValue(QVariant::fromValue(qint16(-7)));
            QCOMPARE(reg::value(reg::Root::CurrentUser, "Software\\T", "n")->type, quint32(REG_DWORD));
            QCOMPARE(at(HKEY_CURRENT_USER, "Software\\T", "n").Value(), QVariant(qint32(-7)));
            // 100000 does not fit 16 bits, so this shows that the full 32 bits are stored.
            w.setValue(qint32(100000));
            QCOMPARE(at(HKEY_CURRENT_USER, "Software\\T", "n").Value(), QVariant(qint32(100000)));
        }
        // Text with type 4 creates the key and writes nothing, without an error.
        cRegistry w = at(HKEY_CURRENT_USER, "Software\\New", "n");
        // The type and the kind of value have to match. The key is created before that is checked,
        // which is why it exists afterwards although no value does.
        w.setValueType(REG_DWORD);
        w.setValue(QString("12"));
        QVERIFY(at(HKEY_CURRENT_USER, "Software\\New").KeyExists());
        QVERIFY(!reg::value(reg::Root::CurrentUser, "Software\\New", "n"));
        w.setValue(qint64(5));   // not a 16- or 32-bit integer either
        QVERIFY(!reg::value(reg::Root::CurrentUser, "Software\\New", "n"));
        // Byte arrays with type 3.
        w.setValueType(REG_BINARY);
        // The length is given because the first byte is zero and would otherwise end the array
        // before it began.
        w.setValue(QByteArray("\x00\xff", 2));
        QCOMPARE(at(HKEY_CURRENT_USER, "Software\\New", "n").Value(), QVariant(QByteArray("\x00\xff", 2)));
    }

    // An empty text is stored as one UTF-16 zero, two bytes, and not as nothing. That keeps it
    // apart from a missing value: the read gives "" and not the default.
    void emptyTextIsOneTerminator()
    {
        QVERIFY(modRegfunctions::SetRegValue("Software\\T", "e", QString(""), 1));
        QCOMPARE(reg::value(reg::Root::CurrentUser, "Software\\T", "e")->data, QByteArray(2, '\0'));
        QCOMPARE(modRegfunctions::GetRegValue("Software\\T", "e", "dflt"), QVariant(QString("")));
    }

    // The lambdas are only stored here. They run in the test function, after init() and after
    // Software\K has been written, and some rows rely on that key.
    void errorNumbersAndTexts_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("description");
        using F = Call;
        QTest::newRow("CreateKey without root")
            << F([] { at(0, "Software\\X").CreateKey(); }) << qint32(26001)
            << "Failed to create registry Key: 'Software\\X";
        QTest::newRow("DeleteKey of a missing key")
            << F([] { at(HKEY_CURRENT_USER, "Software\\Nope").DeleteKey(); }) << qint32(26001)
            << "Failed to delete registry Key: '-2147483647',Section: 'Software\\Nope";
        // Software has the subkey K when this runs, and a key with subkeys is refused rather than
        // deleted with all that is below it.
        QTest::newRow("DeleteKey with subkeys")
            << F([] { at(HKEY_CURRENT_USER, "Software").DeleteKey(); }) << qint32(26001)
            << "Failed to delete registry Key: '-2147483647',Section: 'Software";
        // DeleteValue can fail in two steps, opening the key and deleting the value. This row
        // stops at the first and the next row at the second, each with its own text.
        QTest::newRow("DeleteValue, key missing")
            << F([] { at(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nope", "v").DeleteValue(); }) << qint32(26001)
            << "Failed to open key '-2147483646',Section: 'SOFTWARE\\Nope' for delete access";
        QTest::newRow("DeleteValue, value missing")
            << F([] { at(HKEY_CURRENT_USER, "Software\\K", "nope").DeleteValue(); }) << qint32(26001)
            << "Failed to delete registry Key: '-2147483647',Section: 'Software\\K',Key: 'nope";
        // Without a root no key can be opened, so the number is that of a key error and not
        // ErrSetValue. The integer 12 appears in the text in its written form.
        QTest::newRow("write without root")
            << F([] { cRegistry r = at(0, "S", "v"); r.setValueType(1); r.setValue(12); }) << qint32(26001)
            << "Failed to set registry value Key: '0',Section: 'S',Key: 'v' to value: '12'";
        // Type 3 takes byte arrays. Text under it raises the key error number with an empty
        // description, unlike the refused types in the next two rows.
        QTest::newRow("type 3 with text")
            << F([] { cRegistry r = at(HKEY_CURRENT_USER, "S", "v"); r.setValueType(3); r.setValue("x"); })
            << qint32(26001) << "";
        QTest::newRow("type 6")
            << F([] { cRegistry r = at(HKEY_CLASSES_ROOT, "S", "v"); r.setValueType(6); r.setValue("x"); })
            << qint32(0x800469A9u)
            << "Failed to set registry value Key: '-2147483648',Section: 'S',Key: 'v' to value: 'x'";
        // An object on which setValueType() was never called has type 0, and a write with it is
        // refused.
        QTest::newRow("type 0 of a fresh object")
            << F([] { cRegistry r = at(HKEY_CURRENT_USER, "S", ""); r.setValue("x"); }) << qint32(0x800469A9u)
            << "Failed to set registry value Key: '-2147483647',Section: 'S',Key: '' to value: 'x'";
        // Items come in threes: name, text and command. An empty list has to be refused
        // separately, since zero is a multiple of three as well; the four items of the next row
        // fail the count itself.
        QTest::newRow("additional associations, no list")
            << F([] { cRegistry r = at(HKEY_CLASSES_ROOT, ""); r.CreateAdditionalEXEAssociations("C", {}); })
            << qint32(0x800469ACu)
            << "Invalid parameter list passed to CreateAdditionalEXEAssociations - expected Name/Text/Command";
        QTest::newRow("additional associations, four items")
            << F([] { cRegistry r = at(HKEY_CLASSES_ROOT, ""); r.CreateAdditionalEXEAssociations("C", {1, 2, 3, 4}); })
            << qint32(0x800469ACu)
            << "Invalid parameter list passed to CreateAdditionalEXEAssociations - expected Name/Text/Command";
        // Three items pass the list check, so the error can only come from the class that is not
        // registered.
        QTest::newRow("additional associations, no class")
            << F([] { cRegistry r = at(HKEY_CLASSES_ROOT, ""); r.CreateAdditionalEXEAssociations("Nope", {"a", "b", "c"}); })
            << qint32(0x800469ADu) << "Error - attempt to create additional associations before class defined.";
    }
    void errorNumbersAndTexts()
    {
        QFETCH(Call, call);
        QFETCH(qint32, number);
        QFETCH(QString, description);
        // This gives Software a subkey for the "DeleteKey with subkeys" row and provides the
        // existing key for the "value missing" row.
        QVERIFY(reg::setValue(reg::Root::CurrentUser, "Software\\K", "v", reg::TypeSz, reg::stringData("x")));
        // A call that throws nothing comes back as number 0, which no row expects, so a missing
        // error fails here.
        const cRegistry::Error e = errorOf(call);
        QCOMPARE(e.number, number);
        QCOMPARE(e.description, description);
        QCOMPARE(e.source, QString("core_tst_cregistry.cRegistry"));
    }

    // The value is written as "v" and deleted as "V", so names are matched without regard to case.
    // Deleting the key Sub removes that key alone and leaves its parent D.
    void deletesKeysAndValues()
    {
        QVERIFY(modRegfunctions::SetRegValue("Software\\D\\Sub", "v", "1", 1));
        QVERIFY(at(HKEY_CURRENT_USER, "Software\\D\\Sub", "V").DeleteValue());
        QCOMPARE(modRegfunctions::GetRegValue("Software\\D\\Sub", "v", "gone"), QVariant("gone"));
        QVERIFY(at(HKEY_CURRENT_USER, "Software\\D\\Sub").DeleteKey());
        QVERIFY(!at(HKEY_CURRENT_USER, "Software\\D\\Sub").KeyExists());
        QVERIFY(at(HKEY_CURRENT_USER, "Software\\D").KeyExists());
    }

    // A hive that could not be read fully is not written: the write fails
    // with an error instead of replacing the file by what could be read.
    void damagedHiveFailsTheWrite()
    {
        // The damaged line stands between two keys. The value before it shows that reading still
        // works, and the project path after it is what a rewrite from partly read data could lose.
        const QByteArray content = "Windows Registry Editor Version 5.00\n\n"
                                   "[HKEY_CURRENT_USER\\Software\\Halvern\\Tavrin\\Forms\\mdiMain]\n"
                                   "\"MainLeft\"=\"1200\"\n"
                                   "this line is damaged\n"
                                   "[HKEY_CURRENT_USER\\Software\\Halvern\\Tavrin\\Database]\n"
                                   "\"Default Project\"=\"C:\\\\hq.prj\"\n";
        // The file must be in place before the first registry access of this test, because hives
        // are cached once read.
        const QString file = env->writeFile("registry/HKEY_CURRENT_USER.reg", content);
        // The warning is expected: QtTest keeps it out of the output and fails the test if it
        // never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("registry: hive"));
        const QString forms = "Software\\Halvern\\Tavrin\\Forms\\mdiMain";
        QCOMPARE(modRegfunctions::GetRegValue(forms, "mainleft", "0"), QVariant("1200"));
        cRegistry::Error e = errorOf([&] { modRegfunctions::SetRegValue(forms, "MainTop", "300", 1); });
        QCOMPARE(e.number, cRegistry::ErrSetValue);   // the key opens, the write is refused
        QCOMPARE(e.description, "Failed to set registry value Key: '-2147483647',Section: '" + forms
                                    + "',Key: 'MainTop' to value: '300'");
        e = errorOf([&] { modRegfunctions::SetRegValue("Software\\New", "v", "1", 1); });
        QCOMPARE(e.number, cRegistry::ErrKey);        // the missing key cannot be created
        // After both refused writes the file must be the same byte for byte, including the damaged
        // line.
        QCOMPARE(readAll(file), content);
    }

    // Enumeration returns true even for a missing key or one without entries; count is what tells
    // whether something was found.
    void enumeration()
    {
        // The list and the count start with wrong contents to show that each call replaces them,
        // even when there is nothing to list.
        QStringList names{"stale"};
        qint32 count = 99;
        // Only the backslash separates keys, so "ARCHIBUS/FM 14" is a single key name.
        cRegistry r = at(HKEY_LOCAL_MACHINE, "SOFTWARE\\Archibus\\ARCHIBUS/FM 14");
        QVERIFY(r.EnumerateSections(names, count));
        QCOMPARE(count, 0);
        QVERIFY(names.isEmpty());
        QVERIFY(r.EnumerateValues(names, count));
        QCOMPARE(count, 0);

        env->writeFile("registry/HKEY_LOCAL_MACHINE.reg",
                       "Windows Registry Editor Version 5.00\n\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Archibus\\ARCHIBUS/FM 14]\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Archibus\\ARCHIBUS/FM 14\\14.3]\n"
                       "\"InstallDir\"=\"c:\\\\old\\\\\"\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Archibus\\ARCHIBUS/FM 14\\14.1]\n"
                       "\"InstallDir\"=\"c:\\\\afm14\\\\\"\n"
                       "\"Path\"=\"c:\\\\program files\\\\afm14\\\\\"\n");
        QVERIFY(r.EnumerateValues(names, count));   // a key without values
        QCOMPARE(count, 0);
        QVERIFY(r.EnumerateSections(names, count));
        QCOMPARE(count, 2);
        // The list counts from 1: entry 0 is an empty filler, so names[count] is the last name.
        // The order is that of the hive file, 14.3 before 14.1, and not sorted.
        QCOMPARE(names, (QStringList{"", "14.3", "14.1"}));
        QCOMPARE(names[count], QString("14.1"));    // the last in enumeration order

        // A backslash at the end of the section is accepted and leads to the same key.
        cRegistry v = at(HKEY_LOCAL_MACHINE, "SOFTWARE\\Archibus\\ARCHIBUS/FM 14\\" + names[count] + "\\");
        QVERIFY(v.EnumerateValues(names, count));
        QCOMPARE(count, 2);
        QCOMPARE(names[1], QString("InstallDir"));
        // With two values, names[2] is "Path", so the last value is read and not InstallDir.
        v.setValueKey(names[count]);
        QCOMPARE(v.Value(), QVariant("c:\\program files\\afm14\\"));
    }

    // A name of 254 characters is still listed. One of 255 ends the enumeration instead of being
    // skipped, so "after" is missing too and the count is 2, yet the call returns true.
    void longSubkeyNameEndsTheList()
    {
        for (const QString& k : {QString("first"), QString(254, 'a'), QString(255, 'b'), QString("after")})
            QVERIFY(reg::createKey(reg::Root::CurrentUser, "Software\\Long\\" + k));
        QStringList names;
        qint32 count = 0;
        QVERIFY(at(HKEY_CURRENT_USER, "Software\\Long").EnumerateSections(names, count));
        QCOMPARE(count, 2);
        QCOMPARE(names.last(), QString(254, 'a'));
    }

    // Everything is written with type 1, so numbers and flags come back as text: 1440 becomes
    // "1440". Callers have to convert them back themselves.
    void settingsRoundTrips_data()
    {
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("text") << QVariant("Sybase SQL Anywhere") << QVariant("Sybase SQL Anywhere");
        QTest::newRow("number as text") << QVariant(1440) << QVariant("1440");
        QTest::newRow("flag") << QVariant(-1) << QVariant("-1");
        QTest::newRow("path") << QVariant("C:\\AFM12\\Projects\\hq.prj") << QVariant("C:\\AFM12\\Projects\\hq.prj");
    }
    void settingsRoundTrips()
    {
        QFETCH(QVariant, written);
        QFETCH(QVariant, read);
        const QString section = gsRegKey + "\\Forms\\frmWO";
        QVERIFY(modRegfunctions::SetRegValue(section, "c0", written, 1));
        // Dropping the cache makes the read below come from the hive file, so the test covers
        // saving and loading and not just memory.
        reg::resetCache();
        QCOMPARE(modRegfunctions::GetRegValue(section, "C0", "dflt"), read);   // written as c0, read as C0
        // Lookup ignores case, but the file keeps the spelling used when the value was written.
        QVERIFY(readAll(reg::hiveFile(reg::Root::CurrentUser)).contains("\"c0\"="));
    }

    // The default comes back with its own type: the integer 0 stays an integer and the text "0" a
    // text.
    void settingsDefaults()
    {
        QCOMPARE(modRegfunctions::GetRegValue("Software\\Halvern\\Tavrin\\Database", "Default Type",
                                              "Sybase SQL Anywhere"),
                 QVariant("Sybase SQL Anywhere"));
        QCOMPARE(modRegfunctions::GetRegValue("Software\\Halvern\\Tavrin\\Options", "RPTS_CUSTW", 0), QVariant(0));
        // The type argument is left out here, so this also covers its default.
        QVERIFY(modRegfunctions::SetRegValue("Software\\Halvern\\Tavrin\\Options", "RPTS_CUSTW", "1"));
        QCOMPARE(modRegfunctions::GetRegValue("Software\\Halvern\\Tavrin\\Options", "NOTIF_ENBL", "0"), QVariant("0"));
        QVERIFY(!reg::keyExists(reg::Root::LocalMachine, "Software\\Halvern"));   // per-user only
    }

    // One call registers the extension, the class, its verbs and its icon. The first object asks
    // for all the verbs, the second for "open" alone.
    void fileClassRegistration()
    {
        cRegistry r;
        // Blanks around the path and an empty caption are deliberate: the path must be trimmed,
        // and "open", "print" and "add" must fall back to their standard captions, while the
        // caption given for "new" is kept.
        r.CreateEXEAssociation("  C:\\Tavrin\\Bin\\tavrin.exe ", "Tavrin.Project", "Tavrin Project", "tvp",
                               "", true, "", true, "Ne&w project", true, "", 2);
        // The registration leaves the object's root on HKEY_LOCAL_MACHINE, so the root has to be
        // set again before the object is used for anything else.
        QCOMPARE(r.ClassKey(), HKEY_LOCAL_MACHINE);
        const QString exe = "\"C:\\Tavrin\\Bin\\tavrin.exe\"";
        // Each pair is a key below the classes root and the text of its unnamed value. The program
        // path is quoted once, followed by the switch of the verb, if it has one, and then by
        // "%1".
        const QList<QPair<QString, QString>> expected{
            {".tvp", "Tavrin.Project"},
            {"Tavrin.Project", "Tavrin Project"},
            {"Tavrin.Project\\shell\\open", "&Open"},
            {"Tavrin.Project\\shell\\open\\command", exe + " \"%1\""},
            {"Tavrin.Project\\shell\\print", "&Print"},
            {"Tavrin.Project\\shell\\print\\command", exe + " /p \"%1\""},
            {"Tavrin.Project\\shell\\add", "&Install tvp"},
            {"Tavrin.Project\\shell\\add\\command", exe + " /a \"%1\""},
            {"Tavrin.Project\\shell\\new", "Ne&w project"},
            {"Tavrin.Project\\shell\\new\\command", exe + " /n \"%1\""},
            {"Tavrin.Project\\DefaultIcon", exe + ",2"},
        };
        // Every entry must be found in both places, under the classes root and under
        // SOFTWARE\Classes of the local machine.
        for (const auto& [key, text] : expected) {
            QCOMPARE(reg::textValue(reg::Root::ClassesRoot, key, ""), text);
            QCOMPARE(reg::textValue(reg::Root::LocalMachine, "SOFTWARE\\Classes\\" + key, ""), text);
        }
        // The verbs are listed in the order in which they were created.
        QCOMPARE(reg::subkeyNames(reg::Root::ClassesRoot, "Tavrin.Project\\shell"),
                 (QStringList{"open", "print", "add", "new"}));

        // Without the optional verbs and the icon, and with a quoted path.
        cRegistry s;
        // The flags are false although captions are given, so the flag alone decides whether a
        // verb is created. The path already has its quotes and must not get a second pair, and
        // icon index -1 means no DefaultIcon key.
        s.CreateEXEAssociation("\"/opt/tavrin/tavrin\"", "Tavrin.Rpt", "Report", "rpx", "&View", false, "x",
                               false, "x", false, "x", -1);
        QCOMPARE(reg::subkeyNames(reg::Root::ClassesRoot, "Tavrin.Rpt\\shell"), QStringList{"open"});
        QCOMPARE(reg::textValue(reg::Root::ClassesRoot, "Tavrin.Rpt\\shell\\open", ""), QString("&View"));
        QCOMPARE(reg::textValue(reg::Root::ClassesRoot, "Tavrin.Rpt\\shell\\open\\command", ""),
                 QString("\"/opt/tavrin/tavrin\" \"%1\""));
        QVERIFY(!reg::keyExists(reg::Root::ClassesRoot, "Tavrin.Rpt\\DefaultIcon"));

        // Additional verbs on the registered class, under HKEY_CLASSES_ROOT.
        s.setClassKey(HKEY_CLASSES_ROOT);
        // Six items make two verbs of three items each. The commands are stored exactly as given,
        // without added quotes or "%1", as the "m" shows.
        s.CreateAdditionalEXEAssociations("Tavrin.Rpt", {"edit", "&Edit", "edit.exe \"%1\"", "mail", "&Mail", "m"});
        for (reg::Root root : {reg::Root::ClassesRoot, reg::Root::LocalMachine}) {
            const QString base = root == reg::Root::ClassesRoot ? "" : "SOFTWARE\\Classes\\";
            QCOMPARE(reg::textValue(root, base + "Tavrin.Rpt\\shell\\edit", ""), QString("&Edit"));
            QCOMPARE(reg::textValue(root, base + "Tavrin.Rpt\\shell\\edit\\command", ""), QString("edit.exe \"%1\""));
            QCOMPARE(reg::textValue(root, base + "Tavrin.Rpt\\shell\\mail\\command", ""), QString("m"));
        }
    }

    // The bytes are reversed, not the digits: 02 01 00 00 becomes 00 00 01 02, which is 258. The
    // row 0x12344321 reads the same both ways by digits, yet its bytes 12 34 43 21 turn into 21 43
    // 34 12.
    void swapEndian_data()
    {
        QTest::addColumn<qint32>("in");
        QTest::addColumn<qint32>("out");
        QTest::newRow("258") << qint32(0x02010000) << qint32(258);
        // The lowest byte moves to the top, so a small positive number becomes negative.
        QTest::newRow("sign bit") << qint32(0x00000080) << qint32(0x80000000u);
        QTest::newRow("palindrome") << qint32(0x12344321) << qint32(0x21433412);
    }
    void swapEndian()
    {
        QFETCH(qint32, in);
        QFETCH(qint32, out);
        QCOMPARE(cRegistry::SwapEndian(in), out);
        // Swapping twice must give the number back, so each row is checked in both directions.
        QCOMPARE(cRegistry::SwapEndian(out), in);
    }

    // The box text is put together from the three parts of the error: the description, the source
    // as the procedure, and the number as the code. The presenter has to exist before ShowError()
    // so that the box is recorded.
    void showErrorUsesTheApplicationErrorBox()
    {
        testsupport::ScriptedPresenter p;
        cRegistry::ShowError(errorOf([] { at(0, "Software\\X").CreateKey(); }));
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.last().kind, QString("ShowAppError"));
        QCOMPARE(p.last().text, QString("Application Error:\r\rFailed to create registry Key: 'Software\\X\r"
                                        "Procedure: core_tst_cregistry.cRegistry\r\rCode: 26001"));
    }
};

// The moc include must follow the class, which is defined in this file and not in a header.
QTEST_MAIN(TestCRegistry)
#include "tst_cregistry.moc"

// The rule files of the work router: which files of a folder become which
// entries (free numbers, unreadable files, names without a number), the
// numbers new rules take, the exact bytes of a written file, values that must
// come back unchanged, files written by other hands, and a write that fails.
#include "mail/RouterRule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

const QByteArray kGood = "<?xml version=\"1.0\"?><router><description>%1</description></router>";
const QByteArray kBad = "<?xml version=\"1.0\"?><router><description>cut off";

struct ListingCase {
    // name=content pairs; content "bad" is an ill-formed file, anything else
    // the description of a well-formed one.
    QStringList files;
    QString entries;       // "1- 2+ ...": each entry's number, + in use, - free
    QString unreadable;    // the unreadable numbers, ascending, joined by ","
    QString descriptions;  // the in-use entries' descriptions, joined by ","
    QString newNumbers;    // successive new rules, up to the first one above the highest
};

QString entriesOf(const RouterRuleList& list)
{
    QStringList out;
    for (const RouterRule& r : list.Rules)
        out << r.ruleNo + (r.inUse ? "+" : "-");
    return out.join(' ');
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

RouterRule fullRule()
{
    RouterRule r = RouterRule::Fresh("12");
    for (int i = 0; i < RouterRule::kValueCount; ++i)
        r.Value(i) = RouterRule::ElementName(i) + "-value";
    return r;
}

} // namespace

Q_DECLARE_METATYPE(ListingCase)

class TestRouterRules : public QObject {
    Q_OBJECT

private slots:
    void listing_data()
    {
        QTest::addColumn<ListingCase>("c");
        QTest::newRow("free numbers between files")
            << ListingCase{{"router_2.xml=two", "router_5.xml=five"}, "1- 2+ 3- 4- 5+", "", "two,five", "1,3,4,6"};
        QTest::newRow("two names of one number: the first in name order")
            << ListingCase{{"router_7.xml=seven", "router_07.xml=oh-seven"}, "1- 2- 3- 4- 5- 6- 7+", "", "oh-seven",
                           "1,2,3,4,5,6,8"};
        QTest::newRow("rule 0 heads the list")
            << ListingCase{{"router_0.xml=zero", "router_3.xml=three"}, "0+ 1- 2- 3+", "", "zero,three", "1,2,4"};
        QTest::newRow("an ill-formed file is neither listed nor offered")
            << ListingCase{{"router_1.xml=one", "router_3.xml=bad"}, "1+ 2-", "3", "one", "2,4"};
        QTest::newRow("only an ill-formed file")
            << ListingCase{{"router_1.xml=bad"}, "", "1", "", "2"};
        QTest::newRow("an ill-formed file still frees the numbers below it")
            << ListingCase{{"router_4.xml=bad"}, "1- 2- 3-", "4", "", "1,2,3,5"};
        QTest::newRow("empty folder") << ListingCase{{}, "", "", "", "1"};
        QTest::newRow("names without a 16-bit number are skipped")
            << ListingCase{{"router_.xml=a", "router_x.xml=b", "router_40000.xml=c", "router_-2.xml=d",
                            "Router_3.xml=e", "router_3.XML=f", "router_ 3.xml=g", "router_2.xml=two", "notes.txt=h"},
                           "1- 2+", "", "two", "1,3"};
    }
    void listing()
    {
        QFETCH(ListingCase, c);
        QTemporaryDir dir;
        QMap<QString, QByteArray> before;
        for (const QString& f : c.files) {
            const QString name = f.section('=', 0, 0), content = f.section('=', 1);
            const QByteArray bytes = content == "bad" ? kBad : QString(kGood).arg(content).toUtf8();
            write(dir.filePath(name), bytes);
            before[name] = bytes;
        }
        RouterRuleList list(dir.path());
        bool hadFiles = false;
        QVERIFY(list.LoadRules(&hadFiles));
        QCOMPARE(entriesOf(list), c.entries);
        QStringList unreadable;
        for (int n : list.Unreadable)
            unreadable << QString::number(n);
        unreadable.sort();
        QCOMPARE(unreadable.join(','), c.unreadable);
        QStringList descriptions;
        for (const RouterRule& r : list.Rules)
            if (r.inUse)
                descriptions << r.description;
        QCOMPARE(descriptions.join(','), c.descriptions);

        QStringList numbers;
        const int count = int(c.newNumbers.split(',').size());
        for (int i = 0; i < count; ++i)
            numbers << list.TakeNewRuleNumber();
        QCOMPARE(numbers.join(','), c.newNumbers);

        // Saving every new rule touches no file but its own.
        for (const QString& n : numbers)
            QVERIFY(RouterRules::SaveRuleFile(dir.path(), RouterRule::Fresh(n)));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(readAll(dir.filePath(it.key())), it.value());
    }

    void missingFolderIsCreated()
    {
        QTemporaryDir dir;
        RouterRuleList list(dir.filePath("Rules"));
        bool hadFiles = true;
        QVERIFY(list.LoadRules(&hadFiles));
        QVERIFY(!hadFiles);
        QVERIFY(QFileInfo(dir.filePath("Rules")).isDir());
        QCOMPARE(list.TakeNewRuleNumber(), QString("1"));
    }

    void fileBytes()
    {
        RouterRule r = RouterRule::Fresh("3");
        r.description = "Hoods";
        r.origins = "Orlith Web Request";
        r.requestedDays = "-1|1|2|3|4|5|-1";
        QCOMPARE(RouterRules::RuleFileBytes(r),
                 QByteArray("<?xml version=\"1.0\"?>\n<router><version>100</version><enable>1</enable>"
                            "<description>Hoods</description><subject/><body/><type/>"
                            "<origins>Orlith Web Request</origins><when/><requested1/><requested2/>"
                            "<requestedDays>-1|1|2|3|4|5|-1</requestedDays><requestedWeekend/>"
                            "<anyCondition>True</anyCondition><problemType/><urgency/><equipmentCode/>"
                            "<department/><requestor/><siteCode/><buildingCode/><floorCode/><roomCode/>"
                            "<notify/><notifyOther/><notifyCC/><notifyBCC/><launchUponCompletion/></router>"));
        // The name is rebuilt from the number.
        QTemporaryDir dir;
        QVERIFY(RouterRules::SaveRuleFile(dir.path(), r));
        QCOMPARE(readAll(dir.filePath("router_3.xml")), RouterRules::RuleFileBytes(r));
    }

    void valuesComeBackUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("markup") << "a & b < c > d ]]> \"e\" 'f'" << "a & b < c > d ]]> \"e\" 'f'";
        QTest::newRow("outside Latin-1") << "Zürich Łódź 東京 🚒" << "Zürich Łódź 東京 🚒";
        QTest::newRow("line feeds") << "Dear (REQUESTOR),\n\nWR (WR#) is done.\n" << "Dear (REQUESTOR),\n\nWR (WR#) is done.\n";
        QTest::newRow("CR LF") << "one\r\ntwo\rthree" << "one\r\ntwo\rthree";
        QTest::newRow("blanks only") << "   " << "   ";
        QTest::newRow("blanks around") << "  x\t" << "  x\t";
        // Written raw, these made a file no reader could open again: the rule vanished.
        QTest::newRow("control characters are left out") << QString("bell\x07 and nul") + QChar(0) + "!"
                                                          << "bell and nul!";
        QTest::newRow("lone surrogate is left out") << QString("a") + QChar(0xD800) + "b" << "ab";
    }
    void valuesComeBackUnchanged()
    {
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        QTemporaryDir dir;
        RouterRule r = RouterRule::Fresh("1");
        for (int i = 0; i < RouterRule::kValueCount; ++i)
            r.Value(i) = value;
        QVERIFY(RouterRules::SaveRuleFile(dir.path(), r));
        RouterRuleList list(dir.path());
        QVERIFY(list.LoadRules());
        QCOMPARE(list.Rules.size(), 1);
        for (int i = 0; i < RouterRule::kValueCount; ++i)
            QCOMPARE(list.Rules[0].Value(i), readBack);
    }

    void filesOfOtherHands()
    {
        QTemporaryDir dir;
        // Another order, extra elements and attributes, a nested element, no
        // enable and no anyCondition.
        write(dir.filePath("router_9.xml"),
              "<?xml version='1.0' encoding='ISO-8859-1'?>\n<rules>\n  <notify>Other</notify>\n"
              "  <extra>kept out</extra>\n  <description lang=\"de\">M\xfcnchen</description>\n"
              "  <description>second is ignored</description>\n  <body>a <b>bold</b> word</body>\n"
              "  <version>7</version>\n</rules>\n");
        RouterRuleList list(dir.path());
        QVERIFY(list.LoadRules());
        QCOMPARE(list.Rules.size(), 9);
        const RouterRule r = list.Rules.last();
        RouterRule expected = RouterRule::Free("9");
        expected.inUse = true;
        expected.enable = "True";        // missing: on
        expected.anyCondition = "True";  // missing: no condition
        expected.notify = "Other";
        expected.description = "München";
        expected.body = "a bold word";
        QCOMPARE(r, expected);

        // Saved in the fixed order, without what is not a rule value.
        QVERIFY(RouterRules::SaveRuleFile(dir.path(), r));
        const QByteArray saved = readAll(dir.filePath("router_9.xml"));
        QCOMPARE(saved, RouterRules::RuleFileBytes(expected));
        QVERIFY(!saved.contains("extra"));
    }

    void writeFailingMidwayKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const RouterRule old = RouterRule::Fresh("4");
        QVERIFY(RouterRules::SaveRuleFile(dir.path(), old));
        const QByteArray oldBytes = readAll(dir.filePath("router_4.xml"));

        RouterRule bigger = fullRule();
        bigger.ruleNo = "4";
        bigger.body = QString(4000, 'x');
        // Files may grow to 1 KB: the write stops part way, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool ok = RouterRules::SaveRuleFile(dir.path(), bigger, &error);
        setrlimit(RLIMIT_FSIZE, &saved);

        QVERIFY(!ok);
        QVERIFY2(error.contains(QDir::toNativeSeparators(dir.filePath("router_4.xml"))), qPrintable(error));
        // The cause is named: before, the write cut short gave "Unknown error".
        QVERIFY2(error.endsWith(": " + QString::fromLocal8Bit(strerror(EFBIG))), qPrintable(error));
        QCOMPARE(readAll(dir.filePath("router_4.xml")), oldBytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"router_4.xml"});   // no temporary left
    }

    void demoRulesAreInTheWrittenForm()
    {
        // A sample the list would rewrite otherwise changes on its first save.
        RouterRuleList list(QStringLiteral(TAVRIN_SOURCE_DIR "/demo/rules"));
        bool hadFiles = false;
        QVERIFY(list.LoadRules(&hadFiles));
        QCOMPARE(entriesOf(list), QString("1+ 2+"));
        for (const RouterRule& r : list.Rules)
            QCOMPARE(RouterRules::RuleFileBytes(r), readAll(RouterRules::RuleFilePath(list.Folder, r.ruleNo)));
    }

    void deleteRuleFile()
    {
        QTemporaryDir dir;
        QVERIFY(RouterRules::SaveRuleFile(dir.path(), RouterRule::Fresh("2")));
        QVERIFY(RouterRules::DeleteRuleFile(dir.path(), "2"));
        QVERIFY(!QFileInfo::exists(dir.filePath("router_2.xml")));
        QVERIFY(RouterRules::DeleteRuleFile(dir.path(), "2"));   // already gone: deleted
        // Something that stays: a folder of that name with a file in it.
        QVERIFY(QDir(dir.path()).mkpath("router_3.xml/inner"));
        QString error;
        QVERIFY(!RouterRules::DeleteRuleFile(dir.path(), "3", &error));
        QVERIFY(error.contains("router_3.xml"));
    }
};

QTEST_APPLESS_MAIN(TestRouterRules)
#include "tst_routerrules.moc"

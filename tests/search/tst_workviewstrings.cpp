// The work view texts without a window: the 36-field criteria string both
// ways, the column and group strings with their defaults and damaged forms,
// and the icon list.

#include "search/WorkViewStrings.h"
#include "platform/regional.h"
#include "tests/support/ProgramState.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using namespace WorkViewStrings;

// Calls the WorkViewStrings functions directly on criteria, column, group and icon texts. Where a
// string has a writer and a reader, both are run, so a change to a separator or default on one
// side must be matched on the other. everyField() supplies criteria that differ from the empty
// ones, which makes a skipped or shifted field show up in a comparison. The _data functions hold
// the rows for the test of the same name, and program state is reset before each test and row.
struct ColumnCase {
    QString text;
    QStringList columns;  // "table.field sort width" per entry
};
Q_DECLARE_METATYPE(ColumnCase)

struct IconCase {
    QString contents;
    QStringList files;
};
Q_DECLARE_METATYPE(IconCase)

class TestWorkViewStrings : public QObject {
    Q_OBJECT

    testsupport::TestEnvironment m_env;  // short date format M/d/yyyy

    // Each value differs from the one a default SearchCriteria holds, so a field that was read can
    // be told from one left alone. No member stands for field 32, which is written empty between
    // the caption and wrTypeMode.
    static SearchCriteria everyField()
    {
        SearchCriteria c;
        c.optWR = false;
        c.optWO = true;
        c.wr = "12";
        c.wo = "40";
        c.bldg = "HQ";
        c.floor = "02";
        c.room = "201A";
        c.req = "SMITH, ANN";
        c.eq = "AHU-1";
        c.phone = "555*";
        c.probType = "HVAC";
        c.statusCode = "AA";
        c.trade = "ELEC";
        c.vendor = "ACME";
        c.po = "PO 7";
        c.project = "RENO";
        c.pmp = "PM-1";
        c.div = "OPS";
        c.dept = "FAC";
        c.acct = "4410";
        c.pri = "3";
        c.rangeOn = true;
        c.rangeDateType = 4;
        c.rangeFrom = QDate(2026, 3, 1);
        c.rangeTo = QDate(2026, 4, 30);
        c.rangeNumType = 1;
        c.rangeNumFrom = 100;
        c.rangeNumTo = 500;
        c.advList = "3,7,9";
        c.advPhrase = "leak roof";
        c.rangeCaption = "(Range Applied)";
        c.wrTypeMode = 2;
        c.site = "NORTH";
        c.cf = "JONES";
        c.md = "MECH";
        return c;
    }

private Q_SLOTS:
    // Criteria dates are written in the regional short format, so the settings are loaded again
    // once m_env exists; 1 March 2026 must come out as 3/1/2026.
    void initTestCase() { platform::reloadRegionalSettings(); }
    void init() { testsupport::ResetProgramState(); }

    void criteriaRoundTrip()
    {
        const SearchCriteria written = everyField();
        const QString text = WriteCriteria(written);
        QCOMPARE(text.count('|'), kCriteriaFieldCount);
        QVERIFY(text.startsWith("0|1|12|40|HQ|02|201A|SMITH, ANN|AHU-1|555*|HVAC|AA|"));
        QVERIFY(text.endsWith("|True|4|3/1/2026|4/30/2026|1|100|500|3,7,9|leak roof|(Range Applied)||2|NORTH|JONES|MECH|"));
        SearchCriteria read;
        QCOMPARE(ReadCriteria(text, read), kCriteriaFieldCount);
        QCOMPARE(read, written);
    }

    void unsetDatesAndEmptyCriteria()
    {
        const SearchCriteria empty;
        const QString text = WriteCriteria(empty);
        // Fields 3 to 21 and 29 to 32 empty, day zero for both dates.
        QCOMPARE(text, "1|0|" + QString(19, '|') + "False|0|12/30/1899|12/30/1899|0|0|0|" + QString(4, '|') + "0|"
                           + QString(3, '|'));
        // Starting from filled criteria proves that an empty field in the text clears the member
        // instead of leaving the old value.
        SearchCriteria read = everyField();
        ReadCriteria(text, read);
        QCOMPARE(read, empty);  // day zero reads back as no date
    }

    void barInValueIsDropped()
    {
        // Without the mend, "A|B" would end field 5 early and every later field would shift by one.
        SearchCriteria c = everyField();
        c.bldg = "A|B";
        c.advPhrase = "x|y|z";
        SearchCriteria read;
        ReadCriteria(WriteCriteria(c), read);
        QCOMPARE(read.bldg, QString("AB"));
        // Floor comes right after the building and md is the last field, so both keep their values
        // only when nothing has shifted.
        QCOMPARE(read.floor, QString("02"));
        QCOMPARE(read.advPhrase, QString("xyz"));
        QCOMPARE(read.md, QString("MECH"));
    }

    void shortAndDamagedStrings()
    {
        // Fields the string lacks keep their values; text after the last "|" is not applied.
        SearchCriteria c = everyField();
        // The result counts fields closed by a bar: three here, and still three below when an
        // unclosed "8" follows.
        QCOMPARE(ReadCriteria("1|0|77|", c), 3);
        QVERIFY(c.optWR && !c.optWO);
        QCOMPARE(c.wr, QString("77"));
        QCOMPARE(c.wo, QString("40"));
        c = everyField();
        QCOMPARE(ReadCriteria("1|0|77|8", c), 3);
        QCOMPARE(c.wo, QString("40"));

        // Values that do not convert take their type's empty state, and reading goes on.
        SearchCriteria d = everyField();
        const QString bad = "x|2abc||||||||||||||||||||maybe|zz|31/31/2026|not a date|q|12e|-|||||x|||MD|";
        QCOMPARE(ReadCriteria(bad, d), kCriteriaFieldCount);
        QVERIFY(!d.optWR);
        QVERIFY(d.optWO);  // "2abc" begins with a number
        QVERIFY(!d.rangeOn);
        QCOMPARE(d.rangeDateType, qint16(0));
        QVERIFY(d.rangeFrom.isNull());
        QVERIFY(d.rangeTo.isNull());
        QCOMPARE(d.rangeNumType, qint16(0));
        // "12e" gives 0 and not 12: a range bound needs the whole field to be a number, while
        // optWO above accepts a leading one.
        QCOMPARE(d.rangeNumFrom, 0);
        QCOMPARE(d.rangeNumTo, 0);
        QCOMPARE(d.wrTypeMode, qint16(0));
        QCOMPARE(d.md, QString("MD"));

        // A range number beyond a long reads as no bound instead of wrapping round.
        SearchCriteria e;
        QString big = WriteCriteria(e);
        big.replace("|0|0|0||||||0|", "|0|0|99999999999||||||0|");
        ReadCriteria(big, e);
        QCOMPARE(e.rangeNumTo, 0);
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // One more than 2147483647, the largest signed 32-bit value, so the result needs a wider
        // type; a double holds it exactly.
        QTest::newRow("plain") << "2147483648" << 2147483648.0;
        QTest::newRow("blanks first") << "  12" << 12.0;
        QTest::newRow("trailing text") << "12abc" << 12.0;
        QTest::newRow("decimal") << "1.5x" << 1.5;
        QTest::newRow("negative") << "-3" << -3.0;
        // Reading stops at the first character that cannot continue the number, so this text is
        // just 1 and the rest is lost.
        QTest::newRow("injection text") << "1 or 1=1" << 1.0;
        QTest::newRow("text first") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(LeadingNumber(text), value);
    }

    void columnStrings_data()
    {
        QTest::addColumn<ColumnCase>("c");
        // An entry is table.field, a bar, the sort in two characters, the width between stars and
        // a closing bar. " 0*1620*" is unsorted with width 1620, and names come back in lower
        // case.
        QTest::newRow("width and sorts") << ColumnCase{"wr.wr_id| 0*1620*|WR.Status|-1*900*|wo.bl_id| 1*0*|",
                                                       {"wr.wr_id 0 1620", "wr.status -1 900", "wo.bl_id 1 0"}};
        QTest::newRow("sort alone is width 0") << ColumnCase{"wr.status|-1|", {"wr.status -1 0"}};
        // The second entry has a sort but no closing bar, so it is dropped whole and the first
        // stays.
        QTest::newRow("cut inside an entry") << ColumnCase{"wr.wr_id| 0*1620*|wr.status| 1", {"wr.wr_id 0 1620"}};
        QTest::newRow("cut after the name") << ColumnCase{"wr.wr_id| 0*1620*|wr.status|", {"wr.wr_id 0 1620"}};
        QTest::newRow("no dot") << ColumnCase{"status| 0*10*|", {".status 0 10"}};
        QTest::newRow("no width between stars") << ColumnCase{"wr.a| 1**|wr.b| 0*x*|", {"wr.a 1 0", "wr.b 0 0"}};
        // A sort that is not -1, 0 or 1 reads as 0, whether it is text ("xy") or a number (" 7"),
        // and the width is still taken.
        QTest::newRow("bad sort") << ColumnCase{"wr.a|xy*5*|wr.b| 7*5*|", {"wr.a 0 5", "wr.b 0 5"}};
        QTest::newRow("empty") << ColumnCase{"", {}};
    }
    void columnStrings()
    {
        QFETCH(ColumnCase, c);
        QStringList got;
        for (const FieldDef& f : ReadColumnEntries(c.text))
            got << QString("%1.%2 %3 %4").arg(f.table, f.field).arg(f.sort).arg(f.width);
        QCOMPARE(got, c.columns);
    }

    void columnEntriesRoundTrip()
    {
        // The writer's form is the reader's: the defaults read back and written again are unchanged.
        for (int mode : {0, 1}) {
            QString again;
            for (const FieldDef& f : ReadColumnEntries(DefaultColumnData(mode)))
                again += ColumnEntry(f.table, f.field, f.sort, f.width);
            QCOMPARE(again, DefaultColumnData(mode));
        }
        QCOMPARE(ColumnEntry("wr", "status", -1, 900), QString("wr.status|-1*900*|"));
        // Empty defaults would pass the round trip above, so the number of columns is checked
        // separately.
        QCOMPARE(ReadColumnEntries(kWRDefaultColumns).size(), 16);
        QCOMPARE(ReadColumnEntries(kWODefaultColumns).size(), 6);
    }

    void columnsTakeHeadingsFromTheSchema()
    {
        FieldDef status;
        status.table = "wr";
        status.field = "status";
        status.heading = "Status";
        status.dataType = 1;
        // Both tables have a field called status, so a match on the field name alone would give
        // wo.status the heading "Status" from the first dictionary entry.
        FieldDef woStatus = status;
        woStatus.table = "wo";
        woStatus.heading = "Order Status";
        const QList<FieldDef> columns =
            ColumnsFromString("wo.status| 1*700*|wr.status|-1|wr.gone| 1*800*|", {status, woStatus});
        // The result follows the order of the string, not of the dictionary, and keeps the unknown
        // wr.gone.
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns[0].heading, QString("Order Status"));  // table and field both match
        QCOMPARE(columns[0].sort, qint16(1));
        QCOMPARE(columns[0].width, qint16(700));
        QCOMPARE(columns[1].heading, QString("Status"));
        QCOMPARE(columns[1].sort, qint16(-1));
        // A column the dictionary lacks: empty heading, unsorted, default width.
        QCOMPARE(columns[2].field, QString("gone"));
        QVERIFY(columns[2].heading.isEmpty());
        // The string asks for sort 1 and width 800, but without a dictionary entry both are set
        // aside.
        QCOMPARE(columns[2].sort, qint16(0));
        QCOMPARE(columns[2].width, qint16(0));
    }

    void groupStrings()
    {
        QCOMPARE(GroupString({{"wr", "status"}, {"wr", "bl_id"}}), QString("2|wr.status|wr.bl_id|"));
        QCOMPARE(GroupString({}), QString("0|"));
        using Pairs = QList<QPair<QString, QString>>;
        QCOMPARE(ReadGroupString("2|WR.Status|wr.bl_id|"), (Pairs{{"wr", "status"}, {"wr", "bl_id"}}));
        QCOMPARE(ReadGroupString("0|"), Pairs{});
        QCOMPARE(ReadGroupString(""), Pairs{});
        // A count of zero wins over the entry that follows it.
        QCOMPARE(ReadGroupString("0|wr.status|"), Pairs{});
        // A two-digit count is read from after its first "|"; a trailing entry without "|" is dropped.
        QCOMPARE(ReadGroupString("10|wr.a|wr.b|wr.c"), (Pairs{{"wr", "a"}, {"wr", "b"}}));
        QCOMPARE(ReadGroupString("1"), Pairs{});
    }

    void iconList_data()
    {
        QTest::addColumn<IconCase>("c");
        QTest::newRow("lines") << IconCase{"inbox.png\r\nweb.png\nstar.png\n", {"inbox.png", "web.png", "star.png"}};
        QTest::newRow("commas and blanks") << IconCase{"  a.png, b.png ,c.png", {"a.png", "b.png", "c.png"}};
        // Quotes keep the comma inside the name and are themselves removed.
        QTest::newRow("quoted with comma") << IconCase{"\"x, y.png\",z.png", {"x, y.png", "z.png"}};
        // The blank line ends the list, so b.png is not returned.
        QTest::newRow("empty entry ends") << IconCase{"a.png\n\nb.png\n", {"a.png"}};
        QTest::newRow("empty file") << IconCase{"", {}};
        QTest::newRow("prefixed") << IconCase{"0001|inbox.png\n001|x.png\n", {"0001|inbox.png", "001|x.png"}};
    }
    void iconList()
    {
        QFETCH(IconCase, c);
        QCOMPARE(ReadIconListEntries(c.contents), c.files);
    }

    void iconFileNames()
    {
        // The prefix is recognised by a bar as the fifth character, after digits or letters alike:
        // "0001|inbox.png" loses five characters, and "abcd|" leaves nothing.
        QCOMPARE(IconFileName("0001|inbox.png"), QString("inbox.png"));
        QCOMPARE(IconFileName("abcd|"), QString());
        QCOMPARE(IconFileName("001|x.png"), QString("001|x.png"));  // "|" not the fifth character
        QCOMPARE(IconFileName("web.png"), QString("web.png"));
    }
};

// Runs on a QCoreApplication without a GUI, so code tested here must not create widgets.
QTEST_GUILESS_MAIN(TestWorkViewStrings)
#include "tst_workviewstrings.moc"

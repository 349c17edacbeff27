// The row order of the result grid: sorting by kind, ties in item order,
// and the header rows of one and two group levels with their counts.

#include "widgets/ResultGridLayout.h"
#include "platform/regional.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using namespace ResultGridLayout;

namespace {

// Items 1..n with columns: 1 status, 2 building, 3 number, 4 date.
const QList<QStringList> kRows = {
    {"AA", "HQ", "10", "3/2/2026"},  {"I", "B2", "9", "12/31/2025"}, {"AA", "B2", "100", ""},
    {"Com", "HQ", "", "3/10/2026"},  {"I", "HQ", "9", "1/5/2026"},   {"aa", "HQ", "x", "bad"},
};

ValueReader reader()
{
    return [](qint32 item) { return kRows.at(item - 1); };
}

// The rows as text: items by number, headers as "[level:value count]".
QStringList shown(const Arrangement& a)
{
    QStringList out;
    for (qint32 r : a.rows) {
        if (r > 0) {
            out << QString::number(r);
        } else {
            const Header& h = a.headers.at(-r - 1);
            out << QString("[%1:%2 %3]").arg(h.level).arg(h.value).arg(h.count);
        }
    }
    return out;
}

} // namespace

class TestResultGridLayout : public QObject {
    Q_OBJECT

    testsupport::TestEnvironment m_env;  // short date format M/d/yyyy

private Q_SLOTS:
    void initTestCase() { platform::reloadRegionalSettings(); }

    void sorting_data()
    {
        QTest::addColumn<QList<Key>>("sorts");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("none keeps item order") << QList<Key>{} << QStringList{"1", "2", "3", "4", "5", "6"};
        // Numbers compare as numbers (9 < 10 < 100); texts that are no number come first.
        QTest::newRow("number ascending")
            << QList<Key>{{3, 1, Kind::Number}} << QStringList{"4", "6", "2", "5", "1", "3"};
        QTest::newRow("number descending")
            << QList<Key>{{3, -1, Kind::Number}} << QStringList{"3", "1", "2", "5", "6", "4"};
        QTest::newRow("dates by date, not by text")
            << QList<Key>{{4, 1, Kind::Date}} << QStringList{"3", "6", "2", "5", "1", "4"};
        // Text ignores case; equal texts keep their items' order.
        QTest::newRow("text ties stable") << QList<Key>{{1, 1, Kind::Text}}
                                          << QStringList{"1", "3", "6", "4", "2", "5"};
        QTest::newRow("two keys") << QList<Key>{{2, 1, Kind::Text}, {3, -1, Kind::Number}}
                                  << QStringList{"3", "2", "1", "5", "6", "4"};
    }
    void sorting()
    {
        QFETCH(QList<Key>, sorts);
        QFETCH(QStringList, rows);
        QCOMPARE(shown(Arrange(6, reader(), {}, sorts)), rows);
    }

    void grouping()
    {
        // One level, descending: a header before each group with its count.
        QCOMPARE(shown(Arrange(6, reader(), {{2, -1, Kind::Text}}, {{3, 1, Kind::Number}})),
                 (QStringList{"[0:HQ 4]", "4", "6", "5", "1", "[0:B2 2]", "2", "3"}));
        // Two levels: the inner header repeats under each outer group.
        QCOMPARE(shown(Arrange(6, reader(), {{1, 1, Kind::Text}, {2, 1, Kind::Text}}, {})),
                 (QStringList{"[0:AA 3]", "[1:B2 1]", "3", "[1:HQ 2]", "1", "6", "[0:Com 1]", "[1:HQ 1]", "4",
                              "[0:I 2]", "[1:B2 1]", "2", "[1:HQ 1]", "5"}));
        // A group column beyond an item's texts groups it under the empty value.
        QCOMPARE(shown(Arrange(2, reader(), {{9, 1, Kind::Text}}, {})), (QStringList{"[0: 2]", "1", "2"}));
        QVERIFY(Arrange(0, reader(), {{1, 1, Kind::Text}}, {}).rows.isEmpty());
    }

    void compareByKind()
    {
        QVERIFY(Compare(Kind::Number, "9", "10") < 0);
        QVERIFY(Compare(Kind::Text, "9", "10") > 0);
        QVERIFY(Compare(Kind::Date, "12/31/2025", "1/5/2026") < 0);
        QVERIFY(Compare(Kind::Time, "9:05:00 AM", "1:00:00 PM") < 0);
        QCOMPARE(Compare(Kind::Text, "abc", "ABC"), 0);
        QVERIFY(Compare(Kind::Number, "", "-5") < 0);  // empty comes first
    }

    // Texts are compared by their first characters folded and packed once;
    // every pair must still order as QString::compare without regard to
    // case orders it. Without it a text that is a prefix of another, a
    // character that folds to nothing below it, or a letter outside the
    // first four would sort as the packed prefix says, not as the grid's rule.
    void textsOrderAsWithoutCase_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("equal short codes") << "HA" << "ha";
        QTest::newRow("one code before another") << "AA" << "Com";
        QTest::newRow("a code that begins another") << "R" << "Rej";
        QTest::newRow("four characters and five") << "BL05" << "bl05a";
        QTest::newRow("alike for four, differing later") << "Request number 17" << "REQUEST number 170";
        QTest::newRow("differing in the fifth only") << "abcdX" << "ABCDy";
        QTest::newRow("empty against a blank") << "" << " ";
        QTest::newRow("a NUL after the text") << "ab" << QString("ab") + QChar(0);
        QTest::newRow("accented letters fold") << QString::fromUtf16(u"\u00C9t\u00E9") << QString::fromUtf16(u"\u00E9T\u00C9");
        QTest::newRow("final sigma") << QString::fromUtf16(u"\u03A3") << QString::fromUtf16(u"\u03C2");
        QTest::newRow("a character beyond 16 bits") << QString::fromUtf16(u"a\U0001F527b") << QString::fromUtf16(u"a\U0001F527B");
        QTest::newRow("beyond 16 bits against a plain letter") << QString::fromUtf16(u"\U00010400") << "z";
        QTest::newRow("digits against letters") << "9" << "A";
    }
    void textsOrderAsWithoutCase()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        const auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
        QCOMPARE(sign(Compare(Kind::Text, a, b)), sign(a.compare(b, Qt::CaseInsensitive)));
        QCOMPARE(sign(Compare(Kind::Text, b, a)), sign(b.compare(a, Qt::CaseInsensitive)));
        // A number column's texts that are no numbers fall back to the same rule.
        QCOMPARE(sign(Compare(Kind::Number, a + "x", b + "x")), sign((a + "x").compare(b + "x", Qt::CaseInsensitive)));
    }
};

QTEST_GUILESS_MAIN(TestResultGridLayout)
#include "tst_resultgridlayout.moc"

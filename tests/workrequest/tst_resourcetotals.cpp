// The plain objects behind a work request's resource rows: the cost totals,
// the stock statement of the reservation journal, and the whole-name group
// test of the edit rights.

#include "core/Stock.h"
#include "core/modUserGroups.h"
#include "core/modTavrinOptions.h"
#include "workrequest/CostTotals.h"
#include "workrequest/ReservationJournal.h"

#include <QLocale>
#include <QtTest>

namespace {

// One resource row with its amounts as text, the way AddRow takes them. The pointers refer to
// string literals, which live as long as the program, so rows can be copied freely into the test
// table.
struct Row {
    const char* word;
    const char* estimate;
    const char* estCost;
    const char* actCost;
};

} // namespace

// Needed so that a whole list of rows can be one column of the test table. It has to follow the
// struct and stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Row>)

class TestResourceTotals : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The cases fix which row type supplies a total when two describe the same work. Estimates
    // come from TRADE and T-TYPE if such a row exists, otherwise from LABOR and TOOL; actual costs
    // prefer LABOR and TOOL and fall back the other way. Amounts of both types are never added
    // together.
    void totals_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QList<float>>("expected");  // est_labor_hours, cost_est_labor, cost_labor,
                                                       // cost_est_tools, cost_tools, cost_est_total, cost_total
        QTest::newRow("trade and labour: estimates from the trade, actual from labour")
            << QList<Row>{{"TRADE", "4", "100", "0"}, {"LABOR", "3", "80", "90"}}
            << QList<float>{4, 100, 90, 0, 0, 100, 90};
        QTest::newRow("labour only") << QList<Row>{{"LABOR", "3", "80", "90"}}
                                     << QList<float>{3, 80, 90, 0, 0, 80, 90};
        QTest::newRow("trade only: actual from the trade")
            << QList<Row>{{"TRADE", "2", "100", "40"}} << QList<float>{2, 100, 40, 0, 0, 100, 40};
        // The estimate is 30 from the tool type, not 20 + 30, and the actual cost is 25 from the
        // tool.
        QTest::newRow("tool and tool type") << QList<Row>{{"TOOL", "1", "20", "25"}, {"T-TYPE", "1", "30", "10"}}
                                            << QList<float>{0, 0, 0, 30, 25, 30, 25};
        QTest::newRow("tool type only: actual from the tool type")
            << QList<Row>{{"T-TYPE", "1", "30", "10"}} << QList<float>{0, 0, 0, 30, 10, 30, 10};
        // The presence of a trade row decides, not its amount. Labour's 3 hours and 80 are ignored
        // for the estimate, while its actual 90 still counts.
        QTest::newRow("a trade of cost 0 still wins the estimate")
            << QList<Row>{{"TRADE", "0", "0", "0"}, {"LABOR", "3", "80", "90"}}
            << QList<float>{0, 0, 90, 0, 0, 0, 90};
        // Estimated 12.5 + 7.5 + 5 + 2 = 27 and actual 10 + 8 + 6 + 3 = 27. The hours stay at 1
        // because just the labour row feeds them.
        QTest::newRow("parts and other in both totals")
            << QList<Row>{{"PART", "2", "12.5", "10"}, {"OTHER", "1", "7.5", "8"}, {"LABOR", "1", "5", "6"},
                          {"TOOL", "1", "2", "3"}}
            << QList<float>{1, 5, 6, 2, 3, 27, 27};
        // Without it, text that is no number or a foreign type word would count.
        QTest::newRow("texts that are no numbers count 0; unknown words add nothing")
            << QList<Row>{{"LABOR", "abc", "", "12x"}, {"trade", "5", "50", "50"}, {"", "1", "1", "1"}}
            << QList<float>{0, 0, 12, 0, 0, 0, 12};
        QTest::newRow("nothing") << QList<Row>{} << QList<float>{0, 0, 0, 0, 0, 0, 0};
    }
    void totals()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QList<float>, expected);
        CostTotals t;
        t.cost_total = 99;   // a former result never leaks into the next
        t.Clear();
        for (const Row& r : rows)
            t.AddRow(r.word, r.estimate, r.estCost, r.actCost);
        // Which type supplies a total depends on the rows as a whole, so the results are read
        // after Finish and not while rows are still being added.
        t.Finish();
        // The order has to match the expected column of the table, since the two lists are
        // compared by position.
        const QList<float> got{t.est_labor_hours, t.cost_est_labor, t.cost_labor, t.cost_est_tools,
                               t.cost_tools, t.cost_est_total, t.cost_total};
        QCOMPARE(got, expected);
        // Parts and other costs are not in the list above; this line ties them in through the
        // estimated total.
        QCOMPARE(t.cost_est_total, t.cost_est_parts + t.cost_est_labor + t.cost_est_tools + t.cost_est_other);
    }

    void sumsStayInSinglePrecision()
    {
        CostTotals t;
        for (int i = 0; i < 10; ++i)
            t.AddRow("PART", "1", "0.1", "0.1");
        t.Finish();
        // Ten additions of 0.1f end near 1.0000001, not at 1, so the expected value is summed in
        // the same way, with the same rounding at each step.
        float expected = 0;
        for (int i = 0; i < 10; ++i)
            expected += 0.1f;
        QCOMPARE(t.cost_est_parts, expected);
    }

    void singleText_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2.0f << "2";
        QTest::newRow("half") << 2.5f << "2.5";
        QTest::newRow("negative") << -3.0f << "-3";
        // Widened to double, 0.1f is about 0.10000000149; the statement must get the short form.
        QTest::newRow("tenth, not its double expansion") << 0.1f << "0.1";
        // The number is below 2 to the power of 24, so a float holds it exactly and all eight
        // digits can be expected.
        QTest::newRow("large, no exponent") << 12345678.0f << "12345678";
        QTest::newRow("small, no exponent") << 0.00025f << "0.00025";
    }
    void singleText()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        // The C locale whatever the user's: a comma would break the statement.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(SingleText(value), text);
        QLocale::setDefault(QLocale::c());
    }

    // A release moves a quantity from reserve back to stock: the same number is added to
    // qty_on_hand and taken from qty_on_reserve in one statement. By location the row in TVN_PT is
    // found by part and location.
    void stockStatement_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("loc");
        QTest::addColumn<float>("q");
        QTest::addColumn<QString>("sql");
        QTest::newRow("by location")
            << "M" << "P1" << "L1" << 2.5f
            << "update TVN_PT set  qty_on_hand = qty_on_hand + 2.5,  qty_on_reserve = qty_on_reserve - 2.5  "
               "where part_id = 'P1' and loc_id = 'L1'";
        // Without the blank, "- -3" would read "--3", a comment to the end.
        QTest::newRow("negative quantity keeps its blank")
            << "M" << "P1" << "L1" << -3.0f
            << "update TVN_PT set  qty_on_hand = qty_on_hand + -3,  qty_on_reserve = qty_on_reserve - -3  "
               "where part_id = 'P1' and loc_id = 'L1'";
        QTest::newRow("any mode but S is by location")
            << "X" << "P1" << "L1" << 1.0f
            << "update TVN_PT set  qty_on_hand = qty_on_hand + 1,  qty_on_reserve = qty_on_reserve - 1  "
               "where part_id = 'P1' and loc_id = 'L1'";
        // The location is still passed in, but PT is found by the part alone, so it must not
        // appear in the statement.
        QTest::newRow("single location ignores the location")
            << "S" << "P1" << "L1" << 2.0f
            << "update PT set  qty_on_hand = qty_on_hand + 2,  qty_on_reserve = qty_on_reserve - 2  "
               "where part_id = 'P1'";
        QTest::newRow("apostrophes doubled")
            << "M" << "O'Ring" << "Bay '4" << 1.0f
            << "update TVN_PT set  qty_on_hand = qty_on_hand + 1,  qty_on_reserve = qty_on_reserve - 1  "
               "where part_id = 'O''Ring' and loc_id = 'Bay ''4'";
    }
    void stockStatement()
    {
        QFETCH(QString, mode);
        QFETCH(QString, part);
        QFETCH(QString, loc);
        QFETCH(float, q);
        QFETCH(QString, sql);
        QCOMPARE(Stock::Release({part, loc}, q, Stock::ModeOf(mode)), sql);
    }

    // Each row isolates one reason to write nothing: the first has a changed code but no quantity,
    // the second a quantity but an unchanged code.
    void releaseWithoutAMovementWritesNothing_data()
    {
        QTest::addColumn<QString>("codeNow");
        QTest::addColumn<float>("qty");
        QTest::newRow("quantity 0") << "P2" << 0.0f;
        QTest::newRow("same code") << "P1" << 2.0f;
    }
    void releaseWithoutAMovementWritesNothing()
    {
        // No connection exists here: a statement would end the test.
        QFETCH(QString, codeNow);
        QFETCH(float, qty);
        ReservationJournal j;
        // True means that nothing failed, not that something was written; the count below shows
        // that no entry was made.
        QVERIFY(j.Release("P1", codeNow, qty, "L1", false));
        QCOMPARE(j.iCount(), 0);
    }

    // 40000 entries are more than a signed 16 bit counter can hold, whose limit is 32767.
    void journalGrowsPastTheOldLimit()
    {
        ReservationJournal j;
        for (int i = 0; i < 40000; ++i)
            j.Append("P", "L", 1);
        QCOMPARE(j.iCount(), 40000);
        // Entries are counted from 1, so the last of 40000 is at 40000.
        QCOMPARE(j.at(40000).sPartID, QString("P"));
        j.Clear();
        QCOMPARE(j.iCount(), 0);
    }

    // The group list is one text with a bar after each name, and surplus bars may follow. A group
    // is held if it equals a whole name between bars, with the same letter case.
    void groups_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("held");
        QTest::newRow("first") << "WR_EDIT|MGR|||" << "WR_EDIT" << true;
        QTest::newRow("later") << "WR_EDIT|MGR|||" << "MGR" << true;
        // Without whole names, "MGR" was granted to a member of "FMGR".
        QTest::newRow("inside another group") << "FMGR|||" << "MGR" << false;
        QTest::newRow("prefix of another group") << "MGR_X|" << "MGR" << false;
        QTest::newRow("case matters") << "mgr|" << "MGR" << false;
        // The surplus bars enclose empty names, so an empty group could match one of them; it has
        // to count as not held.
        QTest::newRow("empty group") << "MGR|||" << "" << false;
        QTest::newRow("no groups") << "" << "MGR" << false;
    }
    void groups()
    {
        QFETCH(QString, groups);
        QFETCH(QString, group);
        QFETCH(bool, held);
        // The single group comes first and the list second. Both are strings, so swapping them
        // would still compile.
        QCOMPARE(modTavrin::UserInGroup(group, groups), held);
    }
};

// The tests need no windows, so this main runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TestResourceTotals)
#include "tst_resourcetotals.moc"

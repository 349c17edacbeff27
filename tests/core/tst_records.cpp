// The record helpers that need no database: reading a work view's column
// segment, blanking an empty date-time text, the words of the resource codes.
#include "core/modTavrinRecords.h"

#include <QtTest>

// Checks three text helpers of modTavrin that work on their arguments alone, so no connection or
// program state is prepared. Each table lists inputs with the exact text expected, and the
// function of the same name runs once per row. ParseColumnSpec is asked several questions about
// one segment, so its rows carry one expected column for each part.
class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void parseColumnSpec_data()
    {
        QTest::addColumn<QString>("spec");
        // The position counts from 1 and points at the bar that opens the segment. End is the
        // distance from there to the closing bar: in the first row the bars stand at 1 and 9,
        // which gives 8.
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("end");
        QTest::newRow("sort and width") << "|AB*120*|" << 1 << "AB" << "120" << "8";
        QTest::newRow("sort only") << "|AB|" << 1 << "AB" << "0" << "3";
        // Here the bars stand at 9 and 16, so End is 16 - 9 = 7. A caller adds End to its position
        // to reach the closing bar.
        QTest::newRow("segment inside a definition")
            << "wr.wr_id|AD*60*|wr.status|  |" << 9 << "AD" << "60" << "7";
        QTest::newRow("second segment without width") << "wr.wr_id|AD*60*|wr.status|  |" << 26 << "  " << "0" << "3";
        // A bar right after the sort code means width 0, but any other character than an asterisk
        // there gives an empty width.
        QTest::newRow("no asterisk before the bar") << "|ABx12|" << 1 << "AB" << "" << "6";
        // Without the end-of-text rule "End" was negative and the caller's loop ran backwards.
        QTest::newRow("no closing bar") << "|AB*75*" << 1 << "AB" << "75" << "7";
    }
    void parseColumnSpec()
    {
        QFETCH(QString, spec);
        QFETCH(int, pos);
        QFETCH(QString, sort);
        QFETCH(QString, width);
        QFETCH(QString, end);
        QCOMPARE(modTavrin::ParseColumnSpec(spec, qint16(pos), "Sort"), sort);
        QCOMPARE(modTavrin::ParseColumnSpec(spec, qint16(pos), "Width"), width);
        QCOMPARE(modTavrin::ParseColumnSpec(spec, qint16(pos), "End"), end);
        QCOMPARE(modTavrin::ParseColumnSpec(spec, qint16(pos), "width"), QString());  // exact names only
    }

    void blankTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // This is what joining an empty date, a blank and a zero time yields. Only this text and a
        // single blank are cleared in these rows; with a date in front, the zero time stays.
        QTest::newRow("zero time without date") << " 00:00:00" << "";
        QTest::newRow("single blank") << " " << "";
        QTest::newRow("date and zero time") << "07/01/2003 00:00:00" << "07/01/2003 00:00:00";
        QTest::newRow("time of day") << " 14:05:09" << " 14:05:09";
        QTest::newRow("two blanks") << "  " << "  ";
    }
    void blankTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(modTavrin::BlankTime(text), expected);
    }

    void resourceTypeName_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QString>("word");
        QTest::newRow("T") << QVariant("T") << "TRADE";
        QTest::newRow("A") << QVariant("A") << "TOOL";
        QTest::newRow("P") << QVariant("P") << "PART";
        QTest::newRow("C") << QVariant("C") << "LABOR";
        QTest::newRow("Y") << QVariant("Y") << "T-TYPE";
        QTest::newRow("N") << QVariant("N") << "OTHER";
        // Letters are matched in their exact case. An unknown letter and a null value both give an
        // empty word rather than an error.
        QTest::newRow("lower case") << QVariant("t") << "";
        QTest::newRow("other letter") << QVariant("X") << "";
        QTest::newRow("null") << QVariant() << "";
    }
    void resourceTypeName()
    {
        QFETCH(QVariant, code);
        QFETCH(QString, word);
        QCOMPARE(modTavrin::ResourceTypeName(code), word);
    }
};

QTEST_MAIN(TestRecords)
#include "tst_records.moc"

// A view's field records, query and printed layout without a database: the
// dictionary and the result rows are held in memory.

#include "platform/regional.h"
#include "reports/ViewModel.h"
#include "reports/ViewReport.h"
#include "core/Dialect.h"
#include "core/modTavrinSchema.h"
#include "tests/reports/ViewTestSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/PrintSurface.h"

#include <QRegularExpression>
#include <QtTest>

using viewtest::FakeDictionary;
using viewtest::FakeRows;
using viewtest::parsed;

namespace {

// Being a QString, it lets a literal be joined to it with +, which two plain literals do not
// allow.
const QString CRLF = QStringLiteral("\r\n");

// The text runs of every page.
QStringList texts(const PrintSurface& s)
{
    // Joins the pages in order, so count() and indexOf() work over the whole document; where a
    // page ends can no longer be seen in the result.
    QStringList out;
    for (const PrintPage& p : s.Pages())
        out << p.texts();
    return out;
}

// The dictionary of the small views below.
FakeDictionary dictionary()
{
    FakeDictionary d;
    // field() returns the dictionary, which lets the calls chain. A CRLF inside a heading marks
    // where a table title breaks into two lines.
    d.field("wr.wr_id", "Work Request" + CRLF + "Code", 9, 25, "4", 0, 0, 1)
        .field("wr.status", "Status", 20)
        .field("wr.bl_id", "Building" + CRLF + "Code", 12)
        .field("wr.cost_total", "Total" + CRLF + "Cost", 12, 25, "2", 2, 0)
        .field("wr.description", "Description", 5000, 40)
        .field("wo.wo_id", "Work Order" + CRLF + "Code", 9, 25, "4", 0, 0, 1)
        .field("wo.bl_id", "Building", 5);
    // Only "wr" has a title; reportTitle() relies on "wo" having none to see the fallback.
    d.titles.insert("wr", "Work Requests");
    d.keys.insert("wr", "wr_id");
    // Tables left out here, such as "pt", make tableKey() take the fallback name.
    d.keys.insert("wo", "wo_id");
    return d;
}

} // namespace

// The tests that print go through build() or the same wiring by hand, then read the finished
// surface; the others call the model's or the report's functions directly. Tests share the
// environment and the globals gsEqUseField and gsDbEngine, so a test that depends on the engine
// sets it first.
class TestViewReport : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;

    // A report on a fresh surface over the view's lines, with the dictionary
    // above, the rows given and a fixed date.
    struct Built {
        // The surface is declared before the report because the report's initializer takes its
        // address, and members are destroyed in reverse order, so the report goes first.
        PrintSurface surface;
        ViewReport report{&surface};
    };
    // Returns the pair on the heap: the report points at the surface beside it, so the two must
    // stay at one address.
    std::unique_ptr<Built> build(const QStringList& lines, const FakeRows& rows)
    {
        auto b = std::make_unique<Built>();
        b->report.dictionary = std::make_unique<FakeDictionary>(dictionary());
        // A fixed day makes the date in the page heading predictable: pageHeadings() expects
        // 03/04/2026.
        b->report.today = QDate(2026, 3, 4);
        b->report.model.ParseText(lines.join(CRLF));
        // The rows are captured by value and each call hands out a new copy, so the caller's rows
        // may go out of scope. The query text is ignored; the rows come back whatever the view
        // asks for.
        b->report.rowsFor = [rows](const QString&) { return std::make_unique<FakeRows>(rows); };
        // Comes last: the dictionary, the date, the parsed view and the row source must all be in
        // place by now.
        b->report.BuildDocument();
        return b;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        // Runs after the environment is set up, so the settings are read under it. The printed
        // dates and amounts expected below, such as $1,234.50, follow regional formats.
        platform::reloadRegionalSettings();
        // Names the column that stands in for eq.use; fieldRecordsAndGroupStrings() expects use1
        // from it.
        gsEqUseField = "use1";
    }

    void tableHeadings_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("shaped");
        QTest::addColumn<QString>("titleCell");
        // A heading is filled up to three lines by line feeds in front: two for one line, one for
        // two lines, none for three. The title cell then loses the first of them, so short
        // headings still stand level at the bottom of the title row.
        QTest::newRow("one line") << "Status" << "\n\nStatus" << "\nStatus";
        QTest::newRow("two lines") << "Work" + CRLF + "Code" << "\nWork" + CRLF + "Code" << "Work" + CRLF + "Code";
        QTest::newRow("three lines") << "Est." + CRLF + "Labor" + CRLF + "Cost" << "Est." + CRLF + "Labor" + CRLF + "Cost"
                                     << "Est." + CRLF + "Labor" + CRLF + "Cost";
        // A break at the end does not count as a line: the result is the same as for plain
        // "Status", whether the break is CRLF or LF.
        QTest::newRow("ending in a break") << "Status" + CRLF << "\n\nStatus" << "\nStatus";
        QTest::newRow("ending in LF") << QStringLiteral("Status\n") << "\n\nStatus" << "\nStatus";
        QTest::newRow("empty") << QString() << "\n\n" << "\n";
    }
    void tableHeadings()
    {
        QFETCH(QString, heading);
        QFETCH(QString, shaped);
        QFETCH(QString, titleCell);
        QCOMPARE(ViewModel::ShapeTableHeading(heading), shaped);
        // The second step takes off only a leading break, so the three-line heading, which starts
        // with text, passes through unchanged.
        QCOMPARE(ViewModel::RemoveCRLFinFirstPos(ViewModel::ShapeTableHeading(heading)), titleCell);
    }

    void widths_data()
    {
        QTest::addColumn<QString>("widthStatement");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("stringFormat");
        QTest::addColumn<int>("twips");
        // Sizes 5 and 0 both give 875 twips, where 150 a character would give 750 and 0. Sizes 7,
        // 12 and 19 do follow the 150: 7 x 150 = 1050. Size 30 takes the fixed 2440.
        QTest::newRow("size 5") << "" << "5" << 0 << 875;
        QTest::newRow("size 0") << "" << "0" << 0 << 875;
        QTest::newRow("size 7") << "" << "7" << 0 << 1050;
        QTest::newRow("size 12") << "" << "12" << 0 << 1800;
        QTest::newRow("size 19") << "" << "19" << 0 << 2850;
        QTest::newRow("size 30") << "" << "30" << 0 << 2440;
        // The same size 30 falls from 2440 to 450 when the string format is 40.
        QTest::newRow("memo size 30") << "" << "30" << 40 << 450;
        // A width statement overrides the size and counts 190 twips a character: 10 x 190 = 1900.
        // An empty one leaves the size to decide.
        QTest::newRow("width 10") << "10" << "30" << 0 << 1900;
        QTest::newRow("width 19") << "19" << "5" << 0 << 3610;
        QTest::newRow("width 25") << "25" << "5" << 0 << 7440;
        // Rounding comes before the range is chosen: 19.6 becomes 20 and gets 7440, as width 25
        // does, and not a multiple of 190.
        QTest::newRow("width 19.6: read as 20") << "19.6" << "5" << 0 << 7440;
        // The half goes to the even number, so 12 x 190 = 2280; rounding up would give 13 x 190 =
        // 2470.
        QTest::newRow("width 12.5: to even") << "12.5" << "5" << 0 << 2280;
        // 7 x 150 = 1050; cutting off the fraction would make it a size 6.
        QTest::newRow("size 6.6: read as 7") << "" << "6.6" << 0 << 1050;
    }
    void widths()
    {
        QFETCH(QString, widthStatement);
        QFETCH(QString, size);
        QFETCH(int, stringFormat);
        QFETCH(int, twips);
        QCOMPARE(ViewModel::FieldWidth(widthStatement, size, qint16(stringFormat)), twips);
    }

    void fieldRecordsAndGroupStrings()
    {
        // Seven FldOn lines and one AddStat give eight records, in the order of the lines: 0
        // wr_id, 1 cost_total, 2 the unknown field, 3 status, 4 the statistic, 5 eq.use, 6 and 7
        // the wo fields. FldWidth adds none. The index checks below depend on this order.
        ViewModel m = parsed({"Avw.StartDef \"wr\"", "Avw.AddOwner \"wr\", 0", "Avw.AddAssigned \"wo\", 3",
                              "Avw.AddStandard \"eq\"", "Avw.FldOn \"wr.wr_id\"", "Avw.FldWidth \"wr.wr_id\", 6",
                              "Avw.FldOn \"wr.cost_total\"", "Avw.FldOn \"wr.nothere\"", "Avw.FldOn \"wr.status\"",
                              "Avw.AddStat \"wr.cost_total\", 1", "Avw.FldOn \"eq.use\"", "Avw.FldOn \"wo.bl_id\"",
                              "Avw.FldOn \"wo.wo_id\""});
        FakeDictionary d = dictionary();
        d.field("eq.use1", "Use", 12);
        m.CountFields(d);
        QCOMPARE(m.lFieldCount, 8);
        // The view sets no title, so the dictionary's title for the StartDef table is used.
        QCOMPARE(m.sReportTitle, QStringLiteral("Work Requests"));
        // The field the dictionary lacks keeps its place, empty.
        QVERIFY(m.aFields[2].sName.isEmpty());
        QCOMPARE(m.aFields[0].sAlign, QStringLiteral("<~"));   // numeric key: left
        QCOMPARE(m.aFields[1].sAlign, QStringLiteral("~>"));   // numeric, not a key: right
        QCOMPARE(m.aFields[3].sAlign, QStringLiteral("<~"));
        // The statistic adds a record and no column.
        QCOMPARE(m.aFields[4].sFullName, QStringLiteral("wr.cost_total"));
        QCOMPARE(m.aFields[4].lWidth, 0);
        // A field of a standard table joins the group of the record before it; "use" is the equipment use column.
        QCOMPARE(m.aFields[5].sName, QStringLiteral("use1"));
        QCOMPARE(m.aFields[5].iGroup, qint16(1));
        QCOMPARE(m.aFields[6].iGroup, qint16(2));
        QCOMPARE(m.aFields[6].iLayout, qint16(3));
        // Headings in a pairs group end in a colon, and a line break inside them becomes a blank,
        // as in "Work Order Code:" below.
        QCOMPARE(m.aFields[6].sHeading, QStringLiteral("Building:"));
        QCOMPARE(m.aFields[7].sHeading, QStringLiteral("Work Order Code:"));
        // One part per printed column: width 6 x 190 = 1140, size 12 x 150 = 1800, size 20 gives
        // 2440, and 12 x 150 = 1800 for use1. The unknown field and the statistic add no part.
        QCOMPARE(m.asTableFormat.value(1), QStringLiteral("<~1140|~>1800|<~2440|<~1800;"));
        QCOMPARE(m.asTableTitles.value(1), "Work Request" + CRLF + "Code|Total" + CRLF + "Cost|\nStatus|\nUse;");
        // Builds four cells of 70 underscores, each closed by a bar: four null characters are made
        // first and each is then replaced by a whole cell.
        QCOMPARE(m.asTableRule.value(1), QString(4, QChar()).replace(QChar(), QString(70, '_') + "|"));
        // Pairs fields add their columns too (the page heading does not print them).
        QCOMPARE(m.asTableFormat.value(2), QStringLiteral("<~875|<~1350;"));
        QCOMPARE(m.sLayoutNo, QStringLiteral("3"));
    }

    void reportTitle()
    {
        FakeDictionary d = dictionary();
        ViewModel titled = parsed({"Avw.StartDef \"wr\"", "Avw.SetSys \"Report Title\", \"Mine\""});
        titled.CountFields(d);
        // The view's own title wins over "Work Requests" from the dictionary.
        QCOMPARE(titled.sReportTitle, QStringLiteral("Mine"));
        ViewModel untitled = parsed({"Avw.StartDef \"wo\""});
        untitled.CountFields(d);
        // With neither a title statement nor a dictionary title, the table name in upper case is
        // printed.
        QCOMPARE(untitled.sReportTitle, QStringLiteral("WO"));
    }

    void tableKey()
    {
        const FakeDictionary d = dictionary();
        // The key comes with its leading period. A table without a key entry gets its own name
        // followed by _id, as "pt" does below.
        QCOMPARE(ViewModel::GetTableID(d, "wr"), QStringLiteral(".wr_id"));
        QCOMPARE(ViewModel::GetTableID(d, "pt"), QStringLiteral(".pt_id"));
    }

    void queries_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("sql");
        // The queries are compared whole, so double blanks and the blank at the end count. As a
        // QString this also lets the literals around it be joined with +.
        const QString from1 = " FROM  WR ";
        QTest::newRow("one table") << QStringList{"Avw.AddOwner \"wr\", 0", "Avw.FldOn \"wr.wr_id\""}
                                   << "select  *  FROM  WR ";
        // With one table the formula loses its "wr." prefixes and follows the star; with two
        // tables, further down, it keeps them.
        QTest::newRow("one table, a virtual field")
            << QStringList{"Avw.AddOwner \"wr\", 0", "vf.Table = \"wr\"", "vf.Name = \"vf_total\"",
                           "vf.SetFormula \"wr.cost_est + wr.cost_labor\""}
            << "select  *,  cost_est + cost_labor as vf_total" + from1;
        // The alias is table and column run together, wr and wr_id giving wrwr_id. The result rows
        // of masterAndDetail() use the same names as keys.
        QTest::newRow("two tables")
            << QStringList{"Avw.AddOwner \"wr\", 0", "Avw.AddAssigned \"wo\", 0", "Avw.FldOn \"wr.wr_id\"",
                           "Avw.FldOn \"wo.wo_id\""}
            << "select  (wr.wr_id) as wrwr_id, (wo.wo_id) as wowo_id FROM (WR LEFT OUTER JOIN WO ON WR.WR_ID = WO.WR_ID) ";
        // A field before the second table keeps its period in the alias.
        QTest::newRow("field before the second table")
            << QStringList{"Avw.AddOwner \"wr\", 0", "Avw.FldOn \"wr.wr_id\"", "Avw.AddAssigned \"wo\", 0"}
            << "select  (wr.wr_id) as wr.wr_id FROM (WR LEFT OUTER JOIN WO ON WR.WR_ID = WO.WR_ID) ";
        // With two tables a virtual field is aliased as the fields are.
        QTest::newRow("two tables, a virtual field")
            << QStringList{"Avw.AddOwner \"wr\", 0", "Avw.AddAssigned \"wo\", 0", "vf.Table = \"wr\"",
                           "vf.Name = \"vf_total\"", "vf.SetFormula \"wr.cost_est + 1\""}
            << "select  wr.cost_est + 1 as wrvf_total FROM (WR LEFT OUTER JOIN WO ON WR.WR_ID = WO.WR_ID) ";
        // Each table joins to the one before it by that table's key: WR on WO_ID, then EQ on
        // WR_ID. Without fields the select list stays empty; the star belongs to the queries with
        // fewer than two tables.
        QTest::newRow("three tables chained")
            << QStringList{"Avw.AddOwner \"wo\", 0", "Avw.AddAssigned \"wr\", 0", "Avw.AddStandard \"eq\""}
            << "select  FROM (WO LEFT OUTER JOIN WR ON WO.WO_ID = WR.WO_ID LEFT OUTER JOIN EQ ON WR.WR_ID = EQ.WR_ID) ";
        QTest::newRow("no table") << QStringList{"Avw.FldOn \"wr.wr_id\""} << "select  *  FROM ";
        // The first condition drops its AND and follows "where"; the second puts its AND in front.
        QTest::newRow("conditions")
            << QStringList{"Avw.AddOwner \"wr\", 0", "Avw.AddPermRest \"wr\", \"AND\", \"wr.status\", \"=\", \"'A'\"",
                           "Avw.AddPermRest \"wr\", \"AND\", \"wr.prob_type\", \"=\", \"'ELEC'\""}
            << "select  * " + from1 + " where wr.status = 'A' AND wr.prob_type = 'ELEC'";
        // Four parts instead of five: the operator ends the condition and nothing is added after
        // it.
        QTest::newRow("condition without a value")
            << QStringList{"Avw.AddOwner \"wr\", 0", "Avw.AddPermRest \"wr\", \"AND\", \"wr.date_completed\", \"IS NULL\""}
            << "select  * " + from1 + " where wr.date_completed IS NULL";
        // The name vf_t is replaced by its formula, because standard SQL does not let a where
        // clause use an alias from the select list.
        QTest::newRow("condition on a virtual field")
            << QStringList{"Avw.AddOwner \"wr\", 0", "vf.Table = \"wr\"", "vf.Name = \"vf_t\"",
                           "vf.SetFormula \"wr.a + wr.b\"", "Avw.AddPermRest \"wr\", \"AND\", \"vf_t\", \">\", \"0\""}
            << "select  *,  a + b as vf_t" + from1 + " where a + b > 0";
        // The engine's date literal, after the blank: '2026-03-04' off Oracle.
        QTest::newRow("CURRENT DATE")
            << QStringList{"Avw.AddOwner \"wr\", 0", "Avw.SetPermSqlRest \"wr\", \"wr.date_due <= + CURRENT DATE\""}
            << "select  * " + from1 + " where wr.date_due <=  '2026-03-04'";
        // The AddPermRest condition comes first although it is written after the SQL ones, and AND
        // joins the two kinds. Of the repeated statements the last replaces the earlier: wr.y = 2
        // stands and wr.x = 1 is gone, and so with the sort.
        QTest::newRow("both restrictions, the last SQL one, the last sort")
            << QStringList{"Avw.AddOwner \"wr\", 0", "Avw.SetPermSqlRest \"wr\", \"wr.x = 1\"",
                           "Avw.SetPermSqlRest \"wr\", \"wr.y = 2\"", "Avw.AddPermRest \"wr\", \"AND\", \"wr.z\", \"=\", \"3\"",
                           "Avw.SetSort \"wr\", \"wr.a\", 0", "Avw.SetSort \"wr\", \"wr.b desc, wr.c\", 0"}
            << "select  * " + from1 + " WHERE wr.z = 3 AND wr.y = 2 order by wr.b desc, wr.c";
    }
    void queries()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, sql);
        // The engine is a global that decides the form of the date literal, so it is set before
        // the query is built.
        gsDbEngine = "SQLITE";
        ViewModel m = parsed(lines);
        QCOMPARE(m.BuildQuery(dictionary(), QDate(2026, 3, 4)), sql);
    }

    void currentDateOnOracle()
    {
        gsDbEngine = "ORACLE";
        ViewModel m = parsed({"Avw.AddOwner \"wr\", 0", "Avw.SetPermSqlRest \"wr\", \"wr.d < + CURRENT DATE\""});
        // Calls the two steps directly, select list first, to see the restriction without the rest
        // of the query.
        m.BuildSelectList();
        QCOMPARE(m.BuildRestriction(QDate(2026, 3, 4)), QStringLiteral(" where wr.d <  TO_DATE('2026-03-04', 'YYYY-MM-DD')"));
        // The engine is shared by the whole program, so the tests that follow get the earlier
        // value back.
        gsDbEngine = "SQLITE";
    }

    void numberFormats_data()
    {
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("numFormat");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("printed");
        // Data type "2" with decimals gets grouping and a fixed number of places, here padding
        // 1234.5 to 1,234.50.
        QTest::newRow("2 decimals") << "2" << 2 << 0 << "1234.5" << "1,234.50";
        QTest::newRow("1 decimal") << "2" << 1 << 0 << "1234.5" << "1,234.5";
        QTest::newRow("currency 1") << "2" << 2 << 1 << "1234.5" << "$1,234.50";
        // A negative amount stands in parentheses, without a minus sign.
        QTest::newRow("currency 2, negative") << "2" << 2 << 2 << "-3" << "($3.00)";
        // With 0 decimals the value is not rounded and gets no thousands separator either.
        QTest::newRow("no decimals: as read") << "2" << 0 << 0 << "1234.5" << "1234.5";
        QTest::newRow("empty stays empty") << "2" << 2 << 0 << "" << "";
        QTest::newRow("text as read") << "1" << 2 << 0 << "12.5" << "12.5";
        // A value that cannot be read as a number is printed unchanged and raises no error.
        QTest::newRow("not a number") << "2" << 2 << 0 << "n/a" << "n/a";
    }
    void numberFormats()
    {
        QFETCH(QString, dataType);
        QFETCH(int, decimals);
        QFETCH(int, numFormat);
        QFETCH(QString, value);
        QFETCH(QString, printed);
        ViewField f;
        f.sDataType = dataType;
        f.iDecimals = qint16(decimals);
        f.iNumFormat = qint16(numFormat);
        QCOMPARE(ViewReport::FormatValue(value, f), printed);
    }

    void breakCounts_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("breaks");
        QTest::newRow("1 x 6") << 1 << 6 << 6;
        QTest::newRow("2 x 4") << 2 << 4 << 2;
        // Half of 5 is 2.5 and goes to 2, while 3.5 in the next row goes to 4. Rounding halves up
        // would give 3 here and the same 4 there, so this row tells the two rules apart.
        QTest::newRow("2 x 5: 2.5 to even") << 2 << 5 << 2;
        QTest::newRow("2 x 7: 3.5 to even") << 2 << 7 << 4;
        QTest::newRow("3 x 10") << 3 << 10 << 3;
        // The factor is 0.33. In single precision 0.33 x 50 lies just above 16.5 and rounds to 17;
        // in double precision it would be taken as the half and go to the even 16. Changing the
        // type would move the break.
        QTest::newRow("3 x 50: 16.5000006, single precision") << 3 << 50 << 17;
        QTest::newRow("5 x 5") << 5 << 5 << 1;
        // A count of 0 cannot be laid out: pairsThatDoNotFit() uses this same case and expects the
        // message box.
        QTest::newRow("4 x 2: none") << 4 << 2 << 0;
        QTest::newRow("not a layout") << 6 << 10 << 0;
    }
    void breakCounts()
    {
        QFETCH(int, layout);
        QFETCH(int, fields);
        QFETCH(int, breaks);
        QCOMPARE(ViewReport::BreakCount(layout, fields), breaks);
    }

    // Fields run down a pair column and move on every B record positions.
    void pairsLayout()
    {
        PrintSurface s;
        ViewReport r(&s);
        r.model = parsed({"Avw.AddOwner \"wr\", 2", "Avw.FldOn \"wr.wr_id\"", "Avw.FldOn \"wr.status\"",
                          "Avw.FldOn \"wr.bl_id\"", "Avw.FldOn \"wr.cost_total\"", "Avw.FldOn \"wr.description\""});
        // BuildDocument() is not called here, so the field records must be made by hand before the
        // layout reads them.
        r.model.CountFields(dictionary());
        FakeRows rows;
        rows.row({{"wr_id", "7"}, {"status", "A"}, {"bl_id", ""}, {"cost_total", "5"}, {"description", "a;b"}});
        QString memo;
        QList<QStringList> lines;
        // The empty bl_id keeps its label and an empty cell, so the row keeps its four cells. The
        // total 5 is printed with the two decimals of its dictionary entry.
        const QString table = r.PrintColumnLayout("2", rows, 1, memo, &lines);
        // B = round(0.5 x 5) = 2: records 1, 2 left; 3, 4 right; the memo apart.
        QCOMPARE(table, QStringLiteral("<~2500|<~2500|<~2500|<~2500;Work Request Code:|7|Building Code:|;"
                                       "Status:|A|Total Cost:|5.00;"));
        QCOMPARE(lines.size(), 2);
        // The last row is also kept by itself, apart from the returned table.
        QCOMPARE(r.sLastPairsRow, QStringLiteral("Status:|A|Total Cost:|5.00;"));
        // The memo gets a table of its own with a narrow label column and a wide one. Its
        // semicolon became a colon, because a semicolon ends a row in these strings.
        QCOMPARE(memo, QStringLiteral("<~636|<75000;Description:|a:b;"));
        QVERIFY(r.bAnyValuePrinted);
        // Layout 0 is the table layout, so there are no pairs to return.
        QCOMPARE(r.PrintColumnLayout("0", rows, 1, memo), QString());
    }

    void pairsThatDoNotFit_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("fields");
        // BreakCount(5, 6) is 1, so every field moves on to a new pair column and the sixth has
        // none left.
        QTest::newRow("a sixth pair") << 5 << 6;
        QTest::newRow("no break count") << 4 << 2;
        // BreakCount(1, 51) is 51, so all the fields would run down a single pair column.
        QTest::newRow("51 lines") << 1 << 51;
    }
    void pairsThatDoNotFit()
    {
        QFETCH(int, layout);
        QFETCH(int, fields);
        QStringList lines = {QStringLiteral("Avw.AddOwner \"wr\", %1").arg(layout)};
        FakeDictionary d = dictionary();
        QMap<QString, QString> values;
        for (int i = 0; i < fields; ++i) {
            // The dictionary entry, the FldOn line and the result column must use the same
            // generated name. The added fields are also why this test wires the report by hand:
            // build() brings only the fixed dictionary.
            d.field(QStringLiteral("wr.f%1").arg(i), QStringLiteral("F%1").arg(i));
            lines << QStringLiteral("Avw.FldOn \"wr.f%1\"").arg(i);
            values.insert(QStringLiteral("f%1").arg(i), QStringLiteral("v"));
        }
        testsupport::ScriptedPresenter boxes;
        PrintSurface s;
        ViewReport r(&s);
        r.dictionary = std::make_unique<FakeDictionary>(d);
        r.model.ParseText(lines.join(CRLF));
        FakeRows rows;
        rows.row(values);
        r.rowsFor = [rows](const QString&) { return std::make_unique<FakeRows>(rows); };
        r.BuildDocument();
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.last().text.contains("Report not suported."));
        QVERIFY(boxes.last().text.contains("Procedure: PrintReport"));
        // The document ends with what was written and is shown.
        QVERIFY(!s.IsDocOpen());
        // The message does not abandon the document: it is closed with its one page.
        QCOMPARE(s.PageCount(), 1);
    }

    // Master rows print once; detail titles come before the first detail
    // row and again after a master row that changed to one of the same length.
    void masterAndDetail()
    {
        const QStringList view = {"Avw.StartDef \"wo\"", "Avw.AddOwner \"wo\", 0", "Avw.AddAssigned \"wr\", 0",
                                  "Avw.FldOn \"wo.wo_id\"", "Avw.FldOn \"wo.bl_id\"", "Avw.FldOn \"wr.wr_id\"",
                                  "Avw.FldOn \"wr.status\""};
        FakeRows rows;
        rows.row({{"wowo_id", "1"}, {"wobl_id", "B"}, {"wrwr_id", "10"}, {"wrstatus", "A"}})
            .row({{"wowo_id", "1"}, {"wobl_id", "B"}, {"wrwr_id", "11"}, {"wrstatus", "I"}})
            .row({{"wowo_id", "2"}, {"wobl_id", "B"}, {"wrwr_id", "12"}, {"wrstatus", "R"}})
            .row({{"wowo_id", "30"}, {"wobl_id", "B"}, {"wrwr_id", "13"}, {"wrstatus", "H"}});
        auto b = build(view, rows);
        const QStringList t = texts(b->surface);
        // Four result rows, three master rows: the first two share wo 1 and so print its cells
        // once.
        QCOMPARE(t.count("B"), 3);
        QCOMPARE(t.count("1"), 1);
        QCOMPARE(t.count("2"), 1);
        QCOMPARE(t.count("30"), 1);
        // The master titles are not repeated when the master row changes, unlike the detail
        // titles.
        QCOMPARE(t.count("Work Order"), 1);
        // Detail titles: first detail row; after "1" became "2"; not after "30".
        QCOMPARE(t.count("Work Request"), 2);
        const int i12 = t.indexOf("12"), i13 = t.indexOf("13");
        // This check and the next place the second detail title after "11" and before "12", which
        // is where the master row changes from 1 to 2.
        QVERIFY(t.lastIndexOf("Work Request") < i12);
        QVERIFY(t.lastIndexOf("Work Request") > t.indexOf("11"));
        QVERIFY(i13 > t.indexOf("30"));
        // The underline rows stay one line per column: two master columns
        // once, two detail columns twice.
        QCOMPARE(t.filter(QRegularExpression("^_+$")).size(), 6);
    }

    // The rows of each group as the field records come, in whatever order:
    // a master field after a detail field starts the master row anew, a
    // record without a name or a pairs group between table fields ends the
    // row being built, a master row unchanged since the previous result row
    // is not written again. The texts are those the printing gave before its
    // group rows were kept per run of records instead of per record; without
    // that care a group's row would take another group's cells or be lost.
    void groupRowsInAnyRecordOrder_data()
    {
        QTest::addColumn<QStringList>("view");
        QTest::addColumn<QStringList>("printed");
        const QStringList wowr = {"Avw.StartDef \"wo\"", "Avw.AddOwner \"wo\", 0", "Avw.AddAssigned \"wr\", 0"};
        // Starting the master row anew at wo.bl_id drops the wo_id cell, so B and C are printed
        // and 1 and 2 are not, while the titles still show both columns. Here the detail titles
        // come before every detail row.
        QTest::newRow("a master field after a detail field")
            << (wowr + QStringList{"Avw.FldOn \"wo.wo_id\"", "Avw.FldOn \"wr.wr_id\"", "Avw.FldOn \"wo.bl_id\""})
            << QString("Work Order|Code|Building|___________|_______|B|Work Request|Code|___________|10|"
               "Work Request|Code|___________|11|C|Work Request|Code|___________|12|Work Request|Code|"
               "___________|13").split('|');
        // The unnamed record ends the master row, and that row is printed again before each detail
        // row: 1, 10, 1, 11. The detail titles still come once per master value.
        QTest::newRow("a field not in the dictionary between master and detail")
            << (wowr + QStringList{"Avw.FldOn \"wo.wo_id\"", "Avw.FldOn \"wr.gone\"", "Avw.FldOn \"wr.wr_id\""})
            << QString("Work Order|Code|___________|1|Work Request|Code|___________|10|1|11|2|Work Request|Code|"
               "___________|12|2|13").split('|');
        // The master titles name both columns, but the printed cells are only B and C, from the
        // part after the pairs group. The pairs are printed for all four result rows.
        QTest::newRow("a pairs group between two master fields")
            << QStringList{"Avw.StartDef \"wo\"", "Avw.AddOwner \"wo\", 0", "Avw.AddAssigned \"wr\", 1",
                           "Avw.FldOn \"wo.wo_id\"", "Avw.FldOn \"wr.wr_id\"", "Avw.FldOn \"wr.status\"",
                           "Avw.FldOn \"wo.bl_id\""}
            << QString("Work Order|Code|Building|___________|_______|B|Work Request Code:|10|Status:|A|"
               "Work Request Code:|11|Status:|I|C|Work Request Code:|12|Status:|R|Work Request Code:|13|"
               "Status:|H").split('|');
        // The first two result rows are both 10 and A in this view, and the second is left out.
        QTest::newRow("one table, a row like the one before")
            << QStringList{"Avw.StartDef \"wr\"", "Avw.AddOwner \"wr\", 0", "Avw.FldOn \"wr.wr_id\"",
                           "Avw.FldOn \"wr.status\""}
            << QString("Work Request|Code|Status|___________|_____________________|10|A|12|R|13|H").split('|');
    }
    void groupRowsInAnyRecordOrder()
    {
        QFETCH(QStringList, view);
        QFETCH(QStringList, printed);
        FakeRows rows;
        // Each row: the columns of the two-table views, then those of the one-table view.
        const auto row = [](const char* wo, const char* bl, const char* wr, const char* wrStatus, const char* id,
                            const char* status) {
            // Holds the prefixed names for the two-table views beside the bare names for the
            // one-table view, so the same rows serve every case.
            return QMap<QString, QString>{{"wowo_id", wo}, {"wobl_id", bl}, {"wrwr_id", wr}, {"wrstatus", wrStatus},
                                          {"wr_id", id}, {"status", status}};
        };
        rows.row(row("1", "B", "10", "A", "10", "A")).row(row("1", "B", "11", "I", "10", "A"));
        rows.row(row("2", "C", "12", "R", "12", "R")).row(row("2", "C", "13", "H", "13", "H"));
        testsupport::ScriptedPresenter boxes;
        auto b = build(view, rows);
        QStringList t = texts(b->surface);
        // Drops the page heading texts, which start with 19 blanks, and the logo text, so that
        // only what the groups printed is compared.
        t.removeIf([](const QString& line) { return line.startsWith(QString(19, ' ')) || line == "TAVRIN"; });
        QCOMPARE(t, printed);
    }

    // Every page: the logo, the title, "Page n" and the date after 19 blanks,
    // the footer; later pages repeat the titles of the group printed first.
    void pageHeadings()
    {
        FakeRows rows;
        // 120 rows are meant to overflow the first page; the page count check below fails if they
        // no longer do.
        for (int i = 0; i < 120; ++i)
            rows.row({{"wr_id", QString::number(i)}, {"status", "A"}, {"cost_total", "1234.5"}});
        auto b = build({"Avw.StartDef \"wr\"", "Avw.AddOwner \"wr\", 0", "Avw.FldOn \"wr.wr_id\"",
                        "Avw.FldOn \"wr.status\"", "Avw.FldOn \"wr.cost_total\""},
                       rows);
        const PrintSurface& s = b->surface;
        QVERIFY(s.PageCount() >= 2);
        const QString blanks(19, ' ');
        for (int p = 0; p < s.PageCount(); ++p) {
            const QStringList t = s.Pages()[p].texts();
            QVERIFY(t.contains(blanks + "Work Requests"));
            QVERIFY(t.contains(blanks + "Page " + QString::number(p + 1)));
            QVERIFY(t.contains(blanks + "03/04/2026"));
            QVERIFY(t.contains("TAVRIN"));
            // The data holds no "Status", so finding it on a later page proves that the column
            // titles were repeated there. The message gives the page index, counted from 0.
            QVERIFY2(t.contains("Status"), qPrintable(QString::number(p)));
            int pictures = 0;
            for (const PrintItem& it : s.Pages()[p].items) {
                if (it.kind == PrintItem::Kind::Picture) {
                    ++pictures;
                    // The top edge is 1440 - 650 = 790; in twips, 1440 is one inch.
                    QCOMPARE(it.rect, QRectF(400, 1440 - 650, 1100, 1100));
                }
                if (it.text == "Status")
                    QCOMPARE(QColor(it.color), QColor(0, 0, 255));
            }
            QCOMPARE(pictures, 1);
        }
        // The raw 1234.5 reaches the page with grouping and two places, which shows that the
        // dictionary's decimals are applied in the printing too.
        QVERIFY(texts(s).contains("1,234.50"));
        QCOMPARE(s.Orientation(), 1);
    }

    void emptyResult()
    {
        // A view without result rows still gives one page, with its page heading and the notice.
        auto b = build({"Avw.StartDef \"wr\"", "Avw.AddOwner \"wr\", 0", "Avw.FldOn \"wr.wr_id\""}, FakeRows());
        QCOMPARE(b->surface.PageCount(), 1);
        QVERIFY(b->surface.Pages()[0].texts().contains("   No Records In View"));
        QVERIFY(b->surface.Pages()[0].texts().contains(QString(19, ' ') + "Page 1"));
    }

    void noFieldInTheDictionary()
    {
        testsupport::ScriptedPresenter boxes;
        FakeRows rows;
        // The row's content does not matter; it only keeps the result from being empty. With a row
        // the missing field brings the message box, while the empty result below prints the notice
        // instead.
        rows.row({{"x", "1"}});
        auto b = build({"Avw.AddOwner \"wr\", 0", "Avw.FldOn \"wr.gone\""}, rows);
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.last().text.contains("Report not suported."));
        auto none = build({"Avw.AddOwner \"wr\", 0", "Avw.FldOn \"wr.gone\""}, FakeRows());
        QVERIFY(none->surface.Pages()[0].texts().contains("   No Records In View"));
    }

    // Labels blue, values black; a value holding "|" or ";" stays one cell
    // (it split the row into other cells and lines before).
    void pairsColoursAndWholeValues()
    {
        FakeRows rows;
        rows.row({{"wr_id", "7"}, {"status", "A|B;C"}});
        auto b = build({"Avw.AddOwner \"wr\", 1", "Avw.FldOn \"wr.wr_id\"", "Avw.FldOn \"wr.status\""}, rows);
        // Both start as invalid colours, so a text that is not found fails the comparisons below.
        QColor label, value;
        for (const PrintItem& it : b->surface.Pages()[0].items) {
            if (it.text == "Status:")
                label = QColor(it.color);
            if (it.text == "A|B;C")
                value = QColor(it.color);
        }
        QCOMPARE(label, QColor(0, 0, 255));
        QCOMPARE(value, QColor(Qt::black));
        FakeRows table;
        table.row({{"wr_id", "7"}, {"status", "x;y|z"}});
        // The same check for the table layout, where a bar separates cells and a semicolon ends
        // the row in the strings that describe it.
        auto t = build({"Avw.AddOwner \"wr\", 0", "Avw.FldOn \"wr.wr_id\"", "Avw.FldOn \"wr.status\""}, table);
        QVERIFY(texts(t->surface).contains("x;y|z"));
    }
};

// Uses the full main, unlike the view file test, because these tests draw on a print surface.
QTEST_MAIN(TestViewReport)
#include "tst_viewreport.moc"

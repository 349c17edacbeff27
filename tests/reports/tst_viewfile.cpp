// The view file reader: what each statement keeps, the shapes that make a
// file invalid, virtual fields, line ends and code page, the retry of a view
// in a missing subfolder, and damaged copies of the sample views.

#include "reports/ViewModel.h"
#include "tests/reports/ViewTestSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QRandomGenerator>
#include <QtTest>

using viewtest::parsed;

// One row of the statements table: a view line and the three texts its record must hold. The
// comparison is exact, so a leftover blank or quote in an argument fails the row. An argument that
// the statement lacks is given as "".
struct StatementCase {
    QString line;
    QString kind;
    QString arg1;
    QString arg2;
};
Q_DECLARE_METATYPE(StatementCase)

class TestViewFile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before statements() and then runs that once for every row, naming the row
    // when it fails.
    void statements_data()
    {
        QTest::addColumn<StatementCase>("c");
        // Packs one row into the single column, so the braces below give line, kind, first and
        // second argument in member order.
        auto row = [](const char* name, StatementCase c) { QTest::newRow(name) << c; };
        row("FldOn", {"Avw.FldOn \"wr.wr_id\"", "FldOn", "wr.wr_id", ""});
        row("FldOn indented", {"\t  Avw.FldOn \"wr.status\"", "FldOn", "wr.status", ""});
        row("StartDef from the first quote", {"Avw.StartDef \"wr\"", "StartDef", "wr", ""});
        // The number after the comma becomes the second argument without the blank before it: "2",
        // not " 2". The barcode font row further down is the one that keeps that blank.
        row("AddOwner", {"Avw.AddOwner \"wr\", 2", "AddOwner", "wr", "2"});
        row("AddAssigned", {"Avw.AddAssigned \"wo\", 0", "AddAssigned", "wo", "0"});
        row("AddStandard", {"Avw.AddStandard \"eqstd\"", "AddStandard", "eqstd", ""});
        row("EndDef", {"Avw.EndDef", "EndDef", "", ""});
        row("SetSys other setting", {"Avw.SetSys \"Paper\", \"Letter\"", "SetSys", "Paper", "Letter"});
        // The recorded kind differs from the keyword here. A first argument of Report Title turns
        // the record into ReportTitle and moves the title into the first argument; the Paper row
        // above shows that another setting stays SetSys.
        row("SetSys report title", {"Avw.SetSys \"Report Title\", \"Open Requests\"", "ReportTitle", "Open Requests", ""});
        row("AddAction", {"Avw.AddAction \"Print\"", "AddAction", "Print", ""});
        row("AddStat", {"Avw.AddStat \"wr.cost_total\", 1", "AddStat", "wr.cost_total", "1"});
        // The first argument holds all five parts with their double quotes removed, and the second
        // repeats the last part. The single quotes around A must survive, because they belong to
        // the SQL literal.
        row("AddPermRest keeps the whole rest",
            {"Avw.AddPermRest \"wr\", \"AND\", \"wr.status\", \"=\", \"'A'\"", "AddPermRest",
             "wr, AND, wr.status, =, 'A'", "'A'"});
        // The split falls at the last comma, so "wr, wr.wr_id" stays together and "0" is the
        // second argument. The AddBreak line below instead ends its first argument at the first
        // comma, and its middle 1 lands in neither argument.
        row("SetSort", {"Avw.SetSort \"wr\", \"wr.wr_id\", 0", "SetSort", "wr, wr.wr_id", "0"});
        row("AddBreak up to its first comma", {"Avw.AddBreak \"wr.bl_id\", 1, 0", "AddBreak", "wr.bl_id", "0"});
        row("SetViewLoadProc", {"Avw.SetViewLoadProc \"OnLoad\"", "SetViewLoadProc", "OnLoad", ""});
        row("SetRecalcAction", {"Avw.SetRecalcAction \"wr\", 1", "SetRecalcAction", "wr", "1"});
        // Both parts stay in the first argument, comma included, and the second is empty.
        row("SetPermSqlRest", {"Avw.SetPermSqlRest \"wr\", \"wr.x = 1\"", "SetPermSqlRest", "wr, wr.x = 1", ""});
        row("AddFieldDefaultValue", {"Avw.AddFieldDefaultValue \"wr.status\", \"R\"", "AddFieldDefaultValue",
                                     "wr.status", "R"});
        // A blank, not a comma, separates the two arguments here, and the semicolon inside the
        // quotes is kept.
        row("SetColumnWidths on the raw line",
            {"Avw.SetColumnWidths \"100;200\" 3", "SetColumnWidths", "100;200", "3"});
        row("SetGroupBandHeaderFont", {"Avw.SetGroupBandHeaderFont \"Arial\", 10", "SetGroupBandHeaderFont", "Arial", "10"});
        row("SetBandFont", {"Avw.SetBandFont \"Arial\", 9", "SetBandFont", "Arial", "9"});
        row("SetBreakBandHeaderFont", {"Avw.SetBreakBandHeaderFont \"Arial\", 8", "SetBreakBandHeaderFont", "Arial", "8"});
        row("SetPageHeaderFont", {"Avw.SetPageHeaderFont \"Arial\", 11", "SetPageHeaderFont", "Arial", "11"});
        row("SetBarcodeFont keeps the blank", {"Avw.SetBarcodeFont \"Code 39\", 12", "SetBarcodeFont", "Code 39", " 12"});
        row("AddTemplateLayer", {"Avw.AddTemplateLayer \"layer\"", "AddTemplateLayer", "layer", ""});
        row("CurrentTemplateLayer", {"Avw.CurrentTemplateLayer \"layer\"", "CurrentTemplateLayer", "layer", ""});
        // The lowest keyword in the table decides a line that holds two; its
        // marker letter is met first in the other keyword.
        row("two keywords: the lower wins", {"Avw.AddOwner \"wr\", 0 Avw.AddStandard \"eq\"", "AddStandard",
                                             "r, 0 Avw.AddStandard eq", ""});
        // Text before the keyword that holds the marker letter moves the start.
        row("marker met earlier", {"on Avw.FldOn \"wr.wr_id\"", "FldOn", "Avw.FldOn wr.wr_id", ""});
        // A leading apostrophe does not exclude the line: the keyword inside it still makes an
        // EndDef record, and the word after it is not taken as an argument.
        row("comment that names a keyword", {"' see Avw.EndDef below", "EndDef", "", ""});
    }
    void statements()
    {
        QFETCH(StatementCase, c);
        const ViewModel m = parsed({c.line});
        // QCOMPARE leaves the function on a mismatch, so first() below is not reached with an
        // empty list. A count of 1 also rules out a second record from a line that names two
        // keywords.
        QCOMPARE(m.giViewStatementCount, 1);
        QCOMPARE(m.gaViewStatements.first().sKind, c.kind);
        QCOMPARE(m.gaViewStatements.first().sArg1, c.arg1);
        QCOMPARE(m.gaViewStatements.first().sArg2, c.arg2);
    }

    void linesWithoutAKnownKeywordAreIgnored()
    {
        // The match depends on case: the lower-case and upper-case spellings give no record. The
        // argument wr.x shows that the one record comes from the last line.
        const ViewModel m = parsed({"' a comment", "avw.fldon \"wr.wr_id\"", "AVW.FLDON wr", "", "Avw.FldOn \"wr.x\""});
        QCOMPARE(m.giViewStatementCount, 1);
        QCOMPARE(m.gaViewStatements.first().sArg1, QStringLiteral("wr.x"));
    }

    void widthStatements()
    {
        // FldWidth makes no record of its own; it fills the second argument of a matching FldOn
        // above it. Five lines therefore leave two records: 9 comes too early, 12 goes to the
        // first wr.status, and 4 finds no wr.other.
        const ViewModel m = parsed({"Avw.FldWidth \"wr.status\", 9",   // before its field: nothing
                                    "Avw.FldOn \"wr.status\"", "Avw.FldOn \"wr.status\"",
                                    "Avw.FldWidth \"wr.status\", 12",  // the first of the two
                                    "Avw.FldWidth \"wr.other\", 4"});  // a field never switched on
        QCOMPARE(m.giViewStatementCount, 2);
        QCOMPARE(m.gaViewStatements[0].sArg2, QStringLiteral("12"));
        // A null and an empty QString compare equal, so this checks that the second wr.status has
        // no width, not how the absence is stored.
        QCOMPARE(m.gaViewStatements[1].sArg2, QString());
    }

    void virtualFields()
    {
        // Each vf.Table opens a new record and the properties after it go to that record. The last
        // line therefore starts a second one, for "wo", and leaves the values of the first as they
        // are.
        const ViewModel m = parsed({"vf.Table = \"wr\"", "vf.Name = \"vf_total\"", "vf.SqlDataType = \"NUMERIC\"",
                                    "vf.width = 12", "vf.Decimals = 2", "vf.NumFormat = \"1\"",
                                    "vf.SingleLineHeading = \"Total\"",
                                    "vf.MultiLineHeading = \"Est.\" + chr$(13) + chr$(10) + \"Total\"",
                                    "vf.SetOperation \"SUM\"", "vf.SetFormula \"wr.cost_est + wr.cost_labor\"",
                                    "avw.AddVirtualField vf", "vf.Table = \"wo\""});
        QCOMPARE(m.giVirtualFieldCount, 2);
        const VirtualField& v = m.gaVirtualFields.first();
        QCOMPARE(v.sTable, QStringLiteral("wr"));
        QCOMPARE(v.sName, QStringLiteral("vf_total"));
        QCOMPARE(v.sSqlDataType, QStringLiteral("NUMERIC"));
        QCOMPARE(v.lWidth, 12);
        // The value is compared as a 16-bit integer, whose largest value is 32767; the 70000 in
        // invalidShapes_data overflows it.
        QCOMPARE(v.iDecimals, qint16(2));
        QCOMPARE(v.sNumFormat, QStringLiteral("1"));
        QCOMPARE(v.sSingleLineHeading, QStringLiteral("Total"));
        // This heading is stored as an expression, not as finished text: its double quotes stay,
        // and the joined chr$(13) and chr$(10) between the parts become one "@". The single-line
        // heading above loses its quotes.
        QCOMPARE(v.sMultiLineHeading, QStringLiteral("\"Est.\"@\"Total\""));
        QCOMPARE(v.sSetOperation, QStringLiteral("SUM"));
        QCOMPARE(v.sSetFormula, QStringLiteral("wr.cost_est + wr.cost_labor"));
        QCOMPARE(v.sAddVirtualField, QStringLiteral("vf"));
        QCOMPARE(m.gaVirtualFields[1].sTable, QStringLiteral("wo"));
        // None of these lines counts as a view statement, not even avw.AddVirtualField, whose
        // argument is kept in the virtual field's record.
        QCOMPARE(m.giViewStatementCount, 0);
    }

    void invalidShapes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("number");
        // The column is declared as int and Qt Test checks the type of each value streamed into
        // it, so the error codes are converted to int first.
        const int arg = ViewFileError::BadArgument;
        // Each text serves as row name and as data. All rows up to AddBreak lack the comma before
        // the second argument; StartDef and SetColumnWidths lack their quotes.
        for (const char* kw : {"Avw.FldWidth \"wr.x\" 3", "Avw.AddOwner \"wr\"", "Avw.AddAssigned \"wr\"",
                               "Avw.SetSys \"Report Title\"", "Avw.AddStat \"wr.x\"", "Avw.SetSort \"wr\"",
                               "Avw.SetRecalcAction \"wr\"", "Avw.AddFieldDefaultValue \"wr.x\"",
                               "Avw.SetGroupBandHeaderFont \"Arial\"", "Avw.SetBandFont \"Arial\"",
                               "Avw.SetBreakBandHeaderFont \"Arial\"", "Avw.SetPageHeaderFont \"Arial\"",
                               "Avw.SetBarcodeFont \"Code39\"", "Avw.AddBreak \"wr.bl_id\"", "Avw.StartDef wr",
                               "Avw.SetColumnWidths 100 200"})
            QTest::newRow(kw) << QString::fromLatin1(kw) << arg;
        // The property needs an open record, so vf.Table comes first in the same text. Without it
        // the error would be NoField, as in the last two rows, and not the conversion error.
        QTest::newRow("vf.width not a number") << "vf.Table = \"wr\"\r\nvf.width = wide" << int(ViewFileError::TypeMismatch);
        QTest::newRow("vf.Decimals too large") << "vf.Table = \"wr\"\r\nvf.Decimals = 70000" << int(ViewFileError::Overflow);
        QTest::newRow("vf.Decimals a fraction") << "vf.Table = \"wr\"\r\nvf.Decimals = 1.5" << int(ViewFileError::TypeMismatch);
        QTest::newRow("property before vf.Table") << "vf.Name = \"vf_x\"" << int(ViewFileError::NoField);
        QTest::newRow("AddVirtualField before vf.Table") << "avw.AddVirtualField vf" << int(ViewFileError::NoField);
    }
    void invalidShapes()
    {
        QFETCH(QString, line);
        QFETCH(int, number);
        ViewModel m = parsed({"Avw.FldOn \"wr.wr_id\""});
        try {
            // A valid line goes in front, so the parse has already read wr.bl_id when the bad line
            // throws. The checks at the end can then tell a restored model (one record, wr.wr_id)
            // from one that was half replaced.
            m.ParseText(QStringLiteral("Avw.FldOn \"wr.bl_id\"\r\n") + line);
            QFAIL("the line was read");
        } catch (const ViewFileError& e) {
            QCOMPARE(int(e.number), number);
            QVERIFY(!e.text().isEmpty());
        }
        // The failed view leaves what was read before.
        QCOMPARE(m.giViewStatementCount, 1);
        QCOMPARE(m.gaViewStatements.first().sArg1, QStringLiteral("wr.wr_id"));
    }

    void lineEndsAndCodePage()
    {
        ViewModel m;
        // The three lines end in CRLF, in LF and in nothing, and all must be split off. Byte 80 is
        // the euro sign in Windows-1252 but a control character in Latin-1, so it tells the two
        // code pages apart. The blank after each hex escape also ends that escape.
        QByteArray bytes = "Avw.FldOn \"wr.a\"\r\nAvw.FldOn \"wr.b\"\nAvw.SetSys \"Report Title\", \"Caf\xe9 \x80 list\"";
        m.ParseText(ViewModel::DecodeWindows1252(bytes));
        QCOMPARE(m.giViewStatementCount, 3);
        QCOMPARE(m.gaViewStatements[0].sArg1, QStringLiteral("wr.a"));   // no CR left at the end
        QCOMPARE(m.gaViewStatements[1].sArg1, QStringLiteral("wr.b"));
        QCOMPARE(m.gaViewStatements[2].sArg1, QString::fromUtf8("Caf\u00e9 \u20ac list"));
        // Parsing replaces what the model held, so an empty text brings both counts back to 0.
        m.ParseText(QString());
        QCOMPARE(m.giViewStatementCount, 0);
        QCOMPARE(m.giVirtualFieldCount, 0);
    }

    void helpers()
    {
        // One call takes at most one character, and only from the front: the CR goes and the LF
        // stays. A break at the end is left alone.
        QCOMPARE(ViewModel::RemoveCRLFinFirstPos("\r\nStatus"), QStringLiteral("\nStatus"));
        QCOMPARE(ViewModel::RemoveCRLFinFirstPos("\nStatus"), QStringLiteral("Status"));
        QCOMPARE(ViewModel::RemoveCRLFinFirstPos("Status\n"), QStringLiteral("Status\n"));
        QCOMPARE(ViewModel::ReplaceSemiWithColon("a;b;"), QStringLiteral("a:b:"));
    }

    // A view in a subfolder of Schema\Common that does not exist is read
    // from Schema; a missing file gives the box and nothing is kept.
    void readingFromTheArchibusFolder()
    {
        testsupport::TestEnvironment env;
        testsupport::ScriptedPresenter boxes;
        const QString afm = env.root() + QStringLiteral("/AFM");
        env.writeFile("AFM/Schema/Common/here.avw", "Avw.FldOn \"wr.a\"\r\n");
        env.writeFile("AFM/Schema/moved.avw", "Avw.FldOn \"wr.b\"\r\n");
        const QString base = afm + QStringLiteral("/Schema\\Common\\");

        ViewModel m;
        QString path = base + QStringLiteral("here.avw");
        QVERIFY(m.ParseReport(path));
        QCOMPARE(m.gaViewStatements.first().sArg1, QStringLiteral("wr.a"));

        path = base + QStringLiteral("Archive\\moved.avw");
        QVERIFY(m.ParseReport(path));
        QCOMPARE(m.gaViewStatements.first().sArg1, QStringLiteral("wr.b"));
        // ParseReport writes the place it read from back into its argument, which is why a
        // variable is passed: both Common and Archive are gone from the path.
        QCOMPARE(path, afm + QStringLiteral("/Schema\\moved.avw"));

        path = base + QStringLiteral("gone.avw");
        QVERIFY(!m.ParseReport(path));
        // The presenter has been collecting since the start, so a count of 1 also proves that the
        // two successful reads showed no box.
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.last().text.contains("Invalid View File."));
        QVERIFY(boxes.last().text.contains("Procedure: Parse View"));
        QCOMPARE(m.gaViewStatements.first().sArg1, QStringLiteral("wr.b"));
    }

    // Damaged copies of the sample views (cut short, a line dropped, quotes
    // or commas lost, bytes overwritten) are read or refused, never a crash:
    // and what is read gives its field records and query.
    void damagedSampleViews()
    {
        const auto samples = viewtest::sampleViews();
        // Guards against a missing sample folder, with which the loops below would run over
        // nothing.
        QVERIFY(samples.size() >= 10);
        viewtest::FakeDictionary dict;
        dict.field("wr.wr_id", "Work Request\r\nCode", 9, 25, "4", 0, 0, 1).field("wr.status", "Status", 20);
        // The fixed seed gives the same damaged copies on every run, so a failure can be repeated.
        QRandomGenerator random(4711);
        int read = 0, refused = 0;
        for (auto it = samples.begin(); it != samples.end(); ++it) {
            const QString text = ViewModel::DecodeWindows1252(it.value());
            QStringList copies;
            // Cuts at 0, 7, 14 and so on: the empty text is included, the complete one is not.
            for (int cut = 0; cut < text.size(); cut += 7)
                copies << text.left(cut);
            const QStringList lines = text.split(QStringLiteral("\r\n"));
            for (int i = 0; i < lines.size(); ++i) {
                QStringList less = lines;
                less.removeAt(i);
                copies << less.join(QStringLiteral("\r\n"));
            }
            // remove() and replace() change the string in place, so each works on its own copy and
            // text stays whole for the next.
            copies << QString(text).remove(QLatin1Char('"')) << QString(text).remove(QLatin1Char(','))
                   << QString(text).replace(QLatin1Char(','), QLatin1Char('"'));
            for (int n = 0; n < 40; ++n) {
                // Starting again from the sample keeps the damage of one round out of the next;
                // each copy has at most five changed bytes, as a position can be drawn twice.
                QByteArray bytes = it.value();
                for (int k = 0; k < 5; ++k)
                    bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
                copies << ViewModel::DecodeWindows1252(bytes);
            }
            for (const QString& copy : copies) {
                ViewModel m;
                try {
                    m.ParseText(copy);
                } catch (const ViewFileError&) {
                    // A refusal is an accepted outcome. The two calls after the catch stand
                    // outside the try block, so an error thrown there fails the test instead of
                    // being counted.
                    ++refused;
                    continue;
                }
                ++read;
                m.CountFields(dict);
                // Even a model without a table gives a query that starts this way, so the check
                // holds for whatever survived the damage.
                QVERIFY(m.BuildQuery(dict, QDate(2026, 3, 4)).startsWith("select "));
            }
        }
        // Both outcomes must occur; otherwise the damage would have exercised only one of the two
        // paths.
        QVERIFY(read > 0);
        QVERIFY(refused > 0);
    }
};

// The guiless main creates only a core application, which is enough because nothing here draws.
QTEST_GUILESS_MAIN(TestViewFile)
#include "tst_viewfile.moc"

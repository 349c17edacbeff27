// The printed work order on a real project database (SQLite, PostgreSQL):
// what a fixture request's page holds and in what order, the rows that the
// options switch, the resource table, multi-location parts, attachment pages,
// a bare work order, the page kept inside its rules, and the PDF a user gets
// (text order, bar codes, picture).

#include "core/clsLookup.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "platform/printers.h"
#include "reports/frmPrintWO.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/PrintSurface.h"
#include "core/LinkTable.h"
#include "tests/support/ProgramState.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Starts a command-line tool and hands back its standard output. Neither a failed start nor the
// 60-second limit is reported here: a program that does not start gives an empty string, which
// then surfaces in the caller's own check of the text or picture file it expected.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// All text runs of the document, page after page.
QStringList allTexts(const PrintSurface& s)
{
    QStringList out;
    for (const PrintPage& p : s.Pages())
        out << p.texts();
    return out;
}

// Returns the strings that the page's bar code items carry, in the order in which the items were
// laid out. Only the items are read, so this shows what should be encoded; whether a decoder can
// read the bars is checked separately in thePdfAsAUserReadsIt().
QStringList barsOf(const PrintPage& page)
{
    QStringList out;
    for (const PrintItem& it : page.items)
        if (it.kind == PrintItem::Kind::Bars)
            out << it.text;
    return out;
}

// The cells of the resource table's body rows that follow the heading row.
QStringList resourceTypes(const PrintPage& page)
{
    QStringList out;
    // The kinds a body row can start with. The heading cell "Type" is not among them and so drops
    // out, and the test on column 0 keeps out the same word in another column.
    const QStringList kinds = {"TRADE", "TOOLS", "PARTS", "OTHER", "LABOR", "T-TYPE"};
    for (const PrintItem& it : page.items)
        if (it.kind == PrintItem::Kind::Text && it.column == 0 && kinds.contains(it.text))
            out << it.text;
    return out;
}

} // namespace

// Runs the work order form against fixture rows and reads back the laid-out items instead of
// pixels, except in the PDF test. Every test starts with prepare(), changes rows or options after
// it, then builds the form; a change made before prepare() would be overwritten.
class TestPrintWO : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::EndProgramTrap> trap;
    std::unique_ptr<testsupport::ScriptedPresenter> boxes;
    // A member, not a local of initTestCase(), because the directory is deleted with its object
    // and the link rows point at the file in it during the whole run.
    QTemporaryDir pictures;
    QString redPicture;

    // Puts the print options, which are globals, into one known state so that nothing set by an
    // earlier test leaks into the next. A signature text of "0" switches its line off: with these
    // values a page ends with the first and third line and shows no second one.
    void options()
    {
        modTavrin::ResetOptions();
        // "S" takes a request's parts from wrpt; "M" takes them from tvn_wrpt and adds the storage
        // location to the item. resourceCells() covers both.
        gsOptPartsMode = "S";
        giOptPrintNotes = 1;
        giOptPrintCFNotes = 1;
        gsOptSig1 = "Signed: ____________";
        gsOptSig2 = "0";
        gsOptSig3 = "Date: ____________";
        // Left empty so that the build has to supply its default font name, which rowsByOption()
        // then expects to find in this global.
        gsBarcodeFont.clear();
        giPrintWO = 1;
        giPrintAttach = 1;
        gsEqUseField = "use1";
        gsPrintType.clear();
        gsPrintKey.clear();
    }

    // Deletes before it inserts, so it can run again and again on the same database, also after a
    // test that failed halfway. The deletes must cover rows that single tests add, such as the
    // labour row of 7002. A test that touches another table has to clean up itself.
    void fixtureRows()
    {
        // Request 7001 has every kind of resource, 7002 shares its order 8001 but names an unknown
        // requestor, and 7003 stands alone on order 8003. The part quantities differ on purpose
        // between wrpt (2 estimated, 0 reserved) and tvn_wrpt (3 and 2), which shows from which
        // table a printed row came.
        const QStringList sql = {
            "delete from tvn_links where wr_id >= 7000 and wr_id < 7100",
            "delete from wr where wr_id >= 7000 and wr_id < 7100",
            "delete from wrtr where wr_id = 7001", "delete from wrtl where wr_id = 7001",
            "delete from wrpt where wr_id = 7001", "delete from tvn_wrpt where wr_id = 7001",
            "delete from wrcf where wr_id in (7001, 7002)", "delete from wrtt where wr_id = 7001",
            "delete from tr where tr_id = 'PLUMB'", "delete from tl where tool_id = 'WRENCH-1'",
            "delete from tt where tool_type = 'WRENCH'", "delete from pt where part_id = 'VALVE-12'",
            "delete from cf where cf_id = 'SMITH'", "delete from eq where eq_id = 'AHU-1'",
            "delete from pmp where pmp_id = 'PM-AHU'", "delete from em where em_id = 'JONES'",
            "delete from dp where dp_id = 'FAC'",
            "insert into tr (tr_id, description) values ('PLUMB', 'Plumbing')",
            "insert into tl (tool_id, tool_type) values ('WRENCH-1', 'WRENCH')",
            "insert into tt (tool_type, description) values ('WRENCH', 'Pipe wrench')",
            "insert into pt (part_id, description) values ('VALVE-12', 'Gate valve 12mm')",
            "insert into cf (cf_id, name) values ('SMITH', 'Pat Smith')",
            "insert into eq (eq_id, eq_std, num_serial, use1) values ('AHU-1', 'AHU', 'SN-4471', 'Cooling')",
            "insert into pmp (pmp_id, description) values ('PM-AHU', 'Quarterly AHU service')",
            "insert into em (em_id, phone) values ('JONES', '555-0142')",
            "insert into dp (dv_id, dp_id, name) values ('OPS', 'FAC', 'Facilities')",
            "insert into wr (wr_id, wo_id, status, requestor, priority, pmp_id, eq_id, site_id, bl_id, fl_id, rm_id, "
            "location, dp_id, description, tvn_notes, cf_notes, date_requested, time_requested) values "
            "(7001, 8001, 'AA', 'JONES', 2, 'PM-AHU', 'AHU-1', 'MAIN', 'HQ', '02', '201', 'North wing', 'FAC', "
            "'Leaking valve; replace', 'Key at desk', 'Shut water first', '2026-03-04', '14:05:09')",
            "insert into wr (wr_id, wo_id, status, requestor, priority, description) values "
            "(7002, 8001, 'COM', 'NOBODY', 9, 'Second request')",
            "insert into wr (wr_id, wo_id, status, description) values (7003, 8003, 'R', 'Other order')",
            "insert into wrtr (wr_id, tr_id, date_assigned, time_assigned, hours_est) values (7001, 'PLUMB', '2026-03-05', '08:30:00', 2)",
            "insert into wrtl (wr_id, tool_id, date_assigned, time_assigned, hours_est) values (7001, 'WRENCH-1', '2026-03-05', '09:00:00', 1)",
            "insert into wrpt (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_running_reserved, qty_actual) values "
            "(7001, 'VALVE-12', '2026-03-05', '10:00:00', 2, 0, 1)",
            "insert into tvn_wrpt (wrpt_id, wr_id, tvn_type, part_id, loc_id, qty_estimated, qty_running_reserved) values "
            "(97001, 7001, 'M', 'VALVE-12', 'STORE-B', 3, 2)",
            "insert into tvn_wrpt (wrpt_id, wr_id, tvn_type, ni_type, part_code, qty_estimated, comments) values "
            "(97002, 7001, 'NI', 'RENT', 'LIFT', 1, 'Scissor lift')",
            "insert into wrcf (wr_id, cf_id, date_assigned, time_assigned, hours_est, comments) values "
            "(7001, 'SMITH', '2026-03-05', '13:15:00', 3, 'Valve seized')",
            "insert into wrtt (wr_id, tool_type, hours_est) values (7001, 'WRENCH', 1)",
            "insert into tvn_links (wr_id, link_code, link_type, filename, to_attach, zoom_method, zoom_factor, description) values "
            "(7001, 'PHOTO1', 'JPEG', " + dbsupport::quoted(redPicture) + ", 1, 'fact', 20, 'The valve')",
            "insert into tvn_links (wr_id, link_code, link_type, filename, to_attach, zoom_method) values "
            "(7001, 'GONE', 'JPEG', '/NO/SUCH/PICTURE.PNG', 1, 'ACT')",
            "insert into tvn_links (wr_id, link_code, link_type, filename, to_attach) values "
            "(7001, 'NOTME', 'JPEG', " + dbsupport::quoted(redPicture) + ", 0)",
        };
        QString error;
        QVERIFY2(dbsupport::current()->exec(sql.join(";\n") + ";", &error), qPrintable(error));
    }

    // Connects first, because the fixture rows go to the current connection. A result of false
    // means that the engine could not be used, and the test must return at once without touching
    // the database.
    bool prepare(const QString& engine)
    {
        if (!dbsupport::useEngine(engine))
            return false;
        fixtureRows();
        // The status and priority lookups are globals that may still hold the texts of the engine
        // tested before. They are dropped and read again after the switch, so that printed
        // descriptions come from the current database.
        goStatusLookup.reset();
        goPriorityLookup.reset();
        modTavrin::LoadCodeLookups();
        options();
        // Emptied last, so that a test's count of message boxes covers its own build and nothing
        // from the preparation.
        boxes->clear();
        return true;
    }

    // The key list is a kind, a semicolon and comma-separated ids, for example "WR;7001,7002" or
    // "WO;8001,8003"; an empty one leaves the choice to gsPrintType and gsPrintKey. The form
    // itself is returned because tests read its surface as well as sPrintedWRs, so keep it alive
    // while using its pages.
    std::unique_ptr<frmPrintWO> build(const QString& keyList)
    {
        auto f = std::make_unique<frmPrintWO>();
        f->sKeyListSelected = keyList;
        f->ProcessReport();
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        trap = std::make_unique<testsupport::EndProgramTrap>();
        testsupport::ResetProgramState();
        gsRegKey = "Software\\Halvern\\Tavrin";
        // The picture must exist before the first prepare(), which writes its path into the link
        // rows. Its size matters too: attachmentPages() works out the printed size from 40 x 30
        // pixels, and the PDF test looks for its plain red.
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        redPicture = pictures.filePath("red.png");
        QVERIFY(red.save(redPicture));
        boxes = std::make_unique<testsupport::ScriptedPresenter>();
    }

    void cleanupTestCase()
    {
        // The connections are closed while the environment still stands; the helpers then go in
        // the reverse of the order in which initTestCase() made them.
        dbsupport::closeAll();
        boxes.reset();
        trap.reset();
        env.reset();
    }

    // Gives one run per database engine through the column "engine". Tests that need more columns
    // build their rows themselves from dbsupport::engines().
    void aRequestPageInItsOrder_data() { dbsupport::engineColumn(); }
    void aRequestPageInItsOrder()
    {
        QFETCH(QString, engine);
        if (!prepare(engine))
            return;
        // Without this the two marked links of 7001 would add two pages, and the page count below
        // would be 3.
        giPrintAttach = 0;
        auto f = build("WR;7001");
        const PrintSurface& s = *f->vsP;
        QCOMPARE(s.PageCount(), 1);
        const QStringList t = s.Pages().at(0).texts();
        // The runs appear as they are broken on the page, so a wrapped label or value counts as
        // two: "Preventive" and "Maintenance: ", or "Assigned to Work" and "Order". The date is
        // copied from the page itself, since its format is not what is tested here; its year is
        // checked further down. The semicolon in the stored description does not reach the paper.
        const QStringList expected = {
            "MAINTENANCE WORK ORDER", "Work Order Code:", "8001", "Work Request Code:", "7001",
            "Preventive", "Maintenance: ", "Quarterly AHU service", "Site Code:", "MAIN", "Building Code:", "HQ",
            "Date of Request:", t.value(t.indexOf("Date of Request:") + 1), "Floor Code:", "02",
            "Time of Request:", "14:05:09", "Room Code:", "201", "Location Information:", "North wing",
            "Priority:", "2     Urgent - same day", "Requestor:", "JONES", "555-0142", "Alt Requestor:",
            "Department:", "FAC", "FAC", "Work Request Status:", "Assigned to Work", "Order",
            "Equipment:", "AHU-1", "Serial No:", "SN-4471", "Equip Use:", "Cooling", "Equip Std:", "AHU",
            "Work Description:", "Leaking valve replace", "Notes:", "Key at desk", "Craftsperson Notes:"};
        QCOMPARE(t.mid(0, expected.size()), expected);
        // Craftsperson notes: cf_notes, then each labour comment after its id.
        QCOMPARE(t.mid(expected.size(), 4), QStringList({"Shut water first", "SMITH:", "Valve seized", "Type"}));
        QVERIFY(t.value(t.indexOf("Date of Request:") + 1).contains("2026"));
        QCOMPARE(barsOf(s.Pages().at(0)), QStringList({"8001", "7001"}));
        QCOMPARE(resourceTypes(s.Pages().at(0)), QStringList({"TRADE", "TOOLS", "PARTS", "OTHER", "LABOR", "T-TYPE"}));
        // The time stamp is compared with itself because it changes with every run; only its
        // prefix is checked, in the next statement. The four entries still fix the order: two
        // signature lines, the stamp, then the page number.
        QCOMPARE(t.mid(t.size() - 4), QStringList({"Signed: ____________", "Date: ____________",
                                                   t.at(t.size() - 2), "1"}));
        QVERIFY(t.at(t.size() - 2).startsWith("Generated: "));
        QCOMPARE(f->sPrintedWRs, QString("7001"));
        QVERIFY(boxes->shown.isEmpty());
    }

    void resourceCells_data() { dbsupport::engineColumn(); }
    // Calls BuildResourceRows() on a form that prints nothing and checks the string from which the
    // table is made. Rows end in a semicolon and cells are parted by a bar: kind, item, date,
    // time, estimated, reserved and actual amounts, description.
    void resourceCells()
    {
        QFETCH(QString, engine);
        if (!prepare(engine))
            return;
        frmPrintWO f;
        f.BuildResourceRows("7001");
        const QStringList rows = f.sResourceRows.split(';', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 6);
        auto cells = [&](int i) { return rows[i].split('|'); };
        QCOMPARE(cells(0).mid(0, 2), QStringList({"TRADE", "PLUMB"}));
        QCOMPARE(cells(0).at(3), QString("08:30 AM"));
        // Reserved and actual amounts do not apply to a trade, which prints "n/a"; that differs
        // from the empty cell a part gets for a zero.
        QCOMPARE(cells(0).mid(4), QStringList({"2", "n/a", "n/a", "Plumbing"}));
        QCOMPARE(cells(1).at(1), QString("WRENCH-1"));
        QCOMPARE(cells(1).at(7), QString("WRENCH")); // the tool type of TL
        // A zero reserved quantity prints an empty Rsv cell.
        QCOMPARE(cells(2).mid(4), QStringList({"2", "", "1", "Gate valve 12mm"}));
        // An item from tvn_wrpt of type NI is named by its ni_type and part_code joined with a
        // hyphen, and its comment takes the place of a part description.
        QCOMPARE(cells(3).at(1), QString("RENT-LIFT"));
        QCOMPARE(cells(3).at(7), QString("Scissor lift"));
        // The stored 13:15:00 covers the afternoon side of the 12-hour clock; 08:30:00 in the
        // first row covers the morning.
        QCOMPARE(cells(4).at(3), QString("01:15 PM"));
        QCOMPARE(cells(4).at(7), QString("Pat Smith"));
        QCOMPARE(cells(5).mid(0, 2), QStringList({"T-TYPE", "WRENCH"}));
        QCOMPARE(f.sCFNotes, QString("SMITH:\r\nValve seized\r\n\r\n"));

        gsOptPartsMode = "M";
        // The same form is used again, so the rows of the first call must be replaced. If the new
        // ones were merely appended, row 2 would still be the plain "VALVE-12" and the next check
        // would fail.
        f.BuildResourceRows("7001");
        const QStringList multi = f.sResourceRows.split(';', Qt::SkipEmptyParts);
        QCOMPARE(multi.at(2).split('|').mid(0, 2), QStringList({"PARTS", "VALVE-12 STORE-B"}));
        QCOMPARE(multi.at(2).split('|').at(5), QString("2"));

        // Request 7002 has no resources in the fixture. The result must become empty and not keep
        // what the call for 7001 left behind.
        f.BuildResourceRows("7002");
        QVERIFY(f.sResourceRows.isEmpty());
    }

    void rowsByOption_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("barcodeFont");
        QTest::addColumn<int>("notes");
        QTest::addColumn<QString>("sig1");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<int>("bars");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s defaults", qPrintable(e)) << e << "" << 1 << "Signed" << QStringList{"Notes:", "Signed"}
                                                        << QStringList{} << 2;
            // The font option doubles as a switch: this special text, in whatever letter case,
            // suppresses both bar codes, while the codes themselves are still printed as text.
            QTest::addRow("%s bar codes off, any case", qPrintable(e)) << e << "**turn OFF barcodes**" << 1 << "Signed"
                                                                       << QStringList{"Work Order Code:", "8001"}
                                                                       << QStringList{} << 0;
            // A note option of 0 removes the "Notes:" row, and "0" as signature text removes that
            // line. The bar codes depend on neither and stay at two.
            QTest::addRow("%s no notes, no first line", qPrintable(e)) << e << "" << 0 << "0" << QStringList{}
                                                                       << QStringList{"Notes:", "Signed"} << 2;
        }
    }
    void rowsByOption()
    {
        QFETCH(QString, engine);
        QFETCH(QString, barcodeFont);
        QFETCH(int, notes);
        QFETCH(QString, sig1);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QFETCH(int, bars);
        if (!prepare(engine))
            return;
        // Set after prepare(), whose call of options() would otherwise put the defaults back.
        gsBarcodeFont = barcodeFont;
        giOptPrintNotes = qint16(notes);
        gsOptSig1 = sig1;
        giPrintAttach = 0;
        auto f = build("WR;7001");
        const QStringList t = f->vsP->Pages().at(0).texts();
        // The list is searched for whole runs, not for parts of them. So "Notes:" is not satisfied
        // by "Craftsperson Notes:", and the signature option is set to exactly "Signed".
        for (const QString& p : present)
            QVERIFY2(t.contains(p), qPrintable(p));
        for (const QString& a : absent)
            QVERIFY2(!t.contains(a), qPrintable(a));
        QCOMPARE(barsOf(f->vsP->Pages().at(0)).size(), bars);
        if (barcodeFont.isEmpty())
            QCOMPARE(gsBarcodeFont, QString("BAR CODE 39 F")); // the default stays for the run
        else
            QCOMPARE(gsBarcodeFont, barcodeFont);
    }

    void selections_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyList");
        QTest::addColumn<QString>("printType");
        QTest::addColumn<QString>("printKey");
        QTest::addColumn<QString>("printed");
        for (const QString& e : dbsupport::engines()) {
            // Orders are expanded to their requests: 8001 holds 7001 and 7002, 8003 holds 7003. In
            // the rows with an empty key list, the current type and key make the selection
            // instead.
            QTest::addRow("%s two orders", qPrintable(e)) << e << "WO;8001,8003" << "" << "" << "7001,7002,7003";
            QTest::addRow("%s requests", qPrintable(e)) << e << "WR;7002,7003" << "" << "" << "7002,7003";
            QTest::addRow("%s current order", qPrintable(e)) << e << "" << "WO" << "8001" << "7001,7002";
            QTest::addRow("%s current request", qPrintable(e)) << e << "" << "WR" << "7003" << "7003";
            // Nothing that is not a whole number reaches the query.
            QTest::addRow("%s ids with SQL", qPrintable(e)) << e << "WR;7003) or (1=1" << "" << "" << "";
            QTest::addRow("%s bare order", qPrintable(e)) << e << "" << "WO" << "8999" << "";
        }
    }
    void selections()
    {
        QFETCH(QString, engine);
        QFETCH(QString, keyList);
        QFETCH(QString, printType);
        QFETCH(QString, printKey);
        QFETCH(QString, printed);
        if (!prepare(engine))
            return;
        gsPrintType = printType;
        gsPrintKey = printKey;
        auto f = build(keyList);
        QStringList got = f->sPrintedWRs.split(',', Qt::SkipEmptyParts);
        // The expected lists are ascending, and the order of printing is not at issue here.
        // Sorting as text is enough because all the ids have four digits.
        got.sort();
        QCOMPARE(got.join(','), printed);
        const int requests = int(got.size());
        // Attachments are still switched on, so the page count alone would not do. Their pages
        // carry the label "Work Request:", which is a different run from "Work Request Code:", and
        // are therefore not counted.
        int requestPages = 0;
        for (const PrintPage& p : f->vsP->Pages())
            requestPages += p.texts().contains("Work Request Code:") ? 1 : 0;
        QCOMPARE(requestPages, requests);
        // A bare order: no attachment query, no error, one empty page.
        if (requests == 0) {
            QCOMPARE(f->vsP->PageCount(), 1);
            QVERIFY(boxes->shown.isEmpty());
        }
    }

    // The selection's resources and looked-up texts are read once for all
    // its requests: filed by the wrong key, a request's rows, notes or
    // equipment would show on another request's page, or on none.
    void eachPageShowsItsOwnRequest_data() { dbsupport::engineColumn(); }
    void eachPageShowsItsOwnRequest()
    {
        QFETCH(QString, engine);
        if (!prepare(engine))
            return;
        giPrintAttach = 0;
        QString error;
        // Makes the requests overlap: 7002 gets labour by the same craftsperson as 7001, and 7003
        // the same requestor and equipment. One looked-up text must then serve two pages, while
        // the comments must stay apart.
        QVERIFY2(dbsupport::current()->exec(
                     "insert into wrcf (wr_id, cf_id, date_assigned, time_assigned, hours_est, comments) values "
                     "(7002, 'SMITH', '2026-03-06', '07:45:00', 1, 'Second visit');"
                     "update wr set requestor = 'JONES', eq_id = 'AHU-1' where wr_id = 7003",
                     &error),
                 qPrintable(error));
        auto f = build("WO;8001,8003");
        QHash<QString, QStringList> pages;  // request id -> the texts of its page
        for (const PrintPage& p : f->vsP->Pages()) {
            const QStringList t = p.texts();
            pages.insert(t.value(t.indexOf("Work Request Code:") + 1), t);
        }
        // Pages with the same request id would overwrite each other in the hash, so a size of 3
        // means that three different ids were printed.
        QCOMPARE(pages.size(), 3);
        const QStringList first = pages.value("7001"), second = pages.value("7002"), third = pages.value("7003");
        QVERIFY(first.contains("Quarterly AHU service"));
        QVERIFY(first.contains("Valve seized"));
        QVERIFY(!first.contains("Second visit"));
        // Counts whole runs: the heading "SMITH:" in the notes does not match, which leaves the
        // item cell of the single labour row.
        QCOMPARE(first.count("SMITH"), 1);
        QVERIFY(!second.contains("Quarterly AHU service"));
        QVERIFY(!second.contains("555-0142"));  // NOBODY has no phone
        QVERIFY(!second.contains("Valve seized"));
        QVERIFY(second.contains("Second visit"));
        QCOMPARE(second.count("SMITH"), 1);  // the labour row, no notes of 7001
        QCOMPARE(third.count("555-0142"), 1);
        QVERIFY(third.contains("SN-4471"));
        QVERIFY(!third.contains("Quarterly AHU service"));
        QVERIFY(!third.contains("SMITH"));
        QVERIFY(boxes->shown.isEmpty());
    }

    void attachmentPages_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("printWO");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s after the request pages", qPrintable(e)) << e << 1;
            QTest::addRow("%s attachments only", qPrintable(e)) << e << 0;
        }
    }
    // With giPrintWO at 0 the request pages are dropped and the attachments alone remain. Request
    // 7002 has no links, so the two pages for 7001 follow both request pages: 2 + 2 = 4 pages,
    // with the photo at index 2, or at index 0 when there are attachments only.
    void attachmentPages()
    {
        QFETCH(QString, engine);
        QFETCH(int, printWO);
        if (!prepare(engine))
            return;
        giPrintWO = qint16(printWO);
        auto f = build("WR;7001,7002");
        const PrintSurface& s = *f->vsP;
        // Two marked links of 7001 (the unmarked one is left out), each on its own page.
        QCOMPARE(s.PageCount(), printWO == 1 ? 4 : 2);
        const PrintPage& photo = s.Pages().at(printWO == 1 ? 2 : 0);
        const QStringList t = photo.texts();
        QCOMPARE(t.value(0), QString("MAINTENANCE WORK ORDER"));
        QCOMPARE(t.mid(1, 4), QStringList({"Work Request:", "7001", "FileName:", redPicture}));
        QCOMPARE(t.mid(5, 2), QStringList({"Image ID:", "PHOTO1     (JPEG)"}));
        QVERIFY(t.contains("The valve"));
        const PrintItem* picture = nullptr;
        for (const PrintItem& it : photo.items)
            if (it.kind == PrintItem::Kind::Picture)
                picture = &it;
        // Has to come before the size check, which reads through the pointer.
        QVERIFY(picture);
        // "fact" in lower case, factor 20: 40 x 30 pixels at 20 twips each.
        QCOMPARE(picture->rect.size(), QSizeF(800, 600));
        // The missing picture: its box, its page with its rows and no picture.
        QCOMPARE(boxes->shown.size(), 1);
        QVERIFY(boxes->last().text.contains("Cannot find /NO/SUCH/PICTURE.PNG"));
        QVERIFY(boxes->last().text.contains("Print IMAGES"));
        const PrintPage& gone = s.Pages().last();
        QVERIFY(gone.texts().contains("/NO/SUCH/PICTURE.PNG"));
        for (const PrintItem& it : gone.items)
            QVERIFY(it.kind != PrintItem::Kind::Picture);
        // Without request pages no request page at all.
        if (printWO == 0)
            QVERIFY(!allTexts(s).contains("Work Request Code:"));
    }

    void aMissingPictureIsNamedAsThisMachineNamesIt_data() { dbsupport::engineColumn(); }
    void aMissingPictureIsNamedAsThisMachineNamesIt()
    {
        // Without it, the message read "Cannot find <HOME IN CAPITALS>/MISSING-PHOTO.JPG", "\" and all.
        QFETCH(QString, engine);
        if (!prepare(engine))
            return;
        // Takes out the fixture's own unreadable link, so that the one box expected below can only
        // belong to the link inserted next.
        dbsupport::current()->exec("delete from tvn_links where link_code = 'GONE'");
        QVERIFY(dbsupport::current()->exec("insert into tvn_links (wr_id, link_code, link_type, filename, to_attach) "
                                           "values (7001, 'GONE', 'JPEG', '<HOME>\\Site Photos\\missing-photo.jpg', 1)"));
        auto f = build("WR;7001");
        const QString expected = modLinks::HomeFolder() + "/Site Photos/missing-photo.jpg";
        QCOMPARE(boxes->shown.size(), 1);
        // The carriage return is part of the comparison: the path must end there, with its letter
        // case kept and its backslashes turned into forward slashes.
        QVERIFY2(boxes->last().text.contains("Cannot find " + expected + "\r"), qPrintable(boxes->last().text));
        QVERIFY(f->vsP->Pages().last().texts().contains(expected));
        dbsupport::current()->exec("delete from tvn_links where link_code = 'GONE'");
    }

    // Without it, a long priority description wrapped under the code, and the
    // resource table ran past the right rule line.
    void thePageStaysInsideItsRules_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shown");   // the priority cell as printed
        const QString wider = QString(60, 'W');   // wider than the ruled width
        for (const QString& e : dbsupport::engines()) {
            // An empty third value stands for the cut text. Where the cut falls depends on the
            // font, so the test then checks just the beginning and the closing ellipsis.
            QTest::addRow("%s sized to its text", qPrintable(e))
                << e << "Scheduled - when convenient" << "7     Scheduled - when convenient";
            QTest::addRow("%s cut at the rule", qPrintable(e)) << e << wider << "";
        }
    }
    void thePageStaysInsideItsRules()
    {
        QFETCH(QString, engine);
        QFETCH(QString, description);
        QFETCH(QString, shown);
        if (!prepare(engine))
            return;
        QVERIFY(dbsupport::current()->exec("delete from tvn_priority where priority_id = 7; "
                                           "insert into tvn_priority (priority_id, description) values (7, "
                                           + dbsupport::quoted(description) + "); "
                                           "update wr set priority = 7 where wr_id = 7001"));
        // prepare() read the lookups before priority 7 existed, so they have to be read again for
        // the build to find its description.
        goPriorityLookup.reset();
        modTavrin::LoadCodeLookups();
        giPrintAttach = 0;
        auto f = build("WR;7001");
        // Removed straight after the build, not at the end: a failing check returns from the test,
        // and fixtureRows() does not clean this table, so the row would stay in the database.
        dbsupport::current()->exec("delete from tvn_priority where priority_id = 7");
        const PrintSurface& s = *f->vsP;
        // The position of the right rule line, in the same units as the item rectangles.
        const double right = s.PageWidth() - s.MarginRight;
        const PrintPage& page = s.Pages().at(0);
        double rowTop = -1;
        for (const PrintItem& it : page.items)
            if (it.kind == PrintItem::Kind::Text && it.text == "Priority:")
                rowTop = it.rect.top();
        QVERIFY(rowTop >= 0);
        // The cell: one line on the label's line, inside the rule.
        QStringList cell;
        // Relies on the items being stored from top to bottom: what lies above the label's line is
        // skipped, and the first value below it ends the search. A value that wrapped would leave
        // only its first piece here and fail the comparison after the loop.
        for (const PrintItem& it : page.items) {
            if (it.kind != PrintItem::Kind::Text || it.column != 1 || it.rect.top() < rowTop)
                continue;
            if (it.rect.top() > rowTop)
                break;
            cell << it.text;
            QVERIFY2(it.rect.right() <= right, qPrintable(it.text));
        }
        QCOMPARE(cell.size(), 1);
        if (shown.isEmpty())
            QVERIFY2(cell.first().startsWith("7     WWW") && cell.first().endsWith(QChar(0x2026)), qPrintable(cell.first()));
        else
            QCOMPARE(cell.first(), shown);
        // The resource table's frames end at the rule line.
        int frames = 0;
        for (const PrintItem& it : page.items)
            if (it.kind == PrintItem::Kind::Box) {
                ++frames;
                // Allows half a unit for rounding of the column widths; the text cell above gets
                // no such allowance.
                QVERIFY2(it.rect.right() <= right + 0.5, qPrintable(QString::number(it.rect.right())));
            }
        QCOMPARE(frames, 7 * 8);   // the heading and six rows of eight cells
    }

    void thePdfAsAUserReadsIt_data() { dbsupport::engineColumn(); }
    void thePdfAsAUserReadsIt()
    {
        QFETCH(QString, engine);
        if (!prepare(engine))
            return;
        // Leaves a document of two pages, the request and the photo, with no message box for a
        // picture that cannot be found.
        dbsupport::current()->exec("delete from tvn_links where link_code = 'GONE'");
        auto f = build("WR;7001");
        QTemporaryDir out;
        const QString pdf = out.filePath("wo.pdf");
        QVERIFY(f->vsP->PrintToPdf(pdf));
        // Labels and values in reading order.
        const QString text = run("pdftotext", {"-layout", pdf, "-"});
        const QStringList order = {"MAINTENANCE WORK ORDER", "Work Order Code:", "8001", "Work Request Code:",
                                   "7001", "Site Code:", "MAIN", "Requestor:", "JONES", "555-0142",
                                   "Work Description:", "Leaking valve replace", "Type", "Item", "TRADE", "PLUMB",
                                   "T-TYPE", "Signed:", "Generated:", "Work Request:", "FileName:"};
        // Each search starts behind the previous hit, so the words must follow one another; a
        // match further up the text does not count.
        qsizetype at = 0;
        for (const QString& w : order) {
            const qsizetype next = text.indexOf(w, at);
            QVERIFY2(next >= 0, qPrintable("not in order: " + w + "\n" + text));
            at = next + w.size();
        }
        // A decoder reads both ids on page 1.
        const QString png = out.filePath("page");
        // The tool appends the page number to the given prefix, which yields page-1.png and
        // page-2.png. The 150 dots per inch are used again below to convert positions, so both
        // places must change together.
        run("pdftoppm", {"-r", "150", "-png", pdf, png});
        const QString decoded = run("zbarimg", {"-q", png + "-1.png"});
        QVERIFY2(decoded.contains("CODE-39:8001") && decoded.contains("CODE-39:7001"), qPrintable(decoded));
        // The picture is on the attachment page where the layout put it.
        QImage page2(png + "-2.png");
        QVERIFY(!page2.isNull());
        QRectF r;
        for (const PrintItem& it : f->vsP->Pages().at(1).items)
            if (it.kind == PrintItem::Kind::Picture)
                r = it.rect;
        // Layout units are twips, 1440 to the inch, so a position times 150 / 1440 gives the
        // pixel. The 800 x 600 picture becomes about 83 x 62 pixels.
        const QPoint centre = (r.center() * 150.0 / 1440.0).toPoint();
        const QColor inside(page2.pixel(centre));
        QVERIFY2(inside.red() > 240 && inside.green() < 16 && inside.blue() < 16, qPrintable(inside.name()));
        // One picture height below the centre is half a height, about 31 pixels, beneath the lower
        // edge. Blank paper there shows that the picture was not drawn larger than its rectangle.
        const QColor below(page2.pixel(centre + QPoint(0, int(r.height() * 150 / 1440))));
        QVERIFY2(below.lightness() > 240, qPrintable(below.name()));
    }
};

// Supplies main() and the application object that the forms need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPrintWO)
#include "tst_db_printwo.moc"

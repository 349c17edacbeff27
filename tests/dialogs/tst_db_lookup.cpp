// The lists of the lookup dialog on the demo database, on SQLite and (with a
// test server) PostgreSQL: what each mode lists for its members, how a search
// text narrows it, and that quotes and wildcards in a search text are taken
// as typed.

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "dialogs/frmLookupNew.h"
#include "platform/odbcmodel.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <map>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

// One lookup as a window sets it up.
struct Setup {
    // Picks the list: "2" reads the table named in table, "F" floors and "R" rooms. The members
    // are copied into the dialog's own fields by lists(), and what a case does not set stays
    // empty.
    QString mode;
    QString table;
    QString key;
    // Has the form "column;heading". In the pinned statements the part before the semicolon is the
    // column that is searched and sorted by, and it need not be the key: the craftsperson case
    // keys on cf_id but searches and sorts on name.
    QString desc;
    QString desc2;
    // Plain search text as a user would type it, not SQL. Quotes and wildcards in it have to be
    // escaped by the dialog.
    QString where;
    // A ready SQL condition that goes into the statement unchanged, so it brings its own quotes,
    // unlike the search text above.
    QString whereExt;
    QString bl;
    QString fl;
    bool contactsFirst = false;
};

// A table lookup (mode "2").
Setup tableLookup(const QString& table, const QString& key, const QString& desc, const QString& desc2)
{
    Setup s;
    s.mode = QStringLiteral("2");
    s.table = table;
    s.key = key;
    s.desc = desc;
    s.desc2 = desc2;
    return s;
}

// A floor or room lookup (mode "F" or "R").
Setup placeLookup(const QString& mode, const QString& bl = {}, const QString& fl = {})
{
    // Table, key and columns stay empty here; in these modes the pinned statements read FL or RM
    // without being told.
    Setup s;
    s.mode = mode;
    s.bl = bl;
    s.fl = fl;
    return s;
}

// Rows the demo data lacks, added for the cases that need them.
const QString kAddBuildings = QStringLiteral(
    "insert into bl (bl_id, name) values ('50%OFF', 'Percent'), ('A_B', 'Underscore'), ('AXB', 'Plain'),"
    " ('C\\D', 'Backslash'), ('CD', 'Plain too'), ('HEY!', 'Bang'), ('O''NEIL', 'Apostrophe');");
// Has to name the same codes as the insert above. The demo database is shared by the cases, so a
// building left behind would turn up in the cases that list the whole table.
const QString kDropBuildings =
    QStringLiteral("delete from bl where bl_id in ('50%OFF', 'A_B', 'AXB', 'C\\D', 'CD', 'HEY!', 'O''NEIL');");

} // namespace

// Test data columns travel as QVariant, so both types must be declared as metatypes, at global
// scope and ahead of the first addColumn() or QFETCH that uses them.
Q_DECLARE_METATYPE(testsupport::DbEngine)
Q_DECLARE_METATYPE(Setup)

class tst_db_lookup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls these four by name: the first and last once for the whole run, init() and
    // cleanup() around each data row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // A slot ending in _data fills the table for the slot of the same name without the ending; the
    // test then runs once per row.
    void lists_data();
    void lists();
    void workRequestsOfOtherTypes_data();
    void workRequestsOfOtherTypes();
    void refusedQuery();
    void newValueOnlyWhenStored_data();
    void newValueOnlyWhenStored();
    void longListAcrossWrites_data();
    void longListAcrossWrites();
    void locationCheck_data();
    void locationCheck();

private:
    // Kept out of the slots section, since Qt Test would run a private slot as a test of its own.
    static void engines();
    // The pointer stays owned by dbs and is good until cleanupTestCase() clears the map.
    FixtureDb* database(DbEngine engine);
    void use(DbEngine engine);
    // The rows the dialog lists: the shown columns joined by "/", right-trimmed.
    static QStringList listed(frmLookup& dlg);

    std::unique_ptr<testsupport::TestEnvironment> env;
    // One database per engine, made on first use and kept for the later rows. Tests that change
    // data must therefore put it back themselves, which they do with scope guards.
    std::map<DbEngine, std::unique_ptr<FixtureDb>> dbs;
    // Made anew for each row, so the messages counted in a test are its own.
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
};

// Stands after the QFETCH of the engine, which it needs, and before use(), so that a row for an
// absent server does not get as far as creating a database.
#define SKIP_WITHOUT_SERVER(engine) TAVRIN_REQUIRE_ENGINE(engine)

void tst_db_lookup::initTestCase()
{
    env = std::make_unique<testsupport::TestEnvironment>();
}

void tst_db_lookup::init()
{
    // The globals that use() fills later in the row start from a reset state here, so nothing set
    // for the previous row carries over.
    testsupport::ResetProgramState();
    presenter = std::make_unique<testsupport::ScriptedPresenter>();
}

void tst_db_lookup::cleanup()
{
    // The next row may belong to the other engine. The shared connection is let go here, and use()
    // writes the globals for the new engine before goDB() is asked again.
    presenter.reset();
    ReleaseDB();
}

void tst_db_lookup::cleanupTestCase()
{
    // The reverse of the order of creation: the databases were made while the environment existed,
    // so they go first.
    dbs.clear();
    env.reset();
}

void tst_db_lookup::engines()
{
    // Must be called before a test adds its own columns, because values are streamed in column
    // order and each row starts with its engine.
    QTest::addColumn<DbEngine>("engine");
}

FixtureDb* tst_db_lookup::database(DbEngine engine)
{
    // A database that could not be set up is kept in the map as well, so it is not tried again for
    // each row; use() looks at isValid() and reports its error text.
    auto it = dbs.find(engine);
    if (it != dbs.end())
        return it->second.get();
    testsupport::FixtureOptions options;
    options.demo = true;
    auto db = std::make_unique<FixtureDb>(engine, options);
    // Taken before the move, after which db no longer holds the object.
    FixtureDb* p = db.get();
    dbs[engine] = std::move(db);
    return p;
}

void tst_db_lookup::use(DbEngine engine)
{
    FixtureDb* db = database(engine);
    QVERIFY2(db->isValid(), qPrintable(db->errorText()));
    // These globals must be set before the goDB() call below, whose error state shows whether the
    // program can work with this database.
    gsDbEngine = db->engineCode();
    gsConnect = db->connectString();
    // SQLite has no user accounts, so only the server's login name is passed on.
    if (engine == DbEngine::PostgreSQL)
        modDbLogin::SetUserName(db->user());
    QVERIFY2(goDB().iError == 0, qPrintable(goDB().sError));
}

QStringList tst_db_lookup::listed(frmLookup& dlg)
{
    // The number of leading columns to compare: code and description for a table, building, floor
    // and name for floors, and building, floor, room and type for rooms. A room thus reads
    // "ADMIN/02/201/OFFICE".
    const int shown = dlg.sMode == "2" ? 2 : dlg.sMode == "F" ? 3 : 4;
    QStringList rows;
    // Rows and columns count from 1. RowCount() covers only the rows read so far, so a list longer
    // than its first page needs fetchAll() before this is called.
    for (int r = 1; r <= dlg.RowCount(); ++r) {
        QStringList cells;
        // Blanks at both ends are dropped, so padding in a column does not upset the comparison.
        for (int c = 1; c <= shown; ++c)
            cells << dlg.CellText(r, c).trimmed();
        rows << cells.join('/');
    }
    return rows;
}

void tst_db_lookup::lists_data()
{
    engines();
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("before");     // SQL run on the fixture first, undone by `after`
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("anyOrder");      // compare sorted (codes with punctuation sort by collation)
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("sql");        // the record source, when the case pins it

    // The table is given in lower case on purpose of the comparison below: the pinned statement
    // reads "FROM BL", so the record source carries the name in upper case.
    const Setup bl = tableLookup("bl", "bl_id", "bl_id;Building Code", "name;Building Name");
    // Works on a copy, so bl itself stays without a search text for the case that lists the whole
    // table.
    auto blWhere = [&bl](const QString& where) {
        Setup s = bl;
        s.where = where;
        return s;
    };
    // Name first and code second, the other way round from the buildings. The search "O'Br" is
    // therefore looked for in the name and finds "Liam O'Brien", whose code LOBRIEN has no
    // apostrophe.
    Setup cfName = tableLookup("CF", "cf_id", "name;CraftsPerson Name", "cf_id;CraftsPerson Code");
    cfName.where = "O'Br";
    Setup eqElec = tableLookup("EQ", "eq_id", "eq_id;Equipment ID", "eq_std;Equipment Standard");
    eqElec.whereExt = "tvn_eq_maintdept = 'ELEC'";
    // Condition and search must both hold: of the three ELEC items, ELEV-ADM-1 lacks "-PLT-" and
    // drops out, which leaves GEN-PLT-01 and SWGR-PLT-01.
    Setup eqElecSearch = eqElec;
    eqElecSearch.where = "-PLT-";
    Setup em = tableLookup("EM", "em_id", "em_id;Employee Name", "em_std;Employee Standard");
    // Sorts on fm_contact ahead of the code, so KABBOTT and PMORGAN come before BLEE, and the
    // codes start again in alphabetical order after them.
    em.contactsFirst = true;

    Setup fl = placeLookup("F");
    Setup flAdmin = fl;
    flAdmin.bl = "ADMIN";
    // The building stays set to ADMIN, yet a search is expected to drop it: the statement has only
    // fl_id = '01' and finds that floor in four buildings. Unlike a table search, it matches the
    // whole code and not a part of it.
    Setup flSearch = flAdmin;
    flSearch.where = "01";
    // No such building exists in this case, as the extra buildings are not added for it. The empty
    // list without an error message, and the pinned statement with O''NEIL, are what it checks.
    Setup flQuote = fl;
    flQuote.bl = "O'NEIL";
    Setup rm = placeLookup("R");
    rm.bl = "ADMIN";
    rm.fl = "02";
    // With the floor cleared, the rooms of the building's floors 01, 02 and B1 are expected
    // together.
    Setup rmLab = rm;
    rmLab.bl = "LAB";
    rmLab.fl = "";
    // Building ADMIN and floor 02 are still set, but the search replaces them: room 101 is found
    // on floor 01 of both ADMIN and LAB.
    Setup rmSearch = rm;
    rmSearch.where = "101";
    // A floor without a building is still a condition of its own, so only fl_id='MZ' appears in
    // the statement.
    Setup rmFloorOnly = rm;
    rmFloorOnly.bl = "";
    rmFloorOnly.fl = "MZ";

    // In code order, as the cases pick from it by index. The search for "A" expects the first
    // three, because only the code is searched and WHSE has no A in it.
    const QStringList allBl{"ADMIN/Administration Building", "LAB/Research Laboratory",
                            "PLANT/Central Utility Plant", "WHSE/Central Warehouse"};

    // Each row streams engine, setup, before, after, anyOrder, rows and sql, in that order. In the
    // pinned '%!%%' the outer signs are wildcards and "!%" is a literal percent; a search text
    // without special characters, such as "A", gets no escape clause.
    for (DbEngine engine : {DbEngine::SQLite, DbEngine::PostgreSQL}) {
        const QString e = FixtureDb::engineName(engine) + ": ";
        // A test row cannot be copied, so the lambda hands out its address and the values streamed
        // after it land in the row that newRow() just made.
        auto row = [&](const char* name) { return &QTest::newRow(qPrintable(e + name)); };
        *row("table rows in code order") << engine << bl << "" << "" << false << allBl
                                         << "SELECT * FROM BL ORDER BY bl_id";
        *row("contains search") << engine << blWhere("A") << "" << "" << false
                                << QStringList{allBl[0], allBl[1], allBl[2]}
                                << "SELECT * FROM BL where bl_id like '%A%' ORDER BY bl_id";
        *row("no match") << engine << blWhere("ZZ") << "" << "" << false << QStringList{} << "";
        // Without the doubling the apostrophe ends the literal and the query fails.
        *row("apostrophe in the search") << engine << cfName << "" << "" << false
                                         << QStringList{"Liam O'Brien/LOBRIEN"}
                                         << "SELECT * FROM CF where name like '%O''Br%' ORDER BY name";
        *row("apostrophe in a code") << engine << blWhere("O'N") << kAddBuildings << kDropBuildings << false
                                     << QStringList{"O'NEIL/Apostrophe"} << "";
        // Unescaped, "%" matches every row.
        *row("percent taken literally") << engine << blWhere("%") << kAddBuildings << kDropBuildings << false
                                        << QStringList{"50%OFF/Percent"}
                                        << "SELECT * FROM BL where bl_id like '%!%%' escape '!' ORDER BY bl_id";
        // Unescaped, "_" matches any character and AXB comes too.
        *row("underscore taken literally") << engine << blWhere("A_B") << kAddBuildings << kDropBuildings << false
                                           << QStringList{"A_B/Underscore"} << "";
        // Unescaped, PostgreSQL reads the backslash as its LIKE escape and finds CD instead.
        *row("backslash taken literally") << engine << blWhere("C\\D") << kAddBuildings << kDropBuildings
                                          << false << QStringList{"C\\D/Backslash"} << "";
        *row("escape character itself") << engine << blWhere("Y!") << kAddBuildings << kDropBuildings << false
                                        << QStringList{"HEY!/Bang"} << "";
        *row("caller's condition") << engine << eqElec << "" << "" << true
                                   << QStringList{"ELEV-ADM-1/ELEV", "GEN-PLT-01/GEN", "SWGR-PLT-01/SWGR"}
                                   << "SELECT * FROM EQ where tvn_eq_maintdept = 'ELEC' ORDER BY eq_id";
        // Without the caller's condition the search lists the boilers of
        // another department: the login's department filter would be lifted.
        *row("search keeps the caller's condition") << engine << eqElecSearch << "" << "" << true
                                                    << QStringList{"GEN-PLT-01/GEN", "SWGR-PLT-01/SWGR"} << "";
        *row("contacts first") << engine << em << "" << "" << false
                               << QStringList{"KABBOTT/MANAGER", "PMORGAN/PLANNER", "BLEE/STAFF", "CMARTIN/IT-STAFF",
                                              "DWRIGHT/STAFF", "EHOLT/SCIENTIST", "GFOSTER/RECEPTION",
                                              "JBAKER/CRAFT", "NHUGHES/EXECUTIVE", "RSINGH/SCIENTIST",
                                              "TOKAFOR/SCIENTIST"}
                               << "SELECT * FROM EM ORDER BY fm_contact desc, em_id";
        *row("floors of a building") << engine << flAdmin << "" << "" << false
                                     << QStringList{"ADMIN/01/First Floor", "ADMIN/02/Second Floor",
                                                    "ADMIN/03/Third Floor"}
                                     << "SELECT * FROM FL WHERE ((bl_id='ADMIN') ) order by bl_id, fl_id";
        *row("floors of every building") << engine << fl << "" << "" << false
                                         << QStringList{"ADMIN/01/First Floor", "ADMIN/02/Second Floor",
                                                        "ADMIN/03/Third Floor", "LAB/01/First Floor",
                                                        "LAB/02/Second Floor", "LAB/B1/Basement",
                                                        "PLANT/01/Ground Floor", "PLANT/MZ/Mezzanine",
                                                        "WHSE/01/Ground Floor"}
                                         << "SELECT * FROM FL order by bl_id, fl_id";
        *row("floor search across buildings") << engine << flSearch << "" << "" << false
                                              << QStringList{"ADMIN/01/First Floor", "LAB/01/First Floor",
                                                             "PLANT/01/Ground Floor", "WHSE/01/Ground Floor"}
                                              << "SELECT * FROM FL where fl_id = '01' order by bl_id, fl_id";
        *row("apostrophe in the building") << engine << flQuote << "" << "" << false << QStringList{}
                                           << "SELECT * FROM FL WHERE ((bl_id='O''NEIL') ) order by bl_id, fl_id";
        *row("rooms of a floor") << engine << rm << "" << "" << false
                                 << QStringList{"ADMIN/02/201/OFFICE", "ADMIN/02/210/OFFICE", "ADMIN/02/225/CONF",
                                                "ADMIN/02/250/IT"}
                                 << "SELECT * FROM RM WHERE ((bl_id='ADMIN') and (fl_id='02') ) order by bl_id, "
                                    "fl_id, rm_id";
        *row("rooms of a building") << engine << rmLab << "" << "" << false
                                    << QStringList{"LAB/01/101/LAB", "LAB/01/115/LAB", "LAB/01/140/STOR",
                                                   "LAB/02/201/LAB", "LAB/02/220/OFFICE", "LAB/B1/B01/MECH"}
                                    << "";
        *row("rooms of a floor code in any building") << engine << rmFloorOnly << "" << "" << false
                                                      << QStringList{"PLANT/MZ/M01/MECH"}
                                                      << "SELECT * FROM RM WHERE ((fl_id='MZ') ) order by bl_id, "
                                                         "fl_id, rm_id";
        *row("room search across buildings") << engine << rmSearch << "" << "" << false
                                             << QStringList{"ADMIN/01/101/LOBBY", "LAB/01/101/LAB"}
                                             << "SELECT * FROM RM where rm_id = '101' order by bl_id, fl_id, rm_id";
    }
}

void tst_db_lookup::lists()
{
    QFETCH(DbEngine, engine);
    QFETCH(Setup, setup);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, anyOrder);
    QFETCH(QStringList, rows);
    QFETCH(QString, sql);
    SKIP_WITHOUT_SERVER(engine);
    use(engine);
    FixtureDb* db = database(engine);
    QString err;
    if (!before.isEmpty())
        QVERIFY2(db->exec(before, &err), qPrintable(err));
    // Runs on whichever way the test is left, including a failed check, which returns early. The
    // dialog is declared after the guard and so is destroyed first; the rows are deleted once it
    // no longer has its list open.
    auto undo = qScopeGuard([&] {
        if (!after.isEmpty())
            db->exec(after);
    });

    frmLookup dlg;
    dlg.sMode = setup.mode;
    dlg.sTable = setup.table;
    dlg.sKey = setup.key;
    dlg.sDesc = setup.desc;
    dlg.sDesc2 = setup.desc2;
    dlg.sWhere = setup.where;
    dlg.sWhereExt = setup.whereExt;
    dlg.sBl = setup.bl;
    dlg.sFl = setup.fl;
    dlg.bFMContactsFirst = setup.contactsFirst;
    // Reads the list from the fields set above, so they must be complete before this call.
    dlg.Form_Activate();

    // A refused query shows up as a message, so this check comes first and puts its text in the
    // test's output instead of a bare difference in rows.
    QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join('\n')));
    QVERIFY(!dlg.bCancel);
    // Turns " where bl_id like '%A%'" into " where CAST(bl_id AS TEXT) like '%A%'". Floor and room
    // searches use "=" and do not match the pattern, so their statements are the same on both
    // engines.
    if (engine == DbEngine::PostgreSQL)   // the searched column is compared as text there
        sql.replace(QRegularExpression(" where (\\w+) like "), " where CAST(\\1 AS TEXT) like ");
    // An empty text means that the case checks the rows only.
    if (!sql.isEmpty())
        QCOMPARE(dlg.RecordSource(), sql);
    QStringList got = listed(dlg);
    // Both sides are sorted, so a missing, extra or repeated row still fails; only the order is
    // left open.
    if (anyOrder) {
        got.sort();
        rows.sort();
    }
    QCOMPARE(got, rows);
    // A caller's search text opens the list narrowed, the search box still empty.
    QVERIFY(dlg.txtPrefix->text().isEmpty());
}

void tst_db_lookup::workRequestsOfOtherTypes_data()
{
    engines();
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("whereExt");
    // Whether request 9, which the test gives a type, is expected in the list. Requests with a
    // type are left out of the plain list but can be found by a search.
    QTest::addColumn<bool>("typedListed");
    for (DbEngine engine : {DbEngine::SQLite, DbEngine::PostgreSQL}) {
        const QString e = FixtureDb::engineName(engine) + ": ";
        QTest::newRow(qPrintable(e + "whole list")) << engine << "wr_id" << "" << "" << false;
        QTest::newRow(qPrintable(e + "caller's condition")) << engine << "wr_id" << "" << "bl_id = 'ADMIN'" << false;
        // The searched column is the description here, so the first shown column is not the code.
        QTest::newRow(qPrintable(e + "search text")) << engine << "description" << "Six fixtures" << "" << true;
        // PostgreSQL refuses LIKE on a number unless the code is compared as text.
        QTest::newRow(qPrintable(e + "search on the numeric code")) << engine << "wr_id" << "9" << "" << true;
    }
}

void tst_db_lookup::workRequestsOfOtherTypes()
{
    QFETCH(DbEngine, engine);
    QFETCH(QString, desc);
    QFETCH(QString, where);
    QFETCH(QString, whereExt);
    QFETCH(bool, typedListed);
    SKIP_WITHOUT_SERVER(engine);
    use(engine);
    FixtureDb* db = database(engine);
    QVERIFY(db->exec("update wr set tvn_wr_type = 'WEB' where wr_id = 9;"));
    // The demo data is shared with the later rows, so the type is set back to null even when a
    // check fails.
    auto undo = qScopeGuard([db] { db->exec("update wr set tvn_wr_type = null where wr_id = 9;"); });

    frmLookup dlg;
    dlg.sMode = "2";
    dlg.sTable = "wr";
    dlg.sKey = "wr_id";
    dlg.sDesc = desc + ";Work Request";
    dlg.sDesc2 = "status;Status";
    dlg.sWhere = where;
    dlg.sWhereExt = whereExt;
    dlg.Form_Activate();
    QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join('\n')));

    // The code is read from column 5, not from the shown columns, because the first of these is
    // the description in one of the cases.
    QStringList codes;
    for (int r = 1; r <= dlg.RowCount(); ++r)
        codes << dlg.CellText(r, 5).trimmed();
    QCOMPARE(codes.contains("9"), typedListed);
    // Counts the expected rows with a query of its own. For the caller's condition it ends in
    // "tvn_wr_type is null and bl_id = 'ADMIN'".
    QString expected = "select count(*) from wr where tvn_wr_type is null";
    if (!whereExt.isEmpty())
        expected += " and " + whereExt;
    // A search replaces the whole condition, the one on the type included. The text is put in
    // unescaped, so a new case with a quote or wildcard in it would need its own handling here.
    if (!where.isEmpty())
        expected = "select count(*) from wr where cast(" + desc + " as text) like '%" + where + "%'";
    // No fetchAll() comes before this, so the comparison holds as long as the result fits into the
    // first page of the list.
    QCOMPARE(QString::number(dlg.RowCount()), db->value(expected));
    // Two empty results would also be equal; this makes sure that the case listed something.
    QVERIFY(dlg.RowCount() > 0);
}

void tst_db_lookup::refusedQuery()
{
    // A list the database refuses (here a caller's condition on a column that
    // is not there) shows why and leaves the list empty; the dialog stays usable.
    use(DbEngine::SQLite);
    frmLookup dlg;
    dlg.sMode = "2";
    dlg.sTable = "BL";
    dlg.sKey = "bl_id";
    dlg.sDesc = "bl_id;Building Code";
    dlg.sDesc2 = "name;Building Name";
    dlg.sWhereExt = "no_such_column = 1";
    dlg.Form_Activate();
    // Exactly one message: the failure is reported, and not a second time.
    QCOMPARE(presenter->shown.size(), 1);
    QVERIFY(presenter->last().text.startsWith("Application Error:\r\rCannot read the list.\rProcedure: frmLookup.LoadData\r"));
    QCOMPARE(dlg.RowCount(), 0);
    // Rows count from 1, so 0 means that no row is active.
    QCOMPARE(dlg.ActiveRow(), 0);
    QVERIFY(!dlg.bCancel);
    // The same dialog without the bad condition: clearing the search reads the list again and
    // brings the four demo buildings.
    dlg.sWhereExt.clear();
    dlg.cmdClear_Click();
    QCOMPARE(dlg.RowCount(), 4);
}

void tst_db_lookup::newValueOnlyWhenStored_data()
{
    engines();
    QTest::addColumn<QString>("code");
    // Whether the dialog is expected to hand the typed code back to its caller.
    QTest::addColumn<bool>("returned");
    for (DbEngine engine : {DbEngine::SQLite, DbEngine::PostgreSQL}) {
        const QString e = FixtureDb::engineName(engine) + ": ";
        // A key-only insert into a table with another required column fails.
        QTest::newRow(qPrintable(e + "insert refused")) << engine << "NEWCODE" << false;
        // The insert cannot succeed here either, since the key is taken, but the row exists and so
        // the code may be returned.
        QTest::newRow(qPrintable(e + "code already there")) << engine << "OLDCODE" << true;
    }
}

void tst_db_lookup::newValueOnlyWhenStored()
{
    QFETCH(DbEngine, engine);
    QFETCH(QString, code);
    QFETCH(bool, returned);
    SKIP_WITHOUT_SERVER(engine);
    use(engine);
    FixtureDb* db = database(engine);
    QString err;
    // The name is required and has no default, so an insert of the key alone must fail on both
    // engines.
    QVERIFY2(db->exec("create table tst_req (req_id varchar(16) primary key, name varchar(32) not null);"
                      "insert into tst_req (req_id, name) values ('OLDCODE', 'There before');", &err),
             qPrintable(err));
    auto undo = qScopeGuard([db] { db->exec("drop table tst_req;"); });

    frmLookup dlg;
    dlg.sMode = "2";
    dlg.sTable = "tst_req";
    dlg.sKey = "req_id";
    dlg.sDesc = "req_id;Code";
    dlg.sDesc2 = "name;Name";
    dlg.bEnabledNew = true;
    // Shown for real, because the test later reads from isVisible() whether the dialog has closed.
    dlg.show();
    dlg.Form_Activate();
    // The answer is set up before the click, which opens the second dialog as a modal one and does
    // not come back until that is closed.
    testsupport::ModalAnswers answers;
    answers.on<frmLookupNew>([code](frmLookupNew* n) {
        testsupport::typeInto(n->txtTop, code);
        n->cmdOK->click();
    });
    dlg.cmdNew->click();
    // Fails when the expected dialog never opened, in which case the checks below would say
    // nothing about adding a value.
    QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
    // Returned without its row, the code would be stored by the caller all the same.
    QCOMPARE(dlg.sReturn, returned ? code : QString());
    // A returned code closes the dialog; after a refusal it stays open so that another value can
    // be chosen.
    QCOMPARE(dlg.isVisible(), !returned);
    QVERIFY(!dlg.bCancel);
    if (!returned) {
        QVERIFY(!presenter->shown.isEmpty());
        QVERIFY2(presenter->last().text.startsWith("The new value 'NEWCODE' could not be added."),
                 qPrintable(presenter->last().text));
    }
    // One row in both cases: the refused insert leaves nothing behind and the existing code is not
    // stored twice.
    QCOMPARE(db->value("select count(*) from tst_req"), QString("1"));
}

// The one building-floor-room check of the windows that take a location.
void tst_db_lookup::locationCheck_data()
{
    engines();
    QTest::addColumn<QStringList>("location");   // building, floor, room
    QTest::addColumn<int>("fault");              // LocationCheck::Fault
    using F = LocationCheck::Fault;
    struct Row {
        const char* name;
        QStringList location;
        F fault;
    };
    // Codes are checked as a combination. Floor 03 exists in ADMIN but not in LAB, and room 101 is
    // on ADMIN's floor 01 but not on 02. A missing floor is reported ahead of the room, and a
    // building alone is not looked up, so NOSUCH passes. Pasted in unescaped, the last room would
    // make the condition true and pass as well.
    const Row rows[] = {
        {"room of its floor", {"ADMIN", "01", "101"}, F::None},
        {"floor without a room", {"ADMIN", "02", ""}, F::None},
        {"building alone", {"NOSUCH", "", ""}, F::None},
        {"floor of another building", {"LAB", "03", ""}, F::Floor},
        {"floor missing, room too", {"ADMIN", "99", "101"}, F::Floor},
        {"room of another floor", {"ADMIN", "02", "101"}, F::Room},
        // An apostrophe is a character of the code, not the end of the literal.
        {"apostrophe", {"ADMIN", "01", "1' or '1'='1"}, F::Room},
    };
    for (DbEngine engine : {DbEngine::SQLite, DbEngine::PostgreSQL})
        for (const Row& r : rows)
            QTest::newRow(qPrintable(FixtureDb::engineName(engine) + ": " + r.name))
                << engine << r.location << int(r.fault);
}

void tst_db_lookup::locationCheck()
{
    QFETCH(DbEngine, engine);
    QFETCH(QStringList, location);
    QFETCH(int, fault);
    SKIP_WITHOUT_SERVER(engine);
    use(engine);
    // Compared as int because the column holds int, which spares the enum a metatype declaration.
    QCOMPARE(int(LocationCheck::Check(location[0], location[1], location[2])), fault);
}

// Supplies main() with the application object that the dialogs need. The moc output included next
// belongs to the class in this source file and has to follow its definition.
QTEST_MAIN(tst_db_lookup)
#include "tst_db_lookup.moc"

void tst_db_lookup::longListAcrossWrites_data()
{
    engines();
    // "statement" writes directly; the other two write inside a transaction, which "transaction"
    // commits and "rolled back" undoes.
    QTest::addColumn<QString>("write");
    for (DbEngine engine : {DbEngine::SQLite, DbEngine::PostgreSQL})
        for (const char* w : {"statement", "transaction", "rolled back"})
            QTest::newRow(qPrintable(FixtureDb::engineName(engine) + ": " + w)) << engine << QString::fromLatin1(w);
}

void tst_db_lookup::longListAcrossWrites()
{
    // A long list shows its first page at once and reads the rest as the
    // user scrolls; writes on the shared connection meanwhile (a statement,
    // a transaction committed or rolled back) neither cut the list short nor
    // wait for it, and the list shows what the table held when it opened.
    QFETCH(DbEngine, engine);
    QFETCH(QString, write);
    SKIP_WITHOUT_SERVER(engine);
    use(engine);
    FixtureDb* db = database(engine);
    QString err;
    QStringList rows;
    // The number is padded to four digits, giving R0001 to R0700, so that sorting the codes as
    // text is also numeric order and the position of a row can be worked out from its code.
    for (int i = 1; i <= 700; ++i)
        rows << QStringLiteral("('R%1', 'Name %1')").arg(i, 4, 10, QLatin1Char('0'));
    QVERIFY2(db->exec("create table tst_many (req_id varchar(16) primary key, name varchar(32));"
                      "insert into tst_many (req_id, name) values " + rows.join(',') + ";", &err),
             qPrintable(err));
    auto undo = qScopeGuard([db] { db->exec("drop table tst_many;"); });

    frmLookup dlg;
    dlg.sMode = "2";
    dlg.sTable = "tst_many";
    dlg.sKey = "req_id";
    dlg.sDesc = "req_id;Code";
    dlg.sDesc2 = "name;Name";
    dlg.Form_Activate();
    // Only the first page has been read. R0650, which is changed next, lies beyond it, so its old
    // name cannot come from rows already in the list.
    QCOMPARE(dlg.RowCount(), 256);

    const QString change = QStringLiteral("update tst_many set name = 'Changed' where req_id = 'R0650'");
    if (write == QLatin1String("statement")) {
        goDB().sSqlDirect(change);
        QVERIFY(goDB().bLastDirectOK);
    } else {
        // The write goes through goDB(), the shared connection, while the transaction is open and
        // the list is still only partly read.
        clsDBTransaction t;
        goDB().sSqlDirect(change);
        QVERIFY(goDB().bLastDirectOK);
        if (write == QLatin1String("transaction"))
            QVERIFY2(t.commit(), qPrintable(t.error()));
        else
            t.rollback();
    }
    // Another user sees the write at once: the open list holds nothing back.
    QCOMPARE(db->value("select name from tst_many where req_id = 'R0650'"),
             write == QLatin1String("rolled back") ? QString("Name 0650") : QString("Changed"));

    // Reads the remaining 444 rows after the write is finished; a failure on the way would show up
    // as a message.
    dlg.datLookup->fetchAll();
    QVERIFY(presenter->shown.isEmpty());
    const QStringList shown = listed(dlg);
    QCOMPARE(shown.size(), 700);
    // Index 649 is the 650th row. The old name is expected in all three cases, even where the
    // check above has just read "Changed" from the table.
    QCOMPARE(shown.at(649), QString("R0650/Name 0650"));
    QCOMPARE(shown.last(), QString("R0700/Name 0700"));
}

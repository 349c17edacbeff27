// The update steps run live over an ARCHIBUS-style database on SQLite and
// PostgreSQL: a fresh upgrade, a second run, a half-upgraded database and a
// failing statement, each checked against the dictionary of the
// compatibility database.
#include "schematool/OdbcSchemaDb.h"
#include "schematool/SchemaModel.h"
#include "schematool/modSchemaSteps.h"

#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using namespace testsupport;

namespace {

// The dictionary that Update and Missing both read, so the steps are measured against the same
// source they work from.
const QString kCompat = QStringLiteral(TAVRIN_BINARY_DIR "/bin/TVNArchibusCompatibility.db");

// What one pass of the steps leaves for the checks: the collected log text, whether a statement
// failed, and the version the steps arrived at.
struct Run {
    QString log;
    bool errors = false;
    QString newVersion;
};

std::shared_ptr<platform::odbc::Connection> Open(const QString& connect)
{
    platform::odbc::Error e;
    auto c = platform::odbc::Connection::open(connect, e);
    // The null connection is still returned; the warning puts the driver's reason in the test
    // output, ahead of the failures that follow from it.
    if (!c)
        qWarning("cannot connect: %s", qPrintable(e.text()));
    return c;
}

std::shared_ptr<platform::odbc::Connection> OpenCompat()
{
    return Open(QStringLiteral("DRIVER=SQLite3;Database=") + kCompat);
}

// One target through the steps in the driver's order.
Run Update(const FixtureDb& db)
{
    // Declared before the two databases because their log callback writes into it by reference, so
    // it has to outlive them.
    Run run;
    auto log = [&run](const QString& t) { run.log += t; };
    OdbcSchemaDb target(Open(db.odbcConnectString()), db.engineCode(), log);
    OdbcSchemaDb source(OpenCompat(), QStringLiteral("SQLITE"), log);
    modSchemaSteps::RunSettings settings;
    settings.engine = db.engineCode();
    settings.title = QStringLiteral("Project Test");
    // Left empty on each call, even for a database that is already updated. A second run thus gets
    // no hint from the version and must find out from the database what is already there.
    settings.currentVersion = QString();
    settings.silent = true;
    SchemaModel model(target, false);
    // The steps share this one object: errors starts as false and is set by whichever step fails,
    // and the new version comes back through settings, which is read after the last step.
    modSchemaSteps::Steps s{target, source, model, settings, {}, {}, false};
    // The order matters: the tables must exist before the two populate steps can put rows into
    // them.
    modSchemaSteps::UpdateTableOfTables(s);
    modSchemaSteps::UpdateTableOfFields(s);
    modSchemaSteps::UpdateTables(s);
    modSchemaSteps::PopulateTables(s);
    modSchemaSteps::PopulateOtherTables(s);
    modSchemaSteps::RunSourceSqlStrings(s);
    run.errors = s.errors;
    run.newVersion = settings.newVersion;
    return run;
}

// Turns a dictionary type code into the word that columnTypes reports for a real column, so 12
// gives "string" and 9 gives "date". Any other code counts as a number, including the 0 that an
// empty text converts to.
QString KindOf(int dataType)
{
    switch (dataType) {
    case 1:
    case 12: return QStringLiteral("string");
    case 9: return QStringLiteral("date");
    case 10: return QStringLiteral("time");
    default: return QStringLiteral("number");
    }
}

// Every table and column of the dictionary is in the target with its kind
// of type, and every one is registered in AFM_FLDS (tables of the product
// in AFM_TBLS); returns what is missing.
QStringList Missing(const FixtureDb& db)
{
    QStringList missing;
    auto quiet = [](const QString&) {};
    OdbcSchemaDb target(Open(db.odbcConnectString()), db.engineCode(), quiet);
    OdbcSchemaDb source(OpenCompat(), QStringLiteral("SQLITE"), quiet);
    SchemaModel dict(target, false);
    dict.LoadAll(source);
    // One text per registration in the form table.field/type/size. In SQL a null part makes the
    // whole text null, so a registration without a size matches nothing and is reported.
    const QStringList registered = db.query(QStringLiteral("select table_name || '.' || field_name || '/' || data_type || '/' || afm_size from afm_flds"));
    const QStringList tables = db.query(QStringLiteral("select table_name from afm_tbls"));
    for (const auto& [key, t] : dict.TOTTOFCol.entries()) {
        const QString name = key.toLower();
        const auto types = target.columnTypes(name);
        // An unknown table has no column types. Its columns are then reported one by one as well,
        // since the loop below finds none of them.
        if (types.isEmpty())
            missing << QStringLiteral("table ") + name;
        // A dictionary table without a title is not expected in AFM_TBLS.
        if (!t.TableOfTablesFieldsCol.value(QStringLiteral("TITLE")).isEmpty() && !tables.contains(name))
            missing << QStringLiteral("AFM_TBLS ") + name;
        for (const auto& [fkey, f] : t.tableCol.entries()) {
            const QString field = f.FieldCol.value(QStringLiteral("FIELD_NAME"));
            const QString kind = KindOf(f.FieldCol.value(QStringLiteral("DATA_TYPE")).toInt());
            bool found = false;
            for (const auto& [col, type] : types)
                if (col.compare(field, Qt::CaseInsensitive) == 0) {
                    found = true;
                    if (type != kind)
                        missing << QStringLiteral("type of %1.%2: %3, not %4").arg(name, field, type, kind);
                }
            if (!found)
                missing << QStringLiteral("column ") + name + QLatin1Char('.') + field;
            // Must be put together exactly like the select above. A wrong type or size in AFM_FLDS
            // then counts as a missing registration, not just an absent row.
            const QString row = name + QLatin1Char('.') + field + QLatin1Char('/') + f.FieldCol.value(QStringLiteral("DATA_TYPE"))
                + QLatin1Char('/') + f.FieldCol.value(QStringLiteral("AFM_SIZE"));
            if (!registered.contains(row))
                missing << QStringLiteral("AFM_FLDS ") + row;
        }
    }
    return missing;
}

// The column names of a table in order, joined by ",".
QString ColumnOrder(const FixtureDb& db, const QString& table)
{
    if (db.engine() == DbEngine::SQLite)
        return db.query(QStringLiteral("select name from pragma_table_info('%1') order by cid").arg(table)).join(QLatin1Char(','));
    return db.query(QStringLiteral("select column_name from information_schema.columns where table_schema = current_schema() "
                                   "and table_name = '%1' order by ordinal_position").arg(table)).join(QLatin1Char(','));
}

} // namespace

// Each test builds its own ARCHIBUS-only database through FIXTURE, brings it to a known state with
// Update, and compares the result with the dictionary through Missing. The tests share nothing but
// the environment, so they can run alone or in any order.
class tst_DbSchemaSteps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void engines_data();
    void freshUpgradeThenSecondRun_data() { engines_data(); }
    void freshUpgradeThenSecondRun();
    void halfUpgradedIsCompleted_data() { engines_data(); }
    void halfUpgradedIsCompleted();
    void masterKeyLookupIgnoresCase_data() { engines_data(); }
    void masterKeyLookupIgnoresCase();
    void failingStatementStopsOnlyItsTable_data() { engines_data(); }
    void failingStatementStopsOnlyItsTable();

private:
    // Created in initTestCase, ahead of the first fixture database, and kept until the test object
    // goes.
    std::unique_ptr<TestEnvironment> m_env;
};

void tst_DbSchemaSteps::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    // Reports a missing dictionary by its path at the start, before any test fails for that reason
    // in a less obvious way.
    QVERIFY2(QFile::exists(kCompat), qPrintable(kCompat));
}

void tst_DbSchemaSteps::engines_data()
{
    QTest::addColumn<int>("engine");
    // The column holds the enumerator's value, which FIXTURE casts back to DbEngine.
    QTest::newRow("sqlite") << int(DbEngine::SQLite);
    QTest::newRow("postgresql") << int(DbEngine::PostgreSQL);
}

// A macro and not a function, because the fetch, the skip and the check have to act on the test
// itself and leave it when they fail. It declares engine and options besides the named database,
// so it fits once into a test.
#define FIXTURE(name)                                                                      \
    QFETCH(int, engine);                                                                   \
    if (DbEngine(engine) == DbEngine::PostgreSQL && !FixtureDb::postgresAvailable())       \
        TAVRIN_SKIP_WITHOUT_POSTGRES();                                                \
    FixtureOptions options;                                                                \
    options.archibusOnly = true;                                                           \
    FixtureDb name(DbEngine(engine), options);                                             \
    QVERIFY2(name.isValid(), qPrintable(name.errorText()))

void tst_DbSchemaSteps::freshUpgradeThenSecondRun()
{
    FIXTURE(db);
    const Run first = Update(db);
    QVERIFY2(!first.errors, qPrintable(first.log));
    QCOMPARE(first.newVersion, QStringLiteral("123"));
    const QStringList missing = Missing(db);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));

    // History copies keep their live table's columns in the same order.
    for (const char* t : {"wr", "wo", "wrcf", "wrpt", "tvn_wrpt", "tvn_links"}) {
        const QString live = QString::fromLatin1(t);
        // The h goes after the product prefix when there is one: tvn_links gives tvn_hlinks, while
        // wr gives hwr.
        const QString hist = live.startsWith(QLatin1String("tvn_")) ? QStringLiteral("tvn_h") + live.mid(4) : QLatin1Char('h') + live;
        QCOMPARE(ColumnOrder(db, hist), ColumnOrder(db, live));
    }

    // Default rows: a code keeps its exact case, templates their line breaks,
    // work views hang under their groups.
    QCOMPARE(db.value(QStringLiteral("select count(*) from tvn_status")), QStringLiteral("13"));
    QCOMPARE(db.value(QStringLiteral("select description from tvn_status where status_id = 'Rev'")), QStringLiteral("Reviewed but On Hold"));
    // SQLite's char takes several codes at once; PostgreSQL's chr takes one, so two calls are
    // joined.
    const QString crlf = db.engine() == DbEngine::SQLite ? QStringLiteral("char(13, 10)") : QStringLiteral("chr(13) || chr(10)");
    // Twelve of the thirteen statuses have a message that contains a line break.
    QCOMPARE(db.value(QStringLiteral("select count(*) from tvn_status where default_message like '%' || %1 || '%'").arg(crlf)),
             QStringLiteral("12"));
    QCOMPARE(db.value(QStringLiteral("select count(*) from tvn_priority")), QStringLiteral("5"));
    QCOMPARE(db.value(QStringLiteral("select count(*) from tvn_urgency")), QStringLiteral("4"));
    QCOMPARE(db.value(QStringLiteral("select count(*) from tvn_views")), QStringLiteral("13"));
    // The table is joined to itself: g is the row whose wv_id is v's parent. A work view with no
    // valid parent would drop out of the list and fail the comparison.
    QCOMPARE(db.query(QStringLiteral("select v.name || '>' || g.name from tvn_workview v join tvn_workview g on g.wv_id = v.parent "
                                     "where v.wv_type = 'WV' order by v.wv_id")),
             QStringList({QStringLiteral("All Requests>WorkFlow"), QStringLiteral("Web Requests>WorkFlow")}));
    // Generated keys go on after the seeded ids.
    QVERIFY(db.exec(QStringLiteral("insert into tvn_workview (wv_type, name) values ('WV', 'Mine')")));
    // The four seeded rows bring their own ids, and such rows do not move a PostgreSQL sequence
    // on. Unless the steps do that, the new row would get an id already in use instead of 5.
    QCOMPARE(db.value(QStringLiteral("select wv_id from tvn_workview where name = 'Mine'")), QStringLiteral("5"));
    // Back to the four seeded rows, which the last check of this test counts again.
    QVERIFY(db.exec(QStringLiteral("delete from tvn_workview where name = 'Mine'")));

    const QString flds = db.value(QStringLiteral("select count(*) from afm_flds"));
    const Run second = Update(db);
    QVERIFY2(!second.errors, qPrintable(second.log));
    // The search is case-sensitive, so these texts have to follow the spelling the steps use in
    // their SQL.
    QVERIFY2(!second.log.contains(QLatin1String("Insert Into")) && !second.log.contains(QLatin1String("Update AFM"))
                 && !second.log.contains(QLatin1String("CREATE TABLE")) && !second.log.contains(QLatin1String("ALTER TABLE")),
             qPrintable(second.log));
    QVERIFY(second.log.contains(QLatin1String("The TVN_STATUS table was not populated with data because data already exists in it.")));
    QCOMPARE(db.value(QStringLiteral("select count(*) from afm_flds")), flds);
    QCOMPARE(db.value(QStringLiteral("select count(*) from tvn_workview")), QStringLiteral("4"));
}

void tst_DbSchemaSteps::halfUpgradedIsCompleted()
{
    FIXTURE(db);
    // Starts from a complete upgrade, so each gap below is one made on purpose.
    QVERIFY(!Update(db).errors);
    // Take away a table with its rows, a column, registrations and default rows.
    QVERIFY(db.exec(QStringLiteral("drop table tvn_urgency")));
    QVERIFY(db.exec(QStringLiteral("alter table wr drop column tvn_wr_type")));
    // Dropped from the history table too. A column added again goes to the end, so with a gap in
    // wr alone the two tables would no longer have the same column order.
    QVERIFY(db.exec(QStringLiteral("alter table hwr drop column tvn_wr_type")));
    // The table itself stays, so this tests registration apart from creation.
    QVERIFY(db.exec(QStringLiteral("delete from afm_flds where table_name = 'tvn_pt'")));
    // A row that exists with a wrong heading: the steps must correct registrations as well as add
    // them. Missing does not look at headings, hence the separate check below.
    QVERIFY(db.exec(QStringLiteral("update afm_flds set sl_heading = 'x' where table_name = 'wr' and field_name = 'tvn_notes'")));
    // An emptied table has to be filled again, just like tvn_urgency, which was dropped as a
    // whole.
    QVERIFY(db.exec(QStringLiteral("delete from tvn_priority")));

    const Run again = Update(db);
    QVERIFY2(!again.errors, qPrintable(again.log));
    const QStringList missing = Missing(db);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    QCOMPARE(ColumnOrder(db, QStringLiteral("hwr")), ColumnOrder(db, QStringLiteral("wr")));
    QCOMPARE(db.value(QStringLiteral("select sl_heading from afm_flds where table_name = 'wr' and field_name = 'tvn_notes'")),
             QStringLiteral("Notes"));
    QCOMPARE(db.value(QStringLiteral("select count(*) from tvn_urgency")), QStringLiteral("4"));
    QCOMPARE(db.value(QStringLiteral("select count(*) from tvn_priority")), QStringLiteral("5"));
}

void tst_DbSchemaSteps::masterKeyLookupIgnoresCase()
{
    FIXTURE(db);
    // The lookups run on an updated database, through new connections and a new Steps object.
    QVERIFY(!Update(db).errors);
    auto quiet = [](const QString&) {};
    OdbcSchemaDb target(Open(db.odbcConnectString()), db.engineCode(), quiet);
    OdbcSchemaDb source(OpenCompat(), QStringLiteral("SQLITE"), quiet);
    modSchemaSteps::RunSettings settings;
    settings.engine = db.engineCode();
    SchemaModel model(target, false);
    modSchemaSteps::Steps s{target, source, model, settings, {}, {}, false};
    // The dictionary rows are lower case; an exact comparison with the
    // upper-cased name found no key on these engines.
    QCOMPARE(modSchemaSteps::GetPrimaryKeyList(s, QStringLiteral("TVN_PT")), QStringLiteral("part_id, loc_id"));
    QCOMPARE(modSchemaSteps::GetReferencedKeyField(s, QStringLiteral("TVN_LOCATIONS"), QStringLiteral("LOC_ID")), QStringLiteral("loc_id"));
    // Without a field name the lookup falls back to the primary key of the table.
    QCOMPARE(modSchemaSteps::GetReferencedKeyField(s, QStringLiteral("Wr"), QString()), QStringLiteral("wr_id"));
}

void tst_DbSchemaSteps::failingStatementStopsOnlyItsTable()
{
    FIXTURE(db);
    // A view in the way of a product table: its CREATE TABLE fails.
    QVERIFY(db.exec(QStringLiteral("create view tvn_links as select 1 as link_id")));
    const Run run = Update(db);
    // The failure is remembered in the result although the later steps went on.
    QVERIFY(run.errors);
    QVERIFY2(run.log.contains(QLatin1String("Error: CREATE TABLE tvn_links")), qPrintable(run.log));
    QVERIFY(db.value(QStringLiteral("select count(*) from tvn_status")) == QLatin1String("13"));
    // The history copy of the blocked table was still created. A count gives at least "0" for an
    // existing table, so an empty text would mean that it is not there.
    QVERIFY(!db.value(QStringLiteral("select count(*) from tvn_hlinks")).isEmpty());

    QVERIFY(db.exec(QStringLiteral("drop view tvn_links")));
    // With the name free again, another pass creates the table and fills in the rest.
    const Run again = Update(db);
    QVERIFY2(!again.errors, qPrintable(again.log));
    QVERIFY(Missing(db).isEmpty());
}

QTEST_GUILESS_MAIN(tst_DbSchemaSteps)
#include "tst_db_schemasteps.moc"

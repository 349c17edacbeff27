// The data-dictionary caches read at project open (equipment use column, the
// field cache behind GetFieldInfo, the wr/wo headings) and the schema version.
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QtTest>

using namespace testsupport;

namespace {

// One AFM_FLDS row; size and data type as SQL literals.
struct Fld {
    // Size and data type go into the SQL unquoted, so the default size "NULL" is stored as a real
    // null, while the other omitted arguments become empty strings. The short heading comes before
    // the multi-line one: {"wr", "option1", "30", "", "", "Option\r\nOne"} has an empty sl and a
    // filled ml.
    Fld(QString t, QString f, QString sz = "NULL", QString en = "", QString s = "", QString m = "",
        QString eg = "", QString dt = "1")
        : table(t), field(f), size(sz), enumList(en), sl(s), ml(m), editGroup(eg), dataType(dt) {}
    QString table, field, size, enumList, sl, ml, editGroup, dataType;
};

// Replaces the whole dictionary rather than adding to it, so a test sees exactly the rows it
// passes. Call it after useEngine() has chosen the engine and before the loader under test,
// because the loaders read the table when they run.
void setDictionary(const QList<Fld>& rows)
{
    dbsupport::exec("delete from AFM_FLDS");
    for (const Fld& f : rows) {
        // The eight values go through one arg() call, which fills all the places in a single pass.
        // Chained calls would scan text already inserted, and a value containing something like %1
        // would be altered.
        dbsupport::exec(QString("insert into AFM_FLDS (table_name, field_name, afm_size, enum_list, "
                                "sl_heading, ml_heading, edit_group, data_type) "
                                "values (%1, %2, %3, %4, %5, %6, %7, %8)")
                            .arg(dbsupport::quoted(f.table), dbsupport::quoted(f.field), f.size,
                                 dbsupport::quoted(f.enumList), dbsupport::quoted(f.sl),
                                 dbsupport::quoted(f.ml), dbsupport::quoted(f.editGroup), f.dataType));
    }
}

// A dictionary like a customised site's.
QList<Fld> siteDictionary()
{
    return {
        {"eq", "eq_id", "24"},
        {"eq", "use1", "32"},
        {"rm", "rm_id", "8"},
        {"wr", "option1", "30", "", "", "Option\r\nOne"},
        {"wr", "option2", "40", "", "Shift", ""},
        {"wr", "requestor", "32", "", "Requested By", "", "PLANNERS"},
        {"wr", "tvn_assigned_cf", "60"},
        {"tvn_wrpt", "ni_type", "8", "M;Materials;S;Services;"},
        {"bl", "bl_id", "10"},  // not one of the cached tables
    };
}

} // namespace

// Each data function crosses its cases with the available engines, so a case runs once per engine.
// A test selects the engine, fills the dictionary or version table, calls the modTavrin routine
// and then checks the globals it leaves. The order matters, since the routines read what is in the
// database at the time of the call.
class TestDbSchemaCaches : public QObject {
    Q_OBJECT
    TestEnvironment env;
    dbsupport::StatusRecorder status;
    ScriptedPresenter boxes;  // no box reaches the screen; severity 3 throws
    EndProgramTrap trap;

private slots:
    void initTestCase()
    {
        // The reset comes first so that it cannot overwrite the title and registry key set after
        // it.
        testsupport::ResetProgramState();
        gsAppTitle = "Tavrin ";
        gsRegKey = "Software\\Halvern\\Tavrin";
    }
    // QtTest calls this before every data row as well as every test function, so one row's cached
    // schema cannot satisfy the checks of the next.
    void init() { modTavrin::ResetSchemaGlobals(); }
    void cleanupTestCase() { dbsupport::closeAll(); }

    void equipmentUseColumn_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("eqFields");
        QTest::addColumn<QString>("expected");
        for (const QString& e : dbsupport::engines()) {
            // "use" wins when both columns exist, although use1 is inserted first; the order of
            // the rows must not decide.
            QTest::newRow(qPrintable(e + ": both")) << e << QStringList{"use1", "use"} << "use";
            QTest::newRow(qPrintable(e + ": use1 only")) << e << QStringList{"use1"} << "use1";
            QTest::newRow(qPrintable(e + ": neither")) << e << QStringList{"use2"} << "";
            // "use" of another table is not the equipment's.
            QTest::newRow(qPrintable(e + ": other table")) << e << QStringList{} << "";
        }
    }
    void equipmentUseColumn()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, eqFields);
        QFETCH(QString, expected);
        // A false result ends the row before anything is written or checked.
        if (!dbsupport::useEngine(engine))
            return;
        // The rm row is present in every case, so a lookup that ignored the table name would find
        // "use" even where only use1 or nothing is expected.
        QList<Fld> rows{{"rm", "use"}};
        for (const QString& f : eqFields)
            rows << Fld{"eq", f};
        setDictionary(rows);
        TRY_LOAD(modTavrin::CheckEqUseField());
        QCOMPARE(gsEqUseField, expected);
        QCOMPARE(status.last(), QString("Checking DB version info..."));
    }

    void fieldInfo_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("dflt");
        QTest::addColumn<QVariant>("expected");
        for (const QString& e : dbsupport::engines()) {
            // Starts a row named after engine and case and streams the engine column; the returned
            // reference lets the caller stream the remaining five columns in order.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(e + ": " + name)) << e;
            };
            // The default of 12 differs from the stored 24, so falling back to the default would
            // fail the row.
            row("len from the dictionary") << "len" << "eq" << "eq_id" << QVariant(12) << QVariant(qint32(24));
            row("selector upper-cased") << "LEN" << "rm" << "rm_id" << QVariant(12) << QVariant(qint32(8));
            row("table compared exactly") << "len" << "WR" << "option1" << QVariant(30) << QVariant(30);
            row("field compared exactly") << "len" << "wr" << "Option1" << QVariant(30) << QVariant(30);
            row("unknown selector") << "SIZE" << "eq" << "eq_id" << QVariant(12) << QVariant(12);
            // option1 has an empty sl heading but a filled ml heading; the caller's default is
            // expected, not the ml text.
            row("empty heading gives the default") << "slh" << "wr" << "option1" << QVariant("Option 1")
                                                   << QVariant("Option 1");
            row("heading") << "slh" << "wr" << "option2" << QVariant("Option 2") << QVariant("Shift");
            row("edit group") << "eg" << "wr" << "requestor" << QVariant() << QVariant("PLANNERS");
            // Unlike an empty heading, an empty edit group comes back as a valid empty string; the
            // invalid default passed here would fail the validity check.
            row("empty edit group") << "EG" << "wr" << "option1" << QVariant() << QVariant("");
            row("value list") << "enum" << "tvn_wrpt" << "ni_type" << QVariant()
                              << QVariant("M;Materials;S;Services;");
            row("missing field, no default") << "enum" << "wr" << "nothing" << QVariant() << QVariant();
            // The dictionary holds 10 for bl.bl_id, yet 5 is expected, because a table outside the
            // cache is answered with the default.
            row("table outside the cache") << "len" << "bl" << "bl_id" << QVariant(5) << QVariant(5);
        }
    }
    void fieldInfo()
    {
        QFETCH(QString, engine);
        QFETCH(QString, what);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, dflt);
        QFETCH(QVariant, expected);
        if (!dbsupport::useEngine(engine))
            return;
        setDictionary(siteDictionary());
        TRY_LOAD(modTavrin::InvestigateCustomizations());
        const QVariant got = modTavrin::GetFieldInfo(what, table, field, dflt);
        QCOMPARE(got.isValid(), expected.isValid());
        if (expected.isValid()) {
            // The type is checked separately because QVariant equality converts between numeric
            // types: a 64-bit 24 would equal a 32-bit 24 and pass on value alone.
            QCOMPARE(got.typeId(), expected.typeId());
            QCOMPARE(got, expected);
        }
    }

    void customCache_data() { dbsupport::engineColumn(); }
    void customCache()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        setDictionary(siteDictionary());
        TRY_LOAD(modTavrin::InvestigateCustomizations());
        QCOMPARE(status.last(), QString("Investigate Customizations..."));
        // One entry per table, in table-name order; bl is not cached.
        QStringList tables;
        for (const CustomTableEntry& t : gaCustomFields)
            tables << t.tableName + ":" + QString::number(t.fieldCount);
        QCOMPARE(tables, QStringList({"eq:2", "rm:1", "tvn_wrpt:1", "wr:4"}));
        QCOMPARE(giCustomTables, 4);
        QCOMPARE(giAssignedCFLen, qint16(60));

        // Without a row for wr.tvn_assigned_cf the length is 75.
        setDictionary({{"eq", "eq_id", "12"}});
        TRY_LOAD(modTavrin::InvestigateCustomizations());
        // No reset happens between the two loads, so the second must replace the first: the count
        // drops from 4 to 1 and the length returns from 60 to 75.
        QCOMPARE(giCustomTables, 1);
        QCOMPARE(giAssignedCFLen, qint16(75));
    }

    void emptyDictionary_data() { dbsupport::engineColumn(); }
    void emptyDictionary()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        // The dictionary table itself has a row; what is empty is the selection of cached tables,
        // since bl is not among them.
        setDictionary({{"bl", "bl_id", "10"}});
        // The presenter is shared by all tests, so earlier boxes must be dropped for the count of
        // two to belong to this load.
        boxes.clear();
        TRY_LOAD(modTavrin::InvestigateCustomizations());
        // The field reader reports each of the two reads of the first table
        // name; the program goes on with an empty cache and the defaults.
        QCOMPARE(boxes.shown.size(), 2);
        for (const QString& t : boxes.texts())
            QVERIFY2(t.contains("Invalid Field."), qPrintable(t));
        QCOMPARE(giCustomTables, 0);
        QVERIFY(gaCustomFields.isEmpty());
        QCOMPARE(giAssignedCFLen, qint16(75));
        QCOMPARE(modTavrin::GetFieldInfo("len", "eq", "eq_id", 12), QVariant(12));
    }

    void schemaFields_data() { dbsupport::engineColumn(); }
    void schemaFields()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        setDictionary({
            {"wr", "wr_id", "NULL", "", "Request", "", "", "4"},
            {"wo", "date_issued", "NULL", "", "", "Date\r\nIssued", "", "9"},
            {"wo", "Tvn_Mixed", "NULL", "", "", "Two\nLines", "", "2"},
            {"eq", "eq_id", "12", "", "Equipment", "", "", "1"},
        });
        // A leftover entry shows whether the loader replaces the list. Appending would give four
        // entries instead of three.
        FieldDef stale;
        stale.field = "stale";
        gaSchemaFields = {stale};
        TRY_LOAD(modTavrin::ExamineSchema());
        QCOMPARE(status.last(), QString("Examining Schema..."));
        QCOMPARE(giSchemaFields, qint16(3));
        QCOMPARE(gaSchemaFields.size(), 3);
        // The map sorts by key, so the checks do not depend on the order in which the rows were
        // read. The keys also show that eq is left out and that Tvn_Mixed is stored in lower case.
        QMap<QString, FieldDef> byName;
        for (const FieldDef& d : gaSchemaFields)
            byName.insert(d.table + "." + d.field, d);
        QCOMPARE(byName.keys(), QStringList({"wo.date_issued", "wo.tvn_mixed", "wr.wr_id"}));
        // This heading comes from the sl column; the two wo rows have an empty sl and take theirs
        // from ml.
        QCOMPARE(byName["wr.wr_id"].heading, QString("Request"));
        QCOMPARE(byName["wr.wr_id"].dataType, qint16(4));
        // A carriage return and a line feed each become a blank.
        QCOMPARE(byName["wo.date_issued"].heading, QString("Date  Issued"));
        QCOMPARE(byName["wo.date_issued"].dataType, qint16(9));
        QCOMPARE(byName["wo.tvn_mixed"].heading, QString("Two Lines"));
        // These three members are not filled from the dictionary and must start at zero and false.
        for (const FieldDef& d : gaSchemaFields) {
            QCOMPARE(d.sort, qint16(0));
            QCOMPARE(d.width, qint16(0));
            QCOMPARE(d.shown, false);
        }
    }

    void dbVersion_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("tvnVersion");  // SQL literal
        QTest::addColumn<QString>("afmVersion");  // SQL literal
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("afmExpected");
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": 123")) << e << "'123'" << "11" << "123" << 11;
            QTest::newRow(qPrintable(e + ": 122")) << e << "'122'" << "11" << "122" << 11;
            QTest::newRow(qPrintable(e + ": empty")) << e << "''" << "11" << "" << 11;
            // A null program version gives an empty string but still leaves 11 in giAfmDbVersion.
            // In the next case the null is on the other side, and it empties the result as well,
            // even though '125' is stored.
            QTest::newRow(qPrintable(e + ": null version")) << e << "NULL" << "11" << "" << 11;
            QTest::newRow(qPrintable(e + ": null ARCHIBUS version")) << e << "'125'" << "NULL" << "" << 0;
            // An empty literal means that no row is inserted, unlike '' above, which stores an
            // empty string.
            QTest::newRow(qPrintable(e + ": no row")) << e << "" << "" << "" << 0;
        }
    }
    void dbVersion()
    {
        QFETCH(QString, engine);
        QFETCH(QString, tvnVersion);
        QFETCH(QString, afmVersion);
        QFETCH(QString, expected);
        QFETCH(int, afmExpected);
        if (!dbsupport::useEngine(engine))
            return;
        // A table of our own shape, so that a null ARCHIBUS version can be stored.
        dbsupport::exec("drop table if exists afm_scmpref");
        dbsupport::exec("create table afm_scmpref (afm_db_version_num integer, tvn_cur_db_ver varchar(10))");
        if (!tvnVersion.isEmpty())
            dbsupport::exec(QString("insert into AFM_SCMPREF (afm_db_version_num, tvn_cur_db_ver) values (%1, %2)")
                                .arg(afmVersion, tvnVersion));
        boxes.clear();
        auto& p = boxes;
        // 99 is a value no case expects, so 11 or 0 afterwards proves that the call wrote the
        // global, even when it found no row.
        giAfmDbVersion = 99;
        QCOMPARE(modTavrin::GetDbVersion(), expected);
        QCOMPARE(int(giAfmDbVersion), afmExpected);
        QVERIFY(p.shown.isEmpty());
    }

    void dbVersionWithoutTable_data() { dbsupport::engineColumn(); }
    void dbVersionWithoutTable()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        // With the table gone the query itself cannot succeed; the call must still return an empty
        // version, set the number to 0 and show no box.
        dbsupport::exec("drop table if exists afm_scmpref");
        boxes.clear();
        auto& p = boxes;
        giAfmDbVersion = 99;
        QCOMPARE(modTavrin::GetDbVersion(), QString());
        QCOMPARE(giAfmDbVersion, qint16(0));
        QVERIFY2(p.shown.isEmpty(), qPrintable(p.texts().join(" | ")));
        // Puts back an empty table of the shape dbVersion uses, so the database is not left
        // without it.
        dbsupport::exec("create table afm_scmpref (afm_db_version_num integer, tvn_cur_db_ver varchar(10))");
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here after the class; without it the test would not link.
QTEST_MAIN(TestDbSchemaCaches)
#include "tst_db_schema_caches.moc"

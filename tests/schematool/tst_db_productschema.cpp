// tavrin_rst -s over an ARCHIBUS-style project that has none of the product's
// tables: afterwards it holds every product table and column, their
// registrations, the default rows and a version of at least 123; a second run
// changes nothing. On SQLite and PostgreSQL.
#include "core/modRegfunctions.h"
#include "platform/ui.h"
#include "schematool/OdbcSchemaDb.h"
#include "schematool/SchemaModel.h"
#include "schematool/cDBado.h"
#include "schematool/cFile.h"
#include "schematool/frmSchemaUpdate.h"
#include "schematool/modSchemaUpdate.h"
#include "tests/schematool/RstRunSupport.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using namespace rst;
using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

// Tables and columns of the dictionary that the target lacks, and fields it
// has not registered.
QStringList Missing(const FixtureDb& db)
{
    // The model is built on the target but loaded from the compatibility database. After LoadAll,
    // TOTTOFCol holds what the dictionary asks for and curSchemaCol what the target has, and the
    // loop compares the two.
    QStringList missing;
    auto quiet = [](const QString&) {};
    platform::odbc::Error e;
    OdbcSchemaDb target(platform::odbc::Connection::open(db.odbcConnectString(), e), db.engineCode(), quiet);
    OdbcSchemaDb source(platform::odbc::Connection::open(
                            QStringLiteral("DRIVER=SQLite3;Database=" TAVRIN_BINARY_DIR "/bin/TVNArchibusCompatibility.db"), e),
                        QStringLiteral("SQLITE"), quiet);
    ::SchemaModel dict(target, false);
    dict.LoadAll(source);
    // Each entry reads "table.field", the same form as name below. The table part is lowered there
    // because the model's keys need not be lower case.
    const QStringList registered = db.query(QStringLiteral("select table_name || '.' || field_name from afm_flds"));
    for (const auto& [key, t] : dict.TOTTOFCol.entries()) {
        // Null when the target lacks the whole table; each of its columns is then reported as
        // missing.
        const KeyedList<QString>* cols = dict.curSchemaCol.find(key);
        for (const auto& [fkey, f] : t.tableCol.entries()) {
            const QString name = key.toLower() + QLatin1Char('.') + f.FieldCol.value(QStringLiteral("FIELD_NAME"));
            if (!cols || !cols->contains(fkey))
                missing << QStringLiteral("column ") + name;
            if (!registered.contains(name))
                missing << QStringLiteral("registration ") + name;
        }
    }
    return missing;
}

} // namespace

// Runs the tool through its command line, as a user would, and judges it by exit status, run log,
// message boxes and database contents. Each test makes its own fixture database, while the program
// directory and the presenter are shared, so cleanup has to reset what a run leaves behind.
class TestDbProductSchema : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;
    testsupport::ScriptedPresenter boxes;
    testsupport::EndProgramTrap trap;
    QTemporaryDir programDir;

    int run(const QString& commandLine) { return rsttest::RunTool(commandLine, &boxes); }
    QString log() const { return rsttest::RunLog(); }

private slots:
    void initTestCase()
    {
        qputenv("TAVRIN_RST_DIR", programDir.path().toLocal8Bit());
        // The tool works on copies in the temporary program directory, while Missing reads the
        // dictionary from the build directory.
        for (const char* name : {"TVNArchibusCompatibility.db", "TVNOrlithCompatibility.db"})
            QVERIFY(QFile::copy(QString(TAVRIN_BINARY_DIR) + "/bin/" + name, programDir.filePath(name)));
    }
    // Qt Test calls this after each data row, also after a failed one. The global form is deleted
    // and set to null so that the next run does not meet the old one; deleting a null pointer does
    // nothing.
    void cleanup()
    {
        delete gfrmSchemaUpdate;
        gfrmSchemaUpdate = nullptr;
        boxes.clear();
    }

    void freshProjectGetsTheProductSchema_data()
    {
        QTest::addColumn<int>("engine");
        QTest::newRow("SQLite") << 0;
        QTest::newRow("PostgreSQL") << 1;
    }
    void freshProjectGetsTheProductSchema()
    {
        QFETCH(int, engine);
        if (engine == 1 && !FixtureDb::postgresAvailable())
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        testsupport::FixtureOptions options;
        options.archibusOnly = true;
        FixtureDb db(engine ? DbEngine::PostgreSQL : DbEngine::SQLite, options);
        QVERIFY2(db.isValid(), qPrintable(db.errorText()));
        ::gsRegKey = "Software\\Halvern\\Tavrin";
        ::modRegfunctions::SetRegValue(::gsRegKey + "\\RST", "ARCHIBUSDBUID", db.user());
        const QString apj = rsttest::WriteProjectFile(env, db, engine ? "ARPG" : "AR");

        // Checks the starting point: with no product table registered, whatever is found later
        // came from the run.
        QCOMPARE(db.value("select count(*) from afm_tbls where table_name like 'tvn%'"), QString("0"));
        const int status = run("-s -av 12 -p '" + apj + "'");
        QVERIFY2(status == 0, qPrintable(log()));
        const QStringList missing = Missing(db);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
        // A missing or empty version converts to 0 and fails the check as well.
        QVERIFY(db.value("select tvn_cur_db_ver from afm_scmpref").toDouble() >= 123);
        QCOMPARE(db.value("select count(*) from tvn_status"), QString("13"));
        QCOMPARE(db.value("select count(*) from tvn_workview"), QString("4"));
        // A successful -s run must not stop at a message box.
        QVERIFY(boxes.shown.isEmpty());

        // Taken between the runs, so that registrations added twice would show as a higher count.
        const QString flds = db.value("select count(*) from afm_flds");
        QCOMPARE(run("-s -av 12 -p '" + apj + "'"), 0);
        // The first run logged its CREATE TABLE statements, so the checks below also need the log
        // to cover the latest run alone.
        const QString second = log();
        QVERIFY(second.contains("data already exists in it."));
        QVERIFY2(!second.contains("Insert Into") && !second.contains("CREATE TABLE") && !second.contains("ALTER TABLE"),
                 qPrintable(second));
        QCOMPARE(db.value("select count(*) from afm_flds"), flds);
    }

    void failedStatementMakesTheRunFail()
    {
        testsupport::FixtureOptions options;
        options.archibusOnly = true;
        FixtureDb db(DbEngine::SQLite, options);
        QVERIFY2(db.isValid(), qPrintable(db.errorText()));
        // The view takes the name of a product table, so the CREATE TABLE for it must fail while
        // the other tables can still be made.
        QVERIFY(db.exec("create view tvn_links as select 1 as link_id"));
        const QString apj = rsttest::WriteProjectFile(env, db, "BAD");
        // A single failed statement is enough for a nonzero exit status, even though the run
        // carries on to the end.
        QVERIFY(run("-s -av 12 -p '" + apj + "'") != 0);
        QVERIFY(log().contains("CREATE TABLE tvn_links"));
        // The rest of the product schema is there; a run after the view is
        // gone completes it.
        QCOMPARE(db.value("select count(*) from tvn_status"), QString("13"));
        QVERIFY(db.exec("drop view tvn_links"));
        // Same project file and same database: the second run has to find what is there and add
        // just what the first could not.
        QCOMPARE(run("-s -av 12 -p '" + apj + "'"), 0);
        QVERIFY(Missing(db).isEmpty());
    }
};

QTEST_MAIN(TestDbProductSchema)
#include "tst_db_productschema.moc"

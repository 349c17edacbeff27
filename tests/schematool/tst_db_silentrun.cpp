// A silent run of the schema tool over a project database, as a script runs
// it: tavrin_rst -s -p '<project file>', on SQLite and PostgreSQL.
#include "core/modRegfunctions.h"
#include "platform/ui.h"
#include "schematool/cDBado.h"
#include "schematool/cFile.h"
#include "schematool/frmSchemaUpdate.h"
#include "schematool/modSchemaUpdate.h"
#include "tests/schematool/RstRunSupport.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace rst;
using testsupport::DbEngine;
using testsupport::FixtureDb;

class TestDbSilentRun : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;
    testsupport::ScriptedPresenter boxes;
    testsupport::EndProgramTrap trap;
    QTemporaryDir programDir;

    // Runs the tool with the command line; its exit status.
    int run(const QString& commandLine) { return rsttest::RunTool(commandLine, &boxes); }
    QString log() const { return rsttest::RunLog(); }
    static void engines()
    {
        QTest::addColumn<int>("engine");
        QTest::newRow("SQLite") << 0;
        QTest::newRow("PostgreSQL") << 1;
    }

private slots:
    void initTestCase()
    {
        qputenv("TAVRIN_RST_DIR", programDir.path().toLocal8Bit());
        // The compatibility databases of the build, when there are any.
        for (const char* name : {"TVNArchibusCompatibility.db", "TVNOrlithCompatibility.db"}) {
            const QString built = QString(TAVRIN_BINARY_DIR) + "/bin/" + name;
            const QString here = programDir.filePath(name);
            if (!QFile::copy(built, here)) {
                QFile f(here);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
    }
    void cleanup()
    {
        delete gfrmSchemaUpdate;
        gfrmSchemaUpdate = nullptr;
        boxes.clear();
    }

    void updatesTheProject_data() { engines(); }
    void updatesTheProject()
    {
        QFETCH(int, engine);
        if (engine == 1 && !FixtureDb::postgresAvailable())
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        // 99 stands below the product's version as a number, above it as text.
        testsupport::FixtureOptions options;
        options.dbVersion = "99";
        FixtureDb db(engine ? DbEngine::PostgreSQL : DbEngine::SQLite, options);
        QVERIFY2(db.isValid(), qPrintable(db.errorText()));
        ::gsRegKey = "Software\\Halvern\\Tavrin";
        ::modRegfunctions::SetRegValue(::gsRegKey + "\\RST", "ARCHIBUSDBUID", db.user());
        const QString apj = rsttest::WriteProjectFile(env, db, engine ? "HQPG" : "HQ");
        const int status = run("-s -av 12 -p '" + apj + "'");
        QVERIFY2(status == 0, qPrintable(log()));
        const QString version = db.value("select tvn_cur_db_ver from afm_scmpref");
        // Guards the fault: compared as texts, "99" stayed.
        QVERIFY2(version.toDouble() >= 123, qPrintable(version));
        const QString text = log();
        for (const char* heading : {"Update Table of Tables Section ******************",
                                    "Update Table of Fields Section ******************",
                                    "Create Table Section*****************",
                                    "Populate Tables Section ******************",
                                    "Populate Other Tables Section ******************"})
            QVERIFY2(text.contains(QString(heading) + "\r\n\r\n"), heading);
        QVERIFY(text.contains("Procedure getRS - Success in running SQL statement\r\nSELECT * FROM AFM_SCMPREF"));
        QVERIFY(boxes.shown.isEmpty());
        // No password reaches the data source the run wrote.
        QFile ini(env.odbcIni());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().toLower().contains("pwd"));

        // A second run finds the version current and writes nothing more.
        QCOMPARE(run("-s -av 12 -p '" + apj + "'"), 0);
        QCOMPARE(db.value("select tvn_cur_db_ver from afm_scmpref"), version);
    }

    void missingVersionColumnIsAdded()
    {
        FixtureDb db(DbEngine::SQLite);
        QVERIFY2(db.isValid(), qPrintable(db.errorText()));
        QVERIFY(db.exec("create table afm_scmpref2 as select afm_db_version_num from afm_scmpref; drop table afm_scmpref;"
                        " alter table afm_scmpref2 rename to afm_scmpref"));
        const QString apj = rsttest::WriteProjectFile(env, db, "NOVER");
        // Step x alone: the version write itself adds the column.
        QCOMPARE(run("-s -av 12 -u x -p '" + apj + "'"), 0);
        QVERIFY(db.value("select tvn_cur_db_ver from afm_scmpref").toDouble() >= 123);
        QVERIFY(log().contains(QRegularExpression("ALTER TABLE afm_scmpref ADD\\b.*tvn_cur_db_ver",
                                                  QRegularExpression::CaseInsensitiveOption)));
    }

    void badTargets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing project file") << "missing";
        QTest::newRow("project file without a section") << "nosection";
        QTest::newRow("data source that does not exist") << "nodsn";
        QTest::newRow("project file without its engine") << "noengine";
        QTest::newRow("engine the tool cannot update") << "badengine";
        QTest::newRow("not an ARCHIBUS database") << "foreign";
    }
    void badTargets()
    {
        QFETCH(QString, kind);
        QString apj;
        QString foreignFile;
        if (kind == "missing") {
            apj = env.root() + "/no-such/x-y.apj";
        } else if (kind == "nosection") {
            apj = env.writeFile("bad/nosection.apj", "Title=Nothing\r\nDatabase Engine Type=SQLite\r\n");
        } else if (kind == "noengine") {
            apj = env.writeFile("bad/noengine.apj", "[HQ]\r\nDatabase Name=hq.db\r\n");
        } else if (kind == "badengine") {
            apj = env.writeFile("bad/badengine.apj", "[HQ]\r\nDatabase Engine Type=Oracle\r\nDatabase Engine=Single-User\r\n");
        } else if (kind == "nodsn") {
            apj = env.writeFile("bad/nodsn.apj", "[GONE]\r\nDatabase Engine Type=Oracle\r\nDatabase Engine=Multi-User\r\n");
        } else {
            foreignFile = env.root() + "/bad/other.db";
            QDir().mkpath(env.root() + "/bad");
            QVERIFY(QProcess::execute("sqlite3", {foreignFile, "create table notes (id integer, body text)"}) == 0);
            apj = env.writeFile("bad/other.apj", ("[OTHER]\r\nDatabase Engine Type=SQLite\r\nDatabase Engine=Single-User\r\n"
                                                  "Database Directory=" + env.root() + "/bad\r\nDatabase Name=other.db\r\n")
                                                     .toUtf8());
        }
        // A silent run never waits, ends with a non-zero status and says why in the log.
        QCOMPARE(run("-s -av 12 -p '" + apj + "'"), 1);
        QVERIFY2(log().contains("Target skipped: "), qPrintable(log()));
        QVERIFY(log().contains("The update finished with errors"));
        if (kind == "missing") {
            QVERIFY(boxes.texts().join("\n").contains("Unable to find the database engine"));
            QVERIFY(boxes.texts().contains("The Path or Filename for the Project or Schema was not found."));
            QVERIFY(log().contains("Unable to find the database engine"));
        }
        if (kind == "foreign") {
            QProcess p;
            p.start("sqlite3", {foreignFile, ".tables"});
            QVERIFY(p.waitForFinished());
            QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).simplified(), QString("notes"));  // nothing written
            QVERIFY(boxes.texts().join("\n").contains("is not an ARCHIBUS project database"));
        }
    }

    void schemaDatabaseAlone()
    {
        // A silent start with only a schema path updates the schema database
        // alone, through the temporary data source, which is removed after.
        FixtureDb schema(DbEngine::SQLite);
        QVERIFY2(schema.isValid(), qPrintable(schema.errorText()));
        const int status = run("-s -av 12 -m '" + schema.databaseFile() + "'");
        QVERIFY2(status == 0, qPrintable(log()));
        QVERIFY(boxes.texts().contains("Database not connected."));  // Afm12_Schema is not there
        QFile ini(env.odbcIni());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("ZT_Schema_TempDSN"));
        QVERIFY(!log().contains("Update Table of Tables Section"));  // no dictionary step on the schema database
    }

    void orlithVersionRow()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("web.db");
        QVERIFY(QProcess::execute("sqlite3", {file, "create table tvn_schema_pref (tvn_app_min_version varchar(10), "
                                                    "orlith_cur_db_ver varchar(10))"}) == 0);
        modSchemaUpdate::ResetGlobals();
        ConnectSettings s;
        s.path = file.left(file.size() - 3) + ".db";
        goTargetDB = std::make_shared<cDBado>(s);
        QCOMPARE(goTargetDB->iError, qint16(0));
        gbOrlithDB = true;
        gsNewDBVersion = "2.1'b";
        modSchemaUpdate::WriteVersion();
        gsCurDBVersion = "2.1'b";
        gsNewDBVersion = "2.1'c";
        modSchemaUpdate::WriteVersion();
        goTargetDB.reset();
        QProcess p;
        p.start("sqlite3", {file, "select * from tvn_schema_pref"});
        QVERIFY(p.waitForFinished());
        // Guards the fault: the second value went in bare, so a version that is
        // not a number broke the insert.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString("2.1'b|2.1'c"));
    }

    void silentWithoutTarget()
    {
        QCOMPARE(run("-s -av 12"), 1);
        QCOMPARE(boxes.texts(), QStringList{"A project or schema path must be specified in silent mode."});
        QCOMPARE(boxes.last().title, QString("TVN Remote Schema Tool"));
        boxes.clear();
        QCOMPARE(run("-s -av 12 -p 'ALL'"), 1);
        QCOMPARE(boxes.texts(), QStringList{"A project or schema path must be specified in silent mode."});
    }
};

QTEST_MAIN(TestDbSilentRun)
#include "tst_db_silentrun.moc"

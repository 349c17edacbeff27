// A silent run of the schema tool over a project database, as a script runs
// it: tavrin_rst -s -p '<project file>', on SQLite and PostgreSQL.
#include "core/modOdbcDsnRegEntry.h"
#include "core/modRegfunctions.h"
#include "platform/folders.h"
#include "platform/odbc.h"
#include "platform/odbcdsn.h"
#include "platform/odbcrecords.h"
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

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <memory>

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
    // An ARCHIBUS project without the product schema, which the run then adds.
    static std::unique_ptr<FixtureDb> archibusProject(int engine)
    {
        testsupport::FixtureOptions options;
        options.archibusOnly = true;
        auto db = std::make_unique<FixtureDb>(engine ? DbEngine::PostgreSQL : DbEngine::SQLite, options);
        ::gsRegKey = "Software\\Halvern\\Tavrin";
        ::modRegfunctions::SetRegValue(::gsRegKey + "\\RST", "ARCHIBUSDBUID", db->user());
        ::modRegfunctions::SetRegValue(::gsRegKey + "\\RST", "LockTimeout", "30");
        return db;
    }
    // A second session on the database that holds what the update must write,
    // as a user editing requests does: rows of WR on PostgreSQL (which the
    // added columns wait for), the database file on SQLite.
    static std::shared_ptr<platform::odbc::Connection> holdLock(const FixtureDb& db)
    {
        platform::odbc::Error e;
        auto other = platform::odbc::Connection::open(db.odbcConnectString(), e);
        if (!other || !other->begin(e)
            || !other->execute(db.engine() == DbEngine::PostgreSQL ? "UPDATE wr SET wr_id = wr_id WHERE wr_id < 0"
                                                                   : "UPDATE afm_tbls SET title = title",
                               e))
            qWarning() << "the lock could not be taken:" << e.text();
        return other;
    }
    static void releaseLock(const std::shared_ptr<platform::odbc::Connection>& other)
    {
        platform::odbc::Error e;
        if (other)
            other->finish(false, e);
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
        // Checked by key: the file also holds temporary folder names, whose random letters can spell "pwd".
        const QString iniText = QString::fromUtf8(ini.readAll());
        static const QRegularExpression passwordKey(QStringLiteral("^\\s*(pwd|password)\\s*="),
                                                    QRegularExpression::CaseInsensitiveOption
                                                        | QRegularExpression::MultilineOption);
        QVERIFY2(!iniText.contains(passwordKey), qPrintable(iniText));
        // The project's data source is the one the main program writes when it opens the project:
        // without it a run of the tool left SQLite's without step-wise reading.
        const QString dsn = engine ? "AFM12_HQPG" : "AFM12_HQ";
        const QString type = engine ? "PostgreSQL" : "SQLite";
        const QString mode = engine ? "Multi-User" : "Single-User";
        const QFileInfo file(db.databaseFile());
        const QString name = engine ? db.databaseName() : file.fileName();
        const QString written = ::modOdbcDsnRegEntry::AttributeText({"12", dsn, file.path(), type, mode, "", db.serverName(), name});
        QVERIFY(!written.isEmpty());
        for (const auto& [key, value] : platform::odbc::splitAttributes(written))
            if (key != QLatin1String("DSN"))
                QCOMPARE(platform::odbc::userDataSourceValue(dsn, key), value);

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

    // A target whose update did not complete keeps its schema version, and
    // each failed statement counts once.
    void versionOnlyAfterACompleteUpdate_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("fault");
        for (int engine : {0, 1}) {
            const char* name = engine ? "PostgreSQL" : "SQLite";
            QTest::addRow("%s: a product table cannot be created", name) << engine << "table";
            QTest::addRow("%s: a field cannot be registered", name) << engine << "field";
        }
    }
    void versionOnlyAfterACompleteUpdate()
    {
        QFETCH(int, engine);
        QFETCH(QString, fault);
        if (engine == 1 && !FixtureDb::postgresAvailable())
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        const auto db = archibusProject(engine);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        QString error;
        if (fault == "table")
            QVERIFY2(db->exec("create view tvn_ptcom as select 'x' as com_id", &error), qPrintable(error));
        else if (engine == 0)
            QVERIFY2(db->exec("create trigger refuse_field before insert on afm_flds when new.table_name = 'wr' and "
                              "new.field_name = 'tvn_notes' begin select raise(abort, 'refused'); end",
                              &error),
                     qPrintable(error));
        else
            QVERIFY2(db->exec("create function refuse_field() returns trigger language plpgsql as $$ begin if "
                              "new.table_name = 'wr' and new.field_name = 'tvn_notes' then raise exception 'refused'; "
                              "end if; return new; end $$; create trigger refuse_field before insert on afm_flds for "
                              "each row execute function refuse_field()",
                              &error),
                     qPrintable(error));
        const QString apj = rsttest::WriteProjectFile(env, *db, engine ? "HALFPG" : "HALF");
        QCOMPARE(run("-s -av 12 -p '" + apj + "'"), 1);
        // Guards the fault: the version was written all the same, and the main
        // program took the half-updated database as up to date.
        QCOMPARE(db->value("select tvn_cur_db_ver from afm_scmpref"), QString());
        QVERIFY(log().contains("was not written: not every step of this update succeeded."));
        // Guards the fault: the failed statement was counted again for its step.
        QVERIFY2(log().contains("The update finished with errors: 1 target(s) not updated, 1 statement(s) failed."),
                 qPrintable(log().right(600)));

        // Once the fault is gone, the next run completes and writes the version.
        QVERIFY(db->exec(fault == "table" ? "drop view tvn_ptcom"
                         : engine == 0    ? "drop trigger refuse_field"
                                          : "drop trigger refuse_field on afm_flds"));
        QCOMPARE(run("-s -av 12 -p '" + apj + "'"), 0);
        QVERIFY(db->value("select tvn_cur_db_ver from afm_scmpref").toDouble() >= 123);
    }

    void stopsAtALockTimeout_data() { engines(); }
    void stopsAtALockTimeout()
    {
        QFETCH(int, engine);
        if (engine == 1 && !FixtureDb::postgresAvailable())
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        const auto db = archibusProject(engine);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        ::modRegfunctions::SetRegValue(::gsRegKey + "\\RST", "LockTimeout", "1");
        const QString apj = rsttest::WriteProjectFile(env, *db, engine ? "LOCKPG" : "LOCK");
        const auto other = holdLock(*db);
        QVERIFY(other);
        QElapsedTimer clock;
        clock.start();
        const int status = run("-s -av 12 -p '" + apj + "'");
        releaseLock(other);
        // Guards the fault: the run waited for the lock without end.
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(status, 1);
        const QString text = log();
        QVERIFY2(text.contains("longer than the lock timeout of 1 second(s)"), qPrintable(text.right(1500)));
        QVERIFY(text.contains("Target stopped: Project " + apj + ": "));
        if (engine == 1)
            QVERIFY(text.contains("Create and Alter Table: the statement ALTER TABLE wr ADD COLUMN"));
        QCOMPARE(db->value("select tvn_cur_db_ver from afm_scmpref"), QString());
    }

    // The log is written as the run goes: a run killed while it waits for a
    // lock leaves what it did. (How the log is written is the same on every
    // engine; SQLite's file lock makes the run wait.)
    void killedRunLeavesItsLog()
    {
        const auto db = archibusProject(0);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        ::modRegfunctions::SetRegValue(::gsRegKey + "\\RST", "LockTimeout", "120");
        const QString apj = rsttest::WriteProjectFile(env, *db, "KILLED");
        const QString logFile = programDir.filePath("RSTUpdate.log");
        QFile::remove(logFile);
        const auto other = holdLock(*db);
        QVERIFY(other);
        QProcess tool;
        tool.start(QString(TAVRIN_BINARY_DIR) + "/bin/tavrin_rst", {"-s", "-av", "12", "-p", apj});
        QVERIFY(tool.waitForStarted());
        QString text;
        for (QDeadlineTimer wait(60000); !wait.hasExpired() && !text.contains("Update Table of Tables Section");
             QThread::msleep(100))
            cFile::getFile(logFile, text);
        tool.kill();
        tool.waitForFinished();
        releaseLock(other);
        // Guards the fault: the log was written only at the end of the run, so
        // a killed run left none.
        QVERIFY2(text.contains("Update Table of Tables Section ******************"), qPrintable(text.right(500)));
        QVERIFY(text.contains("Procedure getRS - Success in running SQL statement\r\nSELECT * FROM AFM_SCMPREF"));
    }

    // A damaged table of fields stops the target before any table is made,
    // and the message names the damage.
    void unreadableFieldDictionaryStopsTheTarget()
    {
        const auto db = archibusProject(0);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        const qint64 pageSize = db->value("pragma page_size").toLongLong();
        const qint64 root = db->value("select rootpage from sqlite_master where name = 'afm_flds'").toLongLong();
        QVERIFY(pageSize > 0 && root > 1);
        {
            QFile file(db->databaseFile());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek((root - 1) * pageSize));
            file.write(QByteArray(int(pageSize), char(0xff)));
        }
        const QString apj = rsttest::WriteProjectFile(env, *db, "DAMAGED");
        QCOMPARE(run("-s -av 12 -p '" + apj + "'"), 1);
        const QString shown = boxes.texts().join("\n");
        QVERIFY2(shown.contains("Unable to Update Table of Fields"), qPrintable(shown));
        QVERIFY2(shown.contains("AFM_FLDS cannot be read: ") && shown.contains("malformed"), qPrintable(shown));
        // Guards the fault: the run went on creating and altering tables it
        // could not register.
        QVERIFY(!log().contains("Create Table Section"));
        QVERIFY(log().contains("Target stopped: Project " + apj + ": Update Table of Fields: AFM_FLDS cannot be read"));
    }

    void schemaDatabaseWithoutProductTables()
    {
        testsupport::FixtureOptions options;
        options.archibusOnly = true;
        FixtureDb schema(DbEngine::SQLite, options);
        QVERIFY2(schema.isValid(), qPrintable(schema.errorText()));
        const int status = run("-s -av 12 -m '" + schema.databaseFile() + "'");
        // Guards the fault: the stored CREATE INDEX on tvn_search failed on
        // every schema database, so every -m run reported a failure.
        QVERIFY2(status == 0, qPrintable(log()));
        QVERIFY(log().contains("Stored statements for the table tvn_search were not run: the database has no such table."));
        QVERIFY(!log().contains("Error in Procedure ExecuteSQLStrings"));
    }

    // Where the run log cannot be written beside the program it goes to the
    // user's folder; a run that can keep no log at all never reports success.
    void logBesideTheProgramOrTheUsersFolder_data()
    {
        QTest::addColumn<bool>("usersFolderWritable");
        QTest::addColumn<int>("status");
        QTest::newRow("program folder not writable") << true << 0;
        QTest::newRow("neither folder writable") << false << 1;
    }
    void logBesideTheProgramOrTheUsersFolder()
    {
        QFETCH(bool, usersFolderWritable);
        QFETCH(int, status);
        FixtureDb db(DbEngine::SQLite);
        QVERIFY2(db.isValid(), qPrintable(db.errorText()));
        const QString apj = rsttest::WriteProjectFile(env, db, "FOLDERS");
        // A folder in the place of the log file stands for a folder that
        // cannot be written (the tests run with rights that ignore modes).
        const QString besideProgram = programDir.filePath("RSTUpdate.log");
        const QString usersLog = QDir(platform::appDataDir()).filePath("RSTUpdate.log");
        QFile::remove(besideProgram);
        QFile::remove(usersLog);
        QVERIFY(QDir().mkpath(besideProgram));
        if (!usersFolderWritable)
            QVERIFY(QDir().mkpath(usersLog));
        const int got = run("-s -av 12 -p '" + apj + "'");
        QDir(besideProgram).removeRecursively();
        // Guards the fault: the log was lost and the run still exited 0.
        QCOMPARE(got, status);
        if (usersFolderWritable) {
            QCOMPARE(cDBado::LogFilePath(), usersLog);
            QString text;
            QVERIFY(cFile::getFile(usersLog, text));
            QVERIFY2(text.startsWith("The folder " + QDir::toNativeSeparators(programDir.path())
                                     + " cannot be written: the run log is written to " + QDir::toNativeSeparators(usersLog)),
                     qPrintable(text.left(300)));
            QVERIFY(text.contains("Update Table of Fields Section"));
            QFile::remove(usersLog);
        } else {
            QDir(usersLog).removeRecursively();
        }
    }

    // The tool itself, started as a script on a machine without a display
    // starts it: it updates its target, writes its log, exits 0 and prints
    // nothing on the error output. Guards two faults: without a display the
    // run aborted (could not connect to display, no log), and a run of the
    // schema database printed "Database not connected." for the data source
    // it tries before the temporary one, though the run succeeded.
    void runsWithoutADisplay_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("schemaDatabase");
        QTest::newRow("project on SQLite") << 0 << false;
        QTest::newRow("project on PostgreSQL") << 1 << false;
        QTest::newRow("schema database") << 0 << true;
    }
    void runsWithoutADisplay()
    {
        QFETCH(int, engine);
        QFETCH(bool, schemaDatabase);
        if (engine == 1 && !FixtureDb::postgresAvailable())
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        const auto db = archibusProject(engine);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        QStringList arguments = {"-s", "-av", "12"};
        if (schemaDatabase)
            arguments << "-m" << db->databaseFile();
        else
            arguments << "-p" << rsttest::WriteProjectFile(env, *db, engine ? "NODISPLAYPG" : "NODISPLAY");
        const QString logFile = programDir.filePath("RSTUpdate.log");
        QFile::remove(logFile);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        // The user's runtime folder, as a login gives it (without it Qt
        // itself warns on the error output that it makes one).
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QString(TAVRIN_BINARY_DIR) + "/bin/tavrin_rst", arguments);
        QVERIFY(tool.waitForFinished(90000));
        const QString errors = QString::fromLocal8Bit(tool.readAllStandardError());
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, qPrintable(errors));
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        QString text;
        QVERIFY(cFile::getFile(logFile, text));
        QVERIFY2(text.contains(schemaDatabase ? "Populate Tables Section ******************"
                                              : "Update Table of Fields Section ******************"),
                 qPrintable(text.left(500)));
        if (!schemaDatabase)
            QVERIFY(db->value("select tvn_cur_db_ver from afm_scmpref").toDouble() >= 123);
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

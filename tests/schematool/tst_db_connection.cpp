// The schema tool's connection layer on a real database: statement lists and
// their log entries, recordsets with filter, immediate and batch writes, the
// catalogue, a failed open, and the run log file. Also the connection
// strings of the engines that are only text here.
#include "schematool/cDBado.h"
#include "schematool/cFile.h"
#include "schematool/modSchemaUpdate.h"
#include "schematool/modZTQ.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QtTest>
#include <memory>

using namespace rst;
using testsupport::DbEngine;
using testsupport::FixtureDb;

// Drives cDBado over real databases that initTestCase makes once and the data-driven tests share;
// the row's engine number picks the database, and a PostgreSQL row is skipped when no server is
// available. What the tool does through its own connection is read back through the fixture's
// query functions, so the tool's log and the real table contents are checked against each other.
// Tests that write start by dropping their own table, which keeps them independent of each other's
// order. The connection string tests compare text built from made-up settings.
class TestDbConnection : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;
    // Members are built in the order written, so the environment exists before the presenter and
    // the trap, and is torn down after them and the databases.
    testsupport::ScriptedPresenter boxes;
    testsupport::EndProgramTrap trap;
    // Slot 0 is SQLite and slot 1 PostgreSQL, the same numbers that engines() hands out. Slot 1
    // stays null when there is no PostgreSQL server.
    std::unique_ptr<FixtureDb> dbs[2];
    QTemporaryDir programDir;

    // Null tells the calling test to skip. The test has to do that itself, because a Qt Test skip
    // leaves just the function it is written in.
    FixtureDb* fixture()
    {
        QFETCH(int, engine);
        if (engine == 1 && !FixtureDb::postgresAvailable())
            return nullptr;
        return dbs[engine].get();
    }
    static void engines()
    {
        QTest::addColumn<int>("engine");
        QTest::newRow("SQLite") << 0;
        QTest::newRow("PostgreSQL") << 1;
    }
    // The server, the passwords and the Orlith login keep their defaults; the connect string from
    // the fixture goes in as the path.
    static ConnectSettings settingsFor(const FixtureDb& db)
    {
        ConnectSettings s;
        s.path = db.connectString();
        s.file = db.databaseName();
        s.engine = db.engineCode();
        s.archibusUser = db.user();
        return s;
    }

private slots:
    void initTestCase()
    {
        // Set before ResetGlobals and before the first cDBado, so whatever reads the variable from
        // here on sees the temporary directory.
        qputenv("TAVRIN_RST_DIR", programDir.path().toLocal8Bit());
        modSchemaUpdate::ResetGlobals();
        dbs[0] = std::make_unique<FixtureDb>(DbEngine::SQLite);
        // A failure here ends initTestCase, and Qt Test then runs none of the tests, so they can
        // use dbs[0] without a null check.
        QVERIFY2(dbs[0]->isValid(), qPrintable(dbs[0]->errorText()));
        if (FixtureDb::postgresAvailable()) {
            dbs[1] = std::make_unique<FixtureDb>(DbEngine::PostgreSQL);
            QVERIFY2(dbs[1]->isValid(), qPrintable(dbs[1]->errorText()));
        }
    }

    void statementLists_data() { engines(); }
    void statementLists()
    {
        FixtureDb* db = fixture();
        if (!db)
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        db->exec("drop table if exists t_list");
        cDBado c(settingsFor(*db));
        QCOMPARE(c.iError, qint16(0));
        // Splits at each bar into six pieces: four statements and two blanks, one between the
        // first two statements and one after the last bar.
        const bool ok = c.ExecuteSQLStrings(
            "create table t_list (a varchar(10), b integer) |  | insert into t_list values ('a', 1)|"
            "insert into no_such_table values (1)| insert into t_list values ('b', 2) |");
        QVERIFY(!ok);  // one piece failed, the later ones still ran
        QCOMPARE(db->query("select a from t_list order by a"), (QStringList{"a", "b"}));
        const QString log = c.LogText();
        // The create and the two inserts into t_list make three successes; the insert into
        // no_such_table is the fourth statement.
        QCOMPARE(log.count("Procedure ExecuteSQLStrings - Success in running SQL statement:\r\n"), 3);
        QVERIFY(log.contains("Error in Procedure ExecuteSQLStrings\r\nError SQL: insert into no_such_table values (1)\r\n"
                             "Error Number: -2147467259\r\nError Source: "));
        // The source and description texts come from the driver and differ by engine, so just
        // their labels are checked.
        QVERIFY(log.contains("\r\nError Description: "));
        QVERIFY(!log.contains("Success in running SQL statement:\r\n\r\n"));  // no entry for a blank piece
        // A null string holds no statement, and a list with nothing to run counts as success.
        QVERIFY(c.ExecuteSQLStrings(QString()));

        // A failing foreign key gets its note.
        c.ExecuteSQLStrings("ALTER TABLE t_list ADD CONSTRAINT fk_x FOREIGN KEY (zz) REFERENCES nowhere (zz)");
        QVERIFY(c.LogText().contains("An attempt was made to create the foreign key, but it failed.\r\n"
                                     "There is more than one possible cause: \r\n"));

        // Kept to show that a blank statement adds nothing to the log and does not turn the status
        // to false.
        const QString before = c.LogText();
        bool status = true;
        c.executeSQL("   ", &status);
        QVERIFY(status);
        QCOMPARE(c.LogText(), before);
        c.executeSQL("update t_list set b = 3 where a = 'a'", &status);
        QVERIFY(status);
        // This entry differs from the one of ExecuteSQLStrings: there is no colon, and the
        // statement stands on a line of its own.
        QVERIFY(c.LogText().endsWith("Procedure executeSQL - Success in running SQL statement\r\n"
                                     "update t_list set b = 3 where a = 'a'\r\n\r\n"));
        c.executeSQL("update nowhere set x = 1", &status);
        QVERIFY(!status);
        // The count runs across both methods: the insert into no_such_table, the foreign key and
        // the update of nowhere. Blank statements do not add to it.
        QCOMPARE(c.FailedStatements(), 3);
    }

    void recordsets_data() { engines(); }
    void recordsets()
    {
        FixtureDb* db = fixture();
        if (!db)
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        db->exec("drop table if exists t_rs");
        db->exec("create table t_rs (code varchar(10) not null primary key, qty integer, note varchar(40))");
        db->exec("insert into t_rs values ('A1', 1, 'first'), ('B2', 2, null), ('C3', 3, 'third')");
        cDBado c(settingsFor(*db));

        bool ok = false;
        RecordsetPtr rs = c.getRS("select * from t_rs order by code", false, &ok);
        QVERIFY(ok);
        QCOMPARE(rs->RecordCount(), 3);
        // The order by code makes the second row B2, the one with the null note and a quantity of
        // 2.
        rs->MoveNext();
        QVERIFY(IsNull(rs->Value("note")));  // NULL stays apart from ""
        // Field names are found whatever their case: the column was created as qty.
        QCOMPARE(rs->Value("QTY").toInt(), 2);
        // Of 'first', null and 'third' just the last contains "ird", so the condition has to match
        // inside the text and ignore case. The filter also moves the current row to the match.
        rs->setFilter("note " + rst::modZTQ::SqlCondition(QVariant("IRD")));
        QCOMPARE(rs->RecordCount(), 1);
        QCOMPARE(rs->Value("code").toString(), QString("C3"));
        QVERIFY(rst::modZTQ::FieldTypeInfo(rs->Fields("note")).contains("string"));
        QVERIFY_THROWS_EXCEPTION(AdoError, rs->setValue("note", "x"));  // read-only
        // closeRS also clears the caller's pointer, which the next check relies on.
        c.closeRS(rs);
        QVERIFY(!rs);

        // A batch recordset: every change goes out with one UpdateBatch.
        RecordsetPtr batch = c.getURSBatch("select * from t_rs", &ok);
        QVERIFY(ok);
        // The filter serves as the way to reach a row: with one match left, that row is the
        // current one for the edits that follow.
        batch->setFilter("code = 'B2'");
        // The apostrophe must reach the table as data and not end the SQL text early.
        rst::modZTQ::SetFieldValue(batch->Fields("note"), QVariant("it's second"));
        // Text given to an integer field keeps its leading number: "20 pieces" is stored as 20.
        rst::modZTQ::SetFieldValue(batch->Fields("qty"), QVariant("20 pieces"));
        batch->Update();
        batch->setFilter("code = 'A1'");
        batch->Delete();
        // Lifts the filter, so the new row is not added under a condition that it fails.
        batch->setFilter("");
        batch->AddNew();
        rst::modZTQ::SetFieldValue(batch->Fields("code"), QVariant("D4"));
        rst::modZTQ::SetFieldValue(batch->Fields("qty"), Null());
        rst::modZTQ::SetFieldValue(batch->Fields("note"), QVariant(""));
        batch->Update();
        // The fixture reads past the recordset, so it shows what the database holds and not the
        // pending edits.
        QCOMPARE(db->query("select code from t_rs order by code"), (QStringList{"A1", "B2", "C3"}));  // nothing sent yet
        batch->UpdateBatch();
        // One call sends the update of B2, the delete of A1 and the insert of D4; C3 was not
        // touched and stays as it was.
        QCOMPARE(db->query("select code, qty, note from t_rs order by code"),
                 (QStringList{"B2|20|it's second", "C3|3|third", "D4||"}));
        // The joined text above shows NULL and "" alike. This count proves that the empty note was
        // stored as NULL.
        QCOMPARE(db->value("select count(*) from t_rs where note is null and code = 'D4'"), QString("1"));
        c.closeRS(batch);

        // An updatable recordset writes each row at Update.
        RecordsetPtr live = c.getRS("select * from t_rs where code = 'C3'", true, &ok);
        QVERIFY(ok);
        // Row C3 came through the batch unchanged, so this part builds on the one before it.
        live->setValue("qty", 33);
        live->Update();
        QCOMPARE(db->value("select qty from t_rs where code = 'C3'"), QString("33"));
        c.closeRS(live);

        // A failed open returns a closed recordset and logs the error.
        RecordsetPtr bad = c.getFRS("select * from no_such_table", &ok);
        QVERIFY(!ok);
        // The pointer itself is not null after a failed open; it is the use of the closed
        // recordset that throws.
        QVERIFY_THROWS_EXCEPTION(AdoError, bad->IsEOF());
        QVERIFY(c.LogText().contains("Error in Procedure getFRS\r\nError SQL: select * from no_such_table\r\n"));
    }

    void catalogue_data() { engines(); }
    void catalogue()
    {
        FixtureDb* db = fixture();
        if (!db)
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        cDBado c(settingsFor(*db));
        // Upper and lower case names are both used for tables and fields, since a lookup must not
        // depend on how the engine stores them.
        QVERIFY(c.DoesTableExist("AFM_SCMPREF"));
        QVERIFY(c.DoesTableExist("wr"));
        QVERIFY(!c.DoesTableExist("no_such_table"));
        QVERIFY(c.DoesFieldExist("WR", "WR_ID"));
        QVERIFY(!c.DoesFieldExist("WR", "no_such_column"));
        RecordsetPtr keys = c.openSchemaPrimaryKeys("wr");
        QVERIFY(!keys->IsEOF());
        QCOMPARE(TextOf(keys->Value("COLUMN_NAME")).toLower(), QString("wr_id"));
    }

    void transactions_data() { engines(); }
    void transactions()
    {
        FixtureDb* db = fixture();
        if (!db)
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        db->exec("drop table if exists t_tx");
        db->exec("create table t_tx (a integer)");
        cDBado c(settingsFor(*db));
        bool ok = false;
        // This call commits by itself: its row is still there after the rollback further down.
        c.executeSQLtrans("insert into t_tx values (1)", &ok);
        QVERIFY(ok);
        QVERIFY(c.LogText().contains("Procedure executeSQLtrans - Success in running SQL statement\r\n"));
        c.executeSQLtrans("insert into no_such_table values (1)", &ok);
        QVERIFY(!ok);
        QVERIFY(c.beginTrans());
        // The platform knows of the transaction: without it the window's events
        // ran inside it (platform::yield), as if none were open.
        QCOMPARE(platform::odbc::Connection::openTransactions(), 1);
        // Runs inside the open transaction, so the rollback takes row 2 away and leaves row 1.
        c.executeSQL("insert into t_tx values (2)");
        QVERIFY(c.rollbackTrans());
        QCOMPARE(platform::odbc::Connection::openTransactions(), 0);
        QCOMPARE(db->query("select a from t_tx"), QStringList{"1"});
    }

    void failedOpenGoesOn()
    {
        // Drops boxes left by earlier tests, as the list is compared as a whole below.
        boxes.clear();
        ConnectSettings s;
        s.path = "ODBC;NoSuchDataSource";
        s.engine = "SQLITE";
        cDBado c(s);
        // The constructor does not throw on a failed open. It leaves the error in iError and
        // sError, shows one box, and the object can still be asked for its state.
        QVERIFY(c.iError != 0);
        QVERIFY(!c.sError.isEmpty());
        QVERIFY(!c.getDBConnectedStatus());
        QCOMPARE(boxes.texts(), QStringList{"Database not connected."});
        QCOMPARE(boxes.last().title, QString("Error."));
    }

    void runLogReplacedThenAppended()
    {
        // Earlier tests in this process have released connections too. The reset starts a new run,
        // whose first written log replaces the file while later ones are appended.
        gRunOutcome = RunOutcome();
        const QString path = cDBado::LogFilePath();
        QVERIFY(cFile::setFile(path, "old run"));
        {
            ConnectSettings s = settingsFor(*dbs[0]);
            cDBado first(s);
            first.statusLogSet("first target\r\n");
            // Destroyed before first, because locals go in reverse order. The empty log must
            // therefore neither write nor use up the one replacement of the file.
            cDBado empty(s);  // an empty log writes nothing
        }
        {
            cDBado second(settingsFor(*dbs[0]));
            // A Cyrillic letter, which would be lost if the text passed through a Latin-1 encoding
            // on its way to the file.
            second.statusLogSet("second target \u0416\r\n");
        }
        QString text;
        QVERIFY(cFile::getFile(path, text));
        // Guards the fault: each release replaced the file, keeping only the last target.
        QCOMPARE(text, QString("first target\r\nsecond target \u0416\r\n"));
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The length is given because the literal contains zero bytes, at which a plain C string
        // would end.
        QCOMPARE(raw.read(4), QByteArray("f\0i\0", 4));  // UTF-16LE, no byte-order mark
    }

    void connectionStrings_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("orlith");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("marker");
        // The file extension decides before the engine does: ORACLE is set here, yet the Jet
        // provider is expected.
        QTest::newRow("mdb, lower-case extension") << "C:\\Tavrin\\TVNArchibusCompatibility.mdb" << "ORACLE" << false
                                                   << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Tavrin\\TVNArchibusCompatibility.mdb;"
                                                   << "";
        QTest::newRow("compatibility database file") << "/opt/tavrin/TVNArchibusCompatibility.db" << "ORACLE" << false
                                                     << "Driver=SQLite3;Database=/opt/tavrin/TVNArchibusCompatibility.db;NoCreat=1;"
                                                     << "";
        // A data source with "schema" in its name gets the fixed database schema.db and the
        // built-in user, whatever file and engine are set.
        QTest::newRow("schema in any case") << "ODBC;Afm12_SCHEMA" << "MSSQL" << false
                                            << "PROVIDER=MSDASQL.1;DATABASE=schema.db;UID=afm;PWD=;DSN=Afm12_SCHEMA" << "";
        // The one row that expects a marker beside the string.
        QTest::newRow("oracle") << "ODBC;AFM12_HQ" << "ORACLE" << false
                                << "Provider=MSDAORA.1;Data Source=srv;User Id=abuser;Password=abpwd;" << "ORACLE";
        QTest::newRow("sql server, orlith login") << "ODBC;AFM12_HQ" << "MSSQL" << true
                                                  << "Provider=sqloledb.1;Data Source=srv;Initial Catalog=hqdb;User Id=oruser;Password=orpwd;"
                                                  << "";
        // No login and no database go into this string, although the settings hold both.
        QTest::newRow("orlith on sybase") << "ODBC;WEB" << "SYB_MU" << true << "PROVIDER=MSDASQL.1;DSN=WEB;" << "";
        QTest::newRow("archibus on sybase") << "ODBC;AFM12_HQ" << "ASA_A" << false
                                            << "PROVIDER=MSDASQL.1;DATABASE=hqdb;UID=afm;PWD=;DSN=AFM12_HQ" << "";
        QTest::newRow("sqlite project") << "ODBC;AFM12_HQ" << "SQLITE" << false << "DSN=AFM12_HQ;UID=abuser;PWD=abpwd;" << "";
    }
    void connectionStrings()
    {
        QFETCH(QString, path);
        QFETCH(QString, engine);
        QFETCH(bool, orlith);
        QFETCH(QString, expected);
        QFETCH(QString, marker);
        // Each setting has a value of its own, so a string built from the wrong one shows at once.
        ConnectSettings s;
        s.path = path;
        s.file = "hqdb";
        s.engine = engine;
        s.server = "srv";
        s.orlith = orlith;
        s.archibusUser = "abuser";
        s.archibusPassword = "abpwd";
        s.orlithUser = "oruser";
        s.orlithPassword = "orpwd";
        s.builtInUser = "afm";
        QString gotMarker;
        QCOMPARE(cDBado::ConnectionString(s, &gotMarker), expected);
        QCOMPARE(gotMarker, marker);
        cDBado c(s, false);
        QCOMPARE(c.bODBCconnection, path.startsWith("ODBC"));
        // mid(5) cuts off "ODBC;", so "ODBC;WEB" leaves "WEB"; a file path leaves nothing.
        QCOMPARE(c.sODBCDBPath, path.startsWith("ODBC") ? path.mid(5) : QString());
    }

    void driverStrings()
    {
        // The provider of ODBC sources goes; empty pairs go.
        QCOMPARE(cDBado::DriverConnectString("PROVIDER=MSDASQL.1;DATABASE=hq;UID=afm;PWD=;DSN=AFM12_HQ"),
                 QString("DATABASE=hq;UID=afm;DSN=AFM12_HQ;"));
        // A string with nothing to remove comes back as it was, without a second semicolon.
        QCOMPARE(cDBado::DriverConnectString("DSN=x;"), QString("DSN=x;"));
    }

    void cleanupTestCase()
    {
        dbs[0].reset();
        dbs[1].reset();
    }
};

QTEST_MAIN(TestDbConnection)
#include "tst_db_connection.moc"

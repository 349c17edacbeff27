// The shared connection and its query slots on SQLite and PostgreSQL, through
// a data source registered by the program: opening, reading fields, the ten
// slots, bad and test queries, the statement path with its boxes, retries,
// commit and log, the connect strings and the data-source attributes.
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modOdbcDsnRegEntry.h"
#include "core/modTavrin.h"
#include "platform/odbc.h"
#include "platform/odbcdsn.h"
#include "platform/odbcmodel.h"
#include "platform/regional.h"
#include "tests/platform/OdbcTestDb.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>
#include <map>
#include <thread>
#include <optional>

using namespace testsupport;

namespace {

// An unreadable or absent file gives the same empty array as an empty one. A check that a log is
// empty therefore also passes when no log was written, and a check that some text is absent needs
// a second one that the file was read at all. The bytes come back unconverted, so the log's
// "\r\r\n" endings can be compared exactly.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The update box as shown for engine codes other than ORACLE and MSSQL. It carries no driver text
// and no code, so tests compare the whole string; the details are then found in sLastDirectError
// and the log.
const QString kPlainUpdateBox = QStringLiteral(
    "Cannot update the database.\r\rPlease use the 'Commit' command in ARCHIBUS/FM and click 'OK' to continue.\r");

} // namespace

// The tests work on the program's one shared connection, steered through globals. A test first
// calls useEngine(), which releases the old connection and points the globals at an engine's
// database, then the next goDB() opens it. Tables are prepared and results cross-checked through
// db(), beside the shared connection. ScriptedPresenter collects the boxes shown and
// EndProgramTrap lets a test catch the program's end as a ProgramEnded exception.
class TestClsDB : public QObject {
    Q_OBJECT

    TestEnvironment m_env;
    // One database per engine, kept until cleanupTestCase(). Tables therefore outlive the test
    // that made them, which is why the setups begin with DROP TABLE IF EXISTS.
    std::map<QString, std::unique_ptr<odbctest::EngineDb>> m_dbs;
    // Counts log names over the whole run. init() leaves it alone, so a later test row does not
    // append to or read the log of an earlier one.
    int m_logs = 0;

    // Creates the engine's database at first request and hands out the same object afterwards. A
    // database that could not be created is kept too, so creation is not attempted again and
    // useEngine() reports the same error for each later test of that engine.
    odbctest::EngineDb& db(const QString& engine)
    {
        // The subscript inserts an empty pointer for an unknown engine, and the reference lets the
        // line below fill it in place.
        auto& slot = m_dbs[engine];
        if (!slot)
            slot = std::make_unique<odbctest::EngineDb>(engine, m_env.root() + QStringLiteral("/projects"));
        return *slot;
    }

    // For "PGSQL" this gives "Afm12_PGSQL". The same name must be used for registering, for gsDSN
    // and for the expected sDBPath.
    static QString dsnOf(const QString& engine) { return QStringLiteral("Afm12_") + engine; }

    // Registers the engine's database as the program does and makes it the
    // project: the next use of goDB() opens it.
    bool useEngine(const QString& engine)
    {
        // Must come before the globals change: goDB() reads them when it opens, so a connection
        // still open would go on serving the previous engine's database.
        ReleaseDB();
        auto& d = db(engine);
        // The caller wraps this in QVERIFY, so false ends the test; the warning is where the cause
        // can be read.
        if (!d.ok()) {
            qWarning("database not created: %s", qPrintable(d.error()));
            return false;
        }
        const bool sqlite = engine == QLatin1String("SQLITE");
        modOdbcDsnRegEntry::RegisterDsn({gsAfmVersion, dsnOf(engine), d.folder(), d.engineType(),
                                         sqlite ? QStringLiteral("Single-User") : QStringLiteral("Multi-User"),
                                         QString(), d.server(), d.name()});
        gsDbEngine = engine;
        // The "ODBC;" prefix is what marks a data source. openFailures() sets gsConnect to a bare
        // file path instead and gets bODBCconnection false.
        gsDSN = QStringLiteral("ODBC;") + dsnOf(engine);
        gsConnect = gsDSN;
        gsDbServer = d.server();
        gsDbName = d.name();
        // No password is set here. A test that wants one calls SetPassword() after useEngine() and
        // before its first goDB().
        modDbLogin::SetUserName(d.user());
        return true;
    }

    QString newLog()
    {
        // Gives a path such as "/tl1.log" below the test root and creates no file. Tests assign it
        // after their setup so that the log holds just the statements under test.
        return m_env.root() + QStringLiteral("/tl%1.log").arg(++m_logs);
    }

private slots:
    void init()
    {
        // The reset goes first so that the title, registry key and version assigned below are the
        // ones in force when a test starts. The version "12" also appears in the registered data
        // source's description.
        testsupport::ResetProgramState();
        gsAppTitle = QStringLiteral("Tavrin ");
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        gsAfmVersion = QStringLiteral("12");
        platform::reloadRegionalSettings();
    }
    // Qt Test runs this after each test row, also when a QVERIFY has returned early from the test,
    // so a half-finished test does not leave its connection to the next.
    void cleanup() { ReleaseDB(); }
    void cleanupTestCase()
    {
        // The shared connection is let go before the database objects are destroyed, so nothing is
        // still connected to a database being removed.
        ReleaseDB();
        m_dbs.clear();
    }

    void registeredSourceReachesDatabase_data() { odbctest::engineRows(); }
    void registeredSourceReachesDatabase()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        QVERIFY(db(engine).run({"DROP TABLE IF EXISTS t1", "CREATE TABLE t1 (id integer, name varchar(10))",
                                "INSERT INTO t1 VALUES (1, 'one')"}));
        // The password has to be in place before goDB() below, because that call builds the
        // connect string and opens the connection.
        modDbLogin::SetPassword(QStringLiteral("s3cret-pw"));
        ScriptedPresenter p;
        QStringList handed;
        // The observer writes into the local list by reference. It is set before the open it
        // should see and replaced by an empty function straight after, otherwise a later open
        // would write to a list that no longer exists.
        clsDB::SetConnectObserver([&](const QString& cs) { handed << cs; });
        clsDB& g = goDB();
        clsDB::SetConnectObserver({});
        // The password reaches the driver for the open, and stays in no field.
        QCOMPARE(handed.size(), 1);
        // The failure message passes through scrubSecrets(), so a failing run does not print the
        // password it looked for.
        QVERIFY2(handed.first().contains("PWD=s3cret-pw"), qPrintable(platform::odbc::scrubSecrets(handed.first())));
        QCOMPARE(g.iError, qint16(0));
        QVERIFY2(gbConnected, qPrintable(g.sError));
        QCOMPARE(g.sDBPath, dsnOf(engine));
        QVERIFY(g.bODBCconnection);
        QCOMPARE(g.sDBFile, db(engine).name());
        // The stored string has just the source and the user, for example
        // "dsn=Afm12_SQLITE;uid=...;". The PWD part seen by the observer is left out.
        QCOMPARE(g.sODBCconnectionString, "dsn=" + dsnOf(engine) + ";uid=" + db(engine).user() + ";");
        for (const QString& field : {g.sDBPath, g.sDBFile, g.sODBCconnectionString, g.sError})
            QVERIFY(!field.contains("s3cret"));
        {
            // The inner block ends the query object, and so gives its slot back, before the
            // connection is released further down.
            clsDBINST q;
            q.sSql(QStringLiteral("select name from t1"));
            QVERIFY(g.SnapshotOK(q.inst));
            QCOMPARE(g.GetField(QStringLiteral("name"), q.inst), QString("one"));
        }
        QVERIFY(p.shown.isEmpty());
        // The password reaches no file: neither the data source nor the settings.
        const QByteArray ini = readAll(m_env.odbcIni());
        // Finding the source's section proves that the right file was read. Without this the
        // missing "PWD" below would also be satisfied by an empty read.
        QVERIFY(ini.contains(("[" + dsnOf(engine) + "]").toUtf8()));
        QVERIFY(!ini.toUpper().contains("PWD"));
        QDir hives(m_env.registryDir());
        for (const QString& f : hives.entryList(QDir::Files))
            QVERIFY(!readAll(hives.filePath(f)).contains("s3cret-pw"));
        // Plays the same part for the loop above: it shows the settings were really written and
        // readable, so the absence of the password there means something.
        QVERIFY(!readAll(hives.filePath("HKEY_CURRENT_USER.reg")).isEmpty());  // the user name is there
        ReleaseDB();
        QVERIFY(!gbConnected);
    }

    void readsFieldsThroughSlots_data() { odbctest::engineRows(); }
    void readsFieldsThroughSlots()
    {
        // The two rows cover the conversions: a padded CHAR, a NULL, a number with trailing zeros,
        // a date and a time. The ORDER BY matters because the checks name the expected row by its
        // position.
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        QVERIFY(db(engine).run({"DROP TABLE IF EXISTS f1",
                                "CREATE TABLE f1 (id integer, amt numeric(12,2), code char(6), note varchar(20), "
                                "d date, t time)",
                                "INSERT INTO f1 VALUES (1, 12.50, 'AB', NULL, '1900-01-01', '14:05:09')",
                                "INSERT INTO f1 VALUES (2, 3.00, 'CD', 'x', '2003-07-01', '00:00:00')"}));
        ScriptedPresenter p;
        clsDB& g = goDB();
        clsDBINST q;
        q.sSql(QStringLiteral("select id, amt, code, note, d, t from f1 order by id"));
        QVERIFY(g.SnapshotOK(q.inst));
        // Trailing zeros go: 12.50 reads as "12.5", and 3.00 in the second row as "3".
        QCOMPARE(g.GetField("amt", q.inst), QString("12.5"));   // a number as its text
        QCOMPARE(g.GetField("CODE", q.inst), QString("AB"));    // CHAR without its blanks, any case
        QCOMPARE(g.GetField("note", q.inst), QString(""));      // NULL
        // Dates come as month/day/year without leading zeros; the second row's 2003-07-01 tells
        // the order, since it must read "7/1/2003".
        QCOMPARE(g.GetField("d", q.inst), QString("1/1/1900"));
        QCOMPARE(g.GetField("t", q.inst), QString("14:05:09"));
        // Ordinals count from 0, so 0 is id and 2 is code. The ordinal is used here because the
        // name is empty.
        QCOMPARE(g.GetField("", q.inst, 0), QString("1"));      // empty name: by ordinal
        QCOMPARE(g.GetFieldV("", q.inst, 2), QString("AB"));
        // A name with its table in front finds the same column as the bare name.
        QCOMPARE(g.GetField("f1.amt", q.inst), QString("12.5"));
        g.MoveNext(q.inst);
        QCOMPARE(g.GetFieldV("amt", q.inst), QString("3"));
        QCOMPARE(g.GetField("d", q.inst), QString("7/1/2003"));
        QVERIFY(p.shown.isEmpty());

        // A missing column does not end the program: the caller gets an empty string and one box
        // is shown. An empty result alone therefore cannot be told from a NULL or an empty text.
        QCOMPARE(g.GetField("nosuch", q.inst), QString());
        QCOMPARE(p.last().text, QString("Application Error:\r\rInvalid Field.\rProcedure: GetField\r"
                                        "Item not found in this collection.\rCode: 3265"));
        // The query has six columns, ordinals 0 to 5, so 6 is the first one beyond the end.
        // GetFieldV reports under its own title and procedure name but with the same code 3265.
        QCOMPARE(g.GetFieldV("", q.inst, 6), QString());
        QCOMPARE(p.last().text, QString("Application Error:\r\rInvalid Variant Field.\rProcedure: GetFieldV\r"
                                        "Item not found in this collection.\rCode: 3265"));
        // The cursor stood on the second and last row, so this step leaves no current row.
        // SnapshotOK() turning false is what a reading loop stops on.
        g.MoveNext(q.inst);
        QVERIFY(!g.SnapshotOK(q.inst));
        g.MoveNext(q.inst);  // past the end stays there
        QCOMPARE(g.GetField("id", q.inst), QString());
        QCOMPARE(p.last().text, QString("Application Error:\r\rInvalid Field.\rProcedure: GetField\r"
                                        "No current record.\rCode: 3021"));
        // The presenter keeps its earlier boxes, so the count is noted first. The two calls below
        // hit both causes of failure, an unknown column and no current row, and must add nothing.
        const int boxes = int(p.shown.size());
        QCOMPARE(g.GetFieldNoErrHand("nosuch", q.inst), QString());
        QCOMPARE(g.GetFieldNoErrHand("id", q.inst), QString());
        QCOMPARE(int(p.shown.size()), boxes);  // silent
    }

    void recordCountAndFields_data() { odbctest::engineRows(); }
    void recordCountAndFields()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        QVERIFY(db(engine).run({"DROP TABLE IF EXISTS rc", "CREATE TABLE rc (id integer, name varchar(5))",
                                "INSERT INTO rc VALUES (1, 'a')", "INSERT INTO rc VALUES (2, 'b')",
                                "INSERT INTO rc VALUES (3, 'c')"}));
        clsDB& g = goDB();
        clsDBINST q;
        q.sSql(QStringLiteral("select id, name from rc order by id"));
        QCOMPARE(g.FieldCount(q.inst), 2);
        QCOMPARE(g.FieldName(q.inst, 1), QString("name"));
        g.MoveNext(q.inst);
        // The cursor stands on row 2 here. The answer covers the whole result, not the rows that
        // remain, and taking it moves the cursor. Code that counts in the middle of a reading loop
        // would start again at row 1.
        QCOMPARE(g.RecordCount(q.inst), 3);
        QCOMPARE(g.GetField("id", q.inst), QString("1"));  // counting goes back to the first row
        // Counting left the cursor on row 1, so three steps go past row 3. From there the three
        // calls answer as for an empty result, although the rows were read.
        for (int i = 0; i < 3; ++i)
            g.MoveNext(q.inst);
        QCOMPARE(g.RecordCount(q.inst), 0);  // no current row
        QCOMPARE(g.FieldCount(q.inst), 0);
        QCOMPARE(g.FieldName(q.inst, 0), QString());
    }

    // A pass-through query told the columns it needs holds only those, in
    // the result's order, found by name and by place as in any result; a
    // column it was not told of is not there. Without it a view report held
    // every column of its "select *" for the few it prints.
    void keptColumns_data() { odbctest::engineRows(); }
    void keptColumns()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        QVERIFY(db(engine).run({"DROP TABLE IF EXISTS kc",
                                "CREATE TABLE kc (id integer, code char(6), note varchar(20), amt numeric(12,2))",
                                "INSERT INTO kc VALUES (1, 'AB', 'x', 12.50)", "INSERT INTO kc VALUES (2, 'CD', NULL, 3)"}));
        ScriptedPresenter p;
        clsDB& g = goDB();
        clsDBINST q;
        // The list tests the matching: "AMT" differs in case, "kc.id" has the table in front, and
        // "nosuch" is in no column and is passed over without a box. What remains is id at 0 and
        // amt at 1, the order of the query and not of the list.
        q.sSqlPassThru(QStringLiteral("select * from kc order by id"), {"AMT", "kc.id", "nosuch"});
        QCOMPARE(g.FieldCount(q.inst), 2);
        // Compared in lower case, so the test does not depend on the case in which the driver
        // reports the name.
        QCOMPARE(g.FieldName(q.inst, 0).toLower(), QString("id"));
        QCOMPARE(g.FieldIndex("amt", q.inst), 1);
        QCOMPARE(g.FieldIndex("kc.amt", q.inst), 1);
        // The table has this column but the list did not name it, so it gets -1 like a column that
        // does not exist. Reading it further down shows the "Invalid Field." box, which is why a
        // report must name each column it prints.
        QCOMPARE(g.FieldIndex("code", q.inst), -1);
        // The index from FieldIndex() refers to the kept columns and can be passed straight to
        // GetField() with an empty name. An index counted in the table itself, where amt is at 3,
        // would not fit.
        QCOMPARE(g.GetField("", q.inst, g.FieldIndex("amt", q.inst)), QString("12.5"));
        QCOMPARE(g.GetField("id", q.inst), QString("1"));
        g.MoveNext(q.inst);
        QCOMPARE(g.GetField("amt", q.inst), QString("3"));
        QVERIFY(p.shown.isEmpty());
        QCOMPARE(g.GetField("code", q.inst), QString());
        QVERIFY(p.last().text.contains("Invalid Field."));
        g.MoveNext(q.inst);
        QVERIFY(!g.SnapshotOK(q.inst));
        // Slots are numbered from 1, so 0 stands for a query object that holds none.
        QCOMPARE(g.FieldIndex("amt", 0), -1);  // no such slot
    }

    void tenSlotsThenTheEleventhEnds_data() { odbctest::engineRows(); }
    void tenSlotsThenTheEleventhEnds()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        ScriptedPresenter p;
        // Turns the end of the program into an exception for as long as this object lives, so the
        // test can go on after the eleventh query.
        EndProgramTrap trap;
        std::vector<std::unique_ptr<clsDBINST>> live;
        // Starts at 1 because slot numbers do. The pointers stay in the vector so that the ten
        // slots remain taken; a local object would give its slot back at the end of each pass.
        for (int i = 1; i <= 10; ++i) {
            live.push_back(std::make_unique<clsDBINST>());
            live.back()->sSql(QStringLiteral("select %1 as n").arg(i));
            QCOMPARE(live.back()->inst, qint16(i));
        }
        // Read back only after the ten are open, which shows that a later query does not disturb
        // an earlier result. Index 3, for example, holds slot 4 and must still answer "4".
        for (int i = 0; i < 10; ++i)
            QCOMPARE(goDB().GetField("n", live[i]->inst), QString::number(i + 1));
        QVERIFY(p.shown.isEmpty());

        // A read-only data source on the same connection takes no slot.
        platform::odbc::DataSourceModel model(goDB().DataConnection());
        model.setRecordSource(QStringLiteral("select 42 as answer"));
        QVERIFY2(model.refresh(), qPrintable(model.lastError().text()));
        QCOMPARE(model.text(0, QStringLiteral("answer")), QString("42"));

        // Creating the object takes no slot; sSql() asks for one. That is why the exception is
        // expected from the call and the declaration can stand outside the macro.
        clsDBINST eleventh;
        QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, eleventh.sSql(QStringLiteral("select 11 as n")));
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.last().kind, QString("ShowAppError"));
        QCOMPARE(p.last().text, QString("Application Error:\r\rAll recordset extents are used.\r"
                                        "Procedure: GetNextInstance\r\rCode: 0"));

        // Index 3 is slot 4. With the other nine still taken, the new query can get no other
        // number.
        live[3].reset();  // frees slot 4 at once
        clsDBINST again;
        again.sSql(QStringLiteral("select 4 as n"));
        QCOMPARE(again.inst, qint16(4));
    }

    void slotsComeBack_data() { odbctest::engineRows(); }
    void slotsComeBack()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        ScriptedPresenter p;
        EndProgramTrap trap;
        // Forty passes are four times the number of slots. The destructor of q gives the slot back
        // at the end of each pass.
        for (int i = 0; i < 40; ++i) {  // one query object per row never runs out
            clsDBINST q;
            q.sSql(QStringLiteral("select %1 as n").arg(i));
            QCOMPARE(goDB().GetField("n", q.inst), QString::number(i));
        }
        {
            // Without giving the first slot back, a reused object would use up all ten.
            clsDBINST reused;
            // Twelve queries on one object are more than the ten slots. The object ends with slot
            // 1 and the result of the last query, where i was 11.
            for (int i = 0; i < 12; ++i)
                reused.sSql(QStringLiteral("select %1 as n").arg(i));
            QCOMPARE(reused.inst, qint16(1));
            QCOMPARE(goDB().GetField("n", reused.inst), QString("11"));
        }
        // An object of a released connection gives nothing back on the new one.
        auto stale = std::make_unique<clsDBINST>();
        stale->sSql(QStringLiteral("select 1 as n"));
        // Released while stale still carries slot number 1 of the old connection. The next query
        // opens a new connection and gets the same number 1, so the number alone cannot tell whose
        // slot it is.
        ReleaseDB();
        clsDBINST fresh;
        fresh.sSql(QStringLiteral("select 2 as n"));
        QCOMPARE(fresh.inst, qint16(1));
        stale.reset();  // without the check this freed the new query's slot 1
        QVERIFY(goDB().SnapshotOK(fresh.inst));
        QCOMPARE(goDB().GetField("n", fresh.inst), QString("2"));
        QVERIFY(p.shown.isEmpty());
    }

    void badQueryIsLoggedThenEnds_data() { odbctest::engineRows(); }
    void badQueryIsLoggedThenEnds()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        gsTransLogFile = newLog();
        ScriptedPresenter p;
        EndProgramTrap trap;
        clsDBINST q;
        // The trap is needed because a failed sSql() does not return to its caller. Code after
        // such a call may rely on having a result.
        QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, q.sSql(QStringLiteral("select * from no_such_table")));
        // A log entry is the code, a tab, the statement and "\r\r\n". It is written before the
        // program ends, so the failing statement can be found afterwards.
        QCOMPARE(readAll(gsTransLogFile), QByteArray("3146\tselect * from no_such_table\r\r\n"));
        QCOMPARE(p.shown.size(), 1);
        const QString text = p.last().text;
        // The driver's own text stands between this head and the code, and it differs between
        // engines. So the fixed start and end are compared, and the middle just has to name the
        // table.
        const QString head = QStringLiteral("Application Error:\r\rInvalid SQL statement.\rProcedure: dbCreateSnapshot\r");
        QVERIFY2(text.startsWith(head) && text.endsWith("\rCode: 3146"), qPrintable(text));
        QVERIFY2(text.contains("no_such_table"), qPrintable(text));  // the driver's text
    }

    void testQueryFailsSilently_data() { odbctest::engineRows(); }
    void testQueryFailsSilently()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        gsTransLogFile = newLog();
        ScriptedPresenter p;
        clsDBINST q;
        // No trap is set up, because sSqlTest() must come back after a failure. The caller learns
        // of it from iError alone: -9999, with no box and no log entry.
        q.sSqlTest(QStringLiteral("select * from no_such_table"));
        QCOMPARE(goDB().iError, qint16(-9999));
        QVERIFY(q.inst != 0);  // the slot stays reserved, without a result
        QCOMPARE(goDB().GetFieldNoErrHand("x", q.inst), QString());
        QVERIFY(p.shown.isEmpty());
        QVERIFY(readAll(gsTransLogFile).isEmpty());
        // Runs while the failed query object still holds its slot, which shows that the failure
        // spoiled neither the connection nor the other slots.
        clsDBINST ok;
        ok.sSqlTest(QStringLiteral("select 1 as n"));
        QCOMPARE(goDB().GetField("n", ok.inst), QString("1"));
    }

    void statementsAreCommittedAndLogged_data() { odbctest::engineRows(); }
    void statementsAreCommittedAndLogged()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        QVERIFY(db(engine).run({"DROP TABLE IF EXISTS s1", "CREATE TABLE s1 (id integer)"}));
        gsTransLogFile = newLog();
        ScriptedPresenter p;
        // A statement leaves its outcome in three fields of the connection: success, error text
        // and rows touched. The next statement overwrites them, so a caller has to read them at
        // once.
        goDB().sSqlDirect(QStringLiteral("insert into s1 values (1)"));
        QVERIFY(goDB().bLastDirectOK);
        QVERIFY(goDB().sLastDirectError.isEmpty());
        QCOMPARE(goDB().lLastDirectRows, qint64(1));
        // Success means that the engine accepted the statement, not that it changed something. A
        // caller that needs a row to have been written must look at lLastDirectRows as well.
        goDB().sSqlDirect(QStringLiteral("update s1 set id = 2 where id = 99"));  // touches no row
        QVERIFY(goDB().bLastDirectOK);
        QCOMPARE(goDB().lLastDirectRows, qint64(0));
        QCOMPARE(readAll(gsTransLogFile), QByteArray("0\tinsert into s1 values (1)\r\r\n"
                                                     "0\tupdate s1 set id = 2 where id = 99\r\r\n"));
        QVERIFY(p.shown.isEmpty());
        // Committed: another connection sees the row.
        platform::odbc::Error e;
        auto s = platform::odbc::Snapshot::open(db(engine).connect(), QStringLiteral("select id from s1"), e);
        QVERIFY(s && s->rowCount() == 1);
    }

    void affectedRows_data() { odbctest::engineRows(); }
    void affectedRows()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        QVERIFY(db(engine).run({"DROP TABLE IF EXISTS r1", "CREATE TABLE r1 (id integer)",
                                "INSERT INTO r1 VALUES (1)", "INSERT INTO r1 VALUES (2)", "INSERT INTO r1 VALUES (3)"}));
        ScriptedPresenter p;
        // Rows 1 and 2 match and become 11 and 12; row 3 stays. The delete below then takes all
        // three, which gives the second count.
        goDB().sSqlDirect(QStringLiteral("update r1 set id = id + 10 where id < 3"));
        QCOMPARE(goDB().lLastDirectRows, qint64(2));
        // Execute() fills the same outcome fields as sSqlDirect().
        goDB().Execute(QStringLiteral("delete from r1"), 0);
        QCOMPARE(goDB().lLastDirectRows, qint64(3));
        // The count before was 3, so the 0 shows that a failure clears it and does not leave the
        // last statement's number standing.
        goDB().sSqlDirect(QStringLiteral("delete from no_such_table"));
        QVERIFY(!goDB().bLastDirectOK);
        QCOMPARE(goDB().lLastDirectRows, qint64(0));  // a failure touched nothing
    }

    // A transaction scope over three inserts, the second of which may fail.
    // `ending`: "commit" (the outermost scope commits), "leave" (left without
    // commit), "inner leave" (an inner scope around the statements is left
    // without commit, the outer one commits), "inner commit" (the inner one
    // commits, the outer one is left).
    void transactionScope_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("failSecond");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("kept");     // the rows are in the database afterwards
        QTest::addColumn<bool>("third");    // a third statement runs after the second
        struct Row {
            const char* name;
            bool failSecond;
            const char* ending;
            bool kept;
            // Left out in the rows that run two statements; the default then keeps the third from
            // being sent.
            bool third = false;
        };
        const Row rows[] = {
            {"all work, commit", false, "commit", true},
            {"second fails, commit", true, "commit", false},
            {"all work, left", false, "leave", false},
            {"inner left, outer commits", false, "inner leave", false},
            {"inner commits, outer left", false, "inner commit", false},
            {"second fails in inner scope", true, "inner commit", false},
            // The server's driver undoes the whole transaction at the failure
            // (no savepoint per statement): the statement after it must not
            // be committed on its own either.
            {"second fails, third works, commit", true, "commit", false, true},
        };
        // Builds the cases for both engines here, because each case has more columns than the
        // engine name. Seven cases on two engines make fourteen rows, named like "SQLITE: all
        // work, commit".
        for (const char* engine : {"SQLITE", "PGSQL"})
            for (const Row& r : rows)
                QTest::newRow(qPrintable(QString(engine) + ": " + r.name))
                    << QString(engine) << r.failSecond << QString(r.ending) << r.kept << r.third;
    }
    void transactionScope()
    {
        QFETCH(QString, engine);
        QFETCH(bool, failSecond);
        QFETCH(QString, ending);
        QFETCH(bool, kept);
        QFETCH(bool, third);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        QVERIFY(db(engine).run({"DROP TABLE IF EXISTS tx1", "CREATE TABLE tx1 (id integer)"}));
        gsTransLogFile = newLog();
        ScriptedPresenter p;
        // A second connection to the same database. It sees committed rows only, so it can tell
        // what the scope has really stored.
        auto other = db(engine).connect();
        auto countSeenElsewhere = [&] {
            platform::odbc::Error e;
            auto s = platform::odbc::Snapshot::open(other, QStringLiteral("select count(*) as n from tx1"), e);
            // If the query fails, its error text is returned in place of the number. The
            // comparison then fails and prints the cause.
            return s ? s->value(0, 0) : e.text();
        };
        const QString second = failSecond ? QStringLiteral("insert into no_such_table values (2)")
                                          : QStringLiteral("insert into tx1 values (2)");
        bool committed = false;
        QVector<bool> outcomes;
        {
            clsDBTransaction outer;
            QVERIFY2(outer.active(), qPrintable(outer.error()));
            {
                // Optional, so that the inner scope exists just for the two "inner" endings. It is
                // destroyed at the end of this block, before the outer scope decides; if commit()
                // was not called by then, it counts as left.
                std::optional<clsDBTransaction> inner;
                if (ending.startsWith("inner"))
                    inner.emplace();
                QStringList statements = {QStringLiteral("insert into tx1 values (1)"), second};
                if (third)
                    statements << QStringLiteral("insert into tx1 values (3)");
                for (const QString& sql : statements) {
                    goDB().sSqlDirect(sql);
                    outcomes << goDB().bLastDirectOK;
                }
                // Not committed statement by statement: nobody else sees the rows yet.
                QCOMPARE(countSeenElsewhere(), QString("0"));
                // The inner commit answers true when its statements worked, yet nothing is stored
                // by it. The outer scope still decides: in this ending it is left, and the rows
                // are gone.
                if (ending == "inner commit")
                    QCOMPARE(inner->commit(), !failSecond);
            }
            // For "inner leave" the outer commit is asked for and must answer false, since an
            // inner scope left without commit spoils the whole. In the endings not listed here the
            // variable stays false because no outer commit is tried.
            if (ending == "commit" || ending == "inner leave")
                committed = outer.commit();
            if (ending == "commit" && failSecond)
                QVERIFY2(!outer.error().isEmpty(), "a refused commit gave no reason");
        }
        QCOMPARE(committed, kept);
        // The third statement reports success even though the scope is already lost. With the
        // second failing, the outcomes are true, false, true and the table ends up empty, so a
        // caller must go by the answer of commit() and not by the last statement.
        QVector<bool> expected = {true, !failSecond};
        if (third)
            expected << true;
        QCOMPARE(outcomes, expected);
        // A failed statement inside a scope is tried once, so its box shows once.
        QCOMPARE(p.shown.size(), failSecond ? 1 : 0);
        // The kept case has two inserts, hence 2. The case with a third statement is not kept and
        // must show 0, not 1.
        QCOMPARE(countSeenElsewhere(), kept ? QString("2") : QString("0"));
        // The log follows the statements, not the transaction. Entries with code 0 stay in it even
        // when the scope is undone, so such an entry does not prove that the row is stored.
        QCOMPARE(readAll(gsTransLogFile), ("0\tinsert into tx1 values (1)\r\r\n" + QString(failSecond ? "3146\t" : "0\t")
                                           + second + "\r\r\n" + (third ? "0\tinsert into tx1 values (3)\r\r\n" : ""))
                                              .toUtf8());
        // Afterwards statements commit on their own again.
        goDB().sSqlDirect(QStringLiteral("insert into tx1 values (9)"));
        QVERIFY(goDB().bLastDirectOK);
        // The row just added comes on top: 2 + 1 after a kept scope, 0 + 1 otherwise.
        QCOMPARE(countSeenElsewhere(), kept ? QString("3") : QString("1"));
    }

    void transactionScopeWithoutConnection()
    {
        ReleaseDB();
        // With an empty connect text no database can be opened. The scope is then inactive and its
        // commit answers false, so a caller that checks just commit() still notices.
        gsConnect.clear();
        ScriptedPresenter p;  // the "cannot find the database" box
        clsDBTransaction t;
        QVERIFY(!t.active());
        QVERIFY(!t.commit());
    }

    // Without the scope's own text a commit that did not go through answered
    // with no reason, and callers that take an empty reason for success (Complete
    // Order, the sync decisions) told the user their lost writes were stored.
    void commitThatFailedAlwaysSaysWhy_data() { odbctest::engineRows(); }
    void commitThatFailedAlwaysSaysWhy()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        QVERIFY(db(engine).run({"DROP TABLE IF EXISTS tx2", "CREATE TABLE tx2 (id integer)"}));
        ScriptedPresenter p;
        clsDBTransaction t;
        QVERIFY2(t.active(), qPrintable(t.error()));
        goDB().sSqlDirect(QStringLiteral("insert into tx2 values (1)"));
        QVERIFY(goDB().bLastDirectOK);
        // Ended before the commit: the commit finds nothing to keep.
        t.rollback();
        QVERIFY(!t.commit());
        // The scope's own wording, used where the driver gave no reason. Callers may take an empty
        // text for success, so it must not be empty here.
        QCOMPARE(t.error(), QString("The database refused the commit."));
        // Read through the shared connection itself while t still exists. The 0 shows that the
        // insert was undone and that the connection works normally after the rollback.
        clsDBINST q;
        q.sSql(QStringLiteral("select count(*) as n from tx2"));
        QVERIFY(goDB().SnapshotOK(q.inst));
        QCOMPARE(goDB().GetField(QStringLiteral("n"), q.inst), QString("0"));
    }

    // A statement the server refuses for itself (its text, a missing table,
    // a key, a constraint, a value) is sent once and told in one box, in the
    // engine code's form; before, it was sent four times with a box after
    // each. On PostgreSQL a sequence drawn by the column's default counts the
    // attempts (a failed statement does not give its number back).
    void refusedStatementIsToldOnce_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("code");  // the engine code in force when it runs
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("said");  // in the driver's text
        struct Refusal {
            const char* name;
            const char* sql;
            const char* said;
        };
        // The cases rely on the table made in the test, which already holds id 1. So id 1 breaks
        // the key, a null code breaks "not null", and qty -1 breaks the check "qty >= 0". The
        // second case lacks a closing bracket.
        const Refusal refusals[] = {
            {"missing table", "insert into no_such_table values (1)", "no_such_table"},
            {"the statement's text", "insert into refused (id values (1)", "syntax"},
            {"a key", "insert into refused (id) values (1)", ""},
            {"a not-null column", "insert into refused (id, code) values (2, null)", ""},
            {"a check", "insert into refused (id, qty) values (3, -1)", ""},
        };
        // Pairs of the engine really used and the code the program believes in. The box's form
        // follows the code, so SQLite can run as ORACLE and PostgreSQL as MSSQL. Five pairs with
        // five refusals make 25 rows.
        const QList<std::pair<QString, QString>> codes = {
            {"SQLITE", "SQLITE"}, {"SQLITE", "ASA_MU"}, {"SQLITE", "ORACLE"}, {"PGSQL", "PGSQL"}, {"PGSQL", "MSSQL"}};
        for (const auto& [engine, code] : codes)
            for (const Refusal& r : refusals)
                QTest::newRow(qPrintable(engine + " as " + code + ": " + r.name))
                    << engine << code << QString(r.sql) << QString(r.said);
    }
    void refusedStatementIsToldOnce()
    {
        QFETCH(QString, engine);
        QFETCH(QString, code);
        QFETCH(QString, sql);
        QFETCH(QString, said);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        const bool pg = engine == "PGSQL";
        // The table is dropped before the sequence because PostgreSQL refuses to drop a sequence
        // while a column default still uses it.
        QStringList setup = {"DROP TABLE IF EXISTS refused"};
        if (pg)
            setup << "DROP SEQUENCE IF EXISTS tvn_attempts" << "CREATE SEQUENCE tvn_attempts";
        setup << QString("CREATE TABLE refused (id integer primary key, code varchar(4) default 'A' not null, "
                         "qty integer check (qty >= 0), n integer%1)")
                     .arg(pg ? " default nextval('tvn_attempts')" : "")
              << "INSERT INTO refused (id) VALUES (1)";
        QVERIFY(db(engine).run(setup));
        // The connection is set up while gsDbEngine still names the real engine. The code is
        // swapped afterwards, so it affects how the failure is told and not how the database is
        // opened.
        goDB().Init();
        gsDbEngine = code;
        gsTransLogFile = newLog();
        ScriptedPresenter p;
        goDB().sSqlDirect(sql);
        QCOMPARE(p.shown.size(), 1);
        const auto& box = p.shown.first();
        // These two codes show the application error with procedure and code; the others show the
        // plain box. The driver's text varies, so just the start and the end are compared here.
        if (code == "ORACLE" || code == "MSSQL") {
            QCOMPARE(box.kind, QString("ShowAppError"));
            QVERIFY2(box.text.startsWith("Application Error:\r\rCannot update the database.\r"
                                         "Procedure: Database update error\r")
                         && box.text.endsWith("\rCode: 3146"), qPrintable(box.text));
        } else {
            QCOMPARE(box.kind, QString("ShowMessage"));
            QCOMPARE(box.text, kPlainUpdateBox);
        }
        // One entry, with the engine's code at that moment making no difference: the log has 3146
        // for the five pairs alike.
        QCOMPARE(readAll(gsTransLogFile), ("3146\t" + sql + "\r\r\n").toUtf8());
        // The caller can tell: without this it went on as if the row were written.
        QVERIFY(!goDB().bLastDirectOK);
        QVERIFY2(goDB().sLastDirectError.contains(said, Qt::CaseInsensitive), qPrintable(goDB().sLastDirectError));
        // Of the five statements this text occurs in the duplicate key alone. It is the one that
        // gets as far as drawing the default from the sequence and is then refused. Four attempts
        // would have left the sequence at 5.
        if (pg && sql.contains("refused (id)")) {
            auto seq = db(engine).connect();
            platform::odbc::Error e;
            auto s = platform::odbc::Snapshot::open(seq, QStringLiteral("select last_value from tvn_attempts"), e);
            QVERIFY2(s && s->rowCount() == 1, qPrintable(e.text()));
            QCOMPARE(s->value(0, 0), QString("2"));   // the seeded row's and the one attempt's
        }
    }

    // A table held by another connection: a query is tried once more, then
    // ends the program; a statement is tried four times, each waiting for the
    // lock as long as the engine waits, and then shows the update box once.
    // When the other connection lets go during the attempts the statement
    // goes through and nothing is shown: before, the box came after the first
    // failed attempt although the row was then written.
    void blockedByAnotherConnection_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("letGo");
        for (const char* engine : {"SQLITE", "PGSQL"}) {
            QTest::newRow(qPrintable(QString(engine) + ": held throughout")) << QString(engine) << false;
            QTest::newRow(qPrintable(QString(engine) + ": let go meanwhile")) << QString(engine) << true;
        }
    }
    void blockedByAnotherConnection()
    {
        QFETCH(QString, engine);
        QFETCH(bool, letGo);
        SKIP_UNLESS_ENGINE(engine);
        QVERIFY(useEngine(engine));
        QVERIFY(db(engine).run({"DROP TABLE IF EXISTS held", "CREATE TABLE held (id integer)"}));
        // How long one attempt waits for the lock. When the lock is let go, 400 ms gives the other
        // thread a wide window to hit; when it is held throughout, 100 ms keeps the four attempts
        // short.
        const int waitMs = letGo ? 400 : 100;
        if (engine == "SQLITE") {
            // The same database through a data source that waits briefly on a busy file.
            QVERIFY(platform::odbc::writeUserDataSource("Afm12_WAIT", "SQLite3",
                                                        {{"Database", db(engine).file()},
                                                         {"Timeout", QString::number(waitMs)}}));
            gsConnect = QStringLiteral("ODBC;Afm12_WAIT");
            // Opens the connection again, now through the source with the short timeout. It must
            // happen before the holder takes its lock.
            goDB().Init();
        } else {
            // The setting belongs to this PostgreSQL session, so the connection must not be opened
            // again between here and the blocked statement.
            goDB().Execute(QStringLiteral("SET lock_timeout = %1").arg(waitMs), 0);
            QVERIFY(goDB().bLastDirectOK);
        }
        QVERIFY(gbConnected);
        auto holder = db(engine).connect();
        platform::odbc::Error e;
        // The lock has to stop reading as well as writing, because the select further down must be
        // blocked too. In PostgreSQL a weaker lock than ACCESS EXCLUSIVE would let a plain select
        // through.
        QVERIFY(holder->execute(engine == "SQLITE" ? QStringLiteral("BEGIN EXCLUSIVE")
                                                   : QStringLiteral("BEGIN; LOCK TABLE held IN ACCESS EXCLUSIVE MODE"), e));
        // Set after the preparations, so that the log comparisons below see just the blocked
        // statement and query.
        gsTransLogFile = newLog();
        ScriptedPresenter p;
        EndProgramTrap trap;

        QElapsedTimer timer;
        timer.start();
        if (letGo) {
            // The other user ends the transaction during the second of the four attempts.
            std::thread other([&] {
                // One and a half waits: 600 ms with a wait of 400. The first attempt has given up
                // at about 400 ms and the second runs until about 800, so the release falls in the
                // middle of it.
                std::this_thread::sleep_for(std::chrono::milliseconds(waitMs * 3 / 2));
                // The thread uses its own error object, since e belongs to the main thread.
                platform::odbc::Error te;
                holder->execute(QStringLiteral("ROLLBACK"), te);
            });
            goDB().sSqlDirect(QStringLiteral("insert into held values (1)"));
            // Joined before the first check. A failing QVERIFY returns from the function, and
            // destroying a thread that was not joined would terminate the test program.
            other.join();
            QVERIFY2(p.shown.isEmpty(), qPrintable(p.shown.isEmpty() ? QString() : p.last().text));
            QVERIFY(goDB().bLastDirectOK);
            QCOMPARE(goDB().lLastDirectRows, qint64(1));
            // The failed first attempt leaves no trace: one entry with code 0, written for the
            // final outcome.
            QCOMPARE(readAll(gsTransLogFile), QByteArray("0\tinsert into held values (1)\r\r\n"));
            auto s = platform::odbc::Snapshot::open(db(engine).connect(), QStringLiteral("select id from held"), e);
            QVERIFY(s && s->rowCount() == 1);
            return;
        }
        goDB().sSqlDirect(QStringLiteral("insert into held values (1)"));
        // Four waits of 100 ms less 10 ms of tolerance for the timer, so at least 390 ms. Fewer
        // attempts would finish sooner.
        QVERIFY2(timer.elapsed() >= 4 * waitMs - 10, "the statement was not tried four times");
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.last().text, kPlainUpdateBox);
        QVERIFY(!goDB().bLastDirectOK);

        timer.restart();
        clsDBINST q;
        // Unlike the statement, a query that stays blocked ends the program. Two attempts take at
        // least 190 ms by the same reckoning.
        QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, q.sSql(QStringLiteral("select * from held")));
        QVERIFY2(timer.elapsed() >= 2 * waitMs - 10, "the query was not tried a second time");
        QVERIFY2(p.last().text.endsWith("\rCode: 3228"), qPrintable(p.last().text));
        // One entry each, however many attempts were made. A blocked statement is logged as 3157
        // and a blocked query as 3228, unlike the 3146 of a refused one.
        QCOMPARE(readAll(gsTransLogFile), QByteArray("3157\tinsert into held values (1)\r\r\n"
                                                     "3228\tselect * from held\r\r\n"));
        QVERIFY(holder->execute(QStringLiteral("ROLLBACK"), e));
    }

    // A connection the server ended. The driver tells it at the first
    // statement as a general error (the session is gone, no second try can
    // pass), at every later one as a lost link (class 08, tried again): each
    // statement shows its box once, never one per attempt.
    void aLostConnectionIsToldOnce()
    {
        // SQLite runs inside the program and has no server session that could be ended, so this
        // test is for PostgreSQL alone.
        SKIP_UNLESS_ENGINE(QStringLiteral("PGSQL"));
        QVERIFY(useEngine(QStringLiteral("PGSQL")));
        QVERIFY(db("PGSQL").run({"DROP TABLE IF EXISTS lost", "CREATE TABLE lost (id integer)"}));
        // The first half works on a connection of its own, directly at the driver, to establish
        // which errors a cut session gives. The second half repeats it on the shared connection
        // and looks at the boxes.
        auto lost = db("PGSQL").connect();
        platform::odbc::Error first, later;
        auto pid = platform::odbc::Snapshot::open(lost, QStringLiteral("select pg_backend_pid()"), first);
        QVERIFY2(pid && pid->rowCount() == 1, qPrintable(first.text()));
        // Sent from a different session, since the one to be ended is still needed afterwards to
        // show the errors.
        QVERIFY(db("PGSQL").run({"select pg_terminate_backend(" + pid->value(0, 0) + ")"}));
        // The server ends the session on its own time, so the test waits a little before using the
        // connection.
        QTest::qWait(100);
        QVERIFY(!lost->execute(QStringLiteral("insert into lost values (1)"), first));
        QVERIFY(!lost->execute(QStringLiteral("insert into lost values (1)"), later));
        QCOMPARE(later.sqlState().left(2), QString("08"));
        // The later error counts as one that may pass on a second try. It is thus the case in
        // which several attempts are made, and a box per attempt would show up below.
        QVERIFY(platform::odbc::mayPassOnRetry(later, false));

        // Sets up the shared connection, whose session number is then read so that exactly this
        // session can be ended.
        goDB().Init();
        QString mine;
        {
            // The block gives the query's slot back while the connection still works.
            clsDBINST q;
            q.sSql(QStringLiteral("select pg_backend_pid() as pid"));
            mine = goDB().GetField(QStringLiteral("pid"), q.inst);
        }
        QVERIFY(db("PGSQL").run({"select pg_terminate_backend(" + mine + ")"}));
        QTest::qWait(100);
        ScriptedPresenter p;
        // The first pass meets the general error and the second the lost link. The number of boxes
        // must equal the number of statements, 1 and then 2, although the second is tried several
        // times.
        for (int statement = 1; statement <= 2; ++statement) {
            goDB().sSqlDirect(QStringLiteral("insert into lost values (1)"));
            QCOMPARE(p.shown.size(), statement);
            QVERIFY(!goDB().bLastDirectOK);
        }
    }

    // Which failures are sent again, by the SQLSTATE the drivers really give:
    // a lost connection and a lock pass on a second try, nothing else does.
    void retryIsForFailuresOfTheMoment_data()
    {
        QTest::addColumn<QString>("sqlState");
        // What the dialect found out about a lock, apart from the SQLSTATE. It is needed because
        // "HY000" alone does not tell: the same state is sent again when this is true and not when
        // it is false.
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("again");
        QTest::newRow("communication link failure") << "08S01" << false << true;
        QTest::newRow("connection failure") << "08006" << false << true;
        QTest::newRow("deadlock") << "40P01" << false << true;
        QTest::newRow("serialization failure") << "40001" << false << true;
        QTest::newRow("timeout") << "HYT00" << false << true;
        QTest::newRow("a lock, by the dialect") << "HY000" << true << true;
        QTest::newRow("a key") << "23505" << false << false;
        QTest::newRow("a key, generic") << "23000" << false << false;
        QTest::newRow("not null") << "23502" << false << false;
        QTest::newRow("a value too long") << "22001" << false << false;
        QTest::newRow("a syntax error") << "42601" << false << false;
        QTest::newRow("a missing table") << "42P01" << false << false;
        QTest::newRow("general error") << "HY000" << false << false;
    }
    void retryIsForFailuresOfTheMoment()
    {
        QFETCH(QString, sqlState);
        QFETCH(bool, blocked);
        QFETCH(bool, again);
        QCOMPARE(platform::odbc::mayPassOnRetry(sqlState, blocked), again);
    }

    // Each block makes its own presenter and opens afresh through goDB(). The ReleaseDB() at the
    // end of a block is what makes the next goDB() read the changed gsConnect; after the last
    // block cleanup() does it.
    void openFailures()
    {
        {
            ScriptedPresenter p;
            gsConnect.clear();
            clsDB& g = goDB();
            QVERIFY(g.iError != 0);
            QVERIFY(!gbConnected);
            QCOMPARE(p.shown.size(), 1);
            QCOMPARE(p.last().text, QString("Cannot find the database.\r\r"
                                            "Make sure the correct database is specified and reconnect.\r"));
            ReleaseDB();
        }
        {
            // A registered SQLite project whose file is not there: no new empty file.
            const QString folder = m_env.root() + QStringLiteral("/gone");
            // Registering writes the data source and does not check that the database file is
            // there, so the failure comes up at the open.
            modOdbcDsnRegEntry::RegisterDsn({"12", "Afm12_GONE", folder, "SQLite", "Single-User", "", "", "x.db"});
            gsDbEngine = "SQLITE";
            gsConnect = "ODBC;Afm12_GONE";
            gsTransLogFile = newLog();
            ScriptedPresenter p;
            EndProgramTrap trap;
            clsDB& g = goDB();
            // 3051 stands for a database that could not be opened; the unknown source in the next
            // block gives 3151. The first shows a box here, the second leaves that to its caller.
            QCOMPARE(g.iError, qint16(3051));
            QVERIFY(!g.sError.isEmpty());
            QVERIFY(!gbConnected);
            QCOMPARE(p.shown.size(), 1);
            QCOMPARE(p.last().text, QString("Cannot open the database.\r\r"
                                            "Make sure the correct database is specified and reconnect.\r"));
            // SQLite normally creates a missing file when it opens it, which would turn a wrong
            // path into an empty project. The source's "NoCreat=1", checked in attributeTexts(),
            // goes with this.
            QVERIFY(!QFile::exists(folder + "/x.db"));
            // goDB() hands out an object even when the open failed, so callers can get this far.
            // The statement then fails with code 91 in the log, while a query ends the program
            // with the same code.
            g.sSqlDirect(QStringLiteral("delete from wr"));
            QVERIFY(!g.bLastDirectOK);
            QCOMPARE(p.shown.size(), 1);  // no update box without a database
            clsDBINST q;
            QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, q.sSql(QStringLiteral("select 1 as n")));
            QVERIFY(p.last().text.endsWith("\rCode: 91"));
            QCOMPARE(readAll(gsTransLogFile), QByteArray("91\tdelete from wr\r\r\n91\tselect 1 as n\r\r\n"));
            ReleaseDB();
        }
        {
            ScriptedPresenter p;
            gsConnect = "ODBC;NoSuchSource";
            clsDB& g = goDB();
            QCOMPARE(g.iError, qint16(3151));
            QVERIFY(!g.sError.isEmpty());
            QVERIFY(p.shown.isEmpty());  // the connect step reports it
            ReleaseDB();
        }
        {
            // A database file named directly.
            auto& d = db("SQLITE");
            QVERIFY(d.ok());
            // A bare path without "ODBC;" is opened as a file. bODBCconnection is then false, but
            // queries and slots work as with a data source.
            gsConnect = d.file();
            clsDB& g = goDB();
            QVERIFY(!g.bODBCconnection);
            QCOMPARE(g.iError, qint16(0));
            clsDBINST q;
            q.sSql(QStringLiteral("select 7 as n"));
            QCOMPARE(g.GetField("n", q.inst), QString("7"));
        }
    }

    void connectStrings_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        // The database name is what follows the first underscore: "Afm12_NORTH_WING" gives
        // "NORTH_WING", with its own underscore kept. User and password are put in capitals for
        // the Sybase codes; the source name is not changed.
        QTest::newRow("sybase") << "SYB_A" << "Afm12_NORTH_WING" << "afm" << "pw"
                                << "ODBC;DATABASE=NORTH_WING;DSN=Afm12_NORTH_WING;UID=AFM;PWD=PW";
        // Without an underscore the whole source name serves as the database name. An empty
        // password still leaves "PWD=" in the string.
        QTest::newRow("sybase without _") << "ASA_MU" << "Project" << "afm" << ""
                                          << "ODBC;DATABASE=Project;DSN=Project;UID=AFM;PWD=";
        // ORACLE and MSSQL are the codes that take the server into the string. The same "orasrv"
        // is passed in the other rows and must not appear in their results.
        QTest::newRow("oracle") << "ORACLE" << "Afm12_HQ" << "afm" << "pw" << "ODBC;SERVER=orasrv;UID=afm;PWD=pw;DSN=Afm12_HQ";
        QTest::newRow("mssql") << "MSSQL" << "Afm12_HQ" << "afm" << "pw" << "ODBC;SERVER=orasrv;UID=afm;PWD=pw;DSN=Afm12_HQ";
        QTest::newRow("sqlite") << "SQLITE" << "Afm12_HQ" << "afm" << "Pw" << "ODBC;DSN=Afm12_HQ;UID=afm;PWD=Pw";
        QTest::newRow("pgsql") << "PGSQL" << "Afm12_HQ" << "Afm" << "" << "ODBC;DSN=Afm12_HQ;UID=Afm;PWD=";
        // No user name: the data source's own serves (an empty UID overrode it).
        QTest::newRow("pgsql without a user name") << "PGSQL" << "Afm12_HQ" << "" << "" << "ODBC;DSN=Afm12_HQ;PWD=";
        QTest::newRow("sqlite without a user name") << "SQLITE" << "Afm12_HQ" << "" << "" << "ODBC;DSN=Afm12_HQ;PWD=";
        QTest::newRow("oracle without a user name") << "ORACLE" << "Afm12_HQ" << "" << "pw"
                                                    << "ODBC;SERVER=orasrv;PWD=pw;DSN=Afm12_HQ";
        QTest::newRow("sybase without a user name") << "SYB_A" << "Afm12_NORTH_WING" << "" << "pw"
                                                    << "ODBC;DATABASE=NORTH_WING;DSN=Afm12_NORTH_WING;PWD=PW";
        // A password cannot add keywords.
        QTest::newRow("pgsql password with ;") << "PGSQL" << "Afm12_HQ" << "afm" << "x;DSN=other"
                                               << "ODBC;DSN=Afm12_HQ;UID=afm;PWD={x;DSN=other}";
    }
    void connectStrings()
    {
        QFETCH(QString, engine);
        QFETCH(QString, dsn);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        QCOMPARE(DbConnectString(engine, dsn, "orasrv", user, password), expected);
    }

    void attributeTexts_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QStringList>("pairs");
        // The 12 in it is the version passed as the first registration value.
        const QString desc = QStringLiteral("DESCRIPTION=Archibus 12 Project Data Source");
        // For the Sybase types the driver's version follows the start command: rtdsk50.exe and
        // dbeng50.exe give 5.0, the path with asa6.0 gives 6.0 and rteng7.exe gives 7.0.
        QTest::newRow("sybase single-user")
            << "Sybase SQL Anywhere" << "Single-User" << "rtdsk50.exe -d" << "" << "Sybase SQL Anywhere 5.0"
            << QStringList{"DSN=Afm12_HQ", desc, "Start=rtdsk50.exe -d", "DATABASEfile=C:\\afm\\hq.db",
                           "KeysInSQLStatistics=1", "PreventNotCapable=1", "UID=planner"};
        QTest::newRow("sybase authoring")
            << "Sybase SQL Anywhere" << "Single-User/Authoring" << "dbeng50.exe" << "" << "Sybase SQL Anywhere 5.0"
            << QStringList{"DSN=Afm12_HQ", desc, "Start=dbeng50.exe", "DATABASEfile=C:\\afm\\hq.db",
                           "KeysInSQLStatistics=1", "PreventNotCapable=1", "UID=planner"};
        // Multi-user reaches the database through a server, so the text has EngineName and the
        // bare DATABASE name. The single-user rows give the full path as DATABASEfile instead.
        QTest::newRow("asa 6 multi-user")
            << "Adaptive Server Anywhere" << "Multi-User" << "C:\\asa6.0\\dbclient.exe" << "afmsrv"
            << "Adaptive Server Anywhere 6.0"
            << QStringList{"DSN=Afm12_HQ", desc, "EngineName=afmsrv", "DATABASE=hq.db",
                           "Start=C:\\asa6.0\\dbclient.exe", "KeysInSQLStatistics=1", "PreventNotCapable=1",
                           "UID=planner"};
        QTest::newRow("asa 7") << "Adaptive Server Anywhere" << "Single-User" << "rteng7.exe" << "" << "Adaptive Server Anywhere 7.0"
                               << QStringList{"DSN=Afm12_HQ", desc, "Start=rteng7.exe", "DATABASEfile=C:\\afm\\hq.db",
                                              "KeysInSQLStatistics=1", "PreventNotCapable=1", "UID=planner"};
        // The path is joined with a forward slash, so a Windows folder gives the mixed
        // "C:\afm/hq.db". No user name is written for SQLite or PostgreSQL, although the test sets
        // one.
        QTest::newRow("sqlite") << "SQLite" << "Single-User" << "" << "" << "SQLite3"
                                << QStringList{"DSN=Afm12_HQ", desc, "Database=C:\\afm/hq.db", "NoCreat=1", "StepAPI=1"};
        // The server text is split at the colon into Servername and Port. Without a colon, as in
        // the next row, no Port entry is written.
        QTest::newRow("pgsql with port") << "PostgreSQL" << "Multi-User" << "" << "dbhost:5433" << "PostgreSQL Unicode"
                                         << QStringList{"DSN=Afm12_HQ", desc, "Servername=dbhost", "Port=5433",
                                                        "Database=hq.db"};
        QTest::newRow("pgsql without port") << "PostgreSQL" << "Multi-User" << "" << "dbhost" << "PostgreSQL Unicode"
                                            << QStringList{"DSN=Afm12_HQ", desc, "Servername=dbhost", "Database=hq.db"};
        // An empty driver name means that nothing is registered for this type; the attribute text
        // is empty too.
        QTest::newRow("oracle registers nothing") << "Oracle" << "Multi-User" << "" << "ora" << "" << QStringList{};
        QTest::newRow("sql server registers nothing") << "Microsoft SQL Server" << "Multi-User" << "" << "ms" << ""
                                                      << QStringList{};
    }
    void attributeTexts()
    {
        QFETCH(QString, type);
        QFETCH(QString, mode);
        QFETCH(QString, start);
        QFETCH(QString, server);
        QFETCH(QString, driver);
        QFETCH(QStringList, pairs);
        modDbLogin::SetUserName("planner");
        modDbLogin::SetPassword("never-written");
        QCOMPARE(modOdbcDsnRegEntry::DriverFor(type, start), driver);
        // Each pair is closed by a NUL character, and the order of the pairs counts because the
        // whole text is compared. QString keeps its length, so the comparison does not stop at the
        // first NUL.
        QString expected;
        for (const QString& pair : pairs)
            expected += pair + QChar(0);
        const QString text = modOdbcDsnRegEntry::AttributeText({"12", "Afm12_HQ", "C:\\afm", type, mode, start, server, "hq.db"});
        QCOMPARE(text, expected);
        QVERIFY(!text.contains("PWD", Qt::CaseInsensitive) && !text.contains("never-written"));
        // For the types without a driver RegisterDsn() must return without touching the file.
        // Looking for the source's name there shows that no empty section was left behind.
        if (driver.isEmpty()) {
            modOdbcDsnRegEntry::RegisterDsn({"12", "Afm12_NOREG", "C:\\afm", type, mode, start, server, "hq.db"});
            QVERIFY(!readAll(m_env.odbcIni()).contains("Afm12_NOREG"));
        }
    }

    void projectSourceWrittenAfresh()
    {
        // Without it a port or server of the source's earlier engine stayed
        // and sent the connection elsewhere.
        using platform::odbc::userDataSourceValue;
        const QString dsn = QStringLiteral("Afm12_MOVED");
        // The same source is registered three times: with a port, without one, and then for
        // another engine. After each step the entries of the step before must be gone unless they
        // were written again.
        modOdbcDsnRegEntry::RegisterDsn({"12", dsn, "", "PostgreSQL", "Multi-User", "", "dbhost:5433", "hq"});
        QCOMPARE(userDataSourceValue(dsn, "Port"), QString("5433"));
        modOdbcDsnRegEntry::RegisterDsn({"12", dsn, "", "PostgreSQL", "Multi-User", "", "newhost", "hq"});
        QCOMPARE(userDataSourceValue(dsn, "Servername"), QString("newhost"));
        QCOMPARE(userDataSourceValue(dsn, "Port"), QString());
        modOdbcDsnRegEntry::RegisterDsn({"12", dsn, "/srv/db", "SQLite", "Single-User", "", "", "hq.db"});
        QCOMPARE(userDataSourceValue(dsn, "Driver"), QString("SQLite3"));
        // Folder and file name joined, "/srv/db" and "hq.db". The PostgreSQL registration had put
        // "hq" under this same key, so the old value must have been replaced.
        QCOMPARE(userDataSourceValue(dsn, "Database"), QString("/srv/db/hq.db"));
        QCOMPARE(userDataSourceValue(dsn, "Servername"), QString());
    }

    void projectValuesWriteNoFurtherKey_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("dbName");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Built from a QChar and added by concatenation, since a C string literal converted to
        // QString ends at its first NUL.
        const QString nul(QChar(0));
        // The character is taken out and the rest stays in one piece: "hq.db", NUL and
        // "Driver=/tmp/x.so" become the single file name "hq.dbDriver=/tmp/x.so". The name is then
        // wrong and finds no such file, but the Driver entry remains "SQLite3".
        QTest::newRow("NUL in a SQLite file name") << "SQLite" << "Single-User" << "" << "hq.db" + nul + "Driver=/tmp/x.so"
                                                   << "SQLite3" << "Database" << "/srv/db/hq.dbDriver=/tmp/x.so";
        QTest::newRow("NUL in a server") << "PostgreSQL" << "Multi-User" << "dbhost" + nul + "Driver=/tmp/x.so" << "hq"
                                         << "PostgreSQL Unicode" << "Servername" << "dbhostDriver=/tmp/x.so";
        QTest::newRow("line break in a database") << "PostgreSQL" << "Multi-User" << "dbhost" << "hq\nDriver=/tmp/x.so"
                                                  << "PostgreSQL Unicode" << "Database" << "hqDriver=/tmp/x.so";
    }
    void projectValuesWriteNoFurtherKey()
    {
        // Without it a NUL in a value of the project file ended that
        // attribute and began another: its "Driver" replaced the source's
        // driver, so that connecting loaded a library the file named.
        QFETCH(QString, type);
        QFETCH(QString, mode);
        QFETCH(QString, server);
        QFETCH(QString, dbName);
        QFETCH(QString, driver);
        QFETCH(QString, key);
        QFETCH(QString, value);
        using platform::odbc::userDataSourceValue;
        const QString dsn = QStringLiteral("Afm12_ODD");
        modOdbcDsnRegEntry::RegisterDsn({"12", dsn, "/srv/db", type, mode, "", server, dbName});
        // Checked together with the value below: the driver must be the program's own, and the
        // extra text must have ended up inside the value it came with.
        QCOMPARE(userDataSourceValue(dsn, "Driver"), driver);
        QCOMPARE(userDataSourceValue(dsn, key), value);
        // Without it a line break in a value wrote what followed as a line of its own.
        QVERIFY(platform::odbc::writeUserDataSource(dsn, "SQLite3", {{"Database", "a.db\nDriver=/tmp/x.so"}}));
        QCOMPARE(userDataSourceValue(dsn, "Driver"), QString("SQLite3"));
        QCOMPARE(userDataSourceValue(dsn, "Database"), QString("a.dbDriver=/tmp/x.so"));
    }
};

// Supplies main() and runs the private slots as tests. The class with Q_OBJECT is declared in a
// .cpp, so its moc output has to be included below, after the class.
QTEST_MAIN(TestClsDB)
#include "tst_db_clsdb.moc"

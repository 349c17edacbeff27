// Connecting to a project database and the product schema check, on SQLite
// and (when the test server runs) PostgreSQL.

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "platform/registry.h"
#include "shell/frmMain.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QtTest>
#include <map>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

Q_DECLARE_METATYPE(testsupport::DbEngine)

namespace {
const QString kSecondLine =
    QStringLiteral("Have your system administrator run the Tavrin Project Wizard to upgrade your project for Tavrin.");
}

class tst_db_connect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void connects_data();
    void connects();
    void connectFailure();
    void dataSourceUserName();
    void connectTwice_data();
    void connectTwice();
    void schemaCheck_data();
    void schemaCheck();

private:
    void engines();
    // One database per engine, named so that the data source is Afm12_<section>.
    FixtureDb* database(DbEngine engine);
    void useDatabase(FixtureDb* db);

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::map<DbEngine, std::unique_ptr<FixtureDb>> dbs;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    std::unique_ptr<frmMain> main;
};

void tst_db_connect::initTestCase() { env = std::make_unique<testsupport::TestEnvironment>(); }

void tst_db_connect::cleanupTestCase()
{
    dbs.clear();
    env.reset();
}

void tst_db_connect::init()
{
    platform::registry::resetCache();
    testsupport::ResetProgramState();
    gsAppTitle = QStringLiteral("Tavrin ");
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gsAfmVersion = QStringLiteral("12");
    presenter = std::make_unique<testsupport::ScriptedPresenter>();
    main = std::make_unique<frmMain>();
}

void tst_db_connect::cleanup()
{
    ReleaseDB();
    main.reset();
    presenter.reset();
}

void tst_db_connect::engines()
{
    QTest::addColumn<DbEngine>("engine");
}

FixtureDb* tst_db_connect::database(DbEngine engine)
{
    auto it = dbs.find(engine);
    if (it != dbs.end())
        return it->second.get();
    testsupport::FixtureOptions options;
    options.dsn = engine == DbEngine::SQLite ? QStringLiteral("Afm12_HQ") : QStringLiteral("Afm12_NORTH_WING");
    auto db = std::make_unique<FixtureDb>(engine, options);
    FixtureDb* p = db.get();
    dbs[engine] = std::move(db);
    return p;
}

void tst_db_connect::useDatabase(FixtureDb* db)
{
    gsDSN = db->dsn();   // as the project dialog leaves it
    gsDbEngine = db->engineCode();
    gsDbServer = db->serverName();
    // The database login's user name is a per-user setting; the password
    // (none on the test server) comes from the driver's own means.
    modDbLogin::SetUserName(db->user());
}

#define SKIP_WITHOUT_SERVER(engine) TAVRIN_REQUIRE_ENGINE(engine)

void tst_db_connect::connects_data()
{
    engines();
    QTest::addColumn<QString>("connection");
    QTest::newRow("SQLite") << DbEngine::SQLite << "HQ (SQLITE)";
    // Only the first underscore, the one after the version, splits.
    QTest::newRow("PostgreSQL") << DbEngine::PostgreSQL << "NORTH_WING (PGSQL)";
}

void tst_db_connect::connects()
{
    QFETCH(DbEngine, engine);
    SKIP_WITHOUT_SERVER(engine);
    FixtureDb* db = database(engine);
    QVERIFY2(db->isValid(), qPrintable(db->errorText()));
    useDatabase(db);
    QCOMPARE(main->AppConnect(), qint16(0));
    QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join("\n")));
    QTEST(main->PanelText("Connection"), "connection");
    QCOMPARE(main->PanelText("Status"), QString("Ready."));
    QCOMPARE(gsDSN, "ODBC;" + db->dsn());
    QCOMPARE(gsConnect, gsDSN);
    QVERIFY(gbConnected);
    QCOMPARE(goDB().iError, qint16(0));
    // The connection reads the project database.
    clsDBINST q;
    q.sSql("SELECT tvn_cur_db_ver FROM AFM_SCMPREF");
    QVERIFY(goDB().SnapshotOK(q.inst));
    QCOMPARE(goDB().GetField("tvn_cur_db_ver", q.inst), QString("123"));
}

void tst_db_connect::connectFailure()
{
    gsDSN = QStringLiteral("Afm12_NOSUCH");
    gsDbEngine = QStringLiteral("SQLITE");
    const qint16 rc = main->AppConnect();
    QVERIFY(rc != 0);
    QCOMPARE(presenter->shown.size(), 1);
    const QString text = presenter->last().text;
    QVERIFY2(text.startsWith("Application Error:\r\rConnection Error.\rMake sure the correct database is specified and "
                             "reconnect.\rProcedure: AppConnect\r"),
             qPrintable(text));
    QVERIFY(text.endsWith("\rCode: " + QString::number(rc)));
    QCOMPARE(main->PanelText("Connection"), QString("Cannot connect"));
    QCOMPARE(main->PanelText("Status"), QString("Cannot connect to the database."));
    QVERIFY(!goDBExists());   // released: the next use connects anew
    QVERIFY(!gbConnected);
}

// A PostgreSQL project whose data source names the user (Username=) opens
// with nothing else set; a login that fails names the setting to change.
void tst_db_connect::dataSourceUserName()
{
    // Without it, the empty user name went into the connect string, overrode
    // the data source's, and the server refused the operating-system user
    // (FATAL: role "root" does not exist).
    SKIP_WITHOUT_SERVER(DbEngine::PostgreSQL);
    FixtureDb* db = database(DbEngine::PostgreSQL);
    QVERIFY2(db->isValid(), qPrintable(db->errorText()));
    useDatabase(db);
    modDbLogin::SetUserName(QString());
    QCOMPARE(main->AppConnect(), qint16(0));
    QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join("\n")));
    {
        clsDBINST q;
        q.sSql("SELECT current_user AS who FROM AFM_SCMPREF");
        QVERIFY(goDB().SnapshotOK(q.inst));
        QCOMPARE(goDB().GetField("who", q.inst), db->user());
    }
    ReleaseDB();

    // A user name the server does not know: the box says where it is set.
    modDbLogin::SetUserName("no_such_role");
    QVERIFY(main->AppConnect() != 0);
    QCOMPARE(presenter->shown.size(), 1);
    const QString text = presenter->last().text;
    QVERIFY2(text.contains("Database user name: \"no_such_role\" (the value UserName under "
                           "HKEY_CURRENT_USER\\Software\\Halvern\\Tavrin\\Database; when it is empty, "
                           "the data source's own user name)."),
             qPrintable(text));
    QVERIFY(text.startsWith("Application Error:\r\rConnection Error.\r"));
}

void tst_db_connect::connectTwice_data()
{
    engines();
    QTest::newRow("SQLite") << DbEngine::SQLite;
    QTest::newRow("PostgreSQL") << DbEngine::PostgreSQL;
}

void tst_db_connect::connectTwice()
{
    // A chain that runs again on the globals as they stand (an automatic open
    // that failed) connects to the project opened before; without the guard
    // the data source would read "ODBC;ODBC;Afm12_HQ".
    QFETCH(DbEngine, engine);
    SKIP_WITHOUT_SERVER(engine);
    FixtureDb* db = database(engine);
    QVERIFY2(db->isValid(), qPrintable(db->errorText()));
    useDatabase(db);
    QCOMPARE(main->AppConnect(), qint16(0));
    ReleaseDB();
    QCOMPARE(main->AppConnect(), qint16(0));
    QCOMPARE(gsDSN, "ODBC;" + db->dsn());
    QVERIFY(presenter->shown.isEmpty());
}

void tst_db_connect::schemaCheck_data()
{
    engines();
    QTest::addColumn<QString>("setVersion");   // SQL literal for tvn_cur_db_ver
    QTest::addColumn<QString>("cmdLine");
    QTest::addColumn<QString>("message");      // empty: accepted

    const QString refused122 = "This project database version is at 122, it needs to be at least database version "
                               "123\r\r" + kSecondLine + "\r";
    const QString notSetUp = "This project database is not setup for Tavrin.\r\r" + kSecondLine + "\r";
    for (DbEngine e : {DbEngine::SQLite, DbEngine::PostgreSQL}) {
        const char* n = e == DbEngine::SQLite ? "SQLite" : "PostgreSQL";
        QTest::addRow("%s 122 refused", n) << e << "'122'" << "" << refused122;
        QTest::addRow("%s 123 accepted", n) << e << "'123'" << "" << "";
        QTest::addRow("%s 123.5 accepted", n) << e << "'123.5'" << "" << "";
        QTest::addRow("%s 200 accepted", n) << e << "'200'" << "" << "";
        QTest::addRow("%s no number counts 0", n)
            << e << "'abc'" << ""
            << "This project database version is at abc, it needs to be at least database version 123\r\r" + kSecondLine
                   + "\r";
        QTest::addRow("%s missing version", n) << e << "NULL" << "" << notSetUp;
        QTest::addRow("%s -idv skips", n) << e << "NULL" << "-idv" << "";
        QTest::addRow("%s -idv with 122", n) << e << "'122'" << "-dm -idv" << "";
        QTest::addRow("%s -IDV does not", n) << e << "NULL" << "-IDV" << notSetUp;
    }
}

void tst_db_connect::schemaCheck()
{
    QFETCH(DbEngine, engine);
    QFETCH(QString, setVersion);
    QFETCH(QString, cmdLine);
    QFETCH(QString, message);
    SKIP_WITHOUT_SERVER(engine);
    FixtureDb* db = database(engine);
    QVERIFY2(db->isValid(), qPrintable(db->errorText()));
    QString err;
    QVERIFY2(db->exec("UPDATE afm_scmpref SET tvn_cur_db_ver = " + setVersion + ";", &err), qPrintable(err));
    useDatabase(db);
    modTavrin::SetCommandLine(cmdLine);
    testsupport::EndProgramTrap trap;
    if (message.isEmpty()) {
        const qint16 rc = main->AppConnect();
        QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join("\n")));
        QCOMPARE(rc, qint16(0));
    } else {
        QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, main->AppConnect());
        QCOMPARE(presenter->texts(), QStringList{message});
    }
    db->exec("UPDATE afm_scmpref SET tvn_cur_db_ver = '123';");
}

QTEST_MAIN(tst_db_connect)
#include "tst_db_connect.moc"

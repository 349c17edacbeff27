// Hostile texts at the login, in the lookup search and in the values of the
// connection, on SQLite and (with a test server) PostgreSQL. The PostgreSQL
// database has standard_conforming_strings off, as an older server or a
// database setting may leave it, so that a backslash could end a literal.

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "dialogs/frmLookup.h"
#include "platform/odbc.h"
#include "platform/registry.h"
#include "shell/frmLogin.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QLineEdit>
#include "shell/frmMain.h"
#include "tests/support/ProgramState.h"
#include <QtTest>
#include <map>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

// Feeds texts with backslashes, apostrophes, NULs and connection keywords to the login, the lookup
// and the connection itself, and checks that they are taken as plain text or refused. Databases
// are built on first use, one per engine, and kept for the whole run, so a test must leave the
// data as it found it. use() copies a database's settings into the program's globals and then
// connects through goDB(); the connection is released after each row. User counts are read through
// the fixture, apart from the program's session.
Q_DECLARE_METATYPE(testsupport::DbEngine)

namespace {
const QString kInvalid = QStringLiteral("Invalid ARCHIBUS/FM or Tavrin User or Password\r\r\r");
}

#define SKIP_WITHOUT_SERVER(engine) TAVRIN_REQUIRE_ENGINE(engine)

class tst_db_injection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanupTestCase()
    {
        // The databases go first, while the test environment still exists; the order of the
        // members gives the same result on destruction.
        dbs.clear();
        env.reset();
    }
    void init()
    {
        platform::registry::resetCache();
        testsupport::ResetProgramState();
        gsAppTitle = QStringLiteral("Tavrin ");
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        gsAfmVersion = QStringLiteral("12");
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
    }
    void cleanup()
    {
        // Makes the next row connect anew with its own settings instead of reusing this
        // connection.
        ReleaseDB();
        presenter.reset();
    }

    void sessionHasStandardStrings_data();
    void sessionHasStandardStrings();
    void loginRefusesHostileText_data();
    void loginRefusesHostileText();
    void lookupSearchTakesTextAsTyped_data();
    void lookupSearchTakesTextAsTyped();
    void connectRefusesValuesThatAddKeywords_data();
    void connectRefusesValuesThatAddKeywords();

private:
    static void engines() { QTest::addColumn<DbEngine>("engine"); }
    template <typename Rows>
    static void forEachEngine(Rows rows)
    {
        for (DbEngine e : {DbEngine::SQLite, DbEngine::PostgreSQL})
            rows(e, FixtureDb::engineName(e) + QStringLiteral(": "));
    }
    FixtureDb* database(DbEngine engine);
    void use(DbEngine engine);
    qint64 userCount(DbEngine engine) { return database(engine)->value("select count(*) from afm_users").toLongLong(); }

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::map<DbEngine, std::unique_ptr<FixtureDb>> dbs;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
};

FixtureDb* tst_db_injection::database(DbEngine engine)
{
    auto it = dbs.find(engine);
    if (it != dbs.end())
        return it->second.get();
    testsupport::FixtureOptions options;
    options.demo = true;
    auto db = std::make_unique<FixtureDb>(engine, options);
    // A database setting applies to sessions opened after it, so it is changed here before use()
    // connects. SQLite has no such setting.
    if (db->isValid() && engine == DbEngine::PostgreSQL) {
        QString err;
        if (!db->exec("alter database \"" + db->databaseName() + "\" set standard_conforming_strings = off;", &err))
            qWarning() << err;
    }
    // Taken before the move, which leaves db empty; the map owns the object from then on.
    FixtureDb* p = db.get();
    dbs[engine] = std::move(db);
    return p;
}

void tst_db_injection::use(DbEngine engine)
{
    FixtureDb* db = database(engine);
    QVERIFY2(db->isValid(), qPrintable(db->errorText()));
    gsDbEngine = db->engineCode();
    gsConnect = db->connectString();
    gsDbServer = db->serverName();
    modDbLogin::SetUserName(db->user());
    // goDB() connects on its first call from the globals set above, so this line has to come last.
    QVERIFY2(goDB().iError == 0, qPrintable(goDB().sError));
}

void tst_db_injection::sessionHasStandardStrings_data()
{
    engines();
    // SQLite takes a backslash in a literal as it is, so only PostgreSQL has a row.
    QTest::newRow("PostgreSQL") << DbEngine::PostgreSQL;
}

// The session is set to standard conforming strings whatever the database says.
void tst_db_injection::sessionHasStandardStrings()
{
    QFETCH(DbEngine, engine);
    SKIP_WITHOUT_SERVER(engine);
    FixtureDb* db = database(engine);
    QVERIFY2(db->isValid(), qPrintable(db->errorText()));
    QCOMPARE(db->value("show standard_conforming_strings"), QString("off"));   // the case is set up
    use(engine);
    clsDBINST q;
    // The statement sent is select 'a\b' as t. With standard strings the result has three
    // characters; with the setting off PostgreSQL would read \b as a backspace and return two.
    q.sSql("select 'a\\b' as t");
    QVERIFY(goDB().SnapshotOK(q.inst));
    QCOMPARE(goDB().GetField("t", q.inst), QString("a\\b"));
}

void tst_db_injection::loginRefusesHostileText_data()
{
    engines();
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    forEachEngine([](DbEngine e, const QString& n) {
        // With a backslash escaping the apostrophe, the rest of the text was SQL:
        // any password logged in, or a table was emptied before any login.
        QTest::newRow(qPrintable(n + "backslash, or 1=1")) << e << "\\' or 1=1 --" << "x";
        // Doubling the apostrophe alone gives \'' here: where a backslash escapes, \' is one
        // character and the second apostrophe ends the literal, so the delete after it would run.
        QTest::newRow(qPrintable(n + "backslash, delete")) << e << "\\'; delete from afm_users; --" << "x";
        // The unterminated literal ended the program.
        QTest::newRow(qPrintable(n + "name ending in a backslash")) << e << "PLANNER\\" << "plan123";
        // The driver cut the statement at the NUL and the program ended.
        QTest::newRow(qPrintable(n + "NUL in the name")) << e << QString("PLAN") + QChar(0) + "NER" << "plan123";
        // QChar(0) is appended to a QString because a NUL inside a C string would end it there.
        QTest::newRow(qPrintable(n + "NUL after the name")) << e << QString("PLANNER") + QChar(0) << "plan123";
        QTest::newRow(qPrintable(n + "line feed in the name")) << e << "PLANNER\n" << "plan123";
        // The literal is split because a hex escape takes in all hex digits after it, so 123 would
        // become part of the escape.
        QTest::newRow(qPrintable(n + "control character in the password")) << e << "PLANNER" << "plan\x01" "123";
    });
}

void tst_db_injection::loginRefusesHostileText()
{
    QFETCH(DbEngine, engine);
    QFETCH(QString, user);
    QFETCH(QString, password);
    SKIP_WITHOUT_SERVER(engine);
    use(engine);
    const qint64 users = userCount(engine);
    // With no users to begin with, the equal count at the end would prove nothing about the delete
    // case.
    QVERIFY(users > 0);
    // Turns an end of the program into a ProgramEnded exception, which the test can catch and
    // report.
    testsupport::EndProgramTrap trap;
    frmLogin dlg;
    dlg.txtUserName->setText(user);
    dlg.txtPassword->setText(password);
    try {
        dlg.cmdOK_Click();
    } catch (const platform::ProgramEnded&) {
        QFAIL("the login query ended the program");
    }
    // A QDialog that has not been accepted reports Rejected, so this holds for a dialog that stays
    // open for another try.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(presenter->texts(), QStringList{kInvalid});
    QCOMPARE(dlg.txtPassword->text(), QString());
    QCOMPARE(userCount(engine), users);
}

void tst_db_injection::lookupSearchTakesTextAsTyped_data()
{
    engines();
    QTest::addColumn<QString>("search");
    forEachEngine([](DbEngine e, const QString& n) {
        // With a backslash escaping the apostrophe, the search listed every row.
        QTest::newRow(qPrintable(n + "backslash, or 1=1")) << e << "\\' or 1=1 --";
        // A backslash that escapes would take the closing apostrophe with it and leave the literal
        // open.
        QTest::newRow(qPrintable(n + "trailing backslash")) << e << "ADMIN\\";
    });
}

void tst_db_injection::lookupSearchTakesTextAsTyped()
{
    QFETCH(DbEngine, engine);
    QFETCH(QString, search);
    SKIP_WITHOUT_SERVER(engine);
    use(engine);
    testsupport::EndProgramTrap trap;
    frmLookup dlg;
    dlg.sMode = "2";
    dlg.sTable = "bl";
    dlg.sKey = "bl_id";
    dlg.sDesc = "bl_id;Building Code";
    dlg.sDesc2 = "name;Building Name";
    dlg.sWhere = search;
    try {
        dlg.Form_Activate();
    } catch (const platform::ProgramEnded&) {
        QFAIL("the lookup query ended the program");
    }
    QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join('\n')));
    // No building matches the text as typed; "or 1=1" taken as SQL would list them all.
    QCOMPARE(dlg.RowCount(), 0);
}

void tst_db_injection::connectRefusesValuesThatAddKeywords_data()
{
    engines();
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    forEachEngine([](DbEngine e, const QString& n) {
        // The driver does not read "}}": this name opened another database.
        QTest::newRow(qPrintable(n + "user name with braces")) << e << "user" << "x};Database=%OTHER%;y={";
        // %OTHER% and %DSN% are replaced in the test with values known only at run time.
        QTest::newRow(qPrintable(n + "user name with ;")) << e << "user" << "u;Database=%OTHER%";
        QTest::newRow(qPrintable(n + "data source with {")) << e << "dsn" << "%DSN%{";
        QTest::newRow(qPrintable(n + "server with }")) << e << "server" << "host}";
    });
}

void tst_db_injection::connectRefusesValuesThatAddKeywords()
{
    QFETCH(DbEngine, engine);
    QFETCH(QString, field);
    QFETCH(QString, value);
    SKIP_WITHOUT_SERVER(engine);
    FixtureDb* db = database(engine);
    QVERIFY2(db->isValid(), qPrintable(db->errorText()));
    // An empty file is a valid SQLite database, so a Database keyword that got through would open
    // it and the connection would not fail.
    const QString other = env->writeFile("other.db", QByteArray());
    value.replace("%OTHER%", other).replace("%DSN%", db->dsn());
    gsDbEngine = db->engineCode();
    gsDbServer = db->serverName();
    gsConnect = db->connectString();
    // The settings are valid up to here and one is then overwritten, so the refusal must come from
    // that value.
    modDbLogin::SetUserName(db->user());
    if (field == "user")
        modDbLogin::SetUserName(value);
    else if (field == "dsn")
        gsConnect = "ODBC;" + value;
    else if (field == "server")
        gsDbServer = value;
    else
        QFAIL("unknown field");

    clsDB& d = goDB();
    QCOMPARE(d.iError, qint16(platform::odbc::dao::ConnectFailed));
    QVERIFY2(d.sError.contains("must not hold \";\", \"{\" or \"}\""), qPrintable(d.sError));
    QVERIFY(!gbConnected);
    QVERIFY(!d.DataConnection());
}

QTEST_MAIN(tst_db_injection)
#include "tst_db_injection.moc"

// The schema tool's connection to a PostgreSQL database whose settings have
// standard_conforming_strings off: its session has them on, so a backslash
// in the texts it writes stays a backslash.

#include "platform/odbc.h"
#include "schematool/cDBado.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using testsupport::DbEngine;
using testsupport::FixtureDb;

// Switches the setting off for a whole fixture database, connects cDBado to it, and reads a
// literal with a backslash back through that same connection. Without PostgreSQL the test is
// skipped.
class tst_db_rstsession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sessionHasStandardStrings()
    {
        if (!FixtureDb::postgresAvailable())
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        testsupport::TestEnvironment env;
        testsupport::ScriptedPresenter boxes;
        testsupport::EndProgramTrap trap;
        FixtureDb db(DbEngine::PostgreSQL);
        QVERIFY2(db.isValid(), qPrintable(db.errorText()));
        // A database setting reaches new sessions alone, so it must be in place before cDBado
        // connects.
        QVERIFY(db.exec("alter database \"" + db.databaseName() + "\" set standard_conforming_strings = off;"));

        rst::ConnectSettings s;
        s.path = "ODBC;" + db.dsn();
        s.file = db.databaseName();
        s.engine = db.engineCode();
        s.server = db.serverName();
        // All three logins are the fixture's user, so it does not matter which one the connection
        // string picks.
        s.archibusUser = s.orlithUser = s.builtInUser = db.user();
        rst::cDBado c(s, true);
        QVERIFY2(c.getDBConnectedStatus(), qPrintable(c.sError + boxes.texts().join('\n')));
        platform::odbc::Error e;
        // The SQL literal is 'a\b'. With the setting off, PostgreSQL would read \b as a backspace
        // and return two characters instead of three.
        const auto snap = platform::odbc::Snapshot::open(c.Connection(), "select 'a\\b'", e);
        QVERIFY2(snap, qPrintable(e.text()));
        QCOMPARE(snap->value(0, 0), QString("a\\b"));
    }
};

QTEST_MAIN(tst_db_rstsession)
#include "tst_db_rstsession.moc"

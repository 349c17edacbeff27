#pragma once
// A project database built for one test by demo/build-db: the ARCHIBUS
// tables, then the product schema, its registrations and default rows added
// by this build's tavrin_rst run silently over them, the schema version, and
// optionally the demo data.
//
// SQLite: a file in a temporary folder (or the file named in the options).
// PostgreSQL: a database with a unique name on the private test server named
// by TAVRIN_TEST_PGHOST, TAVRIN_TEST_PGPORT and TAVRIN_TEST_PGUSER (started by
// scripts/test), dropped when the fixture is destroyed.
//
// The fixture writes a user data source for the database into $ODBCINI, so a
// testsupport::TestEnvironment must exist first. Usage:
//
//     testsupport::TestEnvironment env;
//     testsupport::FixtureDb db(testsupport::DbEngine::SQLite, {.demo = true});
//     QVERIFY2(db.isValid(), qPrintable(db.errorText()));
//     gsConnect = db.connectString();   // "ODBC;<dsn>", as the connect step sets it
//     db.exec("update tvn_options set option_value = 'M' where option_id = 'PARTS_MODE'");

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

enum class DbEngine { SQLite, PostgreSQL };

struct FixtureOptions {
    bool demo = false;                    // add the demo data
    bool archibusOnly = false;            // only the ARCHIBUS tables (no product schema, no demo data)
    QString dbVersion = QStringLiteral("123"); // AFM_SCMPREF.tvn_cur_db_ver, any text
    bool noDbVersion = false;             // leave AFM_SCMPREF.tvn_cur_db_ver NULL
    QString dsn;                          // data source name; empty: a unique one
    QString sqliteFile;                   // SQLite: build this file (kept afterwards); empty: a temporary file
};

class FixtureDb {
public:
    explicit FixtureDb(DbEngine engine, const FixtureOptions& options = {});
    ~FixtureDb();
    FixtureDb(const FixtureDb&) = delete;
    FixtureDb& operator=(const FixtureDb&) = delete;

    // True when the test server variables are set (PostgreSQL rows can run).
    static bool postgresAvailable();
    // "SQLite" or "PostgreSQL" (the engine types of project files).
    static QString engineName(DbEngine engine);

    bool isValid() const { return m_valid; }
    QString errorText() const { return m_error; }

    DbEngine engine() const { return m_engine; }
    QString engineCode() const;        // "SQLITE" or "PGSQL"
    QString dsn() const { return m_dsn; }
    QString user() const { return m_user; }
    // The connect text the program's connect step puts into gsConnect: "ODBC;<dsn>".
    QString connectString() const;
    // "DSN=<dsn>;UID=<user>;PWD=", for SQLDriverConnect.
    QString odbcConnectString() const;

    QString databaseFile() const { return m_file; }  // SQLite; empty on PostgreSQL
    QString databaseName() const { return m_dbName; } // PostgreSQL database, or the SQLite file name
    QString host() const { return m_host; }          // PostgreSQL
    QString port() const { return m_port; }          // PostgreSQL
    QString serverName() const;        // PostgreSQL "host:port"; empty on SQLite

    // Writes another user data source on the same database into $ODBCINI
    // (removed again with the fixture).
    bool writeDsn(const QString& dsn);

    // SQL run through the engine's command-line client (sqlite3, psql), apart
    // from the program's own connection: for setting a case up and for
    // checking what the program wrote.
    bool exec(const QString& sql, QString* error = nullptr) const;
    // Rows of the query, the columns of a row joined by "|", NULL as empty
    // text. An empty list on failure (error text in *error).
    QStringList query(const QString& sql, QString* error = nullptr) const;
    // The first column of the first row, empty when there is none.
    QString value(const QString& sql) const;
    // The SQL handed to the engine's client, which is left running: another
    // user's session, for a case where it holds its transaction open while
    // the program works. nullptr when the client cannot start. The caller
    // waits for it to finish.
    std::unique_ptr<QProcess> startClient(const QString& sql) const;

private:
    bool build(const FixtureOptions& options);
    bool runClient(const QString& sql, QString* output, QString* error) const;
    void clientCommand(QString& program, QStringList& args) const;
    void dropDatabase();

    DbEngine m_engine;
    bool m_valid = false;
    QString m_error;
    QString m_dsn;
    QString m_user;
    QString m_file;
    QString m_dbName;
    QString m_host;
    QString m_port;
    QString m_odbcIni;
    QStringList m_dsns; // written into m_odbcIni
    bool m_pgCreated = false;
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace testsupport

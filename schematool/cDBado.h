#pragma once
// cDBado: the schema tool's connection to one database, with its run log.
//
// Creating the object builds the connection string for the kind of target
// and opens the connection (iError is 0 when it opened). It then runs
// statements and "|"-separated statement lists, opens recordsets and
// catalogue rowsets, and keeps a text log of every statement with its
// outcome. Each entry goes to RSTUpdate.log as it is made, so that a run that
// is stopped or killed leaves what it did: the first entry of a run replaces
// the file, every later one appends, so a run over several targets keeps all
// of them. When the program folder cannot be written, the log goes to the
// user's application-data folder (LogFilePath names the file in use).
//
// A target reached through a data source waits at most the lock timeout for
// a lock that another session holds (LockTimeoutSeconds, a setting). A
// statement that fails for that reason leaves the connection Blocked(): the
// update steps stop the target there.
//
// Connection strings: for the source file, the schema database, Oracle, SQL
// Server and the Sybase family ConnectionString writes the provider form,
// which the run log and the tests show; what is handed to the ODBC driver
// manager (DriverConnectString) is the same text without the provider of
// ODBC sources, a data source's own database kept where the data source
// names a file. SQLite and PostgreSQL targets (SQLITE, PGSQL)
// connect through their data source with the entered login, and the
// compatibility databases (".db" files) through the SQLite3 driver.

#include "core/Dialect.h"
#include "platform/odbc.h"
#include "schematool/adoRecordset.h"

#include <QString>
#include <functional>
#include <memory>

namespace rst {

// What a new connection reads from the run settings.
struct ConnectSettings {
    QString path;          // gsConnPath: "ODBC;<data source>" or a file path
    QString file;          // gsConnFile: database name, or the file path
    QString engine;        // gsDbEngine
    QString server;        // gsDbServer
    bool orlith = false;   // gbOrlithDB
    QString archibusUser, archibusPassword;
    QString orlithUser, orlithPassword;
    QString builtInUser, builtInPassword;  // the default database login (a setting)
    int lockTimeoutSeconds = 0;            // 0: the engine's own wait
    // From the globals of the run.
    static ConnectSettings FromGlobals();
};

class cDBado {
public:
    // Builds the connection string and connects. A positive error number of
    // the open shows "Cannot open the database." and ends the program.
    explicit cDBado(const ConnectSettings& settings = ConnectSettings::FromGlobals(), bool connect = true);
    ~cDBado();
    cDBado(const cDBado&) = delete;
    cDBado& operator=(const cDBado&) = delete;

    QString sDBPath;
    QString sODBCDBPath;
    QString sDBFile;
    bool bODBCconnection = false;
    qint16 iError = 0;
    QString sError;

    void writeLog();
    void init() {}
    bool ExecuteSQLStrings(const QString& sSqlStrings);
    bool DoesFieldExist(const QString& sTableName, const QString& sFieldName);
    RecordsetPtr openSchemaFields(const QString& sTableName, const QString& sOracleUserName);
    RecordsetPtr openSchemaTables(const QString& sOracleUserName);
    RecordsetPtr openSchemaPrimaryKeys(const QString& sTableName);
    bool DoesTableExist(const QString& sTableName);
    void setDBConnectionString(const QString& cs) { m_connectionString = cs; }
    QString getDBConnectionString() const { return m_connectionString; }
    // 0 when the connection opened, else the error number of the failure.
    qint32 DBConnect();
    void DBDisconnect();
    bool getDBConnectedStatus() const;
    RecordsetPtr getRS(const QString& sSql, bool updateable, bool* bStatus = nullptr);
    RecordsetPtr getRSClientCur(const QString& sSql, bool updateable, bool* bStatus = nullptr);
    RecordsetPtr getFRS(const QString& sSql, bool* bStatus = nullptr);
    RecordsetPtr getURSBatch(const QString& sSql, bool* bStatus = nullptr);
    void closeRS(RecordsetPtr& rs);
    void executeSQL(const QString& sSql, bool* bStatus = nullptr);
    void executeSQLtrans(const QString& sSql, bool* bStatus = nullptr);
    bool beginTrans();
    bool commitTrans();
    bool rollbackTrans();
    void statusLogSet(const QString& text) { appendLog(text); }

    // The log text so far.
    QString LogText() const { return m_log; }
    // The engine marker: the engine code of a connection built for an engine
    // whose catalogue is read by owner (Oracle's), else "".
    QString EngineMarker() const { return m_engineMarker; }
    // True when the catalogue rowsets take their Oracle forms (the marker
    // names such an engine).
    bool OracleCatalogue() const;
    // The open connection (nullptr when closed), for the layer's own helpers.
    std::shared_ptr<platform::odbc::Connection> Connection() const { return m_conn; }
    // The number of statements that failed on this connection, each once.
    int FailedStatements() const { return m_failed; }
    // Counts a failed query that the caller needed (a recordset open counts
    // only so; a probe that may fail does not).
    void CountFailedStatement() { ++m_failed; }
    // The driver's text of the last failure, "" when none.
    QString LastErrorText() const { return m_lastError; }
    // True once a statement failed because another session held its data
    // longer than the lock timeout (or a deadlock chose it).
    bool Blocked() const { return m_blocked; }
    int LockTimeoutSeconds() const { return m_lockTimeout; }
    // One statement of a "|"-separated list: run and logged as
    // ExecuteSQLStrings runs each piece (its headings, the foreign-key note).
    bool ExecuteListedStatement(const QString& sql);

    // The connection string of a target (see the header comment); sets
    // *engineMarker to the engine code for the Oracle form.
    static QString ConnectionString(const ConnectSettings& s, QString* engineMarker = nullptr);
    // The text handed to the driver manager for a connection string.
    static QString DriverConnectString(const QString& connectionString);
    // The full path of the run log: where this run writes it, else the
    // program folder's RSTUpdate.log.
    static QString LogFilePath();
    // Writes a text to the run log of this run: the first write of a run
    // replaces the file, later ones append. When the program folder cannot
    // be written, the log moves to the user's application-data folder.
    static void WriteRunLog(const QString& text);
    // The lock timeout of the tool's statements, in seconds: the per-user
    // value "LockTimeout" under gsRegKey + "\RST", 30 when not set.
    static int LockTimeoutSetting();

private:
    RecordsetPtr openRecordset(const QString& sSql, Recordset::Kind kind, const QString& procedure,
                               bool* bStatus);
    void logSuccess(const QString& heading, const QString& sql);
    void logError(const QString& heading, const QString& sql, qint32 number, const QString& source,
                  const QString& description);
    void lockCheck(const QString& description);
    bool runStatement(const QString& sql, platform::odbc::Error& error);
    void noteFailure(const platform::odbc::Error& error);
    void appendLog(const QString& text);
    RecordsetPtr schemaRowset(const std::function<bool(platform::odbc::Records&, platform::odbc::Error&)>& read);

    std::shared_ptr<platform::odbc::Connection> m_conn;
    QString m_engineMarker;
    QString m_connectionString;
    QString m_log;
    int m_failed = 0;
    bool m_inTransaction = false;
    const Dialect* m_dialect = &Dialect::of(QString());
    int m_lockTimeout = 0;
    bool m_blocked = false;
    QString m_lastError;
};

// The error number of a failed call as the log and iError carry it: the
// provider's general failure number (negative), 0 for none. The driver's own
// text says what failed.
qint32 ErrorNumberOf(const platform::odbc::Error& error);

} // namespace rst

#pragma once
// The one shared database connection (goDB) with its 10 query slots, and the
// query object (clsDBINST) that holds one slot for its lifetime.
//
// Reader pattern:
//     clsDBINST q;
//     q.sSql("select wr_id, status from wr where ...");
//     while (goDB().SnapshotOK(q.inst)) {
//         QString id = goDB().GetField("wr_id", q.inst);
//         goDB().MoveNext(q.inst);
//     }
// Writers: goDB().sSqlDirect("update ...");  then goDB().bLastDirectOK tells the
// outcome and goDB().lLastDirectRows how many rows it touched.
// Several writes that stand or fall together:
//     clsDBTransaction t;
//     goDB().sSqlDirect("insert ...");
//     goDB().sSqlDirect("update ...");
//     if (goDB().bLastDirectOK)
//         t.commit();        // false when any statement inside failed
//     // leaving the scope without commit() rolls every statement back
// Read-only data-bound sources (platform::odbc::DataSourceModel) work on
// goDB().DataConnection(), the same connection, and take no query slot.

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform::odbc {
class Connection;
struct Error;
enum class Operation;
}

// The connect string of a project: with "ODBC;" in front, as the open uses it.
//   ORACLE, MSSQL: "ODBC;SERVER=<server>;UID=<user>;PWD=<password>;DSN=<dsn>"
//   SQLITE, PGSQL: "ODBC;DSN=<dsn>;UID=<user>;PWD=<password>"
//   any other code (Sybase): "ODBC;DATABASE=<dsn after its first _>;DSN=<dsn>;
//                             UID=<USER>;PWD=<PASSWORD>"
// A value holding ";", "{", "}" or "=" is put in braces so it cannot add keywords.
// An empty user name leaves "UID=" out: the data source's own user name serves.
QString DbConnectString(const QString& engine, const QString& dsn, const QString& server,
                        const QString& user, const QString& password);

// The old error number of a failure on the project's engine (its dialect
// tells which failures mean "blocked").
qint32 DbErrorNumber(platform::odbc::Operation op, const platform::odbc::Error& e);

class clsDB {
public:
    // Opens the database from gsConnect. A user name, data
    // source or server holding ";", "{" or "}" is refused before connecting,
    // and a PostgreSQL session that cannot be given standard conforming
    // strings is closed again: both leave iError set, sError saying why.
    clsDB();
    ~clsDB();  // closes it
    clsDB(const clsDB&) = delete;
    clsDB& operator=(const clsDB&) = delete;

    // Public fields.
    QString sDBPath;
    QString sDBFile;
    bool bODBCconnection = false;
    QString sODBCconnectionString;   // "dsn=<dsn>;uid=<user>;": no password

    bool bForceActivate = false;
    qint16 iError = 0;
    QString sError;
    // The driver's text of the last query of sSqlTest that failed (iError -9999).
    QString sLastQueryError;

    // Outcome of the last sSqlDirect: false when it did not go through (it
    // is sent again only after a lock, a timeout or a lost connection, at
    // most 4 attempts, and the update box is shown once, after the last);
    // the driver's text (with any password scrubbed) in sLastDirectError.
    bool bLastDirectOK = true;
    QString sLastDirectError;
    // Rows the last sSqlDirect or Execute inserted, updated or deleted: 0
    // after a failure, -1 when the driver cannot tell.
    qint64 lLastDirectRows = 0;

    qint32 RecordCount1(qint16 iInst);
    qint32 RecordCount(qint16 iInst);
    void dbCreateSnapshot(const QString& sSql, qint16 iInst, qint16 iMode, qint16 iPassThru);
    // The same for a query with "?" markers bound to `values` in order,
    // through a statement kept prepared on the connection: a lookup run
    // again and again with other values is not parsed anew each time.
    void dbCreateSnapshot(const QString& sSql, const QStringList& values, qint16 iInst, qint16 iMode);
    // As the first form, keeping only the columns of those names (compared
    // as GetField compares them): a caller that reads a few columns of a
    // "select *" does not hold the others.
    void dbCreateSnapshotKeeping(const QString& sSql, const QStringList& keep, qint16 iInst, qint16 iMode);
    bool SnapshotOK(qint16 iInst);
    QString GetField(const QString& sField, qint16 iInst, qint32 lField = 0);
    QString GetFieldNoErrHand(const QString& sField, qint16 iInst, qint32 lField = 0);
    QString GetFieldV(const QString& sField, qint16 iInst, qint32 lField = 0);
    // GetField without a copy, for a loop that only compares, parses or
    // appends: valid until the slot's query changes or closes.
    QStringView GetFieldView(const QString& sField, qint16 iInst, qint32 lField = 0);
    void dbCloseSnapshot(qint16 iInst);
    void MoveNext(qint16 iInst);
    qint16 GetNextInstance();
    void Execute(const QString& sSql, qint32 Options);
    void sSqlDirect(const QString& sSql);  // the write-only property
    // Several statements of an open transaction in one round trip (where
    // the dialect sends many statements at once; elsewhere false at once). On success each
    // is logged as sSqlDirect logs it and `rows` holds their row counts. On
    // failure nothing is logged or shown and the transaction is spoilt: the
    // caller rolls it back and runs the statements through sSqlDirect again.
    bool sSqlDirectMany(const QStringList& statements, std::vector<qint64>& rows);
    // The statements of an open transaction one after the other, quietly,
    // on any engine: on success each is logged as sSqlDirect logs it and
    // `rows` holds their row counts; at the first failure nothing more runs,
    // nothing is logged or shown, and false tells the caller to roll back
    // and do the work in a form that reports what fails, or to show the
    // driver's text of the failure, which `error` (when given) receives.
    bool sSqlDirectQuiet(const QStringList& statements, std::vector<qint64>& rows, QString* error = nullptr);
    // One statement of an open transaction with "?" markers, each bound to
    // the text of `values` in order, quietly as sSqlDirectQuiet: a long
    // list of values goes without being written into the text and read out
    // of it again. On success it is logged as `logged` gives it (the
    // statement with its values written in; asked only when there is a log)
    // and its row count kept as sSqlDirect keeps it.
    bool sSqlDirectBoundQuiet(const QString& sql, const QStringList& values, const std::function<QString()>& logged,
                              QString* error = nullptr);
    void sSqlDebug(const QString& vNewValue);
    void Init() {}
    qint32 FieldCount(qint16 iInst);
    QString FieldName(qint16 iInst, qint16 iIndex);
    // The place of the column GetField finds by that name (for GetField by
    // place: an empty name and the place), -1 when the result has none.
    qint32 FieldIndex(const QString& sField, qint16 iInst);
    void UpdateBinary(const QString& sSql, const QString& sData, qint32 lKey, qint16 iPassThru);
    QString LoadBinary(const QString& sSql);

    // The open connection (nullptr after a failed open), for the read-only
    // data-bound sources; they keep it alive while they live.
    std::shared_ptr<platform::odbc::Connection> DataConnection() const;
    // Tells this connection object from a later one (query objects free
    // their slot only on the object they took it from).
    quint64 Serial() const;

    // Tests: sees the connect string handed to the driver at each open.
    using ConnectObserver = std::function<void(const QString& connectString)>;
    static void SetConnectObserver(ConnectObserver observer);
    // Tests: sees every statement of sSqlDirect before it runs and may
    // replace its text (to make one fail on the engine); nullptr: none.
    using StatementFilter = std::function<QString(const QString& sql)>;
    static void SetStatementFilter(StatementFilter filter);

    struct Impl;
    Impl* impl() const { return d.get(); } // for the data-bound sources on the same connection

private:
    // After statements of sSqlDirectMany or sSqlDirectQuiet ran: each logged,
    // the last one's outcome kept as sSqlDirect keeps it.
    void statementsRan(const QStringList& statements, const std::vector<qint64>& rows);
    void createSnapshot(const QString& sSql, const QStringList* values, qint16 iInst, qint16 iMode,
                        const QStringList& keep = {});
    std::unique_ptr<Impl> d;
};

// The shared connection: created (and so opened) on first use while released.
clsDB& goDB();
// True while a connection object exists (without creating one).
bool goDBExists();
// Releases the shared connection (project close, failed connect).
void ReleaseDB();

// A transaction on the shared connection for the lifetime of the object.
// Statements through sSqlDirect and Execute inside it take part: no commit
// after each one, no repeated attempt (a failed statement spoils the whole
// transaction on a server), their outcome still in bLastDirectOK and
// sLastDirectError. A scope opened while another is open joins it: only the
// outermost one ends the transaction, and an inner one left without commit()
// makes the outer one roll back. With no connection the scope is inactive and
// commit() returns false.
class clsDBTransaction {
public:
    clsDBTransaction();   // begins on goDB()'s connection
    ~clsDBTransaction();  // rolls back unless commit() was called
    clsDBTransaction(const clsDBTransaction&) = delete;
    clsDBTransaction& operator=(const clsDBTransaction&) = delete;

    // Commits (the outermost scope) or hands the decision to the outer one.
    // False, with everything rolled back, when a statement inside failed or
    // the server refused the commit; the reason in error(), never empty then
    // ("The database refused the commit." when nothing better is known).
    bool commit();
    // Ends the scope now, undoing its statements (the outer one's too).
    void rollback();
    bool active() const { return m_conn != nullptr; }
    QString error() const { return m_error; }

private:
    void end(bool commit);
    std::shared_ptr<platform::odbc::Connection> m_conn;
    bool m_ok = false;
    QString m_error;
};

class clsDBINST {
public:
    clsDBINST() = default;
    ~clsDBINST();  // frees the slot
    clsDBINST(const clsDBINST&) = delete;
    clsDBINST& operator=(const clsDBINST&) = delete;

    void sSql(const QString& sql);          // parsed; a failure ends the program
    void sSqlTest(const QString& sql);      // pass-through; a failure is silent (iError -9999)
    void sSqlPassThru(const QString& sql);  // pass-through; a failure ends the program
    // The same, keeping only the columns of those names (dbCreateSnapshotKeeping).
    void sSqlPassThru(const QString& sql, const QStringList& keep);
    // As sSql, the "?" markers bound to `values` in order, the statement
    // kept prepared for the next run of the same text.
    void sSql(const QString& sql, const QStringList& values);

    qint16 inst = 0;

private:
    void run(const QString& sql, qint16 iMode, qint16 iPassThru, const QStringList* values = nullptr,
             const QStringList* keep = nullptr);
    void release();
    quint64 m_serial = 0;  // the connection object the slot belongs to
};

/*
 * Connects the schema tool to its databases over ODBC, runs statements, opens recordsets and logs
 * how they went. Settings become an ADO-style string, which DBConnect turns into the driver's own
 * before opening. A statement goes through runStatement, a query through openRecordset and a
 * catalogue question through schemaRowset; their failures pass noteFailure, which keeps the text
 * and spots a lock held by another session. The state of the log file lives in gRunOutcome, shared
 * by all connections of the run, while m_log keeps one object's own entries.
 */
#include "schematool/cDBado.h"

#include "core/Dialect.h"
#include "core/EngineTable.h"
#include "core/modDbLogin.h"
#include "core/modRegfunctions.h"
#include "platform/folders.h"
#include "platform/odbcdsn.h"
#include "platform/odbcsession.h"
#include "platform/odbcrecords.h"
#include "platform/ui.h"
#include "schematool/cFile.h"
#include "schematool/modSchemaUpdate.h"
#include "schematool/modZTQ.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace rst {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The general failure number (E_FAIL) that stands for any failure the driver
// reports.
constexpr qint32 kProviderFailure = -2147467259;

bool startsWithOdbc(const QString& s)
{
    return s.left(4).compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0;
}

// The keyword=value pairs of a connection string, in order.
QList<QPair<QString, QString>> pairsOf(const QString& cs)
{
    // Only the first = separates, so a value may contain further ones: "UID=a=b" gives UID and
    // a=b. A part without = is kept with an empty value.
    QList<QPair<QString, QString>> out;
    for (const QString& part : cs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            out << qMakePair(part.trimmed(), QString());
        else
            out << qMakePair(part.left(eq).trimmed(), part.mid(eq + 1));
    }
    return out;
}

// The run log in the program folder, and where it goes when that folder
// cannot be written.
QString programLogPath()
{
    return QDir(modSchemaUpdate::ProgramFolder()).filePath(QStringLiteral("RSTUpdate.log"));
}

QString userLogPath()
{
    return QDir(platform::appDataDir()).filePath(QStringLiteral("RSTUpdate.log"));
}

void tellError(const QString& line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

} // namespace

// The driver's own code is not passed on: callers get 0 or the one failure number, and the details
// are in the error's text.
qint32 ErrorNumberOf(const platform::odbc::Error& error)
{
    return error.isEmpty() ? 0 : kProviderFailure;
}

ConnectSettings ConnectSettings::FromGlobals()
{
    ConnectSettings s;
    s.path = gsConnPath;
    s.file = gsConnFile;
    s.engine = gsDbEngine;
    s.server = gsDbServer;
    s.orlith = gbOrlithDB;
    s.archibusUser = gsArchibusDBUserID;
    s.archibusPassword = gsArchibusDBPassword;
    s.orlithUser = gsOrlithDBUserID;
    s.orlithPassword = gsOrlithDBPassword;
    s.builtInUser = ::modDbLogin::UserName();
    s.builtInPassword = ::modDbLogin::Password();
    s.lockTimeoutSeconds = cDBado::LockTimeoutSetting();
    return s;
}

// A stored text of "45" gives 45, while "abc" and "-5" fall back to 30. 0 is accepted, and
// DBConnect then sends no timeout statement at all.
int cDBado::LockTimeoutSetting()
{
    bool ok = false;
    const int seconds = ::modRegfunctions::GetRegValue(::gsRegKey + QStringLiteral("\\RST"), QStringLiteral("LockTimeout"),
                                                       QStringLiteral("30"))
                            .toString()
                            .trimmed()
                            .toInt(&ok);
    return ok && seconds >= 0 ? seconds : 30;
}

// The first matching test wins, so their order matters. A plain path ending in schema.db is taken
// by the .db test, and only the remaining paths that contain "schema" get the built-in login
// below.
QString cDBado::ConnectionString(const ConnectSettings& s, QString* engineMarker)
{
    // Cleared before any return, so a marker left from an earlier call cannot make this database
    // look like one catalogued by owner.
    if (engineMarker)
        engineMarker->clear();
    const QString path = s.path;
    const bool odbc = startsWithOdbc(path);
    const QString dsn = odbc ? path.mid(5) : QString();
    const QString user = s.orlith ? s.orlithUser : s.archibusUser;
    const QString password = s.orlith ? s.orlithPassword : s.archibusPassword;
    const Dialect& dialect = Dialect::of(s.engine);
    if (path.toUpper().contains(QLatin1String(".MDB")))
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QLatin1Char(';');
    // NoCreat is the SQLite driver's switch against creating a missing file; without it a mistyped
    // path would open as a new, empty database. The string has no PROVIDER, so DriverConnectString
    // passes it on unchanged.
    if (!odbc && path.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        return QStringLiteral("Driver=SQLite3;Database=") + platform::odbc::connectValue(path)
            + QStringLiteral(";NoCreat=1;");
    if (path.contains(QLatin1String("schema"), Qt::CaseInsensitive))
        return QStringLiteral("PROVIDER=MSDASQL.1;DATABASE=schema.db;UID=") + s.builtInUser + QStringLiteral(";PWD=")
            + s.builtInPassword + QStringLiteral(";DSN=") + dsn;
    // The engine's own provider, or its data source with the login of the
    // target kind; the Sybase family goes through the generic ODBC provider.
    const QString own = dialect.targetConnectString(dsn, s.server, s.file, user, password, s.lockTimeoutSeconds);
    if (!own.isEmpty()) {
        if (engineMarker && dialect.catalogueByOwner())
            *engineMarker = s.engine;
        return own;
    }
    if (s.orlith)
        return QStringLiteral("PROVIDER=MSDASQL.1;DSN=") + dsn + QLatin1Char(';');
    return QStringLiteral("PROVIDER=MSDASQL.1;DATABASE=") + s.file + QStringLiteral(";UID=") + s.builtInUser
        + QStringLiteral(";PWD=") + s.builtInPassword + QStringLiteral(";DSN=") + dsn;
}

// Rewrites the string for the ODBC driver, which has no use for ADO's PROVIDER.
// "PROVIDER=MSDASQL.1;DATABASE=;UID=u;DSN=d" comes out as "UID=u;DSN=d;" when connectValue has
// nothing to quote. A string for another provider is returned as it is.
QString cDBado::DriverConnectString(const QString& connectionString)
{
    const auto pairs = pairsOf(connectionString);
    bool viaOdbc = false;
    QString dsn;
    // This pass covers the whole string first because the DSN can stand last, while the second
    // pass must already know its driver when it meets DATABASE.
    for (const auto& p : pairs) {
        if (p.first.compare(QLatin1String("PROVIDER"), Qt::CaseInsensitive) == 0
            && p.second.startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive))
            viaOdbc = true;
        if (p.first.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0)
            dsn = p.second;
    }
    if (!viaOdbc)
        return connectionString;
    // A data source of the SQLite driver names its file itself.
    const QString driver = platform::odbc::userDataSourceValue(dsn, QStringLiteral("Driver"));
    const bool fileSource = driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
    QString out;
    for (const auto& p : pairs) {
        const QString key = p.first.toUpper();
        if (key == QLatin1String("PROVIDER"))
            continue;
        if (key == QLatin1String("DATABASE") && (fileSource || p.second.isEmpty()))
            continue;
        // An empty UID or PWD would be sent as a blank login and override the one stored with the
        // data source.
        if ((key == QLatin1String("UID") || key == QLatin1String("PWD")) && p.second.isEmpty())
            continue;
        out += p.first + QLatin1Char('=') + platform::odbc::connectValue(p.second) + QLatin1Char(';');
    }
    return out;
}

// Until the log has found its place this is the path that is tried first, not one that is known to
// exist.
QString cDBado::LogFilePath()
{
    return gRunOutcome.logPath.isEmpty() ? programLogPath() : gRunOutcome.logPath;
}

// The first text decides where the log lives: the program folder is tried, then the user's folder,
// and the path that worked is kept in gRunOutcome. Later texts are appended there, whichever
// connection they come from. A failure is told on stderr and does not stop the run.
void cDBado::WriteRunLog(const QString& text)
{
    if (text.isEmpty())
        return;
    RunOutcome& run = gRunOutcome;
    if (run.logStarted) {
        if (!run.logPath.isEmpty() && cFile::appendFile(run.logPath, text))
            return;
        // logLost keeps this message to one per run; it is also set when neither folder worked, so
        // no second complaint follows that one.
        if (!run.logLost)
            tellError(QStringLiteral("The run log ") + QDir::toNativeSeparators(LogFilePath())
                      + QStringLiteral(" can no longer be written."));
        run.logLost = true;
        return;
    }
    // Set before the first attempt, so that a failed start is not tried again with each entry.
    run.logStarted = true;
    const QString first = programLogPath();
    if (cFile::setFile(first, text)) {
        run.logPath = first;
        return;
    }
    // The program folder is not writable (an installation for all users):
    // the log goes to the user's own folder, and the run says where.
    const QString other = userLogPath();
    QDir().mkpath(QFileInfo(other).path());
    const QString moved = QStringLiteral("The folder ") + QDir::toNativeSeparators(QFileInfo(first).path())
        + QStringLiteral(" cannot be written: the run log is written to ") + QDir::toNativeSeparators(other)
        + QStringLiteral(".");
    if (cFile::setFile(other, moved + QStringLiteral("\r\n\r\n") + text)) {
        run.logPath = other;
        run.logMoved = moved;
        tellError(moved);
        return;
    }
    run.logLost = true;
    tellError(QStringLiteral("The run log can be written neither to ") + QDir::toNativeSeparators(first)
              + QStringLiteral(" nor to ") + QDir::toNativeSeparators(other) + QStringLiteral("."));
}

// Works out the connection string, the dialect and the lock timeout even when connect is false, so
// DBConnect can be called later on the same object.
cDBado::cDBado(const ConnectSettings& settings, bool connect)
{
    sDBPath = settings.path;
    sDBFile = settings.file;
    if (startsWithOdbc(sDBPath)) {
        sODBCDBPath = sDBPath.mid(5);
        bODBCconnection = true;
    }
    m_connectionString = ConnectionString(settings, &m_engineMarker);
    // A compatibility database is a file of the SQLite driver; a target
    // speaks its engine's dialect and waits for others' locks no longer than
    // the setting says.
    const bool sourceFile = !bODBCconnection && sDBPath.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
    m_dialect = &Dialect::of(sourceFile ? EngineTable::FileDatabaseEngine() : settings.engine);
    m_lockTimeout = bODBCconnection ? settings.lockTimeoutSeconds : 0;
    if (!connect)
        return;
    const qint32 err = DBConnect();
    // The 16-bit code keeps small numbers; the failure numbers, which are
    // negative and wider, become -1, so that a failed open never counts as
    // connected.
    iError = err == 0 ? 0 : (err >= -32768 && err <= 32767 ? qint16(err) : qint16(-1));
    if (iError > 0)
        modZTQ::ShowMessage(QStringLiteral("Cannot open the database."),
                            QStringLiteral("Make sure the correct database is specified and reconnect."), QString(),
                            QVariant(), 3);
}

// A transaction still open is rolled back by DBDisconnect: work not committed before the object
// goes is lost.
cDBado::~cDBado()
{
    DBDisconnect();
    writeLog();
}

void cDBado::writeLog()
{
    // Every entry went to the file when it was made (appendLog).
}

void cDBado::appendLog(const QString& text)
{
    m_log += text;
    WriteRunLog(text);
}

// Returns 0 or the failure number, with the text in sError. Any earlier connection is dropped
// first, and m_conn stays set only if the session could be prepared, so the other methods need to
// test nothing but m_conn.
qint32 cDBado::DBConnect()
{
    m_conn.reset();
    sError.clear();
    platform::odbc::Error error;
    m_conn = platform::odbc::Connection::open(DriverConnectString(m_connectionString), error);
    // Texts are escaped by doubling apostrophes only: a PostgreSQL session
    // that cannot be given standard conforming strings is not used.
    if (m_conn && !platform::odbc::prepareSession(m_conn, error))
        m_conn.reset();
    // A timeout that cannot be set is only logged, and the connection is kept. An empty statement
    // means the dialect has none to offer.
    if (m_conn && m_lockTimeout > 0) {
        const QString sql = m_dialect->lockTimeoutStatement(m_lockTimeout);
        platform::odbc::Error ignored;
        if (!sql.isEmpty() && !m_conn->execute(sql, ignored))
            appendLog(QStringLiteral("The lock timeout could not be set (") + ignored.text()
                      + QStringLiteral("): statements wait as long as the database lets them.") + CRLF + CRLF);
    }
    if (m_conn)
        return 0;
    sError = error.text();
    modZTQ::PresentBox(QStringLiteral("DBConnect"), QStringLiteral("Error."), QStringLiteral("Database not connected."));
    return ErrorNumberOf(error);
}

void cDBado::DBDisconnect()
{
    // The rollback needs the connection, so it comes before the reset.
    if (m_inTransaction)
        rollbackTrans();
    m_conn.reset();
}

// m_engineMarker is filled only for engines whose catalogue is read by owner, so the dialect
// decides here, not a comparison with an engine's name.
bool cDBado::OracleCatalogue() const
{
    return Dialect::of(m_engineMarker).catalogueByOwner();
}

bool cDBado::getDBConnectedStatus() const
{
    return m_conn != nullptr;
}

// ---------------------------------------------------------------------------
// Log entries.

void cDBado::logSuccess(const QString& heading, const QString& sql)
{
    appendLog(heading + CRLF + sql + CRLF + CRLF);
}

void cDBado::logError(const QString& heading, const QString& sql, qint32 number, const QString& source,
                      const QString& description)
{
    appendLog(heading + CRLF + QStringLiteral("Error SQL: ") + sql + CRLF + QStringLiteral("Error Number: ")
              + QString::number(number) + CRLF + QStringLiteral("Error Source: ") + source + CRLF
              + QStringLiteral("Error Description: ") + description + CRLF + CRLF);
}

// Call it after the failure has been logged, since its note speaks of the statement above.
// m_blocked lets the note through once; later failures only replace m_lastError.
void cDBado::noteFailure(const platform::odbc::Error& error)
{
    m_lastError = error.text();
    if (m_blocked || !m_dialect->isBlocked(error.sqlState(), error.nativeError()))
        return;
    m_blocked = true;
    appendLog(QStringLiteral("Another session held the data of the statement above (locked or busy)")
              + (m_lockTimeout > 0 ? QStringLiteral(" longer than the lock timeout of ") + QString::number(m_lockTimeout)
                                         + QStringLiteral(" second(s)")
                                   : QString())
              + QStringLiteral(".") + CRLF + CRLF);
}

// Both texts must appear, so the box comes up for Sybase lock conflicts only, not for
// serialization failures of other engines.
void cDBado::lockCheck(const QString& description)
{
    if (description.contains(QLatin1String("Serialization failure:"), Qt::CaseInsensitive)
        && description.contains(QLatin1String("Sybase"), Qt::CaseInsensitive))
        modZTQ::PresentBox(QStringLiteral("LockCheck"), QStringLiteral("Remote Schema Tool"),
                           QStringLiteral("Error.  Apparently ARCHIBUS or some other application has some tables locked.")
                               + QStringLiteral("\r")
                               + QStringLiteral("Please close down all other programs and re-run the Remote Schema tool."));
}

// A missing connection is reported as an ordinary error with SQLSTATE 08003, so callers log and
// count it like a statement the driver refused.
bool cDBado::runStatement(const QString& sql, platform::odbc::Error& error)
{
    if (!m_conn) {
        error = platform::odbc::Error::local(QStringLiteral("08003"), QStringLiteral("Database not connected."));
        return false;
    }
    return m_conn->execute(sql, error);
}

// ---------------------------------------------------------------------------
// Statements.

void cDBado::executeSQL(const QString& sSql, bool* bStatus)
{
    // A blank statement leaves bStatus untouched, so the caller must give it a value beforehand,
    // as executeSQLtrans does with ok.
    if (sSql.trimmed().isEmpty())
        return;
    platform::odbc::Error error;
    if (runStatement(sSql, error)) {
        logSuccess(QStringLiteral("Procedure executeSQL - Success in running SQL statement"), sSql);
        if (bStatus)
            *bStatus = true;
        return;
    }
    ++m_failed;
    logError(QStringLiteral("Error in Procedure executeSQL"), sSql, ErrorNumberOf(error),
             m_conn ? m_conn->dbmsName() : QString(), error.text());
    noteFailure(error);
    if (bStatus)
        *bStatus = false;
    lockCheck(error.text());
}

// Runs a list separated by |, so no statement in it may contain that character. A failure does not
// stop the rest: with "s1||s2" and s1 refused, the empty piece is skipped, s2 still runs and the
// result is false.
bool cDBado::ExecuteSQLStrings(const QString& sSqlStrings)
{
    bool result = true;
    if (sSqlStrings.isEmpty())
        return true;
    for (const QString& piece : sSqlStrings.split(QLatin1Char('|'))) {
        const QString sql = piece.trimmed();
        if (!sql.isEmpty() && !ExecuteListedStatement(sql))
            result = false;
    }
    return result;
}

bool cDBado::ExecuteListedStatement(const QString& sql)
{
    platform::odbc::Error error;
    if (runStatement(sql, error)) {
        logSuccess(QStringLiteral("Procedure ExecuteSQLStrings - Success in running SQL statement:"), sql);
        return true;
    }
    ++m_failed;
    logError(QStringLiteral("Error in Procedure ExecuteSQLStrings"), sql, ErrorNumberOf(error),
             m_conn ? m_conn->dbmsName() : QString(), error.text());
    noteFailure(error);
    // The match is case-sensitive: only a statement with both phrases in capitals gets the
    // explanation and the lock test.
    if (sql.contains(QLatin1String("ALTER TABLE")) && sql.contains(QLatin1String("FOREIGN KEY"))) {
        appendLog(QStringLiteral("An attempt was made to create the foreign key, but it failed.") + CRLF
                  + QStringLiteral("There is more than one possible cause: ") + CRLF
                  + QStringLiteral("(1) Not enough information was given in the source,") + CRLF
                  + QStringLiteral("(2) The data in the source is incorrect, or") + CRLF
                  + QStringLiteral("(3) There is an error in the database schema.") + CRLF + CRLF);
        lockCheck(error.text());
    }
    return false;
}

// Runs one statement in its own transaction. A failure is counted once: by executeSQL when the
// statement fails, here when the start or the commit does. A success is logged twice, by
// executeSQL and again after the commit, since only then are the changes kept.
void cDBado::executeSQLtrans(const QString& sSql, bool* bStatus)
{
    const QString heading = QStringLiteral("Error in Procedure executeSQLtrans");
    if (!beginTrans()) {
        ++m_failed;
        logError(heading, sSql, kProviderFailure, m_conn ? m_conn->dbmsName() : QString(),
                 QStringLiteral("The transaction could not be started."));
        if (bStatus)
            *bStatus = false;
        return;
    }
    bool ok = false;
    executeSQL(sSql, &ok);
    if (ok && commitTrans()) {
        logSuccess(QStringLiteral("Procedure executeSQLtrans - Success in running SQL statement"), sSql);
        if (bStatus)
            *bStatus = true;
        return;
    }
    if (ok) {
        // The statement ran but the commit failed.
        ++m_failed;
        logError(heading, sSql, kProviderFailure, m_conn ? m_conn->dbmsName() : QString(),
                 QStringLiteral("The transaction could not be committed."));
    }
    // Also needed after a failed commit: commitTrans has cleared m_inTransaction by then, but
    // rollbackTrans asks the connection itself whether something is open.
    rollbackTrans();
    if (bStatus)
        *bStatus = false;
}

bool cDBado::beginTrans()
{
    platform::odbc::Error error;
    m_inTransaction = m_conn && m_conn->begin(error);
    return m_inTransaction;
}

// The flag is cleared whatever the outcome, so after a false result the caller has to call
// rollbackTrans itself; DBDisconnect will no longer do it.
bool cDBado::commitTrans()
{
    m_inTransaction = false;
    if (!m_conn)
        return false;
    if (!m_conn->inTransaction())
        return true;  // nothing open: every statement committed itself
    platform::odbc::Error error;
    return m_conn->finish(true, error);
}

bool cDBado::rollbackTrans()
{
    m_inTransaction = false;
    if (!m_conn)
        return false;
    if (!m_conn->inTransaction())
        return true;  // nothing open: nothing to undo
    platform::odbc::Error error;
    m_conn->finish(false, error);
    return error.isEmpty();
}

// ---------------------------------------------------------------------------
// Recordsets.

RecordsetPtr cDBado::openRecordset(const QString& sSql, Recordset::Kind kind, const QString& procedure,
                                   bool* bStatus)
{
    // The recordset is returned in either case, never as null: after a failure it is closed, and
    // reading it throws AdoError 3704. Callers should look at bStatus or isOpen first.
    auto rs = std::make_shared<Recordset>();
    platform::odbc::Error error;
    if (!m_conn)
        error = platform::odbc::Error::local(QStringLiteral("08003"), QStringLiteral("Database not connected."));
    if (m_conn && rs->open(m_conn, sSql, kind, error)) {
        logSuccess(QStringLiteral("Procedure ") + procedure + QStringLiteral(" - Success in running SQL statement"), sSql);
        if (bStatus)
            *bStatus = true;
        return rs;
    }
    logError(QStringLiteral("Error in Procedure ") + procedure, sSql, ErrorNumberOf(error),
             m_conn ? m_conn->dbmsName() : QString(), error.text());
    noteFailure(error);
    if (bStatus)
        *bStatus = false;
    return rs;
}

RecordsetPtr cDBado::getRS(const QString& sSql, bool updateable, bool* bStatus)
{
    return openRecordset(sSql, updateable ? Recordset::Kind::Immediate : Recordset::Kind::ReadOnly,
                         QStringLiteral("getRS"), bStatus);
}

// Works as getRS does, since every recordset is read whole into memory; only the name in the log
// differs.
RecordsetPtr cDBado::getRSClientCur(const QString& sSql, bool updateable, bool* bStatus)
{
    return openRecordset(sSql, updateable ? Recordset::Kind::Immediate : Recordset::Kind::ReadOnly,
                         QStringLiteral("getRSClientCur"), bStatus);
}

RecordsetPtr cDBado::getFRS(const QString& sSql, bool* bStatus)
{
    return openRecordset(sSql, Recordset::Kind::ReadOnly, QStringLiteral("getFRS"), bStatus);
}

// Edits stay in memory until the caller runs UpdateBatch; closeRS before that discards them.
RecordsetPtr cDBado::getURSBatch(const QString& sSql, bool* bStatus)
{
    return openRecordset(sSql, Recordset::Kind::Batch, QStringLiteral("getURSBatch"), bStatus);
}

// Close acts on the recordset itself, so other holders of the same pointer find it closed too; rs
// is null afterwards.
void cDBado::closeRS(RecordsetPtr& rs)
{
    if (rs)
        rs->Close();
    rs.reset();
}

// ---------------------------------------------------------------------------
// Catalogue rowsets.

RecordsetPtr cDBado::schemaRowset(const std::function<bool(platform::odbc::Records&, platform::odbc::Error&)>& read)
{
    // Unlike openRecordset, a failure here throws instead of returning a closed recordset, so
    // DoesTableExist and its like pass an AdoError on. read runs before the method returns, which
    // is why the lambdas may capture locals by reference.
    platform::odbc::Records records;
    platform::odbc::Error error;
    if (!m_conn)
        throw AdoError(3709, QStringLiteral("ADODB.Connection"),
                       QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in this context."));
    if (!read(records, error)) {
        ++m_failed;
        noteFailure(error);
        throw AdoError(ErrorNumberOf(error), m_conn->dbmsName(), error.text());
    }
    // With no connection or kind set, the rowset is read-only and stays readable after the
    // connection is gone.
    return Recordset::fromRecords(records);
}

RecordsetPtr cDBado::openSchemaFields(const QString& sTableName, const QString& sOracleUserName)
{
    // For these engines all columns of the owner are read and the table is picked by the filter,
    // whose text comparison ignores letter case.
    if (OracleCatalogue()) {
        const QString owner = sOracleUserName.isEmpty() ? platform::odbc::connectionUserName(m_conn) : sOracleUserName;
        auto rs = schemaRowset([&](platform::odbc::Records& r, platform::odbc::Error& e) {
            return platform::odbc::readColumns(m_conn, QString(), owner, r, e);
        });
        if (!sTableName.isEmpty())
            rs->setFilter(QStringLiteral("TABLE_NAME = '") + sTableName + QLatin1Char('\''));
        return rs;
    }
    return schemaRowset([&](platform::odbc::Records& r, platform::odbc::Error& e) {
        // For "afm_flds" the catalogue is asked for AFM_FLDS first, then for afm_flds if that gave
        // no rows.
        if (!platform::odbc::readColumns(m_conn, sTableName.toUpper(), QString(), r, e))
            return false;
        // Engines that keep unquoted names in lower case (PostgreSQL) find
        // the table under that spelling.
        if (r.rows.isEmpty() && !sTableName.isEmpty())
            return platform::odbc::readColumns(m_conn, sTableName.toLower(), QString(), r, e);
        return true;
    });
}

// On an engine catalogued by owner this gives one row per column, so a table appears as often as
// it has columns. Callers may look for a TABLE_NAME but must not count rows as tables.
RecordsetPtr cDBado::openSchemaTables(const QString& sOracleUserName)
{
    if (OracleCatalogue()) {
        const QString owner = sOracleUserName.isEmpty() ? platform::odbc::connectionUserName(m_conn) : sOracleUserName;
        return schemaRowset([&](platform::odbc::Records& r, platform::odbc::Error& e) {
            return platform::odbc::readColumns(m_conn, QString(), owner, r, e);
        });
    }
    return schemaRowset([&](platform::odbc::Records& r, platform::odbc::Error& e) {
        return platform::odbc::readTables(m_conn, r, e);
    });
}

RecordsetPtr cDBado::openSchemaPrimaryKeys(const QString& sTableName)
{
    return schemaRowset([&](platform::odbc::Records& r, platform::odbc::Error& e) {
        if (!platform::odbc::readPrimaryKeys(m_conn, sTableName.toUpper(), r, e))
            return false;
        if (r.rows.isEmpty())
            return platform::odbc::readPrimaryKeys(m_conn, sTableName.toLower(), r, e);
        return true;
    });
}

// Compares names in capitals on both sides, so the caller's spelling does not matter. A table
// without rows in the catalogue gives false, but a catalogue that cannot be read throws.
bool cDBado::DoesFieldExist(const QString& sTableName, const QString& sFieldName)
{
    RecordsetPtr rs = openSchemaFields(sTableName, QString());
    while (!rs->IsEOF()) {
        if (TextOf(rs->Value(QStringLiteral("COLUMN_NAME"))).toUpper() == sFieldName.toUpper()) {
            closeRS(rs);
            return true;
        }
        rs->MoveNext();
    }
    closeRS(rs);
    return false;
}

// Stops at the first match, so the repeated names of a rowset read by owner do not matter here.
bool cDBado::DoesTableExist(const QString& sTableName)
{
    RecordsetPtr rs = openSchemaTables(QString());
    while (!rs->IsEOF()) {
        if (TextOf(rs->Value(QStringLiteral("TABLE_NAME"))).toUpper() == sTableName.toUpper()) {
            closeRS(rs);
            return true;
        }
        rs->MoveNext();
    }
    closeRS(rs);
    return false;
}

} // namespace rst

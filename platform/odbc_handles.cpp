// The environment and connection handles, and statements whose result is not read.
#include "platform/odbc_internal.h"
#include "platform/odbc_params.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <langinfo.h>
#include <mutex>

namespace platform::odbc {

using namespace detail;

// ---------------------------------------------------------------------------
// Environment and connection.

class Environment {
public:
    Environment()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        if (m_env)
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Environment()
    {
        if (m_env)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    SQLHENV handle() const { return m_env; }

    // One environment while anything uses it.
    static std::shared_ptr<Environment> shared()
    {
        static std::mutex mutex;
        static std::weak_ptr<Environment> current;
        std::lock_guard<std::mutex> lock(mutex);
        auto env = current.lock();
        if (!env) {
            env = std::make_shared<Environment>();
            current = env;
        }
        return env;
    }

private:
    SQLHENV m_env = SQL_NULL_HANDLE;
};

namespace {

std::atomic<int> g_openTransactions{0};

bool isAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

std::shared_ptr<Connection> Connection::open(const QString& connectString, Error& error)
{
    error.clear();
    std::shared_ptr<Connection> c(new Connection);
    c->m_env = Environment::shared();
    if (!c->m_env->handle()) {
        error = Error::local(QStringLiteral("HY001"), QStringLiteral("The ODBC environment could not be created."));
        return nullptr;
    }
    SQLHDBC dbc = SQL_NULL_HANDLE;
    if (failed(SQLAllocHandle(SQL_HANDLE_DBC, c->m_env->handle(), &dbc))) {
        error = diagnostics(SQL_HANDLE_ENV, c->m_env->handle());
        return nullptr;
    }
    c->m_dbc = dbc;
    const DriverText cs(connectString);
    SQLRETURN rc;
    if (isAscii(connectString)) {
        SQLWCHAR out[1024];
        SQLSMALLINT outLen = 0;
        rc = SQLDriverConnectW(dbc, nullptr, cs.data(), SQLSMALLINT(cs.size()), out, SQLSMALLINT(std::size(out)),
                               &outLen, SQL_DRIVER_NOPROMPT);
    } else {
        // The driver manager finds a data source by the narrow form of its
        // name; from the wide call it makes that by keeping the low byte of
        // each unit, so that "Zürich" is not the name written (in UTF-8) in
        // odbc.ini. The narrow call in UTF-8 names it as written, and both
        // drivers take it as UTF-8; the connection works in wide calls after.
        const QByteArray narrow = wellFormed(connectString).toUtf8();
        SQLCHAR out[1024];
        SQLSMALLINT outLen = 0;
        rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(narrow.constData())),
                               SQLSMALLINT(narrow.size()), out, SQLSMALLINT(std::size(out)), &outLen,
                               SQL_DRIVER_NOPROMPT);
    }
    if (failed(rc)) {
        error = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        c->m_dbc = nullptr;
        return nullptr;
    }
    SQLWCHAR name[128] = {};
    SQLSMALLINT nameLen = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof(name), &nameLen)))
        c->m_dbmsName = fromWide(name, std::clamp<SQLSMALLINT>(nameLen / 2, 0, 127));
    // SQLite's driver hands texts as UTF-8 when asked for characters, which
    // spares it a conversion per value. PostgreSQL's Unicode driver hands
    // them in the process's character set: as UTF-8 only where that is
    // UTF-8 (elsewhere a character outside it fails the whole read). Other
    // drivers may convert to the process's locale, so they are asked for
    // UTF-16.
    SQLWCHAR driver[128] = {};
    SQLSMALLINT driverLen = 0;
    QString driverName;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_DRIVER_NAME, driver, sizeof(driver), &driverLen)))
        driverName = fromWide(driver, std::clamp<SQLSMALLINT>(driverLen / 2, 0, 127));
    c->m_charIsUtf8 = c->m_dbmsName == QLatin1String("SQLite")
        || (c->m_dbmsName.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive)
            && driverName.startsWith(QLatin1String("psqlodbcw"), Qt::CaseInsensitive)
            && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
    // The PostgreSQL server parses and plans every text it gets, which costs
    // more than the round trip of a short statement: a statement run many
    // times with other values runs prepared. SQLite's driver compiles the
    // statement again on every execute, so nothing would be gained there.
    c->m_prepareShapes = c->m_dbmsName.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive);
    c->m_keepsDeclaredWidths = c->m_prepareShapes;
    // SQLite's driver takes a statement in UTF-8 as SQLite does; given
    // UTF-16 it converts each one first, which for the long column lists of
    // a history copy costs more than the statement's own parse; and the
    // driver manager narrows UTF-16 to the process's character set first,
    // which outside a UTF-8 locale cuts every character beyond it.
    c->m_narrowStatements = c->m_dbmsName == QLatin1String("SQLite");
    SQLUINTEGER ext = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_GETDATA_EXTENSIONS, &ext, sizeof(ext), nullptr))) {
        c->m_getDataAnyColumn = (ext & SQL_GD_ANY_COLUMN) && (ext & SQL_GD_BOUND);
        c->m_getDataBlock = (ext & SQL_GD_BLOCK) != 0;
    }
    return c;
}

Connection::~Connection()
{
    if (m_depth > 0)
        --g_openTransactions;  // the driver rolls it back as the connection closes
    while (!m_prepared.empty())
        dropPrepared(m_prepared.size() - 1);
    for (const PreparedRead& p : m_preparedReads)
        SQLFreeHandle(SQL_HANDLE_STMT, p.stmt);
    for (void* st : m_spareStatements)
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (m_direct)
        SQLFreeHandle(SQL_HANDLE_STMT, m_direct);
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
}

std::shared_ptr<Connection> Connection::streamConnection()
{
    // Only a server's driver that reads whole results needs the second
    // connection; SQLite steps through a result on this one.
    if (!m_prepareShapes || !m_streamOpener || m_readsOnly)
        return nullptr;
    if (m_streamConnection && m_streamConnection->m_broken && m_streamConnection->m_streams.empty())
        m_streamConnection.reset();
    if (!m_streamConnection) {
        Error e;
        // The driver's cursor: the rows come 256 at a time as they are read.
        m_streamConnection = m_streamOpener(QStringLiteral("UseDeclareFetch=1;Fetch=256"), e);
        if (!m_streamConnection) {
            // No second connection (the server's connection limit, say):
            // streamed reads run here, whole, and it is not tried again
            // for every read.
            m_streamOpener = nullptr;
            return nullptr;
        }
        m_streamConnection->m_readsOnly = true;
    }
    return m_streamConnection;
}

void Connection::addStream(ResultReader* reader)
{
    m_streams.push_back(reader);
}

void Connection::removeStream(ResultReader* reader)
{
    m_streams.erase(std::remove(m_streams.begin(), m_streams.end(), reader), m_streams.end());
    // The driver reads through a cursor inside a transaction it opened; the
    // last cursor closed, that transaction ends, so that the connection
    // holds no snapshot and no lock while nothing is read.
    if (m_readsOnly && m_streams.empty() && failed(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT)))
        m_broken = true;
}

void Connection::bufferStreams()
{
    const std::vector<ResultReader*> open = m_streams;  // each leaves the list as it closes
    for (ResultReader* r : open)
        r->bufferRest();
}

void* Connection::takeStatement()
{
    if (!m_spareStatements.empty()) {
        void* st = m_spareStatements.back();
        m_spareStatements.pop_back();
        return st;
    }
    SQLHSTMT st = SQL_NULL_HANDLE;
    return SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st)) ? st : nullptr;
}

namespace {

// Back to what a new (or newly prepared) handle is: no cursor, no bound
// columns or values, one row per fetch. False when it cannot be made so.
bool madeClean(SQLHSTMT st)
{
    return SQL_SUCCEEDED(SQLFreeStmt(st, SQL_CLOSE)) && SQL_SUCCEEDED(SQLFreeStmt(st, SQL_UNBIND))
        && SQL_SUCCEEDED(SQLFreeStmt(st, SQL_RESET_PARAMS))
        && SQL_SUCCEEDED(SQLSetStmtAttrW(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0))
        && SQL_SUCCEEDED(SQLSetStmtAttrW(st, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0));
}

} // namespace

void Connection::giveBackStatement(void* stmt)
{
    if (!stmt)
        return;
    SQLHSTMT st = static_cast<SQLHSTMT>(stmt);
    // A handle that cannot be made clean, or one more than a few, goes.
    const bool clean = m_spareStatements.size() < 4 && madeClean(st);
    if (clean)
        m_spareStatements.push_back(st);
    else
        SQLFreeHandle(SQL_HANDLE_STMT, st);
}

SQLRETURN detail::sendStatement(SQLHSTMT st, const QString& sql, bool narrow, bool prepareOnly)
{
    if (narrow) {
        // The same well-formed text as DriverText gives, in UTF-8.
        const QByteArray text = wellFormed(sql).toUtf8();
        auto* bytes = reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData()));
        return prepareOnly ? SQLPrepare(st, bytes, SQLINTEGER(text.size()))
                           : SQLExecDirect(st, bytes, SQLINTEGER(text.size()));
    }
    const DriverText text(sql);
    return prepareOnly ? SQLPrepareW(st, text.data(), SQLINTEGER(text.size()))
                       : SQLExecDirectW(st, text.data(), SQLINTEGER(text.size()));
}

SQLRETURN detail::bindTexts(SQLHSTMT st, const QStringList& values, std::vector<DriverText>& texts,
                           std::vector<SQLLEN>& lengths)
{
    texts.clear();
    texts.reserve(size_t(values.size()));
    lengths.assign(size_t(values.size()), 0);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const DriverText& v = texts.emplace_back(values[i]);
        lengths[size_t(i)] = v.bytes();
        const SQLRETURN rc = SQLBindParameter(st, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR,
                                              SQLULEN(std::max<qsizetype>(v.size(), 1)), 0, v.data(),
                                              lengths[size_t(i)], &lengths[size_t(i)]);
        if (failed(rc))
            return rc;
    }
    return SQL_SUCCESS;
}

void* Connection::takePreparedRead(const QString& sql, Error& error)
{
    error.clear();
    const auto found = std::find_if(m_preparedReads.begin(), m_preparedReads.end(),
                                    [&](const PreparedRead& p) { return p.sql == sql; });
    if (found != m_preparedReads.end()) {
        void* st = found->stmt;
        m_preparedReads.erase(found);
        return st;
    }
    SQLHSTMT st = SQL_NULL_HANDLE;
    if (failed(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) {
        error = diagnostics(SQL_HANDLE_DBC, m_dbc);
        return nullptr;
    }
    if (failed(sendStatement(st, sql, m_narrowStatements, true))) {
        error = diagnostics(SQL_HANDLE_STMT, st);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return nullptr;
    }
    return st;
}

void Connection::giveBackPreparedRead(const QString& sql, void* stmt)
{
    SQLHSTMT st = static_cast<SQLHSTMT>(stmt);
    // Kept as it was prepared; one that cannot be made so goes.
    if (!madeClean(st)) {
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return;
    }
    m_preparedReads.push_back({sql, st, ++m_useCount});
    if (m_preparedReads.size() > kPreparedReads) {
        const auto oldest = std::min_element(m_preparedReads.begin(), m_preparedReads.end(),
                                             [](const PreparedRead& a, const PreparedRead& b) { return a.lastUse < b.lastUse; });
        SQLFreeHandle(SQL_HANDLE_STMT, oldest->stmt);
        m_preparedReads.erase(oldest);
    }
}

namespace {

// The rows a statement that worked inserted, updated or deleted.
qint64 rowCount(SQLHSTMT st, SQLRETURN rc)
{
    if (rc == SQL_NO_DATA)
        return 0;  // a searched update or delete that found no row
    SQLLEN rows = 0;
    return SQL_SUCCEEDED(SQLRowCount(st, &rows)) ? qint64(rows) : -1;
}

} // namespace

bool Connection::execute(const QString& sql, Error& error)
{
    error.clear();
    m_rowsAffected = 0;
    // What open lists show stays as it was when they opened: a stepped
    // result on this connection would see the write in the rows it has
    // not read yet.
    bufferStreams();
    if (m_prepareShapes) {
        StatementShape shape;
        if (splitStatement(sql, shape))
            return executePrepared(shape, error);
    }
    if (!m_direct) {
        SQLHSTMT st = SQL_NULL_HANDLE;
        if (failed(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) {
            error = diagnostics(SQL_HANDLE_DBC, m_dbc);
            doom();
            return false;
        }
        m_direct = st;
    }
    const SQLRETURN rc = sendStatement(m_direct, sql, m_narrowStatements);
    if (failed(rc)) {
        error = diagnostics(SQL_HANDLE_STMT, m_direct);
        SQLFreeStmt(m_direct, SQL_CLOSE);
        doom();
        return false;
    }
    m_rowsAffected = rowCount(m_direct, rc);
    SQLFreeStmt(m_direct, SQL_CLOSE);  // a result nobody reads is dropped
    return true;
}

bool Connection::execute(const StatementShape& shape, Error& error)
{
    error.clear();
    m_rowsAffected = 0;
    bufferStreams();
    return executePrepared(shape, error);
}

bool Connection::executePrepared(const StatementShape& shape, Error& error)
{
    auto found = std::find_if(m_prepared.begin(), m_prepared.end(),
                              [&](const Prepared& p) { return p.shape == shape.text; });
    if (found == m_prepared.end()) {
        if (m_prepared.size() >= kPreparedShapes) {
            const auto oldest = std::min_element(m_prepared.begin(), m_prepared.end(),
                                                 [](const Prepared& a, const Prepared& b) { return a.lastUse < b.lastUse; });
            dropPrepared(size_t(oldest - m_prepared.begin()));
        }
        SQLHSTMT st = SQL_NULL_HANDLE;
        if (failed(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) {
            error = diagnostics(SQL_HANDLE_DBC, m_dbc);
            doom();
            return false;
        }
        const DriverText text(shape.text);
        if (failed(SQLPrepareW(st, text.data(), SQLINTEGER(text.size())))) {
            error = diagnostics(SQL_HANDLE_STMT, st);
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            doom();
            return false;
        }
        m_prepared.push_back({shape.text, st, 0});
        found = m_prepared.end() - 1;
    }
    found->lastUse = ++m_useCount;
    const size_t index = size_t(found - m_prepared.begin());
    SQLHSTMT st = found->stmt;

    // Every value goes as text; a number's type is written in the shape.
    std::vector<DriverText> values;
    std::vector<SQLLEN> lengths;
    SQLRETURN rc = bindTexts(st, shape.values, values, lengths);
    if (!failed(rc))
        rc = SQLExecute(st);
    if (failed(rc)) {
        error = diagnostics(SQL_HANDLE_STMT, st);
        // The driver's own last line names the step that failed; the
        // statement was the caller's text, and its error reads as the text's.
        for (Diagnostic& d : error.records)
            d.message.replace(QLatin1String("Error while preparing parameters"),
                              QLatin1String("Error while executing the query"));
        dropPrepared(index);
        doom();
        return false;
    }
    m_rowsAffected = rowCount(st, rc);
    // No cursor stays open on the connection, and the bound values, which
    // live only in this call, are let go.
    SQLFreeStmt(st, SQL_CLOSE);
    SQLFreeStmt(st, SQL_RESET_PARAMS);
    return true;
}

void Connection::dropPrepared(size_t index)
{
    SQLFreeHandle(SQL_HANDLE_STMT, m_prepared[index].stmt);
    m_prepared.erase(m_prepared.begin() + qsizetype(index));
}

bool Connection::executeMany(const QStringList& statements, std::vector<qint64>& rows, Error& error)
{
    error.clear();
    rows.clear();
    m_rowsAffected = 0;
    if (statements.isEmpty())
        return true;
    bufferStreams();
    SQLHSTMT st = SQL_NULL_HANDLE;
    if (failed(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) {
        error = diagnostics(SQL_HANDLE_DBC, m_dbc);
        doom();
        return false;
    }
    const DriverText text(statements.join(QStringLiteral(";\n")));
    SQLRETURN rc = SQLExecDirectW(st, text.data(), SQLINTEGER(text.size()));
    bool ok = !failed(rc);
    // One result per statement, each with its row count.
    while (ok) {
        SQLLEN n = 0;
        rows.push_back(rc == SQL_NO_DATA ? 0 : SQL_SUCCEEDED(SQLRowCount(st, &n)) ? qint64(n) : -1);
        rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA)
            break;
        ok = !failed(rc);
    }
    if (ok && rows.size() != size_t(statements.size())) {
        error = Error::local(QStringLiteral("HY000"), QStringLiteral("The server did not run every statement."));
        ok = false;
    } else if (!ok) {
        error = diagnostics(SQL_HANDLE_STMT, st);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (!ok)
        doom();
    return ok;
}

bool Connection::commit(Error& error)
{
    error.clear();
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
    if (failed(rc)) {
        error = diagnostics(SQL_HANDLE_DBC, m_dbc);
        return false;
    }
    return true;
}

bool Connection::begin(Error& error)
{
    error.clear();
    if (m_depth == 0) {
        bufferStreams();
        const SQLRETURN rc = SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        if (failed(rc)) {
            error = diagnostics(SQL_HANDLE_DBC, m_dbc);
            return false;
        }
        m_doomed = false;
        ++g_openTransactions;
    }
    ++m_depth;
    return true;
}

int Connection::openTransactions()
{
    return g_openTransactions;
}

bool Connection::finish(bool commit, Error& error)
{
    error.clear();
    if (m_depth <= 0)
        return false;
    if (--m_depth > 0) {
        if (!commit)
            m_doomed = true;
        return !m_doomed;
    }
    --g_openTransactions;
    const bool committing = commit && !m_doomed;
    bufferStreams();  // results streamed inside the transaction
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQLSMALLINT(committing ? SQL_COMMIT : SQL_ROLLBACK));
    bool ok = !failed(rc);
    if (!ok) {
        error = diagnostics(SQL_HANDLE_DBC, m_dbc);
        if (committing)  // what the server kept of a failed commit goes
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    }
    rc = SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (failed(rc) && ok) {
        error = diagnostics(SQL_HANDLE_DBC, m_dbc);
        ok = false;
    }
    m_doomed = false;
    return ok && committing;
}

} // namespace platform::odbc

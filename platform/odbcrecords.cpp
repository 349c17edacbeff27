/*
 * Runs statements and catalogue queries on a shared connection and reads whole result sets into
 * memory. The reading functions hand catalogue() a callback that makes the one ODBC call in which
 * they differ; it supplies the statement handle, turns a failure into an Error and passes the
 * result to readResult(), which describes the columns and then reads each row value by value.
 * executeWithValues() goes its own way, binding parameters and returning no rows. SQL NULL travels
 * in both directions as the variant made by nullValue().
 */
#include "platform/odbcrecords.h"
#include "platform/odbc_internal.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <functional>
#include <iterator>

namespace platform::odbc {

using namespace detail;

namespace {

// A statement handle that is freed when it goes out of scope.
class Statement {
public:
    // A missing or closed connection leaves the handle null, which callers must test before use.
    // The connection is not kept alive here, so it has to outlive the statement.
    explicit Statement(const std::shared_ptr<Connection>& conn)
    {
        if (conn && conn->handle())
            SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(conn->handle()), &m_stmt);
    }
    ~Statement()
    {
        if (m_stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT handle() const { return m_stmt; }

private:
    SQLHSTMT m_stmt = SQL_NULL_HANDLE;
};

// A text attribute of a result column, or a null string when the driver gives none.
QString attributeText(SQLHSTMT st, SQLUSMALLINT col, SQLUSMALLINT field)
{
    SQLWCHAR text[256];
    SQLSMALLINT len = 0;
    if (SQL_SUCCEEDED(SQLColAttributeW(st, col, field, text, sizeof(text), &len, nullptr)) && len > 0)
        return fromWide(text, std::clamp<SQLSMALLINT>(len / 2, 0, 255));
    return QString();
}

bool isIntegerType(int t)
{
    return t == SQL_INTEGER || t == SQL_SMALLINT || t == SQL_TINYINT || t == SQL_BIGINT;
}
bool isRealType(int t)
{
    return t == SQL_DECIMAL || t == SQL_NUMERIC || t == SQL_REAL || t == SQL_FLOAT || t == SQL_DOUBLE;
}
bool isBinaryType(int t)
{
    return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY;
}

// One value of the current row, read whole (in parts when it is long).
bool readValue(SQLHSTMT st, SQLUSMALLINT col, const FieldInfo& f, QVariant& out, Error& error)
{
    if (isBinaryType(f.sqlType)) {
        QByteArray data;
        char buf[4096];
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(st, col, SQL_C_BINARY, buf, sizeof(buf), &ind);
            if (rc == SQL_NO_DATA)
                break;
            if (failed(rc)) {
                error = diagnostics(SQL_HANDLE_STMT, st);
                return false;
            }
            if (ind == SQL_NULL_DATA) {
                out = nullValue();
                return true;
            }
            // The indicator tells what was left before this call, not what was copied. A value of
            // 10000 bytes reports 10000, 5904 and 1808, and gives parts of 4096, 4096 and 1808.
            const qsizetype got = (ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof(buf))) ? qsizetype(sizeof(buf)) : qsizetype(ind);
            data.append(buf, got);
            if (rc == SQL_SUCCESS)
                break;
        }
        out = data;
        return true;
    }
    QString text;
    SQLWCHAR buf[2048];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(st, col, SQL_C_WCHAR, buf, sizeof(buf), &ind);
        if (rc == SQL_NO_DATA)
            break;
        if (failed(rc)) {
            error = diagnostics(SQL_HANDLE_STMT, st);
            return false;
        }
        if (ind == SQL_NULL_DATA) {
            out = nullValue();
            return true;
        }
        // Each part of a text ends with a NUL, so 2047 of the 2048 units carry data. A text of
        // 5000 units arrives as 2047, 2047 and 906.
        const qsizetype capacity = qsizetype(std::size(buf)) - 1;
        const qsizetype got = (ind == SQL_NO_TOTAL || ind / qsizetype(sizeof(SQLWCHAR)) > capacity)
            ? capacity : qsizetype(ind / qsizetype(sizeof(SQLWCHAR)));
        text += fromWide(buf, got);
        if (rc == SQL_SUCCESS)
            break;
    }
    if (isIntegerType(f.sqlType)) {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        // Text that does not parse is kept as it is: an unsigned value above 9223372036854775807
        // stays a string rather than becoming 0.
        out = ok ? QVariant(n) : QVariant(text);
    } else if (isRealType(f.sqlType)) {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        out = ok ? QVariant(d) : QVariant(text);
    } else if (f.sqlType == SQL_BIT) {
        // Empty text and "0" are false, anything else is true.
        out = QVariant(text.trimmed() != QLatin1String("0") && !text.trimmed().isEmpty());
    } else {
        out = text;
    }
    return true;
}

// Reads the result set of an executed statement.
bool readResult(SQLHSTMT st, Records& out, Error& error)
{
    out.fields.clear();
    out.rows.clear();
    SQLSMALLINT count = 0;
    SQLNumResultCols(st, &count);
    // A statement without a result set, such as an UPDATE, is reported as an error here although
    // it has already run.
    if (count <= 0) {
        error = Error::local(QStringLiteral("24000"), QStringLiteral("The statement returned no rows."));
        return false;
    }
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[256];
        SQLSMALLINT nameLen = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeColW(st, SQLUSMALLINT(i), name, SQLSMALLINT(std::size(name)), &nameLen, &type, &size, &decimals,
                        &nullable);
        FieldInfo f;
        // Unlike the column attributes, this length counts characters, so it is not halved. Longer
        // names are cut to 255.
        f.name = fromWide(name, std::clamp<SQLSMALLINT>(nameLen, 0, 255));
        f.sqlType = type;
        f.size = qint64(size);
        f.decimals = decimals;
        // 0 means no nulls, 1 nulls allowed, 2 the driver does not know.
        f.nullable = nullable == SQL_NO_NULLS ? 0 : (nullable == SQL_NULLABLE ? 1 : 2);
        f.baseTable = attributeText(st, SQLUSMALLINT(i), SQL_DESC_BASE_TABLE_NAME);
        // Not every driver tells the base table; the table name is the next best source.
        if (f.baseTable.isEmpty())
            f.baseTable = attributeText(st, SQLUSMALLINT(i), SQL_DESC_TABLE_NAME);
        SQLLEN autoValue = 0;
        if (SQL_SUCCEEDED(SQLColAttributeW(st, SQLUSMALLINT(i), SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr,
                                           &autoValue)))
            f.autoIncrement = autoValue == SQL_TRUE;
        out.fields << f;
    }
    for (;;) {
        const SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA)
            break;
        if (failed(rc)) {
            error = diagnostics(SQL_HANDLE_STMT, st);
            return false;
        }
        QVector<QVariant> row(count);
        // Columns are read from left to right, since many drivers let SQLGetData only move forward
        // within a row.
        for (SQLSMALLINT i = 0; i < count; ++i) {
            if (!readValue(st, SQLUSMALLINT(i + 1), out.fields[i], row[i], error))
                return false;
        }
        out.rows << row;
    }
    return true;
}

// `call` runs once, before this function returns, so callbacks may capture the caller's locals by
// reference. If there is no statement or the call fails, `out` is left as it was.
bool catalogue(const std::shared_ptr<Connection>& conn, Records& out, Error& error,
               const std::function<SQLRETURN(SQLHSTMT)>& call)
{
    error.clear();
    Statement st(conn);
    if (!st.handle()) {
        error = Error::local(QStringLiteral("08003"), QStringLiteral("The connection is not open."));
        return false;
    }
    if (failed(call(st.handle()))) {
        error = diagnostics(SQL_HANDLE_STMT, st.handle());
        return false;
    }
    return readResult(st.handle(), out, error);
}

} // namespace

int Records::indexOf(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant nullValue()
{
    // A variant holding nullptr is valid, which keeps SQL NULL apart from both an empty string and
    // a default QVariant.
    return QVariant::fromValue(nullptr);
}

bool isNullValue(const QVariant& v)
{
    return v.metaType().id() == QMetaType::Nullptr;
}

bool readRecords(const std::shared_ptr<Connection>& conn, const QString& sql, Records& out, Error& error)
{
    return catalogue(conn, out, error,
                     [&](SQLHSTMT st) { return sendStatement(st, sql, conn && conn->narrowStatements()); });
}

bool readTables(const std::shared_ptr<Connection>& conn, Records& out, Error& error)
{
    // The type filter leaves out views and system tables. The text is built outside the callback
    // so that its buffer lives through the call.
    const DriverText type(QStringLiteral("TABLE"));
    return catalogue(conn, out, error, [&](SQLHSTMT st) {
        return SQLTablesW(st, nullptr, 0, nullptr, 0, nullptr, 0, type.data(), SQLSMALLINT(type.size()));
    });
}

bool readColumns(const std::shared_ptr<Connection>& conn, const QString& table, const QString& schema,
                 Records& out, Error& error)
{
    // An empty name is a null pointer: any.
    const DriverText owner(schema), name(table);
    return catalogue(conn, out, error, [&](SQLHSTMT st) {
        return SQLColumnsW(st, nullptr, 0, owner.patternData(), SQLSMALLINT(owner.size()), name.patternData(),
                           SQLSMALLINT(name.size()), nullptr, 0);
    });
}

bool readPrimaryKeys(const std::shared_ptr<Connection>& conn, const QString& table, Records& out, Error& error)
{
    const DriverText name(table);
    return catalogue(conn, out, error, [&](SQLHSTMT st) {
        // SQLPrimaryKeys takes the table as a plain name, not as a search pattern.
        return SQLPrimaryKeysW(st, nullptr, 0, nullptr, 0, name.data(), SQLSMALLINT(name.size()));
    });
}

// Binds one input parameter per value, in order, then sends the statement. A value that cannot be
// bound ends the call before anything has run. No row count is reported, only success.
bool executeWithValues(const std::shared_ptr<Connection>& conn, const QString& sql,
                       const QVector<QVariant>& values, const QVector<int>& sqlTypes, Error& error)
{
    error.clear();
    if (conn)
        conn->bufferStreams();  // what open lists show stays as it was when they opened
    Statement st(conn);
    if (!st.handle()) {
        error = Error::local(QStringLiteral("08003"), QStringLiteral("The connection is not open."));
        return false;
    }
    // The buffers must live until the statement has run.
    std::vector<DriverText> texts;
    // SQLBindParameter stores addresses and reads them at execution. Growing a vector would move
    // its elements, so `texts` is reserved for one entry per value, and the other two have their
    // full size from the start.
    texts.reserve(size_t(values.size()));
    std::vector<QByteArray> blobs(size_t(values.size()));
    std::vector<SQLLEN> lengths(size_t(values.size()), 0);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        // A missing or zero type lets the branches below choose a default that suits the value.
        int type = i < sqlTypes.size() ? sqlTypes[i] : 0;
        SQLRETURN rc;
        // An invalid variant is bound as NULL too, although isNullValue() does not recognise it.
        if (isNullValue(v) || !v.isValid()) {
            lengths[size_t(i)] = SQL_NULL_DATA;
            rc = SQLBindParameter(st.handle(), SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                                  SQLSMALLINT(type ? type : SQL_WVARCHAR), 1, 0, nullptr, 0, &lengths[size_t(i)]);
        } else if (v.metaType().id() == QMetaType::QByteArray) {
            blobs[size_t(i)] = v.toByteArray();
            lengths[size_t(i)] = SQLLEN(blobs[size_t(i)].size());
            // The blob is the vector's own copy, not a temporary, so its address holds until
            // execution. The column size is at least 1 because a zero size can be refused; the
            // true length, even 0, goes in `lengths`.
            rc = SQLBindParameter(st.handle(), SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_BINARY,
                                  SQLSMALLINT(type ? type : SQL_LONGVARBINARY),
                                  SQLULEN(std::max<qsizetype>(1, blobs[size_t(i)].size())), 0,
                                  blobs[size_t(i)].data(), lengths[size_t(i)], &lengths[size_t(i)]);
        } else {
            // Everything else is sent as text, with booleans as "1" or "0" since toString() would
            // give "true" or "false".
            QString text;
            if (v.metaType().id() == QMetaType::Bool)
                text = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            else if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
                text = formatDouble(v.toDouble());
            else
                text = v.toString();
            const DriverText& t = texts.emplace_back(text);
            lengths[size_t(i)] = t.bytes();
            if (type == 0)
                type = SQL_WVARCHAR;
            else if (type == SQL_DECIMAL || type == SQL_NUMERIC)
                type = SQL_DOUBLE;
            rc = SQLBindParameter(st.handle(), SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQLSMALLINT(type),
                                  SQLULEN(std::max<qsizetype>(1, t.size())), 0,
                                  t.data(), lengths[size_t(i)], &lengths[size_t(i)]);
        }
        if (failed(rc)) {
            error = diagnostics(SQL_HANDLE_STMT, st.handle());
            return false;
        }
    }
    const SQLRETURN rc = sendStatement(st.handle(), sql, conn && conn->narrowStatements());
    if (failed(rc)) {
        error = diagnostics(SQL_HANDLE_STMT, st.handle());
        return false;
    }
    return true;
}

// The user name the driver reports for this connection, or a null string when it is not open or
// the driver gives none.
QString connectionUserName(const std::shared_ptr<Connection>& conn)
{
    if (!conn || !conn->handle())
        return QString();
    SQLWCHAR name[256] = {};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(static_cast<SQLHDBC>(conn->handle()), SQL_USER_NAME, name, sizeof(name), &len)))
        return QString();
    // SQLGetInfoW reports bytes, so the length is halved and held to what fits in the buffer.
    return fromWide(name, std::clamp<SQLSMALLINT>(len / 2, 0, 255));
}

} // namespace platform::odbc

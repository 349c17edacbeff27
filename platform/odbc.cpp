#include "platform/odbc.h"

#include "platform/regional.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform::odbc {

// ---------------------------------------------------------------------------
// Small helpers of the C API.

namespace {

SQLWCHAR* wide(const QString& s)
{
    // unixODBC's SQLWCHAR is a 16-bit unit, as QChar is.
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR must be UTF-16");
    return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(reinterpret_cast<const char16_t*>(s.utf16())));
}

QString fromWide(const SQLWCHAR* s, qsizetype chars)
{
    return QString(reinterpret_cast<const QChar*>(s), chars);
}

Error diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    Error e;
    for (SQLSMALLINT i = 1; i <= 20; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR msg[2048];
        SQLSMALLINT len = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, msg,
                                            SQLSMALLINT(std::size(msg)), &len);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        Diagnostic d;
        d.sqlState = fromWide(state, 5);
        d.nativeError = native;
        len = std::clamp<SQLSMALLINT>(len, 0, SQLSMALLINT(std::size(msg) - 1));
        d.message = scrubSecrets(fromWide(msg, len).trimmed());
        e.records << d;
    }
    if (e.records.isEmpty())
        e.records << Diagnostic{QStringLiteral("HY000"), 0, QStringLiteral("The database call failed.")};
    return e;
}

bool failed(SQLRETURN rc)
{
    return rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA;
}

} // namespace

QString Error::text() const
{
    QStringList lines;
    for (const Diagnostic& d : records)
        lines << d.message;
    return lines.join(QLatin1Char('\n'));
}

Error Error::local(const QString& sqlState, const QString& message)
{
    Error e;
    e.records << Diagnostic{sqlState, 0, message};
    return e;
}

// ---------------------------------------------------------------------------
// The table of old error numbers.

namespace {

struct ErrorRule {
    const char* sqlState;  // exact SQLSTATE; "" matches any
    int native;            // SQLite's primary result code; -1 matches any
    qint32 connect;
    qint32 query;
    qint32 statement;      // also the commit
};

// First matching row wins.
constexpr ErrorRule kErrorRules[] = {
    // The database (file) cannot be opened: SQLite's "unable to open" and
    // servers that report a missing database in its own class.
    {"HY000", 14, dao::CannotOpen, dao::CallFailed, dao::CallFailed},
    {"3D000", -1, dao::CannotOpen, dao::CallFailed, dao::CallFailed},
    // Blocked by someone else: a busy or locked SQLite file, a PostgreSQL
    // serialization failure, deadlock, lock or statement timeout, an ODBC
    // timeout. A query is tried once more; a statement shows the update box.
    {"HY000", 5, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"HY000", 6, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"40001", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"40P01", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"55P03", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"57014", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"HYT00", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"HYT01", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    // No open connection at all (this layer's own report).
    {"08003", -1, dao::ConnectFailed, dao::NoObject, dao::NoObject},
    // Everything else the driver or the server reports.
    {"", -1, dao::ConnectFailed, dao::CallFailed, dao::CallFailed},
};

} // namespace

qint32 daoErrorNumber(Operation op, const QString& sqlState, qint32 nativeError)
{
    const int primary = nativeError & 0xff;  // SQLite's extended codes keep it in the low byte
    for (const ErrorRule& r : kErrorRules) {
        if (r.sqlState[0] && sqlState != QLatin1String(r.sqlState))
            continue;
        if (r.native >= 0 && primary != r.native)
            continue;
        switch (op) {
        case Operation::Connect: return r.connect;
        case Operation::Query: return r.query;
        case Operation::Statement:
        case Operation::Commit: return r.statement;
        }
    }
    return dao::CallFailed;
}

QString scrubSecrets(const QString& text)
{
    if (!text.contains(QLatin1String("pwd"), Qt::CaseInsensitive))
        return text;
    static const QRegularExpression re(QStringLiteral(R"((PWD\s*=\s*)(\{(?:[^}]|\}\})*\}?|[^;\r\n]*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1***"));
    return out;
}

QString connectValue(const QString& value)
{
    const bool needs = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{'))
        || value.contains(QLatin1Char('}')) || value.contains(QLatin1Char('='))
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needs)
        return value;
    QString v = value;
    v.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

// ---------------------------------------------------------------------------
// Values.

ValueKind kindOfSqlType(int sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return ValueKind::Integer;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return ValueKind::Decimal;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ValueKind::Float;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return ValueKind::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return ValueKind::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return ValueKind::Timestamp;
    default:
        return ValueKind::Text;
    }
}

namespace {

void chopBlanks(QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    if (n != s.size())
        s.truncate(n);
}

int digits(const QChar* p, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = p[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss[.f]" (or with "T"), "hh:mm:ss[.f]", "hh:mm".
struct DateTimeParts {
    QDate date;
    QTime time;
    bool hasDate = false;
    bool hasTime = false;
};

bool parseTime(const QChar* p, qsizetype n, QTime& t)
{
    if (n < 5 || p[2] != QLatin1Char(':'))
        return false;
    const int h = digits(p, 2), m = digits(p + 3, 2);
    int s = 0;
    if (n >= 8) {
        if (p[5] != QLatin1Char(':'))
            return false;
        s = digits(p + 6, 2);
        if (n > 8 && p[8] != QLatin1Char('.'))
            return false;
    } else if (n != 5) {
        return false;
    }
    if (h < 0 || m < 0 || s < 0)
        return false;
    t = QTime(h, m, s);
    return t.isValid();
}

bool parseDateTime(const QString& text, DateTimeParts& out)
{
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    if (n >= 10 && p[4] == QLatin1Char('-') && p[7] == QLatin1Char('-')) {
        const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2);
        if (y < 0 || mo < 0 || d < 0)
            return false;
        out.date = QDate(y, mo, d);
        if (!out.date.isValid())
            return false;
        out.hasDate = true;
        if (n == 10)
            return true;
        if (p[10] != QLatin1Char(' ') && p[10] != QLatin1Char('T'))
            return false;
        out.hasTime = parseTime(p + 11, n - 11, out.time);
        return out.hasTime;
    }
    out.hasTime = parseTime(p, n, out.time);
    return out.hasTime;
}

} // namespace

QString canonicalDecimal(const QString& text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? formatDouble(d) : text;
    }
    QString s = text;
    if (dot >= 0) {
        qsizetype n = s.size();
        while (n > dot + 1 && s.at(n - 1) == QLatin1Char('0'))
            --n;
        if (n == dot + 1)
            --n;  // no fraction left: drop the point
        s.truncate(n);
    }
    // "-0" after the zeros went is zero.
    if (s == QLatin1String("-0") || s == QLatin1String("-") || s.isEmpty())
        return s.isEmpty() ? s : QStringLiteral("0");
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    else if (s.startsWith(QLatin1String("-.")))
        s.insert(1, QLatin1Char('0'));
    return s;
}

QString formatDouble(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, 15);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString valueToText(ValueKind kind, QString raw, const QString& dateFormat)
{
    chopBlanks(raw);
    if (raw.isEmpty())
        return raw;
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::Integer:
        return raw;
    case ValueKind::Decimal:
        return canonicalDecimal(raw);
    case ValueKind::Float: {
        bool ok = false;
        const double d = raw.toDouble(&ok);  // C locale
        return ok ? formatDouble(d) : raw;
    }
    case ValueKind::Date:
    case ValueKind::Time:
    case ValueKind::Timestamp: {
        DateTimeParts dt;
        if (!parseDateTime(raw, dt))
            return raw;  // not a date the drivers write: as stored
        const QString timeText = dt.hasTime ? dt.time.toString(QStringLiteral("HH:mm:ss")) : QString();
        if (!dt.hasDate)
            return timeText;
        const QString dateText = dt.date.toString(dateFormat);
        if (kind == ValueKind::Date || !dt.hasTime)
            return dateText;
        return dateText + QLatin1Char(' ') + timeText;
    }
    }
    return raw;
}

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
    const QString cs = connectString;
    SQLWCHAR out[1024];
    SQLSMALLINT outLen = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, wide(cs), SQLSMALLINT(cs.size()), out,
                                           SQLSMALLINT(std::size(out)), &outLen, SQL_DRIVER_NOPROMPT);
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
    SQLUINTEGER ext = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_GETDATA_EXTENSIONS, &ext, sizeof(ext), nullptr)))
        c->m_getDataAnyColumn = (ext & SQL_GD_ANY_COLUMN) && (ext & SQL_GD_BOUND);
    return c;
}

Connection::~Connection()
{
    if (m_direct)
        SQLFreeHandle(SQL_HANDLE_STMT, m_direct);
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
}

bool Connection::execute(const QString& sql, Error& error)
{
    error.clear();
    if (!m_direct) {
        SQLHSTMT st = SQL_NULL_HANDLE;
        if (failed(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) {
            error = diagnostics(SQL_HANDLE_DBC, m_dbc);
            return false;
        }
        m_direct = st;
    }
    const SQLRETURN rc = SQLExecDirectW(m_direct, wide(sql), SQLINTEGER(sql.size()));
    if (failed(rc)) {
        error = diagnostics(SQL_HANDLE_STMT, m_direct);
        SQLFreeStmt(m_direct, SQL_CLOSE);
        return false;
    }
    SQLFreeStmt(m_direct, SQL_CLOSE);  // a result nobody reads is dropped
    return true;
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

// ---------------------------------------------------------------------------
// Column names.

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// The text with quoted literals blanked and every character kept in place,
// so that keywords are found only outside them.
QString blankLiterals(const QString& sql)
{
    QString s = sql;
    bool inQuote = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            s[i] = QLatin1Char(' ');
    }
    return s;
}

// Position of a keyword as a whole word at parenthesis depth 0, from `from`.
qsizetype findKeyword(const QString& s, const QString& word, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (i == 0 || !isIdentChar(s[i - 1]))
                 && s.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
                 && (i + word.size() >= s.size() || !isIdentChar(s[i + word.size()])))
            return i;
    }
    return -1;
}

QStringList splitTopLevel(const QString& s)
{
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('('))
            ++depth;
        else if (s[i] == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && s[i] == QLatin1Char(',')) {
            parts << s.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    parts << s.mid(start).trimmed();
    return parts;
}

struct SqlShape {
    QStringList selectItems;
    QStringList tables;               // lower case, in FROM order
    QHash<QString, QString> aliases;  // lower-case alias -> lower-case table
};

SqlShape parseShape(const QString& sql)
{
    SqlShape shape;
    const QString s = blankLiterals(sql);
    const qsizetype sel = findKeyword(s, QStringLiteral("select"), 0);
    if (sel < 0)
        return shape;
    const qsizetype from = findKeyword(s, QStringLiteral("from"), sel + 6);
    if (from < 0)
        return shape;
    QString list = s.mid(sel + 6, from - sel - 6).trimmed();
    if (list.startsWith(QLatin1String("distinct "), Qt::CaseInsensitive))
        list = list.mid(9);
    shape.selectItems = splitTopLevel(list);
    qsizetype end = s.size();
    for (const char* kw : {"where", "group", "order", "having", "union", "limit"}) {
        const qsizetype k = findKeyword(s, QLatin1String(kw), from + 4);
        if (k >= 0)
            end = std::min(end, k);
    }
    QString fromClause = s.mid(from + 4, end - from - 4);
    fromClause.replace(QLatin1Char('('), QLatin1Char(' ')).replace(QLatin1Char(')'), QLatin1Char(' '));
    fromClause.replace(QLatin1Char(','), QLatin1String(" , "));
    static const QStringList keywords = {QStringLiteral("inner"), QStringLiteral("left"), QStringLiteral("right"),
        QStringLiteral("full"), QStringLiteral("outer"), QStringLiteral("cross"), QStringLiteral("join"),
        QStringLiteral("on"), QStringLiteral("natural"), QStringLiteral("using"), QStringLiteral(",")};
    const QStringList words = fromClause.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool expectTable = true;
    bool inCondition = false;
    QString lastTable;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString w = words[i].toLower();
        if (w == QLatin1String("join") || w == QLatin1String(",")) {
            expectTable = true;
            inCondition = false;
            continue;
        }
        if (w == QLatin1String("on") || w == QLatin1String("using")) {
            inCondition = true;
            continue;
        }
        if (inCondition || keywords.contains(w))
            continue;
        if (expectTable) {
            lastTable = w;
            shape.tables << w;
            expectTable = false;
            continue;
        }
        if (w == QLatin1String("as"))
            continue;
        if (!lastTable.isEmpty()) {
            shape.aliases.insert(w, lastTable);
            lastTable.clear();
        }
    }
    return shape;
}

QString lastSegment(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

// When the driver names no table for any column, the tables come from the
// statement itself: a single table in FROM, or "t.col" and "t.*" items of the
// select list taken in order.
void inferTables(QVector<Column>& columns, const QString& sql)
{
    const SqlShape shape = parseShape(sql);
    if (shape.tables.isEmpty())
        return;
    if (shape.tables.size() == 1) {
        for (Column& c : columns)
            c.baseTable = lastSegment(shape.tables.first());
        return;
    }
    auto tableOf = [&](const QString& qualifier) {
        const QString q = qualifier.toLower();
        return lastSegment(shape.aliases.value(q, q));
    };
    int stars = 0;
    for (const QString& item : shape.selectItems)
        if (item.endsWith(QLatin1Char('*')))
            ++stars;
    qsizetype pos = 0;
    for (const QString& item : shape.selectItems) {
        if (pos >= columns.size())
            break;
        if (item.endsWith(QLatin1Char('*'))) {
            const qsizetype dot = item.lastIndexOf(QLatin1Char('.'));
            if (stars != 1 || dot < 0)
                return;  // how many columns each star gives is not known
            const qsizetype n = columns.size() - (shape.selectItems.size() - 1);
            for (qsizetype k = 0; k < n && pos < columns.size(); ++k)
                columns[pos++].baseTable = tableOf(item.left(dot));
            continue;
        }
        static const QRegularExpression qualified(QStringLiteral(R"(^([A-Za-z_][\w$#]*(?:\.[A-Za-z_][\w$#]*)?)\.([A-Za-z_][\w$#]*)(\s|$))"));
        const auto m = qualified.match(item);
        if (m.hasMatch())
            columns[pos].baseTable = tableOf(m.captured(1));
        ++pos;
    }
}

} // namespace

ColumnSet::ColumnSet(QVector<Column> columns, const QString& sql)
    : m_columns(std::move(columns))
{
    bool anyTable = false;
    for (const Column& c : m_columns)
        anyTable = anyTable || !c.baseTable.isEmpty();
    if (!anyTable && !m_columns.isEmpty())
        inferTables(m_columns, sql);
    // Aliases of the FROM clause, for "alias.column".
    if (sql.contains(QLatin1Char('.')))
        m_aliases = parseShape(sql).aliases;
}

int ColumnSet::indexOf(const QString& name) const
{
    const auto hit = m_cache.constFind(name);
    if (hit != m_cache.constEnd())
        return hit.value();
    int found = -1;
    for (int i = 0; i < m_columns.size() && found < 0; ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            found = i;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (found < 0 && dot > 0 && dot < name.size() - 1) {
        const QString table = name.left(dot).toLower();
        const QString column = name.mid(dot + 1);
        const QString viaAlias = m_aliases.value(table);
        bool anyKnown = false;
        int firstOfName = -1;
        for (int i = 0; i < m_columns.size() && found < 0; ++i) {
            const Column& c = m_columns[i];
            if (c.name.compare(column, Qt::CaseInsensitive) != 0)
                continue;
            if (firstOfName < 0)
                firstOfName = i;
            if (c.baseTable.isEmpty())
                continue;
            anyKnown = true;
            const QString base = c.baseTable.toLower();
            if (base == table || base == lastSegment(table) || (!viaAlias.isEmpty() && base == lastSegment(viaAlias)))
                found = i;
        }
        // Nothing says where the columns of that name come from: the first.
        if (found < 0 && !anyKnown)
            found = firstOfName;
    }
    m_cache.insert(name, found);
    return found;
}

// ---------------------------------------------------------------------------
// Reading rows.

struct ResultReader::Binding {
    ValueKind kind = ValueKind::Text;
    std::vector<SQLWCHAR> buffer;  // chars incl. the terminator
    SQLLEN indicator = 0;
    bool bound = false;
};

ResultReader::ResultReader() = default;

ResultReader::~ResultReader()
{
    close();
}

void ResultReader::close()
{
    if (m_stmt) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        m_stmt = nullptr;
    }
    m_atEnd = true;
}

bool ResultReader::open(const std::shared_ptr<Connection>& conn, const QString& sql, Error& error)
{
    close();
    error.clear();
    m_conn = conn;
    m_bindings.clear();
    m_dateCache.clear();
    if (!conn) {
        error = Error::local(QStringLiteral("08003"), QStringLiteral("Object variable or With block variable not set"));
        return false;
    }
    SQLHSTMT st = SQL_NULL_HANDLE;
    if (failed(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(conn->handle()), &st))) {
        error = diagnostics(SQL_HANDLE_DBC, static_cast<SQLHDBC>(conn->handle()));
        return false;
    }
    m_stmt = st;
    const SQLRETURN rc = SQLExecDirectW(st, wide(sql), SQLINTEGER(sql.size()));
    if (failed(rc) || rc == SQL_NO_DATA) {
        error = rc == SQL_NO_DATA
            ? Error::local(QStringLiteral("24000"), QStringLiteral("The statement returned no rows."))
            : diagnostics(SQL_HANDLE_STMT, st);
        close();
        return false;
    }
    SQLSMALLINT count = 0;
    SQLNumResultCols(st, &count);
    if (count <= 0) {
        error = Error::local(QStringLiteral("24000"), QStringLiteral("The statement returned no rows."));
        close();
        return false;
    }
    QVector<Column> cols;
    cols.reserve(count);
    std::vector<SQLULEN> sizes;
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[256];
        SQLSMALLINT nameLen = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeColW(st, i, name, SQLSMALLINT(std::size(name)), &nameLen, &type, &size, &decimals, &nullable);
        Column c;
        c.name = fromWide(name, std::clamp<SQLSMALLINT>(nameLen, 0, 255));
        c.sqlType = type;
        c.kind = kindOfSqlType(type);
        SQLWCHAR table[256];
        SQLSMALLINT tableLen = 0;
        if (SQL_SUCCEEDED(SQLColAttributeW(st, i, SQL_DESC_BASE_TABLE_NAME, table, sizeof(table), &tableLen, nullptr))
            && tableLen > 0)
            c.baseTable = fromWide(table, std::clamp<SQLSMALLINT>(tableLen / 2, 0, 255));
        if (c.baseTable.isEmpty()
            && SQL_SUCCEEDED(SQLColAttributeW(st, i, SQL_DESC_TABLE_NAME, table, sizeof(table), &tableLen, nullptr))
            && tableLen > 0)
            c.baseTable = fromWide(table, std::clamp<SQLSMALLINT>(tableLen / 2, 0, 255));
        cols << c;
        sizes.push_back(size);
    }
    m_columns = ColumnSet(std::move(cols), sql);
    m_dateFormat = platform::shortDateFormat();

    // Every column is bound to a character buffer sized by its declared width
    // (a value longer than declared, which SQLite allows, is read again whole
    // by SQLGetData). Drivers that cannot read bound columns again get no
    // bindings and every value through SQLGetData.
    const bool bindAll = conn->getDataAnyColumn();
    m_bindings.resize(count);
    for (SQLSMALLINT i = 0; i < count; ++i) {
        Binding& b = m_bindings[i];
        b.kind = m_columns.at(i).kind;
        size_t width = 64;
        if (b.kind == ValueKind::Text)
            width = sizes[i] == 0 ? 256 : std::clamp<size_t>(sizes[i], 8, 1024);
        b.buffer.assign(width + 1, 0);
        if (bindAll) {
            if (failed(SQLBindCol(st, SQLUSMALLINT(i + 1), SQL_C_WCHAR, b.buffer.data(),
                                  SQLLEN(b.buffer.size() * sizeof(SQLWCHAR)), &b.indicator))) {
                error = diagnostics(SQL_HANDLE_STMT, st);
                close();
                return false;
            }
            b.bound = true;
        }
    }
    m_atEnd = false;
    return true;
}

bool ResultReader::readRow(QVector<QString>& cells, Error& error)
{
    SQLHSTMT st = static_cast<SQLHSTMT>(m_stmt);
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        Binding& b = m_bindings[i];
        const SQLLEN bytes = SQLLEN(b.buffer.size() * sizeof(SQLWCHAR));
        QString raw;
        bool whole = false;
        if (b.bound) {
            if (b.indicator == SQL_NULL_DATA) {
                cells.push_back(QString());
                continue;
            }
            if (b.indicator != SQL_NO_TOTAL && b.indicator < bytes - SQLLEN(sizeof(SQLWCHAR))) {
                raw = fromWide(b.buffer.data(), b.indicator / SQLLEN(sizeof(SQLWCHAR)));
                whole = true;
            }
        }
        if (!whole) {
            // The value in parts: each call gives the next piece.
            for (;;) {
                SQLLEN ind = 0;
                const SQLRETURN rc = SQLGetData(st, SQLUSMALLINT(i + 1), SQL_C_WCHAR, b.buffer.data(), bytes, &ind);
                if (rc == SQL_NO_DATA)
                    break;
                if (failed(rc)) {
                    error = diagnostics(SQL_HANDLE_STMT, st);
                    return false;
                }
                if (ind == SQL_NULL_DATA) {
                    raw.clear();
                    break;
                }
                const bool more = rc == SQL_SUCCESS_WITH_INFO
                    && (ind == SQL_NO_TOTAL || ind >= bytes - SQLLEN(sizeof(SQLWCHAR)));
                const qsizetype chars = more ? qsizetype(b.buffer.size() - 1) : qsizetype(ind / SQLLEN(sizeof(SQLWCHAR)));
                raw.append(fromWide(b.buffer.data(), chars));
                if (!more)
                    break;
                if (ind != SQL_NO_TOTAL && raw.capacity() < ind / 2)
                    raw.reserve(ind / 2);
            }
        }
        if (b.kind == ValueKind::Text || b.kind == ValueKind::Integer) {
            chopBlanks(raw);
            cells.push_back(std::move(raw));
        } else if (b.kind == ValueKind::Date && raw.size() == 10) {
            // Dates repeat: each one is formatted once per result.
            auto it = m_dateCache.constFind(raw);
            if (it == m_dateCache.constEnd())
                it = m_dateCache.insert(raw, valueToText(b.kind, raw, m_dateFormat));
            cells.push_back(it.value());
        } else {
            cells.push_back(valueToText(b.kind, std::move(raw), m_dateFormat));
        }
    }
    return true;
}

qint64 ResultReader::fetch(QVector<QString>& cells, qint64 maxRows, Error& error)
{
    error.clear();
    if (!m_stmt || m_atEnd)
        return 0;
    SQLHSTMT st = static_cast<SQLHSTMT>(m_stmt);
    qint64 n = 0;
    while (maxRows < 0 || n < maxRows) {
        const SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA) {
            close();
            break;
        }
        if (failed(rc)) {
            error = diagnostics(SQL_HANDLE_STMT, st);
            close();
            return -1;
        }
        if (!readRow(cells, error)) {
            close();
            return -1;
        }
        ++n;
    }
    return n;
}

std::unique_ptr<Snapshot> Snapshot::open(const std::shared_ptr<Connection>& conn, const QString& sql, Error& error)
{
    ResultReader reader;
    if (!reader.open(conn, sql, error))
        return nullptr;
    auto snap = std::make_unique<Snapshot>();
    const qint64 rows = reader.fetch(snap->m_cells, -1, error);
    if (rows < 0)
        return nullptr;
    snap->m_rows = rows;
    snap->m_columns = reader.columns();
    return snap;
}

} // namespace platform::odbc

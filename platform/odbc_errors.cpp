// The error side of the ODBC layer: diagnostic records, the table from
// SQLSTATE to the old error numbers, scrubbing and quoting of connect strings.
#include "platform/odbc_internal.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace platform::odbc {

Error detail::diagnostics(SQLSMALLINT type, SQLHANDLE handle)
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
        d.sqlState = detail::fromWide(state, 5);
        d.nativeError = native;
        len = std::clamp<SQLSMALLINT>(len, 0, SQLSMALLINT(std::size(msg) - 1));
        d.message = scrubSecrets(detail::fromWide(msg, len).trimmed());
        e.records << d;
    }
    if (e.records.isEmpty())
        e.records << Diagnostic{QStringLiteral("HY000"), 0, QStringLiteral("The database call failed.")};
    return e;
}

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
    // No open connection at all (this layer's own report).
    {"08003", -1, dao::ConnectFailed, dao::NoObject, dao::NoObject},
    // Everything else the driver or the server reports.
    {"", -1, dao::ConnectFailed, dao::CallFailed, dao::CallFailed},
};

} // namespace

qint32 daoErrorNumber(Operation op, const QString& sqlState, qint32 nativeError, bool blocked)
{
    if (blocked) {
        switch (op) {
        case Operation::Connect: return dao::ConnectFailed;
        case Operation::Query: return dao::Transient;
        case Operation::Statement:
        case Operation::Commit: return dao::UpdateFailed;
        }
    }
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

bool mayPassOnRetry(const QString& sqlState, bool blocked)
{
    if (blocked)
        return true;
    static const char* const kPassing[] = {"08", "40", "HYT"};
    return std::any_of(std::begin(kPassing), std::end(kPassing),
                       [&](const char* prefix) { return sqlState.startsWith(QLatin1String(prefix)); });
}

QString scrubSecrets(const QString& text)
{
    if (!text.contains(QLatin1String("pwd"), Qt::CaseInsensitive))
        return text;
    static const QRegularExpression re(QStringLiteral(R"((PWD\s*=\s*)(\{(?:[^}]|\}\})*\}?|[^;]*))"),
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


} // namespace platform::odbc

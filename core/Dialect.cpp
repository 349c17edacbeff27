#include "core/Dialect.h"

#include "core/modZTQ.h"
#include "platform/odbc.h"

namespace {

using modZTQ::QuoteOrNull;

// True when the text reads as the number zero (modZTQ::Val).
bool readsAsZero(const QString& text)
{
    return modZTQ::Val(text) == 0;
}

QString replaceFirstCi(const QString& s, const QString& what, const QString& with)
{
    const qsizetype p = s.indexOf(what, 0, Qt::CaseInsensitive);
    if (p < 0)
        return s;
    return s.left(p) + with + s.mid(p + what.size());
}

// The first comparison after "where": the field and then the literal in their
// new forms.
QString rewriteWhere(const QString& fieldName, const QString& sql, const QString& literal,
                     const QString& fieldForm, const QString& literalForm)
{
    const qsizetype p = sql.indexOf(QStringLiteral("where"), 0, Qt::CaseInsensitive);
    if (p < 0 || fieldName.isEmpty())
        return sql;  // the program always passes a statement with a condition
    QString part = sql.mid(p);
    part = replaceFirstCi(part, fieldName, fieldForm);
    part = replaceFirstCi(part, literal, literalForm);
    return sql.left(p) + part;
}

QString cv(const QString& v)
{
    return platform::odbc::connectValue(v);
}

// The user name's keyword of a connect string, with its ";" before it. An
// empty name is left out, so that the data source's own user name (and the
// driver's own means) serve: an empty UID would override the data source's.
QString uid(const QString& user)
{
    return user.isEmpty() ? QString() : QStringLiteral(";UID=") + cv(user);
}

// The standard failures of a blocked update on every engine: a serialization
// failure or deadlock, an ODBC timeout.
bool standardBlocked(const QString& sqlState)
{
    return sqlState == QLatin1String("40001") || sqlState == QLatin1String("HYT00")
        || sqlState == QLatin1String("HYT01");
}

// --- Sybase / SQL Anywhere: the plain dialect ---------------------------------------

class SybaseDialect : public Dialect {
public:
    Family family() const override { return Family::Sybase; }
    QString name() const override { return QStringLiteral("Sybase"); }
};

// --- Oracle ------------------------------------------------------------------------

class OracleDialect : public Dialect {
public:
    Family family() const override { return Family::Oracle; }
    QString name() const override { return QStringLiteral("Oracle"); }

    QString sqlDelim(const QString&) const override { return QStringLiteral("'"); }
    QString quoteIdList(const QString& list) const override
    {
        if (list.contains(QLatin1Char('\'')))
            return list;
        QString s = list;
        return QLatin1Char('\'') + s.replace(QLatin1String(","), QLatin1String("','")) + QLatin1Char('\'');
    }
    QString dateWhere(const QString& fieldName, const QString& sql, const QString& dateValue) const override
    {
        const QString lit = sqlDate(dateValue, false);
        return rewriteWhere(fieldName, sql, lit, QStringLiteral("trunc(") + fieldName + QLatin1Char(')'),
                            QStringLiteral("trunc(") + lit + QLatin1Char(')'));
    }
    QString timeWhere(const QString& fieldName, const QString& sql, const QString& timeValue) const override
    {
        const QString lit = sqlTime(timeValue, false);
        return rewriteWhere(fieldName, sql, lit,
                            fieldName + QStringLiteral(" - trunc(") + fieldName + QLatin1Char(')'),
                            lit + QStringLiteral(" - trunc(") + lit + QLatin1Char(')'));
    }
    QString translateSql(const QString& sql) const override
    {
        return modZTQ::OraclePlainJoins(modZTQ::OracleOuterJoins(modZTQ::OracleInnerJoins(sql)));
    }
    QString secureTableName(const QString& tableName) const override
    {
        return QStringLiteral("AFM_SECURE.") + tableName;
    }
    QString numberText(const QString& text) const override
    {
        const QString t = text.trimmed();
        if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("0.00");
        return text;
    }
    QString connectString(const QString& dsn, const QString& server, const QString& user,
                          const QString& password) const override
    {
        return serverConnectString(dsn, server, user, password);
    }
    bool isBlocked(const QString& sqlState, qint32 nativeError) const override
    {
        // ORA-00054 (resource busy), ORA-00060 (deadlock) arrive as general errors.
        return standardBlocked(sqlState)
            || (sqlState == QLatin1String("HY000") && (nativeError == 54 || nativeError == 60));
    }
    bool updateErrorIsAppError() const override { return true; }

    QString columnType(ColumnType type, int size, int decimals) const override
    {
        switch (type) {
        case ColumnType::VarChar: return QStringLiteral("VARCHAR2(%1)").arg(size);
        case ColumnType::Integer:
        case ColumnType::SmallInt: return QStringLiteral("NUMBER(*,0)");
        case ColumnType::Numeric: return QStringLiteral("NUMBER(%1, %2)").arg(size).arg(decimals);
        case ColumnType::Float: return QStringLiteral("FLOAT");
        case ColumnType::Date:
        case ColumnType::Time:
        case ColumnType::DateTime: return QStringLiteral("DATE");
        case ColumnType::LongText: return QStringLiteral("CLOB");
        case ColumnType::Binary: return QStringLiteral("BLOB");
        default: return Dialect::columnType(type, size, decimals);
        }
    }
    QString generatedKeyColumn(const QString& column) const override
    {
        return column + QStringLiteral(" NUMBER(*,0)");  // filled by the trigger
    }
    QStringList generatedKeyStatements(const QString& table, const QString& column,
                                       const QString& owner) const override
    {
        const QString sequence = owner.toUpper() + QLatin1Char('_') + table + QStringLiteral("_S");
        return {QStringLiteral(" CREATE SEQUENCE ") + sequence
                    + QStringLiteral(" MINVALUE 1 MAXVALUE 999999999999999999999999999 INCREMENT BY 1 START WITH 1"
                                     " CACHE 20 ORDER NOCYCLE"),
                QStringLiteral(" CREATE OR REPLACE TRIGGER ") + table + QStringLiteral("_T BEFORE INSERT ON ") + table
                    + QStringLiteral(" FOR EACH ROW WHEN ( NEW.") + column + QStringLiteral(" IS NULL ) BEGIN ")
                    + QStringLiteral("     SELECT ") + sequence + QStringLiteral(".NEXTVAL INTO :NEW.") + column
                    + QStringLiteral(" FROM DUAL; END;")};
    }
    QString addPrimaryKey(const QString& table, const QString& keyColumns) const override
    {
        return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD CONSTRAINT ") + table
            + QStringLiteral("_PK PRIMARY KEY (") + keyColumns + QStringLiteral(") USING INDEX");
    }
    QString grantAll(const QString&, const QString& table, const QString& grantee) const override
    {
        return QStringLiteral("GRANT ALL ON ") + table + QStringLiteral(" to ") + grantee.toUpper();
    }

protected:
    QString dateLiteral(const QString& isoDate, bool) const override
    {
        QString date = QuoteOrNull(isoDate);
        date.remove(QLatin1Char('\''));
        QString digitsOnly = date;
        digitsOnly.remove(QLatin1Char('-')).remove(QLatin1Char('/'));
        if (readsAsZero(digitsOnly))
            return QStringLiteral("NULL");
        QString r = QStringLiteral("TO_DATE('") + date + QStringLiteral("', 'YYYY-MM-DD')");
        return r.replace(QLatin1String("''"), QLatin1String("'"));
    }
    QString timeLiteral(const QString& time, bool) const override
    {
        if (time.trimmed().isEmpty())
            return QStringLiteral("null");
        QString bare = QuoteOrNull(time);
        bare.remove(QLatin1Char('\''));
        QString digitsOnly = bare;
        digitsOnly.remove(QLatin1Char(':'));
        if (readsAsZero(digitsOnly))
            return QStringLiteral("NULL");  // midnight is written as null on Oracle
        QString r = QStringLiteral("TO_DATE('") + bare + QStringLiteral("', 'HH24:MI:SS')");
        return r.replace(QLatin1String("''"), QLatin1String("'"));
    }
    bool timeReadWithDate() const override { return true; }

public:
    static QString serverConnectString(const QString& dsn, const QString& server, const QString& user,
                                       const QString& password)
    {
        return QStringLiteral("ODBC;SERVER=") + cv(server) + uid(user) + QStringLiteral(";PWD=") + cv(password)
            + QStringLiteral(";DSN=") + cv(dsn);
    }
};

// --- SQL Server ----------------------------------------------------------------------

class SqlServerDialect : public Dialect {
public:
    Family family() const override { return Family::SqlServer; }
    QString name() const override { return QStringLiteral("SQL Server"); }

    QString sqlTimeValue(const QVariant& value) const override
    {
        // The value's own text for the caller to frame; without apostrophes,
        // so that a text cannot close the caller's literal.
        QString text = modZTQ::ValueText(value);
        text.remove(QLatin1Char('\''));
        return text;
    }
    QString connectString(const QString& dsn, const QString& server, const QString& user,
                          const QString& password) const override
    {
        return OracleDialect::serverConnectString(dsn, server, user, password);
    }
    bool isBlocked(const QString& sqlState, qint32 nativeError) const override
    {
        // 1222: lock request time-out.
        return standardBlocked(sqlState) || nativeError == 1222;
    }
    bool updateErrorIsAppError() const override { return true; }
    QString lockTimeoutStatement(int seconds) const override
    {
        return QStringLiteral("SET LOCK_TIMEOUT ") + QString::number(qint64(seconds) * 1000);
    }

    QString columnType(ColumnType type, int size, int decimals) const override
    {
        switch (type) {
        case ColumnType::Integer: return QStringLiteral("INT");
        case ColumnType::Float: return QStringLiteral("FLOAT");
        case ColumnType::Date:
        case ColumnType::Time:
        case ColumnType::DateTime: return QStringLiteral("DATETIME");
        case ColumnType::LongText: return QStringLiteral("TEXT");
        case ColumnType::Binary: return QStringLiteral("IMAGE");
        default: return Dialect::columnType(type, size, decimals);
        }
    }
    QString generatedKeyColumn(const QString& column) const override
    {
        return column + QStringLiteral(" INT IDENTITY NOT NULL");
    }
    QString addPrimaryKey(const QString& table, const QString& keyColumns) const override
    {
        return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD CONSTRAINT ") + table
            + QStringLiteral("_PK PRIMARY KEY (") + keyColumns + QLatin1Char(')');
    }

protected:
    QString timeLiteral(const QString& time, bool) const override
    {
        if (time.isEmpty())
            return QStringLiteral("null");
        return QLatin1Char('\'') + time + QLatin1Char('\'');
    }
};

// --- The two engines a project runs on here --------------------------------------------

class SQLiteDialect : public Dialect {
public:
    // Its date and time columns are texts: they read back as written.
    // UPDATE ... FROM since SQLite 3.33.
    SQLiteDialect() : Dialect(false, true, true) {}
    Family family() const override { return Family::SQLite; }
    QString name() const override { return QStringLiteral("SQLite"); }
    QString textList(const QString& column) const override
    {
        return QStringLiteral("group_concat(") + column + QStringLiteral(", ', ')");
    }
    QString insertUnlessPresent(const QString& insert) const override
    {
        return insert + QStringLiteral(" on conflict do nothing");
    }
    // A REAL as text has 15 significant digits here, as the driver gives it.
    QString numberAsRead(const QString& column) const override
    {
        return QStringLiteral("CAST(CAST(") + column + QStringLiteral(" AS TEXT) AS REAL)");
    }
    // A numeric text is stored as the number a literal of it gives.
    QString numberAsWritten(const QString& expression) const override
    {
        return QStringLiteral("printf('%.15g', ") + expression + QLatin1Char(')');
    }

    QString connectString(const QString& dsn, const QString&, const QString& user,
                          const QString& password) const override
    {
        return QStringLiteral("ODBC;DSN=") + cv(dsn) + uid(user) + QStringLiteral(";PWD=") + cv(password);
    }
    bool usesLogin() const override { return false; }
    bool isBlocked(const QString& sqlState, qint32 nativeError) const override
    {
        // SQLITE_BUSY (5) and SQLITE_LOCKED (6); extended codes keep the
        // primary one in the low byte.
        const int primary = nativeError & 0xff;
        return standardBlocked(sqlState) || (sqlState == QLatin1String("HY000") && (primary == 5 || primary == 6));
    }

    QString columnType(ColumnType type, int size, int decimals) const override
    {
        switch (type) {
        case ColumnType::LongText: return QStringLiteral("TEXT");
        case ColumnType::Binary: return QStringLiteral("BLOB");
        default: return Dialect::columnType(type, size, decimals);
        }
    }
    QString generatedKeyColumn(const QString& column) const override
    {
        return column + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    QStringList generatedKeyStatements(const QString&, const QString&, const QString&) const override { return {}; }
    bool keyInCreateTable() const override { return true; }
    QString addPrimaryKey(const QString&, const QString&) const override { return QString(); }
    QString grantAll(const QString&, const QString&, const QString&) const override { return QString(); }
};

class PostgreSQLDialect : public Dialect {
public:
    // A server: its driver sends a batch in one round trip and reports each
    // statement's row count.
    PostgreSQLDialect() : Dialect(true, true, true) {}
    Family family() const override { return Family::PostgreSQL; }
    QString name() const override { return QStringLiteral("PostgreSQL"); }
    QString textList(const QString& column) const override
    {
        return QStringLiteral("string_agg(") + column + QStringLiteral(", ', ')");
    }
    QString insertUnlessPresent(const QString& insert) const override
    {
        return insert + QStringLiteral(" on conflict do nothing");
    }
    QString lockRows(const QString& select) const override { return select + QStringLiteral(" for update"); }
    // A real (single precision) goes through the text the server sends for it
    // (the session's own float format), as the driver reads it; a numeric's
    // text is exact.
    QString numberAsRead(const QString& column) const override
    {
        return QStringLiteral("CAST(CAST(") + column + QStringLiteral(" AS VARCHAR) AS DOUBLE PRECISION)");
    }
    // A double becomes a numeric through its text of 15 significant digits,
    // which the column takes as it takes that literal.
    QString numberAsWritten(const QString& expression) const override
    {
        return QStringLiteral("CAST(") + expression + QStringLiteral(" AS NUMERIC)");
    }

    // LIKE is defined for texts only: a numeric code column is compared as its text.
    QString textOf(const QString& column) const override
    {
        return QStringLiteral("CAST(") + column + QStringLiteral(" AS TEXT)");
    }
    QString connectString(const QString& dsn, const QString& server, const QString& user,
                          const QString& password) const override
    {
        return SQLiteDialect().connectString(dsn, server, user, password);
    }
    bool isBlocked(const QString& sqlState, qint32) const override
    {
        // Deadlock, lock not available, statement or lock timeout cancelled.
        return standardBlocked(sqlState) || sqlState == QLatin1String("40P01") || sqlState == QLatin1String("55P03")
            || sqlState == QLatin1String("57014");
    }
    QString lockTimeoutStatement(int seconds) const override
    {
        return QStringLiteral("SET lock_timeout = '") + QString::number(seconds) + QStringLiteral("s'");
    }

    QString columnType(ColumnType type, int size, int decimals) const override
    {
        switch (type) {
        case ColumnType::Float: return QStringLiteral("DOUBLE PRECISION");
        case ColumnType::LongText: return QStringLiteral("TEXT");
        case ColumnType::Binary: return QStringLiteral("BYTEA");
        default: return Dialect::columnType(type, size, decimals);
        }
    }
    QString generatedKeyColumn(const QString& column) const override
    {
        return column + QStringLiteral(" INTEGER GENERATED BY DEFAULT AS IDENTITY");
    }
    QStringList generatedKeyStatements(const QString&, const QString&, const QString&) const override { return {}; }
    QString keyResyncStatement(const QString& table, const QString& column) const override
    {
        return QStringLiteral("SELECT setval(pg_get_serial_sequence('") + table + QStringLiteral("', '") + column
            + QStringLiteral("'), COALESCE(MAX(") + column + QStringLiteral("), 0) + 1, false) FROM ") + table;
    }
    QString grantAll(const QString&, const QString& table, const QString& grantee) const override
    {
        return QStringLiteral("GRANT ALL ON ") + table + QStringLiteral(" TO ") + grantee;
    }
};

} // namespace

// --- The plain dialect's forms ------------------------------------------------------------

Dialect::Family Dialect::familyOf(const QString& engineCode)
{
    if (engineCode == QLatin1String("ORACLE"))
        return Family::Oracle;
    if (engineCode == QLatin1String("MSSQL"))
        return Family::SqlServer;
    if (engineCode == QLatin1String("SQLITE"))
        return Family::SQLite;
    if (engineCode == QLatin1String("PGSQL"))
        return Family::PostgreSQL;
    return Family::Sybase;
}

std::unique_ptr<Dialect> Dialect::create(const QString& engineCode)
{
    switch (familyOf(engineCode)) {
    case Family::Oracle: return std::make_unique<OracleDialect>();
    case Family::SqlServer: return std::make_unique<SqlServerDialect>();
    case Family::SQLite: return std::make_unique<SQLiteDialect>();
    case Family::PostgreSQL: return std::make_unique<PostgreSQLDialect>();
    case Family::Sybase: break;
    }
    return std::make_unique<SybaseDialect>();
}

const Dialect& Dialect::of(Family family)
{
    static const SybaseDialect sybase;
    static const OracleDialect oracle;
    static const SqlServerDialect sqlServer;
    static const SQLiteDialect sqlite;
    static const PostgreSQLDialect postgres;
    switch (family) {
    case Family::Oracle: return oracle;
    case Family::SqlServer: return sqlServer;
    case Family::SQLite: return sqlite;
    case Family::PostgreSQL: return postgres;
    case Family::Sybase: break;
    }
    return sybase;
}

QString Dialect::sqlDelim(const QString& typeCode) const
{
    return typeCode == QLatin1String("L") ? QString() : QStringLiteral("'");
}

QString Dialect::quoteIdList(const QString& list) const
{
    return list;
}

QString Dialect::sqlDate(const QVariant& value, bool open) const
{
    return dateLiteral(modZTQ::IsoDateText(value), open);
}

QString Dialect::sqlTime(const QVariant& value, bool open) const
{
    return timeLiteral(modZTQ::TimeText(value), open);
}

QString Dialect::dateLiteral(const QString& isoDate, bool open) const
{
    const QString quoted = QuoteOrNull(isoDate);
    if (quoted.contains(QLatin1String("null"), Qt::CaseInsensitive))
        return QStringLiteral("null");
    QString date = quoted;
    date.remove(QLatin1Char('\''));
    return QLatin1Char('\'') + date + (open ? QString() : QStringLiteral("'"));
}

QString Dialect::timeLiteral(const QString& time, bool open) const
{
    if (QuoteOrNull(time).contains(QLatin1String("null"), Qt::CaseInsensitive))
        return QStringLiteral("null");
    return (open ? QString() : QStringLiteral("'")) + time + QLatin1Char('\'');
}

QString Dialect::sqlTimeValue(const QVariant& value) const
{
    return QuoteOrNull(modZTQ::TimeText(value));
}

QString Dialect::dateWhere(const QString&, const QString& sql, const QString&) const
{
    return sql;
}

QString Dialect::timeWhere(const QString&, const QString& sql, const QString&) const
{
    return sql;
}

QString Dialect::likeContains(const QString& column, const QString& text) const
{
    // "[" opens a character set in the LIKE of Sybase and SQL Server.
    const bool sets = family() == Family::Sybase || family() == Family::SqlServer;
    bool needsEscape = false;
    QString literal;
    literal.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!')
            || (sets && c == QLatin1Char('['))) {
            literal += QLatin1Char('!');
            needsEscape = true;
        } else if (c == QLatin1Char('\\')) {
            needsEscape = true;  // PostgreSQL's default LIKE escape otherwise
        }
        literal += c;
    }
    QString out = textOf(column) + QStringLiteral(" like '%") + modZTQ::SqlEscape(literal) + QStringLiteral("%'");
    if (needsEscape)
        out += QStringLiteral(" escape '!'");
    return out;
}

QString Dialect::timePart(const QString& text, bool whole) const
{
    QString kept = text;
    if ((whole || timeReadWithDate()) && text.size() > 16) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        kept = text.mid(blank + 1);  // no blank: the whole text
    }
    if (!kept.contains(QLatin1Char(':')))
        return QStringLiteral("00:00:00");
    return kept;
}

QString Dialect::connectString(const QString& dsn, const QString&, const QString& user,
                               const QString& password) const
{
    // The database is the data source name after its first "_"; the user and
    // password are sent in upper case.
    const qsizetype underscore = dsn.indexOf(QLatin1Char('_'));
    const QString database = underscore < 0 ? dsn : dsn.mid(underscore + 1);
    return QStringLiteral("ODBC;DATABASE=") + cv(database) + QStringLiteral(";DSN=") + cv(dsn) + uid(user.toUpper())
        + QStringLiteral(";PWD=") + cv(password.toUpper());
}

bool Dialect::isBlocked(const QString& sqlState, qint32) const
{
    return standardBlocked(sqlState);
}

QString Dialect::lockTimeoutStatement(int) const
{
    return QString();
}

QString Dialect::columnType(ColumnType type, int size, int decimals) const
{
    switch (type) {
    case ColumnType::Char: return QStringLiteral("CHAR(%1)").arg(size);
    case ColumnType::VarChar: return QStringLiteral("VARCHAR(%1)").arg(size);
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    case ColumnType::SmallInt: return QStringLiteral("SMALLINT");
    case ColumnType::Numeric: return QStringLiteral("NUMERIC(%1, %2)").arg(size).arg(decimals);
    case ColumnType::Float: return QStringLiteral("REAL");
    case ColumnType::Date: return QStringLiteral("DATE");
    case ColumnType::Time: return QStringLiteral("TIME");
    case ColumnType::DateTime: return QStringLiteral("TIMESTAMP");
    case ColumnType::LongText: return QStringLiteral("LONG VARCHAR");
    case ColumnType::Binary: return QStringLiteral("LONG BINARY");
    }
    return QString();
}

QString Dialect::generatedKeyColumn(const QString& column) const
{
    return column + QStringLiteral(" INTEGER DEFAULT AUTOINCREMENT");
}

QStringList Dialect::generatedKeyStatements(const QString&, const QString&, const QString&) const
{
    return {};
}

QString Dialect::keyResyncStatement(const QString&, const QString&) const
{
    return QString();
}

QString Dialect::primaryKeyClause(const QString& keyColumns)
{
    return QStringLiteral("PRIMARY KEY (") + keyColumns + QLatin1Char(')');
}

QString Dialect::addPrimaryKey(const QString& table, const QString& keyColumns) const
{
    return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + primaryKeyClause(keyColumns);
}

QString Dialect::grantAll(const QString& owner, const QString& table, const QString& grantee) const
{
    return QStringLiteral("GRANT ALL ON ") + owner + QLatin1Char('.') + table + QStringLiteral(" to ")
        + grantee.toUpper();
}

// --- The program's dialect ------------------------------------------------------------------

namespace {

struct Current {
    QString code;
    const Dialect* dialect = nullptr;
};

Current& current()
{
    static Current c;
    return c;
}

} // namespace

const Dialect& CurrentDialect()
{
    Current& c = current();
    if (!c.dialect || c.code != gsDbEngine) {
        c.code = gsDbEngine;
        c.dialect = &Dialect::of(gsDbEngine);
    }
    return *c.dialect;
}

void SetDbEngine(const QString& engineCode)
{
    gsDbEngine = engineCode;
    CurrentDialect();
}

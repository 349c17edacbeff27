/*
 * Writes the SQL texts, connect strings and error tests that differ between five database engines.
 * The Dialect methods near the end hold the plain forms, which serve Sybase; the engine classes
 * override what differs, and SQLite and PostgreSQL share a further base. An engine code goes
 * through familyOf to a family and from there to an object, either a shared one from of or a new
 * one from create. Texts that hold several schema statements separate them with "|", and
 * permissions are written by the grant function the caller passes in. CurrentDialect remembers the
 * last choice and renews it when gsDbEngine has changed.
 */
#include "core/Dialect.h"

#include "core/LiteralText.h"
#include "core/modZTQ.h"
#include "platform/odbc.h"

namespace {

using modZTQ::QuoteOrNull;

// True when the text reads as the number zero (modZTQ::Val).
bool readsAsZero(const QString& text)
{
    return modZTQ::Val(text) == 0;
}

// Only the first match, in either letter case, is replaced, so a name that recurs later in the
// text stays as it is. Without a match the text comes back unchanged.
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
    // What stands before the first "where" is left alone, so the same column in the select list is
    // not wrapped. With trunc as the new form, "select d from t where d = X" becomes "select d
    // from t where trunc(d) = trunc(X)".
    const qsizetype p = sql.indexOf(QStringLiteral("where"), 0, Qt::CaseInsensitive);
    if (p < 0 || fieldName.isEmpty())
        return sql;  // the program always passes a statement with a condition
    QString part = sql.mid(p);
    part = replaceFirstCi(part, fieldName, fieldForm);
    // The literal must stand in the statement exactly as sqlDate or sqlTime writes it; otherwise
    // it is not found and only the field takes its new form.
    part = replaceFirstCi(part, literal, literalForm);
    return sql.left(p) + part;
}

QString cv(const QString& v)
{
    return platform::odbc::connectValue(v);
}

const auto has = LiteralText::Has;
const auto isNumber = LiteralText::IsNumber;
const auto quoted = LiteralText::Quoted;

// Reads dflt, which the SQLite and PostgreSQL forms go by, while the Sybase, Oracle and SQL Server
// forms read defaultValue through defaultWord. A column description has to fill both fields to
// serve all the engines.
bool isGenerated(const Dialect::DictColumn& c)
{
    return c.dflt.trimmed().compare(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) == 0;
}

// The default as the statements of Sybase, Oracle and SQL Server test it.
QString defaultWord(const Dialect::DictColumn& c)
{
    return c.defaultValue.trimmed().toUpper();
}

QString nullClause(const Dialect::DictColumn& c)
{
    return c.nullable ? QStringLiteral(" NULL ") : QStringLiteral(" NOT NULL ");
}

// True when a new column states no default and takes NULL.
bool plainNewColumn(const Dialect::DictColumn& c)
{
    // Both conditions count: a NOT NULL column whose default reads "null" is not plain and still
    // gets a DEFAULT clause.
    return c.defaultValue.trimmed().compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 && c.nullable;
}

// The type of a column on Sybase, Oracle and SQL Server, with the blanks its
// statements have always had; Oracle gives its NUMERIC no precision.
QString classicType(const QString& name, int size, int decimals, bool wholeNumber, bool sizesNumeric)
{
    const QString sz = QString::number(size);
    const QString dec = QString::number(decimals);
    // VARCHAR with size 20 becomes " VARCHAR(20) ". The leading blank matters, because the callers
    // join the column name and this text with nothing between them.
    QString t = has(name, QStringLiteral("CHAR")) ? QLatin1Char(' ') + name + QLatin1Char('(') + sz + QStringLiteral(") ")
                                                  : QLatin1Char(' ') + name;
    // With size 10 and 2 decimals, NUMERIC becomes NUMERIC(10, 2) where sizesNumeric is set and
    // stays bare where it is not.
    if (sizesNumeric && has(t, QStringLiteral("NUMERIC")))
        t = QLatin1Char(' ') + t + QLatin1Char('(') + sz + QStringLiteral(", ") + dec + QStringLiteral(") ");
    // NUMBER is sized in either case: a whole number takes (*,0) whatever its size, others take
    // size and decimals, as in NUMBER(10, 2).
    if (has(t, QStringLiteral("NUMBER")))
        t = wholeNumber ? QLatin1Char(' ') + t + QStringLiteral("(*,0) ")
                        : QLatin1Char(' ') + t + QLatin1Char('(') + sz + QStringLiteral(", ") + dec + QStringLiteral(") ");
    return t;
}

// The columns and the referenced key of a foreign key.
QString keyColumns(const Dialect::DictForeignKey& k)
{
    // A key on one column may leave depColumns empty, and field is then the column. Where
    // depColumns is filled it wins, and field serves only to name the constraint.
    return k.depColumns.isEmpty() ? k.field : k.depColumns;
}

QString referenced(const Dialect::DictForeignKey& k)
{
    return k.master.trimmed() + QLatin1Char('(') + k.refColumns.trimmed() + QLatin1Char(')');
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

    // The type code is ignored: numbers are quoted too, and Oracle converts them. quoteIdList
    // below follows the same rule for lists.
    QString sqlDelim(const QString&) const override { return QStringLiteral("'"); }
    QString quoteIdList(const QString& list) const override
    {
        // An apostrophe anywhere marks the list as quoted already. Otherwise 12,15 becomes
        // '12','15'. The list must come without blanks round its commas, since they would end up
        // inside the quotes.
        if (list.contains(QLatin1Char('\'')))
            return list;
        QString s = list;
        return QLatin1Char('\'') + s.replace(QLatin1String(","), QLatin1String("','")) + QLatin1Char('\'');
    }
    QString dateWhere(const QString& fieldName, const QString& sql, const QString& dateValue) const override
    {
        // An Oracle DATE also holds a time of day, so trunc on both sides compares the day alone.
        // The literal is built again here to be searched for, so dateValue must be the value the
        // statement was made with.
        const QString lit = sqlDate(dateValue, false);
        return rewriteWhere(fieldName, sql, lit, QStringLiteral("trunc(") + fieldName + QLatin1Char(')'),
                            QStringLiteral("trunc(") + lit + QLatin1Char(')'));
    }
    QString timeWhere(const QString& fieldName, const QString& sql, const QString& timeValue) const override
    {
        // A date less its trunc leaves the time as a fraction of a day, 0.25 for 06:00:00. This
        // also drops the day that TO_DATE adds to a bare time, which would otherwise differ from
        // the stored day.
        const QString lit = sqlTime(timeValue, false);
        return rewriteWhere(fieldName, sql, lit,
                            fieldName + QStringLiteral(" - trunc(") + fieldName + QLatin1Char(')'),
                            lit + QStringLiteral(" - trunc(") + lit + QLatin1Char(')'));
    }
    QString translateSql(const QString& sql) const override
    {
        // The steps run from the inside out, inner joins first, then outer joins, then plain ones.
        // Each works on the text the step before it has left, so their order is part of the
        // result.
        return modZTQ::OraclePlainJoins(modZTQ::OracleOuterJoins(modZTQ::OracleInnerJoins(sql)));
    }
    QString secureTableName(const QString& tableName) const override
    {
        return QStringLiteral("AFM_SECURE.") + tableName;
    }
    QString numberText(const QString& text) const override
    {
        // An empty text or the word NULL in any letter case is written as 0.00. The trimmed copy
        // serves only the test; other text goes back with its blanks.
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
        // Whole numbers of both sizes share one type, and so do date, time and date with time,
        // because Oracle has no type for a time alone. CHAR is left to the plain form.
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
        // The names are built from owner and table: owner "abc" and table "parts" give the
        // sequence ABC_parts_S and the trigger parts_T.
        const QString sequence = owner.toUpper() + QLatin1Char('_') + table + QStringLiteral("_S");
        // The trigger draws a number only when the key is null, so a row inserted with its own key
        // keeps it and does not move the sequence. Oracle writes NEW without a colon in the WHEN
        // condition and with one in the body.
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

    // Oracle has no ON UPDATE CASCADE.
    bool updatesCascade() const override { return false; }
    QString reportFilePrefix() const override { return QStringLiteral("Orcl "); }

    using Dialect::columnType;
    QString columnType(const QString& typeName, int size, int decimals, bool wholeNumber) const override
    {
        return classicType(typeName, size, decimals, wholeNumber, false);
    }
    QString dictionaryColumn(const DictColumn& c, bool) const override
    {
        const QString d = defaultWord(c);
        const QString n = nullClause(c);
        // A generated key must have no default, for its trigger acts on a null key. "null" is
        // matched in lower case only; "NULL" goes on to the last line and gives DEFAULT NULL,
        // which means the same.
        if (c.defaultValue.trimmed() == QLatin1String("null") || d == QLatin1String("AUTOINCREMENT"))
            return c.name + c.type + n;  // a generated key is filled by its trigger
        // Oracle wants the DEFAULT clause before NULL or NOT NULL, the reverse of the order in the
        // Sybase and SQL Server forms.
        if (d == QLatin1String("CURRENT"))
            return c.name + c.type + QStringLiteral(" DEFAULT SYSDATE ") + n;
        // A number is no default for a DATE column, so 0 is not copied: a NOT NULL column starts
        // with SYSDATE, and a nullable one gets no default.
        if (d == QLatin1String("0") && c.type.trimmed().toUpper() == QLatin1String("DATE"))
            return c.name + c.type + (c.nullable ? QString() : QStringLiteral(" DEFAULT SYSDATE ")) + n;
        return c.name + c.type + QStringLiteral(" DEFAULT ") + c.defaultValue + n;
    }
    QString dictionaryCreateTable(const DictTable& t, const Grant& grant) const override
    {
        QString out = QStringLiteral("CREATE TABLE ") + t.name + QStringLiteral(" ( ") + t.columns + QStringLiteral(")| ");
        // A table without keys gets the text of the grant, one with keys the statement for its
        // primary key; the two are alternatives here.
        if (t.keys.isEmpty())
            out += grant(QString(), t.name, t.orlithUser, t.name);
        else
            out += addPrimaryKey(t.name, t.keys) + QLatin1Char('|');
        return out;
    }
    QString dictionaryAddColumn(const QString&, const QString& tableForm, const DictColumn& c) const override
    {
        // The table is named by tableForm, not by the first argument. Only a nullable column with
        // the default null goes without a DEFAULT clause, and that clause again stands before the
        // NULL clause.
        return QStringLiteral("ALTER TABLE ") + tableForm.toUpper() + QStringLiteral(" ADD (") + c.name + c.type
            + (plainNewColumn(c) ? QString() : QStringLiteral(" DEFAULT ") + c.defaultValue.toUpper()) + nullClause(c)
            + QLatin1Char(')');
    }
    QString dictionaryForeignKey(const QString& table, const DictForeignKey& k, const QString&, const Grant&) const override
    {
        // No ON DELETE is stated, so Oracle refuses to delete a referenced row while dependent
        // rows exist.
        return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD CONSTRAINT ") + table + QLatin1Char('_')
            + k.field + QStringLiteral(" FOREIGN KEY (") + keyColumns(k) + QStringLiteral(") REFERENCES ")
            + referenced(k) + QStringLiteral(" |");
    }
    QString dictionaryTablesTable(const QString& lowerName, const QString& columns, const QString& key, const QString&,
                                  const QString&, const Grant&) const override
    {
        // Oracle folds unquoted names to upper case, so the quoted upper-case name here is the
        // same table that later statements reach without quotes.
        const QString upper = lowerName.toUpper();
        return QStringLiteral("CREATE TABLE \"") + upper + QStringLiteral("\" (") + columns + QStringLiteral(")|")
            + QStringLiteral("ALTER TABLE \"") + upper + QStringLiteral("\" ADD CONSTRAINT ") + upper
            + QStringLiteral("_PK PRIMARY KEY (") + key + QStringLiteral(") USING INDEX|");
    }
    QString targetConnectString(const QString&, const QString& server, const QString&, const QString& user,
                                const QString& password, int) const override
    {
        return QStringLiteral("Provider=MSDAORA.1;Data Source=") + server + QStringLiteral(";User Id=") + user
            + QStringLiteral(";Password=") + password + QLatin1Char(';');
    }
    bool catalogueByOwner() const override { return true; }
    QStringList dataSourceServerKeys() const override { return {QStringLiteral("ServerName"), QStringLiteral("SERVER")}; }
    QString tableByStoredName(const QString&, const QString& storedName) const override
    {
        // In quotes the stored name is matched letter for letter, which finds a table created in
        // mixed case as well.
        return QLatin1Char('"') + storedName + QLatin1Char('"');
    }
    QString invalidObjectsQuery() const override
    {
        // Each row of the result is itself a statement to run, such as "alter VIEW ABC compile",
        // under the column name alterstrings.
        return QStringLiteral("select 'alter ' || object_type || ' ' || object_name || ' compile'"
                              " alterstrings from user_objects where status = 'INVALID'");
    }

protected:
    // The open flag is ignored, here and in timeLiteral: a TO_DATE call is complete in itself and
    // has no apostrophe that a caller could supply later.
    QString dateLiteral(const QString& isoDate, bool) const override
    {
        QString date = QuoteOrNull(isoDate);
        date.remove(QLatin1Char('\''));
        QString digitsOnly = date;
        // Without its separators a date reads as one number: 2024-03-15 gives 20240315 and is
        // written, while 0000-00-00 gives 0 and becomes NULL.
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
        // 08:30:00 becomes 083000, which reads as 83000 and is written; 00:00:00 reads as 0.
        digitsOnly.remove(QLatin1Char(':'));
        if (readsAsZero(digitsOnly))
            return QStringLiteral("NULL");  // midnight is written as null on Oracle
        QString r = QStringLiteral("TO_DATE('") + bare + QStringLiteral("', 'HH24:MI:SS')");
        return r.replace(QLatin1String("''"), QLatin1String("'"));
    }
    // Times are kept in DATE columns and come back with a day in front, so timePart has to cut it
    // off even when the caller does not ask for that.
    bool timeReadWithDate() const override { return true; }

public:
    static QString serverConnectString(const QString& dsn, const QString& server, const QString& user,
                                       const QString& password)
    {
        // Static and public, because the SQL Server dialect uses the same string. An empty user
        // name drops its keyword through uid, while PWD is stated even when the password is empty.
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
        // SQL Server counts in milliseconds, so 30 seconds give 30000. The product is formed in 64
        // bits, so that a large number of seconds cannot overflow an int.
        return QStringLiteral("SET LOCK_TIMEOUT ") + QString::number(qint64(seconds) * 1000);
    }

    using Dialect::columnType;

    // Overriding this overload alone would hide the one that takes a type name; the using
    // declaration above keeps both callable on this class.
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
        // Char, VarChar, SmallInt and Numeric keep their plain forms.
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

    // The schema tool's foreign keys on SQL Server do not cascade.
    bool updatesCascade() const override { return false; }

    QString dictionaryColumn(const DictColumn& c, bool) const override
    {
        // The default is compared in upper case without outer blanks, but goes into the statement
        // as it came. An IDENTITY column may not have a default, so AUTOINCREMENT is dealt with
        // before the general case.
        const QString d = defaultWord(c);
        if (d == QLatin1String("AUTOINCREMENT"))
            return c.name + c.type + QStringLiteral(" IDENTITY NOT NULL");
        if (d == QLatin1String("CURRENT"))
            return c.name + c.type + nullClause(c) + QStringLiteral(" DEFAULT getdate()");
        return c.name + c.type + nullClause(c) + QStringLiteral(" DEFAULT ") + c.defaultValue;
    }
    QString dictionaryAddColumn(const QString& table, const QString&, const DictColumn& c) const override
    {
        // The default matters most for a NOT NULL column: on a table that already has rows, SQL
        // Server needs it to fill them.
        return QStringLiteral("ALTER TABLE ") + table.toUpper() + QStringLiteral(" ADD \"") + c.name
            + QLatin1Char('"') + c.type + nullClause(c)
            + (plainNewColumn(c) ? QString() : QStringLiteral(" DEFAULT ") + c.defaultValue);
    }
    QString dictionaryForeignKey(const QString& table, const DictForeignKey& k, const QString& archibusUser,
                                 const Grant& grant) const override
    {
        // The grant's text comes first, so it is in place before the key is made. No ON UPDATE or
        // ON DELETE follows, in agreement with updatesCascade.
        return grant(archibusUser, table.toLower(), archibusUser, table) + QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD CONSTRAINT ")
            + table + QLatin1Char('_') + k.field + QStringLiteral(" FOREIGN KEY (") + keyColumns(k)
            + QStringLiteral(") REFERENCES ") + referenced(k) + QStringLiteral(" |");
    }
    QString dictionaryTablesTable(const QString& lowerName, const QString& columns, const QString& key,
                                  const QString& archibusUser, const QString& defaultArchibusUser,
                                  const Grant& grant) const override
    {
        QString out = QStringLiteral("CREATE TABLE ") + lowerName + QStringLiteral(" (") + columns + QStringLiteral(")|")
            + grant(archibusUser, lowerName, archibusUser, lowerName);
        // The table of tables is granted to the default login too.
        if (lowerName == QLatin1String("tvn_tables"))
            out += grant(defaultArchibusUser.toLower(), lowerName, defaultArchibusUser, lowerName)
                + QStringLiteral("Alter Table tvn_tables ");
        else
            out += QStringLiteral("ALTER TABLE ") + lowerName + QLatin1Char(' ');
        // Completes the statement both branches above have left open: each ends with "ALTER
        // TABLE", the name and a blank. A new branch has to end the same way.
        return out + QStringLiteral("ADD CONSTRAINT ") + lowerName + QStringLiteral("_PK PRIMARY KEY (") + key
            + QStringLiteral(")|");
    }
    QString targetConnectString(const QString&, const QString& server, const QString& database, const QString& user,
                                const QString& password, int) const override
    {
        return QStringLiteral("Provider=sqloledb.1;Data Source=") + server + QStringLiteral(";Initial Catalog=")
            + database + QStringLiteral(";User Id=") + user + QStringLiteral(";Password=") + password
            + QLatin1Char(';');
    }
    QStringList dataSourceServerKeys() const override { return {QStringLiteral("Server")}; }
    QString dataSourceDatabaseKey() const override { return QStringLiteral("Database"); }
    QString explicitKeysStatement(const QString& table, bool on) const override
    {
        // SQL Server refuses a stated key in an IDENTITY column unless this is ON. A session can
        // have it ON for one table at a time, so OFF must be sent before the next table's turn.
        return QStringLiteral("SET IDENTITY_INSERT ") + table + (on ? QStringLiteral(" ON") : QStringLiteral(" OFF"));
    }

protected:
    QString timeLiteral(const QString& time, bool) const override
    {
        // Only an empty time becomes null; midnight is written as '00:00:00', unlike on Oracle.
        // The open flag is not used, so both apostrophes are there in either case.
        if (time.isEmpty())
            return QStringLiteral("null");
        return QLatin1Char('\'') + time + QLatin1Char('\'');
    }
};

// --- The two engines a project runs on here --------------------------------------------

// What SQLite and PostgreSQL share: the schema tool writes their tables in
// the SQL of both, reaches them through their data source with the entered
// login, and binds whole numbers for their typed comparisons.
class OwnEngineDialect : public Dialect {
public:
    using Dialect::Dialect;

    QString wholeNumberParameter() const override { return QStringLiteral("CAST(? AS bigint)"); }

    using Dialect::columnType;
    QString columnType(const QString& name, int size, int decimals, bool) const override
    {
        // A size of 0 leaves the name bare, as no length is known. VARCHAR with 20 gives
        // VARCHAR(20) and NUMERIC with 10 and 2 gives NUMERIC(10,2); other names, and the
        // wholeNumber argument, play no part.
        if (has(name, QStringLiteral("CHAR")))
            return size > 0 ? name + QLatin1Char('(') + QString::number(size) + QLatin1Char(')') : name;
        if (name.compare(QLatin1String("NUMERIC"), Qt::CaseInsensitive) == 0 && size > 0)
            return name + QLatin1Char('(') + QString::number(size) + QLatin1Char(',') + QString::number(decimals)
                + QLatin1Char(')');
        return name;
    }
    QString dictionaryColumn(const DictColumn& c, bool generatedKey) const override
    {
        // The caller's flag decides here, not the default text. A column marked AUTOINCREMENT
        // without the flag becomes an ordinary column, for which defaultOf gives no default.
        if (generatedKey)
            return generatedKeyColumn(c.name);
        QString entry = c.name + QLatin1Char(' ') + c.type;
        // A key column is NOT NULL even where the dictionary calls it nullable, since SQLite would
        // otherwise accept nulls in most primary keys.
        if (!c.nullable || c.key)
            entry += QStringLiteral(" NOT NULL");
        const QString def = defaultOf(c, false);
        if (!def.isEmpty())
            entry += QStringLiteral(" DEFAULT ") + def;
        return entry;
    }
    QString dictionaryCreateTable(const DictTable& t, const Grant& grant) const override
    {
        const QString l = t.name.toLower();
        QString body = t.columns;
        // The key goes inside CREATE TABLE, unless the generated key column
        // already carries it (SQLite).
        const bool keyInColumn = !t.generatedKey.isEmpty()
            && generatedKeyColumn(t.generatedKey).contains(QLatin1String("PRIMARY KEY"));
        // SQLite's text for a generated key already says PRIMARY KEY, and a second key in the same
        // table would be an error. PostgreSQL's does not, so there the clause is added.
        if (!t.keys.isEmpty() && !keyInColumn)
            body += QStringLiteral(", ") + primaryKeyClause(t.keys);
        // Appended without a separator, because dictionaryForeignKeyClause starts its text with a
        // comma.
        body += t.foreignKeys;
        QString out = QStringLiteral("CREATE TABLE ") + l + QStringLiteral(" (") + body + QStringLiteral(")|");
        if (!t.archibusUser.isEmpty())
            out += grant(QString(), l, t.archibusUser, l);
        return out;
    }
    QString dictionaryAddColumn(const QString& table, const QString&, const DictColumn& c) const override
    {
        // A NOT NULL column can be added to a table with rows only with a
        // default: numbers get 0, other types are added as nullable.
        QString entry = c.name + QLatin1Char(' ') + c.type;
        // PostgreSQL supplies a text here. SQLite supplies none, so an added AUTOINCREMENT column
        // takes the other branch and becomes an ordinary one.
        if (isGenerated(c) && !addedGeneratedKey().isEmpty()) {
            entry += addedGeneratedKey();
        } else {
            // For a NOT NULL column without a default, a number type gives "DEFAULT 0 NOT NULL"
            // and a text type gives neither clause. A CURRENT default on SQLite comes back empty
            // and is treated in the same way.
            QString def = defaultOf(c, true);
            if (def.isEmpty() && !c.nullable && c.numeric)
                def = QStringLiteral("0");
            if (!def.isEmpty())
                entry += QStringLiteral(" DEFAULT ") + def;
            if (!c.nullable && !def.isEmpty())
                entry += QStringLiteral(" NOT NULL");
        }
        return QStringLiteral("ALTER TABLE ") + table.toLower() + QStringLiteral(" ADD COLUMN ") + entry;
    }
    QString dictionaryTablesTable(const QString& lowerName, const QString& columns, const QString& key, const QString&,
                                  const QString&, const Grant&) const override
    {
        // The key stands inside the statement because SQLite cannot add a primary key to a table
        // later.
        return QStringLiteral("CREATE TABLE ") + lowerName + QStringLiteral(" (") + columns
            + QStringLiteral(", PRIMARY KEY (") + key + QStringLiteral("))|");
    }
    QString targetConnectString(const QString& dsn, const QString&, const QString&, const QString& user,
                                const QString& password, int lockTimeoutSeconds) const override
    {
        // Server and database are not used, since the data source names them. Each part ends with
        // ";" so that the next, and the lock wait at the end, can simply be appended.
        QString cs = QStringLiteral("DSN=") + cv(dsn) + QLatin1Char(';');
        if (!user.isEmpty())
            cs += QStringLiteral("UID=") + cv(user) + QLatin1Char(';');
        if (!password.isEmpty())
            cs += QStringLiteral("PWD=") + cv(password) + QLatin1Char(';');
        return cs + lockWaitAttribute(lockTimeoutSeconds);
    }

protected:
    // The statement text that makes a new column the table's generated key;
    // empty where an added column cannot be one.
    virtual QString addedGeneratedKey() const { return QString(); }
    // False where a column is added only with a constant default.
    virtual bool addsCurrentDefault() const { return true; }
    // The connect attribute of the driver's wait for a locked database.
    virtual QString lockWaitAttribute(int) const { return QString(); }

private:
    // The default clause value, empty for none. A character column's default
    // is always a quoted literal, so "01" stays "01".
    QString defaultOf(const DictColumn& c, bool addingColumn) const
    {
        const QString v = c.dflt.trimmed();
        if (v.isEmpty() || isGenerated(c))
            return {};
        if (v.compare(QLatin1String("CURRENT"), Qt::CaseInsensitive) == 0) {
            if (addingColumn && !addsCurrentDefault())
                return {};
            // The longer word has to be tested first: TIMESTAMP also contains TIME, and would
            // otherwise get CURRENT_TIME.
            if (has(c.typeName, QStringLiteral("TIMESTAMP")))
                return QStringLiteral("CURRENT_TIMESTAMP");
            if (has(c.typeName, QStringLiteral("TIME")))
                return QStringLiteral("CURRENT_TIME");
            if (has(c.typeName, QStringLiteral("DATE")))
                return QStringLiteral("CURRENT_DATE");
            return QStringLiteral("CURRENT_TIMESTAMP");
        }
        // On a number column 5 stays bare, while a default that is no number is quoted, so that it
        // cannot be read as a name in the statement.
        if (c.numeric || has(c.typeName, QStringLiteral("REAL")))
            return isNumber(v) ? v : quoted(v);
        return quoted(v);
    }
};

class SQLiteDialect : public OwnEngineDialect {
public:
    // Its date and time columns are texts: they read back as written.
    // UPDATE ... FROM since SQLite 3.33.
    SQLiteDialect() : OwnEngineDialect(false, true, true, true) {}
    Family family() const override { return Family::SQLite; }
    QString name() const override { return QStringLiteral("SQLite"); }
    QString textList(const QString& column) const override
    {
        // No order is stated, so the sequence of the joined values is up to the engine. Null
        // values are left out.
        return QStringLiteral("group_concat(") + column + QStringLiteral(", ', ')");
    }
    QString insertUnlessPresent(const QString& insert) const override
    {
        // A row that meets an existing unique or primary key is skipped without an error, so the
        // row count, 0 or 1 for a single row, tells whether it was added.
        return insert + QStringLiteral(" on conflict do nothing");
    }
    // A REAL as text has 15 significant digits here, as the driver gives it.
    QString numberAsRead(const QString& column) const override
    {
        // A stored 0.30000000000000004 passes through the text "0.3" and so equals the value the
        // program has read.
        return QStringLiteral("CAST(CAST(") + column + QStringLiteral(" AS TEXT) AS REAL)");
    }
    // A numeric text is stored as the number a literal of it gives.
    QString numberAsWritten(const QString& expression) const override
    {
        // printf returns a text; the column's numeric affinity turns it into a number when it is
        // stored. 0.1 + 0.2 is so stored as 0.3.
        return QStringLiteral("printf('%.15g', ") + expression + QLatin1Char(')');
    }

    QString connectString(const QString& dsn, const QString&, const QString& user,
                          const QString& password) const override
    {
        // The server argument is left out, because the data source says where the database is.
        // PostgreSQL's connectString calls this one, so a change here reaches both engines.
        return QStringLiteral("ODBC;DSN=") + cv(dsn) + uid(user) + QStringLiteral(";PWD=") + cv(password);
    }
    bool usesLogin() const override { return false; }
    bool isBlocked(const QString& sqlState, qint32 nativeError) const override
    {
        // SQLITE_BUSY (5) and SQLITE_LOCKED (6); extended codes keep the
        // primary one in the low byte.
        const int primary = nativeError & 0xff;
        // An extended code such as 261 is 256 + 5, so its low byte gives 5 and it counts as busy.
        // The codes are trusted only under HY000, the state for general errors.
        return standardBlocked(sqlState) || (sqlState == QLatin1String("HY000") && (primary == 5 || primary == 6));
    }

    using OwnEngineDialect::columnType;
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
        // SQLite accepts AUTOINCREMENT only on a column declared exactly as INTEGER PRIMARY KEY.
        // dictionaryCreateTable also looks for the words PRIMARY KEY in this text, so they must
        // stay as written.
        return column + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    QStringList generatedKeyStatements(const QString&, const QString&, const QString&) const override { return {}; }
    // The key is complete once the table is created, and SQLite has no users to grant rights to.
    // The later steps for both therefore return empty texts.
    bool keyInCreateTable() const override { return true; }
    QString addPrimaryKey(const QString&, const QString&) const override { return QString(); }
    QString grantAll(const QString&, const QString&, const QString&) const override { return QString(); }

    // SQLite cannot add a foreign key to an existing table.
    QString dictionaryForeignKey(const QString&, const DictForeignKey&, const QString&, const Grant&) const override
    {
        return QString();
    }
    QString dictionaryForeignKeyClause(const DictForeignKey& k) const override
    {
        // The leading comma lets the clause follow the column list directly. Deleting the master
        // row empties a nullable reference; a NOT NULL one could not take the null, so the
        // dependent row is deleted instead.
        return QStringLiteral(", FOREIGN KEY (") + keyColumns(k) + QStringLiteral(") REFERENCES ")
            + k.master.trimmed().toLower() + QLatin1Char('(') + k.refColumns.trimmed()
            + QStringLiteral(") ON UPDATE CASCADE ON DELETE ")
            + (k.nullable ? QStringLiteral("SET NULL") : QStringLiteral("CASCADE"));
    }
    bool foreignKeysOnlyInCreateTable() const override { return true; }
    QString catalogTablesQuery() const override
    {
        // Leaves out SQLite's own tables, such as sqlite_sequence, which appears once a table uses
        // AUTOINCREMENT.
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                              "'sqlite_%' ORDER BY name");
    }
    QString catalogColumnsQuery(const QString& table) const override
    {
        return QStringLiteral("SELECT name FROM pragma_table_info(") + quoted(table) + QStringLiteral(") ORDER BY cid");
    }
    QString catalogPrimaryKeyQuery(const QString& table) const override
    {
        // pk is 0 outside the key and otherwise the column's place in it, counted from 1, so a key
        // of several columns comes back in key order rather than table order.
        return QStringLiteral("SELECT name FROM pragma_table_info(") + quoted(table)
            + QStringLiteral(") WHERE pk > 0 ORDER BY pk");
    }

protected:
    // SQLite refuses CURRENT_TIMESTAMP and the like as the default of an added column. In CREATE
    // TABLE they are allowed, and defaultOf writes them there.
    bool addsCurrentDefault() const override { return false; }
    // The driver retries a file that another connection has locked for as
    // long as its Timeout attribute says (milliseconds).
    QString lockWaitAttribute(int seconds) const override
    {
        // 5 seconds give "Timeout=5000;". With 0 or less the attribute is left out and the
        // driver's own wait applies.
        return seconds > 0 ? QStringLiteral("Timeout=") + QString::number(qint64(seconds) * 1000) + QLatin1Char(';')
                           : QString();
    }
};

class PostgreSQLDialect : public OwnEngineDialect {
public:
    // A server: its driver sends a batch in one round trip and reports each
    // statement's row count.
    PostgreSQLDialect() : OwnEngineDialect(true, true, true, true) {}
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
    // The rows stay locked until the transaction ends, so the select has to run inside the
    // transaction that goes on to change them.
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
        // The unit belongs inside the literal: 30 gives '30s', whereas a bare 30 would mean
        // milliseconds. 0 switches the limit off.
        return QStringLiteral("SET lock_timeout = '") + QString::number(seconds) + QStringLiteral("s'");
    }
    // PostgreSQL's driver by default guards every statement of a transaction
    // with a savepoint of its own, so that a failed one can be undone alone: a
    // further round trip before each prepared statement. A failure dooms the
    // whole transaction in this program (clsDBTransaction), so the driver is
    // asked to roll back the transaction on a failure instead, and sets no
    // savepoints.
    QString driverOptions() const override { return QStringLiteral(";Protocol=7.4-1"); }

    using OwnEngineDialect::columnType;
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
        // BY DEFAULT lets an insert state its own key, which ALWAYS would refuse. Such an insert
        // does not advance the sequence behind the column; keyResyncStatement catches up with it.
        return column + QStringLiteral(" INTEGER GENERATED BY DEFAULT AS IDENTITY");
    }
    QStringList generatedKeyStatements(const QString&, const QString&, const QString&) const override { return {}; }
    QString keyResyncStatement(const QString& table, const QString& column) const override
    {
        // With false as its last argument, setval makes the given number the next one handed out.
        // A highest key of 41 gives 42 next, and an empty table, whose MAX is null, starts at 1.
        return QStringLiteral("SELECT setval(pg_get_serial_sequence('") + table + QStringLiteral("', '") + column
            + QStringLiteral("'), COALESCE(MAX(") + column + QStringLiteral("), 0) + 1, false) FROM ") + table;
    }
    QString grantAll(const QString&, const QString& table, const QString& grantee) const override
    {
        return QStringLiteral("GRANT ALL ON ") + table + QStringLiteral(" TO ") + grantee;
    }

    QString dictionaryForeignKey(const QString& table, const DictForeignKey& k, const QString&,
                                 const Grant&) const override
    {
        // Table and constraint names are put in lower case, as PostgreSQL stores unquoted names.
        // The closing "|" is part of both endings of the ON DELETE rule.
        return QStringLiteral("ALTER TABLE ") + table.toLower() + QStringLiteral(" ADD CONSTRAINT ")
            + (table + QLatin1Char('_') + k.field).toLower() + QStringLiteral(" FOREIGN KEY (") + keyColumns(k)
            + QStringLiteral(") REFERENCES ") + k.master.trimmed().toLower() + QLatin1Char('(')
            + k.refColumns.trimmed() + QStringLiteral(") ON UPDATE CASCADE ON DELETE ")
            + (k.nullable ? QStringLiteral("SET NULL|") : QStringLiteral("CASCADE|"));
    }
    QString catalogTablesQuery() const override
    {
        return QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                              "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name");
    }
    QString catalogColumnsQuery(const QString& table) const override
    {
        // The catalogue holds unquoted names in lower case and compares them exactly, so the
        // table's name is lowered first; "PARTS" would find nothing.
        return QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                              "current_schema() AND table_name = ")
            + quoted(table.toLower()) + QStringLiteral(" ORDER BY ordinal_position");
    }
    QString catalogPrimaryKeyQuery(const QString& table) const override
    {
        // PostgreSQL lets two tables have constraints of the same name, so the join compares
        // schema and table as well; on the name alone it could bring in another table's columns.
        return QStringLiteral("SELECT k.column_name FROM information_schema.table_constraints c JOIN "
                              "information_schema.key_column_usage k ON k.constraint_name = c.constraint_name "
                              "AND k.table_schema = c.table_schema AND k.table_name = c.table_name WHERE "
                              "c.constraint_type = 'PRIMARY KEY' AND c.table_schema = current_schema() AND "
                              "c.table_name = ")
            + quoted(table.toLower()) + QStringLiteral(" ORDER BY k.ordinal_position");
    }

protected:
    // Follows the column's own type in dictionaryAddColumn, so it names no type, unlike
    // generatedKeyColumn.
    QString addedGeneratedKey() const override { return QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY"); }
};

} // namespace

// --- The plain dialect's forms ------------------------------------------------------------

Dialect::Family Dialect::familyOf(const QString& engineCode)
{
    // The codes are compared exactly, upper case included. An empty or unknown code is not an
    // error and falls through to Sybase.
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

// Gives the caller an object of its own to keep; of returns shared ones that must not be deleted.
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
    // The five objects are made on the first call and live until the program ends, so a reference
    // returned from here stays valid.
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
    // A value with type code "L" goes into the statement bare; every other code gets an
    // apostrophe, which the caller puts on each side.
    return typeCode == QLatin1String("L") ? QString() : QStringLiteral("'");
}

QString Dialect::quoteIdList(const QString& list) const
{
    return list;
}

QString Dialect::sqlDate(const QVariant& value, bool open) const
{
    // The value is first brought to one text form and then handed to the engine's dateLiteral. An
    // engine therefore overrides only the literal; sqlTime is split in the same way.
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
    // Open leaves off the closing apostrophe so that a time can follow: '2024-03-15 here, and
    // 08:30:00' from timeLiteral, make one date and time literal.
    return QLatin1Char('\'') + date + (open ? QString() : QStringLiteral("'"));
}

QString Dialect::timeLiteral(const QString& time, bool open) const
{
    if (QuoteOrNull(time).contains(QLatin1String("null"), Qt::CaseInsensitive))
        return QStringLiteral("null");
    // The counterpart of the open date: here the opening apostrophe is left off, because the date
    // before it has brought one. A null result takes no apostrophe either way.
    return (open ? QString() : QStringLiteral("'")) + time + QLatin1Char('\'');
}

QString Dialect::sqlTimeValue(const QVariant& value) const
{
    return QuoteOrNull(modZTQ::TimeText(value));
}

// Oracle alone rewrites these conditions; for the other engines the statement goes back as it
// came.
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
    // Searching for 50% gives like '%50!%%' escape '!': the marked % is the user's, the outer ones
    // match any text. The "!" itself is doubled, or it would swallow the character after it.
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
    // The escaping for LIKE is done before that for the SQL literal, because the engine undoes
    // them in the reverse order.
    QString out = textOf(column) + QStringLiteral(" like '%") + modZTQ::SqlEscape(literal) + QStringLiteral("%'");
    if (needsEscape)
        out += QStringLiteral(" escape '!'");
    return out;
}

QString Dialect::timePart(const QString& text, bool whole) const
{
    QString kept = text;
    // A day with a time, as in 2024-03-15 08:30:00, has 19 characters and a time alone has 8, so
    // the length tells them apart. A text of 16 characters or fewer is not cut.
    if ((whole || timeReadWithDate()) && text.size() > 16) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        kept = text.mid(blank + 1);  // no blank: the whole text
    }
    // A bare date or an empty text has no colon and counts as midnight.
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
    // "site_plant_2" gives the database "plant_2", since only the first underscore divides; a name
    // without one is used whole.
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
    // An empty text means that there is no such statement for the engine, and so nothing to send.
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
    // Reached only by a value outside the enumeration. The switch has no default on purpose of
    // checking: a compiler can then warn when a new type is left out.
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

// --- The schema tool's forms of the plain dialect (Sybase) ------------------------------------

QString Dialect::choose(const PerEngine& texts) const
{
    switch (family()) {
    case Family::Oracle: return texts.oracle;
    case Family::SqlServer: return texts.sqlServer;
    case Family::SQLite: return texts.sqlite;
    case Family::PostgreSQL: return texts.postgres;
    case Family::Sybase: break;
    }
    return texts.sybase;
}

QString Dialect::columnType(const QString& typeName, int size, int decimals, bool wholeNumber) const
{
    // True lets NUMERIC take its size and decimals. SQL Server does not override this overload, so
    // its type names are formed here as well.
    return classicType(typeName, size, decimals, wholeNumber, true);
}

QString Dialect::dictionaryColumn(const DictColumn& c, bool) const
{
    // "AUTOINCREMENT" stands as the default it is.
    if (defaultWord(c) == QLatin1String("CURRENT"))
        return c.name + c.type + nullClause(c) + QStringLiteral(" DEFAULT GETDATE()");
    return c.name + c.type + nullClause(c) + QStringLiteral(" DEFAULT ") + c.defaultValue;
}

QString Dialect::dictionaryCreateTable(const DictTable& t, const Grant& grant) const
{
    const QString l = t.name.toLower();
    QString out = QStringLiteral("CREATE TABLE ") + l + QStringLiteral(" ( ") + t.columns + QStringLiteral(")| ");
    // Grant and primary key are both tied to the keys: a table without any gets its CREATE
    // statement alone.
    if (!t.keys.isEmpty())
        out += grant(t.archibusUser, l, t.archibusUser, l) + addPrimaryKey(l, t.keys) + QLatin1Char('|');
    return out;
}

QString Dialect::dictionaryAddColumn(const QString& table, const QString&, const DictColumn& c) const
{
    // Always added as NULL; the default follows whenever there is one or the
    // dictionary asks for NOT NULL.
    return QStringLiteral("ALTER TABLE ") + table.toUpper() + QStringLiteral(" ADD \"") + c.name + QLatin1Char('"')
        + c.type + (plainNewColumn(c) ? QStringLiteral(" NULL ") : QStringLiteral(" NULL DEFAULT ") + c.defaultValue);
}

QString Dialect::dictionaryForeignKey(const QString& table, const DictForeignKey& k, const QString& archibusUser,
                                      const Grant& grant) const
{
    // The grant comes before the key, as on SQL Server. The name after FOREIGN KEY is Sybase's
    // role name for the key, so no CONSTRAINT keyword is needed.
    return grant(archibusUser, table.toLower(), archibusUser, table) + QStringLiteral("ALTER TABLE ") + table
        + QStringLiteral(" ADD FOREIGN KEY ") + table + QLatin1Char('_') + k.field + QStringLiteral(" (")
        + keyColumns(k) + QStringLiteral(") REFERENCES ") + referenced(k)
        + (k.nullable ? QStringLiteral(" ON UPDATE CASCADE   ON DELETE  SET NULL |")
                      : QStringLiteral(" ON UPDATE CASCADE   ON DELETE  CASCADE |"));
}

QString Dialect::dictionaryForeignKeyClause(const DictForeignKey&) const
{
    return QString();
}

QString Dialect::dictionaryTablesTable(const QString& lowerName, const QString& columns, const QString& key,
                                       const QString& archibusUser, const QString&, const Grant& grant) const
{
    return QStringLiteral("CREATE TABLE ") + lowerName + QStringLiteral(" (") + columns + QStringLiteral(")|")
        + grant(archibusUser, lowerName, archibusUser, lowerName) + QStringLiteral("ALTER TABLE ") + lowerName
        + QStringLiteral(" ADD PRIMARY KEY (") + key + QStringLiteral(")|");
}

QString Dialect::targetConnectString(const QString&, const QString&, const QString&, const QString&, const QString&,
                                     int) const
{
    return QString();
}

QString Dialect::catalogColumnsQuery(const QString&) const
{
    // SQLite and PostgreSQL supply catalogue queries of their own; from the other dialects the
    // caller gets an empty text.
    return QString();
}

QString Dialect::catalogPrimaryKeyQuery(const QString&) const
{
    return QString();
}

QString Dialect::tableByStoredName(const QString& key, const QString&) const
{
    // The stored name matters only on Oracle, where quotes make letter case count; elsewhere the
    // table goes by its key.
    return key;
}

QString Dialect::explicitKeysStatement(const QString&, bool) const
{
    // Only SQL Server has to be told. Oracle's trigger leaves a stated key alone, and PostgreSQL's
    // BY DEFAULT accepts one.
    return QString();
}

// --- The program's dialect ------------------------------------------------------------------

namespace {

// The two belong together: dialect is the object chosen for code, so they must be changed as a
// pair.
struct Current {
    QString code;
    const Dialect* dialect = nullptr;
};

// Built at the first call rather than at program start, so it is ready even for code that runs
// while other global objects are still being set up.
Current& current()
{
    static Current c;
    return c;
}

} // namespace

const Dialect& CurrentDialect()
{
    Current& c = current();
    // The code is compared on each call, so a direct change of gsDbEngine is noticed too. The null
    // test covers the first call, when both codes may be empty and so equal.
    if (!c.dialect || c.code != gsDbEngine) {
        c.code = gsDbEngine;
        c.dialect = &Dialect::of(gsDbEngine);
    }
    // A reference kept by a caller goes on meaning the old engine after a change, so it should be
    // asked for anew rather than stored.
    return *c.dialect;
}

void SetDbEngine(const QString& engineCode)
{
    gsDbEngine = engineCode;
    // The result is dropped; the call makes the new choice at once instead of at the next use.
    CurrentDialect();
}

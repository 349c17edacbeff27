#pragma once
// The SQL dialect of a project's engine: one class per engine family, made by
// Dialect::create from the engine code and answering every question whose
// answer depends on the engine. A new engine-dependent rule is a virtual
// member here, answered by the family that differs.
//
//   family       engine codes                               class
//   Sybase       SYB_RT SYB_A SYB_MU ASA_RT ASA_A ASA_MU,     SybaseDialect (the plain dialect)
//                and every code not listed below
//   Oracle       ORACLE                                      OracleDialect
//   SQL Server   MSSQL                                       SqlServerDialect
//   SQLite       SQLITE                                      SQLiteDialect
//   PostgreSQL   PGSQL                                       PostgreSQLDialect
//
// The dialect of the database a program works on is CurrentDialect(): it
// follows gsDbEngine, chosen when the engine is set (SetDbEngine) and made
// afresh should gsDbEngine be changed directly. The modZTQ and modTavrin
// helpers (SqlDate, SqlDelim, TranslateSql, ...) keep their names and ask
// it; a test asks Dialect::create(code) instead, and code that holds an
// engine code of its own (the schema tool's targets) asks Dialect::of.
//
// Both programs link this class: the main program and the schema tool write
// their SQL through the same forms.
//
// What a dialect answers:
//   literals      sqlDelim, quoteIdList, sqlDate, sqlTime, sqlTimeValue
//   conditions    dateWhere, timeWhere (Oracle compares dates without their
//                 time), likeContains (a contains search on a typed text with
//                 its wildcards escaped), textOf (a column as text)
//   statements    translateSql (Oracle's comma joins), secureTableName,
//                 numberText, timePart (reading a time back), numberAsRead
//                 and numberAsWritten (numbers in set-shaped statements as
//                 the program reads and writes them),
//                 insertUnlessPresent (an insert that keeps another's row),
//                 lockRows (a select that holds its rows for the transaction)
//   connection    connectString, isBlocked (the failures that mean "blocked
//                 by someone else": a query is tried again, a statement shows
//                 the update box), updateErrorIsAppError, lockTimeoutStatement
//   capabilities  sendsManyStatements (several statements in one round
//                 trip), readsKeysAsStored (date and time keys read back
//                 exactly as written), updatesFrom (UPDATE ... FROM a
//                 derived table), insertsManyRows (many VALUES rows in one
//                 INSERT); plain members, cheap on hot paths;
//                 textList (the list aggregate of a column)
//   the program   updatesCascade (foreign keys follow a changed key),
//                 reportFilePrefix (the engine's own report files),
//                 driverOptions, wholeNumberParameter
//   DDL           columnType, generatedKeyColumn, generatedKeyStatements,
//                 keyResyncStatement, keyInCreateTable, primaryKeyClause,
//                 addPrimaryKey, grantAll
//   the schema    choose (one text per engine), columnType of a type name,
//   tool          the dictionary's DDL (dictionaryColumn, ...CreateTable,
//                 ...AddColumn, ...ForeignKey, ...ForeignKeyClause,
//                 ...TablesTable, foreignKeysOnlyInCreateTable),
//                 targetConnectString, catalogueByOwner, the data source's
//                 keys, the catalogue queries, tableByStoredName,
//                 invalidObjectsQuery, explicitKeysStatement
// A DDL form that an engine has not ("no GRANT on SQLite") is the empty text
// or list: the caller runs nothing for it.
//
// The family of a dialect is its own affair: code outside this class asks a
// member, never which engine it is (tests/core/tst_layers holds to it).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <memory>

// The engine code of the database the program works on: SYB_RT, SYB_A,
// SYB_MU, ASA_RT, ASA_A, ASA_MU, ORACLE, MSSQL, SQLITE, PGSQL (the schema
// tool also SYBASE, a data source it classed as Sybase).
inline QString gsDbEngine;

class Dialect {
public:
    // The column types of the dictionary, as the schema tool creates them.
    enum class ColumnType { Char, VarChar, Integer, SmallInt, Numeric, Float, Date, Time, DateTime, LongText, Binary };

    virtual ~Dialect() = default;
    // The dialect of an engine code (exact, upper case as stored in project files).
    static std::unique_ptr<Dialect> create(const QString& engineCode);
    // The one dialect object of an engine code; never freed.
    static const Dialect& of(const QString& engineCode) { return of(familyOf(engineCode)); }

    // "Sybase", "Oracle", "SQL Server", "SQLite", "PostgreSQL".
    virtual QString name() const = 0;

    // --- Literals -------------------------------------------------------------
    // The delimiter around a value of the type code: "" for "L" (a number)
    // except where numbers are written in apostrophes, "'" for every other code.
    virtual QString sqlDelim(const QString& typeCode) const;
    // A list of ids without any "'" quoted per id ('12','15') where numbers
    // are quoted; else unchanged.
    virtual QString quoteIdList(const QString& list) const;
    // The date literal: '2003-07-01' (open: no closing apostrophe), null for
    // an empty value; a text that does not read as a date passes as it is.
    QString sqlDate(const QVariant& value, bool open = false) const;
    // The time literal: '14:05:09' (open: no opening apostrophe), null for an
    // empty value.
    QString sqlTime(const QVariant& value, bool open = false) const;
    // A time value for the caller to frame: 'hh:mm:ss' through QuoteOrNull.
    virtual QString sqlTimeValue(const QVariant& value) const;

    // --- Conditions -----------------------------------------------------------
    // The first comparison of the date (time) column after "where" made to
    // ignore the time of day (the date); unchanged where the engine compares
    // dates and times as stored.
    virtual QString dateWhere(const QString& fieldName, const QString& sql, const QString& dateValue) const;
    virtual QString timeWhere(const QString& fieldName, const QString& sql, const QString& timeValue) const;
    // "<column> like '%<text>%'" matching the text as typed: its apostrophes
    // doubled, "%", "_", "!" (and "[" where it opens a set) escaped with "!",
    // and " escape '!'" added when anything was escaped or the text holds a
    // backslash.
    QString likeContains(const QString& column, const QString& text) const;
    // The column as a text, for LIKE on a column of any type.
    virtual QString textOf(const QString& column) const { return column; }

    // --- Statements -----------------------------------------------------------
    // The statement as the engine reads it (Oracle: ANSI joins as comma joins).
    virtual QString translateSql(const QString& sql) const { return sql; }
    // The name of one of ARCHIBUS's secure tables (afm_users, afm_groups).
    virtual QString secureTableName(const QString& tableName) const { return tableName; }
    // A number read back as text, ready to be written again.
    virtual QString numberText(const QString& text) const { return text; }
    // The time of day of a time column as read back (see modZTQ::TimePart).
    QString timePart(const QString& text, bool whole = false) const;
    // The INSERT made to leave in place, without failing, a row with the same
    // key that another session made meanwhile ("on conflict do nothing");
    // unchanged where the engine has no such form.
    virtual QString insertUnlessPresent(const QString& insert) const { return insert; }
    // The SELECT made to hold the rows it reads until the transaction ends,
    // so that no other session changes them meanwhile ("for update");
    // unchanged where the engine has no such form or needs none (SQLite
    // lets one writer at a time).
    virtual QString lockRows(const QString& select) const { return select; }

    // A numeric column's value as a double, as the program reads it: the
    // driver's text of the value to at most 15 significant digits; NULL stays
    // NULL. For set-shaped statements that compute what a loop over the rows
    // read would compute. The plain dialect takes the value as it is.
    virtual QString numberAsRead(const QString& column) const { return column; }
    // A double made what the program writes into a numeric column: its text of
    // at most 15 significant digits, which the column then takes as it would
    // take that literal. The plain dialect passes the value as it is.
    virtual QString numberAsWritten(const QString& expression) const { return expression; }

    // --- Connection -----------------------------------------------------------
    // The connect string of a project, with "ODBC;" in front; values holding
    // ";", "{", "}" or "=" are put in braces. An empty user name is left out,
    // so that the data source's own serves.
    virtual QString connectString(const QString& dsn, const QString& server, const QString& user,
                                  const QString& password) const;
    // True when the engine checks a database login (a server); a SQLite
    // file takes none.
    virtual bool usesLogin() const { return true; }
    // True when the failure means the data is held by someone else (busy,
    // locked, deadlock, lock or statement timeout).
    virtual bool isBlocked(const QString& sqlState, qint32 nativeError) const;
    // True when a failed update shows the application-error box with the
    // driver's text; false for the plain "use the Commit command" box.
    virtual bool updateErrorIsAppError() const { return false; }
    // The statement that makes the session wait at most `seconds` for a lock
    // another session holds, after which the waiting statement fails as
    // blocked; empty where the engine has no such statement (SQLite's driver
    // takes its wait as a connection attribute).
    virtual QString lockTimeoutStatement(int seconds) const;

    // --- Capabilities -----------------------------------------------------------
    // True when the engine takes many statements in one round trip (a batch
    // sent at once inside a transaction, each statement's row count
    // reported): worth it on a server, where each round trip costs.
    bool sendsManyStatements() const { return m_sendsManyStatements; }
    // True when date and time columns read back exactly as they were
    // written, so that a row is found again by its stored key values,
    // whatever fractions of a second or missing seconds they hold.
    bool readsKeysAsStored() const { return m_readsKeysAsStored; }
    // True when the engine takes "UPDATE t SET c = s.v FROM (SELECT ...) s
    // WHERE t.k = s.k": a batch of row updates as one set-shaped statement.
    bool updatesFrom() const { return m_updatesFrom; }
    // True when the engine takes "INSERT ... VALUES (...), (...), ..." with
    // a thousand rows: a batch of inserts as one statement.
    bool insertsManyRows() const { return m_insertsManyRows; }
    // The aggregate joining a group's texts of `column` with ", "
    // (NULLs left out); empty where the engine has none.
    virtual QString textList(const QString& column) const
    {
        Q_UNUSED(column);
        return QString();
    }

    // --- The program's engine-dependent rules -----------------------------------
    // True when a foreign key follows a changed key of its master row (ON
    // UPDATE CASCADE); false where the rows that refer to a key must be
    // taken away and written again under the new key (Oracle, SQL Server).
    virtual bool updatesCascade() const { return true; }
    // What the names of the engine's own report files begin with ("Orcl "
    // on Oracle); empty where the reports are the common files.
    virtual QString reportFilePrefix() const { return QString(); }
    // What a connection asks of the engine's driver beyond the data source,
    // ";keyword=value" pairs; empty for nothing.
    virtual QString driverOptions() const { return QString(); }
    // The marker of a parameter compared with a whole-number column, for a
    // value bound as text.
    virtual QString wholeNumberParameter() const { return QStringLiteral("?"); }

    // --- DDL ------------------------------------------------------------------
    // The column's type: "VARCHAR(10)", "NUMERIC(10, 2)", "INTEGER", ...
    virtual QString columnType(ColumnType type, int size = 0, int decimals = 0) const;
    // The whole clause of a generated whole-number key column.
    virtual QString generatedKeyColumn(const QString& column) const;
    // Statements run after the CREATE TABLE of a table with a generated key
    // (Oracle: its sequence and trigger, named after `owner`).
    virtual QStringList generatedKeyStatements(const QString& table, const QString& column,
                                               const QString& owner) const;
    // After rows with explicit ids are inserted: the statement that moves the
    // generated key past them; empty where the engine does that itself.
    virtual QString keyResyncStatement(const QString& table, const QString& column) const;
    // True when the primary key must be written inside CREATE TABLE (as
    // primaryKeyClause) because it cannot be added afterwards.
    virtual bool keyInCreateTable() const { return false; }
    // "PRIMARY KEY (bl_id, fl_id)", for the column list of CREATE TABLE.
    static QString primaryKeyClause(const QString& keyColumns);
    // The statement adding the primary key to an existing table.
    virtual QString addPrimaryKey(const QString& table, const QString& keyColumns) const;
    // The statement granting every right on the table to `grantee`; `owner`
    // qualifies the table where the engine names it so.
    virtual QString grantAll(const QString& owner, const QString& table, const QString& grantee) const;

    // --- The schema tool --------------------------------------------------------
    // One text per engine family: the dialect takes its own (the type names
    // of the dictionary's data-type table, a column's spelling per engine).
    struct PerEngine {
        QString sybase;
        QString oracle;
        QString sqlServer;
        QString sqlite;
        QString postgres;
    };
    QString choose(const PerEngine& texts) const;

    // A column's type from a type name of the dictionary's data-type table:
    // on Sybase, Oracle and SQL Server a character type with its size, a
    // NUMERIC (not on Oracle) and an Oracle NUMBER with precision and scale,
    // or "(*,0)" for a whole number, each with the blanks the statements
    // have always had (" VARCHAR2(10) ", "  NUMERIC(10, 2) "); on SQLite and
    // PostgreSQL "VARCHAR(10)", "NUMERIC(10,2)", every other name as it stands.
    virtual QString columnType(const QString& typeName, int size, int decimals, bool wholeNumber) const;

    // One column of the dictionary as the table step writes it.
    struct DictColumn {
        QString name;          // FIELD_NAME, written as it stands
        QString typeName;      // this engine's name in the data-type table
        QString type;          // columnType() of it
        bool numeric = false;  // the type name is a number's
        bool nullable = true;  // ALLOW_NULL 1
        bool key = false;      // a primary-key column
        QString dflt;          // DFLT_VAL: "", "CURRENT", "AUTOINCREMENT" or a value
        // The default as the Sybase, Oracle and SQL Server forms write it,
        // with its blanks: " null ", " 0 ", " 'abc' ", " CURRENT ".
        QString defaultValue;
    };
    // A foreign key of the dictionary.
    struct DictForeignKey {
        QString field;
        QString depColumns;  // the key's columns, ", "-separated; empty: the field
        QString master;
        QString refColumns;
        bool nullable = true;  // the field takes NULL: a deleted master sets it so
    };
    // A table of the dictionary as CREATE TABLE writes it.
    struct DictTable {
        QString name;          // upper case, as the dictionary keys it
        QString columns;       // the column entries (dictionaryColumn), ", "-separated
        QString keys;          // the key columns in key order, ", "-separated
        QString generatedKey;  // the column whose entry carries a generated key
        QString foreignKeys;   // clauses inside CREATE TABLE (dictionaryForeignKeyClause)
        QString archibusUser;
        QString orlithUser;
    };
    // The GRANT of every right, ended by "|", or nothing: the caller's, which
    // refuses a login id that may not stand in a statement (`what` names the
    // table in its note).
    using Grant = std::function<QString(const QString& owner, const QString& table, const QString& grantee,
                                        const QString& what)>;

    // The entry of a column in CREATE TABLE (without the ", " after it);
    // `generatedKey`: the column carries the table's generated key (SQLite,
    // PostgreSQL; the other engines read "AUTOINCREMENT" in its default).
    virtual QString dictionaryColumn(const DictColumn& column, bool generatedKey) const;
    // The statements of a new table, each ended by "|" (a generated key's
    // sequence is the caller's to append).
    virtual QString dictionaryCreateTable(const DictTable& table, const Grant& grant) const;
    // The ALTER TABLE of a new column; `tableForm` is the name the table goes
    // by on this engine (AFM_SECURE's on Oracle).
    virtual QString dictionaryAddColumn(const QString& table, const QString& tableForm, const DictColumn& column) const;
    // The statements of a foreign key added to table `table`, each ended by
    // "|" (with the table's grant to the ARCHIBUS login where the engine
    // wants it first); empty where the key goes inside CREATE TABLE (SQLite).
    virtual QString dictionaryForeignKey(const QString& table, const DictForeignKey& key, const QString& archibusUser,
                                         const Grant& grant) const;
    // The foreign key's clause inside CREATE TABLE, ", FOREIGN KEY ...";
    // empty where it is added afterwards.
    virtual QString dictionaryForeignKeyClause(const DictForeignKey& key) const;
    // True where a foreign key can only be written with its table (SQLite
    // adds none to an existing table).
    virtual bool foreignKeysOnlyInCreateTable() const { return false; }
    // The statements of one of the Orlith dictionary tables (tvn_tables,
    // tvn_fields), each ended by "|".
    virtual QString dictionaryTablesTable(const QString& lowerName, const QString& columns, const QString& key,
                                          const QString& archibusUser, const QString& defaultArchibusUser,
                                          const Grant& grant) const;

    // The schema tool's connection string of a target reached through its
    // engine's own provider (Oracle, SQL Server) or its data source with the
    // entered login (SQLite, PostgreSQL); empty where the target goes through
    // the generic ODBC provider. `lockTimeoutSeconds` > 0: how long the
    // driver waits for a locked file, where the driver takes that here.
    virtual QString targetConnectString(const QString& dsn, const QString& server, const QString& database,
                                        const QString& user, const QString& password, int lockTimeoutSeconds) const;
    // True when the catalogue is read by owner (Oracle's forms of the
    // catalogue rowsets).
    virtual bool catalogueByOwner() const { return false; }
    // The values of a system data source that name its server, the first
    // one set wins, and its database; none where the data source says
    // nothing the target needs.
    virtual QStringList dataSourceServerKeys() const { return {}; }
    virtual QString dataSourceDatabaseKey() const { return QString(); }
    // The queries of the catalogue in the engine's own system tables (the
    // table names; the column names and the key columns of one table, each
    // in order); empty where the catalogue is read through the driver.
    virtual QString catalogTablesQuery() const { return QString(); }
    virtual QString catalogColumnsQuery(const QString& table) const;
    virtual QString catalogPrimaryKeyQuery(const QString& table) const;
    // A table named in a statement, from its key and the name the catalogue
    // stores (Oracle: the stored name in double quotes).
    virtual QString tableByStoredName(const QString& key, const QString& storedName) const;
    // The query whose rows (column "alterstrings") recompile what a schema
    // change left invalid; empty where nothing needs it.
    virtual QString invalidObjectsQuery() const { return QString(); }
    // The statement that lets explicit values into a table's generated key
    // (`on`) and stops it again; empty where the key always takes them.
    virtual QString explicitKeysStatement(const QString& table, bool on) const;

protected:
    enum class Family { Sybase, Oracle, SqlServer, SQLite, PostgreSQL };
    static Family familyOf(const QString& engineCode);
    static const Dialect& of(Family family);
    virtual Family family() const = 0;

    Dialect(bool sendsManyStatements = false, bool readsKeysAsStored = false, bool updatesFrom = false,
            bool insertsManyRows = false)
        : m_sendsManyStatements(sendsManyStatements), m_readsKeysAsStored(readsKeysAsStored), m_updatesFrom(updatesFrom),
          m_insertsManyRows(insertsManyRows)
    {
    }

    // The forms of the plain dialect, which the families override in part.
    virtual QString dateLiteral(const QString& isoDate, bool open) const;
    virtual QString timeLiteral(const QString& time, bool open) const;
    virtual bool timeReadWithDate() const { return false; }

private:
    const bool m_sendsManyStatements;
    const bool m_readsKeysAsStored;
    const bool m_updatesFrom;
    const bool m_insertsManyRows;
};

// The dialect of gsDbEngine.
const Dialect& CurrentDialect();
// Sets gsDbEngine and chooses its dialect.
void SetDbEngine(const QString& engineCode);

#pragma once
// Statement text of the schema tool's table step: CREATE TABLE with keys,
// grants and generated keys, ALTER TABLE for a new column, foreign keys, and
// the Orlith dictionary tables. Nothing here touches a database: the builders
// return "|"-separated statement lists that the table step runs, so that every
// dialect can be checked as text.
//
// The forms are the dialect's of the target's engine code (core/Dialect):
// Oracle, SQL Server, SQLite, PostgreSQL, and the Sybase family for every
// other code (the Sybase SQL Anywhere and Adaptive Server Anywhere codes).
// What differs per engine (column entries, table and column statements,
// foreign keys, grants, primary and generated keys) is written by the
// dialect; the builders here read the dictionary, order the keys and note
// what they leave out.

#include "core/Dialect.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace modSchemaDdl {

// One row of the data-type table (DATA_TYPE_LUT): the type name per dialect.
struct TypeNames {
    QString sybase;     // DATA_TYPE_NAME
    QString oracle;     // ORACLE_TYPES
    QString mssql;      // SQL_TYPES
    QString sqlite;     // SQLITE_TYPES
    QString postgres;   // PGSQL_TYPES
    // The name of the dialect's engine.
    QString of(const Dialect& d) const;
};
using TypeTable = QMap<int, TypeNames>;

// One field of the dictionary as the builders read it (the values of the
// field's row of the table of fields, already read as whole numbers).
struct Field {
    QString table;       // TABLE_NAME as the dictionary gives it
    QString name;        // FIELD_NAME, readable
    int dataType = 1;
    int size = 0;
    int decimals = 0;
    int allowNull = 1;   // 1 = NULL allowed
    QString dflt;        // DFLT_VAL: "", "CURRENT", "AUTOINCREMENT" or a value
    int primaryKey = 0;  // 0, or the key position 1..n
    QString refTable;    // REF_TABLE
    QString depCols;     // DEP_COLS, ";"-separated
};

// What a builder needs of the run and of the target.
struct Context {
    const Dialect* dialect = &Dialect::of(QString());  // the plain dialect unless set
    bool orlith = false;
    QString archibusUser;   // gsArchibusDBUserID
    QString orlithUser;     // gsOrlithDBUserID
    bool rebuildForeignKeys = false;
    TypeTable types;
    // The key fields of a master table in key order, joined by ", "
    // (GetPrimaryKeyList) and the one key field a single-column foreign key
    // refers to, in lower case (GetReferencedKeyField); empty when unknown.
    std::function<QString(const QString& table)> primaryKeyList;
    std::function<QString(const QString& table, const QString& field)> referencedKeyField;
    // Text appended to the run log.
    std::function<void(const QString&)> log;
};

// True for the type names that take precision and scale or are whole numbers.
bool IsNumericType(const QString& typeName);
// A login id that may stand in a GRANT or sequence name: letters, digits and
// "_", not starting with a digit.
bool IsPlainIdentifier(const QString& id);

// The statements of one new table, each followed by "|", and its foreign-key
// statements (also "|"-terminated, run in the last section).
struct TableSql {
    QString create;
    QString foreignKeys;
};
TableSql CreateTableSql(const QString& tableKey, const QList<Field>& fields, const Context& ctx);

// One ALTER TABLE statement (no separator) for a new column, and the
// column's foreign-key statements.
struct FieldSql {
    QString alter;
    QString foreignKeys;
};
FieldSql AddFieldSql(const Field& field, const Context& ctx);

// The script that creates the Orlith dictionary tables that are missing
// (TVN_TABLES first), statements separated by "|". defaultArchibusUser is
// the login setting that SQL Server also grants the tables table to.
QString DictionaryTablesSql(bool needTables, bool needFields, const Context& ctx,
                            const QString& defaultArchibusUser);

// The statement that moves a generated key past the ids already in the
// table, or empty when the dialect needs none (PostgreSQL only: identity
// columns do not follow explicit ids).
QString ResyncGeneratedKeySql(const QString& table, const QString& field, const Dialect& dialect);

} // namespace modSchemaDdl

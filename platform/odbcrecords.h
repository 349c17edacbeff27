#pragma once
// Typed rows and catalogue rows on an open connection, for the tools that need
// more than the program's text snapshots: every value keeps its type and a
// NULL stays apart from an empty text; each column keeps its SQL type, size,
// scale, whether it accepts NULL and the table it comes from. The catalogue
// reads (tables, columns, primary keys) come back in the same form, under the
// column names of the ODBC catalogue functions (TABLE_NAME, COLUMN_NAME, ...).
//
// Values: NULL is a QVariant holding std::nullptr_t (see isNullValue);
// integers qlonglong, decimals, floats and doubles double, bits bool, binary
// data QByteArray, every other type (texts, dates, times) QString as the
// driver writes it (dates "yyyy-MM-dd", times "HH:mm:ss").

#include "platform/odbc.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace platform::odbc {

struct FieldInfo {
    QString name;
    QString baseTable;     // "" for an expression
    int sqlType = 0;       // SQL_VARCHAR, SQL_INTEGER, ...
    qint64 size = 0;       // declared size (characters or precision)
    int decimals = 0;
    int nullable = 2;      // 0 no NULL, 1 NULL allowed, 2 unknown
    bool autoIncrement = false;
};

struct Records {
    QVector<FieldInfo> fields;
    QVector<QVector<QVariant>> rows;
    // The index of a column by name, compared without regard to case; -1 when none.
    int indexOf(const QString& name) const;
};

// The value that stands for NULL, and its test.
QVariant nullValue();
bool isNullValue(const QVariant& v);

// Runs the query and reads every row. False with `error` filled when the
// query fails or returns no result set.
bool readRecords(const std::shared_ptr<Connection>& conn, const QString& sql, Records& out, Error& error);

// The base tables (SQLTables with the type "TABLE"): TABLE_CAT, TABLE_SCHEM,
// TABLE_NAME, TABLE_TYPE, REMARKS.
bool readTables(const std::shared_ptr<Connection>& conn, Records& out, Error& error);
// The columns of one table, or of every table for an empty name (SQLColumns):
// TABLE_CAT, TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, DATA_TYPE, TYPE_NAME,
// COLUMN_SIZE, ..., ORDINAL_POSITION, IS_NULLABLE. `schema` restricts the owner.
bool readColumns(const std::shared_ptr<Connection>& conn, const QString& table, const QString& schema,
                 Records& out, Error& error);
// The primary-key columns of one table (SQLPrimaryKeys): TABLE_NAME,
// COLUMN_NAME, KEY_SEQ, PK_NAME.
bool readPrimaryKeys(const std::shared_ptr<Connection>& conn, const QString& table, Records& out,
                     Error& error);

// Runs a statement with "?" markers, one value per marker: NULL (nullValue),
// a QByteArray as binary data, any other value as its text, passed to the
// driver as the SQL type given beside it (0: a text). False with `error`
// filled when it fails.
bool executeWithValues(const std::shared_ptr<Connection>& conn, const QString& sql,
                       const QVector<QVariant>& values, const QVector<int>& sqlTypes, Error& error);

// The user name of the connection (SQL_USER_NAME), "" when the driver has none.
QString connectionUserName(const std::shared_ptr<Connection>& conn);

} // namespace platform::odbc

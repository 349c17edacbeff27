#pragma once
// The recordsets of the schema tool's connection class (cDBado): every row of
// a query read into memory when it opens, with the fields, field types and
// attributes the tool's helpers describe, a filter, and, for the recordsets
// opened for writing, edits that go to the database row by row (Update) or
// all at once (UpdateBatch).
//
// A recordset that failed to open stays closed: every read of it throws
// AdoError 3704 ("the object is closed"), so a caller that does not check the
// status meets that error instead of reading nothing.
//
// Use:
//     auto rs = db.getRS("SELECT * FROM AFM_SCMPREF", false, &ok);
//     while (ok && !rs->IsEOF()) {
//         QVariant v = rs->Value("tvn_cur_db_ver");   // Null, a number or a text
//         rs->MoveNext();
//     }
//     db.closeRS(rs);
//
// Filters: conditions "<column> <op> <value>" joined by AND or by OR, where
// op is =, <>, <, >, <=, >=, LIKE, IS NULL or IS NOT NULL and the value a
// quoted text ('O''Brien'), a number or a #date#. Texts compare without
// regard to letter case; LIKE takes % and * for any run of characters and _
// for one character.

#include "platform/odbcrecords.h"
#include "schematool/rstVariant.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <stdexcept>

namespace rst {

// ADO data type numbers.
enum AdoDataType : int {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6, adDate = 7,
    adBSTR = 8, adError = 10, adBoolean = 11, adDecimal = 14, adTinyInt = 16, adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18, adUnsignedInt = 19, adBigInt = 20, adUnsignedBigInt = 21, adFileTime = 64,
    adGUID = 72, adBinary = 128, adChar = 129, adWChar = 130, adNumeric = 131, adUserDefined = 132,
    adDBDate = 133, adDBTime = 134, adDBTimeStamp = 135, adVarNumeric = 139, adVarChar = 200,
    adLongVarChar = 201, adVarWChar = 202, adLongVarWChar = 203, adVarBinary = 204, adLongVarBinary = 205,
};

// ADO field attribute flags.
enum AdoFieldAttribute : qint32 {
    adFldUnspecified = -1, adFldUpdatable = 4, adFldUnknownUpdatable = 8, adFldIsNullable = 32,
    adFldMayBeNull = 64, adFldLong = 128, adFldRowID = 256, adFldCacheDeferred = 4096,
    adFldKeyColumn = 32768,
};

// The ADO type of an ODBC SQL type.
int AdoTypeOfSqlType(int sqlType);

// An error of the data-access layer: number, source, description.
struct AdoError : std::runtime_error {
    AdoError(qint32 n, const QString& s, const QString& d)
        : std::runtime_error(d.toStdString()), number(n), source(s), description(d)
    {
    }
    qint32 number;
    QString source;
    QString description;
};

class Recordset;

// One field of a recordset, on its current row.
class Field {
public:
    QString Name() const;
    int Type() const;
    qint32 Attributes() const;
    qint64 DefinedSize() const;
    int NumericScale() const;
    QVariant Value() const;
    void setValue(const QVariant& v);
    QVariant OriginalValue() const;

private:
    friend class Recordset;
    Field(Recordset* rs, int index) : m_rs(rs), m_index(index) {}
    Recordset* m_rs;
    int m_index;
};

class Recordset {
public:
    enum class Kind { ReadOnly, Immediate, Batch };

    Recordset();
    // A recordset over rows already read (schema rowsets, tests).
    static std::shared_ptr<Recordset> fromRecords(const platform::odbc::Records& records);

    // Opens the query on the connection; false with `error` filled when it fails.
    bool open(const std::shared_ptr<platform::odbc::Connection>& conn, const QString& sql, Kind kind,
              platform::odbc::Error& error);
    void Close();
    bool isOpen() const { return m_open; }
    int State() const { return m_open ? 1 : 0; }

    bool IsEOF() const;
    bool IsBOF() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    qint32 RecordCount() const;

    int FieldCount() const;
    Field Fields(int index);
    Field Fields(const QString& name);
    // The field of a name, -1 when there is none.
    int FieldIndex(const QString& name) const;
    QVariant Value(const QString& name) const;
    QVariant Value(int index) const;
    void setValue(const QString& name, const QVariant& v);

    QString Filter() const { return m_filter; }
    // Shows only the rows that meet the condition ("" shows all), and moves
    // to the first of them. A condition that cannot be read throws AdoError 3001.
    void setFilter(const QString& condition);

    void AddNew();
    // Ends the edit of the current row: an immediate recordset writes it now,
    // a batch recordset keeps it for UpdateBatch.
    void Update();
    void CancelUpdate();
    void Delete();
    // Sends every change of a batch recordset: one statement per changed row.
    // Throws AdoError with the driver's text when one is refused (the rows
    // before it are written).
    void UpdateBatch();

    // The base table that writes go to ("" when none is known).
    QString BaseTable() const { return m_table; }

private:
    friend class Field;
    enum class RowState { Unchanged, Modified, New, Deleted };
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        RowState state = RowState::Unchanged;
    };

    void requireOpen() const;
    void requireRow() const;
    Row& currentRow();
    const Row& currentRow() const;
    void applyFilter();
    bool writeRow(Row& row);
    void readKeys();
    const platform::odbc::FieldInfo& info(int index) const { return m_fields[index]; }

    std::shared_ptr<platform::odbc::Connection> m_conn;
    QVector<platform::odbc::FieldInfo> m_fields;
    QVector<qint32> m_attributes;
    QVector<Row> m_rows;
    QVector<int> m_visible;   // indexes into m_rows
    int m_pos = 0;            // index into m_visible; -1 before the first row
    QString m_filter;
    Kind m_kind = Kind::ReadOnly;
    bool m_open = false;
    bool m_editing = false;
    QString m_table;
    QStringList m_keys;       // key columns of the base table
    bool m_keysRead = false;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace rst

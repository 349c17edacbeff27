/*
 * Keeps a query's whole result in memory and lets callers walk, filter and edit it in the manner
 * of ADO. Rows live in m_rows, m_visible lists the indexes of those that pass the filter, and
 * m_pos is a place in that list. An edit marks its row's state and sets m_editing; a move or
 * Update ends the edit, and writeRow turns the state into an INSERT, UPDATE or DELETE. Each row
 * keeps its original values beside the edited ones, because the WHERE clause must find the row as
 * the database still holds it.
 */
#include "schematool/adoRecordset.h"

#include <QRegularExpression>

#include <sql.h>
#include <sqlext.h>

namespace rst {

namespace {

constexpr qint32 ErrClosed = 3704;
constexpr qint32 ErrNoCurrentRecord = 3021;
constexpr qint32 ErrNotFound = 3265;
constexpr qint32 ErrReadOnly = 3251;
constexpr qint32 ErrBadArguments = 3001;
constexpr qint32 ErrProvider = -2147467259;  // the provider's general failure

const QString kSource = QStringLiteral("ADODB.Recordset");

bool isLongType(int sqlType)
{
    return sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR || sqlType == SQL_LONGVARBINARY;
}

// A plain identifier goes into SQL as it is; any other name in double quotes.
QString sqlName(const QString& name)
{
    // Plain names stay unquoted so that the engine folds their letter case as usual; a quoted name
    // is case-sensitive on engines such as Oracle and PostgreSQL.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The table of "SELECT ... FROM <table>" when the query reads one table.
QString tableOfQuery(const QString& sql)
{
    // Only WHERE, ORDER or the end of the text may follow the table name, which turns joins and
    // lists away. "SELECT * FROM afm_flds WHERE x = 1" gives afm_flds; "SELECT * FROM a, b" stops
    // at the comma and gives an empty string.
    static const QRegularExpression from(
        QStringLiteral("\\bFROM\\s+([\\[\"]?)([A-Za-z_][A-Za-z0-9_$#.]*)[\\]\"]?\\s*(?:WHERE\\b|ORDER\\b|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql.trimmed());
    return m.hasMatch() ? m.captured(2) : QString();
}

// ---------------------------------------------------------------------------
// Filters.

struct Condition {
    QString column;
    QString op;        // "=", "<>", "<", ">", "<=", ">=", "LIKE", "IS NULL", "IS NOT NULL"
    QVariant value;    // QString or double
};

// One flag for the joiner is enough because parseFilter refuses a text that mixes AND and OR, so
// no precedence has to be kept.
struct FilterExpr {
    QList<Condition> conditions;
    bool any = false;  // OR instead of AND
};

// Reads a condition and then a joiner on each turn of the loop, with i as the cursor shared with
// the lambdas. "[net area] >= 5 AND name = 'O''Brien'" yields net area with the number 5 and name
// with the text O'Brien. After a false result, out may hold the conditions read so far.
bool parseFilter(const QString& text, FilterExpr& out)
{
    out = FilterExpr();
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    // Moves the cursor past the keyword only on a match. No letter or digit may follow it, so IS
    // is not found at the start of ISO.
    auto word = [&](const QString& w) {
        skip();
        if (text.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0
            && (i + w.size() >= n || !text[i + w.size()].isLetterOrNumber())) {
            i += w.size();
            return true;
        }
        return false;
    };
    // Tells "no joiner yet" from "the joiner was AND", since out.any is false in both cases.
    bool joinerSeen = false;
    for (;;) {
        skip();
        if (i >= n)
            break;
        Condition c;
        // Column: bare or in brackets.
        if (text[i] == QLatin1Char('[')) {
            const qsizetype end = text.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                return false;
            c.column = text.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const qsizetype start = i;
            while (i < n && (text[i].isLetterOrNumber() || text[i] == QLatin1Char('_') || text[i] == QLatin1Char('.')
                             || text[i] == QLatin1Char('$') || text[i] == QLatin1Char('#')))
                ++i;
            c.column = text.mid(start, i - start);
        }
        if (c.column.isEmpty())
            return false;
        skip();
        if (word(QStringLiteral("IS"))) {
            if (word(QStringLiteral("NOT"))) {
                if (!word(QStringLiteral("NULL")))
                    return false;
                c.op = QStringLiteral("IS NOT NULL");
            } else {
                if (!word(QStringLiteral("NULL")))
                    return false;
                c.op = QStringLiteral("IS NULL");
            }
        } else {
            if (word(QStringLiteral("LIKE"))) {
                c.op = QStringLiteral("LIKE");
            } else {
                skip();
                // The two-character operators come first: if < were tried before <=, it would
                // match "<= 5" and leave the = to be read as part of the value.
                for (const char* op : {"<=", ">=", "<>", "=", "<", ">"}) {
                    const QString o = QString::fromLatin1(op);
                    if (text.mid(i, o.size()) == o) {
                        c.op = o;
                        i += o.size();
                        break;
                    }
                }
                if (c.op.isEmpty())
                    return false;
            }
            skip();
            if (i >= n)
                return false;
            if (text[i] == QLatin1Char('\'') || text[i] == QLatin1Char('#')) {
                const QChar quote = text[i];
                QString v;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (text[i] == quote) {
                        if (quote == QLatin1Char('\'') && i + 1 < n && text[i + 1] == quote) {
                            v += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    v += text[i++];
                }
                if (!closed)
                    return false;
                c.value = v;
            } else {
                const qsizetype start = i;
                while (i < n && !text[i].isSpace())
                    ++i;
                const QString t = text.mid(start, i - start);
                if (!IsNumericText(t))
                    return false;
                c.value = LeadingNumber(t);
            }
        }
        out.conditions << c;
        skip();
        if (i >= n)
            break;
        if (word(QStringLiteral("AND"))) {
            // With "a = 1 OR b = 2 AND c = 3" the OR sets out.any, and the AND that follows is
            // refused here.
            if (joinerSeen && out.any)
                return false;
        } else if (word(QStringLiteral("OR"))) {
            if (joinerSeen && !out.any)
                return false;
            out.any = true;
        } else {
            return false;
        }
        joinerSeen = true;
    }
    return !out.conditions.isEmpty();
}

// Builds a regular expression character by character, escaping the rest so that a dot or bracket
// stands for itself. The match covers the whole value: "afm%" finds AFM_FLDS, "flds" does not. An
// underscore is a wildcard too, so "a_b" also finds "axb".
bool likeMatch(const QString& value, const QString& pattern)
{
    QString re;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%') || c == QLatin1Char('*'))
            re += QStringLiteral(".*");
        else if (c == QLatin1Char('_') || c == QLatin1Char('?'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression rx(QRegularExpression::anchoredPattern(re),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return rx.match(value).hasMatch();
}

// Null and empty values answer only the two IS tests and fail every comparison, <> included, as a
// NULL does in SQL.
bool meets(const Condition& c, const QVariant& v)
{
    if (c.op == QLatin1String("IS NULL"))
        return IsNull(v) || IsEmpty(v);
    if (c.op == QLatin1String("IS NOT NULL"))
        return !(IsNull(v) || IsEmpty(v));
    if (IsNull(v) || IsEmpty(v))
        return false;
    const QString text = TextOf(v);
    if (c.op == QLatin1String("LIKE"))
        return likeMatch(text, c.value.toString());
    int cmp;
    // Numbers are compared when the filter gave a bare number, or when the field is numeric and
    // the quoted text reads as one. A field of 9 is then below '10'; as texts, "9" would come
    // after "10".
    if (c.value.metaType().id() == QMetaType::Double || (IsNumberKind(v) && IsNumericText(c.value.toString()))) {
        const double a = IsNumberKind(v) ? v.toDouble() : LeadingNumber(text);
        const double b = c.value.metaType().id() == QMetaType::Double ? c.value.toDouble()
                                                                      : LeadingNumber(c.value.toString());
        cmp = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        // Both sides are trimmed because CHAR columns can come back padded with blanks, which
        // would make equal values differ.
        cmp = QString::compare(text.trimmed(), c.value.toString().trimmed(), Qt::CaseInsensitive);
    }
    if (c.op == QLatin1String("="))
        return cmp == 0;
    if (c.op == QLatin1String("<>"))
        return cmp != 0;
    if (c.op == QLatin1String("<"))
        return cmp < 0;
    if (c.op == QLatin1String(">"))
        return cmp > 0;
    if (c.op == QLatin1String("<="))
        return cmp <= 0;
    return cmp >= 0;
}

} // namespace

// Drivers may report dates and times under the ODBC 2 codes or the newer SQL_TYPE_ ones, so both
// lead to the same ADO type. SQL_FLOAT is double precision in ODBC and becomes adDouble. A type
// outside the list is described as wide text.
int AdoTypeOfSqlType(int sqlType)
{
    switch (sqlType) {
    case SQL_CHAR: return adChar;
    case SQL_VARCHAR: return adVarChar;
    case SQL_LONGVARCHAR: return adLongVarChar;
    case SQL_WCHAR: return adWChar;
    case SQL_WVARCHAR: return adVarWChar;
    case SQL_WLONGVARCHAR: return adLongVarWChar;
    case SQL_SMALLINT: return adSmallInt;
    case SQL_INTEGER: return adInteger;
    case SQL_BIGINT: return adBigInt;
    case SQL_TINYINT: return adTinyInt;
    case SQL_REAL: return adSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE: return adDouble;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return adNumeric;
    case SQL_BIT: return adBoolean;
    case SQL_TYPE_DATE:
    case SQL_DATE: return adDBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return adDBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return adDBTimeStamp;
    case SQL_BINARY: return adBinary;
    case SQL_VARBINARY: return adVarBinary;
    case SQL_LONGVARBINARY: return adLongVarBinary;
    case SQL_GUID: return adGUID;
    default: return adVarWChar;
    }
}

// ---------------------------------------------------------------------------
// Field.

QString Field::Name() const { return m_rs->info(m_index).name; }
// A Field is only a recordset pointer and a column index, so it must not outlive the recordset.
// Value reads whichever row is current at the time of the call, not the one that was current when
// the Field was made.
int Field::Type() const { return AdoTypeOfSqlType(m_rs->info(m_index).sqlType); }
qint32 Field::Attributes() const { return m_rs->m_attributes[m_index]; }
qint64 Field::DefinedSize() const { return m_rs->info(m_index).size; }
int Field::NumericScale() const { return m_rs->info(m_index).decimals; }
QVariant Field::Value() const { return m_rs->Value(m_index); }

void Field::setValue(const QVariant& v)
{
    m_rs->requireOpen();
    if (m_rs->m_kind == Recordset::Kind::ReadOnly)
        throw AdoError(ErrReadOnly, kSource, QStringLiteral("Current Recordset does not support updating."));
    m_rs->requireRow();
    Recordset::Row& row = m_rs->currentRow();
    // Empty is stored as Null, so that writeRow has a single kind of missing value to test.
    row.values[m_index] = IsEmpty(v) ? Null() : v;
    // A New row must stay New, or writeRow would send an UPDATE for a row the database does not
    // have yet.
    if (row.state == Recordset::RowState::Unchanged)
        row.state = Recordset::RowState::Modified;
    m_rs->m_editing = true;
}

QVariant Field::OriginalValue() const
{
    m_rs->requireRow();
    return m_rs->currentRow().original[m_index];
}

// ---------------------------------------------------------------------------
// Recordset.

Recordset::Recordset() = default;

std::shared_ptr<Recordset> Recordset::fromRecords(const platform::odbc::Records& records)
{
    auto rs = std::make_shared<Recordset>();
    rs->m_fields = records.fields;
    for (const auto& f : records.fields) {
        qint32 a = 0;
        // A nullable of 1 gives 32 | 64 = 96 and one of 2 gives 64 alone; any other value sets
        // neither flag.
        if (f.nullable == 1)
            a |= adFldIsNullable | adFldMayBeNull;
        else if (f.nullable == 2)
            a |= adFldMayBeNull;
        if (isLongType(f.sqlType))
            a |= adFldLong;
        rs->m_attributes << a;
    }
    for (const auto& r : records.rows)
        rs->m_rows << Row{r, r, RowState::Unchanged};
    rs->m_open = true;
    rs->applyFilter();
    return rs;
}

// Closes first, so a failed open leaves the recordset closed instead of showing the old rows.
bool Recordset::open(const std::shared_ptr<platform::odbc::Connection>& conn, const QString& sql, Kind kind,
                     platform::odbc::Error& error)
{
    Close();
    platform::odbc::Records records;
    if (!conn) {
        error = platform::odbc::Error::local(QStringLiteral("08003"), QStringLiteral("The connection is not open."));
        return false;
    }
    if (!platform::odbc::readRecords(conn, sql, records, error))
        return false;
    // The move below replaces every member, including the table and key list left from an earlier
    // query, so m_conn and m_kind can be set only after it.
    auto filled = fromRecords(records);
    *this = std::move(*filled);
    m_conn = conn;
    m_kind = kind;
    for (const auto& f : m_fields) {
        if (!f.baseTable.isEmpty()) {
            m_table = f.baseTable;
            break;
        }
    }
    if (m_table.isEmpty())
        m_table = tableOfQuery(sql);
    if (kind != Kind::ReadOnly) {
        readKeys();
        for (int i = 0; i < m_fields.size(); ++i) {
            if (!m_fields[i].autoIncrement)
                m_attributes[i] |= adFldUpdatable;
            if (m_keys.contains(m_fields[i].name, Qt::CaseInsensitive))
                m_attributes[i] |= adFldKeyColumn;
        }
    }
    return true;
}

// Asks for the keys at most once per open, since m_keysRead is set before the lookup. If that
// fails, m_keys stays empty and writeRow finds rows by comparing columns instead.
void Recordset::readKeys()
{
    if (m_keysRead)
        return;
    m_keysRead = true;
    m_keys.clear();
    if (!m_conn || m_table.isEmpty())
        return;
    platform::odbc::Records keys;
    platform::odbc::Error error;
    QString table = m_table;
    if (!platform::odbc::readPrimaryKeys(m_conn, table, keys, error) || keys.rows.isEmpty()) {
        // PostgreSQL keeps unquoted names in lower case.
        if (!platform::odbc::readPrimaryKeys(m_conn, table.toLower(), keys, error))
            return;
    }
    const int col = keys.indexOf(QStringLiteral("COLUMN_NAME"));
    if (col < 0)
        return;
    for (const auto& r : keys.rows)
        m_keys << TextOf(r[col]);
}

// Drops the rows without writing them: an edit still pending is lost, so Update or UpdateBatch has
// to come first.
void Recordset::Close()
{
    m_open = false;
    m_rows.clear();
    m_visible.clear();
    m_fields.clear();
    m_attributes.clear();
    m_pos = 0;
    m_filter.clear();
    m_editing = false;
    m_conn.reset();
}

void Recordset::requireOpen() const
{
    if (!m_open)
        throw AdoError(ErrClosed, kSource, QStringLiteral("Operation is not allowed when the object is closed."));
}

void Recordset::requireRow() const
{
    requireOpen();
    if (m_pos < 0 || m_pos >= m_visible.size())
        throw AdoError(ErrNoCurrentRecord, kSource,
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                      "Requested operation requires a current record."));
}

// Goes through both index levels without a check, so callers test the position first. With
// m_visible {0, 3} and m_pos 1 it returns m_rows[3].
Recordset::Row& Recordset::currentRow()
{
    return m_rows[m_visible[m_pos]];
}

const Recordset::Row& Recordset::currentRow() const
{
    return m_rows[m_visible[m_pos]];
}

// An empty recordset is at both ends at once, whatever m_pos holds, so a loop on IsEOF never
// starts.
bool Recordset::IsEOF() const
{
    requireOpen();
    return m_visible.isEmpty() || m_pos >= m_visible.size();
}

bool Recordset::IsBOF() const
{
    requireOpen();
    return m_visible.isEmpty() || m_pos < 0;
}

// Update has to run before m_pos changes, because it writes the row at m_pos; the other moves keep
// the same order.
void Recordset::MoveFirst()
{
    requireOpen();
    if (m_editing)
        Update();
    m_pos = 0;
}

// The step from the last row to one past it is allowed and makes IsEOF true. With three rows m_pos
// may go 0, 1, 2, 3, and the next call throws.
void Recordset::MoveNext()
{
    requireOpen();
    if (m_editing)
        Update();
    if (m_pos >= m_visible.size())
        throw AdoError(ErrNoCurrentRecord, kSource, QStringLiteral("Either BOF or EOF is True."));
    ++m_pos;
}

void Recordset::MovePrevious()
{
    requireOpen();
    if (m_editing)
        Update();
    if (m_pos < 0)
        throw AdoError(ErrNoCurrentRecord, kSource, QStringLiteral("Either BOF or EOF is True."));
    --m_pos;
}

void Recordset::MoveLast()
{
    requireOpen();
    if (m_editing)
        Update();
    m_pos = int(m_visible.size()) - 1;
}

qint32 Recordset::RecordCount() const
{
    requireOpen();
    return qint32(m_visible.size());
}

int Recordset::FieldCount() const
{
    requireOpen();
    return int(m_fields.size());
}

// When a query returns two columns of the same name, the first one is found; the other can be
// reached only by its index.
int Recordset::FieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Field Recordset::Fields(int index)
{
    requireOpen();
    if (index < 0 || index >= m_fields.size())
        throw AdoError(ErrNotFound, kSource,
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return Field(this, index);
}

Field Recordset::Fields(const QString& name)
{
    requireOpen();
    const int i = FieldIndex(name);
    if (i < 0)
        throw AdoError(ErrNotFound, kSource,
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return Field(this, i);
}

QVariant Recordset::Value(int index) const
{
    requireRow();
    if (index < 0 || index >= m_fields.size())
        throw AdoError(ErrNotFound, kSource,
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return currentRow().values[index];
}

QVariant Recordset::Value(const QString& name) const
{
    requireOpen();
    const int i = FieldIndex(name);
    if (i < 0)
        throw AdoError(ErrNotFound, kSource,
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return Value(i);
}

void Recordset::setValue(const QString& name, const QVariant& v)
{
    Fields(name).setValue(v);
}

// Rebuilds m_visible from nothing and puts m_pos at 0, so callers that want another place set it
// afterwards. It must run whenever rows leave m_rows, because the stored indexes would otherwise
// point at the wrong rows.
void Recordset::applyFilter()
{
    m_visible.clear();
    FilterExpr expr;
    const bool filtered = !m_filter.trimmed().isEmpty() && parseFilter(m_filter, expr);
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row& row = m_rows[r];
        if (row.state == RowState::Deleted)
            continue;
        if (filtered) {
            bool result = !expr.any;
            for (const Condition& c : expr.conditions) {
                const int col = FieldIndex(c.column);
                // A condition on an unknown column counts as not met: under AND it hides every
                // row, under OR it just adds none.
                const bool ok = col >= 0 && meets(c, row.values[col]);
                if (expr.any && ok) {
                    result = true;
                    break;
                }
                if (!expr.any && !ok) {
                    result = false;
                    break;
                }
            }
            if (!result)
                continue;
        }
        m_visible << r;
    }
    m_pos = 0;
}

// The condition is parsed here only to reject it: the throw comes before m_filter changes, so a
// bad text leaves the old filter in force. A pending edit ends first, since applyFilter moves the
// position.
void Recordset::setFilter(const QString& condition)
{
    requireOpen();
    if (m_editing)
        Update();
    FilterExpr expr;
    if (!condition.trimmed().isEmpty() && !parseFilter(condition, expr))
        throw AdoError(ErrBadArguments, kSource,
                       QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    m_filter = condition;
    applyFilter();
}

// Appends a row of Nulls and makes it current. It joins m_visible without passing the filter, so
// that it can be filled in. After three unfiltered rows the new one gets index 3 and m_pos becomes
// 3.
void Recordset::AddNew()
{
    requireOpen();
    if (m_kind == Kind::ReadOnly)
        throw AdoError(ErrReadOnly, kSource, QStringLiteral("Current Recordset does not support updating."));
    if (m_editing)
        Update();
    Row row;
    row.values = QVector<QVariant>(m_fields.size(), Null());
    row.original = row.values;
    row.state = RowState::New;
    m_rows << row;
    m_visible << int(m_rows.size() - 1);
    m_pos = int(m_visible.size() - 1);
    m_editing = true;
}

void Recordset::Update()
{
    requireOpen();
    if (!m_editing)
        return;
    m_editing = false;
    if (m_kind == Kind::Immediate && m_pos >= 0 && m_pos < m_visible.size()) {
        Row& row = currentRow();
        if (!writeRow(row))
            return;
    }
}

void Recordset::CancelUpdate()
{
    requireOpen();
    if (!m_editing)
        return;
    m_editing = false;
    if (m_pos < 0 || m_pos >= m_visible.size())
        return;
    Row& row = currentRow();
    // A New row has no stored values to return to, so it is taken out and the position goes to the
    // end.
    if (row.state == RowState::New) {
        m_rows.removeAt(m_visible[m_pos]);
        applyFilter();
        m_pos = int(m_visible.size());
        return;
    }
    row.values = row.original;
    row.state = RowState::Unchanged;
}

void Recordset::Delete()
{
    requireRow();
    if (m_kind == Kind::ReadOnly)
        throw AdoError(ErrReadOnly, kSource, QStringLiteral("Current Recordset does not support updating."));
    m_editing = false;
    Row& row = currentRow();
    // A New row was never sent, so dropping it from memory is enough. Any other row stays in
    // m_rows as Deleted, so that UpdateBatch can still build its DELETE from the original values.
    if (row.state == RowState::New) {
        m_rows.removeAt(m_visible[m_pos]);
    } else {
        row.state = RowState::Deleted;
        if (m_kind == Kind::Immediate)
            writeRow(row);
    }
    // The kept position now names the row after the deleted one: with rows A, B, C and B deleted,
    // m_pos 1 is C. A loop that also calls MoveNext would pass over C.
    const int keep = m_pos;
    applyFilter();
    m_pos = keep;
}

void Recordset::UpdateBatch()
{
    requireOpen();
    if (m_kind == Kind::ReadOnly)
        throw AdoError(ErrReadOnly, kSource, QStringLiteral("Current Recordset does not support updating."));
    if (m_editing)
        Update();
    for (Row& row : m_rows) {
        if (row.state != RowState::Unchanged)
            writeRow(row);
    }
    QVector<Row> kept;
    for (const Row& row : m_rows) {
        if (row.state != RowState::Deleted)
            kept << row;
    }
    m_rows = kept;
    const int keep = m_pos;
    applyFilter();
    m_pos = std::min(keep, int(m_visible.size()));
}

// Builds one statement from the row's state and runs it; it returns true or throws. values and
// types must follow the order of the ? marks. Changing name from a to b in the row with key id 7
// gives UPDATE t SET name = ? WHERE id = ? with the values b and 7.
bool Recordset::writeRow(Row& row)
{
    if (m_table.isEmpty())
        throw AdoError(ErrProvider, kSource, QStringLiteral("Insufficient base table information for updating or refreshing."));
    readKeys();
    QString sql;
    QVector<QVariant> values;
    QVector<int> types;
    // The row as it was read: by the key columns, else by every column that
    // can be compared.
    auto whereClause = [&]() {
        // Appends to values and types as a side effect, so it must be called once and after the
        // SET values have been added.
        QStringList parts;
        for (int i = 0; i < m_fields.size(); ++i) {
            const bool key = m_keys.isEmpty() ? !isLongType(m_fields[i].sqlType)
                                              : m_keys.contains(m_fields[i].name, Qt::CaseInsensitive);
            if (!key)
                continue;
            // In SQL "= NULL" is never true, so a Null needs IS NULL and takes no ? mark. The
            // original value is compared, so a changed key still finds its old row.
            if (IsNull(row.original[i])) {
                parts << sqlName(m_fields[i].name) + QStringLiteral(" IS NULL");
            } else {
                parts << sqlName(m_fields[i].name) + QStringLiteral(" = ?");
                values << row.original[i];
                types << m_fields[i].sqlType;
            }
        }
        return parts.join(QStringLiteral(" AND "));
    };
    if (row.state == RowState::New) {
        QStringList cols, marks;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (IsNull(row.values[i]) && m_fields[i].autoIncrement)
                continue;
            if (IsNull(row.values[i]))
                continue;  // the column's default applies
            cols << sqlName(m_fields[i].name);
            marks << QStringLiteral("?");
            values << row.values[i];
            types << m_fields[i].sqlType;
        }
        if (cols.isEmpty())
            sql = QStringLiteral("INSERT INTO ") + sqlName(m_table) + QStringLiteral(" DEFAULT VALUES");
        else
            sql = QStringLiteral("INSERT INTO ") + sqlName(m_table) + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    } else if (row.state == RowState::Modified) {
        QStringList sets;
        for (int i = 0; i < m_fields.size(); ++i) {
            const QVariant& a = row.values[i];
            const QVariant& b = row.original[i];
            const bool same = (IsNull(a) && IsNull(b)) || (!IsNull(a) && !IsNull(b) && a == b);
            if (same)
                continue;
            sets << sqlName(m_fields[i].name) + QStringLiteral(" = ?");
            values << a;
            types << m_fields[i].sqlType;
        }
        if (sets.isEmpty()) {
            row.state = RowState::Unchanged;
            return true;
        }
        sql = QStringLiteral("UPDATE ") + sqlName(m_table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        const QString where = whereClause();
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
    } else if (row.state == RowState::Deleted) {
        sql = QStringLiteral("DELETE FROM ") + sqlName(m_table);
        const QString where = whereClause();
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
    } else {
        return true;
    }
    platform::odbc::Error error;
    if (!platform::odbc::executeWithValues(m_conn, sql, values, types, error))
        throw AdoError(ErrProvider, QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers"), error.text());
    // The written values become the originals, so the next WHERE clause looks for the row as it is
    // now. A Deleted row keeps its state, by which applyFilter hides it and UpdateBatch drops it.
    if (row.state != RowState::Deleted) {
        row.original = row.values;
        row.state = RowState::Unchanged;
    }
    return true;
}

} // namespace rst

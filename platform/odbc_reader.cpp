// Reading a result: binding columns, fetching rows into a cell store, snapshots.
#include "platform/odbc_internal.h"
#include "platform/regional.h"

#include <QStringDecoder>

#include <algorithm>

namespace platform::odbc {

using namespace detail;

// ---------------------------------------------------------------------------
// Reading rows.

// A bound column: one slot per row of a block (one row without block fetch).
// Buffers are not zeroed: the driver writes what is read.
struct ResultReader::Binding {
    SQLUSMALLINT column = 0;       // its number in the result, from 1
    ValueKind kind = ValueKind::Text;
    // UTF-16 units incl. the terminator, `units` per slot where the column is
    // bound as UTF-16, else one slot for the pieces of a long value.
    std::unique_ptr<SQLWCHAR[]> buffer;
    // Numbers, dates and times as ASCII, texts as UTF-8 (utf8); `bytes` per slot.
    std::unique_ptr<char[]> narrow;
    std::vector<SQLLEN> indicators;
    size_t units = 0;
    size_t bytes = 0;
    bool bound = false;
    bool utf8 = false;
    // Texts in bytes: UTF-8, each value on its own (a broken sequence
    // becomes U+FFFD and spills into no other value), a leading U+FEFF kept.
    QStringDecoder decoder{QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
};

namespace {

constexpr SQLULEN kBlockRows = 128;
constexpr size_t kLongSlotBytes = 256;

// Whether a column may be read in blocks. A text longer than its slot is
// read again whole on its row of the block (positioned first), as rare as
// long texts are; a number or date is never that long.
bool blockable(ValueKind kind, SQLULEN declared)
{
    return kind == ValueKind::Text || declared <= 48;
}

} // namespace

// The values of a prepared read, bound to its markers while it runs.
struct ResultReader::Parameters {
    std::vector<DriverText> texts;
    std::vector<SQLLEN> lengths;
};

ResultReader::ResultReader() = default;

ResultReader::~ResultReader()
{
    close();
}

void ResultReader::close()
{
    if (m_stmt) {
        if (m_conn && !m_preparedSql.isEmpty())
            m_conn->giveBackPreparedRead(m_preparedSql, m_stmt);
        else if (m_conn)
            m_conn->giveBackStatement(m_stmt);
        else
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        m_stmt = nullptr;
    }
    m_preparedSql.clear();
    m_parameters.reset();
    // The cursor is closed first: the connection may end its read
    // transaction once no stream is left.
    if (m_streamed && m_conn)
        m_conn->removeStream(this);
    m_streamed = false;
    m_atEnd = true;
}

void ResultReader::reset()
{
    close();
    m_buffer.reset();
    m_bufferError.clear();
    m_bindings.clear();
}

bool ResultReader::openPrepared(const std::shared_ptr<Connection>& conn, const QString& sql,
                                const QStringList& values, Error& error)
{
    reset();
    error.clear();
    m_conn = conn;
    if (!conn) {
        error = Error::local(QStringLiteral("08003"), QStringLiteral("Object variable or With block variable not set"));
        return false;
    }
    SQLHSTMT st = static_cast<SQLHSTMT>(conn->takePreparedRead(sql, error));
    if (!st) {
        conn->doom();
        return false;
    }
    m_stmt = st;
    m_preparedSql = sql;
    m_parameters = std::make_unique<Parameters>();
    SQLRETURN rc = bindTexts(st, values, m_parameters->texts, m_parameters->lengths);
    if (!failed(rc))
        rc = SQLExecute(st);
    if (failed(rc) || rc == SQL_NO_DATA) {
        error = rc == SQL_NO_DATA
            ? Error::local(QStringLiteral("24000"), QStringLiteral("The statement returned no rows."))
            : diagnostics(SQL_HANDLE_STMT, st);
        if (rc != SQL_NO_DATA)
            conn->doom();
        // A statement that failed is not kept for the next read.
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        m_stmt = nullptr;
        close();
        return false;
    }
    return describe(conn, st, sql, false, {}, error);
}

bool ResultReader::open(const std::shared_ptr<Connection>& given, const QString& sql, Error& error, bool streamed,
                        const QStringList& keep)
{
    reset();
    error.clear();
    if (!given) {
        m_conn = given;
        error = Error::local(QStringLiteral("08003"), QStringLiteral("Object variable or With block variable not set"));
        return false;
    }
    std::shared_ptr<Connection> conn = given;
    if (streamed && !given->inTransaction())
        if (auto second = given->streamConnection())
            conn = std::move(second);
    m_conn = conn;
    SQLHSTMT st = static_cast<SQLHSTMT>(conn->takeStatement());
    if (!st) {
        error = diagnostics(SQL_HANDLE_DBC, static_cast<SQLHDBC>(conn->handle()));
        return false;
    }
    m_stmt = st;
    const SQLRETURN rc = sendStatement(st, sql, conn->m_narrowStatements);
    if (failed(rc) || rc == SQL_NO_DATA) {
        error = rc == SQL_NO_DATA
            ? Error::local(QStringLiteral("24000"), QStringLiteral("The statement returned no rows."))
            : diagnostics(SQL_HANDLE_STMT, st);
        if (rc != SQL_NO_DATA)
            conn->doom();  // a failed query spoils an open transaction on some servers
        close();
        return false;
    }
    return describe(conn, st, sql, streamed, keep, error);
}

bool ResultReader::describe(const std::shared_ptr<Connection>& conn, void* stmt, const QString& sql, bool streamed,
                            const QStringList& keep, Error& error)
{
    SQLHSTMT st = static_cast<SQLHSTMT>(stmt);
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
        cols << c;
        sizes.push_back(size);
    }
    // The table of a column tells apart columns of the same name ("WR.description"
    // against "WO.description"); a name that occurs once needs none.
    const std::vector<bool> repeated = repeatedNames(cols);
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        if (!repeated[size_t(i - 1)])
            continue;
        Column& c = cols[i - 1];
        SQLWCHAR table[256];
        SQLSMALLINT tableLen = 0;
        if (SQL_SUCCEEDED(SQLColAttributeW(st, i, SQL_DESC_BASE_TABLE_NAME, table, sizeof(table), &tableLen, nullptr))
            && tableLen > 0)
            c.baseTable = fromWide(table, std::clamp<SQLSMALLINT>(tableLen / 2, 0, 255));
        if (c.baseTable.isEmpty()
            && SQL_SUCCEEDED(SQLColAttributeW(st, i, SQL_DESC_TABLE_NAME, table, sizeof(table), &tableLen, nullptr))
            && tableLen > 0)
            c.baseTable = fromWide(table, std::clamp<SQLSMALLINT>(tableLen / 2, 0, 255));
    }
    // The columns read: every one, or those named in `keep` (at least the
    // first, so that the rows still count), in their order in the result.
    std::vector<SQLSMALLINT> read;
    if (keep.isEmpty()) {
        for (SQLSMALLINT i = 0; i < count; ++i)
            read.push_back(i);
    } else {
        const ColumnSet all(cols, sql);
        std::vector<bool> kept(size_t(count), false);
        for (const QString& name : keep)
            if (const int i = all.indexOf(name); i >= 0)
                kept[size_t(i)] = true;
        for (SQLSMALLINT i = 0; i < count; ++i)
            if (kept[size_t(i)])
                read.push_back(i);
        if (read.empty())
            read.push_back(0);
        QVector<Column> subset;
        std::vector<SQLULEN> subsetSizes;
        for (SQLSMALLINT i : read) {
            subset << cols[i];
            subsetSizes.push_back(sizes[size_t(i)]);
        }
        cols = std::move(subset);
        sizes = std::move(subsetSizes);
    }
    count = SQLSMALLINT(read.size());
    m_columns = ColumnSet(std::move(cols), sql);
    m_dates = DateWriter(platform::shortDateFormat());

    // Every column is bound to a character buffer sized by its declared width
    // (a value longer than declared, which SQLite allows, is read again whole
    // by SQLGetData): numbers, dates and times as ASCII, texts as UTF-8 where
    // the driver gives them so, else as UTF-16, which spares the drivers a
    // conversion. Drivers that cannot read bound columns again get no
    // bindings and every value through SQLGetData.
    const bool bindAll = conn->getDataAnyColumn();
    m_bindings.resize(count);
    m_averageWidth = 0;
    std::vector<size_t> widths(static_cast<size_t>(count));
    bool block = bindAll && conn->getDataBlock();
    for (SQLSMALLINT i = 0; i < count; ++i) {
        const ValueKind kind = m_columns.at(i).kind;
        const bool text = kind == ValueKind::Text;
        widths[size_t(i)] = text ? (sizes[i] == 0 ? 256 : std::clamp<size_t>(sizes[i], 8, 1024)) : 64;
        block = block && blockable(kind, sizes[i]) && !(text && !conn->keepsDeclaredWidths());
    }
    // The driver knows the row count at once where it has read the result
    // whole: a result of a few rows gets a block of that size, one row none.
    SQLLEN rows = -1;
    m_rowsHint = SQL_SUCCEEDED(SQLRowCount(st, &rows)) && rows > 0 ? qint64(rows) : 0;
    SQLULEN blockRows = kBlockRows;
    if (m_rowsHint > 0 && m_rowsHint < qint64(kBlockRows))
        blockRows = SQLULEN(m_rowsHint);
    block = block && blockRows > 1;
    // Rows in blocks where the driver reads a value again on its row of a
    // block and reports exact widths (a server's); else one row per call. A
    // value longer than its slot is read again whole by SQLGetData.
    m_blockRows = 1;
    if (block
        && SQL_SUCCEEDED(SQLSetStmtAttrW(st, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0))
        && SQL_SUCCEEDED(SQLSetStmtAttrW(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(blockRows), 0))) {
        SQLULEN granted = 1;
        if (SQL_SUCCEEDED(SQLGetStmtAttrW(st, SQL_ATTR_ROW_ARRAY_SIZE, &granted, 0, nullptr)) && granted > 1)
            m_blockRows = qint64(std::min<SQLULEN>(granted, blockRows));
        if (m_blockRows == 1)
            SQLSetStmtAttrW(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    }
    if (m_blockRows > 1)
        SQLSetStmtAttrW(st, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0);
    const size_t slotCount = size_t(m_blockRows);
    for (SQLSMALLINT i = 0; i < count; ++i) {
        Binding& b = m_bindings[i];
        b.column = SQLUSMALLINT(read[size_t(i)] + 1);
        b.kind = m_columns.at(i).kind;
        const bool text = b.kind == ValueKind::Text;
        const size_t width = widths[size_t(i)];
        b.units = width + 1;
        b.indicators.assign(slotCount, 0);
        m_averageWidth += text ? qint64(std::min<size_t>(width, 24)) : 10;
        b.utf8 = text && conn->charIsUtf8();
        const bool narrow = !text || b.utf8;
        // A character of UTF-8 takes up to 4 bytes; what a driver counts as
        // one character (a code point) may be two UTF-16 units. A text gets
        // at most its first kLongSlotBytes in its slot, most values whole: a
        // block of slots for the widest value of a wide text would take half
        // a megabyte for a page of a few hundred rows, and a longer value is
        // read again whole on its row anyway.
        b.bytes = b.utf8 ? std::min(width * 4, kLongSlotBytes) + 1 : width + 1;
        b.narrow.reset(narrow ? new char[b.bytes * slotCount] : nullptr);
        b.buffer.reset(new SQLWCHAR[b.units * (narrow ? 1 : slotCount)]);
        if (bindAll) {
            const SQLRETURN rc = !narrow
                ? SQLBindCol(st, b.column, SQL_C_WCHAR, b.buffer.get(),
                             SQLLEN(b.units * sizeof(SQLWCHAR)), b.indicators.data())
                : SQLBindCol(st, b.column, SQL_C_CHAR, b.narrow.get(), SQLLEN(b.bytes),
                             b.indicators.data());
            if (failed(rc)) {
                error = diagnostics(SQL_HANDLE_STMT, st);
                close();
                return false;
            }
            b.bound = true;
        }
    }
    m_fetched = 0;
    m_nextInBlock = 0;
    m_atEnd = false;
    if (streamed) {
        m_streamed = true;
        conn->addStream(this);
    }
    return true;
}

void ResultReader::bufferRest()
{
    if (!m_stmt || m_atEnd || m_buffer)
        return;
    auto store = std::make_unique<CellStore>();
    Error e;
    readCursor(*store, -1, e);  // closes the cursor at the end or on a failure
    const int columns = std::max(1, m_columns.count());
    m_bufferRows = store->size() / columns;
    m_bufferNext = 0;
    m_bufferError = e;
    m_buffer = std::move(store);
}

qint64 ResultReader::readBuffer(CellStore& cells, qint64 maxRows, Error& error)
{
    const int columns = m_columns.count();
    qint64 n = 0;
    while ((maxRows < 0 || n < maxRows) && m_bufferNext < m_bufferRows) {
        for (int c = 0; c < columns; ++c) {
            const QStringView v = m_buffer->view(m_bufferNext * columns + c);
            cells.append(reinterpret_cast<const char16_t*>(v.utf16()), v.size());
        }
        ++m_bufferNext;
        ++n;
    }
    if (m_bufferNext < m_bufferRows)
        return n;
    // All handed out: a failure met while buffering comes after its rows.
    if (!m_bufferError.isEmpty() && n == 0) {
        error = m_bufferError;
        m_buffer.reset();
        return -1;
    }
    if (m_bufferError.isEmpty())
        m_buffer.reset();
    return n;
}

// Inlined into readRow, its one caller: it runs for every value.
Q_ALWAYS_INLINE bool ResultReader::readNarrow(CellStore& cells, Binding& b, const char* p, qsizetype n)
{
    if (b.kind == ValueKind::Text) {
        while (n > 0 && p[n - 1] == ' ')
            --n;
        // UTF-8 gives at most one UTF-16 unit per byte. Most texts are
        // ASCII: widened as they are; any other is decoded again whole.
        const bool fits = n <= 16 && b.bytes >= 16;
        char16_t* out = cells.beginCell(fits ? 16 : n);
        if (fits ? widenShort(p, n, out) : widenAscii(p, n, out)) {
            cells.endCell(n);
            return true;
        }
        const QChar* end = b.decoder.appendToBuffer(reinterpret_cast<QChar*>(out), QByteArrayView(p, n));
        cells.endCell(qsizetype(end - reinterpret_cast<QChar*>(out)));
        return true;
    }
    const qsizetype room = n + kConvertSlack;
    char16_t* out = cells.beginCell(room);
    const qsizetype written = convertInto(b.kind, p, n, m_dates, out, room, qsizetype(b.bytes));
    if (written < 0)
        return false;  // read again in UTF-16
    cells.endCell(written);
    return true;
}

bool ResultReader::readRow(CellStore& cells, quint64 row, Error& error)
{
    SQLHSTMT st = static_cast<SQLHSTMT>(m_stmt);
    std::u16string& text = m_text;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        Binding& b = m_bindings[i];
        const SQLLEN bytes = SQLLEN(b.units * sizeof(SQLWCHAR));
        const SQLLEN indicator = b.indicators[size_t(row)];
        const char* narrow = b.narrow ? b.narrow.get() + size_t(row) * b.bytes : nullptr;
        if (b.bound) {
            if (indicator == SQL_NULL_DATA) {
                cells.append(nullptr, 0);
                continue;
            }
            if (narrow) {
                if (indicator != SQL_NO_TOTAL && indicator < SQLLEN(b.bytes) - 1
                    && readNarrow(cells, b, narrow, qsizetype(indicator)))
                    continue;
            } else if (indicator != SQL_NO_TOTAL && indicator < bytes - SQLLEN(sizeof(SQLWCHAR))) {
                const auto* p = reinterpret_cast<const char16_t*>(b.buffer.get() + size_t(row) * b.units);
                const qsizetype n = indicator / SQLLEN(sizeof(SQLWCHAR));
                if (b.kind == ValueKind::Text) {
                    cells.append(p, trimmedLength(p, n));
                    continue;
                }
                const qsizetype room = n + kConvertSlack;
                char16_t* out = cells.beginCell(room);
                const qsizetype written = convertInto(b.kind, p, n, m_dates, out, room);
                if (written >= 0) {
                    cells.endCell(written);
                    continue;
                }
                convertValue(b.kind, p, n, m_dates, text);
                cells.append(text.data(), qsizetype(text.size()));
                continue;
            }
        }
        // The value in parts (a bound one again from its start): each call
        // gives the next piece. In a block the row is chosen first, and the
        // pieces go to a buffer of their own, not to the bound slotCount.
        SQLWCHAR* piece = b.buffer.get();
        if (m_blockRows > 1) {
            if (failed(SQLSetPos(st, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE))) {
                error = diagnostics(SQL_HANDLE_STMT, st);
                return false;
            }
            m_piece.resize(b.units);
            piece = reinterpret_cast<SQLWCHAR*>(m_piece.data());
        }
        std::u16string& raw = m_long;
        raw.clear();
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(st, b.column, SQL_C_WCHAR, piece, bytes, &ind);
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
            const size_t chars = more ? b.units - 1 : size_t(ind / SQLLEN(sizeof(SQLWCHAR)));
            if (ind != SQL_NO_TOTAL && raw.capacity() < size_t(ind / 2))
                raw.reserve(size_t(ind / 2) + 1);
            raw.append(reinterpret_cast<const char16_t*>(piece), chars);
            if (!more)
                break;
        }
        convertValue(b.kind, raw.data(), qsizetype(raw.size()), m_dates, text);
        cells.append(text.data(), qsizetype(text.size()));
    }
    return true;
}

qint64 ResultReader::fetch(CellStore& cells, qint64 maxRows, Error& error)
{
    error.clear();
    if (m_buffer)
        return readBuffer(cells, maxRows, error);
    return readCursor(cells, maxRows, error);
}

qint64 ResultReader::readCursor(CellStore& cells, qint64 maxRows, Error& error)
{
    if (!m_stmt || m_atEnd)
        return 0;
    SQLHSTMT st = static_cast<SQLHSTMT>(m_stmt);
    qint64 n = 0;
    while (maxRows < 0 || n < maxRows) {
        if (m_nextInBlock >= m_fetched) {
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
            if (m_blockRows == 1)
                m_fetched = 1;
            m_nextInBlock = 0;
            if (m_fetched == 0) {
                close();
                break;
            }
        }
        if (!readRow(cells, m_nextInBlock++, error)) {
            close();
            return -1;
        }
        ++n;
    }
    return n;
}

std::unique_ptr<Snapshot> Snapshot::open(const std::shared_ptr<Connection>& conn, const QString& sql, Error& error,
                                         const QStringList& keep)
{
    ResultReader reader;
    if (!reader.open(conn, sql, error, false, keep))
        return nullptr;
    return read(reader, error);
}

std::unique_ptr<Snapshot> Snapshot::openPrepared(const std::shared_ptr<Connection>& conn, const QString& sql,
                                                 const QStringList& values, Error& error)
{
    ResultReader reader;
    if (!reader.openPrepared(conn, sql, values, error))
        return nullptr;
    return read(reader, error);
}

std::unique_ptr<Snapshot> Snapshot::read(ResultReader& reader, Error& error)
{
    auto snap = std::make_unique<Snapshot>();
    if (reader.rowsHint() > 0 && reader.rowsHint() < (qint64(1) << 26) / std::max(1, reader.columns().count()))
        snap->m_cells.reserve(reader.rowsHint() * reader.columns().count(),
                              reader.rowsHint() * reader.averageWidth());
    const qint64 rows = reader.fetch(snap->m_cells, -1, error);
    if (rows < 0)
        return nullptr;
    snap->m_rows = rows;
    snap->m_columns = reader.columns();
    return snap;
}


} // namespace platform::odbc

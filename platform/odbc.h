#pragma once
// The database access layer: RAII handles on unixODBC's C API, snapshot
// results, the conversion of every value to text and the table of error
// numbers.
//
// A result is a snapshot: every row is read when it is opened and the cursor
// is closed at once; each column keeps its name and the table it comes from,
// so that "wo.wo_id" finds the wo_id column of WO in "SELECT WR.*, WO.*".
// Values are text, converted in one place (convertValue):
//   integers as the driver writes them ("12"), decimals canonical in the C
//   locale ("2.50" -> "2.5", "5.00" -> "5"), floating-point numbers with at
//   most 15 significant digits, dates in the program's short date format,
//   times "HH:mm:ss", date-times as date + " " + time, trailing blanks
//   removed, NULL as "".

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::odbc {

struct StatementShape;
class ResultReader;

// ---------------------------------------------------------------------------
// Errors.

// One diagnostic record of a failed call.
struct Diagnostic {
    QString sqlState;       // five characters, "" when the driver gave none
    qint32 nativeError = 0;
    QString message;        // as the driver wrote it, secrets scrubbed
};

// What a failed call reported. Empty when the call worked.
struct Error {
    QList<Diagnostic> records;
    bool isEmpty() const { return records.isEmpty(); }
    QString sqlState() const { return records.isEmpty() ? QString() : records.first().sqlState; }
    qint32 nativeError() const { return records.isEmpty() ? 0 : records.first().nativeError; }
    // The messages of all records, one per line.
    QString text() const;
    void clear() { records.clear(); }
    // A failure of this layer itself (no handle, no connection).
    static Error local(const QString& sqlState, const QString& message);
};

// What was being done when an error came: the error numbers depend on it.
enum class Operation { Connect, Query, Statement, Commit };

// The error numbers the program keys on.
namespace dao {
inline constexpr qint32 NoObject = 91;           // no open database (object not set)
inline constexpr qint32 NoCurrentRecord = 3021;  // no current row
inline constexpr qint32 FileNotFound = 3024;     // a database file that is not there
inline constexpr qint32 CannotOpen = 3051;       // the database file cannot be opened
inline constexpr qint32 CallFailed = 3146;       // ODBC--call failed (any failure at the server)
inline constexpr qint32 ConnectFailed = 3151;    // ODBC--connection failed
inline constexpr qint32 UpdateFailed = 3157;     // an update blocked (locked, busy, deadlock, timeout)
inline constexpr qint32 Transient = 3228;        // a query blocked in the same way: tried once more
inline constexpr qint32 ItemNotFound = 3265;     // no field of that name or number
}

// The old error number of a failure: the one table from SQLSTATE (and, for
// SQLite's general errors, its native code) to the numbers above. `blocked`
// says that the failure means the data is held by someone else, which the
// engine's dialect tells (core/Dialect.h): a query is then tried once more
// (Transient), a statement shows the update box (UpdateFailed).
qint32 daoErrorNumber(Operation op, const QString& sqlState, qint32 nativeError, bool blocked);
inline qint32 daoErrorNumber(Operation op, const Error& e, bool blocked)
{
    return daoErrorNumber(op, e.sqlState(), e.nativeError(), blocked);
}

// Whether a failed statement may go through when it is sent again, by the
// class of its SQLSTATE: only a failure of the moment, a lock or a timeout
// (`blocked`, which the engine's dialect also tells from native codes, and
// the classes 40 and HYT: a deadlock, a serialization failure) or a lost
// link (class 08). What the server refused for the statement itself (a key,
// a constraint, a value, the statement's text or a missing table: classes
// 21, 22, 23, 42 and every other) would be refused again, and so would a
// general error (HY000: PostgreSQL's driver so reports a session the server
// ended, at its first statement; the connection is then gone).
bool mayPassOnRetry(const QString& sqlState, bool blocked);
inline bool mayPassOnRetry(const Error& e, bool blocked)
{
    return mayPassOnRetry(e.sqlState(), blocked);
}

// Replaces the value of every "PWD=" (any case, braced or not; an unbraced
// value runs to the next ";" whatever it holds, line breaks too) by "***", so
// that no password reaches a message, a log or an error text.
QString scrubSecrets(const QString& text);

// Quotes one value of a connection string in braces when it holds a
// character that would end it (";", "{", "}", "=" or a blank at either end).
QString connectValue(const QString& value);

// ---------------------------------------------------------------------------
// Values.

// How a column's values become text.
enum class ValueKind { Text, Integer, Decimal, Float, Date, Time, Timestamp };

// The kind of an ODBC SQL data type.
ValueKind kindOfSqlType(int sqlType);

// Writes dates in a Qt date format: d, dd, M, MM, yy, yyyy and literal text
// directly, any other format through QDate::toString.
class DateWriter {
public:
    explicit DateWriter(const QString& format = QString());
    QString write(int year, int month, int day) const;
    // Into `out` (kMaxLength units); -1 when the format is not written here.
    static constexpr qsizetype kMaxLength = 64;
    qsizetype write(int year, int month, int day, char16_t* out) const
    {
        if (m_patternLength < 0 || year < 0 || year > 9999)
            return writeParts(year, month, day, out);
        std::copy(m_pattern, m_pattern + m_patternLength, out);
        for (int i = 0; i < m_fieldCount; ++i) {
            char16_t* at = out + m_fields[i].at;
            int v = day;
            switch (m_fields[i].kind) {
            case Part::Year4:
                at[0] = char16_t(u'0' + year / 1000);
                at[1] = char16_t(u'0' + year / 100 % 10);
                at += 2;
                v = year % 100;
                break;
            case Part::Year2: v = year % 100; break;
            case Part::Month2: v = month; break;
            default: break;  // Day2
            }
            at[0] = char16_t(u'0' + v / 10 % 10);
            at[1] = char16_t(u'0' + v % 10);
        }
        return m_patternLength;
    }

private:
    qsizetype writeParts(int year, int month, int day, char16_t* out) const;
    struct Part {
        enum Kind { Literal, Day, Day2, Month, Month2, Year2, Year4 } kind;
        QString text;
    };
    QString m_format;
    std::vector<Part> m_parts;
    bool m_fast = true;
    // A format of fixed width only (dd, MM, yy, yyyy and literals): its text
    // with the digits' places, filled in for each date.
    struct Field {
        Part::Kind kind;
        qint8 at;
    };
    char16_t m_pattern[kMaxLength] = {};
    qsizetype m_patternLength = -1;  // -1: written part by part
    Field m_fields[8] = {};
    int m_fieldCount = 0;
};

// The one conversion of a value, as the driver wrote it in characters, to the
// text the program reads, into `out`; an empty `raw` is NULL. Dates are
// written by `dates` (normally in platform::shortDateFormat()).
void convertValue(ValueKind kind, const char16_t* raw, qsizetype length, const DateWriter& dates,
                  std::u16string& out);
// The same into `out`, which has room for `capacity` units (at least the
// value's length + kConvertSlack); returns the units written, or -1 when
// the text does not fit (a date in a long format) or, for a value in bytes,
// when it holds a byte that is not ASCII where a number or a date was
// expected. Texts in bytes are UTF-8 and decoded by the reader, not here.
inline constexpr qsizetype kConvertSlack = 80;
qsizetype convertInto(ValueKind kind, const char16_t* raw, qsizetype length, const DateWriter& dates,
                      char16_t* out, qsizetype capacity);
// `readable`: the bytes that may be read at `raw` (its bound slot), at
// least `length`; with 16 or more a short number is read 16 bytes at once.
qsizetype convertInto(ValueKind kind, const char* raw, qsizetype length, const DateWriter& dates, char16_t* out,
                      qsizetype capacity, qsizetype readable = 0);
// The same as a QString.
QString valueToText(ValueKind kind, const QString& raw, const QString& dateFormat);

// The texts of a result's cells, row after row: short texts packed in blocks
// that never move, longer ones on their own. Every packed text is followed by
// a 0 unit, so that a text shared out of its block ends as a QString's does.
class CellStore {
public:
    CellStore() = default;
    ~CellStore() { giveBackCredits(); }
    CellStore(const CellStore&) = delete;
    CellStore& operator=(const CellStore&) = delete;
    void clear();
    void reserve(qint64 cells, qint64 chars);
    void append(const char16_t* text, qsizetype length);
    // Writing a cell in place: room for up to `maxLength` units at the end,
    // then endCell with the units written (at most maxLength) adds the cell.
    // Without endCell nothing is added; the next cell writes there again.
    char16_t* beginCell(qsizetype maxLength)
    {
        if (maxLength <= kLongCell && m_used + maxLength < m_capacity) {
            m_inScratch = false;
            return m_write + m_used;
        }
        return beginCellElsewhere(maxLength);
    }
    void endCell(qsizetype length)
    {
        if (m_inScratch || length == 0)
            return endCellElsewhere(length);
        const quint64 begin = m_blockBase + quint64(m_used);
        m_write[m_used + length] = 0;
        m_used += length + 1;
        pushRef(begin << 24 | quint64(length));
    }
    qint64 size() const
    {
        return m_refChunks.empty()
            ? 0
            : qint64(m_refChunks.size() - 1) * kRefChunk + qint64(m_refWrite - m_refChunks.back().get());
    }
    // A copy of the text (for what is kept long: it holds nothing else).
    QString at(qint64 i) const;
    // The text sharing its block, without a copy: the block lives as long as
    // the store or any text shared out of it (a changed text is copied first,
    // as any shared QString). Not to be called from two threads at once.
    QString shared(qint64 i) const
    {
        const quint64 r = ref(i);
        if (r & kLongFlag)
            return m_long[size_t(r & ~kLongFlag)];
        const qsizetype n = qsizetype(r & 0xFFFFFF);
        if (n == 0)
            return QString();
        const quint64 begin = r >> 24;
        Block& block = m_blockData[size_t(begin / quint64(kBlock))];
        // Each text shared out holds one reference on its block. They are
        // taken kCredit at a time, in one atomic step, and handed out one by
        // one here; what is left goes back when the store closes.
        if (block.credit == 0) {
            block.header->ref_.fetchAndAddRelaxed(kCredit);
            block.credit = kCredit;
        }
        --block.credit;
        // A QString's data may start anywhere in its allocation: this one
        // adopts one of those references and shows the cell's units.
        return QString(QString::DataPointer(block.header, block.units + begin % quint64(kBlock), n));
    }
    QStringView view(qint64 i) const;

private:
    void pushRef(quint64 ref)
    {
        if (m_refWrite == m_refEnd)
            growRefs();
        *m_refWrite++ = ref;
    }
    void growRefs();
    void giveBackCredits();
    quint64 ref(qint64 i) const { return m_refChunks[size_t(i) / size_t(kRefChunk)][size_t(i) % size_t(kRefChunk)]; }
    void newBlock(qsizetype atLeast);
    char16_t* beginCellElsewhere(qsizetype maxLength);  // in a new block or the scratch
    void endCellElsewhere(qsizetype length);            // from the scratch, or empty
    static constexpr qsizetype kBlock = qsizetype(1) << 16;  // UTF-16 units per block
    static constexpr qsizetype kFirstBlock = 256;         // units of the first block
    static constexpr qsizetype kLongCell = 4096;
    static constexpr quint64 kLongFlag = quint64(1) << 63;
    // Each block is the data of a QString, written through `m_write` (the
    // last block's units, taken before any text is shared out of it).
    std::vector<QString> m_blocks;
    // Per block: its allocation, its units, and the references on it taken
    // and not yet handed out by shared().
    struct Block {
        QTypedArrayData<char16_t>* header = nullptr;
        char16_t* units = nullptr;
        int credit = 0;
    };
    static constexpr int kCredit = 1 << 16;
    mutable std::vector<Block> m_blockData;
    char16_t* m_write = nullptr;
    quint64 m_blockBase = 0;       // where the last block starts in the cell references
    qsizetype m_used = 0;          // units used in the last block
    qsizetype m_capacity = 0;      // units the last block holds (at most kBlock)
    std::vector<QString> m_long;
    std::vector<char16_t> m_scratch;  // a cell begun longer than kLongCell
    bool m_inScratch = false;
    // Per cell: its place in the blocks (begin << 24 | length), or
    // kLongFlag | index in m_long. In chunks of kRefChunk that never move
    // (the first grows to that size): a large result is not copied again
    // and again as it grows, each copy on fresh pages.
    static constexpr qint64 kRefChunk = 4096;
    static constexpr qint64 kFirstRefs = 64;
    std::vector<std::unique_ptr<quint64[]>> m_refChunks;
    quint64* m_refWrite = nullptr;  // the next reference's place in the last chunk
    quint64* m_refEnd = nullptr;    // the end of the last chunk's room
};

// "2.50" -> "2.5", "5.00" -> "5", "-0.0" -> "0"; other texts unchanged.
QString canonicalDecimal(const QString& text);
// A floating-point number with at most 15 significant digits, in the C locale.
QString formatDouble(double value);

// ---------------------------------------------------------------------------
// Handles.

class Environment;

// One open connection (an ODBC connection handle). Shared by everything that
// reads or writes through it; a statement or open result keeps it alive.
class Connection {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens a connection from an ODBC connection string ("DSN=...;UID=...").
    // Autocommit stays on: every statement commits on its own.
    static std::shared_ptr<Connection> open(const QString& connectString, Error& error);

    // Runs one statement whose result, if any, is not read. A searched update
    // or delete that touches no row counts as success. A failure inside a
    // transaction dooms it (see below). On PostgreSQL, which parses and plans
    // every text anew, an INSERT, UPDATE or DELETE whose literals can be
    // taken out (odbc_params.h) runs as a prepared statement of its shape
    // with the values bound; the last shapes' statements are kept.
    bool execute(const QString& sql, Error& error);
    // Runs one data statement given as its shape (odbc_params.h): the text
    // with "?" markers and their values as text, on any engine through a
    // statement prepared for that text and kept as the shapes execute()
    // takes out are kept.
    bool execute(const StatementShape& shape, Error& error);
    // Runs several statements in one round trip to the server, as one text
    // with the statements separated by ";" (for a server that takes that: a
    // PostgreSQL data source). `rows` gets each statement's row count (-1
    // when the driver cannot tell). False when any of them failed: then
    // which ones ran is not known, and the caller rolls the transaction back.
    bool executeMany(const QStringList& statements, std::vector<qint64>& rows, Error& error);
    // The prepared shapes a connection keeps: enough for every statement of
    // a work that runs again and again (an order's close-out runs two dozen).
    static constexpr size_t kPreparedShapes = 64;
    // The rows the last execute() inserted, updated or deleted; 0 after a
    // failure, -1 when the driver cannot tell.
    qint64 rowsAffected() const { return m_rowsAffected; }
    // Ends the transaction in force (ODBC's own commit call); with no
    // transaction open (autocommit) there is nothing to end.
    bool commit(Error& error);

    // Transactions. begin() turns autocommit off for the outermost level and
    // counts inner levels, which join the outer one; finish() ends a level:
    // the outermost commits when asked to and nothing doomed the
    // transaction, and rolls back otherwise; either way autocommit is back on
    // afterwards. finish() returns true only when the outermost level
    // committed or an inner level was ended as asked.
    bool begin(Error& error);
    bool finish(bool commit, Error& error);
    bool inTransaction() const { return m_depth > 0; }
    // The connections of this process with a transaction open.
    static int openTransactions();
    // A failed statement or query, or an inner level left without commit:
    // the open transaction can only roll back.
    void doom() { if (m_depth > 0) m_doomed = true; }
    bool doomed() const { return m_doomed; }

    // The DBMS name the driver reports ("SQLite", "PostgreSQL").
    QString dbmsName() const { return m_dbmsName; }

    void* handle() const { return m_dbc; }
    // Statement handles for results: a query takes one and gives it back
    // when its result is closed, so that a run of small queries does not
    // allocate and free a handle each time. take gives nullptr when no
    // handle could be allocated (the reason is in the connection's
    // diagnostics).
    void* takeStatement();
    void giveBackStatement(void* stmt);
    // True when the driver lets SQLGetData read a column in any order.
    bool getDataAnyColumn() const { return m_getDataAnyColumn; }
    // True when SQLGetData also reads a row of a block fetch (SQL_GD_BLOCK).
    bool getDataBlock() const { return m_getDataBlock; }
    // True when the driver gives texts asked for as characters in UTF-8.
    bool charIsUtf8() const { return m_charIsUtf8; }
    // True when statements go to the driver in UTF-8 (see detail::sendStatement).
    bool narrowStatements() const { return m_narrowStatements; }
    // True when no value of a text column is longer than its declared width
    // (a server keeps them; SQLite does not).
    bool keepsDeclaredWidths() const { return m_keepsDeclaredWidths; }

    // Streamed reads (ResultReader::open with `streamed`) take their rows
    // from the server as they are read, not all at execute:
    //  - SQLite's driver steps through the result when its data source asks
    //    for step-wise reading (StepAPI). A stepped result lives on this
    //    connection; the driver ends it silently when a transaction begins
    //    or ends, and it would see a later write of this connection in the
    //    rows not read yet. Before a statement runs or a transaction begins
    //    or ends, every stepped result still open reads its remaining rows
    //    into memory (bufferStreams): no row goes missing, and what a list
    //    shows is what the database held when it opened, as before.
    //  - PostgreSQL's driver reads a whole result at execute unless it reads
    //    through a cursor, and a cursor on this connection would be closed
    //    or held open by the writes around it; streamed reads outside a
    //    transaction go to a second connection of the same login that reads
    //    through a cursor and only ever reads. `opener` opens it on first
    //    use, with the driver's cursor settings to add to its connect
    //    string; without an opener, or when it fails, the read runs here
    //    whole. Inside a transaction a streamed read runs here, whole, so
    //    that it sees the transaction's own writes.
    using StreamOpener = std::function<std::shared_ptr<Connection>(const QString& cursorAttributes, Error& error)>;
    void setStreamOpener(StreamOpener opener) { m_streamOpener = std::move(opener); }
    // The connection a streamed read outside a transaction runs on: the
    // second one, opened now if need be; nullptr for this one.
    std::shared_ptr<Connection> streamConnection();
    // Reads the rest of every streamed result open on this connection into
    // memory and closes its cursor; the readers go on from there.
    void bufferStreams();
    // Streamed results open on this connection (tests).
    int openStreams() const { return int(m_streams.size()); }

private:
    friend class ResultReader;
    Connection() = default;
    void addStream(ResultReader* reader);
    void removeStream(ResultReader* reader);
    bool executePrepared(const StatementShape& shape, Error& error);
    void dropPrepared(size_t index);
    // Prepared reads (ResultReader::openPrepared): a statement prepared with
    // that text, kept from an earlier read or prepared now; nullptr (error
    // filled) when it cannot be prepared. While a reader has it, it is out
    // of the list, so that a second reader of the same text prepares its
    // own; given back, it is closed and kept, the least recently used of
    // more than kPreparedReads freed.
    void* takePreparedRead(const QString& sql, Error& error);
    void giveBackPreparedRead(const QString& sql, void* stmt);
    static constexpr size_t kPreparedReads = 8;
    struct PreparedRead {
        QString sql;
        void* stmt = nullptr;
        quint64 lastUse = 0;
    };
    std::vector<PreparedRead> m_preparedReads;

    // A prepared statement of one shape, and when it last ran.
    struct Prepared {
        QString shape;
        void* stmt = nullptr;
        quint64 lastUse = 0;
    };
    std::vector<Prepared> m_prepared;  // at most kPreparedShapes, the least recently used dropped
    quint64 m_useCount = 0;
    bool m_prepareShapes = false;      // PostgreSQL

    std::shared_ptr<Environment> m_env;
    void* m_dbc = nullptr;
    void* m_direct = nullptr;  // statement handle reused by execute()
    std::vector<void*> m_spareStatements;  // closed handles for the next results
    qint64 m_rowsAffected = 0;
    int m_depth = 0;       // open transaction levels
    bool m_doomed = false; // the open transaction can only roll back
    QString m_dbmsName;
    bool m_getDataAnyColumn = false;
    bool m_getDataBlock = false;
    bool m_charIsUtf8 = false;
    bool m_keepsDeclaredWidths = false;
    bool m_narrowStatements = false;  // statements and reads hand their text over in UTF-8 (SQLite)

    std::vector<ResultReader*> m_streams;      // open streamed results on this connection
    StreamOpener m_streamOpener;
    std::shared_ptr<Connection> m_streamConnection;
    bool m_readsOnly = false;  // the second connection of streamed reads
    bool m_broken = false;     // it could not end its read transaction: opened anew next time
};

// ---------------------------------------------------------------------------
// Results.

struct Column {
    QString name;        // as the driver reports it
    QString baseTable;   // the table it comes from, "" for an expression
    int sqlType = 0;
    ValueKind kind = ValueKind::Text;
};

// For each column, whether another column of the result has its name
// (compared without regard to case).
std::vector<bool> repeatedNames(const QVector<Column>& columns);

// The columns of a result and how names find them.
class ColumnSet {
public:
    ColumnSet() = default;
    ColumnSet(QVector<Column> columns, const QString& sql);

    int count() const { return int(m_columns.size()); }
    const Column& at(int i) const { return m_columns[i]; }
    const QVector<Column>& columns() const { return m_columns; }

    // The index of a column by name, -1 when there is none. Names are
    // compared without regard to case; an unqualified name takes the first
    // column of that name; "table.column" takes the column of that table
    // (the table named as in the FROM clause or by its alias there).
    int indexOf(const QString& name) const;

private:
    int lookUp(const QString& name) const;
    const QHash<QString, QString>& aliases() const;

    QVector<Column> m_columns;
    mutable QString m_sql;                      // the query, until its aliases are read
    mutable QHash<QString, QString> m_aliases;  // lower-case alias -> lower-case table
    struct Recent {
        QString name;
        int index = -1;
    };
    // Names already looked up: the first few in a flat list (a result is
    // read by a handful of names, and a list costs no allocation per name),
    // the rest hashed.
    mutable std::vector<Recent> m_known;
    mutable QHash<QString, int> m_cache;
    mutable Recent m_recent[8];
    mutable int m_nextRecent = 0;
};

// An open statement whose rows are read in order. Used to read a snapshot
// whole, or rows on demand by a data-bound source.
class ResultReader {
public:
    ResultReader();
    ~ResultReader();
    ResultReader(const ResultReader&) = delete;
    ResultReader& operator=(const ResultReader&) = delete;

    // Runs the query. False with `error` filled when it fails. A streamed
    // read takes its rows from the server as fetch() asks for them (see
    // Connection: streamed reads), for a result that may be large and is
    // read a part at a time. With `keep`, only the columns of those names
    // (rules of ColumnSet::indexOf) are read, in their order in the result;
    // columns() then lists only them. A result none of whose columns is
    // named keeps its first, so that its rows still count.
    bool open(const std::shared_ptr<Connection>& conn, const QString& sql, Error& error, bool streamed = false,
              const QStringList& keep = {});
    // Runs a query with "?" markers, each bound to the text of `values` in
    // order (a number compared with a column is written "CAST(? AS bigint)"
    // for a server that types the markers), through a statement prepared on
    // the connection and kept there: a lookup run again and again with
    // other values is parsed once. Not streamed; every column is read.
    bool openPrepared(const std::shared_ptr<Connection>& conn, const QString& sql, const QStringList& values,
                      Error& error);
    const ColumnSet& columns() const { return m_columns; }
    bool atEnd() const { return m_atEnd && !m_buffer; }
    // The number of rows when the driver tells it at open, else 0.
    qint64 rowsHint() const { return m_rowsHint; }

    // Appends up to `maxRows` rows (all when negative) to `cells`, one text per
    // column per row. Returns the number of rows read, -1 on failure. The
    // cursor is closed once the last row has been read.
    qint64 fetch(CellStore& cells, qint64 maxRows, Error& error);
    // The characters a row is expected to take (from the bound widths).
    qint64 averageWidth() const { return m_averageWidth; }
    void close();
    // Reads the remaining rows into memory and closes the cursor; fetch()
    // then hands them out, and a failure met on the way after them.
    void bufferRest();
    // The connection the rows come from (the second one of streamed reads
    // on a server).
    const std::shared_ptr<Connection>& connection() const { return m_conn; }

private:
    struct Binding;
    struct Parameters;
    // Before either open: the reader closed and emptied.
    void reset();
    // After the statement ran: its columns described and bound.
    bool describe(const std::shared_ptr<Connection>& conn, void* stmt, const QString& sql, bool streamed,
                  const QStringList& keep, Error& error);
    bool bind(Error& error);
    bool readRow(CellStore& cells, quint64 row, Error& error);
    // A bound value in bytes into `cells`; false when it must be read again
    // in UTF-16 (a number or date holding a byte that is not ASCII).
    bool readNarrow(CellStore& cells, Binding& b, const char* bytes, qsizetype length);
    qint64 readCursor(CellStore& cells, qint64 maxRows, Error& error);
    qint64 readBuffer(CellStore& cells, qint64 maxRows, Error& error);

    std::shared_ptr<Connection> m_conn;
    void* m_stmt = nullptr;
    QString m_preparedSql;  // the text m_stmt is kept prepared for; "" for a handle of its own
    std::unique_ptr<Parameters> m_parameters;  // the bound values, alive while the statement runs
    ColumnSet m_columns;
    std::vector<Binding> m_bindings;
    DateWriter m_dates;
    std::u16string m_text;  // one converted value
    std::u16string m_long;  // one value read in parts
    std::vector<char16_t> m_piece;   // one part of such a value, in block mode
    qint64 m_blockRows = 1;   // rows per fetch call
    quint64 m_fetched = 0;    // rows the last fetch call gave
    quint64 m_nextInBlock = 0; // the next of them to read
    qint64 m_averageWidth = 0;
    qint64 m_rowsHint = 0;
    bool m_atEnd = true;
    bool m_streamed = false;  // registered with m_conn as an open stream
    std::unique_ptr<CellStore> m_buffer;  // the rest, read by bufferRest()
    qint64 m_bufferRows = 0;
    qint64 m_bufferNext = 0;
    Error m_bufferError;
};

// Every row of a query, read at open; the cursor is closed.
class Snapshot {
public:
    // Opens and reads the query; nullptr with `error` filled when it fails.
    // With `keep`, only the columns of those names are read and kept
    // (ResultReader::open).
    static std::unique_ptr<Snapshot> open(const std::shared_ptr<Connection>& conn,
                                          const QString& sql, Error& error, const QStringList& keep = {});
    // The same through a kept prepared statement (ResultReader::openPrepared).
    static std::unique_ptr<Snapshot> openPrepared(const std::shared_ptr<Connection>& conn, const QString& sql,
                                                  const QStringList& values, Error& error);

    qint64 rowCount() const { return m_rows; }
    int columnCount() const { return m_columns.count(); }
    const ColumnSet& columns() const { return m_columns; }
    QString value(qint64 row, int column) const { return m_cells.shared(row * m_columns.count() + column); }
    QStringView view(qint64 row, int column) const { return m_cells.view(row * m_columns.count() + column); }

private:
    static std::unique_ptr<Snapshot> read(ResultReader& reader, Error& error);

    ColumnSet m_columns;
    CellStore m_cells;
    qint64 m_rows = 0;
};

} // namespace platform::odbc

#pragma once
// The baselines the benchmarks measure the program against: what a
// competent hand writes for the same work, with nothing of the program's in
// between, and beside it the engine's native client library as the floor.
//
//   FairOdbc     plain ODBC: bulk reads with every column bound as narrow
//                characters (UTF-8) of its declared width, a long text
//                (declared wider than 4,096 characters) at its first 1,024
//                bytes, 256 rows a call; a value longer than its slot read again whole by
//                SQLGetData on its row (where the driver cannot do that in a
//                block, as SQLite's, a result with a long column comes one
//                row a call);
//                one-row lookups through one kept prepared statement with a
//                bound parameter and SQLGetData; statements in one
//                transaction where the program's work is one; statements
//                run again and again through one prepared statement.
//   NativeSqlite the sqlite3 library reading the same query.
//   NativePq     libpq reading the same query.
//
// Every reader gives a Table: the values as text (UTF-8), NULL as empty, so
// that a benchmark can compare the program's values with the baseline's
// before it times anything (sameValues).

#include <QString>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace bench {

// Rows of text values, packed: one buffer and the end of every value.
class Table {
public:
    explicit Table(int columns = 0) : m_columns(columns) {}
    void clear(int columns)
    {
        m_columns = columns;
        m_text.clear();
        m_ends.clear();
    }
    void append(const char* p, size_t n)
    {
        m_text.append(p, n);
        m_ends.push_back(m_text.size());
    }
    void appendNull() { m_ends.push_back(m_text.size()); }
    int columns() const { return m_columns; }
    // The columns' names, where the reader gave them (kept by clear()).
    void setNames(std::vector<std::string> names) { m_names = std::move(names); }
    const std::vector<std::string>& names() const { return m_names; }
    // The column of that name, compared without regard to case; -1 when none.
    int column(std::string_view name) const
    {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (QString::fromStdString(m_names[i]).compare(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                                           Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    qint64 rows() const { return m_columns > 0 ? qint64(m_ends.size()) / m_columns : 0; }
    std::string_view at(qint64 row, int column) const
    {
        const size_t i = size_t(row * m_columns + column);
        const size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_text).substr(begin, m_ends[i] - begin);
    }
    QString text(qint64 row, int column) const
    {
        const std::string_view v = at(row, column);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    // Every value of the table in order, as QStrings (for comparisons).
    QStringList row(qint64 r) const;
    size_t bytes() const { return m_text.size() + m_ends.size() * sizeof(size_t); }

private:
    int m_columns = 0;
    std::vector<std::string> m_names;
    std::string m_text;
    std::vector<size_t> m_ends;
};

// True when both give the same values in the same places: equal texts, or
// two numbers of equal value ("2.50" and "2.5"), or two empty values. On a
// difference, *difference says where and what.
bool sameValue(const QString& a, const QString& b);
bool sameValues(const QList<QStringList>& ours, const QList<QStringList>& baseline, QString* difference);
QList<QStringList> rowsOf(const Table& t);
// Rows "<key>|<a, b, c>" with the codes of each list sorted: the order within
// a list is the engine's where nothing orders it.
QStringList sortedLists(const QStringList& rows);

// Plain ODBC on a connection of its own.
class FairOdbc {
public:
    explicit FairOdbc(const QString& connectString);
    ~FairOdbc();
    FairOdbc(const FairOdbc&) = delete;
    FairOdbc& operator=(const FairOdbc&) = delete;

    bool ok() const { return m_ok; }
    SQLHDBC dbc() const { return m_dbc; }
    static constexpr SQLULEN kBlock = 256;

    // Every row (up to maxRows; all when negative) into `out`; false, with
    // the driver's text on stderr, when the query fails. With `keep`, only
    // the columns of those names (without regard to case) are bound and
    // read, in their order in the result, as a hand that needs only those
    // of a "SELECT *" would read it.
    bool read(const QString& sql, Table& out, qint64 maxRows = -1, const QStringList& keep = {});
    // The same, each block of rows handed over as it arrives (the table
    // holds that block's rows only).
    bool read(const QString& sql, const std::function<void(const Table& block)>& each, qint64 maxRows = -1,
              const QStringList& keep = {});
    Table read(const QString& sql, qint64 maxRows = -1)
    {
        Table t;
        read(sql, t, maxRows);
        return t;
    }
    // One statement through the one kept statement handle; false (with the
    // driver's text on stderr) when it fails. rowsChanged(): its row count.
    bool exec(const QString& sql);
    qint64 rowsChanged() const { return m_rows; }
    // The statements in one transaction; rolled back and false when one fails.
    bool transaction(const QStringList& statements);
    void begin();
    bool commit();

    // A statement with "?" markers, prepared once and run again and again
    // with the values bound as text.
    class Prepared {
    public:
        Prepared(FairOdbc& db, const QString& sql);
        ~Prepared();
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        // Runs it with these values; false when it fails. rows(): the rows changed.
        bool run(const std::vector<std::string>& values);
        qint64 rowsChanged() const { return m_rows; }
        // After run() of a query: the first row's values by SQLGetData
        // (false when there is none); the cursor is closed again.
        bool firstRow(std::vector<std::string>& values);

    private:
        SQLHSTMT m_stmt = SQL_NULL_HANDLE;
        std::vector<std::string> m_bound;
        std::vector<SQLLEN> m_lengths;
        qint64 m_rows = 0;
    };

    static QString diagnostic(SQLSMALLINT type, SQLHANDLE handle);

private:
    SQLHENV m_env = SQL_NULL_HANDLE;
    SQLHDBC m_dbc = SQL_NULL_HANDLE;
    SQLHSTMT m_direct = SQL_NULL_HANDLE;
    qint64 m_rows = 0;
    bool m_ok = false;
};

// The set-based SQL that does the batch helpers' work in one statement or
// two, per engine (pg: PostgreSQL, else SQLite).
namespace setwise {
// Every order's six cost totals, summed from its requests.
QStringList woCosts(bool pg);
// Every request's list of craftsperson codes, cut to `length` characters
// without a trailing ", ".
QStringList assignedCF(bool pg, int length = 75);
// The stock movements of every undebited part line of a request in status
// S, Can or Com, and the lines marked (single-location parts).
QStringList debitParts(bool pg);
} // namespace setwise

// The sqlite3 library on the same file.
class NativeSqlite {
public:
    explicit NativeSqlite(const QString& file);
    ~NativeSqlite();
    NativeSqlite(const NativeSqlite&) = delete;
    NativeSqlite& operator=(const NativeSqlite&) = delete;
    bool ok() const { return m_db != nullptr; }
    bool read(const QString& sql, Table& out, qint64 maxRows = -1);
    bool exec(const QString& sql);

private:
    sqlite3* m_db = nullptr;
};

// libpq on the same database.
class NativePq {
public:
    // host, port, user, database.
    NativePq(const QString& host, const QString& port, const QString& user, const QString& database);
    ~NativePq();
    NativePq(const NativePq&) = delete;
    NativePq& operator=(const NativePq&) = delete;
    bool ok() const { return m_conn != nullptr; }
    bool read(const QString& sql, Table& out, qint64 maxRows = -1);
    bool exec(const QString& sql);

private:
    pg_conn* m_conn = nullptr;
};

} // namespace bench

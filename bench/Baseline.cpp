/*
 * Runs the same SQL through plain ODBC, sqlite3 and libpq and turns each result into the packed
 * text Table, so that results from different routes can be compared value by value. The ODBC block
 * read describes the columns, binds a slot for each, fetches, and goes back through SQLGetData for
 * a value that outgrew its slot. Writes go through one kept statement handle or a Prepared, whose
 * life lies inside that of its connection. SQL that an engine refuses is printed on stderr and
 * reported as false. The setwise functions only build SQL text; running it is the caller's part.
 */
#include "bench/Baseline.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

// ---------------------------------------------------------------------------
// Values.

QStringList Table::row(qint64 r) const
{
    // NULL and an empty text both come out as an empty QString, because the Table keeps only where
    // each value ends.
    QStringList out;
    for (int c = 0; c < m_columns; ++c)
        out << text(r, c);
    return out;
}

QList<QStringList> rowsOf(const Table& t)
{
    QList<QStringList> out;
    out.reserve(t.rows());
    for (qint64 r = 0; r < t.rows(); ++r)
        out << t.row(r);
    return out;
}

// Splits each row at its first bar and sorts only what follows: "7|b, a" becomes "7|" plus the
// sorted codes, "7|a, b". Rows keep their own order.
QStringList sortedLists(const QStringList& rows)
{
    QStringList out;
    for (const QString& row : rows) {
        // Without a bar this is -1: the whole row is then taken as the list and the key part is
        // empty.
        const qsizetype bar = row.indexOf(QLatin1Char('|'));
        QStringList codes = row.mid(bar + 1).split(QStringLiteral(", "));
        codes.sort();
        out << row.left(bar + 1) + codes.join(QStringLiteral(", "));
    }
    return out;
}

namespace {

// The view points into `s`, so the string must outlive it. Only spaces go, not tabs or line ends.
QStringView trimmedRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return QStringView(s).left(n);
}

// Reads by the C locale, so "2.5" means the same whatever the machine's settings. The whole text
// must be a number, and an empty one is refused, so that an empty value never equals "0".
bool number(QStringView s, double& v)
{
    if (s.isEmpty())
        return false;
    bool ok = false;
    v = QLocale::c().toDouble(s, &ok);
    return ok;
}

} // namespace

bool sameValue(const QString& a, const QString& b)
{
    const QStringView x = trimmedRight(a), y = trimmedRight(b);
    // Text equality comes first: it settles empty values and codes without parsing. Trailing
    // spaces no longer count here, so a padded CHAR equals its unpadded text.
    if (x == y)
        return true;
    double u = 0, v = 0;
    // The tolerance is relative above 1 and absolute below it: 0.002 for 2000000, but 1e-9 for
    // 0.5. Texts that both parse are compared as numbers, so "007" equals "7".
    return number(x, u) && number(y, v) && std::fabs(u - v) <= 1e-9 * std::max(1.0, std::fabs(u));
}

// Compares by position and stops at the first difference, so both queries must give their rows in
// the same order.
bool sameValues(const QList<QStringList>& ours, const QList<QStringList>& baseline, QString* difference)
{
    // Returns false itself, so that each check can report and leave in one statement. A null
    // `difference` is allowed and drops the text.
    auto say = [&](const QString& text) {
        if (difference)
            *difference = text;
        return false;
    };
    if (ours.size() != baseline.size())
        return say(QStringLiteral("%1 rows against %2").arg(ours.size()).arg(baseline.size()));
    for (qsizetype r = 0; r < ours.size(); ++r) {
        if (ours[r].size() != baseline[r].size())
            return say(QStringLiteral("row %1: %2 values against %3").arg(r).arg(ours[r].size()).arg(baseline[r].size()));
        for (qsizetype c = 0; c < ours[r].size(); ++c)
            if (!sameValue(ours[r][c], baseline[r][c]))
                return say(QStringLiteral("row %1 column %2: \"%3\" against \"%4\"")
                               .arg(r)
                               .arg(c)
                               .arg(ours[r][c], baseline[r][c]));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Plain ODBC.

QString FairOdbc::diagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    // Five characters of SQLSTATE and the terminator. The zeroes keep the result readable when the
    // driver has no record to give.
    SQLCHAR state[6] = {0}, message[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Takes the first record only. It must be read before the handle is used again or freed, since
    // the next ODBC call on it discards the records.
    SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof(message), &length);
    return QString::fromUtf8(reinterpret_cast<const char*>(state)) + QStringLiteral(" ")
        + QString::fromUtf8(reinterpret_cast<const char*>(message));
}

FairOdbc::FairOdbc(const QString& connectString)
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
    // The ODBC version has to be set before a connection handle can be allocated on this
    // environment.
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    const QByteArray cs = connectString.toUtf8();
    // With NOPROMPT an incomplete connect string fails at once instead of opening a driver dialog
    // that would hold up the run.
    m_ok = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, (SQLCHAR*)cs.constData(), SQL_NTS, nullptr, 0, nullptr,
                                          SQL_DRIVER_NOPROMPT));
    if (!m_ok)
        std::fprintf(stderr, "plain ODBC cannot connect: %s\n", qPrintable(diagnostic(SQL_HANDLE_DBC, m_dbc)));
}

// Frees from the inside out: the statement before the disconnect, the connection before its
// environment, as ODBC requires. After a failed connect the disconnect merely returns an error,
// which is ignored.
FairOdbc::~FairOdbc()
{
    if (m_direct)
        SQLFreeHandle(SQL_HANDLE_STMT, m_direct);
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

namespace {

// Tells which columns get a slot sized from their declared width; the other types come as short
// text in a fixed slot.
bool isText(SQLSMALLINT type)
{
    switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return true;
    default:
        return false;
    }
}

// A text column declared wider than this (or of no declared width) is a
// long one: bound at its first kFirstPiece bytes, its longer values read
// again.
constexpr SQLULEN kLongText = 4096;
constexpr SQLULEN kFirstPiece = 1024;

// One value by SQLGetData, in pieces when long.
bool getData(SQLHSTMT st, SQLUSMALLINT column, Table& out)
{
    // Holds 4,095 bytes of a piece at most, as the driver ends each piece with a zero byte.
    char buffer[4096];
    std::string value;
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(st, column, SQL_C_CHAR, buffer, sizeof(buffer), &ind);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            return false;
        if (ind == SQL_NULL_DATA) {
            out.appendNull();
            return true;
        }
        // `ind` is the length still to come before this call, or SQL_NO_TOTAL when the driver
        // cannot tell. A value of 10,000 bytes reports 10000, 5905 and 1810: two full pieces of
        // 4,095 bytes, then the last 1,810 and the loop ends.
        const bool more = rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind >= SQLLEN(sizeof(buffer)));
        value.append(buffer, more ? sizeof(buffer) - 1 : size_t(ind));
        if (!more)
            break;
    }
    out.append(value.data(), value.size());
    return true;
}

} // namespace

bool FairOdbc::read(const QString& sql, Table& out, qint64 maxRows, const QStringList& keep)
{
    bool first = true;
    return read(
        sql,
        [&](const Table& block) {
            // The block reader hands over a block even for an empty result, so `out` gets its
            // columns and names then too. When the query itself fails, `out` is left as it was.
            if (first) {
                out.clear(block.columns());
                out.setNames(block.names());
            }
            first = false;
            for (qint64 r = 0; r < block.rows(); ++r)
                for (int c = 0; c < block.columns(); ++c) {
                    const std::string_view v = block.at(r, c);
                    // A NULL arrives here as a value of no length and is stored the same way
                    // appendNull() would store it.
                    out.append(v.data(), v.size());
                }
        },
        maxRows, keep);
}

bool FairOdbc::read(const QString& sql, const std::function<void(const Table& block)>& each, qint64 maxRows,
                    const QStringList& keep)
{
    SQLHSTMT st = SQL_NULL_HANDLE;
    SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
    const QByteArray query = sql.toUtf8();
    if (!SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)query.constData(), SQL_NTS))) {
        std::fprintf(stderr, "plain ODBC read failed: %s\n%s\n", query.constData(),
                     qPrintable(diagnostic(SQL_HANDLE_STMT, st)));
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return false;
    }
    SQLSMALLINT resultCols = 0;
    SQLNumResultCols(st, &resultCols);
    // The columns read: all, or those named in `keep`, in the result's order.
    // Those left out are neither bound nor fetched.
    std::vector<SQLUSMALLINT> number;
    // The three vectors run in step, one entry per kept column. `number` holds the column's
    // 1-based place in the full result, so with `keep` it can have gaps.
    std::vector<SQLLEN> widths;
    std::vector<std::string> names;
    bool longColumn = false;
    for (SQLSMALLINT c = 0; c < resultCols; ++c) {
        SQLCHAR name[256];
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(st, SQLUSMALLINT(c + 1), name, sizeof(name), &nameLength, &type, &size, &decimals, &nullable);
        // The driver reports the full length of a name even when it cut the name to the buffer, so
        // the length is held to the 255 bytes that are there.
        std::string columnName(reinterpret_cast<const char*>(name), size_t(std::clamp<SQLSMALLINT>(nameLength, 0, 255)));
        if (!keep.isEmpty() && !keep.contains(QString::fromStdString(columnName), Qt::CaseInsensitive))
            continue;
        number.push_back(SQLUSMALLINT(c + 1));
        names.push_back(std::move(columnName));
        const bool isLong = isText(type) && (size == 0 || size > kLongText);
        longColumn = longColumn || isLong;
        // A character takes up to four bytes in UTF-8, and one more byte holds the terminator: a
        // width of 50 gives a slot of 201 bytes, a long text one of 1,025.
        if (isText(type))
            widths.push_back(isLong ? SQLLEN(kFirstPiece) + 1 : SQLLEN(size) * 4 + 1);  // UTF-8
        else
            widths.push_back(64);
    }
    const int cols = int(number.size());
    Table block(cols);
    block.setNames(std::move(names));
    bool ok = true;
    qint64 rows = 0;
    // The columns bound, the rows in blocks. A value longer than its slot is
    // read again whole by SQLGetData on its row of the block, positioned
    // first, where the driver can do that (SQL_GD_BLOCK: PostgreSQL's);
    // where it cannot (SQLite's), a result with a long column comes one row
    // a call, and only its values longer than their slot are read again.
    SQLUINTEGER extensions = 0;
    // `extensions` starts at 0, so a driver that does not answer counts as unable to read again
    // within a block.
    SQLGetInfo(m_dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof(extensions), nullptr);
    // Both abilities are needed: SQLGetData on a chosen row of a block, and on a column that is
    // already bound.
    const bool getDataInBlock = (extensions & SQL_GD_BLOCK) && (extensions & SQL_GD_BOUND);
    // Without that ability, one long column brings the whole result down to one row a call; a
    // result of short columns still comes 256 at a time.
    const SQLULEN blockRows = getDataInBlock || !longColumn ? kBlock : 1;
    SQLULEN fetched = 0;
    SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, (SQLPOINTER)SQL_BIND_BY_COLUMN, 0);
    SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)blockRows, 0);
    // SQLFetch writes the number of rows it really delivered here: for 300 rows that is 256, then
    // 44.
    SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    // The driver keeps the addresses of these buffers from SQLBindCol on, so they get their full
    // size before the binding and must not be resized while rows are fetched.
    std::vector<std::vector<char>> buffers(static_cast<size_t>(cols));
    std::vector<std::vector<SQLLEN>> lengths(static_cast<size_t>(cols), std::vector<SQLLEN>(blockRows));
    for (int c = 0; c < cols; ++c) {
        buffers[size_t(c)].resize(size_t(widths[size_t(c)]) * blockRows);
        SQLBindCol(st, number[size_t(c)], SQL_C_CHAR, buffers[size_t(c)].data(), widths[size_t(c)],
                   lengths[size_t(c)].data());
    }
    // The limit is tested before the fetch, so reaching it costs no further call. Within a block
    // the inner loop stops as well: with maxRows 300 the second block gives only 44 rows.
    while (ok && (maxRows < 0 || rows < maxRows) && SQL_SUCCEEDED(SQLFetch(st))) {
        for (SQLULEN r = 0; ok && r < fetched && (maxRows < 0 || rows < maxRows); ++r, ++rows) {
            for (int c = 0; ok && c < cols; ++c) {
                // The length the driver reports for the whole value, not for what fitted into the
                // slot; the branches below rest on that.
                const SQLLEN n = lengths[size_t(c)][r];
                if (n == SQL_NULL_DATA) {
                    block.appendNull();
                } else if (n != SQL_NO_TOTAL && n < widths[size_t(c)]) {
                    block.append(buffers[size_t(c)].data() + r * size_t(widths[size_t(c)]), size_t(n));
                } else if (blockRows > 1 && !getDataInBlock) {
                    // The cursor stands on a block and the driver cannot go back to one row, so
                    // the read fails rather than hand over a cut value. SQLite can lead here, as
                    // it does not enforce declared widths.
                    std::fprintf(stderr, "plain ODBC: a value wider than its column in %s\n", query.constData());
                    ok = false;
                } else {
                    // In a block of one the cursor is already on the row; otherwise SQLSetPos
                    // moves it there, counting rows from 1.
                    ok = (blockRows == 1
                          || SQL_SUCCEEDED(SQLSetPos(st, SQLSETPOSIROW(r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
                        && getData(st, number[size_t(c)], block);
                    if (!ok)
                        std::fprintf(stderr, "plain ODBC cannot read a long value again: %s\n%s\n",
                                     query.constData(), qPrintable(diagnostic(SQL_HANDLE_STMT, st)));
                }
            }
        }
        // The block is emptied and used again right after the call, so the callee must copy what
        // it wants to keep. The names survive clear().
        each(block);
        block.clear(cols);
    }
    // An empty result still hands over one block without rows, which is how the callee learns the
    // columns and their names.
    if (block.rows() > 0 || rows == 0)
        each(block);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return ok;
}

bool FairOdbc::exec(const QString& sql)
{
    if (!m_direct)
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_direct);
    const QByteArray text = sql.toUtf8();
    const SQLRETURN rc = SQLExecDirect(m_direct, (SQLCHAR*)text.constData(), SQL_NTS);
    // ODBC 3 answers SQL_NO_DATA for an update or delete that touched no row; that is a success
    // with a count of 0.
    const bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
    SQLLEN n = 0;
    m_rows = rc == SQL_NO_DATA ? 0 : ok && SQL_SUCCEEDED(SQLRowCount(m_direct, &n)) ? qint64(n) : 0;
    if (!ok)
        std::fprintf(stderr, "plain ODBC failed: %s\n%s\n", text.constData(),
                     qPrintable(diagnostic(SQL_HANDLE_STMT, m_direct)));
    // Closes the cursor a query may have left open, so that the kept handle can take the next
    // statement. It comes after the row count and the diagnostic, which are read from the same
    // handle.
    SQLFreeStmt(m_direct, SQL_CLOSE);
    return ok;
}

void FairOdbc::begin()
{
    // ODBC has no call to begin a transaction: with auto-commit off, the next statement opens one,
    // and it lasts until SQLEndTran.
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0);
}

bool FairOdbc::commit()
{
    const bool ok = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT));
    // Set back even when the commit failed, so that later exec() calls are again committed one by
    // one.
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
    return ok;
}

bool FairOdbc::transaction(const QStringList& statements)
{
    begin();
    bool ok = true;
    // After the first failure the remaining statements are skipped, not sent.
    for (const QString& s : statements)
        ok = ok && exec(s);
    if (!ok) {
        // The rollback has to come before auto-commit is turned on again, because that switch
        // commits a transaction still open.
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
        return false;
    }
    return commit();
}

FairOdbc::Prepared::Prepared(FairOdbc& db, const QString& sql)
{
    // The handle belongs to the connection of `db`, so a Prepared must be destroyed before its
    // FairOdbc. A failed prepare is only printed here; the caller meets it as a failing run().
    SQLAllocHandle(SQL_HANDLE_STMT, db.dbc(), &m_stmt);
    const QByteArray text = sql.toUtf8();
    if (!SQL_SUCCEEDED(SQLPrepare(m_stmt, (SQLCHAR*)text.constData(), SQL_NTS)))
        std::fprintf(stderr, "plain ODBC cannot prepare: %s\n%s\n", text.constData(),
                     qPrintable(diagnostic(SQL_HANDLE_STMT, m_stmt)));
}

FairOdbc::Prepared::~Prepared()
{
    SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

bool FairOdbc::Prepared::run(const std::vector<std::string>& values)
{
    // Closes the cursor of an earlier query whose row was never fetched; executing again with it
    // open would be refused.
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    // ODBC reads bound values by address when the statement executes, so they are copied into
    // members. Both vectors have their final size before the first binding, and no address moves
    // afterwards.
    m_bound = values;
    m_lengths.assign(values.size(), 0);
    for (size_t i = 0; i < m_bound.size(); ++i) {
        m_lengths[i] = SQLLEN(m_bound[i].size());
        // The declared size is at least 1, because a VARCHAR parameter of size 0 is not accepted;
        // an empty text is bound with size 1 and length 0. A value cannot be passed as NULL.
        SQLBindParameter(m_stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                         std::max<SQLULEN>(m_bound[i].size(), 1), 0, m_bound[i].data(), m_lengths[i], &m_lengths[i]);
    }
    const SQLRETURN rc = SQLExecute(m_stmt);
    m_rows = 0;
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        std::fprintf(stderr, "plain ODBC execute failed: %s\n", qPrintable(diagnostic(SQL_HANDLE_STMT, m_stmt)));
        return false;
    }
    SQLLEN n = 0;
    if (rc != SQL_NO_DATA && SQL_SUCCEEDED(SQLRowCount(m_stmt, &n)))
        m_rows = n;
    // No result columns means there is no cursor to keep, so the statement is closed at once. For
    // a query it stays open for firstRow().
    SQLSMALLINT cols = 0;
    SQLNumResultCols(m_stmt, &cols);
    if (cols == 0)
        SQLFreeStmt(m_stmt, SQL_CLOSE);
    return true;
}

bool FairOdbc::Prepared::firstRow(std::vector<std::string>& values)
{
    values.clear();
    SQLSMALLINT cols = 0;
    SQLNumResultCols(m_stmt, &cols);
    // No column is bound here, so the fetch only moves to the row, and getData() then takes the
    // values from left to right.
    const bool found = cols > 0 && SQL_SUCCEEDED(SQLFetch(m_stmt));
    if (found) {
        Table t(cols);
        for (SQLSMALLINT c = 0; c < cols; ++c)
            getData(m_stmt, SQLUSMALLINT(c + 1), t);
        for (int c = 0; c < cols; ++c)
            values.emplace_back(t.at(0, c));
    }
    // Closed whether or not a row was found, so another firstRow() needs a new run().
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    return found;
}

// ---------------------------------------------------------------------------
// Set-based SQL.

namespace setwise {

// One text serves both engines, hence the unused parameter. The inner join leaves an order without
// requests untouched, and coalesce turns a sum over nothing but NULLs into 0.
QStringList woCosts(bool)
{
    return {QStringLiteral(
        "update wo set cost_estimated = s.e, cost_labor = s.l, cost_other = s.o, cost_parts = s.p, "
        "cost_tools = s.t, cost_total = s.tt from (select wo.wo_id as id, coalesce(sum(wr.cost_est_total), 0) as e, "
        "coalesce(sum(wr.cost_labor), 0) as l, coalesce(sum(wr.cost_other), 0) as o, "
        "coalesce(sum(wr.cost_parts), 0) as p, coalesce(sum(wr.cost_tools), 0) as t, "
        "coalesce(sum(wr.cost_total), 0) as tt from wo inner join wr on wo.wo_id = wr.wo_id group by wo.wo_id) s "
        "where wo.wo_id = s.id")};
}

QStringList assignedCF(bool pg, int length)
{
    const QString n = QString::number(length);
    // Every code, the last one too, is followed by ", " before the cut to `length`.
    const QString list = pg ? QStringLiteral("left(string_agg(cf_id, ', ') || ', ', %1)").arg(n)
                            : QStringLiteral("substr(group_concat(cf_id, ', ') || ', ', 1, %1)").arg(n);
    // Takes off a separator that ends exactly at the cut: with length 8, "AB, CD, EF, " is cut to
    // "AB, CD, " and becomes "AB, CD". A request without rows in wrcf keeps its old list.
    const QString cut = pg ? QStringLiteral("case when right(l, 2) = ', ' then left(l, -2) else l end")
                           : QStringLiteral("case when substr(l, -2) = ', ' then substr(l, 1, length(l) - 2) else l end");
    return {QStringLiteral("update wr set tvn_assigned_cf = ") + cut + QStringLiteral(" from (select wr_id as id, ")
            + list + QStringLiteral(" as l from wrcf group by wr_id) s where wr.wr_id = s.id")};
}

// The order of the two statements matters: the first picks its lines by `debited`, which the
// second sets. They belong in one transaction, since stock moved without its lines marked would be
// moved again by the next run.
QStringList debitParts(bool)
{
    // The quantity a line holds in reserve: the running figure for method 'F', the estimate for
    // the others.
    const QString r = QStringLiteral("(case when wrpt.tvn_method = 'F' then coalesce(wrpt.qty_running_reserved, 0) "
                                     "else coalesce(wrpt.qty_estimated, 0) end)");
    const QString lines = QStringLiteral(" from wrpt, wr where wr.status in ('S','Can','Com') and wrpt.debited <> 1 "
                                         "and wr.wr_id = wrpt.wr_id");
    // A reserved line gives back its reserve and takes only the difference from stock: with 5
    // reserved and 3 used, qty_on_reserve falls by 5 and qty_on_hand rises by 2. A line not in
    // status R just takes its 3 from stock. Summing per part is needed because an update applies
    // only one joined row to each target row.
    return {QStringLiteral("update pt set qty_on_reserve = pt.qty_on_reserve - d.res, qty_on_hand = pt.qty_on_hand - d.used "
                           "from (select wrpt.part_id as id, sum(case when wrpt.status = 'R' then ")
                + r + QStringLiteral(" else 0 end) as res, sum(coalesce(wrpt.qty_actual, 0) - case when wrpt.status = 'R' then ")
                + r + QStringLiteral(" else 0 end) as used") + lines
                + QStringLiteral(" group by wrpt.part_id) d where pt.part_id = d.id"),
            QStringLiteral("update wrpt set status = 'C', debited = 1, qty_running_reserved = 0 where debited <> 1 "
                           "and wr_id in (select wr_id from wr where status in ('S','Can','Com'))")};
}

} // namespace setwise

// ---------------------------------------------------------------------------
// The native libraries.

NativeSqlite::NativeSqlite(const QString& file)
{
    // Without the create flag a wrong path fails instead of leaving a new, empty database behind.
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite3 cannot open %s\n", qPrintable(file));
        // sqlite3 usually gives a handle even when opening fails, and it must be closed. The null
        // pointer then makes ok() false.
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // Waits up to ten seconds for a lock held by another connection before giving up as busy.
    sqlite3_busy_timeout(m_db, 10000);
}

NativeSqlite::~NativeSqlite()
{
    sqlite3_close(m_db);
}

bool NativeSqlite::read(const QString& sql, Table& out, qint64 maxRows)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(m_db));
        return false;
    }
    const int cols = sqlite3_column_count(st);
    out.clear(cols);
    qint64 rows = 0;
    int rc = SQLITE_ROW;
    // The limit is tested before the step, so no row is fetched in vain. Stopping at the limit
    // leaves `rc` at SQLITE_ROW, as does a maxRows of 0, which is why the end accepts both ROW and
    // DONE.
    while ((maxRows < 0 || rows < maxRows) && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            // The text is asked for before its byte count: the call converts a number to UTF-8
            // text, and the count then refers to that text. A null pointer stands for NULL.
            const unsigned char* v = sqlite3_column_text(st, c);
            if (v)
                out.append(reinterpret_cast<const char*>(v), size_t(sqlite3_column_bytes(st, c)));
            else
                out.appendNull();
        }
        ++rows;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool NativeSqlite::exec(const QString& sql)
{
    char* message = nullptr;
    const bool ok = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "sqlite3: %s\n", message ? message : "");
    // The message is allocated by sqlite3 and must go back to it; freeing null does nothing.
    sqlite3_free(message);
    return ok;
}

NativePq::NativePq(const QString& host, const QString& port, const QString& user, const QString& database)
{
    const QByteArray info = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4").arg(host, port, user, database).toUtf8();
    m_conn = PQconnectdb(info.constData());
    // libpq gives a connection object even for a failed attempt, so the error text is read from it
    // first, then it is released and ok() turns false.
    if (PQstatus(m_conn) != CONNECTION_OK) {
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(m_conn));
        PQfinish(m_conn);
        m_conn = nullptr;
    }
}

NativePq::~NativePq()
{
    if (m_conn)
        PQfinish(m_conn);
}

bool NativePq::read(const QString& sql, Table& out, qint64 maxRows)
{
    // PQexec returns only when the whole result is in memory, so maxRows limits the rows copied
    // into `out`, not those sent by the server.
    PGresult* res = PQexec(m_conn, sql.toUtf8().constData());
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(m_conn));
        PQclear(res);
        return false;
    }
    const int cols = PQnfields(res);
    out.clear(cols);
    const int rows = maxRows < 0 ? PQntuples(res) : int(std::min<qint64>(maxRows, PQntuples(res)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (PQgetisnull(res, r, c))
                out.appendNull();
            else
                out.append(PQgetvalue(res, r, c), size_t(PQgetlength(res, r, c)));
        }
    // The values have been copied into `out`; the pointers from PQgetvalue end with the result.
    PQclear(res);
    return true;
}

bool NativePq::exec(const QString& sql)
{
    PGresult* res = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType s = PQresultStatus(res);
    // A query counts as success too; its rows are dropped with the result.
    const bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(m_conn));
    PQclear(res);
    return ok;
}

} // namespace bench

#pragma once
// What the benchmarks share: interleaved timing of a measured run and its
// baseline, the ratio figures (min, median, max of the per-pair ratios), the
// peak memory of a run, and a plain ODBC connection for the baselines.

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// min, median and max of a list of ratios.
struct Figures {
    double min = 0, median = 0, max = 0;
    static Figures of(std::vector<double> v)
    {
        Figures f;
        if (v.empty())
            return f;
        std::sort(v.begin(), v.end());
        f.min = v.front();
        f.max = v.back();
        const size_t n = v.size();
        f.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        return f;
    }
};

// A whole number from the environment; `fallback` when unset or not above 0.
inline int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

inline double timeMs(const std::function<void()>& run)
{
    QElapsedTimer t;
    t.start();
    run();
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs `pairs` pairs of (measured, baseline), alternating which of the two
// goes first so that a drift of the machine falls on both alike; `prepare`
// runs untimed before every single run. Gives the per-pair ratios
// measured time / baseline time and the median times.
struct PairResult {
    std::vector<double> ratios;
    double measuredMs = 0;  // median
    double baselineMs = 0;  // median
};

inline PairResult interleaved(int pairs, const std::function<void()>& prepare, const std::function<void()>& measured,
                              const std::function<void()>& baseline)
{
    PairResult r;
    std::vector<double> m, b;
    for (int i = 0; i < pairs; ++i) {
        double tm = 0, tb = 0;
        for (int k = 0; k < 2; ++k) {
            const bool measuredNow = (k == 0) == (i % 2 == 0);
            prepare();
            if (measuredNow)
                tm = timeMs(measured);
            else
                tb = timeMs(baseline);
        }
        m.push_back(tm);
        b.push_back(tb);
        r.ratios.push_back(tb > 0 ? tm / tb : 0);
    }
    r.measuredMs = Figures::of(m).median;
    r.baselineMs = Figures::of(b).median;
    return r;
}

// A line "<label>: ratio min/median/max (measured ms, baseline ms)".
inline void report(const QString& label, const PairResult& r, const char* meaning)
{
    const Figures f = Figures::of(r.ratios);
    std::printf("%-44s ratio min %6.2f  median %6.2f  max %6.2f   (median %8.1f ms vs %8.1f ms; %s)\n",
                qPrintable(label), f.min, f.median, f.max, r.measuredMs, r.baselineMs, meaning);
    std::fflush(stdout);
}

// Peak resident memory, in bytes, since the last resetPeak() (Linux).
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
inline qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return 0;
}
inline qint64 peakBytes() { return statusKb("VmHWM:") * 1024; }
inline qint64 residentBytes() { return statusKb("VmRSS:") * 1024; }

// Rows for a benchmark's tables: "insert into <table> select <select> from
// 1..n", the number being i (generate_series on PostgreSQL, a recursive
// common table expression on SQLite).
inline QString generate(bool pg, const QString& table, const QString& select, int n)
{
    if (pg)
        return QStringLiteral("insert into %1 select %2 from generate_series(1, %3) as n(i)").arg(table, select).arg(n);
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %3) "
                          "insert into %1 select %2 from n")
        .arg(table, select)
        .arg(n);
}

// A plain ODBC connection for the baselines, with no layer of ours between.
class Plain {
public:
    explicit Plain(const QString& connect)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        const QByteArray cs = connect.toUtf8();
        m_ok = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, (SQLCHAR*)cs.constData(), SQL_NTS, nullptr, 0, nullptr,
                                              SQL_DRIVER_NOPROMPT));
    }
    ~Plain()
    {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;

    bool ok() const { return m_ok; }
    SQLHDBC dbc() const { return m_dbc; }

    // Runs the statements in one transaction; false (with the driver's text
    // on stderr) when one fails.
    bool transaction(const QStringList& statements)
    {
        SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_OFF, 0);
        bool ok = true;
        for (const QString& s : statements)
            ok = ok && exec(s);
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, ok ? SQL_COMMIT : SQL_ROLLBACK);
        SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, (SQLPOINTER)SQL_AUTOCOMMIT_ON, 0);
        return ok;
    }
    bool exec(const QString& sql)
    {
        SQLHSTMT st = SQL_NULL_HANDLE;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
        const QByteArray text = sql.toUtf8();
        const SQLRETURN rc = SQLExecDirect(st, (SQLCHAR*)text.constData(), SQL_NTS);
        const bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
        if (!ok)
            std::fprintf(stderr, "plain ODBC failed: %s\n%s\n", qPrintable(sql), qPrintable(diagnostic(st)));
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return ok;
    }
    // The fastest natural read: columns bound as wide characters, rows in
    // blocks of 256 (SQL_ATTR_ROW_ARRAY_SIZE), every value appended to one
    // text buffer with its end offset (NULL as empty). Up to maxRows rows
    // (all when negative); gives the number read.
    qint64 fetch(const QString& sql, qint64 maxRows, std::u16string& text, std::vector<qint64>& ends)
    {
        constexpr SQLULEN kBlock = 256;
        constexpr SQLLEN kWidth = 256;  // characters per bound value
        text.clear();
        ends.clear();
        SQLHSTMT st = SQL_NULL_HANDLE;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
        SQLULEN fetched = 0;
        SQLSetStmtAttr(st, SQL_ATTR_ROW_BIND_TYPE, (SQLPOINTER)SQL_BIND_BY_COLUMN, 0);
        SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)kBlock, 0);
        SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        const QByteArray query = sql.toUtf8();
        SQLExecDirect(st, (SQLCHAR*)query.constData(), SQL_NTS);
        SQLSMALLINT cols = 0;
        SQLNumResultCols(st, &cols);
        std::vector<std::vector<SQLWCHAR>> buffers(cols, std::vector<SQLWCHAR>(size_t(kWidth) * kBlock));
        std::vector<std::vector<SQLLEN>> lengths(cols, std::vector<SQLLEN>(kBlock));
        for (SQLSMALLINT c = 0; c < cols; ++c)
            SQLBindCol(st, SQLUSMALLINT(c + 1), SQL_C_WCHAR, buffers[c].data(), kWidth * SQLLEN(sizeof(SQLWCHAR)),
                       lengths[c].data());
        qint64 rows = 0;
        while ((maxRows < 0 || rows < maxRows) && SQL_SUCCEEDED(SQLFetch(st))) {
            for (SQLULEN r = 0; r < fetched; ++r) {
                for (SQLSMALLINT c = 0; c < cols; ++c) {
                    const SQLLEN n = std::min<SQLLEN>(lengths[c][r], (kWidth - 1) * SQLLEN(sizeof(SQLWCHAR)));
                    if (n > 0)
                        text.append(reinterpret_cast<const char16_t*>(buffers[c].data() + r * kWidth),
                                    size_t(n) / sizeof(SQLWCHAR));
                    ends.push_back(qint64(text.size()));
                }
            }
            rows += qint64(fetched);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return maxRows < 0 ? rows : std::min(rows, maxRows);
    }

    static QString diagnostic(SQLHSTMT st)
    {
        SQLCHAR state[6] = {0}, message[1024] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(SQL_HANDLE_STMT, st, 1, state, &native, message, sizeof(message), &length);
        return QString::fromUtf8(reinterpret_cast<const char*>(state)) + QStringLiteral(" ")
            + QString::fromUtf8(reinterpret_cast<const char*>(message));
    }

private:
    SQLHENV m_env = SQL_NULL_HANDLE;
    SQLHDBC m_dbc = SQL_NULL_HANDLE;
    bool m_ok = false;
};

} // namespace bench

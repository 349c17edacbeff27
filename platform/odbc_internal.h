#pragma once
// Helpers of unixODBC's C API shared by the files of the ODBC layer.

#include "platform/odbc.h"
#include "platform/text.h"

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace platform::odbc::detail {

// A text as the driver is given it: UTF-16 units, with every lone
// surrogate (half of a character, from a cut or a broken paste) made U+FFFD
// first. Every statement, bound value, connection string and catalogue name
// reaches the driver through this, so that no such half can change what a
// statement says: the PostgreSQL driver joins a lone high surrogate with the
// unit after it, which swallowed the apostrophe that closed a literal, and
// SQLite's driver refused the whole statement.
class DriverText {
public:
    explicit DriverText(const QString& text) : m_text(wellFormed(text)) {}
    // unixODBC's SQLWCHAR is a 16-bit unit, as QChar is.
    SQLWCHAR* data() const
    {
        static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR must be UTF-16");
        return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(reinterpret_cast<const char16_t*>(m_text.utf16())));
    }
    // The length in units; a null pointer for the empty text where a
    // catalogue call takes that for "any".
    qsizetype size() const { return m_text.size(); }
    SQLWCHAR* patternData() const { return m_text.isEmpty() ? nullptr : data(); }
    SQLLEN bytes() const { return SQLLEN(m_text.size()) * SQLLEN(sizeof(SQLWCHAR)); }

private:
    QString m_text;
};

inline QString fromWide(const SQLWCHAR* s, qsizetype chars)
{
    return QString(reinterpret_cast<const QChar*>(s), chars);
}

inline bool failed(SQLRETURN rc)
{
    return rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA;
}

// The length of a text without its trailing blanks.
inline qsizetype trimmedLength(const char16_t* p, qsizetype n)
{
    while (n > 0 && p[n - 1] == u' ')
        --n;
    return n;
}

// Binds each value as text of no particular type to the statement's
// markers in order: a string is typed by the server from its context as a
// quoted literal is. `texts` and `lengths` hold the bound buffers, which
// must live until the statement has run; the return code of the first
// bind that failed, else SQL_SUCCESS.
SQLRETURN bindTexts(SQLHSTMT st, const QStringList& values, std::vector<DriverText>& texts,
                    std::vector<SQLLEN>& lengths);

// The diagnostic records of a failed call on `handle` (secrets scrubbed);
// one general record when the driver gave none.
Error diagnostics(SQLSMALLINT type, SQLHANDLE handle);

} // namespace platform::odbc::detail

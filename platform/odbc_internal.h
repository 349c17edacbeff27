#pragma once
// Helpers of unixODBC's C API shared by the files of the ODBC layer.

#include "platform/odbc.h"

#include <sql.h>
#include <sqlext.h>

namespace platform::odbc::detail {

inline SQLWCHAR* wide(const QString& s)
{
    // unixODBC's SQLWCHAR is a 16-bit unit, as QChar is.
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR must be UTF-16");
    return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(reinterpret_cast<const char16_t*>(s.utf16())));
}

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

// The diagnostic records of a failed call on `handle` (secrets scrubbed);
// one general record when the driver gave none.
Error diagnostics(SQLSMALLINT type, SQLHANDLE handle);

} // namespace platform::odbc::detail

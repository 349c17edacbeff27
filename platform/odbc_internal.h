#pragma once
// Helpers of unixODBC's C API shared by the files of the ODBC layer.

#include "platform/odbc.h"
#include "platform/text.h"

#include <sql.h>
#include <sqlext.h>

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::odbc::detail {

// A text as the driver is given it: UTF-16 units, with every lone
// surrogate (half of a character, from a cut or a broken paste) made U+FFFD
// and every NUL removed first (platform::wellFormed). Every statement, bound
// value, connection string and catalogue name reaches the driver through
// this (or, on SQLite, a statement as this text in UTF-8), so that neither
// can change what a statement says: the PostgreSQL driver joins a lone high
// surrogate with the unit after it, which swallowed the apostrophe that
// closed a literal, and SQLite's driver refused the whole statement; both
// drivers end a text at a NUL, so that a read failed on an unterminated
// literal and a bound value was stored cut there.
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

// Runs `sql` on `st` (or, with `prepareOnly`, prepares it) as the driver
// takes a statement: in UTF-8 where it takes them so (SQLite, whose driver
// manager would otherwise narrow UTF-16 to the process's character set,
// cutting every character outside it), else as a DriverText.
SQLRETURN sendStatement(SQLHSTMT st, const QString& sql, bool narrow, bool prepareOnly = false);

// Binds each value as text of no particular type to the statement's
// markers in order: a string is typed by the server from its context as a
// quoted literal is. `texts` and `lengths` hold the bound buffers, which
// must live until the statement has run; the return code of the first
// bind that failed, else SQL_SUCCESS.
SQLRETURN bindTexts(SQLHSTMT st, const QStringList& values, std::vector<DriverText>& texts,
                    std::vector<SQLLEN>& lengths);

// Bytes widened to UTF-16 units into `out` (room for n); true when every
// byte was ASCII, so that the units are the text (else the bytes are UTF-8,
// to be decoded again).
inline bool widenAscii(const char* p, qsizetype n, char16_t* out)
{
    qsizetype k = 0;
    unsigned char high = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i seen = zero;
    for (; k + 16 <= n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        seen = _mm_or_si128(seen, v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(v, zero));
    }
    if (k + 8 <= n) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + k));
        seen = _mm_or_si128(seen, v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(v, zero));
        k += 8;
    }
    if (_mm_movemask_epi8(seen) != 0)
        high = 0x80;
#endif
    for (; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(p[k]);
        high |= c;
        out[k] = c;
    }
    return high < 0x80;
}

// The same for at most 16 bytes, with 16 bytes readable at `p` and room for
// 16 units at `out`: all 16 widened at once.
inline bool widenShort(const char* p, qsizetype n, char16_t* out)
{
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
    return (unsigned(_mm_movemask_epi8(v)) & ((1u << n) - 1)) == 0;
#else
    return widenAscii(p, n, out);
#endif
}

// The diagnostic records of a failed call on `handle` (secrets scrubbed);
// one general record when the driver gave none.
Error diagnostics(SQLSMALLINT type, SQLHANDLE handle);

} // namespace platform::odbc::detail

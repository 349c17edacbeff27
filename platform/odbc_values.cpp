// The one conversion of a driver's value to the text the program reads.
#include "platform/odbc_internal.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform::odbc {

// Values.

ValueKind kindOfSqlType(int sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return ValueKind::Integer;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return ValueKind::Decimal;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ValueKind::Float;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return ValueKind::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return ValueKind::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return ValueKind::Timestamp;
    default:
        return ValueKind::Text;
    }
}

namespace {

// The helpers read a value as the driver wrote it, in UTF-16 units or in
// bytes (numbers, dates and times are ASCII either way).
template <class Ch>
constexpr char16_t unit(Ch c)
{
    if constexpr (sizeof(Ch) == 1)
        return char16_t(static_cast<unsigned char>(c));
    else
        return char16_t(c);
}

template <class Ch>
int digits(const Ch* p, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = unit(p[i]);
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss[.f]" (or with "T"), "hh:mm:ss[.f]", "hh:mm".
struct DateTimeParts {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    bool hasDate = false;
    bool hasTime = false;
};

template <class Ch>
bool parseTime(const Ch* p, qsizetype n, DateTimeParts& out)
{
    if (n < 5 || unit(p[2]) != u':')
        return false;
    const int h = digits(p, 2), m = digits(p + 3, 2);
    int sec = 0;
    if (n >= 8) {
        if (unit(p[5]) != u':')
            return false;
        sec = digits(p + 6, 2);
        if (n > 8 && unit(p[8]) != u'.')
            return false;
    } else if (n != 5) {
        return false;
    }
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59)
        return false;
    out.hour = h;
    out.minute = m;
    out.second = sec;
    out.hasTime = true;
    return true;
}

// A day of the Gregorian calendar as QDate takes it (there is no year 0).
constexpr bool validDate(int year, int month, int day)
{
    if (year <= 0 || month < 1 || month > 12 || day < 1)
        return false;
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}
static_assert(validDate(2000, 2, 29) && !validDate(1900, 2, 29) && !validDate(2003, 2, 30) && !validDate(0, 1, 1));

template <class Ch>
bool parseDateTime(const Ch* p, qsizetype n, DateTimeParts& out)
{
    if (n >= 10 && unit(p[4]) == u'-' && unit(p[7]) == u'-') {
        out.year = digits(p, 4);
        out.month = digits(p + 5, 2);
        out.day = digits(p + 8, 2);
        if (!validDate(out.year, out.month, out.day))
            return false;
        out.hasDate = true;
        if (n == 10)
            return true;
        if (unit(p[10]) != u' ' && unit(p[10]) != u'T')
            return false;
        return parseTime(p + 11, n - 11, out);
    }
    return parseTime(p, n, out);
}

// "HH:mm:ss" into `out`; returns 8.
qsizetype writeTime(const DateTimeParts& t, char16_t* out)
{
    const char16_t buf[8] = {char16_t(u'0' + t.hour / 10), char16_t(u'0' + t.hour % 10), u':',
                             char16_t(u'0' + t.minute / 10), char16_t(u'0' + t.minute % 10), u':',
                             char16_t(u'0' + t.second / 10), char16_t(u'0' + t.second % 10)};
    std::copy(buf, buf + 8, out);
    return 8;
}

// Units `p` widened into `out`; -1 when a byte is not ASCII (a text in
// bytes is UTF-8, decoded elsewhere).
template <class Ch>
qsizetype copyUnits(const Ch* p, qsizetype n, char16_t* out)
{
    if constexpr (sizeof(Ch) == 1) {
        return detail::widenAscii(p, n, out) ? n : -1;
    } else {
        std::copy(p, p + n, out);
        return n;
    }
}

// A plain decimal numeral (-digits.digits, at least one digit) of at most
// `maxSignificant` significant digits made canonical into `out` (n + 2
// units), in one pass: trailing zeros of the fraction and a bare point
// dropped, "-0" as "0", a leading point given its zero, anything else as
// written. -1 for any other text. A floating-point numeral of 15 digits or
// fewer reads the same canonical as through a 15-digit formatting.
template <class Ch>
qsizetype plainNumeral(const Ch* p, qsizetype n, int maxSignificant, char16_t* out)
{
    qsizetype i = 0, k = 0;
    if (unit(p[0]) == u'-') {
        out[k++] = u'-';
        i = 1;
    }
    if (i < n && unit(p[i]) == u'.')
        out[k++] = u'0';
    qsizetype point = -1;    // where the point went in `out`
    qsizetype kept = 0;      // the end of `out` without the fraction's trailing zeros
    qsizetype trailing = 0;  // those zeros
    int significant = 0;     // digits from the first that is not 0
    bool digit = false;
    for (; i < n; ++i) {
        const char16_t c = unit(p[i]);
        if (c == u'.') {
            if (point >= 0)
                return -1;
            point = k;
            out[k++] = u'.';
            continue;
        }
        if (c < u'0' || c > u'9')
            return -1;
        digit = true;
        if (c != u'0' || significant > 0)
            ++significant;
        out[k++] = c;
        if (point < 0 || c != u'0') {
            kept = k;
            trailing = 0;
        } else {
            ++trailing;
        }
    }
    if (!digit)
        return -1;
    if (significant == 0) {  // every digit a 0
        out[0] = u'0';
        return 1;
    }
    if (significant - int(trailing) > maxSignificant)
        return -1;
    if (point < 0)
        return k;
    return kept > point + 1 ? kept : point;  // a point with no digit after it goes
}

// The same for a value in bytes, with no branch per character: the bytes
// widened at once, then checked, counted and cut.
qsizetype plainNumeral(const char* p, qsizetype n, int maxSignificant, char16_t* out)
{
    const qsizetype sign = p[0] == '-' ? 1 : 0;
    const bool leadingPoint = sign < n && p[sign] == '.';
    if (!detail::widenAscii(p, n, out + (leadingPoint ? 1 : 0)))
        return -1;
    qsizetype points = 0, others = 0, point = -1;
    for (qsizetype i = sign; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        const bool isPoint = c == '.';
        points += isPoint;
        others += unsigned(c - '0') > 9u;
        point = isPoint ? i : point;
    }
    if (points > 1 || others != points || n - sign - points == 0)
        return -1;
    qsizetype end = n;
    if (point >= 0) {
        while (end > point + 1 && p[end - 1] == '0')
            --end;
        if (end == point + 1)
            --end;  // a point with no digit after it goes
    }
    qsizetype first = sign;  // the first digit that is not 0
    while (first < end && (p[first] == '0' || p[first] == '.'))
        ++first;
    if (first == end) {  // every digit a 0
        out[0] = u'0';
        return 1;
    }
    const qsizetype significant = end - first - (point > first && point < end ? 1 : 0);
    if (significant > maxSignificant)
        return -1;
    if (!leadingPoint)
        return end;
    if (sign)
        out[0] = u'-';
    out[sign] = u'0';
    return end + 1;
}

#if defined(__SSE2__)
// An integer or a plain numeral of at most 16 bytes, with 16 bytes readable
// at `p` and room for 16 units at `out`: widened, checked and cut by masks
// over all 16 bytes at once, as plainNumeral() would. -1: left to the
// general path (a leading point, a number in another form, no number).
qsizetype shortNumber(ValueKind kind, const char* p, qsizetype n, char16_t* out)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
    const unsigned valid = (1u << n) - 1;
    auto mask = [valid](__m128i m) { return unsigned(_mm_movemask_epi8(m)) & valid; };
    if (mask(v) != 0)
        return -1;  // not ASCII
    if (kind == ValueKind::Integer)
        return n;
    const unsigned digits = mask(_mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                               _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1))));
    const unsigned zeros = mask(_mm_cmpeq_epi8(v, _mm_set1_epi8('0')));
    const unsigned points = mask(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
    const unsigned sign = p[0] == '-' ? 1u : 0u;
    if ((valid & ~digits & ~points & ~sign) != 0 || (points & (points - 1)) != 0 || digits == 0
        || (points & (sign << 1 | (sign ^ 1u))) != 0)
        return -1;
    const unsigned nonzero = digits & ~zeros;
    if (nonzero == 0) {  // every digit a 0
        out[0] = u'0';
        return 1;
    }
    const qsizetype first = __builtin_ctz(nonzero);
    const qsizetype last = 31 - __builtin_clz(nonzero);
    const qsizetype point = points ? __builtin_ctz(points) : -1;
    const qsizetype end = point < 0 ? n : last > point ? last + 1 : point;
    const qsizetype significant = end - first - (point > first && point < end ? 1 : 0);
    if (kind == ValueKind::Float && significant > 15)
        return -1;
    return end;
}
#endif

// 15 significant digits, in the C locale.
size_t writeDouble(double value, char* buf, size_t size)
{
    if (value == 0) {
        buf[0] = '0';
        return 1;
    }
    const auto r = std::to_chars(buf, buf + size, value, std::chars_format::general, 15);
    return size_t(r.ptr - buf);
}

// A numeral in another form (an exponent, more digits) through a double,
// into `out` (kNumberLength units); -1 for a text that is no number.
constexpr qsizetype kNumberLength = 40;
template <class Ch>
qsizetype numberThroughDouble(const Ch* p, qsizetype n, char16_t* out)
{
    char narrow[64];
    if (n >= qsizetype(sizeof(narrow)))
        return -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = unit(p[i]);
        if (c >= 0x80)
            return -1;
        narrow[i] = char(c);
    }
    double d = 0;
    const char* begin = narrow + (n > 0 && narrow[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(begin, narrow + n, d);
    if (r.ec != std::errc() || r.ptr != narrow + n || !std::isfinite(d))
        return -1;
    char buf[kNumberLength];
    const size_t written = writeDouble(d, buf, sizeof(buf));
    for (size_t i = 0; i < written; ++i)
        out[i] = char16_t(static_cast<unsigned char>(buf[i]));
    return qsizetype(written);
}

template <class Ch>
qsizetype trimmed(const Ch* p, qsizetype n)
{
    while (n > 0 && unit(p[n - 1]) == u' ')
        --n;
    return n;
}

template <class Ch>
qsizetype convert(ValueKind kind, const Ch* raw, qsizetype length, const DateWriter& dates, char16_t* out,
                  qsizetype capacity, qsizetype readable = 0)
{
    const qsizetype n = trimmed(raw, length);
    if (n == 0)
        return 0;
    if (capacity < n + kConvertSlack)
        return -1;
#if defined(__SSE2__)
    if constexpr (sizeof(Ch) == 1) {
        static_assert(kConvertSlack >= 16);
        if (readable >= 16 && n <= 16
            && (kind == ValueKind::Integer || kind == ValueKind::Decimal || kind == ValueKind::Float))
            if (const qsizetype written = shortNumber(kind, raw, n, out); written >= 0)
                return written;
    }
#else
    Q_UNUSED(readable);
#endif
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::Integer:
        break;
    case ValueKind::Decimal:  // exact: every digit kept
    case ValueKind::Float: {
        const int significant = kind == ValueKind::Decimal ? std::numeric_limits<int>::max() : 15;
        if (const qsizetype written = plainNumeral(raw, n, significant, out); written >= 0)
            return written;
        const qsizetype written = numberThroughDouble(raw, n, out);
        if (written >= 0)
            return written;
        break;  // no number: as stored
    }
    case ValueKind::Date:
    case ValueKind::Time:
    case ValueKind::Timestamp: {
        DateTimeParts dt;
        if (!parseDateTime(raw, n, dt))
            break;  // not a date the drivers write: as stored
        qsizetype len = 0;
        if (dt.hasDate) {
            len = dates.write(dt.year, dt.month, dt.day, out);
            if (len < 0) {  // a format written through QDate
                const QString date = dates.write(dt.year, dt.month, dt.day);
                if (date.size() + 9 > capacity)
                    return -1;
                std::copy(date.utf16(), date.utf16() + date.size(), out);
                len = date.size();
            }
        }
        const bool withTime = dt.hasTime && (kind != ValueKind::Date || !dt.hasDate);
        if (withTime) {
            if (len > 0)
                out[len++] = u' ';
            len += writeTime(dt, out + len);
        }
        return len;
    }
    }
    return copyUnits(raw, n, out);
}

} // namespace

DateWriter::DateWriter(const QString& format) : m_format(format), m_fast(true)
{
    // d, dd, M, MM, yy, yyyy and literal text; anything else goes through QDate.
    for (qsizetype i = 0; i < format.size() && m_fast;) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            QString lit;
            while (j < format.size()) {
                if (format[j] == QLatin1Char('\'')) {
                    if (j + 1 < format.size() && format[j + 1] == QLatin1Char('\'')) {
                        lit += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                lit += format[j++];
            }
            if (j == i + 1 && j < format.size())
                lit = QStringLiteral("'");  // '' is an apostrophe
            m_parts.push_back({Part::Literal, lit});
            i = j + 1;
            continue;
        }
        if (!c.isLetter()) {
            m_parts.push_back({Part::Literal, QString(c)});
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < format.size() && format[j] == c)
            ++j;
        const qsizetype count = j - i;
        Part::Kind k = Part::Literal;
        if (c == QLatin1Char('d') && count <= 2)
            k = count == 1 ? Part::Day : Part::Day2;
        else if (c == QLatin1Char('M') && count <= 2)
            k = count == 1 ? Part::Month : Part::Month2;
        else if (c == QLatin1Char('y') && (count == 2 || count == 4))
            k = count == 2 ? Part::Year2 : Part::Year4;
        else
            m_fast = false;
        m_parts.push_back({k, QString()});
        i = j;
    }
    if (!m_fast)
        return;
    qsizetype n = 0;
    for (const Part& part : m_parts) {
        if (part.kind == Part::Day || part.kind == Part::Month)
            return;  // of varying width
        if (part.kind == Part::Literal) {
            for (QChar c : part.text)
                if (n < kMaxLength)
                    m_pattern[n++] = c.unicode();
        } else {
            if (m_fieldCount == int(std::size(m_fields)))
                return;
            m_fields[m_fieldCount++] = {part.kind, qint8(std::min<qsizetype>(n, kMaxLength - 1))};
            n += part.kind == Part::Year4 ? 4 : 2;
        }
        if (n >= kMaxLength - 4)
            return;  // as long as write() refuses
    }
    m_patternLength = n;
}

qsizetype DateWriter::writeParts(int year, int month, int day, char16_t* out) const
{
    if (!m_fast || year < 0 || year > 9999)
        return -1;
    qsizetype n = 0;
    auto two = [&](int v, bool pad) {
        if (pad || v >= 10)
            out[n++] = char16_t(u'0' + v / 10 % 10);
        out[n++] = char16_t(u'0' + v % 10);
    };
    for (const Part& part : m_parts) {
        switch (part.kind) {
        case Part::Literal:
            for (QChar c : part.text)
                if (n < kMaxLength)
                    out[n++] = c.unicode();
            break;
        case Part::Day: two(day, false); break;
        case Part::Day2: two(day, true); break;
        case Part::Month: two(month, false); break;
        case Part::Month2: two(month, true); break;
        case Part::Year2: two(year % 100, true); break;
        case Part::Year4:
            out[n++] = char16_t(u'0' + year / 1000 % 10);
            out[n++] = char16_t(u'0' + year / 100 % 10);
            two(year % 100, true);
            break;
        }
        if (n >= kMaxLength - 4)
            return -1;
    }
    return n;
}

QString DateWriter::write(int year, int month, int day) const
{
    char16_t buf[kMaxLength];
    const qsizetype n = write(year, month, day, buf);
    if (n < 0)
        return QDate(year, month, day).toString(m_format);
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

QString canonicalDecimal(const QString& text)
{
    return valueToText(ValueKind::Decimal, text, QString());
}

QString formatDouble(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buf[64];
    return QString::fromLatin1(buf, qsizetype(writeDouble(value, buf, sizeof(buf))));
}

qsizetype convertInto(ValueKind kind, const char16_t* raw, qsizetype length, const DateWriter& dates,
                      char16_t* out, qsizetype capacity)
{
    return convert(kind, raw, length, dates, out, capacity);
}

qsizetype convertInto(ValueKind kind, const char* raw, qsizetype length, const DateWriter& dates, char16_t* out,
                      qsizetype capacity, qsizetype readable)
{
    return convert(kind, raw, length, dates, out, capacity, readable);
}

void convertValue(ValueKind kind, const char16_t* raw, qsizetype length, const DateWriter& dates,
                  std::u16string& out)
{
    // Only a date in a format written through QDate can be longer than the
    // slack; it is bounded, and the room grows until it fits.
    for (qsizetype capacity = length + kConvertSlack;; capacity *= 2) {
        out.resize(size_t(capacity));
        const qsizetype n = convert(kind, raw, length, dates, out.data(), capacity);
        if (n >= 0) {
            out.resize(size_t(n));
            return;
        }
    }
}

QString valueToText(ValueKind kind, const QString& raw, const QString& dateFormat)
{
    std::u16string out;
    convertValue(kind, reinterpret_cast<const char16_t*>(raw.utf16()), raw.size(), DateWriter(dateFormat), out);
    return QString(reinterpret_cast<const QChar*>(out.data()), qsizetype(out.size()));
}


} // namespace platform::odbc

// The one conversion of a driver's value to the text the program reads.
#include "platform/odbc_internal.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform::odbc {

using detail::trimmedLength;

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

int digits(const char16_t* p, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = p[i];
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

bool parseTime(const char16_t* p, qsizetype n, DateTimeParts& out)
{
    if (n < 5 || p[2] != u':')
        return false;
    const int h = digits(p, 2), m = digits(p + 3, 2);
    int sec = 0;
    if (n >= 8) {
        if (p[5] != u':')
            return false;
        sec = digits(p + 6, 2);
        if (n > 8 && p[8] != u'.')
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

bool parseDateTime(const char16_t* p, qsizetype n, DateTimeParts& out)
{
    if (n >= 10 && p[4] == u'-' && p[7] == u'-') {
        out.year = digits(p, 4);
        out.month = digits(p + 5, 2);
        out.day = digits(p + 8, 2);
        if (out.year < 0 || out.month < 0 || out.day < 0 || !QDate::isValid(out.year, out.month, out.day))
            return false;
        out.hasDate = true;
        if (n == 10)
            return true;
        if (p[10] != u' ' && p[10] != u'T')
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

// A plain decimal numeral made canonical into `out`: trailing zeros of the
// fraction and a bare point dropped, "-0" as "0", a leading point given its
// zero.
void canonicalNumeral(const char16_t* p, qsizetype n, std::u16string& out)
{
    qsizetype dot = -1;
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] == u'.') {
            dot = i;
            break;
        }
    if (dot >= 0) {
        while (n > dot + 1 && p[n - 1] == u'0')
            --n;
        if (n == dot + 1)
            --n;
    }
    const bool negative = n > 0 && p[0] == u'-';
    const qsizetype body = negative ? 1 : 0;
    bool allZero = n > body;
    for (qsizetype i = body; i < n && allZero; ++i)
        allZero = p[i] == u'0' || p[i] == u'.';
    if (allZero) {
        out.assign(u"0");
        return;
    }
    if (n > body && p[body] == u'.') {
        out.assign(negative ? u"-0" : u"0");
        out.append(p + body, size_t(n - body));
        return;
    }
    out.assign(p, size_t(n));
}

// True for a plain numeral (-digits.digits) of at most `maxSignificant`
// significant digits. A floating-point numeral of 15 digits or fewer reads the
// same canonical as through a 15-digit formatting.
bool isPlainNumeral(const char16_t* p, qsizetype n, int maxSignificant)
{
    qsizetype i = (n > 0 && p[0] == u'-') ? 1 : 0;
    int significant = 0;
    bool leading = true, seenDigit = false, seenPoint = false;
    for (; i < n; ++i) {
        const char16_t c = p[i];
        if (c == u'.') {
            if (seenPoint)
                return false;
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return false;
        seenDigit = true;
        if (leading && c == u'0')
            continue;
        leading = false;
        ++significant;
    }
    // Trailing zeros of the fraction do not count.
    if (seenPoint)
        for (qsizetype k = n - 1; k >= 0 && p[k] == u'0' && significant > 0; --k)
            --significant;
    return seenDigit && significant <= maxSignificant;
}

void appendAscii(std::u16string& out, const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out.push_back(char16_t(static_cast<unsigned char>(p[i])));
}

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

// A numeral in another form (an exponent, more digits): through a double;
// a text that is no number stays as it is.
void numberThroughDouble(const char16_t* p, qsizetype n, std::u16string& out)
{
    char narrow[64];
    bool ascii = n < qsizetype(sizeof(narrow));
    for (qsizetype i = 0; ascii && i < n; ++i) {
        ascii = p[i] < 0x80;
        narrow[i] = char(p[i]);
    }
    double d = 0;
    const char* begin = narrow + (ascii && n > 0 && narrow[0] == '+' ? 1 : 0);
    if (ascii) {
        const auto r = std::from_chars(begin, narrow + n, d);
        if (r.ec == std::errc() && r.ptr == narrow + n && std::isfinite(d)) {
            char buf[64];
            out.clear();
            appendAscii(out, buf, writeDouble(d, buf, sizeof(buf)));
            return;
        }
    }
    out.assign(p, size_t(n));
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
}

qsizetype DateWriter::write(int year, int month, int day, char16_t* out) const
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

void convertValue(ValueKind kind, const char16_t* raw, qsizetype length, const DateWriter& dates,
                  std::u16string& out)
{
    const qsizetype n = trimmedLength(raw, length);
    if (n == 0) {
        out.clear();
        return;
    }
    switch (kind) {
    case ValueKind::Text:
    case ValueKind::Integer:
        break;
    case ValueKind::Decimal:  // exact: every digit kept
        if (isPlainNumeral(raw, n, std::numeric_limits<int>::max()))
            canonicalNumeral(raw, n, out);
        else
            numberThroughDouble(raw, n, out);
        return;
    case ValueKind::Float:
        if (isPlainNumeral(raw, n, 15))
            canonicalNumeral(raw, n, out);
        else
            numberThroughDouble(raw, n, out);
        return;
    case ValueKind::Date:
    case ValueKind::Time:
    case ValueKind::Timestamp: {
        DateTimeParts dt;
        if (!parseDateTime(raw, n, dt))
            break;  // not a date the drivers write: as stored
        char16_t buf[DateWriter::kMaxLength + 9];
        qsizetype len = 0;
        out.clear();
        if (dt.hasDate) {
            len = dates.write(dt.year, dt.month, dt.day, buf);
            if (len < 0) {  // a format written through QDate
                const QString date = dates.write(dt.year, dt.month, dt.day);
                out.assign(reinterpret_cast<const char16_t*>(date.utf16()), size_t(date.size()));
                len = 0;
            }
        }
        const bool withTime = dt.hasTime && (kind != ValueKind::Date || !dt.hasDate);
        if (withTime) {
            if (len > 0 || !out.empty())
                buf[len++] = u' ';
            len += writeTime(dt, buf + len);
        }
        out.append(buf, size_t(len));
        return;
    }
    }
    out.assign(raw, size_t(n));
}

QString valueToText(ValueKind kind, const QString& raw, const QString& dateFormat)
{
    std::u16string out;
    convertValue(kind, reinterpret_cast<const char16_t*>(raw.utf16()), raw.size(), DateWriter(dateFormat), out);
    return QString(reinterpret_cast<const QChar*>(out.data()), qsizetype(out.size()));
}


} // namespace platform::odbc

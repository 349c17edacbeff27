/*
 * Runs SQL over ODBC and turns the result values into text in one canonical form.
 * Connection::open() connects on a shared environment; ResultReader::open() executes a statement,
 * describes its columns and binds them where the driver allows, and fetch() sends each row through
 * readRow() into a CellStore. Snapshot::open() drives that path to the last row and keeps the
 * cells and columns. ColumnSet finds columns by name, working out their tables from the SQL text
 * when the driver names none. Failures travel as Error records, which daoErrorNumber() maps to the
 * old numbers.
 */
#include "platform/odbc.h"

#include "platform/regional.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace platform::odbc {

// ---------------------------------------------------------------------------
// Small helpers of the C API.

namespace {

// The pointer refers to the string's own buffer, so `s` must outlive the ODBC call and stay
// unchanged during it. The const is cast away because the ODBC prototypes take input text as
// non-const.
SQLWCHAR* wide(const QString& s)
{
    // unixODBC's SQLWCHAR is a 16-bit unit, as QChar is.
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR must be UTF-16");
    return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(reinterpret_cast<const char16_t*>(s.utf16())));
}

// Copies the units, so the caller's stack buffer may go. `chars` counts UTF-16 units; callers
// whose ODBC call reports bytes halve the length first.
QString fromWide(const SQLWCHAR* s, qsizetype chars)
{
    return QString(reinterpret_cast<const QChar*>(s), chars);
}

// Reads the records that the last call left on `handle`, at most 20. It has to run before another
// call on the same handle, which would replace them, and before the handle is freed. The result
// holds at least one record, a general HY000 one when the driver gives nothing.
Error diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    Error e;
    for (SQLSMALLINT i = 1; i <= 20; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR msg[2048];
        SQLSMALLINT len = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, msg,
                                            SQLSMALLINT(std::size(msg)), &len);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        Diagnostic d;
        d.sqlState = fromWide(state, 5);
        d.nativeError = native;
        // For a cut-off message `len` is the full length, not what was stored: a text of 3000
        // units reports 3000 while the buffer holds 2047 and the terminator.
        len = std::clamp<SQLSMALLINT>(len, 0, SQLSMALLINT(std::size(msg) - 1));
        // Driver messages enter the program here, so a PWD value is masked before Error::text()
        // can show it.
        d.message = scrubSecrets(fromWide(msg, len).trimmed());
        e.records << d;
    }
    if (e.records.isEmpty())
        e.records << Diagnostic{QStringLiteral("HY000"), 0, QStringLiteral("The database call failed.")};
    return e;
}

// SQL_NO_DATA is an outcome, not an error: a fetch past the last row or an update that touches no
// row gives it. Callers to whom it matters test for it themselves.
bool failed(SQLRETURN rc)
{
    return rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA;
}

} // namespace

QString Error::text() const
{
    QStringList lines;
    for (const Diagnostic& d : records)
        lines << d.message;
    return lines.join(QLatin1Char('\n'));
}

// The native number is 0, which no row of kErrorRules asks for, so daoErrorNumber() picks the row
// by SQLSTATE alone.
Error Error::local(const QString& sqlState, const QString& message)
{
    Error e;
    e.records << Diagnostic{sqlState, 0, message};
    return e;
}

// ---------------------------------------------------------------------------
// The table of old error numbers.

namespace {

// One row gives a number for each kind of operation, as the same condition can mean different
// things to a connect, a query and a statement. The row that matches anything has to stay last, or
// the rows behind it would never be reached.
struct ErrorRule {
    const char* sqlState;  // exact SQLSTATE; "" matches any
    int native;            // SQLite's primary result code; -1 matches any
    qint32 connect;
    qint32 query;
    qint32 statement;      // also the commit
};

// First matching row wins.
constexpr ErrorRule kErrorRules[] = {
    // The database (file) cannot be opened: SQLite's "unable to open" and
    // servers that report a missing database in its own class.
    {"HY000", 14, dao::CannotOpen, dao::CallFailed, dao::CallFailed},
    {"3D000", -1, dao::CannotOpen, dao::CallFailed, dao::CallFailed},
    // Blocked by someone else: a busy or locked SQLite file, a PostgreSQL
    // serialization failure, deadlock, lock or statement timeout, an ODBC
    // timeout. A query is tried once more; a statement shows the update box.
    {"HY000", 5, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"HY000", 6, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"40001", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"40P01", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"55P03", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"57014", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"HYT00", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    {"HYT01", -1, dao::ConnectFailed, dao::Transient, dao::UpdateFailed},
    // No open connection at all (this layer's own report).
    {"08003", -1, dao::ConnectFailed, dao::NoObject, dao::NoObject},
    // Everything else the driver or the server reports.
    {"", -1, dao::ConnectFailed, dao::CallFailed, dao::CallFailed},
};

} // namespace

// Returns the number for `op` from the first row whose SQLSTATE and native code both fit. HY000
// with native code 261 is cut to 261 & 0xff = 5 and meets the busy row: Transient for a query,
// UpdateFailed for a statement or a commit.
qint32 daoErrorNumber(Operation op, const QString& sqlState, qint32 nativeError)
{
    const int primary = nativeError & 0xff;  // SQLite's extended codes keep it in the low byte
    for (const ErrorRule& r : kErrorRules) {
        if (r.sqlState[0] && sqlState != QLatin1String(r.sqlState))
            continue;
        if (r.native >= 0 && primary != r.native)
            continue;
        switch (op) {
        case Operation::Connect: return r.connect;
        case Operation::Query: return r.query;
        case Operation::Statement:
        case Operation::Commit: return r.statement;
        }
    }
    // Reached only with an `op` outside the cases above, since the last row fits every error.
    return dao::CallFailed;
}

// Replaces the value after PWD= by three asterisks and keeps the key. `UID=a;PWD={x;}}y};DB=b`
// becomes `UID=a;PWD=***;DB=b`: the braced form is tried first, because a match up to the next
// semicolon would stop inside the braces. The closing brace is optional, so that a text cut off in
// mid-value is masked to its end.
QString scrubSecrets(const QString& text)
{
    if (!text.contains(QLatin1String("pwd"), Qt::CaseInsensitive))
        return text;
    static const QRegularExpression re(QStringLiteral(R"((PWD\s*=\s*)(\{(?:[^}]|\}\})*\}?|[^;]*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1***"));
    return out;
}

// Puts braces round a value only where the connection string needs them: for a semicolon, a brace,
// an equals sign or white space at either end. `a;b}c` becomes `{a;b}}c}`; the doubled brace keeps
// the value from ending early, and scrubSecrets() reads the same form.
QString connectValue(const QString& value)
{
    const bool needs = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{'))
        || value.contains(QLatin1Char('}')) || value.contains(QLatin1Char('='))
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needs)
        return value;
    QString v = value;
    v.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

// ---------------------------------------------------------------------------
// Values.

ValueKind kindOfSqlType(int sqlType)
{
    // Takes the ODBC 3 codes for dates and times as well as the older ones, as a driver may report
    // either. Types not listed become Text, which leaves the value as it is but for trailing
    // blanks.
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

// Cuts blanks at the end only, as CHAR columns are padded to their width. A value of nothing but
// blanks gives 0 and is stored as an empty cell, just like NULL.
qsizetype trimmedLength(const char16_t* p, qsizetype n)
{
    while (n > 0 && p[n - 1] == u' ')
        --n;
    return n;
}

// Returns -1 on a character that is no digit, which the range checks of the callers turn into a
// refusal. They ask for 2 or 4 digits, so the int cannot overflow.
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
    // The fields may be half filled when parsing fails, so they count only after parseDateTime()
    // returned true; `hasDate` and `hasTime` then tell which halves were there.
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    bool hasDate = false;
    bool hasTime = false;
};

// Takes exactly 5 units, exactly 8, or 8 followed by a point. `14:07:09.123` gives 14, 7 and 9;
// the fraction is dropped without a look at its digits, and lengths 6 and 7 are refused. Second 60
// is refused too, so convertValue() keeps such a value as stored.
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

// Knows a date by the dashes at positions 4 and 7. In `2024-03-05T14:07:09` the date takes units 0
// to 9, unit 10 is the separator and parseTime() gets the 8 units from 11 on. A good date with a
// bad time fails as a whole.
bool parseDateTime(const char16_t* p, qsizetype n, DateTimeParts& out)
{
    if (n >= 10 && p[4] == u'-' && p[7] == u'-') {
        out.year = digits(p, 4);
        out.month = digits(p + 5, 2);
        out.day = digits(p + 8, 2);
        // QDate::isValid() refuses days that the month lacks, such as 2023-02-29.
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

// A plain decimal numeral made canonical: trailing zeros of the fraction and
// a bare point dropped, "-0" as "0", a leading point given its zero.
// A plain decimal numeral made canonical into `out`: trailing zeros of the
// fraction and a bare point dropped, "-0" as "0", a leading point given its
// zero.
void canonicalNumeral(const char16_t* p, qsizetype n, std::u16string& out)
{
    // Expects a text that isPlainNumeral() accepted. `-12.500` becomes `-12.5`, `7.00` loses its
    // zeros and then the point, and `-0.00` is cut to `-0` and ends as `0`. The zeros of `100`
    // stay, because cutting needs a point.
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
    // `-.5` becomes `-0.5`: the sign goes out together with the zero, and the copy starts at the
    // point.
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
    // `0.001230` counts as 3: zeros before the first other digit are skipped, the digits 1, 2, 3
    // and 0 make 4, and the last zero is taken off again. An exponent, a plus sign, a second point
    // or a text without digits gives false, which sends the value to numberThroughDouble().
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
    // Catches negative zero as well, which std::to_chars() would write as `-0`.
    if (value == 0) {
        buf[0] = '0';
        return 1;
    }
    // The general form drops trailing zeros, so the double nearest to 0.1 + 0.2 comes out as
    // `0.3`. No terminator is written; callers need the returned length.
    const auto r = std::to_chars(buf, buf + size, value, std::chars_format::general, 15);
    return size_t(r.ptr - buf);
}

// A numeral in another form (an exponent, more digits): through a double;
// a text that is no number stays as it is.
void numberThroughDouble(const char16_t* p, qsizetype n, std::u16string& out)
{
    // `1.5E+3` is copied to bytes, read as 1500 and written as `1500`. Texts of 64 units or more
    // do not fit and stay as they are.
    char narrow[64];
    bool ascii = n < qsizetype(sizeof(narrow));
    for (qsizetype i = 0; ascii && i < n; ++i) {
        ascii = p[i] < 0x80;
        narrow[i] = char(p[i]);
    }
    double d = 0;
    // std::from_chars() accepts no leading plus sign, so it is stepped over.
    const char* begin = narrow + (ascii && n > 0 && narrow[0] == '+' ? 1 : 0);
    if (ascii) {
        const auto r = std::from_chars(begin, narrow + n, d);
        // The number must take up the whole text and be finite; `12abc` and `inf` are therefore
        // kept as written.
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

// Splits the format once, so that write() only walks the parts for each value. `dd.MM.yyyy`
// becomes Day2, a point, Month2, a point and Year4. A letter run such as `dddd` or `yyy` clears
// `m_fast` and ends the loop; write() then declines before it looks at the parts.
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
                    // A doubled apostrophe inside quotes stands for one and does not close them:
                    // `'o''clock'` gives o'clock.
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
            // Steps past the closing quote. An unclosed quote has taken the rest of the format,
            // and the loop ends here.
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

// Writes into `out`, which needs room for kMaxLength units, and returns the length, or -1 when
// QDate has to do the work: for a format that is not fast, a year outside 0 to 9999 or a text that
// gets too long. `d.M.yy` with 2024, 3 and 5 gives `5.3.24`. Whether the day exists is not checked
// here.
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
        // A part other than a literal writes at most four units, so more than four must be free
        // before the next one starts. Literals check the bound themselves, unit by unit.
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
    // The Decimal branch does not consult the date writer, so the format passed here has no
    // effect. `1.50` gives `1.5`, and a text that is no number comes back with only its trailing
    // blanks cut.
    return valueToText(ValueKind::Decimal, text, QString());
}

QString formatDouble(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buf[64];
    return QString::fromLatin1(buf, qsizetype(writeDouble(value, buf, sizeof(buf))));
}

// Turns the raw text of a driver into the text of a cell. `out` is overwritten and can be reused
// from call to call to save allocations; `raw` must not point into it, as some branches write to
// `out` while they still read `raw`. Branches that return have filled `out`; those that break
// reach the last line, which copies the text as stored, without trailing blanks.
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
        // `0.30000000000000004` has 17 significant digits, so it goes through a double and becomes
        // `0.3`. Shorter numerals skip that detour.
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
        // The nine extra units are a blank and the eight of writeTime().
        char16_t buf[DateWriter::kMaxLength + 9];
        qsizetype len = 0;
        out.clear();
        if (dt.hasDate) {
            len = dates.write(dt.year, dt.month, dt.day, buf);
            if (len < 0) {  // a format written through QDate
                const QString date = dates.write(dt.year, dt.month, dt.day);
                out.assign(reinterpret_cast<const char16_t*>(date.utf16()), size_t(date.size()));
                // The date is already in `out`, so `buf` starts afresh and carries just the blank
                // and the time.
                len = 0;
            }
        }
        // A Date column drops a time stored with the date: `2024-03-05 00:00:00` gives the date
        // alone, while a Timestamp column keeps the time, midnight included. A Date column that
        // holds only a time still shows it, as the cell would otherwise come out empty.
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
    // Splits the date format anew on each call. Code that converts many values keeps one
    // DateWriter and calls convertValue() itself, as ResultReader does.
    convertValue(kind, reinterpret_cast<const char16_t*>(raw.utf16()), raw.size(), DateWriter(dateFormat), out);
    return QString(reinterpret_cast<const QChar*>(out.data()), qsizetype(out.size()));
}

// ---------------------------------------------------------------------------
// Cells.

void CellStore::clear()
{
    m_blocks.clear();
    m_long.clear();
    m_refs.clear();
    // Marks the current block as full, so that the next cell with text allocates a new one.
    m_used = kBlock;
}

void CellStore::reserve(qint64 cells, qint64 chars)
{
    Q_UNUSED(chars);
    m_refs.reserve(size_t(cells));
}

// Packs short cells one after another into blocks and gives long ones a string of their own. A
// reference holds the running offset above the low 24 bits and the length in them: with blocks of
// 1000 units, 5 units at position 20 of the third block would be 2020 << 24 | 5. A cell does not
// span two blocks, so kLongCell may exceed neither kBlock nor what 24 bits can hold.
void CellStore::append(const char16_t* p, qsizetype n)
{
    if (n > kLongCell) {
        m_refs.push_back(kLongFlag | quint64(m_long.size()));
        m_long.push_back(QString(reinterpret_cast<const QChar*>(p), n));
        return;
    }
    if (m_used + n > kBlock) {
        m_blocks.push_back(std::make_unique<char16_t[]>(size_t(kBlock)));
        m_used = 0;
    }
    // With no block yet and `m_used` equal to kBlock, the unsigned arithmetic wraps round to 0.
    // Only an empty cell gets here in that state, and for it view() looks at the length alone.
    const quint64 begin = quint64(m_blocks.size() - 1) * quint64(kBlock) + quint64(m_used);
    if (n > 0)
        std::copy(p, p + n, m_blocks.back().get() + m_used);
    m_used += n;
    m_refs.push_back(begin << 24 | quint64(n));
}

// The view points into a block or a long string and stays usable while more cells are appended,
// since neither kind of text moves; clear() ends that. `i` is not checked. An empty cell gives a
// null view, whether it came from NULL or from an empty text.
QStringView CellStore::view(qint64 i) const
{
    const quint64 ref = m_refs[size_t(i)];
    if (ref & kLongFlag)
        return QStringView(m_long[size_t(ref & ~kLongFlag)]);
    const qsizetype n = qsizetype(ref & 0xFFFFFF);
    if (n == 0)
        return QStringView();
    const quint64 begin = ref >> 24;
    return QStringView(m_blocks[size_t(begin / quint64(kBlock))].get() + begin % quint64(kBlock), n);
}

QString CellStore::at(qint64 i) const
{
    return view(i).toString();
}

// ---------------------------------------------------------------------------
// Environment and connection.

class Environment {
public:
    // ODBC wants the version set before a connection handle is allocated. Version 3 also decides
    // which SQLSTATEs and type codes the driver manager reports, and the code here compares with
    // those. If the allocation fails, the handle stays null, which Connection::open() tests.
    Environment()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        if (m_env)
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Environment()
    {
        if (m_env)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    SQLHENV handle() const { return m_env; }

    // One environment while anything uses it.
    static std::shared_ptr<Environment> shared()
    {
        // The weak pointer lets the environment go with its last user; a later call then makes a
        // new one. The lock covers both the test and the replacement, or two threads could each
        // create one.
        static std::mutex mutex;
        static std::weak_ptr<Environment> current;
        std::lock_guard<std::mutex> lock(mutex);
        auto env = current.lock();
        if (!env) {
            env = std::make_shared<Environment>();
            current = env;
        }
        return env;
    }

private:
    SQLHENV m_env = SQL_NULL_HANDLE;
};

// Returns null with `error` filled on failure. The destructor disconnects and frees whatever it
// finds in `m_dbc`, so an early return must leave that null or connected.
std::shared_ptr<Connection> Connection::open(const QString& connectString, Error& error)
{
    error.clear();
    std::shared_ptr<Connection> c(new Connection);
    c->m_env = Environment::shared();
    if (!c->m_env->handle()) {
        error = Error::local(QStringLiteral("HY001"), QStringLiteral("The ODBC environment could not be created."));
        return nullptr;
    }
    SQLHDBC dbc = SQL_NULL_HANDLE;
    if (failed(SQLAllocHandle(SQL_HANDLE_DBC, c->m_env->handle(), &dbc))) {
        // A failed allocation yields no new handle to ask, so the records are on the parent, here
        // the environment.
        error = diagnostics(SQL_HANDLE_ENV, c->m_env->handle());
        return nullptr;
    }
    c->m_dbc = dbc;
    const QString cs = connectString;
    SQLWCHAR out[1024];
    SQLSMALLINT outLen = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, wide(cs), SQLSMALLINT(cs.size()), out,
                                           SQLSMALLINT(std::size(out)), &outLen, SQL_DRIVER_NOPROMPT);
    if (failed(rc)) {
        // The records vanish with the handle, so they are read before it is freed. Clearing
        // `m_dbc` then keeps the destructor from freeing it a second time.
        error = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        c->m_dbc = nullptr;
        return nullptr;
    }
    SQLWCHAR name[128] = {};
    SQLSMALLINT nameLen = 0;
    // SQLGetInfoW() reports the length in bytes: `SQLite` comes back as 12, which is halved to 6
    // units.
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof(name), &nameLen)))
        c->m_dbmsName = fromWide(name, std::clamp<SQLSMALLINT>(nameLen / 2, 0, 127));
    // SQLite's driver hands texts as UTF-8 when asked for characters, which
    // spares it a conversion per value; other drivers convert to the
    // process's locale, so they are asked for UTF-16.
    c->m_charIsUtf8 = c->m_dbmsName == QLatin1String("SQLite");
    SQLUINTEGER ext = 0;
    // Reading a bound column again with SQLGetData() takes both abilities: one permits columns at
    // or before the last bound one, the other permits bound columns as such. With only one of
    // them, ResultReader binds nothing.
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_GETDATA_EXTENSIONS, &ext, sizeof(ext), nullptr)))
        c->m_getDataAnyColumn = (ext & SQL_GD_ANY_COLUMN) && (ext & SQL_GD_BOUND);
    return c;
}

// Children go before their parent: first the statement, then the connection. The environment is
// held by a member, released only after this body, so it outlives both.
Connection::~Connection()
{
    if (m_direct)
        SQLFreeHandle(SQL_HANDLE_STMT, m_direct);
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
}

// Uses one statement handle for all its calls, made on first use. It is closed after each run,
// after a failure too, so that the next SQLExecDirectW() meets no open cursor. An update that
// touches no row counts as success, because failed() lets SQL_NO_DATA pass.
bool Connection::execute(const QString& sql, Error& error)
{
    error.clear();
    if (!m_direct) {
        SQLHSTMT st = SQL_NULL_HANDLE;
        if (failed(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st))) {
            error = diagnostics(SQL_HANDLE_DBC, m_dbc);
            return false;
        }
        m_direct = st;
    }
    const SQLRETURN rc = SQLExecDirectW(m_direct, wide(sql), SQLINTEGER(sql.size()));
    if (failed(rc)) {
        // Taken before SQLFreeStmt(), which would replace the records with its own.
        error = diagnostics(SQL_HANDLE_STMT, m_direct);
        SQLFreeStmt(m_direct, SQL_CLOSE);
        return false;
    }
    SQLFreeStmt(m_direct, SQL_CLOSE);  // a result nobody reads is dropped
    return true;
}

// Commits the work of all statements on this connection, not only that of execute(). Depending on
// the driver, this may also close cursors that a ResultReader still has open.
bool Connection::commit(Error& error)
{
    error.clear();
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
    if (failed(rc)) {
        error = diagnostics(SQL_HANDLE_DBC, m_dbc);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Column names.

namespace {

// Decides for findKeyword() where a word ends: as `_` belongs to a word, `from_date` does not pass
// for `from`.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// The text with quoted literals blanked and every character kept in place,
// so that keywords are found only outside them.
QString blankLiterals(const QString& sql)
{
    // The quote marks themselves stay. A doubled quote inside a literal toggles the state twice
    // and so leaves it as it was.
    QString s = sql;
    bool inQuote = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            s[i] = QLatin1Char(' ');
    }
    return s;
}

// Position of a keyword as a whole word at parenthesis depth 0, from `from`.
qsizetype findKeyword(const QString& s, const QString& word, qsizetype from)
{
    // Depth counts from 0 at `from`, so the search has to start outside parentheses. In `a,
    // (select max(x) from t) from u` the inner `from` lies at depth 1 and is passed over; the
    // outer one is returned.
    int depth = 0;
    for (qsizetype i = from; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (i == 0 || !isIdentChar(s[i - 1]))
                 && s.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
                 && (i + word.size() >= s.size() || !isIdentChar(s[i + word.size()])))
            return i;
    }
    return -1;
}

// Commas inside parentheses do not split: `a, max(b, c), d` gives three items. The text after the
// last comma is always added, so an empty input gives one empty item.
QStringList splitTopLevel(const QString& s)
{
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('('))
            ++depth;
        else if (s[i] == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && s[i] == QLatin1Char(',')) {
            parts << s.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    parts << s.mid(start).trimmed();
    return parts;
}

struct SqlShape {
    QStringList selectItems;
    QStringList tables;               // lower case, in FROM order
    QHash<QString, QString> aliases;  // lower-case alias -> lower-case table
};

// A light reading of one SELECT, not a full parser: the select list and the FROM clause are cut
// out by keyword, then the words of FROM are sorted into tables and aliases. `from orders o join
// customer as c on o.cid = c.id` gives the tables orders and customer, with o and c as their
// aliases. Without SELECT or FROM the shape stays empty.
SqlShape parseShape(const QString& sql)
{
    SqlShape shape;
    const QString s = blankLiterals(sql);
    const qsizetype sel = findKeyword(s, QStringLiteral("select"), 0);
    if (sel < 0)
        return shape;
    const qsizetype from = findKeyword(s, QStringLiteral("from"), sel + 6);
    if (from < 0)
        return shape;
    QString list = s.mid(sel + 6, from - sel - 6).trimmed();
    if (list.startsWith(QLatin1String("distinct "), Qt::CaseInsensitive))
        list = list.mid(9);
    shape.selectItems = splitTopLevel(list);
    qsizetype end = s.size();
    for (const char* kw : {"where", "group", "order", "having", "union", "limit"}) {
        const qsizetype k = findKeyword(s, QLatin1String(kw), from + 4);
        // Each keyword is searched for by itself, so the nearest one ends the clause, whatever
        // their order in the list.
        if (k >= 0)
            end = std::min(end, k);
    }
    QString fromClause = s.mid(from + 4, end - from - 4);
    fromClause.replace(QLatin1Char('('), QLatin1Char(' ')).replace(QLatin1Char(')'), QLatin1Char(' '));
    // Spaced out, `a,b` falls into three words, and the comma then announces a table just as
    // `join` does.
    fromClause.replace(QLatin1Char(','), QLatin1String(" , "));
    static const QStringList keywords = {QStringLiteral("inner"), QStringLiteral("left"), QStringLiteral("right"),
        QStringLiteral("full"), QStringLiteral("outer"), QStringLiteral("cross"), QStringLiteral("join"),
        QStringLiteral("on"), QStringLiteral("natural"), QStringLiteral("using"), QStringLiteral(",")};
    const QStringList words = fromClause.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // `expectTable` makes the next plain word a table, `inCondition` skips words up to the next
    // join or comma, and `lastTable` is the table that may still get an alias.
    bool expectTable = true;
    bool inCondition = false;
    QString lastTable;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString w = words[i].toLower();
        if (w == QLatin1String("join") || w == QLatin1String(",")) {
            expectTable = true;
            inCondition = false;
            continue;
        }
        if (w == QLatin1String("on") || w == QLatin1String("using")) {
            inCondition = true;
            continue;
        }
        if (inCondition || keywords.contains(w))
            continue;
        if (expectTable) {
            lastTable = w;
            shape.tables << w;
            expectTable = false;
            continue;
        }
        if (w == QLatin1String("as"))
            continue;
        if (!lastTable.isEmpty()) {
            shape.aliases.insert(w, lastTable);
            // Only the first word after a table can be its alias; further words find no table
            // waiting.
            lastTable.clear();
        }
    }
    return shape;
}

QString lastSegment(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

// When the driver names no table for any column, the tables come from the
// statement itself: a single table in FROM, or "t.col" and "t.*" items of the
// select list taken in order.
void inferTables(QVector<Column>& columns, const QString& sql)
{
    // Fills in tables only as far as the select list allows. A column it cannot place keeps an
    // empty `baseTable`, which lookUp() treats as unknown and not as a mismatch.
    const SqlShape shape = parseShape(sql);
    if (shape.tables.isEmpty())
        return;
    // With a single table every column is given to it, computed ones included.
    if (shape.tables.size() == 1) {
        for (Column& c : columns)
            c.baseTable = lastSegment(shape.tables.first());
        return;
    }
    // A qualifier that is no alias is taken as the table name itself.
    auto tableOf = [&](const QString& qualifier) {
        const QString q = qualifier.toLower();
        return lastSegment(shape.aliases.value(q, q));
    };
    int stars = 0;
    for (const QString& item : shape.selectItems)
        if (item.endsWith(QLatin1Char('*')))
            ++stars;
    qsizetype pos = 0;
    for (const QString& item : shape.selectItems) {
        if (pos >= columns.size())
            break;
        if (item.endsWith(QLatin1Char('*'))) {
            const qsizetype dot = item.lastIndexOf(QLatin1Char('.'));
            if (stars != 1 || dot < 0)
                return;  // how many columns each star gives is not known
            // Every other item is taken to yield one column, and the star gets the rest: 5 columns
            // from `c.*, o.no` leave 5 - (2 - 1) = 4 for `c`, and the fifth goes to `o`.
            const qsizetype n = columns.size() - (shape.selectItems.size() - 1);
            for (qsizetype k = 0; k < n && pos < columns.size(); ++k)
                columns[pos++].baseTable = tableOf(item.left(dot));
            continue;
        }
        // Matches `t.col` or `s.t.col`, alone or followed by white space, as before an alias.
        // `t.a+1` does not match; its column stays without a table but still takes up a position.
        static const QRegularExpression qualified(QStringLiteral(R"(^([A-Za-z_][\w$#]*(?:\.[A-Za-z_][\w$#]*)?)\.([A-Za-z_][\w$#]*)(\s|$))"));
        const auto m = qualified.match(item);
        if (m.hasMatch())
            columns[pos].baseTable = tableOf(m.captured(1));
        ++pos;
    }
}

} // namespace

ColumnSet::ColumnSet(QVector<Column> columns, const QString& sql)
    : m_columns(std::move(columns))
{
    // The statement is read for tables only when the driver named none at all, so worked-out names
    // do not mix with reported ones.
    bool anyTable = false;
    for (const Column& c : m_columns)
        anyTable = anyTable || !c.baseTable.isEmpty();
    if (!anyTable && !m_columns.isEmpty())
        inferTables(m_columns, sql);
    // Aliases of the FROM clause, for "alias.column".
    if (sql.contains(QLatin1Char('.')))
        m_aliases = parseShape(sql).aliases;
}

// Searches the small ring `m_recent` before lookUp(). Equal data pointers settle the repeated use
// of one string without comparing characters. Misses are remembered too, as -1. Though const, this
// changes `m_recent` and lookUp() changes `m_cache`, so a ColumnSet shared between threads needs a
// lock outside.
int ColumnSet::indexOf(const QString& name) const
{
    // Readers ask for the same few names row after row.
    for (const Recent& r : m_recent)
        if (r.name.size() == name.size() && (r.name.constData() == name.constData() || r.name == name))
            return r.index;
    const int found = lookUp(name);
    m_recent[m_nextRecent] = Recent{name, found};
    m_nextRecent = (m_nextRecent + 1) % int(std::size(m_recent));
    return found;
}

// Compares the whole name first, ignoring case; the leftmost of equal names wins. Only if that
// fails is the name split at its last dot. `o.id`, with o as alias of orders, passes over an `id`
// from customer and finds the one from orders. If tables are known for that column name but none
// fits, the result is -1 and not a column of another table.
int ColumnSet::lookUp(const QString& name) const
{
    const auto hit = m_cache.constFind(name);
    if (hit != m_cache.constEnd())
        return hit.value();
    int found = -1;
    for (int i = 0; i < m_columns.size() && found < 0; ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            found = i;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at either end leaves no table or no column to look for.
    if (found < 0 && dot > 0 && dot < name.size() - 1) {
        const QString table = name.left(dot).toLower();
        const QString column = name.mid(dot + 1);
        const QString viaAlias = m_aliases.value(table);
        bool anyKnown = false;
        int firstOfName = -1;
        for (int i = 0; i < m_columns.size() && found < 0; ++i) {
            const Column& c = m_columns[i];
            if (c.name.compare(column, Qt::CaseInsensitive) != 0)
                continue;
            if (firstOfName < 0)
                firstOfName = i;
            if (c.baseTable.isEmpty())
                continue;
            anyKnown = true;
            const QString base = c.baseTable.toLower();
            if (base == table || base == lastSegment(table) || (!viaAlias.isEmpty() && base == lastSegment(viaAlias)))
                found = i;
        }
        // Nothing says where the columns of that name come from: the first.
        if (found < 0 && !anyKnown)
            found = firstOfName;
    }
    m_cache.insert(name, found);
    return found;
}

// ---------------------------------------------------------------------------
// Reading rows.

struct ResultReader::Binding {
    // While a column is bound, the driver holds the addresses of its buffer and of `indicator` and
    // writes there at each SQLFetch(). Neither this object nor the bound vector may move or be
    // resized until the statement is freed.
    ValueKind kind = ValueKind::Text;
    std::vector<SQLWCHAR> buffer;  // UTF-16 units incl. the terminator
    std::vector<char> narrow;      // numbers, dates and times as ASCII; texts as UTF-8 (utf8)
    // Length in bytes of the value just fetched, or SQL_NULL_DATA or SQL_NO_TOTAL. It exceeds the
    // buffer when the value was cut off.
    SQLLEN indicator = 0;
    bool bound = false;
    bool utf8 = false;
};

ResultReader::ResultReader() = default;

ResultReader::~ResultReader()
{
    close();
}

// Can be called repeatedly. Freeing the statement ends its cursor and its bindings, and `m_atEnd`
// makes fetch() return 0 from then on. The columns stay, which Snapshot::open() relies on when it
// copies them after the last row.
void ResultReader::close()
{
    if (m_stmt) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        m_stmt = nullptr;
    }
    m_atEnd = true;
}

// Leaves the reader either ready for fetch() or closed with `error` set. close() has to come
// first, because the old statement still holds addresses inside `m_bindings`, which is cleared
// next.
bool ResultReader::open(const std::shared_ptr<Connection>& conn, const QString& sql, Error& error)
{
    close();
    error.clear();
    m_conn = conn;
    m_bindings.clear();
    if (!conn) {
        error = Error::local(QStringLiteral("08003"), QStringLiteral("Object variable or With block variable not set"));
        return false;
    }
    SQLHSTMT st = SQL_NULL_HANDLE;
    if (failed(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(conn->handle()), &st))) {
        error = diagnostics(SQL_HANDLE_DBC, static_cast<SQLHDBC>(conn->handle()));
        return false;
    }
    m_stmt = st;
    const SQLRETURN rc = SQLExecDirectW(st, wide(sql), SQLINTEGER(sql.size()));
    // SQL_NO_DATA passes failed(), but here it means that there is nothing to read, so it becomes
    // an error of its own.
    if (failed(rc) || rc == SQL_NO_DATA) {
        error = rc == SQL_NO_DATA
            ? Error::local(QStringLiteral("24000"), QStringLiteral("The statement returned no rows."))
            : diagnostics(SQL_HANDLE_STMT, st);
        close();
        return false;
    }
    SQLSMALLINT count = 0;
    SQLNumResultCols(st, &count);
    // A statement without a result set, such as an UPDATE, ends here with 0 columns after it has
    // already run.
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
        // SQLDescribeColW() counts characters, while SQLColAttributeW() below counts bytes, so
        // only the table name's length is halved. The clamps are for names longer than the buffer,
        // whose full length is reported.
        c.name = fromWide(name, std::clamp<SQLSMALLINT>(nameLen, 0, 255));
        c.sqlType = type;
        c.kind = kindOfSqlType(type);
        SQLWCHAR table[256];
        SQLSMALLINT tableLen = 0;
        if (SQL_SUCCEEDED(SQLColAttributeW(st, i, SQL_DESC_BASE_TABLE_NAME, table, sizeof(table), &tableLen, nullptr))
            && tableLen > 0)
            c.baseTable = fromWide(table, std::clamp<SQLSMALLINT>(tableLen / 2, 0, 255));
        if (c.baseTable.isEmpty()
            && SQL_SUCCEEDED(SQLColAttributeW(st, i, SQL_DESC_TABLE_NAME, table, sizeof(table), &tableLen, nullptr))
            && tableLen > 0)
            c.baseTable = fromWide(table, std::clamp<SQLSMALLINT>(tableLen / 2, 0, 255));
        cols << c;
        sizes.push_back(size);
    }
    m_columns = ColumnSet(std::move(cols), sql);
    // The format is read once per result, so its rows are written alike even if the setting
    // changes meanwhile.
    m_dates = DateWriter(platform::shortDateFormat());

    // Every column is bound to a character buffer sized by its declared width
    // (a value longer than declared, which SQLite allows, is read again whole
    // by SQLGetData): texts as UTF-16, numbers, dates and times as ASCII, which
    // spares the drivers a conversion. Drivers that cannot read bound columns
    // again get no bindings and every value through SQLGetData.
    const bool bindAll = conn->getDataAnyColumn();
    // All entries exist before the first SQLBindCol(); growing the vector later would move the
    // bound `indicator` fields.
    m_bindings.resize(count);
    m_averageWidth = 0;
    for (SQLSMALLINT i = 0; i < count; ++i) {
        Binding& b = m_bindings[i];
        b.kind = m_columns.at(i).kind;
        const bool text = b.kind == ValueKind::Text;
        // A text declared with 40 characters gets 41 wide units or, as UTF-8, 40 * 3 + 1 = 121
        // bytes, since one UTF-16 unit takes at most three bytes there. An undeclared width counts
        // as 256.
        const size_t width = text ? (sizes[i] == 0 ? 256 : std::clamp<size_t>(sizes[i], 8, 1024)) : 64;
        // Needed even where `narrow` is the bound buffer, because the SQLGetData() loop in
        // readRow() reads into this one.
        b.buffer.assign(width + 1, 0);
        m_averageWidth += text ? qint64(std::min<size_t>(width, 24)) : 10;
        b.utf8 = text && conn->charIsUtf8();
        if (!text || b.utf8)
            b.narrow.assign(b.utf8 ? width * 3 + 1 : width + 1, 0);
        if (bindAll) {
            const SQLRETURN rc = b.narrow.empty()
                ? SQLBindCol(st, SQLUSMALLINT(i + 1), SQL_C_WCHAR, b.buffer.data(),
                             SQLLEN(b.buffer.size() * sizeof(SQLWCHAR)), &b.indicator)
                : SQLBindCol(st, SQLUSMALLINT(i + 1), SQL_C_CHAR, b.narrow.data(), SQLLEN(b.narrow.size()),
                             &b.indicator);
            if (failed(rc)) {
                error = diagnostics(SQL_HANDLE_STMT, st);
                close();
                return false;
            }
            b.bound = true;
        }
    }
    SQLLEN rows = -1;
    // Drivers may give -1 or 0 for a SELECT, so this only serves to reserve memory; fetch() counts
    // the rows itself.
    m_rowsHint = SQL_SUCCEEDED(SQLRowCount(st, &rows)) && rows > 0 ? qint64(rows) : 0;
    m_atEnd = false;
    return true;
}

// On success, appends exactly one cell per column, so a cell's place follows from its row and
// column. A bound value is taken from its buffer when it clearly fits; one that was cut off or has
// no known length goes on to the SQLGetData() loop. After an error the cells already added for the
// row remain, so the store should be dropped, as Snapshot::open() does.
bool ResultReader::readRow(CellStore& cells, Error& error)
{
    SQLHSTMT st = static_cast<SQLHSTMT>(m_stmt);
    std::u16string& text = m_text;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        Binding& b = m_bindings[i];
        const SQLLEN bytes = SQLLEN(b.buffer.size() * sizeof(SQLWCHAR));
        if (b.bound) {
            if (b.indicator == SQL_NULL_DATA) {
                cells.append(nullptr, 0);
                continue;
            }
            if (b.utf8) {
                // A value that fills the buffer exactly is read again too: with 121 bytes, lengths
                // up to 119 are taken from here.
                if (b.indicator != SQL_NO_TOTAL && b.indicator < SQLLEN(b.narrow.size()) - 1) {
                    const char* p = b.narrow.data();
                    qsizetype n = qsizetype(b.indicator);
                    while (n > 0 && p[n - 1] == ' ')
                        --n;
                    text.resize(size_t(n));
                    // Plain ASCII is widened byte by byte. The first byte of 0x80 or more stops
                    // the loop, and QString::fromUtf8() then decodes the value from its start.
                    bool ascii = true;
                    for (qsizetype k = 0; ascii && k < n; ++k) {
                        const unsigned char c = static_cast<unsigned char>(p[k]);
                        ascii = c < 0x80;
                        text[size_t(k)] = c;
                    }
                    if (ascii) {
                        cells.append(text.data(), n);
                    } else {
                        const QString decoded = QString::fromUtf8(p, n);
                        cells.append(reinterpret_cast<const char16_t*>(decoded.utf16()), decoded.size());
                    }
                    continue;
                }
            } else if (!b.narrow.empty()) {
                if (b.indicator != SQL_NO_TOTAL && b.indicator < SQLLEN(b.narrow.size()) - 1) {
                    char16_t wide[128];
                    // The size test protects `wide`. A byte outside ASCII ends the copy and sends
                    // the value to SQLGetData(), which fetches it as UTF-16.
                    bool ascii = b.indicator <= SQLLEN(std::size(wide));
                    for (SQLLEN k = 0; ascii && k < b.indicator; ++k) {
                        const unsigned char c = static_cast<unsigned char>(b.narrow[size_t(k)]);
                        ascii = c < 0x80;
                        wide[k] = c;
                    }
                    if (ascii) {
                        convertValue(b.kind, wide, b.indicator, m_dates, text);
                        cells.append(text.data(), qsizetype(text.size()));
                        continue;
                    }
                }
            } else if (b.indicator != SQL_NO_TOTAL && b.indicator < bytes - SQLLEN(sizeof(SQLWCHAR))) {
                const auto* p = reinterpret_cast<const char16_t*>(b.buffer.data());
                const qsizetype n = b.indicator / SQLLEN(sizeof(SQLWCHAR));
                if (b.kind == ValueKind::Text) {
                    cells.append(p, trimmedLength(p, n));
                } else {
                    convertValue(b.kind, p, n, m_dates, text);
                    cells.append(text.data(), qsizetype(text.size()));
                }
                continue;
            }
        }
        // The value in parts (a bound one again from its start): each call
        // gives the next piece.
        std::u16string& raw = m_long;
        raw.clear();
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc = SQLGetData(st, SQLUSMALLINT(i + 1), SQL_C_WCHAR, b.buffer.data(), bytes, &ind);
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
            // SQL_SUCCESS_WITH_INFO can also be a mere warning, so the length has a say in whether
            // another piece follows. For 100 units and a buffer of 41, the calls report 200, 120
            // and 40 bytes still to come and give 40, 40 and 20 units; the terminator takes one
            // place each time.
            const bool more = rc == SQL_SUCCESS_WITH_INFO
                && (ind == SQL_NO_TOTAL || ind >= bytes - SQLLEN(sizeof(SQLWCHAR)));
            const size_t chars = more ? b.buffer.size() - 1 : size_t(ind / SQLLEN(sizeof(SQLWCHAR)));
            // On the first piece `ind` covers the whole value, so one reservation is enough when
            // the driver knows the length.
            if (ind != SQL_NO_TOTAL && raw.capacity() < size_t(ind / 2))
                raw.reserve(size_t(ind / 2) + 1);
            raw.append(reinterpret_cast<const char16_t*>(b.buffer.data()), chars);
            if (!more)
                break;
        }
        convertValue(b.kind, raw.data(), qsizetype(raw.size()), m_dates, text);
        cells.append(text.data(), qsizetype(text.size()));
    }
    return true;
}

// Returns the number of rows added, 0 at the end and -1 on an error; a negative `maxRows` reads to
// the end. The end or an error closes the statement. When the limit stops the loop, the cursor
// stays open and the next call goes on from there.
qint64 ResultReader::fetch(CellStore& cells, qint64 maxRows, Error& error)
{
    error.clear();
    if (!m_stmt || m_atEnd)
        return 0;
    SQLHSTMT st = static_cast<SQLHSTMT>(m_stmt);
    qint64 n = 0;
    while (maxRows < 0 || n < maxRows) {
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
        if (!readRow(cells, error)) {
            close();
            return -1;
        }
        ++n;
    }
    return n;
}

// Reads the whole result through a local reader, whose statement is freed by the time this
// returns. A result that fails midway is dropped and gives null, so a snapshot does not hold a
// shortened result.
std::unique_ptr<Snapshot> Snapshot::open(const std::shared_ptr<Connection>& conn, const QString& sql, Error& error)
{
    ResultReader reader;
    if (!reader.open(conn, sql, error))
        return nullptr;
    auto snap = std::make_unique<Snapshot>();
    // Reserves only below 2^26 cells, so that a wild row count cannot claim huge memory: with 10
    // columns the hint must be under 6710886 rows. Dividing the limit avoids an overflow in the
    // test itself.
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

/*
 * Turns typed text into dates, times and numbers, and such values back into text. The parsers
 * accept the whole text or return nullopt, so a caller never gets a partial value. Each checks the
 * shape with a pattern first, then leaves the range to QDate, QTime or the number conversion. The
 * combined date and time parser splits its text and hands the halves to the single ones. No state
 * is shared beyond the constant patterns.
 */
#include "widgets/FieldFormats.h"

#include <QLocale>
#include <QRegularExpression>

namespace widgets::formats {

// Only the first position of each letter counts, and case matters: M is the month, m would be
// minutes. A format lacking one of the three falls back to MDY.
DateOrder dateOrderOf(const QString& qtFormat)
{
    const qsizetype d = qtFormat.indexOf(QLatin1Char('d'));
    const qsizetype m = qtFormat.indexOf(QLatin1Char('M'));
    const qsizetype y = qtFormat.indexOf(QLatin1Char('y'));
    if (d < 0 || m < 0 || y < 0)
        return DateOrder::MDY;
    if (y < m && y < d)
        return DateOrder::YMD;
    return d < m ? DateOrder::DMY : DateOrder::MDY;
}

// Returns 0 for failure. One or two digits pivot at 50: 49 gives 2049, 50 gives 1950.
int yearFromText(const QString& digits)
{
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok || n < 0 || digits.size() > 4)
        return 0;
    if (digits.size() <= 2)
        return n < 50 ? 2000 + n : 1900 + n;
    return n;
}

std::optional<QDate> parseDate(const QString& text, DateOrder order)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})[/.-](\\d{1,2})[/.-](\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString ys, ms, ds;
    switch (order) {
    case DateOrder::MDY: ms = m.captured(1); ds = m.captured(2); ys = m.captured(3); break;
    case DateOrder::DMY: ds = m.captured(1); ms = m.captured(2); ys = m.captured(3); break;
    case DateOrder::YMD: ys = m.captured(1); ms = m.captured(2); ds = m.captured(3); break;
    }
    // The pattern allows four digits at both ends because the year may stand at either; this
    // rejects them for a day or month.
    if (ds.size() > 2 || ms.size() > 2 || ys.size() == 3)
        return std::nullopt;
    const int year = yearFromText(ys);
    const QDate date(year, ms.toInt(), ds.toInt());
    if (year == 0 || !date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> parseTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm]?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString marker = m.captured(4).toUpper();
    if (!marker.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // 12 AM becomes hour 0, 12 PM stays 12, and 1 PM becomes 13.
        if (marker.startsWith(QLatin1Char('A')))
            hour = hour == 12 ? 0 : hour;
        else
            hour = hour == 12 ? 12 : hour + 12;
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDateTime> parseDateTime(const QString& text, DateOrder order)
{
    const QString t = text.trimmed();
    // Splits at the first blank only, so "1/2/2024 1:30 PM" keeps its marker with the time. A date
    // alone means midnight.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const std::optional<QDate> date = parseDate(blank < 0 ? t : t.left(blank), order);
    if (!date)
        return std::nullopt;
    if (blank < 0)
        return QDateTime(*date, QTime(0, 0));
    const std::optional<QTime> time = parseTime(t.mid(blank + 1));
    if (!time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

std::optional<double> parseNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Removes every plus, the exponent's too: "+1e+5" is converted as "1e5".
    const double v = QLocale::c().toDouble(text.trimmed().remove(QLatin1Char('+')), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString formatNumber(double value, int decimals)
{
    // Negative decimals count as 0.
    QString s = QString::number(value, 'f', qMax(0, decimals));
    // "-0.00" reads as zero; show it so.
    if (s.startsWith(QLatin1Char('-')) && s.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
        s.remove(0, 1);
    return s;
}

QString formatDate4(const QDate& date)
{
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("MM/dd/yyyy")) : QString();
}

// An invalid time gives an empty string; midnight shows as 12:00:00 AM.
QString formatTime12(const QTime& time)
{
    return time.isValid() ? QLocale::c().toString(time, QStringLiteral("hh:mm:ss AP")) : QString();
}

} // namespace widgets::formats

#include "platform/regional.h"

#include "platform/registry.h"

#include <QLocale>
#include <optional>

namespace platform {

namespace {

const QString kInternational = QStringLiteral("Control Panel\\International");

QString readRegionalValue(const QString& name)
{
    return registry::textValue(registry::Root::CurrentUser, kInternational, name);
}

bool writeRegionalValue(const QString& name, const QString& picture)
{
    return registry::setValue(registry::Root::CurrentUser, kInternational, name,
                              registry::TypeSz, registry::stringData(picture));
}

// The pictures in force, once read.
std::optional<QString> g_datePicture;
std::optional<QString> g_timePicture;
struct Currency {
    QString symbol;
    int digits = 2;
};
std::optional<Currency> g_currency;

// Made once: numbers and dates are written by it cell after cell.
const QLocale& usLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// The length of the run of `c` starting at `i`.
qsizetype runLength(const QString& s, qsizetype i)
{
    qsizetype n = 1;
    while (i + n < s.size() && s[i + n] == s[i])
        ++n;
    return n;
}

// Checks a Windows date picture; the Qt format is the same text, since both
// write the accepted elements and quoted literals alike.
bool checkDatePicture(const QString& p)
{
    if (p.isEmpty() || p.size() > 80)
        return false;
    bool day = false, month = false, year = false;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        if (c == QLatin1Char('\'')) {
            const qsizetype end = p.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                return false;          // literal text without its closing apostrophe
            i = end + 1;
            continue;
        }
        if (!c.isLetter()) {
            ++i;
            continue;
        }
        const qsizetype n = runLength(p, i);
        if (c == QLatin1Char('d') && n <= 4)
            day = day || n <= 2;       // ddd and dddd are the weekday, not the day
        else if (c == QLatin1Char('M') && n <= 4)
            month = true;
        else if (c == QLatin1Char('y') && (n == 2 || n == 4))
            year = true;
        else
            return false;
        i += n;
    }
    return day && month && year;
}

// Turns a Windows time picture into a Qt time format.
QString qtTimeFormat(const QString& p)
{
    QString out;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        if (c == QLatin1Char('\'')) {
            qsizetype end = p.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                end = p.size() - 1;
            out += p.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        const qsizetype n = runLength(p, i);
        if (c == QLatin1Char('t'))
            out += n >= 2 ? QStringLiteral("AP") : QStringLiteral("A");
        else if (c == QLatin1Char('h') || c == QLatin1Char('H') || c == QLatin1Char('m')
                 || c == QLatin1Char('s'))
            out += QString(qMin<qsizetype>(n, 2), c);
        else if (c.isLetter())
            out += QLatin1Char('\'') + p.mid(i, n) + QLatin1Char('\'');
        else
            out += p.mid(i, n);
        i += n;
    }
    return out;
}

QString datePicture()
{
    if (!g_datePicture) {
        const QString stored = readRegionalValue(QStringLiteral("sShortDate"));
        g_datePicture = checkDatePicture(stored) ? stored : kDefaultShortDatePicture;
    }
    return *g_datePicture;
}

QString timePicture()
{
    if (!g_timePicture) {
        const QString stored = readRegionalValue(QStringLiteral("sTimeFormat"));
        g_timePicture = stored.isEmpty() ? kDefaultTimePicture : stored;
    }
    return *g_timePicture;
}

} // namespace

QString shortDateFormat() { return datePicture(); }
QString longTimeFormat() { return qtTimeFormat(timePicture()); }

bool isUsableShortDatePicture(const QString& picture) { return checkDatePicture(picture); }

bool setShortDateFormat(const QString& picture)
{
    if (!checkDatePicture(picture))
        return false;
    // A hive that refuses the write (reported by the registry) still lets the
    // format serve for this run.
    writeRegionalValue(QStringLiteral("sShortDate"), picture);
    g_datePicture = picture;
    return true;
}

QString formatCurrency(double amount)
{
    if (!g_currency) {
        const QString symbol = readRegionalValue(QStringLiteral("sCurrency"));
        bool ok = false;
        const int digits = readRegionalValue(QStringLiteral("iCurrDigits")).toInt(&ok);
        g_currency = Currency{symbol.isEmpty() ? QStringLiteral("$") : symbol, ok && digits >= 0 && digits <= 9 ? digits : 2};
    }
    const QString text = g_currency->symbol + usLocale().toString(qAbs(amount), 'f', g_currency->digits);
    // A negative amount that rounds to zero shows as zero.
    const bool negative = amount < 0 && usLocale().toString(-amount, 'f', g_currency->digits) != usLocale().toString(0.0, 'f', g_currency->digits);
    return negative ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString formatShortDate(const QDate& date)
{
    return date.isValid() ? usLocale().toString(date, shortDateFormat()) : QString();
}

QString formatLongTime(const QTime& time)
{
    return time.isValid() ? usLocale().toString(time, longTimeFormat()) : QString();
}

QDate parseShortDate(const QString& text)
{
    return usLocale().toDate(text.trimmed(), shortDateFormat());
}

void reloadRegionalSettings()
{
    g_datePicture.reset();
    g_timePicture.reset();
    g_currency.reset();
}

} // namespace platform

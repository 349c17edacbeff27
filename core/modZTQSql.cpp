#include "core/modZTQSql.h"

#include "core/Dialect.h"

#include "platform/odbc.h"
#include "platform/regional.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace modZTQ {

namespace {

// --- Reading a value as a date or a time -------------------------------------

struct DateTimeValue {
    QDate date;
    QTime time;
    bool valid = false;
};

// A time of day: "14:05", "14:05:09", "2:05:09 PM", "14:05:09.250".
bool readTime(const QString& text, QTime& out)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?\s*([AaPp][Mm]?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString ampm = m.captured(4).toUpper();
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12)
            return false;
        if (ampm.startsWith(QLatin1Char('P')) && h < 12)
            h += 12;
        if (ampm.startsWith(QLatin1Char('A')) && h == 12)
            h = 0;
    }
    out = QTime(h, mi, s);
    return out.isValid();
}

bool readDate(const QString& text, QDate& out)
{
    out = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (out.isValid())
        return true;
    out = platform::parseShortDate(text);
    return out.isValid();
}

// A value as a date and time, as the formatting helpers read it: a date, time or
// date-time value, or a text holding a date (ISO or the short date format),
// a date and a time, or a time alone (on the base date 1899-12-30).
DateTimeValue readDateTime(const QVariant& value)
{
    DateTimeValue v;
    switch (value.typeId()) {
    case QMetaType::QDate:
        v.date = value.toDate();
        v.time = QTime(0, 0);
        v.valid = v.date.isValid();
        return v;
    case QMetaType::QTime:
        v.date = QDate(1899, 12, 30);
        v.time = value.toTime();
        v.valid = v.time.isValid();
        return v;
    case QMetaType::QDateTime:
        v.date = value.toDateTime().date();
        v.time = value.toDateTime().time();
        v.valid = v.date.isValid() && v.time.isValid();
        return v;
    case QMetaType::QString:
        break;
    default:
        return v;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return v;
    if (readDate(text, v.date)) {
        v.time = QTime(0, 0);
        v.valid = true;
        return v;
    }
    if (readTime(text, v.time)) {
        v.date = QDate(1899, 12, 30);
        v.valid = true;
        return v;
    }
    // A date and a time: "2003-07-01 14:05:09", "2003-07-01T14:05:09", "7/1/2003 2:05:09 PM".
    qsizetype sep = text.indexOf(QLatin1Char('T'));
    if (sep != 10)
        sep = text.indexOf(QLatin1Char(' '));
    if (sep > 0 && readDate(text.left(sep), v.date) && readTime(text.mid(sep + 1).trimmed(), v.time)) {
        v.valid = true;
        return v;
    }
    return v;
}

// The value's plain text: dates in the short date format, times in the long time format.
QString plainText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return platform::formatShortDate(value.toDate());
    case QMetaType::QTime:
        return platform::formatLongTime(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return platform::formatShortDate(dt.date()) + QLatin1Char(' ') + platform::formatLongTime(dt.time());
    }
    default:
        return value.toString();
    }
}

// Format(value, "yyyy-mm-dd"): the date, or the value's text unchanged.
QString formatIsoDate(const QVariant& value)
{
    const DateTimeValue v = readDateTime(value);
    if (v.valid)
        return v.date.toString(QStringLiteral("yyyy-MM-dd"));
    return plainText(value);
}

// Format(text, "Hh:Nn:Ss"): the time (00:00:00 for a bare date), or the text unchanged.
QString formatTime(const QVariant& value)
{
    QVariant v = value;
    if (value.typeId() == QMetaType::QString)
        v = value.toString().remove(QLatin1Char('\''));
    const DateTimeValue dt = readDateTime(v);
    if (dt.valid)
        return dt.time.toString(QStringLiteral("HH:mm:ss"));
    return plainText(v);
}

// --- The join rewrite -------------------------------------------------------------

qsizetype findCi(const QString& s, const QString& what, qsizetype from = 0)
{
    return s.indexOf(what, from, Qt::CaseInsensitive);
}

QString replaceFirstCi(const QString& s, const QString& what, const QString& with)
{
    const qsizetype p = findCi(s, what);
    if (p < 0)
        return s;
    return s.left(p) + with + s.mid(p + what.size());
}

QString replaceAllCi(const QString& s, const QString& what, const QString& with)
{
    QString out = s;
    out.replace(what, with, Qt::CaseInsensitive);
    return out;
}

// One pass of the rewrite with join keyword `k` and condition ending `e`.
QString joinPass(const QString& sql, const QString& k, const QString& e)
{
    QString s = sql;
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    if (findCi(s, k) < 0)
        return s;

    const qsizetype from = findCi(s, QStringLiteral(" FROM "));
    if (from < 0)
        return s;  // a join without FROM is not built by the program
    const qsizetype where = findCi(s, QStringLiteral(" WHERE "), from);
    const qsizetype group = findCi(s, QStringLiteral(" GROUP BY "));
    const qsizetype order = findCi(s, QStringLiteral(" ORDER BY "));

    // The FROM clause: from the blank after FROM to the first WHERE, else
    // GROUP BY, else ORDER BY, else the end, in that order of preference.
    const qsizetype start = from + 5;
    qsizetype end = s.size();
    if (where >= 0)
        end = where;
    else if (group >= 0)
        end = group;
    else if (order >= 0)
        end = order;
    if (end < start)
        return s;
    const QString fromClause = s.mid(start, end - start);
    if (findCi(fromClause, k) < 0)
        return s;  // the keyword is elsewhere (a subquery): not a join of this statement

    QString shell = s;
    shell.replace(fromClause, QStringLiteral(" "));

    QString work = fromClause;
    work.remove(QLatin1Char('(')).remove(QLatin1Char(')'));

    const QString on = QStringLiteral(" ON ");
    qsizetype kp = findCi(work, k);
    QString tables = work.left(kp);
    work = work.mid(kp);
    QString conditions;
    bool firstCondition = true;
    while ((kp = findCi(work, k)) >= 0) {
        work = work.left(kp) + QStringLiteral(", ") + work.mid(kp + k.size());
        const qsizetype op = findCi(work, on);
        if (op < 0)
            break;
        tables += work.left(op);
        work = work.mid(op + on.size());
        const qsizetype next = findCi(work, k);
        const QString condition = next < 0 ? work : work.left(next);
        work = next < 0 ? QString() : work.mid(next);
        conditions += (firstCondition ? QStringLiteral("(") : QStringLiteral(" AND (")) + condition + e;
        firstCondition = false;
    }

    const QString r = tables + QStringLiteral(" WHERE ") + conditions
        + (where >= 0 ? QStringLiteral(" AND ") : QStringLiteral(" "));
    if (where >= 0)
        return replaceFirstCi(shell, QStringLiteral(" WHERE "), r);
    if (group >= 0)
        return replaceAllCi(shell, QStringLiteral(" GROUP BY "), r + QStringLiteral("GROUP BY "));
    if (order >= 0)
        return replaceAllCi(shell, QStringLiteral(" ORDER BY "), r + QStringLiteral("ORDER BY "));
    return shell + r;
}

} // namespace

QString IsoDateText(const QVariant& value) { return formatIsoDate(value); }
QString TimeText(const QVariant& value) { return formatTime(value); }
QString ValueText(const QVariant& value) { return plainText(value); }

// --- Quoting and escaping ---------------------------------------------------

QString SqlEscape(const QString& text)
{
    QString s = text;
    return s.replace(QLatin1String("'"), QLatin1String("''"));
}

QString QuoteOrNull(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("null");
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString SqlDelim(const QString& typeCode)
{
    return CurrentDialect().sqlDelim(typeCode);
}

QString OracleQuoteList(const QString& list)
{
    return CurrentDialect().quoteIdList(list);
}

QString SqlLong(qint64 value)
{
    const QString d = SqlDelim(QStringLiteral("L"));
    return d + QString::number(value) + d;
}

QString SqlNumber(double value)
{
    const QString d = SqlDelim(QStringLiteral("L"));
    return d + platform::odbc::formatDouble(value) + d;
}

QString SqlLongList(const QList<qint64>& values)
{
    QStringList parts;
    parts.reserve(values.size());
    for (qint64 v : values)
        parts << QString::number(v);
    return OracleQuoteList(parts.join(QLatin1Char(',')));
}

// --- Dates and times ----------------------------------------------------------

QString SqlDate(const QVariant& value, bool open)
{
    return CurrentDialect().sqlDate(value, open);
}

QString SqlTime(const QVariant& value, bool open)
{
    return CurrentDialect().sqlTime(value, open);
}

QString SqlDateText(const QVariant& value)
{
    // A text that does not read as a date passes through as it is; its
    // apostrophes are dropped, as SqlDate drops them, so that it cannot end
    // the literal and add SQL of its own.
    QString date = formatIsoDate(value);
    date.remove(QLatin1Char('\''));
    return QuoteOrNull(date);
}

QString SqlTimeValue(const QVariant& value)
{
    return CurrentDialect().sqlTimeValue(value);
}

QString OracleDateWhere(const QString& fieldName, const QString& sql, const QString& dateValue)
{
    return CurrentDialect().dateWhere(fieldName, sql, dateValue);
}

QString OracleTimeWhere(const QString& fieldName, const QString& sql, const QString& timeValue)
{
    return CurrentDialect().timeWhere(fieldName, sql, timeValue);
}

// --- Statements ----------------------------------------------------------------

QString OracleInnerJoins(const QString& sql)
{
    return joinPass(sql, QStringLiteral(" INNER JOIN "), QStringLiteral(")"));
}

QString OracleOuterJoins(const QString& sql)
{
    return joinPass(sql, QStringLiteral(" LEFT OUTER JOIN "), QStringLiteral("(+))"));
}

QString OraclePlainJoins(const QString& sql)
{
    if (findCi(sql, QStringLiteral(" JOIN ")) < 0)
        return sql;
    // Only a bare join is an inner join; any other kind stays as written.
    static const QRegularExpression otherKind(QStringLiteral(R"(\s(RIGHT|FULL|CROSS|NATURAL|LEFT|OUTER|INNER)\s+JOIN\s)"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (otherKind.match(sql).hasMatch())
        return sql;
    return joinPass(sql, QStringLiteral(" JOIN "), QStringLiteral(")"));
}

QString TranslateSql(const QString& sql)
{
    return CurrentDialect().translateSql(sql);
}

QString StripOrderBy(const QString& sql)
{
    const qsizetype p = findCi(sql, QStringLiteral("order by"));
    return p < 0 ? sql : sql.left(p);
}

// --- Values read back -----------------------------------------------------------

QVariant NullToEmpty(const QVariant& value)
{
    if (value.isNull())
        return QString(QLatin1String(""));
    return value;
}

QString RTrimNull(const QVariant& value)
{
    if (value.isNull())
        return QString(QLatin1String(""));
    QString s = value.toString();
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

QString TimePart(const QString& text, bool whole)
{
    return CurrentDialect().timePart(text, whole);
}

QString StripNullDate(const QString& text)
{
    auto isNullDate = [](const QString& s) {
        return s == QLatin1String("1/1/1900") || s == QLatin1String("01/01/1900");
    };
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank > 0) {
        if (isNullDate(text.left(blank)))
            return text.mid(blank + 1).trimmed();
        return text;
    }
    return isNullDate(text) ? QString(QLatin1String("")) : text;
}

QString SqlKeyFromText(const QString& key)
{
    bool ok = false;
    const qlonglong n = key.trimmed().toLongLong(&ok);
    return ok ? SqlLong(n) : QString();
}

QString SqlText(const QString& text)
{
    return QStringLiteral("'") + SqlEscape(text) + QStringLiteral("'");
}

} // namespace modZTQ

#pragma once
// SQL dialect and value helpers of modZTQ.
//
// Every value placed into SQL text goes through these: texts escaped with
// SqlEscape and quoted, numbers framed by SqlDelim("L") (use SqlLong and
// SqlNumber, which format the number themselves), dates and times written by
// SqlDate and SqlTime. What depends on the engine is answered by the
// dialect of gsDbEngine (core/Dialect.h); the Oracle and SQL Server forms
// are named below where they differ from the plain one.

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace modZTQ {

// --- Quoting and escaping ---------------------------------------------------

// A value's text for SQL: the date as yyyy-mm-dd, the
// time as HH:mm:ss (00:00:00 for a bare date, apostrophes dropped first), or
// the value's own text when it reads as neither; ValueText is the value's
// plain text (dates in the short date format).
QString IsoDateText(const QVariant& value);
QString TimeText(const QVariant& value);
QString ValueText(const QVariant& value);

// The text with every "'" doubled.
QString SqlEscape(const QString& text);
// "null" for the empty text, else the text in apostrophes (not escaped here).
QString QuoteOrNull(const QString& text);
// The delimiter around a value of the type code: "" for "L" (a number) off
// Oracle, "'" in every other case.
QString SqlDelim(const QString& typeCode);
// On Oracle, a list of ids without any "'" becomes '12','15'; else unchanged.
QString OracleQuoteList(const QString& list);

// A number framed by the numeric delimiter: 12 off Oracle, '12' on it. The
// text is made here from the number, never from caller text.
QString SqlLong(qint64 value);
// The same for a decimal number, written in the C locale (2.5, never 2,5).
QString SqlNumber(double value);
// A comma-separated list of ids (12,15), quoted per id on Oracle ('12','15').
QString SqlLongList(const QList<qint64>& values);
// A numeric key that arrives as text (a window's sKey, a typed id): SqlLong of
// its whole number; empty when the text is not a whole number, so that the
// caller reads nothing instead of pasting the text into SQL.
QString SqlKeyFromText(const QString& key);
// A text as a literal: escaped with SqlEscape and framed in apostrophes.
QString SqlText(const QString& text);

// --- Dates and times ----------------------------------------------------------

// The date literal of the dialect: '2003-07-01' (open: no closing
// apostrophe), TO_DATE('2003-07-01', 'YYYY-MM-DD') on Oracle, null/NULL for
// an empty value. A text that does not read as a date passes as it is.
QString SqlDate(const QVariant& value, bool open = false);
// The time literal of the dialect: '14:05:09' (open on the plain dialect: no
// opening apostrophe), TO_DATE('14:05:09', 'HH24:MI:SS') on Oracle, where
// midnight is NULL; null for an empty value.
QString SqlTime(const QVariant& value, bool open = false);
// The date as 'yyyy-mm-dd' through QuoteOrNull, on every engine (a text that
// is no date passes as it is, less its apostrophes).
QString SqlDateText(const QVariant& value);
// On SQL Server the value's own text (less any apostrophe); elsewhere
// 'hh:mm:ss' through QuoteOrNull.
QString SqlTimeValue(const QVariant& value);
// On Oracle: the first comparison of the date column after "where" made to
// ignore the time of day (trunc on both sides). Elsewhere unchanged.
QString OracleDateWhere(const QString& fieldName, const QString& sql, const QString& dateValue);
// On Oracle: the first comparison of the time column after "where" made to
// ignore the date (the fraction of the day on both sides). Elsewhere unchanged.
QString OracleTimeWhere(const QString& fieldName, const QString& sql, const QString& timeValue);

// --- Statements ----------------------------------------------------------------

// On Oracle the statement with its ANSI joins rewritten into comma joins (and
// without line breaks); elsewhere unchanged.
QString TranslateSql(const QString& sql);
QString OracleInnerJoins(const QString& sql);  // " INNER JOIN ", conditions "(...)"
QString OracleOuterJoins(const QString& sql);  // " LEFT OUTER JOIN ", conditions "(...(+))"
// A bare " JOIN " as an inner join; a right, full or cross join is left as it is.
QString OraclePlainJoins(const QString& sql);
// The text before the first "order by" (any case); the whole when none.
QString StripOrderBy(const QString& sql);

// --- Values read back -----------------------------------------------------------

// "" for the null value, else the value itself.
QVariant NullToEmpty(const QVariant& value);
// "" for the null value, else its text without trailing blanks.
QString RTrimNull(const QVariant& value);
// The time of day of a time column as read back: with `whole` or on Oracle a
// text longer than 16 characters keeps what follows its first blank; a text
// without ":" gives "00:00:00".
QString TimePart(const QString& text, bool whole = false);
// The text without a leading null date (1/1/1900 or 01/01/1900).
QString StripNullDate(const QString& text);

} // namespace modZTQ

#pragma once
// The program's own regional settings: its short date format and long time
// format. They stand in for the Windows user's settings and are kept where
// Windows keeps them, as the values sShortDate and sTimeFormat of
// HKEY_CURRENT_USER\Control Panel\International in the program's registry
// hive; the system's locale is never read or changed.
//
// The stored pictures use the Windows notation ("M/d/yyyy", "h:mm:ss tt");
// the functions below give them in Qt's notation ("M/d/yyyy", "h:mm:ss AP").
// Month and day names and the AM/PM markers are English (United States).

#include <QDate>
#include <QString>
#include <QTime>

namespace platform {

// Windows pictures in force when nothing is stored.
inline const QString kDefaultShortDatePicture = QStringLiteral("M/d/yyyy");
inline const QString kDefaultTimePicture = QStringLiteral("h:mm:ss tt");

// The short date format, as a Qt date format. Default "M/d/yyyy".
QString shortDateFormat();
// The long time format, as a Qt time format. Default "h:mm:ss AP".
QString longTimeFormat();

// True when `picture` (Windows notation) can serve as the short date format:
// not empty, at most 80 characters, a day, a month and a year element, and
// apart from literal text in apostrophes and characters that are not letters
// only the elements d, dd, ddd, dddd, M, MM, MMM, MMMM, yy and yyyy.
bool isUsableShortDatePicture(const QString& picture);
// Makes `picture` the short date format (stored in the hive). Returns false
// and changes nothing when the picture cannot be used.
bool setShortDateFormat(const QString& picture);

// The currency format (VB's named format "Currency"): the symbol sCurrency
// (default "$") before the amount, iCurrDigits decimals (default 2),
// thousands grouped by ",", a negative amount in parentheses: "$1,234.50",
// "($1,234.50)".
QString formatCurrency(double amount);

// A date or time written in the formats above.
QString formatShortDate(const QDate& date);
QString formatLongTime(const QTime& time);
// Reads a date written in the short date format; invalid when it does not fit.
QDate parseShortDate(const QString& text);

// Forgets what was read from the hive, so that the next call reads it again
// (tests that switch hive folders).
void reloadRegionalSettings();

} // namespace platform

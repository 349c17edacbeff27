#pragma once
// Reading and writing the values of the input fields and the spread grid's
// typed cells, in one place so that a cell and a field read a text alike.
//
// Dates are written month, day, year (the order the program's windows use
// for their fixed formats). A typed year of two digits is taken in a fixed
// window: 00-49 is 2000-2049, 50-99 is 1950-1999; a year of four digits is
// taken as written. Times are read on a 12-hour clock with "AM"/"PM" (also
// "A"/"P", any case) or on a 24-hour clock when no marker is given; seconds
// may be left out. Numbers are read in the C locale (a point as the decimal
// separator), with an optional sign; thousands separators are refused.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace widgets::formats {

// The order of day, month and year in a date text.
enum class DateOrder { MDY, DMY, YMD };

// The order of the elements of a Qt date format such as "M/d/yyyy" (MDY
// when the format does not tell).
DateOrder dateOrderOf(const QString& qtFormat);

// The year of a typed year text: two digits in the fixed window above, one
// digit as 200x, three or four digits as written. 0 when not a year.
int yearFromText(const QString& digits);

// A date text of one to two digit day and month and a two or four digit
// year, separated by "/", "-" or "."; nothing when it cannot be read or is
// no real date.
std::optional<QDate> parseDate(const QString& text, DateOrder order = DateOrder::MDY);
// A time text "h:mm", "h:mm:ss", each with an optional AM/PM marker.
std::optional<QTime> parseTime(const QString& text);
// A date, optionally followed by blanks and a time (midnight when none).
std::optional<QDateTime> parseDateTime(const QString& text, DateOrder order = DateOrder::MDY);

// A number text (blanks around it allowed); nothing when it is not a number.
std::optional<double> parseNumber(const QString& text);
// The number with exactly `decimals` decimals, C locale, no grouping.
QString formatNumber(double value, int decimals);

// "MM/dd/yyyy", the four-digit date of the grid's date cells.
QString formatDate4(const QDate& date);
// "hh:mm:ss AP", the 12-hour time with seconds of the grid's time cells
// ("01:05:09 PM").
QString formatTime12(const QTime& time);


} // namespace widgets::formats

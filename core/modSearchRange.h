#pragma once
// The search range: a date span on one date column and a number span on the
// request or order number, set by the range dialog and read by the searches
// of the search window. A date that is not valid and a number of 0 mean "no
// bound".

#include <QDate>
#include <QtGlobal>

// The range is applied to the searches.
inline bool gbRangeOn = false;
// The date column of the range, by kind (0 requested/created, 1 assigned,
// 2 issued, 3 estimated completion, 4 completed, 5 closed).
inline qint16 giRangeDateType = 0;
inline QDate gdRangeFrom;
inline QDate gdRangeTo;
// The number kind of the range: 0 work request numbers, 1 work order numbers.
inline qint16 giRangeNumType = 0;
inline qint32 glRangeNumFrom = 0;
inline qint32 glRangeNumTo = 0;

namespace modSearchRange {

// Everything off and empty.
inline void ResetRangeGlobals()
{
    gbRangeOn = false;
    giRangeDateType = 0;
    gdRangeFrom = QDate();
    gdRangeTo = QDate();
    giRangeNumType = 0;
    glRangeNumFrom = 0;
    glRangeNumTo = 0;
}

} // namespace modSearchRange

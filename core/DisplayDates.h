#pragma once
// Dates read from the database (in the program's short date format, as the
// query layer gives them) shown in the fixed form the lists use.

#include <QString>

namespace modTavrin {

// The date of a stored date text as "MM/dd/yyyy" (a time after it is
// dropped); empty for an empty text or one that is no date.
QString DateTextMDY(const QString& storedDate);

} // namespace modTavrin

/*
 * Parses a stored date text in the field order of the platform's short date format and rewrites it
 * month first.
 */
#include "core/DisplayDates.h"

#include "platform/regional.h"
#include "widgets/FieldFormats.h"

namespace modTavrin {

QString DateTextMDY(const QString& storedDate)
{
    namespace fmt = widgets::formats;
    // Trimmed first, because a leading space would make section 0 empty.
    const QString datePart = storedDate.trimmed().section(QLatin1Char(' '), 0, 0);
    if (datePart.isEmpty())
        return QString();
    const auto date = fmt::parseDate(datePart, fmt::dateOrderOf(platform::shortDateFormat()));
    return date ? fmt::formatDate4(*date) : QString();
}

} // namespace modTavrin

#pragma once
// Start-up helpers shared with the schema tool.

#include <QString>

namespace modTavrinCommon {

// Makes `format` (Windows date picture, e.g. "dd.MM.yyyy") the program's short
// date format. A format that cannot be used leaves the format as it was and
// shows "The Locale code ... is invalid.  No changes made to the Regional
// Settings." (severity 0). True when the format was set.
bool SetShortDateFormat(const QString& format);

} // namespace modTavrinCommon

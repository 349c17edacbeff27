#pragma once
// The two dialect helpers of modTavrin.

#include <QString>

namespace modTavrin {

// On Oracle "AFM_SECURE." + the name (the schema of ARCHIBUS's secure
// tables); elsewhere the name.
QString SecureTableName(const QString& tableName);
// On Oracle "0.00" for a text that is empty, blank or "NULL" in any case;
// otherwise the text unchanged (off Oracle always unchanged).
QString OracleNumber(const QString& text);

} // namespace modTavrin

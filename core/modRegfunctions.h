#pragma once
// Per-user settings under HKEY_CURRENT_USER, through cRegistry. Neither
// procedure handles an error of the class: SetRegValue throws cRegistry::Error
// (core/cRegistry.h) when the key cannot be created or the value not written,
// for instance when the user's hive file could not be read fully. GetRegValue
// never fails.

#include <QString>
#include <QVariant>

namespace modRegfunctions {

// Writes `value` as `valueName` of `section` (a path below HKEY_CURRENT_USER,
// such as gsRegKey + "\Forms\mdiMain"), creating the key when it is missing.
// All callers pass type 1 (REG_SZ).
bool SetRegValue(const QString& section, const QString& valueName, const QVariant& value, qint32 type = 1);
// The stored value, or `defaultValue` when the key or the value is missing.
QVariant GetRegValue(const QString& section, const QString& valueName, const QVariant& defaultValue);

} // namespace modRegfunctions

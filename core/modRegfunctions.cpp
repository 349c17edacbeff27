/*
 * Reads and writes per-user registry values; each call fills a fresh cRegistry with root key,
 * section and value name, so nothing carries over between calls.
 */
#include "core/modRegfunctions.h"

#include "core/cRegistry.h"

namespace modRegfunctions {

bool SetRegValue(const QString& section, const QString& valueName, const QVariant& value, qint32 type)
{
    cRegistry reg;
    reg.setClassKey(HKEY_CURRENT_USER);
    reg.setSectionKey(section);
    reg.setValueKey(valueName);
    reg.setValueType(type);
    reg.setValue(value);
    // Runs last, since it works from the properties set above.
    return reg.CreateKey();
}

QVariant GetRegValue(const QString& section, const QString& valueName, const QVariant& defaultValue)
{
    cRegistry reg;
    reg.setClassKey(HKEY_CURRENT_USER);
    reg.setSectionKey(section);
    reg.setValueKey(valueName);
    reg.setDefault(defaultValue);
    return reg.Value();
}

} // namespace modRegfunctions

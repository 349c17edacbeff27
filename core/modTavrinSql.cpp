/*
 * Neither helper decides anything itself: each forwards to whichever dialect CurrentDialect()
 * returns at the time of the call.
 */
#include "core/modTavrinSql.h"

#include "core/Dialect.h"

namespace modTavrin {

QString SecureTableName(const QString& tableName)
{
    return CurrentDialect().secureTableName(tableName);
}

QString OracleNumber(const QString& text)
{
    return CurrentDialect().numberText(text);
}

} // namespace modTavrin

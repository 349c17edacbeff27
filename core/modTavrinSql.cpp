#include "core/modTavrinSql.h"

#include "core/modTavrin.h"

namespace modTavrin {

QString SecureTableName(const QString& tableName)
{
    if (gsDbEngine == QLatin1String("ORACLE"))
        return QStringLiteral("AFM_SECURE.") + tableName;
    return tableName;
}

QString OracleNumber(const QString& text)
{
    if (gsDbEngine != QLatin1String("ORACLE"))
        return text;
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0.00");
    return text;
}

} // namespace modTavrin

#include "core/modTavrinLog.h"

#include "core/modTavrin.h"
#include "platform/odbc.h"

#include <QFile>

namespace modTavrin {

void LogTransaction(const QString& sSql, qint32 errorNumber)
{
    if (gsTransLogFile.isEmpty())
        return;
    QFile f(gsTransLogFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString entry = QString::number(errorNumber) + QLatin1Char('\t')
        + platform::odbc::scrubSecrets(sSql) + QStringLiteral("\r\r\n");
    f.write(entry.toUtf8());
    f.close();
}

} // namespace modTavrin

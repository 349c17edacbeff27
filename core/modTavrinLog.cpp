#include "core/modTavrinLog.h"

#include "core/modTavrin.h"
#include "platform/odbc.h"

#include <QFile>

namespace modTavrin {

bool OpenTransLog(QFile& f)
{
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly))
        return false;
    // An existing log open to others is closed to them: it holds every statement.
    f.setPermissions(ownerOnly);
    return true;
}

void LogTransaction(const QString& sSql, qint32 errorNumber)
{
    if (gsTransLogFile.isEmpty())
        return;
    QFile f(gsTransLogFile);
    if (!OpenTransLog(f))
        return;
    const QString entry = QString::number(errorNumber) + QLatin1Char('\t')
        + platform::odbc::scrubSecrets(sSql) + QStringLiteral("\r\r\n");
    f.write(entry.toUtf8());
    f.close();
}

} // namespace modTavrin

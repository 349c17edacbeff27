#include "core/modOdbcDsnRegEntry.h"

#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "platform/odbcdsn.h"

#include <QRegularExpression>

namespace modOdbcDsnRegEntry {

namespace {

const QChar NUL(u'\0');

QString pair(const QString& keyword, const QString& value)
{
    return keyword + value + NUL;
}

// "host:port" -> host and port; a server without a numeric port is the host.
void splitServer(const QString& server, QString& host, QString& port)
{
    static const QRegularExpression re(QStringLiteral(R"(^\[?(.*?)\]?:(\d+)$)"));
    const auto m = re.match(server.trimmed());
    if (m.hasMatch() && !m.captured(1).isEmpty()) {
        host = m.captured(1);
        port = m.captured(2);
    } else {
        host = server.trimmed();
        port.clear();
    }
}

QString joinPath(const QString& dir, const QString& name)
{
    if (dir.isEmpty())
        return name;
    if (dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

} // namespace

QString DriverFor(const QString& engineType, const QString& engineStart)
{
    if (engineType == QLatin1String("Sybase SQL Anywhere"))
        return QStringLiteral("Sybase SQL Anywhere 5.0");
    if (engineType == QLatin1String("Adaptive Server Anywhere"))
        return engineStart.contains(QLatin1String("6.")) ? QStringLiteral("Adaptive Server Anywhere 6.0")
                                                           : QStringLiteral("Adaptive Server Anywhere 7.0");
    if (engineType == QLatin1String("SQLite"))
        return QStringLiteral("SQLite3");
    if (engineType == QLatin1String("PostgreSQL"))
        return QStringLiteral("PostgreSQL Unicode");
    return QString();
}

QString AttributeText(const QString& dsn, const QString& dbDir, const QString& engineType,
                      const QString& engineMode, const QString& engineStart,
                      const QString& serverName, const QString& dbName)
{
    const QString driver = DriverFor(engineType, engineStart);
    if (driver.isEmpty())
        return QString();
    const QString description = QStringLiteral("Archibus ") + gsAfmVersion + QStringLiteral(" Project Data Source");
    QString text = pair(QStringLiteral("DSN="), dsn) + pair(QStringLiteral("DESCRIPTION="), description);
    if (engineType == QLatin1String("SQLite")) {
        // NoCreat: a missing file is an error, not a new empty database.
        // StepAPI: a result's rows come from the file as they are read, so
        // that the first rows of a large list show at once.
        text += pair(QStringLiteral("Database="), joinPath(dbDir, dbName));
        text += pair(QStringLiteral("NoCreat="), QStringLiteral("1"));
        text += pair(QStringLiteral("StepAPI="), QStringLiteral("1"));
        return text;
    }
    if (engineType == QLatin1String("PostgreSQL")) {
        QString host, port;
        splitServer(serverName, host, port);
        text += pair(QStringLiteral("Servername="), host);
        if (!port.isEmpty())
            text += pair(QStringLiteral("Port="), port);
        text += pair(QStringLiteral("Database="), dbName);
        return text;
    }
    // Sybase SQL Anywhere and Adaptive Server Anywhere. The login's user name
    // goes in; its password never does (the connect string carries it).
    if (engineMode == QLatin1String("Multi-User")) {
        text += pair(QStringLiteral("EngineName="), serverName);
        text += pair(QStringLiteral("DATABASE="), dbName);
        text += pair(QStringLiteral("Start="), engineStart);
    } else {
        text += pair(QStringLiteral("Start="), engineStart);
        text += pair(QStringLiteral("DATABASEfile="), dbDir + QLatin1Char('\\') + dbName);
    }
    text += pair(QStringLiteral("KeysInSQLStatistics="), QStringLiteral("1"));
    text += pair(QStringLiteral("PreventNotCapable="), QStringLiteral("1"));
    text += pair(QStringLiteral("UID="), modDbLogin::UserName());
    return text;
}

void RegisterDsn(const QString& dsn, const QString& dbDir, const QString& engineType,
                 const QString& engineMode, const QString& engineStart,
                 const QString& serverName, const QString& dbName)
{
    const QString driver = DriverFor(engineType, engineStart);
    if (driver.isEmpty())
        return;
    const QString text = AttributeText(dsn, dbDir, engineType, engineMode, engineStart, serverName, dbName);
    platform::odbc::writeUserDataSource(dsn, driver, platform::odbc::splitAttributes(text));
}

} // namespace modOdbcDsnRegEntry

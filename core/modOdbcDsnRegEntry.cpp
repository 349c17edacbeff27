#include "core/modOdbcDsnRegEntry.h"

#include "core/modDbLogin.h"
#include "platform/folders.h"
#include "platform/odbcdsn.h"
#include "platform/text.h"

#include <QFile>

#include <QRegularExpression>

namespace modOdbcDsnRegEntry {

namespace {

const QChar NUL(u'\0');

// A value of a project file goes in without control characters: a NUL in
// it would end the attribute and begin another (a "Driver=" of its own).
QString pair(const QString& keyword, const QString& value)
{
    return keyword + platform::withoutControlCharacters(value) + NUL;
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

QString AttributeText(const ProjectSource& p)
{
    const QString driver = DriverFor(p.engineType, p.engineStart);
    if (driver.isEmpty())
        return QString();
    const QString description = QStringLiteral("Archibus ") + p.afmVersion + QStringLiteral(" Project Data Source");
    QString text = pair(QStringLiteral("DSN="), p.dsn) + pair(QStringLiteral("DESCRIPTION="), description);
    if (p.engineType == QLatin1String("SQLite")) {
        // NoCreat: a missing file is an error, not a new empty database.
        // StepAPI: a result's rows come from the file as they are read, so
        // that the first rows of a large list show at once.
        text += pair(QStringLiteral("Database="), joinPath(p.dbDir, p.dbName));
        text += pair(QStringLiteral("NoCreat="), QStringLiteral("1"));
        text += pair(QStringLiteral("StepAPI="), QStringLiteral("1"));
        return text;
    }
    if (p.engineType == QLatin1String("PostgreSQL")) {
        QString host, port;
        splitServer(p.serverName, host, port);
        text += pair(QStringLiteral("Servername="), host);
        if (!port.isEmpty())
            text += pair(QStringLiteral("Port="), port);
        text += pair(QStringLiteral("Database="), p.dbName);
        return text;
    }
    // Sybase SQL Anywhere and Adaptive Server Anywhere. The login's user name
    // goes in; its password never does (the connect string carries it).
    if (p.engineMode == QLatin1String("Multi-User")) {
        text += pair(QStringLiteral("EngineName="), p.serverName);
        text += pair(QStringLiteral("DATABASE="), p.dbName);
        text += pair(QStringLiteral("Start="), p.engineStart);
    } else {
        text += pair(QStringLiteral("Start="), p.engineStart);
        text += pair(QStringLiteral("DATABASEfile="), p.dbDir + QLatin1Char('\\') + p.dbName);
    }
    text += pair(QStringLiteral("KeysInSQLStatistics="), QStringLiteral("1"));
    text += pair(QStringLiteral("PreventNotCapable="), QStringLiteral("1"));
    text += pair(QStringLiteral("UID="), modDbLogin::UserName());
    return text;
}

void RegisterDsn(const ProjectSource& p)
{
    const QString driver = DriverFor(p.engineType, p.engineStart);
    if (driver.isEmpty())
        return;
    // The installer writes the source afresh (platform/odbcdsn.h).
    platform::odbc::writeUserDataSource(p.dsn, driver, platform::odbc::splitAttributes(AttributeText(p)));
}

QString SchemaDsnAttributes(const QString& dsn, const QString& databaseFile)
{
    QString text;
    text += pair(QStringLiteral("DESCRIPTION="), dsn);
    text += pair(QStringLiteral("DSN="), dsn);
    text += pair(QStringLiteral("Start=c:\\\\sqla\\\\win32\\\\dbeng50.exe -c 10M -gp 4096 -d"), QString());
    text += pair(QStringLiteral("DATABASEfile="), databaseFile);
    text += pair(QStringLiteral("KeysInSQLStatistics="), QStringLiteral("1"));
    text += pair(QStringLiteral("PreventNotCapable="), QStringLiteral("1"));
    // The login's user name goes in; its password never does (the connect
    // string carries it).
    text += pair(QStringLiteral("UID="), modDbLogin::UserName());
    text += NUL;
    return text;
}

void AddSchemaDSN(const QString& dsn, const QString& databaseFile)
{
    QFile f(platform::localPath(databaseFile));
    if (f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16)) {
        platform::odbc::writeUserDataSource(dsn, QStringLiteral("SQLite3"),
                                            {{QStringLiteral("DESCRIPTION"), dsn},
                                             {QStringLiteral("Database"), f.fileName()},
                                             {QStringLiteral("NoCreat"), QStringLiteral("1")}});
        return;
    }
    platform::odbc::writeUserDataSource(dsn, QStringLiteral("Sybase SQL Anywhere 5.0"),
                                        platform::odbc::splitAttributes(SchemaDsnAttributes(dsn, databaseFile)));
}

void RemoveDSN(const QString& dsn)
{
    platform::odbc::removeUserDataSource(dsn);
}

} // namespace modOdbcDsnRegEntry

#include "schematool/modGetSetProjects.h"

#include "core/modDbLogin.h"
#include "platform/folders.h"
#include "platform/odbcdsn.h"
#include "platform/ui.h"
#include "schematool/frmSchemaUpdate.h"
#include "schematool/modSchemaUpdate.h"
#include "schematool/modZTQ.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringDecoder>

namespace rst::modGetSetProjects {

namespace {

QString afterFirstEquals(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void emptyTargetText()
{
    if (gfrmSchemaUpdate)
        gfrmSchemaUpdate->txtProjectTitle->clear();
}

QString joinPath(const QString& dir, const QString& name)
{
    if (dir.isEmpty())
        return name;
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// The user data source of a SQLite or PostgreSQL project, as the main
// program writes it when it opens the project.
void registerProjectDsn(const QString& dsn, const QString& type, const QString& directory, const QString& server,
                        const QString& dbName)
{
    if (type != QLatin1String("SQLite") && type != QLatin1String("PostgreSQL"))
        return;
    // Written afresh, so that nothing of another engine's source of the same name stays.
    platform::odbc::removeUserDataSource(dsn);
    platform::odbc::Attributes attrs;
    attrs.append({QStringLiteral("DESCRIPTION"), QStringLiteral("Archibus ") + gsAfmVersion
                                                      + QStringLiteral(" Project Data Source")});
    if (type == QLatin1String("SQLite")) {
        QString dir = directory;
        while (dir.endsWith(QLatin1Char('\\')))
            dir.chop(1);
        attrs.append({QStringLiteral("Database"), joinPath(platform::localPath(dir), dbName)});
        attrs.append({QStringLiteral("NoCreat"), QStringLiteral("1")});
        platform::odbc::writeUserDataSource(dsn, QStringLiteral("SQLite3"), attrs);
    } else if (type == QLatin1String("PostgreSQL")) {
        QString host = server.trimmed(), port;
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            port = host.mid(colon + 1);
            host = host.left(colon);
        }
        attrs.append({QStringLiteral("Servername"), host});
        if (!port.isEmpty())
            attrs.append({QStringLiteral("Port"), port});
        attrs.append({QStringLiteral("Database"), dbName});
        platform::odbc::writeUserDataSource(dsn, QStringLiteral("PostgreSQL Unicode"), attrs);
    }
}

} // namespace

QString ResolveDefaultType(const QString& engineType, const QString& afmVersion, int defaultEngine)
{
    if (engineType != QLatin1String("Default"))
        return engineType;
    static const char* const v11[] = {nullptr, "Oracle", "Sybase SQL Anywhere", "Adaptive Server Anywhere",
                                      "Microsoft SQL Server"};
    static const char* const v12[] = {"Oracle", "Sybase SQL Anywhere", "Adaptive Server Anywhere",
                                      "Microsoft SQL Server"};
    if (afmVersion == QLatin1String("11") && defaultEngine >= 1 && defaultEngine <= 4)
        return QString::fromLatin1(v11[defaultEngine]);
    if (afmVersion == QLatin1String("12") && defaultEngine >= 0 && defaultEngine <= 3)
        return QString::fromLatin1(v12[defaultEngine]);
    return engineType;
}

bool EngineCodeFor(const QString& engineType, const QString& engineMode, const QString& dbName,
                   const QString& serverName, QString& code, QString& windowTitle, bool& titleChanged)
{
    titleChanged = false;
    const bool syb = engineType == QLatin1String("Sybase SQL Anywhere");
    const bool asa = engineType == QLatin1String("Adaptive Server Anywhere");
    if (syb || asa) {
        const QString prefix = syb ? QStringLiteral("SYB_") : QStringLiteral("ASA_");
        if (engineMode == QLatin1String("Single-User")) {
            code = prefix + QStringLiteral("RT");
        } else if (engineMode == QLatin1String("Single-User/Authoring")) {
            code = prefix + QStringLiteral("A");
            windowTitle = dbName.left(dbName.indexOf(QLatin1Char('.')));
            titleChanged = true;
        } else if (engineMode == QLatin1String("Multi-User")) {
            code = prefix + QStringLiteral("MU");
            windowTitle = serverName;
            titleChanged = true;
        } else {
            return false;
        }
        return true;
    }
    if (engineType == QLatin1String("Oracle") && engineMode == QLatin1String("Multi-User")) {
        code = QStringLiteral("ORACLE");
        return true;
    }
    if (engineType == QLatin1String("Microsoft SQL Server") && engineMode == QLatin1String("Multi-User")) {
        code = QStringLiteral("MSSQL");
        return true;
    }
    if (engineType == QLatin1String("SQLite")
        && (engineMode == QLatin1String("Single-User") || engineMode == QLatin1String("Single-User/Authoring"))) {
        code = QStringLiteral("SQLITE");
        return true;
    }
    if (engineType == QLatin1String("PostgreSQL") && engineMode == QLatin1String("Multi-User")) {
        code = QStringLiteral("PGSQL");
        return true;
    }
    return false;
}

ReadStatus ReadProjectFile()
{
    return ReadProjectFile(gfrmSchemaUpdate ? gfrmSchemaUpdate->txtProjectTitle->text() : QString());
}

ReadStatus ReadProjectFile(const QString& path)
{
    platform::WaitCursor wait;
    const QString local = platform::localPath(path);
    QFileInfo info(local);
    if (path.trimmed().isEmpty() || !info.exists() || info.isDir()) {
        platform::setWaitCursor(false);
        modZTQ::ShowAppError(QStringLiteral("Unable to find the database engine"), QStringLiteral("Open Project"),
                             QStringLiteral("0"), QString(), 0);
        emptyTargetText();
        return ReadStatus::NotFound;
    }
    QFile f(local);
    if (!f.open(QIODevice::ReadOnly)) {
        emptyTargetText();
        return ReadStatus::Unreadable;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QString section, dbName, directory;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            const QString t = line.trimmed();
            const QString name = t.mid(1, t.size() - 2);
            if (!name.isEmpty())
                section = name;
            continue;
        }
        if (line.contains(QLatin1String("Database Engine Type=")))
            gsDbEngineType = afterFirstEquals(line).trimmed();
        if (line.contains(QLatin1String("Database Engine=")))
            gsDbEngineMode = afterFirstEquals(line).trimmed();
        if (line.contains(QLatin1String("Database Server Name=")))
            gsDbServer = afterFirstEquals(line).trimmed();
        if (line.contains(QLatin1String("Database Name=")))
            dbName = afterFirstEquals(line).trimmed();
        if (line.contains(QLatin1String("Database Directory=")))
            directory = afterFirstEquals(line).trimmed();
    }
    gsDbEngineType = ResolveDefaultType(gsDbEngineType, gsAfmVersion, giAfmDbEngineType);
    if (section.isEmpty()) {
        emptyTargetText();
        return ReadStatus::NoSection;
    }
    // Without its engine the target cannot be told, and nothing is written to it.
    if (gsDbEngineType.isEmpty() || gsDbEngineMode.isEmpty()) {
        emptyTargetText();
        return ReadStatus::MissingKey;
    }
    gsConnect = QStringLiteral("AFM") + gsAfmVersion + QLatin1Char('_') + section;
    gsDbName = dbName;
    QString code, title;
    bool titleChanged = false;
    if (EngineCodeFor(gsDbEngineType, gsDbEngineMode, dbName, gsDbServer, code, title, titleChanged)) {
        // An authoring database of the Sybase family names its window after
        // the database file, so the name must hold its extension.
        if (titleChanged && gsDbEngineMode == QLatin1String("Single-User/Authoring") && !dbName.contains(QLatin1Char('.'))) {
            emptyTargetText();
            return ReadStatus::BadName;
        }
        gsDbEngine = code;
        if (titleChanged)
            gsEngineWindowTitle = title;
    } else {
        emptyTargetText();
        return ReadStatus::UnknownEngine;
    }
    registerProjectDsn(gsConnect, gsDbEngineType, directory, gsDbServer, dbName);
    platform::setWaitCursor(false);
    return ReadStatus::Ok;
}

void UseSchemaPath()
{
    platform::WaitCursor wait;
    gsConnect = gfrmSchemaUpdate ? gfrmSchemaUpdate->txtSchemaPath->text() : gsSchemaPath;
    gsDbEngine = QStringLiteral("ASA_RT");
}

} // namespace rst::modGetSetProjects

namespace rst::modOdbcDsnRegEntry {

QString SchemaDsnAttributes(const QString& dsn, const QString& databaseFile)
{
    const QChar NUL(u'\0');
    QString text;
    text += QStringLiteral("DESCRIPTION=") + dsn + NUL;
    text += QStringLiteral("DSN=") + dsn + NUL;
    text += QStringLiteral("Start=c:\\\\sqla\\\\win32\\\\dbeng50.exe -c 10M -gp 4096 -d") + NUL;
    text += QStringLiteral("DATABASEfile=") + databaseFile + NUL;
    text += QStringLiteral("KeysInSQLStatistics=1") + NUL;
    text += QStringLiteral("PreventNotCapable=1") + NUL;
    // The login's user name goes in; its password never does (the connect
    // string carries it).
    text += QStringLiteral("UID=") + ::modDbLogin::UserName() + NUL;
    text += NUL;
    return text;
}

void AddSchemaDSN(const QString& dsn, const QString& databaseFile)
{
    QFile f(platform::localPath(databaseFile));
    if (f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16)) {
        platform::odbc::removeUserDataSource(dsn);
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
    // Removed whatever driver it was registered for.
    platform::odbc::removeUserDataSource(dsn);
}

} // namespace rst::modOdbcDsnRegEntry

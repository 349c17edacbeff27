#include "shell/modProjectFile.h"

#include "core/modZTQ.h"

#include <QFile>
#include <QFileInfo>

namespace modProjectFile {

namespace {

QString afterFirstEquals(const QString& item)
{
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : item.mid(eq + 1);
}

} // namespace

QStringList SplitItems(const QString& text)
{
    QStringList out;
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normal.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        modZTQ::SplitListLine(line, out);
    }
    return out;
}

ProjectFile ParseItems(const QStringList& items)
{
    ProjectFile p;
    for (const QString& item : items) {
        if (item.startsWith(QLatin1Char('[')))
            p.section = item.size() >= 2 ? item.mid(1, item.size() - 2) : QString();
        if (item.left(5) == QLatin1String("Title"))
            p.title = item.mid(6);
        if (item.contains(QLatin1String("Database Engine Type=")))
            p.engineType = afterFirstEquals(item);
        if (item.contains(QLatin1String("Database Engine=")))
            p.engineMode = afterFirstEquals(item);
        if (item.contains(QLatin1String("Database Server Name=")))
            p.serverName = afterFirstEquals(item);
        if (item.contains(QLatin1String("Database Directory=")))
            p.directory = afterFirstEquals(item);
        if (item.contains(QLatin1String("Database Name=")))
            p.dbName = afterFirstEquals(item);
    }
    return p;
}

ReadResult ReadProjectFile(const QString& localPath)
{
    ReadResult r;
    QFileInfo info(localPath);
    if (localPath.isEmpty() || !info.exists() || info.isDir()) {
        r.status = ReadStatus::NotFound;
        r.errorText = QStringLiteral("File not found");
        return r;
    }
    QFile f(localPath);
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = ReadStatus::Unreadable;
        r.errorText = f.errorString();
        return r;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // Project files are written by Windows programs.
    const QString text = modZTQ::DecodeText(bytes);
    r.status = ReadStatus::Ok;
    r.file = ParseItems(SplitItems(text));
    return r;
}

QString StripOneBackslash(const QString& directory)
{
    if (directory.endsWith(QLatin1Char('\\')))
        return directory.left(directory.size() - 1);
    return directory;
}

bool EngineFor(const QString& engineType, const QString& engineMode, Engine& out)
{
    struct Row { const char* type; const char* mode; const char* code; const char* cmd; };
    static const Row rows[] = {
        {"Sybase SQL Anywhere", "Single-User", "SYB_RT", "SYB_RT"},
        {"Sybase SQL Anywhere", "Single-User/Authoring", "SYB_A", "SYB_A"},
        {"Sybase SQL Anywhere", "Multi-User", "SYB_MU", "SYB_MU"},
        {"Adaptive Server Anywhere", "Single-User", "ASA_RT", "ASA_RT"},
        {"Adaptive Server Anywhere", "Single-User/Authoring", "ASA_A", "ASA_A"},
        {"Adaptive Server Anywhere", "Multi-User", "ASA_MU", "ASA_MU"},
        {"Oracle", "Multi-User", "ORACLE", ""},
        {"Microsoft SQL Server", "Multi-User", "MSSQL", ""},
        // The engines of this platform: a one-file database and a server.
        {"SQLite", "Single-User", "SQLITE", ""},
        {"PostgreSQL", "Multi-User", "PGSQL", ""},
    };
    for (const Row& r : rows) {
        if (engineType == QLatin1String(r.type) && engineMode == QLatin1String(r.mode)) {
            out.code = QString::fromLatin1(r.code);
            out.cmdKey = QString::fromLatin1(r.cmd);
            return true;
        }
    }
    return false;
}

QString ResolveDefaultType(const QString& engineType, const QString& afmVersion, int engineNumber)
{
    if (engineType != QLatin1String("Default"))
        return engineType;
    static const char* const four[] = {"Oracle", "Sybase SQL Anywhere", "Adaptive Server Anywhere",
                                       "Microsoft SQL Server"};
    int index = -1;
    if (afmVersion == QLatin1String("11"))
        index = engineNumber - 1;
    else if (afmVersion == QLatin1String("12"))
        index = engineNumber;
    if (index < 0 || index > 3)
        return engineType;
    return QString::fromLatin1(four[index]);
}

bool IsListedEngineType(const QString& engineType)
{
    static const QStringList listed = {
        QStringLiteral("Microsoft SQL Server"), QStringLiteral("Sybase SQL Anywhere"),
        QStringLiteral("Adaptive Server Anywhere"), QStringLiteral("Oracle"),
        QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")};
    return listed.contains(engineType);
}

QString DataSourceName(const QString& afmVersion, const QString& section)
{
    return QStringLiteral("Afm") + afmVersion + QLatin1Char('_') + section;
}

QStringList EngineCommandKeys()
{
    return {QStringLiteral("ASA_RT"), QStringLiteral("ASA_A"), QStringLiteral("ASA_MU"),
            QStringLiteral("SYB_RT"), QStringLiteral("SYB_A"), QStringLiteral("SYB_MU")};
}

QMap<QString, QString> DefaultEngineCommands(const QString& afmVersion, const QString& afmPath)
{
    const bool v11 = modZTQ::Val(afmVersion) == 11.0;
    QMap<QString, QString> m;
    if (v11) {
        m[QStringLiteral("ASA_RT")] = afmPath + QStringLiteral("Wsql\\rteng6.exe  -c 10M -gp 4096");
        m[QStringLiteral("ASA_A")] = QStringLiteral(
            "c:\\Program Files\\Sybase\\Adaptive Server Anywhere 6.0\\win32\\dbeng6.exe -c 10M  -gp 4096");
        m[QStringLiteral("ASA_MU")] = afmPath + QStringLiteral("Wsql\\dbcli6.exe");
    } else {
        m[QStringLiteral("ASA_RT")] = afmPath + QStringLiteral("Wsql\\rteng7.exe  -c 10M -gp 4096");
        m[QStringLiteral("ASA_A")] = QStringLiteral(
            "c:\\Program Files\\Sybase\\Adaptive Server Anywhere 7.0\\win32\\dbeng7.exe -c 10M  -gp 4096");
        m[QStringLiteral("ASA_MU")] = afmPath + QStringLiteral("Wsql\\dbcli7.exe");
    }
    m[QStringLiteral("SYB_RT")] = afmPath + QStringLiteral("Wsql\\rtdsk50.exe -c 10M -gp 4096");
    m[QStringLiteral("SYB_A")] = QStringLiteral("c:\\sqlany50\\win32\\dbeng50.exe -c 10M -gp 4096");
    m[QStringLiteral("SYB_MU")] = QStringLiteral("c:\\sqlany50\\win32\\dbclient.exe -p 4096");
    return m;
}

void ResetGlobals() { gsEngineCmd.clear(); }

} // namespace modProjectFile

/*
 * Answers questions about database engines from constant tables and text tests, and holds no state
 * that changes. A project's type has to pass through ResolveDefaultType before EngineFor can find
 * its code, since "Default" has no row there. A chosen data source takes another path:
 * EngineClassOfDriver sorts its driver description into a class, and EngineOfDataSource refines
 * that class into a code.
 */
#include "core/EngineTable.h"

#include "core/modZTQ.h"

namespace EngineTable {

bool EngineFor(const QString& engineType, const QString& engineMode, Engine& out)
{
    using W = EngineWindow;
    struct Row { const char* type; const char* mode; const char* code; const char* cmd; W window; bool own; };
    // A cmd value that is not empty is also a key of DefaultEngineCommands and EngineCommandKeys,
    // so the three must be changed together.
    static const Row rows[] = {
        {"Sybase SQL Anywhere", "Single-User", "SYB_RT", "SYB_RT", W::Unchanged, false},
        {"Sybase SQL Anywhere", "Single-User/Authoring", "SYB_A", "SYB_A", W::DatabaseName, false},
        {"Sybase SQL Anywhere", "Multi-User", "SYB_MU", "SYB_MU", W::ServerName, false},
        {"Adaptive Server Anywhere", "Single-User", "ASA_RT", "ASA_RT", W::Unchanged, false},
        {"Adaptive Server Anywhere", "Single-User/Authoring", "ASA_A", "ASA_A", W::DatabaseName, false},
        {"Adaptive Server Anywhere", "Multi-User", "ASA_MU", "ASA_MU", W::ServerName, false},
        {"Oracle", "Multi-User", "ORACLE", "", W::Unchanged, false},
        {"Microsoft SQL Server", "Multi-User", "MSSQL", "", W::Unchanged, false},
        // The engines of this platform: a one-file database and a server. A
        // one-file database is the same in both single-user modes; the schema
        // tool lists only authoring and multi-user projects, so a SQLite
        // project it updates may name the authoring mode.
        {"SQLite", "Single-User", "SQLITE", "", W::Unchanged, true},
        {"SQLite", "Single-User/Authoring", "SQLITE", "", W::Unchanged, true},
        {"PostgreSQL", "Multi-User", "PGSQL", "", W::Unchanged, true},
    };
    for (const Row& r : rows) {
        // Type and mode must both match: "Oracle" with "Single-User" finds no row and ends in
        // false.
        if (engineType == QLatin1String(r.type) && engineMode == QLatin1String(r.mode)) {
            out.code = QString::fromLatin1(r.code);
            out.cmdKey = QString::fromLatin1(r.cmd);
            out.window = r.window;
            out.ownEngine = r.own;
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
    // Stays -1 for versions other than "11" and "12", which the range check below then turns away.
    int index = -1;
    // Engine number 1 gives index 0, Oracle, under "11" but index 1, Sybase SQL Anywhere, under
    // "12".
    if (afmVersion == QLatin1String("11"))
        index = engineNumber - 1;
    else if (afmVersion == QLatin1String("12"))
        index = engineNumber;
    // Number 0 under "11" gives -1 and number 4 under "12" gives 4; both keep "Default".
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
    // "Default" is not in the list, so a type has to be resolved before this test.
    return listed.contains(engineType);
}

QStringList EngineCommandKeys()
{
    // Gives a fixed order; walking the QMap of DefaultEngineCommands would give the keys sorted,
    // with ASA_A first.
    return {QStringLiteral("ASA_RT"), QStringLiteral("ASA_A"), QStringLiteral("ASA_MU"),
            QStringLiteral("SYB_RT"), QStringLiteral("SYB_A"), QStringLiteral("SYB_MU")};
}

QMap<QString, QString> DefaultEngineCommands(const QString& afmVersion, const QString& afmPath)
{
    // The version is read as a number here, whereas ResolveDefaultType compares it as text.
    const bool v11 = modZTQ::Val(afmVersion) == 11.0;
    QMap<QString, QString> m;
    if (v11) {
        // The folder is joined without adding a separator: "D:\afm\" gives
        // "D:\afm\Wsql\rteng6.exe". The ASA_A command has a fixed path and ignores it.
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
    // The three SYB commands are the same for both versions, and only SYB_RT uses afmPath.
    m[QStringLiteral("SYB_RT")] = afmPath + QStringLiteral("Wsql\\rtdsk50.exe -c 10M -gp 4096");
    m[QStringLiteral("SYB_A")] = QStringLiteral("c:\\sqlany50\\win32\\dbeng50.exe -c 10M -gp 4096");
    m[QStringLiteral("SYB_MU")] = QStringLiteral("c:\\sqlany50\\win32\\dbclient.exe -p 4096");
    return m;
}

QString EngineClassOfDriver(const QString& driverDescription)
{
    // The test is case-sensitive, and a description that names both products counts as MSSQL
    // because this test comes first.
    if (driverDescription.contains(QLatin1String("SQL Server")))
        return QStringLiteral("MSSQL");
    if (driverDescription.contains(QLatin1String("Oracle")))
        return QStringLiteral("ORACLE");
    // Also the result for a SQLite or PostgreSQL driver, which EngineOfDataSource then tells apart
    // by the driver's name.
    return QStringLiteral("SYBASE");
}

QString EngineOfDataSource(const QString& engineClass, const QString& driver)
{
    // The class alone settles these two; the driver text is not looked at.
    if (engineClass == QLatin1String("ORACLE") || engineClass == QLatin1String("MSSQL"))
        return engineClass;
    // A data source of this platform's own engines connects as they do.
    if (driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return FileDatabaseEngine();
    // "PostgreSQL" does not contain "psql", so both are tested; a driver file such as psqlodbcw.so
    // matches the first.
    if (driver.contains(QLatin1String("psql"), Qt::CaseInsensitive)
        || driver.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return QStringLiteral("PGSQL");
    return engineClass;
}

QString FileDatabaseEngine()
{
    return QStringLiteral("SQLITE");
}

QString SchemaDatabaseEngine()
{
    return QStringLiteral("ASA_RT");
}

} // namespace EngineTable

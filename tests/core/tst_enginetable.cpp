// The engine table of both programs: engine type and mode to engine code,
// the "Default" engine type, the listed engine types, the engine command
// defaults and the engine of a chosen data source.

#include "core/EngineTable.h"

#include <QtTest>

using namespace EngineTable;

// Checks the pure lookups that lead from a project's engine settings to an engine: a type and mode
// give an engine record, the type "Default" is first settled by version and number, and a data
// source's driver can decide the engine instead. Qt Test runs each slot ending in _data before the
// slot of the same name, then calls that slot once per row, so the two names must stay paired. The
// slots share no state, and the tests need no database. The window enum is registered as a
// metatype here because it travels through a test column.
Q_DECLARE_METATYPE(EngineTable::EngineWindow)

class tst_EngineTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void engineTable_data();
    void engineTable();
    void defaultType_data();
    void defaultType();
    void listedTypes_data();
    void listedTypes();
    void engineDefaults_data();
    void engineDefaults();
    void dataSourceEngine_data();
    void dataSourceEngine();
};

// For a row with known false, only the refusal is compared; its code, cmd, window and own values
// merely fill the columns.
void tst_EngineTable::engineTable_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<EngineWindow>("window");
    QTest::addColumn<bool>("own");
    using W = EngineWindow;
    // For both Sybase families the command key equals the engine code, and the mode picks the
    // window value: Single-User leaves it unchanged, authoring asks for the database name,
    // Multi-User for the server name.
    QTest::newRow("SYB_RT") << "Sybase SQL Anywhere" << "Single-User" << true << "SYB_RT" << "SYB_RT" << W::Unchanged << false;
    QTest::newRow("SYB_A") << "Sybase SQL Anywhere" << "Single-User/Authoring" << true << "SYB_A" << "SYB_A" << W::DatabaseName << false;
    QTest::newRow("SYB_MU") << "Sybase SQL Anywhere" << "Multi-User" << true << "SYB_MU" << "SYB_MU" << W::ServerName << false;
    QTest::newRow("ASA_RT") << "Adaptive Server Anywhere" << "Single-User" << true << "ASA_RT" << "ASA_RT" << W::Unchanged << false;
    QTest::newRow("ASA_A") << "Adaptive Server Anywhere" << "Single-User/Authoring" << true << "ASA_A" << "ASA_A" << W::DatabaseName << false;
    QTest::newRow("ASA_MU") << "Adaptive Server Anywhere" << "Multi-User" << true << "ASA_MU" << "ASA_MU" << W::ServerName << false;
    // From here on the command key is empty, unlike the SYB and ASA rows, whose keys are the ones
    // looked up in the default commands.
    QTest::newRow("ORACLE") << "Oracle" << "Multi-User" << true << "ORACLE" << "" << W::Unchanged << false;
    QTest::newRow("MSSQL") << "Microsoft SQL Server" << "Multi-User" << true << "MSSQL" << "" << W::Unchanged << false;
    QTest::newRow("SQLITE") << "SQLite" << "Single-User" << true << "SQLITE" << "" << W::Unchanged << true;
    // Without it a SQLite project in the authoring mode, which the schema tool lists and updates, opened
    // in the main program with the engine code of the project before it.
    QTest::newRow("SQLite authoring") << "SQLite" << "Single-User/Authoring" << true << "SQLITE" << "" << W::Unchanged << true;
    QTest::newRow("PGSQL") << "PostgreSQL" << "Multi-User" << true << "PGSQL" << "" << W::Unchanged << true;
    // A valid type is not enough: the pair of type and mode has to match, so Oracle is found with
    // Multi-User but refused with Single-User.
    QTest::newRow("Oracle single-user") << "Oracle" << "Single-User" << false << "" << "" << W::Unchanged << false;
    QTest::newRow("SQLite multi-user") << "SQLite" << "Multi-User" << false << "" << "" << W::Unchanged << false;
    QTest::newRow("PostgreSQL single-user") << "PostgreSQL" << "Single-User" << false << "" << "" << W::Unchanged << false;
    // "Default" names no engine by itself; ResolveDefaultType has to turn it into a real type
    // before the lookup can succeed.
    QTest::newRow("Default") << "Default" << "Single-User" << false << "" << "" << W::Unchanged << false;
    QTest::newRow("case matters") << "sqlite" << "Single-User" << false << "" << "" << W::Unchanged << false;
}

void tst_EngineTable::engineTable()
{
    QFETCH(QString, type);
    QFETCH(QString, mode);
    QFETCH(bool, known);
    Engine e;
    QCOMPARE(EngineFor(type, mode, e), known);
    // The record is read only after a successful lookup, so the test demands nothing of its
    // contents when the pair is refused.
    if (known) {
        QTEST(e.code, "code");
        QTEST(e.cmdKey, "cmd");
        QTEST(e.window, "window");
        QTEST(e.ownEngine, "own");
    }
}

// The same number means different engines by version: 2 gives Sybase SQL Anywhere under 11 but
// Adaptive Server Anywhere under 12.
void tst_EngineTable::defaultType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("result");
    QTest::newRow("11/1") << "Default" << "11" << 1 << "Oracle";
    QTest::newRow("11/2") << "Default" << "11" << 2 << "Sybase SQL Anywhere";
    QTest::newRow("11/3") << "Default" << "11" << 3 << "Adaptive Server Anywhere";
    QTest::newRow("11/4") << "Default" << "11" << 4 << "Microsoft SQL Server";
    // A number without an engine in that version leaves "Default" standing, and it is no error: 0
    // under 11, 4 under 12.
    QTest::newRow("11/0") << "Default" << "11" << 0 << "Default";
    QTest::newRow("12/0") << "Default" << "12" << 0 << "Oracle";
    QTest::newRow("12/2") << "Default" << "12" << 2 << "Adaptive Server Anywhere";
    QTest::newRow("12/3") << "Default" << "12" << 3 << "Microsoft SQL Server";
    QTest::newRow("12/4") << "Default" << "12" << 4 << "Default";
    QTest::newRow("14/2 stays") << "Default" << "14" << 2 << "Default";
    // Version 12 with number 0 would turn "Default" into Oracle, so this row proves that an
    // explicit type wins over the number.
    QTest::newRow("other type unchanged") << "SQLite" << "12" << 0 << "SQLite";
    QTest::newRow("lower-case default is a type") << "default" << "12" << 0 << "default";
}

void tst_EngineTable::defaultType()
{
    QFETCH(QString, type);
    QFETCH(QString, version);
    QFETCH(int, number);
    QTEST(ResolveDefaultType(type, version, number), "result");
}

void tst_EngineTable::listedTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("listed");
    for (const char* t : {"Microsoft SQL Server", "Sybase SQL Anywhere", "Adaptive Server Anywhere", "Oracle",
                          "SQLite", "PostgreSQL"})
        QTest::newRow(t) << QString::fromLatin1(t) << true;
    // "Default" is accepted as a setting to resolve, yet it does not count as a listed type.
    QTest::newRow("Default") << "Default" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("DB2") << "DB2" << false;
    QTest::newRow("oracle") << "oracle" << false;
}

void tst_EngineTable::listedTypes()
{
    QFETCH(QString, type);
    QTEST(IsListedEngineType(type), "listed");
}

// The expected commands are compared character for character, including the double spaces before
// some options.
void tst_EngineTable::engineDefaults_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The folder is joined directly to "Wsql", so it has to end with a backslash. The authoring
    // commands and SYB_MU carry full paths of their own and ignore it.
    const QString p = "C:\\AFM\\";
    QTest::newRow("11 ASA_RT") << "11" << "ASA_RT" << p + "Wsql\\rteng6.exe  -c 10M -gp 4096";
    QTest::newRow("11 ASA_A") << "11" << "ASA_A"
                              << "c:\\Program Files\\Sybase\\Adaptive Server Anywhere 6.0\\win32\\dbeng6.exe -c 10M  -gp 4096";
    QTest::newRow("11 ASA_MU") << "11" << "ASA_MU" << p + "Wsql\\dbcli6.exe";
    QTest::newRow("12 ASA_RT") << "12" << "ASA_RT" << p + "Wsql\\rteng7.exe  -c 10M -gp 4096";
    QTest::newRow("12 ASA_A") << "12" << "ASA_A"
                              << "c:\\Program Files\\Sybase\\Adaptive Server Anywhere 7.0\\win32\\dbeng7.exe -c 10M  -gp 4096";
    // Version 14 shares the 7.0 generation of commands with version 12; version 11 uses the 6.0
    // one.
    QTest::newRow("14 ASA_MU") << "14" << "ASA_MU" << p + "Wsql\\dbcli7.exe";
    QTest::newRow("12 SYB_RT") << "12" << "SYB_RT" << p + "Wsql\\rtdsk50.exe -c 10M -gp 4096";
    QTest::newRow("11 SYB_A") << "11" << "SYB_A" << "c:\\sqlany50\\win32\\dbeng50.exe -c 10M -gp 4096";
    QTest::newRow("12 SYB_MU") << "12" << "SYB_MU" << "c:\\sqlany50\\win32\\dbclient.exe -p 4096";
}

void tst_EngineTable::engineDefaults()
{
    QFETCH(QString, version);
    QFETCH(QString, key);
    const QMap<QString, QString> m = DefaultEngineCommands(version, "C:\\AFM\\");
    // Six keys are expected whatever the version: RT, A and MU for each of SYB and ASA. A missing
    // key would otherwise show only as an empty command in the row that asks for it.
    QCOMPARE(m.keys().size(), 6);
    QTEST(m.value(key), "value");
}

void tst_EngineTable::dataSourceEngine_data()
{
    QTest::addColumn<QString>("engineClass");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("engine");
    // The driver deliberately contradicts the class here: ORACLE and MSSQL are kept even when the
    // driver names SQLite or PostgreSQL.
    QTest::newRow("oracle stays") << "ORACLE" << "/usr/lib/libsqlite3odbc.so" << "ORACLE";
    QTest::newRow("sql server stays") << "MSSQL" << "psqlodbcw.so" << "MSSQL";
    QTest::newRow("sqlite driver") << "SYBASE" << "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so" << "SQLITE";
    // A PostgreSQL driver has to be recognised both by its library file and, in the next row, by
    // its display name, there with an empty class.
    QTest::newRow("postgres driver file") << "SYBASE" << "psqlodbcw.so" << "PGSQL";
    QTest::newRow("postgres driver name") << "" << "PostgreSQL Unicode" << "PGSQL";
    // A driver that points to neither SQLite nor PostgreSQL leaves the class as it came in.
    QTest::newRow("other driver") << "SYBASE" << "Adaptive Server Anywhere 7.0" << "SYBASE";
}

void tst_EngineTable::dataSourceEngine()
{
    QFETCH(QString, engineClass);
    QFETCH(QString, driver);
    QTEST(EngineOfDataSource(engineClass, driver), "engine");
}

// No GUI application is created, since the functions under test only take and return values.
QTEST_GUILESS_MAIN(tst_EngineTable)
#include "tst_enginetable.moc"

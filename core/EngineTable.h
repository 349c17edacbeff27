#pragma once
// The engine table of both programs: which engine code a project's engine
// type and mode give, the "Default" engine type, the engine types a project
// list shows, the engine command lines of the Sybase engines, and the engine
// codes a data source's driver names.
//
// Engine codes are compared as text here and in the dialect (core/Dialect)
// only: what depends on the engine is a member of the dialect, and the codes
// a program sets itself come from the functions below.

#include <QMap>
#include <QString>
#include <QStringList>

namespace EngineTable {

// What the title of a project's database engine window is (the schema tool
// closes that window when the connection fails).
enum class EngineWindow {
    Unchanged,     // no window of its own: the title stays as it was
    DatabaseName,  // the database name up to its first "." (Sybase authoring)
    ServerName,    // the server name (Sybase multi-user)
};

// One row of the table.
struct Engine {
    QString code;     // gsDbEngine
    QString cmdKey;   // the gsEngineCmd key, empty for engines without a start command
    EngineWindow window = EngineWindow::Unchanged;
    // True for the engines this platform runs itself (SQLite, PostgreSQL):
    // either program writes the project's data source when it opens the
    // project (core/modOdbcDsnRegEntry).
    bool ownEngine = false;
};

// The row of an engine type and mode, both compared exactly; false for a
// combination that the table does not know (`out` is left as it was).
bool EngineFor(const QString& engineType, const QString& engineMode, Engine& out);

// An engine type of "Default" replaced through ARCHIBUS's default engine
// number: version "11" counts 1 Oracle, 2 Sybase SQL Anywhere, 3 Adaptive
// Server Anywhere, 4 Microsoft SQL Server; version "12" the same four from 0.
// Any other type comes back unchanged; any other number or version leaves "Default".
QString ResolveDefaultType(const QString& engineType, const QString& afmVersion, int engineNumber);

// The engine types a project list shows: the four ARCHIBUS engines and the
// two of this platform ("SQLite", "PostgreSQL").
bool IsListedEngineType(const QString& engineType);

// The default engine command lines for an ARCHIBUS version ("11" takes the
// 6.0 engines, every other version the 7.0 ones) and folder (with its
// trailing backslash), by engine code.
QMap<QString, QString> DefaultEngineCommands(const QString& afmVersion, const QString& afmPath);
// The six engine codes that have a command line, in their order.
QStringList EngineCommandKeys();

// The engine class of a data source by its driver's description, as the
// data-source chooser tells it: "MSSQL" for a SQL Server driver, "ORACLE"
// for an Oracle one, else "SYBASE".
QString EngineClassOfDriver(const QString& driverDescription);
// The engine code of a chosen data source: its engine class, except that a
// data source of the class "SYBASE" (or of no class) whose driver is this
// platform's SQLite or PostgreSQL driver takes that engine's code.
QString EngineOfDataSource(const QString& engineClass, const QString& driver);

// The engine code of a database file that this machine opens itself (a
// compatibility database of the schema tool): SQLite's.
QString FileDatabaseEngine();
// The engine code the schema tool gives the ARCHIBUS schema database: the
// Sybase runtime engine's.
QString SchemaDatabaseEngine();

} // namespace EngineTable

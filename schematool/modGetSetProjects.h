#pragma once
// Project files and the schema path as connection settings of a target.

#include <QString>

namespace rst::modGetSetProjects {

// What the reading of a project file found.
enum class ReadStatus { Ok, NotFound, Unreadable, NoSection, MissingKey, UnknownEngine, BadName };

// Sets the connection settings (gsDbEngineType, gsDbEngineMode, gsDbServer,
// gsDbName, gsConnect, gsDbEngine, gsEngineWindowTitle) from the project
// file at `path` (a Windows path is translated). On a failure it shows
// "Unable to find the database engine" (a missing file) and empties the
// target text of the main window. A SQLite or PostgreSQL project gets its
// user data source written (never with a password), as the main program
// writes it when it opens the project.
ReadStatus ReadProjectFile(const QString& path);
// The same for the path in the main window's target text.
ReadStatus ReadProjectFile();

// The engine type of a project whose type is "Default", by the ARCHIBUS
// version and its default engine number; other types unchanged.
QString ResolveDefaultType(const QString& engineType, const QString& afmVersion, int defaultEngine);
// The engine code and engine window title of an engine type and mode; false
// (nothing set) for a combination the tool does not know.
bool EngineCodeFor(const QString& engineType, const QString& engineMode, const QString& dbName,
                   const QString& serverName, QString& code, QString& windowTitle, bool& titleChanged);

// Settings for the schema database in the main window's schema path box.
void UseSchemaPath();

} // namespace rst::modGetSetProjects

namespace rst::modOdbcDsnRegEntry {

// Registers the temporary data source of the schema database
// ("ZT_Schema_TempDSN") for the database file; no password goes in. A
// SQLite file (this platform's form of the schema database) gets a data
// source of the SQLite3 driver instead of the Sybase one.
void AddSchemaDSN(const QString& dsn, const QString& databaseFile);
// Removes a data source.
void RemoveDSN(const QString& dsn);
// The attribute text of the temporary data source, each pair ended by a NUL.
QString SchemaDsnAttributes(const QString& dsn, const QString& databaseFile);

} // namespace rst::modOdbcDsnRegEntry

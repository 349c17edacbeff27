#pragma once
// The ODBC data sources both programs write (user data sources): a
// project's own, which either program writes when it opens the project, and
// the schema tool's temporary data source of the schema database.

#include <QString>

namespace modOdbcDsnRegEntry {

// The driver of an engine type (exact text): "Sybase SQL Anywhere" ->
// "Sybase SQL Anywhere 5.0"; "Adaptive Server Anywhere" -> "... 6.0" when the
// start line holds "6.", else "... 7.0"; "SQLite" -> "SQLite3"; "PostgreSQL"
// -> "PostgreSQL Unicode"; any other type "" (nothing is registered: such a
// project uses an existing data source of that name).
QString DriverFor(const QString& engineType, const QString& engineStart);

// What a project's data source is written from.
struct ProjectSource {
    QString afmVersion;   // of the description, "Archibus <version> Project Data Source"
    QString dsn;
    QString dbDir;        // the database folder (a path of this machine for SQLite)
    QString engineType;
    QString engineMode;
    QString engineStart;  // the start command line of a Sybase engine
    QString serverName;
    QString dbName;
};

// The attributes as one text of keyword=value pairs, each ended by a NUL.
// Sybase engines: the multi-user set for "Multi-User", the single-user set
// for every other mode. SQLite: the database file, read step-wise. PostgreSQL:
// the server (host, and the port of "host:port") and the database. A password
// is never part of it. "" when the engine type registers nothing.
QString AttributeText(const ProjectSource& source);

// Writes the project's user data source afresh: nothing of an earlier source
// of that name stays (another engine's server or port). The outcome is
// ignored (the connect that follows reports any problem).
void RegisterDsn(const ProjectSource& source);

// Registers the schema tool's temporary data source of the schema database
// ("ZT_Schema_TempDSN") for the database file; no password goes in. A SQLite
// file (this platform's form of the schema database) gets a data source of
// the SQLite3 driver instead of the Sybase one.
void AddSchemaDSN(const QString& dsn, const QString& databaseFile);
// Removes a data source, whatever driver it was registered for.
void RemoveDSN(const QString& dsn);
// The attribute text of the temporary data source, each pair ended by a NUL.
QString SchemaDsnAttributes(const QString& dsn, const QString& databaseFile);

} // namespace modOdbcDsnRegEntry

#pragma once
// Registration of a project's ODBC data source (a user data source).

#include <QString>

namespace modOdbcDsnRegEntry {

// The driver of an engine type (exact text): "Sybase SQL Anywhere" ->
// "Sybase SQL Anywhere 5.0"; "Adaptive Server Anywhere" -> "... 6.0" when the
// start line holds "6.", else "... 7.0"; "SQLite" -> "SQLite3"; "PostgreSQL"
// -> "PostgreSQL Unicode"; any other type "" (nothing is registered: such a
// project uses an existing data source of that name).
QString DriverFor(const QString& engineType, const QString& engineStart);

// The attributes as one text of keyword=value pairs, each ended by a NUL.
// Sybase engines: the multi-user set for "Multi-User", the single-user set
// for every other mode. SQLite: the database file. PostgreSQL: the server
// (host, and the port of "host:port") and the database. A password is never
// part of it. "" when the engine type registers nothing.
QString AttributeText(const QString& dsn, const QString& dbDir, const QString& engineType,
                      const QString& engineMode, const QString& engineStart,
                      const QString& serverName, const QString& dbName);

// Writes the user data source; the outcome is ignored (the connect that
// follows reports any problem).
void RegisterDsn(const QString& dsn, const QString& dbDir, const QString& engineType,
                 const QString& engineMode, const QString& engineStart,
                 const QString& serverName, const QString& dbName);

} // namespace modOdbcDsnRegEntry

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

// Settings for the schema database in the main window's schema path box.
void UseSchemaPath();

} // namespace rst::modGetSetProjects

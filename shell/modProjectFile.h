#pragma once
// ARCHIBUS project files and the engine table: how a project file is read,
// which engine code and engine command a project's engine type and mode give,
// the "Default" engine type, the data-source name, and the engine command
// lines kept per user under gsRegKey + "\Engines".

#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The start command line of each Sybase engine code (ASA_RT, ASA_A, ASA_MU,
// SYB_RT, SYB_A, SYB_MU), read by frmMain.LoadEngineSettings and edited by
// the Options dialog.
inline QMap<QString, QString> gsEngineCmd;

namespace modProjectFile {

// What a project file says. Every field is the last value the file gave for
// its key, empty when the key is missing.
struct ProjectFile {
    QString section;     // the last "[...]" item, without its brackets
    QString title;       // "Title=..."
    QString engineType;  // "Database Engine Type=..."
    QString engineMode;  // "Database Engine=..."
    QString serverName;  // "Database Server Name=..."
    QString directory;   // "Database Directory=...", as written
    QString dbName;      // "Database Name=..."
};

// Splits a text into items as list input reads a file: an item ends at a
// comma or at a line end; blanks around an item are dropped; an item in
// double quotes loses its quotes and may hold commas. Blank lines give no item.
QStringList SplitItems(const QString& text);
// Applies the items of a project file in order (case-sensitive keys, a later
// item overwrites an earlier one).
ProjectFile ParseItems(const QStringList& items);

// Reading a project file from disk.
enum class ReadStatus { Ok, NotFound, Unreadable };
struct ReadResult {
    ReadStatus status = ReadStatus::NotFound;
    ProjectFile file;
    QString errorText;   // the platform's text for a file that could not be read
};
// `localPath` is a path of this machine (already translated).
ReadResult ReadProjectFile(const QString& localPath);

// One trailing backslash removed ("C:\db\" -> "C:\db", "C:\db\\" -> "C:\db\").
QString StripOneBackslash(const QString& directory);

// Engine code and the engine command value name of an engine type and mode.
struct Engine {
    QString code;     // gsDbEngine
    QString cmdKey;   // the gsEngineCmd key, empty for engines without a start command
};
// False for a combination that the table does not know.
bool EngineFor(const QString& engineType, const QString& engineMode, Engine& out);

// An engine type of "Default" replaced through ARCHIBUS's default engine
// number: version "11" counts 1 Oracle, 2 Sybase SQL Anywhere, 3 Adaptive
// Server Anywhere, 4 Microsoft SQL Server; version "12" the same four from 0.
// Any other type comes back unchanged; any other number or version leaves "Default".
QString ResolveDefaultType(const QString& engineType, const QString& afmVersion, int engineNumber);

// The engine types a project list shows: the four ARCHIBUS engines and the
// two of this platform ("SQLite", "PostgreSQL").
bool IsListedEngineType(const QString& engineType);

// "Afm" + version + "_" + section.
QString DataSourceName(const QString& afmVersion, const QString& section);

// The default engine command lines for an ARCHIBUS version ("11" takes the
// 6.0 engines, every other version the 7.0 ones) and folder (with its
// trailing backslash).
QMap<QString, QString> DefaultEngineCommands(const QString& afmVersion, const QString& afmPath);
// The six value names in their order.
QStringList EngineCommandKeys();

// Empties gsEngineCmd (tests).
void ResetGlobals();

} // namespace modProjectFile

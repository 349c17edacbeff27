#pragma once
// ARCHIBUS project files: how a project file is read, the data-source name,
// and the engine command lines kept per user under gsRegKey + "\Engines"
// (the engine table itself, with the defaults of those lines, is
// core/EngineTable's).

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

// "Afm" + version + "_" + section.
QString DataSourceName(const QString& afmVersion, const QString& section);

// Empties gsEngineCmd (tests).
void ResetGlobals();

} // namespace modProjectFile

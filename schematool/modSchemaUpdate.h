#pragma once
// The schema tool's start-up, its run-wide globals and the update driver.
//
// Where the update sections plug in: UpdateDatabase (below) calls, in this
// order, ClearTables and CreateDictionaryTables (Orlith targets),
// UpdateTableOfTables and UpdateTableOfFields (step x; the latter also sets
// gsNewDBVersion), UpdateTables (step y, with its foreign keys),
// PopulateTables and PopulateOtherTables (step z), then RunSourceSqlStrings.
// They are declared in modSchemaSections.h and defined, one file per
// subject, in modSchemaDictionary.cpp, modSchemaTables.cpp and
// modSchemaPopulate.cpp; each is reached with the two connections of the
// current target open (goTargetDB, goSourceDB) and the schema model at hand
// (SchemaModel()). They report through the connections' run log
// (statusLogSet, executeSQL, ExecuteSQLStrings) and, unless gbSilent,
// SetStatus; a step that fails marks its target through NoteTargetError(),
// and a step that cannot go on stops its target (modSchemaSteps::
// TargetStopped). A target whose steps did not all succeed gets no new schema
// version and counts as not updated.

#include "core/Dialect.h"          // gsDbEngine, the target's engine code
#include "core/modAppIdentity.h"
#include "schematool/rstVariant.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

namespace rst {

class cDBado;
class cDataCol;
class frmSchemaUpdate;

// ---------------------------------------------------------------------------
// Options of the run (command line, then the main window's check boxes).
inline bool gbSilent = false;
inline bool gbUpdateAllProjects = false;
inline bool gbUpdateSchemaDB = false;
inline bool gbUpdateTableOfTables = true;   // step x
inline bool gbUpdateTables = true;          // step y
inline bool gbPopulateTables = true;        // step z
inline bool gbRebuildForeignKeys = true;
inline bool gbForceUpdate = false;
inline bool gbViewLogAfterUpdate = false;
inline bool gbOrlithDB = false;
inline bool gbClearOrlithDB = false;
// Set by the window's check box; the run sets gbOrlithDB per target from it
// and from the target's catalogue.
inline bool gbOrlithChosen = false;

// Start-up values.
inline QString gsCmdLineProject;
inline QString gsSchemaPath;
inline QString gsAfmVersion;
inline QString gsAfmVersionKey;
inline QString gsAfmPath;
inline qint16 giAfmDbEngineType = 0;

// Target settings (from a project file or a data source, set by modGetSetProjects);
// the engine code is gsDbEngine, which the dialect follows (core/Dialect.h).
inline QString gsConnect;
inline QString gsDbServer;
inline QString gsDbName;
inline QString gsDbEngineType;
inline QString gsDbEngineMode;
inline QString gsEngineWindowTitle;
// The window's choices and the logins.
inline QString gsTargetLabel;
inline QString gsDSNEngine;
inline QString gsArchibusDBUserID;
inline QString gsArchibusDBPassword;
inline QString gsOrlithDBUserID;
inline QString gsOrlithDBPassword;
// The current target of the run.
inline QString gsConnPath;
inline QString gsConnFile;
inline QString gsCurDBVersion;
inline QString gsNewDBVersion;
inline QString gsTargetKindText;

// The run objects of the current target.
inline std::shared_ptr<cDBado> goTargetDB;
inline std::shared_ptr<cDBado> goSourceDB;
inline std::shared_ptr<cDataCol> goSchemaModel;

// The main window (created by Main, also in a silent run).
inline frmSchemaUpdate* gfrmSchemaUpdate = nullptr;

// Set while the run tries a connection whose failure is no failure of the
// run (the schema database's own data source, before the temporary one): a
// silent run keeps the failed open of that attempt in its log, off the error
// output.
inline bool gbTryingConnection = false;

// What the run met: targets that were not brought up to date, statements
// that failed, and where the run log went.
struct RunOutcome {
    int targets = 0;          // targets tried
    int targetsFailed = 0;    // not identified, not reached, stopped, or a step failed
    int statementsFailed = 0; // statements that failed, each counted once
    bool logStarted = false;  // the run log of this run has been begun
    QString logPath;          // the file the run log is written to
    QString logMoved;         // why and where the log went instead of the program folder
    bool logLost = false;     // (part of) the run log could not be written
    // The target being updated.
    QString targetName;       // "Project <file>", "the schema database <file>"
    QString targetFailure;    // the log's line on why it was skipped or stopped
    bool targetErrors = false; // one of its steps failed
    bool ok() const { return targetsFailed == 0 && statementsFailed == 0 && !logLost; }
};
inline RunOutcome gRunOutcome;

// Starts the account of one target, named as the log names it.
void BeginTarget(const QString& name);
// Records a failed step of the current target (its statements are counted
// by their connections).
void NoteTargetError();
// Records a target that could not be identified or reached, with the reason,
// which goes to the run log as well.
void NoteTargetFailed(const QString& reason);
// Records that the current target was stopped part-way, with the reason.
void NoteTargetStopped(const QString& reason);
// True when the current target met any failure so far: a step, a statement
// of either connection, a skip or a stop.
bool TargetHasErrors();
// Ends the account of the current target (before its connections are
// released): its failed statements join the run's count, and a target that
// was not brought up to date gets its line in the log and, in a silent run,
// on the error output.
void EndTarget();

namespace modSchemaUpdate {

// Resets every global above to its value at program start (tests).
void ResetGlobals();

// "Tavrin Remote Schema Tool " and "Software\Halvern\Tavrin".
QString AppTitle();
// The application title of the boxes that name none: "TVN Remote Schema Tool".
QString ApplicationTitle();
// The program's version as "major.minor.revision".
QString VersionText();

// The command line as one text (arguments joined by blanks; an argument
// holding a blank is put back in single quotes unless it is quoted already).
QString JoinCommandLine(const QStringList& arguments);
void SetCommandLine(const QString& commandLine);
QString CommandLine();

// The arguments of the command line: an argument starts at a "-" or "/"
// that stands at the start of the line or after a blank and outside quotes,
// which is dropped; text before the first one is an argument of its own. At
// most `maxCount` arguments.
QStringList SplitArguments(int maxCount = 10);
QStringList SplitArguments(const QString& line, int maxCount = 10);
// Sets the run options from the command line. "?" shows the help window
// and ends the program.
void ParseCommandLine();
// True when the command line asks for a silent run ("S") and no help window
// ("?"): such a run shows no window, so it needs no display.
bool SilentRunRequested(const QString& commandLine);
// Copies the run options into the main window.
void ApplyOptionsToForm();
// Finds the ARCHIBUS version and folder (ends the program when it cannot).
void DetectArchibus();
QString GetArchibusVersion();
QString GetArchibus14Version();
QString GetArchibus14Location();

// The program's entry: returns after showing the window, or after the
// silent run (which ends the program itself).
void Main();

// The run's status display.
void ShowConnecting();
void SetStatus(const QString& first, const QString& second = QString(), bool setSecond = false);
inline void SetStatus2(const QString& first, const QString& second) { SetStatus(first, second, true); }
void ShowSelectFrame();
// Moves the progress bar (0..1000).
void SetProgress(int value);

// The Orlith test and the version read of the current target.
bool IsOrlithDatabase();
QString GetDBVersion();
// True when `newer` is a greater version than `current`: as numbers when
// both read as plain decimal numbers, else as texts by character code.
bool VersionIsGreater(const QString& newer, const QString& current);
// The update driver of a project or data-source target, and of the schema database.
void UpdateDatabase();
void UpdateSchemaDatabase();
// Writes gsNewDBVersion into the target when it is greater than gsCurDBVersion.
void WriteVersion();
// The schema model of the current target, created at first use.
cDataCol& SchemaModel();
// Takes the "ODBC;" prefix off gsConnect.
void StripOdbcPrefix();
// The program folder (where the compatibility databases, the help file and
// the run log lie): $TAVRIN_RST_DIR when set, else the folder of the program.
QString ProgramFolder();

} // namespace modSchemaUpdate

} // namespace rst

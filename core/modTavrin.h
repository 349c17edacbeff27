#pragma once
// The central module: the environment of the run, the project and user state,
// and the start-up procedures. The module's other procedures are declared by
// topic in modTavrin*.h beside this file; all live in namespace modTavrin.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class QWidget;

#include "core/Dialect.h"        // gsDbEngine
#include "core/modAppIdentity.h" // gsAppTitle, gsRegKey

// Environment of the run (set at start-up, fixed afterwards).
inline QString gsSupportWebPage;
inline QString gsHelpFile;       // "tavrin.hlp"
inline QString gsAppHome;        // the installation root
inline QString gsTransLogFile;   // "-tl" file, empty when logging is off
inline QString gsAfmPath;        // ARCHIBUS folder, with a trailing backslash
inline QString gsAfmVersion;     // "11", "12", "14"
inline QString gsAfmVersionKey;  // as detected; empty when the version came from "-av"
inline QString gsAfmLogoFile;
inline qint16 giAfmDbEngineType = 0;
inline QString gsAfmSecurity;    // one character; "d" means security is off
inline bool gbDemoMode = false;
inline QString gsCmdLineProject;

// Connection and project (set by opening a project).
inline QString gsDSN;
inline QString gsConnect;
inline QString gsDbServer;
inline QString gsDbName;
inline bool gbConnected = false;

// User state (set by the login).
inline QString gsUserCFID;
inline QString gsUserGroups;     // the ten AFM_USERS group values, each followed by "|"
inline qint16 giUserLevel = 0;
inline QString gsUserEmail;
inline QString gsLoginFilter;
inline QString gsDeptFilter;
inline QString gsEqDeptFilter;
inline bool gbBlockAmounts = false;
inline bool gbLoginRequired = false;

// Current document and print context.
inline QString gsCurDocType;     // "WR" or "WO"
inline qint32 glCurWRID = 0;
inline qint32 glCurWOID = 0;
inline QString gsPrintType;
inline QString gsPrintKey;

// The stop flag of long operations.
inline bool gbStopRequested = false;

class CommandTable;

namespace modTavrin {

// Resets every global of this header to its value at program start (tests),
// and forgets the command line, the start-up hooks and the single-instance lock.
void ResetGlobals();

// ---------------------------------------------------------------------------
// Start-up.
//
// The whole command line is one text: each option is found in it
// case-sensitively at the start of the line or after a blank, never inside
// a quoted value (its first occurrence counts), and its value is
// taken at a fixed distance behind the option's first character (-tl and -al
// from the 6th character, -clp and -sli from the 7th, -av from the 5th); a
// quoted value ends before the next apostrophe, and without one it counts as
// missing, except for -clp, which then takes the rest of the line.
//
// main() joins its arguments with blanks through JoinCommandLine. A shell
// removes the apostrophes of -tl 'file' unless the user escapes them, so an
// argument right after -tl, -al, -clp or -sli that holds no apostrophe and
// does not start with "-" gets its apostrophes back: tavrin -al /opt/afm12,
// tavrin -al '/opt/afm12' and tavrin -al \'/opt/afm12\' all give the text
// -al '/opt/afm12'.

// Builds the command line from the program's arguments (without argv[0]).
QString JoinCommandLine(const QStringList& arguments);
// The command line of the run ("" until set).
void SetCommandLine(const QString& commandLine);
QString CommandLine();
// True when `option` ("-cd", "-idv", "-dwv", ...) stands in the command line
// by the rule above (at the start or after a blank, outside quoted values).
bool CommandLineHas(const QString& option);

// Creates the main window and runs its load steps, without showing it (it
// registers itself as the main window link). Main() sets the caption and
// shows what it returns.
using MainWindowFactory = std::function<QWidget*()>;
void SetMainWindowFactory(MainWindowFactory factory);
// Shows the splash window modally and returns when it has closed.
using SplashRunner = std::function<void()>;
void SetSplashRunner(SplashRunner runner);

// The program's help file: the program folder and gsHelpFile (set by Main).
QString AppHelpFile();

// The product's version as text: major.minor.patch ("2.7.2").
QString VersionText();
// The main window's caption: gsAppTitle and the version ("Tavrin 2.7.2").
QString MainCaption();

// The start-up procedure: product globals, previous instance, help file,
// splash, installation root, command line, ARCHIBUS version and folder,
// security mode, then the main window, shown. Returns after it is shown.
void Main();
// Ends the program (severity 3 box) when another copy of it runs.
void CheckPrevInstance();
// The installation root: the program folder itself in a development build
// (its path contains "/build"), else the program folder's parent. The
// environment variable TAVRIN_HOME, when set, names the root instead.
QString GetAppHome();
// The rule of GetAppHome on a given program folder (either separator).
QString AppHomeOf(const QString& programFolder);
// Reads CommandLine() into the globals (-tl, -al, -av, -dm, -clp, -sli).
// -tl shows its warning, keeps the file in gsTransLogFile as a path of this
// machine (a Windows path is translated) and appends the log's opening line
// (short date, a blank, long time, CR LF); a file that cannot be written
// leaves gsTransLogFile empty. -al keeps the folder as written, with "\".
void ParseCommandLine();
// Sets gsAfmVersion, gsAfmVersionKey, gsAfmPath, gsAfmLogoFile, giAfmDbEngineType.
void FindArchibus();
// The detected version key ("12", "11" or the version-14 subkey), or ends the program.
QString DetectArchibusVersion();
// The last subkey of HKLM\SOFTWARE\Archibus\ARCHIBUS/FM 14, "" when none.
QString GetAfm14Version();
// The data of the last value under that key's subkey gsAfmVersionKey, upper-cased; "" when none.
QString GetAfm14Path();
// Sets gsAfmSecurity from the licence file, or ends the program.
void GetInitialSecurity();

// The items of a text file read as list input: an item ends at a comma or at
// the end of a line, blanks around it are dropped, and an item in double
// quotes loses its quotes (a comma inside them belongs to the item). At most
// `maxItems` items when it is above 0. False when the file cannot be read.
bool ReadListItems(const QString& filePath, QStringList& items, int maxItems = 0);

// ---------------------------------------------------------------------------
// Utilities.

// Swaps the program folder and the marker "<HOME>" in a stored path: direction
// "L" replaces "<HOME>" by the folder, any other the folder by "<HOME>". The
// caller's variable is upper-cased; the replaced text is returned.
QString HomePathMacro(const QString& direction, QString& path);
// The number in the file-name part of the path ("SCAN0012.TIF" gives "12"),
// "" when it has no digit; the caller's variable keeps the file name.
QString NumberInFileName(QString& path);
// The first line of the text, shortened to about 30 characters with "...".
QString ShortCaption(const QString& text);
// Unit abbreviation to full name and back ("kg." <-> "kilogram"); "" gives
// "each", anything else not in the table "".
QString UnitLongName(const QString& unit);
QString UnitShortName(const QString& unitName);
// "Can", "Clo", "Com", "Rej", "Rev" for "CAN", "CLO", "COM", "REJ", "REV".
QString NormalizeStatusCode(const QString& code);
// The id when it holds a non-blank character, else the default user name.
QString UserOrDefault(const QString& userId);
// The default user name of UserOrDefault: the per-user setting "DEFAULT_USER"
// under gsRegKey + "\Options"; when that is blank the user name of the
// database login (the UID of gsConnect when it names one, else
// modDbLogin::UserName); when that is blank too the fixed id "QZT". Never empty.
QString DefaultUserName();
// "(Login filter set)" when gsDeptFilter is not empty, else "".
QString LoginFilterNote();
// The first unless it is zero, else the second.
float NonZero(float first, float second);

// The Edit menu on the focused control of the active window. A control
// without selected text does nothing; Undo takes back the control's last
// edit (typed, pasted or cut), as its own Ctrl+Z would.
void EditUndo();
void EditCopy();
void EditCut();
void EditPaste();
// Registers the Edit menu's Undo, Copy, Cut and Paste with the main window's commands.
void RegisterEditCommands(CommandTable& table);

} // namespace modTavrin

#pragma once
// The central module: the environment of the run, the project and user state,
// and the start-up procedures. The module's other procedures are declared by
// topic in modTavrin*.h beside this file; all live in namespace modTavrin.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class frmMain;

// Environment of the run (set at start-up, fixed afterwards).
inline QString gsAppTitle;       // "Tavrin " with its trailing blank
inline QString gsRegKey;         // "Software\Halvern\Tavrin"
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
inline frmMain* goMainWindow = nullptr;

// Connection and project (set by opening a project).
inline QString gsDSN;
inline QString gsConnect;
inline QString gsDbEngine;       // SYB_RT, SYB_A, SYB_MU, ASA_RT, ASA_A, ASA_MU, ORACLE, MSSQL, SQLITE, PGSQL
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

namespace modTavrin {

// Resets every global of this header to its value at program start (tests).
void ResetGlobals();

} // namespace modTavrin

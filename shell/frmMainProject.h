#pragma once
// The main window's project chain: engine settings, opening a project (the
// project dialog and the loads that follow), the connection with its schema
// check, and the login loop with the user's filters. frmMain's members of the
// same names forward to these functions.

#include <QString>
#include <QtGlobal>

class frmMain;

namespace frmMainProject {

// Fills gsEngineCmd from the per-user \Engines values (with the defaults of
// the ARCHIBUS version), then enables mnuDefaultClear when a default project
// is stored.
void LoadEngineSettings(frmMain& main);

// The opening chain: the project dialog (or the default / "-clp" project),
// the connection, the code lookups, the options, the e-mail options, the
// dictionary caches, then the login loop.
void mpProjectOpen(frmMain& main);

// Opens the shared connection for the project prepared by the project
// dialog and checks the product schema; 0 on success, else the connection's
// error number (the chain stops).
qint16 AppConnect(frmMain& main);

// Ends the program when the project database lacks the product schema or its
// version is below 123; nothing with "-idv".
void CheckDBVersion(frmMain& main);

// Prompts for logins until a full-mode user is logged in (or none is
// required), then enables the menus and opens the search window.
void LoginLoop(frmMain& main);

// gsLoginFilter, gsDeptFilter, gsEqDeptFilter and gbBlockAmounts from the
// results of the last login dialog.
void SetLoginFilter(frmMain& main);

// --- the rules on their own, for the windows and the tests ---------------------

// The results of the last login dialog, readable after it was released.
struct LoginResults {
    QString sUser = QStringLiteral("X");
    QString sGroups;
    qint16 iLevel = 0;
    QString sEM_ID;
    QString sFilter;
    QString sUserName;   // the text of the user-name field
};
const LoginResults& LastLogin();
void SetLastLogin(const LoginResults& results);

// True unless the security mode is exactly "d" and FORCE_LOGN is "0" or empty.
bool LoginPromptRequired();
// The department condition on `column`: empty for an empty department, else
// "((col = '') or (col is null) or (col = '<dept>'))" with the department escaped.
QString DeptFilter(const QString& column, const QString& department);
// The minimum product schema version.
constexpr int kMinDbVersion = 123;

// Resets the state of this module (tests).
void ResetState();

} // namespace frmMainProject

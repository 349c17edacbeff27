#pragma once
// The folders a Windows program found through the platform, and the one
// translator for Windows paths read from ini, project and settings files.

#include <QString>

namespace platform {

// The Windows folder (where afm11.ini and afm12.ini live): $TAVRIN_WINDOWS_DIR,
// else ~/.config/tavrin/windows. No trailing separator; not created.
QString windowsDir();
// The user's application-data folder (shell folder 26): $TAVRIN_APPDATA_DIR,
// else ~/.config/tavrin/appdata. No trailing separator; not created.
QString appDataDir();

// Translates a Windows path to a path of this machine:
// - backslashes become slashes;
// - a drive letter ("C:", "c:\...") is replaced by its mounted folder from the
//   table in $TAVRIN_DRIVES ("C=/srv/c;R=/mnt/r"; letters in any case); C: is
//   "/" unless the table names it. A drive the table lacks stays as "X:/...",
//   which names nothing here;
// - each path element that exists under another case is taken with the case
//   found on disk, when the exact spelling does not exist; the first element
//   that exists under no spelling ends the matching, the rest stays as written.
// A trailing separator is kept. Paths of this machine pass unchanged (apart
// from the case matching), so the translator may be applied more than once.
QString localPath(const QString& windowsPath);
// The mounted folder of a drive letter by the table above; "" when none.
QString driveFolder(QChar letter);

} // namespace platform

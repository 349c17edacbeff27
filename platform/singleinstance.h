#pragma once
// One running copy per user: a lock file in the user's config folder
// ($XDG_CONFIG_HOME/tavrin, else ~/.config/tavrin). The lock is held until
// releaseSingleInstance() or the end of the process; a lock left behind by a
// copy that crashed is taken over.

#include <QString>

namespace platform {

// Takes the lock named `name` ("tavrin"); false when another running copy
// holds it. Taking a lock this process already holds succeeds.
bool acquireSingleInstance(const QString& name);
// Gives the lock up (tests; the end of the process does it too).
void releaseSingleInstance();
// The lock file of `name`.
QString singleInstanceLockPath(const QString& name);

} // namespace platform

#pragma once
// The database login: the user name and password the connection opens with.
//
// The user name is a per-user setting, the text value "UserName" under
// gsRegKey + "\Database"; there is no built-in default (empty when not set).
// Empty, the connection names no user and the data source's own user name
// serves.
// The password is never stored and never logged: it lives in memory for the
// run when something sets it, and is empty otherwise, in which case the
// driver's own means serve (PostgreSQL: PGPASSWORD or ~/.pgpass through
// libpq; SQLite needs none).

#include <QString>

namespace modDbLogin {

// gsRegKey + "\Database".
QString RegSection();

QString UserName();
void SetUserName(const QString& userName);
// The line of a failed connection's box that names the setting: the user
// name in use and where it is set.
QString UserNameNote();

// The password of this run ("" unless set).
QString Password();
void SetPassword(const QString& password);

// Forgets the password of the run (tests, project close).
void Reset();

} // namespace modDbLogin

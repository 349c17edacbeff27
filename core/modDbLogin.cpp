/*
 * Keeps the two halves of the login apart: the user name goes through the registry helpers on each
 * call, with no copy held here, while the password lives in one static string.
 */
#include "core/modDbLogin.h"

#include "core/modRegfunctions.h"
#include "core/modAppIdentity.h"

namespace modDbLogin {

namespace {
QString& sessionPassword()
{
    // Created on first use and handed out by reference, so SetPassword and Reset change the same
    // string that Password copies.
    static QString password;
    return password;
}
} // namespace

QString RegSection()
{
    return gsRegKey + QStringLiteral("\\Database");
}

QString UserName()
{
    return modRegfunctions::GetRegValue(RegSection(), QStringLiteral("UserName"), QString()).toString();
}

void SetUserName(const QString& userName)
{
    modRegfunctions::SetRegValue(RegSection(), QStringLiteral("UserName"), userName);
}

QString UserNameNote()
{
    return QStringLiteral("Database user name: \"") + UserName()
        + QStringLiteral("\" (the value UserName under HKEY_CURRENT_USER\\") + RegSection()
        + QStringLiteral("; when it is empty, the data source's own user name).");
}

QString Password()
{
    return sessionPassword();
}

void SetPassword(const QString& password)
{
    sessionPassword() = password;
}

void Reset()
{
    sessionPassword().clear();
}

} // namespace modDbLogin

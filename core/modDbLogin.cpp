#include "core/modDbLogin.h"

#include "core/modRegfunctions.h"
#include "core/modAppIdentity.h"

namespace modDbLogin {

namespace {
QString& sessionPassword()
{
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

/*
 * Turns an address into a URL and has it opened, by an installed hook or by the desktop.
 * shellOpen() drops blank addresses first, so neither way sees one, and passes the others on
 * untrimmed. desktopOpen() works on the URL from shellUrl() and gives each refusal its own error
 * number.
 */
#include "platform/shellopen.h"

#include "platform/folders.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

namespace platform {

namespace {

ShellOpenHook g_hook;

bool isLocalPath(const QString& address)
{
    // Matches "C:" alone and a drive followed by either slash, but not "C:name".
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    return address.startsWith(QLatin1Char('/')) || address.startsWith(QLatin1Char('\\'))
        || drive.match(address).hasMatch();
}

bool hasScheme(const QString& address)
{
    // At least two characters before the colon, so that "C:" stays a drive.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(address).hasMatch();
}

ShellOpenResult desktopOpen(const QString& address)
{
    const QUrl url = shellUrl(address);
    if (!url.isValid())
        return {false, 123, QStringLiteral("The address is not valid")};
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return {false, 2, QStringLiteral("The file was not found")};
    // openUrl() needs a GUI application, so a run without one gets the same error as a refusal by
    // the desktop.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QDesktopServices::openUrl(url))
        return {false, 31, QStringLiteral("No program is set up to open this address")};
    return {};
}

} // namespace

QUrl shellUrl(const QString& address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return {};
    if (isLocalPath(a))
        return QUrl::fromLocalFile(localPath(a));
    if (hasScheme(a))
        return QUrl(a, QUrl::StrictMode);
    return QUrl::fromUserInput(a);
}

ShellOpenResult shellOpen(const QString& address)
{
    if (address.trimmed().isEmpty())
        return {};
    return g_hook ? g_hook(address) : desktopOpen(address);
}

void setShellOpenHook(ShellOpenHook hook) { g_hook = std::move(hook); }

} // namespace platform

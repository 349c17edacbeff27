/*
 * Finds the program's folders and turns Windows paths into local ones. Each folder comes from an
 * environment variable or, failing that, from a place under the user's configuration folder.
 * localPath turns the slashes, swaps a drive letter for its folder through driveFolder, and hands
 * the result to matchCase, which looks on disk for the real spelling. Nothing is cached, so a
 * change in the environment or on disk shows at the next call.
 */
#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {

QString configFolder(const char* sub)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/tavrin/") + QLatin1String(sub);
}

// A variable that is set but empty counts as unset. cleanPath also drops a trailing separator, so
// callers can append "/name".
QString fromEnvironment(const char* name, const char* fallbackSub)
{
    const QString env = qEnvironmentVariable(name);
    return QDir::cleanPath(env.isEmpty() ? configFolder(fallbackSub) : env);
}

// The spelling of `name` inside `dir` when it exists under another case.
QString caseMatch(const QString& dir, const QString& name)
{
    // Sorting by name fixes which entry wins when several differ only in case.
    const QStringList entries = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (QString::compare(e, name, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

QString matchCase(const QString& path)
{
    // A network path such as \\server\share arrives here as "//server/share" and is left alone.
    if (path.isEmpty() || QFileInfo::exists(path) || path.startsWith(QLatin1String("//")))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const bool trailing = path.endsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString dir = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QStringList out;
    qsizetype i = 0;
    // With only /srv/data on disk, "/SRV/Data/x.ini" becomes "/srv/data/x.ini": two elements are
    // respelled, the third is not found and ends the loop, and the loop below copies it as
    // written.
    for (; i < parts.size(); ++i) {
        const QString& p = parts.at(i);
        const QString candidate = dir + QLatin1Char('/') + p;
        if (p == QLatin1String(".") || p == QLatin1String("..") || QFileInfo::exists(candidate)) {
            out << p;
        } else {
            const QString found = caseMatch(dir, p);
            if (found.isEmpty())
                break;
            out << found;
        }
        dir += QLatin1Char('/') + out.last();
    }
    for (; i < parts.size(); ++i)
        out << parts.at(i);
    QString result = (absolute ? QStringLiteral("/") : QString()) + out.join(QLatin1Char('/'));
    if (trailing && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

} // namespace

QString windowsDir()
{
    return fromEnvironment("TAVRIN_WINDOWS_DIR", "windows");
}

QString appDataDir()
{
    return fromEnvironment("TAVRIN_APPDATA_DIR", "appdata");
}

QString driveFolder(QChar letter)
{
    const QChar wanted = letter.toUpper();
    const QStringList entries =
        qEnvironmentVariable("TAVRIN_DRIVES").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& e : entries) {
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString drive = e.left(eq).trimmed();
        const QString folder = e.mid(eq + 1).trimmed();
        if (drive.size() == 1 && drive.at(0).toUpper() == wanted && !folder.isEmpty())
            return folder;
    }
    // C: falls back to the root only after the whole table has been searched, so an entry for C in
    // TAVRIN_DRIVES wins.
    return wanted == QLatin1Char('C') ? QStringLiteral("/") : QString();
}

QString localPath(const QString& windowsPath)
{
    QString p = windowsPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.size() >= 2 && p.at(1) == QLatin1Char(':') && p.at(0).isLetter() && p.at(0).unicode() < 128) {
        const QString folder = driveFolder(p.at(0));
        QString rest = p.mid(2);
        if (!rest.startsWith(QLatin1Char('/')))
            rest.prepend(QLatin1Char('/'));
        // Returns before matchCase, which would take "X:/..." for a path relative to the current
        // directory.
        if (folder.isEmpty()) {
            p = QString(p.at(0).toUpper()) + QLatin1Char(':') + rest;
            return p;   // an unmounted drive names nothing here
        }
        QString base = folder;
        while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
            base.chop(1);
        // With C=/srv/c/, "C:\Data\a.ini" gives "/srv/c/Data/a.ini"; a root folder adds nothing,
        // as "/" + "/Data" would look like a network path.
        p = base == QLatin1String("/") ? rest : base + rest;
    }
    return matchCase(p);
}

} // namespace platform

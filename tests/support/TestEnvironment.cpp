/*
 * Points the process's environment variables at folders below one temporary directory, which
 * QTemporaryDir removes together with the object. The variables belong to the whole process, so an
 * instance has to exist before the code under test reads them.
 */
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace testsupport {

TestEnvironment::TestEnvironment()
{
    m_oldHome = qgetenv("HOME");
    QDir d(m_dir.path());
    for (const char* sub : {"home", "registry", "windows", "appdata", "odbc"})
        d.mkpath(QString::fromLatin1(sub));
    qputenv("HOME", home().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home() + "/.config").toLocal8Bit());
    qputenv("TAVRIN_REGISTRY_DIR", registryDir().toLocal8Bit());
    qputenv("TAVRIN_WINDOWS_DIR", windowsDir().toLocal8Bit());
    qputenv("TAVRIN_APPDATA_DIR", appDataDir().toLocal8Bit());
    qputenv("ODBCINI", odbcIni().toLocal8Bit());
    // Drivers stay the system's (odbcinst.ini in /etc); data sources are ours.
    QFile ini(odbcIni());
    // Opening for writing creates an empty file, so ODBCINI names a file that exists. It lies in
    // the home folder, which is why the folders are made first.
    if (ini.open(QIODevice::WriteOnly))
        ini.close();
}

TestEnvironment::~TestEnvironment()
{
    qputenv("HOME", m_oldHome);
}

QString TestEnvironment::home() const { return m_dir.path() + "/home"; }
QString TestEnvironment::registryDir() const { return m_dir.path() + "/registry"; }
QString TestEnvironment::windowsDir() const { return m_dir.path() + "/windows"; }
QString TestEnvironment::appDataDir() const { return m_dir.path() + "/appdata"; }
QString TestEnvironment::odbcIni() const { return m_dir.path() + "/home/.odbc.ini"; }

QString TestEnvironment::writeFile(const QString& relativePath, const QByteArray& content) const
{
    const QString path = m_dir.path() + "/" + relativePath;
    // QFileInfo::path() drops the file name: for windows/a/b.ini the folder windows/a is created,
    // with its parents.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
    return path;
}

} // namespace testsupport

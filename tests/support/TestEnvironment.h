#pragma once
// A private environment for one test program: a temporary HOME, registry
// folder, Windows folder, application-data folder and ODBC ini files, so that
// no test touches the user's own settings.

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    QString root() const { return m_dir.path(); }
    QString home() const;          // $HOME
    QString registryDir() const;   // $TAVRIN_REGISTRY_DIR
    QString windowsDir() const;    // $TAVRIN_WINDOWS_DIR
    QString appDataDir() const;    // $TAVRIN_APPDATA_DIR
    QString odbcIni() const;       // $ODBCINI (user data sources)

    // Writes a file below the root (folders created), returns its full path.
    QString writeFile(const QString& relativePath, const QByteArray& content) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

} // namespace testsupport

#pragma once
// What the schema tool's run tests share: a project file for a fixture's
// database, one run of the tool from its command line, and the run log.
#include "platform/ui.h"
#include "schematool/cDBado.h"
#include "schematool/cFile.h"
#include "schematool/frmSchemaUpdate.h"
#include "schematool/modSchemaUpdate.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>
#include <QString>

namespace rsttest {

// Writes a project file for the fixture's database; returns its path.
inline QString WriteProjectFile(const testsupport::TestEnvironment& env, const testsupport::FixtureDb& db,
                                const QString& name)
{
    QString text = "[Global]\r\nTitle=" + name + "\r\n[" + name + "]\r\n";
    if (db.engine() == testsupport::DbEngine::SQLite) {
        const QFileInfo f(db.databaseFile());
        text += "Database Engine Type=SQLite\r\nDatabase Engine=Single-User\r\nDatabase Directory=" + f.path()
            + "\r\nDatabase Name=" + f.fileName() + "\r\n";
    } else {
        text += "Database Engine Type=PostgreSQL\r\nDatabase Engine=Multi-User\r\nDatabase Server Name=" + db.serverName()
            + "\r\nDatabase Name=" + db.databaseName() + "\r\n";
    }
    return env.writeFile("projects-" + name.toLower() + "/" + name.toLower() + ".apj", text.toUtf8());
}

// Runs the tool with the command line from a clean start; its exit status
// (-1 when it returned without ending the program). The tool installs its own
// presenter for silent runs; the test's is put back afterwards.
inline int RunTool(const QString& commandLine, platform::MessagePresenter* testPresenter)
{
    rst::modSchemaUpdate::ResetGlobals();
    delete rst::gfrmSchemaUpdate;
    rst::gfrmSchemaUpdate = nullptr;
    rst::modSchemaUpdate::SetCommandLine(commandLine);
    int status = -1;
    try {
        rst::modSchemaUpdate::Main();
    } catch (const platform::ProgramEnded& e) {
        status = e.code;
    }
    platform::setPresenter(testPresenter);
    return status;
}

// The text of RSTUpdate.log.
inline QString RunLog()
{
    QString text;
    rst::cFile::getFile(rst::cDBado::LogFilePath(), text);
    return text;
}

} // namespace rsttest

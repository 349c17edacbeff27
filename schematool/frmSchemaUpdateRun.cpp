// The update run of the main window: the targets one after another, each
// with its settings, connections, version and driver, then the schema
// database, then the end of the program.

#include "schematool/frmSchemaUpdate.h"

#include "core/EngineTable.h"
#include "core/modOdbcDsnRegEntry.h"
#include "platform/folders.h"
#include "platform/odbcdsn.h"
#include "platform/ui.h"
#include "schematool/cDBado.h"
#include "schematool/cDataCol.h"
#include "schematool/frmProjectOpen.h"
#include "schematool/frmViewLog.h"
#include "schematool/modGetSetProjects.h"
#include "schematool/modSchemaSteps.h"
#include "schematool/modSchemaUpdate.h"
#include "schematool/modZTQ.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <functional>

namespace rst {

namespace {

// Data source that SchemaConnect registers as its fallback. cmdUpdate_Click removes it after the
// schema step, whether or not the connection came about.
const QString kTempDsn = QStringLiteral("ZT_Schema_TempDSN");

// A blank path and a folder both count as not there, so a caller gets true only for an existing
// file.
bool fileIsThere(const QString& path)
{
    const QFileInfo info(platform::localPath(path));
    return !path.trimmed().isEmpty() && info.exists() && !info.isDir();
}

// The target's catalogue holds the Orlith database's own tables.
bool hasOrlithTables()
{
    // Reads the catalogue of the connected target, so it is called after AppConnect has succeeded.
    // One of the three tables is enough.
    CHivePtr schema = modSchemaUpdate::SchemaModel().curSchemaCol;
    for (const char* t : {"TVN_SCHEMA_PREF", "TVN_TABLES", "TVN_FIELDS"}) {
        if (schema->Exist(QString::fromLatin1(t)))
            return true;
    }
    return false;
}

// Runs the work on one target. What stops it part-way (a statement blocked
// longer than the lock timeout, a catalogue that cannot be read) ends that
// target with its reason in the log; the run goes on with the next one.
void guardTarget(const std::function<void()>& work)
{
    // Two kinds of exception end the target here; another kind passes through to the caller. Both
    // handlers report through NoteTargetStopped, so the caller still reaches its release step
    // afterwards.
    try {
        work();
    } catch (const modSchemaSteps::TargetStopped& e) {
        NoteTargetStopped(e.reason());
    } catch (const AdoError& e) {
        NoteTargetStopped(QStringLiteral("the database could not be read (") + e.description.trimmed()
                          + QStringLiteral(")."));
    }
}

} // namespace

// Empties the globals that carry a target's settings from the reading step to the connecting step.
// It has to run before the settings are read: ReadProjectFile sets the server just when the file
// has a line for it, so a file without "Database Server Name=" would otherwise inherit the server
// of the project before.
void frmSchemaUpdate::ClearTargetSettings()
{
    gsConnect.clear();
    gsDbEngine.clear();
    gsDbServer.clear();
    gsDbName.clear();
    gsDbEngineType.clear();
    gsDbEngineMode.clear();
    gsEngineWindowTitle.clear();
    gsConnPath.clear();
    gsConnFile.clear();
    gsCurDBVersion.clear();
    gsNewDBVersion.clear();
}

// Looks at system data sources. SetValuesIfDSN asks for a user data source itself before it falls
// back to this.
QString frmSchemaUpdate::getDSNProperty(const QString& dsn, const QString& valueName)
{
    return platform::odbc::systemDataSourceValue(dsn, valueName);
}

void frmSchemaUpdate::SetValuesIfDSN()
{
    platform::setWaitCursor(true);
    const QString d = txtProjectTitle->text();
    // A data source of this platform's own engines connects as they do.
    QString driver = platform::odbc::userDataSourceValue(d, QStringLiteral("Driver"));
    // The user data source wins over a system one of the same name; the system one is asked when
    // the first names no driver.
    if (driver.isEmpty())
        driver = getDSNProperty(d, QStringLiteral("Driver"));
    gsDbEngine = EngineTable::EngineOfDataSource(gsDSNEngine, driver);
    // The server and database a data source of the engine names.
    const Dialect& dialect = Dialect::of(gsDbEngine);
    // The first key with a value wins, in the order the dialect lists them. With two keys of which
    // the first is missing, the second supplies the server; with neither, gsDbServer ends up
    // empty.
    for (const QString& key : dialect.dataSourceServerKeys()) {
        gsDbServer = getDSNProperty(d, key);
        if (!gsDbServer.isEmpty())
            break;
    }
    if (!dialect.dataSourceDatabaseKey().isEmpty())
        gsDbName = getDSNProperty(d, dialect.dataSourceDatabaseKey());
    // The bare data source name; AppConnect puts "ODBC;" in front of it.
    gsConnect = d;
}

// Opens the target from the globals that ReadProjectFile or SetValuesIfDSN has filled, and returns
// 0 or the error number of the connection. On failure goTargetDB is kept, because ConnectAndUpdate
// takes the error text for the log from it.
qint16 frmSchemaUpdate::AppConnect()
{
    platform::WaitCursor wait;
    if (!gbSilent)
        modSchemaUpdate::SetStatus(QStringLiteral("Connecting to database of ") + gsTargetLabel);
    // For example, "AFM23_HQ" becomes "ODBC;AFM23_HQ". The prefix is added without a test for an
    // existing one, so gsConnect must arrive here bare.
    gsConnect = QStringLiteral("ODBC;") + gsConnect;
    gsConnPath = gsConnect;
    gsConnFile = gsDbName;
    goTargetDB = std::make_shared<cDBado>();
    if (goTargetDB->iError == 0) {
        // The flag is raised here but not lowered, so a choice made with the check box stands
        // whatever the catalogue shows.
        if (modSchemaUpdate::IsOrlithDatabase())
            gbOrlithDB = true;
        return 0;
    }
    // A failed connection may leave the engine's window open, so it is closed by its title.
    // Clearing the title keeps a later step from closing a window of that name again.
    if (!gsEngineWindowTitle.isEmpty()) {
        modZTQ::CloseWindowByTitle(gsEngineWindowTitle);
        gsEngineWindowTitle.clear();
    }
    return goTargetDB->iError;
}

// Tries two data sources in turn: the one named after the version, then a temporary one made for
// the path in the schema box. Returns 0 as soon as one of them connects, otherwise the error
// number of the second attempt.
qint16 frmSchemaUpdate::SchemaConnect()
{
    platform::WaitCursor wait;
    if (!gbSilent)
        modSchemaUpdate::SetStatus(QStringLiteral("Connecting to Schema"));
    // Replaces the path that UseSchemaPath left in gsConnect. With gsAfmVersion "23" the result is
    // "ODBC;Afm23_Schema".
    gsConnect = QStringLiteral("ODBC;Afm") + gsAfmVersion + QStringLiteral("_Schema");
    gsConnPath = gsConnect;
    gsConnFile = gsDbName;
    {
        // Without that data source the temporary one serves.
        const QScopedValueRollback trying(gbTryingConnection, true);
        // The rollback gives gbTryingConnection its former value back at the closing brace, also
        // when an exception leaves the block, so the second attempt below is not marked as a
        // trial.
        goTargetDB = std::make_shared<cDBado>();
    }
    if (goTargetDB->iError != 0) {
        goTargetDB.reset();
        gsConnect = QStringLiteral("ODBC;") + kTempDsn;
        gsConnPath = gsConnect;
        gsConnFile = gsDbName;
        // The data source must be registered before the connection that names it is made on the
        // next line.
        modOdbcDsnRegEntry::AddSchemaDSN(kTempDsn, txtSchemaPath->text());
        goTargetDB = std::make_shared<cDBado>();
    }
    if (goTargetDB->iError != 0) {
        if (!gsEngineWindowTitle.isEmpty()) {
            modZTQ::CloseWindowByTitle(gsEngineWindowTitle);
            gsEngineWindowTitle.clear();
        }
        return goTargetDB->iError;
    }
    return 0;
}

// Opens the compatibility database from the program folder as the source. gbOrlithDB picks the
// file, so for a project this must run after AppConnect, which may still raise that flag.
// gsConnPath keeps the file's path afterwards, and the callers name it in their failure messages.
qint16 frmSchemaUpdate::App1Connect()
{
    platform::WaitCursor wait;
    if (!gbSilent)
        modSchemaUpdate::SetStatus(QStringLiteral("Connecting to Source"));
    const QString file = gbOrlithDB ? QStringLiteral("TVNOrlithCompatibility.db") : QStringLiteral("TVNArchibusCompatibility.db");
    gsConnPath = QDir(modSchemaUpdate::ProgramFolder()).filePath(file);
    gsConnFile = gsConnPath;
    goSourceDB = std::make_shared<cDBado>();
    return goSourceDB->iError;
}

void frmSchemaUpdate::ReleaseRunObjects(bool schemaOrder)
{
    // The target is closed while its connections and model still exist. The flag then selects the
    // order of release: the model goes first after the schema database and last after a project.
    EndTarget();
    if (schemaOrder) {
        goSchemaModel.reset();
        goSourceDB.reset();
        goTargetDB.reset();
    } else {
        goSourceDB.reset();
        goTargetDB.reset();
        goSchemaModel.reset();
    }
}

// Takes the target from the text box, gathers its settings from the project file or the data
// source, and hands over to ConnectAndUpdate. Failures are noted in the run's outcome and not
// returned, so the caller carries on with its release step either way.
void frmSchemaUpdate::UpdateTarget(bool fromProjectFile)
{
    // Nothing of the target before carries over: its settings, and the
    // Orlith flag, which only the check box (or this target's catalogue) sets.
    ClearTargetSettings();
    gbOrlithDB = gbOrlithChosen;
    // A copy, because ReadProjectFile empties the box when it fails and the log message below
    // still needs the name.
    const QString target = txtProjectTitle->text();
    gsTargetLabel = QStringLiteral("Project ") + target;
    BeginTarget(gsTargetLabel);
    if (fromProjectFile) {
        const bool missing = !fileIsThere(target);
        const modGetSetProjects::ReadStatus status = modGetSetProjects::ReadProjectFile(target);
        if (status != modGetSetProjects::ReadStatus::Ok) {
            if (missing && gbSilent)
                modZTQ::PresentBox(QStringLiteral("ShowMessage"), modSchemaUpdate::ApplicationTitle(),
                                   QStringLiteral("The Path or Filename for the Project or Schema was not found."));
            // This wording serves the statuses without a text of their own: NotFound, Unreadable
            // and BadName.
            QString why = QStringLiteral(" could not be read");
            if (status == modGetSetProjects::ReadStatus::NoSection)
                why = QStringLiteral(" names no project section");
            else if (status == modGetSetProjects::ReadStatus::MissingKey)
                why = QStringLiteral(" lacks \"Database Engine Type=\" or \"Database Engine=\"");
            else if (status == modGetSetProjects::ReadStatus::UnknownEngine)
                why = QStringLiteral(" names an engine the tool cannot update (") + gsDbEngineType + QStringLiteral(", ")
                    + gsDbEngineMode + QLatin1Char(')');
            NoteTargetFailed(QStringLiteral("The project file ") + target + why
                             + QStringLiteral(", so its database was not updated."));
            return;
        }
    } else {
        SetValuesIfDSN();
    }
    // The connections are made inside the guard too, so a database error thrown while connecting
    // ends this target and not the run.
    guardTarget([&] { ConnectAndUpdate(); });
}

// The steps build on one another: the target connection decides gbOrlithDB, that flag selects the
// compatibility database, and both connections are open before the version is read and the update
// starts. Each early return has noted its reason first.
void frmSchemaUpdate::ConnectAndUpdate()
{
    if (AppConnect() != 0) {
        NoteTargetFailed(QStringLiteral("The database of ") + gsTargetLabel
                         + QStringLiteral(" could not be connected (") + goTargetDB->sError
                         + QStringLiteral("), so it was not updated."));
        return;
    }
    // UpdateTarget starts both flags equal, so a difference means that AppConnect raised
    // gbOrlithDB from the catalogue. With the box ticked this check is skipped and the user's
    // choice decides.
    if (gbOrlithDB && !gbOrlithChosen && !hasOrlithTables()) {
        // Neither an ARCHIBUS project (no table of tables or of fields) nor
        // an Orlith database: nothing is written to it.
        modZTQ::ShowMessage(QStringLiteral("The database of ") + gsTargetLabel
                                + QStringLiteral(" is not an ARCHIBUS project database; it was not updated."),
                            QStringLiteral("Choose an ARCHIBUS project, or tick \"Database to be Updated is an Orlith "
                                           "Database\" for an Orlith database."));
        NoteTargetFailed(QStringLiteral("The database of ") + gsTargetLabel
                         + QStringLiteral(" has neither AFM_TBLS nor AFM_FLDS: it is not an ARCHIBUS project."));
        return;
    }
    if (App1Connect() != 0) {
        NoteTargetFailed(QStringLiteral("The compatibility database ") + gsConnPath
                         + QStringLiteral(" could not be opened (") + goSourceDB->sError + QStringLiteral(")."));
        return;
    }
    platform::yield();
    // ClearTargetSettings left the version empty, so it is read from the connected target before
    // the update driver starts.
    gsCurDBVersion = modSchemaUpdate::GetDBVersion();
    modSchemaUpdate::UpdateDatabase();
}

// Runs the projects first and the schema database last, then ends the program through FinishRun.
// Targets are worked on strictly one at a time, because settings, connections and model are shared
// globals.
void frmSchemaUpdate::cmdUpdate_Click()
{
    // A fresh outcome, so that FinishRun judges this run alone.
    gRunOutcome = RunOutcome();
    StoreLogins();
    // An empty target box falls back to the project from the command line. The schema path is
    // filled in along with it, but a path already in its box is kept.
    if (txtProjectTitle->text().isEmpty()) {
        txtProjectTitle->setText(gsCmdLineProject);
        if (txtSchemaPath->text().isEmpty() && !gsSchemaPath.isEmpty())
            txtSchemaPath->setText(gsSchemaPath);
    }
    platform::setWaitCursor(true);
    DisableAllControls();
    if (!gbSilent)
        modSchemaUpdate::ShowConnecting();
    // Read once and applied to the whole run: in an update of several projects each one is treated
    // as the same kind of target.
    const bool fromProjectFile = optAPJ->isChecked();

    if (gbUpdateAllProjects) {
        if (!gbProjectsRead)
            frmProjectOpen::GetProjects(nullptr);
        // The loop works on its own copy of the list, so a change to gaProjects during an update
        // does not disturb the index.
        const QVector<ProjectEntry> projects = gaProjects;
        // Entry 0 is passed over: a list of three entries yields projects 1 and 2.
        for (int i = 1; i < projects.size(); ++i) {
            // Projects whose mode contains neither "auth" nor "multi", in upper or lower case, are
            // left out. "Authoring" would pass; an empty mode would not.
            const QString mode = projects[i].engineMode;
            if (!mode.contains(QLatin1String("auth"), Qt::CaseInsensitive)
                && !mode.contains(QLatin1String("multi"), Qt::CaseInsensitive))
                continue;
            // The box is the input of UpdateTarget, so the path goes through it even in a silent
            // run.
            txtProjectTitle->setText(projects[i].path);
            if (!txtProjectTitle->text().isEmpty())
                UpdateTarget(fromProjectFile);
            // Connections and model are released before the next project creates its own.
            ReleaseRunObjects(false);
            modSchemaUpdate::StripOdbcPrefix();
        }
    } else if (!txtProjectTitle->text().isEmpty()) {
        UpdateTarget(fromProjectFile);
        ReleaseRunObjects(false);
        modSchemaUpdate::StripOdbcPrefix();
    }

    if (gbUpdateSchemaDB) {
        BeginTarget(QStringLiteral("the schema database ") + txtSchemaPath->text());
        ClearTargetSettings();
        gbOrlithDB = gbOrlithChosen;
        // Tested before the box is cleared further down, since the path comes from there.
        const bool missing = !fileIsThere(txtSchemaPath->text());
        // Has to follow ClearTargetSettings, which would wipe the connection text and engine set
        // here.
        modGetSetProjects::UseSchemaPath();
        if (missing) {
            modZTQ::ShowAppError(QStringLiteral("Unable to find the database engine"), QStringLiteral("Open Schema"),
                                 QStringLiteral("0"), QString(), 0);
            if (gbSilent)
                modZTQ::PresentBox(QStringLiteral("ShowMessage"), modSchemaUpdate::ApplicationTitle(),
                                   QStringLiteral("The Path or Filename for the Project or Schema was not found."));
            NoteTargetFailed(QStringLiteral("The schema database ") + txtSchemaPath->text()
                             + QStringLiteral(" was not found, so it was not updated."));
            txtSchemaPath->clear();
        } else if (SchemaConnect() == 0) {
            if (App1Connect() == 0) {
                platform::yield();
                guardTarget([] {
                    gsCurDBVersion = modSchemaUpdate::GetDBVersion();
                    modSchemaUpdate::UpdateSchemaDatabase();
                });
            } else {
                NoteTargetFailed(QStringLiteral("The compatibility database ") + gsConnPath
                                 + QStringLiteral(" could not be opened."));
            }
            // Also reached when the first data source served and the temporary one was not needed
            // in this run.
            modOdbcDsnRegEntry::RemoveDSN(kTempDsn);
        } else {
            NoteTargetFailed(QStringLiteral("The schema database could not be connected."));
            modOdbcDsnRegEntry::RemoveDSN(kTempDsn);
        }
        ReleaseRunObjects(true);
        modSchemaUpdate::StripOdbcPrefix();
    }
    FinishRun();
}

// Turns the outcome into an exit status and a closing message, then ends the program. A silent run
// ends before the message boxes and the log window.
void frmSchemaUpdate::FinishRun()
{
    platform::setWaitCursor(false);
    if (!gbSilent)
        modSchemaUpdate::ShowSelectFrame();
    EnableAllControls();
    UpdateControls();
    // A run without a target counts as failed: with no project and no schema update chosen,
    // targets is 0 and the exit status becomes 1.
    bool ok = gRunOutcome.ok() && gRunOutcome.targets > 0;
    if (!ok) {
        // The run's last word in the log, so that a reader sees it first.
        cDBado::WriteRunLog(QStringLiteral("The update finished with errors: ") + QString::number(gRunOutcome.targetsFailed)
                            + QStringLiteral(" target(s) not updated, ") + QString::number(gRunOutcome.statementsFailed)
                            + QStringLiteral(" statement(s) failed.\r\n"));
    }
    // A run that could keep no log never reports success: nobody could see
    // what it did.
    if (!gRunOutcome.logStarted)
        cDBado::WriteRunLog(QStringLiteral("The update finished.\r\n"));
    // Tested after the closing lines are written, so that a loss noted during those writes counts
    // as well.
    if (gRunOutcome.logLost)
        ok = false;
    const int status = ok ? 0 : 1;
    if (gbSilent)
        platform::endProgram(status);
    // Where the log went, when it could not go beside the program.
    const QString moved = gRunOutcome.logMoved.isEmpty() ? QString() : QStringLiteral("\r\r") + gRunOutcome.logMoved;
    // A lost log has its own message, tested before the general one because ok is false in both
    // cases. If every target succeeded but the log was lost, the user sees the middle message and
    // the status is 1.
    if (ok)
        modZTQ::PresentBox(QStringLiteral("ShowMessage"), ::gsAppTitle, QStringLiteral("Update completed successfully.") + moved);
    else if (gRunOutcome.logLost)
        modZTQ::PresentBox(QStringLiteral("ShowMessage"), ::gsAppTitle,
                           QStringLiteral("The update finished, but its log could not be written to ")
                               + QDir::toNativeSeparators(cDBado::LogFilePath()) + QStringLiteral("."));
    else
        modZTQ::PresentBox(QStringLiteral("ShowMessage"), ::gsAppTitle,
                           QStringLiteral("The update finished with errors.") + QStringLiteral("\r\r")
                               + QStringLiteral("See the log ") + QDir::toNativeSeparators(cDBado::LogFilePath())
                               + QStringLiteral(" for what could not be done."));
    // exec() blocks until the log window is closed, so the program does not end underneath it.
    if (gbViewLogAfterUpdate) {
        frmViewLog log(this);
        log.exec();
    }
    platform::endProgram(status);
}

} // namespace rst

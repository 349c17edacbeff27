/*
 * Turns a chosen project file or schema path into the global connection settings that the main
 * window's connect steps use. For a project, the text is decoded and split into lines, the engine
 * is looked up in the engine table, and a data source is registered if the engine calls for one.
 * Failures come back as a ReadStatus and empty the target box. The caller clears the settings
 * beforehand, since keys absent from the file leave their globals untouched.
 */
#include "schematool/modGetSetProjects.h"

#include "core/EngineTable.h"
#include "core/modOdbcDsnRegEntry.h"
#include "platform/folders.h"
#include "platform/ui.h"
#include "schematool/frmSchemaUpdate.h"
#include "schematool/modSchemaUpdate.h"
#include "schematool/modZTQ.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringDecoder>

namespace rst::modGetSetProjects {

namespace {

// Cuts at the first equals sign, so "Database Name=a=b" gives "a=b". A line without one gives an
// empty string.
QString afterFirstEquals(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void emptyTargetText()
{
    if (gfrmSchemaUpdate)
        gfrmSchemaUpdate->txtProjectTitle->clear();
}

// The user data source of a SQLite or PostgreSQL project, as the main
// program writes it when it opens the project.
void registerProjectDsn(const EngineTable::Engine& engine, const QString& dsn, const QString& type,
                        const QString& directory, const QString& server, const QString& dbName)
{
    if (!engine.ownEngine)
        return;
    QString dir = directory;
    // Removes all trailing backslashes, so "C:\data\\" is registered as "C:\data".
    while (dir.endsWith(QLatin1Char('\\')))
        dir.chop(1);
    ::modOdbcDsnRegEntry::RegisterDsn(
        {gsAfmVersion, dsn, platform::localPath(dir), type, gsDbEngineMode, QString(), server, dbName});
}

} // namespace

ReadStatus ReadProjectFile()
{
    return ReadProjectFile(gfrmSchemaUpdate ? gfrmSchemaUpdate->txtProjectTitle->text() : QString());
}

// Engine type, mode and server go straight into the globals while the lines are read, so they may
// be set even when the result is not Ok. Callers should use the settings only after Ok.
ReadStatus ReadProjectFile(const QString& path)
{
    platform::WaitCursor wait;
    const QString local = platform::localPath(path);
    QFileInfo info(local);
    if (path.trimmed().isEmpty() || !info.exists() || info.isDir()) {
        platform::setWaitCursor(false);
        modZTQ::ShowAppError(QStringLiteral("Unable to find the database engine"), QStringLiteral("Open Project"),
                             QStringLiteral("0"), QString(), 0);
        emptyTargetText();
        return ReadStatus::NotFound;
    }
    QFile f(local);
    if (!f.open(QIODevice::ReadOnly)) {
        emptyTargetText();
        return ReadStatus::Unreadable;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Bytes that are not valid UTF-8 are read again as Latin-1, which has a character for each
    // byte value and so cannot fail.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // The pairs are replaced first; otherwise each "\r\n" would turn into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QString section, dbName, directory;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            const QString t = line.trimmed();
            // Drops the first and last character: "[HQ]" has four, so two are taken from position
            // 1, giving "HQ". An empty "[]" keeps the section found before, and the last named
            // section wins.
            const QString name = t.mid(1, t.size() - 2);
            if (!name.isEmpty())
                section = name;
            continue;
        }
        // Keys are matched in whatever section they stand, and a later line replaces an earlier
        // one. "Database Engine=" does not match a "Database Engine Type=" line, so the two stay
        // apart.
        if (line.contains(QLatin1String("Database Engine Type=")))
            gsDbEngineType = afterFirstEquals(line).trimmed();
        if (line.contains(QLatin1String("Database Engine=")))
            gsDbEngineMode = afterFirstEquals(line).trimmed();
        if (line.contains(QLatin1String("Database Server Name=")))
            gsDbServer = afterFirstEquals(line).trimmed();
        if (line.contains(QLatin1String("Database Name=")))
            dbName = afterFirstEquals(line).trimmed();
        if (line.contains(QLatin1String("Database Directory=")))
            directory = afterFirstEquals(line).trimmed();
    }
    // Runs before the check for missing keys, so that check sees the resolved type.
    gsDbEngineType = EngineTable::ResolveDefaultType(gsDbEngineType, gsAfmVersion, giAfmDbEngineType);
    if (section.isEmpty()) {
        emptyTargetText();
        return ReadStatus::NoSection;
    }
    // Without its engine the target cannot be told, and nothing is written to it.
    if (gsDbEngineType.isEmpty() || gsDbEngineMode.isEmpty()) {
        emptyTargetText();
        return ReadStatus::MissingKey;
    }
    // With version "23" and section "HQ" this gives "AFM23_HQ", which also names the data source
    // registered below.
    gsConnect = QStringLiteral("AFM") + gsAfmVersion + QLatin1Char('_') + section;
    gsDbName = dbName;
    EngineTable::Engine engine;
    if (!EngineTable::EngineFor(gsDbEngineType, gsDbEngineMode, engine)) {
        emptyTargetText();
        return ReadStatus::UnknownEngine;
    }
    if (engine.window == EngineTable::EngineWindow::DatabaseName) {
        // An authoring database of the Sybase family names its window after
        // the database file, so the name must hold its extension.
        if (!dbName.contains(QLatin1Char('.'))) {
            emptyTargetText();
            return ReadStatus::BadName;
        }
        // Cuts at the first dot: "hq.db" gives the title "hq". AppConnect uses it to close the
        // engine's window when the connection fails.
        gsEngineWindowTitle = dbName.left(dbName.indexOf(QLatin1Char('.')));
    } else if (engine.window == EngineTable::EngineWindow::ServerName) {
        gsEngineWindowTitle = gsDbServer;
    }
    gsDbEngine = engine.code;
    // Done before returning Ok, because AppConnect then connects through this data source name.
    registerProjectDsn(engine, gsConnect, gsDbEngineType, directory, gsDbServer, dbName);
    platform::setWaitCursor(false);
    return ReadStatus::Ok;
}

// Without a main window the path comes from gsSchemaPath. gsConnect holds a plain file path after
// this, until SchemaConnect replaces it with a data source.
void UseSchemaPath()
{
    platform::WaitCursor wait;
    gsConnect = gfrmSchemaUpdate ? gfrmSchemaUpdate->txtSchemaPath->text() : gsSchemaPath;
    gsDbEngine = EngineTable::SchemaDatabaseEngine();
}

} // namespace rst::modGetSetProjects

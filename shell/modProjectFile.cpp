/*
 * Turns the text of a project file into a ProjectFile record. ReadProjectFile decodes the bytes,
 * SplitItems cuts them into items and ParseItems picks out the known keys, skipping what it does
 * not recognise. Status Ok means only that the file was opened and parsed; missing keys show up as
 * empty fields.
 */
#include "shell/modProjectFile.h"

#include "core/modZTQ.h"

#include <QFile>
#include <QFileInfo>

namespace modProjectFile {

namespace {

QString afterFirstEquals(const QString& item)
{
    // Only the first equals sign separates, so "a=b=c" gives "b=c"; without one the value is
    // empty.
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : item.mid(eq + 1);
}

} // namespace

QStringList SplitItems(const QString& text)
{
    QStringList out;
    QString normal = text;
    // Pairs are replaced first, so that one Windows line end does not become two.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normal.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        modZTQ::SplitListLine(line, out);
    }
    return out;
}

ProjectFile ParseItems(const QStringList& items)
{
    ProjectFile p;
    for (const QString& item : items) {
        // "[HQ]" gives "HQ"; a lone "[" gives an empty section.
        if (item.startsWith(QLatin1Char('[')))
            p.section = item.size() >= 2 ? item.mid(1, item.size() - 2) : QString();
        // Position 6 skips the five letters and the character after them, so "Title=Headquarters"
        // gives "Headquarters".
        if (item.left(5) == QLatin1String("Title"))
            p.title = item.mid(6);
        if (item.contains(QLatin1String("Database Engine Type=")))
            p.engineType = afterFirstEquals(item);
        // The equals sign is part of the search text, which keeps "Database Engine Type=SQLite"
        // from matching here as well.
        if (item.contains(QLatin1String("Database Engine=")))
            p.engineMode = afterFirstEquals(item);
        if (item.contains(QLatin1String("Database Server Name=")))
            p.serverName = afterFirstEquals(item);
        if (item.contains(QLatin1String("Database Directory=")))
            p.directory = afterFirstEquals(item);
        if (item.contains(QLatin1String("Database Name=")))
            p.dbName = afterFirstEquals(item);
    }
    return p;
}

ReadResult ReadProjectFile(const QString& localPath)
{
    ReadResult r;
    QFileInfo info(localPath);
    // A folder of that name counts as not found too.
    if (localPath.isEmpty() || !info.exists() || info.isDir()) {
        r.status = ReadStatus::NotFound;
        r.errorText = QStringLiteral("File not found");
        return r;
    }
    QFile f(localPath);
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = ReadStatus::Unreadable;
        r.errorText = f.errorString();
        return r;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // Project files are written by Windows programs.
    const QString text = modZTQ::DecodeText(bytes);
    r.status = ReadStatus::Ok;
    r.file = ParseItems(SplitItems(text));
    return r;
}

QString StripOneBackslash(const QString& directory)
{
    if (directory.endsWith(QLatin1Char('\\')))
        return directory.left(directory.size() - 1);
    return directory;
}

QString DataSourceName(const QString& afmVersion, const QString& section)
{
    // Version "12" and section "HQ" give "Afm12_HQ".
    return QStringLiteral("Afm") + afmVersion + QLatin1Char('_') + section;
}

void ResetGlobals() { gsEngineCmd.clear(); }

} // namespace modProjectFile

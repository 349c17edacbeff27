/*
 * Loads the links stored under one wr_id, writes back single grid rows, and converts the values
 * kept with them. Load fills m_entries, which Entry and Append number from 1. SaveRow leaves those
 * entries alone and reports through its SaveOutcome, so taking a new link into the table is up to
 * the caller. All statements go through the shared goDB(). The modLinks functions translate zoom
 * methods and paths between stored and displayed forms and derive a link type from a file name.
 */
#include "core/LinkTable.h"

#include "core/clsDB.h"
#include "core/modTavrinDocs.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/folders.h"
#include "platform/regional.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "widgets/FieldFormats.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

namespace {

const QString kTable = QStringLiteral("TVN_LINKS");
const QString kHomeMarker = QStringLiteral("<HOME>");

struct ZoomCode {
    const char* display;
    const char* code;
};
constexpr ZoomCode kZoomCodes[] = {{"Actual", "ACT"}, {"Factor", "FACT"}, {"Full Page", "PAGE"}};

// Tries the ISO form first, as its field order is fixed, then the platform's short format, then
// the field parser. A text that none of them reads gives an invalid date.
QDate readDate(const QString& text)
{
    QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = platform::parseShortDate(text);
    if (!d.isValid())
        d = widgets::formats::parseDate(text).value_or(QDate());
    return d;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

QString withoutTrailingSeparators(QString s)
{
    // The size test keeps a lone "/", which would otherwise become empty.
    while (s.size() > 1 && isSeparator(s.back()))
        s.chop(1);
    return s;
}

// Runs one statement; false when every attempt failed.
bool run(const QString& sql)
{
    // The outcome is a flag on the shared object, so it has to be read before another statement
    // runs.
    goDB().sSqlDirect(sql);
    return goDB().bLastDirectOK;
}

} // namespace

const LinkEntry& LinkTable::Entry(int n) const
{
    // Static, because the returned reference must outlive the call. Index 0 and indexes past the
    // end get this blank entry.
    static const LinkEntry empty;
    return n >= 1 && n <= Count() ? m_entries.at(n - 1) : empty;
}

int LinkTable::Append(const LinkEntry& entry)
{
    m_entries.append(entry);
    return Count();
}

void LinkTable::Load(const QString& sKey)
{
    platform::WaitCursor wait;
    // Cleared before the key is checked, so an empty key leaves an empty table and not the
    // previous record's links.
    m_entries.clear();
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty())
        return;
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" where wr_id = ") + key);
    // Rows beyond kMaxLoaded are left unread.
    while (goDB().SnapshotOK(q.inst) && Count() < kMaxLoaded) {
        auto field = [&](const char* name) { return goDB().GetField(QString::fromLatin1(name), q.inst); };
        LinkEntry e;
        e.lLinkID = field("link_id").toLongLong();
        e.sLinkCode = field("link_code");
        e.sLinkType = field("link_type");
        const QString date = field("date_link");
        // A link without a date gets today's, while one with an unreadable date gets an invalid
        // date.
        e.dLinkDate = date.isEmpty() ? QDate::currentDate() : readDate(date);
        // A time that cannot be parsed becomes midnight.
        e.tLinkTime =
            widgets::formats::parseTime(modZTQ::TimePart(field("time_link"))).value_or(QTime(0, 0));
        e.sDescription = field("description");
        e.sFileName = field("filename");
        e.bToAttach = modZTQ::Val(field("to_attach")) != 0;
        e.sZoomMethod = modLinks::GetZoomMethod(field("zoom_method"));
        e.rZoomFactor = float(modZTQ::Val(field("zoom_factor")));
        m_entries.append(e);
        goDB().MoveNext(q.inst);
    }
}

LinkTable::SaveOutcome LinkTable::SaveRow(const QString& sKey, const LinkGridRow& row) const
{
    SaveOutcome out;
    // 0 marks a row with no entry behind it. Entry(0) is then the blank entry, so id means nothing
    // until the insert below supplies it.
    const int n = int(modZTQ::Val(row.sIndex));
    const QString& state = row.sState;
    qint64 id = Entry(n).lLinkID;
    const bool deleted = state == QLatin1String("D");

    if (deleted) {
        // A stored link goes; one added and deleted before any save never reached the table.
        if (n != 0)
            out.ok = run(QStringLiteral("delete from ") + kTable + QStringLiteral(" where link_id = ") +
                         modZTQ::SqlLong(id));
        return out;
    }
    // An empty state means there is nothing to write. Any other state except "D" goes on, and n
    // alone decides whether a row is inserted first.
    if (state.isEmpty())
        return out;

    // A text that cannot be parsed becomes an invalid value, which the update below passes on as
    // an empty text.
    const QDate date = widgets::formats::parseDate(row.sDate).value_or(QDate());
    const QTime time = widgets::formats::parseTime(row.sTime).value_or(QTime());

    if (n == 0) {
        const QString key = modZTQ::SqlKeyFromText(sKey);
        if (key.isEmpty()) {
            out.ok = false;
            return out;
        }
        // The insert does not set link_id, so the tag is stored as the description to find the new
        // row again and read its id. The update below then replaces the tag with the real
        // description.
        const QString tag = modTavrin::NewInstanceTag();
        if (!run(QStringLiteral("insert into ") + kTable + QStringLiteral(" (wr_id,description) values (") + key +
                 QStringLiteral(",") + modZTQ::SqlText(tag) + QStringLiteral(")"))) {
            out.ok = false;
            return out;
        }
        bool found = false;
        {
            clsDBINST q;
            q.sSql(QStringLiteral("select link_id,description from ") + kTable +
                   QStringLiteral(" where description = ") + modZTQ::SqlText(tag) + QStringLiteral(" and wr_id = ") +
                   key);
            if (goDB().SnapshotOK(q.inst)) {
                id = goDB().GetField(QStringLiteral("link_id"), q.inst).toLongLong();
                found = true;
            }
        }
        if (!found) {
            modZTQ::ShowAppError(QStringLiteral("Cannot obtain a unique Link ID"), QStringLiteral("SaveDataLinks"),
                                 QStringLiteral("0"), QString(), 3);
            out.ok = false;
            return out;
        }
        // Set before the update, so that if the update fails the caller still learns that the row
        // exists and which id it has.
        out.inserted = true;
        out.entry.lLinkID = id;
        // Both texts must be filled: a date without a time leaves the entry's two fields at their
        // defaults.
        if (!row.sDate.isEmpty() && !row.sTime.isEmpty()) {
            out.entry.dLinkDate = date;
            out.entry.tLinkTime = time;
        }
    }

    // Serves new and changed rows alike. Texts are cut to their limits before they become SQL
    // literals, since cutting afterwards could take off a closing quote. An sAttach other than "1"
    // is written as 0.
    const QString sql =
        QStringLiteral("update ") + kTable + QStringLiteral(" set link_code = ") +
        modZTQ::SqlText(platform::leftCharacters(row.sCode, kCodeLimit)) + QStringLiteral(", link_type = ") + modZTQ::SqlText(row.sType) +
        QStringLiteral(", description = ") + modZTQ::SqlText(platform::leftCharacters(row.sDescription, kDescriptionLimit)) +
        QStringLiteral(", filename = ") + modZTQ::SqlText(platform::leftCharacters(row.sFileName, kFileNameLimit)) +
        QStringLiteral(", zoom_method = ") + modZTQ::SqlText(modLinks::PutZoomMethod(row.sZoom)) +
        QStringLiteral(", zoom_factor = ") + modZTQ::SqlNumber(modZTQ::Val(row.sFactor)) +
        QStringLiteral(", to_attach = ") + modZTQ::SqlLong(row.sAttach == QLatin1String("1") ? 1 : 0) +
        QStringLiteral(", date_link = ") + modZTQ::SqlDate(date.isValid() ? QVariant(date) : QVariant(QString())) +
        QStringLiteral(", time_link = ") + modZTQ::SqlTime(time.isValid() ? QVariant(time) : QVariant(QString())) +
        QStringLiteral(" where link_id = ") + modZTQ::SqlLong(id);
    out.ok = run(sql);
    return out;
}

namespace modLinks {

QString PutZoomMethod(const QString& display)
{
    // "full page" gives "PAGE"; a name outside the table gives an empty text, which GetZoomMethod
    // reads back as "Actual".
    for (const ZoomCode& z : kZoomCodes)
        if (display.compare(QLatin1String(z.display), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(z.code);
    return QString();
}

QString GetZoomMethod(const QString& code)
{
    // An empty code has this default, but an unknown one gives an empty text.
    if (code.isEmpty())
        return QStringLiteral("Actual");
    for (const ZoomCode& z : kZoomCodes)
        if (code.compare(QLatin1String(z.code), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(z.display);
    return QString();
}

bool HasExtension(const QString& fileName)
{
    return fileName.contains(QLatin1Char('.'));
}

QString LinkTypeOfFile(const QString& fileName)
{
    if (!HasExtension(fileName))
        return QString();
    // Only the part after the last dot counts: "plan.v2.JPG" gives "JPEG", while "plan.jpeg" gives
    // an empty type.
    const QString ext = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1);
    if (ext.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("JPEG");
    if (ext.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Bitmap");
    return QString();
}

QString HomeFolder()
{
    // applicationDirPath needs an existing application object.
    if (!QCoreApplication::instance())
        return QString();
    return withoutTrailingSeparators(modZTQ::StripBinFolder(QCoreApplication::applicationDirPath()));
}

QString StoredPath(const QString& path, const QString& home)
{
    // With home "C:\Tavrin\" the path "c:/TAVRIN/a.jpg" matches on nine characters and is stored
    // as "<HOME>/a.jpg".
    const QString folder = withoutTrailingSeparators(home);
    if (folder.isEmpty() || path.size() < folder.size())
        return path;
    // Compared element by element with either separator, so "C:\Tavrin" matches "c:/TAVRIN".
    for (qsizetype i = 0; i < folder.size(); ++i) {
        const QChar a = path.at(i), b = folder.at(i);
        if (isSeparator(a) && isSeparator(b))
            continue;
        if (a.toCaseFolded() != b.toCaseFolded())
            return path;
    }
    // The match must end at a folder boundary; otherwise "C:\Tavrin2\a.jpg" would pass as lying in
    // "C:\Tavrin".
    if (path.size() > folder.size() && !isSeparator(path.at(folder.size())))
        return path;
    return kHomeMarker + path.mid(folder.size());
}

QString OpenPath(const QString& stored, const QString& home)
{
    if (stored.isEmpty())
        return QString();
    QString path = stored;
    // Replaced before the separators are converted, so that backslashes in home are turned too:
    // "<HOME>\a.jpg" with home "C:\Tavrin\" becomes "C:/Tavrin/a.jpg".
    path.replace(kHomeMarker, withoutTrailingSeparators(home), Qt::CaseInsensitive);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return platform::localPath(path);
}

QString PictureDialogFilter()
{
    // Offers the two extensions LinkTypeOfFile knows, in both cases because name filters can be
    // case-sensitive.
    return QStringLiteral("Pictures (*.jpg *.bmp *.JPG *.BMP)");
}

} // namespace modLinks

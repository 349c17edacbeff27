/*
 * Keeps the resource entries of one work request in a fixed array and maps database columns to the
 * grid's text columns for each kind of resource. Entries come in through Append, which moves
 * iCount along, while at() reaches a slot whether it is in use or not. The map is built once, on
 * first use, and is then searched by kind letter or type word through ResourceKinds. The reading
 * functions turn column text into dates and times and answer unreadable text with an invalid
 * value.
 */
#include "workrequest/ResourceTable.h"

#include "core/modZTQSql.h"
#include "platform/regional.h"

#include <QLocale>

namespace {

bool textCol(int col)
{
    return col >= ResourceTable::kFirstTextCol && col <= ResourceTable::kLastTextCol;
}

} // namespace

QString ResourceTable::Entry::ColText(int col) const
{
    return textCol(col) ? sColText[size_t(col - kFirstTextCol)] : QString();
}

void ResourceTable::Entry::SetColText(int col, const QString& text)
{
    if (textCol(col))
        sColText[size_t(col - kFirstTextCol)] = text;
}

ResourceTable::Entry& ResourceTable::at(int i)
{
    if (i < 1 || i > kMaxEntries) {
        // Emptied on each such call, so a value written through an out-of-range index does not
        // show up in the next one.
        m_scratch = Entry();
        return m_scratch;
    }
    return m_entries[i];
}

const ResourceTable::Entry& ResourceTable::at(int i) const
{
    static const Entry none;
    return (i < 1 || i > kMaxEntries) ? none : m_entries.at(i);
}

int ResourceTable::Append(const Entry& entry)
{
    // iCount is also the index of the last entry: the first call fills entry 1, the 350th fills
    // entry 350, and a further one changes nothing.
    if (iCount >= kMaxEntries)
        return 0;
    ++iCount;
    m_entries[iCount] = entry;
    return iCount;
}

void ResourceTable::Clear()
{
    m_entries.fill(Entry());
    iCount = 0;
}

QString ResourceGridKind::ColSource(int col) const
{
    return textCol(col) ? sColSource[size_t(col - ResourceTable::kFirstTextCol)] : QString();
}

bool ResourceGridKind::IsTimeColumn(int col) const
{
    // The position alone does not decide: parts have qty_running_reserved in column 24 and other
    // costs have rate there.
    return (col == 24 || col == 25) && ColSource(col).startsWith(QLatin1String("time_"));
}

namespace {

ResourceGridKind gridKind(ResourceKinds::Id id, std::array<QString, ResourceTable::kTextCols> sources)
{
    const ResourceKinds::Kind& k = ResourceKinds::Of(id);
    const QString desc = id == ResourceKinds::Id::Other ? QStringLiteral("comments") : k.descColumn;
    return {&k, k.letter, k.word, k.codeColumn, k.estimateColumn, desc, std::move(sources)};
}

} // namespace

const std::array<ResourceGridKind, ResourceKinds::kCount>& ResourceGridKinds()
{
    using ResourceKinds::Id;
    using Sources = std::array<QString, ResourceTable::kTextCols>;
    // Grid columns 12..28 of each kind; an empty name leaves the text empty.
    // Trades and labour book the same hours and costs, tools and tool types
    // the same without double time.
    static const Sources hours = {"comments", "cost_double", "cost_over", "cost_straight", "cost_total", "date_end",
                                  "date_start", "hours_diff", "hours_double", "hours_over", "hours_straight",
                                  "hours_total", "time_end", "time_start", "work_type", "tvn_syncrecno",
                                  "tvn_syncflag"};
    static const Sources toolHours = {"comments", "", "cost_over", "cost_straight", "cost_total", "date_end",
                                      "date_start", "hours_diff", "", "hours_over", "hours_straight", "hours_total",
                                      "time_end", "time_start", "", "tvn_syncrecno", "tvn_syncflag"};
    // The place of a kind must equal the number of its Id, because gridKindOf indexes this array
    // with it. Within a list, place 0 is column 12, so debited at place 9 of the parts is column
    // 21.
    static const std::array<ResourceGridKind, ResourceKinds::kCount> kinds = {{
        gridKind(Id::Trade, hours),
        gridKind(Id::Tool, toolHours),
        gridKind(Id::Part,
                 {"comments", "", "", "", "cost_actual", "", "", "", "", "debited", "qty_picked", "qty_actual",
                  "qty_running_reserved", "tvn_method", "status", "tvn_syncrecno", "tvn_syncflag"}),
        gridKind(Id::Other,
                 {"comments", "", "", "", "cost_actual", "", "", "", "", "ni_type", "qty_picked", "qty_actual", "rate",
                  "", "status", "tvn_syncrecno", "tvn_syncflag"}),
        gridKind(Id::Labor, hours),
        gridKind(Id::ToolType, toolHours),
    }};
    return kinds;
}

namespace {

const ResourceGridKind* gridKindOf(const ResourceKinds::Kind* k)
{
    return k ? &ResourceGridKinds()[size_t(k->id)] : nullptr;
}

} // namespace

const ResourceGridKind* ResourceGridKindByLetter(const QString& letter)
{
    return gridKindOf(ResourceKinds::ByLetter(letter));
}

const ResourceGridKind* ResourceGridKindByWord(const QString& word)
{
    return gridKindOf(ResourceKinds::ByWord(word));
}

QDate ReadDbDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    const QString date = t.section(QLatin1Char(' '), 0, 0);
    // The order settles ambiguous text: 03/04/2024 goes to the platform's short date format first,
    // and month before day is tried only when that and the ISO form fail.
    QDate d = platform::parseShortDate(date);
    if (!d.isValid())
        d = QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(date, QStringLiteral("M/d/yyyy"));
    return d;
}

// 3/5/2024 2:30 PM is cut at its first blank; 2024-03-05 14:30:00 has no slash but a hyphen at
// index 4, so its first 11 characters go.
QTime ReadDbTime(const QString& text)
{
    QString t = text.trimmed();
    // A date before the time is passed over.
    if (const qsizetype blank = t.indexOf(QLatin1Char(' ')); blank > 0 && t.left(blank).contains(QLatin1Char('/')))
        t = t.mid(blank + 1).trimmed();
    else if (t.size() > 10 && t.at(4) == QLatin1Char('-'))
        t = t.mid(11).trimmed();
    // A format has to match the whole text, so 2:30:00 PM fails both 24-hour forms and is read as
    // 14:30 by the third.
    for (const char* f : {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm:ss ap", "h:mm AP"}) {
        const QTime v = QLocale::c().toTime(t, QString::fromLatin1(f));
        if (v.isValid())
            return v;
    }
    return QTime();
}

QDateTime ReadDbDateTime(const QString& date, const QString& time)
{
    const QDate d = ReadDbDate(date);
    if (!d.isValid())
        return QDateTime();
    const QTime t = ReadDbTime(modZTQ::TimePart(time, true));
    return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

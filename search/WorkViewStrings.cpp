/*
 * Converts search criteria, result columns, grouping columns and icon lists between their stored
 * strings and structures. Most of the formats end each field with "|", so a field is known by its
 * position and text after the last bar is ignored. Each writer has a reader that must keep the
 * same order: WriteCriteria with ReadCriteria, ColumnEntry with ReadColumnEntries, GroupString
 * with ReadGroupString. Readers tolerate short or malformed text by falling back to 0, a null date
 * or a shorter list.
 */
#include "search/WorkViewStrings.h"

#include "core/modZTQ.h"            // PadLeft
#include "platform/regional.h"

#include <limits>

namespace WorkViewStrings {

namespace {

// Stands for "no date" in the stored text: DateField writes it for an invalid date and
// ReadDateField turns it back into a null one.
const QDate kDayZero(1899, 12, 30);

QString field(const QString& value)
{
    QString v = value;
    // The format has no escape for a bar, so bars inside a value are removed: "a|b" is stored as
    // "ab|". One left in would shift every later field.
    v.remove(QLatin1Char('|'));
    return v + QLatin1Char('|');
}

QString flagText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Accepts True and False in any case, and otherwise a number, where anything but 0 is true: "-1"
// reads as true, "abc" as false.
bool readFlag(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok && n != 0;
}

// A whole number of the field; 0 when the text is not one or is out of range.
template <typename T> T readWhole(const QString& text)
{
    bool ok = false;
    // Parsing in 64 bits first lets the range test see the real value: "70000" read as qint16
    // gives 0, not a wrapped number.
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        return 0;
    return T(n);
}

QPair<QString, QString> splitColumn(const QString& text)
{
    // Names are lower-cased here, so later comparisons can be exact: "WR.Wr_Id" gives "wr" and
    // "wr_id". Without a dot, the whole text is the field and the table is empty.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {QString(), text.toLower()};
    return {text.left(dot).toLower(), text.mid(dot + 1).toLower()};
}

} // namespace

// Reads the number at the start of a text and ignores what follows: "12abc" gives 12, " -3.5x"
// gives -3.5 and "1e5" gives 1, as exponents are not taken.
double LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    bool digits = false;
    // isDigit() also accepts digits of other scripts, so the code limit keeps the scan to 0 to 9.
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // A lone sign or point is no number and gives 0.
    if (!digits)
        return 0;
    return text.mid(start, i - start).toDouble();
}

QString DateField(const QDate& date)
{
    return platform::formatShortDate(date.isValid() ? date : kDayZero);
}

QDate ReadDateField(const QString& text)
{
    const QDate date = platform::parseShortDate(text.trimmed());
    // Day zero and anything earlier count as no date, as does text that does not parse.
    return date.isValid() && date > kDayZero ? date : QDate();
}

// Writes 36 fields whose order is the format: the two mode flags, 19 texts, the range in fields 22
// to 28, then the rest. A field added or moved here must be matched in ReadCriteria.
QString WriteCriteria(const SearchCriteria& c)
{
    QString s;
    s += field(c.optWR ? QStringLiteral("1") : QStringLiteral("0"));
    s += field(c.optWO ? QStringLiteral("1") : QStringLiteral("0"));
    for (const QString* v : {&c.wr, &c.wo, &c.bldg, &c.floor, &c.room, &c.req, &c.eq, &c.phone,
                             &c.probType, &c.statusCode, &c.trade, &c.vendor, &c.po, &c.project,
                             &c.pmp, &c.div, &c.dept, &c.acct, &c.pri})
        s += field(*v);
    s += field(flagText(c.rangeOn));
    s += field(QString::number(c.rangeDateType));
    s += field(DateField(c.rangeFrom));
    s += field(DateField(c.rangeTo));
    s += field(QString::number(c.rangeNumType));
    s += field(QString::number(c.rangeNumFrom));
    s += field(QString::number(c.rangeNumTo));
    s += field(c.advList);
    s += field(c.advPhrase);
    s += field(c.rangeCaption);
    // Field 32 is written empty and skipped by ReadCriteria; it keeps the mode at field 33.
    s += field(QString());
    s += field(QString::number(c.wrTypeMode));
    s += field(c.site);
    s += field(c.cf);
    s += field(c.md);
    return s;
}

// Returns how many fields were read. Members whose fields are missing from a short text keep the
// values they had in c, so the caller should pass one already set to its defaults.
int ReadCriteria(const QString& text, SearchCriteria& c)
{
    // Must list the same members in the same order as WriteCriteria. Field 3 goes to texts[0] and
    // field 21 to texts[18], the last one.
    QString* const texts[] = {&c.wr, &c.wo, &c.bldg, &c.floor, &c.room, &c.req, &c.eq, &c.phone,
                              &c.probType, &c.statusCode, &c.trade, &c.vendor, &c.po, &c.project,
                              &c.pmp, &c.div, &c.dept, &c.acct, &c.pri};
    int n = 0;
    qsizetype start = 0;
    // Only a field closed by a bar counts: "1|0|12" yields two fields, and the "12" is not read.
    for (qsizetype bar = text.indexOf(QLatin1Char('|')); bar >= 0 && n < kCriteriaFieldCount;
         start = bar + 1, bar = text.indexOf(QLatin1Char('|'), start)) {
        const QString v = text.mid(start, bar - start);
        ++n;
        if (n == 1)
            c.optWR = LeadingNumber(v) != 0;
        else if (n == 2)
            c.optWO = LeadingNumber(v) != 0;
        else if (n <= 21)
            *texts[n - 3] = v;
        else if (n == 22)
            c.rangeOn = readFlag(v);
        else if (n == 23)
            c.rangeDateType = readWhole<qint16>(v);
        else if (n == 24)
            c.rangeFrom = ReadDateField(v);
        else if (n == 25)
            c.rangeTo = ReadDateField(v);
        else if (n == 26)
            c.rangeNumType = readWhole<qint16>(v);
        else if (n == 27)
            c.rangeNumFrom = readWhole<qint32>(v);
        else if (n == 28)
            c.rangeNumTo = readWhole<qint32>(v);
        else if (n == 29)
            c.advList = v;
        else if (n == 30)
            c.advPhrase = v;
        else if (n == 31)
            c.rangeCaption = v;
        else if (n == 33) {
            const double mode = LeadingNumber(v);
            // Only modes from 0 to 2 are kept, a fraction being cut off; any other number becomes
            // 0.
            c.wrTypeMode = mode >= 0 && mode <= 2 ? qint16(mode) : qint16(0);
        } else if (n == 34)
            c.site = v;
        else if (n == 35)
            c.cf = v;
        else if (n == 36)
            c.md = v;
    }
    return n;
}

// Each entry is table.field, a bar, two sort characters, the width between stars, and a bar, which
// is the form ReadColumnEntries takes apart.
const QString kWRDefaultColumns = QStringLiteral(
    "wr.wr_id| 0*1620*|wr.description| 0*2145*|wr.status| 0*1695*|wr.date_requested| 0*1500*|"
    "wr.prob_type| 0*1500*|wr.requestor| 0*1740*|wr.bl_id| 0*1500*|wr.fl_id| 0*1500*|wr.rm_id| 0*1500*|"
    "wr.eq_id| 0*1500*|wr.phone| 0*1500*|wr.wo_id| 0*1500*|wr.tr_id| 0*1500*|wr.vn_id| 0*1500*|"
    "wr.priority| 0*1500*|wr.pms_id| 0*1500*|");
const QString kWODefaultColumns = QStringLiteral(
    "wo.wo_id| 0*1500*|wo.description| 0*2145*|wo.name_of_contact| 0*1740*|wo.date_assigned| 0*1500*|"
    "wr.pmp_id| 0*1650*|wo.bl_id| 0*1500*|");

const QString& DefaultColumnData(int ioptSelect)
{
    return ioptSelect != 0 ? kWODefaultColumns : kWRDefaultColumns;
}

QString ColumnEntry(const QString& table, const QString& field, int sort, int width)
{
    // The sort must fill exactly two characters, since the reader takes it by position: 0 is
    // padded to " 0", while -1 already fits.
    return table + QLatin1Char('.') + field + QLatin1Char('|')
           + modZTQ::PadLeft(QString::number(sort), QStringLiteral("   "), 2) + QLatin1Char('*')
           + QString::number(width) + QStringLiteral("*|");
}

QList<FieldDef> ReadColumnEntries(const QString& text)
{
    QList<FieldDef> entries;
    qsizetype start = 0;
    for (;;) {
        const qsizetype p = text.indexOf(QLatin1Char('|'), start);  // 0-based
        if (p < 0)
            break;
        const qsizetype q = text.indexOf(QLatin1Char('|'), p + 1);
        if (q < 0)
            break;  // cut off inside the entry: not used
        // In "wr.wr_id| 0*1620*|" p is 8 and q is 17, so the name is what stands before position
        // 8.
        const auto [table, fieldName] = splitColumn(text.mid(start, p - start));
        FieldDef entry;
        entry.table = table;
        entry.field = fieldName;
        // What stands between the two bars: two sort characters, then
        // the width between two "*" (none when the sort stands alone).
        entry.sort = readWhole<qint16>(text.mid(p + 1, 2));
        // Sort values outside -1 to 1 are treated as unsorted.
        if (entry.sort < -1 || entry.sort > 1)
            entry.sort = 0;
        // The star may belong to a later entry, hence the test against q below.
        const qsizetype star = text.indexOf(QLatin1Char('*'), p + 1);
        // With the star at 11 and q at 17, 17 - 11 - 2 = 4 characters are read, "1620", leaving
        // out the closing star. When q is p + 3 there is only a sort, and the width keeps its
        // initial value. Negative widths become 0.
        if (q != p + 3 && star >= 0 && star < q)
            entry.width = qMax<qint16>(0, readWhole<qint16>(text.mid(star + 1, q - star - 2)));
        entries.append(entry);
        start = q + 1;
    }
    return entries;
}

QList<FieldDef> ColumnsFromString(const QString& text, const QList<FieldDef>& schema)
{
    QList<FieldDef> columns;
    for (const FieldDef& entry : ReadColumnEntries(text)) {
        FieldDef column;
        column.table = entry.table;
        column.field = entry.field;
        for (const FieldDef& known : schema) {
            // Entry names arrive in lower case, so the schema's names must be lower case too for a
            // match.
            if (known.field == entry.field && known.table == entry.table) {
                column.heading = known.heading;
                column.dataType = known.dataType;
                column.sort = entry.sort;
                column.width = entry.width;
                break;
            }
        }
        // A column the schema does not know is still appended, with its names only, so the result
        // has one column per stored entry, in the same order.
        columns.append(column);
    }
    return columns;
}

QString GroupString(const QList<QPair<QString, QString>>& columns)
{
    // Two columns give "2|wr.bl_id|wr.fl_id|", and an empty list gives "0|".
    QString s = QString::number(columns.size()) + QLatin1Char('|');
    for (const auto& [table, fieldName] : columns)
        s += table + QLatin1Char('.') + fieldName + QLatin1Char('|');
    return s;
}

QList<QPair<QString, QString>> ReadGroupString(const QString& text)
{
    QList<QPair<QString, QString>> groups;
    // The leading count is only tested for 0; the bars decide how many columns are read.
    if (text.isEmpty() || text.startsWith(QLatin1Char('0')))
        return groups;
    qsizetype start = text.indexOf(QLatin1Char('|'));
    if (start < 0)
        return groups;
    ++start;
    for (qsizetype bar = text.indexOf(QLatin1Char('|'), start); bar >= 0;
         start = bar + 1, bar = text.indexOf(QLatin1Char('|'), start))
        groups.append(splitColumn(text.mid(start, bar - start)));
    return groups;
}

// Splits the file's text at commas and line ends. A quoted entry may contain either, so "a,b.ico"
// in quotes is one entry, while an unquoted one is trimmed.
QStringList ReadIconListEntries(const QString& contents)
{
    QStringList entries;
    qsizetype i = 0;
    const qsizetype n = contents.size();
    auto atLineEnd = [&](qsizetype k) {
        return contents.at(k) == QLatin1Char('\n') || contents.at(k) == QLatin1Char('\r');
    };
    while (i < n) {
        while (i < n && (contents.at(i) == QLatin1Char(' ') || contents.at(i) == QLatin1Char('\t')))
            ++i;
        QString entry;
        if (i < n && contents.at(i) == QLatin1Char('"')) {
            const qsizetype close = contents.indexOf(QLatin1Char('"'), i + 1);
            // Without a closing quote the entry runs to the end of the text.
            const qsizetype end = close < 0 ? n : close;
            entry = contents.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            // Whatever stands between the closing quote and the separator is dropped.
            while (i < n && contents.at(i) != QLatin1Char(',') && !atLineEnd(i))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && contents.at(i) != QLatin1Char(',') && !atLineEnd(i))
                ++i;
            entry = contents.mid(start, i - start).trimmed();
        }
        // One separator: a comma, or a line end (CR LF counts once).
        if (i < n) {
            if (contents.at(i) == QLatin1Char('\r') && i + 1 < n && contents.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
        }
        // The first empty entry ends the list, so nothing after a blank line or a doubled comma is
        // read.
        if (entry.isEmpty())
            break;
        entries.append(entry);
    }
    return entries;
}

QString IconFileName(const QString& entry)
{
    // A bar as the fifth character marks a four-character prefix to strip: "0001|pump.ico" gives
    // "pump.ico". The size test comes first because at(4) needs five characters.
    return entry.size() >= 5 && entry.at(4) == QLatin1Char('|') ? entry.mid(5) : entry;
}

} // namespace WorkViewStrings

/*
 * Turns router rules into XML files and back, and builds the numbered rule list from a folder. One
 * table ties each element name to its member, and both the writer and the loader walk it by index,
 * so the two directions stay in step. Loading goes from the folder listing to a generic document
 * per file and then to a rule, with gaps in the numbering filled by free entries. Numbers of files
 * that cannot be read are kept aside, and the choice of a new number takes them into account.
 * Saving builds all the bytes first and then replaces the file through QSaveFile.
 */
#include "mail/RouterRule.h"

#include "core/modTavrin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <map>

namespace {

using Member = QString RouterRule::*;

// Pairs an element name with a pointer to the member that holds its value, so loops over the
// values need no code per field. A new value needs a row here and a matching kValueCount.
struct ValueField {
    const char* element;
    Member member;
};

// The values in the order of the file's elements.
constexpr ValueField kFields[RouterRule::kValueCount] = {
    {"enable", &RouterRule::enable},
    {"description", &RouterRule::description},
    {"subject", &RouterRule::subject},
    {"body", &RouterRule::body},
    {"type", &RouterRule::type},
    {"origins", &RouterRule::origins},
    {"when", &RouterRule::when},
    {"requested1", &RouterRule::requested1},
    {"requested2", &RouterRule::requested2},
    {"requestedDays", &RouterRule::requestedDays},
    {"requestedWeekend", &RouterRule::requestedWeekend},
    {"anyCondition", &RouterRule::anyCondition},
    {"problemType", &RouterRule::problemType},
    {"urgency", &RouterRule::urgency},
    {"equipmentCode", &RouterRule::equipmentCode},
    {"department", &RouterRule::department},
    {"requestor", &RouterRule::requestor},
    {"siteCode", &RouterRule::siteCode},
    {"buildingCode", &RouterRule::buildingCode},
    {"floorCode", &RouterRule::floorCode},
    {"roomCode", &RouterRule::roomCode},
    {"notify", &RouterRule::notify},
    {"notifyOther", &RouterRule::notifyOther},
    {"notifyCC", &RouterRule::notifyCC},
    {"notifyBCC", &RouterRule::notifyBCC},
    {"launchUponCompletion", &RouterRule::launchUponCompletion},
};

const QString kTrue = QStringLiteral("True");

// A character an XML 1.0 document may hold.
bool xmlChar(char32_t c)
{
    // The gap from 0xD800 to 0xDFFF leaves out surrogates, which XML allows only as a pair
    // standing for one character.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text escaped as element content. A carriage return is written as a
// reference, since a reader turns a literal one into a line feed; characters
// an XML 1.0 document cannot hold are left out.
QString xmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A complete pair is copied whole and ++i steps over its second half. A lone surrogate
        // fails this test and the last branch too, so it is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c == QLatin1Char('&')) {
            out += QStringLiteral("&amp;");
        } else if (c == QLatin1Char('<')) {
            out += QStringLiteral("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QStringLiteral("&gt;");
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("&#13;");
        } else if (!c.isSurrogate() && xmlChar(c.unicode())) {
            out += c;
        }
    }
    return out;
}

} // namespace

QString RouterRule::ElementName(int i)
{
    return i >= 0 && i < kValueCount ? QString::fromLatin1(kFields[i].element) : QString();
}

// The index must lie within 0 to kValueCount - 1; unlike ElementName, this does no range check.
QString& RouterRule::Value(int i) { return this->*kFields[i].member; }
const QString& RouterRule::Value(int i) const { return this->*kFields[i].member; }

RouterRule RouterRule::Free(const QString& ruleNo)
{
    RouterRule r;
    r.ruleNo = ruleNo;
    return r;
}

RouterRule RouterRule::Fresh(const QString& ruleNo)
{
    // Starts from Free so that the values not set below are empty.
    RouterRule r = Free(ruleNo);
    r.inUse = true;
    r.enable = QStringLiteral("1");
    r.anyCondition = kTrue;
    return r;
}

namespace RouterRules {

QString DefaultFolder() { return QDir(gsAppHome).filePath(QStringLiteral("Rules")); }

QString RuleFilePath(const QString& folder, const QString& ruleNo)
{
    return QDir(folder).filePath(QStringLiteral("router_") + ruleNo + QStringLiteral(".xml"));
}

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

std::optional<qint16> RuleNumberFromFile(const QString& name)
{
    const qsizetype start = name.indexOf(QLatin1String("router_"));
    const qsizetype end = name.indexOf(QLatin1String(".xml"));
    // 7 is the length of "router_". In "router_12.xml" start is 0 and end is 9, so the two
    // characters from position 7 are taken, "12". The last test also rejects a ".xml" that stands
    // before the prefix.
    if (start < 0 || end < 0 || end < start + 7)
        return std::nullopt;
    const QString digits = name.mid(start + 7, end - start - 7);
    // toShort ignores surrounding spaces, so the pattern is what turns away a name such as
    // "router_ 5.xml".
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    if (!number.match(digits).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint16 n = digits.toShort(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QString ListRuleFiles(const QString& pattern)
{
    const QFileInfo where(pattern);
    QDir dir(where.path());
    dir.setNameFilters({where.fileName()});
    // Folders and, through System, broken links are listed as well: an entry that holds a rule's
    // file name but cannot be opened must still reach LoadRules, which then reserves its number.
    dir.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    // Name order decides which file wins when two names give the same number. The map then orders
    // by number, so 2 comes before 10, which name order would reverse.
    dir.setSorting(QDir::Name);
    // The first name of each number, by number.
    std::map<int, QString> byNumber;
    for (const QString& name : dir.entryList()) {
        if (name.trimmed().isEmpty())
            continue;
        const std::optional<qint16> n = RuleNumberFromFile(name);
        if (n && *n >= 0 && !byNumber.count(*n))
            byNumber.emplace(*n, name);
    }
    QStringList names;
    for (const auto& [n, name] : byNumber)
        names << name;
    return names.join(QLatin1Char('|'));
}

std::optional<RuleDocument> ReadRuleDocument(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&f);
    RuleDocument doc;
    int depth = 0;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // Depth 1 is the document element and depth 2 its children, the only elements
            // recorded. Deeper elements add just their text: <body>a<b>c</b>d</body> is read as
            // "acd".
            ++depth;
            if (depth == 1)
                sawRoot = true;
            else if (depth == 2)
                doc.children.append({xml.name().toString(), QString()});
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // An element's text is all the text below it, whitespace included.
            if (depth >= 2)
                doc.children.last().second += xml.text();
            break;
        default:
            break;
        }
    }
    // A file cut short or empty ends in a parser error, so a partly read document is never
    // returned. The file's own error is checked too, for a read that failed.
    if (xml.hasError() || !sawRoot || f.error() != QFileDevice::NoError)
        return std::nullopt;
    return doc;
}

bool HasChildElement(const RuleDocument& element, const QString& name)
{
    for (const auto& [child, text] : element.children)
        if (child == name)
            return true;
    return false;
}

QByteArray RuleFileBytes(const RouterRule& rule)
{
    // The declaration names no encoding, so the text is UTF-8.
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<router><version>100</version>");
    for (int i = 0; i < RouterRule::kValueCount; ++i) {
        const QString name = RouterRule::ElementName(i);
        // Emptiness is tested after the escaping, so a value made up only of characters that XML
        // cannot hold is written as an empty element.
        const QString text = xmlText(rule.Value(i));
        if (text.isEmpty())
            xml += QLatin1Char('<') + name + QStringLiteral("/>");
        else
            xml += QLatin1Char('<') + name + QLatin1Char('>') + text + QStringLiteral("</") + name + QLatin1Char('>');
    }
    xml += QStringLiteral("</router>");
    return xml.toUtf8();
}

bool SaveRuleFile(const QString& folder, const RouterRule& rule, QString* error)
{
    const QString path = RuleFilePath(folder, rule.ruleNo);
    const QByteArray bytes = RuleFileBytes(rule);
    QSaveFile f(path);
    // Unbuffered, and what a write leaves is written again: a write that
    // stops part way (a full disk, a file-size limit) reports no cause, the
    // next one fails with the system's reason ("No space left on device",
    // "File too large"), which errorString() then names. commit() alone has
    // been seen to report success for a file cut short.
    bool written = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 done = 0; written && done < bytes.size();) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        // Zero or -1 ends the loop as a failure; a short but positive count goes round again with
        // the remaining bytes.
        written = n > 0;
        done += qMax<qint64>(n, 0);
    }
    // Only commit puts the new content in place of the old file; until then the bytes are in a
    // temporary file.
    if (written && f.commit())
        return true;
    // The reason is taken before cancelWriting, which sets an error text of its own.
    if (error)
        *error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + f.errorString();
    f.cancelWriting();
    return false;
}

bool DeleteRuleFile(const QString& folder, const QString& ruleNo, QString* error)
{
    const QString path = RuleFilePath(folder, ruleNo);
    QFile f(path);
    // exists() follows links and is false for a link whose target is gone, so the link test is
    // needed for such an entry to be removed too.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (f.remove())
        return true;
    if (error)
        *error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + f.errorString();
    return false;
}

} // namespace RouterRules

bool RouterRuleList::LoadRules(bool* hadFiles, QString* error)
{
    // Both collections are emptied first, so a load that fails leaves an empty list and not the
    // rules of an earlier one.
    Rules.clear();
    Unreadable.clear();
    if (hadFiles)
        *hadFiles = false;
    if (!RouterRules::FolderExists(Folder)) {
        // mkdir creates one level only, so the parent folder must already exist. A new folder
        // counts as a successful load with no rules.
        if (QDir().mkdir(Folder))
            return true;
        if (error)
            *error = QDir::toNativeSeparators(Folder);
        return false;
    }
    const QString listing = RouterRules::ListRuleFiles(QDir(Folder).filePath(QStringLiteral("router_*.xml")));
    if (listing.isEmpty())
        return true;
    if (hadFiles)
        *hadFiles = true;
    int previous = 0;   // free entries start at 1
    for (const QString& name : listing.split(QLatin1Char('|'))) {
        const int n = *RouterRules::RuleNumberFromFile(name);
        // Files 2 and 5 give a free 1, rule 2, free 3 and 4, then rule 5. A file numbered 0 adds
        // no free entries.
        for (int free = previous + 1; free < n; ++free)
            Rules.append(RouterRule::Free(QString::number(free)));
        previous = n;
        const std::optional<RouterRules::RuleDocument> doc =
            RouterRules::ReadRuleDocument(QDir(Folder).filePath(name));
        if (!doc) {
            // No entry is added, but previous has already moved on, so the next file's gap does
            // not offer this number as free.
            Unreadable.insert(n);
            continue;
        }
        RouterRule rule = RouterRule::Free(QString::number(n));
        rule.inUse = true;
        for (int i = 0; i < RouterRule::kValueCount; ++i) {
            const QString element = RouterRule::ElementName(i);
            if (!RouterRules::HasChildElement(*doc, element))
                continue;
            for (const auto& [child, text] : doc->children)
                if (child == element) {
                    rule.Value(i) = text;
                    // The first element of a repeated name wins.
                    break;
                }
        }
        // The default is for an absent element only; one that is present but empty leaves the
        // value empty.
        if (!RouterRules::HasChildElement(*doc, QStringLiteral("enable")))
            rule.enable = kTrue;
        if (!RouterRules::HasChildElement(*doc, QStringLiteral("anyCondition")))
            rule.anyCondition = kTrue;
        Rules.append(rule);
    }
    return true;
}

int RouterRuleList::IndexOf(const QString& ruleNo) const
{
    // Numbers are compared as text, so "07" does not find the entry "7".
    for (int i = 0; i < Rules.size(); ++i)
        if (Rules[i].ruleNo == ruleNo)
            return i;
    return -1;
}

QString RouterRuleList::TakeNewRuleNumber()
{
    for (RouterRule& r : Rules)
        if (!r.inUse) {
            r.inUse = true;
            return r.ruleNo;
        }
    int highest = 0;
    for (const RouterRule& r : std::as_const(Rules))
        highest = qMax(highest, r.ruleNo.toInt());
    // With entries 1 to 3 in use and file 4 unreadable, the new number is 5; without this step it
    // would be 4, and saving would replace that file.
    for (int n : Unreadable)
        highest = qMax(highest, n);
    const QString number = QString::number(highest + 1);
    // The entry is appended with inUse false, so a further call made before it is marked returns
    // the same number through the first loop.
    Rules.append(RouterRule::Free(number));
    return number;
}

QString RouterRuleList::RuleNumbers() const
{
    // Unreadable numbers have no entry and so do not appear here.
    QStringList numbers;
    for (const RouterRule& r : Rules)
        numbers << r.ruleNo;
    return numbers.join(QLatin1Char('|'));
}

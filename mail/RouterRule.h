#pragma once
// The work router's rules: one XML file per rule, router_<n>.xml in the
// installation root's folder "Rules", which the separate work server reads and
// applies. The folder, the file names, the element names and their order and
// the value texts are what that server expects, so they never change here.
//
// RouterRule is one rule in memory: all its values are texts, stored and read
// as they are. RouterRuleList is the list the rule list window keeps while it
// is open: in number order, an in-use entry for each rule file that was read
// and a free entry for each number below the highest that has none, with the
// numbers of the files that exist but cannot be read kept apart, so that no
// new rule ever takes (and overwrites) such a file.
//
// Writing builds the whole document in memory and replaces the file in one
// step (a temporary file renamed over it): the work server finds the old rule
// or the new one, never a part, and a failed write leaves the old file.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct RouterRule {
    bool inUse = false;   // the rule exists (read, created or saved); never written
    QString ruleNo;       // decimal, no sign or leading zeros; names the file

    // The values, named and ordered as the elements of the file.
    QString enable;
    QString description;
    QString subject;
    QString body;
    QString type;
    QString origins;
    QString when;
    QString requested1;
    QString requested2;
    QString requestedDays;
    QString requestedWeekend;
    QString anyCondition;
    QString problemType;
    QString urgency;
    QString equipmentCode;
    QString department;
    QString requestor;
    QString siteCode;
    QString buildingCode;
    QString floorCode;
    QString roomCode;
    QString notify;
    QString notifyOther;
    QString notifyCC;
    QString notifyBCC;
    QString launchUponCompletion;

    static constexpr int kValueCount = 26;
    // The element name of value i (0 = "enable" ... 25 = "launchUponCompletion").
    static QString ElementName(int i);
    QString& Value(int i);
    const QString& Value(int i) const;

    // An entry with that number and every value empty.
    static RouterRule Free(const QString& ruleNo);
    // A rule as the New command starts it: in use, enable "1", anyCondition "True".
    static RouterRule Fresh(const QString& ruleNo);

    bool operator==(const RouterRule&) const = default;
};

namespace RouterRules {

// gsAppHome's folder "Rules".
QString DefaultFolder();
// The file of a rule number in a folder: router_<n>.xml.
QString RuleFilePath(const QString& folder, const QString& ruleNo);

// A file or folder of that path exists.
bool FolderExists(const QString& path);
// The rule number in a file name: the text between the first "router_" and
// the first ".xml" (both case-sensitive) as a 16-bit signed number; none when
// that text is no such number (router_.xml, router_a.xml, router_40000.xml),
// and such a file is never read or touched.
std::optional<qint16> RuleNumberFromFile(const QString& name);
// The names of the rule files matching `pattern` (a folder and a file-name
// pattern such as router_*.xml), one per number from 0 up, the first of each
// number in name order, joined with "|"; empty when there is none. Negative
// numbers are never listed.
QString ListRuleFiles(const QString& pattern);

// The file's document as read by name: the text of the first child element of
// the document element with each name. Nothing when the file cannot be read or
// is not well-formed XML.
struct RuleDocument {
    QList<std::pair<QString, QString>> children;   // name, text (all text below it), in document order
};
std::optional<RuleDocument> ReadRuleDocument(const QString& path);
// One of the document element's children is named exactly `name`.
bool HasChildElement(const RuleDocument& element, const QString& name);

// The bytes of a rule's file: the declaration without an encoding (so UTF-8),
// then `router` holding version "100" and the 26 values as elements in their
// fixed order, empty values as empty elements, no whitespace between them.
// Characters that an XML 1.0 document cannot hold (control characters other
// than tab and line breaks, lone surrogates) are left out, or the file could
// never be read again.
QByteArray RuleFileBytes(const RouterRule& rule);
// Writes the rule's file atomically. False with `error` (naming the file and
// the reason) when it could not be written; the old file then stays as it was.
bool SaveRuleFile(const QString& folder, const RouterRule& rule, QString* error = nullptr);
// Deletes the rule's file. A missing file counts as deleted; false with
// `error` when the file is still there.
bool DeleteRuleFile(const QString& folder, const QString& ruleNo, QString* error = nullptr);

} // namespace RouterRules

class RouterRuleList {
public:
    explicit RouterRuleList(QString folder = RouterRules::DefaultFolder()) : Folder(std::move(folder)) {}

    QString Folder;
    QList<RouterRule> Rules;   // in list order
    QSet<int> Unreadable;      // numbers of files that exist but could not be read

    // Builds the list from the folder; creates the folder when it is missing
    // (false with `error` when that fails). `hadFiles` tells whether the
    // listing held at least one rule file name.
    bool LoadRules(bool* hadFiles = nullptr, QString* error = nullptr);

    // The index of the entry with that number, -1 when none.
    int IndexOf(const QString& ruleNo) const;
    // The number the next new rule takes: the first free entry's, else one above
    // the highest number of the list and the unreadable files, else 1. A free
    // entry taken is marked in use at once; a number above the highest is
    // appended as a free entry, in use only once the rule is saved.
    QString TakeNewRuleNumber();
    // The numbers of every entry, in use or free, in list order, joined with "|".
    QString RuleNumbers() const;
};

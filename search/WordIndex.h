#pragma once
// The word index (TVN_SEARCH): how a text is cut into index words, shared by
// the rebuild and the advanced word search, and the in-memory index that a
// rebuild gathers before it writes the table.
//
// Only blanks separate words. The punctuation of kDroppedChars and carriage
// returns are dropped from a word, every other character stays in it; a word
// is lower-cased and trimmed of blanks, and is dropped when it is empty or
// occurs anywhere inside kStopString.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace WordIndex {

inline const QString kDroppedChars = QStringLiteral(".,/?!@#$%^&*()_+=\\|{}[];:'-~");
inline const QString kStopString =
    QStringLiteral("itheandoriswhenoninatnearsomeelseoftothisbyareyouthatiflikewasdidtherewhatpls");
// The stored word is cut to this length.
constexpr int kWordLength = 25;

// Appends `ch` to `word` unless it is a dropped character.
void AddChar(QChar ch, QString& word);
// The finished word, lower-cased and trimmed of blanks; empty when it is a
// stop word (or empty).
QString FinishWord(const QString& word);

// The index words of a text in order, each with its line breaks removed (a
// word of line feeds alone becomes empty and is kept, as the rebuild keeps it).
QStringList TextWords(const QString& text);

// The words of a phrase for an IN list: 'pump','leaking'; empty when every
// word was dropped. Words are neither cut nor cleared of line feeds.
QString BuildSearch(const QString& phrase);

struct WordIndexEntry {
    QString word;
    QString links;  // the keys joined by ",", one per occurrence
};

// The index a rebuild gathers: entries in the order of each word's first
// appearance, found again by a hash.
class Index {
public:
    void clear();
    // Files `key` under `word` (a repeated key is appended again).
    void add(const QString& word, const QString& key);
    // Files `key` under every word of `text`.
    void addText(const QString& text, const QString& key);
    qint32 size() const { return qint32(m_entries.size()); }
    const WordIndexEntry& at(qint32 i) const { return m_entries.at(i); }
    const QVector<WordIndexEntry>& entries() const { return m_entries; }

private:
    QVector<WordIndexEntry> m_entries;
    QHash<QString, qint32> m_position;
};

// The insert of one entry: the word cut to 25 characters, the links whole.
QString InsertStatement(const WordIndexEntry& e);
// The insert of all the entries, one VALUES row each in their order, for an
// engine that takes many rows a statement (Dialect::insertsManyRows): as
// text, and as a text with "?" markers for the words and links, each marker's
// value in `values`.
QString InsertStatement(const QVector<WordIndexEntry>& entries);
QString InsertStatement(const QVector<WordIndexEntry>& entries, QStringList& values);

} // namespace WordIndex

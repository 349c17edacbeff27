/*
 * Cuts text into lower-case index words and turns gathered words into insert statements for
 * TVN_SEARCH. Both TextWords and BuildSearch go through cut, AddChar and FinishWord, so stored
 * words and searched words follow the same dropping rules. A rebuild feeds texts to
 * Index::addText, which files each word's key, and then passes the entries to one of the
 * InsertStatement forms.
 */
#include "search/WordIndex.h"

#include "core/modZTQ.h"
#include "platform/text.h"

namespace WordIndex {

namespace {

// Blanks only: tabs and line feeds belong to the word.
QString trimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Cuts `text` into words and hands each finished word (empty when dropped) to `sink`.
template <typename Sink>
void cut(const QString& text, Sink sink)
{
    QString word;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        // The last character closes a word too, since no blank need follow it. Empty text never
        // enters the loop and yields nothing.
        const bool last = i == n - 1;
        if (ch != QLatin1Char(' '))
            AddChar(ch, word);
        if (ch == QLatin1Char(' ') || last) {
            sink(FinishWord(word));
            word.clear();
        }
    }
}

} // namespace

void AddChar(QChar ch, QString& word)
{
    if (ch == QLatin1Char('\r') || kDroppedChars.contains(ch))
        return;
    word += ch;
}

QString FinishWord(const QString& word)
{
    const QString w = trimBlanks(word.toLower());
    // The test is for a substring, so fragments go as well: "he" is dropped because it occurs
    // inside "the".
    if (w.isEmpty() || kStopString.contains(w))
        return QString();
    return w;
}

QStringList TextWords(const QString& text)
{
    QStringList out;
    cut(text, [&out](const QString& w) {
        if (w.isEmpty())
            return;
        QString clean = w;
        clean.remove(QLatin1Char('\r'));
        // A line feed does not separate words, so "pump", a line feed and "leak" become the single
        // word "pumpleak".
        clean.remove(QLatin1Char('\n'));
        out << clean;
    });
    return out;
}

QString BuildSearch(const QString& phrase)
{
    QStringList parts;
    cut(phrase, [&parts](const QString& w) {
        if (!w.isEmpty())
            parts << QLatin1Char('\'') + w + QLatin1Char('\'');
    });
    return parts.join(QLatin1Char(','));
}

void Index::clear()
{
    m_entries.clear();
    m_position.clear();
}

void Index::add(const QString& word, const QString& key)
{
    // The hash holds positions in m_entries. They stay valid because entries are only appended,
    // and clear() empties both containers together.
    const auto it = m_position.constFind(word);
    if (it != m_position.constEnd()) {
        // A word filed under key 7 and then under key 9 has the links "7,9".
        WordIndexEntry& e = m_entries[*it];
        e.links += QLatin1Char(',');
        e.links += key;
        return;
    }
    m_position.insert(word, qint32(m_entries.size()));
    m_entries.append(WordIndexEntry{word, key});
}

void Index::addText(const QString& text, const QString& key)
{
    if (text.isEmpty())
        return;
    for (const QString& w : TextWords(text))
        add(w, key);
}

namespace {

const QString kInsert = QStringLiteral("insert into TVN_SEARCH (word_id, links, word_count) values ");

// "('word', 'links', 0)", the count's delimiter the engine's.
void appendValues(QString& sql, const WordIndexEntry& e, const QString& delimiter)
{
    // The word is cut before it is escaped, so the limit counts its own characters and cannot
    // split an escape sequence.
    sql += QStringLiteral("('") + modZTQ::SqlEscape(platform::leftCharacters(e.word, kWordLength))
        + QStringLiteral("', '") + modZTQ::SqlEscape(e.links) + QStringLiteral("', ") + delimiter + QLatin1Char('0')
        + delimiter + QLatin1Char(')');
}

} // namespace

QString InsertStatement(const WordIndexEntry& e)
{
    QString sql = kInsert;
    appendValues(sql, e, modZTQ::SqlDelim(QStringLiteral("L")));
    return sql;
}

QString InsertStatement(const QVector<WordIndexEntry>& entries, QStringList& values)
{
    // The count is the same for every row, so it stands in the text and only the word and links
    // need markers.
    const QString row = QStringLiteral("(?, ?, ") + modZTQ::SqlDelim(QStringLiteral("L")) + QLatin1Char('0')
        + modZTQ::SqlDelim(QStringLiteral("L")) + QLatin1Char(')');
    QString sql = kInsert;
    sql.reserve(kInsert.size() + entries.size() * (row.size() + 2));
    values.clear();
    values.reserve(2 * entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += row;
        // Two values per row, word first, matching the order of the markers; two entries give four
        // values.
        values << platform::leftCharacters(entries.at(i).word, kWordLength) << entries.at(i).links;
    }
    return sql;
}

// At least one entry is needed, since an empty list leaves the statement without a row.
QString InsertStatement(const QVector<WordIndexEntry>& entries)
{
    const QString d = modZTQ::SqlDelim(QStringLiteral("L"));
    QString sql = kInsert;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        appendValues(sql, entries.at(i), d);
    }
    return sql;
}

} // namespace WordIndex

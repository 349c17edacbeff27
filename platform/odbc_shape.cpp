// What the text of a query says about its columns: the select list, the
// tables of FROM and their aliases, and how a name finds its column.
#include "platform/odbc.h"

#include <QRegularExpression>

#include <algorithm>

namespace platform::odbc {

// ---------------------------------------------------------------------------
// Column names.

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// The text with quoted literals blanked and every character kept in place,
// so that keywords are found only outside them.
QString blankLiterals(const QString& sql)
{
    QString s = sql;
    bool inQuote = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\'')) {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            s[i] = QLatin1Char(' ');
    }
    return s;
}

// Position of a keyword as a whole word at parenthesis depth 0, from `from`.
qsizetype findKeyword(const QString& s, const QString& word, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (i == 0 || !isIdentChar(s[i - 1]))
                 && QStringView(s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
                 && (i + word.size() >= s.size() || !isIdentChar(s[i + word.size()])))
            return i;
    }
    return -1;
}

QStringList splitTopLevel(const QString& s)
{
    QStringList parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('('))
            ++depth;
        else if (s[i] == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && s[i] == QLatin1Char(',')) {
            parts << s.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    parts << s.mid(start).trimmed();
    return parts;
}

struct SqlShape {
    QStringList selectItems;
    QStringList tables;               // lower case, in FROM order
    QHash<QString, QString> aliases;  // lower-case alias -> lower-case table
};

SqlShape parseShape(const QString& sql)
{
    SqlShape shape;
    const QString s = blankLiterals(sql);
    const qsizetype sel = findKeyword(s, QStringLiteral("select"), 0);
    if (sel < 0)
        return shape;
    const qsizetype from = findKeyword(s, QStringLiteral("from"), sel + 6);
    if (from < 0)
        return shape;
    QString list = s.mid(sel + 6, from - sel - 6).trimmed();
    if (list.startsWith(QLatin1String("distinct "), Qt::CaseInsensitive))
        list = list.mid(9);
    shape.selectItems = splitTopLevel(list);
    qsizetype end = s.size();
    for (const char* kw : {"where", "group", "order", "having", "union", "limit"}) {
        const qsizetype k = findKeyword(s, QLatin1String(kw), from + 4);
        if (k >= 0)
            end = std::min(end, k);
    }
    QString fromClause = s.mid(from + 4, end - from - 4);
    fromClause.replace(QLatin1Char('('), QLatin1Char(' ')).replace(QLatin1Char(')'), QLatin1Char(' '));
    fromClause.replace(QLatin1Char(','), QLatin1String(" , "));
    static const QStringList keywords = {QStringLiteral("inner"), QStringLiteral("left"), QStringLiteral("right"),
        QStringLiteral("full"), QStringLiteral("outer"), QStringLiteral("cross"), QStringLiteral("join"),
        QStringLiteral("on"), QStringLiteral("natural"), QStringLiteral("using"), QStringLiteral(",")};
    const QStringList words = fromClause.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool expectTable = true;
    bool inCondition = false;
    QString lastTable;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString w = words[i].toLower();
        if (w == QLatin1String("join") || w == QLatin1String(",")) {
            expectTable = true;
            inCondition = false;
            continue;
        }
        if (w == QLatin1String("on") || w == QLatin1String("using")) {
            inCondition = true;
            continue;
        }
        if (inCondition || keywords.contains(w))
            continue;
        if (expectTable) {
            lastTable = w;
            shape.tables << w;
            expectTable = false;
            continue;
        }
        if (w == QLatin1String("as"))
            continue;
        if (!lastTable.isEmpty()) {
            shape.aliases.insert(w, lastTable);
            lastTable.clear();
        }
    }
    return shape;
}

// Two names alike without regard to case: ASCII letters compared directly,
// anything else the way QString compares it.
bool sameName(const QString& a, const QString& b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = x[i].unicode(), d = y[i].unicode();
        if (c == d)
            continue;
        if (c >= 0x80 || d >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c + 32);
        if (d >= 'A' && d <= 'Z')
            d = char16_t(d + 32);
        if (c != d)
            return false;
    }
    return true;
}

QString lastSegment(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

// When the driver names no table for any column, the tables come from the
// statement itself: a single table in FROM, or "t.col" and "t.*" items of the
// select list taken in order.
void inferTables(QVector<Column>& columns, const QString& sql)
{
    const SqlShape shape = parseShape(sql);
    if (shape.tables.isEmpty())
        return;
    if (shape.tables.size() == 1) {
        for (Column& c : columns)
            c.baseTable = lastSegment(shape.tables.first());
        return;
    }
    auto tableOf = [&](const QString& qualifier) {
        const QString q = qualifier.toLower();
        return lastSegment(shape.aliases.value(q, q));
    };
    int stars = 0;
    for (const QString& item : shape.selectItems)
        if (item.endsWith(QLatin1Char('*')))
            ++stars;
    qsizetype pos = 0;
    for (const QString& item : shape.selectItems) {
        if (pos >= columns.size())
            break;
        if (item.endsWith(QLatin1Char('*'))) {
            const qsizetype dot = item.lastIndexOf(QLatin1Char('.'));
            if (stars != 1 || dot < 0)
                return;  // how many columns each star gives is not known
            const qsizetype n = columns.size() - (shape.selectItems.size() - 1);
            for (qsizetype k = 0; k < n && pos < columns.size(); ++k)
                columns[pos++].baseTable = tableOf(item.left(dot));
            continue;
        }
        static const QRegularExpression qualified(QStringLiteral(R"(^([A-Za-z_][\w$#]*(?:\.[A-Za-z_][\w$#]*)?)\.([A-Za-z_][\w$#]*)(\s|$))"));
        const auto m = qualified.match(item);
        if (m.hasMatch())
            columns[pos].baseTable = tableOf(m.captured(1));
        ++pos;
    }
}

} // namespace

std::vector<bool> repeatedNames(const QVector<Column>& columns)
{
    const qsizetype n = columns.size();
    std::vector<bool> repeated(size_t(n), false);
    if (n <= 32) {
        for (qsizetype i = 0; i < n; ++i)
            for (qsizetype j = i + 1; j < n; ++j)
                if (sameName(columns[i].name, columns[j].name))
                    repeated[size_t(i)] = repeated[size_t(j)] = true;
        return repeated;
    }
    QHash<QString, qsizetype> first;
    first.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QString key = columns[i].name.toCaseFolded();
        const auto it = first.constFind(key);
        if (it == first.constEnd())
            first.insert(key, i);
        else
            repeated[size_t(it.value())] = repeated[size_t(i)] = true;
    }
    return repeated;
}

ColumnSet::ColumnSet(QVector<Column> columns, const QString& sql)
    : m_columns(std::move(columns))
{
    // Tables matter only to tell apart columns of one name: where the driver
    // names none, they are read from the statement.
    bool anyTable = false;
    for (const Column& c : m_columns)
        anyTable = anyTable || !c.baseTable.isEmpty();
    if (!anyTable && !m_columns.isEmpty()) {
        const std::vector<bool> repeated = repeatedNames(m_columns);
        if (std::find(repeated.begin(), repeated.end(), true) != repeated.end())
            inferTables(m_columns, sql);
    }
    // Aliases of the FROM clause, for "alias.column": read from the text
    // when a qualified name first needs them.
    if (sql.contains(QLatin1Char('.')))
        m_sql = sql;
}

const QHash<QString, QString>& ColumnSet::aliases() const
{
    if (!m_sql.isEmpty()) {
        m_aliases = parseShape(m_sql).aliases;
        m_sql.clear();
    }
    return m_aliases;
}

int ColumnSet::indexOf(const QString& name) const
{
    // Readers ask for the same few names row after row.
    for (const Recent& r : m_recent)
        if (r.name.size() == name.size() && (r.name.constData() == name.constData() || r.name == name))
            return r.index;
    const int found = lookUp(name);
    m_recent[m_nextRecent] = Recent{name, found};
    m_nextRecent = (m_nextRecent + 1) % int(std::size(m_recent));
    return found;
}

int ColumnSet::lookUp(const QString& name) const
{
    for (const Recent& k : m_known)
        if (k.name == name)
            return k.index;
    const auto hit = m_cache.constFind(name);
    if (hit != m_cache.constEnd())
        return hit.value();
    int found = -1;
    for (int i = 0; i < m_columns.size() && found < 0; ++i)
        if (sameName(m_columns[i].name, name))
            found = i;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (found < 0 && dot > 0 && dot < name.size() - 1) {
        const QString table = name.left(dot).toLower();
        const QString column = name.mid(dot + 1);
        // The FROM clause's aliases are read only when the name's table is
        // not itself a column's table.
        QString viaAlias;
        bool aliasesRead = false;
        bool anyKnown = false;
        int firstOfName = -1;
        for (int i = 0; i < m_columns.size() && found < 0; ++i) {
            const Column& c = m_columns[i];
            if (!sameName(c.name, column))
                continue;
            if (firstOfName < 0)
                firstOfName = i;
            if (c.baseTable.isEmpty())
                continue;
            anyKnown = true;
            const QString base = c.baseTable.toLower();
            if (base == table || base == lastSegment(table)) {
                found = i;
                continue;
            }
            if (!aliasesRead) {
                viaAlias = aliases().value(table);
                aliasesRead = true;
            }
            if (!viaAlias.isEmpty() && base == lastSegment(viaAlias))
                found = i;
        }
        // Nothing says where the columns of that name come from: the first.
        if (found < 0 && !anyKnown)
            found = firstOfName;
    }
    if (m_known.size() < 16)
        m_known.push_back(Recent{name, found});
    else
        m_cache.insert(name, found);
    return found;
}


} // namespace platform::odbc

// Splits a data statement into its shape and literal values; see odbc_params.h.
//
// The scan follows PostgreSQL's lexical rules only as far as it needs to: a
// statement with anything it does not follow fully stays text. A literal is
// taken out only where a parameter of the literal's own type means the same:
// a string is sent untyped and typed by the server from its context exactly
// as a quoted literal is; a number gets the type the server gives the number
// written in the text (integer, bigint or numeric) through a cast.
#include "platform/odbc_params.h"

#include <cstring>
#include <initializer_list>

namespace platform::odbc {

namespace {

enum class Tok { None, Word, QuotedIdent, OpenParen, CloseParen, CloseBracket, Comma, Compare, Operator, String, Number, Other };

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isWordStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0x80; }
bool isWordChar(char16_t c) { return isWordStart(c) || isDigit(c); }
bool isOperatorChar(char16_t c) { return c < 0x80 && c != 0 && std::strchr("+-*/<>=~!@#%^&|`", char(c)); }

bool oneOf(QStringView word, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Keywords after which a string is a plain literal; after any other word
// (date, interval, a type name) it is a typed literal.
bool plainBeforeString(QStringView word)
{
    return oneOf(word, {"AND", "OR", "NOT", "LIKE", "ILIKE", "SIMILAR", "TO", "ESCAPE", "BETWEEN", "WHEN", "THEN",
                        "ELSE", "SELECT", "WHERE", "DISTINCT", "FROM", "IS"});
}

qsizetype skipSpace(const char16_t* s, qsizetype n, qsizetype i)
{
    while (i < n && isSpace(s[i]))
        ++i;
    return i;
}

qsizetype wordEnd(const char16_t* s, qsizetype n, qsizetype i)
{
    while (i < n && isWordChar(s[i]))
        ++i;
    return i;
}

// After a string at `i`: the end, "," or ")", or one of the keywords that end
// a condition or a value. An operator would resolve against an untyped
// parameter differently from a literal in some cases, so it keeps the literal.
bool stringEndsOperand(const char16_t* s, qsizetype n, qsizetype i)
{
    if (i < n && !isSpace(s[i]) && s[i] != u',' && s[i] != u')')
        return false;
    i = skipSpace(s, n, i);
    if (i == n || s[i] == u',' || s[i] == u')')
        return true;
    const qsizetype e = wordEnd(s, n, i);
    return e > i && oneOf(QStringView(s + i, e - i), {"AND", "OR", "WHERE", "THEN", "WHEN", "ELSE", "END"});
}

// After a number at `i`: the end, a blank, "," or ")".
bool numberEndsOperand(const char16_t* s, qsizetype n, qsizetype i)
{
    return i == n || isSpace(s[i]) || s[i] == u',' || s[i] == u')';
}

// After one element of a VALUES row at `i`: "," or ")".
bool elementEnds(const char16_t* s, qsizetype n, qsizetype i)
{
    i = skipSpace(s, n, i);
    return i < n && (s[i] == u',' || s[i] == u')');
}

// The end of the quoted string or name that starts at `i` (just after its
// closing quote), a doubled quote standing for one; -1 when it is not closed,
// or when a string holds a backslash, whose meaning depends on a session
// setting. A string's value goes to `value`.
qsizetype quotedEnd(const char16_t* s, qsizetype n, qsizetype i, char16_t quote, QString* value)
{
    for (++i; i < n; ++i) {
        if (s[i] == quote) {
            if (i + 1 < n && s[i + 1] == quote) {
                ++i;
            } else {
                return i + 1;
            }
        } else if (value && s[i] == u'\\') {
            return -1;
        }
        if (value)
            value->append(QChar(s[i]));
    }
    return -1;
}

// The marker of a number: the type the server gives the literal.
QString numberMarker(QStringView number)
{
    bool decimal = false;
    for (QChar c : number)
        if (c == u'.' || c == u'e' || c == u'E')
            decimal = true;
    if (!decimal) {
        bool ok = false;
        const qlonglong v = number.toLongLong(&ok);
        if (ok && v >= -2147483648LL && v <= 2147483647LL)
            return QStringLiteral("CAST(? AS integer)");
        if (ok)
            return QStringLiteral("CAST(? AS bigint)");
    }
    return QStringLiteral("CAST(? AS numeric)");
}

} // namespace

bool splitStatement(const QString& sql, StatementShape& out)
{
    out.text.clear();
    out.values.clear();
    const char16_t* s = reinterpret_cast<const char16_t*>(sql.utf16());
    const qsizetype n = sql.size();

    QString shape;
    QStringList values;
    qsizetype copied = 0;  // s[copied, i) is not yet in `shape`
    auto takeOut = [&](qsizetype start, qsizetype end, const QString& marker, QString value) {
        shape.append(QStringView(s + copied, start - copied));
        shape.append(marker);
        copied = end;
        values.append(std::move(value));
    };

    Tok prev = Tok::None, beforePrev = Tok::None;
    QStringView prevWord;
    auto push = [&](Tok t) {
        beforePrev = prev;
        prev = t;
    };
    int depth = 0;
    bool first = true, isInsert = false;
    enum { BeforeValues, InValues, AfterValues } rows = BeforeValues;

    qsizetype i = 0;
    while (i < n) {
        const char16_t c = s[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        if (rows == InValues && depth == 0 && c != u'(' && c != u',')
            rows = AfterValues;
        const bool afterComparison = prev == Tok::Compare
            && (beforePrev == Tok::Word || beforePrev == Tok::QuotedIdent || beforePrev == Tok::CloseParen
                || beforePrev == Tok::CloseBracket);
        const bool valuesElement = rows == InValues && depth == 1 && (prev == Tok::OpenParen || prev == Tok::Comma);
        if (first && !isWordStart(c))
            return false;

        if (c == u'\'') {
            // A prefixed string (E'', B'', X'', N''), a typed one (date ''),
            // or one continued on the next line: left as text.
            if ((start > 0 && isWordChar(s[start - 1])) || (prev == Tok::Word && !plainBeforeString(prevWord))
                || prev == Tok::QuotedIdent || prev == Tok::CloseParen || prev == Tok::CloseBracket
                || prev == Tok::String || prev == Tok::Number)
                return false;
            QString value;
            i = quotedEnd(s, n, i, u'\'', &value);
            if (i < 0)
                return false;
            if ((afterComparison && stringEndsOperand(s, n, i)) || (valuesElement && elementEnds(s, n, i)))
                takeOut(start, i, QStringLiteral("?"), std::move(value));
            push(Tok::String);
            continue;
        }

        const bool signedNumber = c == u'-' && (afterComparison || valuesElement) && i + 1 < n
            && (isDigit(s[i + 1]) || (s[i + 1] == u'.' && i + 2 < n && isDigit(s[i + 2])));
        if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1])) || signedNumber) {
            if (prev == Tok::String || prev == Tok::Number)
                return false;
            if (signedNumber)
                ++i;
            while (i < n && isDigit(s[i]))
                ++i;
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && isDigit(s[i]))
                    ++i;
            }
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-'))
                    ++j;
                if (j < n && isDigit(s[j])) {
                    i = j;
                    while (i < n && isDigit(s[i]))
                        ++i;
                }
            }
            // 1_000, 0x1F, 1e, 1.2.3: forms this scan does not read.
            if (i < n && (isWordChar(s[i]) || s[i] == u'.'))
                return false;
            const QStringView number(s + start, i - start);
            if ((afterComparison && numberEndsOperand(s, n, i)) || (valuesElement && elementEnds(s, n, i)))
                takeOut(start, i, numberMarker(number), number.toString());
            push(Tok::Number);
            continue;
        }

        if (isWordStart(c)) {
            i = wordEnd(s, n, i);
            const QStringView word(s + start, i - start);
            if (first) {
                if (!oneOf(word, {"INSERT", "UPDATE", "DELETE"}))
                    return false;
                isInsert = oneOf(word, {"INSERT"});
                first = false;
            }
            // An arbiter's conditions are matched against index predicates;
            // a kept plan that returns rows fails once its table changes.
            if (oneOf(word, {"CONFLICT", "RETURNING"}))
                return false;
            if (isInsert && rows == BeforeValues && depth == 0 && oneOf(word, {"VALUES"}))
                rows = InValues;
            prevWord = word;
            push(Tok::Word);
            continue;
        }

        if (c == u'"') {
            if (start > 0 && s[start - 1] == u'&')  // U&"..."
                return false;
            i = quotedEnd(s, n, i, u'"', nullptr);
            if (i < 0)
                return false;
            push(Tok::QuotedIdent);
            continue;
        }

        if (isOperatorChar(c)) {
            while (i < n && isOperatorChar(s[i])) {
                if ((s[i] == u'-' && i + 1 < n && s[i + 1] == u'-') || (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*'))
                    return false;  // a comment
                ++i;
            }
            if (i < n && (s[i] == u'\'' || s[i] == u'"') && s[i - 1] == u'&')  // U&'...'
                return false;
            const QStringView op(s + start, i - start);
            const bool comparison = op == u"=" || op == u"<>" || op == u"!=" || op == u"<" || op == u">"
                || op == u"<=" || op == u">=";
            push(comparison ? Tok::Compare : Tok::Operator);
            continue;
        }

        ++i;
        switch (c) {
        case u'(':
            ++depth;
            push(Tok::OpenParen);
            break;
        case u')':
            if (--depth < 0)
                return false;
            push(Tok::CloseParen);
            break;
        case u']':
            push(Tok::CloseBracket);
            break;
        case u',':
            push(Tok::Comma);
            break;
        case u':':
            if (i < n && s[i] == u':')  // a cast
                return false;
            push(Tok::Other);
            break;
        case u';':  // more than one statement
        case u'?':  // a parameter marker already
        case u'$':  // a dollar quote or a numbered parameter
        case u'\\':
            return false;
        default:
            push(Tok::Other);
            break;
        }
    }
    if (first || depth != 0 || values.isEmpty())
        return false;
    shape.append(QStringView(s + copied, n - copied));
    out.text = std::move(shape);
    out.values = std::move(values);
    return true;
}

} // namespace platform::odbc

/*
 * Cleans and cuts UTF-16 texts by looking at single units and their neighbours. The cleaning
 * functions hand the given text back when a first check finds nothing to change, and otherwise
 * build a copy unit by unit. Two of them also keep a cursor in place by moving it back once for
 * each unit removed before it. characterBoundary() holds the rule for cuts, and leftCharacters()
 * relies on it.
 */
#include "platform/text.h"

#include <algorithm>

namespace platform {

namespace {

// True when the unit at i is a surrogate without its other half.
bool loneAt(QStringView s, qsizetype i)
{
    const QChar c = s[i];
    if (c.isHighSurrogate())
        return i + 1 >= s.size() || !s[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !s[i - 1].isHighSurrogate();
    return false;
}

} // namespace

QString wellFormed(const QString& text)
{
    const bool valid = text.isValidUtf16();
    if (valid && !text.contains(QChar(u'\0')))
        return text;
    // Halves are judged among the units as given, so that a NUL removed
    // between two halves does not join them into a character.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0)
            continue;
        out += !valid && loneAt(text, i) ? QChar(kReplacementChar) : c;
    }
    return out;
}

QString withoutLoneSurrogates(const QString& text, int* cursor)
{
    if (text.isValidUtf16())
        return text;
    QString out;
    out.reserve(text.size());
    // The starting value is kept because i counts units of the given text while *cursor shrinks.
    // With a lone half at 1 and the cursor at 3, the cursor ends at 2.
    const int at = cursor ? *cursor : 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!loneAt(text, i))
            out += text[i];
        else if (cursor && i < at)
            --*cursor;
    }
    return out;
}

namespace {

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

} // namespace

QString withoutControlCharacters(const QString& text, int* cursor)
{
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString out;
    out.reserve(text.size());
    const int at = cursor ? *cursor : 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isControl(text[i]))
            out += text[i];
        else if (cursor && i < at)
            --*cursor;
    }
    return out;
}

qsizetype characterBoundary(QStringView text, qsizetype pos)
{
    pos = qBound<qsizetype>(0, pos, text.size());
    // With a pair at units 1 and 2, position 2 becomes 1, while 1 and 3 stay.
    if (pos > 0 && pos < text.size() && text[pos - 1].isHighSurrogate() && text[pos].isLowSurrogate())
        --pos;
    return pos;
}

QString leftCharacters(const QString& text, qsizetype units)
{
    if (units >= text.size())
        return text;
    // A negative count is clamped to 0 and gives an empty text.
    return text.left(characterBoundary(text, units));
}

QString trimmedRight(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace())
        --n;
    return text.left(n).toString();
}

} // namespace platform

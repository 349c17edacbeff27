#include "platform/text.h"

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
    if (text.isValidUtf16())
        return text;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (loneAt(out, i))
            out[i] = QChar(kReplacementChar);
    }
    return out;
}

QString withoutLoneSurrogates(const QString& text, int* cursor)
{
    if (text.isValidUtf16())
        return text;
    QString out;
    out.reserve(text.size());
    const int at = cursor ? *cursor : 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!loneAt(text, i))
            out += text[i];
        else if (cursor && i < at)
            --*cursor;
    }
    return out;
}

qsizetype characterBoundary(QStringView text, qsizetype pos)
{
    pos = qBound<qsizetype>(0, pos, text.size());
    if (pos > 0 && pos < text.size() && text[pos - 1].isHighSurrogate() && text[pos].isLowSurrogate())
        --pos;
    return pos;
}

QString leftCharacters(const QString& text, qsizetype units)
{
    if (units >= text.size())
        return text;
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

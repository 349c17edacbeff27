/*
 * Adds up cached advances and pair kerning and compares the total with a width, giving up at the
 * first character or pair it cannot judge. The caches start as unknown and fill on first use, so
 * repeated characters and pairs cost only a table read.
 */
#include "widgets/TextFit.h"

#include <QTextLayout>

namespace {
constexpr qreal kUnknown = -1e9;
constexpr qreal kJoined = -2e9;   // a pair the font shapes as one glyph

// The glyphs a text is shaped into.
int glyphCount(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int n = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        n += int(run.glyphIndexes().size());
    return n;
}
}

TextFit::TextFit(const QFont& font) : m_font(font), m_fm(font)
{
    m_advance.fill(kUnknown);
    // One slot per ordered pair, in rows by first character: "AV" is at 33 * 95 + 54 = 3189.
    m_kerning.assign(size_t(kCount) * kCount, kUnknown);
}

// With a width of 40 the sum must stay below 40.45, which still rounds to 40.
bool TextFit::fits(const QString& text, int width)
{
    qreal sum = 0;
    char16_t previous = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < kFirst || c >= kFirst + kCount || (c == u'f' && previous == u'f'))
            return false;
        const qreal a = advance(c);
        if (a < 0)
            return false;
        sum += a;
        // Zero means no left neighbour yet; a NUL in the text has already been turned away as
        // below kFirst.
        if (previous) {
            // A ligature is kerned against its neighbours as a glyph of its own.
            const qreal k = kerning(previous, c);
            if (k == kJoined)
                return false;
            sum += k;
        }
        previous = c;
    }
    // A hair of room for the sum's rounding.
    return sum + 0.05 < width + 0.5;
}

qreal TextFit::advance(char16_t c)
{
    qreal& a = m_advance[size_t(c - kFirst)];
    if (a == kUnknown)
        a = m_fm.inFont(QChar(c)) ? m_fm.horizontalAdvance(QChar(c)) : -1;
    return a;
}

qreal TextFit::kerning(char16_t first, char16_t second)
{
    qreal& k = m_kerning[size_t(first - kFirst) * kCount + size_t(second - kFirst)];
    if (k == kUnknown) {
        const QChar pair[] = {QChar(first), QChar(second)};
        const QString text(pair, 2);
        k = glyphCount(text, m_font) < 2 ? kJoined
                                         : m_fm.horizontalAdvance(text) - advance(first) - advance(second);
    }
    return k;
}

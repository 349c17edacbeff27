#pragma once
// Tells that a text fits a width without laying it out, for lists that
// widen a column to every text of a long read: the printable ASCII
// characters of a font and the kerning of each pair of them are shaped once,
// and a text of such characters is as wide as its characters' advances and
// its neighbouring pairs' kerning. A text with a pair the font joins into one
// glyph (a ligature such as "fi", kerned against its neighbours as a glyph
// of its own), with "ff" (a ligature that joins what follows it) or with any
// other character is not judged, and is laid out by the caller as before.

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <array>
#include <vector>

class TextFit {
public:
    explicit TextFit(const QFont& font);
    const QFont& font() const { return m_font; }

    // True when `text` surely takes no more than `width` pixels, as
    // QFontMetrics::horizontalAdvance rounds it; false when it may not, or
    // when that is not sure.
    bool fits(const QString& text, int width);

private:
    static constexpr char16_t kFirst = 0x20;
    static constexpr int kCount = 0x7f - kFirst;

    qreal advance(char16_t c);   // negative for a character the font lacks
    qreal kerning(char16_t first, char16_t second);

    QFont m_font;
    QFontMetricsF m_fm;
    std::array<qreal, kCount> m_advance;
    std::vector<qreal> m_kerning;
};

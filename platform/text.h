#pragma once
// Texts as whole characters. A QString is UTF-16: a character beyond the
// basic plane (an emoji, many CJK extension letters) takes two units, a high
// and a low surrogate. A cut between the two, or a broken paste, leaves half
// a character, which is no character at all: a database driver may join it
// with the unit after it or refuse the whole statement. These helpers keep
// texts whole where they are cut, and mend a broken one before it leaves the
// program. A NUL (U+0000, from a paste or a file) ends a text for both
// database drivers: what follows it, the rest of a literal and of the
// statement, is lost.

#include <QString>
#include <QStringView>

namespace platform {

// U+FFFD, which stands in for a unit that is half a character.
inline constexpr char16_t kReplacementChar = u'\xFFFD';

// The text as it may leave the program: every lone surrogate replaced by
// U+FFFD and every NUL removed (it shows as nothing, so the text the user saw
// arrives whole); the text itself (no copy) when it has neither.
QString wellFormed(const QString& text);
// The text with every lone surrogate removed; `cursor`, when given, is moved
// back by the units removed before it.
QString withoutLoneSurrogates(const QString& text, int* cursor = nullptr);
// The text without control characters (U+0000 to U+001F, U+007F to U+009F:
// line breaks, tabs, NUL, escapes), as a single-line field takes a paste:
// no key types one there. `cursor` as above.
QString withoutControlCharacters(const QString& text, int* cursor = nullptr);

// The greatest position at or before `pos` (clamped to the text) that does
// not fall between the two halves of a pair.
qsizetype characterBoundary(QStringView text, qsizetype pos);
// The start of the text, at most `units` units long, cut at a character
// boundary: one unit shorter when the cut would split a pair.
QString leftCharacters(const QString& text, qsizetype units);
// The text without its trailing white space (blanks, tabs, line ends).
QString trimmedRight(QStringView text);

} // namespace platform

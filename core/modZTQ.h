#pragma once
// Shared helpers: the four message boxes, window placement, files, folders and
// texts. The SQL helpers of the module are declared in modZTQSql.h.

#include "widgets/Twips.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

class QWidget;

namespace modZTQ {

// Line break of message texts: one carriage return.
inline const QString CR = QStringLiteral("\r");

// ---------------------------------------------------------------------------
// Message boxes, titled gsAppTitle.

// Exclamation icon, OK. "Application Error:", two breaks, the message, a break,
// "Procedure: " and the procedure, a break, the error text, a break, "Code: "
// and the code. Severity 3 ends the program after the box.
void ShowAppError(const QString& message, const QString& procedure,
                  const QString& errorText, const QString& code, int severity);
// No icon, OK. The message, two breaks, the second line and one more break.
void ShowMessage(const QString& message, const QString& secondLine, int severity);
// Information icon, OK. The message, two breaks and the second line.
void ShowInfo(const QString& message, const QString& secondLine);
// The prompt alone with the buttons coded in `buttons` as message-box style
// flags; 0 means Yes and No with No preselected and is stored back as 260.
// Returns the answer code (6 Yes, 7 No, 2 Cancel, 1 OK).
int AskUser(const QString& prompt, qint32& buttons);

// ---------------------------------------------------------------------------
// Window placement, kept under gsRegKey + "\Forms\" + key as the text values
// MainLeft, MainTop, MainWidth, MainHeight (twips) and WindowState
// (0 normal, 2 maximized).

// Screen units and twips: the one conversion of widgets/Twips.h.
using widgets::PixelsToTwips;
using widgets::TwipsPerPixel;
using widgets::TwipsToPixels;

// Places the window from its stored values; `defaultState` (0 normal,
// 2 maximized) and the four default texts (twips; empty keeps the window's
// designed value) stand in for what is missing. A stored WindowState of 2
// means the defaults are used throughout. Every failure is ignored.
void RestoreFormPosition(QWidget* form, const QString& key, int defaultState,
                         const QString& left, const QString& top,
                         const QString& width, const QString& height);
// Stores the window's placement; a minimized window stores nothing.
void SaveFormPosition(QWidget* form, const QString& key);

// ---------------------------------------------------------------------------
// Files, folders and windows.

// True when at least one file or folder matches the path; the file-name part
// may hold the wildcards * and ?. Windows paths are translated first.
bool FileExists(const QString& path);
// A shell folder by its id (26: the user's application-data folder), without
// a trailing separator; "" for an id this platform does not know. `owner` is
// accepted for the callers' sake and not needed here.
QString GetSpecialFolder(QWidget* owner, qint16 folderId);
// The Windows folder (where afm11.ini and afm12.ini live), no trailing separator.
QString GetWindowsDir();
// Closes this program's first top-level window whose title equals `title`
// ignoring case, yielding once before and once after. Non-zero when a window
// was asked to close, 0 when none was found.
qint32 CloseWindowByTitle(const QString& title);
// The text after the last "\"; the whole text when it has none.
QString FileNameOf(const QString& path);
// The path less its last four characters when it ends with "\BIN" (any case)
// and is longer than that; otherwise unchanged.
QString StripBinFolder(const QString& path);

// ---------------------------------------------------------------------------
// Texts and lists.

// The last `length` characters of `pad` followed by `value`: "7" with pad
// "00" and length 2 gives "07", "123" gives "23".
QString PadLeft(const QString& value, const QString& pad, qint16 length);
// The item `index` (from 1) of a delimited list. Appends the delimiter to the
// caller's list on every call, so that the call after the last item gives "".
QString GetToken(QString& list, QChar delimiter, qint32 index);
// The text with every ";" removed.
QString StripSemicolons(const QString& text);
// Removes one trailing CR LF, then one trailing LF, then one trailing CR;
// stores the result in `text` and returns it.
QString TrimTrailingCrLf(QString& text);
// Replaces every LF in `text` by `replacement` (stored back), and returns that
// text with every CR replaced as well.
QString ReplaceLineBreaks(QString& text, const QString& replacement);
// The number at the start of a text, read leniently:
// leading blanks skipped, an optional sign, digits with blanks between them
// skipped, at most one decimal point, an optional exponent (E or D); reading
// stops at the first character that cannot continue the number. A text
// without a number gives 0 (and *found false).
double Val(const QString& text, bool* found = nullptr);

// Appends the items of one line read as list input: an item ends at a comma
// or the line's end, blanks around it are dropped, an item in double quotes
// loses its quotes and may hold commas (what follows its closing quote up to
// the next comma is dropped; without a closing quote it takes the rest of the
// line). An empty line gives one empty item.
void SplitListLine(const QString& line, QStringList& out);

// The text of a file's bytes: UTF-8 when they decode as UTF-8, else Latin-1
// (the files older Windows installations wrote); a leading byte-order mark
// is dropped.
QString DecodeText(const QByteArray& bytes);

} // namespace modZTQ

#include "core/modZTQSql.h"

/*
 * Gathers helpers that callers use singly, with no state kept between calls. The message boxes
 * fill a platform::MessageRequest and pass it to platform::showMessageBox; ShowAppError and
 * ShowMessage then let the severity decide whether the program ends. RestoreFormPosition and
 * SaveFormPosition are a pair sharing one registry section, with twips in the registry and pixels
 * in the window. Some of the text helpers, such as GetToken, also change the caller's string, so
 * the order and number of calls matter there.
 */
#include "core/modZTQ.h"

#include "core/modRegfunctions.h"
#include "core/modAppIdentity.h"
#include "platform/folders.h"
#include "platform/ui.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QStringDecoder>
#include <QWidget>

namespace modZTQ {

namespace {
// Called after the box has been shown, so that the user has read the message before the program
// ends. Any severity other than 3 lets the caller go on.
void endIfFatal(int severity)
{
    if (severity == 3)
        platform::endProgram(platform::kExitOnError);
}
} // namespace

// ---------------------------------------------------------------------------
// Message boxes

void ShowAppError(const QString& message, const QString& procedure,
                  const QString& errorText, const QString& code, int severity)
{
    platform::MessageRequest req;
    req.kind = QStringLiteral("ShowAppError");
    req.title = gsAppTitle;
    req.text = QStringLiteral("Application Error:") + CR + CR + message + CR
        + QStringLiteral("Procedure: ") + procedure + CR + errorText + CR
        + QStringLiteral("Code: ") + code;
    req.icon = platform::MsgIcon::Exclamation;
    req.buttons = platform::MB_OK;
    platform::showMessageBox(req);
    endIfFatal(severity);
}

void ShowMessage(const QString& message, const QString& secondLine, int severity)
{
    platform::MessageRequest req;
    req.kind = QStringLiteral("ShowMessage");
    req.title = gsAppTitle;
    req.text = message + CR + CR + secondLine + CR;
    req.icon = platform::MsgIcon::None;
    req.buttons = platform::MB_OK;
    platform::showMessageBox(req);
    endIfFatal(severity);
}

void ShowInfo(const QString& message, const QString& secondLine)
{
    platform::MessageRequest req;
    req.kind = QStringLiteral("ShowInfo");
    req.title = gsAppTitle;
    req.text = message + CR + CR + secondLine;
    req.icon = platform::MsgIcon::Information;
    req.buttons = platform::MB_OK;
    platform::showMessageBox(req);
}

int AskUser(const QString& prompt, qint32& buttons)
{
    // MB_YESNO is 4 and MB_DEFBUTTON2 is 256, together 260. As `buttons` is a reference, a caller
    // that reuses its variable passes 260 the next time.
    if (buttons == 0)
        buttons = platform::MB_YESNO | platform::MB_DEFBUTTON2; // 260
    platform::MessageRequest req;
    req.kind = QStringLiteral("AskUser");
    req.title = gsAppTitle;
    req.text = prompt;
    platform::applyStyleFlags(req, buttons);
    return platform::showMessageBox(req);
}

// ---------------------------------------------------------------------------
// Window placement

namespace {

QString formsKey(const QString& key) { return gsRegKey + QStringLiteral("\\Forms\\") + key; }

// A stored text as a single-precision number.
bool toNumber(const QVariant& v, float& out)
{
    bool ok = false;
    // The C locale makes "." the decimal point whatever the user's settings are. On failure `out`
    // is not touched, so the caller's earlier value stands.
    const float f = QLocale::c().toFloat(v.toString().trimmed(), &ok);
    if (ok)
        out = f;
    return ok;
}

void applyState(QWidget* form, const QVariant& state)
{
    float f = 0;
    if (!toNumber(state, f))
        return;
    // The fraction is cut off before the choice. Cases 1 and 2 clear the opposite flag, since a
    // window could otherwise carry both, and other state bits such as full screen are kept.
    switch (int(f)) {
    case 0: form->setWindowState(form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); break;
    case 1: form->setWindowState((form->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); break;
    case 2: form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized); break;
    default: break; // a state the window does not know is refused
    }
}

// Sets left, top, width and height in this order from texts in twips; a text
// that is not a number leaves its property as it was.
void applyGeometry(QWidget* form, const QVariant& left, const QVariant& top,
                   const QVariant& width, const QVariant& height)
{
    // Each step reads the other coordinate or dimension back from the window, so one unreadable
    // text costs only its own property.
    float f = 0;
    if (toNumber(left, f))
        form->move(TwipsToPixels(f), form->y());
    if (toNumber(top, f))
        form->move(form->x(), TwipsToPixels(f));
    // Negative sizes are skipped, but a negative left or top is accepted above, as a desktop may
    // extend left of or above the main screen.
    if (toNumber(width, f) && f >= 0)
        form->resize(TwipsToPixels(f), form->height());
    if (toNumber(height, f) && f >= 0)
        form->resize(form->width(), TwipsToPixels(f));
}

} // namespace

void RestoreFormPosition(QWidget* form, const QString& key, int defaultState,
                         const QString& left, const QString& top,
                         const QString& width, const QString& height)
{
    if (!form)
        return;
    const QString section = formsKey(key);
    const QVariant state = modRegfunctions::GetRegValue(section, QStringLiteral("WindowState"), defaultState);
    float f = 0;
    // SaveFormPosition stores the size the window has at that moment, so beside a state of 2 stand
    // the measures of the maximized window. They would make a poor normal size, hence the
    // defaults. With `defaultState` 0 such a window comes back normal, not maximized.
    const bool maximized = toNumber(state, f) && f == 2;
    if (!maximized) {
        applyGeometry(form,
                      modRegfunctions::GetRegValue(section, QStringLiteral("MainLeft"), left),
                      modRegfunctions::GetRegValue(section, QStringLiteral("MainTop"), top),
                      modRegfunctions::GetRegValue(section, QStringLiteral("MainWidth"), width),
                      modRegfunctions::GetRegValue(section, QStringLiteral("MainHeight"), height));
        // The state follows the geometry, so that the move and resize are made before this state
        // takes hold.
        applyState(form, modRegfunctions::GetRegValue(section, QStringLiteral("WindowState"), defaultState));
    } else {
        applyGeometry(form, left, top, width, height);
        applyState(form, defaultState);
    }
    platform::yield();
}

void SaveFormPosition(QWidget* form, const QString& key)
{
    if (!form || form->isMinimized())
        return;
    const QString section = formsKey(key);
    // pos() counts the window frame and size() does not, which matches the move() and resize()
    // that applyGeometry uses on the way back.
    const QRect g(form->pos(), form->size());
    auto write = [&](const char* name, const QString& text) {
        modRegfunctions::SetRegValue(section, QString::fromLatin1(name), text, 1);
    };
    write("MainLeft", QString::number(PixelsToTwips(g.x())));
    write("MainTop", QString::number(PixelsToTwips(g.y())));
    write("MainWidth", QString::number(PixelsToTwips(g.width())));
    write("MainHeight", QString::number(PixelsToTwips(g.height())));
    write("WindowState", form->isMaximized() ? QStringLiteral("2") : QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Files, folders and windows

bool FileExists(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    QString local = platform::localPath(path);
    const qsizetype slash = local.lastIndexOf(QLatin1Char('/'));
    const QString name = local.mid(slash + 1);
    // Without a wildcard the file system decides whether case matters. A path ending in "/" has an
    // empty name and is tested as a folder here.
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        return QFileInfo::exists(local);
    // "a*.txt" is searched in ".", "/a*" in "/" and "/tmp/a*" in "/tmp". Only the last part is
    // matched as a pattern; a wildcard in the folder part is taken literally.
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : local.left(slash));
    const QDir dir(folder);
    // Matched without regard to case, as the Windows file search does.
    return !dir.entryList({name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
}

QString GetSpecialFolder(QWidget* owner, qint16 folderId)
{
    Q_UNUSED(owner);
    constexpr qint16 CSIDL_APPDATA = 26;
    if (folderId == CSIDL_APPDATA) {
        QString dir = platform::appDataDir();
        // The size check keeps a lone "/" from being reduced to an empty text.
        while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
            dir.chop(1);
        return dir;
    }
    return QString();
}

QString GetWindowsDir()
{
    QString dir = platform::windowsDir();
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    return dir;
}

qint32 CloseWindowByTitle(const QString& title)
{
    // Top-level widgets exist only under a QApplication; with no application object, or one
    // without widgets, the answer is 0 and nothing is yielded.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    // The guarded pointer matters because the window may be destroyed during the yield below; it
    // then reads as null and the result stays 0.
    QPointer<QWidget> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle().compare(title, Qt::CaseInsensitive) == 0) {
            found = w;
            break;
        }
    }
    platform::yield();
    qint32 result = 0;
    if (found) {
        // The close is queued, so 1 means only that the request was posted. The window may still
        // refuse it in its close event.
        result = QMetaObject::invokeMethod(found.data(), "close", Qt::QueuedConnection) ? 1 : 0;
    }
    platform::yield();
    return result;
}

namespace {
// The position of the last path separator. Paths here may be written the
// Windows way or this machine's way, so "/" counts as well as "\".
qsizetype lastSeparator(const QString& path)
{
    // A missing separator counts as -1, so the larger value is the last one of either kind:
    // "C:\a/b.txt" gives 4, and -1 comes back only when both are absent.
    return qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}
} // namespace

QString FileNameOf(const QString& path)
{
    const qsizetype i = lastSeparator(path);
    // A path that ends in a separator gives an empty name.
    return i < 0 ? path : path.mid(i + 1);
}

QString StripBinFolder(const QString& path)
{
    // "C:\AFM\bin" becomes "C:\AFM", while "\BIN" alone stays, as nothing would be left of it. A
    // separator after BIN prevents the match.
    if (path.size() > 4
        && (path.endsWith(QStringLiteral("\\BIN"), Qt::CaseInsensitive)
            || path.endsWith(QStringLiteral("/BIN"), Qt::CaseInsensitive)))
        return path.left(path.size() - 4);
    return path;
}

// ---------------------------------------------------------------------------
// Texts and lists

QString PadLeft(const QString& value, const QString& pad, qint16 length)
{
    // QString::right() returns the whole text for a negative length, so that case must be caught
    // here.
    if (length <= 0)
        return QString();
    // The pad is put in front once, not repeated: "7" with pad "0" and length 4 gives "07".
    return (pad + value).right(length);
}

QString GetToken(QString& list, QChar delimiter, qint32 index)
{
    // Appended before any check, so even a call with an index below 1 lengthens the caller's list.
    list += delimiter;
    if (index < 1)
        return QString();
    qsizetype start = 0;
    if (index > 1) {
        qsizetype pos = -1;
        // Looks for delimiter number index - 1; the item starts right after it. For "a;b" and
        // index 2 the list is now "a;b;", the delimiter is at 1, the item starts at 2 and ends at
        // 3, giving "b".
        for (qint32 n = 1; n < index; ++n) {
            pos = list.indexOf(delimiter, pos + 1);
            if (pos < 0)
                return QString();
        }
        start = pos + 1;
    }
    // An empty item inside the list also gives "", so a caller that stops at the first empty
    // result stops there too.
    if (start >= list.size() || list[start] == delimiter)
        return QString();
    // The search succeeds because the appended delimiter lies beyond `start`.
    const qsizetype end = list.indexOf(delimiter, start + 1);
    return list.mid(start, end - start);
}

QString StripSemicolons(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char(';'));
    return s;
}

QString TrimTrailingCrLf(QString& text)
{
    // The three checks run one after another and can all apply: "a\r\n\r\n" shrinks to "a\r\n",
    // then "a\r", then "a". Of three trailing CR LF pairs one is left.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

QString ReplaceLineBreaks(QString& text, const QString& replacement)
{
    // Only the LF replacement reaches the caller's text; the CR replacement is made in the copy.
    // With a blank as replacement, "a\r\nb" is returned with two blanks, and a CR inside
    // `replacement` is itself replaced in the second pass.
    text.replace(QLatin1Char('\n'), replacement);
    QString result = text;
    result.replace(QLatin1Char('\r'), replacement);
    return result;
}

double Val(const QString& text, bool* found)
{
    QString n;
    qsizetype i = 0;
    const qsizetype size = text.size();
    auto skipBlanks = [&] {
        while (i < size && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
            ++i;
    };
    skipBlanks();
    if (i < size && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        n += text[i++];
    bool digits = false, point = false;
    for (; i < size; ++i) {
        const QChar c = text[i];
        // isDigit() also accepts the digits of other scripts, so the range check limits the number
        // to 0 to 9.
        if (c.isDigit() && c.unicode() < 128) {
            n += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            // A second point falls through to the break: " 1 2.5.7" is collected as "12.5".
            n += c;
            point = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            continue;
        } else {
            break;
        }
    }
    if (digits && i < size
        && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e')
            || text[i] == QLatin1Char('D') || text[i] == QLatin1Char('d'))) {
        // The exponent is read ahead into its own text and joined only if it has a digit, so "1E+"
        // still gives 1. D is written as "e" for the conversion: "1.5D3" becomes "1.5e3", which is
        // 1500. Blanks are not skipped inside an exponent.
        qsizetype j = i + 1;
        QString e = QStringLiteral("e");
        if (j < size && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            e += text[j++];
        bool expDigits = false;
        while (j < size && text[j].isDigit() && text[j].unicode() < 128) {
            e += text[j++];
            expDigits = true;
        }
        if (expDigits)
            n += e;
    }
    if (found)
        *found = digits;
    // A lone sign or point ends here instead of going to the conversion.
    if (!digits)
        return 0;
    if (n.endsWith(QLatin1Char('.')))
        n.chop(1);
    return QLocale::c().toDouble(n);
}


QString DecodeText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error, rather than something
    // held over for a next call that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One bad sequence switches the whole text to Latin-1, which has a character for every byte
    // and so cannot fail.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

namespace {
bool isListBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
} // namespace

// For the line a , "b, c" x, d the items are "a", "b, c" and "d". They are added behind whatever
// `out` already holds.
void SplitListLine(const QString& line, QStringList& out)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && isListBlank(line[i]))
            ++i;
        QString item;
        if (i < n && line[i] == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0) {          // no closing quote: the rest of the line
                item = line.mid(i + 1);
                i = n;
            } else {
                item = line.mid(i + 1, close - i - 1);
                i = close + 1;
                // Whatever stands between the closing quote and the next comma is dropped.
                const qsizetype comma = line.indexOf(QLatin1Char(','), i);
                i = comma < 0 ? n : comma;
            }
        } else {
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            const qsizetype end = comma < 0 ? n : comma;
            item = line.mid(i, end - i);
            // Only unquoted items are trimmed at the end; blanks inside quotes are kept.
            while (!item.isEmpty() && isListBlank(item.back()))
                item.chop(1);
            i = end;
        }
        out << item;
        // At this point `i` is either at the end or on a comma, and a comma promises another item.
        // "a," therefore gives "a" and an empty item.
        if (i >= n)
            return;
        ++i;                          // past the comma
    }
}

} // namespace modZTQ

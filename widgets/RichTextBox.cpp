/*
 * Turns RTF bytes into HTML and hands it to the text browser for display. The conversion is one
 * pass over the bytes with a stack of formatting states, one per open brace group. Visible
 * characters gather in a run, which is written out as a styled span just before the formatting
 * changes, a group opens or closes, or a line breaks. Loading a file and setting a document both
 * end in the same conversion, which keeps nothing between calls.
 */
#include "widgets/RichTextBox.h"

#include <QFile>
#include <QStringDecoder>
#include <QVector>

namespace {

// The formatting in force within one brace group. Sizes are in half points, as RTF gives them, so
// 24 is 12pt.
struct State {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;
    bool skip = false;  // inside a destination that is not shown
};

QString styledOpen(const State& s)
{
    QString out = QStringLiteral("<span style=\"font-size:") + QString::number(s.halfPoints / 2.0) + QStringLiteral("pt;");
    if (s.bold)
        out += QStringLiteral("font-weight:bold;");
    if (s.italic)
        out += QStringLiteral("font-style:italic;");
    if (s.underline)
        out += QStringLiteral("text-decoration:underline;");
    return out + QStringLiteral("\">");
}

} // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(false);
}

void RichTextBox::setRtf(const QByteArray& rtf)
{
    // Leading white space is ignored for this test only; the converter still gets the bytes as
    // they came.
    if (rtf.trimmed().startsWith("{\\rtf"))
        setHtml(RtfToHtml(rtf));
    else
        setPlainText(QString::fromUtf8(rtf));
}

bool RichTextBox::LoadFile(const QString& path)
{
    QFile f(path);
    // On failure the box keeps showing what it had.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    setRtf(f.readAll());
    return true;
}

QString RichTextBox::RtfToHtml(const QByteArray& rtf)
{
    static const QStringList skipped = {QStringLiteral("fonttbl"), QStringLiteral("colortbl"),
                                        QStringLiteral("stylesheet"), QStringLiteral("info"),
                                        QStringLiteral("pict"), QStringLiteral("header"), QStringLiteral("footer"),
                                        QStringLiteral("object"), QStringLiteral("generator")};
    QVector<State> stack{State()};
    QString body, run;
    QStringDecoder latin1(QStringDecoder::Latin1);
    // Must run before a change of state, because the whole run takes the style at the top of the
    // stack. An empty run leaves no span behind.
    auto flush = [&] {
        if (run.isEmpty())
            return;
        // Escaping comes first, or the ampersands of the inserted spaces would be escaped too.
        // HTML would fold a bare tab into a single space.
        body += styledOpen(stack.last()) + run.toHtmlEscaped().replace(QStringLiteral("\t"), QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"))
            + QStringLiteral("</span>");
        run.clear();
    };
    int ucSkip = 0;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = rtf[i];
        if (c == '{') {
            flush();
            // The group starts with a copy of the outer state, so groups nested in a skipped one
            // are skipped as well, and the closing brace restores what held before.
            stack.append(stack.last());
            if (i + 1 < n && rtf[i + 1] == '\\' && i + 2 < n && rtf[i + 2] == '*')
                stack.last().skip = true;
        } else if (c == '}') {
            flush();
            // The base state stays even with surplus closing braces, so there is a top of the
            // stack to read.
            if (stack.size() > 1)
                stack.removeLast();
        } else if (c == '\\') {
            if (i + 1 >= n)
                break;
            const char d = rtf[i + 1];
            if (d == '\\' || d == '{' || d == '}') {
                if (!stack.last().skip)
                    run += QLatin1Char(d);
                ++i;
                continue;
            }
            if (d == '\'') {
                if (i + 3 < n && !stack.last().skip) {
                    bool ok = false;
                    const int code = QByteArray(rtf.constData() + i + 2, 2).toInt(&ok, 16);
                    if (ok)
                        run += latin1(QByteArray(1, char(code)));
                }
                // Stops on the second hex digit and the loop steps past it: \'e9 is four bytes and
                // gives character 233.
                i += 3;
                continue;
            }
            if (d == '~') {
                run += QChar(0xA0);
                ++i;
                continue;
            }
            if (d == '*') {
                ++i;
                continue;
            }
            // A control word and its optional number.
            qsizetype j = i + 1;
            QString word;
            while (j < n && ((rtf[j] >= 'a' && rtf[j] <= 'z') || (rtf[j] >= 'A' && rtf[j] <= 'Z')))
                word += QLatin1Char(rtf[j++]);
            QString num;
            if (j < n && (rtf[j] == '-' || (rtf[j] >= '0' && rtf[j] <= '9'))) {
                num += QLatin1Char(rtf[j++]);
                while (j < n && rtf[j] >= '0' && rtf[j] <= '9')
                    num += QLatin1Char(rtf[j++]);
            }
            // One space after a control word ends the word and is not text; a second space would
            // be shown.
            if (j < n && rtf[j] == ' ')
                ++j;
            // The loop's own increment then lands on j, the first byte after the word.
            i = j - 1;
            State& s = stack.last();
            const bool hasNum = !num.isEmpty();
            const int value = num.toInt();
            // Skipping lasts until the group closes. Words not handled in this chain are dropped
            // along with their number.
            if (skipped.contains(word)) {
                s.skip = true;
            } else if (word == QLatin1String("par") || word == QLatin1String("line")) {
                if (!s.skip) {
                    flush();
                    body += QStringLiteral("<br/>");
                }
            } else if (word == QLatin1String("tab")) {
                if (!s.skip)
                    run += QLatin1Char('\t');
            } else if (word == QLatin1String("b")) {
                flush();
                // A bare \b or a nonzero number turns bold on, \b0 turns it off; italic and
                // underline follow the same rule.
                s.bold = !hasNum || value != 0;
            } else if (word == QLatin1String("i")) {
                flush();
                s.italic = !hasNum || value != 0;
            } else if (word == QLatin1String("ul")) {
                flush();
                s.underline = !hasNum || value != 0;
            } else if (word == QLatin1String("ulnone")) {
                flush();
                s.underline = false;
            } else if (word == QLatin1String("plain")) {
                flush();
                s.bold = s.italic = s.underline = false;
                s.halfPoints = 24;
            } else if (word == QLatin1String("fs") && hasNum) {
                flush();
                s.halfPoints = value;
            } else if (word == QLatin1String("uc") && hasNum) {
                ucSkip = value;
            } else if (word == QLatin1String("u") && hasNum) {
                if (!s.skip)
                    run += QChar(char16_t(value < 0 ? value + 65536 : value));
                // The stand-in characters that follow are dropped.
                for (int k = 0; k < (ucSkip ? ucSkip : 1) && i + 1 < n; ++k) {
                    if (rtf[i + 1] == '\\' && i + 2 < n && rtf[i + 2] == '\'')
                        i += 4;
                    else
                        ++i;
                }
            }
        } else if (c == '\r' || c == '\n') {
            // Line ends in the source are only layout; breaks in the shown text come from \par and
            // \line.
            continue;
        } else if (!stack.last().skip) {
            run += latin1(QByteArray(1, c));
        }
    }
    // Writes out text still pending when the input ends without a closing brace.
    flush();
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

/*
 * Turns a MailMessage into the bytes that go over the wire or into a file, and checks and parses
 * the addresses it is built from. buildMessage drives the rest: it fills in a missing date and
 * Message-ID, writes the headers through mailbox, addressList and encodeHeaderText, then
 * normalises the body and picks its transfer encoding. Addresses are written as they stand, so
 * addressProblem has to pass them before buildMessage is called.
 */
#include "platform/mailmessage.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTimeZone>

namespace platform::mail {

namespace {

bool isPrintableAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Quoted-printable (RFC 2045) of CRLF-separated lines: soft breaks keep every
// encoded line within 76 characters; blanks before a line end are encoded.
QByteArray quotedPrintable(const QByteArray& crlfText)
{
    QByteArray out;
    // A text that ends in CRLF yields an empty last element, so joining the lines with CRLF below
    // restores that final line end.
    const QList<QByteArray> lines = crlfText.split('\n');
    for (qsizetype li = 0; li < lines.size(); ++li) {
        QByteArray line = lines[li];
        if (line.endsWith('\r'))
            line.chop(1);
        int col = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const uchar c = uchar(line[i]);
            const bool last = i + 1 == line.size();
            QByteArray enc;
            // A byte outside the plain range becomes "=" and two hex digits: "=" itself gives
            // "=3D", and a UTF-8 "é" gives "=C3=A9".
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                enc = QByteArray(1, char(c));
            else
                enc = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // The limit is 75 because the "=" of a soft break takes the 76th column. An escape is
            // added whole, so a break never splits it.
            if (col + enc.size() > 75) {
                out += "=\r\n";
                col = 0;
            }
            out += enc;
            col += int(enc.size());
        }
        if (li + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

// Plain 7bit text may hold neither bytes above 0x7e nor overlong lines. The size still counts the
// CR, so a line of 998 characters before its CRLF measures 999 and is encoded.
bool needsQuotedPrintable(const QByteArray& crlfBody)
{
    for (const char c : crlfBody)
        if (uchar(c) > 0x7e)
            return true;
    for (const QByteArray& line : crlfBody.split('\n'))
        if (line.size() > 998)
            return true;
    return false;
}

QByteArray mailbox(const MailAddress& a)
{
    const QString name = a.name.trimmed();
    if (name.isEmpty() || name == a.address)
        return a.address.toUtf8();
    QByteArray shown;
    if (isPrintableAscii(name)) {
        QString q = name;
        // Backslashes are doubled first; the other way round, the ones put before the quotes would
        // be doubled too.
        q.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        shown = '"' + q.toLatin1() + '"';
    } else {
        // An encoded word stays outside quotes, since mail readers do not decode it inside a
        // quoted string.
        shown = encodeHeaderText(name);
    }
    return shown + " <" + a.address.toUtf8() + '>';
}

QByteArray addressList(const QList<MailAddress>& list)
{
    QByteArray out;
    for (const MailAddress& a : list) {
        // Each further address starts a continuation line, whose leading blank marks it as part of
        // the same header.
        if (!out.isEmpty())
            out += ",\r\n ";
        out += mailbox(a);
    }
    return out;
}

} // namespace

QString addressProblem(const QString& address)
{
    if (address.isEmpty())
        return QStringLiteral("The e-mail address is empty.");
    for (const QChar c : address) {
        // The breaks are shown as blanks so that the error text itself stays on one line.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return QStringLiteral("The e-mail address \"%1\" contains a line break.")
                .arg(QString(address).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("The e-mail address \"%1\" contains a control character.").arg(address);
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(',')
            || c == QLatin1Char(';'))
            return QStringLiteral("The e-mail address \"%1\" is not valid.").arg(address);
    }
    // Position 0 means no name, the last position no domain, and -1 no "@" at all.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == address.size() - 1)
        return QStringLiteral("The e-mail address \"%1\" has no \"@\" between a name and a domain.").arg(address);
    return QString();
}

MailAddress parseAddress(const QString& text)
{
    const QString t = text.trimmed();
    // A text with a line break or another control character is left whole,
    // so that the address check refuses it instead of picking a part of it.
    for (const QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {QString(), t};
    const qsizetype open = t.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && t.endsWith(QLatin1Char('>'))) {
        QString name = t.left(open).trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        return {name, t.mid(open + 1, t.size() - open - 2).trimmed()};
    }
    return {QString(), t};
}

QString foldSubject(const QString& subject)
{
    QString out;
    out.reserve(subject.size());
    // Set while inside a run of breaks, so that "a\r\n\r\nb" becomes "a b" with a single blank.
    bool inBreak = false;
    for (const QChar c : subject) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (!inBreak)
                out += QLatin1Char(' ');
            inBreak = true;
        } else {
            out += c;
            inBreak = false;
        }
    }
    return out;
}

QByteArray normaliseLineEnds(const QString& body)
{
    const QByteArray in = body.toUtf8();
    QByteArray out;
    out.reserve(in.size() + in.size() / 16);
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\r') {
            out += "\r\n";
            // Skips the LF of a CRLF pair, which would otherwise be written as a second line end.
            if (i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray encodeHeaderText(const QString& text)
{
    if (isPrintableAscii(text))
        return text.toLatin1();
    // Each word carries whole characters: at most 39 bytes of UTF-8 give 52
    // base64 characters, 64 with "=?UTF-8?B?" and "?=", so that even the first
    // word after a header name stays within 78 characters.
    QByteArray out;
    QByteArray chunk;
    // Closes the current word. The CRLF and blank between two encoded words are dropped by the
    // decoder, so the parts join without a gap.
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    // Surrogate pairs are kept together, so no word ends inside a character. Twenty two-byte
    // characters make 40 bytes: 19 of them (38 bytes) fill the first word and the last one opens a
    // second.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            ch += text[++i];
        const QByteArray bytes = ch.toUtf8();
        if (chunk.size() + bytes.size() > 39)
            flush();
        chunk += bytes;
    }
    flush();
    return out;
}

QString newMessageId(const QString& senderAddress)
{
    // Without an "@", lastIndexOf gives -1 and the whole address is taken, which the test below
    // recognises. The "x@" lends the domain a name part so that addressProblem can judge it; a
    // domain that fails gives way to the host name, or to "localhost".
    QString domain = senderAddress.mid(senderAddress.lastIndexOf(QLatin1Char('@')) + 1);
    if (domain.isEmpty() || domain == senderAddress || !addressProblem(QStringLiteral("x@") + domain).isEmpty())
        domain = QSysInfo::machineHostName().isEmpty() ? QStringLiteral("localhost") : QSysInfo::machineHostName();
    // 96 random bits beside the millisecond clock keep apart messages made in the same
    // millisecond.
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint32 b = QRandomGenerator::system()->generate();
    return QStringLiteral("%1.%2.%3@%4")
        .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
        .arg(a, 0, 36)
        .arg(b, 0, 36)
        .arg(domain);
}

QByteArray rfc5322Date(const QDateTime& when)
{
    // The C locale gives the English day and month names the format demands, whatever the user's
    // language.
    const QLocale c = QLocale::c();
    const int offset = when.offsetFromUtc() / 60;
    // The sign is written separately so that division and remainder work on a positive number:
    // -12600 seconds are -210 minutes, shown as "-0330".
    const int absOff = qAbs(offset);
    return (c.toString(when, QStringLiteral("ddd, d MMM yyyy HH:mm:ss "))
            + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            + QStringLiteral("%1%2").arg(absOff / 60, 2, 10, QLatin1Char('0')).arg(absOff % 60, 2, 10, QLatin1Char('0')))
        .toLatin1();
}

// The date and Message-ID are stored back in the message, so building it again repeats the same
// ones.
QByteArray buildMessage(MailMessage& message, bool includeBcc)
{
    if (!message.date.isValid())
        message.date = QDateTime::currentDateTime();
    if (message.messageId.isEmpty())
        message.messageId = newMessageId(message.from.address);

    QByteArray h;
    h += "Date: " + rfc5322Date(message.date) + "\r\n";
    h += "From: " + mailbox(message.from) + "\r\n";
    if (!message.to.isEmpty())
        h += "To: " + addressList(message.to) + "\r\n";
    if (!message.cc.isEmpty())
        h += "Cc: " + addressList(message.cc) + "\r\n";
    if (includeBcc && !message.bcc.isEmpty())
        h += "Bcc: " + addressList(message.bcc) + "\r\n";
    // A message with only Bcc recipients gets an empty group as its To line, which names nobody.
    if (message.to.isEmpty() && message.cc.isEmpty())
        h += "To: undisclosed-recipients:;\r\n";
    // Folding comes first, because a CR or LF left in would turn a plain ASCII subject into an
    // encoded word.
    h += "Subject: " + encodeHeaderText(foldSubject(message.subject)) + "\r\n";
    h += "Message-ID: <" + message.messageId.toLatin1() + ">\r\n";
    h += "MIME-Version: 1.0\r\n";
    h += "Content-Type: text/plain; charset=UTF-8\r\n";

    // Both the test and the encoder split at LF and expect CRLF, so the line ends are normalised
    // before either runs.
    QByteArray body = normaliseLineEnds(message.body);
    if (needsQuotedPrintable(body)) {
        h += "Content-Transfer-Encoding: quoted-printable\r\n";
        body = quotedPrintable(body);
    } else {
        h += "Content-Transfer-Encoding: 7bit\r\n";
    }
    if (!body.endsWith("\r\n"))
        body += "\r\n";
    // The empty line between headers and body is what ends the header block.
    return h + "\r\n" + body;
}

} // namespace platform::mail

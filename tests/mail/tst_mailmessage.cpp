// The wire form of a message: CRLF throughout, encoded headers, Date and
// Message-ID, refused addresses, and the subject folded onto one line.
#include "platform/mailmessage.h"

#include <QtTest>

using namespace platform::mail;

namespace {

// Checks addressProblem, parseAddress and buildMessage on plain values, with no server or file
// involved. Most message tests take the same base message, change the parts they are about, build
// it and examine the resulting bytes, with small helpers to test line ends and cut out the header
// lines. The tests share no state, so they can run in any order.
struct AddressCase {
    QString address;
    bool usable;
};

// No LF without a CR before it, no CR without an LF after it.
bool onlyCrlf(const QByteArray& data)
{
    for (qsizetype i = 0; i < data.size(); ++i) {
        // The index test comes first so that data[i - 1] is not read before the start. For CR CR
        // LF the LF passes, but the first CR fails the test below.
        if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r'))
            return false;
        if (data[i] == '\r' && (i + 1 == data.size() || data[i + 1] != '\n'))
            return false;
    }
    return true;
}

// Splitting at LF leaves the CR on each line but the last, and a folded header yields several
// entries.
QList<QByteArray> headerLines(const QByteArray& message)
{
    return message.left(message.indexOf("\r\n\r\n")).split('\n');
}

MailMessage sample()
{
    MailMessage m;
    // Name and address are equal here, and the From line is expected to show the address once,
    // without brackets.
    m.from = {QStringLiteral("dispatch@example.org"), QStringLiteral("dispatch@example.org")};
    m.to = {{QString(), QStringLiteral("req@example.org")}};
    m.subject = QStringLiteral("Status of work request#: 512");
    m.body = QStringLiteral("Line one");
    // A fixed UTC time makes the whole Date line predictable, weekday and +0000 included.
    m.date = QDateTime(QDate(2026, 12, 26), QTime(22, 56, 19), QTimeZone::utc());
    return m;
}

} // namespace

Q_DECLARE_METATYPE(AddressCase)

class TestMailMessage : public QObject {
    Q_OBJECT
private slots:
    void addresses_data()
    {
        QTest::addColumn<AddressCase>("c");
        QTest::newRow("plain") << AddressCase{"pmorgan@example.org", true};
        QTest::newRow("subdomain and plus") << AddressCase{"a.b+c@mail.example.org", true};
        QTest::newRow("empty") << AddressCase{"", false};
        QTest::newRow("no at") << AddressCase{"pmorgan", false};
        QTest::newRow("nothing before at") << AddressCase{"@example.org", false};
        QTest::newRow("nothing after at") << AddressCase{"pmorgan@", false};
        // Without the check a stored address could add a header line or a recipient.
        QTest::newRow("LF") << AddressCase{"a@example.org\nBcc: x@evil.example", false};
        QTest::newRow("CR") << AddressCase{"a@example.org\rRCPT TO:<x@evil.example>", false};
        QTest::newRow("blank inside") << AddressCase{"a b@example.org", false};
        QTest::newRow("two at once") << AddressCase{"a@example.org,b@example.org", false};
        // The NUL is joined in as a QChar because a C string literal would end at it and the rest
        // would be lost.
        QTest::newRow("NUL") << AddressCase{QString("a@exa") + QChar(0) + "mple.org", false};
    }
    void addresses()
    {
        QFETCH(AddressCase, c);
        // Compares only whether a problem was reported, so its wording can change freely.
        QCOMPARE(addressProblem(c.address).isEmpty(), c.usable);
    }

    void parsedAddresses()
    {
        QCOMPARE(parseAddress("  req@example.org ").address, QString("req@example.org"));
        // The comma sits inside the quotes, so it belongs to the name and does not separate two
        // recipients.
        const MailAddress named = parseAddress("\"Morgan, Pat\" <pmorgan@example.org>");
        QCOMPARE(named.name, QString("Morgan, Pat"));
        QCOMPARE(named.address, QString("pmorgan@example.org"));
    }

    void headersAndLineEnds()
    {
        MailMessage m = sample();
        m.cc = {{QString(), QStringLiteral("cc@example.org")}};
        m.bcc = {{QString(), QStringLiteral("hidden@example.org")}};
        // One of each kind of line break. CR LF must count as one break, not two, and the last
        // line gets an ending although the body has none.
        m.body = QStringLiteral("first\nsecond\rthird\r\nfourth");
        const QByteArray wire = buildMessage(m);
        // A bare LF from a template must never reach the wire.
        QVERIFY(onlyCrlf(wire));
        QVERIFY(wire.contains("\r\n\r\nfirst\r\nsecond\r\nthird\r\nfourth\r\n"));
        QVERIFY(wire.contains("Date: Sat, 26 Dec 2026 22:56:19 +0000\r\n"));
        QVERIFY(wire.contains("From: dispatch@example.org\r\n"));
        QVERIFY(wire.contains("To: req@example.org\r\n"));
        QVERIFY(wire.contains("Cc: cc@example.org\r\n"));
        QVERIFY(wire.contains("Subject: Status of work request#: 512\r\n"));
        QVERIFY(wire.contains("Content-Type: text/plain; charset=UTF-8\r\n"));
        // Bcc goes in the envelope only, except in a copy kept on disk.
        QVERIFY(!wire.contains("hidden@example.org"));
        QVERIFY(buildMessage(m, true).contains("Bcc: hidden@example.org\r\n"));

        const QRegularExpression id(QStringLiteral("Message-ID: <[0-9a-z.]+@example\\.org>\r\n"));
        QVERIFY2(id.match(QString::fromLatin1(wire)).hasMatch(), wire.constData());
        // Both messages have the same fields, date included, so a difference can only come from
        // building them.
        MailMessage first = sample();
        MailMessage second = sample();
        QVERIFY(buildMessage(first) != buildMessage(second));   // a new Message-ID each time
    }

    void subjectWithLineBreaksStaysOneHeader()
    {
        MailMessage m = sample();
        m.subject = QStringLiteral("Status\r\nBcc: x@evil.example\nmore");
        const QByteArray wire = buildMessage(m);
        // Each break becomes a single space, CR LF included. The Bcc text survives as part of the
        // subject; what matters is that no header line begins with it.
        QVERIFY(wire.contains("Subject: Status Bcc: x@evil.example more\r\n"));
        for (const QByteArray& line : headerLines(wire))
            QVERIFY2(!line.startsWith("Bcc"), line.constData());
    }

    void nonAsciiHeadersAreEncodedWords()
    {
        MailMessage m = sample();
        m.subject = QStringLiteral("Fenster im Büro 3.12 klemmt – bitte prüfen, es zieht seit Tagen sehr stark");
        m.from.name = QStringLiteral("Dispatch Zürich");
        m.body = QStringLiteral("Grüße");
        const QByteArray wire = buildMessage(m);
        QVERIFY(onlyCrlf(wire));
        for (const QByteArray& line : headerLines(wire)) {
            // The size includes the CR kept by the split, so such a line has at most 77 visible
            // characters.
            QVERIFY2(line.size() <= 78, line.constData());
            for (const char c : line)
                QVERIFY(uchar(c) < 0x80);   // headers are ASCII
        }
        // The encoded words decode back to the subject.
        const qsizetype s = wire.indexOf("Subject: ");
        // 9 is the length of "Subject: ". The slice ends at Message-ID, so the test relies on that
        // header coming right after the subject.
        const QByteArray subjectField = wire.mid(s + 9, wire.indexOf("\r\nMessage-ID") - s - 9);
        QString decoded;
        for (QByteArray word : subjectField.split(' ')) {
            // Where the header is folded, the line break stays attached to a word after splitting
            // at blanks.
            word = word.trimmed();
            if (word.isEmpty())
                continue;
            QVERIFY(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
            // 10 is the length of the "=?UTF-8?B?" prefix and 12 adds the closing "?=". Decoding
            // word by word also shows that no multi-byte character is split between two words.
            decoded += QString::fromUtf8(QByteArray::fromBase64(word.mid(10, word.size() - 12)));
        }
        QCOMPARE(decoded, m.subject);
        QVERIFY(wire.contains("From: =?UTF-8?B?"));
        QVERIFY(wire.contains("Content-Transfer-Encoding: quoted-printable\r\n"));
        // In UTF-8 ü is the bytes C3 BC and ß is C3 9F, each written as = and two hex digits.
        QVERIFY(wire.contains("Gr=C3=BC=C3=9Fe"));
    }

    void longLinesAreWrappedSoftly()
    {
        MailMessage m = sample();
        m.body = QString(1000, QLatin1Char('x'));   // a template of 1000 characters on one line
        const QByteArray wire = buildMessage(m);
        for (const QByteArray& line : wire.split('\n'))
            QVERIFY(line.size() <= 998);
        // The body is pure ASCII, so its line length alone must bring about this encoding.
        QVERIFY(wire.contains("quoted-printable"));
    }
};

// No application object is created, as nothing here needs widgets or an event loop.
QTEST_APPLESS_MAIN(TestMailMessage)
#include "tst_mailmessage.moc"

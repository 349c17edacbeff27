#pragma once
// An e-mail message and its wire form (RFC 5322): CRLF line ends, headers in
// RFC 2047 encoded words when they hold non-ASCII text, a Date and a unique
// Message-ID. The text handed in may carry any line ends; a bare CR or LF of
// the body becomes CRLF, and no line break of a header text ever reaches the
// wire (a subject is folded onto one line, an address with a line break is
// refused), so a template or a stored address cannot add header lines or
// recipients.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace platform::mail {

struct MailAddress {
    QString name;     // display name; may be empty or equal to the address
    QString address;  // the bare address, "user@domain"
};

struct MailMessage {
    MailAddress from;
    QList<MailAddress> to;
    QList<MailAddress> cc;
    QList<MailAddress> bcc;   // in the envelope only (and in a spooled copy)
    QString subject;
    QString body;
    QDateTime date;           // invalid: now
    QString messageId;        // without angle brackets; empty: a new unique one
};

// Why an address cannot be used, or empty when it can: empty, a line break or
// another control character, blanks or angle brackets inside it, no "@" with
// text on both sides.
QString addressProblem(const QString& address);

// "Name <user@domain>" or a bare address (surrounding blanks dropped) as a
// name and an address; a text without angle brackets, or with a control
// character anywhere, is all address.
MailAddress parseAddress(const QString& text);

// The subject as one header line: every run of CR and LF becomes one blank.
QString foldSubject(const QString& subject);

// The body with every line end (CRLF, CR, LF) as CRLF.
QByteArray normaliseLineEnds(const QString& body);

// A header value as ASCII: unchanged when it is printable ASCII, else RFC 2047
// "=?UTF-8?B?...?=" words of at most 64 characters, joined by CRLF and a blank.
QByteArray encodeHeaderText(const QString& text);

// A unique Message-ID (without brackets) for the sender's domain.
QString newMessageId(const QString& senderAddress);

// The RFC 5322 date form: "Sat, 26 Dec 2026 22:56:19 +0000".
QByteArray rfc5322Date(const QDateTime& when);

// The whole message, headers and body, CRLF throughout. Bcc appears as a
// header only with includeBcc (a copy kept on disk). Fills in the date and the
// Message-ID of `message` when they are missing. The caller has checked the
// addresses (addressProblem).
QByteArray buildMessage(MailMessage& message, bool includeBcc = false);

} // namespace platform::mail

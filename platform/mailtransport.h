#pragma once
// Delivery of a finished message: over SMTP (libcurl; STARTTLS when the server
// offers it, one RCPT per address, a time-out on every step), or, when no
// server is set, as one .eml file in a spool folder that any mail program can
// open. Nothing here throws: every failure comes back as a result with the
// server's answer.
//
// SmtpComponent is the mail component the compose window drives: its setters
// are called in the order server, port, sender address, sender name,
// subject, recipients, body; Send returns non-zero on success, and after a
// failure ErrorDescription and ErrorCode tell why.

#include "platform/mailmessage.h"

#include <QString>
#include <QtGlobal>

namespace platform::mail {

struct TransportSettings {
    QString server;          // host name or address; empty: the spool folder
    int port = 25;           // 0 or less: 25
    QString spoolFolder;     // empty: defaultSpoolFolder()
    int timeoutSeconds = 30; // connection and each server answer
};

struct SendResult {
    bool ok = false;
    QString errorText;       // with the server's last answer when it gave one
    QString errorCode;       // the server's reply code, else the transport's error number
    QString spooledFile;     // the file written by the spool transport
};

// $TAVRIN_MAIL_SPOOL, else the "Mail Spool" folder of the application data folder.
QString defaultSpoolFolder();

// Checks every address, then delivers. The envelope sender is the From address.
SendResult deliver(MailMessage message, const TransportSettings& settings);

class SmtpComponent {
public:
    void SetServerName(const QString& server) { m_settings.server = server.trimmed(); }
    void SetPort(const QString& port);
    void SetFromAddress(const QString& address) { m_message.from.address = address.trimmed(); }
    void SetFromName(const QString& name) { m_message.from.name = name; }
    void SetSubject(const QString& subject) { m_message.subject = subject; }
    void AddTo(const QString& name, const QString& address) { add(m_message.to, name, address); }
    void AddCc(const QString& name, const QString& address) { add(m_message.cc, name, address); }
    void AddBcc(const QString& name, const QString& address) { add(m_message.bcc, name, address); }
    void SetBody(const QString& body) { m_message.body = body; }
    void SetSpoolFolder(const QString& folder) { m_settings.spoolFolder = folder; }
    void SetTimeout(int seconds) { m_settings.timeoutSeconds = seconds; }

    // Non-zero when the message went out (or was spooled).
    qint16 Send();
    QString ErrorDescription() const { return m_result.errorText; }
    QString ErrorCode() const { return m_result.errorCode; }
    const SendResult& Result() const { return m_result; }
    // The two closing operations: forget the message, release the session.
    void Close() { m_message = MailMessage(); }
    void Disconnect() {}

private:
    void add(QList<MailAddress>& list, const QString& name, const QString& address);

    TransportSettings m_settings;
    MailMessage m_message;
    SendResult m_result;
};

} // namespace platform::mail

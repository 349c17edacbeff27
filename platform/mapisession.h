#pragma once
// The stand-in for the MAPI session and message controls. The session signs
// on once (a per-user setting can make it answer "user cancelled", the MAPI
// log-on failure 32003); a message is composed recipient by recipient, names
// resolve when they are usable addresses as typed, and Send hands the message
// to the configured transport, either at once or after showing it in the
// program's compose window (the compose hook), where the user may edit or
// cancel it.

#include "platform/mailtransport.h"

#include <functional>

namespace platform::mail {

// The MAPI log-on failure that the program takes for a cancelled log-on.
inline constexpr int kMapiLoginFailure = 32003;

class MapiSession {
public:
    // 0 when signed on; kMapiLoginFailure when `userCancels` (the per-user
    // setting) answers the log-on dialog with Cancel.
    int SignOn(bool userCancels);
    bool SignedOn() const { return m_signedOn; }
    qint32 SessionID() const { return m_sessionId; }

private:
    bool m_signedOn = false;
    qint32 m_sessionId = 0;
};

enum class RecipType { To = 1, Cc = 2, Bcc = 3 };

// Shows the message for editing; sends it through the transport itself and
// returns true when it went out, false when the user cancelled or it failed.
using ComposeHook = std::function<bool(const MailMessage&, const TransportSettings&)>;
void setComposeHook(ComposeHook hook);   // empty: Send with the dialog sends at once
bool hasComposeHook();

class MapiMessages {
public:
    qint32 SessionID = 0;
    MailAddress sender;
    TransportSettings transport;

    // Starts a new outgoing message.
    void Compose();
    void AddRecipient(RecipType type, const QString& address);
    // True when the last recipient added is a usable address.
    bool ResolveName() const;
    void SetSubject(const QString& subject) { m_message.subject = subject; }
    void SetNoteText(const QString& text) { m_message.body = text; }
    int RecipCount() const { return int(m_message.to.size() + m_message.cc.size() + m_message.bcc.size()); }
    const MailMessage& Message() const { return m_message; }

    // Sends the message, shown first when `showDialog`. Without a log-on
    // (SessionID 0) it goes out on an implicit session.
    SendResult Send(bool showDialog);

private:
    MailMessage m_message;
    QString m_lastAddress;
};

} // namespace platform::mail

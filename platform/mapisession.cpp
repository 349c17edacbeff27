/*
 * Hands out session numbers at log-on, gathers one outgoing message and sends it through the
 * process-wide compose hook or straight through deliver(). Callers run Compose() first and then
 * add recipients. ResolveName() judges only the address added last, so it belongs right after each
 * AddRecipient().
 */
#include "platform/mapisession.h"

namespace platform::mail {

namespace {
ComposeHook& composeHook()
{
    static ComposeHook hook;
    return hook;
}
qint32 g_nextSession = 0;
} // namespace

int MapiSession::SignOn(bool userCancels)
{
    if (userCancels)
        return kMapiLoginFailure;
    m_signedOn = true;
    // Counting starts at 1, so 0 remains the mark of no log-on; signing on again gives a new
    // number.
    m_sessionId = ++g_nextSession;
    return 0;
}

void setComposeHook(ComposeHook hook) { composeHook() = std::move(hook); }
bool hasComposeHook() { return bool(composeHook()); }

void MapiMessages::Compose()
{
    m_message = MailMessage();
    // Without this, ResolveName() would still judge the last recipient of the previous message.
    m_lastAddress.clear();
}

void MapiMessages::AddRecipient(RecipType type, const QString& address)
{
    MailAddress a = parseAddress(address);
    QList<MailAddress>& list = type == RecipType::To ? m_message.to
                               : type == RecipType::Cc ? m_message.cc
                                                       : m_message.bcc;
    list.append(a);
    m_lastAddress = a.address;
}

bool MapiMessages::ResolveName() const
{
    return addressProblem(m_lastAddress).isEmpty();
}

SendResult MapiMessages::Send(bool showDialog)
{
    // Without a session of its own (SessionID 0, no log-on in this run, as in
    // the craftsperson mode) the message goes out on an implicit one.
    m_message.from = sender;
    if (showDialog && composeHook()) {
        SendResult r;
        r.ok = composeHook()(m_message, transport);
        if (!r.ok)
            r.errorText = QStringLiteral("The message was not sent.");
        return r;
    }
    return deliver(m_message, transport);
}

} // namespace platform::mail

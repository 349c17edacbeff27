#include "mail/StatusMail.h"

#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "mail/modEmail.h"
#include "platform/mapisession.h"

namespace StatusMail {

namespace {

Capture& capture()
{
    static Capture c;
    return c;
}

// Whether a missing address is asked for: not where the sender refuses or
// sends nothing anyway (demo mode, mail off for the run, no requestor, no
// status change), which it says itself.
bool asksForAddress(const Message& m)
{
    return m.to.trimmed().isEmpty() && !gbDemoMode && !gbMailUnavailable && !m.requestor.trimmed().isEmpty()
        && m.oldStatus != m.newStatus;
}

// Asks for the requestor's address, checks it and stores it in EM.email.
// False when none was given or the one given cannot be used (said so).
bool askForAddress(const QString& requestor, QString& address)
{
    const QString answer = modTavrin::PromptForEmail(requestor);
    if (answer.trimmed().isEmpty())
        return false;
    const QString problem = modTavrin::CheckPromptedAddress(answer);
    if (!problem.isEmpty()) {
        modZTQ::ShowMessage(problem, QStringLiteral("The address was not stored and no e-mail was sent."), 0);
        return false;
    }
    modTavrin::StoreEmployeeEmail(requestor, answer);
    address = answer;
    return true;
}

} // namespace

Message Notice(const QString& oldStatus, const QString& newStatus, const QString& wr, const QString& body,
               const QString& requestor)
{
    return Message{oldStatus,
                   newStatus,
                   QStringLiteral("Status of work request#: ") + wr,
                   body,
                   requestor,
                   modEmail::GetEmployeeEmail(requestor),
                   gsOptEmailCC,
                   gsOptEmailBCC};
}

MailOutcome Send(const QString& emailType, const Message& message, platform::mail::MapiMessages& messages)
{
    if (capture())
        return capture()(emailType, message);
    const bool session = emailType == QLatin1String("M");
    if (!session && emailType != QLatin1String("S"))
        return MailOutcome::NotSent;
    Message m = message;
    if (asksForAddress(m) && !askForAddress(m.requestor, m.to))
        return MailOutcome::NotSent;
    if (session)
        return modTavrinCommon::SendMapiMail(messages, m.oldStatus, m.newStatus, m.subject, m.body, m.requestor, m.to,
                                             m.cc, m.bcc);
    return modEmail::SendSmtpMail(m.oldStatus, m.newStatus, m.subject, m.body, m.requestor, m.to, m.cc, m.bcc, 0);
}

MailOutcome Send(const Message& message, platform::mail::MapiMessages& messages)
{
    return Send(gsOptEmailType, message, messages);
}

MailOutcome Send(const Message& message)
{
    platform::mail::MapiMessages messages;
    return Send(message, messages);
}

void ProjectOpened()
{
    // A log-on cancelled at an earlier project open is tried again.
    modTavrin::ResetMailState();
    if (gsOptEmailType == QLatin1String("M") && gsOptEmailMgr == QLatin1String("1"))
        modTavrin::MapiLogon(modTavrin::MainMapiSession());
}

void LoggedIn(const QString& emId)
{
    if (gsOptEmailType == QLatin1String("S"))
        gsUserEmail = modEmail::GetEmployeeEmail(emId);
}

void SetCapture(Capture c)
{
    capture() = std::move(c);
}

} // namespace StatusMail

/*
 * Carries mail from log-on to delivery. MapiLogon signs the session on and leaves its id in
 * glMapiSessionID, or sets gbMailUnavailable when the user cancels; SendMapiMail reads both.
 * Sender and server are looked up afresh for a send, per-user settings ahead of the project's
 * options, so the option globals must be loaded by then. The prompt functions stand apart from the
 * sender: PromptForEmail asks, CheckPromptedAddress judges the answer and StoreEmployeeEmail
 * writes it, and the caller has to join these steps.
 */
#include "core/modTavrinMail.h"

#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/frmAddEmailDialog.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"

#include "platform/ui.h"

#include <QApplication>
#include <QSysInfo>

namespace {

const QString kDemoRefusal = QStringLiteral("Sorry.  You cannot send an e-mail in public demo mode.");
const QString kNoRequestor = QStringLiteral(
    "Attempting to send an e-Mail for this work requests, but there is no Requestor for this work request.");

QString mailSetting(const QString& name)
{
    // Trimmed, so that a setting of nothing but blanks counts as unset and the callers' fallbacks
    // apply.
    return modRegfunctions::GetRegValue(gsRegKey + QStringLiteral("\\Mail"), name, QString()).toString().trimmed();
}

// The items of a ";" list, each trimmed, up to the first blank one (or the
// first "Disabled" one when `stopAtDisabled`).
QStringList listItems(const QString& list, bool stopAtDisabled)
{
    QStringList out;
    QString work = list;
    // Tokens count from 1. The break below is the loop's one way out, so it relies on GetToken
    // giving blank text past the last item. "a; b;;c" yields "a" and "b"; "c" is not reached.
    for (qint32 i = 1;; ++i) {
        const QString item = modZTQ::GetToken(work, QLatin1Char(';'), i).trimmed();
        if (item.isEmpty() || (stopAtDisabled && item == QLatin1String("Disabled")))
            break;
        out << item;
    }
    return out;
}

} // namespace

namespace modTavrin {

platform::mail::MapiSession& MainMapiSession()
{
    // Built at the first call and kept to the end of the run, so references handed out stay valid,
    // also after ResetMailGlobals assigns a new session over it.
    static platform::mail::MapiSession session;
    return session;
}

QString MailSenderAddress()
{
    const QString configured = mailSetting(QStringLiteral("Address"));
    if (!configured.isEmpty())
        return configured;
    if (!gsUserEmail.trimmed().isEmpty())
        return gsUserEmail.trimmed();
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QStringLiteral("tavrin");
    const QString host = QSysInfo::machineHostName();
    return user + QLatin1Char('@') + (host.isEmpty() ? QStringLiteral("localhost") : host);
}

platform::mail::TransportSettings MailTransport()
{
    platform::mail::TransportSettings t;
    t.server = mailSetting(QStringLiteral("SmtpServer"));
    // Server and port come from the same source. With a per-user server and no per-user port,
    // toInt gives 0 and the port becomes 25 below, even if the project's option names another
    // port.
    if (t.server.isEmpty()) {
        t.server = gsOptSmtpServer.trimmed();
        t.port = giOptSmtpPort;
    } else {
        t.port = mailSetting(QStringLiteral("SmtpPort")).toInt();
    }
    if (t.port <= 0)
        t.port = 25;
    return t;
}

void ResetMailState() { gbMailUnavailable = false; }

void MapiLogon(platform::mail::MapiSession& session)
{
    MainLink::SetPanel(QStringLiteral("Status"), QStringLiteral("Logging on to e-mail server."));
    if (session.SignedOn())
        return;
    const bool cancels = mailSetting(QStringLiteral("Logon")).compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0;
    const int rc = session.SignOn(cancels);
    if (rc == 0) {
        glMapiSessionID = session.SessionID();
        return;
    }
    if (rc == platform::mail::kMapiLoginFailure) {
        modZTQ::ShowInfo(QStringLiteral("User cancelled Login to e-mail server.  All e-mail messages will be disabled."),
                         QString());
        gbMailUnavailable = true;
    }
}

QString PromptForEmail(const QString& emId)
{
    if (gsOptEmailMgr != QLatin1String("1"))
        return QString();
    QString flag;
    {
        clsDBINST q;
        q.sSql(QStringLiteral("SELECT add_email_diag FROM EM WHERE em_id = '") + modZTQ::SqlEscape(emId)
               + QStringLiteral("'"));
        // No row: the read reports "Invalid Field." and the empty value counts as 0.
        flag = goDB().GetField(QStringLiteral("add_email_diag"), q.inst);
    }
    // Any non-zero flag suppresses the prompt for this employee.
    if (flag.trimmed().toInt() != 0)
        return QString();
    // Set before the dialog is built, because this global tells it which employee to ask about.
    gsAddEmailEmID = emId;
    frmAddEmailDialog dlg(QApplication::activeWindow());
    dlg.exec();
    return gsAddEmailResult;
}

QString CheckPromptedAddress(const QString& address)
{
    // Trimmed as StoreEmployeeEmail trims it, so the text checked is the text stored.
    return platform::mail::addressProblem(address.trimmed());
}

void StoreEmployeeEmail(const QString& emId, const QString& address)
{
    goDB().sSqlDirect(QStringLiteral("UPDATE EM SET email = '") + modZTQ::SqlEscape(address.trimmed())
                      + QStringLiteral("' WHERE em_id = '") + modZTQ::SqlEscape(emId) + QStringLiteral("'"));
}

void ResetMailGlobals()
{
    glMapiSessionID = 0;
    gsAddEmailEmID.clear();
    gsAddEmailResult.clear();
    gbMailUnavailable = false;
    MainMapiSession() = platform::mail::MapiSession();
}

} // namespace modTavrin

namespace modTavrinCommon {

MailOutcome SendMapiMail(platform::mail::MapiMessages& messages, const QString& sOldStatus,
                         const QString& sNewStatus, const QString& sSubject, const QString& sBody,
                         const QString& sRequestor, const QString& sTo, const QString& sCC, const QString& sBCC)
{
    using platform::mail::RecipType;
    // The refusals come before anything touches the message. Unavailable mail is refused silently,
    // since MapiLogon already told the user when the log-on was cancelled.
    if (gbDemoMode) {
        modZTQ::ShowInfo(kDemoRefusal, QString());
        return MailOutcome::Refused;
    }
    if (gbMailUnavailable)
        return MailOutcome::Refused;
    if (sRequestor.trimmed().isEmpty()) {
        modZTQ::ShowMessage(kNoRequestor, QString(), 0);
        return MailOutcome::NotSent;
    }
    messages.SessionID = glMapiSessionID;
    // An unchanged status is no news for the requestor. The test comes after the requestor check,
    // so a missing requestor is reported even then.
    if (sOldStatus == sNewStatus)
        return MailOutcome::NotSent;

    messages.Compose();
    const QStringList to = listItems(sTo, false);
    for (qsizetype i = 0; i < to.size(); ++i) {
        messages.AddRecipient(RecipType::To, to[i]);
        // Subject and text belong to the message, not to a recipient, so they are set once, with
        // the first To address.
        if (i == 0) {
            messages.SetSubject(sSubject);
            messages.SetNoteText(sBody);
        }
        messages.ResolveName();   // an unusable name fails at the send, with its reason
    }
    // A list of "Disabled", which ParseOptionText stores for blank copy options, ends at its first
    // item and adds no recipient.
    if (!sCC.isEmpty())
        for (const QString& cc : listItems(sCC, true)) {
            messages.AddRecipient(RecipType::Cc, cc);
            messages.ResolveName();
        }
    if (!sBCC.isEmpty())
        for (const QString& bcc : listItems(sBCC, true)) {
            messages.AddRecipient(RecipType::Bcc, bcc);
            messages.ResolveName();
        }

    messages.sender.address = modTavrin::MailSenderAddress();
    messages.transport = modTavrin::MailTransport();
    const bool show = gsOptEmailEdit == QLatin1String("1");
    platform::mail::SendResult r;
    {
        // The inner block ends the wait cursor before an error message can appear.
        platform::WaitCursor wait;
        r = messages.Send(show);
    }
    if (r.ok)
        return MailOutcome::Sent;
    if (show && platform::mail::hasComposeHook())
        return MailOutcome::NotSent;   // cancelled in the compose window, or failed there and said so
    modZTQ::ShowAppError(QStringLiteral("An error occured when trying to send the email."),
                         QStringLiteral("SendMapiMail"), r.errorText + QStringLiteral(" (") + r.errorCode
                                                             + QStringLiteral(")"),
                         QString(), 0);
    return MailOutcome::Failed;
}

} // namespace modTavrinCommon

#pragma once
// The mail log-on of the project opening, the mail-session sender of status
// notices (e-mail type "M"), and the prompt for a missing employee address
// that the status-mail sender (mail/StatusMail) shows.

#include "platform/mapisession.h"

#include <QString>
#include <QtGlobal>

// The session id of the mail log-on; 0 until a log-on succeeds.
inline qint32 glMapiSessionID = 0;
// The exchange with frmAddEmailDialog: the employee asked about (in) and the
// address typed (out, empty when cancelled).
inline QString gsAddEmailEmID;
inline QString gsAddEmailResult;
// Set when the user cancelled the mail log-on: no mail goes out until the
// next project open. The e-mail options keep their values, so an Options save
// in the meantime stores what the project had.
inline bool gbMailUnavailable = false;

// What became of a message handed to a sender.
enum class MailOutcome {
    Sent,      // delivered, or handed to the spool folder
    NotSent,   // nothing to send, or the user declined (no address, cancelled)
    Refused,   // public demo mode, or mail unavailable in this run
    Failed,    // the transport failed; the user has been told why
};

namespace modTavrin {

// The main window's log-on control: one session for the whole run.
platform::mail::MapiSession& MainMapiSession();

// Per-user settings of the mail session, under gsRegKey + "\Mail":
// "Logon" ("Cancel" makes the log-on answer user-cancelled), "Address" (the
// sender; else gsUserEmail, else the login name at this host), "SmtpServer"
// and "SmtpPort" (else the options EMAIL_SMTP_SRV and EMAIL_SMTP_PORT; no
// server: the spool folder).
QString MailSenderAddress();
platform::mail::TransportSettings MailTransport();

// Clears the mail-unavailable state of an earlier project (project open).
void ResetMailState();

// Signs on to the mail session once per run; "Logging on to e-mail server."
// in the status panel. A cancelled log-on says so and makes mail unavailable
// until the next project open.
void MapiLogon(platform::mail::MapiSession& session);

// With EMAIL_MAN "1" and EM.add_email_diag 0 (or no row) for the employee,
// shows frmAddEmailDialog and returns what was typed; else empty text.
QString PromptForEmail(const QString& emId);

// Checks an address typed into the prompt before it is stored: empty when
// usable, else the problem (shown by the caller).
QString CheckPromptedAddress(const QString& address);

// Stores a prompted address (trimmed) in EM.email of the employee.
void StoreEmployeeEmail(const QString& emId, const QString& address);

// Forgets the session, the exchange globals and the unavailable state (tests).
void ResetMailGlobals();

} // namespace modTavrin

namespace modTavrinCommon {

// Mails the requestor about a change from sOldStatus to sNewStatus through the
// mail session (e-mail type "M"); shows the message first with EMAIL_EDIT "1".
// A delivery failure is shown with the transport's answer. The program's mail
// goes through mail/StatusMail, which asks for a missing To address first.
MailOutcome SendMapiMail(platform::mail::MapiMessages& messages, const QString& sOldStatus,
                         const QString& sNewStatus, const QString& sSubject, const QString& sBody,
                         const QString& sRequestor, const QString& sTo, const QString& sCC, const QString& sBCC);

} // namespace modTavrinCommon

#pragma once
// The one sender of the program's mail to requestors. A message goes through
// the mail session for e-mail type "M" and through SMTP (the compose window,
// sent at once unless EMAIL_EDIT is "1") for "S"; any other type sends
// nothing. A requestor without an address is asked for one first
// (modTavrin::PromptForEmail); an address given is checked, stored in
// EM.email, and the message goes to it.
//
// The project-open and login steps that depend on the e-mail type are here
// too: the mail session's log-on, and the sender address of SMTP mail.
//
// Tests install a capture (tests/support/MailCapture.h): every message then
// goes to it with the e-mail type it would have taken, and no mail system,
// prompt or box is involved.

#include "core/modTavrinMail.h"

#include <QString>
#include <functional>

namespace platform::mail {
class MapiMessages;
}

namespace StatusMail {

// What every sender takes (with the e-mail type, the nine arguments).
struct Message {
    QString oldStatus;  // equal to newStatus: nothing is sent; mail without a
    QString newStatus;  // status change passes a marker ("SendGenericEmail", "XXX")
    QString subject;
    QString body;
    QString requestor;  // the requestor's employee id
    QString to;         // the requestor's address (EM.email); empty: asked for
    QString cc;         // EMAIL_CC
    QString bcc;        // EMAIL_BCC
};

// A status notice to the requestor of request `wr`: subject "Status of work
// request#: " and the id, the requestor's address from EM, the Cc and Bcc
// options.
Message Notice(const QString& oldStatus, const QString& newStatus, const QString& wr, const QString& body,
               const QString& requestor);

// Sends by `emailType`; `messages` is the calling window's messages control
// of the mail session.
MailOutcome Send(const QString& emailType, const Message& message, platform::mail::MapiMessages& messages);
// By the option EMAIL_TYPE.
MailOutcome Send(const Message& message, platform::mail::MapiMessages& messages);
MailOutcome Send(const Message& message);

// Project open: the mail state of an earlier project goes; with e-mail type
// "M" and e-mail on (EMAIL_MAN "1") the mail session signs on (once a run).
void ProjectOpened();
// Login: with e-mail type "S" the user's own address (EM.email of the
// employee `emId`) becomes the sender of SMTP mail.
void LoggedIn(const QString& emId);

// Tests: where messages go instead of a mail system (empty: the senders).
using Capture = std::function<MailOutcome(const QString& emailType, const Message& message)>;
void SetCapture(Capture capture);

} // namespace StatusMail

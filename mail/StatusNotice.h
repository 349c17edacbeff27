#pragma once
// The status-change notice of a work request window: an e-mail to the
// requestor when a save changed the request's status, at most once per
// opening of the window. Whether a message goes out, and by which e-mail
// type, is decided here from the window's values and the e-mail options;
// the program's services send it through StatusMail. The services are passed
// in, so the decision can be checked with a capturing sender.

#include "mail/StatusMail.h"

#include <QString>
#include <functional>

namespace platform::mail {
class MapiMessages;
}

namespace StatusNotice {

// What the window knows when it sends.
struct Request {
    QString pmp;          // PM procedure of the request (a PM request when filled)
    QString requestor;
    QString instance;     // tvn_instance as loaded; "WR" a new web request
    QString oldStatus;    // as loaded
    QString newStatus;
    QString wrKey;
    QString woText;       // the Work Order field's text
    bool saveOK = false;  // the save before it went through
    bool alreadySent = false;
    // The e-mail options (EMAIL_MAN, EMAIL_TYPE, EMAIL_CC, EMAIL_BCC).
    QString emailMan;
    QString emailType;
    QString cc;
    QString bcc;
};

// One message handed to a sender, with the e-mail type it goes by.
struct Mail : StatusMail::Message {
    QString type;         // "M" or "S"
};

struct Services {
    // The expanded status message (empty: nothing to say).
    std::function<QString(const QString& oldStatus, const QString& newStatus, const QString& wr,
                          const QString& wo, const QString& requestor, const QString& date)>
        message;
    std::function<QString(const QString& emId)> address;
    std::function<void(const Mail& mail)> send;
};

struct Outcome {
    bool sent = false;              // a message went to a sender: the window sends no further notice
    bool oldStatusBlanked = false;  // a web request's notice is composed from no status
};

// Decides and sends. Nothing after a refused save, for a PM request without
// requestor, with EMAIL_MAN not "1", or once a notice went out; a web request
// ("WR") is composed as a change from no status; an empty message or an
// e-mail type other than "M" and "S" sends nothing.
Outcome Send(const Request& request, const Services& services);

// The program's services: modEmail's message and address, and StatusMail
// (the mail session through `messages` for "M", SMTP for "S").
Services ProgramServices(platform::mail::MapiMessages& messages);

// Fills the options of a request from the option globals.
void TakeOptions(Request& request);

} // namespace StatusNotice

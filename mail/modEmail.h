#pragma once
// Status e-mail: the per-status switches and message templates of TVN_STATUS,
// held in memory for the open project.

#include "core/modTavrinMail.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// One status of TVN_STATUS with its e-mail switch and template.
struct StatusEmailEntry {
    qint16 enableEmail = 0;  // only 1 announces a change into this status
    QString status_id;
    QString description;
    QString default_message;
};

// The status e-mail table, in the order of the loading query (0-based list);
// rebuilt at every project open, edited in place by the template editor.
inline QList<StatusEmailEntry> gaStatusEmail;

namespace modEmail {

// Rebuilds gaStatusEmail from TVN_STATUS (project open). Leaves the hourglass
// on for the caller to restore.
void LoadEmailOptions();

// The template of the first entry whose status_id is sStatus (exact, case
// sensitive), when its switch is 1; else empty text.
QString FindStatusMessage(const QString& sStatus);

// The expanded message for a change from sOldStatus to sNewStatus, or empty
// text when there is nothing to send (equal statuses, switch off, no template).
QString GetStatusMessage(const QString& sOldStatus, const QString& sNewStatus, const QString& sWR,
                         const QString& sWO, const QString& sRequestor, const QString& sDate);

// The template with its codes replaced: (WR#), (WO#), (REQUESTOR), (CURDATE)
// (sDate, today as MM/DD/YYYY when empty), (COMDATE) and (DESC) of the
// request's WR row, then every (~column) of that row. Inserted field values
// are never scanned again for codes.
QString ExpandMessageCodes(const QString& sMessage, const QString& sWR, const QString& sWO,
                           const QString& sRequestor, const QString& sDate);

// EM.email of the employee; empty for an empty id, no row or no address.
QString GetEmployeeEmail(const QString& sEmID);

// Sends a message through the compose window and the SMTP component (e-mail
// type "S"): sent at once, or shown first with EMAIL_EDIT "1" or mode 1 (the
// blank window of the Send E-mail command). The program's mail goes through
// mail/StatusMail, which asks for a missing To address first. The outcome
// tells the caller what happened; every failure has been shown to the user
// already.
MailOutcome SendSmtpMail(const QString& sOldStatus, const QString& sNewStatus, const QString& sSubject,
                         const QString& sBody, const QString& sRequestor, const QString& sTo,
                         const QString& sCC, const QString& sBCC, qint16 iMode);

// The blank compose window of the main window's Send E-mail command: the
// demo-mode refusal, then e-mail type "S" through SendSmtpMail (mode 1), "M"
// (or none) through the mail session, both showing the compose window; any
// other type does nothing.
MailOutcome ComposeBlankMessage();

// Makes the compose window the one the mail session shows a message in before
// it goes (EMAIL_EDIT "1" with e-mail type "M").
void InstallComposeWindow();

// Empties gaStatusEmail (tests).
void ResetEmailGlobals();

} // namespace modEmail

/*
 * Turns a saved status change into at most one mail per call. Send takes the request through a row
 * of guards, has the message service compose the text and hands the finished mail to the send
 * service; an early return gives back an Outcome whose sent is still false. TakeOptions must have
 * filled the options first, since an empty emailMan stops Send.
 */
#include "mail/StatusNotice.h"

#include "core/modTavrinOptions.h"
#include "mail/modEmail.h"

#include <QDate>

namespace StatusNotice {

Outcome Send(const Request& r, const Services& services)
{
    Outcome out;
    if (!r.saveOK || r.alreadySent)
        return out;
    if (!r.pmp.isEmpty() && r.requestor.isEmpty())
        return out;
    if (r.emailMan != QLatin1String("1"))
        return out;
    QString oldStatus = r.oldStatus;
    if (r.instance == QLatin1String("WR")) {
        oldStatus.clear();
        // A later guard can still return, so oldStatusBlanked may be true while sent is false.
        out.oldStatusBlanked = true;
    }
    const QString body = services.message(oldStatus, r.newStatus, r.wrKey, r.woText, r.requestor,
                                          QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    if (body.isEmpty())
        return out;
    if (r.emailType != QLatin1String("M") && r.emailType != QLatin1String("S"))
        return out;
    Mail m;
    m.type = r.emailType;
    m.oldStatus = oldStatus;
    m.newStatus = r.newStatus;
    m.subject = QStringLiteral("Status of work request#: ") + r.wrKey;
    m.body = body;
    m.requestor = r.requestor;
    m.to = services.address(r.requestor);
    m.cc = r.cc;
    m.bcc = r.bcc;
    services.send(m);
    out.sent = true;
    return out;
}

Services ProgramServices(platform::mail::MapiMessages& messages)
{
    Services s;
    s.message = modEmail::GetStatusMessage;
    s.address = modEmail::GetEmployeeEmail;
    // The lambda holds messages by reference, so that object must outlive the returned Services
    // and every copy of them.
    s.send = [&messages](const Mail& m) { StatusMail::Send(m.type, m, messages); };
    return s;
}

void TakeOptions(Request& r)
{
    r.emailMan = gsOptEmailMgr;
    r.emailType = gsOptEmailType;
    r.cc = gsOptEmailCC;
    r.bcc = gsOptEmailBCC;
}

} // namespace StatusNotice

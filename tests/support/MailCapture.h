#pragma once
// The program's mail caught at its one sender (mail/StatusMail): while a
// MailCapture exists, every message is recorded with the e-mail type it
// would have gone by, instead of reaching a mail system, a prompt or a box,
// and the sender answers `outcome`.
//
//     testsupport::MailCapture mail;
//     ...the window saves...
//     QCOMPARE(mail.sent.size(), 1);
//     QCOMPARE(mail.sent.first().type, QString("S"));

#include "mail/StatusMail.h"

#include <QList>

namespace testsupport {

class MailCapture {
public:
    struct Sent : StatusMail::Message {
        QString type;
    };

    MailCapture()
    {
        StatusMail::SetCapture([this](const QString& type, const StatusMail::Message& m) {
            Sent s;
            static_cast<StatusMail::Message&>(s) = m;
            s.type = type;
            sent << s;
            return outcome;
        });
    }
    ~MailCapture() { StatusMail::SetCapture({}); }
    MailCapture(const MailCapture&) = delete;
    MailCapture& operator=(const MailCapture&) = delete;

    QList<Sent> sent;
    MailOutcome outcome = MailOutcome::Sent;
};

} // namespace testsupport

// The one status-mail sender: the e-mail type picks the mail session or
// SMTP, and a requestor without an address is asked for one, which is
// checked and stored before the message goes to it. No server is set, so
// both transports hand the message to the spool folder.
#include "core/frmAddEmailDialog.h"
#include "core/modTavrin.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "mail/StatusMail.h"
#include "platform/mapisession.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/MailCapture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// What the user does when asked for an address: nothing asked (empty), or
// the address typed and OK, or "cancel".
struct SendCase {
    const char* name;
    const char* type;
    const char* requestor;
    const char* to;
    const char* answer;     // nullptr: no prompt may come
    bool demo;
    MailOutcome outcome;
    const char* spooledTo;  // the To of the one spooled message; nullptr: none
    const char* stored;     // EM.email of the requestor afterwards
    const char* box;        // a text the one box shown holds; nullptr: no box
};

const QList<SendCase>& sendCases()
{
    static const QList<SendCase> cases = {
        {"mail session", "M", "E7", "e7@example.org", nullptr, false, MailOutcome::Sent, "e7@example.org",
         "e7@example.org", nullptr},
        {"smtp", "S", "E7", "e7@example.org", nullptr, false, MailOutcome::Sent, "e7@example.org", "e7@example.org",
         nullptr},
        {"another e-mail type sends nothing", "X", "NOADDR", "", nullptr, false, MailOutcome::NotSent, nullptr, "",
         nullptr},
        {"mail session: asked, stored trimmed, sent to it", "M", "NOADDR", "", "  new@example.org ", false,
         MailOutcome::Sent, "new@example.org", "new@example.org", nullptr},
        {"smtp: asked, stored trimmed, sent to it", "S", "NOADDR", "", "  new@example.org ", false, MailOutcome::Sent,
         "new@example.org", "new@example.org", nullptr},
        {"an unusable address is neither stored nor used", "S", "NOADDR", "", "noaddr", false, MailOutcome::NotSent,
         nullptr, "", "\"@\""},
        {"the prompt cancelled", "M", "NOADDR", "", "cancel", false, MailOutcome::NotSent, nullptr, "", nullptr},
        {"demo mode refuses before asking", "S", "NOADDR", "", nullptr, true, MailOutcome::Refused, nullptr, "",
         "public demo mode"},
        {"no requestor: said so, nobody asked", "M", " ", "", nullptr, false, MailOutcome::NotSent, nullptr, "",
         "there is no Requestor"},
    };
    return cases;
}

} // namespace

class tst_db_statusmail : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    QTemporaryDir spool;

    QStringList spooled() const
    {
        QStringList out;
        for (const QFileInfo& fi : QDir(spool.path()).entryInfoList({"*.eml"}, QDir::Files)) {
            QFile f(fi.filePath());
            if (f.open(QIODevice::ReadOnly))
                out << QString::fromUtf8(f.readAll());
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnvironment>();
        qputenv("TAVRIN_MAIL_SPOOL", spool.path().toUtf8());
    }
    void init()
    {
        ResetProgramState();
        gsRegKey = "Software\\Halvern\\Tavrin";
        gsOptEmailMgr = "1";
        gsOptEmailEdit = "0";
        gsUserEmail = "dispatch@example.org";
        for (const QString& n : QDir(spool.path()).entryList(QDir::Files))
            QFile::remove(QDir(spool.path()).filePath(n));
    }
    void cleanupTestCase()
    {
        dbsupport::closeAll();
        qunsetenv("TAVRIN_MAIL_SPOOL");
        env.reset();
    }

    void send_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < sendCases().size(); ++i)
            QTest::newRow(sendCases()[i].name) << i;
    }
    void send()
    {
        QFETCH(int, index);
        if (!dbsupport::useEngine("SQLITE"))
            return;
        const SendCase& c = sendCases()[index];
        dbsupport::exec("delete from em where em_id in ('E7', 'NOADDR')");
        dbsupport::exec("insert into em (em_id, email, add_email_diag) values ('E7', 'e7@example.org', 0)");
        dbsupport::exec("insert into em (em_id, add_email_diag) values ('NOADDR', 0)");
        gbDemoMode = c.demo;
        ScriptedPresenter boxes;
        ModalAnswers answers;
        if (c.answer)
            answers.on<frmAddEmailDialog>([&c](frmAddEmailDialog* d) {
                if (QByteArray(c.answer) == "cancel") {
                    d->cmdCancel->click();
                    return;
                }
                typeInto(d->txtReqEmail, c.answer);
                d->cmdOK->click();
            });

        const StatusMail::Message m{"I", "Com", "Status of work request#: 512", "Done", c.requestor, c.to,
                                    "Disabled", "Disabled"};
        platform::mail::MapiMessages messages;
        QCOMPARE(StatusMail::Send(c.type, m, messages), c.outcome);
        gbDemoMode = false;
        QVERIFY2(answers.done(), qPrintable("prompt: " + answers.missed().join(", ")));

        const QStringList files = spooled();
        QCOMPARE(files.size(), c.spooledTo ? 1 : 0);
        if (c.spooledTo)
            QVERIFY2(files.first().contains(QString("\r\nTo: ") + c.spooledTo + "\r\n"), qPrintable(files.first()));
        if (QByteArray(c.requestor) == "NOADDR")
            QCOMPARE(dbsupport::current()->value("select email from em where em_id = 'NOADDR'"), QString(c.stored));
        QCOMPARE(boxes.texts().size(), c.box ? 1 : 0);
        if (c.box)
            QVERIFY2(boxes.last().text.contains(c.box), qPrintable(boxes.last().text));
    }

    // An unchanged status sends nothing, and nobody is asked for an address
    // for a message that would not go.
    void unchangedStatusAsksNothing()
    {
        if (!dbsupport::useEngine("SQLITE"))
            return;
        ScriptedPresenter boxes;
        ModalAnswers answers;
        const StatusMail::Message m{"Com", "Com", "s", "b", "NOADDR", "", "", ""};
        platform::mail::MapiMessages messages;
        QCOMPARE(StatusMail::Send("S", m, messages), MailOutcome::NotSent);
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QVERIFY(spooled().isEmpty());
    }

    // The capture takes every message with the type it would have gone by,
    // before any prompt or transport.
    void captured()
    {
        MailCapture mail;
        gsOptEmailType = "M";
        QCOMPARE(StatusMail::Send({"XXX", "I", "s", "b", "NOADDR", "", "", ""}), MailOutcome::Sent);
        QCOMPARE(mail.sent.size(), 1);
        QCOMPARE(mail.sent.first().type, QString("M"));
        QCOMPARE(mail.sent.first().requestor, QString("NOADDR"));
        QVERIFY(spooled().isEmpty());
    }
};

QTEST_MAIN(tst_db_statusmail)
#include "tst_db_statusmail.moc"

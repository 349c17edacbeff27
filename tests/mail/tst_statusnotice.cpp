// The status-change notice's decision with a capturing sender: which sender
// gets the message, composed from which old status, and when the window's
// one notice is used up.
#include "mail/StatusNotice.h"

#include <QtTest>

using namespace StatusNotice;

// Runs the notice decision once per data row, with the services replaced by small lambdas. Each
// row sets the request's fields, Send() decides, and the captured mails show whether a message
// went out, by which sender type and from which old status it was composed. The new status is "I"
// in every row, so a row counts as a change or as unchanged purely by its oldStatus. Rows share
// nothing, because the request, the services and the list of sent mails are built anew each time.
class tst_statusnotice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matrix_data()
    {
        QTest::addColumn<QString>("pmp");
        QTest::addColumn<QString>("requestor");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("oldStatus");
        QTest::addColumn<bool>("saveOK");
        QTest::addColumn<bool>("alreadySent");
        QTest::addColumn<QString>("emailMan");
        QTest::addColumn<QString>("emailType");
        QTest::addColumn<QString>("sender");     // "" none
        QTest::addColumn<QString>("composedFrom");
        // Compared with Outcome::sent, which speaks for this one call.
        QTest::addColumn<bool>("usedUp");
        QTest::newRow("mail session") << "" << "JONES" << "" << "A" << true << false << "1" << "M" << "M" << "A" << true;
        QTest::newRow("smtp") << "" << "JONES" << "" << "A" << true << false << "1" << "S" << "S" << "A" << true;
        QTest::newRow("other e-mail type: nothing, not used up")
            << "" << "JONES" << "" << "A" << true << false << "1" << "X" << "" << "" << false;
        QTest::newRow("notices off") << "" << "JONES" << "" << "A" << true << false << "0" << "M" << "" << "" << false;
        QTest::newRow("PM request without requestor")
            << "PMP-1" << "" << "" << "A" << true << false << "1" << "M" << "" << "" << false;
        QTest::newRow("PM request with requestor")
            << "PMP-1" << "JONES" << "" << "A" << true << false << "1" << "S" << "S" << "A" << true;
        QTest::newRow("status unchanged: nothing, the notice is kept for a later change")
            << "" << "JONES" << "" << "I" << true << false << "1" << "M" << "" << "" << false;
        // With instance "WR" the old status is replaced by an empty one, so "I" to "I" still
        // counts as a change and the body reads ">I 42/7 JONES".
        QTest::newRow("web request: from no status, even unchanged")
            << "" << "JONES" << "WR" << "I" << true << false << "1" << "S" << "S" << "" << true;
        QTest::newRow("refused save: nothing") << "" << "JONES" << "" << "A" << false << false << "1" << "M" << "" << ""
                                               << false;
        // The notice was used before this call, yet usedUp is false: a call that sends nothing
        // reports nothing sent, so a caller must not overwrite its own flag with this result.
        QTest::newRow("once per window") << "" << "JONES" << "" << "A" << true << true << "1" << "M" << "" << "" << false;
    }
    void matrix()
    {
        QFETCH(QString, pmp);
        QFETCH(QString, requestor);
        QFETCH(QString, instance);
        QFETCH(QString, oldStatus);
        QFETCH(bool, saveOK);
        QFETCH(bool, alreadySent);
        QFETCH(QString, emailMan);
        QFETCH(QString, emailType);
        QFETCH(QString, sender);
        QFETCH(QString, composedFrom);
        QFETCH(bool, usedUp);

        QList<Mail> sent;
        Services s;
        // Packs its arguments into the text so that a swapped or lost one shows up: "A" to "I" for
        // JONES gives "A>I 42/7 JONES". Equal statuses give an empty text.
        s.message = [](const QString& o, const QString& n, const QString& wr, const QString& wo, const QString& req,
                       const QString&) { return o == n ? QString() : o + ">" + n + " " + wr + "/" + wo + " " + req; };
        s.address = [](const QString& em) { return em.toLower() + "@example.org"; };
        // Captures the list by reference, and the checks read it right after Send() returns, so
        // the mail has to be handed over during the call.
        s.send = [&](const Mail& m) { sent << m; };

        Request r;
        r.pmp = pmp;
        r.requestor = requestor;
        r.instance = instance;
        r.oldStatus = oldStatus;
        r.newStatus = "I";
        r.wrKey = "42";
        r.woText = "7";
        r.saveOK = saveOK;
        r.alreadySent = alreadySent;
        r.emailMan = emailMan;
        r.emailType = emailType;
        r.cc = "cc@example.org";
        // The notice passes this word through untouched, as the last check confirms; leaving such
        // entries out is up to whoever sends the mail.
        r.bcc = "Disabled";
        const Outcome out = Send(r, s);
        QCOMPARE(out.sent, usedUp);
        QCOMPARE(sent.size(), sender.isEmpty() ? 0 : 1);
        // Rows that expect no mail end here, after the count above has confirmed it.
        if (sent.isEmpty())
            return;
        const Mail& m = sent.first();
        QCOMPARE(m.type, sender);
        QCOMPARE(m.oldStatus, composedFrom);
        QCOMPARE(m.subject, QString("Status of work request#: 42"));
        QCOMPARE(m.body, composedFrom + ">I 42/7 " + requestor);
        QCOMPARE(m.to, requestor.toLower() + "@example.org");
        QCOMPARE(m.cc, QString("cc@example.org"));
        QCOMPARE(m.bcc, QString("Disabled"));
    }
};

QTEST_MAIN(tst_statusnotice)
#include "tst_statusnotice.moc"

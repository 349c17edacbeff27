// Delivery: one send to the loopback SMTP server checked by what arrived, the
// server's refusals and a silent server, and the spool folder.
#include "platform/mailtransport.h"
#include "tests/mail/SmtpTestServer.h"

#include <QtTest>

using namespace platform::mail;

// Each test sets up a fresh SmtpComponent, calls Send() and checks the outcome from both ends. On
// the caller's side that is the return value (0 means failure) with ErrorCode() and
// ErrorDescription(); on the far side it is what the loopback server recorded or what landed in
// the spool folder. The network tests start from component() and add their own recipients, while
// the spool test builds its component by hand and is the one user of spoolDir.
class TestMailTransport : public QObject {
    Q_OBJECT
    QTemporaryDir spoolDir;

    // Gives sender, subject and time-out but no recipients and no body, so a caller must add at
    // least a recipient before Send(). The port goes in as text because SetPort() takes a string.
    SmtpComponent component(quint16 port)
    {
        SmtpComponent c;
        c.SetServerName(QStringLiteral("127.0.0.1"));
        c.SetPort(QString::number(port));
        c.SetFromAddress(QStringLiteral("dispatch@example.org"));
        c.SetFromName(QStringLiteral("dispatch@example.org"));
        c.SetSubject(QStringLiteral("Status of work request#: 512"));
        c.SetTimeout(5);
        return c;
    }

private slots:
    void sendsToTheLoopbackServer()
    {
        mailtest::SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpComponent c = component(server.port());
        c.AddTo("req@example.org", "req@example.org");
        c.AddTo("second@example.org", "second@example.org");
        c.AddCc("cc@example.org", "cc@example.org");
        c.AddBcc("bcc@example.org", "bcc@example.org");
        // In SMTP a line holding a single dot ends the message data, so the second line here
        // arrives whole only if the client doubles the dot. The bare line feeds also have to turn
        // into CR LF on the way, and the unfinished last line gains one.
        c.SetBody(QStringLiteral("Request 512 is completed.\n.\nA line with a dot alone, then the end."));
        QVERIFY2(c.Send() != 0, qPrintable(c.ErrorDescription()));

        const QList<mailtest::Delivered> got = server.messages();
        QCOMPARE(got.size(), 1);
        const mailtest::Delivered& m = got.first();
        QCOMPARE(m.mailFrom, QString("dispatch@example.org"));
        // The envelope carries every recipient, in the order To, Cc, Bcc, although the blind copy
        // must not show in the headers checked below.
        QCOMPARE(m.rcptTo, QStringList({"req@example.org", "second@example.org", "cc@example.org", "bcc@example.org"}));
        QCOMPARE(m.header("To"), QString("req@example.org, second@example.org"));
        QCOMPARE(m.header("Cc"), QString("cc@example.org"));
        // A null QString compares equal to an empty one, so this holds however header() reports a
        // missing header.
        QCOMPARE(m.header("Bcc"), QString());
        QCOMPARE(m.header("Subject"), QString("Status of work request#: 512"));
        QVERIFY(!m.header("Date").isEmpty());
        QVERIFY(m.header("Message-ID").endsWith("@example.org>"));
        // The lone dot survives the transfer instead of ending the message early.
        QCOMPARE(m.body(), QByteArray("Request 512 is completed.\r\n.\r\nA line with a dot alone, then the end.\r\n"));
        // A proper blank line is CR LF CR LF, which never puts two line feeds side by side;
        // finding such a pair would mean a bare line feed got through.
        QVERIFY(!m.raw.contains("\n\n"));
    }

    void rejectedRecipientSendsNothing()
    {
        mailtest::SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpComponent c = component(server.port());
        c.AddTo("req@example.org", "req@example.org");
        // The good To address comes first, so the refusal falls on a later recipient and the test
        // shows that one bad address stops the whole message.
        c.AddCc("reject.me@example.org", "reject.me@example.org");
        c.SetBody("x");
        QCOMPARE(c.Send(), qint16(0));
        QVERIFY2(c.ErrorDescription().contains("Recipient address rejected"), qPrintable(c.ErrorDescription()));
        // Here the code is the server's own SMTP reply; when no reply comes, as in the next test,
        // it is a number from the transport instead.
        QCOMPARE(c.ErrorCode(), QString("550"));
        QCOMPARE(server.messages().size(), 0);   // not sent to the others either
    }

    void refusedConnectionAndSilentServer()
    {
        const quint16 closed = mailtest::freeLoopbackPort();
        SmtpComponent c = component(closed);
        c.AddTo("req@example.org", "req@example.org");
        QCOMPARE(c.Send(), qint16(0));
        QVERIFY2(c.ErrorDescription().startsWith("127.0.0.1:" + QString::number(closed)), qPrintable(c.ErrorDescription()));
        QCOMPARE(c.ErrorCode(), QString::number(7));   // could not connect

        // A server that accepts the connection but never greets: the time-out ends it.
        mailtest::SilentListener silent;
        QVERIFY(silent.listen());
        SmtpComponent s = component(silent.port());
        // Overrides the 5 set by component() to keep the wait short; the ten-second ceiling below
        // leaves room for a slow machine.
        s.SetTimeout(1);
        s.AddTo("req@example.org", "req@example.org");
        QElapsedTimer t;
        t.start();
        QCOMPARE(s.Send(), qint16(0));
        QVERIFY(t.elapsed() < 10000);
        QCOMPARE(s.ErrorCode(), QString::number(28));   // timed out
    }

    void unusableAddressesNeverReachTheServer_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        // Passed on unchanged, the text after the line feed would reach the server as a command
        // line of its own, so Send() has to refuse the address.
        QTest::newRow("line feed") << "a@example.org\nRCPT TO:<x@evil.example>" << "line break";
        QTest::newRow("no at") << "pmorgan" << "\"@\"";
    }
    void unusableAddressesNeverReachTheServer()
    {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        mailtest::SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpComponent c = component(server.port());
        // The valid recipient shows that one unusable blind copy holds back the whole message.
        c.AddTo("ok@example.org", "ok@example.org");
        c.AddBcc(address, address);
        QCOMPARE(c.Send(), qint16(0));
        QVERIFY2(c.ErrorDescription().contains(reason), qPrintable(c.ErrorDescription()));
        QCOMPARE(server.messages().size(), 0);
    }

    void spoolsWithoutServer()
    {
        SmtpComponent c;
        c.SetServerName("");
        c.SetFromAddress("dispatch@example.org");
        c.SetSubject("Status of work request#: 7");
        c.AddTo("req@example.org", "req@example.org");
        c.AddBcc("bcc@example.org", "bcc@example.org");
        c.SetBody("one\ntwo");
        // The folder does not exist yet under spoolDir, so Send() has to create it; the single
        // entry counted below also rules out leftover temporary files.
        c.SetSpoolFolder(spoolDir.filePath("out"));
        QVERIFY2(c.Send() != 0, qPrintable(c.ErrorDescription()));
        const QString file = c.Result().spooledFile;
        QVERIFY(file.endsWith(".eml"));
        QCOMPARE(QDir(spoolDir.filePath("out")).entryList(QDir::Files).size(), 1);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        // Name and address are the same text here, and the header then shows the bare address
        // without a bracketed form.
        QVERIFY(data.contains("To: req@example.org\r\n"));
        QVERIFY(data.contains("Bcc: bcc@example.org\r\n"));   // the kept copy names every recipient
        QVERIFY(data.endsWith("\r\n\r\none\r\ntwo\r\n"));
        // Masks out all but the two read bits, so the file may be readable by its owner but not by
        // group or others.
        QCOMPARE(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestMailTransport)
#include "tst_mailtransport.moc"

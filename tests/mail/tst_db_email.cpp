// Status e-mail on a project database (SQLite, and PostgreSQL when the test
// server runs): the status table saved and loaded, the template codes against
// a WR row, the address prompt, and the senders end to end through the
// loopback SMTP server, the spool folder and the mail session.
#include "core/clsDB.h"
#include "core/frmAddEmailDialog.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "mail/StatusMail.h"
#include "mail/frmEmail.h"
#include "mail/frmEmailSMTP.h"
#include "mail/modEmail.h"
#include "platform/regional.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/mail/SmtpTestServer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include "widgets/ToolBarHost.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include "widgets/SpreadGrid.h"
#include "tests/support/ProgramState.h"
#include <QTextEdit>
#include <QtTest>

using namespace testsupport;

namespace {

// One row of expansions(): message is the template, wr the request whose codes are filled in, and
// date the caller's date for (CURDATE). The placeholders in expected are replaced only when the
// row runs, after the expansion.
struct Expansion {
    const char* name;
    QString message;
    QString wr;
    QString date;
    QString expected;     // "{today}" stands for today as MM/DD/YYYY, "{done}" for the completion date
    int warnings;         // "Invalid Field." boxes
};

// seed() writes requests 512 and 513 only, so this id finds no WR row.
const QString kNoRow = QStringLiteral("999999");

// A fixed pattern, unlike the completion date, which the tests compare in the short format of
// platform::formatShortDate.
QString todayMmDdYyyy() { return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")); }

// Counts the boxes whose text contains part. An empty part is contained in every text, so
// countBoxes(boxes, "") is the number of all boxes.
int countBoxes(const ScriptedPresenter& boxes, const QString& part)
{
    int n = 0;
    for (const QString& t : boxes.texts())
        n += t.contains(part) ? 1 : 0;
    return n;
}

// Returns the texts of the .eml files in order of file name, which need not be the order of
// sending. A file that cannot be opened is left out, so a size check on the result fails rather
// than reading an empty message.
QStringList spooled(const QString& folder)
{
    QStringList out;
    for (const QFileInfo& fi : QDir(folder).entryInfoList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly))
            out << QString::fromUtf8(f.readAll());
    }
    return out;
}

// The header lines of a spooled message by name ("To", "Cc", ...), each as it
// stands after the colon; only the header block, never the Message-ID's text
// or the body.
QMap<QString, QString> headersOf(const QString& message)
{
    QMap<QString, QString> out;
    // Section 0 is the text before the first blank line, so a colon in the body cannot pass for a
    // header.
    for (const QString& line : message.section(QStringLiteral("\r\n\r\n"), 0, 0).split(QStringLiteral("\r\n"))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // A line without a colon, or with nothing before it, is no header. Of two headers with the
        // same name the later one replaces the earlier.
        if (colon > 0)
            out.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return out;
}

// Removes files of any name directly in the folder, but no subfolders. init() relies on it so that
// the file counts of a test start at zero.
void clearFolder(const QString& folder)
{
    for (const QString& n : QDir(folder).entryList(QDir::Files))
        QFile::remove(QDir(folder).filePath(n));
}

} // namespace

// QTest::addColumn and QFETCH pass an Expansion through QVariant, which needs the type declared to
// the meta-type system. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(Expansion)

class TestDbEmail : public QObject {
    Q_OBJECT
    TestEnvironment env;
    dbsupport::StatusRecorder status;
    // Catches the message boxes: the tests read their texts afterwards, and an answer for a
    // question is queued with answer() before the click that raises it.
    ScriptedPresenter boxes;
    EndProgramTrap trap;
    // The folder that mail without an SMTP server is written to; it is removed together with the
    // test object.
    QTemporaryDir spool;

    // Puts the rows behind the notices into a known state. The deletes come first, so that it can
    // run again for each data row and on a database that keeps its rows between runs. E7 has an
    // address, NOADDR has none and may be asked for one, and SKIP has none and is marked not to be
    // asked.
    void seed()
    {
        dbsupport::exec("delete from wr where wr_id in (512, 513)");
        dbsupport::exec("delete from em where em_id in ('E7', 'NOADDR', 'O''BRIEN', 'SKIP')");
        dbsupport::exec("insert into em (em_id, email, add_email_diag) values ('E7', 'e7@example.org', 0)");
        dbsupport::exec("insert into em (em_id, add_email_diag) values ('NOADDR', 0)");
        dbsupport::exec("insert into em (em_id, add_email_diag) values ('SKIP', 1)");
        // Each odd value serves a case of expansions(): a code inside the description, a location
        // that holds its own code, an apostrophe in cf_notes and an empty option1.
        dbsupport::exec("insert into wr (wr_id, wo_id, requestor, description, date_completed, bl_id, location, "
                        "cf_notes, option1) values (512, 77, 'E7', " + dbsupport::quoted("Tap at (~bl_id) in O'Brien's office")
                        + ", '2026-12-20', 'HQ', 'ABCDEFGH(~location)', 'It''s fixed', '')");
        // No completion date here, so (COMDATE) must expand to nothing for 513.
        dbsupport::exec("insert into wr (wr_id, requestor, description) values (513, 'NOADDR', 'No date')");
    }

    // Sets up the SMTP sender with one Cc and one Bcc address. An empty server makes the notices
    // go to the spool folder. The port is stored as a signed 16-bit number, which
    // freeLoopbackPort() respects by staying below 32768.
    void mailOptions(const QString& server, quint16 port)
    {
        gsOptEmailType = "S";
        gsOptEmailMgr = "1";
        gsOptEmailEdit = "0";
        gsOptEmailCC = "cc@example.org";
        gsOptEmailBCC = "bcc@example.org";
        gsOptSmtpServer = server;
        giOptSmtpPort = qint16(port);
        gsUserEmail = "dispatch@example.org";
    }

    // A status notice as a caller sends it: the message of the change, the
    // requestor's address, the Cc and Bcc options, through the sender of the
    // e-mail type.
    MailOutcome notice(const QString& wr, const QString& requestor)
    {
        // The body is expanded first, from the template of "Com", and then handed to the notice.
        // The empty last argument makes (CURDATE) today's date.
        const QString body = modEmail::GetStatusMessage("I", "Com", wr, "77", requestor, "");
        return StatusMail::Send(StatusMail::Notice("I", "Com", wr, body, requestor));
    }

private slots:
    void initTestCase()
    {
        testsupport::ResetProgramState();
        gsAppTitle = "Tavrin ";
        gsRegKey = "Software\\Halvern\\Tavrin";
        // Set once for all tests and before any mail is sent; init() empties the folder but keeps
        // the path.
        qputenv("TAVRIN_MAIL_SPOOL", spool.path().toUtf8());
    }
    // Runs before every test function and every data row. Options, mail state and e-mail state are
    // globals of the program, so what one test leaves in them would otherwise decide the next one.
    void init()
    {
        boxes.clear();
        modTavrin::ResetOptions();
        modTavrin::ResetMailGlobals();
        modEmail::ResetEmailGlobals();
        gbDemoMode = false;
        clearFolder(spool.path());
        // mailSessionLogonAndSend() writes "Cancel" here, which makes the sign-on fail; an empty
        // value lets it succeed.
        modRegfunctions::SetRegValue(gsRegKey + "\\Mail", "Logon", "");
    }
    void cleanupTestCase() { dbsupport::closeAll(); }

    void statusTableSavedAndLoaded_data() { dbsupport::engineColumn(); }
    // Takes three statuses through load, edit, save and reload: one enabled, one whose switch is
    // NULL, and one whose id holds an apostrophe that the SQL of the save must quote.
    void statusTableSavedAndLoaded()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        dbsupport::exec("delete from TVN_STATUS");
        dbsupport::exec("insert into TVN_STATUS (status_id, description, enable_email, default_message) "
                        "values ('Com', 'Completed', 1, 'Done: (WR#)')");
        dbsupport::exec("insert into TVN_STATUS (status_id, description, enable_email) values ('I', 'Issued', NULL)");
        dbsupport::exec("insert into TVN_STATUS (status_id, description, enable_email) values ('O''K', 'Quoted', 0)");
        TRY_LOAD(modEmail::LoadEmailOptions());
        QCOMPARE(gaStatusEmail.size(), 3);

        auto* editor = new frmEmail;
        editor->show();
        // Tick "I", give it a message with an apostrophe and a line break, move on, OK.
        const QString message = QString("It's issued:\n") + QString(1200, QLatin1Char('x'));
        // The first row is "Com", so one Down reaches "I", and Space turns its switch from NULL to
        // 1.
        QTest::keyClick(editor->spdEmail, Qt::Key_Down);
        QTest::keyClick(editor->spdEmail, Qt::Key_Space);
        // The message has 13 + 1200 = 1213 characters before the cut. The same left() is applied
        // to the expected value after the reload, so both sides have the same length.
        editor->txtDefMess->setPlainText(message.left(frmEmail::kMaxMessage));
        // Leaving the row must not lose the text. The grid cell holds only kGridText characters of
        // it, while the reload below expects the message up to kMaxMessage, so the save may not
        // take the message from the cell.
        QTest::keyClick(editor->spdEmail, Qt::Key_Down);
        QCOMPARE(editor->spdEmail->Text(4, 2).size(), frmEmail::kGridText);
        editor->cmdOK->click();

        // The result has one line per status with its fields joined by "|", which is the form the
        // two checks below look for.
        const QString rows = dbsupport::current()->query(
            "select status_id, enable_email, default_message from TVN_STATUS order by status_id").join("\n");
        QVERIFY2(rows.contains("Com|1|Done: (WR#)"), qPrintable(rows));
        QVERIFY2(rows.contains("O'K|0|"), qPrintable(rows));   // untouched rows are written too
        QCOMPARE(dbsupport::current()->value("select enable_email from TVN_STATUS where status_id = 'I'"), QString("1"));

        // Emptied first, so that the values compared next can only come from the table and not
        // from what the editor left in memory.
        gaStatusEmail.clear();
        TRY_LOAD(modEmail::LoadEmailOptions());   // the next project open
        QCOMPARE(gaStatusEmail[1].enableEmail, qint16(1));
        QCOMPARE(gaStatusEmail[1].default_message, message.left(frmEmail::kMaxMessage));
        QCOMPARE(countBoxes(boxes, ""), 0);
    }

    // The server refuses the commit of the editor's rows: without a look at
    // the commit's result OK closed the editor as if saved and nobody knew.
    void statusTableRefusedCommit()
    {
        // The test needs a deferred constraint trigger written in plpgsql, which only PostgreSQL
        // offers here.
        if (!dbsupport::useEngine("PGSQL"))
            return;
        dbsupport::exec("delete from TVN_STATUS");
        dbsupport::exec("insert into TVN_STATUS (status_id, description, enable_email) values ('I', 'Issued', 0)");
        dbsupport::exec("create or replace function tst_refuse() returns trigger as $$ begin raise exception "
                        "'refused at commit'; end $$ language plpgsql");
        // Being deferred, the trigger lets the UPDATE itself succeed and raises its exception at
        // COMMIT. An immediate trigger would fail the statement and never reach the check of the
        // commit.
        dbsupport::exec("create constraint trigger tst_refuse_status after update on TVN_STATUS deferrable initially "
                        "deferred for each row execute function tst_refuse()");
        TRY_LOAD(modEmail::LoadEmailOptions());
        auto* editor = new frmEmail;
        editor->show();
        // "I" is the only row and already current, so Space alone changes its switch from 0 to 1.
        QTest::keyClick(editor->spdEmail, Qt::Key_Space);
        editor->cmdOK->click();
        // Dropped before the checks, because a failing QCOMPARE returns from the function at once
        // and would leave the trigger to break later saves on this database. The function
        // tst_refuse may stay, since it is created with "or replace".
        dbsupport::exec("drop trigger tst_refuse_status on TVN_STATUS");
        QCOMPARE(countBoxes(boxes, "The e-mail status codes and messages could not be saved."), 1);
        QVERIFY2(boxes.last().text.contains("refused at commit"), qPrintable(boxes.last().text));
        // Read from the table: the refused commit must leave the old 0 and not the ticked 1.
        QCOMPARE(dbsupport::current()->value("select enable_email from TVN_STATUS where status_id = 'I'"), QString("0"));
    }

    void expansions_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Expansion>("c");
        // The description is expanded once more after it is inserted: (DESC) brings in "Tap at
        // (~bl_id) in O'Brien's office", and its code then becomes HQ. The value of a (~column)
        // code is not: (~location) gives "ABCDEFGH(~location)" and stays so.
        const QList<Expansion> cases = {
            {"caller's codes", "Request (WR#) of (REQUESTOR), order (WO#), (CURDATE)", "512", "D",
             "Request 512 of O'BRIEN, order 77, D", 0},
            {"every occurrence, exact case", "(WR#)/(WR#)/(wr#)", "512", "D", "512/512/(wr#)", 0},
            {"date loses apostrophes", "(CURDATE)", "512", "12/26/'26", "12/26/26", 0},
            {"empty date is today", "(CURDATE)", "512", "", "{today}", 0},
            {"completion date", "done (COMDATE).", "512", "D", "done {done}.", 0},
            {"no completion date", "done (COMDATE).", "513", "D", "done .", 0},
            {"description keeps apostrophes, its codes expand", "(DESC)", "512", "D", "Tap at HQ in O'Brien's office", 0},
            {"field loses apostrophes", "(~cf_notes)", "512", "D", "Its fixed", 0},
            {"empty name is the first column", "#(~)", "512", "D", "#512", 0},
            {"unknown column warns and vanishes", "a(~no_such_col)b", "512", "D", "ab", 1},
            {"unclosed code stays", "x (~bl_id) y (~location", "512", "D", "x HQ y (~location", 0},
            // Without resuming after the inserted value this never ends.
            {"value holding its own code", "(~location)!", "512", "D", "ABCDEFGH(~location)!", 0},
            {"empty value followed by a code", "(~option1)(~bl_id)", "512", "D", "HQ", 0},
            {"no such request", "[(~bl_id)]", kNoRow, "D", "[]", 3},
            {"request id that is no number", "[(~bl_id)(DESC)]", "512 or 1=1", "D", "[]", 0},
        };
        // Crosses the engines with the cases. The engine leads the row name, so that the same case
        // on two engines stays distinct.
        for (const QString& e : dbsupport::engines())
            for (const Expansion& c : cases)
                QTest::newRow(qPrintable(e + ": " + c.name)) << e << c;
    }
    void expansions()
    {
        QFETCH(QString, engine);
        QFETCH(Expansion, c);
        if (!dbsupport::useEngine(engine))
            return;
        seed();
        // This requestor has no EM row. The apostrophe must come through (REQUESTOR) unchanged,
        // whereas a date or a field value loses it.
        const QString requestor = QStringLiteral("O'BRIEN");
        QString got;
        TRY_LOAD(got = modEmail::ExpandMessageCodes(c.message, c.wr, "77", requestor, c.date));
        QString expected = c.expected;
        expected.replace("{today}", todayMmDdYyyy());
        // The date is the date_completed that seed() writes for request 512; the two must be
        // changed together.
        expected.replace("{done}", platform::formatShortDate(QDate(2026, 12, 20)));
        QCOMPARE(got, expected);
        // The count is checked for cases without warnings too, so an unexpected box fails the row
        // even when the text is right.
        QCOMPARE(countBoxes(boxes, "Invalid Field."), c.warnings);
    }

    void statusMessages_data()
    {
        QTest::addColumn<QString>("oldStatus");
        QTest::addColumn<QString>("newStatus");
        QTest::addColumn<QString>("expected");
        // The only row that expects a text: the status changes, its switch is 1 and its template
        // is not empty. Each row below breaks one condition and must give an empty message.
        QTest::newRow("enabled") << "I" << "Com" << "Request 512 completed";
        QTest::newRow("same status") << "Com" << "Com" << "";
        QTest::newRow("switch 0") << "I" << "Can" << "";
        QTest::newRow("switch 2") << "I" << "S" << "";
        QTest::newRow("empty template") << "I" << "A" << "";
        // Status ids are compared with their letter case, so "COM" does not find "Com".
        QTest::newRow("other letter case") << "I" << "COM" << "";
        QTest::newRow("unknown") << "I" << "Zzz" << "";
    }
    void statusMessages()
    {
        QFETCH(QString, oldStatus);
        QFETCH(QString, newStatus);
        QFETCH(QString, expected);
        if (!dbsupport::useEngine("SQLITE"))
            return;
        seed();
        // Fills the loaded list directly, without TVN_STATUS. The order is switch, status id,
        // description, template. "Stopped" has the switch 2, which must not count as enabled
        // although it is not zero.
        gaStatusEmail = {{1, "A", "Approved", ""},
                         {1, "Com", "Completed", "Request (WR#) completed"},
                         {0, "Can", "Cancelled", "Cancelled (WR#)"},
                         {2, "S", "Stopped", "Stopped (WR#)"}};
        QCOMPARE(modEmail::GetStatusMessage(oldStatus, newStatus, "512", "77", "E7", "D"), expected);
    }

    void addressPrompt_data() { dbsupport::engineColumn(); }
    // The blocks build on each other: the first answer marks NOADDR as not to be asked again,
    // which the call after it relies on, and the flag is then cleared for the blocks that follow.
    void addressPrompt()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seed();
        gsOptEmailMgr = "1";
        {
            // The handler must be registered before the call, because PromptForEmail returns only
            // after the dialog has closed. done() then proves that the dialog really came up.
            ModalAnswers answers;
            answers.on<frmAddEmailDialog>([](frmAddEmailDialog* d) {
                QCOMPARE(d->lblReq->text(), QString("NOADDR"));
                typeInto(d->txtReqEmail, "  new@example.org  ");
                d->chkShowAddDiag->setChecked(true);
                d->cmdOK->click();
            });
            // The prompt returns the text as typed, spaces included. The trimming belongs to the
            // notice path, which smtpNoticesEndToEnd() checks on the stored address.
            QCOMPARE(modTavrin::PromptForEmail("NOADDR"), QString("  new@example.org  "));
            QVERIFY(answers.done());
            QCOMPARE(dbsupport::current()->value("select add_email_diag from em where em_id = 'NOADDR'"), QString("1"));
        }
        // Marked not to be asked again, or the option off: no dialog.
        QCOMPARE(modTavrin::PromptForEmail("NOADDR"), QString());
        // With the flag cleared, only the option set to "0" can be the reason that the next call
        // asks nothing.
        dbsupport::exec("update em set add_email_diag = 0 where em_id = 'NOADDR'");
        gsOptEmailMgr = "0";
        QCOMPARE(modTavrin::PromptForEmail("NOADDR"), QString());
        gsOptEmailMgr = "1";
        {
            // The close box answers empty and writes nothing, even after an earlier answer.
            gsAddEmailResult = "earlier@example.org";
            ModalAnswers answers;
            answers.on<frmAddEmailDialog>([](frmAddEmailDialog* d) {
                typeInto(d->txtReqEmail, "typed@example.org");
                // close() stands for the close box. Neither the typed text nor the earlier answer
                // left in gsAddEmailResult may come back from the call.
                d->close();
            });
            QCOMPARE(modTavrin::PromptForEmail("NOADDR"), QString());
            QVERIFY(answers.done());
        }
        {
            // An employee id with no EM row: the read warns, the dialog still comes.
            ModalAnswers answers;
            answers.on<frmAddEmailDialog>([](frmAddEmailDialog* d) {
                typeInto(d->txtReqEmail, "ghost@example.org");
                d->cmdOK->click();
            });
            // The id has an apostrophe as well, so the reads for the missing row must quote it.
            QCOMPARE(modTavrin::PromptForEmail("NO'BODY"), QString("ghost@example.org"));
            QVERIFY(answers.done());
            // The boxes are not cleared within this test, so a count of one also shows that the
            // earlier prompts raised no such warning.
            QCOMPARE(countBoxes(boxes, "Invalid Field."), 1);
        }
    }

    // Sends through one running server, so the message counts add up: 1 after the plain notice, 2
    // after the edited one, 3 after the prompted address, still 3 after the refusal and 4 after
    // the disabled copies.
    void smtpNoticesEndToEnd()
    {
        if (!dbsupport::useEngine("SQLITE"))
            return;
        seed();
        // A local object, so its destructor ends the Python process even when a failed check
        // leaves the function early.
        mailtest::SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        mailOptions("127.0.0.1", server.port());
        gaStatusEmail = {{1, "Com", "Completed", "Request (WR#) is done.\n(DESC)\nCompleted (COMDATE)."}};

        const MailOutcome first = notice("512", "E7");
        // Checked before the outcome, so that a failure prints the text of the box and not just
        // the wrong result.
        QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join("\n")));
        QCOMPARE(first, MailOutcome::Sent);
        QList<mailtest::Delivered> got = server.messages();
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].header("Subject"), QString("Status of work request#: 512"));
        QCOMPARE(got[0].header("To"), QString("e7@example.org"));
        QCOMPARE(got[0].header("Cc"), QString("cc@example.org"));
        // The envelope holds all three recipients in the order To, Cc, Bcc. This is where the Bcc
        // address shows, besides the To and Cc checked in the headers.
        QCOMPARE(got[0].rcptTo, QStringList({"e7@example.org", "cc@example.org", "bcc@example.org"}));
        QCOMPARE(got[0].mailFrom, QString("dispatch@example.org"));
        // The "\n" of the template must arrive as CRLF, and the body must end with one. (DESC)
        // shows the nested code at work, with (~bl_id) turned into HQ.
        QCOMPARE(got[0].body(), ("Request 512 is done.\r\nTap at HQ in O'Brien's office\r\nCompleted "
                                 + platform::formatShortDate(QDate(2026, 12, 20)) + ".\r\n").toUtf8());

        // EMAIL_EDIT "1": the window shows the notice first; Send sends it.
        gsOptEmailEdit = "1";
        {
            ModalAnswers answers;
            answers.on<frmEmailSMTP>([](frmEmailSMTP* w) {
                QCOMPARE(w->txtTo->text(), QString("e7@example.org"));
                QCOMPARE(w->txtCC->text(), QString("cc@example.org"));
                QCOMPARE(w->txtBcc->text(), QString("bcc@example.org"));
                QCOMPARE(w->txtSubject->text(), QString("Status of work request#: 512"));
                w->rtbBody->setPlainText("Edited before sending");
                // Send takes what the window holds at that moment, so the body set just before
                // replaces the expanded template.
                w->atbEmail->Click("ID_Send");
            });
            QCOMPARE(notice("512", "E7"), MailOutcome::Sent);
            QVERIFY(answers.done());
        }
        got = server.messages();
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[1].body(), QByteArray("Edited before sending\r\n"));
        gsOptEmailEdit = "0";

        // A requestor without an address: asked, stored trimmed, sent to it.
        {
            ModalAnswers answers;
            answers.on<frmAddEmailDialog>([](frmAddEmailDialog* d) {
                typeInto(d->txtReqEmail, "  noaddr@example.org ");
                d->cmdOK->click();
            });
            QCOMPARE(notice("513", "NOADDR"), MailOutcome::Sent);
            QVERIFY(answers.done());
        }
        // Typed with spaces around it, stored without them.
        QCOMPARE(dbsupport::current()->value("select email from em where em_id = 'NOADDR'"), QString("noaddr@example.org"));
        got = server.messages();
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[2].rcptTo.first(), QString("noaddr@example.org"));

        // A recipient the server refuses: one box with its answer, nothing sent.
        gsOptEmailCC = "reject@example.org";
        boxes.clear();
        QCOMPARE(notice("512", "E7"), MailOutcome::Failed);
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.last().text.contains("An error occured when trying to send the email."));
        QVERIFY2(boxes.last().text.contains("550"), qPrintable(boxes.last().text));
        QCOMPARE(server.messages().size(), 3);

        // "Disabled" Cc and Bcc add no recipient.
        gsOptEmailCC = "Disabled";
        gsOptEmailBCC = "x@example.org;Disabled";
        QCOMPARE(notice("512", "E7"), MailOutcome::Sent);
        // value(3) is the fourth message. If it were missing, value() gives an empty one and the
        // comparison fails, where an index would run past the end.
        QCOMPARE(server.messages().value(3).rcptTo, QStringList({"e7@example.org"}));
        server.stop();

        // A server that refuses the connection: the box names the server.
        boxes.clear();
        // port() still returns the old number after stop(), but nothing listens there any more, so
        // the connection is refused and the box can be checked for that very address.
        QCOMPARE(notice("512", "E7"), MailOutcome::Failed);
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY2(boxes.last().text.contains("127.0.0.1:" + QString::number(server.port())), qPrintable(boxes.last().text));
    }

    void smtpRefusalsAndSpool()
    {
        if (!dbsupport::useEngine("SQLITE"))
            return;
        seed();
        // An empty server name sends the notices to the spool folder, so this test needs no SMTP
        // process.
        mailOptions("", 0);
        gaStatusEmail = {{1, "Com", "Completed", "Request (WR#) is done."}};

        // No server: the notice lands as one file in the spool folder.
        QCOMPARE(notice("512", "E7"), MailOutcome::Sent);
        QStringList files = spooled(spool.path());
        QCOMPARE(files.size(), 1);
        QVERIFY(files[0].contains("Subject: Status of work request#: 512\r\n"));
        // The spool file has no envelope beside it, and the Bcc recipient stands in a header line
        // of its own.
        QVERIFY(files[0].contains("Bcc: bcc@example.org\r\n"));
        QVERIFY(files[0].endsWith("\r\n\r\nRequest 512 is done.\r\n"));

        gbDemoMode = true;
        // Refused means that mail is barred in this run. NotSent stands for a notice without an
        // address or one the user cancelled, and Failed for a send that was tried and went wrong.
        QCOMPARE(notice("512", "E7"), MailOutcome::Refused);
        QCOMPARE(boxes.last().text, QString("Sorry.  You cannot send an e-mail in public demo mode.\r\r"));
        gbDemoMode = false;

        boxes.clear();
        // The requestor is a single blank, which counts as none even though a To address is given.
        QCOMPARE(modEmail::SendSmtpMail("I", "Com", "s", "b", " ", "e7@example.org", "", "", 0), MailOutcome::NotSent);
        QVERIFY(boxes.last().text.startsWith("Attempting to send an e-Mail for this work requests, but there is no "
                                             "Requestor for this work request."));
        // Marked not to be asked: nothing sent, nothing said.
        boxes.clear();
        QCOMPARE(notice("512", "SKIP"), MailOutcome::NotSent);
        QCOMPARE(boxes.shown.size(), 0);
        // An address typed without "@" is not stored and nothing goes out.
        {
            ModalAnswers answers;
            answers.on<frmAddEmailDialog>([](frmAddEmailDialog* d) {
                typeInto(d->txtReqEmail, "noaddr");
                d->cmdOK->click();
            });
            // The dialog accepts the text; it is the notice that rejects it, with one box, and
            // leaves the address in EM empty.
            QCOMPARE(notice("513", "NOADDR"), MailOutcome::NotSent);
            QVERIFY(answers.done());
        }
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.last().text.contains("\"@\""));
        QCOMPARE(dbsupport::current()->value("select email from em where em_id = 'NOADDR'"), QString());
        // "Do not ask again" with no address: stored, nothing sent.
        {
            ModalAnswers answers;
            answers.on<frmAddEmailDialog>([](frmAddEmailDialog* d) {
                d->chkShowAddDiag->setChecked(true);
                d->cmdOK->click();
            });
            QCOMPARE(notice("513", "NOADDR"), MailOutcome::NotSent);
            QVERIFY(answers.done());
        }
        // From here on NOADDR is marked like SKIP, so a further notice to it would bring no
        // dialog.
        QCOMPARE(dbsupport::current()->value("select add_email_diag from em where em_id = 'NOADDR'"), QString("1"));

        // The blank window of Send E-mail: shown although EMAIL_EDIT is "0", empty, no prompt.
        {
            ModalAnswers answers;
            answers.on<frmEmailSMTP>([](frmEmailSMTP* w) {
                QVERIFY(w->txtTo->text().isEmpty() && w->txtCC->text().isEmpty() && w->txtSubject->text().isEmpty());
                // The sender is filled in even for the blank window; only the recipients and the
                // subject start empty.
                QCOMPARE(w->m_From, QString("dispatch@example.org"));
                w->close();
            });
            QCOMPARE(modEmail::ComposeBlankMessage(), MailOutcome::NotSent);
            QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        }
        // EMAIL_EDIT "1": the filled window; Cancel answered Yes sends nothing.
        gsOptEmailEdit = "1";
        {
            ModalAnswers answers;
            answers.on<frmEmailSMTP>([this](frmEmailSMTP* w) {
                QCOMPARE(w->txtTo->text(), QString("e7@example.org"));
                // Queued before the click, because Cancel asks its question while Click() is still
                // running.
                boxes.answer(platform::IDYES);
                w->atbEmail->Click("ID_Cancel");
            });
            QCOMPARE(notice("512", "E7"), MailOutcome::NotSent);
            QVERIFY(answers.done());
        }
        // Still the one file of the first notice: none of the refused, unanswered or cancelled
        // messages since then has left another.
        QCOMPARE(spooled(spool.path()).size(), 1);
    }

    // Follows the mail session through one run: a cancelled sign-on, a fresh one, sends with and
    // without the window, refusals, and a send with no sign-on. The steps share the global session
    // state, so their order matters.
    void mailSessionLogonAndSend()
    {
        if (!dbsupport::useEngine("SQLITE"))
            return;
        seed();
        mailOptions("", 0);
        gsOptEmailType = "M";
        gsOptEmailFenrow = "1";
        gsOptEmailEdit = "1";

        // This value makes the sign-on behave as if the user had cancelled it, without a window to
        // answer.
        modRegfunctions::SetRegValue(gsRegKey + "\\Mail", "Logon", "Cancel");
        platform::mail::MapiSession session;
        modTavrin::MapiLogon(session);
        QCOMPARE(status.last(), QString("Logging on to e-mail server."));
        QCOMPARE(boxes.texts(), QStringList({"User cancelled Login to e-mail server.  All e-mail messages will be "
                                             "disabled.\r\r"}));
        // Zero stands for no session; a successful sign-on gives another value, as checked further
        // down.
        QCOMPARE(glMapiSessionID, 0);
        // The options keep their values (an Options save stores them as they were) ...
        QCOMPARE(gsOptEmailMgr, QString("1"));
        QCOMPARE(gsOptEmailFenrow, QString("1"));
        QCOMPARE(gsOptEmailEdit, QString("1"));
        // ... and yet no mail goes out in this run.
        platform::mail::MapiMessages msgs;
        QCOMPARE(modTavrinCommon::SendMapiMail(msgs, "I", "Com", "s", "b", "E7", "e7@example.org", "", ""),
                 MailOutcome::Refused);
        // The same refusal must hold by way of the notice, since a status change takes that path
        // and not the direct call.
        QCOMPARE(notice("512", "E7"), MailOutcome::Refused);
        QCOMPARE(spooled(spool.path()).size(), 0);

        // The next project open signs on again, once for the run.
        modRegfunctions::SetRegValue(gsRegKey + "\\Mail", "Logon", "");
        // Lifts the block left by the cancelled sign-on. Without this step the next sign-on would
        // still be under the state of the first.
        modTavrin::ResetMailState();
        modTavrin::MapiLogon(session);
        QVERIFY(glMapiSessionID != 0);
        const qint32 first = glMapiSessionID;
        // A second call while signed on must keep the session, so the id stays the same.
        modTavrin::MapiLogon(session);
        QCOMPARE(glMapiSessionID, first);

        // Shown first in the compose window, then sent to the spool folder.
        gsOptEmailEdit = "1";
        // Makes the mail session show its message in frmEmailSMTP. The setting is global, so it is
        // taken back with an empty hook after the send.
        modEmail::InstallComposeWindow();
        {
            ModalAnswers answers;
            answers.on<frmEmailSMTP>([](frmEmailSMTP* w) {
                QCOMPARE(w->txtTo->text(), QString("a@example.org"));
                QCOMPARE(w->txtCC->text(), QString("c@example.org"));
                w->atbEmail->Click("ID_Send");
            });
            QCOMPARE(modTavrinCommon::SendMapiMail(msgs, "I", "Com", "Status of work request#: 512", "Done", "E7",
                                                   "a@example.org;;b@example.org", "c@example.org; Disabled ;d@example.org",
                                                   "Disabled"),
                     MailOutcome::Sent);
            QVERIFY(answers.done());
        }
        platform::mail::setComposeHook({});
        gsOptEmailEdit = "0";
        // A To list starting with ";": no To, no subject, still the copies.
        QCOMPARE(modTavrinCommon::SendMapiMail(msgs, "I", "Com", "Subject", "Note", "E7", ";a@example.org",
                                               "c@example.org", "b@example.org"),
                 MailOutcome::Sent);
        const QStringList files = spooled(spool.path());
        QCOMPARE(files.size(), 2);
        // Searched as one text, so that the two checks below hold whichever file comes first by
        // name.
        const QString both = files.join("\n=====\n");
        QVERIFY2(both.contains("To: a@example.org\r\nCc: c@example.org\r\nSubject: Status of work request#: 512\r\n"),
                 qPrintable(both));
        QVERIFY2(both.contains("Cc: c@example.org\r\nBcc: b@example.org\r\nSubject: \r\n"), qPrintable(both));
        // The lists stop at an empty item and at "Disabled": b@ never in a To, d@ in no
        // address line. Compared header by header: the random Message-ID can end in "d"
        // and read as "...d@example.org" in the whole text.
        for (const QString& message : files) {
            const QMap<QString, QString> h = headersOf(message);
            // The subject tells the two messages apart. Inside the loop this bool hides the
            // StatusRecorder member of the same name.
            const bool status = h.value("Subject") == "Status of work request#: 512";
            QCOMPARE(h.value("To"), status ? QString("a@example.org") : QString());
            QCOMPARE(h.value("Cc"), QString("c@example.org"));
            QCOMPARE(h.value("Bcc"), status ? QString() : QString("b@example.org"));
        }

        // A stored address with a line break is refused with a clear message.
        boxes.clear();
        // Written out as it stands, the part after the line break would become a Bcc header of its
        // own, so the whole send has to fail.
        QCOMPARE(modTavrinCommon::SendMapiMail(msgs, "I", "Com", "s", "b", "E7", "e7@example.org\r\nBcc: x@evil.example",
                                               "", ""),
                 MailOutcome::Failed);
        QVERIFY2(boxes.last().text.contains("line break"), qPrintable(boxes.last().text));

        gbDemoMode = true;
        QCOMPARE(modTavrinCommon::SendMapiMail(msgs, "I", "Com", "s", "b", "E7", "e7@example.org", "", ""),
                 MailOutcome::Refused);
        QCOMPARE(boxes.last().text, QString("Sorry.  You cannot send an e-mail in public demo mode.\r\r"));
        gbDemoMode = false;
        // Neither the address with the line break nor the send in demo mode has written a file.
        QCOMPARE(spooled(spool.path()).size(), 2);

        // No log-on in the run (only the craftsperson mode's mail on): an implicit session sends.
        modTavrin::ResetMailGlobals();
        // ResetMailGlobals() has just cleared the session, so this send has to open one by itself;
        // the third file below proves that it went out.
        QCOMPARE(modTavrinCommon::SendMapiMail(msgs, "I", "Com", "s", "b", "E7", "e7@example.org", "", ""),
                 MailOutcome::Sent);
        QCOMPARE(spooled(spool.path()).size(), 3);
    }
};

// The tests open real windows, so the main function has to create a QApplication, which QTEST_MAIN
// does in a build with Qt Widgets.
QTEST_MAIN(TestDbEmail)
#include "tst_db_email.moc"

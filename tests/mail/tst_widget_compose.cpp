// The compose window (its send checks, the recipient rules of its fields, the
// cancel question) and the status e-mail editor (switch, taking over the
// message on leaving a row, the 1000- and 255-character limits, Close), with
// messages going to a spool folder.
#include "core/modTavrin.h"
#include "core/modTavrinMail.h"
#include "mail/frmEmail.h"
#include "mail/frmEmailSMTP.h"
#include "mail/modEmail.h"
#include "platform/ui.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ToolBarHost.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include "widgets/SpreadGrid.h"
#include "tests/support/ProgramState.h"
#include <QTextEdit>
#include <QtTest>

using namespace testsupport;

namespace {

// Drives the compose window and the status e-mail editor through their real widgets, with message
// boxes answered by a script and mail written to a temporary spool folder. A test queues the
// answer, clicks, then looks at the last box, the window's visibility and the files that spooled()
// collects. The boxes, the spool folder and the global gaStatusEmail are shared by all tests, so
// init() empties them before each one. Recipient cases pair the typed To and Cc texts with the
// headers expected in the message.
struct RecipientCase {
    QString to;
    QString cc;
    QString toHeader;   // "" for none
    QString ccHeader;
};

} // namespace

// Needed for the struct to serve as a test data column, and has to stand outside the namespace.
Q_DECLARE_METATYPE(RecipientCase)

class TestWidgetCompose : public QObject {
    Q_OBJECT
    TestEnvironment env;
    // Answers have to be queued before the click that opens the box, since the click returns only
    // once the box is done.
    ScriptedPresenter boxes;
    QTemporaryDir spool;

    // The returned window is not shown yet, and the caller owns it. Without m_From a submit is
    // refused, as failedSendKeepsTheWindow() shows.
    std::unique_ptr<frmEmailSMTP> window()
    {
        auto w = std::make_unique<frmEmailSMTP>();
        w->m_From = "dispatch@example.org";
        w->m_SpoolFolder = spool.path();
        return w;
    }
    // Reading also empties the folder, so each call returns just the messages written since the
    // previous one; calling it twice for the same message gives nothing the second time.
    QStringList spooled()
    {
        QStringList out;
        for (const QFileInfo& fi : QDir(spool.path()).entryInfoList({"*.eml"}, QDir::Files, QDir::Name)) {
            QFile f(fi.filePath());
            if (f.open(QIODevice::ReadOnly))
                out << QString::fromUtf8(f.readAll());
            f.remove();
        }
        return out;
    }
    // Looks at the header part only and returns the first match, or a null string if there is
    // none. Folded lines are joined first, so a long To list split over several lines is compared
    // as one.
    static QString header(const QString& message, const QString& name)
    {
        const QString head = message.left(message.indexOf("\r\n\r\n")).replace("\r\n ", " ");
        for (const QString& line : head.split("\r\n"))
            if (line.startsWith(name + ": "))
                return line.mid(name.size() + 2);
        return QString();
    }

private slots:
    void initTestCase()
    {
        testsupport::ResetProgramState();
        gsAppTitle = "Tavrin ";
    }
    // Qt Test calls this before every test function and before every data row.
    void init()
    {
        boxes.clear();
        // Called for its side effect of deleting what an earlier test left behind.
        spooled();
        gaStatusEmail.clear();
    }

    void recipients_data()
    {
        QTest::addColumn<RecipientCase>("c");
        QTest::newRow("two, trimmed") << RecipientCase{"a@example.org; b@example.org", "", "a@example.org, b@example.org", ""};
        QTest::newRow("empty item ends the list") << RecipientCase{"a@example.org;;b@example.org", "", "a@example.org", ""};
        QTest::newRow("one as typed") << RecipientCase{"  a@example.org ", "", "a@example.org", ""};
        QTest::newRow("Disabled ends the copies")
            << RecipientCase{"a@example.org", "c@example.org;Disabled;d@example.org", "a@example.org", "c@example.org"};
        QTest::newRow("Cc only Disabled") << RecipientCase{"a@example.org", "Disabled", "a@example.org", ""};
    }
    void recipients()
    {
        QFETCH(RecipientCase, c);
        auto w = window();
        w->Add_To(c.to);
        w->Add_Cc(c.cc);
        w->Add_Subject("s");
        // The result is inverted: false means sent, true means failed.
        QCOMPARE(w->SubmitEmail(), false);
        QCOMPARE(w->StatusText(), QString("Message sent."));
        const QStringList got = spooled();
        QCOMPARE(got.size(), 1);
        QCOMPARE(header(got[0], "To"), c.toHeader);
        QCOMPARE(header(got[0], "Cc"), c.ccHeader);
        QVERIFY(got[0].endsWith("\r\n\r\n \r\n"));   // an empty body goes as one blank
    }

    void sendChecks()
    {
        auto w = window();
        w->show();
        // The tool bar's frame once opened as a window of its own, leaving the dialog blank.
        QCOMPARE(w->txtTo->window(), static_cast<QWidget*>(w.get()));
        // The recipient check comes before the subject check, so with both fields empty only the
        // missing address is reported.
        w->atbEmail->Click("ID_Send");
        QCOMPARE(boxes.last().text, QString("You must provide an email address to send this email to.\r\r\r"));
        QVERIFY(w->isVisible());

        w->Add_To("a@example.org");
        boxes.answer(platform::IDNO);
        w->atbEmail->Click("ID_Send");
        QCOMPARE(boxes.last().text, QString("You have not supplied a subject for this message.\r"
                                            "Do you want to send this message without a subject?"));
        QVERIFY(w->isVisible());
        // Covers both attempts so far, the one without a recipient and the one answered with No.
        QCOMPARE(spooled().size(), 0);

        boxes.answer(platform::IDYES);
        w->atbEmail->Click("ID_Send");
        QVERIFY(!w->isVisible());
        QVERIFY(w->bSent);
        QCOMPARE(spooled().size(), 1);
    }

    void failedSendKeepsTheWindow()
    {
        auto w = window();
        w->show();
        // The text is not empty, so it passes the window's own check and fails only when the
        // message is sent.
        w->Add_To("no-at-sign");
        w->Add_Subject("s");
        w->atbEmail->Click("ID_Send");
        QVERIFY(w->isVisible());
        QCOMPARE(w->StatusText(), QString("An error occured."));
        QVERIFY(boxes.last().text.contains("An error occured when trying to send the email."));
        QVERIFY(boxes.last().text.contains("Procedure: SendEmail"));

        // No sender: the information box, and a submit reports failure.
        w->m_From.clear();
        // Clears the earlier error box so that last() can only be the one raised by this submit.
        // Recipient and subject are still filled in, which leaves the missing sender as the sole
        // cause.
        boxes.clear();
        QCOMPARE(w->SubmitEmail(), true);
        QCOMPARE(boxes.last().text, QString("An email address is not associated with your Login\r"
                                            "Account.  Please contact your system administrator.\r\r"));
    }

    void cancelAsks()
    {
        auto w = window();
        w->show();
        // Escape would normally close a dialog; here the window must stay open, and no answer has
        // been queued for it.
        QTest::keyClick(w->txtTo, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        boxes.answer(platform::IDNO);
        w->atbEmail->Click("ID_Cancel");
        QVERIFY(w->isVisible());
        QCOMPARE(boxes.last().text, QString("This email message has not been sent.\rAre you sure you want to cancel this \r"
                                            "message?"));
        boxes.answer(platform::IDYES);
        w->atbEmail->Click("ID_Cancel");
        QVERIFY(!w->isVisible());
        QCOMPARE(spooled().size(), 0);
    }

    void longProgramTextsAreKept()
    {
        // A To list longer than the typing limit is not cut (recipients would be lost).
        auto w = window();
        QStringList many;
        for (int i = 0; i < 20; ++i)
            many << QString("person%1@example.org").arg(i);
        w->Add_To(many.join(";"));
        // The joined list is 409 characters long. QLineEdit cuts even text set by the program to
        // its maximum length, so Add_To() has to get round that limit for the list to stay whole.
        QCOMPARE(w->txtTo->text(), many.join(";"));
    }

    void editor()
    {
        // Grid rows count from 1 and entries from 0, so row 3 belongs to gaStatusEmail[2]. The
        // 300-character text of the second entry is longer than a grid cell shows.
        gaStatusEmail = {{1, "A", "Approved", "Approved (WR#)"},
                         {0, "Com", "Completed", QString(300, QLatin1Char('c'))},
                         {0, "I", "Issued", ""}};
        QWidget options;
        options.show();
        // The editor deletes itself after closing; QPointer turns null then, which is how the end
        // of this test notices it.
        QPointer<frmEmail> e = frmEmail::ShowFromOptions(&options);
        QVERIFY(!options.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(e));
        QCOMPARE(e->spdEmail->MaxRows(), 3);
        // Text() takes column, then row: the cell shows 255 of the 300 characters, while the edit
        // box further down gets all of them.
        QCOMPARE(e->spdEmail->Text(4, 2).size(), 255);
        QCOMPARE(e->spdEmail->Text(1, 1), QString("1"));
        QCOMPARE(e->txtDefMess->toPlainText(), QString("Approved (WR#)"));

        // Down to row 3 and tick its box: the switch changes the entry at once.
        QTest::keyClick(e->spdEmail, Qt::Key_Down);
        QCOMPARE(e->txtDefMess->toPlainText(), QString(300, QLatin1Char('c')));
        QTest::keyClick(e->spdEmail, Qt::Key_Down);
        QCOMPARE(e->txtDefMess->toPlainText(), QString());
        // Space ticks the box of the current row, writes the entry without waiting for a row
        // change, and moves the focus to the message text.
        QTest::keyClick(e->spdEmail, Qt::Key_Space);
        QCOMPARE(gaStatusEmail[2].enableEmail, qint16(1));
        QCOMPARE(e->txtDefMess->hasFocus(), true);

        // Typing stops at 1000 characters; leaving the row takes the text over.
        e->txtDefMess->insertPlainText(QString(990, QLatin1Char('i')));
        // After 990 characters only ten of these sixteen fit, so "0123456789" stays and "ABCDEF"
        // is refused.
        QTest::keyClicks(e->txtDefMess, "0123456789ABCDEF");
        QCOMPARE(e->txtDefMess->toPlainText().size(), 1000);
        // Moving to row 2 stores the text of row 3, refreshes its cell and loads the message of
        // row 2, in that order of dependence: the edit box is shared by all rows.
        QTest::keyClick(e->spdEmail, Qt::Key_Up);
        QCOMPARE(gaStatusEmail[2].default_message, QString(990, QLatin1Char('i')) + "0123456789");
        QCOMPARE(e->spdEmail->Text(4, 3).size(), 255);
        QCOMPARE(e->txtDefMess->toPlainText(), QString(300, QLatin1Char('c')));

        // Close keeps what was taken over (nothing written) and brings the Options back.
        e->cmdCancel->click();
        // The deletion may need the event loop, so this keeps processing events until the pointer
        // is null instead of checking once.
        QTRY_VERIFY(e.isNull());
        QVERIFY(options.isVisible());
        QCOMPARE(gaStatusEmail[2].enableEmail, qint16(1));
        // Looks the text up by status code, showing that the edited entry is what later notices
        // will find.
        QCOMPARE(modEmail::FindStatusMessage("I").size(), 1000);
    }
};

QTEST_MAIN(TestWidgetCompose)
#include "tst_widget_compose.moc"

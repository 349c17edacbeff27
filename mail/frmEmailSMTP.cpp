/*
 * Composes one mail and sends it through SmtpComponent, either unseen or from the visible window.
 * The caller sets the server, port and sender and fills the fields through the Add_ methods;
 * SubmitEmail or the Send tool then leads to SendMessage, which reads everything back from the
 * widgets. The widgets are therefore the only store of recipients, subject and body, shown or not.
 * SendMessage returns true for failure, so its callers test for false to see success.
 */
#include "mail/frmEmailSMTP.h"

#include "core/HelpPages.h"
#include "core/modZTQ.h"
#include "platform/mailtransport.h"
#include "platform/ui.h"
#include "widgets/TextLimits.h"
#include "widgets/ToolBarHost.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Typing stops at the field's limit; a text set by the program may be longer
// and is kept whole (a long address list must not lose recipients).
void setLimited(QLineEdit* edit, int limit, const QString& text)
{
    // The limit is raised before the text goes in: a list of 300 characters in a field of 255 gets
    // a limit of 300, while a short text leaves it at 255.
    SetLineLimit(edit, qMax(limit, int(text.size())));
    edit->setText(text);
}

// The items of a recipient field as SendMessage adds them: a field with ";" is
// split, each item trimmed, up to the first empty or "Disabled" item. A To
// field without ";" is one item as typed; a Cc or Bcc field without ";" is its
// own first item (so "Disabled" alone adds nobody).
QStringList recipientItems(const QString& field, bool wholeWithoutSemicolon)
{
    QStringList out;
    if (field.isEmpty())
        return out;
    // Such a field is not trimmed or compared with "Disabled"; it goes out as it stands.
    if (wholeWithoutSemicolon && !field.contains(QLatin1Char(';')))
        return {field};
    QString work = field;
    // Tokens count from 1. "a; b;;c" gives a and b, because the empty third item ends the list,
    // and "a;Disabled;b" gives only a. The loop has no other exit, so it relies on GetToken
    // yielding an empty item past the end.
    for (qint32 i = 1;; ++i) {
        const QString item = modZTQ::GetToken(work, QLatin1Char(';'), i).trimmed();
        if (item.isEmpty() || item == QLatin1String("Disabled"))
            break;
        out << item;
    }
    return out;
}

} // namespace

frmEmailSMTP::frmEmailSMTP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmailSMTP"));
    HelpPages::SetPage(this, QStringLiteral("email-compose.html"));
    setWindowTitle(QStringLiteral("Tavrin - Email"));
    // Takes away only the help button and keeps the other flags the dialog started with.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setSizeGripEnabled(true);
    setMinimumSize(modZTQ::TwipsToPixels(30), modZTQ::TwipsToPixels(2650));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A main window only for its dockable tool bar; it always starts as a
    // window of its own, so it is made a plain child here.
    m_frame = new QMainWindow(this);
    m_frame->setWindowFlags(Qt::Widget);
    outer->addWidget(m_frame);

    atbEmail = new ToolBarHost(m_frame);
    atbEmail->AddToolBar(QStringLiteral("Email"), m_frame);
    atbEmail->AddTool(QStringLiteral("ID_Send"), ToolBarHost::ToolType::Button, QStringLiteral("&Send"));
    atbEmail->AddTool(QStringLiteral("ID_Cancel"), ToolBarHost::ToolType::Button, QStringLiteral("&Cancel"));
    atbEmail->SetToolTip(QStringLiteral("ID_Send"), QStringLiteral("Send this message"));
    atbEmail->SetToolTip(QStringLiteral("ID_Cancel"), QStringLiteral("Cancel this message"));
    atbEmail->BarAppend(QStringLiteral("Email"), QStringLiteral("ID_Send"));
    atbEmail->BarAppend(QStringLiteral("Email"), QStringLiteral("ID_Cancel"));
    connect(atbEmail, &ToolBarHost::ToolClick, this, &frmEmailSMTP::atbEmail_ToolClick);

    auto* central = new QWidget(m_frame);
    auto* form = new QFormLayout;
    // Builds one line edit; a limit of 0 means none is set, as for Bcc.
    auto field = [&](const char* name, int limit) {
        auto* e = new QLineEdit(central);
        e->setObjectName(QString::fromLatin1(name));
        if (limit > 0)
            SetLineLimit(e, limit);
        return e;
    };
    txtTo = field("txtTo", 255);
    txtCC = field("txtCC", 255);
    txtBcc = field("txtBcc", 0);
    txtSubject = field("txtSubject", 75);
    form->addRow(QStringLiteral("To:"), txtTo);
    form->addRow(QStringLiteral("Cc:"), txtCC);
    form->addRow(QStringLiteral("Bcc:"), txtBcc);
    form->addRow(QStringLiteral("Subject:"), txtSubject);
    rtbBody = new QTextEdit(central);
    rtbBody->setObjectName(QStringLiteral("rtbBody"));
    auto* v = new QVBoxLayout(central);
    v->addLayout(form);
    v->addWidget(rtbBody, 1);
    m_frame->setCentralWidget(central);

    sbStatus = new QStatusBar(m_frame);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    m_frame->setStatusBar(sbStatus);
    setStatus(QStringLiteral("Ready."));
    resize(560, 420);
}

frmEmailSMTP::~frmEmailSMTP() = default;

// The message has no timeout, so it stays until the next one and StatusText can read it back.
void frmEmailSMTP::setStatus(const QString& text)
{
    sbStatus->showMessage(text);
}

QString frmEmailSMTP::StatusText() const { return sbStatus->currentMessage(); }

void frmEmailSMTP::Add_To(const QString& sTo) { setLimited(txtTo, 255, sTo); }
void frmEmailSMTP::Add_Cc(const QString& sCc) { setLimited(txtCC, 255, sCc); }
void frmEmailSMTP::Add_Bcc(const QString& sBcc) { txtBcc->setText(sBcc); }
void frmEmailSMTP::Add_Subject(const QString& sSubject) { setLimited(txtSubject, 75, sSubject); }
void frmEmailSMTP::Add_Body(const QString& sBody) { rtbBody->setPlainText(sBody); }

// Goes straight to sending, without the questions about an empty To or subject that the Send tool
// asks. The result keeps SendMessage's sense, true for failure.
bool frmEmailSMTP::SubmitEmail() { return SendMessage(); }

// Sends what the widgets hold and reports errors to the user itself. True means nothing went out,
// false means the component accepted the message.
bool frmEmailSMTP::SendMessage()
{
    // Without a sender nothing is prepared, and true keeps the window open for a caller that
    // closes on success.
    if (m_From.isEmpty()) {
        modZTQ::ShowInfo(QStringLiteral("An email address is not associated with your Login") + modZTQ::CR
                             + QStringLiteral("Account.  Please contact your system administrator."),
                         QString());
        return true;
    }
    setStatus(QStringLiteral("Preparing to send..."));
    // Lets the new status text be painted before the send blocks the window.
    platform::yield();

    platform::mail::SmtpComponent smtp;
    smtp.SetServerName(m_Server);
    smtp.SetPort(m_Port);
    smtp.SetFromAddress(m_From);
    // The sender has no separate display name, so the address serves as both; the recipients below
    // are added the same way.
    smtp.SetFromName(m_From);
    smtp.SetSubject(txtSubject->text());
    smtp.SetSpoolFolder(m_SpoolFolder);
    // True keeps a To field without ";" as one untouched item; Cc and Bcc pass false and have
    // their single item checked.
    for (const QString& a : recipientItems(txtTo->text(), true))
        smtp.AddTo(a, a);
    for (const QString& a : recipientItems(txtCC->text(), false))
        smtp.AddCc(a, a);
    for (const QString& a : recipientItems(txtBcc->text(), false))
        smtp.AddBcc(a, a);
    QString body = rtbBody->toPlainText();
    // An empty body is replaced with a single space, so the component never gets an empty one.
    if (body.isEmpty())
        body = QStringLiteral(" ");
    smtp.SetBody(body);

    bool failed = false;
    qint16 ok = 0;
    {
        // The inner scope ends the wait cursor right after the send, before an error box can open.
        platform::WaitCursor wait;
        ok = smtp.Send();
    }
    // Any value other than 0 counts as sent.
    if (ok != 0) {
        setStatus(QStringLiteral("Message sent."));
        bSent = true;
    } else {
        // The error text is taken from the component before Close and Disconnect below, which run
        // after success and failure alike.
        modZTQ::ShowAppError(QStringLiteral("An error occured when trying to send the email."),
                             QStringLiteral("SendEmail"),
                             smtp.ErrorDescription() + QStringLiteral(" (") + smtp.ErrorCode() + QStringLiteral(")"),
                             QString(), 0);
        setStatus(QStringLiteral("An error occured."));
        failed = true;
    }
    smtp.Close();
    smtp.Disconnect();
    return failed;
}

// Checks what the user typed before sending, and confirms before dropping the message. Each early
// return leaves the window open with its content.
void frmEmailSMTP::atbEmail_ToolClick(const QString& id)
{
    if (id == QLatin1String("ID_Send")) {
        if (txtTo->text().isEmpty()) {
            modZTQ::ShowMessage(QStringLiteral("You must provide an email address to send this email to."), QString(), 0);
            txtTo->setFocus();
            return;
        }
        if (txtSubject->text().isEmpty()) {
            qint32 buttons = 0;
            const int answer = modZTQ::AskUser(QStringLiteral("You have not supplied a subject for this message.")
                                                   + modZTQ::CR
                                                   + QStringLiteral("Do you want to send this message without a subject?"),
                                               buttons);
            // Any answer but yes returns to the subject box, with its text selected for typing.
            if (answer != platform::IDYES) {
                txtSubject->selectAll();
                txtSubject->setFocus();
                return;
            }
        }
        // Closes only after a successful send; on failure the window stays, so the user can
        // correct the message and try again.
        if (!SendMessage())
            accept();
    } else if (id == QLatin1String("ID_Cancel")) {
        qint32 buttons = 0;
        const int answer = modZTQ::AskUser(QStringLiteral("This email message has not been sent.") + modZTQ::CR
                                               + QStringLiteral("Are you sure you want to cancel this ") + modZTQ::CR
                                               + QStringLiteral("message?"),
                                           buttons);
        // Any other answer goes back to the message.
        if (answer == platform::IDYES)
            reject();
    }
}

void frmEmailSMTP::keyPressEvent(QKeyEvent* event)
{
    // A message being written is dropped only by Cancel (which asks) or the
    // close box, never by a stray Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog's handler ends in reject, so a caller waiting in exec gets Rejected, as it does after a
// confirmed Cancel.
void frmEmailSMTP::closeEvent(QCloseEvent* event)
{
    // The close box drops the message without asking.
    QDialog::closeEvent(event);
}

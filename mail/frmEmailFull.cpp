/*
 * Edits one subject and message pair for a caller that shows the dialog modally and reads the
 * result afterwards. Showing it copies sSubject and sBody into the boxes, and only OK copies them
 * back. Close, Escape and the close box meet in reject, which sets bCancel and leaves the two
 * strings alone.
 */
#include "mail/frmEmailFull.h"
#include "core/HelpPages.h"

#include "mail/MessageCodes.h"
#include "widgets/DialogButtonRow.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmEmailFull::frmEmailFull(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("routing-rules.html"));
    setObjectName(QStringLiteral("frmEmailFull"));
    setWindowTitle(QStringLiteral("Setup Email Messages"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("E-Mail Messages"), this);
    auto* v = new QVBoxLayout(frame);
    v->addWidget(new QLabel(QStringLiteral("Subject"), frame));
    txtSubject = new QLineEdit(frame);
    txtSubject->setObjectName(QStringLiteral("txtSubject"));
    v->addWidget(txtSubject);
    v->addWidget(new QLabel(QStringLiteral("Default Message"), frame));
    txtDefMess = new QPlainTextEdit(frame);
    txtDefMess->setObjectName(QStringLiteral("txtDefMess"));
    txtDefMess->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDefMess->setMinimumSize(460, 150);
    v->addWidget(txtDefMess, 1);
    MessageCodes::AddLegend(v, frame);
    outer->addWidget(frame, 1);

    cmdOK = DialogButtonRow::Button(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = DialogButtonRow::Button(this, "cmdCancel", QStringLiteral("Close"));
    auto* buttons = new DialogButtonRow({cmdOK, cmdCancel});
    outer->addLayout(buttons);

    m_messageLimit = new MessageLengthLimit(txtDefMess, kMaxMessage);
    connect(cmdOK, &QPushButton::clicked, this, &frmEmailFull::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEmailFull::cmdCancel_Click);
}

void frmEmailFull::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the window on its screen: with 1920 x 1040 available and a dialog of 500 x 300, the
    // corner goes to 959 - 249 = 710 and 519 - 149 = 370.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Form_Activate();
}

// Runs on each show, so the caller has to set both strings before that; text set later does not
// reach the boxes.
void frmEmailFull::Form_Activate()
{
    txtSubject->setText(sSubject);
    m_messageLimit->SetText(sBody);
}

void frmEmailFull::cmdOK_Click()
{
    // Read before accept, so both strings are ready when exec returns to the caller.
    sBody = txtDefMess->toPlainText();
    sSubject = txtSubject->text();
    accept();
}

void frmEmailFull::cmdCancel_Click() { reject(); }

// Close, Escape and the close box alike: the caller keeps what it had.
void frmEmailFull::reject()
{
    bCancel = true;
    QDialog::reject();
}

/*
 * Prompts for a missing e-mail address and trades data with its caller through two globals.
 * gsAddEmailEmID is read when the dialog shows and again on OK, so it must be set beforehand and
 * stay unchanged while the dialog is open. Only the "do not ask again" flag is written to the
 * database here; the typed address just goes back in gsAddEmailResult.
 */
#include "core/frmAddEmailDialog.h"

#include "core/HelpPages.h"
#include "core/clsDB.h"
#include "core/modTavrinMail.h"
#include "core/modZTQSql.h"
#include "widgets/DialogButtonRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAddEmailDialog::frmAddEmailDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddEmailDialog"));
    HelpPages::SetPage(this, QStringLiteral("email-compose.html"));
    setWindowTitle(QStringLiteral("Add E-Mail Address"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("No e-mail address found for the following employee:"), this));
    lblReq = new QLabel(this);
    lblReq->setObjectName(QStringLiteral("lblReq"));
    lblReq->setStyleSheet(QStringLiteral("color: #000080; font-weight: bold;"));
    layout->addWidget(lblReq);
    layout->addWidget(new QLabel(QStringLiteral("If you would like to add an e-mail address then enter it here:"), this));
    txtReqEmail = new QLineEdit(this);
    txtReqEmail->setObjectName(QStringLiteral("txtReqEmail"));
    layout->addWidget(txtReqEmail);
    chkShowAddDiag = new QCheckBox(QStringLiteral("Do not ask again for this employee."), this);
    chkShowAddDiag->setObjectName(QStringLiteral("chkShowAddDiag"));
    layout->addWidget(chkShowAddDiag);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new DialogButtonRow({cmdOK, cmdCancel});
    layout->addLayout(buttons);
    // Keeps the dialog at its size hint: the user cannot resize it, and it grows when a long
    // employee id is put into lblReq.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmAddEmailDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddEmailDialog::cmdCancel_Click);
}

void frmAddEmailDialog::showEvent(QShowEvent* event)
{
    // Filled at show time, not in the constructor, so the id may be set after the dialog is built.
    lblReq->setText(gsAddEmailEmID);
    // Nothing typed yet: closing the dialog by its close box answers empty,
    // whatever an earlier prompt returned.
    gsAddEmailResult.clear();
    txtReqEmail->setFocus();
    QDialog::showEvent(event);
}

void frmAddEmailDialog::cmdOK_Click()
{
    // OK writes the flag either way, so leaving the box unticked sets a stored 1 back to 0.
    const QString flag = chkShowAddDiag->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    goDB().sSqlDirect(QStringLiteral("update EM set add_email_diag = ") + flag + QStringLiteral(" where em_id = '")
                      + modZTQ::SqlEscape(gsAddEmailEmID) + QStringLiteral("'"));
    // Taken exactly as typed: OK on an empty field leaves the same empty result as Cancel, and
    // only the dialog's return code tells them apart.
    gsAddEmailResult = txtReqEmail->text();
    accept();
}

void frmAddEmailDialog::cmdCancel_Click() { reject(); }

void frmAddEmailDialog::reject()
{
    // Cleared before the base call, which emits the signals that end the dialog, so a slot on them
    // already finds the result empty.
    gsAddEmailResult.clear();
    QDialog::reject();
}

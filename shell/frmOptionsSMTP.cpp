/*
 * Builds the two-field dialog and keeps its result in the widgets: nothing is stored here, the
 * texts stay in the fields for the opener. Each way of closing sets bCancel before the dialog
 * ends. The spin buttons go through ClampPort, so a spun value stays within its range.
 */
#include "shell/frmOptionsSMTP.h"

#include "widgets/DialogButtonRow.h"
#include "widgets/InputFields.h"
#include "core/HelpPages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmOptionsSMTP::frmOptionsSMTP(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("options.html"));
    setWindowTitle(QStringLiteral("SMTP Options"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    txtSMTPserver = new QLineEdit(this);
    txtSMTPserver->setObjectName(QStringLiteral("txtSMTPserver"));
    txtSMTPserver->setMinimumWidth(260);
    fptPort = new fpText(this);
    fptPort->setObjectName(QStringLiteral("fptPort"));
    fptPort->SetDigitsOnly(true);
    fptPort->SetMaxLength(5);
    fptPort->SetButtonStyle(fpField::SpinButtons);
    connect(fptPort, &fpField::SpinUp, this, [this] { fptPort_Spin(1); });
    connect(fptPort, &fpField::SpinDown, this, [this] { fptPort_Spin(-1); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Server Name:"), this), 0, 0);
    grid->addWidget(txtSMTPserver, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Port:"), this), 1, 0);
    grid->addWidget(fptPort, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("(Port 25 is common)"), this), 1, 2);

    auto* note = new QLabel(QStringLiteral("To use the SMTP e-Mail option, you must also specify the corresponding "
                                           "em_id (employee ID) in the afm_users table."),
                            this);
    note->setWordWrap(true);

    cmdOK = new QPushButton(QStringLiteral("Close"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptionsSMTP::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptionsSMTP::cmdCancel_Click);
    auto* buttons = new DialogButtonRow({cmdOK, cmdCancel});

    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(new QLabel(QStringLiteral("Note:"), this));
    top->addWidget(note);
    top->addLayout(buttons);
    // The size is fixed last because sizeHint covers just the widgets laid out by then.
    setFixedSize(sizeHint());
}

// Parses in 64 bits and caps before narrowing, so the cast to qint16 cannot wrap: "99999" gives
// 32368, "-5" and "abc" give 0.
qint16 frmOptionsSMTP::ClampPort(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n <= 0)
        return 0;
    return qint16(n >= kMaxPort ? kMaxPort : n);
}

// An empty or unreadable text counts as 0 before delta is added. Stepping stops at the ends
// instead of wrapping: 0 down stays 0, 32368 up stays 32368.
void frmOptionsSMTP::fptPort_Spin(int delta)
{
    bool ok = false;
    const qint64 n = fptPort->Text().trimmed().toLongLong(&ok);
    fptPort->SetText(QString::number(ClampPort(QString::number((ok ? n : 0) + delta))));
}

void frmOptionsSMTP::cmdOK_Click()
{
    bCancel = false;
    hide();
    done(Accepted);
}

void frmOptionsSMTP::cmdCancel_Click()
{
    bCancel = true;
    hide();
    done(Rejected);
}

// cmdCancel_Click ends through done() and does not pass here, so both places must set bCancel.
void frmOptionsSMTP::reject()
{
    bCancel = true;
    QDialog::reject();
}

/*
 * Builds a fixed-size memo box and closes it with a result the caller can read back. The
 * constructor wires both buttons, and each showing then runs Form_Activate, which turns iMode into
 * a read-only or editable face. Every way out ends in cmdOK_Click or cmdClose_Click, which set
 * bCancel before done() ends exec().
 */
#include "workorder/frmViewMemo.h"

#include "core/MainWindowLink.h"
#include "core/modZTQ.h"
#include "widgets/DialogButtonRow.h"
#include "core/HelpPages.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
int tw(int twips) { return modZTQ::TwipsToPixels(twips); }
} // namespace

frmViewMemo::frmViewMemo(QWidget* parent)
    : QDialog(parent ? parent : MainLink::MainWidget())
{
    HelpPages::SetPage(this, QStringLiteral("work-request.html"));
    setObjectName(QStringLiteral("frmViewMemo"));
    // A fixed dialog; owned by the main window it has no task bar entry.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Twips are 1440 to the inch, so the dialog is nominally 5 inches wide and 3 1/3 inches high.
    setFixedSize(tw(7200), tw(4800));

    fpmMain = new QPlainTextEdit(this);
    fpmMain->setObjectName(QStringLiteral("fpmMain"));
    // Tab moves on to the buttons instead of putting a tab character into the text.
    fpmMain->setTabChangesFocus(true);

    cmdOK = DialogButtonRow::Button(this, "cmdOK", QStringLiteral("OK"));
    cmdClose = DialogButtonRow::Button(this, "cmdClose", QStringLiteral("Close"));

    auto* buttons = new DialogButtonRow({cmdOK, cmdClose});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fpmMain, 1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmViewMemo::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmViewMemo::cmdClose_Click);
}

// Only the exact value 1 gives the read-only face; any other iMode is editable. It must be set
// before the dialog is shown.
void frmViewMemo::Form_Activate()
{
    const bool view = iMode == 1;
    fpmMain->setReadOnly(view);
    cmdOK->setVisible(!view);
    cmdClose->setText(view ? QStringLiteral("Close") : QStringLiteral("Cancel"));
}

void frmViewMemo::showEvent(QShowEvent* event)
{
    Form_Activate();
    // Centred on the screen.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void frmViewMemo::cmdOK_Click()
{
    bCancel = false;
    done(QDialog::Accepted);
}

void frmViewMemo::cmdClose_Click()
{
    bCancel = true;
    done(QDialog::Rejected);
}

// done() does not call reject(), so this detour through cmdClose_Click cannot loop.
void frmViewMemo::reject()
{
    cmdClose_Click();
}

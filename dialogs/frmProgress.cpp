#include "dialogs/frmProgress.h"

#include "core/MainWindowLink.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "core/HelpPages.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

namespace {
// Twips of the designed layout to pixels.
int tw(int twips) { return modZTQ::TwipsToPixels(twips); }
}

frmProgress::frmProgress(QWidget* parent)
    : QDialog(parent ? parent : MainLink::MainWidget())
{
    HelpPages::SetPage(this, QStringLiteral("main-window.html"));
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Search Progress"));
    // A fixed dialog with a close box only; as an owned dialog it has no task bar entry.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(4905), tw(1680));
    setModal(false);
    // Mouse moves over the dialog arrive without a button held.
    setMouseTracking(true);

    pbProg = new QProgressBar(this);
    pbProg->setObjectName(QStringLiteral("pbProg"));
    pbProg->setGeometry(tw(180), tw(150), tw(4545), tw(330));
    pbProg->setRange(0, 100);
    pbProg->setValue(0);
    pbProg->setTextVisible(false);

    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setGeometry(tw(180), tw(600), tw(4545), tw(285));
    lblProgress->setAlignment(Qt::AlignCenter);

    cmdStop = new QPushButton(QStringLiteral("&Stop"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    cmdStop->setGeometry(tw(1882), tw(1080), tw(1140), tw(375));
    cmdStop->setAutoDefault(false);
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });

    Form_Load();
}

void frmProgress::Form_Load()
{
    platform::yield();
}

void frmProgress::Form_Activate()
{
    // Painted before the caller goes on with its work.
    platform::yield();
}

void frmProgress::Form_MouseMove()
{
    // The caller's wait cursor would hide that Stop can be pressed.
    platform::setWaitCursor(false);
}

void frmProgress::cmdStop_Click()
{
    gbStopRequested = true;
    cmdStop->setEnabled(false);
    platform::yield();
}

bool frmProgress::event(QEvent* e)
{
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate && !m_activating) {
        m_activating = true;   // the yield may bring another activation
        Form_Activate();
        m_activating = false;
    }
    return handled;
}

void frmProgress::mouseMoveEvent(QMouseEvent* e)
{
    Form_MouseMove();
    QDialog::mouseMoveEvent(e);
}

void frmProgress::reject()
{
    // Esc: the Stop button's work, while it can be pressed.
    if (cmdStop->isEnabled())
        cmdStop->click();
}

void frmProgress::closeEvent(QCloseEvent* e)
{
    // A close, by the caller or the close box, only hides the dialog: the
    // operation goes on with it until it ends and releases it. (The dialog's
    // own Esc handling would otherwise turn every close into a Stop that
    // keeps the dialog open.)
    e->accept();
}

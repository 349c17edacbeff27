/*
 * Base of a fixed-width dialog that runs one batch job at a time and shows a progress bar. The
 * constructor leaves an empty body layout at the top, AddButtonRow puts the buttons below it, and
 * MakeProgressFrame gives the bar its place. RunBatch holds m_running during the work, and reject
 * reads it to keep the dialog open until then.
 */
#include "dialogs/BatchDialog.h"

#include "platform/ui.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

BatchDialog::BatchDialog(const QString& objectName, int width, QWidget* parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);
    pbUpdate = new QProgressBar(this);
    pbUpdate->setObjectName(QStringLiteral("pbUpdate"));
    pbUpdate->setRange(0, 100);
    setFixedWidth(width);
}

void BatchDialog::AddButtonRow()
{
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("&Update"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    // The cast holds because the constructor installs a QVBoxLayout as the dialog's layout.
    static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
}

// Moves the one shared bar into the new frame, which is returned in no layout, so the caller has
// to place it.
QGroupBox* BatchDialog::MakeProgressFrame(QLabel* label, bool beside)
{
    auto* frame = new QGroupBox(QStringLiteral("Progress"), this);
    QBoxLayout* inner = beside ? static_cast<QBoxLayout*>(new QHBoxLayout(frame)) : new QVBoxLayout(frame);
    if (label) {
        label->setParent(frame);
        inner->addWidget(label);
    }
    pbUpdate->setParent(frame);
    inner->addWidget(pbUpdate, beside ? 1 : 0);
    return frame;
}

// A call made while work is going returns without running its own. AddButtonRow must come first,
// as both buttons are dereferenced here.
void BatchDialog::RunBatch(const std::function<void()>& work)
{
    if (m_running)
        return;
    // The buttons come back however the work ends.
    struct Run {
        BatchDialog* dlg;
        explicit Run(BatchDialog* d) : dlg(d) { set(true); }
        ~Run() { set(false); }
        void set(bool running)
        {
            dlg->m_running = running;
            dlg->cmdOK->setEnabled(!running);
            dlg->cmdCancel->setEnabled(!running);
        }
    } run(this);
    platform::WaitCursor wait;
    work();
}

void BatchDialog::cmdCancel_Click()
{
    reject();
}

void BatchDialog::reject()
{
    // The close box and Esc wait for a run to end.
    if (!m_running)
        QDialog::reject();
}

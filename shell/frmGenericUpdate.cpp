#include "shell/frmGenericUpdate.h"

#include "core/CommandTable.h"
#include "core/MainWindowLink.h"
#include "core/modTavrinCommon.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "dialogs/WidgetProgress.h"
#include "platform/ui.h"
#include "shell/frmUpdateWRPTcosts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmGenericUpdate::frmGenericUpdate(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGenericUpdate"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Progress"), this);
    auto* frameLayout = new QVBoxLayout(frame);
    lblProgress = new QLabel(frame);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    pbUpdate = new QProgressBar(frame);
    pbUpdate->setObjectName(QStringLiteral("pbUpdate"));
    pbUpdate->setRange(0, 100);
    frameLayout->addWidget(lblProgress);
    frameLayout->addWidget(pbUpdate);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("&Update"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    setFixedWidth(360);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    Form_Load();
}

void frmGenericUpdate::Form_Load()
{
    pbUpdate->setValue(0);
}

void frmGenericUpdate::cmdOK_Click()
{
    if (m_running)
        return;
    m_running = true;
    pbUpdate->setValue(0);
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
    {
        platform::WaitCursor wait;
        WidgetProgress progress(pbUpdate);
        if (sMode == QLatin1String("WO_Calc")) {
            modTavrin::UpdateWOCosts(&progress, 0);
        } else if (sMode == QLatin1String("CF_Names")) {
            qint16 len = giAssignedCFLen;
            modTavrinCommon::UpdateAssignedCF(&progress, QString(), len);
        }
    }
    cmdOK->setEnabled(true);
    cmdCancel->setEnabled(true);
    m_running = false;
}

void frmGenericUpdate::cmdCancel_Click()
{
    reject();
}

void frmGenericUpdate::reject()
{
    // The close box and Esc wait for a run to end.
    if (!m_running)
        QDialog::reject();
}

namespace {

void runGenericUpdate(const QString& mode, const QString& caption, const QString& label)
{
    frmGenericUpdate dlg(MainLink::MainWidget());
    dlg.sMode = mode;
    dlg.setWindowTitle(caption);
    dlg.lblProgress->setText(label);
    dlg.exec();
}

} // namespace

void frmGenericUpdate::mpUpdateWOcalc()
{
    runGenericUpdate(QStringLiteral("WO_Calc"), QStringLiteral("Update Work Order Calculations"),
                     QStringLiteral("Update Work Order"));
}

void frmGenericUpdate::mpUpdateAssignedCF()
{
    runGenericUpdate(QStringLiteral("CF_Names"), QStringLiteral("Update Assigned Craftsperson Field"),
                     QStringLiteral("Update Work Requests"));
}

void frmGenericUpdate::RegisterCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuToolsUpdateWOcalc"), []() { mpUpdateWOcalc(); });
    table.Set(QStringLiteral("mnuUpdateAssignedCF"), []() { mpUpdateAssignedCF(); });
    table.Set(QStringLiteral("mnuToolsUpdateWRPT"), []() { frmUpdateWRPTcosts::mpUpdateWRPT(); });
}

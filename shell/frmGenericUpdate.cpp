/*
 * Runs one of two batch rebuilds behind a progress bar, chosen by a mode string. Each of the two
 * menu commands goes through runGenericUpdate, which builds the dialog on the stack, fills in
 * mode, caption and label, and blocks in exec() until it closes. The work waits for cmdOK_Click,
 * which reads the mode at that moment.
 */
#include "shell/frmGenericUpdate.h"

#include "core/CommandTable.h"
#include "core/MainWindowLink.h"
#include "core/modTavrinCommon.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "dialogs/WidgetProgress.h"
#include "shell/frmUpdateWRPTcosts.h"
#include "core/HelpPages.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

frmGenericUpdate::frmGenericUpdate(QWidget* parent)
    : BatchDialog(QStringLiteral("frmGenericUpdate"), 360, parent)
{
    HelpPages::SetPage(this, QStringLiteral("batch-updates.html"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    Body()->addWidget(MakeProgressFrame(lblProgress, false));
    AddButtonRow();
    // Form_Load resets pbUpdate, so it has to follow the building of the progress frame.
    Form_Load();
}

void frmGenericUpdate::Form_Load()
{
    pbUpdate->setValue(0);
}

void frmGenericUpdate::cmdOK_Click()
{
    RunBatch([this]() {
        // The bar goes back to zero here too, so a repeated run in the same dialog doesn't start
        // from the last one's end value.
        pbUpdate->setValue(0);
        WidgetProgress progress(pbUpdate);
        if (sMode == QLatin1String("WO_Calc")) {
            modTavrin::UpdateWOCosts(&progress, 0);
        } else if (sMode == QLatin1String("CF_Names")) {
            qint16 len = giAssignedCFLen;
            modTavrinCommon::UpdateAssignedCF(&progress, QString(), len);
        }
    });
}

namespace {

void runGenericUpdate(const QString& mode, const QString& caption, const QString& label)
{
    frmGenericUpdate dlg(MainLink::MainWidget());
    // The mode must be set before exec(), which doesn't return until the dialog is finished.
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
    // This command opens another form's dialog and doesn't use sMode.
    table.Set(QStringLiteral("mnuToolsUpdateWRPT"), []() { frmUpdateWRPTcosts::mpUpdateWRPT(); });
}

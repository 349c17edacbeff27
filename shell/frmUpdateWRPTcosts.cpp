#include "shell/frmUpdateWRPTcosts.h"

#include "core/MainWindowLink.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "dialogs/WidgetProgress.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmUpdateWRPTcosts::frmUpdateWRPTcosts(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdateWRPTcosts"));
    setWindowTitle(QStringLiteral("Update Work Request Parts"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    chkAll = new QCheckBox(QStringLiteral("All Work Requests"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setChecked(true);
    layout->addWidget(chkAll);
    auto* fraWR = new QGroupBox(this);
    auto* wrLayout = new QHBoxLayout(fraWR);
    lblWR = new QLabel(QStringLiteral("Work Request #:"), fraWR);
    fptWR = new fpText(fraWR);
    fptWR->setObjectName(QStringLiteral("fptWR"));
    fptWR->SetButtonStyle(fpField::LookupButton);
    fptWR->SetDigitsOnly(true);
    wrLayout->addWidget(lblWR);
    wrLayout->addWidget(fptWR, 1);
    layout->addWidget(fraWR);
    auto* fraProgress = new QGroupBox(QStringLiteral("Progress"), this);
    auto* progressLayout = new QHBoxLayout(fraProgress);
    pbUpdate = new QProgressBar(fraProgress);
    pbUpdate->setObjectName(QStringLiteral("pbUpdate"));
    pbUpdate->setRange(0, 100);
    progressLayout->addWidget(new QLabel(QStringLiteral("Update Parts:"), fraProgress));
    progressLayout->addWidget(pbUpdate, 1);
    layout->addWidget(fraProgress);
    lblExplain = new QLabel(
        QStringLiteral("This function closes-out the reserved parts quantity by deducting the actual parts used and "
                       "reducing any reserved quantity.  Once this is completed, you cannot reserve any more parts "
                       "for this Work Request.  This process is done automatically when the Work Request status is "
                       "changed to \"Completed\" or if the Work Request is Closed-Out."),
        this);
    lblExplain->setWordWrap(true);
    layout->addWidget(lblExplain);
    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("&Update"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    setFixedWidth(420);
    connect(chkAll, &QCheckBox::clicked, this, [this]() { chkAll_Click(); });
    CodeFieldDef wr;
    wr.field = fptWR;
    wr.marksDirty = false;
    wr.lookup = [](CodeLookup& l) {
        l = CodeLookup::TwoColumns("Select Request", "WR", "wr_id", "wr_id;Work Request Code",
                                   "description;Work Request Description");
    };
    wr.onLeave = [this]() { fptWR_LostFocus(); };
    wr.leaveDuringLookup = true;
    (new CodeFieldEditors(this))->Add(wr);
    connect(cmdOK, &QPushButton::clicked, this, [this]() { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    Form_Load();
}

void frmUpdateWRPTcosts::Form_Load()
{
    pbUpdate->setValue(0);
    chkAll_Click();
}

void frmUpdateWRPTcosts::chkAll_Click()
{
    const bool single = !chkAll->isChecked();
    lblWR->setEnabled(single);
    fptWR->setEnabled(single);
}

void frmUpdateWRPTcosts::fptWR_LostFocus()
{
    QString text = fptWR->Text();
    if (modZTQ::Val(text) > 2147483647.0)
        text.clear();
    modTavrin::ValidateCodeField(text, QStringLiteral("wr"), QStringLiteral("wr_id"), QStringLiteral("L"));
    if (text != fptWR->Text())
        fptWR->SetText(text);
}

void frmUpdateWRPTcosts::cmdOK_Click()
{
    if (m_running)
        return;
    pbUpdate->setValue(0);
    if (!chkAll->isChecked())
        fptWR_LostFocus();  // a typed id is checked even when the field still has the focus
    const QString key = chkAll->isChecked() ? QStringLiteral("All") : fptWR->Text().trimmed();
    if (key.isEmpty()) {
        modZTQ::ShowMessage(QStringLiteral("You must select a Work Request or select 'All'"), QString(), 0);
        return;
    }
    m_running = true;
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
    {
        platform::WaitCursor wait;
        WidgetProgress progress(pbUpdate);
        modTavrin::DebitParts(key, true, &progress);
    }
    cmdOK->setEnabled(true);
    cmdCancel->setEnabled(true);
    m_running = false;
}

void frmUpdateWRPTcosts::cmdCancel_Click()
{
    reject();
}

void frmUpdateWRPTcosts::reject()
{
    if (!m_running)
        QDialog::reject();
}

void frmUpdateWRPTcosts::mpUpdateWRPT()
{
    frmUpdateWRPTcosts dlg(MainLink::MainWidget());
    dlg.exec();
}

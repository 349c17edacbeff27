/*
 * Lets the user choose one work request id or all of them and hands that choice as a text key to
 * modTavrin::DebitParts. The check box decides: while it is ticked the id field is disabled and
 * its text is ignored. An id goes through the same check on leaving the field and again on OK, so
 * the debit starts only with "All" or a non-empty id. The debit runs inside RunBatch and reports
 * its progress on pbUpdate.
 */
#include "shell/frmUpdateWRPTcosts.h"

#include "core/MainWindowLink.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "dialogs/WidgetProgress.h"
#include "widgets/InputFields.h"
#include "core/HelpPages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

frmUpdateWRPTcosts::frmUpdateWRPTcosts(QWidget* parent)
    : BatchDialog(QStringLiteral("frmUpdateWRPTcosts"), 420, parent)
{
    HelpPages::SetPage(this, QStringLiteral("batch-updates.html"));
    setWindowTitle(QStringLiteral("Update Work Request Parts"));
    QVBoxLayout* layout = Body();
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
    layout->addWidget(MakeProgressFrame(new QLabel(QStringLiteral("Update Parts:")), true));
    lblExplain = new QLabel(
        QStringLiteral("This function closes-out the reserved parts quantity by deducting the actual parts used and "
                       "reducing any reserved quantity.  Once this is completed, you cannot reserve any more parts "
                       "for this Work Request.  This process is done automatically when the Work Request status is "
                       "changed to \"Completed\" or if the Work Request is Closed-Out."),
        this);
    lblExplain->setWordWrap(true);
    layout->addWidget(lblExplain);
    // The clicked signal comes from the user's clicks, not from setChecked, so Form_Load has to
    // call chkAll_Click itself to set the starting state.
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
    AddButtonRow();
    // As wide as some sixty characters of the font in force, and as high as
    // the wrapped explanation then needs.
    const int width = qMax(420, fontMetrics().averageCharWidth() * 62);
    // With an average character width of 8 the dialog is 496 wide; with 6 the product is only 372
    // and the minimum of 420 holds.
    setFixedSize(width, qMax(heightForWidth(width), minimumSizeHint().height()));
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
    // The limit is the largest signed 32-bit number. The typed digits are compared as a
    // floating-point value, so 2147483648 is emptied here before the table check sees it.
    if (modZTQ::Val(text) > 2147483647.0)
        text.clear();
    modTavrin::ValidateCodeField(text, QStringLiteral("wr"), QStringLiteral("wr_id"), QStringLiteral("L"));
    // The field is written only when a check changed the text; a valid id stays untouched.
    if (text != fptWR->Text())
        fptWR->SetText(text);
}

void frmUpdateWRPTcosts::cmdOK_Click()
{
    if (Running())
        return;
    pbUpdate->setValue(0);
    if (!chkAll->isChecked())
        fptWR_LostFocus();  // a typed id is checked even when the field still has the focus
    // An id that the check has just emptied gives an empty key, so an unknown request ends in the
    // message below and no batch starts.
    const QString key = chkAll->isChecked() ? QStringLiteral("All") : fptWR->Text().trimmed();
    if (key.isEmpty()) {
        modZTQ::ShowMessage(QStringLiteral("You must select a Work Request or select 'All'"), QString(), 0);
        return;
    }
    // The key is captured by reference, so the step must have finished before cmdOK_Click returns.
    RunBatch([this, &key]() {
        WidgetProgress progress(pbUpdate);
        modTavrin::DebitParts(key, true, &progress);
    });
}

void frmUpdateWRPTcosts::mpUpdateWRPT()
{
    frmUpdateWRPTcosts dlg(MainLink::MainWidget());
    dlg.exec();
}

/*
 * Collects one procedure's values in a modal form and decides whether they may be accepted. The
 * constructor builds the fields and gives the trade and account fields a lookup list and a check
 * on leaving. OK puts the name into upper case, repeats those checks, asks the node table about
 * the name and only then clears bCancel and closes. Cancel, Escape and the window's close button
 * all end in reject, which sets bCancel again. The caller must set nodes and lRow before the user
 * can press OK, because the name checks read them at that moment.
 */
#include "pm/frmPPmProc.h"

#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "pm/CorvikNodes.h"
#include "widgets/DialogButtonRow.h"
#include "widgets/InputFields.h"
#include "core/HelpPages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

frmPPmProc::frmPPmProc(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("corvik.html"));
    setObjectName(QStringLiteral("frmPPmProc"));
    setWindowTitle(QStringLiteral("PM Procedure"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    fraProcedure = new QGroupBox(QStringLiteral("Procedure"), this);
    auto* form = new QFormLayout(fraProcedure);
    // The group box is the parent and so deletes the field. The object name repeats the member's
    // name.
    auto text = [this](const char* name, int length) {
        auto* f = new fpText(fraProcedure);
        f->setObjectName(QLatin1String(name));
        f->SetMaxLength(length);
        return f;
    };
    fptProcedure = text("fptProcedure", 32);
    fptDescription = text("fptDescription", 64);
    fptTrade = text("fptTrade", 32);
    fptTrade->SetButtonStyle(fpField::LookupButton);
    fptStd = text("fptStd", 16);
    fpddHours = new fpDoubleSingle(fraProcedure);
    fpddHours->setObjectName(QStringLiteral("fpddHours"));
    fpddHours->SetDecimals(2);
    fpddHours->SetRange(0, 99999999);
    cmbProType = new QComboBox(fraProcedure);
    cmbProType->setObjectName(QStringLiteral("cmbProType"));
    // The order and the wording both matter: ShowType selects by index (0 and 1), while TypeCode
    // compares the shown text.
    cmbProType->addItems({QStringLiteral("Equipment"), QStringLiteral("Housekeeping")});
    fptAccount = text("fptAccount", 32);
    fptAccount->SetButtonStyle(fpField::LookupButton);
    form->addRow(QStringLiteral("Procedure Name:"), fptProcedure);
    form->addRow(QStringLiteral("Description:"), fptDescription);
    form->addRow(QStringLiteral("Trade Assigned to:"), fptTrade);
    form->addRow(QStringLiteral("Std. Units.:"), fptStd);
    form->addRow(QStringLiteral("Units Per Hour:"), fpddHours);
    form->addRow(QStringLiteral("Procedure Type:"), cmbProType);
    form->addRow(QStringLiteral("Account:"), fptAccount);
    layout->addWidget(fraProcedure);

    cmdOK = DialogButtonRow::Button(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdCancel = DialogButtonRow::Button(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdHelp = DialogButtonRow::Button(this, "cmdHelp", QStringLiteral("Help"));
    cmdHelp->hide();
    layout->addLayout(new DialogButtonRow({cmdOK, cmdCancel, cmdHelp}));
    connect(cmdOK, &QPushButton::clicked, this, &frmPPmProc::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPPmProc::cmdCancel_Click);

    codeFields = new CodeFieldEditors(this);
    CodeFieldDef trade;
    trade.field = fptTrade;
    trade.lookup = [](CodeLookup& l) {
        l = CodeLookup::TwoColumns("Primary Trade", "tr", "tr_id", "tr_id;Trade", "description;Description");
    };
    // The table and key column must match those in cmdOK_Click's ValidateField call, or leaving
    // the field and pressing OK would judge the same code differently.
    trade.onLeave = CodeFieldEditors::Validator(fptTrade, "tr", "tr_id");
    trade.marksDirty = false;
    codeFields->Add(trade);
    CodeFieldDef account;
    account.field = fptAccount;
    account.lookup = [](CodeLookup& l) {
        l = CodeLookup::TwoColumns("Account", "ac", "ac_id", "ac_id;Account", "description;Description");
    };
    account.onLeave = CodeFieldEditors::Validator(fptAccount, "ac", "ac_id");
    account.marksDirty = false;
    codeFields->Add(account);
    // Must come last: the size hint counts only what is already in the layout.
    setFixedSize(sizeHint());
}

QString frmPPmProc::TypeCode(const QString& fallback) const
{
    if (cmbProType->currentText() == QLatin1String("Equipment"))
        return QStringLiteral("EQ");
    if (cmbProType->currentText() == QLatin1String("Housekeeping"))
        return QStringLiteral("HK");
    // With the two entries of the constructor this is reached when nothing is selected, as the
    // current text is then empty.
    return fallback;
}

// Any other code leaves the selected entry as it is.
void frmPPmProc::ShowType(const QString& code)
{
    if (code == QLatin1String("EQ"))
        cmbProType->setCurrentIndex(0);
    else if (code == QLatin1String("HK"))
        cmbProType->setCurrentIndex(1);
}

void frmPPmProc::cmdOK_Click()
{
    // Without a name OK does nothing and the dialog stays open.
    if (fptProcedure->Text().isEmpty())
        return;
    const QString id = fptProcedure->Text().toUpper();
    // Written back before the checks, so the caller reads the same upper-case name that was
    // checked.
    fptProcedure->SetText(id);
    // The leave checks again: a code typed and not left is checked too.
    CodeFieldEditors::ValidateField(fptTrade, QStringLiteral("tr"), QStringLiteral("tr_id"));
    CodeFieldEditors::ValidateField(fptAccount, QStringLiteral("ac"), QStringLiteral("ac_id"));
    // A false result is taken as "name in use". Without a node table this check and the next are
    // skipped and the name is accepted.
    if (nodes && !nodes->CheckProcedure(id, lRow)) {
        modZTQ::ShowMessage(QStringLiteral("The procedure name is already in use."),
                            QStringLiteral("Try a different name that is in the list."), 0);
        return;
    }
    if (nodes && !nodes->CheckEQProcedure(id, lRow)) {
        modZTQ::ShowMessage(QStringLiteral("You cannot have a procedure with the same name of an equipment item."),
                            QStringLiteral("Try a different name that is in the list."), 0);
        return;
    }
    // Reached only after both name checks; the returns above leave bCancel untouched.
    bCancel = false;
    accept();
}

void frmPPmProc::cmdCancel_Click()
{
    reject();
}

void frmPPmProc::reject()
{
    // Set here and not just by the member's initial value, so that a dialog accepted once, shown
    // again and then cancelled does not still report the earlier OK.
    bCancel = true;
    QDialog::reject();
}

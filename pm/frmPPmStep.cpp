/*
 * Lets the user number a procedure step and write its instructions, while keeping two steps from
 * getting the same number. Whenever the number is confirmed, spun or the window activated, it is
 * looked up in the step index, and the instructions of the step that already has it appear beside
 * the field as a hint. That hint also decides whether OK is enabled, and OK makes a final check
 * against the index itself. The index must therefore be built, and the fields and iOrigStep set,
 * before the dialog is shown.
 */
#include "pm/frmPPmStep.h"

#include "core/HelpPages.h"
#include "core/modZTQ.h"
#include "pm/StepIndex.h"
#include "widgets/DialogButtonRow.h"
#include "widgets/InputFields.h"
#include "widgets/TextLimits.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxInstructions = 5000;

} // namespace

frmPPmStep::frmPPmStep(QWidget* parent) : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("corvik.html"));
    setObjectName(QStringLiteral("frmPPmStep"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* row = new QHBoxLayout(this);

    fraProcedure = new QGroupBox(QStringLiteral("Procedure"), this);
    auto* grid = new QGridLayout(fraProcedure);
    fptStep = new fpText(fraProcedure);
    fptStep->setObjectName(QStringLiteral("fptStep"));
    fptStep->SetButtonStyle(fpField::SpinButtons);
    // Digits only and at most five of them; the textEdited handler below brings the value down to
    // kMaxStep.
    fptStep->SetDigitsOnly(true);
    fptStep->SetMaxLength(5);
    fptStep->setFixedWidth(90);
    lblStep = new QLabel(fraProcedure);
    lblStep->setObjectName(QStringLiteral("lblStep"));
    // Instructions are free text: with automatic format detection, anything in them that looks
    // like markup would be interpreted instead of shown.
    lblStep->setTextFormat(Qt::PlainText);
    // Long instructions are cut at the label's edge instead of widening the dialog.
    lblStep->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblStep->setMinimumWidth(260);
    lblStep->setFixedHeight(lblStep->fontMetrics().height() + 4);   // the first line of the text
    fpmInstructions = new QPlainTextEdit(fraProcedure);
    fpmInstructions->setObjectName(QStringLiteral("fpmInstructions"));
    // Tab moves on to OK, as the tab order below expects, and so cannot be typed into the
    // instructions.
    fpmInstructions->setTabChangesFocus(true);
    fpmInstructions->setMinimumSize(400, 170);
    SetMemoLimit(fpmInstructions, kMaxInstructions);
    grid->addWidget(new QLabel(QStringLiteral("Step:"), fraProcedure), 0, 0);
    grid->addWidget(fptStep, 0, 1);
    grid->addWidget(lblStep, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Instructions:"), fraProcedure), 1, 0, 1, 3);
    grid->addWidget(fpmInstructions, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    row->addWidget(fraProcedure, 1);

    cmdOK = DialogButtonRow::Button(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdCancel = DialogButtonRow::Button(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdHelp = DialogButtonRow::Button(this, "cmdHelp", QStringLiteral("Help"));
    cmdHelp->hide();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    buttons->addStretch(1);
    row->addLayout(buttons);
    setTabOrder(fptStep->edit(), fpmInstructions);
    setTabOrder(fpmInstructions, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, &frmPPmStep::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPPmStep::reject);
    connect(fptStep, &fpField::ButtonHit, this, &frmPPmStep::fptStep_ButtonHit);
    connect(fptStep, &fpField::KeyPress, this, [this](int& code) {
        if (code != 13)
            return;
        // Enter in the number field checks the number and updates the hint; the key code goes back
        // as 0 through the reference.
        code = 0;
        RefreshState();
    });
    // Updates the hint but leaves the OK button alone; cmdOK_Click makes its own check of the
    // number.
    connect(fptStep, &fpField::LostFocus, this, [this] { ShowUsedStep(StepValue()); });
    // A typed number beyond the largest step is taken as the largest.
    connect(fptStep->edit(), &QLineEdit::textEdited, this, [this] {
        // QLineEdit raises textEdited for the user's edits and not for setText, so the correction
        // does not call this handler again.
        if (fptStep->Text().toLongLong() > StepIndex::kMaxStep)
            fptStep->SetText(QString::number(StepIndex::kMaxStep));
    });
    setFixedSize(sizeHint());
}

bool frmPPmStep::event(QEvent* e)
{
    // Runs at every activation, so it picks up the values the caller set before exec() and
    // refreshes them when the user returns from another window.
    if (e->type() == QEvent::WindowActivate)
        RefreshState();
    return QDialog::event(e);
}

void frmPPmStep::Init()
{
    qint32 n = 1;
    // With steps 1, 2 and 4 in use the field shows 3.
    fptStep->SetText(QString::number(NextFreeStep(StepIndex::kUp, n)));
}

qint32 frmPPmStep::NextFreeStep(int button, qint32& number)
{
    return StepIndex::NextFree(button, number);
}

void frmPPmStep::ShowUsedStep(qint32 number)
{
    const StepIndexEntry* e = StepIndex::Find(number);
    // The text serves as a flag too: RefreshState reads a non-empty label as "number in use". A
    // used step without instructions, or a missing node table, leaves it empty.
    lblStep->setText(e && nodes ? StepIndex::Desc(*nodes, *e) : QString());
}

qint32 frmPPmStep::StepValue() const
{
    return StepIndex::ValueOf(fptStep->Text());
}

void frmPPmStep::RefreshState()
{
    const qint32 n = StepValue();
    ShowUsedStep(n);
    // When step 5 is edited, 5 keeps OK enabled although the hint shows its own text. A 7 used by
    // a step with instructions disables it. A 7 whose step has no instructions leaves it enabled,
    // and cmdOK_Click refuses the number.
    cmdOK->setEnabled(!(n != iOrigStep && !lblStep->text().isEmpty()));
}

void frmPPmStep::fptStep_ButtonHit(int button)
{
    if (button != fpField::kButtonUp && button != fpField::kButtonDown)
        return;
    // The number the spin buttons move the field to, within 0 to the largest step.
    qint32 next = qBound(0, StepValue() + (button == fpField::kButtonUp ? 1 : -1), StepIndex::kMaxStep);
    // A new step jumps straight to a free number. An existing one moves by one, so the user also
    // passes used numbers and sees their instructions.
    if (bNew) {
        fptStep->SetText(QString::number(NextFreeStep(button, next)));
        return;
    }
    fptStep->SetText(QString::number(next));
    RefreshState();
}

void frmPPmStep::cmdOK_Click()
{
    const qint32 n = StepValue();
    // An empty field counts as 0 and is refused with the same message.
    if (n == 0) {
        modZTQ::ShowMessage(QStringLiteral("You cannot have a step zero."), QString(), 0);
        return;
    }
    // A used number typed and confirmed with OK alone is refused too: the
    // write would fail on the step's key, or store two steps of one number.
    if (n != iOrigStep && StepIndex::Find(n)) {
        RefreshState();
        if (lblStep->text().isEmpty())   // that step has no instructions to show
            modZTQ::ShowMessage(QStringLiteral("Step ") + QString::number(n)
                                    + QStringLiteral(" is already used in this procedure."),
                                QString(), 0);
        return;
    }
    bCancel = false;
    accept();
}

void frmPPmStep::reject()
{
    // Cancel, Escape and the close button arrive here. Setting the flag again matters when the
    // same dialog is shown once more after an OK.
    bCancel = true;
    QDialog::reject();
}

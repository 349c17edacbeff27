#pragma once
// The step dialog: the number and instructions of one PM procedure step. The
// caller sets the caption, the node table, fptStep, fpmInstructions, bNew (and
// iOrigStep when editing, or calls Init when creating), shows it with exec()
// and reads bCancel and the two fields back. Numbers are judged against the
// step index (pm/StepIndex.h), which the caller builds for the procedure.

#include <QDialog>

class CorvikNodes;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class fpText;

class frmPPmStep : public QDialog {
    Q_OBJECT
public:
    explicit frmPPmStep(QWidget* parent = nullptr);

    bool bNew = false;        // creating a step (new or copy)
    qint16 iOrigStep = 0;     // the edited step's number before editing
    bool bCancel = true;      // False only after a successful OK
    const CorvikNodes* nodes = nullptr;   // the table the index names rows of

    QGroupBox* fraProcedure = nullptr;
    fpText* fptStep = nullptr;
    QLabel* lblStep = nullptr;
    QPlainTextEdit* fpmInstructions = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;   // hidden

    // Proposes the lowest free number from 1 upward.
    void Init();
    // The next number from `number` that the index does not use, up for
    // button 3, else down; also left in `number`.
    qint32 NextFreeStep(int button, qint32& number);
    // The hint: the instructions of the step that has the number, or nothing.
    void ShowUsedStep(qint32 number);
    // The number the field shows (0 for an empty field).
    qint32 StepValue() const;
    // The hint and the OK state for the number shown.
    void RefreshState();

    void fptStep_ButtonHit(int button);
    void cmdOK_Click();

protected:
    bool event(QEvent* e) override;
    void reject() override;
};

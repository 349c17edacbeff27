#pragma once
// A modal dialog that shows one long text, editable with OK and Cancel
// (iMode 0) or read-only with Close alone (iMode 1). The caller sets the
// caption, iMode and the text of fpmMain, shows it with exec(), then reads
// bCancel and, after OK, the text; closing it in any way but OK (Cancel,
// Close, Esc, the title-bar close box) leaves bCancel true.

#include <QDialog>
#include <QtGlobal>

class QPlainTextEdit;
class QPushButton;

class frmViewMemo : public QDialog {
    Q_OBJECT
public:
    explicit frmViewMemo(QWidget* parent = nullptr);

    qint16 iMode = 0;       // 0 edit (OK and Cancel), 1 view (Close alone)
    bool bCancel = true;    // false only after OK

    QPlainTextEdit* fpmMain = nullptr;  // the text, filling the dialog
    QPushButton* cmdOK = nullptr;       // "OK"
    QPushButton* cmdClose = nullptr;    // "Close" ("Cancel" in edit mode), the Esc button

    // The mode's state of the memo and the buttons; runs at every showing.
    void Form_Activate();
    void cmdOK_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;   // Esc and the close box: as Close
};

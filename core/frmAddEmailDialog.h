#pragma once
// "Add E-Mail Address": asks for the address of an employee who has none.
// In: gsAddEmailEmID. Out: gsAddEmailResult (the text typed, or empty when
// cancelled). OK stores the "Do not ask again" choice in EM.add_email_diag.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmAddEmailDialog : public QDialog {
    Q_OBJECT
public:
    explicit frmAddEmailDialog(QWidget* parent = nullptr);

    QLabel* lblReq = nullptr;
    QLineEdit* txtReqEmail = nullptr;
    QCheckBox* chkShowAddDiag = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;   // Cancel, Escape and the close box
};

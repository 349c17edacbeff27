#pragma once
// The small entry dialog of the lookup's New button ("Add New Value"): a new
// code and, when the lookup asks for it, a second value.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The small entry dialog of the lookup's New button ("Add New Value").
class frmLookupNew : public QDialog {
    Q_OBJECT
public:
    explicit frmLookupNew(QWidget* parent = nullptr);

    bool bCancel = false;   // True after Cancel (Escape, the close box), False after OK

    QLabel* lblTop = nullptr;       // heading of the code column, set by the lookup
    QLabel* lblBottom = nullptr;    // heading of the second column
    QLineEdit* txtTop = nullptr;    // the new code; upper-cased when it loses the focus
    QLineEdit* txtBottom = nullptr; // the second value; disabled unless asked for
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Activate();
    void txtTop_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;
};

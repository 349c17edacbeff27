#pragma once
// "Advanced Search": finds work requests by the words of their texts in the
// word index. A search that finds index rows hides the dialog with sResult
// (the wr_id keys, repeats included) and bImmed set; one that finds nothing
// stays open. Cancel, Esc and the close box cancel.

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmSearchAdv : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchAdv(QWidget* parent = nullptr);

    QString sResult;     // the links of the matched rows joined by ","
    bool bImmed = true;  // the caller searches at once
    bool bCancel = false;

    QLineEdit* txtPhrase = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdCancel = nullptr;
    QProgressBar* pbSearch = nullptr;
    QLabel* lblProgress = nullptr;

    // The phrase's index words for an IN list ('pump','leaking').
    QString BuildSearch() const;
    void cmdSearch_Click();
    void cmdCancel_Click();

protected:
    void reject() override;
};

#pragma once
// "Update Work Request Parts": debits the part lines not yet debited of one
// work request, or of every request in status "S", "Can" or "Com" ("All").
// The debit yields to the message loop after every line, so while it runs
// Update and Close are disabled and the close box is refused: a second run
// started meanwhile would take the lines the first had not yet marked.

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class fpText;

class frmUpdateWRPTcosts : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdateWRPTcosts(QWidget* parent = nullptr);

    // --- controls ------------------------------------------------------------
    QCheckBox* chkAll = nullptr;       // "All Work Requests", ticked at start
    QLabel* lblWR = nullptr;           // "Work Request #:"
    fpText* fptWR = nullptr;           // the request id, with a lookup button
    QProgressBar* pbUpdate = nullptr;  // the debit moves it, 0 to 100
    QPushButton* cmdOK = nullptr;      // "&Update"
    QPushButton* cmdCancel = nullptr;  // "Close" (also Esc)
    QLabel* lblExplain = nullptr;

    // --- events ----------------------------------------------------------------
    void Form_Load();
    void chkAll_Click();
    // Leaving the field: an id above 2147483647 or of no request is emptied.
    void fptWR_LostFocus();
    void cmdOK_Click();
    void cmdCancel_Click();
    bool Running() const { return m_running; }

    // The Tools menu's "Update Work Request Parts".
    static void mpUpdateWRPT();

protected:
    void reject() override;

private:
    bool m_running = false;
};

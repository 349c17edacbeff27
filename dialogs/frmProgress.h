#pragma once
// The progress dialog of long operations: a bar, a line of text and Stop.
// The caller clears gbStopRequested, creates the dialog (owner: the main
// window unless it names one), may set the caption, shows it modeless, sets
// pbProg and lblProgress as it goes and yields; it tests gbStopRequested
// before every record, and deletes the dialog when it is done. Stop (the
// button or Esc) only sets the flag; the dialog stays open until its caller
// closes it. The close box hides the dialog and stops nothing.

#include <QDialog>

class QCloseEvent;
class QEvent;
class QLabel;
class QMouseEvent;
class QProgressBar;
class QPushButton;

class frmProgress : public QDialog {
    Q_OBJECT
public:
    explicit frmProgress(QWidget* parent = nullptr);

    // --- controls ------------------------------------------------------------
    QProgressBar* pbProg = nullptr;   // 0 to 100, the percentage done
    QLabel* lblProgress = nullptr;    // a line of progress text, centred
    QPushButton* cmdStop = nullptr;   // "&Stop"; Esc presses it too

    // --- events ----------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void Form_MouseMove();
    void cmdStop_Click();

protected:
    bool event(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    bool m_activating = false;
};

#pragma once
// "Setup E-Mail Status Codes and Messages": the per-status e-mail switch and
// message template of gaStatusEmail, row n of the grid showing entry n. Only
// the check box and the message box change anything; OK writes every entry
// to TVN_STATUS. Opened without waiting by the Options dialog, which it shows
// again however it closes.

#include <QDialog>
#include <QPointer>

class MessageLengthLimit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SpreadGrid;

class frmEmail : public QDialog {
    Q_OBJECT
public:
    explicit frmEmail(QWidget* parent = nullptr);

    // The window to show again when this one closes (the Options dialog).
    QPointer<QWidget> OptionsDialog;

    void LoadEmailSpread();
    // Writes every entry back to TVN_STATUS in one transaction; false (said
    // so, nothing saved) when a statement failed or the commit was refused.
    bool SaveEmailSpread();

    SpreadGrid* spdEmail = nullptr;   // columns 1..4, row n = entry n (1-based)
    QPlainTextEdit* txtDefMess = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

    static constexpr int kMaxMessage = 1000;   // characters typed into the message box
    static constexpr int kGridText = 255;      // characters of the message shown in the grid

    // Hides the Options dialog and shows a new editor over it, without waiting.
    static frmEmail* ShowFromOptions(QWidget* optionsDialog);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;   // Close, Escape and the close box

private:
    void spdEmail_CheckClick(int row, bool checked);
    void spdEmail_LeaveCell(int row, int newRow);
    void finish();

    bool m_activated = false;
    bool m_loading = false;
    bool m_finished = false;
    MessageLengthLimit* m_messageLimit = nullptr;
};

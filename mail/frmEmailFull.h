#pragma once
// "Setup Email Messages": the subject and message of one routing rule's
// notice. The caller sets sSubject and sBody and shows it modally; the boxes
// take them when it is shown. OK puts the boxes back into sSubject and sBody;
// Close (also Escape and the close box) sets bCancel and leaves both as they
// were. Either way the dialog only hides, for the caller to read it.

#include <QDialog>
#include <QString>

class MessageLengthLimit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmEmailFull : public QDialog {
    Q_OBJECT
public:
    explicit frmEmailFull(QWidget* parent = nullptr);

    QString sSubject;       // in and out
    QString sBody;          // in and out
    bool bCancel = false;   // out: Close was pressed

    QLineEdit* txtSubject = nullptr;
    QPlainTextEdit* txtDefMess = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    static constexpr int kMaxMessage = 1000;   // characters typed into the message box

    void Form_Activate();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    MessageLengthLimit* m_messageLimit = nullptr;
};

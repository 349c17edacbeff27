#pragma once
// "Tavrin - Email": the compose window of SMTP mail. SendSmtpMail fills it and
// either submits it unseen (SubmitEmail) or shows it modally for the user to
// edit and send (tool "ID_Send") or drop (tool "ID_Cancel").

#include <QDialog>
#include <QString>

class QLineEdit;
class QMainWindow;
class QStatusBar;
class QTextEdit;
class ToolBarHost;

class frmEmailSMTP : public QDialog {
    Q_OBJECT
public:
    explicit frmEmailSMTP(QWidget* parent = nullptr);
    ~frmEmailSMTP() override;

    QString m_Server;
    QString m_Port;
    QString m_From;
    QString m_SpoolFolder;   // where a message goes without a server; empty: the default spool folder

    // Sends what the window holds without showing it. True when it failed or
    // no sender is set, false when it went out.
    bool SubmitEmail();
    void Add_To(const QString& sTo);
    void Add_Cc(const QString& sCc);
    void Add_Bcc(const QString& sBcc);
    void Add_Subject(const QString& sSubject);
    void Add_Body(const QString& sBody);

    // True once a send from this window has succeeded.
    bool bSent = false;

    QLineEdit* txtTo = nullptr;
    QLineEdit* txtCC = nullptr;
    QLineEdit* txtBcc = nullptr;
    QLineEdit* txtSubject = nullptr;
    QTextEdit* rtbBody = nullptr;
    QStatusBar* sbStatus = nullptr;
    ToolBarHost* atbEmail = nullptr;

    void atbEmail_ToolClick(const QString& id);
    QString StatusText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;   // Escape does not drop the message

private:
    bool SendMessage();
    void setStatus(const QString& text);

    QMainWindow* m_frame = nullptr;   // carries the dockable tool bar
};

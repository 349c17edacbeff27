#pragma once
// "SMTP Options": the mail server and port of the SMTP interface. The Options
// dialog fills txtSMTPserver and fptPort, shows it modally and, unless bCancel
// is set, takes both into gsOptSmtpServer and giOptSmtpPort at once.

#include <QDialog>
#include <QtGlobal>

class QLineEdit;
class QPushButton;
class fpText;

class frmOptionsSMTP : public QDialog {
    Q_OBJECT
public:
    explicit frmOptionsSMTP(QWidget* parent = nullptr);

    // The port limits of the spin buttons (and of a typed value).
    static constexpr int kMaxPort = 32368;
    // A port text clamped to 0..kMaxPort (empty or no number: 0).
    static qint16 ClampPort(const QString& text);

    bool bCancel = false;
    QLineEdit* txtSMTPserver = nullptr;
    fpText* fptPort = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();
    void fptPort_Spin(int delta);

protected:
    void reject() override;   // Escape and the close box: as Cancel
};

#pragma once
// The login dialog: checks a user name and password against the ARCHIBUS
// user table and hands the account's craftsperson id, groups, level,
// employee and department to the login loop.
//
// The typed password stays in memory: it is compared, upper-cased on both
// sides, with the stored one of the rows that the user-name query returns,
// and never goes into SQL text, a log or a message.

#include <QDialog>
#include <QString>
#include <QtGlobal>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    // --- controls --------------------------------------------------------------
    QLineEdit* txtUserName = nullptr;   // upper-cased whenever it loses the focus
    QLineEdit* txtPassword = nullptr;   // shows "*" for every character
    QPushButton* cmdOK = nullptr;       // the default button
    QPushButton* cmdCancel = nullptr;   // the cancel button
    QLabel* lblDemo = nullptr;          // the demo accounts, public demo mode only

    // --- results (read after the dialog has hidden itself) ----------------------
    // The account's cf_id: empty for a full-mode user, "X" when the dialog was
    // cancelled or closed (also until an account matched).
    QString sUser = QStringLiteral("X");
    QString sGroups;    // group_1 .. group_10, each followed by "|"
    qint16 iLevel = 0;  // user_level
    QString sEM_ID;     // em_id
    QString sFilter;    // tvn_eq_maintdept

    // What a login gave, read from the dialog once it has hidden itself.
    struct Result {
        bool bCancelled = true;   // cancelled or closed: no account matched
        QString sUser = QStringLiteral("X");
        QString sGroups;
        qint16 iLevel = 0;
        QString sEM_ID;
        QString sFilter;
        QString sUserName;        // the text of the user-name field
    };
    // Shows the dialog modal and returns its result; the dialog, and the
    // typed password with it, is gone when this returns.
    static Result Ask(QWidget* parent);

    // --- events ----------------------------------------------------------------
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void txtUserName_LostFocus();

    // The demo hint built from the demo accounts file of the installation;
    // empty when there is no such file or it names no account.
    static QString DemoHintText(const QString& accountsFile);
    // Where the demo installation keeps its accounts file: "tavrin-demo-accounts.txt"
    // in the ARCHIBUS folder (gsAfmPath), as a path of this machine.
    static QString DemoAccountsFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;   // Escape: as Cancel

private:
    // "Invalid ARCHIBUS/FM or Tavrin User or Password", the password emptied
    // for another try (also for a user name or password with a control character).
    void refuseLogin();
};

#pragma once
// frmSchemaUpdate: the schema tool's main window. The user chooses the target
// (a project file or an ODBC data source), the update steps and options and
// the two database logins, and starts the one update of the program. In a
// silent run the window is created but never shown; it then only holds the
// target text, the schema path and the logins.

#include <QDialog>
#include <QString>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace rst {

class frmSchemaUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmSchemaUpdate(QWidget* parent = nullptr);
    ~frmSchemaUpdate() override;

    // Window heights in twips: collapsed and with the advanced options.
    static constexpr int kCollapsedTwips = 2925;
    static constexpr int kExpandedTwips = 6975;
    static constexpr int kWidthTwips = 5655;

    // Controls.
    QFrame* frameSelect = nullptr;
    QRadioButton* optAPJ = nullptr;
    QRadioButton* optDSN = nullptr;
    QLineEdit* txtProjectTitle = nullptr;
    QPushButton* cmdProjectTitle = nullptr;
    QLabel* lblSchemaPath = nullptr;
    QLineEdit* txtSchemaPath = nullptr;
    QPushButton* cmdSchemaPath = nullptr;
    QFrame* frameStatus = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblStatus2 = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAdvanced = nullptr;
    QGroupBox* frameAdvanced = nullptr;
    QCheckBox* chkX = nullptr;
    QCheckBox* chkY = nullptr;
    QCheckBox* chkZ = nullptr;
    QCheckBox* chkForeign = nullptr;
    QCheckBox* chkForce = nullptr;
    QCheckBox* chkSchema = nullptr;
    QCheckBox* chkUpdateAll = nullptr;
    QCheckBox* chkStatusLog = nullptr;
    QCheckBox* chkOrlithDB = nullptr;
    QCheckBox* chkClearOrlithDB = nullptr;
    QPushButton* cmdODBCProject = nullptr;
    QLineEdit* txtArchibusDBUserID = nullptr;
    QLineEdit* txtArchibusDBPassword = nullptr;
    QLineEdit* txtOrlithDBUserID = nullptr;
    QLineEdit* txtOrlithDBPassword = nullptr;

    // Public operations.
    void UpdateControls();
    void DisableAllControls();
    void EnableAllControls();
    // Copies the run options into the controls (start-up).
    void ApplyOptions();
    // The update run; ends the program.
    void cmdUpdate_Click();
    qint16 AppConnect();
    qint16 SchemaConnect();
    qint16 App1Connect();
    // Connection settings from the data source named by the target text.
    void SetValuesIfDSN();
    // One value of a system data source, "" when missing.
    static QString getDSNProperty(const QString& dsn, const QString& valueName);
    // True while the advanced options are shown.
    bool IsExpanded() const { return m_expanded; }

    // The status display of the run.
    void ShowConnecting();
    void SetStatus(const QString& first, const QString& second, bool setSecond);
    void ShowSelectFrame();
    void SetProgress(int value);

    // The stored logins under gsRegKey\RST: read into the globals and boxes
    // (load), and written from the boxes (each update).
    void ReadStoredLogins();
    void StoreLogins();

    // Event handlers.
    void Form_Load();
    void Form_Activate();
    void txtProjectTitle_Change();
    void chkY_Click();
    void cmdProjectTitle_Click();
    void cmdSchemaPath_Click();
    void cmdODBCProject_Click();
    void cmdAdvanced_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void applyTargetRule();
    void setSchemaBoxEnabled(bool enabled);
    void connectFlag(QCheckBox* box, bool* flag);
    void setExpanded(bool expanded);
    // One target of the run: settings, connections, version, driver.
    void UpdateTarget(bool fromProjectFile);
    // Connects the target and the source and runs the update driver.
    void ConnectAndUpdate();
    void ReleaseRunObjects(bool schemaOrder);
    void FinishRun();
    void ClearTargetSettings();

    bool m_expanded = false;
    bool m_running = false;
};

} // namespace rst

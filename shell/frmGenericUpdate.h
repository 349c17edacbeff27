#pragma once
// The two whole-database rebuilds of the Tools menu in one small modal dialog:
// sMode "WO_Calc" rolls the costs of the work requests up into their work
// orders, "CF_Names" rewrites every request's assigned-craftsperson text from
// its labour rows. The caller sets sMode, the caption and lblProgress's text.
// The services yield to the message loop after every row, so while a run is
// under way Update and Close are disabled and the close box is refused: a
// second run started meanwhile would do the work twice over.

#include <QDialog>
#include <QString>

class CommandTable;
class QLabel;
class QProgressBar;
class QPushButton;

class frmGenericUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmGenericUpdate(QWidget* parent = nullptr);

    QString sMode;  // "WO_Calc" or "CF_Names"; any other makes Update do nothing

    // --- controls ------------------------------------------------------------
    QLabel* lblProgress = nullptr;
    QProgressBar* pbUpdate = nullptr;  // the services move it, 0 to 100
    QPushButton* cmdOK = nullptr;      // "&Update"
    QPushButton* cmdCancel = nullptr;  // "Close" (also Esc)

    // --- events ----------------------------------------------------------------
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    bool Running() const { return m_running; }

    // The Tools menu's commands: the dialog in each mode, modal.
    static void mpUpdateWOcalc();
    static void mpUpdateAssignedCF();
    // Registers mnuToolsUpdateWOcalc, mnuUpdateAssignedCF and mnuToolsUpdateWRPT.
    static void RegisterCommands(CommandTable& table);

protected:
    void reject() override;

private:
    bool m_running = false;
};

#pragma once
// "Tavrin Router Wizard": the trigger, timing, condition, notice and follow-up
// of one routing rule, page by page. The rule list sets sRuleNos and the 22
// rule values, shows the wizard modally, and reads the values back when
// bCancel is false; the wizard reads and writes no file.
//
// Several choices are there but disabled (the assignment rule type, every
// origin but "Orlith Web Request", three of the recipients, "Launch Rule:" and
// both frames of the conditions page): they still show what the rule holds and
// behave as their enabled neighbours do when set from a value.
//
// The pages' own controls are read back only by Finish (StoreControls); the
// conditions page keeps its rule values current as it goes, and leaving a
// time field stores its time at once. Switching between conditions clears no
// rule value: the values of the other conditions stay in the rule.

#include <QDialog>
#include <QString>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QWidget;
class SSWizardNavBar;
class CodeFieldEditors;
class fpDateTime;
class fpText;

class frmWizRouter : public QDialog {
    Q_OBJECT
public:
    explicit frmWizRouter(QWidget* parent = nullptr);
    ~frmWizRouter() override;

    // --- in and out -----------------------------------------------------------------
    QString sRuleNos;   // in: the rule numbers offered to launch, joined with "|"
    QString sType, sOrigins, sWhen, sRequested1, sRequested2, sRequestedDays, sRequestedWeekend;
    QString sAnyCondition, sProblemType, sUrgency, sEquipmentCode, sDepartment, sRequestor;
    QString sSiteCode, sBuildingCode, sFloorCode, sRoomCode;
    QString sNotify, sNotifyOther, sNotifyCC, sNotifyBCC, sLaunchUponCompletion;
    bool bCancel = false;   // out: the user cancelled

    static constexpr int kPages = 7;
    static constexpr int kHelpContext = 99;

    // --- controls ---------------------------------------------------------------------
    QTabWidget* SSActiveTabs1 = nullptr;
    SSWizardNavBar* SSWizardNavBar1 = nullptr;
    std::array<QLabel*, kPages> lblTitle{};
    // page 1
    std::array<QRadioButton*, 2> optType{};
    // page 2
    std::array<QCheckBox*, 5> chkOrigin{};
    // page 3
    std::array<QRadioButton*, 2> optWhen{};
    QLabel* lblBetween = nullptr;
    QLabel* lblAnd = nullptr;
    fpDateTime* fpdtRequested1 = nullptr;   // times of day, "h:mm AM"
    fpDateTime* fpdtRequested2 = nullptr;
    QLabel* lblOn = nullptr;
    std::array<QCheckBox*, 7> chkDOW{};
    QCheckBox* chkWeekendAnytime = nullptr;
    // page 4
    QWidget* fraCondition = nullptr;
    QWidget* fraLocation = nullptr;
    std::array<QRadioButton*, 7> optCondition{};
    QLabel* lblReq = nullptr;
    fpText* fptReq = nullptr;
    std::array<QLabel*, 4> lblLocation{};   // "Site Code:" ... "Room Code:"
    fpText* fptSite = nullptr;
    fpText* fptBldg = nullptr;
    fpText* fptFloor = nullptr;
    fpText* fptRoom = nullptr;
    // page 5
    std::array<QCheckBox*, 5> chkNotify{};
    QLineEdit* txtOther = nullptr;
    QLineEdit* txtCC = nullptr;
    QLineEdit* txtBCC = nullptr;
    // page 6
    std::array<QRadioButton*, 2> optComplete{};
    QComboBox* cboLaunchRule = nullptr;

    static constexpr int kMaxNotifyText = 255;

    // --- procedures ----------------------------------------------------------------------
    void LoadControls();
    void StoreControls();
    QString SelectedConditionCaption() const;
    void ValidateCondition();
    // The page shown, 1 to 7.
    int Page() const;

    // --- events ------------------------------------------------------------------------
    void Form_Activate();
    void SSWizardNavBar1_OnNavButton(int& button);
    void chkOrigin_Click(int index);
    void optWhen_Click(int index);
    void chkDOW_Click(int index);
    void chkNotify_Click(int index);
    void optComplete_Click(int index);
    void optCondition_Click(int index);
    void fpdtRequested_LostFocus(int index);
    void fptReq_LookupClick();
    void fptRoom_LostFocus();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;                     // Escape: as Cancel, asking first

private:
    QWidget* makePage(int page, const QString& title);
    void buildCodeFields();
    void askCancel();
    void setCondition(int index);
    void clearLocationOption();
    void clearFieldConditions();
    void setLocationEnabled(bool enabled);
    void weekendRule();
    QString* conditionValue(const QString& caption);

    QButtonGroup* m_conditionGroup = nullptr;
    CodeFieldEditors* m_codeFields = nullptr;
    bool m_firstActivation = true;
    bool m_shown = false;
};

#pragma once
// The small modal dialog of the craftsperson's work list that adds one line
// to a request (a part, a labour, tool, trade or tool-type line, or an other
// cost line) or takes the completion information. The caller sets the public
// members, shows it with exec() and reads bCancel and the outputs:
//
//     frmFenrowAddCom dlg(this);
//     dlg.sKey = "123"; dlg.sTypeList = ...; dlg.iMode = 1; dlg.sCFID = "JBAKER";
//     dlg.exec();
//     if (!dlg.bCancel) ...reload the request...
//
// In the adding modes OK inserts the row itself; a failing insert is shown
// once and the dialog stays open. The completion mode writes nothing: it hands
// sCompleteBy and dateComplete back. An empty number field counts as 0. With
// FNRW_CF "S" a labour line is only the user's own: the lookup lists that
// code alone and OK empties any other.
#include "craft/FenrowSql.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class CodeFieldEditors;
class fpDateTime;
class fpDoubleSingle;
class fpText;

class frmFenrowAddCom : public QDialog {
    Q_OBJECT
public:
    explicit frmFenrowAddCom(QWidget* parent = nullptr);
    ~frmFenrowAddCom() override;

    // --- in and out ---------------------------------------------------------------
    int iMode = 0;              // 0 a part, 1 a resource, 2 completion, 3 an other line
    QString sKey;               // the request id
    QString sCFID;              // the user's craftsperson id
    QString sTypeList;          // other-cost type texts, each followed by a tab
    QString sCompleteBy;
    QDateTime dateComplete;     // invalid: the field opens empty
    bool bCancel = true;

    // --- controls -------------------------------------------------------------------
    QGroupBox* fraAddNew = nullptr;
    QComboBox* cmbType = nullptr;
    fpText* fptCode = nullptr;
    QLabel* lblRow[3] = {};
    fpDoubleSingle* fpddHoursStraight = nullptr;
    fpDoubleSingle* fpddHoursOver = nullptr;
    fpDoubleSingle* fpddHoursDouble = nullptr;
    QLabel* lblLoc = nullptr;
    fpText* fptLoc = nullptr;
    QPushButton* cmdBrowseSelect = nullptr;

    QGroupBox* fraCompletion = nullptr;
    fpText* fptCompletedBy = nullptr;
    fpDateTime* fpdCompleted = nullptr;

    QGroupBox* fraOther = nullptr;
    fpText* fptOtherCode = nullptr;
    QComboBox* cmbOtherType = nullptr;
    fpDoubleSingle* fpdEst = nullptr;
    fpDoubleSingle* fpdPicked = nullptr;
    fpDoubleSingle* fpdActual = nullptr;
    fpDoubleSingle* fpdCostEst = nullptr;
    fpDoubleSingle* fpdRate = nullptr;
    fpDoubleSingle* fpdCostAct = nullptr;
    QPushButton* cmdRecalc = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // --- procedures -----------------------------------------------------------------
    void Form_Activate();
    void SetTypeLayout();
    void cmbType_Click();
    void fptCode_LostFocus();
    void cmdBrowseSelect_Click();
    void cmdRecalc_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Writes the row (modes 0, 1, 3) or copies the completion values (mode 2);
    // false, after one box that says why, when the insert or the rebuild of
    // the request's assigned craftspersons that follows a labour line
    // failed: then nothing of it is stored. A line the request already has
    // is told as such.
    bool SaveData();
    QString PutNIPartType(const QString& text) const;
    // The type chosen: 0 TRADE, 1 TOOL, 2 PART, 3 LABOR, 4 T-TYPE, 5 OTHER.
    int iType = 0;
    bool bInLookup = false;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void fpdCompleted_Change();
    // A stored line with the key of `line` is there.
    bool hasLine(const FenrowSql::NewLine& line) const;
    // The user's own code rule of FNRW_CF "S" on a labour code.
    void checkOwnCode();
    bool m_firstActivate = true;
    bool m_settingTime = false;
    CodeFieldEditors* m_codes = nullptr;
};

#pragma once
// The quick request entry of the craftsperson's work list: requestor,
// equipment, problem type, location, description and optionally a
// craftsperson to assign, for a request the caller has just created
// (modTavrin::GetNewWRID). Save checks the building, floor and room pairs,
// fills the request with one update and, when a craftsperson was chosen,
// inserts the WRCF row; Close leaves the created request as it was.
//
//     frmDocumentNew dlg(this);
//     dlg.sKey = id;  dlg.fptReq->SetText(cfId);  dlg.sCFID = cfId;
//     dlg.exec();
//
// The window stands in the main window's window list while it is open. With
// FNRW_CF "S" only the user's own craftsperson code can be assigned: the
// lookup lists that code alone, and Save empties any other.
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class CodeFieldEditors;
class fpText;

class frmDocumentNew : public QDialog {
    Q_OBJECT
public:
    explicit frmDocumentNew(QWidget* parent = nullptr);
    ~frmDocumentNew() override;

    QString sKey;     // wr_id of the created request
    QString sCFID;    // the user's craftsperson id

    fpText* fptReq = nullptr;
    fpText* fptEmail = nullptr;
    fpText* fptPhone = nullptr;
    fpText* fptEq = nullptr;
    fpText* fptEqDesc = nullptr;
    fpText* fptProbType = nullptr;
    fpText* fptProblemDesc = nullptr;
    fpText* fptBldg = nullptr;
    fpText* fptFloor = nullptr;
    fpText* fptRoom = nullptr;
    fpText* fptLocation = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QGroupBox* frameLabor = nullptr;
    QLabel* lblCF = nullptr;
    fpText* fptCF = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Activate();
    bool ValidateLocation();
    // False when the statement failed (the user has been told).
    bool SaveQuickWR();
    bool AssignCraftsperson();
    void FillFromEquipment();
    void cmdSave_Click();
    // Runs the lookup of a field as its button does.
    void RunLookup(fpText* field);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void fillRequestor();
    void fillProblem();
    void checkOwnCraftsperson();
    bool m_firstActivate = true;
    bool m_inLookup = false;
    QString m_windowTool;
    CodeFieldEditors* m_codes = nullptr;
};

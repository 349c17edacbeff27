#pragma once
// The window "Manual Parts Inventory Transactions": one stock movement of one
// part per Save (a receipt at a weighted average cost, a disbursement, a
// return, a correction, a physical count, or by location a transfer), each
// applied all or nothing through the stock module and, but for the count,
// logged as an inventory transaction (IT). The window stays open for further
// movements; sPTKeyList tells the caller which parts moved.
//
//     ShowPartsManual(this, partId);               // modal, for one part
//     QString moved = ShowPartsManualMoved(this, partId);   // the same, with the moved parts
//
// By hand: load the window, SetText the part into fptPartCode (which empties
// the location), exec(); Close only hides it, so sPTKeyList stays readable.

#include <QDialog>
#include <QString>

class CodeFieldEditors;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class fpDoubleSingle;
class fpText;

// Shows the window modally for the part (empty: none chosen yet).
void ShowPartsManual(QWidget* parent, const QString& partId);
// The same; gives the parts moved meanwhile as a list of SQL text literals
// joined by commas ("'A','B''S'"; a part moved twice is listed twice), empty
// when nothing moved.
QString ShowPartsManualMoved(QWidget* parent, const QString& partId);

class frmPartsManual : public QDialog {
    Q_OBJECT
public:
    explicit frmPartsManual(QWidget* parent = nullptr);
    ~frmPartsManual() override;

    // --- public state ------------------------------------------------------------
    // The parts moved since load: each the part code as an SQL text literal and
    // a comma, one entry per saved movement.
    QString sPTKeyList;
    int iAction = 0;          // the chosen kind (optAction index)
    bool bInLookup = false;   // up while the part or account lookup shows

    // --- controls ----------------------------------------------------------------
    QLabel* lblPartCode = nullptr;
    fpText* fptPartCode = nullptr;
    QLabel* lblQty = nullptr;
    fpDoubleSingle* fplQty = nullptr;
    QLabel* lblPrice = nullptr;
    fpDoubleSingle* fpddPrice = nullptr;
    QCheckBox* chkReset = nullptr;
    QLabel* lblAccount = nullptr;
    fpText* fptAccountCode = nullptr;
    QGroupBox* frameMPL = nullptr;
    QLabel* lblLoc = nullptr;
    fpText* fptLoc = nullptr;
    QPushButton* cmdBrowseSelect = nullptr;
    QLabel* lblFrom = nullptr;
    fpText* fptFrom = nullptr;
    QLabel* lblTo = nullptr;
    fpText* fptTo = nullptr;
    QPushButton* cmdBrowse[2] = {nullptr, nullptr};
    QGroupBox* frameAction = nullptr;
    QRadioButton* optAction[6] = {};
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmHelp = nullptr;   // hidden; does nothing

    // --- procedures ----------------------------------------------------------------
    void Form_Load();
    void optAction_Click(int index);
    void cmdBrowseSelect_Click();
    void cmdBrowse_Click(int index);
    // Applies the movement the fields describe; true when it was saved.
    bool SaveTransaction();
    void cmdClose_Click();
    // The part and account lookups as their buttons run them.
    void LookupPart();
    void LookupAccount();

    // Multi-location mode (PARTS_MODE other than "S") as the window loaded.
    bool ByLocation() const { return m_byLocation; }

protected:
    void reject() override;   // Escape: as Close

private:
    void validateLocation(fpText* field);
    void resetAfterSave();
    bool m_byLocation = false;
    CodeFieldEditors* m_codes = nullptr;
};

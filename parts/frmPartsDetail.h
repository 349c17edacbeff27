#pragma once
// The part record editor: a modal dialog on one part. It edits either the
// part's master row in PT (mode "S", "Master Part") or, in a multi-location
// system (PARTS_MODE not "S"), one of the part's location rows in TVN_PT
// (mode "M", "Multi-location Part"), keyed by part and stock location.
//
//     frmPartsDetail dlg(owner);
//     dlg.setWindowTitle("New Part"); dlg.bNew = true;          // a new part
//     // or: dlg.fptID->SetText(id); dlg.fptID->setEnabled(false);
//     dlg.exec();
//     if (!dlg.bCancel) ...read the fields (the master row's values)...
//
// Save writes the shown row and keeps the dialog open; Close (also Escape
// and the title-bar close box) asks about unsaved changes, shows the master
// row again and hides the dialog. bCancel tells the caller there is nothing
// to take over: true when it closed with nothing pending and nothing
// written, always false once a new part was saved from it.
//
// A save is one transaction: the missing key rows (PT, and TVN_PT for a
// location) and the update stand or fall together; a failure is shown and
// the save counts as refused, the dialog staying dirty. On hand is shown
// only: it is written into a row the save itself created (as 0 for a new
// location row), never over a row that holds stock, so movements made
// meanwhile stay.

#include "core/RecordState.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class CodeFieldEditors;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class fpDateTime;
class fpDoubleSingle;
class fpField;
class fpLabel;
class fpText;

class frmPartsDetail : public QDialog {
    Q_OBJECT
public:
    explicit frmPartsDetail(QWidget* parent = nullptr);
    ~frmPartsDetail() override;

    // --- public members -------------------------------------------------------
    bool bNew = false;      // in: the dialog creates a new part
    bool bCancel = false;   // out: nothing to take over

    // --- controls ----------------------------------------------------------------
    fpText* fptID = nullptr;
    fpText* fptDescription = nullptr;
    QRadioButton* optMode[2] = {nullptr, nullptr};   // "Master Part", "Multi-location Part"
    QLabel* lblLoc = nullptr;
    fpText* fptLoc = nullptr;
    QPushButton* cmdLocInfo[2] = {nullptr, nullptr};   // "...", "Location Details..."
    fpLabel* txtLoc = nullptr;
    QLabel* lblInstructions = nullptr;
    QPushButton* cmdOK = nullptr;       // "Save"
    QPushButton* cmdCancel = nullptr;   // "Close"
    QTabWidget* SSActiveTabs1 = nullptr;
    QLabel* lblRollUp = nullptr;
    QPushButton* cmdRollup = nullptr;

    fpDoubleSingle* fpdOnHand = nullptr;
    fpDoubleSingle* fpdOnOrder = nullptr;
    fpDoubleSingle* fpdMinStore = nullptr;
    fpDoubleSingle* fpdLastPurchase = nullptr;
    fpDoubleSingle* fpdPerYear = nullptr;
    fpDoubleSingle* fpdPerWeek = nullptr;
    fpDoubleSingle* fpdReserve = nullptr;
    fpDoubleSingle* fpdToOrder = nullptr;
    fpDoubleSingle* fpdPhyCount = nullptr;
    fpDoubleSingle* fpdStdOrder = nullptr;
    fpDoubleSingle* fpdYTD = nullptr;
    fpDoubleSingle* fpddInvValue = nullptr;
    fpDoubleSingle* fpddABC = nullptr;
    fpDoubleSingle* fpddUnitAvg = nullptr;
    fpDoubleSingle* fpddUnitLast = nullptr;
    fpDoubleSingle* fpddUnitCost = nullptr;
    QComboBox* cmbUnitsIssued = nullptr;
    QComboBox* cmbRatio = nullptr;
    QComboBox* cmbOrder = nullptr;
    fpText* fptBldg = nullptr;
    fpText* fptFloor = nullptr;
    fpText* fptRoom = nullptr;
    fpText* fptLocation = nullptr;   // "Storage:"
    fpDateTime* fpdLastCount = nullptr;
    fpDateTime* fpdLastUse = nullptr;
    fpDoubleSingle* fplVendors = nullptr;
    fpText* fptStock = nullptr;
    fpText* fptModel = nullptr;
    fpText* fptAcct = nullptr;
    fpText* fptClass = nullptr;
    fpText* fptComID = nullptr;
    fpText* fptBin = nullptr;        // "Bin No:" of a location row
    fpText* fptOption1 = nullptr;
    fpText* fptOption2 = nullptr;

    // The captions of the master-only fields, dimmed in location mode.
    QList<QLabel*> vMasterLabels;

    // --- procedures ------------------------------------------------------------------
    void Form_Activate();
    void LoadPart(bool bReset);
    void EnableMasterFields(bool bEnable);
    void EnableLocationControls(bool bEnable);
    void SetTabOrder();
    // True when a new part's code is taken. Otherwise inserts the missing key
    // rows; `insertsOK` (when given) is false when one of those inserts
    // failed, which ends it there with the driver's text in
    // goDB().sLastDirectError.
    bool InsertPartIfNew(bool* createdRow = nullptr, bool* insertsOK = nullptr);
    bool SavePart();
    void optMode_Click(int index);
    void fptLoc_Enter();
    void fptLoc_Leave();
    void cmdLocInfo_Click(int index);
    void cmdRollup_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QString PartMode() const { return sPartMode; }
    bool Dirty() const { return m_record.bDirty; }
    bool Saved() const { return m_record.bSaved; }
    bool NewSaved() const { return bNewSaved; }
    // The code fields' lookups and checks (tests run a lookup through it).
    CodeFieldEditors* CodeFields() const { return m_codes; }

    // bCancel as Close decides it from the flags after its question and reload:
    // nothing pending and nothing written, unless a new part was saved.
    static bool CloseLeavesNothing(bool bDirty, bool bSaved, bool bNewSaved);

    // The roll-up of one part (Roll-Up): by default the stock module's; tests
    // put their own in its place, an empty function restores the default.
    using RollUp = std::function<void(QWidget* window, const QString& partId)>;
    static void SetRollUp(RollUp rollUp);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void markDirty();
    void loadLocationDescription();
    void reloadRolledUp();
    bool askToSave(bool* cancelled);
    void setShownMode(const QString& mode);
    void rememberStockFigures();
    bool stockFigureChanged(const fpDoubleSingle* field) const;

    QString sPartMode = QStringLiteral("S");
    RecordState m_record;
    bool bNewSaved = false;
    bool bInLookup = false;
    bool bFirstActivate = true;
    bool m_loading = false;
    QString m_loadedLoc;        // the location code of the last load
    bool m_rowFound = false;    // the last load found its row
    CodeFieldEditors* m_codes = nullptr;
    QList<QWidget*> m_masterFields;
    // Stock and cost figures as shown after the last load or save: other
    // users' reservations and receipts change them meanwhile, so a save
    // writes only those the user changed here.
    QHash<const fpDoubleSingle*, double> m_stockShown;
};

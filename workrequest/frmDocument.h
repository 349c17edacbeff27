#pragma once
// The work request window: one instance per open request (a request may be
// open in several windows), captioned "Work Request " and the request id.
// Its opener (RegisterOpeners, through core/DocumentOpeners.h) sets sKey on a
// new instance and calls Show().
//
// The window is one class whose routines live in several files by concern:
//   frmDocument.cpp           load, LoadData/LoadDataWR, activation,
//                             the close question, unload, column widths
//   frmDocumentLayout.cpp     the controls and their layout
//   frmDocumentRules.cpp      status rules and field settings
//   frmDocumentResources.cpp  resource rows: load, grid, validation, costs,
//                             stock give-backs
//   frmDocumentSave.cpp       saving the request and its rows
//   frmDocumentCommands.cpp   the buttons and the popup commands
//   frmDocumentGridEdit.cpp   in-place editing of the resource grid
//   frmDocumentDetails.cpp    the resource detail dialogs
//   frmDocumentFields.cpp     the header field editors
//   frmDocumentLinks.cpp      the linked files and their grid
//   frmDocumentSearch.cpp     the saved values into the search results
// Its statements are built as text in RequestSql (workrequest/RequestSql.h),
// the resource rows' writes in ResourceSaver.

#include "core/DocumentForm.h"
#include "core/LinkTable.h"
#include "core/LoadedRow.h"
#include "platform/ui.h"
#include "workrequest/CostTotals.h"
#include "workrequest/ReservationJournal.h"
#include "workrequest/ResourceTable.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class SpreadGrid;
class ToolBarHost;
class fpDateTime;
class fpDoubleSingle;
class fpLabel;
class fpText;
class frmLookup;
class frmPartLocLookup;
class QPoint;

class frmDocument : public DocumentForm {
    Q_OBJECT
public:
    explicit frmDocument(QWidget* parent = nullptr);
    ~frmDocument() override;

    // --- the resource grid's layout --------------------------------------------
    static constexpr int kResRows = 350;
    static constexpr int kResCols = 29;
    static constexpr int kLinkRows = 100;
    static constexpr int kLinkCols = 14;
    // Columns of spdResources.
    enum ResCol {
        rcType = 1, rcCode = 2, rcPartLoc = 3, rcDate = 4, rcTime = 5, rcEstimate = 6, rcEstCost = 7,
        rcDesc = 8, rcIndex = 9, rcState = 11, rcComments = 12, rcActCost = 16, rcStartDate = 18,
        rcHoursDiff = 19, rcReserved = 24, rcStartTime = 25,
    };
    // Row states of column rcState: unchanged, changed, deleted (hidden,
    // removed by the next save), retired (a deleted row that a save removed:
    // savers, totals and validation skip it).
    static inline const QString kStateChanged = QStringLiteral("X");
    static inline const QString kStateDeleted = QStringLiteral("D");
    static inline const QString kStateRetired = QStringLiteral("R");

    // --- public members (sKey, lComPtr, bFormDirty, txtDesc, cmdSave and
    // cmdClose come from DocumentForm) -----------------------------------------
    QString sStatus;           // current status code; fptStatus shows its description
    QString sOldStatus;        // status code as loaded
    QString sInstance;         // tvn_instance as loaded; "WR" marks a new web request
    bool bFirstActivate = true;
    bool bEmailSent = false;   // the status notice went out from this window
    bool bColWidthChanged = false;  // a column width of either grid was changed
    bool bInLookup = false;    // a header field's lookup dialog is up
    bool bSaveOK = false;      // the last save passed its checks
    QString sAssignedCF;       // assigned-craftsperson list of the last save
    qint32 lMenuRow = 0;       // row of the last popup menu
    QString sMenuGrid;         // its grid: "R" resources, "L" links
    QString sResTypeList;      // items of the resource type cell
    QString sLinkTypeList;     // items of the link type cell
    QString sPictureFilter;    // file filter of the link browser
    QString sZoomMethodList;   // items of the zoom method cell

    ResourceTable Resources;
    LinkTable Links;           // the request's linked files, behind spdLinks
    ReservationJournal Journal;
    CostTotals Totals;

    // --- controls, by tab ------------------------------------------------------
    QTabWidget* SSTab1 = nullptr;
    // " Work Request "
    fpText* fptReq = nullptr;
    fpText* fptEmail = nullptr;
    fpText* fptPhone = nullptr;
    fpText* fptEq = nullptr;
    fpLabel* fptEqDesc = nullptr;
    fpText* fptProbType = nullptr;
    fpLabel* fptProblemDesc = nullptr;
    QGroupBox* fraLocation = nullptr;
    fpText* fptSite = nullptr;
    fpText* fptBldg = nullptr;
    fpText* fptFloor = nullptr;
    fpText* fptRoom = nullptr;
    fpText* fptLocation = nullptr;
    QGroupBox* fraDescription = nullptr;   // holds txtDesc (2000 characters)
    // " Time Line "
    fpLabel* fptStatus = nullptr;
    fpText* fptPri = nullptr;              // its tag (property "tag"): the highest priority code
    QPushButton* cmdBrowsePri = nullptr;
    fpText* lblPriDesc = nullptr;          // keys typed into it are discarded
    fpDateTime* fpdRequested = nullptr;
    fpDateTime* fpdAssigned = nullptr;
    fpDateTime* fpdEstCompletion = nullptr;
    fpDateTime* fpdCompleted = nullptr;
    fpText* fptCompletedBy = nullptr;
    fpText* fptMaintDept = nullptr;
    fpText* fptCause = nullptr;
    fpText* fptRepair = nullptr;
    fpDoubleSingle* fpddCurMeter = nullptr;
    fpDoubleSingle* fpdsDownTime = nullptr;
    // " Resources "
    fpText* fptTrade = nullptr;
    SpreadGrid* spdResources = nullptr;
    // " Financial "
    fpText* fptDivision = nullptr;
    fpText* fptDepartment = nullptr;
    fpText* fptAccountCode = nullptr;
    fpText* fptVendor = nullptr;
    fpText* fptPO = nullptr;
    // " Notes "
    QPlainTextEdit* txtNotes = nullptr;    // 1000 characters
    QPlainTextEdit* txtCFnotes = nullptr;  // 1280 characters
    QPushButton* cmdCFNotes = nullptr;
    // " Links "
    fpText* fptWO = nullptr;
    QPushButton* cmdWONew = nullptr;
    QPushButton* cmdOpen = nullptr;
    fpText* fptProject = nullptr;
    QLabel* lblPMcode = nullptr;
    fpText* fptPMP = nullptr;
    QLabel* lblPMsched = nullptr;
    fpText* fptPMS = nullptr;
    SpreadGrid* spdLinks = nullptr;        // laid out empty here; the links code fills it
    // "Other"
    fpText* fptReqAlt = nullptr;
    fpText* fptEmailAlt = nullptr;
    fpText* fptPhoneAlt = nullptr;
    QLabel* lblOption1 = nullptr;
    fpText* fptOption1 = nullptr;          // tag: the WR column it shows
    QLabel* lblOption2 = nullptr;
    fpText* fptOption2 = nullptr;
    // below the tabs (cmdSave and cmdClose come from DocumentForm)
    QPushButton* cmdIssuePrint = nullptr;
    // the popup menu "rtcWR" of both grids (tools mnuEdit, mnuView, mnuDelete)
    ToolBarHost* atbWR = nullptr;

    // The texts of a field's tag (the priority bound, the option columns).
    static QString Tag(const QWidget* w);
    static void SetTag(QWidget* w, const QString& tag);
    // The whole-number value of an id held as text: its leading number, 0 for none.
    static qint32 WholeNumber(const QString& text);

    // --- loading (frmDocument.cpp) -----------------------------------------------
    // The load sequence; false when the request row is missing.
    bool LoadData();
    // Reads the WR row into the controls and registers the window in the
    // open-documents table; false (after telling the user) when it is missing.
    bool LoadDataWR();
    // The grids' column widths from the per-user settings, and back.
    void ReadColumnWidths();
    void SaveColumnWidths();

    // --- status rules and field settings (frmDocumentRules.cpp) -------------------
    void EnforceRules();
    void EnablePMLabels(bool enabled);
    void ApplyDefaultMaintDept();
    void ApplyFieldSettings();
    QString GetCraftspersonNotes();
    void cmdCFNotes_Click();

    // --- resource rows (frmDocumentResources.cpp) ----------------------------------
    void LoadDataRES();
    QString GetPartLocation(const QString& sPartID);
    // Gives reserved stock back and journals it; false when the stock update failed.
    bool ReleaseReservation(const QString& sPartID, const QString& sCodeNow, float rQty, const QString& sLocID,
                            bool bForced);
    void UndoReservations();
    void ClearSpreads();
    void DisplaySpdRES();
    void SetDirty(qint32 lRow);
    void DeleteRow(const QString& sGrid, qint32 lRow);
    void UpdateDefaults(qint32 lRow);
    bool ValidateRow(qint32 lRow);
    bool ValidateRows();
    // A row the savers, totals and validation skip (deleted or retired).
    bool RowGone(qint32 lRow) const;
    void CalcCostTrade(qint32 lRow);
    void CalcCostLabor(qint32 lRow);
    void CalcCostPart(qint32 lRow);
    void CalcCostType(qint32 lRow);
    void CalcCostTool(qint32 lRow);
    void CalcTotals();

    // --- saving (frmDocumentSave.cpp) --------------------------------------------------
    // Saves the request; clears bFormDirty when it was written.
    void SaveData() override;
    bool ValidatePriority();
    bool ValidateLocation();
    void UpdateWOHeader();
    void SaveDataWR();
    void UpdateProject();
    void SendEmail();
    void SaveDataRES();
    void SaveDataREStrade(qint32 lRow);
    void SaveDataREStool(qint32 lRow);
    void SaveDataRESpart(qint32 lRow);
    void SaveDataRESother(qint32 lRow);
    void SaveDataRESlabor(qint32 lRow);
    void SaveDataREStype(qint32 lRow);
    // One row through the table-driven saver (each kind's saver above).
    void SaveResourceRow(qint32 lRow);
    // Every column of the request row that the save may write, with the
    // literal it is written with, in the statement's order.
    LoadedRow::Columns RequestColumns() const;
    // The request's "update WR set ..." statement: every column, or only
    // `columns` (with the sync flag and the creation tag, which every save
    // writes).
    QString RequestUpdateStatement() const;
    QString RequestUpdateStatement(const QStringList& columns) const;
    // The request columns a field of the window shows, but those in `except`.
    QStringList ShownColumns(const QStringList& except = {}) const;
    // Shows in their fields what LoadedRequest holds for `columns` (another
    // user's values that a save kept).
    void ShowStoredColumns(const QStringList& columns);
    // The request row as this window loaded it (and last saved it).
    LoadedRow LoadedRequest{QStringLiteral("WR"), QStringLiteral("wr_id")};
    // The columns that the loading filled with a default the row does not
    // hold (the completion stamp, the login's maintenance department): the
    // first save writes them although the user did not touch them.
    QStringList sLoadDefaults;
    // After the parts debit: the part rows' debited, status and running
    // reservation (columns 21, 26, 24) as stored.
    void ReReadPartRows();

    // --- commands (frmDocumentCommands.cpp) --------------------------------------------
    // Saves the request and closes the window, ready for the next new one.
    void mpDocNextNew() override;
    void cmdIssuePrint_Click();
    void cmdSave_Click();
    void cmdClose_Click();
    void cmdWONew_Click();
    void cmdOpen_Click();
    void cmdBrowsePri_Click();
    void atbWR_ToolClick(const QString& sTool);
    // Tests: the preview that Issue and Print asks for (default mpPrint) and
    // the next new document (default NewDocument).
    static inline std::function<void(bool bPrint, bool bShowDialog, const QString& sKeyList)> PrintRequest;
    static inline std::function<void(qint16 iMode, QString& sWO, bool bIssue, bool bCompleted)> NextNewRequest;
    // Connects the buttons and the popup's tools (called once by the constructor).
    void ConnectCommands();

    // --- resource grid editing (frmDocumentGridEdit.cpp) ----------------------------------
    void GetResourceLookup(QString& sType, QString& sLookupKey, QString& sDescription, bool& bCancel);
    void spdResources_Change(int col, int row);
    void spdResources_Click(int col, int row);
    void spdResources_DblClick(int col, int row);
    void spdResources_RightClick(int col, int row, const QPoint& globalPos);
    void spdResources_KeyDown();
    void spdResources_LeaveCell(int col, int row, int newCol, int newRow);
    // The popup's Edit and Delete by a resource row's type and code.
    void UpdateResourceTools(qint32 row);
    // Tests: run the code lookup and the location picker in place of exec().
    static inline std::function<void(frmLookup& dlg)> RunLookup;
    static inline std::function<void(frmPartLocLookup& dlg)> RunLocationPicker;
    // Connects the resource grid's events (called once by the constructor).
    void ConnectGridEditing();

    // --- detail dialogs (frmDocumentDetails.cpp) -----------------------------------------
    void EditRow(const QString& sGrid, qint32 lRow);
    void ShowFormTrade(qint32 lRow);
    void ShowFormLabor(qint32 lRow);
    void ShowFormTool(qint32 lRow);
    void ShowFormPart(qint32 lRow);
    void ShowFormType(qint32 lRow);
    void ShowFormOther(qint32 lRow);
    QString GetWorkType(const QString& sCode);
    QString PutWorkType(const QString& sText);
    QString GetPartType(const QString& sCode);
    QString PutPartType(const QString& sText);

    // --- header field editors (frmDocumentFields.cpp) ------------------------------------
    void FillFromEquipment();
    void FillSiteFromBuilding(const QString& sBuilding);
    // Connects the header fields' lookups, Enter and leave handling (called
    // once by the constructor).
    void ConnectFieldEditors();

    // --- search list refresh (search/SearchRefresh) ---------------------------------------
    void UpdateSearchSpread();
    void UpdateSearchCell(qint16 iCol, const QString& sValue, const QString& sFormat);

    // --- linked files (frmDocumentLinks.cpp) ----------------------------------------------
    void LoadDataLinks();
    void DisplaySpdLINK();
    void SetDirtyLink(qint32 lRow);
    void UpdateDefaultsLinks(qint32 lRow);
    // Writes every link row with a state, inside the save's transaction;
    // false at the first failed statement (the rows keep their states). The
    // grid and the table take the outcome only through CommitSavedLinks,
    // which the save calls once its transaction has committed.
    bool SaveAllLinks();
    bool SaveDataLinks(qint32 lRow);
    void CommitSavedLinks();
    void EditLinkDescription(qint32 lRow);
    void BrowseLinkFile(qint32 lRow);
    LinkGridRow LinkRow(qint32 lRow) const;
    void ViewLinkedImage(qint32 lRow);
    QString PutZoomMethod(const QString& sText);
    QString GetZoomMethod(const QString& sCode);
    void SetLinkTypeFromFile(qint32 lRow, const QString& sFileName);
    QString LinkTypeOfFile(const QString& sFileName);
    // Connects the link grid's events (called once by the constructor).
    void ConnectLinkGrid();

    // The tools of the main tool bar that the window enables while it is active.
    static const QStringList& DocumentTools();

    // Registers the window's opener (DocumentOpeners::kWorkRequest) and what
    // the similar-requests list reads of the active request window.
    static void RegisterOpeners();

    // --- events -----------------------------------------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Unload() override;

protected:
    void DocumentLoading() override;
    bool LoadDocument() override { return LoadData(); }
    bool WriteDocument() override;
    void FillOpenDocEntry(OpenDocEntry& entry) override;
    void DocumentActivated(bool first) override;
    void DocumentClosing() override;
    bool SaveForClose() override;
    void DiscardForClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVector<QPair<qint32, LinkTable::SaveOutcome>> m_savedLinks;  // written, not yet committed
    void buildLayout();
    // The request row into the controls; false when it is not there.
    bool ReadRequestRow();
    // fptStatus shows the description of sStatus.
    void ShowStatus();
    // Completion values that a work order window handed over in the open-documents table.
    void PullHandedOverValues();
    // The first open-documents entry of the request's work order; nullptr without one.
    OpenDocEntry* FirstOrderEntry() const;
    // The frame back at the window's fixed size.
    void snapBack();
    // Cells of the resource grid in their column's format.
    void SetDateCell(qint32 lRow, const QDate& date);
    void SetTimeCell(qint32 lRow, const QTime& time);
    void SetNumberCell(int col, qint32 lRow, int decimals, double value);
    // The estimated cost of a row from the rate of its type word for the
    // code in column keyCol; with `hours` also the difference of hours.
    void CalcCostRow(qint32 lRow, const QString& sTypeWord, int keyCol, bool hours);
    // The type word each resource row last showed (a new row's old kind on a type change).
    QHash<qint32, QString> m_typeSeen;
};

#pragma once
// The search window of the full mode ("Ludrane"): one instance, a modeless
// child window of the main window. On the left the work-view bar, beside it
// the scrolling criteria panel, on the right the unbound result grid over
// gaResults (search/SearchResults.h), the command buttons along the bottom.
//
// The class is one window; its code is split by concern:
//   frmSearch.cpp           load, activation, resize, unload, buttons, columns,
//                           the criteria panel switch, Print Results
//   frmSearchQuery.cpp      the Search button, the two searches and the fetch,
//                           the Advanced button
//   frmSearchCriteria.cpp   the criteria fields' lookups and checks
//   frmSearchStrings.cpp    the criteria, column and group strings
//   frmSearchRows.cpp       the result rows: read, delete, selection, keys
//   frmSearchMode.cpp       the search mode, the range clause, the panel layout
//   frmSearchViews.cpp      the work-view bar and opening work views
//   frmSearchTimers.cpp     the web-request timers and server requests
//   frmSearchCommands.cpp   the tool handler of the window's popup menus
//   frmSearchViewStore.cpp  storing the criteria and columns into a work view

#include "core/ChildForm.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class ButtonBar;
class CommandTable;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class ResultGrid;
class ToolBarHost;
class fpText;
namespace platform::odbc {
class DataSourceModel;
}

class frmSearch : public ChildForm {
    Q_OBJECT
public:
    explicit frmSearch(QWidget* parent = nullptr);
    ~frmSearch() override;

    // The loaded search window, or nullptr.
    static frmSearch* Instance();
    // The search window, created (not yet shown) when it is not loaded.
    static frmSearch* Load();
    // Registers the window's main-window commands.
    static void RegisterCommands(CommandTable& table);
    // Switches the search range off (gbRangeOn); the range label of a loaded
    // search window keeps only the login-filter note.
    static void mpClearRange();
    // The search, work-view and colour tools the window enables while it is loaded.
    static const QStringList& SearchTools();

    // --- public members ------------------------------------------------------
    qint16 ioptSelect = 0;     // 0 work request mode, 1 work order mode
    bool bFormDirty = false;   // cleared at load
    qint16 iWRTypeMode = 0;    // 0 "On Demand Only", 1 "PM Only", 2 "Show Both"

    // --- window state --------------------------------------------------------
    qint32 iFoundCount = 0;    // rows fetched by the running search
    bool bResized = false;     // set by every resize; the placement is saved only then
    bool bFirstActivate = true;
    bool bInLookup = false;    // a lookup dialog of a criteria field is open
    QString sStatusCode;       // the status criterion; fptStatus shows its description
    qint32 iWebViewItem = 0;   // the web import work view on the bar (0: none)
    qint32 iWebViewGroup = 0;
    qint32 iWebViewIcon = 0;       // its normal icon
    qint32 iWebViewIconWeb = 0;    // its icon while web requests wait
    QString sWorkViewFilter;   // extra condition of the open work view's request search
    qint32 iGridLeft = 5880;   // twips: 5880 with the criteria panel, 1440 without

    // --- controls ------------------------------------------------------------
    // The 22 criteria fields, top to bottom.
    fpText* fptWR = nullptr;
    fpText* fptWO = nullptr;
    fpText* fptSite = nullptr;
    fpText* fptBldg = nullptr;
    fpText* fptFloor = nullptr;
    fpText* fptRoom = nullptr;
    fpText* fptReq = nullptr;
    fpText* fptEq = nullptr;
    fpText* fptPhone = nullptr;
    fpText* fptProbType = nullptr;
    fpText* fptStatus = nullptr;
    fpText* fptTrade = nullptr;
    fpText* fptVendor = nullptr;
    fpText* fptPO = nullptr;
    fpText* fptProject = nullptr;
    fpText* fptPMP = nullptr;
    fpText* fptDiv = nullptr;
    fpText* fptDept = nullptr;
    fpText* fptAcct = nullptr;
    fpText* fptPri = nullptr;
    fpText* fptCF = nullptr;
    fpText* fptMD = nullptr;
    // The fields in panel order, and the caption label of each.
    QVector<fpText*> CriteriaFields() const;
    QLabel* CaptionOf(const fpText* field) const;
    QLabel* lblReq = nullptr;          // "Requestor:" / "Contact:"
    QPushButton* cmdBrowsePri = nullptr;
    QRadioButton* optFilter[3] = {};   // "On Demand Only", "PM Only", "Show Both"
    QRadioButton* optSelect[2] = {};   // work requests, work orders
    QScrollArea* vsv1 = nullptr;       // the scrolling criteria panel
    QWidget* fraCriteria = nullptr;    // the panel's contents
    QLabel* Label1_1 = nullptr;        // "WorkView Criteria:"
    QLabel* Label1_3 = nullptr;        // "Show:"
    QFrame* Line1 = nullptr;

    QPushButton* cmdClear[3] = {};     // "&Reset", "&Clear", "&Clear All"
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdAdv = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdPrintResults = nullptr;
    QPushButton* cmdClose = nullptr;

    QLabel* lblWorkView = nullptr;         // the open work view's name and description
    QLabel* lblRange = nullptr;            // the range state
    QLabel* txtProgressResults = nullptr;  // the summary of the last search
    ResultGrid* spdResults = nullptr;
    ButtonBar* jbbWorkView = nullptr;      // the work-view bar (built with the bar)
    QWidget* fraWorkView = nullptr;        // where the bar sits
    QTimer* TimerWebReqCheck = nullptr;
    QTimer* TimerReminder = nullptr;
    ToolBarHost* atbWR = nullptr;          // carries the popups "rtcWR" and "rtcBB"

    // --- the frame (frmSearch.cpp) -------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void Form_Resize();
    void cmdClear_Click(int index);
    void cmdOpen_Click();
    void cmdBrowsePri_Click();
    void cmdPrintResults_Click();
    // The title Print Results offers: the open work view's description, else "Search Results".
    QString PrintTitleDefault() const;
    void cmdClose_Click();
    void ClearSearchCriteria();
    void BuildGridColumns();
    void mpWorkViewWCOnOff();
    // Copies the status styles into the result grid (after ApplyStatusColors).
    void ApplyGridStyles();

    // --- searches (frmSearchQuery.cpp) ---------------------------------------
    void cmdSearch_Click();
    // The count line under the grid: the last search's rows still listed, and all listed.
    void ShowResultCount();
    bool ProcessSearchWR();
    bool ProcessSearchWO();
    void cmdAdv_Click();

    // --- criteria fields (frmSearchCriteria.cpp) -------------------------------
    // Connects the fields' buttons, keys, focus and change events.
    void ConnectCriteriaFields();

    // --- strings (frmSearchStrings.cpp) --------------------------------------
    QString SaveSearchCriteria();
    void LoadSearchCriteria(const QString& sCriteria);
    QString SaveSearchColumns();
    void ParseColumnData(QString& sColumns);
    QString SaveColumnGroups();
    void LoadColumnGroups(const QString& sGroups);
    void UpdateWorkViewGrid(qint32 lWvId);

    // --- rows (frmSearchRows.cpp) --------------------------------------------
    void ClearSearchResults();
    qint32 GetCurrentRowIndex();
    QString GetSelectedKeys(const QString& sKind);
    void SendEmail();
    void OpenSelectedWorkOrders();
    void CreateWOFromSelection(const QString& sKeys);
    // The grid's events.
    void spdResults_UnboundReadData(qint32 lRow, QStringList& values, QString& styleKey);
    void spdResults_UnboundDelete(qint32 lRow);
    void spdResults_SelectionChange();
    // The main window's print tools and current document from row lRow.
    void ShowPrintTools(qint32 lRow);
    void spdResults_DblClick();
    void spdResults_MouseUp(int button);
    void spdResults_MouseMove();
    void spdResults_ColumnHeaderClick(int col);
    void spdResults_GroupHeaderClick(int group);

    // --- mode, range and layout (frmSearchMode.cpp) ----------------------------
    void optSelect_Click(int index);
    void optFilter_Click(int index);
    void ApplySearchMode();
    void SelectWRMode();
    void SelectWOMode();
    QString BuildRangeClause(const QString& sKind, QString sWhere);
    void mpStopSearch();
    void LayoutCriteriaPanel();
    void PlaceProgressText();
    // Twips the work-view bar needs beyond its designed width for its
    // headings and items; what stands right of the bar moves by as much.
    double BarExtra() const;
    void SetupPriorityBrowse();

    // --- work views (frmSearchViews.cpp) -------------------------------------
    void BuildWorkViewBar();
    void LoadWorkViewGrid(qint32 lWvId);
    void LoadWorkViewIcons();
    void LoadWorkViews();
    void CreateDefaultGroups();
    void OpenWorkView(bool bReload);
    void OpenDefaultWorkView();
    void ReloadWorkViewStrings(qint32 lWvId);
    void mpGroupAdd();
    void mpGroupEdit();
    void jbbWorkView_ItemClick(int group, int item);
    void jbbWorkView_MouseUp(int button);

    // --- timers (frmSearchTimers.cpp) ----------------------------------------
    // Intervals, counter and the check timer's start, at load.
    void StartTimers();
    void TimerWebReqCheck_Timer();
    void TimerReminder_Timer();
    void BeginWebImportView();
    void EndWebImportView();
    void mpWebReqRefresh();
    void mpWebReqImport();
    // False, after telling the user why, when the option row was not written.
    bool SetServerOption(const QString& sOptionId);

    // --- popup tools (frmSearchCommands.cpp) -----------------------------------
    void atbWR_ToolClick(const QString& sToolId);

    // --- storing the view (frmSearchViewStore.cpp) ---------------------------
    void SaveWorkViewGrid(qint32 lWvId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildControls();
    // Counts, asks, fetches and finishes one search of kind "WR" or "WO".
    bool runSearch(const QString& sKind, const QString& sStatement);
    QVector<QLabel*> m_captions;  // caption label of each criteria field
    bool m_inSearch = false;      // a search is running
};

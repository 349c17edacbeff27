#pragma once
// The craftsperson's work list (Fenrow): the work requests assigned to one
// craftsperson through WRCF, newest first. The login loop creates it, sets
// sCFID and shows it modal over the main window; the list is read at the
// first activation, since sCFID is set after the window has been created.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;

class frmFenrow : public QDialog {
    Q_OBJECT
public:
    explicit frmFenrow(QWidget* parent = nullptr);
    ~frmFenrow() override;

    // The craftsperson id (AFM_USERS.cf_id of the login, trimmed).
    QString sCFID;

    // --- controls --------------------------------------------------------------
    QTableWidget* spdResults = nullptr;  // the request list
    QLabel* lblMsg = nullptr;            // "No Work Requests/Orders for ..." when the list is empty
    QPushButton* cmdOK = nullptr;        // "Close"
    QStatusBar* sbStatus = nullptr;

    // Columns of spdResults, 1-based as the grid counts them (column 0 is the
    // row header); the list shows 1..17, 18..21 are work columns.
    enum Column {
        colID = 1, colStatus, colDescription, colDate, colCompleteDate, colProblemType, colRequestor,
        colLocationIds, colLocation, colEquip, colPhone, colWorkOrder, colTrade, colVendor, colPMCode,
        colPriority, colCompletedBy, colSpare18, colChanged, colStatusCode, colSpare21,
        colCount = colSpare21
    };
    static QStringList ListHeadings();   // the headings of columns 1..17

    // --- state -----------------------------------------------------------------
    bool bFirstActivate = true;   // until the first activation has loaded the list
    bool bListEmpty = false;      // the last load found no request
    qint32 lCurrentWR = 0;        // wr_id of the selected request
    qint32 iListRows = 0;         // rows the last list load filled

    // --- events and procedures ----------------------------------------------------
    void Form_Load();
    void Form_Activate();
    // Loads the list and selects its first request (first activation, Refresh).
    void LoadWindow();
    // Sets the caption and fills the request list.
    void LoadRequestList();
    void ClearRequestList();
    void SetListHeadings();
    // Makes a list row (1-based; 0 counts as 1) the selected request.
    void SelectRequest(qint32 row);
    // The craftsperson's name from CF, empty when unknown.
    QString CraftspersonName() const;
    // The text of a list cell (1-based row and column).
    QString CellText(int row, int col) const;

protected:
    void showEvent(QShowEvent* event) override;
};

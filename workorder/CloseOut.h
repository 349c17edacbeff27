#pragma once
// Close-out of work orders: the order, its requests and every row that hangs
// off them move from the live tables into the history tables, and their
// search rows go. The window (one instance, a child window of the main
// window) works on one order (sKey) or, when sSelected lists several, on each
// in turn, writing a line per order into its list.
//
// The database side lives in modCloseOut so that it can run without the window:
// - CheckOrder tells what keeps an order open. Each cause has its own flag;
//   the order can close only when none is set, and Complete All is the only
//   way past "not completed", so the automatic completion of several-order
//   mode runs only when that flag stands alone;
// - CloseOutOrder moves one order in one transaction, from clearing its
//   creation tag to stamping the history order closed. Every copy names its
//   columns from the live table, so a history table that lacks one refuses
//   the copy; the delete of the same rows must remove as many rows as the
//   copy wrote. At the first failure everything is rolled back and the order
//   stays wholly live.

#include "core/ChildForm.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class SpreadGrid;
class fpText;

namespace modCloseOut {

// What keeps an order from being closed out. The state text is the one
// cause shown: the first set flag in the order of the fields.
struct Blocks {
    bool missing = false;       // no WO row (closed out already, or never made)
    bool woOpen = false;        // "WO": the order's own window is open
    bool latestWO = false;      // "MWO": the order has the highest wo_id
    bool wrOpen = false;        // "X": a window of one of its requests is open
    bool latestWR = false;      // "MWR": one of its requests has the highest wr_id
    bool notCompleted = false;  // "A": a request not in "S", "Com" or "Can"

    // "", "NWO", "WO", "MWO", "X", "MWR" or "A".
    QString State() const;
    bool Closable() const { return State().isEmpty(); }
    // Completing the requests would make the order closable.
    bool OnlyNotCompleted() const { return State() == QLatin1String("A"); }
};

// One request of the order as the check read it.
struct OrderRequest {
    QString wr_id;
    QString status;        // normalised status code
    QStringList cells;     // the thirteen grid columns
};

// The highest wr_id of WR and wo_id of WO; 0 when the table is empty, so no
// id (every one is positive) equals it.
void LoadLatestIds(qint32& lLatestWR, qint32& lLatestWO);

// The check of work order sKey: the blocks, and the order's requests (at most
// 1000, in the order the database returns them) into `requests`. The open
// windows are those of gaOpenDocs.
Blocks CheckOrder(const QString& sKey, QVector<OrderRequest>& requests);

// Completes every request of the list that is not yet "Com", "S" or "Can"
// (also "COM", "CAN"), with the completed-by text when it is not empty. All
// or none, in one transaction; the database's reason when it failed, else
// an empty string.
QString CompleteRequests(const QVector<OrderRequest>& requests, const QString& sCompletedBy);

// Stamps the order's completion (now, and sCompletedBy when not empty) when
// it has none.
void SetWOCompletion(const QString& sKey, const QString& sCompletedBy);

// The web-sync bookkeeping for a request list: a "DEL" decision for every
// sync record number of the requests' rows, then the conflicts recorded
// against the requests removed.
void MarkSyncDeleted(const QString& sList);

// The copy of live rows into their history table, the live table's columns
// named on both sides.
QString CopyStatement(const QString& sLive, const QString& sHistory, const QStringList& columns,
                      const QString& sWhere);
// The column names of a table, in table order; empty when it cannot be read.
QStringList TableColumns(const QString& sTable);

// The live table and its history table, in the order of the copy.
struct HistoryPair {
    const char* live;
    const char* history;
};
const QVector<HistoryPair>& RequestHistoryTables();

// Moves work order sKey and its requests into history (the steps after the
// cost roll-up, the parts debit and the completion stamp). `progress` gets
// the overall progress before each step. Empty on success; otherwise the
// reason, with nothing changed.
QString CloseOutOrder(const QString& sKey, const std::function<void(int)>& progress = {});

// Removes from the search results every row whose work order id is one of
// the comma list's (through the result grid while the search window is loaded),
// letting pending messages be handled after each.
void RemoveFromSearch(const QString& sList);

} // namespace modCloseOut

class frmCloseOut : public ChildForm {
    Q_OBJECT
public:
    explicit frmCloseOut(QWidget* parent = nullptr);
    ~frmCloseOut() override;

    // The loaded window, or nullptr; Load makes it when there is none.
    static frmCloseOut* Instance();
    static frmCloseOut* Load();
    // Registers the opener of the search rows' Close-Out command
    // (DocumentOpeners::kCloseOut: the order sKey, the selected orders, the
    // clicked row). One close-out window at a time: one still running comes
    // forward; a finished one makes way for the new order.
    static void RegisterOpener();

    // --- set by the caller ------------------------------------------------------
    QString sKey;
    QString sSelected;
    qint32 lClickedRowFromSearch = 0;

    // --- controls -------------------------------------------------------------------
    QLabel* lblStatus = nullptr;
    QCheckBox* chkCloseWR = nullptr;
    QLabel* lblCompletedBy = nullptr;
    fpText* fptCompletedBy = nullptr;
    QPushButton* cmdCloseOut = nullptr;
    QPushButton* cmdCompleteAll = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* pbOverall = nullptr;
    QProgressBar* pbUpdate = nullptr;
    SpreadGrid* spdWR = nullptr;
    QListWidget* lstWO = nullptr;

    // --- procedures -------------------------------------------------------------------
    void CheckWorkOrder();
    void RefreshStatus();
    void InitSpreadWR();
    void CloseOutSelected();
    // The message of a blocking state in single-order mode, and its line in
    // several-order mode.
    static QString StatusMessage(const QString& sState);
    static QString ListLine(const QString& sState);

    // The state of the last check.
    QString BlockingState() const { return m_blocks.State(); }
    const QVector<modCloseOut::OrderRequest>& Requests() const { return m_requests; }
    bool SeveralOrders() const { return !sSelected.isEmpty(); }
    bool Running() const { return m_running; }

    // --- events -----------------------------------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    void cmdCloseOut_Click();
    void cmdCompleteAll_Click();
    void cmdClose_Click();
    void spdWR_Click(int col, int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Closes out sKey; false (and the reason shown or listed) when it failed.
    bool CloseOutOne(QString* reason);
    void SetRunning(bool running);

    modCloseOut::Blocks m_blocks;
    QVector<modCloseOut::OrderRequest> m_requests;
    bool m_firstActivation = true;
    bool m_layoutChanged = false;
    bool m_loading = false;
    bool m_running = false;
};

#pragma once
// The close-out window (one instance, a child window of the main window):
// it works on one order (sKey) or, when sSelected lists several, on each in
// turn, writing a line per order into its list. Each order's costs are
// rolled up and its parts debited before modCloseOut moves it into history
// (workorder/CloseOut.h); its search rows go after.

#include "core/ChildForm.h"
#include "workorder/CloseOut.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class SpreadGrid;
class fpText;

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

    // Removes from the search results every row whose work order id is one
    // of the comma list's (through the result grid while the search window
    // is loaded), letting pending messages be handled after each.
    static void RemoveFromSearch(const QString& sList);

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

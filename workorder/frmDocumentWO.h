#pragma once
// The work order window: one instance per opening, captioned "Work Order "
// and the order id. The opener sets sKey on a new instance and calls Show().
// It edits the header of one WO row (people, account, trade, building,
// priority, description, project, the four date-times) and lists the
// order's work requests; a click on a listed request opens it, or brings its
// open window forward. Save (the button) writes the header and closes; the
// main window's Save, and the save before printing, write it and keep the
// window open. A save that does not go through says why and keeps the
// window, and its changes, open. Complete Order completes the order and
// every request of it (frmDocumentWOComplete.cpp).
//
// Its statements are built in WorkOrderSql.
//
// Values handed between open windows go through the open-documents table:
// a request window of this order passes its issue date and requestor in,
// Complete Order passes the completion out.

#include "core/DocumentForm.h"
#include "core/LoadedRow.h"
#include "workorder/WorkOrderSql.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class CodeFieldEditors;
class QGroupBox;
class QLabel;
class QTabWidget;
class SpreadGrid;
class fpDateTime;
class fpText;
namespace platform::mail { class MapiMessages; }

class frmDocumentWO : public DocumentForm {
    Q_OBJECT
public:
    explicit frmDocumentWO(QWidget* parent = nullptr);
    ~frmDocumentWO() override;

    using RequestRow = WorkOrderSql::RequestRow;
    using Record = WorkOrderSql::Record;
    // Registers the window's opener (DocumentOpeners::kWorkOrder).
    static void RegisterOpeners();

    // The order's row as this window loaded it (and last saved it): a save
    // writes only the columns the window changed, and only while the row
    // still holds what the window loaded.
    LoadedRow LoadedOrder{QStringLiteral("WO"), QStringLiteral("wo_id")};

    static constexpr int kListCols = 13;
    static constexpr int kMaxListRows = 1000;
    static constexpr int kDescMax = 5000;

    // --- controls --------------------------------------------------------------------------
    QTabWidget* SSTab1 = nullptr;        // " Work Order ", " TimeLine ", " Links "
    fpText* fptContact = nullptr;
    fpText* fptAuthorized = nullptr;
    fpText* fptPlanned = nullptr;
    fpDateTime* fpdRequested = nullptr;
    fpText* fptAccount = nullptr;
    fpText* fptTrade = nullptr;
    fpText* fptBldg = nullptr;
    fpText* fptPri = nullptr;            // with spin buttons
    QLabel* lblPriDesc = nullptr;
    QPushButton* cmdBrowsePri = nullptr;
    fpDateTime* fpdAssigned = nullptr;
    fpDateTime* fpdIssued = nullptr;
    fpDateTime* fpdCompleted = nullptr;
    fpText* fptCompletedBy = nullptr;
    QPushButton* cmdComplete = nullptr;
    fpText* fptProject = nullptr;
    SpreadGrid* spdWR = nullptr;
    std::unique_ptr<platform::mail::MapiMessages> MAPIM;

    // --- operations --------------------------------------------------------------------------
    // Reads the WO row into the fields and fills the list; false (after
    // telling the user) when it is not there.
    bool LoadData();
    // Clears the list, 1000 rows, the current cell at row 1, column 1.
    void ClearSpreadWO();
    // Fills the list with the order's requests (at most 1000).
    void LoadDataWR();
    // The header values into the cached search rows of this order, then the
    // result grid re-reads its rows.
    void UpdateSearchSpread();
    // "* INVALID *" in the description label: the priority message, false.
    bool ValidatePriority();
    // The Save button's steps without closing: true when written.
    bool SaveDataWO();
    // The Save button: validated, written, closed.
    void cmdSave_Click();
    // The main window's Save: as the button, the window stays open.
    void SaveData() override;

    // A click on a list row: its request's open window comes forward, else a new one opens.
    void spdWR_Click(int col, int row);
    // The spin buttons of the priority (button 3 up, 4 down).
    void fptPri_ButtonHit(int button);
    // The lookup of a field (the contact's fills empty Authorized and Planned).
    void RunLookup(fpText* field);

    // Complete Order (frmDocumentWOComplete.cpp).
    void cmdComplete_Click();
    // The completion notices of the order's requests not yet completed.
    void SendEmail();
    // One request's notice: read before the completion is written (the
    // message depends on the status it leaves), sent once it is written.
    struct CompletionNotice {
        QString wr_id, status, requestor;
    };
    QList<CompletionNotice> CompletionNotices() const;
    void SendNotices(const QList<CompletionNotice>& notices);

    QString RowKey(int row) const { return row >= 0 && row < m_rowKeys.size() ? m_rowKeys.at(row) : QString(); }
    QString StatusText() const { return m_statusText; }

protected:
    void DocumentLoading() override;
    bool LoadDocument() override { return LoadData(); }
    bool WriteDocument() override;
    void FillOpenDocEntry(OpenDocEntry& entry) override;
    void DocumentActivated(bool first) override;
    void Form_Deactivate() override;
    void Form_Unload() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Record shownRecord() const;
    // The header's changed columns written, checked against the loaded row;
    // false (the user told why, nothing written) when it did not go through.
    bool writeHeader(const Record& r);
    // Shows in their fields what LoadedOrder holds for `columns` (another
    // user's values that a save kept).
    void showStoredColumns(const QStringList& columns);
    void refreshPriorityLabel();
    // The code fields' lookups, checks and dirty marks.
    void ConnectCodeFields();
    void takeHandedValues();
    void writeIssueToEntry();
    void fillList(const QList<RequestRow>& rows);
    void updateSearchCell(int column, const QString& value);
    // Complete Order's statements, in one transaction; false (told) when they failed.
    bool storeCompletion(const QDateTime& done);

    QStringList m_rowKeys;
    QString m_statusText;
    QString m_highestPriority;
    bool m_inLookup = false;
    CodeFieldEditors* m_fields = nullptr;
    bool m_holdingSize = false;
};

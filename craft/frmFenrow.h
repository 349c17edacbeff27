#pragma once
// The craftsperson's work list (Fenrow): the work requests assigned to one
// craftsperson through WRCF, newest first, and for the selected request its
// part, labour, tool, trade, tool-type and other cost lines and the
// craftsperson's notes. The login loop creates it, sets sCFID and shows it
// modal over the main window; the list is read at the first activation,
// since sCFID is set after the window has been created.
//
// Edits only mark their rows ("U" in a hidden column); the marked resource
// lines are written when another request is chosen or an add dialog opens,
// the marked request rows by a save (Close, Refresh, Expand Description, the
// popup's print, preview and mail), which then re-costs every flagged request.
// A mark is cleared only once its statement went through. A request row is
// flagged for re-costing whenever it was visited; its status, completion and
// completed-by are written only when they changed here, and so are a part
// line's quantities and location, a resource line's hours and notes and an
// other line's code, type and amounts; each of them only while the stored
// value is still the one the list read: when another user changed it
// meanwhile, or deleted the row, nothing of that save is written (Close
// writes the request rows and the lines on show together), the user is told
// which rows and fields, the marks stay, and saving again writes over the
// other user's value; a deleted row leaves the list or its grid once told. A status notice to
// the requestor is queued when the status is chosen and sent once the save
// has written that request; the close box drops it with the other changes.
#include "core/LoadedRow.h"
#include "craft/FenrowList.h"
#include "craft/FenrowSql.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class clsDBTransaction;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class SpreadGrid;
class ToolBarHost;
class fpText;
class CodeFieldEditors;
namespace platform::mail {
class MapiMessages;
}

class frmFenrow : public QDialog {
    Q_OBJECT
public:
    explicit frmFenrow(QWidget* parent = nullptr);
    ~frmFenrow() override;

    // The craftsperson id (AFM_USERS.cf_id of the login, trimmed).
    QString sCFID;

    // --- controls --------------------------------------------------------------
    SpreadGrid* spdResults = nullptr;    // the request list
    SpreadGrid* spdParts = nullptr;
    SpreadGrid* spdResources = nullptr;
    SpreadGrid* spdOther = nullptr;
    QLabel* lblMsg = nullptr;            // "No Work Requests/Orders for ..." when the list is empty
    QLabel* lblCFnotes = nullptr;
    QPlainTextEdit* fpmNotes = nullptr;
    fpText* fptStatus = nullptr;         // the status description; its code is sStatusTag
    QString sStatusTag;
    QPushButton* cmdOK = nullptr;        // "Close"
    QPushButton* cmdCancel = nullptr;    // invisible
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdPrintSetup = nullptr;
    std::array<QPushButton*, 4> cmdAdd{}; // "Add Parts...", "Add...", "Complete Request...", "Add..." (Other)
    QCheckBox* chkExpandDesc = nullptr;
    QTabWidget* SSActiveTabs1 = nullptr;
    QStatusBar* sbStatus = nullptr;
    ToolBarHost* atbWR = nullptr;        // carries the row popup "rtcWR"

    // Columns of spdResults (1-based as the grid counts them; 18..21 hidden).
    enum Column {
        colID = 1, colStatus, colDescription, colDate, colCompleteDate, colProblemType, colRequestor,
        colLocationIds, colLocation, colEquip, colPhone, colWorkOrder, colTrade, colVendor, colPMCode,
        colPriority, colCompletedBy, colSpare18, colChanged, colStatusCode, colSpare21,
        colCount = colSpare21
    };
    static QStringList ListHeadings();   // the headings of columns 1..17
    static QList<double> DefaultWidths(); // columns 0..17, in the grid's character units

    // --- state -----------------------------------------------------------------
    bool bFormLoading = false;
    bool bFirstActivate = true;
    bool bSkipRowSave = true;
    bool bLoading = false;
    bool bListEmpty = false;
    bool bSaving = false;          // a save is going: another one asked for meanwhile does nothing
    qint32 lCurrentWR = 0;
    qint32 iListRows = 0, iPartRows = 0, iResourceRows = 0, iOtherRows = 0;
    QString sTypeList;
    QList<FenrowList::OtherTypeEntry> aOtherTypes;
    QStringList asNotes;           // one entry per spdResources row (index row - 1)
    qint32 iNotesRow = 0;

    // What a list row holds beside its cells: the stored values it was read
    // with, the completion as a full value, and a queued status notice.
    struct RequestState {
        qint32 wrId = 0;
        QString loadedStatus;       // also the old status of the notice
        QDateTime loadedCompletion;
        QDateTime completion;
        QString loadedCompletedBy;
        QString loadedDateText;     // date_completed and time_completed as read
        QString loadedTimeText;
        bool noticePending = false;
        // The row's status, completion and completed-by as stored and as the
        // window showed them, made from the values above by the first save
        // that writes the row (StoredRow), so that loading the list stays lean.
        std::optional<LoadedRow> loaded;
    };
    QList<RequestState> aRequests;  // index row - 1
    // The stored values of each line on show that the save may write
    // (index row - 1 of spdParts, spdResources and spdOther).
    QList<LoadedRow> aPartLines;
    QList<LoadedRow> aResourceLines;
    QList<LoadedRow> aOtherLines;

    // --- loading ---------------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void LoadWindow();
    void ClearRequestList();
    void LoadRequestList();
    void SetListHeadings();
    void HideWorkColumns();
    void EnableWorkArea(bool enabled);
    // False when the lines on show could not be written (the request stays).
    bool SelectRequest(qint32 row);
    void LoadRequest();
    void ClearResourceGrids();
    QString LoadOtherTypes();
    QString GetNIPartType(const QString& code) const;
    QString CraftspersonName() const;
    QString CellText(int row, int col) const;   // of the list (row, column)

    // --- editing and saving ---------------------------------------------------------------
    void SaveRow(qint32 row);
    void SetDirtyParts(qint32 row);
    void SetDirtyOther(qint32 row);
    // Each writes its marked rows in one transaction: false when a statement
    // failed, the commit was refused, or another user changed a field the
    // list changed too or deleted a marked row (then nothing of them is
    // stored, every marked row that is still there stays marked, and a
    // deleted one leaves the window; the first error in sSaveError).
    bool SaveRequestRows();
    bool SaveResourceRows();
    // The marked request rows and the lines on show in one transaction, as
    // those two do, then the re-costing of the flagged requests. False when
    // anything was not stored; the user has been told. Any of the three
    // asked for while a save is going (its re-costing yields to clicks)
    // does nothing and returns false.
    bool SaveAll();
    // The list row of lCurrentWR, 0 when none.
    int CurrentRow() const;
    QString PutNIPartType(const QString& text) const;
    // The line of spdParts (spdResources, spdOther) row `row` as the save writes it.
    FenrowSql::PartLine PartLineOf(int row) const;
    FenrowSql::ResourceLine ResourceLineOf(int row) const;
    FenrowSql::OtherLine OtherLineOf(int row) const;
    // The columns of a list row's save with the values given.
    static FenrowSql::Columns RequestColumns(qint32 wrId, const QString& status, const QDateTime& completion,
                                             const QString& completedBy);
    // The row of a list entry as stored when the list read it (see RequestState).
    static LoadedRow& StoredRow(RequestState& st);
    void CheckCompleteLevel();
    void SendEmail(const QString& newStatus);
    void SendGenericEmail();
    QString sSaveError;

    // --- commands -------------------------------------------------------------------------
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdRefresh_Click();
    void cmdNew_Click();
    void cmdAdd_Click(int index);
    void chkExpandDesc_Click();
    void ShowPopup(int row, const QPoint& globalPos);
    void atbWR_ToolClick(const QString& id);
    // The status lookup as its button runs it.
    void fptStatus_Lookup();
    void ShowNotesOf(int row);
    void fpmNotes_Change();
    void spdResources_Change(int row);
    void spdParts_Click(int col, int row);
    void spdResults_LeaveCell(int row, int newRow, bool& cancel);
    void ChooseStatus(const QString& code);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void buildLayout();
    void connectEvents();
    void fillResourceRow(int row, const QString& type, bool dbl);
    void restoreMenus();
    void sendNotice(int row);
    bool writeStatement(const QString& sql);
    bool saveAll();   // SaveAll's work, once no other save is going
    // One save's rows inside one transaction (frmFenrowSave.cpp): each
    // write returns false at a failed statement, after which nothing more
    // may run in the transaction; endPass commits when nothing failed and
    // no row was changed or deleted by another user, then makes the marks,
    // notices and loaded values final, or else rolls back, keeps them all
    // and tells the user.
    struct SavePass;
    bool writeRequestRows(SavePass& pass);
    bool writeResourceRows(SavePass& pass);
    bool endPass(SavePass& pass, clsDBTransaction& t, bool ok);
    // The marked request rows, the marked lines on show or both, as one pass.
    bool writePass(bool requestRows, bool resourceRows);
    // The rows of a refused pass that another user deleted leave the list
    // and the grids (the request on show gives its place to the next one).
    void dropGone(const SavePass& pass);
    bool dropLine(SpreadGrid* grid, QList<LoadedRow>& lines, qint32& rows, int row);
    void dropRequest(int row);
    void clearNotes();   // the notes box shows no line's notes
    CodeFieldEditors* m_status = nullptr;
    std::unique_ptr<platform::mail::MapiMessages> MAPIM;
    int m_enteredRow = 0;     // the list row that a row change loaded just before its click
    bool m_closed = false;
    bool m_menusOff = false;
};

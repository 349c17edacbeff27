#pragma once
// "Conflict Resolution": the list of the web-sync conflicts still open in
// TVN_CONFLICTS (newest requests first, at most 1000), in which the user
// picks for each which copy wins ("TAVRIN", "WEB" or "HOLD"). OK writes the
// decisions of the rows changed here, in one transaction; when that fails
// nothing is written, the reason is shown and the window stays open with the
// choices. The work server applies the decisions at its next run. One
// instance, a child window of the main window; its column widths are kept
// under \Forms\ConflictRes and written at every close.

#include "core/ChildForm.h"

#include <QString>
#include <QtGlobal>

class CommandTable;
class QLabel;
class QMainWindow;
class QPushButton;
class SpreadGrid;
class ToolBarHost;

class frmConflictRes : public ChildForm {
    Q_OBJECT
public:
    explicit frmConflictRes(QWidget* parent = nullptr);
    ~frmConflictRes() override;

    // The open window, or nullptr.
    static frmConflictRes* Instance();
    // Brings the open window forward, or loads and shows a new one.
    static frmConflictRes* Open();
    // Registers mnuConflictResolve (Tools/Resolve Web Record Conflicts...) in
    // the main window's table.
    static void RegisterCommands(CommandTable& table);

    // Grid columns.
    enum Col { ColDecision = 1, ColType, ColResource, ColDescription, ColDate, ColWR, ColSyncRecNo, ColMark };
    static constexpr int kMaxRows = 1000;

    // A stored decision as shown ("AFM" "TAVRIN", "HLD" "HOLD"; others as stored),
    // and a shown one as the code to store.
    static QString DecisionShown(const QString& code);
    static QString DecisionCode(const QString& shown);
    // The name of a conflict type ("WRCF" "Labor" ...; others as stored).
    static QString TypeName(const QString& conflictType);

    SpreadGrid* spdResults = nullptr;
    ToolBarHost* atbWR = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblNotes = nullptr;
    QLabel* lblNote1 = nullptr;   // which record wins
    QLabel* lblNote2 = nullptr;   // the next scheduled update

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    void LoadConflicts();
    void MarkChanged(int row);
    // Writes the marked rows' decisions; false (after the message) when the
    // write failed and nothing was kept.
    bool SaveDecisions();
    void OpenRequest(const QString& sWRID);

    void cmdOK_Click();
    void cmdCancel_Click();
    void atbWR_ToolClick(const QString& sToolId);
    void spdResults_RightClick(int col, int row, const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutBottomRight();
    int m_lastRow = 0;
};

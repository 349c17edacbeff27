#pragma once
// The Corvik window: the preventive-maintenance explorer. A modal top-level
// window owned by the main window, made anew for every opening (View/Corvik),
// with no entry in the window list. On the left the tree of procedures with
// their steps and of PM equipment with its schedules; on the right the list
// of what belongs to the clicked node, or the step text in its place. Every
// change is written at once (pm/CorvikData.h).
//
// Placement, splitter and list view mode are kept under \Forms\corvik.
//
// Copy, Cut and Paste work on nodes of this window only: the clipboard is
// selection slot 4, the system clipboard is not used.

#include "pm/CorvikNodes.h"
#include "pm/CorvikSql.h"
#include "pm/StepIndex.h"

#include <QDialog>
#include <QList>
#include <QString>

#include "widgets/Explorer.h"

class CommandTable;
class QPlainTextEdit;
class ToolBarHost;

class frmCorvik : public QDialog {
    Q_OBJECT
public:
    explicit frmCorvik(QWidget* parent = nullptr);
    ~frmCorvik() override;

    // View/Corvik: a new window, shown modal, released when it closes.
    static void mpCorvik();
    // Registers mnuCorvik in the main window's table.
    static void RegisterCommands(CommandTable& table);

    CorvikNodes aNodes;
    Explorer* explorer = nullptr;         // the tree tvwPM beside the list lstvPM
    QPlainTextEdit* txtProc = nullptr;    // a step's instructions, in the list's place
    ToolBarHost* atbCorvik = nullptr;

    bool bMoving = false;
    bool bDragging = false;
    bool bStepsShown = false;   // the list shows the steps of a procedure clicked in the tree
    QString sDragKind;

    // --- the window ---------------------------------------------------------------
    void Form_Load();
    void Form_Unload();
    // Lays the panes out at the splitter position (twips), clamped in place.
    void LayoutPanes(int& x);
    void ResetTree();
    void BuildTree();
    void MakeColumns(const QString& sKind);
    void ListAllProcedures();
    void ListAllEquipment();
    void ListSteps(qint32 lRow);
    void EndDrag();
    // The row of the command: the list's selected item when the list was
    // clicked last, else the current selection's row.
    qint32 SelectedRow() const;
    // The row of a list item (0 for none).
    qint32 RowOfItem(qint32 item) const;

    // --- events -------------------------------------------------------------------
    void tvwPM_NodeClick(qint32 node);
    void tvwPM_Expand(qint32 node);
    void tvwPM_Collapse(qint32 node);
    void lstvPM_MouseDown(Qt::MouseButton button);
    void lstvPM_ItemClick(qint32 item);
    void lstvPM_DblClick();
    // A list item of row `sourceRow` dropped on the tree node of row `targetRow`.
    void DropOnTree(qint32 sourceRow, qint32 targetRow);
    // A step of the listed procedure dropped on another: their numbers swap.
    void DropOnList(qint32 draggedRow, qint32 targetRow);
    void txtProc_LostFocus();

    // --- commands -----------------------------------------------------------------
    void atbCorvik_ToolClick(const QString& sToolId);
    void SetMenuState(const QString& sKind);
    void NodeCommand(const QString& sToolId);
    void NewNode(const QString& sKind);
    void EditNode();
    void mpPMdelete();
    void TreeDeleteSTEP(qint32 lRow);
    void TreeDeletePM(const QString& sPmpId);
    void EditCommand(const QString& sToolId);
    void PasteNode();
    void CutDelete();
    void SaveClickValues();
    void RestoreClickValues();
    void RestoreViewMode();
    void SetViewMode(int mode);
    void mpPrintSetup() {}

    // --- editing ------------------------------------------------------------------
    bool SaveChanges();
    void NewEquipment();
    void EditProcedure(qint32 lRow);
    void NewProcedure();
    void RenameProcedure(const QString& sOld, const QString& sNew);
    void EditSchedule(qint32 lRow);
    void NewSchedule(const QString& sPmpId);

    // --- steps -------------------------------------------------------------------
    // Rebuilds the step index (pm/StepIndex.h) for the procedure in row lRow.
    void ResetStepIndex(qint32 lRow);
    QString GetDesc(const StepIndexEntry& entry) const;
    // A new step (empty instructions) or a copy of one: into the procedure of
    // row lRow, or, with sTargetKind "STEP", into the procedure (row
    // lParentRow) of the step in row lRow; with empty instructions and lRow 0
    // or less, into the procedure of the current selection's step.
    void NewStep(const QString& sInstructions, qint32 lRow, const QString& sTargetKind, qint32 lParentRow = 0);
    void EditStep(qint32 lRow);
    void EditStepResources();
    void DeleteStepResources();

    // The settings key of the window.
    static QString SettingsKey();

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTools();
    void buildImages();
    bool acceptsDrop(Explorer::Pane from, qint32 source, Explorer::Pane to, qint32 target) const;
    void refreshList();
    qint32 rowOfNode(qint32 node) const;
    // The tree node that shows row r, 0 when none does (deleted, or not built).
    qint32 nodeOfRow(qint32 r) const;
    // Selects the node of the current selection in the tree, or clears both
    // when that node is gone, and offers its commands.
    void showChosenNode();
    // The text box takes a step's new text when the step dialog changed it.
    void showEditedStep(qint32 lRow);
    // A schedule another user deleted leaves the tree.
    void dropSchedule(qint32 lRow);
    bool m_unloaded = false;
};

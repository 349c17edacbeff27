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
// The step commands (New PM Step, New and Edit on a step, the step
// resources, Copy, Cut, Paste and the drop of a step on the tree) are shown
// and do nothing yet: NewStep, EditStep, EditStepResources,
// DeleteStepResources, EditCommand and ResetStepIndex are their places.

#include "pm/CorvikNodes.h"
#include "pm/CorvikSql.h"

#include <QDialog>
#include <QList>
#include <QString>

#include "widgets/Explorer.h"

class CommandTable;
class QPlainTextEdit;
class ToolBarHost;

struct StepIndexEntry {
    qint32 lNodeRow = 0;   // the step's row
    qint16 iStep = 0;      // its number
    qint32 lProcRow = 0;   // the procedure the index was built for
    QString sKind;         // "STEP"
};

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

    QList<StepIndexEntry> gaStepIndex;   // entry 0 unused
    qint32 giStepIndex = 0;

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

    // --- steps (not built yet) ----------------------------------------------------
    void ResetStepIndex(qint32 lRow);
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
    bool m_unloaded = false;
};

#pragma once
// The Stelmar parts window: a child window of the main window, captioned
// "Stelmar", that shows every part of PT in a tree ("Parts", the parts, and
// under each part its work request part lines) beside a list of all parts,
// of one part, or of every line of one work request.
//
// Everything it shows comes from its node table (parts/PartNodes.h), read
// once when the window loads (with the progress dialog "Loading Stelmar"
// and its Stop) and afterwards only appended to (New) and updated (Edit,
// stock movements). Its menus, tool bar and popup menu are the tools of one
// tool host, atbPTexplorer, run through one dispatcher (parts/StelmarRules.h).
// From here the user creates and edits parts in the part record editor
// (frmPartsDetail), records stock movements, rolls location stock up into
// every part, and opens a line's work request by a double click.
//
// It keeps its placement under \Forms\Stelmar (0, 0, 8160 x 4905 twips) and
// beside it "Splitter", the tree's width in twips (2200 when missing).

#include "core/ChildForm.h"
#include "parts/PartNodes.h"

#include <QString>
#include <functional>

class CommandTable;
class Explorer;
class QLabel;
class ToolBarHost;
class frmPartsDetail;

class frmStelmar : public ChildForm {
    Q_OBJECT
public:
    explicit frmStelmar(QWidget* parent = nullptr);
    ~frmStelmar() override;

    // --- controls -------------------------------------------------------------------
    Explorer* tvwPM = nullptr;       // the tree and, beside it, the list (lstvPM)
    ToolBarHost* atbPTexplorer = nullptr;
    QLabel* lblTitle(int index) const;   // 0 over the tree, 1 over the list

    // --- state ------------------------------------------------------------------------
    PartNodeTable aNodes;
    qint32 lCurRow = 0;
    QString sCurKind;
    QString sCurSource;
    bool bTooManyParts = false;
    bool bFirstActivate = false;

    // More parts than this are not listed at once.
    static constexpr qint32 kListLimit = 2500;

    // --- events -----------------------------------------------------------------------
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    // Opens the window as a child window of the main window (View/Stelmar).
    static void mpStelmar();
    // Registers mnuStelmar in the main window's table.
    static void RegisterCommands(CommandTable& table);

    // --- the views --------------------------------------------------------------------
    void BuildTree();
    void ClearTree();
    void MakeColumnsPT(const QString& kind);
    void MakeColumnsWR(const QString& kind);
    void ListAllParts();
    void ListPart(qint32 row);
    void ListPartWRs(qint32 row);
    void EnableCommands(const QString& kind);
    void ArrangePanes(int x);
    void LoadPTRefresh(const QString& idList) { aNodes.LoadPTRefresh(idList); }

    // --- commands ----------------------------------------------------------------------
    void ToolClick(const QString& id);
    void NewPart();
    void EditPart(qint32 row);
    void EditSelectedPart();
    void OpenPartsManual();
    void RefreshView();
    void OpenRequest();
    static void mpPrintSetup() {}
    // The row Edit and Manual act on: the list's selected item when the
    // selection was made in the list, else lCurRow; with neither the first
    // part (row 2); 0 when there is no part at all.
    qint32 SelectedRow() const;

    // Tree and list events, as the user raises them.
    void tvwPM_NodeClick(qint32 node);
    void tvwPM_NodeDoubleClick(qint32 node);
    void lstvPM_ItemClick(qint32 item);

    // The stock movement window for one part, modal (by default the stock
    // module's). It gives back the moved parts as quoted ids, each followed
    // by a comma, or an empty text when it cannot tell (the part it was
    // opened for is read again then).
    using PartsManual = std::function<QString(QWidget* parent, const QString& partId)>;
    static void SetPartsManual(PartsManual manual);
    // The roll-up of every part (by default the stock module's).
    using RollUpAll = std::function<void(QWidget* window)>;
    static void SetRollUpAll(RollUpAll rollUp);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildTools();
    void takeOver(PartNodeEntry& e, const frmPartsDetail& dlg);
    void addPartItem(qint32 row);
    void addLineItem(qint32 row);
};

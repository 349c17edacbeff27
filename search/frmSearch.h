#pragma once
// The search window of the full mode ("Ludrane"): one instance, a modeless
// child window of the main window. This holds the members that the main
// window and the login loop call; the criteria, the result grid and the work
// views fill it in.

#include "core/ChildForm.h"

#include <QtGlobal>

class CommandTable;
class QLabel;

class frmSearch : public ChildForm {
    Q_OBJECT
public:
    explicit frmSearch(QWidget* parent = nullptr);
    ~frmSearch() override;

    // The loaded search window, or nullptr.
    static frmSearch* Instance();
    // The search window, created (not yet shown) when it is not loaded.
    static frmSearch* Load();

    // Enables the search, work-view and colour tools of the main tool bar and
    // restores the state of "mnuStatusCodeColorsOn" from \Defaults "Colors".
    void Form_Load() override;
    // First activation: joins the window list, "Ready." in the "Status" panel;
    // later ones: the window list's current entry. Both: mnuSave off, mnuNew on.
    void Form_Activate() override;
    // Stores the colour tool's state and disables the tools that the load enabled.
    void Form_Unload() override;

    void ClearSearchCriteria();
    void ClearSearchResults();
    // Asks the running search to stop (the shared stop flag).
    void mpStopSearch();
    // Registers Stop Search with the main window's commands.
    static void RegisterCommands(CommandTable& table);
    void mpWebReqRefresh();
    void mpWebReqImport();
    // Shows or hides the criteria panel by the state of "mnuWorkViewWC".
    void mpWorkViewWCOnOff();
    void mpGroupEdit();
    void BuildWorkViewBar();
    void SaveWorkViewGrid(qint32 lWvId);
    void UpdateWorkViewGrid(qint32 lWvId);

    QLabel* lblRange = nullptr;     // the range state
    QLabel* lblWorkView = nullptr;  // the current work view's name and description
    QWidget* fraCriteria = nullptr; // the criteria panel
    QLabel* lblProgress = nullptr;  // the progress text of a search

    // The search, work-view and colour tools the window enables while it is loaded.
    static const QStringList& SearchTools();
};

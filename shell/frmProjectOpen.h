#pragma once
// The project dialog: lists the ARCHIBUS projects of the installation (the
// HKCU Projects key below version 14, afmuserpreferences.ini from 14 on),
// remembers a default project, reads the chosen project file, sets the
// project globals and registers the project's data source.
//
// Creating the dialog runs its load step: with a "-clp" project or a stored
// default project it opens that project at once and sets bFoundDefault, so
// the caller need not show it.

#include "core/ProjectListDialog.h"
#include "shell/modProjectFile.h"

#include <QString>

class QTimer;

// The list (lstvProjects), the Open and Cancel buttons and the popup atbOpen
// are the shared project list's (core/ProjectListDialog.h).
class frmProjectOpen : public ProjectListDialog {
    Q_OBJECT
public:
    explicit frmProjectOpen(QWidget* parent = nullptr);
    ~frmProjectOpen() override;

    // --- controls --------------------------------------------------------------
    QTimer* Timer1 = nullptr;           // iTimerInterval ms, closes the dialog after an open
    static inline int iTimerInterval = 1000;   // tests shorten it

    // --- state -----------------------------------------------------------------
    bool bFoundDefault = false;  // a project was opened while loading
    QString sFirstValue;         // the first project added to the list
    bool bOpened = false;        // the last OpenProject succeeded

    // --- procedures --------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    // Fills the list (hands over to GetProjects14 from version 14 on).
    void GetProjects();
    void GetProjects14();
    // Reads sCurrent (or sFirstValue), sets the project globals, registers
    // the data source and starts Timer1.
    void OpenProject();

    // --- events ------------------------------------------------------------------
    void cmdOpen_Click();
    void cmdCancel_Click() override;
    void lstvProjects_DblClick();
    void lstvProjects_KeyPressEnter() override;
    void atbOpen_ToolClick(const QString& id);
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Adds one project file to the list by the listing rules; false when skipped.
    bool AddProject(const QString& path, const QString& defaultType);
    void EmptyListMessage(const QString& secondLine);
    bool m_activated = false;
};

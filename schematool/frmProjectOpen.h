#pragma once
// frmProjectOpen: the schema tool's list of the user's ARCHIBUS projects, from
// which one is chosen as the update target. Before ARCHIBUS 14 the list comes
// from ARCHIBUS's registry key, from 14 on from its per-user preferences
// file; either way the projects read are kept in gaProjects, over which an
// all-projects run goes. Its popup menu makes a project the main program's
// default project.

#include "core/ProjectListDialog.h"

#include <QString>
#include <QVector>

namespace rst {

struct ProjectEntry {
    QString title;
    QString engineType;
    QString engineMode;
    QString path;
};
// Entry 0 empty, entries 1..n the projects read.
inline QVector<ProjectEntry> gaProjects;
// True once gaProjects has been read in this run.
inline bool gbProjectsRead = false;
void ResetProjectList();

// The list (lstvProjects), the Open and Cancel buttons, the popup atbOpen,
// sCurrent and bCancel are the shared project list's (core/ProjectListDialog.h).
class frmProjectOpen : public ProjectListDialog {
    Q_OBJECT
public:
    explicit frmProjectOpen(QWidget* parent = nullptr);
    ~frmProjectOpen() override;

    // Reads the project list into gaProjects; with a dialog, also fills and
    // rules its list. Shows "There are no projects defined." when none is found.
    static void GetProjects(frmProjectOpen* dialog);
    static void GetProjects14(frmProjectOpen* dialog);
    void LoadList();

    void Form_Load();
    void cmdOpen_Click();
    void lstvProjects_DblClick();
    void lstvProjects_KeyPress(int key);
    void lstvProjects_MouseDown(Qt::MouseButton button);
    void atbOpen_ToolClick(const QString& id);

protected:
    void showEvent(QShowEvent* e) override;
    void lstvProjects_KeyPressEnter() override;

private:
    void emptyListMessage(const QString& help);
};

} // namespace rst

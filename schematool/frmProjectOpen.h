#pragma once
// frmProjectOpen: the schema tool's list of the user's ARCHIBUS projects, from
// which one is chosen as the update target. Before ARCHIBUS 14 the list comes
// from ARCHIBUS's registry key, from 14 on from its per-user preferences
// file; either way the projects read are kept in gaProjects, over which an
// all-projects run goes. Its popup menu makes a project the main program's
// default project.

#include <QDialog>
#include <QString>
#include <QVector>

class QListWidget;
class QPushButton;
class ToolBarHost;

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

class frmProjectOpen : public QDialog {
    Q_OBJECT
public:
    explicit frmProjectOpen(QWidget* parent = nullptr);
    ~frmProjectOpen() override;

    QString sCurrent;
    bool bCancel = false;

    QListWidget* lstvProjects = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdCancel = nullptr;
    ToolBarHost* atbOpen = nullptr;

    // Reads the project list into gaProjects; with a dialog, also fills and
    // rules its list. Shows "There are no projects defined." when none is found.
    static void GetProjects(frmProjectOpen* dialog);
    static void GetProjects14(frmProjectOpen* dialog);
    void LoadList();

    // The key of the selected item ("" when none).
    QString SelectedKey() const;

    void Form_Load();
    void cmdOpen_Click();
    void cmdCancel_Click();
    void lstvProjects_Click();
    void lstvProjects_DblClick();
    void lstvProjects_KeyPress(int key);
    void lstvProjects_MouseDown(Qt::MouseButton button);
    void atbOpen_ToolClick(const QString& id);

protected:
    void reject() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addItem(const ProjectEntry& p);
    void emptyListMessage(const QString& help);
};

} // namespace rst

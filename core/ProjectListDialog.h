#pragma once
// The list, buttons and popup that the project dialogs of both programs
// share: one item per project, its title in the first column and the "Path"
// sub-item beside it holding the project file's path, which is also the
// item's key; "&Open" (the default button) and "Cancel"; and the popup
// "rtcOpen" ("Open", "Set as default") on a right click of the list. Enter
// in the list and a right click reach the dialog's own handlers; Cancel, a
// click on the list and Escape are the handlers the two dialogs share
// (modProjectDialog). Each dialog lays the controls out and fills the list.

#include <QDialog>
#include <QString>

class QPoint;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ToolBarHost;

class ProjectListDialog : public QDialog {
    Q_OBJECT
public:
    ~ProjectListDialog() override;

    QTreeWidget* lstvProjects = nullptr;
    QPushButton* cmdOpen = nullptr;    // "&Open", the default button
    QPushButton* cmdCancel = nullptr;  // "Cancel", the cancel button
    ToolBarHost* atbOpen = nullptr;    // carries the popup rtcOpen (mnuOpen, mnuSetDefault)

    QString sCurrent;      // the project file chosen or last clicked
    bool bCancel = false;  // the user cancelled

    // The key (project file path) of a list item; the item with a key,
    // compared as Windows compares paths (without regard to case).
    static QString KeyOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* FindItem(const QString& key) const;
    int ProjectCount() const;
    // The key of the selected item, else of the current one ("" when none).
    QString SelectedKey() const;

    // The per-user "Database" key of the settings (gsRegKey + "\Database"),
    // which holds "Default Project" and "Default Type".
    static QString DatabaseKey();
    // Writes the main program's default project ("" clears it).
    static void SetDefaultProject(const QString& path);

    virtual void cmdCancel_Click();
    void lstvProjects_Click();

protected:
    explicit ProjectListDialog(QWidget* parent);

    // Adds a project as a list item.
    QTreeWidgetItem* AddItem(const QString& title, const QString& path);
    // An empty list: Open disabled and the default project cleared (the
    // dialog has shown its own message).
    void NoProjectsListed();

    // Enter in the list; a right click (after the item under the mouse has
    // become the current one), at the mouse's place on the screen. The
    // default right click takes the selected project and shows the popup
    // while Open is enabled.
    virtual void lstvProjects_KeyPressEnter() = 0;
    virtual void lstvProjects_RightMouseDown(const QPoint& globalPos);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;  // Escape: as Cancel
};

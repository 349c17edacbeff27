#pragma once
// The project dialog: lists the ARCHIBUS projects of the installation (the
// HKCU Projects key below version 14, afmuserpreferences.ini from 14 on),
// remembers a default project, reads the chosen project file, sets the
// project globals and registers the project's data source.
//
// Creating the dialog runs its load step: with a "-clp" project or a stored
// default project it opens that project at once and sets bFoundDefault, so
// the caller need not show it.

#include "shell/modProjectFile.h"

#include <QDialog>
#include <QString>

class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class ToolBarHost;

class frmProjectOpen : public QDialog {
    Q_OBJECT
public:
    explicit frmProjectOpen(QWidget* parent = nullptr);
    ~frmProjectOpen() override;

    // --- controls --------------------------------------------------------------
    // One item per project: text = title (column 0), the "Path" sub-item
    // (column 1) = the project file path, which is also the item's key.
    QTreeWidget* lstvProjects = nullptr;
    QPushButton* cmdOpen = nullptr;     // "&Open", the default button
    QPushButton* cmdCancel = nullptr;   // "Cancel", the cancel button
    QTimer* Timer1 = nullptr;           // iTimerInterval ms, closes the dialog after an open
    static inline int iTimerInterval = 1000;   // tests shorten it
    ToolBarHost* atbOpen = nullptr;     // carries the popup rtcOpen (mnuOpen, mnuSetDefault)

    // --- state -----------------------------------------------------------------
    bool bFoundDefault = false;  // a project was opened while loading
    bool bCancel = false;        // the user cancelled
    QString sCurrent;            // the project file to open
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
    void cmdCancel_Click();
    void lstvProjects_Click();
    void lstvProjects_DblClick();
    void lstvProjects_KeyPressEnter();
    void lstvProjects_RightMouseDown(const QPoint& globalPos);
    void atbOpen_ToolClick(const QString& id);
    void Timer1_Timer();

    // The key (project file path) of a list item; the item with a key.
    static QString KeyOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* FindItem(const QString& key) const;
    int ProjectCount() const;

    // The per-user "Database" key of the settings.
    static QString DatabaseKey();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;   // Escape: as Cancel

private:
    // Adds one project file to the list by the listing rules; false when skipped.
    bool AddProject(const QString& path, const QString& defaultType);
    void EmptyListMessage(const QString& secondLine);
    QString SelectedKey() const;
    bool m_activated = false;
};

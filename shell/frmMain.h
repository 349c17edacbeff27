#pragma once
// The program's one multiple-document parent window: the menu bar and the
// tool bars (all tools of the tool bar host atbMain), the status bar, the
// window list and the multiple-document area that holds the child windows.
//
// Every command of the menus and tool bars arrives in atbMain_ToolClick, the
// command dispatcher, which runs it by the tool's id (shell/frmMainDispatch.cpp).

#include "core/CommandTable.h"
#include "core/MainWindowLink.h"
#include "shell/frmLogin.h"

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <functional>

class ChildForm;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QTimer;
class ToolBarHost;

class frmMain : public QMainWindow, public MainWindowLink {
    Q_OBJECT
public:
    // Builds the window and runs its load steps (Form_Load); does not show it.
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // --- controls ----------------------------------------------------------
    ToolBarHost* atbMain = nullptr;   // every menu and tool bar tool
    QMdiArea* mdiArea = nullptr;      // the child windows
    QStatusBar* sbStatusBar = nullptr;

    // --- MainWindowLink ----------------------------------------------------
    // Panels "Status", "User", "Connection"; an unknown key does nothing.
    void SetPanelText(const QString& key, const QString& text) override;
    QString PanelText(const QString& key) const override;
    ToolBarHost* ToolHost() override { return atbMain; }
    QMdiArea* MdiArea() override { return mdiArea; }
    QWidget* MainWidget() override { return this; }

    // --- lifecycle -----------------------------------------------------------
    // Load steps: "Starting...", the initial tool states, placement "mdiMain".
    void Form_Load();
    // Runs on every activation; the first one opens a project (mpProjectOpen).
    void Form_Activate();
    bool bFirstActivation = true;      // true until the first activation has run

    // --- operations of the window ----------------------------------------------
    // Closes the search window and every child window (each may refuse through
    // its save question), then MenuEnable(false).
    void CloseAll();
    // Search, work-view and colour commands, Project Close, the Edit and View menus.
    void SetInitValues(bool bEnable);
    // The main commands with the group and option restrictions.
    void MenuEnable(bool bEnable);
    void mpProjectClose();
    void mpLogout();
    void mpExit();          // unloads the main window (ends the program)

    // --- the project and login chain (shell/frmMainProject.cpp) --------------------
    // The project dialog (or the default / "-clp" project), the connection,
    // the code lookups, the options, the e-mail options and mail log-on, the
    // dictionary caches, then the login loop.
    void mpProjectOpen();
    // Prompts for logins until a full-mode user is logged in (or none is
    // required), then enables the menus and opens the search window.
    void LoginLoop();
    // Reads the dictionary caches again (the equipment use column, the field
    // dictionary and the wr and wo headings), so that a dictionary changed
    // while the project was open takes effect at the next login.
    void ReloadDictionaryCaches();
    // The end of a full-mode login: EnableFullModeTools, then the search window.
    void EnterFullMode();
    // The menus and tools of a logged-in user, Logout as the security mode allows.
    void EnableFullModeTools();
    // gsEngineCmd from the per-user \Engines values; mnuDefaultClear when a default is stored.
    void LoadEngineSettings();
    // Opens the shared connection for the project prepared by the project
    // dialog and checks the product schema; 0 on success, else the
    // connection's error number (the chain stops).
    qint16 AppConnect();
    // Ends the program when the database lacks the product schema or its
    // version is below kMinDbVersion; nothing with "-idv".
    void CheckDBVersion();
    // gsLoginFilter, gsDeptFilter, gsEqDeptFilter and gbBlockAmounts from a login.
    void SetLoginFilter(const frmLogin::Result& login);

    // True unless the security mode is exactly "d" and FORCE_LOGN is "0" or empty.
    static bool LoginPromptRequired();
    // The department condition on `column`: empty for an empty department, else
    // "((col = '') or (col is null) or (col = '<dept>'))" with the department escaped.
    static QString DeptFilter(const QString& column, const QString& department);
    // The minimum product schema version.
    static constexpr int kMinDbVersion = 123;

    // Tests: steps run instead of mpProjectOpen and LoginLoop by every main
    // window (empty steps: the real ones).
    using ProjectStep = std::function<void(frmMain&)>;
    static void SetProjectSteps(ProjectStep projectOpen, ProjectStep loginLoop);
    static std::pair<ProjectStep, ProjectStep> ProjectSteps();

    // The window commands of the Window menu.
    void mpCascade();
    void mpTileHorizontal();
    void mpTileVertical();
    void mpArrangeIcons();
    // Loads and shows the search window.
    void mpSearch();
    // Save and Next New: SaveData and mpDocNextNew of the active child window.
    void mpSave();
    void mpNextNew();
    // New Work Request/Order.
    void mpNew();
    // Add Problem Description Code: a problem type's description into the
    // active document's description (shell/frmMainCommands.cpp).
    void mpProblemType();
    // Send Email: the blank compose window of the e-mail type.
    void SendEmail();
    // Reset Criteria and Clear Results of the search window.
    void mpClearSelection();
    void mpClearResults();
    // Opens the image window of a request's linked file, or brings forward
    // the one already open for that link (shell/frmMainViewers.cpp).
    void LoadImageDoc(const QString& sKey, const QString& sImage, const QString& sLinkCode);

    // --- command dispatch ------------------------------------------------------
    // The tool click of atbMain: runs the command of `id` (see frmMainDispatch.cpp).
    void atbMain_ToolClick(const QString& sToolId);
    using Command = CommandTable::Command;
    // Registers (or replaces) the command of a tool id.
    void SetCommand(const QString& sToolId, Command command);
    bool HasCommand(const QString& sToolId) const;
    // Brings forward the first open window whose caption is `sCaption`
    // (a window-list entry); false when none has it.
    bool FocusWindowByCaption(const QString& sCaption);

    // The active child window, or nullptr.
    ChildForm* ActiveChild() const;

    // Key states shown in the status bar.
    bool CapsLockOn() const { return m_caps; }
    bool NumLockOn() const { return m_num; }
    bool InsertOn() const { return m_ins; }

    // Set by the unload when a child refused to close (the exit was cancelled).
    bool bUnloadCancelled = false;

    // Placement key of the window.
    static inline const QString sPlacementKey = QStringLiteral("mdiMain");

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildStatusBar();
    void BuildCommandTable();          // frmMainDispatch.cpp
    void UpdateKeyPanels();
    void UpdateClock();
    // Asks every child window to close, last loaded first; false when one refused.
    bool CloseChildren(bool bSearchFirst);

    QHash<QString, QLabel*> m_panels;
    QLabel* m_clock = nullptr;
    QLabel* m_capsPanel = nullptr;
    QLabel* m_numPanel = nullptr;
    QLabel* m_insPanel = nullptr;
    QTimer* m_clockTimer = nullptr;
    CommandTable m_commands;
    bool m_caps = false;
    bool m_num = false;
    bool m_ins = false;
    bool m_closing = false;
};

#pragma once
// The base of every child window of the main window. It gives each one what
// every document window has:
// - loading and showing in the main window's multiple-document area (Show),
//   with the placement restored under \Forms\<name> and saved when it unloads;
// - its entry in the window list: AddWindowTool on the first activation,
//   CheckWindowTool on later ones, the tool removed when it unloads;
// - the close that asks first (Form_QueryUnload) and can be refused, which
//   cancels an exit or leaves the window open through a CloseAll;
// - the members the main window calls on the active child window (SaveData,
//   mpDocNextNew, FormDirty, DescBox): a window that lacks one throws
//   MissingMember, which ends the calling command silently.

#include <QString>
#include <QWidget>
#include <stdexcept>

class QMdiSubWindow;
class QPlainTextEdit;

class ChildForm : public QWidget {
    Q_OBJECT
public:
    // Thrown by an optional member that this window does not have.
    struct MissingMember : std::runtime_error {
        explicit MissingMember(const char* member) : std::runtime_error(member) {}
    };

    // `sFormName` is the key of the placement under \Forms\.
    explicit ChildForm(const QString& sFormName, QWidget* parent = nullptr);
    ~ChildForm() override;

    QString FormName() const { return m_formName; }
    // True for a window on one document (work request, work order): see DocumentForm.
    virtual bool isDocumentWindow() const { return false; }

    // Loads the window (Form_Load) and shows it modeless in the main window's
    // document area, then activates it. Returns false when the window unloaded
    // itself during its load (it is then deleted later) or there is no main window.
    bool Show();
    bool IsLoaded() const { return m_loaded; }
    bool IsUnloading() const { return m_unloading; }
    // Asks the window to close (Form_QueryUnload, then Form_Unload). Returns
    // false when it refused; on true the window is deleted later. With
    // bAsk false the question is skipped (it was asked already).
    bool Unload(bool bAsk = true);

    // The sub-window that frames it in the document area, or nullptr.
    QMdiSubWindow* SubWindow() const { return m_sub; }
    // The caption under which the window joined the window list (empty before).
    QString WindowToolId() const { return m_windowTool; }
    bool FirstActivationDone() const { return m_activated; }

    // --- events ----------------------------------------------------------------
    // Runs when the window loads, before it is shown. May call UnloadSelf().
    virtual void Form_Load() {}
    // Runs at every activation. The base adds the window's tool (caption) on
    // the first and checks it on later ones; overrides call the base.
    virtual void Form_Activate();
    virtual void Form_Deactivate() {}
    // Asked before the window closes; false refuses (the user cancelled).
    virtual bool Form_QueryUnload() { return true; }
    // Runs when the window closes, before the base removes its window-list
    // tool and saves its placement.
    virtual void Form_Unload() {}

    // --- optional members, late bound by the main window -------------------------
    virtual void SaveData() { throw MissingMember("SaveData"); }
    virtual void mpDocNextNew() { throw MissingMember("mpDocNextNew"); }
    virtual bool FormDirty() const { throw MissingMember("bFormDirty"); }
    virtual QPlainTextEdit* DescBox() { throw MissingMember("txtDesc"); }

Q_SIGNALS:
    // Emitted once the window has unloaded (before it is deleted).
    void Unloaded();

protected:
    // Keeps the window's placement under \Forms\<name>: restored when it is
    // shown with these defaults (state 0 normal, 1 minimized, 2 maximized;
    // texts in twips, empty = keep the designed value), saved when it unloads.
    // A window that never calls it keeps its placement itself, or not at all.
    void SetDefaultPlacement(int state, const QString& left, const QString& top,
                             const QString& width, const QString& height);
    // Called from Form_Load: the window does not show and is deleted later.
    void UnloadSelf();
    void closeEvent(QCloseEvent* event) override;

private:
    void onSubWindowActivated(QMdiSubWindow* sub);
    void finishUnload();
    bool m_skipAsk = false;

    QString m_formName;
    QMdiSubWindow* m_sub = nullptr;
    QString m_windowTool;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_unloaded = false;
    bool m_selfUnload = false;
    bool m_activated = false;
    bool m_active = false;
    bool m_keepPlacement = false;
    int m_defState = 0;
    QString m_defLeft, m_defTop, m_defWidth, m_defHeight;
};

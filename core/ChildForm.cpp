/*
 * Takes a child window from its first Show to its close and keeps the window registry, the window
 * list and the saved placement in step with it. Show runs Form_Load once and frames the widget in
 * the main window's area, whose activation signal then drives Form_Activate and Form_Deactivate.
 * Once framed, Unload and a user's close both arrive at closeEvent, which asks and then calls
 * finishUnload. The state flags keep a phase from being entered again while it runs or after it is
 * over.
 */
#include "core/ChildForm.h"

#include "core/MainWindowLink.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "platform/ui.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

ChildForm::ChildForm(const QString& sFormName, QWidget* parent)
    : QWidget(parent), m_formName(sFormName)
{
    modTavrin::RegisterForm(this);
}

ChildForm::~ChildForm()
{
    // A window destroyed without closing (its main window went first) still
    // leaves the registry; its tool goes only while the main window lives.
    if (!m_unloaded && m_activated && MainLink::Get())
        modTavrin::RemoveWindowTool(nullptr, m_windowTool);
    modTavrin::UnregisterForm(this);
}

void ChildForm::SetDefaultPlacement(int state, const QString& left, const QString& top,
                                    const QString& width, const QString& height)
{
    m_keepPlacement = true;
    m_defState = state;
    m_defLeft = left;
    m_defTop = top;
    m_defWidth = width;
    m_defHeight = height;
}

bool ChildForm::Show()
{
    if (m_unloaded || m_unloading)
        return false;
    QMdiArea* area = MainLink::MdiArea();
    if (!area)
        return false;
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
        // No frame exists yet, so the unloading is done here; the deletion is deferred because
        // Show is still running on this object.
        if (m_selfUnload) {
            finishUnload();
            deleteLater();
            return false;
        }
        const bool sized = testAttribute(Qt::WA_Resized);
        const QSize wanted = size();
        m_sub = area->addSubWindow(this);
        m_sub->setAttribute(Qt::WA_DeleteOnClose);
        // The frame takes the window's own size, its title bar and border added.
        if (sized)
            m_sub->resize(wanted + (m_sub->size() - m_sub->contentsRect().size()));
        // Connected before the sub-window is shown, so that the first activation, which adds the
        // window's tool, is not missed.
        connect(area, &QMdiArea::subWindowActivated, this, &ChildForm::onSubWindowActivated);
        if (m_keepPlacement)
            modZTQ::RestoreFormPosition(m_sub, m_formName, m_defState, m_defLeft, m_defTop,
                                    m_defWidth, m_defHeight);
    }
    m_sub->show();
    area->setActiveSubWindow(m_sub);
    return true;
}

void ChildForm::UnloadSelf()
{
    m_selfUnload = true;
}

void ChildForm::onSubWindowActivated(QMdiSubWindow* sub)
{
    if (m_unloaded || m_unloading)
        return;
    // A null sub or another window's counts as leaving; m_active keeps a repeated signal from
    // running Form_Activate twice.
    if (sub && sub == m_sub) {
        if (!m_active) {
            m_active = true;
            Form_Activate();
        }
    } else if (m_active) {
        m_active = false;
        Form_Deactivate();
    }
}

void ChildForm::Form_Activate()
{
    if (!m_activated) {
        m_activated = true;
        m_windowTool = windowTitle();
        modTavrin::AddWindowTool(nullptr, m_windowTool);
    } else {
        modTavrin::CheckWindowTool(nullptr, m_windowTool);
    }
}

bool ChildForm::Unload(bool bAsk)
{
    if (m_unloaded)
        return true;
    // A call made while Form_QueryUnload is still asking is refused, so the question is not put
    // twice.
    if (m_unloading)
        return false;
    if (!m_loaded || !m_sub) {
        if (bAsk && !Form_QueryUnload())
            return false;
        finishUnload();
        deleteLater();
        return true;
    }
    m_skipAsk = !bAsk;
    // The sub-window passes the close to this window (closeEvent) and is
    // deleted with it when the close is accepted.
    const bool closed = m_sub->close();
    m_skipAsk = false;
    return closed;
}

void ChildForm::closeEvent(QCloseEvent* event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    m_unloading = true;
    const bool mayClose = m_skipAsk || Form_QueryUnload();
    m_unloading = false;
    if (!mayClose) {
        event->ignore();
        return;
    }
    finishUnload();
    event->accept();
    // Closed by itself rather than through its frame: the frame follows.
    if (m_sub) {
        // The frame may be gone before the queued call runs, and the QPointer is then null. Its
        // close comes back to closeEvent, which accepts at once because m_unloaded is set.
        QPointer<QMdiSubWindow> sub = m_sub;
        QTimer::singleShot(0, sub, [sub]() {
            if (sub && sub->isVisible())
                sub->close();
        });
    }
}

void ChildForm::finishUnload()
{
    if (m_unloaded)
        return;
    // Set before Form_Unload, so that an Unload or close from inside it returns at once.
    m_unloaded = true;
    Form_Unload();
    if (m_activated)
        modTavrin::RemoveWindowTool(nullptr, m_windowTool);
    if (m_sub && m_keepPlacement)
        modZTQ::SaveFormPosition(m_sub, m_formName);
    modTavrin::UnregisterForm(this);
    Q_EMIT Unloaded();
}

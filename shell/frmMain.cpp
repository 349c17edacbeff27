#include "shell/frmMain.h"

#include "core/ChildForm.h"
#include "core/HelpPages.h"
#include "core/ProjectWindows.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modUserGroups.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "search/frmSearch.h"
#include "shell/MenuTree.h"
#include "widgets/ToolBarHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>

namespace {

// Tools whose enabled state SetInitValues sets.
const QStringList kInitTools = {
    "mnuClearSelection", "mnuClearResults", "mnuClearAll", "mnuRange", "mnuWorkView",
    "mnuWorkViewGP", "mnuWorkViewAdd", "mnuWorkViewSave", "mnuWorkViewSelect",
    "mnuStatusCodeColors", "mnuStatusCodeColorsOn", "mnuWorkViewWC", "mnuProjectClose",
    "mnuEdit", "mnuView"};

// Tools whose enabled state MenuEnable sets. Beyond the window and search
// commands, every command that reads or writes the project database is here,
// so that none runs before a project is connected and a user logged in, or
// after Project Close and Logout.
const QStringList kMainTools = {
    "mnuSearchDialog", "mnuCorvik", "mnuStelmar", "mnuRebuildWordIndex", "mnuWindow",
    "mnuToolsUpdateWOcalc", "mnuToolsUpdateWRPT",
    "mnuNew", "mnuUpdateAssignedCF", "mnuWebReqRefresh", "mnuWebReqImport"};

// Tools that only the document windows enable; off at load and whenever the
// main commands go off (Save writes, the others read the current document).
const QStringList kDocumentTools = {
    "mnuSave", "mnuPrint", "mnuPrintPreview", "mnuPrintAttach", "mnuPrintPreviewAttach",
    "mnuListOpen", "mnuViewProblemType", "mnuNextNew"};

const QStringList kPanelKeys = {"Status", "User", "Connection"};

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    HelpPages::SetPage(this, QStringLiteral("main-window.html"));
    resize(1024, 720);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);

    atbMain = new ToolBarHost(this);
    atbMain->setObjectName(QStringLiteral("atbMain"));
    MenuTree::Build(*atbMain, *this);
    connect(atbMain, &ToolBarHost::ToolClick, this, &frmMain::atbMain_ToolClick);

    BuildStatusBar();
    BuildCommandTable();

    MainLink::Register(this);
    qApp->installEventFilter(this);

    Form_Load();
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
    MainLink::Unregister(this);
}

// --- status bar ------------------------------------------------------------------

void frmMain::BuildStatusBar()
{
    sbStatusBar = statusBar();
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    const QStringList tips = {"Status of the program", "Current User Logged In",
                              "What database you are connected to"};
    for (int i = 0; i < kPanelKeys.size(); ++i) {
        auto* label = new QLabel(sbStatusBar);
        label->setObjectName(kPanelKeys[i]);
        label->setToolTip(tips[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(i == 0 ? 300 : 140);
        sbStatusBar->addPermanentWidget(label, i == 0 ? 1 : 0);
        m_panels.insert(kPanelKeys[i], label);
    }
    auto makePanel = [this](const QString& name, const QString& text) {
        auto* label = new QLabel(text, sbStatusBar);
        label->setObjectName(name);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        sbStatusBar->addPermanentWidget(label);
        return label;
    };
    m_clock = makePanel(QStringLiteral("Clock"), QString());
    m_capsPanel = makePanel(QStringLiteral("CAPS"), QStringLiteral("CAPS"));
    m_numPanel = makePanel(QStringLiteral("NUM"), QStringLiteral("NUM"));
    m_insPanel = makePanel(QStringLiteral("INS"), QStringLiteral("INS"));
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &frmMain::UpdateClock);
    m_clockTimer->start();
    UpdateClock();
    UpdateKeyPanels();
}

void frmMain::SetPanelText(const QString& key, const QString& text)
{
    if (QLabel* label = m_panels.value(key))
        label->setText(text);
}

QString frmMain::PanelText(const QString& key) const
{
    const QLabel* label = m_panels.value(key);
    return label ? label->text() : QString();
}

void frmMain::UpdateClock()
{
    m_clock->setText(QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat));
}

void frmMain::UpdateKeyPanels()
{
    m_capsPanel->setEnabled(m_caps);
    m_numPanel->setEnabled(m_num);
    m_insPanel->setEnabled(m_ins);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Every key press passes the window first: count it there once.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // The X server reports the lock states with every key: Lock is
            // the Caps Lock, Mod2 the Num Lock. They hold the state before this key.
            const quint32 native = key->nativeModifiers();
            m_caps = (native & 0x02) != 0;
            m_num = (native & 0x10) != 0;
        }
        switch (key->key()) {
        case Qt::Key_CapsLock: m_caps = !m_caps; break;
        case Qt::Key_NumLock: m_num = !m_num; break;
        case Qt::Key_Insert: m_ins = !m_ins; break;
        default: break;
        }
        UpdateKeyPanels();
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- lifecycle -----------------------------------------------------------------------

void frmMain::Form_Load()
{
    bFirstActivation = true;
    SetPanelText(QStringLiteral("Status"), QStringLiteral("Starting..."));
    SetInitValues(false);
    for (const QString& id : kDocumentTools)
        atbMain->SetEnabled(id, false);
    // Logging out needs a project and a login first.
    atbMain->SetEnabled(QStringLiteral("mnuLogout"), false);
    // Stop Search is on only while a search fetches (the search window sets it).
    atbMain->SetEnabled(QStringLiteral("mnuStopSearch"), false);
    // Default Project/Clear is off until a default project is known: the
    // engine settings of the first activation or "Set as default" enable it.
    atbMain->SetEnabled(QStringLiteral("mnuDefaultClear"), false);
    atbMain->SetVisible(QStringLiteral("mnuWebReqRefresh"), false);
    atbMain->SetVisible(QStringLiteral("mnuWebReqImport"), false);
    atbMain->SetVisible(QStringLiteral("mnuConflictResolve"), false);
    MenuEnable(false);
    modZTQ::RestoreFormPosition(this, sPlacementKey, 2, QString(), QString(), QString(), QString());
}

bool frmMain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QMainWindow::event(event);
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Showing the window activates it; where the window system does not say
    // so (no window manager), the first show stands for the first activation.
    if (bFirstActivation)
        QTimer::singleShot(0, this, [this]() { Form_Activate(); });
}

void frmMain::Form_Activate()
{
    if (!bFirstActivation)
        return;
    bFirstActivation = false;
    LoadEngineSettings();
    // Opening the project shows dialogs: let the window finish showing first.
    QTimer::singleShot(0, this, [this]() { mpProjectOpen(); });
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    bUnloadCancelled = false;
    // Every child window is asked first, last loaded first; one refusal
    // cancels the exit and closes nothing.
    QList<QPointer<ChildForm>> children;
    for (QWidget* w : modTavrin::OpenForms())
        if (auto* child = qobject_cast<ChildForm*>(w); child && child->IsLoaded())
            children.prepend(child);
    for (const QPointer<ChildForm>& child : children) {
        if (child && !child->Form_QueryUnload()) {
            bUnloadCancelled = true;
            event->ignore();
            return;
        }
    }
    m_closing = true;
    for (const QPointer<ChildForm>& child : children)
        if (child)
            child->Unload(false);
    modZTQ::SaveFormPosition(this, sPlacementKey);
    event->accept();
}

// --- operations ------------------------------------------------------------------------

void frmMain::SetInitValues(bool bEnable)
{
    for (const QString& id : kInitTools)
        atbMain->SetEnabled(id, bEnable);
}

void frmMain::MenuEnable(bool bEnable)
{
    for (const QString& id : kMainTools)
        atbMain->SetEnabled(id, bEnable);
    // Options works without a project too (only its engine tab then); only
    // the feature restriction below turns it off.
    atbMain->SetEnabled(QStringLiteral("mnuOptions"), true);
    if (!bEnable)
        for (const QString& id : kDocumentTools)
            atbMain->SetEnabled(id, false);
    atbMain->SetEnabled(QStringLiteral("mnuFileSendEmail"),
                        bEnable && gsOptEmailMgr == QLatin1String("1") && !gbMailUnavailable);
    if (gbLoginRequired) {
        const QList<QPair<QString, QString>> features = {
            {gsOptFeatCorvik, QStringLiteral("mnuCorvik")},
            {gsOptFeatPart, QStringLiteral("mnuStelmar")},
            {gsOptFeatOpts, QStringLiteral("mnuOptions")}};
        for (const auto& [group, tool] : features)
            if (!group.isEmpty() && !modTavrin::UserInGroup(group))
                atbMain->SetEnabled(tool, false);
    }
    const bool decisionByUser = gsOptWebDecision.isEmpty() || gsOptWebDecision == QLatin1String("U");
    atbMain->SetVisible(QStringLiteral("mnuConflictResolve"), decisionByUser && bEnable);
}

bool frmMain::CloseChildren(bool bSearchFirst)
{
    bool all = true;
    if (bSearchFirst)
        if (frmSearch* search = frmSearch::Instance())
            all = search->Unload() && all;
    QList<QPointer<ChildForm>> children;
    for (QWidget* w : modTavrin::OpenForms())
        if (auto* child = qobject_cast<ChildForm*>(w))
            children.prepend(child);
    for (const QPointer<ChildForm>& child : children)
        if (child && modTavrin::OpenForms().contains(child.data()))
            all = child->Unload() && all;
    return all;
}

void frmMain::CloseAll()
{
    platform::yield();
    // Every child window holds ids of the project: all of them close, the
    // search window first; one whose user cancels its save question stays.
    CloseChildren(true);
    // The project's modeless windows that are not child windows.
    ProjectWindows::CloseAll();
    MenuEnable(false);
}

void frmMain::mpProjectClose()
{
    CloseAll();
    ReleaseDB();
    gbConnected = false;
    SetInitValues(false);
    modTavrin::ReleaseCodeLookups();
    SetPanelText(QStringLiteral("Connection"), QStringLiteral("Disconnected"));
    SetPanelText(QStringLiteral("Status"), QStringLiteral("Choose 'File/Project/Open...' from the menu to begin."));
    SetPanelText(QStringLiteral("User"), QString());
    atbMain->SetEnabled(QStringLiteral("mnuProjectClose"), false);
    atbMain->SetEnabled(QStringLiteral("mnuLogout"), false);
    atbMain->SetEnabled(QStringLiteral("mnuFileSendEmail"), false);
    atbMain->SetEnabled(QStringLiteral("mnuProjectOpen"), true);
}

void frmMain::mpLogout()
{
    SetPanelText(QStringLiteral("User"), QString());
    CloseAll();
    SetInitValues(false);
    ReloadDictionaryCaches();
    SetPanelText(QStringLiteral("Status"), QStringLiteral("Logged-out"));
    LoginLoop();
}

void frmMain::mpExit()
{
    close();
}

// --- window commands -----------------------------------------------------------------------

void frmMain::mpCascade()
{
    // Each window keeps its size, one title bar below and right of the one before.
    int offset = 0;
    for (QMdiSubWindow* s : mdiArea->subWindowList()) {
        if (!s->isVisible() || s->isMinimized())
            continue;
        if (s->isMaximized())
            s->showNormal();
        s->move(offset, offset);
        s->raise();
        offset += s->height() - s->widget()->height() - s->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, s);
    }
}

namespace {

// The shown, not minimized windows of the area, each given an equal share of
// it: one above the other (Qt::Vertical) or side by side (Qt::Horizontal).
void tileWindows(QMdiArea* area, Qt::Orientation stacking)
{
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->isVisible() && !s->isMinimized())
            shown << s;
    if (shown.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        shown[i]->showNormal();
        if (stacking == Qt::Vertical)
            shown[i]->setGeometry(0, i * (r.height() / n), r.width(), r.height() / n);
        else
            shown[i]->setGeometry(i * (r.width() / n), 0, r.width() / n, r.height());
    }
}

} // namespace

void frmMain::mpTileHorizontal()
{
    // Windows one above the other, each the full width of the area.
    tileWindows(mdiArea, Qt::Vertical);
}

void frmMain::mpTileVertical()
{
    // Windows side by side, each the full height of the area.
    tileWindows(mdiArea, Qt::Horizontal);
}

void frmMain::mpArrangeIcons()
{
    // Minimized windows in a row along the bottom of the area.
    const QRect area = mdiArea->viewport()->rect();
    int x = 0;
    int y = area.bottom();
    for (QMdiSubWindow* s : mdiArea->subWindowList()) {
        if (!s->isMinimized())
            continue;
        const QSize size = s->size();
        if (x + size.width() > area.width() && x > 0) {
            x = 0;
            y -= size.height();
        }
        s->move(x, y - size.height() + 1);
        x += size.width();
    }
}

void frmMain::mpSearch()
{
    frmSearch::Load()->Show();
}

ChildForm* frmMain::ActiveChild() const
{
    QMdiSubWindow* sub = mdiArea->activeSubWindow();
    return sub ? qobject_cast<ChildForm*>(sub->widget()) : nullptr;
}

#include "search/frmSearch.h"

#include "core/CommandTable.h"
#include "core/MainWindowLink.h"
#include "core/StatusColors.h"
#include "core/modTavrinDocs.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "widgets/ToolBarHost.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<frmSearch>& instance()
{
    static QPointer<frmSearch> p;
    return p;
}

const QString kColorsOn = QStringLiteral("mnuStatusCodeColorsOn");
const QString kCriteriaTool = QStringLiteral("mnuWorkViewWC");

QString defaultsKey() { return gsRegKey + QStringLiteral("\\Defaults"); }

} // namespace

const QStringList& frmSearch::SearchTools()
{
    static const QStringList tools = {
        "mnuClearSelection", "mnuClearResults", "mnuClearAll", "mnuRange",
        "mnuWorkView", "mnuWorkViewGP", "mnuWorkViewAdd", "mnuWorkViewSave", "mnuWorkViewSelect",
        "mnuWorkViewWC", "mnuStatusCodeColors", "mnuStatusCodeColorsOn"};
    return tools;
}

frmSearch::frmSearch(QWidget* parent)
    : ChildForm(QStringLiteral("Search"), parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Ludrane"));
    auto* layout = new QVBoxLayout(this);
    lblWorkView = new QLabel(this);
    lblWorkView->setObjectName(QStringLiteral("lblWorkView"));
    lblRange = new QLabel(this);
    lblRange->setObjectName(QStringLiteral("lblRange"));
    fraCriteria = new QWidget(this);
    fraCriteria->setObjectName(QStringLiteral("fraCriteria"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    layout->addWidget(lblWorkView);
    layout->addWidget(lblRange);
    layout->addWidget(fraCriteria, 1);
    layout->addWidget(lblProgress);
    if (!instance())
        instance() = this;
}

frmSearch::~frmSearch()
{
    if (instance() == this)
        instance() = nullptr;
}

frmSearch* frmSearch::Instance()
{
    frmSearch* p = instance().data();
    return p && !p->IsUnloading() ? p : nullptr;
}

frmSearch* frmSearch::Load()
{
    if (!instance())
        instance() = new frmSearch;
    return instance().data();
}

void frmSearch::Form_Load()
{
    // Size from the main window, at the top left of the area.
    const QWidget* main = MainLink::MainWidget();
    const int w = main ? qMin(main->width() * 15 - 2000, 15400) : 9000;
    const int h = main ? qMin(main->height() * 15 - 3200, 9285) : 6000;
    SetDefaultPlacement(0, QStringLiteral("0"), QStringLiteral("0"), QString::number(w),
                        QString::number(h));
    if (ToolBarHost* atb = MainLink::atbMain()) {
        for (const QString& id : SearchTools())
            atb->SetEnabled(id, true);
        const QVariant colors = modRegfunctions::GetRegValue(defaultsKey(), QStringLiteral("Colors"), 0);
        atb->SetState(kColorsOn, colors.toString().trimmed() == QLatin1String("1"));
    }
    modTavrin::LoadStatusColors();
}

void frmSearch::Form_Activate()
{
    const bool first = !FirstActivationDone();
    ChildForm::Form_Activate();
    if (first)
        MainLink::SetPanel(QStringLiteral("Status"), QStringLiteral("Ready."));
    else
        modTavrin::ResetOpenDocs();
    if (ToolBarHost* atb = MainLink::atbMain()) {
        atb->SetEnabled(QStringLiteral("mnuSave"), false);
        atb->SetEnabled(QStringLiteral("mnuNew"), true);
    }
}

void frmSearch::Form_Unload()
{
    // Gone from now on: the next Load makes a new window.
    if (instance() == this)
        instance() = nullptr;
    StatusStyles::Clear();  // the result grid's styles end with the window
    if (ToolBarHost* atb = MainLink::atbMain()) {
        modRegfunctions::SetRegValue(defaultsKey(), QStringLiteral("Colors"),
                                     atb->State(kColorsOn) ? QStringLiteral("1") : QStringLiteral("0"));
        for (const QString& id : SearchTools())
            atb->SetEnabled(id, false);
    }
}

void frmSearch::ClearSearchCriteria()
{
    lblRange->clear();
}

void frmSearch::ClearSearchResults()
{
    lblProgress->clear();
}

void frmSearch::mpStopSearch()
{
    gbStopRequested = true;
}

void frmSearch::RegisterCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuStopSearch"), []() {
        if (frmSearch* search = Instance())
            search->mpStopSearch();
        else
            gbStopRequested = true;  // a long operation without the search window
    });
    // The web-request tools act on the loaded search window only.
    table.Set(QStringLiteral("mnuWebReqRefresh"), []() {
        if (frmSearch* search = Instance())
            search->mpWebReqRefresh();
    });
    table.Set(QStringLiteral("mnuWorkViewWC"), []() {
        if (frmSearch* search = Instance())
            search->mpWorkViewWCOnOff();
    });
    table.Set(QStringLiteral("mnuWebReqImport"), []() {
        if (frmSearch* search = Instance())
            search->mpWebReqImport();
    });
}

void frmSearch::mpWebReqRefresh()
{
    // No work view exists yet, so none imports web requests.
    modZTQ::ShowInfo(QStringLiteral("There is no Web Import WorkView set."),
                     QStringLiteral("Please use the WorkView Manager to establish a Web Import WorkView."));
}

void frmSearch::mpWebReqImport()
{
    mpWebReqRefresh();
}

void frmSearch::mpWorkViewWCOnOff()
{
    ToolBarHost* atb = MainLink::atbMain();
    if (!atb)
        return;
    const bool hide = atb->State(kCriteriaTool);
    atb->SetCaption(kCriteriaTool, hide ? QStringLiteral("Show WorkView Criteria")
                                        : QStringLiteral("Hide WorkView Criteria"));
    fraCriteria->setVisible(!hide);
}

void frmSearch::mpGroupEdit()
{
    BuildWorkViewBar();
}

void frmSearch::BuildWorkViewBar()
{
}

void frmSearch::SaveWorkViewGrid(qint32 lWvId)
{
    Q_UNUSED(lWvId);
}

void frmSearch::UpdateWorkViewGrid(qint32 lWvId)
{
    Q_UNUSED(lWvId);
}

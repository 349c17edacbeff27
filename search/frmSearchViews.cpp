// The work-view bar of the search window: the in-memory table of icons,
// groups and work views, the bar built from it, opening a work view (by a
// click, again after the column chooser, or as the default at start) and
// adding groups.
#include "search/frmSearch.h"

#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/ui.h"
#include "search/SearchMenus.h"
#include "search/SearchDialogs.h"
#include "search/SearchResults.h"
#include "search/WorkViewBar.h"
#include "search/WorkViewStrings.h"
#include "search/frmWorkViewGP.h"
#include "widgets/ButtonBar.h"
#include "widgets/ResultGrid.h"
#include "widgets/ToolBarHost.h"

#include <QCursor>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace {

void status(const QString& text)
{
    MainLink::SetPanel(QStringLiteral("Status"), text);
}

// The bar, made on first use inside its frame, with its fixed first group.
ButtonBar* bar(frmSearch& w)
{
    // Later calls return here, so the layout and the connections are made once.
    if (w.jbbWorkView)
        return w.jbbWorkView;
    w.jbbWorkView = new ButtonBar(w.fraWorkView);
    w.jbbWorkView->setObjectName(QStringLiteral("jbbWorkView"));
    auto* layout = new QVBoxLayout(w.fraWorkView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(w.jbbWorkView);
    // Group 1 stays for the life of the bar: BuildWorkViewBar empties it but removes just the
    // groups after it.
    w.jbbWorkView->AddGroup(QStringLiteral("WorkFlow"), QStringLiteral("WorkFlow"));
    QObject::connect(w.jbbWorkView, &ButtonBar::ItemClick, &w,
                     [&w](int group, int item, const QString&) { w.jbbWorkView_ItemClick(group, item); });
    QObject::connect(w.jbbWorkView, &ButtonBar::MouseUp, &w, [&w](int button, const QPoint&) { w.jbbWorkView_MouseUp(button); });
    return w.jbbWorkView;
}

// Gives the entry at a 1-based index, or an empty one for an index out of range; callers recognise
// the latter by wv_id 0. The empty entry is shared and reset at each call, so a value written into
// it does not turn up later.
WorkViewEntry& entry(qint16 i)
{
    static WorkViewEntry none;
    none = WorkViewEntry{};
    return i >= 1 && i < gaWorkViews.size() && i <= giWorkViewCount ? gaWorkViews[i] : none;
}

// Puts e at index giWorkViewCount + 1 and raises the count to match. The resize cuts off entries
// beyond the count and creates the unused entry 0: with a count of 0 the list gets size 1, and e
// lands at index 1.
void append(const WorkViewEntry& e)
{
    gaWorkViews.resize(giWorkViewCount + 1);
    gaWorkViews.append(e);
    ++giWorkViewCount;
}

// Database and key texts become numbers here, with 0 for whatever does not fit: " 7 " gives 7,
// while "", "abc" and "40000" (above 32767) give 0.
qint16 number(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max() ? qint16(n) : 0;
}

qint32 longNumber(const QString& text)
{
    bool ok = false;
    const qint32 n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The bar's popup menu (captions are ours).
void ensureBarMenu(ToolBarHost& atb)
{
    // Lives in the same tool bar host as the result rows' menu and is told apart by the name
    // "rtcBB".
    SearchMenus::EnsurePopupMenu(atb, QStringLiteral("rtcBB"), QStringLiteral("WorkViews"),
                                 {{"mnuWorkView", "&WorkView Manager..."},
                                  {"mnuWorkViewGP", "WorkView &Groups..."},
                                  {"mnuWorkViewGPAdd", "&New Group..."}});
}

} // namespace

// Reads the list of icon files, enters each in gaWorkViews as a "PIC" entry and adds its picture
// to the bar. The entries take up index numbers like the work views do.
void frmSearch::LoadWorkViewIcons()
{
    platform::WaitCursor wait;
    status(QStringLiteral("Loading WorkView Icons..."));
    ButtonBar* b = bar(*this);
    // Magenta counts as transparent; it is set before the first picture is added.
    b->LargeImages().SetMaskColor(QColor(255, 0, 255));
    b->SmallImages().SetMaskColor(QColor(255, 0, 255));
    // The bar belongs to an open project; a window shown without one (as a
    // test of the frame shows it) has neither icons nor work views.
    if (!gbConnected)
        return;
    const QString folder = gsAppHome + QStringLiteral("/icons");
    QFile file(folder + QStringLiteral("/workviews.txt"));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        modZTQ::ShowMessage(QStringLiteral("There is no WorkView icon parameter file."),
                            QStringLiteral("Please refer to the online help to make sure the file '") + folder
                                + QStringLiteral("/workviews.txt' exists."),
                            1);
        return;
    }
    const QString contents = QString::fromLocal8Bit(file.readAll());
    for (const QString& item : WorkViewStrings::ReadIconListEntries(contents)) {
        WorkViewEntry icon;
        icon.wv_type = QStringLiteral("PIC");
        icon.name = WorkViewStrings::IconFileName(item);
        append(icon);
        ++giWorkViewIconCount;
        // A picture that does not load keeps its number, so later ones stay right.
        const QImage picture(folder + QLatin1Char('/') + icon.name);
        // Both lists get the same picture at the same moment, so one icon number is right for
        // large and small.
        b->LargeImages().Add(picture);
        b->SmallImages().Add(picture);
    }
}

// Appends the table's rows to gaWorkViews without emptying it first, so a second call would list
// them twice. The position reached here is what giCurWorkView refers to.
void frmSearch::LoadWorkViews()
{
    platform::WaitCursor wait;
    status(QStringLiteral("Loading WorkViews..."));
    if (!gbConnected)
        return;
    // Done before the select, so that rows of this name do not reach the bar.
    goDB().sSqlDirect(QStringLiteral("delete from TVN_WORKVIEW where name = 'New Workview'"));
    clsDBINST q;
    // Ties in sort_order come in one order on every engine.
    q.sSql(QStringLiteral("select * from TVN_WORKVIEW order by sort_order, wv_id"));
    clsDB& db = goDB();
    while (db.SnapshotOK(q.inst)) {
        WorkViewEntry e;
        // An empty or unreadable number becomes 0; the same holds for sort_order, icon and
        // wv_default below.
        e.wv_id = longNumber(db.GetField(QStringLiteral("wv_id"), q.inst));
        e.wv_type = db.GetField(QStringLiteral("wv_type"), q.inst).trimmed();
        e.parent = longNumber(db.GetField(QStringLiteral("parent"), q.inst));
        e.name = db.GetField(QStringLiteral("name"), q.inst);
        e.sort_order = number(db.GetField(QStringLiteral("sort_order"), q.inst));
        e.description = db.GetField(QStringLiteral("description"), q.inst);
        e.icon = number(db.GetField(QStringLiteral("icon"), q.inst));
        e.icon_web = number(db.GetField(QStringLiteral("icon_web"), q.inst));
        e.search_params = db.GetField(QStringLiteral("search_params"), q.inst);
        e.column_data = db.GetField(QStringLiteral("column_data"), q.inst);
        e.column_groups = db.GetField(QStringLiteral("column_groups"), q.inst);
        e.wv_default = number(db.GetField(QStringLiteral("wv_default"), q.inst));
        e.wv_options = db.GetField(QStringLiteral("wv_options"), q.inst).trimmed();
        append(e);
        db.MoveNext(q.inst);
    }
}

// Meant for a table without groups: each call inserts both rows again, and LoadWorkViews then
// appends what it finds to the entries in memory.
void frmSearch::CreateDefaultGroups()
{
    if (!gbConnected)
        return;
    goDB().sSqlDirect(QStringLiteral("insert into TVN_WORKVIEW (wv_type,name,description) values ('GP','WorkFlow','WorkFlow')"));
    goDB().sSqlDirect(QStringLiteral("insert into TVN_WORKVIEW (wv_type,name,description) values ('GP','WorkViews','WorkViews')"));
    LoadWorkViews();
}

// Rebuilds the bar from gaWorkViews, not from the database, so changes have to be in memory before
// the call.
void frmSearch::BuildWorkViewBar()
{
    platform::WaitCursor wait;
    status(QStringLiteral("Building WorkViews..."));
    ButtonBar* b = bar(*this);
    // Removes from the end, so the numbers of the groups still to go do not shift.
    while (b->GroupCount() > 1)
        b->RemoveGroup(b->GroupCount());
    b->ClearItems(1);
    // Until the new numbers are known the window counts as having no web import view, and it stays
    // so if the plan has none.
    iWebViewGroup = iWebViewItem = iWebViewIcon = iWebViewIconWeb = 0;
    const WorkViewBar::Plan plan = WorkViewBar::PlanBar(gaWorkViews, giWorkViewCount);
    int added = 0;
    for (const WorkViewBar::Item& item : plan.items) {
        // Adds groups just as far as the next item needs them. With one group on the bar and an
        // item for group 3, the plan's first two groups are added. The second condition ends the
        // loop when the plan has no more.
        while (b->GroupCount() < item.group && added < plan.groups.size()) {
            b->AddGroup(plan.groups.at(added).key, plan.groups.at(added).caption);
            ++added;
            platform::yield();
        }
        b->AddItem(item.group, item.key, item.caption, item.icon, item.icon);
    }
    // Groups after the last item's group hold no items and were not reached above, but still get
    // their heading.
    for (; added < plan.groups.size(); ++added)
        b->AddGroup(plan.groups.at(added).key, plan.groups.at(added).caption);
    iWebViewGroup = plan.webGroup;
    iWebViewItem = plan.webItem;
    iWebViewIcon = plan.webIcon;
    iWebViewIconWeb = plan.webIconWeb;
    // The bar may now need more room for its headings and items.
    Form_Resize();
    status(QStringLiteral("Ready."));
}

void frmSearch::jbbWorkView_ItemClick(int group, int item)
{
    platform::WaitCursor wait;
    // An item's key is its index in gaWorkViews as text. A key that is no number gives 0, and
    // OpenWorkView then does nothing.
    giCurWorkView = number(jbbWorkView->ItemKey(group, item));
    // True: the view may have been changed in the table since it was loaded.
    OpenWorkView(true);
}

void frmSearch::jbbWorkView_MouseUp(int button)
{
    if (button != 2)
        return;
    ensureBarMenu(*atbWR);
    atbWR->PopupMenu(QStringLiteral("rtcBB"), QCursor::pos());
}

// Clears the window, loads the view's criteria, columns and grouping, and runs the search. bReload
// first fetches the strings from the table; callers that want those in memory pass false.
void frmSearch::OpenWorkView(bool bReload)
{
    platform::WaitCursor wait;
    const WorkViewEntry& view = entry(giCurWorkView);
    // Covers an index out of range and the icon entries, which have no wv_id. The window is left
    // as it was.
    if (view.wv_id == 0)
        return;
    lblWorkView->setText(view.name + QStringLiteral(": ") + view.description);
    // Clearing comes before loading: a short criteria string sets just its first fields, and
    // LoadColumnGroups leaves a grouped grid alone, so remains of the previous view would mix with
    // the new one.
    ClearSearchCriteria();
    ClearSearchResults();
    sWorkViewFilter.clear();
    spdResults->ClearColumns();
    spdResults->ClearGroups();
    spdResults->ClearSortKeys();
    mpClearRange();
    platform::yield();
    const qint32 id = view.wv_id;
    const bool web = view.wv_options == QLatin1String("1");
    if (bReload)
        ReloadWorkViewStrings(id);
    LoadWorkViewGrid(id);
    // The search has to run between the two calls, with the import filter set and the watch
    // informed.
    if (web)
        BeginWebImportView();
    cmdSearch_Click();
    if (web)
        EndWebImportView();
}

// lWvId just tells whether a view is wanted; which one is decided by giCurWorkView. Without a view
// the grid gets the default columns.
void frmSearch::LoadWorkViewGrid(qint32 lWvId)
{
    platform::WaitCursor wait;
    if (lWvId != 0 && giCurWorkView >= 1 && giCurWorkView <= giWorkViewCount) {
        WorkViewEntry& view = gaWorkViews[giCurWorkView];
        // The criteria come first because they may switch between work requests and work orders,
        // and ParseColumnData picks its default columns by that mode.
        LoadSearchCriteria(view.search_params);
        ParseColumnData(view.column_data);
        // The columns must stand before groups and sort keys can refer to them by number.
        BuildGridColumns();
        LoadColumnGroups(view.column_groups);
        // Starts at 2, the first chosen column; entry 1 is the fixed type column. Keys are added
        // from left to right, and a sort of 0 adds none.
        for (int i = 2; i <= giSearchColumns && i < gaSearchColumns.size(); ++i)
            if (gaSearchColumns.at(i).sort != 0)
                spdResults->AddSortKey(i, gaSearchColumns.at(i).sort);
        return;
    }
    // Passed empty on purpose: ParseColumnData fills it with the default for the present mode.
    QString columns;
    ParseColumnData(columns);
    BuildGridColumns();
}

void frmSearch::OpenDefaultWorkView()
{
    const QString line = modTavrin::CommandLine();
    // The switch suppresses the default view. It is found anywhere in the command line, in
    // capitals or small letters but not mixed.
    if (line.contains(QLatin1String("-DWV")) || line.contains(QLatin1String("-dwv")))
        return;
    for (qint16 i = 1; i <= giWorkViewCount && i < gaWorkViews.size(); ++i) {
        // The first view marked as default wins; later ones are not looked at.
        if (gaWorkViews.at(i).wv_default == 1) {
            status(QStringLiteral("Opening default WorkView..."));
            giCurWorkView = i;
            OpenWorkView(false);
            return;
        }
    }
}

// Refreshes the three strings of the current entry. The result goes to giCurWorkView, so lWvId has
// to be that entry's wv_id.
void frmSearch::ReloadWorkViewStrings(qint32 lWvId)
{
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT SEARCH_PARAMS, COLUMN_DATA, COLUMN_GROUPS from TVN_WORKVIEW where wv_id = ")
           + modZTQ::SqlLong(lWvId));
    clsDB& db = goDB();
    // If the row is gone the strings in memory stay and the view opens with them.
    if (!db.SnapshotOK(q.inst) || giCurWorkView < 1 || giCurWorkView > giWorkViewCount)
        return;
    WorkViewEntry& view = gaWorkViews[giCurWorkView];
    view.search_params = db.GetField(QStringLiteral("search_params"), q.inst);
    view.column_data = db.GetField(QStringLiteral("column_data"), q.inst);
    view.column_groups = db.GetField(QStringLiteral("column_groups"), q.inst);
}

void frmSearch::mpGroupAdd()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("New WorkView Group"),
                                               QStringLiteral("Enter New Group Name"), QLineEdit::Normal,
                                               QStringLiteral("New Group"), &ok);
    if (!ok || name.isEmpty())
        return;
    WorkViewEntry group;
    group.name = name;
    group.wv_type = QStringLiteral("GP");
    // The entry goes into memory before the database work; refused takes it off again if a
    // statement or the commit fails.
    append(group);
    const qint16 at = giWorkViewCount;
    // The database assigns wv_id, so the new row is marked with a tag in its description and found
    // by it. The update below replaces the tag with an empty text.
    const QString tag = modTavrin::NewInstanceTag();
    clsDB& db = goDB();
    // The tagged row and its name go in together: a name the table refuses
    // (too long for the column on a server) leaves no nameless group behind.
    clsDBTransaction t;
    // Undoes both sides: the transaction first, then the last entry of gaWorkViews together with
    // its count, which must stay in step for append.
    const auto refused = [&](const QString& why) {
        t.rollback();
        gaWorkViews.removeLast();
        --giWorkViewCount;
        modZTQ::ShowMessage(QStringLiteral("The group was not saved."), why, 1);
    };
    db.sSqlDirect(QStringLiteral("insert into TVN_WORKVIEW (wv_type,description) values ('GP','") + tag
                  + QStringLiteral("')"));
    if (!db.bLastDirectOK)
        return refused(db.sLastDirectError);
    qint32 id = 0;
    {
        // The query ends with this block, before the update of the same row.
        clsDBINST q;
        q.sSql(QStringLiteral("select wv_id from TVN_WORKVIEW where description = '") + modZTQ::SqlEscape(tag)
               + QStringLiteral("'"));
        if (!db.SnapshotOK(q.inst)) {
            t.commit();
            return;
        }
        id = longNumber(db.GetField(QStringLiteral("wv_id"), q.inst));
    }
    db.sSqlDirect(QStringLiteral("update TVN_WORKVIEW set name = '") + modZTQ::SqlEscape(name)
                  + QStringLiteral("', description = '' where wv_id = ") + modZTQ::SqlLong(id));
    if (!db.bLastDirectOK)
        return refused(db.sLastDirectError);
    // The group counts as saved after the commit, so a failure here is undone like the others.
    if (!t.commit())
        return refused(t.error());
    // Up to here the entry had wv_id 0. The bar is rebuilt after the id is set, so its plan sees
    // the finished group.
    gaWorkViews[at].wv_id = id;
    BuildWorkViewBar();
}

void frmSearch::mpGroupEdit()
{
    bool changed = false;
    // If gGroupManager is set it stands in for the dialog and reports by its return value whether
    // something changed.
    if (SearchDialogs::gGroupManager) {
        changed = SearchDialogs::gGroupManager(this);
    } else {
        frmWorkViewGP manager(this);
        manager.exec();
        changed = !manager.bCancel;
    }
    // The rebuild reads gaWorkViews, so the manager has to leave its changes there.
    if (changed)
        BuildWorkViewBar();
}

// The explorer on its own: nodes and items by number and key, batches that
// keep what the user sees, the four list views and the column sets, the
// signals that only the user raises, drops decided by the owner, the
// splitter in twips and a widget in the list's place.

#include "tests/support/DragEvents.h"
#include "widgets/Explorer.h"
#include "widgets/Twips.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QTreeView>

#include <memory>

using Pane = Explorer::Pane;
using View = Explorer::View;

namespace {

QIcon swatch(const QColor& colour, int size)
{
    QPixmap p(size, size);
    p.fill(colour);
    return QIcon(p);
}

// The colour an icon of the model paints at its centre.
QColor iconColour(const QVariant& decoration)
{
    const QIcon icon = decoration.value<QIcon>();
    if (icon.isNull())
        return {};
    return icon.pixmap(8, 8).toImage().pixelColor(4, 4);
}

QStringList childTexts(QAbstractItemModel* model, const QModelIndex& parent = {})
{
    QStringList out;
    for (int r = 0; r < model->rowCount(parent); ++r)
        out << model->index(r, 0, parent).data().toString();
    return out;
}

QModelIndex nodeIndex(Explorer& e, qint32 node)
{
    // The node's place among its parent's children, read through the view's model.
    QAbstractItemModel* m = e.TreeView()->model();
    const qint32 parent = e.NodeParent(node);
    const QModelIndex p = parent ? nodeIndex(e, parent) : QModelIndex();
    return m->index(int(e.NodeChildren(parent).indexOf(node)), 0, p);
}

// An explorer shown with a root "Parts" holding A, B (with one line) and C,
// and a list of three parts in details view.
struct Shown {
    Explorer e;
    qint32 root = 0, a = 0, b = 0, line = 0, c = 0;
    Shown()
    {
        e.resize(600, 400);
        root = e.AddNode(0, "", "Parts", "open", 1);
        a = e.AddNode(root, "PT A", "A", "pm", 2);
        b = e.AddNode(root, "PT B", "B", "pm", 3);
        line = e.AddNode(b, "", "1001-Leak", "step", 4);
        c = e.AddNode(root, "PT C", "C", "pm", 5);
        e.SetExpanded(root, true);
        e.SetColumnSet("parts", {{"Part ID", 0, Qt::AlignLeft}, {"Description", 2800, Qt::AlignLeft},
                                 {"Qty On Hand", 0, Qt::AlignRight}});
        e.AddItem("PT 2", "A", "eq", "eqsml", {"Filter", "12"});
        e.AddItem("PT 3", "B", "eq", "eqsml", {"Belt", "2.5"});
        e.AddItem("PT 5", "C", "eq", "eqsml", {"Valve", "0"});
        e.SetListViewMode(View::Details);
        e.show();
        if (!QTest::qWaitForWindowExposed(&e))
            qWarning("explorer not exposed");
    }
    QModelIndex node(qint32 id) { return nodeIndex(e, id); }
    QPoint nodePoint(qint32 id) { return e.TreeView()->visualRect(node(id)).center(); }
    QPoint itemPoint(qint32 item)
    {
        return e.ListView()->visualRect(e.ListView()->model()->index(item - 1, 0)).center();
    }
};

// Drags what `mime` carries over `view` at `pos` and drops it; true when
// the view accepted the drop.
bool dragAndDrop(QAbstractItemView* view, QMimeData* mime, const QPoint& pos, bool* acceptedMove = nullptr)
{
    QWidget* port = view->viewport();
    QDragEnterEvent enter(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &move);
    if (acceptedMove)
        *acceptedMove = move.isAccepted();
    QDropEvent drop(QPointF(pos), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &drop);
    return drop.isAccepted();
}

} // namespace

class TestExplorer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nodesByNumberKeyAndTag()
    {
        Explorer e;
        e.SetImage(Explorer::ImageList::Tree, "pm", swatch(Qt::red, 16));
        const qint32 root = e.AddNode(0, "", "Parts", "open", 1);
        const qint32 z = e.AddNode(root, "PT Z", "Z", "pm", 2);
        const qint32 a = e.AddNode(root, "PT A", "A", "pm", QVariant(3));
        QCOMPARE(root, 1);
        QCOMPARE(z, 2);
        QCOMPARE(a, 3);
        QCOMPARE(e.AddNode(root, "PT A", "again", "pm"), 0);   // a key in use
        QCOMPARE(e.AddNode(99, "", "orphan"), 0);              // no such parent
        QCOMPARE(e.NodeCount(), 3);
        QCOMPARE(e.FindNode("PT A"), a);
        QCOMPARE(e.FindNode(""), 0);
        QCOMPARE(e.NodeParent(a), root);
        QCOMPARE(e.NodeParent(root), 0);
        QCOMPARE(e.NodeChildren(0), QList<qint32>{root});
        QCOMPARE(e.NodeChildren(root), (QList<qint32>{z, a}));
        QCOMPARE(e.NodeTag(a).toInt(), 3);
        e.SetNodeTag(a, 7);
        QCOMPARE(e.NodeTag(a).toInt(), 7);

        // The views keep the order of adding: Z before A, nothing sorted.
        QAbstractItemModel* m = e.TreeView()->model();
        QCOMPARE(childTexts(m, m->index(0, 0)), (QStringList{"Z", "A"}));
        // Images by key; a key not in the list shows none.
        QCOMPARE(iconColour(nodeIndex(e, z).data(Qt::DecorationRole)), QColor(Qt::red));
        QVERIFY(iconColour(nodeIndex(e, root).data(Qt::DecorationRole)).isValid() == false);
        e.SetNodeText(z, "Z1");
        e.SetNodeImage(root, "pm");
        QCOMPARE(nodeIndex(e, z).data().toString(), QString("Z1"));
        QCOMPARE(iconColour(nodeIndex(e, root).data(Qt::DecorationRole)), QColor(Qt::red));

        e.ClearTree();
        QCOMPARE(e.NodeCount(), 0);
        QCOMPARE(e.FindNode("PT A"), 0);
        QCOMPARE(m->rowCount(), 0);
        QCOMPARE(e.AddNode(0, "PT A", "A"), 1);   // numbers and keys start again
    }

    // 20,000 parts with a line each and 20,000 items in one batch: the views
    // learn of them at the end, and what the user had open and selected stays.
    void batchKeepsExpandedNodesAndSelection()
    {
        Shown s;
        s.e.SetExpanded(s.b, true);
        s.e.SetSelectedNode(s.line);
        s.e.SetSelectedItem(2);
        QSignalSpy clicks(&s.e, &Explorer::NodeClick);
        QSignalSpy itemClicks(&s.e, &Explorer::ItemClick);
        QSignalSpy expands(&s.e, &Explorer::NodeExpanded);
        QAbstractItemModel* tree = s.e.TreeView()->model();
        QAbstractItemModel* list = s.e.ListView()->model();

        constexpr int kParts = 20000;
        s.e.BeginUpdate();
        s.e.BeginUpdate();   // nested: only the outer end shows them
        for (int i = 0; i < kParts; ++i) {
            const qint32 part = s.e.AddNode(s.root, QStringLiteral("PT N%1").arg(i), QStringLiteral("N%1").arg(i), "pm", i);
            s.e.AddNode(part, "", QStringLiteral("%1-Line").arg(i), "step", -i);
            s.e.AddItem(QStringLiteral("PT N%1").arg(i), QStringLiteral("N%1").arg(i), "eq", "eqsml",
                        {QStringLiteral("Part %1").arg(i), QString::number(i)});
        }
        s.e.EndUpdate();
        QCOMPARE(tree->rowCount(s.node(s.root)), 3);
        QCOMPARE(list->rowCount(), 3);
        QCOMPARE(s.e.NodeCount(), 5 + 2 * kParts);   // the owner sees them at once
        s.e.EndUpdate();

        QCOMPARE(tree->rowCount(s.node(s.root)), 3 + kParts);
        QCOMPARE(list->rowCount(), 3 + kParts);
        const qint32 last = s.e.FindNode(QStringLiteral("PT N%1").arg(kParts - 1));
        QCOMPARE(s.node(last).data().toString(), QString("N%1").arg(kParts - 1));
        QCOMPARE(s.e.NodeTag(s.e.NodeChildren(last).value(0)).toInt(), -(kParts - 1));
        QCOMPARE(list->index(3 + kParts - 1, 2).data().toString(), QString::number(kParts - 1));
        QVERIFY2(s.e.TreeView()->isExpanded(s.node(s.root)) && s.e.TreeView()->isExpanded(s.node(s.b)),
                 "the batch collapsed the nodes the user had open");
        QVERIFY(!s.e.TreeView()->isExpanded(s.node(last)));
        QCOMPARE(s.e.SelectedNode(), s.line);
        QCOMPARE(s.e.TreeView()->currentIndex(), s.node(s.line));
        QCOMPARE(s.e.SelectedItem(), 2);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(itemClicks.count(), 0);
        QCOMPARE(expands.count(), 0);
    }

    void columnSetsRebuildOnlyOnChange()
    {
        Shown s;
        QHeaderView* header = qobject_cast<QTreeView*>(s.e.ListView())->header();
        QCOMPARE(s.e.ColumnSet(), QString("parts"));
        QCOMPARE(s.e.ColumnCount(), 3);
        QAbstractItemModel* m = s.e.ListView()->model();
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("Description"));
        QCOMPARE(header->sectionSize(0), widgets::TwipsToPixels(1440));   // unset: the default
        QCOMPARE(header->sectionSize(1), widgets::TwipsToPixels(2800));
        QCOMPARE(s.e.ColumnAt(2).width, 2800);
        QVERIFY(m->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        QVERIFY(m->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        QCOMPARE(s.e.ItemColumnText(2, 1), QString("B"));
        QCOMPARE(s.e.ItemColumnText(2, 3), QString("2.5"));

        // The user widens a column: the same set keeps it, another set and back restore the widths.
        header->resizeSection(1, 300);
        QVERIFY(!s.e.SetColumnSet("parts", {{"Part ID"}, {"Description", 2800}, {"Qty On Hand"}}));
        QCOMPARE(header->sectionSize(1), 300);
        QCOMPARE(s.e.ColumnAt(2).width, int(widgets::PixelsToTwips(300)));
        QVERIFY(s.e.SetColumnSet("lines", {{"Work Request"}, {"Status"}}));
        QCOMPARE(m->columnCount(), 2);
        QVERIFY(s.e.SetColumnSet("parts", {{"Part ID"}, {"Description", 2800}, {"Qty On Hand"}}));
        QCOMPARE(header->sectionSize(1), widgets::TwipsToPixels(2800));
        QCOMPARE(s.e.ItemCount(), 3);   // the items stay through a change of columns

        s.e.ClearColumnSet();
        QCOMPARE(s.e.ColumnSet(), QString());
        QCOMPARE(s.e.ColumnCount(), 0);
        QVERIFY(s.e.SetColumnSet("parts", {{"Part ID"}}));
    }

    void fourViews_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("details");
        QTest::addColumn<int>("mode");   // QListView::ViewMode
        QTest::addColumn<int>("flow");   // QListView::Flow
        QTest::addColumn<QColor>("icon");
        QTest::newRow("large icons") << int(View::LargeIcons) << false << int(QListView::IconMode)
                                     << int(QListView::LeftToRight) << QColor(Qt::blue);
        QTest::newRow("small icons") << int(View::SmallIcons) << false << int(QListView::ListMode)
                                     << int(QListView::LeftToRight) << QColor(Qt::green);
        QTest::newRow("list") << int(View::List) << false << int(QListView::ListMode)
                              << int(QListView::TopToBottom) << QColor(Qt::green);
        QTest::newRow("details") << int(View::Details) << true << -1 << -1 << QColor(Qt::green);
    }
    void fourViews()
    {
        QFETCH(int, view);
        QFETCH(bool, details);
        QFETCH(int, mode);
        QFETCH(int, flow);
        QFETCH(QColor, icon);
        Shown s;
        s.e.SetImage(Explorer::ImageList::LargeIcons, "eq", swatch(Qt::blue, 32));
        s.e.SetImage(Explorer::ImageList::SmallIcons, "eqsml", swatch(Qt::green, 16));
        s.e.SetSelectedItem(3);
        s.e.SetListViewMode(View::LargeIcons);   // from another view each time
        s.e.SetListViewMode(View(view));
        QCOMPARE(int(s.e.ListViewMode()), view);
        QAbstractItemView* shown = s.e.ListView();
        QVERIFY(shown->isVisible());
        QCOMPARE(bool(qobject_cast<QTreeView*>(shown)), details);
        if (auto* lv = qobject_cast<QListView*>(shown)) {
            QCOMPARE(int(lv->viewMode()), mode);
            QCOMPARE(int(lv->flow()), flow);
        }
        QCOMPARE(iconColour(shown->model()->index(0, 0).data(Qt::DecorationRole)), icon);
        // One selection whichever view shows the list.
        QCOMPARE(shown->currentIndex().row(), 2);
        QCOMPARE(s.e.SelectedItem(), 3);
    }

    // Clicks and keys raise the signals; the same changes made by code raise none.
    void signalsComeFromTheUser()
    {
        Shown s;
        QSignalSpy clicks(&s.e, &Explorer::NodeClick);
        QSignalSpy doubles(&s.e, &Explorer::NodeDoubleClick);
        QSignalSpy expands(&s.e, &Explorer::NodeExpanded);
        QSignalSpy collapses(&s.e, &Explorer::NodeCollapsed);
        QSignalSpy menus(&s.e, &Explorer::ContextMenu);
        QSignalSpy presses(&s.e, &Explorer::Pressed);
        QTreeView* tree = s.e.TreeView();

        s.e.SetSelectedNode(s.a);
        s.e.SetExpanded(s.b, true);
        s.e.SetExpanded(s.b, false);
        QCOMPARE(clicks.count() + expands.count() + collapses.count(), 0);

        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, s.nodePoint(s.b));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), s.b);
        QCOMPARE(s.e.SelectedNode(), s.b);
        // A click on the node already selected is a click again.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, s.nodePoint(s.b));
        QCOMPARE(clicks.count(), 2);

        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Right);    // opens B
        QCOMPARE(expands.count(), 1);
        QCOMPARE(expands.at(0).at(0).toInt(), s.b);
        QTest::keyClick(tree, Qt::Key_Down);     // to B's line
        QCOMPARE(clicks.count(), 3);
        QCOMPARE(clicks.last().at(0).toInt(), s.line);
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(doubles.count(), 1);
        QCOMPARE(doubles.at(0).at(0).toInt(), s.line);
        QTest::keyClick(tree, Qt::Key_Left);     // to the parent
        QCOMPARE(clicks.last().at(0).toInt(), s.b);
        QTest::keyClick(tree, Qt::Key_Left);     // closes it
        QCOMPARE(collapses.count(), 1);
        QCOMPARE(collapses.at(0).at(0).toInt(), s.b);
        QTest::keyClick(tree, Qt::Key_End);
        QCOMPARE(clicks.last().at(0).toInt(), s.c);

        // The right button shows the menu and leaves the selection.
        const int before = int(clicks.count());
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, s.nodePoint(s.a));
        QCOMPARE(menus.count(), 1);
        QCOMPARE(menus.at(0).at(0).value<Pane>(), Pane::Tree);
        QCOMPARE(menus.at(0).at(1).toPoint(), tree->viewport()->mapToGlobal(s.nodePoint(s.a)));
        QCOMPARE(s.e.SelectedNode(), s.c);
        QCOMPARE(clicks.count(), before);
        QCOMPARE(presses.last().at(1).value<Qt::MouseButton>(), Qt::RightButton);
        // The keyboard's menu key: the menu at the current node.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QCoreApplication::sendEvent(tree->viewport(), &key);
        QCOMPARE(menus.count(), 2);
        QCOMPARE(menus.at(1).at(1).toPoint(), tree->viewport()->mapToGlobal(s.nodePoint(s.c)));

        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, s.nodePoint(s.b));
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, s.nodePoint(s.b));
        QCOMPARE(doubles.last().at(0).toInt(), s.b);
        QCOMPARE(expands.count(), 2);   // a double click opens a node with children
    }

    void listSignalsAndNoSorting()
    {
        Shown s;
        QSignalSpy clicks(&s.e, &Explorer::ItemClick);
        QSignalSpy doubles(&s.e, &Explorer::ItemDoubleClick);
        QSignalSpy columns(&s.e, &Explorer::ColumnClick);
        QSignalSpy presses(&s.e, &Explorer::Pressed);
        QAbstractItemView* list = s.e.ListView();

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, s.itemPoint(2));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 2);
        QCOMPARE(presses.count(), 1);
        QCOMPARE(presses.at(0).at(0).value<Pane>(), Pane::List);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(clicks.last().at(0).toInt(), 3);
        QTest::keyClick(list, Qt::Key_Enter);
        QCOMPARE(doubles.count(), 1);
        QCOMPARE(doubles.at(0).at(0).toInt(), 3);
        // A double click comes after the press and release of its first click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, s.itemPoint(1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, s.itemPoint(1));
        QCOMPARE(doubles.last().at(0).toInt(), 1);
        // A press where no item is: pressed, no click.
        const int before = int(clicks.count());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 5));
        QCOMPARE(presses.count(), 3);
        QCOMPARE(clicks.count(), before);

        // A heading click is told to the owner and sorts nothing.
        QHeaderView* header = qobject_cast<QTreeView*>(list)->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(columns.count(), 1);
        QCOMPARE(columns.at(0).at(0).toInt(), 2);
        QCOMPARE(childTexts(list->model()), (QStringList{"A", "B", "C"}));
    }

    void dropsAreTheOwnersToTake_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("onEmptySpace");
        QTest::addColumn<bool>("accept");
        QTest::newRow("item onto a node, taken") << int(Pane::List) << int(Pane::Tree) << false << true;
        QTest::newRow("item onto a node, refused") << int(Pane::List) << int(Pane::Tree) << false << false;
        QTest::newRow("node onto a node, taken") << int(Pane::Tree) << int(Pane::Tree) << false << true;
        QTest::newRow("item onto an item, taken") << int(Pane::List) << int(Pane::List) << false << true;
        QTest::newRow("item where no item is, refused") << int(Pane::List) << int(Pane::List) << true << false;
        QTest::newRow("item where no item is, taken") << int(Pane::List) << int(Pane::List) << true << true;
    }
    void dropsAreTheOwnersToTake()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, onEmptySpace);
        QFETCH(bool, accept);
        Shown s;
        s.e.SetDragEnabled(Pane::Tree, true);
        s.e.SetDragEnabled(Pane::List, true);
        QList<QList<qint32>> asked;
        s.e.SetDropCheck([&](Pane f, qint32 source, Pane t, qint32 target) {
            asked.append({qint32(f), source, qint32(t), target});
            return accept;
        });
        QSignalSpy dropped(&s.e, &Explorer::Dropped);

        const bool fromList = Pane(from) == Pane::List;
        QAbstractItemView* source = fromList ? s.e.ListView() : static_cast<QAbstractItemView*>(s.e.TreeView());
        const QModelIndex dragged = fromList ? source->model()->index(1, 0) : s.node(s.c);
        QVERIFY(source->model()->flags(dragged) & Qt::ItemIsDragEnabled);
        std::unique_ptr<QMimeData> mime(source->model()->mimeData({dragged}));
        QVERIFY(mime);
        const qint32 sourceId = fromList ? 2 : s.c;

        QAbstractItemView* target = Pane(to) == Pane::Tree ? static_cast<QAbstractItemView*>(s.e.TreeView())
                                                          : s.e.ListView();
        const qint32 targetId = onEmptySpace ? 0 : (Pane(to) == Pane::Tree ? s.a : 3);
        const QPoint at = onEmptySpace ? QPoint(5, target->viewport()->height() - 5)
                                       : (Pane(to) == Pane::Tree ? s.nodePoint(s.a) : s.itemPoint(3));
        bool moveAccepted = false;
        QCOMPARE(dragAndDrop(target, mime.get(), at, &moveAccepted), accept);
        QCOMPARE(moveAccepted, accept);
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked.last(), (QList<qint32>{qint32(from), sourceId, qint32(to), targetId}));
        QCOMPARE(dropped.count(), accept ? 1 : 0);
        if (accept) {
            QCOMPARE(dropped.at(0).at(1).toInt(), sourceId);
            QCOMPARE(dropped.at(0).at(3).toInt(), targetId);
        }
        // Nothing is moved by the control itself.
        QCOMPARE(s.e.NodeChildren(s.root), (QList<qint32>{s.a, s.b, s.c}));
        QCOMPARE(s.e.ItemCount(), 3);
    }

    // A drag that comes into a pane over a target the owner refuses and goes
    // on to one it takes, in every view of the list. Without the mend the
    // refused entry left the pane without any further move, so the drop was
    // lost wherever it went (a drag from the list's first column or its icons
    // entered the tree over a procedure); and the icon views took no drop on
    // their items at all.
    void aDragReachesATargetPastARefusedOne_data()
    {
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("view");
        QTest::newRow("onto the tree") << int(Pane::Tree) << int(View::Details);
        QTest::newRow("onto large icons") << int(Pane::List) << int(View::LargeIcons);
        QTest::newRow("onto small icons") << int(Pane::List) << int(View::SmallIcons);
        QTest::newRow("onto the list view") << int(Pane::List) << int(View::List);
        QTest::newRow("onto details") << int(Pane::List) << int(View::Details);
    }
    void aDragReachesATargetPastARefusedOne()
    {
        QFETCH(int, to);
        QFETCH(int, view);
        Shown s;
        s.e.SetListViewMode(View(view));
        s.e.SetDragEnabled(Pane::List, true);
        const bool tree = Pane(to) == Pane::Tree;
        const qint32 refused = tree ? s.a : 1;
        const qint32 taken = tree ? s.c : 3;
        s.e.SetDropCheck([&](Pane, qint32, Pane t, qint32 target) { return t == Pane(to) && target == taken; });
        QSignalSpy dropped(&s.e, &Explorer::Dropped);
        std::unique_ptr<QMimeData> mime(s.e.ListView()->model()->mimeData({s.e.ListView()->model()->index(1, 0)}));
        QAbstractItemView* target = tree ? static_cast<QAbstractItemView*>(s.e.TreeView()) : s.e.ListView();
        const QPoint from = tree ? s.nodePoint(refused) : s.itemPoint(refused);
        const QPoint at = tree ? s.nodePoint(taken) : s.itemPoint(taken);
        QVERIFY(from != at);
        QVERIFY(testsupport::dragAlong(target, mime.get(), {from, at}));
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(1).toInt(), 2);
        QCOMPARE(dropped.at(0).at(3).toInt(), taken);
        // Over the refused target alone nothing is taken.
        QVERIFY(!testsupport::dragAlong(target, mime.get(), {at, from}));
        QCOMPARE(dropped.count(), 1);
    }

    // Small icons stand side by side in equal cells; a long text is cut to
    // its cell. Without the mend each item was as wide as its text and drew
    // over the items beside it.
    void smallIconsKeepToTheirCells()
    {
        Explorer e;
        e.resize(800, 300);
        for (int i = 1; i <= 3; ++i)
            e.AddItem(QString("PM %1").arg(i), QString("%1 - Step %1: isolate the pump and lock out its breaker").arg(i),
                      "write", "writesml");
        e.SetListViewMode(View::SmallIcons);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        auto* list = qobject_cast<QListView*>(e.ListView());
        QVERIFY(list);
        const QRect first = list->visualRect(list->model()->index(0, 0));
        const QRect second = list->visualRect(list->model()->index(1, 0));
        QVERIFY2(!first.intersects(second), "two items drawn over each other");
        QVERIFY(first.width() <= list->gridSize().width());
        QVERIFY(first.width() < list->fontMetrics().horizontalAdvance(e.ItemText(1)));
        QCOMPARE(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(), e.ItemText(1));   // the whole text
    }

    void dropsFromElsewhereAndWithoutACheckAreRefused()
    {
        Shown s;
        Shown other;
        s.e.SetDragEnabled(Pane::List, true);
        other.e.SetDragEnabled(Pane::List, true);
        QSignalSpy dropped(&s.e, &Explorer::Dropped);
        std::unique_ptr<QMimeData> own(s.e.ListView()->model()->mimeData({s.e.ListView()->model()->index(0, 0)}));
        QVERIFY2(!dragAndDrop(s.e.TreeView(), own.get(), s.nodePoint(s.a)), "a drop taken without the owner's check");
        s.e.SetDropCheck([](Pane, qint32, Pane, qint32) { return true; });
        std::unique_ptr<QMimeData> foreign(
            other.e.ListView()->model()->mimeData({other.e.ListView()->model()->index(0, 0)}));
        QVERIFY2(!dragAndDrop(s.e.TreeView(), foreign.get(), s.nodePoint(s.a)), "a drop from another explorer taken");
        QMimeData text;
        text.setText("PT 2");
        QVERIFY(!dragAndDrop(s.e.TreeView(), &text, s.nodePoint(s.a)));
        QCOMPARE(dropped.count(), 0);
        // With dragging off, the items offer nothing to drag.
        s.e.SetDragEnabled(Pane::List, false);
        QVERIFY(!(s.e.ListView()->model()->flags(s.e.ListView()->model()->index(0, 0)) & Qt::ItemIsDragEnabled));
    }

    void splitterInTwips_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("shown");   // twips; -1: the width less the list's minimum
        QTest::newRow("inside the limits") << 2205 << 2205;
        QTest::newRow("below the tree's minimum") << 200 << 1500;
        QTest::newRow("leaving the list too little") << 3000 << -1;
    }
    void splitterInTwips()
    {
        QFETCH(int, wanted);
        QFETCH(int, shown);
        Explorer e;
        const int handle = e.Splitter()->handleWidth();
        e.resize(widgets::TwipsToPixels(4005) + handle, 300);   // 4005 twips for the panes
        e.SetSplitterLimits(1500, 1500);
        e.SetSplitterPosition(wanted);
        QCOMPARE(e.SplitterPosition(), wanted);   // not shown yet: kept as given
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        const int expected = shown >= 0 ? shown : int(widgets::PixelsToTwips(widgets::TwipsToPixels(4005) -
                                                                              widgets::TwipsToPixels(1500)));
        QCOMPARE(e.SplitterPosition(), expected);
        QCOMPARE(e.TreeView()->width(), widgets::TwipsToPixels(expected));

        // The user drags the splitter to the far left: it stops at the tree's minimum and tells the owner.
        QSignalSpy moved(&e, &Explorer::SplitterMoved);
        QSplitterHandle* grip = e.Splitter()->handle(1);
        const QPoint mid(handle / 2, grip->height() / 2);
        QTest::mousePress(grip, Qt::LeftButton, {}, mid);
        QTest::mouseMove(grip, mid - QPoint(400, 0));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, mid - QPoint(400, 0));
        QVERIFY(!moved.isEmpty());
        QCOMPARE(moved.last().at(0).toInt(), 1500);
        QCOMPARE(e.SplitterPosition(), 1500);
    }

    void aWidgetInTheListsPlace()
    {
        Shown s;
        auto* text = new QPlainTextEdit;
        s.e.ShowInListPlace(text);
        QVERIFY(text->isVisible());
        QVERIFY(!s.e.IsListShown());
        QVERIFY(!s.e.ListView()->isVisible());
        s.e.SetListViewMode(View::SmallIcons);   // taken over, shown with the list
        QVERIFY(text->isVisible());
        s.e.ShowList();
        QVERIFY(s.e.IsListShown());
        QVERIFY(!text->isVisible());
        QCOMPARE(s.e.ListView()->model()->rowCount(), 3);
        QVERIFY(qobject_cast<QListView*>(s.e.ListView()));

        s.e.SetTitlesVisible(true);
        s.e.Title(Pane::List)->setText("Filter");
        QVERIFY(s.e.Title(Pane::List)->isVisible());
        QVERIFY(s.e.Title(Pane::List)->mapTo(&s.e, QPoint(0, 0)).x() >= s.e.TreeView()->width());
        s.e.SetListPaneVisible(false);
        QVERIFY(!s.e.ListView()->isVisible());
        QVERIFY(s.e.TreeView()->isVisible());
    }
};

QTEST_MAIN(TestExplorer)
#include "tst_widget_explorer.moc"

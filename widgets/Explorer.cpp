/*
 * Shows a tree pane and a list pane side by side, fed by two models that hold the nodes and items;
 * callers address these by numbers from 1, and 0 means none. The icon view and the details view
 * share one list model and one selection. The views hand their events to PaneEvents, which turns
 * them into the explorer's signals. Selecting or expanding from code raises m_quiet meanwhile, so
 * that it is not signalled as a user's action. Additions inside a batch are stored at once, and
 * the outermost EndUpdate() resets the changed models, then restores expansion and selection from
 * what the explorer remembers.
 */
#include "widgets/Explorer.h"

#include "widgets/SplitterClamp.h"
#include "widgets/Twips.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QIODevice>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <vector>

namespace {

// Both models offer and accept this format alone, so a drag of plain text or files is refused in
// decodeDrag().
const QString kDragFormat = QStringLiteral("application/x-explorer-drag");
// Stands in for a column width of 0 or less. ColumnAt() and applyColumnWidths() must use the same
// fallback, or the width reported would differ from the one applied.
constexpr int kDefaultColumnTwips = 1440;
constexpr int kTitleTwips = 300;

// What a drag carries: the explorer it started in, the pane and the node or item.
QByteArray encodeDrag(const Explorer* owner, Explorer::Pane pane, qint32 id)
{
    // Writes 16 bytes: eight for the explorer's address, four each for the pane and the number.
    // decodeDrag() must read the same types in the same order. The address is only compared, never
    // followed.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint64(reinterpret_cast<quintptr>(owner)) << qint32(pane) << id;
    return bytes;
}

// Filled only when decodeDrag() returns true; on false the defaults stay, and number 0 names no
// node.
struct DragPayload {
    Explorer::Pane pane = Explorer::Pane::Tree;
    qint32 id = 0;
};

// The drag's source when it started in `owner`; nothing for another drag.
bool decodeDrag(const QMimeData* mime, const Explorer* owner, DragPayload& payload)
{
    if (!mime || !mime->hasFormat(kDragFormat))
        return false;
    QDataStream in(mime->data(kDragFormat));
    quint64 from = 0;
    qint32 pane = 0;
    qint32 id = 0;
    in >> from >> pane >> id;
    if (in.status() != QDataStream::Ok || from != quint64(reinterpret_cast<quintptr>(owner)) || id <= 0)
        return false;
    // A pane value other than List is read as Tree, so the result is one of these two whatever
    // number the stream held.
    payload.pane = pane == qint32(Explorer::Pane::List) ? Explorer::Pane::List : Explorer::Pane::Tree;
    payload.id = id;
    return true;
}

} // namespace

namespace explorer_detail {

// What the tree's and the list's models share: the drag of a node or an
// item (its number in the explorer's own format, copied, never moved), drops
// left to the explorer, and the colours of the target under a drag.
template <class Base, Explorer::Pane kPane>
class PaneModel : public Base {
public:
    // The owner is also the QObject parent, so it deletes the models. They keep no palette,
    // pictures or column definitions of their own and read them from the owner at each request.
    explicit PaneModel(Explorer* owner) : Base(owner), m_owner(owner) {}

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The invalid index stands for the empty area of a view; allowing drops there makes a drop
        // with target 0 possible.
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
        if (m_owner->DragEnabled(kPane))
            f |= Qt::ItemIsDragEnabled;
        return f;
    }
    QStringList mimeTypes() const override { return {kDragFormat}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        // One index is enough: selection is single, and where a details row brings an index for
        // each column, the first already gives the item's number. The caller owns the returned
        // object.
        if (indexes.isEmpty())
            return nullptr;
        auto* mime = new QMimeData;
        mime->setData(kDragFormat, encodeDrag(m_owner, kPane, idAt(indexes.first())));
        return mime;
    }
    // Copy is the only action because Qt's views remove the dragged rows from their model after a
    // move.
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    // Looks only at where the drag came from and ignores the position; PaneEvents::dragMove()
    // judges the target.
    bool canDropMimeData(const QMimeData* mime, Qt::DropAction, int, int, const QModelIndex&) const override
    {
        DragPayload p;
        return decodeDrag(mime, m_owner, p);
    }
    // Nothing is inserted here: PaneView::dropEvent() goes to PaneEvents::drop() and leaves out
    // the view's own drop handling.
    bool dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) override { return false; }

protected:
    // The node or item of an index of this model.
    virtual qint32 idAt(const QModelIndex& index) const = 0;
    // The highlight colours for the target under an accepted drag.
    QVariant highlightRole(int role) const
    {
        if (role == Qt::BackgroundRole)
            return m_owner->palette().brush(QPalette::Highlight);
        if (role == Qt::ForegroundRole)
            return m_owner->palette().brush(QPalette::HighlightedText);
        return {};
    }

    Explorer* m_owner;
};

// The nodes. Row 0 of `nodes` is the invisible root above the top level.
// `shown` counts the children the views know of: additions made inside a
// batch are appended to `children` at once and shown at its end.
class TreeModel : public PaneModel<QAbstractItemModel, Explorer::Pane::Tree> {
public:
    // A node's number is its slot in `nodes`, and `row` is its place in the parent's `children`.
    // Both hold until clear(), because nodes are only appended. `expanded` is the remembered
    // state, which outlives the view's own after a reset.
    struct Node {
        QString key;
        QString text;
        QString image;
        QVariant tag;
        qint32 parent = 0;
        qint32 row = 0;
        QList<qint32> children;
        qint32 shown = 0;
        bool expanded = false;
    };

    // The root's slot must exist from the start: add() then handles parent 0 like any other, and
    // the first real node gets number 1.
    explicit TreeModel(Explorer* owner) : PaneModel(owner) { nodes.resize(1); }

    std::vector<Node> nodes;
    QHash<QString, qint32> keys;
    qint32 highlight = 0;
    bool pending = false;

    bool has(qint32 id) const { return id > 0 && id < qint32(nodes.size()); }
    // A field of a node; empty for a node that is not there.
    template <class T>
    T get(qint32 id, T Node::*field) const
    {
        // A missing node and a blank field look alike here: NodeParent() gives 0 both for a
        // top-level node and for one that does not exist. HasNode() tells them apart.
        return has(id) ? nodes[size_t(id)].*field : T();
    }
    // Sets a field of a node and redraws it.
    template <class T>
    void set(qint32 id, T Node::*field, const T& value)
    {
        if (!has(id))
            return;
        nodes[size_t(id)].*field = value;
        changed(id);
    }
    // The node as the views know it; invalid for one not shown yet.
    QModelIndex indexOf(qint32 id) const
    {
        if (!has(id))
            return {};
        const Node& n = nodes[size_t(id)];
        // With five children and `shown` at 3, rows 0 to 2 have an index and rows 3 and 4 get none
        // until publish().
        if (n.row >= nodes[size_t(n.parent)].shown)
            return {};
        // The index carries the node's number as its internal id, so idOf() and parent() find the
        // node without a search.
        return createIndex(n.row, 0, quintptr(id));
    }
    static qint32 idOf(const QModelIndex& index) { return index.isValid() ? qint32(index.internalId()) : 0; }

    qint32 add(qint32 parent, bool batched)
    {
        const qint32 id = qint32(nodes.size());
        Node n;
        n.parent = parent;
        n.row = qint32(nodes[size_t(parent)].children.size());
        // A row may be announced only under a parent the views know. The root is tested apart
        // because its index is invalid by nature.
        const bool show = !batched && (parent == 0 || indexOf(parent).isValid());
        if (show)
            beginInsertRows(indexOf(parent), n.row, n.row);
        nodes.push_back(std::move(n));
        // Fetched only after push_back(), which may move all nodes in memory and leave an earlier
        // reference dangling. rowCount() returns `shown`, so it changes just before
        // endInsertRows(), as Qt requires.
        Node& p = nodes[size_t(parent)];
        p.children.append(id);
        if (show) {
            p.shown = qint32(p.children.size());
            endInsertRows();
        } else {
            pending = true;
        }
        return id;
    }

    void clear()
    {
        // Numbering starts again at 1 after this, so numbers handed out earlier may later name
        // other nodes.
        beginResetModel();
        nodes.clear();
        nodes.resize(1);
        keys.clear();
        highlight = 0;
        pending = false;
        endResetModel();
    }

    // Shows what a batch added.
    void publish()
    {
        if (!pending)
            return;
        // One reset replaces an insert notice for each parent. It costs the view its expansion and
        // selection, which EndUpdate() puts back.
        beginResetModel();
        for (Node& n : nodes)
            n.shown = qint32(n.children.size());
        pending = false;
        endResetModel();
    }

    void changed(qint32 id)
    {
        // A node still hidden by a batch has no index and is skipped; the reset at the batch's end
        // makes the view read it afresh.
        const QModelIndex i = indexOf(id);
        if (i.isValid())
            Q_EMIT dataChanged(i, i);
    }

    void setHighlight(qint32 id)
    {
        if (id == highlight)
            return;
        // The member changes before either redraw because data() compares with it: the old node
        // must already read as normal and the new one as highlighted. Number 0 has no index and
        // redraws nothing.
        const qint32 old = highlight;
        highlight = id;
        changed(old);
        changed(id);
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        const qint32 p = idOf(parent);
        // An invalid parent index gives p = 0, the root. The checks on p must come before its use
        // as a position in `nodes`.
        if (column != 0 || row < 0 || !(p == 0 || has(p)) || row >= nodes[size_t(p)].shown)
            return {};
        return createIndex(row, 0, quintptr(nodes[size_t(p)].children.at(row)));
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        const qint32 id = idOf(child);
        // A top-level node has parent 0, for which indexOf() gives the invalid index Qt expects
        // there.
        return has(id) ? indexOf(nodes[size_t(id)].parent) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent) const override
    {
        const qint32 p = idOf(parent);
        if (parent.column() > 0 || !(p == 0 || has(p)))
            return 0;
        // Returns `shown` and not the length of `children`, so nodes waiting for their batch do
        // not exist for the views.
        return nodes[size_t(p)].shown;
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const qint32 id = idOf(index);
        if (!has(id))
            return {};
        const Node& n = nodes[size_t(id)];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return n.text;
        case Qt::DecorationRole:
            // The node keeps a key and not the picture, so SetImage() only has to repaint.
            return n.image.isEmpty() ? QVariant() : QVariant(m_owner->image(Explorer::ImageList::Tree, n.image));
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
            return id == highlight ? highlightRole(role) : QVariant();
        default:
            return {};
        }
    }
protected:
    qint32 idAt(const QModelIndex& index) const override { return idOf(index); }
};

// The items of the list, in the order added; `shown` as for the tree.
class ListModel : public PaneModel<QAbstractTableModel, Explorer::Pane::List> {
public:
    // An item's number is its position in `items` plus one. `columns` starts with the second
    // column, as `text` fills the first.
    struct Item {
        QString key;
        QString text;
        QString largeIcon;
        QString smallIcon;
        QStringList columns;
    };

    explicit ListModel(Explorer* owner) : PaneModel(owner) {}

    std::vector<Item> items;
    QHash<QString, qint32> keys;
    qint32 shown = 0;
    qint32 highlight = 0;

    bool has(qint32 item) const { return item > 0 && item <= qint32(items.size()); }
    QModelIndex indexOf(qint32 item, int col = 0) const
    {
        return item > 0 && item <= shown ? index(item - 1, col) : QModelIndex();
    }

    qint32 add(Item item, bool batched)
    {
        // With two items present the new one takes row 2 and gets number 3. In a batch only the
        // vector grows; `shown` stays behind until publish().
        const qint32 row = qint32(items.size());
        if (!batched)
            beginInsertRows({}, row, row);
        items.push_back(std::move(item));
        if (!batched) {
            shown = qint32(items.size());
            endInsertRows();
        }
        return row + 1;
    }

    void clear()
    {
        beginResetModel();
        items.clear();
        keys.clear();
        shown = 0;
        highlight = 0;
        endResetModel();
    }

    // Shows what a batch added; with `always` also after a change of columns.
    void publish(bool always)
    {
        // Comparing the counts is enough to find waiting items, because items are only appended
        // and clear() sets both counts to 0.
        if (!always && shown == qint32(items.size()))
            return;
        beginResetModel();
        shown = qint32(items.size());
        endResetModel();
    }

    void iconsChanged()
    {
        // Pictures stand in column 0 alone. Without the test an empty list would ask for row -1.
        if (shown > 0)
            Q_EMIT dataChanged(index(0, 0), index(shown - 1, 0), {Qt::DecorationRole});
    }

    void setHighlight(qint32 item)
    {
        if (item == highlight)
            return;
        const qint32 old = highlight;
        highlight = item;
        // Redraws the row from column 0 to the last, since in the details view the highlight spans
        // all columns.
        for (const qint32 i : {old, item})
            if (indexOf(i).isValid())
                Q_EMIT dataChanged(indexOf(i), indexOf(i, columnCount({}) - 1));
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown; }
    int columnCount(const QModelIndex& parent) const override
    {
        // One column remains even without a column set; with none the icon views would have
        // nothing to show.
        return parent.isValid() ? 0 : qMax(1, int(m_owner->m_columns.size()));
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= shown)
            return {};
        const Item& it = items[size_t(index.row())];
        const int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
            // Model column 3 reads columns[2]. An item given fewer texts than there are columns
            // shows empty cells, because value() returns an empty string past the end.
            return col == 0 ? it.text : it.columns.value(col - 1);
        case Qt::ToolTipRole:
            return col == 0 ? it.text : QVariant();
        case Qt::DecorationRole: {
            if (col != 0)
                return {};
            const bool large = m_owner->m_view == Explorer::View::LargeIcons;
            const QString& key = large ? it.largeIcon : it.smallIcon;
            return key.isEmpty() ? QVariant()
                                 : QVariant(m_owner->image(large ? Explorer::ImageList::LargeIcons
                                                                 : Explorer::ImageList::SmallIcons, key));
        }
        case Qt::TextAlignmentRole:
            // Only the details view uses the columns' alignment. The second test covers column 0
            // when no column set is there to define it.
            if (m_owner->m_view != Explorer::View::Details || col >= m_owner->m_columns.size())
                return {};
            return QVariant::fromValue(m_owner->m_columns.at(col).alignment | Qt::AlignVCenter);
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
            return index.row() + 1 == highlight ? highlightRole(role) : QVariant();
        case Qt::SizeHintRole:
            // Small icons stand in a grid of equal cells: each item keeps to
            // its cell and its text is cut to fit, as in the other views.
            if (col == 0 && m_owner->m_view == Explorer::View::SmallIcons)
                return m_owner->m_icons->gridSize();
            return {};
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_owner->m_columns.size())
            return {};
        if (role == Qt::DisplayRole)
            return m_owner->m_columns.at(section).caption;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_owner->m_columns.at(section).alignment | Qt::AlignVCenter);
        return {};
    }
protected:
    qint32 idAt(const QModelIndex& index) const override { return index.isValid() ? index.row() + 1 : 0; }
};

// The mouse, key and drag handling that the three views share: what the
// explorer makes of an event before (or instead of) the view's own handling.
class PaneEvents {
public:
    PaneEvents(Explorer* owner, Explorer::Pane pane) : m_owner(owner), m_pane(pane) {}

    // The node or item of a view index.
    qint32 idAt(const QModelIndex& index) const
    {
        if (!index.isValid())
            return 0;
        // Must number as the models' own idAt() does: the internal id for the tree, the row plus
        // one for the list, so row 0 is item 1.
        return m_pane == Explorer::Pane::Tree ? TreeModel::idOf(index) : index.row() + 1;
    }

    // Right: the context menu, the selection untouched; left: the click
    // signals come from the view's press, not from the selection it makes.
    template <class BaseCall>
    void mousePress(QAbstractItemView* view, QMouseEvent* e, BaseCall base)
    {
        // Sent before the view handles the press, so a listener still finds the old selection.
        Q_EMIT m_owner->Pressed(m_pane, e->button());
        if (e->button() == Qt::RightButton) {
            e->accept();
            Q_EMIT m_owner->ContextMenu(m_pane, view->viewport()->mapToGlobal(e->position().toPoint()));
            return;
        }
        // The view changes its selection inside base(), and the selectionChanged handler would
        // signal a click on top of the one from pressed(). The flag holds that one back. A press
        // on a node already selected changes no selection but still clicks, because pressed()
        // sends it.
        m_owner->m_mousePress = true;
        m_button = e->button();
        base();
        m_owner->m_mousePress = false;
    }

    // The view's pressed(): a left press on a node or item.
    void pressed(const QModelIndex& index)
    {
        // The view's signal does not say which button was used, so mousePress() notes it. A middle
        // press reaches the view but makes no click.
        if (m_button != Qt::LeftButton)
            return;
        const qint32 id = idAt(index);
        if (id == 0)
            return;
        if (m_pane == Explorer::Pane::Tree)
            Q_EMIT m_owner->NodeClick(id);
        else
            Q_EMIT m_owner->ItemClick(id);
    }

    void doubleClicked(const QModelIndex& index)
    {
        const qint32 id = idAt(index);
        if (id == 0)
            return;
        if (m_pane == Explorer::Pane::Tree)
            Q_EMIT m_owner->NodeDoubleClick(id);
        else
            Q_EMIT m_owner->ItemDoubleClick(id);
    }

    // Enter opens what is current, as a double click does.
    template <class BaseCall>
    void keyPress(QAbstractItemView* view, QKeyEvent* e, BaseCall base)
    {
        // With a current entry the key stops here and the view does not act on it as well; with
        // none it takes the view's usual course.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && view->currentIndex().isValid()) {
            e->accept();
            doubleClicked(view->currentIndex());
            return;
        }
        base();
    }

    // The menu key: the menu at the current node or item. The mouse's menu
    // came with its press already.
    void contextMenu(QAbstractItemView* view, QContextMenuEvent* e)
    {
        // Accepted in either case, so that Qt does not pass the event on to the parent widget.
        e->accept();
        if (e->reason() != QContextMenuEvent::Keyboard)
            return;
        // The menu opens at the middle of the current entry, or of the viewport when nothing is
        // current. Both points are in viewport coordinates, hence the mapping through the
        // viewport.
        const QModelIndex current = view->currentIndex();
        const QPoint at = current.isValid() ? view->visualRect(current).center() : view->viewport()->rect().center();
        Q_EMIT m_owner->ContextMenu(m_pane, view->viewport()->mapToGlobal(at));
    }

    // Enter and move: the owner's check decides; the accepted target is highlighted.
    // The enter of this explorer's own drag is taken wherever it comes in (the
    // move that follows it at once says whether the target there takes it): a
    // view whose enter was refused gets no moves, so a drag that came in over
    // a node the check refuses could not reach one it takes.
    template <class BaseCall>
    void dragMove(QAbstractItemView* view, QDragMoveEvent* e, BaseCall base)
    {
        // The view goes first, for its auto-scroll and drag state. It also sets the event's accept
        // flag, which the lines below overrule; called last, it would undo their decision.
        base();
        DragPayload from;
        if (!decodeDrag(e->mimeData(), m_owner, from)) {
            e->ignore();
            setHighlight(0);
            return;
        }
        const qint32 target = idAt(view->indexAt(e->position().toPoint()));
        const bool takes = m_owner->acceptsDrop(from.pane, from.id, m_pane, target);
        if (takes || e->type() == QEvent::DragEnter) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        // The highlight follows the check alone, so an enter accepted over a refused target marks
        // nothing. Over empty space the target is 0, which the check may take but which has
        // nothing to colour.
        setHighlight(takes ? target : 0);
    }

    void dragLeave() { setHighlight(0); }

    // Returns with the view's drag state to be ended by the caller.
    void drop(QAbstractItemView* view, QDropEvent* e)
    {
        // Cleared before the first way out, so a refused drop leaves no coloured target behind.
        setHighlight(0);
        DragPayload from;
        if (!decodeDrag(e->mimeData(), m_owner, from)) {
            e->ignore();
            return;
        }
        const qint32 target = idAt(view->indexAt(e->position().toPoint()));
        // The check is asked again because an enter is accepted without its consent.
        if (!m_owner->acceptsDrop(from.pane, from.id, m_pane, target)) {
            e->ignore();
            return;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        // The signal is the whole outcome of a drop: neither model has changed, and moving
        // anything is up to the receiver.
        Q_EMIT m_owner->Dropped(from.pane, from.id, m_pane, target);
    }

private:
    void setHighlight(qint32 id)
    {
        if (m_pane == Explorer::Pane::Tree)
            m_owner->m_treeModel->setHighlight(id);
        else
            m_owner->m_listModel->setHighlight(id);
    }

    Explorer* m_owner;
    Explorer::Pane m_pane;
    // The button of the last press handed to the view; a right press returns earlier and leaves it
    // as it was.
    Qt::MouseButton m_button = Qt::NoButton;
};

// One of the explorer's views (the tree, the icon list, the details list)
// with its events passed through PaneEvents.
template <class Base>
class PaneView : public Base {
public:
    // A class template cannot carry Q_OBJECT, so the view's signals reach `events` through
    // lambdas.
    PaneView(Explorer* owner, Explorer::Pane pane) : Base(owner), events(owner, pane)
    {
        QObject::connect(this, &QAbstractItemView::pressed, this,
                         [this](const QModelIndex& i) { events.pressed(i); });
        QObject::connect(this, &QAbstractItemView::doubleClicked, this,
                         [this](const QModelIndex& i) { events.doubleClicked(i); });
    }

    PaneEvents events;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        events.mousePress(this, e, [&] { Base::mousePressEvent(e); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // Qt delivers the second press of a quick pair as a double click. For the right and middle
        // buttons it ends here, without a second menu or a change of selection.
        if (e->button() != Qt::LeftButton) {
            e->accept();
            return;
        }
        Base::mouseDoubleClickEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        events.keyPress(this, e, [&] { Base::keyPressEvent(e); });
    }
    void contextMenuEvent(QContextMenuEvent* e) override { events.contextMenu(this, e); }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        events.dragMove(this, e, [&] { Base::dragEnterEvent(e); });
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        events.dragMove(this, e, [&] { Base::dragMoveEvent(e); });
    }
    void dragLeaveEvent(QDragLeaveEvent* e) override
    {
        events.dragLeave();
        Base::dragLeaveEvent(e);
    }
    void dropEvent(QDropEvent* e) override
    {
        events.drop(this, e);
        // The view's own dropEvent() is left out, so its closing steps are done here: without them
        // the view could go on scrolling and stay in its dragging state.
        this->stopAutoScroll();
        this->setState(QAbstractItemView::NoState);
        this->viewport()->update();
    }
};

} // namespace explorer_detail

using namespace explorer_detail;

namespace {

// A view set up for dragging and dropping by the explorer's rules.
void prepareView(QAbstractItemView* view)
{
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    // Must follow setDragDropMode(), which itself switches dragging on. Dragging stays off until
    // SetDragEnabled().
    view->setDragEnabled(false);
    view->setAcceptDrops(true);
    // The highlight from the models marks the target in place of Qt's indicator. The overwrite
    // mode below makes a drop aim at an entry and not at the gap between two.
    view->setDropIndicatorShown(false);
    view->setDragDropOverwriteMode(true);
    view->setDefaultDropAction(Qt::CopyAction);
}

QLabel* makeTitle(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFixedHeight(widgets::TwipsToPixels(kTitleTwips));
    label->setIndent(widgets::TwipsToPixels(20));
    label->hide();
    return label;
}

// A tree and a list pane: the title above the view.
QWidget* makePane(QWidget* parent, QLabel* title, QWidget* body)
{
    // The view takes the height the title leaves; a hidden title takes no room in the layout, so
    // the view then fills the pane.
    auto* pane = new QWidget(parent);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    title->setParent(pane);
    body->setParent(pane);
    column->addWidget(title);
    column->addWidget(body, 1);
    return pane;
}

} // namespace

Explorer::Explorer(QWidget* parent) : QWidget(parent)
{
    // The models come before the views because a view starts asking its model as soon as
    // setModel() is called.
    m_treeModel = new TreeModel(this);
    m_listModel = new ListModel(this);

    auto* tree = new PaneView<QTreeView>(this, Pane::Tree);
    m_tree = tree;
    m_tree->setObjectName(QStringLiteral("explorerTree"));
    m_tree->setModel(m_treeModel);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setAnimated(false);
    m_tree->setSortingEnabled(false);
    m_tree->setExpandsOnDoubleClick(true);
    prepareView(m_tree);

    auto* icons = new PaneView<QListView>(this, Pane::List);
    m_icons = icons;
    m_icons->setObjectName(QStringLiteral("explorerIcons"));
    m_icons->setModel(m_listModel);
    m_icons->setResizeMode(QListView::Adjust);
    prepareView(m_icons);
    keepIconsStatic();

    auto* details = new PaneView<QTreeView>(this, Pane::List);
    m_details = details;
    m_details->setObjectName(QStringLiteral("explorerDetails"));
    m_details->setModel(m_listModel);
    // Must follow setModel(), which gives the view a selection model of its own. With the shared
    // one, the selection survives a change between the icon and details views, and a single
    // connection below serves both.
    m_details->setSelectionModel(m_icons->selectionModel());
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->setAllColumnsShowFocus(true);
    m_details->setSortingEnabled(false);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A stretched last column would take a width other than the one set, and ColumnAt() would
    // report that instead.
    m_details->header()->setStretchLastSection(false);
    m_details->header()->setSectionsClickable(true);
    m_details->header()->setSectionsMovable(false);
    prepareView(m_details);

    m_listStack = new QStackedWidget(this);
    m_listStack->addWidget(m_icons);
    m_listStack->addWidget(m_details);

    m_treeTitle = makeTitle(this);
    m_listTitle = makeTitle(this);
    m_treePane = makePane(this, m_treeTitle, m_tree);
    m_listPane = makePane(this, m_listTitle, m_listStack);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("explorerSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_treePane);
    m_splitter->addWidget(m_listPane);
    // Width gained when the explorer grows goes to the list; the tree keeps its own.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    // The panes must exist by now, as their minimum widths are set. The explorer is not visible
    // yet, so the position stays pending until applySplitter() runs on show.
    SetSplitterLimits(m_treeMinimum, m_listMinimum);
    applyViewMode();

    // The expanded state of every node is kept, also of nodes the view does not show.
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        const qint32 id = TreeModel::idOf(i);
        if (!m_treeModel->has(id))
            return;
        m_treeModel->nodes[size_t(id)].expanded = true;
        // The state above is stored in quiet calls too; only the signal is held back.
        if (m_quiet == 0)
            Q_EMIT NodeExpanded(id);
    });
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        const qint32 id = TreeModel::idOf(i);
        if (!m_treeModel->has(id))
            return;
        m_treeModel->nodes[size_t(id)].expanded = false;
        if (m_quiet == 0)
            Q_EMIT NodeCollapsed(id);
    });
    // A selection moved by a key is a click; one made by the mouse has
    // raised its click with the press, one made by code raises nothing.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this]() {
        const QModelIndexList sel = m_tree->selectionModel()->selectedIndexes();
        // Kept up to date whatever moved the selection. A selection that becomes empty is recorded
        // as 0 but raises no click.
        m_selectedNode = sel.isEmpty() ? 0 : TreeModel::idOf(sel.first());
        if (m_quiet == 0 && !m_mousePress && m_selectedNode != 0)
            Q_EMIT NodeClick(m_selectedNode);
    });
    connect(m_icons->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this]() {
        const QModelIndexList sel = m_icons->selectionModel()->selectedIndexes();
        // In the details view a selected row gives one index for each column; all share the row,
        // so the first will do.
        m_selectedItem = sel.isEmpty() ? 0 : sel.first().row() + 1;
        if (m_quiet == 0 && !m_mousePress && m_selectedItem != 0)
            Q_EMIT ItemClick(m_selectedItem);
    });
    connect(m_details->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { Q_EMIT ColumnClick(section + 1); });
    connect(m_splitter, &QSplitter::splitterMoved, this, [this](int pos, int) {
        // Records the user's own drags, so that SplitterPosition() and a later applySplitter()
        // start from where the handle was left.
        m_splitterTwips = int(widgets::PixelsToTwips(pos));
        Q_EMIT SplitterMoved(m_splitterTwips);
    });
}

Explorer::~Explorer()
{
    // The views go first: while they close they still ask the models, which read this explorer.
    delete m_splitter;
}

// --- images ------------------------------------------------------------------------------

void Explorer::SetImage(ImageList list, const QString& key, const QIcon& icon)
{
    m_images[int(list)].insert(key, icon);
    if (list == ImageList::Tree)
        m_tree->viewport()->update();
    else
        m_listModel->iconsChanged();
}

// --- batches -----------------------------------------------------------------------------

void Explorer::BeginUpdate()
{
    // Batches nest: after two BeginUpdate() calls the first EndUpdate() goes from 2 to 1 and shows
    // nothing, and the second publishes. An EndUpdate() without an open batch does nothing.
    ++m_batch;
}

void Explorer::EndUpdate()
{
    if (m_batch == 0 || --m_batch > 0)
        return;
    ++m_quiet;
    // Both questions are asked before publish(), which settles the very state they test.
    const bool treeChanged = m_treeModel->pending;
    const bool listChanged = m_listModel->shown != qint32(m_listModel->items.size());
    m_treeModel->publish();
    m_listModel->publish(false);
    if (treeChanged)
        restoreTreeState();
    if (listChanged)
        restoreListSelection();
    --m_quiet;
}

void Explorer::restoreTreeState()
{
    ++m_quiet;
    const auto& nodes = m_treeModel->nodes;
    // A parent always has a smaller number than its children, so counting up opens outer nodes
    // before inner ones.
    for (qint32 id = 1; id < qint32(nodes.size()); ++id)
        if (nodes[size_t(id)].expanded)
            m_tree->setExpanded(m_treeModel->indexOf(id), true);
    // m_selectedNode still holds the choice from before: a model reset empties the selection model
    // without sending selectionChanged. m_selectedItem survives in the same way for the list.
    selectNodeQuietly(m_selectedNode);
    --m_quiet;
}

void Explorer::restoreListSelection()
{
    selectItemQuietly(m_selectedItem);
}

// --- the tree ----------------------------------------------------------------------------

qint32 Explorer::AddNode(qint32 parent, const QString& key, const QString& text, const QString& image,
                         const QVariant& tag)
{
    // A missing parent or a key already in use adds nothing and returns 0. Empty keys may repeat;
    // such nodes just cannot be found by key.
    if ((parent != 0 && !m_treeModel->has(parent)) || (!key.isEmpty() && m_treeModel->keys.contains(key)))
        return 0;
    // The node's fields are set before the views can ask for them.
    const qint32 id = m_treeModel->add(parent, m_batch > 0);
    // Taken after add(), and valid only until the next node is added, which may move the vector.
    TreeModel::Node& n = m_treeModel->nodes[size_t(id)];
    n.key = key;
    n.text = text;
    n.image = image;
    n.tag = tag;
    if (!key.isEmpty())
        m_treeModel->keys.insert(key, id);
    // Makes the view read the fields just filled in, as add() announced the row before they were
    // set.
    m_treeModel->changed(id);
    return id;
}

void Explorer::ClearTree()
{
    // The reset sends no selectionChanged, so the remembered number has to be set to 0 by hand.
    ++m_quiet;
    m_treeModel->clear();
    m_selectedNode = 0;
    --m_quiet;
}

// Slot 0 is the root and is not counted.
qint32 Explorer::NodeCount() const { return qint32(m_treeModel->nodes.size()) - 1; }
bool Explorer::HasNode(qint32 node) const { return m_treeModel->has(node); }
qint32 Explorer::FindNode(const QString& key) const { return key.isEmpty() ? 0 : m_treeModel->keys.value(key, 0); }

qint32 Explorer::NodeParent(qint32 node) const { return m_treeModel->get(node, &TreeModel::Node::parent); }

QList<qint32> Explorer::NodeChildren(qint32 node) const
{
    // Node 0 gives the top level. Nodes still waiting for their batch are included.
    return node == 0 || m_treeModel->has(node) ? m_treeModel->nodes[size_t(node)].children : QList<qint32>();
}

QString Explorer::NodeKey(qint32 node) const { return m_treeModel->get(node, &TreeModel::Node::key); }
QString Explorer::NodeText(qint32 node) const { return m_treeModel->get(node, &TreeModel::Node::text); }
void Explorer::SetNodeText(qint32 node, const QString& text) { m_treeModel->set(node, &TreeModel::Node::text, text); }
QString Explorer::NodeImage(qint32 node) const { return m_treeModel->get(node, &TreeModel::Node::image); }

void Explorer::SetNodeImage(qint32 node, const QString& image)
{
    m_treeModel->set(node, &TreeModel::Node::image, image);
}

QVariant Explorer::NodeTag(qint32 node) const { return m_treeModel->get(node, &TreeModel::Node::tag); }
void Explorer::SetNodeTag(qint32 node, const QVariant& tag) { m_treeModel->set(node, &TreeModel::Node::tag, tag); }

bool Explorer::IsExpanded(qint32 node) const { return m_treeModel->get(node, &TreeModel::Node::expanded); }

void Explorer::SetExpanded(qint32 node, bool expanded)
{
    if (!m_treeModel->has(node))
        return;
    // Stored before the view is asked, because inside a batch this is all that can be done;
    // restoreTreeState() reads it at the end.
    m_treeModel->nodes[size_t(node)].expanded = expanded;
    const QModelIndex i = m_treeModel->indexOf(node);
    if (!i.isValid())
        return;   // taken over when the batch ends
    ++m_quiet;
    m_tree->setExpanded(i, expanded);
    --m_quiet;
}

qint32 Explorer::SelectedNode() const { return m_selectedNode; }

void Explorer::SetSelectedNode(qint32 node)
{
    m_selectedNode = m_treeModel->has(node) ? node : 0;
    selectNodeQuietly(m_selectedNode);
}

void Explorer::selectNodeQuietly(qint32 node)
{
    ++m_quiet;
    // setCurrentIndex() and clear() run the selectionChanged handler at once, and it writes
    // m_selectedNode too. The assignment at the end has the last word; for a node not shown yet it
    // is the only thing that remembers the choice.
    const QModelIndex i = m_treeModel->indexOf(node);
    if (i.isValid())
        m_tree->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    else if (node == 0)
        m_tree->selectionModel()->clear();
    // A node the views do not show yet is selected when its batch ends.
    m_selectedNode = node;
    --m_quiet;
}

void Explorer::EnsureNodeVisible(qint32 node)
{
    if (!m_treeModel->has(node))
        return;
    // m_quiet is a counter because quiet calls nest: each SetExpanded() below lowers it again, and
    // this call must still be quiet afterwards.
    ++m_quiet;
    // Climbs from the parent to the top level, where NodeParent() gives 0. For a node waiting for
    // its batch this only records the ancestors as expanded, and no scrolling follows.
    for (qint32 p = NodeParent(node); p != 0; p = NodeParent(p))
        SetExpanded(p, true);
    const QModelIndex i = m_treeModel->indexOf(node);
    if (i.isValid())
        m_tree->scrollTo(i);
    --m_quiet;
}

// --- the list ----------------------------------------------------------------------------

bool Explorer::SetColumnSet(const QString& name, const QList<Column>& columns)
{
    // The name alone decides: the same name with other columns changes nothing and returns false,
    // which also leaves widths the user has dragged. An empty name never counts as the same and is
    // applied each time.
    if (!name.isEmpty() && name == m_columnSet)
        return false;
    ++m_quiet;
    m_columnSet = name;
    m_columns = columns;
    // The number of columns may have changed, so the reset happens even without new items; items
    // waiting for a batch appear with it. The widths can be set only once the header has its
    // sections, and the selection lost in the reset is restored after that.
    m_listModel->publish(true);
    applyColumnWidths();
    restoreListSelection();
    --m_quiet;
    return true;
}

void Explorer::ClearColumnSet()
{
    SetColumnSet(QString(), {});
}

QString Explorer::ColumnSet() const { return m_columnSet; }
int Explorer::ColumnCount() const { return int(m_columns.size()); }

Explorer::Column Explorer::ColumnAt(int col) const
{
    // Columns count from 1 and header sections from 0, so column 3 is section 2. A number outside
    // the set gives a default Column.
    if (col < 1 || col > m_columns.size())
        return {};
    Column c = m_columns.at(col - 1);
    const int designed = c.width > 0 ? c.width : kDefaultColumnTwips;
    const int shown = m_details->header()->sectionSize(col - 1);
    // The designed width while the view shows it (its pixels lose the exact twips).
    c.width = shown == widgets::TwipsToPixels(designed) ? designed : int(widgets::PixelsToTwips(shown));
    return c;
}

void Explorer::applyColumnWidths()
{
    QHeaderView* header = m_details->header();
    for (int i = 0; i < m_columns.size(); ++i) {
        const int twips = m_columns.at(i).width > 0 ? m_columns.at(i).width : kDefaultColumnTwips;
        header->resizeSection(i, widgets::TwipsToPixels(twips));
    }
    // Without a column set the details view shows its one fallback column and no header.
    header->setVisible(!m_columns.isEmpty());
}

qint32 Explorer::AddItem(const QString& key, const QString& text, const QString& largeIcon,
                         const QString& smallIcon, const QStringList& columns)
{
    if (!key.isEmpty() && m_listModel->keys.contains(key))
        return 0;
    const qint32 item = m_listModel->add(ListModel::Item{key, text, largeIcon, smallIcon, columns}, m_batch > 0);
    if (!key.isEmpty())
        m_listModel->keys.insert(key, item);
    return item;
}

void Explorer::ClearItems()
{
    ++m_quiet;
    m_listModel->clear();
    m_selectedItem = 0;
    --m_quiet;
}

qint32 Explorer::ItemCount() const { return qint32(m_listModel->items.size()); }
qint32 Explorer::FindItem(const QString& key) const { return key.isEmpty() ? 0 : m_listModel->keys.value(key, 0); }

QString Explorer::ItemKey(qint32 item) const
{
    return m_listModel->has(item) ? m_listModel->items[size_t(item - 1)].key : QString();
}

QString Explorer::ItemText(qint32 item) const
{
    return m_listModel->has(item) ? m_listModel->items[size_t(item - 1)].text : QString();
}

QString Explorer::ItemColumnText(qint32 item, int col) const
{
    if (!m_listModel->has(item) || col < 1)
        return {};
    const ListModel::Item& it = m_listModel->items[size_t(item - 1)];
    // Counts from 1, unlike the model's data(): column 1 is the text and column 4 reads
    // columns[2].
    return col == 1 ? it.text : it.columns.value(col - 2);
}

qint32 Explorer::SelectedItem() const { return m_selectedItem; }

void Explorer::SetSelectedItem(qint32 item)
{
    selectItemQuietly(m_listModel->has(item) ? item : 0);
}

void Explorer::selectItemQuietly(qint32 item)
{
    ++m_quiet;
    // The Rows flag below selects the item's cells in all columns, as the details view selects by
    // row. An item not shown yet is only remembered and gets selected when its batch ends.
    const QModelIndex i = m_listModel->indexOf(item);
    if (i.isValid())
        m_icons->selectionModel()->setCurrentIndex(
            i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (item == 0)
        m_icons->selectionModel()->clear();
    m_selectedItem = item;
    --m_quiet;
}

void Explorer::EnsureItemVisible(qint32 item)
{
    // Scrolls the view of the present mode only. An item waiting for its batch has no index, and
    // nothing happens.
    const QModelIndex i = m_listModel->indexOf(item);
    if (i.isValid())
        ListView()->scrollTo(i);
}

void Explorer::SetListViewMode(View view)
{
    if (view == m_view)
        return;
    m_view = view;
    applyViewMode();
}

void Explorer::applyViewMode()
{
    // When a widget from ShowInListPlace() is in front, the mode changes behind it; ShowList()
    // then brings up the right view.
    const bool onList = IsListShown();
    switch (m_view) {
    case View::LargeIcons:
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setIconSize(QSize(32, 32));
        m_icons->setGridSize(QSize(widgets::TwipsToPixels(1200), widgets::TwipsToPixels(1000)));
        m_icons->setWordWrap(true);
        m_icons->setUniformItemSizes(true);
        break;
    case View::SmallIcons:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setWrapping(true);
        m_icons->setIconSize(QSize(16, 16));
        // 300 twips are 20 pixels at 96 dots per inch, enough for the 16-pixel picture. The model
        // hands this same size back as each item's size hint.
        m_icons->setGridSize(QSize(widgets::TwipsToPixels(2200), widgets::TwipsToPixels(300)));
        m_icons->setWordWrap(false);
        m_icons->setUniformItemSizes(true);
        break;
    case View::List:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::TopToBottom);
        m_icons->setWrapping(true);
        m_icons->setIconSize(QSize(16, 16));
        // An empty size turns the grid off, so items may differ in width; uniform sizes must go
        // off with it.
        m_icons->setGridSize(QSize());
        m_icons->setWordWrap(false);
        m_icons->setUniformItemSizes(false);
        break;
    case View::Details:
        break;
    }
    // The setters above reset the view's own settings; the explorer's stay.
    keepIconsStatic();
    m_icons->setResizeMode(QListView::Adjust);
    // The model picks the large or small picture by m_view, so the views have to ask for it again.
    m_listModel->iconsChanged();
    if (onList)
        m_listStack->setCurrentWidget(ListView());
}

void Explorer::keepIconsStatic()
{
    // A static list view also stops dragging and takes no drops on its
    // items; here both stay as the explorer's rules have them.
    m_icons->setMovement(QListView::Static);
    m_icons->setDragEnabled(m_dragEnabled[int(Pane::List)]);
    m_icons->viewport()->setAcceptDrops(true);
}

QAbstractItemView* Explorer::ListView() const
{
    return m_view == View::Details ? static_cast<QAbstractItemView*>(m_details) : m_icons;
}

void Explorer::ShowInListPlace(QWidget* widget)
{
    if (!widget)
        return;
    // A widget is added only once and stays in the stack when the list returns. The stack becomes
    // its parent and thereby its owner.
    if (m_listStack->indexOf(widget) < 0)
        m_listStack->addWidget(widget);
    m_listStack->setCurrentWidget(widget);
}

void Explorer::ShowList()
{
    m_listStack->setCurrentWidget(ListView());
}

bool Explorer::IsListShown() const
{
    QWidget* current = m_listStack->currentWidget();
    // Tests for both views and not for ListView(): during SetListViewMode() m_view is already new
    // while the stack still shows the old view.
    return current == m_icons || current == m_details;
}

void Explorer::SetListPaneVisible(bool visible)
{
    m_listPane->setVisible(visible);
}

// --- titles ------------------------------------------------------------------------------

void Explorer::SetTitlesVisible(bool visible)
{
    m_treeTitle->setVisible(visible);
    m_listTitle->setVisible(visible);
}

QLabel* Explorer::Title(Pane pane) const
{
    return pane == Pane::Tree ? m_treeTitle : m_listTitle;
}

// --- the splitter ------------------------------------------------------------------------

void Explorer::SetSplitterLimits(int treeMinimum, int listMinimum)
{
    // Negative limits count as 0. The position is marked pending again because it may now break a
    // limit.
    m_treeMinimum = qMax(0, treeMinimum);
    m_listMinimum = qMax(0, listMinimum);
    m_treePane->setMinimumWidth(widgets::TwipsToPixels(m_treeMinimum));
    m_listPane->setMinimumWidth(widgets::TwipsToPixels(m_listMinimum));
    m_splitterPending = true;
    applySplitter();
}

void Explorer::SetSplitterPosition(int twips)
{
    m_splitterTwips = twips;
    m_splitterPending = true;
    applySplitter();
}

int Explorer::SplitterPosition() const
{
    const QList<int> sizes = m_splitter->sizes();
    // Until a position is applied the panes' widths do not reflect it, so the one asked for is
    // returned. Afterwards the exact twips are returned as long as the pixels match, so reading
    // and setting again does not drift by rounding.
    if (m_splitterPending || sizes.isEmpty())
        return m_splitterTwips;
    const int shown = sizes.first();
    return shown == widgets::TwipsToPixels(m_splitterTwips) ? m_splitterTwips : int(widgets::PixelsToTwips(shown));
}

void Explorer::applySplitter()
{
    // The handle takes its share first: a splitter 805 wide with a handle of 5 leaves 800, and x =
    // 200 gives panes of 200 and 600.
    const int total = m_splitter->width() - m_splitter->handleWidth();
    if (!m_splitterPending || !isVisible() || total <= 0)
        return;   // applied when the explorer is shown
    m_splitterPending = false;
    int x = widgets::ClampSplitter(widgets::TwipsToPixels(m_splitterTwips), total,
                                   widgets::TwipsToPixels(m_treeMinimum), widgets::TwipsToPixels(m_listMinimum));
    if (x < 0)
        x = 0;
    // The position the panes took is the position from now on.
    if (x != widgets::TwipsToPixels(m_splitterTwips))
        m_splitterTwips = int(widgets::PixelsToTwips(x));
    m_splitter->setSizes({x, total - x});
}

void Explorer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applySplitter();
}

void Explorer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Acts only while a position is still pending, as when the splitter had no width on show.
    // Later changes of size are shared out by the splitter's stretch factors.
    applySplitter();
}

// --- dragging ----------------------------------------------------------------------------

void Explorer::SetDragEnabled(Pane from, bool enabled)
{
    // Kept as well as passed to the views, because keepIconsStatic() puts the icon view's setting
    // back from it after a change of mode.
    m_dragEnabled[int(from)] = enabled;
    if (from == Pane::Tree) {
        m_tree->setDragEnabled(enabled);
    } else {
        m_icons->setDragEnabled(enabled);
        m_details->setDragEnabled(enabled);
    }
}

void Explorer::SetDropCheck(DropCheck check)
{
    m_dropCheck = std::move(check);
}

bool Explorer::acceptsDrop(Pane from, qint32 source, Pane to, qint32 target) const
{
    // Without a check set, every drop is refused.
    return m_dropCheck && m_dropCheck(from, source, to, target);
}

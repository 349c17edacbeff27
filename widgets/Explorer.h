#pragma once
// The explorer: a tree of nodes on the left beside a list of items on the
// right, with a splitter between them and an optional title over each pane.
//
// NODES are numbered from 1 in the order they were added (0 = no node); a
// number names the same node until the tree is cleared. Each node has a
// text, an image key, a tag (any value the owner keeps with it) and an
// optional key, unique in the tree. Children keep the order they were added
// in: the tree never sorts.
//
// ITEMS of the list are numbered from 1 in the order they were added (0 =
// no item) until the list is cleared. Each has a key (optional, unique in
// the list), a text, a large and a small icon key and the texts of its
// further columns. The list shows them in one of four views: large icons,
// small icons, list, or details with a header of columns. The columns come
// as a named set (captions, widths in twips, alignment): setting the set the
// list shows already changes nothing, so the widths the user gave them
// stay. Clicking a heading sorts nothing; it raises ColumnClick.
//
// IMAGES are kept by key in three lists: the tree's images, the large icons
// and the small icons. A key that is not in its list shows no image.
//
// FILLING many nodes or items: between BeginUpdate and EndUpdate (nestable)
// additions only go into the model; the views take them in one step at the
// outer EndUpdate, so 20,000 nodes or items fill in a fraction of a second.
// Expanded nodes and the selection are kept through it.
//
// SIGNALS come from the user only (a mouse click, a key); what the owner
// sets by code raises nothing:
// - NodeClick(node): a left press on a node, or a key that moves the
//   current node (arrows, Home, End, Page Up/Down, typing its first letters);
// - NodeDoubleClick(node): a double click on a node, or Enter on it;
// - NodeExpanded / NodeCollapsed(node): by its plus sign, a double click,
//   the Left, Right, "+", "-" and "*" keys;
// - ItemClick(item), ItemDoubleClick(item): the same for the list's items;
// - Pressed(pane, button): any mouse press in a pane, on an item or not,
//   before the click signals;
// - ContextMenu(pane, globalPos): the right button (which leaves the
//   selection as it was) or the keyboard's menu key;
// - SplitterMoved(twips): the user moved the splitter to that position.
//
// DRAGGING: a list item or a tree node is dragged with the left button (when
// dragging is enabled for its pane) onto a tree node or a list item. While
// the pointer moves, and again at the drop, the owner's drop check tells
// whether that target takes that source; a target it refuses shows the
// no-drop pointer and takes nothing. An accepted drop raises Dropped. Without
// a check every drop is refused. Nothing is moved by the control itself.
//
// KEYBOARD: the tree and the list take the focus in turn with Tab; in the
// tree Left goes to the parent or collapses, Right expands or goes to the
// first child; Escape ends a drag.

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>

class QAbstractItemView;
class QLabel;
class QListView;
class QSplitter;
class QStackedWidget;
class QTreeView;

namespace explorer_detail {
class TreeModel;
class ListModel;
class PaneEvents;
} // namespace explorer_detail

class Explorer : public QWidget {
    Q_OBJECT
public:
    enum class Pane { Tree, List };
    Q_ENUM(Pane)
    // The list's views, numbered as they are stored (0 to 3).
    enum class View { LargeIcons = 0, SmallIcons = 1, List = 2, Details = 3 };
    Q_ENUM(View)
    enum class ImageList { Tree, LargeIcons, SmallIcons };

    struct Column {
        QString caption;
        int width = 0;   // twips; 0 = the default width, 1440 twips
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    // Tells whether `target` (a node of the tree or an item of the list; 0
    // for the empty space of the pane) takes what is dragged from `from`.
    using DropCheck = std::function<bool(Pane from, qint32 source, Pane to, qint32 target)>;

    explicit Explorer(QWidget* parent = nullptr);
    ~Explorer() override;

    // --- images -------------------------------------------------------------------------
    void SetImage(ImageList list, const QString& key, const QIcon& icon);

    // --- batches ------------------------------------------------------------------------
    void BeginUpdate();
    void EndUpdate();

    // --- the tree -----------------------------------------------------------------------
    // Adds a node as the last child of `parent` (0: at the top level). Fails
    // (0) for a parent that is not there or a key already in use.
    qint32 AddNode(qint32 parent, const QString& key, const QString& text, const QString& image = {},
                   const QVariant& tag = {});
    // Removes every node.
    void ClearTree();
    qint32 NodeCount() const;
    bool HasNode(qint32 node) const;
    qint32 FindNode(const QString& key) const;   // 0 when no node has the key
    qint32 NodeParent(qint32 node) const;        // 0 at the top level
    QList<qint32> NodeChildren(qint32 node) const;   // 0: the top-level nodes
    QString NodeKey(qint32 node) const;
    QString NodeText(qint32 node) const;
    void SetNodeText(qint32 node, const QString& text);
    QString NodeImage(qint32 node) const;
    void SetNodeImage(qint32 node, const QString& image);
    QVariant NodeTag(qint32 node) const;
    void SetNodeTag(qint32 node, const QVariant& tag);
    bool IsExpanded(qint32 node) const;
    void SetExpanded(qint32 node, bool expanded);   // raises nothing
    // The selected node; 0 when none.
    qint32 SelectedNode() const;
    void SetSelectedNode(qint32 node);   // raises nothing; 0 clears
    // Expands the node's ancestors and scrolls the tree to it.
    void EnsureNodeVisible(qint32 node);

    // --- the list -----------------------------------------------------------------------
    // Shows the column set `name` in the details view: when the list shows
    // that set already nothing changes and false is returned; otherwise the
    // columns are replaced (widths back to theirs) and true is returned.
    bool SetColumnSet(const QString& name, const QList<Column>& columns);
    // Removes the columns and forgets the set, so the next SetColumnSet rebuilds.
    void ClearColumnSet();
    QString ColumnSet() const;
    int ColumnCount() const;
    Column ColumnAt(int col) const;   // 1-based; the width as the view shows it now
    // Adds an item at the end; `columns` are the texts of the columns after
    // the first (which shows `text`). Fails (0) for a key already in use.
    qint32 AddItem(const QString& key, const QString& text, const QString& largeIcon = {},
                   const QString& smallIcon = {}, const QStringList& columns = {});
    void ClearItems();
    qint32 ItemCount() const;
    qint32 FindItem(const QString& key) const;   // 0 when no item has the key
    QString ItemKey(qint32 item) const;
    QString ItemText(qint32 item) const;
    // The text of column `col` (1 = the item's text); empty outside.
    QString ItemColumnText(qint32 item, int col) const;
    qint32 SelectedItem() const;   // 0 when none
    void SetSelectedItem(qint32 item);   // raises nothing; 0 clears
    void EnsureItemVisible(qint32 item);
    View ListViewMode() const { return m_view; }
    void SetListViewMode(View view);

    // Shows `widget` in the list's place (the list keeps its items), or the
    // list again. The widget becomes a child of the explorer.
    void ShowInListPlace(QWidget* widget);
    void ShowList();
    bool IsListShown() const;
    // Hides the list's pane (and the splitter) for a tree alone, or shows it again.
    void SetListPaneVisible(bool visible);

    // --- titles -------------------------------------------------------------------------
    // The strip over the panes, hidden until shown; each label follows its pane.
    void SetTitlesVisible(bool visible);
    QLabel* Title(Pane pane) const;

    // --- the splitter (twips) -----------------------------------------------------------
    // The narrowest the tree and the list may be made by the splitter (1500 each to begin with).
    void SetSplitterLimits(int treeMinimum, int listMinimum);
    // The tree's width. A position below the tree's minimum is raised to it;
    // then one that leaves the list less than its minimum is lowered.
    void SetSplitterPosition(int twips);
    int SplitterPosition() const;

    // --- dragging -----------------------------------------------------------------------
    void SetDragEnabled(Pane from, bool enabled);
    bool DragEnabled(Pane from) const { return m_dragEnabled[int(from)]; }
    void SetDropCheck(DropCheck check);

    // --- the views, for tests and for focus ---------------------------------------------
    QTreeView* TreeView() const { return m_tree; }
    // The view that shows the list now (the icon view, or the details view).
    QAbstractItemView* ListView() const;
    QSplitter* Splitter() const { return m_splitter; }

Q_SIGNALS:
    void NodeClick(qint32 node);
    void NodeDoubleClick(qint32 node);
    void NodeExpanded(qint32 node);
    void NodeCollapsed(qint32 node);
    void ItemClick(qint32 item);
    void ItemDoubleClick(qint32 item);
    void ColumnClick(int col);
    void Pressed(Explorer::Pane pane, Qt::MouseButton button);
    void ContextMenu(Explorer::Pane pane, const QPoint& globalPos);
    void Dropped(Explorer::Pane from, qint32 source, Explorer::Pane to, qint32 target);
    void SplitterMoved(int twips);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class explorer_detail::TreeModel;
    friend class explorer_detail::ListModel;
    friend class explorer_detail::PaneEvents;

    QIcon image(ImageList list, const QString& key) const { return m_images[int(list)].value(key); }
    bool acceptsDrop(Pane from, qint32 source, Pane to, qint32 target) const;
    void applySplitter();
    void applyColumnWidths();
    void applyViewMode();
    void keepIconsStatic();
    void restoreTreeState();
    void restoreListSelection();
    void selectNodeQuietly(qint32 node);
    void selectItemQuietly(qint32 item);

    explorer_detail::TreeModel* m_treeModel = nullptr;
    explorer_detail::ListModel* m_listModel = nullptr;
    QTreeView* m_tree = nullptr;
    QListView* m_icons = nullptr;
    QTreeView* m_details = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_treePane = nullptr;
    QWidget* m_listPane = nullptr;
    QLabel* m_treeTitle = nullptr;
    QLabel* m_listTitle = nullptr;
    View m_view = View::LargeIcons;
    QString m_columnSet;
    QList<Column> m_columns;
    int m_batch = 0;
    int m_treeMinimum = 1500;
    int m_listMinimum = 1500;
    int m_splitterTwips = 2200;
    bool m_splitterPending = true;   // the position waits for the explorer to be shown
    bool m_dragEnabled[2] = {false, false};
    int m_quiet = 0;        // > 0 while the control itself moves the selection or expands
    bool m_mousePress = false;   // a mouse press is being handled by a view
    qint32 m_selectedNode = 0;
    qint32 m_selectedItem = 0;
    QHash<QString, QIcon> m_images[3];
    DropCheck m_dropCheck;
};

#pragma once
// ResultGrid: the unbound result list of the search window (`spdResults`).
// The grid holds no data of its own: it knows how many items there are and
// asks its row source for an item's values and style key when it draws it.
//
// ITEMS AND VIEW ROWS. Items are numbered 1..ItemCount() as the owner's table
// numbers them. The grid shows each item in one view row, 1..RowCount(); the
// view row of an item and the item of a view row are mapped both ways
// (RowIndex, ViewRowOf), so an order of the rows other than the items' own
// changes nothing for the owner. Selection and the current row are kept as
// items.
//
// ITEM COUNT. SetItemCount(n) with more items than before appends view rows
// for the new items. The view learns of them in batches: the first rows of an
// empty grid at the next turn of the event loop, later ones at most every
// tenth of a second (and whenever the owner asks the grid anything), so a
// fetch that sets the count after every row and yields often repaints a few
// times a second, not at every yield. A smaller count drops the highest items.
//
// COLUMNS are numbered from 1: a caption, a key, a width in twips (0 = the
// default; shown never narrower than the caption needs), an alignment and a
// sort kind that says how the column's texts compare (text, number, date,
// time).
//
// STYLES are named by text and carry a back and a fore colour; a row takes the
// style its row source names. A name without a style keeps the grid's colours.
//
// SELECTION. Several rows may be selected; SelectedItems() gives them in the
// order the user selected them. CurrentItem() is the item of the current row.
//
// SORTING AND GROUPING. Sort keys order the rows by columns (1 ascending,
// -1 descending), each column compared by its sort kind; groups come before
// the sort keys and put a header row (the column's caption, the shared value
// and the count) before each run of rows with one value. Header rows are not
// items: RowIndex gives 0 for them, and they cannot be selected. Above the
// rows, the group-by area shows the groups; a column header dragged there
// groups by that column, a click on a group there raises GroupHeaderClick,
// its close button removes the group. Items added while the grid is sorted or
// grouped are put in place at the next turn of the event loop.
//
// DELETION. With AllowDelete on, the Delete key removes the selected rows;
// DeleteItem removes one item. Either way the grid drops the item's row, moves
// the later items down by one and raises UnboundDelete(item) once per item, so
// that the owner removes the row from its table.

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QTableView;
class ResultGridModel;

class ResultGrid : public QWidget {
    Q_OBJECT
public:
    enum class SortKind { Text, Number, Date, Time };

    struct Column {
        QString caption;
        QString key;
        int width = 0;  // twips; 0 = default
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        SortKind sortKind = SortKind::Text;
        int sortOrder = 0;  // 0 none, 1 ascending, -1 descending (kept for the owner)
    };

    // What the row source hands back for one item: one text per column (by
    // column number: values[0] is column 1) and the name of the row's style.
    struct RowData {
        QStringList values;
        QString styleKey;
    };
    // Returns false for an item the source does not have (drawn empty).
    using RowSource = std::function<bool(qint32 item, RowData& row)>;

    struct Style {
        QColor back;
        QColor fore;
    };

    static constexpr int kDefaultWidthTwips = 1500;

    explicit ResultGrid(QWidget* parent = nullptr);
    ~ResultGrid() override;

    QTableView* view() const { return m_view; }

    // --- items ------------------------------------------------------------
    void SetRowSource(RowSource source);
    void SetItemCount(qint32 count);
    qint32 ItemCount() const;
    // View rows (equal to the item count once pending inserts are shown).
    qint32 RowCount() const;
    // The item shown in view row `row` (1-based); 0 outside.
    qint32 RowIndex(qint32 row) const;
    // The view row of `item`; 0 when not shown.
    qint32 ViewRowOf(qint32 item) const;
    // Forgets what was read and redraws every row (after the owner changed
    // its table).
    void Refetch();
    // The same for one item.
    void RefetchItem(qint32 item);
    // Removes one item (see DELETION); false for an item outside.
    bool DeleteItem(qint32 item);
    // Removes the current row's item.
    bool DeleteCurrentRow();
    void SetAllowDelete(bool allow) { m_allowDelete = allow; }
    bool AllowDelete() const { return m_allowDelete; }
    // Shows every pending insert now.
    void FlushInserts() const;

    // --- columns ----------------------------------------------------------
    void ClearColumns();
    // Adds a column at the end; returns its number.
    int AddColumn(const Column& column);
    int ColumnCount() const;
    // Column `col` (1-based); an empty column outside.
    Column ColumnAt(int col) const;
    // The column numbered by its key; 0 when none.
    int ColumnByKey(const QString& key) const;
    // Width in twips, as the view shows it now.
    int ColumnWidth(int col) const;
    void SetColumnWidth(int col, int twips);
    void SetColumnSortOrder(int col, int order);
    // The shown text of a cell (view row, column), read from the row source.
    QString CellText(qint32 row, int col) const;
    // The style name of a view row.
    QString RowStyleKey(qint32 row) const;

    // --- sorting and grouping -------------------------------------------------
    // Adds a sort key after the present ones (a key on the same column is
    // replaced) and sets the column's sort order.
    void AddSortKey(int col, int order);
    // Removes every sort key; every column's sort order becomes 0.
    void ClearSortKeys();
    int SortKeyCount() const { return int(m_sortKeys.size()); }
    int SortKeyColumn(int n) const;   // 0 outside 1..SortKeyCount()
    int SortKeyOrder(int n) const;
    // Adds a group on a column after the present ones; a column already
    // grouped or outside the columns is ignored.
    void AddGroup(int col, int order);
    void RemoveGroup(int n);
    void ClearGroups();
    int GroupCount() const { return int(m_groupKeys.size()); }
    int GroupColumn(int n) const;     // 0 outside 1..GroupCount()
    int GroupOrder(int n) const;      // 1 or -1; 0 outside
    void SetGroupOrder(int n, int order);
    // Header rows of the view (groups shown): the text of view row `row`, empty for an item's row.
    QString GroupHeaderText(qint32 row) const;
    // The group-by area above the rows.
    QWidget* GroupArea() const { return m_groupArea; }
    // What a column header dropped on the group-by area does (also for tests).
    void DropColumnOnGroupArea(int col);

    // --- styles -----------------------------------------------------------
    void SetStyle(const QString& key, const QColor& back, const QColor& fore);
    void RemoveStyle(const QString& key);
    void ClearStyles();
    bool HasStyle(const QString& key) const { return m_styles.contains(key); }
    Style StyleOf(const QString& key) const { return m_styles.value(key); }
    QStringList StyleKeys() const { return m_styles.keys(); }

    // --- selection and current row ---------------------------------------
    QList<qint32> SelectedItems() const;
    qint32 SelectedCount() const;
    // Selects `item` (adding to the selection when `add`), making it current.
    void SelectItem(qint32 item, bool add = false);
    void ClearSelection();
    qint32 CurrentItem() const;
    void SetCurrentItem(qint32 item);

Q_SIGNALS:
    void SelectionChange();
    // A double click on a row (item 0 on empty space).
    void DblClick(qint32 item);
    // A mouse button released over the rows (Qt button code as an int).
    void MouseUp(int button, const QPoint& globalPos);
    void MouseMove();
    void ColumnHeaderClick(int col);
    // A click on a group in the group-by area (1-based group number).
    void GroupHeaderClick(int group);
    void UnboundDelete(qint32 item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ResultGridModel;
    void onSelectionChanged();
    void applyColumnWidths();
    // The shown width of a column (index from 0), in pixels.
    int widthPixels(int index) const;
    // Puts the rows in the order of the groups and sort keys (and back in
    // item order without them), keeping the selection and the current item.
    void arrange();
    void scheduleArrange();
    bool ordered() const { return !m_sortKeys.isEmpty() || !m_groupKeys.isEmpty(); }
    void showGroupArea();
    bool startHeaderDrag(QEvent* event);

    struct OrderKey {
        int col = 0;
        int order = 1;
    };
    QList<OrderKey> m_sortKeys;
    QList<OrderKey> m_groupKeys;
    QWidget* m_groupArea = nullptr;
    QPoint m_headerPress;
    int m_headerPressSection = -1;
    bool m_arranging = false;
    bool m_arrangePending = false;
    QElapsedTimer m_sinceArrange;  // since the last arrangement ended
    qint64 m_arrangeMs = 0;        // how long it took

    QTableView* m_view = nullptr;
    ResultGridModel* m_model = nullptr;
    QList<Column> m_columns;
    QHash<QString, Style> m_styles;
    QList<qint32> m_selectionOrder;
    bool m_allowDelete = false;
};

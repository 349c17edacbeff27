/*
 * Shows a table of items, which their owner numbers from 1, in a QTableView and reads the rows
 * through a callback as they are needed. View rows and items are separate numberings:
 * ResultGridModel holds the map between them, so sorting and grouping replace the map and leave
 * the owner's data alone. New items are inserted in batches, and changed sort keys or groups
 * schedule a rearrangement; methods that read rows go through FlushInserts, which brings both up
 * to date. ResultGrid counts rows, items, columns and groups from 1, with 0 for none, while Qt's
 * indexes count from 0. An arrangement resets the model, so the selection is remembered as item
 * numbers and put back.
 */
#include "widgets/ResultGrid.h"

#include "widgets/ResultGridLayout.h"
#include "widgets/Twips.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QVector>

// The model behind the view. A positive entry of m_map is an item; entries from -1 downwards stand
// for group header rows. A change of m_map has to lie between Qt's begin and end calls, with
// m_rowOfItem brought into step before the end call, because the view may ask for rows as soon as
// that call is made.
class ResultGridModel : public QAbstractTableModel {
public:
    // While items keep arriving, the timer inserts them at most about ten times a second.
    static constexpr int kBatchMs = 100;

    explicit ResultGridModel(ResultGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_map.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_grid->m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_map.size())
            return {};
        const int col = index.column();
        // Header rows branch off here, so that rowData below is asked for real items only.
        if (m_map.at(index.row()) <= 0)
            return headerRowData(m_map.at(index.row()), col, role);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: {
            // A row may hold fewer values than there are columns; the cells beyond them show as
            // empty.
            const ResultGrid::RowData& r = rowData(m_map.at(index.row()));
            return col < r.values.size() ? r.values.at(col) : QString();
        }
        case Qt::TextAlignmentRole:
            return col < m_grid->m_columns.size() ? QVariant(m_grid->m_columns.at(col).alignment) : QVariant();
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            const ResultGrid::RowData& r = rowData(m_map.at(index.row()));
            // The style is looked up by key at each painting, so a changed style needs only a
            // repaint. A key without a style, or an invalid colour, leaves the cell to the view's
            // own colours.
            const auto it = m_grid->m_styles.constFind(r.styleKey);
            if (r.styleKey.isEmpty() || it == m_grid->m_styles.constEnd())
                return {};
            const QColor c = role == Qt::BackgroundRole ? it->back : it->fore;
            return c.isValid() ? QVariant(c) : QVariant();
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_grid->m_columns.size())
            return m_grid->m_columns.at(section).caption;
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Header rows of groups are shown, not selected.
        if (index.row() < m_map.size() && m_map.at(index.row()) <= 0)
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    // The text of a group's header row: its column's caption, the value and
    // the number of rows, indented by its level.
    QString headerText(qint32 entry) const
    {
        // Entry -1 is header 0 and entry -3 is header 2. Entry 0 would give -1, which the range
        // check answers with an empty text.
        const qsizetype h = -qsizetype(entry) - 1;
        if (h < 0 || h >= m_headers.size())
            return QString();
        const ResultGridLayout::Header& header = m_headers.at(h);
        const QString caption = m_grid->ColumnAt(header.col).caption;
        // At level 1, caption "City", value "Rome" and 3 rows give "City: Rome (3)" after four
        // spaces.
        return QString(header.level * 4, QLatin1Char(' ')) + caption + QStringLiteral(": ") + header.value
               + QStringLiteral(" (") + QString::number(header.count) + QLatin1Char(')');
    }

    QVariant headerRowData(qint32 entry, int col, int role) const
    {
        switch (role) {
        case Qt::DisplayRole:
            // The text sits in the first cell only, because arrange() spans that cell over all
            // columns.
            return col == 0 ? QVariant(headerText(entry)) : QVariant();
        case Qt::FontRole: {
            QFont f = m_grid->font();
            f.setBold(true);
            return f;
        }
        case Qt::BackgroundRole:
            return m_grid->palette().color(QPalette::AlternateBase);
        default:
            return {};
        }
    }

    // Shows a new order of the rows in one reset.
    void setArrangement(ResultGridLayout::Arrangement a)
    {
        // Map, headers and inverse change together inside the reset; a header entry in the new map
        // would point into the wrong list if the old headers were still in place.
        beginResetModel();
        m_map = std::move(a.rows);
        m_headers = std::move(a.headers);
        m_cache.clear();
        rebuildInverse();
        endResetModel();
    }

    // The row of one item, read once and kept until the owner changes its table.
    const ResultGrid::RowData& rowData(qint32 item) const
    {
        auto it = m_cache.find(item);
        if (it != m_cache.end())
            return *it;
        // The cache is emptied as a whole once it has passed 4096 rows, and the rows still in view
        // are simply read again. This ends the life of references handed out earlier, so a caller
        // must finish with one row before asking for the next.
        if (m_cache.size() > 4096)
            m_cache.clear();
        ResultGrid::RowData row;
        // A failed read drops whatever was half filled in and is cached as an empty row, so the
        // source is not asked again until the cache is cleared or the item is refetched.
        if (!m_source || !m_source(item, row))
            row = {};
        return *m_cache.insert(item, row);
    }

    // Growing only records the count and starts one timer; m_flushPending holds back further ones.
    // From 0, a count of 50 is shown at the next turn of the event loop; counts of 80 and then 120
    // within the following 100 ms arrive as one insert of 70 rows. A negative count is taken as 0.
    void setItemCount(qint32 count)
    {
        count = qMax(0, count);
        if (count >= m_shownItems) {
            m_items = count;
            if (m_items > m_shownItems && !m_flushPending) {
                // The first rows show at once; later ones gather for a
                // moment, so that a long fetch repaints a few times a second.
                m_flushPending = true;
                QTimer::singleShot(m_shownItems == 0 ? 0 : kBatchMs, this, [this]() { flush(); });
            }
            return;
        }
        // Fewer items: the highest ones go.
        flush();
        beginResetModel();
        QVector<qint32> kept;
        kept.reserve(count);
        // The kept items stay in their present order. Header rows go as well, since their counts
        // no longer hold; an ordered grid gets them back from the arrangement scheduled below.
        for (qint32 item : std::as_const(m_map))
            if (item > 0 && item <= count)
                kept.append(item);
        m_map = std::move(kept);
        m_headers.clear();
        // Both counts are set before rebuildInverse(), which sizes m_rowOfItem by m_shownItems.
        m_items = m_shownItems = count;
        m_cache.clear();
        rebuildInverse();
        endResetModel();
        if (m_grid->ordered())
            m_grid->scheduleArrange();
    }

    // Gives rows to the items that wait between m_shownItems and m_items. A reader may have done
    // this before the timer fires; the timer then finds nothing to insert.
    void flush()
    {
        m_flushPending = false;
        if (m_items <= m_shownItems)
            return;
        // Qt wants the first and last new row. With 100 rows for 100 items and a new count of 250,
        // these are rows 100 to 249, and item 101 goes to row 100.
        const int first = int(m_map.size());
        beginInsertRows({}, first, first + (m_items - m_shownItems) - 1);
        m_map.reserve(m_items);
        m_rowOfItem.resize(m_items + 1);
        for (qint32 item = m_shownItems + 1; item <= m_items; ++item) {
            m_rowOfItem[item] = qint32(m_map.size());
            m_map.append(item);
        }
        m_shownItems = m_items;
        endInsertRows();
        // New items go in place among sorted or grouped rows at the next turn.
        if (m_grid->ordered())
            m_grid->scheduleArrange();
    }

    bool removeItem(qint32 item)
    {
        // Waiting items get their rows first, so that the item can be found and both counts can go
        // down together.
        flush();
        if (item < 1 || item > m_shownItems)
            return false;
        const int row = m_rowOfItem.value(item, -1);
        if (row < 0)
            return false;
        beginRemoveRows({}, row, row);
        m_map.remove(row);
        // Items are numbered without gaps, so the ones above move down: when item 5 of 8 goes, 6,
        // 7 and 8 become 5, 6 and 7. Header entries are not positive and stay as they are.
        for (qint32& i : m_map)
            if (i > item)
                --i;
        --m_items;
        --m_shownItems;
        // The cache is keyed by item number, and the numbers above the removed item now mean other
        // rows.
        m_cache.clear();
        rebuildInverse();
        endRemoveRows();
        if (!m_headers.isEmpty())
            m_grid->scheduleArrange();  // the groups' counts change
        return true;
    }

    // Has the view read the texts again; the order of the rows is not worked out anew.
    void refetch()
    {
        m_cache.clear();
        if (!m_map.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(int(m_map.size()) - 1, qMax(0, columnCount() - 1)));
    }

    void refetchItem(qint32 item)
    {
        m_cache.remove(item);
        const int row = viewRowOf(item);
        // Without columns there is no valid last cell to report, and an item without a row has
        // nothing to repaint.
        if (row >= 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    // Counts rows from 0, unlike ViewRowOf, and gives -1 for a number out of range or an item that
    // still waits for its flush.
    int viewRowOf(qint32 item) const
    {
        return item >= 1 && item < m_rowOfItem.size() && item <= m_shownItems ? m_rowOfItem.at(item) : -1;
    }

    void resetColumns(const std::function<void()>& change)
    {
        // The column list belongs to the grid but columnCount() reports it, so the change has to
        // run inside the reset.
        beginResetModel();
        change();
        m_cache.clear();
        endResetModel();
    }

    void rebuildInverse()
    {
        // Slot 0 stays -1, as items count from 1. The map -1, 2, 1 gives row 1 for item 2 and row
        // 2 for item 1. m_shownItems must already be up to date, or an item in the map could lie
        // past the end of the list.
        m_rowOfItem.fill(-1, m_shownItems + 1);
        for (int r = 0; r < m_map.size(); ++r)
            if (m_map.at(r) > 0)
                m_rowOfItem[m_map.at(r)] = r;
    }

    ResultGrid* m_grid;
    ResultGrid::RowSource m_source;
    QVector<qint32> m_map;        // view row -> item (<= 0: a group's header row)
    QVector<ResultGridLayout::Header> m_headers;
    QVector<qint32> m_rowOfItem;  // item -> view row (-1: none)
    qint32 m_items = 0;           // the owner's count
    // At most m_items; the difference is what the next flush inserts.
    qint32 m_shownItems = 0;      // items the view knows of
    bool m_flushPending = false;
    // Mutable because data() and rowData() are const and still fill it.
    mutable QHash<qint32, ResultGrid::RowData> m_cache;
};

namespace {

const QString kColumnMime = QStringLiteral("application/x-tavrin-resultgrid-column");

// The strip above the rows that takes dragged column headers and shows the
// groups, one button each (click: the group's header click; x: ungroup).
class GroupByArea : public QFrame {
public:
    explicit GroupByArea(QWidget* parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("resultGridGroupArea"));
        setAcceptDrops(true);
        setFrameShape(QFrame::StyledPanel);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->setSpacing(4);
    }
    // Gets the column number, counted from 1. Data that is no number arrives as 0, which AddGroup
    // ignores.
    std::function<void(int col)> onDrop;

protected:
    // Qt delivers a drop only where the drag was accepted, so a drag is accepted here by its
    // format, and other drags are turned away.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat(kColumnMime))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        if (!event->mimeData()->hasFormat(kColumnMime))
            return;
        event->acceptProposedAction();
        if (onDrop)
            onDrop(event->mimeData()->data(kColumnMime).toInt());
    }
};

} // namespace

ResultGrid::ResultGrid(QWidget* parent)
    : QWidget(parent)
{
    m_model = new ResultGridModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("resultGridView"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    // Mouse events of a scroll area go to its viewport while keys go to the view itself, hence
    // separate filters on both; the one on the header's viewport starts column drags.
    m_view->viewport()->installEventFilter(this);
    // Without tracking, moves would arrive only while a button is held down.
    m_view->viewport()->setMouseTracking(true);
    m_view->installEventFilter(this);
    auto* area = new GroupByArea(this);
    area->onDrop = [this](int col) { DropColumnOnGroupArea(col); };
    m_groupArea = area;
    m_view->horizontalHeader()->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupArea);
    layout->addWidget(m_view);
    showGroupArea();
    // These connections have to come after setModel, which gives the view the selection model they
    // listen to.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this]() { onSelectionChanged(); });
    // Moving the current row can leave the selection as it is, so it raises the signal on its own.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this]() { Q_EMIT SelectionChange(); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { Q_EMIT ColumnHeaderClick(section + 1); });
    // A double click on a group's header row reports item 0.
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT DblClick(RowIndex(index.row() + 1)); });
}

ResultGrid::~ResultGrid() = default;

void ResultGrid::SetRowSource(RowSource source)
{
    m_model->m_source = std::move(source);
    m_model->refetch();
}

void ResultGrid::SetItemCount(qint32 count)
{
    const qint32 before = m_model->m_shownItems;
    m_model->setItemCount(count);
    if (count < before) {
        // Items past the new count left the selection with their rows.
        m_selectionOrder.removeIf([count](qint32 item) { return item > count; });
    }
}

// The owner's count, including items that have no row yet; asking for it inserts nothing.
qint32 ResultGrid::ItemCount() const
{
    return m_model->m_items;
}

// Group header rows count too, so this can be more than ItemCount.
qint32 ResultGrid::RowCount() const
{
    FlushInserts();
    return qint32(m_model->m_map.size());
}

// With the map -1, 4, 2, row 1 is a header and gives 0, row 2 gives item 4, and ViewRowOf(4) leads
// back to 2. A row out of range gives 0 as well.
qint32 ResultGrid::RowIndex(qint32 row) const
{
    FlushInserts();
    return row >= 1 && row <= m_model->m_map.size() ? qMax<qint32>(0, m_model->m_map.at(row - 1)) : 0;
}

qint32 ResultGrid::ViewRowOf(qint32 item) const
{
    FlushInserts();
    return m_model->viewRowOf(item) + 1;
}

void ResultGrid::Refetch()
{
    m_model->refetch();
    m_view->viewport()->update();
}

void ResultGrid::RefetchItem(qint32 item)
{
    m_model->refetchItem(item);
}

// The selection list holds item numbers, so it is shifted the same way as the model's map. The
// signal comes last: it carries the number the item had, while the remaining items already have
// their new ones.
bool ResultGrid::DeleteItem(qint32 item)
{
    if (!m_model->removeItem(item))
        return false;
    m_selectionOrder.removeAll(item);
    for (qint32& i : m_selectionOrder)
        if (i > item)
            --i;
    Q_EMIT UnboundDelete(item);
    return true;
}

bool ResultGrid::DeleteCurrentRow()
{
    return DeleteItem(CurrentItem());
}

// Const because the getters call it, although it may insert and reorder rows. The test of
// m_arranging keeps a reader that is called from a signal during arrange() from starting a second
// arrangement inside the first.
void ResultGrid::FlushInserts() const
{
    m_model->flush();
    // A reader sees the rows in their order: a pending arrangement is made now.
    if (m_arrangePending && !m_arranging)
        const_cast<ResultGrid*>(this)->arrange();
}

// ordered() is asked before the keys are cleared, as afterwards there would be nothing left to
// tell that the rows stand in a special order.
void ResultGrid::ClearColumns()
{
    // Groups and sort keys name columns: they go with them.
    const bool wasOrdered = ordered();
    m_groupKeys.clear();
    m_sortKeys.clear();
    m_model->resetColumns([this]() { m_columns.clear(); });
    showGroupArea();
    if (wasOrdered)
        arrange();
}

// Returns the new column's number, counted from 1. The widths are applied after the reset, when
// the view has a section for the new column.
int ResultGrid::AddColumn(const Column& column)
{
    m_model->resetColumns([this, &column]() { m_columns.append(column); });
    applyColumnWidths();
    if (!m_groupKeys.isEmpty())
        scheduleArrange();  // the header rows span every column
    return int(m_columns.size());
}

int ResultGrid::ColumnCount() const
{
    return int(m_columns.size());
}

ResultGrid::Column ResultGrid::ColumnAt(int col) const
{
    return col >= 1 && col <= m_columns.size() ? m_columns.at(col - 1) : Column{};
}

int ResultGrid::ColumnByKey(const QString& key) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).key == key)
            return i + 1;
    return 0;
}

// Read from the view, so it includes a width the user has dragged and any widening done by
// widthPixels.
int ResultGrid::ColumnWidth(int col) const
{
    if (col < 1 || col > m_columns.size())
        return 0;
    return int(widgets::PixelsToTwips(m_view->columnWidth(col - 1)));
}

// The width is stored as asked for, but the view may show more when the heading needs it;
// ColumnWidth can therefore return a larger value than was set here.
void ResultGrid::SetColumnWidth(int col, int twips)
{
    if (col < 1 || col > m_columns.size())
        return;
    m_columns[col - 1].width = twips;
    m_view->setColumnWidth(col - 1, widthPixels(col - 1));
}

// Only stores the order with the column; it is AddSortKey that makes the rows sort by it.
void ResultGrid::SetColumnSortOrder(int col, int order)
{
    if (col >= 1 && col <= m_columns.size())
        m_columns[col - 1].sortOrder = order;
}

// An empty text stands for a header row, a row or column out of range, and a value the source did
// not deliver.
QString ResultGrid::CellText(qint32 row, int col) const
{
    const qint32 item = RowIndex(row);
    if (item == 0 || col < 1)
        return {};
    const RowData& r = m_model->rowData(item);
    return col - 1 < r.values.size() ? r.values.at(col - 1) : QString();
}

QString ResultGrid::RowStyleKey(qint32 row) const
{
    const qint32 item = RowIndex(row);
    return item == 0 ? QString() : m_model->rowData(item).styleKey;
}

void ResultGrid::SetStyle(const QString& key, const QColor& back, const QColor& fore)
{
    m_styles.insert(key, Style{back, fore});
    m_view->viewport()->update();
}

void ResultGrid::RemoveStyle(const QString& key)
{
    m_styles.remove(key);
    m_view->viewport()->update();
}

void ResultGrid::ClearStyles()
{
    m_styles.clear();
    m_view->viewport()->update();
}

// In the order the rows were selected, not in view order.
QList<qint32> ResultGrid::SelectedItems() const
{
    FlushInserts();
    return m_selectionOrder;
}

qint32 ResultGrid::SelectedCount() const
{
    return qint32(SelectedItems().size());
}

// Selects the whole row and makes it current. With `add` the present selection stays; otherwise it
// is replaced. An item without a row changes nothing.
void ResultGrid::SelectItem(qint32 item, bool add)
{
    const qint32 row = ViewRowOf(item);
    if (row == 0)
        return;
    const QModelIndex index = m_model->index(row - 1, 0);
    auto flags = QItemSelectionModel::Rows
                 | (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
    m_view->selectionModel()->setCurrentIndex(index, flags);
}

void ResultGrid::ClearSelection()
{
    m_view->selectionModel()->clearSelection();
}

// 0 when there is no current row or when it is a group's header.
qint32 ResultGrid::CurrentItem() const
{
    FlushInserts();
    const QModelIndex index = m_view->selectionModel()->currentIndex();
    return index.isValid() ? RowIndex(index.row() + 1) : 0;
}

// NoUpdate moves the current row and leaves the selection alone.
void ResultGrid::SetCurrentItem(qint32 item)
{
    const qint32 row = ViewRowOf(item);
    if (row == 0)
        return;
    m_view->selectionModel()->setCurrentIndex(m_model->index(row - 1, 0), QItemSelectionModel::NoUpdate);
}

void ResultGrid::onSelectionChanged()
{
    // arrange() puts the selection back itself; handling it here would replace the order of
    // selection with view order.
    if (m_arranging)
        return;
    // Keep the order in which rows were selected: rows that left the
    // selection go, newly selected rows are appended in view order.
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    QList<qint32> now;
    now.reserve(rows.size());
    for (const QModelIndex& index : rows)
        now.append(m_model->m_map.value(index.row()));
    std::sort(now.begin(), now.end(), [this](qint32 a, qint32 b) {
        return m_model->viewRowOf(a) < m_model->viewRowOf(b);
    });
    // With 7 selected first and the selection then widened to rows showing 3, 7 and 9, the list
    // becomes 7, 3, 9: 7 keeps its place and the new ones follow from top to bottom.
    m_selectionOrder.removeIf([&now](qint32 item) { return !now.contains(item); });
    for (qint32 item : std::as_const(now))
        if (!m_selectionOrder.contains(item))
            m_selectionOrder.append(item);
    Q_EMIT SelectionChange();
}

void ResultGrid::applyColumnWidths()
{
    for (int i = 0; i < m_columns.size(); ++i)
        m_view->setColumnWidth(i, widthPixels(i));
}

int ResultGrid::widthPixels(int index) const
{
    // The column's width (or the default), or what its heading needs in the
    // header's font, with its margins and the sort mark, when that is more:
    // widths in twips were made for a smaller font than the one in force.
    const int twips = m_columns.at(index).width > 0 ? m_columns.at(index).width : kDefaultWidthTwips;
    const QHeaderView* header = m_view->horizontalHeader();
    const QStyle* style = header->style();
    const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int mark = style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    const int heading = header->fontMetrics().horizontalAdvance(m_columns.at(index).caption) + 4 * margin + mark;
    return qMax(widgets::TwipsToPixels(twips), heading);
}

bool ResultGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->horizontalHeader()->viewport()) {
        if (startHeaderDrag(event))
            return true;
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            // The right button makes the row under the mouse current first,
            // so that a popup acts on the row it was opened on.
            if (me->button() == Qt::RightButton) {
                const QModelIndex index = m_view->indexAt(me->position().toPoint());
                // A row outside the selection replaces it. A row that is already selected only
                // becomes current, so a popup can still act on several rows. A header row gives
                // item 0, which SelectItem ignores.
                if (index.isValid() && !m_view->selectionModel()->isRowSelected(index.row(), {}))
                    SelectItem(RowIndex(index.row() + 1));
                else if (index.isValid())
                    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            }
            // Raised after the row has been made current, so a handler can already read
            // CurrentItem.
            Q_EMIT MouseUp(int(me->button()), me->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            Q_EMIT MouseMove();
        }
    } else if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Delete && m_allowDelete) {
            QList<qint32> items = SelectedItems();
            // Highest first, because each deletion renumbers the items above it. With 3 and 5
            // selected, deleting 3 first would turn 5 into 4, and the second deletion would hit
            // another row.
            std::sort(items.begin(), items.end(), std::greater<>());
            for (qint32 item : std::as_const(items))
                DeleteItem(item);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- sorting and grouping -------------------------------------------------------

void ResultGrid::AddSortKey(int col, int order)
{
    if (col < 1 || col > m_columns.size())
        return;
    // A column is a sort key once at most. Adding it again moves it to the end: keys 2, 5 become
    // 5, 2 after another call for column 2. A negative order means descending; 0 and above mean
    // ascending.
    m_sortKeys.removeIf([col](const OrderKey& k) { return k.col == col; });
    m_sortKeys.append({col, order < 0 ? -1 : 1});
    SetColumnSortOrder(col, order < 0 ? -1 : 1);
    scheduleArrange();
}

void ResultGrid::ClearSortKeys()
{
    m_sortKeys.clear();
    for (Column& c : m_columns)
        c.sortOrder = 0;
    // Also needed with no keys left, since the rows still stand in the old order.
    scheduleArrange();
}

int ResultGrid::SortKeyColumn(int n) const
{
    return n >= 1 && n <= m_sortKeys.size() ? m_sortKeys.at(n - 1).col : 0;
}

int ResultGrid::SortKeyOrder(int n) const
{
    return n >= 1 && n <= m_sortKeys.size() ? m_sortKeys.at(n - 1).order : 0;
}

void ResultGrid::AddGroup(int col, int order)
{
    if (col < 1 || col > m_columns.size())
        return;
    // A column that already groups keeps its place and its direction; SetGroupOrder is the way to
    // turn it round.
    for (const OrderKey& k : std::as_const(m_groupKeys))
        if (k.col == col)
            return;
    m_groupKeys.append({col, order < 0 ? -1 : 1});
    showGroupArea();
    scheduleArrange();
}

// The groups behind the removed one move up by one number.
void ResultGrid::RemoveGroup(int n)
{
    if (n < 1 || n > m_groupKeys.size())
        return;
    m_groupKeys.removeAt(n - 1);
    showGroupArea();
    scheduleArrange();
}

void ResultGrid::ClearGroups()
{
    if (m_groupKeys.isEmpty())
        return;
    m_groupKeys.clear();
    showGroupArea();
    scheduleArrange();
}

int ResultGrid::GroupColumn(int n) const
{
    return n >= 1 && n <= m_groupKeys.size() ? m_groupKeys.at(n - 1).col : 0;
}

int ResultGrid::GroupOrder(int n) const
{
    return n >= 1 && n <= m_groupKeys.size() ? m_groupKeys.at(n - 1).order : 0;
}

void ResultGrid::SetGroupOrder(int n, int order)
{
    if (n < 1 || n > m_groupKeys.size())
        return;
    m_groupKeys[n - 1].order = order < 0 ? -1 : 1;
    showGroupArea();
    scheduleArrange();
}

// Empty for an item's row or a row out of range; the indent by level is trimmed off.
QString ResultGrid::GroupHeaderText(qint32 row) const
{
    FlushInserts();
    if (row < 1 || row > m_model->m_map.size() || m_model->m_map.at(row - 1) > 0)
        return QString();
    return m_model->headerText(m_model->m_map.at(row - 1)).trimmed();
}

void ResultGrid::DropColumnOnGroupArea(int col)
{
    AddGroup(col, 1);
}

// At the next turn of the event loop; while a search keeps adding rows to a
// sorted or grouped grid, arrangements follow each other no closer than
// three times their own length (at least 300 ms), so that the fetch is not
// spent re-sorting. A reader of the rows gets them arranged at once.
void ResultGrid::scheduleArrange()
{
    // One pending arrangement covers all changes made before it runs, so several keys set in a row
    // cost one sort.
    if (m_arrangePending)
        return;
    m_arrangePending = true;
    qint64 wait = 0;
    if (m_sinceArrange.isValid()) {
        // If the last arrangement took 200 ms, the spacing is 600 ms; when 250 ms have passed
        // since it ended, the wait is 350 ms. One that took 50 ms gets the minimum of 300 ms.
        const qint64 spacing = qMax<qint64>(300, 3 * m_arrangeMs);
        wait = qMax<qint64>(0, spacing - m_sinceArrange.elapsed());
        if (m_arrangeMs < 20)  // a cheap arrangement is never put off
            wait = 0;
    }
    // A reader may have arranged the rows through FlushInserts in the meantime; the flag is then
    // down and the timer does nothing.
    QTimer::singleShot(int(wait), this, [this]() {
        if (m_arrangePending)
            arrange();
    });
}

void ResultGrid::arrange()
{
    QElapsedTimer took;
    took.start();
    m_arrangePending = false;
    // Waiting items need to be counted in m_shownItems before the new order is made, or they would
    // be left out of it.
    m_model->flush();
    m_arrangePending = false;  // the flush may ask again; this arrangement covers it
    const auto kindOf = [this](int col) {
        switch (ColumnAt(col).sortKind) {
        case SortKind::Number: return ResultGridLayout::Kind::Number;
        case SortKind::Date: return ResultGridLayout::Kind::Date;
        case SortKind::Time: return ResultGridLayout::Kind::Time;
        case SortKind::Text: break;
        }
        return ResultGridLayout::Kind::Text;
    };
    QList<ResultGridLayout::Key> groups;
    QList<ResultGridLayout::Key> sorts;
    for (const OrderKey& k : std::as_const(m_groupKeys))
        groups.append({k.col, k.order, kindOf(k.col)});
    for (const OrderKey& k : std::as_const(m_sortKeys))
        sorts.append({k.col, k.order, kindOf(k.col)});
    // Reads straight from the source: arranging can touch every item, and sending them all through
    // the model's cache would keep emptying it. A failed read counts as a row without values.
    const auto reader = [this](qint32 item) {
        RowData row;
        if (m_model->m_source && m_model->m_source(item, row))
            return row.values;
        return QStringList();
    };

    // Selection and current row are noted as items before the reset, which clears them in the view
    // and gives the row numbers another meaning.
    const QList<qint32> selected = m_selectionOrder;
    const QModelIndex currentIndex = m_view->selectionModel()->currentIndex();
    const qint32 current = currentIndex.isValid() ? qMax<qint32>(0, m_model->m_map.value(currentIndex.row())) : 0;
    m_arranging = true;
    m_model->setArrangement(ResultGridLayout::Arrange(m_model->m_shownItems, reader, groups, sorts));
    // Spans are tied to row numbers, so the old ones go and each header row of the new order gets
    // its own. With a single column there is nothing to span.
    m_view->clearSpans();
    const int cols = qMax(1, int(m_columns.size()));
    if (!m_model->m_headers.isEmpty() && cols > 1)
        for (int r = 0; r < m_model->m_map.size(); ++r)
            if (m_model->m_map.at(r) <= 0)
                m_view->setSpan(r, 0, 1, cols);
    QItemSelection selection;
    for (qint32 item : selected) {
        const int row = m_model->viewRowOf(item);
        if (row >= 0)
            selection.select(m_model->index(row, 0), m_model->index(row, cols - 1));
    }
    // m_arranging is still set, so onSelectionChanged passes over this change.
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (current > 0 && m_model->viewRowOf(current) >= 0)
        m_view->selectionModel()->setCurrentIndex(m_model->index(m_model->viewRowOf(current), 0),
                                                  QItemSelectionModel::NoUpdate);
    m_arranging = false;
    // Restores the order of selection from before the reset, less the items that no longer have a
    // row.
    m_selectionOrder = selected;
    m_selectionOrder.removeIf([this](qint32 item) { return m_model->viewRowOf(item) < 0; });

    QHeaderView* header = m_view->horizontalHeader();
    header->setSortIndicatorShown(!m_sortKeys.isEmpty());
    // The header can mark one column only, so it shows the first sort key.
    if (!m_sortKeys.isEmpty())
        header->setSortIndicator(m_sortKeys.first().col - 1,
                                 m_sortKeys.first().order < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_arrangeMs = took.elapsed();
    // Started at the end, so that scheduleArrange counts the pause from when the work was
    // finished.
    m_sinceArrange.start();
}

void ResultGrid::showGroupArea()
{
    QLayout* layout = m_groupArea->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_groupKeys.isEmpty()) {
        auto* hint = new QLabel(QStringLiteral("Drag a column header here to group by that column"), m_groupArea);
        hint->setEnabled(false);
        layout->addWidget(hint);
    }
    // The buttons carry the group's number, not its column, and the numbers shift when a group
    // goes; the strip is therefore built anew after each change of the groups.
    for (int g = 1; g <= m_groupKeys.size(); ++g) {
        const OrderKey k = m_groupKeys.at(g - 1);
        auto* button = new QToolButton(m_groupArea);
        button->setObjectName(QStringLiteral("group_%1").arg(g));
        button->setText(ColumnAt(k.col).caption + (k.order < 0 ? QStringLiteral(" \u25BC") : QStringLiteral(" \u25B2")));
        connect(button, &QToolButton::clicked, this, [this, g]() { Q_EMIT GroupHeaderClick(g); });
        auto* remove = new QToolButton(m_groupArea);
        remove->setObjectName(QStringLiteral("ungroup_%1").arg(g));
        remove->setText(QStringLiteral("\u00D7"));
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("Ungroup"));
        connect(remove, &QToolButton::clicked, this, [this, g]() { RemoveGroup(g); });
        layout->addWidget(button);
        layout->addWidget(remove);
    }
    static_cast<QHBoxLayout*>(layout)->addStretch(1);
}

// A column header dragged out of the header row (up or down) becomes a drag
// of that column, which the group-by area takes.
bool ResultGrid::startHeaderDrag(QEvent* event)
{
    QHeaderView* header = m_view->horizontalHeader();
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            m_headerPress = me->position().toPoint();
            // The section is noted at the press, because by the time a drag begins the mouse has
            // already left the header. It is -1 when the press missed every section.
            m_headerPressSection = header->logicalIndexAt(m_headerPress);
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        m_headerPressSection = -1;
        return false;
    }
    if (event->type() != QEvent::MouseMove || m_headerPressSection < 0)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pos = me->position().toPoint();
    // Moves inside the header's height are passed on, so that resizing and clicking columns work
    // as usual; only leaving it upwards or downwards with the left button held starts a drag.
    if (!(me->buttons() & Qt::LeftButton) || (pos.y() >= 0 && pos.y() < header->viewport()->height()))
        return false;
    const int col = m_headerPressSection + 1;
    // Cleared before exec(), which runs its own event loop until the drop, so that later moves do
    // not start a second drag from the same press.
    m_headerPressSection = -1;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kColumnMime, QByteArray::number(col));
    mime->setText(ColumnAt(col).caption);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction | Qt::CopyAction);
    return true;
}

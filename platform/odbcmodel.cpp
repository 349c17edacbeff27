/*
 * Shows the rows of one query as a flat table and reads them in blocks. refresh() opens a reader
 * and takes the first block within a model reset; fetchMore() then appends blocks with insert
 * notifications. Cells lie row after row in one store, and m_rows says how many of its rows the
 * views know. An open m_reader means that more may come, and it is dropped at the end or on a
 * failure.
 */
#include "platform/odbcmodel.h"

namespace platform::odbc {

DataSourceModel::DataSourceModel(std::shared_ptr<Connection> connection, QObject* parent)
    : QAbstractTableModel(parent), m_conn(std::move(connection))
{
}

DataSourceModel::~DataSourceModel() = default;

void DataSourceModel::setConnection(std::shared_ptr<Connection> connection)
{
    // The rows and the reader go before the old connection is released. The query and the kept
    // columns stay, but nothing shows until refresh().
    clear();
    m_conn = std::move(connection);
}

void DataSourceModel::clear()
{
    beginResetModel();
    m_reader.reset();
    m_columns = ColumnSet();
    m_cells.clear();
    m_rows = 0;
    endResetModel();
}

bool DataSourceModel::refresh()
{
    beginResetModel();
    m_reader.reset();
    m_columns = ColumnSet();
    m_cells.clear();
    m_rows = 0;
    m_error.clear();
    auto reader = std::make_unique<ResultReader>();
    bool ok = reader->open(m_conn, m_sql, m_error, true, m_keep);
    if (ok) {
        m_columns = reader->columns();
        // Only a reader that opened becomes m_reader, so a failed open leaves nothing to fetch.
        m_reader = std::move(reader);
        readMore(kBatch);
        ok = m_error.isEmpty();
    }
    endResetModel();
    return ok;
}

// Sets m_rows without insert notifications, so it may run only inside a model reset.
void DataSourceModel::readMore(qint64 rows)
{
    if (!m_reader)
        return;
    const qint64 n = m_reader->fetch(m_cells, rows, m_error);
    m_rows = int(rowsInStore());
    if (n < 0 || m_reader->atEnd())
        m_reader.reset();  // the cursor is closed: all rows are here
}

qint64 DataSourceModel::rowsInStore() const
{
    // Whole rows only: a row cut by a failure is not shown.
    return m_columns.count() > 0 ? m_cells.size() / m_columns.count() : 0;
}

void DataSourceModel::fetchAll()
{
    // Ends because fetchMore() drops the reader at the last row or on a failure.
    while (canFetchMore())
        fetchMore();
}

int DataSourceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSourceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.count();
}

QString DataSourceModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns.count())
        return QString();
    // With 4 columns, row 2 column 1 is cell 2 * 4 + 1 = 9. The product is taken in 64 bits since
    // it can exceed an int.
    return m_cells.at(qint64(row) * m_columns.count() + column);
}

QString DataSourceModel::text(int row, const QString& column) const
{
    return text(row, m_columns.indexOf(column));
}

QVariant DataSourceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return text(index.row(), index.column());
}

QVariant DataSourceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.count() ? QVariant(m_columns.at(section).name) : QVariant();
    // Row headers count from 1.
    return section + 1;
}

bool DataSourceModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_reader != nullptr;
}

void DataSourceModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_reader)
        return;
    Error err;
    // The rows go into the store first; they are part of the model only once
    // m_rows counts them, between the insert notifications. Rows read before
    // a failure are kept.
    const qint64 n = m_reader->fetch(m_cells, kBatch, err);
    const qint64 read = rowsInStore() - m_rows;
    if (read > 0) {
        // The last index is inclusive: with 256 rows shown and 256 more read, rows 256 to 511 are
        // announced.
        beginInsertRows(QModelIndex(), m_rows, m_rows + int(read) - 1);
        m_rows += int(read);
        endInsertRows();
    }
    if (n < 0)
        m_error = err;
    if (n < 0 || m_reader->atEnd())
        m_reader.reset();
}

} // namespace platform::odbc

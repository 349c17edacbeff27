#pragma once
// A read-only data-bound source: a table model over the rows of one query,
// read from the database as views ask for them (a streamed read: see
// Connection). It works on a connection it is given (the project's shared
// one) and keeps it alive while it lives.

#include "platform/odbc.h"

#include <QAbstractTableModel>
#include <memory>

namespace platform::odbc {

class DataSourceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSourceModel(std::shared_ptr<Connection> connection = nullptr, QObject* parent = nullptr);
    ~DataSourceModel() override;

    void setConnection(std::shared_ptr<Connection> connection);
    std::shared_ptr<Connection> connection() const { return m_conn; }

    // The query whose rows the model shows; run by refresh().
    void setRecordSource(const QString& sql) { m_sql = sql; }
    QString recordSource() const { return m_sql; }
    // The columns the model reads and keeps, by name (rules of
    // ColumnSet::indexOf); empty, the default: every column of the query.
    // Taken by the next refresh(). The others are neither read nor kept:
    // columns() lists only the kept ones, and a text by another name is "".
    void setKeptColumns(const QStringList& names) { m_keep = names; }
    // Runs the query again and shows its first rows. False, with the driver's
    // text in lastError(), when it fails; the model is then empty. A block
    // that fails later (fetchMore) ends the rows where they are, keeping
    // those read, with the driver's text in lastError().
    bool refresh();
    // Reads every remaining row.
    void fetchAll();
    // Drops the rows and closes the query.
    void clear();

    const Error& lastError() const { return m_error; }
    const ColumnSet& columns() const { return m_columns; }
    // The text of a cell by column name (rules of ColumnSet::indexOf); "" when
    // the row or the column is not there.
    QString text(int row, const QString& column) const;
    QString text(int row, int column) const;

    // Rows read per step when a view asks for more.
    static constexpr int kBatch = 256;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

private:
    void readMore(qint64 rows);
    // The rows the store holds, those read before a failure included.
    qint64 rowsInStore() const;

    std::shared_ptr<Connection> m_conn;
    QString m_sql;
    QStringList m_keep;
    std::unique_ptr<ResultReader> m_reader;
    ColumnSet m_columns;
    CellStore m_cells;
    int m_rows = 0;
    Error m_error;
};

} // namespace platform::odbc

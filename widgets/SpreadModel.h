#pragma once
// The table model behind SpreadGrid (widgets/SpreadGrid.h): the cells' texts
// in one flat array and their settings in another beside it, answered only
// for the cells a view asks about. Windows use SpreadGrid's calls; nothing outside SpreadGrid needs this
// class. Addresses here are SpreadGrid's: (column, row) from 1, 0 the headings.

#include "widgets/SpreadGrid.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPoint>
#include <QRgb>
#include <optional>
#include <vector>

class SpreadModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using CellType = SpreadGrid::CellType;
    using CellKind = SpreadGrid::CellKind;

    explicit SpreadModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    void setRows(int rows);
    void setCols(int cols);
    void insertGridRows(int row, int count);
    void deleteGridRows(int row, int count);

    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col <= m_cols && row <= m_rows; }
    QString text(int col, int row) const;
    // Stores `text` as the cell's type keeps it. Refused texts leave the cell
    // as it was and return false; `changed` tells whether the text differs.
    bool write(int col, int row, const QString& text, bool* changed = nullptr);
    // Stores `texts` row after row, `cols` to a row, from (col, row) on (both
    // from 1), adding the rows the block needs past the last; texts beyond
    // the last column are dropped. Each text is kept as its cell's type keeps
    // it; a refused one leaves its cell as it was and is listed in `refused`
    // as (col, row). The view hears of one change (or one insert of rows).
    void writeBlock(int col, int row, int cols, const QStringList& texts, QList<QPoint>* refused);
    // The text the cell's type would keep for `text`, or nothing when refused.
    std::optional<QString> normalized(const CellType& type, const QString& text) const;

    const CellType& typeAt(int col, int row) const;
    void setCellType(int col, int row, const CellType& type);
    void setColType(int col, const CellType& type);
    void setColor(int col, int row, const QColor& color, bool back);
    QColor color(int col, int row, bool back) const;
    void setLocked(int col, int row, bool locked);
    bool locked(int col, int row) const;
    void clear(int col1, int row1, int col2, int row2, bool textOnly);

    // Suspends change reports; resuming reports one change of every cell.
    void setSuspended(bool suspended);

private:
    // A cell's settings; its text is kept apart, so that a block of texts
    // is stored as plainly as a vector of them.
    struct Attr {
        QRgb back = 0;
        QRgb fore = 0;
        qint16 type = 0;       // index into m_types; 0 = the column's
        quint8 flags = 0;
    };
    enum : quint8 { HasBack = 1, HasFore = 2, IsLocked = 4 };
    // What changed while reports were suspended.
    enum : quint8 { PendingCells = 1, PendingColHeads = 2, PendingRowHeads = 4 };
    static constexpr size_t kNoCell = size_t(-1);

    // The place of a cell in m_texts and m_attrs; kNoCell outside the cells.
    size_t place(int col, int row) const;
    // A cell's settings to read (a grid that has none keeps no array of them)
    // and to change (the array made on first use).
    const Attr& attrAt(size_t i) const;
    Attr& attrRef(size_t i);
    qint16 typeIndex(const CellType& type);
    void cellChanged(int col, int row);
    static bool keptAsWritten(CellKind kind);
    static QString letters(int col);

    int m_rows = 0;
    int m_cols = 0;
    std::vector<QString> m_texts;       // row-major, (row - 1) * m_cols + (col - 1)
    std::vector<Attr> m_attrs;          // the same places; empty while no cell has a setting
    std::vector<QString> m_colHeads;    // [0] the corner, then each column
    std::vector<QString> m_rowHeads;    // [0] unused, then each row; rows past its end have none of their own
    std::vector<qint16> m_colTypes;     // [0] unused, then each column
    std::vector<CellType> m_types;      // [0] the plain Edit cell
    bool m_suspended = false;
    quint8 m_pending = 0;
};

#include "widgets/SpreadModel.h"

#include "widgets/FieldFormats.h"

#include <QBrush>

namespace fmt = widgets::formats;

SpreadModel::SpreadModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_types.push_back(CellType{});
    m_colHeads.resize(1);
    m_rowHeads.resize(1);
    m_colTypes.resize(1, 0);
}

int SpreadModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int SpreadModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

SpreadModel::Cell* SpreadModel::cell(int col, int row)
{
    if (col < 1 || row < 1 || col > m_cols || row > m_rows)
        return nullptr;
    return &m_cells[size_t(row - 1) * size_t(m_cols) + size_t(col - 1)];
}

const SpreadModel::Cell* SpreadModel::cell(int col, int row) const
{
    return const_cast<SpreadModel*>(this)->cell(col, row);
}

const SpreadModel::CellType& SpreadModel::typeAt(int col, int row) const
{
    const Cell* c = cell(col, row);
    if (c && c->type)
        return m_types[size_t(c->type)];
    if (col >= 1 && col <= m_cols)
        return m_types[size_t(m_colTypes[size_t(col)])];
    return m_types[0];
}

QVariant SpreadModel::data(const QModelIndex& index, int role) const
{
    const Cell* c = cell(index.column() + 1, index.row() + 1);
    if (!c)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const CellKind kind = typeAt(index.column() + 1, index.row() + 1).kind;
        if (kind == CellKind::CheckBox || kind == CellKind::Button)
            return {};
        return c->text;
    }
    case Qt::EditRole:
        return c->text;
    case Qt::TextAlignmentRole: {
        const CellType& t = typeAt(index.column() + 1, index.row() + 1);
        Qt::Alignment h = t.align;
        if (!h) {
            switch (t.kind) {
            case CellKind::Number: h = Qt::AlignRight; break;
            case CellKind::CheckBox:
            case CellKind::Button: h = Qt::AlignHCenter; break;
            default: h = Qt::AlignLeft; break;
            }
        }
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        if (c->flags & HasBack)
            return QBrush(QColor::fromRgb(c->back));
        return {};
    case Qt::ForegroundRole:
        if (c->flags & HasFore)
            return QBrush(QColor::fromRgb(c->fore));
        return {};
    default:
        return {};
    }
}

QString SpreadModel::letters(int col)
{
    QString s;
    for (int n = col; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

QVariant SpreadModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) {
        const size_t col = size_t(section) + 1;
        if (col < m_colHeads.size() && !m_colHeads[col].isNull())
            return m_colHeads[col];
        return letters(section + 1);
    }
    const size_t row = size_t(section) + 1;
    if (row < m_rowHeads.size() && !m_rowHeads[row].isNull())
        return m_rowHeads[row];
    return QString::number(section + 1);
}

Qt::ItemFlags SpreadModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Whether the user may edit is decided by the grid (cell type, lock, mode).
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void SpreadModel::setRows(int rows)
{
    rows = qMax(0, rows);
    if (rows > m_rows)
        insertGridRows(m_rows + 1, rows - m_rows);
    else if (rows < m_rows)
        deleteGridRows(rows + 1, m_rows - rows);
}

void SpreadModel::setCols(int cols)
{
    cols = qMax(0, cols);
    if (cols == m_cols)
        return;
    std::vector<Cell> cells(size_t(m_rows) * size_t(cols));
    const int keep = qMin(cols, m_cols);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < keep; ++c)
            cells[size_t(r) * size_t(cols) + size_t(c)] = std::move(m_cells[size_t(r) * size_t(m_cols) + size_t(c)]);
    if (cols > m_cols)
        beginInsertColumns({}, m_cols, cols - 1);
    else
        beginRemoveColumns({}, cols, m_cols - 1);
    const bool grew = cols > m_cols;
    m_cells = std::move(cells);
    m_cols = cols;
    m_colHeads.resize(size_t(cols) + 1);
    m_colTypes.resize(size_t(cols) + 1, 0);
    if (grew)
        endInsertColumns();
    else
        endRemoveColumns();
}

void SpreadModel::insertGridRows(int row, int count)
{
    row = qBound(1, row, m_rows + 1);
    if (count <= 0)
        return;
    beginInsertRows({}, row - 1, row - 1 + count - 1);
    m_cells.insert(m_cells.begin() + ptrdiff_t(row - 1) * m_cols, size_t(count) * size_t(m_cols), Cell{});
    m_rowHeads.insert(m_rowHeads.begin() + row, size_t(count), QString());
    m_rows += count;
    endInsertRows();
}

void SpreadModel::deleteGridRows(int row, int count)
{
    if (row < 1 || row > m_rows || count <= 0)
        return;
    count = qMin(count, m_rows - row + 1);
    beginRemoveRows({}, row - 1, row - 1 + count - 1);
    const auto first = m_cells.begin() + ptrdiff_t(row - 1) * m_cols;
    m_cells.erase(first, first + ptrdiff_t(count) * m_cols);
    m_rowHeads.erase(m_rowHeads.begin() + row, m_rowHeads.begin() + row + count);
    m_rows -= count;
    endRemoveRows();
}

QString SpreadModel::text(int col, int row) const
{
    if (row == 0) {
        if (col < 0 || size_t(col) >= m_colHeads.size())
            return {};
        return col == 0 ? m_colHeads[0] : headerData(col - 1, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    if (col == 0)
        return row <= m_rows ? headerData(row - 1, Qt::Vertical, Qt::DisplayRole).toString() : QString();
    const Cell* c = cell(col, row);
    return c ? c->text : QString();
}

std::optional<QString> SpreadModel::normalized(const CellType& type, const QString& text) const
{
    if (text.isEmpty())
        return QString();
    switch (type.kind) {
    case CellKind::Date: {
        const auto dt = fmt::parseDateTime(text);
        if (!dt || dt->date() < type.minDate || dt->date() > type.maxDate)
            return std::nullopt;
        return fmt::formatDate4(dt->date());
    }
    case CellKind::Time: {
        auto t = fmt::parseTime(text);
        if (!t) {
            const auto dt = fmt::parseDateTime(text);
            if (dt)
                t = dt->time();
        }
        if (!t)
            return std::nullopt;
        return fmt::formatTime12(*t);
    }
    case CellKind::Number: {
        const auto v = fmt::parseNumber(text);
        if (!v || *v < type.minValue || *v > type.maxValue)
            return std::nullopt;
        return fmt::formatNumber(*v, type.decimals);
    }
    case CellKind::CheckBox: {
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("0") || t == QLatin1String("false"))
            return QStringLiteral("0");
        const auto v = fmt::parseNumber(t);
        if ((v && *v != 0) || t == QLatin1String("true"))
            return QStringLiteral("1");
        return std::nullopt;
    }
    default:
        return text;
    }
}

bool SpreadModel::write(int col, int row, const QString& text, bool* changed)
{
    if (changed)
        *changed = false;
    if (!inside(col, row))
        return false;
    if (row == 0 || col == 0) {
        QString& head = row == 0 ? m_colHeads[size_t(col)] : m_rowHeads[size_t(row)];
        if (col == 0 && row == 0) {
            m_colHeads[0] = text;
            return true;
        }
        if (changed)
            *changed = head != text || head.isNull();
        head = text.isNull() ? QStringLiteral("") : text;
        if (!m_suspended) {
            if (row == 0)
                emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
            else
                emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        } else {
            m_pending = true;
        }
        return true;
    }
    Cell* c = cell(col, row);
    const CellType& type = typeAt(col, row);
    QString kept;
    if (type.kind == CellKind::Edit || type.kind == CellKind::Static || type.kind == CellKind::Button ||
        type.kind == CellKind::ComboBox) {
        kept = text;
    } else {
        const auto n = normalized(type, text);
        if (!n)
            return false;
        kept = *n;
    }
    if (c->text == kept)
        return true;
    c->text = kept;
    if (changed)
        *changed = true;
    cellChanged(col, row);
    return true;
}

void SpreadModel::cellChanged(int col, int row)
{
    if (m_suspended) {
        m_pending = true;
        return;
    }
    const QModelIndex i = index(row - 1, col - 1);
    emit dataChanged(i, i);
}

qint16 SpreadModel::typeIndex(const CellType& type)
{
    for (size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i] == type)
            return qint16(i);
    if (m_types.size() >= 32000)
        return 0;
    m_types.push_back(type);
    return qint16(m_types.size() - 1);
}

void SpreadModel::setCellType(int col, int row, const CellType& type)
{
    Cell* c = cell(col, row);
    if (!c)
        return;
    c->type = typeIndex(type);
    // 0 would mean "the column's"; a plain Edit cell in a typed column needs its own entry.
    if (c->type == 0 && m_colTypes[size_t(col)] != 0) {
        m_types.push_back(type);
        c->type = qint16(m_types.size() - 1);
    }
    cellChanged(col, row);
}

void SpreadModel::setColType(int col, const CellType& type)
{
    if (col < 1 || col > m_cols)
        return;
    m_colTypes[size_t(col)] = typeIndex(type);
    if (m_suspended) {
        m_pending = true;
    } else if (m_rows > 0) {
        emit dataChanged(index(0, col - 1), index(m_rows - 1, col - 1));
    }
}

void SpreadModel::setColor(int col, int row, const QColor& color, bool back)
{
    Cell* c = cell(col, row);
    if (!c)
        return;
    const quint8 flag = back ? HasBack : HasFore;
    if (color.isValid()) {
        (back ? c->back : c->fore) = color.rgba();
        c->flags |= flag;
    } else {
        c->flags &= quint8(~flag);
    }
    cellChanged(col, row);
}

QColor SpreadModel::color(int col, int row, bool back) const
{
    const Cell* c = cell(col, row);
    if (!c || !(c->flags & (back ? HasBack : HasFore)))
        return {};
    return QColor::fromRgba(back ? c->back : c->fore);
}

void SpreadModel::setLocked(int col, int row, bool locked)
{
    Cell* c = cell(col, row);
    if (!c)
        return;
    if (locked)
        c->flags |= IsLocked;
    else
        c->flags &= quint8(~IsLocked);
}

bool SpreadModel::locked(int col, int row) const
{
    const Cell* c = cell(col, row);
    return c && (c->flags & IsLocked);
}

void SpreadModel::clear(int col1, int row1, int col2, int row2, bool textOnly)
{
    col1 = qMax(0, col1);
    row1 = qMax(0, row1);
    col2 = qMin(m_cols, col2);
    row2 = qMin(m_rows, row2);
    if (col1 > col2 || row1 > row2)
        return;
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            if (r == 0 || c == 0) {
                if (r == 0 && c > 0)
                    m_colHeads[size_t(c)] = QString();
                else if (c == 0 && r > 0)
                    m_rowHeads[size_t(r)] = QString();
                continue;
            }
            Cell* x = cell(c, r);
            x->text.clear();
            if (!textOnly) {
                x->type = 0;
                x->flags = 0;
            }
        }
    }
    if (m_suspended) {
        m_pending = true;
        return;
    }
    if (row1 == 0)
        emit headerDataChanged(Qt::Horizontal, qMax(0, col1 - 1), qMax(0, col2 - 1));
    if (col1 == 0)
        emit headerDataChanged(Qt::Vertical, qMax(0, row1 - 1), qMax(0, row2 - 1));
    const int fr = qMax(1, row1), fc = qMax(1, col1);
    if (fr <= row2 && fc <= col2)
        emit dataChanged(index(fr - 1, fc - 1), index(row2 - 1, col2 - 1));
}

void SpreadModel::setSuspended(bool suspended)
{
    if (m_suspended == suspended)
        return;
    m_suspended = suspended;
    if (!suspended && m_pending) {
        m_pending = false;
        if (m_rows > 0 && m_cols > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
        if (m_cols > 0)
            emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
        if (m_rows > 0)
            emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
    }
}

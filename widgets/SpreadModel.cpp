/*
 * Keeps the grid's cells as a flat, row-by-row array of texts, with a parallel array of attributes
 * (own type, colours, lock) that stays empty until a cell first needs one. Callers use (column,
 * row) counted from 1, with 0 for headings, while Qt's indexes count from 0, so the conversion
 * happens here. A written text passes through the rules of the cell's type, which either give the
 * form to keep or refuse it. Types sit in one shared table, and cells and columns hold positions
 * in it. While the model is suspended, text, type and colour changes only set pending bits, which
 * become whole-grid signals on resuming; added and removed rows or columns are announced at once.
 */
#include "widgets/SpreadModel.h"

#include "widgets/FieldFormats.h"

#include <QBrush>

namespace fmt = widgets::formats;

SpreadModel::SpreadModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Entry 0 is the plain Edit type. Columns start at index 0, so a column without a type set
    // gets it; in a cell's attributes 0 means "no type of its own".
    m_types.push_back(CellType{});
    // The heading and column-type arrays are indexed by grid number, so slot 0 must exist even in
    // a grid without cells. For column headings it is the corner's text.
    m_colHeads.resize(1);
    m_rowHeads.resize(1);
    m_colTypes.resize(1, 0);
}

int SpreadModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int SpreadModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

// Turns a 1-based cell into its position in m_texts and m_attrs. With 5 columns, column 3 of row 2
// is at 1 * 5 + 2 = 7. Heading cells have no place there and give kNoCell, so callers must test
// for it before indexing.
size_t SpreadModel::place(int col, int row) const
{
    if (col < 1 || row < 1 || col > m_cols || row > m_rows)
        return kNoCell;
    return size_t(row - 1) * size_t(m_cols) + size_t(col - 1);
}

// Reading never allocates the attributes: as long as no cell has any, each position answers with
// one shared default. Once m_attrs is filled it must stay as long as m_texts, since one position
// serves both.
const SpreadModel::Attr& SpreadModel::attrAt(size_t i) const
{
    static const Attr plain;
    return m_attrs.empty() ? plain : m_attrs[i];
}

// For writers only: the first call gives all cells an attribute entry. The reference lasts only
// until rows or columns are added or removed.
SpreadModel::Attr& SpreadModel::attrRef(size_t i)
{
    if (m_attrs.empty())
        m_attrs.resize(m_texts.size());
    return m_attrs[i];
}

bool SpreadModel::keptAsWritten(CellKind kind)
{
    return kind == CellKind::Edit || kind == CellKind::Static || kind == CellKind::Button ||
           kind == CellKind::ComboBox;
}

// The cell's own type wins, then its column's, then plain Edit. A heading cell of a column (row 0)
// has no place and so answers with the column's type.
const SpreadModel::CellType& SpreadModel::typeAt(int col, int row) const
{
    const size_t i = place(col, row);
    if (i != kNoCell && attrAt(i).type)
        return m_types[size_t(attrAt(i).type)];
    if (col >= 1 && col <= m_cols)
        return m_types[size_t(m_colTypes[size_t(col)])];
    return m_types[0];
}

QVariant SpreadModel::data(const QModelIndex& index, int role) const
{
    const size_t i = place(index.column() + 1, index.row() + 1);
    if (i == kNoCell)
        return {};
    const Attr& a = attrAt(i);
    switch (role) {
    case Qt::DisplayRole: {
        const CellKind kind = typeAt(index.column() + 1, index.row() + 1).kind;
        // The stored text of these kinds is not for display, so the default text painting gets
        // nothing. EditRole still hands it out.
        if (kind == CellKind::CheckBox || kind == CellKind::Button)
            return {};
        return m_texts[i];
    }
    case Qt::EditRole:
        return m_texts[i];
    case Qt::TextAlignmentRole: {
        const CellType& t = typeAt(index.column() + 1, index.row() + 1);
        Qt::Alignment h = t.align;
        if (!h) {
            switch (t.kind) {
            case CellKind::Number: h = Qt::AlignRight; break;
            case CellKind::CheckBox:
            case CellKind::Button: h = Qt::AlignHCenter; break;
            // Left and centred in height is what the view shows without one.
            default: return {};
            }
        }
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        if (a.flags & HasBack)
            return QBrush(QColor::fromRgb(a.back));
        return {};
    case Qt::ForegroundRole:
        if (a.flags & HasFore)
            return QBrush(QColor::fromRgb(a.fore));
        return {};
    default:
        return {};
    }
}

QString SpreadModel::letters(int col)
{
    QString s;
    // Base 26 without a zero digit, hence the n - 1 in both places: 26 gives Z, and 27 gives A
    // with n = 1 left over, which puts another A in front: AA.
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
        // A null heading means "none set" and falls back to the letters; an empty but non-null one
        // is shown blank. write and clear depend on this difference.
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

// The column count is the stride of the flat arrays, so changing it moves every kept cell. Going
// from 3 to 5 columns, the first cell of row 2 moves from position 3 to 5. Cells, headings and
// types of dropped columns are lost; columns added later start without them.
void SpreadModel::setCols(int cols)
{
    cols = qMax(0, cols);
    if (cols == m_cols)
        return;
    std::vector<QString> texts(size_t(m_rows) * size_t(cols));
    // Attributes that were never allocated stay that way.
    std::vector<Attr> attrs(m_attrs.empty() ? 0 : texts.size());
    const int keep = qMin(cols, m_cols);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < keep; ++c) {
            const size_t from = size_t(r) * size_t(m_cols) + size_t(c), to = size_t(r) * size_t(cols) + size_t(c);
            texts[to] = std::move(m_texts[from]);
            if (!attrs.empty())
                attrs[to] = m_attrs[from];
        }
    if (cols > m_cols)
        beginInsertColumns({}, m_cols, cols - 1);
    else
        beginRemoveColumns({}, cols, m_cols - 1);
    const bool grew = cols > m_cols;
    m_texts = std::move(texts);
    m_attrs = std::move(attrs);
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
    // A row past the end is taken as m_rows + 1, which appends; setRows and writeBlock grow the
    // grid that way.
    row = qBound(1, row, m_rows + 1);
    if (count <= 0)
        return;
    // Qt wants the first and last new row counted from 0: two rows before row 3 are announced as 2
    // to 3.
    beginInsertRows({}, row - 1, row - 1 + count - 1);
    const ptrdiff_t at = ptrdiff_t(row - 1) * m_cols;
    m_texts.insert(m_texts.begin() + at, size_t(count) * size_t(m_cols), QString());
    if (!m_attrs.empty())
        m_attrs.insert(m_attrs.begin() + at, size_t(count) * size_t(m_cols), Attr{});
    // Row headings are stored only as far as they were needed, so the array may be shorter than
    // the grid. When it ends before the insertion point, there is no heading to shift.
    if (size_t(row) < m_rowHeads.size())
        m_rowHeads.insert(m_rowHeads.begin() + row, size_t(count), QString());
    m_rows += count;
    endInsertRows();
}

void SpreadModel::deleteGridRows(int row, int count)
{
    if (row < 1 || row > m_rows || count <= 0)
        return;
    // Cut to the rows that exist: deleting 5 from row 8 of 10 removes 3.
    count = qMin(count, m_rows - row + 1);
    beginRemoveRows({}, row - 1, row - 1 + count - 1);
    const ptrdiff_t first = ptrdiff_t(row - 1) * m_cols, end = first + ptrdiff_t(count) * m_cols;
    m_texts.erase(m_texts.begin() + first, m_texts.begin() + end);
    if (!m_attrs.empty())
        m_attrs.erase(m_attrs.begin() + first, m_attrs.begin() + end);
    // The heading array can end inside the deleted block, so the end of the erased range is
    // limited to its size.
    if (size_t(row) < m_rowHeads.size())
        m_rowHeads.erase(m_rowHeads.begin() + row,
                         m_rowHeads.begin() + qMin<ptrdiff_t>(row + count, ptrdiff_t(m_rowHeads.size())));
    m_rows -= count;
    endRemoveRows();
}

// Headings come back as shown, with the default letters or row number when none was set. The
// corner has no default and gives its stored text.
QString SpreadModel::text(int col, int row) const
{
    if (row == 0) {
        if (col < 0 || size_t(col) >= m_colHeads.size())
            return {};
        return col == 0 ? m_colHeads[0] : headerData(col - 1, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    if (col == 0)
        return row <= m_rows ? headerData(row - 1, Qt::Vertical, Qt::DisplayRole).toString() : QString();
    const size_t i = place(col, row);
    return i != kNoCell ? m_texts[i] : QString();
}

// Gives the text in the form the type keeps, or nullopt when it is refused. Empty text passes for
// every kind, before any parsing, so a date or number cell can always be emptied.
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
        // A text that is no time by itself may still be a date with a time, of which only the time
        // is kept.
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
        // Any number other than zero ticks the box, so "2" is kept as "1", as is "True" in any
        // case.
        if ((v && *v != 0) || t == QLatin1String("true"))
            return QStringLiteral("1");
        return std::nullopt;
    }
    default:
        return text;
    }
}

// Returns false for a cell outside the grid and for a refused text, which leaves the old one in
// place. `changed` tells whether the stored text became different; writing the same text again
// returns true with `changed` false and signals nothing.
bool SpreadModel::write(int col, int row, const QString& text, bool* changed)
{
    if (changed)
        *changed = false;
    if (!inside(col, row))
        return false;
    if (row == 0 || col == 0) {
        // Row headings get their storage with the first one written, for all rows at once.
        if (row > 0 && size_t(row) >= m_rowHeads.size())
            m_rowHeads.resize(size_t(m_rows) + 1);
        QString& head = row == 0 ? m_colHeads[size_t(col)] : m_rowHeads[size_t(row)];
        if (col == 0 && row == 0) {
            m_colHeads[0] = text;
            return true;
        }
        // QString compares null and empty as equal, so the isNull test is what makes a first blank
        // heading count as a change: the default letters or number disappear.
        if (changed)
            *changed = head != text || head.isNull();
        // A null text is stored as empty but not null, otherwise the default heading would show
        // again instead of a blank one.
        head = text.isNull() ? QStringLiteral("") : text;
        if (!m_suspended) {
            if (row == 0)
                emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
            else
                emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        } else {
            m_pending |= row == 0 ? PendingColHeads : PendingRowHeads;
        }
        return true;
    }
    QString& cellText = m_texts[place(col, row)];
    const CellType& type = typeAt(col, row);
    QString kept;
    if (keptAsWritten(type.kind)) {
        kept = text;
    } else {
        const auto n = normalized(type, text);
        if (!n)
            return false;
        kept = *n;
    }
    if (cellText == kept)
        return true;
    cellText = kept;
    if (changed)
        *changed = true;
    cellChanged(col, row);
    return true;
}

// While suspended only a bit is recorded, not which cell, so the cost of a write does not grow
// with the number of changes.
void SpreadModel::cellChanged(int col, int row)
{
    if (m_suspended) {
        m_pending |= PendingCells;
        return;
    }
    const QModelIndex i = index(row - 1, col - 1);
    emit dataChanged(i, i);
}

// Fills the block row after row and appends the cells whose text was refused to `refused`, when
// given, as (column, row). Missing rows are added first, and texts past the last column are
// skipped.
void SpreadModel::writeBlock(int col, int row, int cols, const QStringList& texts, QList<QPoint>* refused)
{
    if (col < 1 || row < 1 || cols < 1 || texts.isEmpty() || col > m_cols)
        return;
    // Rounded up, so a last row that is not full still counts: 7 texts at 3 to a row make 3 rows.
    const int rows = int((texts.size() + cols - 1) / cols);
    const int lastRow = row + rows - 1;
    const int lastCol = qMin(m_cols, col + cols - 1);
    // Whether each column's own type keeps a text as written.
    std::vector<char> plain(size_t(lastCol - col + 1));
    // Looked up once per column, so the loop below need not find the column's type again for each
    // cell.
    bool allPlain = true;
    for (int c = col; c <= lastCol; ++c) {
        plain[size_t(c - col)] = keptAsWritten(m_types[size_t(m_colTypes[size_t(c)])].kind);
        allPlain = allPlain && plain[size_t(c - col)];
    }
    // Whole rows of texts kept as written, added after the last: they are
    // taken over as they are, the way a vector of them is filled.
    if (row == m_rows + 1 && col == 1 && cols == m_cols && allPlain && texts.size() % cols == 0) {
        beginInsertRows({}, m_rows, lastRow - 1);
        m_texts.insert(m_texts.end(), texts.cbegin(), texts.cend());
        // Keeps the attributes, if allocated, as long as the texts.
        if (!m_attrs.empty())
            m_attrs.resize(m_texts.size());
        m_rows = lastRow;
        endInsertRows();
        return;
    }
    if (lastRow > m_rows)
        insertGridRows(m_rows + 1, lastRow - m_rows);
    const qsizetype n = texts.size();
    for (int r = 0; r < rows; ++r) {
        const size_t base = size_t(row - 1 + r) * size_t(m_cols) + size_t(col - 1);
        const qsizetype from = qsizetype(r) * cols;
        // Limited by the grid's last column and by the texts left. With 7 texts at 3 to a row, the
        // third row starts at text 6 and writes one cell; the rest of that row keeps its texts.
        const int width = int(qMin<qsizetype>(lastCol - col + 1, n - from));
        for (int c = 0; c < width; ++c) {
            const QString& text = texts.at(from + c);
            const size_t i = base + size_t(c);
            const qint16 own = attrAt(i).type;
            // A cell's own type overrides the column's, so the prepared answer holds only for
            // cells whose index is 0.
            if (own == 0 ? plain[size_t(c)] : keptAsWritten(m_types[size_t(own)].kind)) {
                m_texts[i] = text;
                continue;
            }
            const auto kept = normalized(own ? m_types[size_t(own)] : m_types[size_t(m_colTypes[size_t(col + c)])], text);
            if (kept)
                m_texts[i] = *kept;
            else if (refused)
                refused->append(QPoint(col + c, row + r));
        }
    }
    // One report covers the whole rectangle, including cells that were refused or had no text.
    if (m_suspended)
        m_pending |= PendingCells;
    else
        emit dataChanged(index(row - 1, col - 1), index(lastRow - 1, lastCol - 1));
}

// Finds an equal type or adds it, so thousands of cells set alike share one entry. Entries are
// never removed, which keeps the indexes held by cells and columns valid.
qint16 SpreadModel::typeIndex(const CellType& type)
{
    for (size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i] == type)
            return qint16(i);
    // Indexes are stored as qint16, which ends at 32767. From 32000 entries on, a new type is not
    // added here and the result is 0.
    if (m_types.size() >= 32000)
        return 0;
    m_types.push_back(type);
    return qint16(m_types.size() - 1);
}

void SpreadModel::setCellType(int col, int row, const CellType& type)
{
    const size_t i = place(col, row);
    if (i == kNoCell)
        return;
    Attr& a = attrRef(i);
    a.type = typeIndex(type);
    // 0 would mean "the column's"; a plain Edit cell in a typed column needs its own entry.
    if (a.type == 0 && m_colTypes[size_t(col)] != 0) {
        m_types.push_back(type);
        a.type = qint16(m_types.size() - 1);
    }
    cellChanged(col, row);
}

// Cells with a type of their own keep it. The stored texts are not rewritten to suit the new type.
void SpreadModel::setColType(int col, const CellType& type)
{
    if (col < 1 || col > m_cols)
        return;
    m_colTypes[size_t(col)] = typeIndex(type);
    if (m_suspended) {
        m_pending |= PendingCells;
    } else if (m_rows > 0) {
        emit dataChanged(index(0, col - 1), index(m_rows - 1, col - 1));
    }
}

void SpreadModel::setColor(int col, int row, const QColor& color, bool back)
{
    const size_t i = place(col, row);
    if (i == kNoCell)
        return;
    Attr& a = attrRef(i);
    const quint8 flag = back ? HasBack : HasFore;
    // The flag, not the stored value, says whether the cell has a colour, so black is a colour
    // like any other and an invalid one just clears the flag.
    if (color.isValid()) {
        (back ? a.back : a.fore) = color.rgba();
        a.flags |= flag;
    } else {
        a.flags &= quint8(~flag);
    }
    cellChanged(col, row);
}

QColor SpreadModel::color(int col, int row, bool back) const
{
    const size_t i = place(col, row);
    if (i == kNoCell || !(attrAt(i).flags & (back ? HasBack : HasFore)))
        return {};
    return QColor::fromRgba(back ? attrAt(i).back : attrAt(i).fore);
}

// Raises no signal, since none of the roles answered by data depends on the lock. Unlocking
// allocates nothing: without attributes no cell is locked.
void SpreadModel::setLocked(int col, int row, bool locked)
{
    const size_t i = place(col, row);
    if (i == kNoCell)
        return;
    if (locked)
        attrRef(i).flags |= IsLocked;
    else if (!m_attrs.empty())
        m_attrs[i].flags &= quint8(~IsLocked);
}

bool SpreadModel::locked(int col, int row) const
{
    const size_t i = place(col, row);
    return i != kNoCell && (attrAt(i).flags & IsLocked);
}

void SpreadModel::clear(int col1, int row1, int col2, int row2, bool textOnly)
{
    // The block is cut to the grid, headings included, so a caller may pass a larger one; a block
    // that is empty after that does nothing.
    col1 = qMax(0, col1);
    row1 = qMax(0, row1);
    col2 = qMin(m_cols, col2);
    row2 = qMin(m_rows, row2);
    if (col1 > col2 || row1 > row2)
        return;
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            if (r == 0 || c == 0) {
                // Null rather than blank, so the default letters or row number show again. The
                // corner's text is left alone.
                if (r == 0 && c > 0)
                    m_colHeads[size_t(c)] = QString();
                else if (c == 0 && r > 0)
                    if (size_t(r) < m_rowHeads.size())
                        m_rowHeads[size_t(r)] = QString();
                continue;
            }
            const size_t i = place(c, r);
            m_texts[i].clear();
            // Type 0 gives the cell back to its column, and zero flags drop both colours and the
            // lock together; the colour values left behind are not read without their flags.
            if (!textOnly && !m_attrs.empty()) {
                m_attrs[i].type = 0;
                m_attrs[i].flags = 0;
            }
        }
    }
    if (m_suspended) {
        if (qMax(1, row1) <= row2 && qMax(1, col1) <= col2)
            m_pending |= PendingCells;
        if (row1 == 0)
            m_pending |= PendingColHeads;
        if (col1 == 0)
            m_pending |= PendingRowHeads;
        return;
    }
    if (row1 == 0)
        emit headerDataChanged(Qt::Horizontal, qMax(0, col1 - 1), qMax(0, col2 - 1));
    if (col1 == 0)
        emit headerDataChanged(Qt::Vertical, qMax(0, row1 - 1), qMax(0, row2 - 1));
    // Headings were reported above, so the cell report starts at row 1 and column 1 at the
    // earliest and is left out when only headings were cleared.
    const int fr = qMax(1, row1), fc = qMax(1, col1);
    if (fr <= row2 && fc <= col2)
        emit dataChanged(index(fr - 1, fc - 1), index(row2 - 1, col2 - 1));
}

// Not counted: one call with false resumes, however many with true came before. On resuming, each
// kind of pending change is reported once for the whole grid, because the places were not
// recorded.
void SpreadModel::setSuspended(bool suspended)
{
    if (m_suspended == suspended)
        return;
    m_suspended = suspended;
    if (!suspended && m_pending) {
        // Taken and cleared before the signals go out, so that changes noted by a handler that
        // suspends the model again are not wiped afterwards.
        const quint8 pending = m_pending;
        m_pending = 0;
        if ((pending & PendingCells) && m_rows > 0 && m_cols > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
        if ((pending & PendingColHeads) && m_cols > 0)
            emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
        if ((pending & PendingRowHeads) && m_rows > 0)
            emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
    }
}

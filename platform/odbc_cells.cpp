// The packed store of a result's cell texts.
#include "platform/odbc.h"

#include <algorithm>

namespace platform::odbc {

// ---------------------------------------------------------------------------
// Cells.

void CellStore::clear()
{
    m_blocks.clear();
    m_write = nullptr;
    m_long.clear();
    m_refs.clear();
    m_used = 0;
    m_capacity = 0;
}

void CellStore::reserve(qint64 cells, qint64 chars)
{
    Q_UNUSED(chars);
    m_refs.reserve(size_t(cells));
}

void CellStore::newBlock(qsizetype n)
{
    // Blocks grow from small to kBlock units: most results are a few short
    // rows, and a first block of kBlock units would be a large allocation on
    // every query. Every block starts at a multiple of kBlock in the cell
    // references, whatever its size. Not zeroed: only written units are
    // ever read.
    const qsizetype grown = m_capacity == 0 ? kFirstBlock : std::min(kBlock, m_capacity * 2);
    m_capacity = std::max(grown, n);
    m_blocks.emplace_back(m_capacity, Qt::Uninitialized);
    m_write = reinterpret_cast<char16_t*>(m_blocks.back().data());
    m_used = 0;
}

void CellStore::append(const char16_t* p, qsizetype n)
{
    if (n > kLongCell) {
        m_refs.push_back(kLongFlag | quint64(m_long.size()));
        m_long.push_back(QString(reinterpret_cast<const QChar*>(p), n));
        return;
    }
    if (n == 0) {  // an empty cell takes no room (it is read as empty)
        m_refs.push_back(0);
        return;
    }
    char16_t* out = beginCell(n);
    std::copy(p, p + n, out);
    endCell(n);
}

char16_t* CellStore::beginCellElsewhere(qsizetype maxLength)
{
    if (maxLength > kLongCell) {
        m_inScratch = true;
        m_scratch.resize(size_t(maxLength));
        return m_scratch.data();
    }
    m_inScratch = false;
    if (m_used + maxLength + 1 > m_capacity)
        newBlock(maxLength + 1);
    return m_write + m_used;
}

void CellStore::endCellElsewhere(qsizetype n)
{
    if (m_inScratch) {
        m_inScratch = false;
        append(m_scratch.data(), n);
        return;
    }
    m_refs.push_back(0);  // empty
}

QStringView CellStore::view(qint64 i) const
{
    const quint64 ref = m_refs[size_t(i)];
    if (ref & kLongFlag)
        return QStringView(m_long[size_t(ref & ~kLongFlag)]);
    const qsizetype n = qsizetype(ref & 0xFFFFFF);
    if (n == 0)
        return QStringView();
    const quint64 begin = ref >> 24;
    return QStringView(m_blocks[size_t(begin / quint64(kBlock))].constData() + begin % quint64(kBlock), n);
}

QString CellStore::at(qint64 i) const
{
    return view(i).toString();
}

QString CellStore::shared(qint64 i) const
{
    const quint64 ref = m_refs[size_t(i)];
    if (ref & kLongFlag)
        return m_long[size_t(ref & ~kLongFlag)];
    const qsizetype n = qsizetype(ref & 0xFFFFFF);
    if (n == 0)
        return QString();
    const quint64 begin = ref >> 24;
    // A QString's data may start anywhere in its allocation: this one holds
    // the block (one more reference) and shows the cell's units.
    QString::DataPointer text = m_blocks[size_t(begin / quint64(kBlock))].data_ptr();
    text.ptr += begin % quint64(kBlock);
    text.size = n;
    return QString(std::move(text));
}


} // namespace platform::odbc

// The packed store of a result's cell texts.
#include "platform/odbc.h"

#include <algorithm>

namespace platform::odbc {

// ---------------------------------------------------------------------------
// Cells.

void CellStore::clear()
{
    m_blocks.clear();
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
    // rows, and a first block of kBlock units would be a large, zeroed
    // allocation on every query. Every block starts at a multiple of kBlock
    // in the cell references, whatever its size. Not zeroed: only written
    // units are ever read.
    const qsizetype grown = m_capacity == 0 ? kFirstBlock : std::min(kBlock, m_capacity * 2);
    m_capacity = std::max(grown, n);
    m_blocks.push_back(std::unique_ptr<char16_t[]>(new char16_t[size_t(m_capacity)]));
    m_used = 0;
}

void CellStore::append(const char16_t* p, qsizetype n)
{
    if (n > kLongCell) {
        m_refs.push_back(kLongFlag | quint64(m_long.size()));
        m_long.push_back(QString(reinterpret_cast<const QChar*>(p), n));
        return;
    }
    if (m_used + n > m_capacity)
        newBlock(n);
    // An empty cell before any block is written needs none (it is read as empty).
    const quint64 begin = m_blocks.empty() ? 0 : quint64(m_blocks.size() - 1) * quint64(kBlock) + quint64(m_used);
    if (n > 0)
        std::copy(p, p + n, m_blocks.back().get() + m_used);
    m_used += n;
    m_refs.push_back(begin << 24 | quint64(n));
}

char16_t* CellStore::beginCell(qsizetype maxLength)
{
    if (maxLength > kLongCell) {
        m_inScratch = true;
        m_scratch.resize(size_t(maxLength));
        return m_scratch.data();
    }
    m_inScratch = false;
    if (m_used + maxLength > m_capacity)
        newBlock(maxLength);
    return m_blocks.empty() ? nullptr : m_blocks.back().get() + m_used;
}

void CellStore::endCell(qsizetype n)
{
    if (m_inScratch) {
        m_inScratch = false;
        append(m_scratch.data(), n);
        return;
    }
    const quint64 begin = m_blocks.empty() ? 0 : quint64(m_blocks.size() - 1) * quint64(kBlock) + quint64(m_used);
    m_used += n;
    m_refs.push_back(begin << 24 | quint64(n));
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
    return QStringView(m_blocks[size_t(begin / quint64(kBlock))].get() + begin % quint64(kBlock), n);
}

QString CellStore::at(qint64 i) const
{
    return view(i).toString();
}


} // namespace platform::odbc

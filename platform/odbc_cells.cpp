// The packed store of a result's cell texts.
#include "platform/odbc.h"

#include <algorithm>

namespace platform::odbc {

// ---------------------------------------------------------------------------
// Cells.

void CellStore::giveBackCredits()
{
    // The store still holds each block itself, so no count reaches 0 here.
    for (Block& b : m_blockData)
        if (b.credit > 0)
            b.header->ref_.fetchAndSubOrdered(b.credit);
    m_blockData.clear();
}

void CellStore::clear()
{
    giveBackCredits();
    m_blocks.clear();
    m_write = nullptr;
    m_blockBase = 0;
    m_long.clear();
    m_refChunks.clear();
    m_refWrite = m_refEnd = nullptr;
    m_used = 0;
    m_capacity = 0;
}

void CellStore::reserve(qint64 cells, qint64 chars)
{
    Q_UNUSED(chars);
    m_refChunks.reserve(size_t(cells / kRefChunk + 1));
    if (m_refChunks.empty() && cells > kFirstRefs) {
        const qint64 room = std::min(cells, kRefChunk);
        m_refChunks.emplace_back(new quint64[size_t(room)]);
        m_refWrite = m_refChunks.back().get();
        m_refEnd = m_refWrite + room;
    }
}

void CellStore::growRefs()
{
    // The first chunk grows from a few references (most results are small)
    // to kRefChunk by copying; every later one is made whole.
    const qint64 used = m_refChunks.empty() ? 0 : qint64(m_refWrite - m_refChunks.back().get());
    if (m_refChunks.size() == 1 && used < kRefChunk) {
        const qint64 room = std::min(used * 4, kRefChunk);
        std::unique_ptr<quint64[]> grown(new quint64[size_t(room)]);
        std::copy(m_refChunks[0].get(), m_refWrite, grown.get());
        m_refChunks[0] = std::move(grown);
        m_refWrite = m_refChunks[0].get() + used;
        m_refEnd = m_refChunks[0].get() + room;
        return;
    }
    const qint64 room = m_refChunks.empty() ? kFirstRefs : kRefChunk;
    m_refChunks.emplace_back(new quint64[size_t(room)]);
    m_refWrite = m_refChunks.back().get();
    m_refEnd = m_refWrite + room;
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
    m_blockData.push_back({m_blocks.back().data_ptr().d_ptr(), m_write, 0});
    m_blockBase = quint64(m_blocks.size() - 1) * quint64(kBlock);
    m_used = 0;
}

void CellStore::append(const char16_t* p, qsizetype n)
{
    if (n > kLongCell) {
        pushRef(kLongFlag | quint64(m_long.size()));
        m_long.push_back(QString(reinterpret_cast<const QChar*>(p), n));
        return;
    }
    if (n == 0) {  // an empty cell takes no room (it is read as empty)
        pushRef(0);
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
    pushRef(0);  // empty
}

QStringView CellStore::view(qint64 i) const
{
    const quint64 ref = this->ref(i);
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

} // namespace platform::odbc

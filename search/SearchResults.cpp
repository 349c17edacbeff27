#include "search/SearchResults.h"

#include "core/DocumentOpeners.h"
#include <algorithm>

// --- the packed table ------------------------------------------------------------
//
// A row: one unit with the number of its texts n, n header units, then the
// characters of the texts held inline, in order. A header unit is
//   0 .. kInline          a text of that length, inline;
//   kSame | k             the same text as the row's text k (k before it);
//   kShared | s           shared text s;
//   kLong                 a long text: two units of the inline area hold its
//                         place in m_long.
// A row is at most kFixed + columns texts of at most kInline units each, so
// it always fits one block.

namespace {

constexpr char16_t kInline = 1024;
constexpr char16_t kSame = 0x8000;
constexpr char16_t kShared = 0xC000;
constexpr char16_t kLong = 0xFFFF;
constexpr int kMaxShared = 0x3FFE;

bool isSame(char16_t h)
{
    return (h & 0xC000) == kSame;
}
bool isShared(char16_t h)
{
    return (h & 0xC000) == kShared && h != kLong;
}

// The inline units a header unit stands for.
qsizetype inlineUnits(char16_t h)
{
    if (h <= kInline)
        return h;
    return h == kLong ? 2 : 0;
}

} // namespace

SearchResultTable::SearchResultTable()
{
    clear();
}

SearchResultTable::SearchResultTable(std::initializer_list<SearchResultRow> rows)
{
    *this = rows;
}

SearchResultTable& SearchResultTable::operator=(std::initializer_list<SearchResultRow> rows)
{
    m_shared.clear();
    m_sharedIndex.clear();
    repack(rows.begin(), rows.end());
    return *this;
}

template <typename Iterator>
void SearchResultTable::repack(Iterator first, Iterator last)
{
    m_rows.clear();
    m_blocks.clear();
    m_long.clear();
    m_used = 0;
    m_garbage = 0;
    m_live = 0;
    for (; first != last; ++first)
        m_rows.push_back(pack(*first));
}

SearchResultTable::~SearchResultTable() = default;

void SearchResultTable::clear()
{
    *this = {SearchResultRow{}};
}

quint16 SearchResultTable::shared(const QString& text)
{
    const auto found = m_sharedIndex.constFind(text);
    if (found != m_sharedIndex.constEnd())
        return *found;
    if (m_shared.size() >= kMaxShared)
        return quint16(kMaxShared + 1);
    const quint16 index = quint16(m_shared.size());
    m_shared << text;
    m_sharedIndex.insert(text, index);
    return index;
}

quint64 SearchResultTable::pack(const SearchResultRow& row)
{
    const bool empty = row.sID.isEmpty() && row.sWOID.isEmpty() && row.sType.isEmpty() && row.sStatusDesc.isEmpty()
        && row.sStatusCode.isEmpty() && row.sRequestor.isEmpty() && row.vValues.isEmpty();
    if (empty)
        return kEmpty;
    const QString* texts[kFixed] = {&row.sID, &row.sWOID, &row.sType, &row.sStatusDesc, &row.sStatusCode,
                                    &row.sRequestor};
    const qsizetype n = kFixed + row.vValues.size();
    auto textAt = [&](qsizetype k) -> const QString& { return k < kFixed ? *texts[k] : row.vValues.at(k - kFixed); };
    std::vector<char16_t> header(static_cast<size_t>(n));
    qsizetype units = 1 + n;
    for (qsizetype k = 0; k < n; ++k) {
        const QString& t = textAt(k);
        char16_t h = 0;
        bool found = false;
        if (k == kType || k == kStatusDesc || k == kStatusCode) {
            const quint16 s = t.isEmpty() ? quint16(kMaxShared + 1) : shared(t);
            if (s <= kMaxShared) {
                h = char16_t(kShared | s);
                found = true;
            }
        }
        // A text met before in the row (an empty one costs nothing anyway).
        for (qsizetype j = 0; !found && !t.isEmpty() && j < k; ++j) {
            if (textAt(j) == t) {
                h = isShared(header[size_t(j)]) ? header[size_t(j)] : char16_t(kSame | j);
                found = true;
            }
        }
        if (!found)
            h = t.size() <= kInline ? char16_t(t.size()) : kLong;
        header[size_t(k)] = h;
        units += inlineUnits(h);
    }
    if (m_blocks.empty() || m_used + units > kBlockUnits) {
        m_blocks.push_back(std::unique_ptr<char16_t[]>(new char16_t[size_t(kBlockUnits)]));
        m_used = 0;
    }
    char16_t* p = m_blocks.back().get() + m_used;
    const quint64 ref = quint64(m_blocks.size() - 1) << 32 | quint64(m_used);
    m_used += units;
    m_live += units;
    *p++ = char16_t(n);
    std::copy(header.begin(), header.end(), p);
    p += n;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t h = header[size_t(k)];
        const QString& t = textAt(k);
        if (h <= kInline) {
            std::copy(t.utf16(), t.utf16() + t.size(), p);
            p += h;
        } else if (h == kLong) {
            const quint32 index = quint32(m_long.size());
            m_long.push_back(t);
            *p++ = char16_t(index & 0xFFFF);
            *p++ = char16_t(index >> 16);
        }
    }
    return ref;
}

const char16_t* SearchResultTable::rowData(quint64 ref) const
{
    return m_blocks[size_t(ref >> 32)].get() + (ref & 0xFFFFFFFF);
}

QString SearchResultTable::text(qsizetype i, int n) const
{
    if (i < 0 || i >= size() || m_rows[size_t(i)] == kEmpty)
        return QString();
    const char16_t* row = rowData(m_rows[size_t(i)]);
    const int count = row[0];
    if (n >= count)
        return QString();
    const char16_t* header = row + 1;
    // Followed back to the text that holds the characters.
    char16_t h = header[n];
    while (isSame(h)) {
        n = h & 0x3FFF;
        h = header[n];
    }
    if (isShared(h))
        return m_shared.at(h & 0x3FFF);
    const char16_t* p = header + count;
    for (int k = 0; k < n; ++k)
        p += inlineUnits(header[k]);
    if (h == kLong)
        return m_long[size_t(p[0]) | size_t(p[1]) << 16];
    return QString(reinterpret_cast<const QChar*>(p), h);
}

const SearchResultRow SearchResultTable::at(qsizetype i) const
{
    SearchResultRow r;
    if (i < 0 || i >= size() || m_rows[size_t(i)] == kEmpty)
        return r;
    const int count = rowData(m_rows[size_t(i)])[0];
    QString* fixed[kFixed] = {&r.sID, &r.sWOID, &r.sType, &r.sStatusDesc, &r.sStatusCode, &r.sRequestor};
    for (int k = 0; k < kFixed && k < count; ++k)
        *fixed[k] = text(i, k);
    r.vValues.reserve(count - kFixed);
    for (int k = kFixed; k < count; ++k)
        r.vValues << text(i, k);
    return r;
}

void SearchResultTable::release(quint64 ref)
{
    if (ref == kEmpty)
        return;
    const char16_t* row = rowData(ref);
    qsizetype units = 1 + row[0];
    for (int k = 0; k < row[0]; ++k)
        units += inlineUnits(row[1 + k]);
    m_garbage += units;
    m_live -= units;
}

void SearchResultTable::set(qsizetype i, const SearchResultRow& row)
{
    if (i < 0 || i >= size())
        return;
    release(m_rows[size_t(i)]);
    m_rows[size_t(i)] = pack(row);
    compactIfWasteful();
}

void SearchResultTable::append(const SearchResultRow& row)
{
    m_rows.push_back(pack(row));
}

void SearchResultTable::removeKeepingSize(qsizetype i)
{
    if (i < 0 || i >= size())
        return;
    release(m_rows[size_t(i)]);
    m_rows.erase(m_rows.begin() + i);
    m_rows.push_back(kEmpty);
    compactIfWasteful();
}

void SearchResultTable::compactIfWasteful()
{
    // Rows written over leave their old characters behind; when they
    // outweigh the rows in use, the table is packed anew.
    if (m_garbage < (qint64(1) << 18) || m_garbage < m_live)
        return;
    std::vector<SearchResultRow> rows;
    rows.reserve(m_rows.size());
    for (qsizetype i = 0; i < size(); ++i)
        rows.push_back(at(i));
    repack(rows.begin(), rows.end());
}

qint64 SearchResultTable::heldUnits() const
{
    qint64 units = qint64(m_blocks.size()) * kBlockUnits;
    for (const QString& t : m_long)
        units += t.size();
    return units;
}


namespace modSearchResults {

bool IsResultRow(qint32 lRow)
{
    return lRow >= 1 && lRow <= glResultCount && lRow < gaResults.size();
}

QString RowID(qint32 lRow)
{
    return IsResultRow(lRow) ? gaResults.id(lRow) : QString();
}

QString RowWOID(qint32 lRow)
{
    return IsResultRow(lRow) ? gaResults.woId(lRow) : QString();
}

QString RowType(qint32 lRow)
{
    return IsResultRow(lRow) ? gaResults.type(lRow) : QString();
}

qint32 AppendResult(const SearchResultRow& row)
{
    if (gaResults.isEmpty())
        gaResults.append(SearchResultRow{});
    ++glResultCount;
    // Rows left beyond the count by deletions are reused.
    if (glResultCount < gaResults.size())
        gaResults.set(glResultCount, row);
    else
        gaResults.append(row);
    return glResultCount;
}

void DeleteResult(qint32 lRow)
{
    if (!IsResultRow(lRow))
        return;
    // The later rows move up; the table keeps its size.
    gaResults.removeKeepingSize(lRow);
    --glResultCount;
}

void ResetResultGlobals()
{
    gaResults.clear();
    glResultCount = 0;
    glClickedRow = 0;
}

void ResetColumnGlobals()
{
    gaSearchColumns = {FieldDef{}};
    giSearchColumns = 0;
}

void ResetWorkViewGlobals()
{
    gaWorkViews = {WorkViewEntry{}};
    giWorkViewCount = 0;
    giWorkViewIconCount = 0;
    giCurWorkView = 0;
}

void ResetSearchFlags()
{
    gbCloseOutFromSearch = false;
    gsAdvWRList.clear();
    gsAdvPhrase.clear();
    giWebCheckTicks = 0;
    giReminderTicks = 0;
}

void ResetSearchGlobals()
{
    ResetResultGlobals();
    ResetColumnGlobals();
    ResetWorkViewGlobals();
    ResetSearchFlags();
}

} // namespace modSearchResults

namespace modTavrin {

void OpenResultWR(qint32 lRow)
{
    OpenResultDocument(modSearchResults::RowID(lRow), true);
}

void OpenResultWO(qint32 lRow)
{
    OpenResultDocument(modSearchResults::RowID(lRow), false);
}

} // namespace modTavrin

#include "search/SearchResults.h"

#include "core/DocumentOpeners.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

// --- the packed table ------------------------------------------------------------
//
// A row: two bytes with the number of its texts n, then each text in order,
// a tag first:
//   0x00 .. 0x7F          a Latin-1 text of that many bytes, which follow;
//   0x80 | k              the same text as the row's text k (k < 64, before it);
//   0xC0 | s >> 8, s      shared text s (s < 8192);
//   0xE0, two bytes n     a Latin-1 text of n bytes, which follow;
//   0xE1, two bytes n     a text of n UTF-16 units, two bytes each, which follow;
//   0xE2, four bytes i    a long text, m_long[i].
// Numbers are stored low byte first. A row never spans two blocks: a block
// is made as large as a row that needs more.

namespace {

constexpr qsizetype kInline = 1024;   // longer texts are kept apart, in m_long
constexpr unsigned char kShortTag = 0x7F;
constexpr unsigned char kSameTag = 0x80;
constexpr int kMaxSame = 0x3F;
constexpr unsigned char kSharedTag = 0xC0;
constexpr int kMaxShared = 0x1FFF;
constexpr unsigned char kLatin1Tag = 0xE0;
constexpr unsigned char kUtf16Tag = 0xE1;
constexpr unsigned char kLongTag = 0xE2;

bool isLatin1(QStringView t)
{
    for (const QChar c : t)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}


quint32 readNumber(const unsigned char* p, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

unsigned char* writeNumber(unsigned char* p, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i, v >>= 8)
        *p++ = static_cast<unsigned char>(v & 0xFF);
    return p;
}

// How one text is kept: its tag (kShortTag standing for any short one), the
// number after it (length, row text, shared text or long text) and the bytes
// of the text itself.
struct Kept {
    unsigned char tag = 0;
    quint32 number = 0;
    qsizetype bytes = 0;
    qsizetype size() const
    {
        switch (tag) {
        case kSameTag:
            return 1;
        case kSharedTag:
            return 2;
        case kLatin1Tag:
        case kUtf16Tag:
            return 3 + bytes;
        case kLongTag:
            return 5;
        default:
            return 1 + bytes;
        }
    }
};

// The text at `p` of a row: where it starts (after its tag) and what it is.
struct Tagged {
    unsigned char tag;  // kShortTag for every short one
    quint32 number;
    const unsigned char* data;
};

Tagged readTag(const unsigned char* p)
{
    const unsigned char t = *p;
    if (t <= kShortTag)
        return {kShortTag, t, p + 1};
    if ((t & 0xC0) == kSameTag)
        return {kSameTag, quint32(t & kMaxSame), p + 1};
    if ((t & 0xE0) == kSharedTag)
        return {kSharedTag, quint32(t & 0x1F) << 8 | p[1], p + 2};
    if (t == kLongTag)
        return {kLongTag, readNumber(p + 1, 4), p + 5};
    return {t, readNumber(p + 1, 2), p + 3};
}

// The bytes after the text's data: where the next text begins.
const unsigned char* afterText(const Tagged& t)
{
    switch (t.tag) {
    case kShortTag:
    case kLatin1Tag:
        return t.data + t.number;
    case kUtf16Tag:
        return t.data + 2 * qsizetype(t.number);
    default:
        return t.data;
    }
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
    for (LastShared& last : m_lastShared)
        last = {};
    repack(rows.begin(), rows.end());
    return *this;
}

namespace {

// The texts of a row as views, in the order the table keeps them.
QVarLengthArray<QStringView, 32> textsOf(const SearchResultRow& row)
{
    QVarLengthArray<QStringView, 32> texts{row.sID, row.sWOID, row.sType, row.sStatusDesc, row.sStatusCode,
                                           row.sRequestor};
    for (const QString& v : row.vValues)
        texts.append(v);
    return texts;
}

} // namespace

template <typename Iterator>
void SearchResultTable::repack(Iterator first, Iterator last)
{
    m_rows.clear();
    m_blocks.clear();
    m_long.clear();
    m_used = 0;
    m_room = 0;
    m_held = 0;
    m_garbage = 0;
    m_live = 0;
    for (; first != last; ++first) {
        const auto texts = textsOf(*first);
        m_rows.push_back(pack(texts.data(), texts.size()));
    }
}

SearchResultTable::~SearchResultTable() = default;

void SearchResultTable::clear()
{
    *this = {SearchResultRow{}};
}

quint16 SearchResultTable::shared(QStringView text)
{
    // Looked up without a copy of the text.
    const auto found = m_sharedIndex.constFind(QString::fromRawData(text.data(), text.size()));
    if (found != m_sharedIndex.constEnd())
        return *found;
    if (m_shared.size() > kMaxShared)
        return quint16(kMaxShared + 1);
    const quint16 index = quint16(m_shared.size());
    m_shared << text.toString();
    m_sharedIndex.insert(m_shared.constLast(), index);
    return index;
}

quint64 SearchResultTable::pack(const QStringView* texts, qsizetype n)
{
    bool empty = n <= kFixed;
    for (qsizetype k = 0; empty && k < n; ++k)
        empty = texts[k].isEmpty();
    if (empty)
        return kEmpty;
    QVarLengthArray<Kept, 32> kept(n);
    QVarLengthArray<quint64, 32> keys(n);
    quint64 seen = 0;  // a bit for each text met in the row, by its key
    qsizetype bytes = 2;
    for (qsizetype k = 0; k < n; ++k) {
        const QStringView t = texts[k];
        Kept& w = kept[k];
        bool found = false;
        if (k == kType || k == kStatusDesc || k == kStatusCode) {
            // Most rows share these with the row before.
            LastShared& last = m_lastShared[k == kType ? 0 : k == kStatusDesc ? 1 : 2];
            const quint16 s = t.isEmpty() ? quint16(kMaxShared + 1)
                : last.index <= kMaxShared && last.text == t ? last.index
                                                             : shared(t);
            if (s <= kMaxShared) {
                last = {m_shared.at(s), s};
                w = {kSharedTag, s, 0};
                found = true;
            }
        }
        // A text met before in the row (an empty one costs a byte anyway):
        // looked for only when a text of its size and ends has been met.
        keys[k] = t.isEmpty() ? 0 : quint64(t.size()) << 32 | quint64(t.front().unicode()) << 16 | t.back().unicode();
        const quint64 bit = quint64(1) << (keys[k] % 61 % 64);
        if (!found && keys[k] != 0 && (seen & bit)) {
            for (qsizetype j = 0; !found && j < k && j <= kMaxSame; ++j) {
                if (keys[j] == keys[k] && texts[j] == t) {
                    w = {kSameTag, quint32(j), 0};
                    found = true;
                }
            }
        }
        if (keys[k] != 0 && k <= kMaxSame)
            seen |= bit;
        if (!found) {
            if (t.size() > kInline)
                w = {kLongTag, 0, 0};
            else if (!isLatin1(t))
                w = {kUtf16Tag, quint32(t.size()), 2 * t.size()};
            else
                w = {t.size() <= kShortTag ? kShortTag : kLatin1Tag, quint32(t.size()), t.size()};
        }
        bytes += w.size();
    }
    if (m_blocks.empty() || m_used + bytes > m_room) {
        m_room = std::max(kBlockBytes, bytes);
        m_blocks.push_back(std::unique_ptr<unsigned char[]>(new unsigned char[size_t(m_room)]));
        m_held += m_room;
        m_used = 0;
    }
    unsigned char* p = m_blocks.back().get() + m_used;
    const quint64 ref = quint64(m_blocks.size() - 1) << 32 | quint64(m_used);
    m_used += bytes;
    m_live += bytes;
    p = writeNumber(p, quint32(n), 2);
    for (qsizetype k = 0; k < n; ++k) {
        const Kept& w = kept[k];
        const QStringView t = texts[k];
        switch (w.tag) {
        case kSameTag:
            *p++ = static_cast<unsigned char>(kSameTag | w.number);
            break;
        case kSharedTag:
            *p++ = static_cast<unsigned char>(kSharedTag | w.number >> 8);
            *p++ = static_cast<unsigned char>(w.number & 0xFF);
            break;
        case kLongTag:
            *p++ = kLongTag;
            p = writeNumber(p, quint32(m_long.size()), 4);
            m_long.push_back(t.toString());
            break;
        case kUtf16Tag:
            *p++ = kUtf16Tag;
            p = writeNumber(p, w.number, 2);
            std::memcpy(p, t.utf16(), size_t(w.bytes));
            p += w.bytes;
            break;
        default:
            if (w.tag == kLatin1Tag) {
                *p++ = kLatin1Tag;
                p = writeNumber(p, w.number, 2);
            } else {
                *p++ = static_cast<unsigned char>(w.number);
            }
            for (const QChar c : t)
                *p++ = static_cast<unsigned char>(c.unicode());
            break;
        }
    }
    return ref;
}

const unsigned char* SearchResultTable::rowData(quint64 ref) const
{
    return m_blocks[size_t(ref >> 32)].get() + (ref & 0xFFFFFFFF);
}

namespace {

// Reads the texts of a row up to text `last` (all: -1), handing each to
// `each(k, text)`; a text held once is handed the text it stands for, as
// `textOf(k)` gives the text k handed before.
template <typename Each, typename Earlier>
void readRow(const unsigned char* row, qsizetype last, const QStringList& sharedTexts,
             const std::vector<QString>& longTexts, Each each, Earlier textOf)
{
    const qsizetype count = readNumber(row, 2);
    const qsizetype end = last < 0 ? count : std::min(count, last + 1);
    const unsigned char* p = row + 2;
    for (qsizetype k = 0; k < end; ++k) {
        const Tagged t = readTag(p);
        p = afterText(t);
        switch (t.tag) {
        case kSameTag:
            each(k, textOf(qsizetype(t.number)));
            break;
        case kSharedTag:
            each(k, sharedTexts.at(qsizetype(t.number)));
            break;
        case kLongTag:
            each(k, longTexts[t.number]);
            break;
        case kUtf16Tag: {
            QString s(qsizetype(t.number), Qt::Uninitialized);
            std::memcpy(s.data(), t.data, 2 * size_t(t.number));
            each(k, s);
            break;
        }
        default:
            each(k, QString::fromLatin1(reinterpret_cast<const char*>(t.data), qsizetype(t.number)));
            break;
        }
    }
}

} // namespace

QString SearchResultTable::text(qsizetype i, int n) const
{
    if (i < 0 || i >= size() || m_rows[size_t(i)] == kEmpty)
        return QString();
    // The texts before n are only stepped over, save those a text held once
    // may stand for (the fixed keys and the first values).
    QVarLengthArray<QString, 32> texts(n + 1);
    readRow(rowData(m_rows[size_t(i)]), n, m_shared, m_long,
            [&](qsizetype k, const QString& t) { texts[k] = t; }, [&](qsizetype k) { return texts[k]; });
    return texts[n];
}

const SearchResultRow SearchResultTable::at(qsizetype i) const
{
    SearchResultRow r;
    if (i < 0 || i >= size() || m_rows[size_t(i)] == kEmpty)
        return r;
    const unsigned char* row = rowData(m_rows[size_t(i)]);
    QString* fixed[kFixed] = {&r.sID, &r.sWOID, &r.sType, &r.sStatusDesc, &r.sStatusCode, &r.sRequestor};
    r.vValues.reserve(std::max<qsizetype>(0, qsizetype(readNumber(row, 2)) - kFixed));
    auto textOf = [&](qsizetype k) -> const QString& { return k < kFixed ? *fixed[k] : r.vValues.at(k - kFixed); };
    readRow(
        row, -1, m_shared, m_long,
        [&](qsizetype k, const QString& t) {
            if (k < kFixed)
                *fixed[k] = t;
            else
                r.vValues << t;
        },
        textOf);
    return r;
}

void SearchResultTable::release(quint64 ref)
{
    if (ref == kEmpty)
        return;
    const unsigned char* row = rowData(ref);
    const qsizetype count = readNumber(row, 2);
    const unsigned char* p = row + 2;
    for (qsizetype k = 0; k < count; ++k)
        p = afterText(readTag(p));
    const qsizetype bytes = p - row;
    m_garbage += bytes;
    m_live -= bytes;
}

void SearchResultTable::set(qsizetype i, const SearchResultRow& row)
{
    const auto texts = textsOf(row);
    setTexts(i, texts.data(), texts.size());
}

void SearchResultTable::setTexts(qsizetype i, const QStringView* texts, qsizetype count)
{
    if (i < 0 || i >= size())
        return;
    release(m_rows[size_t(i)]);
    m_rows[size_t(i)] = pack(texts, count);
    compactIfWasteful();
}

void SearchResultTable::append(const SearchResultRow& row)
{
    const auto texts = textsOf(row);
    appendTexts(texts.data(), texts.size());
}

void SearchResultTable::appendTexts(const QStringView* texts, qsizetype count)
{
    m_rows.push_back(pack(texts, count));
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
    // Rows written over leave their old bytes behind; when they outweigh
    // the rows in use, the table is packed anew.
    if (m_garbage < (qint64(1) << 19) || m_garbage < m_live)
        return;
    std::vector<SearchResultRow> rows;
    rows.reserve(m_rows.size());
    for (qsizetype i = 0; i < size(); ++i)
        rows.push_back(at(i));
    repack(rows.begin(), rows.end());
}

qint64 SearchResultTable::heldBytes() const
{
    qint64 bytes = m_held;
    for (const QString& t : m_long)
        bytes += 2 * t.size();
    return bytes;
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
    const auto texts = textsOf(row);
    return AppendResultTexts(texts.data(), texts.size());
}

qint32 AppendResultTexts(const QStringView* texts, qsizetype count)
{
    if (gaResults.isEmpty())
        gaResults.append(SearchResultRow{});
    ++glResultCount;
    // Rows left beyond the count by deletions are reused.
    if (glResultCount < gaResults.size())
        gaResults.setTexts(glResultCount, texts, count);
    else
        gaResults.appendTexts(texts, count);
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

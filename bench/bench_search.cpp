// The search window's list and the word index rebuild against a lean program
// doing the same job in the same process, on a database of 100,000 requests
// (a SQLite file, and PostgreSQL when the test script's private server is
// running):
//   the request search (every request, 16 columns, the result grid shown)
//   against a lean list program: the same count, the same SELECT read by
//   plain ODBC in blocks with only the shown columns bound, the shown texts
//   kept packed and shown in a table view;
//   the rebuild against the same texts read by plain ODBC, filed by the same
//   word splitter and inserted 1,000 rows a statement in one transaction.
// Before timing, the shown texts and the index rows of both are compared.
// Each figure is our time over the baseline's (above 1 slower), min, median
// and max of the interleaved pairs. Beside them: when the first rows are on
// screen against the count, and what a listed row costs in memory at
// 100,000 and 10,000 requests, each side measured in a fresh process, in
// turns, against the lean list (its texts in UTF-16 blocks, its index sized
// from the count) and against a compact list (the id and the description in
// UTF-8, every other shown text a code kept once).
//
//   TAVRIN_BENCH_PAIRS (default 5), TAVRIN_BENCH_SCALE (default 1; N divides
//   the request count by N).
#include "bench/Baseline.h"
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "platform/regional.h"
#include "search/SearchQuery.h"
#include "search/SearchResults.h"
#include "search/WordIndex.h"
#include "search/frmSearch.h"
#include "search/frmSearchBuild.h"
#include "widgets/ResultGrid.h"

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QLocale>
#include <QTableView>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

QString bulkRequests(bool pg, int n)
{
    // Two words from 20,000 each, two common ones, and the default columns' values.
    const QString values = pg ? QStringLiteral(
                                    "select g, 'R', 'zq' || (g % 20000) || ' zx' || ((g * 7) % 20000) || ' pump valve', "
                                    "'EMP' || (g % 50), 'BL' || (g % 9), '1', '2024-03-01', 'PLUMB' from generate_series(1, %1) g")
                              : QStringLiteral(
                                    "with recursive n(g) as (select 1 union all select g + 1 from n where g < %1) "
                                    "select g, 'R', 'zq' || (g % 20000) || ' zx' || ((g * 7) % 20000) || ' pump valve', "
                                    "'EMP' || (g % 50), 'BL' || (g % 9), '1', '2024-03-01', 'PLUMB' from n");
    return QStringLiteral("insert into WR (wr_id, status, description, requestor, bl_id, fl_id, date_requested, "
                          "prob_type) ")
           + values.arg(n);
}

const char* const kShownFields[] = {"wr_id", "description", "status", "date_requested", "prob_type", "requestor",
                                    "bl_id", "fl_id", "rm_id", "eq_id", "phone", "wo_id", "tr_id", "vn_id", "priority"};

void defaultColumns()
{
    FieldDef type;
    type.heading = QStringLiteral("Type");
    gaSearchColumns = {FieldDef{}, type};
    for (const char* f : kShownFields) {
        FieldDef d;
        d.table = QStringLiteral("wr");
        d.field = QString::fromLatin1(f);
        d.heading = d.field;
        d.width = 1500;
        gaSearchColumns << d;
    }
    giSearchColumns = qint16(gaSearchColumns.size() - 1);
    gsOptSearchThreshold = QStringLiteral("100000000");
}

QString requestSelect()
{
    SearchQuery::Criteria c;
    c.typeMode = 2;
    return SearchQuery::FetchStatement(SearchQuery::WRStatement(c, nullptr), QStringLiteral("WR"));
}

QString requestCount()
{
    SearchQuery::Criteria c;
    c.typeMode = 2;
    return SearchQuery::CountStatement(SearchQuery::WRStatement(c, nullptr), QStringLiteral("WR"));
}

// The shown columns' names, as a read is told to keep them.
QStringList shownFields()
{
    QStringList names;
    for (const char* f : kShownFields)
        names << QString::fromLatin1(f);
    return names;
}

constexpr int kStatusField = 2;  // its description is shown

// How a hand lists the requests: the count first, then the SELECT read in
// blocks, only the shown columns bound; `sized` is told the count before the
// first row, `row` gets each row's block, its row and where each shown field
// is in the block. Gives the count.
qint64 readShown(bench::FairOdbc& db, const std::function<void(qint64 count)>& sized,
                 const std::function<void(const bench::Table& block, qint64 row, const std::vector<int>& source)>& row)
{
    const qint64 count = db.read(requestCount()).text(0, 0).toLongLong();
    sized(count);
    std::vector<int> source;
    db.read(
        requestSelect(),
        [&](const bench::Table& block) {
            if (source.empty())
                for (const char* f : kShownFields)
                    source.push_back(block.column(f));
            for (qint64 r = 0; r < block.rows(); ++r)
                row(block, r, source);
        },
        -1, shownFields());
    return count;
}

QString statusText(std::string_view code)
{
    const QString t = QString::fromUtf8(code.data(), qsizetype(code.size()));
    return goStatusLookup ? goStatusLookup->FindDescription(modTavrin::NormalizeStatusCode(t)) : t;
}

// Characters kept in blocks of 64K units that are never moved: a row goes
// whole into one block (the shown texts of a request are far shorter), so a
// text is found by its place alone. Places count on across the blocks.
template <typename Unit>
class Blocks {
public:
    static constexpr uint32_t kUnits = 1u << 16;
    void clear()
    {
        m_blocks.clear();
        m_used = kUnits;
    }
    // Where a row of `units` starts; the row is then appended by append().
    uint32_t startRow(size_t units)
    {
        if (m_used + units > kUnits) {
            m_blocks.push_back(std::unique_ptr<Unit[]>(new Unit[kUnits]));
            m_used = 0;
        }
        return place();
    }
    // Appends to the row begun last; gives the place after it.
    uint32_t append(const Unit* p, size_t n)
    {
        std::copy(p, p + n, m_blocks.back().get() + m_used);
        m_used += uint32_t(n);
        return place();
    }
    // The units from a place inside a row on (not the end of a full block).
    const Unit* at(uint32_t begin) const { return m_blocks[begin / kUnits].get() + (begin & (kUnits - 1)); }

private:
    uint32_t place() const { return uint32_t(m_blocks.size() - 1) * kUnits + m_used; }
    std::vector<std::unique_ptr<Unit[]>> m_blocks;
    uint32_t m_used = kUnits;  // in the last block
};

// A hand's list as its table view shows it: the type, then the shown fields.
class HandList : public QAbstractTableModel {
public:
    int columnCount(const QModelIndex& = QModelIndex()) const override { return kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return text(index.row(), index.column());
    }
    virtual QString text(int row, int column) const = 0;
    virtual qint64 fill(bench::FairOdbc& db) = 0;

protected:
    static constexpr int kColumns = 1 + int(std::size(kShownFields));
};

// The lean list program: the shown texts of every row packed in blocks of
// UTF-16, the ends of the texts in one index sized from the count, shown by
// a table view.
class LeanList : public HandList {
public:
    int rowCount(const QModelIndex& = QModelIndex()) const override { return int(m_starts.size()); }
    QString text(int row, int column) const override
    {
        const size_t i = size_t(row) * kColumns + size_t(column);
        const uint32_t begin = column == 0 ? m_starts[size_t(row)] : m_ends[i - 1];
        if (m_ends[i] == begin)
            return QString();  // (it may stand at the end of a full block)
        return QString(reinterpret_cast<const QChar*>(m_text.at(begin)), qsizetype(m_ends[i] - begin));
    }
    // Reads the rows (the status as its description); gives their number.
    qint64 fill(bench::FairOdbc& db) override
    {
        beginResetModel();
        m_text.clear();
        m_starts.clear();
        m_ends.clear();
        std::u16string row;
        std::vector<uint32_t> lengths;
        readShown(
            db,
            [&](qint64 count) {
                m_starts.reserve(size_t(count));
                m_ends.reserve(size_t(count) * kColumns);
            },
            [&](const bench::Table& block, qint64 r, const std::vector<int>& source) {
                row.clear();
                lengths.clear();
                auto add = [&](QStringView t) {
                    row.append(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()));
                    lengths.push_back(uint32_t(t.size()));
                };
                add(u"WR");
                for (size_t k = 0; k < std::size(kShownFields); ++k) {
                    const std::string_view v = block.at(r, source[k]);
                    add(k == kStatusField ? statusText(v) : QString::fromUtf8(v.data(), qsizetype(v.size())));
                }
                m_starts.push_back(m_text.startRow(row.size()));
                const char16_t* p = row.data();
                for (const uint32_t n : lengths) {
                    m_ends.push_back(m_text.append(p, n));
                    p += n;
                }
            });
        endResetModel();
        return rowCount();
    }

private:
    Blocks<char16_t> m_text;
    std::vector<uint32_t> m_starts;  // per row
    std::vector<uint32_t> m_ends;    // per text
};

// The compact list program: of every row the id and the description in
// UTF-8, every other shown text a code kept once per column and given by
// its number; shown by a table view.
class CompactList : public HandList {
public:
    int rowCount(const QModelIndex& = QModelIndex()) const override { return int(m_rows.size()); }
    QString text(int row, int column) const override
    {
        if (column == 0)
            return QStringLiteral("WR");
        const Row& r = m_rows[size_t(row)];
        const size_t field = size_t(column - 1);
        if (field == kId)
            return r.idBytes ? QString::fromUtf8(reinterpret_cast<const char*>(m_text.at(r.start)), r.idBytes) : QString();
        if (field == kDescription)
            return r.descriptionBytes ? QString::fromUtf8(reinterpret_cast<const char*>(m_text.at(r.start + r.idBytes)),
                                                          r.descriptionBytes)
                                      : QString();
        const size_t code = field < kDescription ? field - 1 : field - 2;
        return m_pools[code].texts[m_codes[size_t(row) * kCodes + code]];
    }
    qint64 fill(bench::FairOdbc& db) override
    {
        beginResetModel();
        m_text.clear();
        m_rows.clear();
        m_codes.clear();
        m_pools.assign(kCodes, Pool{});
        readShown(
            db,
            [&](qint64 count) {
                m_rows.reserve(size_t(count));
                m_codes.reserve(size_t(count) * kCodes);
            },
            [&](const bench::Table& block, qint64 r, const std::vector<int>& source) {
                const std::string_view id = block.at(r, source[kId]);
                const std::string_view description = block.at(r, source[kDescription]);
                Row row;
                row.start = m_text.startRow(id.size() + description.size());
                row.idBytes = uint16_t(id.size());
                row.descriptionBytes = uint16_t(description.size());
                m_text.append(reinterpret_cast<const unsigned char*>(id.data()), id.size());
                m_text.append(reinterpret_cast<const unsigned char*>(description.data()), description.size());
                m_rows.push_back(row);
                size_t code = 0;
                for (size_t k = 0; k < std::size(kShownFields); ++k)
                    if (k != kId && k != kDescription)
                        m_codes.push_back(m_pools[code++].number(block.at(r, source[k]), k == kStatusField));
            });
        endResetModel();
        return rowCount();
    }

private:
    static constexpr size_t kId = 0, kDescription = 1;
    static constexpr size_t kCodes = std::size(kShownFields) - 2;
    struct Row {
        uint32_t start;
        uint16_t idBytes;
        uint16_t descriptionBytes;
    };
    struct Pool {
        std::vector<QString> texts;
        std::unordered_map<std::string, uint32_t> numbers;
        uint32_t number(std::string_view code, bool status)
        {
            const auto [it, added] = numbers.try_emplace(std::string(code), uint32_t(texts.size()));
            if (added)
                texts.push_back(status ? statusText(code) : QString::fromUtf8(code.data(), qsizetype(code.size())));
            return it->second;
        }
    };
    Blocks<unsigned char> m_text;
    std::vector<Row> m_rows;
    std::vector<uint32_t> m_codes;  // kCodes per row
    std::vector<Pool> m_pools;      // per code column
};

// The search window over every request, shown, with the default columns.
void showSearch(frmSearch& s)
{
    defaultColumns();
    s.iWRTypeMode = 2;
    s.resize(1200, 700);
    s.show();
    QCoreApplication::processEvents();
}

// A hand's list in its view, shown empty.
void showList(HandList& list, QTableView& view)
{
    view.resize(1200, 700);
    view.setModel(&list);
    view.show();
    QCoreApplication::processEvents();
}

// The shown texts of our result rows, from the second column on (the first is the type).
QList<QStringList> ourRows()
{
    QList<QStringList> rows;
    for (qint32 r = 1; r <= glResultCount; ++r)
        rows << gaResults.at(r).vValues.mid(1);
    return rows;
}

QList<QStringList> listRows(const HandList& list)
{
    QList<QStringList> rows;
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < list.columnCount(); ++c)
            row << list.text(r, c);
        rows << row;
    }
    return rows;
}

// The index rows a rebuild left.
QStringList indexRows(const FixtureDb& db)
{
    return db.query(QStringLiteral("select word_id, links, word_count from TVN_SEARCH order by word_id"));
}

// The baseline's rebuild: the texts read in blocks, filed by the same word
// splitter, inserted 1,000 rows a statement (one prepared multi-row insert,
// its values bound as text, and one for the rest) in one transaction.
void fairRebuild(bench::FairOdbc& fair)
{
    static const QList<QPair<QString, int>> reads = {
        {QStringLiteral("SELECT wr_id, description, location, tvn_notes FROM WR"), 3},
        {QStringLiteral("SELECT wr_id, comments FROM WRTR"), 1},
        {QStringLiteral("SELECT wr_id, comments FROM WRTL"), 1},
        {QStringLiteral("SELECT wr_id, comments FROM WRPT"), 1},
        {QStringLiteral("SELECT wr_id, comments FROM WRCF"), 1},
        {QStringLiteral("SELECT WR.wr_id, WO.description FROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id"), 1},
        {QStringLiteral("SELECT wr_id, comments FROM WRTT"), 1},
        {QStringLiteral("SELECT wr_id, comments FROM TVN_WRPT"), 1}};
    WordIndex::Index index;
    for (const auto& [sql, texts] : reads)
        fair.read(sql, [&](const bench::Table& block) {
            for (qint64 r = 0; r < block.rows(); ++r)
                for (int c = 1; c <= texts; ++c)
                    index.addText(block.text(r, c), block.text(r, 0));
        });
    constexpr int kRowsPerInsert = 1000;
    auto insertOf = [](qsizetype rows) {
        QString sql = QStringLiteral("insert into TVN_SEARCH (word_id, links, word_count) values ");
        for (qsizetype i = 0; i < rows; ++i)
            sql += i == 0 ? QStringLiteral("(?, ?, 0)") : QStringLiteral(", (?, ?, 0)");
        return sql;
    };
    fair.begin();
    fair.exec(QStringLiteral("delete from TVN_SEARCH"));
    bench::FairOdbc::Prepared full(fair, insertOf(kRowsPerInsert));
    std::vector<std::string> values;
    auto send = [&] {
        if (values.size() == size_t(2 * kRowsPerInsert))
            full.run(values);
        else if (!values.empty())
            bench::FairOdbc::Prepared(fair, insertOf(qsizetype(values.size() / 2))).run(values);
        values.clear();
    };
    for (const WordIndex::WordIndexEntry& e : index.entries()) {
        if (e.word.isEmpty())
            continue;
        values.push_back(e.word.left(WordIndex::kWordLength).toStdString());
        values.push_back(e.links.toStdString());
        if (values.size() == size_t(2 * kRowsPerInsert))
            send();
    }
    send();
    fair.commit();
}

// Memory per listed row, each side in a fresh process, `pairs` times in
// turns: ours against the lean list and against the compact list.
void memoryPerRow(const FixtureDb& db, const QString& label, qint64 requests, int pairs)
{
    const QStringList connect = bench::connectArguments(db) << bench::pagedConnectString(db);
    auto step = [&](const char* name) {
        const bench::Growth g = bench::growthInFreshProcess(connect + QStringList{QString::fromLatin1(name)});
        if (!g.ok || g.units != requests) {
            std::fprintf(stderr, "%s memory: %s listed %lld rows, %lld expected\n", qPrintable(label), name,
                         qlonglong(g.units), qlonglong(requests));
            return std::numeric_limits<double>::quiet_NaN();
        }
        return double(g.bytes) / double(requests);
    };
    std::vector<double> ours, lean, compact, toLean, toCompact;
    for (int i = 0; i < pairs; ++i) {
        // Who goes first changes from pair to pair.
        const bool oursFirst = i % 2 == 0;
        const double o1 = oursFirst ? step("search") : 0;
        const double l = step("lean");
        const double c = step("compact");
        const double o = oursFirst ? o1 : step("search");
        if (std::isnan(o) || std::isnan(l) || std::isnan(c) || l <= 0 || c <= 0)
            return;
        ours.push_back(o);
        lean.push_back(l);
        compact.push_back(c);
        toLean.push_back(o / l);
        toCompact.push_back(o / c);
    }
    const bench::Figures fo = bench::Figures::of(ours), fl = bench::Figures::of(lean), fc = bench::Figures::of(compact);
    for (const auto& [name, bytes, ratios] :
         {std::tuple{"lean list (UTF-16 texts in blocks, index sized from the count)", fl, bench::Figures::of(toLean)},
          std::tuple{"compact list (id and description in UTF-8, codes kept once)", fc, bench::Figures::of(toCompact)}})
        std::printf("%-40s memory per listed row at %lld requests: ours %.0f bytes, baseline %.0f bytes (medians): "
                    "ours/baseline min %.2f  median %.2f  max %.2f  baseline: %s%s\n",
                    qPrintable(label), qlonglong(requests), fo.median, bytes.median, ratios.min, ratios.median,
                    ratios.max, name, std::string_view(name).starts_with("compact") ? "; target <= 1.2" : "");
    std::fflush(stdout);
}

bool runEngine(DbEngine engine, int pairs, int scale)
{
    const QString label = FixtureDb::engineName(engine);
    FixtureDb db(engine);
    if (!db.isValid()) {
        std::fprintf(stderr, "%s: no database: %s\n", qPrintable(label), qPrintable(db.errorText()));
        return false;
    }
    const bool pg = engine == DbEngine::PostgreSQL;
    const int n = 100000 / scale;
    QString error;
    if (!db.exec(bulkRequests(pg, n), &error)) {
        std::fprintf(stderr, "%s: filling failed: %s\n", qPrintable(label), qPrintable(error));
        return false;
    }
    std::printf("%s: %s requests, %s characters of description\n", qPrintable(label),
                qPrintable(db.value("select count(*) from wr")),
                qPrintable(db.value("select sum(length(description)) from wr")));
    if (!bench::connectProgram(db.engineCode(), db.connectString(), db.user()))
        return false;
    modTavrin::LoadCodeLookups();
    platform::setShortDateFormat(QStringLiteral("yyyy-MM-dd"));  // dates as the baseline reads them
    bench::FairOdbc fair(db.odbcConnectString());
    bench::FairOdbc paged(bench::pagedConnectString(db));  // the lean list's
    if (!fair.ok() || !paged.ok())
        return false;
    bool ok = true;

    // The list.
    {
        frmSearch s;
        showSearch(s);
        LeanList lean;
        QTableView leanView;
        showList(lean, leanView);

        s.cmdSearch_Click();
        lean.fill(paged);
        QString difference;
        if (!bench::sameValues(ourRows(), listRows(lean), &difference) || glResultCount != n) {
            std::fprintf(stderr, "%s search: the list differs from the lean program's: %s\n", qPrintable(label),
                         qPrintable(difference));
            ok = false;
        }
        {
            CompactList compact;
            compact.fill(paged);
            if (!bench::sameValues(ourRows(), listRows(compact), &difference)) {
                std::fprintf(stderr, "%s search: the list differs from the compact program's: %s\n", qPrintable(label),
                             qPrintable(difference));
                ok = false;
            }
        }
        s.ClearSearchResults();

        QElapsedTimer clock;
        double firstMs = -1;
        QObject::connect(s.spdResults->view()->model(), &QAbstractItemModel::rowsInserted, &s, [&]() {
            if (firstMs < 0)
                firstMs = double(clock.nsecsElapsed()) / 1e6;
        });
        std::vector<double> firsts;
        const bench::PairResult r = bench::interleaved(
            pairs, [&] { s.ClearSearchResults(); },
            [&] {
                firstMs = -1;
                clock.start();
                s.cmdSearch_Click();
                s.spdResults->view()->viewport()->repaint();
                firsts.push_back(firstMs);
            },
            [&] {
                lean.fill(paged);
                leanView.viewport()->repaint();
            });
        bench::report(label + QStringLiteral(" request search, %1 rows").arg(QLocale(QLocale::English).toString(n)), r,
                      pg ? QStringLiteral("lean list program (plain ODBC blocks through the driver's cursor, the shown "
                                          "columns bound, their texts packed)")
                         : QStringLiteral("lean list program (plain ODBC, the shown columns bound, their texts packed)"),
                      QStringLiteral("<= 1.2"));
        std::vector<double> counts;
        for (int i = 0; i < pairs; ++i)
            counts.push_back(bench::timeMs([&] { fair.read(requestCount()); }));
        const bench::Figures f = bench::Figures::of(firsts);
        const bench::Figures c = bench::Figures::of(counts);
        std::printf("%-40s first rows on screen after %.0f / %.0f / %.0f ms (min/median/max); the count alone takes "
                    "%.0f ms: first rows %.0f ms after the count (target <= 200)\n",
                    qPrintable(label + QStringLiteral(" first rows")), f.min, f.median, f.max, c.median,
                    f.median - c.median);
        s.ClearSearchResults();
    }

    // The rebuild.
    {
        frmSearchBuild b;
        if (!b.RebuildIndex()) {
            std::fprintf(stderr, "%s: the rebuild failed\n", qPrintable(label));
            return false;
        }
        const QStringList ours = indexRows(db);
        fairRebuild(fair);
        const QStringList theirs = indexRows(db);
        QString difference;
        if (ours.isEmpty() || ours != theirs) {
            std::fprintf(stderr, "%s rebuild: %lld index rows against %lld\n", qPrintable(label),
                         qlonglong(ours.size()), qlonglong(theirs.size()));
            ok = false;
        }
        std::printf("%s: %lld index words\n", qPrintable(label), qlonglong(ours.size()));
        bench::report(label + QStringLiteral(" word index rebuild"),
                      bench::interleaved(pairs, [] {}, [&] { b.RebuildIndex(); }, [&] { fairRebuild(fair); }),
                      QStringLiteral("plain ODBC reads, the same splitter, 1,000 rows a prepared insert, one transaction"),
                      QStringLiteral("<= 1.2"));
    }
    modTavrin::ReleaseCodeLookups();
    ReleaseDB();

    // Memory per listed row, at 100,000 and at 10,000 requests.
    memoryPerRow(db, label, n, pairs);
    if (!db.exec(QStringLiteral("delete from WR where wr_id > %1").arg(n / 10), &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(label), qPrintable(error));
        return false;
    }
    memoryPerRow(db, label, n / 10, pairs);
    return ok;
}

// One memory step: <engine code> <connect string> <user> <plain ODBC connect string> search|lean|compact.
int memoryStep(const QStringList& a)
{
    if (a.size() < 5 || !bench::connectProgram(a[0], a[1], a[2]))
        return 1;
    modTavrin::LoadCodeLookups();
    if (a[4] == QLatin1String("search")) {
        frmSearch s;
        showSearch(s);
        const qint64 before = bench::residentBytes();
        s.cmdSearch_Click();
        s.spdResults->view()->viewport()->repaint();
        bench::printGrowth(before, glResultCount);
        return 0;
    }
    auto hand = [&](HandList& list) {
        bench::FairOdbc fair(a[3]);
        QTableView view;
        showList(list, view);
        const qint64 before = bench::residentBytes();
        const qint64 rows = list.fill(fair);
        view.viewport()->repaint();
        bench::printGrowth(before, rows);
        return 0;
    };
    if (a[4] == QLatin1String("lean")) {
        LeanList lean;
        return hand(lean);
    }
    if (a[4] == QLatin1String("compact")) {
        CompactList compact;
        return hand(compact);
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine, memoryStep);
}

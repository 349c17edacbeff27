// The search window's list and the word index rebuild against a lean program
// doing the same job in the same process, on a database of 100,000 requests
// (a SQLite file, and PostgreSQL when the test script's private server is
// running):
//   the request search (every request, 16 columns, the result grid shown)
//   against a lean list program: the same count, the same SELECT read by
//   plain ODBC in blocks of narrow columns, the shown texts kept packed and
//   shown in a table view;
//   the rebuild against the same texts read by plain ODBC, filed by the same
//   word splitter and inserted through one prepared statement in one
//   transaction.
// Before timing, the shown texts and the index rows of both are compared.
// Each figure is our time over the baseline's (above 1 slower), min, median
// and max of the interleaved pairs. Beside them: when the first rows are on
// screen against the count, and what a listed row costs in memory at
// 100,000 and 10,000 requests, each measured in a fresh process against the
// lean program's.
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
#include <QTableView>

#include <cstdio>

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

// The lean list program: the shown texts of every row packed into one
// buffer, shown by a table view.
class LeanList : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = QModelIndex()) const override { return m_columns ? int(m_ends.size() / size_t(m_columns)) : 0; }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return m_columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return text(index.row(), index.column());
    }
    QString text(int row, int column) const
    {
        const size_t i = size_t(row) * size_t(m_columns) + size_t(column);
        const size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return QString(reinterpret_cast<const QChar*>(m_text.data() + begin), qsizetype(m_ends[i] - begin));
    }
    // Counts, then reads the SELECT in blocks, keeping the shown columns
    // (the status as its description); gives the number of rows.
    qint64 fill(bench::FairOdbc& db)
    {
        beginResetModel();
        m_text.clear();
        m_ends.clear();
        m_columns = 1 + int(std::size(kShownFields));
        const bench::Table count = db.read(requestCount());
        m_text.reserve(size_t(count.text(0, 0).toLongLong()) * 60);
        std::vector<int> source;
        bool first = true;
        db.read(requestSelect(), [&](const bench::Table& block) {
            if (first) {
                first = false;
                source = m_source;
            }
            for (qint64 r = 0; r < block.rows(); ++r) {
                append(u"WR");
                for (size_t k = 0; k < std::size(kShownFields); ++k) {
                    const std::string_view v = block.at(r, source[k]);
                    const QString t = QString::fromUtf8(v.data(), qsizetype(v.size()));
                    append(k == 2 && goStatusLookup ? goStatusLookup->FindDescription(modTavrin::NormalizeStatusCode(t))
                                                    : t);
                }
            }
        });
        m_text.shrink_to_fit();
        endResetModel();
        return rowCount();
    }
    // The positions of the shown columns in the SELECT.
    void locate(bench::FairOdbc& db)
    {
        m_source.clear();
        SQLHSTMT st = SQL_NULL_HANDLE;
        SQLAllocHandle(SQL_HANDLE_STMT, db.dbc(), &st);
        const QByteArray q = requestSelect().toUtf8();
        SQLExecDirect(st, (SQLCHAR*)q.constData(), SQL_NTS);
        SQLSMALLINT cols = 0;
        SQLNumResultCols(st, &cols);
        QStringList names;
        for (SQLSMALLINT c = 1; c <= cols; ++c) {
            SQLCHAR name[256];
            SQLSMALLINT n = 0, type = 0, dec = 0, nul = 0;
            SQLULEN size = 0;
            SQLDescribeCol(st, SQLUSMALLINT(c), name, sizeof(name), &n, &type, &size, &dec, &nul);
            names << QString::fromUtf8(reinterpret_cast<const char*>(name), n).toLower();
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        for (const char* f : kShownFields)
            m_source.push_back(int(names.indexOf(QString::fromLatin1(f))));
    }

private:
    void append(QStringView t)
    {
        m_text.append(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()));
        m_ends.push_back(uint32_t(m_text.size()));
    }
    int m_columns = 0;
    std::u16string m_text;
    std::vector<uint32_t> m_ends;
    std::vector<int> m_source;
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

// The lean program's view, shown empty.
void showLean(LeanList& lean, QTableView& view, bench::FairOdbc& fair)
{
    lean.locate(fair);
    view.resize(1200, 700);
    view.setModel(&lean);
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

QList<QStringList> leanRows(const LeanList& lean)
{
    QList<QStringList> rows;
    for (int r = 0; r < lean.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < lean.columnCount(); ++c)
            row << lean.text(r, c);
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
// splitter, inserted through one prepared statement in one transaction.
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
    fair.begin();
    fair.exec(QStringLiteral("delete from TVN_SEARCH"));
    bench::FairOdbc::Prepared insert(fair, QStringLiteral("insert into TVN_SEARCH (word_id, links, word_count) values (?, ?, 0)"));
    for (const WordIndex::WordIndexEntry& e : index.entries())
        if (!e.word.isEmpty())
            insert.run({e.word.left(WordIndex::kWordLength).toStdString(), e.links.toStdString()});
    fair.commit();
}

// Memory per listed row, each side in a fresh process.
void memoryPerRow(const FixtureDb& db, const QString& label, qint64 requests)
{
    const QStringList connect = bench::connectArguments(db) << bench::pagedConnectString(db);
    const bench::Growth ours = bench::growthInFreshProcess(connect + QStringList{QStringLiteral("search")});
    const bench::Growth lean = bench::growthInFreshProcess(connect + QStringList{QStringLiteral("lean")});
    if (!ours.ok || !lean.ok || ours.units != requests || lean.units != requests) {
        std::fprintf(stderr, "%s memory: %lld and %lld rows listed, %lld expected\n", qPrintable(label),
                     qlonglong(ours.units), qlonglong(lean.units), qlonglong(requests));
        return;
    }
    std::printf("%-40s memory per listed row at %lld requests: ours %.0f bytes, lean list %.0f bytes: ours/baseline "
                "%.2f (target <= 1.2)\n",
                qPrintable(label), qlonglong(requests), double(ours.bytes) / double(requests),
                double(lean.bytes) / double(requests), lean.bytes > 0 ? double(ours.bytes) / double(lean.bytes) : 0.0);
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
        showLean(lean, leanView, paged);

        s.cmdSearch_Click();
        lean.fill(paged);
        QString difference;
        if (!bench::sameValues(ourRows(), leanRows(lean), &difference) || glResultCount != n) {
            std::fprintf(stderr, "%s search: the list differs from the lean program's: %s\n", qPrintable(label),
                         qPrintable(difference));
            ok = false;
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
        bench::report(label + QStringLiteral(" request search, 100,000 rows"), r,
                      pg ? QStringLiteral("lean list program (plain ODBC blocks through the driver's cursor, shown texts packed)")
                         : QStringLiteral("lean list program (plain ODBC blocks, shown texts packed)"));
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
                      QStringLiteral("plain ODBC reads, the same splitter, one prepared insert, one transaction"));
    }
    modTavrin::ReleaseCodeLookups();
    ReleaseDB();

    // Memory per listed row, at 100,000 and at 10,000 requests.
    memoryPerRow(db, label, n);
    if (!db.exec(QStringLiteral("delete from WR where wr_id > %1").arg(n / 10), &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(label), qPrintable(error));
        return false;
    }
    memoryPerRow(db, label, n / 10);
    return ok;
}

// One memory step: <engine code> <connect string> <user> <plain ODBC connect string> search|lean.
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
    if (a[4] == QLatin1String("lean")) {
        bench::FairOdbc fair(a[3]);
        LeanList lean;
        QTableView view;
        showLean(lean, view, fair);
        const qint64 before = bench::residentBytes();
        const qint64 rows = lean.fill(fair);
        view.viewport()->repaint();
        bench::printGrowth(before, rows);
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine, memoryStep);
}

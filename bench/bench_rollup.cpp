// The multi-location roll-up of all parts (mpMultRollUp with its progress
// dialog) over 60,000 TVN_PT rows of 20,000 parts (the parts of
// bench/grow-db at three locations each, some values NULL) against a plain
// ODBC loop doing the same: the same select read in blocks of 256 rows, the
// same single-precision totals and the same 20,000 updates, each committed
// on its own as the roll-up's are. Before timing, both runs' PT figures are
// compared row by row. Then at least five interleaved pairs; the figure is
// roll-up time / loop time (1.0 = as fast; 1.25 is 0.8 of the loop's
// throughput), min, median and max of the per-pair ratios.
//
//   TAVRIN_BENCH_PAIRS (default 5), TAVRIN_BENCH_SCALE (default 1: full size;
//   N divides every row count by N).
#include "bench/Baseline.h"
#include "bench/BenchMain.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "parts/modMultRollUp.h"
#include "tests/support/FixtureDb.h"

#include <QProcess>

#include <array>
#include <cstdio>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

QString growSql(const QString& engine, int scale)
{
    QProcess p;
    p.start(QStringLiteral(TAVRIN_SOURCE_DIR "/bench/grow-db"),
            {QStringLiteral("--engine"), engine, QStringLiteral("--scale"), QString::number(scale)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "grow-db failed: %s\n", p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

const char* const kColumns[6] = {"cost_unit_avg", "cost_unit_last", "qty_min_hand", "qty_on_hand", "qty_on_reserve",
                                 "qty_physical_count"};
const char* const kWritten[6] = {"cost_unit_avg", "cost_unit_last", "Qty_Min_Hand", "Qty_On_Hand", "Qty_On_Reserve",
                                 "Qty_Physical_Count"};

// The positions of the columns in "SELECT * from TVN_PT", as the driver describes them.
std::array<int, 7> positions(bench::FairOdbc& plain)
{
    std::array<int, 7> at{};
    at.fill(-1);
    SQLHSTMT st = SQL_NULL_HANDLE;
    SQLAllocHandle(SQL_HANDLE_STMT, plain.dbc(), &st);
    SQLExecDirect(st, (SQLCHAR*)"SELECT * from TVN_PT where 1 = 0", SQL_NTS);
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st, &cols);
    for (SQLSMALLINT c = 0; c < cols; ++c) {
        SQLCHAR name[128];
        SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(st, SQLUSMALLINT(c + 1), name, sizeof name, &len, &type, &size, &digits, &nullable);
        const QString n = QString::fromLatin1(reinterpret_cast<const char*>(name), len).toLower();
        if (n == QLatin1String("part_id"))
            at[6] = c;
        for (int i = 0; i < 6; ++i)
            if (n == QLatin1String(kColumns[i]))
                at[i] = c;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return at;
}

// The loop a competent hand writes on plain ODBC: the rows read in blocks,
// the totals in single precision, one update per part as its rows end.
void handRollUp(bench::FairOdbc& plain, const std::array<int, 7>& at)
{
    bench::Table rows;
    plain.read(QStringLiteral("SELECT * from TVN_PT order by part_id"), rows);
    std::string part;
    qint64 count = 0;
    std::array<float, 6> totals{};
    std::string number;
    const auto write = [&] {
        QString sql = QStringLiteral("update PT set ");
        for (int i = 0; i < 6; ++i) {
            const float v = i < 2 ? float(double(totals[size_t(i)]) / double(count)) : totals[size_t(i)];
            sql += QString::fromLatin1(kWritten[i]) + QStringLiteral(" = ") + Stock::SingleText(v)
                + (i < 5 ? QStringLiteral(", ") : QString());
        }
        plain.exec(sql + QStringLiteral(" where PART_ID = '")
                   + QString::fromUtf8(part.data(), qsizetype(part.size())).replace(QLatin1Char('\''), QStringLiteral("''"))
                   + QLatin1Char('\''));
        count = 0;
        totals.fill(0);
    };
    for (qint64 r = 0; r < rows.rows(); ++r) {
        const std::string_view id = rows.at(r, at[6]);
        if (count > 0 && id != part)
            write();
        part.assign(id);
        ++count;
        for (size_t i = 0; i < 6; ++i) {
            number.assign(rows.at(r, at[i]));
            totals[i] = float(double(totals[i]) + std::strtod(number.c_str(), nullptr));
        }
    }
    if (count > 0)
        write();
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
    const QString grow = growSql(pg ? QStringLiteral("pgsql") : QStringLiteral("sqlite"), scale);
    QString error;
    // Three locations of every part, the values following from the part's own.
    const QString locations =
        QStringLiteral("delete from tvn_pt; insert into tvn_pt (part_id, loc_id, cost_unit_avg, cost_unit_last, "
                       "qty_min_hand, qty_on_hand, qty_on_reserve, qty_physical_count) select pt.part_id, 'LOC-' || k.k, "
                       "pt.cost_unit_avg + k.k * 0.37, pt.cost_unit_last + k.k, case when k.k = 2 then null else k.k * 1.5 end, "
                       "pt.qty_on_hand + k.k, k.k, case when k.k = 3 then null else pt.qty_on_hand * 0.1 + k.k end from pt, "
                       "(select 1 as k union all select 2 union all select 3) k");
    if (grow.isEmpty() || !db.exec(grow, &error) || !db.exec(locations, &error)) {
        std::fprintf(stderr, "%s: growing failed: %s\n", qPrintable(label), qPrintable(error));
        return false;
    }
    std::printf("%s: %s location rows of %s parts\n", qPrintable(label),
                qPrintable(db.value(QStringLiteral("select count(*) from tvn_pt"))),
                qPrintable(db.value(QStringLiteral("select count(distinct part_id) from tvn_pt"))));

    if (!bench::connectProgram(db.engineCode(), db.connectString(), db.user()))
        return false;
    gsOptPartsMode = QStringLiteral("M");
    bench::FairOdbc plain(db.odbcConnectString());
    if (!plain.ok()) {
        std::fprintf(stderr, "%s: plain ODBC cannot connect\n", qPrintable(label));
        return false;
    }
    const std::array<int, 7> at = positions(plain);
    for (int v : at)
        if (v < 0) {
            std::fprintf(stderr, "%s: a column of TVN_PT is missing\n", qPrintable(label));
            return false;
        }

    const auto reset = [&] {
        plain.exec(QStringLiteral("update pt set cost_unit_avg = 0, cost_unit_last = 0, qty_min_hand = 0, qty_on_hand = 0, "
                                  "qty_on_reserve = 0, qty_physical_count = 0"));
    };
    const auto figures = [&] {
        return bench::rowsOf(plain.read(QStringLiteral("select part_id, cost_unit_avg, cost_unit_last, qty_min_hand, "
                                                       "qty_on_hand, qty_on_reserve, qty_physical_count from pt order by part_id")));
    };
    const auto measured = [] { mpMultRollUp(nullptr, QString()); };
    const auto baseline = [&] { handRollUp(plain, at); };

    reset();
    measured();
    const QList<QStringList> byRollUp = figures();
    reset();
    baseline();
    const QList<QStringList> byHand = figures();
    QString difference;
    if (byRollUp.isEmpty() || !bench::sameValues(byRollUp, byHand, &difference)) {
        std::fprintf(stderr, "%s roll-up: results differ: %s\n", qPrintable(label), qPrintable(difference));
        return false;
    }
    const bench::PairResult r = bench::interleaved(pairs, reset, measured, baseline);
    bench::report(label + QStringLiteral(" roll-up of all parts"), r,
                  QStringLiteral("the same select and updates by plain ODBC"),
                  QStringLiteral("<= 1.25 (0.8 of its throughput)"));
    ReleaseDB();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine);
}

// The three batch helpers against one hand-written set-based SQL script doing
// the same work, on a database grown by bench/grow-db (a SQLite file on disk,
// and PostgreSQL when the test script's private server is running):
//   UpdateWOCosts(0)        against one UPDATE ... FROM (SELECT ... GROUP BY)
//   UpdateAssignedCF("")    against one UPDATE ... FROM (group_concat/string_agg)
//   DebitParts("All")       against one stock UPDATE ... FROM (... GROUP BY) and one marking UPDATE
// The hand SQL runs through plain ODBC in one transaction. Before timing, each
// pair runs once and both results are compared row by row. Then at least five
// interleaved pairs; the figure is helper time / hand time (1.0 = as fast),
// min, median and max of the per-pair ratios. Beside each, the floor under
// it: the helper's own writes, read from its statement log, replayed through
// plain ODBC in one transaction (100 to a round trip on a server) against
// the same hand SQL; the helper cannot beat that while it sends them. The peak memory of
// UpdateWOCosts is set against the size of the data it reads.
//
//   TAVRIN_BENCH_PAIRS (default 5), TAVRIN_BENCH_SCALE (default 1: full size;
//   N divides every row count by N).
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinCommon.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "dialogs/frmLookup.h"
#include "platform/odbcmodel.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

// The hand-written set-based SQL, per engine.
struct HandSql {
    bool pg;
    QStringList woCosts() const
    {
        return {QStringLiteral(
            "update wo set cost_estimated = s.e, cost_labor = s.l, cost_other = s.o, cost_parts = s.p, "
            "cost_tools = s.t, cost_total = s.tt from (select wo.wo_id as id, coalesce(sum(wr.cost_est_total), 0) as e, "
            "coalesce(sum(wr.cost_labor), 0) as l, coalesce(sum(wr.cost_other), 0) as o, "
            "coalesce(sum(wr.cost_parts), 0) as p, coalesce(sum(wr.cost_tools), 0) as t, "
            "coalesce(sum(wr.cost_total), 0) as tt from wo inner join wr on wo.wo_id = wr.wo_id group by wo.wo_id) s "
            "where wo.wo_id = s.id")};
    }
    QStringList assignedCF() const
    {
        const QString list = pg ? QStringLiteral("left(string_agg(cf_id, ', ') || ', ', 75)")
                                : QStringLiteral("substr(group_concat(cf_id, ', ') || ', ', 1, 75)");
        const QString cut = pg ? QStringLiteral("case when right(l, 2) = ', ' then left(l, -2) else l end")
                               : QStringLiteral("case when substr(l, -2) = ', ' then substr(l, 1, length(l) - 2) else l end");
        return {QStringLiteral("update wr set tvn_assigned_cf = ") + cut + QStringLiteral(" from (select wr_id as id, ")
                + list + QStringLiteral(" as l from wrcf group by wr_id) s where wr.wr_id = s.id")};
    }
    QStringList debitParts() const
    {
        const QString r = QStringLiteral("(case when wrpt.tvn_method = 'F' then coalesce(wrpt.qty_running_reserved, 0) "
                                         "else coalesce(wrpt.qty_estimated, 0) end)");
        const QString lines = QStringLiteral(" from wrpt, wr where wr.status in ('S','Can','Com') and wrpt.debited <> 1 "
                                             "and wr.wr_id = wrpt.wr_id");
        return {QStringLiteral("update pt set qty_on_reserve = pt.qty_on_reserve - d.res, qty_on_hand = pt.qty_on_hand - d.used "
                               "from (select wrpt.part_id as id, sum(case when wrpt.status = 'R' then ")
                    + r + QStringLiteral(" else 0 end) as res, sum(coalesce(wrpt.qty_actual, 0) - case when wrpt.status = 'R' then ")
                    + r + QStringLiteral(" else 0 end) as used") + lines
                    + QStringLiteral(" group by wrpt.part_id) d where pt.part_id = d.id"),
                QStringLiteral("update wrpt set status = 'C', debited = 1, qty_running_reserved = 0 where debited <> 1 "
                               "and wr_id in (select wr_id from wr where status in ('S','Can','Com'))")};
    }
};

// A result as rows of text; the craftsperson lists with their codes sorted,
// since the order within one request is the engine's.
QStringList sortedLists(const QStringList& rows)
{
    QStringList out;
    for (const QString& row : rows) {
        const qsizetype bar = row.indexOf(QLatin1Char('|'));
        QStringList codes = row.mid(bar + 1).split(QStringLiteral(", "));
        codes.sort();
        out << row.left(bar + 1) + codes.join(QStringLiteral(", "));
    }
    return out;
}

struct Case {
    QString name;
    std::function<void()> reset;
    std::function<void()> helper;
    QStringList hand;
    std::function<QStringList()> result;
};

// The statements one run of the helper writes, read back from its statement
// log ("<error number><tab><statement>" entries).
QStringList loggedStatements(const Case& c)
{
    QTemporaryDir dir;
    gsTransLogFile = dir.filePath(QStringLiteral("statements.log"));
    c.reset();
    c.helper();
    QFile f(gsTransLogFile);
    gsTransLogFile.clear();
    QStringList out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QString& entry : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        if (tab > 0 && entry.left(tab) == QLatin1String("0"))
            out << entry.mid(tab + 1);
    }
    return out;
}

bool runEngine(DbEngine engine, int pairs, int scale)
{
    const QString label = FixtureDb::engineName(engine) + (engine == DbEngine::SQLite ? QStringLiteral(" file") : QString());
    FixtureDb db(engine);
    if (!db.isValid()) {
        std::fprintf(stderr, "%s: no database: %s\n", qPrintable(label), qPrintable(db.errorText()));
        return false;
    }
    const bool pg = engine == DbEngine::PostgreSQL;
    const QString grow = growSql(pg ? QStringLiteral("pgsql") : QStringLiteral("sqlite"), scale);
    QString error;
    if (grow.isEmpty() || !db.exec(grow, &error)) {
        std::fprintf(stderr, "%s: growing failed: %s\n", qPrintable(label), qPrintable(error));
        return false;
    }
    std::printf("%s: %s requests, %s orders, %s parts, %s craftsperson rows, %s part lines (%s to debit)\n",
                qPrintable(label), qPrintable(db.value("select count(*) from wr")),
                qPrintable(db.value("select count(*) from wo")), qPrintable(db.value("select count(*) from pt")),
                qPrintable(db.value("select count(*) from wrcf")), qPrintable(db.value("select count(*) from wrpt")),
                qPrintable(db.value("select count(*) from wrpt, wr where wr.status in ('S','Can','Com') and "
                                    "wrpt.debited <> 1 and wr.wr_id = wrpt.wr_id")));

    modTavrin::ResetGlobals();
    modTavrin::ResetOptionGlobals();
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gsDbEngine = db.engineCode();
    gsConnect = db.connectString();
    gsOptPartsMode = QStringLiteral("S");
    modDbLogin::SetUserName(db.user());
    ReleaseDB();
    goDB();
    if (!gbConnected) {
        std::fprintf(stderr, "%s: cannot connect: %s\n", qPrintable(label), qPrintable(goDB().sError));
        return false;
    }
    bench::Plain plain(db.odbcConnectString());
    if (!plain.ok()) {
        std::fprintf(stderr, "%s: plain ODBC cannot connect\n", qPrintable(label));
        return false;
    }
    const HandSql hand{pg};
    const QString costs = QStringLiteral("cost_estimated, cost_labor, cost_other, cost_parts, cost_tools, cost_total");
    QList<Case> cases;
    cases << Case{QStringLiteral("UpdateWOCosts(0)"),
                  [&] { plain.exec(QStringLiteral("update wo set ") + QString(costs).replace(QStringLiteral(","), QStringLiteral(" = 0,")) + QStringLiteral(" = 0")); },
                  [] { modTavrin::UpdateWOCosts(nullptr, 0); }, hand.woCosts(),
                  [&] {
                      return db.query(QStringLiteral("select wo_id, round(cost_estimated, 2), round(cost_labor, 2), "
                                                     "round(cost_other, 2), round(cost_parts, 2), round(cost_tools, 2), "
                                                     "round(cost_total, 2) from wo order by wo_id"));
                  }};
    cases << Case{QStringLiteral("UpdateAssignedCF(\"\")"),
                  [&] { plain.exec(QStringLiteral("update wr set tvn_assigned_cf = null")); },
                  [] {
                      qint16 len = 75;
                      modTavrinCommon::UpdateAssignedCF(nullptr, QString(), len);
                  },
                  hand.assignedCF(),
                  [&] {
                      return sortedLists(db.query(QStringLiteral(
                          "select wr_id, tvn_assigned_cf from wr where tvn_assigned_cf is not null order by wr_id")));
                  }};
    cases << Case{QStringLiteral("DebitParts(\"All\")"),
                  [&] {
                      plain.transaction({QStringLiteral("delete from wrpt"), QStringLiteral("insert into wrpt select * from bench_wrpt"),
                                         QStringLiteral("delete from pt"), QStringLiteral("insert into pt select * from bench_pt")});
                  },
                  [] { modTavrin::DebitParts(QStringLiteral("All"), false); }, hand.debitParts(),
                  [&] {
                      return db.query(QStringLiteral("select part_id, qty_on_hand, qty_on_reserve from pt order by part_id"))
                          + db.query(QStringLiteral("select wr_id, part_id, status, debited, qty_running_reserved from wrpt "
                                                    "order by wr_id, part_id"));
                  }};

    bool ok = true;
    for (const Case& c : cases) {
        // The same work: both results, row by row.
        c.reset();
        c.helper();
        const QStringList byHelper = c.result();
        c.reset();
        const bool handOk = plain.transaction(c.hand);
        const QStringList byHand = c.result();
        if (!handOk || byHelper != byHand || byHelper.isEmpty()) {
            int i = 0;
            while (i < byHelper.size() && i < byHand.size() && byHelper[i] == byHand[i])
                ++i;
            std::fprintf(stderr, "%s %s: results differ (%lld rows against %lld; first difference: %s / %s)\n",
                         qPrintable(label), qPrintable(c.name), qlonglong(byHelper.size()), qlonglong(byHand.size()),
                         qPrintable(byHelper.value(i)), qPrintable(byHand.value(i)));
            ok = false;
            continue;
        }
        const bench::PairResult r = bench::interleaved(pairs, c.reset, c.helper, [&] { plain.transaction(c.hand); });
        bench::report(label + QStringLiteral(" ") + c.name, r, "times the hand-written SQL, target <= 3");

        // The floor under that figure: the helper's own writes, as its
        // statement log has them, replayed through plain ODBC in one
        // transaction (on a server 100 to a round trip), nothing read.
        const QStringList written = loggedStatements(c);
        QStringList trips;
        for (qsizetype i = 0; i < written.size(); i += pg ? 100 : 1)
            trips << (pg ? QStringList(written.mid(i, 100)).join(QStringLiteral(";\n")) : written.at(i));
        const bench::PairResult floor =
            bench::interleaved(pairs, c.reset, [&] { plain.transaction(trips); }, [&] { plain.transaction(c.hand); });
        bench::report(label + QStringLiteral("   its ") + QString::number(written.size()) + QStringLiteral(" writes alone"),
                      floor, "replayed by plain ODBC, times the hand-written SQL");
    }

    // The lookup dialog over every request: its first page against reading
    // 256 rows of the same query through plain ODBC, and the whole list
    // (as scrolling to its end fetches it) against reading every row.
    {
        auto setUp = [](frmLookup& dlg) {
            dlg.sMode = QStringLiteral("2");
            dlg.sTable = QStringLiteral("WR");
            dlg.sKey = QStringLiteral("wr_id");
            dlg.sDesc = QStringLiteral("description;Description");
            dlg.sDesc2 = QStringLiteral("status;Status");
        };
        QString sql;
        {
            frmLookup probe;
            setUp(probe);
            probe.Form_Activate();
            sql = probe.RecordSource();
        }
        std::u16string kept;
        std::vector<qint64> ends;
        int firstRows = 0, allRows = 0;
        qint64 plainAll = 0;
        const bench::PairResult first = bench::interleaved(
            pairs, [] {},
            [&] {
                frmLookup dlg;
                setUp(dlg);
                dlg.Form_Activate();
                firstRows = dlg.RowCount();
            },
            [&] { plain.fetch(sql, 256, kept, ends); });
        bench::report(label + QStringLiteral(" lookup first page"), first, "times 256 rows by plain ODBC, target <= 1.5");
        const bench::PairResult all = bench::interleaved(
            pairs, [] {},
            [&] {
                frmLookup dlg;
                setUp(dlg);
                dlg.Form_Activate();
                dlg.datLookup->fetchAll();
                allRows = dlg.RowCount();
            },
            [&] { plainAll = plain.fetch(sql, -1, kept, ends); });
        bench::report(label + QStringLiteral(" lookup to the end"), all, "times all rows by plain ODBC, target <= 1.5");
        if (firstRows < 256 || allRows != plainAll)
            std::fprintf(stderr, "%s lookup: %d rows on the first page, %d in all, %lld by plain ODBC\n",
                         qPrintable(label), firstRows, allRows, qlonglong(plainAll));
    }

    // Peak memory of the roll-up over the size of what it reads.
    cases[0].reset();
    const qint64 raw = db.value(QStringLiteral(
        "select sum(length(cast(wo.wo_id as varchar(20))) + length(cast(coalesce(wr.cost_est_total, 0) as varchar(40))) "
        "+ length(cast(coalesce(wr.cost_labor, 0) as varchar(40))) + length(cast(coalesce(wr.cost_other, 0) as varchar(40))) "
        "+ length(cast(coalesce(wr.cost_parts, 0) as varchar(40))) + length(cast(coalesce(wr.cost_tools, 0) as varchar(40))) "
        "+ length(cast(coalesce(wr.cost_total, 0) as varchar(40)))) from wo inner join wr on wo.wo_id = wr.wo_id")).toLongLong();
    const qint64 before = bench::residentBytes();
    bench::resetPeak();
    modTavrin::UpdateWOCosts(nullptr, 0);
    const qint64 peak = std::max<qint64>(0, bench::peakBytes() - before);
    std::printf("%-44s peak %.1f MB over %.1f MB of data read: %.2f times (target <= 2)\n",
                qPrintable(label + QStringLiteral(" UpdateWOCosts memory")), peak / 1e6, raw / 1e6,
                raw > 0 ? double(peak) / double(raw) : 0.0);
    ReleaseDB();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine);
}

// Opening the parts window on a grown project (bench/grow-db at 1,000, 5,000
// and 20,000 parts, with 2.5 part lines a part): the node table's load and
// the tree built from it, against plain ODBC in the same run reading
// set-wise, as a competent hand reads it - the parts in one query, every
// part line in one more joined to WR for its request's description and
// status, grouped by part in memory - into the same node rows and then into
// the same explorer control the cheapest way (bench/Baseline.h). Both
// tables and trees are compared row by row before timing. Interleaved
// pairs; each ratio is the window's time over the plain one (target: at
// most 2 at every size), min / median / max; then our time per 1,000 parts
// at each size (growing linearly: the same at every size). Not part of the
// test run.
//   TAVRIN_BENCH_PAIRS (default 5), TAVRIN_BENCH_SCALE (default 1: divides every size).

#include "bench/Baseline.h"
#include "bench/BenchMain.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "parts/frmStelmar.h"
#include "widgets/Explorer.h"

#include <QHash>
#include <QProcess>

#include <cstdio>
#include <vector>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

QString growSql(const QString& engine, int scale)
{
    QProcess p;
    p.start(QStringLiteral(TAVRIN_SOURCE_DIR "/bench/grow-db"),
            {QStringLiteral("--engine"), engine, QStringLiteral("--scale"), QString::number(scale)});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "grow-db failed: %s\n", p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString rtrim(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// The plain side: the rows the window's table holds, read set-wise by plain
// ODBC: the parts in one block read, and every part line in one more,
// joined to its request for the description and the status, grouped by
// part in memory (each part's lines in wr_id order).
std::vector<PartNodeEntry> plainLoad(bench::FairOdbc& plain, const QHash<QString, QString>& statuses)
{
    std::vector<PartNodeEntry> rows;
    PartNodeEntry root;
    root.kind = QStringLiteral("TOPMOSTPT");
    rows.push_back(root);
    const bench::Table parts = plain.read(
        QStringLiteral("select part_id, description, qty_on_hand, qty_on_order, qty_on_reserve, cost_unit_avg, "
                       "qty_physical_count, bl_id, fl_id, rm_id, storage from PT order by part_id"));
    const bench::Table lines = plain.read(
        QStringLiteral("select l.part_id, l.wr_id, l.qty_actual, l.qty_estimated, l.qty_picked, l.status, l.comments, "
                       "r.description, r.status from WRPT l left join WR r on r.wr_id = l.wr_id order by l.wr_id"));
    QHash<QString, std::vector<qint64>> byPart;
    byPart.reserve(parts.rows());
    for (qint64 k = 0; k < lines.rows(); ++k)
        byPart[lines.text(k, 0)].push_back(k);
    rows.reserve(size_t(parts.rows() + lines.rows() + 1));
    for (qint64 r = 0; r < parts.rows(); ++r) {
        PartNodeEntry p;
        p.kind = QStringLiteral("PT");
        p.key = rtrim(parts.text(r, 0));
        p.text = rtrim(parts.text(r, 1));
        p.onHand = parts.text(r, 2).toFloat();
        p.onOrder = parts.text(r, 3).toFloat();
        p.onReserve = parts.text(r, 4).toFloat();
        p.averageCost = parts.text(r, 5).toFloat();
        p.physicalCount = parts.text(r, 6).toFloat();
        p.location = PartNodes::LocationText(parts.text(r, 7), parts.text(r, 8), parts.text(r, 9), parts.text(r, 10));
        const QString id = p.key;
        rows.push_back(std::move(p));
        if (id.isEmpty())
            continue;
        const auto found = byPart.constFind(id);
        if (found == byPart.constEnd())
            continue;
        for (const qint64 k : *found) {
            PartNodeEntry l;
            l.kind = QStringLiteral("WR");
            l.key = rtrim(lines.text(k, 1));
            l.ownerPart = id;
            l.qtyActual = lines.text(k, 2).toFloat();
            l.qtyEstimated = lines.text(k, 3).toFloat();
            l.qtyPicked = lines.text(k, 4).toFloat();
            l.partStatus = rtrim(lines.text(k, 5));
            l.comments = lines.text(k, 6);
            l.requestDescription = rtrim(lines.text(k, 7));
            l.statusText = statuses.value(modTavrin::NormalizeStatusCode(rtrim(lines.text(k, 8))));
            l.text = l.key + QLatin1Char('-') + l.requestDescription;
            rows.push_back(std::move(l));
        }
    }
    return rows;
}

// The plain rows into the explorer, parts under the root and lines under their part.
void plainTree(const std::vector<PartNodeEntry>& rows, Explorer& x)
{
    x.BeginUpdate();
    x.ClearTree();
    const qint32 root = x.AddNode(0, QString(), QStringLiteral("Parts"), QStringLiteral("open"), 1);
    qint32 part = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const PartNodeEntry& e = rows[i];
        if (e.kind == QLatin1String("PT"))
            part = e.key.isEmpty() ? 0 : x.AddNode(root, QString(), e.key, QStringLiteral("pm"), qint32(i + 1));
        else if (part)
            x.AddNode(part, QString(), e.text, QStringLiteral("step"), qint32(i + 1));
    }
    x.SetExpanded(root, true);
    x.EndUpdate();
}

QString rowText(const PartNodeEntry& e)
{
    return QStringList{e.kind, e.ownerPart, e.key, e.text, QString::number(e.onHand), QString::number(e.onOrder),
                       QString::number(e.onReserve), QString::number(e.physicalCount), e.location,
                       QString::number(e.averageCost), e.statusText, e.requestDescription,
                       QString::number(e.qtyActual), QString::number(e.qtyEstimated), QString::number(e.qtyPicked),
                       e.partStatus, e.comments}
        .join(QLatin1Char('|'));
}

// One size: the project grown to 20,000 / divisor parts, both loads compared
// row by row and node by node, then timed in interleaved pairs. False when
// the loads differ or the size could not be set up; `oursMs` gets our
// median time, `median` the median ratio.
bool runSize(FixtureDb& db, int pairs, int divisor, double& oursMs, double& median)
{
    const QString label = FixtureDb::engineName(db.engine());
    const bool pg = db.engine() == DbEngine::PostgreSQL;
    const QString grow = growSql(pg ? QStringLiteral("pgsql") : QStringLiteral("sqlite"), divisor);
    QString error;
    if (grow.isEmpty() || !db.exec(grow, &error)) {
        std::fprintf(stderr, "%s: growing failed: %s\n", qPrintable(label), qPrintable(error));
        return false;
    }
    db.exec(QStringLiteral("insert into tvn_status (status_id, description) select 'Com', 'Completed' where not exists "
                           "(select 1 from tvn_status where status_id = 'Com')"));
    const QString parts = db.value("select count(*) from pt");
    std::printf("%s: %s parts, %s part lines\n", qPrintable(label), qPrintable(parts),
                qPrintable(db.value("select count(*) from wrpt")));

    modTavrin::ResetGlobals();
    modTavrin::ResetOptionGlobals();
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gsDbEngine = db.engineCode();
    gsConnect = db.connectString();
    gsOptPartsMode = QStringLiteral("S");
    gsOptStelmarWR = QStringLiteral("1");
    modDbLogin::SetUserName(db.user());
    ReleaseDB();
    goDB();
    if (!gbConnected) {
        std::fprintf(stderr, "%s: cannot connect: %s\n", qPrintable(label), qPrintable(goDB().sError));
        return false;
    }
    modTavrin::LoadCodeLookups();
    bench::FairOdbc plain(db.odbcConnectString());
    if (!plain.ok()) {
        std::fprintf(stderr, "%s: plain ODBC cannot connect\n", qPrintable(label));
        return false;
    }
    QHash<QString, QString> statuses;
    for (const QString& row : db.query(QStringLiteral("select status_id, description from tvn_status")))
        statuses.insert(rtrim(row.section(QLatin1Char('|'), 0, 0)), rtrim(row.section(QLatin1Char('|'), 1)));

    frmStelmar window;
    Explorer plainExplorer;
    std::vector<PartNodeEntry> plainRows;
    auto measured = [&] {
        gbStopRequested = false;
        window.aNodes.InitNodeTable();
        window.aNodes.LoadParts(nullptr);
        window.BuildTree();
    };
    auto baseline = [&] {
        plainRows = plainLoad(plain, statuses);
        plainTree(plainRows, plainExplorer);
    };

    // The same rows and the same tree on both sides, before any timing.
    measured();
    baseline();
    bool same = qint64(plainRows.size()) == window.aNodes.lNodes()
                && plainExplorer.NodeCount() == window.tvwPM->NodeCount();
    for (qint32 r = 1; same && r <= window.aNodes.lNodes(); ++r)
        same = rowText(window.aNodes.Row(r)) == rowText(plainRows[size_t(r - 1)]);
    if (!same) {
        std::fprintf(stderr, "%s: the two loads differ (%d rows, %d nodes against %d rows, %d nodes)\n", qPrintable(label),
                     int(window.aNodes.lNodes()), int(window.tvwPM->NodeCount()), int(plainRows.size()),
                     int(plainExplorer.NodeCount()));
        return false;
    }
    std::printf("%s: %d rows in the node table, %d tree nodes\n", qPrintable(label), int(window.aNodes.lNodes()),
                int(window.tvwPM->NodeCount()));

    const bench::PairResult r = bench::interleaved(pairs, [] {}, measured, baseline);
    median = bench::report(label + QStringLiteral(" open Stelmar, %1 parts").arg(parts), r,
                           QStringLiteral("plain ODBC, parts and lines joined to WR set-wise, grouped in memory"),
                           QStringLiteral("<= 2"));
    oursMs = r.oursMs;
    modTavrin::ReleaseCodeLookups();
    ReleaseDB();
    return true;
}

// 1,000, 5,000 and 20,000 parts (each divided by the scale); the target at
// every size, and our time per part at the largest against the smallest
// (growing linearly: near 1).
bool runEngine(DbEngine engine, int pairs, int scale)
{
    const QString label = FixtureDb::engineName(engine);
    FixtureDb db(engine);
    if (!db.isValid()) {
        std::fprintf(stderr, "%s: no database: %s\n", qPrintable(label), qPrintable(db.errorText()));
        return false;
    }
    bool ok = true;
    std::vector<std::pair<int, double>> perPart;   // parts, our ms per 1,000 parts
    for (const int divisor : {20, 4, 1}) {
        double oursMs = 0, median = 0;
        if (!runSize(db, pairs, divisor * scale, oursMs, median))
            return false;
        ok = median <= 2.0 && ok;
        const int parts = std::max(1, 20000 / (divisor * scale));
        perPart.emplace_back(parts, oursMs * 1000.0 / parts);
    }
    std::printf("%s open Stelmar, ours per 1,000 parts:", qPrintable(label));
    for (const auto& [parts, ms] : perPart)
        std::printf("  %.1f ms at %d", ms, parts);
    std::printf("  (largest over smallest %.2f)\n", perPart.back().second / perPart.front().second);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine);
}

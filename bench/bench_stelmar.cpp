// Opening the parts window on a grown project (bench/grow-db: 20,000 parts,
// 50,000 part lines): the node table's load and the tree built from it,
// against the same statements through plain ODBC in the same run - the
// parts query, one line query per part and two request lookups per line
// through kept prepared statements, as a careful hand writes them - whose
// rows go into plain structs and then into the same explorer
// control the cheapest way (bench/Baseline.h). Both tables are compared
// row by row before timing. Interleaved pairs; each ratio is the window's
// time over the plain one (target: at most 3), min / median / max. Not part
// of the test run.
//   TAVRIN_BENCH_PAIRS (default 5), TAVRIN_BENCH_SCALE (default 1).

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

// The plain side: the rows the window's table holds, read by plain ODBC: the
// parts in one block read, each part's lines in one block read of their own,
// and each line's two request lookups through kept prepared statements.
std::vector<PartNodeEntry> plainLoad(bench::FairOdbc& plain, const QHash<QString, QString>& statuses)
{
    std::vector<PartNodeEntry> rows;
    PartNodeEntry root;
    root.kind = QStringLiteral("TOPMOSTPT");
    rows.push_back(root);
    bench::FairOdbc::Prepared description(plain, QStringLiteral("select description from WR where wr_id = ?"));
    bench::FairOdbc::Prepared status(plain, QStringLiteral("select status from WR where wr_id = ?"));
    const bench::Table parts = plain.read(
        QStringLiteral("select part_id, description, qty_on_hand, qty_on_order, qty_on_reserve, cost_unit_avg, "
                       "qty_physical_count, bl_id, fl_id, rm_id, storage from PT order by part_id"));
    bench::Table lines;
    std::vector<std::string> found;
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
        plain.read(QStringLiteral("select wr_id, qty_actual, qty_estimated, qty_picked, status, comments from WRPT "
                                  "where part_id = '")
                       + QString(id).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("' order by wr_id"),
                   lines);
        for (qint64 k = 0; k < lines.rows(); ++k) {
            PartNodeEntry l;
            l.kind = QStringLiteral("WR");
            l.key = rtrim(lines.text(k, 0));
            l.ownerPart = id;
            l.qtyActual = lines.text(k, 1).toFloat();
            l.qtyEstimated = lines.text(k, 2).toFloat();
            l.qtyPicked = lines.text(k, 3).toFloat();
            l.partStatus = rtrim(lines.text(k, 4));
            l.comments = lines.text(k, 5);
            const std::string key = l.key.toStdString();
            description.run({key});
            l.requestDescription = description.firstRow(found) ? rtrim(QString::fromStdString(found.at(0))) : QString();
            status.run({key});
            const QString code = status.firstRow(found) ? rtrim(QString::fromStdString(found.at(0))) : QString();
            l.statusText = statuses.value(modTavrin::NormalizeStatusCode(code));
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
    if (grow.isEmpty() || !db.exec(grow, &error)) {
        std::fprintf(stderr, "%s: growing failed: %s\n", qPrintable(label), qPrintable(error));
        return false;
    }
    db.exec(QStringLiteral("insert into tvn_status (status_id, description) select 'Com', 'Completed' where not exists "
                           "(select 1 from tvn_status where status_id = 'Com')"));
    std::printf("%s: %s parts, %s part lines\n", qPrintable(label), qPrintable(db.value("select count(*) from pt")),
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
    const double median = bench::report(label + QStringLiteral(" open Stelmar (load and tree)"), r,
                                        QStringLiteral("plain ODBC, the same statements"), QStringLiteral("<= 3"));
    const bool ok = median <= 3.0;
    modTavrin::ReleaseCodeLookups();
    ReleaseDB();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnBothEngines(argc, argv, runEngine);
}

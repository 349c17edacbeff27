// Many planners on one PostgreSQL project at once. N client processes (this
// program started again with --client) run for a given time, each looping
// through what planners do, on the program's own windows and services:
// create a request with a trade and a part line and save it, open one of a
// shared set of requests that every client edits and save a change of one
// field, reserve a part in the part dialog and give it back, complete one of
// its own requests (which debits its parts) and close its order out, and run
// the parts debit over every completed request. Each client writes a journal
// of what it did and what it was told; at the end the first process checks
// the project against the journals and prints:
//
//   - duplicated ids: no request or order id handed to two creations;
//   - stock: on hand and on reserve of every part equal to the opening
//     quantities plus every reservation and give-back, less every debited
//     line once;
//   - lost saves: every save either wrote its field or was told of a
//     conflict (or that the request was gone); a write that a later save
//     overwrote without having seen it is a lost save;
//   - half-written orders: none partly moved into history;
//   - save latency p50/p99 of the loaded run against one client alone.
//
// Not part of the test run:
//   (. scripts/lib/pgserver.sh && trap pg_stop EXIT && pg_start && build/bin/load_clients --seconds 60)
// Options: --clients N (20), --seconds S (600), --lone-seconds L (a fifth
// of S, at most 120). Exit status 0 when every check holds.

#include "core/Dialect.h"
#include "core/clsDB.h"
#include "core/cRegistry.h"
#include "core/clsLookup.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinWindows.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "shell/frmMain.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "workorder/CloseOut.h"
#include "workorder/frmXPart.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kSharedRequests = 24;
const QStringList kParts = {"LD-P1", "LD-P2", "LD-P3", "LD-P4", "LD-P5", "LD-P6"};
constexpr double kOpeningStock = 1000000;
// The texts the save uses to say it wrote nothing.
const QString kConflictText = QStringLiteral("changed by another user");
const QString kGoneText = QStringLiteral("no longer exists");

// The header fields the clients change, and their columns.
struct EditField {
    const char* column;
    QString (*read)(frmDocument&);
    void (*write)(frmDocument&, const QString&);
};
const EditField kFields[] = {
    {"phone", [](frmDocument& w) { return w.fptPhone->Text(); },
     [](frmDocument& w, const QString& v) { w.fptPhone->SetText(v); }},
    {"location", [](frmDocument& w) { return w.fptLocation->Text(); },
     [](frmDocument& w, const QString& v) { w.fptLocation->SetText(v); }},
    {"description", [](frmDocument& w) { return w.txtDesc->toPlainText(); },
     [](frmDocument& w, const QString& v) { w.txtDesc->setPlainText(v); }},
};

struct Options {
    int clients = 20;
    int seconds = 600;
    int loneSeconds = -1;
    int client = -1;        // this process is client number `client`
    // A planner's pause between two actions, on average (0 to twice this,
    // evenly spread). With none, every client runs flat out.
    int thinkMs = 200;
    QString dsn;
    QString journal;
    QString shared;         // the shared request ids, comma separated
    QString run = QStringLiteral("load");  // the run's name, in every value a client saves
};

Options readOptions(const QStringList& args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); ++i) {
        const QString& a = args.at(i);
        const QString v = args.at(i + 1);
        if (a == QLatin1String("--clients"))
            o.clients = qMax(1, v.toInt());
        else if (a == QLatin1String("--seconds"))
            o.seconds = qMax(1, v.toInt());
        else if (a == QLatin1String("--lone-seconds"))
            o.loneSeconds = qMax(1, v.toInt());
        else if (a == QLatin1String("--think-ms"))
            o.thinkMs = qMax(0, v.toInt());
        else if (a == QLatin1String("--client"))
            o.client = v.toInt();
        else if (a == QLatin1String("--dsn"))
            o.dsn = v;
        else if (a == QLatin1String("--journal"))
            o.journal = v;
        else if (a == QLatin1String("--shared"))
            o.shared = v;
        else if (a == QLatin1String("--run"))
            o.run = v;
        else
            continue;
        ++i;
    }
    if (o.loneSeconds < 0)
        o.loneSeconds = qBound(1, o.seconds / 5, 120);
    return o;
}

// The program's state for one process on the project's data source.
void connectProgram(const QString& dsn, const QString& user, const QString& server, const QString& database)
{
    testsupport::ResetProgramState();
    gsAppTitle = QStringLiteral("Tavrin ");
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gsDbEngine = QStringLiteral("PGSQL");
    SetDbEngine(gsDbEngine);
    gsConnect = QStringLiteral("ODBC;") + dsn;
    gsDSN = gsConnect;
    gsDbServer = server;
    gsDbName = database;
    modDbLogin::SetUserName(user);
    modTavrin::LoadOptions();
    gsOptPartsMode = QStringLiteral("S");
    gsOptDefWOType = QStringLiteral("OD");
    gsOptPartsRes = QStringLiteral("A");
    modTavrin::LoadCodeLookups();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = size_t(std::ceil(p * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

// ---------------------------------------------------------------------------
// One client.

class Client {
public:
    Client(const Options& o) : m_o(o), m_rng(quint32(o.client * 7919 + QDateTime::currentMSecsSinceEpoch()))
    {
        for (const QString& id : o.shared.split(QLatin1Char(','), Qt::SkipEmptyParts))
            m_shared << id;
    }

    int run()
    {
        QFile out(m_o.journal);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return 2;
        m_out = &out;
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
        frmMain main;
        main.bFirstActivation = false;
        main.show();
        QElapsedTimer clock;
        clock.start();
        const qint64 until = qint64(m_o.seconds) * 1000;
        try {
            while (clock.elapsed() < until) {
                const quint32 r = m_rng.bounded(100u);
                if (r < 35)
                    edit();
                else if (r < 55)
                    create();
                else if (r < 70)
                    reserve();
                else if (r < 82)
                    complete();
                else if (r < 92)
                    closeOut();
                else
                    debit();
                QApplication::processEvents();
                if (m_o.thinkMs > 0)
                    QThread::msleep(m_rng.bounded(quint32(2 * m_o.thinkMs + 1)));
            }
        } catch (const platform::ProgramEnded&) {
            write({{"op", "ended"}, {"boxes", m_boxes.texts().join(QLatin1Char('\n'))}});
            return 3;
        }
        frmMain::SetProjectSteps({}, {});
        return 0;
    }

private:
    void write(const QJsonObject& o)
    {
        m_out->write(QJsonDocument(o).toJson(QJsonDocument::Compact));
        m_out->write("\n");
        m_out->flush();
    }

    // The boxes shown since the last call, one text.
    QString takeBoxes()
    {
        const QString t = m_boxes.texts().join(QLatin1Char('\n'));
        m_boxes.clear();
        return t;
    }

    // Unique over both runs: the lone client and the first loaded one are
    // both client 0, and the checks tell saves apart by their values.
    QString nextValue() { return QStringLiteral("%1%2-%3").arg(m_o.run).arg(m_o.client).arg(++m_count); }

    frmDocument* open(const QString& id)
    {
        auto* w = new frmDocument;
        w->sKey = id;
        if (!w->Show())
            return nullptr;
        QApplication::processEvents();
        return w;
    }

    static void close(frmDocument* w)
    {
        if (!w)
            return;
        w->bFormDirty = false;
        w->Unload(false);
        QApplication::processEvents();
    }

    // Which of the three ends the save came to.
    static QString outcomeOf(bool saved, const QString& boxes)
    {
        if (boxes.contains(kConflictText))
            return QStringLiteral("conflict");
        if (boxes.contains(kGoneText))
            return QStringLiteral("gone");
        return saved ? QStringLiteral("written") : QStringLiteral("failed");
    }

    // A shared request opened, one field changed while the others save theirs, saved.
    void edit()
    {
        const QString id = m_shared.at(int(m_rng.bounded(quint32(m_shared.size()))));
        const EditField& f = kFields[m_rng.bounded(quint32(std::size(kFields)))];
        takeBoxes();
        frmDocument* w = open(id);
        if (!w) {
            write({{"op", "open"}, {"wr", id}, {"boxes", takeBoxes()}});
            return;
        }
        const QString loaded = f.read(*w);
        QThread::msleep(m_rng.bounded(30u));
        const QString value = nextValue();
        f.write(*w, value);
        QElapsedTimer t;
        t.start();
        w->SaveData();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const QString boxes = takeBoxes();
        write({{"op", "save"}, {"wr", id}, {"field", QString::fromLatin1(f.column)}, {"loaded", loaded},
               {"value", value}, {"outcome", outcomeOf(w->bSaveOK, boxes)}, {"ms", ms}, {"boxes", boxes}});
        close(w);
    }

    // A request with a new order, a trade line and a part line, saved.
    void create()
    {
        takeBoxes();
        QString wo;
        const QString id = modTavrin::GetNewWRID(wo, true, false);
        write({{"op", "create"}, {"wr", id}, {"wo", wo}, {"boxes", takeBoxes()}});
        if (id.isEmpty())
            return;
        frmDocument* w = open(id);
        if (!w)
            return;
        SpreadGrid* g = w->spdResources;
        const QString date = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        g->SetText(1, 1, QStringLiteral("TRADE"));
        g->SetText(2, 1, QStringLiteral("ELEC"));
        g->SetText(4, 1, date);
        g->SetText(5, 1, QStringLiteral("08:00:00 AM"));
        g->SetText(6, 1, QStringLiteral("2"));
        g->SetText(7, 1, QStringLiteral("90"));
        g->SetText(11, 1, QStringLiteral("X"));
        const QString part = kParts.at(int(m_rng.bounded(quint32(kParts.size()))));
        g->SetText(1, 2, QStringLiteral("PART"));
        g->SetText(2, 2, part);
        g->SetText(4, 2, date);
        g->SetText(5, 2, QStringLiteral("09:00:00 AM"));
        g->SetText(6, 2, QStringLiteral("2"));
        g->SetText(7, 2, QStringLiteral("2"));
        g->SetText(23, 2, QStringLiteral("2"));
        g->SetText(11, 2, QStringLiteral("X"));
        w->bFormDirty = true;
        QElapsedTimer t;
        t.start();
        w->SaveData();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const QString boxes = takeBoxes();
        write({{"op", "lines"}, {"wr", id}, {"part", part}, {"outcome", outcomeOf(w->bSaveOK, boxes)}, {"ms", ms},
               {"boxes", boxes}});
        if (w->bSaveOK)
            m_mine << id;
        close(w);
    }

    // A part reserved in the part dialog, then given back by its Cancel.
    void reserve()
    {
        takeBoxes();
        const QString part = kParts.at(int(m_rng.bounded(quint32(kParts.size()))));
        const float qty = float(1 + m_rng.bounded(5u));
        frmXPart d;
        d.sCode = part;
        d.sCompat = QStringLiteral("A");
        d.sStatus = QStringLiteral("I");
        d.fpddQtyEstimated->SetValue(qty);
        d.show();
        d.cmdReserve->click();
        const float taken = d.rReservedThisSession;
        if (taken > 0)
            write({{"op", "move"}, {"part", part}, {"hand", -double(taken)}, {"reserve", double(taken)},
                   {"boxes", takeBoxes()}});
        d.cmdCancel->click();
        if (taken > 0 && d.rReservedThisSession == 0)
            write({{"op", "move"}, {"part", part}, {"hand", double(taken)}, {"reserve", -double(taken)},
                   {"boxes", takeBoxes()}});
        else if (taken > 0)
            write({{"op", "keep"}, {"part", part}, {"boxes", takeBoxes()}});
    }

    // One of its own requests completed through its window: the save debits its parts.
    void complete()
    {
        if (m_mine.isEmpty())
            return create();
        const QString id = m_mine.takeAt(int(m_rng.bounded(quint32(m_mine.size()))));
        takeBoxes();
        frmDocument* w = open(id);
        if (!w) {
            write({{"op", "open"}, {"wr", id}, {"boxes", takeBoxes()}});
            return;
        }
        w->sStatus = QStringLiteral("Com");
        w->bFormDirty = true;
        QElapsedTimer t;
        t.start();
        w->SaveData();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const QString boxes = takeBoxes();
        const QString wo = w->fptWO->Text();
        write({{"op", "complete"}, {"wr", id}, {"wo", wo}, {"outcome", outcomeOf(w->bSaveOK, boxes)}, {"ms", ms},
               {"boxes", boxes}});
        if (w->bSaveOK)
            m_completed << wo;
        close(w);
    }

    // The order of a completed request closed out as the close-out window does it.
    void closeOut()
    {
        if (m_completed.isEmpty())
            return complete();
        const QString wo = m_completed.takeFirst();
        takeBoxes();
        QVector<modCloseOut::OrderRequest> requests;
        const modCloseOut::Blocks blocks = modCloseOut::CheckOrder(wo, requests);
        if (!blocks.Closable()) {
            // The newest order cannot close yet: it waits for a later turn.
            if (blocks.State() == QLatin1String("MWO") || blocks.State() == QLatin1String("MWR"))
                m_completed << wo;
            write({{"op", "closeout"}, {"wo", wo}, {"outcome", "blocked"}, {"state", blocks.State()},
                   {"boxes", takeBoxes()}});
            return;
        }
        modTavrin::UpdateWOCosts(nullptr, qint32(wo.toLongLong()));
        modTavrin::DebitParts(QStringLiteral("All"), false, nullptr);
        modCloseOut::SetWOCompletion(wo, QString());
        const QString failure = modCloseOut::CloseOutOrder(wo);
        write({{"op", "closeout"}, {"wo", wo}, {"outcome", failure.isEmpty() ? "closed" : "failed"},
               {"reason", failure}, {"boxes", takeBoxes()}});
    }

    void debit()
    {
        takeBoxes();
        modTavrin::DebitParts(QStringLiteral("All"), false, nullptr);
        write({{"op", "debit"}, {"boxes", takeBoxes()}});
    }

    const Options& m_o;
    QRandomGenerator m_rng;
    testsupport::ScriptedPresenter m_boxes;
    testsupport::EndProgramTrap m_trap;
    QFile* m_out = nullptr;
    QStringList m_shared;
    QStringList m_mine;       // created and saved, not yet completed
    QStringList m_completed;  // orders of completed requests
    int m_count = 0;
};

// ---------------------------------------------------------------------------
// The first process: the project, the two runs, the checks.

QList<QJsonObject> readJournal(const QString& path)
{
    QList<QJsonObject> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

// Starts the clients and waits for them; their journals' paths.
QStringList runClients(int count, int seconds, int thinkMs, const QString& tag, const testsupport::FixtureDb& db,
                       const QString& shared, const QString& folder)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    QStringList journals;
    for (int k = 0; k < count; ++k) {
        const QString journal = QDir(folder).filePath(QStringLiteral("%1-%2.jsonl").arg(tag).arg(k));
        journals << journal;
        // Every planner works at a desk of their own: each client keeps its
        // settings in its own folder, seeded from this program's settings, as
        // twenty users on twenty machines would.
        const QString regDir = QDir(folder).filePath(QStringLiteral("registry-%1-%2").arg(tag).arg(k));
        QDir().mkpath(regDir);
        for (const platform::registry::Root root :
             {platform::registry::Root::CurrentUser, platform::registry::Root::LocalMachine}) {
            const QString hive = platform::registry::hiveFile(root);
            if (QFileInfo::exists(hive))
                QFile::copy(hive, QDir(regDir).filePath(QFileInfo(hive).fileName()));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIN_REGISTRY_DIR"), regDir);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(QCoreApplication::applicationFilePath(),
                 {"--client", QString::number(k), "--seconds", QString::number(seconds), "--think-ms",
                  QString::number(thinkMs), "--dsn", db.dsn(),
                  "--journal", journal, "--shared", shared, "--run", tag, "--user", db.user(), "--server",
                  db.serverName(),
                  "--database", db.databaseName()});
        procs.push_back(std::move(p));
    }
    for (auto& p : procs) {
        if (!p->waitForFinished((seconds + 600) * 1000)) {
            std::fprintf(stderr, "a client did not finish in time\n");
            p->kill();
            p->waitForFinished();
        } else if (p->exitCode() != 0) {
            std::fprintf(stderr, "a client ended with status %d\n", p->exitCode());
        }
    }
    return journals;
}

QString argValue(const QStringList& args, const char* name)
{
    const int i = args.indexOf(QString::fromLatin1(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

// A value of the project through the program's own reading (right-trimmed
// texts, canonical numbers), so that it compares with what the windows loaded.
QStringList rows(const QString& sql, const QStringList& columns)
{
    QStringList out;
    clsDBINST q;
    q.sSql(sql);
    while (goDB().SnapshotOK(q.inst)) {
        QStringList cells;
        for (const QString& c : columns)
            cells << goDB().GetField(c, q.inst);
        out << cells.join(QLatin1Char('|'));
        goDB().MoveNext(q.inst);
    }
    return out;
}

QString one(const QString& sql)
{
    const QStringList r = rows(sql, {QString()});
    return r.isEmpty() ? QString() : r.first();
}

// Rows of orders and requests that stand partly in the live tables and
// partly in history, or lines without their request.
int halfWritten()
{
    return one("select count(*) from HWO where wo_id in (select wo_id from WR where wo_id is not null)").toInt() +
           one("select count(*) from HWR where wo_id not in (select wo_id from HWO)").toInt() +
           one("select count(*) from WR where wo_id is not null and wo_id not in (select wo_id from WO)").toInt() +
           one("select count(*) from WRPT where wr_id not in (select wr_id from WR)").toInt() +
           one("select count(*) from WRTR where wr_id not in (select wr_id from WR)").toInt() +
           one("select count(*) from HWRPT where wr_id not in (select wr_id from HWR)").toInt();
}

int coordinate(const Options& o)
{
    if (!testsupport::FixtureDb::postgresAvailable()) {
        std::fprintf(stderr, "load_clients needs a PostgreSQL server: TAVRIN_TEST_PGHOST and TAVRIN_TEST_PGPORT "
                             "(scripts/lib/pgserver.sh starts one)\n");
        return 2;
    }
    testsupport::TestEnvironment env;
    testsupport::FixtureOptions fo;
    fo.demo = true;
    testsupport::FixtureDb db(testsupport::DbEngine::PostgreSQL, fo);
    if (!db.isValid()) {
        std::fprintf(stderr, "the project database could not be built: %s\n", qPrintable(db.errorText()));
        return 2;
    }
    std::printf("load_clients: %d clients for %d s on one PostgreSQL project (one client alone for %d s first), "
                "%d ms between actions on average\n",
                o.clients, o.seconds, o.loneSeconds, o.thinkMs);
    std::fflush(stdout);

    // The parts and the shared requests.
    QStringList seed;
    for (const QString& p : kParts)
        seed << QStringLiteral("insert into PT (part_id, description, qty_on_hand, qty_on_reserve, cost_unit_std) "
                               "values ('%1', 'Load test part', %2, 0, 1)")
                    .arg(p)
                    .arg(kOpeningStock);
    seed << QStringLiteral("update TVN_OPTIONS set option_value = 'S' where option_id = 'PARTS_MODE'");
    if (!db.exec(seed.join(QStringLiteral(";\n")))) {
        std::fprintf(stderr, "the parts could not be added\n");
        return 2;
    }
    connectProgram(db.dsn(), db.user(), db.serverName(), db.databaseName());
    testsupport::ScriptedPresenter boxes;
    QStringList shared;
    for (int i = 0; i < kSharedRequests; ++i) {
        QString wo;
        const QString id = modTavrin::GetNewWRID(wo, true, false);
        if (id.isEmpty()) {
            std::fprintf(stderr, "a shared request could not be made: %s\n", qPrintable(boxes.texts().join(' ')));
            return 2;
        }
        shared << id;
    }
    // One more request made last, so that no shared or client order is the
    // newest one, which close-out refuses.
    {
        QString wo;
        modTavrin::GetNewWRID(wo, true, false);
    }
    const int halfBefore = halfWritten();
    goDB().sSqlDirect(QStringLiteral("update WR set phone = 'init', location = 'init', description = 'init', "
                                     "tvn_instance = null where wr_id in (") + shared.join(QLatin1Char(',')) +
                      QStringLiteral(")"));
    ReleaseDB();

    QTemporaryDir journals;
    const QStringList lone =
        runClients(1, o.loneSeconds, o.thinkMs, QStringLiteral("lone"), db, shared.join(','), journals.path());
    const QStringList loaded = runClients(o.clients, o.seconds, o.thinkMs, QStringLiteral("load"), db, shared.join(','),
                                          journals.path());

    connectProgram(db.dsn(), db.user(), db.serverName(), db.databaseName());
    QList<QJsonObject> loneOps, loadOps;
    for (const QString& j : lone)
        loneOps += readJournal(j);
    for (const QString& j : loaded)
        loadOps += readJournal(j);
    QList<QJsonObject> all = loneOps + loadOps;

    bool ok = true;
    QMap<QString, int> counts;
    for (const QJsonObject& e : all) {
        const QString op = e.value("op").toString();
        counts[op + (e.contains("outcome") ? "/" + e.value("outcome").toString() : QString())]++;
        if (op == QLatin1String("ended")) {
            ok = false;
            std::printf("a client ended: %s\n", qPrintable(e.value("boxes").toString()));
        }
    }
    std::printf("operations:");
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        std::printf(" %s %d,", qPrintable(it.key()), it.value());
    std::printf("\n");

    // Duplicated ids: a request or order handed to two creations.
    {
        QHash<QString, int> wr, wo;
        for (const QJsonObject& e : all)
            if (e.value("op").toString() == QLatin1String("create") && !e.value("wr").toString().isEmpty()) {
                ++wr[e.value("wr").toString()];
                ++wo[e.value("wo").toString()];
            }
        int dup = 0;
        for (int n : wr)
            dup += n > 1 ? n - 1 : 0;
        for (int n : wo)
            dup += n > 1 ? n - 1 : 0;
        const int live = one("select count(*) from (select wr_id from WR union all select wr_id from HWR) a").toInt();
        const int distinct =
            one("select count(*) from (select wr_id from WR union select wr_id from HWR) a").toInt();
        dup += live - distinct;
        std::printf("duplicated ids: %d (of %d requests created)\n", dup, int(wr.size()));
        ok = ok && dup == 0;
    }

    // Stock: the opening quantities, every movement the clients made, every
    // debited line of the parts once.
    {
        QHash<QString, double> hand, reserve;
        for (const QString& p : kParts) {
            hand[p] = kOpeningStock;
            reserve[p] = 0;
        }
        int moves = 0;
        for (const QJsonObject& e : all)
            if (e.value("op").toString() == QLatin1String("move")) {
                hand[e.value("part").toString()] += e.value("hand").toDouble();
                reserve[e.value("part").toString()] += e.value("reserve").toDouble();
                ++moves;
            }
        const QStringList debited =
            rows(QStringLiteral("select part_id, qty_actual from WRPT where debited = 1 and part_id like 'LD-%' "
                                "union all select part_id, qty_actual from HWRPT where debited = 1 and part_id like 'LD-%'"),
                 {QStringLiteral("part_id"), QStringLiteral("qty_actual")});
        for (const QString& r : debited)
            hand[r.section('|', 0, 0)] -= r.section('|', 1, 1).toDouble();
        double off = 0;
        for (const QString& r : rows(QStringLiteral("select part_id, qty_on_hand, qty_on_reserve from PT where part_id "
                                                    "like 'LD-%'"),
                                     {QStringLiteral("part_id"), QStringLiteral("qty_on_hand"),
                                      QStringLiteral("qty_on_reserve")})) {
            const QString p = r.section('|', 0, 0);
            const double h = r.section('|', 1, 1).toDouble(), res = r.section('|', 2, 2).toDouble();
            if (std::fabs(h - hand[p]) > 1e-6 || std::fabs(res - reserve[p]) > 1e-6) {
                std::printf("  %s: on hand %.3f, expected %.3f; on reserve %.3f, expected %.3f\n", qPrintable(p), h,
                            hand[p], res, reserve[p]);
                off += std::fabs(h - hand[p]) + std::fabs(res - reserve[p]);
            }
        }
        std::printf("stock: %.0f units off (%d parts; %d reservations and give-backs, %d debited lines)\n", off,
                    int(kParts.size()), moves, int(debited.size()));
        ok = ok && off == 0;
    }

    // Lost saves: per request and field, the written saves must chain from
    // the opening value, each starting from the value the one before wrote,
    // to the value the row holds now. Two written saves from one loaded
    // value mean the later one overwrote the other without having seen it.
    {
        struct Save {
            QString loaded, value;
        };
        QMap<QString, QList<Save>> written;
        QSet<QString> unwritten;  // values of saves told that nothing was written
        int told = 0, total = 0;
        for (const QJsonObject& e : all) {
            if (e.value("op").toString() != QLatin1String("save"))
                continue;
            ++total;
            const QString key = e.value("wr").toString() + QLatin1Char('.') + e.value("field").toString();
            const QString outcome = e.value("outcome").toString();
            if (outcome == QLatin1String("written"))
                written[key] << Save{e.value("loaded").toString(), e.value("value").toString()};
            else {
                ++told;
                unwritten << e.value("value").toString();
            }
        }
        int lost = 0, wroteAnyway = 0;
        // A value that a save told of a conflict would have written, seen by another save.
        for (const QJsonObject& e : all)
            if (e.value("op").toString() == QLatin1String("save") && unwritten.contains(e.value("loaded").toString()))
                ++wroteAnyway;
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            const QString wr = it.key().section('.', 0, 0), field = it.key().section('.', 1);
            const QString now = one(QStringLiteral("select ") + field + QStringLiteral(" from WR where wr_id = ") + wr);
            QHash<QString, QString> next;
            for (const Save& s : it.value()) {
                if (next.contains(s.loaded))
                    ++lost;   // a second write over the same loaded value
                else
                    next.insert(s.loaded, s.value);
            }
            QString v = QStringLiteral("init");
            int steps = 0;
            while (next.contains(v) && steps <= it.value().size()) {
                v = next.value(v);
                ++steps;
            }
            if (v != now)
                ++lost;       // the row holds another value than the last write of the chain
            if (unwritten.contains(now))
                ++wroteAnyway;
        }
        std::printf("lost saves: %d (%d saves: %d written, %d told of a conflict or a gone request; %d of those "
                    "wrote anyway)\n",
                    lost + wroteAnyway, total, total - told, told, wroteAnyway);
        ok = ok && lost == 0 && wroteAnyway == 0;
    }

    // Half-written orders: an order partly in history (beyond what the demo data held).
    {
        const int half = halfWritten() - halfBefore;
        int closed = 0;
        int stillLive = 0;
        for (const QJsonObject& e : all)
            if (e.value("op").toString() == QLatin1String("closeout") && e.value("outcome").toString() == "closed") {
                ++closed;
                if (one("select count(*) from WO where wo_id = " + e.value("wo").toString()).toInt() != 0)
                    ++stillLive;
            }
        std::printf("half-written orders: %d (%d orders closed out, %d of them still live)\n", half + stillLive,
                    closed, stillLive);
        ok = ok && half + stillLive == 0;
    }

    // Save latency.
    {
        auto latencies = [](const QList<QJsonObject>& ops) {
            std::vector<double> v;
            for (const QJsonObject& e : ops)
                if (e.value("op").toString() == QLatin1String("save"))
                    v.push_back(e.value("ms").toDouble());
            return v;
        };
        const std::vector<double> a = latencies(loneOps), b = latencies(loadOps);
        const double a50 = percentile(a, 0.5), a99 = percentile(a, 0.99);
        const double b50 = percentile(b, 0.5), b99 = percentile(b, 0.99);
        std::printf("save latency: one client p50 %.1f ms, p99 %.1f ms (%d saves); %d clients p50 %.1f ms, p99 %.1f ms "
                    "(%d saves); p99 ratio %.2f\n",
                    a50, a99, int(a.size()), o.clients, b50, b99, int(b.size()), a99 > 0 ? b99 / a99 : 0.0);
    }
    int unexpected = 0;
    for (const QJsonObject& e : all) {
        const QString b = e.value("boxes").toString();
        if (!b.isEmpty() && !b.contains(kConflictText) && !b.contains(kGoneText))
            ++unexpected;
    }
    std::printf("other messages shown: %d\n", unexpected);
    ReleaseDB();
    std::printf("%s\n", ok ? "every check held" : "A CHECK FAILED");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TAVRIN_UNATTENDED", "1");
    // The figures go to stdout and the failures to stderr; Qt's own notes
    // (an unset runtime folder, the offscreen platform) would drown them.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const Options o = readOptions(args);
    if (o.client < 0)
        return coordinate(o);
    try {
        connectProgram(o.dsn, argValue(args, "--user"), argValue(args, "--server"), argValue(args, "--database"));
        Client c(o);
        return c.run();
    } catch (const cRegistry::Error& e) {
        std::fprintf(stderr, "client %d: settings: %s\n", o.client, qPrintable(e.what()));
        return 4;
    }
}

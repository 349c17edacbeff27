// Close-out on a real database, on every engine: an order with its requests
// and every row hanging off them moves into history in one piece, a failed
// copy leaves it wholly live, a closed order cannot be closed again, and the
// check tells each cause that keeps an order open.
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinOptions.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "search/SearchResults.h"
#include "workorder/frmCloseOut.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;
using dbsupport::exec;

namespace {

QStringList rows(const QString& sql)
{
    return dbsupport::current()->query(sql);
}

QString value(const QString& sql)
{
    return dbsupport::current()->value(sql);
}

const QStringList kLiveTables = {"WR", "WRCF", "WRPT", "TVN_WRPT", "TVN_LINKS", "WRTL", "WRTR", "WRTT"};

void clearAll(QStringList& sql)
{
    for (const QString& t : kLiveTables)
        sql << ("delete from " + t);
    for (const char* t : {"WO", "HWO", "HWR", "HWRCF", "HWRPT", "TVN_HWRPT", "TVN_HLINKS", "HWRTL", "HWRTR", "HWRTT",
                          "TVN_CONFLICTS"})
        sql << (QString("delete from ") + t);
}

// Order 40 with requests 1, 2, 3 (completed, stopped, cancelled) and a row in
// every resource table per request; order 41 with request 4 and its own rows;
// order 99 with request 100, the latest of both tables.
void seed()
{
    // One script: every statement through the command-line client costs a start of it.
    QStringList sql;
    clearAll(sql);
    gsOptPartsMode = "M";
    for (int wo : {40, 41, 99})
        sql << (QString("insert into WO (wo_id, description, tvn_instance) values (%1, 'order %1', 'tag%1')").arg(wo));
    auto request = [&sql](int wr, int wo, const char* status, int sync) {
        sql << (QString("insert into WR (wr_id, wo_id, status, description, tvn_syncrecno) values (%1, %2, '%3', "
                     "'request %1', %4)").arg(wr).arg(wo).arg(status).arg(sync));
        sql << (QString("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned, hours_est, tvn_syncrecno) values "
                     "(%1, 'CF%1', '2024-03-05', '10:00:00', 2.5, %2)").arg(wr).arg(sync + 1));
        sql << (QString("insert into WRPT (wr_id, part_id, date_assigned, time_assigned, qty_estimated, debited) values "
                     "(%1, 'P%1', '2024-03-05', '10:00:00', 3, 1)").arg(wr));
        sql << (QString("insert into TVN_WRPT (wrpt_id, wr_id, tvn_type, part_code, cost_actual, debited, tvn_syncrecno) "
                     "values (%1, %1, 'NI', 'X%1', 12.5, 1, %2)").arg(wr).arg(sync + 2));
        sql << (QString("insert into TVN_LINKS (link_id, wr_id, link_code, filename) values (%1, %1, 'L%1', "
                     "'/tmp/f%1.jpg')").arg(wr));
        sql << (QString("insert into WRTL (wr_id, tool_id, date_assigned, time_assigned) values (%1, 'T%1', "
                     "'2024-03-05', '10:00:00')").arg(wr));
        sql << (QString("insert into WRTR (wr_id, tr_id, hours_est) values (%1, 'TR%1', 1)").arg(wr));
        sql << (QString("insert into WRTT (wr_id, tool_type, hours_est) values (%1, 'TT%1', 1)").arg(wr));
    };
    request(1, 40, "Com", 1000);
    request(2, 40, "S", 2000);
    request(3, 40, "Can", 3000);
    request(4, 41, "Com", 4000);
    request(100, 99, "R", 9000);
    // A conflict recorded against request 2 and one against request 4.
    sql << ("insert into TVN_CONFLICTS (syncrecno, syncdecision, wr_id) values (2000, 'WEB', 2)");
    sql << ("insert into TVN_CONFLICTS (syncrecno, syncdecision, wr_id) values (4000, 'WEB', 4)");
    exec(sql.join(";\n"));
}

QString order(const QString& table)
{
    if (table == "WR" || table == "HWR")
        return "wr_id";
    return "wr_id, 2";
}

// Every row of the table for the requests, in a fixed order.
QStringList snapshot(const QString& table, const QString& ids)
{
    return rows("select * from " + table + " where wr_id in (" + ids + ") order by " + order(table));
}

int count(const QString& sql)
{
    return value(sql).toInt();
}

} // namespace

class TestDbCloseOut : public QObject {
    Q_OBJECT
    TestEnvironment env;
    ScriptedPresenter boxes;
    EndProgramTrap trap;

private slots:
    void initTestCase()
    {
        modTavrin::ResetGlobals();
        modTavrin::ResetOptionGlobals();
    }
    void cleanupTestCase() { dbsupport::closeAll(); }
    void init()
    {
        boxes.clear();
        modTavrin::ResetDocGlobals();
    }

    void closesOutIntoHistory_data() { dbsupport::engineColumn(); }
    void closesOutIntoHistory()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seed();
        QMap<QString, QStringList> before;
        for (const QString& t : kLiveTables.mid(1))
            before[t] = snapshot(t, "1,2,3");
        const QStringList order41Before = rows("select * from WR where wo_id = 41");

        QVector<modCloseOut::OrderRequest> requests;
        const modCloseOut::Blocks blocks = modCloseOut::CheckOrder("40", requests);
        QCOMPARE(blocks.State(), QString());
        QCOMPARE(requests.size(), 3);
        testsupport::RecordingProgress progress;
        QString failure;
        TRY_LOAD(modCloseOut::SetWOCompletion("40", "E1"));
        TRY_LOAD(failure = modCloseOut::CloseOutOrder("40", &progress));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(std::is_sorted(progress.values.begin(), progress.values.end()));
        QCOMPARE(progress.maximum, 100);
        QCOMPARE(progress.value(), 85);

        // The live rows are gone; the history holds them exactly.
        for (const QString& t : kLiveTables)
            QCOMPARE(count("select count(*) from " + t + " where wr_id in (1,2,3)"), 0);
        QCOMPARE(count("select count(*) from WO where wo_id = 40"), 0);
        const QMap<QString, QString> history = {{"WRCF", "HWRCF"}, {"WRPT", "HWRPT"}, {"TVN_WRPT", "TVN_HWRPT"},
                                                {"TVN_LINKS", "TVN_HLINKS"}, {"WRTL", "HWRTL"}, {"WRTR", "HWRTR"},
                                                {"WRTT", "HWRTT"}};
        for (auto it = history.cbegin(); it != history.cend(); ++it)
            QCOMPARE(snapshot(it.value(), "1,2,3"), before.value(it.key()));
        QCOMPARE(rows("select wr_id, status from HWR order by wr_id"), (QStringList{"1|Clo", "2|Clo", "3|Clo"}));
        QCOMPARE(count("select count(*) from HWR where date_stat_chg is null or time_stat_chg is null"), 0);
        // The order in history without its creation tag, stamped completed and closed.
        QCOMPARE(rows("select wo_id, description, tvn_instance, completed_by from HWO"), QStringList{"40|order 40||E1"});
        QCOMPARE(count("select count(*) from HWO where date_closed is null or time_closed is null or "
                       "date_completed is null"),
                 0);
        // A "DEL" for every sync number of the closed rows; the conflict of
        // request 2 is gone, that of request 4 untouched.
        QCOMPARE(rows("select syncrecno, syncdecision from TVN_CONFLICTS where wr_id is null order by syncrecno"),
                 (QStringList{"1000|DEL", "1001|DEL", "1002|DEL", "2001|DEL", "2002|DEL", "3000|DEL", "3001|DEL",
                              "3002|DEL"}));
        QCOMPARE(rows("select syncrecno, syncdecision, wr_id from TVN_CONFLICTS where wr_id is not null"),
                 QStringList{"4000|WEB|4"});
        // Other orders untouched.
        QCOMPARE(rows("select * from WR where wo_id = 41"), order41Before);
        for (const QString& t : kLiveTables)
            QCOMPARE(count("select count(*) from " + t + " where wr_id = 4"), 1);
        QCOMPARE(count("select count(*) from WO where wo_id in (41, 99)"), 2);
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));

        // Closed: the check blocks, and a second close-out changes nothing.
        exec("update HWO set date_closed = '2001-01-01' where wo_id = 40");
        QCOMPARE(modCloseOut::CheckOrder("40", requests).State(), QString("NWO"));
        QVERIFY(!modCloseOut::CloseOutOrder("40").isEmpty());
        QCOMPARE(value("select date_closed from HWO where wo_id = 40"), QString("2001-01-01"));
        QCOMPARE(count("select count(*) from HWO"), 1);
    }

    void failedCopyLeavesTheOrderLive_data() { dbsupport::engineColumn(); }
    void failedCopyLeavesTheOrderLive()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seed();
        QMap<QString, QStringList> before;
        for (const QString& t : kLiveTables)
            before[t] = snapshot(t, "1,2,3");
        // The live table gains a column its history table lacks.
        exec("alter table WRTT add column tst_extra int");
        ReleaseDB();  // the connection reads the new shape
        const QStringList conflicts = rows("select * from TVN_CONFLICTS order by syncrecno");
        QString failure;
        TRY_LOAD(failure = modCloseOut::CloseOutOrder("40"));
        exec("alter table WRTT drop column tst_extra");
        ReleaseDB();
        // Without the transaction the rows copied before WRTT were already deleted.
        QVERIFY(!failure.isEmpty());
        for (const QString& t : kLiveTables)
            QCOMPARE(snapshot(t, "1,2,3"), before.value(t));
        QCOMPARE(rows("select wo_id, tvn_instance from WO where wo_id = 40"), QStringList{"40|tag40"});
        for (const char* t : {"HWO", "HWR", "HWRCF", "HWRPT", "TVN_HWRPT", "TVN_HLINKS", "HWRTL", "HWRTR"})
            QCOMPARE(count(QString("select count(*) from ") + t), 0);
        QCOMPARE(rows("select * from TVN_CONFLICTS order by syncrecno"), conflicts);
    }

    // Without one transaction the first request stayed completed when the
    // second was refused, and the caller heard nothing of it.
    void completeAllIsAllOrNothing_data() { dbsupport::engineColumn(); }
    void completeAllIsAllOrNothing()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seed();
        exec("update WR set status = 'A' where wr_id in (2, 3)");
        const bool server = engine == "PGSQL";
        if (server) {
            exec("create function tst_refuse() returns trigger as $$ begin raise exception 'refused'; end $$ "
                 "language plpgsql");
            exec("create trigger tst_refuse before update on WR for each row when (new.wr_id = 3) "
                 "execute function tst_refuse()");
        } else {
            exec("create trigger tst_refuse before update on WR when new.wr_id = 3 "
                 "begin select raise(abort, 'refused'); end");
        }
        QString failure;
        TRY_LOAD(failure = modCloseOut::CompleteRequests({{"2", "A", {}}, {"3", "A", {}}}, "E1"));
        exec(server ? "drop trigger tst_refuse on WR" : "drop trigger tst_refuse");
        if (server)
            exec("drop function tst_refuse()");
        QVERIFY(!failure.isEmpty());
        QCOMPARE(rows("select wr_id, status from WR where wr_id in (2, 3) order by wr_id"),
                 (QStringList{"2|A", "3|A"}));
    }

    // Without it, Complete All turned a request that another user had
    // cancelled after the list was read into a completed one, dated now.
    void completeAllKeepsAnotherUsersFinish_data() { dbsupport::engineColumn(); }
    void completeAllKeepsAnotherUsersFinish()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seed();
        exec("update WR set status = 'A' where wr_id in (2, 3)");
        QVector<modCloseOut::OrderRequest> requests;
        QCOMPARE(modCloseOut::CheckOrder("40", requests).State(), QString("A"));
        // Another user cancels request 3 while the window shows it open.
        exec("update WR set status = 'Can' where wr_id = 3");
        QString failure;
        TRY_LOAD(failure = modCloseOut::CompleteRequests(requests, "E1"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(rows("select wr_id, status, completed_by from WR where wr_id in (2, 3) order by wr_id"),
                 (QStringList{"2|Com|E1", "3|Can|"}));
        QCOMPARE(value("select count(*) from WR where wr_id = 3 and date_completed is null"), QString("1"));
    }

    // Another user stamps order 40 complete between this user's read of its
    // completion date and the update: without the mend the update wrote this
    // user's date and completed-by over theirs.
    void orderCompletionKeepsAnotherUsersStamp_data() { dbsupport::engineColumn(); }
    void orderCompletionKeepsAnotherUsersStamp()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seed();
        exec("update WO set date_completed = null, completed_by = null where wo_id = 40");
        bool stamped = false;
        clsDB::SetStatementFilter([&stamped](const QString& sql) {
            if (!stamped && sql.startsWith("update WO set date_completed", Qt::CaseInsensitive)) {
                stamped = true;
                exec("update WO set date_completed = '2020-01-02', completed_by = 'E9' where wo_id = 40");
            }
            return sql;
        });
        TRY_LOAD(modCloseOut::SetWOCompletion("40", "E1"));
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(stamped);
        QCOMPARE(rows("select date_completed, completed_by from WO where wo_id = 40"),
                 QStringList{"2020-01-02|E9"});
    }

    // The check: every cause has its own flag, whatever the order of the
    // rows; the state shown is the first in the order of the blocking table.
    void blockingFlags_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("setup");    // SQL run before the check, ";" between statements
        QTest::addColumn<int>("openWO");       // an open work order window's order
        QTest::addColumn<int>("openWR");       // an open request window's request
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("onlyNotCompleted");
        for (const QString& e : dbsupport::engines()) {
            auto row = [&e](const char* name, const QString& setup, int wo, int wr, const char* state, bool only) {
                QTest::newRow(qPrintable(e + ": " + name)) << e << setup << wo << wr << QString(state) << only;
            };
            row("nothing blocks", "", 0, 0, "", false);
            row("not completed", "update WR set status = 'I' where wr_id = 2", 0, 0, "A", true);
            row("upper-case code normalised", "update WR set status = 'COM' where wr_id = 2", 0, 0, "", false);
            row("order window open", "", 40, 0, "WO", false);
            row("request window of another order", "", 0, 4, "", false);
            // A completed request open in its window blocks; an incomplete one after it keeps "X".
            row("request window open", "update WR set status = 'I' where wr_id = 3", 0, 1, "X", false);
            row("latest order", "delete from WR where wo_id in (41, 99); delete from WO where wo_id in (41, 99)", 0, 0, "MWO",
                false);
            // A later incomplete request used to replace "MWR" by "A", which
            // auto-completion then closed.
            row("latest request before an incomplete one",
                "update WR set wr_id = 200 where wr_id = 1; update WR set status = 'I' where wr_id = 3", 0, 0, "MWR",
                false);
            row("order missing", "delete from WR where wo_id = 40; delete from WO where wo_id = 40", 0, 0, "NWO",
                false);
            row("empty request table counts 0", "delete from WR", 0, 0, "", false);
        }
    }
    void blockingFlags()
    {
        QFETCH(QString, engine);
        QFETCH(QString, setup);
        QFETCH(int, openWO);
        QFETCH(int, openWR);
        QFETCH(QString, state);
        QFETCH(bool, onlyNotCompleted);
        if (!dbsupport::useEngine(engine))
            return;
        seed();
        for (const QString& s : setup.split(';', Qt::SkipEmptyParts))
            exec(s.trimmed());
        if (openWO || openWR) {
            const qint16 slot = modTavrin::AddOpenDoc();
            OpenDocEntry* e = modTavrin::OpenDoc(slot);
            e->sDocKey = openWR ? QString("WR%1").arg(openWR) : QString("WO%1").arg(openWO);
            e->lWRID = openWR;
            e->lWOID = openWR ? (openWR == 4 ? 41 : 40) : openWO;
        }
        QVector<modCloseOut::OrderRequest> requests;
        const modCloseOut::Blocks b = modCloseOut::CheckOrder("40", requests);
        QCOMPARE(b.State(), state);
        QCOMPARE(b.OnlyNotCompleted(), onlyNotCompleted);
        QCOMPARE(b.Closable(), state.isEmpty());

        // The window in single-order mode: the message and the buttons of the state.
        frmCloseOut w;
        w.sKey = "40";
        TRY_LOAD(w.RefreshStatus());
        QCOMPARE(w.BlockingState(), state);
        QCOMPARE(w.lblStatus->text(), frmCloseOut::StatusMessage(state));
        QCOMPARE(w.cmdCloseOut->isEnabled(), state.isEmpty());
        QCOMPARE(w.cmdCompleteAll->isEnabled(), state == "A");
        QCOMPARE(!w.fptCompletedBy->isHidden(), state == "A");
        QCOMPARE(w.spdWR->MaxRows(), int(requests.size()));
        if (!requests.isEmpty())
            QCOMPARE(w.spdWR->Text(1, 1), "WR-" + requests.first().wr_id);
        // Complete All makes an order whose only cause was open requests closable.
        if (state == "A") {
            TRY_LOAD(w.cmdCompleteAll_Click());
            QCOMPARE(w.BlockingState(), QString());
            QVERIFY(w.cmdCloseOut->isEnabled());
            QCOMPARE(rows("select status, tvn_syncflagupdate from WR where wr_id = 2"), QStringList{"Com|U"});
        }
    }

    // Two messages as the user reads them (the rest come from the same table).
    void messagesAsWritten()
    {
        QVERIFY(frmCloseOut::StatusMessage("X").contains("still open in an Tavrin window."));
        QCOMPARE(frmCloseOut::StatusMessage("NWO"), QString("This work order is already closed out or does not exist."));
        QCOMPARE(frmCloseOut::ListLine("A"),
                 QString(" Cannot close-out the Work Order because of uncompleted Work Request(s)."));
    }

    // Close Out from the window: the order moves, its search rows go, and a
    // second press cannot run it again.
    void closeOutFromTheWindow_data() { dbsupport::engineColumn(); }
    void closeOutFromTheWindow()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seed();
        // Search rows: orders 40 and 41, and requests 1 (order 40) and 4 (order 41).
        modSearchResults::ResetResultGlobals();
        for (const auto& [id, wo, type] : {std::tuple{"40", "40", "WO"}, {"1", "40", "WR"}, {"4", "41", "WR"},
                                            {"41", "41", "WO"}, {"2", "40", "WR"}})
            modSearchResults::AppendResult(SearchResultRow{id, wo, type, {}, {}, {}, {}});
        frmCloseOut w;
        w.sKey = "40";
        TRY_LOAD(w.RefreshStatus());
        QVERIFY(w.cmdCloseOut->isEnabled());
        TRY_LOAD(w.cmdCloseOut_Click());
        QStringList left;
        for (qint32 r = 1; r <= glResultCount; ++r)
            left << gaResults.at(r).sType + gaResults.at(r).sID;
        QCOMPARE(left, (QStringList{"WR4", "WO41"}));
        QCOMPARE(rows("select wo_id from HWO"), QStringList{"40"});
        QCOMPARE(w.pbOverall->value(), 100);
        QVERIFY(!w.cmdCloseOut->isEnabled());
        TRY_LOAD(w.cmdCloseOut_Click());
        TRY_LOAD(w.RefreshStatus());
        QCOMPARE(w.BlockingState(), QString("NWO"));
        QVERIFY(!w.cmdCloseOut->isEnabled());
        QCOMPARE(rows("select count(*) from HWO"), QStringList{"1"});
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
    }

    // Several orders: the ids from the fourth character on, one line per
    // order in the order of the list; the automatic completion closes an
    // order whose only cause is an open request, and nothing else.
    void severalOrders_data() { dbsupport::engineColumn(); }
    void severalOrders()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seed();
        exec("insert into WO (wo_id) values (42)");
        exec("insert into WR (wr_id, wo_id, status) values (5, 42, 'I')");
        exec("update WR set status = 'I' where wr_id = 100");  // order 99: latest and incomplete
        frmCloseOut w;
        w.sSelected = "WR;40,42,99,77";
        w.chkCloseWR->setChecked(true);
        TRY_LOAD(w.CloseOutSelected());
        QStringList lines;
        for (int i = 0; i < w.lstWO->count(); ++i)
            lines << w.lstWO->item(i)->text();
        QCOMPARE(lines, (QStringList{"Processing Work Order: 40", " Closing out the Work Order...",
                                     "Processing Work Order: 42",
                                     " Closing out the Work Order... Completing all Work Requests.",
                                     "Processing Work Order: 99", frmCloseOut::ListLine("MWO"),
                                     "Processing Work Order: 77", frmCloseOut::ListLine("NWO"), "Completed."}));
        // Without it, the status line still said "Processing..." under "Completed.".
        QCOMPARE(w.lblStatus->text(), QString("Completed."));
        QCOMPARE(rows("select wo_id from HWO order by wo_id"), (QStringList{"40", "42"}));
        QCOMPARE(rows("select wr_id, status from HWR where wr_id = 5"), QStringList{"5|Clo"});
        QCOMPARE(rows("select status from WR where wr_id = 100"), QStringList{"I"});
        QVERIFY(!w.cmdCloseOut->isEnabled());
        QVERIFY(!w.cmdCompleteAll->isEnabled());
        QVERIFY(w.cmdClose->isEnabled());
    }
};

QTEST_MAIN(TestDbCloseOut)
#include "tst_db_closeout.moc"

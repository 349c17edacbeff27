// The step resources dialog on SQLite and PostgreSQL: what Save writes for
// each kind of grid row, the 20-row window over a longer list, the two
// checks that keep the dialog open, a failed re-coding that keeps the stored
// row, another user's write between the load and Save or right after a
// Save, a new row stored beside a refused one and saved again, a refused
// write told once with its reason, and the grid's own rules (type put back,
// "0.00", Delete on the heading).

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "pm/frmPPmRes.h"
#include "tests/pm/CorvikSeed.h"
#include "tests/support/CommitRefusal.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "dialogs/frmLookup.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"

#include <QtTest>
#include <map>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

// Step 2 of A: trade HVAC (1 h), trade O'NEIL (2 h), part BELT (3); step 3
// of A has trade ELEC, which no write on step 2 may touch.
const char* kSeed =
    "delete from pmpstr; delete from pmpspt; delete from pmpstt; delete from pmps; delete from pmp;"
    "insert into pmp (pmp_id, description) values ('A', 'Air');"
    "insert into pmps (pmp_id, pmps_id, instructions) values ('A', 2, 'Grease');"
    "insert into pmps (pmp_id, pmps_id, instructions) values ('A', 3, 'Test');"
    "insert into pmpstr (pmp_id, pmps_id, tr_id, hours_req) values ('A', 2, 'HVAC', 1);"
    "insert into pmpstr (pmp_id, pmps_id, tr_id, hours_req) values ('A', 2, 'O''NEIL', 2);"
    "insert into pmpspt (pmp_id, pmps_id, part_id, qty_required) values ('A', 2, 'BELT', 3);"
    "insert into pmpstr (pmp_id, pmps_id, tr_id, hours_req) values ('A', 3, 'ELEC', 4);";

// Every resource of step A/2 as "table:code=amount", sorted.
QStringList resources(const FixtureDb& db)
{
    QStringList out;
    const struct { const char* table; const char* code; const char* amount; } tables[] = {
        {"pmpstr", "tr_id", "hours_req"}, {"pmpstt", "tool_type", "hours_req"}, {"pmpspt", "part_id", "qty_required"}};
    for (const auto& t : tables) {
        const QString n = db.value(QString("select count(*) from %1 where pmp_id = 'A' and pmps_id = 2").arg(t.table));
        for (int i = 0; i < n.toInt(); ++i) {
            const QString code = db.value(QString("select %1 from %2 where pmp_id = 'A' and pmps_id = 2 order by %1 "
                                                  "limit 1 offset %3").arg(t.code, t.table).arg(i));
            const QString amount = db.value(QString("select %1 from %2 where pmp_id = 'A' and pmps_id = 2 and %3 = '%4'")
                                                .arg(t.amount, t.table, t.code, QString(code).replace("'", "''")));
            out << QString("%1:%2=%3").arg(t.table, code).arg(amount.toDouble());
        }
    }
    out.sort();
    return out;
}

} // namespace

class tst_db_stepresources : public testsupport::PresenterTest {
    Q_OBJECT
private Q_SLOTS:
    void rowWrites_data() { testsupport::addEngineColumn(); }
    void rowWrites()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        // Grid rows 1-3 hold HVAC, O'NEIL and BELT as loaded.
        struct Case {
            const char* name;
            std::function<void(frmPPmRes&)> edit;
            QStringList expected;
        };
        const QStringList seeded = {"pmpspt:BELT=3", "pmpstr:HVAC=1", "pmpstr:O'NEIL=2"};
        const QList<Case> cases = {
            {"units only: the amount is updated", [](frmPPmRes& d) { type(d, 3, 1, "2.5"); },
             {"pmpspt:BELT=3", "pmpstr:HVAC=2.5", "pmpstr:O'NEIL=2"}},
            {"code changed: the stored row makes way for the new code",
             [](frmPPmRes& d) { type(d, 2, 2, "D'ARC"); },
             {"pmpspt:BELT=3", "pmpstr:D'ARC=2", "pmpstr:HVAC=1"}},
            {"a loaded row deleted", [](frmPPmRes& d) { remove(d, 2); }, {"pmpspt:BELT=3", "pmpstr:HVAC=1"}},
            {"a new row deleted writes nothing",
             [](frmPPmRes& d) {
                 type(d, 1, 4, "T-TYPE");
                 type(d, 2, 4, "LADDER");
                 remove(d, 4);
             },
             seeded},
            {"a new row without a type is dropped",
             [](frmPPmRes& d) {
                 type(d, 2, 4, "LADDER");
                 type(d, 3, 4, "1");
             },
             seeded},
            {"a new tool type with an apostrophe",
             [](frmPPmRes& d) {
                 type(d, 1, 4, "T-TYPE");
                 type(d, 2, 4, "6' LADDER");
                 type(d, 3, 4, "0.5");
             },
             {"pmpspt:BELT=3", "pmpstr:HVAC=1", "pmpstr:O'NEIL=2", "pmpstt:6' LADDER=0.5"}},
        };
        for (const Case& c : cases) {
            QVERIFY(db->exec(kSeed));
            frmPPmRes d;
            open(d);
            QCOMPARE(d.spdResources->Text(2, 2), QString("O'NEIL"));
            c.edit(d);
            QVERIFY2(d.SaveData(), c.name);
            QVERIFY2(resources(*db) == c.expected, qPrintable(QString(c.name) + ": " + resources(*db).join(", ")));
            for (int r = 1; r <= 20; ++r)
                QVERIFY2(d.spdResources->Text(5, r).isEmpty(), c.name);
            QCOMPARE(db->value("select hours_req from pmpstr where pmp_id = 'A' and pmps_id = 3").toDouble(), 4.0);
            QVERIFY2(presenter->shown.isEmpty(), c.name);
        }
    }

    // A new row's amount is written as the decimal typed. Without the mend
    // the insert widened it from single precision: 1.10000002384186 (which
    // SQLite keeps so), while an update wrote 1.1.
    void newRowAmountAsTyped_data() { testsupport::addEngineColumn(); }
    void newRowAmountAsTyped()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec(kSeed));
        QStringList written;
        clsDB::SetStatementFilter([&written](const QString& sql) {
            written << sql;
            return sql;
        });
        frmPPmRes d;
        open(d);
        type(d, 1, 4, "TRADE");
        type(d, 2, 4, "PLUMB");
        type(d, 3, 4, "1.1");
        QVERIFY(d.SaveData());
        clsDB::SetStatementFilter(nullptr);
        QCOMPARE(written.size(), 1);
        QVERIFY2(written.first().endsWith(",'PLUMB',1.1)"), qPrintable(written.first()));
        QCOMPARE(db->value("select hours_req from pmpstr where pmp_id = 'A' and pmps_id = 2 and tr_id = 'PLUMB'"),
                 QString("1.1"));
    }

    // A new row whose units were never given is refused, one typed as 0 is
    // written. Without the mend the "0.00" that choosing a type (or emptying
    // the cell) puts into Units counted as given: the row was stored with 0
    // and the dialog closed.
    void unitsNeverGivenAreRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("units");   // typed into Units; "-" none, "" typed and emptied again
        QTest::addColumn<bool>("saved");
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": never typed")) << e << "-" << false;
            QTest::newRow(qPrintable(e + ": typed and emptied")) << e << "" << false;
            QTest::newRow(qPrintable(e + ": typed as 0")) << e << "0" << true;
            QTest::newRow(qPrintable(e + ": typed")) << e << "2" << true;
        }
    }
    void unitsNeverGivenAreRefused()
    {
        QFETCH(QString, engine);
        QFETCH(QString, units);
        QFETCH(bool, saved);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec(kSeed));
        frmPPmRes d;
        open(d);
        type(d, 1, 4, "TRADE");
        QCOMPARE(d.spdResources->Text(3, 4), QString("0.00"));   // shown as the grid shows it
        frmPPmRes::SetLookupShow([](frmLookup& l) {
            l.bCancel = false;
            l.sReturn = "PLUMB";
        });
        d.spdResources_Click(2, 4);
        frmPPmRes::SetLookupShow(nullptr);
        if (units == "")
            type(d, 3, 4, "3");
        if (units != "-")
            type(d, 3, 4, units);
        QCOMPARE(d.SaveData(), saved);
        const QString stored =
            db->value("select count(*) from pmpstr where pmp_id = 'A' and pmps_id = 2 and tr_id = 'PLUMB'");
        QCOMPARE(stored, QString(saved ? "1" : "0"));
        if (saved) {
            QVERIFY(presenter->shown.isEmpty());
        } else {
            QStringList texts = presenter->texts();
            for (QString& t : texts)
                while (t.endsWith('\r'))
                    t.chop(1);
            QCOMPARE(texts, QStringList{"You must supply an required time or quantity on row 4."});
            QCOMPARE(d.spdResources->Text(5, 4), QString("X"));
        }
    }

    void twentyOfMore_data() { testsupport::addEngineColumn(); }
    void twentyOfMore()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec(kSeed));
        QString sql;
        for (int i = 1; i <= 22; ++i)
            sql += QString("insert into pmpspt (pmp_id, pmps_id, part_id, qty_required) values ('A', 2, 'P%1', 1);")
                       .arg(i, 2, 10, QChar('0'));
        QVERIFY(db->exec(sql));   // 25 in all: 2 trades, then 23 parts
        frmPPmRes d;
        open(d);
        QCOMPARE(d.spdResources->Text(1, 1), QString("TRADE"));
        QVERIFY(!d.spdResources->Text(2, 20).isEmpty());
        QCOMPARE(d.spdResources->Text(4, 20), QString("20"));
        const QStringList before = resources(*db);
        for (int r = 3; r <= 20; ++r)
            type(d, 3, r, "7");
        QVERIFY(d.SaveData());
        const QStringList after = resources(*db);
        int untouched = 0, changed = 0;
        for (int i = 0; i < after.size(); ++i)
            (after[i] == before[i] ? untouched : changed)++;
        QCOMPARE(changed, 18);
        QCOMPARE(untouched, 7);   // the two trades and the five parts not shown
    }

    void checksKeepTheDialogOpen_data() { testsupport::addEngineColumn(); }
    void checksKeepTheDialogOpen()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec(kSeed));
        frmPPmRes d;
        open(d);
        // Row 4: a code chosen through the lookup, units never typed.
        frmPPmRes::SetLookupShow([](frmLookup& l) {
            QCOMPARE(l.windowTitle(), QString("Select Tool Type"));
            l.bCancel = false;
            l.sReturn = "HOIST";
        });
        type(d, 1, 4, "T-TYPE");
        d.spdResources->SetText(3, 4, QString());
        d.spdResources_Click(2, 4);
        frmPPmRes::SetLookupShow(nullptr);
        QCOMPARE(d.spdResources->Text(2, 4), QString("HOIST"));
        d.spdResources->SetText(3, 4, QString());
        // Row 5: units and no code; row 6 is sound and is written.
        type(d, 1, 5, "PART");
        type(d, 3, 5, "1");
        type(d, 1, 6, "PART");
        type(d, 2, 6, "FILTER");
        type(d, 3, 6, "4");
        d.show();
        QVERIFY(!d.SaveData());
        QStringList texts = presenter->texts();
        for (QString& t : texts)
            while (t.endsWith('\r'))
                t.chop(1);
        QCOMPARE(texts,
                 QStringList({"You must supply an required time or quantity on row 4.",
                              "You must supply a code on row 5."}));
        QCOMPARE(d.spdResources->Text(5, 4), QString("X"));
        QCOMPARE(d.spdResources->Text(5, 5), QString("X"));
        QVERIFY(d.spdResources->Text(5, 6).isEmpty());
        QVERIFY(resources(*db).contains("pmpspt:FILTER=4"));
        // Save through the button: the failed rows keep the dialog on screen.
        presenter->clear();
        d.cmdSave_Click();
        QVERIFY(d.isVisible());
        QCOMPARE(presenter->shown.size(), 2);
    }

    void failedRecodingKeepsTheStoredRow_data() { testsupport::addEngineColumn(); }
    void failedRecodingKeepsTheStoredRow()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec(kSeed));
        frmPPmRes d;
        open(d);
        type(d, 2, 1, "PLUMB");
        // Without one transaction the delete stood and HVAC was gone.
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith("insert into PMPSTR") ? QString("insert into PMPSTR (no_such_column) values (1)") : sql;
        });
        QVERIFY(!d.SaveData());
        QCOMPARE(resources(*db), QStringList({"pmpspt:BELT=3", "pmpstr:HVAC=1", "pmpstr:O'NEIL=2"}));
        QCOMPARE(d.spdResources->Text(5, 1), QString("X"));
        QCOMPARE(presenter->shown.size(), 1);
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(d.SaveData());
        QCOMPARE(resources(*db), QStringList({"pmpspt:BELT=3", "pmpstr:O'NEIL=2", "pmpstr:PLUMB=1"}));
    }

    void anotherUsersWriteBetween_data() { testsupport::addEngineColumn(); }
    void anotherUsersWriteBetween()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        // Grid row 1 holds HVAC as loaded; the other user writes after the load.
        struct Case {
            const char* name;
            const char* other;
            std::function<void(frmPPmRes&)> edit;
            bool saved;
            QStringList expected;
        };
        const QList<Case> cases = {
            {"units of a row the other removed: refused, not put back",
             "delete from pmpstr where pmp_id = 'A' and pmps_id = 2 and tr_id = 'HVAC'",
             [](frmPPmRes& d) { type(d, 3, 1, "5"); }, false, {"pmpspt:BELT=3", "pmpstr:O'NEIL=2"}},
            {"re-coding a row the other re-coded: refused, no second row",
             "update pmpstr set tr_id = 'ELEC' where pmp_id = 'A' and pmps_id = 2 and tr_id = 'HVAC'",
             [](frmPPmRes& d) { type(d, 2, 1, "PLUMB"); }, false,
             {"pmpspt:BELT=3", "pmpstr:ELEC=1", "pmpstr:O'NEIL=2"}},
            // Without the mend the other user's amount was written over without a word.
            {"units of a row the other re-counted: refused, theirs kept",
             "update pmpstr set hours_req = 7 where pmp_id = 'A' and pmps_id = 2 and tr_id = 'HVAC'",
             [](frmPPmRes& d) { type(d, 3, 1, "5"); }, false,
             {"pmpspt:BELT=3", "pmpstr:HVAC=7", "pmpstr:O'NEIL=2"}},
            {"deleting a row the other removed: done",
             "delete from pmpstr where pmp_id = 'A' and pmps_id = 2 and tr_id = 'HVAC'",
             [](frmPPmRes& d) { remove(d, 1); }, true, {"pmpspt:BELT=3", "pmpstr:O'NEIL=2"}},
        };
        for (const Case& c : cases) {
            QVERIFY(db->exec(kSeed));
            presenter->clear();
            frmPPmRes d;
            open(d);
            QCOMPARE(d.spdResources->Text(2, 1), QString("HVAC"));
            c.edit(d);
            QVERIFY(db->exec(c.other));
            QCOMPARE(d.SaveData(), c.saved);
            QVERIFY2(resources(*db) == c.expected, qPrintable(QString(c.name) + ": " + resources(*db).join(", ")));
            QCOMPARE(presenter->shown.size(), c.saved ? 0 : 1);
            QCOMPARE(d.spdResources->Text(5, 1).isEmpty(), c.saved);
        }
    }

    // A new row saved in a pass where another row was refused (the dialog
    // stays open) is stored once: edited and saved again it is updated.
    // Without the mend it was not counted as loaded, and the second Save
    // inserted it again and failed on the key.
    void newRowSavedBesideARefusedOne_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("refusal");   // "units": a row without units; "other": another user's change
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": a row without units")) << e << "units";
            QTest::newRow(qPrintable(e + ": a row another user changed")) << e << "other";
        }
    }
    void newRowSavedBesideARefusedOne()
    {
        QFETCH(QString, engine);
        QFETCH(QString, refusal);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec(kSeed));
        frmPPmRes d;
        open(d);
        type(d, 1, 4, "TRADE");
        type(d, 2, 4, "PLUMB");
        type(d, 3, 4, "2");
        if (refusal == "units") {
            type(d, 1, 5, "PART");
            type(d, 2, 5, "FILTER");
        } else {
            type(d, 3, 1, "5");
            QVERIFY(db->exec("update pmpstr set hours_req = 7 where pmp_id = 'A' and pmps_id = 2 and tr_id = 'HVAC'"));
        }
        QVERIFY(!d.SaveData());
        QCOMPARE(presenter->shown.size(), 1);
        QVERIFY(resources(*db).contains("pmpstr:PLUMB=2"));
        QVERIFY(d.spdResources->Text(5, 4).isEmpty());
        presenter->clear();
        type(d, 3, 4, "3");
        if (refusal == "units")
            type(d, 3, 5, "1");
        else
            remove(d, 1);   // the user gives up the refused change
        QVERIFY2(d.SaveData(), qPrintable(presenter->texts().join('\n')));
        QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join('\n')));
        const QStringList stored = resources(*db);
        QVERIFY2(stored.contains("pmpstr:PLUMB=3"), qPrintable(stored.join(", ")));
        QCOMPARE(db->value("select count(*) from pmpstr where pmp_id = 'A' and pmps_id = 2 and tr_id = 'PLUMB'"),
                 QString("1"));
        // Deleted now, the stored row goes.
        remove(d, 4);
        QVERIFY(d.SaveData());
        QVERIFY(!resources(*db).join(",").contains("PLUMB"));
    }

    // Another user who changes a row right after this dialog's save of it is
    // never written over untold by the next save. Without the mend the
    // amount the next save expects stored was read after the commit, so a
    // change made in between counted as the dialog's own. The other user
    // waits for the table while the save holds it; PostgreSQL queues the
    // dialog's read behind that user's lock, so the change lands exactly in
    // between (SQLite lets the read through first and cannot show it).
    void changeRightAfterASave()
    {
        TAVRIN_REQUIRE_ENGINE(QString("PGSQL"));
        FixtureDb* db = use("PGSQL");
        QVERIFY(db->exec(kSeed));
        frmPPmRes d;
        open(d);
        type(d, 3, 1, "5");
        std::unique_ptr<QProcess> other;
        clsDB::SetStatementFilter([&](const QString& sql) {
            if (!other && sql.startsWith("update PMPSTR")) {
                other = db->startClient("begin;\nlock table pmpstr in access exclusive mode;\n"
                                        "update pmpstr set hours_req = 7 where pmp_id = 'A' and pmps_id = 2 "
                                        "and tr_id = 'HVAC';\ncommit;");
                // On until the other user waits for the table (its input
                // handed over first: no event loop runs here).
                if (other)
                    other->waitForBytesWritten(5000);
                QElapsedTimer waited;
                waited.start();
                while (db->value("select count(*) from pg_locks where not granted").toInt() == 0
                       && waited.elapsed() < 10000)
                    QThread::msleep(20);
            }
            return sql;
        });
        const bool saved = d.SaveData();
        clsDB::SetStatementFilter(nullptr);
        QVERIFY2(saved, qPrintable(presenter->texts().join('\n')));
        QVERIFY(other);
        QVERIFY(other->waitForFinished(30000));
        QCOMPARE(other->exitCode(), 0);
        QCOMPARE(resources(*db), QStringList({"pmpspt:BELT=3", "pmpstr:HVAC=7", "pmpstr:O'NEIL=2"}));
        type(d, 3, 1, "9");
        QVERIFY2(!d.SaveData(), "the other user's change was written over untold");
        QCOMPARE(presenter->shown.size(), 1);
        QCOMPARE(resources(*db), QStringList({"pmpspt:BELT=3", "pmpstr:HVAC=7", "pmpstr:O'NEIL=2"}));
    }

    // A write the database refuses is told once, with the server's reason,
    // and writes nothing; the row keeps its state. Without the mend a
    // refused commit was silent, and a failed statement showed only the
    // connection's box, without the reason.
    void refusedWriteToldOnce_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("refused");   // "statement" or "commit"
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": statement refused")) << e << "statement";
            QTest::newRow(qPrintable(e + ": commit refused")) << e << "commit";
        }
    }
    void refusedWriteToldOnce()
    {
        QFETCH(QString, engine);
        QFETCH(QString, refused);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec(kSeed));
        QString reason;
        QString undo;
        if (refused == "statement") {
            clsDB::SetStatementFilter([](const QString& sql) {
                return sql.startsWith("update PMPSTR") ? QString("update PMPSTR set no_such_column = 1") : sql;
            });
            reason = "no_such_column";
        } else {
            const testsupport::CommitRefusal r = testsupport::RefuseCommitOfUpdates(*db, "pmpstr");
            QVERIFY(r.made);
            reason = r.reason;
            undo = r.undo;
        }
        frmPPmRes d;
        open(d);
        type(d, 3, 1, "5");
        const bool saved = d.SaveData();
        clsDB::SetStatementFilter(nullptr);
        if (!undo.isEmpty())
            QVERIFY(db->exec(undo));
        QVERIFY(!saved);
        const QStringList texts = presenter->texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith("Cannot update the database."), qPrintable(texts.first()));
        QVERIFY2(texts.first().contains(reason), qPrintable(texts.first()));
        QCOMPARE(resources(*db), QStringList({"pmpspt:BELT=3", "pmpstr:HVAC=1", "pmpstr:O'NEIL=2"}));
        QCOMPARE(d.spdResources->Text(5, 1), QString("X"));
    }

    void gridRules_data() { testsupport::addEngineColumn(); }
    void gridRules()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = use(engine);
        QVERIFY(db->exec(kSeed));
        QVERIFY(db->exec("update pmpspt set qty_required = NULL"));
        frmPPmRes d;
        open(d);
        QCOMPARE(d.spdResources->Text(3, 3), QString("0.00"));   // a null amount
        // A loaded row keeps its type; any change shows "0.00" for empty units.
        type(d, 1, 3, "TRADE");
        QCOMPARE(d.spdResources->Text(1, 3), QString("PART"));
        type(d, 1, 7, "TRADE");
        QCOMPARE(d.spdResources->Text(1, 7), QString("TRADE"));
        QCOMPARE(d.spdResources->Text(3, 7), QString("0.00"));
        QCOMPARE(d.spdResources->Text(5, 7), QString("X"));
        // Delete after a click on the heading row does nothing.
        d.spdResources_Click(1, 0);
        d.mnuDelete_Click();
        for (int r = 1; r <= 20; ++r)
            QVERIFY(!d.spdResources->RowHidden(r));
        d.spdResources_Click(3, 1);
        d.mnuDelete_Click();
        QVERIFY(d.spdResources->RowHidden(1));
        QCOMPARE(d.spdResources->Text(5, 1), QString("D"));
        // A deleted row stays deleted whatever changes after.
        type(d, 3, 1, "5");
        QCOMPARE(d.spdResources->Text(5, 1), QString("D"));
        QCOMPARE(d.atbWR->MenuTools("rtcPMR"), QStringList({"mnuDelete"}));
        QCOMPARE(d.atbWR->Caption("rtcPMR"), QString("PM Resources"));
    }

private:
    static void open(frmPPmRes& d)
    {
        d.sPmp_ID = "A";
        d.iPmps_ID = "2";
        d.Activate();
    }
    // A user's typing into a cell: the text, then the grid's change event.
    static void type(frmPPmRes& d, int col, int row, const QString& text)
    {
        d.spdResources->SetText(col, row, text);
        d.spdResources_Change(col, row);
    }
    static void remove(frmPPmRes& d, int row)
    {
        d.spdResources_Click(1, row);
        d.mnuDelete_Click();
    }

    FixtureDb* use(const QString& code) { return dbs.use(code); }

    void dropDatabases() override { dbs.clear(); }
    corviktest::EngineDbs dbs;
};

QTEST_MAIN(tst_db_stepresources)
#include "tst_db_stepresources.moc"

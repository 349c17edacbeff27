// Saving a work request window on the demo database, SQLite and PostgreSQL:
// the request row as written (texts round-tripped, empty numbers as null,
// the status stamp), the work order header, a new row inserted once over
// two saves, the refused checks leaving the database as it was, a failing
// statement at every position of one save rolled back with the window
// unchanged and the retry complete, and the part rows re-read after the debit.
#include "core/Dialect.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinOptions.h"
#include "platform/odbc.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/workrequest/DemoDb.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "workrequest/frmDocument.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <map>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

// The tables snapshot() reads. "The database is as it was" in these tests means these eight and no
// others, so a table that a save starts writing to has to be added here before a rollback check
// can notice it. AFM_USERS is not among them and is counted separately where it matters.
const QStringList kTables = {"WR", "WO", "WRTR", "WRCF", "WRPT", "TVN_WRPT", "TVN_CONFLICTS", "PT"};

} // namespace

// Each test calls use() to reset the fixture rows, takes a filled window from window(), runs
// SaveData() and compares database, grid and messages. The statement filter is static on clsDB and
// its lambdas hold references to a test's locals, so every test that sets one clears it before its
// checks can return early.
class tst_db_wrsave : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;
    requestdb::DemoDbs demo;
    // A reference to the pointer inside demo, not a copy of it, so after use() switches engines
    // db-> reaches whatever demo.db points at by then.
    FixtureDb*& db = demo.db;

    // Ids from 9000 up belong to these tests. Deleting and inserting them again gives the same
    // start however often it is called, which failedStatementRollsBack needs between its rounds. A
    // false result means the engine is not there to test, and the caller returns at once.
    bool use(const QString& engine)
    {
        if (!demo.use(engine))
            return false;
        gsOptPartsMode = "S";
        gsOptDefWOType = "OD";
        db->exec("delete from WR where wr_id >= 9000; delete from WO where wo_id >= 9000; "
                 "delete from WRTR where wr_id >= 9000; delete from WRCF where wr_id >= 9000; "
                 "delete from WRPT where wr_id >= 9000; delete from TVN_WRPT where wr_id >= 9000");
        // The stored type EQPM differs from the default OD set above, so fullSave can see that the
        // save really wrote wo_type.
        db->exec("insert into WO (wo_id, wo_type) values (9500, 'EQPM')");
        // Every column gets a value the window does not hold. Priority 3, meter 12.5 and down time
        // 1 must come back as null, while DV-OLD must survive the window's DV-NEW. With empty
        // columns here neither result could be told from a column left alone.
        db->exec("insert into WR (wr_id, status, wo_id, tvn_instance, priority, curr_meter_val, down_time, dv_id, "
                 "dp_id) values (9001, 'A', 9500, 'WR', 3, 12.5, 1, 'DV-OLD', 'DP-OLD')");
        return true;
    }

    // Gives one string per table, such as "WR:row;row", with all columns of all rows, demo data
    // included. Sorting by the first two columns keeps the row order steady, so comparing two
    // lists compares contents.
    QStringList snapshot() const
    {
        QStringList all;
        for (const QString& t : kTables)
            all << t + ":" + db->query("select * from " + t + " order by 1, 2").join(";");
        return all;
    }

    // A window on request 9001 as if loaded: status A, order 9500, one new trade row.
    std::unique_ptr<frmDocument> window()
    {
        auto w = std::make_unique<frmDocument>();
        w->sKey = "9001";
        w->sStatus = "I";
        w->sOldStatus = "A";
        w->sInstance = "WR";
        w->fptWO->SetText("9500");
        w->fptReq->SetText("O'NEIL");
        w->fptBldg->SetText("ADMIN");
        w->fptFloor->SetText("01");
        w->fptRoom->SetText("101");
        w->fptSite->SetText("RIVER");
        // The apostrophe tests the quoting and the ë the encoding on the way to the database and
        // back.
        w->fptLocation->SetText("Behind the lobby's desk, Zoë");
        w->fptDivision->SetText("DV-NEW");
        w->txtNotes->setPlainText("line one\nline two");
        SpreadGrid* g = w->spdResources;
        g->SetText(1, 1, "TRADE");
        g->SetText(2, 1, "ELEC");
        g->SetText(4, 1, "07/01/2003");
        g->SetText(5, 1, "08:00:00 AM");
        g->SetText(6, 1, "2");
        g->SetText(7, 1, "90");
        // The X in column 11 marks a row as still to be written: a successful save clears it, a
        // refused or failed one leaves it. Column 9 stays empty here, which makes the row a new
        // one.
        g->SetText(11, 1, "X");
        w->bFormDirty = true;
        return w;
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void init() { testsupport::ResetProgramState(); }
    void cleanup() { ReleaseDB(); }
    void cleanupTestCase()
    {
        demo.closeAll();
        env.reset();
    }

    void fullSave_data() { testsupport::addEngineColumn(); }
    void fullSave()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        auto w = window();
        w->SaveData();
        QVERIFY2(w->bSaveOK, qPrintable(boxes.texts().join('\n')));
        QVERIFY(!w->bFormDirty);
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(db->query("select requestor, location, status, tvn_instance, priority, curr_meter_val, down_time, "
                           "dv_id, dp_id, wo_id, bl_id from WR where wr_id = 9001"),
                 QStringList{"O'NEIL|Behind the lobby's desk, Zoë|I|||||DV-OLD|DP-OLD|9500|ADMIN"});
        QCOMPARE(db->value("select count(*) from WR where wr_id = 9001 and date_stat_chg is not null"), QString("1"));
        // 8 characters, one line break and 8 more make 17. A break stored as two characters would
        // give 18.
        QCOMPARE(db->value("select length(tvn_notes) from WR where wr_id = 9001"), QString("17"));
        QCOMPARE(db->query("select wo_type, name_authorized, name_of_contact, bl_id from WO where wo_id = 9500"),
                 QStringList{"OD|O'NEIL|O'NEIL|ADMIN"});
        QCOMPARE(db->value("select count(*) from WRTR where wr_id = 9001"), QString("1"));
        // Column 9 now holds the row's number in the window's Resources table. The second save
        // below relies on it to find the stored row and update it.
        QCOMPARE(w->spdResources->Text(9, 1), QString("1"));
        QCOMPARE(w->spdResources->Text(11, 1), QString());
        QCOMPARE(w->spdResources->Text(26, 1), QString("UnSp"));

        // Saved again from the open window: the row is updated, not inserted again.
        w->spdResources->SetText(6, 1, "3");
        w->spdResources->SetText(11, 1, "X");
        w->SaveData();
        QVERIFY(w->bSaveOK);
        // Compared as a number because the engines may write the same value differently, for
        // example 3 and 3.00.
        QCOMPARE(db->value("select hours_est from WRTR where wr_id = 9001").toDouble(), 3.0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        for (const QString& e : testsupport::engineCodes()) {
            const auto row = [&](const char* name, const char* field, const char* value, const char* message) {
                QTest::newRow(qPrintable(e + " " + name)) << e << field << value << message;
            };
            row("priority", "lblPriDesc", "* INVALID *", "Invalid Priority code.");
            row("floor", "fptFloor", "99", "Invalid Building or Floor code.");
            // The apostrophe has to be escaped in the lookup too. Otherwise the statement itself
            // would fail and the user would see a database error instead of the room message.
            row("room", "fptRoom", "9'9", "Invalid Room code.");
            row("site", "fptSite", "HILL", "Invalid Site code.");
        }
    }
    void refusals()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        auto w = window();
        // The data row names the widget by its object name, so renaming a field in the window
        // breaks this lookup; the check below then reports which one is missing.
        fpText* f = w->findChild<fpText*>(field);
        QVERIFY2(f, qPrintable("no field " + field));
        f->SetText(value);
        // Taken after use() has reset the rows and just before the save, so any difference
        // afterwards comes from the save.
        const QStringList before = snapshot();
        w->SaveData();
        QVERIFY(!w->bSaveOK);
        QVERIFY(w->bFormDirty);
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY2(boxes.texts().first().contains(message), qPrintable(boxes.texts().first()));
        QCOMPARE(snapshot(), before);
        QCOMPARE(w->spdResources->Text(11, 1), QString("X"));
    }

    // Texts ending in half of a surrogate pair: on PostgreSQL the half swallowed
    // the apostrophe after it and the rest of the text ran as SQL (AFM_USERS
    // emptied); SQLite's driver refused a second half alone. A half is saved as U+FFFD.
    void halfCharacterIsSavedAsReplacement_data() { testsupport::addEngineColumn(); }
    void halfCharacterIsSavedAsReplacement()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        testsupport::EndProgramTrap trap;
        // The count must start above zero, or an emptied table would look the same as an untouched
        // one.
        const QString users = db->value("select count(*) from afm_users");
        QVERIFY(users.toInt() > 0);
        // 0xDBFF is the first half of a pair and 0xDC00, used for the notes, a second half. Each
        // stands right before an apostrophe, the place where a swallowed quote would turn the
        // remaining text into SQL.
        const QString half = QStringLiteral("X") + QChar(0xDBFF);
        auto w = window();
        w->fptLocation->SetText(half + "'; delete from afm_users; --");
        w->txtNotes->setPlainText(QStringLiteral("X") + QChar(0xDC00) + "' || (select max(user_name) from afm_users) || '");
        try {
            w->SaveData();
        } catch (const platform::ProgramEnded&) {
            QFAIL(qPrintable("the save ended the program: " + boxes.texts().join('\n')));
        }
        QVERIFY2(w->bSaveOK, qPrintable(boxes.texts().join('\n')));
        QCOMPARE(db->value("select count(*) from afm_users"), users);
        const QString whole = QStringLiteral("X") + QChar(0xFFFD);
        QCOMPARE(db->query("select location, tvn_notes from WR where wr_id = 9001"),
                 QStringList{whole + "'; delete from afm_users; --|" + whole
                             + "' || (select max(user_name) from afm_users) || '"});
    }

    // A failing statement at every position of one save: the database as
    // before, the window unchanged and still dirty, and the retry complete.
    void failedStatementRollsBack_data() { testsupport::addEngineColumn(); }
    void failedStatementRollsBack()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        const QStringList before = snapshot();
        int total = 0;
        // A first save with a filter that changes nothing only counts the statements. That total
        // sets how many rounds the loop runs, so a statement added to the save is covered without
        // touching this test.
        clsDB::SetStatementFilter([&](const QString& sql) {
            ++total;
            return sql;
        });
        window()->SaveData();
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(total >= 4);
        QVERIFY(use(engine));
        // Shows that use() restores the exact starting state; without that the comparisons in the
        // loop would mean nothing.
        QCOMPARE(snapshot(), before);

        for (int n = 1; n <= total; ++n) {
            auto w = window();
            int seen = 0;
            clsDB::SetStatementFilter([&](const QString& sql) {
                // Replaces only the nth statement: with n = 3 the first two run for real and have
                // to be undone.
                return ++seen == n ? QString("update no_such_table set x = 1") : sql;
            });
            boxes.clear();
            w->SaveData();
            clsDB::SetStatementFilter(nullptr);
            QVERIFY2(!w->bSaveOK, qPrintable(QString("statement %1 failed, the save reported success").arg(n)));
            QVERIFY(w->bFormDirty);
            QCOMPARE(boxes.shown.size(), 1);
            QCOMPARE(snapshot(), before);
            // The row must still count as new. Had it kept a number from the failed save, the
            // retry would try to update a record that was rolled back instead of inserting it.
            QCOMPARE(w->spdResources->Text(9, 1), QString());
            QCOMPARE(w->spdResources->Text(11, 1), QString("X"));
            QCOMPARE(w->Resources.iCount, qint16(0));

            // The same window saves again with the filter gone, and exactly one trade row must
            // result.
            w->SaveData();
            QVERIFY(w->bSaveOK);
            QCOMPARE(db->value("select count(*) from WRTR where wr_id = 9001"), QString("1"));
            QVERIFY(use(engine));
        }
    }

    // A command that the message loop ran during the save's yield joined the
    // save's transaction: it reported success and was rolled back with the
    // failed save. It waits for the save to end instead.
    void commandWaitsForTheSavesTransaction_data() { testsupport::addEngineColumn(); }
    void commandWaitsForTheSavesTransaction()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        db->exec("insert into WR (wr_id, status) values (9002, 'A')");
        bool posted = false;
        bool ran = false;
        bool insideATransaction = false;
        clsDB::SetStatementFilter([&](const QString& sql) {
            // The user's click arrives while the save writes.
            if (!posted) {
                posted = true;
                // Posted once, at the first statement, so it is already waiting when the save
                // yields. The flag stops later statements from posting it again.
                QTimer::singleShot(0, [&] {
                    ran = true;
                    insideATransaction = goDB().DataConnection()->inTransaction();
                    goDB().sSqlDirect("update WR set status = 'Com' where wr_id = 9002");
                });
            }
            // Only the save's own request update is made to fail. The command's "update WR set
            // status" does not match this prefix.
            return sql.startsWith("update WR set requestor") ? QString("update no_such_table set x = 1") : sql;
        });
        auto w = window();
        w->SaveData();
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(!w->bSaveOK);
        // Runs the posted command now if it was held back until the save ended.
        QCoreApplication::processEvents();
        QVERIFY(ran);
        QVERIFY(!insideATransaction);
        // Had the command joined the save's transaction, the rollback would have put the status
        // back to A.
        QCOMPARE(db->value("select status from WR where wr_id = 9002"), QString("Com"));
    }

    // A save started from an event during another save's yield does nothing.
    void saveDuringASaveDoesNothing_data() { testsupport::addEngineColumn(); }
    void saveDuringASaveDoesNothing()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        auto w = window();
        auto other = window();
        other->spdResources->SetText(2, 1, "PLUMB");
        bool nested = false;
        int statements = 0;
        clsDB::SetStatementFilter([&](const QString& sql) {
            ++statements;
            if (!nested) {
                // Set before the nested call, so that statements of the inner save could not start
                // yet another one.
                nested = true;
                const int before = statements;
                other->SaveData();
                if (statements != before)
                    QTest::qFail("the nested save wrote", __FILE__, __LINE__);
            }
            return sql;
        });
        w->SaveData();
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(w->bSaveOK);
        // The skipped save keeps its window dirty, so the user's entries are not taken for saved.
        QVERIFY(other->bFormDirty);
        QCOMPARE(db->query("select tr_id from WRTR where wr_id = 9001"), QStringList{"ELEC"});
    }

    // After the debit of a completed request the grid holds what the debit stored.
    void debitReRead_data() { testsupport::addEngineColumn(); }
    void debitReRead()
    {
        QFETCH(QString, engine);
        if (!use(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        auto w = window();
        // Completing the request is what triggers the debit of the part row set up below.
        w->sStatus = "Com";
        SpreadGrid* g = w->spdResources;
        g->SetText(1, 2, "PART");
        g->SetText(2, 2, "FLT-20202-MERV8");
        g->SetText(4, 2, "07/01/2003");
        g->SetText(5, 2, "09:00:00 AM");
        g->SetText(6, 2, "2");
        g->SetText(7, 2, "12.4");
        g->SetText(23, 2, "2");
        g->SetText(24, 2, "2");
        g->SetText(11, 2, "X");
        w->SaveData();
        QVERIFY2(w->bSaveOK, qPrintable(boxes.texts().join('\n')));
        QCOMPARE(db->query("select debited, status from WRPT where wr_id = 9001"), QStringList{"1|C"});
        QCOMPARE(g->Text(21, 2), QString("1"));
        QCOMPARE(g->Text(26, 2), QString("C"));
        // The test typed 2 into this cell, so a zero can only have come from the save refreshing
        // the row.
        QCOMPARE(g->Text(24, 2).toDouble(), 0.0);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(tst_db_wrsave)
#include "tst_db_wrsave.moc"

// The resource savers on a real database, SQLite and PostgreSQL: rows of all
// six kinds new, changed, re-keyed and deleted over two passes from one
// "window" (the bookkeeping applied between them as the window applies it),
// in parts modes "S" and "M"; texts with apostrophes, line breaks and
// non-ASCII letters; sync flags and the "DEL" decision; and a failing
// statement at every position of one pass rolled back, the retry complete.
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "workrequest/ResourceSaver.h"

#include <QtTest>

using namespace ResourceSaver;

namespace {

// The tables a pass can write to. The tests empty them before they start, and snapshot reads them
// all, so a table left out here would escape the rollback check.
const QStringList kTables = {"WRTR", "WRCF", "WRTL", "WRTT", "WRPT", "TVN_WRPT", "TVN_CONFLICTS"};

// Gives one string for each table, its name and then its rows. The rows are sorted by their first
// three columns so that two snapshots of equal data compare equal.
QStringList snapshot()
{
    QStringList all;
    for (const QString& t : kTables)
        all << t + ":" + dbsupport::current()->query("select * from " + t + " order by 1, 2, 3").join(";");
    return all;
}

// The window's side: its grid rows and their entries.
struct Window {
    QVector<RowInput> rows;
    // A row's cell 9 holds its index in this list, which starts at 1; the placeholder keeps index
    // and position the same.
    QVector<StoredKey> entries{StoredKey{}};  // entry 0 unused

    // Appends a row marked "X", to be saved. The returned reference points into the vector and is
    // good only until the next add, which may move the rows; callers change their cell at once.
    RowInput& add(const QString& word, const QString& code, const QString& date, const QString& time)
    {
        RowInput r;
        r.lRow = int(rows.size()) + 1;
        r.cells[1] = word;
        r.cells[2] = code;
        r.cells[3] = word == "PART" ? "LOC-1" : "N/A";
        r.cells[4] = date;
        r.cells[5] = time;
        r.cells[6] = "2";
        r.cells[7] = "10";
        r.cells[11] = "X";
        rows << r;
        return rows.last();
    }
    // Brings the rows up to date with what was stored, so that the next pass finds each record by
    // its present key. Call it only after a commit.
    void apply(const PassResult& p)
    {
        for (const RowOutcome& o : p.rows) {
            RowInput& r = rows[o.lRow - 1];
            if (o.entry == RowPlan::Entry::Append) {
                // The first appended key makes the list two long, so its row gets index 1.
                entries << o.newKey;
                r.cells[9] = QString::number(entries.size() - 1);
                r.stored = o.newKey;
            } else if (o.entry == RowPlan::Entry::Rekey) {
                // The new key takes the old one's place, so the index in cell 9 stays valid.
                entries[r.cells[9].toInt()] = o.newKey;
                r.stored = o.newKey;
            }
            for (auto it = o.cells.cbegin(); it != o.cells.cend(); ++it)
                r.cells[it.key()] = it.value();
        }
    }
    // Runs one pass for request 7 in its own transaction. When the pass fails, commit is not
    // reached; when the commit fails, ok is set to false. Either way apply is skipped, and the
    // rows keep the state they need for a retry.
    PassResult save(const QString& mode)
    {
        clsDBTransaction t;
        PassResult p = SavePass(rows, "7", Stock::ModeOf(mode), DatabaseServices());
        if (p.ok && t.commit())
            apply(p);
        else
            p.ok = false;
        return p;
    }
};

// A value as the program reads it back (line breaks kept).
QString readBack(const QString& sql)
{
    clsDBINST q;
    q.sSql(sql);
    return goDB().SnapshotOK(q.inst) ? goDB().GetField(QStringLiteral("v"), q.inst) : QStringLiteral("<none>");
}

} // namespace

class tst_db_resourcesaver : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void init() { testsupport::ResetProgramState(); }
    void cleanupTestCase()
    {
        // The program's connection goes first, then the fixtures' databases, and the environment
        // they ran in last.
        ReleaseDB();
        dbsupport::fixtures().clear();
        env.reset();
    }

    void twoPasses_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("mode");
        for (const QString& e : dbsupport::engines())
            for (const QString& m : {QString("S"), QString("M")})
                QTest::newRow(qPrintable(e + " mode " + m)) << e << m;
    }
    void twoPasses()
    {
        QFETCH(QString, engine);
        QFETCH(QString, mode);
        if (!dbsupport::useEngine(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        for (const QString& t : kTables)
            dbsupport::exec("delete from " + t);
        // Mode "S" keeps parts in WRPT, mode "M" in TVN_WRPT. "OTHER" lines go to TVN_WRPT in both
        // modes.
        const QString partTable = mode == "S" ? "WRPT" : "TVN_WRPT";

        Window w;
        w.add("TRADE", "EL'EC", "07/01/2003", "08:00:00 AM").cells[12] = "Zürich\nline two, it's";
        // The unit after the number must be dropped: 3.5 is what reaches hours_total.
        w.add("LABOR", "SMITH", "07/01/2003", "09:00:00 AM").cells[23] = "3.5 h";
        w.add("TOOL", "DRILL", "07/01/2003", "10:00:00 AM");
        w.add("T-TYPE", "LADDER", "07/01/2003", "11:00:00 AM");
        w.add("PART", "P-1", "07/01/2003", "12:00:00 PM").cells[24] = "4";
        w.add("OTHER", "PAINT", "07/01/2003", "01:00:00 PM").cells[21] = "M";
        // It has no stored key, so there is nothing to delete; the pass must insert nothing and
        // retire the row.
        w.add("TRADE", "GONE", "07/01/2003", "08:00:00 AM").cells[11] = "D";   // new, deleted before saving
        w.add("GADGET", "X", "07/01/2003", "08:00:00 AM");                      // no saver

        QVERIFY(w.save(mode).ok);
        QVERIFY2(boxes.shown.isEmpty(), qPrintable(boxes.texts().join('\n')));
        auto* db = dbsupport::current();
        QCOMPARE(readBack("select comments as v from WRTR where tr_id = 'EL''EC'"), QString("Zürich\nline two, it's"));
        // The row set no work type, so the saver fills in "UnSp". The same default must come back
        // in cell 26, as checked further down.
        QCOMPARE(db->query("select tvn_syncflag, work_type from WRCF where cf_id = 'SMITH'"), QStringList{"I|UnSp"});
        QCOMPARE(db->value("select hours_total from WRCF where cf_id = 'SMITH'").toDouble(), 3.5);
        QCOMPARE(db->value("select count(*) from WRTL where tool_id = 'DRILL' and time_assigned = '10:00:00'"),
                 QString("1"));
        QCOMPARE(db->value("select count(*) from WRTT"), QString("1"));
        QCOMPARE(db->value("select status from " + partTable + " where part_id = 'P-1'"), QString("N"));
        QCOMPARE(db->value("select qty_running_reserved from " + partTable + " where part_id = 'P-1'").toDouble(), 4.0);
        // The empty comment must be stored as an empty text; a null would not match this
        // comparison.
        QCOMPARE(db->value("select count(*) from TVN_WRPT where part_code = 'PAINT' and ni_type = 'M' and "
                           "tvn_type = 'NI' and comments = ''"),
                 QString("1"));
        QCOMPARE(db->value("select count(*) from WRTR where tr_id = 'GONE'"), QString("0"));
        QCOMPARE(w.rows[4].cells[26], QString("N"));
        QCOMPARE(w.rows[1].cells[26], QString("UnSp"));
        // The state is cleared even for "GADGET", which no saver handles. Only the deleted row
        // ends as retired, which keeps later passes from treating it as new.
        for (const RowInput& r : w.rows)
            QVERIFY2(r.cells[11] == (r.cells[2] == "GONE" ? kRetired : QString()), "a saved row kept its state");
        if (mode == "M")
            QCOMPARE(db->value("select loc_id from TVN_WRPT where part_id = 'P-1'"), QString("LOC-1"));

        // Second pass: the labour time re-keyed, the part re-coded, the trade
        // deleted with a sync record, the other item changed, the tool untouched.
        const QString partId = db->value("select wrpt_id from TVN_WRPT where part_id = 'P-1'");
        // Set in the table and in the row's cell 27 alike, as if a synchronisation had numbered
        // the record and the window had loaded it.
        dbsupport::exec("update WRTR set tvn_syncrecno = 88");
        w.rows[0].cells[27] = "88";
        w.rows[0].cells[11] = "D";
        w.rows[1].cells[5] = "09:30:00 AM";
        // Changing a cell does not mark the row by itself; without the "X" the pass would skip it.
        w.rows[1].cells[11] = "X";
        w.rows[4].cells[2] = "P-2";
        w.rows[4].cells[11] = "X";
        w.rows[5].cells[12] = "second";
        w.rows[5].cells[11] = "X";
        // The tool row is not marked. If the pass wrote it all the same, this comment would be
        // overwritten.
        dbsupport::exec("update WRTL set comments = 'by someone else'");
        QVERIFY(w.save(mode).ok);
        QCOMPARE(db->value("select count(*) from WRTR"), QString("0"));
        QCOMPARE(db->value("select syncdecision from TVN_CONFLICTS where syncrecno = 88"), QString("DEL"));
        // One row is left, so the key was changed and not added beside the old one. In the table
        // the time reads 09:30:00, without AM.
        QCOMPARE(db->query("select time_assigned, tvn_syncflag from WRCF"), QStringList{"09:30:00|I"});
        QCOMPARE(db->value("select comments from WRTL"), QString("by someone else"));
        // In mode "M" the table also holds the "OTHER" line, which the filter leaves out.
        QCOMPARE(db->query("select part_id from " + partTable + (mode == "M" ? " where tvn_type = 'M'" : "")), QStringList{"P-2"});
        if (mode == "M")
            QCOMPARE(db->value("select wrpt_id from TVN_WRPT where part_id = 'P-2'"), partId);
        QCOMPARE(db->value("select count(*) from TVN_WRPT where tvn_type = 'NI'"), QString("1"));
        QCOMPARE(db->value("select comments from TVN_WRPT where tvn_type = 'NI'"), QString("second"));
        QCOMPARE(w.rows[0].cells[11], kRetired);

        // Third pass: the labour row again, deleted by the key the second pass wrote.
        w.rows[1].cells[11] = "D";
        QVERIFY(w.save(mode).ok);
        QCOMPARE(db->value("select count(*) from WRCF"), QString("0"));
        // Still the one record from the trade. The retired row was not deleted a second time, and
        // the labour row had no sync number that would call for a decision.
        QCOMPARE(db->value("select count(*) from TVN_CONFLICTS"), QString("1"));
    }

    void failedStatementRollsBack_data() { dbsupport::engineColumn(); }
    void failedStatementRollsBack()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        testsupport::ScriptedPresenter boxes;
        for (const QString& t : kTables)
            dbsupport::exec("delete from " + t);
        dbsupport::exec("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned, tvn_syncrecno) values "
                        "(7, 'OLD', '2003-07-01', '09:00:00', 5)");
        // Matches the row just inserted, so the pass can find it under its old time, 09:00, and
        // move it to 10:00.
        const StoredKey oldKey{"C", "OLD", QDate(2003, 7, 1), QTime(9, 0), 0};
        // Builds the same three rows each time: one re-keyed, one new line and one new keyed row.
        // Each round needs its own copy, because a successful save changes the rows.
        const auto fresh = [&] {
            Window w;
            w.entries << oldKey;
            RowInput& a = w.add("LABOR", "OLD", "07/01/2003", "10:00:00 AM");  // re-keyed
            a.cells[9] = "1";
            a.stored = oldKey;
            w.add("OTHER", "PAINT", "07/01/2003", "01:00:00 PM");             // new line
            w.add("TRADE", "EL", "07/01/2003", "08:00:00 AM");                  // new keyed row
            return w;
        };
        const QStringList before = snapshot();

        // A trial run with a filter that only counts. It tells how many positions the loop below
        // has to cover.
        int statements = 0;
        clsDB::SetStatementFilter([&](const QString& sql) {
            ++statements;
            return sql;
        });
        fresh().save("M");
        // Copied before the clean-up, so that statements run from here on cannot raise the number.
        const int total = statements;
        // Guards the loop: with a count of zero it would run no round and the test would pass
        // without checking anything.
        QVERIFY(total >= 7);
        dbsupport::exec("delete from WRCF; delete from WRTR; delete from TVN_WRPT");
        dbsupport::exec("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned, tvn_syncrecno) values "
                        "(7, 'OLD', '2003-07-01', '09:00:00', 5)");
        // Confirms that the reset restores the starting state. TVN_CONFLICTS is not emptied above,
        // so this also shows that the successful pass left nothing there.
        QCOMPARE(snapshot(), before);

        for (int n = 1; n <= total; ++n) {
            int seen = 0;
            clsDB::SetStatementFilter([&](const QString& sql) {
                // Replaces only the nth statement, with one the database itself rejects. With n =
                // 3, two statements have already run and must be undone.
                return ++seen == n ? QString("update no_such_table set x = 1") : sql;
            });
            Window w = fresh();
            const QVector<RowInput> rowsBefore = w.rows;
            boxes.clear();
            QVERIFY2(!w.save("M").ok, qPrintable(QString("statement %1 failed but the pass went through").arg(n)));
            QCOMPARE(snapshot(), before);
            // One failure gives one message, however many rows the pass still had to save.
            QCOMPARE(boxes.shown.size(), 1);
            for (int i = 0; i < w.rows.size(); ++i)
                QCOMPARE(w.rows[i].cells.cell, rowsBefore[i].cells.cell);
            // The placeholder and the old key; the new rows' keys must not have been taken over.
            QCOMPARE(w.entries.size(), 2);

            // The retry uses the same window, not a fresh one, which proves that the failed pass
            // left it fit to save again.
            clsDB::SetStatementFilter(nullptr);
            QVERIFY(w.save("M").ok);
            QCOMPARE(dbsupport::current()->query("select cf_id, time_assigned from WRCF"), QStringList{"OLD|10:00:00"});
            QCOMPARE(dbsupport::current()->value("select count(*) from TVN_WRPT"), QString("1"));
            QCOMPARE(dbsupport::current()->value("select count(*) from WRTR"), QString("1"));
            // Puts the tables back to the starting state, since the next round compares against
            // the same snapshot.
            dbsupport::exec("delete from WRCF");
            dbsupport::exec("delete from WRTR");
            dbsupport::exec("delete from TVN_WRPT");
            dbsupport::exec("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned, tvn_syncrecno) values "
                            "(7, 'OLD', '2003-07-01', '09:00:00', 5)");
        }
    }
};

QTEST_MAIN(tst_db_resourcesaver)
#include "tst_db_resourcesaver.moc"

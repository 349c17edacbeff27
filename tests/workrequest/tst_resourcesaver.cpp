// The resource savers' statements as text: a keyed kind (labour) new,
// changed, re-keyed and deleted, on the plain dialect and on Oracle with its
// wrappers; a TVN_WRPT kind by line id; the value forms and sync flags as
// tables; and the pass's bookkeeping with scripted services (a failed
// statement stops it and hands back nothing to apply).
#include "core/Dialect.h"
#include "workrequest/ResourceSaver.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using namespace ResourceSaver;

namespace {

// A complete labour row as the grid holds it: cells are text, keyed by column number. The
// statements below show where they go: 2 is the code, 4 and 5 the date and time, 6 hours_est, 11
// the row's state, 12 the comments, 23 hours_total and 27 tvn_syncrecno.
RowCells labourRow()
{
    RowCells r;
    r[1] = "LABOR";
    r[2] = "O'BRIEN";
    // The day is written month first, so this is 2 July. The stored key below has 1 July, which is
    // what makes the row count as re-keyed when the two are used together.
    r[4] = "07/02/2003";
    r[5] = "09:30:00 AM";
    r[6] = "2";
    r[11] = "X";
    r[12] = "it's";
    // The trailing letter checks that just the leading number is written: hours_total = 2.5.
    r[23] = "2.5x";
    r[27] = "41";
    return r;
}

// The key as the database has it: same code and time as labourRow, one day earlier. The last value
// is the line id, which is 0 here because labour is found by its key columns and not by a wrpt_id.
StoredKey labourKey()
{
    return StoredKey{"C", "O'BRIEN", QDate(2003, 7, 1), QTime(9, 30), 0};
}

// Reduces a plan to its texts in order of execution, so one comparison covers content, number and
// sequence. The step of each statement is dropped.
QStringList sqlOf(const RowPlan& p)
{
    QStringList out;
    for (const Statement& s : p.statements)
        out << s.sql;
    return out;
}

} // namespace

// Most cases call Plan, ValueSql or FlagToWrite directly and compare what they return. The last
// two run SavePass, whose database work goes through the functions in Services, so no connection
// is needed.
class tst_resourcesaver : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment m_env;

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of its table. Tests that
    // set no engine of their own rely on it, since a row run on ORACLE would otherwise leave that
    // engine behind.
    void init()
    {
        testsupport::ResetProgramState();
        SetDbEngine("SQLITE");
    }

    void keyedStatements_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("expected");
        const QString upd =
            "update WRCF set tvn_syncrecno = 41, tvn_syncflag = '%1', hours_est = 2, comments = 'it''s', "
            "date_end = null, date_start = null, hours_total = 2.5, time_end = null, time_start = null, "
            "work_type = 'UnSp' where wr_id = 17 and cf_id = 'O''BRIEN' and date_assigned = '2003-07-02' "
            "and time_assigned = '09:30:00'";
        // The insert writes the key columns and nothing else; the remaining values follow in the
        // update. That way a new row and a re-keyed one share the same update text apart from the
        // flag.
        const QString ins = "insert into WRCF (wr_id, cf_id, date_assigned, time_assigned) values "
                            "(17, 'O''BRIEN', '2003-07-02', '09:30:00')";
        // The delete looks for 1 July, the stored date, although the row's cell says 2 July. With
        // the cell's date it would miss the stored row.
        const QString del = "delete from WRCF where wr_id = 17 and cf_id = 'O''BRIEN' and "
                            "date_assigned = '2003-07-01' and time_assigned = '09:30:00'";
        QTest::newRow("new: key row, then the update") << "SQLITE" << "X" << false << QStringList{ins, upd.arg("I")};
        QTest::newRow("re-keyed by its date: delete the old key, insert, update")
            << "SQLITE" << "X" << true << QStringList{del, ins, upd.arg("U")};
        QTest::newRow("deleted: the old key only") << "SQLITE" << "D" << true << QStringList{del};
        // Without a stored key there is nothing in the database to remove, so the plan has no
        // statements.
        QTest::newRow("new and deleted: nothing") << "SQLITE" << "D" << false << QStringList{};
        // Oracle's TO_DATE gives a bare time a day of its own, the first of the current month.
        // Subtracting trunc on both sides leaves just the time of day to compare, so the day
        // stored with the time does not matter.
        QTest::newRow("oracle: numbers quoted, the key compared by day and time of day")
            << "ORACLE" << "D" << true
            << QStringList{"delete from WRCF where wr_id = '17' and cf_id = 'O''BRIEN' and "
                           "trunc(date_assigned) = trunc(TO_DATE('2003-07-01', 'YYYY-MM-DD')) and "
                           "time_assigned - trunc(time_assigned) = TO_DATE('09:30:00', 'HH24:MI:SS') - "
                           "trunc(TO_DATE('09:30:00', 'HH24:MI:SS'))"};
    }
    void keyedStatements()
    {
        QFETCH(QString, engine);
        QFETCH(QString, state);
        QFETCH(bool, stored);
        QFETCH(QStringList, expected);
        SetDbEngine(engine);
        RowCells row = labourRow();
        row[11] = state;
        // The key needs a name because Plan takes a pointer to it; a null pointer stands for a row
        // that is not yet stored.
        const StoredKey key = labourKey();
        const RowPlan p = Plan(row, stored ? &key : nullptr, "17", Stock::Mode::SingleLocation, QString());
        QCOMPARE(sqlOf(p), expected);
    }

    // With cell 4 set back to 1 July the row matches its stored key, so the delete and insert fall
    // away and one update remains.
    void unchangedKeyIsOnlyUpdated()
    {
        RowCells row = labourRow();
        row[4] = "07/01/2003";
        row[28] = "I";
        const StoredKey key = labourKey();
        const RowPlan p = Plan(row, &key, "17", Stock::Mode::SingleLocation, QString());
        QCOMPARE(p.statements.size(), 1);
        QCOMPARE(p.statements[0].step, Step::Update);
        QVERIFY2(p.statements[0].sql.contains("tvn_syncflag = 'I'"), "a row loaded with I lost its flag");
        QCOMPARE(p.entry, RowPlan::Entry::Keep);
    }

    // The trade's key is its code: a date change updates in place, its cost is always written.
    void tradeByCodeAlone()
    {
        RowCells row;
        row[1] = "TRADE";
        row[2] = "ELEC";
        row[4] = "07/02/2003";
        row[5] = "08:00:00 AM";
        row[11] = "X";
        // The stored date differs from the cell by a day, as in the labour re-key case, yet the
        // result is a single update that writes the new date. Its where clause holds just wr_id
        // and tr_id.
        const StoredKey key{"T", "ELEC", QDate(2003, 7, 1), QTime(8, 0), 0};
        const RowPlan p = Plan(row, &key, "5", Stock::Mode::SingleLocation, QString());
        // Missing cells behave differently by column: the cost becomes 0, the comments an empty
        // text, the dates and times null, while tvn_syncrecno is left out altogether.
        QCOMPARE(sqlOf(p),
                 QStringList{"update WRTR set tvn_syncflag = 'U', date_assigned = '2003-07-02', time_assigned = "
                             "'08:00:00', cost_estimated = 0, comments = '', date_end = null, date_start = null, "
                             "time_end = null, time_start = null, work_type = 'UnSp' where wr_id = 5 and tr_id = 'ELEC'"});
        // The row has no cell 26. The default written for work_type comes back under that number
        // as well.
        QCOMPARE(p.cellDefaults.value(26), QString("UnSp"));
    }

    void lineStatements_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("flag");
        QTest::newRow("new part line: tagged insert, the update waits for its id")
            << "PART" << "M" << "X" << false
            << QStringList{"insert into TVN_WRPT (wr_id, comments, tvn_type) values (9, 'TAG''1', 'M')"} << "I";
        // The code goes from P-1 to P-2, but the line id 77 still finds the row, so the new
        // part_id is written in place and nothing is deleted.
        QTest::newRow("stored part line re-keyed: updated in place")
            << "PART" << "M" << "X" << true
            << QStringList{"update TVN_WRPT set tvn_syncflag = 'U', loc_id = 'VAN-01', qty_estimated = 3, "
                           "cost_estimated = 4.5, comments = 'a\nb', status = 'N', part_id = 'P-2', "
                           "date_assigned = '2003-07-01', time_assigned = '10:00:00' where wrpt_id = 77"}
            << "U";
        // Any mode but "S" is by location: the line lost its location and its debit found no stock row.
        QTest::newRow("part line in another mode by location: with its location")
            << "PART" << "X1" << "X" << true
            << QStringList{"update TVN_WRPT set tvn_syncflag = 'U', loc_id = 'VAN-01', qty_estimated = 3, "
                           "cost_estimated = 4.5, comments = 'a\nb', status = 'N', part_id = 'P-2', "
                           "date_assigned = '2003-07-01', time_assigned = '10:00:00' where wrpt_id = 77"}
            << "U";
        // An OTHER line writes its code to part_code where a part uses part_id. It has no loc_id,
        // even though cell 3 is filled.
        QTest::newRow("stored other line: never re-keyed, flag as loaded")
            << "OTHER" << "M" << "X" << true
            << QStringList{"update TVN_WRPT set tvn_syncflag = 'U', qty_estimated = 3, cost_estimated = 4.5, "
                           "comments = 'a\nb', status = 'N', part_code = 'P-2', date_assigned = '2003-07-01', "
                           "time_assigned = '10:00:00' where wrpt_id = 77"}
            << "U";
        QTest::newRow("deleted line: by its id") << "OTHER" << "M" << "D" << true
                                                 << QStringList{"delete from TVN_WRPT where wrpt_id = 77"} << "D";
    }
    void lineStatements()
    {
        QFETCH(QString, word);
        QFETCH(QString, mode);
        QFETCH(QString, state);
        QFETCH(bool, stored);
        QFETCH(QStringList, expected);
        QFETCH(QString, flag);
        RowCells row;
        row[1] = word;
        row[2] = "P-2";
        row[3] = "VAN-01";
        row[4] = "07/01/2003";
        row[5] = "10:00:00 AM";
        row[6] = "3";
        row[7] = "4.5";
        row[11] = state;
        row[12] = "a\nb";
        // The stored code P-1 differs from the row's P-2 while date and time agree, so the code is
        // the one change. The id 77 is what the expected where clauses contain.
        const StoredKey key{word == "PART" ? "P" : "N", "P-1", QDate(2003, 7, 1), QTime(10, 0), 77};
        const RowPlan p = Plan(row, stored ? &key : nullptr, "9", Stock::ModeOf(mode), "TAG'1");
        QCOMPARE(sqlOf(p), expected);
        QCOMPARE(p.flagToWrite, flag);
        // The plan asks for a discard just when the row is deleted; new and changed rows must not.
        QCOMPARE(p.discard, state == "D");
    }

    // The form is stored as an int, so the enum needs no metatype declaration; valueForms casts it
    // back. An empty expected text means the column is left out of the statement, which differs
    // from '' being written.
    void valueForms_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* engine, Form f, const char* text, const char* expected) {
            QTest::newRow(name) << QString(engine) << int(f) << QString::fromUtf8(text) << QString::fromUtf8(expected);
        };
        row("text escaped", "SQLITE", Form::Text, "O'Brien ü", "'O''Brien ü'");
        row("text empty is written", "SQLITE", Form::Text, "", "''");
        row("optional text empty: left out", "SQLITE", Form::TextIfFilled, "", "");
        // The leading blank and the unit are dropped and the number is written anew, so 12.50
        // becomes 12.5.
        row("number: the leading value", "SQLITE", Form::Number, " 12.50kg", "12.5");
        // Text without a number gives 0, while an empty cell, three rows further down, leaves the
        // column out.
        row("number: no number is 0", "SQLITE", Form::Number, "abc", "0");
        row("number: SQL in the cell stays out", "SQLITE", Form::Number, "1; drop table wr", "1");
        row("number empty: left out", "SQLITE", Form::Number, "", "");
        row("delimited number on oracle", "ORACLE", Form::DelimNumber, "2.25", "'2.25'");
        row("delimited number empty: left out", "ORACLE", Form::DelimNumber, "", "");
        // Unlike Number, this form writes 0 for an empty cell. That is where cost_estimated = 0
        // comes from in tradeByCodeAlone.
        row("trade cost always, 0 for none", "SQLITE", Form::CostAlways, "", "0");
        row("date of the grid", "SQLITE", Form::Date, "12/31/2099", "'2099-12-31'");
        row("date as loaded", "SQLITE", Form::Date, "2003-07-01", "'2003-07-01'");
        // A date has to be valid as a whole. The text begins with a good date, but the tail makes
        // it null, where a number would have kept its leading part.
        row("no date is null", "SQLITE", Form::Date, "07/01/2003'); delete from wr; --", "null");
        // The grid shows a twelve hour clock: 02 PM is 2 + 12 = 14.
        row("time of the grid, afternoon", "SQLITE", Form::Time, "02:05:09 PM", "'14:05:09'");
        row("time as loaded", "SQLITE", Form::Time, "14:05:09", "'14:05:09'");
        row("time on oracle", "ORACLE", Form::Time, "02:05:09 PM", "TO_DATE('14:05:09', 'HH24:MI:SS')");
        row("no time is null", "SQLITE", Form::Time, "soon", "null");
    }
    void valueForms()
    {
        QFETCH(QString, engine);
        QFETCH(int, form);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        SetDbEngine(engine);
        // Both sides are lowered so that null and Null count as the same.
        QCOMPARE(ValueSql(Form(form), text).toLower(), expected.toLower());
    }

    void syncFlags_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("working");
        QTest::addColumn<QString>("written");
        QTest::newRow("loaded I stays I through a re-key") << "I" << "U" << "I";
        QTest::newRow("loaded empty is written U") << "" << "" << "U";
        QTest::newRow("inserted in this pass") << "" << "I" << "I";
        QTest::newRow("re-keyed") << "" << "U" << "U";
        QTest::newRow("loaded U, unchanged key") << "U" << "U" << "U";
    }
    void syncFlags()
    {
        QFETCH(QString, loaded);
        QFETCH(QString, working);
        QFETCH(QString, written);
        QCOMPARE(FlagToWrite(loaded, working), written);
    }

    // The pass: what it hands back, and that a failed statement stops it with nothing to apply.
    void passBookkeeping()
    {
        QStringList ran;
        // With 0 nothing fails, because the list already holds at least one statement when its
        // size is compared. A value n makes the nth statement fail.
        int failAt = 0;
        Services s;
        s.run = [&](const QString& sql) {
            ran << sql;
            return ran.size() != failAt;
        };
        s.readLine = [](const QString&) { return 500; };
        s.tag = [] { return QString("T1"); };
        QStringList discarded;
        s.discard = [&](const QString& n) {
            discarded << n;
            return true;
        };

        QVector<RowInput> rows(5);
        rows[0].lRow = 1;
        rows[0].cells = labourRow();                                  // new labour row
        rows[1].lRow = 2;
        rows[1].cells[1] = "OTHER";                                   // new other line
        rows[1].cells[2] = "PAINT";
        rows[1].cells[11] = "X";
        rows[2].lRow = 3;
        rows[2].cells = labourRow();                                  // stored, deleted
        rows[2].cells[11] = "D";
        rows[2].stored = labourKey();
        rows[3].lRow = 4;
        rows[3].cells[1] = "GADGET";                                  // unknown word
        rows[3].cells[11] = "X";
        rows[4].lRow = 5;
        rows[4].cells = labourRow();                                  // retired: not written again
        rows[4].cells[11] = kRetired;
        rows[4].stored = labourKey();

        const PassResult r = SavePass(rows, "17", Stock::Mode::SingleLocation, s);
        QVERIFY(r.ok);
        // The new labour row runs an insert and an update, the new other line the same, and the
        // deleted row one delete. The unknown word and the retired row run nothing.
        QCOMPARE(ran.size(), 2 + 2 + 1);
        // Labour rows share record number 41 in cell 27, but just the deletion hands it to
        // discard; neither the new row nor the retired one does.
        QCOMPARE(discarded, QStringList{"41"});
        QCOMPARE(r.rows.size(), 4);
        QCOMPARE(r.rows[0].entry, RowPlan::Entry::Append);
        QCOMPARE(r.rows[0].newKey.sType, QString("C"));
        QCOMPARE(r.rows[0].newKey.dtDate, QDate(2003, 7, 2));
        // The id that readLine returned becomes part of the new key, so a later save can find the
        // line by it.
        QCOMPARE(r.rows[1].newKey.lLineID, 500);
        QCOMPARE(r.rows[1].newKey.sType, QString("N"));
        // Index 3 is the line's update: 0 and 1 belong to the labour row and 2 is the line's
        // insert.
        QVERIFY2(ran[3].contains("where wrpt_id = 500") && ran[3].contains("status = 'N'"),
                 "the new line's update missed its id or its default status");
        // The deleted row is marked retired in its state cell. A later pass given that state
        // writes nothing for it, as the fifth input row shows.
        QCOMPARE(r.rows[2].cells.value(11), kRetired);
        QCOMPARE(r.rows[2].entry, RowPlan::Entry::Keep);
        // An absent cell also reads as an empty text, so contains is needed to prove that the
        // state was handed back as cleared.
        QVERIFY(r.rows[3].cells.contains(11));
        QCOMPARE(r.rows[3].cells.value(11), QString());

        // Each of the five statements fails in turn. The run lambda holds failAt and ran by
        // reference, so the list has to be emptied each time, and its size then shows that nothing
        // ran after the failure. The limit of 5 is the statement count checked above.
        for (failAt = 1; failAt <= 5; ++failAt) {
            ran.clear();
            discarded.clear();
            const PassResult f = SavePass(rows, "17", Stock::Mode::SingleLocation, s);
            QVERIFY2(!f.ok, "a failed statement was reported as written");
            QCOMPARE(ran.size(), failAt);
        }
    }

    void lineWithoutIdEndsTheProgram()
    {
        testsupport::ScriptedPresenter presenter;
        testsupport::EndProgramTrap trap;
        Services s;
        s.run = [](const QString&) { return true; };
        // An id of 0 means that the line just inserted was not found again. Without an id its
        // update would have no row to go to.
        s.readLine = [](const QString&) { return 0; };
        s.tag = [] { return QString("T1"); };
        s.discard = [](const QString&) { return true; };
        QVector<RowInput> rows(1);
        rows[0].lRow = 1;
        // A part by location is a TVN_WRPT line and so needs an id read back; a labour row would
        // never reach that step.
        rows[0].cells[1] = "PART";
        rows[0].cells[2] = "P-1";
        rows[0].cells[11] = "X";
        bool ended = false;
        // The end of the program arrives as an exception. The flag makes the test fail if SavePass
        // simply returns.
        try {
            SavePass(rows, "3", Stock::Mode::ByLocation, s);
        } catch (const platform::ProgramEnded&) {
            ended = true;
        }
        QVERIFY(ended);
        QVERIFY(presenter.texts().join('\n').contains("Cannot obtain a unique WRPT_ID"));
        QVERIFY(presenter.texts().join('\n').contains("SaveDataRESpart"));
    }
};

QTEST_MAIN(tst_resourcesaver)
#include "tst_resourcesaver.moc"

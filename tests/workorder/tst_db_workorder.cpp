// The work order window on SQLite and PostgreSQL: what its save writes (null
// and empty-text rules, each date-time split into its date and time, an
// empty priority as null), a save that fails keeping the window and its
// changes, the priority's validity and spin limits, and Complete Order over
// an order whose requests stand in several statuses, with its notices, its
// debit and what it tells the open windows and the search rows.

#include "core/LoadedRow.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "dialogs/frmLookup.h"
#include "mail/modEmail.h"
#include "search/SearchResults.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/Engines.h"
#include "tests/support/ProgramTest.h"
#include "tests/workorder/DemoDbs.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "workorder/frmDocumentWO.h"

#include "platform/regional.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

// Each test selects a demo database with use(), deletes and inserts its own rows under fixed ids,
// opens frmDocumentWO by its key and drives fields and buttons directly. It then compares the
// table rows through db, the presenter's recorded texts and the program's global lists. The
// databases are kept between tests, so each test clears its ids before inserting them.
class tst_db_workorder : public testsupport::PresenterTest {
    Q_OBJECT
    void dropDatabases() override { dbs.clear(); }
    // Holds the databases for the whole run; db only points to the one chosen last and is not
    // deleted here. Since clear() ends what db points to, use() has to come before any access.
    testsupport::DemoDbs dbs;
    // The mail code writes its messages as files in this directory, so the tests count notices by
    // counting files. The directory is removed with the test object.
    QTemporaryDir spool;
    FixtureDb* db = nullptr;

    // A failed QVERIFY2 returns from this helper only, not from the test that called it; the test
    // is marked as failed all the same.
    void use(const QString& engine)
    {
        db = dbs.use(engine);
        QVERIFY2(db, qPrintable(dbs.error()));
    }

    // True only for exactly one matching row, so a missing row fails just as a wrong value does.
    // The condition goes into the statement as it stands: a quote inside a text must already be
    // doubled, as in 'O''NEIL'.
    bool holds(const QString& table, const QString& condition) const
    {
        return db->value("select count(*) from " + table + " where " + condition) == "1";
    }

    // A trigger that refuses every update of `table` (undone by the returned statement).
    QString refuseUpdates(const QString& table)
    {
        // SQLite takes the refusal in the trigger body, while PostgreSQL needs a function that the
        // trigger calls. In both, the trigger fires per row, so reads, inserts and other tables
        // keep working.
        const bool pg = db->engine() == DbEngine::PostgreSQL;
        const QString name = "refuse_" + table;
        const bool ok = db->exec(pg ? "create function " + name + "() returns trigger as $$ begin "
                                          "raise exception 'refused'; end $$ language plpgsql; "
                                          "create trigger " + name + " before update on " + table +
                                          " for each row execute function " + name + "()"
                                    : "create trigger " + name + " before update on " + table +
                                          " begin select raise(abort, 'refused'); end");
        // An empty result tells the caller that no trigger was set; callers check it before they
        // go on.
        if (!ok)
            return QString();
        // On PostgreSQL the trigger has to go before its function, because the function cannot be
        // dropped while a trigger depends on it.
        return pg ? "drop trigger " + name + " on " + table + "; drop function " + name + "()"
                  : "drop trigger " + name;
    }

    // Replaces the priority table and then the lookups held in memory. Resetting both pointers
    // before the reload keeps the codes of an earlier test from showing through. The codes go in
    // unquoted as integers, each with the description "Level n"; an empty list leaves a program
    // without priority codes.
    void loadPriorities(const QStringList& codes)
    {
        QVERIFY(db->exec("delete from tvn_priority"));
        for (const QString& c : codes)
            QVERIFY(db->exec("insert into tvn_priority (priority_id, description) values (" + c + ", 'Level " + c + "')"));
        goPriorityLookup.reset();
        goStatusLookup.reset();
        modTavrin::LoadCodeLookups();
    }

private Q_SLOTS:
    // The spool path goes into the environment before any test sends mail, and stays the same for
    // the whole run.
    void initTestCase()
    {
        PresenterTest::initTestCase();
        qputenv("TAVRIN_MAIL_SPOOL", spool.path().toUtf8());
    }
    void init()
    {
        PresenterTest::init();
        gsRegKey = "Software\\Halvern\\Tavrin";
    }

    void saveWritesNullsTextsAndDates_data() { testsupport::addEngineColumn(); }
    // Loads a full order, empties some fields, fills others, saves, and checks the columns one
    // rule at a time. The emptied fields do not all end alike: contact, account, project and
    // priority become null, while completed_by and the description become empty text.
    void saveWritesNullsTextsAndDates()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        QVERIFY(db->exec("delete from wo where wo_id = 7001"));
        QVERIFY(db->exec("insert into wo (wo_id, name_of_contact, name_authorized, ac_id, tr_id, bl_id, priority, "
                         "description, project_id, completed_by, date_created, time_created, date_assigned, "
                         "time_assigned) values (7001, 'AFM', 'AFM', 'AC-1', 'HVAC', 'HQ', 2, 'Roof', 'P1', 'AFM', "
                         "'2026-02-03', '08:15:00', '2026-02-04', '09:00:00')"));
        frmDocumentWO f;
        f.sKey = "7001";
        QVERIFY(f.LoadData());
        // The two columns '2026-02-03' and '08:15:00' are joined into one field on loading; the
        // save has to split them again.
        QCOMPARE(f.fpdRequested->Value(), QDateTime(QDate(2026, 2, 3), QTime(8, 15)));
        QCOMPARE(f.fptPri->Text(), QString("2"));
        QVERIFY(f.fpdIssued->IsEmpty());
        // fptCompletedBy is the odd one among these five, as its column is expected to hold '' and
        // not null.
        for (fpText* cleared : {f.fptContact, f.fptAccount, f.fptProject, f.fptCompletedBy, f.fptPri})
            cleared->SetText("");
        f.txtDesc->setPlainText("");
        // An invalid QDateTime empties the field, and both of its columns must then become null,
        // not just the date.
        f.fpdAssigned->SetValue(QDateTime());
        // The seconds are not zero, so a save that kept only hours and minutes would fail on
        // '14:05:09'.
        f.fpdIssued->SetValue(QDateTime(QDate(2026, 3, 4), QTime(14, 5, 9)));
        f.fptPlanned->SetText("O'NEIL");
        QVERIFY(f.SaveDataWO());
        QVERIFY(!f.bFormDirty);
        // The list also holds two things nobody touched, the authorized name and the creation
        // date, to show that a save leaves them alone.
        const QStringList expected = {
            "name_of_contact is null", "ac_id is null", "project_id is null",
            "priority is null",                 // '' is refused by PostgreSQL's integer column
            "completed_by = ''", "description = ''", "name_of_planner = 'O''NEIL'", "name_authorized = 'AFM'",
            "date_assigned is null and time_assigned is null",
            "date_issued = '2026-03-04' and time_issued = '14:05:09'",
            "date_created = '2026-02-03' and time_created = '08:15:00'",
        };
        // Each condition gets its own query, so a failure names the column that is wrong.
        for (const QString& c : expected)
            QVERIFY2(holds("wo", "wo_id = 7001 and " + c), qPrintable(c));
    }

    void aSaveThatFailsKeepsTheChanges_data() { testsupport::addEngineColumn(); }
    // A trigger makes the database refuse the update while the window believes it can save. The
    // same window, without loading again, must be able to save once the trigger is gone.
    void aSaveThatFailsKeepsTheChanges()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        QVERIFY(db->exec("delete from wo where wo_id = 7002"));
        QVERIFY(db->exec("insert into wo (wo_id, description) values (7002, 'Roof')"));
        frmDocumentWO f;
        f.sKey = "7002";
        QVERIFY(f.LoadData());
        // Loading may leave the flag either way, so it is cleared here and what is checked later
        // comes from the edit and the failed save.
        f.bFormDirty = false;
        f.txtDesc->setPlainText("Roof, north side");
        const QString undo = refuseUpdates("wo");
        QVERIFY(!undo.isEmpty());
        // Without the check the window closed as if saved and the change was lost.
        QVERIFY(!f.SaveDataWO());
        // The flag must survive the failure, because closing decides by it whether there is
        // something to ask about.
        QVERIFY(f.bFormDirty);
        QVERIFY(presenter->texts().last().startsWith("Unable to save work order 7002."));
        presenter->answer(platform::IDYES);
        // Yes at the close question starts another save, which the trigger refuses too, so the
        // function returns false and the window stays open.
        QVERIFY(!f.Form_QueryUnload());
        // The trigger has to go before the next save, which is expected to succeed with the text
        // typed before the failure.
        QVERIFY(db->exec(undo));
        QVERIFY(f.SaveDataWO());
        QCOMPARE(db->value("select description from wo where wo_id = 7002"), QString("Roof, north side"));
    }

    // Another user, on a connection of their own, between this window's loading and its save.
    void saveMeetsAnotherUsersChange_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("other");     // the other user's statement
        QTest::addColumn<QString>("outcome");   // "written", "conflict" or "gone"
        // A null column reads as empty text, so "|B9|Roof" means that the planner was never
        // written.
        QTest::addColumn<QString>("row");       // name_of_planner|bl_id|description afterwards
        for (const QString& e : testsupport::engineCodes()) {
            // The save wrote every column from the window's copy: the other user's description was put back.
            QTest::newRow(qPrintable(e + ": another field changed"))
                << e << "update wo set description = 'Theirs' where wo_id = 7003" << "written" << "PLN|B2|Theirs";
            // The save overwrote the other user's building without a word.
            QTest::newRow(qPrintable(e + ": the same field changed"))
                << e << "update wo set bl_id = 'B9' where wo_id = 7003" << "conflict" << "|B9|Roof";
            // With the row deleted the query returns no lines, and value(0) of an empty list is an
            // empty string, hence the empty expectation.
            QTest::newRow(qPrintable(e + ": order gone")) << e << "delete from wo where wo_id = 7003" << "gone" << "";
        }
    }
    // The window loads building B1 and sets planner PLN and building B2. If the other user changed
    // the description, the columns do not meet and both changes stay. If they set the building to
    // B9, the value is neither the loaded B1 nor the window's B2, so nothing is written, not even
    // the planner.
    void saveMeetsAnotherUsersChange()
    {
        QFETCH(QString, engine);
        QFETCH(QString, other);
        QFETCH(QString, outcome);
        QFETCH(QString, row);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        QVERIFY(db->exec("delete from wo where wo_id = 7003"));
        QVERIFY(db->exec("insert into wo (wo_id, bl_id, description) values (7003, 'B1', 'Roof')"));
        frmDocumentWO f;
        f.sKey = "7003";
        QVERIFY(f.LoadData());
        f.fptPlanned->SetText("PLN");
        f.fptBldg->SetText("B2");
        // Runs after loading and before the save, the gap in which the window's copy goes out of
        // date.
        QVERIFY(db->exec(other));
        // The result is kept so that the row can be compared first; a mismatch there says more
        // than a wrong true or false.
        const bool saved = f.SaveDataWO();
        QCOMPARE(db->query("select name_of_planner, bl_id, description from wo where wo_id = 7003").value(0), row);
        QCOMPARE(saved, outcome == "written");
        if (saved) {
            QVERIFY(!f.bFormDirty);
            // The other user's description, kept by the save, is what the window shows.
            QCOMPARE(f.txtDesc->toPlainText(), QString("Theirs"));
            return;
        }
        // After a conflict or a deleted order the window still holds unsaved changes.
        QVERIFY(f.bFormDirty);
        const QString told = presenter->texts().join('\n');
        if (outcome == "gone") {
            QVERIFY2(told.contains("The work order is no longer in the database."), qPrintable(told));
            return;
        }
        QVERIFY2(told.startsWith("This work order was changed by another user after you opened it."), qPrintable(told));
        // The message has to name the field in conflict; its label or its column name will do.
        QVERIFY2(told.contains("Bldg", Qt::CaseInsensitive) || told.contains("bl_id"), qPrintable(told));
        // Told, the user saves again over the other user's building.
        QVERIFY(f.SaveDataWO());
        QCOMPARE(db->query("select name_of_planner, bl_id from wo where wo_id = 7003").value(0), QString("PLN|B2"));
    }

    // Without it, the window went on showing priority 2 after its save had
    // kept the other user's 3, said nothing, and refused a later change of
    // the priority as another user's.
    void aSaveShowsWhatItKeptOfAnotherUser_data() { testsupport::addEngineColumn(); }
    // The window changes only the building while the other user changes the priority and the issue
    // date. No column is changed on both sides, so the save succeeds, and the window then has to
    // take over the other user's values.
    void aSaveShowsWhatItKeptOfAnotherUser()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        QVERIFY(db);
        // The codes are needed for the label: without code 3 in the lookup, the field could not
        // show "Level 3".
        loadPriorities({"2", "3", "4"});
        // Must exist before the save, since the note goes to the status line and not to a message
        // box.
        dbsupport::StatusRecorder status;
        QVERIFY(db->exec("delete from wo where wo_id = 7006"));
        QVERIFY(db->exec("insert into wo (wo_id, priority, bl_id, description) values (7006, 2, 'B1', 'Roof')"));
        frmDocumentWO f;
        f.sKey = "7006";
        QVERIFY(f.LoadData());
        f.fptBldg->SetText("B2");
        QVERIFY(db->exec("update wo set priority = 3, date_issued = '2026-05-06', time_issued = '10:30:00' "
                         "where wo_id = 7006"));
        QVERIFY(f.SaveDataWO());
        QVERIFY(!f.bFormDirty);
        // Priority 3 comes from the other user and B2 from this window, side by side in one row.
        QCOMPARE(db->query("select priority, bl_id from wo where wo_id = 7006").value(0), QString("3|B2"));
        QCOMPARE(f.fptPri->Text(), QString("3"));
        // The description beside the field must follow the new code too, not only the code itself.
        QCOMPARE(f.lblPriDesc->text(), QString("Level 3"));
        QCOMPARE(f.fpdIssued->Value(), QDateTime(QDate(2026, 5, 6), QTime(10, 30)));
        QCOMPARE(f.fptBldg->Text(), QString("B2"));
        const QString note = status.last();
        QVERIFY2(note.startsWith("Saved; another user's changes are shown: "), qPrintable(note));
        // mid(9) drops the first nine characters of the ChangedFields text, so that only the part
        // naming the field is searched for in the note.
        QVERIFY2(note.contains(LoadedRow::ChangedFields("wo", {"priority"}).mid(9)), qPrintable(note));
        // The building was this window's own change and must not be listed as another user's.
        QVERIFY2(!note.contains(LoadedRow::ChangedFields("wo", {"bl_id"}).mid(9)), qPrintable(note));
        // The values shown are the ones a later save is judged against.
        f.fptPri->SetText("4");
        // The save compares against 3, the value taken over, and not the 2 first loaded. With 2 as
        // its base it would see the stored 3 as a foreign change and refuse.
        QVERIFY2(f.SaveDataWO(), qPrintable(presenter->texts().join('\n')));
        QCOMPARE(db->value("select priority from wo where wo_id = 7006"), QString("4"));
    }

    // Each row gives the listed codes, the text typed, the spin button pressed and what the field
    // and its label show afterwards.
    void priorityField_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("button");   // 0: none, else the spin button
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        const QStringList codes = {"1", "2", "3"};
        // The value 0 in the button column means no press, so the test calls the spin handler only
        // for a non-zero button.
        const int up = fpField::kButtonUp, down = fpField::kButtonDown;
        QTest::newRow("listed code") << codes << "2" << 0 << "2" << "Level 2";
        QTest::newRow("unlisted code") << codes << "7" << 0 << "7" << "* INVALID *";
        QTest::newRow("empty") << codes << "" << 0 << "" << "* INVALID *";
        // An empty field counts as 0, so one step up gives 1.
        QTest::newRow("up from empty counts from 0") << codes << "" << up << "1" << "Level 1";
        // The upper limit is the highest listed code, here 3, so the press changes nothing.
        QTest::newRow("up stops at the highest code") << codes << "3" << up << "3" << "Level 3";
        QTest::newRow("down") << codes << "2" << down << "1" << "Level 1";
        // Spinning stops at 0 although 0 is not a listed code, so the field can hold a value that
        // its label calls invalid.
        QTest::newRow("down stops at 0") << codes << "0" << down << "0" << "* INVALID *";
        // Without codes there is nothing to take a limit from, and 99 is the upper end. The label
        // column is empty in these rows because the label is hidden and not compared.
        QTest::newRow("no codes: up to 99") << QStringList{} << "98" << up << "99" << "";
        QTest::newRow("no codes: stays at 99") << QStringList{} << "99" << up << "99" << "";
        QTest::newRow("no codes: down from empty") << QStringList{} << "" << down << "0" << "";
    }
    // Sets the codes, loads an order, types the start value and presses the button if there is
    // one. It then checks the text, the label, the validity and, for an invalid code, that the
    // window cannot be closed by saving.
    void priorityField()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, start);
        QFETCH(int, button);
        QFETCH(QString, text);
        QFETCH(QString, label);
        TAVRIN_REQUIRE_ENGINE("SQLITE");
        use("SQLITE");
        loadPriorities(codes);
        QVERIFY(db->exec("delete from wo where wo_id = 7003"));
        QVERIFY(db->exec("insert into wo (wo_id, description) values (7003, 'Roof')"));
        frmDocumentWO f;
        f.sKey = "7003";
        QVERIFY(f.LoadData());
        // The window is never shown, so isVisible() would be false for every child; isVisibleTo
        // asks whether the child would appear together with the window. Without codes, both the
        // browse button and the label go.
        QCOMPARE(f.cmdBrowsePri->isVisibleTo(&f), !codes.isEmpty());
        QCOMPARE(f.lblPriDesc->isVisibleTo(&f), !codes.isEmpty());
        f.fptPri->SetText(start);
        if (button)
            f.fptPri_ButtonHit(button);
        QCOMPARE(f.fptPri->Text(), text);
        if (!codes.isEmpty())
            QCOMPARE(f.lblPriDesc->text(), label);
        // Without codes any value passes, so 99 is accepted. With codes, an empty field is as
        // invalid as the unlisted 7.
        const bool valid = codes.isEmpty() || label != "* INVALID *";
        QCOMPARE(f.ValidatePriority(), valid);
        if (!valid) {
            // Checked before the answers are queued, while the validity message is still the last
            // text recorded.
            QCOMPARE(presenter->texts().last(), QString("Invalid Priority code.\r\rCheck information entered for the "
                                                        "priority code to make sure it is correct.\r"));
            // Yes at the close question: the message, and the window stays with its changes.
            presenter->answer(platform::IDYES);
            // Answers are used in order: Yes goes to the question whether to save, OK to the
            // validity message that follows.
            presenter->answer(platform::IDOK);
            // The close question comes only for a window with changes, so the flag is set by hand.
            f.bFormDirty = true;
            QVERIFY(!f.Form_QueryUnload());
            QVERIFY(f.bFormDirty);
        }
    }

    // Sends the field signals by hand, as the window is not shown and gets no real focus or keys.
    // It covers the checked fields, the unchecked project and the contact lookup.
    void fieldChecksAndTheContactLookup()
    {
        TAVRIN_REQUIRE_ENGINE("SQLITE");
        use("SQLITE");
        QVERIFY(db->exec("delete from wo where wo_id = 7004"));
        QVERIFY(db->exec("insert into wo (wo_id, description) values (7004, 'Roof')"));
        frmDocumentWO f;
        f.sKey = "7004";
        QVERIFY(f.LoadData());
        // A code without a row is cleared silently when the field is left.
        f.fptTrade->SetText("NO'SUCH");
        emit f.fptTrade->LostFocus();
        QCOMPARE(f.fptTrade->Text(), QString());
        // The counterpart to the unknown code: one that has a row must survive the same check.
        f.fptTrade->SetText("HVAC");
        emit f.fptTrade->LostFocus();
        QCOMPARE(f.fptTrade->Text(), QString("HVAC"));
        // Enter in the building field checks it and goes no further.
        f.fptBldg->SetText("NOWHERE");
        // The handler takes the key by reference. Setting it to 0 tells the field that the key has
        // been dealt with.
        int key = 13;
        emit f.fptBldg->KeyPress(key);
        QCOMPARE(key, 0);
        QCOMPARE(f.fptBldg->Text(), QString());
        // The project is not checked.
        f.fptProject->SetText("NOPROJ");
        // The text stays although no such project was inserted, unlike the trade and building
        // above.
        emit f.fptProject->LostFocus();
        QCOMPARE(f.fptProject->Text(), QString("NOPROJ"));

        // A cancelled contact lookup still fills the empty people fields.
        f.fptContact->SetText("AFM");
        f.fptPlanned->SetText("KEEP");
        {
            // The lookup is modal and RunLookup does not return until it is closed, so the answer
            // has to be registered beforehand.
            testsupport::ModalAnswers answers;
            answers.on<frmLookup>([](frmLookup* d) {
                QCOMPARE(d->windowTitle(), QString("Select Employee"));
                QVERIFY(d->bEnabledNew && d->bFMContactsFirst && !d->bEnable2nd);
                d->cmdCancel->click();
            });
            f.RunLookup(f.fptContact);
            // Shows that the lookup really opened and was answered; otherwise the checks inside
            // the handler might never have run.
            QVERIFY(answers.done());
        }
        QCOMPARE(f.fptContact->Text(), QString("AFM"));
        // The authorized field was empty and takes the contact's AFM, while the planner's KEEP is
        // not overwritten.
        QCOMPARE(f.fptAuthorized->Text(), QString("AFM"));
        QCOMPARE(f.fptPlanned->Text(), QString("KEEP"));
    }

    // After a save, the rows of the search list kept in memory must show the order's new values
    // without a new search.
    void saveKeepsTheOrdersSearchRowsInStep()
    {
        TAVRIN_REQUIRE_ENGINE("SQLITE");
        use("SQLITE");
        QVERIFY(db->exec("delete from wo where wo_id = 7005"));
        QVERIFY(db->exec("insert into wo (wo_id, description) values (7005, 'Roof')"));
        // The lists count from 1, so entry 0 is a filler, and vValues uses the same positions as
        // the columns: position 2 is the order's description, 3 its issue date, 4 a request
        // column. Position 5 names no column the window saves and must keep its "x".
        gaSearchColumns = {FieldDef{}, FieldDef{}, FieldDef{"wo", "description", "Description"},
                           FieldDef{"wo", "date_issued", "Issued"}, FieldDef{"wr", "description", "Request"},
                           FieldDef{"wo", "status_of_nothing", "Other"}};
        giSearchColumns = 5;
        gaResults = {SearchResultRow{},
                     SearchResultRow{"7005", "7005", "WO", "", "", "", {"", "WO", "Roof", "", "", "x"}},
                     SearchResultRow{"7005", "7005", "WR", "", "", "", {"", "WR", "Roof", "", "req", "x"}},
                     SearchResultRow{"7006", "7006", "WO", "", "", "", {"", "WO", "Gate", "", "", "x"}}};
        // The count leaves out the filler at position 0, so four entries are three results.
        glResultCount = 3;
        frmDocumentWO f;
        f.sKey = "7005";
        QVERIFY(f.LoadData());
        f.txtDesc->setPlainText("Roof\r\nnorth side");
        f.fpdIssued->SetValue(QDateTime(QDate(2026, 7, 8), QTime(9, 30)));
        QVERIFY(f.SaveDataWO());
        // The line break is removed without a space in its place, which gives "Roofnorth side",
        // and the date appears in the short regional format. The request column and the "x" are
        // unchanged.
        QCOMPARE(gaResults.at(1).vValues, (QStringList{"", "WO", "Roofnorth side", platform::formatShortDate(QDate(2026, 7, 8)), "", "x"}));
        // A request row with the same id and another order's row stay as they were.
        QCOMPARE(gaResults.at(2).vValues, (QStringList{"", "WR", "Roof", "", "req", "x"}));
        QCOMPARE(gaResults.at(3).vValues.at(2), QString("Gate"));
    }

    void completeOrder_data() { testsupport::addEngineColumn(); }
    // Presses Complete Order twice, answering No and then Yes, and follows the result through the
    // request rows, the order row, the parts line, the mail files, the open documents, the search
    // rows and the window's own grid.
    void completeOrder()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        gsOptPartsMode = "S";
        // Order 7100 has an assigned (7101), a completed (7102), a cancelled (7103) and an issued
        // (7104) request. 7102 and 7103 already carry a completion date. Request 7105 hangs on
        // order 7199 and must not be touched.
        const QStringList setup = {
            "delete from wr where wr_id between 7101 and 7105",
            "delete from wo where wo_id in (7100, 7199)",
            "delete from em where em_id = 'REQ71'",
            "insert into em (em_id, email, add_email_diag) values ('REQ71', 'req71@example.org', 0)",
            "insert into wo (wo_id, description) values (7100, 'Boiler')",
            "insert into wo (wo_id, description) values (7199, 'Other order')",
            "insert into wr (wr_id, wo_id, status, requestor, description) values (7101, 7100, 'AA', 'REQ71', 'a')",
            "insert into wr (wr_id, wo_id, status, requestor, description, date_completed, time_completed, "
            "completed_by, tvn_syncflagUpdate) values (7102, 7100, 'Com', 'REQ71', 'b', '2020-01-02', '10:00:00', "
            "'OLD', 'N')",
            "insert into wr (wr_id, wo_id, status, requestor, description, date_completed, time_completed) "
            "values (7103, 7100, 'Can', 'REQ71', 'c', '2021-05-06', '11:00:00')",
            "insert into wr (wr_id, wo_id, status, requestor, description) values (7104, 7100, 'I', 'REQ71', 'd')",
            "insert into wr (wr_id, wo_id, status, requestor, description) values (7105, 7199, 'I', 'REQ71', 'e')",
            "update pt set qty_on_hand = 10, qty_on_reserve = 2 where part_id = 'BELT-B55'",
            "insert into wrpt (wr_id, part_id, date_assigned, time_assigned, qty_estimated, qty_picked, qty_actual, "
            "status, debited, tvn_method) values (7101, 'BELT-B55', '2026-01-05', '08:00:00', 2, 2, 2, 'R', 0, 'A')",
        };
        for (const QString& s : setup)
            QVERIFY2(db->exec(s), qPrintable(s));
        modTavrin::LoadCodeLookups();
        // These options together make a status change to "Com" send mail without an edit window or
        // copies; gaStatusEmail supplies the text for that status.
        gsOptEmailMgr = "1";
        gsOptEmailType = "S";
        gsOptEmailEdit = "0";
        gsOptEmailCC = "Disabled";
        gsOptEmailBCC = "Disabled";
        gsUserEmail = "dispatch@example.org";
        gaStatusEmail = {{1, "Com", "Completed", "Request (WR#) is done."}};
        // Files left by the run on the previous engine would spoil the count. The call removes the
        // directory itself, so it has to be created again.
        QDir(spool.path()).removeRecursively();
        QDir().mkpath(spool.path());

        // The cached search rows and two open-documents entries of the order.
        gaResults = {SearchResultRow{}, SearchResultRow{"7101", "7100", "WR", "Assigned", "AA", "REQ71", {"", "WR", "Assigned"}},
                     SearchResultRow{"7100", "7100", "WO", "", "", "", {"", "WO", ""}},
                     SearchResultRow{"7105", "7199", "WR", "Issued", "I", "REQ71", {"", "WR", "Issued"}}};
        glResultCount = 3;
        gaSearchColumns = {FieldDef{}, FieldDef{}, FieldDef{"wr", "status", "Status"}};
        giSearchColumns = 2;
        // Another order's entry comes first and two entries of this order follow, so the test can
        // tell the first match from the first entry and from every match.
        const qint16 other = modTavrin::AddOpenDoc();
        modTavrin::OpenDoc(other)->lWOID = 7199;
        const qint16 first = modTavrin::AddOpenDoc();
        modTavrin::OpenDoc(first)->lWOID = 7100;
        const qint16 second = modTavrin::AddOpenDoc();
        modTavrin::OpenDoc(second)->lWOID = 7100;

        frmDocumentWO f;
        f.sKey = "7100";
        QVERIFY(f.LoadData());
        // Requests 7101 to 7104; 7105 belongs to the other order.
        QCOMPARE(f.spdWR->MaxRows(), 4);
        f.bFormDirty = false;
        // No: nothing happens.
        presenter->answer(platform::IDNO);
        f.cmdComplete->click();
        // An empty completion date and request 7101 still at "AA" show that No changed neither the
        // window nor the table.
        QVERIFY(f.fpdCompleted->IsEmpty());
        QVERIFY(holds("wr", "wr_id = 7101 and status = 'AA'"));

        // Typed before the completion so that it can be checked in the order and in the requests
        // that had no completion of their own.
        f.fptCompletedBy->SetText("AFM");
        presenter->answer(platform::IDYES);
        // One second is taken off because the field may hold whole seconds only: a press at
        // 10:00:00.7 stored as 10:00:00 would otherwise seem to come before it.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        f.cmdComplete->click();
        QVERIFY(f.fpdCompleted->Value() >= before);
        // The expected date and time are read back from the window, not from the clock, so a
        // second or midnight passing during the test does no harm.
        const QString day = f.fpdCompleted->Value().date().toString("yyyy-MM-dd");
        const QString time = f.fpdCompleted->Value().time().toString("HH:mm:ss");
        // A request with a completion date of its own keeps it. 7103 therefore goes from "Can" to
        // "Com" with its 2021 date and an empty completed_by, yet is marked as changed because its
        // status is. 7102 was "Com" already and is left alone entirely.
        const QStringList expected = {
            "wr_id = 7101 and status = 'Com' and completed_by = 'AFM' and tvn_syncflagUpdate = 'U' and "
            "date_completed = '" + day + "' and time_completed = '" + time + "'",
            // Completed before: its date, time and completed_by stay, and it is not marked changed.
            "wr_id = 7102 and status = 'Com' and completed_by = 'OLD' and date_completed = '2020-01-02' and "
            "tvn_syncflagUpdate = 'N'",
            "wr_id = 7103 and status = 'Com' and completed_by is null and date_completed = '2021-05-06' and "
            "tvn_syncflagUpdate = 'U'",
            "wr_id = 7104 and status = 'Com' and date_completed = '" + day + "' and tvn_syncflagUpdate = 'U'",
            "wr_id = 7105 and status = 'I' and tvn_syncflagUpdate is null",
        };
        for (const QString& c : expected)
            QVERIFY2(holds("wr", c), qPrintable(c));
        // The order row is written by the completion itself; SaveDataWO has not been called yet.
        QVERIFY(holds("wo", "wo_id = 7100 and completed_by = 'AFM' and date_completed = '" + day + "'"));
        // Completing request 7101 also debits its part line, which was seeded with debited = 0.
        QVERIFY(holds("wrpt", "wr_id = 7101 and part_id = 'BELT-B55' and debited = 1"));
        // One notice per request that was not completed yet: 7101, 7103, 7104.
        QCOMPARE(QDir(spool.path()).entryList(QDir::Files).size(), 3);
        // The first entry of the order is told, and only that one.
        QVERIFY(gaOpenDocs.at(first).bRefresh);
        // The entry gets the status, the name and the date along with the refresh mark, so its
        // window has the completion's values at hand.
        QCOMPARE(gaOpenDocs.at(first).sStatus, QString("Com"));
        QCOMPARE(gaOpenDocs.at(first).sCompletedBy, QString("AFM"));
        QCOMPARE(gaOpenDocs.at(first).dtCompletedDate, f.fpdCompleted->Value().date());
        QVERIFY(!gaOpenDocs.at(second).bRefresh && !gaOpenDocs.at(other).bRefresh);
        // The order's request rows in the search results, not its own row nor another order's.
        const QString com = goStatusLookup->FindDescription("Com");
        // Both the status code and the visible text change; the text is the lookup's description
        // of "Com".
        QCOMPARE(gaResults.at(1).sStatusCode, QString("Com"));
        QCOMPARE(gaResults.at(1).vValues.at(2), com);
        QCOMPARE(gaResults.at(3).sStatusCode, QString("I"));
        QCOMPARE(gaResults.at(2).vValues.at(2), QString());
        // The grid was filled again after the completion; still four rows means that the old ones
        // were replaced and not added to.
        QCOMPARE(f.spdWR->MaxRows(), 4);
        QCOMPARE(f.spdWR->Text(2, 1), com);
        QVERIFY(f.bFormDirty);
        // The window's own completion is no other user's change: its save goes through.
        f.fptPri->SetText(goPriorityLookup->FetchKey(0).toString());
        // The completion wrote dates to the order that were not there when it was loaded. The
        // window must count them as its own, or this save would stop with the message about
        // another user.
        QVERIFY2(f.SaveDataWO(), qPrintable(presenter->texts().join('\n')));
    }

    // The request list reads the status texts of all its rows at once: each
    // row shows what the lookup of its own status gives (a status of no
    // row, none, and one with a quote show nothing; a repeated one its text).
    void requestListShowsEachRowsStatus_data() { testsupport::addEngineColumn(); }
    // Compares the grid's status texts, read for all rows together, with a separate lookup for
    // each request. The two must agree for a repeated, an unknown, a null and a quoted status.
    void requestListShowsEachRowsStatus()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        // 'AA' occurs twice, 'NONE' has no row in TVN_STATUS, and 'it''s' gets a row of its own
        // here, so request 7206 is expected to show "Quoted".
        const QStringList setup = {
            "delete from wr where wr_id between 7201 and 7206",
            "delete from wo where wo_id = 7200",
            "delete from TVN_STATUS where status_id = 'it''s'",
            "insert into TVN_STATUS (status_id, description) values ('it''s', 'Quoted')",
            "insert into wo (wo_id, description) values (7200, 'Statuses')",
            "insert into wr (wr_id, wo_id, status) values (7201, 7200, 'AA')",
            "insert into wr (wr_id, wo_id, status) values (7202, 7200, 'Com')",
            "insert into wr (wr_id, wo_id, status) values (7203, 7200, 'AA')",
            "insert into wr (wr_id, wo_id, status) values (7204, 7200, 'NONE')",
            "insert into wr (wr_id, wo_id, status) values (7205, 7200, NULL)",
            "insert into wr (wr_id, wo_id, status) values (7206, 7200, 'it''s')",
        };
        for (const QString& s : setup)
            QVERIFY2(db->exec(s), qPrintable(s));
        modTavrin::LoadCodeLookups();
        frmDocumentWO f;
        f.sKey = "7200";
        QVERIFY(f.LoadData());
        QCOMPARE(f.spdWR->MaxRows(), 6);
        QStringList shown, oneByOne;
        // Grid rows count from 1.
        for (int r = 1; r <= 6; ++r) {
            // The first column holds a three-character prefix before the number; mid(3) leaves the
            // request id that the lookup needs.
            const QString id = f.spdWR->Text(1, r).mid(3);
            shown << id + ": " + f.spdWR->Text(2, r);
            oneByOne << id + ": "
                            + modTavrin::LookupFieldValue("TVN_STATUS", "status_id", "description",
                                                          db->value("select status from wr where wr_id = " + id), QString());
        }
        QCOMPARE(shown, oneByOne);
        // These are also checked by their literal text, since comparing the two lists alone would
        // pass if both ways were wrong alike.
        for (const char* row : {"7206: Quoted", "7204: ", "7205: "})
            QVERIFY2(shown.contains(row), row);
        const QString assigned = modTavrin::LookupFieldValue("TVN_STATUS", "status_id", "description", "AA", QString());
        QVERIFY(!assigned.isEmpty());
        // Requests 7201 and 7203 share 'AA', so a text read once has to reach both rows.
        QCOMPARE(shown.filter(": " + assigned).size(), 2);
    }

    void aFailedCompletionChangesNothing_data() { testsupport::addEngineColumn(); }
    // Only wo refuses updates here; wr still accepts them. A request found unchanged afterwards
    // shows that the completion holds together as a whole, not that its own update was blocked.
    void aFailedCompletionChangesNothing()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        for (const QString& s : {QString("delete from wr where wr_id = 7201"), QString("delete from wo where wo_id = 7200"),
                                 QString("insert into wo (wo_id, description) values (7200, 'Gate')"),
                                 QString("insert into wr (wr_id, wo_id, status, description) values (7201, 7200, 'I', 'x')")})
            QVERIFY2(db->exec(s), qPrintable(s));
        gaResults = {SearchResultRow{}, SearchResultRow{"7201", "7200", "WR", "Issued", "I", "", {"", "WR"}}};
        glResultCount = 1;
        const qint16 slot = modTavrin::AddOpenDoc();
        modTavrin::OpenDoc(slot)->lWOID = 7200;
        frmDocumentWO f;
        f.sKey = "7200";
        QVERIFY(f.LoadData());
        const QString undo = refuseUpdates("wo");
        QVERIFY(!undo.isEmpty());
        presenter->answer(platform::IDYES);
        f.cmdComplete->click();
        // The trigger is dropped before the checks, because a failed check ends the test at once
        // and would leave it in place for later ones.
        QVERIFY(db->exec(undo));
        // Without the transaction the request stood completed under an order that was not.
        QVERIFY(holds("wr", "wr_id = 7201 and status = 'I' and date_completed is null"));
        QVERIFY(presenter->texts().last().startsWith("Unable to complete work order 7200. Nothing was changed."));
        // The lists in memory must match the database, so neither the search row nor the open
        // document may report a completion.
        QCOMPARE(gaResults.at(1).sStatusCode, QString("I"));
        QVERIFY(!gaOpenDocs.at(slot).bRefresh);
    }

    // Without the order kept, the requestor was told of a completion that failed.
    void aFailedCompletionSendsNoNotice_data() { testsupport::addEngineColumn(); }
    // The setup could send a notice: the requestor has an address and mail is on. An empty spool
    // therefore means that the failure held the notice back.
    void aFailedCompletionSendsNoNotice()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        for (const QString& s : {QString("delete from wr where wr_id = 7301"), QString("delete from wo where wo_id = 7300"),
                                 QString("delete from em where em_id = 'REQ73'"),
                                 QString("insert into em (em_id, email, add_email_diag) values ('REQ73', "
                                         "'req73@example.org', 0)"),
                                 QString("insert into wo (wo_id, description) values (7300, 'Gate')"),
                                 QString("insert into wr (wr_id, wo_id, status, requestor, description) values "
                                         "(7301, 7300, 'I', 'REQ73', 'x')")})
            QVERIFY2(db->exec(s), qPrintable(s));
        gsOptEmailMgr = "1";
        gsOptEmailType = "S";
        gsOptEmailEdit = "0";
        gsOptEmailCC = "Disabled";
        gsOptEmailBCC = "Disabled";
        gsUserEmail = "dispatch@example.org";
        gaStatusEmail = {{1, "Com", "Completed", "Request (WR#) is done."}};
        // Emptied first, so that a file from an earlier test is not taken for a notice of this
        // one.
        QDir(spool.path()).removeRecursively();
        QDir().mkpath(spool.path());
        frmDocumentWO f;
        f.sKey = "7300";
        QVERIFY(f.LoadData());
        const QString undo = refuseUpdates("wo");
        QVERIFY(!undo.isEmpty());
        presenter->answer(platform::IDYES);
        f.cmdComplete->click();
        QVERIFY(db->exec(undo));
        // Switched off before the checks, since a failing one returns early and would leave mail
        // on.
        gsOptEmailMgr = "0";
        QVERIFY(holds("wr", "wr_id = 7301 and status = 'I'"));
        QCOMPARE(QDir(spool.path()).entryList(QDir::Files).size(), 0);
    }
};

// The windows need a running application object, which this macro creates before it runs the test
// class. The include after it brings in the generated signal and slot code, needed because the
// class is declared in a source file.
QTEST_MAIN(tst_db_workorder)
#include "tst_db_workorder.moc"

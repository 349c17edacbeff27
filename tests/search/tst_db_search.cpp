// The search window's searches on a project database (SQLite, and PostgreSQL
// when the test server runs): rows and their column values, appending, the
// craftsperson join, typed text that tries to change the SQL, a failing
// statement, the threshold question with No and with Stop mid-fetch; the
// word index rebuild, its stop and its all-or-nothing save; the advanced
// word search's key list.
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "platform/ui.h"
#include "search/SearchResults.h"
#include "search/frmSearch.h"
#include "search/frmSearchAdv.h"
#include "search/frmSearchBuild.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/ResultGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// Drives the search, word index and word search forms through their own click handlers against a
// real database and checks the shared result globals, the grid, the message boxes and the status
// line. Each test slot has a data slot that supplies the engine names, so its body runs once for
// each engine row. A body first calls open(), which selects the engine and restores the same small
// set of rows, and returns at once when that engine cannot be used. Results, options and the stop
// flag are globals that outlive a form, so init() resets them before every run.
FieldDef column(const char* table, const char* field, qint16 type = 0)
{
    FieldDef d;
    d.table = QString::fromLatin1(table);
    d.field = QString::fromLatin1(field);
    d.heading = d.field;
    d.dataType = type;
    return d;
}

// The columns of these tests: Type, then request and order fields.
void setColumns()
{
    FieldDef type;
    // The type column has a heading but no table or field; its value is the row's own type, "WR"
    // or "WO".
    type.heading = QStringLiteral("Type");
    // Entry 0 is a blank placeholder, since columns are counted from 1. A column's number is
    // therefore also its index in a row's vValues.
    gaSearchColumns = {FieldDef{},
                       type,
                       column("wr", "wr_id", 2),
                       column("wr", "description"),
                       column("wr", "status"),
                       column("wr", "time_requested", 10),
                       column("wr", "bl_id"),
                       column("wo", "description")};
    // Must match the list above without its placeholder: eight entries, seven columns.
    giSearchColumns = 7;
}

// Gives the whole result list as one comparable string, in list order and with repeats, such as
// "WR16,WR15,WR12". Results are numbered from 1 to glResultCount.
QString rowIds()
{
    QStringList ids;
    for (qint32 r = 1; r <= glResultCount; ++r)
        ids << gaResults.at(r).sType + gaResults.at(r).sID;
    return ids.join(QLatin1Char(','));
}

// Many requests at once, on either engine.
QString manyRequests(int n)
{
    // SQLite gets a recursive query where PostgreSQL has generate_series. Both include their upper
    // bound: for n = 60 the bound is 999 + 60 = 1059, so the ids 1000 to 1059 make 60 rows, clear
    // of the seeded ids.
    if (gsDbEngine == QLatin1String("PGSQL"))
        return QStringLiteral("insert into WR (wr_id, status, description) select g, 'R', 'bulk' from "
                              "generate_series(1000, %1) g")
            .arg(999 + n);
    return QStringLiteral("with recursive n(i) as (select 1000 union all select i + 1 from n where i < %1) "
                          "insert into WR (wr_id, status, description) select i, 'R', 'bulk' from n")
        .arg(999 + n);
}

} // namespace

class TestDbSearch : public QObject {
    Q_OBJECT
    TestEnvironment env;
    // Records the message boxes in place of showing them and gives the answers queued with
    // answer(). A test that expects no box checks that shown is empty.
    ScriptedPresenter boxes;
    EndProgramTrap trap;
    // Made anew for each run, so last() cannot return a status text from an earlier one.
    std::unique_ptr<dbsupport::StatusRecorder> link;

    // Restores the rows that the expected values are built on: requests 12 and 15 under order 40,
    // requests 16 and 20 without an order, and order 41 without a request. Changing a text or an
    // id here changes results in several tests.
    void seed()
    {
        for (const char* t : {"WRCF", "WR", "WO", "TVN_SEARCH", "WRTR", "WRTL", "WRPT", "WRTT", "TVN_WRPT"})
            dbsupport::exec(QStringLiteral("delete from ") + QString::fromLatin1(t));
        dbsupport::exec("insert into WO (wo_id, wo_type, description, name_of_contact) values (40, 'OD', 'Fix the roof', 'ANN')");
        dbsupport::exec("insert into WO (wo_id, wo_type, description) values (41, 'EQPM', 'Chiller service')");
        // The doubled quote stores O'Brien, and the description holds a real line break, which the
        // list and the word index both drop. The word "roof" is in the description as well as the
        // location, so that the index meets it twice in one request.
        dbsupport::exec("insert into WR (wr_id, wo_id, status, requestor, description, time_requested, bl_id, "
                        "location) values (12, 40, 'Com', 'O''Brien', " + dbsupport::quoted("Roof leak\r\nnear door")
                        + ", '14:05:09', 'HQ', 'roof')");
        dbsupport::exec("insert into WR (wr_id, wo_id, status, requestor, description) values (15, 40, 'R', 'BOB', 'Pump noise')");
        // The null description and missing order check that nulls are listed as empty text.
        dbsupport::exec("insert into WR (wr_id, status, description) values (16, 'R', NULL)");
        // The pmp_id makes this a PM request, which the default search leaves out; only a search
        // with iWRTypeMode 2 can reach it.
        dbsupport::exec("insert into WR (wr_id, status, pmp_id, description) values (20, 'R', 'PM1', 'Filter')");
        dbsupport::exec("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned, comments) values "
                        "(12, 'JONES', '2024-03-01', '08:00:00', 'replaced-the pump')");
        // Differs from the row before in its date, so a join on this craftsperson yields request
        // 12 twice. It has no comment, so it adds nothing to the word index.
        dbsupport::exec("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned) values "
                        "(12, 'JONES', '2024-03-02', '08:00:00')");
    }

    bool open(const QString& engine)
    {
        if (!dbsupport::useEngine(engine))
            return false;
        seed();
        // The code lookups are held in memory, so they are dropped and read again from the engine
        // just selected; otherwise descriptions from the previous engine would stay in use.
        modTavrin::ReleaseCodeLookups();
        modTavrin::LoadCodeLookups();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        gsAppTitle = "Tavrin ";
        gsRegKey = "Software\\Halvern\\Tavrin";
    }
    void init()
    {
        boxes.clear();
        link = std::make_unique<dbsupport::StatusRecorder>();
        // The result list belongs to the program and not to frmSearch. Without this reset a new
        // form would append to the rows of the previous test.
        modSearchResults::ResetSearchGlobals();
        gbStopRequested = false;
        // Well above the handful of seeded rows, so that no threshold question comes up unless a
        // test lowers the limit or adds rows.
        gsOptSearchThreshold = "200";
        gsDeptFilter.clear();
        setColumns();
    }
    void cleanup() { link.reset(); }
    void cleanupTestCase()
    {
        // The lookups go before the connections they were read through are closed.
        modTavrin::ReleaseCodeLookups();
        dbsupport::closeAll();
    }

    void searchesListAndAppend_data() { dbsupport::engineColumn(); }
    void searchesListAndAppend()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        frmSearch s;
        s.cmdSearch_Click();
        QCOMPARE(rowIds(), QString("WR16,WR15,WR12"));  // newest first; the PM request is not on demand
        const SearchResultRow& r12 = gaResults.at(3);
        QCOMPARE(r12.sWOID, QString("40"));
        QCOMPARE(r12.sStatusCode, QString("Com"));
        QCOMPARE(r12.sStatusDesc, goStatusLookup->FindDescription("Com"));
        QVERIFY(!r12.sStatusDesc.isEmpty());
        QCOMPARE(r12.sRequestor, QString("O'Brien"));
        // Index 0 is unused and index 1 is the type. The line break is gone without a space in its
        // place, the status code shows as its description, and the time column (data type 10)
        // turns 14:05:09 into 2:05:09 PM. The last value is empty because that column belongs to
        // the order table.
        QCOMPARE(r12.vValues, (QStringList{"", "WR", "12", "Roof leaknear door", r12.sStatusDesc, "2:05:09 PM", "HQ", ""}));
        // Nulls show empty.
        QCOMPARE(gaResults.at(1).vValues.value(3), QString());
        QCOMPARE(gaResults.at(1).sWOID, QString());
        QCOMPARE(s.spdResults->RowCount(), 3);
        QCOMPARE(s.txtProgressResults->text(), QString("New search items: 3  (Total: 3)"));
        // The same search again appends every row once more.
        s.cmdSearch_Click();
        // A search adds to the list and does not look for repeats: 3 rows from before plus 3 new
        // ones. The progress text counts the two apart, as 3 new and 6 in total.
        QCOMPARE(glResultCount, 6);
        QCOMPARE(s.txtProgressResults->text(), QString("New search items: 3  (Total: 6)"));
        // A craftsperson with two labour rows on a request lists it twice.
        s.ClearSearchResults();
        s.fptCF->SetText("JONES");
        s.cmdSearch_Click();
        QCOMPARE(rowIds(), QString("WR12,WR12"));
        // The time must keep its format when the labour table is joined in.
        QCOMPARE(gaResults.at(1).vValues.value(5), QString("2:05:09 PM"));
        // Orders: the order columns only, no status.
        s.ClearSearchResults();
        s.fptCF->SetText("");
        // Switches the search from requests to orders; mode 2 then lists both kinds, on demand or
        // not.
        s.ioptSelect = 1;
        s.iWRTypeMode = 2;
        s.cmdSearch_Click();
        QCOMPARE(rowIds(), QString("WO41,WO40"));
        QCOMPARE(gaResults.at(2).sRequestor, QString("ANN"));
        // The request columns keep their places but stay empty, even wr_id; only the type and the
        // order's description, column 7, are filled.
        QCOMPARE(gaResults.at(2).vValues, (QStringList{"", "WO", "", "", "", "", "", "Fix the roof"}));
        QVERIFY(gaResults.at(2).sStatusCode.isEmpty());
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(link->last(), QString("Ready."));
    }

    void typedTextCannotChangeTheSql_data() { dbsupport::engineColumn(); }
    void typedTextCannotChangeTheSql()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        frmSearch s;
        // With both kinds listed, a condition that became always true would bring back all four
        // requests, so a count of 0 proves that the quotes stayed inside the literal.
        s.iWRTypeMode = 2;
        s.fptSite->SetText("x' or '1'='1");
        s.cmdSearch_Click();
        QCOMPARE(glResultCount, 0);
        // Only the text up to the first carriage return is compared, which is the message's first
        // line.
        QCOMPARE(boxes.texts().value(0).section('\r', 0, 0), QString("No Work Requests/Orders matched the Search Criteria"));
        s.fptSite->SetText("");
        // A typed number that is not one is dropped before the search.
        s.fptWR->SetText("1) or (1=1");
        s.fptReq->SetText("O'Brien");
        s.cmdSearch_Click();
        // The field itself is emptied, so the search runs on the requestor alone and finds
        // O'Brien's request 12.
        QCOMPARE(s.fptWR->Text(), QString());
        QCOMPARE(rowIds(), QString("WR12"));
        s.ClearSearchResults();
        s.fptReq->SetText("");
        // Blanks around a valid number are accepted: " 15 " still finds request 15.
        s.fptWR->SetText(" 15 ");
        s.cmdSearch_Click();
        QCOMPARE(rowIds(), QString("WR15"));
        QCOMPARE(dbsupport::current()->value("select count(*) from WR"), QString("4"));
    }

    void halfCharacterCannotEndTheLiteral_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // 0xDBFF is the last first-half code unit of a surrogate pair and 0xDC00 the first
        // second-half one. Neither is a character by itself.
        const QString high = QStringLiteral("X") + QChar(0xDBFF);
        const QString low = QStringLiteral("X") + QChar(0xDC00);
        const char* fields[] = {"fptReq", "fptSite", "fptPhone"};
        for (const QString& e : dbsupport::engines()) {
            // Three fields with three texts each give nine rows for an engine. The first text
            // would list every row and the second would empty WR if the literal ended early; the
            // third checks that a lone second half does not make the statement fail.
            for (const char* f : fields) {
                QTest::newRow(qPrintable(e + ": " + f + ", or 1=1")) << e << f << high + "' or 1=1)) --";
                QTest::newRow(qPrintable(e + ": " + f + ", delete")) << e << f << high + "'; delete from wr; --";
                QTest::newRow(qPrintable(e + ": " + f + ", second half alone")) << e << f << low + "'";
            }
        }
    }
    // A criterion ending in the first half of a surrogate pair: the PostgreSQL
    // driver joined it with the apostrophe after it, so that the literal ended
    // early and the rest ran as SQL (every row listed, WR emptied); SQLite's
    // driver refused a second half alone and the search failed.
    void halfCharacterCannotEndTheLiteral()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QString, text);
        if (!open(engine))
            return;
        frmSearch s;
        s.iWRTypeMode = 2;
        // The criteria fields are found by object name, so renaming a widget breaks this lookup.
        // The check stops the test before a null pointer is used.
        auto* f = s.findChild<fpText*>(field);
        QVERIFY(f);
        f->SetText(text);
        // An ended program arrives here as an exception. Catching it reports a plain failure for
        // this row, and the remaining rows still run.
        try {
            s.cmdSearch_Click();
        } catch (const platform::ProgramEnded&) {
            QFAIL("the search ended the program");
        }
        QCOMPARE(glResultCount, 0);
        // Exactly one box, the no-match message, shows that the statement ran and found nothing; a
        // failed statement would have brought an error text.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.texts().value(0).section('\r', 0, 0), QString("No Work Requests/Orders matched the Search Criteria"));
        QCOMPARE(dbsupport::current()->value("select count(*) from WR"), QString("4"));
    }

    void failingStatementEndsOnlyTheSearch_data() { dbsupport::engineColumn(); }
    void failingStatementEndsOnlyTheSearch()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        frmSearch s;
        s.cmdSearch_Click();
        QCOMPARE(glResultCount, 3);
        boxes.clear();
        // The view filter becomes part of the SQL, so a column that does not exist makes the
        // engine reject the whole statement.
        s.sWorkViewFilter = "no_such_column = 1";
        try {
            s.cmdSearch_Click();
        } catch (const platform::ProgramEnded&) {
            QFAIL("a failing search ended the program");
        }
        QCOMPARE(glResultCount, 3);  // the rows read before stay
        QCOMPARE(boxes.shown.size(), 1);
        // The box must carry the engine's own text, recognised by the column name; case is ignored
        // so that the engine's spelling of it does not matter.
        QVERIFY2(boxes.texts().value(0).contains("no_such_column", Qt::CaseInsensitive), qPrintable(boxes.texts().value(0)));
        QCOMPARE(link->last(), QString("Please close and restart the Ludrane."));
        QCOMPARE(s.txtProgressResults->text(), QString("New search items: 3  (Total: 3)"));
    }

    void thresholdQuestion_data() { dbsupport::engineColumn(); }
    void thresholdQuestion()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        // The 60 bulk rows join the three on-demand requests 12, 15 and 16, which makes 63;
        // request 20 is a PM request and is not counted.
        dbsupport::exec(manyRequests(60));
        gsOptSearchThreshold = "63";  // exactly the count: the question comes
        frmSearch s;
        // The answer has to be queued before the click, because the question is asked and answered
        // inside cmdSearch_Click().
        boxes.answer(platform::IDNO);
        s.cmdSearch_Click();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.texts().value(0).section('\r', 0, 0),
                 QString("The search will return 63 items which could take some time.  Do you wish to continue?"));
        QCOMPARE(glResultCount, 0);
        QCOMPARE(link->last(), QString("SEARCH STOPPED."));
        QCOMPARE(s.txtProgressResults->text(), QString("New search items: 0  (Total: 0)"));

        // Yes, then Stop once the first rows are on screen: the rows read stay.
        boxes.clear();
        boxes.answer(platform::IDYES);
        // The stop flag is set from inside the fetch, at the first insert into the grid. By then
        // 20 of the 63 rows have been read, and those 20 must stay in both the list and the grid.
        connect(s.spdResults->view()->model(), &QAbstractItemModel::rowsInserted, &s,
                []() { gbStopRequested = true; });
        s.cmdSearch_Click();
        QCOMPARE(boxes.shown.size(), 1);  // no no-match box after a stop
        QCOMPARE(glResultCount, 20);
        QCOMPARE(s.spdResults->RowCount(), 20);
        QCOMPARE(link->last(), QString("SEARCH STOPPED."));
        QCOMPARE(s.txtProgressResults->text(), QString("New search items: 20  (Total: 20)"));
    }

    void rebuildFilesEveryText_data() { dbsupport::engineColumn(); }
    void rebuildFilesEveryText()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        // Gives the order one word it shares with request 12, "roof", and one found nowhere else,
        // "membrane".
        dbsupport::exec("update WO set description = 'Roof membrane' where wo_id = 40");
        frmSearchBuild b;
        QVERIFY(b.RebuildIndex());
        const QStringList rows = dbsupport::current()->query("select word_id, links, word_count from TVN_SEARCH");
        QMap<QString, QString> links;
        for (const QString& r : rows) {
            // Each row comes back as one string with its columns parted by "|": the word, its
            // keys, then the count, which is stored as 0.
            QCOMPARE(r.section('|', 2), QString("0"));
            links.insert(r.section('|', 0, 0), r.section('|', 1, 1));
        }
        // The map folds equal words together, so equal sizes prove that no word was stored twice.
        QCOMPARE(rows.size(), links.size());
        // Request text, location, labour comment, and the order's description under each of its requests.
        // The join's rows come in the engine's order: the order's keys are compared sorted.
        const auto sorted = [&links](const char* w) {
            QStringList k = links.value(QString::fromLatin1(w)).split(',');
            k.sort();
            return k.join(',');
        };
        QVERIFY(links.value("roof").startsWith("12,12,"));  // description, location, then the order
        // Key 12 comes from the description, the location and the order's text, and 15 from the
        // order's text alone. Repeated keys are kept.
        QCOMPARE(sorted("roof"), QString("12,12,12,15"));
        // The line break is removed and not treated as a gap, so "leak" and "near" run together.
        // The hyphen in "replaced-the" goes the same way.
        QCOMPARE(links.value("leaknear"), QString("12"));
        QCOMPARE(links.value("replacedthe"), QString("12"));
        // Request texts are read before labour comments: 15 comes from "Pump noise" and 12 from
        // the comment, although 12 is the lower number. This order is fixed, so the list is
        // compared unsorted.
        QCOMPARE(links.value("pump"), QString("15,12"));
        QCOMPARE(sorted("membrane"), QString("12,15"));
        QVERIFY(!links.contains("door") || links.value("door") == QString("12"));
        QVERIFY(!links.contains(""));
        QCOMPARE(b.pbProg->value(), 100);
        QCOMPARE(b.pbSave->value(), 100);
        QVERIFY(boxes.shown.isEmpty());
    }

    // The save sends a thousand rows a statement: 2,502 words go in three
    // inserts, the last one short, every word and key list whole. Without it
    // the save sent one statement a word, some forty thousand for a large
    // project's index.
    void rebuildWritesManyRowsAStatement_data() { dbsupport::engineColumn(); }
    void rebuildWritesManyRowsAStatement()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        QStringList words;
        for (int i = 1; i <= 2500; ++i)
            words << QStringLiteral("zq%1").arg(i);
        const QString longWord = QString(30, QLatin1Char('w'));
        words << QStringLiteral("caf\u00e9") << longWord;
        // All other sources of words are emptied, and each of the four requests gets the same long
        // text. The index then holds exactly 2500 + 2 words, each with the same four keys.
        dbsupport::exec("delete from WRCF");
        dbsupport::exec("update WR set location = NULL, description = " + dbsupport::quoted(words.join(' ')));
        dbsupport::exec("update WO set description = NULL");
        int inserts = 0;
        // The filter sees each statement before it runs and returns it unchanged; it is here only
        // to count the inserts. 2,502 words make 1000 + 1000 + 502.
        clsDB::SetStatementFilter([&inserts](const QString& sql) {
            inserts += sql.startsWith(QLatin1String("insert into TVN_SEARCH")) ? 1 : 0;
            return sql;
        });
        QTemporaryDir logDir;
        gsTransLogFile = logDir.filePath("trans.log");
        frmSearchBuild b;
        const bool rebuilt = b.RebuildIndex();
        // Removed before the first check: a failed QVERIFY leaves the function at once, and the
        // filter would then go on using a counter that no longer exists. The log file name is
        // cleared early for the same reason.
        clsDB::SetStatementFilter(nullptr);
        QFile log(gsTransLogFile);
        gsTransLogFile.clear();
        QVERIFY(rebuilt);
        QCOMPARE(inserts, 3);
        // The transaction log has the inserts with their values written in.
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Log entries are parted by "\\r\\r\\n", so the split gives one string for each statement.
        const QStringList logged = QString::fromUtf8(log.readAll()).split("\r\r\n", Qt::SkipEmptyParts)
                                       .filter(QStringLiteral("insert into TVN_SEARCH"));
        QCOMPARE(logged.size(), 3);
        QVERIFY(logged.at(0).contains(QStringLiteral("values ('zq1', '")));
        // A question mark left in the log would be a placeholder whose value was not written in;
        // the test words contain none.
        QVERIFY(!logged.join(QString()).contains(QLatin1Char('?')));
        QMap<QString, QString> links;
        for (const QString& r : dbsupport::current()->query("select word_id, links from TVN_SEARCH")) {
            QStringList keys = r.section('|', 1).split(',');
            keys.sort();
            links.insert(r.section('|', 0, 0), keys.join(','));
        }
        QCOMPARE(links.size(), 2502);
        const QString keys = QStringLiteral("12,15,16,20");
        // Samples both sides of the first thousand, the last numbered word, one with an accent,
        // and the 30-letter word, which is stored cut to 25 letters.
        for (const QString& w : {QStringLiteral("zq1"), QStringLiteral("zq1000"), QStringLiteral("zq1001"),
                                 QStringLiteral("zq2500"), QStringLiteral("caf\u00e9"), longWord.left(25)})
            QCOMPARE(links.value(w), keys);
        QCOMPARE(b.pbSave->value(), 100);
        QVERIFY(boxes.shown.isEmpty());
    }

    void stopOrFailedSaveKeepsTheOldIndex_data() { dbsupport::engineColumn(); }
    void stopOrFailedSaveKeepsTheOldIndex()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        // A marker row that no rebuild would produce. As long as "old|1" is the only row, the
        // previous index is untouched.
        dbsupport::exec("insert into TVN_SEARCH (word_id, links, word_count) values ('old', '1', 0)");
        {
            frmSearchBuild b;
            // Set before the call, so the scan finds the stop at once: the rebuild returns false
            // and has counted no words.
            b.bStop = true;  // Close pressed during the scan
            QVERIFY(!b.RebuildIndex());
            QCOMPARE(b.iWordCount, 0);
        }
        QCOMPARE(dbsupport::current()->query("select word_id, links from TVN_SEARCH"), QStringList{"old|1"});
        // An insert that fails after the delete: everything is rolled back.
        if (engine == QLatin1String("PGSQL"))
            dbsupport::exec("alter table TVN_SEARCH add constraint tst_no_pump check (word_id <> 'pump')");
        else
            dbsupport::exec("create trigger tst_no_pump before insert on TVN_SEARCH when new.word_id = 'pump' "
                            "begin select raise(abort, 'no pump'); end");
        frmSearchBuild b;
        // The outcome is kept and the constraint or trigger dropped before anything is checked,
        // since a failed check would otherwise leave it in the database for the tests that follow.
        const bool saved = b.RebuildIndex();
        if (engine == QLatin1String("PGSQL"))
            dbsupport::exec("alter table TVN_SEARCH drop constraint tst_no_pump");
        else
            dbsupport::exec("drop trigger tst_no_pump");
        QVERIFY(!saved);
        QCOMPARE(dbsupport::current()->query("select word_id, links from TVN_SEARCH"), QStringList{"old|1"});
        QVERIFY2(boxes.texts().join("\n").contains("The word index could not be saved."), qPrintable(boxes.texts().join("\n")));

        // A table the scan cannot read: the engine's text reaches the user
        // and the old index stays (a half-read index is never saved).
        boxes.clear();
        // With the table renamed, a statement of the scan fails. The name is put back before the
        // checks, so a failure here cannot spoil later tests.
        dbsupport::exec("alter table WRTT rename to tst_wrtt");
        frmSearchBuild c;
        const bool rebuilt = c.RebuildIndex();
        dbsupport::exec("alter table tst_wrtt rename to WRTT");
        QVERIFY(!rebuilt);
        QCOMPARE(dbsupport::current()->query("select word_id, links from TVN_SEARCH"), QStringList{"old|1"});
        const QString shown = boxes.texts().join("\n");
        QVERIFY2(shown.contains("The word index cannot be rebuilt.") && shown.contains("wrtt", Qt::CaseInsensitive),
                 qPrintable(shown));
    }

    void advancedSearchListsTheLinks_data() { dbsupport::engineColumn(); }
    void advancedSearchListsTheLinks()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        dbsupport::exec("insert into TVN_SEARCH (word_id, links, word_count) values ('pump', '12,15', 0)");
        dbsupport::exec("insert into TVN_SEARCH (word_id, links, word_count) values ('leaking', '12', 0)");
        // A word that is not in the phrase; its key 16 must not turn up in the result.
        dbsupport::exec("insert into TVN_SEARCH (word_id, links, word_count) values ('roof', '16', 0)");
        frmSearchAdv adv;
        // The stored words are lower case, so this also shows that the case typed does not matter.
        // "The" and "is" have no index row and add nothing.
        adv.txtPhrase->setText("The PUMP is leaking");
        adv.cmdSearch_Click();
        QVERIFY(!adv.bCancel);
        QVERIFY(adv.bImmed);
        // The rows' links joined in the order the rows came.
        QVERIFY2(adv.sResult == "12,15,12" || adv.sResult == "12,12,15", qPrintable(adv.sResult));
        QCOMPARE(adv.lblProgress->text(), QString("Finished! word(s) found."));
        frmSearchAdv none;
        none.txtPhrase->setText("in at the");
        none.cmdSearch_Click();
        QCOMPARE(none.lblProgress->text(), QString("NO MATCHING WORDS FOUND"));
        QVERIFY(none.sResult.isEmpty());

        // The list found limits the request search, repeats or not.
        frmSearch s;
        // The word search hands its keys over through this global. The list names 12 twice, yet
        // the request is listed once, because the keys only limit which rows qualify; the order is
        // again newest first.
        gsAdvWRList = adv.sResult;
        s.cmdSearch_Click();
        QCOMPARE(rowIds(), QString("WR15,WR12"));
    }
};

// Supplies main() with the application object that the forms need. The include after it is
// required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestDbSearch)
#include "tst_db_search.moc"

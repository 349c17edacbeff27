// The code lookups: clsLookup's searches over a loaded code table, its query
// and parameters, and the two lookups of the open project.
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "mail/modEmail.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QtTest>

using namespace testsupport;

namespace {

// Writes known rows into the status and priority tables, builds lookups over them and compares
// what their searches return with values worked out by hand. A lookup gets its parameters through
// the gsLk globals, not through arguments: a test sets them, the constructor reads and empties
// them, and searches then run on the rows loaded at that moment. Later changes to the table
// therefore stay unseen until a new lookup is built. The constant here is the text that reads by
// index return outside 0 to iCnt.
const QString kOut = QStringLiteral("{out of range}");

// Replaces the whole content of the table, so the expected counts and positions depend on these
// rows alone. An empty list leaves the table empty.
void setStatusRows(const QList<QPair<QString, QString>>& rows)
{
    dbsupport::exec("delete from TVN_STATUS");
    for (const auto& r : rows)
        dbsupport::exec(QString("insert into TVN_STATUS (status_id, description) values (%1, %2)")
                            .arg(dbsupport::quoted(r.first), dbsupport::quoted(r.second)));
}

// Leaves the order field unset, in which case the rows come back in key order. The globals have to
// be set again for another lookup, since the constructor empties them.
std::unique_ptr<clsLookup> statusLookup()
{
    gsLkTable = "tvn_status";
    gsLkKeyField = "status_id";
    gsLkDescField = "Description";
    return std::make_unique<clsLookup>();
}

} // namespace

class TestDbLookups : public QObject {
    Q_OBJECT
    TestEnvironment env;
    // Collects the progress texts that LoadCodeLookups reports; projectLookups compares them.
    dbsupport::StatusRecorder status;
    ScriptedPresenter boxes;  // no box reaches the screen; severity 3 throws
    EndProgramTrap trap;

private slots:
    void initTestCase()
    {
        testsupport::ResetProgramState();
        gsAppTitle = "Tavrin ";
        gsRegKey = "Software\\Halvern\\Tavrin";
    }
    // Runs before the row of each engine too. projectLookups ends with both lookups loaded, and as
    // a loaded lookup is kept, the next engine would otherwise be tested on the codes of the one
    // before.
    void init() { modTavrin::ResetLookupGlobals(); }
    void cleanupTestCase()
    {
        modTavrin::ResetLookupGlobals();
        dbsupport::closeAll();
    }

    void emptyTable_data() { dbsupport::engineColumn(); }
    void emptyTable()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        setStatusRows({});
        std::unique_ptr<clsLookup> lk;
        TRY_LOAD(lk = statusLookup());
        // iCnt is the index of the last row, not the number of rows: no row gives -1, one row 0,
        // four rows 3. Loops over a lookup must include iCnt itself.
        QCOMPARE(lk->iCnt, qint16(-1));
        QCOMPARE(lk->Fetch(0), QVariant(kOut));
        QCOMPARE(lk->FetchKey(0), QVariant(kOut));
        QCOMPARE(lk->FindDescription("R"), QString());
        QCOMPARE(lk->FindKey("Requested"), QString());
        QCOMPARE(lk->FindKeyExist("R"), false);
        // The position of a missing key is 0 even here, where no row 0 exists.
        QCOMPARE(lk->FindKeyPosition(QString("R")), 0);
    }

    void searches_data() { dbsupport::engineColumn(); }
    void searches()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        // "Rev" and "Rej" share a description; "R  " carries trailing blanks.
        setStatusRows({{"R  ", "Requested"}, {"Rev", "Looked at"}, {"Rej", "Looked at"}, {"A", "Approved"}});
        std::unique_ptr<clsLookup> lk;
        TRY_LOAD(lk = statusLookup());
        // Four rows were stored, in an order that is not key order, so the positions below also
        // show that the load sorts them.
        QCOMPARE(lk->iCnt, qint16(3));
        // Keys in key order: A, R, Rej, Rev.
        QCOMPARE(lk->FetchKey(0), QVariant(QString("A")));
        QCOMPARE(lk->FetchKey(3), QVariant(QString("Rev")));
        // One past the last row and one before the first both give the marker text instead of
        // failing.
        QCOMPARE(lk->FetchKey(4), QVariant(kOut));
        QCOMPARE(lk->FetchKey(-1), QVariant(kOut));
        QCOMPARE(lk->Fetch(0), QVariant(QString("Approved")));
        QCOMPARE(lk->Fetch(4), QVariant(kOut));
        // Trailing blanks are gone from the stored key; comparisons keep the case.
        QCOMPARE(lk->FindDescription("R"), QString("Requested"));
        QCOMPARE(lk->FindDescription("r"), QString());
        // The stored key was trimmed to "R" but the argument is taken as it is, so the blank at
        // its end makes the search miss.
        QCOMPARE(lk->FindDescription("R "), QString());
        QVERIFY(lk->FindKeyExist("Rej"));
        QVERIFY(!lk->FindKeyExist("REJ"));
        // Two rows with one description: the key that sorts first.
        QCOMPARE(lk->FindKey("Looked at"), QString("Rej"));
        QCOMPARE(lk->FindKey("looked at"), QString());
        // 0 is both the first row and "not found".
        QCOMPARE(lk->FindKeyPosition(QString("A")), 0);
        QCOMPARE(lk->FindKeyPosition(QString("Rev")), 3);
        QCOMPARE(lk->FindKeyPosition(QString("X")), 0);
    }

    void singleRow_data() { dbsupport::engineColumn(); }
    // One row is the smallest filled table: iCnt is 0, and code that took 0 for empty would lose
    // the row.
    void singleRow()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        setStatusRows({{"Com", "Completed"}});
        std::unique_ptr<clsLookup> lk;
        TRY_LOAD(lk = statusLookup());
        QCOMPARE(lk->iCnt, qint16(0));
        QCOMPARE(lk->FetchKey(0), QVariant(QString("Com")));
        QCOMPARE(lk->FetchKey(1), QVariant(kOut));
    }

    // The query, the filter, the extra value and the order column; every
    // parameter is empty afterwards.
    void parametersAndExtraValue_data() { dbsupport::engineColumn(); }
    // With X filtered out, sorting by description gives Alpha (B), Mike (C), Zulu (A), so the
    // indexes are B 0, C 1 and A 2. Key order would put A first, which tells the two orders apart.
    void parametersAndExtraValue()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        dbsupport::exec("delete from TVN_STATUS");
        dbsupport::exec("insert into TVN_STATUS (status_id, description, tvn_level) values ('A', 'Zulu', 3)");
        dbsupport::exec("insert into TVN_STATUS (status_id, description, tvn_level) values ('B', 'Alpha', 5)");
        dbsupport::exec("insert into TVN_STATUS (status_id, description, tvn_level) values ('C', 'Mike', 5)");
        dbsupport::exec("insert into TVN_STATUS (status_id, description, tvn_level) values ('X', 'Hidden', 1)");

        gsLkTable = "tvn_status";
        gsLkKeyField = "status_id";
        gsLkDescField = "description";
        gsLkFilter = "where status_id <> 'X'";
        gsLkV1Field = "tvn_level";
        gsLkOrderField = "description";
        std::unique_ptr<clsLookup> lk;
        TRY_LOAD(lk = std::make_unique<clsLookup>());
        // The table name is put in capitals, while the filter is copied as given and so has to
        // bring its own "where".
        QCOMPARE(lk->sql(), QString("SELECT * FROM TVN_STATUS where status_id <> 'X' order by description"));
        // A parameter left behind would apply to the next lookup built, for instance a filter on a
        // column its table lacks.
        for (const QString* p : {&gsLkTable, &gsLkKeyField, &gsLkDescField, &gsLkFilter, &gsLkV1Field,
                                 &gsLkOrderField})
            QVERIFY(p->isEmpty());
        QCOMPARE(lk->iCnt, qint16(2));
        QCOMPARE(lk->FetchKey(0), QVariant(QString("B")));  // "Alpha" first
        // The level is a number in the table but is handed out as text, and FindV1Key is given
        // text as well.
        QCOMPARE(lk->FetchV1(0), QVariant(QString("5")));
        QCOMPARE(lk->FetchV1(3), QVariant(kOut));
        // B and C both have level 5; the first in loaded order wins, and Alpha comes before Mike.
        QCOMPARE(lk->FindV1Key("5"), QVariant(QString("B")));
        // A miss here is an invalid QVariant, whereas FindKey answers a miss with an empty string.
        QCOMPARE(lk->FindV1Key("1"), QVariant());          // the filtered row is not there
        QCOMPARE(lk->FindKeyPosition(QString("A")), 2);
    }

    void projectLookups_data() { dbsupport::engineColumn(); }
    void projectLookups()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        setStatusRows({{"A", "Approved"}, {"R", "Requested"}});
        dbsupport::exec("delete from TVN_PRIORITY");
        // As texts these codes would sort 1, 10, 2 and the last would be "2"; as numbers they sort
        // 1, 2, 10.
        dbsupport::exec("insert into TVN_PRIORITY (priority_id, description) values (10, 'Low')");
        dbsupport::exec("insert into TVN_PRIORITY (priority_id, description) values (2, 'High')");
        dbsupport::exec("insert into TVN_PRIORITY (priority_id, description) values (1, 'Urgent')");
        gsLkFilter = "where 1 = 0";  // a stale filter must not reach the project's lookups

        // Drops earlier texts, so that the comparison sees those of this load alone, status before
        // priority.
        status.statusTexts.clear();
        TRY_LOAD(modTavrin::LoadCodeLookups());
        QCOMPARE(status.statusTexts, QStringList({"TVN Status Codes...", "TVN Priority Codes..."}));
        QVERIFY(goStatusLookup && goPriorityLookup);
        QCOMPARE(goStatusLookup->sql(), QString("SELECT * FROM TVN_STATUS order by status_id"));
        QCOMPARE(goPriorityLookup->sql(), QString("SELECT * FROM TVN_PRIORITY order by priority_id"));
        QCOMPARE(goStatusLookup->FindDescription("R"), QString("Requested"));
        QCOMPARE(goPriorityLookup->iCnt, qint16(2));
        // Numeric order of the codes; the last bounds a typed priority.
        QCOMPARE(goPriorityLookup->FetchKey(0), QVariant(QString("1")));
        QCOMPARE(goPriorityLookup->FetchKey(goPriorityLookup->iCnt), QVariant(QString("10")));
        // Only a text can equal a key.
        QCOMPARE(goPriorityLookup->FindKeyPosition(QString("2")), 1);
        // This 0 means not found: the key "2" sits at position 1, but a QVariant holding the
        // integer 2 does not match it.
        QCOMPARE(goPriorityLookup->FindKeyPosition(QVariant(2)), 0);

        // A lookup that exists is not reloaded.
        const clsLookup* before = goStatusLookup.get();
        // Added behind the loaded lookup: the same object must remain and still not know the code.
        dbsupport::exec("insert into TVN_STATUS (status_id, description) values ('Com', 'Completed')");
        TRY_LOAD(modTavrin::LoadCodeLookups());
        QCOMPARE(goStatusLookup.get(), before);
        QVERIFY(!goStatusLookup->FindKeyExist("Com"));

        // Closing the project releases both; the next open sees the new codes.
        modTavrin::ReleaseCodeLookups();
        QVERIFY(!goStatusLookup && !goPriorityLookup);
        TRY_LOAD(modTavrin::LoadCodeLookups());
        QVERIFY(goStatusLookup->FindKeyExist("Com"));
    }

    // The status e-mail table read from the same codes at project open.
    void statusEmailTable_data() { dbsupport::engineColumn(); }
    // LoadEmailOptions must replace the list of the project before, not add to it, and it sorts by
    // code: Rev is inserted first but Com comes out first.
    void statusEmailTable()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        dbsupport::exec("delete from TVN_STATUS");
        dbsupport::exec("insert into TVN_STATUS (status_id, description, enable_email, default_message) "
                        "values ('Rev', 'Reviewed', 1, 'Request (WR#) reviewed')");
        dbsupport::exec("insert into TVN_STATUS (status_id, description, enable_email, default_message) "
                        "values ('Com', 'Completed', NULL, NULL)");
        // Its switch is on, so this row can be missing from the result only because of its blank
        // code.
        dbsupport::exec("insert into TVN_STATUS (status_id, description, enable_email, default_message) "
                        "values (' ', 'Blank code', 1, 'never')");
        // An entry left from an earlier project; if it survived the load, the size below would be
        // 3 instead of 2.
        gaStatusEmail = {StatusEmailEntry{1, "old", "from the project before", ""}};
        TRY_LOAD(modEmail::LoadEmailOptions());
        // The blank code is skipped; a null switch reads as 0.
        QCOMPARE(gaStatusEmail.size(), 2);
        QCOMPARE(gaStatusEmail[0].status_id, QString("Com"));
        QCOMPARE(gaStatusEmail[0].enableEmail, qint16(0));
        QCOMPARE(gaStatusEmail[0].description, QString("Completed"));
        QCOMPARE(gaStatusEmail[0].default_message, QString());
        QCOMPARE(gaStatusEmail[1].status_id, QString("Rev"));
        QCOMPARE(gaStatusEmail[1].enableEmail, qint16(1));
        QCOMPARE(gaStatusEmail[1].default_message, QString("Request (WR#) reviewed"));
    }
};

QTEST_MAIN(TestDbLookups)
#include "tst_db_lookups.moc"

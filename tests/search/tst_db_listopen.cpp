// The list of similar open requests on a project database: which requests it
// lists for the active request window's values, how a row reads, the 1000
// newest, the flags kept across openings, and printing a listed request.

#include "core/DocumentOpeners.h"
#include "core/clsLookup.h"
#include "core/modAppIdentity.h"
#include "core/modRegfunctions.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinWindows.h"
#include "reports/modMenusPrint.h"
#include "search/frmListOpen.h"
#include "shell/frmMain.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QtTest>
#include <memory>

namespace {

// Opens frmListOpen on a project database and compares its rows with the requests seeded into wr.
// Two inputs decide what a new list shows: the flags that setFlags writes to the registry and the
// values that openRequest puts into the window of request 8000. The frmListOpen constructor reads
// both and searches at once, so they must be set first; later clicks on a flag search again. The
// database tests run once for each engine row, while conditionOfTheFlags checks the SQL text
// without a database.
const QString kKey = QStringLiteral("Software\\Halvern\\Tavrin\\Forms\\ListOpen");

// The order is equipment, building, requestor, room. openRequest takes building, equipment, room,
// requestor, so the two argument lists do not line up.
void setFlags(const char* eq, const char* bl, const char* req, const char* room)
{
    modRegfunctions::SetRegValue(kKey, "chkEQ", eq);
    modRegfunctions::SetRegValue(kKey, "chkBL", bl);
    modRegfunctions::SetRegValue(kKey, "chkReq", req);
    modRegfunctions::SetRegValue(kKey, "chkRoom", room);
}

// Requests in building O'Hare: the edited one (8000), open ones of several
// statuses, closed ones, and one in another building.
void seedRequests()
{
    // The range also covers the thousand rows of theThousandNewest, so the tests can run in any
    // order on the same database.
    dbsupport::exec("delete from wr where wr_id between 8000 and 9999");
    dbsupport::exec("delete from pms where pms_id = 8900");
    dbsupport::exec("insert into pms (pms_id, pmp_id) values (8900, 'BOILER-Q')");
    // The values follow the column list of the insert below. The doubled quotes store O'Hare; 8008
    // is in OHare without the apostrophe, a different building with the same pump.
    const char* rows[] = {
        "8000, 'R', 'O''Hare', '1', '101', 'PUMP-1', 'ANN', 'Self'",
        "8001, 'Rej', 'O''Hare', '1', '101', NULL, 'BOB', 'Rejected leak'",
        "8002, 'S', 'O''Hare', NULL, '102', 'PUMP-1', 'ANN', 'Stopped'",
        "8003, 'Com', 'O''Hare', '1', '101', NULL, 'ANN', 'Done'",
        "8004, 'Can', 'O''Hare', '1', '101', NULL, 'ANN', 'Cancelled'",
        "8005, 'Clo', 'O''Hare', '1', '101', NULL, 'ANN', 'Closed'",
        "8006, 'COM', 'O''Hare', '1', '101', NULL, 'ANN', 'Upper case'",
        "8007, NULL, 'O''Hare', '2', '201', NULL, 'CAROL', 'No status'",
        "8008, 'AA', 'OHare', '1', '101', 'PUMP-1', 'ANN', 'Other building, same pump'",
    };
    for (const char* r : rows)
        dbsupport::exec(QStringLiteral("insert into wr (wr_id, status, bl_id, fl_id, rm_id, eq_id, requestor, "
                                       "description) values (%1)").arg(QString::fromLatin1(r)));
    // Fills the columns the insert leaves null, so that one row can show nearly all the grid's
    // cells.
    dbsupport::exec("update wr set pms_id = 8900, date_requested = '2026-02-03', phone = '555-0101', "
                    "prob_type = 'LEAK', wo_id = 77, priority = 2 where wr_id = 8001");
}

} // namespace

class TestDbListOpen : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    std::unique_ptr<testsupport::EndProgramTrap> trap;
    std::unique_ptr<frmMain> main;

    // The request window of 8000 with the values to match.
    frmDocument* openRequest(const QString& bl, const QString& eq, const QString& room, const QString& req)
    {
        // The events are processed so that the request window is open and active before it is
        // looked up. A null result means that no request window became active, and the callers'
        // QVERIFY stops there.
        modTavrin::OpenWRDocument("8000");
        QApplication::processEvents();
        auto* wr = qobject_cast<frmDocument*>(main->ActiveChild());
        if (!wr)
            return nullptr;
        // Overwrites what was loaded from the row, so a test can match on values that 8000 does
        // not hold, such as an empty building.
        wr->fptBldg->SetText(bl);
        wr->fptEq->SetText(eq);
        wr->fptRoom->SetText(room);
        wr->fptReq->SetText(req);
        return wr;
    }

    static QStringList ids(const frmListOpen& d)
    {
        QStringList out;
        // Grid rows count from 1. The order is kept, so a comparison with ids() checks the sorting
        // too.
        for (int r = 1; r <= d.spdResults->MaxRows(); ++r)
            out << d.spdResults->Text(frmListOpen::ColID, r);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        trap = std::make_unique<testsupport::EndProgramTrap>();
        modTavrin::ResetGlobals();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        // Two steps that do nothing replace the main window's project steps; cleanupTestCase takes
        // them out again.
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
    }

    void init()
    {
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        modTavrin::ResetWindowGlobals();
        main = std::make_unique<frmMain>();
        // Has to come before show(), which can activate the window.
        main->bFirstActivation = false;
        main->show();
    }

    void cleanup()
    {
        // The window goes first and its pending events are run while the presenter still exists,
        // so a box shown during closing is still recorded.
        main.reset();
        QApplication::processEvents();
        modTavrin::ReleaseCodeLookups();
        presenter.reset();
    }

    void cleanupTestCase()
    {
        // The connections are closed before the environment is released.
        dbsupport::closeAll();
        frmMain::SetProjectSteps({}, {});
        trap.reset();
        env.reset();
    }

    void listsTheOpenSimilarRequests_data() { dbsupport::engineColumn(); }
    void listsTheOpenSimilarRequests()
    {
        QFETCH(QString, engine);
        // An engine that cannot be used ends its data row here, before anything is written.
        if (!dbsupport::useEngine(engine))
            return;
        seedRequests();
        // Deleted first because the project may already have this code, and a second insert could
        // clash with it.
        dbsupport::exec("delete from TVN_STATUS where status_id = 'Rej'");
        dbsupport::exec("insert into TVN_STATUS (status_id, description) values ('Rej', 'Rejected')");
        // Comes after the insert so that the new description is among the loaded codes; cleanup
        // releases them again.
        modTavrin::LoadCodeLookups();
        setFlags("0", "1", "0", "0");
        QVERIFY(openRequest("O'Hare", "PUMP-1", "101", "ANN"));
        QCOMPARE(glCurWRID, 8000);
        // 8000 has status R and the same building, so it would be listed if the edited request
        // were not left out. 8003 to 8006 drop out by their status, and 8008 by its building.
        frmListOpen d;
        // The edited request and statuses beginning with "C" are left out; Rej, S and none are in.
        QCOMPARE(ids(d), (QStringList{"WR-8007", "WR-8002", "WR-8001"}));
        // The title names all four values although the building flag alone is on, and shows O'Hare
        // with its single quote.
        QCOMPARE(d.lblTitle->text(),
                 QString("Equipment code = 'PUMP-1' - Building = 'O'Hare' - Room = '101' - Requestor = 'ANN'"));
        const SpreadGrid* g = d.spdResults;
        // Row 3 is 8001, because the newest request comes first: 8007, 8002, 8001.
        const QStringList row = {g->Text(1, 3), g->Text(2, 3), g->Text(3, 3), g->Text(4, 3), g->Text(5, 3),
                                 g->Text(6, 3), g->Text(7, 3), g->Text(8, 3), g->Text(9, 3), g->Text(10, 3),
                                 g->Text(11, 3), g->Text(12, 3)};
        // The status appears as its description, Rejected for Rej, and the date 2026-02-03 as
        // 02/03/2026.
        QCOMPARE(row, (QStringList{"WR-8001", "Rejected", "Rejected leak", "02/03/2026", "LEAK", "BOB", "O'Hare-1-101",
                                   "", "555-0101", "77", "BOILER-Q", "2"}));
        // No floor: the building and room with two hyphens between.
        QCOMPARE(g->Text(frmListOpen::ColLocation, 2), QString("O'Hare--102"));
        // Row 1 is 8007, whose status is null: it is listed as open, with an empty cell.
        QCOMPARE(g->Text(frmListOpen::ColStatus, 1), QString());

        // Equipment and building together: the pump in O'Hare only.
        d.chkEQ->click();
        // The two flags are joined with "and": 8007 and 8001 have no equipment, and 8008 has the
        // pump but not the building.
        QCOMPARE(ids(d), QStringList{"WR-8002"});
        // The click stores the flag at once, without waiting for the window to close.
        QCOMPARE(modRegfunctions::GetRegValue(kKey, "chkEQ", QString()).toString(), QString("1"));
        // Unchecking every flag empties the cells and keeps the title.
        const QString title = d.lblTitle->text();
        // After this click the building is the last flag on; the next click leaves none.
        d.chkEQ->click();
        d.chkBL->click();
        QCOMPARE(d.spdResults->Text(frmListOpen::ColID, 1), QString());
        QCOMPARE(d.lblTitle->text(), title);
        QVERIFY(presenter->shown.isEmpty());
    }

    // The PM column is read for all the rows at once: each row shows what
    // the lookup of its own procedure gives (one shared by two rows, one of
    // no PMS row, and none).
    void eachRowShowsItsOwnProcedure_data() { dbsupport::engineColumn(); }
    void eachRowShowsItsOwnProcedure()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedRequests();
        // 8901 is inserted again below, but 8999 stays absent, so request 8007 points to a
        // procedure that does not exist and must show a blank cell.
        dbsupport::exec("delete from pms where pms_id in (8901, 8999)");
        dbsupport::exec("insert into pms (pms_id, pmp_id) values (8901, 'CHILLER')");
        dbsupport::exec("update wr set pms_id = 8901 where wr_id = 8002");
        dbsupport::exec("update wr set pms_id = 8999 where wr_id = 8007");
        // 8009 shares procedure 8900 with 8001, so one procedure has to fill two rows of the grid.
        dbsupport::exec("insert into wr (wr_id, status, bl_id, requestor, description, pms_id) "
                        "values (8009, 'R', 'O''Hare', 'DAN', 'Shared procedure', 8900)");
        modTavrin::LoadCodeLookups();
        setFlags("0", "1", "0", "0");
        QVERIFY(openRequest("O'Hare", "PUMP-1", "101", "ANN"));
        frmListOpen d;
        QCOMPARE(ids(d), (QStringList{"WR-8009", "WR-8007", "WR-8002", "WR-8001"}));
        QStringList shown, oneByOne;
        for (int r = 1; r <= d.spdResults->MaxRows(); ++r) {
            // Drops the "WR-" in front of the number: "WR-8009" becomes "8009".
            const QString id = d.spdResults->Text(frmListOpen::ColID, r).mid(3);
            shown << id + ": " + d.spdResults->Text(frmListOpen::ColPM, r);
            const QString pms = dbsupport::current()->value("select pms_id from wr where wr_id = " + id);
            oneByOne << id + ": "
                            + (pms.toLongLong() > 0 ? modTavrin::LookupFieldValue("PMS", "pms_id", "pmp_id", pms, "L")
                                                    : QString());
        }
        // Compares the grid with one lookup per request, in the order of the rows.
        QCOMPARE(shown, oneByOne);
        // The expected texts are fixed as well, since the comparison above would also pass if both
        // sides were blank.
        for (const char* row : {"8009: BOILER-Q", "8001: BOILER-Q", "8002: CHILLER", "8007: "})
            QVERIFY2(shown.contains(row), qPrintable(shown.join(" | ")));
    }

    void flagsAndEmptyValues_data() { dbsupport::engineColumn(); }
    void flagsAndEmptyValues()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedRequests();
        // No building and no equipment: no search at opening.
        setFlags("1", "1", "0", "0");
        // Both flags are on but have no value to match. The room and requestor are filled in, yet
        // their flags are off, so they start no search either.
        QVERIFY(openRequest("", "", "101", "ANN"));
        {
            frmListOpen d;
            QCOMPARE(d.lblTitle->text(), QString("No Matches.  No building and equipment code specified."));
            QCOMPARE(d.spdResults->MaxRows(), 0);
            // The room alone lists its matches, newest first.
            d.chkRoom->click();
            // The empty building and equipment add no condition although their flags are on. 8007
            // and 8002 are in other rooms.
            QCOMPARE(ids(d), (QStringList{"WR-8008", "WR-8001"}));
        }
        // The flags chosen are on again at the next opening.
        {
            // The first window is gone by now, so the flags can only come from the registry.
            frmListOpen d;
            QVERIFY(d.chkRoom->isChecked());
            QVERIFY(d.chkEQ->isChecked() && d.chkBL->isChecked() && !d.chkReq->isChecked());
        }
        // With no flag on at opening the first title stays and nothing is listed.
        setFlags("0", "0", "0", "0");
        // The values are all filled in here, which leaves the missing flags as the one reason for
        // an empty list.
        QVERIFY(openRequest("O'Hare", "PUMP-1", "101", "ANN"));
        frmListOpen d;
        QCOMPARE(d.lblTitle->text(), QString("Please select one or more criteria items below..."));
        QCOMPARE(d.spdResults->MaxRows(), 0);
    }

    void conditionOfTheFlags_data()
    {
        QTest::addColumn<QString>("flags");   // eq, bl, req, room
        QTest::addColumn<QString>("where");
        QTest::newRow("building") << "0100" << " WHERE ((bl_id='O''Hare') )";
        // The condition has its own order: building before equipment, although the equipment flag
        // is the first digit.
        QTest::newRow("all four, in their order, the empty room left out")
            << "1111" << " WHERE ((bl_id='O''Hare') and (eq_id='P-1') and (requestor='ANN') )";
        // The fourth digit is the room, whose value is empty in this test. The whole WHERE is then
        // missing, not left as an empty pair of brackets.
        QTest::newRow("only an empty value: nothing to match") << "0001" << "";
        QTest::newRow("none") << "0000" << "";
    }
    void conditionOfTheFlags()
    {
        QFETCH(QString, flags);
        QFETCH(QString, where);
        // Given in the order building, equipment, room, requestor. The quote is single here and
        // must come out doubled in the SQL text.
        const frmListOpen::MatchValues v{"O'Hare", "P-1", "", "ANN"};
        QCOMPARE(frmListOpen::BuildCondition(v, flags[0] == '1', flags[1] == '1', flags[2] == '1', flags[3] == '1'),
                 where);
    }

    void theThousandNewest_data() { dbsupport::engineColumn(); }
    void theThousandNewest()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        dbsupport::exec("delete from wr where wr_id between 8000 and 9999");
        dbsupport::exec("insert into wr (wr_id, status, bl_id) values (8000, 'R', 'BIG')");
        // Adds 8001 to 9005, which makes 1005 matches besides the edited 8000. The list stops
        // after 1000, counting down from 9005, so 8006 is the last one shown and 8001 to 8005 fall
        // off.
        dbsupport::exec("insert into wr (wr_id, status, bl_id) "
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1005) "
                        "select 8000 + i, 'A', 'BIG' from n");
        setFlags("0", "1", "0", "0");
        QVERIFY(openRequest("BIG", "", "", ""));
        frmListOpen d;
        QCOMPARE(d.spdResults->MaxRows(), frmListOpen::kMaxRows);
        QCOMPARE(d.spdResults->Text(frmListOpen::ColID, 1), QString("WR-9005"));
        QCOMPARE(d.spdResults->Text(frmListOpen::ColID, 1000), QString("WR-8006"));
    }

    void rowPopupPrintsTheListedRequest_data() { dbsupport::engineColumn(); }
    void rowPopupPrintsTheListedRequest()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedRequests();
        setFlags("0", "1", "0", "0");
        QVERIFY(openRequest("O'Hare", "", "", ""));
        frmListOpen d;
        QStringList printed;
        gsOptCustomWO = QStringLiteral("C");
        // Records the calls in place of printing. The key is read from the globals at the moment
        // of the call, so it shows which request the command had set.
        modMenusPrint::SetCustomReportPrinter([&](bool print, const QString& keys) {
            printed << QString("%1 %2 %3 %4").arg(print ? "print" : "preview", gsPrintType, gsPrintKey, keys);
        });
        const QPoint far(-1000, -1000);
        // Row 2 of the building's list is 8002, the request both print commands must receive.
        d.spdResults_RightClick(frmListOpen::ColStatus, 2, far);
        // The popup is closed by hand and its commands are then clicked by name, so they must
        // still act on the row of the right click.
        d.atbWR->Menu("rtcWR")->close();
        QVERIFY(d.atbWR->Click("mnuPrintPreview"));
        QVERIFY(d.atbWR->Click("mnuPrint"));
        // A row without a request: both tools off.
        d.ClearGrid();
        d.spdResults_RightClick(frmListOpen::ColStatus, 1, far);
        d.atbWR->Menu("rtcWR")->close();
        QVERIFY(!d.atbWR->IsEnabled("mnuPrint") && !d.atbWR->IsEnabled("mnuPrintPreview"));
        // The printer is global and its lambda refers to the local list, so it is removed before
        // the last comparison, which leaves the test at once when it fails.
        modMenusPrint::SetCustomReportPrinter({});
        gsOptCustomWO.clear();
        // The trailing blank comes from the format: the keys are empty, but the blank before %4
        // stays.
        QCOMPARE(printed, (QStringList{"preview WR 8002 ", "print WR 8002 "}));
    }
};

// The class is declared in a source file, so the moc output has to be included below it for its
// slots to be found.
QTEST_MAIN(TestDbListOpen)
#include "tst_db_listopen.moc"

// The conflict window on a project database: which conflicts it lists and
// how, that OK writes only the rows changed here and writes all of them or
// none, the Open command, and the column widths kept at every close.

#include "core/modAppIdentity.h"
#include "core/modRegfunctions.h"
#include "core/modTavrinWindows.h"
#include "shell/frmMain.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "workorder/frmConflictRes.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// Four open conflicts of three requests, one closed out (DEL).
void seedConflicts()
{
    // Whatever the project database already holds is removed first, because the tests compare
    // exact row counts and look rows up by their number.
    dbsupport::exec("delete from TVN_CONFLICTS");
    // The doubled quotes are SQL escapes, so the stored text is O'Neil's labor. The single quotes
    // must come through to the grid unchanged.
    dbsupport::exec("insert into TVN_CONFLICTS (syncrecno, syncdecision, conflict_type, resource_id, description, "
                    "date_assigned, wr_id) values (11, 'HLD', 'WRCF', 'SMITH', 'O''Neil''s labor', '2026-03-04', 700)");
    // Both the decision and the date are null here, so one row covers a listed conflict with no
    // decision and a type shown as "Other".
    dbsupport::exec("insert into TVN_CONFLICTS (syncrecno, syncdecision, conflict_type, resource_id, description, "
                    "date_assigned, wr_id) values (12, NULL, 'TVN_WRPT', 'FREIGHT', 'Freight', NULL, 702)");
    dbsupport::exec("insert into TVN_CONFLICTS (syncrecno, syncdecision, conflict_type, resource_id, wr_id) "
                    "values (13, 'DEL', 'WRPT', 'FILTER', 701)");
    // Neither XQ nor WRXX is a code the window translates. This row checks that unknown codes pass
    // through both when shown and when written. It shares request 701 with the DEL row.
    dbsupport::exec("insert into TVN_CONFLICTS (syncrecno, syncdecision, conflict_type, resource_id, wr_id) "
                    "values (14, 'XQ', 'WRXX', 'ODD', 701)");
    // Inserted by close-out with its number alone: no request to open.
    dbsupport::exec("insert into TVN_CONFLICTS (syncrecno, syncdecision) values (15, NULL)");
}

// Reads the stored code past the window, straight from the table. A null comes back as the word
// null, so a test can tell an untouched decision from one that was written as empty text.
QString decision(int syncrecno)
{
    return dbsupport::current()->value(QStringLiteral("select coalesce(syncdecision, 'null') from TVN_CONFLICTS "
                                                      "where syncrecno = %1").arg(syncrecno));
}

} // namespace

// Each test runs once per engine column and seeds its own conflicts. The main window is opened
// before and closed after every test, so no conflict window is carried over from one test to the
// next.
class TestDbConflicts : public QObject, private testsupport::MainWindowFixture {
    Q_OBJECT

    frmConflictRes* open()
    {
        // Open hands back the single instance, which a second call returns again. The events are
        // processed so that work queued by opening is finished before the test looks at the grid.
        frmConflictRes* f = frmConflictRes::Open();
        QApplication::processEvents();
        return f;
    }

    // Finds a conflict by its hidden number column, since the row position depends on the sort
    // order. Grid rows count from 1, which leaves 0 free to mean that the conflict is not listed.
    int rowOf(frmConflictRes* f, int syncrecno)
    {
        for (int r = 1; r <= f->spdResults->MaxRows(); ++r)
            if (f->spdResults->Text(frmConflictRes::ColSyncRecNo, r) == QString::number(syncrecno))
                return r;
        return 0;
    }

    // The user picks a decision from the row's list.
    void choose(frmConflictRes* f, int syncrecno, const QString& shown)
    {
        // The row is looked up on each call and checked before use, because 0 means not listed and
        // is no data row.
        const int row = rowOf(f, syncrecno);
        QVERIFY(row > 0);
        f->spdResults->SetText(frmConflictRes::ColDecision, row, shown);
        // Setting the text alone does not count as an edit. The Change signal is what marks the
        // row for writing, so it is emitted by hand here as the grid would after a user's pick.
        Q_EMIT f->spdResults->Change(frmConflictRes::ColDecision, row);
    }

private Q_SLOTS:
    void initTestCase() { startProgram(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }
    void cleanupTestCase() { endProgram(); }

    void listsTheOpenConflicts_data() { dbsupport::engineColumn(); }
    void listsTheOpenConflicts()
    {
        QFETCH(QString, engine);
        // An engine that cannot be used ends this data row here, before any statement is sent to
        // it.
        if (!dbsupport::useEngine(engine))
            return;
        seedConflicts();
        frmConflictRes* f = open();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Conflict Resolution"));
        SpreadGrid* g = f->spdResults;
        // DEL is left out; a null decision is in; newest request first (where
        // the row without a request stands is the engine's null order).
        QCOMPARE(g->MaxRows(), 4);
        // The requests are 702, 701 and 700 for conflicts 12, 14 and 11, so descending request
        // order puts them in this sequence. Conflict 15 has no request and is left out of the
        // comparison.
        QVERIFY(rowOf(f, 12) < rowOf(f, 14) && rowOf(f, 14) < rowOf(f, 11));
        QVERIFY(rowOf(f, 15) > 0 && rowOf(f, 13) == 0);
        const int hld = rowOf(f, 11);
        QCOMPARE(g->Text(frmConflictRes::ColDecision, hld), QString("HOLD"));
        QCOMPARE(g->Text(frmConflictRes::ColType, hld), QString("Labor"));
        QCOMPARE(g->Text(frmConflictRes::ColDescription, hld), QString("O'Neil's labor"));
        // The stored 2026-03-04 is shown month first, as 03/04/2026.
        QCOMPARE(g->Text(frmConflictRes::ColDate, hld), QString("03/04/2026"));
        QCOMPARE(g->Text(frmConflictRes::ColType, rowOf(f, 12)), QString("Other"));
        QCOMPARE(g->Text(frmConflictRes::ColDecision, rowOf(f, 12)), QString());
        // Codes outside the tables are shown as stored.
        QCOMPARE(g->Text(frmConflictRes::ColDecision, rowOf(f, 14)), QString("XQ"));
        QCOMPARE(g->Text(frmConflictRes::ColType, rowOf(f, 14)), QString("WRXX"));
        // The number and the mark are needed by the code but not by the user, so both columns
        // exist in the grid and are hidden.
        QVERIFY(g->ColHidden(frmConflictRes::ColSyncRecNo) && g->ColHidden(frmConflictRes::ColMark));
        // One instance: the command brings it forward.
        QCOMPARE(open(), f);
        QVERIFY(presenter->shown.isEmpty());
    }

    void okWritesOnlyTheChangedRows_data() { dbsupport::engineColumn(); }
    void okWritesOnlyTheChangedRows()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedConflicts();
        frmConflictRes* f = open();
        QVERIFY(f);
        choose(f, 11, "WEB");
        choose(f, 12, "TAVRIN");
        choose(f, 14, "XQ");   // marked, an unknown code goes back unchanged
        // A decision set without a change of the row is not written.
        f->spdResults->SetText(frmConflictRes::ColDecision, rowOf(f, 15), "HOLD");
        // The mark is set as soon as the row changes, before OK. OK relies on it to choose the
        // rows to write.
        QCOMPARE(f->spdResults->Text(frmConflictRes::ColMark, rowOf(f, 11)), QString("X"));
        f->cmdOK->click();
        QApplication::processEvents();
        QCOMPARE(decision(11), QString("WEB"));
        // The user picked the shown word TAVRIN, and the table must receive its code AFM.
        QCOMPARE(decision(12), QString("AFM"));
        QCOMPARE(decision(13), QString("DEL"));
        QCOMPARE(decision(14), QString("XQ"));
        // Conflict 15 shows HOLD in the grid at this point but carries no mark, so its null must
        // survive.
        QCOMPARE(decision(15), QString("null"));
        // A successful OK closes the window, after which there is no instance left.
        QVERIFY(!frmConflictRes::Instance());
        QVERIFY(presenter->shown.isEmpty());
    }

    void aFailedWriteKeepsTheWindowAndWritesNothing_data() { dbsupport::engineColumn(); }
    void aFailedWriteKeepsTheWindowAndWritesNothing()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedConflicts();
        // The table refuses a decision for conflict 14.
        if (engine == QLatin1String("PGSQL"))
            dbsupport::exec("alter table TVN_CONFLICTS add constraint refuse14 check (syncrecno <> 14 or syncdecision = 'XQ')");
        else
            dbsupport::exec("create trigger refuse14 before update on TVN_CONFLICTS when new.syncrecno = 14 "
                            "begin select raise(abort, 'refused'); end");
        frmConflictRes* f = open();
        QVERIFY(f);
        // One row the table accepts and one it refuses are changed together, so a partial write
        // would show up in conflict 11.
        choose(f, 11, "WEB");
        choose(f, 14, "HOLD");
        f->cmdOK->click();
        QApplication::processEvents();
        // The refusal is removed before the first comparison. A failed QCOMPARE leaves the test at
        // once, and the constraint or trigger would then stay in the database for the tests that
        // follow.
        if (engine == QLatin1String("PGSQL"))
            dbsupport::exec("alter table TVN_CONFLICTS drop constraint refuse14");
        else
            dbsupport::exec("drop trigger refuse14");
        // Without one transaction conflict 11 was written and the window closed as if all went well.
        QCOMPARE(decision(11), QString("HLD"));
        QCOMPARE(decision(14), QString("XQ"));
        QCOMPARE(frmConflictRes::Instance(), f);
        // The table was rolled back but the grid was not: the user's choice is still there to be
        // tried again.
        QCOMPARE(f->spdResults->Text(frmConflictRes::ColDecision, rowOf(f, 11)), QString("WEB"));
        QVERIFY(!presenter->shown.isEmpty());
        QVERIFY(presenter->last().text.startsWith("The sync decisions were not saved."));
        // Once the table takes it, OK writes the kept choices.
        choose(f, 14, "WEB");
        // Conflict 11 is not chosen a second time. It can reach the table now only if its mark
        // survived the failed write.
        f->cmdOK->click();
        QApplication::processEvents();
        QCOMPARE(decision(11), QString("WEB"));
        QCOMPARE(decision(14), QString("WEB"));
    }

    void atMostTheNewestThousand_data() { dbsupport::engineColumn(); }
    void atMostTheNewestThousand()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        dbsupport::exec("delete from TVN_CONFLICTS");
        // Makes 1005 conflicts, numbered 101 to 1105, for requests 1 to 1005. That is five more
        // than the window lists.
        dbsupport::exec("insert into TVN_CONFLICTS (syncrecno, conflict_type, wr_id) "
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1005) "
                        "select i + 100, 'WRTL', i from n");
        frmConflictRes* f = open();
        QVERIFY(f);
        QCOMPARE(f->spdResults->MaxRows(), frmConflictRes::kMaxRows);
        QCOMPARE(f->spdResults->Text(frmConflictRes::ColWR, 1), QString("1005"));
        // Row 1 is request 1005 and each row goes down by one, so row 1000 is 1005 - 999 = 6.
        // Requests 1 to 5 are the ones cut off.
        QCOMPARE(f->spdResults->Text(frmConflictRes::ColWR, 1000), QString("6"));
        f->cmdCancel->click();
        QApplication::processEvents();
        QVERIFY(!frmConflictRes::Instance());
    }

    void openComesForwardAndNeedsARequest_data() { dbsupport::engineColumn(); }
    void openComesForwardAndNeedsARequest()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedConflicts();
        dbsupport::exec("delete from wr where wr_id = 700");
        // Conflict 11 belongs to request 700, so the test puts a known record there for the Open
        // command to find.
        dbsupport::exec("insert into wr (wr_id, status, description) values (700, 'AA', 'Leak')");
        frmConflictRes* f = open();
        QVERIFY(f);
        // Counts the open request windows among all the program's forms. It is a lambda so that
        // the same count can be taken after each click.
        auto openWindows = []() {
            int n = 0;
            for (QWidget* w : modTavrin::OpenForms())
                if (qobject_cast<frmDocument*>(w))
                    ++n;
            return n;
        };
        const QPoint far(-1000, -1000);
        // Conflict 15 has no request number, so the menu appears with Open disabled.
        f->spdResults_RightClick(frmConflictRes::ColDescription, rowOf(f, 15), far);
        QVERIFY(!f->atbWR->IsEnabled("mnuOpen"));
        f->atbWR->Menu("rtcWR")->close();
        f->spdResults_RightClick(frmConflictRes::ColDescription, rowOf(f, 11), far);
        QVERIFY(f->atbWR->IsEnabled("mnuOpen"));
        // The click was on the description, yet the active cell moves to the request column of
        // that row.
        QCOMPARE(f->spdResults->ActiveCol(), int(frmConflictRes::ColWR));
        f->atbWR->Menu("rtcWR")->close();
        QVERIFY(f->atbWR->Click("mnuOpen"));
        QApplication::processEvents();
        QCOMPARE(openWindows(), 1);
        // Again from the conflict window: the open request comes forward.
        main->mdiArea->setActiveSubWindow(f->SubWindow());
        QVERIFY(f->atbWR->Click("mnuOpen"));
        QApplication::processEvents();
        QCOMPARE(openWindows(), 1);
        // The count alone would also hold if nothing happened, so the request window must be the
        // active one as well.
        QVERIFY(qobject_cast<frmDocument*>(main->ActiveChild()));
    }

    void widthsAreWrittenAtEveryClose_data() { dbsupport::engineColumn(); }
    void widthsAreWrittenAtEveryClose()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedConflicts();
        const QString key = gsRegKey + "\\Forms\\ConflictRes";
        // A stored 0 counts as no width at all. Without this line a width left by an earlier run
        // would decide the first check.
        modRegfunctions::SetRegValue(key, "C4", "0");   // no stored width: the default
        frmConflictRes* f = open();
        QVERIFY(f);
        QCOMPARE(f->spdResults->ColWidth(4), 42.0);
        f->spdResults->SetColWidth(4, 30);
        // Leaving by Cancel discards decisions but still stores the widths.
        f->cmdCancel->click();
        QApplication::processEvents();
        QCOMPARE(modRegfunctions::GetRegValue(key, "c4", QString()).toString(), QString("30"));
        // Column 0 was not touched by the test, yet its width is written too, so the close stores
        // more than the changed column.
        QCOMPARE(modRegfunctions::GetRegValue(key, "c0", QString()).toString(), QString("5"));
        f = open();
        QCOMPARE(f->spdResults->ColWidth(4), 30.0);
    }

    // In each row the written code equals the stored one. Showing a decision and writing it back
    // unedited must not alter it, whether the code is translated, kept as is, unknown or empty.
    void codeMapping_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("AFM") << "AFM" << "TAVRIN" << "AFM";
        QTest::newRow("HLD") << "HLD" << "HOLD" << "HLD";
        QTest::newRow("WEB") << "WEB" << "WEB" << "WEB";
        QTest::newRow("null") << "" << "" << "";
        QTest::newRow("other code") << "ZZ" << "ZZ" << "ZZ";
    }
    void codeMapping()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, written);
        QCOMPARE(frmConflictRes::DecisionShown(stored), shown);
        // The code is derived from the shown text, not from the stored one, because the shown text
        // is what the grid holds when OK is clicked.
        QCOMPARE(frmConflictRes::DecisionCode(shown), written);
    }
};

// The moc file included below is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestDbConflicts)
#include "tst_db_conflicts.moc"

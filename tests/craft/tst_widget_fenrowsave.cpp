// The craftsperson's work list saving while a planner writes to the same
// rows through a connection of their own (the engine's command-line client),
// on both engines: a refused save writes nothing of its pass, the lines'
// hours and amounts are checked as the request rows are, a line another
// user deleted is told, a save asked for while one is going does nothing,
// and the list's keys (Escape, Ctrl+End).
#include "tests/craft/FenrowFixture.h"
#include "tests/support/ProgramTest.h"

#include <QScrollBar>
#include <QtTest>

using namespace fenrowtest;

namespace {

const QString kWhatNext = "None of your changes were saved. Saving again writes them over the other user's values.";

// The grid and its mark column of a kind of line.
struct LineGrid {
    SpreadGrid* grid;
    int markCol;
};

LineGrid gridOf(frmFenrow& f, const QString& kind)
{
    if (kind == "part")
        return {f.spdParts, 8};
    if (kind == "other")
        return {f.spdOther, 12};
    return {f.spdResources, 10};
}

// Types `text` into a cell of a line as the user does: the cell changes and
// its row is marked.
void editLine(frmFenrow& f, const QString& kind, int col, int row, const QString& text)
{
    const LineGrid g = gridOf(f, kind);
    g.grid->SetText(col, row, text);
    if (kind == "part")
        f.SetDirtyParts(row);
    else if (kind == "other")
        f.SetDirtyOther(row);
    else
        f.spdResources_Change(row);
}

} // namespace

class tst_widget_fenrowsave : public ProgramTest {
    Q_OBJECT

private slots:
    // The craftsperson changes labour hours and the status of request 10;
    // the planner changes one of them meanwhile. Close writes nothing of the
    // pass, keeps every mark and says what happens next; saving again writes
    // both and re-costs the request. Without this the hours went in while
    // the status was refused (or the other way round) and the request's
    // costs no longer matched its hours.
    void refusedSaveWritesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("other");   // the planner's statement
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("first");   // status|JB's hours|JB's cost|labour cost|flag
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": status there"))
                << e << "update WR set status = 'A' where wr_id = 10"
                << "Request 10 was changed by another user after you opened it." << "A|1|0|0|-";
            QTest::newRow(qPrintable(e + ": hours there"))
                << e << "update WRCF set hours_straight = 3 where wr_id = 10 and cf_id = 'JB'"
                << "The resource on row 1 was changed by another user after you opened it." << "I|3|0|0|-";
        }
    }
    void refusedSaveWritesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, other);
        QFETCH(QString, told);
        QFETCH(QString, first);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        MailCapture mail;
        auto f = window();
        const int r10 = rowOf(*f, "10");
        f->SelectRequest(r10);
        editLine(*f, "labor", 4, 1, "5");
        f->ChooseStatus("Com");
        exec(other);
        const QString state = "select w.status, c.hours_straight, c.cost_total, coalesce(w.cost_labor, 0), "
                              "coalesce(w.tvn_instance, '-') from WR w, WRCF c where w.wr_id = 10 and c.wr_id = 10 "
                              "and c.cf_id = 'JB'";
        f->cmdOK->click();
        QVERIFY(f->isVisible());
        QCOMPARE(value(state), first);
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().startsWith(told), qPrintable(boxes.texts().first()));
        QVERIFY2(boxes.texts().first().contains(kWhatNext), qPrintable(boxes.texts().first()));
        QCOMPARE(f->CellText(r10, frmFenrow::colChanged), QString("U"));
        QCOMPARE(f->spdResources->Text(10, 1), QString("U"));
        QVERIFY(mail.sent.isEmpty());
        boxes.clear();
        f->cmdOK->click();
        QVERIFY2(!f->isVisible(), qPrintable(boxes.texts().join('\n')));
        // JB 5 h at 10, KC 2 h at 30.
        QCOMPARE(value(state), QString("Com|5|50|110|-"));
        QCOMPARE(mail.sent.size(), 1);
    }

    // Both users change one line: the later save is told and writes
    // nothing; saving again writes over the planner's value. A field only
    // the planner changed stays as the planner wrote it. Without the check
    // the later save won without a word, and wrote back every field it had
    // read.
    void linesOfAnotherUser_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");    // the line the craftsperson edits
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");         // 0: the notes box
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other");   // the planner's statement
        QTest::addColumn<QString>("told");    // empty: the save goes through
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("first");   // JB's hours|JB's notes|tool straight|tool over|trade|actual|rate
        QTest::addColumn<QString>("second");
        const QString resource = "The resource on row %1 was changed by another user after you opened it.";
        const QString cost = "The other cost on row 1 was changed by another user after you opened it.";
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": labour hours both"))
                << e << "labor" << 1 << 4 << "4" << "update WRCF set hours_straight = 3 where wr_id = 10 and cf_id = 'JB'"
                << resource.arg(1) << "Straight" << "3|first note|1|0|1|1|3" << "4|first note|1|0|1|1|3";
            QTest::newRow(qPrintable(e + ": hours here, notes there"))
                << e << "labor" << 1 << 4 << "4" << "update WRCF set comments = 'planner' where wr_id = 10 and cf_id = 'JB'"
                << "" << "" << "4|planner|1|0|1|1|3" << "4|planner|1|0|1|1|3";
            QTest::newRow(qPrintable(e + ": notes both"))
                << e << "labor" << 1 << 0 << "mine" << "update WRCF set comments = 'planner' where wr_id = 10 and cf_id = 'JB'"
                << resource.arg(1) << "Craftsperson Notes" << "1|planner|1|0|1|1|3" << "1|mine|1|0|1|1|3";
            // The hours of a line go together: their total is their sum.
            QTest::newRow(qPrintable(e + ": tool straight here, overtime there"))
                << e << "tool" << 3 << 4 << "2" << "update WRTL set hours_over = 1 where wr_id = 10"
                << resource.arg(3) << "Overtime" << "1|first note|1|1|1|1|3" << "1|first note|2|0|1|1|3";
            QTest::newRow(qPrintable(e + ": trade hours both"))
                << e << "trade" << 4 << 4 << "2" << "update WRTR set hours_straight = 5 where wr_id = 10"
                << resource.arg(4) << "Straight" << "1|first note|1|0|5|1|3" << "1|first note|1|0|2|1|3";
            QTest::newRow(qPrintable(e + ": other actual both"))
                << e << "other" << 1 << 5 << "5" << "update TVN_WRPT set qty_actual = 7 where tvn_type = 'NI'" << cost
                << "Actual" << "1|first note|1|0|1|7|3" << "1|first note|1|0|1|5|3";
            QTest::newRow(qPrintable(e + ": other actual here, rate there"))
                << e << "other" << 1 << 5 << "5" << "update TVN_WRPT set rate = 4 where tvn_type = 'NI'" << "" << ""
                << "1|first note|1|0|1|5|4" << "1|first note|1|0|1|5|4";
        }
    }
    void linesOfAnotherUser()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(QString, other);
        QFETCH(QString, told);
        QFETCH(QString, field);
        QFETCH(QString, first);
        QFETCH(QString, second);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        auto f = window();
        f->SelectRequest(rowOf(*f, "10"));
        if (col == 0)
            f->fpmNotes->setPlainText(text);
        else
            editLine(*f, kind, col, row, text);
        exec(other);
        const QString state = "select c.hours_straight, c.comments, l.hours_straight, l.hours_over, t.hours_straight, "
                              "o.qty_actual, o.rate from WRCF c, WRTL l, WRTR t, TVN_WRPT o where c.wr_id = 10 and "
                              "c.cf_id = 'JB' and l.wr_id = 10 and t.wr_id = 10 and o.wr_id = 10 and o.tvn_type = 'NI'";
        checkSaveAgainstOther(*f, boxes, {state, first, second, told, "Changed: " + field}, [&] {
            const LineGrid g = gridOf(*f, kind);
            QCOMPARE(g.grid->Text(g.markCol, row), QString("U"));
        });
    }

    // The save's own re-costing of an other line (rate x actual) is no
    // other user's change: a cost typed after it is saved without a word.
    void ownRecostIsNoConflict_data() { dbsupport::engineColumn(); }
    void ownRecostIsNoConflict()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        auto f = window();
        f->SelectRequest(rowOf(*f, "10"));
        QVERIFY(f->SaveAll());
        QCOMPARE(value("select cost_actual from TVN_WRPT where tvn_type = 'NI'"), QString("3"));
        editLine(*f, "other", 8, 1, "9");
        QVERIFY2(f->SaveAll(), qPrintable(boxes.texts().join('\n')));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    }

    // A line another user deleted meanwhile is refused with a word: before,
    // its update changed nothing while the save reported success and cleared
    // the mark. A part line whose only change is its location (multi-location
    // mode) is checked too. Once told, the line leaves its grid, and the
    // move to another request stores the user's other change (the second
    // craftsperson's hours): before, the gone line kept its mark and refused
    // every later save, Refresh and move to another request.
    void goneLineIsTold_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("told");
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": labour")) << e << "labor" << 1 << 4
                                                      << "delete from WRCF where wr_id = 10 and cf_id = 'JB'"
                                                      << "The resource on row 1 no longer exists.";
            QTest::newRow(qPrintable(e + ": tool")) << e << "tool" << 3 << 4 << "delete from WRTL where wr_id = 10"
                                                    << "The resource on row 3 no longer exists.";
            QTest::newRow(qPrintable(e + ": trade")) << e << "trade" << 4 << 5 << "delete from WRTR where wr_id = 10"
                                                     << "The resource on row 4 no longer exists.";
            QTest::newRow(qPrintable(e + ": tool type")) << e << "t-type" << 5 << 4 << "delete from WRTT where wr_id = 10"
                                                         << "The resource on row 5 no longer exists.";
            QTest::newRow(qPrintable(e + ": other cost"))
                << e << "other" << 1 << 7 << "delete from TVN_WRPT where tvn_type = 'NI'"
                << "The other cost on row 1 no longer exists.";
            QTest::newRow(qPrintable(e + ": part location"))
                << e << "part" << 1 << 2 << "delete from TVN_WRPT where tvn_type = 'M'"
                << "The part on row 1 no longer exists.";
        }
    }
    void goneLineIsTold()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, remove);
        QFETCH(QString, told);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        exec("insert into WRTT (wr_id, tool_type, hours_straight) values (10, 'TT1', 1)");
        if (kind == "part") {
            gsOptPartsMode = QStringLiteral("M");
            exec("insert into TVN_WRPT (wr_id, tvn_type, part_id, loc_id, date_assigned, time_assigned, qty_picked, "
                 "qty_actual) values (10, 'M', 'P1', 'A', '2024-03-05', '08:15:00', 1, 1)");
        }
        auto f = window();
        f->SelectRequest(rowOf(*f, "10"));
        QCOMPARE(f->iResourceRows, 5);
        editLine(*f, kind, col, row, kind == "part" ? "B" : "2");
        editLine(*f, "labor", 4, 2, "3");   // KC's hours
        exec(remove);
        const LineGrid g = gridOf(*f, kind);
        const int rows = g.grid->MaxRows();
        QVERIFY(!f->SaveAll());
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().startsWith(told), qPrintable(boxes.texts().first()));
        QCOMPARE(g.grid->MaxRows(), rows - 1);
        const int kc = kind == "labor" ? 1 : 2;
        QCOMPARE(f->spdResources->Text(2, kc), QString("KC"));
        QCOMPARE(f->spdResources->Text(10, kc), QString("U"));
        QCOMPARE(f->lCurrentWR, 10);
        // The move to another request writes the lines on show as a save does.
        boxes.clear();
        QVERIFY2(f->SelectRequest(rowOf(*f, "14")), qPrintable(boxes.texts().join('\n')));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(value("select hours_straight from WRCF where wr_id = 10 and cf_id = 'KC'"), QString("3"));
        QCOMPARE(f->lCurrentWR, 14);
    }

    // Escape closes the list as Close does, after its save; a save that does
    // not go through keeps it open. Before, Escape did nothing.
    void escapeSavesAndCloses_data() { dbsupport::engineColumn(); }
    void escapeSavesAndCloses()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        auto f = window();
        f->SelectRequest(rowOf(*f, "10"));
        editLine(*f, "labor", 4, 1, "4");
        exec("update WRCF set hours_straight = 3 where wr_id = 10 and cf_id = 'JB'");
        QTest::keyClick(f->spdResults, Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QCOMPARE(boxes.texts().size(), 1);
        QTest::keyClick(f->spdResults, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QCOMPARE(value("select hours_straight, cost_total from WRCF where wr_id = 10 and cf_id = 'JB'"), QString("4|40"));
    }

    // Close, Escape, Refresh or another request clicked while Close's save
    // re-costs (it yields to the message loop) does nothing: the window stays
    // open on the same request until the save going ends, and then closes
    // as the first Close asked. Without the mend a second Close made SaveAll
    // report success at once and closed the window mid-save, and a move to
    // another request wrote and loaded inside the re-costing.
    void saveAskedDuringASave_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("click");
        for (const QString& e : dbsupport::engines())
            for (const char* click : {"Close", "Escape", "Refresh", "another request"})
                QTest::newRow(qPrintable(e + ": " + click)) << e << QString(click);
    }
    void saveAskedDuringASave()
    {
        QFETCH(QString, engine);
        QFETCH(QString, click);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        auto f = window();
        f->SelectRequest(rowOf(*f, "10"));
        editLine(*f, "labor", 4, 1, "4");
        QStringList during;   // mid-save, after the click
        QTimer::singleShot(0, f.get(), [&] {
            if (click == "Close")
                f->cmdOK->click();
            else if (click == "Escape")
                QTest::keyClick(f->spdResults, Qt::Key_Escape);
            else if (click == "Refresh")
                f->cmdRefresh->click();
            else
                f->SelectRequest(rowOf(*f, "14"));
            during << (f->bSaving ? "saving" : "not saving") << (f->isVisible() ? "open" : "closed")
                   << QString::number(f->lCurrentWR) << f->spdResources->Text(4, 1);
        });
        // The re-costing goes row by row here (its set-shaped statements
        // refused), the form that yields to the message loop between requests.
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.contains(QLatin1String("UC:RUN")) ? QStringLiteral("update no_such_table set x = 1") : sql;
        });
        f->cmdOK->click();
        clsDB::SetStatementFilter(nullptr);
        QCOMPARE(during, (QStringList{"saving", "open", "10", "4.00"}));
        QVERIFY2(!f->isVisible(), qPrintable(boxes.texts().join('\n')));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(value("select c.hours_straight, c.cost_total, coalesce(w.tvn_instance, '-') from WRCF c, WR w where "
                       "c.wr_id = 10 and c.cf_id = 'JB' and w.wr_id = 10"),
                 QString("4|40|-"));
    }

    // Ctrl+End goes to the last request and loads it, with the ID column in
    // view. Before, it went to the last column and scrolled the IDs away.
    void ctrlEndKeepsTheIds()
    {
        if (!open("SQLITE"))
            return;
        ScriptedPresenter boxes;
        auto f = window();
        QVERIFY(f->spdResults->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(f->spdResults->ActiveRow(), 1);
        QTest::keyClick(f->spdResults, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f->spdResults->ActiveRow(), f->iListRows);
        QCOMPARE(f->spdResults->ActiveCol(), 1);
        QCOMPARE(f->lCurrentWR, 10);
        QCOMPARE(f->spdResults->horizontalScrollBar()->value(), 0);
        QVERIFY(boxes.texts().isEmpty());
    }
};

QTEST_MAIN(tst_widget_fenrowsave)
#include "tst_widget_fenrowsave.moc"

// The craftsperson's work list offscreen on a small fixture database, on
// both engines: the list and the request load, notes and marks, Close with
// its re-costing, the close box, a planner's change made meanwhile, the
// status notice after the save, the completion level and the popup.
#include "tests/craft/FenrowFixture.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/PastedText.h"

#include <QHeaderView>
#include <QtTest>

using namespace fenrowtest;

class tst_widget_fenrow : public ProgramTest {
    Q_OBJECT

private slots:
    // Widths dragged and the Expand box come back at the next opening; a
    // stored width of 0 gives the default.
    void settingsSurvive()
    {
        if (!open("SQLITE"))
            return;
        ScriptedPresenter boxes;
        {
            auto f = window();
            QCOMPARE(f->spdResults->ColWidth(4), 7.5);
            f->spdResults->SetColWidth(4, 30);
            f->chkExpandDesc->setChecked(false);
            f->close();
        }
        modRegfunctions::SetRegValue(gsRegKey + "\\Forms\\FNRW", "c6", "0");
        auto f = window();
        QCOMPARE(f->spdResults->ColWidth(4), 30.0);
        QCOMPARE(f->spdResults->ColWidth(6), 20.0);
        QVERIFY(!f->chkExpandDesc->isChecked());
    }

    // A craftsperson without requests: the red label, one box, the work area
    // off; a Refresh that finds a request turns it on again.
    void emptyList()
    {
        if (!open("SQLITE"))
            return;
        ScriptedPresenter boxes;
        exec("insert into CF (cf_id, name) values ('NEW', 'New Person')");
        auto f = std::make_unique<frmFenrow>();
        f->sCFID = QStringLiteral("NEW");
        f->show();
        QTRY_VERIFY(!f->bFirstActivate);
        QCOMPARE(f->lblMsg->text(), QString("No Work Requests/Orders for New Person"));
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(!f->SSActiveTabs1->isEnabled());
        QVERIFY(f->SaveAll());   // writes nothing
        exec("insert into WRCF (wr_id, cf_id, date_assigned, time_assigned) values (14, 'NEW', '2024-03-05', '10:00:00')");
        f->cmdRefresh->click();
        QCOMPARE(f->iListRows, 1);
        QVERIFY(f->lblMsg->text().isEmpty());
        QVERIFY(f->SSActiveTabs1->isEnabled());
        QVERIFY(f->spdResults->isEnabled());
    }

    void listAndRequest_data() { dbsupport::engineColumn(); }
    void listAndRequest()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        exec("update WR set description = 'The ceiling light over the east stairs flickers and then goes out' "
             "where wr_id = 12");
        modRegfunctions::SetRegValue(gsRegKey + "\\Defaults", "FNRW-Expand", "1");
        auto f = window();
        QCOMPARE(f->windowTitle(), QString("Requests for Craftsperson: Jo O'Brien"));
        // Expanded, the long description's row has grown to it when the list
        // shows; the short one keeps the standard height.
        QVERIFY(f->chkExpandDesc->isChecked());
        const int standard = f->spdResults->verticalHeader()->defaultSectionSize();
        QVERIFY(f->spdResults->RowHeight(rowOf(*f, "12")) > standard);
        QCOMPARE(f->spdResults->RowHeight(rowOf(*f, "10")), standard);
        QStringList ids;
        for (int r = 1; r <= f->iListRows; ++r)
            ids << f->CellText(r, frmFenrow::colID);
        QCOMPARE(ids, (QStringList{"WR-14", "WR-12", "WR-10"}));
        const int r10 = rowOf(*f, "10");
        QCOMPARE(f->CellText(r10, frmFenrow::colDate), QString("03/01/2024"));
        QCOMPARE(f->CellText(r10, frmFenrow::colLocationIds), QString("HQ--"));
        // A completion without a time shows midnight.
        QCOMPARE(f->CellText(rowOf(*f, "12"), frmFenrow::colCompleteDate),
                 kToday.addDays(-14).toString("MM/dd/yy") + " 00:00:00");

        QVERIFY(f->SelectRequest(r10));
        QCOMPARE(f->lCurrentWR, 10);
        QStringList types;
        for (int r = 1; r <= f->iResourceRows; ++r)
            types << f->spdResources->Text(1, r) + ":" + f->spdResources->Text(2, r);
        QCOMPARE(types, (QStringList{"LABOR:JB", "LABOR:KC", "TOOL:T1", "TRADE:ELEC"}));
        QCOMPARE(f->fpmNotes->toPlainText(), QString("first note"));
        QCOMPARE(f->lblCFnotes->text(), QString("Craftsperson Notes: JB"));
        QVERIFY(f->spdResources->Locked(6, 3));   // no double time on a tool
        QCOMPARE(f->iPartRows, 1);
        QCOMPARE(f->spdParts->Text(3, 1), QString("3.00"));
        QVERIFY(f->spdParts->ColHidden(2));
        QCOMPARE(f->spdOther->Text(2, 1), QString("Services"));
        QVERIFY(boxes.texts().isEmpty());
    }

    // By location the part lines come from TVN_WRPT with their location and
    // line id, in every mode but "S": in "X" the location stayed empty, so
    // its click could not pick one and the save wrote the line without it.
    void partLinesByLocation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("mode");
        for (const QString& e : dbsupport::engines())
            for (const char* m : {"M", "X"})
                QTest::addRow("%s mode %s", qPrintable(e), m) << e << m;
    }
    void partLinesByLocation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, mode);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        exec("insert into TVN_WRPT (wr_id, tvn_type, part_id, loc_id, date_assigned, time_assigned, qty_picked, "
             "qty_actual) values (10, 'M', 'P1', 'VAN-01', '2024-03-05', '08:15:00', 1, 1)");
        const QString line = value("select wrpt_id from TVN_WRPT where part_id = 'P1'");
        gsOptPartsMode = mode;
        auto f = window();
        QVERIFY(f->SelectRequest(rowOf(*f, "10")));
        QCOMPARE(f->iPartRows, 1);
        QVERIFY(!f->spdParts->ColHidden(2));
        QCOMPARE(f->spdParts->Text(2, 1), QString("VAN-01"));
        QCOMPARE(f->spdParts->Text(11, 1), line);
        QVERIFY(boxes.texts().isEmpty());
    }

    // Notes go to the labour row whose notes are on show; an hours change
    // marks and totals its row; Close writes and re-costs; the close box
    // writes nothing.
    void editAndClose_data() { dbsupport::engineColumn(); }
    void editAndClose()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        {
            auto f = window();
            f->SelectRequest(rowOf(*f, "10"));
            f->spdResources->SetText(4, 2, "3");
            f->spdResources_Change(2);
            QCOMPARE(f->spdResources->Text(7, 2), QString("3.00"));
            QCOMPARE(f->spdResources->Text(10, 2), QString("U"));
            // Without the mend the KC row took JB's notes from the box.
            QCOMPARE(f->asNotes.value(1), QString("second note"));
            f->fpmNotes->setPlainText("JB's note");
            QCOMPARE(f->spdResources->Text(10, 1), QString("U"));
            // Reaching the KC row by keyboard shows its notes.
            bool cancel = false;
            Q_EMIT f->spdResources->LeaveCell(4, 1, 4, 2, cancel);
            QCOMPARE(f->fpmNotes->toPlainText(), QString("second note"));
            QCOMPARE(f->lblCFnotes->text(), QString("Craftsperson Notes: KC"));
            f->cmdOK->click();
            QVERIFY(!f->isVisible());
        }
        QCOMPARE(value("select comments from WRCF where wr_id = 10 and cf_id = 'JB'"), QString("JB's note"));
        QCOMPARE(value("select comments, hours_straight, hours_total, cost_total from WRCF where wr_id = 10 and cf_id = 'KC'"),
                 QString("second note|3|3|90"));
        QCOMPARE(value("select coalesce(tvn_instance, 'null'), cost_labor, status from WR where wr_id = 10"),
                 QString("null|100|I"));
        QCOMPARE(value("select tvn_syncflag from WRTL where wr_id = 10"), QString("I"));
        QVERIFY(boxes.texts().isEmpty());

        {
            auto f = window();
            f->SelectRequest(rowOf(*f, "10"));
            f->spdResources->SetText(4, 1, "7");
            f->spdResources_Change(1);
            f->close();   // the close box
        }
        QCOMPARE(value("select hours_straight from WRCF where wr_id = 10 and cf_id = 'JB'"), QString("1"));
    }

    // A NUL pasted into the work list: a field kept it, and the notes were
    // stored cut at the NUL on PostgreSQL (SQLite refused the statement).
    // Now no field keeps it, nothing ends, and the notes are stored whole.
    void pastedNulNeitherEndsNorStays_data() { dbsupport::engineColumn(); }
    void pastedNulNeitherEndsNorStays()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        EndProgramTrap trap;
        ModalAnswers closeLookups;   // any lookup a leave opens is closed
        {
            auto f = window();
            f->SelectRequest(rowOf(*f, "10"));
            QCOMPARE(pasteIntoEveryLine(f.get(), textWithNul()), QStringList());
            f->fpmNotes->setPlainText("JB's");
            pasteInto(f->fpmNotes, " note" + QString(QChar(0)) + " kept");
            f->cmdOK->click();
            QVERIFY(!f->isVisible());
        }
        QCOMPARE(value("select comments from WRCF where wr_id = 10 and cf_id = 'JB'"), QString("JB's note kept"));
    }

    // Without keeping the mark a failed write was dropped by the next save.
    void failedWriteStaysMarked_data() { dbsupport::engineColumn(); }
    void failedWriteStaysMarked()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        auto f = window();
        f->SelectRequest(rowOf(*f, "10"));
        f->spdResources->SetText(4, 1, "4");
        f->spdResources_Change(1);
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith(QLatin1String("update WRCF set tvn_syncflag")) ? QStringLiteral("update no_such_table set x = 1")
                                                                                 : sql;
        });
        QVERIFY(!f->SaveAll());
        QVERIFY(!boxes.texts().isEmpty());
        QCOMPARE(f->spdResources->Text(10, 1), QString("U"));
        QCOMPARE(value("select hours_straight from WRCF where wr_id = 10 and cf_id = 'JB'"), QString("1"));
        // Moving to another request keeps the one whose lines could not be written.
        QVERIFY(!f->SelectRequest(rowOf(*f, "14")));
        QCOMPARE(f->lCurrentWR, 10);
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(f->SaveAll());
        QCOMPARE(f->spdResources->Text(10, 1), QString());
        QCOMPARE(value("select hours_straight, cost_total from WRCF where wr_id = 10 and cf_id = 'JB'"), QString("4|40"));
    }

    // The marked lines of a request are stored together: one that fails
    // leaves the others unwritten and marked. Without the transaction the
    // part line was stored and unmarked while the save reported a failure.
    void failedLineKeepsTheOthers_data() { dbsupport::engineColumn(); }
    void failedLineKeepsTheOthers()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        auto f = window();
        f->SelectRequest(rowOf(*f, "10"));
        f->spdParts->SetText(4, 1, "5");
        f->SetDirtyParts(1);
        f->spdResources->SetText(4, 1, "4");
        f->spdResources_Change(1);
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith(QLatin1String("update WRCF set tvn_syncflag")) ? QStringLiteral("update no_such_table set x = 1")
                                                                                 : sql;
        });
        QVERIFY(!f->SaveResourceRows());
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(!boxes.texts().isEmpty());
        QCOMPARE(f->spdParts->Text(8, 1), QString("U"));
        QCOMPARE(f->spdResources->Text(10, 1), QString("U"));
        QCOMPARE(value("select qty_picked from WRPT where wr_id = 10 and part_id = 'P1'"), QString("1"));
        QVERIFY(f->SaveResourceRows());
        QCOMPARE(f->spdParts->Text(8, 1), QString());
        QCOMPARE(f->spdResources->Text(10, 1), QString());
        QCOMPARE(value("select qty_picked from WRPT where wr_id = 10 and part_id = 'P1'"), QString("5"));
        QCOMPARE(value("select hours_straight from WRCF where wr_id = 10 and cf_id = 'JB'"), QString("4"));
    }

    // A planner changes a request's status while the craftsperson has it open:
    // the craftsperson's save re-costs it and leaves the status alone.
    void plannersChangeSurvives_data() { dbsupport::engineColumn(); }
    void plannersChangeSurvives()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        auto f = window();
        QCOMPARE(f->lCurrentWR, 14);
        exec("update WR set status = 'A', completed_by = 'BOSS' where wr_id = 14");
        QVERIFY(f->SaveAll());
        QCOMPARE(value("select status, completed_by, coalesce(tvn_instance, 'null'), cost_labor from WR where wr_id = 14"),
                 QString("A|BOSS|null|10"));
    }

    // A planner changes request 10 through a connection of their own while the
    // craftsperson has the list open. A field both changed stops the whole
    // save: nothing of it is written, the user is told which fields, the
    // marks stay, and saving again writes over the planner's value. A field
    // only the planner changed stays as the planner wrote it.
    void anotherUsersChange_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("edit");     // what the craftsperson changes
        QTest::addColumn<QString>("other");    // the planner's statement
        QTest::addColumn<QString>("told");     // the box's text; empty when the save goes through
        QTest::addColumn<QString>("field");    // a field the box names
        QTest::addColumn<QString>("first");    // status|completed by|picked|actual|JB's hours|14's status
        QTest::addColumn<QString>("second");   // after saving again
        const QString request = "Request 10 was changed by another user after you opened it.";
        const QString part = "The part on row 1 was changed by another user after you opened it.";
        for (const QString& e : dbsupport::engines()) {
            // Without the check the planner's status was overwritten without a word.
            QTest::newRow(qPrintable(e + ": both change the status"))
                << e << "status" << "update WR set status = 'A' where wr_id = 10" << request << "status"
                << "A|-|1|1|1|R" << "Com|-|1|1|1|Com";
            QTest::newRow(qPrintable(e + ": both change completed-by"))
                << e << "completedBy" << "update WR set completed_by = 'BOSS' where wr_id = 10" << request
                << "completed" << "I|BOSS|1|1|1|R" << "I|JB|1|1|1|R";
            QTest::newRow(qPrintable(e + ": status here, actual quantity there"))
                << e << "status" << "update WRPT set qty_actual = 7 where wr_id = 10" << "" << ""
                << "Com|-|1|7|1|Com" << "Com|-|1|7|1|Com";
            // Without the check the planner's quantity was overwritten without a word.
            QTest::newRow(qPrintable(e + ": both change the picked quantity"))
                << e << "picked" << "update WRPT set qty_picked = 3 where wr_id = 10" << part << "picked"
                << "I|-|3|1|1|R" << "I|-|5|1|4|R";
            // Without writing only the changed quantity the planner's actual went back to 1.
            QTest::newRow(qPrintable(e + ": picked here, actual there"))
                << e << "picked" << "update WRPT set qty_actual = 7 where wr_id = 10" << "" << ""
                << "I|-|5|7|4|R" << "I|-|5|7|4|R";
        }
    }
    void anotherUsersChange()
    {
        QFETCH(QString, engine);
        QFETCH(QString, edit);
        QFETCH(QString, other);
        QFETCH(QString, told);
        QFETCH(QString, field);
        QFETCH(QString, first);
        QFETCH(QString, second);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        MailCapture mail;
        auto f = window();
        const int r10 = rowOf(*f, "10");
        if (edit == "status") {
            f->SelectRequest(rowOf(*f, "14"));
            f->ChooseStatus("Com");
            f->SelectRequest(r10);
            f->ChooseStatus("Com");
        } else if (edit == "completedBy") {
            f->SelectRequest(r10);
            f->spdResults->SetText(frmFenrow::colCompletedBy, r10, "JB");
            f->SaveRow(r10);
        } else {
            f->SelectRequest(r10);
            f->spdParts->SetText(4, 1, "5");
            f->SetDirtyParts(1);
            f->spdResources->SetText(4, 1, "4");
            f->spdResources_Change(1);
        }
        exec(other);
        const QString state = "select w.status, coalesce(w.completed_by, '-'), p.qty_picked, p.qty_actual, "
                              "c.hours_straight, (select status from WR where wr_id = 14) from WR w, WRPT p, WRCF c "
                              "where w.wr_id = 10 and p.wr_id = 10 and c.wr_id = 10 and c.cf_id = 'JB'";
        checkSaveAgainstOther(*f, boxes, {state, first, second, told, field, Qt::CaseInsensitive}, [&] {
            if (edit == "picked") {
                QCOMPARE(f->spdParts->Text(8, 1), QString("U"));
                QCOMPARE(f->spdResources->Text(10, 1), QString("U"));
            } else {
                QCOMPARE(f->CellText(r10, frmFenrow::colChanged), QString("U"));
            }
        });
    }

    // A request or part line another user closed out or deleted meanwhile is
    // refused with a word: before, the update changed nothing, the mark went
    // and the notice was sent as if it were stored. Once told, the row leaves
    // the list (the request that takes its place is shown) or its grid, and
    // the next save stores the user's other change (request 14's status):
    // before, the gone row kept its mark and refused every later save.
    void goneRowIsTold_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("gone");
        for (const QString& e : dbsupport::engines())
            for (const char* gone : {"request", "request not on show", "part line"})
                QTest::newRow(qPrintable(e + ": " + gone)) << e << QString(gone);
    }
    void goneRowIsTold()
    {
        QFETCH(QString, engine);
        QFETCH(QString, gone);
        const bool part = gone == "part line";
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        MailCapture mail;
        auto f = window();
        f->SelectRequest(rowOf(*f, "14"));
        f->ChooseStatus("Com");
        const int r10 = rowOf(*f, "10");
        f->SelectRequest(r10);
        if (part) {
            f->spdParts->SetText(4, 1, "5");
            f->SetDirtyParts(1);
        } else {
            f->ChooseStatus("Com");
        }
        if (gone == "request not on show")
            f->SelectRequest(rowOf(*f, "12"));
        exec(part ? "delete from WRPT where wr_id = 10" : "delete from WR where wr_id = 10");
        const int listed = f->iListRows;
        QVERIFY(!f->SaveAll());
        QCOMPARE(boxes.texts().size(), 1);
        const QString told = part ? "The part on row 1 no longer exists." : "Request 10 no longer exists.";
        QVERIFY2(boxes.texts().first().startsWith(told), qPrintable(boxes.texts().first()));
        QVERIFY(mail.sent.isEmpty());
        QCOMPARE(value(part ? "select count(*) from WRPT where wr_id = 10" : "select count(*) from WR where wr_id = 10"),
                 QString("0"));
        QCOMPARE(value("select status from WR where wr_id = 14"), QString("R"));
        if (part) {
            QCOMPARE(f->iPartRows, 0);
            QCOMPARE(f->spdParts->MaxRows(), 0);
            QCOMPARE(f->lCurrentWR, 10);
        } else {
            QCOMPARE(rowOf(*f, "10"), 0);
            QCOMPARE(f->iListRows, listed - 1);
            // Request 12 took its place, or stayed on show, with its own lines.
            QCOMPARE(f->lCurrentWR, 12);
            QCOMPARE(f->CellText(f->CurrentRow(), frmFenrow::colID), QString("WR-12"));
            QCOMPARE(f->spdResults->ActiveRow(), f->CurrentRow());
            QCOMPARE(f->iResourceRows, 2);
        }
        boxes.clear();
        QVERIFY2(f->SaveAll(), qPrintable(boxes.texts().join('\n')));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(value("select status from WR where wr_id = 14"), QString("Com"));
        QCOMPARE(f->CellText(rowOf(*f, "14"), frmFenrow::colChanged), QString());
        QCOMPARE(mail.sent.size(), 1);   // 14's notice, once it is stored
    }

    // The one request of the list deleted meanwhile: once told, the list is
    // empty as after a load that found nothing, and Close closes.
    void lastRequestGone_data() { dbsupport::engineColumn(); }
    void lastRequestGone()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        exec("delete from WRCF where wr_id in (12, 14)");
        ScriptedPresenter boxes;
        auto f = window();
        QCOMPARE(f->iListRows, 1);
        f->ChooseStatus("Com");
        exec("delete from WR where wr_id = 10");
        f->cmdOK->click();
        QVERIFY(f->isVisible());
        QCOMPARE(boxes.texts().size(), 1);
        QCOMPARE(f->iListRows, 0);
        QCOMPARE(f->spdResults->MaxRows(), 0);
        QCOMPARE(f->iResourceRows, 0);
        QVERIFY(f->bListEmpty);
        QVERIFY(f->lblMsg->text().startsWith("No Work Requests/Orders for "));
        QVERIFY(!f->cmdAdd[1]->isEnabled());
        f->cmdOK->click();
        QVERIFY(!f->isVisible());
        QCOMPARE(boxes.texts().size(), 1);
    }

    // The notice goes once the request is stored, with the old status code;
    // the same status chosen again sends nothing.
    void statusNotice_data() { dbsupport::engineColumn(); }
    void statusNotice()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        MailCapture mail;
        auto f = window();
        f->SelectRequest(rowOf(*f, "10"));
        CodeFieldEditors::SetLookupShow([](frmLookup& dlg) {
            QCOMPARE(dlg.sWhereExt, QString("tvn_level <= 9"));
            dlg.sReturn = QStringLiteral("Com");
            dlg.bCancel = false;
        });
        f->fptStatus_Lookup();
        CodeFieldEditors::SetLookupShow({});
        QCOMPARE(f->CellText(rowOf(*f, "10"), frmFenrow::colStatusCode), QString("Com"));
        QVERIFY(mail.sent.isEmpty());   // not before it is stored
        QVERIFY(f->SaveAll());
        QCOMPARE(mail.sent.size(), 1);
        QCOMPARE(mail.sent[0].oldStatus, QString("I"));
        QCOMPARE(mail.sent[0].newStatus, QString("Com"));
        QCOMPARE(mail.sent[0].subject, QString("Status of work request#: 10"));
        QCOMPARE(mail.sent[0].body, QString("Done: 10"));
        QCOMPARE(mail.sent[0].to, QString("req1@example.test"));
        QCOMPARE(value("select status from WR where wr_id = 10"), QString("Com"));

        f->ChooseStatus("Com");
        QVERIFY(f->SaveAll());
        QCOMPARE(mail.sent.size(), 1);
        f->ChooseStatus("I");
        f->close();   // the close box drops the change and its notice
        QCOMPARE(mail.sent.size(), 1);
        QCOMPARE(value("select status from WR where wr_id = 10"), QString("Com"));
    }

    // The marked request rows are stored together: one that fails leaves
    // the others unwritten, marked and unannounced. Without the transaction
    // request 14 was stored and its notice sent while the save failed.
    void failedRequestKeepsTheOthers_data() { dbsupport::engineColumn(); }
    void failedRequestKeepsTheOthers()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        MailCapture mail;
        auto f = window();
        const int r10 = rowOf(*f, "10"), r14 = rowOf(*f, "14");
        f->SelectRequest(r14);
        f->ChooseStatus("Com");
        f->SelectRequest(r10);
        f->ChooseStatus("Com");
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith(QLatin1String("update WR set")) && sql.endsWith(QLatin1String("where wr_id = 10"))
                       ? QStringLiteral("update no_such_table set x = 1")
                       : sql;
        });
        QVERIFY(!f->SaveRequestRows());
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(!boxes.texts().isEmpty());
        QCOMPARE(f->CellText(r14, frmFenrow::colChanged), QString("U"));
        QCOMPARE(f->CellText(r10, frmFenrow::colChanged), QString("U"));
        QCOMPARE(value("select status from WR where wr_id = 14"), QString("R"));
        QVERIFY(mail.sent.isEmpty());
        QVERIFY(f->SaveRequestRows());
        QCOMPARE(value("select status from WR where wr_id = 14"), QString("Com"));
        QCOMPARE(value("select status from WR where wr_id = 10"), QString("Com"));
        QCOMPARE(mail.sent.size(), 2);
    }

    void completionLevel_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("enabled");
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + " below")) << e << 4 << false;
            QTest::newRow(qPrintable(e + " at")) << e << 5 << true;
        }
    }
    void completionLevel()
    {
        QFETCH(QString, engine);
        QFETCH(int, level);
        QFETCH(bool, enabled);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        giUserLevel = qint16(level);
        auto f = window();
        QCOMPARE(f->cmdAdd[2]->isEnabled(), enabled);
        f->ShowPopup(1, QPoint(0, 0));
        QCOMPARE(f->atbWR->IsEnabled("mnuComplete"), enabled);
        QVERIFY(f->atbWR->IsEnabled("mnuPrint"));
        f->atbWR->Menu("rtcWR")->close();
    }

    void popupMail_data() { dbsupport::engineColumn(); }
    void popupMail()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        MailCapture mail;
        gsOptEmailFenrow = QStringLiteral("0");
        auto f = window();
        f->ShowPopup(rowOf(*f, "10"), QPoint(0, 0));
        f->atbWR->Menu("rtcWR")->close();
        QCOMPARE(f->lCurrentWR, 10);   // the row under the pointer
        QVERIFY(!f->atbWR->IsEnabled("mnuSendEmail"));
        gsOptEmailFenrow = QStringLiteral("1");
        f->spdResources->SetText(4, 1, "2");
        f->spdResources_Change(1);
        f->atbWR_ToolClick("mnuSendEmail");
        QCOMPARE(mail.sent.size(), 1);
        QCOMPARE(mail.sent[0].oldStatus, QString("SendGenericEmail"));
        QCOMPARE(mail.sent[0].subject, QString("Work Request: 10"));
        QVERIFY(mail.sent[0].body.isEmpty());
        // The mail command saved first.
        QCOMPARE(value("select hours_straight from WRCF where wr_id = 10 and cf_id = 'JB'"), QString("2"));
    }

};

QTEST_MAIN(tst_widget_fenrow)
#include "tst_widget_fenrow.moc"

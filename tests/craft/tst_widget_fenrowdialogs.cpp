// The add and completion dialog and the quick request entry of the
// craftsperson's work list, offscreen on its small fixture database: the OK
// messages, each insert, a failing insert, the FNRW_CF modes, the
// completion, and the quick entry's location check and statements.
#include "tests/craft/FenrowFixture.h"
#include "tests/support/ProgramTest.h"

#include <QtTest>

using namespace fenrowtest;

// Drives the dialogs the way a user would, by filling their fields and clicking their buttons,
// then compares the captured box texts, the dialog's own state and the rows read back by SQL. Each
// slot with a _data partner runs once per row of it. A test first calls open() and leaves at once
// when that returns false, then puts a ScriptedPresenter in place before anything can raise a box.
// Some tests build the dialog directly; others open it from the list window, with a ModalAnswers
// handler registered before the click that brings it up.
class tst_widget_fenrowdialogs : public ProgramTest {
    Q_OBJECT

private slots:
    // The four OK messages in their order; the dialog stays open after each.
    void addMessages_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("partsMode");
        QTest::addColumn<QString>("message");
        // Nothing is typed for this row, so the missing code is what OK meets.
        QTest::newRow("no code") << 1 << "S" << "You must enter a code for the resource type you have chosen.";
        QTest::newRow("other without type") << 3 << "S" << "You must enter a code and/or type.";
        QTest::newRow("no completion date") << 2 << "S" << "You must enter a completion date.";
        // In mode 0 the test body types the code P1, so the check on the code is passed and the
        // missing location is what stops OK.
        QTest::newRow("part without location") << 0 << "M" << "You must enter a location for the part you have chosen.";
        // Any mode but "S" keeps stock by location: the line went in without one and its debit found no stock row.
        QTest::newRow("part without location, another mode by location")
            << 0 << "X" << "You must enter a location for the part you have chosen.";
    }
    void addMessages()
    {
        QFETCH(int, mode);
        QFETCH(QString, partsMode);
        QFETCH(QString, message);
        if (!open("SQLITE"))
            return;
        ScriptedPresenter boxes;
        // Set after open() and before the dialog is built, so the dialog finds this row's mode
        // whenever it reads the option.
        gsOptPartsMode = partsMode;
        frmFenrowAddCom dlg;
        dlg.iMode = mode;
        dlg.sKey = QStringLiteral("10");
        dlg.sCFID = QStringLiteral("JB");
        dlg.show();
        if (mode == 0)
            dlg.fptCode->SetText("P1");
        if (mode == 3)
            dlg.fptOtherCode->SetText("X");
        dlg.cmdOK->click();
        // Exactly one box: a second message after the right one fails too. The text is compared by
        // its start, which leaves room for anything appended to it.
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts()[0].startsWith(message), qPrintable(boxes.texts()[0]));
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.bCancel);
    }

    // Each type's insert, shown after the reload; an empty number is 0;
    // a failing insert is shown and keeps the dialog.
    void addInserts_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        for (const QString& e : dbsupport::engines()) {
            // The code N'1 carries a quote so that each insert must escape it; the check queries
            // write it doubled. Expected values are the columns joined by a bar: 2|0 is the 2
            // straight hours typed and the overtime left empty.
            QTest::newRow(qPrintable(e + " trade")) << e << "TRADE"
                                                   << "select hours_straight, hours_over from WRTR where tr_id = 'N''1'"
                                                   << "2|0";
            QTest::newRow(qPrintable(e + " tool")) << e << "TOOL"
                                                  << "select hours_straight, date_assigned is not null from WRTL where tool_id = 'N''1'"
                                                  << "2|1";
            // Besides its own WRCF line, a labour add must rebuild the request's tvn_assigned_cf.
            // The expected list is therefore JB and KC, already assigned, followed by the new N'1.
            QTest::newRow(qPrintable(e + " labour")) << e << "LABOR"
                                                    << "select hours_straight, tvn_assigned_cf from WRCF, WR where "
                                                       "WR.wr_id = WRCF.wr_id and cf_id = 'N''1'"
                                                    << "2|JB, KC, N'1";
            QTest::newRow(qPrintable(e + " tool type")) << e << "T-TYPE"
                                                       << "select hours_straight from WRTT where tool_type = 'N''1'"
                                                       << "2";
        }
    }
    void addInserts()
    {
        QFETCH(QString, engine);
        QFETCH(QString, type);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        auto f = window();
        f->SelectRequest(rowOf(*f, "10"));
        ModalAnswers answers;
        answers.on<frmFenrowAddCom>([&](frmFenrowAddCom* d) {
            d->cmbType->setCurrentIndex(d->cmbType->findText(type));
            // Called by hand because Qt sends a combo box's activated signal only for a user's
            // choice, not for setCurrentIndex.
            d->cmbType_Click();
            d->fptCode->SetText("N'1");
            d->fpddHoursStraight->SetValue(2);
            d->cmdOK->click();
        });
        f->cmdAdd[1]->click();
        // Shows that the dialog really came up and was answered; otherwise the checks below would
        // fail without saying why.
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        // A boolean column such as "is not null" may read back as true or as 1 depending on the
        // engine, so both are brought to 1 before comparing.
        QCOMPARE(value(check).replace("true", "1"), expected);
        bool shown = false;
        // Grid rows count from 1 here, so the last resource row is iResourceRows itself. Column 1
        // holds the type and column 2 the code.
        for (int r = 1; r <= f->iResourceRows; ++r)
            shown = shown || (f->spdResources->Text(1, r) == type && f->spdResources->Text(2, r) == "N'1");
        QVERIFY(shown);
        QVERIFY(boxes.texts().isEmpty());
    }

    // A failed add is told in one box and keeps the dialog open with its
    // values; nothing of it is stored. Without the mend a trade the request
    // had already showed the connection's misleading box once per attempt,
    // and a labour line whose assigned-craftsperson rebuild failed stayed
    // stored while the dialog closed as after a success.
    void addFailure_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("told");
        for (const QString& e : dbsupport::engines()) {
            // Only the duplicate has a message of its own, naming request, type and code; the
            // other two failures share the general one.
            QTest::newRow(qPrintable(e + ": trade the request has")) << e << "duplicate"
                                                                     << "Request 10 already has the TRADE line ELEC2.";
            QTest::newRow(qPrintable(e + ": insert refused")) << e << "insert" << "Cannot update the database.";
            QTest::newRow(qPrintable(e + ": assigned list refused")) << e << "assigned" << "Cannot update the database.";
        }
    }
    void addFailure()
    {
        QFETCH(QString, engine);
        QFETCH(QString, failure);
        QFETCH(QString, told);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        const bool pg = engine == QLatin1String("PGSQL");
        const QString code = failure == "assigned" ? "NEW1" : "ELEC2";
        if (failure == "duplicate") {
            // WRTR is keyed on request and trade: another user stored it meanwhile.
            exec("insert into WRTR (wr_id, tr_id) values (10, 'ELEC2')");
        } else if (failure == "insert") {
            // Swaps only the WRTR insert for one into a table that does not exist, so the database
            // itself raises the error. The match is on the exact start of the statement: if the
            // dialog's insert is reworded, the filter no longer bites and this row fails.
            clsDB::SetStatementFilter([](const QString& sql) {
                return sql.startsWith(QLatin1String("insert into WRTR")) ? QStringLiteral("insert into no_such_table values (1)")
                                                                         : sql;
            });
        } else {
            // The trigger refuses only updates of tvn_assigned_cf, so the WRCF insert itself is
            // not blocked and the later rebuild fails. That is the case where the labour line must
            // be taken back.
            exec(pg ? "create function refuse_cf() returns trigger as $$ begin raise exception 'refused'; end $$ "
                      "language plpgsql; create trigger refuse_cf before update of tvn_assigned_cf on WR for each row "
                      "execute function refuse_cf()"
                    : "create trigger refuse_cf before update of tvn_assigned_cf on WR begin "
                      "select raise(abort, 'refused'); end");
        }
        // The trigger goes again whatever the outcome, for the rows after this one.
        struct DropTrigger {
            bool active;
            bool pg;
            ~DropTrigger()
            {
                // A failing QCOMPARE or QVERIFY leaves the test function early, so the cleanup
                // sits in a destructor. On PostgreSQL the trigger goes first because it depends on
                // the function.
                if (active)
                    dbsupport::exec(pg ? "drop trigger if exists refuse_cf on WR; drop function if exists refuse_cf()"
                                       : "drop trigger if exists refuse_cf");
            }
        } dropTrigger{failure == "assigned", pg};
        frmFenrowAddCom dlg;
        dlg.iMode = 1;
        dlg.sKey = QStringLiteral("10");
        dlg.show();
        // Only the labour row picks a type. The other two keep the one the dialog starts with in
        // mode 1, whose lines go to WRTR.
        if (failure == "assigned") {
            dlg.cmbType->setCurrentIndex(dlg.cmbType->findText("LABOR"));
            dlg.cmbType_Click();
        }
        dlg.fptCode->SetText(code);
        dlg.fpddHoursStraight->SetValue(2);
        dlg.cmdOK->click();
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().startsWith(told), qPrintable(boxes.texts().first()));
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.bCancel);
        QCOMPARE(dlg.fptCode->Text(), code);
        QCOMPARE(dlg.fpddHoursStraight->Value(), 2.0);
        // Both counts are checked for every row. NEW1 must never remain, and the single ELEC2
        // allowed for the duplicate is the one this test inserted itself.
        QCOMPARE(value("select count(*) from WRCF where cf_id = 'NEW1'"), QString("0"));
        QCOMPARE(value("select count(*) from WRTR where tr_id = 'ELEC2'"), QString(failure == "duplicate" ? "1" : "0"));
    }

    void craftspersonModes_data()
    {
        QTest::addColumn<QString>("cfMode");
        QTest::addColumn<bool>("laborOffered");
        QTest::addColumn<QString>("codeAfterOK");   // a code other than the user's typed for LABOR
        QTest::newRow("N") << "N" << false << "";
        // With S the user's own code is filled in and any other is refused; with A the field
        // starts empty and KC is accepted. An empty codeAfterOK also means that the dialog stays
        // open.
        QTest::newRow("S") << "S" << true << "";
        QTest::newRow("A") << "A" << true << "KC";
    }
    void craftspersonModes()
    {
        QFETCH(QString, cfMode);
        QFETCH(bool, laborOffered);
        QFETCH(QString, codeAfterOK);
        if (!open("SQLITE"))
            return;
        ScriptedPresenter boxes;
        gsOptFenrowCFMode = cfMode;
        frmFenrowAddCom dlg;
        dlg.iMode = 1;
        dlg.sKey = QStringLiteral("10");
        dlg.sCFID = QStringLiteral("JB");
        dlg.show();
        const int labor = dlg.cmbType->findText("LABOR");
        QCOMPARE(labor >= 0, laborOffered);
        if (!laborOffered)
            return;
        dlg.cmbType->setCurrentIndex(labor);
        dlg.cmbType_Click();
        QCOMPARE(dlg.fptCode->Text(), cfMode == "S" ? QString("JB") : QString());
        QString askedWhere;
        // Stands in for the lookup window: it records the filter the lookup was given and cancels,
        // so the code field is not filled from it. It holds a reference to the local askedWhere
        // and is therefore removed right after use.
        CodeFieldEditors::SetLookupShow([&](frmLookup& d) {
            askedWhere = d.sWhereExt;
            d.bCancel = true;
        });
        // Called by name through the meta-object system, so renaming LookupClick would not be
        // caught by the compiler. On the same thread it runs before the next line.
        QMetaObject::invokeMethod(dlg.fptCode, "LookupClick");
        CodeFieldEditors::SetLookupShow({});
        // Only the user's own code, not every code containing it.
        QCOMPARE(askedWhere, cfMode == "S" ? QString("cf_id = 'JB'") : QString());
        // The own-code rule also holds when the code did not come by typing.
        dlg.fptCode->SetText("KC");
        dlg.cmdOK->click();
        // With S the KC just set is cleared and the dialog stays; with A it is kept and the dialog
        // closes.
        QCOMPARE(dlg.fptCode->Text(), codeAfterOK);
        QCOMPARE(dlg.isVisible(), codeAfterOK.isEmpty());
    }

    void completionDialog_data() { dbsupport::engineColumn(); }
    void completionDialog()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        // In place before the window exists, so that a mail sent too early would be caught as
        // well.
        MailCapture mail;
        auto f = window();
        const int row = rowOf(*f, "10");
        f->SelectRequest(row);
        bool emptyAtOpen = false;
        ModalAnswers answers;
        answers.on<frmFenrowAddCom>([&](frmFenrowAddCom* d) {
            // A request without a completion date opens an empty field, not a zero date.
            emptyAtOpen = d->fpdCompleted->IsEmpty();
            d->fptCompletedBy->SetText("REQ1");
            d->fpdCompleted->SetText("03/19/2024");   // a date alone takes the time of now
            d->cmdOK->click();
        });
        f->cmdAdd[2]->click();
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QVERIFY(emptyAtOpen);
        // OK in the dialog changes only the list row: it shows Completed and is marked U. No mail
        // may leave until SaveAll() stores the row.
        QCOMPARE(f->CellText(row, frmFenrow::colStatus), QString("Completed"));
        QCOMPARE(f->CellText(row, frmFenrow::colChanged), QString("U"));
        QVERIFY(mail.sent.isEmpty());
        QVERIFY(f->SaveAll());
        // The list's Completed is stored as the short code Com. The exact 11:00:00 is the time
        // filled in for a date typed alone, so the test depends on the clock standing still at
        // that time.
        QCOMPARE(value("select status, completed_by, date_completed, time_completed from WR where wr_id = 10"),
                 QString("Com|REQ1|3/19/2024|11:00:00"));
        QCOMPARE(mail.sent.size(), 1);
        QCOMPARE(mail.sent[0].newStatus, QString("Com"));
    }

    void quickRequest_data() { dbsupport::engineColumn(); }
    void quickRequest()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        // Emptied first so that HQ with floor 01 is the only valid location, which makes floor 02
        // certain to be unknown.
        exec("delete from BL");
        exec("delete from FL");
        exec("insert into BL (bl_id) values ('HQ')");
        exec("insert into FL (bl_id, fl_id) values ('HQ', '01')");
        exec("insert into EM (em_id, phone) values ('JB', '555-1')");
        // The request row exists before the dialog opens; saving fills in row 20 and leaves its
        // status at R.
        exec("insert into WR (wr_id, status, tvn_instance) values (20, 'R', 'tag')");
        frmDocumentNew dlg;
        dlg.sKey = QStringLiteral("20");
        dlg.sCFID = QStringLiteral("JB");
        dlg.fptReq->SetText("JB");
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QString("Work Request 20"));
        dlg.fptBldg->SetText("HQ");
        // The building is valid and only the floor is not, so the pair has to be checked together.
        dlg.fptFloor->SetText("02");
        dlg.cmdSave->click();
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts()[0].startsWith("Invalid Building or Floor code."));
        QVERIFY(dlg.isVisible());
        dlg.fptFloor->SetText("01");
        // Location and description both contain an apostrophe, which must come back unchanged from
        // the database.
        dlg.fptLocation->SetText("by the door's frame");
        dlg.txtDesc->setPlainText("it's broken");
        dlg.fptCF->SetText("KC");
        dlg.cmdSave->click();
        // The texts add up over the whole test, so a count still at 1 means that the second save
        // raised no box.
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(!dlg.isVisible());
        // No room was entered, and it must be stored as null rather than as empty text. The note
        // is built from the code in sCFID, and the request date is the test's fixed day.
        QCOMPARE(value("select requestor, bl_id, fl_id, rm_id is null, location, description, tvn_notes, status, "
                       "date_requested from WR where wr_id = 20")
                     .replace("true", "1"),
                 QString("JB|HQ|01|1|by the door's frame|it's broken|From Fenrow (JB)|R|3/20/2024"));
        QCOMPARE(value("select count(*) from WRCF where wr_id = 20 and cf_id = 'KC'"), QString("1"));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after it, under a name
// that matches this source file.
QTEST_MAIN(tst_widget_fenrowdialogs)
#include "tst_widget_fenrowdialogs.moc"

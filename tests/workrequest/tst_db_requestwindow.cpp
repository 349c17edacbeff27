// The work request window on a project database: the request row read into
// its controls, the resource rows read into the resource table, the single
// stock location of a part, stock given back and undone, the row costs and
// the craftspersons' notes.

#include "core/clsLookup.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "shell/frmMain.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/workrequest/RequestWindowDb.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>
#include <memory>

using dbsupport::exec;

// Runs the real window code against real tables and compares what lands in controls, resource
// table, grid and database. A test first calls useEngine, which empties the tables and resets the
// options, then inserts its rows as SQL. From there it either opens a complete window with open(),
// or builds a bare frmDocument and calls one loader or calculation on it. Options live in globals,
// so a test sets its own after useEngine and before the load that reads them. An empty
// presenter->texts() at the end shows that no message came up on the way.
class TestRequestWindowDb : public QObject {
    Q_OBJECT

    requestdb::Fixture fx;
    // These alias the fixture's smart pointers, not the objects in them, so they stay right when
    // the fixture replaces an object. The fixture must be declared before them, because members
    // are initialised in order of declaration.
    std::unique_ptr<testsupport::ScriptedPresenter>& presenter = fx.presenter;
    std::unique_ptr<frmMain>& main = fx.main;

    // Reads one value back as text. Callers convert it themselves, which lets the same helper
    // serve line ids and stock quantities.
    QString value(const QString& sql) { return fx.value(sql); }

    // The engine's connection, a clean set of rows for request 801, the
    // caches the window reads.
    bool useEngine(const QString& engine)
    {
        // The result has to be passed on: a QtTest macro leaves just the function it stands in, so
        // a test must check for false and return by itself.
        if (!dbsupport::useEngine(engine))
            return false;
        // Rows that refer to a request go before the wr row, so the order also holds where foreign
        // keys are enforced. Requests are cleared by number, so a test has to stay with 801 and
        // 802 to start clean.
        for (const char* t : {"wrtr", "wrtl", "wrpt", "wrcf", "wrtt"})
            exec(QStringLiteral("delete from %1 where wr_id in (801, 802)").arg(t));
        exec("delete from tvn_wrpt where wr_id in (801, 802)");
        exec("delete from wr where wr_id in (801, 802)");
        // These lookup and stock tables are emptied completely, unlike the request tables. A test
        // therefore finds no employee, trade or part that it did not insert itself.
        for (const char* t : {"tr", "tl", "tt", "cf", "em", "eq", "probtype", "tvn_pt", "tvn_locations"})
            exec(QStringLiteral("delete from %1").arg(t));
        // Parts go last, after the wrpt, tvn_wrpt and tvn_pt rows that carry a part_id.
        exec("delete from pt");
        // The caches are dropped and read again after the deletes, on the connection just chosen,
        // so nothing from the previous engine or test stays in them.
        modTavrin::ReleaseCodeLookups();
        modTavrin::LoadCodeLookups();
        modTavrin::InvestigateCustomizations();
        // Names the eq column that supplies the second half of the equipment description: eq_std
        // 'AHU' and use1 'Air' give "(AHU) Air".
        gsEqUseField = "use1";
        // The default is stock kept in pt. A test for another mode must assign it after useEngine,
        // or this line overwrites its choice.
        gsOptPartsMode = "S";
        return true;
    }

    // For tests of the complete window. Callers check the pointer before they use it, so a window
    // that failed to open fails the test instead of crashing it.
    frmDocument* open(const QString& key) { return fx.open(key); }

private Q_SLOTS:
    void initTestCase() { fx.startProgram(); }
    // QtTest calls init and cleanup around each data row, so one engine's run does not hand its
    // fixture state to the next.
    void init() { fx.startTest(); }
    void cleanup() { fx.endTest(); }
    void cleanupTestCase()
    {
        // The cached lookups are released while the program is still up, before the fixture ends
        // it.
        modTavrin::ReleaseCodeLookups();
        fx.endProgram();
    }

    // --- the request row -----------------------------------------------------------

    void loadsTheRequestRow_data() { dbsupport::engineColumn(); }
    // Gives the columns mostly different values, so that two swapped controls show up as a
    // mismatch. The doubled apostrophe in O'NEIL also makes the employee lookup cope with a quote
    // in its key.
    void loadsTheRequestRow()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        // JOE's phone here differs from the 555-9 on the request, which is how the test tells the
        // two sources apart. The request has no alternate phone of its own in this insert, so
        // 555-2 must come from here.
        exec("insert into em (em_id, phone, email) values ('JOE', '555-1', 'joe@x.org'), "
             "('O''NEIL', '555-2', 'oneil@x.org')");
        exec("insert into eq (eq_id, eq_std, use1) values ('AHU-1', 'AHU', 'Air')");
        exec("insert into probtype (prob_type, description) values ('LEAK', 'Water leak')");
        exec("insert into wr (wr_id, requestor, tvn_requestor_alt, phone, eq_id, prob_type, location, site_id, bl_id, "
             "fl_id, rm_id, date_requested, time_requested, date_assigned, time_assigned, date_est_completion, "
             "date_completed, time_completed, status, completed_by, tr_id, vn_id, tvn_eq_maintdept, cause_type, "
             "repair_type, po_number, priority, curr_meter_val, down_time, option1, option2, dv_id, dp_id, ac_id, "
             "tvn_notes, cf_notes, wo_id, project_id, pmp_id, pms_id, tvn_instance, description) values "
             "(801, 'JOE', 'O''NEIL', '555-9', 'AHU-1', 'LEAK', 'Near the door', 'S1', 'B1', 'F1', 'R1', "
             "'2026-03-04', '08:09:10', '2026-03-05', '13:14:15', '2030-07-08', '2026-03-06', '16:17:18', 'I', "
             "'JOE', 'PLUMB', 'ACME', 'HVAC', 'WEAR', 'FIX', 'PO-1', 3, 12.5, 1.25, 'opt one', 'opt two', "
             "'DV', 'DP', 'AC', 'notes', 'cf notes', 6001, 'PRJ', 'PMP1', 9, 'UC', 'Dripping')");
        frmDocument* f = open("801");
        QVERIFY(f);
        QCOMPARE(presenter->texts(), QStringList());
        QCOMPARE(f->windowTitle(), QString("Work Request 801"));
        // Controls and expected texts are matched by position, so a control added here needs its
        // text at the same place below. Comparing whole lists lets QCOMPARE report the first index
        // that differs.
        const QStringList texts = {
            f->fptReq->Text(), f->fptReqAlt->Text(), f->fptPhone->Text(), f->fptEmail->Text(),
            f->fptPhoneAlt->Text(), f->fptEmailAlt->Text(), f->fptEq->Text(), f->fptEqDesc->Text(),
            f->fptProbType->Text(), f->fptProblemDesc->Text(), f->fptLocation->Text(), f->fptSite->Text(),
            f->fptBldg->Text(), f->fptFloor->Text(), f->fptRoom->Text(), f->fptCompletedBy->Text(),
            f->fptTrade->Text(), f->fptVendor->Text(), f->fptMaintDept->Text(), f->fptCause->Text(),
            f->fptRepair->Text(), f->fptPO->Text(), f->fptPri->Text(), f->fptOption1->Text(),
            f->fptOption2->Text(), f->fptDivision->Text(), f->fptDepartment->Text(), f->fptAccountCode->Text(),
            f->txtNotes->toPlainText(), f->txtCFnotes->toPlainText(), f->fptWO->Text(), f->fptProject->Text(),
            f->fptPMP->Text(), f->fptPMS->Text(), f->txtDesc->toPlainText()};
        // The request's own phone wins over the employee's; the e-mail always comes from EM.
        QCOMPARE(texts, (QStringList{"JOE", "O'NEIL", "555-9", "joe@x.org", "555-2", "oneil@x.org", "AHU-1",
                                     "(AHU) Air", "LEAK", "Water leak", "Near the door", "S1", "B1", "F1", "R1",
                                     "JOE", "PLUMB", "ACME", "HVAC", "WEAR", "FIX", "PO-1", "3", "opt one",
                                     "opt two", "DV", "DP", "AC", "notes", "cf notes", "6001", "PRJ", "PMP1", "9",
                                     "Dripping"}));
        // Date and time are separate columns in wr and are joined into one value by the load:
        // '2026-03-04' and '08:09:10' become one moment.
        QCOMPARE(f->fpdRequested->Value(), QDateTime(QDate(2026, 3, 4), QTime(8, 9, 10)));
        QCOMPARE(f->fpdAssigned->Value(), QDateTime(QDate(2026, 3, 5), QTime(13, 14, 15)));
        // A date past 2029 stays in its century.
        QCOMPARE(f->fpdEstCompletion->Value().date(), QDate(2030, 7, 8));
        QCOMPARE(f->fpdCompleted->Value(), QDateTime(QDate(2026, 3, 6), QTime(16, 17, 18)));
        QCOMPARE(f->fpddCurMeter->Value(), 12.5);
        QCOMPARE(f->fpdsDownTime->Value(), 1.25);
        QCOMPARE(f->sStatus, QString("I"));
        // Right after a load the old status equals the current one.
        QCOMPARE(f->sOldStatus, QString("I"));
        QCOMPARE(f->sInstance, QString("UC"));
        QCOMPARE(f->fptStatus->Text(), goStatusLookup->FindDescription("I"));
        // Guards the comparison above: if the lookup did not know "I", both sides could be empty
        // and still compare equal.
        QVERIFY(!f->fptStatus->Text().isEmpty());
        QVERIFY(f->lblPMcode->isEnabled());
        QCOMPARE(f->SSTab1->currentIndex(), 0);
        // Filling the controls must not count as an edit, although it changes their contents.
        QVERIFY(!f->bFormDirty);
        // The globals for the current request and work order follow the window just opened.
        QCOMPARE(glCurWRID, 801);
        QCOMPARE(glCurWOID, 6001);
        // The window is also entered in the list of open documents, found through lComPtr. The
        // entry holds its own copy of the key fields, with the request number prefixed by "WR".
        const OpenDocEntry* e = modTavrin::OpenDoc(f->lComPtr);
        QVERIFY(e);
        QCOMPARE(e->sDocKey, QString("WR801"));
        QCOMPARE(e->lWRID, 801);
        QCOMPARE(e->lWOID, 6001);
        // Here the completion date and time stay two fields, while fpdCompleted on the window
        // holds them joined.
        QCOMPARE(e->dtCompletedDate, QDate(2026, 3, 6));
        QCOMPARE(e->dtCompletedTime, QTime(16, 17, 18));
        QCOMPARE(e->sCompletedBy, QString("JOE"));
        QCOMPARE(e->sStatus, QString("I"));
        QCOMPARE(e->sCaption, QString("Work Request 801"));
    }

    // Each row is a small insert plus the one control to look at. Columns and values are pieces of
    // SQL, so text literals bring their own quotes; the description rows are the exception and
    // hold raw text that fillCases quotes.
    void fillCases_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("expected");
        for (const QString& e : dbsupport::engines()) {
            // Adds a row with the engine already filled in, so the entries below start at the
            // second column. It returns a pointer because a lambda's deduced return type drops the
            // reference, and QTestData cannot be copied.
            auto row = [&e](const char* name) { return &(QTest::addRow("%s %s", qPrintable(e), name) << e); };
            *row("empty phone takes the employee's") << "requestor" << "'JOE'" << "fptPhone" << "555-1";
            *row("empty alternate requestor looks nothing up") << "requestor" << "'JOE'" << "fptPhoneAlt" << "";
            *row("no equipment, no description") << "eq_id" << "null" << "fptEqDesc" << "";
            *row("a time column holding a date and time shows its time")
                << "date_requested, time_requested" << "'2026-03-04', '2026-03-04 08:09:10'" << "fpdRequested"
                << "2026-03-04T08:09:10";
            *row("no dates") << "status" << "'R'" << "dates" << "";
            *row("a blank and a line feed show empty") << "description" << " \n"
                                                       << "txtDesc" << "";
            *row("text after them shows whole") << "description"
                                                << " \nmore" << "txtDesc"
                                                << " \nmore";
            *row("null numbers show empty") << "curr_meter_val" << "null" << "fpddCurMeter" << "";
        }
    }
    // Columns not named in the insert are left out of it, so a case shows how the load treats one
    // value with little else in the row.
    void fillCases()
    {
        QFETCH(QString, engine);
        QFETCH(QString, columns);
        QFETCH(QString, values);
        QFETCH(QString, control);
        QFETCH(QString, expected);
        if (!useEngine(engine))
            return;
        // Inserted for all cases, so the case without an alternate requestor proves that no lookup
        // happened, not that the table was empty.
        exec("insert into em (em_id, phone, email) values ('JOE', '555-1', 'joe@x.org')");
        if (columns == QLatin1String("description"))
            values = dbsupport::quoted(values);   // line breaks as character codes
        exec(QStringLiteral("insert into wr (wr_id, %1) values (801, %2)").arg(columns, values));
        frmDocument* f = open("801");
        QVERIFY(f);
        QCOMPARE(presenter->texts(), QStringList());
        // How the value is read depends on the control. "dates" is no control: it joins the four
        // date texts, so a single stray date makes the result non-empty. The remaining names are
        // looked up as child objects, first as a number field and then as a text field, so a new
        // case must name a control of one of these kinds.
        QString got;
        if (control == QLatin1String("dates"))
            got = f->fpdRequested->Text() + f->fpdAssigned->Text() + f->fpdEstCompletion->Text() +
                  f->fpdCompleted->Text();
        else if (control == QLatin1String("fpdRequested"))
            got = f->fpdRequested->Value().toString(Qt::ISODate);
        else if (control == QLatin1String("txtDesc"))
            got = f->txtDesc->toPlainText();
        else if (auto* num = f->findChild<fpDoubleSingle*>(control))
            got = num->Text();
        else
            got = f->findChild<fpText*>(control)->Text();
        QCOMPARE(got, expected);
        // This also covers the phone taken over from the employee: the load put it there, so it is
        // not a change by the user.
        QVERIFY(!f->bFormDirty);
    }

    void anOptionColumnTheRequestLacks_data() { dbsupport::engineColumn(); }
    // Option 1 can be read from a column named in the options. When wr has no such column, the
    // failure must stay with that one field.
    void anOptionColumnTheRequestLacks()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        gsOptDFO1 = "no_such_column";
        exec("insert into wr (wr_id, option2, description) values (801, 'two', 'Leak')");
        frmDocument* f = open("801");
        // Cleared before the first check, because a failing check leaves the function and the bad
        // column name would reach later tests.
        gsOptDFO1.clear();
        // The layer's box, an empty field, and the load goes on.
        QVERIFY(f);
        QCOMPARE(presenter->shown.size(), 1);
        QVERIFY(presenter->texts().at(0).contains("Invalid Field."));
        QCOMPARE(f->fptOption1->Text(), QString());
        QCOMPARE(f->fptOption2->Text(), QString("two"));
        QCOMPARE(f->txtDesc->toPlainText(), QString("Leak"));
    }

    // The user's groups are one string with "|" after each name. The second row holds WR_EDIT
    // inside a longer name, which a plain substring search would accept.
    void editRightsByWholeGroupName_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<bool>("editable");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s member", qPrintable(e)) << e << "MGR|WR_EDIT|" << true;
            // Without whole names, a user of "XWR_EDIT_X" could edit.
            QTest::addRow("%s group containing the name", qPrintable(e)) << e << "XWR_EDIT_X|" << false;
            QTest::addRow("%s no groups", qPrintable(e)) << e << "" << false;
        }
    }
    // Opens the same empty request under different groups and looks at which controls are enabled.
    void editRightsByWholeGroupName()
    {
        QFETCH(QString, engine);
        QFETCH(QString, groups);
        QFETCH(bool, editable);
        if (!useEngine(engine))
            return;
        gsUserGroups = groups;
        exec("insert into wr (wr_id) values (801)");
        frmDocument* f = open("801");
        // Clearing the groups before the checks works because the enabled state was settled while
        // the window opened. It also keeps them from later tests should a check fail.
        gsUserGroups.clear();
        QVERIFY(f);
        // The dictionary gives requestor, description and problem type the group WR_EDIT.
        QCOMPARE(f->fptReq->isEnabled(), editable);
        QCOMPARE(f->txtDesc->isEnabled(), editable);
        QCOMPARE(f->fptProbType->isEnabled(), editable);
        // No edit group: everybody edits.
        QVERIFY(f->fptBldg->isEnabled());
    }

    void webRequestTakesTheUsersDepartment_data() { dbsupport::engineColumn(); }
    // Two requests with instance 'WR' differ just in their department. 801 has none and takes HVAC
    // from the login filter; 802 keeps its own ELEC, so the filter fills a gap and never
    // overwrites.
    void webRequestTakesTheUsersDepartment()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        gsLoginFilter = "HVAC";
        exec("insert into wr (wr_id, tvn_instance) values (801, 'WR')");
        exec("insert into wr (wr_id, tvn_instance, tvn_eq_maintdept) values (802, 'WR', 'ELEC')");
        frmDocument* web = open("801");
        frmDocument* own = open("802");
        // Both windows have to be open by now, since the filter is applied during the load.
        gsLoginFilter.clear();
        QVERIFY(web && own);
        QCOMPARE(web->fptMaintDept->Text(), QString("HVAC"));
        QCOMPARE(own->fptMaintDept->Text(), QString("ELEC"));
    }

    // --- resource rows --------------------------------------------------------------

    void resourceRows_data()
    {
        // Mode "X" is there to show that a value other than "S" is treated like "M" and reads
        // parts by location.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("mode");
        for (const QString& e : dbsupport::engines())
            for (const char* m : {"S", "M", "X"})
                QTest::addRow("%s mode %s", qPrintable(e), m) << e << m;
    }
    // Puts rows of each resource kind under one request and checks what LoadDataRES makes of them.
    // The grid columns are shared between kinds, so the same column number holds different data
    // depending on the row's type.
    void resourceRows()
    {
        QFETCH(QString, engine);
        QFETCH(QString, mode);
        if (!useEngine(engine))
            return;
        gsOptPartsMode = mode;
        exec("insert into wr (wr_id) values (801)");
        exec("insert into tr (tr_id, description) values ('ELEC', 'Electrician'), ('PLUMB', 'Plumber')");
        exec("insert into tl (tool_id, tool_type) values ('DRILL-1', 'DRILL')");
        exec("insert into tt (tool_type, description) values ('LIFT', 'Lifts')");
        exec("insert into cf (cf_id, name) values ('JO', 'Jo Smith')");
        exec("insert into pt (part_id, description) values ('P1', 'Pipe')");
        // Three trades, two of which load: GONE has no row in tr. PLUMB leaves its date, time,
        // hours and cost null to show what the load puts in their place.
        exec("insert into wrtr (wr_id, tr_id, date_assigned, time_assigned, hours_est, cost_estimated, comments, "
             "cost_double, work_type) values (801, 'ELEC', '2026-01-02', '10:00:00', 1.5, 60, 'wire', 7, 'W'), "
             "(801, 'PLUMB', null, null, null, null, null, 0, 'UnSp'), (801, 'GONE', null, null, 0, 0, '', 0, 'W')");
        exec("insert into wrtl (wr_id, tool_id, date_assigned, time_assigned, hours_est, time_end) values "
             "(801, 'DRILL-1', '2026-01-03', '11:00:00', 2, '15:30:00')");
        // The same part is stored in wrpt with 3 and in tvn_wrpt with 4. The estimate therefore
        // reveals which table was read, and the single P1 in the result shows that the two were
        // not both loaded.
        exec("insert into wrpt (wr_id, part_id, date_assigned, time_assigned, qty_estimated, debited, "
             "qty_running_reserved) values (801, 'P1', '2026-01-04', '12:00:00', 3, 1, 2)");
        exec("insert into tvn_wrpt (wr_id, tvn_type, part_id, loc_id, date_assigned, time_assigned, qty_estimated, "
             "qty_running_reserved) values (801, 'M', 'P1', 'L1', '2026-01-05', '12:30:00', 4, 1)");
        // An other-cost line lives in tvn_wrpt in each mode, "S" included, and is told apart from
        // the part line by tvn_type. It has no date here on purpose.
        exec("insert into tvn_wrpt (wr_id, tvn_type, part_code, ni_type, comments, qty_estimated, rate) values "
             "(801, 'NI', 'Paint', 'M', 'Blue paint', 2, 9.5)");
        exec("insert into wrcf (wr_id, cf_id, date_assigned, time_assigned, hours_est) values "
             "(801, 'JO', '2026-01-06', '07:00:00', 8)");
        exec("insert into wrtt (wr_id, tool_type, hours_est) values (801, 'LIFT', 1)");
        frmDocument f;
        f.sKey = "801";
        // A leftover entry from before the load, so that the empty journal checked below means it
        // was cleared and not just never filled.
        f.Journal.Append("OLD", "L", 1);
        // Two seconds early, which leaves room for a time kept in whole seconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        f.LoadDataRES();
        QCOMPARE(presenter->texts(), QStringList());
        // Loading starts a fresh journal.
        QCOMPARE(f.Journal.iCount(), 0);
        // Entries are counted from 1 up to and including iCount.
        const ResourceTable& t = f.Resources;
        QStringList kinds;
        for (int i = 1; i <= t.iCount; ++i)
            kinds << t.at(i).sType + ":" + t.at(i).sCode;
        // In the fixed order, one running index; the orphan trade is not loaded.
        QCOMPARE(kinds, (QStringList{"T:ELEC", "T:PLUMB", "A:DRILL-1", "P:P1", "N:Paint", "C:JO", "Y:LIFT"}));
        const ResourceTable::Entry& elec = t.at(1);
        // A trade has no storage place and says so with "N/A", while a part without a location has
        // an empty text.
        QCOMPARE(elec.sPartLoc, QString("N/A"));
        QCOMPARE(elec.dtDate, QDate(2026, 1, 2));
        QCOMPARE(elec.dtTime, QTime(10, 0));
        QCOMPARE(elec.dEstimate, 1.5);
        QCOMPARE(elec.dEstCost, 60.0);
        QCOMPARE(elec.sDesc, QString("Electrician"));
        QCOMPARE(elec.ColText(12), QString("wire"));
        QCOMPARE(elec.ColText(13), QString("7"));
        QCOMPARE(elec.ColText(26), QString("W"));
        // Nulls load as 0 and as null dates.
        const ResourceTable::Entry& plumb = t.at(2);
        QCOMPARE(plumb.dEstimate, 0.0);
        QCOMPARE(plumb.dEstCost, 0.0);
        QVERIFY(plumb.dtDate.isNull());
        QVERIFY(plumb.dtTime.isNull());
        const ResourceTable::Entry& drill = t.at(3);
        // A tool is described by its tool_type, not by a description looked up in tt.
        QCOMPARE(drill.sDesc, QString("DRILL"));
        // Column 24 is the end time for a tool, the reserved quantity for a part and the rate for
        // an other-cost line.
        QCOMPARE(drill.ColText(24), QString("15:30:00"));
        QCOMPARE(drill.ColText(13), QString());
        const ResourceTable::Entry& part = t.at(4);
        QCOMPARE(part.sDesc, QString("Pipe"));
        if (mode == "S") {
            // Mode "S" takes the wrpt row: 3 estimated, 1 debited in column 21, 2 reserved in
            // column 24. That row brings no location and no line number, hence the empty text and
            // 0.
            QCOMPARE(part.dEstimate, 3.0);
            QCOMPARE(part.ColText(21), QString("1"));
            QCOMPARE(part.ColText(24), QString("2"));
            QCOMPARE(part.sPartLoc, QString());
            QCOMPARE(part.lLineID, 0);
        } else {
            QCOMPARE(part.dEstimate, 4.0);
            QCOMPARE(part.ColText(24), QString("1"));
            // The database assigns the line number, so the expected value is read back instead of
            // being written down here.
            const qint32 line = value("select wrpt_id from tvn_wrpt where wr_id = 801 and tvn_type = 'M'").toInt();
            // Every mode but "S" is by location ("X" too): without the location a save wrote the line without it.
            QCOMPARE(part.sPartLoc, QString("L1"));
            QCOMPARE(part.lLineID, line);
        }
        const ResourceTable::Entry& other = t.at(5);
        // The comment text serves twice, as the description and in the comments column.
        QCOMPARE(other.sDesc, QString("Blue paint"));
        QCOMPARE(other.ColText(12), QString("Blue paint"));
        QCOMPARE(other.ColText(21), QString("M"));
        QCOMPARE(other.ColText(24), QString("9.5"));
        QCOMPARE(other.lLineID, value("select wrpt_id from tvn_wrpt where wr_id = 801 and tvn_type = 'NI'").toInt());
        // An other-cost line without a date is assigned now.
        QVERIFY(QDateTime(other.dtDate, other.dtTime) >= before);
        QCOMPARE(t.at(6).sDesc, QString("Jo Smith"));
        QCOMPARE(t.at(7).sDesc, QString("Lifts"));
    }

    void atMost350Rows_data() { dbsupport::engineColumn(); }
    // The limit covers the table as a whole, not each kind of resource. With 351 trades the first
    // kind already fills it, so the last trade and the craftsperson JO are both left out.
    void atMost350Rows()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        QStringList trades, rows;
        for (int i = 1; i <= 351; ++i) {
            trades << QStringLiteral("('T%1')").arg(i);
            rows << QStringLiteral("(801, 'T%1')").arg(i);
        }
        // Each trade needs its tr row, because one without it would be skipped and the count would
        // fall short of the limit.
        exec("insert into tr (tr_id) values " + trades.join(", "));
        exec("insert into wrtr (wr_id, tr_id) values " + rows.join(", "));
        exec("insert into cf (cf_id, name) values ('JO', 'Jo')");
        exec("insert into wrcf (wr_id, cf_id, date_assigned, time_assigned) values (801, 'JO', '2026-01-06', '07:00:00')");
        frmDocument f;
        f.sKey = "801";
        f.LoadDataRES();
        QCOMPARE(int(f.Resources.iCount), 350);
        for (int i = 1; i <= 350; ++i)
            QCOMPARE(f.Resources.at(i).sType, QString("T"));
    }

    // sKey is text, so it can hold something that is not a number. The load then ends with an
    // empty table and without a message.
    void aKeyThatIsNoNumberReadsNoRows()
    {
        if (!useEngine("SQLITE"))
            return;
        frmDocument f;
        f.sKey = "801 or 1=1";
        f.LoadDataRES();
        QCOMPARE(int(f.Resources.iCount), 0);
        QCOMPARE(presenter->texts(), QStringList());
    }

    void partLocation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("expected");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s no stock", qPrintable(e)) << e << "NONE" << "";
            QTest::addRow("%s one location", qPrintable(e)) << e << "ONE" << "L1";
            QTest::addRow("%s two locations", qPrintable(e)) << e << "TWO" << "";
            QTest::addRow("%s apostrophe", qPrintable(e)) << e << "O'RING" << "L2";
        }
    }
    // A location can be filled in for the user just when there is exactly one. No stock and stock
    // in two places both give an empty text: TWO lies in L1 and L2, so neither is chosen. O'RING
    // checks that the part code is quoted in the query.
    void partLocation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, part);
        QFETCH(QString, expected);
        if (!useEngine(engine))
            return;
        exec("insert into tvn_locations (loc_id, description) values ('L1', 'Shop'), ('L2', 'Van')");
        exec("insert into tvn_pt (part_id, loc_id) values ('ONE', 'L1'), ('TWO', 'L1'), ('TWO', 'L2'), "
             "('O''RING', 'L2')");
        frmDocument f;
        QCOMPARE(f.GetPartLocation(part), expected);
        QCOMPARE(presenter->texts(), QStringList());
    }

    // --- stock given back and undone ----------------------------------------------------

    void releaseAndUndo_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("mode");
        for (const QString& e : dbsupport::engines())
            for (const char* m : {"S", "M"})
                QTest::addRow("%s mode %s", qPrintable(e), m) << e << m;
    }
    // Follows one stock row through a give-back, a reservation and the undo of both, which must
    // end at the 10 on hand and 5 reserved it began with.
    void releaseAndUndo()
    {
        QFETCH(QString, engine);
        QFETCH(QString, mode);
        if (!useEngine(engine))
            return;
        gsOptPartsMode = mode;
        exec("insert into pt (part_id, qty_on_hand, qty_on_reserve) values ('O''P', 10, 5)");
        // L2 starts with the same figures and must not move, which would show an update that
        // forgot the location.
        exec("insert into tvn_pt (part_id, loc_id, qty_on_hand, qty_on_reserve) values ('O''P', 'L1', 10, 5), "
             "('O''P', 'L2', 10, 5)");
        // The mode decides where stock is kept: one row per part in pt, or one per part and
        // location in tvn_pt.
        const QString table = mode == "S" ? "pt" : "tvn_pt";
        const QString where = mode == "S" ? " where part_id = 'O''P'" : " where part_id = 'O''P' and loc_id = 'L1'";
        // Reads the row afresh on each call and returns "on hand/reserved". Going through numbers
        // removes differences in how the engines write decimals.
        auto stock = [&]() {
            return QString::number(modZTQ::Val(value("select qty_on_hand from " + table + where))) + "/" +
                   QString::number(modZTQ::Val(value("select qty_on_reserve from " + table + where)));
        };
        frmDocument f;
        // A give-back of 2.5 moves it at once and is journalled as -2.5.
        QVERIFY(f.ReleaseReservation("O'P", "P2", 2.5f, "L1", false));
        // 10 + 2.5 on hand and 5 - 2.5 reserved.
        QCOMPARE(stock(), QString("12.5/2.5"));
        QCOMPARE(f.Journal.iCount(), 1);
        // The sign tells the direction: a give-back is negative, a reservation positive. 2.5 has
        // an exact binary form, so the float can be compared directly.
        QCOMPARE(f.Journal.at(1).rQty, -2.5f);
        // A part dialog that reserved 3, and one that reserved nothing.
        f.Journal.Append("O'P", "L1", 3);
        f.Journal.Append("O'P", "L1", 0);
        // Append merely records an entry, so the stock that such a dialog would have moved is
        // moved by hand: 12.5 - 3 and 2.5 + 3.
        exec("update " + table + " set qty_on_hand = qty_on_hand - 3, qty_on_reserve = qty_on_reserve + 3" + where);
        QCOMPARE(stock(), QString("9.5/5.5"));
        // The undo adds each journalled quantity to stock on hand and takes it off the reserve.
        // With -2.5, 3 and 0 that is 9.5 - 2.5 + 3 = 10 and 5.5 + 2.5 - 3 = 5; the zero entry
        // changes nothing.
        f.UndoReservations();
        // 2.5 back into reserve, 3 back on hand.
        QCOMPARE(stock(), QString("10/5"));
        QCOMPARE(modZTQ::Val(value("select qty_on_hand from tvn_pt where loc_id = 'L2'")), 10.0);
        QCOMPARE(presenter->texts(), QStringList());
    }

    void aFailedGiveBackIsNotJournalled_data() { dbsupport::engineColumn(); }
    void aFailedGiveBackIsNotJournalled()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        gsOptPartsMode = "M";
        // With the table renamed, the stock update fails in the database itself. Mode "M" is
        // needed for this, since "S" would update pt.
        exec("alter table tvn_pt rename to tvn_pt_away");
        frmDocument f;
        const bool ok = f.ReleaseReservation("P1", "", 2, "L1", false);
        // The name is put back before any check, because a failing check would otherwise leave
        // later tests without the table.
        exec("alter table tvn_pt_away rename to tvn_pt");
        // Journalled, the undo would later move stock that never moved.
        QVERIFY(!ok);
        QCOMPARE(f.Journal.iCount(), 0);
        QVERIFY(!presenter->shown.isEmpty());
    }

    // --- row costs --------------------------------------------------------------------

    void rowCosts_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("cost");     // column 7 after an estimate of 2
        QTest::addColumn<QString>("diff");     // column 19
        for (const QString& e : dbsupport::engines()) {
            auto row = [&e](const char* name) { return &(QTest::addRow("%s %s", qPrintable(e), name) << e); };
            *row("trade") << "TRADE" << "ELEC" << "" << "50.00" << "-2";
            *row("trade without a rate row") << "TRADE" << "NONE" << "" << "" << "";
            *row("labour") << "LABOR" << "O'JO" << "" << "40.00" << "-2";
            *row("tool type") << "T-TYPE" << "LIFT" << "" << "30.00" << "-2";
            *row("tool by its type, whatever its code") << "TOOL" << "LIFT" << "DRILL" << "22.00" << "-2";
            *row("part from its standard cost") << "PART" << "P1" << "" << "7.00" << "";
        }
    }
    // Each calculation reads code and estimate from the grid, finds a rate and writes the cost
    // back. Trade gives 2 x 25 = 50.00, labour 2 x 20 = 40.00, tool type 2 x 15 = 30.00. Without a
    // rate row, both cost and difference stay empty.
    void rowCosts()
    {
        QFETCH(QString, engine);
        QFETCH(QString, word);
        QFETCH(QString, code);
        QFETCH(QString, desc);
        QFETCH(QString, cost);
        QFETCH(QString, diff);
        if (!useEngine(engine))
            return;
        gsOptPartsMode = "M";
        exec("insert into tr (tr_id, rate_hourly) values ('ELEC', 25)");
        exec("insert into cf (cf_id, rate_hourly) values ('O''JO', 20)");
        // The tool case has code LIFT but DRILL in the description column. Going by the type gives
        // 2 x 11 = 22.00; going by the code would give 30.00.
        exec("insert into tt (tool_type, rate_hourly) values ('LIFT', 15), ('DRILL', 11)");
        exec("insert into pt (part_id, cost_unit_std) values ('P1', 3.5)");
        // An average cost far from the standard one: a part costed from it would show 198 instead
        // of 2 x 3.5 = 7.00.
        exec("insert into tvn_pt (part_id, loc_id, cost_unit_avg) values ('P1', 'L1', 99)");
        frmDocument f;
        // With a date already present, the labour calculation has no need to fill one in.
        f.fpdAssigned->SetValue(QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
        SpreadGrid* g = f.spdResources;
        // SetText and Text take the column first and then the row, so these calls all address row
        // 1.
        g->SetText(1, 1, word);
        g->SetText(2, 1, code);
        g->SetText(8, 1, desc);
        g->SetText(6, 1, "2");
        auto calc = [&]() {
            if (word == "TRADE")
                f.CalcCostTrade(1);
            else if (word == "LABOR")
                f.CalcCostLabor(1);
            else if (word == "T-TYPE")
                f.CalcCostType(1);
            else if (word == "TOOL")
                f.CalcCostTool(1);
            else
                f.CalcCostPart(1);
        };
        calc();
        // Compared as text, so the two decimals are part of what is expected.
        QCOMPARE(g->Text(7, 1), cost);
        QCOMPARE(g->Text(19, 1), diff);
        // A second estimate changes the cost; a difference once set stays.
        g->SetText(6, 1, "3");
        calc();
        // The estimate went from 2 to 3, so the cost must grow by half, for example from 50 to 75.
        // The row without a rate has no cost to scale.
        if (!cost.isEmpty())
            QCOMPARE(modZTQ::Val(g->Text(7, 1)), modZTQ::Val(cost) * 1.5);
        // Still -2 and not -3, since the first calculation had already filled the column.
        QCOMPARE(g->Text(19, 1), diff);
        QCOMPARE(presenter->texts(), QStringList());
    }

    void labourFillsAnEmptyAssignedDate_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("startTime");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s from the row's start", qPrintable(e)) << e << "3/4/2026" << "09:10:11";
            QTest::addRow("%s now", qPrintable(e)) << e << "" << "";
        }
    }
    // CalcCostLabor also sets the request's assigned date when it is empty: from the row's start
    // date and time if there are any, otherwise from the clock.
    void labourFillsAnEmptyAssignedDate()
    {
        QFETCH(QString, engine);
        QFETCH(QString, start);
        QFETCH(QString, startTime);
        if (!useEngine(engine))
            return;
        frmDocument f;
        SpreadGrid* g = f.spdResources;
        g->SetText(1, 1, "LABOR");
        // No cf row exists for this code, so the date must be filled even when no rate is found.
        g->SetText(2, 1, "NOBODY");
        // Column 18 is the start date, month first, so 3/4/2026 is the fourth of March. Column 25
        // holds the time that goes with it.
        g->SetText(18, 1, start);
        g->SetText(25, 1, startTime);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        f.CalcCostLabor(1);
        if (start.isEmpty())
            QVERIFY(f.fpdAssigned->Value() >= before);
        else
            QCOMPARE(f.fpdAssigned->Value(), QDateTime(QDate(2026, 3, 4), QTime(9, 10, 11)));
        // A date already there stays.
        const QDateTime set(QDate(2025, 5, 5), QTime(5, 5, 5));
        // Runs the same row again with a date in place; neither the row's start nor the clock may
        // replace it.
        f.fpdAssigned->SetValue(set);
        f.CalcCostLabor(1);
        QCOMPARE(f.fpdAssigned->Value(), set);
    }

    // --- craftspersons' notes -----------------------------------------------------------

    void craftspersonNotes_data() { dbsupport::engineColumn(); }
    // Checks the text built from the wrcf comments, first directly and then as shown in a
    // completed request's window.
    void craftspersonNotes()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        // Completed but without a completion date, the combination that makes the window stamp one
        // when it opens.
        exec("insert into wr (wr_id, status) values (801, 'Com')");
        exec("insert into wrcf (wr_id, cf_id, date_assigned, time_assigned, comments) values "
             "(801, 'AL', '2026-01-01', '08:00:00', 'Fixed it')");
        frmDocument f;
        f.sKey = "801";
        // Each craftsperson gives a heading line, the comment and a blank line, with CR LF line
        // ends.
        QCOMPARE(f.GetCraftspersonNotes(), QString("AL:\r\nFixed it\r\n\r\n"));
        exec("insert into wrcf (wr_id, cf_id, date_assigned, time_assigned) values "
             "(801, 'BO', '2026-01-02', '08:00:00')");
        const QString two = f.GetCraftspersonNotes();
        // A craftsperson without a comment still gets a heading, followed by an empty text. Either
        // order is accepted, so the test does not depend on how an engine returns the rows.
        QVERIFY(two == "AL:\r\nFixed it\r\n\r\nBO:\r\n\r\n\r\n" || two == "BO:\r\n\r\n\r\nAL:\r\nFixed it\r\n\r\n");
        // A completed request without a date: the stamp and the notes, and no change to save.
        frmDocument* w = open("801");
        QVERIFY(w);
        QVERIFY(!w->fpdCompleted->IsEmpty());
        QVERIFY(w->txtCFnotes->toPlainText().contains("Fixed it"));
        QVERIFY(!w->bFormDirty);
        // Closing succeeds without a message because the stamp and the notes left the form clean.
        QVERIFY(w->Unload());
        QCOMPARE(presenter->texts(), QStringList());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after
// the class because Q_OBJECT is used in a source file and the generated code needs the full
// definition.
QTEST_MAIN(TestRequestWindowDb)
#include "tst_db_requestwindow.moc"

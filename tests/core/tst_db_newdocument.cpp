// New work requests and work orders on a real project database: the rows
// that each mode of NewDocument makes, read back by their creation tag, the
// window it opens on the new id, the maintenance-department stamp, and the
// failures that end the program. Runs on every engine the fixture offers.

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocWindows.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinWindows.h"
#include "platform/regional.h"
#include "shell/frmMain.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "workorder/frmDocumentWO.h"
#include "workrequest/frmDocument.h"
#include "tests/support/ProgramState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QSysInfo>
#include <QtTest>
#include <memory>

using dbsupport::exec;

namespace {

// Creates documents through NewDocument, GetNewWRID and GetNewWOID, then reads the WR and WO
// tables with its own statements and compares rows, windows and message boxes. Mode 0 makes a
// request alone, 1 a request with a new order, 2 a request in a given order (a new one if none is
// given) and 3 an order alone. The tables are not emptied between tests, so row counts are taken
// before the call and compared with those after it. Tests that force a failure put a trigger on a
// table and must remove it again, or later inserts fail too.
QString value(const QString& sql) { return dbsupport::current()->value(sql); }
// An empty or non-numeric result counts as 0.
int count(const QString& sql) { return value(sql).toInt(); }
QString today() { return QDate::currentDate().toString(Qt::ISODate); }

// Makes every insert (or update) of `table` fail, on the current engine.
void failInserts(const QString& table, const QString& what = QStringLiteral("insert"))
{
    // PostgreSQL needs a function for the trigger to run, SQLite holds the body in the trigger
    // itself. Both fire per row, so an update that matches no row does not fail. The table name is
    // part of the trigger name, and dropFailure builds the same name to find it.
    if (gsDbEngine == "PGSQL") {
        exec("create or replace function tst_fail() returns trigger as $$ begin raise exception 'refused'; end $$ "
             "language plpgsql");
        exec("create trigger tst_fail_" + table + " before " + what + " on " + table +
             " for each row execute function tst_fail()");
    } else {
        exec("create trigger tst_fail_" + table + " before " + what + " on " + table +
             " begin select raise(abort, 'refused'); end");
    }
}

// Harmless when the trigger is already gone. PostgreSQL ties a trigger to its table, hence the
// "on" there. The function stays in the database, and the next failInserts replaces it.
void dropFailure(const QString& table)
{
    if (gsDbEngine == "PGSQL")
        exec("drop trigger if exists tst_fail_" + table + " on " + table);
    else
        exec("drop trigger if exists tst_fail_" + table);
}

// The fields of a creation tag: process, counter, random part, computer.
QStringList tagFields(const QString& tag)
{
    const qsizetype at = tag.indexOf('@');
    QStringList f = tag.left(at).split('.');
    f << tag.mid(at + 1);
    return at < 0 ? QStringList() : f;
}

} // namespace

// The environment and the trap live for the whole run, the presenter and the main window for one
// data row. A row therefore starts with no boxes recorded and no document open, which the exact
// counts of boxes and windows rely on.
class TestDbNewDocument : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    std::unique_ptr<testsupport::EndProgramTrap> trap;
    std::unique_ptr<frmMain> main;

    // The document window that a call opened (the active one), or nullptr.
    template <typename Form>
    Form* opened() const
    {
        return qobject_cast<Form*>(main->ActiveChild());
    }

    // Runs `call`, expected to end the program; returns the last box's text.
    template <typename F>
    QString endsProgram(F call)
    {
        // The trap turns the end of the program into an exception, so the test can go on after it.
        // Other exceptions pass through.
        try {
            call();
        } catch (const platform::ProgramEnded&) {
            // value() instead of last(): with no box recorded the index is -1 and the result an
            // empty text.
            return presenter->texts().value(presenter->texts().size() - 1);
        }
        // The call came back. Callers test for an empty text to see that the program did not end.
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        trap = std::make_unique<testsupport::EndProgramTrap>();
        testsupport::ResetProgramState();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        // Empty steps keep the main window from doing project work of its own; the tests connect
        // through useEngine. cleanupTestCase takes them out again.
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
    }

    void init()
    {
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        modTavrin::ResetWindowGlobals();
        modTavrin::ResetDocGlobals();
        // maintenanceDepartmentStamp sets both filters. Left in place, they would put a department
        // on the requests of later tests, which expect none.
        gsDeptFilter.clear();
        gsLoginFilter.clear();
        main = std::make_unique<frmMain>();
        // Has to be set before show(), since showing the window can activate it.
        main->bFirstActivation = false;
        main->show();
    }

    void cleanup()
    {
        // The window goes first and pending events are handled next, while the presenter is still
        // there to take a box that either might raise.
        main.reset();
        QApplication::processEvents();
        presenter.reset();
    }

    void cleanupTestCase()
    {
        dbsupport::closeAll();
        frmMain::SetProjectSteps({}, {});
        trap.reset();
        env.reset();
    }

    // The tag is made of separated fields: without the separators process 452
    // at 11:04:05 and process 4521 at 1:04:05 made one tag, and each process
    // read back and stamped the other's rows.
    void instanceTagIsUniqueAndFits()
    {
        // The counter check expects the second tag to be exactly one above the first, so no other
        // tag may be made between these two calls.
        const QString a = modTavrin::NewInstanceTag();
        const QString b = modTavrin::NewInstanceTag();
        QVERIFY(a != b);
        QVERIFY(a.size() <= 64);   // the width of tvn_instance
        const QStringList fa = tagFields(a), fb = tagFields(b);
        QCOMPARE(fa.size(), 4);
        QCOMPARE(fa[0], QString::number(QCoreApplication::applicationPid()));
        QCOMPARE(fb[1].toUInt(), fa[1].toUInt() + 1);   // the counter of the run
        // 16 hexadecimal digits of 4 bits each.
        QCOMPARE(fa[2].size(), 16);                     // 64 random bits
        QVERIFY(fa[2] != fb[2]);
        // Compared as a beginning, not as equal, so a computer name shortened to fit the column
        // passes too.
        QVERIFY(!fa[3].isEmpty() && QSysInfo::machineHostName().startsWith(fa[3]));
        QVERIFY(a != "WR" && a != "UC");
    }

    // Pairs every engine with every case, so that one case can fail on one engine and be named in
    // the report.
    void newDocumentMakesTheRowsOfItsMode_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("order");      // the sWO argument; "existing" = order 7700
        QTest::addColumn<bool>("issue");
        QTest::addColumn<bool>("completed");
        // Whether WO gains a row. False both for a bare request and for an order that already
        // exists.
        QTest::addColumn<bool>("newOrder");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("orderIssued");   // assigned and issued now
        QTest::addColumn<bool>("orderCompleted");
        QTest::addColumn<bool>("requestCompleted");
        struct Row {
            const char* name;
            int mode;
            const char* order;
            bool issue, completed, newOrder;
            const char* status;
            bool orderIssued, orderCompleted, requestCompleted;
        };
        // With a new order, completion beats issue: both flags give "Com", and completion alone
        // leaves the issue dates empty. A bare request ignores both flags and stays "R". In an
        // existing order completion is ignored, so issue decides between "I" and "AA", and the
        // order itself gets no stamp.
        const Row rows[] = {
            {"bare request", 0, "", true, true, false, "R", false, false, false},
            {"auto issued", 1, "", true, false, true, "I", true, false, false},
            {"auto assigned", 1, "", false, false, true, "AA", false, false, false},
            {"auto issued completed", 1, "", true, true, true, "Com", true, true, true},
            {"auto completed", 1, "", false, true, true, "Com", false, true, true},
            {"existing issued, completed ignored", 2, "existing", true, true, false, "I", false, false, false},
            {"existing assigned", 2, "existing", false, true, false, "AA", false, false, false},
            {"existing empty = auto", 2, "", true, false, true, "I", true, false, false},
        };
        for (const QString& e : dbsupport::engines())
            for (const Row& r : rows)
                QTest::newRow(qPrintable(e + ": " + r.name))
                    << e << r.mode << QString(r.order) << r.issue << r.completed << r.newOrder << QString(r.status)
                    << r.orderIssued << r.orderCompleted << r.requestCompleted;
    }
    // The checks narrow down: first the request, which all modes here make, then a return for mode
    // 0, a return for the existing order, and last the stamps of a new order.
    void newDocumentMakesTheRowsOfItsMode()
    {
        QFETCH(QString, engine);
        QFETCH(int, mode);
        QFETCH(QString, order);
        QFETCH(bool, issue);
        QFETCH(bool, completed);
        QFETCH(bool, newOrder);
        QFETCH(QString, status);
        QFETCH(bool, orderIssued);
        QFETCH(bool, orderCompleted);
        QFETCH(bool, requestCompleted);
        if (!dbsupport::useEngine(engine))
            return;
        testsupport::ScriptedPresenter& boxes = *presenter;
        // Order 7700 is made afresh, so stamps from an earlier row cannot pass for ones made now.
        // The count follows the insert and so includes it.
        exec("delete from WO where wo_id = 7700");
        exec("insert into WO (wo_id, description) values (7700, 'kept')");
        const int orders = count("select count(*) from WO");
        // A variable and not a literal, because NewDocument can write the id of a new order into
        // it.
        QString sWO = order == "existing" ? QStringLiteral("7700") : order;

        TRY_LOAD(modTavrin::NewDocument(qint16(mode), sWO, issue, completed));

        auto* f = opened<frmDocument>();
        QVERIFY2(f, "no work request window opened");
        // The key of the window is how the test finds the new request; the statements below are
        // built from it, so it is first checked to be a positive number.
        const QString wr = f->sKey;
        QVERIFY(wr.toInt() > 0);
        QCOMPARE(f->windowTitle(), "Work Request " + wr);
        const QString where = " from WR where wr_id = " + wr;
        // Trimmed, since a fixed-width column would return the code padded with blanks.
        QCOMPARE(value("select trim(status)" + where), status);
        QCOMPARE(value("select trim(tvn_syncflag)" + where), QString("I"));
        QCOMPARE(value("select date_requested" + where), today());
        QVERIFY(!value("select time_requested" + where).isEmpty());
        QCOMPARE(!value("select date_completed" + where).isEmpty(), requestCompleted);
        QCOMPARE(!value("select time_completed" + where).isEmpty(), requestCompleted);
        // init cleared the department filter, so nothing may be stamped here.
        QVERIFY(value("select tvn_eq_maintdept" + where).isEmpty());

        const QString wo = value("select wo_id" + where);
        QCOMPARE(count("select count(*) from WO"), orders + (newOrder ? 1 : 0));
        if (mode == 0) {
            // A request without an order has a null wo_id, which reads back as an empty text.
            QCOMPARE(wo, QString());
            return;
        }
        if (!newOrder) {
            QCOMPARE(wo, QString("7700"));
            // The existing order is never touched.
            QCOMPARE(value("select description from WO where wo_id = 7700"), QString("kept"));
            // One of the cases that come here asks for issue, and still the request alone takes
            // the status.
            for (const char* c : {"date_assigned", "time_issued", "date_completed", "time_completed"})
                QCOMPARE(value(QString("select ") + c + " from WO where wo_id = 7700"), QString());
            return;
        }
        QVERIFY(wo.toInt() > 0);
        QCOMPARE(count("select count(*) from WO where wo_id = " + wo), 1);
        if (mode == 2)   // the caller's variable receives the new order
            QCOMPARE(sWO, wo);
        const QString ow = " from WO where wo_id = " + wo;
        // The four stamps are set together or not at all. Even "auto assigned", whose request gets
        // status "AA", leaves date_assigned of its order empty.
        for (const char* c : {"date_assigned", "time_assigned", "date_issued", "time_issued"})
            QCOMPARE(!value(QString("select ") + c + ow).isEmpty(), orderIssued);
        if (orderIssued)
            QCOMPARE(value("select date_issued" + ow), today());
        QCOMPARE(!value("select date_completed" + ow).isEmpty(), orderCompleted);
        QCOMPARE(!value("select time_completed" + ow).isEmpty(), orderCompleted);
        QVERIFY(boxes.texts().isEmpty());
    }

    void bareOrderAndUnknownModes_data() { dbsupport::engineColumn(); }
    // Runs mode 3, two requests in a row and three unknown modes in one test, so the final counts
    // show the sum: one order, two requests and three windows.
    void bareOrderAndUnknownModes()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        testsupport::ScriptedPresenter& boxes = *presenter;
        const int orders = count("select count(*) from WO");
        const int requests = count("select count(*) from WR");
        // Mode 3 must neither use this id nor overwrite it, and it must ignore both flags: the
        // dates checked below stay empty.
        QString sWO = "7700";
        TRY_LOAD(modTavrin::NewDocument(3, sWO, true, true));
        auto* f = opened<frmDocumentWO>();
        QVERIFY2(f, "no work order window opened");
        QCOMPARE(f->windowTitle(), "Work Order " + f->sKey);
        QCOMPARE(count("select count(*) from WO"), orders + 1);
        QCOMPARE(count("select count(*) from WR"), requests);
        // The new order carries nothing but its id and its tag.
        for (const char* c : {"description", "date_assigned", "date_issued", "date_completed", "name_of_contact"})
            QCOMPARE(value(QString("select ") + c + " from WO where wo_id = " + f->sKey), QString());
        QVERIFY(!value("select tvn_instance from WO where wo_id = " + f->sKey).isEmpty());
        QCOMPARE(sWO, QString("7700"));

        // Two bare requests made at once get their own rows.
        TRY_LOAD(modTavrin::NewDocument(0, sWO, false, false));
        // Copied before the next call, because opened() looks at the active window, which is then
        // the second request.
        const QString first = opened<frmDocument>()->sKey;
        TRY_LOAD(modTavrin::NewDocument(0, sWO, false, false));
        QVERIFY(opened<frmDocument>()->sKey != first);
        QCOMPARE(count("select count(*) from WR"), requests + 2);

        // -1 and 4 lie just outside the modes 0 to 3, 300 far outside. They make no row, open no
        // window and show no message.
        for (int mode : {-1, 4, 300}) {
            TRY_LOAD(modTavrin::NewDocument(qint16(mode), sWO, true, false));
        }
        QCOMPARE(count("select count(*) from WR"), requests + 2);
        QCOMPARE(count("select count(*) from WO"), orders + 1);
        QCOMPARE(modTavrin::OpenForms().size(), 3);
        QVERIFY(boxes.texts().isEmpty());
    }

    void maintenanceDepartmentStamp_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("deptFilter");
        QTest::addColumn<QString>("expected");
        for (const QString& e : dbsupport::engines()) {
            // The apostrophe checks that the name is quoted properly when it goes into the
            // statement.
            QTest::newRow(qPrintable(e + ": restricted")) << e << "O'NEIL" << "O'NEIL";
            QTest::newRow(qPrintable(e + ": not restricted")) << e << "" << "";
        }
    }
    void maintenanceDepartmentStamp()
    {
        QFETCH(QString, engine);
        QFETCH(QString, deptFilter);
        QFETCH(QString, expected);
        if (!dbsupport::useEngine(engine))
            return;
        testsupport::ScriptedPresenter& boxes = *presenter;
        // A filled gsDeptFilter switches the stamp on, but the name comes from gsLoginFilter: the
        // filter says 'x' while the request must carry O'NEIL.
        gsDeptFilter = deptFilter.isEmpty() ? QString() : QStringLiteral("tvn_eq_maintdept = 'x'");
        gsLoginFilter = deptFilter;
        // This id names no order, yet a request is made, whereas the next test sees 999999
        // refused.
        QString sWO = "-1";
        QString wr;
        TRY_LOAD(wr = modTavrin::GetNewWRID(sWO, false, false));
        QCOMPARE(value("select trim(tvn_eq_maintdept) from WR where wr_id = " + wr), expected);
        QCOMPARE(value("select date_requested from WR where wr_id = " + wr), today());
    }

    void failedReadBackEndsTheProgram_data() { dbsupport::engineColumn(); }
    // Two cases with opposite outcomes: a wrong order id gives a message and lets the program go
    // on, while a new order that cannot be found again ends it.
    void failedReadBackEndsTheProgram()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        testsupport::ScriptedPresenter& boxes = *presenter;
        const int orders = count("select count(*) from WO");
        const int requests = count("select count(*) from WR");

        // An order id that is no whole number, or names no order, is refused
        // with a message; before, the failed read-back ended the program.
        QString sWO;
        // The first is no number although it starts with the id of a real order, the second is a
        // number without a row.
        for (const char* wo : {"7700 or 1=1", "999999"}) {
            boxes.clear();
            sWO = wo;
            // If the program ended inside the call, the assignment would not happen and this text
            // would remain; an empty text shows that the call returned.
            QString got = "not called";
            QString text = endsProgram([&] { got = modTavrin::GetNewWRID(sWO, true, false); });
            QVERIFY2(text.isEmpty(), qPrintable(text));
            QCOMPARE(got, QString());
            QCOMPARE(boxes.texts().size(), 1);
            QCOMPARE(boxes.last().text, QString("There is no work order ") + wo +
                                            ".\r\rThe work request was not created.\r");
            // The same refusal through the window path: the missing id must stop NewDocument
            // before it opens anything.
            TRY_LOAD(modTavrin::NewDocument(2, sWO, false, false));
            QCOMPARE(modTavrin::OpenForms().size(), 0);
            QCOMPARE(count("select count(*) from WR"), requests);
            QCOMPARE(count("select count(*) from WO"), orders);
        }
        QString text;

        // The order is inserted but loses its tag: the program ends, and the
        // order is not left behind.
        if (gsDbEngine == "PGSQL") {
            // On PostgreSQL a trigger that runs before the insert can change the new row. SQLite
            // cannot do that, so there the tag is removed by an update right after the insert.
            exec("create or replace function tst_untag() returns trigger as $$ begin new.tvn_instance := null; "
                 "return new; end $$ language plpgsql");
            // Named as failInserts would name it, so that dropFailure can remove it.
            exec("create trigger tst_fail_WO before insert on WO for each row execute function tst_untag()");
        } else {
            exec("create trigger tst_fail_WO after insert on WO begin "
                 "update WO set tvn_instance = null where wo_id = new.wo_id; end");
        }
        boxes.clear();
        // GetNewWOID looks for its row by the tag it has just written; with the tag gone the
        // search finds nothing.
        text = endsProgram([] { modTavrin::GetNewWOID(); });
        // Removed before the checks, because a failing check leaves the function and the trigger
        // would break the tests that follow.
        dropFailure("WO");
        QVERIFY2(text.contains("Cannot obtain a unique Work Order ID\rProcedure: GetNewWOID\r0\r"), qPrintable(text));
        QCOMPARE(boxes.texts().size(), 1);
        // The insert itself had succeeded, so an equal count shows that it was rolled back.
        QCOMPARE(count("select count(*) from WO"), orders);
    }

    // Each mode makes all of its rows or none: without the transaction a
    // failed request insert left its new order behind, and a failed final
    // stamping returned (and opened) a request without its dates.
    void failedStatementLeavesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("order");   // the sWO argument
        QTest::addColumn<bool>("issue");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("table");   // the table whose statement fails
        QTest::addColumn<QString>("what");    // insert or update
        struct Row {
            const char* name;
            int mode;
            const char* order;
            bool issue, completed;
            const char* table;
            const char* what;
        };
        // The table and the kind of statement choose how far the call gets. In the first case the
        // order is already inserted when the request insert fails, so the order has to disappear
        // again. In "final stamping of the request" both rows exist, and only the later update of
        // WR fails.
        const Row rows[] = {
            {"request insert after the new order", 1, "", true, false, "WR", "insert"},
            {"issue stamp of the new order", 1, "", true, false, "WO", "update"},
            {"completion of the new order", 1, "", false, true, "WO", "update"},
            {"final stamping of the request", 1, "", true, true, "WR", "update"},
            {"final stamping, request alone", 0, "", false, false, "WR", "update"},
            {"request in an existing order", 2, "7700", true, false, "WR", "insert"},
            {"order alone", 3, "", false, false, "WO", "insert"},
        };
        for (const QString& e : dbsupport::engines())
            for (const Row& r : rows)
                QTest::newRow(qPrintable(e + ": " + r.name)) << e << r.mode << QString(r.order) << r.issue
                                                             << r.completed << QString(r.table) << QString(r.what);
    }
    // Sets the failure, runs the mode and expects one message, no window and both tables as they
    // were. Unlike a lost tag, a refused statement does not end the program.
    void failedStatementLeavesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(int, mode);
        QFETCH(QString, order);
        QFETCH(bool, issue);
        QFETCH(bool, completed);
        QFETCH(QString, table);
        QFETCH(QString, what);
        if (!dbsupport::useEngine(engine))
            return;
        testsupport::ScriptedPresenter& boxes = *presenter;
        exec("delete from WO where wo_id = 7700");
        exec("insert into WO (wo_id, description) values (7700, 'kept')");
        const int orders = count("select count(*) from WO");
        const int requests = count("select count(*) from WR");
        QString sWO = order;
        // Placed after the insert of order 7700, which the trigger would refuse in the case "order
        // alone".
        failInserts(table, what);
        // Covers an early exit from the call below, after which the trigger would stay on the
        // table.
        auto undo = qScopeGuard([&] { dropFailure(table); });
        TRY_LOAD(modTavrin::NewDocument(qint16(mode), sWO, issue, completed));
        // From here the trigger is dropped by hand, ahead of the checks, so the guard is switched
        // off to avoid a second drop.
        undo.dismiss();
        dropFailure(table);

        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().startsWith("Cannot update the database."), qPrintable(boxes.texts().first()));
        QCOMPARE(modTavrin::OpenForms().size(), 0);
        QCOMPARE(count("select count(*) from WO"), orders);
        QCOMPARE(count("select count(*) from WR"), requests);
        // The caller's variable must still hold what was passed in, not the id of an order that
        // was undone.
        QCOMPARE(sWO, order);
        QCOMPARE(value("select description from WO where wo_id = 7700"), QString("kept"));
        QCOMPARE(value("select date_assigned from WO where wo_id = 7700"), QString());
    }
};

QTEST_MAIN(TestDbNewDocument)
#include "tst_db_newdocument.moc"

// New work requests and work orders on a real project database: the rows
// that each mode of NewDocument makes, read back by their creation tag, the
// window it opens on the new id, the maintenance-department stamp, and the
// failures that end the program. Runs on every engine the fixture offers.

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinWindows.h"
#include "platform/regional.h"
#include "shell/frmMain.h"
#include "shell/modProjectHooks.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "workorder/frmDocumentWO.h"
#include "workrequest/frmDocument.h"
#include "workrequest/modTavrinDocWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QtTest>
#include <memory>

using dbsupport::exec;

namespace {

QString value(const QString& sql) { return dbsupport::current()->value(sql); }
int count(const QString& sql) { return value(sql).toInt(); }
QString today() { return QDate::currentDate().toString(Qt::ISODate); }

// Makes every insert into `table` fail, on the current engine.
void failInserts(const QString& table)
{
    if (gsDbEngine == "PGSQL") {
        exec("create or replace function tst_fail() returns trigger as $$ begin raise exception 'refused'; end $$ "
             "language plpgsql");
        exec("create trigger tst_fail_" + table + " before insert on " + table +
             " for each row execute function tst_fail()");
    } else {
        exec("create trigger tst_fail_" + table + " before insert on " + table +
             " begin select raise(abort, 'refused'); end");
    }
}

void dropFailure(const QString& table)
{
    if (gsDbEngine == "PGSQL")
        exec("drop trigger if exists tst_fail_" + table + " on " + table);
    else
        exec("drop trigger if exists tst_fail_" + table);
}

} // namespace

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
        try {
            call();
        } catch (const platform::ProgramEnded&) {
            return presenter->texts().value(presenter->texts().size() - 1);
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        trap = std::make_unique<testsupport::EndProgramTrap>();
        modTavrin::ResetGlobals();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        modProjectHooks::SetProjectOpen([](frmMain&) {});
        modProjectHooks::SetLoginLoop([](frmMain&) {});
    }

    void init()
    {
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        modTavrin::ResetWindowGlobals();
        modTavrin::ResetDocGlobals();
        frmDocument::ResetDataStore();
        frmDocumentWO::ResetDataStore();
        gsDeptFilter.clear();
        gsLoginFilter.clear();
        main = std::make_unique<frmMain>();
        main->bFirstActivation = false;
        main->show();
    }

    void cleanup()
    {
        main.reset();
        QApplication::processEvents();
        presenter.reset();
    }

    void cleanupTestCase()
    {
        dbsupport::closeAll();
        modProjectHooks::Reset();
        trap.reset();
        env.reset();
    }

    void instanceTagIsUniqueAndFits()
    {
        const QString a = modTavrin::NewInstanceTag();
        const QString b = modTavrin::NewInstanceTag();
        // Two tags of one second would read back the first of the two rows.
        QVERIFY(a != b);
        QVERIFY(a.size() <= 64);   // the width of tvn_instance
        QVERIFY(a.startsWith(QString::number(QCoreApplication::applicationPid())));
        QVERIFY(a.contains(platform::formatShortDate(QDate::currentDate())));
        QVERIFY(a != "WR" && a != "UC");
    }

    void newDocumentMakesTheRowsOfItsMode_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("order");      // the sWO argument; "existing" = order 7700
        QTest::addColumn<bool>("issue");
        QTest::addColumn<bool>("completed");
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
        exec("delete from WO where wo_id = 7700");
        exec("insert into WO (wo_id, description) values (7700, 'kept')");
        const int orders = count("select count(*) from WO");
        QString sWO = order == "existing" ? QStringLiteral("7700") : order;

        TRY_LOAD(modTavrin::NewDocument(qint16(mode), sWO, issue, completed));

        auto* f = opened<frmDocument>();
        QVERIFY2(f, "no work request window opened");
        const QString wr = f->sKey;
        QVERIFY(wr.toInt() > 0);
        QCOMPARE(f->windowTitle(), "Work Request " + wr);
        const QString where = " from WR where wr_id = " + wr;
        QCOMPARE(value("select trim(status)" + where), status);
        QCOMPARE(value("select trim(tvn_syncflag)" + where), QString("I"));
        QCOMPARE(value("select date_requested" + where), today());
        QVERIFY(!value("select time_requested" + where).isEmpty());
        QCOMPARE(!value("select date_completed" + where).isEmpty(), requestCompleted);
        QCOMPARE(!value("select time_completed" + where).isEmpty(), requestCompleted);
        QVERIFY(value("select tvn_eq_maintdept" + where).isEmpty());

        const QString wo = value("select wo_id" + where);
        QCOMPARE(count("select count(*) from WO"), orders + (newOrder ? 1 : 0));
        if (mode == 0) {
            QCOMPARE(wo, QString());
            return;
        }
        if (!newOrder) {
            QCOMPARE(wo, QString("7700"));
            // The existing order is never touched.
            QCOMPARE(value("select description from WO where wo_id = 7700"), QString("kept"));
            for (const char* c : {"date_assigned", "time_issued", "date_completed", "time_completed"})
                QCOMPARE(value(QString("select ") + c + " from WO where wo_id = 7700"), QString());
            return;
        }
        QVERIFY(wo.toInt() > 0);
        QCOMPARE(count("select count(*) from WO where wo_id = " + wo), 1);
        if (mode == 2)   // the caller's variable receives the new order
            QCOMPARE(sWO, wo);
        const QString ow = " from WO where wo_id = " + wo;
        for (const char* c : {"date_assigned", "time_assigned", "date_issued", "time_issued"})
            QCOMPARE(!value(QString("select ") + c + ow).isEmpty(), orderIssued);
        if (orderIssued)
            QCOMPARE(value("select date_issued" + ow), today());
        QCOMPARE(!value("select date_completed" + ow).isEmpty(), orderCompleted);
        QCOMPARE(!value("select time_completed" + ow).isEmpty(), orderCompleted);
        QVERIFY(boxes.texts().isEmpty());
    }

    void bareOrderAndUnknownModes_data() { dbsupport::engineColumn(); }
    void bareOrderAndUnknownModes()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        testsupport::ScriptedPresenter& boxes = *presenter;
        const int orders = count("select count(*) from WO");
        const int requests = count("select count(*) from WR");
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
        const QString first = opened<frmDocument>()->sKey;
        TRY_LOAD(modTavrin::NewDocument(0, sWO, false, false));
        QVERIFY(opened<frmDocument>()->sKey != first);
        QCOMPARE(count("select count(*) from WR"), requests + 2);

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
        gsDeptFilter = deptFilter.isEmpty() ? QString() : QStringLiteral("tvn_eq_maintdept = 'x'");
        gsLoginFilter = deptFilter;
        QString sWO = "-1";
        QString wr;
        TRY_LOAD(wr = modTavrin::GetNewWRID(sWO, false, false));
        QCOMPARE(value("select trim(tvn_eq_maintdept) from WR where wr_id = " + wr), expected);
        QCOMPARE(value("select date_requested from WR where wr_id = " + wr), today());
    }

    void failedReadBackEndsTheProgram_data() { dbsupport::engineColumn(); }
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
        for (const char* wo : {"7700 or 1=1", "999999"}) {
            boxes.clear();
            sWO = wo;
            QString got = "not called";
            QString text = endsProgram([&] { got = modTavrin::GetNewWRID(sWO, true, false); });
            QVERIFY2(text.isEmpty(), qPrintable(text));
            QCOMPARE(got, QString());
            QCOMPARE(boxes.texts().size(), 1);
            QCOMPARE(boxes.last().text, QString("There is no work order ") + wo +
                                            ".\r\rThe work request was not created.\r");
            TRY_LOAD(modTavrin::NewDocument(2, sWO, false, false));
            QCOMPARE(modTavrin::OpenForms().size(), 0);
            QCOMPARE(count("select count(*) from WR"), requests);
            QCOMPARE(count("select count(*) from WO"), orders);
        }
        QString text;

        failInserts("WO");
        boxes.clear();
        text = endsProgram([] { modTavrin::GetNewWOID(); });
        dropFailure("WO");
        QVERIFY2(text.contains("Cannot obtain a unique Work Order ID\rProcedure: GetNewWOID\r0\r"), qPrintable(text));
        QCOMPARE(modTavrin::OpenForms().size(), 0);

        // The request cannot be inserted: the new order stays (nothing is
        // rolled back) but is not stamped completed for a request that is not there.
        failInserts("WR");
        boxes.clear();
        sWO.clear();
        text = endsProgram([&] { modTavrin::GetNewWRID(sWO, true, true); });
        dropFailure("WR");
        QVERIFY2(text.contains("Cannot obtain a unique Work Request ID\rProcedure: GetNewWRID\r0\r"), qPrintable(text));
        QCOMPARE(count("select count(*) from WO"), orders + 1);
        QVERIFY(sWO.toInt() > 0);
        QVERIFY(!value("select date_issued from WO where wo_id = " + sWO).isEmpty());
        QCOMPARE(value("select date_completed from WO where wo_id = " + sWO), QString());
        QCOMPARE(count("select count(*) from WR"), requests);
    }
};

QTEST_MAIN(TestDbNewDocument)
#include "tst_db_newdocument.moc"

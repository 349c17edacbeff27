// Two programs debiting the same part lines at once on one PostgreSQL
// database: each line's stock is taken once. The test holds a lock on the
// part lines, starts this program twice more as debiters (TST_DEBITER set),
// each running DebitParts for all finished requests (set-wise) or for the
// one request (line by line), waits until both have read the lines and wait
// for the lock, then lets them go.

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "platform/odbc.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

// Lines the request gets, each using one unit, so a single debit takes 200 units in all.
constexpr int kLines = 200;
// More than twice kLines, so stock taken twice would show as 600 left instead of 800 and would not
// run out first.
constexpr int kOnHand = 1000;
// One budget for both waits of a test row: reaching the lock and finishing after it is released.
constexpr int kTimeLimitMs = 90000;

// The debiter: DebitParts(TST_DEBITER_WHICH) in the parts mode of TST_DEBITER_MODE.
int runDebiter()
{
    // These globals and the user name are set before the first goDB() call below, since the
    // connection check there depends on them.
    gsDbEngine = QStringLiteral("PGSQL");
    gsConnect = QStringLiteral("ODBC;") + qEnvironmentVariable("TST_DEBITER_DSN");
    gsOptPartsMode = qEnvironmentVariable("TST_DEBITER_MODE");
    modDbLogin::SetUserName(qEnvironmentVariable("TST_DEBITER_USER"));
    if (goDB().iError != 0) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(goDB().sError));
        return 2;
    }
    // Exit code 0 only says that the run came to its end. The parent judges the debit itself by
    // the tables and by what stands on standard error.
    modTavrin::DebitParts(qEnvironmentVariable("TST_DEBITER_WHICH"), false);
    ReleaseDB();
    return 0;
}

} // namespace

class tst_db_concurrentdebit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with the test by the _data suffix and runs the test once per row added
    // here.
    void twoRunsTakeTheStockOnce_data();
    void twoRunsTakeTheStockOnce();
};

void tst_db_concurrentdebit::twoRunsTakeTheStockOnce_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("which");
    // Two scopes times two modes give four rows, such as "single location, one request" for S and
    // 301. The text 301 must match the wr_id inserted by the test.
    for (const char* which : {"All", "301"})
        for (const char* mode : {"S", "M"})
            QTest::addRow("%s, %s", *mode == 'S' ? "single location" : "by location",
                          which == QLatin1String("All") ? "all finished requests" : "one request")
                << QString::fromLatin1(mode) << QString::fromLatin1(which);
}

// Without the mark deciding, both runs read the 200 undebited lines, both
// took their stock (400 units for 200 used) and both marked every line.
void tst_db_concurrentdebit::twoRunsTakeTheStockOnce()
{
    QFETCH(QString, mode);
    QFETCH(QString, which);
    if (!FixtureDb::postgresAvailable())
        TAVRIN_SKIP_WITHOUT_POSTGRES();
    testsupport::TestEnvironment env;
    // Built anew for each data row, so the stock starts at kOnHand every time.
    FixtureDb db(DbEngine::PostgreSQL);
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    const bool single = mode == "S";
    const QString lines = single ? "wrpt" : "tvn_wrpt";
    const QString stock = single ? "pt" : "tvn_pt";
    // Ends a select so that it yields one part line for each i from 1 to kLines.
    const QString series = QString(" from generate_series(1, %1) s(i)").arg(kLines);
    QString error;
    QVERIFY2(db.exec("insert into WR (wr_id, status) values (301, 'Com')", &error), qPrintable(error));
    if (single) {
        // Adding i seconds gives every line its own time_assigned, from 08:00:01 to 08:03:20 for
        // 200 lines.
        QVERIFY2(db.exec(QString("insert into PT (part_id, qty_on_hand, qty_on_reserve) values ('PX', %1, 0)").arg(kOnHand)
                             + ";insert into WRPT (wr_id, part_id, date_assigned, time_assigned, qty_estimated, "
                               "qty_actual, qty_running_reserved, status, debited) select 301, 'PX', date '2024-03-05', "
                               "time '08:00:00' + i * interval '1 second', 1, 1, 0, 'N', 0" + series,
                         &error),
                 qPrintable(error));
    } else {
        QVERIFY2(db.exec(QString("insert into TVN_PT (part_id, loc_id, qty_on_hand, qty_on_reserve) values ('PX', 'L1', "
                                 "%1, 0)").arg(kOnHand)
                             + ";insert into TVN_WRPT (wr_id, tvn_type, part_id, loc_id, date_assigned, time_assigned, "
                               "qty_estimated, qty_actual, qty_running_reserved, status, debited) select 301, 'M', 'PX', "
                               "'L1', date '2024-03-05', time '08:00:00', 1, 1, 0, 'N', 0" + series,
                         &error),
                 qPrintable(error));
    }

    // The part lines locked against writes (reads still pass), so that both
    // runs have read every line before either writes one.
    platform::odbc::Error e;
    // A connection of its own, because the table lock lasts only as long as the transaction begun
    // on it. The polling below goes through db meanwhile.
    const auto lock = platform::odbc::Connection::open(db.odbcConnectString(), e);
    QVERIFY2(lock, qPrintable(e.text()));
    QVERIFY(lock->begin(e));
    QVERIFY2(lock->execute("lock table " + lines + " in exclusive mode", e), qPrintable(e.text()));

    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    // Set only in the children's environment; main() takes the debiter branch when it finds this
    // variable.
    pe.insert("TST_DEBITER", "1");
    pe.insert("TST_DEBITER_DSN", db.dsn());
    pe.insert("TST_DEBITER_USER", db.user());
    pe.insert("TST_DEBITER_MODE", mode);
    pe.insert("TST_DEBITER_WHICH", which);
    pe.insert("QT_QPA_PLATFORM", "offscreen");
    pe.insert("TAVRIN_UNATTENDED", "1");
    std::unique_ptr<QProcess> debiters[2];
    for (auto& p : debiters) {
        p = std::make_unique<QProcess>();
        p->setProcessEnvironment(pe);
        p->start(QCoreApplication::applicationFilePath(), {});
    }
    // Kills both before waiting for either, and must run before QFAIL, which returns from the
    // test.
    auto killAll = [&] {
        for (auto& q : debiters)
            q->kill();
        for (auto& q : debiters)
            q->waitForFinished(5000);
    };
    QElapsedTimer clock;
    clock.start();
    // Counts sessions of this database that are waiting for a lock. The connection holding the
    // lock is not waiting, so it does not count.
    const QString waiting = "select count(*) from pg_stat_activity where datname = current_database() and "
                            "wait_event_type = 'Lock'";
    // A debiter that ends early never waits here, so the count stays below 2 until the time limit
    // ends the loop.
    while (db.value(waiting).toInt() < 2) {
        if (clock.elapsed() > kTimeLimitMs) {
            killAll();
            QFAIL("the debiters did not both reach the locked lines");
        }
        QThread::msleep(50);
    }
    // Ending the transaction releases the table lock, and both debiters go on from lines they read
    // before any was marked.
    QVERIFY(lock->finish(true, e));

    for (auto& p : debiters) {
        // Waits for what is left of the budget: after 20000 ms, 70000 remain. The floor of 1
        // matters because a negative timeout would make QProcess wait without limit.
        const bool done = p->waitForFinished(int(qMax<qint64>(1, kTimeLimitMs - clock.elapsed())));
        if (!done) {
            killAll();
            QFAIL("the debiters did not finish in time");
        }
        // Reading empties the buffer, so the text is kept for both checks below.
        const QString err = QString::fromUtf8(p->readAllStandardError());
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(err));
        QVERIFY2(!err.contains("unattended message box"), qPrintable(err));
    }
    // 1000 - 200 = 800. This check tells one debit from two, since the marks counted next look the
    // same either way.
    QCOMPARE(db.value("select qty_on_hand from " + stock + " where part_id = 'PX'").toDouble(), double(kOnHand - kLines));
    QCOMPARE(db.value("select count(*) from " + lines + " where debited = 1 and status = 'C'").toInt(), kLines);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Both roles share this executable, so the choice is made before any test object exists.
    if (qEnvironmentVariableIsSet("TST_DEBITER"))
        return runDebiter();
    tst_db_concurrentdebit t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_db_concurrentdebit.moc"

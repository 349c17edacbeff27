// Two users receiving the same part at once, on both engines: this program
// receives 10 units and, between its read of the part's stock and its
// write of the new average, this program started a second time (another
// user, on a connection of its own, TST_RECEIVER set) receives 10 more.
// Both receipts count in the quantity and in the average cost.

#include "core/Dialect.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ScriptedPresenter.h"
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

constexpr int kTimeLimitMs = 60000;

Stock::Movement receipt(double quantity, double price)
{
    Stock::Movement m;
    m.action = Stock::Action::Receipt;
    m.part = QStringLiteral("PX");
    m.quantity = quantity;
    m.price = price;
    m.performedBy = QStringLiteral("TEST");
    m.when = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    return m;
}

void useProject(const QString& engine, const QString& dsn, const QString& user)
{
    gsDbEngine = engine;
    gsConnect = QStringLiteral("ODBC;") + dsn;
    gsOptPartsMode = QStringLiteral("S");
    modDbLogin::SetUserName(user);
}

// The other user: a receipt of 10 units at 6.
int runReceiver()
{
    useProject(qEnvironmentVariable("TST_RECEIVER_ENGINE"), qEnvironmentVariable("TST_RECEIVER_DSN"),
            qEnvironmentVariable("TST_RECEIVER_USER"));
    if (goDB().iError != 0) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(goDB().sError));
        return 2;
    }
    std::printf("receiving\n");
    std::fflush(stdout);
    QString error;
    const bool ok = Stock::Apply(receipt(10, 6), error);
    ReleaseDB();
    if (!ok) {
        std::fprintf(stderr, "receipt failed: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace

class tst_db_concurrentreceipt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bothReceiptsCount_data() { testsupport::addEngineColumn(); }
    void bothReceiptsCount();
};

// Without the part row held from the read to the write, on PostgreSQL the
// other user's receipt went into the quantity but not into the average
// (this program wrote the average over the stock it had read: 3, not 4);
// on SQLite this program's receipt failed as "database is locked".
void tst_db_concurrentreceipt::bothReceiptsCount()
{
    QFETCH(QString, engine);
    if (!testsupport::requireEngine(engine, __FILE__, __LINE__))
        return;
    testsupport::TestEnvironment env;
    FixtureDb db(testsupport::engineOfCode(engine));
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    QString error;
    QVERIFY2(db.exec("insert into PT (part_id, qty_on_hand, qty_on_reserve, cost_unit_avg) values ('PX', 6, 4, 2)",
                     &error),
             qPrintable(error));
    testsupport::ScriptedPresenter boxes;
    useProject(engine, db.dsn(), db.user());
    QVERIFY2(goDB().iError == 0, qPrintable(goDB().sError));

    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("TST_RECEIVER", "1");
    pe.insert("TST_RECEIVER_ENGINE", engine);
    pe.insert("TST_RECEIVER_DSN", db.dsn());
    pe.insert("TST_RECEIVER_USER", db.user());
    pe.insert("QT_QPA_PLATFORM", "offscreen");
    pe.insert("TAVRIN_UNATTENDED", "1");
    QProcess other;
    other.setProcessEnvironment(pe);
    bool started = false;
    QString notReached;
    // This program's write of the receipt: the other user receives first.
    clsDB::SetStatementFilter([&](const QString& sql) {
        if (started || !sql.startsWith(QLatin1String("update PT set  qty_on_hand = qty_on_hand +")))
            return sql;
        started = true;
        other.start(QCoreApplication::applicationFilePath(), {});
        QElapsedTimer clock;
        clock.start();
        while (!other.canReadLine() && other.state() != QProcess::NotRunning && clock.elapsed() < kTimeLimitMs)
            other.waitForReadyRead(100);
        if (other.state() == QProcess::NotRunning)
            return sql;
        // It receives now: wait until it is done or waits for this program.
        // PostgreSQL shows its wait; SQLite's driver waits without a trace,
        // so a second without an end is taken as waiting.
        clock.restart();
        const QString waiting = "select count(*) from pg_stat_activity where datname = current_database() and "
                                "wait_event_type = 'Lock'";
        while (!other.waitForFinished(100)) {
            if (engine == QLatin1String("PGSQL") ? db.value(waiting).toInt() > 0 : clock.elapsed() > 1000)
                return sql;
            if (clock.elapsed() > kTimeLimitMs) {
                notReached = QStringLiteral("the other user's receipt neither ended nor waited");
                return sql;
            }
        }
        return sql;
    });
    const bool mine = Stock::Apply(receipt(10, 4), error);
    clsDB::SetStatementFilter(nullptr);
    ReleaseDB();
    QVERIFY(started);
    QVERIFY2(notReached.isEmpty(), qPrintable(notReached));
    if (!other.waitForFinished(kTimeLimitMs))
        other.kill();
    const QString otherErr = QString::fromUtf8(other.readAllStandardError());
    QVERIFY2(mine, qPrintable(error + "\n" + boxes.texts().join("\n")));
    QVERIFY2(other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0, qPrintable(otherErr));
    // 10 held at 2, 10 received at 4 and 10 at 6, in either order.
    QCOMPARE(db.value("select qty_on_hand + qty_on_reserve from PT where part_id = 'PX'").toDouble(), 30.0);
    QCOMPARE(db.value("select cost_unit_avg from PT where part_id = 'PX'").toDouble(), 4.0);
    QCOMPARE(db.value("select count(*) from IT where part_id = 'PX' and trans_type = 'Add_new'"), QString("2"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TST_RECEIVER"))
        return runReceiver();
    tst_db_concurrentreceipt t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_db_concurrentreceipt.moc"

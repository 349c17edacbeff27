// Two programs creating documents at once on one PostgreSQL database: every
// creation tag is their own and every request lies in the order made with it.
// The test starts this program twice more as creators (TST_CREATOR set), each
// making kCount work requests with a new work order, and waits for both within
// a time limit.

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <cstdio>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

constexpr int kCount = 400;
constexpr int kTimeLimitMs = 90000;

// The creator: kCount requests, each with its new order, one line per request
// ("wr_id wo_id") on standard output. Exit code 0 when all were made.
int runCreator()
{
    gsDbEngine = QStringLiteral("PGSQL");
    gsConnect = QStringLiteral("ODBC;") + qEnvironmentVariable("TST_CREATOR_DSN");
    modDbLogin::SetUserName(qEnvironmentVariable("TST_CREATOR_USER"));
    if (goDB().iError != 0) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(goDB().sError));
        return 2;
    }
    for (int i = 0; i < kCount; ++i) {
        QString sWO;
        const QString wr = modTavrin::GetNewWRID(sWO, true, false);
        if (wr.isEmpty())
            return 3;
        std::printf("%s %s\n", qPrintable(wr), qPrintable(sWO));
    }
    std::fflush(stdout);
    ReleaseDB();
    return 0;
}

} // namespace

class tst_db_concurrentcreation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoProgramsShareNoTagAndNoRow();
};

// Without tags that differ across programs, each program could read back the
// other's rows by a shared tag and stamp them as its own.
void tst_db_concurrentcreation::twoProgramsShareNoTagAndNoRow()
{
    if (!FixtureDb::postgresAvailable())
        TAVRIN_SKIP_WITHOUT_POSTGRES();
    testsupport::TestEnvironment env;
    FixtureDb db(DbEngine::PostgreSQL);
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    const int requests = db.value("select count(*) from WR").toInt();
    const int orders = db.value("select count(*) from WO").toInt();

    QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
    pe.insert("TST_CREATOR", "1");
    pe.insert("TST_CREATOR_DSN", db.dsn());
    pe.insert("TST_CREATOR_USER", db.user());
    pe.insert("QT_QPA_PLATFORM", "offscreen");
    pe.insert("TAVRIN_UNATTENDED", "1");
    std::unique_ptr<QProcess> creators[2];
    for (auto& p : creators) {
        p = std::make_unique<QProcess>();
        p->setProcessEnvironment(pe);
        p->start(QCoreApplication::applicationFilePath(), {});
    }
    QElapsedTimer clock;
    clock.start();
    QSet<QString> madeRequests, madeOrders;
    for (auto& p : creators) {
        const bool done = p->waitForFinished(int(qMax<qint64>(1, kTimeLimitMs - clock.elapsed())));
        if (!done) {
            for (auto& q : creators)
                q->kill();
            QFAIL("the creators did not finish in time");
        }
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 qPrintable(QString::fromUtf8(p->readAllStandardError())));
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), kCount);
        for (const QString& l : lines) {
            const QStringList ids = l.split(' ');
            QCOMPARE(ids.size(), 2);
            madeRequests << ids[0];
            madeOrders << ids[1];
        }
    }
    // Every program got rows of its own.
    QCOMPARE(madeRequests.size(), 2 * kCount);
    QCOMPARE(madeOrders.size(), 2 * kCount);
    QCOMPARE(db.value("select count(*) from WR").toInt(), requests + 2 * kCount);
    QCOMPARE(db.value("select count(*) from WO").toInt(), orders + 2 * kCount);
    // No tag is shared, and each request lies in the order made with it
    // (the two carry the same tag) and was stamped once.
    QCOMPARE(db.value("select count(distinct tvn_instance) from WR where tvn_instance is not null").toInt(), 2 * kCount);
    QCOMPARE(db.value("select count(*) from WR join WO on WO.wo_id = WR.wo_id "
                      "where WR.tvn_instance = WO.tvn_instance and WR.date_requested is not null "
                      "and WO.date_issued is not null and WR.status = 'I'").toInt(),
             2 * kCount);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TST_CREATOR"))
        return runCreator();
    tst_db_concurrentcreation t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_db_concurrentcreation.moc"

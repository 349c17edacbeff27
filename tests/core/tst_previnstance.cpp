// One running copy per user: a second copy sees the lock of the first, shows
// the refusal and ends; the lock of a copy that died is taken over.
//
// The first copy is this test program started again with TST_HOLD_LOCK set:
// it takes the lock, says "held" and waits until its input closes.
#include "core/modTavrin.h"
#include "platform/singleinstance.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QtTest>
#include <cstdio>

using namespace testsupport;

class TestPrevInstance : public QObject {
    Q_OBJECT
    TestEnvironment env;

    // Starts the holding copy; returns when it holds the lock.
    bool startHolder(QProcess& p)
    {
        p.setProgram(QCoreApplication::applicationFilePath());
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("TST_HOLD_LOCK", "tavrin");
        p.setProcessEnvironment(e);
        p.start();
        if (!p.waitForStarted(5000))
            return false;
        while (p.state() == QProcess::Running && !p.canReadLine())
            p.waitForReadyRead(5000);
        return p.readLine().trimmed() == "held";
    }

private slots:
    void init() { testsupport::ResetProgramState(); gsAppTitle = "Tavrin "; }
    void cleanup() { platform::releaseSingleInstance(); }

    void firstCopyRuns()
    {
        ScriptedPresenter p;
        modTavrin::CheckPrevInstance();
        QCOMPARE(p.shown.size(), 0);
        QVERIFY(QFile::exists(platform::singleInstanceLockPath("tavrin")));
        QVERIFY(platform::acquireSingleInstance("tavrin")); // held already by this process
    }

    void secondCopyIsRefused()
    {
        QProcess holder;
        QVERIFY(startHolder(holder));
        ScriptedPresenter p;
        EndProgramTrap trap;
        bool ended = false;
        try { modTavrin::CheckPrevInstance(); } catch (const platform::ProgramEnded&) { ended = true; }
        QVERIFY(ended);
        QCOMPARE(p.texts(), QStringList{"It appears that another copy of this program is running on your computer."
                                        "  Only one may be running at a time.\r\r"
                                        "You may only start one copy of this program on your workstation at a time.\r"});
        QCOMPARE(p.last().kind, QString("ShowMessage"));

        holder.closeWriteChannel();   // the first copy ends normally
        QVERIFY(holder.waitForFinished(5000));
        QVERIFY(platform::acquireSingleInstance("tavrin"));
    }

    void lockOfADeadCopyIsTakenOver()
    {
        QProcess holder;
        QVERIFY(startHolder(holder));
        QVERIFY(!platform::acquireSingleInstance("tavrin"));
        holder.kill();                // crashes: its lock file stays behind
        QVERIFY(holder.waitForFinished(5000));
        QVERIFY(QFile::exists(platform::singleInstanceLockPath("tavrin")));
        QVERIFY(platform::acquireSingleInstance("tavrin"));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("TST_HOLD_LOCK")) {
        QCoreApplication app(argc, argv);
        if (!platform::acquireSingleInstance(qEnvironmentVariable("TST_HOLD_LOCK")))
            return 1;
        std::puts("held");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    QApplication app(argc, argv);
    TestPrevInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previnstance.moc"

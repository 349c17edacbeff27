// Window placement under \Forms\<key>: round trips in twips, the maximized
// and minimized rules, and values that do not convert.
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/registry.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QFile>
#include <QWidget>
#include <QtTest>

using namespace testsupport;
namespace reg = platform::registry;

// Saves and restores the placement of widgets and checks both the stored texts and the resulting
// geometry. SaveFormPosition writes position, size and window state to the registry, with 15 twips
// to a pixel; RestoreFormPosition reads them back or falls back on the defaults passed to it. init
// empties the store before each test, and the helpers stored and store read or plant single values
// without a widget.
class TestPlacement : public QObject {
    Q_OBJECT
    TestEnvironment env;
    // This must match the gsRegKey set in init and the form name passed in the tests.
    const QString section = "Software\\Halvern\\Tavrin\\Forms\\frmTest";

    QString stored(const char* name)
    {
        return modRegfunctions::GetRegValue(section, name, "<none>").toString();
    }
    void store(const char* name, const QString& v) { modRegfunctions::SetRegValue(section, name, v, 1); }

private slots:
    void init()
    {
        testsupport::ResetProgramState();
        gsRegKey = "Software\\Halvern\\Tavrin";
        QFile::remove(reg::hiveFile(reg::Root::CurrentUser));
        // The cache is dropped after the file is removed; otherwise values of the previous test
        // could still be read.
        reg::resetCache();
    }

    void twips()
    {
        QCOMPARE(modZTQ::PixelsToTwips(100), 1500.0);
        QCOMPARE(modZTQ::TwipsToPixels(1500), 100);
        // 1507 / 15 is 100.47, which rounds to 100.
        QCOMPARE(modZTQ::TwipsToPixels(1507), 100); // to the nearest pixel
    }

    void roundTrip()
    {
        QWidget w;
        w.move(100, 50);
        w.resize(400, 300);
        modZTQ::SaveFormPosition(&w, "frmTest");
        // 100 pixels times 15 are 1500 twips; the other values follow in the same way.
        QCOMPARE(stored("MainLeft"), QString("1500"));
        QCOMPARE(stored("MainTop"), QString("750"));
        QCOMPARE(stored("MainWidth"), QString("6000"));
        QCOMPARE(stored("MainHeight"), QString("4500"));
        QCOMPARE(stored("WindowState"), QString("0"));
        // Read directly here because stored turns the value into text and so hides its type.
        const auto v = reg::value(reg::Root::CurrentUser, section, "MainLeft");
        QVERIFY(v);
        QCOMPARE(v->type, quint32(reg::TypeSz));

        QWidget again;
        // The defaults differ from the saved placement, so a match proves that the stored values
        // were used.
        modZTQ::RestoreFormPosition(&again, "frmTest", 0, "0", "0", "1000", "1000");
        QCOMPARE(again.pos(), QPoint(100, 50));
        QCOMPARE(again.size(), QSize(400, 300));
        QVERIFY(!again.isMaximized());
    }

    void nothingStoredUsesDefaults()
    {
        QWidget w;
        // In pixels the defaults are 300 / 15 = 20, 450 / 15 = 30, 4500 / 15 = 300 and 3000 / 15 =
        // 200.
        modZTQ::RestoreFormPosition(&w, "frmTest", 0, "300", "450", "4500", "3000");
        QCOMPARE(w.pos(), QPoint(20, 30));
        QCOMPARE(w.size(), QSize(300, 200));
        QVERIFY(!w.isMaximized());
    }

    void emptyDefaultsKeepTheDesign()
    {
        // The main window's call: state 2, empty texts, nothing stored yet.
        QWidget w;
        w.move(7, 9);
        w.resize(321, 123);
        // An empty default leaves position and size alone, but the state is still applied: 2
        // maximizes, 0 does not.
        modZTQ::RestoreFormPosition(&w, "frmTest", 2, "", "", "", "");
        QVERIFY(w.isMaximized());
        QWidget n;
        n.move(7, 9);
        n.resize(321, 123);
        modZTQ::RestoreFormPosition(&n, "frmTest", 0, "", "", "", "");
        QCOMPARE(n.pos(), QPoint(7, 9));
        QCOMPARE(n.size(), QSize(321, 123));
    }

    // Each value is converted on its own, so one that fails does not stop the others.
    void valueThatIsNoNumber()
    {
        store("MainLeft", "abc");
        store("MainTop", "1500");
        store("MainWidth", "3000");
        store("MainHeight", "1500");
        store("WindowState", "0");
        QWidget w;
        w.move(11, 12);
        modZTQ::RestoreFormPosition(&w, "frmTest", 0, "0", "0", "0", "0");
        QCOMPARE(w.x(), 11);                 // left as it was
        QCOMPARE(w.y(), 100);                // the rest still applied
        QCOMPARE(w.size(), QSize(200, 100));
    }

    // A stored state of 2 makes the restore ignore the stored geometry too: 150 / 15 gives
    // position 10, not the saved 100 and 50.
    void closedMaximizedOpensAtDefaults()
    {
        QWidget w;
        w.move(100, 50);
        w.resize(400, 300);
        w.setWindowState(Qt::WindowMaximized);
        modZTQ::SaveFormPosition(&w, "frmTest");
        QCOMPARE(stored("WindowState"), QString("2"));

        QWidget child;
        modZTQ::RestoreFormPosition(&child, "frmTest", 0, "150", "150", "3000", "1500");
        QCOMPARE(child.pos(), QPoint(10, 10));
        QCOMPARE(child.size(), QSize(200, 100));
        QVERIFY(!child.isMaximized());       // the default state, not the stored one
    }

    void minimizedWritesNothing()
    {
        QWidget w;
        w.move(100, 50);
        w.resize(400, 300);
        modZTQ::SaveFormPosition(&w, "frmTest");
        // Had the second save written anything, MainLeft would now be 75.
        w.move(5, 5);
        w.setWindowState(Qt::WindowMinimized);
        modZTQ::SaveFormPosition(&w, "frmTest");
        QCOMPARE(stored("MainLeft"), QString("1500")); // the last normal close remains
    }

    // A stored state of 1 wins over the default state 0, and the stored size is applied as well.
    void storedStateIsApplied()
    {
        store("MainLeft", "150");
        store("MainTop", "150");
        store("MainWidth", "3000");
        store("MainHeight", "1500");
        store("WindowState", "1");
        QWidget w;
        modZTQ::RestoreFormPosition(&w, "frmTest", 0, "0", "0", "0", "0");
        QVERIFY(w.isMinimized());
        QCOMPARE(w.size(), QSize(200, 100));
    }
};

QTEST_MAIN(TestPlacement)
#include "tst_widget_placement.moc"

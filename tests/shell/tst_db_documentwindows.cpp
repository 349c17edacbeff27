// The request and order windows on a real project database: they read their
// row through the shared connection, tell the user about a missing one, and
// write what they show back.

#include "core/modTavrinWindows.h"
#include "shell/frmMain.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ToolBarHost.h"
#include "workorder/frmDocumentWO.h"
#include "widgets/InputFields.h"
#include "workrequest/frmDocument.h"
#include "tests/support/ProgramState.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

// Runs the request and order windows against a real database for each engine, with their message
// boxes caught by a scripted presenter. A test that needs a row inserts it, sets sKey, calls Show
// to load the window, then edits the description and reads the stored value back with a separate
// query. The key must be set before Show, which returns false when no row is found. The inherited
// fixture starts the program once and opens the main window anew for each data row.
class TestDocumentWindows : public QObject, private testsupport::MainWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startProgram(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }
    void cleanupTestCase() { endProgram(); }

    void requestWindowReadsAndWritesItsRow_data() { dbsupport::engineColumn(); }
    void requestWindowReadsAndWritesItsRow()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        // A row left by an earlier run would clash with the insert of the same fixed key.
        dbsupport::exec("delete from wr where wr_id = 5001");
        dbsupport::exec("insert into wr (wr_id, wo_id, status, description) values (5001, 6001, 'AA', 'Leak in 101')");
        auto* f = new frmDocument;
        f->sKey = "5001";
        QVERIFY(f->Show());
        QCOMPARE(f->windowTitle(), QString("Work Request 5001"));
        QCOMPARE(f->txtDesc->toPlainText(), QString("Leak in 101"));
        QCOMPARE(f->fptWO->Text(), QString("6001"));
        QCOMPARE(f->sStatus, QString("AA"));
        // Filling the fields during the load must not count as an edit; the change of text below
        // is what sets bFormDirty.
        QVERIFY(!f->bFormDirty);
        QCOMPARE(glCurWRID, 5001);
        // The apostrophe would end an SQL literal early, so this also checks that saving keeps the
        // text whole.
        f->txtDesc->setPlainText("O'Brien's tap");
        QVERIFY(f->bFormDirty);
        f->SaveData();
        QVERIFY(!f->bFormDirty);
        QCOMPARE(dbsupport::current()->value("select description from wr where wr_id = 5001"),
                 QString("O'Brien's tap"));
        QVERIFY(presenter->shown.isEmpty());
    }

    void aMissingRowIsReported_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("order");
        QTest::addColumn<QString>("key");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s request", qPrintable(e)) << e << false << "999999";
            QTest::addRow("%s order", qPrintable(e)) << e << true << "999999";
            // Not a number: no statement is made of it.
            QTest::addRow("%s request key with SQL", qPrintable(e)) << e << false << "1 or 1=1";
            QTest::addRow("%s order key with SQL", qPrintable(e)) << e << true << "1; delete from wo";
        }
    }
    void aMissingRowIsReported()
    {
        QFETCH(QString, engine);
        QFETCH(bool, order);
        QFETCH(QString, key);
        if (!dbsupport::useEngine(engine))
            return;
        // Starts as true so that the check below passes only when Show itself has returned false.
        bool shown = true;
        if (order) {
            auto* f = new frmDocumentWO;
            f->sKey = key;
            shown = f->Show();
        } else {
            auto* f = new frmDocument;
            f->sKey = key;
            shown = f->Show();
        }
        QVERIFY(!shown);
        QCOMPARE(presenter->texts(), QStringList{"Unable to find " + key + " in the system.\r\rLoadData\r"});
        // Events still queued by the failed window are handled before the open forms and the menu
        // are counted.
        QApplication::processEvents();
        QVERIFY(modTavrin::OpenForms().isEmpty());
        // With no form open the Window menu holds 4 items; a fifth would be the entry of a window
        // that failed to load.
        QCOMPARE(main->atbMain->MenuCount("mnuWindow"), 4);
    }

    void orderWindowSavesThroughItsButton_data() { dbsupport::engineColumn(); }
    void orderWindowSavesThroughItsButton()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        dbsupport::exec("delete from wo where wo_id = 6001");
        dbsupport::exec("insert into wo (wo_id, description) values (6001, 'Roof')");
        auto* f = new frmDocumentWO;
        f->sKey = "6001";
        QVERIFY(f->Show());
        QCOMPARE(f->windowTitle(), QString("Work Order 6001"));
        QCOMPARE(f->txtDesc->toPlainText(), QString("Roof"));
        f->txtDesc->setPlainText("Roof, north side");
        // Closing a changed window asks; Yes saves, then the window closes.
        presenter->answer(platform::IDYES);
        // The answer is queued beforehand because Unload puts its question and saves within this
        // one call.
        QVERIFY(f->Unload());
        QCOMPARE(presenter->texts(), QStringList{"Do you want to save the changes you made to 6001?"});
        // Read from the table, since the window's own text would match even if nothing had been
        // saved.
        QCOMPARE(dbsupport::current()->value("select description from wo where wo_id = 6001"),
                 QString("Roof, north side"));
    }
};

QTEST_MAIN(TestDocumentWindows)
#include "tst_db_documentwindows.moc"

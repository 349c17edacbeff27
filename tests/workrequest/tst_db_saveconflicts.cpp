// Saves that meet another user's change: the request window writes only the
// fields it changed, refuses when another user (another window, or another
// program on its own connection) changed one of them since it loaded, and
// says so when the request is gone; in each refusal nothing is written and
// the window keeps its changes. A save that kept another user's change of
// other fields shows it, and says so.

#include "core/LoadedRow.h"
#include "core/clsLookup.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/workrequest/RequestWindowDb.h"
#include "widgets/InputFields.h"
#include "workrequest/frmDocument.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QtTest>

using dbsupport::exec;

namespace {
const QString kChanged = QStringLiteral("This request was changed by another user after you opened it.");
const QString kGone = QStringLiteral("This request no longer exists.");
} // namespace

class tst_db_saveconflicts : public QObject {
    Q_OBJECT

    requestdb::Fixture fx;

    QString value(const QString& sql) { return fx.value(sql); }
    // The columns of the first row, joined by "|".
    QString row(const QString& sql) { return dbsupport::current()->query(sql).value(0); }

    bool useEngine(const QString& engine)
    {
        if (!dbsupport::useEngine(engine))
            return false;
        exec("delete from wr where wr_id = 851");
        exec("delete from wo where wo_id = 8510");
        exec("delete from tvn_priority");
        exec("insert into wo (wo_id, wo_type, bl_id, description) values (8510, 'OD', 'B1', 'Order')");
        exec("insert into wr (wr_id, wo_id, status, phone, location, description) values "
             "(851, 8510, 'I', '555-0100', 'Lobby', 'Leaking tap')");
        modTavrin::ReleaseCodeLookups();
        modTavrin::LoadCodeLookups();
        gsOptPartsMode = "S";
        gsOptDefWOType = "OD";
        return true;
    }

private Q_SLOTS:
    void initTestCase() { fx.startProgram(); }
    void init() { fx.startTest(); }
    void cleanup() { fx.endTest(); }
    void cleanupTestCase()
    {
        modTavrin::ReleaseCodeLookups();
        fx.endProgram();
    }

    void requestSave_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("other");     // what the other user did, on a connection of its own
        QTest::addColumn<QString>("outcome");   // "written", "conflict" or "gone"
        QTest::addColumn<QString>("row");       // phone|location|description afterwards
        for (const QString& e : dbsupport::engines()) {
            // The save wrote every column from the window's copy: the other user's description was put back.
            QTest::newRow(qPrintable(e + ": another field changed")) << e << "update wr set description = 'Theirs' "
                                                                        "where wr_id = 851"
                                                  << "written" << "555-0199|Hall|Theirs";
            // The save overwrote the other user's phone without a word.
            QTest::newRow(qPrintable(e + ": the same field changed")) << e << "update wr set phone = '555-0142' "
                                                                        "where wr_id = 851"
                                                  << "conflict" << "555-0142|Lobby|Leaking tap";
            // The update changed no row and the save reported success: the typed changes were lost.
            QTest::newRow(qPrintable(e + ": request gone")) << e << "delete from wr where wr_id = 851" << "gone" << "";
        }
    }
    void requestSave()
    {
        QFETCH(QString, engine);
        QFETCH(QString, other);
        QFETCH(QString, outcome);
        QFETCH(QString, row);
        if (!useEngine(engine))
            return;
        frmDocument* w = fx.open("851");
        QVERIFY(w);
        w->fptPhone->SetText("555-0199");
        w->fptLocation->SetText("Hall");
        QVERIFY(w->bFormDirty);
        exec(other);
        exec("update wo set bl_id = 'B9' where wo_id = 8510");  // the order's own window meanwhile
        w->SaveData();
        const QStringList boxes = fx.presenter->texts();
        const QString now = this->row("select phone, location, description from wr where wr_id = 851");
        QCOMPARE(now, row);
        if (outcome == "written") {
            QVERIFY2(w->bSaveOK, qPrintable(boxes.join('\n')));
            QVERIFY(!w->bFormDirty);
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
            // The other user's description, kept by the save, is what the window shows.
            QCOMPARE(w->txtDesc->toPlainText(), QString("Theirs"));
            return;
        }
        QVERIFY(!w->bSaveOK);
        QVERIFY(w->bFormDirty);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(outcome == "gone" ? kGone : kChanged), qPrintable(boxes.first()));
        // Nothing of the save was written: not even the order's header.
        QCOMPARE(value("select bl_id from wo where wo_id = 8510"), QString("B9"));
        if (outcome == "gone")
            return;
        QVERIFY2(boxes.first().contains("phone", Qt::CaseInsensitive), qPrintable(boxes.first()));
        QVERIFY2(!boxes.first().contains("location", Qt::CaseInsensitive), qPrintable(boxes.first()));
        // Told, the user saves again over the other user's value.
        fx.presenter->clear();
        w->SaveData();
        QVERIFY2(w->bSaveOK, qPrintable(fx.presenter->texts().join('\n')));
        QCOMPARE(this->row("select phone, location from wr where wr_id = 851"), QString("555-0199|Hall"));
    }

    // Without it, the window went on showing priority 2 and the old
    // description after its save had kept the other user's 3 and "Theirs",
    // said nothing, and refused a later change of them as another user's.
    void aSaveShowsWhatItKeptOfAnotherUser_data() { dbsupport::engineColumn(); }
    void aSaveShowsWhatItKeptOfAnotherUser()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        exec("insert into tvn_priority (priority_id, description) values (2, 'Soon'), (3, 'Later'), (4, 'Whenever')");
        exec("update wr set priority = 2 where wr_id = 851");
        modTavrin::ReleaseCodeLookups();
        modTavrin::LoadCodeLookups();
        frmDocument* w = fx.open("851");
        QVERIFY(w);
        QCOMPARE(w->fptPri->Text(), QString("2"));
        w->fptLocation->SetText("Hall");
        exec("update wr set priority = 3, description = 'Theirs', date_assigned = '2026-05-06', "
             "time_assigned = '10:30:00' where wr_id = 851");
        w->SaveData();
        QVERIFY2(w->bSaveOK, qPrintable(fx.presenter->texts().join('\n')));
        QVERIFY(!w->bFormDirty);
        QCOMPARE(row("select priority, location, description from wr where wr_id = 851"), QString("3|Hall|Theirs"));
        QCOMPARE(w->fptPri->Text(), QString("3"));
        QCOMPARE(w->lblPriDesc->Text(), QString("Later"));
        QCOMPARE(w->txtDesc->toPlainText(), QString("Theirs"));
        QCOMPARE(w->fpdAssigned->Value(), QDateTime(QDate(2026, 5, 6), QTime(10, 30)));
        QCOMPARE(w->fptLocation->Text(), QString("Hall"));
        const QString note = fx.main->PanelText("Status");
        QVERIFY2(note.startsWith("Saved; another user's changes are shown: "), qPrintable(note));
        for (const char* column : {"priority", "description", "date_assigned"})
            QVERIFY2(note.contains(LoadedRow::ChangedFields("wr", {column}).mid(9)), qPrintable(note));
        QVERIFY2(!note.contains(LoadedRow::ChangedFields("wr", {"location"}).mid(9)), qPrintable(note));
        // The values shown are the ones a later save is judged against.
        w->fptPri->SetText("4");
        w->txtDesc->setPlainText("Mine");
        fx.presenter->clear();
        w->SaveData();
        QVERIFY2(w->bSaveOK, qPrintable(fx.presenter->texts().join('\n')));
        QCOMPARE(row("select priority, description from wr where wr_id = 851"), QString("4|Mine"));
        exec("delete from tvn_priority");
    }

    // Two windows on one request: each save keeps what the other wrote.
    void twoWindowsOnOneRequest_data() { dbsupport::engineColumn(); }
    void twoWindowsOnOneRequest()
    {
        QFETCH(QString, engine);
        if (!useEngine(engine))
            return;
        frmDocument* a = fx.open("851");
        QVERIFY(a);
        frmDocument b;   // the second window on the same request, as another program's
        b.sKey = "851";
        b.Form_Load();
        a->txtDesc->setPlainText("Tap replaced");
        a->SaveData();
        QVERIFY(a->bSaveOK);
        b.fptPhone->SetText("555-0177");
        b.SaveData();
        QVERIFY2(b.bSaveOK, qPrintable(fx.presenter->texts().join('\n')));
        QCOMPARE(row("select phone, description from wr where wr_id = 851"),
                 QString("555-0177|Tap replaced"));
        // Both change the location: the later save is told, and writes nothing.
        a->fptLocation->SetText("Kitchen");
        a->SaveData();
        QVERIFY(a->bSaveOK);
        b.fptLocation->SetText("Cellar");
        b.SaveData();
        QVERIFY(!b.bSaveOK);
        QVERIFY(fx.presenter->texts().last().startsWith(kChanged));
        QCOMPARE(value("select location from wr where wr_id = 851"), QString("Kitchen"));
    }
};

QTEST_MAIN(tst_db_saveconflicts)
#include "tst_db_saveconflicts.moc"

// The linked files of a request on a real database: loading with its
// defaults, and the life of a grid row through the save (insert, update,
// saved twice, delete, added and deleted), a failed insert, and apostrophes.
#include "core/clsDB.h"
#include "core/LinkTable.h"
#include "core/modTavrin.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using namespace testsupport;
using dbsupport::exec;

namespace {

QString value(const QString& sql)
{
    return dbsupport::current()->value(sql);
}

QStringList rows(const QString& sql)
{
    return dbsupport::current()->query(sql);
}

LinkGridRow newRow(const QString& code)
{
    LinkGridRow r;
    r.sCode = code;
    r.sDescription = "Leak under the sink";
    r.sType = "JPEG";
    r.sFileName = "<HOME>/Pics/Leak 4.jpg";
    r.sZoom = "Actual";
    r.sDate = "12/01/2003";
    r.sTime = "08:30:00 AM";
    r.sState = "X";
    return r;
}

const QString kColumns = "select link_code, link_type, description, filename, zoom_method, zoom_factor, to_attach, "
                         "date_link, time_link from TVN_LINKS where wr_id = 501";

} // namespace

class tst_DbLinkTable : public QObject {
    Q_OBJECT
    TestEnvironment env;
    ScriptedPresenter boxes;
    EndProgramTrap trap;

private slots:
    void initTestCase() { modTavrin::ResetGlobals(); }
    void cleanupTestCase() { dbsupport::closeAll(); }
    void init() { boxes.clear(); }

    void loadDefaults_data() { dbsupport::engineColumn(); }
    void loadDefaults()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        exec("delete from TVN_LINKS");
        exec("insert into TVN_LINKS (wr_id, link_code, link_type, date_link, time_link, description, filename, "
             "to_attach, zoom_method, zoom_factor) values (501, 'A1', 'JPEG', '2003-12-01', '08:30:00', 'd', "
             "'<HOME>/a.jpg', 1, 'PAGE', 1.5)");
        exec("insert into TVN_LINKS (wr_id, link_code) values (501, 'EMPTY')");
        exec("insert into TVN_LINKS (wr_id, link_code) values (502, 'OTHER')");
        LinkTable t;
        t.Load("501");
        QCOMPARE(t.Count(), 2);
        int full = t.Entry(1).sLinkCode == "A1" ? 1 : 2;
        const LinkEntry& a = t.Entry(full);
        QCOMPARE(a.dLinkDate, QDate(2003, 12, 1));
        QCOMPARE(a.tLinkTime, QTime(8, 30));
        QVERIFY(a.bToAttach);
        QCOMPARE(a.sZoomMethod, QString("Full Page"));
        QCOMPARE(a.rZoomFactor, 1.5f);
        const LinkEntry& e = t.Entry(3 - full);
        QCOMPARE(e.dLinkDate, QDate::currentDate());
        QVERIFY(!e.bToAttach);
        QCOMPARE(e.sZoomMethod, QString("Actual"));
        QCOMPARE(e.rZoomFactor, 0.0f);
        QCOMPARE(t.Entry(0).lLinkID, qint64(0));
        QCOMPARE(t.Entry(3).lLinkID, qint64(0));
        // A key that is no number reads nothing instead of reaching the statement.
        t.Load("501 or 1=1");
        QCOMPARE(t.Count(), 0);
    }

    void lifecycle_data() { dbsupport::engineColumn(); }
    void lifecycle()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        exec("delete from TVN_LINKS");
        LinkTable t;
        t.Load("501");

        // A new row is inserted, then written in full; empty factor and flag store 0.
        LinkGridRow r = newRow("O'Brien 4");
        auto out = t.SaveRow("501", r);
        QVERIFY(out.ok);
        QVERIFY(out.inserted);
        QCOMPARE(out.entry.lLinkID, value("select link_id from TVN_LINKS where wr_id = 501").toLongLong());
        QCOMPARE(out.entry.dLinkDate, QDate(2003, 12, 1));
        QCOMPARE(t.Count(), 0);
        const int index = t.Append(out.entry);
        const QStringList stored = rows(kColumns);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().section('|', 0, 4),
                 QString("O'Brien 4|JPEG|Leak under the sink|<HOME>/Pics/Leak 4.jpg|ACT"));
        QCOMPARE(value("select zoom_factor from TVN_LINKS").toDouble(), 0.0);
        QCOMPARE(value("select to_attach from TVN_LINKS"), QString("0"));
        QVERIFY(stored.first().section('|', 7, 7).startsWith("2003-12-01"));
        QVERIFY(stored.first().section('|', 8, 8).contains("08:30:00"));

        // Saved again from the same window: the row now carries its entry and is updated.
        r.sIndex = QString::number(index);
        r.sZoom = "full PAGE";
        r.sFactor = "2.5";
        r.sAttach = "1";
        r.sDescription = "It's worse";
        out = t.SaveRow("501", r);
        QVERIFY(out.ok);
        QVERIFY(!out.inserted);
        QCOMPARE(rows("select count(*) from TVN_LINKS"), QStringList{"1"});
        QCOMPARE(value("select zoom_method from TVN_LINKS"), QString("PAGE"));
        QCOMPARE(value("select description from TVN_LINKS"), QString("It's worse"));
        QCOMPARE(value("select to_attach from TVN_LINKS"), QString("1"));

        // An unchanged row writes nothing; a deleted stored row is deleted.
        exec("update TVN_LINKS set link_code = 'kept'");
        r.sState.clear();
        QVERIFY(t.SaveRow("501", r).ok);
        QCOMPARE(value("select link_code from TVN_LINKS"), QString("kept"));
        r.sState = "D";
        QVERIFY(t.SaveRow("501", r).ok);
        QCOMPARE(value("select count(*) from TVN_LINKS"), QString("0"));

        // Added and deleted before any save: nothing reaches the table.
        LinkGridRow gone = newRow("X");
        gone.sState = "D";
        out = t.SaveRow("501", gone);
        QVERIFY(out.ok);
        QVERIFY(!out.inserted);
        QCOMPARE(value("select count(*) from TVN_LINKS"), QString("0"));
        QCOMPARE(t.Count(), 1);
        QVERIFY(boxes.shown.isEmpty());
    }

    // A refused insert used to count as stored: the row got an entry and its
    // state was cleared, so the link was lost without a word.
    void failedInsertAddsNoEntry_data() { dbsupport::engineColumn(); }
    void failedInsertAddsNoEntry()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        exec("delete from TVN_LINKS");
        if (gsDbEngine == "PGSQL") {
            exec("create or replace function tst_refuse() returns trigger as $$ begin raise exception 'refused'; "
                 "end $$ language plpgsql");
            exec("create trigger tst_refuse_links before insert on TVN_LINKS for each row execute function "
                 "tst_refuse()");
        } else {
            exec("create trigger tst_refuse_links before insert on TVN_LINKS begin select raise(abort, 'refused'); "
                 "end");
        }
        LinkTable t;
        const auto out = t.SaveRow("501", newRow("A"));
        if (gsDbEngine == "PGSQL")
            exec("drop trigger tst_refuse_links on TVN_LINKS");
        else
            exec("drop trigger tst_refuse_links");
        QVERIFY(!out.ok);
        QVERIFY(!out.inserted);
        QCOMPARE(value("select count(*) from TVN_LINKS"), QString("0"));
    }
};

QTEST_MAIN(tst_DbLinkTable)
#include "tst_db_linktable.moc"

// The parts window's node table on SQLite and PostgreSQL: what a load puts
// into it and in which order, which line table the parts mode reads, the
// option that hides the lines, a part without an id, the refresh of moved
// parts, and the progress and Stop of a long load.

#include "core/modTavrin.h"
#include "parts/PartNodes.h"
#include "tests/parts/PartsDb.h"
#include "tests/support/ProgramState.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>
#include <memory>

namespace {

// "kind key owner text" of every row after the root.
QStringList outline(const PartNodeTable& t)
{
    QStringList out;
    for (qint32 r = 2; r <= t.lNodes(); ++r) {
        const PartNodeEntry& e = t.Row(r);
        out << (e.kind + QLatin1Char(' ') + e.key + (e.kind == QLatin1String("WR") ? QLatin1Char(' ') + e.ownerPart : QString()));
    }
    return out;
}

} // namespace

class tst_db_partnodes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        testsupport::ResetProgramState();
    }
    void init() { boxes = std::make_unique<testsupport::ScriptedPresenter>(); }
    void cleanup()
    {
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->texts().join('\n')));
        boxes.reset();
        gbStopRequested = false;
    }
    void cleanupTestCase()
    {
        modTavrin::ReleaseCodeLookups();
        dbsupport::closeAll();
        env.reset();
    }

    void loadOrderAndLines_data() { dbsupport::engineColumn(); }
    void loadOrderAndLines()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        PartNodeTable t;
        t.InitNodeTable();
        QVERIFY(t.LoadParts(nullptr));
        QCOMPARE(t.Row(1).kind, QString("TOPMOSTPT"));
        // Parts by id, each followed by its lines in request order (WRPT in mode "S").
        QCOMPARE(outline(t), QStringList({"PT 12", "PT A-100", "WR 11 A-100", "WR 12 A-100", "PT B'200",
                                          "WR 12 B'200", "PT C-300"}));
        QCOMPARE(t.lPartsRead, 4);

        const PartNodeEntry& a = t.Row(3);
        QCOMPARE(a.text, QString("Anchor bolt"));
        QCOMPARE(a.location, QString("WHSE-01-100 Rack 1"));
        QCOMPARE(a.onHand, 12.0f);
        QCOMPARE(a.onOrder, 3.0f);
        QCOMPARE(a.onReserve, 2.0f);
        QCOMPARE(a.physicalCount, 11.0f);
        QCOMPARE(a.averageCost, 1.5f);
        QCOMPARE(t.Row(6).location, QString("7 "));   // neither building nor floor: "--" dropped
        QCOMPARE(t.Row(8).location, QString(" "));    // no location at all

        const PartNodeEntry& line = t.Row(5);   // request 12 on A-100
        QCOMPARE(line.text, QString("12-Belt"));
        QCOMPARE(line.requestDescription, QString("Belt"));
        QCOMPARE(line.statusText, QString("Completed"));   // "COM" read as the code "Com"
        QCOMPARE(line.qtyEstimated, 4.0f);
        QCOMPARE(line.qtyPicked, 3.0f);
        QCOMPARE(line.qtyActual, 2.0f);
        QCOMPARE(line.partStatus, QString("R"));
        QCOMPARE(line.comments, QString("top shelf"));
        QCOMPARE(t.Row(4).statusText, QString("Approved"));

        // The indexes agree with the rows.
        QCOMPARE(t.LinesOf("A-100"), QVector<qint32>({4, 5}));
        QCOMPARE(t.RowsOfRequest("12"), QVector<qint32>({5, 7}));
        QCOMPARE(t.FindPart("12"), 2);
    }

    void modesAndOption_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("lines");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s S", qPrintable(e)) << e << "S" << "1" << QStringList{"WR 11 A-100", "WR 12 A-100", "WR 12 B'200"};
            QTest::addRow("%s M", qPrintable(e)) << e << "M" << "" << QStringList{"WR 13 C-300"};
            QTest::addRow("%s other mode", qPrintable(e)) << e << "X" << "Y" << QStringList{"WR 13 C-300"};
            QTest::addRow("%s hidden", qPrintable(e)) << e << "S" << "0" << QStringList{};
        }
    }
    void modesAndOption()
    {
        QFETCH(QString, engine);
        QFETCH(QString, mode);
        QFETCH(QString, option);
        QFETCH(QStringList, lines);
        if (!partsdb::useEngine(engine))
            return;
        gsOptPartsMode = mode;
        gsOptStelmarWR = option;
        PartNodeTable t;
        t.InitNodeTable();
        QVERIFY(t.LoadParts(nullptr));
        QStringList found = outline(t).filter(QRegularExpression("^WR "));
        QCOMPARE(found, lines);
        QCOMPARE(t.lPartsRead, 4);
    }

    void emptyIdAndRefresh_data() { dbsupport::engineColumn(); }
    void emptyIdAndRefresh()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        // A part without an id is read, but its lines are not asked for.
        dbsupport::exec("insert into pt (part_id, description) values ('', 'No id')");
        dbsupport::exec("insert into wrpt (wr_id, part_id, date_assigned, time_assigned) values (13, '', '2026-01-05', '08:00:00')");
        PartNodeTable t;
        t.InitNodeTable();
        QVERIFY(t.LoadParts(nullptr));
        QCOMPARE(t.lPartsRead, 5);
        QCOMPARE(t.Row(2).key, QString());
        QCOMPARE(t.Row(2).text, QString("No id"));
        QVERIFY(t.LinesOf(QString()).isEmpty());

        // Part 12 and request 12 share an id: the refresh changes the part's row only.
        dbsupport::exec("update pt set qty_on_hand = 40, description = 'Twelve' where part_id = '12'");
        dbsupport::exec("update pt set qty_on_hand = 7 where part_id = 'B''200'");
        const PartNodeEntry lineBefore = t.Row(t.RowsOfRequest("12").first());
        t.LoadPTRefresh("'12','B''200'");
        QCOMPARE(t.Row(t.FindPart("12")).onHand, 40.0f);
        QCOMPARE(t.Row(t.FindPart("12")).text, QString("Twelve"));
        QCOMPARE(t.Row(t.FindPart("B'200")).onHand, 7.0f);
        for (qint32 r : t.RowsOfRequest("12")) {
            QCOMPARE(t.Row(r).kind, QString("WR"));
            QCOMPARE(t.Row(r).onHand, 0.0f);
        }
        QCOMPARE(t.Row(t.RowsOfRequest("12").first()).text, lineBefore.text);

        // A part made elsewhere after the load is passed over; an empty list reads nothing.
        dbsupport::exec("insert into pt (part_id, description) values ('Z-NEW', 'Elsewhere')");
        const qint32 before = t.lNodes();
        t.LoadPTRefresh("'Z-NEW'");
        t.LoadPTRefresh(QString());
        QCOMPARE(t.lNodes(), before);
        QCOMPARE(t.FindPart("Z-NEW"), 0);
    }

    // The lines are read in one query and filed by part in memory: a part
    // still takes exactly the lines "where part_id = '<its key>'" gives.
    void linesMatchTheirPartExactly_data() { dbsupport::engineColumn(); }
    void linesMatchTheirPartExactly()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        dbsupport::exec("insert into pt (part_id, description) values ('D-400 ', 'Blank after'), ('E', 'E'), ('E ', 'E too')");
        dbsupport::exec("insert into wrpt (wr_id, part_id, date_assigned, time_assigned, qty_estimated) values"
                        " (11, 'A-100 ', '2026-01-06', '08:00:00', 1),"   // not A-100's: a blank more
                        " (11, 'a-100', '2026-01-06', '08:00:00', 1),"    // not A-100's: another case
                        " (13, 'D-400', '2026-01-06', '08:00:00', 1),"    // the part stored as 'D-400 '
                        " (99, 'C-300', '2026-01-06', '08:00:00', 7),"    // a request that is not there
                        " (12, 'Z-999', '2026-01-06', '08:00:00', 1),"    // a part that is not there
                        " (11, 'E', '2026-01-06', '08:00:00', 1)");
        PartNodeTable t;
        t.InitNodeTable();
        QVERIFY(t.LoadParts(nullptr));
        auto keys = [&](const QString& part) {
            QStringList out;
            for (qint32 r : t.LinesOf(part))
                out << t.Row(r).key;
            return out;
        };
        QCOMPARE(keys("A-100"), QStringList({"11", "12"}));
        QCOMPARE(keys("D-400"), QStringList({"13"}));
        QCOMPARE(t.Row(t.LinesOf("D-400").first()).text, QString("13-Door"));
        QCOMPARE(keys("C-300"), QStringList({"99"}));
        const PartNodeEntry& missing = t.Row(t.LinesOf("C-300").first());
        QCOMPARE(missing.text, QString("99-"));
        QCOMPARE(missing.requestDescription, QString());
        QCOMPARE(missing.statusText, QString());
        QCOMPARE(missing.qtyEstimated, 7.0f);
        QVERIFY(keys("a-100").isEmpty());
        QVERIFY(keys("Z-999").isEmpty());
        // Two parts whose ids differ by a trailing blank both show the line of their key.
        QCOMPARE(keys("E"), QStringList({"11", "11"}));
        for (qint32 r : t.LinesOf("E"))
            QCOMPARE(t.Row(r - 1).kind, QString("PT"));   // each right under its own part row
        QCOMPARE(t.lPartsRead, 7);
        QCOMPARE(t.lNodes(), 1 + 7 + 3 + 1 + 1 + 2);
    }

    void progressAndStop_data() { dbsupport::engineColumn(); }
    void progressAndStop()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine, false))
            return;
        partsdb::insertParts(250);
        testsupport::RecordingProgress progress;
        PartNodeTable t;
        t.InitNodeTable();
        QVERIFY(t.LoadParts(&progress));
        QCOMPARE(progress.maximum, 100);
        QCOMPARE(progress.values, QList<qint32>({5, 40, 80, 100}));
        QCOMPARE(progress.texts, QStringList({"100 of 250 records retrieved so far...",
                                              "200 of 250 records retrieved so far..."}));
        QCOMPARE(t.lPartsRead, 250);

        // Stop pressed at the second progress step of 1,000 parts: 200 parts are read.
        dbsupport::exec("delete from pt");
        partsdb::insertParts(1000);
        testsupport::RecordingProgress stopping;
        stopping.stopAfter = 3;   // 5, 10, 20: asked to stop after the step at 200
        t.InitNodeTable();
        QVERIFY(t.LoadParts(&stopping));
        QCOMPARE(t.lPartsRead, 200);
        QCOMPARE(t.lNodes(), 201);
        QCOMPARE(t.Row(201).key, QString("P00200"));
        // The shared stop flag (the progress dialog's Stop) is heard without any progress shown.
        gbStopRequested = true;
        t.InitNodeTable();
        QVERIFY(t.LoadParts(nullptr));
        QCOMPARE(t.lPartsRead, 0);
    }

private:
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> boxes;
};

QTEST_MAIN(tst_db_partnodes)
#include "tst_db_partnodes.moc"

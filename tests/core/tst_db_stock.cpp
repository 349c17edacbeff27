// The stock module on a real database, in both parts modes: every movement
// changes exactly its own row by the amount it names (relative, so other
// users' movements add up), the location row is made once inside the
// caller's transaction, and the inventory transaction row carries its sign.
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modTavrinOptions.h"
#include "platform/odbc.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

using namespace testsupport;
using Stock::Mode;
using Stock::Place;

namespace {

struct MovementCase {
    const char* name;
    std::function<QString(const Place&, Mode)> statement;
    qint64 rows;         // rows the statement changes
    double onHand;       // of the part's row afterwards (10 on hand, 4 reserved before)
    double onReserve;
};

const QList<MovementCase>& movementCases()
{
    static const QList<MovementCase> cases = {
        {"reserve", [](const Place& p, Mode m) { return Stock::Reserve(p, 3, m); }, 1, 7, 7},
        {"reserve all that is on hand", [](const Place& p, Mode m) { return Stock::Reserve(p, 10, m); }, 1, 0, 14},
        // Without the condition on what is on hand, two users both took the last units.
        {"reserve beyond what is on hand", [](const Place& p, Mode m) { return Stock::Reserve(p, 11, m); }, 0, 10, 4},
        {"release", [](const Place& p, Mode m) { return Stock::Release(p, 3, m); }, 1, 13, 1},
        // "- -2" must not read "--2", a comment that drops the row condition.
        {"release a negative quantity", [](const Place& p, Mode m) { return Stock::Release(p, -2, m); }, 1, 8, 6},
        {"use less than reserved", [](const Place& p, Mode m) { return Stock::UseReserved(p, 3, 4, m); }, 1, 11, 0},
        {"use more than reserved", [](const Place& p, Mode m) { return Stock::UseReserved(p, 5, 4, m); }, 1, 9, 0},
        {"take", [](const Place& p, Mode m) { return Stock::TakeOnHand(p, 3, m); }, 1, 7, 4},
        {"take a negative quantity", [](const Place& p, Mode m) { return Stock::TakeOnHand(p, -2, m); }, 1, 12, 4},
        {"add", [](const Place& p, Mode m) { return Stock::AddOnHand(p, 4.5, m); }, 1, 14.5, 4},
        {"receive", [](const Place& p, Mode m) { return Stock::Receive(p, 4, 1.5, 2, m); }, 1, 14, 4},
        {"correct", [](const Place& p, Mode m) { return Stock::SetOnHand(p, 6, m); }, 1, 6, 4},
        {"count", [](const Place& p, Mode m) { return Stock::Count(p, 7, QDate(2024, 3, 5), m); }, 1, 10, 4},
    };
    return cases;
}

QString value(const QString& sql)
{
    return dbsupport::current()->value(sql);
}

} // namespace

class tst_db_stock : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

    // The part "O'RING" with 10 on hand and 4 reserved, and rows beside it
    // that no movement of it may touch: another part, and by location the
    // same part at another location.
    void seed(Mode mode)
    {
        for (const char* t : {"PT", "TVN_PT", "IT"})
            dbsupport::exec(QString("delete from ") + t);
        if (mode == Mode::SingleLocation) {
            dbsupport::exec("insert into PT (part_id, qty_on_hand, qty_on_reserve) values ('O''RING', 10, 4)");
            dbsupport::exec("insert into PT (part_id, qty_on_hand, qty_on_reserve) values ('OTHER', 10, 4)");
        } else {
            for (const char* row : {"'O''RING', 'L''1'", "'O''RING', 'L2'", "'OTHER', 'L''1'"})
                dbsupport::exec(QString("insert into TVN_PT (part_id, loc_id, qty_on_hand, qty_on_reserve) values (")
                                + row + ", 10, 4)");
        }
    }

private slots:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }
    void init() { ResetProgramState(); }
    void cleanupTestCase()
    {
        dbsupport::closeAll();
        env.reset();
    }

    void movements_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("index");
        for (const QString& e : dbsupport::engines())
            for (bool single : {true, false})
                for (int i = 0; i < movementCases().size(); ++i)
                    QTest::newRow(qPrintable(e + (single ? " single: " : " by location: ") + movementCases()[i].name))
                        << e << single << i;
    }
    void movements()
    {
        QFETCH(QString, engine);
        QFETCH(bool, single);
        QFETCH(int, index);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        const MovementCase& c = movementCases()[index];
        const Mode mode = single ? Mode::SingleLocation : Mode::ByLocation;
        seed(mode);
        const Place at{"O'RING", "L'1"};
        const QString table = Stock::Table(mode);
        const QString row = single ? "part_id = 'O''RING'" : "part_id = 'O''RING' and loc_id = 'L''1'";
        const QString where = " where " + row;

        goDB().sSqlDirect(c.statement(at, mode));
        QVERIFY2(goDB().bLastDirectOK, qPrintable(goDB().sLastDirectError));
        QCOMPARE(goDB().lLastDirectRows, c.rows);
        QCOMPARE(value("select qty_on_hand from " + table + where).toDouble(), c.onHand);
        QCOMPARE(value("select qty_on_reserve from " + table + where).toDouble(), c.onReserve);
        // Every other row as it was: another part, the part at another location.
        QCOMPARE(value("select count(*) from " + table + " where not (" + row + ") and qty_on_hand = 10 and "
                       "qty_on_reserve = 4"),
                 QString(single ? "1" : "2"));
        if (QByteArray(c.name) == "receive") {
            QCOMPARE(value("select cost_unit_avg from " + table + where).toDouble(), 1.5);
            QCOMPARE(value("select cost_unit_last from " + table + where).toDouble(), 2.0);
        }
        if (QByteArray(c.name) == "count") {
            QCOMPARE(value("select qty_physical_count from " + table + where).toDouble(), 7.0);
            QCOMPARE(value("select date_of_last_cnt from " + table + where), QString("2024-03-05"));
        }
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));

        // A second user's movement meanwhile adds to, not overwrites, this one.
        if (c.rows == 1 && QByteArray(c.name) != "correct" && QByteArray(c.name) != "count") {
            dbsupport::exec("update " + table + " set qty_on_hand = qty_on_hand + 100" + where);
            goDB().sSqlDirect(Stock::AddOnHand(at, 1, mode));
            QCOMPARE(value("select qty_on_hand from " + table + where).toDouble(), c.onHand + 101);
        }
    }

    // The one answer to "where is stock held" for every window.
    void modeOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("single");
        QTest::newRow("S") << "S" << true;
        QTest::newRow("empty reads as S") << "" << true;
        QTest::newRow("M") << "M" << false;
        // Some windows took only "M" as by location: a part line was saved there without its location.
        QTest::newRow("any other text") << "X" << false;
    }
    void modeOfText()
    {
        QFETCH(QString, text);
        QFETCH(bool, single);
        const Mode expected = single ? Mode::SingleLocation : Mode::ByLocation;
        QCOMPARE(Stock::ModeOf(text), expected);
        gsOptPartsMode = text;
        QCOMPARE(Stock::CurrentMode(), expected);
        QCOMPARE(Stock::Table(), QString(single ? "PT" : "TVN_PT"));
        QCOMPARE(Stock::LineTable(), QString(single ? "WRPT" : "TVN_WRPT"));
    }

    void onHand_data() { dbsupport::engineColumn(); }
    void onHand()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seed(Mode::ByLocation);
        bool found = false;
        QCOMPARE(Stock::OnHand({"O'RING", "L2"}, &found, Mode::ByLocation), 10.0);
        QVERIFY(found);
        // No row at a location: nothing on hand, whatever another location holds.
        QCOMPARE(Stock::OnHand({"O'RING", "L9"}, &found, Mode::ByLocation), 0.0);
        QVERIFY(!found);
    }

    // The transfer's rows: made where missing, kept where present, inside
    // the caller's transaction, which then moves the stock between them.
    void ensureRowAndTransfer_data() { dbsupport::engineColumn(); }
    void ensureRowAndTransfer()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        seed(Mode::ByLocation);
        const Place from{"O'RING", "L9"};  // no row yet
        const Place to{"O'RING", "L2"};    // 10 on hand
        {
            clsDBTransaction t;
            bool made = false;
            QVERIFY(Stock::EnsureRow(from, Mode::ByLocation, &made));
            QVERIFY(made);
            QVERIFY(Stock::EnsureRow(from, Mode::ByLocation, &made));  // made once
            QVERIFY(!made);
            QVERIFY(Stock::EnsureRow(to, Mode::ByLocation, &made));
            QVERIFY(!made);
            goDB().sSqlDirect(Stock::TakeOnHand(from, 3, Mode::ByLocation));
            goDB().sSqlDirect(Stock::AddOnHand(to, 3, Mode::ByLocation));
            QVERIFY2(t.commit(), qPrintable(t.error()));
        }
        QCOMPARE(value("select count(*) from TVN_PT where part_id = 'O''RING' and loc_id = 'L9'"), QString("1"));
        QCOMPARE(value("select qty_on_hand from TVN_PT where part_id = 'O''RING' and loc_id = 'L9'").toDouble(), -3.0);
        QCOMPARE(value("select qty_on_hand from TVN_PT where part_id = 'O''RING' and loc_id = 'L2'").toDouble(), 13.0);
        // In single-location mode the part row is the part record's: nothing is made.
        QVERIFY(Stock::EnsureRow({"NEW", ""}, Mode::SingleLocation));
        QCOMPARE(value("select count(*) from PT where part_id = 'NEW'"), QString("0"));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
    }

    // Another user makes the same location row while this one's transaction
    // looks for it: without keeping that row the insert failed on its key and
    // the whole movement was lost.
    void ensureRowBesideAnotherUser()
    {
        if (!dbsupport::useEngine("PGSQL"))
            return;
        ScriptedPresenter boxes;
        seed(Mode::ByLocation);
        platform::odbc::Error e;
        const auto other = platform::odbc::Connection::open(dbsupport::current()->odbcConnectString(), e);
        QVERIFY2(other, qPrintable(e.text()));
        QVERIFY(other->begin(e));
        QVERIFY2(other->execute("insert into TVN_PT (part_id, loc_id, qty_on_hand) values ('O''RING', 'L7', 5)", e),
                 qPrintable(e.text()));
        // The other user commits once this one waits for its row.
        std::atomic<bool> committed{false};
        std::thread later([&] {
            const QString waiting = "select count(*) from pg_stat_activity where datname = current_database() and "
                                    "wait_event_type = 'Lock'";
            for (int i = 0; i < 600 && dbsupport::current()->value(waiting).toInt() < 1; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            platform::odbc::Error ce;
            committed = other->finish(true, ce);
        });
        bool made = false;
        bool kept = false;
        {
            clsDBTransaction t;
            made = Stock::EnsureRow({"O'RING", "L7"}, Mode::ByLocation);
            goDB().sSqlDirect(Stock::AddOnHand({"O'RING", "L7"}, 2, Mode::ByLocation));
            kept = t.commit();
        }
        later.join();
        QVERIFY(committed);
        QVERIFY2(made && kept, qPrintable(boxes.texts().join("\n")));
        QCOMPARE(value("select qty_on_hand from TVN_PT where part_id = 'O''RING' and loc_id = 'L7'").toDouble(), 7.0);
    }

    void transactionRows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("logged");
        const QList<std::tuple<const char*, Stock::Kind, const char*, double>> kinds = {
            {"receipt", Stock::Kind::Receipt, "Add_new", 4},
            {"disbursement", Stock::Kind::Disbursement, "Disburse", 4},
            {"return", Stock::Kind::Return, "Return", -4},
            {"correction", Stock::Kind::Correction, "Rectify", 4},
            {"transfer, From side", Stock::Kind::TransferFrom, "Transfer", 4},
            {"transfer, To side", Stock::Kind::TransferTo, "Transfer", -4},
        };
        for (const QString& e : dbsupport::engines())
            for (const auto& [name, kind, type, logged] : kinds)
                QTest::newRow(qPrintable(e + ": " + name)) << e << int(kind) << QString(type) << logged;
    }
    void transactionRows()
    {
        QFETCH(QString, engine);
        QFETCH(int, kind);
        QFETCH(QString, type);
        QFETCH(double, logged);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        dbsupport::exec("delete from IT");
        Stock::Transaction t;
        t.kind = Stock::Kind(kind);
        t.part = "O'RING";
        t.quantity = 4;
        t.account = "AC'1";
        t.costTotal = 10;
        t.costWhenUsed = 2.5;
        t.performedBy = "D'ARCY";
        t.when = QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9));
        goDB().sSqlDirect(Stock::LogStatement(t));
        QVERIFY2(goDB().bLastDirectOK, qPrintable(goDB().sLastDirectError));
        QCOMPARE(dbsupport::current()->query("select part_id, ac_id, performed_by, trans_type, trans_date, trans_time from IT"),
                 QStringList{"O'RING|AC'1|D'ARCY|" + type + "|2024-03-05|14:05:09"});
        QCOMPARE(value("select trans_quantity from IT").toDouble(), logged);
        QCOMPARE(value("select cost_when_used from IT").toDouble(), 2.5);
    }

    void physicalCountIsNotLogged()
    {
        Stock::Transaction t;
        t.kind = Stock::Kind::PhysicalCount;
        t.part = "P";
        QVERIFY(Stock::LogStatement(t).isEmpty());
    }
};

QTEST_MAIN(tst_db_stock)
#include "tst_db_stock.moc"

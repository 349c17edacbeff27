// The manual stock movement window on a real database, in both parts modes:
// what each kind of movement leaves in the stock row and in IT, that a
// movement is all or nothing (a failure at any of its statements writes
// nothing), what is refused before anything is written, and that movements
// of two users at once both count.
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modDbLogin.h"
#include "core/modRegfunctions.h"
#include "core/modTavrinOptions.h"
#include "parts/frmPartLocLookup.h"
#include "parts/frmPartsManual.h"
#include "platform/odbc.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PastedText.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace testsupport;

namespace {

// A stock row afterwards: the PT row in single-location mode (loc ""), else
// the TVN_PT row of the part at loc.
struct StockRow {
    const char* loc;
    double onHand, onReserve, average, last, count;
};

// What the row moved held before (and, by location, the PT row that the
// average of a receipt is taken over).
struct Held {
    double onHand, onReserve, average;
};

struct MoveCase {
    const char* name;
    bool byLocation;
    int action;
    double qty;
    double price;
    const char* account;
    const char* loc;        // by location: Location, or From for a transfer
    const char* to;         // a transfer's To
    Held pt;                // the PT row
    Held atLoc;             // by location: the row of the part at L'1
    QList<StockRow> after;
    QStringList it;         // "type|quantity|cost_total|cost_when_used|ac_id"
};

const QList<MoveCase>& moveCases()
{
    static const QList<MoveCase> cases = {
        {"receipt into empty stock", false, 0, 10, 2.5, "", "", "", {0, 0, 0}, {}, {{"", 10, 0, 2.5, 2.5, 0}},
         {"Add_new|10|25|2.5|"}},
        {"receipt averages over free and reserved stock", false, 0, 10, 2, "", "", "", {5, 5, 1}, {},
         {{"", 15, 5, 1.5, 2, 0}}, {"Add_new|10|20|2|"}},
        // Worked in single precision, written with its seven digits: 4.85, not 4.8500004.
        {"receipt average in seven digits", false, 0, 10, 2, "", "", "", {5, 1, 9.6}, {}, {{"", 15, 1, 4.85, 2, 0}},
         {"Add_new|10|20|2|"}},
        {"receipt of nothing into empty stock", false, 0, 0, 3, "", "", "", {0, 0, 0}, {}, {{"", 0, 0, 0, 3, 0}},
         {"Add_new|0|0|3|"}},
        {"negative receipt leaves no stock to average", false, 0, -5, 2, "", "", "", {3, 0, 4}, {},
         {{"", -2, 0, 0, 2, 0}}, {"Add_new|-5|-10|2|"}},
        {"disbursement beyond the free stock", false, 1, 4, 0, "AC'1", "", "", {3, 1, 2}, {}, {{"", -1, 1, 2, 0, 0}},
         {"Disburse|4|0|0|AC'1"}},
        // The price field is only enabled for a receipt but keeps what was typed.
        {"a price typed before a disbursement is logged", false, 1, 2, 3, "", "", "", {3, 1, 2}, {},
         {{"", 1, 1, 2, 0, 0}}, {"Disburse|2|0|3|"}},
        {"return is logged negative", false, 2, 4, 0, "AC'1", "", "", {3, 1, 2}, {}, {{"", 7, 1, 2, 0, 0}},
         {"Return|-4|0|0|AC'1"}},
        {"correction overwrites", false, 3, 7, 0, "", "", "", {3, 1, 2}, {}, {{"", 7, 1, 2, 0, 0}}, {"Rectify|7|0|0|"}},
        {"physical count is not logged", false, 4, 7, 0, "", "", "", {3, 1, 2}, {}, {{"", 3, 1, 2, 0, 7}}, {}},

        // By location the PT row is left alone; the average comes from it.
        {"by location: receipt averages over the part's PT row", true, 0, 10, 2, "", "L'1", "", {5, 5, 1}, {0, 0, 0},
         {{"L'1", 10, 0, 1.5, 2, 0}, {"L2", 10, 0, 0, 0, 0}}, {"Add_new|10|20|2|"}},
        {"by location: disbursement changes only its row", true, 1, 3, 0, "", "L'1", "", {5, 5, 1}, {10, 2, 0},
         {{"L'1", 7, 2, 0, 0, 0}, {"L2", 10, 0, 0, 0, 0}}, {"Disburse|3|0|0|"}},
        // Without the row the movement changed no stock and still logged itself.
        {"by location: a movement where the part has no row makes it", true, 2, 4, 0, "", "L3", "", {5, 5, 1},
         {10, 2, 0}, {{"L3", 4, 0, 0, 0, 0}, {"L'1", 10, 2, 0, 0, 0}}, {"Return|-4|0|0|"}},
        {"by location: physical count", true, 4, 7, 0, "", "L'1", "", {5, 5, 1}, {10, 2, 0},
         {{"L'1", 10, 2, 0, 0, 7}}, {}},
        {"transfer between locations without rows", true, 5, 3, 0, "", "L3", "L4", {5, 5, 1}, {10, 2, 0},
         {{"L3", -3, 0, 0, 0, 0}, {"L4", 3, 0, 0, 0, 0}, {"L'1", 10, 2, 0, 0, 0}}, {"Transfer|3|0|0|", "Transfer|-3|0|0|"}},
        {"transfer to the same location", true, 5, 3, 0, "", "L'1", "L'1", {5, 5, 1}, {10, 2, 0},
         {{"L'1", 10, 2, 0, 0, 0}}, {"Transfer|3|0|0|", "Transfer|-3|0|0|"}},
    };
    return cases;
}

QString value(const QString& sql) { return dbsupport::current()->value(sql); }
double number(const QString& sql) { return value(sql).toDouble(); }

// The part "O'RING" (account "AC'1", locations L'1, L2, L3, L4), its PT row
// as given, by location its row at L'1 as given and at L2 10 on hand.
void seed(const Held& pt, const Held* atLoc)
{
    for (const char* t : {"PT", "TVN_PT", "IT", "AC", "TVN_LOCATIONS"})
        dbsupport::exec(QString("delete from ") + t);
    dbsupport::exec("insert into AC (ac_id, description) values ('AC''1', 'Upkeep')");
    for (const char* loc : {"'L''1'", "'L2'", "'L3'", "'L4'"})
        dbsupport::exec(QString("insert into TVN_LOCATIONS (loc_id, description) values (") + loc + ", 'Store')");
    dbsupport::exec(QString("insert into PT (part_id, qty_on_hand, qty_on_reserve, cost_unit_avg) values ('O''RING', %1, %2, %3)")
                        .arg(pt.onHand)
                        .arg(pt.onReserve)
                        .arg(pt.average));
    if (atLoc) {
        dbsupport::exec(QString("insert into TVN_PT (part_id, loc_id, qty_on_hand, qty_on_reserve, cost_unit_avg) values "
                                "('O''RING', 'L''1', %1, %2, %3)")
                            .arg(atLoc->onHand)
                            .arg(atLoc->onReserve)
                            .arg(atLoc->average));
        dbsupport::exec("insert into TVN_PT (part_id, loc_id, qty_on_hand) values ('O''RING', 'L2', 10)");
    }
}

QStringList itRows()
{
    QStringList rows;
    for (const QString& r : dbsupport::current()->query(
             "select trans_type, trans_quantity, cost_total, cost_when_used, ac_id, part_id from IT order by trans_id")) {
        const QStringList f = r.split('|');
        rows << QStringList{f[0], QString::number(f[1].toDouble()), QString::number(f[2].toDouble()),
                            QString::number(f[3].toDouble()), f[4]}
                    .join('|');
    }
    return rows;
}

// The window filled as the user fills it: the part, the kind, the values.
void fill(frmPartsManual& w, const QString& part, int action, double qty, double price, const QString& account,
          const QString& loc, const QString& to)
{
    w.fptPartCode->SetText(part);
    w.fpddPrice->SetValue(price);   // typed first, whatever the kind
    w.optAction[action]->click();
    w.fplQty->SetValue(qty);
    w.fptAccountCode->SetText(account);
    if (action == 5) {
        w.fptFrom->SetText(loc);
        w.fptTo->SetText(to);
    } else {
        w.fptLoc->SetText(loc);
    }
}

} // namespace

class tst_db_partsmanual : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

private slots:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }
    void init()
    {
        ResetProgramState();
        gsUserCFID = "D'ARCY";
    }
    void cleanup() { clsDB::SetStatementFilter(nullptr); }
    void cleanupTestCase()
    {
        dbsupport::closeAll();
        env.reset();
    }

    void movements_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("index");
        for (const QString& e : dbsupport::engines())
            for (int i = 0; i < moveCases().size(); ++i)
                QTest::newRow(qPrintable(e + ": " + moveCases()[i].name)) << e << i;
    }
    void movements()
    {
        QFETCH(QString, engine);
        QFETCH(int, index);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        const MoveCase& c = moveCases()[index];
        gsOptPartsMode = c.byLocation ? "M" : "S";
        seed(c.pt, c.byLocation ? &c.atLoc : nullptr);

        frmPartsManual w;
        fill(w, "O'RING", c.action, c.qty, c.price, c.account, c.loc, c.to);
        QVERIFY(w.SaveTransaction());
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));

        for (const StockRow& r : c.after) {
            const QString table = c.byLocation ? "TVN_PT" : "PT";
            const QString where = QString(" from ") + table + " where part_id = 'O''RING'"
                + (c.byLocation ? " and loc_id = '" + QString(r.loc).replace("'", "''") + "'" : QString());
            QCOMPARE(value("select count(*)" + where), QString("1"));
            QCOMPARE(number("select qty_on_hand" + where), r.onHand);
            QCOMPARE(number("select qty_on_reserve" + where), r.onReserve);
            QCOMPARE(number("select cost_unit_avg" + where), r.average);
            QCOMPARE(number("select cost_unit_last" + where), r.last);
            QCOMPARE(number("select qty_physical_count" + where), r.count);
            if (c.action == 4)
                QCOMPARE(value("select date_of_last_cnt" + where), QDate::currentDate().toString(Qt::ISODate));
        }
        if (c.byLocation)   // the master row is the roll-up's
            QCOMPARE(number("select qty_on_hand from PT where part_id = 'O''RING'"), c.pt.onHand);
        QCOMPARE(itRows(), c.it);
        if (!c.it.isEmpty()) {
            QCOMPARE(value("select distinct part_id from IT"), QString("O'RING"));
            QCOMPARE(value("select distinct performed_by from IT"), QString("D'ARCY"));
            QCOMPARE(value("select distinct trans_date from IT"), QDate::currentDate().toString(Qt::ISODate));
        }

        // Quantity and account are emptied for the next movement, the price
        // too unless kept; part, locations and kind stay.
        QCOMPARE(w.sPTKeyList, QString("'O''RING',"));
        QCOMPARE(w.fplQty->Value(), 0.0);
        QVERIFY(w.fptAccountCode->Text().isEmpty());
        QCOMPARE(w.fpddPrice->Value(), 0.0);
        QCOMPARE(w.fptPartCode->Text(), QString("O'RING"));
        QCOMPARE(w.iAction, c.action);
    }

    // Saving twice lists the part twice; "Do Not Reset" keeps the price.
    void keyListAndKeptPrice_data() { dbsupport::engineColumn(); }
    void keyListAndKeptPrice()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = "S";
        seed({0, 0, 0}, nullptr);
        frmPartsManual w;
        w.chkReset->setChecked(true);
        fill(w, "O'RING", 0, 2, 1.25, "", "", "");
        QVERIFY(w.SaveTransaction());
        QCOMPARE(w.fpddPrice->Value(), 1.25);
        w.fplQty->SetValue(2);
        QVERIFY(w.SaveTransaction());
        QCOMPARE(w.sPTKeyList, QString("'O''RING','O''RING',"));
        QCOMPARE(number("select qty_on_hand from PT where part_id = 'O''RING'"), 4.0);
        // The entry point gives the list without its last comma.
        QCOMPARE(itRows().size(), 2);
    }

    // Refused before anything is written, with the message the user sees.
    void refusals_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("byLocation");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("loc");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        const QString part = "You must enter a valid part code.";
        const QString loc = "You must enter a valid location code.";
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": no part")) << e << false << 0 << "" << "" << "" << part;
            // A typed code its table lacks is emptied as leaving the field empties it.
            QTest::newRow(qPrintable(e + ": unknown part")) << e << false << 0 << "NO'SUCH" << "" << "" << part;
            QTest::newRow(qPrintable(e + ": by location, no location")) << e << true << 1 << "O'RING" << "" << "" << loc;
            QTest::newRow(qPrintable(e + ": by location, unknown location"))
                << e << true << 1 << "O'RING" << "NOWHERE" << "" << loc;
            // Without the check a stock row with an empty location was made and moved.
            QTest::newRow(qPrintable(e + ": transfer without From")) << e << true << 5 << "O'RING" << "" << "L2" << loc;
            QTest::newRow(qPrintable(e + ": transfer without To")) << e << true << 5 << "O'RING" << "L2" << "" << loc;
        }
    }
    void refusals()
    {
        QFETCH(QString, engine);
        QFETCH(bool, byLocation);
        QFETCH(int, action);
        QFETCH(QString, part);
        QFETCH(QString, loc);
        QFETCH(QString, to);
        QFETCH(QString, message);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = byLocation ? "M" : "S";
        const Held held{10, 2, 1};
        seed(held, byLocation ? &held : nullptr);
        frmPartsManual w;
        fill(w, part, action, 3, 0, "", loc, to);
        QVERIFY(!w.SaveTransaction());
        QCOMPARE(boxes.texts().size(), 1);
        QCOMPARE(boxes.texts().first().trimmed(), message);
        QVERIFY(w.sPTKeyList.isEmpty());
        QCOMPARE(itRows(), QStringList());
        QCOMPARE(number("select sum(qty_on_hand) from TVN_PT"), byLocation ? 20.0 : 0.0);
        QCOMPARE(number("select qty_on_hand from PT"), 10.0);
        QCOMPARE(w.fplQty->Value(), 3.0);
    }

    // A NUL pasted into the part, location, transfer or account code stayed
    // in the field (its check on leaving failed and kept it), and the save's
    // read of the stock row failed at the driver and ended the program. Now
    // the field takes the text without it, and the movement is saved for the
    // codes shown.
    void pastedNulNeitherEndsNorStays_data() { dbsupport::engineColumn(); }
    void pastedNulNeitherEndsNorStays()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        EndProgramTrap trap;
        ModalAnswers closeLookups;   // any lookup a leave opens is closed
        gsOptPartsMode = "M";
        const Held held{10, 2, 1};
        seed(held, &held);
        frmPartsManual w;
        for (int action : {0, 5}) {   // a receipt (location) and a transfer (from and to)
            w.optAction[action]->click();
            QCOMPARE(pasteIntoEveryLine(&w, textWithNul()), QStringList());
        }
        const auto paste = [](fpText* field, const QString& code) {
            field->edit()->clear();
            QApplication::clipboard()->setText(code);
            QTest::keyClick(field->edit(), Qt::Key_V, Qt::ControlModifier);
        };
        w.optAction[0]->click();
        paste(w.fptPartCode, "O'R" + QString(QChar(0)) + "ING");
        paste(w.fptLoc, "L'" + QString(QChar(0)) + "1");
        w.fptAccountCode->SetText(QString());
        w.fplQty->SetValue(2);
        w.fpddPrice->SetValue(1);
        QVERIFY(w.SaveTransaction());
        QCOMPARE(itRows(), QStringList({"Add_new|2|2|1|"}));
        QCOMPARE(number("select qty_on_hand from TVN_PT where part_id = 'O''RING' and loc_id = 'L''1'"), 12.0);
    }

    // A failure at any statement of a movement leaves stock and IT as they
    // were and says so; the values stay for another try, which then works.
    // Before, the statements ran one by one, and the IT row was written
    // after a failed stock statement.
    void failureAtEachStatement_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("failing");
        for (const QString& e : dbsupport::engines()) {
            // A receipt where the part has no row: make it, receive, log.
            for (int n = 1; n <= 3; ++n)
                QTest::newRow(qPrintable(QString("%1: receipt, statement %2").arg(e).arg(n))) << e << 0 << n;
            // A transfer between two locations without rows: make both, take, log, add, log.
            for (int n = 1; n <= 6; ++n)
                QTest::newRow(qPrintable(QString("%1: transfer, statement %2").arg(e).arg(n))) << e << 5 << n;
        }
    }
    void failureAtEachStatement()
    {
        QFETCH(QString, engine);
        QFETCH(int, action);
        QFETCH(int, failing);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = "M";
        const Held held{10, 2, 1};
        seed(held, &held);
        frmPartsManual w;
        fill(w, "O'RING", action, 3, 2, "", "L3", "L4");
        int seen = 0;
        clsDB::SetStatementFilter([&](const QString& sql) {
            return ++seen == failing ? QString("update NO_SUCH_TABLE set x = 1") : sql;
        });
        QVERIFY(!w.SaveTransaction());
        clsDB::SetStatementFilter(nullptr);
        QVERIFY(seen >= failing);
        QVERIFY2(!boxes.texts().isEmpty() && boxes.texts().last().startsWith("The stock movement was not saved."),
                 qPrintable(boxes.texts().join("\n")));
        QCOMPARE(itRows(), QStringList());
        QCOMPARE(value("select count(*) from TVN_PT where loc_id in ('L3', 'L4')"), QString("0"));
        QCOMPARE(number("select sum(qty_on_hand) from TVN_PT"), 20.0);
        QVERIFY(w.sPTKeyList.isEmpty());
        QCOMPARE(w.fplQty->Value(), 3.0);

        boxes.clear();
        QVERIFY(w.SaveTransaction());
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
        QCOMPARE(itRows().size(), action == 5 ? 2 : 1);
    }

    // The "..." buttons open the picker on the part: "SELECT" with the
    // location, "MOVE" with From, To and the quantity; the choice comes back,
    // Cancel changes nothing.
    void pickers_data() { dbsupport::engineColumn(); }
    void pickers()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = "M";
        const Held held{10, 2, 1};
        seed(held, &held);
        frmPartsManual w;
        w.fptPartCode->SetText("O'RING");
        w.fptLoc->SetText("L2");
        const auto filled = [](QWidget* d) {
            auto* p = qobject_cast<frmPartLocLookup*>(d);
            return p && p->RowCount() == 2;
        };
        const auto rowOf = [](frmPartLocLookup* d, const QString& loc) {
            for (int r = 1; r <= d->spdMultParts->MaxRows(); ++r)
                if (d->spdMultParts->Text(11, r) == loc)
                    return r;
            return 0;
        };
        QString seen;
        testsupport::ModalAnswers answers;
        answers.then(filled, [&](QWidget* dw) {
            auto* d = qobject_cast<frmPartLocLookup*>(dw);
            seen = d->sMode + "|" + d->sPartID + "|" + d->sLocid;
            QVERIFY(d->spdMultParts->Checked(1, rowOf(d, "L2")));
            d->spdMultParts_Click(1, rowOf(d, "L'1"));
            d->cmdOK->click();
        });
        w.cmdBrowseSelect->click();
        QCOMPARE(seen, QString("SELECT|O'RING|L2"));
        QCOMPARE(w.fptLoc->Text(), QString("L'1"));

        w.optAction[5]->click();
        w.fptFrom->SetText("L2");
        w.fplQty->SetValue(4);
        answers.then(filled, [&](QWidget* dw) {
            auto* d = qobject_cast<frmPartLocLookup*>(dw);
            seen = QString("%1|%2|%3|%4").arg(d->sMode, d->sLocid, d->sLocid2).arg(d->lPartQty);
            d->spdMultParts_Click(2, rowOf(d, "L'1"));
            d->fplQty->SetValue(6);
            d->cmdOK->click();
        });
        w.cmdBrowse[0]->click();
        QCOMPARE(seen, QString("MOVE|L2||4"));
        QCOMPARE(w.fptFrom->Text(), QString("L2"));
        QCOMPARE(w.fptTo->Text(), QString("L'1"));
        QCOMPARE(w.fplQty->Value(), 6.0);

        answers.then(filled, [&](QWidget* dw) {
            auto* d = qobject_cast<frmPartLocLookup*>(dw);
            d->spdMultParts_Click(1, rowOf(d, "L'1"));
            d->cmdCancel->click();
        });
        w.cmdBrowse[1]->click();
        QVERIFY(answers.done());
        QCOMPARE(w.fptFrom->Text(), QString("L2"));
        QCOMPARE(w.fptTo->Text(), QString("L'1"));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
    }

    // A full-mode user has no craftsperson id: the movement is logged under
    // the default user name, never under an empty one.
    void performerOfAFullModeUser_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("defaultUser");
        QTest::addColumn<QString>("performer");
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": no login name")) << e << "" << "" << "QZT";
            QTest::newRow(qPrintable(e + ": the login's name")) << e << "afm" << "" << "afm";
            QTest::newRow(qPrintable(e + ": the default user setting")) << e << "afm" << "STORES" << "STORES";
            QTest::newRow(qPrintable(e + ": a blank default user setting")) << e << "afm" << "   " << "afm";
        }
    }
    void performerOfAFullModeUser()
    {
        // Without it, a receipt on a project without a login name (every
        // SQLite project) wrote IT.performed_by = ''.
        QFETCH(QString, engine);
        QFETCH(QString, login);
        QFETCH(QString, defaultUser);
        QFETCH(QString, performer);
        if (!dbsupport::useEngine(engine))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = "S";
        gsUserCFID.clear();
        seed({0, 0, 0}, nullptr);
        QVERIFY(goDB().iError == 0 && gbConnected);   // opened with the fixture's login before it changes
        const QString connectedAs = modDbLogin::UserName();
        modDbLogin::SetUserName(login);
        const QString options = gsRegKey + "\\Options";
        modRegfunctions::SetRegValue(options, "DEFAULT_USER", defaultUser);
        frmPartsManual w;
        fill(w, "O'RING", 0, 1, 2, "", "", "");
        const bool saved = w.SaveTransaction();
        modDbLogin::SetUserName(connectedAs);
        modRegfunctions::SetRegValue(options, "DEFAULT_USER", QString());
        QVERIFY2(saved, qPrintable(boxes.texts().join("\n")));
        QCOMPARE(value("select performed_by from IT"), performer);
    }

    // Two users move the same part at once: the other user's receipt waits
    // in its open transaction while this one's disbursement is sent; both count.
    void twoUsersMoveTheSamePart()
    {
        if (!dbsupport::useEngine("PGSQL"))
            return;
        ScriptedPresenter boxes;
        gsOptPartsMode = "M";
        const Held held{10, 2, 1};
        seed(held, &held);
        platform::odbc::Error e;
        const auto other = platform::odbc::Connection::open(dbsupport::current()->odbcConnectString(), e);
        QVERIFY2(other, qPrintable(e.text()));
        QVERIFY(other->begin(e));
        QVERIFY2(other->execute(Stock::AddOnHand({"O'RING", "L'1"}, 5, Stock::Mode::ByLocation), e), qPrintable(e.text()));
        std::atomic<bool> committed{false};
        std::thread later([&] {
            const QString waiting = "select count(*) from pg_stat_activity where datname = current_database() and "
                                    "wait_event_type = 'Lock'";
            for (int i = 0; i < 600 && dbsupport::current()->value(waiting).toInt() < 1; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            platform::odbc::Error ce;
            committed = other->finish(true, ce);
        });
        frmPartsManual w;
        fill(w, "O'RING", 1, 3, 0, "", "L'1", "");
        const bool saved = w.SaveTransaction();
        later.join();
        QVERIFY(committed);
        QVERIFY2(saved, qPrintable(boxes.texts().join("\n")));
        QCOMPARE(number("select qty_on_hand from TVN_PT where part_id = 'O''RING' and loc_id = 'L''1'"), 12.0);
        QCOMPARE(itRows(), QStringList{"Disburse|3|0|0|"});
    }
};

QTEST_MAIN(tst_db_partsmanual)
#include "tst_db_partsmanual.moc"

// The resource detail dialogs on the demo database, SQLite and PostgreSQL:
// the recalculation of each kind from CF, TR and TT (no rate row, an empty
// rate_double), the tool dialogs' work when shown, and the part dialog's
// stock reservations in both storage modes, played through the exchange the
// work request window uses (fill, show modal, act, read back).

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "tests/support/CommitRefusal.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/Engines.h"
#include "tests/workorder/DemoDbs.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "parts/frmPartLocLookup.h"
#include "workorder/frmXPart.h"
#include "workorder/frmXResource.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <map>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

// Any kind other than the three named gives the tool type dialog, so "T-TYPE" in the data table
// works through the last line and a misspelled kind would do so too.
std::unique_ptr<frmXResource> makeResource(const QString& kind)
{
    if (kind == "LABOR")
        return std::make_unique<frmXLabor>();
    if (kind == "TRADE")
        return std::make_unique<frmXTrade>();
    if (kind == "TOOL")
        return std::make_unique<frmXTool>();
    return std::make_unique<frmXType>();
}

// The values of one recalculation case: hours est/straight/over/double, then
// costs est/straight/over/double/total.
struct Numbers {
    // The index is the link to the dialog fields: recalculation() builds its arrays of field
    // pointers in this same order. Changing the order here means changing it there and in every
    // data row.
    double h[4];
    double c[5];
};

} // namespace

// QTest needs the metatype to carry Numbers through addColumn and QFETCH. The macro has to stand
// outside the unnamed namespace, since it specializes a Qt template.
Q_DECLARE_METATYPE(Numbers)

class tst_db_detaildialogs : public testsupport::PresenterTest {
    Q_OBJECT
    void dropDatabases() override { dbs.clear(); }
    testsupport::DemoDbs dbs;
    // Points at the database of the engine in use and is not owned here. use() sets it again at
    // the start of each test, so a test must call use() before touching it.
    FixtureDb* db = nullptr;

    void use(const QString& engine)
    {
        // The extra rate row has an hourly and an overtime rate but a null double rate, which the
        // trade case NODBL needs.
        db = dbs.use(engine, {"insert into tr (tr_id, description, rate_hourly, rate_over, rate_double) "
                          "values ('NODBL', 'No double rate', 40, 60, null)"});
        QVERIFY2(db, qPrintable(dbs.error()));
    }

    // Gives on hand and on reserve as one text, such as 5/1, so a single comparison checks both.
    // Without a location there is no location filter, which suits the part table. For stock by
    // location the caller names one.
    QString stock(const QString& table, const QString& part, const QString& loc = QString()) const
    {
        QString sql = "select qty_on_hand || '/' || qty_on_reserve from " + table + " where part_id = '" + part + "'";
        if (!loc.isEmpty())
            sql += " and loc_id = '" + loc + "'";
        return db->value(sql);
    }

    static QString num(const QString& s)
    {
        // "5/0", "5.0/0.0" on different engines: compare as numbers.
        QStringList parts = s.split('/');
        // Each part is changed in place through the reference: "5.0/1.0" becomes "5/1", whichever
        // way the engine prints its numbers.
        for (QString& p : parts)
            p = QString::number(p.toDouble());
        return parts.join('/');
    }

private Q_SLOTS:
    // Each case gives the fields before and after the recalculation. For labour at 48.50 an hour,
    // 2 estimated hours cost 97, and the total 48.50 + 72.75 + 97 = 218.25 leaves the estimate
    // out.
    void recalculation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<Numbers>("given");
        QTest::addColumn<Numbers>("expected");
        struct Row {
            const char* name;
            const char* kind;
            const char* code;
            Numbers given, expected;
        };
        // The cases without a rate row differ on purpose. Trade and tool type keep all costs, even
        // a total of 99 that does not add up. The tool keeps its single costs but adds the total
        // again, 2 + 3 = 5. A null double rate gives a double cost of 0, not the old 9.
        const Row rows[] = {
            {"labour", "LABOR", "JBAKER", {{2, 1, 1, 1}, {0, 0, 0, 0, 0}}, {{2, 1, 1, 1}, {97, 48.5, 72.75, 97, 218.25}}},
            {"trade without double rate", "TRADE", "NODBL", {{1, 2, 1, 3}, {9, 9, 9, 9, 9}}, {{1, 2, 1, 3}, {40, 80, 60, 0, 140}}},
            {"trade without rate row", "TRADE", "NOPE", {{1, 2, 1, 3}, {1, 2, 3, 4, 99}}, {{1, 2, 1, 3}, {1, 2, 3, 4, 99}}},
            {"tool", "TOOL", "LIFT", {{1, 2, 1, 0}, {0, 0, 0, 0, 0}}, {{1, 2, 1, 0}, {35, 70, 35, 0, 105}}},
            {"tool without type row", "TOOL", "NOPE", {{1, 2, 1, 0}, {1, 2, 3, 0, 99}}, {{1, 2, 1, 0}, {1, 2, 3, 0, 5}}},
            {"tool type without row", "T-TYPE", "NOPE", {{1, 2, 1, 0}, {1, 2, 3, 0, 99}}, {{1, 2, 1, 0}, {1, 2, 3, 0, 99}}},
        };
        // The engine is part of the row name, because the same case names are used once for each
        // engine.
        for (const QString& e : testsupport::engineCodes())
            for (const Row& r : rows)
                QTest::newRow(qPrintable(e + " " + r.name)) << e << r.kind << r.code << r.given << r.expected;
    }
    void recalculation()
    {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(Numbers, given);
        QFETCH(Numbers, expected);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        auto d = makeResource(kind);
        d->sCode = code;
        // The tool dialog carries its type in a field of its own, apart from the tool's code.
        // Kinds without that field have a null pointer here.
        if (d->txtTT)
            d->txtTT->SetText(code);
        // A dialog kind that lacks a field has a null pointer in its place, which is why each loop
        // tests the pointer before using it. The order must match Numbers.
        fpDoubleSingle* hours[4] = {d->fpddHoursEstimated, d->fpddHoursStraight, d->fpddHoursOver, d->fpddHoursDouble};
        fpDoubleSingle* costs[5] = {d->fpddCostEstimated, d->fpddCostStraight, d->fpddCostOver, d->fpddDouble, d->fpddTotal};
        for (int i = 0; i < 4; ++i)
            if (hours[i])
                hours[i]->SetValue(given.h[i]);
        for (int i = 0; i < 5; ++i)
            if (costs[i])
                costs[i]->SetValue(given.c[i]);
        // Filling the fields may already have marked the dialog as changed. Clearing the mark here
        // makes the last check prove that the recalculation itself sets it.
        d->bFormDirty = false;
        d->cmdRecalc->click();
        for (int i = 0; i < 5; ++i)
            if (costs[i])
                QCOMPARE(costs[i]->Value(), expected.c[i]);
        // Hours worked leave out the estimate, and double time counts only for kinds that have it.
        // Labour gives 1 + 1 + 1 = 3 and a difference of 3 - 2 = 1; the tool gives 2 + 1 = 3 and a
        // difference of 2.
        const double total = expected.h[1] + expected.h[2] + (d->HasDoubleTime() ? expected.h[3] : 0);
        QCOMPARE(d->fpddHoursTotal->Value(), total);
        QCOMPARE(d->fpddHoursDiff->Value(), total - expected.h[0]);
        QVERIFY(d->bFormDirty);
    }

    void toolDialogsWorkWhenShown_data() { testsupport::addEngineColumn(); }
    void toolDialogsWorkWhenShown()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        {
            // Shown and left with OK unchanged: recalculated, but nothing to hand back.
            frmXTool tool;
            tool.sCode = "LIFT-2";
            tool.txtTT->SetText("LIFT");
            tool.fpddHoursStraight->SetValue(2);
            // A cost of 1 is deliberately wrong for 2 hours at 35. Seeing 70 once the dialog is up
            // proves that showing it recalculates.
            tool.fpddCostStraight->SetValue(1);
            testsupport::ModalAnswers answers;
            // The answer must be registered before exec(), which does not return until the dialog
            // is closed. The checks inside run while the dialog is open.
            answers.on<frmXTool>([](frmXTool* d) {
                QCOMPARE(d->fpddCostStraight->Value(), 70.0);
                QVERIFY(!d->bFormDirty);
                d->cmdOK->click();
            });
            tool.exec();
            // If the answer had not run, its checks would have been skipped silently, so this is
            // tested as well.
            QVERIFY(answers.done());
            QVERIFY(!tool.bCancel);
            QVERIFY(!tool.bFormDirty);
        }
        {
            // The type dialog fills its grid with the row of its own code when shown. Rows and
            // columns count from 1.
            frmXType type;
            type.sCode = "LIFT";
            testsupport::ModalAnswers answers;
            answers.on<frmXType>([](frmXType* d) { d->cmdOK->click(); });
            type.exec();
            QCOMPARE(type.spdTypes->MaxRows(), 1);
            QCOMPARE(type.spdTypes->Text(1, 1), QString("LIFT"));
            QCOMPARE(type.spdTypes->Text(2, 1), QString("Scissor lift, 26 ft"));
            // Compared as a number because engines may print the same value with or without
            // decimals.
            QCOMPARE(type.spdTypes->Text(3, 1).toDouble(), 2.0);
            QVERIFY(!type.bFormDirty);
            // A code without a type row leaves the grid empty. show() is enough here, since no
            // answer is needed and nothing has to wait for the dialog to close.
            frmXType missing;
            missing.sCode = "NOPE";
            missing.show();
            QCOMPARE(missing.spdTypes->MaxRows(), 0);
        }
        {
            // A change in the trade dialog: OK recalculates before handing back.
            frmXTrade trade;
            trade.sCode = "HVAC";
            // Starts from an unchanged dialog, so the change made in the answer below is what
            // makes OK recalculate. In the tool case above OK was clicked without one and nothing
            // was marked.
            trade.bFormDirty = false;
            testsupport::ModalAnswers answers;
            answers.on<frmXTrade>([](frmXTrade* d) {
                d->fpddHoursStraight->SetValue(2);
                d->cmdOK->click();
            });
            trade.exec();
            QVERIFY(!trade.bCancel && trade.bFormDirty);
            // 2 hours at 48.50 make 97, and as no other hours are set the total is the same.
            QCOMPARE(trade.fpddCostStraight->Value(), 97.0);
            QCOMPARE(trade.fpddTotal->Value(), 97.0);
        }
    }

    void reservationsSingleLocation_data() { testsupport::addEngineColumn(); }
    void reservationsSingleLocation()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        // The mode decides which table holds the stock: with "S" it is the part row itself. It is
        // set before the dialog is made.
        gsOptPartsMode = "S";
        // One piece is already reserved by someone else. It must still be reserved at the end, so
        // the dialog may give back no more than it took.
        QVERIFY(db->exec("update pt set qty_on_hand = 5, qty_on_reserve = 1 where part_id = 'BELT-A42'"));
        frmXPart d;
        d.sCode = "BELT-A42";
        d.sCompat = "F";
        d.sStatus = "AA";
        d.show();
        QVERIFY(d.cmdReserve->isEnabled());
        // Refused quantities change nothing.
        for (double bad : {-1.0, 0.0}) {
            d.fpdReserve->SetValue(bad);
            d.cmdReserve->click();
        }
        // One message for each refused quantity, -1 and 0. The count stays at 2 to the end of the
        // test, so later steps must not show a message.
        QCOMPARE(presenter->shown.size(), 2);
        QCOMPARE(num(stock("pt", "BELT-A42")), QString("5/1"));
        QCOMPARE(d.rReservedThisSession, 0.0f);
        // Two reservations up to exactly what is on hand.
        d.fpdReserve->SetValue(2);
        d.cmdReserve->click();
        d.fpdReserve->SetValue(3);
        d.cmdReserve->click();
        // From 5/1 the first reservation gives 3/3 and the second 0/6. Taking exactly the rest is
        // allowed.
        QCOMPARE(num(stock("pt", "BELT-A42")), QString("0/6"));
        // The total counts the 2 + 3 taken here and not the piece reserved beforehand, which
        // appears only in the table's 6.
        QCOMPARE(d.fpdsTotalReserved->Value(), 5.0);
        QCOMPARE(d.rReservedThisSession, 5.0f);
        QCOMPARE(d.sStatus, QString("R"));
        QCOMPARE(d.cmbStatus->currentText(), QString("Reserved"));
        QVERIFY(d.cmdReserve->isEnabled());   // mode F reserves again
        const QString today = QDate::currentDate().toString("MM-dd-yyyy");
        // Each successful reservation adds a line that begins with a carriage return, so the text
        // starts with one too. The failed attempt further down comes after this check.
        QCOMPARE(d.NotesText(), "\rReserved 2 on " + today + "\rReserved 3 on " + today);
        // One more than on hand: not in stock, nothing written.
        d.fpdReserve->SetValue(1);
        d.cmdReserve->click();
        // Lack of stock is told by the status alone, without a message, and what was reserved
        // earlier in this showing still counts.
        QCOMPARE(d.sStatus, QString("NI"));
        QCOMPARE(d.cmbStatus->currentText(), QString("Not In Stock"));
        QCOMPARE(num(stock("pt", "BELT-A42")), QString("0/6"));
        QCOMPARE(d.rReservedThisSession, 5.0f);
        // The close box gives back exactly what this showing took.
        d.close();
        QVERIFY(d.bCancel);
        QCOMPARE(d.rReservedThisSession, 0.0f);
        // The 5 pieces move back, from 0/6 to 5/1. The session quantity is set to 0 with it, so
        // they cannot be given back twice.
        QCOMPARE(num(stock("pt", "BELT-A42")), QString("5/1"));
        QCOMPARE(presenter->shown.size(), 2);
    }

    void viewDetailsAndActivationAgain_data() { testsupport::addEngineColumn(); }
    void viewDetailsAndActivationAgain()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        // "X", as every mode but "S", keeps stock by location: it showed the part row, which holds none.
        for (const QString& mode : {QString("M"), QString("S"), QString("X")}) {
            gsOptPartsMode = mode;
            frmXPart d;
            d.sCode = "BELT-A42";
            d.sCompat = "F";
            d.sStatus = "AA";
            d.show();
            QVERIFY(d.cmdReserve->isEnabled());
            // Only the field is changed, so the button stays enabled for now. It is disabled once
            // the activation rules read the new status, which is what the last check looks for.
            d.sStatus = "NI";   // as after a reservation that found no stock
            QString seenMode, seenTitle;
            testsupport::ModalAnswers answers;
            answers.on<frmPartLocLookup>([&](frmPartLocLookup* w) {
                // The mode and title are copied out while the lookup window is open, because the
                // comparisons are made after it has closed.
                seenMode = w->sMode;
                seenTitle = w->windowTitle();
                w->cmdCancel->click();
            });
            // The click opens the lookup window modally and returns after the answer above has
            // cancelled it.
            d.cmdLocChange->click();
            QVERIFY(answers.done());
            QCOMPARE(seenMode, mode == "S" ? QString("VIEW") : QString("MVIEW"));
            QCOMPARE(seenTitle, QString("Part Details for: BELT-A42"));
            // The activation rules ran again when the location window closed.
            QVERIFY(!d.cmdReserve->isEnabled());
        }
    }

    // Stock can be refused at two points: by the update itself, or later when the transaction is
    // committed. The dialog must treat both alike.
    void failedReservationCountsNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("refused");  // "statement" or "commit"
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": statement refused")) << e << "statement";
            // The line showed "Not In Stock" and no message: the refusal was taken for a lack of stock.
            QTest::newRow(qPrintable(e + ": commit refused")) << e << "commit";
        }
    }
    void failedReservationCountsNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, refused);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        gsOptPartsMode = "S";
        QVERIFY(db->exec("update pt set qty_on_hand = 8, qty_on_reserve = 0 where part_id = 'BELT-B55'"));
        const bool pg = db->engine() == DbEngine::PostgreSQL;
        QString refusal;
        QString undo;
        if (refused == "statement") {
            // PostgreSQL needs a function for the trigger to call, while SQLite takes the body in
            // the trigger. Both refuse updates of this one part and leave the others alone.
            QVERIFY(db->exec(pg ? "create function refuse_pt() returns trigger as $$ begin "
                                  "if old.part_id = 'BELT-B55' then raise exception 'refused'; end if; "
                                  "return new; end $$ language plpgsql; "
                                  "create trigger refuse_pt before update on pt for each row execute function refuse_pt()"
                                : "create trigger refuse_pt before update on pt when old.part_id = 'BELT-B55' "
                                  "begin select raise(abort, 'refused'); end"));
            refusal = "refused";
            // The trigger is dropped before its function, since PostgreSQL does not drop a
            // function that a trigger still depends on.
            undo = pg ? "drop trigger refuse_pt on pt; drop function refuse_pt()" : "drop trigger refuse_pt";
        } else {
            // Here the reason to look for in the message and the statement that removes the
            // refusal come from the helper, because both depend on how it makes the commit fail.
            const testsupport::CommitRefusal r = testsupport::RefuseCommitOfUpdates(*db, "pt", "old.part_id = 'BELT-B55'");
            QVERIFY(r.made);
            refusal = r.reason;
            undo = r.undo;
        }
        frmXPart d;
        d.sCode = "BELT-B55";
        d.sCompat = "A";
        d.sStatus = "I";
        // The test sets no quantity to reserve. In mode A the dialog takes it from the estimate,
        // here 2 out of 8 on hand, so stock is plentiful and only the refusal can stop the
        // reservation.
        d.fpddQtyEstimated->SetValue(2);
        d.show();
        d.cmdReserve->click();
        // Without the check the total, the session quantity and the status
        // would count stock never taken, and Cancel would give it "back".
        const QString box = presenter->texts().value(presenter->shown.size() - 1);
        // With no message shown the index is -1 and value() gives an empty text, so this check
        // fails with a readable result. The second check wants the database's own reason in the
        // message.
        QVERIFY2(box.startsWith("The stock could not be reserved."), qPrintable(box));
        QVERIFY2(box.contains(refusal), qPrintable(box));
        QCOMPARE(d.rReservedThisSession, 0.0f);
        QCOMPARE(d.fpdsTotalReserved->Value(), 0.0);
        // The status must stay I. A change to NI would tell the user that the part is missing when
        // the database had refused the write.
        QCOMPARE(d.sStatus, QString("I"));
        QVERIFY(d.NotesText().isEmpty());
        d.cmdCancel->click();
        QVERIFY(db->exec(undo));
        QCOMPARE(num(stock("pt", "BELT-B55")), QString("8/0"));
    }

    void reservationsByLocation_data() { testsupport::addEngineColumn(); }
    void reservationsByLocation()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        gsOptPartsMode = "M";
        // Two locations get known stock, so the test can tell which row a reservation touched.
        QVERIFY(db->exec("update tvn_pt set qty_on_hand = 4, qty_on_reserve = 0 "
                         "where part_id = 'FLT-20202-MERV8' and loc_id = 'PLANT-CRIB'"));
        QVERIFY(db->exec("update tvn_pt set qty_on_hand = 36, qty_on_reserve = 0 "
                         "where part_id = 'FLT-20202-MERV8' and loc_id = 'WHSE-STORES'"));
        frmXPart d;
        d.sCode = "FLT-20202-MERV8";
        d.sCompat = "A";
        d.sStatus = "AA";
        d.fptLoc->SetText("WHSE-STORES");
        d.RefreshOnHand();
        QCOMPARE(d.OnHand(), 36.0f);
        // A location unknown to TVN_LOCATIONS is emptied when the field is left.
        d.fptLoc->SetText("NOWHERE");
        // Setting the text from code does not move the focus, so the signal that starts the
        // location check is emitted by hand.
        emit d.fptLoc->LostFocus();
        QCOMPARE(d.fptLoc->Text(), QString());
        // Another location: the stock read at the first one no longer counts.
        d.fptLoc->SetText("VAN-01");
        d.fpddQtyEstimated->SetValue(5);
        d.show();
        // Had the 36 read for WHSE-STORES still counted, the 5 wanted here would have been
        // reserved. The NI status shows that the stock is read for VAN-01.
        d.cmdReserve->click();
        QCOMPARE(d.sStatus, QString("NI"));
        QCOMPARE(num(stock("tvn_pt", "FLT-20202-MERV8", "WHSE-STORES")), QString("36/0"));

        d.fptLoc->SetText("PLANT-CRIB");
        d.fpddQtyEstimated->SetValue(3);
        d.sStatus = "AA";
        // The dialog is already shown, so the activation rules are run by hand. They read the
        // status, which is why it is set back to AA first.
        d.Form_Activate();
        QVERIFY(!d.fpdReserve->isEnabled());
        // In mode A the quantity is locked and follows the estimate, so the user reserves all 3 or
        // nothing.
        QCOMPARE(d.fpdReserve->Value(), 3.0);
        d.cmdReserve->click();
        // 4 on hand less 3 leaves 1, and the reserve goes from 0 to 3.
        QCOMPARE(num(stock("tvn_pt", "FLT-20202-MERV8", "PLANT-CRIB")), QString("1/3"));
        QVERIFY(!d.cmdReserve->isEnabled());
        // Mode A reserves once. Mode F, in the single location test, kept the button enabled for
        // more.
        QVERIFY(!d.fpdReserve->isEnabled());
        QVERIFY2(!d.fptLoc->isEnabled(), "a location changed now would give stock back elsewhere");
        d.fpddQtyActual->SetValue(2);
        d.cmdOK->click();
        QVERIFY(!d.bCancel);
        // OK keeps the session quantity for the caller to read back, where closing by the box sets
        // it to 0.
        QCOMPARE(d.rReservedThisSession, 3.0f);
        // OK recalculated from PT.cost_unit_std (6.20).
        QCOMPARE(d.fpddCostEstimated->Value(), 18.6);
        QCOMPARE(d.fpddCostActual->Value(), 12.4);
        QCOMPARE(d.fpddCostDiff->Value(), -6.2);
        // All 3 pieces stay reserved although 2 were used: OK neither gives stock back nor books
        // the actual quantity.
        QCOMPARE(num(stock("tvn_pt", "FLT-20202-MERV8", "PLANT-CRIB")), QString("1/3"));
    }
};

QTEST_MAIN(tst_db_detaildialogs)
#include "tst_db_detaildialogs.moc"

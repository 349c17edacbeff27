// The part record editor on SQLite and PostgreSQL: the opening state by
// system and part, what a load shows, what Save writes (master row,
// location row, nulls, units and ratio, a taken code, a new location), the
// question before edits would be lost, what Close hands back, and the
// mends: a leave of the location field that reloads only a changed code,
// no stock carried to a new location, on hand never written over a row
// that holds stock, the stored row after No, the master row after the
// roll-up, and the key row and update in one transaction.

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "parts/frmPartsDetail.h"
#include "tests/parts/PartsDb.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PastedText.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

using partsdb::rows;
using partsdb::value;

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kCancel = 2;

// An editor on an existing part (or a new one), shown and past its first activation.
std::unique_ptr<frmPartsDetail> open(const QString& part, bool isNew = false)
{
    auto dlg = std::make_unique<frmPartsDetail>();
    if (isNew) {
        dlg->setWindowTitle("New Part");
        dlg->bNew = true;
        dlg->fptID->setEnabled(true);
    } else {
        dlg->fptID->SetText(part);
        dlg->fptID->setEnabled(false);
    }
    dlg->show();
    dlg->Form_Activate();
    return dlg;
}

} // namespace

class tst_db_partsdetail : public QObject {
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
        boxes.reset();
        frmPartsDetail::SetRollUp({});
        clsDB::SetStatementFilter({});
    }
    void cleanupTestCase()
    {
        modTavrin::ReleaseCodeLookups();
        dbsupport::closeAll();
        env.reset();
    }

    // --- opening ---------------------------------------------------------------------

    void openingState_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("partMode");
        QTest::addColumn<bool>("masterEnabled");
        QTest::addColumn<bool>("multiEnabled");
        QTest::addColumn<bool>("locationEnabled");
        QTest::addColumn<bool>("rollUpEnabled");
        QTest::addColumn<bool>("instruction");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s single", qPrintable(e)) << e << "S" << false << "S" << false << false << false << false << false;
            QTest::addRow("%s multi existing", qPrintable(e)) << e << "M" << false << "M" << true << true << true << true << false;
            QTest::addRow("%s multi new", qPrintable(e)) << e << "M" << true << "S" << true << false << false << false << true;
            // Another multi-location value opens a new part as "M" does: Multi-location waits for the first save.
            QTest::addRow("%s other new", qPrintable(e)) << e << "X" << true << "S" << true << false << false << false << true;
        }
    }
    void openingState()
    {
        QFETCH(QString, engine);
        QFETCH(QString, mode);
        QFETCH(bool, isNew);
        if (!partsdb::useEngine(engine))
            return;
        gsOptPartsMode = mode;
        auto dlg = open(isNew ? QString() : QStringLiteral("A-100"), isNew);
        QTEST(dlg->PartMode(), "partMode");
        QTEST(dlg->optMode[0]->isEnabled(), "masterEnabled");
        QTEST(dlg->optMode[1]->isEnabled(), "multiEnabled");
        QTEST(dlg->fptLoc->isEnabled(), "locationEnabled");
        QTEST(dlg->cmdRollup->isEnabled(), "rollUpEnabled");
        QFETCH(bool, instruction);
        QCOMPARE(dlg->lblInstructions->text(),
                 instruction ? QString("You must save this part before adding multiple locations for this part.") : QString());
        QVERIFY(!dlg->Dirty());
    }

    void loadsTheMasterRow_data() { dbsupport::engineColumn(); }
    void loadsTheMasterRow()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        dbsupport::exec("update pt set units_issue = 'lbs.', units_order = 'case', units_ord_iss = 1,"
                        " date_of_last_cnt = '2031-03-04', model_no = 'M-1' where part_id = 'A-100'");
        dbsupport::exec("update pt set units_issue = '', units_ord_iss = 0 where part_id = 'C-300'");
        auto dlg = open("A-100");
        QCOMPARE(dlg->windowTitle(), QString("A-100  Anchor bolt"));
        QCOMPARE(dlg->fptDescription->Text(), QString("Anchor bolt"));
        QCOMPARE(dlg->fpdOnHand->Value(), 12.0);
        QCOMPARE(dlg->fptBldg->Text(), QString("WHSE"));
        QCOMPARE(dlg->fptLocation->Text(), QString("Rack 1"));
        QCOMPARE(dlg->cmbUnitsIssued->currentText(), QString("pound"));
        QCOMPARE(dlg->cmbOrder->currentText(), QString("case"));   // outside the unit table: as stored
        QCOMPARE(dlg->cmbRatio->currentText(), QString("1.0"));
        // A full date: the year is never taken from a two-digit text.
        QCOMPARE(dlg->fpdLastCount->Value().date(), QDate(2031, 3, 4));
        QVERIFY(dlg->fpdOnHand->ReadOnly());   // shown only
        QVERIFY(!dlg->fptBin->isEnabled());   // master rows have no bin

        auto c = open("C-300");
        QCOMPARE(c->cmbUnitsIssued->currentIndex(), -1);   // an empty unit leaves the list as it is
        QCOMPARE(c->cmbRatio->currentIndex(), -1);         // a ratio of 0 too
    }

    // --- saving --------------------------------------------------------------------------

    void savesTheMasterRow_data() { dbsupport::engineColumn(); }
    void savesTheMasterRow()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        dbsupport::exec("update pt set units_order = 'case', units_ord_iss = 12 where part_id = 'A-100'");
        auto dlg = open("A-100");
        dlg->fptDescription->SetText("Anchor bolt, M10");
        dlg->fptBldg->SetText("");
        dlg->fptClass->SetText("");
        dlg->cmbUnitsIssued->setCurrentText("pound");
        dlg->fpdOnOrder->SetValue(9);
        dlg->fpdLastUse->SetValue(QDateTime(QDate(2030, 12, 31), QTime(0, 0)));
        QVERIFY(dlg->Dirty());
        // Another user moves stock meanwhile: a save of the record keeps it.
        dbsupport::exec("update pt set qty_on_hand = qty_on_hand + 30 where part_id = 'A-100'");
        dlg->cmdOK->click();
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->texts().join('\n')));
        QVERIFY(!dlg->Dirty() && dlg->Saved());
        QCOMPARE(rows("select description, qty_on_order, qty_on_hand, units_issue, units_order, units_ord_iss,"
                      " date_of_last_use from pt where part_id = 'A-100'"),
                 QStringList{"Anchor bolt, M10|9|42|lbs.|case|12|2030-12-31"});
        QCOMPARE(value("select count(*) from pt where part_id = 'A-100' and bl_id is null and class = ''"), QString("1"));

        // No unit and no ratio shown: "each" and "1.0".
        auto c = open("C-300");
        c->fptStock->SetText("S'1");
        c->cmdOK->click();
        QCOMPARE(rows("select units_issue, units_order, units_ord_iss, stock_no from pt where part_id = 'C-300'"),
                 QStringList{"each|each|1|S'1"});
    }

    // Reservations and receipts made by another user while the editor is
    // open stay: without the check the save wrote the figures it had loaded.
    void othersStockFiguresStay_data() { dbsupport::engineColumn(); }
    void othersStockFiguresStay()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        dbsupport::exec("update pt set qty_on_reserve = 2, qty_physical_count = 10, cost_unit_last = 1.5 where part_id = 'A-100'");
        auto dlg = open("A-100");
        dlg->fptDescription->SetText("Anchor bolt, M12");
        dlg->fpdPhyCount->SetValue(11);
        dbsupport::exec("update pt set qty_on_reserve = qty_on_reserve + 5, cost_unit_last = 7.5 where part_id = 'A-100'");
        dlg->cmdOK->click();
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->texts().join('\n')));
        QCOMPARE(rows("select description, qty_on_reserve, qty_physical_count from pt where part_id = 'A-100'"),
                 QStringList{"Anchor bolt, M12|7|11"});
        QCOMPARE(value("select count(*) from pt where part_id = 'A-100' and cost_unit_last = 7.5"), QString("1"));

        // A figure the user changes is written over the other user's.
        auto again = open("A-100");
        again->fpdReserve->SetValue(3);
        dbsupport::exec("update pt set qty_on_reserve = qty_on_reserve + 1 where part_id = 'A-100'");
        again->cmdOK->click();
        QCOMPARE(value("select qty_on_reserve from pt where part_id = 'A-100'"), QString("3"));
    }

    void newPartAndTakenCode_data() { dbsupport::engineColumn(); }
    void newPartAndTakenCode()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        auto dlg = open(QString(), true);
        dlg->cmdOK->click();   // no ID
        QCOMPARE(boxes->texts().join('\n').count("You must choose a ID (short name) for this part."), 1);
        boxes->clear();
        dlg->fptID->SetText("B'200");
        dlg->fptDescription->SetText("Another");
        dlg->cmdOK->click();
        dlg->cmdOK->click();
        const QString taken = "The part code B'200 already exists.  You must choose a different code or close and edit this code.";
        QCOMPARE(boxes->texts().join('\n').count(taken), 2);   // every time
        QCOMPARE(value("select description from pt where part_id = 'B''200'"), QString("Bolt, O'Brien"));
        QVERIFY(dlg->Dirty() && !dlg->NewSaved());

        boxes->clear();
        dlg->fptID->SetText("D-400");
        dlg->cmdOK->click();
        dlg->fptDescription->SetText("Dowel");
        dlg->cmdOK->click();   // its own row is no duplicate now
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->texts().join('\n')));
        QCOMPARE(rows("select description, qty_on_hand from pt where part_id = 'D-400'"), QStringList{"Dowel|0"});
        dlg->cmdCancel->click();
        QVERIFY(!dlg->bCancel);   // a new part saved: always something to take over
    }

    void locationRows_data() { dbsupport::engineColumn(); }
    void locationRows()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        gsOptPartsMode = "M";
        dbsupport::exec("insert into tvn_pt (part_id, loc_id, qty_on_hand, qty_on_reserve, qty_physical_count, storage, bin_no)"
                        " values ('A-100', 'WHSE-STORES', 5, 1, 5, 'Rack 9', 'W-1')");
        auto dlg = open("A-100");
        QCOMPARE(dlg->PartMode(), QString("M"));
        QVERIFY(dlg->optMode[1]->isChecked());
        QCOMPARE(dlg->fptLoc->Text(), QString("WHSE-STORES"));
        QCOMPARE(dlg->txtLoc->Text(), QString("Central stores"));
        QCOMPARE(dlg->windowTitle(), QString("A-100  WHSE-STORES"));
        QCOMPARE(dlg->fptDescription->Text(), QString("Anchor bolt"));
        QCOMPARE(dlg->fptBldg->Text(), QString("WHSE"));   // the stock location's
        QCOMPARE(dlg->fptBin->Text(), QString("W-1"));
        QVERIFY(!dlg->fptDescription->isEnabled() && !dlg->fpdOnOrder->isEnabled());
        for (QLabel* l : dlg->vMasterLabels)
            QVERIFY2(!l->isEnabled(), qPrintable(l->text()));

        // Edits, then leaving the location field with its code unchanged: nothing reloads.
        dlg->fptLocation->SetText("Rack 10");
        dlg->fptLoc_Leave();
        QCOMPARE(dlg->fptLocation->Text(), QString("Rack 10"));
        QVERIFY(boxes->shown.isEmpty());

        // Another location while edits are pending: asked first; Yes saves them to the row they belong to.
        boxes->answer(kYes);
        dlg->fptLoc->SetText("VAN-01");
        dlg->fptLoc_Leave();
        QCOMPARE(boxes->texts().join('\n').count("Do you want to save the changes you made to A-100?"), 1);
        QCOMPARE(value("select storage from tvn_pt where part_id = 'A-100' and loc_id = 'WHSE-STORES'"), QString("Rack 10"));
        // VAN-01 has no row yet: it starts without stock, not with the quantities shown before.
        QCOMPARE(dlg->fpdOnHand->Value(), 0.0);
        QCOMPARE(dlg->fpdReserve->Value(), 0.0);
        QCOMPARE(dlg->fpdPhyCount->Value(), 0.0);
        QCOMPARE(dlg->fptBldg->Text(), QString());   // the van has no building
        QCOMPARE(dlg->windowTitle(), QString("A-100  VAN-01"));

        // Save creates the location row (key row and update), the bin with it.
        dlg->fptBin->SetText("V-9");
        dlg->cmdOK->click();
        QCOMPARE(rows("select qty_on_hand, qty_on_reserve, storage, bin_no from tvn_pt where part_id = 'A-100' and loc_id = 'VAN-01'"),
                 QStringList{"0|0|Rack 10|V-9"});
        // Saving it again only updates, and leaves the stock moved meanwhile.
        dbsupport::exec("update tvn_pt set qty_on_hand = 3 where part_id = 'A-100' and loc_id = 'VAN-01'");
        dlg->fptOption1->SetText("x");
        dlg->cmdOK->click();
        QCOMPARE(value("select qty_on_hand from tvn_pt where part_id = 'A-100' and loc_id = 'VAN-01'"), QString("3"));
        QCOMPARE(value("select count(*) from tvn_pt where part_id = 'A-100'"), QString("2"));

        // A location row needs a location.
        boxes->clear();
        dlg->fptLoc->SetText("");
        dlg->cmdOK->click();
        QCOMPARE(boxes->texts().join('\n').count("You must choose a location code for this part."), 1);

        // Close in location mode shows the master row before it hides.
        dlg->fptLoc->SetText("VAN-01");
        dlg->fptLoc_Leave();
        dlg->cmdCancel->click();
        QCOMPARE(dlg->PartMode(), QString("S"));
        QCOMPARE(dlg->fpdOnHand->Value(), 12.0);
        QVERIFY(!dlg->bCancel);   // saved from this dialog
    }

    void modeSwitchAsks_data() { dbsupport::engineColumn(); }
    void modeSwitchAsks()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        gsOptPartsMode = "M";
        dbsupport::exec("insert into tvn_pt (part_id, loc_id, qty_on_hand) values ('A-100', 'WHSE-STORES', 5)");
        auto dlg = open("A-100");
        dlg->fptLocation->SetText("edited");
        boxes->answer(kCancel);
        dlg->optMode[0]->click();
        // Cancel: the row, its edits and the mode stay.
        QCOMPARE(dlg->PartMode(), QString("M"));
        QCOMPARE(dlg->fptLocation->Text(), QString("edited"));
        QVERIFY(dlg->optMode[1]->isChecked());
        boxes->answer(kNo);
        dlg->optMode[0]->click();
        QCOMPARE(dlg->PartMode(), QString("S"));
        QCOMPARE(dlg->fptLocation->Text(), QString("Rack 1"));   // the master row's storage
        QVERIFY(dlg->fptLoc->Text().isEmpty() && !dlg->fptLoc->isEnabled());
        QCOMPARE(value("select storage from tvn_pt where part_id = 'A-100'"), QString());
    }

    // --- Close ---------------------------------------------------------------------------

    void closeHandsBack_data() { dbsupport::engineColumn(); }
    void closeHandsBack()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        {
            auto dlg = open("A-100");
            dlg->cmdCancel->click();
            QVERIFY(boxes->shown.isEmpty());
            QVERIFY(dlg->bCancel);   // nothing to take over
            QVERIFY(dlg->isHidden());
        }
        {
            // No to the question: the stored row is shown again, and nothing is taken over.
            auto dlg = open("A-100");
            dlg->fptDescription->SetText("Discarded");
            boxes->answer(kNo);
            dlg->cmdCancel->click();
            QCOMPARE(dlg->fptDescription->Text(), QString("Anchor bolt"));
            QVERIFY(dlg->bCancel);
        }
        {
            // Cancel keeps the dialog open with its changes.
            auto dlg = open("A-100");
            dlg->fptDescription->SetText("Kept");
            boxes->answer(kCancel);
            dlg->cmdCancel->click();
            QVERIFY(dlg->isVisible() && dlg->Dirty());
            QCOMPARE(dlg->fptDescription->Text(), QString("Kept"));
            // Escape asks as Close does.
            boxes->answer(kYes);
            QTest::keyClick(dlg.get(), Qt::Key_Escape);
            QVERIFY(dlg->isHidden());
            QVERIFY(!dlg->bCancel);
            QCOMPARE(value("select description from pt where part_id = 'A-100'"), QString("Kept"));
        }
    }

    // --- code fields ------------------------------------------------------------------------

    // A NUL pasted into any field of the editor: the code checks on leaving
    // failed at the driver and ended the program, and the description was
    // stored cut at the NUL on PostgreSQL. Now no field keeps it, nothing
    // ends, and the text saved is the text shown.
    void pastedNulNeitherEndsNorStays_data() { dbsupport::engineColumn(); }
    void pastedNulNeitherEndsNorStays()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        testsupport::EndProgramTrap trap;
        testsupport::ModalAnswers closeLookups;   // any lookup a leave opens is closed
        for (const bool isNew : {true, false}) {
            auto dlg = open("A-100", isNew);
            QCOMPARE(testsupport::pasteIntoEveryLine(dlg.get(), testsupport::textWithNul()), QStringList());
            if (isNew)
                continue;
            dlg->fptDescription->SetText("Anchor bolt");
            dlg->fptDescription->edit()->selectAll();
            QApplication::clipboard()->setText(", M10" + QString(QChar(0)) + " zinc");
            QTest::keyClick(dlg->fptDescription->edit(), Qt::Key_End);
            QTest::keyClick(dlg->fptDescription->edit(), Qt::Key_V, Qt::ControlModifier);
            dlg->cmdOK->click();
        }
        QCOMPARE(value("select description from pt where part_id = 'A-100'"), QString("Anchor bolt, M10 zinc"));
    }

    void codesNotInTheirTable_data() { dbsupport::engineColumn(); }
    void codesNotInTheirTable()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        auto dlg = open("A-100");
        dlg->fptComID->SetText("NO'SUCH");
        int enter = 13;
        emit dlg->fptComID->KeyPress(enter);
        QCOMPARE(enter, 0);   // consumed
        QCOMPARE(dlg->fptComID->Text(), QString());
        dlg->fptComID->SetText("BOLTS");
        emit dlg->fptComID->LostFocus();
        QCOMPARE(dlg->fptComID->Text(), QString("BOLTS"));
        QVERIFY(!dlg->Dirty());   // the commodity code asks nothing
        dlg->fptBldg->SetText("NOPE");
        QVERIFY(dlg->Dirty());    // Building marks the record changed like the others
        emit dlg->fptBldg->LostFocus();
        QCOMPARE(dlg->fptBldg->Text(), QString());
        // Number fields keep their ranges.
        QVERIFY(!dlg->fpdOnOrder->SetValue(10000000));
        QVERIFY(!dlg->fpddUnitAvg->SetValue(1000));
        QVERIFY(dlg->fpddUnitAvg->SetValue(-999.99));
        QVERIFY(boxes->shown.isEmpty());
    }

    // --- roll-up and failures -----------------------------------------------------------------

    void rollUpReloadsTheMasterRow_data() { dbsupport::engineColumn(); }
    void rollUpReloadsTheMasterRow()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        gsOptPartsMode = "M";
        QStringList rolled;
        frmPartsDetail::SetRollUp([&rolled](QWidget*, const QString& part) {
            rolled << part;
            dbsupport::exec("update pt set cost_unit_avg = 7, qty_on_hand = 50 where part_id = 'A-100'");
        });
        auto dlg = open("A-100");
        dlg->optMode[0]->click();   // master mode (nothing pending: no question)
        dlg->fptClass->SetText("Z");
        dlg->cmdRollup->click();
        QCOMPARE(rolled, QStringList{"A-100"});
        QCOMPARE(dlg->fpddUnitAvg->Value(), 7.0);
        QCOMPARE(dlg->fpdOnHand->Value(), 50.0);
        QCOMPARE(dlg->fptClass->Text(), QString("Z"));   // the edits stay
        dlg->cmdOK->click();
        QCOMPARE(rows("select cast(cost_unit_avg as integer), qty_on_hand, class from pt where part_id = 'A-100'"), QStringList{"7|50|Z"});
    }

    void failedUpdateIsRefused_data() { dbsupport::engineColumn(); }
    void failedUpdateIsRefused()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        clsDB::SetStatementFilter([](const QString& sql) {
            return sql.startsWith("update PT") ? QStringLiteral("update PT set no_such_column = 1") : sql;
        });
        auto dlg = open(QString(), true);
        dlg->fptID->SetText("E-500");
        dlg->fptDescription->SetText("Eyebolt");
        dlg->cmdOK->click();
        QVERIFY(boxes->texts().join('\n').contains("The part E-500 could not be saved."));
        // The key row went with the failed update; the dialog still holds its changes.
        QCOMPARE(value("select count(*) from pt where part_id = 'E-500'"), QString("0"));
        QVERIFY(dlg->Dirty() && !dlg->Saved() && !dlg->NewSaved());
        clsDB::SetStatementFilter({});
        boxes->clear();
        dlg->cmdOK->click();
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->texts().join('\n')));
        QCOMPARE(value("select description from pt where part_id = 'E-500'"), QString("Eyebolt"));
    }

    // A save is judged by its own statements alone, for a master row and for
    // a location row whose key rows all exist (so that the save inserts nothing).
    void earlierFailureLeavesTheSave_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("location");
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": master row")) << e << false;
            QTest::newRow(qPrintable(e + ": location row")) << e << true;
        }
    }
    void earlierFailureLeavesTheSave()
    {
        // Without it, a failed statement of another window refused every later
        // save of an existing part, with that statement's error text.
        QFETCH(QString, engine);
        QFETCH(bool, location);
        if (!partsdb::useEngine(engine))
            return;
        if (location) {
            gsOptPartsMode = "M";
            dbsupport::exec("insert into tvn_pt (part_id, loc_id, qty_on_hand, storage) values ('A-100', 'WHSE-STORES', 5, 'Rack 9')");
        }
        goDB().sSqlDirect("update no_such_table set no_such_column = 1");
        QVERIFY(!goDB().bLastDirectOK);
        boxes->clear();
        auto dlg = open("A-100");
        QCOMPARE(dlg->PartMode(), QString(location ? "M" : "S"));
        dlg->fptLocation->SetText("Rack 12");
        for (int save = 1; save <= 2; ++save) {
            dlg->cmdOK->click();
            QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->texts().join('\n')));
            QVERIFY(dlg->Saved() && !dlg->Dirty());
        }
        const QString table = location ? "tvn_pt" : "pt";
        QCOMPARE(value("select storage from " + table + " where part_id = 'A-100'"), QString("Rack 12"));
    }

private:
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> boxes;
};

QTEST_MAIN(tst_db_partsdetail)
#include "tst_db_partsdetail.moc"

// The part location picker on the demo database, on SQLite and (with a test
// server) PostgreSQL: what "PICKLOC" lists and marks, what a click and OK
// return, that Cancel and the close box cancel, and the part modes' lists.

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "parts/frmPartLocLookup.h"
#include "tests/support/Engines.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/SpreadGrid.h"

#include "widgets/InputFields.h"
#include "tests/support/ProgramState.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <map>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

Q_DECLARE_METATYPE(testsupport::DbEngine)

namespace {
// Clicks the centre of a grid cell, as the user does.
void clickCell(SpreadGrid* g, int col, int row)
{
    const QRect r = g->visualRect(g->model()->index(row - 1, col - 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

QStringList ticked(frmPartLocLookup& d, int col)
{
    QStringList locs;
    for (int r = 1; r <= d.spdMultParts->MaxRows(); ++r)
        if (d.spdMultParts->Checked(col, r))
            locs << d.spdMultParts->Text(11, r);
    return locs;
}
} // namespace

class tst_db_partloclookup : public testsupport::PresenterTest {
    Q_OBJECT
private Q_SLOTS:
    void pickLocation_data() { engines(); }
    void pickLocation()
    {
        QFETCH(DbEngine, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        frmPartLocLookup dlg;
        dlg.sMode = "PICKLOC";
        dlg.sLocid = "VAN-01";
        dlg.show();
        dlg.Form_Activate();
        QCOMPARE(dlg.windowTitle(), QString("Multi-location Parts "));
        QCOMPARE(dlg.lblMode->text(), QString("Please select a location:"));
        QCOMPARE(dlg.RowCount(), 4);
        SpreadGrid* g = dlg.spdMultParts;
        QCOMPARE(g->Text(3, 1), QString("LAB-CAGE - Laboratory stores cage"));
        QCOMPARE(g->Text(4, 1), QString("RIVER-LAB-B1-B01"));
        QCOMPARE(g->Text(4, 3), QString("RIVER---"));   // a location without a room ends in hyphens
        for (int c : {2, 5, 6, 7, 8, 9, 10, 11, 12})
            QVERIFY2(g->ColHidden(c), qPrintable(QString::number(c)));
        QVERIFY(!g->ColHidden(1) && !g->ColHidden(3) && !g->ColHidden(4));
        QVERIFY(dlg.fplQty->isHidden());
        QCOMPARE(ticked(dlg, 1), QStringList{"VAN-01"});   // the incoming location marked

        clickCell(g, 1, 4);
        QCOMPARE(dlg.sLocid, QString("WHSE-STORES"));
        QCOMPARE(dlg.sDesc, QString("Central warehouse stores"));
        QCOMPARE(ticked(dlg, 1), QStringList{"WHSE-STORES"});   // one tick at a time
        clickCell(g, 3, 2);                                      // not the Select column: nothing
        QCOMPARE(dlg.sLocid, QString("WHSE-STORES"));
        dlg.cmdOK->click();
        QVERIFY(!dlg.bCancel);
        QVERIFY(dlg.isHidden());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void cancelAndCloseBox_data() { engines(); }
    void cancelAndCloseBox()
    {
        QFETCH(DbEngine, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        for (bool closeBox : {false, true}) {
            frmPartLocLookup dlg;
            dlg.sMode = "PICKLOC";
            testsupport::ModalAnswers answers;
            // Acts once the picker has filled itself (it yields while it fills).
            auto filled = [](QWidget* w) {
                auto* d = qobject_cast<frmPartLocLookup*>(w);
                return d && d->RowCount() == 4;
            };
            answers.then(filled, [closeBox](QWidget* w) {
                auto* d = qobject_cast<frmPartLocLookup*>(w);
                clickCell(d->spdMultParts, 1, 2);
                if (closeBox)
                    d->close();
                else
                    d->cmdCancel->click();
            });
            dlg.exec();
            QVERIFY(answers.done());
            // Closing the window is no choice: the caller must not store the click.
            QVERIFY(dlg.bCancel);
            QCOMPARE(dlg.sLocid, QString("PLANT-CRIB"));   // still readable; callers ignore it
        }
    }

    void partModes_data() { engines(); }
    void partModes()
    {
        QFETCH(DbEngine, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        {
            frmPartLocLookup dlg;
            dlg.sMode = "SELECT";
            dlg.sPartID = "BELT-A42";
            dlg.sLocid = "VAN-01";
            dlg.Form_Activate();
            QCOMPARE(dlg.windowTitle(), QString("Multiple Locations for Part: BELT-A42"));
            QCOMPARE(dlg.RowCount(), 2);
            QCOMPARE(ticked(dlg, 1), QStringList{"VAN-01"});
            QVERIFY(dlg.lblComment->text().isEmpty());
        }
        {
            frmPartLocLookup dlg;
            dlg.sMode = "MVIEW";
            dlg.sPartID = "NO'SUCH";   // quoted as a literal
            dlg.Form_Activate();
            QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join('\n')));
            QCOMPARE(dlg.RowCount(), 0);
            QCOMPARE(dlg.lblComment->text(), QString("No inventory found for this part."));
        }
        {
            frmPartLocLookup dlg;
            dlg.sMode = "MOVE";
            dlg.sPartID = "BELT-A42";
            dlg.sLocid = "VAN-01";
            dlg.sLocid2 = "VAN-01";
            dlg.fplQty->SetValue(3);
            dlg.show();
            dlg.Form_Activate();
            QCOMPARE(dlg.lPartQty, 3);
            dlg.cmdOK->click();   // the same FROM and TO location is refused
            QCOMPARE(presenter->shown.size(), 1);
            QVERIFY(dlg.isVisible());
        }
    }

    // Each mode's caption, instruction, columns and the ticks it opens with.
    void modes_data()
    {
        QTest::addColumn<DbEngine>("engine");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("locid");
        QTest::addColumn<QString>("locid2");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<QStringList>("marked");   // column 1, then column 2, as "1:LOC" / "2:LOC"
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("instruction");
        const QString select = "What location will the part be picked from?";
        for (DbEngine e : {DbEngine::SQLite, DbEngine::PostgreSQL}) {
            const QString n = e == DbEngine::SQLite ? "SQLite: " : "PostgreSQL: ";
            QTest::newRow(qPrintable(n + "SELECT")) << e << "SELECT" << "VAN-01" << "" << 2
                << QList<int>{1, 3, 4, 5, 6, 7, 8, 9, 10} << QStringList{"1:VAN-01"}
                << "Multiple Locations for Part: BELT-A42" << select;
            // A location the part is not stocked at shows no tick.
            QTest::newRow(qPrintable(n + "SELECT, location not stocked")) << e << "SELECT" << "LAB-CAGE" << "" << 2
                << QList<int>{1, 3, 4, 5, 6, 7, 8, 9, 10} << QStringList{}
                << "Multiple Locations for Part: BELT-A42" << select;
            QTest::newRow(qPrintable(n + "MOVE")) << e << "MOVE" << "VAN-01" << "WHSE-STORES" << 2
                << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << QStringList{"1:VAN-01", "2:WHSE-STORES"}
                << "Move Parts Quantity for Part: BELT-A42"
                << "Please select the FROM and TO Location to move the part:";
            QTest::newRow(qPrintable(n + "MVIEW")) << e << "MVIEW" << "VAN-01" << "" << 2
                << QList<int>{3, 4, 5, 6, 7, 8, 9, 10} << QStringList{"1:VAN-01"} << "Part Details for: BELT-A42" << "";
            QTest::newRow(qPrintable(n + "VIEW")) << e << "VIEW" << "" << "" << 1 << QList<int>{4, 5, 6, 7, 9, 10}
                << QStringList{} << "Part Details for: BELT-A42" << "";
        }
    }
    void modes()
    {
        QFETCH(DbEngine, engine);
        QFETCH(QString, mode);
        QFETCH(QString, locid);
        QFETCH(QString, locid2);
        QFETCH(int, rows);
        QFETCH(QList<int>, visible);
        QFETCH(QStringList, marked);
        QFETCH(QString, caption);
        QFETCH(QString, instruction);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        frmPartLocLookup dlg;
        dlg.sMode = mode;
        dlg.sPartID = "BELT-A42";
        dlg.sLocid = locid;
        dlg.sLocid2 = locid2;
        dlg.show();
        dlg.Form_Activate();
        QCOMPARE(dlg.windowTitle(), caption);
        QCOMPARE(dlg.lblMode->text(), instruction);
        QCOMPARE(dlg.RowCount(), rows);
        QList<int> shown;
        for (int c = 1; c <= 12; ++c)
            if (!dlg.spdMultParts->ColHidden(c))
                shown << c;
        QCOMPARE(shown, visible);
        QStringList marks;
        for (int col : {1, 2})
            for (const QString& loc : ticked(dlg, col))
                marks << QString::number(col) + ":" + loc;
        QCOMPARE(marks, marked);
        QCOMPARE(dlg.fplQty->isVisible(), mode == "MOVE");
        QCOMPARE(dlg.lblQty->isVisible(), mode == "MOVE");
        if (mode == "MOVE") {
            QCOMPARE(dlg.spdMultParts->Text(1, 0), QString("From"));
            QCOMPARE(dlg.spdMultParts->Text(2, 0), QString("To"));
            QVERIFY(dlg.spdMultParts->Text(12, 1).isEmpty());   // no description: sDesc comes back empty
        }
        if (mode == "VIEW") {   // the PT row's building-floor-room, without a site
            QCOMPARE(dlg.spdMultParts->Text(4, 1), QString("WHSE-01-100"));
            QCOMPARE(dlg.spdMultParts->Text(12, 1), QString("V-belt A42"));
            QCOMPARE(dlg.spdMultParts->Text(5, 0), QString("Qty on Hand"));
        }
        QVERIFY(dlg.lblComment->text().isEmpty());
        // "VIEW" read a location column that PT lacks and showed an error box.
        QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join('\n')));
    }

    // With no stock location at all "PICKLOC" shows an empty grid and no
    // note (the note speaks of the part's inventory, which is no matter here).
    void pickLocWithoutLocations_data() { engines(); }
    void pickLocWithoutLocations()
    {
        QFETCH(DbEngine, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        clsDBTransaction t;   // rolled back: the demo's locations stay for the other cases
        goDB().sSqlDirect("delete from TVN_LOCATIONS");
        QVERIFY(goDB().bLastDirectOK);
        frmPartLocLookup dlg;
        dlg.sMode = "PICKLOC";
        dlg.Form_Activate();
        QCOMPARE(dlg.RowCount(), 0);
        QCOMPARE(dlg.spdMultParts->MaxRows(), 0);
        QVERIFY(dlg.lblComment->text().isEmpty());
        t.rollback();
    }

    // "MOVE": each column ticks like radio buttons, a click on the ticked box
    // clears it and keeps its location, the quantity comes back, OK refuses
    // one location twice, and the close box cancels.
    void moveTicks_data() { engines(); }
    void moveTicks()
    {
        QFETCH(DbEngine, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        use(engine);
        frmPartLocLookup dlg;
        dlg.sMode = "MOVE";
        dlg.sPartID = "BELT-A42";
        dlg.sLocid = "VAN-01";
        dlg.fplQty->SetValue(3);   // the caller's preset counts as a change
        QCOMPARE(dlg.lPartQty, 3);
        dlg.show();
        dlg.Form_Activate();
        SpreadGrid* g = dlg.spdMultParts;
        const auto rowOf = [g](const QString& loc) {
            for (int r = 1; r <= g->MaxRows(); ++r)
                if (g->Text(11, r) == loc)
                    return r;
            return 0;
        };
        const int van = rowOf("VAN-01");
        const int whse = rowOf("WHSE-STORES");
        QVERIFY(van > 0 && whse > 0);
        QCOMPARE(g->Text(1, van), QString("1"));   // check boxes read "1" and "0"
        QCOMPARE(g->Text(1, whse), QString("0"));
        clickCell(g, 2, van);
        QCOMPARE(dlg.sLocid2, QString("VAN-01"));
        clickCell(g, 2, whse);
        QCOMPARE(ticked(dlg, 2), QStringList{"WHSE-STORES"});
        QCOMPARE(ticked(dlg, 1), QStringList{"VAN-01"});
        clickCell(g, 2, whse);   // clears the tick, keeps the choice
        QCOMPARE(ticked(dlg, 2), QStringList{});
        QCOMPARE(dlg.sLocid2, QString("WHSE-STORES"));
        QVERIFY(dlg.sDesc.isEmpty());
        dlg.fplQty->SetValue(5);
        QCOMPARE(dlg.lPartQty, 5);

        clickCell(g, 1, whse);   // From and To the same: refused
        dlg.cmdOK->click();
        QCOMPARE(presenter->texts().size(), 1);
        QCOMPARE(presenter->texts().first().trimmed(), QString("You cannot choose the same location for the FROM and TO locations."));
        QVERIFY(dlg.isVisible());
        clickCell(g, 1, van);
        dlg.cmdOK->click();
        QVERIFY(!dlg.bCancel);
        QVERIFY(dlg.isHidden());
        QCOMPARE(dlg.sLocid, QString("VAN-01"));
        QCOMPARE(dlg.sLocid2, QString("WHSE-STORES"));

        // The close box is Cancel in this mode too.
        frmPartLocLookup again;
        again.sMode = "MOVE";
        again.sPartID = "BELT-A42";
        again.show();
        again.Form_Activate();
        again.close();
        QVERIFY(again.bCancel);
    }

private:
    static void engines()
    {
        QTest::addColumn<DbEngine>("engine");
        QTest::newRow("SQLite") << DbEngine::SQLite;
        QTest::newRow("PostgreSQL") << DbEngine::PostgreSQL;
    }
    void use(DbEngine engine)
    {
        auto it = dbs.find(engine);
        if (it == dbs.end()) {
            testsupport::FixtureOptions options;
            options.demo = true;
            it = dbs.emplace(engine, std::make_unique<FixtureDb>(engine, options)).first;
        }
        FixtureDb* db = it->second.get();
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        gsDbEngine = db->engineCode();
        gsConnect = db->connectString();
        if (engine == DbEngine::PostgreSQL)
            modDbLogin::SetUserName(db->user());
        QVERIFY2(goDB().iError == 0, qPrintable(goDB().sError));
    }

    void dropDatabases() override { dbs.clear(); }
    std::map<DbEngine, std::unique_ptr<FixtureDb>> dbs;
};

QTEST_MAIN(tst_db_partloclookup)
#include "tst_db_partloclookup.moc"

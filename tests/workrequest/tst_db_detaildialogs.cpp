// The resource detail dialogs from the work request window: the code maps,
// the hand-off of a row to its dialog and back (dates and times as full
// values, Cancel and an unchanged OK writing nothing), the item text of an
// other-cost row, and the part dialog's stock: its journal entry, a location
// changed in the dialog, and the dialog's close box.
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "workorder/frmXPart.h"
#include "workorder/frmXResource.h"
#include "workorder/frmXother.h"
#include "workrequest/frmDocument.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;
using dbsupport::exec;

namespace {

QString value(const QString& sql)
{
    return dbsupport::current()->value(sql);
}

// Columns 17 and 24 hold the date and time that reach the dialog as one end value, 12/01/2003
// 08:30. Columns 4 and 5 stay empty, so the assigned date must arrive invalid. The work type is
// written "tr" in lower case on purpose: a write-back stores "Tr", which tells a rewritten row
// from an untouched one.
void tradeRow(SpreadGrid* g, int r)
{
    g->SetText(1, r, "TRADE");
    g->SetText(2, r, "CARP");
    g->SetText(17, r, "12/01/2003");
    g->SetText(24, r, "08:30:00 AM");
    g->SetText(4, r, "");
    g->SetText(5, r, "");
    g->SetText(22, r, "4");
    g->SetText(26, r, "tr");
    g->SetText(12, r, "Line one\rLine two");
}

} // namespace

// The tests fill grid cells by hand and call EditRow, which brings up the dialog. The answer must
// be registered with ModalAnswers before that call, because the dialog is answered while EditRow
// is still running; done() afterwards tells whether the expected dialog came.
class tst_DbDetailDialogs : public QObject {
    Q_OBJECT
    TestEnvironment env;
    ScriptedPresenter boxes;
    EndProgramTrap trap;

private slots:
    void initTestCase() { modTavrin::ResetGlobals(); }
    void cleanupTestCase() { dbsupport::closeAll(); }
    // Message texts are collected across calls, so they are dropped before each row; partStock
    // prints them when its dialog never came.
    void init() { boxes.clear(); }

    // For the Get maps "in" is a stored code and "out" the list text; for the Put maps it is the
    // other way round. Matching ignores case, but the result has the map's own spelling:
    // "Unspecified" gives "UnSp". Whatever is unknown or empty gives an empty text.
    void codeMaps_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("work type any case") << "GetWorkType" << "TR" << "Travel Time";
        QTest::newRow("unspecified") << "GetWorkType" << "unsp" << "UnSpecified";
        QTest::newRow("unknown work type") << "GetWorkType" << "X" << "";
        QTest::newRow("empty work type") << "GetWorkType" << "" << "";
        QTest::newRow("list text back") << "PutWorkType" << "Unspecified" << "UnSp";
        QTest::newRow("wait for client") << "PutWorkType" << "wait for CLIENT" << "WCli";
        QTest::newRow("unknown text") << "PutWorkType" << "Lunch" << "";
        QTest::newRow("part status any case") << "GetPartType" << "ni" << "Not In Stock";
        QTest::newRow("closed back") << "PutPartType" << "Closed" << "C";
        QTest::newRow("unknown status") << "PutPartType" << "" << "";
    }
    void codeMaps()
    {
        QFETCH(QString, map);
        QFETCH(QString, in);
        frmDocument w;
        // The last branch takes every name that is not one of the first three, so a further map
        // needs its own branch here before rows are added for it.
        const QString out = map == "GetWorkType"   ? w.GetWorkType(in)
                            : map == "PutWorkType" ? w.PutWorkType(in)
                            : map == "GetPartType" ? w.GetPartType(in)
                                                   : w.PutPartType(in);
        QTEST(out, "out");
    }

    // The dialog's answer: change the straight hours and OK, OK without a
    // change, or Cancel. Only the first writes back and marks the row.
    void tradeHandOff_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("changed OK") << "change" << true;
        QTest::newRow("unchanged OK") << "ok" << false;
        QTest::newRow("Cancel") << "cancel" << false;
        QTest::newRow("close box") << "close" << false;
    }
    void tradeHandOff()
    {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        if (!dbsupport::useEngine("SQLITE"))   // the dialog reads its rates
            return;
        frmDocument w;
        SpreadGrid* g = w.spdResources;
        tradeRow(g, 3);
        ModalAnswers answers;
        QString caption, code, workType, notes;
        QDateTime end, assigned;
        // The handler only copies what the dialog shows and the comparisons follow after EditRow.
        // A failing QCOMPARE returns from the function it stands in; in here that would skip the
        // button click and leave the dialog unanswered.
        answers.on<frmXTrade>([&](frmXTrade* d) {
            caption = d->windowTitle();
            code = d->sCode;
            end = d->fpdEnd->Value();
            assigned = d->fpdAssigned->Value();
            workType = d->cmbWorkType->currentText();
            notes = d->NotesText();
            // "change" raises the straight hours from 4 to 6 and then reaches the last branch
            // below, so it ends with OK just as "ok" does.
            if (answer == "change")
                d->fpddHoursStraight->SetValue(6);
            if (answer == "cancel")
                d->cmdCancel->click();
            else if (answer == "close")
                d->close();
            else
                d->cmdOK->click();
        });
        w.EditRow("R", 3);
        QVERIFY(answers.done());
        QCOMPARE(caption, QString("Trade Detail: CARP"));
        QCOMPARE(code, QString("CARP"));
        // Two-digit years used to be re-read from "12/01/03": the full value travels.
        QCOMPARE(end, QDateTime(QDate(2003, 12, 1), QTime(8, 30)));
        QVERIFY(!assigned.isValid());
        QCOMPARE(workType, QString("Travel Time"));
        QCOMPARE(notes, QString("Line one\rLine two"));
        // Column 11 carries the row's changed mark; it must go together with the window's dirty
        // flag.
        QCOMPARE(g->Text(11, 3), written ? QString("X") : QString());
        QCOMPARE(w.bFormDirty, written);
        QCOMPARE(g->Text(26, 3), written ? QString("Tr") : QString("tr"));
        // These cells must read the same for all four answers: even when the row is written back,
        // the date and time return in the grid's own format and the empty cells stay empty.
        QCOMPARE(g->Text(17, 3), QString("12/01/2003"));
        QCOMPARE(g->Text(24, 3), QString("08:30:00 AM"));
        QCOMPARE(g->Text(4, 3), QString());
        QCOMPARE(g->Text(5, 3), QString());
        QCOMPARE(g->Text(2, 3), QString("CARP"));
        // Only the start is compared, so the number of decimals in the cell does not matter.
        if (written)
            QVERIFY(g->Text(22, 3).startsWith("6"));
    }

    // Three calls that must end without a dialog: a grid letter other than "R", a resource row of
    // an unknown kind, and a row with no kind at all. No answer is registered, so seen() must stay
    // empty.
    void editOnOtherGridsOrKinds()
    {
        frmDocument w;
        w.spdResources->SetText(1, 1, "SOMETHING");
        ModalAnswers answers(500);
        w.EditRow("L", 1);
        w.EditRow("R", 1);
        w.EditRow("R", 2);   // an empty row
        QCOMPARE(answers.seen(), QStringList());
        QVERIFY(!w.bFormDirty);
    }

    // The item text typed in the other-cost dialog becomes the row's code.
    void otherItemTextComesBack()
    {
        if (!dbsupport::useEngine("SQLITE"))
            return;
        frmDocument w;
        SpreadGrid* g = w.spdResources;
        g->SetText(1, 2, "OTHER");
        g->SetText(2, 2, "Scaffold");
        g->SetText(26, 2, "N");
        ModalAnswers answers;
        QString caption;
        answers.on<frmXother>([&](frmXother* d) {
            caption = d->windowTitle();
            d->fptPart->SetText("Scaffold, two days");
            d->cmdOK->click();
        });
        w.EditRow("R", 2);
        QVERIFY(answers.done());
        // The caption was read before the item text was changed, so it still shows the old code
        // while the row below has the new one.
        QCOMPARE(caption, QString("Non-Inventory Part or Other Detail: Scaffold"));
        QCOMPARE(g->Text(2, 2), QString("Scaffold, two days"));
        QCOMPARE(g->Text(26, 2), QString("N"));
        QCOMPARE(g->Text(11, 2), QString("X"));
    }

    void partStock_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("answer");
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + " reserve, OK")) << e << "ok";
            QTest::newRow(qPrintable(e + " reserve at a new location, OK")) << e << "move";
            QTest::newRow(qPrintable(e + " reserve, close box")) << e << "close";
        }
    }
    void partStock()
    {
        QFETCH(QString, engine);
        QFETCH(QString, answer);
        if (!dbsupport::useEngine(engine))
            return;
        gsOptPartsMode = "M";
        gsOptPartsRes = "F";
        exec("delete from TVN_PT");
        exec("delete from TVN_LOCATIONS");
        exec("delete from PT");
        exec("insert into PT (part_id, cost_unit_std) values ('P1', 2)");
        // Both locations start with 10 on hand and 2 on reserve. At L1 those 2 are the ones the
        // grid row says it holds; at L2 they belong to something else and must survive the move.
        for (const char* loc : {"L1", "L2"}) {
            exec(QString("insert into TVN_LOCATIONS (loc_id) values ('%1')").arg(loc));
            exec(QString("insert into TVN_PT (part_id, loc_id, qty_on_hand, qty_on_reserve) values ('P1', '%1', 10, 2)")
                     .arg(loc));
        }
        frmDocument w;
        w.sStatus = "AA";
        SpreadGrid* g = w.spdResources;
        g->SetText(1, 1, "PART");
        g->SetText(2, 1, "P1");
        g->SetText(3, 1, "L1");
        g->SetText(6, 1, "3");
        g->SetText(24, 1, "2");    // reserved at L1 before this showing
        g->SetText(25, 1, "F");
        g->SetText(26, 1, "R");

        ModalAnswers answers;
        // The new location has to be set before the reserve button is pressed, so that the 3 are
        // taken at L2. With "close" the reservation has been made by the time the dialog closes,
        // so closing has something to give back.
        answers.on<frmXPart>([&](frmXPart* d) {
            if (answer == "move")
                d->fptLoc->SetText("L2");
            d->fpdReserve->SetValue(3);
            d->cmdReserve->click();
            if (answer == "close")
                d->close();
            else
                d->cmdOK->click();
        });
        w.EditRow("R", 1);
        QVERIFY2(answers.done(), qPrintable(boxes.texts().join(" / ")));
        // Packs both quantities of a location into one number, on hand times 100 plus on reserve:
        // 7 on hand and 5 on reserve give 705. This is unambiguous while the reserve stays from 0
        // to 99.
        auto stock = [](const char* loc) {
            return value(QString("select qty_on_hand from TVN_PT where loc_id = '%1'").arg(loc)).toDouble() * 100 +
                   value(QString("select qty_on_reserve from TVN_PT where loc_id = '%1'").arg(loc)).toDouble();
        };
        QStringList journal;
        // The journal counts from 1 to iCount() inclusive. Each entry becomes "part location
        // quantity", where a negative quantity is stock given back.
        for (qint32 i = 1; i <= w.Journal.iCount(); ++i)
            journal << QString("%1 %2 %3").arg(w.Journal.at(i).sPartID, w.Journal.at(i).sLocID).arg(w.Journal.at(i).rQty);
        if (answer == "ok") {
            QCOMPARE(journal, QStringList{"P1 L1 3"});
            // Taking 3 moves them from on hand to reserve: 10 - 3 = 7 and 2 + 3 = 5. The row then
            // holds its earlier 2 and the new 3, hence the 5 in column 24.
            QCOMPARE(stock("L1"), 7 * 100 + 5.0);
            QCOMPARE(g->Text(3, 1), QString("L1"));
            QVERIFY(g->Text(24, 1).startsWith("5"));
            QCOMPARE(g->Text(11, 1), QString("X"));
        } else if (answer == "move") {
            // The 2 held at L1 go back there; the row now holds the 3 taken at L2.
            QCOMPARE(journal, (QStringList{"P1 L1 -2", "P1 L2 3"}));
            // L1 gets its 2 back: 10 + 2 = 12 on hand and 2 - 2 = 0 on reserve. L2 gives 3: 10 - 3
            // = 7 and 2 + 3 = 5, of which the row holds only 3.
            QCOMPARE(stock("L1"), 12 * 100 + 0.0);
            QCOMPARE(stock("L2"), 7 * 100 + 5.0);
            QCOMPARE(g->Text(3, 1), QString("L2"));
            QVERIFY(g->Text(24, 1).startsWith("3"));
        } else {
            // The close box counts as Cancel: what this showing took is back.
            QCOMPARE(journal, QStringList());
            QCOMPARE(stock("L1"), 10 * 100 + 2.0);
            QCOMPARE(g->Text(24, 1), QString("2"));
            QCOMPARE(g->Text(11, 1), QString());
        }
        // Undoing the journal (the window closed unsaved) leaves the stock as it was before.
        w.Journal.Undo();
        // Undo applies each entry the other way round. After "move", L1 goes from 12 and 0 back to
        // 10 and 2, and L2 from 7 and 5 back to 10 and 2. After "close" the journal is empty and
        // Undo has nothing to change.
        QCOMPARE(stock("L1"), 10 * 100 + 2.0);
        QCOMPARE(stock("L2"), 10 * 100 + 2.0);
    }
};

QTEST_MAIN(tst_DbDetailDialogs)
#include "tst_db_detaildialogs.moc"

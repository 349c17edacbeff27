// The work request window's rules that need no database: what status and
// work order allow, the completion stamp, the resource grid's layout, row
// states and row checks.

#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "shell/frmMain.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "workrequest/frmDocument.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// Both print tool tests loop over these toolbar tool names: one expects them on only with a work
// order, the other expects them to stay on afterwards.
const QStringList kPrintTools = {"mnuPrint", "mnuPrintPreview", "mnuPrintAttach", "mnuPrintPreviewAttach"};

// Grid cells of one row: column number -> text.
using Cells = QMap<int, QString>;

} // namespace

// Each test function, and each row of its data function, runs between init() and cleanup(), so it
// starts with a new window and reset program state. A slot whose name ends in _data only fills the
// table; the slot of the same name without the ending then runs once for each row and reads it
// with QFETCH. The members are declared in the order they are built, so even without cleanup() the
// window would go first and the environment last.
class TestRequestRules : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    // Collects the message boxes the window raises, so a test can compare their texts and count.
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    // EnforceRules() acts on this window's toolbar as well as on the request window, so it has to
    // exist before the rules run.
    std::unique_ptr<frmMain> main;
    std::unique_ptr<frmDocument> doc;

    // Writes the given cells only; other cells of the row keep their content, and the grid takes
    // the column before the row. Nothing is cleared first, which works because init() makes a new
    // grid for each data row.
    void fillRow(int row, const Cells& cells)
    {
        for (auto it = cells.begin(); it != cells.end(); ++it)
            doc->spdResources->SetText(it.key(), row, it.value());
    }

private Q_SLOTS:
    // The order counts: the program state is reset before the registry key is set, so the reset
    // cannot undo it, and both happen before the windows are built.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        testsupport::ResetProgramState();
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        main = std::make_unique<frmMain>();
        doc = std::make_unique<frmDocument>();
        // The request's key is text here; enforceRules() expects to find it again as the number 42
        // in glCurWRID.
        doc->sKey = "42";
    }

    // Tears down in the reverse of the order in init(). Leaving this to the assignments in init()
    // would not do: make_unique builds the new object before the old one is destroyed, so a new
    // environment would overlap the previous test's windows.
    void cleanup()
    {
        doc.reset();
        main.reset();
        presenter.reset();
        env.reset();
    }

    // The last four columns are the expected enabled states. A new work order can be made only for
    // A or AA while there is none yet, and opening one needs a number: A without an order gives
    // new on and open off, A with order 7 the reverse. Printing the issue is off for Com and for
    // codes outside the listed ones.
    void enforceRules_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("woField");
        QTest::addColumn<bool>("woNew");
        QTest::addColumn<bool>("woOpen");
        QTest::addColumn<bool>("issue");
        QTest::newRow("R without order") << "R" << "" << false << false << false << true;
        QTest::newRow("A without order") << "A" << "" << true << true << false << true;
        QTest::newRow("AA without order") << "AA" << "" << true << true << false << true;
        QTest::newRow("A with order") << "A" << "7" << true << false << true << true;
        QTest::newRow("AA with order") << "AA" << "7" << true << false << true << true;
        QTest::newRow("I with order") << "I" << "7" << true << false << true << true;
        QTest::newRow("Com with order") << "Com" << "7" << true << false << true << false;
        // The codes are exact: lower case allows neither.
        QTest::newRow("aa without order") << "aa" << "" << false << false << false << false;
        QTest::newRow("Rev without order") << "Rev" << "" << false << false << false << false;
    }
    void enforceRules()
    {
        QFETCH(QString, status);
        QFETCH(QString, order);
        QFETCH(bool, woField);
        QFETCH(bool, woNew);
        QFETCH(bool, woOpen);
        QFETCH(bool, issue);
        // Switched off beforehand, so a tool found on afterwards was turned on by EnforceRules()
        // and not left over from the window's start.
        for (const QString& t : kPrintTools)
            main->atbMain->SetEnabled(t, false);
        doc->sStatus = status;
        doc->fptWO->SetText(order);
        doc->txtCFnotes->setPlainText("kept");   // no notes are read for a stamp
        doc->EnforceRules();
        QCOMPARE(doc->fptWO->isEnabled(), woField);
        QCOMPARE(doc->cmdWONew->isEnabled(), woNew);
        QCOMPARE(doc->cmdOpen->isEnabled(), woOpen);
        QCOMPARE(doc->cmdIssuePrint->isEnabled(), issue);
        // Without an order the tools are still off because they began off. The next test shows
        // that a missing order does not turn them off.
        for (const QString& t : kPrintTools)
            QCOMPARE(main->atbMain->IsEnabled(t), !order.isEmpty());
        for (const char* t : {"mnuListOpen", "mnuViewProblemType", "mnuNextNew"})
            QVERIFY(main->atbMain->IsEnabled(t));
        QCOMPARE(glCurWRID, 42);
    }

    // The first pass, with order 7, turns the print tools on; the second, with the field emptied,
    // must leave them on. An order enables these tools, but its absence does not disable them
    // again.
    void printToolsStayAfterAnOrderlessRequest()
    {
        doc->fptWO->SetText("7");
        doc->EnforceRules();
        doc->fptWO->SetText("");
        doc->EnforceRules();
        for (const QString& t : kPrintTools)
            QVERIFY(main->atbMain->IsEnabled(t));
    }

    void completionStamp_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("Com") << "Com" << false << true;
        QTest::newRow("com") << "com" << false << true;
        QTest::newRow("COM") << "COM" << false << true;
        QTest::newRow("Com with a completion") << "Com" << true << false;
        QTest::newRow("I") << "I" << false << false;
    }
    void completionStamp()
    {
        QFETCH(QString, status);
        QFETCH(bool, filled);
        QFETCH(bool, stamped);
        const QDateTime old(QDate(2030, 5, 6), QTime(7, 8, 9));
        if (filled)
            doc->fpdCompleted->SetValue(old);
        doc->txtCFnotes->setPlainText("done");
        doc->sStatus = status;
        // Cleared after the fields are filled, so that only EnforceRules() itself could set it
        // before the check below.
        doc->bFormDirty = false;
        // The lower bound allows for a stamp held in whole seconds. At 10:00:05.700 this gives
        // 10:00:04.700, and the check drops the milliseconds to 10:00:04.000, so a stamp cut to
        // 10:00:05 still passes.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        doc->EnforceRules();
        if (stamped)
            QVERIFY(doc->fpdCompleted->Value() >= before.addMSecs(-before.time().msec()));
        else
            QCOMPARE(doc->fpdCompleted->Value(), filled ? old : QDateTime());
        // The stamp is no edit of the user's.
        QVERIFY(!doc->bFormDirty);
        QCOMPARE(doc->txtCFnotes->toPlainText(), QString("done"));
    }

    void typingInTheBoxesMarksTheWindowChanged_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("description") << "txtDesc";
        QTest::newRow("notes") << "txtNotes";
        // Without it, completion notes typed in were lost on Close unasked.
        QTest::newRow("completion notes") << "txtCFnotes";
    }
    // Real key events are sent instead of setting the text, so the path from the keyboard to the
    // changed flag is what gets tested.
    void typingInTheBoxesMarksTheWindowChanged()
    {
        QFETCH(QString, box);
        // The box is looked up by its object name, so renaming the widget in the window makes the
        // next check fail before the pointer is used.
        auto* edit = doc->findChild<QPlainTextEdit*>(box);
        QVERIFY(edit);
        doc->bFormDirty = false;
        QTest::keyClicks(edit, "x");
        QVERIFY(doc->bFormDirty);
    }

    void boxesKeepTheirLength_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("length");
        QTest::newRow("description") << "txtDesc" << 2000;
        QTest::newRow("notes") << "txtNotes" << 1000;
        QTest::newRow("completion notes") << "txtCFnotes" << 1280;
    }
    // The text is set by the program, not typed, so the limit has to hold for loaded text too. For
    // the description, 2005 characters go in and 2000 must remain.
    void boxesKeepTheirLength()
    {
        QFETCH(QString, box);
        QFETCH(int, length);
        auto* edit = doc->findChild<QPlainTextEdit*>(box);
        edit->setPlainText(QString(length + 5, QLatin1Char('a')));
        QCOMPARE(edit->toPlainText().size(), length);
    }

    // The program can still set the text, but neither letters nor Backspace from the keyboard may
    // change it. Backspace is tried separately because a filter on printable characters alone
    // would let it through.
    void priorityDescriptionTakesNoTyping()
    {
        doc->lblPriDesc->SetText("High");
        QTest::keyClicks(doc->lblPriDesc->edit(), "xy");
        QTest::keyClick(doc->lblPriDesc->edit(), Qt::Key_Backspace);
        QCOMPARE(doc->lblPriDesc->Text(), QString("High"));
    }

    // One option column name is left empty and the other is set, so both paths of
    // ApplyFieldSettings() are seen: the empty one becomes option1, the set one stays. The chosen
    // column name is carried as the field's tag.
    void labelsAndDefaultDepartment()
    {
        gsOptDFO1.clear();
        gsOptDFO2 = "tvn_wr_type";
        doc->ApplyFieldSettings();
        // The defaults reach the option globals, for the rest of the program.
        QCOMPARE(gsOptDFO1, QString("option1"));
        QCOMPARE(frmDocument::Tag(doc->fptOption1), QString("option1"));
        QCOMPARE(frmDocument::Tag(doc->fptOption2), QString("tvn_wr_type"));
        QCOMPARE(doc->lblOption1->text(), QString("Option 1:"));
        QCOMPARE(doc->fptOption1->MaxLength(), 30);
        QCOMPARE(doc->fptEq->MaxLength(), 12);
        QCOMPARE(doc->fptRoom->MaxLength(), 8);

        // Three calls, one rule each: instance UC leaves the department empty, WR fills it from
        // the login filter, and a department already entered (ELEC) is not replaced by HVAC.
        gsLoginFilter = "HVAC";
        doc->sInstance = "UC";
        doc->ApplyDefaultMaintDept();
        QCOMPARE(doc->fptMaintDept->Text(), QString());
        doc->sInstance = "WR";
        doc->ApplyDefaultMaintDept();
        QCOMPARE(doc->fptMaintDept->Text(), QString("HVAC"));
        doc->fptMaintDept->SetText("ELEC");
        doc->ApplyDefaultMaintDept();
        QCOMPARE(doc->fptMaintDept->Text(), QString("ELEC"));

        doc->EnablePMLabels(false);
        QVERIFY(!doc->lblPMcode->isEnabled() && !doc->lblPMsched->isEnabled());
    }

    // The two switches are independent: mode S hides the part location in column 3, and blocked
    // amounts hide the cost in column 7.
    void gridLayout_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("locHidden");
        QTest::addColumn<bool>("costHidden");
        QTest::newRow("single location") << "S" << false << true << false;
        QTest::newRow("multi location") << "M" << false << false << false;
        QTest::newRow("amounts blocked") << "M" << true << false << true;
    }
    // Puts one trade and one part into the resource table, lets DisplaySpdRES() write them to the
    // grid and reads the cells back. Rows and table entries count from 1; row 0 holds the
    // headings.
    void gridLayout()
    {
        QFETCH(QString, mode);
        QFETCH(bool, blocked);
        QFETCH(bool, locHidden);
        QFETCH(bool, costHidden);
        gsOptPartsMode = mode;
        gbBlockAmounts = blocked;
        ResourceTable::Entry trade;
        trade.sType = "T";
        trade.sCode = "ELEC";
        trade.sPartLoc = "N/A";
        trade.dtDate = QDate(2031, 2, 3);
        trade.dtTime = QTime(14, 5, 9);
        trade.dEstimate = 1.5;
        trade.dEstCost = 60;
        trade.sDesc = "Electrician";
        // Text kept by column number in the entry must come back in the same hidden grid column,
        // here 12 and 27.
        trade.SetColText(12, "wire it");
        trade.SetColText(27, "881");
        ResourceTable::Entry part;
        part.sType = "P";
        part.sCode = "P1";
        part.sPartLoc = "L1";   // date and time left null: shown as now
        doc->Resources.Append(trade);
        doc->Resources.Append(part);
        const QDate today = QDate::currentDate();
        doc->DisplaySpdRES();
        SpreadGrid* g = doc->spdResources;
        QCOMPARE(g->MaxRows(), 350);
        QCOMPARE(g->MaxCols(), 29);
        QCOMPARE(g->ColHidden(3), locHidden);
        QCOMPARE(g->ColHidden(7), costHidden);
        // Columns 9 to 29 are the grid's own bookkeeping and stay hidden in each of the three
        // cases.
        for (int c = 9; c <= 29; ++c)
            QVERIFY(g->ColHidden(c));
        QCOMPARE(g->Text(3, 0), QString("Part Location"));
        QCOMPARE(g->Text(6, 0), QString("Estimated Time/Qty"));
        // Reads columns 1 to 9, then 12 and 27. Type T is shown as the word TRADE, 14:05:09 as
        // 02:05:09 PM, the estimate 1.5 with three decimals and the cost 60 with two. Column 9 is
        // the entry's number in the table.
        const QStringList row1 = {g->Text(1, 1), g->Text(2, 1), g->Text(3, 1), g->Text(4, 1), g->Text(5, 1),
                                  g->Text(6, 1), g->Text(7, 1), g->Text(8, 1), g->Text(9, 1), g->Text(12, 1),
                                  g->Text(27, 1)};
        QCOMPARE(row1, (QStringList{"TRADE", "ELEC", "N/A", "02/03/2031", "02:05:09 PM", "1.500", "60.00",
                                    "Electrician", "1", "wire it", "881"}));
        // The location is greyed on the trade row and black on the part row, where it matters.
        QCOMPARE(g->ForeColor(3, 1), QColor(128, 128, 128));
        QCOMPARE(g->ForeColor(3, 2), QColor(Qt::black));
        QCOMPARE(g->Text(1, 2), QString("PART"));
        QCOMPARE(g->Text(4, 2), today.toString("MM/dd/yyyy"));
        QVERIFY(!g->Text(5, 2).isEmpty());
        QCOMPARE(g->Text(9, 2), QString("2"));
        // Column 11 carries the row's state; a row just shown has none, so it counts as unchanged.
        QCOMPARE(g->Text(11, 1), QString());
        QCOMPARE(g->CellTypeOf(8, 1).kind, SpreadGrid::CellKind::Static);
        QCOMPARE(g->CellTypeOf(4, 1).kind, SpreadGrid::CellKind::Date);
        QCOMPARE(g->CellTypeOf(6, 1).decimals, 3);
        QCOMPARE(g->CellTypeOf(7, 1).decimals, 2);
        // The entry keeps its null date for the savers.
        QVERIFY(doc->Resources.at(2).dtDate.isNull());
        // A blocked column still holds the cost for the totals.
        doc->CalcTotals();
        // The trade's estimated cost of 60 counts as labor, also in the data row where column 7 is
        // hidden.
        QCOMPARE(doc->Totals.cost_est_labor, 60.0f);
    }

    // Follows the state letter in column 11 of the resource grid: X for a changed row, D for a
    // deleted one. Deleting hides the row and keeps its cells, so the letter can still be read
    // later.
    void rowStates()
    {
        fillRow(1, {{1, "TRADE"}, {2, "ELEC"}});
        fillRow(2, {{1, "PART"}, {2, "P1"}, {24, "0"}});
        doc->bFormDirty = false;
        doc->SetDirty(1);
        QCOMPARE(doc->spdResources->Text(11, 1), QString("X"));
        QVERIFY(doc->bFormDirty);
        doc->bFormDirty = false;
        // The first argument picks the grid: R for the resources, L for the links, whose state
        // letter stands in column 13.
        doc->DeleteRow("R", 1);
        QCOMPARE(doc->spdResources->Text(11, 1), QString("D"));
        QVERIFY(doc->spdResources->RowHidden(1));
        QVERIFY(doc->bFormDirty);
        // Marking a deleted row as changed must not turn D back into X, or the row would no longer
        // count as deleted.
        doc->SetDirty(1);
        QCOMPARE(doc->spdResources->Text(11, 1), QString("D"));
        // A part row with nothing reserved gives nothing back (no statement runs here).
        doc->DeleteRow("R", 2);
        QCOMPARE(doc->Journal.iCount(), 0);
        doc->DeleteRow("L", 3);
        QCOMPARE(doc->spdLinks->Text(13, 3), QString("D"));
        QVERIFY(doc->spdLinks->RowHidden(3));
    }

    // A missing, zero or unreadable estimate becomes 0.000, while a usable one stays exactly as
    // typed: 1.5 is not rewritten as 1.500.
    void updateDefaults_data()
    {
        QTest::addColumn<QString>("estimate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "0.000";
        QTest::newRow("zero") << "0" << "0.000";
        QTest::newRow("no number") << "abc" << "0.000";
        QTest::newRow("kept") << "1.5" << "1.5";
    }
    // The row has no date or time, so UpdateDefaults() has to fill in the current ones. The cost
    // of 12 is already there and must come back untouched.
    void updateDefaults()
    {
        QFETCH(QString, estimate);
        QFETCH(QString, expected);
        fillRow(4, {{1, "TRADE"}, {2, "ELEC"}, {6, estimate}, {7, "12"}});
        doc->UpdateDefaults(4);
        SpreadGrid* g = doc->spdResources;
        QCOMPARE(g->Text(4, 4), QDate::currentDate().toString("MM/dd/yyyy"));
        // The exact time cannot be known in advance, so only its form is checked: two-digit parts
        // and AM or PM.
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d [AP]M$").match(g->Text(5, 4)).hasMatch());
        QCOMPARE(g->Text(6, 4), expected);
        QCOMPARE(g->Text(7, 4), QString("12"));
    }

    // Starts from one complete row and spoils a single thing per case, so each message can be
    // traced to one cell.
    void validateRow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<QString>("message");   // empty: valid
        const Cells full = {{1, "TRADE"}, {2, "ELEC"}, {4, "01/02/2030"}, {5, "10:00:00 AM"}, {6, "1"}, {7, "2"}};
        // Works on a copy, so the complete row stays whole for the cases after it.
        auto without = [&full](int col) {
            Cells c = full;
            c.remove(col);
            return c;
        };
        const QString typeAndCode = "Enter a resource type and code or delete the row.";
        QTest::newRow("complete") << "S" << full << "";
        QTest::newRow("empty") << "S" << Cells{} << "";
        // A row counts as empty when only hidden columns are filled, so leftovers in columns 12
        // and 24 raise no message.
        QTest::newRow("only hidden columns") << "S" << Cells{{12, "note"}, {24, "3"}} << "";
        // State D or R in column 11 takes the row out of the checks, even though its code is
        // missing.
        QTest::newRow("deleted without code") << "S" << Cells{{1, "TRADE"}, {11, "D"}} << "";
        QTest::newRow("retired by a save") << "S" << Cells{{1, "TRADE"}, {11, "R"}} << "";
        QTest::newRow("code") << "S" << without(2) << "You must supply a code on row 3.\r\r" + typeAndCode + "\r";
        // Without it, a row without a type word passed and the save dropped it.
        QTest::newRow("no type word") << "S" << without(1)
                                      << "You must supply a resource type on row 3.\r\r" + typeAndCode + "\r";
        // The type word is compared exactly, so Trade is refused where TRADE passes.
        Cells wrongWord = full;
        wrongWord[1] = "Trade";
        QTest::newRow("not a type word") << "S" << wrongWord
                                         << "You must supply a resource type on row 3.\r\r" + typeAndCode + "\r";
        QTest::newRow("date") << "S" << without(4) << "You must supply a date on row 3.\r\r" + typeAndCode + "\r";
        QTest::newRow("time") << "S" << without(5) << "You must supply a time on row 3.\r\r" + typeAndCode + "\r";
        QTest::newRow("estimate") << "S" << without(6)
                                  << "You must supply an estimated time or quantity on row 3.\r\r" + typeAndCode + "\r";
        QTest::newRow("estimated cost")
            << "S" << without(7)
            << "You must supply an estimated cost on row 3.\r\rEnter an estimated cost or delete the row.\r";
        // The same complete row as a part: the location in column 3 is required in modes M and X
        // but not in S, and filling in L1 makes it pass in mode M.
        Cells part = full;
        part[1] = "PART";
        QTest::newRow("part without location, mode M")
            << "M" << part << "You must supply a part location on row 3.\r\rEnter a part location or delete the row.\r";
        // Any mode but "S" keeps stock by location: a part line saved there without one was never debited.
        QTest::newRow("part without location, another mode by location")
            << "X" << part << "You must supply a part location on row 3.\r\rEnter a part location or delete the row.\r";
        QTest::newRow("part without location, mode S") << "S" << part << "";
        part[3] = "L1";
        QTest::newRow("part with location, mode M") << "M" << part << "";
    }
    // Row 3 is used because the expected messages name that row. A valid row must raise no box and
    // an invalid one exactly one.
    void validateRow()
    {
        QFETCH(QString, mode);
        QFETCH(Cells, cells);
        QFETCH(QString, message);
        gsOptPartsMode = mode;
        fillRow(3, cells);
        QCOMPARE(doc->ValidateRow(3), message.isEmpty());
        QCOMPARE(presenter->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Row 2 has no code and row 5 no estimate, with a good row 3 and an empty row 4 between them.
    // ValidateRows() must go on after the first failure. Row 2 also lacks its time, estimate and
    // cost but gets only the box about the code, so a row reports its first problem alone.
    void everyInvalidRowHasItsBox()
    {
        fillRow(2, {{1, "TRADE"}, {4, "01/02/2030"}});
        fillRow(3, {{1, "TRADE"}, {2, "ELEC"}, {4, "01/02/2030"}, {5, "10:00:00 AM"}, {6, "1"}, {7, "2"}});
        fillRow(5, {{1, "LABOR"}, {2, "JO"}, {4, "01/02/2030"}, {5, "10:00:00 AM"}, {7, "2"}});
        QVERIFY(!doc->ValidateRows());
        QCOMPARE(presenter->shown.size(), 2);
        QVERIFY(presenter->texts().at(0).startsWith("You must supply a code on row 2."));
        QVERIFY(presenter->texts().at(1).startsWith("You must supply an estimated time or quantity on row 5."));
    }

    // Rows in state D or R are left out, so the estimated labor cost is 80 and not 100 + 100 + 80
    // = 280. In row 3 column 6 gives the 3 hours, column 7 the estimate of 80 and column 16 the
    // actual cost of 90 that reaches cost_total.
    void totalsSkipRowsThatAreGone()
    {
        fillRow(1, {{1, "TRADE"}, {6, "4"}, {7, "100"}, {11, "D"}});
        fillRow(2, {{1, "TRADE"}, {6, "4"}, {7, "100"}, {11, "R"}});
        fillRow(3, {{1, "LABOR"}, {6, "3"}, {7, "80"}, {16, "90"}});
        doc->CalcTotals();
        QCOMPARE(doc->Totals.cost_est_labor, 80.0f);
        QCOMPARE(doc->Totals.est_labor_hours, 3.0f);
        QCOMPARE(doc->Totals.cost_total, 90.0f);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestRequestRules)
#include "tst_widget_requestrules.moc"

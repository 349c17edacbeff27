// The search window's frame in the main window: the criteria panel's state
// from the hive and its switch, the three clear buttons, Print Results with
// a title and with an emptied one, the range dialog's captions by mode and
// its label, and the Advanced dialog closed without a search.
#include "core/modRegfunctions.h"
#include "core/modSearchRange.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/printers.h"
#include "search/SearchResults.h"
#include "core/modTavrinSchema.h"
#include "search/frmPrintSearch.h"
#include "search/frmRange.h"
#include "search/frmSearch.h"
#include "search/frmSearchAdv.h"
#include "shell/frmMain.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/PrintSurface.h"
#include "widgets/ResultGrid.h"
#include "widgets/ToolBarHost.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QPrinter>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QtTest>

using namespace testsupport;

namespace {

// Makes a request row with just an id, a type and its column values. Grid columns count from 1, so
// vValues starts with an empty entry: the type sits at 1 and the id at 2. sWOID stays empty, which
// matters to the print tools; a case that needs an order sets it itself.
SearchResultRow resultRow(const QString& id)
{
    SearchResultRow r;
    r.sID = id;
    r.sType = QStringLiteral("WR");
    r.vValues = {QString(), QStringLiteral("WR"), id};
    return r;
}

// Turns widget positions into the unit of the design's measures. At 15 twips to a pixel, x = 96
// gives 1440 and x = 392 gives 5880, so both panel states fall on whole pixels and can be compared
// exactly.
int twips(int pixels) { return int(modZTQ::PixelsToTwips(pixels)); }

} // namespace

// One column type with its cell texts before and after the header click. The texts are compared as
// the grid shows them, so a case also fails if the grid reformats a value.
struct SortCase {
    qint16 dataType;
    QStringList values;  // in the rows' order
    QStringList sorted;  // ascending by the column
    bool rightAligned;
};
// Lets QTest::addColumn and QFETCH carry a SortCase. The macro has to stand outside any namespace
// and after the complete struct.
Q_DECLARE_METATYPE(SortCase)

class TestWidgetSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // Stands in for the message boxes and keeps those shown, so a case can check that none came
    // up.
    std::unique_ptr<ScriptedPresenter> boxes;
    std::unique_ptr<frmMain> main;

    // Brings up the main window and then the search window inside it. Returns nullptr when Show()
    // refuses, so callers check the pointer before using it. Hive values that the window should
    // start from have to be written before this call.
    frmSearch* openSearch()
    {
        main = std::make_unique<frmMain>();
        main->bFirstActivation = false;
        main->showNormal();
        main->SetInitValues(true);
        main->MenuEnable(true);
        if (!frmSearch::Load()->Show())
            return nullptr;
        frmSearch* s = frmSearch::Instance();
        // A fixed size makes widths comparable within a case; the event pass lets the resize and
        // layout settle before anything is measured.
        s->resize(1200, 700);
        QCoreApplication::processEvents();
        return s;
    }

    // Appends rows with ids 1 to n behind whatever the list already holds. The grid is then given
    // the total glResultCount, not n, so that its row count agrees with the stored results.
    void fillRows(frmSearch* s, int n)
    {
        for (int i = 1; i <= n; ++i)
            modSearchResults::AppendResult(resultRow(QString::number(i)));
        s->spdResults->SetItemCount(glResultCount);
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so one sort case
    // cannot see the rows of another. The registry key is set after the reset so that the reset
    // cannot undo it.
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        ResetProgramState();
        boxes = std::make_unique<ScriptedPresenter>();
        gsRegKey = "Software\\Halvern\\Tavrin";
    }
    // Also runs after a failed check. The search window goes first, while the main window and the
    // environment it lives in still exist; the rest follows in the reverse of the order it was
    // built. The null check covers a case that has already unloaded the window itself.
    void cleanup()
    {
        if (frmSearch* s = frmSearch::Instance())
            s->Unload(false);
        QCoreApplication::processEvents();
        main.reset();
        boxes.reset();
        env.reset();
    }

    void criteriaPanelFollowsTheHiveAndTheSwitch()
    {
        // "1" starts the window with the panel hidden. It has to be in the hive before
        // openSearch().
        modRegfunctions::SetRegValue(gsRegKey + "\\Defaults", "WVCriteria", "1");
        frmSearch* s = openSearch();
        QVERIFY(s);
        QCOMPARE(s->iGridLeft, 1440);
        QVERIFY(!s->vsv1->isVisible());
        QVERIFY(!s->cmdSearch->isVisible());
        // The design's places, moved over by what the work-view bar needs
        // beyond its designed width for its headings at this font.
        const int extra = int(s->BarExtra());
        QCOMPARE(twips(s->spdResults->x()), 1440 + extra);
        QCOMPARE(main->atbMain->Caption("mnuWorkViewWC"), QString("Show WorkView Criteria"));
        // Kept for the comparison after the switch: the grid starts 4440 twips further right once
        // the panel shows, and has to give up width for it.
        const int wide = s->spdResults->width();
        main->atbMain->Click("mnuWorkViewWC");
        QCOMPARE(s->iGridLeft, 5880);
        QVERIFY(s->vsv1->isVisible());
        QCOMPARE(twips(s->spdResults->x()), 5880 + extra);
        QVERIFY(s->spdResults->width() < wide);
        QCOMPARE(main->atbMain->Caption("mnuWorkViewWC"), QString("Hide WorkView Criteria"));
        // The summary stays under the grid, as wide as it.
        QCOMPARE(s->txtProgressResults->x(), s->spdResults->x());
        QCOMPARE(s->txtProgressResults->width(), s->spdResults->width());
        QCOMPARE(s->windowTitle(), QString("Ludrane"));
        QVERIFY(!(s->SubWindow()->windowFlags() & Qt::WindowMaximizeButtonHint));
        s->Unload(false);
        QCoreApplication::processEvents();
        // The case began with "1", so reading "0" here proves that the state with the panel shown
        // was written back, not just left over.
        QCOMPARE(modRegfunctions::GetRegValue(gsRegKey + "\\Defaults", "WVCriteria", "").toString(), QString("0"));
    }

    // The buttons are told apart by index: 0 is Reset, 1 is Clear, 2 is Clear All. Each part first
    // sets up both what its button should remove and what it should leave.
    void clearButtons()
    {
        frmSearch* s = openSearch();
        QVERIFY(s);
        fillRows(s, 3);
        s->fptSite->SetText("HQ");
        s->sStatusCode = "R";
        gsAdvWRList = "12";
        gbRangeOn = true;
        glRangeNumTo = 50;
        s->lblRange->setText("(Range Applied)");
        s->iWRTypeMode = 2;
        s->optFilter[2]->setChecked(true);
        // Reset: the criteria go, the rows, the range flag and its label stay.
        s->cmdClear[0]->click();
        QCOMPARE(s->fptSite->Text(), QString());
        QVERIFY(s->sStatusCode.isEmpty());
        QVERIFY(gsAdvWRList.isEmpty());
        QCOMPARE(glRangeNumTo, 0);
        QVERIFY(gbRangeOn);
        QCOMPARE(s->iWRTypeMode, qint16(0));
        QVERIFY(s->optFilter[0]->isChecked());
        QCOMPARE(s->spdResults->RowCount(), 3);
        QCOMPARE(s->lblRange->text(), QString("(Range Applied)"));
        // Clear: the rows go, the criteria stay.
        s->fptSite->SetText("HQ");
        s->cmdClear[1]->click();
        QCOMPARE(glResultCount, 0);
        QCOMPARE(s->spdResults->RowCount(), 0);
        // Reset had emptied this field, so "HQ" was typed again before the click; otherwise the
        // check could not tell a kept criterion from a cleared one.
        QCOMPARE(s->fptSite->Text(), QString("HQ"));
        // Clear All: everything, back to requests with no work view.
        fillRows(s, 2);
        // The mode is set directly rather than through SelectWOMode(), because a real switch with
        // no work view open empties the list, and Clear All would then have no rows to remove.
        s->ioptSelect = 1;
        giCurWorkView = 3;
        s->lblWorkView->setText("View: desc");
        s->cmdClear[2]->click();
        QCOMPARE(s->fptSite->Text(), QString());
        QCOMPARE(glResultCount, 0);
        QVERIFY(!gbRangeOn);
        // The label falls back to the login filter's note, the same text that follows "(Range
        // Applied)" when a range is on.
        QCOMPARE(s->lblRange->text(), modTavrin::LoginFilterNote());
        QCOMPARE(giCurWorkView, qint16(0));
        QVERIFY(s->lblWorkView->text().isEmpty());
        QCOMPARE(s->ioptSelect, qint16(0));
    }

    void columnsSortByTheirDataType_data()
    {
        // Without it, only one numeric type sorted as numbers: "Work Request
        // Code" came out 10, 11, ..., 44, 6, 7, 8, 9.
        QTest::addColumn<SortCase>("c");
        // These four tell the two orders apart: as numbers they run 6, 9, 10, 44, as texts 10, 44,
        // 6, 9. The unknown type at the end uses the same values and expects the text order.
        const QStringList whole = {"10", "9", "44", "6"};
        const QStringList wholeSorted = {"6", "9", "10", "44"};
        QTest::newRow("numeric") << SortCase{2, {"10.5", "9", "100", "2.25"}, {"2.25", "9", "10.5", "100"}, true};
        QTest::newRow("floating point") << SortCase{3, {"1.5", "10.25", "-3"}, {"-3", "1.5", "10.25"}, true};
        QTest::newRow("integer") << SortCase{4, whole, wholeSorted, true};
        QTest::newRow("small integer") << SortCase{5, whole, wholeSorted, true};
        QTest::newRow("double") << SortCase{8, whole, wholeSorted, true};
        // Month comes first. Sorted as text, 1/8/2024 would lead and 12/27/2023 would come last;
        // sorted as dates, the 2023 day leads.
        QTest::newRow("date") << SortCase{9, {"1/8/2024", "12/27/2023", "10/2/2024"},
                                          {"12/27/2023", "1/8/2024", "10/2/2024"}, false};
        QTest::newRow("time") << SortCase{10, {"13:00:00", "09:05:00", "10:15:00"},
                                          {"09:05:00", "10:15:00", "13:00:00"}, false};
        // Texts compare character by character, so b10 comes before b2.
        QTest::newRow("character") << SortCase{1, {"b10", "a9", "b2"}, {"a9", "b10", "b2"}, false};
        QTest::newRow("unknown type as text") << SortCase{0, whole, {"10", "44", "6", "9"}, false};
    }
    void columnsSortByTheirDataType()
    {
        QFETCH(SortCase, c);
        frmSearch* s = openSearch();
        QVERIFY(s);
        FieldDef col;
        col.table = "wr";
        col.field = "some_field";
        col.heading = "Some Field";
        col.dataType = c.dataType;
        // The list counts from 1 like the grid: entry 0 is a filler, entry 1 stands for the type
        // column and entry 2 is the column under test. giSearchColumns is therefore the last
        // index, 2, not the list's size of 3.
        gaSearchColumns = {FieldDef{}, FieldDef{}, col};
        giSearchColumns = 2;
        // Has to follow the two globals above, since the grid's columns are made from them, and
        // the click below needs column 2 to exist with its type.
        s->BuildGridColumns();
        for (const QString& v : c.values) {
            SearchResultRow r = resultRow(v);
            r.vValues = {QString(), QStringLiteral("WR"), v};
            modSearchResults::AppendResult(r);
        }
        s->spdResults->SetItemCount(glResultCount);
        // The first click on a header sorts ascending; a second one would turn the order round.
        s->spdResults_ColumnHeaderClick(2);
        QCoreApplication::processEvents();
        QStringList shown;
        // Reads the rows in displayed order, counted from 1, not in the order they were appended.
        for (int r = 1; r <= s->spdResults->RowCount(); ++r)
            shown << s->spdResults->CellText(r, 2);
        QCOMPARE(shown, c.sorted);
        QCOMPARE(bool(s->spdResults->ColumnAt(2).alignment & Qt::AlignRight), c.rightAligned);
    }

    void printToolsFollowTheListAfterAClear()
    {
        // Without it, the four print tools stayed on after Clear and Print
        // Preview printed the request selected before.
        frmSearch* s = openSearch();
        QVERIFY(s);
        const QStringList tools = {"mnuPrint", "mnuPrintPreview", "mnuPrintAttach", "mnuPrintPreviewAttach"};
        // Counts the enabled tools, so one comparison proves all on (4) or all off (0), and a
        // partly switched set fails either way.
        const auto toolsOn = [&] {
            int on = 0;
            for (const QString& t : tools)
                on += main->atbMain->IsEnabled(t) ? 1 : 0;
            return on;
        };
        for (int button : {1, 2}) {  // Clear, then Clear All
            SearchResultRow r = resultRow("12");
            // The work order is what makes this request printable; without it the tools would be
            // off from the start and the clear would prove nothing.
            r.sWOID = "40";
            modSearchResults::AppendResult(r);
            s->spdResults->SetItemCount(glResultCount);
            // Puts the pending rows into the view at once, so that there is a row to select on the
            // next line.
            s->spdResults->FlushInserts();
            // The view counts its rows from 0, unlike the grid's own calls: this is the grid's row
            // 1.
            s->spdResults->view()->selectRow(0);
            QCOMPARE(toolsOn(), 4);
            QCOMPARE(gsCurDocType, QString("WR"));
            s->cmdClear[button]->click();
            QCOMPARE(glResultCount, 0);
            QCOMPARE(toolsOn(), 0);
        }
        // A request without a work order cannot be printed from the list either.
        modSearchResults::AppendResult(resultRow("13"));
        s->spdResults->SetItemCount(glResultCount);
        s->spdResults->FlushInserts();
        s->spdResults->view()->selectRow(0);
        QCOMPARE(toolsOn(), 0);
    }

    void printResultsUnderTheChosenTitle()
    {
        frmSearch* s = openSearch();
        QVERIFY(s);
        fillRows(s, 2);
        // An emptied title ends the command: no preview.
        bool previewed = false;
        {
            // Answers are registered before the click, because the click does not return until the
            // modal dialogs it opens are closed. This block leaves out the done() check, as its
            // preview answer is meant to stay unused.
            ModalAnswers answers;
            answers.on<QInputDialog>([](QInputDialog* d) {
                QCOMPARE(d->windowTitle(), QString("Print Results Title"));
                QCOMPARE(d->textValue(), QString("Search Results"));
                d->setTextValue("");
                d->accept();
            });
            answers.on<frmPrintSearch>([&previewed](frmPrintSearch* d) {
                previewed = true;
                d->reject();
            });
            s->cmdPrintResults->click();
            QVERIFY(!previewed);
        }
        // A title: the preview shows the rows under it.
        frmPrintSearch::Job job;
        QString caption;
        QString printed;
        // An empty catalogue means no printer is installed, which sends Print to a PDF file in the
        // folder named by TAVRIN_PDF_DIR below.
        platform::printers::setCatalogue([] { return platform::printers::Catalogue{}; });
        ModalAnswers answers;
        answers.on<QInputDialog>([](QInputDialog* d) {
            d->setTextValue("Roof work");
            d->accept();
        });
        QTemporaryDir pdfDir;
        qputenv("TAVRIN_PDF_DIR", pdfDir.path().toLocal8Bit());
        QStringList pageTexts;
        int orientation = -1;
        answers.on<frmPrintSearch>([&](frmPrintSearch* d) {
            // Copied out while the dialog is open, so that the checks after the click do not reach
            // into a closed preview.
            job = d->job();
            caption = d->windowTitle();
            QCOMPARE(d->cmdSetup->text(), QString("Page Set&up..."));
            QCOMPARE(d->cmdPrint->text(), QString("&Print..."));
            // The list is laid out on the print surface of the one preview.
            QCOMPARE(d->vsP->PageCount(), 1);
            pageTexts = d->vsP->Pages().first().texts();
            orientation = d->vsP->Orientation();
            // Print goes the printed work order's way: no printer, a PDF file.
            d->cmdPrint->click();
            d->cmdClose->click();
        });
        s->cmdPrintResults->click();
        QVERIFY(answers.done());
        QCOMPARE(caption, QString("Ludrane Search Results"));
        QCOMPARE(job.title, QString("Roof work"));
        QCOMPARE(job.product, QString("Tavrin"));
        QVERIFY(!job.date.isEmpty());
        QCOMPARE(job.rows.size(), 2);
        // The printed values begin with the type at index 0; the filler that opens a result row's
        // vValues is not carried over.
        QCOMPARE(job.rows.at(1).values.value(0), QString("WR"));
        QCOMPARE(orientation, 1);
        for (const QString& text : {QString("Roof work"), QString("Page 1"), QString("Tavrin"), job.date})
            QVERIFY2(pageTexts.contains(text), qPrintable(text));
        QCOMPARE(QDir(pdfDir.path()).entryList({"*.pdf"}).size(), 1);
        QVERIFY(main->PanelText("Status").startsWith("Printed to " + pdfDir.path()));
        // The print is the user's alone.
        printed = QDir(pdfDir.path()).filePath(QDir(pdfDir.path()).entryList({"*.pdf"}).value(0));
        QVERIFY(QFileInfo(printed).size() > 0);
        // Masks out read and write for the owner and the current user; whatever is left fails the
        // check. A file readable by its group, for example, would leave ReadGroup.
        QCOMPARE(QFileInfo(printed).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                      | QFileDevice::WriteUser),
                 QFileDevice::Permissions());
        // The catalogue and the environment variable belong to the whole process, so both are put
        // back for the cases that follow.
        platform::printers::setCatalogue({});
        qunsetenv("TAVRIN_PDF_DIR");
    }

    void rangeCaptionsAndLabel()
    {
        frmSearch* s = openSearch();
        QVERIFY(s);
        s->ioptSelect = 1;
        giRangeDateType = 5;  // "Closed", a date of orders only
        // A request number range starting at 7, left over while the window is in order mode: the
        // dialog has to change the kind to 1 and drop the 7.
        giRangeNumType = 0;
        glRangeNumFrom = 7;
        ModalAnswers answers;
        answers.on<frmRange>([](frmRange* d) {
            QCOMPARE(d->windowTitle(), QString("Work Order Date/Number Range"));
            QCOMPARE(d->optDate[0]->text(), QString("Created"));
            QVERIFY(d->optDate[2]->isEnabled() && d->optDate[5]->isEnabled() && !d->optDate[3]->isEnabled());
            QVERIFY(d->optDate[5]->isChecked());
            // The number kind follows the mode: the request number is gone.
            QCOMPARE(d->iNumType, qint16(1));
            QCOMPARE(d->fptNumFrom->Text(), QString());
            d->fptNumFrom->SetText("10");
            d->fptNumTo->SetText("9");
            d->cmdOpen->click();
        });
        main->atbMain->Click("mnuRange");
        QVERIFY(answers.done());
        // 10 to 9 lost its start.
        QCOMPARE(glRangeNumFrom, 0);
        QCOMPARE(glRangeNumTo, 9);
        QCOMPARE(giRangeNumType, qint16(1));
        QVERIFY(gbRangeOn);
        QCOMPARE(s->lblRange->text(), QString("(Range Applied)") + modTavrin::LoginFilterNote());

        // Requests: other captions; Clear and OK lift the range.
        s->ioptSelect = 0;
        ModalAnswers again;
        again.on<frmRange>([](frmRange* d) {
            QCOMPARE(d->windowTitle(), QString("Work Request Date/Number Range"));
            QCOMPARE(d->optDate[0]->text(), QString("Requested"));
            // The kind chosen for orders stays checked but is disabled, since requests have no
            // closing date.
            QVERIFY(d->optDate[5]->isChecked() && !d->optDate[5]->isEnabled());
            d->cmdClear->click();
            d->cmdOpen->click();
        });
        main->atbMain->Click("mnuRange");
        QVERIFY(again.done());
        QVERIFY(!gbRangeOn);
        QCOMPARE(s->lblRange->text(), modTavrin::LoginFilterNote());
        // The close box is Cancel: the range stays as it was.
        glRangeNumTo = 4;
        // Set by hand again, because the step before has just lifted the range.
        gbRangeOn = true;
        ModalAnswers closed;
        closed.on<frmRange>([](frmRange* d) {
            // An empty field would be stored as 0 by OK, so a 4 afterwards shows that the edit was
            // discarded.
            d->fptNumTo->SetText("");
            d->close();
        });
        main->atbMain->Click("mnuRange");
        QCOMPARE(glRangeNumTo, 4);
    }

    void rangeValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("plain") << "42" << 42;
        QTest::newRow("padded") << " 42 " << 42;
        // The tie shows the rounding rule: rounding halves up would give 3.
        QTest::newRow("half to even") << "2.5" << 2;
        // Reading starts at the first character and takes the digits found there. A letter or a
        // sign in front gives 0, while text after the digits is ignored.
        QTest::newRow("letters first") << "abc12" << 0;
        QTest::newRow("sign first") << "-5" << 0;
        QTest::newRow("digits then text") << "12abc" << 12;
        QTest::newRow("empty") << "" << 0;
    }
    void rangeValues()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(frmRange::RangeNumber(text), number);
    }

    // The start values are passed by reference and emptied in place when they lie after their end;
    // dates and numbers are judged separately.
    void validateRanges()
    {
        QDate from(2024, 5, 1);
        QString numFrom = "9";
        // The date start, May 1, lies after April 1 and is dropped. 9 to 10 stays, which shows
        // that the numbers are not compared as texts, where "9" would come after "10".
        frmRange::ValidateRangeValues(from, QDate(2024, 4, 1), numFrom, "10");
        QVERIFY(!from.isValid());
        QCOMPARE(numFrom, QString("9"));
        from = QDate(2024, 3, 1);
        numFrom = "10";
        // Equal dates are a valid range of one day and stay; 10 to 9 loses its start.
        frmRange::ValidateRangeValues(from, QDate(2024, 3, 1), numFrom, "9");
        QCOMPARE(from, QDate(2024, 3, 1));
        QVERIFY(numFrom.isEmpty());
        numFrom = "10";
        // A missing end leaves the range open, so neither start is touched.
        frmRange::ValidateRangeValues(from, QDate(), numFrom, "");
        QCOMPARE(numFrom, QString("10"));
    }

    void advancedClosedRunsNoSearch()
    {
        frmSearch* s = openSearch();
        QVERIFY(s);
        gsAdvPhrase = "pump";
        // A result list from the earlier phrase. Closing the dialog keeps the newly typed phrase
        // but has to drop this list, and the button loses the bold type that marks advanced
        // criteria in force.
        gsAdvWRList = "12";
        ModalAnswers answers;
        answers.on<frmSearchAdv>([](frmSearchAdv* d) {
            QCOMPARE(d->txtPhrase->text(), QString("pump"));
            d->txtPhrase->setText("valve");
            d->close();  // the close box
        });
        s->cmdAdv->click();
        QVERIFY(answers.done());
        QVERIFY(gsAdvWRList.isEmpty());
        QCOMPARE(gsAdvPhrase, QString("valve"));
        QVERIFY(!s->cmdAdv->font().bold());
        QVERIFY(boxes->shown.isEmpty());  // no search ran, so no no-match box
    }
};

// Creates the QApplication that widgets need. The moc include after it is required because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestWidgetSearch)
#include "tst_widget_search.moc"

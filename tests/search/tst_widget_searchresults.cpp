// The search window's result half on screen, without a database: the mode
// switch with its fields, label and default columns; the criteria string
// written from and read into the window; the priority spin; the panel
// layout; the column chooser call; and the result rows (print tools, keys,
// header sorting, group reversal, deletion from the list only).

#include "core/modSearchRange.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "search/SearchResults.h"
#include "search/frmSearch.h"
#include "search/frmWorkViewSelect.h"
#include "tests/support/ModalAnswer.h"
#include "shell/frmMain.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/ResultGrid.h"
#include "widgets/ToolBarHost.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QtTest>

#include <memory>

struct SpinCase {
    QString text;
    int button;
    QString result;
};
Q_DECLARE_METATYPE(SpinCase)

class TestSearchResults : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    std::unique_ptr<frmMain> main;
    frmSearch* search = nullptr;

    // Result rows: (id, wo_id, type, status code); the values follow the default request columns.
    void addRows(const QList<QStringList>& rows)
    {
        for (const QStringList& r : rows) {
            SearchResultRow row;
            row.sID = r.at(0);
            row.sWOID = r.at(1);
            row.sType = r.at(2);
            row.sStatusCode = r.at(3);
            row.sStatusDesc = r.at(3) == "Com" ? "Completed" : "Issued";
            row.vValues = QStringList(giSearchColumns + 1);
            row.vValues[1] = row.sType;
            row.vValues[2] = row.sID;    // wr.wr_id
            row.vValues[4] = r.at(3);    // wr.status
            modSearchResults::AppendResult(row);
        }
        search->spdResults->SetItemCount(glResultCount);
        search->spdResults->FlushInserts();
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void init()
    {
        testsupport::ResetProgramState();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        // The dictionary of the two columns the cases sort and group by.
        FieldDef id;
        id.table = "wr";
        id.field = "wr_id";
        id.heading = "Work Request";
        id.dataType = 2;
        FieldDef status = id;
        status.field = "status";
        status.heading = "Status";
        status.dataType = 1;
        gaSchemaFields = {id, status};
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
        main = std::make_unique<frmMain>();
        main->bFirstActivation = false;
        main->showNormal();
        search = frmSearch::Load();
        QVERIFY(search->Show());
        QTRY_COMPARE(main->PanelText("Status"), QString("Ready."));
    }
    void cleanup()
    {
        main.reset();
        QApplication::processEvents();
        frmMain::SetProjectSteps({}, {});
        presenter.reset();
    }

    void modeSwitchEnablesFieldsAndShowsDefaultColumns()
    {
        QCOMPARE(search->spdResults->ColumnCount(), 17);  // "Type" and the 16 request columns
        QVERIFY(search->fptSite->isEnabled());
        QVERIFY(!search->fptWO->isEnabled());
        addRows({{"5", "", "WR", "AA"}});
        search->SelectWOMode();
        QCOMPARE(search->ioptSelect, qint16(1));
        QVERIFY(!search->fptWR->isEnabled());
        QVERIFY(!search->CaptionOf(search->fptWR)->isEnabled());
        QVERIFY(search->fptWO->isEnabled());
        QVERIFY(!search->fptStatus->isEnabled());
        QVERIFY(!search->cmdAdv->isEnabled());
        QVERIFY(search->fptBldg->isEnabled());  // the fields both modes search keep their state
        QCOMPARE(search->lblReq->text(), QString("Contact:"));
        QCOMPARE(glResultCount, 0);
        QCOMPARE(search->spdResults->ColumnCount(), 7);  // the six order columns
        // Typing a request number switches back.
        search->fptWR->SetText("12");
        QCOMPARE(search->ioptSelect, qint16(0));
        QCOMPARE(search->lblReq->text(), QString("Requestor:"));
        // A maintenance department filter keeps its field off for requests too.
        gsDeptFilter = QStringLiteral("tvn_eq_maintdept = 'M1'");
        search->ApplySearchMode();
        QVERIFY(!search->fptMD->isEnabled());
        // With a work view open, a switch keeps the list and its columns.
        giCurWorkView = 1;
        addRows({{"5", "", "WR", "AA"}});
        search->SelectWOMode();
        QCOMPARE(glResultCount, 1);
        QCOMPARE(search->spdResults->ColumnCount(), 17);
    }

    void criteriaStringRoundTripOnTheWindow()
    {
        search->SelectWOMode();
        search->fptWO->SetText("40");
        search->fptBldg->SetText("HQ");
        search->fptMD->SetText("MECH");
        search->sStatusCode = "AA";
        search->optFilter[1]->click();
        gbRangeOn = true;
        giRangeDateType = 4;
        gdRangeFrom = QDate(2026, 3, 1);
        glRangeNumTo = 500;
        gsAdvWRList = "3,7";
        gsAdvPhrase = "roof";
        search->lblRange->setText("(Range Applied)");
        const QString saved = search->SaveSearchCriteria();
        QCOMPARE(saved.count('|'), 36);

        search->ClearSearchCriteria();
        search->SelectWRMode();
        modSearchRange::ResetRangeGlobals();
        search->lblRange->clear();
        search->LoadSearchCriteria(saved);
        QCOMPARE(search->ioptSelect, qint16(1));
        QVERIFY(search->optSelect[1]->isChecked());
        QCOMPARE(search->fptWO->Text(), QString("40"));
        QCOMPARE(search->fptBldg->Text(), QString("HQ"));
        QCOMPARE(search->fptMD->Text(), QString("MECH"));
        QCOMPARE(search->sStatusCode, QString("AA"));
        QCOMPARE(search->iWRTypeMode, qint16(1));
        QVERIFY(search->optFilter[1]->isChecked());
        QVERIFY(gbRangeOn);
        QCOMPARE(giRangeDateType, qint16(4));
        QCOMPARE(gdRangeFrom, QDate(2026, 3, 1));
        QVERIFY(gdRangeTo.isNull());
        QCOMPARE(glRangeNumTo, 500);
        QCOMPARE(gsAdvWRList, QString("3,7"));
        QCOMPARE(gsAdvPhrase, QString("roof"));
        QVERIFY(search->cmdAdv->font().bold());
        QCOMPARE(search->lblRange->text(), QString("(Range Applied)"));
        QCOMPARE(search->SaveSearchCriteria(), saved);
    }

    void tooLargeAdvancedListIsDropped()
    {
        gsAdvWRList = QStringList(500, "12345").join(',');
        gsAdvPhrase = "leak";
        QCOMPARE(search->SaveSearchCriteria(), QString("redo"));
        QCOMPARE(presenter->texts(), QStringList{"Advanced search is too large.\r\rTavrin will automatically "
                                                 "disable the advanced criteria.\r"});
        QVERIFY(gsAdvWRList.isEmpty());
        QVERIFY(gsAdvPhrase.isEmpty());
        // The second call saves without the list (fields 29 and 30 empty).
        const QString again = search->SaveSearchCriteria();
        QCOMPARE(again.section('|', 28, 29), QString("|"));
        // Long without an advanced list: returned unchanged, no message.
        presenter->clear();
        search->fptPO->SetText(QString(2100, 'P'));
        QVERIFY(search->SaveSearchCriteria().contains(QString(2100, 'P')));
        QVERIFY(presenter->texts().isEmpty());
    }

    void prioritySpin_data()
    {
        QTest::addColumn<SpinCase>("c");
        QTest::newRow("up") << SpinCase{"5", 3, "6"};
        QTest::newRow("down") << SpinCase{"5", 4, "4"};
        QTest::newRow("up from 99 stays") << SpinCase{"99", 3, "99"};
        QTest::newRow("down from 0 stays") << SpinCase{"0", 4, "0"};
        QTest::newRow("typed 150 up") << SpinCase{"150", 3, "99"};
        QTest::newRow("typed 150 down") << SpinCase{"150", 4, "99"};
        QTest::newRow("empty: nothing") << SpinCase{"", 3, ""};
        QTest::newRow("no number: nothing") << SpinCase{"high", 3, "high"};
    }
    void prioritySpin()
    {
        QFETCH(SpinCase, c);
        search->fptPri->SetText(c.text);
        emit search->fptPri->ButtonHit(c.button);
        QCOMPARE(search->fptPri->Text(), c.result);
    }

    void panelLayout()
    {
        search->resize(1200, 700);
        QApplication::processEvents();
        const int full = search->spdResults->width();
        search->iGridLeft = 1440;
        search->LayoutCriteriaPanel();
        QVERIFY(!search->vsv1->isVisible());
        QVERIFY(!search->cmdSearch->isVisible());
        // The design's places, moved over by what the work-view bar needs
        // beyond its designed width for its headings at this font.
        const double extra = search->BarExtra();
        QCOMPARE(search->spdResults->x(), modZTQ::TwipsToPixels(1440 + extra));
        QCOMPARE(search->cmdClear[2]->x(), modZTQ::TwipsToPixels(1440 + 2400 + extra));
        QCOMPARE(search->spdResults->width(), full + 295);  // widened by the panel's 4420 twips
        QCOMPARE(search->txtProgressResults->y(), search->spdResults->y() + search->spdResults->height());
        search->iGridLeft = 5880;
        search->LayoutCriteriaPanel();
        QVERIFY(search->vsv1->isVisible());
        QCOMPARE(search->spdResults->x(), modZTQ::TwipsToPixels(5880 + extra));
        QCOMPARE(search->spdResults->width(), full);
    }

    void columnChooser()
    {
        QString seen;
        testsupport::ModalAnswers answers;
        answers.on<frmWorkViewSelect>([&](frmWorkViewSelect* d) {
            seen = d->sColumnOrig;
            d->cmdCancel->click();
        });
        answers.on<frmWorkViewSelect>([](frmWorkViewSelect* d) {
            d->sColumns = "wr.status|-1*2400*|wr.bl_id| 0*0*|";
            d->bCancel = false;
            d->done(QDialog::Accepted);
        });
        addRows({{"5", "", "WR", "AA"}});
        search->UpdateWorkViewGrid(0);  // cancelled: nothing changes
        QVERIFY(seen.startsWith("wr.wr_id| 0*"));
        QCOMPARE(search->spdResults->ColumnCount(), 17);
        QCOMPARE(glResultCount, 1);
        search->UpdateWorkViewGrid(0);
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(search->spdResults->ColumnCount(), 3);
        QCOMPARE(glResultCount, 0);
        // The chosen widths (the default for 0) and sort orders, as the grid now has them.
        QCOMPARE(search->SaveSearchColumns(), QString("wr.status|-1*2400*|wr.bl_id| 0*1500*|"));
    }

    void rowsPrintToolsAndKeys()
    {
        ToolBarHost* atb = main->atbMain;
        addRows({{"5", "", "WR", "AA"}, {"7", "40", "WR", "Com"}, {"3", "3", "WO", ""}});
        ResultGrid* grid = search->spdResults;
        grid->SelectItem(1);
        QCOMPARE(glClickedRow, 1);
        QVERIFY(!atb->IsEnabled("mnuPrint"));   // a request without an order cannot print from the main window
        grid->SelectItem(2);
        QVERIFY(atb->IsEnabled("mnuPrintPreviewAttach"));
        QCOMPARE(glCurWRID, 7);
        QCOMPARE(gsCurDocType, QString("WR"));
        grid->SelectItem(1);
        grid->SelectItem(2, true);
        grid->SelectItem(3, true);
        QCOMPARE(search->GetSelectedKeys("WR"), QString("WR;5,7"));
        QCOMPARE(search->GetSelectedKeys("WO"), QString("WR;40"));

        // Deleting the middle row leaves two, in order; the database is not involved.
        grid->SelectItem(2);
        QTest::keyClick(grid->view(), Qt::Key_Delete);
        QCOMPARE(glResultCount, 2);
        QCOMPARE(grid->ItemCount(), 2);
        QCOMPARE(gaResults.at(2).sID, QString("3"));
    }

    void popupFollowsTheClickedRow()
    {
        addRows({{"5", "", "WR", "Com"}, {"3", "3", "WO", ""}});
        ResultGrid* grid = search->spdResults;
        // An empty place: no row, no menu.
        glResultCount = 0;
        grid->SetItemCount(0);
        search->spdResults_MouseUp(2);
        QVERIFY(!search->atbWR->HasTool("rtcWR") || !search->atbWR->Menu("rtcWR")->isVisible());
        addRows({{"5", "", "WR", "Com"}, {"3", "3", "WO", ""}});
        gsOptEmailMgr = "1";
        grid->SelectItem(1);
        search->spdResults_MouseUp(2);
        QMenu* menu = search->atbWR->Menu("rtcWR");
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        const auto on = [&](const char* id) { return search->atbWR->IsEnabled(id); };
        // A completed request without an order: close-out and create an order, not open its order.
        QVERIFY(on("mnuOpen") && on("mnuAssignResources") && on("mnuCloseOut") && on("mnuCreateWO"));
        QVERIFY(!on("mnuOpenWO"));
        QVERIFY(on("mnuSendEmail") && on("mnuPrint"));
        menu->hide();
        grid->SelectItem(2);
        search->spdResults_MouseUp(2);
        QVERIFY(!on("mnuOpen") && !on("mnuAssignResources") && on("mnuCloseOut") && on("mnuOpenWO"));
        QCOMPARE(glClickedRow, 2);
        menu->hide();
    }

    void headerSortAndGroupReversal()
    {
        addRows({{"5", "", "WR", "AA"}, {"12", "", "WR", "I"}, {"7", "", "WR", "AA"}});
        ResultGrid* grid = search->spdResults;
        search->spdResults_ColumnHeaderClick(2);  // the number column: ascending
        QCOMPARE(grid->SortKeyOrder(1), 1);
        QCOMPARE(grid->RowIndex(1), 1);
        QCOMPARE(grid->RowIndex(3), 2);          // 12 after 7: numbers, not texts
        search->spdResults_ColumnHeaderClick(2);  // again: descending
        QCOMPARE(grid->SortKeyOrder(1), -1);
        QCOMPARE(grid->RowIndex(1), 2);
        QVERIFY(search->SaveSearchColumns().startsWith("wr.wr_id|-1*"));
        search->spdResults_ColumnHeaderClick(4);  // another header: sorted by it alone, ascending
        QCOMPARE(grid->SortKeyCount(), 1);
        QCOMPARE(grid->SortKeyColumn(1), 4);
        QVERIFY(search->SaveSearchColumns().startsWith("wr.wr_id| 0*"));

        // Dragged to the group-by area: grouped; its header (or its group button) reverses the order.
        grid->DropColumnOnGroupArea(4);
        QCOMPARE(search->SaveColumnGroups(), QString("1|wr.status|"));
        QCOMPARE(grid->GroupHeaderText(1), QString("Status: AA (2)"));
        search->spdResults_ColumnHeaderClick(4);
        QCOMPARE(grid->GroupOrder(1), -1);
        QCOMPARE(grid->GroupHeaderText(1), QString("Status: I (1)"));
        emit grid->GroupHeaderClick(1);
        QCOMPARE(grid->GroupOrder(1), 1);
        // A stored grouping is not applied over one the grid already has.
        search->LoadColumnGroups("1|wr.wr_id|");
        QCOMPARE(grid->GroupCount(), 1);
    }
};

QTEST_MAIN(TestSearchResults)
#include "tst_widget_searchresults.moc"

// The Stelmar window in a main window on SQLite and PostgreSQL, driven as a
// user drives it: the load, the tree and the three listings with their
// column sets, New and Edit through the part editor, Manual through the
// movement window, Refresh, the roll-up command by parts mode, the 2,500-part
// limit, a request opened from a line (through a stand-in opener and the
// request window's own), and the splitter and placement kept
// from one opening to the next.

#include "core/DocumentOpeners.h"
#include "core/modRegfunctions.h"
#include "parts/frmPartsDetail.h"
#include "parts/frmPartsManual.h"
#include "parts/frmStelmar.h"
#include "tests/parts/PartsDb.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ModalAnswer.h"
#include "widgets/Explorer.h"
#include "widgets/InputFields.h"
#include "widgets/ToolBarHost.h"
#include "workrequest/frmDocument.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest>

namespace {

// The texts of the tree's nodes under `node`, depth first, indented by level.
QStringList treeOutline(const Explorer* x, qint32 node = 0, int level = 0)
{
    QStringList out;
    for (qint32 child : x->NodeChildren(node)) {
        out << QString(level * 2, QLatin1Char(' ')) + x->NodeText(child);
        out << treeOutline(x, child, level + 1);
    }
    return out;
}

QStringList itemTexts(const Explorer* x)
{
    QStringList out;
    for (qint32 i = 1; i <= x->ItemCount(); ++i) {
        QStringList cols;
        for (int c = 1; c <= x->ColumnCount(); ++c)
            cols << x->ItemColumnText(i, c);
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

qint32 nodeByText(const Explorer* x, const QString& text)
{
    for (qint32 n = 1; n <= x->NodeCount(); ++n)
        if (x->NodeText(n) == text)
            return n;
    return 0;
}

} // namespace

class tst_db_stelmar : public QObject, private testsupport::MainWindowFixture {
    Q_OBJECT

    QPointer<frmStelmar> openStelmar()
    {
        auto* f = new frmStelmar;
        if (!f->Show())
            return nullptr;
        QApplication::processEvents();
        return f;
    }

private Q_SLOTS:
    void initTestCase() { startProgram(); }
    void init() { openMainWindow(); }
    void cleanup()
    {
        frmStelmar::SetPartsManual({});
        frmStelmar::SetRollUpAll({});
        closeMainWindow();
    }
    void cleanupTestCase()
    {
        modTavrin::ReleaseCodeLookups();
        endProgram();
    }

    void treeAndListings_data() { dbsupport::engineColumn(); }
    void treeAndListings()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        QPointer<frmStelmar> f = openStelmar();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Stelmar"));
        QVERIFY(main->atbMain->HasTool("Stelmar"));
        Explorer* x = f->tvwPM;
        QCOMPARE(treeOutline(x), QStringList({"Parts", "  12", "  A-100", "    11-Leak", "    12-Belt", "  B'200",
                                              "    12-Belt", "  C-300"}));
        QVERIFY(x->IsExpanded(1) && !x->IsExpanded(3));   // only the root
        QCOMPARE(x->ListViewMode(), Explorer::View::Details);
        QCOMPARE(x->ColumnSet(), QString("TOPMOSTPT"));
        QCOMPARE(x->ColumnAt(2).caption, QString("Description"));
        QCOMPARE(x->ColumnAt(3).alignment, Qt::Alignment(Qt::AlignRight));
        QCOMPARE(itemTexts(x).value(1), QString("A-100|Anchor bolt|12|3|2|11|WHSE-01-100 Rack 1|1.50"));
        QCOMPARE(itemTexts(x).value(2), QString("B'200|Bolt, O'Brien|2.5|0|0|0|7 |.50"));
        QCOMPARE(x->ItemKey(2), QString("PT 3"));
        QCOMPARE(f->sCurKind, QString("PT"));
        QCOMPARE(f->lCurRow, 0);

        // A part: the part alone, its description over the list, with the part
        // columns made anew (without it, the widths the user gave the all-parts
        // list stayed, both listings being one set).
        auto* details = qobject_cast<QTreeView*>(x->ListView());
        QVERIFY(details);
        const int designed = details->header()->sectionSize(0);
        details->header()->resizeSection(0, 222);
        f->tvwPM_NodeClick(nodeByText(x, "12"));
        QCOMPARE(itemTexts(x), QStringList{"12|Part twelve|1|0|0|0| |.00"});   // not request 12's lines
        QCOMPARE(f->lblTitle(1)->text(), QString("Part twelve"));
        QCOMPARE(x->ColumnSet(), QString("PT"));
        QCOMPARE(details->header()->sectionSize(0), designed);
        QVERIFY(f->atbPTexplorer->IsEnabled("mnuRtcEdit") && f->atbPTexplorer->IsEnabled("mnuRtcNew"));
        // Another part keeps the columns as the user sized them.
        details->header()->resizeSection(0, 222);
        f->tvwPM_NodeClick(nodeByText(x, "C-300"));
        QCOMPARE(itemTexts(x).value(0).section('|', 0, 0), QString("C-300"));
        QCOMPARE(details->header()->sectionSize(0), 222);

        // A line: every line of that request, under whichever part.
        f->tvwPM_NodeClick(nodeByText(x, "12-Belt"));
        QCOMPARE(x->ColumnSet(), QString("WR"));
        QCOMPARE(x->ColumnAt(9).caption, QString("Comments"));
        QCOMPARE(itemTexts(x), QStringList({"12|Completed|Belt|A-100|2|4|3|R|top shelf", "12|Completed|Belt|B'200|2|2|2|C|"}));
        QVERIFY(!f->atbPTexplorer->IsEnabled("mnuRtcEdit") && !f->atbPTexplorer->IsEnabled("mnuRtcNew"));
        QVERIFY(f->lblTitle(1)->text().isEmpty());

        // The root: all parts, with the part columns made anew (default widths).
        f->tvwPM_NodeClick(1);
        QCOMPARE(x->ColumnSet(), QString("TOPMOSTPT"));
        QCOMPARE(x->ItemCount(), 4);
        QVERIFY(details->header()->sectionSize(0) != 222 || x->ListView() != details);
        QVERIFY(f->atbPTexplorer->IsEnabled("mnuRtcNew") && !f->atbPTexplorer->IsEnabled("mnuRtcEdit"));
        QVERIFY(!f->atbPTexplorer->IsEnabled("mnuEditPaste") && !f->atbPTexplorer->IsEnabled("mnuRtcDelete"));

        // The view commands switch the list at once.
        f->atbPTexplorer->Click("mnuIconsSmall");
        QCOMPARE(x->ListViewMode(), Explorer::View::SmallIcons);
        f->atbPTexplorer->Click("mnuIconsDetails");
        QCOMPARE(x->ListViewMode(), Explorer::View::Details);

        // A list item selects its row.
        x->SetSelectedItem(3);
        f->lstvPM_ItemClick(3);
        QCOMPARE(f->lCurRow, 6);
        QCOMPARE(f->sCurSource, QString("L"));
        QCOMPARE(f->SelectedRow(), 6);
        QVERIFY(presenter->shown.isEmpty());
    }

    void newEditAndManual_data() { dbsupport::engineColumn(); }
    void newEditAndManual()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        QPointer<frmStelmar> f = openStelmar();
        QVERIFY(f);
        Explorer* x = f->tvwPM;

        // New: saved in the editor, the part stands last in the tree; the list waits for Refresh.
        testsupport::ModalAnswers answers;
        answers.on<frmPartsDetail>([](frmPartsDetail* d) {
            QCOMPARE(d->windowTitle(), QString("New Part"));
            QVERIFY(d->fptID->isEnabled());
            d->fptID->SetText("Z'9");
            d->fptDescription->SetText("Zip tie");
            d->fptBldg->SetText("");
            d->fptLocation->SetText("Bin 2");
            d->cmdOK->click();
            d->cmdCancel->click();
        });
        f->atbPTexplorer->Click("mnuRtcNew");
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(',')));
        QCOMPARE(treeOutline(x).last(), QString("  Z'9"));
        QCOMPARE(x->ItemCount(), 4);
        QCOMPARE(partsdb::value("select description from pt where part_id = 'Z''9'"), QString("Zip tie"));
        f->atbPTexplorer->Click("mnuRefresh");
        QCOMPARE(x->ItemCount(), 5);
        QCOMPARE(itemTexts(x).last(), QString("Z'9|Zip tie|0|0|0|0| Bin 2|.00"));
        QVERIFY(f->lblTitle(1)->text().isEmpty());

        // A new part closed without saving: nothing to take over.
        testsupport::ModalAnswers none;
        none.on<frmPartsDetail>([](frmPartsDetail* d) {
            d->fptID->SetText("Q-1");
            d->cmdCancel->click();
        });
        f->atbPTexplorer->Click("mnuRtcNew");
        QVERIFY(none.done());
        QCOMPARE(f->aNodes.FindPart("Q-1"), 0);

        // Edit before anything was clicked in the list: the part selected last in the tree.
        f->tvwPM_NodeClick(nodeByText(x, "A-100"));
        testsupport::ModalAnswers edit;
        edit.on<frmPartsDetail>([](frmPartsDetail* d) {
            QCOMPARE(d->fptID->Text(), QString("A-100"));
            QVERIFY(!d->fptID->isEnabled());
            d->fptDescription->SetText("Anchor bolt M12");
            d->cmdOK->click();
            d->cmdCancel->click();
        });
        f->atbPTexplorer->Click("mnuRtcEdit");
        QVERIFY(edit.done());
        QCOMPARE(f->aNodes.Row(3).text, QString("Anchor bolt M12"));
        QCOMPARE(x->ColumnSet(), QString("PT"));
        QCOMPARE(x->ItemCount(), 5);   // all parts listed again
        QCOMPARE(itemTexts(x).value(1).section('|', 1, 1), QString("Anchor bolt M12"));
        QVERIFY(!x->IsExpanded(nodeByText(x, "A-100")));

        // Manual: the movement window moves two parts, one of them twice; both show their new stock.
        QStringList asked;
        frmStelmar::SetPartsManual([&asked](QWidget*, const QString& part) {
            asked << part;
            dbsupport::exec("update pt set qty_on_hand = 20 where part_id = 'A-100'");
            dbsupport::exec("update pt set qty_on_hand = 9 where part_id = 'B''200'");
            return QStringLiteral("'A-100','B''200','A-100',");
        });
        f->atbPTexplorer->Click("mnuPartsManual");
        QCOMPARE(asked, QStringList{"A-100"});
        QCOMPARE(itemTexts(x).value(1).section('|', 2, 2), QString("20"));
        QCOMPARE(itemTexts(x).value(2).section('|', 2, 2), QString("9"));

        // The stock module's movement window: a disbursement of the part and a return of another.
        frmStelmar::SetPartsManual({});
        testsupport::ModalAnswers moves;
        moves.on<frmPartsManual>([](frmPartsManual* w) {
            QCOMPARE(w->fptPartCode->Text(), QString("A-100"));
            w->optAction[1]->click();
            w->fplQty->SetValue(5);
            w->cmdSave->click();
            w->fptPartCode->SetText("B'200");
            w->optAction[2]->click();
            w->fplQty->SetValue(1);
            w->cmdSave->click();
            w->cmdClose->click();
        });
        f->atbPTexplorer->Click("mnuPartsManual");
        QVERIFY2(moves.done(), qPrintable(moves.missed().join(',')));
        QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join('\n')));
        QCOMPARE(itemTexts(x).value(1).section('|', 2, 2), QString("15"));
        QCOMPARE(itemTexts(x).value(2).section('|', 2, 2), QString("10"));

        // With a line selected, Manual does nothing.
        f->tvwPM_NodeClick(nodeByText(x, "11-Leak"));
        f->atbPTexplorer->Click("mnuPartsManual");
        QCOMPARE(asked.size(), 1);
        QVERIFY(presenter->shown.isEmpty());
    }

    void firstPartAndRollUp_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("mode");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s S", qPrintable(e)) << e << "S";
            QTest::addRow("%s M", qPrintable(e)) << e << "M";
        }
    }
    void firstPartAndRollUp()
    {
        QFETCH(QString, engine);
        QFETCH(QString, mode);
        if (!partsdb::useEngine(engine))
            return;
        gsOptPartsMode = mode;
        int rolled = 0;
        frmStelmar::SetRollUpAll([&rolled](QWidget*) { ++rolled; });
        QPointer<frmStelmar> f = openStelmar();
        QVERIFY(f);
        QCOMPARE(f->atbPTexplorer->IsEnabled("mnuMultRollUp"), mode != "S");
        f->atbPTexplorer->Click("mnuMultRollUp");
        QCOMPARE(rolled, mode == "S" ? 0 : 1);
        // Nothing clicked yet: Manual acts on the first part.
        QStringList asked;
        frmStelmar::SetPartsManual([&asked](QWidget*, const QString& part) {
            asked << part;
            return QString();
        });
        f->atbPTexplorer->Click("mnuPartsManual");
        QCOMPARE(asked, QStringList{"12"});
    }

    void partLimit_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("parts");
        for (const QString& e : dbsupport::engines()) {
            QTest::addRow("%s 2500", qPrintable(e)) << e << 2500;
            QTest::addRow("%s 2501", qPrintable(e)) << e << 2501;
        }
    }
    void partLimit()
    {
        QFETCH(QString, engine);
        QFETCH(int, parts);
        if (!partsdb::useEngine(engine, false))
            return;
        partsdb::insertParts(parts);
        gsOptStelmarWR = "0";
        QPointer<frmStelmar> f = openStelmar();
        QVERIFY(f);
        Explorer* x = f->tvwPM;
        const QString notice = "Too many records to display at once.  You may click on individual parts in the tree.";
        if (parts == 2500) {
            QCOMPARE(x->ItemCount(), 2500);
            QVERIFY(!f->bTooManyParts);
        } else {
            QCOMPARE(x->ItemCount(), 0);
            QVERIFY(f->bTooManyParts);
            QCOMPARE(f->lblTitle(1)->text(), notice);
            // Single parts still list.
            f->tvwPM_NodeClick(nodeByText(x, "P00007"));
            QCOMPARE(itemTexts(x).value(0).section('|', 0, 1), QString("P00007|Part 00007"));
            f->atbPTexplorer->Click("mnuRefresh");
            QCOMPARE(f->lblTitle(1)->text(), notice);
            QCOMPARE(x->ItemCount(), 0);
        }
        QCOMPARE(x->NodeChildren(1).size(), parts);
    }

    void doubleClickOpensTheRequest_data() { dbsupport::engineColumn(); }
    void doubleClickOpensTheRequest()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        QPointer<frmStelmar> f = openStelmar();
        QVERIFY(f);
        Explorer* x = f->tvwPM;
        QStringList opened;
        DocumentOpeners::Set(DocumentOpeners::kWorkRequest,
                             [&opened](const DocumentOpeners::Request& r) { opened << r.sKey; });
        const qint32 line = nodeByText(x, "11-Leak");
        f->tvwPM_NodeClick(line);
        f->tvwPM_NodeDoubleClick(line);
        QCOMPARE(opened, QStringList{"11"});
        // A part node only expands or collapses.
        const qint32 part = nodeByText(x, "A-100");
        f->tvwPM_NodeClick(part);
        f->tvwPM_NodeDoubleClick(part);
        QCOMPARE(opened, QStringList{"11"});

        // With the request windows' own opener: the first double click opens the
        // request, the second brings that window forward instead of a second one.
        frmDocument::RegisterOpeners();
        auto requestWindows = [this] {
            int n = 0;
            for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
                n += sub->widget() && sub->widget()->windowTitle() == QLatin1String("Work Request 11");
            return n;
        };
        f->tvwPM_NodeClick(line);
        f->tvwPM_NodeDoubleClick(line);
        QTRY_COMPARE(requestWindows(), 1);
        f->SubWindow()->setFocus();
        main->mdiArea->setActiveSubWindow(f->SubWindow());
        f->tvwPM_NodeDoubleClick(line);
        QApplication::processEvents();
        QCOMPARE(requestWindows(), 1);
        QVERIFY(main->mdiArea->activeSubWindow() != f->SubWindow());
    }

    void splitterAndPlacementKept_data() { dbsupport::engineColumn(); }
    void splitterAndPlacementKept()
    {
        QFETCH(QString, engine);
        if (!partsdb::useEngine(engine))
            return;
        const QString key = gsRegKey + "\\Forms\\Stelmar";
        modRegfunctions::SetRegValue(key, "Splitter", "");
        {
            QPointer<frmStelmar> f = openStelmar();
            QVERIFY(f);
            QCOMPARE(f->tvwPM->SplitterPosition(), 2200);   // when nothing is stored
            f->SubWindow()->resize(700, 400);
            QApplication::processEvents();
            f->ArrangePanes(200);   // far left: the panes stop at 1500 twips
            QCOMPARE(f->tvwPM->SplitterPosition(), 1500);
            f->ArrangePanes(3100);
            QCOMPARE(f->tvwPM->SplitterPosition(), 3100);
            f->atbPTexplorer->Click("mnuIconsList");
            f->atbPTexplorer->Click("mnuExit");
            QTRY_VERIFY(f.isNull());
        }
        QCOMPARE(modRegfunctions::GetRegValue(key, "Splitter", "").toString(), QString("3100"));
        QVERIFY(!modRegfunctions::GetRegValue(key, "MainWidth", "").toString().isEmpty());
        QVERIFY(!main->atbMain->HasTool("Stelmar"));
        QPointer<frmStelmar> again = openStelmar();
        QVERIFY(again);
        QCOMPARE(again->tvwPM->SplitterPosition(), 3100);
        QCOMPARE(again->tvwPM->ListViewMode(), Explorer::View::Details);   // the view is not kept
        QCOMPARE(again->SubWindow()->size(), QSize(700, 400));
    }
};

QTEST_MAIN(tst_db_stelmar)
#include "tst_db_stelmar.moc"

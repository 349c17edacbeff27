// The rules every code field of a table follows, run on plain fields: what marks the
// window changed, the order of the steps around a lookup, Enter, and leaving
// a field while its lookup is up; the lists several windows share, and the
// floor and room choices that bring their building (and floor) along.
#include "core/ResourceKinds.h"
#include "core/modTavrin.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "widgets/InputFields.h"

#include <QStringList>
#include <QWidget>
#include <QtTest>

class tst_CodeFields : public QObject {
    Q_OBJECT

    QWidget window;
    bool inLookup = false;
    bool dirty = false;
    QStringList steps;

    CodeFieldDef logged(fpText* f)
    {
        CodeFieldDef d;
        d.field = f;
        d.lookup = [](CodeLookup& l) {
            l.title = "Select Building";
            l.table = "BL";
            l.key = "bl_id";
            l.desc = "bl_id;Building Code";
            l.desc2 = "name;Building Name";
            l.allowNew = [] { return true; };
            l.second = true;
            l.whereExt = [] { return QString(" site_id = 'O''HARE'"); };
        };
        d.afterChoice = [this] { steps << "choice"; };
        d.always = [this] { steps << QString("always inLookup=%1").arg(inLookup); };
        d.afterDialog = [this] { steps << QString("after inLookup=%1").arg(inLookup); };
        d.onEnter = [this] { steps << "enter"; };
        d.onLeave = [this] { steps << "leave"; };
        return d;
    }

private slots:
    void init()
    {
        inLookup = dirty = false;
        steps.clear();
    }
    void cleanup() { CodeFieldEditors::SetLookupShow({}); }

    void lookupOrder_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("chosen") << false << "HQ"
                                << QStringList{"choice", "always inLookup=1", "after inLookup=0"};
        // A cancelled lookup still runs its "always" steps, and the text stays.
        QTest::newRow("cancelled") << true << "OLD" << QStringList{"always inLookup=1", "after inLookup=0"};
    }
    void lookupOrder()
    {
        QFETCH(bool, cancel);
        fpText f(&window);
        f.SetText("OLD");
        CodeFieldEditors ed(inLookup, dirty, &window);
        const CodeFieldDef d = logged(&f);
        ed.Add(d);
        dirty = false;
        QStringList settings;
        CodeFieldEditors::SetLookupShow([&](frmLookup& dlg) {
            settings << dlg.windowTitle() << dlg.sMode << dlg.sTable << dlg.sKey << dlg.sDesc << dlg.sDesc2
                     << dlg.sWhereExt << QString::number(dlg.bEnabledNew) << QString::number(dlg.bEnable2nd)
                     << QString::number(dlg.bFMContactsFirst) << QString::number(inLookup);
            // A leave while the dialog is up is not acted on.
            emit f.LostFocus();
            dlg.bCancel = cancel;
            dlg.sReturn = "HQ";
        });
        emit f.LookupClick();
        QCOMPARE(settings, (QStringList{"Select Building", "2", "BL", "bl_id", "bl_id;Building Code",
                                        "name;Building Name", " site_id = 'O''HARE'", "1", "1", "0", "1"}));
        QTEST(f.Text(), "text");
        QTEST(steps, "expected");
        QVERIFY(!inLookup);
        QCOMPARE(dirty, !cancel);   // writing the choice is a change
    }

    // Each lookup is a new dialog: what one lookup typed or chose is gone at the next.
    void freshDialogEachTime()
    {
        fpText f(&window);
        CodeFieldEditors ed(inLookup, dirty, &window);
        ed.Add(logged(&f));
        QStringList seen;
        CodeFieldEditors::SetLookupShow([&](frmLookup& dlg) {
            seen << dlg.sWhere + "|" + dlg.sReturn;
            dlg.sWhere = "typed";
            dlg.sReturn = "A";
        });
        emit f.LookupClick();
        emit f.LookupClick();
        QCOMPARE(seen, (QStringList{"|", "|"}));
    }

    void enterAndLeave()
    {
        fpText f(&window), g(&window);
        CodeFieldEditors ed(inLookup, dirty, &window);
        ed.Add(logged(&f));
        CodeFieldDef always = logged(&g);
        always.leaveDuringLookup = true;
        always.beforeLeave = [this] { steps << "range"; };
        ed.Add(always);

        // Enter is consumed, even in an empty field, and runs whatever the lookup flag says.
        inLookup = true;
        int key = 13;
        emit f.KeyPress(key);
        QCOMPARE(key, 0);
        int other = 'a';
        emit f.KeyPress(other);
        QCOMPARE(other, int('a'));
        emit f.LostFocus();   // skipped while a lookup is up
        emit g.LostFocus();   // this field's leave runs all the same
        inLookup = false;
        emit f.LostFocus();
        QCOMPARE(steps, (QStringList{"enter", "range", "leave", "leave"}));
    }

    // The location, equipment and problem-type lists, and the codes of each
    // resource kind, are one each: every window that offers them shows the
    // same list.
    void sharedLists_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QStringList>("expected");   // title, mode, table, key, desc, desc2, where, bl, fl
        QTest::newRow("sites") << 0
                               << QStringList{"Select Site", "2", "SITE", "site_id", "site_id;Site Code",
                                              "name;Site Name", "", "", ""};
        QTest::newRow("buildings") << 1
                                   << QStringList{"Select Building", "2", "BL", "bl_id", "bl_id;Building Code",
                                                  "name;Building Name", "", "", ""};
        // A site's apostrophe stays inside the literal.
        QTest::newRow("buildings of a site") << 2
                                             << QStringList{"Select Building", "2", "BL", "bl_id",
                                                            "bl_id;Building Code", "name;Building Name",
                                                            " site_id = 'O''HARE'", "", ""};
        QTest::newRow("floors") << 3 << QStringList{"Select Floor", "F", "", "", "", "", "", "ADMIN", ""};
        QTest::newRow("rooms") << 4 << QStringList{"Select Room", "R", "", "", "", "", "", "ADMIN", "01"};
        QTest::newRow("equipment") << 5
                                   << QStringList{"Select Equipment", "2", "EQ", "eq_id", "eq_id;Equipment ID",
                                                  "eq_std;Equipment Standard", "(EQ.tvn_eq_maintdept = 'HVAC')",
                                                  "", ""};
        QTest::newRow("problem types") << 6
                                       << QStringList{"Problem Type", "2", "probtype", "prob_type",
                                                      "prob_type;Problem Type", "description;Description", "", "",
                                                      ""};
        QTest::newRow("tools") << 7
                               << QStringList{"Select Tool", "2", "TL", "tool_id", "tool_id;Tool Code",
                                              "tool_type;Description", "", "", ""};
        QTest::newRow("craftspersons of the labour lines")
            << 8 << QStringList{"Select Craftsperson", "2", "CF", "cf_id", "cf_id;Craftsperson Code", "name;Name", "",
                                "", ""};
        // Other costs have no code table: no list to choose from.
        QTest::newRow("other costs") << 9 << QStringList{"", "2", "", "", "", "", "", "", ""};
    }
    void sharedLists()
    {
        QFETCH(int, list);
        QFETCH(QStringList, expected);
        gsEqDeptFilter = "(EQ.tvn_eq_maintdept = 'HVAC')";
        const CodeLookup lists[] = {CodeLookup::Sites(),          CodeLookup::Buildings(),
                                    CodeLookup::Buildings("O'HARE"), CodeLookup::Floors("ADMIN"),
                                    CodeLookup::Rooms("ADMIN", "01"), CodeLookup::Equipment(),
                                    CodeLookup::ProblemTypes(),
                                    CodeLookup::ResourceCodes(ResourceKinds::Of(ResourceKinds::Id::Tool)),
                                    CodeLookup::ResourceCodes(ResourceKinds::Of(ResourceKinds::Id::Labor)),
                                    CodeLookup::ResourceCodes(ResourceKinds::Of(ResourceKinds::Id::Other))};
        frmLookup dlg(&window);
        lists[list].ApplyTo(dlg);
        gsEqDeptFilter.clear();
        QCOMPARE((QStringList{dlg.windowTitle(), dlg.sMode, dlg.sTable, dlg.sKey, dlg.sDesc, dlg.sDesc2,
                              dlg.sWhereExt, dlg.sBl, dlg.sFl}),
                 expected);
        // New is each window's own choice.
        QVERIFY(!dlg.bEnabledNew);
    }

    void floorAndRoomChoices()
    {
        fpText room(&window), floor(&window), building(&window);
        frmLookup dlg(&window);
        dlg.sReturn_bl = "ADMIN";
        dlg.sReturn_fl = "01";
        dlg.sReturn_rm = "101";
        CodeFieldEditors::FloorChoice(&floor, &building)(dlg);
        QCOMPARE((QStringList{room.Text(), floor.Text(), building.Text()}), (QStringList{"", "01", "ADMIN"}));
        building.SetText("LAB");
        CodeFieldEditors::RoomChoice(&room, &floor, &building)(dlg);
        QCOMPARE((QStringList{room.Text(), floor.Text(), building.Text()}), (QStringList{"101", "01", "ADMIN"}));
    }

    void changeMarksDirty()
    {
        fpText f(&window), quiet(&window);
        CodeFieldEditors ed(inLookup, dirty, &window);
        CodeFieldDef d;
        d.field = &f;
        ed.Add(d);
        CodeFieldDef q;
        q.field = &quiet;
        q.marksDirty = false;
        ed.Add(q);
        quiet.SetText("x");
        QVERIFY(!dirty);
        f.SetText("x");
        QVERIFY(dirty);
    }
};

QTEST_MAIN(tst_CodeFields)
#include "tst_widget_codefields.moc"

// The PM explorer's rules without a database: the node table (bounds, the
// child index, the two id checks), the layout clamps, the node commands by
// kind, the drag icons, what Paste does for a pair of kinds, the step index
// and its free numbers, and the statements as text on the plain engines and
// in their Oracle form.

#include "core/Dialect.h"
#include "pm/CorvikNodes.h"
#include "pm/CorvikRules.h"
#include "pm/CorvikSql.h"
#include "pm/StepIndex.h"

#include <QtTest>

namespace {

// The original key starts equal to the key, so a node built here counts as not renamed; a test
// that wants a rename changes one of the two afterwards. An empty flag stands for a row with
// nothing to save.
PmNode node(const QString& kind, const QString& key, const QString& parentKey = {}, const QString& flag = {})
{
    PmNode n;
    n.sKind = kind;
    n.sKey = n.sOrigKey = key;
    n.sParentKey = parentKey;
    n.sFlag = flag;
    return n;
}

// A table with procedure P1 (steps 1, 2 and a deleted 3), equipment E1 with
// two schedules, and procedure "e1" whose id differs from E1 only in case.
CorvikNodes sample()
{
    // A new table already holds its two root rows, so the first Append lands in row 3. Tests below
    // use these row numbers as literals, and stepIndexRebuild expects its own rows to follow from
    // 12, so a row inserted or added here shifts them.
    CorvikNodes t;
    t.Append(node("PM", "P1"));                 // 3
    t.Append(node("STEP", "1", "P1"));          // 4
    t.Append(node("STEP", "2", "P1"));          // 5
    // The step has the right parent key but a D flag, so it must stay out of both the child lists
    // and the step index.
    t.Append(node("STEP", "3", "P1", "DX"));    // 6
    t.Append(node("EQ", "E1", "E1"));           // 7
    t.Append(node("EPM", "P1", "E1"));          // 8
    t.Append(node("EPM", "P2", "E1"));          // 9
    // Row 10 against row 7 tells exact key matching from matching that ignores case: the child
    // index has to keep the two apart, while the procedure id check has to treat them as the same
    // id.
    t.Append(node("PM", "e1"));                 // 10
    t.Append(node("PM", "OLD", {}, "DX"));      // 11
    return t;
}

} // namespace

class tst_corvik : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this after each test function and each data row, even when a failed check left
    // the function early. The engine is a global setting, so without this a test that chose ORACLE
    // would change the SQL text expected by the ones after it.
    void cleanup() { SetDbEngine(QStringLiteral("SQLITE")); }

    void emptyTableHasRootsAndEmptySections()
    {
        CorvikNodes t;
        QCOMPARE(t.lNodeCount(), 2);
        QCOMPARE(t[1].sKind, QString("TOPMOSTPM"));
        QCOMPARE(t[2].sKind, QString("TOPMOSTEQ"));
        // A section whose last row lies before its first is empty: 3 to 2 holds no row, and the
        // first appended row would be 3.
        QCOMPARE(t.lProcFirst, 3);
        QCOMPARE(t.lProcLast, 2);
        QCOMPARE(t.lEqFirst, 3);
        QCOMPARE(t.lEqLast, 2);
        t.Append(node("PM", "X"));
        // Widening stretches the sections over the whole table, roots included: with one appended
        // row the procedures start at 1 and the equipment ends at 3.
        t.WidenSections();
        QCOMPARE(t.lProcFirst, 1);
        QCOMPARE(t.lEqLast, 3);
        // A stale row number reads an empty node instead of running off the table.
        QVERIFY(t[99].sKind.isEmpty());
    }

    void childrenInRowOrderWithoutDeletedOrSelf()
    {
        // Row 6 also has parent key P1, but its DX flag keeps it out, which leaves 4 and 5.
        CorvikNodes t = sample();
        QCOMPARE(t.Children(3), (QList<qint32>{4, 5}));
        // The equipment row's own parent key is its key: it is not its own child.
        QCOMPARE(t.Children(7), (QList<qint32>{8, 9}));
        // The two extra arguments bound the rows looked at. Row 9 belongs to E1 as well but lies
        // past 8, so only row 8 is left.
        QCOMPARE(t.Children(7, 1, 8), (QList<qint32>{8}));
        // Appended rows come last; a moved parent key moves the row in the index.
        const qint32 s = t.Append(node("STEP", "10", "P1"));
        QCOMPARE(t.Children(3), (QList<qint32>{4, 5, s}));
        // The children were read before this move, so an index that was built once and not kept up
        // to date would still list row 4 under P1. The parent key must be changed through
        // SetParentKey for the index to follow.
        t.SetParentKey(4, "e1");
        QCOMPARE(t.Children(3), (QList<qint32>{5, s}));
        QCOMPARE(t.Children(10), (QList<qint32>{4}));
        t.SetParentKey(4, "P1");
        // Back under P1, row 4 stands first again: the order is that of the rows, not the order in
        // which they were attached.
        QCOMPARE(t.Children(3), (QList<qint32>{4, 5, s}));
    }

    void idChecks_data()
    {
        QTest::addColumn<QString>("id");
        // This is the row left out of the comparison, so that a procedure under edit does not
        // clash with itself; -1 leaves out none.
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("procedureFree");
        QTest::addColumn<bool>("equipmentFree");
        QTest::newRow("taken by another procedure") << "P1" << -1 << false << true;
        // Row 8 is a schedule that carries the key P1 too. Leaving out row 3 alone is enough to
        // free the id, so schedule rows do not count as procedures.
        QTest::newRow("the procedure being edited") << "P1" << 3 << true << true;
        QTest::newRow("deleted procedures still count") << "OLD" << -1 << false << true;
        QTest::newRow("a stored lower-case id") << "E1" << -1 << false << false;
        // Leaving out row 10 removes the clash with the procedure "e1", but equipment E1 in row 7
        // still holds the id, so the two checks give different answers.
        QTest::newRow("lower-case id, its own row") << "E1" << 10 << true << false;
        QTest::newRow("free") << "P9" << -1 << true << true;
        QTest::newRow("a step key is no procedure") << "2" << -1 << true << true;
    }
    void idChecks()
    {
        QFETCH(QString, id);
        QFETCH(int, row);
        QFETCH(bool, procedureFree);
        QFETCH(bool, equipmentFree);
        const CorvikNodes t = sample();
        QCOMPARE(t.CheckProcedure(id, row), procedureFree);
        QCOMPARE(t.CheckEQProcedure(id, row), equipmentFree);
    }

    void splitterClamps_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("laid");
        QTest::addColumn<int>("bar");
        QTest::newRow("stored 200 is raised") << 200 << 8160 << 1500 << 500;
        // The two clamps have different margins. The laid-out position stays 1500 from either
        // side, here 4000 - 1500 = 2500, while the bar may travel to within 500 of a side, so 3000
        // is still a valid place for it.
        QTest::newRow("too far right in 4000") << 3000 << 4000 << 2500 << 3000;
        QTest::newRow("bar stops 500 from the right") << 3900 << 4000 << 2500 << 3500;
        QTest::newRow("inside") << 2200 << 8160 << 2200 << 2200;
    }
    void splitterClamps()
    {
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(int, laid);
        QFETCH(int, bar);
        QCOMPARE(CorvikRules::ClampSplitter(x, width), laid);
        QCOMPARE(CorvikRules::DragBarPosition(x, width), bar);
    }

    void menuStates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QChar>("source");
        QTest::addColumn<int>("clipboard");
        // new, new step shown, edit, delete, resources, copy, cut, paste ("-" unchanged, "x" the kind is unknown)
        QTest::addColumn<QString>("states");
        // Read in the order given above, this says new, new step, edit and delete are on and
        // resources off; copy and cut are on, and paste is left as it was because the clipboard is
        // 0.
        QTest::newRow("PM") << "PM" << QChar('T') << 0 << "11110 11-";
        QTest::newRow("EPM, clipboard") << "EPM" << QChar('T') << 4 << "10110 111";
        QTest::newRow("STEP") << "STEP" << QChar('L') << 0 << "11111 11-";
        // The same root gives different commands by source. Clicked in the tree it is the root
        // itself that is meant, which can only be added to; from the list, or with nothing
        // clicked, edit and delete are on as well.
        QTest::newRow("procedure root from the tree") << "TOPMOSTPM" << QChar('T') << 4 << "10000 000";
        QTest::newRow("procedure root, list clicked") << "TOPMOSTPM" << QChar('L') << 0 << "10110 11-";
        QTest::newRow("procedure root, nothing clicked") << "TOPMOSTPM" << QChar(' ') << 0 << "10110 11-";
        QTest::newRow("EQ") << "EQ" << QChar('T') << 0 << "10000 11-";
        // With something on the clipboard the equipment root allows paste and the procedure root
        // does not, so the two roots cannot share one case.
        QTest::newRow("equipment root from the tree") << "TOPMOSTEQ" << QChar('T') << 4 << "00000 101";
        QTest::newRow("equipment root, list") << "TOPMOSTEQ" << QChar('L') << 0 << "10110 10-";
        // An unknown kind leaves the five node commands undecided, yet copy and cut are still set.
        QTest::newRow("another kind") << "" << QChar('T') << 0 << "xxxxx 11-";
    }
    void menuStates()
    {
        QFETCH(QString, kind);
        QFETCH(QChar, source);
        QFETCH(int, clipboard);
        QFETCH(QString, states);
        const CorvikRules::MenuState s = CorvikRules::MenuStateFor(kind, source, clipboard);
        auto bit = [](bool b) { return b ? QChar('1') : QChar('0'); };
        // When the kind is not known the five node states carry no meaning, so they are replaced
        // by x and not compared. Putting everything in one string makes a failure print all the
        // states side by side.
        QString got = s.known ? QString() + bit(s.newOn) + bit(s.newStepShown) + bit(s.editOn) + bit(s.deleteOn)
                                    + bit(s.resourcesOn)
                              : QStringLiteral("xxxxx");
        got += QChar(' ') + QString(bit(s.copyOn)) + bit(s.cutOn) + (s.pasteTouched ? bit(s.pasteOn) : QChar('-'));
        QCOMPARE(got, states);
    }

    void dragIcons_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("icon");
        QTest::newRow("equipment on a procedure") << "EQ" << "PM" << "Drag_EQ";
        QTest::newRow("procedure on equipment") << "PM" << "EQ" << "Drag_EQ";
        QTest::newRow("step on a procedure") << "STEP" << "PM" << "Drag_Step";
        QTest::newRow("step on a step") << "STEP" << "STEP" << "Drag_Step";
        QTest::newRow("procedure on a procedure") << "PM" << "PM" << "Drag_No";
        QTest::newRow("equipment on a schedule") << "EQ" << "EPM" << "Drag_No";
        QTest::newRow("step on no node") << "STEP" << "" << "Drag_No";
        // The empty name means that the icon is to stay as it is, which differs from Drag_No, the
        // icon that shows a refused drop.
        QTest::newRow("other kind unchanged") << "EPM" << "PM" << "";
    }
    void dragIcons()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QString, icon);
        QCOMPARE(CorvikRules::DragIconOverTree(dragged, target), icon);
        // Over the list only the dragged kind matters, so this expectation needs no column of its
        // own. A schedule, which leaves the icon alone over the tree, gets Drag_No here.
        QCOMPARE(CorvikRules::DragIconOverList(dragged), QString(dragged == "STEP" ? "Drag_StepStep" : "Drag_No"));
    }

    void listKeys()
    {
        QCOMPARE(CorvikRules::ListKey("EQ", 12), QString("EQ 12"));
        // Steps share the PM prefix with procedures, so the prefix does not tell the kind; the row
        // number after the blank is what leads back to the node.
        QCOMPARE(CorvikRules::ListKey("STEP", 7), QString("PM 7"));
        QCOMPARE(CorvikRules::RowOfListKey("PM 7"), 7);
        // An empty key gives 0, which cannot be mistaken for a node because the rows start at 1.
        QCOMPARE(CorvikRules::RowOfListKey(""), 0);
    }

    void savePassStatements_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("newFlag");
        QTest::addColumn<QStringList>("statements");
        // The new id goes into the set list and %1 into the condition. A rename has to look for
        // the stored id, so A is sought and B written. The doubled blanks are part of the expected
        // text, since the comparison is exact.
        const QString upd = "update PMP set  description = 'Say ''hi''',  tr_id = null,  units = 'EA',  units_hour = "
                            "1.5,  ac_id = null,  pmp_type = 'HK',  pmp_id = 'B'  where pmp_id = '%1' ";
        QTest::newRow("D PM") << "D" << "PM" << "DX" << QStringList{"delete from PMP where pmp_id = 'B'"};
        // The three resource tables are emptied before the step row itself, because their rows
        // point at the step by procedure and number; the other order would leave them without
        // their step or break a key between the tables.
        QTest::newRow("D STEP, resources first")
            << "D" << "STEP" << "DX"
            << QStringList{"delete from PMPSTR where pmp_id = 'O''K' and pmps_id = 5",
                           "delete from PMPSPT where pmp_id = 'O''K' and pmps_id = 5",
                           "delete from PMPSTT where pmp_id = 'O''K' and pmps_id = 5",
                           "delete from PMPS where pmp_id = 'O''K' and pmps_id = 5"};
        QTest::newRow("D EPM") << "D" << "EPM" << "DX" << QStringList{"delete from PMS where pms_id = 42"};
        QTest::newRow("U PM renamed A to B") << "U" << "PM" << "UX" << QStringList{upd.arg("A")};
        // Without the resource updates the step's trades, tool types and parts stayed on number 4.
        QTest::newRow("U STEP renumbered, its resources with it")
            << "U" << "STEP" << "UX"
            << QStringList{"update PMPS set  pmps_id = 5,  instructions = 'Say ''hi''' where pmps_id = 4 and pmp_id "
                           "= 'O''K' ",
                           "update PMPSTR set pmps_id = 5 where pmp_id = 'O''K' and pmps_id = 4",
                           "update PMPSPT set pmps_id = 5 where pmp_id = 'O''K' and pmps_id = 4",
                           "update PMPSTT set pmps_id = 5 where pmp_id = 'O''K' and pmps_id = 4"};
        // The insert writes the id alone and the update fills in the other fields. That is why the
        // condition names B here and not the original A: the row was stored under B a moment
        // before.
        QTest::newRow("I PM") << "I" << "PM" << "IX"
                              << QStringList{"insert into PMP (pmp_id) values ('B')", upd.arg("B")};
        QTest::newRow("I STEP") << "I" << "STEP" << "IX"
                                << QStringList{"insert into PMPS (instructions, pmps_id, pmp_id) values ( 'Say ''hi''', "
                                               "5, 'O''K')"};
        QTest::newRow("U EPM is left alone") << "U" << "EPM" << "" << QStringList{};
        QTest::newRow("U EQ is left alone") << "U" << "EQ" << "" << QStringList{};
        QTest::newRow("written rows are left alone") << "UX" << "PM" << "" << QStringList{};
        QTest::newRow("lower-case flags are not flags") << "u" << "PM" << "" << QStringList{};
    }
    void savePassStatements()
    {
        QFETCH(QString, flag);
        QFETCH(QString, kind);
        QFETCH(QString, newFlag);
        QFETCH(QStringList, statements);
        PmNode n;
        n.sFlag = flag;
        n.sKind = kind;
        n.sDesc = "Say 'hi'";
        n.sUnits = "EA";
        // 1.5 is exact in binary, so the float prints as 1.5 in the statement without stray
        // digits.
        n.fUnitsHour = 1.5f;
        n.sPmpType = "HK";
        n.lPmsID = 42;
        // The key and the original key differ in both branches, so a statement that uses the wrong
        // one shows up in the text. A step needs numeric keys, and the quote in O'K must come out
        // doubled.
        if (kind == "STEP") {
            n.sKey = "5";
            n.sOrigKey = "4";
            n.sParentKey = "O'K";
        } else {
            n.sKey = "B";
            n.sOrigKey = "A";
        }
        const CorvikSql::SaveStep s = CorvikSql::SaveStatements(n);
        // A node with nothing to write must report so through acts as well as through the empty
        // list.
        QCOMPARE(s.acts, !statements.isEmpty());
        QCOMPARE(s.newFlag, newFlag);
        QCOMPARE(s.statements, statements);
    }

    // A step whose number stays writes only its own row, and so does a
    // renumbered one where the engine's keys carry the resources along.
    void stepUpdateWithoutResourceMoves()
    {
        // The helper sets the original key to 4 too, so the first check sees an unchanged number.
        // Changing only the key to 5 then adds one update for each of the three resource tables: 1
        // + 3 = 4.
        PmNode n = node("STEP", "4", "P");
        n.sFlag = "U";
        n.sDesc = "x";
        QCOMPARE(CorvikSql::SaveStatements(n).statements.size(), 1);
        n.sKey = "5";
        QCOMPARE(CorvikSql::SaveStatements(n).statements.size(), 4);
        SetDbEngine("ORACLE");
        QCOMPARE(CorvikSql::SaveStatements(n).statements.size(), 1);
    }

    void stepResourceDeletes()
    {
        QCOMPARE(CorvikSql::StepResourceDeletes("O'K", "7"),
                 (QStringList{"delete from PMPSTR where pmp_id = 'O''K' and pmps_id = 7",
                              "delete from PMPSPT where pmp_id = 'O''K' and pmps_id = 7",
                              "delete from PMPSTT where pmp_id = 'O''K' and pmps_id = 7"}));
        // A key that is no step number never reaches the statements.
        QVERIFY(CorvikSql::StepResourceDeletes("P", "1 or 1=1").isEmpty());
        // Numbers stand bare on the plain engines and in quotes in the Oracle form.
        SetDbEngine("ORACLE");
        QCOMPARE(CorvikSql::StepResourceDeletes("P", "7").first(),
                 QString("delete from PMPSTR where pmp_id = 'P' and pmps_id = '7'"));
    }

    void pasteActions_data()
    {
        using A = CorvikRules::PasteAction;
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("clipboardFlag");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("currentFlag");
        QTest::addColumn<int>("action");
        QTest::newRow("procedure onto equipment") << "PM" << "" << "EQ" << "" << int(A::ScheduleOfCopiedProcedure);
        // The flags IX and UX belong to rows that were saved and are still there, so they do not
        // prevent a paste; the refused rows at the end show that D and DX do.
        QTest::newRow("step onto a procedure") << "STEP" << "IX" << "PM" << "UX" << int(A::CopyOfStep);
        QTest::newRow("equipment onto a procedure") << "EQ" << "" << "PM" << "" << int(A::ScheduleForCopiedEquipment);
        QTest::newRow("procedure onto a procedure") << "PM" << "" << "PM" << "" << int(A::None);
        QTest::newRow("equipment onto equipment") << "EQ" << "" << "EQ" << "" << int(A::None);
        QTest::newRow("step onto a step") << "STEP" << "" << "STEP" << "" << int(A::None);
        QTest::newRow("schedule onto equipment") << "EPM" << "" << "EQ" << "" << int(A::None);
        QTest::newRow("nothing copied") << "" << "" << "PM" << "" << int(A::None);
        // Without the flag test a procedure cut (or deleted after Copy) got a schedule.
        QTest::newRow("deleted procedure onto equipment") << "PM" << "DX" << "EQ" << "" << int(A::None);
        QTest::newRow("deleted step onto a procedure") << "STEP" << "D" << "PM" << "" << int(A::None);
        QTest::newRow("step onto a deleted procedure") << "STEP" << "" << "PM" << "DX" << int(A::None);
    }
    void pasteActions()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, clipboardFlag);
        QFETCH(QString, current);
        QFETCH(QString, currentFlag);
        QFETCH(int, action);
        QCOMPARE(int(CorvikRules::PasteActionFor(clipboard, clipboardFlag, current, currentFlag)), action);
    }

    void stepIndexRebuild()
    {
        // The step index lives in globals, so it is cleared first to make the result independent
        // of the tests that ran before.
        StepIndex::ResetGlobals();
        CorvikNodes t = sample();
        const qint32 added = t.Append(node("STEP", "7", "P1", "I"));   // 12, created since loading
        t.Append(node("STEP", "9", "e1"));                             // 13, another procedure's
        // Of the five step rows, 4, 5 and 12 qualify: row 6 is deleted and row 13 belongs to e1.
        StepIndex::Reset(t, 3);
        QCOMPARE(giStepIndex, 3);   // the deleted step 3 is left out
        const QList<QPair<qint32, qint16>> rows = {{4, 1}, {5, 2}, {added, 7}};
        // The entries are counted from 1 and slot 0 is unused, while the expected list starts at
        // 0, hence k - 1. For the same reason three steps give an array of size 4.
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(gaStepIndex[k].lNodeRow, rows[k - 1].first);
            QCOMPARE(gaStepIndex[k].iStep, rows[k - 1].second);
            QCOMPARE(gaStepIndex[k].lProcRow, 3);
            QCOMPARE(gaStepIndex[k].sKind, QString("STEP"));
        }
        QCOMPARE(StepIndex::Desc(t, gaStepIndex[1]), t[4].sDesc);
        QVERIFY(StepIndex::Desc(t, StepIndexEntry{99, 1, 3, "STEP"}).isEmpty());
        // A step row as the procedure finds nothing: the count is 0, the entries stay.
        StepIndex::Reset(t, 4);
        // The count, not the array size, says how many entries are valid. The entry for step 1 is
        // still in the array at this point, but Find must not return it, so code that reads the
        // array has to stop at giStepIndex.
        QCOMPARE(giStepIndex, 0);
        QCOMPARE(gaStepIndex.size(), 4);
        QVERIFY(!StepIndex::Find(1));
        // A smaller procedure leaves no entries beyond its own.
        StepIndex::Reset(t, 10);
        QCOMPARE(giStepIndex, 1);
        QCOMPARE(gaStepIndex.size(), 2);
    }

    void nextFreeStep_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("expected");
        const int up = StepIndex::kUp, down = 4;
        QList<int> all;
        for (int i = 0; i <= StepIndex::kMaxStep; ++i)
            all << i;
        // Init is the upward search from 1; a spin searches from the number the control moved to.
        QTest::newRow("no steps: Init proposes 1") << QList<int>{} << up << 1 << 1;
        // Number 0 is free in this case as well, but the search starts at 1 and goes upward, so it
        // passes 1 and 2 and stops at 3.
        QTest::newRow("1, 2, 4: Init proposes 3") << QList<int>{1, 2, 4} << up << 1 << 3;
        QTest::newRow("1, 2, 4: up from 3 skips 4") << QList<int>{1, 2, 4} << up << 4 << 5;
        QTest::newRow("1, 2, 4: down from 3 reaches 0") << QList<int>{1, 2, 4} << down << 2 << 0;
        // Going down, 2, 1 and 0 are taken and the search goes on at 999, not at kMaxStep. The
        // upward search does run to kMaxStep before it starts again at 0.
        QTest::newRow("0, 1, 2: down from 3 wraps to 999") << QList<int>{0, 1, 2} << down << 2 << 999;
        QTest::newRow("0, 1, 2, 999: below 999") << QList<int>{0, 1, 2, 999} << down << 2 << 998;
        QTest::newRow("up past the largest goes on at 0") << QList<int>{StepIndex::kMaxStep} << up
                                                          << StepIndex::kMaxStep << 0;
        QTest::newRow("all used, upward: the number stays") << all << up << 5 << 5;
        // The downward search covers only 0 to 999, so it gives up once these are used, whatever
        // is free above them.
        QTest::newRow("0 to 999 used, downward: the number stays") << all.mid(0, 1000) << down << 5 << 5;
    }
    void nextFreeStep()
    {
        QFETCH(QList<int>, steps);
        QFETCH(int, button);
        QFETCH(int, from);
        QFETCH(int, expected);
        CorvikNodes t;
        const qint32 p = t.Append(node("PM", "P"));
        for (int n : steps)
            t.Append(node("STEP", QString::number(n), "P"));
        StepIndex::Reset(t, p);
        qint32 number = from;
        // NextFree returns the number found and also writes it back through its argument, so both
        // are checked. When nothing is free both keep the starting value.
        QCOMPARE(StepIndex::NextFree(button, number), expected);
        QCOMPARE(number, expected);
        // LowestFree has to agree with an upward search from 1, so the data rows of that form
        // check it too.
        if (button == StepIndex::kUp && from == 1)
            QCOMPARE(StepIndex::LowestFree(), expected);
    }

    void stepFieldValues()
    {
        // An empty field counts as 0 (refused as step zero); the field holds at most 32767.
        QCOMPARE(StepIndex::ValueOf(""), 0);
        QCOMPARE(StepIndex::ValueOf("007"), 7);
        QCOMPARE(StepIndex::ValueOf("99999"), 32767);
        // Text that is not wholly a number counts as 0; the leading 1 is not picked out of it.
        QCOMPARE(StepIndex::ValueOf("1; drop"), 0);
    }

    void newProcedureWithoutIdIsPassedOver()
    {
        PmNode n = node("PM", "");
        n.sFlag = "I";
        QVERIFY(!CorvikSql::SaveStatements(n).acts);
        // A step key that is not a number is never pasted into the statement.
        PmNode s = node("STEP", "1; drop table PMP", "P");
        s.sFlag = "I";
        QVERIFY(!CorvikSql::SaveStatements(s).acts);
    }

    void scheduleUpdate_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("sql");
        QTest::newRow("every field, plain")
            << "SQLITE" << true
            << "update PMS set  hours_calc = 2.5,  hours_est = 3,  interval_1 = 7,  interval_2 = 1,  interval_3 = 2,  "
               "interval_4 = 3,  pm_group = 'G''1',  total_unit = 12.25,  units = 'ea',  interval_freq = 2,  "
               "interval_type = 'ww',  date_first_todo = '2024-01-31',  date_last_completed = null,  "
               "date_next_alt_todo = null,  date_next_todo = '2024-02-07',  fixed = 1,  priority = 5,  comments = "
               "'it''s'  where pms_id = 17";
        // Empty fields are treated in three ways. The hours and intervals are left out, so the
        // record keeps what it had; group, total units, units and the unset dates become null; the
        // interval type and comments become empty text and the priority 0.
        QTest::newRow("empty fields, plain")
            << "SQLITE" << false
            << "update PMS set  pm_group = null,  total_unit = null,  units = null,  interval_type = '',  "
               "date_first_todo = '2024-01-31',  date_last_completed = null,  date_next_alt_todo = null,  "
               "date_next_todo = null,  fixed = 0,  priority = 0,  comments = ''  where pms_id = 17";
        // The Oracle form differs in its dates, which go through TO_DATE, in the upper-case NULL
        // for an unset date, and in the quoted numbers.
        QTest::newRow("empty fields, Oracle")
            << "ORACLE" << false
            << "update PMS set  pm_group = null,  total_unit = null,  units = null,  interval_type = '',  "
               "date_first_todo = TO_DATE('2024-01-31', 'YYYY-MM-DD'),  date_last_completed = NULL,  "
               "date_next_alt_todo = NULL,  date_next_todo = NULL,  fixed = '0',  priority = '0',  comments = ''  "
               "where pms_id = '17'";
    }
    void scheduleUpdate()
    {
        QFETCH(QString, engine);
        QFETCH(bool, filled);
        QFETCH(QString, sql);
        SetDbEngine(engine);
        CorvikSql::ScheduleFields f;
        f.first = QDate(2024, 1, 31);
        f.fixed = false;
        f.intervalType = "Fortnights";   // not in the list: the empty code
        if (filled) {
            f.hoursCalc = "2.5";
            f.hoursEst = "3";
            f.freq[0] = "7";
            f.freq[1] = "1";
            // The leading blank must be gone from the statement, which expects interval_3 = 2.
            f.freq[2] = " 2";
            f.freq[3] = "3";
            f.group = "G'1";
            f.totalUnits = "12.25";
            f.unitsDesc = "ea";
            f.intervalFreq = "2";
            f.intervalType = "Weeks";
            f.calc = QDate(2024, 2, 7);
            f.fixed = true;
            f.priority = "5";
            f.comments = "it's";
        }
        QCOMPARE(CorvikSql::ScheduleUpdate(f, 17), sql);
    }

    void scheduleNumbers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("hours with a point") << "hoursCalc" << "1.25" << "";
        QTest::newRow("hours with a comma") << "hoursCalc" << "1,25" << "Hours (calc)";
        // On the plain engines these fields go into the update without quotes, so this text would
        // become a second assignment. The check has to pass before ScheduleUpdate builds its
        // statement from them.
        QTest::newRow("SQL in a frequency") << "freq2" << "1, priority = 9" << "Frequency 2";
        QTest::newRow("frequency not whole") << "freq1" << "1.5" << "Frequency 1";
        QTest::newRow("total units words") << "totalUnits" << "ten" << "Total Units";
        QTest::newRow("priority") << "priority" << "5a" << "Priority";
        // Empty has to pass, because ScheduleUpdate has its own treatment for empty fields.
        QTest::newRow("empty is allowed") << "freq4" << "" << "";
    }
    void scheduleNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        // The fields not under test stay at their defaults, which pass the check, so a reported
        // label can only come from the one field set below.
        CorvikSql::ScheduleFields f;
        if (field == "hoursCalc") f.hoursCalc = text;
        if (field == "freq1") f.freq[0] = text;
        if (field == "freq2") f.freq[1] = text;
        if (field == "freq4") f.freq[3] = text;
        if (field == "totalUnits") f.totalUnits = text;
        if (field == "priority") f.priority = text;
        QCOMPARE(CorvikSql::ScheduleNumberProblem(f), problem);
    }

    void intervalCodes()
    {
        QCOMPARE(CorvikSql::IntervalText("ww"), QString("Weeks"));
        // Codes and texts are both matched by exact case; an unknown one gives an empty string,
        // which is how "Fortnights" ends up as an empty interval type in scheduleUpdate.
        QCOMPARE(CorvikSql::IntervalText("WW"), QString());
        QCOMPARE(CorvikSql::IntervalCode("meter"), QString("e"));
        QCOMPARE(CorvikSql::IntervalCode("Meter"), QString());
        QCOMPARE(CorvikSql::IntervalTexts().size(), 9);
    }

    void swapRenumbersThroughFreeNumbers()
    {
        // Step 5 dropped on step 2: 2 -> t1, 5 -> t2, t1 -> 5, t2 -> 2, each with its resources.
        const QStringList s = CorvikSql::SwapStatements("P'1", 2, 5, 9999, 9997, true);
        // Four moves with four tables each make 16 statements, so the moves begin at 0, 4, 8 and
        // 12. Changing 2 straight to 5 would meet the existing step 5, which is why both steps are
        // parked on unused numbers first.
        QCOMPARE(s.size(), 16);
        QCOMPARE(s[0], QString("update PMPS set pmps_id = 9999 where pmp_id = 'P''1' and pmps_id = 2"));
        QCOMPARE(s[1], QString("update PMPSTR set pmps_id = 9999 where pmp_id = 'P''1' and pmps_id = 2"));
        QCOMPARE(s[4], QString("update PMPS set pmps_id = 9997 where pmp_id = 'P''1' and pmps_id = 5"));
        QCOMPARE(s[8], QString("update PMPS set pmps_id = 5 where pmp_id = 'P''1' and pmps_id = 9999"));
        QCOMPARE(s[15], QString("update PMPSTT set pmps_id = 2 where pmp_id = 'P''1' and pmps_id = 9997"));
        // Without the resource tables only the four updates of PMPS remain.
        QCOMPARE(CorvikSql::SwapStatements("P", 2, 5, 9999, 9998, false).size(), 4);
        // A procedure that uses 9999 and 9998 gets other numbers.
        QCOMPARE(CorvikSql::FreeStepNumbers({1, 9999, 9998}), (QPair<qint32, qint32>(9997, 9996)));
        // The search counts down from 9999 and takes the first two unused numbers, so with no
        // steps these are 9999 and 9998.
        QCOMPARE(CorvikSql::FreeStepNumbers({}), (QPair<qint32, qint32>(9999, 9998)));
    }

    void detachAndReattach()
    {
        SetDbEngine("ORACLE");
        QVERIFY(CorvikSql::DetachesResources());
        QCOMPARE(CorvikSql::DetachStatements("P").first(), QString("delete from PMPSPT where pmp_id = 'P'"));
        // The detach deletes name only the procedure and so clear its resources at once; what is
        // to be put back must have been read into such a list before they run. An entry of unknown
        // kind is dropped, so four entries give three inserts.
        const QList<CorvikSql::HeldStepResource> held = {
            {"PT", 3, "BELT-A", 2}, {"TR", 3, "HVAC", 1.5}, {"TT", 4, "LIFT", 0.25}, {"XX", 4, "?", 1}};
        QCOMPARE(CorvikSql::ReattachStatements("P", held),
                 (QStringList{"insert into PMPSPT (PMP_ID, PMPS_ID, PART_ID, QTY_REQUIRED) values ('P', '3', 'BELT-A', '2')",
                              "insert into PMPSTR (PMP_ID, PMPS_ID, TR_ID, HOURS_REQ) values ('P', '3', 'HVAC', '1.5')",
                              "insert into PMPSTT (PMP_ID, PMPS_ID, TOOL_TYPE, HOURS_REQ) values ('P', '4', 'LIFT', '0.25')"}));
        SetDbEngine("MSSQL");
        QVERIFY(CorvikSql::DetachesResources());
        SetDbEngine("PGSQL");
        QVERIFY(!CorvikSql::DetachesResources());
    }

    void cascade_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("in");
        QTest::newRow("plain") << "SQLITE" << "7,9,7,9";
        QTest::newRow("Oracle") << "ORACLE" << "'7','9','7','9'";
    }
    void cascade()
    {
        QFETCH(QString, engine);
        QFETCH(QString, in);
        SetDbEngine(engine);
        const QString list = CorvikSql::IdList({7, 9, 7, 9});
        // IdList keeps duplicates and writes the ids bare for every engine. The quotes of the
        // Oracle form are added later, in CascadeStatements.
        QCOMPARE(list, QString("7,9,7,9"));
        const QStringList s = CorvikSql::CascadeStatements(list, "P", true);
        QCOMPARE(s.size(), 9);
        // WR rows are kept and only lose their links, and this comes before the schedules they
        // refer to are deleted. The details in PMSD go before PMS, and the procedure's own row
        // goes last.
        QCOMPARE(s[0], "update WR set pms_id = null, pmp_id = null where pms_id in (" + in + ")");
        QCOMPARE(s[1], "delete from PMSD where pms_id in (" + in + ")");
        QCOMPARE(s[2], "delete from PMS where pms_id in (" + in + ")");
        QCOMPARE(s[3], QString("delete from PMPSPT where pmp_id = 'P'"));
        QCOMPARE(s[8], QString("delete from PMP where pmp_id = 'P'"));
        // Without schedules only the six deletes; a schedule alone only its three.
        QCOMPARE(CorvikSql::CascadeStatements(QString(), "P", true).size(), 6);
        // With the last argument false the procedure id is not used, so the "0" given here leads
        // to no delete.
        QCOMPARE(CorvikSql::CascadeStatements("7", "0", false).size(), 3);
    }

    void equipmentQuery()
    {
        const QString plain = CorvikSql::EquipmentQuery("use1", QString());
        QVERIFY(plain.contains(" Where EQ.tvn_eq_pm = 1 ORDER BY EQ.eq_id, PMS.pms_id DESC"));
        QVERIFY(plain.contains("EQ.use1 AS eq_use"));
        // The outer brackets matter: AND binds more tightly than or, so without them equipment not
        // meant for PM would come through the later alternatives.
        const QString filter = "((EQ.tvn_eq_maintdept = '') or (EQ.tvn_eq_maintdept is null) or (EQ.tvn_eq_maintdept = 'HVAC'))";
        QVERIFY(CorvikSql::EquipmentQuery("use1", filter).contains(" Where EQ.tvn_eq_pm = 1 AND " + filter + " ORDER BY"));
        // Without a use column the query still reads, with an empty use.
        QVERIFY(CorvikSql::EquipmentQuery(QString(), QString()).contains("NULL AS eq_use"));
        // With no use column the value "x" is dropped along with it, so columns and values stay
        // equal in number. The 1 in tvn_eq_pm is what makes EquipmentQuery find the new record.
        QCOMPARE(CorvikSql::EquipmentInsert("E'1", QString(), "", "x"),
                 QString("insert into EQ (eq_id, tvn_eq_pm, tvn_eq_maintdept) values ('E''1', 1, '')"));
        QCOMPARE(CorvikSql::EquipmentInsert("E1", "use1", "HVAC", "Main's"),
                 QString("insert into EQ (eq_id, tvn_eq_pm, tvn_eq_maintdept, use1) values ('E1', 1, 'HVAC', 'Main''s')"));
    }
};

// The guiless main creates no GUI application, so the program runs without a display. The moc file
// has to be included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(tst_corvik)
#include "tst_corvik.moc"

// The working copy of the work views: the numbering of assign, release, Up
// and Down, the one default, the group delete, and the column texts of the
// field chooser.

#include "core/modTavrinSchema.h"
#include "search/WorkViewEdit.h"
#include "search/frmWorkViewSelect.h"

#include <QtTest>

namespace {

// Group 10 holds the views "A" to "D" numbered 1 to 4; "free" is available
// with a number 5 kept from a deleted group; "other" is in group 20.
void seed()
{
    // The reset has to leave the blank entry at position 0, because the rows are appended behind
    // it and the count below is the size less one.
    modWorkViewEdit::ResetEditGlobals();
    auto add = [](const char* type, qint32 id, qint32 parent, const char* name, qint16 sort, qint16 def = 0) {
        WorkViewEntry e;
        e.wv_type = QString::fromLatin1(type);
        e.wv_id = id;
        e.parent = parent;
        e.name = QString::fromLatin1(name);
        e.sort_order = sort;
        e.wv_default = def;
        gaWorkViewEdit.append(e);
    };
    add("PIC", 0, 0, "clock.png", 0);
    add("GP", 10, 0, "WorkViews", 0);
    add("GP", 20, 0, "Mine", 0);
    add("WV", 101, 10, "A", 1);
    // "B" is the one default view, which clearDefaultsMarksTheOldDefault() depends on.
    add("WV", 102, 10, "B", 2, 1);
    add("WV", 103, 10, "C", 3);
    add("WV", 104, 10, "D", 4);
    add("WV", 105, 0, "free", 5);
    add("WV", 106, 20, "other", 1);
    // Nine entries behind the blank one give a count of 9; "WorkViews" is at position 2 and "A" at
    // 4.
    giWorkViewEditCount = qint16(gaWorkViewEdit.size() - 1);
}

// Gives the position of the first entry with this name, of whatever type, or 0 if there is none.
qint16 pos(const char* name)
{
    for (qint16 i = 1; i <= giWorkViewEditCount; ++i)
        if (gaWorkViewEdit.at(i).name == QLatin1String(name))
            return i;
    return 0;
}

// An unknown name gives the blank entry at position 0 and no error, so a misspelt name can make a
// check pass or fail for the wrong reason. The reference lasts only until the list grows.
const WorkViewEntry& view(const char* name) { return gaWorkViewEdit.at(pos(name)); }

// "name:parent:sort:changed" of every view, in working-copy order.
QString state()
{
    QStringList out;
    for (qint16 i = 1; i <= giWorkViewEditCount; ++i) {
        const WorkViewEntry& e = gaWorkViewEdit.at(i);
        // Icons and groups are left out, and so is a deleted entry, whose type is empty.
        if (e.wv_type == QLatin1String("WV"))
            out << QStringLiteral("%1:%2:%3:%4").arg(e.name).arg(e.parent).arg(e.sort_order).arg(e.bChanged ? 1 : 0);
    }
    return out.join(QLatin1Char(' '));
}

FieldDef field(const char* table, const char* name, const char* heading)
{
    FieldDef f;
    f.table = QString::fromLatin1(table);
    f.field = QString::fromLatin1(name);
    f.heading = QString::fromLatin1(heading);
    return f;
}

// The wo field stands between the wr fields, so an index into this list differs from a field's
// place within its table.
QList<FieldDef> dictionary()
{
    return {field("wr", "wr_id", "WR Code"), field("wr", "status", "Status"), field("wo", "wo_id", "WO Code"),
            field("wr", "description", "Description")};
}

} // namespace

class TestWorkViewEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each data row as well, so every operation starts from the same
    // seed.
    void init() { seed(); }

    void operations_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("after");
        // "free" brings its own number 5, which is above D's 4, so it gets 6 and not 5.
        QTest::newRow("assign after the kept number")
            << "assign free 10" << "A:10:1:0 B:10:2:0 C:10:3:0 D:10:4:0 free:10:6:1 other:20:1:0";
        // Group 20 holds one view numbered 1, so "A" gets 2. The group it leaves is not
        // renumbered: B, C and D keep 2 to 4.
        QTest::newRow("assign to a smaller group")
            << "assign A 20" << "A:20:2:1 B:10:2:0 C:10:3:0 D:10:4:0 free:0:5:0 other:20:1:0";
        // Releasing does close the gap: "B" goes to parent 0 and number 0, C drops from 3 to 2 and
        // D from 4 to 3, and all three are marked as changed.
        QTest::newRow("release the second of four")
            << "release B" << "A:10:1:0 B:0:0:1 C:10:2:1 D:10:3:1 free:0:5:0 other:20:1:0";
        // No view comes after "D", so no other view is renumbered or marked.
        QTest::newRow("release the last")
            << "release D" << "A:10:1:0 B:10:2:0 C:10:3:0 D:0:0:1 free:0:5:0 other:20:1:0";
        // The two neighbours trade numbers and both are marked; the entries themselves stay where
        // they are in the list.
        QTest::newRow("up on the second")
            << "up B A" << "A:10:2:1 B:10:1:1 C:10:3:0 D:10:4:0 free:0:5:0 other:20:1:0";
        QTest::newRow("down on the third")
            << "down C D" << "A:10:1:0 B:10:2:0 C:10:4:1 D:10:3:1 free:0:5:0 other:20:1:0";
        // Only the parent is cleared. The numbers stay, which is how "free" came by its 5, and the
        // view in group 20 is untouched.
        QTest::newRow("group deleted: its views become available, numbers kept")
            << "deletegroup WorkViews" << "A:0:1:1 B:0:2:1 C:0:3:1 D:0:4:1 free:0:5:0 other:20:1:0";
    }

    void operations()
    {
        QFETCH(QString, op);
        QFETCH(QString, after);
        const QStringList w = op.split(' ');
        // value() gives an empty text for a missing word, so operations with a single name need no
        // case of their own.
        const QByteArray a = w.value(1).toLatin1();
        const QByteArray b = w.value(2).toLatin1();
        if (w[0] == "assign")
            modWorkViewEdit::AssignView(pos(a), w[2].toInt());
        else if (w[0] == "release")
            modWorkViewEdit::ReleaseView(pos(a));
        else if (w[0] == "up" || w[0] == "down")
            modWorkViewEdit::SwapSortOrder(pos(a), pos(b), w[0] == "up");
        else if (w[0] == "deletegroup")
            modWorkViewEdit::DeleteGroup(pos(a));
        // Compares all the views, so a side effect on one the operation did not name shows up too.
        QCOMPARE(state(), after);
    }

    void aNewGroupDeletedHasNoViewsToFree()
    {
        const qint16 g = modWorkViewEdit::AppendEntry("GP", "New Group");
        // A group starts with icon 0, whereas a new view starts with 1.
        QCOMPARE(gaWorkViewEdit.at(g).icon, qint16(0));
        modWorkViewEdit::DeleteGroup(g);
        // A deleted group is blanked but stays in the list, so the positions of the entries after
        // it do not shift.
        QVERIFY(gaWorkViewEdit.at(g).wv_type.isEmpty());
        // Key 0 would otherwise match every available view's parent 0.
        QVERIFY(!view("free").bChanged);
    }

    void clearDefaultsMarksTheOldDefault()
    {
        modWorkViewEdit::ClearDefaults();
        QCOMPARE(view("B").wv_default, qint16(0));
        QVERIFY(view("B").bChanged);
        // A view that was not the default has nothing to change and must not be marked.
        QVERIFY(!view("A").bChanged);
    }

    void newViewTakesIconOne()
    {
        const qint16 v = modWorkViewEdit::AppendEntry("WV", "New WorkView");
        // AppendEntry adds at the end, raises the count and returns the new position, so the two
        // are equal.
        QCOMPARE(v, giWorkViewEditCount);
        QCOMPARE(gaWorkViewEdit.at(v).icon, qint16(1));
        QCOMPARE(gaWorkViewEdit.at(v).wv_id, 0);
    }

    void columnTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");   // table.field of each listed column
        QTest::addColumn<QString>("built");        // the text built back from the listed columns
        // Each column is table.field, a bar, a sort of two characters (" 0", " 1" or "-1"), then
        // the width between asterisks and a closing bar.
        QTest::newRow("sorts and widths") << "wr.wr_id| 0*1500*|wr.status|-1*900*|"
                                          << QStringList{"wr.wr_id", "wr.status"}
                                          << "wr.wr_id| 0*1500*|wr.status|-1*900*|";
        // Names are matched without regard to case, and the text built back has the dictionary's
        // spelling.
        QTest::newRow("case of the names") << "WR.WR_ID| 1*20*|" << QStringList{"wr.wr_id"} << "wr.wr_id| 1*20*|";
        QTest::newRow("a column named twice stays twice")
            << "wr.wr_id| 0*10*|wo.wo_id| 0*5*|wr.wr_id| 0*10*|"
            << QStringList{"wr.wr_id", "wo.wo_id", "wr.wr_id"} << "wr.wr_id| 0*10*|wo.wo_id| 0*5*|wr.wr_id| 0*10*|";
        // The parser still lists the unknown column; it is lost only on the way back, because it
        // has no dictionary index.
        QTest::newRow("a column not in the dictionary is dropped")
            << "wr.wr_id| 0*10*|wr.nosuch| 0*7*|" << QStringList{"wr.wr_id", "wr.nosuch"} << "wr.wr_id| 0*10*|";
        // The text built back writes the width even where the input had none.
        QTest::newRow("sort alone: width 0") << "wr.status| 1|" << QStringList{"wr.status"} << "wr.status| 1*0*|";
        QTest::newRow("width that is no number: 0") << "wr.status| 0*wide*|" << QStringList{"wr.status"}
                                                    << "wr.status| 0*0*|";
        // Without a dot there is no table to split off, so the entry is skipped even though its
        // sort and width are well formed.
        QTest::newRow("no dot: no column") << "wr_id| 0*10*|" << QStringList{} << "";
        QTest::newRow("empty") << "" << QStringList{} << "";
    }

    void columnTexts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        QFETCH(QString, built);
        QList<FieldDef> dict = dictionary();
        const auto columns = frmWorkViewSelect::ParseColumnList(text, dict);
        QStringList names;
        QList<int> indexes;
        for (const auto& c : columns) {
            names << c.table + '.' + c.field;
            // Turns each parsed column into its dictionary index. The break takes one match per
            // column, so a column listed twice gives its index twice, and one without a match
            // gives none.
            for (int i = 0; i < dict.size(); ++i)
                if (dict[i].table == c.table && dict[i].field == c.field) {
                    indexes << i;
                    break;
                }
        }
        // The parsed names are checked before the rebuilt text, so a failure shows which of the
        // two directions went wrong.
        QCOMPARE(names, listed);
        QCOMPARE(frmWorkViewSelect::BuildColumnList(indexes, dict), built);
    }
};

QTEST_MAIN(TestWorkViewEdit)
#include "tst_workviewedit.moc"

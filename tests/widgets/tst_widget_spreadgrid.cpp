// The spread grid: what each cell type keeps or refuses, user edits against
// programmatic writes, leaving a cell, hidden rows and columns, the width
// unit and its storage, check box and button clicks, suspended painting and
// the one paint after it, rows fitted to their word-wrapped texts.
#include "widgets/SpreadGrid.h"

#include "platform/registry.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using CellType = SpreadGrid::CellType;

namespace {
struct TypeCase {
    CellType type;
    QString input;
    bool accepted;
    QString kept;
};

// A grid of `cols` x `rows`, shown and focused, its active cell (1, 1).
void prepare(SpreadGrid& g, int cols, int rows)
{
    g.SetMaxCols(cols);
    g.SetMaxRows(rows);
    g.resize(700, 400);
    g.show();
    g.activateWindow();
    g.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.SetActiveCell(1, 1);
}

// Types as a user does: each key goes to the widget that has the focus (the
// grid, then the editor the first key opened).
void typeKeys(SpreadGrid& g, const QString& text)
{
    for (QChar ch : text) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &g;
        QTest::keyClick(target, ch.toLatin1());
    }
}

// The height the full word-wrap layout of one text gives.
int laidOutHeight(const QFont& font, int width, const QString& text)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
}

QPoint centre(SpreadGrid& g, int col, int row)
{
    return g.visualRect(g.model()->index(row - 1, col - 1)).center();
}
} // namespace

Q_DECLARE_METATYPE(TypeCase)

class TestSpreadGrid : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;

private slots:
    void aColumnIsNeverNarrowerThanItsHeading()
    {
        // Without it, "Time Assigned" read "ne Assign" in the resource grid.
        SpreadGrid g;
        g.SetMaxCols(2);
        g.SetColWidth(1, 4);
        g.SetColWidth(2, 4);
        g.SetText(1, 0, "Time Assigned");
        const int need = g.horizontalHeader()->fontMetrics().horizontalAdvance("Time Assigned");
        QVERIFY(g.columnWidth(0) > need);
        QCOMPARE(g.columnWidth(1), SpreadGrid::WidthUnitsToPixels(4));  // "B" fits its width
        QCOMPARE(g.ColWidth(1), 4.0);  // the stored width stays the program's
    }

    void typedCells_data()
    {
        QTest::addColumn<TypeCase>("c");
        const CellType date = CellType::Date();
        const CellType time = CellType::Time();
        const CellType num3 = CellType::Number(3);
        const CellType num2 = CellType::Number(2, -999999, 999999);
        QTest::newRow("date four digits") << TypeCase{date, "12/31/2026", true, "12/31/2026"};
        QTest::newRow("date short parts") << TypeCase{date, "1/2/2027", true, "01/02/2027"};
        QTest::newRow("date 2-digit 49 is 2049") << TypeCase{date, "3/4/49", true, "03/04/2049"};
        QTest::newRow("date 2-digit 50 is 1950") << TypeCase{date, "3/4/50", true, "03/04/1950"};
        QTest::newRow("date with time keeps the date") << TypeCase{date, "3/4/2026 10:00:00", true, "03/04/2026"};
        QTest::newRow("date no such day") << TypeCase{date, "02/30/2026", false, "old"};
        QTest::newRow("date below lowest") << TypeCase{date, "12/31/1899", false, "old"};
        QTest::newRow("date above highest") << TypeCase{date, "01/01/2100", false, "old"};
        QTest::newRow("date words") << TypeCase{date, "tomorrow", false, "old"};
        QTest::newRow("time 24-hour") << TypeCase{time, "13:05:09", true, "01:05:09 PM"};
        QTest::newRow("time without seconds") << TypeCase{time, "9:30 am", true, "09:30:00 AM"};
        QTest::newRow("time midnight") << TypeCase{time, "12:00:00 AM", true, "12:00:00 AM"};
        QTest::newRow("time of a date-time") << TypeCase{time, "12/30/1899 08:15:00", true, "08:15:00 AM"};
        QTest::newRow("time 13 PM") << TypeCase{time, "13:00 PM", false, "old"};
        QTest::newRow("time words") << TypeCase{time, "noon", false, "old"};
        QTest::newRow("number decimals") << TypeCase{num3, "1.5", true, "1.500"};
        QTest::newRow("number zero") << TypeCase{num3, "0", true, "0.000"};
        QTest::newRow("number negative rounds") << TypeCase{num2, "-2.345", true, "-2.35"};
        QTest::newRow("number above max") << TypeCase{num2, "1000000", false, "old"};
        QTest::newRow("number grouping") << TypeCase{num2, "1,000", false, "old"};
        QTest::newRow("number text") << TypeCase{num2, "abc", false, "old"};
        QTest::newRow("check ticked") << TypeCase{CellType::CheckBox(), "1", true, "1"};
        QTest::newRow("check true") << TypeCase{CellType::CheckBox(), "True", true, "1"};
        QTest::newRow("check cleared") << TypeCase{CellType::CheckBox(), "0", true, "0"};
        QTest::newRow("check words") << TypeCase{CellType::CheckBox(), "yes please", false, "old"};
        QTest::newRow("empty always accepted") << TypeCase{num2, "", true, ""};
        QTest::newRow("edit keeps a long written text")
            << TypeCase{CellType::Edit(3, true), "abcdef", true, "abcdef"};
    }
    void typedCells()
    {
        QFETCH(TypeCase, c);
        SpreadGrid g;
        g.SetMaxCols(2);
        g.SetMaxRows(2);
        g.SetText(1, 1, "old");   // written while the cell is still a plain edit cell
        g.SetCellType(1, 1, c.type);
        QCOMPARE(g.Text(1, 1), QString("old"));   // a type alone never rewrites the text
        QSignalSpy invalid(&g, &SpreadGrid::InvalidInput);
        QSignalSpy change(&g, &SpreadGrid::Change);
        QCOMPARE(g.SetText(1, 1, c.input), c.accepted);
        QCOMPARE(g.Text(1, 1), c.kept);
        QCOMPARE(invalid.count(), c.accepted ? 0 : 1);
        QCOMPARE(change.count(), 0);   // a programmatic write is never a user change
    }

    void addressingAndHeadings()
    {
        SpreadGrid g;
        g.SetMaxCols(3);
        g.SetMaxRows(4);
        QCOMPARE(g.Text(2, 0), QString("B"));
        QCOMPARE(g.Text(0, 3), QString("3"));
        g.SetText(2, 0, "Code");
        g.SetText(3, 2, "x");
        QCOMPARE(g.model()->headerData(1, Qt::Horizontal).toString(), QString("Code"));
        QCOMPARE(g.model()->index(1, 2).data().toString(), QString("x"));   // (col 3, row 2)
        QVERIFY(!g.SetText(4, 1, "outside"));
        QCOMPARE(g.Text(4, 1), QString());
        g.InsertRows(1, 2);
        QCOMPARE(g.MaxRows(), 6);
        QCOMPARE(g.Text(3, 4), QString("x"));
        g.DeleteRows(1, 3);
        QCOMPARE(g.Text(3, 1), QString("x"));
        g.SetCellType(3, 1, CellType::Number(2));
        g.SetBackColor(3, 1, Qt::gray);
        g.SetLock(3, 1, true);
        g.ClearRange(1, 1, 3, 3, true);
        QCOMPARE(g.Text(3, 1), QString());
        QVERIFY(g.Locked(3, 1));
        g.ClearRange(1, 1, 3, 3);
        QVERIFY(!g.Locked(3, 1));
        QVERIFY(!g.BackColor(3, 1).isValid());
        QCOMPARE(g.CellTypeOf(3, 1).kind, SpreadGrid::CellKind::Edit);
    }

    void userEditRaisesChangeThenLeaveCell()
    {
        SpreadGrid g;
        prepare(g, 3, 3);
        g.SetCellType(2, 1, CellType::Number(2));
        QStringList order;
        connect(&g, &SpreadGrid::Change, &g, [&](int c, int r) { order << QString("change %1,%2").arg(c).arg(r); });
        connect(&g, &SpreadGrid::LeaveCell, &g, [&](int c, int r, int nc, int nr, bool&) {
            order << QString("leave %1,%2>%3,%4").arg(c).arg(r).arg(nc).arg(nr);
        });
        QSignalSpy invalid(&g, &SpreadGrid::InvalidInput);
        g.SetText(1, 1, "abc");
        typeKeys(g, "XY");   // replace-on-type: the first key replaces the text
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(g.Text(1, 1), QString("XY"));
        QCOMPARE(g.ActiveCol(), 2);
        typeKeys(g, "7.5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(g.Text(2, 1), QString("7.50"));
        QCOMPARE(g.ActiveRow(), 2);   // Enter moves down
        g.SetActiveCell(2, 1);
        typeKeys(g, "zz");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(g.Text(2, 1), QString("7.50"));   // refused: the old value stays
        QCOMPARE(invalid.count(), 1);
        QCOMPARE(order, QStringList({"change 1,1", "leave 1,1>2,1", "change 2,1", "leave 2,1>2,2", "leave 2,1>2,2"}));

        // Up from an editor commits and moves up once (not back down by Enter's rule).
        g.SetActiveCell(1, 3);
        typeKeys(g, "U");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(g.Text(1, 3), QString("U"));
        QCOMPARE(g.ActiveRow(), 2);

        g.SetEditModeReplace(false);
        g.SetActiveCell(1, 1);
        order.clear();
        typeKeys(g, "Z");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(g.Text(1, 1), QString("XY"));   // Escape drops the edit
        typeKeys(g, "Z");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(g.Text(1, 1), QString("XYZ"));  // appended with replace off
        QCOMPARE(order.first(), QString("change 1,1"));
    }

    void typingIsCutUpperCasedAndSingleLine()
    {
        SpreadGrid g;
        prepare(g, 2, 2);
        g.SetCellType(1, 1, CellType::Edit(5, true));
        typeKeys(g, "abcdefg");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(g.Text(1, 1), QString("ABCDE"));
        g.SetActiveCell(2, 1);
        typeKeys(g, "x");
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // A NUL or a tab of a paste is left out as a line break is: a NUL
        // kept in the cell cut the statements that quoted it.
        QApplication::clipboard()->setText(QStringLiteral("one\r\n") + QChar(0) + QStringLiteral("t\two"));
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(g.Text(2, 1), QString("xonetwo"));
        // A paste that ends inside a pair at the limit keeps no half character.
        g.SetCellType(1, 2, CellType::Edit(5));
        g.SetActiveCell(1, 2);
        typeKeys(g, "a");
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QApplication::clipboard()->setText("bcd" + QString::fromUcs4(U"\U0001F600"));
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(g.Text(1, 2), QString("abcd"));
    }

    void leaveCellCanBeCancelled()
    {
        SpreadGrid g;
        prepare(g, 3, 3);
        bool refuse = true;
        QList<QList<int>> seen;
        connect(&g, &SpreadGrid::LeaveCell, &g, [&](int c, int r, int nc, int nr, bool& cancel) {
            seen << QList<int>{c, r, nc, nr};
            cancel = refuse;
        });
        QTest::keyClick(&g, Qt::Key_Down);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 3, 3));
        QCOMPARE(g.ActiveRow(), 1);
        QCOMPARE(g.ActiveCol(), 1);
        refuse = false;
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 3, 3));
        QCOMPARE(g.ActiveCol(), 3);
        QCOMPARE(g.ActiveRow(), 3);
        QCOMPARE(seen, (QList<QList<int>>{{1, 1, 1, 2}, {1, 1, 3, 3}, {1, 1, 3, 3}}));
    }

    void hiddenRowsAndColumnsAreSkipped()
    {
        SpreadGrid g;
        prepare(g, 4, 4);
        g.SetColHidden(2, true);
        g.SetRowHidden(2, true);
        QVERIFY(g.ColHidden(2));
        QVERIFY(g.RowHidden(2));
        QTest::keyClick(&g, Qt::Key_Tab);
        QCOMPARE(g.ActiveCol(), 3);   // hidden column 2 skipped
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.ActiveRow(), 3);   // hidden row 2 skipped
        g.SetText(1, 2, "kept");      // hidden cells still hold their texts
        QCOMPARE(g.Text(1, 2), QString("kept"));
        g.InsertRows(1, 1);
        QVERIFY(g.RowHidden(3));      // the hidden row moved with its row
        QVERIFY(!g.RowHidden(2));
        g.SetColWidth(2, 10);
        QVERIFY(g.ColHidden(2));      // a width does not show a hidden column
        g.SetColHidden(2, false);
        QCOMPARE(g.columnWidth(1), 70);
    }

    void tabStaysInTheGridUntilTheLastCell()
    {
        QWidget window;
        auto* g = new SpreadGrid(&window);
        auto* next = new QLineEdit(&window);
        next->move(0, 300);
        g->SetMaxCols(2);
        g->SetMaxRows(1);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        g->setFocus();
        g->SetActiveCell(1, 1);
        // Without it the window's focus chain takes Tab away from the grid.
        QTest::keyClick(g, Qt::Key_Tab);
        QCOMPARE(g->ActiveCol(), 2);
        QVERIFY(g->hasFocus());
        QTest::keyClick(g, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
        g->setFocus();
        g->SetActiveCell(1, 1);
        typeKeys(*g, "x");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);   // from the editor
        QCOMPARE(g->Text(1, 1), QString("x"));
        QCOMPARE(g->ActiveCol(), 2);
        QVERIFY(g->hasFocus());
    }

    void widthUnitsAndTheirStorage()
    {
        QCOMPARE(SpreadGrid::WidthUnitsToPixels(11.25), 79);
        QCOMPARE(SpreadGrid::WidthUnitsToPixels(5), 35);
        QCOMPARE(SpreadGrid::PixelsToWidthUnits(79), 11.29);
        const QString key = "Software\\Halvern\\Tavrin\\Forms\\TEST";
        using namespace platform::registry;
        setValue(Root::CurrentUser, key, "C2", TypeSz, stringData("0"));
        setValue(Root::CurrentUser, key, "c3", TypeSz, stringData("20.5"));
        SpreadGrid g;
        g.SetMaxCols(3);
        QSignalSpy widthChanged(&g, &SpreadGrid::ColWidthChange);
        g.ReadColWidths(key, 0, 3, {5, 11.25, 14.2, 15});
        QCOMPARE(g.ColWidth(0), 5.0);
        QCOMPARE(g.ColWidth(2), 14.2);   // a stored 0 takes the default
        QCOMPARE(g.ColWidth(3), 20.5);   // value names ignore case
        QCOMPARE(g.columnWidth(0), 79);
        QCOMPARE(g.verticalHeader()->width(), 35);
        QVERIFY(!g.UserChangedWidths());
        QCOMPARE(widthChanged.count(), 0);
        g.horizontalHeader()->resizeSection(0, 100);   // as a user's drag does
        QVERIFY(g.UserChangedWidths());
        QCOMPARE(widthChanged.count(), 1);
        QCOMPARE(widthChanged.first().first().toInt(), 1);
        QCOMPARE(g.ColWidth(1), 14.29);
        QVERIFY(g.SaveColWidths(key, 0, 3));
        QCOMPARE(textValue(Root::CurrentUser, key, "C1"), QString("14.29"));
        SpreadGrid again;
        again.SetMaxCols(3);
        again.ReadColWidths(key, 0, 3, {});
        for (int c = 0; c < 3; ++c)
            QCOMPARE(again.columnWidth(c), g.columnWidth(c));
    }

    void checkBoxAndButtonClicks()
    {
        SpreadGrid g;
        prepare(g, 3, 2);
        g.SetColCellType(1, CellType::CheckBox());
        g.SetCellType(2, 1, CellType::Button("..."));
        QStringList order;
        connect(&g, &SpreadGrid::CheckToggled, &g,
                [&](int c, int r, bool on) { order << QString("toggled %1,%2 %3").arg(c).arg(r).arg(on); });
        connect(&g, &SpreadGrid::ButtonClicked, &g, [&](int c, int r) { order << QString("button %1,%2").arg(c).arg(r); });
        connect(&g, &SpreadGrid::Change, &g, [&](int c, int r) { order << QString("change %1,%2").arg(c).arg(r); });
        connect(&g, &SpreadGrid::Click, &g, [&](int c, int r) {
            order << QString("click %1,%2 %3").arg(c).arg(r).arg(g.Text(c, r));
        });
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 1, 2));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 2, 1));
        g.SetLock(1, 1, true);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 1, 1));
        QTest::keyClick(&g, Qt::Key_Space);   // locked: no toggle
        g.SetLock(1, 1, false);
        QTest::keyClick(&g, Qt::Key_Space);
        QCOMPARE(order, QStringList({"toggled 1,2 1", "change 1,2", "click 1,2 1", "button 2,1", "click 2,1 ",
                                     "click 1,1 ", "toggled 1,1 1", "change 1,1"}));
        QVERIFY(g.Checked(1, 1));
    }

    void comboOpensOnClickAndReportsThePick()
    {
        SpreadGrid g;
        prepare(g, 2, 2);
        // As a window does: the cell becomes a list when it is clicked.
        connect(&g, &SpreadGrid::Click, &g, [&](int c, int r) {
            if (c == 1 && r > 0)
                g.SetCellType(1, r, CellType::ComboBox("TRADE\tTOOL\tPART"));
        });
        QSignalSpy change(&g, &SpreadGrid::Change);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, centre(g, 1, 1));
        auto* combo = g.findChild<QComboBox*>();
        QVERIFY(combo);
        QCOMPARE(combo->isEditable(), false);
        combo->setCurrentIndex(2);
        emit combo->activated(2);
        QCOMPARE(g.Text(1, 1), QString("PART"));
        QCOMPARE(change.count(), 1);
    }

    void rightClickNamesTheCellUnderThePointer()
    {
        SpreadGrid g;
        prepare(g, 3, 3);
        QList<QList<int>> seen;
        connect(&g, &SpreadGrid::RightClick, &g,
                [&](int c, int r, const QPoint&) { seen << QList<int>{c, r}; });
        QContextMenuEvent ev(QContextMenuEvent::Mouse, centre(g, 3, 2), g.viewport()->mapToGlobal(centre(g, 3, 2)));
        QApplication::sendEvent(g.viewport(), &ev);
        QCOMPARE(seen, (QList<QList<int>>{{3, 2}}));
        QCOMPARE(g.ActiveRow(), 1);   // a right click does not move the active cell
    }

    void keysCanBeConsumed()
    {
        SpreadGrid g;
        prepare(g, 2, 2);
        connect(&g, &SpreadGrid::KeyPress, &g, [](int& code) { code = 0; });
        int downs = 0;
        connect(&g, &SpreadGrid::KeyDown, &g, [&](int&, Qt::KeyboardModifiers) { ++downs; });
        typeKeys(g, "abc");
        QCOMPARE(downs, 3);
        QVERIFY(!g.IsEditing());   // no editor opened
        QCOMPARE(g.Text(1, 1), QString());
    }

    void aBlockOfTextsIsKeptAsItsCellsKeepIt()
    {
        SpreadGrid g;
        g.SetMaxCols(3);
        g.SetMaxRows(1);
        g.SetColCellType(2, CellType::Number(2));
        g.SetText(2, 1, "7");
        g.SetCellType(3, 1, CellType::Date());
        QSignalSpy invalid(&g, &SpreadGrid::InvalidInput);
        QSignalSpy change(&g, &SpreadGrid::Change);
        QSignalSpy changed(g.model(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(g.model(), &QAbstractItemModel::rowsInserted);
        // Four texts to a row from column 1: each fourth is past the last column.
        QVERIFY(!g.SetTexts(1, 1, 4, {"a", "x", "2/3/27", "past", "b", "1.5", "c", "past", "d"}));
        QCOMPARE(g.MaxRows(), 3);   // the rows the block needs, the last one part-filled
        const QStringList kept{g.Text(1, 1), g.Text(2, 1), g.Text(3, 1), g.Text(1, 2), g.Text(2, 2),
                               g.Text(3, 2), g.Text(1, 3), g.Text(2, 3), g.Text(3, 3)};
        QCOMPARE(kept, (QStringList{"a", "7.00", "02/03/2027", "b", "1.50", "c", "d", "", ""}));
        QCOMPARE(invalid.count(), 1);   // "x" refused by the number column; the cell kept its text
        QCOMPARE(invalid.at(0), (QVariantList{2, 1, QString("x")}));
        QCOMPARE(change.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(changed.count(), 1);
        // Suspended: the view hears of the block when painting is back on.
        g.SetRedraw(false);
        QVERIFY(g.SetTexts(2, 3, 2, {"4", "later"}));
        QCOMPARE(changed.count(), 1);
        g.SetRedraw(true);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(g.Text(2, 3) + g.Text(3, 3), QString("4.00later"));
        // A block starting on the headings writes nothing.
        QVERIFY(!g.SetTexts(0, 1, 1, {"heading"}));
        QCOMPARE(g.Text(0, 1), QString("1"));
    }

    void suspendedPaintingReportsOnce()
    {
        SpreadGrid g;
        g.SetMaxCols(12);
        g.SetMaxRows(100);
        QSignalSpy changed(g.model(), &QAbstractItemModel::dataChanged);
        g.SetRedraw(false);
        for (int r = 1; r <= 100; ++r)
            for (int c = 1; c <= 12; ++c)
                g.SetText(c, r, QString::number(r * c));
        QCOMPARE(changed.count(), 0);
        g.SetRedraw(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(g.Text(12, 100), QString("1200"));
    }

    // Rows written while painting is off are laid out when it comes back on:
    // the scroll bar is already there, and the cells are painted once.
    // Without it they were painted, then painted again when the scroll bar
    // appeared and narrowed them.
    void filledRowsArePaintedOnce()
    {
        SpreadGrid g;
        prepare(g, 4, 0);
        QTRY_VERIFY(!g.verticalScrollBar()->isVisibleTo(&g));
        struct PaintCount : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* e) override
            {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } count;
        g.viewport()->installEventFilter(&count);
        QStringList texts;
        for (int i = 0; i < 4 * 500; ++i)
            texts << QString::number(i);
        g.SetRedraw(false);
        g.SetTexts(1, 1, 4, texts);
        g.SetRedraw(true);
        QVERIFY(g.verticalScrollBar()->isVisibleTo(&g));
        QVERIFY(g.verticalScrollBar()->maximum() > 0);
        const int width = g.viewport()->width();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QCOMPARE(g.viewport()->width(), width);
        QCOMPARE(count.paints, 1);
    }

    // Rows fitted together get what the full word-wrap layout of each text
    // gives (long words, line breaks, a text that comes again); hidden
    // columns, cells that do not wrap and empty ones leave the standard
    // height, and a row set taller shrinks back to its texts.
    void rowsFitTheirWrappedTexts()
    {
        const QString longText = "a text that is much too long for one line of the column\nand a second line";
        struct Row {
            int col;
            QString text;
            bool grows;   // taller than the standard height
        };
        const QList<Row> rows = {
            {2, longText, true},
            {2, "short", false},
            {2, "supercalifragilisticexpialidociously long words overflow", true},
            {2, "two\n\nbreaks\n", true},
            {2, "\n", true},    // a line break alone makes two lines
            {2, "", false},
            {2, longText, true},    // the same text again
            {3, longText, false},   // hidden column
            {1, longText, false},   // does not wrap
        };
        SpreadGrid g;
        g.SetMaxCols(3);
        g.SetMaxRows(int(rows.size()));
        g.SetColCellType(2, CellType::Static(true));
        g.SetColCellType(3, CellType::Static(true));
        g.SetColHidden(3, true);
        for (int r = 1; r <= rows.size(); ++r) {
            g.SetText(rows[r - 1].col, r, rows[r - 1].text);
            g.SetRowHeight(r, 300);
        }
        const int standard = g.verticalHeader()->defaultSectionSize();
        g.FitRowHeights(1, int(rows.size()));
        for (int r = 1; r <= rows.size(); ++r) {
            const Row& row = rows[r - 1];
            const int expected = row.col == 2 && !row.text.isEmpty()
                                     ? qMax(standard, laidOutHeight(g.font(), g.columnWidth(1) - 8, row.text) + 6)
                                     : standard;
            QVERIFY2((expected > standard) == row.grows, qPrintable(QStringLiteral("row %1: %2").arg(r).arg(expected)));
            QVERIFY2(g.RowHeight(r) == expected,
                     qPrintable(QStringLiteral("row %1: %2 instead of %3").arg(r).arg(g.RowHeight(r)).arg(expected)));
        }
        g.SetRowHeight(1, 5);
        g.FitRowHeight(1);
        QCOMPARE(g.RowHeight(1), laidOutHeight(g.font(), g.columnWidth(1) - 8, longText) + 6);

        // Plain texts are sized without a layout: texts that only just wrap or
        // only just fit, long words, other fonts' characters and other places
        // to break a line must still get the height of their layout.
        const int room = g.columnWidth(1) - 8;
        const int oneLine = laidOutHeight(g.font(), room, "x");
        QString edge = "Wi";
        while (laidOutHeight(g.font(), room, edge + " Wi") == oneLine)
            edge += " Wi";
        QStringList texts = {edge,
                             edge + " Wi",
                             edge + " " + edge + " " + edge + " Wi",
                             edge + QString(40, QLatin1Char('W')),
                             "Wi Wi",
                             "Request number 300",
                             "Replace the filter of the air handling unit, and clean the coil's drip tray.",
                             "naïve café crème brûlée à la carte",
                             QString::fromUtf8("\u6f22\u5b57\U0001F600 \u6f22\u5b57"),
                             "tab\there",
                             "soft\u00adhyphen and more words to wrap",
                             "well-known break-points and/or slashes",
                             " leading space and  two spaces",
                             edge.left(edge.size() / 2) + "\u00e9",
                             // A full stop or comma before a digit is a place to break a line.
                             edge + " Wi.5", edge + " Wi,5", "Ka Wj " + QString(60, QLatin1Char('W')) + ".5"};
        // Every word count up to a few lines, in words of every length.
        const QStringList words = {"a", "an", "the", "Tavrin", "maintenance", "WWWWWWWW", "iiiiiiiiiiii"};
        for (int n = 1; n <= 24; ++n) {
            QString t;
            for (int k = 0; k < n; ++k)
                t += (k ? " " : "") + words[(n * 3 + k) % words.size()];
            texts << t;
        }
        g.SetMaxRows(int(texts.size()));
        for (int r = 1; r <= texts.size(); ++r)
            g.SetText(2, r, texts[r - 1]);
        g.FitRowHeights(1, int(texts.size()));
        for (int r = 1; r <= texts.size(); ++r)
            QVERIFY2(g.RowHeight(r) == qMax(standard, laidOutHeight(g.font(), room, texts[r - 1]) + 6),
                     qPrintable(texts[r - 1]));
        QVERIFY(laidOutHeight(g.font(), room, edge + " Wi") > oneLine);
    }
};

QTEST_MAIN(TestSpreadGrid)
#include "tst_widget_spreadgrid.moc"

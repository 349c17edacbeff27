// The result grid's sorting and grouping on screen: a dragged column header
// dropped on the group-by area groups by it, header rows cannot be selected
// and are no items, the selection and current item survive a re-arrangement,
// deleting in a grouped grid keeps the counts right, and rows added while
// sorted are put in place.

#include "widgets/ResultGrid.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Items 1..n: column 1 the item's number, column 2 its group letter.
struct Table {
    QStringList groups;
    void attach(ResultGrid& g)
    {
        g.SetRowSource([this](qint32 item, ResultGrid::RowData& row) {
            if (item < 1 || item > groups.size())
                return false;
            row.values = {QString::number(item), groups.at(item - 1)};
            return true;
        });
    }
};

void columns(ResultGrid& g)
{
    ResultGrid::Column id;
    id.caption = "Id";
    id.key = "1";
    id.sortKind = ResultGrid::SortKind::Number;
    g.AddColumn(id);
    ResultGrid::Column letter;
    letter.caption = "Letter";
    letter.key = "2";
    g.AddColumn(letter);
}

// The view rows: items by number, header rows as their text.
QStringList rows(const ResultGrid& g)
{
    QStringList out;
    for (qint32 r = 1; r <= g.RowCount(); ++r)
        out << (g.RowIndex(r) ? QString::number(g.RowIndex(r)) : g.GroupHeaderText(r));
    return out;
}

} // namespace

class TestResultGridGroups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void droppedHeaderGroups()
    {
        ResultGrid grid;
        Table t{{"B", "A", "B"}};
        t.attach(grid);
        columns(grid);
        grid.SetItemCount(3);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // What a header dragged there carries: the column's number.
        auto* mime = new QMimeData;
        mime->setData("application/x-tavrin-resultgrid-column", "2");
        QWidget* area = grid.GroupArea();
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(area, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(area, &drop);
        delete mime;
        QCOMPARE(grid.GroupCount(), 1);
        QCOMPARE(grid.GroupColumn(1), 2);
        QCOMPARE(rows(grid), (QStringList{"Letter: A (1)", "2", "Letter: B (2)", "1", "3"}));

        // The group's button raises the group header click; its x ungroups.
        QSignalSpy clicks(&grid, &ResultGrid::GroupHeaderClick);
        auto* button = area->findChild<QToolButton*>("group_1");
        QVERIFY(button);
        button->click();
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.first().first().toInt(), 1);
        area->findChild<QToolButton*>("ungroup_1")->click();
        QCOMPARE(grid.GroupCount(), 0);
        QCOMPARE(rows(grid), (QStringList{"1", "2", "3"}));
    }

    void selectionSurvivesAndHeadersAreNoItems()
    {
        ResultGrid grid;
        Table t{{"B", "A", "B", "A"}};
        t.attach(grid);
        columns(grid);
        grid.SetItemCount(4);
        grid.SelectItem(3);
        grid.SelectItem(1, true);
        grid.AddGroup(2, -1);
        grid.AddSortKey(1, -1);
        QCOMPARE(rows(grid), (QStringList{"Letter: B (2)", "3", "1", "Letter: A (2)", "4", "2"}));
        // Without keeping them, the re-arrangement would have dropped the selection.
        QCOMPARE(grid.SelectedItems(), (QList<qint32>{3, 1}));
        QCOMPARE(grid.CurrentItem(), 1);
        QVERIFY(!(grid.view()->model()->flags(grid.view()->model()->index(0, 0)) & Qt::ItemIsSelectable));
        QCOMPARE(grid.RowIndex(1), 0);

        // Deleting an item re-counts its group; a group left empty goes.
        QSignalSpy deleted(&grid, &ResultGrid::UnboundDelete);
        t.groups.removeAt(1);  // the owner's table follows the grid
        QVERIFY(grid.DeleteItem(2));
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(rows(grid), (QStringList{"Letter: B (2)", "2", "1", "Letter: A (1)", "3"}));
        t.groups.removeAt(2);
        QVERIFY(grid.DeleteItem(3));
        QCOMPARE(rows(grid), (QStringList{"Letter: B (2)", "2", "1"}));
    }

    void addedRowsGoInPlace()
    {
        ResultGrid grid;
        Table t{{"A", "A"}};
        t.attach(grid);
        columns(grid);
        grid.SetItemCount(2);
        grid.AddSortKey(1, -1);
        QCOMPARE(rows(grid), (QStringList{"2", "1"}));
        t.groups << "A" << "A";
        grid.SetItemCount(4);  // a search appends
        QCOMPARE(rows(grid), (QStringList{"4", "3", "2", "1"}));
        QTRY_COMPARE(grid.view()->model()->index(0, 0).data().toString(), QString("4"));
        // Clearing the columns takes the sort keys and groups with them.
        grid.AddGroup(2, 1);
        grid.ClearColumns();
        QCOMPARE(grid.SortKeyCount(), 0);
        QCOMPARE(grid.GroupCount(), 0);
    }
};

QTEST_MAIN(TestResultGridGroups)
#include "tst_widget_resultgridgroups.moc"

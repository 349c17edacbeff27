// The result grid: rows read from the owner's table on demand, inserts shown
// in batches, keyed row styles, selection kept in the order the user chose,
// and row deletion that keeps the view rows and items in step.
#include "widgets/ResultGrid.h"
#include "widgets/Twips.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

// An owner table of texts: item i shows "r<i>" in column 1 and its style key
// in column 2.
struct Table {
    QStringList keys;  // style key of item i at index i-1
    int reads = 0;

    void attach(ResultGrid& g)
    {
        g.SetRowSource([this](qint32 item, ResultGrid::RowData& row) {
            if (item < 1 || item > keys.size())
                return false;
            ++reads;
            row.values = {QStringLiteral("r%1").arg(item), keys.at(item - 1)};
            row.styleKey = keys.at(item - 1);
            return true;
        });
    }
};

void addColumns(ResultGrid& g)
{
    g.AddColumn({QStringLiteral("Id"), QStringLiteral("1"), 1500, Qt::AlignLeft, ResultGrid::SortKind::Text, 0});
    g.AddColumn({QStringLiteral("Key"), QStringLiteral("2"), 0, Qt::AlignRight, ResultGrid::SortKind::Number, 0});
}

} // namespace

class tst_ResultGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsAreReadFromTheSourceAndInsertedInBatches()
    {
        ResultGrid g;
        Table t;
        t.keys = QStringList(250, QStringLiteral("A"));
        t.attach(g);
        addColumns(g);
        QSignalSpy inserted(g.view()->model(), &QAbstractItemModel::rowsInserted);
        // A fetch sets the count after every row; the view hears of them once.
        for (int n = 1; n <= 250; ++n)
            g.SetItemCount(n);
        QCOMPARE(g.ItemCount(), 250);
        QCoreApplication::processEvents();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(g.RowCount(), 250);
        QCOMPARE(g.CellText(250, 1), QStringLiteral("r250"));
        QCOMPARE(g.RowIndex(17), 17);
        QCOMPARE(g.ViewRowOf(17), 17);
        QCOMPARE(g.RowIndex(251), 0);
        QCOMPARE(g.ViewRowOf(0), 0);
        // A row is read once until the owner asks for a re-read.
        g.CellText(3, 1);
        const int before = t.reads;
        for (int i = 0; i < 5; ++i)
            g.CellText(3, 1);
        QCOMPARE(t.reads, before);
        t.keys[2] = QStringLiteral("B");
        g.Refetch();
        QCOMPARE(g.CellText(3, 2), QStringLiteral("B"));
        // An item the source does not have shows empty.
        t.keys.resize(10);
        g.Refetch();
        QCOMPARE(g.CellText(200, 1), QString());
    }

    void stylesColourTheRowsTheyName()
    {
        ResultGrid g;
        Table t;
        t.keys = {QStringLiteral("Issued"), QStringLiteral("Unknown"), QString()};
        t.attach(g);
        addColumns(g);
        g.SetItemCount(3);
        g.SetStyle(QStringLiteral("Issued"), Qt::yellow, Qt::blue);
        QAbstractItemModel* m = g.view()->model();
        g.FlushInserts();
        QCOMPARE(m->data(m->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
        QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        // A key without a style, and no key, keep the grid's colours.
        QVERIFY(!m->data(m->index(1, 0), Qt::BackgroundRole).isValid());
        QVERIFY(!m->data(m->index(2, 0), Qt::BackgroundRole).isValid());
        QCOMPARE(m->data(m->index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
        g.ClearStyles();
        QVERIFY(!m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
        QCOMPARE(g.ColumnWidth(1), 1500);
        QCOMPARE(g.ColumnByKey(QStringLiteral("2")), 2);
        QCOMPARE(g.ColumnAt(2).sortKind, ResultGrid::SortKind::Number);
    }

    void aColumnIsNeverNarrowerThanItsHeading()
    {
        // Without it, headings of the stored work views were cut at the font in force.
        ResultGrid g;
        const QString caption = QStringLiteral("Work Request Status");
        g.AddColumn({caption, QStringLiteral("1"), 300, Qt::AlignRight, ResultGrid::SortKind::Text, 0});
        g.AddColumn({QStringLiteral("Id"), QStringLiteral("2"), 3000, Qt::AlignLeft, ResultGrid::SortKind::Text, 0});
        const int text = g.view()->horizontalHeader()->fontMetrics().horizontalAdvance(caption);
        QVERIFY(g.ColumnWidth(1) / widgets::TwipsPerPixel > text);
        QCOMPARE(g.ColumnWidth(2), 3000);  // a width that holds its heading is kept
        g.SetColumnWidth(1, 150);
        QVERIFY(g.ColumnWidth(1) / widgets::TwipsPerPixel > text);
    }

    void selectionKeepsTheUsersOrder()
    {
        ResultGrid g;
        Table t;
        t.keys = QStringList(6, QString());
        t.attach(g);
        addColumns(g);
        g.SetItemCount(6);
        g.SelectItem(5);
        g.SelectItem(2, true);
        g.SelectItem(4, true);
        QCOMPARE(g.SelectedItems(), (QList<qint32>{5, 2, 4}));
        QCOMPARE(g.CurrentItem(), 4);
        // Taking one out keeps the others in their order.
        g.view()->selectionModel()->select(g.view()->model()->index(1, 0),
                                           QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        QCOMPARE(g.SelectedItems(), (QList<qint32>{5, 4}));
        g.SelectItem(1);
        QCOMPARE(g.SelectedItems(), (QList<qint32>{1}));
        // Items beyond a smaller count leave the selection.
        g.SelectItem(6, true);
        g.SetItemCount(3);
        QCOMPARE(g.SelectedItems(), (QList<qint32>{1}));
        QCOMPARE(g.RowCount(), 3);
        g.SetItemCount(0);
        QCOMPARE(g.SelectedCount(), 0);
        QCOMPARE(g.CurrentItem(), 0);
    }

    void deletingAnItemMovesTheLaterOnesDown()
    {
        ResultGrid g;
        Table t;
        t.keys = QStringList(4, QString());
        t.attach(g);
        addColumns(g);
        g.SetItemCount(4);
        g.SelectItem(4);
        g.SelectItem(2, true);
        QSignalSpy deleted(&g, &ResultGrid::UnboundDelete);
        // The owner removes its row when asked, as the search window does.
        connect(&g, &ResultGrid::UnboundDelete, &g, [&t](qint32 item) { t.keys.removeAt(item - 1); });
        QVERIFY(g.DeleteCurrentRow());
        QCOMPARE(deleted.count(), 1);
        QCOMPARE(deleted.at(0).at(0).toInt(), 2);
        QCOMPARE(g.ItemCount(), 3);
        QCOMPARE(g.RowCount(), 3);
        // Item 4 is item 3 now, still selected.
        QCOMPARE(g.SelectedItems(), (QList<qint32>{3}));
        QCOMPARE(g.RowIndex(3), 3);
        QVERIFY(!g.DeleteItem(0));
        QVERIFY(!g.DeleteItem(4));
        // The Delete key removes every selected row once the owner allows it.
        g.SelectItem(1);
        g.SelectItem(3, true);
        QTest::keyClick(g.view(), Qt::Key_Delete);
        QCOMPARE(g.ItemCount(), 3);
        g.SetAllowDelete(true);
        QTest::keyClick(g.view(), Qt::Key_Delete);
        QCOMPARE(g.ItemCount(), 1);
        QCOMPARE(deleted.count(), 3);
        QCOMPARE(t.keys.size(), 1);
    }
};

QTEST_MAIN(tst_ResultGrid)
#include "tst_widget_resultgrid.moc"

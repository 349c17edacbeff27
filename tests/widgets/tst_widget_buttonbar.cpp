// The button bar on its own: groups and items by number and key, image lists
// that keep numbers for failed pictures and honour the mask colour, and the
// click and mouse signals.

#include "widgets/ButtonBar.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

class TestButtonBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupsAndItemsByNumber()
    {
        ButtonBar bar;
        QCOMPARE(bar.GroupCount(), 0);
        QCOMPARE(bar.CurrentGroup(), 0);
        QCOMPARE(bar.AddGroup("0", "WorkFlow"), 1);
        QCOMPARE(bar.AddGroup("12", "Trades"), 2);
        QCOMPARE(bar.AddGroup("14", "Spare"), 3);
        QCOMPARE(bar.AddItem(2, "15", "Plumbing", 3, 3), 1);
        QCOMPARE(bar.AddItem(2, "16", "Electric", 4, 5), 2);
        QCOMPARE(bar.AddItem(9, "x", "none", 1, 1), 0);  // no such group
        QCOMPARE(bar.ItemCount(2), 2);
        QCOMPARE(bar.ItemKey(2, 2), QString("16"));
        QCOMPARE(bar.ItemCaption(2, 1), QString("Plumbing"));
        QCOMPARE(bar.ItemSmallIcon(2, 2), 5);

        // Removing a group renumbers the later ones; the first group stays.
        bar.RemoveGroup(2);
        QCOMPARE(bar.GroupCount(), 2);
        QCOMPARE(bar.GroupKey(2), QString("14"));
        QCOMPARE(bar.GroupCaption(1), QString("WorkFlow"));
        QCOMPARE(bar.ItemCount(2), 0);
        bar.RemoveGroup(7);  // outside: nothing
        QCOMPARE(bar.GroupCount(), 2);

        QCOMPARE(bar.AddItem(1, "20", "Open", 1, 1), 1);
        bar.ClearItems(1);
        QCOMPARE(bar.ItemCount(1), 0);
        QVERIFY(!bar.SetItemIcons(1, 1, 2, 2));
    }

    void imageListKeepsNumbersAndMasks()
    {
        ButtonBarImageList list(32);
        list.SetMaskColor(QColor(255, 0, 255));
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 255));
        picture.setPixel(5, 5, qRgb(0, 0, 0));
        QCOMPARE(list.Add(picture), 1);
        // A picture that failed to load still takes number 2, so the third stays 3.
        QCOMPARE(list.Add(QImage()), 2);
        QCOMPARE(list.Add(picture), 3);
        QCOMPARE(list.Count(), 3);
        QVERIFY(list.Picture(2).isNull());
        QVERIFY(list.Picture(0).isNull());
        QVERIFY(list.Picture(4).isNull());

        const QImage shown = list.Picture(3).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);    // mask colour: transparent
        QCOMPARE(qAlpha(shown.pixel(5, 5)), 255);  // other colours: opaque

        // A larger picture is shown at the list's size.
        ButtonBarImageList small(16);
        small.Add(picture);
        QCOMPARE(small.Picture(1).size(), QSize(16, 16));
    }

    void itemIconsFollowTheImageLists()
    {
        ButtonBar bar;
        QImage red(32, 32, QImage::Format_RGB32);
        red.fill(Qt::red);
        bar.LargeImages().Add(red);
        bar.LargeImages().Add(red);
        bar.SmallImages().Add(red);
        bar.AddGroup("0", "WorkFlow");
        bar.AddItem(1, "3", "Web", 0, 0);
        QVERIFY(bar.ItemButton(1, 1)->icon().isNull());
        QVERIFY(bar.SetItemIcons(1, 1, 2, 2));
        QCOMPARE(bar.ItemLargeIcon(1, 1), 2);
        QVERIFY(!bar.ItemButton(1, 1)->icon().isNull());
    }

    void clickAndMouseSignals()
    {
        ButtonBar bar;
        bar.resize(160, 400);
        bar.AddGroup("0", "WorkFlow");
        bar.AddItem(1, "7", "Open Requests", 0, 0);
        bar.AddItem(1, "9", "Web Import", 0, 0);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));

        QSignalSpy clicks(&bar, &ButtonBar::ItemClick);
        QSignalSpy mouse(&bar, &ButtonBar::MouseUp);
        QTest::mouseClick(bar.ItemButton(1, 2), Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 1);
        QCOMPARE(clicks.at(0).at(1).toInt(), 2);
        QCOMPARE(clicks.at(0).at(2).toString(), QString("9"));

        // A right button over an item raises the mouse signal once, with code 2, and no click.
        mouse.clear();
        QTest::mouseClick(bar.ItemButton(1, 1), Qt::RightButton);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(mouse.size(), 1);
        QCOMPARE(mouse.at(0).at(0).toInt(), 2);
        // ... and over the empty part of the bar as well.
        QTest::mouseClick(&bar, Qt::RightButton, {}, QPoint(80, 390));
        QCOMPARE(mouse.size(), 2);
    }
};

QTEST_MAIN(TestButtonBar)
#include "tst_widget_buttonbar.moc"

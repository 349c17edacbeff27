#pragma once
// The button bar: a vertical bar of captioned groups, one group open at a
// time, each holding items shown as an icon over a caption. Groups and items
// are counted from 1, as their owners address them; each carries a key text.
// An item names its pictures by number in the bar's two image lists (large
// 32 x 32, small 16 x 16); number 0 is no picture.
//
// The image lists take pictures in order, each getting the next number; a
// picture that could not be loaded still takes its number (it shows as
// nothing), so later numbers stay where their owners expect them. Pixels of
// the list's mask colour are transparent.
//
// Signals: ItemClick when the user clicks an item; MouseUp for a mouse button
// released over the bar (button code 1 left, 2 right, 4 middle).

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

class QToolBox;
class QToolButton;
class QVBoxLayout;

class ButtonBarImageList {
public:
    explicit ButtonBarImageList(int size) : m_size(size) {}
    // The colour shown as transparent in pictures added from now on.
    void SetMaskColor(const QColor& color) { m_mask = color; }
    QColor MaskColor() const { return m_mask; }
    // Adds a picture (a null image keeps its place) and returns its number.
    int Add(const QImage& image);
    int Count() const { return int(m_pictures.size()); }
    // The picture of number n, scaled to the list's size; null outside 1..Count.
    QPixmap Picture(int n) const;
    void Clear() { m_pictures.clear(); }
    int Size() const { return m_size; }

private:
    int m_size;
    QColor m_mask = Qt::magenta;
    QList<QPixmap> m_pictures;
};

class ButtonBar : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBar(QWidget* parent = nullptr);
    ~ButtonBar() override;

    // --- groups -------------------------------------------------------
    int GroupCount() const { return int(m_groups.size()); }
    // Adds a group at the end and returns its number.
    int AddGroup(const QString& key, const QString& caption);
    // Removes group n with its items; nothing for a number outside the bar.
    void RemoveGroup(int n);
    QString GroupKey(int n) const;
    QString GroupCaption(int n) const;
    // The open group (1-based), 0 for an empty bar.
    int CurrentGroup() const;
    void SetCurrentGroup(int n);

    // --- items ----------------------------------------------------------
    int ItemCount(int group) const;
    // Adds an item at the end of the group and returns its number in the
    // group; 0 when there is no such group.
    int AddItem(int group, const QString& key, const QString& caption, int largeIcon, int smallIcon);
    void ClearItems(int group);
    QString ItemKey(int group, int item) const;
    QString ItemCaption(int group, int item) const;
    int ItemLargeIcon(int group, int item) const;
    int ItemSmallIcon(int group, int item) const;
    // Changes an item's pictures; false when there is no such item.
    bool SetItemIcons(int group, int item, int largeIcon, int smallIcon);
    // The button that shows an item (tests, placement), or nullptr.
    QToolButton* ItemButton(int group, int item) const;

    // Show the small pictures instead of the large ones.
    void SetSmallIcons(bool small);
    bool SmallIcons() const { return m_smallIcons; }

    ButtonBarImageList& LargeImages() { return m_large; }
    ButtonBarImageList& SmallImages() { return m_small; }

    // As wide as its widest group heading and item caption, so that none is
    // cut (its owner gives it at least this much).
    QSize minimumSizeHint() const override;

signals:
    void ItemClick(int group, int item, const QString& key);
    void MouseUp(int button, const QPoint& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Item {
        QString key;
        QString caption;
        int large = 0;
        int small = 0;
        QToolButton* button = nullptr;
    };
    struct Group {
        QString key;
        QString caption;
        QWidget* page = nullptr;
        QVBoxLayout* layout = nullptr;
        QList<Item> items;
    };
    const Item* item(int group, int n) const;
    void showItem(const Item& it) const;
    void watch(QWidget* widget);

    QToolBox* m_box = nullptr;
    QList<Group> m_groups;
    ButtonBarImageList m_large{32};
    ButtonBarImageList m_small{16};
    bool m_smallIcons = false;
};

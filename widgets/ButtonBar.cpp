/*
 * Shows groups of captioned icon buttons as the pages of a tool box and reports clicks and mouse
 * releases as signals. Callers number groups, items and pictures from 1, while the lists inside
 * count from 0; a number out of range is ignored or gives an empty, null or zero result. The group
 * list and the tool box pages must stay in the same order, since the current group is read
 * straight from the page index. Adding an item, changing its icons and switching the icon size all
 * end in showItem(), which picks the picture from the large or the small list.
 */
#include "widgets/ButtonBar.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOption>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

// Returns the new picture's number, counted from 1. A null image still takes a place, so the
// numbers of the pictures after it do not shift.
int ButtonBarImageList::Add(const QImage& image)
{
    QPixmap picture;
    if (!image.isNull()) {
        picture = QPixmap::fromImage(image);
        // Pixels of the mask colour become transparent; without a valid colour the picture stays
        // as it is.
        if (m_mask.isValid())
            picture.setMask(picture.createMaskFromColor(m_mask, Qt::MaskInColor));
    }
    m_pictures.append(picture);
    return int(m_pictures.size());
}

QPixmap ButtonBarImageList::Picture(int n) const
{
    if (n < 1 || n > m_pictures.size())
        return QPixmap();
    const QPixmap& picture = m_pictures.at(n - 1);
    if (picture.isNull() || (picture.width() == m_size && picture.height() == m_size))
        return picture;
    // The stored picture keeps its own size and is scaled on request. The proportions are kept, so
    // 32 by 16 at size 16 comes out as 16 by 8.
    return picture.scaled(m_size, m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

ButtonBar::ButtonBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_box = new QToolBox(this);
    layout->addWidget(m_box);
}

ButtonBar::~ButtonBar() = default;

// Buttons take the left button's release, so the bar watches them; every
// other release travels up to the bar itself.
void ButtonBar::watch(QWidget* widget)
{
    // Runs again over buttons already watched whenever a group is added. Qt does not install the
    // same filter twice on an object, so a release is still reported once.
    for (QAbstractButton* button : widget->findChildren<QAbstractButton*>())
        button->installEventFilter(this);
}

int ButtonBar::AddGroup(const QString& key, const QString& caption)
{
    Group group;
    group.key = key;
    group.caption = caption;
    group.page = new QWidget;
    group.layout = new QVBoxLayout(group.page);
    group.layout->setContentsMargins(2, 2, 2, 2);
    group.layout->setSpacing(2);
    // The stretch stays last in the layout and takes up the free space; AddItem() relies on it
    // being there.
    group.layout->addStretch(1);
    m_box->addItem(group.page, caption);
    m_groups.append(group);
    // The group's header button is a new child of the tool box.
    watch(m_box);
    return int(m_groups.size());
}

// The groups after the removed one move up, so their numbers drop by one.
void ButtonBar::RemoveGroup(int n)
{
    if (n < 1 || n > m_groups.size())
        return;
    Group group = m_groups.takeAt(n - 1);
    m_box->removeItem(m_box->indexOf(group.page));
    // The tool box only lets go of the page and does not delete it. Deleting it here also deletes
    // the item buttons, which are its children.
    delete group.page;
}

QString ButtonBar::GroupKey(int n) const
{
    return n >= 1 && n <= m_groups.size() ? m_groups.at(n - 1).key : QString();
}

QString ButtonBar::GroupCaption(int n) const
{
    return n >= 1 && n <= m_groups.size() ? m_groups.at(n - 1).caption : QString();
}

int ButtonBar::CurrentGroup() const
{
    return m_groups.isEmpty() ? 0 : m_box->currentIndex() + 1;
}

void ButtonBar::SetCurrentGroup(int n)
{
    if (n >= 1 && n <= m_groups.size())
        m_box->setCurrentIndex(n - 1);
}

int ButtonBar::ItemCount(int group) const
{
    return group >= 1 && group <= m_groups.size() ? int(m_groups.at(group - 1).items.size()) : 0;
}

// Returns the item's number within its group, or 0 if there is no such group. The page owns the
// button; the item only points to it.
int ButtonBar::AddItem(int group, const QString& key, const QString& caption, int largeIcon, int smallIcon)
{
    if (group < 1 || group > m_groups.size())
        return 0;
    Group& g = m_groups[group - 1];
    Item it;
    it.key = key;
    it.caption = caption;
    it.large = largeIcon;
    it.small = smallIcon;
    it.button = new QToolButton(g.page);
    it.button->setText(caption);
    it.button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    it.button->setAutoRaise(true);
    it.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    it.button->installEventFilter(this);
    // Insert before the closing stretch, so items stay at the top.
    g.layout->insertWidget(g.layout->count() - 1, it.button);
    g.items.append(it);
    const int number = int(g.items.size());
    QToolButton* button = it.button;
    // The numbers are looked up at the moment of the click, not captured, because removing a group
    // shifts them: an item created as group 2, item 1 reports group 1 once the first group is
    // gone.
    connect(button, &QToolButton::clicked, this, [this, button] {
        for (int gi = 0; gi < m_groups.size(); ++gi)
            for (int ii = 0; ii < m_groups.at(gi).items.size(); ++ii)
                if (m_groups.at(gi).items.at(ii).button == button) {
                    emit ItemClick(gi + 1, ii + 1, m_groups.at(gi).items.at(ii).key);
                    return;
                }
    });
    showItem(g.items.last());
    return number;
}

// Deleting a button also takes it out of the layout, so only the closing stretch remains and the
// group can be filled again.
void ButtonBar::ClearItems(int group)
{
    if (group < 1 || group > m_groups.size())
        return;
    Group& g = m_groups[group - 1];
    for (Item& it : g.items)
        delete it.button;
    g.items.clear();
}

// The pointer leads into the item list and holds only until that list changes, so callers use it
// at once and do not keep it.
const ButtonBar::Item* ButtonBar::item(int group, int n) const
{
    if (group < 1 || group > m_groups.size())
        return nullptr;
    const QList<Item>& items = m_groups.at(group - 1).items;
    return n >= 1 && n <= items.size() ? &items.at(n - 1) : nullptr;
}

QString ButtonBar::ItemKey(int group, int n) const
{
    const Item* it = item(group, n);
    return it ? it->key : QString();
}

QString ButtonBar::ItemCaption(int group, int n) const
{
    const Item* it = item(group, n);
    return it ? it->caption : QString();
}

int ButtonBar::ItemLargeIcon(int group, int n) const
{
    const Item* it = item(group, n);
    return it ? it->large : 0;
}

int ButtonBar::ItemSmallIcon(int group, int n) const
{
    const Item* it = item(group, n);
    return it ? it->small : 0;
}

bool ButtonBar::SetItemIcons(int group, int n, int largeIcon, int smallIcon)
{
    if (!item(group, n))
        return false;
    // item() gives read access only, so after its range check the entry is fetched again for
    // writing.
    Item& it = m_groups[group - 1].items[n - 1];
    it.large = largeIcon;
    it.small = smallIcon;
    showItem(it);
    return true;
}

QToolButton* ButtonBar::ItemButton(int group, int n) const
{
    const Item* it = item(group, n);
    return it ? it->button : nullptr;
}

// Each item keeps both icon numbers, so switching back and forth loses nothing.
void ButtonBar::SetSmallIcons(bool small)
{
    m_smallIcons = small;
    for (const Group& g : m_groups)
        for (const Item& it : g.items)
            showItem(it);
}

// Widens the usual hint until the longest heading and the widest item button fit; the height is
// left alone.
QSize ButtonBar::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    int width = size.width();
    // A heading's label stands in the part of it the style gives its contents
    // (the rest draws the heading's shape), less the label's own margins.
    constexpr int kLabelMargins = 12;
    // Only direct children are taken: the headings belong to the tool box itself, while the item
    // buttons sit deeper, in the pages.
    for (const QAbstractButton* heading : m_box->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        QStyleOptionToolBox option;
        option.initFrom(heading);
        option.rect = QRect(0, 0, 1000, heading->height());
        // Measures the style's share with a trial width of 1000. If the style leaves 970 for the
        // contents, the shape takes 30, and a text 80 wide needs 80 + 30 + 12 = 122.
        const int shape = 1000 - heading->style()->subElementRect(QStyle::SE_ToolBoxTabContents, &option, heading).width();
        width = qMax(width, heading->fontMetrics().horizontalAdvance(heading->text()) + shape + kLabelMargins);
    }
    // An item stands in its group's page, in a scrolling frame.
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this)
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Covers the groups that are not open too, so the needed width does not change when another
    // page is shown.
    for (const Group& g : m_groups) {
        const QMargins m = g.layout->contentsMargins();
        for (const Item& it : g.items)
            width = qMax(width, it.button->sizeHint().width() + m.left() + m.right() + frame);
    }
    size.setWidth(width);
    return size;
}

void ButtonBar::showItem(const Item& it) const
{
    const ButtonBarImageList& list = m_smallIcons ? m_small : m_large;
    const QPixmap picture = list.Picture(m_smallIcons ? it.small : it.large);
    // An empty icon is set on purpose when there is no picture; otherwise the button would keep
    // the one it had before.
    it.button->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    it.button->setIconSize(QSize(list.Size(), list.Size()));
    it.button->setToolButtonStyle(m_smallIcons ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
}

// The codes are separate bits: 1, 2 and 4. Other buttons give 0, which both callers take as
// nothing to report.
static int buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// A button keeps only the left button's release; the others travel up to
// the bar's own handler, so the filter reports the left one alone.
bool ButtonBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // The event's position is relative to the watched button and is converted, so MouseUp
        // carries bar coordinates from here as it does from mouseReleaseEvent().
        const QPoint pos = widget ? widget->mapTo(this, mouse->position().toPoint()) : mouse->position().toPoint();
        if (const int code = buttonCode(mouse->button()))
            emit MouseUp(code, pos);
    }
    // The event is only observed and passed on; swallowing it here would keep the button from
    // registering its click.
    return QWidget::eventFilter(watched, event);
}

void ButtonBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (const int code = buttonCode(event->button()))
        emit MouseUp(code, event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

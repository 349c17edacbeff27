/*
 * Builds five push buttons at designed places converted from twips to pixels, and paints the two
 * lines above them. A click passes through one lambda per button to OnNavButton. SetTabControl
 * reads the page states once, at the call, and goes through EnableNavButton, so a host that
 * changes pages later must call one of the two again. resizeEvent places the right-hand buttons
 * and the line end that paintEvent draws to.
 */
#include "widgets/SSWizardNavBar.h"

#include "widgets/Twips.h"

#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>

namespace {

// The designed bar, in twips.
constexpr int kDesignWidth = 5940;
constexpr int kDesignHeight = 570;
constexpr int kButtonTop = 156;
constexpr int kButtonWidth = 924;
constexpr int kButtonHeight = 324;
constexpr int kButtonLeft[SSWizardNavBar::kButtons] = {150, 1800, 2736, 3816, 4896};
const char* const kCaptions[SSWizardNavBar::kButtons] = {"Help", "< Back", "Next >", "Finish", "Cancel"};
constexpr int kLineLeft = 150;
constexpr int kLineRight = 5796;
constexpr int kShadowY = 36;
constexpr int kHighlightY = 48;

int px(int twips) { return widgets::TwipsToPixels(twips); }

// A page that counts: shown and enabled.
bool usable(const QTabWidget* tabs, int index)
{
    return tabs->isTabVisible(index) && tabs->isTabEnabled(index);
}

} // namespace

SSWizardNavBar::SSWizardNavBar(QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < kButtons; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(kCaptions[i]), this);
        b->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        // Inside a dialog an auto-default button would answer the Enter key.
        b->setAutoDefault(false);
        b->setGeometry(px(kButtonLeft[i]), px(kButtonTop), px(kButtonWidth), px(kButtonHeight));
        connect(b, &QPushButton::clicked, this, [this, i]() {
            // The signal takes a reference, so it gets a local copy; what a handler writes there
            // is dropped.
            int button = i;
            emit OnNavButton(button);
        });
        m_buttons[i] = b;
    }
    m_lineStart = px(kLineLeft);
    m_lineEnd = px(kLineRight);
    setFixedHeight(px(kDesignHeight));
    resize(px(kDesignWidth), px(kDesignHeight));
}

SSWizardNavBar::~SSWizardNavBar() = default;

QSize SSWizardNavBar::sizeHint() const { return QSize(px(kDesignWidth), px(kDesignHeight)); }

void SSWizardNavBar::SetTabControl(QObject* ctl)
{
    auto* tabs = qobject_cast<QTabWidget*>(ctl);
    if (!tabs)
        return;
    m_tabs = tabs;
    // Without pages the index is -1 and neither loop runs, so Back and Next go off and Finish on.
    // With page 1 current of 4, page 0 hidden, 2 disabled and 3 usable, Back is off, Next on and
    // Finish off.
    const int current = tabs->currentIndex();
    bool back = false;
    for (int i = current - 1; i >= 0 && !back; --i)
        back = usable(tabs, i);
    bool next = false;
    for (int i = current + 1; i < tabs->count() && !next; ++i)
        next = usable(tabs, i);
    EnableNavButton(Back, back);
    EnableNavButton(Next, next);
    EnableNavButton(Finish, !next);
}

void SSWizardNavBar::EnableNavButton(int button, bool enable)
{
    // Numbers outside 0 to 4 are ignored.
    if (button >= 0 && button < kButtons)
        m_buttons[button]->setEnabled(enable);
}

void SSWizardNavBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPushButton* help = m_buttons[Help];
    QPushButton* back = m_buttons[Back];
    QPushButton* next = m_buttons[Next];
    QPushButton* finish = m_buttons[Finish];
    QPushButton* cancel = m_buttons[Cancel];
    if (!m_measured) {
        m_margin = help->x();
        m_gap = cancel->x() - (finish->x() + finish->width());
        m_measured = true;
    }
    const int w = contentsRect().width();
    // Each button is placed from the one to its right, so the order from Cancel leftwards matters.
    cancel->move(w - m_margin - cancel->width(), cancel->y());
    finish->move(cancel->x() - m_gap - finish->width(), finish->y());
    next->move(finish->x() - m_gap - next->width(), next->y());
    back->move(next->x() - next->width(), back->y());
    m_lineEnd = w - m_margin;
    // The lines are painted, not widgets, so a new end needs a repaint.
    update();
}

void SSWizardNavBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(m_lineStart, px(kShadowY), m_lineEnd, px(kShadowY));
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(m_lineStart, px(kHighlightY), m_lineEnd, px(kHighlightY));
}

#pragma once
// The navigation bar at the bottom of a wizard: the buttons "Help",
// "< Back", "Next >", "Finish" and "Cancel" under an etched line (one line in
// the palette's shadow colour above one in its highlight colour). A click is
// reported to the host as OnNavButton with the button's number and does
// nothing else: turning pages, help, finishing and cancelling are the host's.
//
// When the host attaches its tab set (SetTabControl, a QTabWidget; anything
// else is ignored), Back is enabled when a page before the current one is
// both visible and enabled, Next when one after it is, and Finish exactly
// when Next is not; Help and Cancel keep their state. From then on the host
// switches the buttons itself (EnableNavButton).
//
// Resizing keeps Help where it is and the other four at the right edge: the
// margin (Help's left) and the gap (between Finish and Cancel) are measured
// at the first resize; Cancel ends a margin from the right, Finish and Next
// stand a gap apart before it, and Back touches Next. The lines end a margin
// from the right too. The designed measures are in twips.

#include <QPointer>
#include <QWidget>
#include <array>

class QPushButton;
class QTabWidget;

class SSWizardNavBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int NavigationMode READ NavigationMode WRITE SetNavigationMode)
public:
    enum Button { Help = 0, Back = 1, Next = 2, Finish = 3, Cancel = 4 };
    static constexpr int kButtons = 5;

    explicit SSWizardNavBar(QWidget* parent = nullptr);
    ~SSWizardNavBar() override;

    // Attaches the host's tab set and sets Back, Next and Finish from it.
    void SetTabControl(QObject* ctl);
    QTabWidget* TabControl() const { return m_tabs; }
    // Buttons 0 to 4.
    void EnableNavButton(int button, bool enable);

    // Kept with the host's design; nothing in the bar depends on it.
    int NavigationMode() const { return m_navigationMode; }
    void SetNavigationMode(int mode) { m_navigationMode = mode; }

    QPushButton* cmdNav(int button) const { return m_buttons[button]; }
    // The end of the two lines, in pixels from the left.
    int LineEnd() const { return m_lineEnd; }

    QSize sizeHint() const override;

signals:
    void OnNavButton(int& button);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QPushButton*, kButtons> m_buttons{};
    QPointer<QTabWidget> m_tabs;
    int m_navigationMode = 0;
    bool m_measured = false;
    int m_margin = 0;
    int m_gap = 0;
    int m_lineStart = 0;
    int m_lineEnd = 0;
};

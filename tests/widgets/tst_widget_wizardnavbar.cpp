// The wizard navigation bar: the Back, Next and Finish states it takes from
// an attached tab set, what it ignores, that a click only reports, and the
// layout when it is widened.
#include "widgets/SSWizardNavBar.h"
#include "widgets/Twips.h"

#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// One row of attach_data: the position of a letter in pages is the tab index, and buttons is
// compared with what states() returns. A page is hidden only for "h" and disabled only for "d";
// any other letter leaves it usable.
struct PageStates {
    QString pages;    // one letter a page: "u" usable, "h" hidden, "d" disabled
    int current;      // 0-based
    QString buttons;  // Back, Next, Finish: "1" on, "0" off
};

// The fixed order Back, Next, Finish makes the string line up with PageStates::buttons. Help and
// Cancel are left out because attach() checks them separately.
QString states(const SSWizardNavBar& bar)
{
    QString s;
    for (int b : {SSWizardNavBar::Back, SSWizardNavBar::Next, SSWizardNavBar::Finish})
        s += bar.cmdNav(b)->isEnabled() ? '1' : '0';
    return s;
}

} // namespace

// Lets addColumn and QFETCH carry the struct in a QVariant. The macro specialises a Qt template,
// so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PageStates)

class TestWidgetWizardNavBar : public QObject {
    Q_OBJECT

private slots:
    void attach_data()
    {
        QTest::addColumn<PageStates>("c");
        QTest::newRow("first page, second usable") << PageStates{"uu", 0, "010"};
        QTest::newRow("a middle page") << PageStates{"uuu", 1, "110"};
        // Page 2 is disabled, so nothing usable follows page 1: Next goes off and Finish on, while
        // usable page 0 keeps Back on, giving "101".
        QTest::newRow("last usable page") << PageStates{"uud", 1, "101"};
        QTest::newRow("only hidden and disabled pages follow") << PageStates{"uhd", 0, "001"};
        QTest::newRow("the page before is hidden") << PageStates{"huu", 1, "010"};
        // Disabled page 1 is passed over and page 2 counts, so Next stays on and Finish off.
        QTest::newRow("a usable page beyond a disabled one") << PageStates{"udu", 0, "010"};
    }
    void attach()
    {
        QFETCH(PageStates, c);
        QTabWidget tabs;
        for (int i = 0; i < c.pages.size(); ++i)
            tabs.addTab(new QWidget, QString::number(i));
        // Selected before the loop because Qt moves the selection when the current tab is hidden:
        // in "huu" page 0 would otherwise still be current when it is hidden.
        tabs.setCurrentIndex(c.current);
        for (int i = 0; i < c.pages.size(); ++i) {
            tabs.setTabVisible(i, c.pages[i] != 'h');
            tabs.setTabEnabled(i, c.pages[i] != 'd');
        }
        tabs.setCurrentIndex(c.current);
        SSWizardNavBar bar;
        // With Help off and Cancel on before attaching, a blanket enable or disable in
        // SetTabControl would fail one of the two last checks.
        bar.EnableNavButton(SSWizardNavBar::Help, false);
        bar.SetTabControl(&tabs);
        QCOMPARE(states(bar), c.buttons);
        QCOMPARE(bar.TabControl(), &tabs);
        // Help and Cancel keep their state.
        QVERIFY(!bar.cmdNav(SSWizardNavBar::Help)->isEnabled());
        QVERIFY(bar.cmdNav(SSWizardNavBar::Cancel)->isEnabled());
    }

    void otherControlsAreIgnored()
    {
        SSWizardNavBar bar;
        // A mixed pattern, so that a call switching all buttons on or off would show.
        bar.EnableNavButton(SSWizardNavBar::Next, false);
        QWidget notTabs;
        bar.SetTabControl(&notTabs);
        bar.SetTabControl(nullptr);
        QCOMPARE(states(bar), QString("101"));
        QCOMPARE(bar.TabControl(), nullptr);
        QCOMPARE(bar.property("NavigationMode").toInt(), 0);
    }

    void clickOnlyReports()
    {
        QTabWidget tabs;
        tabs.addTab(new QWidget, "1");
        tabs.addTab(new QWidget, "2");
        SSWizardNavBar bar;
        bar.SetTabControl(&tabs);
        QList<int> clicked;
        connect(&bar, &SSWizardNavBar::OnNavButton, this, [&](int& button) { clicked << button; });
        for (int b = 0; b < SSWizardNavBar::kButtons; ++b)
            bar.cmdNav(b)->click();   // Back and Finish are off: no report
        // On the first of two pages the three enabled buttons report, in the order they were
        // clicked.
        QCOMPARE(clicked, (QList<int>{0, 2, 4}));
        // Next was clicked, yet the page stays: the handler only records the index it gets by
        // reference.
        QCOMPARE(tabs.currentIndex(), 0);
        QCOMPARE(states(bar), QString("010"));
    }

    void widening()
    {
        QWidget host;
        SSWizardNavBar bar(&host);
        const int designWidth = widgets::TwipsToPixels(5940);
        bar.resize(designWidth, bar.height());
        // Qt holds back resize events for a hidden widget, so the host must be shown before
        // positions are measured.
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto lefts = [&]() {
            QList<int> x;
            for (int b = 0; b < SSWizardNavBar::kButtons; ++b)
                x << bar.cmdNav(b)->x();
            return x;
        };
        const QList<int> before = lefts();
        const int margin = before[SSWizardNavBar::Help];
        QCOMPARE(margin, widgets::TwipsToPixels(150));
        const int wider = widgets::TwipsToPixels(1000);
        bar.resize(designWidth + wider, bar.height());
        const QList<int> after = lefts();
        QCOMPARE(after[SSWizardNavBar::Help], before[SSWizardNavBar::Help]);
        // Moving by the full added width means these buttons are anchored to the right edge, while
        // Help stays at the left.
        for (int b = SSWizardNavBar::Back; b <= SSWizardNavBar::Cancel; ++b)
            QCOMPARE(after[b] - before[b], wider);
        QPushButton* back = bar.cmdNav(SSWizardNavBar::Back);
        QPushButton* next = bar.cmdNav(SSWizardNavBar::Next);
        QPushButton* finish = bar.cmdNav(SSWizardNavBar::Finish);
        QPushButton* cancel = bar.cmdNav(SSWizardNavBar::Cancel);
        // QRect::right() is left + width - 1, hence the + 1.
        QCOMPARE(back->geometry().right() + 1, next->x());   // Back touches Next
        QCOMPARE(finish->x() - (next->x() + next->width()), cancel->x() - (finish->x() + finish->width()));
        QCOMPARE(cancel->x() + cancel->width(), bar.width() - margin);
        QCOMPARE(bar.LineEnd(), bar.width() - margin);

        // The etched line: shadow above highlight, ending a margin from the right.
        const QImage shot = bar.grab().toImage();
        const int shadowY = widgets::TwipsToPixels(36), highlightY = widgets::TwipsToPixels(48);
        const QRgb shadow = bar.palette().color(QPalette::Dark).rgb();
        const QRgb light = bar.palette().color(QPalette::Light).rgb();
        // With equal colours the pixel checks could not tell the two lines apart.
        QVERIFY(shadow != light);
        QCOMPARE(shot.pixel(bar.LineEnd() - 2, shadowY), shadow);
        QCOMPARE(shot.pixel(bar.LineEnd() - 2, highlightY), light);
        QCOMPARE(shot.pixel(margin + 2, shadowY), shadow);
        // Two pixels past LineEnd() the shadow must have stopped.
        QVERIFY(shot.pixel(bar.LineEnd() + 2, shadowY) != shadow);
    }
};

QTEST_MAIN(TestWidgetWizardNavBar)
#include "tst_widget_wizardnavbar.moc"

// The hyperlink control: its click, its cancel event, its sizing, tooltip and
// property store, and the address rules of the shell opening behind it.
#include "widgets/URLLink.h"

#include "platform/shellopen.h"
#include "tests/support/ScriptedPresenter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QtTest>

namespace {
// Every control under test starts from these four values: the text shown, the address opened, the
// tooltip and the title of the error box. The property store also falls back on them, so many
// expected values below repeat them.
const URLLink::Defaults kDefaults{"Example", "https://example.com/info", "Browse the site.", "Title"};
}

// Qt Test runs init() and cleanup() around each slot and each data row, so the hook and the three
// shared members start fresh every time. A test clicks or calls the control, the hook notes the
// address in opened, and whatever stands in answer goes back as the result.
class TestHyperLink : public QObject {
    Q_OBJECT
    QStringList opened;
    // A default-made result counts as success: failureShowsBoxAndStaysUsable resets to it and then
    // expects no second box.
    platform::ShellOpenResult answer;
    bool waitSeen = false;

private slots:
    void init()
    {
        opened.clear();
        answer = {};
        waitSeen = false;
        // The hook reads answer at the time of the call, so a test can change the outcome between
        // two clicks without installing it again.
        platform::setShellOpenHook([this](const QString& a) {
            opened << a;
            // The pointer has to be sampled here, during the opening, because it is already
            // restored when mouseClick returns. overrideCursor() is null when no override is set,
            // hence the test before shape().
            waitSeen = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            return answer;
        });
    }
    // The hook captures this test object, so it must not outlive the test. An empty function
    // brings the default opening back.
    void cleanup() { platform::setShellOpenHook({}); }

    void leftClickOpensUnderHourglass()
    {
        URLLink link(kDefaults);
        QTest::mouseClick(link.lblURL, Qt::LeftButton);
        QCOMPARE(opened, QStringList{"https://example.com/info"});
        QVERIFY(waitSeen);
        QVERIFY(!QApplication::overrideCursor()); // the pointer is back afterwards
    }

    void otherButtonsDoNothing_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void otherButtonsDoNothing()
    {
        QFETCH(Qt::MouseButton, button);
        URLLink link(kDefaults);
        int raised = 0;
        connect(&link, &URLLink::GoToURL, this, [&](bool&, QString&) { ++raised; });
        QTest::mouseClick(link.lblURL, button);
        // Not opening would not be enough: for these buttons the event itself must not be raised,
        // or a handler would take it for a click.
        QCOMPARE(raised, 0);
        QVERIFY(opened.isEmpty());
    }

    void handlerCancelsOrRedirects_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("cancelled") << true << QString() << QStringList{};
        QTest::newRow("another address") << false << "https://other.example" << QStringList{"https://other.example"};
        // An empty second column tells the handler to leave the address alone, so the control's
        // own address is expected.
        QTest::newRow("untouched") << false << QString() << QStringList{"https://example.com/info"};
    }
    void handlerCancelsOrRedirects()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, other);
        QFETCH(QStringList, expected);
        URLLink link(kDefaults);
        QString seenUrl;
        // Starts as true so that the later comparison with false proves the control passed in
        // false, and not that the variable was never written.
        bool seenFlag = true;
        // Both arguments are references, and the control acts on what the handler leaves in them.
        // The incoming values are saved before they are overwritten.
        connect(&link, &URLLink::GoToURL, this, [&](bool& c, QString& u) {
            seenFlag = c;
            seenUrl = u;
            c = cancel;
            if (!other.isEmpty())
                u = other;
        });
        QTest::mouseClick(link.lblURL, Qt::LeftButton);
        QCOMPARE(seenFlag, false);
        QCOMPARE(seenUrl, QString("https://example.com/info"));
        QCOMPARE(opened, expected);
        QVERIFY(!QApplication::overrideCursor());
    }

    void emptyAddressOpensNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void emptyAddressOpensNothing()
    {
        QFETCH(QString, url);
        testsupport::ScriptedPresenter presenter;
        URLLink link(kDefaults);
        link.setURL(url);
        QTest::mouseClick(link.lblURL, Qt::LeftButton);
        QVERIFY(opened.isEmpty());
        QVERIFY(presenter.shown.isEmpty()); // an empty address is no error either
        // The platform call itself opens nothing for it (the hook is not reached).
        platform::setShellOpenHook([this](const QString& a) { opened << a; return platform::ShellOpenResult{false, 1, "x"}; });
        // The hook just installed would report a failure, so ok can only be true if the call
        // returns before reaching it. This holds for blanks as well as for the empty string.
        QVERIFY(platform::shellOpen(url).ok);
        QVERIFY(opened.isEmpty());
    }

    void failureShowsBoxAndStaysUsable()
    {
        testsupport::ScriptedPresenter presenter;
        answer = {false, 31, "No program is set up to open this address"};
        URLLink link(kDefaults);
        QTest::mouseClick(link.lblURL, Qt::LeftButton);
        QCOMPARE(presenter.shown.size(), 1);
        QCOMPARE(presenter.last().title, QString("Title"));
        // The message is put together from the address, the result's text and its number, here 31.
        QCOMPARE(presenter.last().text,
                 QString("Unable to load 'https://example.com/info' : No program is set up to open this address (Error 31)"));
        QCOMPARE(presenter.last().buttons, int(platform::MB_OK));
        QVERIFY(!QApplication::overrideCursor()); // without the restore the hourglass stayed
        answer = {};
        QTest::mouseClick(link.lblURL, Qt::LeftButton);
        // The hook notes the address before it answers, so the failed first attempt counts too:
        // two openings, but still one box.
        QCOMPARE(opened.size(), 2);
        QCOMPARE(presenter.shown.size(), 1);
    }

    void textSizesTheLabel()
    {
        URLLink link(kDefaults);
        // Much wider than either text, so that there is room inside the control beside the label.
        link.resize(400, 60);
        link.setText("www.example.com/a-much-longer-address");
        const QFontMetrics fm(link.font());
        QCOMPARE(link.lblURL->pos(), QPoint(0, 0));
        // The label must be exactly as large as its text in the control's font, with no margin,
        // because its area is the click target.
        QCOMPARE(link.lblURL->size(), fm.size(Qt::TextSingleLine, link.Text()));
        link.setText("ab");
        QCOMPARE(link.lblURL->size(), fm.size(Qt::TextSingleLine, QString("ab"))); // no stale wide target
        QVERIFY(link.font().underline());
        QCOMPARE(link.font().pointSizeF(), 8.25);
        QCOMPARE(link.lblURL->palette().color(QPalette::WindowText), link.palette().color(QPalette::Highlight));
        // A click beside the shorter text is not on the label.
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(300, 5));
        QVERIFY(opened.isEmpty());
    }

    void toolTipFollowsShowToolTip()
    {
        URLLink link(kDefaults);
        QVERIFY(link.lblURL->toolTip().isEmpty());
        link.setShowToolTip(true);
        QCOMPARE(link.lblURL->toolTip(), QString("Browse the site."));
        link.setURL("https://other.example");
        // The tooltip stays the default's text; a new address must not take its place.
        QCOMPARE(link.lblURL->toolTip(), QString("Browse the site."));
        link.setShowToolTip(false);
        QVERIFY(link.lblURL->toolTip().isEmpty());
    }

    void propertyStore_data()
    {
        QTest::addColumn<QVariantMap>("store");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("tip");
        QTest::newRow("nothing stored") << QVariantMap{} << "Example" << "https://example.com/info" << false;
        QTest::newRow("all stored") << QVariantMap{{"Text", "T"}, {"URL", "https://u"}, {"ShowToolTip", true}}
                                    << "T" << "https://u" << true;
        QTest::newRow("flag as number") << QVariantMap{{"ShowToolTip", -1}} << "Example" << "https://example.com/info" << true;
        // One unreadable value sends all three back to the defaults: the stored "T" is readable,
        // yet "Example" is expected. QVariant::toBool() would turn "maybe" into true, so this row
        // also fails if the flag is read that way.
        QTest::newRow("unreadable value") << QVariantMap{{"Text", "T"}, {"ShowToolTip", "maybe"}}
                                          << "Example" << "https://example.com/info" << false;
    }
    void propertyStore()
    {
        QFETCH(QVariantMap, store);
        QFETCH(QString, text);
        QFETCH(QString, url);
        QFETCH(bool, tip);
        URLLink link(kDefaults);
        // A text that no row expects, so reading has to replace it even when the store is empty.
        link.setText("before");
        link.ReadProperties(store);
        QCOMPARE(link.Text(), text);
        QCOMPARE(link.URL(), url);
        QCOMPARE(link.ShowToolTip(), tip);
    }

    void writesOnlyChangedValues()
    {
        URLLink link(kDefaults);
        QStringList changed;
        connect(&link, &URLLink::PropertyChanged, this, [&](const QString& n) { changed << n; });
        QVariantMap store{{"Text", "stale"}};
        link.WriteProperties(store);
        QVERIFY(store.isEmpty()); // a default value is not stored (and a stale one goes)
        link.setURL("https://u");
        link.setShowToolTip(true);
        link.WriteProperties(store);
        // Text still has its default and is therefore absent; only the two changed values are
        // written.
        QCOMPARE(store, (QVariantMap{{"URL", "https://u"}, {"ShowToolTip", true}}));
        // One report for each set, in the order of the calls; writing the store adds none.
        QCOMPARE(changed, (QStringList{"URL", "ShowToolTip"}));
        URLLink copy(kDefaults);
        copy.ReadProperties(store);
        QCOMPARE(copy.URL(), QString("https://u"));
        QVERIFY(copy.ShowToolTip());
    }

    void shellUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url");
        QTest::newRow("web with scheme") << "https://www.example.com/x?a=1" << "https://www.example.com/x?a=1";
        QTest::newRow("web without scheme") << "www.example.com" << "http://www.example.com";
        QTest::newRow("mail") << "mailto:help@example.com" << "mailto:help@example.com";
        QTest::newRow("local file") << "/tmp/report.pdf" << "file:///tmp/report.pdf";
        // A URL parser would take "C:" for a scheme. The expected result drops the drive and turns
        // the backslashes round.
        QTest::newRow("windows drive is a path, not a scheme") << "C:\\tmp\\report.pdf" << "file:///tmp/report.pdf";
        QTest::newRow("blank") << "  " << "";
    }
    void shellUrl()
    {
        QFETCH(QString, address);
        QFETCH(QString, url);
        QCOMPARE(platform::shellUrl(address).toString(), url);
    }

    void defaultOpeningReportsMissingFile()
    {
        // Takes out the hook set by init(), so that the default opening runs here.
        platform::setShellOpenHook({});
        const auto r = platform::shellOpen("/nonexistent/tavrin-test/file.pdf");
        QVERIFY(!r.ok);
        QCOMPARE(r.errorNumber, 2);
    }
};

// Makes the QApplication that widgets need and runs the private slots. The .moc include after it
// is required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestHyperLink)
#include "tst_widget_hyperlink.moc"

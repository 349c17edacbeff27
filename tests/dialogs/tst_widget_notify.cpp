// The web-request notice: its texts, the reminder choices, and the interval
// each way of closing it leaves in giRemindMinutes.
#include "dialogs/frmNotify.h"

#include "core/modTavrinOptions.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

// Checks each notice on a fresh frmNotify, comparing its widgets and two globals with fixed
// values. giOptNotifyReminder goes in and shows up in the description and in what OK leaves;
// giRemindMinutes comes out as the interval in force. Since exec() blocks until the notice closes,
// the rows of answer_data() are played from a timer callback inside that modal loop. Both globals
// outlive a test, so tests that depend on them set them before building the notice and cleanup()
// zeroes them again.
class tst_widget_notify : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after each test function and after each data row of answer(), failed ones
    // included, so no interval carries over into the next.
    void cleanup()
    {
        giOptNotifyReminder = 0;
        giRemindMinutes = 0;
    }

    void makeUp();
    void choices();
    void answer_data();
    void answer();
    void picture();
};

void tst_widget_notify::makeUp()
{
    // 25 is none of the twelve choices, so the description checked below can only have it from
    // this option and not from the combo.
    giOptNotifyReminder = 25;
    frmNotify d;
    QCOMPARE(d.windowTitle(), QString("Tavrin Notification"));
    // At 15 twips to the pixel, 6240 / 15 = 416 and 1875 / 15 = 125.
    QCOMPARE(d.size(), QSize(416, 125));   // 6240 by 1875 twips
    // Equal minimum and maximum sizes keep the user from resizing the notice.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(d.Label1->text(), QString("You have new Web Based Work Requests."));
    QVERIFY(d.Label1->font().bold());
    QCOMPARE(d.lblDesc->text(), QString("Click 'OK' to remind me in 25 minutes."));
    QCOMPARE(d.cmdOK->text(), QString("OK"));
    QVERIFY(d.cmdOK->isDefault());
    QCOMPARE(d.cmdRemindIn->text(), QString("Remind me in..."));
    QCOMPARE(d.cmdDismiss->text(), QString("Dismiss"));
    QCOMPARE(d.cmbReminder->currentText(), QString("5 Minutes"));
    QVERIFY(!d.Image1->pixmap().isNull());
    QVERIFY(d.Image1->hasScaledContents());
    QCOMPARE(d.Image1->frameShape(), QFrame::Box);
}

void tst_widget_notify::choices()
{
    const QStringList texts = {"5 Minutes", "10 Minutes", "15 Minutes", "30 Minutes",
                               "45 Minutes", "1 Hour", "2 Hours", "3 Hours",
                               "4 Hours", "5 Hours", "8 Hours", "1 Day"};
    const QList<int> minutes = {5, 10, 15, 30, 45, 60, 120, 180, 240, 300, 480, 1440};
    frmNotify d;
    // A different count ends the test here, before the loop reads items by index.
    QCOMPARE(d.cmbReminder->count(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(d.cmbReminder->itemText(i), texts[i]);
        QCOMPARE(QString(frmNotify::ReminderChoices()[i].text), texts[i]);
        QCOMPARE(int(frmNotify::ReminderChoices()[i].minutes), minutes[i]);
    }
}

// What the user does with the notice shown modal, and the interval left in
// force. The configured interval is 25 and the one in force 7 before each.
void tst_widget_notify::answer_data()
{
    QTest::addColumn<QString>("action");   // ok, enter, remind, dismiss, closebox, esc
    QTest::addColumn<QString>("pick");     // an item of the list or a typed text; "" leaves "5 Minutes"
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("expected");

    QTest::newRow("OK: the configured interval") << "ok" << "" << false << 25;
    // A choice counts only with "Remind me in...": if OK took it, 120 would be left here.
    QTest::newRow("OK after choosing another interval") << "ok" << "2 Hours" << false << 25;
    QTest::newRow("Enter presses OK") << "enter" << "" << false << 25;
    QTest::newRow("Enter in the typed combo presses OK") << "enter" << "3 Hours" << true << 25;
    QTest::newRow("Remind me in... as shown at first") << "remind" << "" << false << 5;
    QTest::newRow("Remind me in... 1 Hour") << "remind" << "1 Hour" << false << 60;
    QTest::newRow("Remind me in... 1 Day") << "remind" << "1 Day" << false << 1440;
    QTest::newRow("Remind me in... a choice typed") << "remind" << "8 Hours" << true << 480;
    QTest::newRow("Remind me in... a text not in the list") << "remind" << "7 Minutes" << true << 7;
    // The typed text must match a choice in case too; a match that ignored case would leave 1440
    // instead of the 7 already in force.
    QTest::newRow("Remind me in... a choice in other case") << "remind" << "1 day" << true << 7;
    QTest::newRow("Dismiss") << "dismiss" << "" << false << 0;
    QTest::newRow("close box sets nothing") << "closebox" << "1 Day" << false << 7;
    QTest::newRow("Esc sets nothing") << "esc" << "" << false << 7;
}

void tst_widget_notify::answer()
{
    QFETCH(QString, action);
    QFETCH(QString, pick);
    QFETCH(bool, typed);
    QFETCH(int, expected);
    giOptNotifyReminder = 25;
    giRemindMinutes = 7;

    frmNotify d;
    bool acted = false;
    QString descShown;
    // The callback must be queued before exec(), which does not return until something closes the
    // notice. The captured locals outlive it because exec() runs in this same scope.
    QTimer::singleShot(0, &d, [&] {   // runs inside the notice's own modal loop
        acted = true;
        if (typed) {
            d.cmbReminder->setFocus();
            // The combo starts with "5 Minutes" in its edit field, and keys typed without clearing
            // it would be added to that text.
            d.cmbReminder->lineEdit()->clear();
            QTest::keyClicks(d.cmbReminder->lineEdit(), pick);
        } else if (!pick.isEmpty()) {
            d.cmbReminder->setCurrentIndex(d.cmbReminder->findText(pick));
        }
        // Read after the choice but before the closing action, so a description that followed the
        // combo would show.
        descShown = d.lblDesc->text();
        if (action == "ok")
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        else if (action == "enter")
            QTest::keyClick(typed ? static_cast<QWidget*>(d.cmbReminder->lineEdit()) : &d, Qt::Key_Return);
        else if (action == "remind")
            QTest::mouseClick(d.cmdRemindIn, Qt::LeftButton);
        else if (action == "dismiss")
            QTest::mouseClick(d.cmdDismiss, Qt::LeftButton);
        else if (action == "closebox")
            d.windowHandle()->close();
        else
            QTest::keyClick(&d, Qt::Key_Escape);
        // -1 differs from QDialog's Accepted (1) and Rejected (0), so the result tells a forced
        // end from a real answer.
        if (d.isVisible())   // keep the test from hanging; the check below fails
            d.done(-1);
    });
    const int result = d.exec();
    // Rows that expect 7 start with 7, so they could pass without any user action if the callback
    // had not run.
    QVERIFY(acted);
    // The description keeps the configured interval whatever is chosen.
    QCOMPARE(descShown, QString("Click 'OK' to remind me in 25 minutes."));
    QVERIFY2(result != -1, "the notice stayed open");
    QCOMPARE(int(giRemindMinutes), expected);
    // A typed text never joins the list of choices.
    QCOMPARE(d.cmbReminder->count(), 12);
}

void tst_widget_notify::picture()
{
    giOptNotifyReminder = 15;
    frmNotify d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QPixmap shot = d.grab();
    // grab() returns device pixels while size() is in logical ones, so the two agree at a device
    // pixel ratio of 1.
    QCOMPARE(shot.size(), d.size());
    // TAVRIN_GRAB_DIR keeps the picture for a look.
    const QString dir = qEnvironmentVariable("TAVRIN_GRAB_DIR");
    // An unset variable reads as empty and nothing is written. A folder that does not exist fails
    // the test, as save() creates none.
    if (!dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath("frmNotify.png")));
}

QTEST_MAIN(tst_widget_notify)
#include "tst_widget_notify.moc"

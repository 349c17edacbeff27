// The dialog button row: its buttons flush right in the order given, and
// buttons that leave Enter to the dialog's default button.

#include "widgets/DialogButtonRow.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestDialogButtonRow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flushRightInOrder()
    {
        QDialog dlg;
        auto* layout = new QVBoxLayout(&dlg);
        layout->addWidget(new QLineEdit(&dlg));
        QPushButton* apply = DialogButtonRow::Button(&dlg, "cmdApply", "&Apply");
        QPushButton* ok = DialogButtonRow::Button(&dlg, "cmdOK", "Close");
        QPushButton* cancel = DialogButtonRow::Button(&dlg, "cmdCancel", "Cancel");
        layout->addLayout(new DialogButtonRow({apply, ok, cancel}));
        dlg.resize(600, 200);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(ok->objectName(), QString("cmdOK"));
        QCOMPARE(ok->text(), QString("Close"));
        QVERIFY(apply->geometry().right() < ok->geometry().left());
        QVERIFY(ok->geometry().right() < cancel->geometry().left());
        // Flush right: the space is on the left of the row.
        QVERIFY(apply->geometry().left() > dlg.width() / 2);
        QVERIFY(dlg.width() - cancel->geometry().right() < 30);
    }

    void enterGoesToTheDefaultButton()
    {
        QDialog dlg;
        auto* layout = new QVBoxLayout(&dlg);
        QPushButton* ok = DialogButtonRow::Button(&dlg, "cmdOK", "OK");
        ok->setDefault(true);
        QPushButton* cancel = DialogButtonRow::Button(&dlg, "cmdCancel", "Cancel");
        layout->addLayout(new DialogButtonRow({ok, cancel}));
        QSignalSpy okClicks(ok, &QPushButton::clicked);
        QSignalSpy cancelClicks(cancel, &QPushButton::clicked);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        cancel->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return cancel->hasFocus(); }));
        QTest::keyClick(cancel, Qt::Key_Return);
        // An auto-default Cancel takes Enter for itself once it has the focus.
        QCOMPARE(cancelClicks.count(), 0);
        QCOMPARE(okClicks.count(), 1);
    }
};

QTEST_MAIN(TestDialogButtonRow)
#include "tst_widget_dialogbuttonrow.moc"

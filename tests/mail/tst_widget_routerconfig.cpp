// The rule list window on a temporary rules folder (New, Save, the Enable
// box, Delete, the hand-over to the wizard and the message editor) and the
// message editor itself.
#include "core/modAppIdentity.h"
#include "mail/MessageCodes.h"
#include "mail/frmEmail.h"
#include "mail/frmEmailFull.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace testsupport;

namespace {

QStringList labelTexts(const QWidget* w)
{
    QStringList out;
    for (const QLabel* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}

} // namespace

class TestWidgetRouterConfig : public QObject {
    Q_OBJECT
    TestEnvironment env;
    ScriptedPresenter boxes;

private slots:
    void initTestCase()
    {
        ResetProgramState();
        gsAppTitle = "Tavrin ";
    }

    void messageEditor_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Close") << false;
        QTest::newRow("Escape") << false;
    }
    void messageEditor()
    {
        QFETCH(bool, ok);
        frmEmailFull e;
        e.sSubject = "WR (WR#) & more";
        e.sBody = QString(1200, 'b');   // stored longer than the box takes: kept whole
        QTimer::singleShot(0, &e, [&]() {
            QCOMPARE(e.txtSubject->text(), e.sSubject);
            QCOMPARE(e.txtDefMess->toPlainText().size(), 1200);
            e.txtSubject->setText("New subject");
            e.txtDefMess->setPlainText("");
            QTest::keyClicks(e.txtDefMess, QString(1005, 'x'));   // typing stops at 1000
            QCOMPARE(e.txtDefMess->toPlainText().size(), 1000);
            if (ok)
                e.cmdOK->click();
            else if (QString(QTest::currentDataTag()) == "Close")
                e.cmdCancel->click();
            else
                QTest::keyClick(&e, Qt::Key_Escape);
        });
        e.exec();
        QCOMPARE(e.bCancel, !ok);
        QCOMPARE(e.sSubject, ok ? QString("New subject") : QString("WR (WR#) & more"));
        QCOMPARE(e.sBody, ok ? QString(1000, 'x') : QString(1200, 'b'));
    }

    void bothEditorsShowOneLegend()
    {
        frmEmailFull full;
        frmEmail status;
        for (const QString& line : MessageCodes::Legend()) {
            QVERIFY2(labelTexts(&full).contains(line), qPrintable(line));
            QVERIFY2(labelTexts(&status).contains(line), qPrintable(line));
        }
        QCOMPARE(MessageCodes::Legend().size(), 9);
        QCOMPARE(full.windowTitle(), QString("Setup Email Messages"));
    }
};

QTEST_MAIN(TestWidgetRouterConfig)
#include "tst_widget_routerconfig.moc"

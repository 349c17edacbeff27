// A click on a button straight after a code was typed into a code field acts
// at once, as the user clicked it: the check that runs as the focus leaves
// the field comes first, then the click. On the work list's add and
// completion dialog and on Assign Craftsperson, on every engine.
#include "tests/craft/FenrowFixture.h"
#include "tests/support/ProgramTest.h"
#include "core/modTavrinDocs.h"
#include "workorder/frmAssignResources.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QtTest>

using namespace fenrowtest;

namespace {

// A click as a quick hand's comes from the window system: its release is
// already waiting when its press is delivered, and the press moves the focus
// first (it is delivered as the window system's own events are).
void quickClick(QAbstractButton* button)
{
    const QPoint at = button->rect().center();
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    // The test library's own record of the button held down ends here too.
    QWidget spare;
    QTest::mouseRelease(&spare, Qt::LeftButton);
}

// Shows the dialog active and types the code into the field, whose text it
// first empties; the focus stays in the field.
void typeCode(QWidget* dialog, fpText* field, const QString& code)
{
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    field->SetText(QString());
    field->edit()->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(field->edit()->hasFocus());
    QTest::keyClicks(field->edit(), code);
}

} // namespace

class tst_widget_codefieldclicks : public ProgramTest {
    Q_OBJECT

private slots:
    // "Add Resource" and "Enter Completion Information". Guards the fault:
    // the check yielded to the message loop while the press was delivered,
    // so the release went first and was lost; nothing happened and the button
    // stayed drawn down.
    void clickRightAfterTypedCode_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("mode");          // 1 add a resource, 2 completion
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("cancel");       // the click is on Cancel
        QTest::addColumn<QString>("message");   // the box the OK shows, if any
        for (const QString& e : dbsupport::engines()) {
            QTest::newRow(qPrintable(e + ": Add Resource, OK")) << e << 1 << "ELEC" << false << "";
            QTest::newRow(qPrintable(e + ": Add Resource, Cancel")) << e << 1 << "ELEC" << true << "";
            // The check empties an unknown code before OK looks at the field.
            QTest::newRow(qPrintable(e + ": Add Resource, unknown code"))
                << e << 1 << "NOSUCH" << false << "You must enter a code for the resource type you have chosen.";
            QTest::newRow(qPrintable(e + ": completion, OK")) << e << 2 << "REQ1" << false << "";
            QTest::newRow(qPrintable(e + ": completion, Cancel")) << e << 2 << "REQ1" << true << "";
        }
    }
    void clickRightAfterTypedCode()
    {
        QFETCH(QString, engine);
        QFETCH(int, mode);
        QFETCH(QString, code);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        frmFenrowAddCom dlg;
        dlg.iMode = mode;
        dlg.sKey = QStringLiteral("14");
        dlg.sCFID = QStringLiteral("JB");
        if (mode == 2)
            dlg.dateComplete = QDateTime(kToday, QTime(10, 0));
        fpText* field = mode == 2 ? dlg.fptCompletedBy : dlg.fptCode;
        typeCode(&dlg, field, code);
        QPushButton* button = cancel ? dlg.cmdCancel : dlg.cmdOK;
        quickClick(button);
        QVERIFY(!button->isDown());
        if (!message.isEmpty()) {
            QCOMPARE(boxes.texts().size(), 1);
            QVERIFY2(boxes.texts()[0].startsWith(message), qPrintable(boxes.texts()[0]));
            QVERIFY(dlg.isVisible());
            QVERIFY(field->Text().isEmpty());
            return;
        }
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.bCancel, cancel);
        if (mode == 2)
            QCOMPARE(dlg.sCompleteBy, cancel ? QString() : code);
        else
            QCOMPARE(value("select count(*) from WRTR where wr_id = 14 and tr_id = 'ELEC'"),
                     QString(cancel ? "0" : "1"));
    }

    // Assign Craftsperson: the lookup's dialog closes, the user clicks
    // Assign, which brings the window back. Guards the fault: the refresh of
    // that activation turned Assign off before the click landed, so the
    // first Assign after the lookup wrote nothing.
    void firstAssignAfterTheLookup_data() { dbsupport::engineColumn(); }
    void firstAssignAfterTheLookup()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        ScriptedPresenter boxes;
        EndProgramTrap trap;
        auto* w = new frmAssignResources;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        std::unique_ptr<frmAssignResources> owner(w);
        w->sSelected = QStringLiteral("WR;10,14");
        w->Show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->RequestCount(), 2);
        QVERIFY(!w->cmdProcess->isEnabled());
        // The lookup is a window of its own: while it shows, the window is
        // not the active one; the choice comes back when it closes.
        QWidget lookupStandIn;
        CodeFieldEditors::SetLookupShow([&lookupStandIn](frmLookup& d) {
            lookupStandIn.show();
            lookupStandIn.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&lookupStandIn));
            d.sReturn = QStringLiteral("KC");
            d.bCancel = false;
            lookupStandIn.hide();
        });
        QMetaObject::invokeMethod(w->fptCF, "LookupClick");
        QCOMPARE(w->fptCF->Text(), QString("KC"));
        // The click on Assign activates the window first.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(w->cmdProcess->isEnabled());
        QTest::mouseClick(w->cmdProcess, Qt::LeftButton);
        QCOMPARE(value("select count(*) from WRCF where cf_id = 'KC' and tvn_syncflag = 'I'"), QString("2"));
        QCOMPARE(w->pbOverall->value(), 100);
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join("\n")));
        // A listed request opened meanwhile still turns Assign off.
        const qint16 slot = modTavrin::AddOpenDoc();
        modTavrin::OpenDoc(slot)->sDocKey = "WR14";
        modTavrin::OpenDoc(slot)->lWRID = 14;
        lookupStandIn.show();
        lookupStandIn.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&lookupStandIn));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->RefusalMarker(), QString("WR"));
        QVERIFY(!w->cmdProcess->isEnabled());
        modTavrin::ResetDocGlobals();
    }
};

QTEST_MAIN(tst_widget_codefieldclicks)
#include "tst_widget_codefieldclicks.moc"

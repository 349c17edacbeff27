// The four message boxes: their exact texts, icons, buttons and the end of the
// program on severity 3.
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/ProgramState.h"

#include <QtTest>

using namespace testsupport;

// Drives the message functions of modZTQ with a ScriptedPresenter in place of real boxes, then
// compares what it recorded. The presenter must exist before the call under test, since it keeps
// each shown box and supplies the answer. Where a call may end the program, an EndProgramTrap is
// alive as well, and the end arrives as a ProgramEnded exception carrying the exit code.
class TestMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    // Qt runs this before each test function and each data row. The title ends in a blank on
    // purpose: appErrorText expects it to reach the box untrimmed.
    void init() { testsupport::ResetProgramState(); gsAppTitle = "Tavrin "; }

    void appErrorText()
    {
        ScriptedPresenter p;
        modZTQ::ShowAppError("All recordset extents are used.", "GetNextInstance", "", "0", 0);
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.last().title, QString("Tavrin "));
        QCOMPARE(p.last().text, QString("Application Error:\r\rAll recordset extents are used.\r"
                                        "Procedure: GetNextInstance\r\rCode: 0"));
        QCOMPARE(p.last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(p.last().buttons, int(platform::MB_OK));
    }

    void messageAndInfoEndings()
    {
        ScriptedPresenter p;
        modZTQ::ShowMessage("one", "two", 0);
        modZTQ::ShowInfo("one", "two");
        QCOMPARE(p.shown[0].text, QString("one\r\rtwo\r"));   // a break after the second line
        QCOMPARE(p.shown[0].icon, platform::MsgIcon::None);
        QCOMPARE(p.shown[1].text, QString("one\r\rtwo"));     // none here
        QCOMPARE(p.shown[1].icon, platform::MsgIcon::Information);
    }

    void severityThreeEndsTheProgram_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<bool>("ends");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << false;
        QTest::newRow("2") << 2 << false;
        QTest::newRow("3") << 3 << true;
    }
    void severityThreeEndsTheProgram()
    {
        QFETCH(int, severity);
        QFETCH(bool, ends);
        ScriptedPresenter p;
        EndProgramTrap trap;
        // The exit status tells a script the program ended on an error (it was 0).
        int status = -1;
        // The -1 set beforehand means that no exception came. Severity 3 must replace it with
        // kExitOnError, and severities 0 to 2 must leave it alone.
        try { modZTQ::ShowMessage("a", "b", severity); } catch (const platform::ProgramEnded& e) { status = e.code; }
        QCOMPARE(status, ends ? platform::kExitOnError : -1);
        status = -1;
        try { modZTQ::ShowAppError("a", "p", "e", "1", severity); } catch (const platform::ProgramEnded& e) { status = e.code; }
        QCOMPARE(status, ends ? platform::kExitOnError : -1);
        QCOMPARE(p.shown.size(), 2); // the box is shown before the end
    }

    void askUserZeroBecomes260()
    {
        ScriptedPresenter p;
        qint32 buttons = 0;
        // No answer has been scripted yet, so the presenter returns the preselected button.
        QCOMPARE(modZTQ::AskUser("Save?", buttons), int(platform::IDNO)); // No preselected
        // The argument is changed in place: 0 becomes 260, which is 4 for Yes and No plus 256 for
        // the second button as default. The presenter sees these as separate values, and its
        // defaultButton counts from 0, hence 1.
        QCOMPARE(buttons, 260);
        QCOMPARE(p.last().buttons, int(platform::MB_YESNO));
        QCOMPARE(p.last().defaultButton, 1);
        p.answer(platform::IDYES);
        QCOMPARE(modZTQ::AskUser("Save?", buttons), int(platform::IDYES));
        qint32 three = 3;
        p.answer(platform::IDCANCEL);
        QCOMPARE(modZTQ::AskUser("Save?", three), int(platform::IDCANCEL));
        // A value other than 0 is left as the caller gave it. 3 is Yes, No and Cancel with no
        // default bits, so the first button, index 0, is preselected.
        QCOMPARE(three, 3);
        QCOMPARE(p.last().defaultButton, 0);
        QCOMPARE(p.last().text, QString("Save?"));
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"

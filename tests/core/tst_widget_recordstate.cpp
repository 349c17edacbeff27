// The record state apart from any window: the save question and what each
// answer does to the flags, and a modal dialog's close box and Escape sent
// through its Close command.

#include "core/RecordState.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using Answer = RecordState::Answer;

namespace {

// A record dialog as the part editor is one: Close asks, Cancel keeps it open.
class RecordDialog : public QDialog {
public:
    RecordDialog()
    {
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        layout->addWidget(field);
        cmdClose = new QPushButton("Close", this);
        layout->addWidget(cmdClose);
        connect(field, &QLineEdit::textEdited, this, [this] { record.MarkDirty(); });
        connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
        RecordState::RouteClose(this, [this] { cmdClose_Click(); });
    }
    void cmdClose_Click()
    {
        ++closes;
        if (record.AskToSave("P-100", [this] { ++saves; return true; }) == Answer::Cancelled)
            return;
        hide();
    }
    RecordState record;
    QLineEdit* field = nullptr;
    QPushButton* cmdClose = nullptr;
    int closes = 0;
    int saves = 0;
};

} // namespace

class TestRecordState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testsupport::ResetProgramState(); }

    void answers_data()
    {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<int>("reply");      // the user's answer to the question
        QTest::addColumn<bool>("written");   // what the save reports
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveRuns");
        QTest::addColumn<bool>("dirtyAfter");
        QTest::addColumn<bool>("savedAfter");
        QTest::newRow("nothing changed: nothing asked") << false << 0 << true << int(Answer::Unchanged) << false
                                                        << false << false;
        QTest::newRow("Yes, written") << true << int(platform::IDYES) << true << int(Answer::Saved) << true << false
                                      << true;
        // Without it a save that was refused would count as done and the changes be lost on close.
        QTest::newRow("Yes, not written") << true << int(platform::IDYES) << false << int(Answer::NotSaved) << true
                                          << true << false;
        QTest::newRow("No") << true << int(platform::IDNO) << true << int(Answer::Discarded) << false << true << false;
        QTest::newRow("Cancel") << true << int(platform::IDCANCEL) << true << int(Answer::Cancelled) << false << true
                                << false;
    }
    void answers()
    {
        QFETCH(bool, dirty);
        QFETCH(int, reply);
        QFETCH(bool, written);
        QFETCH(int, answer);
        QFETCH(bool, saveRuns);
        QFETCH(bool, dirtyAfter);
        QFETCH(bool, savedAfter);
        testsupport::ScriptedPresenter presenter;
        if (reply)
            presenter.answer(reply);
        RecordState record;
        if (dirty)
            record.MarkDirty();
        bool ran = false;
        QCOMPARE(int(record.AskToSave("6001", [&] { ran = true; return written; })), answer);
        QCOMPARE(ran, saveRuns);
        QCOMPARE(record.bDirty, dirtyAfter);
        QCOMPARE(record.bSaved, savedAfter);
        if (!dirty) {
            QVERIFY(presenter.shown.isEmpty());
            return;
        }
        QCOMPARE(presenter.texts(), QStringList{"Do you want to save the changes you made to 6001?"});
        QCOMPARE(presenter.last().buttons, int(platform::MB_YESNOCANCEL));
        QCOMPARE(presenter.last().defaultButton, 0);
    }

    void flagsGoOneWay()
    {
        RecordState record;
        record.MarkDirty();
        record.MarkSaved();
        QVERIFY(!record.bDirty);
        QVERIFY(record.bSaved);
        record.MarkDirty();
        record.MarkClean();   // a load: the shown values are the stored ones
        QVERIFY(!record.bDirty);
        QVERIFY(record.bSaved);   // still written once from this window
    }

    // The close box and Escape ask as Close does; Cancel keeps the dialog and the edits.
    void closeBoxAndEscapeGoThroughClose_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close box") << false;
        QTest::newRow("Escape in a field") << true;
    }
    void closeBoxAndEscapeGoThroughClose()
    {
        QFETCH(bool, escape);
        testsupport::ScriptedPresenter presenter;
        RecordDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.field->setFocus();
        QTest::keyClicks(dlg.field, "Belt");
        QVERIFY(dlg.record.bDirty);
        auto closeIt = [&] {
            if (escape)
                QTest::keyClick(dlg.field, Qt::Key_Escape);
            else
                dlg.close();
        };
        presenter.answer(platform::IDCANCEL);
        closeIt();
        // Without the route the dialog closed at once and the edits were lost unasked.
        QCOMPARE(dlg.closes, 1);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.field->text(), QString("Belt"));
        QCOMPARE(presenter.texts(), QStringList{"Do you want to save the changes you made to P-100?"});

        presenter.answer(platform::IDYES);
        closeIt();
        QCOMPARE(dlg.closes, 2);
        QCOMPARE(dlg.saves, 1);
        QVERIFY(!dlg.isVisible());
        QVERIFY(dlg.record.bSaved);
    }

    void unchangedDialogClosesWithoutAsking()
    {
        testsupport::ScriptedPresenter presenter;
        RecordDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.close();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.closes, 1);
        QVERIFY(presenter.shown.isEmpty());
    }
};

QTEST_MAIN(TestRecordState)
#include "tst_widget_recordstate.moc"

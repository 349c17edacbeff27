// The rule list window on a temporary rules folder (New, Save, the Enable
// box, Delete, the hand-over to the wizard and the message editor) and the
// message editor itself.
#include "core/modAppIdentity.h"
#include "core/modTavrin.h"
#include "mail/MessageCodes.h"
#include "mail/RouterRule.h"
#include "mail/frmEmail.h"
#include "mail/frmEmailFull.h"
#include "mail/frmRouterConfig.h"
#include "mail/frmWizRouter.h"
#include "shell/frmOptions.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/SSWizardNavBar.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace testsupport;

namespace {

QStringList labelTexts(const QWidget* w)
{
    QStringList out;
    for (const QLabel* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A rule file as the list writes it.
void writeRule(const QString& folder, const QString& no, const QString& description, const QString& enable = "1")
{
    RouterRule r = RouterRule::Fresh(no);
    r.description = description;
    r.enable = enable;
    QVERIFY(RouterRules::SaveRuleFile(folder, r));
}

// The grid's rows as "number:box:description".
QStringList rows(const frmRouterConfig& w)
{
    QStringList out;
    for (int r = 1; r <= w.spdEmail->MaxRows(); ++r)
        out << QString("%1:%2:%3").arg(w.spdEmail->Text(1, r), w.spdEmail->Text(2, r), w.spdEmail->Text(3, r));
    return out;
}

// The file's rule as the list reads it.
RouterRule fileRule(const QString& folder, const QString& no)
{
    RouterRuleList list(folder);
    list.LoadRules();
    const int i = list.IndexOf(no);
    return i >= 0 && list.Rules[i].inUse ? list.Rules[i] : RouterRule();
}

// A click on a cell as a user makes it.
void clickCell(SpreadGrid* grid, int col, int row)
{
    if (!grid->window()->isVisible()) {
        grid->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid->window()));
    }
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// While it lives, no file may grow beyond a few bytes: every write fails part way.
struct WritesFail {
    rlimit saved{};
    WritesFail()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~WritesFail() { setrlimit(RLIMIT_FSIZE, &saved); }
};

struct EnableCase {
    const char* element;   // the enable element as stored; null: none
    const char* shown;     // "1" checked, "0" not
};

} // namespace

Q_DECLARE_METATYPE(EnableCase)

class TestWidgetRouterConfig : public QObject {
    Q_OBJECT
    TestEnvironment env;
    ScriptedPresenter boxes;
    std::unique_ptr<QTemporaryDir> dir;

    QString folder() const { return dir->filePath("Rules"); }
    QString file(const QString& no) const { return RouterRules::RuleFilePath(folder(), no); }

private slots:
    void initTestCase()
    {
        ResetProgramState();
        gsAppTitle = "Tavrin ";
    }
    void init()
    {
        boxes.clear();
        dir = std::make_unique<QTemporaryDir>();
        gsAppHome = dir->path();
    }

    void firstRuleFromTheOptions()
    {
        // An empty installation: the folder is made, the grid is empty, and
        // Save and the wizard do nothing until New from the heading's popup.
        ModalAnswers answers;
        answers.on<frmRouterConfig>([&](frmRouterConfig* w) {
            QVERIFY(w->isModal());
            QCOMPARE(w->windowTitle(), QString("Work Router Configuration"));
            QVERIFY(QFileInfo(folder()).isDir());
            QCOMPARE(w->spdEmail->MaxRows(), 0);
            QCOMPARE(w->lblRuleNo->text(), QString());
            QVERIFY(!w->cmdNew->isEnabled());
            w->cmdSave->click();
            w->cmdWizard->click();   // no wizard: a modal one would be answered by nothing
            QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList());

            w->spdEmail_RightClick(1, 0, QPoint(10, 10));
            QVERIFY(!w->atbWR->IsVisible("mnuView"));
            w->atbWR->Click("mnuNew");
            QCOMPARE(w->lblRuleNo->text(), QString("1"));
            w->txtDescription->setText("Hoods & <fans>");
            w->cmdSave->click();
            // The first fill of a window opened empty selects row 1.
            QCOMPARE(rows(*w), QStringList{"1:1:Hoods & <fans>"});
            QCOMPARE(w->lblRuleNo->text(), QString("1"));
            QCOMPARE(w->txtDescription->text(), QString("Hoods & <fans>"));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        frmOptions options;   // no project: its tab is off, the button's command is there
        options.cmdRouter_Click();
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ") + " seen: " + answers.seen().join(", ")));
        RouterRule expected = RouterRule::Fresh("1");
        expected.description = "Hoods & <fans>";
        QCOMPARE(readAll(file("1")), RouterRules::RuleFileBytes(expected));
    }

    void newNumbersAndSavingInPlace()
    {
        QDir().mkpath(folder());
        writeRule(folder(), "2", "two");
        writeRule(folder(), "5", "five");
        frmRouterConfig w(nullptr, folder());
        QCOMPARE(rows(w), (QStringList{"2:1:two", "5:1:five"}));
        QCOMPARE(w.lblRuleNo->text(), QString("2"));   // row 1 selected on opening

        // A free number is in use at once: after Cancel and a fill it shows, empty.
        w.NewRule();
        QCOMPARE(w.lblRuleNo->text(), QString("1"));
        w.cmdCancel->click();
        QCOMPARE(w.lblRuleNo->text(), QString());
        w.cmdSave->click();   // nothing selected: nothing saved
        QVERIFY(!QFileInfo::exists(file("1")));
        w.FillRuleGrid();
        QCOMPARE(rows(w), (QStringList{"1:0:", "2:1:two", "5:1:five"}));

        // Saving an existing rule updates its row and keeps the details.
        clickCell(w.spdEmail, frmRouterConfig::ColDescription, 3);
        QCOMPARE(w.lblRuleNo->text(), QString("5"));
        w.txtDescription->setText("FIVE");
        w.cmdSave->click();
        QCOMPARE(rows(w), (QStringList{"1:0:", "2:1:two", "5:1:FIVE"}));
        QCOMPARE(w.lblRuleNo->text(), QString("5"));
        QCOMPARE(fileRule(folder(), "5").description, QString("FIVE"));

        // New numbers go on 3, 4, then 6, which stays free until saved.
        QStringList numbers;
        for (int i = 0; i < 3; ++i) {
            w.NewRule();
            numbers << w.lblRuleNo->text();
        }
        QCOMPARE(numbers, (QStringList{"3", "4", "6"}));
        w.txtDescription->setText("six");
        w.cmdSave->click();   // a first save refills the grid and empties the details
        QCOMPARE(rows(w), (QStringList{"1:0:", "2:1:two", "3:0:", "4:0:", "5:1:FIVE", "6:1:six"}));
        QCOMPARE(w.lblRuleNo->text(), QString());
        QCOMPARE(fileRule(folder(), "6").description, QString("six"));
        QVERIFY(!QFileInfo::exists(file("3")));
        QVERIFY(boxes.shown.isEmpty());
    }

    void enableBox_data()
    {
        QTest::addColumn<EnableCase>("c");
        QTest::newRow("no element") << EnableCase{nullptr, "1"};
        QTest::newRow("True") << EnableCase{"True", "1"};
        QTest::newRow("False") << EnableCase{"False", "0"};
        QTest::newRow("1") << EnableCase{"1", "1"};
        QTest::newRow("0") << EnableCase{"0", "0"};
        QTest::newRow("-1") << EnableCase{"-1", "1"};
        QTest::newRow("empty") << EnableCase{"", "0"};
        QTest::newRow("not a number") << EnableCase{"yes", "0"};
    }
    void enableBox()
    {
        QFETCH(EnableCase, c);
        QDir().mkpath(folder());
        QFile f(file("3"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(c.element ? QString("<router><enable>%1</enable><description>d</description></router>")
                                .arg(c.element).toUtf8()
                          : QByteArray("<router><description>d</description></router>"));
        f.close();
        frmRouterConfig w(nullptr, folder());
        QCOMPARE(w.spdEmail->Text(frmRouterConfig::ColEnable, 1), QString(c.shown));

        // Switching writes the file at once; a later Save of the rule keeps
        // the switch (it used to write the value of its selection back).
        QCOMPARE(w.lblRuleNo->text(), QString("3"));
        const QString switched = QString(c.shown) == "1" ? "0" : "1";
        clickCell(w.spdEmail, frmRouterConfig::ColEnable, 1);
        QCOMPARE(w.GetGridEnable(1), switched);
        QCOMPARE(fileRule(folder(), "3").enable, switched);
        w.txtDescription->setText("described");
        w.cmdSave->click();
        const RouterRule saved = fileRule(folder(), "3");
        QCOMPARE(saved.enable, switched);
        QCOMPARE(saved.description, QString("described"));
        QCOMPARE(w.GetGridEnable(1), switched);
    }

    void failedWritesAreShownAndUndone()
    {
        QDir().mkpath(folder());
        writeRule(folder(), "1", "one");
        const QByteArray before = readAll(file("1"));
        frmRouterConfig w(nullptr, folder());
        {
            WritesFail full;
            clickCell(w.spdEmail, frmRouterConfig::ColEnable, 1);
        }
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.last().text.section('\r', 0, 0), QString("The rule was not saved."));
        QVERIFY(boxes.last().text.contains(QDir::toNativeSeparators(file("1"))));
        // The file was not changed, and the box and the list say what it holds.
        QCOMPARE(readAll(file("1")), before);
        QCOMPARE(w.GetGridEnable(1), QString("1"));
        QCOMPARE(w.RuleList().Rules[0].enable, QString("1"));
        QCOMPARE(w.DetailCopy().enable, QString("1"));
    }

    void deleting()
    {
        QDir().mkpath(folder());
        writeRule(folder(), "1", "one");
        writeRule(folder(), "4", "four");
        frmRouterConfig w(nullptr, folder());
        boxes.answer(platform::IDNO);
        w.DeleteRule(2);
        QCOMPARE(boxes.last().text, QString("Are you sure you want to delete Rule #4?"));
        QCOMPARE(boxes.last().title, QString("Tavrin "));
        QCOMPARE(boxes.last().buttons, int(platform::MB_YESNO));
        QVERIFY(QFileInfo::exists(file("4")));
        QCOMPARE(rows(w).size(), 2);

        // A file that cannot be removed: the rule stays, and the user is told.
        QVERIFY(QFile::remove(file("4")));
        QVERIFY(QDir().mkpath(file("4") + "/inside"));
        boxes.answer(platform::IDYES);
        w.DeleteRule(2);
        QCOMPARE(boxes.last().text.section('\r', 0, 0), QString("The rule was not deleted."));
        QCOMPARE(rows(w), (QStringList{"1:1:one", "4:1:four"}));
        QDir(file("4")).removeRecursively();

        // The header row holds no rule: Delete there asks nothing.
        boxes.clear();
        w.SetPopupRow(0);
        w.atbWR->Click("mnuDelete");
        QVERIFY(boxes.shown.isEmpty());

        boxes.answer(platform::IDYES);
        boxes.answer(platform::IDYES);
        w.DeleteRule(2);
        w.DeleteRule(1);
        QCOMPARE(w.spdEmail->MaxRows(), 0);
        QVERIFY(!QFileInfo::exists(file("1")));
        // New takes the deleted number again.
        w.NewRule();
        QCOMPARE(w.lblRuleNo->text(), QString("1"));
    }

    void popupActsOnTheRowClicked()
    {
        QDir().mkpath(folder());
        writeRule(folder(), "1", "one");
        writeRule(folder(), "2", "two");
        frmRouterConfig w(nullptr, folder());
        w.spdEmail_RightClick(3, 2, QPoint(5, 5));
        QCOMPARE(w.PopupRow(), 2);
        w.atbWR->Click("mnuEdit");
        QCOMPARE(w.lblRuleNo->text(), QString("2"));
        QCOMPARE(w.txtDescription->text(), QString("two"));
        // A click in the Enable column selects nothing.
        w.cmdCancel->click();
        clickCell(w.spdEmail, frmRouterConfig::ColEnable, 1);
        QCOMPARE(w.lblRuleNo->text(), QString());
    }

    void wizardHandOver()
    {
        QDir().mkpath(folder());
        writeRule(folder(), "1", "one");
        writeRule(folder(), "3", "three");
        frmRouterConfig w(nullptr, folder());
        clickCell(w.spdEmail, frmRouterConfig::ColRuleNo, 2);
        QCOMPARE(w.lblRuleNo->text(), QString("3"));

        // Cancel (answered Yes) changes nothing.
        const QByteArray before = readAll(file("3"));
        ModalAnswers cancelled;
        cancelled.on<frmWizRouter>([&](frmWizRouter* wiz) {
            QCOMPARE(wiz->sRuleNos, QString("1|2|3"));
            QCOMPARE(wiz->sAnyCondition, QString("True"));
            wiz->chkOrigin[2]->click();
            boxes.answer(platform::IDYES);
            wiz->SSWizardNavBar1->cmdNav(SSWizardNavBar::Cancel)->click();
        });
        w.cmdWizard->click();
        QVERIFY(cancelled.done());
        QCOMPARE(readAll(file("3")), before);

        // Finish writes what was chosen.
        ModalAnswers finished;
        finished.on<frmWizRouter>([&](frmWizRouter* wiz) {
            wiz->chkOrigin[2]->click();
            for (int i = 0; i < 6; ++i)
                wiz->SSWizardNavBar1->cmdNav(SSWizardNavBar::Next)->click();
            wiz->SSWizardNavBar1->cmdNav(SSWizardNavBar::Finish)->click();
        });
        w.cmdWizard->click();
        QVERIFY(finished.done());
        const RouterRule saved = fileRule(folder(), "3");
        QCOMPARE(saved.origins, QString("Orlith Web Request"));
        QCOMPARE(saved.type, QString("Work Request"));
        QCOMPARE(saved.requestedDays, QString("-1|-1|-1|-1|-1|-1|-1"));
        QCOMPARE(saved.description, QString("three"));
    }

    void messageBody_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK rewrites the rule") << true;
        QTest::newRow("Close changes nothing") << false;
    }
    void messageBody()
    {
        QFETCH(bool, ok);
        QDir().mkpath(folder());
        writeRule(folder(), "1", "one");
        const QByteArray before = readAll(file("1"));
        frmRouterConfig w(nullptr, folder());
        ModalAnswers answers;
        answers.on<frmEmailFull>([&](frmEmailFull* e) {
            QCOMPARE(e->txtSubject->text(), QString());
            e->txtSubject->setText("WR (WR#) & <done>");
            e->txtDefMess->setPlainText("Dear (REQUESTOR),\n\nZürich 東京\n");
            (ok ? e->cmdOK : e->cmdCancel)->click();
        });
        w.spdEmail_RightClick(1, 1, QPoint(5, 5));
        w.atbWR->Click("mnuSetMessageBody");
        QVERIFY(answers.done());
        const RouterRule saved = fileRule(folder(), "1");
        if (ok) {
            QCOMPARE(saved.subject, QString("WR (WR#) & <done>"));
            QCOMPARE(saved.body, QString("Dear (REQUESTOR),\n\nZürich 東京\n"));
        } else {
            QCOMPARE(readAll(file("1")), before);
        }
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

    void messageLimitKeepsWholeCharacters()
    {
        // A cut between the two halves of a character left half of it in the rule file.
        frmEmailFull e;
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        QTest::keyClicks(e.txtDefMess, QString(999, 'x'));
        e.txtDefMess->insertPlainText("🚒🚒");
        QCOMPARE(e.txtDefMess->toPlainText(), QString(999, 'x'));
        e.cmdOK->click();
        QVERIFY(e.sBody.isValidUtf16());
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

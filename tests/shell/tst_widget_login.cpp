// The login dialog and the login loop on a demo database: the account check
// (case rules, wrong password, an apostrophe, the password kept out of SQL),
// the login rule and the Logout tool, the craftsperson branch through the
// Fenrow window and back to a fresh login, Cancel ending the program, the
// full mode, the department filters and the demo hint.

#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "core/modTavrinWindows.h"
#include "craft/frmFenrow.h"
#include "widgets/SpreadGrid.h"
#include "platform/registry.h"
#include "search/frmSearch.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ToolBarHost.h"
#include "tests/support/ProgramState.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {
// The trailing carriage returns belong to the text: account() compares the whole message list for
// equality, so a shorter or longer tail fails.
const QString kInvalid = QStringLiteral("Invalid ARCHIBUS/FM or Tavrin User or Password\r\r\r");
}

// The environment and the demo database last for the whole run, while the globals, the connection
// and the presenter are made anew around each test. A test that writes to the database therefore
// has to put the old contents back, or later tests read its rows.
class tst_widget_login : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void account_data();
    void account();
    void passwordNotInSql();
    void loginRule_data();
    void loginRule();
    void craftspersonBranch();
    void fullModeLogin();
    void cancelEndsProgram();
    void aChangedDictionaryTakesEffectAtTheNextLogin();
    void loginFilter_data();
    void loginFilter();
    void demoHint_data();
    void demoHint();

private:
    // Logs in through the dialog shown modal by the code under test.
    static void answerLogin(testsupport::ModalAnswers& answers, const QString& user, const QString& pwd);

    // Created before the database and released after it; cleanupTestCase() keeps that order by
    // resetting the two by hand.
    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<FixtureDb> db;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
};

void tst_widget_login::initTestCase()
{
    env = std::make_unique<testsupport::TestEnvironment>();
    testsupport::FixtureOptions options;
    options.demo = true;
    db = std::make_unique<FixtureDb>(DbEngine::SQLite, options);
    // Qt Test runs no test function once initTestCase() has failed, so a fixture that can't be
    // built is reported once, with its own error text.
    QVERIFY2(db->isValid(), qPrintable(db->errorText()));
}

// Qt Test calls this before each test function and each data row, so a row starts from these
// globals whatever the row before it changed.
void tst_widget_login::init()
{
    platform::registry::resetCache();
    testsupport::ResetProgramState();
    gsAppTitle = QStringLiteral("Tavrin ");
    gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
    gsAfmVersion = QStringLiteral("12");
    // With "s" a login is required whatever the force-login option holds (see "security on" in
    // loginRule_data()). The tests that call LoginLoop() or mpLogout() without changing it
    // therefore get the dialog.
    gsAfmSecurity = QStringLiteral("s");
    gsDbEngine = db->engineCode();
    gsDSN = QStringLiteral("ODBC;") + db->dsn();
    gsConnect = gsDSN;
    // A connection that fails is reported here with the database's own message, and not later as a
    // login that was refused for no clear reason.
    QVERIFY2(goDB().iError == 0, qPrintable(goDB().sError));
    presenter = std::make_unique<testsupport::ScriptedPresenter>();
}

// Runs after failed tests too. The code lookups are released while the connection still exists,
// and the next init() then starts with a new connection.
void tst_widget_login::cleanup()
{
    presenter.reset();
    modTavrin::ReleaseCodeLookups();
    ReleaseDB();
}

void tst_widget_login::cleanupTestCase()
{
    db.reset();
    env.reset();
}

// Only queues the answer and returns; it is given later, when the code under test shows the
// dialog. The call must therefore come before LoginLoop() or mpLogout(). The name and password are
// captured by value because the handler outlives this call.
void tst_widget_login::answerLogin(testsupport::ModalAnswers& answers, const QString& user, const QString& pwd)
{
    answers.on<frmLogin>(
        [user, pwd](frmLogin* d) {
            // Setting the text moves no focus, so the name is not upper-cased on the way. Callers
            // pass it as the account table holds it: "PLANNER", not "planner".
            d->txtUserName->setText(user);
            d->txtPassword->setText(pwd);
            d->cmdOK->click();
        },
        QStringLiteral("login as ") + user);
}

void tst_widget_login::account_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("leaveField");   // the user-name field loses the focus before OK
    QTest::addColumn<QString>("setup");     // SQL run on the fixture first
    QTest::addColumn<bool>("accepted");
    // The expected dlg.sUser has three forms: "X" after a refusal, empty for a full-mode user, and
    // the craftsperson's id, such as "JBAKER", for a craftsperson.
    QTest::addColumn<QString>("sUser");

    QTest::newRow("planner") << "PLANNER" << "plan123" << false << "" << true << "";
    QTest::newRow("password case ignored") << "PLANNER" << "PLAN123" << false << "" << true << "";
    QTest::newRow("lower-case name, field left") << "planner" << "plan123" << true << "" << true << "";
    // The name is upper-cased only when the field loses the focus: Enter in it queries it as typed.
    QTest::newRow("lower-case name, Enter in the field") << "planner" << "plan123" << false << "" << false << "X";
    // Differs from the stored password in the last character alone, so a comparison of just the
    // beginning would be caught.
    QTest::newRow("wrong password") << "PLANNER" << "plan124" << false << "" << false << "X";
    QTest::newRow("unknown user") << "NOBODY" << "" << false << "" << false << "X";
    // Without the escape the apostrophe ends the literal and the query ends the program.
    QTest::newRow("apostrophe in the name") << "O'BRIEN" << "x" << false << "" << false << "X";
    // The doubled apostrophe is SQL quoting: the row stored is O'BRIEN, which is what the test
    // then types.
    QTest::newRow("apostrophe account")
        << "O'BRIEN" << "pw" << false
        << "insert into afm_users (user_name, user_pwd, user_level) values ('O''BRIEN', 'pw', 2)" << true << "";
    // An empty password is a valid match when the stored one is empty too. The "unknown user" row
    // also types none and is refused, because there is no account to match.
    QTest::newRow("empty stored, empty typed")
        << "NOPWD" << "" << false << "insert into afm_users (user_name, user_pwd, user_level) values ('NOPWD', '', 0)"
        << true << "";
    QTest::newRow("craftsperson") << "JBAKER" << "craft123" << false << "" << true << "JBAKER";
    // Three blanks in cf_id count as no craftsperson, so sUser comes back empty and not as blanks.
    QTest::newRow("blank cf_id is full mode")
        << "BLANKCF" << "b" << false
        << "insert into afm_users (user_name, user_pwd, cf_id, user_level) values ('BLANKCF', 'b', '   ', 0)" << true
        << "";
}

void tst_widget_login::account()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, leaveField);
    QFETCH(QString, setup);
    QFETCH(bool, accepted);
    // The setup statements are written without their semicolon, which is added here.
    if (!setup.isEmpty()) {
        QString err;
        QVERIFY2(db->exec(setup + ";", &err), qPrintable(err));
    }
    // While the trap exists, the end of the program arrives as a ProgramEnded exception. A login
    // query that broke would thus fail this row and not end the test process.
    testsupport::EndProgramTrap trap;
    frmLogin dlg;
    QCOMPARE(dlg.windowTitle(), QString("Login"));
    QCOMPARE(dlg.txtPassword->echoMode(), QLineEdit::Password);
    dlg.show();
    // Focus changes and the Return key need an active window; without the wait the name field
    // might never be left.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.txtUserName->setFocus();
    QTest::keyClicks(dlg.txtUserName, user);
    if (leaveField) {
        // Moving the focus is what upper-cases the name: "planner" must read "PLANNER" before the
        // password is filled in.
        dlg.txtPassword->setFocus();
        QCOMPARE(dlg.txtUserName->text(), user.toUpper());
    }
    dlg.txtPassword->setText(password);
    // Return is sent to whichever field has the focus. These rows send it from the name field,
    // which is then never left before the query; the others send it from the password field.
    if (!leaveField)
        dlg.txtUserName->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // OK is the default button

    QCOMPARE(dlg.isVisible(), !accepted);
    QTEST(dlg.sUser, "sUser");
    if (accepted) {
        QVERIFY(presenter->shown.isEmpty());
        // Ten separators delimit eleven group places, whether or not they are filled.
        // fullModeLogin() shows the same shape with two groups in it.
        QCOMPARE(dlg.sGroups.count('|'), 10);
    } else {
        QCOMPARE(presenter->texts(), QStringList{kInvalid});
        QCOMPARE(dlg.txtPassword->text(), QString());   // emptied for another try
    }
    // The database is shared with the following rows. The list names each account a row may add,
    // and deleting one that is absent does no harm.
    if (!setup.isEmpty())
        db->exec("delete from afm_users where user_name in ('O''BRIEN', 'NOPWD', 'BLANKCF');");
}

void tst_widget_login::passwordNotInSql()
{
    // A failing login query is written to the transaction log before the
    // program ends: the text logged must hold the name, never the password.
    const QString log = env->root() + "/trans.log";
    gsTransLogFile = log;
    // With the table renamed, the login query has nothing to read and must fail, which takes the
    // dialog down the path that logs the SQL.
    QVERIFY(db->exec("alter table afm_users rename to afm_users_away;"));
    testsupport::EndProgramTrap trap;
    {
        frmLogin dlg;
        dlg.txtUserName->setText("PLANNER");
        dlg.txtPassword->setText("Sekr1tPw");
        // The handler is called directly, so the exception rises straight into the macro and does
        // not have to pass through Qt's event handling.
        QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, dlg.cmdOK_Click());
    }
    // The table gets its name back before the log is examined, so a failed check below does not
    // take the accounts away from later tests.
    QVERIFY(db->exec("alter table afm_users_away rename to afm_users;"));
    gsTransLogFile.clear();
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Checked first, because an empty log would also hold no password: the name proves that the
    // failing query was really written.
    QVERIFY2(text.contains("PLANNER"), qPrintable(text));
    // Passwords are compared without regard to case, so an upper-cased or lower-cased copy in the
    // log would give the password away just as well.
    QVERIFY(!text.contains("Sekr1tPw", Qt::CaseInsensitive));
    for (const QString& t : presenter->texts())
        QVERIFY(!t.contains("Sekr1tPw", Qt::CaseInsensitive));
}

// The dialog is left out just for a lower-case "d" with the option empty or "0". Any other
// combination here prompts. Logout goes with the prompt except for "Y", which prompts but leaves
// Logout off; under "d" it takes exactly "1" to enable it.
void tst_widget_login::loginRule_data()
{
    QTest::addColumn<QString>("security");
    QTest::addColumn<QString>("forceLogin");
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<bool>("logout");
    QTest::newRow("d, empty") << "d" << "" << false << false;
    QTest::newRow("d, 0") << "d" << "0" << false << false;
    QTest::newRow("d, 1") << "d" << "1" << true << true;
    QTest::newRow("d, Y: prompt, no Logout") << "d" << "Y" << true << false;
    QTest::newRow("D") << "D" << "" << true << true;
    QTest::newRow("security on") << "s" << "0" << true << true;
    QTest::newRow("no security character") << "" << "" << true << true;
}

void tst_widget_login::loginRule()
{
    QFETCH(QString, security);
    QFETCH(QString, forceLogin);
    QFETCH(bool, prompt);
    QFETCH(bool, logout);
    gsAfmSecurity = security;
    gsOptForceLogin = forceLogin;
    frmMain main;
    // Logout starts in the opposite of the expected state, so the check below passes only if
    // LoginLoop() itself sets the tool.
    main.atbMain->SetEnabled("mnuLogout", !logout);
    testsupport::EndProgramTrap trap;
    // In the rows without a prompt the queued answer is meant to stay unused, so those rows get
    // the small limit.
    testsupport::ModalAnswers answers(prompt ? 15000 : 300);
    answerLogin(answers, "PLANNER", "plan123");
    main.LoginLoop();
    QCOMPARE(answers.pending() == 0, prompt);   // the login dialog came only when required
    QCOMPARE(gbLoginRequired, prompt);
    QCOMPARE(main.atbMain->IsEnabled("mnuLogout"), logout);
    QVERIFY(frmSearch::Instance());
    // Close enabled together with Open disabled is the state of an open project; the loop must
    // leave both that way even when nobody was asked to log in.
    QVERIFY(main.atbMain->IsEnabled("mnuProjectClose"));
    QVERIFY(!main.atbMain->IsEnabled("mnuProjectOpen"));
    QCOMPARE(main.PanelText("Status"), QString("Ready."));
    main.CloseAll();
}

// One call of LoginLoop() goes through three modal windows: the login as JBAKER, the Fenrow
// window, and a second login that is cancelled. Cancel ends the program, which is the way out of
// the loop here. The answers are queued in the order in which the windows appear.
void tst_widget_login::craftspersonBranch()
{
    frmMain main;
    testsupport::EndProgramTrap trap;
    const QString name = db->value("select name from cf where cf_id = 'JBAKER'");
    // The expected list is read straight from the database. "distinct" counts a request once even
    // if the craftsperson has several assignment rows on it.
    const QStringList ids = db->query("select distinct wr_id from wrcf where cf_id = 'JBAKER' order by wr_id desc");
    QVERIFY(!ids.isEmpty());

    // The handlers store what they see and the comparisons follow after the loop, since a failed
    // QCOMPARE inside a lambda would leave just the lambda. The starting values "unset" and -1
    // differ from the expected results, so a handler that never ran is noticed.
    QString statusWhileUp, caption, firstRow, userPanel;
    int rows = -1;
    bool searchClosed = false;
    QString nextUserField = "unset";
    QString statusAtNextLogin, userAtNextLogin = "unset";
    testsupport::ModalAnswers answers;
    answerLogin(answers, "JBAKER", "craft123");
    answers.on<frmFenrow>([&](frmFenrow* f) {
        QTRY_VERIFY(!f->bFirstActivate);   // the list is read at the first activation
        statusWhileUp = main.PanelText("Status");
        userPanel = main.PanelText("User");
        caption = f->windowTitle();
        rows = f->spdResults->MaxRows();
        firstRow = f->CellText(1, frmFenrow::colID);
        searchClosed = frmSearch::Instance() == nullptr;
        f->close();
    });
    // The second answer for the same dialog type; it serves the login that follows the closing of
    // the Fenrow window.
    answers.on<frmLogin>([&](frmLogin* d) {
        nextUserField = d->txtUserName->text();   // a fresh dialog
        statusAtNextLogin = main.PanelText("Status");
        userAtNextLogin = main.PanelText("User");
        d->cmdCancel->click();
    });
    main.mpSearch();   // a search window that the loop must close first
    QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, main.LoginLoop());
    QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));

    QCOMPARE(statusWhileUp, QString("Logged into Fenrow."));
    QCOMPARE(userPanel, QString("JBAKER"));
    QCOMPARE(caption, "Requests for Craftsperson: " + name);
    QCOMPARE(rows, int(ids.size()));
    QCOMPARE(firstRow, "WR-" + ids.first());   // newest first
    QVERIFY(searchClosed);
    QCOMPARE(nextUserField, QString());
    // Cancel leaves the same "X" that a refused account leaves in the dialog.
    QCOMPARE(gsUserCFID, QString("X"));
    QCOMPARE(statusAtNextLogin, QString("Logged-out"));
    // Without this the panel named the craftsperson who had logged out.
    QCOMPARE(userAtNextLogin, QString());
}

void tst_widget_login::fullModeLogin()
{
    frmMain main;
    gsOptEmailType = QStringLiteral("S");
    testsupport::ModalAnswers answers;
    answerLogin(answers, "PLANNER", "plan123");
    main.LoginLoop();
    QVERIFY(answers.done());
    QCOMPARE(main.PanelText("User"), QString("PLANNER"));
    QCOMPARE(main.PanelText("Status"), QString("Ready."));
    QCOMPARE(gsUserCFID, QString());
    QCOMPARE(giUserLevel, qint16(5));
    // Two groups bring two separators and eight more fill up the rest, ten in all, the count that
    // account() requires.
    QCOMPARE(gsUserGroups, QString("WR_EDIT|MAINT_MGR|") + QString(8, QLatin1Char('|')));
    // The account's address comes from the employee record PMORGAN, so the expected value is read
    // from that record and not written out here.
    QCOMPARE(gsUserEmail, db->value("select email from em where em_id = 'PMORGAN'"));
    QVERIFY(frmSearch::Instance());
    QVERIFY(main.atbMain->IsEnabled("mnuSearchDialog"));   // MenuEnable(true)
    QVERIFY(main.atbMain->IsEnabled("mnuClearAll"));       // SetInitValues(true)
    main.CloseAll();
}

void tst_widget_login::aChangedDictionaryTakesEffectAtTheNextLogin()
{
    // Without it, a changed edit group or heading took effect only after a restart.
    frmMain main;
    // The dictionary is read once before the change, and the check of "WR_EDIT" proves it.
    // Otherwise the login might be the first reader, and the test would pass even if nothing were
    // ever read again.
    modTavrin::InvestigateCustomizations();
    modTavrin::ExamineSchema();
    QCOMPARE(modTavrin::GetFieldInfo("EG", "wr", "requestor", QString()).toString(), QString("WR_EDIT"));
    QVERIFY(db->exec("update afm_flds set edit_group = 'MGR_EDIT', sl_heading = 'Asked By' "
                     "where table_name = 'wr' and field_name = 'requestor'"));
    testsupport::EndProgramTrap trap;
    testsupport::ModalAnswers answers;
    answerLogin(answers, "PLANNER", "plan123");
    // mpLogout() goes on into the login by itself, so the answer has to be queued before it.
    main.mpLogout();
    QVERIFY(answers.done());
    QCOMPARE(modTavrin::GetFieldInfo("EG", "wr", "requestor", QString()).toString(), QString("MGR_EDIT"));
    QString heading;
    // If the field is not in the list the heading stays empty and the comparison fails.
    for (const FieldDef& f : gaSchemaFields)
        if (f.table == "wr" && f.field == "requestor")
            heading = f.heading;
    QCOMPARE(heading, QString("Asked By"));
    // Puts the shared database back for the tests that follow.
    QVERIFY(db->exec("update afm_flds set edit_group = 'WR_EDIT', sl_heading = 'Requested By' "
                     "where table_name = 'wr' and field_name = 'requestor'"));
    main.CloseAll();
}

void tst_widget_login::cancelEndsProgram()
{
    frmMain main;
    // A search window is opened first, so that ending the program has a window to close.
    main.mpSearch();
    testsupport::EndProgramTrap trap;
    testsupport::ModalAnswers answers;
    answers.on<frmLogin>([](frmLogin* d) { d->close(); });   // the close box counts as Cancel
    QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, main.LoginLoop());
    QVERIFY(answers.done());
    QCOMPARE(gsUserCFID, QString("X"));
    // A window that is still being unloaded counts as closed, because its instance may remain for
    // a while after the exception.
    QVERIFY(!frmSearch::Instance() || frmSearch::Instance()->IsUnloading());   // all windows closed
}

// A department limits the records to its own and to those with an empty or null department, so
// unassigned ones stay in view. The equipment condition is the same with the column qualified by
// EQ. Without a department both conditions are empty, which means no restriction.
void tst_widget_login::loginFilter_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("deptFilter");
    QTest::addColumn<QString>("eqFilter");
    QTest::addColumn<bool>("blockAmounts");
    QTest::newRow("MECH")
        << "MECH" << "||||||||||"
        << "((tvn_eq_maintdept = '') or (tvn_eq_maintdept is null) or (tvn_eq_maintdept = 'MECH'))"
        << "((EQ.tvn_eq_maintdept = '') or (EQ.tvn_eq_maintdept is null) or (EQ.tvn_eq_maintdept = 'MECH'))" << false;
    QTest::newRow("no department") << "" << "||||||||||" << "" << "" << false;
    QTest::newRow("apostrophe doubled")
        << "O'DEPT" << "||||||||||"
        << "((tvn_eq_maintdept = '') or (tvn_eq_maintdept is null) or (tvn_eq_maintdept = 'O''DEPT'))"
        << "((EQ.tvn_eq_maintdept = '') or (EQ.tvn_eq_maintdept is null) or (EQ.tvn_eq_maintdept = 'O''DEPT'))"
        << false;
    QTest::newRow("BLOCK_AMT first") << "" << "BLOCK_AMT|||||||||" << "" << "" << true;
    // Six separators come before the name, which puts it in the seventh place: the position in the
    // list does not matter.
    QTest::newRow("BLOCK_AMT seventh") << "" << "||||||BLOCK_AMT||||" << "" << "" << true;
    // The name is looked for as part of the text and with its case, so "BLOCK_AMTS" blocks the
    // amounts and "block_amt" does not.
    QTest::newRow("BLOCK_AMTS counts") << "" << "BLOCK_AMTS|||||||||" << "" << "" << true;
    QTest::newRow("block_amt does not") << "" << "block_amt|||||||||" << "" << "" << false;
}

void tst_widget_login::loginFilter()
{
    QFETCH(QString, department);
    QFETCH(QString, groups);
    frmMain main;
    frmLogin::Result r;
    r.sFilter = department;
    // The groups are taken from the global and not from the result passed in, so they must be set
    // before the call.
    gsUserGroups = groups;
    main.SetLoginFilter(r);
    QCOMPARE(gsLoginFilter, department);
    QTEST(gsDeptFilter, "deptFilter");
    QTEST(gsEqDeptFilter, "eqFilter");
    QTEST(gbBlockAmounts, "blockAmounts");
    if (!gsDeptFilter.isEmpty()) {
        // The conditions are valid SQL on the project database.
        clsDBINST q;
        // A count returns one row even when no record matches, so the query tests the SQL and not
        // the fixture's contents. In the apostrophe row it also proves that the quoting holds.
        q.sSql("select count(*) as n from WR where " + gsDeptFilter);
        QVERIFY(goDB().SnapshotOK(q.inst));
        clsDBINST e;
        e.sSql("select count(*) as n from EQ where " + gsEqDeptFilter);
        QVERIFY(goDB().SnapshotOK(e.inst));
    }
}

void tst_widget_login::demoHint_data()
{
    QTest::addColumn<bool>("demoMode");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("shown");
    QTest::newRow("demo mode with the accounts file") << true << true << true;
    // No file, no hint: the program itself names no account.
    QTest::newRow("demo mode without a file") << true << false << false;
    QTest::newRow("not demo mode") << false << true << false;
}

void tst_widget_login::demoHint()
{
    QFETCH(bool, demoMode);
    QFETCH(bool, withFile);
    gbDemoMode = demoMode;
    // File names are appended directly, so the path needs its closing slash.
    gsAfmPath = env->root() + "/afm/";
    QDir().mkpath(gsAfmPath);
    // The environment is shared by the rows, and the file written by an earlier row would
    // otherwise still be there.
    QFile::remove(gsAfmPath + "tavrin-demo-accounts.txt");
    if (withFile)
        env->writeFile("afm/tavrin-demo-accounts.txt",
                       "# demo accounts\nLudrane=PLANNER,plan123\nFenrow=JBAKER,craft123\n");
    frmLogin dlg;
    dlg.show();
    // A label is visible only inside a visible window, so the dialog has to be shown before this
    // is asked.
    QTEST(dlg.lblDemo->isVisible(), "shown");
    if (dlg.lblDemo->isVisible()) {
        QVERIFY(dlg.lblDemo->text().contains("PLANNER"));
        QVERIFY(dlg.lblDemo->text().contains("JBAKER"));
        QVERIFY(dlg.lblDemo->text().contains("Ludrane"));
        QVERIFY(dlg.lblDemo->text().contains("Fenrow"));
    }
}

QTEST_MAIN(tst_widget_login)
#include "tst_widget_login.moc"

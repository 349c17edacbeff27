// From the start-up procedure to the logged-in main window on a fixture
// ARCHIBUS 12 installation: the project dialog, the data source, the
// connection, the loads, the login with the demo hint, and the search
// window; on SQLite, and on PostgreSQL when the test server runs.

#include "core/clsDB.h"
#include "core/MainWindowLink.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "platform/odbcdsn.h"
#include "platform/registry.h"
#include "search/frmSearch.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "shell/frmProjectOpen.h"
#include "tests/support/Engines.h"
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
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

Q_DECLARE_METATYPE(testsupport::DbEngine)

class tst_widget_endtoend : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startToMainWindow_data();
    void startToMainWindow();
};

void tst_widget_endtoend::startToMainWindow_data()
{
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<bool>("cancelMailLogon");   // the user cancels the mail log-on of the project open
    QTest::newRow("SQLite") << DbEngine::SQLite << "HQ" << "HQ (SQLITE)" << true;
    // A section of its own: the driver manager keeps what it read of a data
    // source for the life of the process, and both rows run in one process.
    QTest::newRow("PostgreSQL") << DbEngine::PostgreSQL << "HQ_PG" << "HQ_PG (PGSQL)" << false;
}

void tst_widget_endtoend::startToMainWindow()
{
    QFETCH(DbEngine, engine);
    QFETCH(QString, section);
    QFETCH(QString, connection);
    QFETCH(bool, cancelMailLogon);
    if (engine == DbEngine::PostgreSQL && !FixtureDb::postgresAvailable())
        TAVRIN_SKIP_WITHOUT_POSTGRES();

    testsupport::TestEnvironment env;
    qputenv("TAVRIN_DRIVES", ("C=" + env.root() + "/c").toLocal8Bit());
    platform::registry::resetCache();
    testsupport::ResetProgramState();

    // The installation: ARCHIBUS 12 with security on, one project "HQ".
    env.writeFile("windows/afm12.ini", "[Preferences]\r\nAFM12 Home=C:\\AFM12\r\n");
    env.writeFile("c/AFM12/bin/afm12.lic", "A/FM Use Only=TAVRIN-DEMO-LICENCE-0s00000\r\n");
    env.writeFile("c/AFM12/tavrin-demo-accounts.txt", "Ludrane=PLANNER,plan123\nFenrow=JBAKER,craft123\n");

    testsupport::FixtureOptions options;
    options.demo = true;
    options.dsn = QStringLiteral("Fixture_") + (engine == DbEngine::SQLite ? "lite" : "pg");   // not the project's
    if (engine == DbEngine::SQLite)
        options.sqliteFile = env.root() + "/c/AFM12/Projects/HQ/hq.db";
    FixtureDb db(engine, options);
    QVERIFY2(db.isValid(), qPrintable(db.errorText()));
    // Mail through the mail session, on for the full mode.
    QVERIFY(db.exec("update tvn_options set option_value = 'M' where option_id = 'EMAIL_TYPE'"));
    QVERIFY(db.exec("update tvn_options set option_value = '1' where option_id = 'EMAIL_MAN'"));
    platform::registry::setValue(platform::registry::Root::CurrentUser, "Software\\Halvern\\Tavrin\\Mail", "Logon",
                                 platform::registry::TypeSz,
                                 platform::registry::stringData(cancelMailLogon ? "Cancel" : ""));

    QByteArray prj = "[" + section.toUtf8() + "]\r\nTitle=Headquarters\r\n";
    if (engine == DbEngine::SQLite) {
        prj += "Database Engine Type=SQLite\r\nDatabase Engine=Single-User\r\nDatabase Server Name=\r\n"
               "Database Directory=C:\\AFM12\\Projects\\HQ\\\r\nDatabase Name=hq.db\r\n";
    } else {
        prj += "Database Engine Type=PostgreSQL\r\nDatabase Engine=Multi-User\r\nDatabase Server Name="
               + db.serverName().toUtf8() + "\r\nDatabase Directory=\r\nDatabase Name=" + db.databaseName().toUtf8()
               + "\r\n";
        // The database login's user name is a per-user setting.
        platform::registry::setValue(platform::registry::Root::CurrentUser, "Software\\Halvern\\Tavrin\\Database",
                                     "UserName", platform::registry::TypeSz,
                                     platform::registry::stringData(db.user()));
    }
    env.writeFile("c/AFM12/Projects/HQ/hq.prj", prj);
    platform::registry::setValue(platform::registry::Root::CurrentUser, "Software\\Archibus\\ARCHIBUS/FM 12\\Projects",
                                 "HQ", platform::registry::TypeSz,
                                 platform::registry::stringData("C:\\AFM12\\Projects\\HQ\\hq.prj"));

    testsupport::ScriptedPresenter presenter;
    testsupport::EndProgramTrap trap;
    modTavrin::SetCommandLine("-dm");
    modTavrin::SetSplashRunner([] {});
    modTavrin::SetMainWindowFactory([]() -> QWidget* { return new frmMain; });

    QStringList listed;
    QString hint;
    testsupport::ModalAnswers answers(30000);
    answers.on<frmProjectOpen>(
        [&](frmProjectOpen* d) {
            for (int i = 0; i < d->lstvProjects->topLevelItemCount(); ++i)
                listed << d->lstvProjects->topLevelItem(i)->text(0);
            QTest::keyClick(d->lstvProjects, Qt::Key_Return);   // Enter before any click: the first project
        },
        "project dialog");
    answers.on<frmLogin>(
        [&](frmLogin* d) {
            hint = d->lblDemo->isVisible() ? d->lblDemo->text() : QString();
            d->txtUserName->setText("planner");
            d->txtPassword->setFocus();   // leaving the field upper-cases the name
            d->txtPassword->setText("PLAN123");
            d->cmdOK->click();
        },
        "login");

    modTavrin::Main();
    auto* shown = qobject_cast<frmMain*>(MainLink::MainWidget());
    QVERIFY(shown);
    std::unique_ptr<frmMain> main(shown);
    QCOMPARE(main->windowTitle(), modTavrin::MainCaption());

    QTRY_VERIFY_WITH_TIMEOUT(frmSearch::Instance() != nullptr, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(main->PanelText("Status"), QString("Ready."), 10000);
    QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
    const QStringList expectedBoxes =
        cancelMailLogon ? QStringList{"User cancelled Login to e-mail server.  All e-mail messages will be disabled.\r\r"}
                        : QStringList();
    QCOMPARE(presenter.texts(), expectedBoxes);
    QCOMPARE(gbMailUnavailable, cancelMailLogon);
    QCOMPARE(glMapiSessionID != 0, !cancelMailLogon);
    QCOMPARE(gsOptEmailMgr, QString("1"));   // the option keeps its value either way
    QCOMPARE(main->atbMain->IsEnabled("mnuFileSendEmail"), !cancelMailLogon);

    QCOMPARE(listed, QStringList{"Headquarters"});
    QVERIFY2(hint.contains("PLANNER") && hint.contains("JBAKER"), qPrintable(hint));
    QCOMPARE(main->PanelText("User"), QString("PLANNER"));
    QCOMPARE(main->PanelText("Connection"), connection);
    QCOMPARE(gsDbEngine, db.engineCode());
    QVERIFY(gbConnected);
    QVERIFY(gbLoginRequired);
    QVERIFY(main->atbMain->IsEnabled("mnuLogout"));
    QVERIFY(main->atbMain->IsEnabled("mnuProjectClose"));
    QVERIFY(!main->atbMain->IsEnabled("mnuProjectOpen"));
    // The loads of the project open ran: lookups and options of the demo data.
    QVERIFY(goStatusLookup && goStatusLookup->iCnt >= 0);
    QVERIFY(goPriorityLookup && goPriorityLookup->iCnt >= 0);
    QCOMPARE(gsOptForceLogin, QString("1"));
    QVERIFY(giSchemaFields > 0);

    // The project's user data source, without a password.
    QCOMPARE(platform::odbc::userDataSourceValue("Afm12_" + section, "Database"),
             engine == DbEngine::SQLite ? db.databaseFile() : db.databaseName());
    QFile ini(env.odbcIni());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString iniText = QString::fromUtf8(ini.readAll());
    QVERIFY(iniText.contains("[Afm12_" + section + "]"));
    QVERIFY(!iniText.contains("PWD", Qt::CaseInsensitive));

    main->CloseAll();
    ReleaseDB();
    main.reset();
    modTavrin::ReleaseCodeLookups();
    modTavrin::ResetGlobals();
    qunsetenv("TAVRIN_DRIVES");
}

QTEST_MAIN(tst_widget_endtoend)
#include "tst_widget_endtoend.moc"

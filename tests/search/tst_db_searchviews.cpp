// The search window's result half on a project database, SQLite and
// PostgreSQL: the first activation's purge and default groups, adding a
// group, opening a work view from the bar and at start, the server requests
// in TVN_OPTIONS, and the criteria fields' checks (a room found once or more
// often, typed numbers that are no id) and lookups (the focus back in the field).

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "core/clsLookup.h"
#include "core/modRegfunctions.h"
#include "core/modTavrinMail.h"
#include "dialogs/frmLookup.h"
#include "platform/mapisession.h"
#include "search/frmWorkViewSelect.h"
#include "search/SearchResults.h"
#include "search/frmSearch.h"
#include "shell/frmMain.h"
#include "tests/support/Engines.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/ButtonBar.h"
#include "widgets/InputFields.h"
#include "widgets/ResultGrid.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QPushButton>
#include <QInputDialog>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>

#include <map>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

class TestDbSearchViews : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::map<QString, std::unique_ptr<FixtureDb>> dbs;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
    std::unique_ptr<frmMain> main;

    FixtureDb* database(const QString& engine)
    {
        auto& db = dbs[engine];
        if (!db)
            db = std::make_unique<FixtureDb>(testsupport::engineOfCode(engine));
        return db.get();
    }

    // Opens the project of the engine's fixture, emptied of work views and
    // of the rows the cases add.
    FixtureDb* open(const QString& engine)
    {
        FixtureDb* db = database(engine);
        if (!db->isValid())
            return nullptr;
        for (const char* sql : {"delete from tvn_workview", "delete from tvn_options where option_id like 'WEBREQ%'",
                                "delete from rm where rm_id in ('X1', 'X2')", "delete from wr where description = 'srch'"})
            db->exec(QString::fromLatin1(sql));
        gsDbEngine = db->engineCode();
        gsConnect = db->connectString();
        gsDbServer = db->serverName();
        modDbLogin::SetUserName(db->user());
        goDB();
        if (!gbConnected)
            return nullptr;
        modTavrin::ExamineSchema();  // the columns' headings and data types, as the login reads them
        return db;
    }

    // The search window, loaded and through its first activation.
    frmSearch* showSearch()
    {
        frmSearch* search = frmSearch::Load();
        if (!search->Show())
            return nullptr;
        if (!QTest::qWaitFor([&] { return main->PanelText("Status") == QLatin1String("Ready."); }, 10000))
            return nullptr;
        return search;
    }

    static QStringList groupCaptions(ButtonBar* bar)
    {
        QStringList out;
        for (int g = 1; g <= bar->GroupCount(); ++g)
            out << bar->GroupCaption(g);
        return out;
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void cleanupTestCase()
    {
        dbs.clear();
        env.reset();
    }
    void init()
    {
        testsupport::ResetProgramState();
        gsRegKey = QStringLiteral("Software\\Halvern\\Tavrin");
        gsAfmVersion = QStringLiteral("12");
        gsAppHome = QStringLiteral(TAVRIN_BINARY_DIR "/tests");
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
        main = std::make_unique<frmMain>();
        main->bFirstActivation = false;
        main->showNormal();
    }
    void cleanup()
    {
        main.reset();
        QApplication::processEvents();
        frmMain::SetProjectSteps({}, {});
        ReleaseDB();
        presenter.reset();
    }

    void firstActivationPurgesAndMakesDefaultGroups_data() { testsupport::addEngineColumn(); }
    void firstActivationPurgesAndMakesDefaultGroups()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = open(engine);
        QVERIFY(db);
        // An unfinished row of the work view manager is removed at every load.
        QVERIFY(db->exec("insert into tvn_workview (wv_type, name, description) values ('WV', 'New Workview', '')"));
        frmSearch* search = showSearch();
        QVERIFY(search);
        QCOMPARE(db->query("select wv_type, name from tvn_workview order by wv_id"),
                 (QStringList{"GP|WorkFlow", "GP|WorkViews"}));
        // The group row "WorkFlow" is the bar's fixed first group; "WorkViews" follows, both empty.
        QCOMPARE(groupCaptions(search->jbbWorkView), (QStringList{"WorkFlow", "WorkViews"}));
        QCOMPARE(search->jbbWorkView->ItemCount(1) + search->jbbWorkView->ItemCount(2), 0);
        // The icons of the installation are the first entries, numbered from 1.
        QVERIFY(giWorkViewIconCount > 0);
        QCOMPARE(gaWorkViews.at(1).wv_type, QString("PIC"));
        QCOMPARE(giWorkViewCount, qint16(giWorkViewIconCount + 2));
        QCOMPARE(search->jbbWorkView->LargeImages().Count(), int(giWorkViewIconCount));
        // The default columns of the request mode, after the fixed type column.
        QCOMPARE(giSearchColumns, qint16(17));
        QCOMPARE(search->spdResults->ColumnCount(), 17);
        QVERIFY(presenter->texts().isEmpty());
    }

    void groupAddComesLast_data() { testsupport::addEngineColumn(); }
    void groupAddComesLast()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = open(engine);
        QVERIFY(db);
        frmSearch* search = showSearch();
        QVERIFY(search);
        testsupport::ModalAnswers answers;
        answers.on<QInputDialog>([](QInputDialog* d) {
            QCOMPARE(d->windowTitle(), QString("New WorkView Group"));
            QCOMPARE(d->labelText(), QString("Enter New Group Name"));
            QCOMPARE(d->textValue(), QString("New Group"));
            d->setTextValue("Plant's Rooms");
            d->accept();
        });
        answers.on<QInputDialog>([](QInputDialog* d) { d->reject(); });  // Cancel adds nothing
        search->mpGroupAdd();
        search->mpGroupAdd();
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        // The creation tag has left the row again; the apostrophe is stored as typed.
        QCOMPARE(db->query("select wv_type, name, coalesce(description, '') from tvn_workview order by wv_id").last(),
                 QString("GP|Plant's Rooms|"));
        QCOMPARE(db->value("select count(*) from tvn_workview"), QString("3"));
        QCOMPARE(groupCaptions(search->jbbWorkView).last(), QString("Plant's Rooms"));
        const WorkViewEntry& added = gaWorkViews.at(giWorkViewCount);
        QCOMPARE(added.name, QString("Plant's Rooms"));
        QCOMPARE(QString::number(added.wv_id), db->value("select max(wv_id) from tvn_workview"));
    }

    void groupAddRefusedByTableLeavesNoGroup()
    {
        // Without the check a name longer than the column showed as a new group
        // while the table kept a nameless row holding the creation tag.
        TAVRIN_REQUIRE_ENGINE(QStringLiteral("PGSQL"));
        FixtureDb* db = open(QStringLiteral("PGSQL"));
        QVERIFY(db);
        frmSearch* search = showSearch();
        QVERIFY(search);
        const qint16 before = giWorkViewCount;
        const QStringList captions = groupCaptions(search->jbbWorkView);
        testsupport::ModalAnswers answers;
        answers.on<QInputDialog>([](QInputDialog* d) {
            d->setTextValue(QString(40, 'g'));
            d->accept();
        });
        search->mpGroupAdd();
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(db->value("select count(*) from tvn_workview"), QString("2"));
        QCOMPARE(giWorkViewCount, before);
        QCOMPARE(groupCaptions(search->jbbWorkView), captions);
        QVERIFY(!presenter->texts().isEmpty());
        QVERIFY(presenter->texts().last().startsWith("The group was not saved."));
    }

    void workViewOpensWithItsStrings_data() { testsupport::addEngineColumn(); }
    void workViewOpensWithItsStrings()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = open(engine);
        QVERIFY(db);
        QVERIFY(db->exec("insert into tvn_workview (wv_type, name, description) values ('GP', 'WorkFlow', 'WorkFlow')"));
        const QString group = db->value("select max(wv_id) from tvn_workview");
        // Two views of the group, stored out of order; the second is the default one.
        // Request mode, no criteria, "Show Both".
        const QString criteria = "1|0|" + QString(19, '|') + "False|0|12/30/1899|12/30/1899|0|0|0|" + QString(4, '|')
                                 + "2|" + QString(3, '|');
        QVERIFY(db->exec("insert into tvn_workview (wv_type, parent, name, description, sort_order, wv_default, "
                         "search_params, column_data, column_groups) values ('WV', " + group +
                         ", 'Later', 'second', 2, 1, '" + criteria + "', 'wr.wr_id| 0*900*|wr.bl_id|-1*1200*|', '0|')"));
        QVERIFY(db->exec("insert into tvn_workview (wv_type, parent, name, description, sort_order, "
                         "search_params, column_data, column_groups) values ('WV', " + group +
                         ", 'First', 'one', 1, '" + criteria + "', 'wr.description| 0*2000*|wr.status| 0*700*|', "
                         "'1|wr.status|')"));
        frmSearch* search = showSearch();
        QVERIFY(search);
        ButtonBar* bar = search->jbbWorkView;
        QCOMPARE(bar->ItemCount(1), 2);
        QCOMPARE(bar->ItemCaption(1, 1), QString("First"));
        QCOMPARE(bar->ItemCaption(1, 2), QString("Later"));
        // The default view opened at start: its columns, sort key and criteria.
        QCOMPARE(search->lblWorkView->text(), QString("Later: second"));
        QCOMPARE(search->spdResults->ColumnCount(), 3);
        QCOMPARE(search->spdResults->SortKeyCount(), 1);
        QCOMPARE(search->spdResults->SortKeyColumn(1), 3);
        QCOMPARE(search->spdResults->SortKeyOrder(1), -1);
        QCOMPARE(search->iWRTypeMode, qint16(2));
        QVERIFY(search->optFilter[2]->isChecked());

        // A click on the other item: its grouping, no sort key, and the search ran again.
        QTest::mouseClick(bar->ItemButton(1, 1), Qt::LeftButton);
        QCOMPARE(search->lblWorkView->text(), QString("First: one"));
        QCOMPARE(search->spdResults->GroupCount(), 1);
        QCOMPARE(search->spdResults->GroupColumn(1), 3);
        QCOMPARE(search->spdResults->SortKeyCount(), 0);
        QCOMPARE(search->SaveColumnGroups(), QString("1|wr.status|"));

        // A width changed by the user comes back when the item is clicked again.
        search->spdResults->SetColumnWidth(2, 3000);
        QTest::mouseClick(bar->ItemButton(1, 1), Qt::LeftButton);
        QCOMPARE(search->spdResults->ColumnWidth(2), 1995);  // 2000 twips, in whole pixels

        // The column chooser on the open view: its columns at once, in memory only;
        // a click on the item rereads the row and brings the stored ones back.
        {
            testsupport::ModalAnswers chooser;
            chooser.on<frmWorkViewSelect>([](frmWorkViewSelect* d) {
                d->sColumns = "wr.bl_id| 1*800*|";
                d->bCancel = false;
                d->done(QDialog::Accepted);
            });
            search->UpdateWorkViewGrid(gaWorkViews.at(giCurWorkView).wv_id);
            QVERIFY(chooser.done());
        }
        QCOMPARE(search->spdResults->ColumnCount(), 2);
        QCOMPARE(search->spdResults->SortKeyCount(), 1);
        QCOMPARE(gaWorkViews.at(giCurWorkView).column_data, QString("wr.bl_id| 1*800*|"));
        QVERIFY(db->value("select column_data from tvn_workview where name = 'First'").startsWith("wr.description"));
        QTest::mouseClick(bar->ItemButton(1, 1), Qt::LeftButton);
        QCOMPARE(search->spdResults->ColumnCount(), 3);
    }

    void defaultViewStaysClosedWithTheSwitch_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("opened");
        QTest::newRow("-dwv") << "tavrin -dwv" << false;
        QTest::newRow("-DWV") << "tavrin -al x -DWV" << false;
        QTest::newRow("-Dwv opens") << "tavrin -Dwv" << true;
        QTest::newRow("none") << "tavrin" << true;
    }
    void defaultViewStaysClosedWithTheSwitch()
    {
        QFETCH(QString, line);
        QFETCH(bool, opened);
        FixtureDb* db = open("SQLITE");
        QVERIFY(db);
        QVERIFY(db->exec("insert into tvn_workview (wv_type, name, description) values ('GP', 'WorkFlow', 'WorkFlow')"));
        QVERIFY(db->exec("insert into tvn_workview (wv_type, parent, name, description, sort_order, wv_default) "
                         "select 'WV', max(wv_id), 'Mine', 'd', 1, 1 from tvn_workview"));
        modTavrin::SetCommandLine(line);
        frmSearch* search = showSearch();
        QVERIFY(search);
        QCOMPARE(search->lblWorkView->text() == QLatin1String("Mine: d"), opened);
        QCOMPARE(giCurWorkView != 0, opened);
    }

    void serverRequestsInsertThenUpdate_data() { testsupport::addEngineColumn(); }
    void serverRequestsInsertThenUpdate()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = open(engine);
        QVERIFY(db);
        frmSearch* search = showSearch();
        QVERIFY(search);
        // Without a web import view: the message, nothing written.
        search->mpWebReqRefresh();
        QCOMPARE(presenter->texts(), QStringList{"There is no Web Import WorkView set.\r\rPlease use the WorkView "
                                                 "Manager to establish a Web Import WorkView.\r"});
        QCOMPARE(db->value("select count(*) from tvn_options where option_id like 'WEBREQ%'"), QString("0"));
        presenter->clear();
        search->iWebViewItem = 1;
        search->mpWebReqRefresh();
        db->exec("update tvn_options set option_value = '0' where option_id = 'WEBREQ-R'");  // the server's answer
        search->mpWebReqRefresh();
        search->mpWebReqImport();
        QCOMPARE(db->query("select option_id, option_value from tvn_options where option_id like 'WEBREQ%' "
                           "order by option_id"),
                 (QStringList{"WEBREQ-I|1", "WEBREQ-R|1"}));
        QCOMPARE(presenter->texts().size(), 3);
        QVERIFY(presenter->texts().at(2).contains("Please check your web import WorkView"));
    }

    void serverRequestRefusedIsNotPromised()
    {
        // Without the check the user was told the server would act on a
        // request whose option row was never written.
        FixtureDb* db = open(QStringLiteral("SQLITE"));
        QVERIFY(db);
        frmSearch* search = showSearch();
        QVERIFY(search);
        QVERIFY(db->exec("create trigger refuse_webreq before insert on tvn_options when new.option_id like 'WEBREQ%' "
                         "begin select raise(abort, 'refused'); end"));
        const auto dropTrigger = qScopeGuard([db] { db->exec("drop trigger refuse_webreq"); });
        search->iWebViewItem = 1;
        search->mpWebReqImport();
        QCOMPARE(db->value("select count(*) from tvn_options where option_id like 'WEBREQ%'"), QString("0"));
        QVERIFY(!presenter->texts().isEmpty());
        QVERIFY(presenter->texts().last().startsWith("The request was not passed to the Tavrin Server."));
        for (const QString& text : presenter->texts())
            QVERIFY2(!text.contains("will process your request"), qPrintable(text));
    }

    void lookupsWriteBack_data() { testsupport::addEngineColumn(); }
    void lookupsWriteBack()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = open(engine);
        QVERIFY(db);
        for (const char* sql : {"delete from rm where bl_id in ('LK1', 'LK2')", "delete from fl where bl_id in ('LK1', 'LK2')",
                                "delete from bl where bl_id in ('LK1', 'LK2')", "delete from site where site_id = 'N''S'",
                                "insert into site (site_id, name) values ('N''S', 'North')",
                                "insert into bl (bl_id, name, site_id) values ('LK1', 'One', 'N''S')",
                                "insert into bl (bl_id, name, site_id) values ('LK2', 'Two', 'OTHER')",
                                "insert into fl (bl_id, fl_id) values ('LK2', 'F9')",
                                "insert into rm (bl_id, fl_id, rm_id) values ('LK2', 'F9', 'R77')",
                                "delete from tvn_status where status_id = 'ZQ'",
                                "insert into tvn_status (status_id, description) values ('ZQ', 'Queued here')"})
            QVERIFY2(db->exec(QString::fromLatin1(sql)), sql);
        modTavrin::LoadCodeLookups();
        frmSearch* search = showSearch();
        QVERIFY(search);

        // The building list of the site's buildings; the chosen one is written back.
        QString where;
        bool inLookup = false;
        testsupport::ModalAnswers answers;
        answers.on<frmLookup>([&](frmLookup* w) {
            where = w->sWhereExt;
            inLookup = search->bInLookup;
            w->Form_Activate();
            w->spdLookup->selectRow(0);
            w->cmdOK->click();
        });
        search->fptSite->SetText("N'S");
        emit search->fptBldg->LookupClick();
        QCOMPARE(where, QString(" site_id = 'N''S'"));
        QVERIFY(inLookup);
        QVERIFY(!search->bInLookup);
        QCOMPARE(search->fptBldg->Text(), QString("LK1"));

        // The room lookup of building LK2 writes room, floor and building.
        search->fptBldg->SetText("LK2");
        answers.on<frmLookup>([&](frmLookup* w) {
            QCOMPARE(w->sMode, QString("R"));
            QCOMPARE(w->sBl, QString("LK2"));
            w->Form_Activate();
            w->spdLookup->selectRow(0);
            w->cmdOK->click();
        });
        emit search->fptRoom->LookupClick();
        QCOMPARE(search->fptRoom->Text(), QString("R77"));
        QCOMPARE(search->fptFloor->Text(), QString("F9"));
        QCOMPARE(search->fptBldg->Text(), QString("LK2"));

        // A cancelled lookup leaves the field; the status field shows its code's description again.
        search->fptEq->SetText("typed");
        search->sStatusCode = "ZQ";
        search->fptStatus->SetText("scribble");
        answers.on<frmLookup>([](frmLookup* w) { w->cmdCancel->click(); });
        answers.on<frmLookup>([](frmLookup* w) { w->cmdCancel->click(); });
        emit search->fptEq->LookupClick();
        emit search->fptStatus->LookupClick();
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        QCOMPARE(search->fptEq->Text(), QString("typed"));
        QCOMPARE(search->sStatusCode, QString("ZQ"));
        QCOMPARE(search->fptStatus->Text(), QString("Queued here"));
        // Typing over the description never changes the code; emptying the field drops it.
        search->fptStatus->SetText("x");
        emit search->fptStatus->LostFocus();
        QCOMPARE(search->sStatusCode, QString("ZQ"));
        search->fptStatus->SetText("");
        emit search->fptStatus->LostFocus();
        QVERIFY(search->sStatusCode.isEmpty());
    }

    // Without it, the focus went back to the control that had it before the
    // lookup, or nowhere when the window was not the active one: the next
    // key went elsewhere and Tab did not go on from the field.
    void aLookupGivesTheFocusBackToItsField_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("next");   // where Tab goes from it
        for (const QString& e : testsupport::engineCodes()) {
            QTest::addRow("%s building", qPrintable(e)) << e << "fptBldg" << "fptFloor";
            QTest::addRow("%s priority button", qPrintable(e)) << e << "fptPri" << "fptCF";
        }
    }
    void aLookupGivesTheFocusBackToItsField()
    {
        QFETCH(QString, engine);
        QFETCH(QString, field);
        QFETCH(QString, next);
        TAVRIN_REQUIRE_ENGINE(engine);
        QVERIFY(open(engine));
        frmSearch* search = showSearch();
        QVERIFY(search);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        // The control that has the focus, named as the criteria field it belongs to.
        const auto focused = [] {
            QWidget* w = QApplication::focusWidget();
            while (w && w->objectName().isEmpty())
                w = w->parentWidget();
            return w ? w->objectName() : QString();
        };
        search->fptSite->setFocus();
        QTRY_COMPARE(focused(), QString("fptSite"));
        auto* f = search->findChild<fpText*>(field);
        QVERIFY(f);
        testsupport::ModalAnswers answers;
        answers.on<frmLookup>([](frmLookup* w) { w->cmdCancel->click(); });
        if (f == search->fptPri)
            search->cmdBrowsePri->click();
        else
            emit f->LookupClick();
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
        // The main window active again, as when the dialog has gone.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QCOMPARE(focused(), field);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), next);
    }

    void genericMailReachesTheMailSession()
    {
        FixtureDb* db = open("SQLITE");
        QVERIFY(db);
        QTemporaryDir spool;
        qputenv("TAVRIN_MAIL_SPOOL", spool.path().toUtf8());
        db->exec("delete from em where em_id = 'ZZMAIL'");
        QVERIFY(db->exec("insert into em (em_id, email) values ('ZZMAIL', 'zz@example.org')"));
        frmSearch* search = showSearch();
        QVERIFY(search);
        SearchResultRow row;
        row.sID = "512";
        row.sType = "WR";
        row.sStatusDesc = "Issued";
        row.sRequestor = "ZZMAIL";
        row.vValues = QStringList(giSearchColumns + 1);
        glClickedRow = modSearchResults::AppendResult(row);
        gsOptEmailType = "M";
        gsOptEmailEdit = "0";
        gsOptEmailCC = "Disabled";
        gsOptEmailBCC = "Disabled";
        modRegfunctions::SetRegValue(gsRegKey + "\\Mail", "Logon", "");
        modTavrin::ResetMailState();
        platform::mail::MapiSession session;
        modTavrin::MapiLogon(session);
        QVERIFY(glMapiSessionID != 0);

        gsOptEmailMgr = "0";  // the option off: nothing is sent
        search->SendEmail();
        QCOMPARE(QDir(spool.path()).entryList({"*.eml"}, QDir::Files).size(), 0);
        gsOptEmailMgr = "1";
        search->SendEmail();
        const QStringList files = QDir(spool.path()).entryList({"*.eml"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile f(spool.path() + "/" + files.first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString message = QString::fromUtf8(f.readAll());
        QVERIFY2(message.contains("Subject: Work Request: 512"), qPrintable(message));
        QVERIFY(message.contains("zz@example.org"));
        qunsetenv("TAVRIN_MAIL_SPOOL");
    }

    void fieldChecks_data() { testsupport::addEngineColumn(); }
    void fieldChecks()
    {
        QFETCH(QString, engine);
        TAVRIN_REQUIRE_ENGINE(engine);
        FixtureDb* db = open(engine);
        QVERIFY(db);
        QVERIFY(db->exec("insert into rm (bl_id, fl_id, rm_id) values ('HQ', '02', 'X1')"));
        QVERIFY(db->exec("insert into rm (bl_id, fl_id, rm_id) values ('HQ', '01', 'X2')"));
        QVERIFY(db->exec("insert into rm (bl_id, fl_id, rm_id) values ('B7', '01', 'X2')"));
        QVERIFY(db->exec("insert into wr (description, status, tvn_instance) values ('srch', 'AA', 'X')"));
        const QString wr = db->value("select max(wr_id) from wr");
        frmSearch* search = showSearch();
        QVERIFY(search);
        const auto leave = [](fpText* field, const QString& text) {
            field->SetText(text);
            emit field->LostFocus();
        };
        // A room found once fills building and floor, over what they held; typed lower case it is upper-cased.
        search->fptBldg->SetText("ZZ");
        leave(search->fptRoom, "x1");
        QCOMPARE(search->fptRoom->Text(), QString("X1"));
        QCOMPARE(search->fptBldg->Text(), QString("HQ"));
        QCOMPARE(search->fptFloor->Text(), QString("02"));
        // A room in two buildings is valid and leaves them alone.
        search->fptBldg->SetText("B7");
        search->fptFloor->SetText("");
        leave(search->fptRoom, "X2");
        QCOMPARE(search->fptRoom->Text(), QString("X2"));
        QCOMPARE(search->fptBldg->Text(), QString("B7"));
        QCOMPARE(search->fptFloor->Text(), QString(""));
        // An unknown room is blanked without a message.
        leave(search->fptRoom, "NOPE");
        QCOMPARE(search->fptRoom->Text(), QString());

        // Request numbers: an existing one stays; anything but a whole number in range is
        // blanked before a query could take it (the window would otherwise end on a bad statement).
        for (const QString& bad : {QString("1 or 1=1"), QString("2147483648"), QString("12abc"), QString("1) or (1=1")}) {
            search->fptWR->SetText(bad);
            int enter = 13;
            emit search->fptWR->KeyPress(enter);
            QCOMPARE(enter, 0);
            QCOMPARE(search->fptWR->Text(), QString());
        }
        leave(search->fptWR, wr);
        QCOMPARE(search->fptWR->Text(), wr);
        leave(search->fptWR, "999999");
        QCOMPARE(search->fptWR->Text(), QString());
        QVERIFY(presenter->texts().isEmpty());
    }
};

QTEST_MAIN(TestDbSearchViews)
#include "tst_db_searchviews.moc"

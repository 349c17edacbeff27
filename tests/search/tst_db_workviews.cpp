// The work view rows on a project database: what the managers' OK writes
// (inserts read back by their tag, the nine-column update, deletes, the one
// default), that a refused statement leaves the table and the working copy
// as they were, a group deleted with its views, and storing the search into
// a view.

#include "core/modTavrin.h"
#include "search/SearchResults.h"
#include "search/WorkViewEdit.h"
#include "search/frmSearch.h"
#include "search/frmWorkView.h"
#include "widgets/InputFields.h"
#include "shell/frmMain.h"
#include "shell/modMenusViews.h"
#include "tests/support/ModalAnswer.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Groups "WorkFlow" (id 9001) and "Shop's" (id 9002); views "Open" (9011: group 9002, 1),
// "Mine" (9012: group 9002, 2, the default), "Spare" (9013, available).
void seedViews()
{
    // The table is emptied first, so the cases start from the same five rows whatever an earlier
    // case left behind. The ids are fixed, so the expected results can name them outright.
    dbsupport::exec("delete from TVN_WORKVIEW");
    dbsupport::exec("insert into TVN_WORKVIEW (wv_id, wv_type, name, description, parent) values (9001, 'GP', 'WorkFlow', 'WorkFlow', 0)");
    // The doubled apostrophe is SQL quoting; the stored name is Shop's, which is how editPos has
    // to be asked for it.
    dbsupport::exec("insert into TVN_WORKVIEW (wv_id, wv_type, name, description, parent) values (9002, 'GP', 'Shop''s', '', 0)");
    dbsupport::exec("insert into TVN_WORKVIEW (wv_id, wv_type, name, description, parent, sort_order, icon, wv_default) "
                    "values (9011, 'WV', 'Open', 'all open', 9002, 1, 1, 0)");
    dbsupport::exec("insert into TVN_WORKVIEW (wv_id, wv_type, name, description, parent, sort_order, icon, wv_default) "
                    "values (9012, 'WV', 'Mine', '', 9002, 2, 2, 1)");
    // This row leaves wv_default out, as the group rows do with sort_order too. In loadViews toInt
    // turns a text that is no number into 0.
    dbsupport::exec("insert into TVN_WORKVIEW (wv_id, wv_type, name, description, parent, sort_order, icon) "
                    "values (9013, 'WV', 'Spare', '', 0, 0, 1)");
}

// gaWorkViews as the search window loads it: one icon, then the rows by sort_order.
void loadViews()
{
    // Slot 0 is a placeholder, so positions run from 1 and 0 can mean "none". With the seeded rows
    // the array ends up with 7 slots: the placeholder, one icon and five rows.
    gaWorkViews = {WorkViewEntry{}};
    WorkViewEntry icon;
    icon.wv_type = QStringLiteral("PIC");
    icon.name = QStringLiteral("clock.png");
    gaWorkViews.append(icon);
    giWorkViewIconCount = 1;
    for (const QString& row : dbsupport::current()->query(
             "select wv_id, wv_type, parent, name, sort_order, description, icon, wv_default, wv_options "
             "from TVN_WORKVIEW order by sort_order, wv_id")) {
        // The columns of a row arrive joined by "|", so a bar inside a value would shift the
        // fields after it. None of the columns selected here holds one in the seeded rows.
        const QStringList c = row.split('|');
        WorkViewEntry e;
        e.wv_id = c[0].toInt();
        e.wv_type = c[1];
        e.parent = c[2].toInt();
        e.name = c[3];
        e.sort_order = qint16(c[4].toInt());
        e.description = c[5];
        e.icon = qint16(c[6].toInt());
        e.wv_default = qint16(c[7].toInt());
        e.wv_options = c[8];
        gaWorkViews.append(e);
    }
    // The count is also the last valid position, since the placeholder is left out but the icon is
    // not: 7 slots give 6.
    giWorkViewCount = qint16(gaWorkViews.size() - 1);
}

// Finds an entry of the working copy by its exact name, because positions depend on how the load
// sorted the rows. A missing name gives 0, the placeholder's slot, so callers must pass a name
// that is there.
qint16 editPos(const QString& name)
{
    for (qint16 i = 1; i <= giWorkViewEditCount; ++i)
        if (gaWorkViewEdit.at(i).name == name)
            return i;
    return 0;
}

// Flattens a whole result into one text, "|" between columns and ";" between rows, so that one
// comparison covers it: two ids read "9022;9023". Queries that can return several rows need an
// "order by" to compare reliably.
QString rows(const QString& sql) { return dbsupport::current()->query(sql).join(QLatin1Char(';')); }

// The main window, past its first activation, shown for one case and closed
// (with the search window over it) when the case ends.
class ShownMain {
public:
    ShownMain() : m_main(std::make_unique<frmMain>())
    {
        // Has to be cleared before show(), which can already bring the first activation.
        m_main->bFirstActivation = false;
        m_main->show();
    }
    ~ShownMain()
    {
        // The window is destroyed here rather than with the member, so that the events its closing
        // leaves queued are handled before the next case starts.
        m_main.reset();
        QApplication::processEvents();
    }
    ShownMain(const ShownMain&) = delete;
    ShownMain& operator=(const ShownMain&) = delete;

private:
    std::unique_ptr<frmMain> m_main;
};

} // namespace

// Each case has a _data twin that supplies the engine column, so its body runs once per engine row
// and returns early when useEngine refuses that engine. Most cases follow one path: seed the
// table, load gaWorkViews, copy it to gaWorkViewEdit, change the copy, save it, then compare table
// and copy.
class TestDbWorkViews : public QObject {
    Q_OBJECT

    testsupport::TestEnvironment env;
    testsupport::ScriptedPresenter boxes;
    testsupport::EndProgramTrap trap;
    QTemporaryDir logDir;

    // The statements the program sent since the log was started.
    QStringList logged() const
    {
        // Entries end in "\r\r\n", and what stands before the first tab of an entry is dropped;
        // later tabs stay part of the statement. A log that cannot be opened reads as no
        // statements.
        QFile f(gsTransLogFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QString& entry : QString::fromUtf8(f.readAll()).split("\r\r\n", Qt::SkipEmptyParts))
            out << entry.section('\t', 1);
        return out;
    }
    void startLog()
    {
        // Removing the old file makes the log begin at this call, so call it right before the step
        // to be measured. init() empties the name again for the next case.
        gsTransLogFile = logDir.filePath("trans.log");
        QFile::remove(gsTransLogFile);
    }

private Q_SLOTS:
    void initTestCase()
    {
        modTavrin::ResetGlobals();
        // Set after ResetGlobals, so that the reset cannot overwrite it.
        gsRegKey = "Software\\Halvern\\Tavrin";
        // Two steps that do nothing stand in for the main window's project steps; cleanupTestCase
        // puts empty ones back.
        frmMain::SetProjectSteps([](frmMain&) {}, [](frmMain&) {});
    }
    void init()
    {
        // Qt Test runs init() before each data row, so one engine's run hands no boxes, log name
        // or working copy to the next.
        boxes.clear();
        gsTransLogFile.clear();
        modWorkViewEdit::ResetEditGlobals();
    }
    void cleanupTestCase()
    {
        dbsupport::closeAll();
        frmMain::SetProjectSteps({}, {});
    }

    void viewMadeAndDeletedIssuesOnlyADeleteOfKeyZero_data() { dbsupport::engineColumn(); }
    void viewMadeAndDeletedIssuesOnlyADeleteOfKeyZero()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedViews();
        loadViews();
        modWorkViewEdit::CopyWorkViews();
        const qint16 v = modWorkViewEdit::AppendEntry("WV", "New WorkView");
        // An empty type marks the entry as deleted. It was never inserted, so its key is still 0
        // and the delete that results matches no row.
        gaWorkViewEdit[v].wv_type.clear();
        const QString before = rows("select * from TVN_WORKVIEW order by wv_id");
        startLog();
        // Starts at -1 so that the 0 checked below must have been set by the save.
        qint16 newID = -1;
        QString error;
        QVERIFY2(modWorkViewEdit::SaveWorkViews(false, newID, error), qPrintable(error));
        // The list must match exactly, which also shows that the untouched views cost no
        // statement.
        QCOMPARE(logged(), QStringList{"delete from TVN_WORKVIEW where wv_id = 0"});
        QCOMPARE(newID, qint16(0));
        QCOMPARE(rows("select * from TVN_WORKVIEW order by wv_id"), before);
    }

    void okInsertsUpdatesAndKeepsOneDefault_data() { dbsupport::engineColumn(); }
    void okInsertsUpdatesAndKeepsOneDefault()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedViews();
        loadViews();
        modWorkViewEdit::CopyWorkViews();
        // A new default view with apostrophes, columns and the web import flag.
        const qint16 v = modWorkViewEdit::AppendEntry("WV", "Bob's view");
        // Comes before the new view gets its flag, so that only the old default, 9012, loses it.
        modWorkViewEdit::ClearDefaults();
        // The reference points into the array, so it is taken after AppendEntry has grown it and
        // would not survive another append.
        WorkViewEntry& e = gaWorkViewEdit[v];
        e.description = "O'Neil's requests";
        e.column_data = "wr.wr_id| 0*10*|";
        e.wv_default = 1;
        e.wv_options = "1";
        e.icon_web = 0;
        e.bChanged = true;
        qint16 newID = 0;
        QString error;
        QVERIFY2(modWorkViewEdit::SaveWorkViews(false, newID, error), qPrintable(error));
        // newID is the new view's position in the working copy, not its database key; the key is
        // read from the entry at that position.
        QCOMPARE(newID, v);
        const qint32 key = gaWorkViewEdit.at(v).wv_id;
        QVERIFY(key > 0);
        QVERIFY(!gaWorkViewEdit.at(v).bChanged);
        QCOMPARE(rows(QString("select wv_type, name, description, parent, sort_order, icon, icon_web, wv_options, "
                              "wv_default, column_data from TVN_WORKVIEW where wv_id = %1").arg(key)),
                 QString("WV|Bob's view|O'Neil's requests|0|0|1|0|1|1|wr.wr_id| 0*10*|"));
        // The old default was written without its flag.
        QCOMPARE(rows("select wv_id from TVN_WORKVIEW where wv_default = 1"), QString::number(key));
        // The copy back makes it the table the search window holds.
        modWorkViewEdit::StoreWorkViews();
        // The copy back keeps positions, so v finds the same view in both arrays.
        QCOMPARE(gaWorkViews.at(v).wv_id, key);
        QCOMPARE(giWorkViewCount, giWorkViewEditCount);
    }

    void aMovedViewWithoutOptionsIsWrittenWithNull_data() { dbsupport::engineColumn(); }
    void aMovedViewWithoutOptionsIsWrittenWithNull()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedViews();
        loadViews();
        modWorkViewEdit::CopyWorkViews();
        // Releasing "Open" sets its parent and order to 0 and moves "Mine" up from 2 to 1 in the
        // group. Those are the two statements expected below; "Spare" is not written.
        modWorkViewEdit::ReleaseView(editPos("Open"));
        startLog();
        qint16 newID = 0;
        QString error;
        QVERIFY2(modWorkViewEdit::SaveWorkViews(false, newID, error), qPrintable(error));
        // Only the moved views cost a statement.
        QCOMPARE(logged().size(), 2);
        // coalesce makes a null show as the word null, which an empty text would not.
        QCOMPARE(rows("select wv_id, parent, sort_order, coalesce(wv_options, 'null') from TVN_WORKVIEW "
                      "where wv_type = 'WV' order by wv_id"),
                 QString("9011|0|0|null;9012|9002|1|null;9013|0|0|null"));
    }

    void aRefusedStatementKeepsTableAndCopy_data() { dbsupport::engineColumn(); }
    void aRefusedStatementKeepsTableAndCopy()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedViews();
        loadViews();
        modWorkViewEdit::CopyWorkViews();
        const QString before = rows("select * from TVN_WORKVIEW order by wv_id");
        // A rename that goes through, then a new view whose name the table refuses.
        gaWorkViewEdit[editPos("Mine")].name = "Mine too";
        // The entry already carries its new name, so it must be looked up by that one.
        gaWorkViewEdit[editPos("Mine too")].bChanged = true;
        const qint16 v = modWorkViewEdit::AppendEntry("WV", "refused");
        // The check refuses an insert as well as an update, while the trigger acts on updates
        // only. raise(abort) undoes just the failing statement and leaves the transaction open, so
        // undoing the earlier rename is up to SaveWorkViews.
        if (engine == QLatin1String("PGSQL"))
            dbsupport::exec("alter table TVN_WORKVIEW add constraint refused_name check (name <> 'refused')");
        else
            dbsupport::exec("create trigger refused_name before update on TVN_WORKVIEW when new.name = 'refused' "
                            "begin select raise(abort, 'refused'); end");
        const QVector<WorkViewEntry> copy = gaWorkViewEdit;
        qint16 newID = 0;
        QString error;
        // The result is kept and checked only after the constraint or trigger is dropped: a
        // failing QVERIFY returns at once and would leave it on the table for the following cases.
        const bool saved = modWorkViewEdit::SaveWorkViews(false, newID, error);
        if (engine == QLatin1String("PGSQL"))
            dbsupport::exec("alter table TVN_WORKVIEW drop constraint refused_name");
        else
            dbsupport::exec("drop trigger refused_name");
        // Without the transaction the rename and the insert (with its tag as description) stayed behind.
        QVERIFY(!saved);
        QVERIFY(!error.isEmpty());
        QCOMPARE(rows("select * from TVN_WORKVIEW order by wv_id"), before);
        // The key the insert had been given must not stay in the copy, or the entry would name a
        // row that was rolled back.
        QCOMPARE(gaWorkViewEdit.at(v).wv_id, 0);
        // The rename is still marked as changed, since the table no longer holds it.
        QVERIFY(gaWorkViewEdit.at(editPos("Mine too")).bChanged);
        QCOMPARE(gaWorkViewEdit.size(), copy.size());
        QCOMPARE(newID, qint16(0));
    }

    void groupDeletedWithItsViews_data() { dbsupport::engineColumn(); }
    void groupDeletedWithItsViews()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedViews();
        loadViews();
        modWorkViewEdit::CopyWorkViews();
        // The expected rows below show what this does to the group's views: 9011 and 9012 stay in
        // the table with parent 0 and keep their orders 1 and 2, unlike a released view, whose
        // order becomes 0.
        modWorkViewEdit::DeleteGroup(editPos("Shop's"));
        const qint16 g = modWorkViewEdit::AppendEntry("GP", "Night's shift");
        gaWorkViewEdit[g].bChanged = true;
        qint16 unused = 0;
        QString error;
        // The group case passes true where the view cases pass false. The new group's description
        // must come back as an empty text, not null.
        QVERIFY2(modWorkViewEdit::SaveWorkViews(true, unused, error), qPrintable(error));
        QCOMPARE(rows("select name, coalesce(description, 'null') from TVN_WORKVIEW where wv_type = 'GP' order by name"),
                 QString("Night's shift|;WorkFlow|WorkFlow"));
        QCOMPARE(rows("select wv_id, parent, sort_order from TVN_WORKVIEW where wv_type = 'WV' order by wv_id"),
                 QString("9011|0|1;9012|0|2;9013|0|0"));
    }

    // New WorkView... then OK: the new view becomes the current one and takes
    // the search's criteria, columns and groups; the close box adds nothing.
    void addModeStoresTheSearchIntoTheNewView_data() { dbsupport::engineColumn(); }
    void addModeStoresTheSearchIntoTheNewView()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedViews();
        // Declared first, so it is destroyed last, and also when a failing check leaves the
        // function early.
        const ShownMain main;
        frmSearch* search = frmSearch::Load();
        QVERIFY(search && search->Show());
        QApplication::processEvents();
        // Runs after the window's own load, so gaWorkViews holds the seeded rows in the layout of
        // loadViews.
        loadViews();
        giCurWorkView = 0;
        const int before = dbsupport::current()->query("select wv_id from TVN_WORKVIEW").size();
        {
            // The answer is registered before the call because a modal dialog holds the caller
            // until it is closed. done() then proves that the dialog really came up, and the
            // braces end this set of answers before the next begins.
            testsupport::ModalAnswers answers;
            answers.on<frmWorkView>([](frmWorkView* d) { d->close(); });
            modMenus::mpWorkView(true);
            QVERIFY(answers.done());
        }
        QCOMPARE(giCurWorkView, qint16(0));
        QCOMPARE(dbsupport::current()->query("select wv_id from TVN_WORKVIEW").size(), before);
        {
            testsupport::ModalAnswers answers;
            answers.on<frmWorkView>([](frmWorkView* d) { d->cmdOK->click(); });
            modMenus::mpWorkViewSave();   // no current view: the manager in add mode
            QVERIFY(answers.done());
        }
        // The new view was appended, so the current position equals the count.
        QCOMPARE(giCurWorkView, giWorkViewCount);
        const WorkViewEntry& e = gaWorkViews.at(giCurWorkView);
        QCOMPARE(e.name, QString("New Workview"));
        QCOMPARE(e.column_groups, search->SaveColumnGroups());
        QCOMPARE(rows(QString("select name, column_groups from TVN_WORKVIEW where wv_id = %1").arg(e.wv_id)),
                 "New Workview|" + search->SaveColumnGroups());
    }

    // The load drops the rows left with the add-mode name, compared exactly.
    void loadPurgesTheAddModeName_data() { dbsupport::engineColumn(); }
    void loadPurgesTheAddModeName()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedViews();
        // The three names differ only in case, so a comparison that ignored case would remove all
        // of them instead of 9021 alone. They are inserted before the search window opens, because
        // its load does the purge.
        dbsupport::exec("insert into TVN_WORKVIEW (wv_id, wv_type, name, parent) values (9021, 'WV', 'New Workview', 0)");
        dbsupport::exec("insert into TVN_WORKVIEW (wv_id, wv_type, name, parent) values (9022, 'WV', 'New WorkView', 0)");
        dbsupport::exec("insert into TVN_WORKVIEW (wv_id, wv_type, name, parent) values (9023, 'WV', 'new workview', 0)");
        const ShownMain main;
        frmSearch* search = frmSearch::Load();
        QVERIFY(search && search->Show());
        QApplication::processEvents();
        QCOMPARE(rows("select wv_id from TVN_WORKVIEW where wv_id > 9020 order by wv_id"), QString("9022;9023"));
    }

    void storingTheSearchKeepsApostrophes_data() { dbsupport::engineColumn(); }
    void storingTheSearchKeepsApostrophes()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seedViews();
        const ShownMain main;
        frmSearch* search = frmSearch::Load();
        QVERIFY(search && search->Show());
        QApplication::processEvents();
        giCurWorkView = 0;
        // giCurWorkView is a position in gaWorkViews, while SaveWorkViewGrid takes the database
        // key, so the position of 9011 has to be searched for. The array here is the one the
        // window loaded itself.
        for (qint16 i = 1; i <= giWorkViewCount; ++i)
            if (gaWorkViews.at(i).wv_id == 9011)
                giCurWorkView = i;
        QVERIFY(giCurWorkView > 0);
        search->fptReq->SetText("O'Neil");
        search->SaveWorkViewGrid(9011);
        // One column holding "|": the whole row text is the column.
        const QString stored = rows("select search_params from TVN_WORKVIEW where wv_id = 9011");
        QVERIFY2(stored.contains("O'Neil"), qPrintable(stored));
        // The entry in memory must match the stored text, or the window would go on with criteria
        // that differ from the table's.
        QCOMPARE(gaWorkViews.at(giCurWorkView).search_params, stored);
        QCOMPARE(rows("select column_groups from TVN_WORKVIEW where wv_id = 9011"), search->SaveColumnGroups());
    }
};

// QTEST_MAIN creates the QApplication that the windows need. The .moc include below is required
// because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestDbWorkViews)
#include "tst_db_workviews.moc"

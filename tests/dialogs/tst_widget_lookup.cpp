// The lookup dialog and its "Add New Value" entry dialog on screen, on the
// demo database: captions and columns of each mode, the search box, the ways
// a row is chosen or the lookup cancelled, OK without a row, New (the insert,
// its cancel, the equipment code length and upper case), columns that only
// widen, and a picture of the dialog.

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "dialogs/frmLookup.h"
#include "dialogs/frmLookupNew.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

using testsupport::DbEngine;
using testsupport::FixtureDb;

namespace {

// The settings of one lookup, as a window sets them.
struct Use {
    // These texts end up in the dialog unchanged: the caption becomes the window title, and the
    // rest go into the public fields that apply() fills.
    QString caption;
    // "2" lists the rows of a named table, "F" lists floors and "R" lists rooms. unknownMode()
    // shows what any other letter leads to.
    QString mode;
    // Table, key and both descriptions stay empty for modes "F" and "R", which bring their own
    // columns and headings.
    QString table;
    QString key;
    // Field and heading in one string, split at the semicolon: "bl_id;Building Code" gives the
    // field bl_id and the heading Building Code.
    QString desc;
    QString desc2;
    // The building, and for rooms the floor, that the list is narrowed to. A floor or room added
    // with New is stored under them as well.
    QString bl;
    QString fl;
    // Takes effect only once the dialog has opened; until then New is disabled whatever this says.
    bool enabledNew = false;
    // Decides whether the second box of the entry dialog can be typed in. Its label is shown
    // either way.
    bool enable2nd = false;
};

Use buildings()
{
    // The values are matched to the fields by position alone, so a field inserted in the middle of
    // Use shifts the values here and in the three functions below.
    return {"Select Building", "2", "BL", "bl_id", "bl_id;Building Code", "name;Building Name", "", "", true, true};
}
// The use whose second box is disabled in table mode, so a new row gets a code but no standard.
Use equipment()
{
    return {"Select Equipment", "2", "EQ", "eq_id", "eq_id;Equipment ID", "eq_std;Equipment Standard", "", "",
            true, false};
}
// A choice from this list comes back in sReturn_bl and sReturn_fl; sReturn stays empty.
Use floors(const QString& bl)
{
    return {"Select Floor", "F", "", "", "", "", bl, "", true, true};
}
// An empty floor is allowed: the list then starts with the building's rooms without a floor having
// been fixed beforehand.
Use rooms(const QString& bl, const QString& fl)
{
    return {"Select Room", "R", "", "", "", "", bl, fl, true, false};
}

// Must run before the dialog is shown, because the first list is built from these values. A test
// that needs a preset search sets sWhere between this call and open().
void apply(frmLookup& d, const Use& u)
{
    d.setWindowTitle(u.caption);
    d.sMode = u.mode;
    d.sTable = u.table;
    d.sKey = u.key;
    d.sDesc = u.desc;
    d.sDesc2 = u.desc2;
    d.sBl = u.bl;
    d.sFl = u.fl;
    d.bEnabledNew = u.enabledNew;
    d.bEnable2nd = u.enable2nd;
}

// Shows the dialog (not modal) and waits for its first list.
bool open(frmLookup& d)
{
    d.show();
    // The wait also ends when the dialog closes itself, and the visibility check then turns that
    // into false instead of a timeout. The window must be active as well, since the tests go on to
    // check the focus and send keys.
    return QTest::qWaitFor([&d] { return !d.isVisible() || d.spdLookup->isVisible(); }) && d.isVisible()
           && QTest::qWaitForWindowActive(&d);
}

// Columns count from 1 here, as in CellText(). Blanks around a value are dropped before it is
// compared, and an empty list gives an empty result.
QStringList column(const frmLookup& d, int col)
{
    QStringList out;
    for (int r = 1; r <= d.RowCount(); ++r)
        out << d.CellText(r, col).trimmed();
    return out;
}

QPoint cellCentre(frmLookup& d, int row)
{
    // Rows count from 1 in the tests and from 0 in the model, so row 3 is index 2. The point is in
    // the viewport's coordinates, which is why clicks are sent to viewport() and not to the table.
    return d.spdLookup->visualRect(d.spdLookup->model()->index(row - 1, 0)).center();
}

} // namespace

// Lets Use serve as a column type in addColumn and QFETCH. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Use)

class tst_widget_lookup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds these four by name: the TestCase pair runs once around the whole class, while
    // init() and cleanup() run around each data row.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void captions_data();
    void captions();
    void searchBox_data();
    void searchBox();
    void presetSearch();
    void choose_data();
    void choose();
    void okWithoutRow();
    void cancel_data();
    void cancel();
    void unknownMode();
    void addNew_data();
    void addNew();
    void addNewDropped_data();
    void addNewDropped();
    void equipmentCode_data();
    void equipmentCode();
    void columnsOnlyWiden();
    void picture();

private:
    // Declared first so that it is destroyed last: the database built inside this environment goes
    // before it, the same order cleanupTestCase() follows.
    std::unique_ptr<testsupport::TestEnvironment> env;
    // One database serves the whole class, so a test that adds or changes rows has to put them
    // back itself.
    std::unique_ptr<FixtureDb> db;
    // Renewed for each data row, so a check that no message was shown covers that row alone.
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;
};

void tst_widget_lookup::initTestCase()
{
    env = std::make_unique<testsupport::TestEnvironment>();
    testsupport::FixtureOptions options;
    options.demo = true;
    db = std::make_unique<FixtureDb>(DbEngine::SQLite, options);
    // A failure here keeps Qt Test from running the test functions, so they need not check the
    // database again.
    QVERIFY2(db->isValid(), qPrintable(db->errorText()));
}

void tst_widget_lookup::init()
{
    // Comes before the two assignments so that the reset cannot undo them; goDB() is first called
    // when both are in place.
    testsupport::ResetProgramState();
    gsDbEngine = db->engineCode();
    gsConnect = db->connectString();
    QVERIFY2(goDB().iError == 0, qPrintable(goDB().sError));
    presenter = std::make_unique<testsupport::ScriptedPresenter>();
}

// Runs after a failed row too, so the next init() does not start with this row's connection or
// presenter.
void tst_widget_lookup::cleanup()
{
    presenter.reset();
    ReleaseDB();
}

void tst_widget_lookup::cleanupTestCase()
{
    // The database is dropped while its environment still exists.
    db.reset();
    env.reset();
}

void tst_widget_lookup::captions_data()
{
    QTest::addColumn<Use>("use");
    QTest::addColumn<QStringList>("headings");   // of the shown columns
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QStringList>("firstRow");

    QTest::newRow("table rows") << buildings() << QStringList{"Building Code", "Building Name"}
                                << "&Search on Building Code" << QStringList{"ADMIN", "Administration Building"};
    // Besides the missing heading, this row covers New staying disabled after the list has loaded.
    Use plain = buildings();
    plain.desc = "bl_id";   // no heading given: the field serves as both
    plain.enabledNew = false;
    QTest::newRow("field without heading") << plain << QStringList{"bl_id", "Building Name"} << "&Search on bl_id"
                                           << QStringList{"ADMIN", "Administration Building"};
    // The building column comes first, but the search frame names the floor code: the search works
    // on the floor, not on the first column shown.
    QTest::newRow("floors") << floors("LAB") << QStringList{"Building Code", "Floor Code", "Floor Name"}
                            << "&Search on Floor Code" << QStringList{"LAB", "01", "First Floor"};
    QTest::newRow("rooms") << rooms("PLANT", "01")
                           << QStringList{"Building Code", "Floor Code", "Room Code", "Room Type"}
                           << "&Search on Room Code" << QStringList{"PLANT", "01", "100", "MECH"};
}

void tst_widget_lookup::captions()
{
    QFETCH(Use, use);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, firstRow);
    frmLookup d;
    apply(d, use);
    // The checks up to open() hold for the dialog as constructed. Opening then adds the field's
    // heading to the frame title and may enable New.
    QCOMPARE(d.Frame1->title(), QString("&Search"));
    QVERIFY(!d.cmdNew->isEnabled());
    QVERIFY(d.cmdApply->isDefault());
    QCOMPARE(d.cmdOK->text(), QString("OK"));
    QCOMPARE(d.cmdCancel->text(), QString("Cancel"));
    QCOMPARE(d.cmdNew->text(), QString("&New"));
    QCOMPARE(d.cmdApply->text(), QString("Search"));
    QCOMPARE(d.cmdClear->text(), QString("Clear"));
    QVERIFY(open(d));

    QCOMPARE(d.windowTitle(), use.caption);
    QTEST(d.Frame1->title(), "frame");
    QCOMPARE(d.cmdNew->isEnabled(), use.enabledNew);
    QVERIFY(!d.cmdHelp->isVisible());
    // The user can type a search at once, without clicking into the box.
    QCOMPARE(QApplication::focusWidget(), d.txtPrefix);
    QStringList shownHeadings, shownFirst;
    // CellText() counts columns from 1, the view and its header from 0, hence c - 1. Hidden
    // columns are skipped, so the expected lists hold only what a user sees.
    for (int c = 1; c <= frmLookup::kColumns; ++c) {
        if (d.spdLookup->isColumnHidden(c - 1))
            continue;
        shownHeadings << d.spdLookup->model()->headerData(c - 1, Qt::Horizontal).toString();
        shownFirst << d.CellText(1, c).trimmed();
    }
    QCOMPARE(shownHeadings, headings);
    QCOMPARE(shownFirst, firstRow);
    // Modes "F" and "R" are given no description, so only table mode has a heading to split off:
    // "bl_id;Building Code" has become "bl_id".
    if (use.mode == "2")
        QCOMPARE(d.sDesc, QString("bl_id"));   // the field part stays for the search
}

void tst_widget_lookup::searchBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    // The search matches anywhere in the code, not just at its start: "LA" finds LAB and also
    // PLANT.
    QTest::newRow("narrows") << "LA" << QStringList{"LAB", "PLANT"};
    QTest::newRow("no match") << "Q" << QStringList{};
    // Without the escape the apostrophe breaks the query and the program reports a database error.
    QTest::newRow("apostrophe") << "O'" << QStringList{};
    // Unescaped, "%" matches every building.
    QTest::newRow("percent") << "%" << QStringList{};
}

void tst_widget_lookup::searchBox()
{
    QFETCH(QString, typed);
    frmLookup d;
    apply(d, buildings());
    QVERIFY(open(d));
    QCOMPARE(d.RowCount(), 4);
    QTest::keyClicks(d.txtPrefix, typed);
    // Return presses the default button, which is Search and not OK, so the dialog must still be
    // open afterwards.
    QTest::keyClick(d.txtPrefix, Qt::Key_Return);
    QVERIFY(d.isVisible());
    // sWhere keeps the text as typed, for example O' with its single apostrophe; the escaping
    // belongs to the query and must not show up here.
    QCOMPARE(d.sWhere, typed);
    QTEST(column(d, 1), "codes");
    // An empty result is no error: a search without a match shows no message either.
    QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join('\n')));

    // Clear empties both the box and sWhere and reloads the list, so the four buildings are back
    // without another press of Search.
    d.cmdClear->click();
    QVERIFY(d.isVisible());
    QCOMPARE(d.txtPrefix->text(), QString());
    QCOMPARE(d.sWhere, QString());
    QCOMPARE(d.RowCount(), 4);
}

void tst_widget_lookup::presetSearch()
{
    frmLookup d;
    apply(d, floors("ADMIN"));
    // A search set by the caller works differently from a typed one: it is not shown in the box,
    // and it looks beyond the building in sBl. Only LAB has a floor B1, so LAB is found although
    // the list was asked for ADMIN.
    d.sWhere = "B1";
    QVERIFY(open(d));
    QCOMPARE(d.txtPrefix->text(), QString());
    QCOMPARE(column(d, 1), QStringList{"LAB"});   // equal search on the floor across buildings
    d.cmdClear->click();
    // With the preset gone the list is limited to ADMIN again. Column 2 is the floor code, and B1
    // is not among the floors.
    QCOMPARE(column(d, 2), (QStringList{"01", "02", "03"}));
}

void tst_widget_lookup::choose_data()
{
    QTest::addColumn<Use>("use");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("row");
    // Table mode fills the first two values, floors the building and floor, rooms the last three.
    // The others must stay empty, so they are compared as well.
    QTest::addColumn<QStringList>("result");   // sReturn, sReturnS2, sReturn_bl, sReturn_fl, sReturn_rm

    QTest::newRow("OK on the selected row") << buildings() << "ok" << 3
                                            << QStringList{"PLANT", "Central Utility Plant", "", "", ""};
    QTest::newRow("click on a row") << buildings() << "click" << 2
                                    << QStringList{"LAB", "Research Laboratory", "", "", ""};
    QTest::newRow("double click on a row") << floors("LAB") << "dclick" << 3 << QStringList{"", "", "LAB", "B1", ""};
    // Row 0 means that the test selects nothing: the dialog itself has the first row selected when
    // it opens.
    QTest::newRow("OK at once takes the first row") << rooms("ADMIN", "02") << "ok" << 0
                                                    << QStringList{"", "", "ADMIN", "02", "201"};
    QTest::newRow("keys to a row, then OK") << rooms("ADMIN", "") << "keys" << 4
                                            << QStringList{"", "", "ADMIN", "01", "120"};
    QTest::newRow("modal, as a caller shows it") << buildings() << "exec" << 4
                                                 << QStringList{"WHSE", "Central Warehouse", "", "", ""};
}

void tst_widget_lookup::choose()
{
    QFETCH(Use, use);
    QFETCH(QString, how);
    QFETCH(int, row);
    QFETCH(QStringList, result);
    frmLookup d;
    apply(d, use);
    if (how == "exec") {
        testsupport::ModalAnswers answers;
        // The answer has to be registered before exec(), which does not return until the dialog is
        // closed.
        answers.on<frmLookup>([row](frmLookup* w) {
            // Called directly so that the list is there before a row is selected; selectRow() on
            // an empty table does nothing.
            w->Form_Activate();
            w->spdLookup->selectRow(row - 1);
            w->cmdOK->click();
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
    } else {
        QVERIFY(open(d));
        if (how == "ok") {
            if (row > 0)
                d.spdLookup->selectRow(row - 1);
            d.cmdOK->click();
        } else if (how == "click") {
            // A single click is enough to choose: no OK follows, yet the dialog must be closed
            // below.
            QTest::mouseClick(d.spdLookup->viewport(), Qt::LeftButton, {}, cellCentre(d, row));
        } else if (how == "dclick") {
            // A double click as the window system delivers it: its first click chooses.
            const QPoint at = cellCentre(d, row);
            // The dialog has already closed after the first press and release. The rest of the
            // double click must not alter the result, so the position is worked out beforehand,
            // while the table is still shown.
            QTest::mousePress(d.spdLookup->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(d.spdLookup->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(d.spdLookup->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(d.spdLookup->viewport(), Qt::LeftButton, {}, at);
        } else if (how == "keys") {
            // The focus starts in the search box, where the arrow keys would not move the
            // selection.
            d.spdLookup->setFocus();
            // The first row is current from the start, so row 4 takes three presses of Down.
            for (int i = 1; i < row; ++i)
                QTest::keyClick(d.spdLookup, Qt::Key_Down);
            d.cmdOK->click();
        }
    }
    QVERIFY(!d.isVisible());
    QVERIFY(!d.bCancel);
    QCOMPARE((QStringList{d.sReturn, d.sReturnS2, d.sReturn_bl, d.sReturn_fl, d.sReturn_rm}), result);
    QVERIFY(presenter->shown.isEmpty());
}

void tst_widget_lookup::okWithoutRow()
{
    frmLookup d;
    apply(d, buildings());
    // No building code contains ZZ, so the list opens empty and there is no first row to take.
    d.sWhere = "ZZ";
    QVERIFY(open(d));
    QCOMPARE(d.RowCount(), 0);
    d.cmdOK->click();
    QCOMPARE(presenter->texts(), QStringList{"Please select an item.\r\rLookup\r"});
    QCOMPARE(presenter->last().kind, QString("ShowMessage"));
    // The refusal leaves the dialog open, so the user can search again or cancel.
    QVERIFY(d.isVisible());
    QCOMPARE(d.sReturn, QString());
}

void tst_widget_lookup::cancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
}

void tst_widget_lookup::cancel()
{
    QFETCH(QString, how);
    frmLookup d;
    apply(d, rooms("ADMIN", "01"));
    // Values from an earlier use: cancelling must empty sReturn, which callers read first in table
    // mode, but leave sReturn_bl alone.
    d.sReturn = "LEFT OVER";
    d.sReturn_bl = "KEPT";
    QVERIFY(open(d));
    // Counts from 0, so this is the third row. With a row selected, a cancel that wrongly acted as
    // a choice would fill sReturn_rm.
    d.spdLookup->selectRow(2);
    if (how == "button")
        d.cmdCancel->click();
    else if (how == "escape")
        QTest::keyClick(d.txtPrefix, Qt::Key_Escape);
    else
        d.close();
    QVERIFY(!d.isVisible());
    QVERIFY(d.bCancel);
    QCOMPARE(d.sReturn, QString());
    QCOMPARE(d.sReturn_bl, QString("KEPT"));   // the other results keep what they held
    QCOMPARE(d.sReturn_rm, QString());
}

void tst_widget_lookup::unknownMode()
{
    frmLookup d;
    apply(d, buildings());
    // No list exists for this mode, so the dialog has to close by itself, with the same outcome as
    // a cancel.
    d.sMode = "X";
    d.sReturn = "OLD";
    // Without a user's answer: a guard that closes a dialog still open after a
    // minute tells a dialog that waited from one that closed itself.
    bool closedByGuard = false;
    // Passing the dialog as context ties the timer to its life: once d is gone the timer cannot
    // fire into the captured local variables.
    QTimer::singleShot(60000, &d, [&] {
        closedByGuard = true;
        d.done(QDialog::Rejected);
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QVERIFY(!closedByGuard);
    QVERIFY(d.bCancel);
    QCOMPARE(d.sReturn, QString());
    QVERIFY(presenter->shown.isEmpty());
}

void tst_widget_lookup::addNew_data()
{
    QTest::addColumn<Use>("use");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("labels");
    // Where no second value is stored, the query counts the rows instead and expects "1".
    QTest::addColumn<QString>("check");       // query of the stored row
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("result");  // sReturn, sReturn_bl, sReturn_fl, sReturn_rm
    // Removes the added row again, since later tests use the same database.
    QTest::addColumn<QString>("undo");

    // The code is upper-cased, "annex" to ANNEX, while the name keeps its case. The stored code is
    // also the one returned.
    QTest::newRow("code and name") << buildings() << "annex" << "North Annex"
                                   << QStringList{"Building Code", "Building Name"}
                                   << "select name from bl where bl_id = 'ANNEX'" << "North Annex"
                                   << QStringList{"ANNEX", "", "", ""} << "delete from bl where bl_id = 'ANNEX';";
    // Without the doubling the apostrophe ends the literal and the insert fails.
    QTest::newRow("apostrophe in the values") << buildings() << "o'hara" << "O'Hara Hall"
                                              << QStringList{"Building Code", "Building Name"}
                                              << "select name from bl where bl_id = 'O''HARA'" << "O'Hara Hall"
                                              << QStringList{"O'HARA", "", "", ""}
                                              << "delete from bl where bl_id = 'O''HARA';";
    // The code is returned without trailing blanks; stored with them, it would not match what is returned.
    QTest::newRow("code only, trailing blanks") << equipment() << "pmp-9  " << ""
                                                << QStringList{"Equipment ID", "Equipment Standard"}
                                                << "select count(*) from eq where eq_id = 'PMP-9'" << "1"
                                                << QStringList{"PMP-9", "", "", ""}
                                                << "delete from eq where eq_id = 'PMP-9';";
    // The entry dialog asks only for the floor code and name; the building WHSE comes from the
    // lookup's sBl and is part of the stored row.
    QTest::newRow("floor with name") << floors("WHSE") << "02" << "Upper Floor"
                                     << QStringList{"Floor Code", "Floor Name"}
                                     << "select name from fl where bl_id = 'WHSE' and fl_id = '02'" << "Upper Floor"
                                     << QStringList{"", "WHSE", "02", ""}
                                     << "delete from fl where bl_id = 'WHSE' and fl_id = '02';";
    // Building and floor both come from the lookup. The second box is disabled, so only the code
    // M02 is entered.
    QTest::newRow("room") << rooms("PLANT", "MZ") << "m02" << ""
                          << QStringList{"Room Code", "Room Type"}
                          << "select count(*) from rm where bl_id = 'PLANT' and fl_id = 'MZ' and rm_id = 'M02'" << "1"
                          << QStringList{"", "PLANT", "MZ", "M02"}
                          << "delete from rm where rm_id = 'M02';";
}

void tst_widget_lookup::addNew()
{
    QFETCH(Use, use);
    QFETCH(QString, code);
    QFETCH(QString, second);
    QFETCH(QStringList, labels);
    QFETCH(QString, check);
    QFETCH(QString, undo);
    // Set up before anything is inserted, so the row is removed even when a failed check leaves
    // the function early. Without an inserted row the delete does nothing.
    auto guard = qScopeGuard([&] { db->exec(undo); });

    frmLookup d;
    apply(d, use);
    QVERIFY(open(d));
    QStringList seenLabels;
    // Starts as true so that the equipment and room rows pass only if the answer really ran and
    // found the box disabled.
    bool bottomEnabled = true;
    testsupport::ModalAnswers answers;
    // Registered before the click on New, because that click returns only after the entry dialog
    // has closed. Labels and box state are therefore read inside the answer.
    answers.on<frmLookupNew>([&](frmLookupNew* n) {
        seenLabels = QStringList{n->lblTop->text(), n->lblBottom->text()};
        bottomEnabled = n->txtBottom->isEnabled();
        testsupport::typeInto(n->txtTop, code);   // leaves the box: upper-cased
        if (n->txtBottom->isEnabled())
            testsupport::typeInto(n->txtBottom, second);
        n->cmdOK->click();
    });
    d.cmdNew->click();
    QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
    QCOMPARE(answers.seen(), QStringList{"Add New Value"});
    QCOMPARE(seenLabels, labels);
    QCOMPARE(bottomEnabled, use.enable2nd);
    QVERIFY2(presenter->shown.isEmpty(), qPrintable(presenter->texts().join('\n')));
    QTEST(db->value(check), "stored");
    // A value just added counts as chosen: the lookup closes without the user having to find it in
    // the list.
    QVERIFY(!d.isVisible());
    QVERIFY(!d.bCancel);
    QTEST((QStringList{d.sReturn, d.sReturn_bl, d.sReturn_fl, d.sReturn_rm}), "result");
}

void tst_widget_lookup::addNewDropped_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("close box") << "close";
    // An empty code would add a row that nothing can address.
    QTest::newRow("OK without a code") << "empty";
}

void tst_widget_lookup::addNewDropped()
{
    QFETCH(QString, how);
    // Compared with the count after the dialog, so the test does not depend on how many buildings
    // there are.
    const QString before = db->value("select count(*) from bl");
    frmLookup d;
    apply(d, buildings());
    QVERIFY(open(d));
    testsupport::ModalAnswers answers;
    answers.on<frmLookupNew>([how](frmLookupNew* n) {
        // The name is filled in for each of the three ways, so with "empty" the missing code is
        // the only reason to store nothing.
        testsupport::typeInto(n->txtBottom, "Nowhere Hall");
        if (how == "cancel") {
            testsupport::typeInto(n->txtTop, "ZZZ");
            n->cmdCancel->click();
        } else if (how == "close") {
            testsupport::typeInto(n->txtTop, "ZZZ");
            n->close();
        } else {
            n->cmdOK->click();
        }
    });
    d.cmdNew->click();
    QVERIFY2(answers.done(), qPrintable(answers.missed().join(", ")));
    QCOMPARE(db->value("select count(*) from bl"), before);
    // Dropping the new value does not cancel the lookup: it stays open for another choice, and
    // bCancel is still false.
    QVERIFY(d.isVisible());
    QVERIFY(!d.bCancel);
    QCOMPARE(d.sReturn, QString());
    d.cmdCancel->click();
}

void tst_widget_lookup::equipmentCode_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("dictionarySize");   // 0: no dictionary cache
    // The typed text has 16 letters, a to p, so the length of this value shows the limit: 12, 8 or
    // none.
    QTest::addColumn<QString>("stored");
    QTest::newRow("no dictionary: 12") << "Equipment ID" << 0 << "ABCDEFGHIJKL";
    QTest::newRow("dictionary size") << "Equipment ID" << 8 << "ABCDEFGH";
    QTest::newRow("heading in any case") << "EQUIPMENT id" << 8 << "ABCDEFGH";
    // The limit hangs on the heading of the first box: the dictionary size is 8 here too, yet the
    // 16 letters stay.
    QTest::newRow("another code: no limit") << "Building Code" << 8 << "ABCDEFGHIJKLMNOP";
}

void tst_widget_lookup::equipmentCode()
{
    QFETCH(QString, heading);
    QFETCH(int, dictionarySize);
    QFETCH(QString, stored);
    if (dictionarySize > 0) {
        // The size has to be in the table before InvestigateCustomizations() reads it. With size 0
        // neither step runs, and the limit of 12 applies.
        QVERIFY(db->exec(QString("update afm_flds set afm_size = %1 where table_name = 'eq' and field_name = 'eq_id';")
                             .arg(dictionarySize)));
        modTavrin::InvestigateCustomizations();
    }
    // Puts the size back to 12 for the tests that follow, also when a check below fails.
    auto guard = qScopeGuard([this] {
        db->exec("update afm_flds set afm_size = 12 where table_name = 'eq' and field_name = 'eq_id';");
    });
    frmLookupNew n;
    // The entry dialog runs without a lookup here, so the test sets the heading that a lookup
    // would otherwise supply.
    n.lblTop->setText(heading);
    n.show();
    QVERIFY(QTest::qWaitForWindowActive(&n));
    n.txtTop->setFocus();
    QTest::keyClicks(n.txtTop, "abcdefghijklmnop");
    // The limit works while typing, the upper-casing not yet: with size 8 the box holds "abcdefgh"
    // until the focus leaves it.
    QCOMPARE(n.txtTop->text(), stored.toLower());
    n.txtBottom->setFocus();   // leaving the code box upper-cases it
    QCOMPARE(n.txtTop->text(), stored);
    n.cmdOK->click();
    QVERIFY(!n.bCancel);
    QVERIFY(!n.isVisible());
}

void tst_widget_lookup::columnsOnlyWiden()
{
    int wide = 0;
    {
        frmLookup d;
        apply(d, buildings());
        QVERIFY(open(d));
        // The view counts from 0, so this is the second column, the building names, at the width
        // the full list needs.
        wide = d.spdLookup->columnWidth(1);
        // WH matches only WHSE, whose name is shorter than "Administration Building".
        QTest::keyClicks(d.txtPrefix, "WH");
        d.cmdApply->click();
        QCOMPARE(d.RowCount(), 1);
        // Without the remembered widths the column would shrink to "Central Warehouse".
        QCOMPARE(d.spdLookup->columnWidth(1), wide);
    }
    // The counter-check: a new dialog that starts with the narrowed list has no wider width to
    // remember, so its column is narrower. This shows that the equal widths above were not just a
    // fixed minimum.
    frmLookup fresh;
    apply(fresh, buildings());
    fresh.sWhere = "WH";
    QVERIFY(open(fresh));
    QVERIFY2(fresh.spdLookup->columnWidth(1) < wide,
             qPrintable(QString("%1 >= %2").arg(fresh.spdLookup->columnWidth(1)).arg(wide)));
}

void tst_widget_lookup::picture()
{
    frmLookup d;
    apply(d, rooms("ADMIN", ""));
    QVERIFY(open(d));
    d.spdLookup->selectRow(1);
    const QPixmap shot = d.grab();
    QVERIFY(!shot.isNull());
    // grab() covers the whole dialog. The pixmap counts device pixels, so the sizes agree at a
    // screen scale of 1.
    QCOMPARE(shot.size(), d.size());
    // TAVRIN_GRAB_DIR keeps the picture for a look.
    const QString dir = qEnvironmentVariable("TAVRIN_GRAB_DIR");
    // An unset variable reads as empty, and then no file is written.
    if (!dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath("frmLookup.png")));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(tst_widget_lookup)
#include "tst_widget_lookup.moc"

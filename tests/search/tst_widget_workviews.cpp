// The work view dialogs on the screen, without a database: add mode, the
// buttons' states, Apply's rules, the protected first group, the field
// chooser's lists, and the close box of all three dialogs, which changes
// nothing.

#include "core/modTavrin.h"
#include "core/modTavrinSchema.h"
#include "search/SearchResults.h"
#include "search/WorkViewEdit.h"
#include "search/frmWorkView.h"
#include "search/frmWorkViewGP.h"
#include "search/frmWorkViewSelect.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Two icons, the groups "WorkFlow" and "Shop" (ids 1 and 2), views "A" and
// "B" in Shop, "Spare" available.
void seedViews()
{
    // Position 0 holds a blank entry, so the seeded rows start at 1 and a position of 0 can mean
    // "none".
    gaWorkViews = {WorkViewEntry{}};
    auto add = [](const char* type, qint32 id, qint32 parent, const char* name, qint16 sort, qint16 icon = 0) {
        WorkViewEntry e;
        e.wv_type = QString::fromLatin1(type);
        e.wv_id = id;
        e.parent = parent;
        e.name = QString::fromLatin1(name);
        e.sort_order = sort;
        e.icon = icon;
        gaWorkViews.append(e);
    };
    // The order fixes the positions used below: the icons take 1 and 2, "WorkFlow" 3, "Shop" 4 and
    // the views 5 to 7.
    add("PIC", 0, 0, "clock.png", 0);
    add("PIC", 0, 0, "flag.png", 0);
    add("GP", 1, 0, "WorkFlow", 0);
    add("GP", 2, 0, "Shop", 0);
    add("WV", 11, 2, "A", 1, 1);
    add("WV", 12, 2, "B", 2, 2);
    // Parent 0 is what makes a view available instead of assigned to a group.
    add("WV", 13, 0, "Spare", 0, 1);
    // Set by hand, so it must follow the number of PIC rows above; applyRules relies on 2 being
    // the highest icon number.
    giWorkViewIconCount = 2;
    // The blank entry is not counted: eight elements give a count of 7, which is also the last
    // valid position.
    giWorkViewCount = qint16(gaWorkViews.size() - 1);
}

FieldDef field(const char* table, const char* name, const char* heading)
{
    FieldDef f;
    f.table = QString::fromLatin1(table);
    f.field = QString::fromLatin1(name);
    f.heading = QString::fromLatin1(heading);
    return f;
}

QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int r = 0; r < list->count(); ++r)
        out << list->item(r)->text();
    return out;
}

// Stands in for a mouse click. setCurrentRow alone emits no itemClicked, so the signal is sent by
// hand after the row is current.
void pick(QListWidget* list, int row)
{
    list->setCurrentRow(row);
    Q_EMIT list->itemClicked(list->item(row));
}

// Runs `act` on the dialog once it shows, then closes it by its close box unless `act` closed it.
template <class D>
void runDialog(D& dlg, std::function<void(D*)> act)
{
    // The answers must be set up before exec(), which blocks until the dialog is closed. A failed
    // check inside `act` returns only from that lambda, so the close below still runs and the test
    // does not hang.
    testsupport::ModalAnswers answers;
    answers.on<D>([&](D* d) {
        act(d);
        if (d->isVisible())
            d->close();
    });
    dlg.exec();
    // Fails when the dialog never showed and `act` therefore never ran. The macro returns from
    // this helper only; the calling test goes on with its next line.
    QVERIFY2(answers.done(), qPrintable(answers.missed().join(',')));
}

} // namespace

class TestWidgetWorkViews : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;

private Q_SLOTS:
    // Runs before each test. The seeding comes after both resets, so that they cannot clear what
    // it puts in.
    void init()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
        testsupport::ResetProgramState();
        modWorkViewEdit::ResetEditGlobals();
        seedViews();
        // Four wr fields and one wo field, in an order that is not alphabetical, so the chooser
        // tests can tell sorting and table filtering from plain dictionary order.
        gaSchemaFields = {field("wr", "wr_id", "WR Code"), field("wr", "status", "Status"),
                          field("wr", "description", "Description"), field("wo", "wo_id", "WO Code"),
                          field("wr", "cost_total", "Total Cost")};
        // Unlike the work views, this list has no blank first entry, so the count is the full
        // size.
        giSchemaFields = qint16(gaSchemaFields.size());
    }
    void cleanup()
    {
        // Taken down in the reverse order of init().
        presenter.reset();
        env.reset();
    }

    // Without this the close box counted as OK: the chooser's empty result
    // wiped a view's columns, and add mode stored the search into position 0.
    void closeBoxesAreCancel()
    {
        // A copy by value, so later changes to gaWorkViews do not reach it.
        const QVector<WorkViewEntry> before = gaWorkViews;
        frmWorkView wv;
        wv.bMode = true;
        // The name is typed but cmdSet is not clicked, and the helper then closes the dialog.
        runDialog<frmWorkView>(wv, [](frmWorkView* d) { d->txtName->setText("Typed"); });
        QVERIFY(wv.bCancel);
        QCOMPARE(wv.iNewID, qint16(0));
        frmWorkViewGP gp;
        runDialog<frmWorkViewGP>(gp, [](frmWorkViewGP* d) { d->cmdNew->click(); });
        QVERIFY(gp.bCancel);
        frmWorkViewSelect sel;
        sel.sColumnOrig = "wr.wr_id| 0*10*|";
        // Hiding all columns and then closing is the case that matters: an emptied list also
        // builds an empty text, so sColumns alone cannot tell a cancel from an OK. The caller
        // needs bCancel for that.
        runDialog<frmWorkViewSelect>(sel, [](frmWorkViewSelect* d) { d->cmdHideAll->click(); });
        QVERIFY(sel.bCancel);
        QVERIFY(sel.sColumns.isEmpty());
        QCOMPARE(gaWorkViews.size(), before.size());
        // Starts at 1 to pass over the blank entry; the size check above keeps the index within
        // both lists.
        for (int i = 1; i < before.size(); ++i)
            QCOMPARE(gaWorkViews[i].name, before[i].name);
    }

    void addModeStartsWithTheNewView()
    {
        frmWorkView wv;
        wv.bMode = true;
        runDialog<frmWorkView>(wv, [](frmWorkView* d) {
            QCOMPARE(d->windowTitle(), QString("WorkView Manager - Add New WorkView"));
            QCOMPARE(texts(d->lstAvail), (QStringList{"Spare", "New WorkView"}));
            QCOMPARE(d->lstAvail->currentRow(), 1);
            QCOMPARE(d->txtName->text(), QString("New Workview"));
            QVERIFY(d->frameWorkView->isEnabled());
            // CurrentView() gives a position in the working copy, not a list row. The new view is
            // appended there, so its position equals the count.
            QCOMPARE(d->CurrentView(), giWorkViewEditCount);
            QCOMPARE(d->cmbGroups->currentText(), QString("WorkFlow"));
            QCOMPARE(d->fptIcon->Text(), QString("1"));
        });
    }

    void buttonsAndMoves()
    {
        frmWorkView wv;
        runDialog<frmWorkView>(wv, [](frmWorkView* d) {
            // No selection: the five list buttons are off and the frame too.
            for (QPushButton* b : {d->cmdAdd, d->cmdRemove, d->cmdDelete, d->cmdUp, d->cmdDown})
                QVERIFY(!b->isEnabled());
            QVERIFY(!d->frameWorkView->isEnabled());
            d->cmbGroups->setCurrentIndex(1);
            // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
            // test sends it itself.
            Q_EMIT d->cmbGroups->activated(1);
            QCOMPARE(texts(d->lstAssigned), (QStringList{"A", "B"}));
            pick(d->lstAssigned, 0);
            // "A" is the first of two, so it can only move down; "B" below can only move up.
            QVERIFY(!d->cmdUp->isEnabled() && d->cmdDown->isEnabled());
            pick(d->lstAssigned, 1);
            QVERIFY(d->cmdUp->isEnabled() && !d->cmdDown->isEnabled());
            d->cmdUp->click();
            QCOMPARE(texts(d->lstAssigned), (QStringList{"B", "A"}));
            QCOMPARE(d->lstAssigned->currentRow(), 0);
            // The moved view stays the current row, but the edit frame is off: a move does not
            // count as picking the view for editing.
            QVERIFY(!d->frameWorkView->isEnabled());
            // ">>" puts the available view after the group's last one.
            pick(d->lstAvail, 0);
            d->cmdAdd->click();
            QCOMPARE(texts(d->lstAssigned), (QStringList{"B", "A", "Spare"}));
            QVERIFY(texts(d->lstAvail).isEmpty());
        });
        // Moves made in the dialog do not turn the close box into an OK.
        QVERIFY(wv.bCancel);
    }

    void applyRules()
    {
        frmWorkView wv;
        runDialog<frmWorkView>(wv, [](frmWorkView* d) {
            pick(d->lstAvail, 0);
            QVERIFY(!d->fptIconWeb->isVisible());
            d->fptIcon->SetText("0");
            d->fptIconWeb->SetText("0");
            d->chkDefault->setChecked(true);
            // click() is used because setChecked() emits no clicked signal. The web icon box is
            // hidden until this option is on.
            d->chkWebImport->click();
            QVERIFY(d->fptIconWeb->isVisible());
            d->txtName->setText("Spare's");
            d->cmdSet->click();
            // A reference into the working copy, good only as long as nothing is added to or
            // removed from that list.
            const WorkViewEntry& e = gaWorkViewEdit.at(d->CurrentView());
            QCOMPARE(e.icon, qint16(1));      // an icon 0 becomes 1
            QCOMPARE(e.icon_web, qint16(0));  // the web icon may stay 0
            // The "1" comes from the web import box and wv_default from the default box.
            QCOMPARE(e.wv_options, QString("1"));
            QCOMPARE(e.wv_default, qint16(1));
            QCOMPARE(e.name, QString("Spare's"));
            QVERIFY(e.bChanged);
            QCOMPARE(texts(d->lstAvail), QStringList{"Spare's"});
            // Spinning holds the number within the icon count.
            d->fptIcon->SetText("2");
            // With two icons, spinning up from 2 has nowhere to go and the number stays.
            Q_EMIT d->fptIcon->SpinUp();
            QCOMPARE(d->fptIcon->Text(), QString("2"));
        });
        // The icon files are not there: each spin and show says so, nothing fails.
        QVERIFY(!presenter->shown.isEmpty());
        QVERIFY(presenter->last().text.startsWith("Cannot find the icon file for "));
    }

    void deleteAsksFirst()
    {
        frmWorkView wv;
        runDialog<frmWorkView>(wv, [this](frmWorkView* d) {
            pick(d->lstAvail, 0);
            // Picking a view can already have put up a message about its icon file; clearing
            // leaves only what the delete shows.
            presenter->clear();
            // The answer must be waiting before the click, because the question is asked inside
            // it.
            presenter->answer(7);   // No
            d->cmdDelete->click();
            QCOMPARE(texts(d->lstAvail), QStringList{"Spare"});
            presenter->answer(6);   // Yes
            // No new pick is made: after a No the view is still selected, so the button works
            // again at once.
            d->cmdDelete->click();
            QVERIFY(texts(d->lstAvail).isEmpty());
            QCOMPARE(presenter->last().text, QString("Are you sure you want to delete the 'Spare' WorkView?"));
        });
    }

    void firstGroupIsProtected()
    {
        frmWorkViewGP gp;
        runDialog<frmWorkViewGP>(gp, [](frmWorkViewGP* d) {
            QCOMPARE(texts(d->lstAvail), (QStringList{"WorkFlow", "Shop"}));
            pick(d->lstAvail, 1);
            QVERIFY(d->txtName->isEnabled() && d->cmdDelete->isEnabled());
            QCOMPARE(d->txtName->text(), QString("Shop"));
            pick(d->lstAvail, 0);
            QVERIFY(!d->txtName->isEnabled() && !d->cmdDelete->isEnabled());
            // The first group is the current row, yet CurrentGroup() gives 0, so code that uses it
            // finds no group to change.
            QCOMPARE(d->CurrentGroup(), qint16(0));
            d->cmdSet->click();   // disabled: nothing applies
            // Position 3 is "WorkFlow", after the two icons.
            QVERIFY(!gaWorkViewEdit.at(3).bChanged);
            d->cmdNew->click();
            // The new group goes to the end of the list and is selected straight away, which is
            // why its name can be edited without a pick.
            QCOMPARE(texts(d->lstAvail).last(), QString("New Group"));
            QVERIFY(d->txtName->isEnabled());
        });
    }

    void chooserShowAllAndHide()
    {
        frmWorkViewSelect sel;
        // Opened on a wo field while the search is on requests.
        sel.sColumnOrig = "wr.status| 1*12*|wo.wo_id| 0*8*|";
        // Filled inside the dialog and compared after it has closed, so they must outlive the
        // lambda.
        QStringList available, afterShowAll, afterHide;
        runDialog<frmWorkViewSelect>(sel, [&](frmWorkViewSelect* d) {
            QCOMPARE(d->cmbTable->currentText(), QString("Work Request"));
            QCOMPARE(texts(d->lstAssigned), (QStringList{"(wr) Status", "(wo) WO Code"}));
            available = texts(d->lstAvail);
            d->cmdShowAll->click();
            afterShowAll = texts(d->lstAssigned);
            QVERIFY(texts(d->lstAvail).isEmpty());
            // Hiding the other table's field only takes it off the list.
            d->lstAssigned->setCurrentRow(1);
            d->cmdHide->click();
            afterHide = texts(d->lstAssigned);
            QVERIFY(texts(d->lstAvail).isEmpty());
            // OK closes the dialog itself, so the helper finds it hidden and does not close it a
            // second time.
            d->cmdOK->click();
        });
        // Sorted by heading, not in dictionary order. "Status" is missing because it is already
        // assigned, and "WO Code" because it belongs to the other table.
        QCOMPARE(available, (QStringList{"Description", "Total Cost", "WR Code"}));
        // Show All appends the available fields in their listed order and leaves the columns
        // already there in place.
        QCOMPARE(afterShowAll, (QStringList{"(wr) Status", "(wo) WO Code", "(wr) Description", "(wr) Total Cost",
                                            "(wr) WR Code"}));
        QCOMPARE(afterHide, (QStringList{"(wr) Status", "(wr) Description", "(wr) Total Cost", "(wr) WR Code"}));
        QVERIFY(!sel.bCancel);
        // "Status" keeps the sort 1 and width 12 it came with; the fields added by Show All get
        // sort 0 and width 0.
        QCOMPARE(sel.sColumns, QString("wr.status| 1*12*|wr.description| 0*0*|wr.cost_total| 0*0*|wr.wr_id| 0*0*|"));
    }

    void costFieldsHiddenFromBlockedUser()
    {
        // Set before the dialog is built, so that its lists are filled under the block.
        gbBlockAmounts = true;
        frmWorkViewSelect sel;
        QStringList available;
        runDialog<frmWorkViewSelect>(sel, [&](frmWorkViewSelect* d) { available = texts(d->lstAvail); });
        // Reached even if the helper's own check fails, since that returns only from the helper.
        gbBlockAmounts = false;
        // No columns were handed in, so "Status" is available too; of the four wr fields only
        // "Total Cost" is held back.
        QCOMPARE(available, (QStringList{"Description", "Status", "WR Code"}));
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates. The moc file is included because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestWidgetWorkViews)
#include "tst_widget_workviews.moc"

// Status colours on a project database (SQLite, and PostgreSQL when the test
// server runs): the load and apply rules, and the colour dialog's OK and Close.
#include "core/StatusColors.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "shell/frmStatusColors.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/SpreadGrid.h"
#include "widgets/ToolBarHost.h"
#include "tests/support/ProgramState.h"

#include <QPushButton>
#include <QtTest>

using namespace testsupport;

namespace {

// Runs the status colour code against a real database, one pass per engine. A test seeds
// TVN_STATUS, lets modTavrin load it into gaStatusColors and StatusStyles, then applies the
// colours or works the dialog, and compares database, memory, styles and tool caption. A
// ColorsLink stands in for the main window and supplies the tool whose state decides whether
// colours show. The lists and the colour picker are global, so init and cleanup reset them around
// each run.
const QString kTool = QStringLiteral("mnuStatusCodeColorsOn");

// A main window reduced to its panels and the colours tool.
class ColorsLink : public dbsupport::StatusRecorder {
public:
    ColorsLink() : host(&owner) { host.AddTool(kTool, ToolBarHost::ToolType::StateButton, "Status Code Colors On"); }
    ToolBarHost* ToolHost() override { return &host; }
    // Declared before host because members are built in this order and host takes the address of
    // owner; host is also destroyed first.
    QWidget owner;
    ToolBarHost host;
};

// One row of the rule table: the stored enable value and the tool state go in, and the two flags
// tell whether "R" shows its own colours or white after each step.
struct Rule {
    const char* name;
    QString enable;    // enable_colors as stored ("NULL" for none)
    bool toolOff;      // the tool's state 1
    bool loadColored;  // the style after LoadStatusColors
    bool applyColored; // the style after ApplyStatusColors
};

// A code without a style gives 0xDEAD, a value no check expects, so a missing style fails the
// comparison instead of dereferencing null.
quint32 styleBack(const QString& code)
{
    const auto s = StatusStyles::Find(code);
    return s ? s->back : 0xDEAD;
}

} // namespace

// Lets a Rule travel in a QVariant, which addColumn and QFETCH need. It stands outside the unnamed
// namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Rule)

class TestDbStatusColors : public QObject {
    Q_OBJECT
    TestEnvironment env;
    ScriptedPresenter boxes;
    EndProgramTrap trap;
    std::unique_ptr<ColorsLink> link;

    // The enable text is pasted into the SQL unquoted, so "NULL" becomes a real null and "2" a
    // number. Colours keep red in the low byte: 255 is red, 65280 green, 16711680 blue.
    void seed(const QString& enable)
    {
        dbsupport::exec("delete from TVN_STATUS");
        dbsupport::exec("insert into TVN_STATUS (status_id, description, enable_colors, back_color, fore_color) "
                        "values ('R', 'Requested', " + enable + ", 255, 65280)");
        // No colours stored: white on black even while colours are on.
        dbsupport::exec("insert into TVN_STATUS (status_id, description, enable_colors) values ('Com', 'Completed', 1)");
        // The doubled quote stores the code O'K, so the save has to cope with a quote inside a
        // key. The text colour stays null and is read as black.
        dbsupport::exec("insert into TVN_STATUS (status_id, description, enable_colors, back_color) "
                        "values ('O''K', 'Quoted', 1, 16711680)");
        // A blank code gets no entry and no style.
        dbsupport::exec("insert into TVN_STATUS (status_id, description, enable_colors, back_color) "
                        "values (' ', 'Blank', 1, 255)");
    }

private slots:
    void initTestCase()
    {
        testsupport::ResetProgramState();
        gsAppTitle = "Tavrin ";
        gsRegKey = "Software\\Halvern\\Tavrin";
    }
    void init()
    {
        boxes.clear();
        link = std::make_unique<ColorsLink>();
        // Both lists outlive the link, so entries of the previous run would otherwise spoil the
        // counts.
        gaStatusColors.clear();
        StatusStyles::Clear();
    }
    void cleanup()
    {
        // The picker is static and one test's lambda refers to its local variables. Clearing it
        // here also covers a check that fails and returns before the test replaces that lambda.
        frmStatusColors::SetColorPicker({});
        link.reset();
    }
    void cleanupTestCase() { dbsupport::closeAll(); }

    void loadAndApplyRules_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Rule>("r");
        const QList<Rule> rules = {
            {"enable 0, on", "0", false, false, false},
            {"enable 1, on", "1", false, true, true},
            // The load wants exactly 1, the apply anything but 0.
            {"enable 2, on", "2", false, false, true},
            {"enable NULL, on", "NULL", false, false, false},
            {"enable 1, off", "1", true, false, false},
            {"enable 2, off", "2", true, false, false},
        };
        // Six rows per engine, each named by engine and rule, so a failure tells which of the two
        // is at fault.
        for (const QString& e : dbsupport::engines())
            for (const Rule& r : rules)
                QTest::newRow(qPrintable(e + ": " + r.name)) << e << r;
    }
    void loadAndApplyRules()
    {
        QFETCH(QString, engine);
        QFETCH(Rule, r);
        if (!dbsupport::useEngine(engine))
            return;
        seed(r.enable);
        // State true means colours off, so the flag goes in unchanged.
        link->host.SetState(kTool, r.toolOff);
        TRY_LOAD(modTavrin::LoadStatusColors());
        QVERIFY(link->statusTexts.contains("Loading Status Colors..."));
        // Four rows are seeded and the blank code is dropped, which leaves Com, O'K and R, in that
        // order.
        QCOMPARE(gaStatusColors.size(), 3);
        QCOMPARE(StatusStyles::Keys().size(), 3);
        QVERIFY(!StatusStyles::Find(" ") && !StatusStyles::Find(""));
        QCOMPARE(gaStatusColors[0].status, QString("Com"));
        QCOMPARE(gaStatusColors[0].backColor, 0xFFFFFFu);
        QCOMPARE(gaStatusColors[0].foreColor, 0u);
        QCOMPARE(gaStatusColors[2].status, QString("R"));
        // The stored number is kept as it is, 2 staying 2, because load and apply judge it
        // differently; null becomes 0.
        QCOMPARE(gaStatusColors[2].enable, qint16(r.enable == "NULL" ? 0 : r.enable.toShort()));
        // An uncoloured code still has a style, white rather than missing. With enable 2 and
        // colours on, this is white here and 255 after the apply below.
        QCOMPARE(styleBack("R"), r.loadColored ? 255u : 0xFFFFFFu);
        QCOMPARE(link->host.Caption(kTool), QString("Status Code Colors On"));   // the load leaves the text

        modTavrin::ApplyStatusColors();
        QCOMPARE(styleBack("R"), r.applyColored ? 255u : 0xFFFFFFu);
        // The text colour follows the same decision as the background: green 65280 when coloured,
        // black otherwise.
        QCOMPARE(StatusStyles::Find("R")->fore, r.applyColored ? 65280u : 0u);
        QCOMPARE(styleBack("Com"), 0xFFFFFFu);
        // The caption names what the next click will do, the opposite of the present state.
        QCOMPARE(link->host.Caption(kTool), r.toolOff ? QString("Turn Colors ON") : QString("Turn Colors OFF"));

        // The result grid takes a row's colours from its status code; other codes keep the grid's own.
        SpreadGrid grid;
        grid.SetMaxCols(3);
        grid.SetMaxRows(2);
        QVERIFY(StatusStyles::ApplyToRow(grid, 1, "R"));
        // The column comes first, then the row. Column 3 is the last one, so this shows that the
        // colour spans the row; 255 comes out as red.
        QCOMPARE(grid.BackColor(3, 1), r.applyColored ? QColor(255, 0, 0) : QColor(255, 255, 255));
        QVERIFY(!StatusStyles::ApplyToRow(grid, 2, "Zzz"));
        // An invalid colour means that none was set on the cell.
        QVERIFY(!grid.BackColor(1, 2).isValid());
        QCOMPARE(boxes.texts().size(), 0);
    }

    void dialogOkAndClose_data() { dbsupport::engineColumn(); }
    void dialogOkAndClose()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        // "R" starts with Enable clear, so a tick on it can only come from the dialog.
        seed("0");
        link->host.SetState(kTool, true);   // colours off before the dialog
        TRY_LOAD(modTavrin::LoadStatusColors());
        // Takes the saved rows as one text in code order, the fields parted by bars, to compare
        // before and after.
        auto rows = [] {
            return dbsupport::current()->query("select status_id, enable_colors, back_color, fore_color "
                                               "from TVN_STATUS where status_id <> ' ' order by status_id").join(";");
        };
        const QString before = rows();

        {   // Close after a pick changes nothing.
            frmStatusColors dlg;
            QCOMPARE(dlg.windowTitle(), QString("Status Code Colors"));
            QCOMPARE(dlg.spdColors->MaxRows(), 3);
            frmStatusColors::SetColorPicker([](const QColor&, QWidget*) { return std::optional<QColor>(QColor(1, 2, 3)); });
            // Grid rows count from 1 and follow the list, so row 3 is "R", held in
            // gaStatusColors[2].
            dlg.ShowColorDialog(3, frmStatusColors::ColBackPick);
            QCOMPARE(dlg.spdColors->BackColor(frmStatusColors::ColBack, 3), QColor(1, 2, 3));
            QVERIFY(dlg.spdColors->Checked(frmStatusColors::ColEnable, 3));   // picking sets Enable
            dlg.cmdCancel->click();
        }
        QCOMPARE(rows(), before);
        QCOMPARE(gaStatusColors[2].backColor, 255u);

        {   // OK: a picked text colour for "O'K", a cancelled pick, a click outside the colour columns.
            frmStatusColors dlg;
            int asked = 0;
            QColor seen;
            // The picker replaces the colour window: it counts its calls and notes the colour it
            // was offered.
            frmStatusColors::SetColorPicker([&](const QColor& initial, QWidget*) {
                ++asked;
                seen = initial;
                return std::optional<QColor>(QColor(0x10, 0x20, 0x30));
            });
            dlg.ShowColorDialog(2, frmStatusColors::ColFore);
            dlg.ShowColorDialog(1, frmStatusColors::ColDesc);
            // Two calls, one question: the description column does not open the picker.
            QCOMPARE(asked, 1);
            QCOMPARE(seen, QColor(0, 0, 0));
            frmStatusColors::SetColorPicker([](const QColor&, QWidget*) { return std::optional<QColor>(); });
            dlg.ShowColorDialog(3, frmStatusColors::ColBack);
            // A cancelled pick returns no colour and must leave Enable clear.
            QVERIFY(!dlg.spdColors->Checked(frmStatusColors::ColEnable, 3));
            dlg.cmdOK->click();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        const QString after = rows();
        // The picked 0x10, 0x20, 0x30 is stored with red lowest, as 0x302010, which is 3153936.
        QVERIFY2(after.contains("O'K|1|16711680|3153936"), qPrintable(after));
        QVERIFY2(after.contains("Com|1|16777215|0"), qPrintable(after));   // unchanged rows are written too
        // Clearing Enable does not lose the colours; 255 and 65280 stay stored for later.
        QVERIFY2(after.contains("R|0|255|65280"), qPrintable(after));
        QVERIFY(!link->host.State(kTool));                                 // colours switched on
        QCOMPARE(gaStatusColors[1].foreColor, 0x302010u);
        modTavrin::ApplyStatusColors();
        QCOMPARE(link->host.Caption(kTool), QString("Turn Colors OFF"));
        QCOMPARE(StatusStyles::Find("O'K")->fore, 0x302010u);
        QCOMPARE(styleBack("R"), 0xFFFFFFu);   // saved with Enable clear
        QCOMPARE(boxes.texts().size(), 0);
    }

    // Without the transaction, a failing row left the rows before it saved
    // and the dialog closed as if all was well.
    void failedSaveRollsBackAndStaysOpen_data() { dbsupport::engineColumn(); }
    void failedSaveRollsBackAndStaysOpen()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        seed("0");
        TRY_LOAD(modTavrin::LoadStatusColors());
        // Taken before the refusal is set up, to prove that a failed save leaves every row as it
        // was.
        const QString before = dbsupport::current()->query("select status_id, enable_colors from TVN_STATUS order by status_id").join(";");
        // The engine refuses colours for "R", the last row written.
        frmStatusColors dlg;
        dlg.show();
        // Row 1, "Com", is written before "R" and would be accepted, so it shows whether an
        // earlier write is undone.
        dlg.spdColors->SetChecked(frmStatusColors::ColEnable, 1, false);
        dlg.spdColors->SetChecked(frmStatusColors::ColEnable, 3, true);
        // Each engine refuses in its own way, a check constraint or an aborting trigger.
        // PostgreSQL tests existing rows when the constraint is added, so "R" must still hold 0
        // here.
        dbsupport::exec(engine == "PGSQL" ? "alter table TVN_STATUS add constraint s_no_r check (status_id <> 'R' or enable_colors = 0)"
                                          : "create trigger s_no_r before update on TVN_STATUS when new.status_id = 'R' and new.enable_colors <> 0 "
                                            "begin select raise(abort, 'refused'); end");
        boxes.clear();
        dlg.cmdOK->click();
        // Dropped before the checks, because a failing check returns at once and would leave the
        // refusal in the database.
        if (engine == "PGSQL")
            dbsupport::exec("alter table TVN_STATUS drop constraint s_no_r");
        else
            dbsupport::exec("drop trigger s_no_r");
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.spdColors->Checked(frmStatusColors::ColEnable, 1));   // the user's choices stay
        QVERIFY(!boxes.texts().isEmpty());
        QCOMPARE(dbsupport::current()->query("select status_id, enable_colors from TVN_STATUS order by status_id").join(";"), before);
        // The list in memory must not run ahead of the database: "Com" stays enabled and "R"
        // disabled, though the grid shows the reverse.
        QCOMPARE(gaStatusColors[0].enable, qint16(1));
        QCOMPARE(gaStatusColors[2].enable, qint16(0));
    }
};

QTEST_MAIN(TestDbStatusColors)
#include "tst_db_statuscolors.moc"

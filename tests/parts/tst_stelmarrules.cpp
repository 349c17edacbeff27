// The parts window's decisions that need no window: the location text, the
// list's number forms, which tools a selection enables, what a tool id runs,
// where the panes may stand, and what Close of the part editor hands back.

#include "parts/PartNodes.h"
#include "parts/StelmarRules.h"
#include "parts/frmPartsDetail.h"

#include <QtTest>

using StelmarRules::Action;

// Tables of plain values drive the checks here: a slot ending in _data fills the rows, Qt Test
// then runs the slot of the same base name once for each row, and that slot passes the row's
// inputs to a rule function and compares the answer with the row's expected value. The case
// structs pack a whole row into one column named "c". No state is kept between rows or slots, so
// their order does not matter, and the program starts without an application object, so the
// functions called must not need one.
struct LocationCase {
    QString bl, fl, rm, storage, expected;
};
// Rows fill this by position: kind and source are the inputs, then come the expected setsRowTools,
// rtcNew and rtcEdit. Two flags swapped in a row still compile, so keep the order when adding a
// field.
struct CommandCase {
    QString kind, source;
    bool setsRowTools, rtcNew, rtcEdit;
};
struct ActionCase {
    QString id, kind;
    Action expected;
};
// The first three flags are the inputs and cancel is the expected answer, again filled by
// position.
struct CloseCase {
    bool dirty, saved, newSaved, cancel;
};
// A test column holds its values as QVariant, which needs the type registered. The macro must
// stand at global scope, after the complete struct and before the addColumn and QFETCH that use
// it.
Q_DECLARE_METATYPE(LocationCase)
Q_DECLARE_METATYPE(CommandCase)
Q_DECLARE_METATYPE(ActionCase)
Q_DECLARE_METATYPE(CloseCase)

class tst_stelmarrules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void locationText_data()
    {
        QTest::addColumn<LocationCase>("c");
        QTest::newRow("full") << LocationCase{"WHSE", "01", "100", "Rack A1", "WHSE-01-100 Rack A1"};
        // Neither building nor floor: the leading "--" goes.
        QTest::newRow("room only") << LocationCase{"", "", "100", "Rack A1", "100 Rack A1"};
        // Only the building missing: the one leading "-" stays.
        QTest::newRow("no building") << LocationCase{"", "01", "100", "", "-01-100 "};
        // Nothing at all: a single blank.
        QTest::newRow("nothing") << LocationCase{"", "", "", "", " "};
        // Values come right-trimmed (padded char columns).
        QTest::newRow("padded") << LocationCase{"WHSE  ", "01 ", "1  ", "Bin  ", "WHSE-01-1 Bin"};
    }
    void locationText()
    {
        QFETCH(LocationCase, c);
        QCOMPARE(PartNodes::LocationText(c.bl, c.fl, c.rm, c.storage), c.expected);
    }

    void trimOnlyTheLeadingPair()
    {
        // The trim takes off one pair and then stops: "---x" keeps its third dash. A pair further
        // in, as in "a--b", is left where it is.
        QCOMPARE(PartNodes::TrimLocationText("---x"), QString("-x"));
        QCOMPARE(PartNodes::TrimLocationText("a--b"), QString("a--b"));
        QCOMPARE(PartNodes::TrimLocationText(""), QString(""));
    }

    void numberForms()
    {
        QCOMPARE(PartNodes::QuantityText(12), QString("12"));
        QCOMPARE(PartNodes::QuantityText(2.5f), QString("2.5"));
        // Single precision shows as the number typed, not its binary tail.
        QCOMPARE(PartNodes::QuantityText(0.1f), QString("0.1"));
        // Costs have two decimals and no zero before the point, so 0 gives ".00", and a minus sign
        // goes directly before the point, as in "-.50".
        QCOMPARE(PartNodes::CostText(12.5f), QString("12.50"));
        QCOMPARE(PartNodes::CostText(0.5f), QString(".50"));
        QCOMPARE(PartNodes::CostText(0), QString(".00"));
        QCOMPARE(PartNodes::CostText(-0.5f), QString("-.50"));
    }

    void enableCommands_data()
    {
        QTest::addColumn<CommandCase>("c");
        QTest::newRow("part in tree") << CommandCase{"PT", "T", true, true, true};
        QTest::newRow("part in list") << CommandCase{"PT", "L", true, true, true};
        // Edit on the root only when it was not chosen in the tree.
        QTest::newRow("root in tree") << CommandCase{"TOPMOSTPT", "T", true, true, false};
        QTest::newRow("root in list") << CommandCase{"TOPMOSTPT", "L", true, true, true};
        // An empty source counts as "not from the tree": only "T" takes Edit away from the root,
        // so this row expects the same as the list row above.
        QTest::newRow("root at start") << CommandCase{"TOPMOSTPT", "", true, true, true};
        QTest::newRow("line") << CommandCase{"WR", "T", true, false, false};
        QTest::newRow("unknown kind") << CommandCase{"XX", "T", false, false, false};
    }
    void enableCommands()
    {
        QFETCH(CommandCase, c);
        const StelmarRules::CommandStates s = StelmarRules::EnableCommands(c.kind, c.source);
        // These four hold for every row, the unknown kind included, which is why they are asserted
        // here and have no columns in the table.
        QVERIFY(s.copy && s.cut);
        QVERIFY(!s.paste && !s.rtcDelete);
        QCOMPARE(s.setsRowTools, c.setsRowTools);
        QCOMPARE(s.rtcNew, c.rtcNew);
        QCOMPARE(s.rtcEdit, c.rtcEdit);
    }

    void dispatcher_data()
    {
        QTest::addColumn<ActionCase>("c");
        QTest::newRow("new on part") << ActionCase{"mnuRtcNew", "PT", Action::NewPart};
        QTest::newRow("new on root") << ActionCase{"mnuRtcNew", "TOPMOSTPT", Action::NewPart};
        QTest::newRow("new on line") << ActionCase{"mnuRtcNew", "WR", Action::Nothing};
        // Edit runs for a line although the enabling rule above gives rtcEdit false for "WR" in
        // the tree: the dispatcher goes by the id and does not ask again whether the tool was
        // enabled.
        QTest::newRow("edit") << ActionCase{"mnuRtcEdit", "WR", Action::EditSelected};
        QTest::newRow("delete") << ActionCase{"mnuRtcDelete", "PT", Action::Nothing};
        // The prefix decides before any single id: an unknown mnuRtc id runs nothing.
        QTest::newRow("rtc other") << ActionCase{"mnuRtcRefresh", "PT", Action::Nothing};
        QTest::newRow("copy") << ActionCase{"mnuEditCopy", "PT", Action::Nothing};
        QTest::newRow("edit menu") << ActionCase{"mnuEdit", "PT", Action::Nothing};
        QTest::newRow("contents") << ActionCase{"mnuHelpContents", "", Action::HelpContents};
        QTest::newRow("search") << ActionCase{"mnuHelpSearch", "", Action::HelpSearch};
        QTest::newRow("topic") << ActionCase{"mnuHelpSTLM", "", Action::HelpTopic};
        QTest::newRow("print setup") << ActionCase{"mnuPrintSetup", "", Action::PrintSetup};
        QTest::newRow("print") << ActionCase{"mnuPrint", "", Action::Nothing};
        QTest::newRow("preview") << ActionCase{"mnuPrintPreview", "", Action::Nothing};
        QTest::newRow("exit") << ActionCase{"mnuExit", "", Action::Exit};
        QTest::newRow("about") << ActionCase{"mnuAbout", "", Action::About};
        QTest::newRow("left") << ActionCase{"mnuLeft", "", Action::KeyUp};
        QTest::newRow("right") << ActionCase{"mnuRight", "", Action::KeyDown};
        QTest::newRow("large") << ActionCase{"mnuIconsLarge", "", Action::ViewLargeIcons};
        QTest::newRow("small") << ActionCase{"mnuIconsSmall", "", Action::ViewSmallIcons};
        QTest::newRow("list") << ActionCase{"mnuIconsList", "", Action::ViewList};
        QTest::newRow("details") << ActionCase{"mnuIconsDetails", "", Action::ViewDetails};
        QTest::newRow("refresh") << ActionCase{"mnuRefresh", "", Action::Refresh};
        QTest::newRow("manual") << ActionCase{"mnuPartsManual", "WR", Action::PartsManual};
        QTest::newRow("roll-up") << ActionCase{"mnuMultRollUp", "", Action::RollUpAll};
    }
    void dispatcher()
    {
        QFETCH(ActionCase, c);
        QCOMPARE(int(StelmarRules::ActionOf(c.id, c.kind)), int(c.expected));
    }

    void paneClamps_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 2200 << 8160 << 2200;
        QTest::newRow("far left") << 500 << 8160 << 1500;
        // Both limits keep 1500 from an edge, so the right one depends on the width: 8160 - 1500 =
        // 6660. In the narrow row it is 2800 - 1500 = 1300, which lies below the left limit of
        // 1500 and is still the result.
        QTest::newRow("far right") << 8000 << 8160 << 6660;
        QTest::newRow("at the left limit") << 1500 << 8160 << 1500;
        // A window too narrow for both limits: the right one wins, as it is applied last.
        QTest::newRow("narrow") << 2000 << 2800 << 1300;
    }
    void paneClamps()
    {
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(int, expected);
        QCOMPARE(StelmarRules::PanePosition(x, width), expected);
    }

    void closeRule_data()
    {
        QTest::addColumn<CloseCase>("c");
        // The single row that expects true: nothing pending and nothing saved. One flag set is
        // enough for false, as the "saved" and "still dirty" rows show.
        QTest::newRow("untouched") << CloseCase{false, false, false, true};
        QTest::newRow("saved") << CloseCase{false, true, false, false};
        QTest::newRow("still dirty") << CloseCase{true, false, false, false};
        QTest::newRow("new part saved") << CloseCase{false, true, true, false};
        QTest::newRow("new part saved, dirty again") << CloseCase{true, true, true, false};
    }
    void closeRule()
    {
        QFETCH(CloseCase, c);
        QCOMPARE(frmPartsDetail::CloseLeavesNothing(c.dirty, c.saved, c.newSaved), c.cancel);
    }
};

QTEST_APPLESS_MAIN(tst_stelmarrules)
#include "tst_stelmarrules.moc"

// The rule wizard through its public members: one table of rule values, the
// controls they show and what the user changes, and the values after Finish;
// the navigation bar's states as the pages turn; Cancel's question; Help.
#include "core/HelpLink.h"
#include "core/modAppIdentity.h"
#include "core/modTavrin.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "mail/frmWizRouter.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "widgets/SSWizardNavBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include <functional>

using namespace testsupport;

namespace {

using Values = QMap<QString, QString>;

// The 22 rule values by name.
const std::pair<const char*, QString frmWizRouter::*> kMembers[] = {
    {"type", &frmWizRouter::sType},
    {"origins", &frmWizRouter::sOrigins},
    {"when", &frmWizRouter::sWhen},
    {"requested1", &frmWizRouter::sRequested1},
    {"requested2", &frmWizRouter::sRequested2},
    {"requestedDays", &frmWizRouter::sRequestedDays},
    {"requestedWeekend", &frmWizRouter::sRequestedWeekend},
    {"anyCondition", &frmWizRouter::sAnyCondition},
    {"problemType", &frmWizRouter::sProblemType},
    {"urgency", &frmWizRouter::sUrgency},
    {"equipmentCode", &frmWizRouter::sEquipmentCode},
    {"department", &frmWizRouter::sDepartment},
    {"requestor", &frmWizRouter::sRequestor},
    {"siteCode", &frmWizRouter::sSiteCode},
    {"buildingCode", &frmWizRouter::sBuildingCode},
    {"floorCode", &frmWizRouter::sFloorCode},
    {"roomCode", &frmWizRouter::sRoomCode},
    {"notify", &frmWizRouter::sNotify},
    {"notifyOther", &frmWizRouter::sNotifyOther},
    {"notifyCC", &frmWizRouter::sNotifyCC},
    {"notifyBCC", &frmWizRouter::sNotifyBCC},
    {"launchUponCompletion", &frmWizRouter::sLaunchUponCompletion},
};

// What a wizard shows, as "name=state" words: a checked box or option by its
// object name ("chkDOW0"), "-" before a disabled one ("-chkWeekendAnytime"),
// and a few texts.
QStringList shown(frmWizRouter& w)
{
    // The words come out in the order of the loops below, not in a fixed order of names, so
    // values() sorts both lists before it compares them.
    QStringList out;
    // Adds the object name of a checked button and nothing for an unchecked one. Whether a control
    // is enabled is therefore tested in a case's own shows function.
    auto mark = [&](QAbstractButton* b) {
        if (b->isChecked())
            out << b->objectName();
    };
    for (auto* b : w.optType) mark(b);
    for (auto* b : w.chkOrigin) mark(b);
    for (auto* b : w.optWhen) mark(b);
    for (auto* b : w.chkDOW) mark(b);
    mark(w.chkWeekendAnytime);
    for (auto* b : w.optCondition) mark(b);
    for (auto* b : w.chkNotify) mark(b);
    for (auto* b : w.optComplete) mark(b);
    return out;
}

// One row of values(): the rule goes in, the wizard is shown, shows and act run in that order,
// then Finish. Both functions may be left empty; values() tests them before the call.
struct WizardCase {
    // A value not named here is set to an empty string, not left as the wizard's constructor made
    // it.
    Values rule;                                  // values set before the wizard shows
    QStringList checked;                          // every box and option shown checked
    std::function<void(frmWizRouter&)> shows;     // further checks of what is shown
    std::function<void(frmWizRouter&)> act;       // what the user does before Finish
    // Laid over rule to get the expected result. A name left out must come back as it went in, and
    // {"notifyOther", ""} means the value must be emptied. An empty map thus demands that Finish
    // changes nothing.
    Values after;                                 // values that differ after Finish
};

// Seven entries, one for each chkDOW box by position. Finish writes the box's own index for a
// checked day and -1 for an unchecked one, so Monday to Friday is "-1|1|2|3|4|5|-1" and this is a
// week with no day chosen.
const QString kNone = "-1|-1|-1|-1|-1|-1|-1";
// What Finish writes for a rule never passed through the wizard.
const Values kFirstPass = {{"type", "Work Request"}, {"when", "Anytime"}, {"requestedDays", kNone},
                           {"requestedWeekend", "0"}};

// Entries of more win over those of base. base is a copy, so the shared constants such as kPassed
// stay as they are from row to row.
Values with(Values base, const Values& more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        base[it.key()] = it.value();
    return base;
}

// A rule that Finish hands back unchanged. Rows build on it so that their after map holds just the
// effect under test, not the defaults of a first pass.
const Values kPassed = {{"type", "Work Request"}, {"when", "Anytime"}, {"requestedDays", kNone},
                        {"requestedWeekend", "0"}, {"anyCondition", "True"}};

// One row of lookups(): rule values are set, texts typed, one field's lookup button pressed, and a
// replaced dialog answers with answer or with cancel.
struct LookupCase {
    Values rule;
    const char* field;      // whose lookup button is pressed
    Values before;          // field texts typed before
    bool cancel;
    Values answer;          // sReturn, sReturn_bl, sReturn_fl, sReturn_rm
    // The twelve settings in the order lookups() joins them, empty ones included, so the number of
    // bars counts. When no dialog comes up the joined text is never built and stays empty, which
    // equals "".
    QString settings;       // title|mode|table|key|desc|desc2|whereExt|bl|fl|new|2nd|contacts; "" no dialog
    Values fields;          // field texts afterwards
    Values values;          // rule values afterwards
    QString eqFilter = {};
};

// Finds a rule value by its name in kMembers. The pointer leads into w and is good only while w
// lives. An unknown name gives nullptr, which lookups() does not test for, so a row may use just
// the names in that table.
QString* member(frmWizRouter& w, const QString& name)
{
    for (const auto& [n, m] : kMembers)
        if (name == QLatin1String(n))
            return &(w.*m);
    return nullptr;
}

} // namespace

// Lets the struct travel in a QVariant, which QTest::addColumn and QFETCH need. It has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(WizardCase)
Q_DECLARE_METATYPE(LookupCase)

class TestWidgetWizRouter : public QObject {
    Q_OBJECT
    TestEnvironment env;
    ScriptedPresenter boxes;

    // Takes a wizard on page 1 to the end: six Next clicks reach page 7, then Finish. A failed
    // page check returns from this helper before Finish is clicked, but the calling test goes on
    // and fails in its own checks.
    static void finish(frmWizRouter& w)
    {
        for (int i = 0; i < 6; ++i)
            w.SSWizardNavBar1->cmdNav(SSWizardNavBar::Next)->click();
        QCOMPARE(w.Page(), 7);
        w.SSWizardNavBar1->cmdNav(SSWizardNavBar::Finish)->click();
    }

private slots:
    void initTestCase()
    {
        ResetProgramState();
        // The blank at the end counts: cancel() expects the box title "Tavrin Router Wizard".
        gsAppTitle = "Tavrin ";
    }
    // Runs before each test function and each data row, so a row that demands no message box does
    // not see those of the row before.
    void init() { boxes.clear(); }

    void values_data()
    {
        QTest::addColumn<WizardCase>("c");
        // What a plain rule shows: the first option of each of the four groups, and no origin, day
        // or recipient checked. Rows add their boxes to it; a row that moves an option lists its
        // names in full.
        const QStringList start = {"optType0", "optWhen0", "optCondition0", "optComplete0"};
        // Type, when, days and weekend go in empty and come back with the defaults of kFirstPass.
        // The disabled time field shows 12:00 AM, yet requested1 is not in the after map, so that
        // display must not be stored as a time.
        QTest::newRow("a rule never passed through the wizard")
            << WizardCase{{{"anyCondition", "True"}}, start,
                          [](frmWizRouter& w) {
                              QVERIFY(!w.fpdtRequested1->isEnabled());
                              QVERIFY(!w.chkWeekendAnytime->isEnabled());
                              QVERIFY(!w.fptReq->isEnabled());
                              QVERIFY(!w.cboLaunchRule->isEnabled());
                              QCOMPARE(w.lblReq->text(), QString("Any Condition"));
                              QCOMPARE(w.fpdtRequested1->Text(), QString("12:00 AM"));
                          },
                          {}, kFirstPass};
        QTest::newRow("Orlith origin, weekdays")
            << WizardCase{with(kPassed, {{"origins", "Orlith Web Request"}, {"requestedDays", "-1|1|2|3|4|5|-1"}}),
                          start + QStringList{"chkOrigin2", "chkDOW1", "chkDOW2", "chkDOW3", "chkDOW4", "chkDOW5"},
                          [](frmWizRouter& w) { QVERIFY(!w.chkWeekendAnytime->isEnabled()); },
                          {}, {}};
        // Disabled does not mean cleared: chkOrigin2 stays checked under All Origins, and the
        // empty after map requires both origins to be written back.
        QTest::newRow("All Origins disables the others")
            << WizardCase{with(kPassed, {{"origins", "All Origins|Orlith Web Request"}}),
                          start + QStringList{"chkOrigin0", "chkOrigin2"},
                          [](frmWizRouter& w) { QVERIFY(!w.chkOrigin[2]->isEnabled()); }, {}, {}};
        // Entries 0 and 6 are the weekend days. The weekend box stays enabled while either is
        // checked; clearing the second one disables and unchecks it, so requestedWeekend goes from
        // "1" to "0".
        QTest::newRow("weekend days cleared disable the weekend box")
            << WizardCase{with(kPassed, {{"requestedDays", "0|-1|-1|-1|-1|-1|6"}, {"requestedWeekend", "1"}}),
                          start + QStringList{"chkDOW0", "chkDOW6", "chkWeekendAnytime"},
                          [](frmWizRouter& w) { QVERIFY(w.chkWeekendAnytime->isEnabled()); },
                          [](frmWizRouter& w) {
                              w.chkDOW[0]->click();
                              QVERIFY(w.chkWeekendAnytime->isEnabled());   // Saturday still counts
                              w.chkDOW[6]->click();
                              QVERIFY(!w.chkWeekendAnytime->isEnabled());
                              QVERIFY(!w.chkWeekendAnytime->isChecked());
                          },
                          {{"requestedDays", kNone}, {"requestedWeekend", "0"}}};
        // Days are read by position, not by number: "1|2" checks boxes 0 and 1, and Finish writes
        // them as "0|1" and fills up to seven entries with -1. The weekend box is enabled because
        // day 0 is checked, but only "1" would check it, so "2" is stored as "0".
        QTest::newRow("fewer days than seven, a weekend value other than 1")
            << WizardCase{with(kPassed, {{"requestedDays", "1|2"}, {"requestedWeekend", "2"}}),
                          start + QStringList{"chkDOW0", "chkDOW1"},
                          [](frmWizRouter& w) { QVERIFY(w.chkWeekendAnytime->isEnabled()); }, {},
                          {{"requestedDays", "0|1|-1|-1|-1|-1|-1"}, {"requestedWeekend", "0"}}};
        // The stored times are still shown in their disabled fields; it is Finish, with the
        // Anytime option on, that empties both.
        QTest::newRow("Anytime empties the times")
            << WizardCase{with(kPassed, {{"requested1", "9:00 AM"}, {"requested2", "5:00 PM"}}), start,
                          [](frmWizRouter& w) {
                              QCOMPARE(w.fpdtRequested1->Text(), QString("9:00 AM"));
                              QVERIFY(!w.fpdtRequested2->isEnabled());
                          },
                          {}, {{"requested1", ""}, {"requested2", ""}}};
        // SetText alone does not move the focus, so LostFocus is emitted by hand. Its handler
        // stores the time at once in the rule's form, 18:45 as 6:45 PM, before Finish is reached.
        QTest::newRow("specific times, one changed and left")
            << WizardCase{with(kPassed, {{"when", "Specific"}, {"requested1", "9:30 AM"}, {"requested2", "5:15 PM"}}),
                          {"optType0", "optWhen1", "optCondition0", "optComplete0"},
                          [](frmWizRouter& w) {
                              QVERIFY(w.fpdtRequested2->isEnabled());
                              QCOMPARE(w.fpdtRequested2->Text(), QString("5:15 PM"));
                          },
                          [](frmWizRouter& w) {
                              w.fpdtRequested2->SetText("18:45");
                              emit w.fpdtRequested2->LostFocus();
                              QCOMPARE(w.sRequested2, QString("6:45 PM"));
                          },
                          {{"requested2", "6:45 PM"}}};
        QTest::newRow("on-call and other")
            << WizardCase{with(kPassed, {{"notify", "On-Call Craftsperson|Other"}, {"notifyOther", "pager@example.org"},
                                         {"notifyCC", "a@example.org"}, {"notifyBCC", "b@example.org"}}),
                          start + QStringList{"chkNotify2", "chkNotify4"},
                          [](frmWizRouter& w) {
                              QVERIFY(w.txtOther->isEnabled());
                              QCOMPARE(w.txtOther->text(), QString("pager@example.org"));
                          },
                          {}, {}};
        // One click has two effects on the stored rule: "Other" leaves the recipient list, and the
        // address that belonged to it is emptied.
        QTest::newRow("Other cleared empties its addresses")
            << WizardCase{with(kPassed, {{"notify", "On-Call Craftsperson|Other"}, {"notifyOther", "pager@example.org"}}),
                          start + QStringList{"chkNotify2", "chkNotify4"}, {},
                          [](frmWizRouter& w) {
                              w.chkNotify[4]->click();
                              QVERIFY(!w.txtOther->isEnabled());
                          },
                          {{"notify", "On-Call Craftsperson"}, {"notifyOther", ""}}};
        // The bar at the end makes a second, empty entry, and that one matches all five boxes.
        // Finish then writes the five names in box order, so the rule comes back with more
        // recipients than it had.
        QTest::newRow("an empty recipient entry checks every box")
            << WizardCase{with(kPassed, {{"notify", "On-Call Craftsperson|"}}),
                          start + QStringList{"chkNotify0", "chkNotify1", "chkNotify2", "chkNotify3", "chkNotify4"}, {},
                          {},
                          {{"notify", "Requestor|Assigned Craftsperson(s)|On-Call Craftsperson|Assigned Vendor|Other"}}};
        QTest::newRow("addresses beyond 255 characters are cut")
            << WizardCase{with(kPassed, {{"notifyCC", QString(300, 'c')}}), start, {}, {},
                          {{"notifyCC", QString(255, 'c')}}};
        // The fire engine takes two UTF-16 units, so the text is 256 long. A plain cut at 255
        // would keep the first half of the pair; the whole character has to go, which leaves 254.
        QTest::newRow("the cut leaves no half character")
            << WizardCase{with(kPassed, {{"notifyBCC", QString(254, 'b') + "🚒"}}), start, {}, {},
                          {{"notifyBCC", QString(254, 'b')}}};
        // Two conditions are stored but one option can be on: problem type is chosen and shown.
        // The urgency is not shown, yet it must survive Finish.
        QTest::newRow("problem type before urgency")
            << WizardCase{with(kPassed, {{"anyCondition", "False"}, {"problemType", "LEAK"}, {"urgency", "2"}}),
                          {"optType0", "optWhen0", "optCondition2", "optComplete0"},
                          [](frmWizRouter& w) {
                              QCOMPARE(w.lblReq->text(), QString("Problem Type"));
                              QCOMPARE(w.fptReq->Text(), QString("LEAK"));
                              // isEnabled() would be false for any child of a disabled frame.
                              // isEnabledTo() looks at the widgets below that frame only, so it
                              // tells whether the field itself was switched on.
                              QVERIFY(w.fptReq->isEnabledTo(w.fraCondition));   // the frame itself is off
                              QVERIFY(!w.fptSite->isEnabledTo(w.fraLocation));
                          },
                          {}, {}};
        QTest::newRow("requestor only")
            << WizardCase{with(kPassed, {{"anyCondition", "False"}, {"requestor", "ADAMS"}}),
                          {"optType0", "optWhen0", "optCondition5", "optComplete0"},
                          [](frmWizRouter& w) {
                              QCOMPARE(w.lblReq->text(), QString("Specific Requestor"));
                              QCOMPARE(w.fptReq->Text(), QString("ADAMS"));
                          },
                          {}, {}};
        // With location codes and no other condition the seventh option is chosen. It has no
        // single code, so the label is empty and fptReq is off, while the location fields take
        // over.
        QTest::newRow("location only")
            << WizardCase{with(kPassed, {{"anyCondition", "False"}, {"buildingCode", "HQ"}, {"roomCode", "101"}}),
                          {"optType0", "optWhen0", "optCondition6", "optComplete0"},
                          [](frmWizRouter& w) {
                              QCOMPARE(w.lblReq->text(), QString());
                              QCOMPARE(w.fptReq->Text(), QString());
                              QVERIFY(!w.fptReq->isEnabledTo(w.fraCondition));
                              QVERIFY(w.fptBldg->isEnabledTo(w.fraLocation));
                              QCOMPARE(w.fptBldg->Text(), QString("HQ"));
                              QCOMPARE(w.fptRoom->Text(), QString("101"));
                          },
                          {}, {}};
        // anyCondition "True" wins over a stored problem type when the option is chosen. The code
        // is kept in the rule although the page does not show it.
        QTest::newRow("any condition keeps a problem type")
            << WizardCase{with(kPassed, {{"problemType", "LEAK"}}), start,
                          [](frmWizRouter& w) {
                              QCOMPARE(w.lblReq->text(), QString("Any Condition"));
                              QCOMPARE(w.fptReq->Text(), QString());
                          },
                          {}, {}};
        // With nothing to choose by, the first option is shown as a fallback, but Finish must
        // still leave anyCondition at "False".
        QTest::newRow("no condition at all")
            << WizardCase{with(kPassed, {{"anyCondition", "False"}}), start,
                          [](frmWizRouter& w) { QCOMPARE(w.lblReq->text(), QString("Any Condition")); }, {}, {}};
        QTest::newRow("launch rule kept")
            << WizardCase{with(kPassed, {{"launchUponCompletion", "3"}}),
                          {"optType0", "optWhen0", "optCondition0", "optComplete1"},
                          [](frmWizRouter& w) {
                              QVERIFY(w.cboLaunchRule->isEnabled());
                              QCOMPARE(w.cboLaunchRule->currentText(), QString("3"));
                              QCOMPARE(w.cboLaunchRule->count(), 3);
                          },
                          {}, {}};
        QTest::newRow("Do Nothing empties the launch")
            << WizardCase{with(kPassed, {{"launchUponCompletion", "3"}}),
                          {"optType0", "optWhen0", "optCondition0", "optComplete1"}, {},
                          [](frmWizRouter& w) { w.optComplete[0]->click(); }, {{"launchUponCompletion", ""}}};
        // The text must come back character for character, with no escaping of markup or quotes.
        // The site code is also kept although the rule is set to any condition.
        QTest::newRow("markup and other scripts pass through")
            << WizardCase{with(kPassed, {{"notifyCC", "a&b <c> Zürich 東京"}, {"siteCode", "O'HARE"}}), start, {}, {}, {}};
    }
    void values()
    {
        QFETCH(WizardCase, c);
        frmWizRouter w;
        // The empty entry must not become a choice: the "launch rule kept" row expects three items
        // in cboLaunchRule from these four entries.
        w.sRuleNos = "1||2|3";
        for (const auto& [name, member] : kMembers)
            w.*member = c.rule.value(name);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The whole set is compared, so a box checked by mistake fails the row just as a missing
        // one does.
        QStringList checked = shown(w), expectedChecked = c.checked;
        checked.sort();
        expectedChecked.sort();
        QCOMPARE(checked, expectedChecked);
        if (c.shows)
            c.shows(w);
        // A failed check inside shows returns from that function alone. Without this test the row
        // would go on clicking in a wizard already known to be wrong; the same holds after act.
        if (QTest::currentTestFailed())
            return;
        if (c.act)
            c.act(w);
        if (QTest::currentTestFailed())
            return;
        finish(w);
        QVERIFY(!w.isVisible());
        QVERIFY(!w.bCancel);
        // All 22 values are compared, not just those the row names, so a side effect of Finish on
        // another value is caught.
        const Values expected = with(c.rule, c.after);
        for (const auto& [name, member] : kMembers)
            QVERIFY2(w.*member == expected.value(name),
                     qPrintable(QString("%1: \"%2\", expected \"%3\"").arg(name, w.*member, expected.value(name))));
        QVERIFY(boxes.shown.isEmpty());
    }

    void lookups_data()
    {
        QTest::addColumn<LookupCase>("c");
        const Values problem = {{"anyCondition", "False"}, {"problemType", "OLD"}};
        // Mode 2 lists a table: its name, key and two "column;heading" pairs, then empty places
        // for the filter, building and floor, and the three flags at 0.
        const QString problemList = "Problem Type|2|probtype|prob_type|prob_type;Problem Type|description;Description||||0|0|0";
        QTest::newRow("problem type chosen")
            << LookupCase{problem, "fptReq", {}, false, {{"sReturn", "LEAK"}}, problemList, {{"fptReq", "LEAK"}},
                          {{"problemType", "LEAK"}}};
        // Cancel leaves the field empty but the rule keeps "OLD". The next row shows that urgency
        // behaves differently: there the emptied field goes into the rule too.
        QTest::newRow("problem type cancelled keeps the value")
            << LookupCase{problem, "fptReq", {}, true, {}, problemList, {{"fptReq", ""}}, {{"problemType", "OLD"}}};
        QTest::newRow("urgency cancelled takes the emptied field")
            << LookupCase{{{"anyCondition", "False"}, {"urgency", "U1"}}, "fptReq", {}, true, {},
                          "Urgency|2|tvn_urgency|urgency_id|urgency_id;Urgency ID|description;Description||||0|0|0",
                          {{"fptReq", ""}}, {{"urgency", ""}}};
        QTest::newRow("equipment within the department filter")
            << LookupCase{{{"anyCondition", "False"}, {"equipmentCode", "E1"}}, "fptReq", {}, false, {{"sReturn", "E2"}},
                          "Select Equipment|2|EQ|eq_id|eq_id;Equipment ID|eq_std;Equipment Standard|"
                          "tvn_eq_maintdept = 'M1'|||0|0|0",
                          {{"fptReq", "E2"}}, {{"equipmentCode", "E2"}}, "tvn_eq_maintdept = 'M1'"};
        QTest::newRow("department")
            << LookupCase{{{"anyCondition", "False"}, {"department", "D1"}}, "fptReq", {}, false, {{"sReturn", "MECH"}},
                          "Department|2|dp|dp_id|dp_id;Department|dv_id;Division||||0|0|0", {{"fptReq", "MECH"}},
                          {{"department", "MECH"}}};
        // The closing flags 1|0|1 are New allowed, second column off and contacts first.
        QTest::newRow("requestor: New without the second column, contacts first")
            << LookupCase{{{"anyCondition", "False"}, {"requestor", "R1"}}, "fptReq", {}, false, {{"sReturn", "O'NEIL"}},
                          "Select Employee|2|EM|em_id|em_id;Employee Name|em_std;Employee Standard||||1|0|1",
                          {{"fptReq", "O'NEIL"}}, {{"requestor", "O'NEIL"}}};
        // The answer "X" is there to be ignored: no dialog may open, so it must reach neither the
        // field nor the rule.
        QTest::newRow("any condition has no list")
            << LookupCase{{{"anyCondition", "True"}}, "fptReq", {}, false, {{"sReturn", "X"}}, "", {{"fptReq", ""}},
                          {{"anyCondition", "True"}}};
        QTest::newRow("site chosen")
            << LookupCase{{{"siteCode", "NORTH"}}, "fptSite", {}, false, {{"sReturn", "SOUTH"}},
                          "Select Site|2|SITE|site_id|site_id;Site Code|name;Site Name||||0|0|0", {{"fptSite", "SOUTH"}},
                          {{"siteCode", "SOUTH"}}};
        QTest::newRow("site cancelled shows the rule's site again")
            << LookupCase{{{"siteCode", "NORTH"}}, "fptSite", {{"fptSite", "TYPED"}}, true, {},
                          "Select Site|2|SITE|site_id|site_id;Site Code|name;Site Name||||0|0|0", {{"fptSite", "NORTH"}},
                          {{"siteCode", "NORTH"}}};
        // The filter comes from the site typed in the field, since the rule itself has none. The
        // quote in O'X is doubled for the SQL text, and the blank before site_id is part of the
        // expected string.
        QTest::newRow("buildings of the site, quoted")
            << LookupCase{{{"buildingCode", "HQ"}}, "fptBldg", {{"fptSite", "O'X"}}, true, {},
                          "Select Building|2|BL|bl_id|bl_id;Building Code|name;Building Name| site_id = 'O''X'|||0|0|0",
                          {{"fptBldg", "HQ"}}, {{"buildingCode", "HQ"}}};
        // The floor dialog is opened with the rule's building HQ, but the user may pick a floor
        // elsewhere. The building returned with it, LAB, must then replace HQ in both field and
        // rule.
        QTest::newRow("floor chosen moves the building")
            << LookupCase{{{"buildingCode", "HQ"}}, "fptFloor", {}, false, {{"sReturn_bl", "LAB"}, {"sReturn_fl", "02"}},
                          "Select Floor|F||||||HQ||0|0|0", {{"fptFloor", "02"}, {"fptBldg", "LAB"}},
                          {{"floorCode", "02"}, {"buildingCode", "LAB"}}};
        QTest::newRow("room chosen sets all three")
            << LookupCase{{{"buildingCode", "HQ"}, {"floorCode", "01"}}, "fptRoom", {}, false,
                          {{"sReturn_bl", "LAB"}, {"sReturn_fl", "02"}, {"sReturn_rm", "202"}},
                          "Select Room|R||||||HQ|01|0|0|0", {{"fptRoom", "202"}, {"fptFloor", "02"}, {"fptBldg", "LAB"}},
                          {{"roomCode", "202"}, {"floorCode", "02"}, {"buildingCode", "LAB"}}};
    }
    void lookups()
    {
        QFETCH(LookupCase, c);
        // A global filter, so it is set for this row and cleared again before the first QCOMPARE;
        // a failing compare returns at once and would otherwise leave it to the next row.
        gsEqDeptFilter = c.eqFilter;
        frmWizRouter w;
        for (auto it = c.rule.cbegin(); it != c.rule.cend(); ++it)
            *member(w, it.key()) = it.value();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Typed after the wizard is shown, so these texts lie over the ones it took from the rule
        // and the two can differ.
        for (auto it = c.before.cbegin(); it != c.before.cend(); ++it)
            w.findChild<fpText*>(it.key())->SetText(it.value());
        QString settings;
        // Takes the place of showing the dialog: it notes how the dialog was set up, then fills in
        // the result as if the user had chosen or cancelled.
        CodeFieldEditors::SetLookupShow([&](frmLookup& d) {
            settings = QStringList{d.windowTitle(), d.sMode, d.sTable, d.sKey, d.sDesc, d.sDesc2, d.sWhereExt, d.sBl,
                                   d.sFl, QString::number(d.bEnabledNew), QString::number(d.bEnable2nd),
                                   QString::number(d.bFMContactsFirst)}
                           .join('|');
            d.bCancel = c.cancel;
            d.sReturn = c.answer.value("sReturn");
            d.sReturn_bl = c.answer.value("sReturn_bl");
            d.sReturn_fl = c.answer.value("sReturn_fl");
            d.sReturn_rm = c.answer.value("sReturn_rm");
        });
        emit w.findChild<fpText*>(c.field)->LookupClick();
        // The function set above refers to the local variables settings and c, so it must be taken
        // out before this test returns.
        CodeFieldEditors::SetLookupShow({});
        gsEqDeptFilter.clear();
        QCOMPARE(settings, c.settings);
        for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
            QCOMPARE(w.findChild<fpText*>(it.key())->Text(), it.value());
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
            QCOMPARE(*member(w, it.key()), it.value());
    }

    void navigation()
    {
        frmWizRouter w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SSWizardNavBar* bar = w.SSWizardNavBar1;
        // Gives the page number, then Back, Next and Finish as 1 for enabled and 0 for disabled:
        // "1 010" is the first page with Next alone.
        auto states = [&]() {
            return QString("%1 %2%3%4").arg(w.Page())
                .arg(int(bar->cmdNav(SSWizardNavBar::Back)->isEnabled()))
                .arg(int(bar->cmdNav(SSWizardNavBar::Next)->isEnabled()))
                .arg(int(bar->cmdNav(SSWizardNavBar::Finish)->isEnabled()));
        };
        QStringList seen{states()};
        for (int i = 0; i < 7; ++i) {   // the last Next does nothing
            bar->cmdNav(SSWizardNavBar::Next)->click();
            seen << states();
        }
        QCOMPARE(seen, (QStringList{"1 010", "2 110", "3 110", "4 110", "5 110", "6 110", "7 101", "7 101"}));
        // Help opens the book at the wizard's context.
        QList<std::pair<QWidget*, int>> help;
        // Catches the request for help in a list in place of opening the book. It refers to the
        // local list, so it is removed right after the click.
        HelpLink::SetContextOpener([&](QWidget* caller, int context) { help.append({caller, context}); });
        bar->cmdNav(SSWizardNavBar::Help)->click();
        HelpLink::SetContextOpener({});
        QCOMPARE(help, (QList<std::pair<QWidget*, int>>{{&w, 99}}));
        QCOMPARE(states(), QString("7 101"));
        // Back from the last page leaves Finish on, and Finish there stores as on the last page.
        bar->cmdNav(SSWizardNavBar::Back)->click();
        QCOMPARE(states(), QString("6 111"));
        // setChecked() sends no clicked signal, so this also shows that the origin is stored
        // without a user's click on the box.
        w.chkOrigin[2]->setChecked(true);
        bar->cmdNav(SSWizardNavBar::Finish)->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.sOrigins, QString("Orlith Web Request"));
        QCOMPARE(w.sWhen, QString("Anytime"));
    }

    void cancel()
    {
        frmWizRouter w;
        w.sOrigins = "Orlith Web Request";
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Unchecks the stored origin, so there is a change that a cancelled wizard must not write
        // into sOrigins.
        w.chkOrigin[2]->click();
        // The answer has to be queued first, because the box comes up and is answered within the
        // click on Cancel.
        boxes.answer(platform::IDNO);
        w.SSWizardNavBar1->cmdNav(SSWizardNavBar::Cancel)->click();
        QCOMPARE(boxes.shown.size(), 1);
        const platform::MessageRequest& box = boxes.last();
        QCOMPARE(box.title, QString("Tavrin Router Wizard"));
        QCOMPARE(box.text, QString("Are you sure you want to cancel the wizard?"));
        QCOMPARE(box.icon, platform::MsgIcon::Information);
        QCOMPARE(box.buttons, int(platform::MB_YESNO));
        QVERIFY(w.isVisible());
        QVERIFY(!w.bCancel);
        // Escape asks the same; Yes leaves every value as it came.
        boxes.answer(platform::IDYES);
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(boxes.shown.size(), 2);
        QVERIFY(!w.isVisible());
        QVERIFY(w.bCancel);
        QCOMPARE(w.sOrigins, QString("Orlith Web Request"));
    }
};

// Makes the QApplication that widgets need and runs the private slots. The moc file is included
// below because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestWidgetWizRouter)
#include "tst_widget_wizrouter.moc"

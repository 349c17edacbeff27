// The header fields of the work request window on a fixture database: each
// row names a field, what the user does in it (lookup with an answer, Enter,
// leave) and the field texts, dirty flag and lookup settings that follow.
// Then the status lookup, the priority spin, the midnight rule of the
// assigned date and the fields whose typing alone marks the request changed.
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinSchema.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"
#include "workrequest/frmDocument.h"

#include <QLineEdit>
#include <QMap>
#include <QtTest>

using namespace testsupport;
using dbsupport::exec;

namespace {

using Texts = QMap<QString, QString>;

// The rows in fields_data fill this by position, so a new member belongs at the end or every row
// shifts. Members left out at the end keep their defaults; an empty settings text then demands
// that no lookup opened at all.
struct FieldCase {
    const char* name;
    const char* field;
    const char* action;    // "lookup", "enter", "leave"
    Texts before;
    bool cancel = true;    // the lookup's answer
    Texts answer;          // sReturn, sReturn_bl, sReturn_fl, sReturn_rm
    bool inLookup = false;
    // Fields not named here are not looked at, so a row has to name a field to prove that it
    // stayed as it was.
    Texts after;           // fields compared afterwards
    bool dirty = false;
    const char* settings = "";  // title|mode|table|key|whereExt|bl|fl|new|2nd|contacts
};

// The codes are chosen to be told apart: PUMP-1 has a full location in HQ, which belongs to NORTH,
// while BARE has neither location nor division. O'NEIL and O'HARE carry an apostrophe, doubled
// here for SQL, so a query that does not double it fails in the tests.
void seed()
{
    for (const char* t : {"EM", "EQ", "BL", "SITE", "DV", "DP", "PROBTYPE", "FL", "RM", "WO"})
        exec(QString("delete from ") + t);
    exec("insert into EM (em_id, phone, email) values ('ADAMS', '555-1', 'adams@example.org')");
    exec("insert into EM (em_id, phone, email) values ('O''NEIL', '555-2', 'oneil@example.org')");
    exec("insert into EQ (eq_id, eq_std, dv_id, dp_id, bl_id, fl_id, rm_id, use1) values "
         "('PUMP-1', 'PUMP', 'ENG', 'MECH', 'HQ', '01', '101', 'Boiler')");
    exec("insert into EQ (eq_id, eq_std) values ('BARE', 'STD')");
    exec("insert into SITE (site_id) values ('NORTH')");
    exec("insert into SITE (site_id) values ('SOUTH')");
    exec("insert into BL (bl_id, site_id) values ('HQ', 'NORTH')");
    exec("insert into BL (bl_id, site_id) values ('O''HARE', 'SOUTH')");
    exec("insert into DV (dv_id) values ('ENG')");
    exec("insert into DP (dv_id, dp_id) values ('ENG', 'MECH')");
    exec("insert into PROBTYPE (prob_type, description) values ('LEAK', 'Water leak')");
    exec("insert into FL (bl_id, fl_id) values ('HQ', '01')");
    exec("insert into RM (bl_id, fl_id, rm_id) values ('HQ', '01', '101')");
    exec("insert into WO (wo_id) values (77)");
}

// Gives the three switches as digits in the order New, second button flag, contacts first: "1|0|1"
// means the first and last are on.
QString flags(const frmLookup& d)
{
    return QString("%1|%2|%3").arg(int(d.bEnabledNew)).arg(int(d.bEnable2nd)).arg(int(d.bFMContactsFirst));
}

} // namespace

// QFETCH and addColumn need the type known to the meta-type system. The macro has to stand outside
// any namespace and after the full definition of the struct.
Q_DECLARE_METATYPE(FieldCase)

class tst_DbHeaderFields : public QObject {
    Q_OBJECT
    TestEnvironment env;
    ScriptedPresenter boxes;
    EndProgramTrap trap;

    // Finds the field by its object name, so the names in the test rows are object names of the
    // window. The result is null when there is no such field.
    fpField* field(frmDocument& w, const QString& name) { return w.findChild<fpField*>(name); }
    QString text(frmDocument& w, const QString& name)
    {
        // A missing field or one of another type gives a marker text instead of a crash, so a
        // misspelt name shows up in the failed comparison.
        fpField* f = field(w, name);
        if (auto* t = qobject_cast<fpText*>(f))
            return t->Text();
        return QString("<no field %1>").arg(name);
    }
    void setText(frmDocument& w, const QString& name, const QString& value)
    {
        auto* t = qobject_cast<fpText*>(field(w, name));
        // A failure here leaves only this helper; the calling test goes on, with the failure
        // already recorded for its row.
        QVERIFY2(t, qPrintable(name));
        t->SetText(value);
    }

private slots:
    void initTestCase()
    {
        modTavrin::ResetGlobals();
        // Names the EQ column that supplies the second part of the equipment description: with
        // "Boiler" in use1, PUMP-1 reads "(PUMP ) Boiler". It is set after ResetGlobals so that
        // the reset cannot undo it.
        gsEqUseField = "use1";
    }
    void cleanupTestCase()
    {
        // The lookup hook outlasts the test that set it, and the one from fields() refers to
        // locals of a finished call. It is removed here so that nothing can run it later.
        CodeFieldEditors::SetLookupShow({});
        modTavrin::ResetLookupGlobals();
        dbsupport::closeAll();
    }

    // The rows pin down how the actions differ. Enter on equipment copies its location into the
    // window, while leaving the field only checks the code. A cancelled requestor lookup still
    // refreshes the contact from the table, replacing a typed phone with 555-1, yet does not mark
    // the request changed. An unknown code is emptied and does mark it.
    void fields_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<FieldCase>("c");
        // The settings text joins seven lookup values and the flags with bars. "Select
        // Employee|2|EM|em_id|||| 1|0|1" is title, mode, table and key, then empty filter,
        // building and floor, and the flags after a space. Spaces count: the building filter
        // begins with one, the department filter does not. The work order 2147483648 is one more
        // than the largest signed 32-bit number.
        const QList<FieldCase> cases = {
            {"requestor chosen fills the contact", "fptReq", "lookup", {{"fptPhone", "typed"}}, false,
             {{"sReturn", "O'NEIL"}}, false,
             {{"fptReq", "O'NEIL"}, {"fptPhone", "555-2"}, {"fptEmail", "oneil@example.org"}}, true,
             "Select Employee|2|EM|em_id|||| 1|0|1"},
            {"requestor lookup cancelled refreshes a typed phone", "fptReq", "lookup",
             {{"fptReq", "ADAMS"}, {"fptPhone", "typed"}}, true, {}, false,
             {{"fptReq", "ADAMS"}, {"fptPhone", "555-1"}, {"fptEmail", "adams@example.org"}}, false,
             "Select Employee|2|EM|em_id|||| 1|0|1"},
            {"unknown requestor emptied with its contact", "fptReq", "leave",
             {{"fptReq", "NOBODY"}, {"fptPhone", "x"}}, true, {}, false,
             {{"fptReq", ""}, {"fptPhone", ""}, {"fptEmail", ""}}, true},
            {"alternate requestor any name", "fptReqAlt", "leave", {{"fptReqAlt", "VISITOR"}, {"fptPhoneAlt", "x"}},
             true, {}, false, {{"fptReqAlt", "VISITOR"}, {"fptPhoneAlt", ""}}, false},
            {"equipment Enter fills description, location and site", "fptEq", "enter",
             {{"fptEq", "PUMP-1"}, {"fptSite", "SOUTH"}}, true, {}, false,
             {{"fptEqDesc", "(PUMP ) Boiler"}, {"fptDivision", "ENG"}, {"fptDepartment", "MECH"},
              {"fptBldg", "HQ"}, {"fptFloor", "01"}, {"fptRoom", "101"}, {"fptSite", "NORTH"}}, true},
            {"equipment without a location empties it, keeps the division", "fptEq", "enter",
             {{"fptEq", "BARE"}, {"fptBldg", "HQ"}, {"fptRoom", "9"}, {"fptDivision", "KEEP"}}, true, {}, false,
             {{"fptEqDesc", "(STD )"}, {"fptBldg", ""}, {"fptRoom", ""}, {"fptDivision", "KEEP"}}, true},
            {"unknown equipment on Enter", "fptEq", "enter", {{"fptEq", "NONE"}, {"fptBldg", "HQ"}}, true, {},
             false, {{"fptEq", ""}, {"fptEqDesc", ""}, {"fptBldg", "HQ"}}, true},
            {"leaving equipment only validates", "fptEq", "leave", {{"fptEq", "PUMP-1"}, {"fptBldg", "B2"}}, true,
             {}, false, {{"fptEq", "PUMP-1"}, {"fptEqDesc", ""}, {"fptBldg", "B2"}}, false},
            {"building list within the site", "fptBldg", "lookup", {{"fptSite", "O'X"}}, true, {}, false,
             {{"fptSite", "O'X"}}, false, "Select Building|2|BL|bl_id| site_id = 'O''X'||| 1|1|0"},
            {"building Enter with an apostrophe", "fptBldg", "enter", {{"fptBldg", "O'HARE"}}, true, {}, false,
             {{"fptBldg", "O'HARE"}, {"fptSite", "SOUTH"}}, true},
            {"division lookup cancelled empties the department", "fptDivision", "lookup",
             {{"fptDivision", "ENG"}, {"fptDepartment", "MECH"}}, true, {}, false, {{"fptDepartment", ""}}, true,
             "Select Division|2|DV|dv_id|||| 0|0|0"},
            {"department list within the division", "fptDepartment", "lookup", {{"fptDivision", "O'D"}}, true,
             {}, false, {}, false, "Select Department|2|DP|dp_id|dv_id = 'O''D'||| 0|0|0"},
            {"floor list without a building offers no New", "fptFloor", "lookup", {}, true, {}, false, {}, false,
             "Select Floor|F|||||| 0|0|0"},
            {"room chosen moves building and floor, fills the site", "fptRoom", "lookup",
             {{"fptBldg", "X"}, {"fptFloor", "Y"}}, false,
             {{"sReturn_bl", "HQ"}, {"sReturn_fl", "01"}, {"sReturn_rm", "101"}}, false,
             {{"fptBldg", "HQ"}, {"fptFloor", "01"}, {"fptRoom", "101"}, {"fptSite", "NORTH"}}, true,
             "Select Room|R||||X|Y| 1|0|0"},
            {"a floor of another building passes", "fptFloor", "leave", {{"fptBldg", "OTHER"}, {"fptFloor", "01"}},
             true, {}, false, {{"fptFloor", "01"}}, false},
            {"unknown site left refills from the building", "fptSite", "leave",
             {{"fptSite", "NOWHERE"}, {"fptBldg", "HQ"}}, true, {}, false, {{"fptSite", "NORTH"}}, true},
            {"unknown site on Enter only empties", "fptSite", "enter", {{"fptSite", "NOWHERE"}, {"fptBldg", "HQ"}},
             true, {}, false, {{"fptSite", ""}}, true},
            {"problem lookup cancelled shows the description", "fptProbType", "lookup", {{"fptProbType", "LEAK"}},
             true, {}, false, {{"fptProblemDesc", "Water leak"}}, false,
             "Problem Type|2|probtype|prob_type|||| 0|0|0"},
            {"work order beyond 32 bits emptied during a lookup", "fptWO", "leave", {{"fptWO", "2147483648"}}, true,
             {}, true, {{"fptWO", ""}}, true},
            {"unknown work order emptied", "fptWO", "leave", {{"fptWO", "99"}}, true, {}, false, {{"fptWO", ""}},
             true},
            {"known work order stays", "fptWO", "leave", {{"fptWO", "77"}}, true, {}, false, {{"fptWO", "77"}},
             false},
            {"completed by validated during its lookup", "fptCompletedBy", "leave", {{"fptCompletedBy", "NOBODY"}},
             true, {}, true, {{"fptCompletedBy", ""}}, true},
            {"other fields wait while a lookup is up", "fptTrade", "leave", {{"fptTrade", "NOBODY"}}, true, {},
             true, {{"fptTrade", "NOBODY"}}, false},
            {"an empty field is never validated", "fptReq", "leave", {{"fptPhone", "kept"}}, true, {}, false,
             {{"fptReq", ""}, {"fptPhone", ""}}, false},
        };
        // The engine is the outer loop, so all rows of one engine run together and fields() has to
        // seed each database only once.
        for (const QString& e : dbsupport::engines())
            for (const FieldCase& c : cases)
                QTest::newRow(qPrintable(e + ": " + c.name)) << e << c;
    }
    void fields()
    {
        QFETCH(QString, engine);
        QFETCH(FieldCase, c);
        if (!dbsupport::useEngine(engine))
            return;
        // Remembers between rows which engine was seeded last. The rows share the seeded tables,
        // so a case that wrote to them would need seed() run again for those after it.
        static QString seeded;
        if (seeded != engine) {
            seed();
            seeded = engine;
        }
        frmDocument w;
        // A QMap is walked in key order, not in the order written in the row: fptBldg is filled
        // before fptSite whatever the row says. A case must not depend on the order of its fills.
        for (auto it = c.before.cbegin(); it != c.before.cend(); ++it)
            setText(w, it.key(), it.value());
        // Cleared after the fill, so that the flag compared at the end speaks for the action
        // alone.
        w.bFormDirty = false;
        // Stays empty unless the hook runs, which is how rows for Enter and leave prove that no
        // lookup opened.
        QString settings;
        // Stands in for showing the dialog. It first records what the window has set up in the
        // lookup and then writes the answer into it, as a user's choice would. It is set anew for
        // each row because it refers to this call's locals.
        CodeFieldEditors::SetLookupShow([&](frmLookup& d) {
            settings = QStringList{d.windowTitle(), d.sMode, d.sTable, d.sKey, d.sWhereExt, d.sBl, d.sFl,
                                   " " + flags(d)}
                           .join("|");
            // The return values are filled in even on a cancel, from an answer that is then empty.
            d.bCancel = c.cancel;
            d.sReturn = c.answer.value("sReturn");
            d.sReturn_bl = c.answer.value("sReturn_bl");
            d.sReturn_fl = c.answer.value("sReturn_fl");
            d.sReturn_rm = c.answer.value("sReturn_rm");
        });
        fpField* f = field(w, c.field);
        QVERIFY(f);
        // Set only after the fills and just before the action, to act as if another lookup were
        // already up. Only some fields still validate then: fptWO and fptCompletedBy are emptied,
        // fptTrade keeps its unknown code.
        w.bInLookup = c.inLookup;
        const QString action = c.action;
        if (action == "lookup") {
            emit f->LookupClick();
        } else if (action == "enter") {
            // 13 is the carriage return. The handler gets the key by reference and sets it to 0 to
            // swallow it, so a variable is passed and checked afterwards.
            int key = 13;
            emit f->KeyPress(key);
            QCOMPARE(key, 0);
        } else {
            emit f->LostFocus();
        }
        for (auto it = c.after.cbegin(); it != c.after.cend(); ++it)
            QCOMPARE(text(w, it.key()), it.value());
        QCOMPARE(w.bFormDirty, c.dirty);
        QCOMPARE(settings, QString(c.settings));
        // An action must leave the lookup flag as it found it: off again after its own lookup,
        // still on when it was on before.
        QCOMPARE(w.bInLookup, c.inLookup);
        // Unknown codes are emptied silently; no message box may come up for any of these rows.
        QVERIFY(boxes.shown.isEmpty());
    }

    void statusPrioritySpinAndMidnight_data() { dbsupport::engineColumn(); }
    void statusPrioritySpinAndMidnight()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        // The codes 1 and 3 leave a gap, so 2 serves as an unknown priority and 3 as the highest
        // one.
        exec("delete from TVN_PRIORITY");
        exec("insert into TVN_PRIORITY (priority_id, description) values (1, 'Urgent')");
        exec("insert into TVN_PRIORITY (priority_id, description) values (3, 'Routine')");
        // The code lookups are cached, so a change to the table shows only after the old ones are
        // dropped and loaded again. The same two calls follow the delete further down.
        modTavrin::ResetLookupGlobals();
        modTavrin::LoadCodeLookups();
        // The expected text comes from the cache itself, so the test does not depend on the
        // wording of the status. It must not be empty, or the later comparison would prove
        // nothing.
        const QString described = goStatusLookup->FindDescription("AA");
        QVERIFY(!described.isEmpty());

        frmDocument w;
        w.sStatus = "AA";
        auto* status = qobject_cast<fpText*>(field(w, "fptStatus"));
        // The status lookup: a choice changes the code, the field shows its description.
        CodeFieldEditors::SetLookupShow([](frmLookup& d) {
            d.bCancel = false;
            d.sReturn = "NOSUCH";
        });
        // The chosen code is taken over even though the cache has no description for it.
        emit status->LookupClick();
        QCOMPARE(w.sStatus, QString("NOSUCH"));
        QCOMPARE(status->Text(), QString());   // not cached: empty, the code kept
        CodeFieldEditors::SetLookupShow([](frmLookup& d) { d.bCancel = true; });
        // The code is put back directly and the field, still empty, does not notice. The cancelled
        // lookup must then redraw the description from the code.
        w.sStatus = "AA";
        emit status->LookupClick();
        QCOMPARE(status->Text(), described);

        // The priority spin stops at the highest code and at 0; an unknown code shows "* INVALID *".
        auto* pri = qobject_cast<fpText*>(field(w, "fptPri"));
        auto* desc = qobject_cast<fpText*>(field(w, "lblPriDesc"));
        frmDocument::SetTag(pri, "3");
        pri->SetText("2");
        QCOMPARE(desc->Text(), QString("* INVALID *"));
        // The first step goes from 2 to 3, a known code, so the description changes to "Routine".
        // The second finds 3 to be the highest code and leaves it.
        emit pri->ButtonHit(fpField::kButtonUp);
        QCOMPARE(pri->Text(), QString("3"));
        QCOMPARE(desc->Text(), QString("Routine"));
        emit pri->ButtonHit(fpField::kButtonUp);
        QCOMPARE(pri->Text(), QString("3"));
        pri->SetText("");
        w.bFormDirty = false;
        emit pri->ButtonHit(fpField::kButtonDown);   // an empty priority counts 0
        QCOMPARE(pri->Text(), QString("0"));
        // The spin did not go below 0, but the text changed from empty to "0", and that counts as
        // an edit.
        QVERIFY(w.bFormDirty);
        // Without a priority table the spin stops at 99.
        modTavrin::ResetLookupGlobals();
        exec("delete from TVN_PRIORITY");
        modTavrin::LoadCodeLookups();
        pri->SetText("99");
        emit pri->ButtonHit(fpField::kButtonUp);
        QCOMPARE(pri->Text(), QString("99"));

        // A midnight assigned time becomes the time of day now; the requested date keeps midnight.
        auto* assigned = w.findChild<fpDateTime*>("fpdAssigned");
        auto* requested = w.findChild<fpDateTime*>("fpdRequested");
        assigned->SetValue(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        requested->SetValue(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        QCOMPARE(assigned->Value().date(), QDate(2024, 3, 5));
        // The clock can move on between setting the value and reading it, so a difference of up to
        // two seconds passes.
        QVERIFY(qAbs(assigned->Value().time().secsTo(QTime::currentTime())) <= 2);
        QCOMPARE(requested->Value().time(), QTime(0, 0));
        // Clearing must stay possible: an empty value is not taken for midnight and gets no time
        // of day.
        assigned->SetValue(QDateTime());
        QVERIFY(assigned->IsEmpty());
    }

    // Typed changes in these fields were lost on Close: nothing marked the request changed.
    void typingMarksChanged_data()
    {
        QTest::addColumn<QString>("name");
        // The list mixes text fields and number fields; the test below handles anything that is
        // not an fpText as an fpDoubleSingle, so a field of a third type would need its own branch
        // there.
        for (const char* n : {"fptPhone", "fptOption1", "fptOption2", "fpddCurMeter", "fpdsDownTime"})
            QTest::newRow(n) << QString(n);
    }
    void typingMarksChanged()
    {
        QFETCH(QString, name);
        frmDocument w;
        fpField* f = field(w, name);
        QVERIFY(f);
        if (auto* t = qobject_cast<fpText*>(f))
            t->SetText("5");
        else
            qobject_cast<fpDoubleSingle*>(f)->SetValue(5);
        // Setting a value from code, as loading a request does, must leave the flag off; only then
        // does the check after the key stroke show that typing turned it on.
        QVERIFY2(!w.bFormDirty, "a fill is no edit");
        // The key goes to the inner edit control, the way a user's typing arrives, and not through
        // SetText or SetValue.
        QTest::keyClicks(f->edit(), "7");
        QVERIFY(w.bFormDirty);
    }
};

QTEST_MAIN(tst_DbHeaderFields)
#include "tst_db_headerfields.moc"

// The header field editors of the work request window: the table of its
// header fields (lookups, Enter and leave actions, fills) run by
// CodeFieldEditors, the priority spin, the date fields' midnight rule, and
// the fills from the equipment and the building.

#include "workrequest/frmDocument.h"

#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "widgets/InputFields.h"
#include "workrequest/RequestSql.h"

#include <QLineEdit>
#include <limits>

namespace {

// Turns a priority code into the text for lblPriDesc. A code the table doesn't know and a lookup
// object that doesn't exist end the same way: the description comes back empty and "* INVALID *"
// is shown, so callers never get an empty label.
QString priorityDescription(const QString& code)
{
    const QString d = goPriorityLookup ? goPriorityLookup->FindDescription(code) : QString();
    return d.isEmpty() ? QStringLiteral("* INVALID *") : d;
}

// A missing lookup object and one whose iCnt is -1 both count as empty. The null test must stay
// first, because it guards the read of iCnt. The spin and the label below use this to choose
// between the fixed limit and the table.
bool priorityTableEmpty()
{
    return !goPriorityLookup || goPriorityLookup->iCnt == -1;
}

// The whole number of a work order text for the open-documents entry: 0 for
// an empty text and for one outside the 32-bit range.
qint32 workOrderNumber(const QString& text)
{
    // The range is tested on the double, before any narrowing, because converting an out-of-range
    // value to qint32 would not give a usable number. So 2147483647 passes, while 2147483648 gives
    // 0. A fraction inside the range is rounded, not cut: 12.6 becomes 13.
    const double v = modZTQ::Val(text);
    if (v > double(std::numeric_limits<qint32>::max()) || v < double(std::numeric_limits<qint32>::min()))
        return 0;
    return qint32(qRound64(v));
}

// Wraps a value that is already known as the callback allowNew expects. The bool is copied when
// the wrapper is made, so a condition passed in is judged once, while the lookup is being set up,
// and not again when the callback runs.
std::function<bool()> always(bool on)
{
    return [on]() { return on; };
}

} // namespace

// Builds one CodeFieldDef per header field and hands it to the shared CodeFieldEditors, then
// connects the few signals the table cannot express. The fill lambdas take the local helpers by
// reference, which holds only because add runs them before this method returns. Whatever is stored
// in a definition must capture by value, or capture this.
void frmDocument::ConnectFieldEditors()
{
    // The editors receive the window's own bInLookup and bFormDirty and have the window as their
    // parent.
    auto* ed = new CodeFieldEditors(bInLookup, bFormDirty, this);
    auto validate = [](fpText* f, const char* table, const char* key, const char* type = "") {
        return CodeFieldEditors::Validator(f, table, key, type);
    };
    // Chains two actions into one. Both are copied into the result, so it outlives the locals it
    // was built from. The order matters: the fill in second place reads the field as the validator
    // left it.
    auto then = [](std::function<void()> a, std::function<void()> b) {
        return [a, b]() {
            a();
            b();
        };
    };
    // Phone and e-mail are written on every run without a test for existing text, so a number
    // typed by hand is replaced the next time the requester is looked up.
    auto contactFill = [this]() {
        fptPhone->SetText(modTavrin::LookupFieldValue(QStringLiteral("EM"), QStringLiteral("em_id"),
                                                      QStringLiteral("phone"), fptReq->Text(), QString()));
        fptEmail->SetText(modTavrin::LookupFieldValue(QStringLiteral("EM"), QStringLiteral("em_id"),
                                                      QStringLiteral("email"), fptReq->Text(), QString()));
    };
    auto altContactFill = [this]() {
        fptPhoneAlt->SetText(modTavrin::LookupFieldValue(QStringLiteral("EM"), QStringLiteral("em_id"),
                                                         QStringLiteral("phone"), fptReqAlt->Text(), QString()));
        fptEmailAlt->SetText(modTavrin::LookupFieldValue(QStringLiteral("EM"), QStringLiteral("em_id"),
                                                         QStringLiteral("email"), fptReqAlt->Text(), QString()));
    };
    auto problemDescription = [this]() {
        fptProblemDesc->SetText(modTavrin::LookupFieldValue(QStringLiteral("PROBTYPE"), QStringLiteral("prob_type"),
                                                            QStringLiteral("description"), fptProbType->Text(),
                                                            QString()));
    };
    // Only an empty site is filled, so one the user has entered stays even if the building belongs
    // elsewhere. FillFromEquipment calls FillSiteFromBuilding directly and has no such test.
    auto siteFromBuilding = [this]() {
        if (fptSite->Text().isEmpty())
            FillSiteFromBuilding(fptBldg->Text());
    };
    auto fillFromEquipment = [this]() { FillFromEquipment(); };
    auto enforceRules = [this]() { EnforceRules(); };

    // Each field gets a fresh definition, so nothing carries over from the field before. Passing
    // nullptr registers the field with no lookup or actions; the test is needed because calling an
    // empty std::function throws.
    auto add = [ed](fpField* f, std::function<void(CodeFieldDef&)> fill) {
        CodeFieldDef d;
        d.field = f;
        if (fill)
            fill(d);
        ed->Add(d);
    };

    // Who asked.
    add(fptReq, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) { l = CodeLookup::Employees(); };
        d.onEnter = d.onLeave = then(validate(fptReq, "EM", "em_id"), contactFill);
        d.always = contactFill;
    });
    add(fptReqAlt, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) { l = CodeLookup::Employees(); };
        d.onEnter = d.onLeave = altContactFill;  // any name stands; only the contact is looked up
        d.always = altContactFill;
    });

    // What.
    add(fptEq, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) {
            // The factory result replaces the whole lookup object, so allowNew and similar
            // settings have to be assigned after it, here and in the entries below. Set earlier,
            // they would be overwritten.
            l = CodeLookup::Equipment();
            l.allowNew = always(true);
        };
        // Enter validates and then fills from the equipment, while leaving the field only
        // validates. Merely tabbing through therefore does not overwrite a building, floor or room
        // that was changed after the fill. A choice from the lookup fills through afterChoice.
        d.onEnter = then(validate(fptEq, "EQ", "eq_id"), fillFromEquipment);
        d.onLeave = validate(fptEq, "EQ", "eq_id");
        d.afterChoice = fillFromEquipment;
    });
    add(fptProbType, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) { l = CodeLookup::ProblemTypes(); };
        d.onEnter = d.onLeave = then(validate(fptProbType, "PROBTYPE", "prob_type"), problemDescription);
        d.always = problemDescription;
    });

    // Where.
    add(fptSite, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) { l = CodeLookup::Sites(); };
        d.onEnter = validate(fptSite, "SITE", "site_id");
        d.onLeave = then(validate(fptSite, "SITE", "site_id"), siteFromBuilding);
    });
    add(fptBldg, [&](CodeFieldDef& d) {
        d.lookup = [this](CodeLookup& l) {
            // The site is read each time the lookup is set up, so the building list follows the
            // site as it stands then, not as it was when the window opened.
            l = CodeLookup::Buildings(fptSite->Text());
            l.allowNew = always(true);
            l.second = true;
        };
        d.onEnter = d.onLeave = then(validate(fptBldg, "BL", "bl_id"), siteFromBuilding);
        d.always = siteFromBuilding;
    });
    add(fptFloor, [&](CodeFieldDef& d) {
        d.lookup = [this](CodeLookup& l) {
            l = CodeLookup::Floors(fptBldg->Text());
            // A new floor can be added only while a building is filled in; a new room below needs
            // both building and floor.
            l.allowNew = always(!fptBldg->Text().isEmpty());
            l.second = true;
        };
        // The write-back is given the building field as well as the floor field, and the room's is
        // given all three, so these choices are not limited to the field that opened the lookup.
        d.writeBack = CodeFieldEditors::FloorChoice(fptFloor, fptBldg);
        d.onEnter = d.onLeave = validate(fptFloor, "FL", "fl_id");
        d.always = siteFromBuilding;
    });
    add(fptRoom, [&](CodeFieldDef& d) {
        d.lookup = [this](CodeLookup& l) {
            l = CodeLookup::Rooms(fptBldg->Text(), fptFloor->Text());
            l.allowNew = always(!fptBldg->Text().isEmpty() && !fptFloor->Text().isEmpty());
        };
        d.writeBack = CodeFieldEditors::RoomChoice(fptRoom, fptFloor, fptBldg);
        d.onEnter = d.onLeave = validate(fptRoom, "RM", "rm_id");
        d.always = siteFromBuilding;
    });
    add(fptLocation, nullptr);

    // The request's state.
    add(fptStatus, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Status", "TVN_STATUS", "status_id", "status_id;Status Code", "description;Description");
        };
        // The chosen code is kept in sStatus, while the field shows only its description. Code
        // that needs the status must read sStatus, not the field's text. Without goStatusLookup
        // the field goes blank but the code is kept.
        d.writeBack = [this](const frmLookup& dlg) { sStatus = dlg.sReturn; };
        d.always = [this]() {
            fptStatus->SetText(goStatusLookup ? goStatusLookup->FindDescription(sStatus) : QString());
        };
        d.afterDialog = enforceRules;
    });
    add(fptMaintDept, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Select Maintenance Department", "TVN_MAINTDEPT", "tvn_eq_maintdept",
                           "tvn_eq_maintdept;Maintenance Department", "Description;Description");
            l.allowNew = always(true);
            l.second = true;
        };
        d.onEnter = d.onLeave = validate(fptMaintDept, "TVN_MAINTDEPT", "tvn_eq_maintdept");
    });
    add(fptCompletedBy, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) { l = CodeLookup::Employees(); };
        d.onLeave = validate(fptCompletedBy, "EM", "em_id");
        d.leaveDuringLookup = true;
    });
    add(fptCause, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Select Cause Types", "CAUSETYP", "cause_type", "cause_type;Cause Type ID",
                           "Description;Description");
            l.allowNew = always(true);
            l.second = true;
        };
        d.onEnter = d.onLeave = validate(fptCause, "CAUSETYP", "cause_type");
    });
    add(fptRepair, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Select Repair Types", "REPAIRTY", "repair_type", "repair_type;Repair Type ID",
                           "Description;Description");
            l.allowNew = always(true);
            l.second = true;
        };
        d.onEnter = d.onLeave = validate(fptRepair, "REPAIRTY", "repair_type");
    });

    // Costing.
    add(fptTrade, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Primary Trade", "TR", "tr_id", "tr_id;Trade", "description;Description");
        };
        d.onLeave = validate(fptTrade, "TR", "tr_id");
    });
    add(fptDivision, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Select Division", "DV", "dv_id", "dv_id;Division Code", "name;Division Name");
        };
        d.onLeave = validate(fptDivision, "DV", "dv_id");
        // The department list depends on the division, so the department is emptied here;
        // otherwise one belonging to the former division could remain beside the new one.
        d.always = [this]() { fptDepartment->SetText(QString()); };
    });
    add(fptDepartment, [&](CodeFieldDef& d) {
        d.lookup = [this](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Select Department", "DP", "dp_id", "dp_id;Department Code", "name;Department Name");
            // This is a callback, so the division is read when the condition is asked for, not
            // when the lookup is set up.
            l.whereExt = [this]() { return RequestSql::DepartmentsOfDivision(fptDivision->Text()); };
        };
        d.onLeave = validate(fptDepartment, "DP", "dp_id");
    });
    add(fptAccountCode, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Select Account Code", "AC", "ac_id", "ac_id;Account Code", "description;Description");
        };
        d.onLeave = validate(fptAccountCode, "AC", "ac_id");
    });
    add(fptVendor, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Vendor", "VN", "vn_id", "vn_id;Vendor", "company;Company");
            l.allowNew = always(true);
            l.second = true;
        };
        d.onLeave = validate(fptVendor, "VN", "vn_id");
    });
    add(fptPO, nullptr);

    // Linkages.
    add(fptWO, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Select Work Order", "WO", "wo_id", "wo_id;Work Order Code",
                           "description;Work Order Description");
        };
        // A number beyond the 32-bit range is emptied before anything converts it.
        d.beforeLeave = [this]() {
            if (modZTQ::Val(fptWO->Text()) > double(std::numeric_limits<qint32>::max()))
                fptWO->SetText(QString());
        };
        d.onLeave = validate(fptWO, "WO", "wo_id", "L");
        d.always = [this]() {
            // Entry 0 of gaOpenDocs is never written from here, and the upper bound guards against
            // a pointer past the list. An emptied work order field stores 0 as the number.
            if (lComPtr >= 1 && lComPtr < gaOpenDocs.size())
                gaOpenDocs[lComPtr].lWOID = workOrderNumber(fptWO->Text());
        };
        d.afterDialog = enforceRules;
    });
    add(fptProject, [&](CodeFieldDef& d) {
        d.lookup = [](CodeLookup& l) {
            l = CodeLookup::TwoColumns("Select Project Code", "PROJECT", "project_id", "project_id;Project Code",
                           "description;Project Description");
        };
        d.onLeave = validate(fptProject, "PROJECT", "project_id");
    });
    add(fptPMP, nullptr);
    add(fptPMS, nullptr);

    // Dates: a change marks the window; the assigned and completion dates
    // take the time of day now in place of midnight.
    for (fpDateTime* f : {fpdRequested, fpdEstCompletion})
        add(f, nullptr);
    for (fpDateTime* f : {fpdAssigned, fpdCompleted}) {
        add(f, nullptr);
        connect(f, &fpField::Change, this, [f]() {
            const QDateTime v = f->Value();
            // A date set to 14 March 00:00 at 14:05:09 becomes 14 March 14:05:09, with
            // milliseconds dropped. The date part is kept, a cleared (invalid) value is left
            // alone, and any other time of day stands as entered.
            if (v.isValid() && v.time() == QTime(0, 0)) {
                const QTime now = QTime::currentTime();
                f->SetValue(QDateTime(v.date(), QTime(now.hour(), now.minute(), now.second())));
            }
        });
    }

    // Priority: its description follows every change; the spin stops at the
    // highest code (99 without a priority table) and at 0.
    add(fptPri, nullptr);
    connect(fptPri, &fpField::Change, this, [this]() {
        // Without a priority table the label is left as it is, since every code would otherwise
        // read as invalid.
        if (!priorityTableEmpty())
            lblPriDesc->SetText(priorityDescription(fptPri->Text()));
    });
    connect(fptPri, &fpField::ButtonHit, this, [this](int button) {
        // The number is cut to a whole one before stepping, so 3.7 goes up to 4 and down to 2. The
        // limits are applied afterwards to the text just written.
        const double v = modZTQ::Val(fptPri->Text());
        if (button == fpField::kButtonUp)
            fptPri->SetText(QString::number(qint64(v) + 1));
        else if (button == fpField::kButtonDown)
            fptPri->SetText(QString::number(qint64(v) - 1));
        if (priorityTableEmpty()) {
            if (modZTQ::Val(fptPri->Text()) >= 99)
                fptPri->SetText(QStringLiteral("99"));
        } else {
            // The highest code is kept in the field's Tag. With a top of 5, stepping up from 5
            // writes 6 and is then set back to 5. Without a table the same happens at 99.
            const QString top = Tag(fptPri);
            if (modZTQ::Val(fptPri->Text()) >= modZTQ::Val(top))
                fptPri->SetText(top);
            lblPriDesc->SetText(priorityDescription(fptPri->Text()));
        }
        // The floor is tested last and so wins over the upper limit: stepping down from 0 writes
        // -1, which ends as 0.
        if (modZTQ::Val(fptPri->Text()) <= 0)
            fptPri->SetText(QStringLiteral("0"));
        bFormDirty = true;
    });

    // Fields without change handling of their own: typing in them is an
    // edit of the request, a fill or the load is not.
    for (fpField* f : std::initializer_list<fpField*>{fptPhone, fptOption1, fptOption2, fpddCurMeter, fpdsDownTime})
        connect(f->edit(), &QLineEdit::textEdited, this, [this]() { bFormDirty = true; });
}

// Copies the equipment's record into the header under two rules: division and department are
// filled only when empty, while building, floor and room are always replaced. Run after Enter in
// the equipment field and after a choice from its lookup.
void frmDocument::FillFromEquipment()
{
    clsDBINST q;
    q.sSql(RequestSql::EquipmentQuery(fptEq->Text()));
    // With no record for the code, only the description is cleared. Location, division and
    // department keep what they held.
    if (!goDB().SnapshotOK(q.inst)) {
        fptEqDesc->SetText(QString());
        return;
    }
    auto field = [&](const QString& name) { return goDB().GetField(name, q.inst); };
    // With eq_std PUMP and a use field holding Boiler the text is "(PUMP ) Boiler". If
    // gsEqUseField is not set, trimming removes the trailing blank and leaves "(PUMP )".
    QString desc = QStringLiteral("(") + field(QStringLiteral("eq_std")) + QStringLiteral(" ) ");
    if (!gsEqUseField.isEmpty())
        desc += field(gsEqUseField);
    fptEqDesc->SetText(desc.trimmed());
    if (fptDivision->Text().isEmpty())
        fptDivision->SetText(field(QStringLiteral("dv_id")));
    if (fptDepartment->Text().isEmpty())
        fptDepartment->SetText(field(QStringLiteral("dp_id")));
    // These three are replaced together, blanks included, so the location is never a mix of the
    // old place and the equipment's.
    fptBldg->SetText(field(QStringLiteral("bl_id")));
    fptFloor->SetText(field(QStringLiteral("fl_id")));
    fptRoom->SetText(field(QStringLiteral("rm_id")));
    // Must follow the building's fill, since it reads the field just written. A site already
    // entered is replaced, so that it matches the equipment's building.
    FillSiteFromBuilding(fptBldg->Text());
}

// Overwrites the site with that of the building's record; callers that want to keep an existing
// site test for it first. If the building has no record, the site stays as it is.
void frmDocument::FillSiteFromBuilding(const QString& sBuilding)
{
    clsDBINST q;
    q.sSql(RequestSql::BuildingSiteQuery(sBuilding));
    if (goDB().SnapshotOK(q.inst))
        fptSite->SetText(goDB().GetField(QStringLiteral("site_id"), q.inst));
}

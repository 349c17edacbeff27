// The criteria fields of the search window: their lookup buttons, the checks
// of a typed code on Enter and on leaving a field, and the fields with rules
// of their own (location chain, numbers, status, priority). One table says
// what each field does.
#include "search/frmSearch.h"

#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQSql.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "platform/ui.h"
#include "search/WorkViewStrings.h"
#include "widgets/InputFields.h"

#include <QRadioButton>

#include <limits>

namespace {

// What a field's lookup adds to the plain list of its table, or the shared
// list it takes (Site to ProblemType).
enum class Extra { None, Employee, MaintDept, Status, Site, Building, Floor, Room, Equipment, ProblemType };

struct CriteriaRule {
    fpText* frmSearch::*field;
    // The lookup: dialog title (nullptr: the field has none, or it takes a
    // shared list), table, key and columns.
    const char* title;
    const char* table;
    const char* key;
    const char* desc;
    const char* desc2;
    Extra extra;
    // The check on Enter and on leaving: table, key column and type code
    // (table nullptr: no check).
    bool onEnter;
    const char* checkTable;
    const char* checkKey;
    const char* checkType;
};

const CriteriaRule kRules[] = {
    {&frmSearch::fptWR, "Select Request", "WR", "wr_id", "wr_id;Work Request Code", "description;Work Request Description",
     Extra::None, true, "wr", "wr_id", "L"},
    {&frmSearch::fptWO, "Select Work Order", "WO", "wo_id", "wo_id;Work Order Code", "description;Work Order Description",
     Extra::None, true, "wo", "wo_id", "L"},
    {&frmSearch::fptSite, nullptr, nullptr, nullptr, nullptr, nullptr, Extra::Site, true, "site", "site_id", ""},
    {&frmSearch::fptBldg, nullptr, nullptr, nullptr, nullptr, nullptr, Extra::Building, true, "bl", "bl_id", ""},
    {&frmSearch::fptFloor, nullptr, nullptr, nullptr, nullptr, nullptr, Extra::Floor, true, "fl", "fl_id", ""},
    {&frmSearch::fptRoom, nullptr, nullptr, nullptr, nullptr, nullptr, Extra::Room, true, "rm", "rm_id", ""},
    {&frmSearch::fptReq, "Select Employee", "EM", "em_id", "em_id;Employee Name", "em_std;Employee Standard",
     Extra::Employee, true, "em", "em_id", ""},
    {&frmSearch::fptEq, nullptr, nullptr, nullptr, nullptr, nullptr, Extra::Equipment, true, "eq", "eq_id", ""},
    {&frmSearch::fptPhone, nullptr, nullptr, nullptr, nullptr, nullptr, Extra::None, false, nullptr, nullptr, nullptr},
    {&frmSearch::fptProbType, nullptr, nullptr, nullptr, nullptr, nullptr, Extra::ProblemType, true, "probtype",
     "prob_type", ""},
    {&frmSearch::fptStatus, "Status", "tvn_status", "status_id", "status_id;Status Code", "description;Description",
     Extra::Status, false, nullptr, nullptr, nullptr},
    {&frmSearch::fptTrade, "Primary Trade", "tr", "tr_id", "tr_id;Trade", "description;Description", Extra::None,
     false, "tr", "tr_id", ""},
    {&frmSearch::fptVendor, "Vendor", "vn", "vn_id", "vn_id;Vendor", "company;Company", Extra::None, false, "vn",
     "vn_id", ""},
    {&frmSearch::fptPO, nullptr, nullptr, nullptr, nullptr, nullptr, Extra::None, false, nullptr, nullptr, nullptr},
    {&frmSearch::fptProject, "Select Project Code", "PROJECT", "project_id", "project_id;Project Code",
     "description;Project Description", Extra::None, false, "project", "project_id", ""},
    {&frmSearch::fptPMP, "Select PM Code", "PMP", "pmp_id", "pmp_id;PM Code", "description;Description",
     Extra::None, false, "pmp", "pmp_id", ""},
    {&frmSearch::fptDiv, "Division", "dv", "dv_id", "dv_id;Division", "name;Name", Extra::None, false, "dv", "dv_id",
     ""},
    {&frmSearch::fptDept, "Department", "dp", "dp_id", "dp_id;Department", "dv_id;Division", Extra::None, false, "dp",
     "dp_id", ""},
    {&frmSearch::fptAcct, "Accounts", "ac", "ac_id", "ac_id;Account", "description;Description", Extra::None, false,
     "ac", "ac_id", ""},
    {&frmSearch::fptPri, nullptr, nullptr, nullptr, nullptr, nullptr, Extra::None, false, nullptr, nullptr, nullptr},
    {&frmSearch::fptCF, "Select CraftsPerson", "CF", "cf_id", "cf_id;CraftsPerson Code", "name;CraftsPerson Name",
     Extra::None, true, "cf", "cf_id", ""},
    {&frmSearch::fptMD, "Select Maintenance Department", "TVN_MAINTDEPT", "tvn_eq_maintdept",
     "tvn_eq_maintdept;Maintenance Department", "Description;Description", Extra::MaintDept, true, "tvn_maintdept",
     "tvn_eq_maintdept", ""},
};

QString text(const char* s) { return s ? QString::fromLatin1(s) : QString(); }

bool sharedList(Extra extra)
{
    return extra >= Extra::Site;
}

// A typed number of the request and order fields: its digits, or nothing.
// Anything but a whole number (blanks around it allowed) is blanked, so no
// other text reaches a query; so is a number above the largest id.
QString numberFieldText(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QString();
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    if (WorkViewStrings::LeadingNumber(t) > double(std::numeric_limits<qint32>::max()))
        return QString();
    return t;
}

CodeLookup criteriaLookup(frmSearch& w, const CriteriaRule& rule);
void criteriaChoice(frmSearch& w, const CriteriaRule& rule, const frmLookup& dlg);
void criteriaCheck(frmSearch& w, const CriteriaRule& rule, bool leaving);
void priorityStep(frmSearch& w, int button);

} // namespace

void frmSearch::ConnectCriteriaFields()
{
    auto* editors = new CodeFieldEditors(bInLookup, this);
    for (const CriteriaRule& rule : kRules) {
        const CriteriaRule* s = &rule;
        CodeFieldDef d;
        d.field = this->*rule.field;
        d.marksDirty = false;
        if (rule.title || sharedList(rule.extra)) {
            d.lookup = [this, s](CodeLookup& l) { l = criteriaLookup(*this, *s); };
            d.writeBack = [this, s](const frmLookup& dlg) { criteriaChoice(*this, *s, dlg); };
            d.always = [this, s]() {
                // The status field shows the description of the code in force, chosen or kept.
                if (s->extra == Extra::Status)
                    fptStatus->SetText(goStatusLookup ? goStatusLookup->FindDescription(sStatusCode) : QString());
                if (s->extra == Extra::MaintDept)
                    platform::yield();
            };
        }
        if (rule.onEnter)
            d.onEnter = [this, s]() { criteriaCheck(*this, *s, false); };
        // The check itself knows what it does while a lookup is up.
        if (rule.checkTable || rule.extra == Extra::Status) {
            d.onLeave = [this, s]() { criteriaCheck(*this, *s, true); };
            d.leaveDuringLookup = true;
        }
        editors->Add(d);
    }
    fptWR->SetDigitsOnly(true);
    fptWO->SetDigitsOnly(true);
    // A number put into either field switches the search to its kind (an
    // option button already down does not run the switch again); blanking a
    // field, as clearing the criteria does, leaves the mode alone.
    connect(fptWR, &fpField::Change, this, [this]() {
        if (!fptWR->Text().isEmpty() && !optSelect[0]->isChecked())
            SelectWRMode();
    });
    connect(fptWO, &fpField::Change, this, [this]() {
        if (!fptWO->Text().isEmpty() && !optSelect[1]->isChecked())
            SelectWOMode();
    });
    connect(fptPri, &fpField::ButtonHit, this, [this](int button) { priorityStep(*this, button); });
}

namespace {

CodeLookup criteriaLookup(frmSearch& w, const CriteriaRule& rule)
{
    switch (rule.extra) {
    case Extra::Site:
        return CodeLookup::Sites();
    case Extra::Building:
        return CodeLookup::Buildings(w.fptSite->Text());
    case Extra::Floor:
        return CodeLookup::Floors(w.fptBldg->Text());
    case Extra::Room:
        return CodeLookup::Rooms(w.fptBldg->Text(), w.fptFloor->Text());
    case Extra::Equipment:
        return CodeLookup::Equipment();
    case Extra::ProblemType:
        return CodeLookup::ProblemTypes();
    default:
        break;
    }
    CodeLookup l;
    l.title = text(rule.title);
    l.table = text(rule.table);
    l.key = text(rule.key);
    l.desc = text(rule.desc);
    l.desc2 = text(rule.desc2);
    if (rule.extra == Extra::Employee) {
        l.allowNew = [] { return true; };
        l.contactsFirst = true;
    }
    if (rule.extra == Extra::MaintDept) {
        l.allowNew = [] { return true; };
        l.second = true;
    }
    return l;
}

void criteriaChoice(frmSearch& w, const CriteriaRule& rule, const frmLookup& dlg)
{
    if (rule.extra == Extra::MaintDept)
        platform::yield();
    switch (rule.extra) {
    case Extra::Floor:
        CodeFieldEditors::FloorChoice(w.fptFloor, w.fptBldg)(dlg);
        break;
    case Extra::Room:
        CodeFieldEditors::RoomChoice(w.fptRoom, w.fptFloor, w.fptBldg)(dlg);
        break;
    case Extra::Status:
        w.sStatusCode = dlg.sReturn;
        break;
    default:
        (w.*rule.field)->SetText(dlg.sReturn);
        break;
    }
}

void criteriaCheck(frmSearch& w, const CriteriaRule& rule, bool leaving)
{
    fpText* field = w.*rule.field;
    if (rule.extra == Extra::Status) {
        // Typed text never changes the code; an emptied field drops it.
        if (leaving && field->Text().isEmpty())
            w.sStatusCode.clear();
        return;
    }
    if (field == w.fptRoom && leaving)
        field->SetText(field->Text().toUpper());
    if (field == w.fptWR || field == w.fptWO) {
        const QString number = numberFieldText(field->Text());
        if (number != field->Text().trimmed() || number.isEmpty())
            field->SetText(number);
    }
    if (leaving && w.bInLookup)
        return;
    platform::WaitCursor wait;
    QString code = field->Text();
    modTavrin::ValidateCodeField(code, text(rule.checkTable), text(rule.checkKey), text(rule.checkType));
    if (code != field->Text())
        field->SetText(code);
    if (field == w.fptRoom && leaving) {
        QString bl;
        QString fl;
        if (!code.isEmpty())
            modTavrin::GetRoomLocation(code, bl, fl);
        if (!bl.isEmpty())
            w.fptBldg->SetText(bl);
        if (!fl.isEmpty())
            w.fptFloor->SetText(fl);
    }
}

void priorityStep(frmSearch& w, int button)
{
    const QString t = w.fptPri->Text().trimmed();
    if (t.isEmpty())
        return;
    // A text without a number to step from is left alone.
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        return;
    double next = value;
    if (button == fpField::kButtonUp)
        next += 1;
    else if (button == fpField::kButtonDown)
        next -= 1;
    else
        return;
    next = qBound(0.0, next, 99.0);
    w.fptPri->SetText(QString::number(qint32(next)));
}

} // namespace

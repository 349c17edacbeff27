// The code fields of the conditions page: the condition's code with the
// lookup of the selected condition, and the four location codes.
#include "mail/frmWizRouter.h"

#include "core/modTavrin.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQSql.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "widgets/InputFields.h"

namespace {

// The lookup and the check of each field condition, by its caption.
struct ConditionTable {
    const char* caption;
    // The list: one that windows share, or a two-column list of its own.
    CodeLookup (*shared)();
    const char* title;
    const char* table;
    const char* key;
    const char* desc;
    const char* desc2;
    const char* checked;   // the table the typed code is checked against
};
// The employees' list is the shared one: New on, without the second
// column, ARCHIBUS contacts first.
const ConditionTable kConditionTables[] = {
    {"Problem Type", &CodeLookup::ProblemTypes, nullptr, nullptr, "prob_type", nullptr, nullptr, "probtype"},
    {"Urgency", nullptr, "Urgency", "tvn_urgency", "urgency_id", "urgency_id;Urgency ID", "description;Description",
     "tvn_urgency"},
    {"Equipment Code", &CodeLookup::Equipment, nullptr, nullptr, "eq_id", nullptr, nullptr, "eq"},
    {"Specific Department", nullptr, "Department", "dp", "dp_id", "dp_id;Department", "dv_id;Division", "dp"},
    {"Specific Requestor", &CodeLookup::Employees, nullptr, nullptr, "em_id", nullptr, nullptr, "em"},
};

const ConditionTable* conditionTable(const QString& caption)
{
    for (const ConditionTable& t : kConditionTables)
        if (caption == QLatin1String(t.caption))
            return &t;
    return nullptr;
}

QString s(const char* text) { return QString::fromLatin1(text); }

} // namespace

void frmWizRouter::buildCodeFields()
{
    m_codeFields = new CodeFieldEditors(this);

    CodeFieldDef req;
    req.field = fptReq;
    req.marksDirty = false;
    req.onEnter = [this]() { ValidateCondition(); };
    req.onLeave = [this]() { ValidateCondition(); };
    m_codeFields->Add(req);
    // The lookup depends on the condition selected at the time of the click.
    connect(fptReq, &fpField::LookupClick, this, &frmWizRouter::fptReq_LookupClick);

    struct Location {
        fpText* field;
        QString* value;
        const char* table;
        const char* key;
    };
    const Location locations[] = {{fptSite, &sSiteCode, "site", "site_id"},
                                  {fptBldg, &sBuildingCode, "bl", "bl_id"},
                                  {fptFloor, &sFloorCode, "fl", "fl_id"},
                                  {fptRoom, &sRoomCode, "rm", "rm_id"}};
    for (const Location& loc : locations) {
        CodeFieldDef def;
        def.field = loc.field;
        def.marksDirty = false;
        fpText* field = loc.field;
        QString* value = loc.value;
        auto check = [field, value, validate = CodeFieldEditors::Validator(field, loc.table, loc.key)]() {
            validate();
            *value = field->Text();
        };
        def.onEnter = check;
        def.onLeave = check;
        def.afterDialog = [this]() { Form_Activate(); };
        if (field == fptSite) {
            def.lookup = [](CodeLookup& l) { l = CodeLookup::Sites(); };
            def.writeBack = [this](const frmLookup& d) { sSiteCode = d.sReturn; };
            def.always = [this]() { fptSite->SetText(sSiteCode); };
        } else if (field == fptBldg) {
            def.lookup = [this](CodeLookup& l) { l = CodeLookup::Buildings(fptSite->Text()); };
            def.writeBack = [this](const frmLookup& d) { sBuildingCode = d.sReturn; };
            def.always = [this]() { fptBldg->SetText(sBuildingCode); };
        } else if (field == fptFloor) {
            def.lookup = [this](CodeLookup& l) { l = CodeLookup::Floors(fptBldg->Text()); };
            def.writeBack = [this](const frmLookup& d) {
                sFloorCode = d.sReturn_fl;
                sBuildingCode = d.sReturn_bl;
            };
            def.always = [this]() {
                fptFloor->SetText(sFloorCode);
                fptBldg->SetText(sBuildingCode);
            };
        } else {
            def.lookup = [this](CodeLookup& l) { l = CodeLookup::Rooms(fptBldg->Text(), fptFloor->Text()); };
            def.writeBack = [this](const frmLookup& d) {
                sRoomCode = d.sReturn_rm;
                sFloorCode = d.sReturn_fl;
                sBuildingCode = d.sReturn_bl;
            };
            def.always = [this]() {
                fptRoom->SetText(sRoomCode);
                fptFloor->SetText(sFloorCode);
                fptBldg->SetText(sBuildingCode);
            };
            // Upper case first, also while a lookup is up; after the check the
            // room's building and floor follow it.
            def.beforeLeave = [this]() { fptRoom->SetText(fptRoom->Text().toUpper()); };
            def.onLeave = [this, check]() {
                check();
                fptRoom_LostFocus();
            };
        }
        m_codeFields->Add(def);
    }
}

void frmWizRouter::fptRoom_LostFocus()
{
    QString bl, fl;
    modTavrin::GetRoomLocation(fptRoom->Text(), bl, fl);
    if (!bl.isEmpty()) {
        fptBldg->SetText(bl);
        sBuildingCode = bl;
    }
    if (!fl.isEmpty()) {
        fptFloor->SetText(fl);
        sFloorCode = fl;
    }
}

void frmWizRouter::fptReq_LookupClick()
{
    const QString caption = SelectedConditionCaption();
    const ConditionTable* t = conditionTable(caption);
    QString* value = conditionValue(caption);
    if (!t || !value)
        return;   // no field condition: no list to choose from
    fptReq->SetText(QString());
    CodeFieldDef def;
    def.field = fptReq;
    def.marksDirty = false;
    def.lookup = [t](CodeLookup& l) {
        l = t->shared ? t->shared() : CodeLookup::TwoColumns(t->title, t->table, t->key, t->desc, t->desc2);
    };
    def.writeBack = [this, value](const frmLookup& d) {
        fptReq->SetText(d.sReturn);
        *value = d.sReturn;
    };
    // A cancelled list leaves the rule value, except Urgency's, which always
    // takes the field (emptied before the list).
    if (value == &sUrgency)
        def.always = [this]() { sUrgency = fptReq->Text(); };
    def.afterDialog = [this]() { Form_Activate(); };
    m_codeFields->RunLookup(def);
}

void frmWizRouter::ValidateCondition()
{
    const QString caption = SelectedConditionCaption();
    const ConditionTable* t = conditionTable(caption);
    QString* value = conditionValue(caption);
    if (!t || !value)
        return;
    CodeFieldEditors::ValidateField(fptReq, s(t->checked), s(t->key));
    *value = fptReq->Text();
}

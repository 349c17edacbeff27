/*
 * Runs the lookup, Enter and leave behaviour of code fields from the definitions a window hands to
 * Add, which wires each field's signals to lambdas holding their own copy of the definition. A
 * lookup press goes to RunLookup, which has the definition fill a CodeLookup, copies that onto a
 * new frmLookup and carries the choice back to the fields. The lookup flag and dirty flag are
 * references, to the window's variables or to the object's own. The CodeLookup builders describe
 * the shared lists, and LocationCheck queries whether a typed floor or room exists.
 */
#include "dialogs/CodeFields.h"

#include "core/ResourceKinds.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQSql.h"
#include "dialogs/frmLookup.h"
#include "widgets/InputFields.h"

#include <memory>

namespace {

// One function shared by the editors of all windows. As a local static it is built on first use,
// and it starts empty, which RunLookup takes to mean exec().
CodeFieldEditors::LookupShow& lookupShow()
{
    static CodeFieldEditors::LookupShow show;
    return show;
}

// Clears the lookup flag when the lookup ends, however it ends.
struct LookupFlag {
    bool& flag;
    explicit LookupFlag(bool& f) : flag(f) { flag = true; }
    ~LookupFlag() { flag = false; }
};

} // namespace

// Both flags are references, so the window's variables must outlive this object. The window is the
// QObject parent as well as the parent of the dialogs.
CodeFieldEditors::CodeFieldEditors(bool& bInLookup, bool& bFormDirty, QWidget* window)
    : QObject(window), m_inLookup(bInLookup), m_dirty(bFormDirty), m_parent(window)
{
}

// m_dirty is bound to the member m_ownDirty here, so Changed() and rule 1 work alike whoever owns
// the flag.
CodeFieldEditors::CodeFieldEditors(bool& bInLookup, QWidget* window)
    : QObject(window), m_inLookup(bInLookup), m_dirty(m_ownDirty), m_parent(window)
{
}

CodeFieldEditors::CodeFieldEditors(QWidget* window)
    : QObject(window), m_inLookup(m_ownInLookup), m_dirty(m_ownDirty), m_parent(window)
{
}

void CodeFieldEditors::SetLookupShow(LookupShow show)
{
    lookupShow() = std::move(show);
}

void CodeFieldEditors::ValidateField(fpText* field, const QString& sTable, const QString& sKey,
                                       const QString& sType)
{
    // A local copy that ValidateCodeField may empty in place. The field is written only when that
    // happened, so an accepted code is not set again.
    QString text = field->Text();
    if (text.isEmpty())
        return;
    modTavrin::ValidateCodeField(text, sTable, sKey, sType);
    if (text.isEmpty())
        field->SetText(QString());
}

std::function<void()> CodeFieldEditors::Validator(fpText* field, const char* table, const char* key,
                                                  const char* type)
{
    // The pointers are captured as they are and converted at each run, so the strings must outlive
    // the action, as literals do, and so must the field.
    return [field, table, key, type]() {
        ValidateField(field, QString::fromUtf8(table), QString::fromUtf8(key), QString::fromUtf8(type));
    };
}

std::function<void(const frmLookup&)> CodeFieldEditors::FloorChoice(fpText* floor, fpText* building)
{
    // The building is written along with the floor, since a floor is looked up by both
    // (FloorQuery): a new floor beside the old building would name another row or none.
    return [floor, building](const frmLookup& dlg) {
        floor->SetText(dlg.sReturn_fl);
        building->SetText(dlg.sReturn_bl);
    };
}

std::function<void(const frmLookup&)> CodeFieldEditors::RoomChoice(fpText* room, fpText* floor, fpText* building)
{
    return [room, floor, building](const frmLookup& dlg) {
        room->SetText(dlg.sReturn_rm);
        floor->SetText(dlg.sReturn_fl);
        building->SetText(dlg.sReturn_bl);
    };
}

void CodeFieldEditors::Add(const CodeFieldDef& def)
{
    // Kept for RunLookup(const fpField*), which finds a definition by its field; the connections
    // below use their own copies.
    m_defs.append(def);
    fpField* f = def.field;
    if (def.marksDirty)
        connect(f, &fpField::Change, this, [this]() { m_dirty = true; });
    if (def.lookup)
        connect(f, &fpField::LookupClick, this, [this, def]() { RunLookup(def); });
    if (def.onEnter) {
        // The character arrives by reference: setting it to 0 consumes Enter, and this is done
        // before the action runs. Any other character passes unchanged.
        connect(f, &fpField::KeyPress, this, [def](int& charCode) {
            if (charCode != 13)
                return;
            charCode = 0;
            def.onEnter();
        });
    }
    if (def.onLeave || def.beforeLeave) {
        // With the flag up and leaveDuringLookup false, beforeLeave still runs and onLeave does
        // not. This keeps a half-typed code from being validated merely because the lookup dialog
        // took the focus.
        connect(f, &fpField::LostFocus, this, [this, def]() {
            if (def.beforeLeave)
                def.beforeLeave();
            if (def.onLeave && (!m_inLookup || def.leaveDuringLookup))
                def.onLeave();
        });
    }
}

void CodeFieldEditors::RunLookup(const CodeFieldDef& def)
{
    {
        // Declared before the dialog, so it is destroyed after it: the flag is still up while the
        // dialog is torn down. The inner block ends both before afterDialog runs.
        LookupFlag flag(m_inLookup);
        CodeLookup l;
        def.lookup(l);
        // A fresh dialog each time: nothing of an earlier lookup carries over.
        auto dlg = std::make_unique<frmLookup>(m_parent);
        l.ApplyTo(*dlg);
        // Chosen or not, the field has the focus back: Tab goes on from it.
        dlg->SetReturnFocus(def.field);
        if (lookupShow())
            lookupShow()(*dlg);
        else
            dlg->exec();
        if (!dlg->bCancel) {
            // A writeBack replaces the default entirely. Without one, a field that is not an
            // fpText receives nothing, though afterChoice still runs.
            if (def.writeBack)
                def.writeBack(*dlg);
            else if (auto* text = qobject_cast<fpText*>(def.field))
                text->SetText(dlg->sReturn);
            if (def.afterChoice)
                def.afterChoice();
        }
        if (def.always)
            def.always();
    }
    if (def.afterDialog)
        def.afterDialog();
}

bool CodeFieldEditors::RunLookup(const fpField* field)
{
    for (const CodeFieldDef& def : std::as_const(m_defs)) {
        // The first definition with a lookup wins if a field was added twice; one without a lookup
        // is passed over.
        if (def.field == field && def.lookup) {
            // A copy: the steps may add fields.
            const CodeFieldDef d = def;
            RunLookup(d);
            return true;
        }
    }
    return false;
}

void CodeLookup::ApplyTo(frmLookup& dlg) const
{
    dlg.setWindowTitle(title);
    dlg.sMode = mode;
    dlg.sTable = table;
    dlg.sKey = key;
    dlg.sDesc = desc;
    dlg.sDesc2 = desc2;
    dlg.bFMContactsFirst = contactsFirst;
    // A null allowNew counts as no. The second option needs New as well: Employees() has New on
    // and second false, so bEnabledNew is true and bEnable2nd false.
    dlg.bEnabledNew = allowNew && allowNew();
    dlg.bEnable2nd = dlg.bEnabledNew && second;
    // A function that is not set leaves the dialog's own value untouched.
    if (whereExt)
        dlg.sWhereExt = whereExt();
    if (building)
        dlg.sBl = building();
    if (floor)
        dlg.sFl = floor();
}

CodeLookup CodeLookup::TwoColumns(const char* title, const char* table, const char* key, const char* desc,
                                  const char* desc2)
{
    // The mode keeps its default "2". Both descriptions have the form column;heading, as in
    // "name;Site Name".
    CodeLookup l;
    l.title = QString::fromUtf8(title);
    l.table = QString::fromUtf8(table);
    l.key = QString::fromUtf8(key);
    l.desc = QString::fromUtf8(desc);
    l.desc2 = QString::fromUtf8(desc2);
    return l;
}

CodeLookup CodeLookup::Employees()
{
    CodeLookup l = TwoColumns("Select Employee", "EM", "em_id", "em_id;Employee Name", "em_std;Employee Standard");
    l.allowNew = [] { return true; };
    l.contactsFirst = true;
    return l;
}

CodeLookup CodeLookup::Craftspersons()
{
    return TwoColumns("Select CraftsPerson", "CF", "cf_id", "cf_id;CraftsPerson Code", "name;CraftsPerson Name");
}

CodeLookup CodeLookup::Priorities()
{
    return TwoColumns("Select Priority Code", "TVN_PRIORITY", "priority_id", "priority_id;Priority Code",
                      "description;Description");
}

CodeLookup CodeLookup::Sites()
{
    return TwoColumns("Select Site", "SITE", "site_id", "site_id;Site Code", "name;Site Name");
}

CodeLookup CodeLookup::Buildings(const QString& site)
{
    CodeLookup l = TwoColumns("Select Building", "BL", "bl_id", "bl_id;Building Code", "name;Building Name");
    if (!site.isEmpty()) {
        // The condition is built now and captured by value, so later changes to the site do not
        // reach this list.
        const QString condition = LocationCheck::BuildingsOfSite(site);
        l.whereExt = [condition]() { return condition; };
    }
    return l;
}

CodeLookup CodeLookup::Floors(const QString& building)
{
    CodeLookup l;
    l.title = QStringLiteral("Select Floor");
    l.mode = QStringLiteral("F");
    // Holds the building as it was when the list was made. A lookup callback that calls Floors()
    // sees the current one, since RunLookup invokes it at each press.
    l.building = [building]() { return building; };
    return l;
}

CodeLookup CodeLookup::Rooms(const QString& building, const QString& floor)
{
    CodeLookup l;
    l.title = QStringLiteral("Select Room");
    l.mode = QStringLiteral("R");
    l.building = [building]() { return building; };
    l.floor = [floor]() { return floor; };
    return l;
}

CodeLookup CodeLookup::Equipment()
{
    CodeLookup l = TwoColumns("Select Equipment", "EQ", "eq_id", "eq_id;Equipment ID", "eq_std;Equipment Standard");
    // Read when ApplyTo asks, not when the list is built, so a changed filter takes effect at the
    // next lookup.
    l.whereExt = []() { return gsEqDeptFilter; };
    return l;
}

CodeLookup CodeLookup::ProblemTypes()
{
    return TwoColumns("Problem Type", "probtype", "prob_type", "prob_type;Problem Type", "description;Description");
}

CodeLookup CodeLookup::ResourceCodes(const ResourceKinds::Kind& kind)
{
    CodeLookup l;
    if (kind.codeTable.isEmpty())
        return l;
    l.title = kind.lookupTitle;
    l.table = kind.codeTable;
    l.key = kind.codeColumn;
    // Joined into the same column;heading form that TwoColumns takes.
    l.desc = kind.codeColumn + QLatin1Char(';') + kind.codeHeading;
    l.desc2 = kind.descColumn + QLatin1Char(';') + kind.descHeading;
    return l;
}

namespace LocationCheck {

QString FloorQuery(const QString& building, const QString& floor)
{
    return QStringLiteral("select * from FL where bl_id = ") + modZTQ::SqlText(building) +
           QStringLiteral(" and fl_id = ") + modZTQ::SqlText(floor);
}

QString RoomQuery(const QString& building, const QString& floor, const QString& room)
{
    return QStringLiteral("select * from RM where bl_id = ") + modZTQ::SqlText(building) +
           QStringLiteral(" and fl_id = ") + modZTQ::SqlText(floor) + QStringLiteral(" and rm_id = ") +
           modZTQ::SqlText(room);
}

QString BuildingsOfSite(const QString& site)
{
    // A bare condition without "where", for use as a lookup's whereExt.
    return QStringLiteral(" site_id = ") + modZTQ::SqlText(site);
}

Fault Check(const QString& building, const QString& floor, const QString& room)
{
    auto exists = [](const QString& sql) {
        clsDBINST q;
        q.sSql(sql);
        return goDB().SnapshotOK(q.inst);
    };
    // A room typed with only a building, or only a floor, is therefore not checked either.
    if (building.isEmpty() || floor.isEmpty())
        return Fault::None;
    // The floor goes first, so a missing floor is reported as Floor and the room is not queried.
    if (!exists(FloorQuery(building, floor)))
        return Fault::Floor;
    if (!room.isEmpty() && !exists(RoomQuery(building, floor, room)))
        return Fault::Room;
    return Fault::None;
}

} // namespace LocationCheck

#include "dialogs/CodeFields.h"

#include "core/modTavrinRecords.h"
#include "dialogs/frmLookup.h"
#include "widgets/InputFields.h"

#include <memory>

namespace {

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

CodeFieldEditors::CodeFieldEditors(bool& bInLookup, bool& bFormDirty, QWidget* window)
    : QObject(window), m_inLookup(bInLookup), m_dirty(bFormDirty), m_parent(window)
{
}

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
    return [field, table, key, type]() {
        ValidateField(field, QString::fromUtf8(table), QString::fromUtf8(key), QString::fromUtf8(type));
    };
}

void CodeFieldEditors::Add(const CodeFieldDef& def)
{
    m_defs.append(def);
    fpField* f = def.field;
    if (def.marksDirty)
        connect(f, &fpField::Change, this, [this]() { m_dirty = true; });
    if (def.lookup)
        connect(f, &fpField::LookupClick, this, [this, def]() { RunLookup(def); });
    if (def.onEnter) {
        connect(f, &fpField::KeyPress, this, [def](int& charCode) {
            if (charCode != 13)
                return;
            charCode = 0;
            def.onEnter();
        });
    }
    if (def.onLeave || def.beforeLeave) {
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
    dlg.bEnabledNew = allowNew && allowNew();
    dlg.bEnable2nd = dlg.bEnabledNew && second;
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

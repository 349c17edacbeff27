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
        dlg->setWindowTitle(l.title);
        dlg->sMode = l.mode;
        dlg->sTable = l.table;
        dlg->sKey = l.key;
        dlg->sDesc = l.desc;
        dlg->sDesc2 = l.desc2;
        dlg->bFMContactsFirst = l.contactsFirst;
        dlg->bEnabledNew = l.allowNew && l.allowNew();
        dlg->bEnable2nd = dlg->bEnabledNew && l.second;
        if (l.whereExt)
            dlg->sWhereExt = l.whereExt();
        if (l.building)
            dlg->sBl = l.building();
        if (l.floor)
            dlg->sFl = l.floor();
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

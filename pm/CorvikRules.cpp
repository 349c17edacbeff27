/*
 * Answers the window's questions about kinds, flags and positions with plain functions that keep
 * no state, so the arguments alone decide the result. Kinds are compared as exact strings against
 * CorvikKind. In the menu, paste and tree icon rules, a combination that no branch names falls
 * through to a neutral answer: `known` left false, None, or an empty icon name. ListKey and
 * RowOfListKey are a pair and must agree on the prefix length.
 */
#include "pm/CorvikRules.h"

#include "pm/CorvikNodes.h"
#include "widgets/SplitterClamp.h"

namespace CorvikRules {

int ClampSplitter(int x, int windowWidth)
{
    return widgets::ClampSplitter(x, windowWidth, 1500, 1500);
}

int DragBarPosition(int x, int windowWidth)
{
    return widgets::ClampSplitter(x, windowWidth, 500, 500);
}

MenuState MenuStateFor(const QString& kind, QChar source, qint32 clipboardRow)
{
    MenuState s;
    // An empty clipboard (row 0) leaves Paste untouched rather than switching it off; the tree's
    // procedure root overrides this below.
    s.pasteTouched = clipboardRow > 0;
    s.pasteOn = clipboardRow > 0;
    auto set = [&s](bool nw, bool step, bool edit, bool del, bool res) {
        s.known = true;
        s.newOn = nw;
        s.newStepShown = step;
        s.editOn = edit;
        s.deleteOn = del;
        s.resourcesOn = res;
    };
    const bool tree = source == QLatin1Char('T');
    if (kind == CorvikKind::PM)
        set(true, true, true, true, false);
    else if (kind == CorvikKind::EPM)
        set(true, false, true, true, false);
    else if (kind == CorvikKind::Step)
        set(true, true, true, true, true);
    else if (kind == CorvikKind::TopPM && tree) {
        set(true, false, false, false, false);
        // The clipboard may hold a row here, so Paste is switched off explicitly, and
        // `pasteTouched` is set so that the off state is applied even when the clipboard is empty.
        s.copyOn = s.cutOn = s.pasteOn = false;
        s.pasteTouched = true;
    } else if (kind == CorvikKind::TopPM)
        set(true, false, true, true, false);
    else if (kind == CorvikKind::EQ)
        set(true, false, false, false, false);
    else if (kind == CorvikKind::TopEQ && tree) {
        set(false, false, false, false, false);
        s.cutOn = false;
    } else if (kind == CorvikKind::TopEQ) {
        set(true, false, true, true, false);
        s.cutOn = false;
    }
    return s;
}

PasteAction PasteActionFor(const QString& clipboardKind, const QString& clipboardFlag, const QString& currentKind,
                           const QString& currentFlag)
{
    if (IsDeletedFlag(clipboardFlag) || IsDeletedFlag(currentFlag))
        return PasteAction::None;
    if (clipboardKind == CorvikKind::PM && currentKind == CorvikKind::EQ)
        return PasteAction::ScheduleOfCopiedProcedure;
    if (clipboardKind == CorvikKind::Step && currentKind == CorvikKind::PM)
        return PasteAction::CopyOfStep;
    if (clipboardKind == CorvikKind::EQ && currentKind == CorvikKind::PM)
        return PasteAction::ScheduleForCopiedEquipment;
    return PasteAction::None;
}

QString DragIconOverTree(const QString& dragKind, const QString& targetKind)
{
    if (dragKind == CorvikKind::EQ && targetKind == CorvikKind::PM)
        return QStringLiteral("Drag_EQ");
    if (dragKind == CorvikKind::PM && targetKind == CorvikKind::EQ)
        return QStringLiteral("Drag_EQ");
    if (dragKind == CorvikKind::Step && (targetKind == CorvikKind::PM || targetKind == CorvikKind::Step))
        return QStringLiteral("Drag_Step");
    // Reached once no accepted pair matched, so a draggable kind over empty space or an unsuitable
    // node shows the refusal, and any other kind leaves the icon alone.
    if (dragKind == CorvikKind::EQ || dragKind == CorvikKind::PM || dragKind == CorvikKind::Step)
        return QStringLiteral("Drag_No");
    return {};
}

QString DragIconOverList(const QString& dragKind)
{
    return dragKind == CorvikKind::Step ? QStringLiteral("Drag_StepStep") : QStringLiteral("Drag_No");
}

QString ListKey(const QString& kind, qint32 row)
{
    return (kind == CorvikKind::EQ ? QStringLiteral("EQ ") : QStringLiteral("PM ")) + QString::number(row);
}

qint32 RowOfListKey(const QString& key)
{
    bool ok = false;
    // "EQ 12" gives 12; a key with nothing or with non-numeric text after the prefix fails the
    // conversion and gives 0.
    const qint32 row = key.mid(3).toInt(&ok);
    return ok ? row : 0;
}

} // namespace CorvikRules

#pragma once
// The Corvik window's rules that need no window: the splitter's clamps, the
// node commands offered for a kind, the drag icon over a target, the list's
// item keys. The window applies them.

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace CorvikRules {

// The splitter position (twips) the panes are laid out at: at least 1500,
// then at most the window's width less 1500.
int ClampSplitter(int x, int windowWidth);
// Where the bar that follows a splitter drag stands: 500 twips from either edge at most.
int DragBarPosition(int x, int windowWidth);
// The narrowest the window may be made (twips).
inline constexpr int kMinimumWidth = 3000;

// The enabled and visible states of the node commands. `touches*` is false
// where the command keeps the state it had.
struct MenuState {
    bool known = false;          // false: a kind the table does not name; nothing but Copy/Cut/Paste changes
    bool newOn = false;
    bool newStepShown = false;
    bool editOn = false;
    bool deleteOn = false;
    bool resourcesOn = false;
    bool copyOn = true;
    bool cutOn = true;
    bool pasteOn = false;
    bool pasteTouched = false;   // false: Paste keeps its state
};
MenuState MenuStateFor(const QString& kind, QChar source, qint32 clipboardRow);

// What Paste does for the kind and flag of the clipboard's row and the kind
// and flag of the current selection's row. A row of the two that was deleted
// since (flag beginning with "D") makes Paste do nothing.
enum class PasteAction {
    None,
    ScheduleOfCopiedProcedure,   // a procedure onto equipment
    CopyOfStep,                  // a step onto a procedure
    ScheduleForCopiedEquipment,  // equipment onto a procedure
};
PasteAction PasteActionFor(const QString& clipboardKind, const QString& clipboardFlag, const QString& currentKind,
                           const QString& currentFlag);

// The drag icon while a list item of kind `dragKind` is over the tree on a
// node of kind `targetKind` (empty: no node), or over the list; empty when
// the icon stays as it is. "Drag_No" means the target takes nothing.
QString DragIconOverTree(const QString& dragKind, const QString& targetKind);
QString DragIconOverList(const QString& dragKind);

// List item keys: "PM " (procedures, steps) or "EQ " (equipment) and the row.
QString ListKey(const QString& kind, qint32 row);
// The row of a list key: the number after its three-character prefix; 0 when none.
qint32 RowOfListKey(const QString& key);

} // namespace CorvikRules

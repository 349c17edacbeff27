#pragma once
// The decisions of the parts window that do not need the window: which of
// its tools a selection enables, what a tool id runs, and where the panes
// and the splitter may stand.

#include <QString>

namespace StelmarRules {

// The tools EnableCommands sets for the kind of the selected row ("TOPMOSTPT",
// "PT", "WR") and where it was selected ("T" tree, "L" list, "" not yet).
// Copy and Cut are always set; for any other kind `setsRowTools` is false and
// New, Edit and Delete keep their state. Paste and Delete are never enabled.
struct CommandStates {
    bool copy = true;
    bool cut = true;
    bool paste = false;
    bool setsRowTools = false;
    bool rtcNew = false;
    bool rtcEdit = false;
    bool rtcDelete = false;
};
CommandStates EnableCommands(const QString& kind, const QString& source);

// What a tool id runs, tested in the window's order: the "mnuRtc" prefix
// first (the row commands), then the "mnuEdit" prefix (nothing), then the
// single ids. Print, Print Preview and any id not named run nothing.
enum class Action {
    Nothing,
    NewPart,           // mnuRtcNew while the selection is a part or the root
    EditSelected,      // mnuRtcEdit
    HelpContents,
    HelpSearch,
    HelpTopic,         // mnuHelpSTLM: the window's help topic
    PrintSetup,        // an empty procedure
    Exit,
    About,
    KeyUp,             // mnuLeft: Up to the focused control
    KeyDown,           // mnuRight: Down
    ViewLargeIcons,
    ViewSmallIcons,
    ViewList,
    ViewDetails,
    Refresh,
    PartsManual,
    RollUpAll,
};
Action ActionOf(const QString& toolId, const QString& selectedKind);

// The narrowest a pane may be made, and the window (twips).
inline constexpr int kPaneMinimum = 1500;
inline constexpr int kWindowMinimum = 3000;

// The splitter position the panes are laid out at: below 1500 it becomes
// 1500, then above the width less 1500 it becomes the width less 1500.
int PanePosition(int x, int windowWidth);

} // namespace StelmarRules

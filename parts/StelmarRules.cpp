/*
 * Answers the parts window's questions about tools, commands and the splitter from plain values
 * alone. The functions keep no state of their own, so the caller passes in the current selection
 * each time and applies the result itself.
 */
#include "parts/StelmarRules.h"

#include "parts/PartNodes.h"
#include "widgets/SplitterClamp.h"

#include <QHash>

namespace StelmarRules {

CommandStates EnableCommands(const QString& kind, const QString& source)
{
    CommandStates s;
    if (kind == PartNodes::kPart) {
        s.setsRowTools = true;
        s.rtcNew = true;
        s.rtcEdit = true;
    } else if (kind == PartNodes::kRoot) {
        s.setsRowTools = true;
        s.rtcNew = true;
        // A root selected in the tree ("T") gets New without Edit; selected in the list it gets
        // both.
        s.rtcEdit = source != QLatin1String("T");
    } else if (kind == PartNodes::kLine) {
        // The row tools stay false here while setsRowTools is true, so the caller switches them
        // off instead of leaving them as they were.
        s.setsRowTools = true;
    }
    return s;
}

Action ActionOf(const QString& toolId, const QString& selectedKind)
{
    if (toolId.startsWith(QLatin1String("mnuRtc"))) {
        if (toolId == QLatin1String("mnuRtcNew"))
            return selectedKind == PartNodes::kPart || selectedKind == PartNodes::kRoot ? Action::NewPart
                                                                                        : Action::Nothing;
        // Edit is returned whatever the selected kind is, unlike New, which a line row turns into
        // Nothing.
        if (toolId == QLatin1String("mnuRtcEdit"))
            return Action::EditSelected;
        return Action::Nothing;
    }
    if (toolId.startsWith(QLatin1String("mnuEdit")))
        return Action::Nothing;
    // Built once, on the first call. An id beginning with "mnuRtc" or "mnuEdit" would never be
    // found here, because the prefix tests return first.
    static const QHash<QString, Action> single = {
        {QStringLiteral("mnuHelpContents"), Action::HelpContents},
        {QStringLiteral("mnuHelpSearch"), Action::HelpSearch},
        {QStringLiteral("mnuHelpSTLM"), Action::HelpTopic},
        {QStringLiteral("mnuPrintSetup"), Action::PrintSetup},
        {QStringLiteral("mnuExit"), Action::Exit},
        {QStringLiteral("mnuAbout"), Action::About},
        {QStringLiteral("mnuLeft"), Action::KeyUp},
        {QStringLiteral("mnuRight"), Action::KeyDown},
        {QStringLiteral("mnuIconsLarge"), Action::ViewLargeIcons},
        {QStringLiteral("mnuIconsSmall"), Action::ViewSmallIcons},
        {QStringLiteral("mnuIconsList"), Action::ViewList},
        {QStringLiteral("mnuIconsDetails"), Action::ViewDetails},
        {QStringLiteral("mnuRefresh"), Action::Refresh},
        {QStringLiteral("mnuPartsManual"), Action::PartsManual},
        {QStringLiteral("mnuMultRollUp"), Action::RollUpAll},
    };
    return single.value(toolId, Action::Nothing);
}

int PanePosition(int x, int windowWidth)
{
    // Both sides get the same minimum: in a window 6000 wide, 1000 becomes 1500 and 5000 becomes
    // 4500.
    return widgets::ClampSplitter(x, windowWidth, kPaneMinimum, kPaneMinimum);
}

} // namespace StelmarRules

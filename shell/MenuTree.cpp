/*
 * Holds the main window's commands in two static tables and turns them into tools, menus and bars
 * on a ToolBarHost. Rows() defines the tools and their place in the menus, while Bars() refers to
 * those tools by id. Build() walks Rows() twice, first to create the tools and then to fill the
 * menus, and finally walks Bars(). An id must therefore exist in Rows() before a bar can name it,
 * and the same tool may stand in a menu and on a bar.
 */
#include "shell/MenuTree.h"

#include <QMainWindow>
#include <QMenuBar>

namespace MenuTree {

namespace {
using K = ToolBarHost::ToolType;
// One-letter names for the tool kinds, used in the kind column of the table below.
constexpr K M = K::Menu;
constexpr K B = K::Button;
constexpr K S = K::StateButton;
constexpr K X = K::Separator;
} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Rows with the same parent appear in the menu in table order. Apart from the
// separators' "-", each id must be unique, because it is the key by which menus and bars find the
// tool. A missing parent, tooltip or description must be written as "" and not as a null pointer,
// since Build() reads the first character.
const QList<Row>& Rows()
{
    static const QList<Row> rows = {
        // parent, id, caption, kind, tooltip, description
        {"", "mnuFile", "&File", M, "", ""},
        {"mnuFile", "mnuProject", "Project...", M, "", ""},
        {"mnuProject", "mnuProjectOpen", "&Open...", B, "", ""},
        {"mnuProject", "mnuProjectClose", "&Close", B, "", ""},
        {"mnuProject", "mnu_Default", "Default &Project...", M, "", ""},
        {"mnu_Default", "mnuDefaultClear", "Clear", B, "", ""},
        {"mnuFile", "-", "", X, "", ""},
        {"mnuFile", "mnuNew", "&New Work Request/Order", B, "New Work Request/Order", ""},
        {"mnuFile", "mnuWorkViewAdd", "New WorkView...", B, "", ""},
        {"mnuFile", "-", "", X, "", ""},
        {"mnuFile", "mnuSave", "&Save", B, "Save", ""},
        {"mnuFile", "mnuWorkViewSave", "Save Current WorkView", B, "Save Current WorkView", ""},
        {"mnuFile", "-", "", X, "", ""},
        {"mnuFile", "mnuPrintSetup", "Print Set&up...", B, "", ""},
        {"mnuFile", "mnuPrint", "Print...", B, "Print", ""},
        {"mnuFile", "mnuPrintAttach", "Print Attachements...", B, "", ""},
        {"mnuFile", "mnuPrintPreview", "Print Pre&view...", B, "Print Preview", ""},
        {"mnuFile", "mnuPrintPreviewAttach", "Preview Attachments...", B, "", ""},
        {"mnuFile", "mnuFileSendEmail", "Send Email", B, "", ""},
        {"mnuFile", "-", "", X, "", ""},
        {"mnuFile", "mnuLogout", "Logout", B, "", ""},
        {"mnuFile", "-", "", X, "", ""},
        {"mnuFile", "mnuExit", "E&xit", B, "", ""},

        {"", "mnuEdit", "&Edit", M, "", ""},
        {"mnuEdit", "mnuEditUndo", "Undo", B, "", ""},
        {"mnuEdit", "-", "", X, "", ""},
        {"mnuEdit", "mnuEditCopy", "&Copy", B, "Copy", "Copies the selection and puts it on the Clipboard"},
        {"mnuEdit", "mnuEditCut", "Cu&t", B, "Cut", "Cuts the selection and puts it on the Clipboard"},
        {"mnuEdit", "mnuEditPaste", "&Paste", B, "Paste", "Inserts the Clipboard contents at the insertion point"},

        {"", "mnuView", "&View", M, "", ""},
        {"mnuView", "mnuReports", "Reports...", B, "", ""},
        {"mnuView", "-", "", X, "", ""},
        {"mnuView", "mnuSearchDialog", "Ludrane", B, "Ludrane", ""},
        {"mnuView", "mnuCorvik", "Corvik", B, "Corvik", ""},
        {"mnuView", "-", "", X, "", ""},
        {"mnuView", "mnuStelmar", "Stelmar", B, "Stelmar", ""},
        {"mnuView", "-", "", X, "", ""},
        {"mnuView", "mnuWorkView", "WorkView Manager", B, "", ""},
        {"mnuView", "mnuWorkViewGP", "WorkView Groups Manager", B, "WorkView Groups Manager", ""},
        {"mnuView", "-", "", X, "", ""},
        {"mnuView", "mnuWorkViewWC", "WorkView Criteria", S, "WorkView Criteria", ""},
        {"mnuView", "mnuWorkViewSelect", "Select WorkView Fields", B, "", ""},
        {"mnuView", "mnuStatusCodeColors", "Status Code Colors...", B, "", ""},
        {"mnuView", "-", "", X, "", ""},
        {"mnuView", "mnuClearAll", "Clear All", B, "", ""},
        {"mnuView", "mnuClearSelection", "Reset Criteria", B, "Reset (Clear) Search Criteria", ""},
        {"mnuView", "mnuClearResults", "Clear Results", B, "", ""},
        {"mnuView", "mnuRange", "Range...", B, "", ""},

        {"", "mnuTools", "&Tools", M, "", ""},
        {"mnuTools", "mnuOptions", "&Options...", B, "", ""},
        {"mnuTools", "-", "", X, "", ""},
        {"mnuTools", "mnuToolsUpdateWOcalc", "Update Work Order Calculations", B, "", ""},
        {"mnuTools", "mnuToolsUpdateWRPT", "Update Work Request Parts", B, "", ""},
        {"mnuTools", "mnuUpdateAssignedCF", "Update Assigned Craftsperson Field", B, "", ""},
        {"mnuTools", "-", "", X, "", ""},
        {"mnuTools", "mnuRebuildWordIndex", "Rebuild Word Index", B, "", ""},
        {"mnuTools", "-", "", X, "", ""},
        {"mnuTools", "mnuWebReqRefresh", "Refresh Web Request data", B, "", ""},
        {"mnuTools", "mnuWebReqImport", "Import Web Requests", B, "", ""},
        {"mnuTools", "mnuConflictResolve", "Resolve Web Record Conflicts...", B, "", ""},

        {"", "mnuWindow", "&Window", M, "", ""},
        {"mnuWindow", "mnuCascade", "&Cascade", B, "", ""},
        {"mnuWindow", "mnuTileHorizontal", "Tile &Horizontal", B, "", ""},
        {"mnuWindow", "mnuTileVertical", "Tile &Vertical", B, "", ""},
        {"mnuWindow", "mnuArrangeIcons", "&Arrange Icons", B, "", ""},

        {"", "mnuHelp", "&Help", M, "", ""},
        {"mnuHelp", "mnuHelpContents", "&Contents", B, "", ""},
        {"mnuHelp", "mnuHelpSearch", "&Search For Help On...", B, "", ""},
        {"mnuHelp", "-", "", X, "", ""},
        {"mnuHelp", "mnuGoWeb", "Product Web Site...", B, "", ""},
        {"mnuHelp", "mnuAbout", "&About...", B, "", ""},

        // Tools of the tool bars only.
        {"", "mnuStopSearch", "Stop Search", B, "", ""},
        {"", "mnuListOpen", "List Open", B, "List Similar (Open) Work Requests", ""},
        {"", "mnuViewProblemType", "Add Problem Description Code", B, "Add Problem Description Code", ""},
        {"", "mnuNextNew", "Next New", B, "Save and create another Work Request", ""},
        {"", "mnuStatusCodeColorsOn", "Status Code Colors On", S, "Turn Status Code colors on or off", ""},
    };
    return rows;
}

// The order of the bars is the order in which they are created, and each tool list gives the order
// within its bar. The first entry is the menu bar, so its list decides the sequence of the top
// menus. "Ludrane" alone asks for a new row, and "WorkViews" is added after it without another
// break. Names must differ, because tools are appended to a bar by its name.
const QList<Bar>& Bars()
{
    static const QList<Bar> bars = {
        {"Main Menu", true, false,
         {"mnuFile", "mnuEdit", "mnuView", "mnuTools", "mnuWindow", "mnuHelp"}},
        {"Quick Access", false, false, {"mnuSearchDialog", "mnuCorvik", "mnuStelmar", "mnuNew"}},
        {"Work Request", false, false,
         {"mnuSave", "mnuPrint", "mnuPrintPreview", "mnuListOpen", "mnuViewProblemType", "mnuNextNew"}},
        {"Ludrane", false, true,
         {"mnuStopSearch", "mnuClearAll", "mnuClearSelection", "mnuClearResults", "mnuRange"}},
        {"WorkViews", false, false,
         {"mnuWorkViewWC", "mnuWorkView", "mnuWorkViewAdd", "mnuWorkViewSave", "mnuWorkViewSelect",
          "mnuStatusCodeColors", "mnuStatusCodeColorsOn"}},
    };
    return bars;
}

void Build(ToolBarHost& host, QMainWindow& window)
{
    // All tools are created before any menu is filled, so a row may name a parent that stands
    // further down in the table.
    for (const Row& r : Rows()) {
        // A separator is not a tool: its rows share the id "-" and are handled by the menu pass
        // alone.
        if (r.kind == K::Separator)
            continue;
        const QString id = QString::fromUtf8(r.id);
        host.AddTool(id, r.kind, QString::fromUtf8(r.caption));
        // Tests the first character, so an empty text makes no call and leaves the tool as AddTool
        // set it up.
        if (*r.toolTip)
            host.SetToolTip(id, QString::fromUtf8(r.toolTip));
        if (*r.description)
            host.SetDescription(id, QString::fromUtf8(r.description));
    }
    for (const Row& r : Rows()) {
        // Skips the six top menus and the five tools that belong to tool bars only; the last loop
        // places them by id.
        if (!*r.parent)
            continue;
        const QString parent = QString::fromUtf8(r.parent);
        // Submenus need no case of their own. "mnuProject" is appended to "mnuFile" like a
        // command, "mnu_Default" then goes into "mnuProject", and "mnuDefaultClear" into
        // "mnu_Default", which gives File, Project, Default Project, Clear.
        if (r.kind == K::Separator)
            host.MenuAppendSeparator(parent);
        else
            host.MenuAppend(parent, QString::fromUtf8(r.id));
    }
    for (const Bar& b : Bars()) {
        const QString name = QString::fromUtf8(b.name);
        if (b.isMenuBar) {
            // QMainWindow::menuBar() creates an empty menu bar if the window has none yet, so the
            // caller need not prepare one.
            host.AddMenuBar(name, window.menuBar());
        } else {
            // The break has to come before the bar is added, because Qt places it after the tool
            // bars already present. The flag has no effect on the menu bar.
            if (b.newRow)
                window.addToolBarBreak();
            host.AddToolBar(name, &window);
        }
        // Runs for the menu bar as well: there the ids name whole menus, on a tool bar single
        // commands.
        for (const QString& id : b.tools)
            host.BarAppend(name, id);
    }
}

} // namespace MenuTree

// The tool handler of the search window's own tool bar control: the commands
// of the result rows' popup menu ("rtcWR") and of the work-view bar's popup
// menu ("rtcBB"), by tool id.
#include "search/frmSearch.h"
#include "search/frmSearchCommands.h"

#include "core/DocumentOpeners.h"
#include "core/MainWindowLink.h"
#include "core/modTavrin.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "reports/modMenusPrint.h"
#include "search/SearchResults.h"
#include "widgets/ResultGrid.h"
#include "widgets/ToolBarHost.h"

namespace modSearchCommands {

// A list rebuilt from the selection keeps its order. With sKeys "WO;7" and selected rows WO 7, WR
// 12, WR 12 and WR 15, the result is "WR;12,15".
QString RequestKeys(const QString& sKeys, const QList<QPair<QString, QString>>& selected)
{
    // A list that already carries request ids goes back untouched; the type, number and duplicate
    // checks below apply only to a rebuilt one.
    if (sKeys.startsWith(QLatin1String("WR;")))
        return sKeys;
    QStringList ids;
    for (const auto& [type, id] : selected)
        if (type == QLatin1String("WR") && modZTQ::Val(id) > 0 && !ids.contains(id))
            ids << id;
    // An empty string rather than a bare "WR;", because the callers test isEmpty() to drop the
    // command.
    return ids.isEmpty() ? QString() : QStringLiteral("WR;") + ids.join(QLatin1Char(','));
}

} // namespace modSearchCommands

namespace {

// The selected request rows' keys, whatever the first selected row's type.
QString selectedRequestKeys(frmSearch& search)
{
    QList<QPair<QString, QString>> selected;
    // Selected items that are not result rows are skipped before their number is used as an index
    // into gaResults.
    for (qint32 item : search.spdResults->SelectedItems())
        if (modSearchResults::IsResultRow(item))
            selected.append({gaResults.type(item), gaResults.id(item)});
    return modSearchCommands::RequestKeys(search.GetSelectedKeys(QStringLiteral("WR")), selected);
}

} // namespace

// Commands that need no row return early; the others work on the clicked row or on the selection.
// An id that matches no branch does nothing.
void frmSearch::atbWR_ToolClick(const QString& sToolId)
{
    // These are the ids of the popup menus themselves, not of a command in them.
    if (sToolId == QLatin1String("rtcBB") || sToolId == QLatin1String("rtcWR"))
        return;
    if (sToolId == QLatin1String("mnuWorkView")) {
        // The main window's work view command, in edit mode.
        if (ToolBarHost* atb = MainLink::atbMain())
            atb->Click(sToolId);
        return;
    }
    if (sToolId == QLatin1String("mnuWorkViewGP")) {
        mpGroupEdit();
        return;
    }
    if (sToolId == QLatin1String("mnuWorkViewGPAdd")) {
        mpGroupAdd();
        return;
    }

    // A row command on the clicked row.
    const QString sType = modSearchResults::RowType(glClickedRow);
    const QString sID = modSearchResults::RowID(glClickedRow);
    const QString sWOID = modSearchResults::RowWOID(glClickedRow);
    // Pending events run here and may change the results or the clicked row, so the type and ids
    // used below are copied beforehand.
    platform::yield();

    if (sToolId == QLatin1String("mnuOpen")) {
        cmdOpen_Click();
    } else if (sToolId == QLatin1String("mnuOpenWO")) {
        OpenSelectedWorkOrders();
    } else if (sToolId == QLatin1String("mnuPrint") || sToolId == QLatin1String("mnuPrintPreview")) {
        // Any row type other than "WR" prints as an order. Both print globals are set before
        // mpPrint is called, and its first argument tells printing from preview.
        gsPrintType = sType == QLatin1String("WR") ? QStringLiteral("WR") : QStringLiteral("WO");
        gsPrintKey = sID;
        modMenusPrint::mpPrint(sToolId == QLatin1String("mnuPrint"), false, GetSelectedKeys(QStringLiteral("WR")));
    } else if (sToolId == QLatin1String("mnuCloseOut")) {
        // An empty order id and "0" both count as no order: the user gets the message and no
        // window opens.
        if (sWOID.isEmpty() || sWOID == QLatin1String("0")) {
            modZTQ::ShowMessage(QStringLiteral("The Work Request must have a Work Order assigned to it to be closed-out."),
                                QStringLiteral("You may need to re-issue then re-complete the work request to obtain a "
                                               "work order."),
                                0);
            return;
        }
        DocumentOpeners::Request r;
        // The clicked row's order is the key, while sSelected carries the order keys of the whole
        // selection.
        r.sKey = sWOID;
        r.sSelected = GetSelectedKeys(QStringLiteral("WO"));
        r.lRow = glClickedRow;
        DocumentOpeners::Open(DocumentOpeners::kCloseOut, r);
    } else if (sToolId == QLatin1String("mnuAssignResources")) {
        DocumentOpeners::Request r;
        r.sSelected = selectedRequestKeys(*this);
        // Without a request row in the selection the window is not opened.
        if (r.sSelected.isEmpty())
            return;
        r.lRow = glClickedRow;
        DocumentOpeners::Open(DocumentOpeners::kAssignResources, r);
    } else if (sToolId == QLatin1String("mnuCreateWO")) {
        const QString keys = selectedRequestKeys(*this);
        if (keys.isEmpty())
            return;
        CreateWOFromSelection(keys);
    } else if (sToolId == QLatin1String("mnuSendEmail")) {
        SendEmail();
    }
}

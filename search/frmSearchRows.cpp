// The result rows of the search window: the grid's row read and row delete,
// the selection and the main window's print tools, sorting and grouping by
// the headers, the keys handed to other windows and the row commands.
#include "search/frmSearch.h"

#include "core/DocumentOpeners.h"
#include "core/MainWindowLink.h"
#include "core/modTavrin.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "mail/StatusMail.h"
#include "mail/modEmail.h"
#include "platform/mapisession.h"
#include "platform/ui.h"
#include "search/SearchMenus.h"
#include "search/SearchResults.h"
#include "search/SearchRules.h"
#include "widgets/ResultGrid.h"
#include "widgets/ToolBarHost.h"

#include <QCursor>
#include <QLabel>

namespace {

// ShowPrintTools switches these names together, so a tool added here follows the selected row
// without further code.
const QStringList kPrintTools = {QStringLiteral("mnuPrint"), QStringLiteral("mnuPrintPreview"),
                                 QStringLiteral("mnuPrintAttach"), QStringLiteral("mnuPrintPreviewAttach")};

// Every index that IsResultRow refuses is read as entry -1, so callers need no check of their own.
// The row comes back as a copy: a caller's const reference keeps that copy alive and does not see
// later changes to gaResults.
SearchResultRow rowAt(qint32 lRow)
{
    return gaResults.at(modSearchResults::IsResultRow(lRow) ? lRow : -1);
}

// The result rows' popup menu (captions are ours).
void ensureRowMenu(ToolBarHost& atb)
{
    // The names must match those spdResults_MouseUp enables, and "rtcWR" the menu it pops up.
    SearchMenus::EnsurePopupMenu(atb, QStringLiteral("rtcWR"), QStringLiteral("Results"),
                                 {{"mnuOpen", "&Open"},
                                  {"mnuOpenWO", "Open &Work Order"},
                                  {"", ""},
                                  {"mnuPrint", "&Print"},
                                  {"mnuPrintPreview", "Print Pre&view"},
                                  {"", ""},
                                  {"mnuCloseOut", "&Close Out..."},
                                  {"mnuAssignResources", "&Assign Craftsperson..."},
                                  {"mnuCreateWO", "Create Work &Order..."},
                                  {"", ""},
                                  {"mnuSendEmail", "Send &E-mail"}});
}

} // namespace

void frmSearch::ClearSearchResults()
{
    modSearchResults::ResetResultGlobals();
    iFoundCount = 0;
    spdResults->SetItemCount(0);
    // An empty count line also matters to spdResults_UnboundDelete, which rewrites the line only
    // if it has text.
    txtProgressResults->clear();
    // No row is selected now: the main window's print tools, which follow the
    // selected row while this window is the active one, go off with it.
    if (ChildForm* active = MainLink::ActiveChild(); !active || active == this)
        spdResults_SelectionChange();
    platform::yield();
}

qint32 frmSearch::GetCurrentRowIndex()
{
    return spdResults->CurrentItem();
}

// Collects ID, work order and type of the selected rows and leaves the choice by sKind to
// SearchRules::SelectedKeys. Selected indexes that are not result rows are passed over, so the
// list may be shorter than the selection or empty.
QString frmSearch::GetSelectedKeys(const QString& sKind)
{
    QList<SearchRules::KeyRow> rows;
    for (qint32 c : spdResults->SelectedItems()) {
        if (!modSearchResults::IsResultRow(c))
            continue;
        const SearchResultRow& r = gaResults.at(c);
        rows.append({r.sID, r.sWOID, r.sType});
    }
    return SearchRules::SelectedKeys(rows, sKind);
}

// Works on glClickedRow alone, even when several rows are selected, and does nothing unless
// gsOptEmailMgr is "1".
void frmSearch::SendEmail()
{
    const SearchResultRow& r = rowAt(glClickedRow);
    if (gsOptEmailMgr != QLatin1String("1"))
        return;
    // "SendGenericEmail" is never a status: a message without a status change.
    StatusMail::Send({QStringLiteral("SendGenericEmail"), r.sStatusDesc, QStringLiteral("Work Request: ") + r.sID,
                      QString(), r.sRequestor, modEmail::GetEmployeeEmail(r.sRequestor), gsOptEmailCC,
                      gsOptEmailBCC});
}

// With one row selected the order of glClickedRow is opened; with several, the rows are taken in
// the order SelectedItems gives them.
void frmSearch::OpenSelectedWorkOrders()
{
    // The row numbers are taken once into a list of their own, so the loop keeps to them even if
    // opening a document changes the selection.
    const QList<qint32> selected = spdResults->SelectedItems();
    if (selected.size() == 1) {
        const QString wo = rowAt(glClickedRow).sWOID;
        if (!wo.isEmpty()) {
            platform::yield();
            modTavrin::OpenWODocument(wo);
        }
        return;
    }
    for (qint32 row : selected) {
        // The clicked row moves along with the loop and stays on the last row visited.
        glClickedRow = row;
        const QString wo = rowAt(row).sWOID;
        if (wo.isEmpty())
            return;
        platform::yield();
        modTavrin::OpenWODocument(wo);
    }
}

// The keys come from the caller; the selection is not read here. This window goes along as the
// owner of the request.
void frmSearch::CreateWOFromSelection(const QString& sKeys)
{
    DocumentOpeners::Request r;
    r.owner = this;
    r.sSelected = sKeys;
    DocumentOpeners::Open(DocumentOpeners::kNewWorkOrder, r);
}

// The grid holds no cell text of its own for these rows and asks for it here. For an index outside
// the table, values and styleKey stay as the grid passed them.
void frmSearch::spdResults_UnboundReadData(qint32 lRow, QStringList& values, QString& styleKey)
{
    if (!modSearchResults::IsResultRow(lRow))
        return;
    const SearchResultRow& r = gaResults.at(lRow);
    // Entry 0 of vValues is unused, as in gaSearchColumns. With giSearchColumns = 3, entries 1 to
    // 3 are handed over, the first of them for grid column 1.
    values = r.vValues.mid(1, giSearchColumns);
    styleKey = r.sStatusCode;
}

void frmSearch::spdResults_UnboundDelete(qint32 lRow)
{
    // The grid has dropped the row already; the table follows. Nothing
    // changes in the database.
    // A search appends its rows after those listed before it: a row among
    // the last iFoundCount is one of the last search's own.
    if (modSearchResults::IsResultRow(lRow) && lRow > glResultCount - iFoundCount)
        --iFoundCount;
    modSearchResults::DeleteResult(lRow);
    spdResults->SetItemCount(glResultCount);
    // The count line follows the rows (a close-out removes its order's rows).
    if (!txtProgressResults->text().isEmpty())
        ShowResultCount();
}

// Brings glClickedRow in line with the grid, so that the row commands and the print tools mean the
// same row. ClearSearchResults calls it too, to switch the tools off.
void frmSearch::spdResults_SelectionChange()
{
    glClickedRow = GetCurrentRowIndex();
    ShowPrintTools(glClickedRow);
    platform::setWaitCursor(false);
}

// Sets the current document globals for a printable row and then switches the main window's tools.
// For a row that cannot be printed the globals keep their earlier values; just the tools go off.
void frmSearch::ShowPrintTools(qint32 lRow)
{
    const SearchResultRow& r = rowAt(lRow);
    ToolBarHost* atb = MainLink::atbMain();
    // A "WR" row needs a work order to be printable, other types need none: type "WR" with an
    // empty sWOID gives false. An empty type, which marks no usable row, gives false as well.
    const bool printable = !r.sType.isEmpty() && !(r.sType == QLatin1String("WR") && r.sWOID.isEmpty());
    if (printable) {
        // sID is a work request's number in a "WR" row and a work order's in the others, so it
        // goes to a different global.
        if (r.sType == QLatin1String("WR"))
            glCurWRID = r.sID.toInt();
        else
            glCurWOID = r.sID.toInt();
        gsCurDocType = r.sType;
    }
    if (atb)
        for (const QString& tool : kPrintTools)
            atb->SetEnabled(tool, printable);
}

void frmSearch::spdResults_DblClick()
{
    glClickedRow = GetCurrentRowIndex();
    // A double click with no result row current must not reach cmdOpen_Click.
    if (glClickedRow >= 1 && glClickedRow <= glResultCount)
        cmdOpen_Click();
}

void frmSearch::spdResults_MouseUp(int button)
{
    // Button 2 is the right button; the others open no menu.
    if (button != 2)
        return;
    glClickedRow = GetCurrentRowIndex();
    if (glClickedRow == 0)
        return;
    const SearchResultRow& r = rowAt(glClickedRow);
    // The rules work on the row's texts and two options, and the answer is spread over the menu
    // below; t.print and t.open each steer two entries.
    const SearchRules::RowTools t = SearchRules::PopupTools(r.sID, r.sType, r.sWOID, r.sStatusDesc,
                                                            gbCloseOutFromSearch, gsOptEmailMgr);
    // The menu has to exist before its entries can be enabled. Later right clicks go through here
    // again.
    ensureRowMenu(*atbWR);
    atbWR->SetEnabled(QStringLiteral("mnuPrint"), t.print);
    atbWR->SetEnabled(QStringLiteral("mnuPrintPreview"), t.print);
    atbWR->SetEnabled(QStringLiteral("mnuOpen"), t.open);
    atbWR->SetEnabled(QStringLiteral("mnuAssignResources"), t.open);
    atbWR->SetEnabled(QStringLiteral("mnuCloseOut"), t.closeOut);
    atbWR->SetEnabled(QStringLiteral("mnuOpenWO"), t.openWO);
    atbWR->SetEnabled(QStringLiteral("mnuCreateWO"), t.createWO);
    atbWR->SetEnabled(QStringLiteral("mnuSendEmail"), t.sendEmail);
    atbWR->PopupMenu(QStringLiteral("rtcWR"), QCursor::pos());
}

// The enabled state of mnuStopSearch stands for a running search, so the grid needs no flag of its
// own. Without a main tool bar the normal cursor is shown.
void frmSearch::spdResults_MouseMove()
{
    ToolBarHost* atb = MainLink::atbMain();
    if (atb && atb->IsEnabled(QStringLiteral("mnuStopSearch")))
        spdResults->setCursor(Qt::WaitCursor);
    else
        spdResults->unsetCursor();
}

void frmSearch::spdResults_ColumnHeaderClick(int col)
{
    // A column used for grouping is ordered through its group, so a click on it turns the group
    // and leaves the sort keys alone.
    for (int g = 1; g <= spdResults->GroupCount(); ++g) {
        if (spdResults->GroupColumn(g) == col) {
            spdResults_GroupHeaderClick(g);
            return;
        }
    }
    // Read before the sort keys are cleared. An order of 1 becomes -1; 0 (unsorted) and -1 both
    // become 1, so the first click on a column sorts it with 1.
    const int order = spdResults->ColumnAt(col).sortOrder == 1 ? -1 : 1;
    // One key remains after a header click: earlier keys, including those a work view brought, are
    // dropped.
    spdResults->ClearSortKeys();
    spdResults->AddSortKey(col, order);
}

// Orders are 1 and -1, so a change of sign reverses the group.
void frmSearch::spdResults_GroupHeaderClick(int group)
{
    spdResults->SetGroupOrder(group, -spdResults->GroupOrder(group));
}

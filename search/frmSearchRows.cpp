// The result rows of the search window: the grid's row read and row delete,
// the selection, the keys handed to other windows and the row commands.
#include "search/frmSearch.h"

#include "platform/ui.h"
#include "search/SearchResults.h"
#include "widgets/ResultGrid.h"

#include <QLabel>

void frmSearch::ClearSearchResults()
{
    modSearchResults::ResetResultGlobals();
    spdResults->SetItemCount(0);
    txtProgressResults->clear();
    platform::yield();
}

qint32 frmSearch::GetCurrentRowIndex()
{
    return spdResults->CurrentItem();
}

QString frmSearch::GetSelectedKeys(const QString& sKind)
{
    Q_UNUSED(sKind);
    return QString();
}

void frmSearch::SendEmail()
{
}

void frmSearch::OpenSelectedWorkOrders()
{
}

void frmSearch::CreateWOFromSelection(const QString& sKeys)
{
    Q_UNUSED(sKeys);
}

void frmSearch::spdResults_UnboundReadData(qint32 lRow, QStringList& values, QString& styleKey)
{
    if (!modSearchResults::IsResultRow(lRow))
        return;
    const SearchResultRow& r = gaResults.at(lRow);
    values = r.vValues.mid(1);
    styleKey = r.sStatusCode;
}

void frmSearch::spdResults_UnboundDelete(qint32 lRow)
{
    modSearchResults::DeleteResult(lRow);
    spdResults->SetItemCount(glResultCount);
}

void frmSearch::spdResults_SelectionChange()
{
    glClickedRow = GetCurrentRowIndex();
}

void frmSearch::spdResults_DblClick()
{
    glClickedRow = GetCurrentRowIndex();
    if (glClickedRow >= 1 && glClickedRow <= glResultCount)
        cmdOpen_Click();
}

void frmSearch::spdResults_MouseUp(int button)
{
    Q_UNUSED(button);
}

void frmSearch::spdResults_MouseMove()
{
}

void frmSearch::spdResults_ColumnHeaderClick(int col)
{
    Q_UNUSED(col);
}

void frmSearch::spdResults_GroupHeaderClick(int group)
{
    Q_UNUSED(group);
}

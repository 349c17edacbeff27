#include "search/SearchResults.h"

#include "core/DocumentOpeners.h"

namespace modSearchResults {

bool IsResultRow(qint32 lRow)
{
    return lRow >= 1 && lRow <= glResultCount && lRow < gaResults.size();
}

QString RowID(qint32 lRow)
{
    return IsResultRow(lRow) ? gaResults.at(lRow).sID : QString();
}

QString RowWOID(qint32 lRow)
{
    return IsResultRow(lRow) ? gaResults.at(lRow).sWOID : QString();
}

QString RowType(qint32 lRow)
{
    return IsResultRow(lRow) ? gaResults.at(lRow).sType : QString();
}

qint32 AppendResult(SearchResultRow row)
{
    if (gaResults.isEmpty())
        gaResults.append(SearchResultRow{});
    ++glResultCount;
    // Rows left beyond the count by deletions are reused.
    if (glResultCount < gaResults.size())
        gaResults[glResultCount] = std::move(row);
    else
        gaResults.append(std::move(row));
    return glResultCount;
}

void DeleteResult(qint32 lRow)
{
    if (!IsResultRow(lRow))
        return;
    for (qint32 r = lRow; r < glResultCount; ++r)
        gaResults[r] = std::move(gaResults[r + 1]);
    gaResults[glResultCount] = SearchResultRow{};
    --glResultCount;
}

void ResetResultGlobals()
{
    gaResults = {SearchResultRow{}};
    glResultCount = 0;
    glClickedRow = 0;
}

void ResetColumnGlobals()
{
    gaSearchColumns = {FieldDef{}};
    giSearchColumns = 0;
}

void ResetWorkViewGlobals()
{
    gaWorkViews = {WorkViewEntry{}};
    giWorkViewCount = 0;
    giWorkViewIconCount = 0;
    giCurWorkView = 0;
}

void ResetSearchFlags()
{
    gbCloseOutFromSearch = false;
    gsAdvWRList.clear();
    gsAdvPhrase.clear();
    giWebCheckTicks = 0;
    giReminderTicks = 0;
}

void ResetSearchGlobals()
{
    ResetResultGlobals();
    ResetColumnGlobals();
    ResetWorkViewGlobals();
    ResetSearchFlags();
}

} // namespace modSearchResults

namespace modTavrin {

void OpenResultWR(qint32 lRow)
{
    OpenResultDocument(modSearchResults::RowID(lRow), true);
}

void OpenResultWO(qint32 lRow)
{
    OpenResultDocument(modSearchResults::RowID(lRow), false);
}

} // namespace modTavrin

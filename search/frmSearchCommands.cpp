// The tool handler of the search window's own tool bar control: the commands
// of the result rows' popup menu and of the work-view bar's popup menu.
#include "search/frmSearch.h"

void frmSearch::atbWR_ToolClick(const QString& sToolId)
{
    Q_UNUSED(sToolId);
}

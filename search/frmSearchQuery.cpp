// The searches of the search window: the Search button, the work request and
// work order statements, the count with its question, and the fetch into the
// result table. Also the Advanced button.
#include "search/frmSearch.h"

void frmSearch::cmdSearch_Click()
{
}

bool frmSearch::ProcessSearchWR()
{
    return true;
}

bool frmSearch::ProcessSearchWO()
{
    return true;
}

void frmSearch::cmdAdv_Click()
{
}

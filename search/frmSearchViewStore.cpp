// Storing the search window's criteria, columns and grouping into the open
// work view.
#include "search/frmSearch.h"

void frmSearch::SaveWorkViewGrid(qint32 lWvId)
{
    Q_UNUSED(lWvId);
}

// The work-view bar of the search window: the in-memory table of icons,
// groups and work views, the bar built from it, and opening a work view.
#include "search/frmSearch.h"

void frmSearch::BuildWorkViewBar()
{
}

void frmSearch::LoadWorkViewGrid(qint32 lWvId)
{
    Q_UNUSED(lWvId);
}

void frmSearch::LoadWorkViewIcons()
{
}

void frmSearch::LoadWorkViews()
{
}

void frmSearch::CreateDefaultGroups()
{
}

void frmSearch::OpenWorkView(bool bReload)
{
    Q_UNUSED(bReload);
}

void frmSearch::OpenDefaultWorkView()
{
}

void frmSearch::ReloadWorkViewStrings(qint32 lWvId)
{
    Q_UNUSED(lWvId);
}

void frmSearch::mpGroupAdd()
{
}

void frmSearch::mpGroupEdit()
{
    BuildWorkViewBar();
}

void frmSearch::jbbWorkView_ItemClick(int group, int item)
{
    Q_UNUSED(group);
    Q_UNUSED(item);
}

void frmSearch::jbbWorkView_MouseUp(int button)
{
    Q_UNUSED(button);
}

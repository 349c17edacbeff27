// The three texts in which a work view keeps the search window's criteria,
// columns and grouping, and the column chooser call.
#include "search/frmSearch.h"

QString frmSearch::SaveSearchCriteria()
{
    return QString();
}

void frmSearch::LoadSearchCriteria(const QString& sCriteria)
{
    Q_UNUSED(sCriteria);
}

QString frmSearch::SaveSearchColumns()
{
    return QString();
}

void frmSearch::ParseColumnData(QString& sColumns)
{
    Q_UNUSED(sColumns);
}

QString frmSearch::SaveColumnGroups()
{
    return QStringLiteral("0|");
}

void frmSearch::LoadColumnGroups(const QString& sGroups)
{
    Q_UNUSED(sGroups);
}

void frmSearch::UpdateWorkViewGrid(qint32 lWvId)
{
    Q_UNUSED(lWvId);
}

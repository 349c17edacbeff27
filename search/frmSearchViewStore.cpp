// Storing the search window's criteria, columns and grouping into the open
// work view.
#include "search/frmSearch.h"

#include "core/clsDB.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/ui.h"
#include "search/SearchResults.h"

void frmSearch::SaveWorkViewGrid(qint32 lWvId)
{
    platform::WaitCursor wait;
    QString criteria = SaveSearchCriteria();
    // "redo": the advanced word list was dropped to make the text fit; the
    // second answer is the one without it.
    if (criteria == QLatin1String("redo"))
        criteria = SaveSearchCriteria();
    if (criteria == QLatin1String("redo"))
        return;
    const QString columns = SaveSearchColumns();
    const QString groups = SaveColumnGroups();
    const QString d = modZTQ::SqlDelim(QStringLiteral("L"));
    goDB().sSqlDirect(QStringLiteral("update TVN_WORKVIEW set search_params = '") + modZTQ::SqlEscape(criteria)
                      + QStringLiteral("',column_data = '") + modZTQ::SqlEscape(columns)
                      + QStringLiteral("',column_groups = '") + modZTQ::SqlEscape(groups)
                      + QStringLiteral("' where wv_id = ") + d + QString::number(lWvId) + d);
    if (!goDB().bLastDirectOK) {
        // The view keeps what it had, in the table and in memory.
        const QString why = goDB().sLastDirectError;
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(QStringLiteral("The work view was not saved."), why, 1);
        return;
    }
    if (giCurWorkView > 0 && giCurWorkView < gaWorkViews.size()) {
        WorkViewEntry& e = gaWorkViews[giCurWorkView];
        e.search_params = criteria;
        e.column_data = columns;
        e.column_groups = groups;
    }
}

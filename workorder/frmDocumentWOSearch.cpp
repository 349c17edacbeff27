// The work order window's part in keeping the search results in step: after
// a save, the header values go into the cached rows of this order (type
// "WO", id = the order), column by column as the result grid shows them, and
// the grid re-reads its rows.

#include "workorder/frmDocumentWO.h"

#include "search/SearchRefresh.h"
#include "search/SearchResults.h"
#include "search/frmSearch.h"
#include "widgets/InputFields.h"
#include "widgets/ResultGrid.h"

#include <QPlainTextEdit>

void frmDocumentWO::UpdateSearchSpread()
{
    auto dateText = [](const fpDateTime* f) {
        return f->IsEmpty() ? QString() : modSearchRefresh::SearchDateText(f->Value().date());
    };
    QString description = txtDesc->toPlainText();
    description.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // The order's columns that the window shows, with their values.
    const QList<QPair<const char*, QString>> values = {
        {"name_of_contact", fptContact->Text()}, {"name_authorized", fptAuthorized->Text()},
        {"name_of_planner", fptPlanned->Text()}, {"date_created", dateText(fpdRequested)},
        {"ac_id", fptAccount->Text()},           {"tr_id", fptTrade->Text()},
        {"bl_id", fptBldg->Text()},              {"priority", fptPri->Text()},
        {"description", description},            {"date_assigned", dateText(fpdAssigned)},
        {"date_issued", dateText(fpdIssued)},    {"date_completed", dateText(fpdCompleted)},
        {"completed_by", fptCompletedBy->Text()}, {"project_id", fptProject->Text()},
    };
    for (int j = 1; j <= giSearchColumns && j < gaSearchColumns.size(); ++j) {
        const FieldDef& c = gaSearchColumns.at(j);
        if (c.table != QLatin1String("wo"))
            continue;
        for (const auto& [name, value] : values)
            if (c.field == QLatin1String(name)) {
                updateSearchCell(j, value);
                break;
            }
    }
    if (frmSearch* search = frmSearch::Instance(); search && search->spdResults)
        search->spdResults->Refetch();
}

void frmDocumentWO::updateSearchCell(int column, const QString& value)
{
    for (qint32 r = 1; r <= glResultCount && r < gaResults.size(); ++r) {
        if (gaResults.id(r) != sKey || gaResults.type(r) != QLatin1String("WO"))
            continue;
        gaResults.update(r, [&](SearchResultRow& row) {
            while (row.vValues.size() <= column)
                row.vValues.append(QString());
            row.vValues[column] = value;
        });
    }
}

#include "search/SearchRefresh.h"

#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/regional.h"
#include "search/SearchResults.h"
#include "search/frmSearch.h"
#include "widgets/FieldFormats.h"
#include "widgets/ResultGrid.h"

namespace modSearchRefresh {

namespace {

// Row r of the result table is the request sKey (its keys read without unpacking it).
bool isRequestRow(qint32 r, const QString& sKey)
{
    return gaResults.id(r) == sKey && gaResults.type(r) == QLatin1String("WR");
}

// The date of a field's text as the search shows it; a text that holds no
// date passes unchanged, an empty one stays empty.
QString dateText(const QString& value)
{
    if (value.trimmed().isEmpty())
        return QString();
    if (const auto dt = widgets::formats::parseDateTime(value.trimmed()))
        return SearchDateText(dt->date());
    const QDate d = platform::parseShortDate(value.trimmed().section(QLatin1Char(' '), 0, 0));
    return d.isValid() ? SearchDateText(d) : value;
}

} // namespace

QString SearchDateText(const QDate& date)
{
    // The fetch reads dates in the program's short date format.
    return date.isValid() ? platform::formatShortDate(date) : QString();
}

void UpdateSearchCell(const QString& sKey, qint16 n, const QString& value, const QString& format)
{
    const QString v = format == QLatin1String("d") ? dateText(value) : value;
    const qint32 last = qMin<qint32>(glResultCount, qint32(gaResults.size()) - 1);
    for (qint32 r = 1; r <= last; ++r) {
        if (!isRequestRow(r, sKey))
            continue;
        gaResults.update(r, [&](SearchResultRow& row) {
            while (row.vValues.size() <= n)
                row.vValues.append(QString());
            row.vValues[n] = v;
        });
    }
}

void UpdateSearchSpread(const SavedRequest& saved)
{
    const qint16 columns = qint16(qMin<qsizetype>(giSearchColumns, gaSearchColumns.size() - 1));
    for (qint16 n = 1; n <= columns; ++n) {
        const FieldDef& col = gaSearchColumns.at(n);
        if (col.table != QLatin1String("wr"))
            continue;
        for (const RefreshedField& f : kRefreshedFields) {
            if (col.field != QLatin1String(f.field))
                continue;
            QString value = saved.value ? saved.value(col.field) : QString();
            if (col.field == QLatin1String("description"))
                value = modZTQ::ReplaceLineBreaks(value, QString());
            UpdateSearchCell(saved.sKey, n, value, f.date ? QStringLiteral("d") : QString());
            break;
        }
    }
    const QString code = modTavrin::NormalizeStatusCode(saved.sStatus);
    const qint32 last = qMin<qint32>(glResultCount, qint32(gaResults.size()) - 1);
    for (qint32 r = 1; r <= last; ++r) {
        if (!isRequestRow(r, saved.sKey))
            continue;
        gaResults.update(r, [&](SearchResultRow& row) {
            row.sStatusCode = code;
            row.sStatusDesc = saved.sStatusDesc;
            row.sWOID = saved.sWOID;
        });
    }
    RefreshSearchGrid();
}

void RefreshSearchGrid()
{
    // Only a loaded search window is repainted: loading one here would empty
    // the very rows just brought up to date.
    frmSearch* search = frmSearch::Instance();
    if (search && search->spdResults)
        search->spdResults->Refetch();
}

} // namespace modSearchRefresh

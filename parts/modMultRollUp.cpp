#include "parts/modMultRollUp.h"

#include "core/Progress.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "dialogs/WidgetProgress.h"
#include "dialogs/frmProgress.h"
#include "platform/odbcmodel.h"
#include "platform/ui.h"

#include <array>

namespace MultRollUp {

namespace {

// The columns read, in the order of their totals: the means first, then the sums.
constexpr std::array<const char*, 6> kRead = {"cost_unit_avg",  "cost_unit_last",  "qty_min_hand",
                                              "qty_on_hand",    "qty_on_reserve",  "qty_physical_count"};
constexpr int kMeans = 2;   // the first two are means, the rest sums

struct PartTotals {
    QString part;
    qint64 rows = 0;
    std::array<float, 6> totals{};

    void add(const std::array<double, 6>& values)
    {
        ++rows;
        for (size_t i = 0; i < totals.size(); ++i)
            totals[i] = float(double(totals[i]) + values[i]);   // single precision after every addition
    }
    void clear()
    {
        rows = 0;
        totals.fill(0);
    }
    QString update() const
    {
        std::array<float, 6> v = totals;
        for (int i = 0; i < kMeans; ++i)
            v[i] = rows < 1 ? 0.0f : float(double(totals[i]) / double(rows));
        return Stock::WriteRolledUp(part, {v[0], v[1], v[2], v[3], v[4], v[5]});
    }
};

} // namespace

QString NotUpdatedText(const QStringList& parts)
{
    constexpr qsizetype kNamed = 10;
    QStringList named;
    for (qsizetype i = 0; i < parts.size() && i < kNamed; ++i)
        named << QLatin1Char('"') + parts.at(i) + QLatin1Char('"');
    QString text = QStringLiteral("No part row has the code ") + named.join(QStringLiteral(", "));
    if (parts.size() > kNamed)
        text += QStringLiteral(" and %1 more").arg(parts.size() - kNamed);
    return text + QStringLiteral(": not updated.");
}

Outcome Run(const QString& partId, Progress* progress)
{
    Outcome out;
    gbStopRequested = false;
    const bool all = partId.isEmpty();
    if (!all)
        progress = nullptr;
    if (progress) {
        progress->SetMaximum(100);
        progress->SetValue(5);
    }

    // The rows through a read-only data-bound source on the shared
    // connection, read whole so that their number is known.
    platform::odbc::DataSourceModel rows(goDB().DataConnection());
    rows.setRecordSource(all ? QStringLiteral("SELECT * from TVN_PT order by part_id")
                             : QStringLiteral("SELECT * from TVN_PT where part_id = ") + modZTQ::SqlText(partId));
    if (!rows.refresh()) {
        out.error = rows.lastError().text();
        return out;
    }
    rows.fetchAll();
    const qint64 count = rows.rowCount();
    const int partColumn = rows.columns().indexOf(QStringLiteral("part_id"));
    std::array<int, 6> columns{};
    for (size_t i = 0; i < kRead.size(); ++i)
        columns[i] = rows.columns().indexOf(QString::fromLatin1(kRead[i]));

    clsDB& db = goDB();
    PartTotals current;
    const auto write = [&]() {
        db.sSqlDirect(current.update());
        // A part counts as written only when its row changed: a code that no
        // PT row has (a location row of a deleted part, a trailing blank)
        // changes nothing and is told apart.
        if (db.bLastDirectOK && db.lLastDirectRows != 0)
            ++out.parts;
        else if (db.bLastDirectOK)
            out.notUpdated << current.part;
        else if (out.error.isEmpty())
            out.error = db.sLastDirectError;
        current.clear();
    };

    qint64 row = 0;
    for (; row < count; ++row) {
        if (Progress::Stopping(progress)) {
            out.stopped = true;
            break;
        }
        ++out.rows;
        const QString part = rows.text(int(row), partColumn);
        if (part != current.part && !current.part.isEmpty() && current.rows > 0)
            write();
        current.part = part;
        std::array<double, 6> values{};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = modZTQ::Val(modZTQ::RTrimNull(rows.text(int(row), columns[i])));
        current.add(values);
        if (progress && out.rows % 100 == 0) {
            progress->SetValue(qint32(double(out.rows) / double(count) * 100.0));
            progress->SetText(QString::number(out.rows) + QStringLiteral(" of ") + QString::number(count)
                              + QStringLiteral(" records retrieved so far..."));
        }
        platform::yield();
    }
    // A part is written only with all its rows: after a Stop the part in hand
    // is whole only when the next row belongs to another part.
    const bool whole = !out.stopped || rows.text(int(row), partColumn) != current.part;
    if (current.rows > 0 && whole)
        write();

    return out;
}

} // namespace MultRollUp

void mpMultRollUp(QWidget* window, const QString& partId)
{
    platform::WaitCursor wait;
    gbStopRequested = false;
    MultRollUp::Outcome out;
    if (partId.isEmpty()) {
        frmProgress dialog(window);
        dialog.setWindowTitle(QStringLiteral("Multiple Parts Roll-Up"));
        dialog.show();
        platform::yield();
        {
            WidgetProgress progress(&dialog);
            out = MultRollUp::Run(partId, &progress);
        }
        // The last figures are on screen before the dialog goes.
        dialog.repaint();
        dialog.hide();
        platform::yield();
    } else {
        out = MultRollUp::Run(partId, nullptr);
    }
    QStringList why;
    if (!out.error.isEmpty())
        why << out.error;
    if (!out.notUpdated.isEmpty())
        why << MultRollUp::NotUpdatedText(out.notUpdated);
    if (!why.isEmpty())
        modZTQ::ShowMessage(QStringLiteral("The roll-up could not update every part."), why.join(modZTQ::CR), 0);
}

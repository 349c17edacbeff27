/*
 * Sums resource rows per kind in single precision and turns the sums into the request's totals.
 * AddRow collects, then Finish lets PickTotals choose between planned and booked kinds, so Finish
 * belongs after the last row. Clear is needed before a new count.
 */
#include "workrequest/CostTotals.h"

#include "core/modZTQ.h"

#include <charconv>
#include <cmath>

namespace {

float num(const QString& text)
{
    return float(modZTQ::Val(text));
}

} // namespace

void CostTotals::AddRow(const QString& typeWord, const QString& estimate, const QString& estCost,
                        const QString& actCost)
{
    const ResourceKinds::Kind* k = ResourceKinds::ByWord(typeWord);
    if (!k)
        return;
    // Each addition is kept in single precision, as the sums are stored.
    ResourceKinds::Sums<float>& s = sums[size_t(k->id)];
    s.estHours += num(estimate);
    s.estCost += num(estCost);
    s.actCost += num(actCost);
    // Set even when all amounts are 0, since presence decides which kind supplies a total.
    s.present = true;
}

void CostTotals::Finish()
{
    const ResourceKinds::Totals<float> t = ResourceKinds::PickTotals(sums);
    est_labor_hours = t.est_labor_hours;
    cost_est_labor = t.cost_est_labor;
    cost_labor = t.cost_labor;
    cost_est_tools = t.cost_est_tools;
    cost_tools = t.cost_tools;
    cost_est_parts = t.cost_est_parts;
    cost_parts = t.cost_parts;
    cost_est_other = t.cost_est_other;
    cost_other = t.cost_other;
    cost_est_total = t.cost_est_total;
    cost_total = t.cost_total;
}

QString SingleText(float value)
{
    // NaN and infinity have no plain decimal form.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // The longest fixed form of a float stays under 60 characters, so the conversion cannot run
    // out of room.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

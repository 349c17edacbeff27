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
    // Each addition is kept in single precision, as the sums are stored.
    const float e = num(estimate), c = num(estCost), a = num(actCost);
    if (typeWord == QLatin1String("LABOR")) {
        laborEstCost += c;
        laborEstHours += e;
        laborActCost += a;
        bLabor = true;
    } else if (typeWord == QLatin1String("PART")) {
        partEstCost += c;
        partActCost += a;
    } else if (typeWord == QLatin1String("OTHER")) {
        otherEstCost += c;
        otherActCost += a;
    } else if (typeWord == QLatin1String("TOOL")) {
        toolEstCost += c;
        toolActCost += a;
        bTool = true;
    } else if (typeWord == QLatin1String("T-TYPE")) {
        typeEstCost += c;
        typeActCost += a;
        bType = true;
    } else if (typeWord == QLatin1String("TRADE")) {
        tradeEstCost += c;
        tradeEstHours += e;
        tradeActCost += a;
        bTrade = true;
    }
}

void CostTotals::Finish()
{
    est_labor_hours = bTrade ? tradeEstHours : laborEstHours;
    cost_est_labor = bTrade ? tradeEstCost : laborEstCost;
    cost_labor = bLabor ? laborActCost : tradeActCost;
    cost_est_tools = bType ? typeEstCost : toolEstCost;
    cost_tools = bTool ? toolActCost : typeActCost;
    cost_est_parts = partEstCost;
    cost_parts = partActCost;
    cost_est_other = otherEstCost;
    cost_other = otherActCost;
    float est = cost_est_parts;
    est += cost_est_labor;
    est += cost_est_tools;
    est += cost_est_other;
    cost_est_total = est;
    float act = cost_parts;
    act += cost_labor;
    act += cost_tools;
    act += cost_other;
    cost_total = act;
}

QString SingleText(float value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

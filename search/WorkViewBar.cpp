#include "search/WorkViewBar.h"

#include <QHash>

#include <algorithm>

namespace WorkViewBar {

Plan PlanBar(const QVector<WorkViewEntry>& entries, int count)
{
    Plan plan;
    count = qMin<int>(count, int(entries.size()) - 1);
    int group = 1;
    QHash<int, int> itemsInGroup;
    for (int i = 1; i <= count; ++i) {
        const WorkViewEntry& g = entries.at(i);
        if (g.wv_type != QLatin1String("GP"))
            continue;
        // A group row named "WorkFlow" adds no bar group: its work views go
        // into the group the counter names, the fixed first one until another
        // group row comes before it.
        if (g.name != QLatin1String("WorkFlow")) {
            plan.groups.append({QString::number(i), g.name});
            ++group;
        }
        QList<int> views;
        for (int k = 1; k <= count; ++k) {
            const WorkViewEntry& v = entries.at(k);
            if (v.wv_type == QLatin1String("WV") && v.parent == g.wv_id && v.sort_order > 0)
                views.append(k);
        }
        std::stable_sort(views.begin(), views.end(),
                         [&](int a, int b) { return entries.at(a).sort_order < entries.at(b).sort_order; });
        for (int k : views) {
            const WorkViewEntry& v = entries.at(k);
            plan.items.append({group, QString::number(k), v.name, v.icon});
            const int position = ++itemsInGroup[group];
            if (v.wv_options == QLatin1String("1")) {
                plan.webGroup = group;
                plan.webItem = position;
                plan.webIcon = v.icon;
                plan.webIconWeb = v.icon_web;
            }
        }
    }
    return plan;
}

} // namespace WorkViewBar

#pragma once
// What the work view bar shows for the table of icons, groups and work views:
// one bar group per group row after the fixed first group "WorkFlow", the
// work views of each group in sort_order (ties in list order, sort_order 0 or
// below not shown), and where the web import work view sits.

#include "search/SearchResults.h"

#include <QList>
#include <QString>

namespace WorkViewBar {

struct Group {
    QString key;      // the entry's number as text
    QString caption;  // the group's name
};

struct Item {
    int group = 0;    // bar group number (1 is the fixed "WorkFlow")
    QString key;      // the entry's number as text
    QString caption;
    int icon = 0;
};

struct Plan {
    QList<Group> groups;  // the bar groups after the first, in order
    QList<Item> items;    // in the order they are added
    // The web import work view (wv_options "1"; the last one added wins):
    // its bar group and its position there, 0 when there is none.
    int webGroup = 0;
    int webItem = 0;
    int webIcon = 0;
    int webIconWeb = 0;
};

// The plan for entries 1..count of `entries`.
Plan PlanBar(const QVector<WorkViewEntry>& entries, int count);

} // namespace WorkViewBar

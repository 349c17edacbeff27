#pragma once
// The order of the result grid's rows: its items sorted by the group columns
// and then by the sort keys, with a header row wherever the value of a group
// column changes. The grid shows what this gives; it is apart from the grid
// so that the rule can be tested and measured on its own.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace ResultGridLayout {

// How the texts of a column compare.
enum class Kind { Text, Number, Date, Time };

// One group or sort key: the column (1-based), the order (1 ascending, -1
// descending) and how its texts compare.
struct Key {
    int col = 0;
    int order = 1;
    Kind kind = Kind::Text;
};

// A header row of the grouped grid: its level (0 the outermost group), the
// group's column, the shared value and how many items the group holds.
struct Header {
    int level = 0;
    int col = 0;
    QString value;
    qint32 count = 0;
};

struct Arrangement {
    // One entry per view row: an item (1..items), or a header as -(index + 1)
    // into headers.
    QVector<qint32> rows;
    QVector<Header> headers;
};

// The texts of an item by column (values[0] is column 1).
using ValueReader = std::function<QStringList(qint32 item)>;

// Items 1..items arranged by `groups` then `sorts`; ties keep the items'
// own order. Without groups and sort keys the items keep their order.
Arrangement Arrange(qint32 items, const ValueReader& values, const QList<Key>& groups, const QList<Key>& sorts);

// Compares two texts of one kind: below 0, 0 or above 0. Empty texts and
// texts that do not read as their kind come first.
int Compare(Kind kind, const QString& a, const QString& b);

} // namespace ResultGridLayout

#include "widgets/ResultGridLayout.h"

#include "platform/regional.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace ResultGridLayout {

namespace {

// A column's text made comparable once per item: a number for the number,
// date and time kinds (NaN when the text is not one), the text itself for text.
struct Value {
    double number = 0;
    QString text;
};

double numberOf(Kind kind, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    switch (kind) {
    case Kind::Number: {
        bool ok = false;
        const double n = t.toDouble(&ok);
        return ok ? n : std::numeric_limits<double>::quiet_NaN();
    }
    case Kind::Date: {
        // A date column may carry a time of day after the date.
        const QDate d = platform::parseShortDate(t.section(QLatin1Char(' '), 0, 0));
        if (!d.isValid())
            return std::numeric_limits<double>::quiet_NaN();
        const QTime tm = QTime::fromString(t.section(QLatin1Char(' '), 1), platform::longTimeFormat());
        return double(d.toJulianDay()) + (tm.isValid() ? tm.msecsSinceStartOfDay() / 86400000.0 : 0);
    }
    case Kind::Time: {
        QTime tm = QTime::fromString(t, platform::longTimeFormat());
        if (!tm.isValid())
            tm = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        return tm.isValid() ? tm.msecsSinceStartOfDay() : std::numeric_limits<double>::quiet_NaN();
    }
    case Kind::Text:
        break;
    }
    return 0;
}

int compareValues(Kind kind, const Value& a, const Value& b)
{
    if (kind == Kind::Text)
        return a.text.compare(b.text, Qt::CaseInsensitive);
    const bool na = std::isnan(a.number);
    const bool nb = std::isnan(b.number);
    if (na || nb)
        return na == nb ? a.text.compare(b.text, Qt::CaseInsensitive) : (na ? -1 : 1);
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

Value valueOf(Kind kind, const QString& text)
{
    Value v;
    v.text = text;
    if (kind != Kind::Text)
        v.number = numberOf(kind, text);
    return v;
}

} // namespace

int Compare(Kind kind, const QString& a, const QString& b)
{
    return compareValues(kind, valueOf(kind, a), valueOf(kind, b));
}

Arrangement Arrange(qint32 items, const ValueReader& values, const QList<Key>& groups, const QList<Key>& sorts)
{
    Arrangement out;
    items = qMax<qint32>(0, items);
    QList<Key> keys = groups;
    keys.append(sorts);
    QVector<qint32> order(items);
    std::iota(order.begin(), order.end(), 1);
    if (keys.isEmpty() || !values) {
        out.rows = order;
        return out;
    }

    // Read each item's key texts once: a sort compares them many times.
    const int n = int(keys.size());
    std::vector<Value> table(size_t(items) * size_t(n));
    for (qint32 item = 1; item <= items; ++item) {
        const QStringList texts = values(item);
        for (int k = 0; k < n; ++k) {
            const int col = keys.at(k).col;
            table[size_t(item - 1) * n + k] =
                valueOf(keys.at(k).kind, col >= 1 && col <= texts.size() ? texts.at(col - 1) : QString());
        }
    }
    const auto at = [&](qint32 item, int k) -> const Value& { return table[size_t(item - 1) * n + k]; };
    std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
        for (int k = 0; k < n; ++k) {
            const int c = compareValues(keys.at(k).kind, at(a, k), at(b, k));
            if (c != 0)
                return keys.at(k).order < 0 ? c > 0 : c < 0;
        }
        return false;
    });

    const int levels = int(groups.size());
    if (levels == 0) {
        out.rows = order;
        return out;
    }
    out.rows.reserve(items + items / 4 + levels);
    // The header of each level that is open, to count its items.
    QVector<int> open(levels, -1);
    for (int i = 0; i < order.size(); ++i) {
        const qint32 item = order.at(i);
        // The first level whose value differs from the previous item's opens
        // new groups from there inwards.
        int from = 0;
        if (i > 0) {
            const qint32 prev = order.at(i - 1);
            from = levels;
            for (int k = 0; k < levels; ++k)
                if (compareValues(groups.at(k).kind, at(prev, k), at(item, k)) != 0) {
                    from = k;
                    break;
                }
        }
        for (int k = from; k < levels; ++k) {
            Header h;
            h.level = k;
            h.col = groups.at(k).col;
            h.value = at(item, k).text;
            open[k] = int(out.headers.size());
            out.headers.append(h);
            out.rows.append(-qint32(out.headers.size()));
        }
        for (int k = 0; k < levels; ++k)
            ++out.headers[open[k]].count;
        out.rows.append(item);
    }
    return out;
}

} // namespace ResultGridLayout

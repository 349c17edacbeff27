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
// date and time kinds (NaN when the text is not one), the text itself for
// text, and beside it the text's first four characters folded as the
// comparison without regard to case folds them, packed into one number, so
// that most comparisons of short codes (statuses, buildings) are one integer
// comparison and no text is folded again and again while sorting.
struct Value {
    double number = 0;
    quint64 prefix = 0;       // the folded characters, 16 bits each, 0 past the end
    bool prefixKnown = false; // false when a character of the four does not fold within 16 bits
    QString text;
};

constexpr qsizetype kPrefixChars = 4;

void setPrefix(Value& v)
{
    quint64 p = 0;
    const qsizetype n = qMin(kPrefixChars, v.text.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = v.text.at(i).unicode();
        if (QChar::isSurrogate(u))
            return;
        const char32_t folded = QChar::toCaseFolded(char32_t(u));
        if (folded > 0xFFFF)
            return;
        p |= quint64(folded) << (16 * (kPrefixChars - 1 - i));
    }
    v.prefix = p;
    v.prefixKnown = true;
}

// The texts compared without regard to case, as QString::compare does it:
// the folded characters in turn, a text that ends first coming first.
int compareTexts(const Value& a, const Value& b)
{
    if (a.prefixKnown && b.prefixKnown) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix ? -1 : 1;
        // Equal folded characters and no more of them: equal (a character
        // that folds to 0 is alike to the end, so the lengths must agree).
        if (a.text.size() <= kPrefixChars && a.text.size() == b.text.size())
            return 0;
    }
    return a.text.compare(b.text, Qt::CaseInsensitive);
}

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
        return compareTexts(a, b);
    const bool na = std::isnan(a.number);
    const bool nb = std::isnan(b.number);
    if (na || nb)
        return na == nb ? compareTexts(a, b) : (na ? -1 : 1);
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

Value valueOf(Kind kind, const QString& text)
{
    Value v;
    v.text = text;
    if (kind != Kind::Text)
        v.number = numberOf(kind, text);
    setPrefix(v);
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

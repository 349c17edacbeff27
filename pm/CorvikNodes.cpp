/*
 * Holds the nodes in a vector and, beside it, a hash from parent key to the numbers of the rows
 * filed under it. InitNodes resets both, Append and SetParentKey update both, and Children answers
 * from the hash, while the two id checks scan the vector. The numbers in a hash list stay
 * ascending, which the binary searches in SetParentKey and Children depend on.
 */
#include "pm/CorvikNodes.h"

#include <algorithm>

void CorvikNodes::InitNodes()
{
    m_rows.assign(3, PmNode());
    m_children.clear();
    m_rows[1].sKind = CorvikKind::TopPM;
    m_rows[2].sKind = CorvikKind::TopEQ;
    // First 3 and last 2 make an empty range, so a scan from first to last does nothing until the
    // bounds are moved.
    lProcFirst = lEqFirst = 3;
    lProcLast = lEqLast = 2;
}

qint32 CorvikNodes::Append(const PmNode& node)
{
    m_rows.push_back(node);
    const qint32 row = lNodeCount();
    if (!node.sParentKey.isEmpty())
        m_children[node.sParentKey].append(row);   // the newest row is the last one
    return row;
}

void CorvikNodes::WidenSections()
{
    lProcFirst = lEqFirst = 1;
    lProcLast = lEqLast = lNodeCount();
}

void CorvikNodes::SetParentKey(qint32 row, const QString& key)
{
    if (!IsRow(row))
        return;
    PmNode& n = m_rows[size_t(row)];
    if (n.sParentKey == key)
        return;
    if (!n.sParentKey.isEmpty()) {
        auto it = m_children.find(n.sParentKey);
        if (it != m_children.end())
            it->removeOne(row);
    }
    n.sParentKey = key;
    if (!key.isEmpty()) {
        QList<qint32>& rows = m_children[key];
        // Inserts at the sorted place: row 7 joining 4 and 9 gives 4, 7, 9, whereas appending
        // would break the order.
        rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
    }
}

QList<qint32> CorvikNodes::Children(qint32 row) const
{
    return Children(row, 1, lNodeCount());
}

QList<qint32> CorvikNodes::Children(qint32 row, qint32 first, qint32 last) const
{
    QList<qint32> out;
    if (!IsRow(row) || m_rows[size_t(row)].sKey.isEmpty())
        return out;
    auto it = m_children.constFind(m_rows[size_t(row)].sKey);
    if (it == m_children.constEnd())
        return out;
    // Starts at the first child not below `first`: of 4, 7, 9 with bounds 5 to 8, only 7 passes.
    auto from = std::lower_bound(it->cbegin(), it->cend(), first);
    for (auto j = from; j != it->cend() && *j <= last; ++j)
        if (*j != row && !IsDeletedFlag(m_rows[size_t(*j)].sFlag))
            out.append(*j);
    return out;
}

bool CorvikNodes::CheckProcedure(const QString& sId, qint32 lRow) const
{
    for (qint32 r = 1; r <= lNodeCount(); ++r) {
        const PmNode& n = m_rows[size_t(r)];
        if (n.sKind == CorvikKind::PM && n.sKey.toUpper() == sId && (lRow == -1 || r != lRow))
            return false;
    }
    return true;
}

bool CorvikNodes::CheckEQProcedure(const QString& sId, qint32 lRow) const
{
    Q_UNUSED(lRow);
    for (qint32 r = 1; r <= lNodeCount(); ++r) {
        const PmNode& n = m_rows[size_t(r)];
        if (n.sKind == CorvikKind::EQ && n.sKey.toUpper() == sId)
            return false;
    }
    return true;
}

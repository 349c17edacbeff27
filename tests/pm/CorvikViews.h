#pragma once
// What the PM explorer's tests read from its tree and list.

#include "widgets/Explorer.h"

#include <QStringList>

namespace corviktest {

// The texts of the children of a tree node.
inline QStringList childTexts(const Explorer* e, qint32 node)
{
    QStringList out;
    for (qint32 c : e->NodeChildren(node))
        out << e->NodeText(c);
    return out;
}

// The texts of the list's items.
inline QStringList itemTexts(const Explorer* e)
{
    QStringList out;
    for (qint32 i = 1; i <= e->ItemCount(); ++i)
        out << e->ItemText(i);
    return out;
}

// The tree node whose text is `text` under `parent`.
inline qint32 nodeNamed(const Explorer* e, qint32 parent, const QString& text)
{
    for (qint32 c : e->NodeChildren(parent))
        if (e->NodeText(c) == text)
            return c;
    return 0;
}

// The row of a tree node.
inline qint32 rowOf(const Explorer* e, qint32 node)
{
    return e->NodeTag(node).toInt();
}

} // namespace corviktest

#pragma once
// What the PM explorer's tests read from its tree and list.

#include "tests/support/ModalAnswer.h"
#include "widgets/Explorer.h"

#include <QStringList>
#include <QWidget>
#include <functional>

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

// Runs `act` and gives the title of the modal window it opened (closed at
// once), empty when it opened none.
inline QString modalOpenedBy(const std::function<void()>& act)
{
    QString title;
    testsupport::ModalAnswers guard(300);
    guard.then([&title](QWidget* w) {
        title = w->windowTitle().isEmpty() ? QStringLiteral("(untitled)") : w->windowTitle();
        w->close();
    });
    act();
    return title;
}

} // namespace corviktest

#pragma once
// A text pasted into every line of a window as a user pastes it (Ctrl+V),
// each field left afterwards so that its checks and look-ups run; for the
// tests that a pasted NUL neither ends the program nor stays in a field.

#include "platform/text.h"
#include "platform/ui.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QtTest>

namespace testsupport {

// "AB", a NUL, "CD": a NUL that ends a text for the database drivers.
inline QString textWithNul()
{
    return QStringLiteral("AB") + QChar(0) + QStringLiteral("CD");
}

// Pastes `text` into each enabled, editable line edit of `window` (the
// fields, not the editors a grid opens), then leaves it. The names of the
// lines that hold a control character afterwards; "the program ended" when
// leaving one ended it (run it under an EndProgramTrap).
inline QStringList pasteIntoEveryLine(QWidget* window, const QString& text)
{
    QStringList kept;
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!e->isEnabled() || e->isReadOnly() || !e->isVisibleTo(window))
            continue;
        QApplication::clipboard()->setText(text);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        try {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(e, &out);
        } catch (const platform::ProgramEnded&) {
            return {QStringLiteral("the program ended")};
        }
        if (platform::withoutControlCharacters(e->text()) != e->text())
            kept << (e->objectName().isEmpty() ? e->parent()->objectName() : e->objectName()) + QLatin1Char('=') +
                        e->text();
    }
    return kept;
}

// Pastes `text` into a memo box, after what it holds.
inline void pasteInto(QPlainTextEdit* box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

} // namespace testsupport

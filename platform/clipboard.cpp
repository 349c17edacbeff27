/*
 * Reaches the clipboard, the focus and the text control behind a widget pointer. The selection and
 * edit functions ask lineEditOf for a line edit first, then try QTextEdit and QPlainTextEdit, and
 * report failure for other widgets. The clipboard and focus functions need a QApplication; under a
 * plain QCoreApplication they do nothing or return an empty value.
 */
#include "platform/clipboard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace platform {

namespace {

// The line edit that carries the text of `w`, if it has one.
QLineEdit* lineEditOf(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le;
    if (auto* cb = qobject_cast<QComboBox*>(w))
        return cb->isEditable() ? cb->lineEdit() : nullptr;
    // The line edit is found as a child because QAbstractSpinBox::lineEdit() is protected.
    if (auto* sb = qobject_cast<QAbstractSpinBox*>(w))
        return sb->findChild<QLineEdit*>();
    return nullptr;
}

} // namespace

QString clipboardText()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return {};
    return QApplication::clipboard()->text();
}

void setClipboardText(const QString& text)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::clipboard()->setText(text);
}

// An empty string means a text control with nothing selected, which callers must keep apart from
// nullopt.
std::optional<QString> selectedText(QWidget* widget)
{
    if (!widget)
        return std::nullopt;
    if (QLineEdit* le = lineEditOf(widget))
        return le->selectedText();
    // The fragment's plain text has ordinary newlines, whereas QTextCursor::selectedText() would
    // put U+2029 between paragraphs.
    if (auto* te = qobject_cast<QTextEdit*>(widget))
        return te->textCursor().selection().toPlainText();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(widget))
        return pe->textCursor().selection().toPlainText();
    return std::nullopt;
}

bool replaceSelectedText(QWidget* widget, const QString& text)
{
    if (!widget)
        return false;
    if (QLineEdit* le = lineEditOf(widget)) {
        if (le->isReadOnly())
            return false;
        // insert() replaces the selection and keeps the undo history, which setText() would clear.
        le->insert(text);
        return true;
    }
    if (auto* te = qobject_cast<QTextEdit*>(widget)) {
        if (te->isReadOnly())
            return false;
        te->insertPlainText(text);
        return true;
    }
    if (auto* pe = qobject_cast<QPlainTextEdit*>(widget)) {
        if (pe->isReadOnly())
            return false;
        pe->insertPlainText(text);
        return true;
    }
    return false;
}

namespace {

// A template, because the three control classes have these slots under the same names but no
// common base that declares them.
template <class Control>
bool run(Control* c, EditCommand command, bool readOnly)
{
    // Copy changes nothing, so it is the one command a read-only control still runs.
    if (readOnly && command != EditCommand::Copy)
        return false;
    switch (command) {
    case EditCommand::Undo: c->undo(); break;
    case EditCommand::Cut: c->cut(); break;
    case EditCommand::Copy: c->copy(); break;
    case EditCommand::Paste: c->paste(); break;
    }
    return true;
}

} // namespace

bool runEditCommand(QWidget* widget, EditCommand command)
{
    if (!widget)
        return false;
    if (QLineEdit* le = lineEditOf(widget))
        return run(le, command, le->isReadOnly());
    if (auto* te = qobject_cast<QTextEdit*>(widget))
        return run(te, command, te->isReadOnly());
    if (auto* pe = qobject_cast<QPlainTextEdit*>(widget))
        return run(pe, command, pe->isReadOnly());
    return false;
}

QWidget* focusedWidget()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QApplication::focusWidget();
}

} // namespace platform

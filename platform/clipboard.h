#pragma once
// The clipboard's text and the selected text of a text control, and the
// control's own Undo, Cut, Copy and Paste, for the Edit menu on the focused
// control.
//
// Controls with selected text: QLineEdit, QTextEdit, QPlainTextEdit, an
// editable QComboBox and a QAbstractSpinBox (through their line edits).
// Any other widget has none.

#include <QString>
#include <optional>

class QWidget;

namespace platform {

QString clipboardText();
void setClipboardText(const QString& text);

// The control's selected text; nullopt when the widget is not a text control.
std::optional<QString> selectedText(QWidget* widget);
// Replaces the control's selection (or inserts at its cursor) with `text`.
// False when the widget is not a text control or is read-only.
bool replaceSelectedText(QWidget* widget, const QString& text);

// The control's own edit command, as its keys (Ctrl+Z, Ctrl+X, Ctrl+C,
// Ctrl+V) run it: an undo takes back the last typed, pasted or cut text, and
// a paste or cut counts as the user's edit. False when the widget is not a
// text control, or is read-only for anything but Copy.
enum class EditCommand { Undo, Cut, Copy, Paste };
bool runEditCommand(QWidget* widget, EditCommand command);

// The widget with the keyboard focus, or nullptr.
QWidget* focusedWidget();

} // namespace platform

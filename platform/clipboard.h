#pragma once
// The clipboard's text and the selected text of a text control, for the Edit
// menu's Copy, Cut and Paste on the focused control.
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

// The widget with the keyboard focus, or nullptr.
QWidget* focusedWidget();

} // namespace platform

#pragma once
// Length limits on typed text that cut at a character boundary. A limit
// counts UTF-16 units, as the columns behind the fields do; a character
// beyond the basic plane (an emoji) takes two of them, and a cut between the
// two would leave half a character in the field, and later in the database.

class QLineEdit;
class QPlainTextEdit;

// The line edit takes at most `maxLength` units (0 or less: no limit), typed,
// pasted or set; a character that does not fit whole is left out, and so is
// a control character (a line break, a tab, a NUL).
void SetLineLimit(QLineEdit* edit, int maxLength);

// The same for a multi-line box: a longer text, typed or pasted, is cut to
// `maxLength` units at a character boundary, the cursor kept where it was.
void SetMemoLimit(QPlainTextEdit* box, int maxLength);

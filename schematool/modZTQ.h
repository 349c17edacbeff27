#pragma once
// The schema tool's value and SQL helpers, and its message box with a
// quick-help line. The four utilities it shares with the main program
// (ShowAppError, GetSpecialFolder, GetWindowsDir, CloseWindowByTitle) are
// the main program's own, brought into this namespace.

#include "core/modZTQ.h"
#include "schematool/adoRecordset.h"
#include "schematool/rstVariant.h"

#include <QString>
#include <QVariant>

namespace rst::modZTQ {

using ::modZTQ::CloseWindowByTitle;
using ::modZTQ::GetSpecialFolder;
using ::modZTQ::GetWindowsDir;
using ::modZTQ::ShowAppError;

// The value as text with every "'" doubled; Null gives "".
QString SqlQuote(const QVariant& value);
// One OK box titled gsAppTitle: the message, two breaks, "Quick Help: " and
// the help text, a break. Mode 3 ends the program after the box (with exit
// status 1). In a silent run every box goes to the run log instead
// (modSchemaUpdate::Main installs that presenter).
void ShowMessage(const QVariant& message, const QString& helpText, const QString& errorText = QString(),
                 const QVariant& errorObject = QVariant(), qint16 mode = 0);
// The text, or "null" when it is empty.
QString NullIfEmpty(const QString& text);
// The text unchanged when it reads as a number, else quoted ("'" around it,
// nothing doubled); "null" when empty.
QString SqlValue(const QString& text);
// The text by which two values are compared: "" for Null, the shortest
// number for a numeric value, else the trimmed text in upper case.
QString CompareText(const QVariant& value);
// "" for Null or an empty object reference, else the value as text, trimmed.
QString SafeText(const QVariant& value);
// Writes the value into the field, by the field's type description.
void SetFieldValue(Field field, const QVariant& value);
// The SQL literal of a value for a column of the field's type (a text column
// always gets a quoted, escaped literal). With no
// value the field's own value is taken; with a non-empty type description
// that one is used instead of the field's.
QString SqlLiteral(Field* field, const QVariant& value = QVariant(), const QString& typeInfo = QString());
// "IS NULL", "= ''" or "LIKE '%<comparison text>%'".
QString SqlCondition(const QVariant& value);
// The field's type as tokens ("|string|varChar|acceptsNull|updatable").
QString FieldTypeInfo(const Field& field);
QString FieldTypeInfo(int adoType, qint32 attributes);

// An OK box with the text as it stands. Returns the answer code.
int PresentBox(const QString& kind, const QString& title, const QString& text);

} // namespace rst::modZTQ

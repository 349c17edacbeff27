#pragma once
// Shared helpers: the four message boxes, window placement, files, folders and
// texts. The SQL helpers of the module are declared in modZTQSql.h.

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace modZTQ {

// Line break of message texts: one carriage return.
inline const QString CR = QStringLiteral("\r");

// Exclamation icon, OK. "Application Error:", two breaks, the message, a break,
// "Procedure: " and the procedure, a break, the error text, a break, "Code: "
// and the code. Severity 3 ends the program after the box.
void ShowAppError(const QString& message, const QString& procedure,
                  const QString& errorText, const QString& code, int severity);
// No icon, OK. The message, two breaks, the second line and one more break.
void ShowMessage(const QString& message, const QString& secondLine, int severity);
// Information icon, OK. The message, two breaks and the second line.
void ShowInfo(const QString& message, const QString& secondLine);
// The prompt alone with the buttons coded in `buttons` as message-box style
// flags; 0 means Yes and No with No preselected and is stored back as 260.
// Returns the answer code (6 Yes, 7 No, 2 Cancel, 1 OK).
int AskUser(const QString& prompt, qint32& buttons);

} // namespace modZTQ

#include "core/modZTQSql.h"

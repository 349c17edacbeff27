#pragma once
// The transaction log of the "-tl" option (gsTransLogFile).

#include <QString>
#include <QtGlobal>

class QFile;

namespace modTavrin {

// Opens the log file for appending, readable and writable by its owner alone
// (created so, and an existing file made so). False when it cannot be opened.
bool OpenTransLog(QFile& f);

// Appends one entry: the error number in decimal ("0" when there was none), a
// tab, the SQL text as it was sent, a carriage return, then CR LF. The file
// is opened and closed again for the entry; a failure to write is ignored.
// Any password in the text is scrubbed. The caller tests that the log is on.
void LogTransaction(const QString& sSql, qint32 errorNumber);

} // namespace modTavrin

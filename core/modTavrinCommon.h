#pragma once
// Start-up helpers shared with the schema tool, and the rebuild of the
// assigned-craftsperson lists of the work requests.

#include <QString>
#include <QtGlobal>

class Progress;

namespace modTavrinCommon {

// Makes `format` (Windows date picture, e.g. "dd.MM.yyyy") the program's short
// date format. A format that cannot be used leaves the format as it was and
// shows "The Locale code ... is invalid.  No changes made to the Regional
// Settings." (severity 0). True when the format was set.
bool SetShortDateFormat(const QString& format);

// Rebuilds WR.tvn_assigned_cf from the request's WRCF rows: each cf_id
// followed by ", ", cut to iLen characters, without a final ", " the cut
// leaves. sWR empty: every request that has WRCF rows, with the percentage
// done on `progress` (nullptr: none); else that request only (nothing
// for an id that is not a whole number). iLen 0 or less becomes 75, in the
// caller's variable too. The result is the list written last (empty when none).
// Cannot be stopped. Every request at once goes as one set-shaped statement
// where the engine takes it (see modTavrinRecords.h), its result then the
// list of the greatest request id; else it yields to the message loop once
// per time slice.
QString UpdateAssignedCF(Progress* progress, const QString& sWR, qint16& iLen);

} // namespace modTavrinCommon

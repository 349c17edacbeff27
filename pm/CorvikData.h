#pragma once
// What the Corvik window reads and writes, on the shared connection and
// without widgets: the two loaders of the node table, the save pass, the
// cascade delete, the usage test, the swap of two steps, new equipment and
// the schedule rows. Each operation that writes several statements runs them
// in one transaction: it is written whole or not at all, and a failure is
// shown to the user with the driver's text.

#include "pm/CorvikNodes.h"
#include "pm/CorvikSql.h"
#include "core/LoadedRow.h"

#include <QString>

class clsDBTransaction;

namespace CorvikData {

// Append the procedure and step rows, and the equipment and schedule rows,
// setting their section bounds. A query the database refuses shows its text
// once and leaves the rows read so far (none); the bounds then stay empty.
// Runs the statements in one transaction; false, everything rolled back,
// with the driver's text of the first failure (or of a refused commit) in
// `error`. Nothing is shown: the caller tells the user once (ShowWriteFailure).
bool RunAll(const QStringList& statements, QString& error);
// One statement inside the caller's transaction, as RunAll runs each:
// false, with the driver's text in `error`, when it fails; nothing shown.
// `rows` receives the rows it changed.
bool RunQuiet(const QString& sql, QString& error, qint64* rows = nullptr);
// Commits the transaction; false, with the server's reason (or a plain
// word when it gives none) in `error`, when the commit is refused.
bool Commit(clsDBTransaction& t, QString& error);
// "Cannot update the database." with the reason.
void ShowWriteFailure(const QString& error);

void LoadProcedures(CorvikNodes& t);
void LoadEquipment(CorvikNodes& t);

// The save pass: writes every row flagged "D", "U" or "I" that the pass acts
// on, each row in one transaction; a row written gets "DX", "UX" or "IX" (and
// sOrigKey its sKey) and the values stored now.
//
// An edited procedure or step writes only the columns changed since its row
// was read, and only while the row still holds there what was read: a row
// another user deleted, or changed in a column changed here too, is refused.
// So is a new step whose procedure another user deleted, a new or
// renumbered step on a number another user stored, and a new procedure whose
// id another user stored. A refused row writes nothing and then shows what
// the database holds (its stored values with an empty flag, or it leaves the
// window when nothing is stored), so that the next pass does not try it
// again. All the refusals of one pass are told in one box, each row named.
//
// False when any row was refused. `changed` (when given) receives the rows
// whose key, text or flag the pass changed, for the views to follow.
bool SaveChanges(CorvikNodes& t, QList<qint32>* changed = nullptr);

// True when no table refers to the procedure id.
bool ProcedureNotInUse(const QString& pmpId);
// The list with the pms_id of every schedule of the procedure in the
// database appended, each followed by ",".
QString AppendScheduleIds(const QString& pmpId, QString& list);
// Deletes a schedule (pmsId not 0) or a procedure (pmsId 0) with everything
// that refers to it, in one transaction; only then are its rows flagged "DX".
bool CascadeDelete(CorvikNodes& t, const QString& pmpId, qint32 pmsId);

// Exchanges the numbers of two different steps of the procedure in row
// `procedureRow`, their resources following them, in one transaction; then
// swaps their keys in the table. False (nothing written) when the rows are
// not two steps of that procedure or a statement fails.
bool SwapSteps(CorvikNodes& t, qint32 procedureRow, qint32 draggedRow, qint32 targetRow);

// Deletes every resource of the step (trades, parts, tool types, in that
// order) in one transaction; false, nothing deleted, when one is refused
// (shown) or the step number is no whole number.
bool DeleteStepResources(const QString& pmpId, const QString& stepNumber);

enum class NewEquipmentResult { Inserted, Exists, Taken, Failed };
// Inserts an EQ row for PM of the user's department; Inserted only when this
// insert stored it. Exists (told) when the code was in EQ already; Taken
// (told) when another user stored it between the test and the insert.
NewEquipmentResult InsertEquipment(const QString& code, const QString& use);
// Appends the equipment item `code` with its schedules when it is one of this
// user's list (marked for PM, of the user's department); its row, or 0.
qint32 AppendEquipment(CorvikNodes& t, const QString& code);

// True when PMP holds the id.
bool ProcedureExists(const QString& pmpId);
// A new PMS row of the procedure for the equipment with the dialog's values,
// in one transaction; its pms_id, or 0 when it could not be made (shown).
qint32 NewSchedule(const QString& pmpId, const QString& eqId, const CorvikSql::ScheduleFields& f);
enum class ScheduleWrite { Written, Gone, Conflict, Failed };
// Writes the dialog's values into the schedule, each told when not Written:
// only the columns changed since `stored` was read (its baseline: the
// dialog's values right after filling), and only while the row still holds
// those columns as read. Gone: another user deleted it; Conflict: another
// user changed a column changed here too; nothing is written then.
// True when Written; what happened in `outcome` (when given).
bool UpdateSchedule(LoadedRow& stored, const CorvikSql::ScheduleFields& f, qint32 pmsId,
                    ScheduleWrite* outcome = nullptr);
// The same with every column written, for a schedule not read before.
bool UpdateSchedule(const CorvikSql::ScheduleFields& f, qint32 pmsId, ScheduleWrite* outcome = nullptr);

} // namespace CorvikData

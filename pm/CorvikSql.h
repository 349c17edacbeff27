#pragma once
// The statements of the Corvik window, built as text by pure functions (the
// engine's forms come from the dialect of gsDbEngine), so that every form is
// tested as text. Text values are escaped and quoted, numbers written in the
// C locale between the engine's numeric delimiters.

#include "pm/CorvikNodes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace CorvikSql {

// --- loading --------------------------------------------------------------------
// Every procedure with its steps, procedures by id and steps by number. The
// step table's pmp_id is not selected, so the procedure's stands alone.
QString ProceduresQuery();
// Every PM equipment item with its schedules (newest first) and its standard.
// The schedule's location columns are aliased apart from the equipment's; the
// use column is read as eq_use, NULL when the project has none.
// With `eqId`, only that item (when it is one for this user's list).
QString EquipmentQuery(const QString& useField, const QString& deptFilter, const QString& eqId = QString());

// --- the save pass ----------------------------------------------------------------
// The columns a procedure's update writes, with their literals: description,
// tr_id, units, units_hour, ac_id, pmp_type and, last, pmp_id.
LoadedRow::Columns ProcedureColumns(const PmNode& n);
// The columns a step's update writes: pmps_id, instructions.
LoadedRow::Columns StepColumns(const PmNode& n);
// How the stored row of a procedure is found: its key literal (LoadedRow's key).
QString ProcedureKey(const QString& pmpId);
// How the stored row of a step is found: "pmp_id = ... and pmps_id = ..."
// (LoadedRow's condition); empty for a step number that is no whole number.
QString StepCondition(const QString& pmpId, const QString& stepNumber);
// The update of the procedure stored under `addressKey`: every column, or
// those `only` names (in the columns' order); empty when it names none.
QString ProcedureUpdate(const PmNode& n, const QString& addressKey, const QStringList* only = nullptr);
QString ProcedureInsert(const PmNode& n);
// The same for a step, found by its procedure and its stored number.
QString StepUpdate(const PmNode& n, const QStringList* only = nullptr);
QString StepInsert(const PmNode& n);
// The deletes of a step: its resources first, then the step.
QStringList StepDelete(const PmNode& n);
// The deletes of every resource of one step (trades, parts, tool types); none
// for a step number that is no whole number.
QStringList StepResourceDeletes(const QString& pmpId, const QString& stepNumber);
QString ProcedureDelete(const PmNode& n);
QString ScheduleDelete(qint32 pmsId);
QString ProcedureExistsQuery(const QString& pmpId);

// What the save pass does with a row: the flag it gets once its statements
// are written, and those statements in order. An edited procedure or step
// writes only the columns changed since its row was read (every column when
// it was not read); a renumbered step takes its resources along, on the
// engines whose keys do not move them (DetachesResources false). `acts` is
// false for a row the pass leaves alone (flag and kind not handled);
// `insertsProcedure` marks a new procedure, whose id is checked against the
// table first.
struct SaveStep {
    bool acts = false;
    QString newFlag;
    QStringList statements;
    bool insertsProcedure = false;
    // An edit: the stored row (found by `storedKey`) must still be there and
    // hold, in `changed`, what was read, before anything is written.
    bool checksStoredRow = false;
    QString storedKey;
    QStringList changed;
    // A new step: its procedure must still be stored (found by `parentKey`).
    QString parentKey;
};
SaveStep SaveStatements(const PmNode& n);

// --- swapping two steps -----------------------------------------------------------
// The step tables whose rows follow their step's number.
QStringList StepResourceTables();
// The renumbering of one step: the step row, and on engines whose tables
// hold their resources under the step number without cascading keys, the
// resource rows with it (`withResources`).
QStringList RenumberStep(const QString& pmpId, qint32 from, qint32 to, bool withResources);
// The four renumberings that exchange the numbers of steps a and b through the
// free numbers t1 and t2 (a -> t1, b -> t2, t1 -> b, t2 -> a).
QStringList SwapStatements(const QString& pmpId, qint32 a, qint32 b, qint32 t1, qint32 t2, bool withResources);
// Two numbers no row of `used` carries, counted down from 9999.
QPair<qint32, qint32> FreeStepNumbers(const QList<qint32>& used);
// True on the engines that detach the resources of a swapped procedure and
// re-attach them afterwards: those whose keys do not cascade (the dialect's
// updatesCascade; Oracle, SQL Server).
bool DetachesResources();

struct HeldStepResource {
    QString kind;     // "PT", "TR", "TT"
    qint32 step = 0;
    QString code;
    double amount = 0;
};
QStringList DetachQueries(const QString& pmpId);     // the three reads, parts, trades, tool types
QStringList DetachStatements(const QString& pmpId);  // the three deletes, same order
QStringList ReattachStatements(const QString& pmpId, const QList<HeldStepResource>& held);

// --- cascade delete and the usage test --------------------------------------------------
// "7,9,7,9": the ids in order, one comma between.
QString IdList(const QList<qint32>& ids);
QString SchedulesOfProcedureQuery(const QString& pmpId);
// The schedule statements for a non-empty id list, then (for a procedure) the
// six deletes of the procedure's rows.
QStringList CascadeStatements(const QString& idList, const QString& pmpId, bool procedure);
// The reads of the usage test, in order.
QStringList UsageQueries(const QString& pmpId);

// --- new equipment -----------------------------------------------------------------
QString EquipmentExistsQuery(const QString& code);
// Without a use column the use is not written.
QString EquipmentInsert(const QString& code, const QString& useField, const QString& dept, const QString& use);

// --- schedules --------------------------------------------------------------------
QString ScheduleInsert(const QString& tag, const QString& pmpId, const QString& eqId);
QString ScheduleByTagQuery(const QString& tag);
QString ScheduleQuery(qint32 pmsId);

// The schedule dialog's values as typed.
struct ScheduleFields {
    QString hoursCalc, hoursEst;
    QString freq[4];
    QString group;
    QString totalUnits;
    QString unitsDesc;
    QString intervalFreq;   // "1".."4" or empty
    QString intervalType;   // the list's text
    QDate first, last, manual, calc;
    bool fixed = true;
    QString priority;
    QString comments;
};
// The interval code of a list text ("Weeks" -> "ww"); empty for another text.
QString IntervalCode(const QString& text);
// The list text of a code ("ww" -> "Weeks"); empty for another code.
QString IntervalText(const QString& code);
QStringList IntervalTexts();
// The caption of the first field whose text is not a number (C locale; the
// frequencies and the priority whole numbers), empty when all are.
QString ScheduleNumberProblem(const ScheduleFields& f);
// The columns the schedule's update writes, in the statement's order: a
// number field left empty is not among them.
LoadedRow::Columns ScheduleColumns(const ScheduleFields& f);
// The update of PMS for the schedule: every column, or those of `only`; the
// fields must have passed the check. Empty when `only` names none of them.
QString ScheduleUpdate(const ScheduleFields& f, qint32 pmsId, const QStringList* only = nullptr);
// The captions the PM dialogs give the columns of PMP, PMPS or PMS
// ("units_hour" -> "Units Per Hour"), for telling the user which fields
// another user changed; a column without one keeps its name.
QStringList FieldCaptions(const QString& table, const QStringList& columns);

// A single-precision number as the decimal it was typed as (1.1f is 1.1, not
// 1.10000002), in the C locale, without the engine's delimiters.
QString SingleText(float value);

} // namespace CorvikSql

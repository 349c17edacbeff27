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
QString EquipmentQuery(const QString& useField, const QString& deptFilter);

// --- the save pass ----------------------------------------------------------------
QString ProcedureUpdate(const PmNode& n, const QString& addressKey);
QString ProcedureInsert(const PmNode& n);
QString StepUpdate(const PmNode& n);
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
// are written, and those statements in order. A renumbered step takes its
// resources along, on the engines whose keys do not move them
// (DetachesResources false). `acts` is false for a row the
// pass leaves alone (flag and kind not handled); `insertsProcedure` marks a
// new procedure, whose id is checked against the table first.
struct SaveStep {
    bool acts = false;
    QString newFlag;
    QStringList statements;
    bool insertsProcedure = false;
    bool updatesStoredRow = false;   // the first statement updates the row as stored: it must change it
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
// The update of PMS for the schedule; the fields must have passed the check.
QString ScheduleUpdate(const ScheduleFields& f, qint32 pmsId);

} // namespace CorvikSql

#pragma once
// The pacing of the long write loops (the cost roll-up, the parts debit, the
// assigned-craftsperson rebuild): their statements go in transactions of up
// to kUnitsPerBatch units instead of one commit per statement; on a server
// connection (PostgreSQL) a batch travels in a few round trips of up to
// kStatementsPerTrip statements instead of one per statement; the progress
// (the percentage done) is reported only when it changes; the loop yields to
// the message loop once per time slice instead of after every row.
//
// A unit is what must stay whole (one order's update; a part line's mark and
// its stock movement). A unit that fails rolls back the batch it is in;
// the batches before it stay written and the loop goes on with a new batch.
// A unit may have a guard, the statement that decides whether the rest runs
// at all (a mark set only where it is not yet set): when the guard changes
// no row, another run has done the unit's work, and the unit is left out
// without a failure; the rest runs only when it changed exactly one row.
// Every statement still goes through the statement path of clsDB, is logged
// as it runs and reported once when it fails. Each batch is committed
// before the loop yields, so that nothing the user does meanwhile runs
// inside it.
//
//     BatchWriter batch(progress, count);
//     while (rows) {
//         batch.beginUnit();
//         batch.guard(mark);             // "... where debited <> 1"
//         batch.statement(stockUpdate);
//         batch.endUnit();
//         batch.rowDone(row);
//     }
//     batch.finish();

#include "core/Progress.h"
#include "core/clsDB.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class BatchWriter {
public:
    // Where a loop's work can be written as a few set-shaped statements with
    // the same end state, it is tried that way first: the statements in one
    // transaction of their own, quietly (clsDB::sSqlDirectQuiet). True when
    // they all ran, `accept` (given their row counts, when set) agreed and
    // the commit went through; `progress` (when given) then shows 100 of
    // 100. Otherwise everything is rolled back, nothing is shown, and the
    // caller runs its row-by-row loop, which isolates and reports a failing
    // row as before. Never inside a transaction of the caller's (false at
    // once), which a failure would spoil.
    static bool RunSetWise(const QStringList& statements, Progress* progress,
                           const std::function<bool(const std::vector<qint64>& rows)>& accept = {});

    static constexpr int kUnitsPerBatch = 1000;
    static constexpr int kStatementsPerTrip = 100;
    static constexpr int kSliceMs = 250;

    // progress: where the percentage done goes (out of 100), or nullptr;
    // rows: the row count.
    explicit BatchWriter(Progress* progress = nullptr, qint32 rows = 0);
    // Writes the finished units; a unit begun and not ended is dropped.
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    void beginUnit();
    // The unit's guard, before its statements: it fails the unit when it
    // fails or changes more than one row, and leaves the unit out (its
    // statements never run) when it changes none.
    void guard(const QString& sql);
    // A statement of the unit. It fails the unit when it fails, or when it
    // changes no row and `needsRow` is set; the unit's later statements are
    // then skipped.
    void statement(const QString& sql, bool needsRow = false);
    // Where no transaction can be opened: the statement that undoes the
    // unit's guard (or, without one, its first statement) when a later one
    // fails; made only when it is needed.
    void undoWith(std::function<QString()> sql);
    void endUnit();
    // After row `row` (counting from 1): the progress shows row / rows x 100; at
    // the end of a time slice the batch is written and the loop yields.
    void rowDone(qint32 row);
    // Writes what is open.
    void finish();

private:
    struct Unit {
        QString guard;
        QStringList sql;
        std::vector<bool> needsRow;
        std::function<QString()> undo;
    };
    void write();
    // One statement at a time, each through sSqlDirect.
    void runUnit(const Unit& unit);
    void commitBatch();
    // The pending units in few round trips; false when anything failed
    // (everything of them rolled back then).
    bool sendPending();

    const bool m_defer;
    std::vector<Unit> m_pending;
    Unit m_unit;
    bool m_inUnit = false;
    std::optional<clsDBTransaction> m_batch;
    int m_units = 0;
    Progress* m_progress = nullptr;
    qint32 m_rows = 0;
    int m_shown = -1;
    QElapsedTimer m_slice;
};

#pragma once
// The pacing of the long write loops (the cost roll-up, the parts debit, the
// assigned-craftsperson rebuild): their statements go in transactions of up
// to kUnitsPerBatch units instead of one commit per statement; the progress
// bar moves only when its value changes; the loop yields to the message loop
// once per time slice instead of after every row.
//
// A unit is what must stay whole (one order's update; a part line's stock
// movement and its mark). A unit that fails rolls back the batch it is in;
// the batches before it stay written and the loop goes on with a new batch.
// Each batch is committed before the loop yields, so that nothing the user
// does meanwhile runs inside it.
//
//     BatchWriter batch(pbUpdate, count);
//     while (rows) {
//         batch.beginUnit();
//         ... statements ...
//         batch.endUnit(allOk);
//         batch.rowDone(row);
//     }
//     batch.finish();

#include "core/clsDB.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <optional>

class QProgressBar;

class BatchWriter {
public:
    static constexpr int kUnitsPerBatch = 500;
    static constexpr int kSliceMs = 100;

    // bar: the progress bar (range 0 to 100) or nullptr; rows: the row count.
    explicit BatchWriter(QProgressBar* bar = nullptr, qint32 rows = 0);
    // Commits the finished units; a unit begun and not ended is rolled back
    // with its batch (the loop was left by an error).
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    // Before the statements of a unit: opens a batch when none is open.
    void beginUnit();
    // After them: `whole` false rolls the batch back.
    void endUnit(bool whole);
    // After row `row` (counting from 1): the bar shows row / rows x 100; at
    // the end of a time slice the batch is committed and the loop yields.
    void rowDone(qint32 row);
    // Commits what is open.
    void finish();
    // True while the current unit runs inside a batch transaction (false
    // when the connection could not open one: each statement then commits
    // by itself).
    bool active() const { return m_batch && m_batch->active(); }

private:
    void commitBatch();

    std::optional<clsDBTransaction> m_batch;
    int m_units = 0;
    bool m_inUnit = false;
    QProgressBar* m_bar = nullptr;
    qint32 m_rows = 0;
    int m_shown = -1;
    QElapsedTimer m_slice;
};

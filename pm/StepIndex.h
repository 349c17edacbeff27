#pragma once
// The step index: which step numbers one procedure of the Corvik node table
// uses, for the step dialog's proposals and hints. It lives for the program
// run; each rebuild replaces its valid entries (1 to giStepIndex, entry 0 is
// never used), a rebuild that finds nothing only sets the count to 0.

#include "pm/CorvikNodes.h"

#include <QList>
#include <QString>
#include <QtGlobal>

struct StepIndexEntry {
    qint32 lNodeRow = 0;   // the step's row
    qint16 iStep = 0;      // its number
    qint32 lProcRow = 0;   // the procedure the index was built for
    QString sKind;         // "STEP"
};

extern QList<StepIndexEntry> gaStepIndex;
extern qint32 giStepIndex;

namespace StepIndex {

// The step numbers lie in 0 to kMaxStep.
inline constexpr qint32 kMaxStep = 32767;
// NextFree's button that searches upward (the up spin button).
inline constexpr int kUp = 3;

// Rebuilds the index for the procedure in row `procRow`: every row not
// deleted, of kind "STEP", whose parent key is that row's key, in table order.
void Reset(const CorvikNodes& t, qint32 procRow);
// The instructions of the entry's row; empty for a row outside the table.
QString Desc(const CorvikNodes& t, const StepIndexEntry& e);
// The first valid entry with the number; nullptr for none.
const StepIndexEntry* Find(qint32 number);
// From `number`, the first number no valid entry uses, moving up (kUp) or
// down; below 0 the downward search goes on at 999, above kMaxStep the upward
// one at 0. When every number it can reach is used, `number` comes back as it
// was given. The result is also left in `number`.
qint32 NextFree(int button, qint32& number);
// The lowest free number from 1 upward.
qint32 LowestFree();
// The value of a step field's text: its digits as a whole number, at most
// kMaxStep; 0 for an empty text or one that is no number.
qint32 ValueOf(const QString& text);

// An empty index, as at program start.
void ResetGlobals();

} // namespace StepIndex

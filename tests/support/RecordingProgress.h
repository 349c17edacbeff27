#pragma once
// A Progress that records what an operation showed: the maximum, every
// value and text in order; and that asks the operation to stop once it has
// shown `stopAfter` values (never while stopAfter is negative).
//
//     testsupport::RecordingProgress progress;
//     modTavrin::UpdateWOCosts(&progress, 0);
//     QCOMPARE(progress.value(), 100);

#include "core/Progress.h"

#include <QList>
#include <QStringList>

namespace testsupport {

class RecordingProgress : public Progress {
public:
    void SetMaximum(qint32 maximum) override { this->maximum = maximum; }
    void SetValue(qint32 value) override { values << value; }
    void SetText(const QString& text) override { texts << text; }
    bool StopAsked() const override
    {
        ++stopQuestions;
        return stopAfter >= 0 && values.size() >= stopAfter;
    }

    // The last value shown; -1 before any.
    qint32 value() const { return values.isEmpty() ? -1 : values.last(); }

    qint32 maximum = -1;
    QList<qint32> values;
    QStringList texts;
    int stopAfter = -1;
    mutable int stopQuestions = 0;
};

} // namespace testsupport

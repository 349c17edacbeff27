#include "pm/StepIndex.h"

#include <vector>

QList<StepIndexEntry> gaStepIndex{StepIndexEntry{}};
qint32 giStepIndex = 0;

namespace StepIndex {

namespace {

// The number after one move, wrapped into the range the search covers.
qint32 moved(qint32 number, bool up)
{
    if (up)
        return number >= kMaxStep ? 0 : number + 1;
    return number <= 0 ? 999 : number - 1;
}

} // namespace

void Reset(const CorvikNodes& t, qint32 procRow)
{
    const QString key = t[procRow].sKey;
    qint32 count = 0;
    for (qint32 i = 1; i <= t.lNodeCount(); ++i) {
        const PmNode& n = t[i];
        if (IsDeletedFlag(n.sFlag) || n.sParentKey != key || n.sKind != CorvikKind::Step)
            continue;
        ++count;
        // The array is made to fit the entries found; with none it keeps its
        // earlier contents, of which no entry is valid then.
        if (gaStepIndex.size() < count + 1)
            gaStepIndex.resize(count + 1);
        StepIndexEntry& e = gaStepIndex[count];
        e.lNodeRow = i;
        e.iStep = qint16(ValueOf(n.sKey));
        e.lProcRow = procRow;
        e.sKind = n.sKind;
    }
    if (count > 0)
        gaStepIndex.resize(count + 1);
    giStepIndex = count;
}

QString Desc(const CorvikNodes& t, const StepIndexEntry& e)
{
    return t.IsRow(e.lNodeRow) ? t[e.lNodeRow].sDesc : QString();
}

const StepIndexEntry* Find(qint32 number)
{
    for (qint32 k = 1; k <= giStepIndex && k < gaStepIndex.size(); ++k)
        if (gaStepIndex.at(k).iStep == number)
            return &gaStepIndex.at(k);
    return nullptr;
}

qint32 NextFree(int button, qint32& number)
{
    const bool up = button == kUp;
    std::vector<bool> used(size_t(kMaxStep) + 1, false);
    for (qint32 k = 1; k <= giStepIndex && k < gaStepIndex.size(); ++k)
        if (gaStepIndex.at(k).iStep >= 0)
            used[size_t(gaStepIndex.at(k).iStep)] = true;
    qint32 n = number;
    if (n < 0)
        n = up ? 0 : 999;
    else if (n > kMaxStep)
        n = up ? 0 : kMaxStep;
    // Every number of the range once, and the downward wrap's second pass:
    // the search ends even when all of them are used.
    for (qint32 moves = 0; moves <= 2 * (kMaxStep + 1); ++moves) {
        if (!used[size_t(n)]) {
            number = n;
            return n;
        }
        n = moved(n, up);
    }
    return number;
}

qint32 LowestFree()
{
    qint32 n = 1;
    return NextFree(kUp, n);
}

qint32 ValueOf(const QString& text)
{
    qint64 value = 0;
    bool any = false;
    for (QChar c : text.trimmed()) {
        if (c < u'0' || c > u'9')
            return 0;
        any = true;
        value = qMin<qint64>(value * 10 + (c.unicode() - u'0'), kMaxStep);
    }
    return any ? qint32(value) : 0;
}

void ResetGlobals()
{
    gaStepIndex = QList<StepIndexEntry>{StepIndexEntry{}};
    giStepIndex = 0;
}

} // namespace StepIndex

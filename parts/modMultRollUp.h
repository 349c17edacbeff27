#pragma once
// The multi-location roll-up: the master row of a part in PT takes the
// figures of its location rows in TVN_PT: the plain means of cost_unit_avg
// and cost_unit_last and the sums of qty_min_hand, qty_on_hand,
// qty_on_reserve and qty_physical_count. Totals are kept in single
// precision, rounded after every addition; a row whose value is NULL adds 0
// and still counts in the means' divisor. Parts without location rows keep
// their PT row as it was.
//
// For all parts (an empty part code) the progress dialog "Multiple Parts
// Roll-Up" shows how far it got every 100 rows, and its Stop ends the run
// before the next row; only parts whose rows were all read are written.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class Progress;
class QWidget;

// Rolls up the part (empty: all parts), called from the window `window`
// (the owner of the progress dialog). A failed update, and parts whose code
// no PT row has, are told in one box afterwards.
void mpMultRollUp(QWidget* window, const QString& partId);

namespace MultRollUp {

struct Outcome {
    qint64 rows = 0;         // rows visited
    qint64 parts = 0;        // parts whose PT row the update changed
    QStringList notUpdated;  // parts whose update changed no row: no PT row has the code
    bool stopped = false;    // Stop ended the run early
    QString error;           // the read failed (nothing written) or an update failed
};

// The run itself, without a window: the rows of the part (empty: all parts),
// a stop (Progress::Stopping) tested before every row and a yield to the
// message loop after each. For all parts `progress`
// (when given) is set to 5 of 100 at the start and told every 100 rows the
// percentage read and "n of N records retrieved so far...".
Outcome Run(const QString& partId, Progress* progress);

// The line of the roll-up's box for the parts of Outcome::notUpdated: the
// first ten codes in double quotes (so that a trailing blank shows), and how
// many more.
QString NotUpdatedText(const QStringList& parts);

} // namespace MultRollUp

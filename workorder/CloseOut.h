#pragma once
// Close-out of work orders: the order, its requests and every row that hangs
// off them move from the live tables into the history tables. The service
// works without a window (the close-out window, the load test and the
// benchmark call it):
// - CheckOrder tells what keeps an order open. Each cause has its own flag;
//   the order can close only when none is set, and Complete All is the only
//   way past "not completed", so the automatic completion of several-order
//   mode runs only when that flag stands alone;
// - CloseOutOrder moves one order in one transaction, from clearing its
//   creation tag to stamping the history order closed. Every copy names its
//   columns from the live table, so a history table that lacks one refuses
//   the copy; the delete of the same rows must remove as many rows as the
//   copy wrote. At the first failure everything is rolled back and the order
//   stays wholly live.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class Progress;

namespace modCloseOut {

// What keeps an order from being closed out. The state text is the one
// cause shown: the first set flag in the order of the fields.
struct Blocks {
    bool missing = false;       // no WO row (closed out already, or never made)
    bool woOpen = false;        // "WO": the order's own window is open
    bool latestWO = false;      // "MWO": the order has the highest wo_id
    bool wrOpen = false;        // "X": a window of one of its requests is open
    bool latestWR = false;      // "MWR": one of its requests has the highest wr_id
    bool notCompleted = false;  // "A": a request not in "S", "Com" or "Can"

    // "", "NWO", "WO", "MWO", "X", "MWR" or "A".
    QString State() const;
    bool Closable() const { return State().isEmpty(); }
    // Completing the requests would make the order closable.
    bool OnlyNotCompleted() const { return State() == QLatin1String("A"); }
};

// One request of the order as the check read it.
struct OrderRequest {
    QString wr_id;
    QString status;        // normalised status code
    QStringList cells;     // the thirteen grid columns
};

// The highest wr_id of WR and wo_id of WO; 0 when the table is empty, so no
// id (every one is positive) equals it.
void LoadLatestIds(qint32& lLatestWR, qint32& lLatestWO);

// The check of work order sKey: the blocks, and the order's requests (at most
// 1000, in the order the database returns them) into `requests`. The open
// windows are those of gaOpenDocs.
Blocks CheckOrder(const QString& sKey, QVector<OrderRequest>& requests);

// Completes every request of the list that is not yet "Com", "S" or "Can"
// (also "COM", "CAN"), with the completed-by text when it is not empty. All
// or none, in one transaction; the database's reason when it failed, else
// an empty string.
QString CompleteRequests(const QVector<OrderRequest>& requests, const QString& sCompletedBy);

// Stamps the order's completion (now, and sCompletedBy when not empty) when
// it has none.
void SetWOCompletion(const QString& sKey, const QString& sCompletedBy);

// The web-sync bookkeeping for a request list: a "DEL" decision for every
// sync record number of the requests' rows, then the conflicts recorded
// against the requests removed.
void MarkSyncDeleted(const QString& sList);

// The copy of live rows into their history table, the live table's columns
// named on both sides.
QString CopyStatement(const QString& sLive, const QString& sHistory, const QStringList& columns,
                      const QString& sWhere);
// The column names of a table, in table order; empty when it cannot be read.
QStringList TableColumns(const QString& sTable);

// The live table and its history table, in the order of the copy.
struct HistoryPair {
    const char* live;
    const char* history;
};
const QVector<HistoryPair>& RequestHistoryTables();

// Moves work order sKey and its requests into history (the steps after the
// cost roll-up, the parts debit and the completion stamp). `progress` is
// shown the overall percentage before each step (25 to 85 of 100); it cannot
// be stopped. Empty on success; otherwise the reason, with nothing changed.
QString CloseOutOrder(const QString& sKey, Progress* progress = nullptr);

} // namespace modCloseOut

/*
 * Takes a work order from check to history by building SQL text and running it on the one shared
 * goDB() connection. CheckOrder reads the order and fills a request list, which CompleteRequests
 * can then set to 'Com'; SetWOCompletion stamps the order itself. CloseOutOrder reads its own
 * request list and does not consult CheckOrder, so the caller has to check first. The outcome of a
 * direct statement sits in fields of the connection object (bLastDirectOK, sLastDirectError,
 * lLastDirectRows), so it must be read before the next statement runs. Ids pass through
 * SqlKeyFromText before they enter SQL, and an empty result from it means the id is unusable.
 */
#include "workorder/CloseOut.h"

#include "core/Progress.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "platform/odbcrecords.h"
#include "platform/ui.h"

#include <QDateTime>
#include <QHash>

namespace modCloseOut {

namespace {

constexpr int kMaxRequests = 1000;

// Both helpers return text that the statements below insert without adding quotes, so it has to be
// a complete SQL literal already.
QString nowDate() { return modZTQ::SqlDate(QDateTime::currentDateTime()); }
QString nowTime() { return modZTQ::SqlTime(QDateTime::currentDateTime()); }

// Expects a code that has been through NormalizeStatusCode, which is why three exact spellings are
// enough here while CompleteRequests lists more.
bool isFinished(const QString& status)
{
    return status == QLatin1String("S") || status == QLatin1String("Com") || status == QLatin1String("Can");
}

} // namespace

// The order of the tests carries meaning: notCompleted comes last, so "A" appears only when no
// other flag is set, and OnlyNotCompleted relies on that. With woOpen and notCompleted both set
// the result is "WO", and completing the requests would not be offered as the way out. A new flag
// has to be tested before notCompleted.
QString Blocks::State() const
{
    if (missing)
        return QStringLiteral("NWO");
    if (woOpen)
        return QStringLiteral("WO");
    if (latestWO)
        return QStringLiteral("MWO");
    if (wrOpen)
        return QStringLiteral("X");
    if (latestWR)
        return QStringLiteral("MWR");
    if (notCompleted)
        return QStringLiteral("A");
    return QString();
}

void LoadLatestIds(qint32& lLatestWR, qint32& lLatestWO)
{
    clsDB& db = goDB();
    auto latest = [&db](const QString& sql) {
        clsDBINST q;
        q.sSql(sql);
        // An empty table gives a null maximum: 0, which no id equals.
        return db.SnapshotOK(q.inst) ? qint32(modZTQ::Val(db.GetField(QString(), q.inst))) : 0;
    };
    lLatestWR = latest(QStringLiteral("select max(wr_id) from WR"));
    lLatestWO = latest(QStringLiteral("select max(wo_id) from WO"));
}

// Runs from the cheapest test to the dearest and stops early. When the order is missing, open in
// its own window or the latest one, requests comes back empty and the flags about requests stay
// false because they were never examined, not because they were found clear.
Blocks CheckOrder(const QString& sKey, QVector<OrderRequest>& requests)
{
    Blocks b;
    requests.clear();
    // The number is for comparing with open windows and latest ids; the text form below is what
    // goes into the SQL.
    const qint32 lWO = qint32(modZTQ::Val(sKey));
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty()) {
        b.missing = true;
        return b;
    }
    // Entries count from 1, so slot 0 is never looked at; the second bound keeps the loop inside
    // the vector if the count is larger than it.
    for (qint32 i = 1; i <= giOpenDocCount && i < gaOpenDocs.size(); ++i) {
        const OpenDocEntry& e = gaOpenDocs.at(i);
        // An entry with a non-zero lWRID is a request's window. Those are matched further down and
        // set wrOpen instead.
        if (!e.sDocKey.isEmpty() && e.lWOID == lWO && e.lWRID == 0)
            b.woOpen = true;
    }
    platform::WaitCursor wait;
    clsDB& db = goDB();
    {
        clsDBINST q;
        q.sSql(QStringLiteral("select wo_id from WO where wo_id = ") + key);
        b.missing = !db.SnapshotOK(q.inst);
    }
    if (b.missing || b.woOpen)
        return b;
    qint32 lLatestWR = 0, lLatestWO = 0;
    LoadLatestIds(lLatestWR, lLatestWO);
    if (lWO == lLatestWO) {
        b.latestWO = true;
        return b;
    }
    clsDBINST q;
    q.sSql(QStringLiteral("select * from WR where wo_id = ") + key);
    auto field = [&db, &q](const char* name) { return db.GetField(QString::fromLatin1(name), q.inst); };
    // SnapshotOK is asked again after every MoveNext, so it ends the loop when the rows run out as
    // well as when the query failed.
    while (db.SnapshotOK(q.inst) && requests.size() < kMaxRequests) {
        OrderRequest r;
        r.wr_id = field("wr_id");
        const qint32 lWR = qint32(modZTQ::Val(r.wr_id));
        for (qint32 i = 1; i <= giOpenDocCount && i < gaOpenDocs.size(); ++i)
            if (!gaOpenDocs.at(i).sDocKey.isEmpty() && gaOpenDocs.at(i).lWRID == lWR)
                b.wrOpen = true;
        if (lWR == lLatestWR)
            b.latestWR = true;
        r.status = modTavrin::NormalizeStatusCode(field("status"));
        if (!isFinished(r.status))
            b.notCompleted = true;
        // Without a loaded status lookup the description cell stays blank; the check itself does
        // not depend on it.
        const QString desc = goStatusLookup ? goStatusLookup->FindDescription(r.status) : QString();
        // The order of the cells is the order of the grid columns. The first is the id with a
        // prefix, so request 12 shows as "WR-12", and the seventh joins building, floor and room
        // with hyphens, keeping the hyphens when a part is empty.
        r.cells = {QStringLiteral("WR-") + r.wr_id, desc, field("description"), field("date_requested"),
                   field("prob_type"), field("requestor"),
                   field("bl_id") + QStringLiteral("-") + field("fl_id") + QStringLiteral("-") + field("rm_id"),
                   field("eq_id"), field("phone"), field("wo_id"), field("tr_id"), field("vn_id"),
                   field("priority")};
        requests << r;
        db.MoveNext(q.inst);
    }
    return b;
}

QString CompleteRequests(const QVector<OrderRequest>& requests, const QString& sCompletedBy)
{
    // Serves two tests: the status read earlier, in the loop, and the raw database column, in the
    // where clause. The column is not normalised, hence the upper-case spellings.
    static const QStringList done = {"Com", "COM", "S", "Can", "CAN"};
    // A request another user has completed, stopped or cancelled since the
    // list was read keeps that status and its completion.
    static const QString stillOpen = [] {
        QStringList quoted;
        for (const QString& s : done)
            quoted << modZTQ::SqlText(s);
        // The null test is needed because in SQL a null status compared with "not in" gives
        // unknown, and such a request would be left uncompleted.
        return QStringLiteral(" and (status is null or status not in (") + quoted.join(QStringLiteral(", "))
               + QStringLiteral("))");
    }();
    clsDB& db = goDB();
    clsDBTransaction t;
    for (const OrderRequest& r : requests) {
        const QString id = modZTQ::SqlKeyFromText(r.wr_id);
        if (id.isEmpty() || done.contains(r.status))
            continue;
        QString sql = QStringLiteral("update WR set date_completed = ") + nowDate() + QStringLiteral(", ")
                      + QStringLiteral(" tvn_syncflagUpdate = 'U',") + QStringLiteral(" time_completed = ")
                      + nowTime() + QStringLiteral(", ");
        if (!sCompletedBy.isEmpty())
            sql += QStringLiteral(" completed_by = '") + modZTQ::SqlEscape(sCompletedBy) + QStringLiteral("', ");
        sql += QStringLiteral(" status = 'Com' where wr_id = ") + id + stillOpen;
        db.sSqlDirect(sql);
        if (!db.bLastDirectOK) {
            // The reason is copied before the rollback, so nothing the rollback does to the
            // connection's error fields can replace it. The statement text stands in when the
            // database gave no reason.
            const QString error = db.sLastDirectError.isEmpty() ? sql : db.sLastDirectError;
            t.rollback();
            return error;
        }
    }
    if (!t.commit())
        return t.error();
    return QString();
}

void SetWOCompletion(const QString& sKey, const QString& sCompletedBy)
{
    const QString key = modZTQ::SqlKeyFromText(sKey);
    if (key.isEmpty())
        return;
    // Stays false when the order has no row or already has a completion date; either way nothing
    // is written.
    bool stamp = false;
    {
        clsDBINST q;
        q.sSql(QStringLiteral("select date_completed from WO where wo_id = ") + key);
        stamp = goDB().SnapshotOK(q.inst) && goDB().GetField(QStringLiteral("date_completed"), q.inst).isEmpty();
    }
    if (!stamp)
        return;
    QString sql = QStringLiteral("update WO set date_completed = ") + nowDate() + QStringLiteral(", ");
    if (!sCompletedBy.isEmpty())
        sql += QStringLiteral(" completed_by = '") + modZTQ::SqlEscape(sCompletedBy) + QStringLiteral("', ");
    // Only while the order is still without a stamp: another user's, written
    // since the read above, is kept.
    sql += QStringLiteral(" time_completed = ") + nowTime() + QStringLiteral(" ") + QStringLiteral(" where wo_id = ")
           + key + QStringLiteral(" and date_completed is null");
    goDB().sSqlDirect(sql);
}

namespace {

// The sync bookkeeping; false at the first statement that failed.
bool markSyncDeleted(const QString& sList)
{
    // Not the same set as RequestHistoryTables: WR is included here and TVN_LINKS is not.
    static const char* const tables[] = {"WR", "WRCF", "WRTL", "WRTT", "WRTR", "WRPT", "TVN_WRPT"};
    clsDB& db = goDB();
    for (const char* t : tables) {
        // All numbers of a table are gathered and the query object is gone before the first
        // DiscardConflict, so no read is in progress while decisions are written.
        QStringList numbers;
        {
            clsDBINST q;
            q.sSql(QStringLiteral("SELECT tvn_syncrecno From ") + QLatin1String(t) + QStringLiteral(" WHERE (wr_id in (")
                   + sList + QStringLiteral("))"));
            while (db.SnapshotOK(q.inst)) {
                numbers << db.GetField(QStringLiteral("tvn_syncrecno"), q.inst);
                db.MoveNext(q.inst);
            }
        }
        for (const QString& n : numbers) {
            // Rows without a usable sync number have no decision to record.
            if (modZTQ::SqlKeyFromText(n).isEmpty())
                continue;
            modTavrin::DiscardConflict(n);
            if (!db.bLastDirectOK)
                return false;
        }
    }
    db.sSqlDirect(QStringLiteral("delete From TVN_CONFLICTS WHERE (wr_id in (") + sList + QStringLiteral("))"));
    return db.bLastDirectOK;
}

} // namespace

// Quotes the list for its caller; the inner function puts its argument into the SQL as it stands
// and must be given a quoted list.
void MarkSyncDeleted(const QString& sList)
{
    if (!sList.isEmpty())
        markSyncDeleted(modZTQ::OracleQuoteList(sList));
}

QStringList TableColumns(const QString& sTable)
{
    QStringList columns;
    auto conn = goDB().DataConnection();
    if (!conn)
        return columns;
    // The condition 1 = 0 matches no row, so only the column descriptions are fetched, whatever
    // the size of the table.
    platform::odbc::Records r;
    platform::odbc::Error e;
    if (!platform::odbc::readRecords(conn, QStringLiteral("select * from ") + sTable + QStringLiteral(" where 1 = 0"),
                                     r, e))
        return columns;
    for (const platform::odbc::FieldInfo& f : r.fields)
        columns << f.name;
    return columns;
}

// For WO, HWO, the columns wo_id and status and the condition (wo_id = 7) this gives: INSERT INTO
// HWO (wo_id, status) SELECT wo_id, status FROM WO WHERE (wo_id = 7). Pairing by name means the
// two tables may order their columns differently. The condition is inserted unchanged, so the
// caller must have escaped it.
QString CopyStatement(const QString& sLive, const QString& sHistory, const QStringList& columns,
                      const QString& sWhere)
{
    const QString list = columns.join(QStringLiteral(", "));
    return QStringLiteral("INSERT INTO ") + sHistory + QStringLiteral(" (") + list + QStringLiteral(") SELECT ")
           + list + QStringLiteral(" FROM ") + sLive + QStringLiteral(" WHERE ") + sWhere;
}

const QVector<HistoryPair>& RequestHistoryTables()
{
    static const QVector<HistoryPair> pairs = {
        {"WRCF", "HWRCF"}, {"WRPT", "HWRPT"}, {"TVN_WRPT", "TVN_HWRPT"}, {"TVN_LINKS", "TVN_HLINKS"},
        {"WRTL", "HWRTL"}, {"WRTR", "HWRTR"}, {"WRTT", "HWRTT"}};
    return pairs;
}

QString CloseOutOrder(const QString& sKey, Progress* progress)
{
    if (progress)
        progress->SetMaximum(100);
    auto step = [progress](int value) {
        if (progress)
            progress->SetValue(value);
    };
    const QString id = modZTQ::SqlKeyFromText(sKey);
    if (id.isEmpty())
        return QStringLiteral("\"") + sKey + QStringLiteral("\" is not a work order id.");
    step(25);
    // Read before the transaction: the read yields to the message loop, and
    // nothing else may write on the connection while the transaction is open.
    const QString requestList = modTavrin::GetWRListForWO(sKey);
    // Counts commas: "12,15,18" has two, so three requests. This number is later compared with the
    // rows touched in WR, so a request added to or removed from the order in the meantime can stop
    // the close-out.
    const qsizetype requestCount = requestList.isEmpty() ? 0 : requestList.count(QLatin1Char(',')) + 1;
    const QString L = modZTQ::OracleQuoteList(requestList);
    const QString byOrder = QStringLiteral("(wo_id = ") + id + QStringLiteral(")");
    const QString byRequests = QStringLiteral("(wr_id in (") + L + QStringLiteral("))");

    // The failure returns below do not call rollback; undoing the work is left to this object
    // going out of scope without a commit.
    clsDBTransaction t;
    if (!t.active())
        return QStringLiteral("There is no connection to the database.");
    clsDB& db = goDB();
    QString failure;
    // Runs one statement; false (the reason kept) when it failed or, with
    // `rows` 0 or more, touched another number of rows (a driver that cannot
    // tell counts as agreeing).
    auto run = [&](const QString& sql, qint64 rows) {
        db.sSqlDirect(sql);
        if (!db.bLastDirectOK) {
            failure = db.sLastDirectError.isEmpty() ? sql : db.sLastDirectError;
            return false;
        }
        // With three requests expected and two rows touched, the reason begins "2 rows instead of
        // 3:" followed by the statement.
        if (rows >= 0 && db.lLastDirectRows >= 0 && db.lLastDirectRows != rows) {
            failure = QStringLiteral("%1 rows instead of %2: %3").arg(db.lLastDirectRows).arg(rows).arg(sql);
            return false;
        }
        return true;
    };
    // The live tables' columns, read once per connection rather than nine
    // reads for every order closed; a table the schema tool changes is read
    // again once the project is opened again.
    static struct {
        quint64 serial = 0;
        QHash<QString, QStringList> columns;
    } known;
    if (known.serial != db.Serial()) {
        known.serial = db.Serial();
        known.columns.clear();
    }
    auto copy = [&](const QString& live, const QString& history, const QString& where, qint64 rows,
                    qint64* copied) {
        QStringList columns = known.columns.value(live);
        if (columns.isEmpty()) {
            columns = TableColumns(live);
            // An empty result is not stored, so a failed read is tried again at the next copy.
            if (!columns.isEmpty())
                known.columns.insert(live, columns);
        }
        if (columns.isEmpty()) {
            failure = QStringLiteral("The columns of ") + live + QStringLiteral(" cannot be read.");
            return false;
        }
        if (!run(CopyStatement(live, history, columns, where), rows))
            return false;
        if (copied)
            *copied = db.lLastDirectRows;
        return true;
    };

    step(30);
    // Done before the copy so that the history row carries the cleared value. Expecting one row
    // also stops the close-out here when the order has meanwhile left WO.
    if (!run(QStringLiteral("update WO set tvn_instance = null where ") + byOrder, 1))
        return failure;
    if (!copy(QStringLiteral("WO"), QStringLiteral("HWO"), byOrder, 1, nullptr))
        return failure;
    if (requestCount > 0) {
        // Has to come before the deletes, because it finds the sync numbers in the live rows.
        if (!markSyncDeleted(L))
            return db.sLastDirectError.isEmpty() ? QStringLiteral("The sync bookkeeping failed.") : db.sLastDirectError;
        step(33);
        // The closed status and its change time are written to the live rows first, and the copy
        // to HWR then takes them along.
        if (!run(QStringLiteral("update WR set") + QStringLiteral(" date_stat_chg = ") + nowDate()
                     + QStringLiteral(", ") + QStringLiteral(" time_stat_chg = ") + nowTime() + QStringLiteral(", ")
                     + QStringLiteral(" status = 'Clo' WHERE ") + byRequests,
                 requestCount))
            return failure;
        step(35);
        if (!copy(QStringLiteral("WR"), QStringLiteral("HWR"), byRequests, requestCount, nullptr))
            return failure;
        // One pair of percentages, before the copy and before the delete, for each entry of
        // RequestHistoryTables in the same order. A table added there needs a pair here, as i
        // indexes both.
        static const int progressOf[][2] = {{40, 43}, {45, 47}, {50, 52}, {55, 57}, {60, 65}, {67, 70}, {72, 75}};
        int i = 0;
        for (const HistoryPair& p : RequestHistoryTables()) {
            step(progressOf[i][0]);
            // Any number of rows is accepted for the copy, since a request may have none in a
            // given table. The count then becomes what the delete must match; it stays negative
            // when the driver cannot tell, which switches that comparison off.
            qint64 copied = -1;
            if (!copy(QLatin1String(p.live), QLatin1String(p.history), byRequests, -1, &copied))
                return failure;
            step(progressOf[i][1]);
            if (!run(QStringLiteral("delete from ") + QLatin1String(p.live) + QStringLiteral(" WHERE ") + byRequests,
                     copied))
                return failure;
            ++i;
        }
        step(78);
        // WR is copied before its dependent tables and deleted after them, and WO likewise
        // surrounds WR, so the live parent row exists until its dependents are gone.
        if (!run(QStringLiteral("delete from WR WHERE ") + byRequests, requestCount))
            return failure;
    }
    step(80);
    if (!run(QStringLiteral("delete from WO WHERE (wo_id =") + id + QStringLiteral(")"), 1))
        return failure;
    step(85);
    // The row count is not checked because a history row that arrived with a closing date keeps
    // it, and zero rows is then a proper result.
    if (!run(QStringLiteral("update HWO set date_closed = ") + nowDate() + QStringLiteral(", ")
                 + QStringLiteral(" time_closed = ") + nowTime() + QStringLiteral(" ") + QStringLiteral(" where wo_id = ")
                 + id + QStringLiteral(" and date_closed is null"),
             -1))
        return failure;
    if (!t.commit())
        return t.error();
    return QString();
}

} // namespace modCloseOut

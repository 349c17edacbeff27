#include "core/modTavrinRecords.h"

#include "core/BatchWriter.h"
#include "core/ResourceKinds.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/Dialect.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQSql.h"
#include "platform/ui.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <limits>

namespace modTavrin {

namespace {

// A table or column name the program itself passes: letters, digits, "_" and
// a qualifying ".", nothing that could add SQL.
bool plainName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(name).hasMatch();
}

// A number as read through GetField (canonical C-locale text); empty or
// unreadable text counts as 0.
double number(QStringView text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

QString upper(const QString& s)
{
    return s.toUpper();
}

} // namespace

// --- Work order cost roll-up --------------------------------------------------

namespace {

// The update of one work order's totals; empty for an id that is not a whole
// number.
QString woCostsStatement(const QString& sWOID, const WOCostTotals& totals)
{
    const QString key = modZTQ::SqlKeyFromText(sWOID);
    if (key.isEmpty())
        return QString();
    using modZTQ::SqlNumber;
    return QStringLiteral("update WO set")
        + QStringLiteral(" cost_estimated = ") + SqlNumber(totals.cost_estimated) + QStringLiteral(",")
        + QStringLiteral(" cost_labor = ") + SqlNumber(totals.cost_labor) + QStringLiteral(",")
        + QStringLiteral(" cost_other = ") + SqlNumber(totals.cost_other) + QStringLiteral(",")
        + QStringLiteral(" cost_parts = ") + SqlNumber(totals.cost_parts) + QStringLiteral(",")
        + QStringLiteral(" cost_tools = ") + SqlNumber(totals.cost_tools) + QStringLiteral(",")
        + QStringLiteral(" cost_total = ") + SqlNumber(totals.cost_total)
        + QStringLiteral(" where wo_id = ") + key;
}

} // namespace

bool SaveWOCosts(const QString& sWOID, WOCostTotals& totals)
{
    const QString sql = woCostsStatement(sWOID, totals);
    bool written = false;
    if (!sql.isEmpty()) {
        goDB().sSqlDirect(sql);
        written = goDB().bLastDirectOK;
    }
    totals = WOCostTotals{};
    return written;
}

namespace {

// The roll-up as one set-shaped statement: every order with requests gets
// their sums (0 for a column whose values are all empty), as the loop below
// writes them one order at a time.
QString woCostsSetWise(qint32 lWO)
{
    QString sums = QStringLiteral("SELECT wo_id AS id");
    for (const char* c : {"cost_est_total", "cost_labor", "cost_other", "cost_parts", "cost_tools", "cost_total"})
        sums += QStringLiteral(", COALESCE(SUM(%1), 0) AS %1").arg(QLatin1String(c));
    sums += lWO != 0 ? QStringLiteral(" FROM WR WHERE wo_id = ") + modZTQ::SqlLong(lWO)
                     : QStringLiteral(" FROM WR WHERE wo_id IS NOT NULL");
    sums += QStringLiteral(" GROUP BY wo_id");
    return QStringLiteral("UPDATE WO SET cost_estimated = s.cost_est_total, cost_labor = s.cost_labor, "
                          "cost_other = s.cost_other, cost_parts = s.cost_parts, cost_tools = s.cost_tools, "
                          "cost_total = s.cost_total FROM (")
        + sums + QStringLiteral(") s WHERE WO.wo_id = s.id");
}

} // namespace

void UpdateWOCosts(Progress* progress, qint32 lWO)
{
    platform::WaitCursor wait;
    if (CurrentDialect().updatesFrom() && BatchWriter::RunSetWise({woCostsSetWise(lWO)}, progress))
        return;
    WOCostTotals totals;

    // The sums per order come from the server: one row per order instead of
    // one per request, and only the columns summed.
    QString sql = QStringLiteral("SELECT WO.wo_id, SUM(WR.cost_est_total), SUM(WR.cost_labor), SUM(WR.cost_other), "
                                 "SUM(WR.cost_parts), SUM(WR.cost_tools), SUM(WR.cost_total) "
                                 "FROM WO INNER JOIN WR ON WO.wo_id = WR.wo_id");
    if (lWO != 0)
        sql += QStringLiteral(" WHERE WO.wo_id = ") + modZTQ::SqlLong(lWO);
    sql += QStringLiteral(" GROUP BY WO.wo_id ORDER BY WO.wo_id");
    clsDBINST q;
    q.sSql(sql);
    clsDB& db = goDB();
    const qint32 count = db.RecordCount(q.inst);

    BatchWriter batch(progress, count);
    qint32 row = 0;
    while (db.SnapshotOK(q.inst)) {
        ++row;
        auto sum = [&](qint32 column) { return number(db.GetFieldView(QString(), q.inst, column)); };
        totals.cost_estimated = sum(1);
        totals.cost_labor = sum(2);
        totals.cost_other = sum(3);
        totals.cost_parts = sum(4);
        totals.cost_tools = sum(5);
        totals.cost_total = sum(6);
        const QString update = woCostsStatement(db.GetField(QString(), q.inst, 0), totals);
        if (!update.isEmpty()) {
            batch.beginUnit();
            batch.statement(update);
            batch.endUnit();
        }
        batch.rowDone(row);
        db.MoveNext(q.inst);
    }
    batch.finish();
}

// --- Parts debit ------------------------------------------------------------------

namespace {

// Where date and time columns read back exactly as text, a part line is found
// again by its stored key values, whatever fractions of a second or missing
// seconds they hold.
bool keyAsStored()
{
    return CurrentDialect().readsKeysAsStored();
}

// The debit of many lines as three set-shaped statements in one
// transaction, the mark deciding as in the row-by-row form: the lines of
// the requests picked by `requests` (a condition on WR) that are not yet
// debited get the mark 2, which no other user sees before the commit (a
// run at the same time waits on those lines and then finds them debited);
// the stock moves by what the lines marked 2 used; and they become debited.
// The caller accepts the run only when the last statement changed as many
// lines as the first.
QStringList debitSetWise(Stock::Mode mode, const QString& requests)
{
    const QString lines = Stock::LineTable(mode);
    return {
        QStringLiteral("UPDATE ") + lines + QStringLiteral(" SET debited = 2 WHERE debited <> ") + modZTQ::SqlLong(1)
            + QStringLiteral(" AND wr_id IN (SELECT wr_id FROM WR WHERE ") + requests + QStringLiteral(")"),
        Stock::UseReservedLines(QStringLiteral("debited = 2"), mode),
        QStringLiteral("UPDATE ") + lines
            + QStringLiteral(" SET status = 'C', debited = 1, qty_running_reserved = 0 WHERE debited = 2"),
    };
}

} // namespace

void DebitParts(const QString& sWhich, bool bProgress, Progress* progress)
{
    platform::WaitCursor wait;
    const Stock::Mode mode = Stock::CurrentMode();
    const bool single = mode == Stock::Mode::SingleLocation;
    const QString lines = Stock::LineTable(mode);
    Progress* shown = bProgress ? progress : nullptr;

    // Many lines at once (all finished requests, a work order's) go
    // set-wise; one request's few lines, and any run the set-shaped form
    // could not finish, go line by line below.
    QString requests;
    if (sWhich == QLatin1String("All"))
        requests = QStringLiteral("status IN ('S','Can','Com')");
    else if (sWhich.startsWith(QLatin1String("WO")) && !modZTQ::SqlKeyFromText(sWhich.mid(2)).isEmpty())
        requests = QStringLiteral("wo_id = ") + modZTQ::SqlKeyFromText(sWhich.mid(2));
    if (!requests.isEmpty() && CurrentDialect().updatesFrom()
        && BatchWriter::RunSetWise(debitSetWise(mode, requests), shown,
                                   [](const std::vector<qint64>& rows) { return rows.size() == 3 && rows[2] == rows[0]; }))
        return;

    QString where;
    if (sWhich == QLatin1String("All")) {
        where = QStringLiteral("WHERE WR.status IN ('S','Can','Com')");
    } else if (sWhich.startsWith(QLatin1String("WO"))) {
        const QString key = modZTQ::SqlKeyFromText(sWhich.mid(2));
        if (key.isEmpty())
            return;
        where = QStringLiteral("WHERE WR.wo_ID = ") + key;
    } else {
        const QString key = modZTQ::SqlKeyFromText(sWhich);
        if (key.isEmpty())
            return;
        where = QStringLiteral("WHERE ") + lines + QStringLiteral(".wr_id = ") + key;
    }
    const bool byStoredKey = single && keyAsStored();
    QString select;
    if (single) {
        select = QStringLiteral("SELECT WRPT.part_id, WRPT.qty_estimated, WRPT.qty_actual, "
                                "WRPT.date_Assigned, WRPT.time_assigned, WRPT.status, WRPT.qty_running_reserved, "
                                "WRPT.tvn_method, WRPT.wr_id, WRPT.debited");
        if (byStoredKey)
            select += QStringLiteral(", CAST(WRPT.date_assigned AS VARCHAR(40)) AS tvn_date_key, "
                                     "CAST(WRPT.time_assigned AS VARCHAR(40)) AS tvn_time_key");
        select += QStringLiteral(" FROM WRPT, WR ");
    } else {
        select = QStringLiteral("SELECT TVN_WRPT.wrpt_id, TVN_WRPT.wr_id, TVN_WRPT.part_id, TVN_WRPT.loc_id, "
                                "TVN_WRPT.qty_estimated, TVN_WRPT.qty_actual, TVN_WRPT.qty_running_reserved, "
                                "TVN_WRPT.status, TVN_WRPT.tvn_method, TVN_WRPT.debited FROM TVN_WRPT, WR ");
    }
    const QString sql = select + where + QStringLiteral(" AND ") + lines + QStringLiteral(".debited <> ")
        + modZTQ::SqlLong(1) + QStringLiteral(" AND WR.wr_id = ") + lines + QStringLiteral(".wr_id");

    clsDBINST q;
    q.sSql(sql);
    clsDB& db = goDB();
    const qint32 count = db.RecordCount(q.inst);
    BatchWriter batch(shown, count);
    qint32 row = 0;
    while (db.SnapshotOK(q.inst)) {
        ++row;
        auto field = [&](const char* name) { return db.GetField(QString::fromLatin1(name), q.inst); };
        const QString wr = field("wr_id");
        const QString part = field("part_id");
        const double estimated = number(field("qty_estimated"));
        const double actual = number(field("qty_actual"));
        const double running = number(field("qty_running_reserved"));
        const QString status = field("status");
        const QString method = field("tvn_method");
        const Stock::Place at{part, single ? QString() : field("loc_id")};

        QString debit;
        if (status == QLatin1String("R")) {
            const double reserved = method == QLatin1String("F") ? running : estimated;
            debit = Stock::UseReserved(at, actual, reserved, mode);
        } else {
            debit = Stock::TakeOnHand(at, actual, mode);
        }

        // The line by its key, and only while it is not debited yet: the
        // mark decides which run takes the stock, so two runs at once (two
        // users closing out, a save beside a batch debit) take it once.
        QString key;
        if (single) {
            // Rebuilt from the values as read, a time with fractions of a
            // second or without seconds never matched, so the line stayed
            // undebited and every run took its stock again; the stored text
            // of the date and time matches.
            const QString date = field("date_Assigned");
            const QString time = modZTQ::TimePart(field("time_Assigned"), false);
            const QString dateLiteral = byStoredKey ? modZTQ::SqlText(field("tvn_date_key")) : modZTQ::SqlDate(date, false);
            const QString timeLiteral = byStoredKey ? modZTQ::SqlText(field("tvn_time_key")) : modZTQ::SqlTime(time, false);
            key = QStringLiteral(" where (") + QStringLiteral(" wr_id = ") + modZTQ::SqlKeyFromText(wr)
                + QStringLiteral(" and ") + QStringLiteral(" part_id = ") + modZTQ::SqlText(part)
                + QStringLiteral(" and ") + QStringLiteral(" date_assigned = ") + dateLiteral
                + QStringLiteral(" and") + QStringLiteral(" time_assigned = ") + timeLiteral
                + QStringLiteral(")");
            key = modZTQ::OracleDateWhere(QStringLiteral("date_assigned"), key, date);
            key = modZTQ::OracleTimeWhere(QStringLiteral("time_assigned"), key, time);
        } else {
            key = QStringLiteral(" Where wrpt_id = ") + modZTQ::SqlKeyFromText(field("wrpt_id"));
        }
        const QString mark = QStringLiteral("UPDATE ") + lines
            + QStringLiteral(" SET status = 'C', debited = 1, qty_running_reserved = 0 ") + key
            + QStringLiteral(" and debited <> ") + modZTQ::SqlLong(1);
        // Where no transaction holds the unit together: the line as it was.
        auto unmark = [lines, status, debited = field("debited"), running, key] {
            const QString was = modZTQ::SqlKeyFromText(debited);
            return QStringLiteral("UPDATE ") + lines + QStringLiteral(" SET status = ") + modZTQ::SqlText(status)
                + QStringLiteral(", debited = ") + (was.isEmpty() ? modZTQ::SqlLong(0) : was)
                + QStringLiteral(", qty_running_reserved = ") + modZTQ::SqlNumber(running) + key;
        };

        // Mark and stock stand or fall together, in one unit of the batch:
        // the stock moves only when the mark changed exactly this line; a
        // line whose stock did not move is unmarked again for a later run.
        batch.beginUnit();
        batch.guard(mark);
        batch.statement(debit);
        batch.undoWith(unmark);
        batch.endUnit();
        batch.rowDone(row);
        db.MoveNext(q.inst);
    }
    batch.finish();
    if (shown)
        shown->SetValue(100);
}

// --- Requests, sync decisions, web requests --------------------------------------

QString GetWRListForWO(const QVariant& vWO)
{
    const QString key = modZTQ::SqlKeyFromText(vWO.toString());
    if (key.isEmpty())
        return QString();
    clsDBINST q;
    q.sSql(QStringLiteral("select wr_id from WR where wo_id = ") + key);
    clsDB& db = goDB();
    QString list;
    while (db.SnapshotOK(q.inst)) {
        const QString id = modZTQ::SqlKeyFromText(db.GetField(QStringLiteral("wr_id"), q.inst));
        if (!id.isEmpty())
            list += id + QStringLiteral(",");
        db.MoveNext(q.inst);
        platform::yield();
    }
    if (list.endsWith(QLatin1Char(',')))
        list.chop(1);
    return list;
}

void DiscardConflict(const QString& sSyncRecNo)
{
    if (sSyncRecNo.isEmpty())
        return;
    const QString key = modZTQ::SqlKeyFromText(sSyncRecNo);
    if (key.isEmpty())
        return;
    bool exists = false;
    {
        // Only whether a row exists counts: one column, not every column
        // described, bound and read by the driver; and one prepared lookup,
        // which the close-out runs for every sync number of an order.
        clsDBINST q;
        q.sSql(QStringLiteral("select syncrecno from TVN_CONFLICTS where SyncRecNo = ")
                   + CurrentDialect().wholeNumberParameter(),
               {key});
        exists = goDB().SnapshotOK(q.inst);
    }
    if (exists)
        goDB().sSqlDirect(QStringLiteral("update TVN_CONFLICTS set syncdecision = 'DEL' where SyncRecNo = ") + key);
    else
        goDB().sSqlDirect(QStringLiteral("insert into TVN_CONFLICTS (syncrecno,syncdecision) values (") + key
                          + QStringLiteral(",'DEL')"));
}

qint16 CountWebRequests()
{
    QString sql = QStringLiteral("SELECT wr_id from WR WHERE tvn_instance = 'WR'");
    if (!gsDeptFilter.isEmpty())
        sql += QStringLiteral(" and ") + gsDeptFilter;
    clsDBINST q;
    q.sSql(sql);
    clsDB& db = goDB();
    if (!db.SnapshotOK(q.inst))
        return 0;
    return qint16(qMin<qint32>(db.RecordCount(q.inst), std::numeric_limits<qint16>::max()));
}

// --- Record helpers -------------------------------------------------------------

void ValidateCodeField(QString& sText, const QString& sTable, const QString& sField, const QString& sType)
{
    if (sText.isEmpty())
        return;
    // No yield to the message loop here: the check mostly runs as the focus
    // leaves the field for a click on a button, while that click's press is
    // being delivered; a yield would deliver its release first, and the
    // click would be lost with the button left drawn down.
    platform::WaitCursor wait;
    if (!plainName(sTable) || !plainName(sField))
        return;
    const QString code = sText.trimmed();
    QString literal;
    if (sType == QLatin1String("L")) {
        literal = modZTQ::SqlKeyFromText(code);
        if (literal.isEmpty()) {  // no whole number: no such code
            sText.clear();
            return;
        }
    } else {
        const QString d = modZTQ::SqlDelim(sType);
        literal = d + modZTQ::SqlEscape(code) + d;
    }
    clsDB& db = goDB();
    db.iError = 0;
    clsDBINST q;
    q.sSqlTest(QStringLiteral("SELECT * FROM ") + upper(sTable) + QStringLiteral(" where ") + sField
               + QStringLiteral(" = ") + literal);
    if (db.iError == -9999)  // the query failed: keep what was typed
        return;
    if (!db.SnapshotOK(q.inst))
        sText.clear();
}

void ValidateCodeField(QLineEdit* ctlField, const QString& sTable, const QString& sField, const QString& sType)
{
    if (!ctlField)
        return;
    QString text = ctlField->text();
    ValidateCodeField(text, sTable, sField, sType);
    if (text != ctlField->text())
        ctlField->setText(text);
}

QString LookupFieldValue(const QString& sTable, const QString& sKeyField, const QString& sField,
                         const QString& sValue, const QString& sType)
{
    if (sValue.isEmpty())
        return QString();
    if (!plainName(sTable) || !plainName(sKeyField) || !plainName(sField))
        return QString();
    QString literal;
    if (sType == QLatin1String("L")) {
        literal = modZTQ::SqlKeyFromText(sValue);
        if (literal.isEmpty())
            return QString();
    } else {
        const QString d = modZTQ::SqlDelim(sType);
        literal = d + modZTQ::SqlEscape(sValue) + d;
    }
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT ") + sField + QStringLiteral(" FROM ") + upper(sTable) + QStringLiteral(" where ")
           + sKeyField + QStringLiteral(" = ") + literal);
    clsDB& db = goDB();
    return db.SnapshotOK(q.inst) ? db.GetField(sField, q.inst) : QString();
}

QHash<QString, QString> LookupFieldValues(const QString& sTable, const QString& sKeyField, const QString& sField,
                                          const QStringList& values, const QString& sType)
{
    QHash<QString, QString> found;
    if (!plainName(sTable) || !plainName(sKeyField) || !plainName(sField))
        return found;
    const bool number = sType == QLatin1String("L");
    const QString d = number ? QString() : modZTQ::SqlDelim(sType);
    // Each distinct value once, by the literal its lookup would compare
    // with; the rows read back are filed by that literal too.
    QHash<QString, QStringList> asked;  // literal -> the values given that give it
    QStringList literals;
    for (const QString& v : values) {
        if (v.isEmpty())
            continue;
        const QString literal = number ? modZTQ::SqlKeyFromText(v) : d + modZTQ::SqlEscape(v) + d;
        if (literal.isEmpty())
            continue;
        QStringList& givers = asked[literal];
        if (givers.isEmpty())
            literals << literal;
        if (!givers.contains(v))
            givers << v;
    }
    constexpr qsizetype kPerQuery = 500;
    clsDB& db = goDB();
    for (qsizetype at = 0; at < literals.size(); at += kPerQuery) {
        clsDBINST q;
        q.sSql(QStringLiteral("SELECT ") + sKeyField + QStringLiteral(", ") + sField + QStringLiteral(" FROM ")
               + upper(sTable) + QStringLiteral(" where ") + sKeyField + QStringLiteral(" in (")
               + literals.mid(at, kPerQuery).join(QLatin1Char(',')) + QStringLiteral(")"));
        while (db.SnapshotOK(q.inst)) {
            const QString key = db.GetField(QString(), q.inst, 0);
            const QString literal = number ? modZTQ::SqlKeyFromText(key) : d + modZTQ::SqlEscape(key) + d;
            // The first row of a key, as the single lookup takes it.
            for (const QString& v : asked.value(literal))
                if (!found.contains(v))
                    found.insert(v, db.GetField(QString(), q.inst, 1));
            db.MoveNext(q.inst);
        }
    }
    return found;
}

QString BlankTime(const QString& sText)
{
    if (sText == QLatin1String(" 00:00:00") || sText == QLatin1String(" "))
        return QString();
    return sText;
}

void GetRoomLocation(const QString& sRoom, QString& sBl, QString& sFl)
{
    sBl.clear();
    sFl.clear();
    if (sRoom.isEmpty())
        return;
    platform::WaitCursor wait;
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT * FROM RM") + QStringLiteral(" where rm_id = ") + modZTQ::SqlText(sRoom));
    clsDB& db = goDB();
    if (db.SnapshotOK(q.inst) && db.RecordCount(q.inst) == 1) {
        sBl = db.GetField(QStringLiteral("bl_id"), q.inst);
        sFl = db.GetField(QStringLiteral("fl_id"), q.inst);
    }
}

QString ParseColumnSpec(const QString& sSpec, qint16 iPos, const QString& sWhat)
{
    if (iPos < 1)
        return QString();
    // Positions are 1-based, as the caller counts them; the segment closes at
    // the next "|" (one past the end when there is none, so that the caller's
    // loop still moves on).
    const qsizetype bar = sSpec.indexOf(QLatin1Char('|'), iPos);
    const qsizetype e = bar < 0 ? sSpec.size() + 1 : bar + 1;
    if (sWhat == QLatin1String("Sort"))
        return sSpec.mid(iPos, 2);
    if (sWhat == QLatin1String("Width")) {
        if (e == iPos + 3)
            return QStringLiteral("0");
        const qsizetype star = sSpec.indexOf(QLatin1Char('*'), iPos);  // 0-based; 1-based star + 1
        if (star < 0 || star + 1 > e)
            return QString();
        const qsizetype length = e - star - 3;  // up to the character before e
        return length > 0 ? sSpec.mid(star + 1, length) : QString();
    }
    if (sWhat == QLatin1String("End"))
        return QString::number(e - iPos);
    return QString();
}

QString ResourceTypeName(const QVariant& vCode)
{
    const ResourceKinds::Kind* k = ResourceKinds::ByLetter(vCode.toString());
    return k ? k->word : QString();
}

} // namespace modTavrin

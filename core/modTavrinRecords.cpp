#include "core/modTavrinRecords.h"

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQSql.h"
#include "platform/odbc.h"
#include "platform/ui.h"

#include <QLineEdit>
#include <QProgressBar>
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
double number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// A quantity inside an arithmetic expression: plain decimal text, a negative
// value in parentheses so that "x - -2" or "(3--2)" never reads as a comment.
QString qty(double value)
{
    const QString text = platform::odbc::formatDouble(value);
    return value < 0 ? QStringLiteral("(") + text + QStringLiteral(")") : text;
}

void showProgress(QProgressBar* bar, qint32 row, qint32 count)
{
    if (bar && count > 0)
        bar->setValue(int(qint64(row) * 100 / count));
}

QString upper(const QString& s)
{
    return s.toUpper();
}

} // namespace

// --- Work order cost roll-up --------------------------------------------------

bool SaveWOCosts(const QString& sWOID, WOCostTotals& totals)
{
    const QString key = modZTQ::SqlKeyFromText(sWOID);
    bool written = false;
    if (!key.isEmpty()) {
        using modZTQ::SqlNumber;
        goDB().sSqlDirect(QStringLiteral("update WO set")
                          + QStringLiteral(" cost_estimated = ") + SqlNumber(totals.cost_estimated) + QStringLiteral(",")
                          + QStringLiteral(" cost_labor = ") + SqlNumber(totals.cost_labor) + QStringLiteral(",")
                          + QStringLiteral(" cost_other = ") + SqlNumber(totals.cost_other) + QStringLiteral(",")
                          + QStringLiteral(" cost_parts = ") + SqlNumber(totals.cost_parts) + QStringLiteral(",")
                          + QStringLiteral(" cost_tools = ") + SqlNumber(totals.cost_tools) + QStringLiteral(",")
                          + QStringLiteral(" cost_total = ") + SqlNumber(totals.cost_total)
                          + QStringLiteral(" where wo_id = ") + key);
        written = goDB().bLastDirectOK;
    }
    totals = WOCostTotals{};
    return written;
}

void UpdateWOCosts(QProgressBar* pbUpdate, qint32 lWO)
{
    platform::WaitCursor wait;
    WOCostTotals totals;

    QString sql = QStringLiteral("SELECT WR.*, WO.* FROM WO INNER JOIN WR ON WO.wo_id = WR.wo_id");
    if (lWO != 0)
        sql += QStringLiteral(" WHERE WO.wo_id = ") + modZTQ::SqlLong(lWO);
    else
        sql += QStringLiteral(" ORDER BY WO.wo_id");
    clsDBINST q;
    q.sSql(sql);
    clsDB& db = goDB();
    const qint32 count = db.RecordCount(q.inst);

    QString group;        // the work order being summed; empty before the first row
    bool pending = false; // its totals are not written yet
    qint32 row = 0;
    while (db.SnapshotOK(q.inst)) {
        ++row;
        showProgress(pbUpdate, row, count);
        const QString wo = db.GetField(QStringLiteral("wo.wo_id"), q.inst);
        if (!pending || wo != group) {
            if (pending)
                SaveWOCosts(group, totals);
            group = wo;
            pending = true;
        }
        totals.cost_estimated += number(db.GetField(QStringLiteral("cost_est_total"), q.inst));
        totals.cost_labor += number(db.GetField(QStringLiteral("wr.cost_labor"), q.inst));
        totals.cost_other += number(db.GetField(QStringLiteral("wr.cost_other"), q.inst));
        totals.cost_parts += number(db.GetField(QStringLiteral("wr.cost_parts"), q.inst));
        totals.cost_tools += number(db.GetField(QStringLiteral("wr.cost_tools"), q.inst));
        totals.cost_total += number(db.GetField(QStringLiteral("wr.cost_total"), q.inst));
        db.MoveNext(q.inst);
        platform::yield();
    }
    if (pending)
        SaveWOCosts(group, totals);
}

// --- Parts debit ------------------------------------------------------------------

void DebitParts(const QString& sWhich, bool bProgress, QProgressBar* pbUpdate)
{
    platform::WaitCursor wait;
    const bool single = gsOptPartsMode == QLatin1String("S");
    const QString lines = single ? QStringLiteral("WRPT") : QStringLiteral("TVN_WRPT");
    const QString stock = single ? QStringLiteral("PT") : QStringLiteral("TVN_PT");
    QProgressBar* bar = bProgress ? pbUpdate : nullptr;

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
    const QString select = single
        ? QStringLiteral("SELECT WRPT.part_id, WRPT.qty_estimated, WRPT.qty_actual, "
                         "WRPT.date_Assigned, WRPT.time_assigned, WRPT.status, WRPT.qty_running_reserved, "
                         "WRPT.tvn_method, WRPT.wr_id "
                         "FROM WRPT, WR ")
        : QStringLiteral("SELECT TVN_WRPT.* FROM TVN_WRPT, WR ");
    const QString sql = select + where + QStringLiteral(" AND ") + lines + QStringLiteral(".debited <> ")
        + modZTQ::SqlLong(1) + QStringLiteral(" AND WR.wr_id = ") + lines + QStringLiteral(".wr_id");

    clsDBINST q;
    q.sSql(sql);
    clsDB& db = goDB();
    const qint32 count = db.RecordCount(q.inst);
    qint32 row = 0;
    while (db.SnapshotOK(q.inst)) {
        ++row;
        showProgress(bar, row, count);
        auto field = [&](const char* name) { return db.GetField(QString::fromLatin1(name), q.inst); };
        const QString wr = field("wr_id");
        const QString part = field("part_id");
        const double estimated = number(field("qty_estimated"));
        const double actual = number(field("qty_actual"));
        const double running = number(field("qty_running_reserved"));
        const QString date = field("date_Assigned");
        const QString time = modZTQ::TimePart(field("time_Assigned"), false);
        const QString status = field("status");
        const QString method = field("tvn_method");
        QString stockWhere = QStringLiteral(" WHERE part_id = ") + modZTQ::SqlText(part);
        if (!single)
            stockWhere += QStringLiteral(" and loc_id = ") + modZTQ::SqlText(field("loc_id"));

        // The stock movement, and the one that undoes it.
        QString debit;
        QString undo;
        if (status == QLatin1String("R")) {
            const double reserved = method == QLatin1String("F") ? running : estimated;
            debit = QStringLiteral("UPDATE ") + stock + QStringLiteral(" SET ")
                + QStringLiteral("qty_on_reserve = qty_on_reserve - ") + qty(reserved) + QStringLiteral(",")
                + QStringLiteral("qty_on_hand = qty_on_hand - (") + qty(actual) + QStringLiteral("-")
                + qty(reserved) + QStringLiteral(")") + stockWhere;
            undo = QStringLiteral("UPDATE ") + stock + QStringLiteral(" SET ")
                + QStringLiteral("qty_on_reserve = qty_on_reserve + ") + qty(reserved) + QStringLiteral(",")
                + QStringLiteral("qty_on_hand = qty_on_hand + (") + qty(actual) + QStringLiteral("-")
                + qty(reserved) + QStringLiteral(")") + stockWhere;
        } else {
            debit = QStringLiteral("UPDATE ") + stock + QStringLiteral(" SET qty_on_hand = qty_on_hand - ")
                + qty(actual) + stockWhere;
            undo = QStringLiteral("UPDATE ") + stock + QStringLiteral(" SET qty_on_hand = qty_on_hand + ")
                + qty(actual) + stockWhere;
        }

        QString mark;
        if (single) {
            mark = QStringLiteral("UPDATE WRPT SET status = 'C', debited = 1, qty_running_reserved = 0 ")
                + QStringLiteral(" where (") + QStringLiteral(" wr_id = ") + modZTQ::SqlKeyFromText(wr)
                + QStringLiteral(" and ") + QStringLiteral(" part_id = ") + modZTQ::SqlText(part)
                + QStringLiteral(" and ") + QStringLiteral(" date_assigned = ") + modZTQ::SqlDate(date, false)
                + QStringLiteral(" and") + QStringLiteral(" time_assigned = ") + modZTQ::SqlTime(time, false)
                + QStringLiteral(")");
            mark = modZTQ::OracleDateWhere(QStringLiteral("date_assigned"), mark, date);
            mark = modZTQ::OracleTimeWhere(QStringLiteral("time_assigned"), mark, time);
        } else {
            mark = QStringLiteral("UPDATE TVN_WRPT SET status = 'C', debited = 1, qty_running_reserved = 0 Where wrpt_id = ")
                + modZTQ::SqlKeyFromText(field("wrpt_id"));
        }

        // Stock and mark go together: a line whose stock did not move stays
        // unmarked for a later run; a line that cannot be marked gets its stock
        // back, or the next run would take it out a second time.
        db.sSqlDirect(debit);
        if (db.bLastDirectOK) {
            db.sSqlDirect(mark);
            if (!db.bLastDirectOK)
                db.sSqlDirect(undo);
        }
        db.MoveNext(q.inst);
        platform::yield();
    }
    if (bar)
        bar->setValue(100);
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
        clsDBINST q;
        q.sSql(QStringLiteral("select * from TVN_CONFLICTS where SyncRecNo = ") + key);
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
    platform::yield();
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
    const QString code = vCode.toString();
    if (code == QLatin1String("T"))
        return QStringLiteral("TRADE");
    if (code == QLatin1String("A"))
        return QStringLiteral("TOOL");
    if (code == QLatin1String("P"))
        return QStringLiteral("PART");
    if (code == QLatin1String("C"))
        return QStringLiteral("LABOR");
    if (code == QLatin1String("Y"))
        return QStringLiteral("T-TYPE");
    if (code == QLatin1String("N"))
        return QStringLiteral("OTHER");
    return QString();
}

} // namespace modTavrin

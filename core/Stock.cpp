/*
 * Builds the SQL that changes stock figures and runs two complete operations: a manual movement
 * and a refill of the location table. Mode picks the table, and Where narrows a statement to one
 * part, and to its location when stock is kept by location. The builders only return text; Apply
 * runs them in one transaction, making a location's row where needed, changing the figures,
 * logging the movement and rolling back at the first failure. A receipt computes its average from
 * the old stock before writing the new. Refill reads all of PT before it empties TVN_PT.
 */
#include "core/Stock.h"

#include "core/Dialect.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/odbc.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <vector>

namespace Stock {

namespace {

// A quantity as plain decimal text. A value that a single-precision field
// held (the grid's and the dialogs' quantities) reads as it was shown there
// (0.1, not 0.100000001490116); any other value with up to 15 digits.
QString number(double value)
{
    // Infinity and NaN have no SQL literal, so they are written as 0.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const float single = float(value);
    if (double(single) == value) {
        // Fixed notation keeps exponents out of the SQL, and 64 characters hold the longest float
        // written this way. Without a precision, to_chars gives the shortest digits that read back
        // as the same float.
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, single, std::chars_format::fixed);
        return QString::fromLatin1(buf, int(r.ptr - buf));
    }
    return platform::odbc::formatDouble(value);
}

// " col = col + q": the blank after the operator keeps a negative q from
// making "--", which would start a comment.
QString relative(const char* column, char op, const QString& q)
{
    // With '-' and "-2" the text is " qty_on_hand = qty_on_hand - -2". Working from the stored
    // value lets concurrent changes add up instead of overwriting each other.
    const QString c = QString::fromLatin1(column);
    return QLatin1Char(' ') + c + QStringLiteral(" = ") + c + QLatin1Char(' ') + QLatin1Char(op) + QLatin1Char(' ') + q;
}

QString update(Mode mode)
{
    return QStringLiteral("update ") + Table(mode) + QStringLiteral(" set ");
}

} // namespace

Mode ModeOf(const QString& partsMode)
{
    // Text other than "S" or empty means by location, a lower-case "s" included.
    return partsMode.isEmpty() || partsMode == QLatin1String("S") ? Mode::SingleLocation : Mode::ByLocation;
}

Mode CurrentMode()
{
    return ModeOf(gsOptPartsMode);
}

QString Table(Mode mode)
{
    return mode == Mode::SingleLocation ? QStringLiteral("PT") : QStringLiteral("TVN_PT");
}

QString LineTable(Mode mode)
{
    return mode == Mode::SingleLocation ? QStringLiteral("WRPT") : QStringLiteral("TVN_WRPT");
}

QString Where(const Place& at, Mode mode)
{
    QString sql = QStringLiteral(" where part_id = ") + modZTQ::SqlText(at.part);
    // In single-location mode the place's location is ignored, so callers may leave it empty.
    if (mode == Mode::ByLocation)
        sql += QStringLiteral(" and loc_id = ") + modZTQ::SqlText(at.loc);
    return sql;
}

QString Reserve(const Place& at, double q, Mode mode)
{
    // Stock is tested in the update itself, so nobody can take it between a check and the write.
    // With 5 on hand, reserving 3 leaves 2 on hand and adds 3 to the reserve; reserving 6 changes
    // no row yet raises no SQL error, so the caller has to look at the number of rows changed.
    const QString n = number(q);
    return update(mode) + relative("qty_on_hand", '-', n) + QStringLiteral(", ") + relative("qty_on_reserve", '+', n)
        + Where(at, mode) + QStringLiteral(" and qty_on_hand >= ") + n;
}

QString Release(const Place& at, double q, Mode mode)
{
    // The reverse of Reserve but without a condition on the quantity: the caller must release no
    // more than it reserved.
    const QString n = number(q);
    return update(mode) + relative("qty_on_hand", '+', n) + QStringLiteral(", ") + relative("qty_on_reserve", '-', n)
        + QLatin1Char(' ') + Where(at, mode);
}

QString UseReserved(const Place& at, double used, double reserved, Mode mode)
{
    // The reserved part already left qty_on_hand when it was reserved, so only the difference is
    // taken now. Used 5 of 3 reserved: reserve down 3, on hand down 2. Used 2 of 3 reserved: on
    // hand goes down by (2 - 3), which puts 1 back.
    const QString r = number(reserved);
    return update(mode) + relative("qty_on_reserve", '-', r) + QStringLiteral(", ")
        + relative("qty_on_hand", '-', QStringLiteral("(") + number(used) + QStringLiteral(" - ") + r + QStringLiteral(")"))
        + Where(at, mode);
}

QString UseReservedLines(const QString& lines, Mode mode)
{
    // The lines are summed per stock row before the join, because an UPDATE with FROM does not
    // apply several matching rows one after another: two lines of one part would otherwise count
    // once. Lines with actual 4 and reserved 3, and actual 2 and reserved 0, give reserved 3 and
    // used 1 + 2 = 3. The lines text is a condition on the line table's columns.
    const bool single = mode == Mode::SingleLocation;
    const QString stock = Table(mode);
    const QString keys = single ? QStringLiteral("part_id") : QStringLiteral("part_id, loc_id");
    const QString match = single ? QStringLiteral("%1.part_id = m.part_id").arg(stock)
                                 : QStringLiteral("%1.part_id = m.part_id AND %1.loc_id = m.loc_id").arg(stock);
    // What a line still holds in reserve: nothing unless its status is 'R', then the running
    // figure for method 'F' and the estimate for other methods. COALESCE matters because one NULL
    // would make that line's difference NULL and SUM would skip it.
    const QString reserved = QStringLiteral("(CASE WHEN status = 'R' THEN CASE WHEN tvn_method = 'F' THEN "
                                            "COALESCE(qty_running_reserved, 0) ELSE COALESCE(qty_estimated, 0) END "
                                            "ELSE 0 END)");
    return QStringLiteral("UPDATE ") + stock + QStringLiteral(" SET qty_on_reserve = ") + stock
        + QStringLiteral(".qty_on_reserve - m.reserved, qty_on_hand = ") + stock
        + QStringLiteral(".qty_on_hand - m.used FROM (SELECT ") + keys + QStringLiteral(", SUM(") + reserved
        + QStringLiteral(") AS reserved, SUM(COALESCE(qty_actual, 0) - ") + reserved + QStringLiteral(") AS used FROM ")
        + LineTable(mode) + QStringLiteral(" WHERE ") + lines + QStringLiteral(" GROUP BY ") + keys
        + QStringLiteral(") m WHERE ") + match;
}

QString AddOnHand(const Place& at, double q, Mode mode)
{
    return update(mode) + relative("qty_on_hand", '+', number(q)) + Where(at, mode);
}

QString TakeOnHand(const Place& at, double q, Mode mode)
{
    return update(mode) + relative("qty_on_hand", '-', number(q)) + Where(at, mode);
}

QString Receive(const Place& at, double q, double averageCost, double lastCost, Mode mode)
{
    // The costs replace the old ones while the quantity is added, so averageCost must already
    // include this receipt.
    return update(mode) + relative("qty_on_hand", '+', number(q)) + QStringLiteral(", cost_unit_avg = ")
        + number(averageCost) + QStringLiteral(", cost_unit_last = ") + number(lastCost) + Where(at, mode);
}

QString SetOnHand(const Place& at, double q, Mode mode)
{
    // Sets an absolute figure, so the previous quantity is lost, unlike in the relative updates
    // above.
    return update(mode) + QStringLiteral(" qty_on_hand = ") + number(q) + Where(at, mode);
}

QString Count(const Place& at, double q, const QDate& date, Mode mode)
{
    // Records the counted figure and its date only; qty_on_hand stays as it was.
    return update(mode) + QStringLiteral(" qty_physical_count = ") + number(q) + QStringLiteral(", date_of_last_cnt = ")
        + modZTQ::SqlDate(date) + Where(at, mode);
}

bool EnsureRow(const Place& at, Mode mode, bool* made)
{
    if (made)
        *made = false;
    // Single-location stock lives in the part's own row, so nothing is made here, and true does
    // not prove that the part exists.
    if (mode == Mode::SingleLocation)
        return true;
    clsDB& db = goDB();
    {
        clsDBINST q;
        q.sSql(QStringLiteral("SELECT part_id FROM TVN_PT") + Where(at, mode));
        if (db.SnapshotOK(q.inst))
            return true;
    }
    // Where the engine can, a row that another user made between the read
    // and the insert is kept instead of failing the caller's transaction.
    db.sSqlDirect(CurrentDialect().insertUnlessPresent(QStringLiteral("insert into TVN_PT (part_id,loc_id,qty_on_hand) values (")
                                                      + modZTQ::SqlText(at.part) + QLatin1Char(',')
                                                      + modZTQ::SqlText(at.loc) + QStringLiteral(",0)")));
    // One affected row means that this call made it; a row that was already there gives made =
    // false but still returns true.
    if (made)
        *made = db.bLastDirectOK && db.lLastDirectRows == 1;
    return db.bLastDirectOK;
}

QString NewPart(const QString& part)
{
    return QStringLiteral("insert into PT (part_id) values (") + modZTQ::SqlText(part) + QLatin1Char(')');
}

QString EditRow(const Place& at, const QStringList& columns, const Figures& figures, Mode mode)
{
    // The columns are finished "name = value" texts, and a figure without a value is left out so
    // that its stored value survives. At least one column or figure must be given, or the SET list
    // is empty and the statement invalid.
    QStringList set = columns;
    const auto figure = [&set](const char* column, const std::optional<double>& value) {
        if (value)
            set << QLatin1String(column) + QStringLiteral(" = ") + modZTQ::SqlNumber(*value);
    };
    figure("qty_on_hand", figures.onHand);
    figure("qty_on_reserve", figures.onReserve);
    figure("qty_physical_count", figures.physicalCount);
    figure("cost_unit_avg", figures.averageCost);
    figure("cost_unit_last", figures.lastCost);
    return update(mode) + set.join(QStringLiteral(", ")) + Where(at, mode);
}

QString WriteRolledUp(const QString& part, const RolledUp& f)
{
    // Writes to PT whatever the parts mode, with each figure cut to seven significant digits by
    // SingleText.
    return QStringLiteral("update PT set cost_unit_avg = ") + SingleText(f.averageCost)
        + QStringLiteral(", cost_unit_last = ") + SingleText(f.lastCost) + QStringLiteral(", Qty_Min_Hand = ")
        + SingleText(f.minimum) + QStringLiteral(", Qty_On_Hand = ") + SingleText(f.onHand)
        + QStringLiteral(", Qty_On_Reserve = ") + SingleText(f.onReserve) + QStringLiteral(", Qty_Physical_Count = ")
        + SingleText(f.physicalCount) + QStringLiteral(" where PART_ID = ") + modZTQ::SqlText(part);
}

QString TransactionType(Kind kind)
{
    switch (kind) {
    case Kind::Receipt:
        return QStringLiteral("Add_new");
    case Kind::Disbursement:
        return QStringLiteral("Disburse");
    case Kind::Return:
        return QStringLiteral("Return");
    case Kind::Correction:
        return QStringLiteral("Rectify");
    case Kind::TransferFrom:
    case Kind::TransferTo:
        return QStringLiteral("Transfer");
    case Kind::PhysicalCount:
        // A physical count has no transaction type; the empty result tells LogStatement to write
        // nothing.
        break;
    }
    return QString();
}

int TransactionSign(Kind kind)
{
    // The sign concerns the log only, not the stock: a return of 2 raises the stock by 2 and is
    // logged as -2.
    return kind == Kind::Return || kind == Kind::TransferTo ? -1 : 1;
}

QString LogStatement(const Transaction& t)
{
    const QString type = TransactionType(t.kind);
    // The caller must not run an empty result as a statement.
    if (type.isEmpty())
        return QString();
    return QStringLiteral("insert into IT (ac_id, cost_total, cost_when_used, part_id, performed_by, trans_date, "
                          "trans_quantity, trans_time, trans_type) values (")
        + QStringList{modZTQ::SqlText(t.account), number(t.costTotal), number(t.costWhenUsed), modZTQ::SqlText(t.part),
                      modZTQ::SqlText(t.performedBy), modZTQ::SqlDate(t.when.date()),
                      number(TransactionSign(t.kind) * t.quantity), modZTQ::SqlTime(t.when.time()),
                      modZTQ::SqlText(type)}
              .join(QStringLiteral(", "))
        + QStringLiteral(")");
}

double OnHand(const Place& at, bool* found, Mode mode)
{
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT part_id, qty_on_hand FROM ") + Table(mode) + Where(at, mode));
    clsDB& db = goDB();
    // The part code read back must equal the requested one exactly, so a row that the database
    // matched in spite of different case or padding counts as not found. A missing row and an
    // empty stock both return 0; found tells them apart.
    const bool there = db.SnapshotOK(q.inst) && db.GetField(QStringLiteral("part_id"), q.inst) == at.part;
    if (found)
        *found = there;
    return there ? modZTQ::Val(db.GetField(QStringLiteral("qty_on_hand"), q.inst)) : 0.0;
}

// --- One manual movement ---------------------------------------------------------

QString SingleText(float value)
{
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");   // no "-0"
    // Seven significant digits, about what a float holds: 1234.5678 becomes "1234.568". From ten
    // million on the text has an exponent, as in "1.234568e+07".
    return QString::number(double(value), 'g', 7);
}

// Of use only inside a transaction, which keeps the lock until it ends; otherwise the lock would
// go with the statement.
QString HoldPart(const QString& part)
{
    // An update that changes nothing takes the row lock on a server and, on
    // SQLite, the database's write lock before anything is read.
    return QStringLiteral("update PT set qty_on_hand = qty_on_hand where part_id = ") + modZTQ::SqlText(part);
}

float AverageCost(const QString& part, float q, float p)
{
    clsDBINST row;
    row.sSql(QStringLiteral("SELECT * from PT where part_id = ") + modZTQ::SqlText(part));
    clsDB& db = goDB();
    if (!db.SnapshotOK(row.inst))
        return 0;
    const auto single = [&](const char* column) {
        return float(modZTQ::Val(db.GetField(QString::fromLatin1(column), row.inst)));
    };
    // Reserved pieces have left qty_on_hand but are still owned, so both count. With 8 on hand, 2
    // reserved, an average of 5 and a receipt of 10 at 7, the new average is (10 * 7 + 5 * 10) /
    // 20 = 6. The figures come from PT in both modes.
    const float held = single("qty_on_hand") + single("qty_on_reserve");
    const float average = single("cost_unit_avg");
    const float total = held + q;
    // Written as a negation so that NaN ends here too, along with a zero or negative total that
    // would make the division meaningless.
    if (!(total > 0))
        return 0;
    return (q * p + average * held) / total;
}

QString Refusal(const Movement& m, Mode mode)
{
    // Checks codes and mode only; the quantity and the price are taken as the caller gives them. A
    // transfer looks at from and to, other actions at loc.
    const bool byLocation = mode == Mode::ByLocation;
    const bool transfer = m.action == Action::Transfer;
    if (m.part.isEmpty())
        return QStringLiteral("You must enter a valid part code.");
    // An empty end of a transfer would make and move a stock row without a
    // location.
    if (byLocation && (transfer ? m.from.isEmpty() || m.to.isEmpty() : m.loc.isEmpty()))
        return QStringLiteral("You must enter a valid location code.");
    if (transfer && !byLocation)
        return QStringLiteral("A transfer between locations needs multiple part locations.");
    return QString();
}

bool Apply(const Movement& m, QString& error, Mode mode)
{
    // An accepted movement also clears an old error text here.
    error = Refusal(m, mode);
    if (!error.isEmpty())
        return false;
    const bool transfer = m.action == Action::Transfer;

    clsDBTransaction t;
    // Without a transaction nothing is run, since a later failure could not be undone.
    if (!t.active()) {
        error = QStringLiteral("There is no open database connection.");
        return false;
    }
    clsDB& db = goDB();
    // Each step returns whether it worked and is chained with &&, so the first failure stops the
    // chain and its message is the one reported.
    const auto run = [&](const QString& sql) {
        db.sSqlDirect(sql);
        if (!db.bLastDirectOK)
            error = db.sLastDirectError.isEmpty() ? QStringLiteral("A statement failed.") : db.sLastDirectError;
        return db.bLastDirectOK;
    };
    const auto log = [&](Kind kind, double costTotal) {
        Transaction it;
        it.kind = kind;
        it.part = m.part;
        it.quantity = m.quantity;
        it.account = m.account;
        it.costTotal = costTotal;
        it.costWhenUsed = m.price;
        it.performedBy = m.performedBy;
        it.when = m.when;
        return run(LogStatement(it));
    };
    const auto ensure = [&](const Place& at) {
        // An update of a missing row succeeds without changing anything; making the row first
        // keeps the movement from being logged without any stock having moved.
        if (EnsureRow(at, mode))
            return true;
        if (error.isEmpty())
            error = db.sLastDirectError.isEmpty() ? QStringLiteral("The stock row could not be made.")
                                                  : db.sLastDirectError;
        return false;
    };

    const Place at{m.part, m.loc};
    bool ok = false;
    if (transfer) {
        const Place from{m.part, m.from};
        const Place to{m.part, m.to};
        // Both rows are made before any quantity moves. A transfer of 4 takes 4 from one place and
        // logs 4, then adds 4 to the other and logs -4.
        ok = ensure(from) && ensure(to) && run(TakeOnHand(from, m.quantity, mode)) && log(Kind::TransferFrom, 0)
            && run(AddOnHand(to, m.quantity, mode)) && log(Kind::TransferTo, 0);
    } else if (ensure(at)) {
        switch (m.action) {
        case Action::Receipt: {
            const float q = float(m.quantity);
            const float p = float(m.price);
            // The part row is held from the read of its stock to the write
            // of the new average: another user's receipt of the part waits
            // for this one and then counts it, instead of writing an
            // average that leaves it out.
            if (!run(HoldPart(m.part)))
                break;
            // Going through seven-digit text drops the noise of widening a float: 0.1 stays 0.1
            // instead of 0.100000001490116. The average is read before Receive runs, or the new
            // pieces would count twice.
            const double average = SingleText(AverageCost(m.part, q, p)).toDouble();
            ok = run(Receive(at, m.quantity, average, m.price, mode)) && log(Kind::Receipt, SingleText(p * q).toDouble());
            break;
        }
        case Action::Disbursement:
            ok = run(TakeOnHand(at, m.quantity, mode)) && log(Kind::Disbursement, 0);
            break;
        case Action::Return:
            ok = run(AddOnHand(at, m.quantity, mode)) && log(Kind::Return, 0);
            break;
        case Action::Correction:
            ok = run(SetOnHand(at, m.quantity, mode)) && log(Kind::Correction, 0);
            break;
        case Action::PhysicalCount:
            // No log entry follows, because this kind has no transaction type and its log
            // statement would be empty.
            ok = run(Count(at, m.quantity, m.when.date(), mode));
            break;
        case Action::Transfer:
            break;
        }
    }
    // Also reached when the switch was left early with ok still false; error already holds the
    // reason.
    if (!ok) {
        t.rollback();
        return false;
    }
    if (!t.commit()) {
        error = t.error();
        return false;
    }
    return true;
}

QString LocationRowsQuery(const QString& part)
{
    // The inner join leaves out stock rows whose location is not in TVN_LOCATIONS. Both tables
    // supply a loc_id, so that name occurs twice in the result.
    return QStringLiteral("SELECT TVN_PT.*, TVN_LOCATIONS.* FROM TVN_PT INNER JOIN TVN_LOCATIONS ON "
                          "TVN_LOCATIONS.loc_id = TVN_PT.loc_id where TVN_PT.part_id = ")
        + modZTQ::SqlText(part);
}

// --- Refill ------------------------------------------------------------------------

namespace {

// A number column of PT as a literal: the number in the C locale; an empty
// value as NULL, or 0 where the column takes no NULL.
QString numberLiteral(const QString& text, bool notNull)
{
    // Text that is not a number is treated like an empty value.
    bool ok = false;
    const double n = text.toDouble(&ok);
    if (!ok)
        return notNull ? QStringLiteral("0") : QStringLiteral("NULL");
    return modZTQ::SqlNumber(n);
}

} // namespace

qint32 Refill(const QString& location, QString& error)
{
    error.clear();
    // An unknown location is refused before anything is read or deleted.
    if (modTavrin::LookupFieldValue(QStringLiteral("tvn_locations"), QStringLiteral("loc_id"),
                                    QStringLiteral("loc_id"), location, QString())
            .isEmpty()) {
        error = QStringLiteral("The location '") + location + QStringLiteral("' is not a stock location.");
        return -1;
    }

    // Every row is read before the table is touched, in the order read.
    QStringList inserts;
    {
        clsDBINST q;
        q.sSql(QStringLiteral("select part_id, cost_unit_avg, cost_unit_last, date_of_last_cnt, option1, option2, "
                              "qty_min_hand, qty_on_hand, qty_physical_count, stock_no, storage, com_id from pt"));
        auto field = [&q](const char* name) { return modZTQ::RTrimNull(goDB().GetField(QString::fromLatin1(name), q.inst)); };
        const QString loc = modZTQ::SqlText(location);
        while (goDB().SnapshotOK(q.inst)) {
            const QString comId = field("com_id");
            // Every part gets one row at the given location. The value list must keep the order of
            // the column list, and qty_on_hand is the one number that becomes 0 instead of NULL.
            inserts << QStringLiteral("insert into TVN_PT (part_id,loc_id,cost_unit_avg,cost_unit_last,date_of_last_cnt,"
                                      "option1,option2,qty_min_hand,qty_on_hand,qty_physical_count,stock_no,storage,"
                                      "com_id) values (")
                           + QStringList{modZTQ::SqlText(field("part_id")),
                                         loc,
                                         numberLiteral(field("cost_unit_avg"), false),
                                         numberLiteral(field("cost_unit_last"), false),
                                         modZTQ::SqlDate(field("date_of_last_cnt")),
                                         modZTQ::SqlText(field("option1")),
                                         modZTQ::SqlText(field("option2")),
                                         numberLiteral(field("qty_min_hand"), false),
                                         numberLiteral(field("qty_on_hand"), true),
                                         numberLiteral(field("qty_physical_count"), false),
                                         modZTQ::SqlText(field("stock_no")),
                                         modZTQ::SqlText(field("storage")),
                                         comId.isEmpty() ? QStringLiteral("NULL") : modZTQ::SqlText(comId)}
                                 .join(QLatin1Char(','))
                           + QStringLiteral(")");
            goDB().MoveNext(q.inst);
        }
    }

    // All or nothing, in one transaction, without a turn of the message loop
    // inside it (nothing the user does may run there). On a server the
    // inserts travel 100 to a round trip; should that fail, the whole run
    // goes again statement by statement, which names the failing one.
    // 1 written, 0 a round trip failed (nothing shown yet), -1 failed.
    qint32 count = 0;
    const auto write = [&](bool batched) -> int {
        clsDBTransaction t;
        clsDB& db = goDB();
        // Starts again at 0 for each run, so rows counted in a failed batched run are not added to
        // those of the repeat.
        count = 0;
        // A failed delete is caught by the check at the top of the loop, or by the one after it
        // when there is nothing to insert.
        db.sSqlDirect(QStringLiteral("delete from TVN_PT"));
        QStringList pending;
        std::vector<qint64> rows;
        const auto flush = [&] {
            if (pending.isEmpty())
                return true;
            if (!db.sSqlDirectMany(pending, rows))
                return false;
            // Any row count but 0 is taken as written, a negative one included.
            for (const qint64 n : rows)
                if (n != 0)
                    ++count;
            pending.clear();
            return true;
        };
        for (const QString& sql : std::as_const(inserts)) {
            if (!db.bLastDirectOK)
                break;
            if (batched) {
                pending << sql;
                if (pending.size() >= 100 && !flush())
                    return 0;
                continue;
            }
            db.sSqlDirect(sql);
            if (db.bLastDirectOK && db.lLastDirectRows != 0)
                ++count;
        }
        // Sends the remainder: 250 inserts go as 100 and 100 inside the loop and 50 here.
        if (db.bLastDirectOK && batched && !flush())
            return 0;
        if (!db.bLastDirectOK) {
            error = db.sLastDirectError;
            t.rollback();
            return -1;
        }
        if (!t.commit()) {
            error = t.error();
            return -1;
        }
        return 1;
    };
    const bool server = CurrentDialect().sendsManyStatements();
    // Starting from 0 sends an engine without batching straight to the single statements. A
    // batched run that ended with -1 is not repeated, as its error is already known.
    int outcome = server ? write(true) : 0;
    if (outcome == 0)
        outcome = write(false);
    if (outcome < 0)
        return -1;
    // With no parts in PT the location table ends up empty and the result is 0, which is a
    // success.
    return count;
}

} // namespace Stock

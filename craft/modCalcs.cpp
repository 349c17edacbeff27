#include "craft/modCalcs.h"

#include "core/BatchWriter.h"
#include "core/Dialect.h"
#include "core/ResourceKinds.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/odbc.h"
#include "platform/ui.h"

#include <QSet>

#include <cmath>

namespace modCalcs {

namespace {

bool gbRunning = false;

// The rates a run has read, by rate table and code: a run reads each rate once.
QHash<QString, Rates>& rateCache()
{
    static QHash<QString, Rates> cache;
    return cache;
}

QString num(double v)
{
    return platform::odbc::formatDouble(v);
}

// Between the numeric delimiters (apostrophes on Oracle).
QString delimited(const QString& text)
{
    const QString d = modZTQ::SqlDelim(QStringLiteral("L"));
    return d + text + d;
}

QString code(const QString& c)
{
    return modZTQ::SqlEscape(c);
}

QDate readDate(const QString& text)
{
    return QDate::fromString(modZTQ::IsoDateText(text), Qt::ISODate);
}

QTime readTime(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QTime();
    return QTime::fromString(modZTQ::TimeText(modZTQ::TimePart(text, false)), QStringLiteral("HH:mm:ss"));
}

// " where ( wr_id = <id> and  <key> = '<code>' and  date_assigned = <d> and time_assigned = <t>)",
// with the Oracle comparisons of the date and the time of day.
QString byDateTime(const QString& head, const QString& wrId, const QString& keyFragment, const ResourceLine& line)
{
    const QString d = modZTQ::SqlDate(QVariant(line.dtDate));
    const QString t = modZTQ::SqlTime(QVariant(line.dtTime));
    QString sql = head + QStringLiteral(" where (") + QStringLiteral(" wr_id = ") + delimited(wrId)
                  + QStringLiteral(" and ") + keyFragment + code(line.sCode) + QStringLiteral("' and ")
                  + QStringLiteral(" date_assigned = ") + d + QStringLiteral(" and") + QStringLiteral(" time_assigned = ")
                  + t + QLatin1Char(')');
    sql = modZTQ::OracleDateWhere(QStringLiteral("date_assigned"), sql, modZTQ::IsoDateText(QVariant(line.dtDate)));
    return modZTQ::OracleTimeWhere(QStringLiteral("time_assigned"), sql, modZTQ::TimeText(QVariant(line.dtTime)));
}

void addLine(const ResourceLine& line)
{
    aLines.append(line);
    lLineCount = qint32(aLines.size());
}

// The rows of one query, each handed to `read` with a field reader.
template <class Read>
void eachRow(const QString& sql, Read read)
{
    clsDBINST q;
    q.sSql(sql);
    clsDB& db = goDB();
    while (db.SnapshotOK(q.inst)) {
        auto f = [&](const QString& name) { return db.GetField(name, q.inst); };
        auto n = [&](const QString& name) { return modZTQ::Val(db.GetField(name, q.inst)); };
        read(f, n);
        db.MoveNext(q.inst);
    }
}

bool write(const QString& sql)
{
    goDB().sSqlDirect(sql);
    return goDB().bLastDirectOK;
}

// Up while a run goes, also when it ends by an exception.
struct RunGuard {
    RunGuard()
    {
        gbRunning = true;
        rateCache().clear();
    }
    ~RunGuard()
    {
        gbRunning = false;
        rateCache().clear();
    }
};

QString gsLastError;

// --- the set-shaped run ---------------------------------------------------------------------

// The flag of the requests a set-wise run has in hand: set in its first
// statement on every request flagged "UC" and cleared in its last, never
// seen outside its transaction (no creation tag begins with a letter).
const QString kRunMark = QStringLiteral("UC:RUN");

// How one kind of line is read and re-costed, as LoadResources and
// RecostLine do it. Column names are those of the line (alias L) and of its
// rate row (alias T); an empty one reads as 0.
struct LineForm {
    ResourceKinds::Id id;
    QString kind;          // the kind's letter
    QString table;         // the table written
    QString from;          // the line joined to its rate row
    QString where;         // the lines loaded, beyond their request
    QStringList keys;      // the line's key columns
    QString r1, r2, r3;    // rate columns
    QString straight, over, dbl, estimate, estimated, total;
    QString hoursTotal;    // labour: hours_total, summed into act_labor_hours
    bool ownRate = false;  // other costs: L.rate is rate 1, and a line with rate 0 is left as loaded
    bool hoursEstimated = false;   // trades and labour: the estimate counts into est_labor_hours
    QStringList writes;    // "column=value" pairs written, the value a column of the computed line
};

// The code of a line as the row-by-row form looks its rate up: as read,
// right-trimmed, a NULL as empty.
QString codeOf(const QString& column)
{
    return QStringLiteral("RTRIM(COALESCE(") + column + QStringLiteral(", ''))");
}

LineForm lineForm(const ResourceKinds::Kind& k, Stock::Mode mode)
{
    using ResourceKinds::Id;
    LineForm f;
    f.id = k.id;
    f.kind = k.letter;
    f.table = ResourceKinds::LineTable(k, mode);
    const QString code = "L." + k.codeColumn;
    f.from = f.table + " L";
    if (k.id == Id::Tool) {
        // A tool is rated by its tool type; a tool missing from TL is not loaded.
        f.from += " INNER JOIN TL ON L.tool_id = TL.tool_id";
        f.from += " LEFT OUTER JOIN " + k.rateTable + " T ON T." + k.rateKey + " = " + codeOf("TL.tool_type");
    } else if (!k.rateTable.isEmpty()) {
        f.from += " LEFT OUTER JOIN " + k.rateTable + " T ON T." + k.rateKey + " = " + codeOf(code);
    }
    const QString type = ResourceKinds::LineType(k, mode);
    if (!type.isEmpty())
        f.where = " AND L.tvn_type = '" + type + "'";
    if (ResourceKinds::KeyedByLine(k, mode))
        f.keys = {"wrpt_id"};
    else if (ResourceKinds::KeyedByDate(k, mode))
        f.keys = {k.codeColumn, "date_assigned", "time_assigned"};
    else
        f.keys = {k.codeColumn};
    QStringList rates;
    for (const QString& c : k.rateColumns)
        rates << "T." + c;
    if (k.id == Id::Other) {
        f.ownRate = true;
        rates = {"L.rate"};
    }
    rates.resize(3);
    f.r1 = rates[0], f.r2 = rates[1], f.r3 = rates[2];
    f.estimate = "L." + k.estimateColumn;
    f.estimated = "L.cost_estimated";
    if (k.id == Id::Part || k.id == Id::Other) {
        // A part line without a part is not loaded.
        if (k.id == Id::Part)
            f.where += " AND " + codeOf(code) + " <> ''";
        f.straight = "L.qty_actual";
        f.total = "L.cost_actual";
        f.writes = {"cost_estimated=est", "cost_actual=tot"};
        if (k.id == Id::Other)
            f.writes << "tvn_syncflag='U'";
        return f;
    }
    f.straight = "L.hours_straight", f.over = "L.hours_over";
    f.total = "L.cost_total";
    f.hoursEstimated = k.id == Id::Trade || k.id == Id::Labor;
    if (k.id == Id::Labor)
        f.hoursTotal = "L.hours_total";
    f.writes = {"cost_estimated=est", "cost_over=co", "cost_straight=cs", "cost_total=tot"};
    if (ResourceKinds::HasDoubleTime(k)) {
        f.dbl = "L.hours_double";
        f.writes.insert(1, "cost_double=cd");
    }
    return f;
}

QList<LineForm> lineForms(Stock::Mode mode)
{
    QList<LineForm> f;
    for (const ResourceKinds::Kind& k : ResourceKinds::All())
        f << lineForm(k, mode);
    return f;
}

// The lines of one kind of the requests in hand, each with what RecostLine
// computes for it: wr_id, the keys (k1, ...), the costs cs, co, cd, the
// estimate est and the total tot (all unrounded), the stored estimate sest and
// total stot, the hours h (estimated) and w (worked), and ch = 1 where the
// line changed and is written (its rounded total or its estimate differs).
QString linesOf(const LineForm& f, const Dialect& d)
{
    auto n = [&](const QString& column) {
        return column.isEmpty() ? QStringLiteral("0.0") : QStringLiteral("COALESCE(") + d.numberAsRead(column) + QStringLiteral(", 0.0)");
    };
    QString keys;
    for (qsizetype i = 0; i < f.keys.size(); ++i)
        keys += QStringLiteral("L.%1 AS k%2, ").arg(f.keys[i]).arg(i + 1);
    const QString read = "SELECT L.wr_id AS wr_id, " + keys + n(f.r1) + " AS r1, " + n(f.r2) + " AS r2, " + n(f.r3)
                         + " AS r3, " + n(f.straight) + " AS hs, " + n(f.over) + " AS ho, " + n(f.dbl) + " AS hd, "
                         + n(f.estimate) + " AS he, " + n(f.estimated) + " AS sest, " + n(f.total) + " AS stot, "
                         + (f.hoursEstimated ? n(f.estimate) : QStringLiteral("0.0")) + " AS h, " + n(f.hoursTotal)
                         + " AS w FROM " + f.from + " WHERE L.wr_id IN (SELECT wr_id FROM WR WHERE tvn_instance = '"
                         + kRunMark + "')" + f.where;
    const QString costs = "SELECT i.*, i.r1 * i.hs AS cs, i.r2 * i.ho AS co, i.r3 * i.hd AS cd, i.r1 * i.he AS est FROM ("
                          + read + ") i";
    const QString totals = "SELECT c.*, c.cs + c.co + c.cd AS tot FROM (" + costs + ") c";
    const QString recost = f.ownRate ? QStringLiteral("t.r1 <> 0 AND ") : QString();
    return "SELECT t.*, CASE WHEN " + recost
           + "NOT (FLOOR((t.tot + 0.005) * 100) / 100 = t.stot AND t.est = t.sest) THEN 1 ELSE 0 END AS ch FROM ("
           + totals + ") t";
}

} // namespace

QStringList SetWiseStatements(Stock::Mode mode)
{
    const Dialect& d = CurrentDialect();
    const QList<LineForm> forms = lineForms(mode);
    auto w = [&](const QString& value) { return d.numberAsWritten(value); };
    QStringList s;
    s << "UPDATE WR SET tvn_instance = '" + kRunMark + "' WHERE tvn_instance = 'UC'";

    // The totals first, from the lines as they stand: a written line counts
    // with its unrounded new amounts, any other with its stored ones.
    QStringList each;
    for (const LineForm& f : forms)
        each << "SELECT v.wr_id AS wr_id, '" + f.kind
                    + "' AS k, CASE WHEN v.ch = 1 THEN v.est ELSE v.sest END AS e, CASE WHEN v.ch = 1 THEN v.tot "
                      "ELSE v.stot END AS a, v.h AS h, v.w AS w FROM ("
                    + linesOf(f, d) + ") v";
    // Each kind's sums as e<n>, a<n>, h<n>, w<n> and its count of lines as
    // n<n>, n the kind's number; a request without lines by its row of
    // zeros. The lines are grouped by themselves and only then joined to the
    // requests: the engine's planner, which never sees the run's mark in its
    // statistics, counts on one request marked and would read every line
    // again for each request joined to them.
    each << "SELECT wr_id, '-' AS k, 0.0 AS e, 0.0 AS a, 0.0 AS h, 0.0 AS w FROM WR WHERE tvn_instance = '" + kRunMark
                + "'";
    auto g = [](const char* v, ResourceKinds::Id id) { return QStringLiteral("g.%1%2").arg(QLatin1String(v)).arg(int(id)); };
    QString sums = "SELECT X.wr_id AS id";
    for (const LineForm& f : forms) {
        for (const char* v : {"e", "a", "h", "w"})
            sums += QStringLiteral(", COALESCE(SUM(CASE WHEN X.k = '%1' THEN X.%2 END), 0.0) AS %2%3")
                        .arg(f.kind, QLatin1String(v))
                        .arg(int(f.id));
        sums += QStringLiteral(", COUNT(CASE WHEN X.k = '%1' THEN 1 END) AS n%2").arg(f.kind).arg(int(f.id));
    }
    sums += " FROM (" + each.join(" UNION ALL ") + ") X GROUP BY X.wr_id";
    // The totals picked as ResourceKinds::PickTotals picks them: estimated
    // labour from the trades when the request has any, else from the labour
    // lines; booked labour the other way round; estimated tools from the tool
    // types when it has any, booked tools from the tools.
    using ResourceKinds::Id;
    auto pick = [&](const char* v, Id first, Id second, const char* as) {
        return QStringLiteral("CASE WHEN %1 > 0 THEN %2 ELSE %3 END AS %4")
            .arg(g("n", first), g(v, first), g(v, second), QLatin1String(as));
    };
    const QString picks = "SELECT g.id, " + pick("e", Id::Trade, Id::Labor, "el") + ", "
                          + pick("h", Id::Trade, Id::Labor, "eh") + ", " + pick("a", Id::Labor, Id::Trade, "al") + ", "
                          + pick("e", Id::ToolType, Id::Tool, "et") + ", " + pick("a", Id::Tool, Id::ToolType, "at")
                          + ", " + g("e", Id::Part) + " AS ep, " + g("a", Id::Part) + " AS ap, " + g("e", Id::Other)
                          + " AS eo, " + g("a", Id::Other) + " AS ao, " + g("w", Id::Labor) + " AS wc FROM (" + sums
                          + ") g";
    s << "UPDATE WR SET cost_est_labor = " + w("s.el") + ", cost_est_parts = " + w("s.ep") + ", cost_est_tools = "
             + w("s.et") + ", cost_est_other = " + w("s.eo") + ", cost_est_total = " + w("s.ep + s.el + s.et + s.eo")
             + ", cost_labor = " + w("s.al") + ", cost_parts = " + w("s.ap") + ", cost_tools = " + w("s.at")
             + ", cost_other = " + w("s.ao") + ", cost_total = " + w("s.ap + s.al + s.at + s.ao")
             + ", est_labor_hours = " + w("s.eh") + ", act_labor_hours = " + w("s.wc") + " FROM (" + picks
             + ") s WHERE WR.wr_id = s.id";

    // Then each changed line, found by its key.
    for (const LineForm& f : forms) {
        QStringList set;
        for (const QString& pair : f.writes) {
            const QString column = pair.section(QLatin1Char('='), 0, 0);
            const QString value = pair.section(QLatin1Char('='), 1);
            set << column + " = " + (value.startsWith(QLatin1Char('\'')) ? value : w("s." + value));
        }
        QString match = "s.ch = 1 AND " + f.table + ".wr_id = s.wr_id";
        for (qsizetype i = 0; i < f.keys.size(); ++i)
            match += QStringLiteral(" AND %1.%2 = s.k%3").arg(f.table, f.keys[i]).arg(i + 1);
        s << "UPDATE " + f.table + " SET " + set.join(", ") + " FROM (" + linesOf(f, d) + ") s WHERE " + match;
    }
    s << "UPDATE WR SET tvn_instance = NULL WHERE tvn_instance = '" + kRunMark + "'";
    return s;
}

namespace {

// The whole run as the statements above, in one transaction, where the
// engine takes them and no transaction of the caller's is open; the number
// of requests re-costed, or -1 when the run is to go row by row.
int recostSetWise()
{
    if (!CurrentDialect().updatesFrom())
        return -1;
    qint64 marked = -1;
    const bool done = BatchWriter::RunSetWise(SetWiseStatements(Stock::CurrentMode()), nullptr,
                                              [&](const std::vector<qint64>& rows) {
                                                  // Every request marked got its totals and lost its mark.
                                                  if (rows.size() < 3 || rows[1] != rows[0] || rows.back() != rows[0])
                                                      return false;
                                                  marked = rows[0];
                                                  return true;
                                              });
    return done ? int(marked) : -1;
}

} // namespace

bool RateSource(const QString& kind, QString& table, QString& key, QStringList& columns)
{
    const ResourceKinds::Kind* k = ResourceKinds::ByWord(kind);
    if (!k || k->rateTable.isEmpty())
        return false;
    table = k->rateTable;
    key = k->rateKey;
    columns = k->rateColumns;
    return true;
}

bool RecostLine(ResourceLine& line, const Rates& rates)
{
    double rate1 = rates.rate1;
    if (line.sKind == QLatin1String("OTHER")) {
        if (line.dRate == 0)
            return false;
        rate1 = line.dRate;
    }
    line.dCostStraight = rate1 * line.dHoursStraight;
    line.dCostOver = rates.rate2 * line.dHoursOver;
    line.dCostDouble = rates.rate3 * line.dHoursDouble;
    const double sum = line.dCostStraight + line.dCostOver + line.dCostDouble;
    const double rounded = std::floor((sum + 0.005) * 100) / 100;
    const double estimate = rate1 * line.dEstimate;
    if (rounded == line.dCostTotal && estimate == line.dCostEstimated)
        return false;
    line.dCostEstimated = estimate;
    line.dCostTotal = sum;
    return true;
}

Totals SumLines(const QList<ResourceLine>& lines)
{
    std::array<ResourceKinds::Sums<double>, ResourceKinds::kCount> sums;
    Totals t;
    for (const ResourceLine& l : lines) {
        const ResourceKinds::Kind* k = ResourceKinds::ByWord(l.sKind);
        if (!k)
            continue;
        ResourceKinds::Sums<double>& s = sums[size_t(k->id)];
        s.estHours += l.dEstimate;
        s.estCost += l.dCostEstimated;
        s.actCost += l.dCostTotal;
        s.present = true;
        if (k->id == ResourceKinds::Id::Labor)
            t.actLaborHours += l.dHoursTotal;
    }
    const ResourceKinds::Totals<double> p = ResourceKinds::PickTotals(sums);
    t.estParts = p.cost_est_parts;
    t.parts = p.cost_parts;
    t.estLabor = p.cost_est_labor;
    t.estLaborHours = p.est_labor_hours;
    t.labor = p.cost_labor;
    t.estTools = p.cost_est_tools;
    t.tools = p.cost_tools;
    t.estOther = p.cost_est_other;
    t.other = p.cost_other;
    t.estTotal = p.cost_est_total;
    t.total = p.cost_total;
    return t;
}

QString LineStatement(const ResourceLine& line, const QString& wrId, Stock::Mode mode)
{
    const QString sep = QStringLiteral(", ");
    const QString est = QStringLiteral(" cost_estimated = ") + delimited(num(line.dCostEstimated));
    const QString costs = QStringLiteral(" cost_over = ") + num(line.dCostOver) + sep
                          + QStringLiteral(" cost_straight = ") + num(line.dCostStraight) + sep
                          + QStringLiteral(" cost_total = ") + num(line.dCostTotal);
    const QString dbl = QStringLiteral(" cost_double = ") + num(line.dCostDouble) + sep;
    const ResourceKinds::Kind* k = ResourceKinds::ByWord(line.sKind);
    if (!k)
        return QString();
    using ResourceKinds::Id;
    const QString update = QStringLiteral("update ") + ResourceKinds::LineTable(*k, mode) + QStringLiteral(" set ");
    const QString key = QLatin1Char(' ') + k->codeColumn + QStringLiteral(" = '");
    const QString byLine = QStringLiteral(" where wrpt_id = ") + delimited(QString::number(line.lWrptId));
    const QString actual = QStringLiteral(" cost_actual = ") + num(line.dCostTotal);
    switch (k->id) {
    case Id::Trade:
        return update + QStringLiteral(" cost_estimated = ") + num(line.dCostEstimated) + sep + dbl + costs
               + QStringLiteral(" where (wr_id = ") + delimited(wrId) + QStringLiteral(" and") + key
               + code(line.sCode) + QStringLiteral("')");
    case Id::Tool:
        return byDateTime(update + est + sep + costs, wrId, key, line);
    case Id::Part:
        if (ResourceKinds::KeyedByDate(*k, mode))
            return byDateTime(update + est + sep + actual, wrId, key, line);
        return update + est + sep + actual + QStringLiteral(",") + key + code(line.sCode) + QStringLiteral("', ")
               + QStringLiteral(" date_assigned = ") + modZTQ::SqlDate(QVariant(line.dtDate)) + sep
               + QStringLiteral(" time_assigned = ") + modZTQ::SqlTime(QVariant(line.dtTime)) + byLine;
    case Id::Labor:
        return byDateTime(update + est + sep + dbl + costs, wrId, key, line);
    case Id::ToolType:
        return update + est + sep + costs + QStringLiteral(" where (") + QStringLiteral(" wr_id = ") + delimited(wrId)
               + QStringLiteral(" and ") + key + code(line.sCode) + QStringLiteral("')");
    case Id::Other:
        return update + est + sep + actual + sep + QStringLiteral(" tvn_syncflag = 'U'") + byLine;
    }
    return QString();
}

QString RequestStatement(const QString& wrId, const Totals& t)
{
    const QString sep = QStringLiteral(", ");
    return QStringLiteral("update WR set") + QStringLiteral(" cost_est_labor = ") + num(t.estLabor) + sep
           + QStringLiteral(" cost_est_parts = ") + num(t.estParts) + sep
           + QStringLiteral(" cost_est_tools = ") + num(t.estTools) + sep
           + QStringLiteral(" cost_est_other = ") + num(t.estOther) + sep
           + QStringLiteral(" cost_est_total = ") + num(t.estTotal) + sep
           + QStringLiteral(" cost_labor = ") + num(t.labor) + sep
           + QStringLiteral(" cost_parts = ") + num(t.parts) + sep
           + QStringLiteral(" cost_tools = ") + num(t.tools) + sep
           + QStringLiteral(" cost_other = ") + num(t.other) + sep
           + QStringLiteral(" cost_total = ") + num(t.total) + sep
           + QStringLiteral(" est_labor_hours = ") + num(t.estLaborHours) + sep
           + QStringLiteral(" act_labor_hours = ") + num(t.actLaborHours) + QStringLiteral(",")
           + QStringLiteral(" tvn_instance = Null") + QStringLiteral(" WHERE wr_id = ") + delimited(wrId);
}

Rates GetRates(const QString& kind, const QString& lineCode)
{
    Rates r;
    QString table, key;
    QStringList columns;
    if (!RateSource(kind, table, key, columns))
        return r;
    const QString cacheKey = table + QLatin1Char('\t') + lineCode;
    if (gbRunning) {
        const auto hit = rateCache().constFind(cacheKey);
        if (hit != rateCache().constEnd())
            return *hit;
    }
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" where ") + key + QStringLiteral(" = '")
           + code(lineCode) + QLatin1Char('\''));
    clsDB& db = goDB();
    if (db.SnapshotOK(q.inst)) {
        double* out[] = {&r.rate1, &r.rate2, &r.rate3};
        for (qsizetype i = 0; i < columns.size(); ++i)
            *out[i] = modZTQ::Val(db.GetField(columns[i], q.inst));
    }
    if (gbRunning)
        rateCache().insert(cacheKey, r);
    return r;
}

namespace {

// A trade, tool, labour or tool-type line as read: its code, estimate,
// costs and hours, the double time where the kind has it, and the date and
// time where the kind's lines are found by them.
template <typename Field, typename Number>
ResourceLine hourLine(ResourceKinds::Id id, Field f, Number n)
{
    const ResourceKinds::Kind& k = ResourceKinds::Of(id);
    ResourceLine l;
    l.sKind = k.word;
    l.sCode = f(k.codeColumn);
    l.dEstimate = n(QStringLiteral("hours_est"));
    l.dCostEstimated = n(QStringLiteral("cost_estimated"));
    l.dCostTotal = n(QStringLiteral("cost_total"));
    l.dHoursStraight = n(QStringLiteral("hours_straight"));
    l.dHoursOver = n(QStringLiteral("hours_over"));
    if (ResourceKinds::HasDoubleTime(k))
        l.dHoursDouble = n(QStringLiteral("hours_double"));
    if (ResourceKinds::KeyedByDate(k)) {
        l.dtDate = readDate(f(QStringLiteral("date_assigned")));
        l.dtTime = readTime(f(QStringLiteral("time_assigned")));
    }
    return l;
}

} // namespace

void LoadResources(const QString& wrId)
{
    aLines.clear();
    lLineCount = 0;
    const QString id = delimited(wrId);
    using ResourceKinds::Id;
    const auto kind = [](Id k) -> const ResourceKinds::Kind& { return ResourceKinds::Of(k); };
    const auto all = [&id, &kind](Id k) {
        return QStringLiteral("SELECT * FROM ") + ResourceKinds::LineTable(kind(k)) + QStringLiteral(" where wr_id = ")
               + id;
    };
    eachRow(all(Id::Trade), [](auto f, auto n) { addLine(hourLine(Id::Trade, f, n)); });
    eachRow(QStringLiteral("SELECT WRTL.*,  TL.tool_type FROM WRTL INNER JOIN TL ON WRTL.tool_id = TL.tool_id "
                           "where WRTL.wr_id = ")
                + id,
            [](auto f, auto n) {
                ResourceLine l = hourLine(Id::Tool, f, n);
                l.sToolType = f(QStringLiteral("tool_type"));
                addLine(l);
            });
    platform::yield();
    const bool byLine = ResourceKinds::KeyedByLine(kind(Id::Part));
    eachRow(all(Id::Part) + (byLine ? QStringLiteral(" and tvn_type = '") + ResourceKinds::LineType(kind(Id::Part))
                                          + QLatin1Char('\'')
                                    : QString()),
            [byLine, &kind](auto f, auto n) {
                ResourceLine l;
                l.sKind = kind(Id::Part).word;
                l.sCode = f(kind(Id::Part).codeColumn);
                if (l.sCode.isEmpty())
                    return;
                l.dEstimate = n(QStringLiteral("qty_estimated"));
                l.dCostEstimated = n(QStringLiteral("cost_estimated"));
                l.dCostTotal = n(QStringLiteral("cost_actual"));
                l.dHoursStraight = n(QStringLiteral("qty_actual"));
                l.dtDate = readDate(f(QStringLiteral("date_assigned")));
                l.dtTime = readTime(f(QStringLiteral("time_assigned")));
                if (byLine)
                    l.lWrptId = qint32(n(QStringLiteral("wrpt_id")));
                addLine(l);
            });
    eachRow(ResourceKinds::LinesQuery(kind(Id::Other), QStringLiteral("= ") + id),
            [&kind](auto, auto n) {
                ResourceLine l;
                l.sKind = kind(Id::Other).word;
                l.dEstimate = n(QStringLiteral("qty_estimated"));
                l.dCostEstimated = n(QStringLiteral("cost_estimated"));
                l.dCostTotal = n(QStringLiteral("cost_actual"));
                l.dRate = n(QStringLiteral("rate"));
                l.dHoursStraight = n(QStringLiteral("qty_actual"));
                l.lWrptId = qint32(n(QStringLiteral("wrpt_id")));
                addLine(l);
            });
    eachRow(all(Id::Labor), [](auto f, auto n) {
        ResourceLine l = hourLine(Id::Labor, f, n);
        l.dHoursTotal = n(QStringLiteral("hours_total"));
        addLine(l);
    });
    eachRow(all(Id::ToolType), [](auto f, auto n) { addLine(hourLine(Id::ToolType, f, n)); });
}

bool SumResourceCosts(const QString& wrId)
{
    platform::WaitCursor wait;
    bool ok = true;
    for (ResourceLine& line : aLines) {
        Rates rates;
        if (line.sKind == QLatin1String("TOOL"))
            rates = GetRates(line.sKind, line.sToolType);
        else if (line.sKind != QLatin1String("OTHER"))
            rates = GetRates(line.sKind, line.sCode);
        if (RecostLine(line, rates)) {
            const QString sql = LineStatement(line, wrId, Stock::CurrentMode());
            if (!sql.isEmpty() && !write(sql)) {
                ok = false;
                gsLastError = goDB().sLastDirectError;
                break;
            }
        }
    }
    aTotals = SumLines(aLines);
    return ok;
}

bool SaveRequestCosts(const QString& wrId)
{
    if (write(RequestStatement(wrId, aTotals)))
        return true;
    gsLastError = goDB().sLastDirectError;
    return false;
}

bool Running()
{
    return gbRunning;
}

RunResult RecalcFlaggedRequests()
{
    RunResult result;
    if (gbRunning) {
        result.nested = true;
        return result;
    }
    RunGuard guard;
    // Set-wise first, when anything is flagged; the loop below then finds
    // only what was flagged after it, and does everything where it could not run.
    bool flagged = false;
    eachRow(QStringLiteral("SELECT wr_id FROM WR where tvn_instance = 'UC'"), [&](auto, auto) { flagged = true; });
    if (flagged) {
        const int recosted = recostSetWise();
        if (recosted >= 0) {
            result.recosted = recosted;
            result.setWise = true;
        }
    }
    QSet<QString> failed;
    for (;;) {
        QStringList ids;
        eachRow(QStringLiteral("SELECT wr_id FROM WR where tvn_instance = 'UC' order by wr_id"),
                [&](auto f, auto) { ids << f(QStringLiteral("wr_id")); });
        QStringList pending;
        for (const QString& id : ids)
            if (!failed.contains(id))
                pending << id;
        if (pending.isEmpty())
            break;
        for (const QString& id : pending) {
            LoadResources(id);
            gsLastError.clear();
            clsDBTransaction t;
            bool ok = SumResourceCosts(id) && SaveRequestCosts(id);
            if (ok && !t.commit()) {
                ok = false;
                gsLastError = t.error();
                if (result.commitError.isEmpty())
                    result.commitError = t.error();
            }
            if (!ok) {
                // Leaving the scope rolls the request's statements back.
                failed.insert(id);
                result.failed << id;
                if (result.error.isEmpty())
                    result.error = gsLastError;
            } else {
                ++result.recosted;
            }
        }
    }
    return result;
}

void ResetCalcsGlobals()
{
    aLines.clear();
    lLineCount = 0;
    aTotals = Totals();
    gbRunning = false;
    gsLastError.clear();
}

} // namespace modCalcs

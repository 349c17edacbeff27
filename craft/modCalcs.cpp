#include "craft/modCalcs.h"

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
    eachRow(all(Id::Trade), [&kind](auto f, auto n) {
        ResourceLine l;
        l.sKind = kind(Id::Trade).word;
        l.sCode = f(kind(Id::Trade).codeColumn);
        l.dEstimate = n(QStringLiteral("hours_est"));
        l.dCostEstimated = n(QStringLiteral("cost_estimated"));
        l.dCostTotal = n(QStringLiteral("cost_total"));
        l.dHoursStraight = n(QStringLiteral("hours_straight"));
        l.dHoursOver = n(QStringLiteral("hours_over"));
        l.dHoursDouble = n(QStringLiteral("hours_double"));
        addLine(l);
    });
    eachRow(QStringLiteral("SELECT WRTL.*,  TL.tool_type FROM WRTL INNER JOIN TL ON WRTL.tool_id = TL.tool_id "
                           "where WRTL.wr_id = ")
                + id,
            [&kind](auto f, auto n) {
                ResourceLine l;
                l.sKind = kind(Id::Tool).word;
                l.sCode = f(kind(Id::Tool).codeColumn);
                l.sToolType = f(QStringLiteral("tool_type"));
                l.dEstimate = n(QStringLiteral("hours_est"));
                l.dCostEstimated = n(QStringLiteral("cost_estimated"));
                l.dCostTotal = n(QStringLiteral("cost_total"));
                l.dHoursStraight = n(QStringLiteral("hours_straight"));
                l.dHoursOver = n(QStringLiteral("hours_over"));
                l.dtDate = readDate(f(QStringLiteral("date_assigned")));
                l.dtTime = readTime(f(QStringLiteral("time_assigned")));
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
    eachRow(all(Id::Labor), [&kind](auto f, auto n) {
        ResourceLine l;
        l.sKind = kind(Id::Labor).word;
        l.sCode = f(kind(Id::Labor).codeColumn);
        l.dEstimate = n(QStringLiteral("hours_est"));
        l.dCostEstimated = n(QStringLiteral("cost_estimated"));
        l.dCostTotal = n(QStringLiteral("cost_total"));
        l.dHoursTotal = n(QStringLiteral("hours_total"));
        l.dHoursStraight = n(QStringLiteral("hours_straight"));
        l.dHoursOver = n(QStringLiteral("hours_over"));
        l.dHoursDouble = n(QStringLiteral("hours_double"));
        l.dtDate = readDate(f(QStringLiteral("date_assigned")));
        l.dtTime = readTime(f(QStringLiteral("time_assigned")));
        addLine(l);
    });
    eachRow(all(Id::ToolType), [&kind](auto f, auto n) {
        ResourceLine l;
        l.sKind = kind(Id::ToolType).word;
        l.sCode = f(kind(Id::ToolType).codeColumn);
        l.dEstimate = n(QStringLiteral("hours_est"));
        l.dCostEstimated = n(QStringLiteral("cost_estimated"));
        l.dCostTotal = n(QStringLiteral("cost_total"));
        l.dHoursStraight = n(QStringLiteral("hours_straight"));
        l.dHoursOver = n(QStringLiteral("hours_over"));
        addLine(l);
    });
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

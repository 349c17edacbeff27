#include "craft/modCalcs.h"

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
        auto f = [&](const char* name) { return db.GetField(QString::fromLatin1(name), q.inst); };
        auto n = [&](const char* name) { return modZTQ::Val(db.GetField(QString::fromLatin1(name), q.inst)); };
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
    if (kind == QLatin1String("TRADE")) {
        table = QStringLiteral("TR");
        key = QStringLiteral("tr_id");
        columns = {QStringLiteral("rate_hourly"), QStringLiteral("rate_over"), QStringLiteral("rate_double")};
    } else if (kind == QLatin1String("TOOL") || kind == QLatin1String("T-TYPE")) {
        table = QStringLiteral("TT");
        key = QStringLiteral("tool_type");
        columns = {QStringLiteral("rate_hourly"), QStringLiteral("rate_over")};
    } else if (kind == QLatin1String("PART")) {
        table = QStringLiteral("PT");
        key = QStringLiteral("part_id");
        columns = {QStringLiteral("cost_unit_std")};
    } else if (kind == QLatin1String("LABOR")) {
        table = QStringLiteral("CF");
        key = QStringLiteral("cf_id");
        columns = {QStringLiteral("rate_hourly"), QStringLiteral("rate_over"), QStringLiteral("rate_double")};
    } else {
        return false;
    }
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
    double estLaborLines = 0, estTools = 0, estParts = 0, estTType = 0, laborLines = 0, parts = 0, tools = 0;
    double estHoursTrade = 0, estHoursLabor = 0, estTrade = 0, trade = 0, tType = 0, estOther = 0, other = 0;
    bool hasLabor = false, hasTool = false, hasTType = false, hasTrade = false;
    Totals t;
    for (const ResourceLine& l : lines) {
        if (l.sKind == QLatin1String("LABOR")) {
            estLaborLines += l.dCostEstimated;
            laborLines += l.dCostTotal;
            estHoursLabor += l.dEstimate;
            t.actLaborHours += l.dHoursTotal;
            hasLabor = true;
        } else if (l.sKind == QLatin1String("PART")) {
            estParts += l.dCostEstimated;
            parts += l.dCostTotal;
        } else if (l.sKind == QLatin1String("OTHER")) {
            estOther += l.dCostEstimated;
            other += l.dCostTotal;
        } else if (l.sKind == QLatin1String("TOOL")) {
            estTools += l.dCostEstimated;
            tools += l.dCostTotal;
            hasTool = true;
        } else if (l.sKind == QLatin1String("T-TYPE")) {
            estTType += l.dCostEstimated;
            tType += l.dCostTotal;
            hasTType = true;
        } else if (l.sKind == QLatin1String("TRADE")) {
            estTrade += l.dCostEstimated;
            trade += l.dCostTotal;
            estHoursTrade += l.dEstimate;
            hasTrade = true;
        }
    }
    t.estParts = estParts;
    t.parts = parts;
    t.estLabor = hasTrade ? estTrade : estLaborLines;
    t.estLaborHours = hasTrade ? estHoursTrade : estHoursLabor;
    t.labor = hasLabor ? laborLines : trade;
    t.estTools = hasTType ? estTType : estTools;
    t.tools = hasTool ? tools : tType;
    t.estOther = estOther;
    t.other = other;
    t.estTotal = t.estParts + t.estLabor + t.estTools + t.estOther;
    t.total = t.parts + t.labor + t.tools + t.other;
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
    const QString& k = line.sKind;
    if (k == QLatin1String("TRADE"))
        return QStringLiteral("update WRTR set ") + QStringLiteral(" cost_estimated = ") + num(line.dCostEstimated)
               + sep + dbl + costs + QStringLiteral(" where (wr_id = ") + delimited(wrId)
               + QStringLiteral(" and tr_id = '") + code(line.sCode) + QStringLiteral("')");
    if (k == QLatin1String("TOOL"))
        return byDateTime(QStringLiteral("update WRTL set ") + est + sep + costs, wrId, QStringLiteral(" tool_id = '"),
                          line);
    if (k == QLatin1String("PART")) {
        const QString actual = QStringLiteral(" cost_actual = ") + num(line.dCostTotal);
        if (mode == Stock::Mode::SingleLocation)
            return byDateTime(QStringLiteral("update ") + Stock::LineTable(mode) + QStringLiteral(" set ") + est + sep
                                  + actual,
                              wrId, QStringLiteral(" part_id = '"), line);
        return QStringLiteral("update ") + Stock::LineTable(mode) + QStringLiteral(" set ") + est + sep + actual
               + QStringLiteral(", part_id = '") + code(line.sCode) + QStringLiteral("', ")
               + QStringLiteral(" date_assigned = ") + modZTQ::SqlDate(QVariant(line.dtDate)) + sep
               + QStringLiteral(" time_assigned = ") + modZTQ::SqlTime(QVariant(line.dtTime))
               + QStringLiteral(" where wrpt_id = ") + delimited(QString::number(line.lWrptId));
    }
    if (k == QLatin1String("LABOR"))
        return byDateTime(QStringLiteral("update WRCF set ") + est + sep + dbl + costs, wrId, QStringLiteral(" cf_id = '"),
                          line);
    if (k == QLatin1String("T-TYPE"))
        return QStringLiteral("update WRTT set ") + est + sep + costs + QStringLiteral(" where (")
               + QStringLiteral(" wr_id = ") + delimited(wrId) + QStringLiteral(" and ")
               + QStringLiteral(" tool_type = '") + code(line.sCode) + QStringLiteral("')");
    if (k == QLatin1String("OTHER"))
        return QStringLiteral("update TVN_WRPT set ") + est + sep + QStringLiteral(" cost_actual = ")
               + num(line.dCostTotal) + sep + QStringLiteral(" tvn_syncflag = 'U'")
               + QStringLiteral(" where wrpt_id = ") + delimited(QString::number(line.lWrptId));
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
    eachRow(QStringLiteral("SELECT * FROM WRTR where wr_id = ") + id, [](auto f, auto n) {
        ResourceLine l;
        l.sKind = QStringLiteral("TRADE");
        l.sCode = f("tr_id");
        l.dEstimate = n("hours_est");
        l.dCostEstimated = n("cost_estimated");
        l.dCostTotal = n("cost_total");
        l.dHoursStraight = n("hours_straight");
        l.dHoursOver = n("hours_over");
        l.dHoursDouble = n("hours_double");
        addLine(l);
    });
    eachRow(QStringLiteral("SELECT WRTL.*,  TL.tool_type FROM WRTL INNER JOIN TL ON WRTL.tool_id = TL.tool_id "
                           "where WRTL.wr_id = ")
                + id,
            [](auto f, auto n) {
                ResourceLine l;
                l.sKind = QStringLiteral("TOOL");
                l.sCode = f("tool_id");
                l.sToolType = f("tool_type");
                l.dEstimate = n("hours_est");
                l.dCostEstimated = n("cost_estimated");
                l.dCostTotal = n("cost_total");
                l.dHoursStraight = n("hours_straight");
                l.dHoursOver = n("hours_over");
                l.dtDate = readDate(f("date_assigned"));
                l.dtTime = readTime(f("time_assigned"));
                addLine(l);
            });
    platform::yield();
    const bool byLine = Stock::CurrentMode() == Stock::Mode::ByLocation;
    const QString table = Stock::LineTable();
    eachRow(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" where wr_id = ") + id
                + (byLine ? QStringLiteral(" and tvn_type = 'M'") : QString()),
            [byLine](auto f, auto n) {
                ResourceLine l;
                l.sKind = QStringLiteral("PART");
                l.sCode = f("part_id");
                if (l.sCode.isEmpty())
                    return;
                l.dEstimate = n("qty_estimated");
                l.dCostEstimated = n("cost_estimated");
                l.dCostTotal = n("cost_actual");
                l.dHoursStraight = n("qty_actual");
                l.dtDate = readDate(f("date_assigned"));
                l.dtTime = readTime(f("time_assigned"));
                if (byLine)
                    l.lWrptId = qint32(n("wrpt_id"));
                addLine(l);
            });
    eachRow(QStringLiteral("SELECT * FROM TVN_WRPT where wr_id = ") + id + QStringLiteral(" and tvn_type = 'NI'"),
            [](auto, auto n) {
                ResourceLine l;
                l.sKind = QStringLiteral("OTHER");
                l.dEstimate = n("qty_estimated");
                l.dCostEstimated = n("cost_estimated");
                l.dCostTotal = n("cost_actual");
                l.dRate = n("rate");
                l.dHoursStraight = n("qty_actual");
                l.lWrptId = qint32(n("wrpt_id"));
                addLine(l);
            });
    eachRow(QStringLiteral("SELECT * FROM WRCF where wr_id = ") + id, [](auto f, auto n) {
        ResourceLine l;
        l.sKind = QStringLiteral("LABOR");
        l.sCode = f("cf_id");
        l.dEstimate = n("hours_est");
        l.dCostEstimated = n("cost_estimated");
        l.dCostTotal = n("cost_total");
        l.dHoursTotal = n("hours_total");
        l.dHoursStraight = n("hours_straight");
        l.dHoursOver = n("hours_over");
        l.dHoursDouble = n("hours_double");
        l.dtDate = readDate(f("date_assigned"));
        l.dtTime = readTime(f("time_assigned"));
        addLine(l);
    });
    eachRow(QStringLiteral("SELECT * FROM WRTT where wr_id = ") + id, [](auto f, auto n) {
        ResourceLine l;
        l.sKind = QStringLiteral("T-TYPE");
        l.sCode = f("tool_type");
        l.dEstimate = n("hours_est");
        l.dCostEstimated = n("cost_estimated");
        l.dCostTotal = n("cost_total");
        l.dHoursStraight = n("hours_straight");
        l.dHoursOver = n("hours_over");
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
                [&](auto f, auto) { ids << f("wr_id"); });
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

/*
 * Turns the criteria of a search into a SELECT text, derives the count and fetch forms from that
 * text, and formats time values for display. WRStatement and WOStatement collect clauses behind
 * one opening parenthesis, each ending in "and ", let the range function append its own, and close
 * the condition once at the end. Their result still holds the select-list placeholder, so it has
 * to pass through CountStatement or FetchStatement before it can run. Those two need the kind the
 * statement was built for, since it decides the select list and whether the SQL is translated.
 */
#include "search/SearchQuery.h"

#include "core/modZTQ.h"
#include "platform/regional.h"

#include <QSet>
#include <QTime>

namespace SearchQuery {

namespace {

const QString kWhereStart = QStringLiteral(" WHERE (");
const QString kWROrder = QStringLiteral(" ORDER BY WR.wr_id  DESC");
const QString kWOOrder = QStringLiteral(" ORDER BY wo_id  DESC");
const QString kJoin = QStringLiteral(" INNER JOIN WRCF ON WR.wr_id = WRCF.wr_id");

// A clause "<head><escaped value>'<tail>" for a typed text, when it is given.
void addText(QString& where, const QString& value, const char* head, const char* tail = "') and ")
{
    // The default tail closes the literal and the parenthesis: "(bl_id='" with B1 gives
    // "(bl_id='B1') and ". Only an empty text is left out; one made of blanks still adds a clause.
    if (!value.isEmpty())
        where += QLatin1String(head) + modZTQ::SqlEscape(value) + QLatin1String(tail);
}

QString delimited(qint32 n)
{
    const QString d = modZTQ::SqlDelim(QStringLiteral("L"));
    return d + QString::number(n) + d;
}

// The condition text closed: nothing when no clause was added, else without
// the last "and " and with its closing parenthesis.
QString closeWhere(QString where)
{
    // Comparing with the bare opening detects that nothing was added. Otherwise the cut takes
    // exactly four characters, so whatever is appended to the condition, the range function's part
    // included, must end in "and ".
    if (where == kWhereStart)
        return QString();
    where.chop(4);
    return where + QLatin1Char(')');
}

QString withRange(const RangeClause& range, const QString& kind, const QString& where, bool joined)
{
    if (!range)
        return where;
    const QString full = range(kind, where);
    // The added part can be told apart only while the range function keeps the given text as its
    // beginning. The replacements below then touch that part alone and leave typed texts in the
    // earlier clauses as they are.
    if (!joined || !full.startsWith(where))
        return full;
    // WRCF has a date_assigned and a wr_id of its own: the range means the request's.
    QString added = full.mid(where.size());
    added.replace(QStringLiteral("(date_assigned"), QStringLiteral("(WR.date_assigned"));
    added.replace(QStringLiteral("(WR_ID"), QStringLiteral("(WR.WR_ID"));
    return where + added;
}

QString replacePlaceholder(QString statement, const QString& with)
{
    // Only the select list's own placeholder: a typed text may hold the same letters.
    const qsizetype at = statement.indexOf(kSelectList);
    if (at >= 0)
        statement.replace(at, kSelectList.size(), with);
    return statement;
}

} // namespace

std::optional<qint32> WholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Ten characters are enough for 2147483647, and a ten-digit number always fits the 64 bit
    // conversion below, so the upper limit can be checked afterwards. "0000000012" gives 12, but
    // one more leading zero gives nothing.
    if (t.isEmpty() || t.size() > 10)
        return std::nullopt;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
    const qint64 n = t.toLongLong();
    if (n > 2147483647LL)
        return std::nullopt;
    return qint32(n);
}

QString CleanIdList(const QString& list)
{
    QStringList out;
    QSet<qint32> seen;
    for (const QString& part : list.split(QLatin1Char(','))) {
        QString p = part.trimmed();
        // One pair of surrounding quotes is taken off, so "'12', 7,12,x" becomes "12,7": the
        // second 12 is a repeat and x is no whole number.
        if (p.size() >= 2 && p.startsWith(QLatin1Char('\'')) && p.endsWith(QLatin1Char('\'')))
            p = p.mid(1, p.size() - 2);
        const std::optional<qint32> n = WholeNumber(p);
        if (n && !seen.contains(*n)) {
            seen.insert(*n);
            out << QString::number(*n);
        }
    }
    return out.join(QLatin1Char(','));
}

QString WRStatement(const Criteria& c, const RangeClause& range)
{
    const std::optional<qint32> wr = WholeNumber(c.wr);
    const std::optional<qint32> pri = WholeNumber(c.pri);
    const bool joined = !c.cf.isEmpty();
    QString sql = QStringLiteral("SELECT ") + kSelectList + QStringLiteral(" FROM WR");
    if (joined)
        sql += kJoin;
    QString w = kWhereStart;
    if (wr)
        w += QStringLiteral("(WR.wr_id=") + delimited(*wr) + QStringLiteral(") and ");
    addText(w, c.cf, "(WRCF.cf_id='");
    addText(w, c.site, "(site_id='");
    addText(w, c.bl, "(bl_id='");
    addText(w, c.fl, "(fl_id='");
    addText(w, c.rm, "(rm_id= '");
    addText(w, c.req, "(requestor='");
    addText(w, c.eq, "(eq_id='");
    addText(w, c.phone, "(phone like '%", "%') and ");
    addText(w, c.probType, "(prob_type='");
    addText(w, c.statusCode, "(status='");
    addText(w, c.tr, "(tr_id='");
    addText(w, c.vn, "(vn_id='");
    addText(w, c.dp, "(dp_id='");
    addText(w, c.dv, "(dv_id='");
    addText(w, c.ac, "(ac_id='");
    addText(w, c.po, "(po_number='");
    addText(w, c.project, joined ? "(WR.project_id='" : "(project_id='");
    addText(w, c.pmp, "(pmp_id='");
    if (!c.advList.isEmpty()) {
        // A list without one usable id matches no request rather than every one.
        QString ids = CleanIdList(c.advList);
        if (ids.isEmpty())
            ids = QStringLiteral("-1");
        w += (joined ? QStringLiteral(" (WR.wr_id in (") : QStringLiteral(" (wr_id in ("))
             + modZTQ::OracleQuoteList(ids) + QStringLiteral(")) and ");
    }
    if (pri)
        w += QStringLiteral(" (priority = '") + QString::number(*pri) + QStringLiteral("') and ");
    addText(w, c.md, " (tvn_eq_maintdept = '");
    if (!c.deptFilter.isEmpty())
        w += QLatin1Char(' ') + c.deptFilter + QStringLiteral(" and ");
    w += QStringLiteral(" tvn_wr_type IS NULL and ");
    // The parentheses keep an "or" inside the filter from reaching past it, since "and" binds more
    // tightly.
    if (!c.workViewFilter.isEmpty())
        w += QLatin1Char('(') + c.workViewFilter + QStringLiteral(") and ");
    // Mode 2 matches neither branch and so leaves both sorts of request in.
    if (c.typeMode == 0)
        w += QStringLiteral("(pmp_id is null) and ");
    else if (c.typeMode == 1)
        w += QStringLiteral("(pmp_id is not null) and ");
    // The range comes after the other clauses and before the condition is closed, because
    // closeWhere removes the last "and " whichever clause it belongs to.
    w = withRange(range, QStringLiteral("WR"), w, joined);
    sql += closeWhere(w);
    // A number that WholeNumber turned down counts as not given: "12a" adds no wr_id clause above,
    // and the statement is sorted here.
    if (!wr)
        sql += kWROrder;
    return sql;
}

QString WOStatement(const Criteria& c, const RangeClause& range)
{
    const std::optional<qint32> wo = WholeNumber(c.wo);
    const std::optional<qint32> pri = WholeNumber(c.pri);
    QString sql = QStringLiteral("SELECT ") + kSelectList + QStringLiteral(" FROM WO");
    QString w = kWhereStart;
    if (wo)
        w += QStringLiteral("(wo_id=") + delimited(*wo) + QStringLiteral(") and ");
    addText(w, c.dp, "(dp_id='");
    addText(w, c.dv, "(dv_id='");
    addText(w, c.ac, "(ac_id='");
    addText(w, c.tr, "(tr_id='");
    addText(w, c.bl, "(bl_id='");
    if (pri)
        w += QStringLiteral(" (priority = '") + QString::number(*pri) + QStringLiteral("') and ");
    addText(w, c.req, "(name_of_contact='");
    if (c.typeMode == 0)
        w += QStringLiteral("(wo_type = 'OD') and ");
    else if (c.typeMode == 1)
        w += QStringLiteral("(wo_type in ('EQPM','HSPM')) and ");
    w = withRange(range, QStringLiteral("WO"), w, false);
    // Unlike a request statement, which always has its tvn_wr_type clause, this one can end up
    // without a WHERE: mode 2 with no criteria and no range.
    sql += closeWhere(w);
    if (!wo)
        sql += kWOOrder;
    return sql;
}

QString CountStatement(const QString& statement, const QString& kind)
{
    QString sql = statement;
    // The order clause is the one this module appended, at the very end; a
    // typed text that reads "order by" stays inside its literal.
    for (const QString& order : {kWROrder, kWOOrder})
        if (sql.endsWith(order))
            sql.chop(order.size());
    if (kind != QLatin1String("WR"))
        return replacePlaceholder(sql, QStringLiteral("count(wo_id)"));
    // The count reads the rows the fetch reads, in the same form: on Oracle
    // the join to WRCF is written as the fetch writes it.
    return modZTQ::TranslateSql(replacePlaceholder(sql, QStringLiteral("count(*)")));
}

QString FetchStatement(const QString& statement, const QString& kind)
{
    if (kind != QLatin1String("WR"))
        return replacePlaceholder(statement, QStringLiteral("*"));
    const bool joined = statement.contains(kJoin);
    // With the join, "*" would also bring in the columns of WRCF; "WR.*" keeps the result to the
    // request's own.
    return modZTQ::TranslateSql(replacePlaceholder(statement, joined ? QStringLiteral("WR.*") : QStringLiteral("*")));
}

QString TimeColumnText(const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return QString();
    QDate date;
    QTime time;
    const qsizetype blank = v.indexOf(QLatin1Char(' '));
    const auto readTime = [](const QString& t) {
        for (const char* f : {"HH:mm:ss", "H:mm:ss", "HH:mm", "h:mm:ss AP", "h:mm AP"}) {
            const QTime r = QTime::fromString(t, QLatin1String(f));
            if (r.isValid())
                return r;
        }
        return QTime();
    };
    if (blank > 0) {
        date = platform::parseShortDate(v.left(blank));
        if (!date.isValid())
            date = QDate::fromString(v.left(blank), Qt::ISODate);
        time = readTime(v.mid(blank + 1).trimmed());
        // A time with an AP mark has a blank of its own. "2:30 PM" splits into "2:30" and "PM",
        // neither half can be read, and the whole text is then tried as a time.
        if (!date.isValid() && time.isValid() == false)
            time = readTime(v);
    } else {
        date = platform::parseShortDate(v);
        if (!date.isValid())
            date = QDate::fromString(v, Qt::ISODate);
        if (!date.isValid())
            time = readTime(v);
    }
    if (!date.isValid() && !time.isValid())
        return v;
    // 1 January 1900 and 30 December 1899 stand for "no date" here, so a value on either day shows
    // its time alone.
    const bool nullDate = !date.isValid() || date == QDate(1900, 1, 1) || date == QDate(1899, 12, 30);
    const bool hasTime = time.isValid() && time != QTime(0, 0);
    // At midnight the two cases differ: a bare "00:00" still shows as a time, while one of the two
    // placeholder dates without a time of day gives an empty text.
    if (nullDate)
        return hasTime || !date.isValid() ? platform::formatLongTime(time.isValid() ? time : QTime(0, 0)) : QString();
    return hasTime ? platform::formatShortDate(date) + QLatin1Char(' ') + platform::formatLongTime(time)
                   : platform::formatShortDate(date);
}

} // namespace SearchQuery

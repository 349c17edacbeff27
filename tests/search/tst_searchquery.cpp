// The statements of the search window's two searches: criteria to exact SQL
// on the plain and the Oracle dialect, with and without the craftsperson
// join and the range, the count and fetch forms, the whole-number criteria,
// the advanced word list, and the shown text of a time column.
#include "search/SearchQuery.h"

#include "core/modTavrin.h"
#include "platform/regional.h"
#include "search/SearchRules.h"
#include "tests/support/ProgramState.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using SearchQuery::Criteria;

namespace {

// One expected statement. The engine goes into the global gsDbEngine, kind chooses the request or
// the order builder, and range counts only when withRange is true. The sql text is compared whole,
// so its doubled blanks are part of the expectation.
struct StatementCase {
    QString engine;
    QString kind;
    Criteria c;
    bool withRange = false;
    SearchRules::Range range;
    QString sql;
};

// Takes pairs of member pointer and text, so a row names only the fields it needs and the rest
// keep their defaults. The type mode picks the kind of work: 0 gives "pmp_id is null" or "wo_type
// = 'OD'", 1 gives "pmp_id is not null" or the two wo_type values, and 2 adds no type clause.
Criteria criteria(std::initializer_list<std::pair<QString Criteria::*, QString>> fields, int typeMode = 0)
{
    Criteria c;
    for (const auto& f : fields)
        c.*(f.first) = f.second;
    c.typeMode = typeMode;
    return c;
}

// The run of x holds the place of the select list. CountStatement and FetchStatement later put
// their own list there, so these constants must match the builders letter for letter.
const QString kWR = QStringLiteral("SELECT xxxxxxxxxxxx FROM WR");
const QString kWO = QStringLiteral("SELECT xxxxxxxxxxxx FROM WO");
const QString kJoin = QStringLiteral(" INNER JOIN WRCF ON WR.wr_id = WRCF.wr_id");
// Both blanks before DESC belong to the text. The length of this constant is also used below to
// cut the order off a fetch statement.
const QString kWROrder = QStringLiteral(" ORDER BY WR.wr_id  DESC");

} // namespace

// Needed so that QTest can carry the struct in a QVariant column. It has to stand at global scope,
// after the complete type and outside the unnamed namespace.
Q_DECLARE_METATYPE(StatementCase)

class TestSearchQuery : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;

private Q_SLOTS:
    // Qt Test runs this before each data row, so the reset comes ahead of the row's own write to
    // gsDbEngine.
    void init() { testsupport::ResetProgramState(); }

    // Each row fixes the order of the clauses as well as their text. The last clause has to end
    // without "and" before the closing " )".
    void statements_data()
    {
        QTest::addColumn<StatementCase>("t");
        // An open range on both sides: only a start date and only a last number. Date type 1 is
        // date_assigned on a request, and number type 0 means request ids, which gives
        // date_assigned>= '2024-03-01' and WR_ID<= 500.
        SearchRules::Range assignedFromMarch;
        assignedFromMarch.dateType = 1;
        assignedFromMarch.from = QDate(2024, 3, 1);
        assignedFromMarch.numType = 0;
        assignedFromMarch.numTo = 500;

        QTest::newRow("site only, on demand")
            << StatementCase{"SQLITE", "WR", criteria({{&Criteria::site, "HQ"}}), false, {},
                             kWR + " WHERE ((site_id='HQ') and  tvn_wr_type IS NULL and (pmp_id is null) )" + kWROrder};
        // A request search has a WHERE even with no criteria, because the tvn_wr_type clause is
        // added regardless. An order search has no such fixed clause.
        QTest::newRow("no criteria: the fixed clause, both types")
            << StatementCase{"SQLITE", "WR", criteria({}, 2), false, {},
                             kWR + " WHERE ( tvn_wr_type IS NULL )" + kWROrder};
        // The blanks around 12 are trimmed before the id is quoted. A search by number also drops
        // the ORDER BY.
        QTest::newRow("by number: no order, delimited on Oracle")
            << StatementCase{"ORACLE", "WR", criteria({{&Criteria::wr, " 12 "}}, 1), false, {},
                             kWR + " WHERE ((WR.wr_id='12') and  tvn_wr_type IS NULL and (pmp_id is not null) )"};
        // The quote in O'Brien is doubled, while the two filters are SQL already and keep their
        // quotes as they are. Phone is the one criterion matched with like. The department filter
        // brings its own parentheses; the work view filter gets them added and comes after the
        // fixed clause.
        QTest::newRow("every text clause, in order, escaped")
            << StatementCase{"SQLITE", "WR",
                             criteria({{&Criteria::site, "S"}, {&Criteria::bl, "B"}, {&Criteria::fl, "F"},
                                       {&Criteria::rm, "R"}, {&Criteria::req, "O'Brien"}, {&Criteria::eq, "E"},
                                       {&Criteria::phone, "555"}, {&Criteria::probType, "P"},
                                       {&Criteria::statusCode, "Com"}, {&Criteria::tr, "T"}, {&Criteria::vn, "V"},
                                       {&Criteria::dp, "DP"}, {&Criteria::dv, "DV"}, {&Criteria::ac, "AC"},
                                       {&Criteria::po, "PO"}, {&Criteria::project, "PR"}, {&Criteria::pmp, "PM"},
                                       {&Criteria::pri, "3"}, {&Criteria::md, "MD"},
                                       {&Criteria::deptFilter, "(tvn_eq_maintdept = 'X')"},
                                       {&Criteria::workViewFilter, "tvn_instance = 'WR'"}},
                                      2),
                             false, {},
                             kWR + " WHERE ((site_id='S') and (bl_id='B') and (fl_id='F') and (rm_id= 'R') and "
                                   "(requestor='O''Brien') and (eq_id='E') and (phone like '%555%') and "
                                   "(prob_type='P') and (status='Com') and (tr_id='T') and (vn_id='V') and "
                                   "(dp_id='DP') and (dv_id='DV') and (ac_id='AC') and (po_number='PO') and "
                                   "(project_id='PR') and (pmp_id='PM') and  (priority = '3') and  "
                                   "(tvn_eq_maintdept = 'MD') and  (tvn_eq_maintdept = 'X') and  tvn_wr_type IS NULL "
                                   "and (tvn_instance = 'WR') )" + kWROrder};
        // WRCF has a wr_id too, so an unqualified one would be ambiguous once it is joined. The id
        // list "12, 15,12,x" shrinks to 12,15: the repeat and the x drop out.
        QTest::newRow("craftsperson join qualifies the shared columns and the range")
            << StatementCase{"SQLITE", "WR",
                             criteria({{&Criteria::cf, "JONES"}, {&Criteria::project, "P1"},
                                       {&Criteria::advList, "12, 15,12,x"}}),
                             true, assignedFromMarch,
                             kWR + kJoin + " WHERE ((WRCF.cf_id='JONES') and (WR.project_id='P1') and  "
                                           "(WR.wr_id in (12,15)) and  tvn_wr_type IS NULL and (pmp_id is null) and "
                                           "(WR.date_assigned>= '2024-03-01') and (WR.WR_ID<= 500) )" + kWROrder};
        // The same range as in the row above, so the two rows differ by the join alone.
        QTest::newRow("range without the join leaves its columns unqualified")
            << StatementCase{"SQLITE", "WR", criteria({}, 2), true, assignedFromMarch,
                             kWR + " WHERE ( tvn_wr_type IS NULL and (date_assigned>= '2024-03-01') and "
                                   "(WR_ID<= 500) )" + kWROrder};
        QTest::newRow("advanced list quoted per id on Oracle")
            << StatementCase{"ORACLE", "WR", criteria({{&Criteria::advList, "7,8"}}, 2), false, {},
                             kWR + " WHERE ( (wr_id in ('7','8')) and  tvn_wr_type IS NULL )" + kWROrder};
        // The list was filled in but holds no usable id. Leaving the clause out would widen the
        // search to all requests, so it becomes -1 instead.
        QTest::newRow("an advanced list without one id matches nothing")
            << StatementCase{"SQLITE", "WR", criteria({{&Criteria::advList, "1) or (1=1"}}, 2), false, {},
                             kWR + " WHERE ( (wr_id in (-1)) and  tvn_wr_type IS NULL )" + kWROrder};
        // Both criteria are dropped, and the search goes on without them. The ORDER BY stays,
        // since a number that was refused does not make this a search by number.
        QTest::newRow("typed numbers that are no whole numbers never reach the SQL")
            << StatementCase{"SQLITE", "WR", criteria({{&Criteria::wr, "1) or (1=1"}, {&Criteria::pri, "abc"}}, 2),
                             false, {}, kWR + " WHERE ( tvn_wr_type IS NULL )" + kWROrder};
        // Site, status, id list and department filter are request criteria and have no effect on
        // orders. With type mode 2 nothing is left to put in the parentheses, so the WHERE itself
        // must go.
        QTest::newRow("orders without criteria: no WHERE")
            << StatementCase{"SQLITE", "WO", criteria({{&Criteria::site, "ignored"}, {&Criteria::statusCode, "R"},
                                                       {&Criteria::advList, "1"}, {&Criteria::deptFilter, "x=1"}},
                                                      2),
                             false, {}, kWO + " ORDER BY wo_id  DESC"};
        // The requestor criterion is compared with name_of_contact here. The order number is a
        // bare 7 on this dialect while the priority is quoted, and the given number again drops
        // the ORDER BY.
        QTest::newRow("orders: every clause in order")
            << StatementCase{"SQLITE", "WO",
                             criteria({{&Criteria::wo, "7"}, {&Criteria::dp, "D'P"}, {&Criteria::dv, "DV"},
                                       {&Criteria::ac, "AC"}, {&Criteria::tr, "T"}, {&Criteria::bl, "B"},
                                       {&Criteria::pri, "2"}, {&Criteria::req, "Ann"}},
                                      1),
                             false, {},
                             kWO + " WHERE ((wo_id=7) and (dp_id='D''P') and (dv_id='DV') and (ac_id='AC') and "
                                   "(tr_id='T') and (bl_id='B') and  (priority = '2') and (name_of_contact='Ann') and "
                                   "(wo_type in ('EQPM','HSPM')) )"};
        // Date type 5 is date_closed. The first number 3 has number type 0, a request number, so
        // it must not show up in the order statement.
        SearchRules::Range closed;
        closed.dateType = 5;
        closed.to = QDate(2024, 12, 31);
        closed.numType = 0;
        closed.numFrom = 3;
        // Oracle gets the id as '9' and the date through TO_DATE, where the plain dialect takes a
        // bare number and a date literal.
        QTest::newRow("orders on demand with a range, Oracle")
            << StatementCase{"ORACLE", "WO", criteria({{&Criteria::wo, "9"}}), true, closed,
                             kWO + " WHERE ((wo_id='9') and (wo_type = 'OD') and "
                                   "(date_closed <= TO_DATE('2024-12-31', 'YYYY-MM-DD')) )"};
    }

    void statements()
    {
        QFETCH(StatementCase, t);
        // The builders take no engine argument, so the dialect has to be in the global before
        // either is called.
        gsDbEngine = t.engine;
        SearchQuery::RangeClause range;
        // Without a range the function object stays empty, which the builders must accept. The
        // lambda holds t by reference; that is enough because it is called only while this method
        // runs.
        if (t.withRange)
            range = [&t](const QString& kind, const QString& where) {
                // RangeClause receives the WHERE text built so far and returns it with its own
                // conditions appended.
                return SearchRules::RangeClause(kind, where, t.range);
            };
        const QString sql = t.kind == QLatin1String("WR") ? SearchQuery::WRStatement(t.c, range)
                                                          : SearchQuery::WOStatement(t.c, range);
        QCOMPARE(sql, t.sql);
    }

    // The count form replaces the select list and cuts the trailing ORDER BY; the fetch form
    // replaces the list and keeps the order.
    void countAndFetch_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("fetch");
        const QString where = " WHERE ( tvn_wr_type IS NULL )";
        QTest::newRow("requests") << "SQLITE" << kWR + where + kWROrder << "WR"
                                  << "SELECT count(*) FROM WR" + where
                                  << "SELECT * FROM WR" + where + kWROrder;
        // With the join a plain * would also return the columns of WRCF, so the fetch narrows the
        // list to WR.*.
        QTest::newRow("join reads the request's columns") << "SQLITE" << kWR + kJoin + where << "WR"
                                                           << "SELECT count(*) FROM WR" + kJoin + where
                                                           << "SELECT WR.* FROM WR" + kJoin + where;
        // Orders are counted by wo_id, requests by *.
        QTest::newRow("orders") << "SQLITE" << kWO + " ORDER BY wo_id  DESC" << "WO" << "SELECT count(wo_id) FROM WO"
                                << "SELECT * FROM WO ORDER BY wo_id  DESC";
        // Without it the count would be cut inside the literal and fail.
        QTest::newRow("a typed 'order by' stays in the count")
            << "SQLITE" << kWR + " WHERE ((site_id='x order by y') )" + kWROrder << "WR"
            << "SELECT count(*) FROM WR WHERE ((site_id='x order by y') )"
            << "SELECT * FROM WR WHERE ((site_id='x order by y') )" + kWROrder;
        // Only the run of x in the select list may be replaced. The same run inside the site
        // literal is a user's text and has to survive in both forms.
        QTest::newRow("a typed placeholder is not replaced")
            << "SQLITE" << kWR + " WHERE ((site_id='xxxxxxxxxxxx') )" << "WR"
            << "SELECT count(*) FROM WR WHERE ((site_id='xxxxxxxxxxxx') )"
            << "SELECT * FROM WR WHERE ((site_id='xxxxxxxxxxxx') )";
    }

    void countAndFetch()
    {
        QFETCH(QString, engine);
        QFETCH(QString, statement);
        QFETCH(QString, kind);
        QFETCH(QString, count);
        QFETCH(QString, fetch);
        gsDbEngine = engine;
        QCOMPARE(SearchQuery::CountStatement(statement, kind), count);
        QCOMPARE(SearchQuery::FetchStatement(statement, kind), fetch);
    }

    // Checks that on Oracle both forms lose the INNER JOIN, without fixing the exact text that
    // takes its place.
    void oracleFetchRewritesTheJoin()
    {
        gsDbEngine = "ORACLE";
        const QString statement = kWR + kJoin + " WHERE ((WRCF.cf_id='A') )" + kWROrder;
        const QString fetch = SearchQuery::FetchStatement(statement, "WR");
        QVERIFY2(!fetch.contains("INNER JOIN"), qPrintable(fetch));
        QVERIFY2(fetch.startsWith("SELECT WR.* FROM"), qPrintable(fetch));
        // Without it the count kept the ANSI join, which Oracle's own form does not take.
        const QString count = SearchQuery::CountStatement(statement, "WR");
        // The expected count is derived from the fetch: swap the select list and chop the order
        // from the end. This holds only if both forms rewrite the join in the same way. The
        // replacement works on a copy, so fetch stays intact.
        QCOMPARE(count, QString(fetch).replace("SELECT WR.* FROM", "SELECT count(*) FROM").chopped(kWROrder.size()));
        QVERIFY2(!count.contains("INNER JOIN"), qPrintable(count));
    }

    void wholeNumbersAndIdLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");  // -1: none
        QTest::newRow("padded") << "  42 " << 42;
        QTest::newRow("zero") << "0" << 0;
        // The largest qint32. The next row is one higher and must be refused, not wrapped round to
        // a negative id.
        QTest::newRow("largest") << "2147483647" << 2147483647;
        QTest::newRow("too large") << "2147483648" << -1;
        QTest::newRow("letters") << "abc" << -1;
        QTest::newRow("injection") << "1) or (1=1" << -1;
        QTest::newRow("decimal") << "1.5" << -1;
        // Signed numbers are refused, which leaves -1 free to mark "none" in the expected column.
        QTest::newRow("sign") << "-3" << -1;
        QTest::newRow("inner blank") << "1 2" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void wholeNumbersAndIdLists()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        const std::optional<qint32> n = SearchQuery::WholeNumber(text);
        QCOMPARE(n.has_value(), number >= 0);
        if (n)
            QCOMPARE(*n, number);
    }

    void idListKeepsWholeNumbersOnce()
    {
        // The first 12 and 15 stay, their repeats, the empty item and the x go, 7 loses its blanks
        // and 9 its quotes. The order of first appearance is kept.
        QCOMPARE(SearchQuery::CleanIdList("12,15,12,,x, 7 ,'9',15"), QString("12,15,7,9"));
        // Nothing usable gives an empty text here; it is the statement builder that turns this
        // into -1.
        QCOMPARE(SearchQuery::CleanIdList("1) or (1=1"), QString());
    }

    void timeColumnText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // 1/1/1900 marks a time stored without a day, so the date part is left out.
        QTest::newRow("time on the null date") << "1/1/1900 10:30:00" << "10:30:00 AM";
        QTest::newRow("the null date alone") << "1/1/1900" << "";
        QTest::newRow("time alone") << "14:05:09" << "2:05:09 PM";
        QTest::newRow("date and time") << "3/4/2024 14:05:09" << "3/4/2024 2:05:09 PM";
        // A time of midnight counts as no time, so only the date is shown.
        QTest::newRow("midnight shows the date") << "3/4/2024 00:00:00" << "3/4/2024";
        // Text that cannot be read as a date comes back unchanged.
        QTest::newRow("no date") << "soon" << "soon";
    }

    void timeColumnText()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        // The expected texts are month first with AM and PM, so the regional settings are read
        // again before the conversion.
        platform::reloadRegionalSettings();
        QCOMPARE(SearchQuery::TimeColumnText(value), shown);
    }
};

QTEST_MAIN(TestSearchQuery)
#include "tst_searchquery.moc"

// The SQL dialect and value helpers: every form on the Sybase (plain), SQL
// Server and Oracle dialects, the Oracle join rewrite with its worked
// examples, the Oracle date and time comparisons, and the readers' helpers.
#include "core/Dialect.h"
#include "core/modTavrin.h"
#include "core/modTavrinSql.h"
#include "core/modZTQ.h"
#include "platform/regional.h"
#include "tests/support/ProgramState.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QTime>
#include <QtTest>

using namespace modZTQ;

// Compares the SQL text that the dialects and the free helpers build, character for character,
// without sending a statement anywhere. The table tests mostly make their own dialect from the
// engine column through Dialect::create, so they do not depend on the program's current engine.
// Helpers such as SqlLong and SqlDate take no engine, so their tests call SetDbEngine first and
// the order of those calls matters. Dates given as text are read by the regional short date
// format, which has to be loaded before the first test.
class TestSqlDialect : public QObject {
    Q_OBJECT

    testsupport::TestEnvironment m_env;  // the default short date format, M/d/yyyy

private slots:
    // Runs once, before the tests. The environment is a member and therefore already in place, so
    // the settings read here are its own. With month first, 7/1/2003 means 2003-07-01; a day-first
    // format would turn it into January and break the date rows.
    void initTestCase() { platform::reloadRegionalSettings(); }
    // Runs before each test function and again before each data row, so a test starts from reset
    // program state whatever engine the one before had set.
    void init() { testsupport::ResetProgramState(); }

    // One table serves seven helpers, and the helper column picks the call. SqlEscape, QuoteOrNull
    // and StripOrderBy are free functions that get no engine from the row, so for them the engine
    // column has no effect.
    void quoting_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("expected");
        QTest::newRow("escape apostrophe") << "SYB_A" << "SqlEscape" << "O'Brien" << "O''Brien";
        QTest::newRow("escape none") << "SYB_A" << "SqlEscape" << "plain text" << "plain text";
        QTest::newRow("quote empty") << "ORACLE" << "QuoteOrNull" << "" << "null";
        QTest::newRow("quote blank") << "SYB_A" << "QuoteOrNull" << " " << "' '";  // only "" is missing
        // QuoteOrNull only puts the text in apostrophes and doubles none. Its input must already
        // be escaped, as O''B is here; doubling once more would store two apostrophes.
        QTest::newRow("quote not escaped") << "SYB_A" << "QuoteOrNull" << "O''B" << "'O''B'";
        QTest::newRow("delim L sybase") << "ASA_MU" << "SqlDelim" << "L" << "";
        QTest::newRow("delim L sqlite") << "SQLITE" << "SqlDelim" << "L" << "";
        QTest::newRow("delim L pgsql") << "PGSQL" << "SqlDelim" << "L" << "";
        QTest::newRow("delim L mssql") << "MSSQL" << "SqlDelim" << "L" << "";
        // L asks for the delimiter of a numeric key. Oracle frames such keys in apostrophes, the
        // other engines leave them bare, so a condition reads wr_id = '12' on the one and wr_id =
        // 12 on the others.
        QTest::newRow("delim L oracle") << "ORACLE" << "SqlDelim" << "L" << "'";
        QTest::newRow("delim L lower-case oracle code") << "oracle" << "SqlDelim" << "L" << "";
        QTest::newRow("delim text sybase") << "SYB_A" << "SqlDelim" << "S" << "'";
        QTest::newRow("delim text oracle") << "ORACLE" << "SqlDelim" << "C" << "'";
        // The letter is compared in its exact case. Only the capital L stands for a number here,
        // and a small l is treated as text like S or C.
        QTest::newRow("delim lower l is text") << "SYB_A" << "SqlDelim" << "l" << "'";
        QTest::newRow("list oracle") << "ORACLE" << "OracleQuoteList" << "12,15" << "'12','15'";
        // A list that already carries apostrophes comes back as it is, even though its 15 is still
        // bare. Quoting it again would double the marks around 12.
        QTest::newRow("list oracle quoted stays") << "ORACLE" << "OracleQuoteList" << "'12',15" << "'12',15";
        QTest::newRow("list sybase") << "SYB_A" << "OracleQuoteList" << "12,15" << "12,15";
        QTest::newRow("secure oracle") << "ORACLE" << "SecureTableName" << "afm_users" << "AFM_SECURE.afm_users";
        QTest::newRow("secure sybase") << "SYB_A" << "SecureTableName" << "afm_users" << "afm_users";
        // On Oracle an empty text, blanks and the word Null all become 0.00, so a number always
        // stands in the statement. The other engines get the text back unchanged.
        QTest::newRow("number oracle empty") << "ORACLE" << "OracleNumber" << "" << "0.00";
        QTest::newRow("number oracle blanks") << "ORACLE" << "OracleNumber" << "   " << "0.00";
        QTest::newRow("number oracle Null") << "ORACLE" << "OracleNumber" << "Null" << "0.00";
        QTest::newRow("number oracle value") << "ORACLE" << "OracleNumber" << "12.5" << "12.5";
        QTest::newRow("number sybase empty") << "SYB_A" << "OracleNumber" << "" << "";
        QTest::newRow("number mssql null") << "MSSQL" << "OracleNumber" << "null" << "null";
        // The keyword is found in any case, and the cut begins at the keyword itself, so the blank
        // before it remains at the end of the result.
        QTest::newRow("order by cut") << "SYB_A" << "StripOrderBy" << "select * from wr Order By wr_id"
                                      << "select * from wr ";
        QTest::newRow("order by none") << "SYB_A" << "StripOrderBy" << "select * from wr" << "select * from wr";
        QTest::newRow("order by first") << "SYB_A" << "StripOrderBy"
                                        << "select a from (select a from t order by a) ORDER BY a"
                                        << "select a from (select a from t ";
    }
    // Some labels in the helper column differ from the method they reach: OracleQuoteList calls
    // quoteIdList, SecureTableName calls secureTableName and OracleNumber calls numberText. A
    // label without a branch must fail, because got would otherwise stay empty and match the rows
    // that expect an empty text.
    void quoting()
    {
        QFETCH(QString, engine);
        QFETCH(QString, helper);
        QFETCH(QString, arg);
        QFETCH(QString, expected);
        const auto d = Dialect::create(engine);
        QString got;
        if (helper == "SqlEscape") got = SqlEscape(arg);
        else if (helper == "QuoteOrNull") got = QuoteOrNull(arg);
        else if (helper == "SqlDelim") got = d->sqlDelim(arg);
        else if (helper == "OracleQuoteList") got = d->quoteIdList(arg);
        else if (helper == "SecureTableName") got = d->secureTableName(arg);
        else if (helper == "OracleNumber") got = d->numberText(arg);
        else if (helper == "StripOrderBy") got = StripOrderBy(arg);
        else QFAIL("unknown helper");
        QCOMPARE(got, expected);
    }

    // Numbers framed by the numeric delimiter are made from numbers.
    void numericKeys()
    {
        // The free helpers ask the current dialect for the delimiter, so the same calls are made
        // under SQLite and then under Oracle. The framing comes from the helper, and callers add
        // no apostrophes of their own.
        SetDbEngine("SQLITE");
        QCOMPARE("wr_id = " + SqlLong(12), QString("wr_id = 12"));
        QCOMPARE(SqlLong(-3), QString("-3"));
        QCOMPARE(SqlNumber(2.5), QString("2.5"));
        // Qt's default conversion of a double keeps six significant digits and would write
        // 1.23457e+06. The helper must give all seven digits without an exponent.
        QCOMPARE(SqlNumber(1234567.0), QString("1234567"));
        QCOMPARE(SqlLongList({12, 15}), QString("12,15"));
        SetDbEngine("ORACLE");
        QCOMPARE(SqlLong(12), QString("'12'"));
        QCOMPARE(SqlNumber(0.25), QString("'0.25'"));
        // Each number is framed on its own, not the list as a whole, so the result fits between
        // the brackets of an IN condition.
        QCOMPARE(SqlLongList({12, 15}), QString("'12','15'"));
        QCOMPARE(SqlKeyFromText(" 42 "), QString("'42'"));
        SetDbEngine("SQLITE");
        // A key that arrives as text never reaches SQL unless it is a whole number.
        QCOMPARE(SqlKeyFromText("42"), QString("42"));
        // Text that is not a whole number gives an empty result instead of a cleaned-up number. A
        // caller has to check for that, since an empty key leaves a comparison without its right
        // side.
        QCOMPARE(SqlKeyFromText("42 or 1=1"), QString());
        QCOMPARE(SqlKeyFromText(""), QString());
        // SqlText doubles the apostrophes and adds the frame in one step, so its input must be raw
        // text. That is the opposite of QuoteOrNull, which expects escaped text.
        QCOMPARE(SqlText("O'Brien"), QString("'O''Brien'"));
    }

    // The open flag leaves off the closing apostrophe, so that a blank and an open time can follow
    // inside the same literal. times_data has the matching flag, which leaves off the opening one.
    void dates_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("expected");
        const QVariant july = QDate(2003, 7, 1);
        // This variant holds an empty string, whereas the QVariant() further down holds no value
        // at all. Both have to end up as null without apostrophes.
        const QVariant empty = QString();
        QTest::newRow("sybase date") << "SYB_A" << july << false << "'2003-07-01'";
        QTest::newRow("sybase open") << "SYB_A" << july << true << "'2003-07-01";
        QTest::newRow("sqlite date") << "SQLITE" << july << false << "'2003-07-01'";
        QTest::newRow("mssql date") << "MSSQL" << july << false << "'2003-07-01'";
        QTest::newRow("mssql open") << "MSSQL" << july << true << "'2003-07-01";
        // Oracle's form is a function call that is complete in itself, so the open flag changes
        // nothing there.
        QTest::newRow("oracle date") << "ORACLE" << july << false << "TO_DATE('2003-07-01', 'YYYY-MM-DD')";
        QTest::newRow("oracle open has no effect") << "ORACLE" << july << true << "TO_DATE('2003-07-01', 'YYYY-MM-DD')";
        QTest::newRow("sybase empty") << "SYB_A" << empty << false << "null";
        QTest::newRow("sybase null value") << "PGSQL" << QVariant() << false << "null";
        // The case of the word differs by dialect: a missing date is NULL on Oracle and null on
        // the plain dialect. The comparison is exact, so a change of case fails the row.
        QTest::newRow("oracle empty") << "ORACLE" << empty << false << "NULL";
        QTest::newRow("short date text") << "SYB_A" << QVariant("7/1/2003") << false << "'2003-07-01'";
        QTest::newRow("iso date text") << "SYB_A" << QVariant("2003-07-01") << false << "'2003-07-01'";
        QTest::newRow("date-time text") << "SYB_A" << QVariant("7/1/2003 14:05:09") << false << "'2003-07-01'";
        QTest::newRow("date-time value") << "SYB_A" << QVariant(QDateTime(QDate(2003, 7, 1), QTime(14, 5)))
                                         << false << "'2003-07-01'";
        QTest::newRow("not a date stays") << "SYB_A" << QVariant("soon") << false << "'soon'";
        // The word null is looked for inside the text. annulled contains it, so the result is
        // null, while soon does not and is kept as a quoted literal.
        QTest::newRow("not a date holding null") << "SYB_A" << QVariant("annulled") << false << "null";
        // Oracle has no literal to fall back on: text that is no date, and the zero date below,
        // turn into NULL where the plain dialect keeps the text.
        QTest::newRow("oracle not a date") << "ORACLE" << QVariant("soon") << false << "NULL";
        QTest::newRow("oracle zero date") << "ORACLE" << QVariant("0000-00-00") << false << "NULL";
    }
    void dates()
    {
        QFETCH(QString, engine);
        QFETCH(QVariant, value);
        QFETCH(bool, open);
        QFETCH(QString, expected);
        QCOMPARE(Dialect::create(engine)->sqlDate(value, open), expected);
    }

    // These rows fix the 24-hour form with two digits for each part: 2:05:09 PM becomes 2 + 12 =
    // 14, written 14:05:09. The value may be a time, a text in several forms or a date-time text.
    void times_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("expected");
        const QVariant pm = QString("2:05:09 PM");
        const QVariant midnight = QString("00:00:00");
        const QVariant empty = QString();
        QTest::newRow("sybase pm") << "SYB_A" << pm << false << "'14:05:09'";
        QTest::newRow("sybase open") << "SYB_A" << pm << true << "14:05:09'";
        QTest::newRow("pgsql value") << "PGSQL" << QVariant(QTime(14, 5, 9)) << false << "'14:05:09'";
        QTest::newRow("sybase midnight") << "SYB_A" << midnight << false << "'00:00:00'";
        QTest::newRow("mssql pm") << "MSSQL" << pm << false << "'14:05:09'";
        // SQL Server keeps both apostrophes even when open is set, although its date honours the
        // flag. The open pair therefore makes one literal on the plain dialect only.
        QTest::newRow("mssql open has no effect") << "MSSQL" << pm << true << "'14:05:09'";
        QTest::newRow("mssql midnight") << "MSSQL" << midnight << false << "'00:00:00'";
        QTest::newRow("oracle pm") << "ORACLE" << pm << false << "TO_DATE('14:05:09', 'HH24:MI:SS')";
        QTest::newRow("oracle open has no effect") << "ORACLE" << pm << true << "TO_DATE('14:05:09', 'HH24:MI:SS')";
        // On Oracle midnight is written as NULL and cannot be told from a missing time afterwards.
        // The other engines here keep it as '00:00:00'.
        QTest::newRow("oracle midnight is NULL") << "ORACLE" << midnight << false << "NULL";
        QTest::newRow("sybase empty") << "SYB_A" << empty << false << "null";
        QTest::newRow("mssql empty") << "MSSQL" << empty << false << "null";
        // An empty time on Oracle gives null in small letters, unlike its midnight and its empty
        // date, which give NULL.
        QTest::newRow("oracle empty") << "ORACLE" << empty << false << "null";
        QTest::newRow("date-time text gives its time") << "SYB_A" << QVariant("7/1/2003 14:05:09") << false << "'14:05:09'";
        QTest::newRow("bare date gives midnight") << "SYB_A" << QVariant("7/1/2003") << false << "'00:00:00'";
        // Apostrophes already around the text are dropped before it is read, and missing seconds
        // are filled in, so 14:05 is framed once as '14:05:00'.
        QTest::newRow("quoted text") << "SYB_A" << QVariant("'14:05'") << false << "'14:05:00'";
        QTest::newRow("read-back form") << "SYB_A" << QVariant("1/1/1900 08:30:00") << false << "'08:30:00'";
    }
    void times()
    {
        QFETCH(QString, engine);
        QFETCH(QVariant, value);
        QFETCH(bool, open);
        QFETCH(QString, expected);
        QCOMPARE(Dialect::create(engine)->sqlTime(value, open), expected);
    }

    // Open date, a blank and open time make one date-time literal on the plain dialect.
    void openDateAndTimeJoin()
    {
        // ASA_A is one more code that leads to the plain dialect. The parts are '2003-07-01
        // without its end and 14:05:09' without its start, and the blank between them falls inside
        // the literal.
        const auto d = Dialect::create("ASA_A");
        QCOMPARE(d->sqlDate(QDate(2003, 7, 1), true) + " " + d->sqlTime(QString("2:05:09 PM"), true),
                 QString("'2003-07-01 14:05:09'"));
    }

    void textAndValueForms()
    {
        // Oracle is set on purpose: SqlDateText gives the quoted text even there, and not the
        // TO_DATE call that SqlDate would give.
        SetDbEngine("ORACLE");
        QCOMPARE(SqlDateText(QDate(2003, 7, 1)), QString("'2003-07-01'"));
        QCOMPARE(SqlDateText(QString()), QString("null"));
        // Without dropping them, a text's apostrophes ended the literal and added SQL.
        QCOMPARE(SqlDateText(QString("x' or '1'='1")), QString("'x or 1=1'"));
        QCOMPARE(SqlTimeValue(QTime(9, 3, 7)), QString("'09:03:07'"));
        SetDbEngine("MSSQL");
        // Text comes back unframed and is not turned into the 24-hour form, so the caller supplies
        // the apostrophes. A QTime value under Oracle, just above, came back already framed.
        QCOMPARE(SqlTimeValue(QString("2:05 PM")), QString("2:05 PM"));  // the value itself
        QCOMPARE(SqlTimeValue(QString("2:05' or 'a'='a")), QString("2:05 or a=a"));  // cannot close a literal
        SetDbEngine("SYB_A");
        QCOMPARE(SqlTimeValue(QString()), QString("null"));
    }

    void oracleDateAndTimeWhere()
    {
        // The update holds the same text, date_assigned = TO_DATE(...), twice: once as the new
        // value and once as the condition. Only the one after where may be rewritten, because
        // trunc on the left side of an assignment is not valid SQL.
        SetDbEngine("ORACLE");
        const QString d = SqlDate(QString("7/1/2003"));
        const QString t = SqlTime(QString("14:05:09"));
        const QString sql = "update wrcf set date_assigned = " + d + ", hours = 2 where wr_id = 5 and date_assigned = "
            + d + " and time_assigned = " + t;
        // trunc on both sides drops the time of day, so a row stored as 2003-07-01 14:05:09 still
        // matches the bare date 7/1/2003.
        const QString withDate = OracleDateWhere("date_assigned", sql, "7/1/2003");
        QCOMPARE(withDate, "update wrcf set date_assigned = " + d + ", hours = 2 where wr_id = 5 and "
                           "trunc(date_assigned) = trunc(TO_DATE('2003-07-01', 'YYYY-MM-DD')) and time_assigned = " + t);
        // The time helper works on the result of the date helper, so the two can be chained.
        // Oracle gives a TO_DATE without a date part the first day of the current month.
        // Subtracting trunc on both sides removes the day and leaves two fractions of a day that
        // can be compared.
        QCOMPARE(OracleTimeWhere("time_assigned", withDate, "14:05:09"),
                 "update wrcf set date_assigned = " + d + ", hours = 2 where wr_id = 5 and "
                 "trunc(date_assigned) = trunc(TO_DATE('2003-07-01', 'YYYY-MM-DD')) and "
                 "time_assigned - trunc(time_assigned) = TO_DATE('14:05:09', 'HH24:MI:SS') - "
                 "trunc(TO_DATE('14:05:09', 'HH24:MI:SS'))");
        // The column is found in any case, and the result carries the name as the caller wrote it,
        // here in capitals.
        QCOMPARE(OracleDateWhere("DATE_ASSIGNED", "select * from wrcf WHERE date_assigned = " + d, "7/1/2003"),
                 "select * from wrcf WHERE trunc(DATE_ASSIGNED) = trunc(" + d + ")");  // the name in any case
        SetDbEngine("SQLITE");
        // On the other engines both helpers hand the statement back untouched, so a caller need
        // not ask for the engine first.
        QCOMPARE(OracleDateWhere("date_assigned", sql, "7/1/2003"), sql);
        QCOMPARE(OracleTimeWhere("time_assigned", sql, "14:05:09"), sql);
    }

    // The rewrite turns joined tables into a comma list and puts each ON condition in brackets at
    // the head of the WHERE. What followed the joins comes after that. The two blanks behind FROM
    // and the capital WHERE belong to the expected text and are compared too.
    void translate_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // The tables become WRTR, TR and the ON part becomes (WRTR.tr_id = TR.tr_id). The
        // statement's own where is dropped and its condition wr_id = 12 is attached with AND.
        QTest::newRow("example inner")
            << "ORACLE"
            << "SELECT WRTR.*, TR.description FROM WRTR INNER JOIN TR ON WRTR.tr_id = TR.tr_id where wr_id = 12"
            << "SELECT WRTR.*, TR.description FROM  WRTR, TR WHERE (WRTR.tr_id = TR.tr_id) AND wr_id = 12";
        // Without a condition of its own the statement gets no AND; the ORDER BY follows the last
        // bracket directly. The GROUP BY row checks the same.
        QTest::newRow("example order by")
            << "ORACLE" << "SELECT WR.*, WO.* FROM WO INNER JOIN WR ON WO.wo_id = WR.wo_id ORDER BY WO.wo_id"
            << "SELECT WR.*, WO.* FROM  WO, WR WHERE (WO.wo_id = WR.wo_id) ORDER BY WO.wo_id";
        // A left outer join is marked by (+) behind the column of the table that may have no
        // match, so PMS.eq_id and EQSTD.eq_std carry it and the EQ columns do not. The brackets
        // around the first join disappear, and its pair comes first in the WHERE.
        QTest::newRow("example outer")
            << "ORACLE"
            << "SELECT EQ.eq_id FROM (EQ LEFT OUTER JOIN PMS ON EQ.eq_id = PMS.eq_id) LEFT OUTER JOIN EQSTD ON "
               "EQ.eq_std = EQSTD.eq_std WHERE EQ.bl_id = 'A' ORDER BY EQ.eq_id"
            << "SELECT EQ.eq_id FROM  EQ, PMS, EQSTD WHERE (EQ.eq_id = PMS.eq_id(+)) AND (EQ.eq_std = "
               "EQSTD.eq_std(+)) AND EQ.bl_id = 'A' ORDER BY EQ.eq_id";
        QTest::newRow("alias stays with its table")
            << "ORACLE" << "SELECT a.x FROM WRTR a INNER JOIN TR b ON a.tr_id = b.tr_id WHERE a.wr_id = 1"
            << "SELECT a.x FROM  WRTR a, TR b WHERE (a.tr_id = b.tr_id) AND a.wr_id = 1";
        // Only the table joins are split up. Both comparisons of one ON stay together in a single
        // bracket, including the AND between them.
        QTest::newRow("several comparisons in one pair")
            << "ORACLE" << "SELECT * FROM WRCF INNER JOIN CF ON WRCF.cf_id = CF.cf_id AND WRCF.x = CF.x WHERE y = 1"
            << "SELECT * FROM  WRCF, CF WHERE (WRCF.cf_id = CF.cf_id AND WRCF.x = CF.x) AND y = 1";
        QTest::newRow("outer: only the last column")
            << "ORACLE" << "SELECT * FROM EQ LEFT OUTER JOIN PMS ON EQ.eq_id = PMS.eq_id AND EQ.x = PMS.x"
            << "SELECT * FROM  EQ, PMS WHERE (EQ.eq_id = PMS.eq_id AND EQ.x = PMS.x(+)) ";
        QTest::newRow("own OR condition not bracketed")
            << "ORACLE" << "SELECT * FROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id WHERE a = 1 OR b = 2"
            << "SELECT * FROM  WR, WO WHERE (WR.wo_id = WO.wo_id) AND a = 1 OR b = 2";
        QTest::newRow("group by")
            << "ORACLE" << "SELECT WO.wo_id, count(*) FROM WO INNER JOIN WR ON WO.wo_id = WR.wo_id GROUP BY WO.wo_id"
            << "SELECT WO.wo_id, count(*) FROM  WO, WR WHERE (WO.wo_id = WR.wo_id) GROUP BY WO.wo_id";
        // The blank after the last bracket stays even when nothing follows it.
        QTest::newRow("nothing after the joins")
            << "ORACLE" << "SELECT * FROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id"
            << "SELECT * FROM  WR, WO WHERE (WR.wo_id = WO.wo_id) ";
        QTest::newRow("lower-case keywords")
            << "ORACLE" << "select * from wr inner join wo on wr.wo_id = wo.wo_id where x = 1"
            << "select * from  wr, wo WHERE (wr.wo_id = wo.wo_id) AND x = 1";
        QTest::newRow("three inner joins")
            << "ORACLE" << "SELECT * FROM A INNER JOIN B ON A.k = B.k INNER JOIN C ON B.j = C.j WHERE A.z = 1"
            << "SELECT * FROM  A, B, C WHERE (A.k = B.k) AND (B.j = C.j) AND A.z = 1";
        // Each carriage return and line feed pair becomes one blank. This happens on Oracle even
        // when there is no join, as the next row shows, while the Sybase row further down keeps
        // its breaks.
        QTest::newRow("line breaks")
            << "ORACLE" << "SELECT *\r\nFROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id\r\nWHERE x = 1"
            << "SELECT * FROM  WR, WO WHERE (WR.wo_id = WO.wo_id) AND x = 1";
        QTest::newRow("oracle no join: only line breaks")
            << "ORACLE" << "select *\r\nfrom wr\r\nwhere (a = 1)" << "select * from wr where (a = 1)";
        QTest::newRow("bare join") << "ORACLE" << "SELECT * FROM WR JOIN WO ON WR.wo_id = WO.wo_id WHERE x = 1"
                                   << "SELECT * FROM  WR, WO WHERE (WR.wo_id = WO.wo_id) AND x = 1";
        // A right outer join is not rewritten at all. The statement passes through whole rather
        // than half converted.
        QTest::newRow("right join stays") << "ORACLE" << "SELECT * FROM WR RIGHT OUTER JOIN WO ON a = b"
                                          << "SELECT * FROM WR RIGHT OUTER JOIN WO ON a = b";
        // Only joins in the outer FROM are looked at. One inside an IN subquery stays as written,
        // and so does the rest of the statement.
        QTest::newRow("join only in a subquery stays")
            << "ORACLE" << "SELECT * FROM WR WHERE wr_id IN (SELECT wr_id FROM WRCF INNER JOIN CF ON a = b)"
            << "SELECT * FROM WR WHERE wr_id IN (SELECT wr_id FROM WRCF INNER JOIN CF ON a = b)";
        QTest::newRow("sybase unchanged")
            << "SYB_A" << "SELECT *\r\nFROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id"
            << "SELECT *\r\nFROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id";
        // Engine codes are matched in exact case, so oracle in small letters gets the plain
        // dialect and no rewrite takes place.
        QTest::newRow("lower-case oracle code unchanged")
            << "oracle" << "SELECT * FROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id"
            << "SELECT * FROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id";
    }
    void translate()
    {
        QFETCH(QString, engine);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(Dialect::create(engine)->translateSql(sql), expected);
    }

    // The whole flag matters to TimePart alone. StripNullDate takes just the text, so its rows
    // carry false, and an engine, merely to fill the columns.
    void readBack_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("expected");
        QTest::newRow("time alone") << "SYB_A" << "TimePart" << "14:05:09" << false << "14:05:09";
        QTest::newRow("oracle date-time") << "ORACLE" << "TimePart" << "7/1/2003 14:05:09" << false << "14:05:09";
        // Without the whole flag the plain dialect keeps the date in front of the time, whereas
        // Oracle cuts it off. With the flag set, the row below shows the plain dialect cutting as
        // well.
        QTest::newRow("sybase date-time kept") << "SYB_A" << "TimePart" << "7/1/2003 14:05:09" << false
                                               << "7/1/2003 14:05:09";
        QTest::newRow("whole date-time") << "SYB_A" << "TimePart" << "7/1/2003 14:05:09" << true << "14:05:09";
        // The cut depends on length. 7/1/2003 14:05:09 has 17 characters and loses its date, but
        // 1/1/1900 8:05:09 has 16 and comes back complete even with the whole flag.
        QTest::newRow("16 characters whole") << "ORACLE" << "TimePart" << "1/1/1900 8:05:09" << true
                                             << "1/1/1900 8:05:09";
        // A text without a colon holds no time and reads as midnight, whether it is a bare date, a
        // word or empty.
        QTest::newRow("bare date") << "ORACLE" << "TimePart" << "1/1/1900" << true << "00:00:00";
        QTest::newRow("empty") << "SYB_A" << "TimePart" << "" << false << "00:00:00";
        QTest::newRow("no colon") << "SYB_A" << "TimePart" << "noon" << false << "00:00:00";
        QTest::newRow("null date") << "SYB_A" << "StripNullDate" << "1/1/1900" << false << "";
        QTest::newRow("null date padded") << "SYB_A" << "StripNullDate" << "01/01/1900" << false << "";
        QTest::newRow("null date with time") << "SYB_A" << "StripNullDate" << "1/1/1900 14:05:09" << false << "14:05:09";
        // Both spellings of the first of January 1900 are removed, and blanks around the remaining
        // time go with them, so only 08:00:00 is left.
        QTest::newRow("padded null date with time") << "SYB_A" << "StripNullDate" << "01/01/1900  08:00:00 " << false
                                                    << "08:00:00";
        QTest::newRow("other date-time") << "SYB_A" << "StripNullDate" << "7/1/2003 14:05:09" << false
                                         << "7/1/2003 14:05:09";
        QTest::newRow("other date") << "SYB_A" << "StripNullDate" << "7/1/2003" << false << "7/1/2003";
        // The date has to stand at the very start. A leading blank prevents the match, and the
        // text returns unchanged with its blank.
        QTest::newRow("leading blank") << "SYB_A" << "StripNullDate" << " 1/1/1900" << false << " 1/1/1900";
    }
    void readBack()
    {
        QFETCH(QString, engine);
        QFETCH(QString, helper);
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(QString, expected);
        if (helper == "TimePart")
            QCOMPARE(Dialect::create(engine)->timePart(text, whole), expected);
        else if (helper == "StripNullDate")
            QCOMPARE(StripNullDate(text), expected);
        else
            QFAIL("unknown helper");
    }

    // The questions without a helper of their own: one row per engine and question.
    void answers_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("expected");
        // All answers are squeezed into one text column: a bool is written as yes or no, a list is
        // joined with commas, and two or more answers to one question are separated by a bar. A
        // lone bar therefore means that both halves are empty.
        struct Row {
            const char* name;
            const char* engine;
            // The text has to match a branch in answers exactly. Rows that begin with like and a
            // blank carry the search text behind those five characters, so like a!b searches for
            // a!b.
            const char* question;
            const char* expected;
        };
        // In the like rows a wildcard in the search text is taken literally by an exclamation mark
        // before it: 50%_off becomes 50!%!_off, and the mark itself is doubled. The escape clause
        // is added only when it is needed. An opening bracket starts a set on Sybase and SQL
        // Server alone. A backslash is PostgreSQL's own default escape, so naming another one
        // makes it an ordinary character there.
        const Row rows[] = {
            {"like plain", "PGSQL", "like 50%_off", "CAST(wr_id AS TEXT) like '%50!%!_off%' escape '!'"},
            {"like sqlite apostrophe", "SQLITE", "like O'B", "wr_id like '%O''B%'"},
            {"like bracket is a set on sybase", "ASA_MU", "like [a]", "wr_id like '%![a]%' escape '!'"},
            {"like bracket is a set on sql server", "MSSQL", "like [a]", "wr_id like '%![a]%' escape '!'"},
            {"like bracket is plain on oracle", "ORACLE", "like [a]", "wr_id like '%[a]%'"},
            {"like backslash needs the escape", "PGSQL", "like a\\b", "CAST(wr_id AS TEXT) like '%a\\b%' escape '!'"},
            {"like the escape itself", "SQLITE", "like a!b", "wr_id like '%a!!b%' escape '!'"},
            {"update box sybase", "ASA_MU", "app error box", "no"},
            {"update box oracle", "ORACLE", "app error box", "yes"},
            {"update box sql server", "MSSQL", "app error box", "yes"},
            {"update box sqlite", "SQLITE", "app error box", "no"},
            {"connect sqlite", "SQLITE", "connect", "ODBC;DSN=Afm_x;UID=u;PWD=p"},
            {"connect oracle", "ORACLE", "connect", "ODBC;SERVER=srv;UID=u;PWD=p;DSN=Afm_x"},
            {"connect sybase", "ASA_MU", "connect", "ODBC;DATABASE=x;DSN=Afm_x;UID=U;PWD=P"},
            {"type varchar oracle", "ORACLE", "varchar 10", "VARCHAR2(10)"},
            {"type varchar pgsql", "PGSQL", "varchar 10", "VARCHAR(10)"},
            {"type numeric sql server", "MSSQL", "numeric 10 2", "NUMERIC(10, 2)"},
            {"type numeric oracle", "ORACLE", "numeric 10 2", "NUMBER(10, 2)"},
            {"type integer oracle", "ORACLE", "integer", "NUMBER(*,0)"},
            {"type integer sql server", "MSSQL", "integer", "INT"},
            {"type float pgsql", "PGSQL", "float", "DOUBLE PRECISION"},
            {"type time sql server", "MSSQL", "time", "DATETIME"},
            {"type long text sybase", "ASA_MU", "long text", "LONG VARCHAR"},
            {"type binary pgsql", "PGSQL", "binary", "BYTEA"},
            {"key column sqlite", "SQLITE", "generated key", "id INTEGER PRIMARY KEY AUTOINCREMENT"},
            {"key column pgsql", "PGSQL", "generated key", "id INTEGER GENERATED BY DEFAULT AS IDENTITY"},
            {"key column sql server", "MSSQL", "generated key", "id INT IDENTITY NOT NULL"},
            {"key column sybase", "ASA_MU", "generated key", "id INTEGER DEFAULT AUTOINCREMENT"},
            {"key column oracle", "ORACLE", "generated key", "id NUMBER(*,0)"},
            {"key statements oracle", "ORACLE", "key statements",
             " CREATE SEQUENCE AFM_TVN_X_S MINVALUE 1 MAXVALUE 999999999999999999999999999 INCREMENT BY 1 START WITH 1"
             " CACHE 20 ORDER NOCYCLE| CREATE OR REPLACE TRIGGER TVN_X_T BEFORE INSERT ON TVN_X FOR EACH ROW WHEN"
             " ( NEW.id IS NULL ) BEGIN      SELECT AFM_TVN_X_S.NEXTVAL INTO :NEW.id FROM DUAL; END;"},
            {"key statements pgsql", "PGSQL", "key statements", ""},
            {"key resync pgsql", "PGSQL", "resync",
             "SELECT setval(pg_get_serial_sequence('tvn_x', 'id'), COALESCE(MAX(id), 0) + 1, false) FROM tvn_x"},
            {"key resync sqlite", "SQLITE", "resync", ""},
            {"add key sybase", "ASA_MU", "add key", "ALTER TABLE tvn_x ADD PRIMARY KEY (a, b)"},
            {"add key sql server", "MSSQL", "add key", "ALTER TABLE tvn_x ADD CONSTRAINT tvn_x_PK PRIMARY KEY (a, b)"},
            {"add key oracle", "ORACLE", "add key",
             "ALTER TABLE tvn_x ADD CONSTRAINT tvn_x_PK PRIMARY KEY (a, b) USING INDEX"},
            {"add key sqlite: inside create table", "SQLITE", "add key", ""},
            {"key in create sqlite", "SQLITE", "key in create", "yes"},
            {"key in create pgsql", "PGSQL", "key in create", "no"},
            {"grant sybase", "ASA_MU", "grant", "GRANT ALL ON afm.tvn_x to AFM"},
            {"grant oracle", "ORACLE", "grant", "GRANT ALL ON tvn_x to AFM"},
            {"grant pgsql", "PGSQL", "grant", "GRANT ALL ON tvn_x TO afm"},
            {"grant sqlite: none", "SQLITE", "grant", ""},
            // Only the server engine here takes a batch in one round trip;
            // SQLite runs each statement in the process.
            {"many statements pgsql", "PGSQL", "many statements", "yes"},
            {"many statements sqlite", "SQLITE", "many statements", "no"},
            {"many statements oracle", "ORACLE", "many statements", "no"},
            {"many statements sybase", "ASA_MU", "many statements", "no"},
            {"keys as stored sqlite", "SQLITE", "keys as stored", "yes"},
            {"keys as stored pgsql", "PGSQL", "keys as stored", "yes"},
            {"keys as stored sql server: times read back rounded", "MSSQL", "keys as stored", "no"},
            {"keys as stored oracle", "ORACLE", "keys as stored", "no"},
            // A swapped PM step's resources follow its number by the foreign
            // key where keys cascade; elsewhere they are taken off and put back.
            {"cascades sybase", "ASA_MU", "cascades", "yes"},
            {"cascades sqlite", "SQLITE", "cascades", "yes"},
            {"cascades pgsql", "PGSQL", "cascades", "yes"},
            {"cascades oracle: none", "ORACLE", "cascades", "no"},
            {"cascades sql server: none", "MSSQL", "cascades", "no"},
            {"report prefix oracle", "ORACLE", "report prefix", "Orcl "},
            {"report prefix pgsql", "PGSQL", "report prefix", ""},
            {"driver options pgsql: no savepoint per statement", "PGSQL", "driver options", ";Protocol=7.4-1"},
            {"driver options sqlite", "SQLITE", "driver options", ""},
            // Without it Oracle got "CAST(? AS bigint)", a type it has not.
            {"whole number parameter oracle", "ORACLE", "whole number parameter", "?"},
            {"whole number parameter sql server", "MSSQL", "whole number parameter", "?"},
            {"whole number parameter pgsql: typed", "PGSQL", "whole number parameter", "CAST(? AS bigint)"},
            {"whole number parameter sqlite", "SQLITE", "whole number parameter", "CAST(? AS bigint)"},
            // The schema tool's questions.
            {"type name per engine sybase", "ASA_RT", "chosen type", "CHAR"},
            {"type name per engine oracle", "ORACLE", "chosen type", "VARCHAR2"},
            {"type name per engine sql server", "MSSQL", "chosen type", "CHARACTER"},
            {"type name per engine sqlite", "SQLITE", "chosen type", "TEXT"},
            {"type name per engine pgsql", "PGSQL", "chosen type", "VARCHAR"},
            {"sized types sybase", "ASA_RT", "sized types", " VARCHAR(8) |  NUMERIC(10, 2) |  NUMBER(*,0) "},
            {"sized types oracle: numeric unsized", "ORACLE", "sized types", " VARCHAR(8) | NUMERIC|  NUMBER(*,0) "},
            {"sized types pgsql", "PGSQL", "sized types", "VARCHAR(8)|NUMERIC(10,2)|NUMBER"},
            {"catalogue by owner oracle", "ORACLE", "catalogue by owner", "yes"},
            {"catalogue by owner pgsql", "PGSQL", "catalogue by owner", "no"},
            {"data source keys oracle", "ORACLE", "data source keys", "ServerName,SERVER|"},
            {"data source keys sql server", "MSSQL", "data source keys", "Server|Database"},
            {"data source keys sybase", "ASA_RT", "data source keys", "|"},
            {"stored name oracle: quoted", "ORACLE", "stored name", "\"Tvn_X\""},
            {"stored name pgsql: the key", "PGSQL", "stored name", "TVN_X"},
            {"explicit keys sql server", "MSSQL", "explicit keys", "SET IDENTITY_INSERT tvn_x ON|SET IDENTITY_INSERT tvn_x OFF"},
            {"explicit keys pgsql: none needed", "PGSQL", "explicit keys", "|"},
            {"invalid objects sqlite: none", "SQLITE", "invalid objects", ""},
            {"target connect sql server", "MSSQL", "target connect",
             "Provider=sqloledb.1;Data Source=srv;Initial Catalog=hq;User Id=u;Password=p;"},
            {"target connect sqlite: the driver's wait", "SQLITE", "target connect", "DSN=Afm_x;UID=u;PWD=p;Timeout=30000;"},
            {"target connect pgsql", "PGSQL", "target connect", "DSN=Afm_x;UID=u;PWD=p;"},
            {"target connect sybase: the generic provider", "ASA_RT", "target connect", ""},
        };
        // Two key rows show how generated numbers continue. Oracle's trigger draws from the
        // sequence only if the insert leaves the id NULL, so rows copied with their own ids keep
        // them. PostgreSQL's setval with false makes the given number the next one handed out: a
        // highest id of 41 gives 42, and an empty table gives 0 + 1 = 1.
        for (const Row& r : rows)
            QTest::newRow(r.name) << QString(r.engine) << QString(r.question) << QString(r.expected);
    }
    // Each question leads to one call with fixed arguments, and the names and sizes in the
    // expected texts come from here: afm, tvn_x, columns a and b, user u and password p.
    void answers()
    {
        QFETCH(QString, engine);
        QFETCH(QString, question);
        QFETCH(QString, expected);
        // columnType is called in two ways below: with a ColumnType value and sizes, or with a
        // type name, two sizes and a flag. The sized types question covers the second way, where
        // the flag is set only for NUMBER.
        const auto d = Dialect::create(engine);
        using T = Dialect::ColumnType;
        // Many rows expect an empty answer, meaning that the engine needs no such statement. That
        // is why an unknown question ends in QFAIL, as a misspelt one would otherwise pass against
        // those rows.
        QString got;
        if (question.startsWith("like "))
            got = d->likeContains("wr_id", question.mid(5));
        else if (question == "app error box")
            got = d->updateErrorIsAppError() ? "yes" : "no";
        else if (question == "connect")
            got = d->connectString("Afm_x", "srv", "u", "p");
        else if (question == "varchar 10")
            got = d->columnType(T::VarChar, 10);
        else if (question == "numeric 10 2")
            got = d->columnType(T::Numeric, 10, 2);
        else if (question == "integer")
            got = d->columnType(T::Integer);
        else if (question == "float")
            got = d->columnType(T::Float);
        else if (question == "time")
            got = d->columnType(T::Time);
        else if (question == "long text")
            got = d->columnType(T::LongText);
        else if (question == "binary")
            got = d->columnType(T::Binary);
        else if (question == "generated key")
            got = d->generatedKeyColumn("id");
        else if (question == "key statements")
            got = d->generatedKeyStatements("TVN_X", "id", "afm").join('|');
        else if (question == "resync")
            got = d->keyResyncStatement("tvn_x", "id");
        else if (question == "add key")
            got = d->addPrimaryKey("tvn_x", "a, b");
        else if (question == "key in create")
            got = d->keyInCreateTable() ? "yes" : "no";
        else if (question == "grant")
            got = d->grantAll("afm", "tvn_x", "afm");
        else if (question == "many statements")
            got = d->sendsManyStatements() ? "yes" : "no";
        else if (question == "keys as stored")
            got = d->readsKeysAsStored() ? "yes" : "no";
        else if (question == "cascades")
            got = d->updatesCascade() ? "yes" : "no";
        else if (question == "report prefix")
            got = d->reportFilePrefix();
        else if (question == "driver options")
            got = d->driverOptions();
        else if (question == "whole number parameter")
            got = d->wholeNumberParameter();
        else if (question == "chosen type")
            got = d->choose({"CHAR", "VARCHAR2", "CHARACTER", "TEXT", "VARCHAR"});
        else if (question == "sized types")
            got = d->columnType("VARCHAR", 8, 0, false) + '|' + d->columnType("NUMERIC", 10, 2, false) + '|'
                + d->columnType("NUMBER", 9, 0, true);
        else if (question == "catalogue by owner")
            got = d->catalogueByOwner() ? "yes" : "no";
        else if (question == "data source keys")
            got = d->dataSourceServerKeys().join(',') + '|' + d->dataSourceDatabaseKey();
        else if (question == "stored name")
            got = d->tableByStoredName("TVN_X", "Tvn_X");
        else if (question == "explicit keys")
            got = d->explicitKeysStatement("tvn_x", true) + '|' + d->explicitKeysStatement("tvn_x", false);
        else if (question == "invalid objects")
            got = d->invalidObjectsQuery();
        else if (question == "target connect")
            got = d->targetConnectString("Afm_x", "srv", "hq", "u", "p", 30);
        else
            QFAIL("unknown question");
        QCOMPARE(got, expected);
    }

    // The program's dialect follows the engine code, however it was set.
    void currentDialectFollowsTheEngine()
    {
        // The engine is set once through SetDbEngine and once by assigning gsDbEngine directly.
        // CurrentDialect must notice both, so it may not hold on to a dialect chosen earlier
        // without comparing the code.
        SetDbEngine("ORACLE");
        QCOMPARE(CurrentDialect().name(), QString("Oracle"));
        gsDbEngine = "PGSQL";
        QCOMPARE(CurrentDialect().name(), QString("PostgreSQL"));
        // A code that is not recognised falls back to the Sybase dialect instead of failing, and
        // an empty code does the same.
        QCOMPARE(Dialect::of("oracle").name(), QString("Sybase"));  // codes are exact
        QCOMPARE(Dialect::of("").name(), QString("Sybase"));
        // The one object of a family is what the engine's code gives.
        QCOMPARE(&Dialect::of("PGSQL"), &CurrentDialect());
        QCOMPARE(Dialect::of("MSSQL").name(), QString("SQL Server"));
    }

    void nullValues()
    {
        QCOMPARE(NullToEmpty(QVariant()).toString(), QString(""));
        // A null variant also turns into an empty string, so the line above would pass for it too.
        // This check proves that a real empty string was put in its place.
        QVERIFY(!NullToEmpty(QVariant()).isNull());
        QCOMPARE(NullToEmpty(QVariant(12)), QVariant(12));
        QCOMPARE(RTrimNull(QVariant()), QString(""));
        // Only blanks at the end are removed; the two in front stay.
        QCOMPARE(RTrimNull(QVariant(QString("  ab  "))), QString("  ab"));
        QCOMPARE(RTrimNull(QVariant(12.5)), QString("12.5"));
    }
};

QTEST_MAIN(TestSqlDialect)
#include "tst_sqldialect.moc"

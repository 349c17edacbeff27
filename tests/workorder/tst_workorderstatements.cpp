// The work order window's and the chooser's statements as text, on the plain
// engines and in the Oracle form: the reads by key, the header update of the
// changed columns, Complete Order's three writes and the linking of requests.
#include "core/Dialect.h"
#include "platform/regional.h"
#include "tests/support/ProgramState.h"
#include "tests/support/StatementCases.h"
#include "tests/support/TestEnvironment.h"
#include "workorder/WorkOrderSql.h"

#include <QtTest>

#include <functional>

using namespace WorkOrderSql;
using testsupport::StatementCase;

namespace {

// A fixed moment keeps the expected texts constant. The half past ten shows that the time is
// written apart from the date, with its seconds.
const QDateTime kDone(QDate(2003, 7, 1), QTime(10, 30, 0));

Record header()
{
    // Each value tests one way of writing a literal: quotes that must be doubled, a priority of
    // one blank that must become null, and an empty text that stays ''. The completion date is not
    // set at all, which has to give null as well.
    Record r;
    r.name_of_contact = QStringLiteral("O'NEIL");
    r.priority = QStringLiteral(" ");
    r.description = QStringLiteral("it's the pump");
    r.issued = kDone;
    r.completed_by = QString();
    return r;
}

} // namespace

// The base class runs the list from statements(), where a case has a name, an engine, a function
// that builds the SQL and the expected text. The private slots below cover what doesn't fit that
// form.
class tst_workorderstatements : public testsupport::StatementTest {
    Q_OBJECT
    testsupport::TestEnvironment env;

    QList<StatementCase> statements() const override
    {
        // The dates stand before the description here, but the expected updates have the
        // description first: the order comes from the table's columns and not from this list.
        // Columns left out, such as time_completed, must not appear in the SQL.
        const QStringList changed = {"name_of_contact", "priority", "date_issued", "time_issued", "description",
                                     "date_completed", "completed_by"};
        // The builders are functions because the text depends on the engine in use when they run.
        // They take the column list by copy, since they run after this function has returned.
        // Expected texts are compared exactly, double spaces included. An empty text means that
        // there is no statement to run, as with a bad key or no changed column. Oracle gets its
        // keys in quotes, the plain engines get them bare, and blanks around a key are dropped.
        return {
            {"order", "SQLITE", [] { return OrderQuery(" 40 "); }, "select * from WO where wo_id = 40"},
            {"order oracle", "ORACLE", [] { return OrderQuery("40"); }, "select * from WO where wo_id = '40'"},
            // A key that is no whole number goes into no SQL.
            {"order of no number", "SQLITE", [] { return OrderQuery("40 or 1=1"); }, ""},
            {"order exists", "PGSQL", [] { return OrderExistsQuery("7"); }, "select wo_id from WO where wo_id = 7"},
            {"requests of the order", "PGSQL", [] { return RequestsOfOrderQuery("40"); },
             "select * from WR where wo_id = 40"},
            {"requests of no number", "PGSQL", [] { return RequestsOfOrderQuery(""); }, ""},
            // Only the columns the window changed; an empty priority is null
            // (PostgreSQL refuses '' in a numeric column), an empty date null.
            {"header", "PGSQL", [changed] { return HeaderUpdate("40", header(), changed); },
             "update WO set name_of_contact = 'O''NEIL', priority = null, description = 'it''s the pump', "
             "date_issued = '2003-07-01', time_issued = '10:30:00', date_completed = null, completed_by = '' "
             "where wo_id = 40"},
            {"header oracle", "ORACLE", [changed] { return HeaderUpdate("40", header(), changed); },
             "update WO set name_of_contact = 'O''NEIL', priority = null, description = 'it''s the pump', "
             "date_issued = TO_DATE('2003-07-01', 'YYYY-MM-DD'), time_issued = TO_DATE('10:30:00', 'HH24:MI:SS'), "
             "date_completed = NULL, completed_by = '' where wo_id = '40'"},
            {"header, nothing changed", "SQLITE", [] { return HeaderUpdate("40", header(), {}); }, ""},
            {"requests by id", "SQLITE", [] { return RequestsQuery("1,2"); }, "select * from WR where wr_id in (1,2)"},
            {"requests by id oracle", "ORACLE", [] { return RequestsQuery("1,2"); },
             "select * from WR where wr_id in ('1','2')"},
            {"one request", "SQLITE", [] { return RequestQuery("3"); }, "select * from WR where wr_id = 3"},
            {"link", "SQLITE", [] { return LinkRequests("7", "I", {"1", "2"}); },
             "update WR set wo_id = '7', tvn_syncflagUpdate = 'U', status = 'I'  where wr_id in (1,2)"},
            {"link oracle", "ORACLE", [] { return LinkRequests("7", "AA", {"1", "2"}); },
             "update WR set wo_id = '7', tvn_syncflagUpdate = 'U', status = 'AA'  where wr_id in ('1','2')"},
        };
    }

private Q_SLOTS:
    // Every header column the save compares has its literal, in the table's order.
    void headerColumns()
    {
        // Just the names are collected; the literals are covered by the header cases above.
        QStringList names;
        for (const auto& [column, literal] : HeaderColumns(header()))
            names << column;
        // The extra parentheses are needed, because the preprocessor would take the commas inside
        // the braces for separators between macro arguments.
        QCOMPARE(names, (QStringList{"name_of_contact", "name_authorized", "name_of_planner", "ac_id", "tr_id",
                                     "bl_id", "project_id", "priority", "description", "date_created",
                                     "time_created", "date_assigned", "time_assigned", "date_issued",
                                     "time_issued", "date_completed", "time_completed", "completed_by"}));
    }

    void completion_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("by");
        QTest::addColumn<QStringList>("expected");
        // The order of the three writes matters. The first completes the requests that have no
        // completion date. The second gives the status to those that had a date already but
        // another status, without touching their date or name. The third completes the order
        // itself. The name O'C also shows the quote being doubled in both places.
        QTest::newRow("completed by someone")
            << "SQLITE" << "O'C"
            << QStringList{"update WR set date_completed = '2003-07-01',  tvn_syncflagUpdate = 'U', time_completed = "
                           "'10:30:00',  completed_by = 'O''C',  status = 'Com' where wo_id = 40 and date_completed "
                           "is null",
                           "update WR set status = 'Com', tvn_syncflagUpdate = 'U' where wo_id = 40 and status <> "
                           "'Com'",
                           "update WO set  date_completed = '2003-07-01',  time_completed = '10:30:00',  "
                           "completed_by = 'O''C' where wo_id = 40"};
        // Nobody named: the requests keep whoever completed them, the order is cleared.
        QTest::newRow("nobody, oracle")
            << "ORACLE" << ""
            << QStringList{"update WR set date_completed = TO_DATE('2003-07-01', 'YYYY-MM-DD'),  tvn_syncflagUpdate "
                           "= 'U', time_completed = TO_DATE('10:30:00', 'HH24:MI:SS'),  status = 'Com' where wo_id = "
                           "'40' and date_completed is null",
                           "update WR set status = 'Com', tvn_syncflagUpdate = 'U' where wo_id = '40' and status <> "
                           "'Com'",
                           "update WO set  date_completed = TO_DATE('2003-07-01', 'YYYY-MM-DD'),  time_completed = "
                           "TO_DATE('10:30:00', 'HH24:MI:SS'),  completed_by = '' where wo_id = '40'"};
    }
    void completion()
    {
        QFETCH(QString, engine);
        QFETCH(QString, by);
        QFETCH(QStringList, expected);
        // The engine has to be set before the statements are built, because CompletionStatements()
        // isn't told which one to write for.
        SetDbEngine(engine);
        // The whole list is compared, so a missing, extra or misplaced statement fails as well as
        // a wrong text.
        QCOMPARE(CompletionStatements("40", kDone, by), expected);
        // A key that is no number gives no statements at all, so a completion can't be written in
        // part.
        QVERIFY(CompletionStatements("x", kDone, by).isEmpty());
    }
};

// Supplies main() and runs the slots. The include below brings in the moc code, which a Q_OBJECT
// class defined in a .cpp file needs in order to link.
QTEST_MAIN(tst_workorderstatements)
#include "tst_workorderstatements.moc"

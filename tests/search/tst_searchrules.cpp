// The search rules that depend on values alone: the range clause on the
// plain and the Oracle dialect, the popup tools of a result row, and the
// criteria fields of each search mode.

#include "search/SearchRules.h"
#include "core/modTavrin.h"
#include "tests/support/ProgramState.h"

#include <QtTest>

using namespace SearchRules;

// The clause is only the part RangeClause adds, with its closing "and ". The range values are
// listed as date type, from, to, number type, first and last number; an empty date or a 0 number
// means no limit on that side.
struct RangeCase {
    QString engine;
    QString kind;
    Range range;
    QString clause;
};
Q_DECLARE_METATYPE(RangeCase)

struct ToolsCase {
    // The first line and the two after it are the arguments of PopupTools in order; tools is the
    // complete expected result.
    QString id, type, woId, status;
    bool closeOutFromSearch;
    QString emailMgr;
    RowTools tools;
};
Q_DECLARE_METATYPE(ToolsCase)

struct KeysCase {
    QList<KeyRow> rows;  // in the order the grid hands the selection over
    QString kind;
    QString keys;
};
Q_DECLARE_METATYPE(KeysCase)

class TestSearchRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testsupport::ResetProgramState(); }

    // The date type picks the column. The rows use 0, 1 and 3 for requests (requested, assigned,
    // estimated completion) and 4 and 5 for orders (completed, closed). Dates come before numbers,
    // and each part ends in "and " so that more can follow.
    void rangeClause_data()
    {
        QTest::addColumn<RangeCase>("c");
        const QDate mar1(2026, 3, 1), apr30(2026, 4, 30);
        QTest::newRow("start date only: no blank before >=")
            << RangeCase{"SQLITE", "WR", {0, mar1, {}, 0, 0, 0}, "(date_requested>= '2026-03-01') and "};
        // Both limits are inclusive, so March 1 and April 30 are themselves in the range.
        QTest::newRow("both dates")
            << RangeCase{"SQLITE", "WO", {4, mar1, apr30, 0, 0, 0},
                         "(date_completed >= '2026-03-01' and date_completed <= '2026-04-30') and "};
        QTest::newRow("end date only")
            << RangeCase{"PGSQL", "WO", {5, {}, apr30, 0, 0, 0}, "(date_closed <= '2026-04-30') and "};
        // Both dates are filled in but dropped, because type 2 names no request column; the number
        // limit is judged separately.
        QTest::newRow("request date column 2 is none; numbers still apply")
            << RangeCase{"SQLITE", "WR", {2, mar1, apr30, 0, 10, 0}, "(WR_ID>= 10) and "};
        QTest::newRow("order date column 3 is none")
            << RangeCase{"SQLITE", "WO", {3, mar1, apr30, 0, 0, 0}, ""};
        QTest::newRow("unknown date column") << RangeCase{"SQLITE", "WR", {9, mar1, {}, 0, 0, 0}, ""};
        QTest::newRow("last number only: no blank before <=")
            << RangeCase{"SQLITE", "WR", {0, {}, {}, 0, 0, 500}, "(WR_ID<= 500) and "};
        QTest::newRow("both numbers")
            << RangeCase{"SQLITE", "WO", {0, {}, {}, 1, 100, 500}, "(WO_ID >= 100 and WO_ID <= 500) and "};
        // Number type 1 means order numbers and 0 request numbers. A range of the other kind is
        // ignored, as it would otherwise compare ids of the wrong table.
        QTest::newRow("order numbers add nothing to a request search")
            << RangeCase{"SQLITE", "WR", {0, {}, {}, 1, 100, 500}, ""};
        QTest::newRow("request numbers add nothing to an order search")
            << RangeCase{"SQLITE", "WO", {0, {}, {}, 0, 100, 500}, ""};
        QTest::newRow("dates then numbers")
            << RangeCase{"SQLITE", "WR", {1, mar1, {}, 0, 7, 9},
                         "(date_assigned>= '2026-03-01') and (WR_ID >= 7 and WR_ID <= 9) and "};
        // On Oracle the numbers are quoted as well, and each date literal is wrapped in its own
        // TO_DATE.
        QTest::newRow("oracle dates and numbers")
            << RangeCase{"ORACLE", "WR", {3, mar1, apr30, 0, 7, 9},
                         "(date_est_completion >= TO_DATE('2026-03-01', 'YYYY-MM-DD') and date_est_completion <= "
                         "TO_DATE('2026-04-30', 'YYYY-MM-DD')) and (WR_ID >= '7' and WR_ID <= '9') and "};
    }
    void rangeClause()
    {
        QFETCH(RangeCase, c);
        gsDbEngine = c.engine;
        // The text passed in must come back unchanged in front of the clause. With no usable limit
        // it comes back alone.
        QCOMPARE(RangeClause(c.kind, "where x = 1 and ", c.range), "where x = 1 and " + c.clause);
    }

    void popupTools_data()
    {
        QTest::addColumn<ToolsCase>("c");
        // print, open/assign, closeOut, openWO, createWO, sendEmail
        QTest::newRow("request without order")
            << ToolsCase{"12", "WR", "", "Issued", false, "0", {true, true, false, false, true, false}};
        // Close-out needs the Completed status on a request. The "1" for the manager mail is what
        // turns sendEmail on; "0" and an empty text leave it off.
        QTest::newRow("completed request: close-out")
            << ToolsCase{"12", "WR", "", "Completed", false, "1", {true, true, true, false, true, true}};
        // A running close-out blocks a second one for requests. Order 40 already exists, so
        // opening it is offered and creating one is not.
        QTest::newRow("completed request while a close-out is open")
            << ToolsCase{"12", "WR", "40", "Completed", true, "1", {true, true, false, true, false, true}};
        // An order row can be closed out whatever its status text, even with the close-out flag
        // set, but has no open/assign tool.
        QTest::newRow("order row")
            << ToolsCase{"40", "WO", "40", "", true, "0", {true, false, true, true, false, false}};
        // A missing id takes away only the print tool.
        QTest::newRow("row without id")
            << ToolsCase{"", "WR", "", "", false, "", {false, true, false, false, true, false}};
    }
    void popupTools()
    {
        QFETCH(ToolsCase, c);
        QCOMPARE(PopupTools(c.id, c.type, c.woId, c.status, c.closeOutFromSearch, c.emailMgr), c.tools);
    }

    // The result is the row type, a semicolon and the keys joined by commas. The kind argument
    // says which id to take from each row: its own for WR here, or its order's for WO.
    void selectedKeys_data()
    {
        QTest::addColumn<KeysCase>("c");
        // A key row lists its own id, its order's id and its type. Request 7 belongs to order 40,
        // and request 5 has no order.
        const KeyRow wr5{"5", "", "WR"}, wr7{"7", "40", "WR"}, wo3{"3", "3", "WO"};
        QTest::newRow("requests") << KeysCase{{{"12", "", "WR"}, {"15", "", "WR"}}, "WR", "WR;12,15"};
        QTest::newRow("order row after requests is skipped") << KeysCase{{wr5, wr7, wo3}, "WR", "WR;5,7"};
        // With order 3 in front the two requests are left out, although the kind asked for is WR.
        // The kind does not override the type of the first row.
        QTest::newRow("first row fixes the type") << KeysCase{{wo3, wr5, wr7}, "WR", "WO;3"};
        // Three requests share order 40, so the key appears once. The prefix stays WR, as it names
        // the type of the rows and not of the keys.
        QTest::newRow("requests of one order give it once")
            << KeysCase{{{"12", "40", "WR"}, {"15", "40", "WR"}, {"16", "40", "WR"}}, "WO", "WR;40"};
        QTest::newRow("requests without an order add no empty key")
            << KeysCase{{{"12", "", "WR"}, {"15", "41", "WR"}}, "WO", "WR;41"};
        // The empty id, 0 and x are all passed over, which leaves only 9.
        QTest::newRow("ids that are no number above 0 are skipped")
            << KeysCase{{{"", "", "WR"}, {"0", "", "WO"}, {"x", "", "WO"}, {"9", "", "WR"}}, "WR", "WR;9"};
        QTest::newRow("nothing selected") << KeysCase{{}, "WR", ""};
        // Request 5 has no order to give, so the result is empty and not a bare "WR;" that a
        // caller would have to recognise.
        QTest::newRow("nothing to take") << KeysCase{{wr5}, "WO", ""};
    }
    void selectedKeys()
    {
        QFETCH(KeysCase, c);
        QCOMPARE(SelectedKeys(c.rows, c.kind), c.keys);
    }

    // Mode 0 is the request search and 1 the order search. A result with a value says to switch
    // the field on or off; one without a value says the mode does not decide it.
    void criteriaFieldsByMode()
    {
        // These fields follow the mode strictly: on for requests, off for orders.
        const QStringList requestOnly = {"fptWR", "fptSite", "fptFloor", "fptRoom", "fptEq", "fptPhone",
                                         "fptProbType", "fptStatus", "fptVendor", "fptPO", "fptProject",
                                         "fptPMP", "fptCF", "cmdAdv"};
        for (const QString& name : requestOnly) {
            QCOMPARE(CriteriaFieldEnabled(name, 0, ""), std::optional<bool>(true));
            QCOMPARE(CriteriaFieldEnabled(name, 1, ""), std::optional<bool>(false));
        }
        // The order number is the reverse of the fields above.
        QCOMPARE(CriteriaFieldEnabled("fptWO", 0, ""), std::optional<bool>(false));
        QCOMPARE(CriteriaFieldEnabled("fptWO", 1, ""), std::optional<bool>(true));
        // The maintenance department stays off for a user with a department filter.
        QCOMPARE(CriteriaFieldEnabled("fptMD", 0, ""), std::optional<bool>(true));
        QCOMPARE(CriteriaFieldEnabled("fptMD", 0, "wr.tvn_eq_maintdept = 'M'"), std::optional<bool>(false));
        QCOMPARE(CriteriaFieldEnabled("fptMD", 1, ""), std::optional<bool>(false));
        // These criteria serve both searches, so no value is returned for them, even with a
        // department filter present.
        for (const char* name : {"fptBldg", "fptTrade", "fptDiv", "fptDept", "fptAcct", "fptPri"})
            QVERIFY(!CriteriaFieldEnabled(name, 1, "x").has_value());
        QCOMPARE(RequestorCaption(0), QString("Requestor:"));
        QCOMPARE(RequestorCaption(1), QString("Contact:"));
    }
};

QTEST_GUILESS_MAIN(TestSearchRules)
#include "tst_searchrules.moc"

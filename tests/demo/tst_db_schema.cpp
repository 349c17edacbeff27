// The project database builder (demo/build-db) on SQLite and PostgreSQL: the
// tables and the data dictionary agree, the history copies match their live
// tables, the statements the program sends work on both engines through their
// ODBC drivers, the demo data hangs together and its accounts log in, and the
// fixture helper cleans up after itself.
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <map>
#include <memory>

using namespace testsupport;

namespace {

// A plain ODBC connection, apart from the program's own layer, so that these
// tests show what the drivers deliver.
class OdbcConnection {
public:
    // What one statement gave back. Both engines' answers arrive as text, so a count is compared
    // with "1" and not with 1.
    struct Result {
        // Set as the last step of run, so a failure halfway through reading leaves it false even
        // though columns and rows may already hold something. Check it before using the rows.
        bool ok = false;
        QString error;
        // Lower-cased by run, so the names can be compared with the dictionary whatever case a
        // driver reports.
        QStringList columns;
        QList<QStringList> rows; // NULL as a null QString
    };

    // Does not throw when the connection is refused: connected() turns false and error() holds the
    // driver's words. A test must check connected() before calling run.
    explicit OdbcConnection(const QString& connect)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        // The ODBC version has to be set before a connection handle is allocated from the
        // environment; the driver manager refuses the allocation otherwise. The attribute is an
        // integer passed in the pointer argument itself, hence the two casts.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION,
                      reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(SQL_OV_ODBC3)), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        // SQLDriverConnect takes a non-const pointer, so the text needs a named, writable buffer
        // that lives until the call returns.
        QByteArray text = connect.toUtf8();
        SQLCHAR out[1024];
        SQLSMALLINT outLen = 0;
        // SQL_DRIVER_NOPROMPT makes an incomplete connect string fail here; a driver could
        // otherwise open a dialog and hold up an unattended run.
        const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                              out, sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
        // SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO, which drivers return for a working
        // connection that comes with a notice.
        m_connected = SQL_SUCCEEDED(rc);
        if (!m_connected)
            m_error = diagnostics(SQL_HANDLE_DBC, m_dbc);
    }
    // Takes things down in the reverse of the constructor's order: the session, then the
    // connection handle, then the environment it was allocated from. ODBC refuses to free a handle
    // that still has something open beneath it.
    ~OdbcConnection()
    {
        // A connection that never opened has no session to end, but its handles exist and are
        // still freed below.
        if (m_connected)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    // The object owns raw ODBC handles; a copy would disconnect and free the same ones a second
    // time.
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    bool connected() const { return m_connected; }
    QString error() const { return m_error; }

    // Sends one statement on a statement handle of its own and reads the whole answer into memory,
    // so nothing stays open on the connection between calls. Each way out has to free the handle,
    // and has to read the diagnostics before doing so.
    Result run(const QString& sql)
    {
        Result r;
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
        // Kept in a variable for the same reason as the connect text: SQLExecDirect wants a
        // writable buffer that outlives the call.
        QByteArray text = sql.toUtf8();
        SQLRETURN rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
        // Under ODBC 3 an update or delete that matches no row answers SQL_NO_DATA. That is a
        // normal outcome and must not be reported as a failed statement.
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            // The error records hang on the statement handle and go with it, so they are collected
            // before the handle is freed.
            r.error = diagnostics(SQL_HANDLE_STMT, st);
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            return r;
        }
        // Stays 0 for an insert, update or delete. Both loops below are then skipped and the
        // result is ok with no columns and no rows.
        SQLSMALLINT cols = 0;
        SQLNumResultCols(st, &cols);
        // ODBC numbers columns from 1, here and in SQLGetData.
        for (SQLSMALLINT c = 1; c <= cols; ++c) {
            SQLCHAR name[256];
            SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(st, c, name, sizeof name, &nameLen, &type, &size, &digits, &nullable);
            r.columns << QString::fromUtf8(reinterpret_cast<const char*>(name)).toLower();
        }
        // The test on cols comes first because fetching from a statement without a result set is a
        // sequence error in ODBC.
        while (cols > 0 && SQL_SUCCEEDED(SQLFetch(st))) {
            QStringList row;
            for (SQLSMALLINT c = 1; c <= cols; ++c) {
                QByteArray value;
                bool isNull = false;
                // Reads one value in pieces, since a memo may be longer than the buffer. A value
                // of 2500 bytes comes as 1023, 1023 and 454: the first two calls return
                // SQL_SUCCESS_WITH_INFO for the cut, the third returns SQL_SUCCESS and ends the
                // loop.
                for (;;) {
                    char buf[1024];
                    SQLLEN ind = 0;
                    rc = SQLGetData(st, c, SQL_C_CHAR, buf, sizeof buf, &ind);
                    // A further call for a value that has been delivered in full answers
                    // SQL_NO_DATA; what was gathered so far is then the whole value.
                    if (rc == SQL_NO_DATA)
                        break;
                    // A failed read gives up the whole result: the row in hand is dropped, ok
                    // stays false and the error text says why.
                    if (!SQL_SUCCEEDED(rc)) {
                        r.error = diagnostics(SQL_HANDLE_STMT, st);
                        SQLFreeHandle(SQL_HANDLE_STMT, st);
                        return r;
                    }
                    // NULL is told by the indicator alone; the buffer holds nothing useful then
                    // and must not be appended.
                    if (ind == SQL_NULL_DATA) {
                        isNull = true;
                        break;
                    }
                    // SQL_C_CHAR data always ends with a zero byte, so a buffer of 1024 carries at
                    // most 1023 bytes of the value.
                    const SQLLEN room = SQLLEN(sizeof buf) - 1;
                    // The indicator gives the length that was left before this call, not the
                    // number of bytes put in the buffer, and may be SQL_NO_TOTAL when the driver
                    // can't tell. With 2500 left, 1023 are taken; with 454 left, 454. Without the
                    // cap the append would read past the buffer.
                    value.append(buf, int(ind == SQL_NO_TOTAL || ind > room ? room : ind));
                    // Plain success means nothing was cut off. SQL_SUCCESS_WITH_INFO goes round
                    // again for the next piece.
                    if (rc == SQL_SUCCESS)
                        break;
                }
                // Decoded only once all pieces are joined, because a cut may fall inside a
                // multi-byte UTF-8 character.
                row << (isNull ? QString() : QString::fromUtf8(value));
            }
            r.rows << row;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        r.ok = true;
        return r;
    }

    // The first column of the first row; a null QString when there is none.
    QString value(const QString& sql)
    {
        // A failed statement gives a null QString as well, and its error text is lost. Tests that
        // compare the value with "0" or "1" still fail on it; where the reason matters, use run
        // and look at error.
        const Result r = run(sql);
        return r.ok && !r.rows.isEmpty() ? r.rows.first().value(0) : QString();
    }

private:
    // Joins all the records of a handle as "[state] message". The handle type has to match the
    // handle, as it is used for connections and for statements alike.
    static QString diagnostics(SQLSMALLINT type, SQLHANDLE h)
    {
        QString all;
        // Diagnostic records count from 1 and there is no total to ask for, so the loop runs until
        // the driver has no further record.
        for (SQLSMALLINT i = 1;; ++i) {
            // An SQLSTATE is five characters and a closing zero, so 8 bytes are enough.
            SQLCHAR state[8];
            SQLCHAR msg[1024];
            SQLINTEGER native = 0;
            SQLSMALLINT len = 0;
            if (!SQL_SUCCEEDED(SQLGetDiagRec(type, h, i, state, &native, msg, sizeof msg, &len)))
                break;
            all += QStringLiteral("[%1] %2 ").arg(QString::fromLatin1(reinterpret_cast<const char*>(state)),
                                                  QString::fromUtf8(reinterpret_cast<const char*>(msg)));
        }
        return all.trimmed();
    }

    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    // Tells the destructor whether there is a session to end, besides answering connected().
    bool m_connected = false;
    QString m_error;
};

// Turns the engine column of a test row back into the enum. Any name other than SQLite's counts as
// PostgreSQL, so a misspelt name isn't noticed; the data functions avoid that by filling the
// column from FixtureDb::engineName.
DbEngine engineFromName(const QString& name)
{
    return name == FixtureDb::engineName(DbEngine::SQLite) ? DbEngine::SQLite : DbEngine::PostgreSQL;
}

// The data functions that run on both engines loop over this list. A further engine added here
// would also need a branch in engineFromName, which knows two.
const QList<DbEngine> kEngines{DbEngine::SQLite, DbEngine::PostgreSQL};

// Every table the program reads or writes.
const QStringList kRequiredTables{
    "wr", "wo", "wrtr", "wrcf", "wrtl", "wrtt", "wrpt", "hwr", "hwo", "hwrcf", "hwrpt", "hwrtl", "hwrtr",
    "hwrtt", "pmp", "pmps", "pms", "pmpstr", "pmpstt", "pmpspt", "pmpsum", "pmsd", "pmgp", "eq", "eqstd",
    "pt", "it", "cf", "em", "afm_users", "site", "bl", "fl", "rm", "dv", "dp", "ac", "probtype", "causetyp",
    "repairty", "vn", "project", "tr", "tl", "tt", "afm_flds", "afm_tbls", "afm_scmpref", "tvn_options",
    "tvn_status", "tvn_priority", "tvn_maintdept", "tvn_wrpt", "tvn_hwrpt", "tvn_pt", "tvn_locations",
    "tvn_ptcom", "tvn_links", "tvn_hlinks", "tvn_conflicts", "tvn_search", "tvn_workview", "tvn_views",
    "tvn_urgency"};

// History copy -> live table: the same columns in the same order.
const QList<std::pair<QString, QString>> kHistoryCopies{
    {"hwr", "wr"}, {"hwo", "wo"}, {"hwrcf", "wrcf"}, {"hwrpt", "wrpt"}, {"hwrtl", "wrtl"},
    {"hwrtr", "wrtr"}, {"hwrtt", "wrtt"}, {"tvn_hwrpt", "tvn_wrpt"}, {"tvn_hlinks", "tvn_links"}};

} // namespace

// Qt Test runs the private slots in the order they are declared, and each slot with a _data
// partner once per row of that partner's table. The cases share fixture databases through
// fixture(), so what one case writes is still there for the next one on the same engine and
// flavour.
class TestDbSchema : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // Keyed by engine and by whether the demo data is loaded, so four at most. They are filled on
    // demand and live until cleanupTestCase, which keeps the pointers given out by fixture() valid
    // through every test.
    std::map<std::pair<int, bool>, std::unique_ptr<FixtureDb>> m_fixtures;

    // One shared fixture per engine and flavour; the cases that write use tags of their own.
    FixtureDb* fixture(DbEngine engine, bool demo)
    {
        // operator[] puts an empty pointer in the map for a new key. The reference is needed so
        // that the fixture made below lands in the map and not in a local copy.
        auto& slot = m_fixtures[{int(engine), demo}];
        // Built on first use only. A fixture that failed to build is kept too, so later tests see
        // isValid() false at once and aren't held up by another attempt.
        if (!slot) {
            FixtureOptions o;
            o.demo = demo;
            slot = std::make_unique<FixtureDb>(engine, o);
        }
        return slot.get();
    }

    // Gives each engine a row with a single value, the engine name. It fits only a test whose
    // table has that one column; `what` merely ends the row's label, as in "demo".
    static void addEngineRows(const char* what)
    {
        for (DbEngine e : kEngines)
            QTest::addRow("%s/%s", qPrintable(FixtureDb::engineName(e)), what) << FixtureDb::engineName(e);
    }

    // Only answers the question; the calling test does the skipping itself. PostgreSQL is looked
    // for only when the row asks for it, so the SQLite rows run on a machine without a server.
    static bool skipUnavailable(DbEngine engine)
    {
        return engine == DbEngine::PostgreSQL && !FixtureDb::postgresAvailable();
    }

private slots:
    // The environment has to stand before the first fixture is made, as the fixtures' data sources
    // are written to its ODBC ini file.
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanupTestCase()
    {
        // Fixtures first: on its way out each removes its data source and database, and the ini
        // file it edits belongs to the environment reset on the next line.
        m_fixtures.clear();
        m_env.reset();
    }

    void tablesMatchTheDictionary_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("demo");
        for (DbEngine e : kEngines) {
            // Both flavours are built and compared, since loading the demo data must not leave the
            // tables or the dictionary different from those of an empty database.
            QTest::addRow("%s/empty", qPrintable(FixtureDb::engineName(e))) << FixtureDb::engineName(e) << false;
            QTest::addRow("%s/demo", qPrintable(FixtureDb::engineName(e))) << FixtureDb::engineName(e) << true;
        }
    }
    // Compares three things with each other: the list of tables the program needs, the
    // dictionary's two tables, and the columns the driver reports for the real tables. It then
    // checks the few fixed contents that a database has with or without demo data.
    void tablesMatchTheDictionary()
    {
        QFETCH(QString, engine);
        QFETCH(bool, demo);
        if (skipUnavailable(engineFromName(engine)))
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        FixtureDb* db = fixture(engineFromName(engine), demo);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        OdbcConnection c(db->odbcConnectString());
        QVERIFY2(c.connected(), qPrintable(c.error()));

        const auto tables = c.run("select table_name from afm_tbls");
        QVERIFY2(tables.ok, qPrintable(tables.error));
        QSet<QString> known;
        for (const QStringList& row : tables.rows)
            known << row.value(0);
        // Checked one way only: the dictionary may list more tables than these. Any extra one must
        // still exist, because the loop further down goes through all that the dictionary names.
        for (const QString& t : kRequiredTables)
            QVERIFY2(known.contains(t), qPrintable("no AFM_TBLS row for " + t));

        const auto fields = c.run("select table_name, field_name from afm_flds");
        QVERIFY2(fields.ok, qPrintable(fields.error));
        // Field names by table, in the order the dictionary returned them. That order means
        // nothing, so a sorted copy is compared below.
        std::map<QString, QStringList> dictionary;
        for (const QStringList& row : fields.rows)
            dictionary[row.value(0)] << row.value(1);

        // Every table exists with exactly the fields the dictionary lists for it
        // (a field missing from either side makes GetFieldInfo or a reader wrong).
        std::map<QString, QStringList> ordered;
        // The required tables are known to be in this set by now, and they include both sides of
        // each history pair. The lookups in `ordered` after the loop therefore find real column
        // lists and never compare two empty ones.
        for (const QString& t : known) {
            // The condition lets no row through, but the driver still describes the columns, which
            // is all that is wanted here. A table listed but not created fails as an error.
            const auto r = c.run("select * from " + t + " where 1 = 0");
            QVERIFY2(r.ok, qPrintable(t + ": " + r.error));
            // Kept in the table's own order before the copies are sorted, because the history
            // check depends on that order.
            ordered[t] = r.columns;
            QStringList cols = r.columns;
            QStringList dict = dictionary[t];
            // Sorted lists and not sets: a field entered twice in the dictionary makes the lists
            // differ, where a set would hide it.
            cols.sort();
            dict.sort();
            QVERIFY2(cols == dict, qPrintable(t + ": table " + cols.join(',') + " / dictionary " + dict.join(',')));
        }
        // INSERT INTO H SELECT DISTINCT T.* needs the same columns in the same order.
        for (const auto& [copy, live] : kHistoryCopies)
            QVERIFY2(ordered[copy] == ordered[live], qPrintable(copy + " differs from " + live));

        const auto pref = c.run("select afm_db_version_num, tvn_cur_db_ver from afm_scmpref");
        QVERIFY2(pref.ok, qPrintable(pref.error));
        // Comparing the whole list also proves that the table holds exactly one row. 123 is the
        // version a fixture gets when no other is asked for; schemaVersionOptions covers the rest.
        QCOMPARE(pref.rows, (QList<QStringList>{{"12", "123"}}));

        // The multi-line heading carries a real CR LF on each engine.
        QCOMPARE(c.value("select ml_heading from afm_flds where table_name = 'wr' and field_name = 'wr_id'"),
                 QString("Work Request\r\nCode"));

        const auto status = c.run("select status_id, tvn_level from tvn_status");
        QVERIFY2(status.ok, qPrintable(status.error));
        QSet<QString> codes;
        for (const QStringList& row : status.rows) {
            // The codes are gathered into a set for the comparison below, while each row is
            // checked for a level on the way.
            codes << row.value(0);
            QVERIFY2(!row.value(1).isNull(), qPrintable("no tvn_level for " + row.value(0)));
        }
        // Must match exactly: a status added to the database without being added here fails as
        // surely as a missing one.
        QCOMPARE(codes, (QSet<QString>{"R", "Rev", "A", "Rej", "AA", "I", "HA", "HP", "HL", "Com", "S", "Can", "Clo"}));
        QCOMPARE(c.value("select count(*) from tvn_priority"), QString("5"));
        // Together with the count of five, this catches both a sixth priority and a renumbering
        // that goes past 5.
        QCOMPARE(c.value("select max(priority_id) from tvn_priority"), QString("5"));
    }

    // The questions the program asks of the dictionary, and what the printed
    // views read from it.
    void dictionaryAnswers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("eq_id size") << "eq" << "eq_id" << "afm_size" << "12";
        QTest::newRow("rm_id size") << "rm" << "rm_id" << "afm_size" << "8";
        QTest::newRow("part_id size") << "pt" << "part_id" << "afm_size" << "16";
        QTest::newRow("option1 size") << "wr" << "option1" << "afm_size" << "30";
        QTest::newRow("option2 size") << "wr" << "option2" << "afm_size" << "30";
        QTest::newRow("option1 heading") << "wr" << "option1" << "sl_heading" << "Customer Ref.";
        QTest::newRow("option2 heading") << "wr" << "option2" << "sl_heading" << "Permit No.";
        QTest::newRow("assigned cf size") << "wr" << "tvn_assigned_cf" << "afm_size" << "75";
        // Code and label take turns, each followed by a semicolon, the last one too. The text has
        // to match to the character.
        QTest::newRow("other-cost types") << "tvn_wrpt" << "ni_type" << "enum_list"
                                          << "M;Materials;S;Services;R;Rental Equipment;C;Contractor;O;Other;";
        QTest::newRow("requestor edit group") << "wr" << "requestor" << "edit_group" << "WR_EDIT";
        QTest::newRow("description edit group") << "wr" << "description" << "edit_group" << "WR_EDIT";
        QTest::newRow("problem type edit group") << "wr" << "prob_type" << "edit_group" << "WR_EDIT";
        QTest::newRow("status no edit group") << "wr" << "status" << "edit_group" << "";
        // Asking for field_name simply gives the name back, so this and the next case test whether
        // a field is listed at all.
        QTest::newRow("use column is use1") << "eq" << "use1" << "field_name" << "use1";
        QTest::newRow("no use column") << "eq" << "use" << "field_name" << "<none>";
        // The time is the fourth part of the key, which is what lets one craftsperson be assigned
        // twice to a request on the same day, as programStatements tries out.
        QTest::newRow("key position") << "wrcf" << "time_assigned" << "primary_key" << "4";
        QTest::newRow("char type") << "wr" << "status" << "data_type" << "1";
        QTest::newRow("date type") << "wr" << "date_requested" << "data_type" << "9";
        QTest::newRow("time type") << "wr" << "time_requested" << "data_type" << "10";
        QTest::newRow("integer type") << "wr" << "wr_id" << "data_type" << "4";
        QTest::newRow("money type") << "wo" << "cost_total" << "data_type" << "2";
        QTest::newRow("money decimals") << "wo" << "cost_total" << "decimals" << "2";
        QTest::newRow("money format") << "wo" << "cost_total" << "num_format" << "1";
        QTest::newRow("numbers right-aligned") << "wr" << "act_labor_hours" << "string_format" << "25";
        QTest::newRow("memo") << "wr" << "description" << "string_format" << "40";
        QTest::newRow("single-line heading") << "wo" << "date_issued" << "sl_heading" << "Date Issued";
        // Listed in lower case, although the program's own statement spells it tvn_syncflagUpdate
        // (see the mixed-case case of programStatements).
        QTest::newRow("product field listed") << "wr" << "tvn_syncflagupdate" << "field_name" << "tvn_syncflagupdate";
        QTest::newRow("history listed") << "hwr" << "tvn_assigned_cf" << "afm_size" << "75";
        QTest::newRow("validating table") << "wr" << "eq_id" << "ref_table" << "eq";
        // Goes with the key inserts in programStatements, which leave wr_id out and count on the
        // database to number the row.
        QTest::newRow("generated key") << "wr" << "wr_id" << "dflt_val" << "AUTOINCREMENT";
    }
    // Looks up one dictionary column for one field and compares it as text. It runs on SQLite
    // alone.
    void dictionaryAnswers()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        FixtureDb* db = fixture(DbEngine::SQLite, false);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        // coalesce with '' on a numeric column passes on SQLite, but PostgreSQL would refuse '' as
        // a number, so this query can't simply be run on both. The three-argument arg() fills all
        // places in one pass, so a value with a % in it would not be expanded again.
        const QStringList rows = db->query(QString("select coalesce(%1, '') from afm_flds where table_name = '%2' "
                                                   "and field_name = '%3'").arg(column, table, field));
        // If a field were listed twice, the joined text would hold two lines and differ from the
        // expected one.
        QCOMPARE(rows.isEmpty() ? QString("<none>") : rows.join('\n'), expected);
    }

    // Statements as the program sends them (identifiers in its mixed case,
    // key-only inserts, quoted numerals, whole-row history copies), through
    // each engine's ODBC driver; each check must answer its expected value.
    void programStatements_data()
    {
        // The rows of one engine run against the same database and nothing is removed after a
        // case. Each therefore needs tags or request numbers that no other case counts, such as
        // 't-wr1', 901 or 902; a reused one would change another case's count.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("statements");
        // checks and expected go together by position: the first check must give the first
        // expected value, and so on.
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QStringList>("expected");
        for (DbEngine e : kEngines) {
            const QString en = FixtureDb::engineName(e);
            // Held in a variable because addRow takes a plain char pointer for its label; the
            // bytes have to live through all the rows below.
            const QByteArray n = en.toLatin1();
            // Only three columns are given. The database must number the row and start its cost
            // and hours at 0, while the procedure and work type stay NULL and don't become an
            // empty string or 0.
            QTest::addRow("%s/wr key insert", n.data()) << en
                << QStringList{"insert into WR (tvn_instance, status, tvn_syncflag) values ('t-wr1','R','I')"}
                << QStringList{"select count(*) from wr where tvn_instance = 't-wr1' and wr_id > 0 and pmp_id is null "
                               "and tvn_wr_type is null and cost_total = 0 and act_labor_hours = 0"}
                << QStringList{"1"};
            // The program sends numbers in quotes. PostgreSQL reads such a literal in the type of
            // its column and SQLite converts it by the column's affinity; the check compares with
            // bare numbers to show that real numbers were stored.
            QTest::addRow("%s/wr quoted numerals", n.data()) << en
                << QStringList{"insert into WR (tvn_instance, status, tvn_syncflag, wo_id) values ('t-wr2','AA','I','7')",
                               "update WR set priority = '3', curr_meter_val = '12.5', down_time = '0' "
                               "where tvn_instance = 't-wr2'"}
                << QStringList{"select count(*) from wr where tvn_instance = 't-wr2' and wo_id = 7 and priority = 3 "
                               "and curr_meter_val = 12.5"}
                << QStringList{"1"};
            // Unquoted names are folded to lower case by PostgreSQL and matched without regard to
            // case by SQLite. A column created under a quoted mixed-case name would break this on
            // PostgreSQL.
            QTest::addRow("%s/mixed-case names", n.data()) << en
                << QStringList{"insert into WR (tvn_instance, status, tvn_syncflag) values ('t-wr3','R','I')",
                               "update WR set tvn_syncflagUpdate = 'U', Tvn_Notes = 'n' where TVN_INSTANCE = 't-wr3'"}
                << QStringList{"select tvn_syncflagupdate from wr where tvn_instance = 't-wr3'"}
                << QStringList{"U"};
            QTest::addRow("%s/wo key insert", n.data()) << en
                << QStringList{"insert into WO (tvn_instance) values ('t-wo1')"}
                << QStringList{"select count(*) from wo where tvn_instance = 't-wo1' and wo_id > 0 and cost_total = 0"}
                << QStringList{"1"};
            // A NULL quantity would stay NULL under "x = x + q" and the stock would be lost.
            QTest::addRow("%s/stock moves on a key-only part", n.data()) << en
                << QStringList{"insert into PT (part_id) values ('T-P1')",
                               "UPDATE PT set Qty_On_Hand = Qty_On_Hand + 5, Qty_On_Reserve = Qty_On_Reserve + 2 "
                               "where PART_ID = 'T-P1'",
                               "update PT set qty_on_hand = qty_on_hand - 2 where part_id = 'T-P1'",
                               "insert into TVN_PT (part_id, loc_id) values ('T-P1', 'L1')",
                               "update TVN_PT set qty_on_hand = qty_on_hand + 4, qty_on_reserve = qty_on_reserve + 1 "
                               "where part_id = 'T-P1' and loc_id = 'L1'"}
                << QStringList{"select count(*) from pt where part_id = 'T-P1' and qty_on_hand = 3 and qty_on_reserve = 2 "
                               "and qty_min_hand = 0 and qty_physical_count = 0 and cost_unit_avg = 0 and cost_unit_last = 0",
                               "select count(*) from tvn_pt where part_id = 'T-P1' and qty_on_hand = 4 and qty_on_reserve = 1"}
                << QStringList{"1", "1"};
            // An equipment row may consist of its id alone, and an empty maintenance department
            // must be accepted as well. The two employee flags have to start at 0, because a test
            // for 0 doesn't find a NULL.
            QTest::addRow("%s/equipment and employee lookups", n.data()) << en
                << QStringList{"insert into EQ (eq_id) values ('T-EQ1')",
                               "insert into EQ (eq_id, tvn_eq_pm, tvn_eq_maintdept, use1) values ('T-EQ2', 1, '', 'Heating')",
                               "insert into EM (em_id) values ('T-EM1')"}
                << QStringList{"select count(*) from eq where eq_id in ('T-EQ1', 'T-EQ2')",
                               "select count(*) from em where em_id = 'T-EM1' and fm_contact = 0 and add_email_diag = 0"}
                << QStringList{"2", "1"};
            // Trade and tool type rows arrive without a date or time, so these columns can't be
            // required there, unlike the tool and part rows, which bring both. Hours, costs and
            // the debited mark start at 0.
            QTest::addRow("%s/resource key inserts", n.data()) << en
                << QStringList{"insert into WRTR (wr_id, tr_id) values (901, 'ELEC')",
                               "insert into WRTT (wr_id, tool_type) values (901, 'LIFT')",
                               "insert into WRTL (wr_id, tool_id, date_assigned, time_assigned) "
                               "values (901, 'LIFT-01', '2024-03-01', '08:30:00')",
                               "insert into WRPT (wr_id, part_id, date_assigned, time_assigned) "
                               "values (901, 'T-P1', '2024-03-01', '08:30:00')"}
                << QStringList{"select count(*) from wrtr where wr_id = 901 and hours_total = 0 and cost_total = 0",
                               "select count(*) from wrtt where wr_id = 901 and date_assigned is null",
                               "select count(*) from wrtl where wr_id = 901 and hours_straight = 0",
                               "select count(*) from wrpt where wr_id = 901 and debited = 0 and qty_running_reserved = 0"}
                << QStringList{"1", "1", "1", "1"};
            // A key on (wr_id, cf_id) would refuse the second assignment.
            QTest::addRow("%s/labour rows keyed by date and time", n.data()) << en
                << QStringList{"insert into WRCF (wr_id, cf_id, date_assigned, time_assigned) "
                               "values (902, 'JBAKER', '2024-03-01', '08:30:00')",
                               "insert into WRCF (wr_id, cf_id, date_assigned, time_assigned, tvn_syncflag) "
                               "values (902, 'JBAKER', '2024-03-01', '09:15:00', 'I')",
                               "update WRCF set hours_straight = 2 where wr_id = 902 and cf_id = 'JBAKER' "
                               "and date_Assigned = '2024-03-01' and time_assigned = '09:15:00'"}
                << QStringList{"select count(*) from wrcf where wr_id = 902",
                               "select count(*) from wrcf where wr_id = 902 and hours_straight = 2"}
                << QStringList{"2", "1"};
            // None of these inserts gives the generated key. The row is looked up by its text
            // instead, and the check wants a number above 0 there. The third check expects 2
            // because both workviews count.
            QTest::addRow("%s/rows found again by their tag", n.data()) << en
                << QStringList{"insert into TVN_WRPT (wr_id, comments, tvn_type) values (903, 't-wrpt1', 'M')",
                               "insert into TVN_LINKS (wr_id, description) values (903, 't-link1')",
                               "insert into TVN_WORKVIEW (wv_type, description) values ('GP', 't-wv1')",
                               "insert into TVN_WORKVIEW (wv_type, name, description) values ('WV', 'New Workview', 't-wv2')",
                               "insert into PMS (comments, pmp_id, eq_id) values ('t-pms1', 'AHU-QTR', 'T-EQ1')"}
                << QStringList{"select count(*) from tvn_wrpt where comments = 't-wrpt1' and wrpt_id > 0 and debited = 0",
                               "select count(*) from tvn_links where description = 't-link1' and link_id > 0 and to_attach = 0",
                               "select count(*) from tvn_workview where description in ('t-wv1', 't-wv2') and wv_id > 0 "
                               "and sort_order = 0",
                               "select count(*) from pms where comments = 't-pms1' and pms_id > 0"}
                << QStringList{"1", "1", "2", "1"};
            // Some of these look like duplicates and must still go in: the same search word twice,
            // and two options whose names differ only in case. A unique key on the word, or one
            // that ignores case on the option, would refuse the second insert, so both checks
            // expect 2.
            QTest::addRow("%s/server tables and options", n.data()) << en
                << QStringList{"insert into TVN_CONFLICTS (syncrecno, syncdecision) values (904, 'AFM')",
                               "insert into TVN_SEARCH (word_id, links, word_count) values ('t-abcdefghijklmnopqrstuvw', '1,2', 0)",
                               "insert into TVN_SEARCH (word_id, links, word_count) values ('t-abcdefghijklmnopqrstuvw', '3', 0)",
                               "insert into TVN_OPTIONS (option_id, option_value) values ('T_THRESH_MIN', '50')",
                               "insert into TVN_OPTIONS (option_id, option_value) values ('T_THRESH_min', '')",
                               "insert into IT (ac_id, cost_total, cost_when_used, part_id, performed_by, trans_date, "
                               "trans_quantity, trans_time, trans_type) values ('', 12.4, 6.2, 'T-P1', 'JBAKER', "
                               "'2024-03-01', -2, '08:30:00', 'Disburse')"}
                << QStringList{"select count(*) from tvn_conflicts where syncrecno = 904 and wr_id is null",
                               "select count(*) from tvn_search where word_id = 't-abcdefghijklmnopqrstuvw'",
                               "select count(*) from tvn_options where option_id in ('T_THRESH_MIN', 'T_THRESH_min')",
                               "select count(*) from it where part_id = 'T-P1' and trans_id > 0"}
                << QStringList{"1", "2", "2", "1"};
            // Copies with SELECT DISTINCT T.* fill columns by position, so this depends on the
            // matching order that tablesMatchTheDictionary checks. The request row gets a
            // generated id, while 905 ties the lines together. One row in each of the seven line
            // tables makes the sum 7.
            QTest::addRow("%s/close-out copies whole rows", n.data()) << en
                << QStringList{"insert into WR (tvn_instance, status, tvn_syncflag, wo_id) values ('t-clo1','Com','I','905')",
                               "insert into WO (tvn_instance) values ('t-clo1')",
                               "insert into WRCF (wr_id, cf_id, date_assigned, time_assigned) values (905, 'C1', '2024-03-01', '08:30:00')",
                               "insert into WRTR (wr_id, tr_id) values (905, 'HVAC')",
                               "insert into WRTL (wr_id, tool_id, date_assigned, time_assigned) values (905, 'T1', '2024-03-01', '08:30:00')",
                               "insert into WRTT (wr_id, tool_type) values (905, 'LIFT')",
                               "insert into WRPT (wr_id, part_id, date_assigned, time_assigned) values (905, 'P1', '2024-03-01', '08:30:00')",
                               "insert into TVN_WRPT (wr_id, comments, tvn_type) values (905, 't-clo2', 'NI')",
                               "insert into TVN_LINKS (wr_id, description) values (905, 't-clo3')",
                               "INSERT INTO HWR SELECT DISTINCT WR.* FROM WR WHERE tvn_instance = 't-clo1'",
                               "INSERT INTO HWO SELECT DISTINCT WO.* FROM WO WHERE tvn_instance = 't-clo1'",
                               "INSERT INTO HWRCF SELECT DISTINCT WRCF.* FROM WRCF WHERE wr_id = 905",
                               "INSERT INTO HWRTR SELECT DISTINCT WRTR.* FROM WRTR WHERE wr_id = 905",
                               "INSERT INTO HWRTL SELECT DISTINCT WRTL.* FROM WRTL WHERE wr_id = 905",
                               "INSERT INTO HWRTT SELECT DISTINCT WRTT.* FROM WRTT WHERE wr_id = 905",
                               "INSERT INTO HWRPT SELECT DISTINCT WRPT.* FROM WRPT WHERE wr_id = 905",
                               "INSERT INTO TVN_HWRPT SELECT DISTINCT TVN_WRPT.* FROM TVN_WRPT WHERE wr_id = 905",
                               "INSERT INTO TVN_HLINKS SELECT DISTINCT TVN_LINKS.* FROM TVN_LINKS WHERE wr_id = 905",
                               "update HWO set date_closed = '2024-03-02', time_closed = '17:00:00' where tvn_instance = 't-clo1'"}
                << QStringList{"select count(*) from hwr where tvn_instance = 't-clo1' and status = 'Com'",
                               "select count(*) from hwo where tvn_instance = 't-clo1' and date_closed = '2024-03-02'",
                               "select (select count(*) from hwrcf where wr_id = 905) + (select count(*) from hwrtr where wr_id = 905)"
                               " + (select count(*) from hwrtl where wr_id = 905) + (select count(*) from hwrtt where wr_id = 905)"
                               " + (select count(*) from hwrpt where wr_id = 905) + (select count(*) from tvn_hwrpt where wr_id = 905)"
                               " + (select count(*) from tvn_hlinks where wr_id = 905)"}
                << QStringList{"1", "1", "7"};
            // Closed ids live on in HWR; handing one out again would mix two requests.
            QTest::addRow("%s/closed id not reused", n.data()) << en
                << QStringList{"insert into WR (tvn_instance, status, tvn_syncflag) values ('t-gen1','R','I')",
                               "INSERT INTO HWR SELECT DISTINCT WR.* FROM WR WHERE tvn_instance = 't-gen1'",
                               "delete from WR where tvn_instance = 't-gen1'",
                               "insert into WR (tvn_instance, status, tvn_syncflag) values ('t-gen2','R','I')"}
                << QStringList{"select count(*) from wr where tvn_instance = 't-gen2' and "
                               "wr_id > (select max(wr_id) from hwr where tvn_instance = 't-gen1')"}
                << QStringList{"1"};
        }
    }
    // Runs a row's statements in order, then its checks. It uses the database without demo data,
    // so the counts see only what these cases wrote.
    void programStatements()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, statements);
        QFETCH(QStringList, checks);
        QFETCH(QStringList, expected);
        if (skipUnavailable(engineFromName(engine)))
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        FixtureDb* db = fixture(engineFromName(engine), false);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        OdbcConnection c(db->odbcConnectString());
        QVERIFY2(c.connected(), qPrintable(c.error()));
        // Order matters, as later statements build on earlier ones. ODBC commits each statement by
        // itself unless told otherwise, so each sees the work of those before it.
        for (const QString& sql : statements) {
            const auto r = c.run(sql);
            QVERIFY2(r.ok, qPrintable(sql + "\n" + r.error));
        }
        // A check that fails to run gives a null value and so differs from its expected number,
        // but the engine's message isn't shown; use run to see it.
        for (int i = 0; i < checks.size(); ++i)
            QCOMPARE(c.value(checks[i]), expected[i]);
    }

    // The demo data holds together: nothing points at a code that is not
    // there, and every table a window lists has something in it.
    void demoData_data()
    {
        QTest::addColumn<QString>("engine");
        addEngineRows("demo");
    }
    // Reads the demo database only, in three steps: enough rows in each listed table, no reference
    // without its target, and the assigned names of each request against its labour rows.
    void demoData()
    {
        QFETCH(QString, engine);
        if (skipUnavailable(engineFromName(engine)))
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        FixtureDb* db = fixture(engineFromName(engine), true);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        OdbcConnection c(db->odbcConnectString());
        QVERIFY2(c.connected(), qPrintable(c.error()));

        // Lower limits and not exact counts, so the demo data can grow without a change here.
        const QList<std::pair<QString, int>> atLeast{
            {"select count(*) from wr", 30}, {"select count(*) from wo", 10},
            {"select count(distinct status) from wr", 12}, {"select count(*) from hwr", 2},
            {"select count(*) from hwo", 1}, {"select count(*) from wrcf", 10}, {"select count(*) from wrtr", 10},
            {"select count(*) from wrpt", 10}, {"select count(*) from tvn_wrpt where tvn_type = 'NI'", 3},
            {"select count(*) from site", 1}, {"select count(*) from bl", 3}, {"select count(*) from fl", 5},
            {"select count(*) from rm", 10}, {"select count(*) from eq", 10}, {"select count(*) from eqstd", 5},
            {"select count(*) from em", 8}, {"select count(*) from cf", 5}, {"select count(*) from tr", 4},
            {"select count(*) from pt", 10}, {"select count(*) from tvn_pt", 10},
            {"select count(*) from tvn_locations", 2}, {"select count(*) from pms", 5},
            {"select count(*) from tvn_options", 10}, {"select count(*) from tvn_maintdept", 2}};
        // A statement that fails gives a null text, which toInt turns into 0. As each limit is at
        // least 1, the failure shows as too few rows.
        for (const auto& [sql, least] : atLeast)
            QVERIFY2(c.value(sql).toInt() >= least, qPrintable(sql + " gave " + c.value(sql)));

        // Each statement counts offending rows and has to give 0. A NULL on the left of NOT IN is
        // not counted, so a code left out passes and a wrong one doesn't. A few entries are plain
        // rules and not references: no work type set, open request ids above the closed ones, no
        // negative stock.
        const QStringList orphans{
            "select count(*) from wr where status not in (select status_id from tvn_status)",
            "select count(*) from wr where wo_id is not null and wo_id not in (select wo_id from wo)",
            "select count(*) from wr where priority not in (select priority_id from tvn_priority)",
            "select count(*) from wr where tvn_wr_type is not null",
            "select count(*) from wr where eq_id is not null and eq_id not in (select eq_id from eq)",
            "select count(*) from wr where requestor not in (select em_id from em)",
            "select count(*) from wr where rm_id is not null and not exists (select 1 from rm where rm.bl_id = wr.bl_id "
            "and rm.fl_id = wr.fl_id and rm.rm_id = wr.rm_id)",
            "select count(*) from wr where tvn_eq_maintdept not in (select tvn_eq_maintdept from tvn_maintdept)",
            "select count(*) from wrcf where cf_id not in (select cf_id from cf) or wr_id not in (select wr_id from wr)",
            "select count(*) from wrtr where tr_id not in (select tr_id from tr) or wr_id not in (select wr_id from wr)",
            "select count(*) from wrtl where tool_id not in (select tool_id from tl)",
            "select count(*) from wrtt where tool_type not in (select tool_type from tt)",
            "select count(*) from wrpt where part_id not in (select part_id from pt) or wr_id not in (select wr_id from wr)",
            "select count(*) from tvn_pt where part_id not in (select part_id from pt) "
            "or loc_id not in (select loc_id from tvn_locations)",
            "select count(*) from eq where eq_std not in (select eq_std from eqstd)",
            "select count(*) from pms where pmp_id not in (select pmp_id from pmp)",
            "select count(*) from cf where tr_id not in (select tr_id from tr)",
            "select count(*) from afm_users where cf_id is not null and cf_id not in (select cf_id from cf)",
            "select count(*) from afm_users where em_id not in (select em_id from em)",
            "select count(*) from hwr where wo_id not in (select wo_id from hwo)",
            "select count(*) from wr where wr_id <= (select max(wr_id) from hwr)",
            "select count(*) from pt where qty_on_hand < 0"};
        // Compared as text on purpose: a failed statement gives a null QString, which is not "0",
        // whereas toInt would turn it into a passing 0.
        for (const QString& sql : orphans)
            QVERIFY2(c.value(sql) == "0", qPrintable(sql + " gave " + c.value(sql)));

        // The assigned-craftsperson text of each request names its labour rows.
        const auto assigned = c.run("select wr_id, tvn_assigned_cf from wr");
        QVERIFY2(assigned.ok, qPrintable(assigned.error));
        const auto labour = c.run("select wr_id, cf_id from wrcf");
        // Craftspeople by request. A set, because one person may have several labour rows on a
        // request at different times but is named in its text once.
        std::map<QString, QSet<QString>> byRequest;
        for (const QStringList& row : labour.rows)
            byRequest[row.value(0)] << row.value(1);
        for (const QStringList& row : assigned.rows) {
            // Splitting an empty text would give a list with one empty name, which matches no
            // labour rows, so a request with nobody assigned gets an empty list instead.
            const QStringList names = row.value(1).isEmpty() ? QStringList() : row.value(1).split(", ");
            // Order doesn't matter: "A, B" agrees with labour rows for B and A. For a request
            // without labour rows, operator[] supplies an empty set, so a name left in its text is
            // caught too.
            QCOMPARE(QSet<QString>(names.begin(), names.end()), byRequest[row.value(0)]);
        }

        // Dates and times come back through the driver as written.
        const auto slot = c.run("select date_assigned, time_assigned from wrcf where wr_id = 5 and cf_id = 'JBAKER'");
        // Needs exactly one row, as the next lines index into it directly.
        QVERIFY2(slot.ok && slot.rows.size() == 1, qPrintable(slot.error));
        // Checks the form and not the day: a driver that delivered a date with a time behind it,
        // or in a local format, would fail.
        QVERIFY(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(slot.rows[0][0]).hasMatch());
        // The seconds must be there and no fraction may follow, since this is the form in which
        // the program's statements write a time.
        QCOMPARE(slot.rows[0][1], QString("07:30:00"));
    }

    // New rows get ids above every seeded one, the history tables included
    // (on PostgreSQL this needs the sequences moved after seeding).
    void generatedKeysFollowTheDemoData_data()
    {
        QTest::addColumn<QString>("engine");
        addEngineRows("demo");
    }
    // For each table with a generated key it notes the highest id, inserts a row without one and
    // expects a higher id. An insert that runs into a seeded id fails straight away as a key
    // error.
    void generatedKeysFollowTheDemoData()
    {
        QFETCH(QString, engine);
        if (skipUnavailable(engineFromName(engine)))
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        FixtureDb* db = fixture(engineFromName(engine), true);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        OdbcConnection c(db->odbcConnectString());
        QVERIFY2(c.connected(), qPrintable(c.error()));
        struct Key {
            const char* table;
            const char* key;
            const char* insert;
            // Gives the highest id in use before the insert, history included where the table has
            // one.
            const char* highest;
        };
        // Requests and work orders take the maximum over the live and the history table, because a
        // closed row's number is taken as well. With 40 live and 45 in history, a new id of 41
        // must fail.
        const Key keys[] = {
            {"wr", "wr_id", "insert into WR (tvn_instance, status, tvn_syncflag) values ('t-key','R','I')",
             "select max(x) from (select max(wr_id) x from wr union all select max(wr_id) from hwr) m"},
            {"wo", "wo_id", "insert into WO (tvn_instance) values ('t-key')",
             "select max(x) from (select max(wo_id) x from wo union all select max(wo_id) from hwo) m"},
            {"tvn_wrpt", "wrpt_id", "insert into TVN_WRPT (wr_id, comments, tvn_type) values (5, 't-key', 'NI')",
             "select max(wrpt_id) from tvn_wrpt"},
            {"pms", "pms_id", "insert into PMS (comments, pmp_id, eq_id) values ('t-key', 'AHU-QTR', 'AHU-ADM-01')",
             "select max(pms_id) from pms"},
            {"it", "trans_id", "insert into IT (ac_id, part_id, trans_type) values ('', 'BELT-A42', 'Rectify')",
             "select max(trans_id) from it"},
        };
        for (const Key& k : keys) {
            const int before = c.value(k.highest).toInt();
            // Guards the comparison below: with no seeded rows, or a query that failed, `before`
            // would be 0 and any id would pass.
            QVERIFY2(before > 0, k.table);
            const auto r = c.run(k.insert);
            QVERIFY2(r.ok, qPrintable(QString(k.table) + ": " + r.error));
            // Read from the live table alone. Had the new row received a low number, the maximum
            // would not have moved and the test below would fail: 40 before and 40 after.
            const int after = c.value(QString("select max(%1) from %2").arg(k.key, k.table)).toInt();
            QVERIFY2(after > before, qPrintable(QString("%1: %2 after %3").arg(k.table).arg(after).arg(before)));
            // The demo fixture is shared, so the new row is taken out again. Its id is the maximum
            // just read.
            c.run(QString("delete from %1 where %2 = %3").arg(k.table, k.key).arg(after));
        }
    }

    // The demo accounts file names accounts that log in by the login's rule
    // (user name as typed, passwords compared upper-cased).
    void demoAccounts()
    {
        FixtureDb* db = fixture(DbEngine::SQLite, true);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        // One "<mode>=<user name>,<password>" a line, "#" for comments.
        QFile file(TAVRIN_SOURCE_DIR "/demo/data/demo-accounts.txt");
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // QMap keeps its keys sorted, so the comparison of modes below doesn't depend on the order
        // of lines in the file. A mode given twice keeps its last line.
        QMap<QString, std::pair<QString, QString>> accounts;
        for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QString mode = line.section('=', 0, 0).trimmed();
            // Takes everything after the first "=", and the next line does the same with the first
            // comma, so a password may contain both. "X=U,a=b,c" gives mode X, user U and password
            // "a=b,c".
            const QString rest = line.section('=', 1);
            accounts[mode] = {rest.section(',', 0, 0).trimmed(), rest.section(',', 1).trimmed()};
        }
        // Both modes must be there and no third one.
        QCOMPARE(accounts.keys(), (QStringList{"Fenrow", "Ludrane"}));
        for (const QString& mode : {QString("Ludrane"), QString("Fenrow")}) {
            const auto [user, password] = accounts.value(mode);
            QVERIFY2(!user.isEmpty() && !password.isEmpty(), qPrintable(mode));
            // The name is matched as typed, so the file has to carry it in the same upper case as
            // the query below looks for.
            QCOMPARE(user, user.toUpper());
            const QStringList rows = db->query(QString("select user_pwd, coalesce(cf_id, ''), group_1 from afm_users "
                                                       "where user_name = '%1'").arg(user));
            // Must be one row: none means the account isn't in the data, and the lines below index
            // into the first row.
            QCOMPARE(rows.size(), 1);
            // The fixture's query returns a row as one text with "|" between the columns, so none
            // of the three values may contain that sign.
            const QStringList cols = rows[0].split('|');
            // Both sides are upper-cased, as the login does, so a difference in case alone between
            // file and database is accepted.
            QCOMPARE(cols[0].toUpper(), password.toUpper());
            if (mode == "Ludrane") {
                QVERIFY2(cols[1].trimmed().isEmpty(), "the planner must get the full mode");
                // Compares with the group that the dictionary sets on the requestor field, so
                // renaming the group in one place only is caught.
                QCOMPARE(cols[2], db->value("select edit_group from afm_flds where table_name = 'wr' "
                                            "and field_name = 'requestor'"));
            } else {
                QVERIFY2(!cols[1].isEmpty(), "the craftsperson account needs its cf_id");
                // An account with a craftsperson code but no labour rows would log in to an empty
                // list, so at least one row is asked for.
                QVERIFY2(db->value(QString("select count(*) from wrcf where cf_id = '%1'").arg(cols[1])).toInt() > 0,
                         "the craftsperson has no requests to list");
            }
        }
    }

    void schemaVersionOptions_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("version"); // "<null>": --no-db-version
        QTest::addColumn<QString>("expected");
        for (DbEngine e : kEngines) {
            const QString en = FixtureDb::engineName(e);
            const QByteArray n = en.toLatin1();
            QTest::addRow("%s/122", n.data()) << en << "122" << "122";
            // The quote inside the text shows whether the builder escapes the value when it writes
            // it into a statement.
            QTest::addRow("%s/text", n.data()) << en << "v1'23" << "v1'23";
            QTest::addRow("%s/none", n.data()) << en << "<null>" << "<null>";
        }
    }
    // Each row builds a database of its own, since the version is fixed when the fixture is made
    // and the shared ones carry the default. It is dropped when the function ends.
    void schemaVersionOptions()
    {
        QFETCH(QString, engine);
        QFETCH(QString, version);
        QFETCH(QString, expected);
        if (skipUnavailable(engineFromName(engine)))
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        FixtureOptions o;
        o.noDbVersion = version == "<null>";
        o.dbVersion = version;
        FixtureDb db(engineFromName(engine), o);
        QVERIFY2(db.isValid(), qPrintable(db.errorText()));
        // coalesce makes a NULL version visible as "<null>", the same word the test row uses to
        // ask for none.
        QCOMPARE(db.value("select coalesce(tvn_cur_db_ver, '<null>') from afm_scmpref"), expected);
        // Whatever the version option, the table must end up with a single row; a builder that
        // added a second one would be caught here.
        QCOMPARE(db.value("select count(*) from afm_scmpref"), QString("1"));
    }

    // Joined selects read these by bare name from the master table; a column
    // of the same name here would shadow it.
    void keptOutColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        for (const char* t : {"wrtr", "wrtt", "wrpt", "tvn_wrpt", "tvn_pt", "pmps"})
            QTest::addRow("%s.description", t) << t << "description";
        QTest::newRow("wrcf.name") << "wrcf" << "name";
        QTest::newRow("wrtl.tool_type") << "wrtl" << "tool_type";
        for (const char* c : {"site_id", "bl_id", "fl_id", "rm_id"})
            QTest::addRow("tvn_pt.%s", c) << "tvn_pt" << c;
        QTest::newRow("wo.cost_est_total") << "wo" << "cost_est_total";
        QTest::newRow("pt.bin_no") << "pt" << "bin_no";
        QTest::newRow("tvn_wrpt.project_id") << "tvn_wrpt" << "project_id";
        QTest::newRow("eq.use") << "eq" << "use";
    }
    // Passes when selecting the column fails. It runs on SQLite only; tablesMatchTheDictionary
    // holds both engines to their dictionaries.
    void keptOutColumns()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        FixtureDb* db = fixture(DbEngine::SQLite, false);
        QVERIFY2(db->isValid(), qPrintable(db->errorText()));
        // Shows that the table itself can be read. Without this, a misspelt or missing table would
        // make the next line pass for the wrong reason.
        QVERIFY2(db->exec("select * from " + table + " where 1 = 0"), qPrintable(table));
        // The column name has to stay unquoted: SQLite may take an unknown name in double quotes
        // for a plain string, and the select would then succeed.
        QVERIFY2(!db->exec("select " + column + " from " + table + " where 1 = 0"), qPrintable(table + "." + column));
    }

    // The fixture's data source reaches the database, and the fixture leaves
    // nothing behind: no data source, no database.
    void fixtureCleansUp_data()
    {
        QTest::addColumn<QString>("engine");
        addEngineRows("fixture");
    }
    // Builds a fixture in an inner block, uses its data sources, and looks for remains once the
    // block has ended and the destructor has run.
    void fixtureCleansUp()
    {
        QFETCH(QString, engine);
        const DbEngine e = engineFromName(engine);
        if (skipUnavailable(e))
            TAVRIN_SKIP_WITHOUT_POSTGRES();
        // The driver manager keeps what it read of a data source for the rest
        // of the run, so each engine gets names of its own.
        const QString dsn = "Afm12_FX_" + FixtureDb::engineName(e);
        // Declared outside the block because they are needed after the fixture is gone, when it
        // can no longer be asked.
        QString file, name;
        {
            FixtureOptions o;
            o.dsn = dsn;
            FixtureDb db(e, o);
            QVERIFY2(db.isValid(), qPrintable(db.errorText()));
            QCOMPARE(db.connectString(), QString("ODBC;%1").arg(dsn));
            // Adds a second data source for the same database. The fixture has to remove this one
            // too, not just the one it was created with.
            QVERIFY(db.writeDsn(dsn + "2"));
            for (const QString& source : {dsn, dsn + "2"}) {
                // Connects by data source name, which goes through the ini file. The connection
                // closes at the end of each pass, before the fixture is destroyed; PostgreSQL
                // refuses to drop a database that still has a session on it.
                OdbcConnection c(QString("DSN=%1;UID=%2;PWD=").arg(source, db.user()));
                QVERIFY2(c.connected(), qPrintable(source + ": " + c.error()));
                // The default version read through the source shows that it leads to a built
                // database and not merely to something that accepts a connection.
                QCOMPARE(c.value("select tvn_cur_db_ver from afm_scmpref"), QString("123"));
            }
            file = db.databaseFile();
            name = db.databaseName();
        }
        QFile ini(m_env->odbcIni());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        // Searches for the heading with its brackets. "[name]" is not contained in "[name2]", so
        // each source needs its own test, and one being left can't be mistaken for the other.
        QVERIFY2(!text.contains(("[" + dsn + "]").toUtf8()) && !text.contains(("[" + dsn + "2]").toUtf8()),
                 text.constData());
        if (e == DbEngine::SQLite) {
            QVERIFY(!QFile::exists(file));
        } else {
            // The database in question is gone, so the server is asked through another one, the
            // shared empty fixture.
            FixtureDb* other = fixture(DbEngine::PostgreSQL, false);
            QVERIFY2(other->isValid(), qPrintable(other->errorText()));
            // pg_database lists the databases of the whole server, so a leftover would be seen
            // from any of them.
            QCOMPARE(other->value("select count(*) from pg_database where datname = '" + name + "'"), QString("0"));
        }
    }
};

// The test class is declared in this .cpp, so the moc output has to be included after it; without
// that include the class's meta-object code is missing at link time.
QTEST_MAIN(TestDbSchema)
#include "tst_db_schema.moc"

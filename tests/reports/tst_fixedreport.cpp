// Fixed-format reports without a database: the condition merged into a
// report's SQL, the log-on of every table and subreport, and the report
// files the engine reads or refuses.

#include "core/Dialect.h"
#include "core/modTavrin.h"
#include "reports/FixedReportEngine.h"
#include "reports/modTVNReports.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

namespace {

// A report that records the log-on calls it gets.
class RecordingReport : public FixedReport {
public:
    // Entries stay in call order, and each report keeps its own list, so a subreport's log-on
    // never shows up in its parent's calls.
    QStringList calls;
    int tables = 1;
    // Owned here; OpenSubreport hands out references into it, so an entry must outlive the use of
    // what was opened.
    std::vector<std::unique_ptr<RecordingReport>> subs;
    QString sql;

    int TableCount() const override { return tables; }
    void SetLogOnInfo(int t, const QString& server, const QString& database, const QString& user,
                      const QString& password) override
    {
        // The first arg fills %1; the second fills the four texts in one pass, so a percent sign
        // in a password is not expanded again. An empty database leaves nothing between two bars,
        // as in "table 1 HQ||afm|secret".
        calls << QStringLiteral("table %1 %2|%3|%4|%5").arg(t).arg(server, database, user, password);
    }
    void LogOnServer(const QString& driver, const QString& server, const QString& database, const QString& user,
                     const QString& password) override
    {
        // Logged under another word than the table calls, so an unexpected server log-on would
        // break the exact list compared in logOnReachesTheSubreports.
        calls << QStringLiteral("server %1|%2|%3|%4|%5").arg(driver, server, database, user, password);
    }
    void Verify() override { calls << QStringLiteral("verify"); }
    // Section 1 holds a plain object and the subreports; section 2 nothing.
    int SectionCount() const override { return 2; }
    // Sections and objects count from 1. With two subreports, section 1 has three objects: the
    // plain one, then the subreports as 2 and 3.
    int ReportObjectCount(int section) const override { return section == 1 ? int(subs.size()) + 1 : 0; }
    int ReportObjectKind(int, int object) const override { return object == 1 ? 1 : kSubreportObject; }
    // Shifted by one because object 1 is the plain one: object 2 is "sub1". Asking for object 1
    // gives "sub0", which OpenSubreport cannot resolve.
    QString SubreportName(int, int object) const override { return QStringLiteral("sub%1").arg(object - 1); }
    FixedReport& OpenSubreport(const QString& name) override
    {
        // Logged in the parent before the lookup, so even an attempt to open an unknown name
        // leaves a trace.
        calls << QStringLiteral("open ") + name;
        // Drops the "sub" prefix and turns the number into an index: "sub2" is subs[1]. For "sub0"
        // or a name without a number, at() throws instead of reading outside the vector.
        return *subs.at(size_t(name.mid(3).toInt() - 1));
    }
    QString SQLQueryString() const override { return sql; }
    void SetSQLQueryString(const QString& s) override { sql = s; }
    void PrintOut() override {}
    void Render(PrintSurface&) override {}
};

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without it.
class TestFixedReport : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void initTestCase() { env = std::make_unique<testsupport::TestEnvironment>(); }
    // Runs after every test function and after every data row. The engine and the print globals
    // are shared by the whole process, so without this a row of merge would leak its settings into
    // the next test.
    void cleanup()
    {
        SetDbEngine(QStringLiteral("SYB_A"));
        gsPrintType.clear();
        gsPrintKey.clear();
    }

    // A row names its document either through printType and printKey or through keyList, never
    // both. The expected texts are compared exactly, spaces included.
    void merge_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("printType");
        QTest::addColumn<QString>("printKey");
        QTest::addColumn<QString>("keyList");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("merged");
        const QString base = "SELECT wr.wr_id FROM wr";
        // The space before ORDER BY stays and the condition brings its own, hence two before
        // WHERE. Likewise the rewritten keyword ends in a space and meets the one already there.
        QTest::newRow("before the order, keyword in lower case")
            << "SYB_A" << "WR" << "12" << "" << base + " ORDER BY wr.wr_id"
            << base + "  WHERE wr.wr_id = 12 order by  wr.wr_id";
        QTest::newRow("a condition already: AND")
            << "SYB_A" << "WR" << "12" << "" << base + " where wr.status = 'A' order by wr.wr_id"
            << base + " where wr.status = 'A'  AND wr.wr_id = 12 order by  wr.wr_id";
        // Type WO filters on wr.wo_id, where WR filters on wr.wr_id. Only the GROUP BY keyword is
        // rewritten; the ORDER BY after it keeps its case.
        QTest::newRow("group and order: before the group only")
            << "SYB_A" << "WO" << "7" << "" << base + " GROUP BY wr.wr_id ORDER BY wr.wr_id"
            << base + "  WHERE wr.wo_id = 7 Group by  wr.wr_id ORDER BY wr.wr_id";
        QTest::newRow("neither: at the end") << "SYB_A" << "WR" << "12" << "" << base
                                             << base + " WHERE wr.wr_id = 12 ";
        // The type stands before the semicolon and the keys after it. Oracle gets each key in
        // quotes, and the list ends without a space, so the closing bracket touches "order by".
        QTest::newRow("key list of orders on Oracle")
            << "ORACLE" << "" << "" << "WO;5,6" << base + " order by wr.wr_id"
            << base + "  WHERE wr.wo_id in ('5','6')order by  wr.wr_id";
        QTest::newRow("current document on Oracle") << "ORACLE" << "WR" << "12" << "" << base
                                                    << base + " WHERE wr.wr_id = '12' ";
        QTest::newRow("key list of requests") << "PGSQL" << "" << "" << "WR;3,4" << base
                                              << base + " WHERE wr.wr_id in (3,4)";
        // Only whole numbers reach the SQL.
        QTest::newRow("a key that is no number") << "PGSQL" << "WR" << "1; drop table wr" << "" << base
                                                 << base + " WHERE wr.wr_id =  ";
        // The list is cut at the commas and a piece that is no whole number is dropped entirely:
        // of "3", "x) or (1=1" and "4", the first and last remain.
        QTest::newRow("key list with other text") << "PGSQL" << "" << "" << "WR;3,x) or (1=1,4" << base
                                                  << base + " WHERE wr.wr_id in (3,4)";
    }
    void merge()
    {
        QFETCH(QString, engine);
        QFETCH(QString, printType);
        QFETCH(QString, printKey);
        QFETCH(QString, keyList);
        QFETCH(QString, sql);
        QFETCH(QString, merged);
        // Must come before the clause is built, since the engine decides whether keys are quoted:
        // 12 on SYB_A, '12' on Oracle.
        SetDbEngine(engine);
        gsPrintType = printType;
        gsPrintKey = printKey;
        QCOMPARE(modTVNReports::MergeReportCondition(sql, modTVNReports::CustomReportClause(keyList)), merged);
    }

    void dataSourceName()
    {
        QCOMPARE(modTVNReports::DataSourceName("ODBC;HQ"), QStringLiteral("HQ"));
        QCOMPARE(modTVNReports::DataSourceName("HQ"), QStringLiteral("HQ"));
    }

    // Every table of the report and of each subreport, one level deep.
    void logOnReachesTheSubreports()
    {
        RecordingReport r;
        r.tables = 2;
        for (int i = 0; i < 2; ++i)
            r.subs.push_back(std::make_unique<RecordingReport>());
        // Different table counts (2, 1 and 3) show that each report is asked for its own count,
        // not its parent's.
        r.subs[1]->tables = 3;
        modTVNReports::SetReportLogon(r, "HQ", "afm", "secret");
        // The report's own tables come first, then the subreports in object order. No "open sub0"
        // appears, so the plain object is skipped by its kind.
        QCOMPARE(r.calls, (QStringList{"table 1 HQ||afm|secret", "table 2 HQ||afm|secret", "open sub1", "open sub2"}));
        QCOMPARE(r.subs[0]->calls, QStringList{"table 1 HQ||afm|secret"});
        QCOMPARE(r.subs[1]->calls.size(), 3);
    }

    void reportFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("number");   // 0: opens
        QTest::newRow("ours") << QByteArray("<report title='T'><table name='wr'/><sql>SELECT 1 AS a</sql>"
                                            "<columns><column field='a'/></columns>"
                                            "<subreport name='S' link='a'><table name='x'/><sql>SELECT 1 AS a</sql>"
                                            "<columns><column field='a'/></columns></subreport></report>")
                              << 0;
        // The length is given because the content ends in four zero bytes; without it the array
        // would stop at the first of them, after 8 bytes instead of 12.
        QTest::newRow("a Crystal Reports file") << QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\0\0\0\0", 12) << 514;
        QTest::newRow("other XML") << QByteArray("<html><body/></html>") << 514;
        QTest::newRow("no SQL") << QByteArray("<report><columns><column field='a'/></columns></report>") << 514;
        QTest::newRow("a nested subreport")
            << QByteArray("<report><sql>S</sql><columns><column field='a'/></columns><subreport name='A' link='a'>"
                          "<sql>S</sql><columns><column field='a'/></columns><subreport name='B' link='a'/>"
                          "</subreport></report>")
            << 514;
        // The second could never be logged on: the report then failed as if its log-on had.
        QTest::newRow("two subreports of one name")
            << QByteArray("<report><sql>S</sql><columns><column field='a'/></columns>"
                          "<subreport name='A' link='a'><sql>S</sql><columns><column field='a'/></columns></subreport>"
                          "<subreport name='A' link='a'><table name='x'/><sql>S</sql><columns><column field='a'/>"
                          "</columns></subreport></report>")
            << 514;
        QTest::newRow("bad width") << QByteArray("<report><sql>S</sql><columns><column field='a' width='x'/></columns></report>")
                                   << 514;
        // An existing file without content is refused with 514, unlike a missing one, which gives
        // 53.
        QTest::newRow("empty") << QByteArray() << 514;
    }
    void reportFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, number);
        const QString path = env->writeFile("Reports/r.xml", content);
        XmlReportEngine engine;
        try {
            std::unique_ptr<FixedReport> r = engine.OpenReport(path, 1);
            // Reached only if the file opened, so a row that expects a refusal fails here. The
            // checks below therefore describe the one row that opens.
            QCOMPARE(number, 0);
            QCOMPARE(r->TableCount(), 1);
            QCOMPARE(r->SQLQueryString(), QStringLiteral("SELECT 1 AS a"));
            // Here the subreport is object 1 itself; RecordingReport puts a plain object before
            // it.
            QCOMPARE(r->ReportObjectKind(1, 1), FixedReport::kSubreportObject);
            QCOMPARE(r->OpenSubreport(r->SubreportName(1, 1)).TableCount(), 1);
        } catch (const FixedReportError& e) {
            // Also catches an unwanted refusal: the row that should open has number 0, which
            // differs from the error's number.
            QCOMPARE(e.number, number);
        }
    }

    void missingFile()
    {
        XmlReportEngine engine;
        try {
            engine.OpenReport(env->root() + "/Reports/none.xml", 1);
            QFAIL("opened");
        } catch (const FixedReportError& e) {
            QCOMPARE(e.number, 53);
        }
    }

    // The shipped report files are ours.
    void shippedReports()
    {
        // There is no try block here: a refused file leaves the function as an exception, which Qt
        // Test counts as a failure.
        XmlReportEngine engine;
        for (const char* name : {"Work Order.xml", "Work Request List.xml"}) {
            const std::unique_ptr<FixedReport> r =
                engine.OpenReport(QStringLiteral(TAVRIN_TEST_DATA "/../Reports/") + name, 1);
            QVERIFY(r->SQLQueryString().contains("wr."));
        }
    }
};

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestFixedReport)
#include "tst_fixedreport.moc"

// The one table of resource kinds: the kinds by word and letter, each line
// table by parts mode and how its lines are keyed, the read of a kind's lines
// on the plain engines and in the Oracle form, and the request totals' rule
// in the two precisions that use it.
#include "core/Dialect.h"
#include "core/ResourceKinds.h"

#include <QtTest>

using ResourceKinds::Id;
using Stock::Mode;

Q_DECLARE_METATYPE(Id)
Q_DECLARE_METATYPE(Mode)

class tst_resourcekinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { SetDbEngine(QStringLiteral("SQLITE")); }

    void wordsAndLetters()
    {
        QStringList words, letters;
        for (const ResourceKinds::Kind& k : ResourceKinds::All()) {
            words << k.word;
            letters << k.letter;
            QCOMPARE(ResourceKinds::ByWord(k.word), &k);
            QCOMPARE(ResourceKinds::ByLetter(k.letter), &k);
            QCOMPARE(&ResourceKinds::Of(k.id), &k);
        }
        QCOMPARE(words, (QStringList{"TRADE", "TOOL", "PART", "OTHER", "LABOR", "T-TYPE"}));
        QCOMPARE(letters, (QStringList{"T", "A", "P", "N", "C", "Y"}));
        // A word is matched exactly: a grid cell of another case is no kind.
        QVERIFY(!ResourceKinds::ByWord("trade"));
        QVERIFY(!ResourceKinds::ByWord(""));
        QVERIFY(!ResourceKinds::ByLetter("X"));
    }

    void lineTables_data()
    {
        QTest::addColumn<Id>("kind");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("byDate");
        struct Row {
            const char* name;
            Id kind;
            Mode mode;
            const char* table;
            const char* type;
            bool byDate;
        };
        const Row rows[] = {
            {"trade", Id::Trade, Mode::SingleLocation, "WRTR", "", false},
            {"tool", Id::Tool, Mode::ByLocation, "WRTL", "", true},
            {"part, single location", Id::Part, Mode::SingleLocation, "WRPT", "", true},
            // By location a part line is found by its own id, not by its date and time.
            {"part, by location", Id::Part, Mode::ByLocation, "TVN_WRPT", "M", false},
            {"other", Id::Other, Mode::SingleLocation, "TVN_WRPT", "NI", false},
            {"labour", Id::Labor, Mode::ByLocation, "WRCF", "", true},
            {"tool type", Id::ToolType, Mode::SingleLocation, "WRTT", "", false},
        };
        for (const Row& r : rows)
            QTest::newRow(r.name) << r.kind << r.mode << r.table << r.type << r.byDate;
    }
    void lineTables()
    {
        QFETCH(Id, kind);
        QFETCH(Mode, mode);
        QFETCH(QString, table);
        QFETCH(QString, type);
        QFETCH(bool, byDate);
        const ResourceKinds::Kind& k = ResourceKinds::Of(kind);
        QCOMPARE(ResourceKinds::LineTable(k, mode), table);
        QCOMPARE(ResourceKinds::LineType(k, mode), type);
        QCOMPARE(ResourceKinds::KeyedByLine(k, mode), !type.isEmpty());
        QCOMPARE(ResourceKinds::KeyedByDate(k, mode), byDate);
    }

    void linesQuery_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Id>("kind");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trade") << "SQLITE" << Id::Trade << Mode::SingleLocation
                               << "SELECT WRTR.*, TR.description FROM WRTR INNER JOIN TR ON WRTR.tr_id = TR.tr_id "
                                  "where wr_id in (1,2)";
        QTest::newRow("tool") << "PGSQL" << Id::Tool << Mode::SingleLocation
                              << "SELECT WRTL.*, WRTL.wr_id, TL.tool_id, TL.tool_type FROM WRTL INNER JOIN TL ON "
                                 "WRTL.tool_id = TL.tool_id where WRTL.wr_id in (1,2)";
        QTest::newRow("part, single location") << "SQLITE" << Id::Part << Mode::SingleLocation
                                               << "SELECT WRPT.*, PT.description FROM WRPT INNER JOIN PT ON "
                                                  "WRPT.part_id = PT.part_id where wr_id in (1,2)";
        QTest::newRow("part, by location") << "PGSQL" << Id::Part << Mode::ByLocation
                                           << "SELECT TVN_WRPT.*, PT.description FROM TVN_WRPT INNER JOIN PT ON "
                                              "TVN_WRPT.part_id = PT.part_id where wr_id in (1,2) and tvn_type = 'M'";
        QTest::newRow("other") << "SQLITE" << Id::Other << Mode::ByLocation
                               << "SELECT * FROM TVN_WRPT where wr_id in (1,2) and tvn_type = 'NI'";
        QTest::newRow("labour") << "SQLITE" << Id::Labor << Mode::SingleLocation
                                << "SELECT WRCF.*, CF.name FROM WRCF INNER JOIN CF ON WRCF.cf_id = CF.cf_id where "
                                   "wr_id in (1,2)";
        QTest::newRow("tool type") << "PGSQL" << Id::ToolType << Mode::SingleLocation
                                   << "SELECT WRTT.*, TT.description FROM WRTT INNER JOIN TT ON WRTT.tool_type = "
                                      "TT.tool_type where wr_id in (1,2)";
        // The Oracle form: its joins are rewritten where the statement is sent.
        QTest::newRow("trade, oracle") << "ORACLE" << Id::Trade << Mode::SingleLocation
                                       << "SELECT WRTR.*, TR.description FROM WRTR INNER JOIN TR ON WRTR.tr_id = "
                                          "TR.tr_id where wr_id in (1,2)";
    }
    void linesQuery()
    {
        QFETCH(QString, engine);
        QFETCH(Id, kind);
        QFETCH(Mode, mode);
        QFETCH(QString, expected);
        SetDbEngine(engine);
        QCOMPARE(ResourceKinds::LinesQuery(ResourceKinds::Of(kind), "in (1,2)", mode), expected);
    }

    void rates()
    {
        using K = ResourceKinds::Kind;
        const K& trade = ResourceKinds::Of(Id::Trade);
        const K& tool = ResourceKinds::Of(Id::Tool);
        QCOMPARE(trade.rateTable + "." + trade.rateColumns.join(","), QString("TR.rate_hourly,rate_over,rate_double"));
        // A tool is costed at the rate of its tool type, which has no double time.
        QCOMPARE(tool.rateTable + "." + tool.rateKey, QString("TT.tool_type"));
        QVERIFY(!ResourceKinds::HasDoubleTime(tool));
        QVERIFY(ResourceKinds::HasDoubleTime(ResourceKinds::Of(Id::Labor)));
        QCOMPARE(ResourceKinds::Of(Id::Part).rateColumns, QStringList{"cost_unit_std"});
        QVERIFY(ResourceKinds::Of(Id::Other).rateTable.isEmpty());
    }

    // The estimate comes from the planning kind, the booked cost from the
    // booked kind, each falling back to the other; a kind is there by its
    // lines alone, whatever their amounts.
    void picks_data()
    {
        QTest::addColumn<QList<int>>("present");        // kinds with lines: Id values
        QTest::addColumn<QList<double>>("expected");    // est hours, est labour, labour, est tools, tools
        QTest::newRow("trade and labour") << QList<int>{int(Id::Trade), int(Id::Labor)}
                                          << QList<double>{1, 10, 200, 0, 0};
        QTest::newRow("labour alone") << QList<int>{int(Id::Labor)} << QList<double>{2, 20, 200, 0, 0};
        QTest::newRow("trade alone") << QList<int>{int(Id::Trade)} << QList<double>{1, 10, 100, 0, 0};
        QTest::newRow("tool and tool type") << QList<int>{int(Id::Tool), int(Id::ToolType)}
                                            << QList<double>{0, 0, 0, 40, 300};
        QTest::newRow("tool type alone") << QList<int>{int(Id::ToolType)} << QList<double>{0, 0, 0, 40, 400};
        QTest::newRow("tool alone") << QList<int>{int(Id::Tool)} << QList<double>{0, 0, 0, 30, 300};
    }
    void picks()
    {
        QFETCH(QList<int>, present);
        QFETCH(QList<double>, expected);
        // Trade, labour, tool and tool type are kinds 1 to 4: kind i has
        // estimated hours i, estimated cost 10 * i, actual cost 100 * i.
        std::array<ResourceKinds::Sums<double>, ResourceKinds::kCount> sums;
        const QList<Id> order = {Id::Trade, Id::Labor, Id::Tool, Id::ToolType};
        for (Id id : order) {
            if (!present.contains(int(id)))
                continue;
            const double i = double(order.indexOf(id) + 1);
            ResourceKinds::Sums<double>& s = sums[size_t(id)];
            s = {i, 10 * i, 100 * i, true};
        }
        const ResourceKinds::Totals<double> t = ResourceKinds::PickTotals(sums);
        QCOMPARE((QList<double>{t.est_labor_hours, t.cost_est_labor, t.cost_labor, t.cost_est_tools, t.cost_tools}),
                 expected);
        QCOMPARE(t.cost_est_total, t.cost_est_labor + t.cost_est_tools);
        QCOMPARE(t.cost_total, t.cost_labor + t.cost_tools);
    }

    // Each total is added in its precision: single precision loses the cents
    // of large sums as the request window stores them; double keeps them.
    void totalsKeepTheirPrecision()
    {
        std::array<ResourceKinds::Sums<float>, ResourceKinds::kCount> f;
        std::array<ResourceKinds::Sums<double>, ResourceKinds::kCount> d;
        f[size_t(Id::Part)] = {0, 1000000.0f, 0, true};
        f[size_t(Id::Other)] = {0, 0.01f, 0, true};
        d[size_t(Id::Part)] = {0, 1000000.0, 0, true};
        d[size_t(Id::Other)] = {0, 0.01, 0, true};
        QCOMPARE(ResourceKinds::PickTotals(f).cost_est_total, 1000000.0f);
        QCOMPARE(ResourceKinds::PickTotals(d).cost_est_total, 1000000.01);
    }
};

QTEST_MAIN(tst_resourcekinds)
#include "tst_resourcekinds.moc"

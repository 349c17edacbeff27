// The packed result table: every row reads back exactly as written, whatever
// its texts share with each other or with other rows, across writes over
// rows, removals and the repacking those lead to.
#include "search/SearchResults.h"

#include <QtTest>

Q_DECLARE_METATYPE(SearchResultRow)

namespace {

SearchResultRow request(const QString& id, const QString& wo, const QString& desc, const QStringList& values)
{
    return SearchResultRow{id, wo, QStringLiteral("WR"), desc, QStringLiteral("AA"), QStringLiteral("JONES"), values};
}

void same(const SearchResultRow& a, const SearchResultRow& b)
{
    QCOMPARE(a.sID, b.sID);
    QCOMPARE(a.sWOID, b.sWOID);
    QCOMPARE(a.sType, b.sType);
    QCOMPARE(a.sStatusDesc, b.sStatusDesc);
    QCOMPARE(a.sStatusCode, b.sStatusCode);
    QCOMPARE(a.sRequestor, b.sRequestor);
    QCOMPARE(a.vValues.size(), b.vValues.size());
    QCOMPARE(a.vValues, b.vValues);
}

} // namespace

class tst_resulttable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<SearchResultRow>("row");
        const QString longText(5000, QLatin1Char('x'));
        QTest::newRow("nothing") << SearchResultRow{};
        QTest::newRow("values only, empty ones kept") << SearchResultRow{{}, {}, {}, {}, {}, {}, {"", "", "", ""}};
        QTest::newRow("a request with its texts shown again")
            << request("101", "7", "Assigned to Work Order", {"", "WR", "101", "Assigned to Work Order", "7", "JONES"});
        QTest::newRow("an order") << SearchResultRow{"7", "7", "WO", {}, {}, "Contact", {"", "WO", "7", "Roof"}};
        // A cut would lose the end of the text, a misread length the texts after it.
        QTest::newRow("a text longer than a row's inline limit")
            << request("102", "", "Issued", {"", "WR", longText, "after", longText});
        QTest::newRow("texts just at the inline limit")
            << request("103", "", "Issued", {"", "WR", QString(1024, QLatin1Char('a')), QString(1025, QLatin1Char('b'))});
        QTest::newRow("characters beyond the basic plane")
            << request("104", "", QStringLiteral("\u00c9tat \U0001F527"), {"", "WR", QStringLiteral("Caf\u00e9 \U0001F527")});
        QTest::newRow("a text equal to a shared one later in the row")
            << request("AA", "", "Issued", {"", "WR", "AA", "JONES", "Issued", "AA"});
        // Kept a byte a character: a misread length tag would shift every text after it.
        QTest::newRow("Latin-1 texts around the one-byte length")
            << request("105", "", QStringLiteral("Caf\u00e9"),
                       {"", "WR", QString(127, QLatin1Char('c')), QString(128, QLatin1Char('d')),
                        QStringLiteral("\u00ff\u00e9t\u00e9"), QString(255, QChar(0xe9)), "after"});
        QStringList many = {"", "WR"};
        for (int i = 0; i < 80; ++i)
            many << QStringLiteral("text %1").arg(i % 70);
        // Beyond the 64 texts a repeat can point back to, a repeat is kept again, not misread.
        QTest::newRow("a repeat after the first 64 texts") << request("106", "", "Issued", many);
        QStringList wide = {"", "WR"};
        for (int i = 0; i < 200; ++i)
            wide << QString(1000, QChar(u'a' + i % 26));
        // A row larger than a block gets a block of its own instead of running past one.
        QTest::newRow("a row larger than a block") << request("107", "", "Issued", wide);
    }
    void roundTrip()
    {
        QFETCH(SearchResultRow, row);
        SearchResultTable t;
        t.append(request("1", "2", "Issued", {"", "WR", "1", "Issued"}));
        t.append(row);
        t.append(request("3", "", "Issued", {"", "WR", "3"}));
        QCOMPARE(t.size(), 4);
        same(t.at(2), row);
        QCOMPARE(t.id(2), row.sID);
        QCOMPARE(t.woId(2), row.sWOID);
        QCOMPARE(t.type(2), row.sType);
        // The rows around it are untouched.
        same(t.at(1), request("1", "2", "Issued", {"", "WR", "1", "Issued"}));
        same(t.at(3), request("3", "", "Issued", {"", "WR", "3"}));
        same(t.at(0), SearchResultRow{});
        same(t.at(4), SearchResultRow{});
    }

    // More type and status texts than can be shared: the rest are kept in
    // their rows, and every row still reads as written.
    void moreTextsThanShared()
    {
        SearchResultTable t;
        const int rows = 10000;
        for (int i = 1; i <= rows; ++i)
            t.append(request(QString::number(i), "", QStringLiteral("Status %1").arg(i), {"", "WR", QString::number(i)}));
        for (int i = 1; i <= rows; i += 97) {
            const SearchResultRow r = t.at(i);
            QCOMPARE(r.sStatusDesc, QStringLiteral("Status %1").arg(i));
            QCOMPARE(r.sStatusCode, QString("AA"));
            QCOMPARE(r.vValues, QStringList({"", "WR", QString::number(i)}));
        }
        QCOMPARE(t.at(rows).sStatusDesc, QStringLiteral("Status %1").arg(rows));
    }

    // A list of Latin-1 texts, as most are, takes about a byte a character
    // and a byte a text: kept in UTF-16 with a two-byte header a text, the
    // table took over twice that.
    void latin1TextsTakeAByteACharacter()
    {
        SearchResultTable t;
        const int rows = 20000;
        qint64 characters = 0;
        qint64 texts = 0;
        for (int i = 1; i <= rows; ++i) {
            const SearchResultRow r = request(QString::number(i), "", "Issued",
                                              {"", "WR", QString::number(i), QStringLiteral("Caf\u00e9 pump %1").arg(i),
                                               "2024-03-01", QStringLiteral("BL%1").arg(i % 9), "", ""});
            for (const QString& v : r.vValues)
                characters += v.size();
            characters += r.sID.size() + r.sRequestor.size();
            texts += SearchResultTable::kFixed + r.vValues.size();
            t.append(r);
        }
        QVERIFY2(t.heldBytes() < characters + texts + 2 * 128 * 1024,
                 qPrintable(QStringLiteral("%1 bytes for %2 characters").arg(t.heldBytes()).arg(characters)));
        QCOMPARE(t.at(777).vValues.at(3), QStringLiteral("Caf\u00e9 pump 777"));
    }

    // Rows written over again and again, and removed, leave the table packed
    // anew; every row still reads as last written.
    void writesOverAndRemovals()
    {
        SearchResultTable t;
        const int rows = 2000;
        for (int i = 1; i <= rows; ++i)
            t.append(request(QString::number(i), QString::number(i / 10), "Issued",
                             {"", "WR", QString::number(i), QStringLiteral("Description of request %1").arg(i)}));
        for (int round = 0; round < 30; ++round)
            for (int i = 1; i <= rows; i += 3)
                t.update(i, [&](SearchResultRow& r) {
                    r.vValues[3] = QStringLiteral("Round %1 of %2 with some words").arg(round).arg(i);
                    r.sStatusDesc = round % 2 ? QStringLiteral("Completed") : QStringLiteral("Issued");
                });
        // What the table holds stays near what its rows need (some 120,000
        // bytes), not all that was ever written (over 1,200,000).
        QVERIFY2(t.heldBytes() < 800 * 1024, qPrintable(QString::number(t.heldBytes())));
        t.removeKeepingSize(5);
        QCOMPARE(t.size(), rows + 1);
        same(t.at(rows), SearchResultRow{});
        for (int i = 1; i < rows; ++i) {
            const int was = i < 5 ? i : i + 1;
            const SearchResultRow r = t.at(i);
            QCOMPARE(r.sID, QString::number(was));
            QCOMPARE(r.vValues.at(3), (was - 1) % 3 == 0 ? QStringLiteral("Round 29 of %1 with some words").arg(was)
                                                         : QStringLiteral("Description of request %1").arg(was));
            QCOMPARE(r.sStatusDesc, (was - 1) % 3 == 0 ? QString("Completed") : QString("Issued"));
        }
        t.clear();
        QCOMPARE(t.size(), 1);
        same(t.at(0), SearchResultRow{});
    }
};

QTEST_APPLESS_MAIN(tst_resulttable)
#include "tst_resulttable.moc"

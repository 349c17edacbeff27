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
        // characters), not all that was ever written (over 1,200,000).
        QVERIFY2(t.heldUnits() < 640 * 1024, qPrintable(QString::number(t.heldUnits())));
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

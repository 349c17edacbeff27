// The keys the row commands hand to the assignment window and the chooser:
// request ids only, whatever the type of the first selected row.
#include "search/frmSearchCommands.h"

#include <QtTest>

using Selection = QList<QPair<QString, QString>>;

class TestSearchCommands : public QObject {
    Q_OBJECT
private slots:
    void requestKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<Selection>("selected");
        QTest::addColumn<QString>("expected");
        const Selection mixed = {{"WO", "40"}, {"WR", "7"}, {"WO", "41"}, {"WR", "9"}, {"WR", "7"}};
        QTest::newRow("request rows first") << "WR;7,9" << Selection{{"WR", "7"}, {"WR", "9"}} << "WR;7,9";
        // Without the narrowing the order ids 40,41 went out as request ids.
        QTest::newRow("an order row first") << "WO;40,41" << mixed << "WR;7,9";
        QTest::newRow("orders only") << "WO;40" << Selection{{"WO", "40"}} << "";
        QTest::newRow("nothing selected") << "" << Selection{} << "";
        QTest::newRow("a request row without id") << "" << Selection{{"WR", ""}, {"WR", "0"}} << "";
    }
    void requestKeys()
    {
        QFETCH(QString, keys);
        QFETCH(Selection, selected);
        QFETCH(QString, expected);
        QCOMPARE(modSearchCommands::RequestKeys(keys, selected), expected);
    }
};

QTEST_MAIN(TestSearchCommands)
#include "tst_searchcommands.moc"

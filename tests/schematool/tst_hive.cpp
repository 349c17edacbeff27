// The keyed collection (CHive) and its error list (CErrorCollection).
#include "schematool/CHive.h"

#include <QtTest>

using namespace rst;

namespace {

// Walks the hive's own cursor from the start and collects the key that nextElement hands back
// through its pointer. The cursor lives in the hive, hence the non-const reference, and initEnum
// must come first on each walk.
QStringList enumerated(CHive& h)
{
    QStringList keys;
    h.initEnum(false);
    while (h.hasMoreElements()) {
        QVariant key;
        h.nextElement(&key);
        keys << key.toString();
    }
    return keys;
}

} // namespace

class TestHive : public QObject {
    Q_OBJECT
private slots:
    void enumerationOrder_data()
    {
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("set: insertion order") << true << QStringList{"B", "a", "C"};
        QTest::newRow("plain: key order, case-blind") << false << QStringList{"a", "B", "C"};
    }
    // Both rows add B, a, C in that sequence. A set returns them as added, while a plain CHive
    // sorts them without regard to case. A sort by character code would give B, C, a, so the
    // expected a, B, C also proves the case-blind comparison.
    void enumerationOrder()
    {
        QFETCH(bool, ordered);
        QFETCH(QStringList, expected);
        CHivePtr h = ordered ? HiveModule::NewHiveSet() : std::make_shared<CHive>();
        for (const char* k : {"B", "a", "C"})
            h->Add(QString::fromLatin1(k).toLower() + "-item", QString::fromLatin1(k));
        QCOMPARE(enumerated(*h), expected);
    }

    void textKeysIgnoreCaseUnlessExact()
    {
        // The second Add differs from the first only in case, so it is refused: the count stays 1,
        // the first item stays in place, and "aBc" finds it too.
        auto h = HiveModule::NewHiveSet();
        h->Add("first", "ABC");
        h->Add("second", "abc");
        QCOMPARE(h->Count(), 1);
        QCOMPARE(h->Errors->Description(), QString("Duplicate Key."));
        QCOMPARE(h->Errors->HelpContext(), 0);
        QCOMPARE(h->Item("aBc").toString(), QString("first"));
        // A refused Add leaves the enumeration as it was.
        QCOMPARE(enumerated(*h), QStringList{"ABC"});

        CHive exact;
        // Mode 0 compares keys exactly, so ABC and abc become two entries. It is set before the
        // first Add, because the order of the stored keys depends on the comparison.
        exact.setCompareMode(0);
        exact.Add("first", "ABC");
        exact.Add("second", "abc");
        QCOMPARE(exact.Count(), 2);
        QCOMPARE(exact.Item("abc").toString(), QString("second"));
        QCOMPARE(exact.Item("ABC").toString(), QString("first"));
    }

    void refusedKeys_data()
    {
        QTest::addColumn<bool>("array");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<qint32>("code");
        QTest::addColumn<QString>("description");
        // On a set, the type of the variant decides and not its value: the same 3 is refused in
        // both widths, because a number passed to Item there means a position.
        QTest::newRow("32-bit number on a set") << false << QVariant(qint32(3)) << 4
                                                 << "Key cannot be Integer or Long or Byte or any kind of Fixed Digit.";
        QTest::newRow("16-bit number on a set") << false << QVariant(qint16(3)) << 4
                                                 << "Key cannot be Integer or Long or Byte or any kind of Fixed Digit.";
        QTest::newRow("empty text") << false << QVariant(QString("")) << 4096 << "";
        QTest::newRow("empty text on an array") << true << QVariant(QString("")) << 4096 << "";
    }
    void refusedKeys()
    {
        QFETCH(bool, array);
        QFETCH(QVariant, key);
        QFETCH(qint32, code);
        QFETCH(QString, description);
        CHivePtr h = array ? HiveModule::NewHiveArray() : HiveModule::NewHiveSet();
        // This accepted entry comes first, so a count of 1 afterwards shows both that the refused
        // key added nothing and that the existing entry survived.
        h->Add("x", "present");
        h->Add("item", key);
        QCOMPARE(h->Count(), 1);
        // Codes are stored as an offset from CHive::ErrBase, so the data rows hold just the
        // offset.
        QCOMPARE(h->Errors->ErrNumber(), CHive::ErrBase + code);
        QCOMPARE(h->Errors->Description(), description);
        QCOMPARE(h->Errors->Source(), QString("Add"));
    }

    void zeroBasedArrayKeys()
    {
        // An array turns number-like keys into text with the prefix zbi: 3 and "3" both become
        // zbi3, and "-2" becomes zbi-2. Item(qint32(3)) is therefore a key lookup here; as a
        // position it would fail, since two items are stored.
        auto h = HiveModule::NewHiveArray();
        h->Add("three", qint32(3));
        h->Add("minus", QString("-2"));
        QCOMPARE(h->Item(qint32(3)).toString(), QString("three"));
        QCOMPARE(h->Item(QString("3")).toString(), QString("three"));
        QVERIFY(h->Exist(qint32(3)));
        // Key takes a position counted from 1 in the order of adding, even on an array.
        QCOMPARE(h->Key(1).toString(), QString("zbi3"));
        QCOMPARE(h->Key(2).toString(), QString("zbi-2"));
        // Number-like keys are texts here, so they enumerate in text order.
        h->Add("ten", qint32(10));
        h->Add("one", qint32(1));
        // As text, zbi10 sorts before zbi3 because 1 precedes 3, and the minus sign precedes the
        // digits.
        QCOMPARE(enumerated(*h), (QStringList{"zbi-2", "zbi1", "zbi10", "zbi3"}));
    }

    void generatedKeys()
    {
        CHive h;
        // Add without a key makes one up. The expected 38 characters are 32 hexadecimal digits, 4
        // hyphens and 2 braces.
        h.Add("a");
        h.Add("b");
        const QString k1 = h.Key(1).toString(), k2 = h.Key(2).toString();
        QVERIFY(QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$").match(k1).hasMatch());
        QCOMPARE(k1.size(), 38);
        QVERIFY(k1 != k2);
    }

    void failedLookupsAreRecorded()
    {
        auto h = HiveModule::NewHiveSet();
        h->Add("v", "K");
        h->Errors->clear();
        QVERIFY(!h->Item("missing").isValid());
        // A failed Item leaves two entries, the inner FindNode first, whereas a failed Exist
        // leaves one. The list is cleared between the steps so that these counts start from zero.
        QCOMPARE(h->Errors->Count(), 2);  // FindNode, then Item
        QCOMPARE(h->Errors->Source(0), QString("FindNode"));
        QCOMPARE(h->Errors->Source(1), QString("Item"));
        h->Errors->clear();
        QVERIFY(!h->Exist("missing"));
        QCOMPARE(h->Errors->Count(), 1);
        h->Errors->clear();
        // With one item stored, 1 is the sole valid position. The loop tries both sides of it: 0
        // is an invalid index, 2 is reported as a key not found.
        for (qint32 pos : {0, 2}) {
            QVERIFY(!h->Item(pos).isValid());
        }
        QCOMPARE(h->Errors->Description(0), QString("Invalid Index."));
        QCOMPARE(h->Errors->Description(1), QString("Key not Found in the Hive."));
        QVERIFY(!h->Key(0).isValid());
        QCOMPARE(h->Errors->Description(), QString("Invalid Index."));
        QCOMPARE(h->Errors->Source(), QString("Key[Read]"));
    }

    void raisedWhenAsked()
    {
        CHive h;
        // With RaiseError set, a failure arrives as a HiveError. Its source carries the class
        // name, "CHive.Add", while the recorded entry in refusedKeys says just "Add".
        h.RaiseError = true;
        h.Add("v", "K");
        try {
            h.Add("w", "k");
            QFAIL("a duplicate key was accepted");
        } catch (const HiveError& e) {
            QCOMPARE(e.number, CHive::ErrBase + 8);
            QCOMPARE(e.source, QString("CHive.Add"));
        }
    }

    void removing()
    {
        auto h = HiveModule::NewHiveSet();
        h->Add("1st", "a");
        h->Add("2nd", "b");
        h->Add("3rd", "c");
        // Zero means that nothing was removed; a hit returns a positive number, which
        // manyItemsKeepTheTreeBalanced relies on.
        QCOMPARE(h->Remove("missing"), 0);
        QCOMPARE(h->Count(), 3);
        QCOMPARE(h->Remove("b"), 2);
        // Positions close up after a removal: "3rd" moves from position 3 to 2.
        QCOMPARE(h->Item(qint32(2)).toString(), QString("3rd"));
        QCOMPARE(enumerated(*h), (QStringList{"a", "c"}));
    }

    void manyItemsKeepTheTreeBalanced()
    {
        CHive h;
        // Keys padded to four digits, k0000 to k0999, make text order equal number order. Adding
        // them in sorted order is the worst case for a tree that does not rebalance.
        for (int i = 0; i < 1000; ++i)
            h.Add(i, QString("k%1").arg(i, 4, 10, QChar('0')));
        for (int i = 0; i < 1000; i += 2)
            QVERIFY(h.Remove(QString("k%1").arg(i, 4, 10, QChar('0'))) > 0);
        QCOMPARE(h.Count(), 500);
        int depth = 0;
        QVERIFY(h.CheckTree(&depth));
        // For 500 items the bound is 2 * log2(501), about 17.9, so a depth of 17 passes. An
        // unbalanced chain would be far deeper.
        QVERIFY(depth <= 2 * std::log2(h.Count() + 1));
        // The odd numbers remain, so position 1 holds 1, position 2 holds 3 and position 500 holds
        // 999.
        for (int p = 1; p <= h.Count(); ++p)
            QCOMPARE(h.Item(qint32(p)).toInt(), 2 * p - 1);  // positions keep insertion order
        QStringList keys = enumerated(h);
        QStringList sorted = keys;
        sorted.sort();
        QCOMPARE(keys, sorted);
        for (int i = 1; i < 1000; i += 2)
            QVERIFY(h.Exist(QString("K%1").arg(i, 4, 10, QChar('0'))));
    }

    void nodeTableGrows()
    {
        CHive h;
        for (int i = 1; i <= 100; ++i)
            h.Add(i, QString("k%1").arg(i));
        // A full table does not grow until the next Add needs room. The 101st item raises 100 by
        // half to 150, and the 151st raises 150 to 225.
        QCOMPARE(h.NodeCapacity(), 100);
        h.Add(101, "k101");
        QCOMPARE(h.NodeCapacity(), 150);
        for (int i = 102; i <= 151; ++i)
            h.Add(i, QString("k%1").arg(i));
        QCOMPARE(h.NodeCapacity(), 225);
        QVERIFY(h.CheckTree());
    }

    void enumerationEnds()
    {
        CHive h;
        h.initEnum(false);
        QVERIFY(!h.hasMoreElements());
        h.Add("x", "a");
        h.initEnum(false);
        h.nextElement();
        // The first nextElement used up the single entry. Reading past the end gives an invalid
        // QVariant and records error 2 under GetNextNode, so callers should ask hasMoreElements
        // first.
        QVERIFY(!h.nextElement().isValid());
        QCOMPARE(h.Errors->Source(), QString("GetNextNode"));
        QCOMPARE(h.Errors->ErrNumber(), CHive::ErrBase + 2);
    }

    void clearThenReuse()
    {
        auto h = HiveModule::NewHiveSet();
        h->Add("x", "a");
        h->Add("y", "b");
        QCOMPARE(h->clear(), 0);
        QCOMPARE(h->Count(), 0);
        h->initEnum(false);
        QVERIFY(!h->hasMoreElements());
        h->Add("z", "c");
        // A set enumerates in order of adding, so a or b would show up here if clear had left old
        // order links behind.
        QCOMPARE(enumerated(*h), QStringList{"c"});
    }

    void objectsByReference()
    {
        auto outer = HiveModule::NewHiveSet();
        auto inner = HiveModule::NewHiveSet();
        outer->Add(FromObject(inner), "WR");
        // The lower-case "wr" finds the entry stored as "WR", and the Add goes through the shared
        // pointer to inner itself.
        outer->Object<CHive>("wr")->Add("wr_id", "WR_ID");
        QVERIFY(inner->Exist("wr_id"));  // the same object, not a copy
        outer->setItem("WR", QString("text"));
        QCOMPARE(outer->getStrItem("WR").toString(), QString("text"));
        outer->setItem("missing", 1);
        QCOMPARE(outer->Count(), 1);  // assignment never adds
    }

    // The error list on its own.
    void errorCollection()
    {
        CErrorCollection e;
        // An error pending in the global gErr affects what the list reports, so it is cleared
        // before the checks and again at the end.
        gErr.Clear();
        e.Add(0, "src", "nothing pending");
        QCOMPARE(e.Count(), 0);
        QVERIFY(!e.IsError());
        for (qint32 n : {11, 22, 33})
            e.Add(n, "s", QString("d%1").arg(n), "", "");
        QCOMPARE(e.Count(), 3);
        // Without an index the newest entry is read; indexes count from 0 in order of adding.
        QCOMPARE(e.ErrNumber(), 33);
        QCOMPARE(e.ErrNumber(0), 11);
        // An index beyond the end and one that is no number are both ignored by Remove. ErrNumber
        // differs: text yields 0, but the out-of-range 4 throws.
        e.Remove(5);
        e.Remove("x");
        QCOMPARE(e.Count(), 3);
        e.Remove(0);
        QCOMPARE(e.Count(), 2);
        QCOMPARE(e.ErrNumber(0), 22);
        QCOMPARE(e.ErrNumber(1), 33);
        e.Remove();
        QCOMPARE(e.Count(), 1);
        QCOMPARE(e.ErrNumber("not a number"), 0);
        QVERIFY_THROWS_EXCEPTION(SubscriptOutOfRange, e.ErrNumber(4));
        e.Add(44, "s", "d", "help", "");
        // Neither of the last two texts given to Add is a number, so reading the help context as
        // one throws.
        QVERIFY_THROWS_EXCEPTION(TypeMismatch, e.HelpContext());
        gErr.Number = 91;
        gErr.Description = "pending";
        // A pending gErr takes precedence: Description returns its text although the list still
        // holds entries of its own.
        QVERIFY(e.IsError());
        QCOMPARE(e.Description(), QString("pending"));
        gErr.Clear();
    }
};

QTEST_APPLESS_MAIN(TestHive)
#include "tst_hive.moc"

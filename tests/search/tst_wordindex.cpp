// The rules that cut a text into index words (shared by the rebuild and the
// advanced search), the word list of a phrase, the gathered index with its
// links, and the insert of an entry.
#include "search/WordIndex.h"

#include "core/modTavrin.h"

#include <QtTest>

class TestWordIndex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with textWords() by name and runs that once for each row; QFETCH finds
    // the columns by the names given here.
    void textWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        // Words come out in lower case with the comma, full stop and exclamation mark removed;
        // "A", "near" and "No" are dropped.
        QTest::newRow("stop words and punctuation") << "A leak, near door. No heat!" << QStringList{"leak", "door", "heat"};
        QTest::newRow("hyphen and apostrophe join") << "pre-heat O'Brien's" << QStringList{"preheat", "obriens"};
        // No blank at the line break: the two words run together.
        QTest::newRow("line break is no separator") << "broken\r\nvalve" << QStringList{"brokenvalve"};
        // Being one character long does not drop a word: "a" and "e" go, while "x", "7" and "q"
        // stay.
        QTest::newRow("one letters and digits") << "x a 7 q e" << QStringList{"x", "7", "q"};
        QTest::newRow("fragments of the stop string") << "ear her hat no do so me pump" << QStringList{"pump"};
        // The line feed stands between two blanks, so it is cut out as a word of its own and
        // removing it leaves "". Blanks alone, as in the last row, give no word.
        QTest::newRow("a line feed alone stays as an empty word") << "pump \n valve" << QStringList{"pump", "", "valve"};
        QTest::newRow("tabs and quotes stay") << "a\"b <c>" << QStringList{"a\"b", "<c>"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blanks only") << "   " << QStringList{};
    }
    void textWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(WordIndex::TextWords(text), words);
    }

    void buildSearch_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("list");
        QTest::newRow("stop words dropped") << "The pump IS leaking" << "'pump','leaking'";
        // With no word left the result is an empty text, without quotes, so a caller has to expect
        // an empty list.
        QTest::newRow("stop words only") << "in at the" << "";
        QTest::newRow("punctuation only") << ".,;-" << "";
        QTest::newRow("hyphen searched joined") << "pre-heat" << "'preheat'";
        // The last word has 30 characters and stays whole here, although InsertStatement stores
        // only 25.
        QTest::newRow("repeats listed again, not cut") << "pump pump abcdefghijklmnopqrstuvwxyz0123"
                                                       << "'pump','pump','abcdefghijklmnopqrstuvwxyz0123'";
        // "or" goes as a stop word, and the quotes and the equals sign vanish, so '1'='1 shrinks
        // to 11. The quotes in the result are the ones put round each word.
        QTest::newRow("an apostrophe never reaches the list") << "o'neil' or '1'='1" << "'oneil','11'";
    }
    void buildSearch()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, list);
        QCOMPARE(WordIndex::BuildSearch(phrase), list);
    }

    void indexKeepsFirstOrderAndEveryOccurrence()
    {
        WordIndex::Index idx;
        // "pump" occurs twice in one text and its link is written twice, hence "12,12".
        idx.addText("pump leak pump", "12");
        idx.addText("Leak valve", "15");
        // An empty text adds no entry, so 99 appears nowhere and the size stays 3.
        idx.addText("", "99");
        QCOMPARE(idx.size(), 3);
        QCOMPARE(idx.at(0).word, QString("pump"));
        QCOMPARE(idx.at(0).links, QString("12,12"));
        // "Leak" from the second text joins the "leak" of the first, as both are lower case by
        // then.
        QCOMPARE(idx.at(1).links, QString("12,15"));
        QCOMPARE(idx.at(2).word, QString("valve"));
        // Far more than 32,767 distinct words are held.
        WordIndex::Index big;
        for (int i = 0; i < 40000; ++i)
            big.add(QString::number(i), "1");
        QCOMPARE(big.size(), 40000);
        // A known word gets its link appended to the existing entry; no new one is made.
        big.add("39999", "2");
        QCOMPARE(big.at(39999).links, QString("1,2"));
    }

    void insertCutsTheWordOnly()
    {
        gsDbEngine = "SQLITE";
        // 30 letters, of which 25 are stored; the links are written in full.
        const WordIndex::WordIndexEntry e{QString(30, QLatin1Char('w')), "1,2,3"};
        QCOMPARE(WordIndex::InsertStatement(e),
                 "insert into TVN_SEARCH (word_id, links, word_count) values ('" + QString(25, QLatin1Char('w'))
                     + "', '1,2,3', 0)");
        // The engine is read at each call, and for this one word_count is written as a quoted '0'
        // instead of a bare 0.
        gsDbEngine = "ORACLE";
        QVERIFY(WordIndex::InsertStatement(e).endsWith("', '0')"));
    }

    // A word whose 25th unit is the first half of a pair lost the second half:
    // the stored word ended in half a character.
    void insertCutsBetweenCharacters()
    {
        gsDbEngine = "SQLITE";
        const QString emoji = QString::fromUcs4(U"\U0001F527");
        // The emoji takes two UTF-16 units, here the 25th and 26th. A cut at 25 would split it, so
        // the whole character is left out and 24 letters remain.
        const WordIndex::WordIndexEntry e{QString(24, QLatin1Char('w')) + emoji + "x", "7"};
        QCOMPARE(WordIndex::InsertStatement(e),
                 "insert into TVN_SEARCH (word_id, links, word_count) values ('" + QString(24, QLatin1Char('w'))
                     + "', '7', 0)");
        // One letter fewer puts the emoji on units 24 and 25: it just fits, and only the "x" is
        // cut.
        const WordIndex::WordIndexEntry fits{QString(23, QLatin1Char('w')) + emoji + "x", "7"};
        QVERIFY(WordIndex::InsertStatement(fits).contains("'" + QString(23, QLatin1Char('w')) + emoji + "'"));
    }
};

QTEST_MAIN(TestWordIndex)
#include "tst_wordindex.moc"

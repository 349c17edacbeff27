// The schema tool's value and SQL helpers.
#include "schematool/adoRecordset.h"
#include "schematool/modZTQ.h"

#include <QtTest>

using namespace rst;

namespace {

// A recordset of one row with one field of the given type and nullability.
RecordsetPtr oneField(int sqlType, bool nullable, const QVariant& value)
{
    platform::odbc::Records r;
    platform::odbc::FieldInfo f;
    f.name = "c";
    f.sqlType = sqlType;
    // Stored as 1 or 0, so a test can tell a column that takes Null from one that refuses it.
    // SqlLiteral gives different results for the two.
    f.nullable = nullable ? 1 : 0;
    r.fields << f;
    r.rows << QVector<QVariant>{value};
    return Recordset::fromRecords(r);
}

} // namespace

// The test methods with a matching _data method run once per row; QFETCH takes each column by name
// and type, so a column renamed or retyped in one place must be changed in the other too.
class TestValues : public QObject {
    Q_OBJECT
private slots:
    void textHelpers_data()
    {
        QTest::addColumn<QString>("helper");
        // A QVariant rather than a string, so that Null, booleans and doubles can be rows beside
        // plain text.
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("quote doubles apostrophes") << "SqlQuote" << QVariant("O'Brien") << "O''Brien";
        QTest::newRow("quote of Null") << "SqlQuote" << Null() << "";
        // The result is the bare word null without quotes, so empty text becomes an SQL null and
        // not an empty literal.
        QTest::newRow("value of empty") << "SqlValue" << QVariant("") << "null";
        QTest::newRow("value of a number") << "SqlValue" << QVariant("12") << "12";
        QTest::newRow("value of a text") << "SqlValue" << QVariant("abc") << "'abc'";
        // Only text of length zero turns into null. Three blanks come back unchanged, which shows
        // that NullIfEmpty does not trim, unlike CompareText and SafeText.
        QTest::newRow("null-if-empty keeps blanks") << "NullIfEmpty" << QVariant("   ") << "   ";
        QTest::newRow("null-if-empty of empty") << "NullIfEmpty" << QVariant("") << "null";
        QTest::newRow("compare trims and upper-cases") << "CompareText" << QVariant("  abc ") << "ABC";
        QTest::newRow("compare of Null") << "CompareText" << Null() << "";
        // Both booleans give the key "0", so CompareText does not show a change from true to false
        // as a difference.
        QTest::newRow("compare of true") << "CompareText" << QVariant(true) << "0";
        QTest::newRow("compare of false") << "CompareText" << QVariant(false) << "0";
        // Text that reads as a number is brought to one spelling: "007" gives 7 and "1.50" gives
        // 1.5, so equal numbers written differently compare as equal.
        QTest::newRow("compare of 007") << "CompareText" << QVariant("007") << "7";
        QTest::newRow("compare of 1.50") << "CompareText" << QVariant("1.50") << "1.5";
        QTest::newRow("compare of a number") << "CompareText" << QVariant(2.25) << "2.25";
        QTest::newRow("condition of Null") << "SqlCondition" << Null() << "IS NULL";
        // Empty text and Null stay apart in a condition: one becomes = '' and the other IS NULL.
        QTest::newRow("condition of empty") << "SqlCondition" << QVariant("") << "= ''";
        // Other text becomes a search for containment in upper case. The filters test below shows
        // that LIKE ignores case, so '%AB%' also finds "ab".
        QTest::newRow("condition of ab") << "SqlCondition" << QVariant("ab") << "LIKE '%AB%'";
        QTest::newRow("condition escapes") << "SqlCondition" << QVariant("o'k") << "LIKE '%O''K%'";
        QTest::newRow("safe text of Null") << "SafeText" << Null() << "";
        QTest::newRow("safe text trims") << "SafeText" << QVariant(" x ") << "x";
    }
    void textHelpers()
    {
        QFETCH(QString, helper);
        QFETCH(QVariant, in);
        QFETCH(QString, out);
        QString got;
        // The row names its helper as text and this chain picks the call. SqlValue and NullIfEmpty
        // get the variant's string, while the others get the variant itself and so can tell Null
        // from empty text. A misspelt name fails the row instead of comparing an empty result.
        if (helper == "SqlQuote")
            got = rst::modZTQ::SqlQuote(in);
        else if (helper == "SqlValue")
            got = rst::modZTQ::SqlValue(in.toString());
        else if (helper == "NullIfEmpty")
            got = rst::modZTQ::NullIfEmpty(in.toString());
        else if (helper == "CompareText")
            got = rst::modZTQ::CompareText(in);
        else if (helper == "SqlCondition")
            got = rst::modZTQ::SqlCondition(in);
        else if (helper == "SafeText")
            got = rst::modZTQ::SafeText(in);
        else
            QFAIL(qPrintable("unknown helper " + helper));
        QCOMPARE(got, out);
    }

    // The literal depends on the column's type and nullability as well as on the value. As the row
    // names say, 12 is used for text, 4 for numeric, -7 for yes/no and 93 for a timestamp.
    void literals_data()
    {
        QTest::addColumn<int>("sqlType");
        QTest::addColumn<bool>("nullable");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("literal");
        // A text column always gets a quoted literal: "01" must keep its zero.
        QTest::newRow("text that reads as a number") << int(12) << true << QVariant("007") << "'007'";
        QTest::newRow("text with an apostrophe") << int(12) << true << QVariant("it's") << "'it''s'";
        // The same "007" that stays '007' in a text column loses its zeros and its quotes in a
        // numeric one.
        QTest::newRow("numeric column, 007") << int(4) << true << QVariant("007") << "7";
        QTest::newRow("nullable numeric, Null") << int(4) << true << Null() << "null";
        // A Null bound for a column that refuses it is replaced by a neutral value of the type: 0,
        // false or ''. A nullable column gets null.
        QTest::newRow("not-null numeric, Null") << int(4) << false << Null() << "0";
        QTest::newRow("not-null yes/no, Null") << int(-7) << false << Null() << "false";
        QTest::newRow("yes/no, true") << int(-7) << true << QVariant(true) << "true";
        QTest::newRow("not-null text, Null") << int(12) << false << Null() << "''";
        // A timestamp gives no literal at all, even with a value present. This differs from empty
        // text, whose literal is the two quotes ''.
        QTest::newRow("timestamp") << int(93) << true << QVariant("2024-01-02 10:00:00") << "";
    }
    void literals()
    {
        QFETCH(int, sqlType);
        QFETCH(bool, nullable);
        QFETCH(QVariant, value);
        QFETCH(QString, literal);
        RecordsetPtr rs = oneField(sqlType, nullable, value);
        // SqlLiteral takes a pointer, so the field is held in a local variable whose address can
        // be passed.
        Field f = rs->Fields(0);
        QCOMPARE(rst::modZTQ::SqlLiteral(&f), literal);
    }

    void typeDescriptions_data()
    {
        QTest::addColumn<int>("adoType");
        QTest::addColumn<qint32>("attributes");
        QTest::addColumn<QString>("info");
        QTest::newRow("nullable updatable varchar") << int(adVarChar) << qint32(adFldIsNullable | adFldUpdatable)
                                                    << "|string|varChar|acceptsNull|updatable";
        // adFldIsNullable and adFldMayBeNull are separate bits with separate tokens, acceptsNull
        // and readsNull; the row above has only the first.
        QTest::newRow("with may-be-null") << int(adVarChar)
                                          << qint32(adFldIsNullable | adFldMayBeNull | adFldUpdatable)
                                          << "|string|varChar|acceptsNull|readsNull|updatable";
        QTest::newRow("BSTR has no Null token") << int(adBSTR) << qint32(0) << "|string|nullTerminated";
        QTest::newRow("key long binary") << int(adLongVarBinary) << qint32(adFldKeyColumn | adFldLong)
                                         << "|object|longVarBinary|variant|primaryKey|canDoChunk";
        // As a 32-bit integer, -1 has every bit set, so testing it bit by bit would yield every
        // attribute token. The single token unspecified requires -1 to be recognised before the
        // bits are looked at.
        QTest::newRow("unspecified") << int(adInteger) << qint32(-1) << "|number|integer|4bt|unspecified";
        QTest::newRow("unknown type") << 9999 << qint32(0) << "";
    }
    void typeDescriptions()
    {
        QFETCH(int, adoType);
        QFETCH(qint32, attributes);
        QFETCH(QString, info);
        QCOMPARE(rst::modZTQ::FieldTypeInfo(adoType, attributes), info);
    }

    void readOnlyRecordsetRefusesWrites()
    {
        RecordsetPtr rs = oneField(12, true, QVariant("old"));
        QVERIFY_THROWS_EXCEPTION(AdoError, rst::modZTQ::SetFieldValue(rs->Fields(0), QVariant("new")));
    }

    void filters()
    {
        platform::odbc::Records r;
        for (const char* n : {"code", "n"}) {
            platform::odbc::FieldInfo f;
            f.name = n;
            // Column n is numeric and code is text, so the filters below cover both kinds of
            // comparison.
            f.sqlType = QString(n) == "n" ? 4 : 12;
            r.fields << f;
        }
        r.rows << QVector<QVariant>{"Abc", 1} << QVector<QVariant>{"xbz", 2} << QVector<QVariant>{Null(), 3}
               << QVector<QVariant>{"O'Brien", 4};
        RecordsetPtr rs = Recordset::fromRecords(r);
        // Each call replaces the filter before it. If filters added up, "code IS NULL" after the
        // LIKE filter would find 0 rows instead of 1.
        auto count = [&](const QString& f) {
            rs->setFilter(f);
            return rs->RecordCount();
        };
        QCOMPARE(count(""), 4);
        QCOMPARE(count("code LIKE '%B%'"), 3);   // case-blind containment
        QCOMPARE(count("code IS NULL"), 1);
        QCOMPARE(count("code = 'abc'"), 1);
        // n >= 2 leaves xbz, the Null row and O'Brien; LIKE then drops the Null row, which leaves
        // 2.
        QCOMPARE(count("n >= 2 AND code LIKE '%b%'"), 2);
        QCOMPARE(count("n = 1 OR n = 3"), 2);
        QCOMPARE(count("code = 'O''Brien'"), 1);
        // Setting the filter also moves to the first matching row, so n reads 4, from O'Brien,
        // without a separate move.
        QCOMPARE(rs->Value("n").toInt(), 4);
        QVERIFY_THROWS_EXCEPTION(AdoError, rs->setFilter("code = 'unclosed"));
        // AND alone and OR alone work above, but a mix of the two is refused rather than read with
        // a guessed precedence.
        QVERIFY_THROWS_EXCEPTION(AdoError, rs->setFilter("n = 1 AND n = 2 OR n = 3"));
    }

    void closedRecordsetRefusesReads()
    {
        // Never opened. IsEOF must throw here, because answering true would make a closed
        // recordset look like an empty one.
        Recordset rs;
        QVERIFY_THROWS_EXCEPTION(AdoError, rs.IsEOF());
        try {
            rs.Value("x");
        } catch (const AdoError& e) {
            QCOMPARE(e.number, 3704);
        }
    }
};

QTEST_APPLESS_MAIN(TestValues)
#include "tst_values.moc"

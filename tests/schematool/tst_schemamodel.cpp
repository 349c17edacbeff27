// The schema model loaded from a small in-memory source and target, the
// field-name scrambling, and the value helpers of the update steps.
#include "schematool/SchemaModel.h"
#include "schematool/compat_key.h"
#include "schematool/modSchemaSteps.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Tables in memory: name -> columns, key columns and rows.
class FakeDb : public SchemaDb {
public:
    // Source fills this by position, so the members must keep the order columns, key, rows.
    struct Table {
        QStringList columns;
        QStringList key;
        QList<QStringList> rows;
    };
    QMap<QString, Table> tables;

    // Finds the first table name after "from", with or without a bracket, and returns all of its
    // rows. Conditions and sorting in the statement are ignored, so rows come in the order in
    // which they were stored. The name must match in case; an unknown table makes the query fail.
    bool query(const QString& sql, Result& out) override
    {
        static const QRegularExpression from(QStringLiteral("from \\[?(\\w+)"), QRegularExpression::CaseInsensitiveOption);
        const auto m = from.match(sql);
        // Checked before the lookup below, because operator[] on a QMap would insert an empty
        // table for an unknown name.
        if (!m.hasMatch() || !tables.contains(m.captured(1)))
            return false;
        const Table& t = tables[m.captured(1)];
        out.columns = t.columns;
        out.rows = t.rows;
        return true;
    }
    bool execute(const QString&) override { return true; }
    QStringList tableNames() override { return tables.keys(); }
    // For an unknown table, value() yields an empty Table without storing it, so the lists come
    // back empty.
    QStringList columnNames(const QString& t) override { return tables.value(t).columns; }
    QStringList primaryKey(const QString& t) override { return tables.value(t).key; }
    QList<std::pair<QString, QString>> columnTypes(const QString&) override { return {}; }
    void log(const QString&) override {}
};

// XORs each character with the key byte at the same position. XOR undoes itself, so Descramble can
// restore the name. There is no length check here, so names must not be longer than the key.
QString Scramble(const QString& name)
{
    QString out = name;
    // The cast to uchar keeps a key byte above 127 from being widened as a negative number, which
    // would flip the upper half of the character.
    for (qsizetype i = 0; i < name.size(); ++i)
        out[i] = QChar(char16_t(name[i].unicode() ^ uchar(kCompatKey[i])));
    return out;
}

FakeDb Source()
{
    FakeDb db;
    // The blanks after "Stock" are there on purpose: dictionaryLoad expects them to be trimmed.
    db.tables[QStringLiteral("AFM_TBLS")] = {{QStringLiteral("TABLE_NAME"), QStringLiteral("TITLE"), QStringLiteral("CLEARABLE")},
                                             {QStringLiteral("TABLE_NAME")},
                                             {{QStringLiteral("tvn_pt"), QStringLiteral("Stock  "), QStringLiteral("0")}}};
    // Sorted by table name, key, field name: wr comes between two runs of tvn_pt.
    db.tables[QStringLiteral("AFM_FLDS")] = {{QStringLiteral("TABLE_NAME"), QStringLiteral("FIELD_NAME"), QStringLiteral("PRIMARY_KEY")},
                                             {},
                                             {{QStringLiteral("tvn_pt"), Scramble(QStringLiteral("qty_on_hand")), QStringLiteral("0")},
                                              {QStringLiteral("wr"), Scramble(QStringLiteral("tvn_notes")), QStringLiteral("0")},
                                              {QStringLiteral("tvn_pt"), Scramble(QStringLiteral("part_id")), QStringLiteral("1")}}};
    db.tables[QStringLiteral("TVN_TABLES")] = {{QStringLiteral("TABLE_NAME")}, {}, {{QStringLiteral("tvn_schema_pref")}}};
    // Two rows share the first key column and differ in the second, and two more have no key
    // values at all. Together they show whether rows are lost to equal keys.
    db.tables[QStringLiteral("PAIRS")] = {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("V")},
                                          {QStringLiteral("A"), QStringLiteral("B")},
                                          {{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("first")},
                                           {QStringLiteral("1"), QStringLiteral("y"), QStringLiteral("second")},
                                           {QString(), QString(), QStringLiteral("no key")},
                                           {QString(), QString(), QStringLiteral("no key either")}}};
    db.tables[QStringLiteral("EMPTY")] = {{QStringLiteral("A")}, {}, {}};
    return db;
}

} // namespace

class tst_SchemaModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dictionaryLoad();
    void otherTables();
    void targetNamesIgnoreCase();
    void descrambleTooLong();
    void sqlLiteral_data();
    void sqlLiteral();
    void versions_data();
    void versions();
};

void tst_SchemaModel::dictionaryLoad()
{
    FakeDb target;
    FakeDb source = Source();
    SchemaModel m(target, false);
    // The tables are loaded before the fields, so tvn_pt already has its own row when its fields
    // arrive, and wr is left as the one table known from its fields alone.
    m.PopMDBTablesCol(source);
    m.PopMDBFieldCol(source);
    QCOMPARE(m.TOTTOFCol.size(), 2);
    const cTableColCont* pt = m.TOTTOFCol.find(QStringLiteral("TVN_PT"));
    QVERIFY(pt);
    QCOMPARE(pt->TableOfTablesFieldsCol.value(QStringLiteral("TITLE")), QStringLiteral("Stock"));
    // Rows of one table that are not consecutive land in the same container.
    QCOMPARE(pt->tableCol.size(), 2);
    // The field is found under its readable name, so it was unscrambled before it was used as a
    // key.
    QCOMPARE(pt->tableCol.find(QStringLiteral("PART_ID"))->FieldCol.value(QStringLiteral("FIELD_NAME")), QStringLiteral("part_id"));
    // A table that only the table of fields names gets an empty row but its name.
    const cTableColCont* wr = m.TOTTOFCol.find(QStringLiteral("wr"));
    QVERIFY(wr);
    QCOMPARE(wr->TableOfTablesFieldsCol.value(QStringLiteral("TABLE_NAME")), QStringLiteral("WR"));
    // value() gives an empty string for a missing column as well, so contains is needed to prove
    // that the empty row has the column.
    QVERIFY(wr->TableOfTablesFieldsCol.contains(QStringLiteral("CLEARABLE")));
    QCOMPARE(wr->TableOfTablesFieldsCol.value(QStringLiteral("TITLE")), QString());
}

void tst_SchemaModel::otherTables()
{
    FakeDb target;
    FakeDb source = Source();
    SchemaModel m(target, false);
    m.PopOtherTablesCol(source);
    // Keyed by the first key column alone, the second row of 1 would be lost.
    const KeyedList<Row>* pairs = m.otherTablesCol.find(QStringLiteral("pairs"));
    QVERIFY(pairs);
    // All four rows survive, including the two whose key values are both empty and would otherwise
    // collide.
    QCOMPARE(pairs->size(), 4);
    // The values of the key columns are joined by a bar, so A = 1 and B = y gives "1|y".
    QCOMPARE(pairs->value(QStringLiteral("1|y")).value(QStringLiteral("V")), QStringLiteral("second"));
    // A table without rows gets no entry, and AFM_TBLS is left out because PopMDBTablesCol loads
    // it.
    QVERIFY(!m.otherTablesCol.contains(QStringLiteral("EMPTY")));
    QVERIFY(!m.otherTablesCol.contains(QStringLiteral("AFM_TBLS")));
    QVERIFY(m.otherTablesCol.contains(QStringLiteral("TVN_TABLES")));
}

void tst_SchemaModel::targetNamesIgnoreCase()
{
    FakeDb target;
    // The constructor reads the target, so its tables must be in place before the model is made.
    target.tables[QStringLiteral("Wr")] = {{QStringLiteral("Tvn_Notes")}, {}, {}};
    SchemaModel m(target, false);
    QVERIFY(m.curSchemaCol.contains(QStringLiteral("WR")));
    QVERIFY(m.curSchemaCol.find(QStringLiteral("wr"))->contains(QStringLiteral("TVN_NOTES")));
    // The lookup name is upper case, while the value keeps the spelling of the target.
    QCOMPARE(m.curSchemaTablesCol.value(QStringLiteral("WR")), QStringLiteral("Wr"));
}

void tst_SchemaModel::descrambleTooLong()
{
    QCOMPARE(rst::modZTQ::Descramble(Scramble(QStringLiteral("tvn_assigned_cf"))), QStringLiteral("tvn_assigned_cf"));
    // A name too long to descramble must throw rather than be cut off or read past the key.
    QVERIFY_THROWS_EXCEPTION(SchemaModelError, rst::modZTQ::Descramble(QString(200, QLatin1Char('a'))));
}

// The column type decides about the quotes, not the look of the value. Empty input becomes null
// for numbers and dates but '' for text.
void tst_SchemaModel::sqlLiteral_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("literal");
    // A numeric-looking code left unquoted would lose its leading zero.
    QTest::newRow("code 01") << "01" << "string" << "'01'";
    QTest::newRow("apostrophe") << "O'Brien" << "string" << "'O''Brien'";
    QTest::newRow("empty text") << "" << "string" << "''";
    QTest::newRow("number") << "12.5" << "number" << "12.5";
    QTest::newRow("empty number") << "" << "number" << "null";
    // A value that is no number is quoted even in a number column, so it stays a literal and
    // cannot continue the statement.
    QTest::newRow("text in a number column") << "1; drop table wr" << "number" << "'1; drop table wr'";
    QTest::newRow("empty date") << " " << "date" << "null";
    QTest::newRow("date") << "2024-02-29" << "date" << "'2024-02-29'";
}

void tst_SchemaModel::sqlLiteral()
{
    QFETCH(QString, value);
    QFETCH(QString, type);
    QFETCH(QString, literal);
    QCOMPARE(modSchemaSteps::SqlLiteral(value, type), literal);
}

void tst_SchemaModel::versions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    // Compared as text, "99" would come after "123", so numbers must be compared by value.
    QTest::newRow("99 below 123") << "99" << "123" << -1;
    // Versions are read as decimal numbers, not as parts between dots: 2.10 equals 2.1, and 2.1 is
    // above 2.02. By parts, 10 would be above 1 and 1 below 2.
    QTest::newRow("2.10 is 2.1") << "2.10" << "2.1" << 0;
    QTest::newRow("2.1 above 2.02") << "2.1" << "2.02" << 1;
    QTest::newRow("text compared as text") << "B1" << "A2" << 1;
    QTest::newRow("empty below any") << "" << "123" << -1;
}

void tst_SchemaModel::versions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int c = modSchemaSteps::CompareVersions(a, b);
    // Only the sign of the result counts, so it is reduced to -1, 0 or 1 before the comparison.
    QCOMPARE(c < 0 ? -1 : c > 0 ? 1 : 0, sign);
}

QTEST_GUILESS_MAIN(tst_SchemaModel)
#include "tst_schemamodel.moc"

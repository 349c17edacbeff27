// The ODBC layer on SQLite and PostgreSQL: values as text, column names and
// their tables, long values, the on-demand data source, the error-number
// table, secrets kept out of texts, and user data sources.
#include "core/Dialect.h"
#include "platform/odbc.h"
#include "platform/odbc_internal.h"
#include "platform/odbcdsn.h"
#include "platform/odbcmodel.h"
#include "platform/odbcrecords.h"
#include "tests/platform/OdbcTestDb.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QtTest>
#include <map>

using namespace platform::odbc;

// Runs the ODBC layer against real databases and checks its pure conversions beside them. db()
// makes one database per engine at first use and open() gives a new connection to it, so tables
// outlive a slot, and the slots drop a table or create it only if missing before they fill it.
// Slots with an engine column run once per engine and are skipped where its server is absent.
// Lists that stream need a connection from openStreaming(), which also refills the table
// "streamed". Two slots start this program again under another locale, and cleanupTestCase() drops
// the databases at the end.
class TestOdbc : public QObject {
    Q_OBJECT

    testsupport::TestEnvironment m_env;
    // Declared after m_env, so it is destroyed before it: the SQLite files live in a folder under
    // the environment's root. The map owns the databases, and its nodes do not move, so a
    // reference from db() stays valid when the other engine is added.
    std::map<QString, std::unique_ptr<odbctest::EngineDb>> m_dbs;

    // Creates the database on the first call for an engine and returns the same one afterwards. A
    // database whose creation failed fills the slot too, so creation is not tried again and
    // callers must ask ok() before they use it.
    odbctest::EngineDb& db(const QString& engine)
    {
        auto& slot = m_dbs[engine];
        if (!slot)
            slot = std::make_unique<odbctest::EngineDb>(engine, m_env.root() + QStringLiteral("/db"));
        return *slot;
    }

    // Each call opens a separate session on the shared database, which the tests of locks and of
    // twin transactions depend on. The result is null when the database or the connection failed;
    // callers turn that into a test failure with QVERIFY.
    std::shared_ptr<Connection> open(const QString& engine)
    {
        auto& d = db(engine);
        if (!d.ok())
            qWarning("database not created: %s", qPrintable(d.error()));
        return d.ok() ? d.connect() : nullptr;
    }

private slots:
    // Emptying the map runs the EngineDb destructors, which drop the PostgreSQL database through
    // an administrative connection of their own. Without this the drop would wait until the test
    // object itself is destroyed.
    void cleanupTestCase() { m_dbs.clear(); }

    // --- The one conversion of values -------------------------------------
    void valueTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("text");
        // The kinds travel through the table as int, so the column needs no metatype for the enum;
        // valueTexts() casts them back.
        const int dec = int(ValueKind::Decimal), flt = int(ValueKind::Float), dat = int(ValueKind::Date),
                  tim = int(ValueKind::Time), ts = int(ValueKind::Timestamp), txt = int(ValueKind::Text),
                  num = int(ValueKind::Integer);
        QTest::newRow("decimal trailing zero") << dec << "2.50" << "2.5";
        QTest::newRow("decimal whole") << dec << "5.00" << "5";
        QTest::newRow("decimal zero") << dec << "0.00" << "0";
        QTest::newRow("decimal negative zero") << dec << "-0.00" << "0";
        QTest::newRow("decimal negative") << dec << "-12.50" << "-12.5";
        QTest::newRow("decimal no point") << dec << "120" << "120";  // zeros before no point stay
        QTest::newRow("decimal leading point") << dec << ".5" << "0.5";
        QTest::newRow("decimal exponent") << dec << "1.5E+3" << "1500";
        // Nineteen digits are more than a double can hold, so this row fails if decimals are ever
        // converted through floating point. The decimal rule works on the text: it drops trailing
        // zeros after the point, a plus sign and the sign of a zero, and puts a 0 before a leading
        // point.
        QTest::newRow("decimal all digits kept") << dec << "12345678901234567.50" << "12345678901234567.5";
        QTest::newRow("decimal negative leading point") << dec << "-.50" << "-0.5";
        QTest::newRow("decimal bare point") << dec << "5." << "5";
        QTest::newRow("decimal leading zeros stay") << dec << "007.10" << "007.1";
        QTest::newRow("decimal zeros inside stay") << dec << "100.00" << "100";
        QTest::newRow("decimal small") << dec << "0.0001" << "0.0001";
        QTest::newRow("decimal plus sign") << dec << "+5" << "5";
        // Text that is no number comes back unchanged, so the reader sees what the driver gave and
        // not a 0 or an empty cell. The same holds below for a float "n/a", an impossible date and
        // the word "soon".
        QTest::newRow("decimal two points stay") << dec << "1.2.3" << "1.2.3";
        QTest::newRow("decimal sign alone stays") << dec << "-" << "-";
        QTest::newRow("decimal point alone stays") << dec << "." << ".";
        QTest::newRow("float shortest") << flt << "0.1" << "0.1";
        QTest::newRow("float exponent text") << flt << "1e+06" << "1000000";
        QTest::newRow("float driver point zero") << flt << "1000000.0" << "1000000";
        // Floats are written with at most 15 significant digits. This input has 17, and rounding
        // to 15 gives 0.300000000000000, which is shown as 0.3.
        QTest::newRow("float 15 digits") << flt << "0.30000000000000004" << "0.3";
        QTest::newRow("float negative zero") << flt << "-0.0" << "0";
        // Ten to the fifteenth has 16 digits before the point, one more than the precision, so it
        // turns to exponent form. The next row has 15 and stays plain; the one after it has 16 and
        // rounds its last two digits, 56, to a final 6 in front of e+15.
        QTest::newRow("float 16 digits") << flt << "1000000000000000.0" << "1e+15";
        QTest::newRow("float 15 digits kept") << flt << "123456789012345.0" << "123456789012345";
        QTest::newRow("float 16 digits no point") << flt << "1234567890123456" << "1.23456789012346e+15";
        // Zeros before the first other digit do not count towards the 15, so the digits
        // 123456789012345 all survive.
        QTest::newRow("float small") << flt << "0.000123456789012345" << "0.000123456789012345";
        QTest::newRow("float not a number stays") << flt << "n/a" << "n/a";
        QTest::newRow("integer") << num << "12" << "12";
        QTest::newRow("date null date") << dat << "1900-01-01" << "1/1/1900";
        QTest::newRow("date") << dat << "2003-07-01" << "7/1/2003";
        QTest::newRow("date invalid day stays") << dat << "2003-02-30" << "2003-02-30";
        // The kind decides what happens to the other half of a value: a Date drops a time of day,
        // while a Time that arrives with a date keeps both, as the "time with a date" row shows.
        QTest::newRow("date holding a time of day") << dat << "2003-07-01 10:00:00" << "7/1/2003";
        QTest::newRow("date not a date stays") << dat << "soon" << "soon";
        QTest::newRow("time") << tim << "14:05:09" << "14:05:09";
        QTest::newRow("time fraction dropped") << tim << "14:05:09.250000" << "14:05:09";
        QTest::newRow("time with a date") << tim << "1900-01-01 14:05:00" << "1/1/1900 14:05:00";
        QTest::newRow("timestamp") << ts << "2003-07-01 10:00:00" << "7/1/2003 10:00:00";
        // Midnight is written out. A timestamp that lost its 00:00:00 would look like a plain
        // date.
        QTest::newRow("timestamp midnight") << ts << "2003-07-01 00:00:00" << "7/1/2003 00:00:00";
        QTest::newRow("timestamp T") << ts << "2003-07-01T08:30:00" << "7/1/2003 08:30:00";
        QTest::newRow("text trailing blanks") << txt << "AB      " << "AB";
        QTest::newRow("text leading blanks kept") << txt << "  AB" << "  AB";
        QTest::newRow("null") << txt << "" << "";
    }
    void valueTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, raw);
        QFETCH(QString, text);
        QCOMPARE(valueToText(ValueKind(kind), raw, QStringLiteral("M/d/yyyy")), text);
        // The same from the driver's bytes, as bound columns are read: on
        // their own, and in a bound slot with more bytes readable after them.
        QByteArray bytes = raw.toUtf8();
        // Taken before the buffer grows: the length is what belongs to the value, while readable
        // says how far memory may be read. In the first pass the two are equal. In the second,
        // "5." becomes "5." followed by 63 letters x, so a conversion that runs past the length
        // shows an x or a wrong number.
        const qsizetype length = bytes.size();
        for (const qsizetype readable : {length, qsizetype(65)}) {
            bytes.resize(std::max(length, readable), 'x');
            // The conversion writes UTF-16 units into the caller's buffer and returns how many.
            // The QString below is therefore built from pointer and count, with no reliance on a
            // terminating zero.
            char16_t out[256];
            const qsizetype n = convertInto(ValueKind(kind), bytes.constData(), length,
                                            DateWriter(QStringLiteral("M/d/yyyy")), out, qsizetype(std::size(out)),
                                            readable);
            QCOMPARE(QString(reinterpret_cast<const QChar*>(out), n), text);
        }
    }

    void dateFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("default") << "M/d/yyyy" << "7/1/2003";
        QTest::newRow("padded") << "dd.MM.yy" << "01.07.03";
        // Letters inside single quotes are copied as they are: the y between year and month is
        // text here, not another year field.
        QTest::newRow("literal") << "yyyy'y'MM" << "2003y07";
        QTest::newRow("year first") << "yyyy-MM-dd" << "2003-07-01";
        QTest::newRow("day first") << "dd/MM/yyyy" << "01/07/2003";
        QTest::newRow("day twice") << "dd/MM/yyyy (dd)" << "01/07/2003 (01)";
        QTest::newRow("month name") << "d MMM yyyy" << "1 Jul 2003";
        QTest::newRow("day name") << "dddd M/d" << "Tuesday 7/1";
    }
    // Dates are written in the program's format, whatever it is.
    void dateFormats()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(DateWriter(format).write(2003, 7, 1), text);
        // The second comparison ties the writer to Qt's own formatting, so the literals in the
        // table cannot drift away from what QDate gives for the same format.
        QCOMPARE(DateWriter(format).write(2003, 7, 1), QDate(2003, 7, 1).toString(format));
    }

    // Texts shared out of a result's blocks outlive the result, end in a 0
    // unit as any QString, and a change to one copies it first: without the
    // reference on the block they would dangle once the result closed, and a
    // change would overwrite the next cell.
    void sharedCellsStandAlone()
    {
        // Held by pointer so that it can be destroyed in the middle of the test, while texts
        // shared out of it are still in use.
        auto store = std::make_unique<CellStore>();
        QStringList written;
        // Over several blocks and several chunks of cell references, with
        // empty and long cells among them.
        constexpr int kCells = 9000;
        for (int i = 0; i < kCells; ++i) {
            // Multiples of 7 are empty, cell 0 included. Number 1500 is not a multiple of 7 (7 *
            // 214 = 1498), so it does get the 5000 characters meant to be the long cell.
            const QString t = i % 7 == 0 ? QString() : i == 1500 ? QString(5000, QChar(u'x')) : QStringLiteral("cell %1").arg(i);
            // The text built for this cell dies at the end of the loop pass, so append() has to
            // copy the units; keeping the pointer would leave the store reading freed memory.
            store->append(reinterpret_cast<const char16_t*>(t.utf16()), t.size());
            written << t;
        }
        QCOMPARE(store->size(), qint64(kCells));
        QStringList kept;
        for (int i = 0; i < kCells; ++i)
            kept << store->shared(i);
        // This shares its characters with kept[1]. The append must give it a copy of its own
        // first: the comparison of kept with written below still expects "cell 1" in the list.
        QString changed = store->shared(1);
        changed += QStringLiteral(" and more");
        // From here on the shared texts are the only users of the blocks, so the comparisons below
        // read memory that just their own references keep alive.
        store.reset();
        QCOMPARE(kept, written);
        QCOMPARE(changed, QStringLiteral("cell 1 and more"));
        QCOMPARE(kept[2], QStringLiteral("cell 2"));
        // Cells from different places in the store, among them 1499, which sits directly before
        // the 5000-character one. Each must have a 0 unit at index size(), because utf16()
        // promises a terminated text.
        for (int i : {1, 2, 1499, 2999})
            QCOMPARE(kept[i].utf16()[kept[i].size()], ushort(0));
        kept[3].append(QStringLiteral("!"));  // the cell after it in the block stays as it was
        QCOMPARE(kept[3], QStringLiteral("cell 3!"));
        QCOMPARE(kept[4], QStringLiteral("cell 4"));
        // A store cleared and written again (as a list reads anew) leaves
        // the texts shared out of it before as they were.
        CellStore again;
        const QString first = QStringLiteral("first");
        again.append(reinterpret_cast<const char16_t*>(first.utf16()), first.size());
        const QString held = again.shared(0), heldTwice = again.shared(0);
        again.clear();
        // As long as "first", five characters, so if clear() reused the block while held still
        // pointed into it, the new letters would land exactly on the old ones and the comparisons
        // would show it.
        const QString second = QStringLiteral("other");
        again.append(reinterpret_cast<const char16_t*>(second.utf16()), second.size());
        QCOMPARE(again.shared(0), second);
        QCOMPARE(held, first);
        QCOMPARE(heldTwice, first);
    }

    // --- Real values through the drivers ---------------------------------
    void readsValues_data() { odbctest::engineRows(); }
    void readsValues()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        auto c = open(engine);
        QVERIFY(c);
        // The rows are written over a connection of run()'s own, and the read goes over c. The
        // blanks in 'Smith  ' and the padding of char(8) are there for the trimming, and the
        // second row is there for the NULLs.
        QVERIFY(db(engine).run({
            QStringLiteral("DROP TABLE IF EXISTS vals"),
            QStringLiteral("CREATE TABLE vals (id integer, code char(8), name varchar(20), amt numeric(12,2), "
                           "hrs real, d date, t time, ts timestamp, note text)"),
            QStringLiteral("INSERT INTO vals VALUES (1, 'AB', 'Smith  ', 2.50, 0.1, '1900-01-01', '14:05:09', "
                           "'2003-07-01 10:00:00', 'M\u00fcller \u2713')"),
            QStringLiteral("INSERT INTO vals VALUES (2, NULL, NULL, 5.00, 1000000, '2003-07-01', '00:00:00', NULL, NULL)"),
        }));
        Error e;
        // The last column is computed and so belongs to no table with a declared type. It still
        // has to follow the decimal form: 2.50 * 2 reads as "5" and 5.00 * 2 as "10".
        auto s = Snapshot::open(c, QStringLiteral("SELECT id, code, name, amt, hrs, d, t, ts, note, amt * 2 AS twice "
                                                  "FROM vals ORDER BY id"), e);
        QVERIFY2(s, qPrintable(e.text()));
        QCOMPARE(s->rowCount(), 2);
        const QStringList row1 = {"1", "AB", "Smith", "2.5", "0.1", "1/1/1900", "14:05:09", "7/1/2003 10:00:00",
                                  QStringLiteral("M\u00fcller \u2713"), "5"};
        const QStringList row2 = {"2", "", "", "5", "1000000", "7/1/2003", "00:00:00", "", "", "10"};
        // NULL reads as an empty text, as row2 expects for code, name, ts and note; value() alone
        // therefore does not tell a NULL from an empty string.
        for (int i = 0; i < row1.size(); ++i) {
            QCOMPARE(s->value(0, i), row1[i]);
            QCOMPARE(s->value(1, i), row2[i]);
        }
    }

    void qualifiedNames_data() { odbctest::engineRows(); }
    void qualifiedNames()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        auto c = open(engine);
        QVERIFY(c);
        QVERIFY(db(engine).run({
            QStringLiteral("DROP TABLE IF EXISTS wr"), QStringLiteral("DROP TABLE IF EXISTS wo"),
            QStringLiteral("CREATE TABLE wr (wr_id integer, wo_id integer, description varchar(40))"),
            QStringLiteral("CREATE TABLE wo (wo_id integer, description varchar(40))"),
            QStringLiteral("INSERT INTO wr VALUES (5, 7, 'request')"),
            QStringLiteral("INSERT INTO wo VALUES (7, 'order')"),
        }));
        Error e;
        // The statement says WR where the table was created as wr. Both engines fold unquoted
        // names, so the table names a driver reports may differ in case from the statement, and
        // the lookup has to ignore case.
        auto s = Snapshot::open(c, QStringLiteral("SELECT WR.*, WO.* FROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id"), e);
        QVERIFY2(s, qPrintable(e.text()));
        // Gives a marker for a column that is not found, so a failed lookup cannot be mistaken for
        // a column whose value is empty.
        auto text = [&](const QString& name) {
            const int i = s->columns().indexOf(name);
            return i < 0 ? QStringLiteral("<none>") : s->value(0, i);
        };
        QCOMPARE(text("description"), QString("request"));      // unqualified: the first of that name
        QCOMPARE(text("wo.description"), QString("order"));     // without the base table: WR's text
        QCOMPARE(text("WR.DESCRIPTION"), QString("request"));
        QCOMPARE(text("Wo.Wo_Id"), QString("7"));
        QCOMPARE(text("pms.description"), QString("<none>"));   // a table not in the result
        QCOMPARE(text("nosuch"), QString("<none>"));

        // With aliases both names must work: "o.description" as the statement writes it, and
        // "wo.description" after the table behind the alias.
        auto a = Snapshot::open(c, QStringLiteral("SELECT r.description, o.description FROM wr r "
                                                  "INNER JOIN wo o ON r.wo_id = o.wo_id"), e);
        QVERIFY2(a, qPrintable(e.text()));
        QCOMPARE(a->value(0, a->columns().indexOf("o.description")), QString("order"));  // through the alias
        QCOMPARE(a->value(0, a->columns().indexOf("wo.description")), QString("order"));
    }

    void tablesFromTheStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<int>("index");
        const QStringList four = {"wr_id", "description", "wo_id", "description"};
        QTest::newRow("qualified items") << "SELECT WR.wr_id, WR.description, WO.wo_id, WO.description FROM WR, WO"
                                         << four << "wo.description" << 3;
        // The star's width follows by subtraction: four columns less the one named item leaves
        // three for WR.*, so indexes 0 to 2 belong to wr and index 3 to wo.
        QTest::newRow("one star") << "SELECT WR.*, WO.description FROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id"
                                  << QStringList{"wr_id", "description", "wo_id", "description"}
                                  << "wo.description" << 3;
        QTest::newRow("alias") << "SELECT a.wr_id, a.description, b.wo_id, b.description FROM wr a, wo AS b"
                               << four << "wo.description" << 3;
        QTest::newRow("single table") << "SELECT * FROM wr WHERE wr_id = 1" << QStringList{"wr_id", "description"}
                                      << "WR.description" << 1;
        // With two stars the four columns could be split in several ways. Nothing tells where WR
        // ends, so the lookup ignores the table and takes the first "description", index 1,
        // although the caller asked for wo.
        QTest::newRow("nothing known: first of the name")
            << "SELECT WR.*, WO.* FROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id" << four << "wo.description" << 1;
    }
    // Drivers that name no base table still find "table.column".
    void tablesFromTheStatement()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(QString, lookup);
        QFETCH(int, index);
        QVector<Column> cols;
        // The columns carry a name and no table, so the owner can only be worked out from the
        // statement's text, which is passed to ColumnSet beside them.
        for (const QString& n : names)
            cols.append(Column{n, QString(), 0, ValueKind::Text});
        QCOMPARE(ColumnSet(cols, sql).indexOf(lookup), index);
    }

    void longValuesReadWhole_data() { odbctest::engineRows(); }
    void longValuesReadWhole()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        auto c = open(engine);
        QVERIFY(c);
        // 12,000 digits and three letters, the first of them outside ASCII: 12,003 characters but
        // 12,004 bytes in UTF-8. A lost tail, or a length counted in the wrong unit, changes the
        // size.
        const QString big = QString(QStringLiteral("0123456789")).repeated(1200) + QStringLiteral("\u00e9nd");
        // SQLite keeps a text longer than its declared width; PostgreSQL's text has none.
        const QString type = engine == "SQLITE" ? QStringLiteral("varchar(5)") : QStringLiteral("text");
        // The long value first, and again in the middle of a block of rows
        // read at once, among short ones.
        QStringList rows = {QStringLiteral("(1, '%1', 'end')").arg(big)};
        for (int i = 2; i <= 300; ++i)
            rows << (i == 200 ? QStringLiteral("(200, '%1', 'end200')").arg(big)
                              : QStringLiteral("(%1, 'b%1', 't%1')").arg(i));
        QVERIFY(db(engine).run({QStringLiteral("DROP TABLE IF EXISTS longs"),
                                QStringLiteral("CREATE TABLE longs (id integer, body %1, tail varchar(10))").arg(type),
                                QStringLiteral("INSERT INTO longs VALUES ") + rows.join(',')}));
        Error e;
        auto s = Snapshot::open(c, QStringLiteral("SELECT id, body, tail FROM longs ORDER BY id"), e);
        QVERIFY2(s, qPrintable(e.text()));
        QCOMPARE(s->rowCount(), qint64(300));
        // The size is compared before the text, so a cut value fails with two short numbers and
        // not with thousands of digits.
        QCOMPARE(s->value(0, 1).size(), big.size());  // cut at the bound buffer without the re-read
        QCOMPARE(s->value(0, 1), big);
        QCOMPARE(s->value(0, 2), QString("end"));
        // Row indexes start at 0, so 198, 199 and 200 are the ids 199, 200 and 201. The short
        // neighbours show that reading the long value again did not move the cursor off its row or
        // overwrite the rows beside it.
        QCOMPARE(s->value(198, 1), QString("b199"));
        QCOMPARE(s->value(199, 1), big);
        QCOMPARE(s->value(199, 2), QString("end200"));
        QCOMPARE(s->value(200, 1), QString("b201"));
        QCOMPARE(s->value(299, 2), QString("t300"));
    }

    // A list that streams (on a server through the driver's cursor, its rows
    // in blocks) reads a value longer than its slot again whole on its row of
    // the block, at a block's first and last row too, and leaves the rows
    // around it as they are; so too a value of a column declared narrower
    // than a kilobyte of characters whose UTF-8 is longer than a kilobyte.
    void longValuesStreamWhole_data() { odbctest::engineRows(); }
    void longValuesStreamWhole()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        // Only the connection matters here; the ten rows that openStreaming() writes to its own
        // table are not read by this test.
        auto c = openStreaming(engine, 10);
        QVERIFY(c);
        // Sixteen characters repeated 300 times and three more: 4803 characters, with one two-byte
        // letter in each repeat.
        const QString big = QString(QStringLiteral("\u00e9tat 0123456789 ")).repeated(300) + QStringLiteral("end");
        // 603 characters fit the declared varchar(1000), but each of the 600 accented letters
        // takes two bytes in UTF-8, so the value is 1203 bytes long. A buffer sized by characters
        // alone would cut it.
        const QString wide = QString(600, QChar(0xe9)) + QStringLiteral("end");
        const QString type = engine == "SQLITE" ? QStringLiteral("varchar(5)") : QStringLiteral("text");
        // With blocks of 256 rows, 1 and 256 are the ends of the first block and 257 begins the
        // second; 128 and 129 lie in the middle, and 600 is the last row of a block that is not
        // full.
        const QList<int> longRows = {1, 128, 129, 256, 257, 600};
        // This and mid() build the inserted rows as well as the expected ones, so the two cannot
        // drift apart. Row 130 is long in mid alone, which checks a row where just one of the
        // columns has to be read again.
        auto body = [&](int i) { return longRows.contains(i) ? big : QStringLiteral("b%1").arg(i); };
        auto mid = [&](int i) { return longRows.contains(i) || i == 130 ? wide : QStringLiteral("m%1").arg(i); };
        QStringList rows;
        for (int i = 1; i <= 600; ++i)
            rows << QStringLiteral("(%1, '%2', '%3', 't%1')").arg(i).arg(body(i), mid(i));
        QVERIFY(db(engine).run({QStringLiteral("DROP TABLE IF EXISTS streamlongs"),
                                QStringLiteral("CREATE TABLE streamlongs (id integer, body %1, mid varchar(1000), "
                                               "tail varchar(10))").arg(type),
                                QStringLiteral("INSERT INTO streamlongs VALUES ") + rows.join(',')}));
        Error e;
        ResultReader list;
        QVERIFY2(list.open(c, QStringLiteral("SELECT id, body, mid, tail FROM streamlongs ORDER BY id"), e, true),
                 qPrintable(e.text()));
        CellStore cells;
        // Rows are taken in hundreds, which do not line up with the driver's blocks. A negative
        // count means failure, and the loop ends by atEnd() and not by a short count.
        while (!list.atEnd())
            QVERIFY2(list.fetch(cells, 100, e) >= 0, qPrintable(e.text()));
        QCOMPARE(cells.size(), qint64(600 * 4));
        for (int i = 1; i <= 600; ++i) {
            // Cells lie one after another, row by row, four to a row: id 257 starts at 256 * 4 =
            // 1024.
            const qint64 at = qint64(i - 1) * 4;
            QCOMPARE(cells.at(at), QString::number(i));
            QCOMPARE(cells.at(at + 1), body(i));
            QCOMPARE(cells.at(at + 2), mid(i));
            QCOMPARE(cells.at(at + 3), QStringLiteral("t%1").arg(i));
        }
    }

    // A process whose character set is not UTF-8 (here plain ASCII) still
    // reads texts outside it whole: PostgreSQL's driver hands characters in
    // that set and would refuse the read. The driver settles the set once a
    // process, so the reads run again in a process of their own.
    void readsValuesInAnyLocale()
    {
        SKIP_UNLESS_ENGINE(QStringLiteral("PGSQL"));
        // A run that is already under the C locale has made these reads with that character set,
        // so starting one more process would prove nothing new.
        if (qEnvironmentVariable("LC_ALL") == QLatin1String("C"))
            QSKIP("the process of the reads itself");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        QProcess child;
        child.setProcessEnvironment(env);
        // Errors and normal output share one channel, so the readAll() in the failure message
        // below carries the child's whole report.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Qt Test takes "slot:row" to run a single row of a slot. These texts must match the slot
        // names and the engine row tags; rename one and this list has to follow. The child makes
        // databases of its own, as the process id is part of their names.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("readsValues:PGSQL"), QStringLiteral("longValuesReadWhole:PGSQL")});
        QVERIFY(child.waitForFinished(120000));
        // A Qt Test program returns the number of failed tests, so 0 with a normal exit means none
        // failed; a crash is caught by the exit status.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
    }

    // On SQLite a statement a read runs or prepares, as one execute() runs,
    // reaches the driver whole in a process whose character set is not
    // UTF-8: a literal outside plain ASCII still finds its row.
    void sqliteStatementsInAnyLocale()
    {
        SKIP_UNLESS_ENGINE(QStringLiteral("SQLITE"));
        if (qEnvironmentVariable("LC_ALL") == QLatin1String("C"))
            QSKIP("the process of the reads itself");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The middle slot is named without a row, so its PostgreSQL rows run in the child as well,
        // or are skipped where there is no server.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("preparedReads:SQLITE"), QStringLiteral("statementTextsArriveWhole"),
                     QStringLiteral("recordStatementsArriveWhole:SQLITE")});
        QVERIFY(child.waitForFinished(120000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
    }

    // Statements with values and record reads carry a literal outside plain
    // ASCII to the engine as written.
    void recordStatementsArriveWhole_data() { odbctest::engineRows(); }
    void recordStatementsArriveWhole()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        auto c = open(engine);
        QVERIFY(c);
        QVERIFY(db(engine).run({QStringLiteral("DROP TABLE IF EXISTS named"),
                                QStringLiteral("CREATE TABLE named (id integer, t varchar(20))")}));
        const QString name = QStringLiteral("Zo\u00eb \u2713");
        Error e;
        // The name is spliced into the statement while the id is bound, so one call covers a
        // literal and a value together. The read that follows finds the row by the same literal,
        // which needs the text to arrive alike on both paths.
        QVERIFY2(executeWithValues(c, QStringLiteral("insert into named (id, t) values (?, '") + name + "')", {QVariant(1)},
                                   {}, e),
                 qPrintable(e.text()));
        Records found;
        QVERIFY2(readRecords(c, QStringLiteral("select id, t from named where t = '") + name + "'", found, e),
                 qPrintable(e.text()));
        QCOMPARE(found.rows.size(), 1);
        QCOMPARE(found.rows[0][1].toString(), name);
    }

    void dataSourceFetchesOnDemand_data() { odbctest::engineRows(); }
    void dataSourceFetchesOnDemand()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        auto c = open(engine);
        QVERIFY(c);
        QStringList sql = {QStringLiteral("DROP TABLE IF EXISTS many"),
                           QStringLiteral("CREATE TABLE many (id integer, code varchar(10))")};
        QStringList values;
        for (int i = 1; i <= 600; ++i)
            values << QStringLiteral("(%1, 'C%1')").arg(i);
        sql << QStringLiteral("INSERT INTO many VALUES ") + values.join(',');
        QVERIFY(db(engine).run(sql));

        DataSourceModel model(c);
        model.setRecordSource(QStringLiteral("SELECT id, code FROM many ORDER BY id"));
        QVERIFY2(model.refresh(), qPrintable(model.lastError().text()));
        // refresh() reads one batch and no more; the 600 rows have to be more than kBatch, or
        // canFetchMore() would be false here and the on-demand part would go untested.
        QCOMPARE(model.rowCount(), DataSourceModel::kBatch);
        QVERIFY(model.canFetchMore());
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("code"));
        // The same connection writes while the source is open.
        Error e;
        // Id 1 is in the batch already read. The loop below starts at row 1, not 0, and so makes
        // no claim about what the model shows for the changed row.
        QVERIFY2(c->execute(QStringLiteral("UPDATE many SET code = 'X' WHERE id = 1"), e), qPrintable(e.text()));
        model.fetchAll();
        QCOMPARE(model.rowCount(), 600);
        QVERIFY(!model.canFetchMore());
        QCOMPARE(model.text(599, QStringLiteral("many.code")), QString("C600"));
        // Rows come in blocks that do not line up with the batches: none lost, none twice.
        for (int r = 1; r < 600; ++r)
            QCOMPARE(model.text(r, QStringLiteral("many.code")), QStringLiteral("C%1").arg(r + 1));
        QCOMPARE(model.data(model.index(299, 0)).toString(), QString("300"));

        // A failed refresh must also clear the 600 rows of the query before it, or a view would
        // show old data under a new source.
        model.setRecordSource(QStringLiteral("SELECT nothing FROM nowhere"));
        QVERIFY(!model.refresh());
        QVERIFY(!model.lastError().text().isEmpty());
        QCOMPARE(model.rowCount(), 0);
    }

    // A source told which columns to keep reads only those: each value comes
    // from its own column (a long one read again whole, rows in blocks), a
    // name the query lacks is left out, and with none named the rows still count.
    void dataSourceKeepsNamedColumns_data() { odbctest::engineRows(); }
    void dataSourceKeepsNamedColumns()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        auto c = open(engine);
        QVERIFY(c);
        const QString big = QString(QStringLiteral("abcdefghij")).repeated(300);
        const QString type = engine == "SQLITE" ? QStringLiteral("varchar(5)") : QStringLiteral("text");
        QStringList rows;
        for (int i = 1; i <= 600; ++i)
            rows << QStringLiteral("(%1, 'C%1', '%2', 'T%1')").arg(i).arg(i == 300 ? big : QStringLiteral("b%1").arg(i));
        QVERIFY(db(engine).run({QStringLiteral("DROP TABLE IF EXISTS kept"),
                                QStringLiteral("CREATE TABLE kept (id integer, code varchar(10), body %1, tail varchar(10))")
                                    .arg(type),
                                QStringLiteral("INSERT INTO kept VALUES ") + rows.join(',')}));
        // The columns field lists what must remain, in the order of the query and not of the keep
        // list: keeping tail, body and nosuch from the full table gives body, then tail.
        struct Case {
            QString sql;
            QStringList keep;
            QStringList columns;   // kept, in the result's order
        };
        // In the last case no kept name exists in the query. The model then keeps the first
        // column, code, since without a column there would be no cells to count the rows by.
        const QList<Case> cases = {
            {"SELECT * FROM kept ORDER BY id", {"tail", "body", "nosuch"}, {"body", "tail"}},
            {"SELECT id, code, tail FROM kept ORDER BY id", {"tail"}, {"tail"}},
            {"SELECT code, tail FROM kept ORDER BY id", {"nosuch"}, {"code"}},
        };
        for (const Case& k : cases) {
            DataSourceModel model(c);
            model.setRecordSource(k.sql);
            // Set before refresh(), which opens the query and so needs to know by then which
            // columns to read.
            model.setKeptColumns(k.keep);
            QVERIFY2(model.refresh(), qPrintable(model.lastError().text()));
            model.fetchAll();
            QVERIFY2(model.lastError().isEmpty(), qPrintable(model.lastError().text()));
            QStringList names;
            for (const Column& col : model.columns().columns())
                names << col.name.toLower();
            QCOMPARE(names, k.columns);
            QCOMPARE(model.rowCount(), 600);
            for (int r = 0; r < 600; ++r) {
                const int id = r + 1;
                // A column left out gives an empty text and no error. Code that asks for one it
                // forgot to name sees the same as for a NULL.
                QCOMPARE(model.text(r, QStringLiteral("tail")), k.columns.contains("tail") ? QStringLiteral("T%1").arg(id) : QString());
                QCOMPARE(model.text(r, QStringLiteral("body")),
                         k.columns.contains("body") ? (id == 300 ? big : QStringLiteral("b%1").arg(id)) : QString());
                QCOMPARE(model.text(r, QStringLiteral("code")), k.columns.contains("code") ? QStringLiteral("C%1").arg(id) : QString());
                // None of the three cases keeps id, so it is empty throughout, although the rows
                // are still ordered by it.
                QCOMPARE(model.text(r, QStringLiteral("id")), QString());
            }
        }
    }

    // --- Streamed reads ----------------------------------------------------
    // A connection as the program opens it for lists that stream: SQLite
    // with step-wise reading, PostgreSQL with its opener of the second
    // connection.
    std::shared_ptr<Connection> openStreaming(const QString& engine, int rows)
    {
        auto& d = db(engine);
        if (!d.ok())
            return nullptr;
        // The table is filled over a connection that run() closes again, so the one returned
        // starts with no statement or transaction of its own.
        QStringList sql = {QStringLiteral("DROP TABLE IF EXISTS streamed"),
                           QStringLiteral("CREATE TABLE streamed (id integer primary key, code varchar(10))")};
        QStringList values;
        for (int i = 1; i <= rows; ++i)
            values << QStringLiteral("(%1, 'C%1')").arg(i);
        sql << QStringLiteral("INSERT INTO streamed VALUES ") + values.join(',');
        if (!d.run(sql))
            return nullptr;
        Error e;
        const QString cs = d.connectString();
        // StepAPI=1 makes the SQLite driver step through the result while rows are asked for;
        // without it the rows would be gathered when the statement runs and nothing would stream.
        auto c = Connection::open(engine == QLatin1String("SQLITE") ? cs + QStringLiteral(";StepAPI=1") : cs, e);
        // The opener keeps its own copy of the connection string, because it is called after this
        // function has returned. Whatever attributes the layer asks for are added behind the
        // string, separated by a semicolon.
        if (c)
            c->setStreamOpener([cs](const QString& attributes, Error& error) {
                return Connection::open(cs + QLatin1Char(';') + attributes, error);
            });
        return c;
    }

    // What may happen on the connection while a list streams; the list still
    // ends with every row, once, as the table held them when it opened.
    void streamedListKeepsItsRows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("meanwhile");
        for (const QString& e : testsupport::engineCodes())
            for (const char* m : {"write", "commit", "rollback", "read", "second list", "statements together"}) {
                if (e == QLatin1String("SQLITE") && qstrcmp(m, "statements together") == 0)
                    continue;  // one statement per text on SQLite
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(m))) << e << QString::fromLatin1(m);
            }
    }
    void streamedListKeepsItsRows()
    {
        QFETCH(QString, engine);
        QFETCH(QString, meanwhile);
        SKIP_UNLESS_ENGINE(engine);
        auto c = openStreaming(engine, 1000);
        QVERIFY(c);
        DataSourceModel model(c);
        model.setRecordSource(QStringLiteral("SELECT id, code FROM streamed ORDER BY id"));
        QVERIFY2(model.refresh(), qPrintable(model.lastError().text()));
        QCOMPARE(model.rowCount(), DataSourceModel::kBatch);
        QVERIFY(model.canFetchMore());

        Error e;
        // One changed row lies in the batch the model already holds and the other far beyond it,
        // so the final check covers rows read before the change as well as rows read after it.
        const QString change = QStringLiteral("UPDATE streamed SET code = 'X' WHERE id IN (1, 900)");
        // Says whether the change should be visible in the database afterwards. Rollback and the
        // two kinds of read set it to false, and the check over a new connection then expects the
        // old code, C900.
        bool written = true;
        if (meanwhile == QLatin1String("write")) {
            QVERIFY2(c->execute(change, e), qPrintable(e.text()));
        } else if (meanwhile == QLatin1String("commit") || meanwhile == QLatin1String("rollback")) {
            QVERIFY(c->begin(e));
            QVERIFY2(c->execute(change, e), qPrintable(e.text()));
            written = meanwhile == QLatin1String("commit");
            // finish() returns whether the work was committed, so a requested rollback gives
            // false. That is its normal answer and not an error.
            QCOMPARE(c->finish(written, e), written);
        } else if (meanwhile == QLatin1String("read")) {
            const auto s = Snapshot::open(c, QStringLiteral("SELECT count(*) FROM streamed"), e);
            QVERIFY2(s, qPrintable(e.text()));
            QCOMPARE(s->value(0, 0), QString("1000"));
            written = false;
        } else if (meanwhile == QLatin1String("second list")) {
            // Runs through the same table in the other direction while the first list is still
            // open. Ids descend, so the last row, index 999, is id 1 with the code C1.
            DataSourceModel other(c);
            other.setRecordSource(QStringLiteral("SELECT code FROM streamed ORDER BY id DESC"));
            QVERIFY(other.refresh());
            other.fetchAll();
            QCOMPARE(other.rowCount(), 1000);
            QCOMPARE(other.text(999, 0), QString("C1"));
            written = false;
        } else {
            std::vector<qint64> rows;
            // executeMany() sends both updates in one text, here inside an explicit transaction
            // that is committed before the check.
            QVERIFY(c->begin(e));
            QVERIFY2(c->executeMany({change, QStringLiteral("UPDATE streamed SET code = 'Y' WHERE id = 2")}, rows, e),
                     qPrintable(e.text()));
            QVERIFY(c->finish(true, e));
        }
        // The write is in the database at once, not held back by the open list.
        const auto seen = Snapshot::open(db(engine).connect(), QStringLiteral("SELECT code FROM streamed WHERE id = 900"), e);
        // Read over a new connection: on c itself even uncommitted work would be visible, and the
        // check would prove nothing.
        QVERIFY2(seen, qPrintable(e.text()));
        QCOMPARE(seen->value(0, 0), written ? QString("X") : QString("C900"));

        model.fetchAll();
        QVERIFY2(model.lastError().isEmpty(), qPrintable(model.lastError().text()));
        QCOMPARE(model.rowCount(), 1000);
        // Expects the original codes throughout, also for ids 1, 2 and 900, which some of the
        // variants have changed in the table by now.
        for (int r = 0; r < 1000; ++r)
            QCOMPARE(model.text(r, 1), QStringLiteral("C%1").arg(r + 1));
    }

    // On a server, a list streams through a cursor on a second connection
    // that holds its read transaction only while a list is open; inside a
    // transaction a list reads on the transaction's own connection and sees
    // its writes.
    void streamedReadsOnTheirOwnConnection()
    {
        if (!odbctest::pgAvailable())
            QSKIP("no PostgreSQL server");
        auto c = openStreaming(QStringLiteral("PGSQL"), 600);
        QVERIFY(c);
        Error e;
        // Counts the sessions of this database that sit in an open transaction without running
        // anything. The session that asks is running this very query, so it counts as active and
        // is not part of the number.
        const QString waiting = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                               "AND state = 'idle in transaction'");
        ResultReader list;
        QVERIFY2(list.open(c, QStringLiteral("SELECT id, code FROM streamed ORDER BY id"), e, true), qPrintable(e.text()));
        // The reader works on a connection other than c, and c counts no open stream, so its own
        // statements are not held up by the list.
        QVERIFY(list.connection() != c);
        QCOMPARE(c->openStreams(), 0);
        CellStore cells;
        // Ten of 600 rows leave the cursor open, which is what keeps the read transaction alive
        // for the count of 1 on the next line.
        QCOMPARE(list.fetch(cells, 10, e), 10);
        QCOMPARE(Snapshot::open(c, waiting, e)->value(0, 0), QString("1"));
        list.close();
        // close() must end the transaction and not just the cursor: a session left idle in a
        // transaction keeps its locks and holds back the server's cleanup of old rows.
        QCOMPARE(Snapshot::open(c, waiting, e)->value(0, 0), QString("0"));

        QVERIFY(c->begin(e));
        // Row 601 is not committed, so a second connection could not see it. Finding it below
        // proves that the list reads on c.
        QVERIFY(c->execute(QStringLiteral("INSERT INTO streamed VALUES (601, 'NEW')"), e));
        ResultReader inside;
        QVERIFY(inside.open(c, QStringLiteral("SELECT code FROM streamed WHERE id = 601"), e, true));
        QVERIFY(inside.connection() == c);
        cells.clear();
        // A count of -1 asks for the rows that are left, however many there are.
        QCOMPARE(inside.fetch(cells, -1, e), 1);
        QCOMPARE(cells.at(0), QString("NEW"));
        inside.close();
        // The answer is false because the transaction is rolled back, which also takes row 601
        // away again.
        QVERIFY(!c->finish(false, e));
    }

    // A block that fails in the middle of a list ends it there: the rows read
    // before stay, and the engine's text tells why.
    void failedBlockKeepsRowsRead_data() { odbctest::engineRows(); }
    void failedBlockKeepsRowsRead()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        auto c = openStreaming(engine, 1000);
        QVERIFY(c);
        // Row 301 cannot be computed: an overflow on SQLite, a division by zero on PostgreSQL.
        const QString failing = engine == QLatin1String("SQLITE")
            ? QStringLiteral("SELECT id, abs(CASE WHEN id = 301 THEN -9223372036854775807 - 1 ELSE id END) FROM streamed ORDER BY id")
            : QStringLiteral("SELECT id, 1 / (id - 301) FROM streamed ORDER BY id");
        // The first batch ends before row 301, so refresh() succeeds and the failure comes up only
        // in fetchAll(). lastError() is what tells this shortened list from a complete one.
        DataSourceModel model(c);
        model.setRecordSource(failing);
        QVERIFY2(model.refresh(), qPrintable(model.lastError().text()));
        QCOMPARE(model.rowCount(), DataSourceModel::kBatch);
        model.fetchAll();
        // After the failure the model must report that there is no more; a view that goes on
        // asking would otherwise run into the same error again and again.
        QVERIFY(!model.canFetchMore());
        QVERIFY(!model.lastError().text().isEmpty());
        // SQLite steps row by row up to the failing one; the server's block of 256 fails whole.
        QCOMPARE(model.rowCount(), engine == QLatin1String("SQLITE") ? 300 : 256);
        // The last row of the server's first block, still readable after the second block failed.
        QCOMPARE(model.text(255, 0), QString("256"));
    }

    // --- Old error numbers ------------------------------------------------
    // The engine's dialect tells which failures mean "blocked".
    void errorTable_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("native");
        QTest::addColumn<int>("number");
        const int conn = int(Operation::Connect), q = int(Operation::Query), st = int(Operation::Statement),
                  cm = int(Operation::Commit);
        // A failed connect gives 3051 for this SQLite error and 3151 for the two PostgreSQL ones
        // below. Other failures of a query or statement share 3146.
        QTest::newRow("sqlite cannot open") << "SQLITE" << conn << "HY000" << 14 << 3051;
        QTest::newRow("no data source") << "PGSQL" << conn << "IM002" << 0 << 3151;
        QTest::newRow("server refused") << "PGSQL" << conn << "08001" << 101 << 3151;
        QTest::newRow("syntax query") << "PGSQL" << q << "42601" << 1 << 3146;
        QTest::newRow("syntax statement") << "SQLITE" << st << "42000" << 1 << 3146;
        // Being blocked has two numbers: 3228 when a query was waiting to read, and 3157 when a
        // statement or a commit was waiting to write.
        QTest::newRow("sqlite busy query") << "SQLITE" << q << "HY000" << 5 << 3228;
        // SQLite's extended codes keep the basic code in the low byte: 517 = 2 * 256 + 5, so this
        // too is the busy code 5. A comparison with the whole number would miss it.
        QTest::newRow("sqlite busy snapshot code") << "SQLITE" << q << "HY000" << 517 << 3228;
        QTest::newRow("sqlite busy statement") << "SQLITE" << st << "HY000" << 5 << 3157;
        QTest::newRow("sqlite locked commit") << "SQLITE" << cm << "HY000" << 6 << 3157;
        // Native numbers mean something just within their own engine. The dialect has to judge
        // them, as a 5 from PostgreSQL stays an ordinary failure.
        QTest::newRow("native 5 elsewhere is no busy file") << "PGSQL" << q << "HY000" << 5 << 3146;
        QTest::newRow("deadlock statement") << "PGSQL" << st << "40P01" << 0 << 3157;
        QTest::newRow("lock timeout query") << "PGSQL" << q << "55P03" << 0 << 3228;
        QTest::newRow("serialization failure") << "MSSQL" << st << "40001" << 1205 << 3157;
        QTest::newRow("oracle resource busy") << "ORACLE" << q << "HY000" << 54 << 3228;
        QTest::newRow("sqlite other error") << "SQLITE" << q << "HY000" << 1 << 3146;
        // A missing connection has a number of its own, chosen by the SQLSTATE and not by the
        // engine's native code.
        QTest::newRow("no connection") << "SQLITE" << st << "08003" << 0 << 91;
    }
    void errorTable()
    {
        QFETCH(QString, engine);
        QFETCH(int, op);
        QFETCH(QString, state);
        QFETCH(int, native);
        QFETCH(int, number);
        QCOMPARE(daoErrorNumber(Operation(op), state, native, Dialect::create(engine)->isBlocked(state, native)),
                 number);
    }

    // The table applied to what the drivers really report.
    void realErrors_data() { odbctest::engineRows(); }
    void realErrors()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        auto c = open(engine);
        QVERIFY(c);
        const auto dialect = Dialect::create(engine);
        // Adds the dialect's verdict to the call. The layer's function needs its full name inside,
        // because the lambda's own name hides it here.
        auto daoErrorNumber = [&](Operation op, const Error& e) {
            return platform::odbc::daoErrorNumber(op, e, dialect->isBlocked(e.sqlState(), e.nativeError()));
        };
        Error e;
        // Each call writes its failure into the same e, so the number has to be checked before the
        // next call.
        QVERIFY(!Snapshot::open(c, QStringLiteral("SELECT * FROM no_such_table"), e));
        QCOMPARE(daoErrorNumber(Operation::Query, e), 3146);
        QVERIFY(!c->execute(QStringLiteral("DELETE FROM no_such_table"), e));
        QCOMPARE(daoErrorNumber(Operation::Statement, e), 3146);
        QVERIFY(c->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS lockme (id integer)"), e));
        QVERIFY2(c->execute(QStringLiteral("DELETE FROM lockme WHERE id = -1"), e), "no row touched is no error");

        // Another connection holds the table; this one gives up quickly.
        auto holder = db(engine).connect();
        QVERIFY(holder);
        std::shared_ptr<Connection> waiter;
        if (engine == "SQLITE") {
            // The strongest lock is needed, because the waiter must fail at reading as well as at
            // writing. SQLite's weaker BEGIN IMMEDIATE would let the SELECT through.
            QVERIFY(holder->execute(QStringLiteral("BEGIN EXCLUSIVE"), e));
            waiter = Connection::open(db(engine).connectString() + QStringLiteral(";Timeout=50"), e);
        } else {
            // Only ACCESS EXCLUSIVE stops a plain SELECT on PostgreSQL. The transaction is opened
            // in the text itself and stays open until the ROLLBACK below, so the lock lasts
            // through both attempts.
            QVERIFY(holder->execute(QStringLiteral("BEGIN; LOCK TABLE lockme IN ACCESS EXCLUSIVE MODE"), e));
            waiter = db(engine).connect();
            QVERIFY(waiter && waiter->execute(QStringLiteral("SET lock_timeout = 50"), e));
        }
        QVERIFY(waiter);
        QVERIFY(!Snapshot::open(waiter, QStringLiteral("SELECT * FROM lockme"), e));
        QCOMPARE(daoErrorNumber(Operation::Query, e), 3228);
        QVERIFY(!waiter->execute(QStringLiteral("INSERT INTO lockme VALUES (1)"), e));
        QCOMPARE(daoErrorNumber(Operation::Statement, e), 3157);
        QVERIFY(holder->execute(QStringLiteral("ROLLBACK"), e));
        // The same insert succeeds once the lock is gone: the refusals came from the lock, and
        // they left the waiting connection usable.
        QVERIFY2(waiter->execute(QStringLiteral("INSERT INTO lockme VALUES (1)"), e), qPrintable(e.text()));
    }

    // --- Repeated statements prepared on PostgreSQL -------------------------
    // Texts written by a statement through execute() read back as written,
    // on SQLite (which is handed the statement in UTF-8) as on PostgreSQL;
    // a lone half of a surrogate pair becomes U+FFFD and cannot swallow the
    // quote after it; a NUL is dropped, in the statement's text, in a read's
    // and in a bound value: without that the driver cut the text there, a
    // read failed on an unterminated literal (which ends the program) and a
    // write stored only the text before the NUL.
    void statementTextsArriveWhole_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // Together these two halves are U+1D11E, the sign used whole in the row "outside the basic
        // plane".
        const QString highHalf(QChar(0xD834)), lowHalf(QChar(0xDD1E));
        for (const QString& engine : {QStringLiteral("SQLITE"), QStringLiteral("PGSQL")}) {
            const QByteArray e = engine.toLatin1();
            QTest::newRow(e + " ascii") << engine << "plain" << "plain";
            QTest::newRow(e + " latin and symbols") << engine << QStringLiteral("Zo\u00eb \u2713 \u20ac") << QStringLiteral("Zo\u00eb \u2713 \u20ac");
            QTest::newRow(e + " outside the basic plane") << engine << QStringLiteral("G clef \U0001D11E") << QStringLiteral("G clef \U0001D11E");
            // The half stands at the end, so the closing quote follows it directly in the
            // statement. That is the position where a careless conversion would take the quote for
            // the missing second half.
            QTest::newRow(e + " a first half alone") << engine << "cut " + highHalf << QStringLiteral("cut \uFFFD");
            QTest::newRow(e + " a second half alone") << engine << lowHalf + "x" << QStringLiteral("\uFFFDx");
            const QString nul(QChar(0));
            QTest::newRow(e + " a NUL inside") << engine << "AB" + nul + "CD" << QStringLiteral("ABCD");
            QTest::newRow(e + " a NUL before the quote") << engine << "AB" + nul << QStringLiteral("AB");
            // Nothing is left once the NULs are gone, so an empty string is stored, and the later
            // searches must find the row by an empty string too.
            QTest::newRow(e + " NULs alone") << engine << nul + nul << QString();
            // The halves are judged before the NUL is dropped. Were it removed first, they would
            // meet and form one sign, and the text would change its meaning; the result is two
            // replacement characters.
            QTest::newRow(e + " a NUL between the halves") << engine << highHalf + nul + lowHalf
                                                           << QStringLiteral("\uFFFD\uFFFD");
        }
    }
    void statementTextsArriveWhole()
    {
        QFETCH(QString, engine);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        SKIP_UNLESS_ENGINE(engine);
        auto c = open(engine);
        QVERIFY(c);
        QVERIFY(db(engine).run({QStringLiteral("DROP TABLE IF EXISTS texts"),
                                QStringLiteral("CREATE TABLE texts (id integer, t varchar(40))")}));
        Error e;
        QVERIFY2(c->execute(QStringLiteral("insert into texts (id, t) values (1, '") + text + QStringLiteral("')"), e),
                 qPrintable(e.text()));
        QCOMPARE(c->rowsAffected(), 1);
        // The row is searched by the original text, not the stored one, so it is found only if
        // both statements convert the text in the same way. An id of 2 afterwards proves the
        // match.
        QVERIFY2(c->execute(QStringLiteral("update texts set id = 2 where t = '") + text + QStringLiteral("'"), e),
                 qPrintable(e.text()));
        auto s = Snapshot::open(c, QStringLiteral("select id, t from texts"), e);
        QVERIFY2(s && s->rowCount() == 1, qPrintable(e.text()));
        QCOMPARE(s->value(0, 0), QStringLiteral("2"));
        QCOMPARE(s->value(0, 1), stored);
        // The same text in a read, written out and bound, and as a bound value written.
        auto read = Snapshot::open(c, QStringLiteral("select id from texts where t = '") + text + QStringLiteral("'"), e);
        QVERIFY2(read && read->rowCount() == 1, qPrintable(e.text()));
        // Here the text is bound and not written into the statement, so it needs the same cleaning
        // on a second path to match the stored value.
        auto bound = Snapshot::openPrepared(c, QStringLiteral("select id from texts where t = ?"), {text}, e);
        QVERIFY2(bound && bound->rowCount() == 1, qPrintable(e.text()));
        // Stores the original text as a bound value in a row of its own; reading it back
        // separately checks the write path without help from the first row.
        QVERIFY2(executeWithValues(c, QStringLiteral("insert into texts (id, t) values (3, ?)"), {text}, {}, e),
                 qPrintable(e.text()));
        auto written = Snapshot::open(c, QStringLiteral("select t from texts where id = 3"), e);
        QVERIFY2(written && written->rowCount() == 1, qPrintable(e.text()));
        QCOMPARE(written->value(0, 0), stored);
    }

    // A table name with a NUL in it names the same table for the catalogue
    // calls: the driver no longer reads it cut at the NUL.
    void catalogueNamesArriveWhole_data() { odbctest::engineRows(); }
    void catalogueNamesArriveWhole()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        auto c = open(engine);
        QVERIFY(c);
        // The short table is a decoy: it is what a driver would find if it cut the name at the
        // NUL. It has one column and no primary key, so the expected two columns and one key
        // cannot come from it.
        QVERIFY(db(engine).run({QStringLiteral("DROP TABLE IF EXISTS tvn_nul_name"),
                                QStringLiteral("DROP TABLE IF EXISTS tvn_"),
                                QStringLiteral("CREATE TABLE tvn_nul_name (id integer primary key, t varchar(4))"),
                                QStringLiteral("CREATE TABLE tvn_ (other integer)")}));
        Records columns, keys;
        Error e;
        const QString name = QStringLiteral("tvn_") + QChar(0) + QStringLiteral("nul_name");
        QVERIFY2(readColumns(c, name, QString(), columns, e), qPrintable(e.text()));
        QCOMPARE(columns.rows.size(), 2);
        // Catalogue results are read by column name, because the position of a column is not the
        // same for the two drivers' results by any promise made here.
        QCOMPARE(columns.rows.at(0).at(columns.indexOf("COLUMN_NAME")).toString().toLower(), QStringLiteral("id"));
        QVERIFY2(readPrimaryKeys(c, name, keys, e), qPrintable(e.text()));
        QCOMPARE(keys.rows.size(), 1);
    }

    // A lookup through a kept prepared statement gives what the same query
    // written out gives, for every value it is run with again; two readers
    // of one text at once each read their own rows; a failed one leaves the
    // kept statement working and dooms an open transaction.
    void preparedReads_data() { odbctest::engineRows(); }
    void preparedReads()
    {
        QFETCH(QString, engine);
        SKIP_UNLESS_ENGINE(engine);
        auto c = open(engine);
        QVERIFY(c);
        QVERIFY(db(engine).run({
            QStringLiteral("DROP TABLE IF EXISTS look"),
            QStringLiteral("CREATE TABLE look (id integer primary key, code varchar(12), amt numeric(12,2))"),
            QStringLiteral("INSERT INTO look VALUES (1, 'A', 1.50)"),
            QStringLiteral("INSERT INTO look VALUES (2, 'it''s', NULL)"),
            QStringLiteral("INSERT INTO look VALUES (3, 'Zo\u00eb \u2713', 2)"),
        }));
        // The values are handed over as texts; the cast makes the comparison one of numbers, in a
        // type wide enough for the integer key.
        const QString byId = QStringLiteral("select id, code, amt from look where id = CAST(? AS bigint)");
        const QString byCode = QStringLiteral("select id, code, amt from look where code = ?");
        auto rows = [](const Snapshot& s) {
            QStringList out;
            for (qint64 r = 0; r < s.rowCount(); ++r)
                for (int col = 0; col < s.columnCount(); ++col)
                    out << s.value(r, col);
            return out;
        };
        struct Lookup {
            QString sql, value, written;
        };
        // The order matters: id 9 finds nothing and is followed by id 2, so an empty result must
        // not leave the kept statement in a state that spoils the next run. The last value looks
        // like a condition but is compared as one text, so it matches no row.
        const QList<Lookup> lookups = {
            {byId, "1", "select id, code, amt from look where id = 1"},
            {byId, "3", "select id, code, amt from look where id = 3"},
            {byId, "9", "select id, code, amt from look where id = 9"},
            {byId, "2", "select id, code, amt from look where id = 2"},
            {byCode, "it's", "select id, code, amt from look where code = 'it''s'"},
            {byCode, QStringLiteral("Zo\u00eb \u2713"), QStringLiteral("select id, code, amt from look where code = 'Zo\u00eb \u2713'")},
            {byCode, "' or '1' = '1", "select id, code, amt from look where code = ''' or ''1'' = ''1'"},
        };
        for (const Lookup& l : lookups) {
            // Separate errors, so that the message of the written-out query does not replace that
            // of the prepared one.
            Error e, we;
            auto prepared = Snapshot::openPrepared(c, l.sql, {l.value}, e);
            auto written = Snapshot::open(c, l.written, we);
            QVERIFY2(prepared && written, qPrintable(l.value + ": " + e.text() + we.text()));
            QCOMPARE(rows(*prepared), rows(*written));
            // The column names have to be right on a reused statement as well, not just when it is
            // first prepared.
            QCOMPARE(prepared->columns().indexOf(QStringLiteral("code")), 1);
        }

        // Two at once: the second reader of the text prepares its own.
        ResultReader first, second;
        Error e;
        // Both readers are open before either is read, and the second is read first. Had they
        // shared one statement, the second opening would have ended or replaced the first reader's
        // rows.
        QVERIFY2(first.openPrepared(c, byId, {"1"}, e), qPrintable(e.text()));
        QVERIFY2(second.openPrepared(c, byId, {"3"}, e), qPrintable(e.text()));
        CellStore a, b;
        QCOMPARE(second.fetch(b, -1, e), 1);
        QCOMPARE(first.fetch(a, -1, e), 1);
        QCOMPARE(a.shared(0), QStringLiteral("1"));
        QCOMPARE(b.shared(0), QStringLiteral("3"));

        // A row written since is found by the kept statement.
        QVERIFY(c->execute(QStringLiteral("insert into look values (4, 'new', 4)"), e));
        // The same text was first run before this row existed; what is kept is the statement and
        // not its result.
        auto added = Snapshot::openPrepared(c, byId, {"4"}, e);
        QVERIFY2(added && added->rowCount() == 1, qPrintable(e.text()));
        QCOMPARE(added->value(0, 1), QStringLiteral("new"));

        // A text that cannot run fails with the engine's reason, inside a
        // transaction dooms it, and the kept lookups still work after.
        QVERIFY(c->begin(e));
        // The column does not exist, so the server refuses the text. Inside a transaction
        // PostgreSQL then rejects what follows until the transaction is ended.
        QVERIFY(!Snapshot::openPrepared(c, QStringLiteral("select nosuch from look where id = ?"), {"1"}, e));
        QVERIFY(!e.text().isEmpty());
        QVERIFY(c->doomed());
        // Ends the doomed transaction. Without this the lookup below would be refused for the
        // earlier error and say nothing about the kept statements.
        c->finish(false, e);
        auto again = Snapshot::openPrepared(c, byId, {"2"}, e);
        QVERIFY2(again && again->rowCount() == 1, qPrintable(e.text()));
        QCOMPARE(again->value(0, 1), QStringLiteral("it's"));
    }

    // Each statement runs through execute() on one table and as plain text on
    // a twin table over another connection: the same outcome, row count,
    // error and transaction state every time, and the same rows at the end.
    // "begin", "commit" and "rollback" open and end a transaction on both.
    void preparedAsText_data()
    {
        // The %1 in a statement is the place of the table name; preparedAsText() fills in
        // tvn_layer for one side and tvn_plain for the other. Statements of a row run in order and
        // build on each other.
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("strings with quotes") << QStringList{
            "insert into %1 values (10, 1, 'it''s', 1, '2026-01-01')",
            "update %1 set code = 'O''Brien ''x''' where id = 1",
            "update %1 set code = '' where code = 'B'",
            "delete from %1 where code = 'it''s'", "update %1 set code = 'Zoë ✓ 𝄞' where id = 2",
            "update %1 set qty = 0 where code = 'Zoë ✓ 𝄞'"};
        // No row has id -1, so the first update touches none. The second sets qty to -7 in row 2,
        // and the delete then removes just that row.
        QTest::newRow("negative numbers") << QStringList{
            "update %1 set qty = -5 where id = -1", "update %1 set qty = -7, amt = -0.5 where id = 2",
            "delete from %1 where qty < -6"};
        // PostgreSQL rounds on storing: 2.5 becomes 3 and 7.49 becomes 7. A search for qty = 2.5
        // compares unrounded and finds nothing, whereas a parameter typed as integer would have
        // found the 3. The last amount is too large for numeric(12,2) and must fail alike on both
        // sides.
        QTest::newRow("decimals into integer columns") << QStringList{
            "update %1 set qty = 2.5 where id = 1", "update %1 set qty = 7.49 where id = 2",
            "insert into %1 values (11, 1.5, 'x', 1e1, '2026-01-01')", "update %1 set qty = 1 where qty = 2.5",
            "update %1 set amt = 1.2345 where id = 3", "update %1 set amt = 12345678901234567890 where id = 3"};
        // A number and the word "soon" are no dates, so the last two statements fail. The error
        // must be the one the plain text gives, not one of the layer's own.
        QTest::newRow("dates") << QStringList{
            "update %1 set d = '2026-03-05' where id = 1", "delete from %1 where d < '2026-02-01'",
            "update %1 set d = 5 where id = 2", "update %1 set d = 'soon' where id = 2"};
        QTest::newRow("null") << QStringList{
            "update %1 set code = NULL, amt = 3 where id = 1", "insert into %1 values (12, NULL, 'n', NULL, NULL)",
            "update %1 set qty = 0 where code is null and id = 3"};
        QTest::newRow("in lists stay text") << QStringList{
            "delete from %1 where id in (1, 2) and code = 'A'", "update %1 set qty = 1 where code in ('B', 'C')"};
        // 3000000000 is beyond an integer's 2147483647: as a new value it fails, but in a
        // condition it merely matches no row. Binding it as an integer would turn the second case
        // into an error. The final good update shows that failures outside a transaction leave no
        // trace.
        QTest::newRow("engine errors") << QStringList{
            "update %1 set qty = 1 where code = 5", "insert into %1 values (1, 1, 'dup', 1, NULL)",
            "insert into %1 values (13, 'many', 'x', 1, NULL)", "update %1 set code = 'far too long for it' where id = 1",
            "update %1_none set qty = 1 where id = 1", "update %1 set qty = 3000000000 where id = 1",
            "update %1 set qty = 4 where id = 3000000000", "update %1 set qty = 5 where id = 1"};
        // After the failing comparison the next update is refused and the commit cannot commit, so
        // the 8 written at first is lost. The last statement then sets it again outside the
        // transaction.
        QTest::newRow("a failure dooms the transaction") << QStringList{
            "begin", "update %1 set qty = 8 where id = 1", "update %1 set qty = 1 where code = 5",
            "update %1 set qty = 9 where id = 2", "commit", "update %1 set qty = 8 where id = 1"};
        QTest::newRow("rolled back, then the same shape") << QStringList{
            "begin", "update %1 set code = 'R' where id = 1", "rollback", "update %1 set code = 'S' where id = 1",
            "begin", "update %1 set code = 'T' where id = 2", "commit"};
        // One text with changing values: row 9 is missing, so a count of 0 must not stick, and 7.5
        // arrives in the place where whole numbers stood before and has to round to 8.
        QTest::newRow("same shape, other values") << QStringList{
            "update %1 set code = 'X', qty = 4 where id = 1", "update %1 set code = 'Y', qty = 5 where id = 2",
            "update %1 set code = 'Z', qty = 6 where id = 9", "update %1 set code = 'W', qty = 7.5 where id = 1"};
        QStringList many;
        // Four more shapes than the cache holds, so older ones must give way while the run goes
        // on.
        for (int k = 1; k <= int(Connection::kPreparedShapes) + 4; ++k)  // a shape each: the added number stays in the text
            many << QStringLiteral("update %1 set qty = qty + ") + QString::number(k) + QStringLiteral(" where id = 1");
        // The shape "qty + 1" comes back after all the others have run, with another id. It must
        // work whether it is still kept or has to be prepared anew.
        many << QStringLiteral("update %1 set qty = qty + 1 where id = 2")
             << QStringLiteral("update %1 set qty = qty + 20 where id = 2");
        QTest::newRow("more shapes than are kept") << many;
    }
    void preparedAsText()
    {
        SKIP_UNLESS_ENGINE(QStringLiteral("PGSQL"));
        QFETCH(QStringList, statements);
        const QString table = QStringLiteral("create table %1 (id integer primary key, qty integer, "
                                             "code varchar(12), amt numeric(12,2), d date)");
        const QString rows = QStringLiteral("insert into %1 values (1, 10, 'A', 1.5, '2026-01-01'), "
                                            "(2, 20, 'B', 2.5, '2026-02-01'), (3, 30, NULL, NULL, NULL)");
        QVERIFY(db("PGSQL").run({"drop table if exists tvn_layer", "drop table if exists tvn_plain", table.arg("tvn_layer"),
                                 table.arg("tvn_plain"), rows.arg("tvn_layer"), rows.arg("tvn_plain")}));
        auto layer = open(QStringLiteral("PGSQL"));
        auto plain = open(QStringLiteral("PGSQL"));
        // Two sessions, because a failure or an open transaction on one must not influence the
        // other; the transaction states are compared below.
        QVERIFY(layer && plain);
        SQLHSTMT st = SQL_NULL_HANDLE;
        // The plain side goes straight to the driver with a raw statement handle, past the layer's
        // execute(). It belongs to this test and is freed after the loop.
        QVERIFY(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, plain->handle(), &st)));
        for (const QString& s : statements) {
            // Keeps the two sides apart: e for the layer, te for the plain text.
            Error e, te;
            if (s == "begin") {
                QVERIFY(layer->begin(e) && plain->begin(te));
                continue;
            }
            if (s == "commit" || s == "rollback") {
                // The results are compared with each other and not with true, since a commit after
                // a failure gives false on both sides.
                QCOMPARE(layer->finish(s == "commit", e), plain->finish(s == "commit", te));
                continue;
            }
            // A named variable, since the driver is given a pointer into it and the text must live
            // until the call is over.
            const detail::DriverText text(s.arg("tvn_plain"));
            const SQLRETURN rc = SQLExecDirectW(st, text.data(), SQLINTEGER(text.size()));
            // ODBC reports SQL_NO_DATA for an update or delete that touched no row. That is a
            // success with a count of 0, which textRows already holds.
            const bool textOk = rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA;
            SQLLEN textRows = 0;
            if (textOk && rc != SQL_NO_DATA)
                SQLRowCount(st, &textRows);
            if (!textOk) {
                // Read before SQLFreeStmt, because the next call on a handle discards its
                // diagnostics.
                te = detail::diagnostics(SQL_HANDLE_STMT, st);
                // The raw call went past the layer, so the connection has not noticed the failure.
                // It is told here, or doomed() and finish() would differ between the sides.
                plain->doom();
            }
            // Closes the result so that the same handle can run the next statement.
            SQLFreeStmt(st, SQL_CLOSE);

            const bool ok = layer->execute(s.arg("tvn_layer"), e);
            QVERIFY2(ok == textOk, qPrintable(s + ": " + e.text() + te.text()));
            // A failed statement must report 0 rows and not the count of the one before.
            QCOMPARE(layer->rowsAffected(), ok ? qint64(textRows) : 0);
            QCOMPARE(e.sqlState(), te.sqlState());
            // The engine quotes the table's name in its messages, so it is exchanged before
            // comparing. Both names have nine letters, which keeps any position given in a message
            // the same as well.
            QCOMPARE(e.text().replace("tvn_layer", "tvn_plain"), te.text());
            QCOMPARE(layer->doomed(), plain->doomed());
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);

        Error e;
        // Both tables are read over one connection, after the transactions have ended, so this
        // sees what was really committed on either side.
        auto a = Snapshot::open(layer, QStringLiteral("select * from tvn_layer order by id"), e);
        auto b = Snapshot::open(layer, QStringLiteral("select * from tvn_plain order by id"), e);
        QVERIFY(a && b);
        QCOMPARE(a->rowCount(), b->rowCount());
        for (qint64 r = 0; r < a->rowCount(); ++r)
            for (int col = 0; col < a->columnCount(); ++col)
                QCOMPARE(a->value(r, col), b->value(r, col));
        // The statements did run prepared, and no more of them are kept than the cache holds.
        auto kept = Snapshot::open(layer, QStringLiteral("select count(*) from pg_prepared_statements"), e);
        QVERIFY(kept);
        // The view lists just the statements of the session that asks, so the count has to be
        // taken on layer. At least one shows that the comparison above was not between two plain
        // texts.
        QVERIFY2(kept->value(0, 0).toInt() >= 1 && kept->value(0, 0).toInt() <= int(Connection::kPreparedShapes),
                 qPrintable(kept->value(0, 0)));
    }

    void connectFailures()
    {
        Error e;
        // NoCreat=1 stops the SQLite driver from creating the missing file; without it the open
        // would succeed with an empty database.
        QVERIFY(!Connection::open(QStringLiteral("DRIVER=SQLite3;Database=") + m_env.root()
                                      + QStringLiteral("/missing.db;NoCreat=1"), e));
        QCOMPARE(daoErrorNumber(Operation::Connect, e, false), 3051);
        QVERIFY(!Connection::open(QStringLiteral("DSN=NoSuchSource"), e));
        QCOMPARE(daoErrorNumber(Operation::Connect, e, false), 3151);
    }

    // --- Secrets and connection strings -------------------------------------
    void scrubSecrets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scrubbed");
        QTest::newRow("connect string") << "DSN=x;UID=afm;PWD=secret" << "DSN=x;UID=afm;PWD=***";
        // The keyword is found in lower case too, and the blanks around the equals sign stay as
        // they were; only the value is replaced.
        QTest::newRow("lower case, blanks") << "dsn=x;pwd = s3;uid=u" << "dsn=x;pwd = ***;uid=u";
        // In a braced value a semicolon is ordinary text and }} stands for one brace, so the value
        // runs on to the single } after the c. Stopping at the first semicolon would leave "b}}c}"
        // readable.
        QTest::newRow("braced with ; and }}") << "PWD={a;b}}c};DSN=x" << "PWD=***;DSN=x";
        QTest::newRow("two") << "PWD=a PWD=b" << "PWD=***";  // a value runs to ";"
        // A line break is part of the value: without this the rest of the password survived.
        QTest::newRow("CR LF inside") << "UID=u;PWD=se\r\ncret;DSN=x" << "UID=u;PWD=***;DSN=x";
        QTest::newRow("LF to the end") << "PWD=ab\ncd" << "PWD=***";
        QTest::newRow("none") << "select * from wr" << "select * from wr";
    }
    void scrubSecrets()
    {
        QFETCH(QString, text);
        QFETCH(QString, scrubbed);
        QCOMPARE(platform::odbc::scrubSecrets(text), scrubbed);
    }

    void connectValues()
    {
        QCOMPARE(connectValue("afm"), QString("afm"));
        // A value with a special character or a blank in front is put in braces, and a closing
        // brace inside it is doubled: x}y becomes {x}}y}. An ordinary value such as afm stays
        // bare.
        QCOMPARE(connectValue("a;DSN=other"), QString("{a;DSN=other}"));  // cannot add a keyword
        QCOMPARE(connectValue("x}y"), QString("{x}}y}"));
        QCOMPARE(connectValue(" pad"), QString("{ pad}"));
    }

    // --- User data sources --------------------------------------------------
    void userDataSources_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("name");
        for (const QString& e : testsupport::engineCodes()) {
            QTest::newRow(qPrintable(e + ": plain name")) << e << "Tst_" + e;
            // Written, and found by isql, but the wide connect gave "Data source name not found".
            QTest::newRow(qPrintable(e + ": name with non-ASCII letters")) << e << QString::fromUtf8("Zürich ") + e;
        }
    }
    void userDataSources()
    {
        QFETCH(QString, engine);
        QFETCH(QString, name);
        SKIP_UNLESS_ENGINE(engine);
        auto& d = db(engine);
        QVERIFY(d.ok());
        // An ordered list of pairs. Database is the last one in both branches, and the correction
        // below relies on that by changing attrs.last().
        Attributes attrs;
        QString driver;
        if (engine == "SQLITE") {
            driver = QStringLiteral("SQLite3");
            attrs = {{"Database", m_env.root() + "/elsewhere.db"}};
        } else {
            driver = QStringLiteral("PostgreSQL Unicode");
            attrs = {{"Servername", odbctest::pgHost()}, {"Port", odbctest::pgPort()}, {"Database", "elsewhere"}};
        }
        const QString dsn = name;
        QString err;
        // Written first with a database that is not the test's, so the second write has something
        // to replace. If it only added a line, the old value might still be the one found.
        QVERIFY2(writeUserDataSource(dsn, driver, attrs, &err), qPrintable(err));
        // Written again with the right database: the new value is the one in force.
        attrs.last().second = engine == "SQLITE" ? d.file() : d.name();
        QVERIFY2(writeUserDataSource(dsn, driver, attrs, &err), qPrintable(err));
        // Reads the value back by itself, before a connection is tried, so a failure here points
        // to the file and not to the driver.
        QCOMPARE(userDataSourceValue(dsn, "Database"), attrs.last().second);
        QFile ini(m_env.odbcIni());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains(("[" + dsn + "]").toUtf8()));  // the test's own ini, never ~/.odbc.ini

        Error e;
        // For SQLite the user is empty and the string ends in "UID=", which the connect has to
        // accept.
        auto c = Connection::open(QStringLiteral("DSN=%1;UID=%2").arg(dsn, d.user()), e);
        QVERIFY2(c, qPrintable(e.text()));
        // The table is created through the data source and then read over a direct connection,
        // which can succeed only if both lead to the same database.
        QVERIFY(c->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS through_dsn (id integer)"), e));
        auto direct = d.connect();
        QVERIFY(Snapshot::open(direct, QStringLiteral("SELECT * FROM through_dsn"), e));  // the same database
        // The input is a list whose entries each end in a NUL. An entry without an equals sign,
        // like Y, is kept with an empty value.
        QCOMPARE(splitAttributes(QStringLiteral("DSN=a") + QChar(0) + "X=1" + QChar(0) + "Y" + QChar(0)),
                 (Attributes{{"DSN", "a"}, {"X", "1"}, {"Y", ""}}));
    }
};

QTEST_MAIN(TestOdbc)
#include "tst_db_odbc.moc"

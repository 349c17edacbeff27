// The shape of a data statement: which literals are taken out as parameters,
// with what values and types, and which statements stay text.
#include "platform/odbc_params.h"

#include <QtTest>

using platform::odbc::splitStatement;
using platform::odbc::StatementShape;

// Feeds SQL statements to splitStatement and checks the text with markers, the list of values
// taken out and the returned flag. One data table serves both outcomes: a row with a shape must
// split, and a row with an empty shape must be refused and leave the result empty. Together the
// rows fix the rule that a literal is taken out only where it stands alone as the right side of a
// comparison or assignment, or as a whole VALUES element, with a few exceptions for operators next
// to it.
class TestOdbcParams : public QObject {
    Q_OBJECT

private slots:
    void shapes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QStringList>("values");
        // Numbers carry their type in a CAST around the marker, while strings become a bare ?.
        // These two cover the common number types; bigint is written out in the one row that needs
        // it.
        const QString i = QStringLiteral("CAST(? AS integer)");
        const QString n = QStringLiteral("CAST(? AS numeric)");
        // The 1 follows a plus and stays in the text; 17 is the whole right side of a comparison
        // and is taken out.
        QTest::newRow("update by key") << "update bt set amt = amt + 1 where id = 17"
                                       << "update bt set amt = amt + 1 where id = " + i << QStringList{"17"};
        // Values are listed in the order their markers appear, with doubled quotes undone: 'it''s
        // ''x''' gives it's 'x'.
        QTest::newRow("strings, doubled quotes") << "UPDATE wr SET description = 'it''s ''x''', status='A' WHERE wr_id = 5"
                                                 << "UPDATE wr SET description = ?, status=? WHERE wr_id = " + i
                                                 << QStringList{"it's 'x'", "A", "5"};
        // A ? inside a string is harmless because it leaves with the value. A bare ? in the
        // statement, as in the "marker" row below, keeps the whole statement as text.
        QTest::newRow("empty string and ? inside") << "delete from t where a = '' or b = 'why?'"
                                                   << "delete from t where a = ? or b = ?" << QStringList{"", "why?"};
        QTest::newRow("every comparison") << "delete from t where a<>1 and b!=2 and c<3 and d>4 and e<=5 and f>=6"
                                          << "delete from t where a<>" + i + " and b!=" + i + " and c<" + i + " and d>" + i
                                                 + " and e<=" + i + " and f>=" + i
                                          << QStringList{"1", "2", "3", "4", "5", "6"};
        // The type follows size and form. -2147483648 still fits a 32-bit integer when its sign is
        // counted, 3000000000 needs bigint, and twenty nines exceed bigint and become numeric, as
        // does anything with a point or an exponent. The values keep their original spelling, so
        // 1e3 stays 1e3.
        QTest::newRow("number types") << "update t set a = -5, b = 2.5, c = 1e3, d = 3000000000, e = -2147483648, "
                                         "f = 99999999999999999999, g = .5"
                                      << "update t set a = " + i + ", b = " + n + ", c = " + n
                                             + ", d = CAST(? AS bigint), e = " + i + ", f = " + n + ", g = " + n
                                      << QStringList{"-5", "2.5", "1e3", "3000000000", "-2147483648",
                                                     "99999999999999999999", ".5"};
        // A literal in extra parentheses, (3), is not a plain element and stays, as does NULL.
        // Spaces inside ' y ' are part of the value and must survive.
        QTest::newRow("values rows") << "INSERT INTO t (a, b, c) VALUES (1, 'x', -2.5), (NULL, ' y ', (3))"
                                     << "INSERT INTO t (a, b, c) VALUES (" + i + ", ?, " + n + "), (NULL, ?, (3))"
                                     << QStringList{"1", "x", "-2.5", " y "};
        QTest::newRow("only whole values elements") << "insert into t values (1 + 2, 'a' || 'b', 3)"
                                                    << "insert into t values (1 + 2, 'a' || 'b', " + i + ")"
                                                    << QStringList{"3"};
        // Neither an IN list nor the 1 after a minus is a direct right side, yet they do not stop
        // 'A' from being taken out of the same statement.
        QTest::newRow("in list and others kept") << "delete from t where id in (1, 2) and code = 'A' and n = x - 1"
                                                 << "delete from t where id in (1, 2) and code = ? and n = x - 1"
                                                 << QStringList{"A"};
        // 'a' is followed by || and stays, since a bare ? would give the operator no type to work
        // with. Compare the next row, where 2 before * is taken out because its CAST states the
        // type.
        QTest::newRow("string then an operator kept")
            << "update t set c = 'a' || c, d = 'b' where k = 'x' and q = 'y'"
            << "update t set c = 'a' || c, d = ? where k = ? and q = ?" << QStringList{"b", "x", "y"};
        QTest::newRow("number then an operator") << "update t set q = 2 * q where (a + b) = 5"
                                                 << "update t set q = " + i + " * q where (a + b) = " + i
                                                 << QStringList{"2", "5"};
        // The apostrophe in "it's" lies within a quoted name and must not open a string. The
        // subscript in a[1] stays, while the 7 compared with that element goes.
        QTest::newRow("qualified and quoted names") << "update \"T\" set \"it's\" = 'v' where t.id = 4 and a[1] = 7"
                                                    << "update \"T\" set \"it's\" = ? where t.id = " + i
                                                           + " and a[1] = " + i
                                                    << QStringList{"v", "4", "7"};
        // A literal on the left keeps the one on the right too: 'b' and 2 stay, and only 3,
        // compared with a column, is taken out.
        QTest::newRow("literal compared with literal kept") << "delete from t where 'a' = 'b' and 1 = 2 and k = 3"
                                                            << "delete from t where 'a' = 'b' and 1 = 2 and k = " + i
                                                            << QStringList{"3"};
        // The parenthesis after id = is no literal, but the scan goes on inside it and takes 'z'
        // out of the inner comparison.
        QTest::newRow("subquery") << "delete from t where id = (select max(id) from u where c = 'z')"
                                  << "delete from t where id = (select max(id) from u where c = ?)"
                                  << QStringList{"z"};
        // Line breaks and tabs between words, even the last newline, stay in the shape; the line
        // break inside the string moves into the value.
        QTest::newRow("multi-line") << "UPDATE t\n\tSET a = 'l1\nl2'\nWHERE b = 5\n"
                                    << "UPDATE t\n\tSET a = ?\nWHERE b = " + i + "\n" << QStringList{"l1\nl2", "5"};
        // The missing space matters: =-5 stays as it is, whereas a = -5 in the "number types" row
        // yields the value -5.
        QTest::newRow("operator glued to a minus kept") << "delete from t where a =-5 and b = 1"
                                                        << "delete from t where a =-5 and b = " + i << QStringList{"1"};

        // Left as text.
        const char* text[][2] = {
            {"select", "select * from t where id = 5"},
            {"with", "with x as (select 1) delete from t where id = 5"},
            {"ddl", "create table t (id integer default 5)"},
            {"nothing taken out", "update t set a = a + 1"},
            {"line comment", "delete from t where id = 5 -- old"},
            {"block comment", "delete from t /* x */ where id = 5"},
            {"two statements", "delete from t where id = 5; delete from u where id = 5"},
            {"trailing semicolon", "delete from t where id = 5;"},
            {"marker", "delete from t where id = ?"},
            {"numbered parameter", "delete from t where id = $1"},
            {"dollar quote", "update t set a = $$x$$ where id = 5"},
            {"dollar in a name", "update t$1 set a = 1 where id = 5"},
            {"cast", "update t set a = '5'::integer where id = 5"},
            {"escape string", "update t set a = E'x\\n' where id = 5"},
            {"bit string", "update t set a = B'101' where id = 5"},
            {"hex string", "update t set a = X'1F' where id = 5"},
            {"national string", "update t set a = N'x' where id = 5"},
            {"unicode string", "update t set a = U&'d\\0061t' where id = 5"},
            {"unicode name", "update t set U&\"d\\0061t\" = 1 where id = 5"},
            {"typed date", "update t set d = date '2026-01-01' where id = 5"},
            {"typed interval", "update t set d = d + interval '1 day' where id = 5"},
            {"typed by a quoted name", "update t set d = \"date\" '2026-01-01' where id = 5"},
            {"backslash in a string", "update t set a = 'c:\\x' where id = 5"},
            {"continued string", "update t set a = 'x'\n'y' where id = 5"},
            {"unterminated string", "update t set a = 'x where id = 5"},
            {"unterminated name", "update \"t set a = 1 where id = 5"},
            {"underscore number", "update t set a = 1_000 where id = 5"},
            {"hex number", "update t set a = 0x1F where id = 5"},
            {"dotted number", "update t set a = 1.2.3 where id = 5"},
            {"on conflict", "insert into t values (1) on conflict (id) do update set a = 2"},
            {"returning", "insert into t values (1) returning id"},
            {"unbalanced", "delete from t where (id = 5"},
        };
        // Refusal covers the whole statement: many of these rows contain id = 5, which would be
        // taken out on its own, but one unsupported construct elsewhere keeps everything as text.
        for (const auto& row : text)
            QTest::newRow(row[0]) << QString::fromUtf8(row[1]) << QString() << QStringList{};
    }
    void shapes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, shape);
        QFETCH(QStringList, values);
        // Starts empty, so for a refused statement the comparisons below also prove that no
        // partial text or values were left in it.
        StatementShape out;
        const bool split = splitStatement(sql, out);
        QCOMPARE(split, !shape.isEmpty());
        QCOMPARE(out.text, shape);
        QCOMPARE(out.values, values);
    }
};

// Splitting works on strings alone, so these tests run without an application object.
QTEST_APPLESS_MAIN(TestOdbcParams)
#include "tst_odbc_params.moc"

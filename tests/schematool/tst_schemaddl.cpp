// Statement text of the table step for every dialect: new tables with keys,
// grants, generated keys and defaults, new columns, foreign keys and the
// Orlith dictionary tables.
#include "schematool/modSchemaDdl.h"

#include <QtTest>

using namespace modSchemaDdl;

namespace {

// Maps a type code to its name in five dialects. The first three entries serve Sybase, Oracle and
// MSSQL, as code 9 shows with DATE, DATE, DATETIME. The last two serve SQLite and PostgreSQL and
// are alike in all four rows.
TypeTable Types()
{
    TypeTable t;
    t.insert(1, {QStringLiteral("CHAR"), QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"), QStringLiteral("VARCHAR"), QStringLiteral("VARCHAR")});
    t.insert(2, {QStringLiteral("NUMERIC"), QStringLiteral("NUMBER"), QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC")});
    t.insert(4, {QStringLiteral("INTEGER"), QStringLiteral("NUMBER"), QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("INTEGER")});
    t.insert(9, {QStringLiteral("DATE"), QStringLiteral("DATE"), QStringLiteral("DATETIME"), QStringLiteral("DATE"), QStringLiteral("DATE")});
    return t;
}

// Gathers what the statement builders report. MakeContext captures a pointer to it, so a Log must
// outlive the Context made with it.
struct Log {
    QString text;
};

// Builds a Context whose lookups are answered from constants instead of a database. Rebuilding
// foreign keys is on by default, and foreignKeys switches it off for one row.
Context MakeContext(const QString& engine, Log* log, const QString& user = QStringLiteral("afm"))
{
    Context c;
    c.dialect = &Dialect::of(engine);
    c.archibusUser = user;
    c.orlithUser = QStringLiteral("web");
    c.rebuildForeignKeys = true;
    c.types = Types();
    // Only FL and PT are known as referenced tables, and they are compared in upper case. Other
    // names get an empty string, which stands for a key that could not be found.
    c.primaryKeyList = [](const QString& t) { return t == QLatin1String("FL") ? QStringLiteral("bl_id, fl_id") : QString(); };
    c.referencedKeyField = [](const QString& t, const QString& f) {
        return t == QLatin1String("PT") ? f.toLower() : QString();
    };
    c.log = [log](const QString& s) { log->text += s; };
    return c;
}

// The last argument is the position of the field in the primary key, counted from 1, with 0 for a
// field outside it. Type 2 gets two decimals, which gives NUMERIC(12, 2) for size 12. The table wr
// matters to AddFieldSql; CreateTableSql gets its table name as a separate argument.
Field F(const char* name, int type, int size, int allowNull, const char* dflt, int pk = 0)
{
    Field f;
    f.table = QStringLiteral("wr");
    f.name = QString::fromLatin1(name);
    f.dataType = type;
    f.size = size;
    f.decimals = type == 2 ? 2 : 0;
    f.allowNull = allowNull;
    f.dflt = QString::fromLatin1(dflt);
    f.primaryKey = pk;
    return f;
}

// A generated key, a nullable text and a date stamped on insert.
QList<Field> Links()
{
    // Two defaults here are keywords and not values. AUTOINCREMENT becomes an identity, a sequence
    // or the like, and CURRENT becomes the date function of the dialect, such as SYSDATE in Oracle
    // or CURRENT_DATE in SQLite.
    return {F("link_id", 4, 9, 0, "AUTOINCREMENT", 1), F("description", 1, 64, 1, ""), F("date_link", 9, 10, 1, "CURRENT")};
}

// No key; character defaults that look like a number and that do not; a
// NOT NULL number without default.
QList<Field> Plain()
{
    return {F("code", 1, 16, 1, "0"), F("name", 1, 8, 1, "abc"), F("amt", 2, 12, 0, "")};
}

} // namespace

// Lets a Field travel through the data columns read by QFETCH. The macro has to stand at global
// scope, after the type is complete.
Q_DECLARE_METATYPE(modSchemaDdl::Field)

class tst_SchemaDdl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name: createTable_data fills the rows, then createTable runs once
    // for each of them.
    void createTable_data();
    void createTable();
    void addField_data();
    void addField();
    void foreignKeys_data();
    void foreignKeys();
    void keyOrderFollowsPositions();
    void unsafeLoginGetsNoGrant();
    void dictionaryTables();
    void resyncOnPostgresOnly();
};

// The expected texts are compared whole, so double blanks and the blank after a bar count. A bar
// ends each statement, and the order of the statements is part of the result: a table must exist
// before it can be granted or altered.
void tst_SchemaDdl::createTable_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<Field>>("fields");
    QTest::addColumn<QString>("expected");

    // The owner in GRANT is written in lower case and the grantee in upper case, both from the
    // same user afm. A nullable column without a default gets an explicit DEFAULT null.
    QTest::newRow("sybase key, autoincrement, current")
        << "ASA_RT" << "TVN_LINKS" << Links()
        << "CREATE TABLE tvn_links ( link_id INTEGER NOT NULL  DEFAULT  AUTOINCREMENT , description CHAR(64)  NULL  "
           "DEFAULT  null , date_link DATE NULL  DEFAULT GETDATE())| GRANT ALL ON afm.tvn_links to AFM|ALTER TABLE "
           "tvn_links ADD PRIMARY KEY (link_id)|";
    // IDENTITY takes the place of a default on the generated key, and the primary key becomes a
    // named constraint, unlike in Sybase.
    QTest::newRow("mssql identity, getdate")
        << "MSSQL" << "TVN_LINKS" << Links()
        << "CREATE TABLE tvn_links ( link_id INTEGER IDENTITY NOT NULL, description CHAR(64)  NULL  DEFAULT  null , "
           "date_link DATETIME NULL  DEFAULT getdate())| GRANT ALL ON afm.tvn_links to AFM|ALTER TABLE tvn_links ADD "
           "CONSTRAINT tvn_links_PK PRIMARY KEY (link_id)|";
    // Here the generated key needs a sequence, named after the web user and the table, and a
    // trigger that draws from it. The trigger fires only when the key is NULL, so rows inserted
    // with their own key keep it. DEFAULT stands before NULL, the reverse of the Sybase order.
    QTest::newRow("oracle key, sequence and trigger")
        << "ORACLE" << "TVN_LINKS" << Links()
        << "CREATE TABLE TVN_LINKS ( link_id  NUMBER(*,0)  NOT NULL , description VARCHAR2(64)  NULL , date_link DATE "
           "DEFAULT SYSDATE  NULL )| ALTER TABLE TVN_LINKS ADD CONSTRAINT TVN_LINKS_PK PRIMARY KEY (link_id) USING "
           "INDEX| CREATE SEQUENCE WEB_TVN_LINKS_S MINVALUE 1 MAXVALUE 999999999999999999999999999 INCREMENT BY 1 "
           "START WITH 1 CACHE 20 ORDER NOCYCLE| CREATE OR REPLACE TRIGGER TVN_LINKS_T BEFORE INSERT ON TVN_LINKS FOR "
           "EACH ROW WHEN ( NEW.link_id IS NULL ) BEGIN      SELECT WEB_TVN_LINKS_S.NEXTVAL INTO :NEW.link_id FROM "
           "DUAL; END;|";
    // Without a key Sybase gets neither a grant nor a key statement; just a blank follows the bar.
    QTest::newRow("sybase no key: no grant")
        << "ASA_RT" << "TVN_VIEWS" << Plain()
        << "CREATE TABLE tvn_views ( code CHAR(16)  NULL  DEFAULT  0 , name CHAR(8)  NULL  DEFAULT  'abc' , amt  "
           "NUMERIC(12, 2)  NOT NULL  DEFAULT  null )| ";
    // Oracle works the other way round: a table without a key is granted to the web user, while
    // the keyed table above gets no grant.
    QTest::newRow("oracle no key: grant to the web user")
        << "ORACLE" << "TVN_VIEWS" << Plain()
        << "CREATE TABLE TVN_VIEWS ( code VARCHAR2(16)  DEFAULT  0  NULL , name VARCHAR2(8)  DEFAULT  'abc'  NULL , "
           "amt  NUMBER(12, 2)  NOT NULL )| GRANT ALL ON TVN_VIEWS to WEB|";
    // A default of 0 is no date. The nullable column drops it, and the NOT NULL column gets
    // SYSDATE in its place.
    QTest::newRow("oracle date default 0")
        << "ORACLE" << "T" << QList<Field>{F("a", 9, 10, 1, "0"), F("b", 9, 10, 0, "0")}
        << "CREATE TABLE T ( a DATE NULL , b DATE DEFAULT SYSDATE  NOT NULL )| GRANT ALL ON T to WEB|";
    QTest::newRow("oracle never creates afm_users")
        << "ORACLE" << "AFM_USERS" << Plain() << "";
    // SQLite accepts AUTOINCREMENT only on a column declared INTEGER PRIMARY KEY, and it cannot
    // add a primary key to an existing table. The key therefore has to be written inside CREATE
    // TABLE. It has no users either, hence no grant.
    QTest::newRow("sqlite keys inside, autoincrement, no grant")
        << "SQLITE" << "TVN_LINKS" << Links()
        << "CREATE TABLE tvn_links (link_id INTEGER PRIMARY KEY AUTOINCREMENT, description VARCHAR(64), date_link "
           "DATE DEFAULT CURRENT_DATE)|";
    // BY DEFAULT allows explicit ids on insert. Such inserts do not move the counter, which is
    // what ResyncGeneratedKeySql makes up for.
    QTest::newRow("postgres identity and grant")
        << "PGSQL" << "TVN_LINKS" << Links()
        << "CREATE TABLE tvn_links (link_id INTEGER GENERATED BY DEFAULT AS IDENTITY, description VARCHAR(64), "
           "date_link DATE DEFAULT CURRENT_DATE, PRIMARY KEY (link_id))|GRANT ALL ON tvn_links TO afm|";
    QTest::newRow("sqlite text default stays quoted")
        << "SQLITE" << "TVN_VIEWS" << Plain()
        << "CREATE TABLE tvn_views (code VARCHAR(16) DEFAULT '0', name VARCHAR(8) DEFAULT 'abc', amt NUMERIC(12,2) "
           "NOT NULL)|";
}

void tst_SchemaDdl::createTable()
{
    QFETCH(QString, engine);
    QFETCH(QString, table);
    QFETCH(QList<Field>, fields);
    QFETCH(QString, expected);
    Log log;
    const TableSql sql = CreateTableSql(table, fields, MakeContext(engine, &log));
    QCOMPARE(sql.create, expected);
    // None of these fields names a referenced table, so this part stays empty even though
    // rebuilding is switched on.
    QCOMPARE(sql.foreignKeys, QString());
}

void tst_SchemaDdl::addField_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("expected");

    Field users = F("tvn_eq_maintdept", 1, 32, 1, "");
    // Overrides the wr set by F, because the Oracle row below depends on the table name.
    users.table = QStringLiteral("afm_users");
    QTest::newRow("sybase nullable text") << "ASA_RT" << F("tvn_instance", 1, 64, 1, "")
                                          << "ALTER TABLE WR ADD \"tvn_instance\" CHAR(64)  NULL ";
    // NOT NULL is given up here, since rows already in the table need a value for the new column.
    // The number gets 0 as its default; a text column gets DEFAULT null.
    QTest::newRow("sybase not null number gets 0, still NULL")
        << "ASA_RT" << F("debited", 4, 9, 0, "") << "ALTER TABLE WR ADD \"debited\" INTEGER NULL DEFAULT  0 ";
    QTest::newRow("sybase not null text gets default null")
        << "ASA_RT" << F("flag", 1, 1, 0, "") << "ALTER TABLE WR ADD \"flag\" CHAR(1)  NULL DEFAULT  null ";
    QTest::newRow("mssql text default") << "MSSQL" << F("status", 1, 4, 1, "abc")
                                        << "ALTER TABLE WR ADD \"status\" CHAR(4)  NULL  DEFAULT  'abc' ";
    // In contrast to Sybase, NOT NULL is kept here, and the default 0 supplies the value for
    // existing rows.
    QTest::newRow("mssql not null number") << "MSSQL" << F("debited", 4, 9, 0, "")
                                           << "ALTER TABLE WR ADD \"debited\" INTEGER NOT NULL  DEFAULT  0 ";
    // A text default is turned to upper case when a column is added in Oracle, whereas CREATE
    // TABLE keeps 'abc' as it is.
    QTest::newRow("oracle default upper case") << "ORACLE" << F("status", 1, 4, 1, "abc")
                                               << "ALTER TABLE WR ADD (status VARCHAR2(4)  DEFAULT  'ABC'  NULL )";
    QTest::newRow("oracle not null date") << "ORACLE" << F("d", 9, 10, 0, "")
                                          << "ALTER TABLE WR ADD (d DATE DEFAULT  NULL  NOT NULL )";
    // This table belongs to another schema, so the statement names AFM_SECURE as its owner. It
    // matches createTable, where Oracle yields no text at all for AFM_USERS.
    QTest::newRow("oracle afm_users is AFM_SECURE's")
        << "ORACLE" << users << "ALTER TABLE AFM_SECURE.AFM_USERS ADD (tvn_eq_maintdept VARCHAR2(32)  NULL )";
    // Without the quoted literal a code "01" would become the number 1.
    QTest::newRow("sqlite text default 01 quoted") << "SQLITE" << F("code", 1, 4, 1, "01")
                                                   << "ALTER TABLE wr ADD COLUMN code VARCHAR(4) DEFAULT '01'";
    // SQLite rejects a new NOT NULL column unless it has a default other than NULL, so the 0 is
    // required.
    QTest::newRow("sqlite not null number") << "SQLITE" << F("debited", 4, 9, 0, "")
                                            << "ALTER TABLE wr ADD COLUMN debited INTEGER DEFAULT 0 NOT NULL";
    // PostgreSQL refuses a NOT NULL column without a default on a table that has rows. There is no
    // sensible text to fill in, so the constraint is left out.
    QTest::newRow("postgres not null text added nullable") << "PGSQL" << F("flag", 1, 1, 0, "")
                                                           << "ALTER TABLE wr ADD COLUMN flag VARCHAR(1)";
    QTest::newRow("postgres current date") << "PGSQL" << F("d", 9, 10, 1, "CURRENT")
                                           << "ALTER TABLE wr ADD COLUMN d DATE DEFAULT CURRENT_DATE";
}

void tst_SchemaDdl::addField()
{
    QFETCH(QString, engine);
    QFETCH(Field, field);
    QFETCH(QString, expected);
    Log log;
    QCOMPARE(AddFieldSql(field, MakeContext(engine, &log)).alter, expected);
}

void tst_SchemaDdl::foreignKeys_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("rebuild");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("note");

    // The two fields cover both ways to name the key columns. part has no dep_cols and relies on
    // the lookup for PT, which also leaves a note in the log. floor lists its columns with a
    // semicolon, "bl_id;fl_id", which becomes (bl_id, fl_id).
    Field part = F("part_id", 1, 16, 1, "");
    part.refTable = QStringLiteral("PT");
    Field floor = F("fl_id", 1, 32, 0, "");
    floor.refTable = QStringLiteral("FL");
    floor.depCols = QStringLiteral("bl_id;fl_id");
    const QString noDep = QStringLiteral("No data in dep_cols field was found for WRPT Table/PART_ID Field Row in Table of Fields.");

    // The delete rule follows from the field: a nullable one is set to NULL when its master row
    // goes. The NOT NULL floor field below cannot hold NULL, so it cascades.
    QTest::newRow("sybase nullable: set null")
        << "ASA_RT" << true << part
        << "GRANT ALL ON afm.wrpt to AFM|ALTER TABLE WRPT ADD FOREIGN KEY WRPT_part_id (part_id) REFERENCES "
           "PT(part_id) ON UPDATE CASCADE   ON DELETE  SET NULL |"
        << noDep;
    QTest::newRow("sybase two columns, not null: cascade")
        << "ASA_RT" << true << floor
        << "GRANT ALL ON afm.wrpt to AFM|ALTER TABLE WRPT ADD FOREIGN KEY WRPT_fl_id (bl_id, fl_id) REFERENCES "
           "FL(bl_id, fl_id) ON UPDATE CASCADE   ON DELETE  CASCADE |"
        << "";
    // MSSQL names the constraint and gets no update or delete rule. The grant still comes first,
    // as in Sybase; Oracle and PostgreSQL have none in this part.
    QTest::newRow("mssql") << "MSSQL" << true << part
                           << "GRANT ALL ON afm.wrpt to AFM|ALTER TABLE WRPT ADD CONSTRAINT WRPT_part_id FOREIGN KEY "
                              "(part_id) REFERENCES PT(part_id) |"
                           << noDep;
    QTest::newRow("oracle") << "ORACLE" << true << part
                            << "ALTER TABLE WRPT ADD CONSTRAINT WRPT_part_id FOREIGN KEY (part_id) REFERENCES "
                               "PT(part_id) |"
                            << "See attempt to create Foreign key in Foreign Key section of Log, using part_id field "
                               "of PT, the specified master table in the ref_table field.";
    QTest::newRow("postgres") << "PGSQL" << true << part
                              << "ALTER TABLE wrpt ADD CONSTRAINT wrpt_part_id FOREIGN KEY (part_id) REFERENCES "
                                 "pt(part_id) ON UPDATE CASCADE ON DELETE SET NULL|"
                              << noDep;
    QTest::newRow("option off: nothing, no note") << "ASA_RT" << false << part << "" << "";
}

void tst_SchemaDdl::foreignKeys()
{
    QFETCH(QString, engine);
    QFETCH(bool, rebuild);
    QFETCH(Field, field);
    QFETCH(QString, expected);
    QFETCH(QString, note);
    Log log;
    Context ctx = MakeContext(engine, &log);
    ctx.rebuildForeignKeys = rebuild;
    // The first field supplies a primary key, the second carries the reference under test. The
    // table name is passed in lower case, and the expected text shows which dialects raise it.
    const TableSql sql = CreateTableSql(QStringLiteral("wrpt"), {F("wr_id", 4, 9, 0, "", 1), field}, ctx);
    QCOMPARE(sql.foreignKeys, expected);
    // With the option off, the log must stay empty. Otherwise the note has to appear somewhere in
    // it, among other messages if there are such; an empty note matches any log.
    if (note.isEmpty() && !rebuild)
        QCOMPARE(log.text, QString());
    else
        QVERIFY2(log.text.contains(note), qPrintable(log.text));
}

void tst_SchemaDdl::keyOrderFollowsPositions()
{
    Log log;
    // The fields arrive as rm_id, bl_id, fl_id with the positions 3, 1, 2. The key clause must
    // sort by position, because the column order of a composite key decides which lookups its
    // index can serve.
    const TableSql sql = CreateTableSql(QStringLiteral("rm"), {F("rm_id", 1, 8, 0, "", 3), F("bl_id", 1, 32, 0, "", 1), F("fl_id", 1, 32, 0, "", 2)},
                                        MakeContext("ASA_RT", &log));
    QVERIFY2(sql.create.endsWith(QLatin1String("ALTER TABLE rm ADD PRIMARY KEY (bl_id, fl_id, rm_id)|")), qPrintable(sql.create));
}

void tst_SchemaDdl::unsafeLoginGetsNoGrant()
{
    // A login id pasted into GRANT would let its text run as SQL.
    for (const char* d : {"ASA_RT", "MSSQL", "PGSQL"}) {
        // A fresh log on each pass keeps the message of one dialect from satisfying the check for
        // the next.
        Log log;
        const TableSql sql = CreateTableSql(QStringLiteral("TVN_LINKS"), Links(),
                                            MakeContext(d, &log, QStringLiteral("afm to x; drop table wr")));
        // The statement is left out as a whole and the omission is logged, so a missing grant can
        // be traced. The second check looks for the pasted text anywhere in the result.
        QVERIFY2(!sql.create.contains(QLatin1String("GRANT")), qPrintable(sql.create));
        QVERIFY2(!sql.create.contains(QLatin1String("drop")), qPrintable(sql.create));
        QVERIFY2(log.text.contains(QLatin1String("No GRANT written for tvn_links")), qPrintable(log.text));
    }
    Log log;
    Context ctx = MakeContext("ORACLE", &log);
    // Oracle builds the sequence name from the web user instead, so the quote and the blank in it
    // must suppress the sequence.
    ctx.orlithUser = QStringLiteral("web\" x");
    const TableSql sql = CreateTableSql(QStringLiteral("TVN_LINKS"), Links(), ctx);
    QVERIFY(!sql.create.contains(QLatin1String("SEQUENCE")));
    QVERIFY(log.text.contains(QLatin1String("No sequence written for TVN_LINKS")));
}

// The first flag asks for tvn_tables and the second for tvn_fields. The result is one text with
// bars, split here so that the number and order of the statements can be checked.
void tst_SchemaDdl::dictionaryTables()
{
    Log log;
    const QStringList mssql = DictionaryTablesSql(true, true, MakeContext("MSSQL", &log, QStringLiteral("hq")),
                                                  QStringLiteral("Afm")).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // Seven statements: create, two grants and the key for tvn_tables, then create, one grant and
    // the key for tvn_fields. The extra user "Afm" is thus granted the first table but not the
    // second.
    QCOMPARE(mssql.size(), 7);
    QVERIFY(mssql[0].startsWith(QLatin1String("CREATE TABLE tvn_tables (table_name char (32) NOT NULL, comments char (200) NULL")));
    QCOMPARE(mssql[1], QStringLiteral("GRANT ALL ON hq.tvn_tables to HQ"));
    QCOMPARE(mssql[2], QStringLiteral("GRANT ALL ON afm.tvn_tables to AFM"));
    QCOMPARE(mssql[3], QStringLiteral("Alter Table tvn_tables ADD CONSTRAINT tvn_tables_PK PRIMARY KEY (table_name)"));
    QCOMPARE(mssql[5], QStringLiteral("GRANT ALL ON hq.tvn_fields to HQ"));
    QCOMPARE(mssql[6], QStringLiteral("ALTER TABLE tvn_fields ADD CONSTRAINT tvn_fields_PK PRIMARY KEY (field_name, table_name)"));

    const QStringList oracle = DictionaryTablesSql(false, true, MakeContext("ORACLE", &log), QString())
                                   .split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // Oracle gets no grants here, which leaves the create and key statements. Its table name is
    // quoted in upper case.
    QCOMPARE(oracle.size(), 2);
    QVERIFY(oracle[0].startsWith(QLatin1String("CREATE TABLE \"TVN_FIELDS\" (field_name VARCHAR2 (32) NOT NULL, tvn_type NUMBER(5,0) DEFAULT 2050 NOT NULL")));
    QVERIFY(oracle[0].contains(QLatin1String("min_val VARCHAR2 (32)  NULL")));
    QCOMPARE(oracle[1], QStringLiteral("ALTER TABLE \"TVN_FIELDS\" ADD CONSTRAINT TVN_FIELDS_PK PRIMARY KEY (field_name, table_name) USING INDEX"));

    const QStringList sybase = DictionaryTablesSql(true, false, MakeContext("ASA_RT", &log), QString())
                                   .split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QCOMPARE(sybase.size(), 3);
    QVERIFY(sybase[0].endsWith(QLatin1String("is_sql_view Numeric (5,0) NOT NULL DEFAULT 0)")));
    QCOMPARE(sybase[2], QStringLiteral("ALTER TABLE tvn_tables ADD PRIMARY KEY (table_name)"));
}

void tst_SchemaDdl::resyncOnPostgresOnly()
{
    // Sets the counter to the highest id plus one. The false makes the next insert use that very
    // number: with 41 as the highest id it gets 42. For an empty table MAX is NULL, COALESCE turns
    // it into 0, and numbering starts at 1.
    QCOMPARE(ResyncGeneratedKeySql(QStringLiteral("TVN_WORKVIEW"), QStringLiteral("wv_id"), Dialect::of("PGSQL")),
             QStringLiteral("SELECT setval(pg_get_serial_sequence('tvn_workview', 'wv_id'), COALESCE(MAX(wv_id), 0) + 1, false) FROM tvn_workview"));
    // SQLite takes explicit ids into account by itself, so the text is empty and there is nothing
    // to run.
    QCOMPARE(ResyncGeneratedKeySql(QStringLiteral("tvn_workview"), QStringLiteral("wv_id"), Dialect::of("SQLITE")), QString());
}

QTEST_GUILESS_MAIN(tst_SchemaDdl)
#include "tst_schemaddl.moc"

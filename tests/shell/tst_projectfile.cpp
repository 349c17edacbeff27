// The project-file reader, the engine table, the "Default" engine type and
// the engine command defaults.

#include "core/modZTQ.h"
#include "shell/modProjectFile.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using namespace modProjectFile;

class tst_projectfile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void items_data();
    void items();
    void parse_data();
    void parse();
    void readFromDisk();
    void stripBackslash_data();
    void stripBackslash();
    void engineTable_data();
    void engineTable();
    void defaultType_data();
    void defaultType();
    void listedTypes_data();
    void listedTypes();
    void dataSourceName();
    void engineDefaults_data();
    void engineDefaults();
    void leadingNumber_data();
    void leadingNumber();
};

void tst_projectfile::items_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("lines") << "[HQ]\r\nTitle=HQ\r\n" << QStringList{"[HQ]", "Title=HQ"};
    QTest::newRow("comma cuts a value") << "Database Name=hq,db" << QStringList{"Database Name=hq", "db"};
    QTest::newRow("quotes drop, comma kept") << "\"Title=A, B\",x" << QStringList{"Title=A, B", "x"};
    QTest::newRow("blanks around items") << "  a ,  b  " << QStringList{"a", "b"};
    QTest::newRow("blank lines give nothing") << "a\n\n   \nb" << QStringList{"a", "b"};
    QTest::newRow("empty item between commas") << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("bare CR line ends") << "a\rb" << QStringList{"a", "b"};
}

void tst_projectfile::items()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(SplitItems(text), items);
}

void tst_projectfile::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("name");

    QTest::newRow("full file")
        << "[HQ]\nTitle=Headquarters\nDatabase Engine Type=SQLite\nDatabase Engine=Single-User\n"
           "Database Server Name=\nDatabase Directory=C:\\AFM12\\Projects\\HQ\\\nDatabase Name=hq.db\n"
        << "HQ" << "Headquarters" << "SQLite" << "Single-User" << "" << "C:\\AFM12\\Projects\\HQ\\" << "hq.db";
    // Without the last-wins rule the data source would be named after the first section.
    QTest::newRow("last section wins") << "[A]\n[B]\n" << "B" << "" << "" << "" << "" << "" << "";
    QTest::newRow("later key overwrites")
        << "Database Name=one\nDatabase Name=two" << "" << "" << "" << "" << "" << "" << "two";
    QTest::newRow("name cut at comma")
        << "Database Name=hq,2024.db" << "" << "" << "" << "" << "" << "" << "hq";
    QTest::newRow("keys are case-sensitive")
        << "database name=x\ntitle=y\nDATABASE ENGINE TYPE=Oracle" << "" << "" << "" << "" << "" << "" << "";
    // "Database Engine Type=" must not be taken for the engine mode, nor the server for the name.
    QTest::newRow("type and mode apart")
        << "Database Engine Type=PostgreSQL\nDatabase Engine=Multi-User\nDatabase Server Name=db:5432"
        << "" << "" << "PostgreSQL" << "Multi-User" << "db:5432" << "" << "";
    QTest::newRow("value after the first equals")
        << "Database Directory=C:\\a=b" << "" << "" << "" << "" << "" << "C:\\a=b" << "";
    QTest::newRow("section of one bracket") << "[" << "" << "" << "" << "" << "" << "" << "";
    QTest::newRow("quoted title with comma") << "\"Title=North, South\"" << "" << "North, South"
                                              << "" << "" << "" << "" << "";
}

void tst_projectfile::parse()
{
    QFETCH(QString, text);
    const ProjectFile p = ParseItems(SplitItems(text));
    QTEST(p.section, "section");
    QTEST(p.title, "title");
    QTEST(p.engineType, "type");
    QTEST(p.engineMode, "mode");
    QTEST(p.serverName, "server");
    QTEST(p.directory, "dir");
    QTEST(p.dbName, "name");
}

void tst_projectfile::readFromDisk()
{
    testsupport::TestEnvironment env;
    const QString path = env.writeFile("prj/hq.prj", "\xEF\xBB\xBF[HQ]\r\nTitle=Caf\xC3\xA9\r\n");
    ReadResult r = ReadProjectFile(path);
    QCOMPARE(r.status, ReadStatus::Ok);
    QCOMPARE(r.file.section, QString("HQ"));
    QCOMPARE(r.file.title, QString::fromUtf8("Caf\xC3\xA9"));

    QCOMPARE(ReadProjectFile(env.root() + "/prj/missing.prj").status, ReadStatus::NotFound);
    QCOMPARE(ReadProjectFile(env.root() + "/prj").status, ReadStatus::NotFound);
    QCOMPARE(ReadProjectFile(QString()).status, ReadStatus::NotFound);
}

void tst_projectfile::stripBackslash_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("one") << "C:\\db\\" << "C:\\db";
    QTest::newRow("two keep one") << "C:\\db\\\\" << "C:\\db\\";
    QTest::newRow("none") << "C:\\db" << "C:\\db";
    QTest::newRow("empty") << "" << "";
}

void tst_projectfile::stripBackslash()
{
    QFETCH(QString, in);
    QTEST(StripOneBackslash(in), "out");
}

void tst_projectfile::engineTable_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("cmd");
    QTest::newRow("SYB_RT") << "Sybase SQL Anywhere" << "Single-User" << true << "SYB_RT" << "SYB_RT";
    QTest::newRow("SYB_A") << "Sybase SQL Anywhere" << "Single-User/Authoring" << true << "SYB_A" << "SYB_A";
    QTest::newRow("SYB_MU") << "Sybase SQL Anywhere" << "Multi-User" << true << "SYB_MU" << "SYB_MU";
    QTest::newRow("ASA_RT") << "Adaptive Server Anywhere" << "Single-User" << true << "ASA_RT" << "ASA_RT";
    QTest::newRow("ASA_A") << "Adaptive Server Anywhere" << "Single-User/Authoring" << true << "ASA_A" << "ASA_A";
    QTest::newRow("ASA_MU") << "Adaptive Server Anywhere" << "Multi-User" << true << "ASA_MU" << "ASA_MU";
    QTest::newRow("ORACLE") << "Oracle" << "Multi-User" << true << "ORACLE" << "";
    QTest::newRow("MSSQL") << "Microsoft SQL Server" << "Multi-User" << true << "MSSQL" << "";
    QTest::newRow("SQLITE") << "SQLite" << "Single-User" << true << "SQLITE" << "";
    QTest::newRow("PGSQL") << "PostgreSQL" << "Multi-User" << true << "PGSQL" << "";
    QTest::newRow("Oracle single-user") << "Oracle" << "Single-User" << false << "" << "";
    QTest::newRow("SQLite multi-user") << "SQLite" << "Multi-User" << false << "" << "";
    QTest::newRow("PostgreSQL single-user") << "PostgreSQL" << "Single-User" << false << "" << "";
    QTest::newRow("Default") << "Default" << "Single-User" << false << "" << "";
    QTest::newRow("case matters") << "sqlite" << "Single-User" << false << "" << "";
}

void tst_projectfile::engineTable()
{
    QFETCH(QString, type);
    QFETCH(QString, mode);
    QFETCH(bool, known);
    Engine e;
    QCOMPARE(EngineFor(type, mode, e), known);
    if (known) {
        QTEST(e.code, "code");
        QTEST(e.cmdKey, "cmd");
    }
}

void tst_projectfile::defaultType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("result");
    QTest::newRow("11/1") << "Default" << "11" << 1 << "Oracle";
    QTest::newRow("11/2") << "Default" << "11" << 2 << "Sybase SQL Anywhere";
    QTest::newRow("11/3") << "Default" << "11" << 3 << "Adaptive Server Anywhere";
    QTest::newRow("11/4") << "Default" << "11" << 4 << "Microsoft SQL Server";
    QTest::newRow("11/0") << "Default" << "11" << 0 << "Default";
    QTest::newRow("12/0") << "Default" << "12" << 0 << "Oracle";
    QTest::newRow("12/2") << "Default" << "12" << 2 << "Adaptive Server Anywhere";
    QTest::newRow("12/3") << "Default" << "12" << 3 << "Microsoft SQL Server";
    QTest::newRow("12/4") << "Default" << "12" << 4 << "Default";
    QTest::newRow("14/2 stays") << "Default" << "14" << 2 << "Default";
    QTest::newRow("other type unchanged") << "SQLite" << "12" << 0 << "SQLite";
    QTest::newRow("lower-case default is a type") << "default" << "12" << 0 << "default";
}

void tst_projectfile::defaultType()
{
    QFETCH(QString, type);
    QFETCH(QString, version);
    QFETCH(int, number);
    QTEST(ResolveDefaultType(type, version, number), "result");
}

void tst_projectfile::listedTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("listed");
    for (const char* t : {"Microsoft SQL Server", "Sybase SQL Anywhere", "Adaptive Server Anywhere", "Oracle",
                          "SQLite", "PostgreSQL"})
        QTest::newRow(t) << QString::fromLatin1(t) << true;
    QTest::newRow("Default") << "Default" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("DB2") << "DB2" << false;
    QTest::newRow("oracle") << "oracle" << false;
}

void tst_projectfile::listedTypes()
{
    QFETCH(QString, type);
    QTEST(IsListedEngineType(type), "listed");
}

void tst_projectfile::dataSourceName()
{
    QCOMPARE(DataSourceName("12", "HQ"), QString("Afm12_HQ"));
    QCOMPARE(DataSourceName("12", ""), QString("Afm12_"));
    QCOMPARE(DataSourceName("11", "NORTH_WING"), QString("Afm11_NORTH_WING"));
}

void tst_projectfile::engineDefaults_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const QString p = "C:\\AFM\\";
    QTest::newRow("11 ASA_RT") << "11" << "ASA_RT" << p + "Wsql\\rteng6.exe  -c 10M -gp 4096";
    QTest::newRow("11 ASA_A") << "11" << "ASA_A"
                              << "c:\\Program Files\\Sybase\\Adaptive Server Anywhere 6.0\\win32\\dbeng6.exe -c 10M  -gp 4096";
    QTest::newRow("11 ASA_MU") << "11" << "ASA_MU" << p + "Wsql\\dbcli6.exe";
    QTest::newRow("12 ASA_RT") << "12" << "ASA_RT" << p + "Wsql\\rteng7.exe  -c 10M -gp 4096";
    QTest::newRow("12 ASA_A") << "12" << "ASA_A"
                              << "c:\\Program Files\\Sybase\\Adaptive Server Anywhere 7.0\\win32\\dbeng7.exe -c 10M  -gp 4096";
    QTest::newRow("14 ASA_MU") << "14" << "ASA_MU" << p + "Wsql\\dbcli7.exe";
    QTest::newRow("12 SYB_RT") << "12" << "SYB_RT" << p + "Wsql\\rtdsk50.exe -c 10M -gp 4096";
    QTest::newRow("11 SYB_A") << "11" << "SYB_A" << "c:\\sqlany50\\win32\\dbeng50.exe -c 10M -gp 4096";
    QTest::newRow("12 SYB_MU") << "12" << "SYB_MU" << "c:\\sqlany50\\win32\\dbclient.exe -p 4096";
}

void tst_projectfile::engineDefaults()
{
    QFETCH(QString, version);
    QFETCH(QString, key);
    const QMap<QString, QString> m = DefaultEngineCommands(version, "C:\\AFM\\");
    QCOMPARE(m.keys().size(), 6);
    QTEST(m.value(key), "value");
}

void tst_projectfile::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("122") << "122" << 122.0;
    QTest::newRow("123.5") << "123.5" << 123.5;
    QTest::newRow("leading blanks") << "  124" << 124.0;
    QTest::newRow("trailing text") << "125abc" << 125.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("trailing point") << "123." << 123.0;
    QTest::newRow("blanks between digits") << " 1 2.5" << 12.5;
    QTest::newRow("sign and exponent") << "-2.5E2x" << -250.0;
    QTest::newRow("second point ends") << "1.2.3" << 1.2;
}

void tst_projectfile::leadingNumber()
{
    QFETCH(QString, text);
    QTEST(modZTQ::Val(text), "value");
}

QTEST_MAIN(tst_projectfile)
#include "tst_projectfile.moc"

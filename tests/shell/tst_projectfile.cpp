// The project-file reader and the data-source name (the engine table is
// tests/core/tst_enginetable's).

#include "core/modZTQ.h"
#include "shell/modProjectFile.h"
#include "tests/support/TestEnvironment.h"

#include <QtTest>

using namespace modProjectFile;

// Checks the way a project file goes from text to fields: SplitItems cuts the text into items,
// ParseItems turns them into a ProjectFile, and ReadProjectFile does both for a file on disk. The
// remaining tests cover small independent helpers: stripping a backslash, building the data-source
// name and reading a leading number. Apart from the disk and name tests, each runs once per row of
// its data function.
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
    void dataSourceName();
    void leadingNumber_data();
    void leadingNumber();
};

void tst_projectfile::items_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    // A CR LF pair counts as one line end, and the one closing the text adds no empty item.
    QTest::newRow("lines") << "[HQ]\r\nTitle=HQ\r\n" << QStringList{"[HQ]", "Title=HQ"};
    QTest::newRow("comma cuts a value") << "Database Name=hq,db" << QStringList{"Database Name=hq", "db"};
    // Inside quotes a comma is ordinary text; the comma after the closing quote separates again.
    QTest::newRow("quotes drop, comma kept") << "\"Title=A, B\",x" << QStringList{"Title=A, B", "x"};
    QTest::newRow("blanks around items") << "  a ,  b  " << QStringList{"a", "b"};
    QTest::newRow("blank lines give nothing") << "a\n\n   \nb" << QStringList{"a", "b"};
    // Unlike a blank line, a gap between two commas counts as an item, so the result has three.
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

    // The directory keeps its closing backslash, and a key with nothing after the equals sign
    // gives an empty field.
    QTest::newRow("full file")
        << "[HQ]\nTitle=Headquarters\nDatabase Engine Type=SQLite\nDatabase Engine=Single-User\n"
           "Database Server Name=\nDatabase Directory=C:\\AFM12\\Projects\\HQ\\\nDatabase Name=hq.db\n"
        << "HQ" << "Headquarters" << "SQLite" << "Single-User" << "" << "C:\\AFM12\\Projects\\HQ\\" << "hq.db";
    // Without the last-wins rule the data source would be named after the first section.
    QTest::newRow("last section wins") << "[A]\n[B]\n" << "B" << "" << "" << "" << "" << "" << "";
    QTest::newRow("later key overwrites")
        << "Database Name=one\nDatabase Name=two" << "" << "" << "" << "" << "" << "" << "two";
    // The split has already cut the value, so "2024.db" arrives as an item of its own, matches no
    // key and is ignored.
    QTest::newRow("name cut at comma")
        << "Database Name=hq,2024.db" << "" << "" << "" << "" << "" << "" << "hq";
    QTest::newRow("keys are case-sensitive")
        << "database name=x\ntitle=y\nDATABASE ENGINE TYPE=Oracle" << "" << "" << "" << "" << "" << "" << "";
    // "Database Engine Type=" must not be taken for the engine mode, nor the server for the name.
    QTest::newRow("type and mode apart")
        << "Database Engine Type=PostgreSQL\nDatabase Engine=Multi-User\nDatabase Server Name=db:5432"
        << "" << "" << "PostgreSQL" << "Multi-User" << "db:5432" << "" << "";
    // The second equals sign belongs to the value, giving C:\a=b.
    QTest::newRow("value after the first equals")
        << "Database Directory=C:\\a=b" << "" << "" << "" << "" << "" << "C:\\a=b" << "";
    // A bracket with nothing behind it must give an empty section, not a read past the end of the
    // item.
    QTest::newRow("section of one bracket") << "[" << "" << "" << "" << "" << "" << "" << "";
    QTest::newRow("quoted title with comma") << "\"Title=North, South\"" << "" << "North, South"
                                              << "" << "" << "" << "" << "";
}

// Goes through the real split rather than hand-made items, so commas and quotes act as they would
// in a file. Fields the text does not name must come out empty.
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
    // The file opens with the UTF-8 byte order mark, which must not end up in front of the bracket
    // of the first item. C3 A9 is an accented e and shows that the text is decoded as UTF-8.
    const QString path = env.writeFile("prj/hq.prj", "\xEF\xBB\xBF[HQ]\r\nTitle=Caf\xC3\xA9\r\n");
    ReadResult r = ReadProjectFile(path);
    QCOMPARE(r.status, ReadStatus::Ok);
    QCOMPARE(r.file.section, QString("HQ"));
    QCOMPARE(r.file.title, QString::fromUtf8("Caf\xC3\xA9"));

    QCOMPARE(ReadProjectFile(env.root() + "/prj/missing.prj").status, ReadStatus::NotFound);
    // A folder exists but is no project file; it gets the same answer as a missing file or an
    // empty path.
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

void tst_projectfile::dataSourceName()
{
    QCOMPARE(DataSourceName("12", "HQ"), QString("Afm12_HQ"));
    // An empty project name still gives the prefix and the underscore.
    QCOMPARE(DataSourceName("12", ""), QString("Afm12_"));
    QCOMPARE(DataSourceName("11", "NORTH_WING"), QString("Afm11_NORTH_WING"));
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
    // A point without a digit is not a number and gives 0, while "123." below is read as 123.
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("trailing point") << "123." << 123.0;
    // Blanks are skipped even between digits, so 1, 2.5 reads as 12.5.
    QTest::newRow("blanks between digits") << " 1 2.5" << 12.5;
    // Sign and exponent count: -2.5 times 100 is -250, and the x ends the number.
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

// The schema tool's command line: splitting, the options, the joining of the
// program's arguments, and the version comparison of the run.
#include "platform/ui.h"
#include "schematool/dlgHelp.h"
#include "schematool/modSchemaUpdate.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScriptedPresenter.h"

#include <QPushButton>
#include <QtTest>

using namespace rst;

// Feeds command lines to the schema tool's parser and compares the globals it sets, one table row
// per case. Splitting, parsing, the silent-run question, joining and the version comparison are
// tested apart, and one test joins and then parses to show that the two fit together. This struct
// holds the result a row expects; its defaults are those of a line without options, with all three
// steps on. Since parsing writes to globals, init() resets them before each row.
struct Options {
    bool silent = false;
    bool all = false;
    bool schema = false;
    QString project;
    QString schemaPath;
    QString afmPath;
    QString version;
    QString steps = "xyz";  // the steps left on
};
// Lets the struct travel through QVariant, which addColumn() and QFETCH need for a type of one's
// own.
Q_DECLARE_METATYPE(Options)

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void init() { modSchemaUpdate::ResetGlobals(); }

    void splitting_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("arguments");
        // A piece loses its dash but keeps its option letter, its quotes and the blank before the
        // next option, hence "s " with a blank at the end.
        QTest::newRow("simple") << "-s -p 'C:\\Projects\\hq.apj'" << QStringList{"s ", "p 'C:\\Projects\\hq.apj'"};
        QTest::newRow("slash options") << "/s /m 'x'" << QStringList{"s ", "m 'x'"};
        // Text before the first option becomes a piece of its own and isn't dropped.
        QTest::newRow("text before the first option") << "abc -s" << QStringList{"abc ", "s"};
        // Guards the fault: "-" and "/" inside a value cut the path.
        QTest::newRow("windows path with a dash") << "-p 'C:\\Work-Sites\\hq.apj'"
                                                  << QStringList{"p 'C:\\Work-Sites\\hq.apj'"};
        QTest::newRow("linux path") << "-s -p '/srv/afm-12/projects/hq.apj' -l '/opt/afm'"
                                    << QStringList{"s ", "p '/srv/afm-12/projects/hq.apj' ", "l '/opt/afm'"};
        QTest::newRow("double quotes") << "-p \"/a-b/c.apj\"" << QStringList{"p \"/a-b/c.apj\""};
        // A dash starts an option at the beginning of a word; inside "x-y" it is plain text, even
        // without quotes.
        QTest::newRow("dash inside a word") << "-p 'x' -u x-y" << QStringList{"p 'x' ", "u x-y"};
        // The limit of 10 drops the rest: the eleventh option, -s, is missing from the result and
        // isn't joined to "j ".
        QTest::newRow("eleven options keep ten")
            << "-a -b -c -d -e -f -g -h -i -j -s" << QStringList{"a ", "b ", "c ", "d ", "e ", "f ", "g ", "h ", "i ", "j "};
    }
    void splitting()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, arguments);
        QCOMPARE(modSchemaUpdate::SplitArguments(line, 10), arguments);
    }

    void options_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Options>("expected");
        // Starts from the defaults and changes just the fields a row names, so each row states its
        // difference from an empty line.
        auto o = [](auto f) {
            Options x;
            f(x);
            return x;
        };
        QTest::newRow("silent project") << "-s -p 'C:\\Projects\\hq.apj'"
                                        << o([](Options& x) { x.silent = true; x.project = "C:\\Projects\\hq.apj"; });
        QTest::newRow("linux project with dashes") << "-s -p '/srv/afm-12/hq-main.apj'"
                                                   << o([](Options& x) { x.silent = true; x.project = "/srv/afm-12/hq-main.apj"; });
        for (const char* all : {"all", "ALL", "All"})
            QTest::newRow(qPrintable(QString("-p '%1'").arg(all))) << QString("-p '%1'").arg(all)
                                                                  << o([](Options& x) { x.all = true; });
        // The whole value must be "all"; a file whose name begins with it is an ordinary project.
        QTest::newRow("all.apj is a file") << "-p 'C:\\Projects\\all.apj'"
                                           << o([](Options& x) { x.project = "C:\\Projects\\all.apj"; });
        // The first and last character of the value are taken off as if they were quotes, so ALL
        // becomes L and is no longer the word for every project.
        QTest::newRow("ALL without quotes") << "-p ALL" << o([](Options& x) { x.project = "L"; });
        QTest::newRow("p alone is every project") << "-p" << o([](Options& x) { x.all = true; });
        // Without a value the schema update is still on, with an empty path.
        QTest::newRow("m alone") << "-m" << o([](Options& x) { x.schema = true; });
        QTest::newRow("schema with a path") << "-s -p 'all' -m '/srv/afm/schema.db'"
                                            << o([](Options& x) { x.silent = true; x.all = true; x.schema = true; x.schemaPath = "/srv/afm/schema.db"; });
        // The letters name the steps that stay on: xz keeps x and z and turns y off.
        QTest::newRow("u xz") << "-u xz" << o([](Options& x) { x.steps = "xz"; });
        QTest::newRow("u alone") << "-u" << o([](Options&) {});
        // A value with none of the three letters turns all steps off, unlike -u alone, which
        // leaves them on.
        QTest::newRow("u q") << "-u q" << o([](Options& x) { x.steps = ""; });
        // The value begins after the option letter and one more character, normally the blank.
        // Here the x takes that place, so just z is left.
        QTest::newRow("uxz") << "-uxz" << o([](Options& x) { x.steps = "z"; });
        QTest::newRow("av 12") << "-av 12" << o([](Options& x) { x.version = "12"; });
        // A version that isn't accepted leaves gsAfmVersion empty and raises no error; 12 and 10
        // are kept.
        QTest::newRow("av 13 ignored") << "-av 13" << o([](Options&) {});
        // This option takes its value bare: the quotes count as part of it, and '12' matches no
        // version.
        QTest::newRow("av quoted ignored") << "-av '12'" << o([](Options&) {});
        QTest::newRow("av 10 accepted") << "-av 10" << o([](Options& x) { x.version = "10"; });
        QTest::newRow("archibus folder") << "-l '/opt/afm-14'" << o([](Options& x) { x.afmPath = "/opt/afm-14"; });
        // The piece begins with a blank and not a letter, so no option is recognised and the s
        // isn't read as silent.
        QTest::newRow("blank after the dash matches nothing") << "- s" << o([](Options&) {});
        QTest::newRow("no option characters") << "silent please" << o([](Options&) {});
        QTest::newRow("f accepted") << "-f -s" << o([](Options& x) { x.silent = true; });
    }
    void options()
    {
        QFETCH(QString, line);
        QFETCH(Options, expected);
        modSchemaUpdate::SetCommandLine(line);
        modSchemaUpdate::ParseCommandLine();
        QCOMPARE(gbSilent, expected.silent);
        QCOMPARE(gbUpdateAllProjects, expected.all);
        QCOMPARE(gbUpdateSchemaDB, expected.schema);
        QCOMPARE(gsCmdLineProject, expected.project);
        QCOMPARE(gsSchemaPath, expected.schemaPath);
        QCOMPARE(gsAfmPath, expected.afmPath);
        QCOMPARE(gsAfmVersion, expected.version);
        // Each letter stands for one flag: x for the table of tables, y for updating tables, z for
        // populating them. For "xz" the three are true, false, true.
        QCOMPARE(gbUpdateTableOfTables, expected.steps.contains('x'));
        QCOMPARE(gbUpdateTables, expected.steps.contains('y'));
        QCOMPARE(gbPopulateTables, expected.steps.contains('z'));
    }

    void helpEndsTheProgram_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("-?") << "-?";
        QTest::newRow("/? after other options") << "-s -p 'x' /?";
    }
    void helpEndsTheProgram()
    {
        QFETCH(QString, line);
        testsupport::EndProgramTrap trap;
        testsupport::ModalAnswers answers;
        QString title;
        // The help window is modal, so its handler must be there before parsing starts; pressing
        // OK lets the parser go on to end the program.
        answers.on<dlgHelp>([&](dlgHelp* d) {
            title = d->windowTitle();
            d->OKButton->click();
        });
        modSchemaUpdate::SetCommandLine(line);
        // The end of the program arrives as an exception, which lets the test carry on and check
        // the title.
        QVERIFY_THROWS_EXCEPTION(platform::ProgramEnded, modSchemaUpdate::ParseCommandLine());
        QVERIFY(answers.done());
        QCOMPARE(title, QString("Schema Update Help"));
    }

    // Which starts need no display: a silent one, unless it also asks for
    // the help window, which "?" shows whatever else the line holds.
    void silentRunNeedsNoDisplay_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("silent");
        QTest::newRow("silent project") << "-s -p '/srv/afm-12/hq.apj'" << true;
        QTest::newRow("slash option, upper case") << "/S /m '/srv/schema.db'" << true;
        QTest::newRow("windowed") << "-p '/srv/afm/hq.apj'" << false;
        // The blank and dash stand inside quotes, so this -s is part of the path and the run needs
        // a display.
        QTest::newRow("an s inside a path") << "-p '/srv/x -s/hq.apj'" << false;
        QTest::newRow("silent with help") << "-s -?" << false;
        QTest::newRow("no options") << "silent" << false;
    }
    void silentRunNeedsNoDisplay()
    {
        QFETCH(QString, line);
        QFETCH(bool, silent);
        // Asks about the line passed in; no SetCommandLine() or parsing has to come first.
        QCOMPARE(modSchemaUpdate::SilentRunRequested(line), silent);
    }

    void joiningPutsQuotesBack()
    {
        // The shell takes the quotes off; the value rule needs them.
        QCOMPARE(modSchemaUpdate::JoinCommandLine({"-s", "-p", "/srv/afm-12/hq.apj"}),
                 QString("-s -p '/srv/afm-12/hq.apj'"));
        // A value that already has quotes gets no second pair, and xz stays bare.
        QCOMPARE(modSchemaUpdate::JoinCommandLine({"-p", "'/a/b.apj'", "-u", "xz"}), QString("-p '/a/b.apj' -u xz"));
        // A value with an apostrophe gets double quotes, since a single quote inside it would end
        // the value too early.
        QCOMPARE(modSchemaUpdate::JoinCommandLine({"-l", "/opt/o'neil"}), QString("-l \"/opt/o'neil\""));
        // The full round: the quotes added by joining keep the dash in x-y inside the value, and
        // parsing takes them off again.
        modSchemaUpdate::SetCommandLine(modSchemaUpdate::JoinCommandLine({"-s", "-p", "/srv/x-y/hq.apj"}));
        modSchemaUpdate::ParseCommandLine();
        QCOMPARE(gsCmdLineProject, QString("/srv/x-y/hq.apj"));
    }

    void versions_data()
    {
        QTest::addColumn<QString>("newer");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("greater");
        // Guards the fault: as texts, "99" was written over "123".
        QTest::newRow("99 over 123") << "99" << "123" << false;
        // As texts "99" would be the greater, because 9 comes after 1; as numbers 123 wins.
        QTest::newRow("123 over 99") << "123" << "99" << true;
        // Read as decimals, 2.02 is below 2.1. Comparing part by part would give the opposite,
        // with 2 over 1 after the point.
        QTest::newRow("2.02 over 2.1") << "2.02" << "2.1" << false;
        QTest::newRow("empty current") << "123" << "" << true;
        // Blanks around a version don't count, and an equal version isn't greater.
        QTest::newRow("equal") << " 123 " << "123" << false;
        // Neither is a number, so the texts are compared, and b has a higher character code than
        // a.
        QTest::newRow("texts by character code") << "1.2b" << "1.2a" << true;
        // An empty new version is never greater, while an empty current one gives way to 123.
        QTest::newRow("no new version") << "" << "100" << false;
    }
    void versions()
    {
        QFETCH(QString, newer);
        QFETCH(QString, current);
        QFETCH(bool, greater);
        QCOMPARE(modSchemaUpdate::VersionIsGreater(newer, current), greater);
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"

// The command line: the options found at the start or after a blank, outside
// quoted values, their values at fixed offsets,
// the quoted values, the transaction log's opening line and "-sli".
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/regional.h"
#include "platform/registry.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace testsupport;

// Each test hands one command line to modTavrin and then checks the globals, boxes or files that
// it leaves behind. Those globals outlive a test, so init() has to put them back before each data
// row; env lives as long as the test object, so files written under its root stay there between
// tests.
class TestCommandLine : public QObject {
    Q_OBJECT
    TestEnvironment env;

    // ParseCommandLine() takes no argument and works on the line stored by SetCommandLine(), so
    // the two calls must keep this order.
    void parse(const QString& cmd)
    {
        modTavrin::SetCommandLine(cmd);
        modTavrin::ParseCommandLine();
    }

private slots:
    // QtTest calls this before every data row, not just once per test function. The hive file goes
    // first and the cache after it, so settings of an earlier row can come neither from disk nor
    // from memory. The regional reload undoes a short date format that an earlier "-sli" put in
    // force.
    void init()
    {
        testsupport::ResetProgramState();
        gsAppTitle = "Tavrin ";
        QFile::remove(platform::registry::hiveFile(platform::registry::Root::CurrentUser));
        platform::registry::resetCache();
        platform::reloadRegionalSettings();
    }

    // The "-av" rows pin an exact shape: one separator and then two digits. "-av 14.1" gives "14",
    // while one digit, two blanks or no separator give nothing.
    void options_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("afmPath");
        QTest::addColumn<QString>("afmVersion");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("project");

        QTest::newRow("no options") << "" << "" << "" << false << "";
        QTest::newRow("-av 12 -al") << "-av 12 -al 'D:\\AFM12'" << "D:\\AFM12\\" << "12" << false << "";
        QTest::newRow("order does not matter") << "-al 'D:\\AFM12' -dm -av 12" << "D:\\AFM12\\" << "12" << true << "";
        // The folder ends in exactly one backslash: it is added to 'D:\AFM12' and not doubled
        // here.
        QTest::newRow("-al with its own backslash") << "-al 'D:\\AFM12\\'" << "D:\\AFM12\\" << "" << false << "";
        // An unclosed "-al" value is dropped, unlike an unclosed "-clp" value, which runs to the
        // end of the line.
        QTest::newRow("-al without closing quote") << "-al 'D:\\AFM12" << "" << "" << false << "";
        // The two characters between the option and its value are skipped unchecked, so ":[" does
        // as well as a blank and an apostrophe. The closing apostrophe is still needed, and "-dm"
        // after it counts again.
        QTest::newRow("-al any separator and quote") << "-al:[D:\\X' -dm" << "D:\\X\\" << "" << true << "";
        QTest::newRow("-al first occurrence counts") << "-al 'A' -al 'B'" << "A\\" << "" << false << "";
        QTest::newRow("-av 9 one digit") << "-av 9" << "" << "" << false << "";
        QTest::newRow("-av12 without separator") << "-av12" << "" << "" << false << "";
        QTest::newRow("-av 14.1") << "-av 14.1" << "" << "14" << false << "";
        QTest::newRow("-av at the end") << "-av" << "" << "" << false << "";
        QTest::newRow("-av two blanks") << "-av  12" << "" << "" << false << "";
        QTest::newRow("options are case-sensitive") << "-AL 'D:\\X' -DM -AV 12" << "" << "" << false << "";
        QTest::newRow("-clp quoted") << "-clp 'C:\\Projects\\hq.prj' -dm" << "" << "" << true << "C:\\Projects\\hq.prj";
        // The rest of the line is the value: an option in it counts no more.
        QTest::newRow("-clp no closing quote takes the rest")
            << "-dm -clp 'C:\\Projects\\hq.prj -av 12" << "" << "" << true << "C:\\Projects\\hq.prj -av 12";
        QTest::newRow("-clp at the end") << "-clp" << "" << "" << false << "";
        // An option inside a quoted value is part of the value: without this a
        // path full of hyphens switched on demo mode, set the ARCHIBUS folder
        // and opened a transaction log.
        QTest::newRow("hyphens in a quoted path")
            << "-clp '/srv/afm/east-dmz/site-al-tlx/e.prj'" << "" << "" << false << "/srv/afm/east-dmz/site-al-tlx/e.prj";
        QTest::newRow("option after a blank inside a value") << "-clp 'C:\\x -dm.prj'" << "" << "" << false << "C:\\x -dm.prj";
        // The hyphen follows a letter here, not a blank, so "-dm" is no option; "-av" later in the
        // line still is.
        QTest::newRow("option glued to a word") << "x-dm -av 12" << "" << "12" << false << "";
        // Even behind the unknown "-xx" the quoted text hides its "-dm" and "-av 12", while "-al"
        // after the closing apostrophe is found.
        QTest::newRow("any quoted text is a value") << "-xx 'a -dm -av 12' -al 'D:\\A'" << "D:\\A\\" << "" << false << "";
        QTest::newRow("-dm alone") << "-dm" << "" << "" << true << "";
    }
    // The presenter must exist before parse() so that any box would be recorded. No row holds
    // "-tl" as an option, so the log name stays empty and no box may appear in any of them.
    void options()
    {
        QFETCH(QString, cmd);
        ScriptedPresenter p;
        parse(cmd);
        QTEST(gsAfmPath, "afmPath");
        QTEST(gsAfmVersion, "afmVersion");
        QTEST(gbDemoMode, "demo");
        QTEST(gsCmdLineProject, "project");
        QVERIFY(gsTransLogFile.isEmpty());
        QCOMPARE(p.shown.size(), 0);
    }

    // A shell strips the quotes, so the value after "-al" or "-clp" gets its apostrophes back,
    // while the number after "-av" stays bare.
    void joinArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("joined");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("shell removed the quotes") << QStringList{"-al", "/opt/afm12", "-av", "12"}
                                                   << "-al '/opt/afm12' -av 12";
        QTest::newRow("quotes kept by the user") << QStringList{"-al", "'/opt/afm12'"} << "-al '/opt/afm12'";
        QTest::newRow("value with blanks") << QStringList{"-clp", "/p/my project.prj", "-dm"}
                                           << "-clp '/p/my project.prj' -dm";
        // The argument after "-tl" starts with a hyphen, so it is kept as an option and not quoted
        // as a file name.
        QTest::newRow("option without value") << QStringList{"-tl", "-dm"} << "-tl -dm";
        // The first piece already opens with an apostrophe and the second closes it, so they are
        // joined by a blank without a further pair.
        QTest::newRow("split quoted words") << QStringList{"-clp", "'/p/my", "project.prj'"}
                                            << "-clp '/p/my project.prj'";
    }
    void joinArguments()
    {
        QFETCH(QStringList, args);
        QTEST(modTavrin::JoinCommandLine(args), "joined");
    }

    void joinedLineParses()
    {
        // Without the rebuilt apostrophes "-al /opt/afm12" would give no folder.
        parse(modTavrin::JoinCommandLine({"-av", "12", "-al", "/opt/afm12"}));
        // The backslash is added even to a folder written with forward slashes.
        QCOMPARE(gsAfmPath, QString("/opt/afm12\\"));
        QCOMPARE(gsAfmVersion, QString("12"));
    }

    // No parse is needed here: CommandLineHas() answers from the line stored by SetCommandLine().
    void furtherOptionsByTheSameRule()
    {
        modTavrin::SetCommandLine("-clp 'x-cd.prj' -idv");
        QVERIFY(modTavrin::CommandLineHas("-idv"));
        QVERIFY(!modTavrin::CommandLineHas("-cd"));   // inside the quoted value
        QVERIFY(!modTavrin::CommandLineHas("-IDV"));
    }

    void transactionLogOpeningLine()
    {
        // The earlier line shows whether the log is appended to, and the "-dm" in the name whether
        // option search leaves quoted values alone.
        const QString file = env.writeFile("logs/trans-dm.log", "earlier\r\n");
        // Reading by others is switched on first, so the check below proves that parsing narrows
        // the rights of a file that already exists.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        ScriptedPresenter p;
        parse("-tl '" + file + "'");
        QCOMPARE(p.shown.size(), 1);
        QCOMPARE(p.last().kind, QString("ShowInfo"));
        QCOMPARE(p.last().text, "Warning: You are recording all database transactions to the file: " + file
                                    + ".  This will make the program run slower.\r\r"
                                      "Remove the -tl in the command line to disable.");
        QCOMPARE(gsTransLogFile, file);
        QVERIFY(!gbDemoMode); // "-dm" inside the file name is part of the name
        // The log holds every statement: without this it stayed readable by all.
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Two lines ending in a line feed split into three pieces, the last one empty.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QByteArray("earlier\r")); // appended, not overwritten
        // Splitting at the line feed leaves the carriage return on the line, and chopped(1) takes
        // it off.
        const QString opening = QString::fromUtf8(lines[1]).chopped(1);
        // Only the first blank separates date from time, since a long time format may hold blanks
        // of its own, as before an AM/PM mark.
        const qsizetype blank = opening.indexOf(' ');
        QCOMPARE(platform::parseShortDate(opening.left(blank)), QDate::currentDate());
        QVERIFY(QTime::fromString(opening.mid(blank + 1), platform::longTimeFormat()).isValid());
    }

    // "%1" stands for the environment's root folder and is filled in by the test, in the command
    // and in the expected name alike.
    void transactionLogWithoutFile_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("no quoted name") << "-tl" << "";
        QTest::newRow("no closing quote") << "-tl 'x.log" << "";
        QTest::newRow("folder that does not exist") << "-tl '%1/missing/x.log'" << "%1/missing/x.log";
        QTest::newRow("a folder, not a file") << "-tl '%1'" << "%1";
    }
    // A log that cannot be opened still brings up the warning with the name as given, but the
    // global name ends up empty. The missing folder must not be created on the way.
    void transactionLogWithoutFile()
    {
        QFETCH(QString, cmd);
        QFETCH(QString, shownName);
        cmd.replace("%1", env.root());
        shownName.replace("%1", env.root());
        ScriptedPresenter p;
        parse(cmd);
        QCOMPARE(p.shown.size(), 1); // the warning is shown all the same
        QVERIFY(p.last().text.startsWith("Warning: You are recording all database transactions to the file: "
                                         + shownName + ".  This"));
        QVERIFY(gsTransLogFile.isEmpty()); // logging is off for the run
        QVERIFY(!QFile::exists(env.root() + "/missing"));
    }

    void shortDateFormat_data()
    {
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("refused");   // the format named in the box, or empty
        QTest::addColumn<QString>("format");    // in force afterwards
        QTest::newRow("usable") << "-sli 'dd.MM.yyyy'" << "" << "dd.MM.yyyy";
        QTest::newRow("no year") << "-sli 'dd/MM'" << "dd/MM" << "M/d/yyyy";
        QTest::newRow("empty") << "-sli ''" << "" << "M/d/yyyy";
        QTest::newRow("letters Qt cannot write") << "-sli 'gg yyyy-MM-dd'" << "gg yyyy-MM-dd" << "M/d/yyyy";
        QTest::newRow("no closing quote") << "-sli 'dd.MM.yyyy" << "" << "M/d/yyyy";
    }
    void shortDateFormat()
    {
        QFETCH(QString, cmd);
        QFETCH(QString, refused);
        ScriptedPresenter p;
        parse(cmd);
        QTEST(platform::shortDateFormat(), "format");
        // An empty "refused" column has two meanings: no box at all, or a box naming an empty
        // format. Only "-sli ''" is the second case; the unclosed value is ignored without a box.
        const bool emptyValue = cmd == "-sli ''";
        if (refused.isEmpty() && !emptyValue) {
            QCOMPARE(p.shown.size(), 0);
        } else {
            QCOMPARE(p.shown.size(), 1);
            QCOMPARE(p.last().kind, QString("ShowMessage"));
            QCOMPARE(p.last().text, "The Locale code " + refused
                                        + " is invalid.  No changes made to the Regional Settings.\r\r"
                                          "SetLocaleInfo_SSHORTDATE\r");
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the generated moc code has to be
// included below it.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"

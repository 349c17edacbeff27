// The About box: its texts, its project line, its link and the system
// information button.
#include "dialogs/frmAbout.h"

#include "core/modTavrin.h"
#include "platform/registry.h"
#include "platform/shellopen.h"
#include "shell/modMenus.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using platform::registry::Root;

namespace {
// The tests use two places for the system information program: PATH under this key holds a whole
// command line, while MSINFO under the location key below holds only a folder.
const QString kMsInfo = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const QString kLocation = "SOFTWARE\\Microsoft\\Shared Tools Location";

// Stores text as a string value under the machine root. A failed QVERIFY here returns only from
// this helper, so the calling test runs on with the failure already recorded.
void setText(const QString& key, const QString& name, const QString& text)
{
    QVERIFY(platform::registry::setValue(Root::LocalMachine, key, name, platform::registry::TypeSz,
                                         platform::registry::stringData(text)));
}
} // namespace

// Each test sets the globals, registry values or shell hook it needs before it builds the dialog
// or triggers the action. Outcomes are then read from the dialog's public widgets, the hook's list
// of opened addresses, or the messages a ScriptedPresenter has collected.
class TestAbout : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // globals set by an earlier one.
    void init()
    {
        testsupport::ResetProgramState();
        platform::registry::resetCache();
        // The trailing space is deliberate input: texts() expects it to survive in the window
        // title "ABOUT Tavrin ".
        gsAppTitle = "Tavrin ";
        gsAfmVersionKey = "12";
    }
    void cleanup()
    {
        // The hooks capture locals of the test by reference, so one left installed would write to
        // a dead list when the next address is opened.
        platform::setShellOpenHook({});
        // Both values must go, or sysInfoSaysWhyWhenNoneConfigured() would find a program
        // configured by another test.
        platform::registry::deleteValue(Root::LocalMachine, kMsInfo, "PATH");
        platform::registry::deleteValue(Root::LocalMachine, kLocation, "MSINFO");
    }

    void texts()
    {
        // Set before the dialog is built, because the labels are read straight after construction,
        // without showing it.
        gsDSN = "ODBC;Afm12_HQ";
        gsDbEngine = "SYB_A";
        frmAbout f;
        QCOMPARE(f.windowTitle(), QString("ABOUT Tavrin "));
        QCOMPARE(f.lblTitle[0]->text(), QString("Maintenance Management"));
        QCOMPARE(f.lblTitle[1]->text(), QString("Companion to ARCHIBUS/FM"));
        QVERIFY(f.lblTitle[0]->font().bold());
        QCOMPARE(f.lblTitle[1]->font().pointSizeF(), 13.5);
        QCOMPARE(f.lblVersion->text(), QString("Version 2.7.2 SREL1.2"));
        QCOMPARE(f.Label1->text(), QString("ARCHIBUS/FM Version:"));
        QCOMPARE(f.lblAFMver->text(), QString("12"));
        QCOMPARE(f.Label2->text(), QString("Tavrin Req. DB Version:"));
        QCOMPARE(f.lblFMWDBver->text(), QString("123"));
        QCOMPARE(f.Label3->text(), QString("Connected to Project:"));
        QCOMPARE(f.lblDB->text(), QString("ODBC;Afm12_HQ (SYB_A)"));
        QCOMPARE(f.cmdOK->text(), QString("OK"));
        QVERIFY(f.cmdOK->isDefault());
        QCOMPARE(f.cmdSysInfo->text(), QString("&System Info..."));
        // Five pieces mean four carriage returns in the source text. The label must show the same
        // five pieces separated by line feeds instead.
        QCOMPARE(f.sDisclaimer.split('\r').size(), 5);
        QCOMPARE(f.lblDisclaimer->text().split('\n'), f.sDisclaimer.split('\r'));
        QVERIFY(!(f.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(f.minimumSize(), f.maximumSize()); // fixed
        QVERIFY(f.width() >= 442 && f.height() >= 311);
    }

    // With both globals empty, the "DSN (engine)" pattern still leaves its space and brackets,
    // giving " ()".
    void projectLineBeforeAnyProject()
    {
        frmAbout f;
        QCOMPARE(f.lblDB->text(), QString(" ()"));
    }

    void okAndEscapeClose_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("OK") << false;
        QTest::newRow("Escape") << true;
    }
    void okAndEscapeClose()
    {
        QFETCH(bool, escape);
        frmAbout f;
        // exec() blocks, so the key press or click is queued first and delivered by the dialog's
        // own event loop. Without it exec() would never return.
        QTimer::singleShot(0, &f, [&] {
            if (escape)
                QTest::keyClick(&f, Qt::Key_Escape);
            else
                QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        });
        f.exec();
        QVERIFY(!f.isVisible());
    }

    void linkOpensTheSupportPage()
    {
        gsSupportWebPage = "https://support.example.com/tavrin";
        QStringList opened;
        // The hook stands in for the real shell: it records the address and returns a default
        // result, so no browser starts.
        platform::setShellOpenHook([&](const QString& a) { opened << a; return platform::ShellOpenResult{}; });
        frmAbout f;
        // isHidden() tells whether the link itself was hidden. isVisible() would be false here in
        // any case, since the dialog is never shown.
        QVERIFY(!f.URLLink1->isHidden());
        QCOMPARE(f.URLLink1->Text(), gsSupportWebPage);
        QCOMPARE(f.URLLink1->URL(), gsSupportWebPage);
        QCOMPARE(f.URLLink1->lblURL->toolTip(), QString("Browse the Tavrin web site."));
        QTest::mouseClick(f.URLLink1->lblURL, Qt::LeftButton);
        QCOMPARE(opened, QStringList{gsSupportWebPage});
    }

    void linkHiddenWithoutSupportPage()
    {
        frmAbout f;   // gsSupportWebPage is empty by default
        QVERIFY(f.URLLink1->isHidden());
        QCOMPARE(frmAbout::LinkDefaults().text, QString("Tavrin"));
        QCOMPARE(frmAbout::LinkDefaults().errorTitle, QString("Tavrin"));
    }

    void getKeyValue()
    {
        // Starts non-empty so that the check below proves a failed read clears the output instead
        // of leaving it alone.
        QString text = "stale";
        QVERIFY(!frmAbout::GetKeyValue(frmAbout::HKEY_LOCAL_MACHINE, kMsInfo, "PATH", text));
        QVERIFY(text.isEmpty());
        setText(kMsInfo, "PATH", QString("/usr/bin/true") + QChar(0) + "junk");
        QVERIFY(frmAbout::GetKeyValue(frmAbout::HKEY_LOCAL_MACHINE, kMsInfo, "PATH", text));
        QCOMPARE(text, QString("/usr/bin/true")); // ends at the first NUL
        // text still holds "/usr/bin/true" from the read before, so its emptiness afterwards shows
        // that an unknown root clears it too.
        QVERIFY(!frmAbout::GetKeyValue(0x12345, kMsInfo, "PATH", text)); // unknown root
        QVERIFY(text.isEmpty());
        // A value that exists but holds a number must be refused, not converted to "7".
        QVERIFY(platform::registry::setValue(Root::LocalMachine, kMsInfo, "Number",
                                             platform::registry::TypeDword, platform::registry::dwordData(7)));
        QVERIFY(!frmAbout::GetKeyValue(frmAbout::HKEY_LOCAL_MACHINE, kMsInfo, "Number", text));
        // cleanup() does not remove this name, so the test does it itself.
        platform::registry::deleteValue(Root::LocalMachine, kMsInfo, "Number");
    }

    void sysInfoSaysWhyWhenNoneConfigured()
    {
        // Without it, the button was disabled and the user never learnt why.
        frmAbout f;
        QVERIFY(f.cmdSysInfo->isEnabled());
        // Must exist before the click, as it collects the message that the click produces.
        testsupport::ScriptedPresenter presenter;
        QTest::mouseClick(f.cmdSysInfo, Qt::LeftButton);
        QCOMPARE(presenter.texts(), QStringList{"System Information Is Unavailable At This Time\r\r"});
        QCOMPARE(presenter.last().kind, QString("ShowInfo"));
    }

    // The first row carries an argument, so it passes only if PATH is taken as a command line and
    // not as one file name. The other rows each have a value that leads to no program, and must
    // end in a message.
    void sysInfoStarts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("starts");
        QTest::newRow("command line") << kMsInfo << "PATH" << "/usr/bin/true --ignored" << true;
        QTest::newRow("command that is missing") << kMsInfo << "PATH" << "/nonexistent/msinfo32" << false;
        QTest::newRow("empty command") << kMsInfo << "PATH" << "" << false;
        QTest::newRow("folder without the program") << kLocation << "MSINFO" << "/nonexistent" << false;
    }
    void sysInfoStarts()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, starts);
        setText(key, name, value);
        testsupport::ScriptedPresenter presenter;
        frmAbout f;
        QVERIFY(f.cmdSysInfo->isEnabled());
        QTest::mouseClick(f.cmdSysInfo, Qt::LeftButton);
        // Silence is the sign of success: a start shows nothing, and a failure shows at least one
        // message.
        QCOMPARE(presenter.shown.isEmpty(), starts);
    }

    void sysInfoFromToolsFolder()
    {
        const QString prog = env.writeFile("msinfo/MSINFO32.EXE", "#!/bin/sh\nexit 0\n");
        // On Unix a file needs execute permission to be started, and writing the script does not
        // by itself grant it.
        QFile::setPermissions(prog, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Only the folder is stored, so StartSysInfo() has to add the program's file name itself.
        // PATH is not set here, which leaves the folder as the only source.
        setText(kLocation, "MSINFO", QFileInfo(prog).absolutePath());
        testsupport::ScriptedPresenter presenter;
        frmAbout f;
        f.StartSysInfo();
        QVERIFY(presenter.shown.isEmpty());
    }

    void productWebSiteSaysWhyItCannotOpen_data()
    {
        // Without it, Product Web Site... did nothing and said nothing.
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("said");
        // opens is true in the two rows without a page, so their message cannot come from a failed
        // open; it has to come from the check of the page text.
        QTest::newRow("no page set up") << "" << true << "No product web site is set up on this machine.";
        QTest::newRow("blank page") << "   " << true << "No product web site is set up on this machine.";
        QTest::newRow("nothing can open it") << "https://support.example.com" << false
                                             << "Unable to open https://support.example.com";
        QTest::newRow("opened") << "https://support.example.com" << true << "";
    }
    void productWebSiteSaysWhyItCannotOpen()
    {
        QFETCH(QString, page);
        QFETCH(bool, opens);
        QFETCH(QString, said);
        gsSupportWebPage = page;
        QStringList opened;
        platform::setShellOpenHook([&](const QString& a) {
            opened << a;
            return opens ? platform::ShellOpenResult{} : platform::ShellOpenResult{false, 31, "No program"};
        });
        testsupport::ScriptedPresenter presenter;
        modMenus::mpGoWeb();
        // value(0) yields an empty string when nothing was shown, which matches the "opened" row.
        // Only the text before the first carriage return is compared, so further detail after it
        // may vary.
        QCOMPARE(presenter.texts().value(0).section('\r', 0, 0), said);
        // A page of three spaces trims to nothing and must never reach the hook. A failed open
        // still counts as one attempt, with no retry.
        QCOMPARE(opened.size(), page.trimmed().isEmpty() ? 0 : 1);
    }

    // Saves a picture of the filled-in dialog to the temporary folder for viewing. The test checks
    // that the save works, not what the picture looks like.
    void grab()
    {
        gsSupportWebPage = "https://www.halvern.example/tavrin/support";
        gsDSN = "ODBC;Afm12_HQ";
        gsDbEngine = "SQLITE";
        frmAbout f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.grab().save(QDir::temp().filePath("tavrin_about.png")));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_widget_about.moc"

// The schema tool's main window: its enabling rules, the advanced options,
// the stored logins, and a windowed run with its closing message.
#include "core/modRegfunctions.h"
#include "platform/registry.h"
#include "platform/secrets.h"
#include "platform/ui.h"
#include "schematool/frmSchemaUpdate.h"
#include "schematool/modSchemaUpdate.h"
#include "tests/support/FixtureDb.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace rst;

// Drives frmSchemaUpdate by clicks and text changes and compares its widgets with the global
// settings, the registry values and the closing message. Tests build their windows through
// window(), after init() has reset the module globals and the recorded boxes. The registry of env
// and the directory programDir are shared by the tests and not reset in init(), so a stored login
// outlives the test that wrote it. windowedRun goes furthest: it starts an update on a fixture
// database and reads the result from the exit code, the progress bar and the last box.
class TestWidgetSchemaUpdate : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;
    testsupport::ScriptedPresenter boxes;
    testsupport::EndProgramTrap trap;
    QTemporaryDir programDir;
    const QString rst = "Software\\Halvern\\Tavrin\\RST";

    // The caller owns the window and gfrmSchemaUpdate just borrows it, so the result has to be
    // kept for as long as code may reach the window through the global.
    std::unique_ptr<frmSchemaUpdate> window()
    {
        auto w = std::make_unique<frmSchemaUpdate>();
        gfrmSchemaUpdate = w.get();
        return w;
    }

private slots:
    // Set once before any window exists. windowedRun later puts the compatibility database into
    // this same directory.
    void initTestCase() { qputenv("TAVRIN_RST_DIR", programDir.path().toLocal8Bit()); }
    void init()
    {
        // The options are globals and would otherwise carry the clicks of one test into the next.
        modSchemaUpdate::ResetGlobals();
        boxes.clear();
    }

    void stepBoxesAndForeignKeys()
    {
        auto w = window();
        // The clicks below are toggles, so the two checks after this call fix the state from which
        // they are counted: steps y and foreign keys both on.
        w->ApplyOptions();
        QVERIFY(w->chkY->isChecked());
        QVERIFY(w->chkForeign->isChecked());
        w->chkY->click();
        QVERIFY(!gbUpdateTables);
        QVERIFY(!w->chkForeign->isChecked());
        QVERIFY(!gbRebuildForeignKeys);
        // Switching step y off took the foreign keys with it; switching it on again brings back
        // the step alone.
        w->chkY->click();
        QVERIFY(gbUpdateTables);
        QVERIFY(!w->chkForeign->isChecked());  // not checked again
        w->chkY->click();
        w->chkForeign->click();  // allowed while step y is off
        QVERIFY(gbRebuildForeignKeys);
        QVERIFY(!gbUpdateTables);
        w->chkX->click();
        QVERIFY(!gbUpdateTableOfTables);
        w->chkForce->click();
        QVERIFY(gbForceUpdate);
    }

    void targetRules()
    {
        auto w = window();
        // Set after the window is built, so ApplyOptions has to carry it in. Three blanks are not
        // an empty string, yet they must not count as a target.
        gsCmdLineProject = "   ";
        w->ApplyOptions();
        QVERIFY(!w->cmdUpdate->isEnabled());  // blanks only
        w->txtProjectTitle->setText("/srv/hq.apj");
        QVERIFY(w->cmdUpdate->isEnabled());
        // Choosing all projects replaces the single target: the title is cleared and its chooser
        // disabled, but Update stays available. Clearing the box does not bring the old title
        // back, so Update goes off until a project is chosen again.
        w->chkUpdateAll->click();
        QVERIFY(gbUpdateAllProjects);
        QVERIFY(w->txtProjectTitle->text().isEmpty());
        QVERIFY(!w->cmdProjectTitle->isEnabled());
        QVERIFY(w->cmdUpdate->isEnabled());  // an all-projects run can be started
        w->chkUpdateAll->click();
        QVERIFY(w->cmdProjectTitle->isEnabled());
        QVERIFY(w->txtProjectTitle->text().isEmpty());
        QVERIFY(!w->cmdUpdate->isEnabled());
        QVERIFY(!w->txtProjectTitle->isEnabled());  // filled only by the chooser
        QVERIFY(!w->chkSchema->isVisible());
        QVERIFY(!w->txtSchemaPath->isEnabled());
        // These globals have no click behind them here, so UpdateControls must be called for the
        // window to show them.
        gbUpdateSchemaDB = true;
        gsSchemaPath = "/srv/schema.db";
        w->UpdateControls();
        QVERIFY(w->txtSchemaPath->isEnabled());
        QCOMPARE(w->txtSchemaPath->text(), QString("/srv/schema.db"));
        w->DisableAllControls();
        // The list type is spelled out because the pointers are of different widget classes, from
        // which no common type would be deduced.
        for (QWidget* c : std::initializer_list<QWidget*>{w->cmdUpdate, w->cmdCancel, w->cmdAdvanced, w->chkX,
                                                          w->txtArchibusDBPassword, w->cmdSchemaPath})
            QVERIFY(!c->isEnabled());
        w->EnableAllControls();
        QVERIFY(w->cmdCancel->isEnabled());
        QVERIFY(w->txtSchemaPath->isEnabled());
    }

    void advancedOptions()
    {
        auto w = window();
        // A child widget reports isVisible() as false until its window is shown, so the frame
        // checks need this.
        w->show();
        QCOMPARE(w->cmdAdvanced->text(), QString("Advanced >>"));
        QVERIFY(!w->frameAdvanced->isVisible());
        const int collapsed = w->height();
        // 2925 / 15 gives 195 for the collapsed window; the expanded one must reach at least 6975
        // / 15 = 465.
        QCOMPARE(collapsed, 2925 / 15);
        w->cmdAdvanced->click();
        QCOMPARE(w->cmdAdvanced->text(), QString("<< Less"));
        QVERIFY(w->frameAdvanced->isVisible());
        QVERIFY(w->height() >= 6975 / 15);
        w->cmdAdvanced->click();
        QCOMPARE(w->height(), collapsed);
        // Holds exactly when the width is 377 (5655 / 15) or more.
        QCOMPARE(w->width(), std::max(5655 / 15, w->width()));
    }

    void storedLogins()
    {
        ::gsRegKey = "Software\\Halvern\\Tavrin";
        ::modRegfunctions::SetRegValue("Software\\Halvern\\Tavrin\\Database", "UserName", "afmuser");
        {
            auto w = window();  // nothing stored: the login setting's user, no password
            QCOMPARE(w->txtArchibusDBUserID->text(), QString("afmuser"));
            QCOMPARE(w->txtOrlithDBUserID->text(), QString("afmuser"));
            QCOMPARE(w->txtArchibusDBPassword->echoMode(), QLineEdit::Password);
            QVERIFY(w->txtArchibusDBPassword->text().isEmpty());
        }
        // A plain password of an earlier version is read, and stored protected at the next Update.
        ::modRegfunctions::SetRegValue(rst, "ARCHIBUSDBPWD", "legacy-secret", 1);
        ::modRegfunctions::SetRegValue(rst, "ARCHIBUSDBUID", "abuser", 1);
        {
            auto w = window();
            QCOMPARE(w->txtArchibusDBPassword->text(), QString("legacy-secret"));
            QCOMPARE(w->txtArchibusDBUserID->text(), QString("abuser"));
            w->txtOrlithDBPassword->setText("web-secret");
            // Writes both logins back, including the password that was just read in clear, which
            // replaces the plain value under the same name.
            w->StoreLogins();
        }
        const QVariant stored = ::modRegfunctions::GetRegValue(rst, "ARCHIBUSDBPWD", QVariant());
        // The type tells the two forms apart: the old value was written as text, a protected one
        // comes back as bytes.
        QCOMPARE(stored.metaType().id(), int(QMetaType::QByteArray));
        // A failed unprotect gives an empty string here, so it shows up as an ordinary mismatch.
        QCOMPARE(platform::secrets::unprotect(stored.toByteArray()).value_or(""), QString("legacy-secret"));
        // No password in clear anywhere in the hive files.
        for (const QString& f : QDir(env.registryDir()).entryList(QDir::Files)) {
            QFile hive(env.registryDir() + "/" + f);
            QVERIFY(hive.open(QIODevice::ReadOnly));
            const QByteArray bytes = hive.readAll();
            QVERIFY(!bytes.contains("legacy-secret"));
            QVERIFY(!bytes.contains("web-secret"));
        }
        {
            auto w = window();
            QCOMPARE(w->txtArchibusDBPassword->text(), QString("legacy-secret"));
            QCOMPARE(w->txtOrlithDBPassword->text(), QString("web-secret"));
        }
        // A value that cannot be unprotected counts as absent.
        QFile::remove(platform::secrets::keyFilePath());
        {
            // With the key file gone the stored bytes can no longer be turned back, and the window
            // opens with empty passwords.
            auto w = window();
            QVERIFY(w->txtArchibusDBPassword->text().isEmpty());
            QVERIFY(w->txtOrlithDBPassword->text().isEmpty());
        }
    }

    void windowedRun_data()
    {
        QTest::addColumn<bool>("good");
        QTest::newRow("every target updated") << true;
        QTest::newRow("a target not reached") << false;
    }
    void windowedRun()
    {
        QFETCH(bool, good);
        QFile compat(programDir.filePath("TVNArchibusCompatibility.db"));
        // Without a built copy an empty file takes its place. Either one stays in programDir, so
        // the second data row finds it already there.
        if (!compat.exists() && !QFile::copy(QString(TAVRIN_BINARY_DIR) + "/bin/TVNArchibusCompatibility.db", compat.fileName())) {
            QVERIFY(compat.open(QIODevice::WriteOnly));
            compat.close();
        }
        testsupport::FixtureDb db(testsupport::DbEngine::SQLite);
        QVERIFY2(db.isValid(), qPrintable(db.errorText()));
        const QFileInfo f(db.databaseFile());
        // The project file names the fixture database in two parts, directory and file name.
        const QString apj = env.writeFile("p/hq.apj", ("[HQ]\r\nDatabase Engine Type=SQLite\r\nDatabase Engine=Single-User\r\n"
                                                       "Database Directory=" + f.path() + "\r\nDatabase Name=" + f.fileName())
                                                          .toUtf8());
        gsAfmVersion = "12";
        auto w = window();
        w->show();
        // missing.apj is never written, which makes the target unreachable.
        w->txtProjectTitle->setText(good ? apj : env.root() + "/missing.apj");
        QList<int> progress;
        connect(w->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) { progress << v; });
        // Stays -1 if the click returns without ending the program, and then matches neither
        // expected code.
        int status = -1;
        try {
            w->cmdUpdate->click();
        } catch (const platform::ProgramEnded& e) {
            status = e.code;
        }
        QCOMPARE(status, good ? 0 : 1);
        if (good) {
            // valueChanged fires on a change of value, so a step that sets the same value again
            // adds nothing to this list.
            QCOMPARE(progress, (QList<int>{10, 25, 825, 975, 990, 1000}));
            QCOMPARE(boxes.texts().last(), QString("Update completed successfully."));
            QCOMPARE(w->lblStatus2->text(), QString("ARCHIBUS Database"));
        } else {
            // Guards the fault: the success message came after every run.
            QVERIFY(!boxes.texts().contains("Update completed successfully."));
            QVERIFY(boxes.texts().last().startsWith("The update finished with errors."));
        }
        // The trailing blank belongs to the title.
        QCOMPARE(boxes.last().title, QString("Tavrin Remote Schema Tool "));
        QVERIFY(w->frameSelect->isVisible());
    }
};

QTEST_MAIN(TestWidgetSchemaUpdate)
#include "tst_widget_schemaupdate.moc"

// The Options dialog on a project database (SQLite, and PostgreSQL when the
// test server runs): every control through a save and a reopen, ids stored in
// another letter case, the bar-code markers, the restart notice, a save that
// fails midway, the not-connected mode, and the stock refill of TVN_PT.
#include "core/clsDB.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "mail/frmEmail.h"
#include "shell/frmOptions.h"
#include "shell/frmOptionsSMTP.h"
#include "shell/modProjectFile.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <functional>
#include <memory>

using namespace testsupport;

namespace {

// One control of the table: how the test sets it, where the save puts it
// ("ID" a TVN_OPTIONS row under that id, "\Options\NAME" a per-user value),
// the text stored, and how the reopened dialog must show it.
struct ControlCase {
    // Label for the failure messages; no code looks a case up by it.
    const char* name;
    // Runs on a dialog just built from the loaded globals. The SMTP server and port cases ignore
    // the dialog and set the global directly, so the save has to pick the value up from there.
    std::function<void(frmOptions&)> set;
    QString place;
    QString stored;
    // Runs on a second dialog, built after the globals were reset and loaded again, so a pass
    // means the value came back from storage. Several cases also check that a dependent control
    // was enabled or disabled to match.
    std::function<bool(const frmOptions&)> shown;
};

// The apostrophe would end an SQL literal if it were not escaped, the semicolon would separate
// statements, and the accented letters have to survive the encoding in both directions.
const QString kText = QStringLiteral("O'Brien; Zoë\u00e9@example.org");

// The lambdas capture nothing, so a case holds no state and can run against whichever dialog it is
// given. The list is built anew on each call.
QList<ControlCase> controlCases()
{
    return {
        {"reserve F", [](frmOptions& d) { d.optReserve[1]->setChecked(true); }, "PARTS_RES", "F",
         [](const frmOptions& d) { return d.optReserve[1]->isChecked(); }},
        {"forced login", [](frmOptions& d) { d.chkLogin->setChecked(true); }, "FORCE_LOGN", "1",
         [](const frmOptions& d) { return d.chkLogin->isChecked(); }},
        {"bar-code font", [](frmOptions& d) { d.txtFont_BarCode->setText("Free 3 of 9"); }, "FONT_BCODE", "Free 3 of 9",
         [](const frmOptions& d) { return d.txtFont_BarCode->text() == "FREE 3 OF 9"; }},   // the load upper-cases it
        {"Stelmar requests off", [](frmOptions& d) { d.chkShowWR->setChecked(false); }, "STELMAR_WR", "0",
         [](const frmOptions& d) { return !d.chkShowWR->isChecked(); }},
        {"multi-location", [](frmOptions& d) { d.chkMultPart->setChecked(true); }, "PARTS_MODE", "M",
         [](const frmOptions& d) { return d.chkMultPart->isChecked() && d.cmdPopulate->isEnabled(); }},
        {"e-mail Ludrane", [](frmOptions& d) { d.chkEmailManager->setChecked(true); }, "EMAIL_MAN", "1",
         [](const frmOptions& d) { return d.chkEmailManager->isChecked(); }},
        {"e-mail Fenrow", [](frmOptions& d) { d.chkEmailFenrow->setChecked(true); }, "EMAIL_FNR", "1",
         [](const frmOptions& d) { return d.chkEmailFenrow->isChecked(); }},
        {"e-mail web", [](frmOptions& d) { d.chkEmailFenrowWeb->setChecked(true); }, "EMAIL_WFNRW", "1",
         [](const frmOptions& d) { return d.chkEmailFenrowWeb->isChecked(); }},
        {"e-mail edit", [](frmOptions& d) { d.chkEditEmail->setChecked(true); }, "EMAIL_EDIT", "1",
         [](const frmOptions& d) { return d.chkEditEmail->isChecked(); }},
        {"CC with apostrophe and accents", [](frmOptions& d) { d.txtCC->setText(kText); }, "EMAIL_CC", kText,
         [](const frmOptions& d) { return d.txtCC->text() == kText; }},
        {"BCC empty", [](frmOptions& d) { d.txtBCC->clear(); }, "EMAIL_BCC", "Disabled",
         [](const frmOptions& d) { return d.txtBCC->text().isEmpty(); }},
        {"custom report", [](frmOptions& d) { d.optCustom->setChecked(true); }, "\\Options\\RPTS_CUSTW", "C",
         [](const frmOptions& d) { return d.optCustom->isChecked() && !d.chkPWONotes->isEnabled(); }},
        {"custom report path",
         [](frmOptions& d) {
             d.optCustom->setChecked(true);
             d.txtCRPath->setText("/srv/reports/wo.rpt");
         },
         "\\Options\\RPTS_CRPTH", "/srv/reports/wo.rpt",
         [](const frmOptions& d) { return d.txtCRPath->text() == "/srv/reports/wo.rpt"; }},
        {"notice on", [](frmOptions& d) { d.chkWRNotify->setChecked(true); }, "\\Options\\NOTIF_ENBL", "1",
         [](const frmOptions& d) { return d.chkWRNotify->isChecked() && d.fptInitial->isEnabled(); }},
        {"notice check clamped", [](frmOptions& d) { d.fptInitial->SetText("900"); }, "\\Options\\NOTIF_CHECK", "500",
         [](const frmOptions& d) { return d.fptInitial->Text() == "500"; }},
        {"notice reminder", [](frmOptions& d) { d.fptReminder->SetText("15"); }, "\\Options\\NOTIF_REM", "15",
         [](const frmOptions& d) { return d.fptReminder->Text() == "15"; }},
        {"web decision W", [](frmOptions& d) { d.optDisc[1]->setChecked(true); }, "WFNRW_Dec", "W",
         [](const frmOptions& d) { return d.optDisc[1]->isChecked(); }},
        {"threshold", [](frmOptions& d) { d.fptThreshMin->SetText("75"); }, "THRESH_min", "75",
         [](const frmOptions& d) { return d.fptThreshMin->Text() == "75"; }},
        {"print notes off", [](frmOptions& d) { d.chkPWONotes->setChecked(false); }, "PWO_Notes", "0",
         [](const frmOptions& d) { return !d.chkPWONotes->isChecked(); }},
        {"print cf notes", [](frmOptions& d) { d.chkPWOcfNotes->setChecked(true); }, "PWO_cfNotes", "1",
         [](const frmOptions& d) { return d.chkPWOcfNotes->isChecked(); }},
        {"bypass", [](frmOptions& d) { d.chkLDRNbpnd->setChecked(true); }, "LDRN_bpnd", "1",
         [](const frmOptions& d) { return d.chkLDRNbpnd->isChecked() && d.chkLDRNbpnd_Issue->isEnabled(); }},
        {"bypass issue",
         [](frmOptions& d) {
             // The issue box is set after the box it depends on; the case above expects it to be
             // enabled once the bypass is checked.
             d.chkLDRNbpnd->setChecked(true);
             d.chkLDRNbpnd_Issue->setChecked(true);
         },
         "LDRN_bpnd_i", "1", [](const frmOptions& d) { return d.chkLDRNbpnd_Issue->isChecked(); }},
        {"e-mail SMTP", [](frmOptions& d) { d.optEmailMode[1]->setChecked(true); }, "EMAIL_TYPE", "S",
         [](const frmOptions& d) { return d.optEmailMode[1]->isChecked() && d.cmdSMTP->isEnabled(); }},
        {"SMTP server", [](frmOptions&) { gsOptSmtpServer = "mail.example.org"; }, "EMAIL_SMTP_SRV", "mail.example.org",
         [](const frmOptions&) { return gsOptSmtpServer == "mail.example.org"; }},
        {"SMTP port", [](frmOptions&) { giOptSmtpPort = 587; }, "EMAIL_SMTP_PORT", "587",
         [](const frmOptions&) { return giOptSmtpPort == 587; }},
        {"Fenrow mode N", [](frmOptions& d) { d.opFNRWcfMode[0]->setChecked(true); }, "FNRW_CF", "N",
         [](const frmOptions& d) { return d.opFNRWcfMode[0]->isChecked(); }},
        {"on-call craftsperson", [](frmOptions& d) { d.fptCF->SetText("CF-ONE"); }, "ROUTER_ONCALLCF", "CF-ONE",
         [](const frmOptions& d) { return d.fptCF->Text() == "CF-ONE" && d.fptEmail->Text() == "one@example.org"; }},
    };
}

// Reads a value back from where the save put it, without going through the option globals, so a
// fault in the load cannot hide a fault in the save.
QString stored(const QString& place)
{
    if (place.startsWith('\\')) {
        const int slash = place.lastIndexOf('\\');
        return modRegfunctions::GetRegValue(gsRegKey + place.left(slash), place.mid(slash + 1), QStringLiteral("<none>"))
            .toString();
    }
    // The id is matched in its exact letter case. Two rows under one id would come back as "75#75"
    // and fail the comparison, and no row gives an empty string. The place goes into the SQL
    // unescaped, so it must not contain an apostrophe.
    return dbsupport::current()->query("select option_value from tvn_options where option_id = '" + place + "'").join("#");
}

// A trigger that makes every write of TVN_OPTIONS (or TVN_PT) with the key
// fail, on the current engine.
void failWrites(const QString& table, const QString& column, const QString& key)
{
    // PostgreSQL triggers have to call a function, while SQLite takes the failing statement in the
    // trigger body itself.
    if (gsDbEngine == QLatin1String("PGSQL")) {
        dbsupport::exec("create or replace function tst_fail() returns trigger language plpgsql as "
                        "$$ begin raise exception 'injected failure'; end $$");
        // Both operations are covered because a save may update an existing row or insert a new
        // one. The operation is part of the trigger name, giving tst_fail_insert and
        // tst_fail_update.
        for (const char* op : {"insert", "update"})
            dbsupport::exec(QString("create trigger tst_fail_%1 before %1 on %2 for each row when (new.%3 = '%4') "
                                    "execute function tst_fail()")
                                .arg(op, table, column, key));
    } else {
        // In SQLite, raise(abort) undoes the failing statement but leaves the transaction open.
        // Rows written earlier in it disappear only if the code under test rolls back.
        for (const char* op : {"insert", "update"})
            dbsupport::exec(QString("create trigger tst_fail_%1 before %1 on %2 when new.%3 = '%4' "
                                    "begin select raise(abort, 'injected failure'); end")
                                .arg(op, table, column, key));
    }
}

// PostgreSQL trigger names belong to a table and need the "on" clause; SQLite names are unique in
// the schema and take none. The PostgreSQL function stays behind, which is harmless to the next
// failWrites since that replaces it.
void dropFailWrites(const QString& table)
{
    for (const char* op : {"insert", "update"})
        dbsupport::exec(gsDbEngine == QLatin1String("PGSQL")
                            ? QString("drop trigger if exists tst_fail_%1 on %2").arg(op, table)
                            : QString("drop trigger if exists tst_fail_%1").arg(op));
}

// A snapshot of the stock rows, one string per row with the columns joined by "|". The fixed order
// makes two snapshots comparable, and callers rely on the part and the location being the first
// two columns.
QStringList tvnPt()
{
    return dbsupport::current()->query("select part_id, loc_id, qty_on_hand, qty_on_reserve, stock_no, com_id from tvn_pt "
                                       "order by part_id");
}

// Stock tables for a refill: the location WH-1, one old TVN_PT row with a
// reservation at VAN-2, and the parts named (quantity 1).
void seedStock(const QStringList& parts)
{
    dbsupport::exec("delete from tvn_pt");
    dbsupport::exec("delete from pt");
    // Removed before the insert so that seeding twice does not duplicate WH-1. VAN-2 is not put
    // back, so the old stock row names a location without a row of its own.
    dbsupport::exec("delete from tvn_locations where loc_id in ('WH-1', 'VAN-2')");
    dbsupport::exec("insert into tvn_locations (loc_id, description) values ('WH-1', 'Warehouse')");
    // Quantity 3 with 2 reserved at another location: a refill at WH-1 would visibly replace this
    // row, so its presence shows that nothing was changed.
    dbsupport::exec("insert into tvn_pt (part_id, loc_id, qty_on_hand, qty_on_reserve) values ('OLD', 'VAN-2', 3, 2)");
    // The names go into the SQL unescaped and must not contain apostrophes; refill() inserts its
    // awkward texts itself.
    for (const QString& p : parts)
        dbsupport::exec(QString("insert into pt (part_id, qty_on_hand) values ('%1', 1)").arg(p));
}

} // namespace

// Qt Test calls the private slots: a slot ending in _data fills a table, and the slot of the same
// name then runs once per row. The members live for the whole run, so state left by one test
// reaches the next unless open() resets it.
class TestDbOptions : public QObject {
    Q_OBJECT
    TestEnvironment env;
    dbsupport::StatusRecorder status;
    // Records the messages shown and hands out answers queued beforehand. In the tests below, 6
    // stands for Yes and 7 for No.
    ScriptedPresenter boxes;
    EndProgramTrap trap;

    // A fresh option set: the rows of the fixture, the globals loaded from them.
    bool open(const QString& engine)
    {
        // Returns before any global or row is touched when the engine cannot be used; the tests
        // then simply return.
        if (!dbsupport::useEngine(engine))
            return false;
        gbConnected = true;
        gbDemoMode = false;
        // Clears the shared options only. Per-user values under gsRegKey are not removed here and
        // can outlast a case.
        dbsupport::exec("delete from tvn_options");
        // Deleted first because open() runs many times on the same database. The on-call case
        // needs this row to show the e-mail address that belongs to CF-ONE.
        dbsupport::exec("delete from cf where cf_id = 'CF-ONE'");
        dbsupport::exec("insert into cf (cf_id, name, tvn_email, tvn_pager) "
                        "values ('CF-ONE', 'One', 'one@example.org', 'page-one@example.org')");
        // The reset comes before the load so that an option without a stored row does not keep the
        // value a previous case left in its global.
        modTavrin::ResetOptionGlobals();
        modTavrin::LoadOptions();
        // Emptied last, so that messages raised during the set-up do not count as messages of the
        // test.
        boxes.clear();
        return true;
    }

    // Looks through the messages recorded since the last clear, not just the latest one; with none
    // recorded the answer is false.
    bool anyBox(const std::function<bool(const QString&)>& match) const
    {
        const QStringList texts = boxes.texts();
        return std::any_of(texts.cbegin(), texts.cend(), match);
    }

    // Takes the place of a program restart: the database and the recorded messages stay, and only
    // the option globals are rebuilt.
    void reload()
    {
        modTavrin::ResetOptionGlobals();
        modTavrin::LoadOptions();
    }

private slots:
    void cleanupTestCase() { dbsupport::closeAll(); }

    // Supplies the "engine" column that the test reads with QFETCH; the other tests that run per
    // engine share it.
    void roundTrip_data() { dbsupport::engineColumn(); }
    // Every control of the table through Close and a reopen, on its own, so
    // that one control never shows another's value.
    void roundTrip()
    {
        QFETCH(QString, engine);
        // A failed check returns from the function, so the cases after it do not run for that
        // engine.
        for (const ControlCase& c : controlCases()) {
            if (!open(engine))
                return;
            {
                // The inner scope destroys the first dialog before the check, so the reopened one
                // shares nothing with it.
                frmOptions dlg;
                c.set(dlg);
                dlg.cmdOK_Click();
                QCOMPARE(dlg.result(), int(QDialog::Accepted));
            }
            // Storage is checked before the reopen, which tells a value saved wrongly from a value
            // loaded or shown wrongly.
            QVERIFY2(stored(c.place) == c.stored, qPrintable(QString("%1: %2 holds '%3'").arg(c.name, c.place, stored(c.place))));
            reload();
            frmOptions again;
            QVERIFY2(c.shown(again), c.name);
        }
    }

    void secondClient_data() { dbsupport::engineColumn(); }
    // A second client of the same project reads the shared options the first saved.
    void secondClient()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        {
            frmOptions dlg;
            dlg.fptThreshMin->SetText("321");
            dlg.txtCC->setText("a@example.org;b@example.org");
            QVERIFY(dlg.SaveOptions());
        }
        ReleaseDB();   // the next use opens a new connection, as another client would
        reload();
        // Compares the globals, not the rows, so the load over the new connection is tested along
        // with the save.
        QCOMPARE(gsOptSearchThreshold, QString("321"));
        QCOMPARE(gsOptEmailCC, QString("a@example.org;b@example.org"));
    }

    void idLetterCase_data() { dbsupport::engineColumn(); }
    // Without the case-blind match a stored "THRESH_MIN" got a second row
    // "THRESH_min" and the reload took whichever came last.
    void idLetterCase()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        // Two rows whose ids differ only in letter case, with different values, so that a save
        // reaching just one of them would leave 200 or 300 behind.
        dbsupport::exec("insert into tvn_options (option_id, option_value) values ('THRESH_MIN', '200')");
        dbsupport::exec("insert into tvn_options (option_id, option_value) values ('Thresh_Min', '300')");
        dbsupport::exec("insert into tvn_options (option_id, option_value) values ('pwo_notes', '1')");
        reload();
        {
            frmOptions dlg;
            dlg.fptThreshMin->SetText("75");
            dlg.chkPWONotes->setChecked(false);
            QVERIFY(dlg.SaveOptions());
        }
        // Both rows hold 75 and no third row "THRESH_min" was added, so the load gives 75
        // whichever row it reads last.
        QCOMPARE(dbsupport::current()->query("select option_id, option_value from tvn_options "
                                             "where upper(option_id) = 'THRESH_MIN' order by option_id"),
                 QStringList({"THRESH_MIN|75", "Thresh_Min|75"}));
        // The row keeps the spelling it was stored with, although the save uses the id
        // "PWO_Notes".
        QCOMPARE(dbsupport::current()->query("select option_id, option_value from tvn_options "
                                             "where upper(option_id) = 'PWO_NOTES'"),
                 QStringList({"pwo_notes|0"}));
        reload();
        QCOMPARE(gsOptSearchThreshold, QString("75"));
    }

    void barcodeMarkers_data() { dbsupport::engineColumn(); }
    void barcodeMarkers()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        {
            frmOptions dlg;   // nothing stored: the default marker, its box cleared
            QCOMPARE(dlg.txtFont_BarCode->text(), frmOptions::kUseDefaultBarcode);
            QVERIFY(!dlg.chkUseDefBCode->isChecked());
            QVERIFY(dlg.SaveOptions());
        }
        // The row keeps the marker text, while the global holds the font it stands for. That way
        // the reopened dialog can still tell the default from a font the user chose.
        QCOMPARE(stored("FONT_BCODE"), frmOptions::kUseDefaultBarcode);
        QCOMPARE(gsBarcodeFont, QString("BAR CODE 39 F"));

        // An update, so it depends on the row the save above created.
        dbsupport::exec("update tvn_options set option_value = '**TURN OFF BARCODES**' where option_id = 'FONT_BCODE'");
        reload();
        frmOptions dlg;
        QVERIFY(dlg.chkTurnOffBCode->isChecked());
        QVERIFY(!dlg.txtFont_BarCode->isEnabled() && !dlg.chkUseDefBCode->isEnabled() && !dlg.cmdFont_BarCode->isEnabled());
        // Clearing the box falls back to the default marker and enables the font controls again.
        // Here the default box ends up checked, unlike in the first dialog, which showed the same
        // text with the box cleared.
        dlg.chkTurnOffBCode->setChecked(false);
        QVERIFY(dlg.chkUseDefBCode->isChecked());
        QCOMPARE(dlg.txtFont_BarCode->text(), frmOptions::kUseDefaultBarcode);
        QVERIFY(dlg.txtFont_BarCode->isEnabled() && dlg.cmdFont_BarCode->isEnabled());
    }

    void restartNotice_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("notice");
        // The names are plain keys that restartNotice() maps to controls; "smtpServer" and
        // "nothing" are not controls at all.
        for (const char* c : {"chkEmailManager", "chkEmailFenrow", "chkEditEmail", "chkLogin", "txtCC", "txtBCC"})
            QTest::newRow(c) << QString(c) << true;
        for (const char* c : {"optEmailMode", "smtpServer", "chkShowWR", "fptThreshMin", "chkMultPart", "nothing"})
            QTest::newRow(c) << QString(c) << false;
    }
    // Close asks for a restart only after the flagged controls changed.
    void restartNotice()
    {
        QFETCH(QString, control);
        QFETCH(bool, notice);
        if (!open("SQLITE"))
            return;
        frmOptions dlg;
        // Filling the controls while the dialog is built must not count as a change, or the notice
        // would appear every time.
        QVERIFY(!dlg.ChangeFlag());
        if (control == "txtCC" || control == "txtBCC")
            dlg.findChild<QLineEdit*>(control)->setText("x@example.org");
        else if (control == "optEmailMode")
            dlg.optEmailMode[1]->click();
        else if (control == "smtpServer")
            gsOptSmtpServer = "smtp.example.org";
        else if (control == "fptThreshMin")
            dlg.fptThreshMin->SetText("9");
        else if (control != "nothing") {
            // The last branch takes whatever name is left, so a new row in the table needs its own
            // branch here or it would click chkMultPart instead.
            QCheckBox* box = control == "chkEmailManager" ? dlg.chkEmailManager
                             : control == "chkEmailFenrow" ? dlg.chkEmailFenrow
                             : control == "chkEditEmail"   ? dlg.chkEditEmail
                             : control == "chkLogin"       ? dlg.chkLogin
                             : control == "chkShowWR"      ? dlg.chkShowWR
                                                           : dlg.chkMultPart;
            // A click toggles the box, so it is a change whatever state the box was loaded in.
            box->click();
        }
        dlg.cmdOK_Click();
        const bool any = anyBox([](const QString& t) { return t.contains("You must exit and restart"); });
        QCOMPARE(any, notice);
    }

    // "Set Status Codes..." hides the dialog behind the status editor, which
    // shows it again, no longer modal, with the unsaved edits; Close then
    // asks for the restart.
    void statusCodes()
    {
        if (!open("SQLITE"))
            return;
        frmOptions dlg;
        // The dialog must really be on screen, because the test follows it being hidden and shown
        // again.
        dlg.show();
        dlg.fptThreshMin->SetText("33");
        dlg.cmdEmailAdvanced->click();
        QVERIFY(!dlg.isVisible());
        frmEmail* editor = nullptr;
        // The editor is created inside the dialog's code, so the test finds it among the top-level
        // windows. The visibility check passes over instances that are hidden.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<frmEmail*>(w); e && e->isVisible())
                editor = e;
        QVERIFY(editor);
        editor->cmdCancel->click();
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.isModal());
        QCOMPARE(dlg.fptThreshMin->Text(), QString("33"));
        dlg.cmdOK_Click();
        // The threshold alone raises no notice, as the "fptThreshMin" row of restartNotice shows,
        // so the notice here comes from the visit to the status editor.
        QVERIFY(anyBox([](const QString& t) { return t.contains("You must exit and restart"); }));
        QCOMPARE(stored("THRESH_min"), QString("33"));
    }

    void failedSave_data() { dbsupport::engineColumn(); }
    // Without the one transaction a failing row left the rows before it
    // saved and those after it unsaved, and the dialog closed as if saved.
    void failedSave()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        // A stored 200 makes the old value distinct both from the 42 entered below and from an
        // absent row.
        dbsupport::exec("insert into tvn_options (option_id, option_value) values ('THRESH_min', '200')");
        reload();
        const QStringList before = dbsupport::current()->query("select * from tvn_options order by option_id");
        failWrites("tvn_options", "option_id", "EMAIL_TYPE");
        frmOptions dlg;
        dlg.fptThreshMin->SetText("42");
        dlg.chkLogin->setChecked(true);
        dlg.cmdOK_Click();
        // Dropped before the first check, since a failing check returns at once and would leave
        // the triggers in place for the tests that follow.
        dropFailWrites("tvn_options");
        QCOMPARE(dbsupport::current()->query("select * from tvn_options order by option_id"), before);
        QVERIFY(dlg.result() != QDialog::Accepted);
        QCOMPARE(dlg.fptThreshMin->Text(), QString("42"));   // the user's values stay
        QCOMPARE(gsOptSearchThreshold, QString("200"));      // the globals as stored
        // The message must carry the database's own error text as well as the dialog's sentence.
        QVERIFY(anyBox([](const QString& t) { return t.contains("The options could not be saved.") && t.contains("injected"); }));
        QVERIFY(dlg.SaveOptions());   // the next attempt goes through
        QCOMPARE(stored("THRESH_min"), QString("42"));
    }

    // With no project open only the engine tab can be used, and saving writes
    // the six \Engines values and nothing else.
    void notConnected()
    {
        gbConnected = false;
        gbDemoMode = false;
        gsAfmVersion = "11";
        gsAfmPath = "C:\\Afm\\";
        // Kept so that it can be put back at the end; the other tests read the per-user values
        // under this key.
        const QString userKey = gsRegKey;
        gsRegKey = "Software\\Halvern\\TavrinNotConnected";   // no \Engines values yet
        modTavrin::ResetOptionGlobals();
        frmOptions dlg;
        QCOMPARE(dlg.SSActiveTabs1->count(), 12);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(dlg.SSActiveTabs1->isTabEnabled(i), i == 0);
        QCOMPARE(dlg.SSActiveTabs1->tabText(11), QString("Fenrow"));
        QCOMPARE(dlg.txtEngine[1]->text(),
                 QString("c:\\Program Files\\Sybase\\Adaptive Server Anywhere 6.0\\win32\\dbeng6.exe -c 10M  -gp 4096"));
        dlg.txtEngine[0]->setText("rteng7.exe -c 20M");
        // setChecked works on a disabled tab too, so this edit reaches the dialog. The empty
        // gsOptForceLogin checked below shows that the save ignored it.
        dlg.chkLogin->setChecked(true);
        QVERIFY(dlg.SaveOptions());
        QCOMPARE(modRegfunctions::GetRegValue(gsRegKey + "\\Engines", "ASA_RT", "").toString(), QString("rteng7.exe -c 20M"));
        QCOMPARE(gsEngineCmd.value("ASA_RT"), QString("rteng7.exe -c 20M"));
        for (const char* n : {"RPTS_CUSTW", "NOTIF_ENBL", "NOTIF_REM", "NOTIF_CHECK"})
            QCOMPARE(modRegfunctions::GetRegValue(gsRegKey + "\\Options", n, "<none>").toString(), QString("<none>"));
        QCOMPARE(gsOptForceLogin, QString());

        // In demo mode the engine fields are disabled as well, even though their tab is the one
        // left enabled without a project.
        gbDemoMode = true;
        frmOptions demo;
        QVERIFY(!demo.txtEngine[0]->isEnabled());
        gbDemoMode = false;
        gsRegKey = userKey;
    }

    void spinLimits_data()
    {
        // One text goes through both limits: "32368" gives 500 minutes but stays 32368 as a port.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("port");
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("negative") << "-4" << 0 << 0;
        QTest::newRow("inside") << "25" << 25 << 25;
        QTest::newRow("at the limits") << "500" << 500 << 500;
        QTest::newRow("port limit") << "32368" << 500 << 32368;
        // Cut to 16 signed bits first, 99999 would become -31073 and end up as 0, so the limit has
        // to be applied to the full number.
        QTest::newRow("above 16 bits") << "99999" << 500 << 32368;
    }
    void spinLimits()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QFETCH(int, port);
        QCOMPARE(int(frmOptions::ClampMinutes(text)), minutes);
        QCOMPARE(int(frmOptionsSMTP::ClampPort(text)), port);
        frmOptionsSMTP smtp;
        smtp.fptPort->SetText("32368");
        // A step up at the upper limit leaves the port where it is.
        smtp.fptPort_Spin(1);
        QCOMPARE(smtp.fptPort->Text(), QString("32368"));
    }

    void refill_data() { dbsupport::engineColumn(); }
    // Every PT row copied once at the location, apostrophes and empty values
    // included; the count is the rows inserted.
    void refill()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        // PT starts empty but the old stock row is there, so the three rows expected later also
        // prove that the old one was removed.
        seedStock({});
        // The doubled apostrophes are SQL escapes; the stored texts are O'Neil #7 and Shelf 'B'.
        dbsupport::exec("insert into pt (part_id, qty_on_hand, cost_unit_avg, stock_no, storage, com_id, date_of_last_cnt, option1) "
                        "values ('P-1', 4.5, 12.25, 'O''Neil #7', 'Shelf ''B''', 'COM-1', '2026-03-04', 'Zoë')");
        // A part with zero on hand must be copied like the others.
        dbsupport::exec("insert into pt (part_id, qty_on_hand) values ('P-2', 0)");
        dbsupport::exec("insert into pt (part_id, qty_on_hand) values ('P-3', 7)");

        qint32 count = 0;
        QString error;
        count = frmOptions::PopulateStock("WH-1", error);
        QVERIFY2(count == 3, qPrintable(error));
        const QStringList rows = dbsupport::current()->query(
            "select part_id, loc_id, stock_no, storage, com_id, date_of_last_cnt, option1 "
            "from tvn_pt order by part_id");
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[0].startsWith("P-1|WH-1|O'Neil #7|Shelf 'B'|COM-1|2026-03-04|Zoë"), qPrintable(rows[0]));
        // Seven columns give six separators, so the five empty values after WH-1 leave a run of
        // five. A null and an empty text look the same here, which is why the next check counts
        // the nulls of P-2 and P-3.
        QVERIFY2(rows[1] == "P-2|WH-1|||||", qPrintable(rows[1]));
        QCOMPARE(dbsupport::current()->value("select count(*) from tvn_pt where com_id is null and date_of_last_cnt is null"),
                 QString("2"));
        QCOMPARE(dbsupport::current()->value("select count(*) from tvn_pt where qty_on_reserve = 0"), QString("3"));
        // The numbers are compared inside the database, so it does not matter how an engine prints
        // a decimal value.
        QCOMPARE(dbsupport::current()->value("select count(*) from tvn_pt where part_id = 'P-1' and qty_on_hand = 4.5 "
                                             "and cost_unit_avg = 12.25"),
                 QString("1"));

        // Not a stock location: refused before anything is deleted.
        const QStringList kept = tvnPt();
        // The result is -1 and not 0, because 0 could also mean a refill that found no parts.
        QCOMPARE(frmOptions::PopulateStock("NOWHERE", error), -1);
        QCOMPARE(tvnPt(), kept);
    }

    void refillFailure_data() { dbsupport::engineColumn(); }
    // Without the transaction the table was emptied, the rows after the
    // failing one were lost and the message still counted them.
    void refillFailure()
    {
        QFETCH(QString, engine);
        if (!open(engine))
            return;
        // Inserted between two good parts, so that rows may already be copied, and others still
        // waiting, when P-FAIL fails. The snapshot taken next holds just the old row.
        seedStock({"P-1", "P-FAIL", "P-3"});
        const QStringList before = tvnPt();
        failWrites("tvn_pt", "part_id", "P-FAIL");
        frmOptions dlg;
        dlg.chkMultPart->setChecked(true);
        dlg.fptLoc->SetText("WH-1");
        // Queued before the click, since the question is asked and answered inside it.
        boxes.answer(6);
        dlg.cmdPopulate_Click();
        dropFailWrites("tvn_pt");
        // The old row must be back with its reservation, so both the delete and the inserts were
        // undone.
        QCOMPARE(tvnPt(), before);
        QVERIFY(!anyBox([](const QString& t) { return t.contains("Successfully updated"); }));
        QVERIFY(anyBox([](const QString& t) { return t.contains("injected"); }));
    }

    // The buttons of the refill: an empty location, the question answered No
    // and Yes.
    void populateButton()
    {
        if (!open("SQLITE"))
            return;
        seedStock({"P-1"});
        frmOptions dlg;
        QVERIFY(!dlg.cmdPopulate->isEnabled() && !dlg.fptLoc->isEnabled());
        dlg.chkMultPart->setChecked(true);
        QVERIFY(dlg.cmdPopulate->isEnabled() && dlg.cmdBrowseSelect->isEnabled());

        // With no location entered the click ends in this message; no answer is queued because the
        // question is not reached.
        dlg.cmdPopulate_Click();
        QVERIFY(boxes.last().text.startsWith("You must enter a valid location code."));

        dlg.fptLoc->SetText("NOWHERE");
        // SetText does not move the focus, so the handler that checks the code is called by hand.
        // An unknown location is cleared, a known one stays.
        dlg.fptLoc_LostFocus();
        QCOMPARE(dlg.fptLoc->Text(), QString());

        dlg.fptLoc->SetText("WH-1");
        dlg.fptLoc_LostFocus();
        QCOMPARE(dlg.fptLoc->Text(), QString("WH-1"));
        // Clears the earlier messages so that the count of 1 below covers this click alone: the
        // question was shown and no result followed the No.
        boxes.clear();
        boxes.answer(7);
        dlg.cmdPopulate_Click();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.last().kind, QString("AskUser"));
        QVERIFY(boxes.last().text.contains("Also, any reserved parts will have the reservation removed."));
        QCOMPARE(tvnPt().size(), 1);
        QVERIFY(tvnPt().first().startsWith("OLD|"));

        boxes.answer(6);
        dlg.cmdPopulate_Click();
        QVERIFY(boxes.last().text.startsWith("Successfully updated 1 parts."));
        // "OLD" sorts before "P-1", so finding P-1 in the first row also shows that the old row is
        // gone.
        QVERIFY(tvnPt().first().startsWith("P-1|WH-1|"));
    }
};

// Creates the application object the widgets need and runs the test class. The generated moc file
// is included below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestDbOptions)
#include "tst_db_options.moc"

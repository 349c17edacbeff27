// Loading the options: TVN_OPTIONS rows through their parsers, the fill-in
// defaults, the values kept across projects, and the per-user \Options and
// \Printer values. Runs on every engine the fixture offers.
#include "core/clsDB.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "platform/registry.h"
#include "tests/core/DbLoaderSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProgramState.h"

#include <QtTest>

using namespace testsupport;

namespace {

using Rows = QList<QPair<QString, QString>>;   // option_id, option_value
using Expect = QList<QPair<QString, QString>>; // option id (or a global's name), value after the load

// The value of an option's global as text, found through the options table, or
// of one of the further globals by name.
QString globalText(const QString& name)
{
    // The derived font global is matched by name before the table is searched, so FONT_BCODE and
    // the font worked out from it can be checked as separate pairs.
    if (name == "gsBarcodeFont")
        return gsBarcodeFont;
    // An option points at either a text or a number; a number is turned into decimal text, so 14
    // compares as "14". The match is case-sensitive, so an expectation must spell the id exactly
    // as the table does.
    for (const modTavrin::OptionDef& o : modTavrin::OptionTable()) {
        if (name == QLatin1String(o.id))
            return o.text ? *o.text : QString::number(*o.number);
    }
    // Ending the program here keeps a misspelled id in an expectation from passing as an empty
    // value.
    qFatal("unknown option %s", qPrintable(name));
}

// What an empty TVN_OPTIONS leaves in force.
Expect noRowValues()
{
    // EMAIL_SMTP_SRV, EMAIL_SMTP_PORT and EMAIL_WFNRW are left out on purpose: an empty table
    // leaves them at what an earlier load stored, so their value here would depend on the order of
    // the tests.
    return {
        {"PARTS_RES", ""}, {"PARTS_MODE", "S"}, {"FORCE_LOGN", ""}, {"FEAT_CRVK", ""},
        {"FEAT_PART", ""}, {"FEAT_OPTS", ""}, {"FONT_BCODE", ""}, {"STELMAR_WR", ""},
        {"EMAIL_MAN", ""}, {"EMAIL_FNR", ""}, {"EMAIL_EDIT", ""}, {"EMAIL_CC", ""},
        {"EMAIL_BCC", ""}, {"EMAIL_TYPE", "M"}, {"WFNRW_DEC", ""}, {"THRESH_MIN", "200"},
        {"PWO_NOTES", "0"}, {"PWO_CFNOTES", "0"}, {"PWO_SIG1", "0"}, {"PWO_SIG2", "0"},
        {"PWO_SIG3", "0"}, {"LDRN_BPND", "0"}, {"LDRN_BPND_I", "0"}, {"DEF_WOTYPE", "OD"},
        {"DFO_1", ""}, {"DFO_2", ""}, {"FNRW_COM", "14"}, {"FNRW_CF", "A"},
        {"ROUTER_ONCALLCF", ""}, {"gsBarcodeFont", ""},
    };
}

// Replaces the whole table, so a test sees just the rows it passes. A null QString is stored as
// SQL NULL and an empty one as '', which lets the data rows test the two apart.
void setOptionRows(const Rows& rows)
{
    dbsupport::exec("delete from TVN_OPTIONS");
    for (const auto& r : rows) {
        dbsupport::exec(QString("insert into TVN_OPTIONS (option_id, option_value) values (%1, %2)")
                            .arg(dbsupport::quoted(r.first),
                                 r.second.isNull() ? QString("NULL") : dbsupport::quoted(r.second)));
    }
}

} // namespace

// Needed for addColumn and QFETCH. Expect is an alias of the same type, so this one declaration
// serves both; a second one for Expect would define the same specialization twice.
Q_DECLARE_METATYPE(Rows)

class TestDbOptions : public QObject {
    Q_OBJECT
    TestEnvironment env;
    // Keeps the status texts sent during a load; tableRows compares the last one.
    dbsupport::StatusRecorder status;
    ScriptedPresenter boxes;  // no box reaches the screen; severity 3 throws
    EndProgramTrap trap;

private slots:
    void initTestCase()
    {
        // The reset comes first and the key is set after it, so the key is in force for every
        // test. perUserValues builds its \Options and \Printer paths from it.
        testsupport::ResetProgramState();
        gsRegKey = "Software\\Halvern\\Tavrin";
    }
    void cleanupTestCase() { dbsupport::closeAll(); }

    void tableRows_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<Expect>("expect");
        for (const QString& engine : dbsupport::engines()) {
            // Returns the new row with the engine already filled in, so each call below adds just
            // the remaining two columns, rows and then expect. The engine in the name keeps rows
            // of different engines apart.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(engine + ": " + name)) << engine;
            };
            row("empty table") << Rows{} << noRowValues();
            // "PARTS" is the beginning of both PARTS_RES and PARTS_MODE, so this row also fails if
            // ids were matched by their beginning: PARTS_MODE must stay "S" and not become "M".
            row("unknown id changes nothing") << Rows{{"NOT_AN_OPTION", "X"}, {"PARTS", "M"}}
                                              << noRowValues();
            // Stored ids are matched without regard to case, while globalText needs the table's
            // spelling; hence the upper-case ids on the expected side.
            row("mixed-case id") << Rows{{"THRESH_min", "50"}, {"fnrw_cf", "S"}}
                                 << Expect{{"THRESH_MIN", "50"}, {"FNRW_CF", "S"}};
            // For these four a stored empty value counts as no value: THRESH_MIN "" ends as "200",
            // the same as with no row at all.
            row("empty values take the defaults")
                << Rows{{"THRESH_MIN", ""}, {"PARTS_MODE", ""}, {"EMAIL_TYPE", ""}, {"DEF_WOTYPE", ""}}
                << Expect{{"THRESH_MIN", "200"}, {"PARTS_MODE", "S"}, {"EMAIL_TYPE", "M"},
                          {"DEF_WOTYPE", "OD"}};
            row("null values take the defaults")
                << Rows{{"THRESH_MIN", QString()}, {"DEF_WOTYPE", QString()}}
                << Expect{{"THRESH_MIN", "200"}, {"DEF_WOTYPE", "OD"}};
            // Upper-casing belongs to single options, not to all texts: "planners" becomes
            // "PLANNERS", but the "m" of EMAIL_TYPE and PARTS_MODE stays lower case.
            row("upper and text parsing")
                << Rows{{"FEAT_PART", "planners"}, {"EMAIL_TYPE", "m"}, {"PARTS_MODE", "m"},
                        {"EMAIL_MAN", "1"}, {"DFO_1", "option3"}}
                << Expect{{"FEAT_PART", "PLANNERS"}, {"EMAIL_TYPE", "m"}, {"PARTS_MODE", "m"},
                          {"EMAIL_MAN", "1"}, {"DFO_1", "option3"}};
            // A stored value of blanks differs from a missing row: blanks give "Disabled", while
            // no row leaves both options empty, as noRowValues lists.
            row("copies: blanks") << Rows{{"EMAIL_CC", "   "}, {"EMAIL_BCC", "  "}}
                                  << Expect{{"EMAIL_CC", "Disabled"}, {"EMAIL_BCC", "Disabled"}};
            // The two copy options have different parsers. The leading blank is dropped for
            // EMAIL_CC and kept for EMAIL_BCC, so one parser cannot stand in for the other.
            row("copies: leading blank before Disabled")
                << Rows{{"EMAIL_CC", " Disabled"}, {"EMAIL_BCC", " Disabled"}}
                << Expect{{"EMAIL_CC", "Disabled"}, {"EMAIL_BCC", " Disabled"}};
            row("copies: addresses kept as read")
                << Rows{{"EMAIL_CC", " a@x.org;b@x.org"}, {"EMAIL_BCC", "c@x.org"}}
                << Expect{{"EMAIL_CC", " a@x.org;b@x.org"}, {"EMAIL_BCC", "c@x.org"}};
            // The stored text is upper-cased and kept as the option, while the marker is replaced
            // by a real font name in gsBarcodeFont only.
            row("default bar-code font")
                << Rows{{"FONT_BCODE", "**Use Default BarCode**"}}
                << Expect{{"FONT_BCODE", "**USE DEFAULT BARCODE**"}, {"gsBarcodeFont", "BAR CODE 39 F"}};
            // Unlike the default marker, this one is passed on unchanged, so code that reads
            // gsBarcodeFont meets the marker text itself and not a font name.
            row("bar codes off") << Rows{{"FONT_BCODE", "**Turn off BarCodes**"}}
                                 << Expect{{"FONT_BCODE", "**TURN OFF BARCODES**"},
                                           {"gsBarcodeFont", "**TURN OFF BARCODES**"}};
            row("own bar-code font") << Rows{{"FONT_BCODE", "Free 3 of 9"}}
                                     << Expect{{"FONT_BCODE", "FREE 3 OF 9"}, {"gsBarcodeFont", "FREE 3 OF 9"}};
            // Plain whole numbers in range, with mixed-case ids again. The row after this one
            // covers the refused values, a text and 99999, which is beyond the 32767 that a qint16
            // can hold.
            row("numbers") << Rows{{"PWO_Notes", "1"}, {"PWO_cfNotes", "1"}, {"FNRW_COM", "30"},
                                   {"EMAIL_SMTP_PORT", "2525"}}
                           << Expect{{"PWO_NOTES", "1"}, {"PWO_CFNOTES", "1"}, {"FNRW_COM", "30"},
                                     {"EMAIL_SMTP_PORT", "2525"}};
            // Without the rule a stray text would hide every completed request (0 days).
            row("number that is not a whole number keeps the reset value")
                << Rows{{"FNRW_COM", "two weeks"}, {"PWO_NOTES", "99999"}}
                << Expect{{"FNRW_COM", "14"}, {"PWO_NOTES", "0"}};
            // PWO_SIG2 shows that its "0" stands for a missing row only: stored as an empty text
            // it stays empty, while THRESH_MIN in the same case would fall back to its default.
            row("text options as stored")
                << Rows{{"PWO_SIG1", "Signed:"}, {"PWO_SIG2", ""}, {"LDRN_bpnd", "1"},
                        {"LDRN_bpnd_i", "1"}, {"WFNRW_Dec", "U"}, {"FORCE_LOGN", "1"},
                        {"ROUTER_ONCALLCF", "SMITH"}, {"STELMAR_WR", "0"}}
                << Expect{{"PWO_SIG1", "Signed:"}, {"PWO_SIG2", ""}, {"LDRN_BPND", "1"},
                          {"LDRN_BPND_I", "1"}, {"WFNRW_DEC", "U"}, {"FORCE_LOGN", "1"},
                          {"ROUTER_ONCALLCF", "SMITH"}, {"STELMAR_WR", "0"}};
        }
    }
    void tableRows()
    {
        QFETCH(QString, engine);
        QFETCH(Rows, rows);
        QFETCH(Expect, expect);
        // A false from useEngine ends the row here, before any table or global is touched.
        if (!dbsupport::useEngine(engine))
            return;
        setOptionRows(rows);
        // Values of a project opened before must not leak into this one.
        gsOptPartsRes = "F"; gsOptFeatPart = "OLD"; giOptFenrowCom = 3; gsBarcodeFont = "OLD";
        TRY_LOAD(modTavrin::LoadOptions());
        // Only the listed pairs are checked, and the message names the option that differs. With
        // the empty table the values set above must be gone: FNRW_COM goes from 3 back to 14 and
        // PARTS_RES from "F" to empty.
        for (const auto& e : expect)
            QVERIFY2(globalText(e.first) == e.second,
                     qPrintable(e.first + " = \"" + globalText(e.first) + "\", expected \"" + e.second + "\""));
        // A status text sent after this one during the load would replace it and fail the check.
        QCOMPARE(status.last(), QString("Loading Options..."));
    }

    void valuesKeptAcrossProjects_data() { dbsupport::engineColumn(); }
    void valuesKeptAcrossProjects()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        // The first project stores three mail values that must outlive it, and PARTS_RES as the
        // counterexample that must not.
        setOptionRows({{"EMAIL_SMTP_SRV", "smtp.first.example"}, {"EMAIL_SMTP_PORT", "2525"},
                       {"EMAIL_WFNRW", "1"}, {"PARTS_RES", "F"}});
        TRY_LOAD(modTavrin::LoadOptions());
        // Proves that the first load took the value, so the same check after the second load
        // really shows it being kept.
        QCOMPARE(gsOptSmtpServer, QString("smtp.first.example"));

        // Values other than the cleared ones, so that the clearing by the next load can be seen at
        // all.
        gbBlockAmounts = true; gsEqUseField = "use"; giRemindMinutes = 5;
        setOptionRows({});
        TRY_LOAD(modTavrin::LoadOptions());
        QCOMPARE(gsOptSmtpServer, QString("smtp.first.example"));
        QCOMPARE(giOptSmtpPort, qint16(2525));
        QCOMPARE(gsOptEmailWeb, QString("1"));
        QCOMPARE(gsOptPartsRes, QString());  // an ordinary option is reset
        // The reset also clears these three for the loads after it.
        QCOMPARE(gbBlockAmounts, false);
        QCOMPARE(gsEqUseField, QString());
        QCOMPARE(giRemindMinutes, qint16(0));
    }

    void perUserValues_data() { dbsupport::engineColumn(); }
    void perUserValues()
    {
        QFETCH(QString, engine);
        if (!dbsupport::useEngine(engine))
            return;
        // With no rows in the table, whatever differs from a default below can only come from the
        // per-user values.
        setOptionRows({});
        const QString options = gsRegKey + "\\Options";
        const QString printer = gsRegKey + "\\Printer";
        // The stored values belong to the user and not to the database, so the pass for one engine
        // would otherwise find what the pass before it wrote, such as "C" where "B" is expected.
        platform::registry::deleteKey(platform::registry::Root::CurrentUser, options);
        platform::registry::deleteKey(platform::registry::Root::CurrentUser, printer);

        // Nothing stored: every default.
        TRY_LOAD(modTavrin::LoadOptions());
        QCOMPARE(gsOptCustomWO, QString("B"));
        QCOMPARE(gsOptCrystalPath, QString());
        QCOMPARE(giOptNotifyEnable, qint16(0));
        QCOMPARE(giOptNotifyReminder, qint16(0));
        QCOMPARE(giOptNotifyCheck, qint16(0));
        QCOMPARE(gsPrinterDevice, QString());
        QCOMPARE(giPrintOrientation, qint16(1));
        QCOMPARE(giPrintAttach, qint16(1));
        QCOMPARE(giPrintWO, qint16(1));

        // Everything is written as text and the load turns it into numbers where the global is
        // one. Apart from the unreadable PrintWO, each value differs from its default, so a value
        // that was not read shows up.
        modRegfunctions::SetRegValue(options, "RPTS_CUSTW", "C");
        modRegfunctions::SetRegValue(options, "RPTS_CRPTH", "/srv/reports/wo.rpt");
        modRegfunctions::SetRegValue(options, "NOTIF_ENBL", "1");
        modRegfunctions::SetRegValue(options, "NOTIF_REM", "10");
        modRegfunctions::SetRegValue(options, "NOTIF_CHECK", "5");
        modRegfunctions::SetRegValue(printer, "DeviceName", "Office Laser");
        modRegfunctions::SetRegValue(printer, "Orientation", "2");
        modRegfunctions::SetRegValue(printer, "PrintAttach", "0");
        modRegfunctions::SetRegValue(printer, "PrintWO", "garbage");
        TRY_LOAD(modTavrin::LoadOptions());
        QCOMPARE(gsOptCustomWO, QString("C"));
        QCOMPARE(gsOptCrystalPath, QString("/srv/reports/wo.rpt"));
        QCOMPARE(giOptNotifyEnable, qint16(1));
        QCOMPARE(giOptNotifyReminder, qint16(10));
        QCOMPARE(giOptNotifyCheck, qint16(5));
        QCOMPARE(gsPrinterDevice, QString("Office Laser"));
        QCOMPARE(giPrintOrientation, qint16(2));
        // A stored "0" must count as a value: taking it for a missing one would give the default
        // 1.
        QCOMPARE(giPrintAttach, qint16(0));
        QCOMPARE(giPrintWO, qint16(1));  // not a number: the default

        // A per-user value is never taken from TVN_OPTIONS.
        setOptionRows({{"RPTS_CUSTW", "X"}, {"NOTIF_ENBL", "0"}});
        TRY_LOAD(modTavrin::LoadOptions());
        QCOMPARE(gsOptCustomWO, QString("C"));
        QCOMPARE(giOptNotifyEnable, qint16(1));
    }
};

// Supplies main() with the application object. The moc output is included below because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDbOptions)
#include "tst_db_options.moc"

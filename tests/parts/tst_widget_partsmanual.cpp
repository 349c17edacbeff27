// The manual stock movement window's controls in both parts modes: what is
// enabled at load and for each kind of movement, and the fields that follow
// the part code.
#include "core/modTavrinOptions.h"
#include "dialogs/CodeFields.h"
#include "dialogs/frmLookup.h"
#include "parts/frmPartsManual.h"
#include "tests/support/ProgramState.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/InputFields.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Which controls a user can use: price, account, location, From and To, the
// transfer option.
QString usable(const frmPartsManual& w)
{
    QStringList on;
    if (w.fpddPrice->isEnabled() && w.lblPrice->isEnabled())
        on << "price";
    if (w.fptAccountCode->isEnabled() && w.lblAccount->isEnabled())
        on << "account";
    if (w.fptLoc->isEnabled() && w.cmdBrowseSelect->isEnabled() && w.lblLoc->isEnabled())
        on << "location";
    if (w.fptFrom->isEnabled() && w.fptTo->isEnabled() && w.cmdBrowse[0]->isEnabled() && w.cmdBrowse[1]->isEnabled())
        on << "from-to";
    if (w.optAction[5]->isEnabled())
        on << "transfer";
    if (w.fptPartCode->isEnabled() && w.fplQty->isEnabled())
        on << "part-qty";
    return on.join(' ');
}

} // namespace

class tst_widget_partsmanual : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

private slots:
    void initTestCase() { env = std::make_unique<testsupport::TestEnvironment>(); }
    void init() { testsupport::ResetProgramState(); }
    void cleanupTestCase() { env.reset(); }

    void enabling_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("action");   // -1: as loaded
        QTest::addColumn<QString>("expected");
        // Single location: the frame and the transfer can never be used.
        QTest::newRow("single, loaded") << "S" << -1 << "price part-qty";
        QTest::newRow("single, receipt") << "S" << 0 << "price part-qty";
        QTest::newRow("single, disbursement") << "S" << 1 << "account part-qty";
        QTest::newRow("single, return") << "S" << 2 << "account part-qty";
        QTest::newRow("single, correction") << "S" << 3 << "part-qty";
        QTest::newRow("single, count") << "S" << 4 << "part-qty";
        QTest::newRow("by location, loaded") << "M" << -1 << "price location transfer part-qty";
        QTest::newRow("by location, receipt") << "M" << 0 << "price location transfer part-qty";
        QTest::newRow("by location, disbursement") << "M" << 1 << "account location transfer part-qty";
        QTest::newRow("by location, return") << "M" << 2 << "account location transfer part-qty";
        QTest::newRow("by location, count") << "M" << 4 << "location transfer part-qty";
        QTest::newRow("by location, transfer") << "M" << 5 << "from-to transfer part-qty";
        // An option other than "S" is multi-location.
        QTest::newRow("mode X, transfer") << "X" << 5 << "from-to transfer part-qty";
    }
    void enabling()
    {
        QFETCH(QString, mode);
        QFETCH(int, action);
        QFETCH(QString, expected);
        gsOptPartsMode = mode;
        frmPartsManual w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("Manual Parts Inventory Transactions"));
        QVERIFY(w.cmHelp->isHidden());
        QVERIFY(w.optAction[0]->isChecked());
        if (action >= 0) {
            w.optAction[action]->click();
            QCOMPARE(w.iAction, action);
        }
        QCOMPARE(usable(w), expected);
    }

    // Back from a transfer the location is usable again; typed values stay.
    void kindsKeepTypedValues()
    {
        gsOptPartsMode = "M";
        frmPartsManual w;
        w.fptAccountCode->SetText("AC1");
        w.optAction[5]->click();
        w.fptFrom->SetText("A");
        w.optAction[0]->click();
        QCOMPARE(usable(w), QString("price location transfer part-qty"));
        QCOMPARE(w.fptFrom->Text(), QString("A"));
        QCOMPARE(w.fptAccountCode->Text(), QString("AC1"));
    }

    // A new part code empties the location (another part's location is no
    // choice), not the transfer's ends.
    void partCodeEmptiesLocation()
    {
        gsOptPartsMode = "M";
        frmPartsManual w;
        w.fptLoc->SetText("L1");
        w.fptFrom->SetText("L2");
        w.fptPartCode->SetText("P2");
        QVERIFY(w.fptLoc->Text().isEmpty());
        QCOMPARE(w.fptFrom->Text(), QString("L2"));
    }

    // The lookups: their lists, the choice written back, the part's choice
    // emptying the location; the lookup flag is up while they show, so the
    // fields' leaving does not validate meanwhile.
    void lookups()
    {
        gsOptPartsMode = "M";
        frmPartsManual w;
        QStringList seen;
        CodeFieldEditors::SetLookupShow([&](frmLookup& dlg) {
            seen << dlg.windowTitle() + "|" + dlg.sTable + "|" + dlg.sKey + "|" + dlg.sDesc + "|" + dlg.sDesc2 + "|"
                    + (w.bInLookup ? "in lookup" : "not");
            dlg.bCancel = false;
            dlg.sReturn = dlg.sTable == "PT" ? "P'2" : "AC'2";
        });
        w.fptLoc->SetText("L1");
        w.LookupPart();
        w.LookupAccount();
        CodeFieldEditors::SetLookupShow(nullptr);
        QCOMPARE(seen, (QStringList{"Select Part Code|PT|part_id|part_id;Part Code|description;Description|in lookup",
                                    "Select Account Code|AC|ac_id|ac_id;Account Code|description;Description|in lookup"}));
        QCOMPARE(w.fptPartCode->Text(), QString("P'2"));
        QCOMPARE(w.fptAccountCode->Text(), QString("AC'2"));
        QVERIFY(w.fptLoc->Text().isEmpty());
        QVERIFY(!w.bInLookup);
    }

    // Close hides the window so the caller can still read the moved parts;
    // Escape does the same.
    void closeHides()
    {
        gsOptPartsMode = "S";
        frmPartsManual w;
        w.sPTKeyList = "'A',";
        w.show();
        w.cmdClose->click();
        QVERIFY(w.isHidden());
        QCOMPARE(w.sPTKeyList, QString("'A',"));
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isHidden());
    }
};

QTEST_MAIN(tst_widget_partsmanual)
#include "tst_widget_partsmanual.moc"

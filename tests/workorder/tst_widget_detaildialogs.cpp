// The resource detail dialogs without a database: the OK/Cancel exchange,
// what marks each kind changed, the labour dialog's midnight fill-in, the
// hidden costs, the part dialog's enablement and the other-cost dialog's
// type pairs and recalculation.

#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinSchema.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedPresenter.h"
#include "widgets/InputFields.h"
#include "workorder/frmXPart.h"
#include "workorder/frmXResource.h"
#include "workorder/frmXother.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// Builds the dialog for a kind and hands it back through the base pointer, so one test body can
// run against all four. The final nullptr is reached only by a value outside the listed cases.
// Callers use the result without a null check, so a new kind needs its own case here first.
std::unique_ptr<frmXResource> makeResource(frmXResource::Kind kind)
{
    switch (kind) {
    case frmXResource::Kind::Labor: return std::make_unique<frmXLabor>();
    case frmXResource::Kind::Trade: return std::make_unique<frmXTrade>();
    case frmXResource::Kind::Tool: return std::make_unique<frmXTool>();
    case frmXResource::Kind::ToolType: return std::make_unique<frmXType>();
    }
    return nullptr;
}

// Names the single field that one row of dirtyRules edits. Each value needs a case in that test's
// switch; without one no edit would happen, and a row expecting a clean dialog would pass for
// nothing.
enum class Edit { Hours, Cost, Assigned, Start, WorkType, Notes };

// One expectation: after this edit alone, starting from a clean dialog of this kind, bFormDirty
// must equal dirty. The name becomes the row's tag in the test output.
struct DirtyRow {
    const char* name;
    frmXResource::Kind kind;
    Edit edit;
    bool dirty;
};

} // namespace

// QTest::addColumn and QFETCH carry values through Qt's metatype system, which needs these
// declarations. The macro must stand at global scope, hence its place after the unnamed namespace
// is closed.
Q_DECLARE_METATYPE(frmXResource::Kind)
Q_DECLARE_METATYPE(Edit)

class tst_widget_detaildialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::ScriptedPresenter> presenter;

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so every row
    // starts from reset program state with a new presenter.
    void init()
    {
        testsupport::ResetProgramState();
        presenter = std::make_unique<testsupport::ScriptedPresenter>();
    }
    // Runs after each row even when a failed check has left the test early, so a presenter does
    // not live on into the next one.
    void cleanup() { presenter.reset(); }

    // bCancel is true from construction, so a caller that reads it before OK was pressed sees a
    // cancelled dialog. The optional widgets are null pointers in the kinds that lack them, which
    // code working through the base class has to allow for.
    void loadingStartsCancelledAndClean()
    {
        for (frmXResource::Kind k : {frmXResource::Kind::Labor, frmXResource::Kind::Trade, frmXResource::Kind::Tool, frmXResource::Kind::ToolType}) {
            auto d = makeResource(k);
            QVERIFY(d->bCancel);
            QVERIFY(!d->bFormDirty);
            // Comparing the two booleans checks both directions: the double-time field exists
            // exactly when HasDoubleTime says so. The work type list follows the same rule.
            QCOMPARE(d->fpddHoursDouble != nullptr, d->HasDoubleTime());
            QCOMPARE(d->cmbWorkType != nullptr, d->HasDoubleTime());
        }
        QCOMPARE(frmXLabor().windowTitle(), QString("Labor (Craftsperson) Detail"));
        QCOMPARE(frmXType().windowTitle(), QString("Tool Type Detail"));
        // The temporary dialog lives until the end of the full expression, so reading through its
        // child pointer is valid here, but keeping that pointer for a later statement would not
        // be.
        QCOMPARE(frmXLabor().cmbWorkType->count(), 7);
        QVERIFY(frmXTool().txtTT && !frmXLabor().txtTT);
        QVERIFY(frmXType().spdTypes && !frmXTool().spdTypes);
    }

    void dirtyRules_data()
    {
        QTest::addColumn<frmXResource::Kind>("kind");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("dirty");
        // The labour cost row is the only one expecting no change; the same cost edit marks the
        // trade, tool and tool type dialogs.
        const DirtyRow rows[] = {
            {"labour hours", frmXResource::Kind::Labor, Edit::Hours, true},
            {"labour cost", frmXResource::Kind::Labor, Edit::Cost, false},
            {"labour assigned", frmXResource::Kind::Labor, Edit::Assigned, true},
            {"labour work type", frmXResource::Kind::Labor, Edit::WorkType, true},
            {"labour comments", frmXResource::Kind::Labor, Edit::Notes, true},
            {"trade cost", frmXResource::Kind::Trade, Edit::Cost, true},
            {"trade start", frmXResource::Kind::Trade, Edit::Start, true},
            {"tool cost", frmXResource::Kind::Tool, Edit::Cost, true},
            {"tool type cost", frmXResource::Kind::ToolType, Edit::Cost, true},
            {"tool type comments", frmXResource::Kind::ToolType, Edit::Notes, true},
        };
        for (const DirtyRow& r : rows)
            QTest::newRow(r.name) << r.kind << r.edit << r.dirty;
    }
    void dirtyRules()
    {
        QFETCH(frmXResource::Kind, kind);
        QFETCH(Edit, edit);
        QFETCH(bool, dirty);
        auto d = makeResource(kind);
        // Cleared just before the edit, so that the flag read at the end can come only from that
        // one edit.
        d->bFormDirty = false;
        switch (edit) {
        case Edit::Hours: d->fpddHoursOver->SetValue(2); break;
        case Edit::Cost: d->fpddCostOver->SetValue(20); break;
        case Edit::Assigned: d->fpdAssigned->SetValue(QDateTime(QDate(2026, 3, 4), QTime(9, 0))); break;
        case Edit::Start: d->fpdStart->SetValue(QDateTime(QDate(2026, 3, 4), QTime(9, 0))); break;
        // The work type list exists only in dialogs with double time, so a row pairing this edit
        // with another kind would dereference null. Index 2 is within the seven labour entries.
        case Edit::WorkType: d->cmbWorkType->setCurrentIndex(2); break;
        case Edit::Notes: d->fpmNotes->setPlainText("typed"); break;
        }
        QCOMPARE(d->bFormDirty, dirty);
    }

    // The cost goes from 5 to 99 after the flag is cleared, and OK must leave both the flag and
    // the 99 alone. OK still clears bCancel, so the caller tells "accepted, nothing changed" from
    // "cancelled" by reading the two flags together.
    void okWithoutChangeHandsNothingBack()
    {
        frmXLabor d;
        d.fpddCostOver->SetValue(5);
        d.bFormDirty = false;
        d.fpddCostOver->SetValue(99);   // a cost alone is no change in the labour dialog
        // Shown first so that the later isHidden check proves OK closed the dialog; a dialog that
        // was never shown counts as hidden too.
        d.show();
        d.cmdOK->click();
        QVERIFY(!d.bCancel);
        QVERIFY(!d.bFormDirty);           // not recalculated (no database is open)
        QVERIFY(d.isHidden());
        QCOMPARE(d.fpddCostOver->Value(), 99.0);
    }

    void cancelEscapeAndCloseBoxCancel_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close box") << 2;
    }
    // bCancel is already true after construction, so what is proved is that none of the three ways
    // out clears it, even with hours entered beforehand.
    void cancelEscapeAndCloseBoxCancel()
    {
        QFETCH(int, how);
        frmXTrade d;
        d.show();
        d.fpddHoursOver->SetValue(1);
        if (how == 0)
            d.cmdCancel->click();
        else if (how == 1)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        QVERIFY(d.bCancel);
        QVERIFY(d.isHidden());
    }

    void labourMidnightTakesTheCurrentTime()
    {
        const QDate day(2026, 5, 6);
        frmXLabor labour;
        // Taken before the field is set, so a filled-in time cannot be earlier than this apart
        // from rounding. The check allows one second for that: with 10:15:30.700 here, a field
        // holding 10:15:30 still passes against 10:15:29.700.
        const QTime before = QTime::currentTime();
        // QTime(0, 0) is a valid time and not a null one, so the labour dialog treats midnight
        // itself as "no time given". The 15:30 end time below must come through unchanged.
        labour.fpdStart->SetValue(QDateTime(day, QTime(0, 0)));
        labour.fpdEnd->SetValue(QDateTime(day, QTime(15, 30)));
        QCOMPARE(labour.fpdStart->Value().date(), day);
        QVERIFY2(labour.fpdStart->Value().time() >= before.addSecs(-1), "a date without a time keeps midnight");
        QCOMPARE(labour.fpdEnd->Value().time(), QTime(15, 30));
        // Only the labour dialog fills in the time.
        frmXTrade trade;
        trade.fpdStart->SetValue(QDateTime(day, QTime(0, 0)));
        QCOMPARE(trade.fpdStart->Value().time(), QTime(0, 0));
        // An emptied field stays empty.
        labour.fpdStart->SetValue(QDateTime());
        QVERIFY(labour.fpdStart->IsEmpty());
    }

    // The flag is set before the dialogs are built and shown, and cleared before the last one is
    // built. That last dialog proves the cost frame comes back when amounts are not blocked.
    void blockedAmountsHideCosts()
    {
        gbBlockAmounts = true;
        frmXLabor labour;
        frmXPart part;
        frmXother other;
        // The list type is spelled out because the three pointers have different types, and a
        // plain braced list could not deduce the common base.
        for (frmXDetail* d : std::initializer_list<frmXDetail*>{&labour, &part, &other}) {
            d->show();
            QVERIFY(d->frameCosts->isHidden());
            QVERIFY(d->cmdRecalc->isHidden());
            d->hide();
        }
        gbBlockAmounts = false;
        frmXLabor shown;
        shown.show();
        QVERIFY(shown.frameCosts->isVisible());
    }

    // A plain text edit gives its line breaks back as line feeds, so a bare carriage return
    // survives only if the dialog looks after it between SetNotesText and NotesText. The second
    // half checks that 6000 characters are cut to exactly kNotesMax.
    void notesKeepABareCarriageReturn()
    {
        frmXPart d;
        d.SetNotesText("first\rReserved 2 on 01-02-2026");
        QCOMPARE(d.NotesText(), QString("first\rReserved 2 on 01-02-2026"));
        d.SetNotesText(QString(6000, 'x'));
        QCOMPARE(d.NotesText().size(), frmXDetail::kNotesMax);
    }

    // In these rows quantityOn follows the mode alone, on for F and off for A, while qtyFieldsOn
    // goes off only for a debited part. Reserving depends on more: 4 already reserved does not
    // stop it in mode F, but 2 does in mode A, and the completed, "r" and debited rows turn it
    // off.
    void partEnablement_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("compat");
        QTest::addColumn<double>("totalReserved");
        QTest::addColumn<QString>("debited");
        QTest::addColumn<bool>("reserveOn");
        QTest::addColumn<bool>("quantityOn");
        QTest::addColumn<bool>("qtyFieldsOn");
        QTest::newRow("issued, mode F") << "I" << "F" << 4.0 << "0" << true << true << true;
        QTest::newRow("on hold HL, mode A") << "HL" << "A" << 0.0 << "0" << true << false << true;
        QTest::newRow("mode A, already reserved") << "AA" << "A" << 2.0 << "0" << false << false << true;
        QTest::newRow("completed") << "Com" << "F" << 0.0 << "0" << false << true << true;
        QTest::newRow("lower-case r") << "r" << "F" << 0.0 << "0" << false << true << true;
        QTest::newRow("debited") << "R" << "F" << 0.0 << "1" << false << true << false;
        QTest::newRow("empty mode takes PARTS_RES (A)") << "A" << "" << 0.0 << "0" << true << false << true;
    }
    void partEnablement()
    {
        QFETCH(QString, status);
        QFETCH(QString, compat);
        QFETCH(double, totalReserved);
        QFETCH(QString, debited);
        QFETCH(bool, reserveOn);
        QFETCH(bool, quantityOn);
        QFETCH(bool, qtyFieldsOn);
        // The fallback for the row with an empty mode; the other rows bring their own.
        gsOptPartsRes = "A";
        frmXPart d;
        d.sDebited = debited;
        d.sCompat = compat;
        d.fpdsTotalReserved->SetValue(totalReserved);
        d.fpddQtyEstimated->SetValue(3);
        d.sStatus = status;
        d.setWindowTitle("Part Detail: BELT-A42");
        // Called directly, without showing the dialog. Status, mode, debited flag and quantities
        // are filled in first because the enablement is judged from them.
        d.Form_Activate();
        QCOMPARE(d.cmdReserve->isEnabled(), reserveOn);
        QCOMPARE(d.fpdReserve->isEnabled(), quantityOn);
        QCOMPARE(d.fpddQtyActual->isEnabled(), qtyFieldsOn);
        QCOMPARE(d.fpddQtyEstimated->isEnabled(), qtyFieldsOn);
        // Costs, status and the assigned date stay editable in every row, the debited one
        // included.
        QVERIFY(d.fpddCostActual->isEnabled() && d.cmbStatus->isEnabled() && d.fpdAssigned->isEnabled());
        QCOMPARE(d.windowTitle(), debited == "1"
                     ? QString("Part Detail Information - This part is debited, no quantity changes can be made.")
                     : QString("Part Detail: BELT-A42"));
        if (!quantityOn)
            QCOMPARE(d.fpdReserve->Value(), 3.0);   // the estimated quantity
        // The fallback mode is written back to sCompat, not merely used for the enablement.
        if (compat.isEmpty())
            QCOMPARE(d.sCompat, QString("A"));
    }

    void partStorageModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("location");
        QTest::addColumn<QString>("button");
        QTest::newRow("S") << "S" << false << "View Part Info";
        QTest::newRow("M") << "M" << true << "View Details...";
    }
    void partStorageModes()
    {
        QFETCH(QString, mode);
        QFETCH(bool, location);
        QFETCH(QString, button);
        // Set before the dialog is built and shown, since the captions and the location field
        // depend on it.
        gsOptPartsMode = mode;
        frmXPart d;
        d.show();
        QCOMPARE(d.fptLoc->isVisible(), location);
        QCOMPARE(d.lblMP->isVisible(), location);
        QCOMPARE(d.cmdLocChange->text(), button);
        QCOMPARE(d.frameMP->title(), location ? QString("Location Information") : QString("Part Detail Information"));
    }

    // In mode A an estimate of 4 sets the reserve to 4. After the switch to F an estimate of 6
    // leaves it at 4, because the reserve is then the user's own entry.
    void partEstimateDrivesTheReserveInModeA()
    {
        frmXPart d;
        d.sCompat = "A";
        d.fpddQtyEstimated->SetValue(4);
        QCOMPARE(d.fpdReserve->Value(), 4.0);
        d.sCompat = "F";
        d.fpddQtyEstimated->SetValue(6);
        QCOMPARE(d.fpdReserve->Value(), 4.0);
        // The total reserved and the location mark nothing changed.
        d.bFormDirty = false;
        d.fpdsTotalReserved->SetValue(9);
        d.fptLoc->SetText("VAN-01");
        QVERIFY(!d.bFormDirty);
    }

    // The list alternates code and text. In "M;Materials; ;X;Y" the blank third item stands where
    // a code is due, so parsing ends and X and Y are dropped. A trailing semicolon adds no pair,
    // and a last code without text gets an empty one. Blankness is the only thing spaces affect;
    // kept items retain theirs.
    void typePairs_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("two pairs") << "M;Materials;S;Services;" << QStringList{"Materials", "Services"}
                                   << QStringList{"M", "S"};
        QTest::newRow("empty") << "" << QStringList{} << QStringList{};
        QTest::newRow("stops at a blank item") << "M;Materials; ;X;Y" << QStringList{"Materials"} << QStringList{"M"};
        QTest::newRow("last code without text") << "M;Materials;R" << QStringList{"Materials", ""}
                                                << QStringList{"M", "R"};
        QTest::newRow("items kept untrimmed") << " a; Text " << QStringList{" Text "} << QStringList{" a"};
    }
    void typePairs()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, codes);
        const auto pairs = frmXother::ParseTypePairs(list);
        // Comparing whole lists checks the number and order of the pairs as well as their
        // contents. In each pair the code comes first and the text second.
        QStringList gotTexts, gotCodes;
        for (const auto& p : pairs) {
            gotCodes << p.first;
            gotTexts << p.second;
        }
        QCOMPARE(gotTexts, texts);
        QCOMPARE(gotCodes, codes);
    }

    void otherTypesFromTheDictionary()
    {
        // The dictionary is filled before the dialog is built. The list has no closing semicolon
        // here, and the last pair must still count.
        gaCustomFields = {CustomTableEntry{"tvn_wrpt", 1, {CustomFieldEntry{"ni_type", 16, "M;Materials;S;Services", "", ""}}}};
        frmXother d;
        QCOMPARE(d.cmbOtherType->count(), 2);
        QCOMPARE(d.cmbOtherType->itemText(0), QString("Materials"));
        // GetNIPartType turns a code into its text and PutNIPartType turns a text into its code.
        // Both give an empty string when nothing matches exactly.
        QCOMPARE(d.GetNIPartType("S"), QString("Services"));
        QCOMPARE(d.PutNIPartType("Materials"), QString("M"));
        QCOMPARE(d.GetNIPartType("m"), QString());       // exact case
        QCOMPARE(d.PutNIPartType("materials"), QString());
        QCOMPARE(d.GetNIPartType("Q"), QString());
        gaCustomFields.clear();
        frmXother none;
        QCOMPARE(none.cmbOtherType->count(), 0);
        QCOMPARE(none.GetNIPartType("M"), QString());
    }

    // With a rate of 25, the estimated quantity 2 gives 50 and the actual quantity 3 gives 75. A
    // zero or negative rate leaves the typed costs, 7 and 8, as they are.
    void otherRecalculation_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("estCost");
        QTest::addColumn<double>("actCost");
        QTest::newRow("rate 25") << 25.0 << 50.0 << 75.0;
        QTest::newRow("rate 0 keeps the costs") << 0.0 << 7.0 << 8.0;
        QTest::newRow("negative rate keeps the costs") << -3.0 << 7.0 << 8.0;
    }
    void otherRecalculation()
    {
        QFETCH(double, rate);
        QFETCH(double, estCost);
        QFETCH(double, actCost);
        frmXother d;
        d.fpdRate->SetValue(rate);
        d.fpddQtyEstimated->SetValue(2);
        d.fpddQtyActual->SetValue(3);
        d.fpddQtyPicked->SetValue(1);
        d.fpddCostEstimated->SetValue(7);
        d.fpddCostActual->SetValue(8);
        d.cmdRecalc->click();
        QCOMPARE(d.fpddCostEstimated->Value(), estCost);
        QCOMPARE(d.fpddCostActual->Value(), actCost);
        // Actual 3 less picked 1. It is expected in every row, so the difference is worked out
        // even when the rate leaves the costs alone.
        QCOMPARE(d.fpddQtyDiff->Value(), 2.0);
        QVERIFY(d.bFormDirty);
    }

    void otherShowingAndOk()
    {
        frmXother d;
        // Set before show, which is when the text reaches fptPart. Filling it in, like the amounts
        // entered above, must not leave the dialog marked changed once it is on screen.
        d.sCode = "Crane hire";
        d.fpdRate->SetValue(10);
        d.fpddQtyEstimated->SetValue(2);
        d.fpddCostEstimated->SetValue(5);
        d.show();
        QCOMPARE(d.fptPart->Text(), QString("Crane hire"));
        QVERIFY(!d.bFormDirty);
        d.fpdRate->SetValue(30);   // the rate alone is no change
        QVERIFY(!d.bFormDirty);
        d.fptPart->SetText("Crane hire, 2 days");
        QVERIFY(d.bFormDirty);
        d.cmdOK->click();          // OK does not recalculate
        QVERIFY(!d.bCancel);
        // Recalculating would have given 2 times 30, that is 60, so the 5 shows that OK kept the
        // typed cost although the dialog was changed.
        QCOMPARE(d.fpddCostEstimated->Value(), 5.0);
    }
};

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_widget_detaildialogs)
#include "tst_widget_detaildialogs.moc"

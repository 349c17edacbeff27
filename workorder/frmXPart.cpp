/*
 * Edits the quantities, costs and status of one part row, and reserves stock for it directly in
 * the database. Form_Activate decides which controls are open from sStatus, sCompat, sDebited and
 * what has been reserved so far. A reservation takes effect as soon as Reserve succeeds, not on
 * OK, so rReservedThisSession records what Cancel must give back. Reserving, releasing and reading
 * the on-hand quantity all address the stock row built from sCode and the location field, which is
 * why that location is locked once stock has been taken.
 */
#include "workorder/frmXPart.h"

#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "parts/frmPartLocLookup.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "core/HelpPages.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The request statuses under which stock can be reserved.
bool reservableStatus(const QString& status)
{
    // The match is exact and case-sensitive; an empty status is not reservable.
    static const QStringList statuses = {QStringLiteral("R"),  QStringLiteral("A"),  QStringLiteral("AA"),
                                         QStringLiteral("HA"), QStringLiteral("HP"), QStringLiteral("HL"),
                                         QStringLiteral("I")};
    return statuses.contains(status);
}

} // namespace

frmXPart::frmXPart(QWidget* parent) : frmXDetail(QStringLiteral("Part Detail"), parent)
{
    HelpPages::SetPage(this, QStringLiteral("resource-details.html"));
    auto* body = new QVBoxLayout(this);
    QVBoxLayout* left = nullptr;
    QVBoxLayout* right = nullptr;
    AddColumns(body, left, right);
    AddQuantityFrame(left, fpddQtyEstimated, fpddQtyPicked, fpddQtyActual, fpddQtyDiff);

    QGridLayout* costs = AddFrame(right, QStringLiteral("Costs"), &frameCosts);
    fpddCostEstimated = AddNumber(costs, 0, QStringLiteral("Estimated"));
    fpddCostActual = AddNumber(costs, 1, QStringLiteral("Actual"));
    fpddCostDiff = AddNumber(costs, 2, QStringLiteral("Difference"));

    QGridLayout* reserve = AddFrame(right, QStringLiteral("Reserve"));
    fpdReserve = new fpDoubleSingle(this);
    fpdReserve->setObjectName(QStringLiteral("fpdReserve"));
    cmdReserve = new QPushButton(QStringLiteral("&Reserve"), this);
    cmdReserve->setObjectName(QStringLiteral("cmdReserve"));
    cmdReserve->setAutoDefault(false);
    reserve->addWidget(fpdReserve, 0, 0);
    reserve->addWidget(cmdReserve, 0, 1);
    fpdsTotalReserved = AddNumber(reserve, 1, QStringLiteral("Total Reserved"));

    QGridLayout* dates = AddFrame(left, QStringLiteral("Dates"));
    fpdAssigned = AddDateTime(dates, 0, QStringLiteral("Assigned"));
    cmbStatus = AddPartStatus(dates, 1);

    QGridLayout* loc = AddFrame(body, QStringLiteral("Location Information"), &frameMP);
    lblMP = new QLabel(QStringLiteral("Chosen from location:"), this);
    fptLoc = new fpText(this);
    fptLoc->setObjectName(QStringLiteral("fptLoc"));
    cmdLocChange = new QPushButton(QStringLiteral("View Details..."), this);
    cmdLocChange->setObjectName(QStringLiteral("cmdLocChange"));
    cmdLocChange->setAutoDefault(false);
    loc->addWidget(lblMP, 0, 0);
    loc->addWidget(fptLoc, 0, 1);
    loc->addWidget(cmdLocChange, 0, 2);
    // Without stock by location the location field is hidden but still exists, since stockRow()
    // reads its text in either mode.
    if (!multiLocation()) {
        frameMP->setTitle(QStringLiteral("Part Detail Information"));
        lblMP->hide();
        fptLoc->hide();
        loc->removeWidget(cmdLocChange);
        loc->addWidget(cmdLocChange, 0, 0);
        cmdLocChange->setText(QStringLiteral("View Part Info"));
    }

    // The total reserved is left out: it is changed by cmdReserve_Click, which marks the form
    // changed itself.
    for (fpDoubleSingle* f : {fpddQtyEstimated, fpddQtyPicked, fpddQtyActual, fpddQtyDiff, fpddCostEstimated,
                              fpddCostActual, fpddCostDiff, fpdReserve})
        DirtyOn(f);
    DirtyOn(fpdAssigned);
    DirtyOn(cmbStatus);
    // Outside mode "F" the quantity to reserve follows the estimate. An sCompat still empty counts
    // as not "F", so this also applies while the caller fills the fields before the first showing.
    connect(fpddQtyEstimated, &fpField::Change, this, [this]() {
        if (sCompat != QLatin1String("F"))
            fpdReserve->SetValue(fpddQtyEstimated->Value());
    });
    // The kept on-hand quantity belongs to the location it was read at.
    connect(fptLoc, &fpField::Change, this, [this]() { m_onHand = 0; });
    // The check works on a copy of the text, and the field is rewritten only if the copy came back
    // different.
    connect(fptLoc, &fpField::LostFocus, this, [this]() {
        QString code = fptLoc->Text();
        modTavrin::ValidateCodeField(code, QStringLiteral("tvn_locations"), QStringLiteral("loc_id"), QString());
        if (code != fptLoc->Text())
            fptLoc->SetText(code);
    });
    connect(cmdReserve, &QPushButton::clicked, this, [this]() { cmdReserve_Click(); });
    connect(cmdLocChange, &QPushButton::clicked, this, [this]() { cmdLocChange_Click(); });
    FinishLayout(body, QStringLiteral("Comments:"));
}

frmXPart::~frmXPart() = default;

bool frmXPart::multiLocation() const
{
    return Stock::CurrentMode() == Stock::Mode::ByLocation;
}

void frmXPart::Form_Activate()
{
    // This is the one step that can enable the button; the later ones only switch it off. Moving
    // it down would undo their locks.
    cmdReserve->setEnabled(reservableStatus(sStatus));
    if (sCompat.isEmpty())
        sCompat = gsOptPartsRes;
    // Outside mode "F" the whole estimate is reserved in one go: the quantity cannot be typed, and
    // any earlier reservation closes the button.
    if (sCompat != QLatin1String("F")) {
        fpdReserve->setEnabled(false);
        fpdReserve->SetValue(fpddQtyEstimated->Value());
        if (fpdsTotalReserved->Value() > 0)
            cmdReserve->setEnabled(false);
    }
    // Comes after the other rules, so a debited part stays locked whatever the status and mode
    // allow.
    if (sDebited == QLatin1String("1")) {
        for (fpDoubleSingle* f : {fpddQtyEstimated, fpddQtyPicked, fpddQtyActual, fpddQtyDiff})
            f->setEnabled(false);
        cmdReserve->setEnabled(false);
        setWindowTitle(QStringLiteral(
            "Part Detail Information - This part is debited, no quantity changes can be made."));
    }
    // Stock taken at a location is given back there: the location stays put.
    fptLoc->setEnabled(rReservedThisSession <= 0);
}

void frmXPart::RefreshOnHand()
{
    platform::WaitCursor wait;
    // No stock row: nothing is on hand (a value read elsewhere must not stand in).
    m_onHand = float(Stock::OnHand(stockRow()));
}

// The key must be the same when stock is reserved and when it is released, or the stock would go
// back to another row.
Stock::Place frmXPart::stockRow() const
{
    return {sCode, fptLoc->Text()};
}

// Reserves in two stages: a quick check against a fresh on-hand figure, then an update that has
// the final word. With 5 on hand, a total of 2 and a quantity of 3, success makes the total 5 and
// adds 3 to rReservedThisSession. If stock is short, the part becomes "Not In Stock"; if the
// database refuses, the status is left alone and the reason is shown.
void frmXPart::cmdReserve_Click()
{
    RefreshOnHand();
    const float qty = float(fpdReserve->Value());
    const bool free = sCompat == QLatin1String("F");
    // Zero is refused only in mode "F", where the user types the quantity; elsewhere it is copied
    // from the estimate, which may be 0.
    if (qty < 0 || (free && qty == 0)) {
        modZTQ::ShowMessage(free ? QStringLiteral("The quantity to reserve must be greater than 0.")
                                 : QStringLiteral("The quantity to reserve cannot be negative."),
                            QStringLiteral("Reserve"), 0);
        return;
    }
    auto notInStock = [this]() {
        SetListText(cmbStatus, QStringLiteral("Not In Stock"));
        sStatus = QStringLiteral("NI");
    };
    // Asking for 5 with 3 on hand ends here, before any write to the database.
    if (qty > m_onHand) {
        notInStock();
        return;
    }
    platform::WaitCursor wait;
    // Taken only while that much is still on hand, and counted only when
    // exactly one stock row changed and the server kept the change.
    bool taken = false;
    // Three outcomes come out of the block: taken, refused, or neither. Neither means the
    // statement ran but did not change exactly one row. The reason is copied out because t ends
    // with the block, before a message box can wait on the user.
    bool refused = false;
    QString reason;
    {
        clsDBTransaction t;
        goDB().sSqlDirect(Stock::Reserve(stockRow(), qty));
        if (!goDB().bLastDirectOK) {
            refused = true;
            reason = goDB().sLastDirectError;
        } else if (goDB().lLastDirectRows == 1) {
            taken = t.commit();
            // A refused commit is the server's no, not a lack of stock.
            refused = !taken;
            reason = t.error();
        }
    }
    if (refused) {
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(QStringLiteral("The stock could not be reserved."), reason, 0);
        return;
    }
    // The earlier check passed but the update found no match, for instance because someone else
    // took the stock in between, so the on-hand figure is read again.
    if (!taken) {
        notInStock();
        RefreshOnHand();
        return;
    }
    bFormDirty = true;
    // The total includes earlier reservations, while rReservedThisSession counts just those made
    // in this dialog; only the latter may be released on Cancel.
    fpdsTotalReserved->SetValue(double(qty) + fpdsTotalReserved->Value());
    rReservedThisSession += qty;
    SetListText(cmbStatus, QStringLiteral("Reserved"));
    sStatus = QStringLiteral("R");
    if (!free) {
        cmdReserve->setEnabled(false);
        fpdReserve->setEnabled(false);
    }
    fptLoc->setEnabled(false);
    // Appending to NotesText() rather than to the box's text keeps the original carriage returns,
    // and SetNotesText applies the length limit.
    SetNotesText(NotesText() + QStringLiteral("\rReserved ") + QString::number(qty) + QStringLiteral(" on ") +
                 QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")));
    RefreshOnHand();
}

// With a standard unit cost of 4, an estimate of 10, 11 picked and 12 actual, the costs become 40
// and 48, the quantity difference 1 and the cost difference 8. If the part is not found, the two
// costs stay as they are and the differences are still worked out. The cost difference comes last
// because it reads the cost fields just set.
void frmXPart::cmdRecalc_Click()
{
    platform::WaitCursor wait;
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT * FROM PT where part_id = ") + modZTQ::SqlText(sCode));
    if (goDB().SnapshotOK(q.inst)) {
        const double std = modZTQ::Val(goDB().GetField(QStringLiteral("cost_unit_std"), q.inst));
        fpddCostEstimated->SetValue(std * fpddQtyEstimated->Value());
        fpddCostActual->SetValue(std * fpddQtyActual->Value());
    }
    fpddQtyDiff->SetValue(fpddQtyActual->Value() - fpddQtyPicked->Value());
    fpddCostDiff->SetValue(fpddCostActual->Value() - fpddCostEstimated->Value());
    bFormDirty = true;
}

// Gives back this dialog's reservations before closing. Anything other than exactly one changed
// stock row counts as failure, and the dialog then stays open with the count intact, so Cancel can
// be tried again.
void frmXPart::cmdCancel_Click()
{
    if (rReservedThisSession > 0) {
        platform::WaitCursor wait;
        goDB().sSqlDirect(Stock::Release(stockRow(), rReservedThisSession));
        if (!goDB().bLastDirectOK || goDB().lLastDirectRows != 1) {
            // The stock stays taken: say so and keep the dialog, so that OK can
            // still hand the reservation to the request.
            const QString error = goDB().sLastDirectError;
            platform::setWaitCursor(false);
            modZTQ::ShowMessage(QStringLiteral("The reserved stock could not be given back."), error, 0);
            return;
        }
        // Cleared once the stock is back, so that a further cancel cannot release it twice.
        rReservedThisSession = 0;
    }
    frmXDetail::cmdCancel_Click();
}

// The inner block destroys the lookup window before the controls are set up again. Form_Activate
// is called by hand because closing a child window does not send this dialog a new show event.
void frmXPart::cmdLocChange_Click()
{
    {
        frmPartLocLookup dlg(this);
        dlg.sMode = Stock::CurrentMode() == Stock::Mode::ByLocation ? QStringLiteral("MVIEW") : QStringLiteral("VIEW");
        dlg.sPartID = sCode;
        dlg.exec();
    }
    Form_Activate();
}

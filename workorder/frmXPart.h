#pragma once
// The detail dialog of a work request's part row, which also reserves stock
// for it. Stock is held in PT (storage mode "S", one location) or in TVN_PT
// per part and location (any other mode); the rows and statements are core/Stock's.
//
// The opener fills, besides what every detail dialog takes (frmXDetail.h):
// sDebited, sCompat, the quantities, costs and fpdsTotalReserved, the status
// text (SetListText on cmbStatus), fptLoc, sCode, the caption "Part Detail: "
// and the code, sStatus (the request's status) and rReservedThisSession 0.
// It does not clear bFormDirty, so OK without a change still recalculates.
// After OK with a change it reads back the fields, sCompat, the location and
// rReservedThisSession (for its reservation journal).
//
// Reserve takes the reserve quantity out of stock at once, only when that
// much is on hand at the moment of the update: the update is conditional on
// the stock it needs, so two users cannot both take the last units, and only
// an update that changed exactly one stock row counts. A quantity below 0
// (or 0 in mode "F") is refused. Mode "F" reserves any number of times, any
// other mode once, the estimated quantity. Once something was reserved the
// location is locked, so that Cancel (and the close box) give back exactly
// what was taken, where it was taken.

#include "core/Stock.h"
#include "workorder/frmXDetail.h"

class QGroupBox;
class QLabel;
class fpText;

class frmXPart : public frmXDetail {
    Q_OBJECT
public:
    explicit frmXPart(QWidget* parent = nullptr);
    ~frmXPart() override;

    // --- public members, in and out --------------------------------------------------
    QString sStatus;    // in: the request's status; out after a reservation: "NI" or "R"
    QString sCompat;    // in/out: "F" a running reserved total, else one reservation; empty: PARTS_RES
    QString sDebited;   // in: "1" when the row was debited from stock
    float rReservedThisSession = 0;   // out: what this showing reserved

    // "Quantity"
    fpDoubleSingle* fpddQtyEstimated = nullptr;
    fpDoubleSingle* fpddQtyPicked = nullptr;
    fpDoubleSingle* fpddQtyActual = nullptr;
    fpDoubleSingle* fpddQtyDiff = nullptr;
    // "Costs" (frameCosts)
    fpDoubleSingle* fpddCostEstimated = nullptr;
    fpDoubleSingle* fpddCostActual = nullptr;
    fpDoubleSingle* fpddCostDiff = nullptr;
    // "Reserve"
    fpDoubleSingle* fpdReserve = nullptr;
    QPushButton* cmdReserve = nullptr;
    fpDoubleSingle* fpdsTotalReserved = nullptr;
    // "Dates" (with fpdAssigned): the part status, one of PartStatusTexts()
    QComboBox* cmbStatus = nullptr;
    // "Location Information" (frameMP)
    QGroupBox* frameMP = nullptr;
    QLabel* lblMP = nullptr;
    fpText* fptLoc = nullptr;
    QPushButton* cmdLocChange = nullptr;   // "View Details..." ("View Part Info" in mode "S")

    void Form_Activate() override;
    void cmdRecalc_Click() override;
    // Gives back what this showing reserved, then hides as Cancel. A
    // give-back that fails is shown and the dialog stays open.
    void cmdCancel_Click() override;
    void cmdReserve_Click();
    void cmdLocChange_Click();
    // Reads the quantity on hand of the part (at the location) into OnHand().
    void RefreshOnHand();
    float OnHand() const { return m_onHand; }

private:
    bool multiLocation() const;
    // The part's stock row (at the location in fptLoc when stock is held by location).
    Stock::Place stockRow() const;
    float m_onHand = 0;
};

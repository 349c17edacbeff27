#pragma once
// The detail dialog of a work request's "other" row: a non-inventory part or
// any other cost not drawn from stock, described by free text (the row's
// code, edited in fptPart) and typed by a code of the non-inventory type list
// (the dictionary's value list of tvn_wrpt.ni_type, pairs of a stored code
// and its text). Its cost is the rate times the quantity, recalculated only
// by the Recalculate button and only for a rate above 0; OK hands back what
// the fields hold. A change of the rate alone is no change. The dialog runs
// no query.
//
// The opener fills the fields (the type through GetNIPartType, the status
// text with SetListText), sCode, the caption "Non-Inventory Part or Other
// Detail: " and the code, and sStatus; the dialog copies sCode into fptPart
// and clears bFormDirty when it is shown. After OK with a change the opener
// reads the fields back, the type through PutNIPartType, and the text of
// fptPart as the row's new code.

#include "workorder/frmXDetail.h"

#include <QList>
#include <QPair>

class fpText;

class frmXother : public frmXDetail {
    Q_OBJECT
public:
    explicit frmXother(QWidget* parent = nullptr);
    ~frmXother() override;

    QString sStatus;   // in: the request's status (not used here)

    // "Non-Inventory Part or Other"
    fpText* fptPart = nullptr;
    QComboBox* cmbOtherType = nullptr;
    // "Quantity"
    fpDoubleSingle* fpddQtyEstimated = nullptr;
    fpDoubleSingle* fpddQtyPicked = nullptr;
    fpDoubleSingle* fpddQtyActual = nullptr;
    fpDoubleSingle* fpddQtyDiff = nullptr;
    // "Costs" (frameCosts)
    fpDoubleSingle* fpddCostEstimated = nullptr;
    fpDoubleSingle* fpdRate = nullptr;
    fpDoubleSingle* fpddCostActual = nullptr;
    // "Dates" (with fpdAssigned): one of PartStatusTexts()
    QComboBox* cmbStatus = nullptr;

    // The text paired with the code (exact case); empty when none.
    QString GetNIPartType(const QString& sCode) const;
    // The code paired with the text (exact case); empty when none.
    QString PutNIPartType(const QString& sText) const;
    // The pairs as read from the dictionary's value list "code;text;code;text;...".
    static QList<QPair<QString, QString>> ParseTypePairs(const QString& list);

    void Form_Activate() override;
    void cmdRecalc_Click() override;

protected:
    bool RecalcOnOK() const override { return false; }

private:
    void LoadOtherTypes();
    QList<QPair<QString, QString>> m_types;
};

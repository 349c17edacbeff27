/*
 * Builds the dialog for a cost that is not drawn from stock and translates between the stored type
 * codes and the texts its list shows. The constructor reads the code and text pairs once into
 * m_types, and both lookups search that list afterwards. Showing the dialog copies the row's code
 * into the description field, and recalculating derives the costs from the rate.
 */
#include "workorder/frmXother.h"

#include "core/modTavrinSchema.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "core/HelpPages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

frmXother::frmXother(QWidget* parent) : frmXDetail(QStringLiteral("Non-Inventory Part or Other Detail"), parent)
{
    HelpPages::SetPage(this, QStringLiteral("resource-details.html"));
    auto* body = new QVBoxLayout(this);
    QGridLayout* item = AddFrame(body, QStringLiteral("Non-Inventory Part or Other"));
    fptPart = new fpText(this);
    fptPart->setObjectName(QStringLiteral("fptPart"));
    cmbOtherType = new QComboBox(this);
    cmbOtherType->setObjectName(QStringLiteral("cmbOtherType"));
    item->addWidget(new QLabel(QStringLiteral("Description"), this), 0, 0);
    item->addWidget(fptPart, 0, 1);
    item->addWidget(new QLabel(QStringLiteral("Type"), this), 1, 0);
    item->addWidget(cmbOtherType, 1, 1);

    QVBoxLayout* left = nullptr;
    QVBoxLayout* right = nullptr;
    AddColumns(body, left, right);
    AddQuantityFrame(left, fpddQtyEstimated, fpddQtyPicked, fpddQtyActual, fpddQtyDiff);
    QGridLayout* costs = AddFrame(right, QStringLiteral("Costs"), &frameCosts);
    fpddCostEstimated = AddNumber(costs, 0, QStringLiteral("Estimated"));
    fpdRate = AddNumber(costs, 1, QStringLiteral("Rate"));
    fpddCostActual = AddNumber(costs, 2, QStringLiteral("Actual"));
    QGridLayout* dates = AddFrame(right, QStringLiteral("Dates"));
    fpdAssigned = AddDateTime(dates, 0, QStringLiteral("Assigned"));
    cmbStatus = AddPartStatus(dates, 1);

    // Filled before the box is connected below, so loading the list does not mark the dialog
    // changed.
    LoadOtherTypes();
    DirtyOn(fptPart);
    DirtyOn(cmbOtherType);
    DirtyOn(cmbStatus);
    // The element type is spelled out because the list mixes number and date fields. fpdRate is
    // left out on purpose of the rule that a new rate alone is no change.
    for (fpField* f : std::initializer_list<fpField*>{fpddQtyEstimated, fpddQtyPicked, fpddQtyActual, fpddQtyDiff,
                                                      fpddCostEstimated, fpddCostActual, fpdAssigned})
        DirtyOn(f);
    FinishLayout(body, QStringLiteral("Comments:"));
}

frmXother::~frmXother() = default;

// "A;Rental;B;Permit;C" gives A with Rental, B with Permit and C with an empty text, while
// "A;Rental;;B;Permit" ends after the first pair. Blanks around an item are kept, as trimming
// serves the test alone. An odd index always follows an appended code, so last() has a pair to
// complete.
QList<QPair<QString, QString>> frmXother::ParseTypePairs(const QString& list)
{
    QList<QPair<QString, QString>> pairs;
    if (list.isEmpty())
        return pairs;
    // Items in order up to the first empty or blank one; odd items are codes,
    // even items their texts. A last code without a text shows nothing.
    const QStringList items = list.split(QLatin1Char(';'));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        if (item.trimmed().isEmpty())
            break;
        if (i % 2 == 0)
            pairs.append({item, QString()});
        else
            pairs.last().second = item;
    }
    return pairs;
}

void frmXother::LoadOtherTypes()
{
    m_types = ParseTypePairs(
        modTavrin::GetFieldInfo(QStringLiteral("ENUM"), QStringLiteral("tvn_wrpt"), QStringLiteral("ni_type"))
            .toString());
    for (const auto& p : m_types)
        cmbOtherType->addItem(p.second);
    // Takes back the selection the box made when its first item was added.
    cmbOtherType->setCurrentIndex(-1);
}

// The parameter hides the dialog's own sCode, which holds the description and not a type code.
// When a code occurs twice the first pair wins.
QString frmXother::GetNIPartType(const QString& sCode) const
{
    for (const auto& p : m_types)
        if (p.first == sCode)
            return p.second;
    return QString();
}

// Two codes with the same text both come back as the first one.
QString frmXother::PutNIPartType(const QString& sText) const
{
    for (const auto& p : m_types)
        if (p.second == sText)
            return p.first;
    return QString();
}

void frmXother::Form_Activate()
{
    fptPart->SetText(sCode);
    // Must follow SetText, because fptPart is watched and filling it can mark the dialog changed.
    bFormDirty = false;
}

void frmXother::cmdRecalc_Click()
{
    platform::WaitCursor wait;
    const double rate = fpdRate->Value();
    // At a rate of 12.5, quantities of 4 estimated and 6 actual cost 50 and 75. At a rate of 0 or
    // less, costs typed by hand stay.
    if (rate > 0) {
        fpddCostEstimated->SetValue(rate * fpddQtyEstimated->Value());
        fpddCostActual->SetValue(rate * fpddQtyActual->Value());
    }
    // Measured against the picked quantity, not the estimate: 6 used of 5 picked gives 1.
    fpddQtyDiff->SetValue(fpddQtyActual->Value() - fpddQtyPicked->Value());
    bFormDirty = true;
}

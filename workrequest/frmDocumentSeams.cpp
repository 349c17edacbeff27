// Plain stand-ins for routines of the work request window that later files
// define. The window calls them already; a file that defines one of them
// removes its stand-in here.

#include "workrequest/frmDocument.h"

#include "widgets/SpreadGrid.h"

#include <QPlainTextEdit>
#include <QPushButton>

// --- used by saving, the commands and grid editing -------------------------------
bool frmDocument::ValidateRows() { return true; }
bool frmDocument::RowGone(qint32 lRow) const
{
    const QString state = spdResources->Text(rcState, lRow);
    return state == kStateDeleted || state == kStateRetired;
}
void frmDocument::SetDirty(qint32 lRow)
{
    if (spdResources->Text(rcState, lRow) != kStateDeleted)
        spdResources->SetText(rcState, lRow, kStateChanged);
    bFormDirty = true;
}
void frmDocument::UpdateDefaults(qint32) {}
void frmDocument::DeleteRow(const QString&, qint32) {}
bool frmDocument::ReleaseReservation(const QString& sPartID, const QString& sCodeNow, float rQty,
                                     const QString& sLocID, bool bForced)
{
    return Journal.Release(sPartID, sCodeNow, rQty, sLocID, bForced);
}
QString frmDocument::GetPartLocation(const QString&) { return QString(); }
void frmDocument::EnforceRules() {}
void frmDocument::CalcTotals() {}
void frmDocument::CalcCostTrade(qint32) {}
void frmDocument::CalcCostLabor(qint32) {}
void frmDocument::CalcCostPart(qint32) {}
void frmDocument::CalcCostType(qint32) {}
void frmDocument::CalcCostTool(qint32) {}

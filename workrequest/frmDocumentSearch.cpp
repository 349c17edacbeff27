// The work request window's part in the search list refresh: the values of
// its fields after a save, by the request column each one refreshes.

#include "workrequest/frmDocument.h"

#include "search/SearchRefresh.h"
#include "widgets/FieldFormats.h"
#include "widgets/InputFields.h"

#include <QHash>
#include <QPlainTextEdit>

// Takes a snapshot of the window's values by request column and hands it to modSearchRefresh under
// the window's key. The values are read from the widgets at the moment of the call, so the fields
// must already hold what was saved.
void frmDocument::UpdateSearchSpread()
{
    // Reads a date field as date-only text in the formatDate4 form. A field without a valid date
    // gives an empty string, so no invalid date reaches the formatter.
    auto date = [](const fpDateTime* f) {
        const QDateTime v = f->Value();
        return v.isValid() ? widgets::formats::formatDate4(v.date()) : QString();
    };
    // The keys must match the column names that the refresh asks for. Most values are the
    // displayed text; tvn_assigned_cf comes from the member sAssignedCF instead.
    const QHash<QString, QString> shown = {
        {QStringLiteral("status"), fptStatus->Text()},
        {QStringLiteral("description"), txtDesc->toPlainText()},
        {QStringLiteral("requestor"), fptReq->Text()},
        {QStringLiteral("tvn_requestor_alt"), fptReqAlt->Text()},
        {QStringLiteral("eq_id"), fptEq->Text()},
        {QStringLiteral("prob_type"), fptProbType->Text()},
        {QStringLiteral("site_id"), fptSite->Text()},
        {QStringLiteral("bl_id"), fptBldg->Text()},
        {QStringLiteral("fl_id"), fptFloor->Text()},
        {QStringLiteral("rm_id"), fptRoom->Text()},
        {QStringLiteral("location"), fptLocation->Text()},
        {QStringLiteral("priority"), fptPri->Text()},
        {QStringLiteral("date_requested"), date(fpdRequested)},
        {QStringLiteral("date_assigned"), date(fpdAssigned)},
        {QStringLiteral("date_est_completion"), date(fpdEstCompletion)},
        {QStringLiteral("date_completed"), date(fpdCompleted)},
        {QStringLiteral("completed_by"), fptCompletedBy->Text()},
        {QStringLiteral("tr_id"), fptTrade->Text()},
        {QStringLiteral("vn_id"), fptVendor->Text()},
        {QStringLiteral("po_number"), fptPO->Text()},
        {QStringLiteral("dv_id"), fptDivision->Text()},
        {QStringLiteral("dp_id"), fptDepartment->Text()},
        {QStringLiteral("ac_id"), fptAccountCode->Text()},
        {QStringLiteral("tvn_notes"), txtNotes->toPlainText()},
        {QStringLiteral("cf_notes"), txtCFnotes->toPlainText()},
        {QStringLiteral("project_id"), fptProject->Text()},
        {QStringLiteral("tvn_eq_maintdept"), fptMaintDept->Text()},
        {QStringLiteral("cause_type"), fptCause->Text()},
        {QStringLiteral("repair_type"), fptRepair->Text()},
        {QStringLiteral("curr_meter_val"), fpddCurMeter->Text()},
        {QStringLiteral("down_time"), fpdsDownTime->Text()},
        {QStringLiteral("tvn_assigned_cf"), sAssignedCF},
    };
    // The status travels twice: sStatus is the window's own member, while sStatusDesc is the text
    // shown in the field, the same text the "status" column yields.
    modSearchRefresh::SavedRequest saved;
    saved.sKey = sKey;
    saved.sStatus = sStatus;
    saved.sStatusDesc = fptStatus->Text();
    saved.sWOID = fptWO->Text();
    // The lookup holds a reference to the local table, so it is valid only until this method
    // returns. A column that is not in the table yields a null string, the same as an empty one to
    // isEmpty().
    saved.value = [&shown](const QString& field) { return shown.value(field); };
    modSearchRefresh::UpdateSearchSpread(saved);
}

// Refreshes a single column for this window's request, adding only the key; value and format pass
// through unchanged.
void frmDocument::UpdateSearchCell(qint16 iCol, const QString& sValue, const QString& sFormat)
{
    modSearchRefresh::UpdateSearchCell(sKey, iCol, sValue, sFormat);
}

// Saving a work request: the checks, the work order header, the resource
// rows, the request row, the project codes and the status-change notice.
//
// Everything from the work order header to the project codes is written in
// one transaction: the first statement that fails rolls the whole save back
// (its message shown once by the connection), the save reports bSaveOK false
// and the window stays dirty and open. What the savers change in the window
// (entries appended or re-keyed, column 9, cleared and retired states, the
// defaults they wrote) and the values handed to the work order's window are
// applied only after the commit, so a rolled-back save leaves the window as
// it was and a retry writes the same rows. The parts debit keeps its own
// per-line transactions and runs after the commit.

#include "workrequest/frmDocument.h"

#include "core/MainWindowLink.h"
#include "core/ResourceKinds.h"
#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinCommon.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "dialogs/CodeFields.h"
#include "platform/mapisession.h"
#include "platform/odbc.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "workrequest/RequestSql.h"
#include "workrequest/ResourceSaver.h"
#include "mail/StatusNotice.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

// The save in progress (one at a time: the windows share one connection).
struct SaveRun {
    bool failed = false;
    QStringList changed;     // the request row's columns that this window changed
    QString refusal;         // why the row was not written, shown once the transaction has ended
    QString refusalDetail;
    QVector<ResourceSaver::RowOutcome> rows;
    bool handOver = false;   // the work order's open-documents entry gets the header values
    QString assignedCF;
    bool assignedCFWritten = false;
    LoadedRow::Check stale;  // shown fields another user changed, which this save left alone
};
SaveRun* g_run = nullptr;

// Runs one statement of the save; after a failure nothing more is sent.
bool exec(const QString& sql)
{
    if (g_run && g_run->failed)
        return false;
    goDB().sSqlDirect(sql);
    if (!goDB().bLastDirectOK && g_run)
        g_run->failed = true;
    return goDB().bLastDirectOK;
}

bool runFailed()
{
    return g_run && g_run->failed;
}

// The request is no longer there (closed out into history, or deleted) by
// another program: nothing is written and the window keeps its changes.
void refuseGone(SaveRun& run)
{
    run.failed = true;
    run.refusal = QStringLiteral("This request no longer exists.");
    run.refusalDetail = QStringLiteral("Another user closed it out or deleted it after you opened it; your changes "
                                       "were not saved.");
}

// Another user changed fields that this window changed too: nothing is
// written and the window keeps its changes. A second save writes over the
// other user's values, which it now knows.
void refuseConflict(SaveRun& run, const LoadedRow::Check& check)
{
    run.failed = true;
    run.refusal = QStringLiteral("This request was changed by another user after you opened it.");
    run.refusalDetail = LoadedRow::ChangedFields(QStringLiteral("wr"), check.columns);
}

// The request and work order ids as whole numbers between the numeric delimiters.
QString idOf(const QString& text)
{
    return modZTQ::SqlLong(qint64(modZTQ::Val(text)));
}

// The column of a free option field: its tag when the dictionary lists such
// a wr column, else the default.
QString optionColumn(const QWidget* field, const QString& fallback)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString tag = frmDocument::Tag(field).trimmed();
    if (tag.isEmpty() || !plain.match(tag).hasMatch())
        return fallback;
    if (!modTavrin::GetFieldInfo(QStringLiteral("LEN"), QStringLiteral("wr"), tag.toLower()).isValid())
        return fallback;
    return tag;
}

ResourceSaver::RowInput rowInput(const frmDocument& w, qint32 lRow)
{
    ResourceSaver::RowInput in;
    in.lRow = lRow;
    for (int c = 1; c <= ResourceSaver::kCols; ++c)
        in.cells[c] = w.spdResources->Text(c, lRow);
    const int idx = int(modZTQ::Val(in.cells[frmDocument::rcIndex]));
    if (idx != 0) {
        const ResourceTable::Entry& e = w.Resources.at(idx);
        in.stored = ResourceSaver::StoredKey{e.sType, e.sCode, e.dtDate, e.dtTime, e.lLineID};
    }
    return in;
}

} // namespace

// ---------------------------------------------------------------------------
// The save.

void frmDocument::SaveData()
{
    // A save started from an event during another's yield does nothing.
    if (g_run)
        return;
    bSaveOK = false;
    if (!ValidatePriority() || !ValidateLocation() || !ValidateRows())
        return;
    bSaveOK = true;
    platform::yield();

    SaveRun run;
    g_run = &run;
    bool committed = false;
    {
        platform::WaitCursor wait;
        CalcTotals();
        clsDBTransaction transaction;
        // Only the columns this window changed are written, and only while
        // the row still holds what the window loaded: another user's save
        // in between is neither overwritten nor lost without a word.
        const LoadedRow::Columns columns = RequestColumns();
        run.changed = LoadedRequest.Changed(columns);
        const LoadedRow::Check check = LoadedRequest.Lock(idOf(sKey), run.changed);
        if (check.state == LoadedRow::State::Gone)
            refuseGone(run);
        else if (check.state == LoadedRow::State::Conflict) {
            refuseConflict(run, check);
            LoadedRequest.Adopt(check);
        }
        if (!run.failed)
            UpdateWOHeader();
        SaveDataRES();
        SaveDataWR();
        if (!run.failed)
            run.stale = LoadedRequest.Stale(idOf(sKey), ShownColumns(run.changed));
        // The linked files stop the save at their first failed statement;
        // their bookkeeping goes after the commit, beside the rows' below.
        if (!runFailed() && !SaveAllLinks())
            run.failed = true;
        UpdateProject();
        committed = !run.failed && transaction.commit();
        // A commit the server refused has not been shown yet.
        if (!run.failed && !committed && !transaction.error().isEmpty())
            modZTQ::ShowMessage(QStringLiteral("Cannot update the database."), transaction.error(), 0);
    }
    g_run = nullptr;
    if (!run.refusal.isEmpty()) {
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(run.refusal, run.refusalDetail, 0);
    }
    if (!committed) {
        LoadedRequest.Drop();
        bSaveOK = false;
        return;
    }
    // What another user saved meanwhile in fields this save left alone is
    // shown now and counts as loaded: a later save is judged against it.
    QStringList refreshed;
    if (run.stale.state == LoadedRow::State::Conflict) {
        LoadedRequest.Adopt(run.stale);
        refreshed = run.stale.columns;
        ShowStoredColumns(refreshed);
    }
    LoadedRequest.Accept(RequestColumns());

    // The window takes what was written.
    for (const ResourceSaver::RowOutcome& o : run.rows) {
        const int idx = int(modZTQ::Val(spdResources->Text(rcIndex, o.lRow)));
        if (o.entry == ResourceSaver::RowPlan::Entry::Append) {
            ResourceTable::Entry e;
            e.sType = o.newKey.sType;
            e.sCode = o.newKey.sCode;
            e.dtDate = o.newKey.dtDate;
            e.dtTime = o.newKey.dtTime;
            e.lLineID = o.newKey.lLineID;
            e.sPartLoc = spdResources->Text(rcPartLoc, o.lRow);
            e.sDesc = spdResources->Text(rcDesc, o.lRow);
            spdResources->SetText(rcIndex, o.lRow, QString::number(Resources.Append(e)));
        } else if (o.entry == ResourceSaver::RowPlan::Entry::Rekey && idx != 0) {
            ResourceTable::Entry& e = Resources.at(idx);
            e.sCode = o.newKey.sCode;
            e.dtDate = o.newKey.dtDate;
            e.dtTime = o.newKey.dtTime;
        }
        for (auto it = o.cells.cbegin(); it != o.cells.cend(); ++it)
            spdResources->SetText(it.key(), o.lRow, it.value());
    }
    CommitSavedLinks();
    if (run.handOver) {
        const qint32 wo = qint32(modZTQ::Val(fptWO->Text()));
        for (qint32 slot = 1; slot <= giOpenDocCount; ++slot) {
            OpenDocEntry* e = modTavrin::OpenDoc(slot);
            if (e && e->lWOID == wo) {
                e->bRefresh = true;
                e->sAuthorized = fptReq->Text();
                e->sContact = fptReq->Text();
                e->sBlID = fptBldg->Text();
                break;
            }
        }
    }
    if (run.assignedCFWritten)
        sAssignedCF = run.assignedCF;

    if (sStatus == QLatin1String("Com")) {
        modTavrin::DebitParts(sKey, false);
        ReReadPartRows();
    }
    // The saved values into the search results.
    UpdateSearchSpread();
    Journal.Clear();
    bFormDirty = false;
    if (!refreshed.isEmpty())
        MainLink::SetPanel(QStringLiteral("Status"), LoadedRow::RefreshedNote(QStringLiteral("wr"), refreshed));
    platform::yield();
}

// ---------------------------------------------------------------------------
// The fields that show request columns as stored.

QStringList frmDocument::ShownColumns(const QStringList& except) const
{
    QStringList columns = {
        "requestor", "tvn_requestor_alt", "eq_id", "prob_type", "location", "site_id", "bl_id", "fl_id", "rm_id",
        "wo_id", "project_id", "phone", "tvn_notes", "cf_notes", "date_requested", "time_requested",
        "date_assigned", "time_assigned", "date_est_completion", "date_completed", "time_completed", "tr_id",
        "completed_by", "dv_id", "dp_id", "ac_id", "vn_id", "tvn_eq_maintdept", "cause_type", "repair_type",
        "priority", "curr_meter_val", "down_time", "po_number", "status", "description"};
    columns << optionColumn(fptOption1, QStringLiteral("option1")) << optionColumn(fptOption2, QStringLiteral("option2"));
    columns.removeIf([&except](const QString& c) { return except.contains(c, Qt::CaseInsensitive); });
    return columns;
}

void frmDocument::ShowStoredColumns(const QStringList& columns)
{
    const auto stored = [this](const char* column) { return LoadedRequest.Value(QString::fromLatin1(column)); };
    const QHash<QString, fpText*> texts = {
        {"requestor", fptReq}, {"tvn_requestor_alt", fptReqAlt}, {"eq_id", fptEq}, {"prob_type", fptProbType},
        {"location", fptLocation}, {"site_id", fptSite}, {"bl_id", fptBldg}, {"fl_id", fptFloor}, {"rm_id", fptRoom},
        {"wo_id", fptWO}, {"project_id", fptProject}, {"phone", fptPhone}, {"tr_id", fptTrade},
        {"completed_by", fptCompletedBy}, {"dv_id", fptDivision}, {"dp_id", fptDepartment}, {"ac_id", fptAccountCode},
        {"vn_id", fptVendor}, {"tvn_eq_maintdept", fptMaintDept}, {"cause_type", fptCause},
        {"repair_type", fptRepair}, {"priority", fptPri}, {"po_number", fptPO},
        {optionColumn(fptOption1, QStringLiteral("option1")).toLower(), fptOption1},
        {optionColumn(fptOption2, QStringLiteral("option2")).toLower(), fptOption2}};
    const auto shows = [&columns](const char* a, const char* b = nullptr) {
        return columns.contains(QLatin1String(a), Qt::CaseInsensitive) ||
               (b && columns.contains(QLatin1String(b), Qt::CaseInsensitive));
    };
    for (const QString& column : columns)
        if (fpText* f = texts.value(column.toLower()))
            f->SetText(LoadedRequest.Value(column));
    if (shows("eq_id")) {
        QString desc;
        if (!fptEq->Text().isEmpty()) {
            const auto eq = [this](const QString& column) {
                return modTavrin::LookupFieldValue(QStringLiteral("EQ"), QStringLiteral("eq_id"), column,
                                                   fptEq->Text(), QString());
            };
            desc = QStringLiteral("(") + eq(QStringLiteral("eq_std")) + QStringLiteral(") ");
            if (!gsEqUseField.isEmpty())
                desc += eq(gsEqUseField);
        }
        fptEqDesc->SetText(desc);
    }
    if (shows("prob_type"))
        fptProblemDesc->SetText(fptProbType->Text().isEmpty()
                                    ? QString()
                                    : modTavrin::LookupFieldValue(QStringLiteral("PROBTYPE"), QStringLiteral("prob_type"),
                                                                  QStringLiteral("description"), fptProbType->Text(),
                                                                  QString()));
    if (shows("date_requested", "time_requested"))
        fpdRequested->SetValue(ReadDbDateTime(stored("date_requested"), stored("time_requested")));
    if (shows("date_assigned", "time_assigned"))
        fpdAssigned->SetValue(ReadDbDateTime(stored("date_assigned"), stored("time_assigned")));
    if (shows("date_completed", "time_completed"))
        fpdCompleted->SetValue(ReadDbDateTime(stored("date_completed"), stored("time_completed")));
    if (shows("date_est_completion")) {
        const QDate est = ReadDbDate(stored("date_est_completion"));
        fpdEstCompletion->SetValue(est.isValid() ? QDateTime(est, QTime(0, 0)) : QDateTime());
    }
    if (shows("curr_meter_val"))
        fpddCurMeter->SetText(stored("curr_meter_val"));
    if (shows("down_time"))
        fpdsDownTime->SetText(stored("down_time"));
    if (shows("tvn_notes"))
        txtNotes->setPlainText(stored("tvn_notes"));
    if (shows("cf_notes"))
        txtCFnotes->setPlainText(stored("cf_notes"));
    if (shows("description")) {
        const QString desc = stored("description");
        txtDesc->setPlainText(desc == QLatin1String(" \n") ? QString() : desc);
    }
    if (shows("status")) {
        // Another user's status change is no change of this window's: no
        // status stamp and no notice come from it.
        sStatus = sOldStatus = stored("status");
        ShowStatus();
    }
    if (shows("status", "wo_id"))
        EnforceRules();
}

// After the debit: the part rows' debited flag, status and running
// reservation as stored, so that a later save from this window writes them back unchanged.
void frmDocument::ReReadPartRows()
{
    for (qint32 r = 1; r <= kResRows; ++r) {
        if (spdResources->Text(rcType, r) != QLatin1String("PART") || RowGone(r))
            continue;
        const int idx = int(modZTQ::Val(spdResources->Text(rcIndex, r)));
        if (idx == 0)
            continue;
        const ResourceTable::Entry& e = Resources.at(idx);
        const QString sql = ResourceSaver::PartReadBack(Stock::CurrentMode(), sKey,
                                                        ResourceSaver::StoredKey{e.sType, e.sCode, e.dtDate,
                                                                                 e.dtTime, e.lLineID});
        clsDBINST q;
        q.sSql(sql);
        if (!goDB().SnapshotOK(q.inst))
            continue;
        spdResources->SetText(21, r, goDB().GetField(QStringLiteral("debited"), q.inst));
        spdResources->SetText(26, r, goDB().GetField(QStringLiteral("status"), q.inst));
        spdResources->SetText(rcReserved, r, goDB().GetField(QStringLiteral("qty_running_reserved"), q.inst));
    }
}

// ---------------------------------------------------------------------------
// The checks.

bool frmDocument::ValidatePriority()
{
    if (lblPriDesc->Text() == QLatin1String("* INVALID *")) {
        modZTQ::ShowMessage(QStringLiteral("Invalid Priority code."),
                            QStringLiteral("Check information entered for the priority code to make sure it is correct."),
                            0);
        return false;
    }
    return true;
}

bool frmDocument::ValidateLocation()
{
    const QString bl = fptBldg->Text();
    const QString fl = fptFloor->Text();
    const QString rm = fptRoom->Text();
    const LocationCheck::Fault fault = LocationCheck::Check(bl, fl, rm);
    if (fault == LocationCheck::Fault::Floor) {
        modZTQ::ShowMessage(
            QStringLiteral("Invalid Building or Floor code."),
            QStringLiteral("Check information entered for the building and floor codes to make sure it is correct."), 0);
        return false;
    }
    if (fault == LocationCheck::Fault::Room) {
        modZTQ::ShowMessage(QStringLiteral("Invalid Room code."),
                            QStringLiteral("Check information entered for the building, floor and room codes to "
                                           "make sure it is correct."),
                            0);
        return false;
    }
    if (!bl.isEmpty() && !fptSite->Text().isEmpty()) {
        clsDBINST q;
        q.sSql(RequestSql::BuildingSiteQuery(bl));
        if (goDB().SnapshotOK(q.inst) && goDB().GetField(QStringLiteral("site_id"), q.inst) != fptSite->Text()) {
            modZTQ::ShowMessage(QStringLiteral("Invalid Site code."),
                                QStringLiteral("Check information entered for the site code to make sure it is correct."),
                                0);
            return false;
        }
    }
    if (fptSite->Text().isEmpty())
        FillSiteFromBuilding(bl);
    return true;
}

// ---------------------------------------------------------------------------
// The work order header.

void frmDocument::UpdateWOHeader()
{
    if (qint64(modZTQ::Val(fptWO->Text())) == 0)
        return;
    platform::WaitCursor wait;
    RequestSql::WorkOrderFill fill;
    fill.woText = fptWO->Text();
    {
        clsDBINST q;
        q.sSql(RequestSql::WorkOrderHeaderQuery(fill.woText));
        if (goDB().SnapshotOK(q.inst)) {
            fill.emptyAuthorized = goDB().GetField(QStringLiteral("name_authorized"), q.inst).trimmed().isEmpty();
            fill.emptyContact = goDB().GetField(QStringLiteral("name_of_contact"), q.inst).trimmed().isEmpty();
            fill.emptyDescription = goDB().GetField(QStringLiteral("description"), q.inst).trimmed().isEmpty();
        }
    }
    fill.status = sStatus;
    fill.requestor = fptReq->Text();
    fill.building = fptBldg->Text();
    fill.probType = fptProbType->Text();
    fill.woType = gsOptDefWOType;
    const QString sql = RequestSql::WorkOrderHeaderUpdate(fill);
    if (exec(sql) && g_run)
        g_run->handOver = true;
}

// ---------------------------------------------------------------------------
// The resource rows.

void frmDocument::SaveDataRES()
{
    platform::WaitCursor wait;
    for (qint32 r = 1; r <= kResRows && !runFailed(); ++r) {
        const QString state = spdResources->Text(rcState, r);
        if (state.isEmpty() || state == kStateRetired)
            continue;
        using ResourceKinds::Id;
        if (const ResourceKinds::Kind* kind = ResourceKinds::ByWord(spdResources->Text(rcType, r))) {
            switch (kind->id) {
            case Id::Trade:
                SaveDataREStrade(r);
                break;
            case Id::Tool:
                SaveDataREStool(r);
                break;
            case Id::Part:
                SaveDataRESpart(r);
                break;
            case Id::Labor:
                SaveDataRESlabor(r);
                break;
            case Id::ToolType:
                SaveDataREStype(r);
                break;
            case Id::Other:
                SaveDataRESother(r);
                break;
            }
        } else if (g_run) {
            // Not written; its state is cleared all the same.
            ResourceSaver::RowOutcome o;
            o.lRow = r;
            o.cells.insert(rcState, state == kStateDeleted ? kStateRetired : QString());
            g_run->rows << o;
        }
    }
}

// Each kind's saver writes its one row through the table-driven saver.
void frmDocument::SaveResourceRow(qint32 lRow)
{
    if (runFailed())
        return;
    ResourceSaver::Services services = ResourceSaver::DatabaseServices();
    services.run = exec;
    const auto discard = services.discard;
    services.discard = [discard](const QString& recNo) {
        if (runFailed())
            return false;
        const bool ok = discard(recNo);
        if (!ok && g_run)
            g_run->failed = true;
        return ok;
    };
    const ResourceSaver::PassResult r =
        ResourceSaver::SavePass({rowInput(*this, lRow)}, sKey, Stock::CurrentMode(), services);
    if (!r.ok) {
        if (g_run)
            g_run->failed = true;
        return;
    }
    if (g_run)
        g_run->rows += r.rows;
}

void frmDocument::SaveDataREStrade(qint32 lRow) { SaveResourceRow(lRow); }
void frmDocument::SaveDataREStool(qint32 lRow) { SaveResourceRow(lRow); }
void frmDocument::SaveDataRESpart(qint32 lRow) { SaveResourceRow(lRow); }
void frmDocument::SaveDataRESother(qint32 lRow) { SaveResourceRow(lRow); }
void frmDocument::SaveDataRESlabor(qint32 lRow) { SaveResourceRow(lRow); }
void frmDocument::SaveDataREStype(qint32 lRow) { SaveResourceRow(lRow); }

// ---------------------------------------------------------------------------
// The request row.

QString frmDocument::RequestUpdateStatement() const
{
    QStringList all;
    for (const auto& [column, literal] : RequestColumns())
        all << column;
    return RequestUpdateStatement(all);
}

QString frmDocument::RequestUpdateStatement(const QStringList& columns) const
{
    return RequestSql::RequestUpdate(sKey, RequestColumns(), columns);
}

LoadedRow::Columns frmDocument::RequestColumns() const
{
    auto number = [](const fpDoubleSingle* f) { return f->IsEmpty() ? std::nullopt : std::optional<double>(f->Value()); };
    RequestSql::RequestValues v;
    for (qint32 r = 1; r <= kResRows; ++r)
        if (spdResources->Text(rcType, r) == QLatin1String("LABOR") && !RowGone(r))
            v.laborHours += modZTQ::Val(spdResources->Text(23, r));
    v.requestor = fptReq->Text();
    v.requestorAlt = fptReqAlt->Text();
    v.eqId = fptEq->Text();
    v.probType = fptProbType->Text();
    v.location = fptLocation->Text();
    v.siteId = fptSite->Text();
    v.blId = fptBldg->Text();
    v.flId = fptFloor->Text();
    v.rmId = fptRoom->Text();
    v.woText = fptWO->Text();
    v.projectId = fptProject->Text();
    v.phone = fptPhone->Text();
    v.notes = txtNotes->toPlainText();
    v.cfNotes = txtCFnotes->toPlainText();
    v.requested = fpdRequested->Value();
    v.assigned = fpdAssigned->Value();
    v.estCompletion = fpdEstCompletion->Value();
    v.completed = fpdCompleted->Value();
    v.statusChanged = sStatus != sOldStatus;
    v.now = QDateTime::currentDateTime();
    v.trId = fptTrade->Text();
    v.completedBy = fptCompletedBy->Text();
    v.totals = Totals;
    v.dvId = fptDivision->Text();
    v.dpId = fptDepartment->Text();
    v.acId = fptAccountCode->Text();
    v.vnId = fptVendor->Text();
    v.maintDept = fptMaintDept->Text();
    v.cause = fptCause->Text();
    v.repair = fptRepair->Text();
    v.priority = fptPri->Text();
    v.curMeter = number(fpddCurMeter);
    v.downTime = number(fpdsDownTime);
    v.po = fptPO->Text();
    v.option1Column = optionColumn(fptOption1, QStringLiteral("option1"));
    v.option1 = fptOption1->Text();
    v.option2Column = optionColumn(fptOption2, QStringLiteral("option2"));
    v.option2 = fptOption2->Text();
    v.status = sStatus;
    v.description = txtDesc->toPlainText();
    return RequestSql::RequestColumns(v);
}

void frmDocument::SaveDataWR()
{
    if (runFailed())
        return;
    platform::WaitCursor wait;
    const QStringList changed = g_run ? g_run->changed : LoadedRequest.Changed(RequestColumns());
    if (!exec(RequestUpdateStatement(changed)))
        return;
    // The row went between the check and the update (a server without row locks).
    if (goDB().lLastDirectRows == 0 && g_run) {
        refuseGone(*g_run);
        return;
    }
    if (g_run && !LoadedRequest.Written(idOf(sKey), changed)) {
        refuseGone(*g_run);
        return;
    }
    goDB().bLastDirectOK = true;
    const QString list = modTavrinCommon::UpdateAssignedCF(nullptr, sKey, giAssignedCFLen);
    if (!goDB().bLastDirectOK) {
        if (g_run)
            g_run->failed = true;
        return;
    }
    if (g_run) {
        g_run->assignedCF = list;
        g_run->assignedCFWritten = true;
    } else {
        sAssignedCF = list;
    }
}

// ---------------------------------------------------------------------------
// Project codes.

void frmDocument::UpdateProject()
{
    if (fptProject->Text().isEmpty())
        return;
    for (const QString& sql : RequestSql::ProjectUpdates(sKey, fptProject->Text()))
        exec(sql);
}

// ---------------------------------------------------------------------------
// The status-change notice.

void frmDocument::SendEmail()
{
    StatusNotice::Request r;
    r.pmp = fptPMP->Text();
    r.requestor = fptReq->Text();
    r.instance = sInstance;
    r.oldStatus = sOldStatus;
    r.newStatus = sStatus;
    r.wrKey = sKey;
    r.woText = fptWO->Text();
    r.saveOK = bSaveOK;
    r.alreadySent = bEmailSent;
    StatusNotice::TakeOptions(r);
    platform::mail::MapiMessages mapim;
    const StatusNotice::Outcome out = StatusNotice::Send(r, StatusNotice::ProgramServices(mapim));
    if (out.oldStatusBlanked)
        sOldStatus.clear();
    if (out.sent)
        bEmailSent = true;
}

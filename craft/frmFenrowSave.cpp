// The work list's editing, saving and status notices.
#include "craft/frmFenrow.h"

#include "core/Stock.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "craft/FenrowSql.h"
#include "craft/modCalcs.h"
#include "mail/StatusMail.h"
#include "mail/modEmail.h"
#include "platform/mapisession.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

const QString kMark = QStringLiteral("U");

// Up while a save runs, also when it ends by an exception.
struct Flag {
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
    bool& flag;
};

bool sendsMail(const QString& type)
{
    return type == QLatin1String("M") || type == QLatin1String("S");
}

// Ends a save's transaction; a refused commit, which no statement has shown
// yet, is told to the user and kept as the first error. Without a
// transaction (none could begin) each statement stood alone.
bool committed(clsDBTransaction& t, QString& firstError)
{
    if (!t.active() || t.commit())
        return true;
    modZTQ::ShowMessage(QStringLiteral("Cannot update the database."), t.error(), 0);
    if (firstError.isEmpty())
        firstError = t.error();
    return false;
}

// The rows whose stored values another user changed since the list read
// them, each with the fields; told once the save's transaction has ended.
struct Changed {
    QStringList rows;
    QStringList fields;
    QStringList gone;   // rows another user deleted or closed out meanwhile
    bool any() const { return !rows.isEmpty() || !gone.isEmpty(); }
};

// Locks the stored row found by `key` for the rest of the save's transaction
// and compares the columns the save writes with what the list read. True
// when another user changed one of them: the row is kept as `name` with
// the fields `fields` names, and the other user's values count as loaded,
// so that saving again writes over them.
template <typename Fields>
bool changedMeanwhile(LoadedRow& stored, const QString& key, const QStringList& write, const QString& name,
                      Fields fields, Changed& changed)
{
    if (write.isEmpty() || key.isEmpty())
        return false;
    const LoadedRow::Check check = stored.Lock(key, write);
    if (check.state == LoadedRow::State::Gone) {
        // The update would change nothing while the save told of success.
        changed.gone << name;
        return true;
    }
    if (check.state != LoadedRow::State::Conflict)
        return false;
    changed.rows << name;
    changed.fields << fields(check.columns);
    stored.Adopt(check);
    return true;
}

// Tells the rows another user changed, if any; `one` and `many` take the
// row (the rows) as %1, and `goneOne` and `goneMany` those another user
// deleted. The save's first error says so when it has none.
void tellChanged(const Changed& c, const QString& one, const QString& many, const QString& label,
                 const QString& goneOne, const QString& goneMany, QString& firstError)
{
    if (!c.any())
        return;
    if (firstError.isEmpty())
        firstError = QStringLiteral("Changed by another user.");
    if (!c.gone.isEmpty()) {
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(c.gone.size() == 1 ? goneOne.arg(c.gone[0]) : goneMany.arg(c.gone.join(QStringLiteral(", "))),
                            QStringLiteral("Another user closed it out or deleted it after you opened it; your "
                                           "changes were not saved."),
                            0);
    }
    if (c.rows.isEmpty())
        return;
    QStringList detail;
    for (int k = 0; k < c.rows.size(); ++k)
        detail << (c.rows.size() > 1 ? label + QLatin1Char(' ') + c.rows[k] + QStringLiteral(": ") : QString())
                      + c.fields[k];
    platform::setWaitCursor(false);
    modZTQ::ShowMessage(c.rows.size() == 1 ? one.arg(c.rows[0]) : many.arg(c.rows.join(QStringLiteral(", "))),
                        detail.join(QLatin1Char('\n')), 0);
}

// The columns of `changed` that go together: a completion is its date and time.
QStringList withPairs(QStringList changed)
{
    const QString date = QStringLiteral("date_completed");
    const QString time = QStringLiteral("time_completed");
    if (changed.contains(date) != changed.contains(time))
        changed << (changed.contains(date) ? time : date);
    return changed;
}

} // namespace

FenrowSql::Columns frmFenrow::RequestColumns(qint32 wrId, const QString& status, const QDateTime& completion,
                                             const QString& completedBy)
{
    FenrowSql::RequestRow r;
    r.wrId = wrId;
    r.status = status;
    r.completion = completion;
    r.completedBy = completedBy;
    return FenrowSql::RequestColumns(r);
}

LoadedRow& frmFenrow::StoredRow(RequestState& st)
{
    if (!st.loaded) {
        st.loaded.emplace(QStringLiteral("WR"), QStringLiteral("wr_id"));
        st.loaded->Take(QHash<QString, QString>{{QStringLiteral("status"), st.loadedStatus},
                                                {QStringLiteral("date_completed"), st.loadedDateText},
                                                {QStringLiteral("time_completed"), st.loadedTimeText},
                                                {QStringLiteral("completed_by"), st.loadedCompletedBy}});
        st.loaded->SetBaseline(RequestColumns(st.wrId, st.loadedStatus, st.loadedCompletion, st.loadedCompletedBy));
    }
    return *st.loaded;
}

FenrowSql::PartLine frmFenrow::PartLineOf(int i) const
{
    FenrowSql::PartLine l;
    l.partId = spdParts->Text(1, i);
    l.locId = spdParts->Text(2, i);
    l.picked = spdParts->Text(4, i);
    l.actual = spdParts->Text(5, i);
    l.dateAssigned = spdParts->Text(6, i);
    l.timeAssigned = spdParts->Text(7, i);
    l.wrId = spdParts->Text(9, i).toLongLong();
    l.syncFlag = spdParts->Text(10, i);
    l.wrptId = spdParts->Text(11, i).toLongLong();
    return l;
}

void frmFenrow::SaveRow(qint32 row)
{
    if (row <= 0 || row > iListRows)
        return;
    platform::WaitCursor wait;
    spdResults->SetText(colChanged, row, kMark);
    spdResults->SetText(colStatus, row, fptStatus->Text());
    spdResults->SetText(colStatusCode, row, sStatusTag);
}

void frmFenrow::SetDirtyParts(qint32 row)
{
    spdParts->SetText(8, row, kMark);
}

void frmFenrow::SetDirtyOther(qint32 row)
{
    spdOther->SetText(12, row, kMark);
}

bool frmFenrow::writeStatement(const QString& sql)
{
    if (sql.isEmpty())
        return true;
    goDB().sSqlDirect(sql);
    if (goDB().bLastDirectOK)
        return true;
    if (sSaveError.isEmpty())
        sSaveError = goDB().sLastDirectError;
    return false;
}

bool frmFenrow::SaveRequestRows()
{
    // The marked rows are written together or not at all; their marks, the
    // loaded values and the notices follow only once the whole is stored.
    // A status, completion or completed-by that another user changed since
    // the list read it stops the whole: saving again writes over it.
    struct Written {
        int row;
        FenrowSql::RequestRow r;
        FenrowSql::Columns columns;
    };
    QList<Written> written;
    Changed changed;
    bool ok = true;
    {
        clsDBTransaction t;
        for (int i = 1; ok && i <= iListRows; ++i) {
            if (spdResults->Text(colChanged, i) != kMark)
                continue;
            RequestState& st = aRequests[i - 1];
            FenrowSql::RequestRow r;
            r.wrId = CellText(i, colID).mid(3).toInt();
            r.status = CellText(i, colStatusCode);
            r.completion = st.completion;
            r.completedBy = CellText(i, colCompletedBy);
            LoadedRow& stored = StoredRow(st);
            const FenrowSql::Columns columns = RequestColumns(st.wrId, r.status, st.completion, r.completedBy);
            const QStringList write = withPairs(stored.Changed(columns));
            r.writeStatus = write.contains(QStringLiteral("status"));
            r.writeCompletion = write.contains(QStringLiteral("date_completed"));
            r.writeCompletedBy = write.contains(QStringLiteral("completed_by"));
            const QString key = modZTQ::SqlLong(r.wrId);
            const auto fields = [](const QStringList& columns) {
                return LoadedRow::ChangedFields(QStringLiteral("wr"), columns);
            };
            if (changedMeanwhile(stored, key, write, QString::number(r.wrId), fields, changed))
                continue;
            // The failed statement has shown its box; leaving the scope rolls back.
            ok = writeStatement(FenrowSql::RequestUpdate(r));
            if (ok && !write.isEmpty())
                stored.Written(key, write);
            written.append({i, r, columns});
        }
        ok = ok && !changed.any() && committed(t, sSaveError);
    }
    if (!ok) {
        for (RequestState& st : aRequests)
            if (st.loaded)
                st.loaded->Drop();
        tellChanged(changed, QStringLiteral("Request %1 was changed by another user after you opened it."),
                    QStringLiteral("Requests %1 were changed by another user after you opened them."),
                    QStringLiteral("Request"), QStringLiteral("Request %1 no longer exists."),
                    QStringLiteral("Requests %1 no longer exist."), sSaveError);
        return false;
    }
    for (const auto& [i, r, columns] : written) {
        RequestState& st = aRequests[i - 1];
        spdResults->SetText(colChanged, i, QString());
        // The requestor hears of the status once it is stored.
        if (st.noticePending)
            sendNotice(i);
        st.noticePending = false;
        st.loadedStatus = r.status;
        StoredRow(st).Accept(columns);
    }
    return true;
}

bool frmFenrow::SaveResourceRows()
{
    // The marked lines are written together or not at all; their marks go
    // only once the whole is stored, and a failed one ends the pass. A part
    // line's quantity that another user changed since the list read it
    // stops the whole: saving again writes over it.
    struct Written {
        SpreadGrid* grid;
        int col;
        int row;
    };
    QList<Written> written;
    QList<std::pair<int, FenrowSql::Columns>> writtenParts;
    Changed changed;
    auto send = [&](SpreadGrid* grid, int col, int row, const QString& sql) {
        if (!writeStatement(sql))
            return false;
        written.append({grid, col, row});
        return true;
    };
    bool ok = true;
    {
        clsDBTransaction t;
        for (int i = 1; ok && i <= iPartRows && i <= aPartLines.size(); ++i) {
            if (spdParts->Text(8, i) != kMark)
                continue;
            LoadedRow& loaded = aPartLines[i - 1];
            FenrowSql::PartLine l = PartLineOf(i);
            const FenrowSql::Columns columns = FenrowSql::PartLineColumns(l);
            const QStringList write = loaded.Changed(columns);
            l.writePicked = write.contains(QStringLiteral("qty_picked"));
            l.writeActual = write.contains(QStringLiteral("qty_actual"));
            const QString key = FenrowSql::PartLineCondition(l, Stock::CurrentMode());
            // The fields by the grid's headings, which the user sees.
            const auto fields = [this](const QStringList& columns) {
                QStringList names;
                for (const QString& column : columns)
                    names << spdParts->Text(column == QLatin1String("qty_picked") ? 4 : 5, 0);
                return QStringLiteral("Changed: ") + names.join(QStringLiteral(", "));
            };
            if (changedMeanwhile(loaded, key, write, QString::number(i), fields, changed))
                continue;
            ok = send(spdParts, 8, i, FenrowSql::PartLineUpdate(l, Stock::CurrentMode()));
            if (ok && !write.isEmpty() && !key.isEmpty())
                loaded.Written(key, write);
            writtenParts.append({i, columns});
        }
        for (int i = 1; ok && i <= iResourceRows; ++i) {
            if (spdResources->Text(10, i) != kMark)
                continue;
            FenrowSql::ResourceLine l;
            l.type = spdResources->Text(1, i);
            l.code = spdResources->Text(2, i);
            l.straight = spdResources->Text(4, i);
            l.over = spdResources->Text(5, i);
            l.dbl = spdResources->Text(6, i);
            l.total = spdResources->Text(7, i);
            l.dateAssigned = spdResources->Text(8, i);
            l.timeAssigned = spdResources->Text(9, i);
            l.wrId = spdResources->Text(12, i).toLongLong();
            l.syncFlag = spdResources->Text(13, i);
            l.notes = asNotes.value(i - 1);
            ok = send(spdResources, 10, i, FenrowSql::ResourceLineUpdate(l));
        }
        for (int i = 1; ok && i <= iOtherRows; ++i) {
            if (spdOther->Text(12, i) != kMark)
                continue;
            FenrowSql::OtherLine l;
            l.code = spdOther->Text(1, i);
            l.niType = PutNIPartType(spdOther->Text(2, i));
            l.estimated = spdOther->Text(3, i);
            l.picked = spdOther->Text(4, i);
            l.actual = spdOther->Text(5, i);
            l.costEstimated = spdOther->Text(6, i);
            l.rate = spdOther->Text(7, i);
            l.costActual = spdOther->Text(8, i);
            l.dateAssigned = spdOther->Text(10, i);
            l.timeAssigned = spdOther->Text(11, i);
            l.syncFlag = spdOther->Text(14, i);
            l.wrptId = spdOther->Text(15, i).toLongLong();
            ok = send(spdOther, 12, i, FenrowSql::OtherLineUpdate(l));
        }
        // A failed statement has shown its box; leaving the scope rolls back.
        ok = ok && !changed.any() && committed(t, sSaveError);
    }
    if (!ok) {
        for (LoadedRow& line : aPartLines)
            line.Drop();
        tellChanged(changed, QStringLiteral("The part on row %1 was changed by another user after you opened it."),
                    QStringLiteral("The parts on rows %1 were changed by another user after you opened them."),
                    QStringLiteral("Row"), QStringLiteral("The part on row %1 no longer exists."),
                    QStringLiteral("The parts on rows %1 no longer exist."), sSaveError);
        return false;
    }
    for (const Written& w : written)
        w.grid->SetText(w.col, w.row, QString());
    for (const auto& [i, columns] : writtenParts)
        aPartLines[i - 1].Accept(columns);
    return true;
}

bool frmFenrow::SaveAll()
{
    if (bListEmpty)
        return true;
    // A save clicked during the re-costing's yield leaves it to the one going.
    if (bSaving)
        return true;
    Flag saving(bSaving);
    platform::WaitCursor wait;
    sSaveError.clear();
    SaveRow(CurrentRow());
    sbStatus->showMessage(QStringLiteral("Saving..."));
    const bool requests = SaveRequestRows();
    const bool lines = SaveResourceRows();
    sbStatus->showMessage(QStringLiteral("Recalculating..."));
    const modCalcs::RunResult run = modCalcs::RecalcFlaggedRequests();
    sbStatus->showMessage(QStringLiteral("Ready."));
    if (requests && lines && run.failed.isEmpty())
        return true;
    // A failed statement has shown its box; a refused commit has not.
    if (!run.commitError.isEmpty())
        modZTQ::ShowMessage(QStringLiteral("Cannot update the database."), run.commitError, 0);
    if (sSaveError.isEmpty())
        sSaveError = run.error;
    return false;
}

int frmFenrow::CurrentRow() const
{
    for (int r = 1; r <= iListRows && r <= aRequests.size(); ++r)
        if (aRequests[r - 1].wrId == lCurrentWR)
            return r;
    return 0;
}

void frmFenrow::CheckCompleteLevel()
{
    const QString level = modTavrin::LookupFieldValue(QStringLiteral("tvn_status"), QStringLiteral("status_id"),
                                                      QStringLiteral("tvn_level"), QStringLiteral("Com"), QString());
    // Without a level for "Com" every user may complete.
    if (giUserLevel < qint32(modZTQ::Val(level)))
        cmdAdd[2]->setEnabled(false);
}

void frmFenrow::ShowNotesOf(int row)
{
    if (row <= 0 || row > iResourceRows || spdResources->Text(1, row) != QLatin1String("LABOR"))
        return;
    const bool was = bLoading;
    bLoading = true;
    fpmNotes->setPlainText(asNotes.value(row - 1));
    iNotesRow = row;
    lblCFnotes->setText(QStringLiteral("Craftsperson Notes: ") + spdResources->Text(2, row));
    bLoading = was;
}

void frmFenrow::fpmNotes_Change()
{
    if (bLoading || iNotesRow == 0 || iNotesRow > asNotes.size())
        return;
    spdResources->SetText(10, iNotesRow, kMark);
    asNotes[iNotesRow - 1] = fpmNotes->toPlainText();
}

void frmFenrow::spdResources_Change(int row)
{
    if (row <= 0 || row > iResourceRows)
        return;
    spdResources->SetText(10, row, kMark);
    const double total = modZTQ::Val(spdResources->Text(4, row)) + modZTQ::Val(spdResources->Text(5, row))
                         + modZTQ::Val(spdResources->Text(6, row));
    spdResources->SetText(7, row, FenrowSql::Number(total));
    // The notes box holds this row's notes only when it shows them.
    if (spdResources->Text(1, row) == QLatin1String("LABOR") && row == iNotesRow)
        asNotes[row - 1] = fpmNotes->toPlainText();
}

void frmFenrow::ChooseStatus(const QString& code)
{
    sStatusTag = code;
    fptStatus->SetText(goStatusLookup ? goStatusLookup->FindDescription(code) : QString());
    SendEmail(code);
    SaveRow(CurrentRow());
}

void frmFenrow::SendEmail(const QString& newStatus)
{
    Q_UNUSED(newStatus);   // the notice takes the status the row holds when it is stored
    const int row = CurrentRow();
    if (row <= 0)
        return;
    if (!CellText(row, colPMCode).isEmpty() && CellText(row, colRequestor).isEmpty())
        return;
    if (gsOptEmailFenrow != QLatin1String("1"))
        return;
    aRequests[row - 1].noticePending = true;
}

void frmFenrow::sendNotice(int row)
{
    const RequestState& st = aRequests[row - 1];
    const QString id = CellText(row, colID).mid(3);
    const QString requestor = CellText(row, colRequestor);
    const QString newStatus = CellText(row, colStatusCode);
    const QString message = modEmail::GetStatusMessage(st.loadedStatus, newStatus, id, CellText(row, colWorkOrder),
                                                       requestor, FenrowList::Today().toString(QStringLiteral("MM/dd/yyyy")));
    if (message.isEmpty() || !sendsMail(gsOptEmailType))
        return;
    StatusMail::Send(gsOptEmailType, StatusMail::Notice(st.loadedStatus, newStatus, id, message, requestor), *MAPIM);
}

void frmFenrow::SendGenericEmail()
{
    const int row = CurrentRow();
    if (row <= 0 || gsOptEmailFenrow != QLatin1String("1") || !sendsMail(gsOptEmailType))
        return;
    const QString id = CellText(row, colID).mid(3);
    const QString requestor = CellText(row, colRequestor);
    StatusMail::Message m{QStringLiteral("SendGenericEmail"),
                          CellText(row, colStatus),
                          QStringLiteral("Work Request: ") + id,
                          QString(),
                          requestor,
                          modEmail::GetEmployeeEmail(requestor),
                          gsOptEmailCC,
                          gsOptEmailBCC};
    StatusMail::Send(gsOptEmailType, m, *MAPIM);
}
